#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Toolkit.h"

// frmAbout apart from its widgets: the texts and the System Info button.
namespace tolvane {

struct AboutBox {
  std::string title = std::string("About ") + kProgramTitle;
  std::string lblTitle = kProgramTitle;
  std::string lblDescription =
      "Plots the QSOs of an ADIF log on an azimuthal-equidistant map around your station or on a world map, "
      "and exports them for Google Earth.\r\n\r\n"
      "Coastlines: Micro World Data Bank II (public domain).\r\nRelief: SRTM30 elevation data (NASA, JPL).";
  std::string lblVersion;
  std::string cmdOK = "OK";
  std::string cmdSysInfo = "&System Info...";
  // The load event: the version label, every time the box is loaded.
  void Load();
};

inline constexpr const char* kSystemInfoUnavailable = "System Information Is Unavailable At This Time";

// The system information tools of the desktops this runs on, the most thorough first.
const std::vector<std::string>& SystemInfoToolNames();
// The first of those tools found as an executable file in a folder of `pathVariable` (folders separated by
// ":"; empty and relative entries are skipped, so the current folder is never searched).
std::optional<std::string> FindSystemInfoTool(const std::string& pathVariable);

// StartSysInfo: starts the tool found in `pathVariable` (the PATH of the environment by default), without a
// shell; when none is found or it does not start, the message "System Information Is Unavailable At This
// Time" with an OK button. Returns whether a tool was started.
bool StartSysInfo(Toolkit& toolkit);
bool StartSysInfo(Toolkit& toolkit, const std::string& pathVariable);

}  // namespace tolvane
