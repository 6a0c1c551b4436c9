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
    award.Select(0);
  }
  std::string title = "Google Map Options";
  FilterOptionSet filter;
  OptionGroup marker{{"optSmallMarker", "optMediumMarker", "optLargeMarker"},
                     {"Small Marker", "Medium Marker", "Large Marker"}};
  CheckBox chkCall{"chkCall", "Show Callsign with Plot"};
  // The award layer exported as a folder of polygons beside the placemarks (export/AwardFolder.h): None, or
  // one of the layers in the order of kAllAwardLayers. The Award key of [GoogleMapOptions] (a layer's
  // tolvane-cli name), written only once another than None was chosen.
  OptionGroup award{{"optAwardNone", "optAwardSquares", "optAwardFields", "optAwardCq", "optAwardItu",
                     "optAwardDxcc", "optAwardStates", "optAwardContinents"},
                    {"None", "Grid Squares", "Grid Fields", "CQ Zones", "ITU Zones", "DXCC Entities",
                     "States and Provinces", "Continents"}};
};

}  // namespace tolvane
