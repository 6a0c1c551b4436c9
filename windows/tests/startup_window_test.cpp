/*
 * Plays the user at the program's first start, when its folder holds no settings file and
 * Application::Start asks for the home station in a modal dialog. Start does not return while that
 * dialog is open, so each test queues a zero-delay callback first; it runs inside the dialog's
 * event loop, fills in or leaves the dialog, and Start then returns for the checks. The recording
 * toolkit collects the error messages for comparison. The settings file in the temporary folder is
 * what one start passes on to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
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

using testing::ReadFileBytes;
using testing::TempDir;

using testing::App;
using testing::RecordingToolkit;

// Does its best without reporting: an unset TOLVANE_BIN_DIR or a failed copy leaves the file out
// and the test goes on.
void CopyDataFiles(const std::filesystem::path& to) {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  if (!bin) return;
  for (const char* name : {"Mapper.pnt", "paintma.txt"}) {
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(bin) / name, to / name, ec);
  }
}

// setText alone emits textChanged but not textEdited, which Qt keeps for edits by the user, so
// that signal is sent by hand. The ASSERT leaves only this helper; the caller carries on.
void Type(QWidget* dialog, const char* name, const QString& text) {
  auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
  ASSERT_NE(edit, nullptr) << name;
  edit->setText(text);
  Q_EMIT edit->textEdited(text);
}

TEST(FirstRun, AsksForTheHomeStationModallyBeforeTheMainWindowAndStoresIt) {
  App();
  TempDir dir;
  CopyDataFiles(dir.Path());
  RecordingToolkit toolkit;
  IniFile ini(dir.File("Tolvane.ini"));
  Session session(toolkit, ini, dir.Path());
  Application app(session, toolkit);

  // Starts as true so that a callback that never ran fails the check below instead of passing it.
  bool dialogSeen = false, mainVisibleDuringDialog = true;
  size_t messagesAfterBadApply = 0;
  std::string fileAfterBadApply;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmInfoInput"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Information Input"));
    dialogSeen = true;
    mainVisibleDuringDialog = app.Main().isVisible();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("txtLatitude"))->text(), QStringLiteral("0"));
    // Read before the first Apply, so the comparison after it shows what the refused click alone
    // changed.
    fileAfterBadApply = ReadFileBytes(dir.File("Tolvane.ini"));
    // Blanks around the call sign are accepted and trimmed, as the stored MyCall=K1ABC shows,
    // while a blank inside the latitude or before the longitude is refused. One click reports both
    // bad fields.
    Type(dialog, "txtCallSign", QStringLiteral("  K1ABC "));
    Type(dialog, "txtLatitude", QStringLiteral("42 21"));
    Type(dialog, "txtLongitude", QStringLiteral(" -71.06"));
    dialog->findChild<QPushButton*>(QStringLiteral("cmdInfoApply"))->click();
    messagesAfterBadApply = toolkit.messages.size();
    EXPECT_EQ(ReadFileBytes(dir.File("Tolvane.ini")), fileAfterBadApply) << "a refused Apply writes nothing";
    EXPECT_TRUE(dialog->isVisible());
    // The call sign is not typed again: the dialog keeps it after a refusal.
    Type(dialog, "txtLatitude", QStringLiteral("42.3601"));
    Type(dialog, "txtLongitude", QStringLiteral("-71.0589"));
    dialog->findChild<QPushButton*>(QStringLiteral("cmdInfoApply"))->click();
  });
  app.Start();

  EXPECT_TRUE(dialogSeen);
  EXPECT_FALSE(mainVisibleDuringDialog);
  // An ASSERT, since the next two lines index the messages and would read past the end if there
  // were fewer.
  ASSERT_EQ(messagesAfterBadApply, 2u);
  EXPECT_EQ(toolkit.messages[0], "Latitude Data Error\r\nPlease do not use a space as a delimiter.");
  EXPECT_EQ(toolkit.messages[1], "Longitude Data Error\r\nPlease do not use a space as a delimiter.");
  EXPECT_TRUE(app.Main().isVisible());
  EXPECT_EQ(app.Main().windowTitle(), QStringLiteral("Tolvane - Azimuthal Equidistant Projection"));

  const std::string file = ReadFileBytes(dir.File("Tolvane.ini"));
  // rfind with position 0 can match only at the start, so this tests the file's beginning. The
  // coordinates are stored exactly as typed.
  EXPECT_EQ(
      file.rfind("[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.3601\r\nLongitude=-71.0589\r\nGCHeight=8000\r\n"
                 "MlWidth=7000\r\nVersion=1.0.0\r\n[Log]\r\nADIFile=\r\n[GoogleMapOptions]\r\n",
                 0),
      0u)
      << file;
  // Nothing but the creation pass and Version: every line of the file is one of those keys.
  // [Globals] 6 keys, [Log] 1, [GoogleMapOptions] 25 filter boxes + 2, [GCMapOptions] 25 + 13, [MCMapOptions]
  // 25 + 9, and the five section lines.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5 + 6 + 1 + 27 + 38 + 34);
  app.Main().close();
}

// Exit at the first start ends the program and leaves no settings, so the next start asks again; closing the
// dialog's window goes on with an empty home, and the start after that does not ask.
TEST(FirstRun, ExitEndsTheProgramUntilAHomeIsGivenAndClosingTheDialogGoesOn) {
  App();
  TempDir dir;
  CopyDataFiles(dir.Path());
  // Builds a fresh session and program on the same folder each time, so only files carry over
  // between starts. Returns whether the dialog appeared and whether the main window was shown.
  const auto start = [&](const char* leaveBy) {
    RecordingToolkit toolkit;
    IniFile ini(dir.File("Tolvane.ini"));
    Session session(toolkit, ini, dir.Path());
    Application app(session, toolkit);
    bool asked = false;
    // With app as its context the callback is dropped if app is destroyed first, so it cannot run
    // later on locals that are gone.
    QTimer::singleShot(0, &app, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      // No dialog is a valid outcome here, expected of the third start, so it is not a failure.
      if (!dialog) return;
      asked = true;
      if (std::string(leaveBy) == "Exit")
        dialog->findChild<QPushButton*>(QStringLiteral("cmdInfoExit"))->click();
      else
        dialog->close();
    });
    const bool shown = app.Start();
    EXPECT_EQ(shown, app.Main().isVisible());
    if (shown) app.Main().close();  // a program that ends at start-up has no window to close
    return std::pair{asked, shown};
  };
  // The order of the three starts matters: Exit leaves no file, so the second asks again; closing
  // that dialog writes an empty call and latitude 0, and the third finds the file and does not
  // ask.
  EXPECT_EQ(start("Exit"), std::pair(true, false));
  EXPECT_FALSE(std::filesystem::exists(dir.File("Tolvane.ini")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("TLADIF.txt")));
  EXPECT_EQ(start("close"), std::pair(true, true));
  EXPECT_TRUE(ReadFileBytes(dir.File("Tolvane.ini")).starts_with("[Globals]\r\nMyCall=\r\nLatitude=0\r\n"));
  EXPECT_EQ(start("close"), std::pair(false, true));
}

}  // namespace
}  // namespace tolvane
