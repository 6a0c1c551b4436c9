/*
 * Runs the whole window program against a temporary settings folder and feeds it real UDP
 * datagrams over the loopback address. Two carry a QSO, one in each protocol, and a third carries
 * junk. The test pumps Qt events until the title and the drop count show the result, then checks
 * the lists, the plot and the settings file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "live/tests/WsjtxBytes.h"
#include "platform/qt/QtToolkit.h"
#include "shell/MenuTree.h"
#include "shell/Session.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/tests/WindowTestSupport.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using testing::App;
using testing::RecordingToolkit;

// Polls the condition while handling pending Qt events, for at most 10 seconds. The condition is
// evaluated once more at the end, so a result that arrives during the last pass still counts.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// The window program with Live Map saved on: it listens from the start, the map and the title fill in as
// QSOs arrive, and the menu item stops it.
TEST(LiveMapWindow, TheSavedLiveMapListensFromTheStartAndTheMenuItemStopsIt) {
  App();
  TempDir dir;
  if (const char* bin = std::getenv("TOLVANE_BIN_DIR"))
    for (const char* name : {"Mapper.pnt", "paintma.txt"}) {
      // The error code overload keeps a missing file from throwing, and the result is ignored on
      // purpose of going on without it.
      std::error_code ec;
      std::filesystem::copy_file(std::filesystem::path(bin) / name, dir.Path() / name, ec);
    }
  // Port 0 lets the system pick free ports, so the senders below must ask BoundPort for the real
  // ones.
  WriteFileBytes(dir.File("Tolvane.ini"),
                 "[Globals]\r\nMyCall=W1TLV\r\nLatitude=42.3601\r\nLongitude=-71.0589\r\n"
                 "[LiveMap]\r\nEnabled=1\r\nWsjtxPort=0\r\nAdifPort=0\r\n");
  // Destruction runs in reverse: the application goes before the session, settings and toolkit it
  // was built on, and the folder goes last.
  RecordingToolkit toolkit;
  IniFile ini(dir.File("Tolvane.ini"));
  Session session(toolkit, ini, dir.Path());
  Application app(session, toolkit);
  app.Start();
  QAction* item = app.Main().Action(MenuId::LiveMap);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isChecked());
  ASSERT_TRUE(app.Live().Running()) << (toolkit.messages.empty() ? "" : toolkit.messages[0]);

  const std::string record =
      "<CALL:5>G4ABC <BAND:3>20M <MODE:3>FT8 <APP_LOGGER32_LAT:4>51.5 <APP_LOGGER32_LNG:4>0.13 <EOR>";
  QUdpSocket sender;
  const std::string wsjtx = testing::WsjtxBytes::Header(12).Utf8(record).Bytes();
  sender.writeDatagram(wsjtx.data(), static_cast<qint64>(wsjtx.size()), QHostAddress::LocalHost,
                       app.Live().BoundPort(LiveProtocol::Wsjtx));
  const std::string adif = "<CALL:4>K1AB <BAND:3>40M <APP_LOGGER32_LAT:2>30 <APP_LOGGER32_LNG:2>90 <EOR>";
  sender.writeDatagram(adif.data(), static_cast<qint64>(adif.size()), QHostAddress::LocalHost,
                       app.Live().BoundPort(LiveProtocol::AdifText));
  sender.writeDatagram("junk", 4, QHostAddress::LocalHost, app.Live().BoundPort(LiveProtocol::AdifText));
  EXPECT_TRUE(WaitFor([&] {
    return app.Main().windowTitle() ==
           QStringLiteral("Tolvane - Azimuthal Equidistant Projection - Live: 2 received");
  })) << app.Main().windowTitle().toStdString();
  // The title can reach 2 before the junk is handled, so the drop needs its own wait.
  EXPECT_TRUE(WaitFor([&] { return app.Live().Map().Dropped() == 1; }));
  EXPECT_EQ(session.stats.lstWorked.Count(), 2);
  EXPECT_EQ(session.plot.PlotPoints().size(), 2u);
  EXPECT_EQ(session.stats.lstStats.Items().back(), " 1 Datagrams Dropped");

  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(app.Live().Running());
  EXPECT_EQ(app.Main().windowTitle(), QStringLiteral("Tolvane - Azimuthal Equidistant Projection"));
  // Read before the window closes, so the trigger itself must have saved the setting.
  EXPECT_NE(ReadFileBytes(dir.File("Tolvane.ini")).find("Enabled=0\r\n"), std::string::npos);
  app.Main().close();
}

}  // namespace
}  // namespace tolvane
