#pragma once

#include "map/Session.h"

namespace tolvane {

// frmInfoInput: the operator's call sign and home coordinates, edited as text and stored in [Globals].
struct HomeStationDialog {
  std::string title = "Information Input";
  TextBox txtCallSign{"txtCallSign"};
  TextBox txtLatitude{"txtLatitude"};
  TextBox txtLongitude{"txtLongitude"};

  // Fills the boxes from the settings file (a missing key gives an empty box).
  void Load(Session& session);
  // Checks the coordinates for blanks (one message per offending box, latitude first, that box emptied) and,
  // when both are clean, writes the three values. Returns true when the values were stored and the dialog
  // closes.
  bool Apply(Session& session);
};

}  // namespace tolvane
