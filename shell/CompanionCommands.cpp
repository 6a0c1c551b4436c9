/*
 * Computes where the companion windows go and carries out the plot line and help commands. The
 * placement functions work only on the numbers passed in and return positions for the caller to
 * apply. The session functions act at once, and help reports a failure through the toolkit's
 * message box.
 */
#include "shell/CompanionCommands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tolvane {

namespace {
long long HalfOfRounded(double difference) {
  // A difference of 2.5 rounds to 2 and gives 1, and -3 gives -1.
  return static_cast<long long>(std::nearbyint(difference)) / 2;  // integer division drops toward zero
}
}  // namespace

FormPosition CenterForm(double screenWidth, double screenHeight, double windowWidth, double windowHeight) {
  return FormPosition{HalfOfRounded(screenWidth - windowWidth), HalfOfRounded(screenHeight - windowHeight)};
}

StatisticsPlacement PlaceStatisticsWindow(const WindowFrame& main, int statsWidth, int screenLeft,
                                          int screenWidth) {
  StatisticsPlacement p;
  p.mainLeft = main.left - static_cast<long long>(std::nearbyint(statsWidth / 2.0));
  long long statsLeft = p.mainLeft + main.width;
  if (screenWidth > 0) {
    const long long screenRight = static_cast<long long>(screenLeft) + screenWidth;
    long long shift = 0;
    // With the main window at 1000 and 800 wide, statistics 300 wide and a screen from 0 to 1920,
    // the pair spans 850 to 1950 and moves left by 30. The max with 0 stops a main window already
    // past the left edge from turning this into a move right.
    if (statsLeft + statsWidth > screenRight)
      shift =
          -std::min(statsLeft + statsWidth - screenRight, std::max<long long>(0, p.mainLeft - screenLeft));
    else if (p.mainLeft < screenLeft)
      shift = std::min(screenLeft - p.mainLeft, screenRight - (statsLeft + statsWidth));
    p.mainLeft += shift;
    statsLeft += shift;
  }
  p.stats = WindowFrame{static_cast<int>(statsLeft), main.top, statsWidth, main.height};
  return p;
}

void HidePlotLine(Session& session) {
  session.plotLine.Hide();
}

void OpenHelpDocument(Session& session) {
  const std::filesystem::path document = session.programDir / kHelpDocumentName;
  std::error_code ec;
  // With the error code, a failed lookup counts as missing instead of throwing.
  if (!std::filesystem::is_regular_file(document, ec)) {
    session.toolkit.ShowMessage("The help document " + document.string() + " is missing.\r\n" +
                                    "Install Tolvane again to have it back.",
                                MessageStyle::OkExclamation);
    return;
  }
  if (!session.toolkit.OpenDocument(document.string()))
    session.toolkit.ShowMessage(
        kNoPdfViewerMessage + std::string("\r\nThe help document is ") + document.string() + ".",
        MessageStyle::OkExclamation);
}

}  // namespace tolvane
