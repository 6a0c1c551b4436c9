#pragma once

#include <string>

#include "loginput/FilterOptions.h"
#include "platform/Controls.h"

namespace tolvane {

// frmGoogleMapOptions: the option set of the Google Earth export. It is loaded at start-up and lives until
// the end.
struct GoogleOptionsDialog {
  GoogleOptionsDialog() {
    marker.Select(2);
    chkCall.SetValue(1);
  }
  std::string title = "Google Map Options";
  FilterOptionSet filter;
  OptionGroup marker{{"optSmallMarker", "optMediumMarker", "optLargeMarker"},
                     {"Small Marker", "Medium Marker", "Large Marker"}};
  CheckBox chkCall{"chkCall", "Show Callsign with Plot"};
};

}  // namespace tolvane
