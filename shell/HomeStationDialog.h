#pragma once

#include <string>

#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/Toolkit.h"

namespace tolvane {

// Apply's message for a locator that does not read (line breaks CR LF).
const std::string& LocatorErrorMessage();

// frmInfoInput: the operator's call sign and home coordinates, edited as text and stored in [Globals].
struct HomeStationDialog {
  std::string title = "Information Input";
  TextBox txtCallSign{"txtCallSign"};
  TextBox txtLatitude{"txtLatitude"};
  TextBox txtLongitude{"txtLongitude"};
  // A Maidenhead locator of 4 to 10 characters: when given, its centre becomes the latitude and longitude.
  // It is not stored itself.
  TextBox txtLocator{"txtLocator"};

  // Fills the boxes from the settings file (a missing key gives an empty box).
  void Load(const IniFile& settings);
  // A locator, when given, must read (else one message and nothing is stored) and fills both coordinate
  // boxes. Then checks the coordinates for blanks (one message per offending box, latitude first, that box
  // emptied) and, when both are clean, writes the three values. Returns true when the values were stored and
  // the dialog closes.
  bool Apply(IniFile& settings, Toolkit& toolkit);
};

}  // namespace tolvane
