/*
 * Drives the statistics, plot options, export options and About windows through their real
 * widgets, found by object name, and compares what they show with the session's state and its
 * stored settings. Each test builds a fixture with a session in a folder of its own; the later
 * ones add the whole application and go through its menu commands. The toolkit of the fixture
 * answers the dialogs, so a test queues the colours before the click that asks for them. Additions
 * to the plot reach the tables once the event loop has run, and a closed window is gone once its
 * deferred delete has been sent, so the order of clicks, event processing and checks matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>

#include "loginput/FieldTable.h"
#include "map/BaseMap.h"
#include "map/MapView.h"
#include "map/QsoPlotting.h"
#include "platform/Twips.h"
#include "platform/qt/QtToolkit.h"
#include "shell/CompanionCommands.h"
#include "shell/OptionsDialogs.h"
#include "shell/Settings.h"
#include "stats/MapStats.h"
#include "stats/QsoTable.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/SessionFolder.h"
#include "testsupport/TempDir.h"
#include "windows/AboutWindow.h"
#include "windows/Application.h"
#include "windows/AwardsPage.h"
#include "windows/GoogleOptionsWindow.h"
#include "windows/MapOptionsWindow.h"
#include "windows/QsoTableModel.h"
#include "windows/StatsWindow.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The real toolkit, with its dialogs answered here instead of by a user: colours from a queue (Cancel when it
// is empty), messages recorded, documents and programs recorded and not opened.
class AnsweringToolkit : public QtToolkit {
 public:
  // The request is recorded before the answer is looked up, so a test can count the questions even
  // when the answer is Cancel. A queued nullopt is a Cancel too, which allows one between two
  // colours.
  std::optional<Colour> ChooseColour(Colour initial) override {
    colourRequests.push_back(initial);
    if (colours.empty()) return std::nullopt;
    const auto c = colours.front();
    colours.pop_front();
    return c;
  }
  // Answers OK whatever the style, so a question with Yes and No gets neither of them here.
  MessageAnswer ShowMessage(const std::string& text, MessageStyle, const std::string&) override {
    messages.push_back(text);
    return MessageAnswer::Ok;
  }
  // Reports success, so the caller goes on as if a viewer had opened the document.
  bool OpenDocument(const std::string& path) override {
    documents.push_back(path);
    return true;
  }
  // Reports failure, so the caller takes its path for a program that did not start.
  bool StartProgram(const std::string& path) override {
    programs.push_back(path);
    return false;
  }
  // Taken from the front, one for each question; what is left over at the end of a test was never
  // asked for.
  std::deque<std::optional<Colour>> colours;
  std::vector<Colour> colourRequests;
  std::vector<std::string> messages, documents, programs;
};

// A session as start-up leaves it (settings of the first run, azimuthal map), without the main window.
struct Fixture : testing::SessionFolder<AnsweringToolkit> {
  // Runs after the session of the base and googleOptions are constructed, so the settings can be
  // loaded into both. The surfaces are set up before a projection is shown on them.
  Fixture() {
    LoadSettings(session, googleOptions);
    SetUpMapSurfaces(session);
    ShowMap(true);
  }
  // False shows the Miller map. Tests call it before they open a window that depends on the
  // projection shown.
  void ShowMap(bool azimuthal) { ShowProjection(session, azimuthal ? AzimuthalMap() : MillerMap()); }
  GoogleOptionsDialog googleOptions;
};

// A missing child is reported by its name and returned as null, because the ASSERT macros cannot
// be used in a function that returns a value. Most callers use the result at once, so a wrong name
// ends the run right after that message.
template <typename T>
T* Child(QWidget* window, const QString& name) {
  T* child = window->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

// The boxes of a group are named like array elements: group chkMode with index 1 is the widget
// "chkMode(1)".
QCheckBox* Box(QWidget* dialog, const char* group, int index) {
  return Child<QCheckBox>(dialog, QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(index));
}

// The position of a caption in the list is also the index of its check box. A caption that is not
// in the list gives the size of the list, one past the last box, and Box then reports a missing
// child.
int BandIndex(const char* caption) {
  const auto& c = BandCaptions();
  return static_cast<int>(std::find(c.begin(), c.end(), caption) - c.begin());
}

// A text box gives its lines back with a bare LF, while the engine's texts have CR LF. The
// expected text is written as the engine has it and converted here: "BAND\r\n" becomes "BAND\n".
QString Shown(const char* crlfText) {
  return QString::fromLatin1(crlfText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The Awards page behind its own tab: what the log counts for, counted when the page is shown, or why not.
TEST(StatsWindow, TheAwardsPageCountsTheLogWhenShown) {
  Fixture f;
  StatsWindow w(f.session, {}, nullptr);
  auto* awards = new AwardsPage(f.session, nullptr);
  const int page = w.AddPage(QStringLiteral("Awards"), awards);
  EXPECT_EQ(w.Tab(page)->text(), QStringLiteral("Awards"));
  w.show();
  w.ShowPage(page);
  // The page has been shown without a log, so it gives the reason instead of counts.
  EXPECT_TRUE(awards->Text().startsWith(QStringLiteral("No log is plotted")));

  // The count needs the field list and the data files in the session's folder, so they are put
  // there before the page is shown again.
  ASSERT_TRUE(WriteDefaultFieldList(f.dir.Path()));
  for (const char* name : {"Countries.txt", "Entities.txt", "CqZones.txt", "ItuZones.txt",
                           "EntityRegions.txt", "StateRegions.txt"})
    std::filesystem::copy_file(testing::SourceDir() / "data" / name, f.dir.Path() / name);
  f.session.AdifFileName = f.dir.File("log.adi");
  // One contact in CQ zone 25 with a received card: enough for exactly one zone, worked and
  // confirmed.
  testing::WriteFileBytes(f.session.AdifFileName, "<EOH>\r\n" + testing::AdifField("CALL", "JA1ABC") +
                                                      testing::AdifField("BAND", "20M") +
                                                      testing::AdifField("CQZ", "25") +
                                                      testing::AdifField("QSL_RCVD", "Y") + "<EOR>\r\n");
  // The text is made when the page comes to the front, so the test leaves the page and returns to
  // have the new log counted.
  w.ShowPage(0);
  w.ShowPage(page);
  const QString text = awards->Text();
  // One zone of 40 gives 1 in both counts, and 40 - 1 = 39 are still needed. Zone 25 is the one
  // counted, so the needed list starts at 1, 2, 3.
  EXPECT_TRUE(text.contains(QStringLiteral("WAZ            1 / 1     of 40     card, LoTW")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Needed (39): 1, 2, 3,"))) << text.toStdString();
}

TEST(StatsWindow, HasSixPagesInOrderAndLoadsTheFrontOne) {
  Fixture f;
  StatsWindow w(f.session, {}, nullptr);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Tolvane Stats"));
  EXPECT_EQ(w.width(), StatsWindow::DefaultWidth());
  // One row of tabs, each as wide as its caption wants: no text is cut.
  for (int i = 0; i < w.PageCount(); ++i) {
    // Equal tops mean that the tabs have not wrapped into a second row; a width of at least the
    // size hint means that no caption is cut.
    EXPECT_EQ(w.Tab(i)->y(), w.Tab(0)->y()) << i;
    EXPECT_GE(w.Tab(i)->width(), w.Tab(i)->sizeHint().width()) << i;
  }
  // The minimum width is the hardest case for the row: it has to hold all the tabs without
  // shrinking one below its caption.
  w.resize(w.minimumWidth(), 400);
  for (int i = 0; i < w.PageCount(); ++i) {
    EXPECT_EQ(w.Tab(i)->y(), w.Tab(0)->y()) << "at the narrowest width too: " << i;
    EXPECT_GE(w.Tab(i)->width(), w.Tab(i)->sizeHint().width()) << i;
  }
  const char* captions[] = {"Confirmed", "Stats", "Heard", "Filters", "Worked", "Key"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.Tab(i)->text(), QLatin1String(captions[i]));
  EXPECT_EQ(w.CurrentPage(), 0);
  w.show();
  // A child counts as visible only while its window is shown, so the pages are checked after
  // show().
  EXPECT_TRUE(Child<QWidget>(&w, QStringLiteral("fraTab(0)"))->isVisible()) << "Confirmed page in front";
  EXPECT_FALSE(Child<QWidget>(&w, QStringLiteral("fraTab(1)"))->isVisible());

  // Each list with the number of the page that must contain it. The check asks for any ancestor,
  // as a list may sit inside a container of its own on the page.
  const std::pair<const char*, int> lists[] = {{"lstConfirmed", 0},     {"lstStats", 1}, {"tblBandClass", 1},
                                               {"lstPfxNotPlotted", 1}, {"lstHeard", 2}, {"lstWorked", 4}};
  for (const auto& [name, page] : lists)
    EXPECT_TRUE(Child<QWidget>(&w, QStringLiteral("fraTab(%1)").arg(page))
                    ->isAncestorOf(Child<QAbstractItemView>(&w, QLatin1String(name))))
        << name;
  EXPECT_EQ(Child<QLabel>(&w, QStringLiteral("lblPfxNotPlotted"))->text(), QStringLiteral("Unable to Plot"));
  for (const char* name : {"txtBand", "txtMode", "txtIOTA"})
    EXPECT_EQ(Child<QPlainTextEdit>(&w, QLatin1String(name))->parentWidget()->objectName(),
              QStringLiteral("fraTab(3)"));
  const std::pair<const char*, const char*> keys[] = {{"cmdConfirmed", "Confirmed"},
                                                      {"cmdWorked", "Worked"},
                                                      {"cmdHeard", "Heard"},
                                                      {"cmdHome", "Home QTH"},
                                                      {"cmdPlotOutline", "Plot Outline"},
                                                      {"cmdLine", "Plot Line"},
                                                      {"cmdMeridian", "Meridian Line"}};
  // The label's name is the button's name with another prefix: button + 3 skips "cmd", so cmdHome
  // leads to lblHome.
  for (const auto& [button, label] : keys) {
    EXPECT_EQ(Child<QPushButton>(&w, QLatin1String(button))->parentWidget()->objectName(),
              QStringLiteral("fraTab(5)"));
    EXPECT_EQ(Child<QLabel>(&w, QStringLiteral("lbl") + QLatin1String(button + 3))->text(),
              QLatin1String(label));
  }
  // A real mouse click on the tab, which must bring its page forward just as ShowPage does.
  QTest::mouseClick(w.Tab(3), Qt::LeftButton);
  EXPECT_EQ(w.CurrentPage(), 3);
  EXPECT_TRUE(Child<QWidget>(&w, QStringLiteral("fraTab(3)"))->isVisible());
  EXPECT_FALSE(Child<QWidget>(&w, QStringLiteral("fraTab(0)"))->isVisible());

  // The class tables fill the page, 60 twips (4 pixels) inside it.
  const QWidget* table = Child<QWidget>(&w, QStringLiteral("lstConfirmedPage"));
  const QWidget* page = table->parentWidget();
  EXPECT_EQ(page->objectName(), QStringLiteral("fraTab(0)"));
  // A margin of 60 twips on both sides takes 120 off the width and the height. At 15 twips to the
  // pixel a page 300 pixels wide has 4500 twips; 4380 are left, which is 292 pixels. The expected
  // size goes through the same conversions so that rounding cannot make a difference.
  EXPECT_EQ(table->geometry(), QRect(4, 4, TwipsToPixels(PixelsToTwips(page->width()) - 120),
                                     TwipsToPixels(PixelsToTwips(page->height()) - 120)));
}

TEST(MapOptionsWindow, ApplyWritesTheFilterSummaryIntoTheStatisticsWindow) {
  Fixture f;
  StatsWindow stats(f.session, {}, nullptr);
  auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
  dialog->show();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Azimuthal Equidistant Projection Map Options"));
  EXPECT_FALSE(dialog->isModal());
  Box(dialog, "chkBand", BandIndex("10M"))->click();
  Box(dialog, "chkBand", BandIndex("12M"))->click();
  Box(dialog, "chkMode", 1)->click();  // Phone
  // Turns null by itself when the dialog is destroyed, so the test can tell a deleted dialog from
  // a hidden one without touching freed memory.
  QPointer<MapOptionsWindow> guard(dialog);
  Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
  EXPECT_FALSE(dialog->isVisible());
  // Closing the dialog only posts its deletion. Sending the deferred deletes here carries it out,
  // as no event loop is running that would do so.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull()) << "Apply closes the dialog";

  // The summary lists the ticked captions in the order of the boxes under a heading. IOTA was not
  // touched, so its OFF box is still the one listed.
  EXPECT_EQ(Child<QPlainTextEdit>(&stats, QStringLiteral("txtBand"))->toPlainText(),
            Shown("BAND\r\n--------\r\n10M\r\n12M\r\n"));
  EXPECT_EQ(Child<QPlainTextEdit>(&stats, QStringLiteral("txtMode"))->toPlainText(),
            Shown("MODE\r\n--------\r\nPhone\r\n"));
  EXPECT_EQ(Child<QPlainTextEdit>(&stats, QStringLiteral("txtIOTA"))->toPlainText(),
            Shown("IOTA\r\n--------\r\nOFF\r\n"));

  // The Miller dialog, Mode0 off with Phone and Digital ticked.
  f.ShowMap(false);
  auto* miller = new MapOptionsWindow(f.session, f.session.mcOptions, nullptr);
  EXPECT_EQ(miller->windowTitle(), QStringLiteral("Miller Cylindrical Projection Map Options"));
  // Ticking Phone clears the group's OFF box, and Digital joins it. That is why Mode0 is stored as
  // 0 further down although nobody clicked it.
  Box(miller, "chkMode", 1)->click();
  Box(miller, "chkMode", 3)->click();
  Child<QPushButton>(miller, QStringLiteral("cmdApply"))->click();
  EXPECT_EQ(Child<QPlainTextEdit>(&stats, QStringLiteral("txtMode"))->toPlainText(),
            Shown("MODE\r\n--------\r\nPhone\r\nDigital\r\n"));
  EXPECT_EQ(f.session.ReadIniString("MCMapOptions", "Mode0"), "0");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Plot Options' marker colours: the scheme and a band's colour chosen in the band and mode colours are
// applied (ColourBy, Band20M) and the plotted markers composed again in them, without a new pass; Cancel in
// the colours keeps them; a filter changed with them plots again.
TEST(MapOptionsWindow, MarkerColoursAreAppliedToThePlottedMarkersWithoutANewPass) {
  Fixture f;
  // Counts the passes over the log. The hook is replaced by the counter, so a pass reads nothing
  // and the contact added by hand below stays on the map.
  int passes = 0;
  f.session.hooks.loadAdif = [&passes] { ++passes; };
  CollectedQso q = QsoAt("DL1ABC", QsoClass::Worked, 50.0f, 10.0f);
  q.Band = "20m";
  q.Mode = "FT8";
  {
    ShownMapCanvas canvas(f.session);
    f.session.plot.AddQso(canvas, q);
  }
  // Set by hand, because the contact was added directly and no pass has run.
  f.session.LogPlotted = true;
  // Composes the visible map again, projects the contact's 50 degrees north and 10 east to a pixel
  // and reads the colour there. The frame gives fractions of a pixel, so both coordinates are
  // rounded to the nearest one.
  const auto markerColour = [&f] {
    RefreshVisibleMap(f.session);
    const std::optional<PixelPoint> at = f.session.frame.Forward(50.0, 10.0);
    EXPECT_TRUE(at.has_value());
    return f.session.visibleMap.ReadPixel(static_cast<int>(std::lround(at->x)),
                                          static_cast<int>(std::lround(at->y)));
  };
  // The starting point: markers are coloured by class, so this one has the colour of Worked.
  ASSERT_EQ(markerColour(), f.session.stats.cmdWorked.BackColour());

  const Colour mine = MakeColour(1, 2, 3);
  // Opens the band and mode colours and works them. With a swatch name it clicks that swatch and
  // then OK; with null it clicks Default Colours and then cancels.
  const auto editColours = [](QWidget* dialog, const char* swatch) {
    // The colours are a modal dialog, so the click that opens them does not return until they are
    // closed. The work on them is therefore queued first and runs inside the dialog's own event
    // loop; queued after the click, it would never run.
    QTimer::singleShot(0, [swatch] {
      auto* colours = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(colours, nullptr);
      EXPECT_EQ(colours->windowTitle(), QStringLiteral("Band and Mode Colours"));
      if (swatch) Child<QPushButton>(colours, QString::fromLatin1(swatch))->click();
      Child<QPushButton>(colours, QString::fromLatin1(swatch ? "cmdOK" : "cmdDefaultColours"))->click();
      // Rejecting after Default Colours is the real test of Cancel: the defaults were already
      // chosen in the dialog and must still not reach the session.
      if (!swatch) colours->reject();
    });
    Child<QPushButton>(dialog, QStringLiteral("cmdMarkerColours"))->click();
  };

  auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
  dialog->show();
  EXPECT_TRUE(Child<QRadioButton>(dialog, QStringLiteral("optColourByClass"))->isChecked());
  Child<QRadioButton>(dialog, QStringLiteral("optColourByBand"))->click();
  // Must be queued before the swatch is clicked; with an empty queue the colour dialog would
  // answer Cancel.
  f.toolkit.colours.push_back(mine);
  editColours(dialog, "cmdBandColour(7)");  // 20M
  ASSERT_EQ(f.toolkit.colourRequests.size(), 1u);
  EXPECT_EQ(f.toolkit.colourRequests[0], MarkerPalette::Default().bands[7]) << "starts from its colour";
  // OK in the colours hands the choice to the options dialog alone; the session's palette changes
  // with Apply.
  EXPECT_EQ(f.session.markerPalette, MarkerPalette::Default()) << "nothing applied before Apply";
  Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The colours are part of composing the map, not of reading the log, so Apply may not start a
  // pass for them.
  EXPECT_EQ(passes, 0) << "the colours alone read no log";
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "ColourBy"), "band");
  // The colour is stored as a decimal number under the band's name.
  EXPECT_EQ(f.session.ReadIniString("MarkerColours", "Band20M"), std::to_string(mine));
  EXPECT_EQ(f.session.ReadIniString("MarkerColours", "Band40M"), "") << "only what differs is written";
  EXPECT_EQ(markerColour(), mine);

  // Reopened: the choice is shown; the colours' Cancel (after Default Colours) keeps them.
  dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
  dialog->show();
  EXPECT_TRUE(Child<QRadioButton>(dialog, QStringLiteral("optColourByBand"))->isChecked());
  editColours(dialog, nullptr);
  Child<QRadioButton>(dialog, QStringLiteral("optColourByMode"))->click();
  // This change of a filter is applied together with the new scheme, and it alone calls for a new
  // pass.
  Box(dialog, "chkBand", BandIndex("20M"))->click();
  Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(passes, 1) << "a filter changed with them plots again";
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "ColourBy"), "mode");
  // The cancelled defaults left the chosen colour of the band in the palette, although the map is
  // now coloured by mode.
  EXPECT_EQ(f.session.markerPalette.bands[7], mine);
  EXPECT_EQ(markerColour(), f.session.markerPalette.modes[3]) << "FT8 is Digital";
}

// The filter summary is the window's own: an Apply reaches the window that lives (also when a closed window
// is deleted after the next one opened) and never one that was deleted.
TEST(StatsWindow, AnApplyReachesTheWindowThatLivesAndNoDeletedOne) {
  Fixture f;
  MapOptionsDialog& d = f.session.gcOptions;
  // Set in the dialog's data directly, without a dialog window, as only the way from Apply to the
  // statistics window is tested.
  d.filter.chkBand.SetValue(BandIndex("10M"), 1);
  {
    // The older window is deleted after the newer one has installed itself. Its destructor must
    // leave the newer window's hook alone; if it cleared the hook without looking, the Apply below
    // would reach no window.
    auto* older = new StatsWindow(f.session, {}, nullptr);
    StatsWindow newer(f.session, {}, nullptr);
    delete older;
    ApplyMapOptionsDialog(f.session, d);
    EXPECT_EQ(Child<QPlainTextEdit>(&newer, QStringLiteral("txtBand"))->toPlainText(),
              Shown("BAND\r\n--------\r\n10M\r\n"));
  }
  // The newer window went at the end of the block and took its own hook with it.
  EXPECT_FALSE(f.session.hooks.showAppliedFilters) << "no hook into a deleted window";
  // Applying without a statistics window must work too: an empty hook has to be tested before it
  // is called.
  ApplyMapOptionsDialog(f.session, d);
}

// The dates of a map: a choice that does not read keeps the dialog open with the reason; one that reads is
// applied and shown again the next time.
TEST(MapOptionsWindow, DatesThatDoNotReadKeepTheDialogOpen) {
  Fixture f;
  auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
  QPointer<MapOptionsWindow> guard(dialog);
  dialog->show();
  auto* dates = Child<QComboBox>(dialog, QStringLiteral("cboDates"));
  EXPECT_EQ(dates->currentText(), QStringLiteral("All dates"));
  EXPECT_FALSE(Child<QLineEdit>(dialog, QStringLiteral("txtDateFrom"))->isEnabled());
  // The entry is looked up by its text, so the test does not depend on its place in the list.
  // Choosing it is what enables the From field.
  dates->setCurrentIndex(dates->findText(QStringLiteral("From and to below")));
  ASSERT_TRUE(Child<QLineEdit>(dialog, QStringLiteral("txtDateFrom"))->isEnabled());
  // June has 30 days, so this has the right form and is still not a date.
  Child<QLineEdit>(dialog, QStringLiteral("txtDateFrom"))->setText(QStringLiteral("2024-06-31"));
  Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
  ASSERT_EQ(f.toolkit.messages.size(), 1u);
  // rfind with position 0 finds the text at the very start or not at all, so this checks how the
  // message begins and leaves its remaining wording free.
  EXPECT_EQ(f.toolkit.messages[0].rfind("The dates do not read. From: '2024-06-31'", 0), 0u)
      << f.toolkit.messages[0];
  ASSERT_TRUE(guard && dialog->isVisible()) << "open to correct it";
  // "(none)" is the default handed in, so getting it back means that the key was not written by
  // the refused Apply.
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "DateFrom", "(none)"), "(none)");

  Child<QLineEdit>(dialog, QStringLiteral("txtDateFrom"))->setText(QStringLiteral("2024-06-01"));
  // The hours are applied along with the corrected date and stored as typed.
  Child<QLineEdit>(dialog, QStringLiteral("txtDateHours"))->setText(QStringLiteral("00-06"));
  Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "DateFrom", ""), "2024-06-01");
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "DateHours", ""), "00-06");

  // A new dialog fills itself from the session, so it shows whether the applied dates survived the
  // deletion of the first one.
  MapOptionsWindow again(f.session, f.session.gcOptions, nullptr);
  EXPECT_EQ(Child<QComboBox>(&again, QStringLiteral("cboDates"))->currentText(),
            QStringLiteral("From and to below"));
  EXPECT_EQ(Child<QLineEdit>(&again, QStringLiteral("txtDateFrom"))->text(), QStringLiteral("2024-06-01"));
}

// Positions from is one setting, shown in all three dialogs: the standard fields until changed, stored in
// [Globals] once a dialog applies another choice, never in the sections of the maps or the export.
TEST(MapOptionsWindow, PositionsFromIsOneSettingStoredOnlyOnceChanged) {
  Fixture f;
  {
    auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
    dialog->show();
    // Button 1 is the default choice, the standard fields.
    EXPECT_TRUE(Child<QRadioButton>(dialog, QStringLiteral("optPositions1"))->isChecked());
    EXPECT_EQ(Child<QRadioButton>(dialog, QStringLiteral("optPositions0"))->text(),
              QStringLiteral("Logger32 fields only"));
    EXPECT_EQ(Child<QRadioButton>(dialog, QStringLiteral("optPositions2"))->text(),
              QStringLiteral("Standard fields and country"));
    // Apply without a change: the default must not be written, so the key stays absent from the
    // settings.
    Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(f.session.ReadIniString("Globals", "Positions", "(none)"), "(none)")
      << "the default is not written";
  {
    auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
    dialog->show();
    Child<QRadioButton>(dialog, QStringLiteral("optPositions2"))->click();
    Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(f.session.ReadIniString("Globals", "Positions", ""), "country");
  {
    // The Miller dialog shows the same choice; closing it without Apply keeps it.
    auto* dialog = new MapOptionsWindow(f.session, f.session.mcOptions, nullptr);
    dialog->show();
    EXPECT_TRUE(Child<QRadioButton>(dialog, QStringLiteral("optPositions2"))->isChecked());
    // Chosen but not applied: closing the dialog must put the session back to the choice of button
    // 2.
    Child<QRadioButton>(dialog, QStringLiteral("optPositions0"))->click();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(SelectedPositionFields(f.session.positionsFrom), PositionFields::StandardAndCountry);

  // This window gets the same positionsFrom object as the map dialogs, so it shows the choice that
  // was applied there.
  GoogleOptionsWindow google(f.googleOptions, f.session.positionsFrom, f.session.settings, nullptr);
  google.show();
  EXPECT_TRUE(Child<QRadioButton>(&google, QStringLiteral("optPositions2"))->isChecked());
  Child<QRadioButton>(&google, QStringLiteral("optPositions0"))->click();
  Child<QPushButton>(&google, QStringLiteral("cmdApply"))->click();
  // Button 0 is stored under its own word, in the same key that the map dialog wrote.
  EXPECT_EQ(f.session.ReadIniString("Globals", "Positions", ""), "logger32");
  for (const char* section : {"GCMapOptions", "MCMapOptions", "GoogleMapOptions"})
    EXPECT_EQ(f.session.ReadIniString(section, "Positions", "(none)"), "(none)") << section;
}

TEST(MapOptionsWindow, OffBoxesFollowTheGroupRuleThroughTheRealCheckBoxes) {
  Fixture f;
  MapOptionsWindow dialog(f.session, f.session.gcOptions, nullptr);
  dialog.show();
  QCheckBox* off = Box(&dialog, "chkBand", 0);
  QCheckBox* m20 = Box(&dialog, "chkBand", BandIndex("20M"));
  QCheckBox* m10 = Box(&dialog, "chkBand", BandIndex("10M"));
  QCheckBox* m12 = Box(&dialog, "chkBand", BandIndex("12M"));
  ASSERT_TRUE(off->isChecked());

  // With 20M as the one ticked box, the next click shows both directions of the rule: a tick takes
  // OFF away, and the last untick brings it back.
  m20->click();
  EXPECT_TRUE(m20->isChecked());
  EXPECT_FALSE(off->isChecked()) << "ticking 20M unticks OFF";
  m20->click();
  EXPECT_TRUE(off->isChecked()) << "unticking the last box ticks OFF again";

  m10->click();
  m12->click();
  ASSERT_FALSE(off->isChecked());
  off->click();
  EXPECT_TRUE(off->isChecked());
  EXPECT_FALSE(m10->isChecked()) << "ticking OFF clears 10M";
  EXPECT_FALSE(m12->isChecked()) << "and 12M";

  // OFF cannot be unticked by a click, since that would leave a group with nothing chosen. The
  // check box would toggle by itself, so the tick has to be put back.
  off->click();
  EXPECT_TRUE(off->isChecked()) << "a ticked OFF stays ticked";
  // The engine's box must agree with the one on the screen after the refused untick.
  EXPECT_TRUE(f.session.gcOptions.filter.chkBand.IsSet(0));

  // Every caption of the dialog.
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(Box(&dialog, "chkBand", i)->text(),
              QLatin1String(BandCaptions()[static_cast<size_t>(i)].c_str()));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Box(&dialog, "chkMode", i)->text(),
              QLatin1String(ModeCaptions()[static_cast<size_t>(i)].c_str()));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Box(&dialog, "chkIOTA", i)->text(),
              QLatin1String(IotaCaptions()[static_cast<size_t>(i)].c_str()));
  // The radio buttons do not carry an index in their names, so each is listed with its caption.
  const std::pair<const char*, const char*> buttons[] = {
      {"Option1", "Small Marker"}, {"Option2", "Medium Marker"}, {"Option3", "Large Marker"},
      {"optLine1", "Thin Line"},   {"optLine2", "Medium Line"},  {"optLine3", "Thick Line"}};
  for (const auto& [name, caption] : buttons)
    EXPECT_EQ(Child<QRadioButton>(&dialog, QLatin1String(name))->text(), QLatin1String(caption));
  for (const auto& [name, caption] : {std::pair{"chkCall", "Callsign"}, std::pair{"chkLatLong", "Lat/Long"},
                                      std::pair{"chkCountry", "Country"}})
    EXPECT_EQ(Child<QCheckBox>(&dialog, QLatin1String(name))->text(), QLatin1String(caption));
  for (const char* label : {"BAND", "MODE", "IOTA"})
    EXPECT_EQ(Child<QLabel>(&dialog, QStringLiteral("lbl") + QLatin1String(label))->text(),
              QLatin1String(label));
  EXPECT_EQ(Child<QLabel>(&dialog, QStringLiteral("lblTooltip"))->text(),
            QStringLiteral("Display with plot tooltip:"));
  QLabel* explanation = Child<QLabel>(&dialog, QStringLiteral("lblFilterExplaination"));
  // Compared as a whole string, because the text holds runs of several blanks that must reach the
  // label unchanged.
  EXPECT_EQ(FromQString(explanation->text()), FilterExplanationText()) << "the runs of blanks exactly";
  EXPECT_TRUE(explanation->wordWrap());
  EXPECT_EQ(Child<QPushButton>(&dialog, QStringLiteral("cmdApply"))->text(), QStringLiteral("Apply Changes"));
}

TEST(MapOptionsWindow, TheCloseButtonDiscardsTheChanges) {
  Fixture f;
  // The settings file as it stands before the dialog opens; closing without Apply must leave it
  // the same to the last byte.
  const std::string before = f.Ini();
  auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
  dialog->show();
  Box(dialog, "chkBand", BandIndex("40M"))->click();
  Child<QRadioButton>(dialog, QStringLiteral("Option1"))->click();
  Child<QCheckBox>(dialog, QStringLiteral("chkCall"))->click();
  // A click changes the session's data while the dialog is still open. Closing therefore has to
  // take the changes back; it is not enough to leave the settings unwritten.
  EXPECT_TRUE(f.session.gcOptions.chkCall.IsSet()) << "a plot now would already use the change";
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.Ini(), before);
  // The group rule had cleared OFF when 40M was ticked, so both boxes must return to their earlier
  // state.
  EXPECT_TRUE(f.session.gcOptions.filter.chkBand.IsSet(0));
  EXPECT_FALSE(f.session.gcOptions.filter.chkBand.IsSet(BandIndex("40M")));
  EXPECT_EQ(f.session.gcOptions.marker.Selected(), 2) << "Large, as stored";
  EXPECT_FALSE(f.session.gcOptions.chkCall.IsSet());
}

TEST(GoogleOptionsWindow, TheMarkerIsStoredWithoutApplyAndApplyOnlyHides) {
  Fixture f;
  // On the stack, unlike the map dialogs: this window is hidden by closing and by Apply, and the
  // same object is shown again below.
  GoogleOptionsWindow dialog(f.googleOptions, f.session.positionsFrom, f.session.settings, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Google Map Options"));
  EXPECT_TRUE(Child<QRadioButton>(&dialog, QStringLiteral("optLargeMarker"))->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(&dialog, QStringLiteral("chkCall"))->isChecked());
  EXPECT_EQ(Child<QCheckBox>(&dialog, QStringLiteral("chkCall"))->text(),
            QStringLiteral("Show Callsign with Plot"));
  Child<QRadioButton>(&dialog, QStringLiteral("optSmallMarker"))->click();
  Box(&dialog, "chkIOTA", 5)->click();
  // Closed without Apply. The marker must be stored by now, while the IOTA filter is still as it
  // was in the settings.
  dialog.close();
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "Marker"), "Small");
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "IOTA5"), "0") << "filters wait for Apply";
  EXPECT_TRUE(f.googleOptions.filter.chkIOTA.IsSet(5)) << "but the export already sees them";

  dialog.show();
  // The tick made before the window was closed is still there, so Apply on the reopened window
  // stores it without another click.
  Child<QPushButton>(&dialog, QStringLiteral("cmdApply"))->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "IOTA5"), "1");
  // Ticking IOTA5 had cleared the group's OFF box, and Apply stores that as well.
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "IOTA0"), "0");
}

TEST(StatsWindow, AConfirmedColourChosenOnTheMillerMapGoesToMillerOnly) {
  Fixture f;
  f.ShowMap(false);
  StatsWindow w(f.session, {}, nullptr);
  w.show();
  w.ShowPage(5);
  // Kept for comparison: the azimuthal map has a Confirmed colour of its own, which must not
  // follow the Miller map's.
  const std::string gcBefore = f.session.ReadIniString("GCMapOptions", "ConfirmedColor");
  f.toolkit.colours.push_back(MakeColour(0x12, 0x34, 0x56));
  QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("cmdConfirmed")), Qt::LeftButton);
  EXPECT_EQ(f.toolkit.colourRequests, std::vector<Colour>{4259584});
  EXPECT_EQ(f.session.ReadIniString("MCMapOptions", "ConfirmedColor"),
            std::to_string(MakeColour(0x12, 0x34, 0x56)));
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "ConfirmedColor"), gcBefore);
  // The button shows the new colour at once. #123456 has red first, as MakeColour takes it: 0x12,
  // 0x34, 0x56.
  EXPECT_TRUE(Child<QPushButton>(&w, QStringLiteral("cmdConfirmed"))
                  ->styleSheet()
                  .contains(QStringLiteral("#123456")));
}

TEST(StatsWindow, TheSameMeridianColourDoesNotRebuildAnotherOneDoes) {
  Fixture f;
  StatsWindow w(f.session, {}, nullptr);
  w.show();
  // The base map file serves as the trace of a rebuild: it is missing at the start, so it exists
  // only if a rebuild has written it.
  const std::filesystem::path baseMap = f.dir.Path() / AzimuthalMap().baseMapFile;
  // The colour the meridians already have. The dialog is answered with a choice, not with Cancel,
  // and still nothing is rebuilt.
  f.toolkit.colours.push_back(8421504);
  Child<QPushButton>(&w, QStringLiteral("cmdMeridian"))->click();
  EXPECT_FALSE(std::filesystem::exists(baseMap));
  f.toolkit.colours.push_back(MakeColour(200, 0, 0));
  Child<QPushButton>(&w, QStringLiteral("cmdMeridian"))->click();
  EXPECT_TRUE(std::filesystem::exists(baseMap));

  // While long work runs the buttons do nothing.
  std::filesystem::remove(baseMap);
  // The second argument tells the window whether long work is running; this one says yes each time
  // it is asked.
  StatsWindow busy(
      f.session, [] { return true; }, nullptr);
  f.toolkit.colours.push_back(MakeColour(0, 200, 0));
  Child<QPushButton>(&busy, QStringLiteral("cmdMeridian"))->click();
  // Two requests came from the first window. The busy one did not even open the colour dialog, so
  // the third colour stays in the queue.
  EXPECT_EQ(f.toolkit.colourRequests.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(baseMap));
}

TEST(StatsWindow, PickingAnEntryDrawsThePlotLineThickAfterThickLine) {
  Fixture f;
  auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
  Child<QRadioButton>(dialog, QStringLiteral("optLine3"))->click();
  Child<QPushButton>(dialog, QStringLiteral("cmdApply"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  f.session.stats.PlotLineWidth = 1;  // the window's load must take it from the dialog

  // Installed before anything is picked: these handlers turn a selection in a class list into the
  // plot line.
  InstallClassListPickHandlers(f.session);
  StatsWindow w(f.session, {}, nullptr);
  w.show();
  // The scripted canvas hands out the positions in turn: W1ZZ gets the origin and K1ZZ the second
  // point, whatever their coordinates say.
  ScriptedPlotCanvas canvas;
  f.session.plot.AddQsos(canvas.Then(MapPoint{0, 0}).Then(MapPoint{1234.5678, -987.25}),
                         {QsoAt("W1ZZ", QsoClass::Confirmed), QsoAt("K1ZZ", QsoClass::Confirmed)});
  // The table takes up new contacts when events run, so its rows are counted after this.
  QCoreApplication::processEvents();
  QTableView* list = Child<QTableView>(&w, QStringLiteral("lstConfirmed"));
  ASSERT_EQ(list->model()->rowCount(), 2);
  // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
  // table itself.
  const QRect second = list->visualRect(list->model()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  // A reference, so each later check sees the line as it is then.
  const PlotLine& line = f.session.plotLine;
  ASSERT_TRUE(line.visible);
  EXPECT_EQ(line.x1, 0);
  EXPECT_EQ(line.y1, 0);
  EXPECT_EQ(line.x2, 1234.5678);
  EXPECT_EQ(line.y2, -987.25);
  // The third line option gives a width of 3. The 1 set above shows that the width came from the
  // options when the window loaded.
  EXPECT_EQ(line.width, 3);
  EXPECT_EQ(line.colour, f.session.stats.cmdLine.BackColour());

  // Hide Plot Line, then a click on the same entry brings the line back.
  f.session.plotLine.Hide();
  // The entry is already the selected one, so nothing changes in the selection. The click itself
  // must count as a pick, or the hidden line would stay hidden.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_TRUE(line.visible);
  // The keyboard picks too, and Enter picks again.
  QTest::keyClick(list, Qt::Key_Up);
  // One row up is W1ZZ, whose position is the origin.
  EXPECT_EQ(line.x2, 0);
  EXPECT_EQ(line.y2, 0);
  f.session.plotLine.Hide();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(line.visible);
  // A sorted table picks the QSO of the row, not of the list's entry at that place.
  list->sortByColumn(static_cast<int>(QsoColumn::Call), Qt::AscendingOrder);
  // K comes before W, so after sorting row 0 shows K1ZZ while entry 0 of the list is still W1ZZ.
  ASSERT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("K1ZZ"));
  f.session.plotLine.Hide();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                     list->visualRect(list->model()->index(0, 0)).center());
  EXPECT_TRUE(line.visible);
  // The position of K1ZZ. Taking the row number as the list index would have given W1ZZ and 0.
  EXPECT_EQ(line.x2, 1234.5678);
}

// Puts the n-th QSO at (n % 1000, n / 1000).
class GridCanvas final : public PlotCanvas {
 public:
  // Ignores the coordinates and counts the calls instead, so a contact's number can be read from
  // its position: number 1234 lands at (234, 1).
  std::optional<MapPoint> Place(float, float) override {
    const MapPoint at{static_cast<double>(placed_ % 1000), static_cast<double>(placed_ / 1000)};
    ++placed_;
    return at;
  }
  // Nothing is drawn; the test needs positions for a million contacts and no picture.
  void DrawQsoMarker(const MapPoint&, const MarkerKind&) override {}

 private:
  int placed_ = 0;
};

TEST(StatsWindow, AClassListOfAMillionEntriesStaysUsableAndFollowsAClear) {
  Fixture f;
  InstallClassListPickHandlers(f.session);
  StatsWindow w(f.session, {}, nullptr);
  w.show();
  // Page 4 holds the Worked table. It is in front before the contacts arrive, so the table has to
  // cope with them while it is visible.
  w.ShowPage(4);
  constexpr int kQsos = 1'000'000;
  CollectedQsos qsos;
  // The calls are C0 to C999999, so a call tells the number of its entry.
  for (int i = 0; i < kQsos; ++i) qsos.Add(QsoAt("C" + std::to_string(i), QsoClass::Worked));
  GridCanvas canvas;
  // Takes the collection by move, so qsos holds nothing to rely on afterwards.
  f.session.plot.Plot(canvas, std::move(qsos));
  QCoreApplication::processEvents();
  QTableView* view = Child<QTableView>(&w, QStringLiteral("lstWorked"));
  ASSERT_EQ(view->model()->rowCount(), kQsos);
  // The cast relies on the table having a QsoTableModel set directly, without a proxy model in
  // between.
  const auto* table = static_cast<const QsoTableModel*>(view->model());
  // Only the rows in sight got texts, whatever the number of rows.
  EXPECT_LT(table->Table().CellsMade(), 2000u);
  EXPECT_EQ(view->model()->index(kQsos - 1, 0).data().toString(), QStringLiteral("C999999"));
  EXPECT_EQ(view->model()->index(1234, 0).data().toString(), QStringLiteral("C1234"));

  // The keyboard reaches the last entry, which picks it: the plot line runs to its position.
  view->setFocus();
  // Ctrl+End goes to the last row; End alone would move within the current one.
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view->currentIndex().row(), kQsos - 1);
  EXPECT_EQ(f.session.stats.lstWorked.Selected(), kQsos - 1);
  EXPECT_TRUE(f.session.plotLine.visible);
  // Entry 999999 lies at (999999 % 1000, 999999 / 1000), which is (999, 999).
  EXPECT_EQ(f.session.plotLine.x2, 999);
  EXPECT_EQ(f.session.plotLine.y2, 999);
  // The engine's selection shows in the view.
  f.session.stats.lstWorked.Select(500'000);
  EXPECT_EQ(view->currentIndex().row(), 500'000);
  EXPECT_EQ(f.session.plotLine.y2, 500);

  // Sorting and searching a million rows makes no more texts than the rows in sight.
  const std::size_t made = table->Table().CellsMade();
  view->sortByColumn(static_cast<int>(QsoColumn::Call), Qt::DescendingOrder);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("C999999"));
  QLineEdit* search = Child<QLineEdit>(&w, QStringLiteral("lstWorkedSearch"));
  // Typed in lower case to show that the search does not depend on case.
  search->setText(QStringLiteral("c12345"));
  QCoreApplication::processEvents();
  ASSERT_EQ(view->model()->rowCount(), 11) << "C12345 and C123450 to C123459";
  // The descending order still holds in the filtered table. C12345 is the beginning of the other
  // ten calls and sorts below them, so it comes last.
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("C123459"));
  EXPECT_EQ(view->model()->index(10, 0).data().toString(), QStringLiteral("C12345"));
  EXPECT_LT(table->Table().CellsMade() - made, 2000u);
  search->clear();
  // Emptying the search field brings all the rows back at once, without waiting for events.
  EXPECT_EQ(view->model()->rowCount(), kQsos);

  // Clears the list of the table and not the plot model, which the next checks keep apart.
  f.session.stats.lstWorked.Clear();
  EXPECT_EQ(view->model()->rowCount(), 0) << "a clear is shown at once";
  EXPECT_EQ(f.session.plot.PlotPoints().size(), static_cast<size_t>(kQsos)) << "the QSOs stay on the map";
  ScriptedPlotCanvas after;
  f.session.plot.AddQso(after.Then(MapPoint{2, 1}), QsoAt("AFTER", QsoClass::Worked));
  QCoreApplication::processEvents();
  // One row and not a million and one: the table starts again from the clear, although the plot
  // model still has the older contacts.
  ASSERT_EQ(view->model()->rowCount(), 1);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("AFTER"));
}

TEST(StatsWindow, TheFilterBoxesStayReadableInTheNarrowWindow) {
  Fixture f;
  StatsWindow w(f.session, {}, nullptr);
  w.resize(w.minimumWidth(), 600);
  w.show();
  w.ShowPage(3);
  QPlainTextEdit* band = Child<QPlainTextEdit>(&w, QStringLiteral("txtBand"));
  QPlainTextEdit* mode = Child<QPlainTextEdit>(&w, QStringLiteral("txtMode"));
  // No horizontal bar means that the lines of the summary fit into the box.
  EXPECT_FALSE(band->horizontalScrollBar()->isVisible()) << "at the narrowest width";
  EXPECT_FALSE(mode->horizontalScrollBar()->isVisible());
  w.resize(600, 600);
  QCoreApplication::processEvents();
  // The same top edge puts the boxes in one row; the check after it makes sure that they do not
  // overlap.
  EXPECT_EQ(band->y(), mode->y()) << "side by side once the user widens the window";
  EXPECT_GT(mode->x(), band->x() + band->width());
}

TEST(StatsWindow, TheTablesFilterCanDriveTheMapAndLetsGoOfIt) {
  Fixture f;
  // On the heap, because the window deletes itself when it is closed at the end of the test.
  auto* w = new StatsWindow(f.session, {}, nullptr);
  w->show();
  ScriptedPlotCanvas canvas;
  // The order here gives the indices used with Hidden below: 0 DL1AA, 1 G4BB, 2 DL2CC, 3 DL3DD.
  f.session.plot.AddQsos(canvas, {QsoAt("DL1AA", QsoClass::Worked), QsoAt("G4BB", QsoClass::Worked),
                                  QsoAt("DL2CC", QsoClass::Confirmed), QsoAt("DL3DD", QsoClass::Worked)});
  QCoreApplication::processEvents();
  const PlotModel& model = f.session.plot;
  w->ShowPage(4);
  Child<QLineEdit>(w, QStringLiteral("lstWorkedSearch"))->setText(QStringLiteral("DL"));
  QCheckBox* worked = Child<QCheckBox>(w, QStringLiteral("lstWorkedOnlyOnMap"));
  worked->click();
  // Worked DL1AA and DL3DD alone: not G4BB, and not the Confirmed DL2CC of another table.
  EXPECT_EQ((std::vector<bool>{model.Hidden(0), model.Hidden(1), model.Hidden(2), model.Hidden(3)}),
            (std::vector<bool>{false, true, true, false}));
  // The filter typed on follows on the map.
  Child<QLineEdit>(w, QStringLiteral("lstWorkedSearch"))->setText(QStringLiteral("DL3"));
  // DL1AA no longer matches and leaves the map without another click on the box; DL3DD still
  // matches and stays.
  EXPECT_TRUE(model.Hidden(0));
  EXPECT_FALSE(model.Hidden(3));
  // Another table takes over; the first one's box goes off.
  QCheckBox* confirmed = Child<QCheckBox>(w, QStringLiteral("lstConfirmedOnlyOnMap"));
  confirmed->click();
  // One table at a time drives the map, so ticking the second box has to untick the first.
  EXPECT_FALSE(worked->isChecked());
  // The Confirmed table has no filter text, so its DL2CC is back, and the Worked DL3DD is hidden
  // because it is in another table.
  EXPECT_FALSE(model.Hidden(2));
  EXPECT_TRUE(model.Hidden(3));
  confirmed->click();
  EXPECT_FALSE(model.ShowsOnlySome()) << "turning it off restores the whole map";
  // Ticked once more, so that the window is closed while it still restricts the map.
  worked->click();
  EXPECT_TRUE(model.ShowsOnlySome());
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(model.ShowsOnlySome()) << "closing the window restores the whole map";
}

TEST(StatsWindow, TheStatsPageCountsBandsByClassAndUnableToPlotSaysWhy) {
  Fixture f;
  StatsWindow w(f.session, {}, nullptr);
  w.show();
  CollectedQso a = QsoAt("A1", QsoClass::Confirmed), b = QsoAt("B1", QsoClass::Worked);
  // The two bands differ in case on purpose: "20m" has to be counted in the row 20M.
  a.Band = "20m";
  b.Band = "40M";
  ScriptedPlotCanvas canvas;
  f.session.plot.AddQsos(canvas, {a, b, b});
  using U = PositionResolver::Unplaced;
  // The reasons lie beside the list in the same order. One reason for two entries leaves the
  // second without one, and the table must show that instead of reading past the end.
  f.session.stats.notPlottedReasons.push_back(static_cast<std::uint8_t>(U::UnreadableGrid));
  f.session.stats.lstPfxNotPlotted.AddItem("N0GRID");
  f.session.stats.lstPfxNotPlotted.AddItem("N0WHY");  // listed without a reason
  QCoreApplication::processEvents();
  auto* bands = Child<QTableWidget>(&w, QStringLiteral("tblBandClass"));
  std::vector<std::string> rows;
  for (int r = 0; r < bands->rowCount(); ++r) {
    std::string row;
    // Joins the cells of a row with a blank after each, so every expected row ends in a blank.
    for (int c = 0; c < bands->columnCount(); ++c) row += bands->item(r, c)->text().toStdString() + " ";
    rows.push_back(row);
  }
  // The contact in 20M is Confirmed, and the two in 40M are Worked: each row gives the classes and
  // then their sum, and Total adds the rows to 1 + 2 = 3.
  EXPECT_EQ(rows, (std::vector<std::string>{"40M 0 2 0 2 ", "20M 1 0 0 1 ", "Total 1 2 0 3 "}));
  auto* unable = Child<QTableView>(&w, QStringLiteral("lstPfxNotPlotted"));
  ASSERT_EQ(unable->model()->rowCount(), 2);
  EXPECT_EQ(unable->model()->index(0, 0).data().toString(), QStringLiteral("N0GRID"));
  EXPECT_EQ(unable->model()->index(0, 1).data().toString(), QStringLiteral("Grid square that does not read"));
  EXPECT_EQ(unable->model()->index(1, 1).data().toString(), QStringLiteral("Not known"));
}

TEST(AboutWindow, ShowsTitleTextsAndVersionAndSaysWhenNoToolIsThere) {
  Fixture f;
  const char* savedPath = std::getenv("PATH");
  // Copied now, because the pointer from getenv may no longer hold the old value after setenv.
  const std::string oldPath = savedPath ? savedPath : "";
  TempDir emptyBin;
  // A PATH with one empty folder, so that no system information program can be found on whatever
  // machine runs the test.
  setenv("PATH", emptyBin.Path().c_str(), 1);
  // Two rounds show that the box can be opened again after OK has deleted it.
  for (int round = 0; round < 2; ++round) {
    auto* about = new AboutWindow(f.session, nullptr);
    about->show();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Tolvane"));
    EXPECT_EQ(Child<QLabel>(about, QStringLiteral("lblTitle"))->text(), QStringLiteral("Tolvane"));
    EXPECT_EQ(Child<QLabel>(about, QStringLiteral("lblVersion"))->text(), QStringLiteral("Version: 1.0.0"));
    EXPECT_FALSE(Child<QLabel>(about, QStringLiteral("lblDescription"))->text().isEmpty());
    EXPECT_FALSE(Child<QLabel>(about, QStringLiteral("picIcon"))->pixmap().isNull());
    EXPECT_NE(Child<QFrame>(about, QStringLiteral("Line1")), nullptr);
    EXPECT_EQ(Child<QPushButton>(about, QStringLiteral("cmdSysInfo"))->text(),
              QStringLiteral("&System Info..."));
    Child<QPushButton>(about, QStringLiteral("cmdSysInfo"))->click();
    EXPECT_TRUE(about->isVisible()) << "the box stays open after the message";
    QPointer<AboutWindow> guard(about);
    Child<QPushButton>(about, QStringLiteral("cmdOK"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "OK closes it";
  }
  // PATH belongs to the whole process and later tests need it. The checks above are all EXPECTs,
  // so a failed one does not leave the function before this line.
  setenv("PATH", oldPath.c_str(), 1);
  // One message from each round.
  EXPECT_EQ(f.toolkit.messages,
            std::vector<std::string>(2, "System Information Is Unavailable At This Time"));
}

// The commands through the window program's dispatcher.
struct AppFixture : Fixture {
  // The application works on the session and toolkit of the base. It is a member of this class, so
  // it is constructed after them and destroyed before them.
  AppFixture() : app(session, toolkit) {
    // Inside the offscreen screen (800 x 600) with room for the statistics window.
    app.Main().resize(450, 480);
    app.Main().move(200, 50);
    app.Main().show();
    QCoreApplication::processEvents();
  }
  // Closes the other windows first and the main window last. The deferred deletes are sent while
  // the application still exists, as its destructor runs after this body; windows left over would
  // be found by the next test.
  ~AppFixture() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &app.Main()) w->close();
    app.Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Looks at visible top-level windows only, so a closed window that still waits for its deletion
  // is not found, nor is the statistics window while it is docked.
  QWidget* Window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
  }
  Application app;
};

TEST(CompanionCommands, ViewStatisticsPlacesTheWindowOnceBesideTheMainWindow) {
  AppFixture f;
  // Room beside it on the 800-pixel screen for the statistics window's row of tabs.
  f.app.Main().resize(380, 480);
  QCoreApplication::processEvents();
  // The main window starts at x 200 and is 380 wide, so about 220 of the screen's 800 pixels are
  // free to its right. That is why it has to move left.
  const QRect before = f.app.Main().frameGeometry();
  f.app.RunCommand(MenuId::ViewStats);
  QCoreApplication::processEvents();
  QWidget* stats = f.Window("frmMapStats");
  ASSERT_NE(stats, nullptr);
  const QRect main = f.app.Main().frameGeometry();
  // Beside the main window, as wide as the screen leaves room for (the main window moves left by half of
  // it), and wholly on the screen.
  EXPECT_EQ(stats->frameGeometry().x(), main.x() + main.width());
  EXPECT_GE(main.x(), 0);
  EXPECT_LT(main.x(), before.x());
  // The pixels of an 800-pixel screen run from 0 to 799.
  EXPECT_LE(stats->frameGeometry().right(), 799);
  EXPECT_EQ(stats->frameGeometry().y(), main.y());
  EXPECT_EQ(stats->frameGeometry().height(), main.height());
  EXPECT_TRUE(f.session.hooks.statsWindowVisible());

  // The window is already open, so the command must not place it and move the main window a second
  // time.
  f.app.RunCommand(MenuId::ViewStats);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.app.Main().frameGeometry().x(), main.x()) << "the second click changes nothing";

  // It follows the main window into and out of the minimized state.
  f.app.onMainMinimized(true);
  EXPECT_TRUE(stats->isMinimized());
  f.app.onMainMinimized(false);
  EXPECT_FALSE(stats->isMinimized());
  EXPECT_TRUE(stats->isVisible());

  // Closing unloads it; the next View Statistics loads a new one, which reads the settings again.
  f.session.WriteIniString("GCMapOptions", "HeardColor", "4210752");
  // Closing posts the deletion; it has to be carried out before the next command, or the old
  // window would still be there.
  f.session.hooks.closeStatsWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(f.session.hooks.statsWindowVisible());
  f.session.hooks.viewStatistics();
  EXPECT_NE(f.Window("frmMapStats"), nullptr);
  // The value written while no window was loaded, so it can have come only from the settings.
  EXPECT_EQ(f.session.stats.cmdHeard.BackColour(), 4210752u);
}

TEST(CompanionCommands, TheStatisticsWindowKeepsItsPlaceAndSizeAndDocksBesideTheMap) {
  AppFixture f;
  f.app.RunCommand(MenuId::ViewStats);
  QCoreApplication::processEvents();
  QWidget* stats = f.Window("frmMapStats");
  ASSERT_NE(stats, nullptr);
  const QRect placed(60, 70, 520, 430);
  stats->setGeometry(placed);
  QCoreApplication::processEvents();
  // The place and size have to outlive this window object, as the next command makes a new one.
  f.session.hooks.closeStatsWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const QRect mainBefore = f.app.Main().frameGeometry();
  f.app.RunCommand(MenuId::ViewStats);
  QCoreApplication::processEvents();
  stats = f.Window("frmMapStats");
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->geometry(), placed) << "where and as large as the user left it";
  // The Awards page joins the window's own behind a tab of its own, in the same row.
  auto* window = static_cast<StatsWindow*>(stats);
  // The window's own six pages and Awards, which therefore gets number 6.
  ASSERT_EQ(window->PageCount(), 7);
  EXPECT_EQ(window->Tab(6)->text(), QStringLiteral("Awards"));
  EXPECT_EQ(window->Tab(6)->y(), window->Tab(0)->y());
  window->ShowPage(6);
  EXPECT_TRUE(Child<QWidget>(stats, QStringLiteral("fraTab(6)"))->isVisible());
  window->ShowPage(0);
  EXPECT_EQ(f.app.Main().frameGeometry(), mainBefore) << "the main window is not moved for it";

  // Docked, it is a pane of the main window, whose size stays; the choice is kept.
  const QSize mainSize = f.app.Main().size();
  // The click changes the parent of the same window object, so the stats pointer stays valid
  // through docking and undocking.
  Child<QCheckBox>(stats, QStringLiteral("chkDock"))->click();
  QCoreApplication::processEvents();
  auto* dock = f.app.Main().findChild<QDockWidget*>(QStringLiteral("dockStats"));
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->widget(), stats);
  // No longer a top-level window, so the fixture's Window would not find it from here on.
  EXPECT_FALSE(stats->isWindow());
  EXPECT_TRUE(stats->isVisible());
  EXPECT_TRUE(f.session.hooks.statsWindowVisible());
  EXPECT_EQ(f.app.Main().size(), mainSize);
  EXPECT_EQ(f.session.ReadIniString(kStatsWindowSection, "Docked"), "1");
  // Hiding and showing must act on the pane around the window, so the checks look at the dock.
  f.session.hooks.hideStatsWindow();
  EXPECT_FALSE(dock->isVisible());
  f.app.RunCommand(MenuId::ViewStats);
  EXPECT_TRUE(dock->isVisible());

  // Undocked, a window again where it was.
  Child<QCheckBox>(stats, QStringLiteral("chkDock"))->click();
  QCoreApplication::processEvents();
  // The empty dock is deleted later, not at once; without this it would still be found among the
  // main window's children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(stats->isWindow());
  EXPECT_TRUE(stats->isVisible());
  // The docked size must not replace the remembered one: undocking brings back the geometry from
  // before.
  EXPECT_EQ(stats->geometry(), placed);
  EXPECT_EQ(f.app.Main().findChild<QDockWidget*>(QStringLiteral("dockStats")), nullptr);
  EXPECT_EQ(f.session.ReadIniString(kStatsWindowSection, "Docked"), "0");
}

TEST(CompanionCommands, PlotOptionsOpensTheDialogOfTheProjectionShown) {
  AppFixture f;
  f.app.RunCommand(MenuId::PlotOptions);
  ASSERT_NE(f.Window("frmGCMapOptions"), nullptr);
  EXPECT_FALSE(f.Window("frmGCMapOptions")->isModal());
  EXPECT_EQ(f.Window("frmMCMapOptions"), nullptr);
  f.Window("frmGCMapOptions")->close();
  // The command looks at the projection when it runs, so the same menu entry now opens the other
  // dialog.
  f.ShowMap(false);
  f.app.RunCommand(MenuId::PlotOptions);
  EXPECT_NE(f.Window("frmMCMapOptions"), nullptr);
  f.app.RunCommand(MenuId::GoogleMapOptions);
  EXPECT_NE(f.Window("frmGoogleMapOptions"), nullptr);
  f.app.RunCommand(MenuId::Info);
  ASSERT_NE(f.Window("frmInfoInput"), nullptr);
  EXPECT_FALSE(f.Window("frmInfoInput")->isModal());
}

TEST(CompanionCommands, AboutIsCentredHelpAndHidePlotLineDoTheirOneThing) {
  AppFixture f;
  f.app.RunCommand(MenuId::About);
  QWidget* about = f.Window("frmAbout");
  ASSERT_NE(about, nullptr);
  const QRect screen = about->screen()->geometry();
  // The centre is worked out from the frame's size, with the title bar and borders included, and
  // is relative to the screen's top left corner.
  const FormPosition centre = CenterForm(screen.width(), screen.height(), about->frameGeometry().width(),
                                         about->frameGeometry().height());
  EXPECT_EQ(about->frameGeometry().topLeft(),
            screen.topLeft() + QPoint(static_cast<int>(centre.left), static_cast<int>(centre.top)));

  f.app.RunCommand(MenuId::Help);
  EXPECT_TRUE(f.toolkit.documents.empty()) << "no help document: only a message";
  EXPECT_EQ(f.toolkit.messages.size(), 1u);
  // The document is looked for in the session's folder when Help is run, so creating it now is
  // enough for the second try.
  WriteFileBytes(f.dir.File("Tolvane-Help.pdf"), "%PDF-1.4\n");
  f.app.RunCommand(MenuId::Help);
  EXPECT_EQ(f.toolkit.documents, std::vector<std::string>{f.dir.File("Tolvane-Help.pdf")});

  // Shown by hand, so that there is a visible line for the command to hide.
  f.session.plotLine.Show(0, 0, 100, 100, 1, 255);
  f.app.RunCommand(MenuId::HidePlotLine);
  EXPECT_FALSE(f.session.plotLine.visible);
}

TEST(CompanionCommands, ThePointerOverTheMapShowsTheCallsUnderIt) {
  AppFixture f;
  // The readout follows the tooltip boxes of the map shown: with these two it gives the country
  // and the calls.
  f.session.gcOptions.chkCall.SetValue(1);
  f.session.gcOptions.chkCountry.SetValue(1);
  // Added one by one, as the live map adds them: the readout follows every addition.
  ScriptedPlotCanvas canvas;
  // FAR is out of reach of the pointer positions tried below. W1ZZ at the origin and VE1ZZ at 449
  // lie on one vertical line.
  canvas.Then(MapPoint{5000, 5000}).Then(MapPoint{0, 0}).Then(MapPoint{0, 449});
  f.session.plot.AddQso(canvas, QsoAt("FAR", QsoClass::Worked, 0, 0, "Elsewhere"));
  f.session.plot.AddQso(canvas, QsoAt("W1ZZ", QsoClass::Worked, 0, 0, "United States"));
  f.session.plot.AddQso(canvas, QsoAt("VE1ZZ", QsoClass::Worked, 0, 0, "Canada"));
  // The picture's own callback, called directly with map positions, so no mouse events have to be
  // made up.
  const auto& move = f.app.Main().Picture()->onPointerMove;
  ASSERT_TRUE(move);
  // W1ZZ is 449 away and still in reach. The country is that of the first contact found, and the
  // calls of both follow it.
  EXPECT_EQ(move(0, 449), "United States: W1ZZ  VE1ZZ  ");
  EXPECT_EQ(move(0, 451), "Canada: VE1ZZ  ") << "451 is one cell too far from W1ZZ";
  EXPECT_EQ(move(-10000, 0), "");
  f.session.plot.Clear();  // Clear Map
  // W1ZZ was exactly here, so the empty text shows that the readout follows the clear as well.
  EXPECT_EQ(move(0, 0), "");
}

}  // namespace
}  // namespace tolvane
