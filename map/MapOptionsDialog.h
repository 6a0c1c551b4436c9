#pragma once

#include <string>
#include <utility>

#include "loginput/DateChoice.h"
#include "loginput/FilterOptions.h"
#include "platform/Controls.h"

namespace tolvane {

// The options dialog of one map (frmGCMapOptions, frmMCMapOptions).
struct MapOptionsDialog {
  // Small Marker and Thin Line until the settings file is read.
  explicit MapOptionsDialog(std::string dialogTitle) : title(std::move(dialogTitle)) {
    marker.Select(0);
    line.Select(0);
    colourBy.Select(0);
  }
  std::string title;
  FilterOptionSet filter;  // chkBand, chkMode, chkIOTA
  DateChoice dates;        // a preset or from and to, and hours of the day: none set, every QSO
  OptionGroup marker{{"Option1", "Option2", "Option3"}, {"Small Marker", "Medium Marker", "Large Marker"}};
  OptionGroup line{{"optLine1", "optLine2", "optLine3"}, {"Thin Line", "Medium Line", "Thick Line"}};
  CheckBox chkCall{"chkCall", "Callsign"};
  CheckBox chkLatLong{"chkLatLong", "Lat/Long"};
  CheckBox chkCountry{"chkCountry", "Country"};
  // What a marker's colour tells (ColourScheme, map/Style.h): its class, band or mode class.
  OptionGroup colourBy{{"optColourByClass", "optColourByBand", "optColourByMode"},
                       {"Colour by Class", "Colour by Band", "Colour by Mode"}};
};

}  // namespace tolvane
