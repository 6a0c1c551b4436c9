#pragma once

#include <string>

#include "shell/Session.h"

// The main window's commands that open or serve the companion windows, as far as they do not need the
// widgets: Hide Plot Line, Help, and the placement rules of View Statistics and About.
namespace tolvane {

// CenterForm: the left and top that centre a window on the screen. Each difference (screen - window) is
// rounded to a whole number with halves to even, then halved with the fraction dropped (toward zero). Any
// unit, as long as all four sizes use it (twips, or pixels on this desktop).
struct FormPosition {
  long long left = 0, top = 0;
};
FormPosition CenterForm(double screenWidth, double screenHeight, double windowWidth, double windowHeight);

// View Statistics: the main window moves left by half the statistics window's width (halves to even), and
// the statistics window stands at its right edge with its top and height. When a screen is given, the pair is
// kept on it where it fits: past the right edge both move left (the main window not past the left edge), past
// the left edge both move right (the statistics window not past the right edge).
struct StatisticsPlacement {
  long long mainLeft = 0;
  WindowFrame stats;
};
StatisticsPlacement PlaceStatisticsWindow(const WindowFrame& main, int statsWidth, int screenLeft = 0,
                                          int screenWidth = 0);

void HidePlotLine(Session& session);

// Help: Tolvane-Help.pdf of the program folder opened with the desktop's viewer. Nothing at all happens when
// the document is missing or cannot be opened.
inline constexpr const char* kHelpDocumentName = "Tolvane-Help.pdf";
// Help, when the desktop has no program for PDF documents.
inline constexpr const char* kNoPdfViewerMessage =
    "The help could not be shown: no program for PDF documents is installed.\r\n"
    "Install a PDF viewer (for example: sudo apt install evince), then choose Help again.";
void OpenHelpDocument(Session& session);

}  // namespace tolvane
