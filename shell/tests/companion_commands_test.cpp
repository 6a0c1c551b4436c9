/*
 * Checks the small commands around the map: window placement, Help, hiding the plot line, the
 * About box and the system information tool. The placement tests are plain arithmetic on numbers.
 * Help and system information act on a headless toolkit that records messages, opened documents
 * and started programs in lists, which the checks then read. Those lists grow through a test, so a
 * later step looks at the next index rather than at a fresh list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/headless/HeadlessToolkit.h"
#include "shell/AboutBox.h"
#include "shell/CompanionCommands.h"
#include "shell/Version.h"
#include "testsupport/SessionFolder.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

using Fixture = testing::SessionFolder<>;

TEST(CenterForm, RoundsEachDifferenceToEvenThenHalvesTowardZero) {
  struct Case {
    double screen, window;
    long long offset;
  };
  // 1001.5 rounds to the even 1002 and gives 501, while 1000.5 rounds to 1000 and gives 500. Below
  // zero, 100 - 103 is -3, and its half cut toward zero is -1; 100 - 103.5 is -3.5, rounds to -4
  // and gives -2.
  const Case cases[] = {
      {15360, 6000, 4680}, {1001, 0, 500},   {1000.5, 0, 500}, {1001.5, 0, 501},
      {100, 103, -1},      {100, 102.5, -1}, {100, 103.5, -2}, {600, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen << " - " << c.window);
    EXPECT_EQ(CenterForm(c.screen, 0, c.window, 0).left, c.offset);
    EXPECT_EQ(CenterForm(0, c.screen, 0, c.window).top, c.offset);
  }
}

TEST(ViewStatistics, StatsWindowStandsAtTheRightEdgeOfTheMovedMainWindow) {
  const WindowFrame main{3000, 1200, 8000, 7000};
  const StatisticsPlacement p = PlaceStatisticsWindow(main, 2030);
  EXPECT_EQ(p.mainLeft, 3000 - 1015);
  EXPECT_EQ(p.stats.left, 3000 - 1015 + 8000);
  EXPECT_EQ(p.stats.top, 1200);
  EXPECT_EQ(p.stats.width, 2030);
  EXPECT_EQ(p.stats.height, 7000);

  // Pixels: half of 135 is 67.5, which rounds to 68.
  EXPECT_EQ(PlaceStatisticsWindow(WindowFrame{500, 0, 600, 600}, 135).mainLeft, 432);

  // A screen too narrow: both move left until the statistics window fits, the main window not past the
  // screen's left edge.
  const StatisticsPlacement fits = PlaceStatisticsWindow(WindowFrame{900, 0, 700, 700}, 140, 0, 1000);
  EXPECT_EQ(fits.mainLeft, 160);
  EXPECT_EQ(fits.stats.left, 860);
  // 100 - 70 is 30, and the pair would end at 1120. Moving 120 left gives -90, which is held at 0,
  // so the statistics window starts at 950 and runs past the edge to 1090.
  const StatisticsPlacement tooWide = PlaceStatisticsWindow(WindowFrame{100, 0, 950, 700}, 140, 0, 1000);
  EXPECT_EQ(tooWide.mainLeft, 0);
  EXPECT_EQ(tooWide.stats.left, 950);
  const StatisticsPlacement atTheLeft = PlaceStatisticsWindow(WindowFrame{30, 0, 600, 600}, 140, 0, 1000);
  EXPECT_EQ(atTheLeft.mainLeft, 0) << "not pushed off the screen's left edge";
  EXPECT_EQ(atTheLeft.stats.left, 600);
  EXPECT_EQ(PlaceStatisticsWindow(WindowFrame{30, 0, 600, 600}, 140).mainLeft, -40)
      << "no screen: the rule alone";
}

// Help opens the document of the program folder; a missing document, and a desktop without a program for
// PDF documents, are said with what to do.
TEST(Help, OpensTheDocumentOfTheProgramFolderOrSaysWhatIsMissing) {
  Fixture f;
  const std::string document = f.dir.File(kHelpDocumentName);
  OpenHelpDocument(f.session);
  EXPECT_TRUE(f.toolkit.openedDocuments.empty());
  ASSERT_EQ(f.toolkit.messages.size(), 1u);
  EXPECT_EQ(f.toolkit.messages[0].text,
            "The help document " + document + " is missing.\r\nInstall Tolvane again to have it back.");

  WriteFileBytes(document, "%PDF-1.4\n");
  OpenHelpDocument(f.session);
  EXPECT_EQ(f.toolkit.openedDocuments, std::vector<std::string>{document});
  EXPECT_EQ(f.toolkit.messages.size(), 1u);

  // Makes the toolkit fail to open the document, as on a desktop without a viewer; the file itself
  // is still there.
  f.toolkit.documentsOpen = false;
  OpenHelpDocument(f.session);
  ASSERT_EQ(f.toolkit.messages.size(), 2u);
  EXPECT_EQ(f.toolkit.messages[1].text,
            "The help could not be shown: no program for PDF documents is installed.\r\n"
            "Install a PDF viewer (for example: sudo apt install evince), then choose Help again.\r\n"
            "The help document is " +
                document + ".");
  EXPECT_EQ(f.toolkit.messages[1].style, MessageStyle::OkExclamation);
}

TEST(HidePlotLine, HidesOnlyTheLine) {
  Fixture f;
  f.session.plotLine.Show(0, 0, 10, 20, 2, 255);
  HidePlotLine(f.session);
  EXPECT_FALSE(f.session.plotLine.visible);
  EXPECT_EQ(f.session.plotLine.x2, 10);
}

TEST(AboutBox, ShowsTheVersionEveryTimeItIsLoaded) {
  AboutBox box;
  EXPECT_EQ(box.title, "About Tolvane");
  box.Load();
  EXPECT_EQ(box.lblVersion, "Version: " + VersionString());
  box.lblVersion.clear();
  box.Load();
  // Compared with a written-out number, so a new version has to be entered here too.
  EXPECT_EQ(box.lblVersion, "Version: 1.0.0");
}

// A toolkit whose programs start.
struct StartingToolkit : HeadlessToolkit {
  // Records the path like the base class but reports success, which the plain headless toolkit
  // does not.
  bool StartProgram(const std::string& path) override {
    startedPrograms.push_back(path);
    return true;
  }
};

void MakeProgram(const std::filesystem::path& path, bool executable) {
  WriteFileBytes(path.string(), "#!/bin/sh\n");
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST(SystemInfo, StartsTheFirstToolFoundOnThePathWithoutAShell) {
  TempDir bin1, bin2;
  MakeProgram(bin1.Path() / "hardinfo", false);  // not executable: skipped
  MakeProgram(bin2.Path() / "hardinfo", true);
  MakeProgram(bin1.Path() / "gnome-system-monitor", true);
  // The relative and the empty entry come first and must not end the search. The order of tools
  // outranks the order of folders: hardinfo in bin2 wins over gnome-system-monitor in bin1, which
  // stands earlier.
  const std::string path = "relative/bin::" + bin1.Path().string() + ":" + bin2.Path().string();
  EXPECT_EQ(FindSystemInfoTool(path), (bin2.Path() / "hardinfo").string()) << "the more thorough tool first";

  StartingToolkit toolkit;
  EXPECT_TRUE(StartSysInfo(toolkit, path));
  EXPECT_EQ(toolkit.startedPrograms, std::vector<std::string>{(bin2.Path() / "hardinfo").string()});
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST(SystemInfo, NoToolOrAToolThatDoesNotStartGivesTheMessage) {
  TempDir bin;
  Fixture f;
  EXPECT_FALSE(StartSysInfo(f.toolkit, bin.Path().string() + ":relative"));
  MakeProgram(bin.Path() / "kinfocenter", true);
  EXPECT_FALSE(StartSysInfo(f.toolkit, bin.Path().string()));  // the headless toolkit starts nothing
  ASSERT_EQ(f.toolkit.messages.size(), 2u);
  for (const auto& m : f.toolkit.messages) {
    EXPECT_EQ(m.text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(m.style, MessageStyle::Ok);
    EXPECT_EQ(m.title, "Tolvane");
  }
  // One entry for two calls: the first found no tool and tried nothing, the second tried
  // kinfocenter and failed.
  EXPECT_EQ(f.toolkit.startedPrograms, std::vector<std::string>{(bin.Path() / "kinfocenter").string()});
}

}  // namespace
}  // namespace tolvane
