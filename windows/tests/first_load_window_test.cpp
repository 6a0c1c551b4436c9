// The window program at the settings of a first start: a log as each logging program writes it is plotted at
// once, from the fields it has, and the Stats page counts each source.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/QtToolkit.h"
#include "shell/Session.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/tests/WindowTestSupport.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

fs::path SourceDir() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  return source ? source : ".";
}

// A program folder whose settings hold only the home station (as after the first start's question).
struct ProgramFolder {
  ProgramFolder() {
    if (const char* bin = std::getenv("TOLVANE_BIN_DIR"))
      for (const char* name : {"Mapper.pnt", "paintma.txt", "Countries.txt"}) {
        std::error_code ec;
        fs::copy_file(fs::path(bin) / name, program.Path() / name, ec);
      }
    WriteFileBytes(program.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=W1QXA\r\nLatitude=42.36\r\nLongitude=-71.06\r\n");
  }
  TempDir program;
};

struct WindowRun {
  explicit WindowRun(const ProgramFolder& folder)
      : ini(folder.program.File("Tolvane.ini")),
        session(toolkit, ini, folder.program.Path()),
        app(session, toolkit) {}
  ~WindowRun() { app.Main().close(); }
  bool Plotted() {
    return QTest::qWaitFor([this] { return session.stats.lstStats.Count() > 0 && !app.LongWorkRunning(); },
                           20000);
  }
  testing::RecordingToolkit toolkit;
  IniFile ini;
  Session session;
  Application app;
};

TEST(FirstLoad, EveryKindOfLogIsPlacedFromItsFieldsWithoutAQuestion) {
  const struct {
    const char* log;
    std::size_t plotted;
    std::vector<std::string> sources;  // the Stats page's lines after " N Not Plotted"
  } cases[] = {
      {"wsjtx.adi",
       6,
       {"   from grid squares: 6",
        "   Unable to Plot: 1 without any position, 1 with an unreadable grid square"}},
      {"jtdx.adi", 3, {"   from grid squares: 3"}},
      {"qrz.adi", 3, {"   from LAT/LON: 2", "   from grid squares: 1"}},
      {"lotw.adi", 1, {"   from grid squares: 1"}},
      {"logger32.adi", 4, {"   from Logger32 fields: 3", "   from grid squares: 1"}},
  };
  ProgramFolder folder;
  WindowRun run(folder);
  run.app.Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    run.session.stats.lstStats.Clear();
    run.app.LoadLog((SourceDir() / "shell/tests/logs" / c.log).string());
    ASSERT_TRUE(run.Plotted());
    EXPECT_EQ(run.session.plot.Qsos().size(), c.plotted);
    const std::vector<std::string>& stats = run.session.stats.lstStats.Items();
    const auto notPlotted = std::find_if(stats.begin(), stats.end(), [](const std::string& line) {
      return line.find(" Not Plotted") != std::string::npos;
    });
    ASSERT_NE(notPlotted, stats.end());
    EXPECT_EQ(std::vector<std::string>(notPlotted + 1, stats.end()), c.sources);
    EXPECT_EQ(run.toolkit.messages, std::vector<std::string>{});
  }
  EXPECT_EQ(run.session.ReadIniString("Globals", "Positions", "(none)"), "(none)");
}

}  // namespace
}  // namespace tolvane
