/*
 * Moves the operator's call sign and home coordinates between the dialog's text boxes and the
 * settings. Load fills the boxes, and Apply turns a locator into coordinates, checks them and
 * writes them back. Nothing is written until each check has passed.
 */
#include "shell/HomeStationDialog.h"

#include <charconv>

#include "loginput/Maidenhead.h"

namespace tolvane {

void HomeStationDialog::Load(const IniFile& settings) {
  txtCallSign.SetText(settings.ReadIniString("Globals", "MyCall", ""));
  txtLatitude.SetText(settings.ReadIniString("Globals", "Latitude", ""));
  txtLongitude.SetText(settings.ReadIniString("Globals", "Longitude", ""));
}

namespace {

// Six decimals keep a 10-character square's centre to a few centimetres; trailing zeros are dropped.
std::string DegreesText(double value) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  std::string text(buffer, r.ptr);
  while (text.back() == '0') text.pop_back();
  // The trimming stops at the point, so 100.000000 becomes 100 and keeps its whole zeros, while
  // 42.500000 becomes 42.5.
  if (text.back() == '.') text.pop_back();
  // A tiny negative value prints as -0.000000 and is trimmed to -0, hence the sign is removed
  // here.
  return text == "-0" ? "0" : text;
}

}  // namespace

const std::string& LocatorErrorMessage() {
  static const std::string text =
      "Locator Data Error\r\nA Maidenhead locator has 4, 6, 8 or 10 characters, such as FN42 or FN42li.";
  return text;
}

bool HomeStationDialog::Apply(IniFile& settings, Toolkit& toolkit) {
  std::string_view locator = txtLocator.Text();
  while (!locator.empty() && locator.front() == ' ') locator.remove_prefix(1);
  while (!locator.empty() && locator.back() == ' ') locator.remove_suffix(1);
  if (!locator.empty()) {
    // Shorter text, such as the field FN alone, is refused without being parsed.
    const auto centre = locator.size() >= 4 ? ParseMaidenhead(locator) : std::nullopt;
    if (!centre) {
      toolkit.ShowMessage(LocatorErrorMessage(), MessageStyle::Ok);
      return false;
    }
    // The centre replaces whatever was typed in both boxes; FN42 gives 42.5 and -71.
    txtLatitude.SetText(DegreesText(centre->Latitude));
    txtLongitude.SetText(DegreesText(centre->Longitude));
  }
  bool error = false;
  // Any space counts, even a leading or trailing one, whereas the locator is trimmed first. An
  // empty box passes.
  const auto check = [&](TextBox& box, const char* what) {
    if (box.Text().find(' ') == std::string::npos) return;
    box.SetText("");
    toolkit.ShowMessage(std::string(what) + " Data Error\r\nPlease do not use a space as a delimiter.",
                        MessageStyle::Ok);
    error = true;
  };
  check(txtLatitude, "Latitude");
  check(txtLongitude, "Longitude");
  // Tested only after both checks, so one attempt reports both boxes.
  if (error) return false;
  settings.WriteIniString("Globals", "MyCall", txtCallSign.Text());
  settings.WriteIniString("Globals", "Latitude", txtLatitude.Text());
  settings.WriteIniString("Globals", "Longitude", txtLongitude.Text());
  return true;
}

}  // namespace tolvane
