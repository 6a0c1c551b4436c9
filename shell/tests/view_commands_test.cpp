#include "shell/ViewCommands.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapLayers.h"
#include "map/MapView.h"
#include "map/QsoPlotting.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/CliBasemap.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::ReadFileBytes;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

// One closed box of coastline, Mapper.pnt records.
std::string BoxRecords(int lat0, int lon0, int lat1, int lon1) {
  // A record is three 16-bit values, low byte first: pen, latitude and longitude, the last two in
  // minutes. Latitude 10 becomes 600, stored as the bytes 58 02 in hexadecimal; negative values
  // are stored as two's complement. The first corner carries pen 1001 and the others 1, and it is
  // repeated at the end to close the box, giving 30 bytes.
  std::string bytes;
  const auto add = [&](int pen, int lat, int lon) {
    for (int v : {pen, lat * 60, lon * 60}) {
      const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
  };
  add(1001, lat0, lon0);
  add(1, lat0, lon1);
  add(1, lat1, lon1);
  add(1, lat1, lon0);
  add(1, lat0, lon0);
  return bytes;
}

// The azimuthal map of a program folder with a saved base map, a plotted log (as far as the flags go) and
// the window hooks counted.
class ViewCommandsTest : public ::testing::Test {
 protected:
  ViewCommandsTest() : settings(dir.File("Tolvane.ini")), session(toolkit, settings, dir.Path()) {
    WriteFileBytes(dir.File("Mapper.pnt"), BoxRecords(10, 10, 40, 60));
    WriteFileBytes(dir.File("paintma.txt"), "25,35\r\n");
    SetUpMapSurfaces(session);
    session.visibleMap.SetSizePixels(667, 667);
    ShowProjection(session, AzimuthalMap());
    session.gcOptions.marker.Select(2);
    EXPECT_TRUE(BuildBaseMap(session));
    session.hooks.layoutMainWindow = [this] {
      ++layouts;
      RefreshVisibleMap(session);
    };
    session.hooks.loadAdif = [this] { ++replots; };
    session.LogPlotted = true;
  }
  // One Confirmed QSO on the map, placed and drawn as a pass places and draws it.
  void PlotOneQso() {
    ShownMapCanvas canvas(session);
    CollectedQso qso;
    qso.Latitude = 25;
    qso.Longitude = 35;
    qso.Call = "SU1AA";
    qso.Class = QsoClass::Confirmed;
    session.plot.AddQso(canvas, qso);
    ASSERT_TRUE(QsoMarkersShown(session));
  }
  bool QsoShown() const {
    const RasterSurface& s = session.visibleMap;
    const PlotPoint p = session.plot.PlotPoints()[0];
    return s.ReadPixel(static_cast<int>(std::nearbyint(s.ToPixelX(p.X))),
                       static_cast<int>(std::nearbyint(s.ToPixelY(p.Y)))) ==
           session.stats.cmdConfirmed.BackColour();
  }
  // A mark on the visible map that composing it again removes.
  void MarkVisibleMap() { session.visibleMap.WritePixel(3, 3, 255); }
  bool MarkSurvived() const { return session.visibleMap.ReadPixel(3, 3) == 255; }
  long long Count(const RasterSurface& s, Colour c) const {
    long long n = 0;
    for (int y = 0; y < s.PixelHeight(); ++y)
      for (int x = 0; x < s.PixelWidth(); ++x) n += s.ReadPixel(x, y) == c;
    return n;
  }
  Colour HomeColour() const { return session.stats.cmdHome.BackColour(); }
  Colour MeridianColour() const { return session.stats.cmdMeridian.BackColour(); }
  std::string Stored(const char* key) { return session.ReadIniString("GCMapOptions", key); }

  // Members are constructed in this order, and the order matters: settings needs the folder's
  // path, and session needs the toolkit, the settings and the folder.
  TempDir dir;
  HeadlessToolkit toolkit;
  IniFile settings;
  Session session;
  int layouts = 0, replots = 0;
};

// Each view item composes the map again from its layers: its drawing comes or goes, the plotted QSO stays
// (drawn from the plot model), the log is not plotted again and the saved base map is not reloaded.
TEST_F(ViewCommandsTest, EachViewItemComposesTheMapAgainWithoutAReplotOrAReload) {
  PlotOneQso();
  const RasterSurface& shown = session.visibleMap;
  // Where the canvas has the north tick: the map, of the canvas's size, shows the compass there.
  const auto compassTick = [&] {
    const RasterSurface& canvas = session.baseCanvas;
    return shown.ReadPixel(static_cast<int>(std::nearbyint(canvas.ToPixelX(0))),
                           static_cast<int>(std::nearbyint(canvas.ToPixelY(20200)))) == colours::kBlack;
  };
  const struct {
    const char* key;
    void (*toggle)(Session&);
    MenuItem ViewMenus::*item;
    std::function<bool()> drawn;
  } cases[] = {
      {"ShowMe", &ToggleHomeMarker, &ViewMenus::mnuShowMe,
       [&] { return shown.ReadPixel(333, 333) == HomeColour(); }},
      {"Meridian", &ToggleMeridians, &ViewMenus::mnuMeridian,
       [&] { return Count(shown, MeridianColour()) > 1000; }},
      {"ShowComp", &ToggleCompass, &ViewMenus::mnuShowCompass, compassTick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    for (const bool on : {true, false}) {
      (session.menus.*(c.item)).SetChecked(!on);
      MarkVisibleMap();
      c.toggle(session);
      EXPECT_EQ((session.menus.*(c.item)).Checked(), on);
      EXPECT_EQ(c.drawn(), on);
      EXPECT_FALSE(MarkSurvived()) << "composed again";
      EXPECT_TRUE(QsoShown());
      EXPECT_EQ(Stored(c.key), on ? "True" : "False");
    }
  }
  EXPECT_EQ(replots, 0);
  EXPECT_EQ(layouts, 0);
  // The compass is the visible map's: the canvas, which is the saved base map, never holds it.
  const RasterSurface& canvas = session.baseCanvas;
  session.menus.mnuShowCompass.SetChecked(false);
  ToggleCompass(session);
  EXPECT_NE(canvas.ReadPixel(static_cast<int>(std::nearbyint(canvas.ToPixelX(0))),
                             static_cast<int>(std::nearbyint(canvas.ToPixelY(20200)))),
            colours::kBlack);
}

// A switch to a map whose base map is saved places the plotted QSO on it before its one compose, which then
// shows it; the log is not read again.
TEST_F(ViewCommandsTest, ASwitchToASavedMapComposesOnceWithThePlottedQsoOnIt) {
  PlotOneQso();
  ShowMillerMap(session);  // its base map built and saved on the way
  ASSERT_EQ(replots, 0);
  for (const bool toMiller : {false, true}) {
    SCOPED_TRACE(toMiller ? "to Miller" : "to azimuthal");
    layouts = 0;
    MarkVisibleMap();
    if (toMiller)
      ShowMillerMap(session);
    else
      ShowAzimuthalMap(session);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(replots, 0);
    EXPECT_FALSE(MarkSurvived()) << "composed";
    EXPECT_TRUE(QsoMarkersShown(session));
    EXPECT_TRUE(QsoShown());
  }
}

TEST_F(ViewCommandsTest, AViewItemKeepsThePickedQsosPlotLine) {
  session.plotLine.Show(0, 0, 5000, 5000, 2, 255);
  ToggleMeridians(session);
  EXPECT_TRUE(session.plotLine.visible);
  EXPECT_EQ(session.plotLine.x2, 5000);
}

TEST_F(ViewCommandsTest, PairsKeepOneItemTickedAndAlwaysCompose) {
  struct Pair {
    void (*first)(Session&);
    void (*second)(Session&);
    MenuItem ViewMenus::*firstItem;
    MenuItem ViewMenus::*secondItem;
    const char* firstKey;
    const char* secondKey;
  };
  const Pair pairs[] = {
      {&UseBoldCompassLabels, &UseNormalCompassLabels, &ViewMenus::mnuBoldCompass,
       &ViewMenus::mnuLightCompass, "CompBold", "CompNorm"},
      {&TickCompassEvery15Degrees, &TickCompassEvery45Degrees, &ViewMenus::mnu15Degrees,
       &ViewMenus::mnu45Degrees, "15Deg", "45Deg"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.firstKey);
    MenuItem& a = session.menus.*(p.firstItem);
    MenuItem& b = session.menus.*(p.secondItem);
    p.second(session);
    MarkVisibleMap();
    p.second(session);  // clicking the ticked one keeps it ticked and still composes the map
    EXPECT_FALSE(MarkSurvived());
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    MarkVisibleMap();
    p.first(session);
    EXPECT_FALSE(MarkSurvived());
    EXPECT_TRUE(a.Checked());
    EXPECT_FALSE(b.Checked());
    EXPECT_EQ(Stored(p.firstKey), "True");
    EXPECT_EQ(Stored(p.secondKey), "False");
    EXPECT_EQ(replots, 0);
    EXPECT_EQ(layouts, 0);
  }
}

TEST_F(ViewCommandsTest, BoldCharactersRedrawTheCompassHeavier) {
  session.menus.mnuShowCompass.SetChecked(true);
  session.menus.mnu15Degrees.SetChecked(true);
  const auto ink = [&] {
    long long n = 0;
    const RasterSurface& s = session.visibleMap;
    for (int y = 0; y < s.PixelHeight(); ++y)
      for (int x = 0; x < s.PixelWidth(); ++x) {
        const Colour c = s.ReadPixel(x, y);
        n += RedOf(c) + GreenOf(c) + BlueOf(c) < 3 * 160;
      }
    return n;
  };
  UseNormalCompassLabels(session);
  const long long normal = ink();
  UseBoldCompassLabels(session);
  EXPECT_GT(ink(), normal);
}

// tolvane-cli basemap, run in-process on a program folder of its own.
class CliBasemapTest : public ::testing::Test {
 protected:
  CliBasemapTest() {
    WriteDefaultFieldList(program.Path());
    WriteFileBytes(program.File("Mapper.pnt"), BoxRecords(10, 10, 40, 60));
    WriteFileBytes(program.File("paintma.txt"), "25,35\r\n");
    // The relief is one flat colour, so map pixels taken from it can be recognised wherever the
    // projection puts them.
    QImage relief(360, 180, QImage::Format_RGB32);
    relief.fill(QColor(200, 100, 50));
    EXPECT_TRUE(relief.save(QString::fromStdString(program.File("Relief.jpg")), "JPG"));
  }
  // Both streams are emptied first, so a test that runs the command several times sees the output
  // of its last run.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunBasemapCommand(args, out, err, program.Path());
  }
  std::set<std::string> ProgramFiles() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(program.Path())) names.insert(e.path().filename().string());
    return names;
  }
  // The format is given explicitly because a bitmap may have a name such as map.img. Converting to
  // one pixel format lets images be compared directly.
  QImage Written(const std::string& path) const {
    return QImage(QString::fromStdString(path), "BMP").convertToFormat(QImage::Format_RGB32);
  }

  TempDir program, work;
  std::ostringstream out, err;
};

