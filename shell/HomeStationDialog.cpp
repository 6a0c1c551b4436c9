#include "shell/HomeStationDialog.h"

namespace tolvane {

void HomeStationDialog::Load(Session& session) {
  txtCallSign.SetText(session.ReadIniString("Globals", "MyCall", ""));
  txtLatitude.SetText(session.ReadIniString("Globals", "Latitude", ""));
  txtLongitude.SetText(session.ReadIniString("Globals", "Longitude", ""));
}

bool HomeStationDialog::Apply(Session& session) {
  bool error = false;
  const auto check = [&](TextBox& box, const char* what) {
    if (box.Text().find(' ') == std::string::npos) return;
    box.SetText("");
    session.toolkit.ShowMessage(
        std::string(what) + " Data Error\r\nPlease do not use a space as a delimiter.", MessageStyle::Ok);
    error = true;
  };
  check(txtLatitude, "Latitude");
  check(txtLongitude, "Longitude");
  if (error) return false;
  session.WriteIniString("Globals", "MyCall", txtCallSign.Text());
  session.WriteIniString("Globals", "Latitude", txtLatitude.Text());
  session.WriteIniString("Globals", "Longitude", txtLongitude.Text());
  return true;
}

}  // namespace tolvane