TEST_F(CliBasemapTest, WritesABitmapAndNothingInTheProgramFolder) {
  const auto before = ProgramFiles();
  const std::string file = work.File("map.img");  // a name of no picture format is a bitmap
  ASSERT_EQ(Run({"--out", file, "--home", "42.36,-71.06"}), 0) << err.str();
  EXPECT_EQ(ReadFileBytes(file).substr(0, 2), "BM");
  // A .png name (in any case) is a PNG.
  const std::string png = work.File("map.PNG");
  ASSERT_EQ(Run({"--out", png, "--home", "42.36,-71.06"}), 0) << err.str();
  EXPECT_EQ(ReadFileBytes(png).substr(1, 3), "PNG");
  const QImage image = Written(file);
  ASSERT_EQ(image.width(), 667);
  EXPECT_EQ(FromArgb(image.pixel(1, 1)), kOutsideDiscColour);
  EXPECT_EQ(ProgramFiles(), before);
  EXPECT_EQ(err.str(), "");
}

TEST_F(CliBasemapTest, ProjectionHomeAndReliefChangeTheMap) {
  ASSERT_EQ(Run({"--out", work.File("a.bmp"), "--home", "0,0"}), 0);
  // The pole is the limit of the latitude range and is accepted, while 91 is refused in the usage
  // test. The leading minus must not be taken for an option.
  ASSERT_EQ(Run({"--out", work.File("b.bmp"), "--home", "-90,0"}), 0);
  ASSERT_EQ(Run({"--out", work.File("m.bmp"), "--projection", "miller"}), 0);
  ASSERT_EQ(Run({"--out", work.File("t.bmp"), "--home", "0,0", "--topo"}), 0);
  const QImage a = Written(work.File("a.bmp")), b = Written(work.File("b.bmp"));
  const QImage m = Written(work.File("m.bmp")), t = Written(work.File("t.bmp"));
  EXPECT_NE(a, b);
  EXPECT_NE(FromArgb(m.pixel(1, 1)), kOutsideDiscColour);  // no disc on the Miller map
  EXPECT_NE(a, t);
  long long relief = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const Colour c = FromArgb(t.pixel(x, y));
      // JPEG compression and drawing may shift the colour slightly, hence a tolerance of less than
      // 12 in each channel.
      relief +=
          std::abs(RedOf(c) - 200) < 12 && std::abs(GreenOf(c) - 100) < 12 && std::abs(BlueOf(c) - 50) < 12;
    }
  EXPECT_GT(relief, 10000);
  EXPECT_EQ(out.str(), "");  // the relief question was neither asked nor printed
  EXPECT_EQ(err.str(), "");
}

TEST_F(CliBasemapTest, MissingDataFilesArePrintedAndTheMapIsStillWritten) {
  fs::remove(program.File("Mapper.pnt"));
  ASSERT_EQ(Run({"--out", work.File("a.bmp")}), 0);
  EXPECT_EQ(err.str(), "The databse file 'Mapper.pnt' not found.\n");
  EXPECT_TRUE(fs::exists(work.File("a.bmp")));
}

// Mistakes in the arguments give exit code 2 with the usage text on the error stream, whereas a
// request for help gives 0 and prints to the normal one.
TEST_F(CliBasemapTest, UsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--out"},
      {"--out", ""},
      {"--out", "x.bmp", "--projection", "mercator"},
      {"--out", "x.bmp", "--home", "42"},
      {"--out", "x.bmp", "--home", "91,0"},
      {"--out", "x.bmp", "--home", "1,2,3"},
      {"--out", "x.bmp", "--home", "north,west"},
      {"--out", "x.bmp", "--frobnicate"},
  };
  for (const auto& args : bad) {
    // Calling back() on an empty vector is undefined, so the case without arguments needs its own
    // label.
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(err.str().find("usage: tolvane-cli basemap"), std::string::npos);
  }
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("--topo"), std::string::npos);
}

// A failed write gives 1, distinct from the 2 of a usage error, and the missing folder must not be
// created.
TEST_F(CliBasemapTest, UnwritableOutputIsReportedAndLeavesNoFile) {
  const std::string file = work.File("missing-folder/map.bmp");
  EXPECT_EQ(Run({"--out", file}), 1);
  EXPECT_NE(err.str().find(file), std::string::npos);
  EXPECT_FALSE(fs::exists(work.File("missing-folder")));
}

TEST_F(CliBasemapTest, NamedSettingsFileIsOnlyRead) {
  const std::string settings = work.File("other.ini");
  // No projection is passed on the command line, so Miller has to come from this file. Its many
  // absent keys must not be filled in, unlike in a normal load of the settings.
  WriteFileBytes(settings, "[Globals]\r\nDisplay=Miller\r\n[MCMapOptions]\r\nWaterColor=255\r\n");
  const std::string before = ReadFileBytes(settings);
  ASSERT_EQ(Run({"--out", work.File("m.bmp"), "--settings", settings}), 0);
  EXPECT_EQ(ReadFileBytes(settings), before);
  const QImage m = Written(work.File("m.bmp"));
  EXPECT_EQ(FromArgb(m.pixel(398, 242)), 255u);  // 25 N 35 E on the Miller map, in its water colour
  ASSERT_EQ(Run({"--out", work.File("n.bmp"), "--settings", work.File("none.ini")}), 0);
  EXPECT_FALSE(fs::exists(work.File("none.ini")));
}

}  // namespace
}  // namespace tolvane
