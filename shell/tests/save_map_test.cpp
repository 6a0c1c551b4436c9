#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QLocale>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "map/MapLayers.h"
#include "map/MapView.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/SaveMap.h"
#include "shell/Session.h"
#include "testsupport/LocalTime.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Neither colour passes Dark: water has blue 200 and the marker red 230, both above the limit of
// 80. A darker choice would be counted as caption text.
constexpr Colour kWater = MakeColour(40, 90, 200);
constexpr Colour kMarker = MakeColour(230, 20, 20);

// Single-digit hour, minute and second show the zero padding: 9, 5, 3 becomes 090503 in the file
// name. Months count from 1 here, so 12 is December.
const std::tm kDecember2008 = testing::LocalTime(2008, 12, 17, 9, 5, 3);
const std::tm kFebruary2009 = testing::LocalTime(2009, 2, 1, 9, 5, 3);

// Every path under a folder, to show that a save leaves nothing but its own file behind.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // Stepping with increment(ec) instead of ++ keeps an unreadable folder from throwing; the walk
  // then ends with the names found so far. Paths are stored relative to the folder, so two
  // listings can be compared directly.
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    names.insert(fs::relative(it->path(), folder).string());
  return names;
}

// What a command printed on its standard output, or nothing when it could not run.
std::optional<std::string> CommandOutput(const std::string& command) {
  // Error output is dropped, so a missing program does not clutter the log. The shell then exits
  // with a non-zero status, which pclose reports and which becomes nullopt below, so callers can
  // tell absence from empty output.
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) out += buffer.data();
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

// All three channels must be under 80. A pixel halfway between black and kWater is (20, 45, 100)
// and does not count, so soft text edges are left out when blended that far.
bool Dark(Colour c) {
  return RedOf(c) < 80 && GreenOf(c) < 80 && BlueOf(c) < 80;
}

// The user's pictures folder, private to a test: the desktop's user-dirs.dirs names it.
class PrivatePictures {
 public:
  PrivatePictures() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    Name(config_.Path() / "Pictures");
    ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
  }
  ~PrivatePictures() {
    if (saved_)
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  // The pictures folder the desktop names from now on.
  void Name(const fs::path& folder) {
    pictures_ = folder;
    testing::WriteFileBytes(config_.File("user-dirs.dirs"), "XDG_PICTURES_DIR=\"" + folder.string() + "\"\n");
  }
  fs::path Folder() const { return pictures_; }

 private:
  testing::TempDir config_;
  fs::path pictures_;
  std::optional<std::string> saved_;
};

// A visible map in plain water colour with one marker, so that every dark pixel of a saved picture is
// caption.
class SaveMapTest : public ::testing::Test {
 protected:
  SaveMapTest() { UseProgramFolder(dir_.Path()); }

  // Where Save Map writes unless the user saved elsewhere.
  fs::path Maps() const { return pictures_.Folder() / "Tolvane"; }
  std::string MapFile(const std::string& name) const { return (Maps() / name).string(); }

  // Destroys the old session before making the new one, so that the two do not share the toolkit
  // and settings. The new session has none of the earlier drawing, so ShowMap must follow.
  void UseProgramFolder(const fs::path& folder) {
    session_.reset();
    session_ = std::make_unique<Session>(toolkit_, settings_, folder);
  }

  void ShowMap(bool azimuthal, int width, int height) {
    ShowProjection(*session_, azimuthal ? AzimuthalMap() : MillerMap());
    RasterSurface& visibleMap = session_->visibleMap;
    visibleMap.SetSizePixels(width, height);
    visibleMap.SetScale(-22000, 22000, 44000, -44000);
    visibleMap.SetBackColour(kWater);
    visibleMap.Clear();
    visibleMap.SetPenWidth(5);
    visibleMap.Point(3000, 4000, kMarker);
  }

  void Save(const std::tm& when) {
    SaveMap(*session_, [when] { return when; });
  }

  // Dark pixels in the box that a caption text at (x, y) covers on `picture`, whose scale is the map's.
  static int DarkPixelsOfText(const RasterSurface& picture, double x, double y, const std::string& text) {
    RasterSurface scaled = picture;
    scaled.SetScale(-22000, 22000, 44000, -44000);
    const int left = static_cast<int>(scaled.ToPixelX(x));
    const int top = static_cast<int>(scaled.ToPixelY(y));
    FontSpec font;
    font.heightPixels = 11;
    const int width = static_cast<int>(RasterSurface::TextWidthTwips(text, font) / 15) + 1;
    int dark = 0;
    for (int py = top; py < top + 12; ++py)
      for (int px = left; px < left + width; ++px) dark += Dark(picture.ReadPixel(px, py)) ? 1 : 0;
    return dark;
  }

  PrivatePictures pictures_;
  // The order matters: settings_ is built from dir_, and members are destroyed in reverse, so the
  // session ends before the settings, toolkit and folder it was given. The settings stay in
  // memory, so no ini file joins the listings of the folder.
  testing::TempDir dir_;
  HeadlessToolkit toolkit_;
  IniFile settings_{dir_.File("Tolvane.ini"), IniFile::Mode::MemoryOnly};
  std::unique_ptr<Session> session_;
};

TEST_F(SaveMapTest, NamesTheFileAfterProjectionAndClockAndSaysSo) {
  struct Case {
    bool azimuthal;
    std::tm when;
    const char* file;
  };
  const Case cases[] = {
      {true, kDecember2008, "TolvaneAP_20081217-090503.bmp"},
      {false, kFebruary2009, "TolvaneMP_20090201-090503.bmp"},
      {true, testing::LocalTime(2010, 1, 2, 0, 0, 0), "TolvaneAP_20100102-000000.bmp"},
      {false, testing::LocalTime(2009, 10, 31, 23, 59, 59), "TolvaneMP_20091031-235959.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    toolkit_.messages.clear();
    ShowMap(c.azimuthal, 600, c.azimuthal ? 600 : 300);
    const auto before = Listing(Maps());
    const auto program = Listing(dir_.Path());
    Save(c.when);

    ASSERT_EQ(toolkit_.messages.size(), 1u);
    EXPECT_EQ(toolkit_.messages[0].text, MapFile(c.file) + " has been saved.");
    EXPECT_EQ(toolkit_.messages[0].style, MessageStyle::OkOpenFolder);
    EXPECT_EQ(toolkit_.messages[0].title, kProgramTitle);
    auto after = Listing(Maps());
    EXPECT_EQ(after.erase(c.file), 1u) << "the file lies in the pictures folder's Tolvane folder";
    EXPECT_EQ(after, before) << "no temporary file is left";
    EXPECT_EQ(Listing(dir_.Path()), program) << "nothing is written into the program folder";
  }
  EXPECT_TRUE(toolkit_.openedDocuments.empty());
}

// The message's button opens the folder; the folder last saved into is where the next save goes, while it is
// there.
TEST_F(SaveMapTest, TheMessageOpensTheFolderAndTheNextSaveGoesWhereTheLastOneWent) {
  ShowMap(true, 600, 600);
  toolkit_.answers.push_back(MessageAnswer::OpenFolder);
  Save(kDecember2008);
  EXPECT_EQ(toolkit_.openedDocuments, std::vector<std::string>{Maps().string()});
  EXPECT_EQ(session_->ReadIniString("Globals", "MapFolder", ""), Maps().string());

  // Another pictures folder named by the desktop: the maps still go to the folder last saved into, until
  // that folder is gone.
  const fs::path before = Maps();
  pictures_.Name(dir_.Path() / "Bilder");
  Save(kFebruary2009);
  EXPECT_TRUE(fs::exists(before / "TolvaneAP_20090201-090503.bmp"));
  fs::remove_all(before);
  Save(kFebruary2009);
  EXPECT_TRUE(fs::exists(dir_.Path() / "Bilder" / "Tolvane" / "TolvaneAP_20090201-090503.bmp"));
  EXPECT_EQ(toolkit_.messages.back().text, MapFile("TolvaneAP_20090201-090503.bmp") + " has been saved.");

  // A desktop without a file manager: the button says what to install.
  toolkit_.documentsOpen = false;
  toolkit_.answers.push_back(MessageAnswer::OpenFolder);
  Save(kFebruary2009);
  EXPECT_NE(toolkit_.messages.back().text.find("could not be opened: no file manager is installed"),
            std::string::npos)
      << toolkit_.messages.back().text;
}

TEST_F(SaveMapTest, SavesAOneToOneCopyAndLeavesTheScreenAlone) {
  ShowMap(true, 600, 600);
  const QImage shown = session_->visibleMap.Image().copy();
  Save(kDecember2008);

  EXPECT_EQ(session_->visibleMap.Image(), shown);
  EXPECT_DOUBLE_EQ(session_->visibleMap.ScaleTop(), 22000);

  RasterSurface saved;
  ASSERT_TRUE(saved.LoadPicture(MapFile("TolvaneAP_20081217-090503.bmp")));
  ASSERT_EQ(saved.PixelWidth(), 600);
  ASSERT_EQ(saved.PixelHeight(), 600);
  // Above the caption band the bitmap is the visible map pixel for pixel.
  int differing = 0;
  for (int y = 0; y < 540; ++y)
    for (int x = 0; x < 600; ++x) differing += saved.ReadPixel(x, y) != session_->visibleMap.ReadPixel(x, y);
  EXPECT_EQ(differing, 0);
  const int markerX = static_cast<int>(session_->visibleMap.ToPixelX(3000));
  const int markerY = static_cast<int>(session_->visibleMap.ToPixelY(4000));
  EXPECT_EQ(saved.ReadPixel(markerX, markerY), kMarker);
}

TEST_F(SaveMapTest, DrawsTheCaptionWhereEachProjectionPutsIt) {
  const std::string stamp = CaptionDateTime(kDecember2008);
  const std::string credit = kMapCreditLine;
  struct Text {
    double x, y;
    std::string text;
  };
  struct Case {
    const char* name;
    bool azimuthal;
    int width, height;
    std::vector<Text> texts;
  };
  const Case cases[] = {
      {"azimuthal 600 x 600",
       true,
       600,
       600,
       {{-21500, -19600, "Created by Tolvane"}, {-21500, -20500, credit}, {13000, -20500, stamp}}},
      {"Miller 800 x 400",
       false,
       800,
       400,
       {{-21500, -19600, "Created by Tolvane - " + credit}, {13000, -19600, stamp}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowMap(c.azimuthal, c.width, c.height);
    const RasterSurface savedPicture = SavedMapPicture(*session_, kDecember2008);
    ASSERT_EQ(savedPicture.PixelWidth(), c.width);
    ASSERT_EQ(savedPicture.PixelHeight(), c.height);
    int captionDark = 0;
    for (const Text& t : c.texts) {
      SCOPED_TRACE(t.text);
      const int dark = DarkPixelsOfText(savedPicture, t.x, t.y, t.text);
      EXPECT_GT(dark, 20) << "the text is drawn at its place";
      captionDark += dark;
    }
    int allDark = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) allDark += Dark(savedPicture.ReadPixel(x, y)) ? 1 : 0;
    EXPECT_EQ(allDark, captionDark) << "nothing is drawn outside the caption's boxes";
  }
  // On the Miller map the time stamp starts at about four fifths of the width.
  RasterSurface scaled(0, 0);
  scaled.SetSizePixels(800, 400);
  scaled.SetScale(-22000, 22000, 44000, -44000);
  EXPECT_NEAR(scaled.ToPixelX(13000) / 800, 0.8, 0.01);
}

TEST_F(SaveMapTest, TwoSavesInOneSecondLeaveTheSecond) {
  ShowMap(false, 800, 400);
  Save(kFebruary2009);
  session_->visibleMap.Point(-10000, 0, kMarker);
  Save(kFebruary2009);

  EXPECT_EQ(toolkit_.messages.size(), 2u);
  RasterSurface saved;
  ASSERT_TRUE(saved.LoadPicture(MapFile("TolvaneMP_20090201-090503.bmp")));
  EXPECT_EQ(saved.ReadPixel(static_cast<int>(session_->visibleMap.ToPixelX(-10000)),
                            static_cast<int>(session_->visibleMap.ToPixelY(0))),
            kMarker);
  EXPECT_EQ(Listing(Maps()).size(), 1u);
}

// Other programs must read the file as a plain Windows bitmap of the picture's size.
TEST_F(SaveMapTest, OtherProgramsReadTheBitmap) {
  struct Case {
    bool azimuthal;
    int width, height;
    const char* file;
    const char* size;
  };
  const Case cases[] = {
      {true, 600, 600, "TolvaneAP_20081217-090503.bmp", "600x600"},
      {false, 800, 400, "TolvaneMP_20081217-090503.bmp", "800x400"},
  };
  bool anyReader = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ShowMap(c.azimuthal, c.width, c.height);
    Save(kDecember2008);
    const std::string path = MapFile(c.file);

    if (const auto identify = CommandOutput("identify -format '%m %wx%h' '" + path + "'")) {
      anyReader = true;
      // ImageMagick names the format after the header version: BMP3 is the plain Windows bitmap.
      EXPECT_EQ(*identify, std::string("BMP3 ") + c.size);
    }
    const std::string pil =
        "python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "im.load(); print(im.format, '%dx%d' % im.size, im.mode, end='')\" '" +
        path + "'";
    if (const auto python = CommandOutput(pil)) {
      anyReader = true;
      EXPECT_EQ(*python, std::string("BMP ") + c.size + " RGB");
    }
  }
  if (!anyReader) GTEST_SKIP() << "neither ImageMagick's identify nor Python's PIL is installed";
}

TEST_F(SaveMapTest, AFailedSaveSaysWhyAndLeavesNothing) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& root)> prepare;  // gives the pictures folder
    const char* reason;
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"the pictures folder is a regular file",
       [](const fs::path& root) {
         testing::WriteFileBytes((root / "plain").string(), "x");
         return root / "plain";
       },
       "does not exist", false},
      {"a regular file has the maps folder's name",
       [](const fs::path& root) {
         fs::create_directories(root / "pictures");
         testing::WriteFileBytes((root / "pictures" / "Tolvane").string(), "x");
         return root / "pictures";
       },
       "is a file, not a folder", false},
      {"a folder has the file's name",
       [](const fs::path& root) {
         fs::create_directories(root / "pictures" / "Tolvane" / "TolvaneAP_20081217-090503.bmp");
         return root / "pictures";
       },
       "A folder of that name is in the way", false},
      {"the maps folder is read-only",
       [](const fs::path& root) {
         fs::create_directories(root / "pictures" / "Tolvane");
         fs::permissions(root / "pictures" / "Tolvane", fs::perms::owner_read | fs::perms::owner_exec);
         return root / "pictures";
       },
       "You have no permission", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes in read-only folders
    testing::TempDir root;
    pictures_.Name(c.prepare(root.Path()));
    ShowMap(true, 600, 600);
    const auto before = Listing(root.Path());
    toolkit_.messages.clear();
    Save(kDecember2008);

    ASSERT_EQ(toolkit_.messages.size(), 1u);
    const std::string& text = toolkit_.messages[0].text;
    const std::string file = MapFile("TolvaneAP_20081217-090503.bmp");
    EXPECT_NE(text.find("could not be saved as " + file), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(text.find("has been saved"), std::string::npos) << text;
    EXPECT_EQ(Listing(root.Path()), before) << "nothing is left behind";
    EXPECT_EQ(session_->ReadIniString("Globals", "MapFolder", ""), "");
    std::error_code ec;
    fs::permissions(root.Path() / "pictures" / "Tolvane", fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

TEST(CaptionDateTime, IsTheLocalesShortDateAndLongTimeWithoutZone) {
  struct Case {
    QLocale locale;
    const char* expected;
  };
  // Passing the locale keeps the result independent of the machine's settings. The American form
  // has a two-digit year and no zero before the hour, the British one a four-digit year.
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/17/08 9:05:03 AM"},
      {QLocale(QLocale::German, QLocale::Germany), "17.12.08 09:05:03"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "17/12/2008 09:05:03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    EXPECT_EQ(CaptionDateTime(kDecember2008, c.locale), c.expected);
  }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Save Map As on a plain water map with one short coastline far from the caption.
class SaveMapAsTest : public SaveMapTest {
 protected:
  SaveMapAsTest() {
    // Two records of Mapper.pnt: pen up at 40 N 0 E, a line to 45 N 5 E.
    const std::string pnt = {char(0xE9), 0x03, char(0x60), 0x09, 0, 0, 1, 0, char(0x8C), 0x0A, 0x2C, 0x01};
    testing::WriteFileBytes(dir_.File("Mapper.pnt"), pnt);
    ShowMap(true, 600, 600);
    RasterSurface& base = session_->baseCanvas;
    base.SetSizePixels(667, 667);
    base.SetScale(-22000, 22000, 44000, -44000);
    base.SetBackColour(kWater);
    base.Clear();
  }
  void SaveAs(std::optional<SaveMapChoice> choice) {
    toolkit_.saveMapAnswers.push_back(std::move(choice));
    SaveMapAs(*session_, [] { return kDecember2008; });
  }
};

TEST_F(SaveMapAsTest, WritesTheFormatOfTheNameAtTheChosenWidth) {
  struct Case {
    const char* name;
    const char* written;  // the file that appears
    const char* magic;    // its first bytes
  };
  for (const Case& c :
       {Case{"a.png", "a.png", "\x89PNG"}, Case{"b.SVG", "b.SVG", "<?xml"}, Case{"c.pdf", "c.pdf", "%PDF"},
        Case{"d", "d.png", "\x89PNG"}, Case{"e.bmp", "e.bmp", "BM"}}) {
    SCOPED_TRACE(c.name);
    toolkit_.messages.clear();
    SaveAs(SaveMapChoice{.path = dir_.File(c.name), .width = 900, .paper = PaperSize::A4, .portrait = false});
    ASSERT_EQ(toolkit_.messages.size(), 1u);
    EXPECT_EQ(toolkit_.messages[0].text, dir_.File(c.written) + " has been saved.");
    EXPECT_EQ(toolkit_.messages[0].style, MessageStyle::OkOpenFolder);
    const std::string bytes = testing::ReadFileBytes(dir_.File(c.written));
    EXPECT_EQ(bytes.substr(0, std::string(c.magic).size()), c.magic);
  }
  // The dialog offers the shown size, the projection's name for a PNG, every format, and the pictures
  // folder's Tolvane folder first, then the folder last saved into.
  ASSERT_EQ(toolkit_.saveMapRequests.size(), 5u);
  EXPECT_EQ(toolkit_.saveMapRequests.front().initialFolder, Maps().string());
  EXPECT_TRUE(fs::is_directory(Maps()));
  const SaveMapRequest& request = toolkit_.saveMapRequests.back();
  EXPECT_EQ(request.fileName, "TolvaneAP_20081217-090503.png");
  EXPECT_EQ(request.defaultWidth, 600);
  EXPECT_EQ(request.minWidth, 200);
  EXPECT_EQ(request.maxWidth, 8000);
  EXPECT_EQ(request.initialFolder, dir_.Path().string());
  for (const char* pattern : {"*.png", "*.svg", "*.pdf", "*.bmp"})
    EXPECT_NE(request.filter.find(pattern), std::string::npos) << pattern;
  // The PNG and the BMP have the chosen size, the SVG the caption as text.
  EXPECT_EQ(QImage(QString::fromStdString(dir_.File("a.png"))).width(), 900);
  EXPECT_EQ(QImage(QString::fromStdString(dir_.File("e.bmp"))).width(), 900);
  EXPECT_NE(testing::ReadFileBytes(dir_.File("b.SVG")).find("Created by Tolvane"), std::string::npos);
}

TEST_F(SaveMapAsTest, TheCaptionStandsInTheLowerLeftOfTheBiggerPicture) {
  SaveAs(
      SaveMapChoice{.path = dir_.File("big.png"), .width = 1800, .paper = PaperSize::A4, .portrait = false});
  const QImage image(QString::fromStdString(dir_.File("big.png")));
  ASSERT_EQ(image.width(), 1800);
  auto darkIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Dark(FromArgb(image.pixel(x, y))) ? 1 : 0;
    return n;
  };
  // Three times the shown width: the caption's two lines, three times as tall as on screen, fill the lowest
  // tenth's left, where the plain map has no line.
  EXPECT_GT(darkIn(0, 1690, 600, 1800), 1500);
  EXPECT_EQ(darkIn(700, 1300, 1100, 1500), 0);
}

TEST_F(SaveMapAsTest, CancelAndUnknownFormatsWriteNothing) {
  const auto before = Listing(dir_.Path());
  SaveAs(std::nullopt);
  EXPECT_TRUE(toolkit_.messages.empty());
  for (const char* name : {"map.txt", "map.jpeg"}) {
    toolkit_.messages.clear();
    SaveAs(SaveMapChoice{.path = dir_.File(name), .width = 600, .paper = PaperSize::A4, .portrait = false});
    ASSERT_EQ(toolkit_.messages.size(), 1u);
    EXPECT_EQ(toolkit_.messages[0].style, MessageStyle::OkExclamation);
  }
  EXPECT_EQ(Listing(dir_.Path()), before);
}

// The path to a picked QSO is a layer of the map: the window, Save Map and Save Map As show the same line,
// and a zoomed frame draws it where the zoom puts it.
TEST_F(SaveMapAsTest, ThePickedQsosPathIsInEverySavedPictureAndFollowsAZoom) {
  constexpr Colour kPath = MakeColour(0, 200, 0);
  const auto pathPixels = [&](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += FromArgb(image.pixel(x, y)) == kPath ? 1 : 0;
    return n;
  };
  session_->hooks.repaintMap = [] {};  // a window shows the visible map
  RefreshVisibleMap(*session_);
  EXPECT_EQ(pathPixels(session_->visibleMap.Image()), 0);
  const QImage unpicked = session_->visibleMap.Image().copy();

  // A line along y = -5000, a quarter of the way down from the middle.
  session_->plotLine.Show(-10000, -5000, 10000, -5000, 3, kPath);
  EXPECT_GT(pathPixels(session_->visibleMap.Image()), 400) << "the window's map shows it at once";
  Save(kDecember2008);
  RasterSurface saved;
  ASSERT_TRUE(saved.LoadPicture(MapFile("TolvaneAP_20081217-090503.bmp")));
  EXPECT_GT(pathPixels(saved.Image()), 400);
  SaveAs(SaveMapChoice{
      .path = dir_.File("picked.png"), .width = 900, .paper = PaperSize::A4, .portrait = false});
  const QImage png(QString::fromStdString(dir_.File("picked.png")));
  EXPECT_GT(pathPixels(png), 600);
  // On the 900-pixel picture y = -5000 is row 552 (450 + 5000 / 44000 * 900).
  EXPECT_EQ(FromArgb(png.pixel(450, 552)), kPath);
  SaveAs(SaveMapChoice{
      .path = dir_.File("picked.svg"), .width = 900, .paper = PaperSize::A4, .portrait = false});
  EXPECT_NE(testing::ReadFileBytes(dir_.File("picked.svg")).find("#00c800"), std::string::npos);

  // Zoomed 4x round (0, -5000): the line runs through the middle row of the picture.
  RasterSurface zoomed;
  zoomed.SetSizePixels(600, 600);
  const MapFrame frame = session_->frame.WithRegion({.zoom = 4, .centre = {0, -5000}});
  ComposeMap(*session_, session_->layers.stack, frame, zoomed);
  EXPECT_EQ(zoomed.ReadPixel(100, 300), kPath);
  EXPECT_EQ(zoomed.ReadPixel(500, 300), kPath);

  // The long path is dashed: 4 pen widths on, 2 off, along its run.
  session_->plotLine.Show(-10000, -5000, 10000, -5000, 1, kPath);
  session_->plotLine.SetPaths({}, {{{-10000, 5000}, {10000, 5000}}});
  const RasterSurface& shown = session_->visibleMap;
  const int row = static_cast<int>(std::lround(shown.ToPixelY(5000)));
  std::vector<int> dashes;
  for (int x = 0, run = 0; x <= shown.PixelWidth(); ++x) {
    if (x < shown.PixelWidth() && shown.ReadPixel(x, row) == kPath) {
      ++run;
    } else if (run > 0) {
      dashes.push_back(run);
      run = 0;
    }
  }
  // 20,000 map units are 273 pixels of the 600-pixel map: some 45 dashes of about 4 pixels.
  EXPECT_GT(dashes.size(), 35u);
  EXPECT_LT(dashes.size(), 55u);
  for (const int d : dashes) EXPECT_LE(d, 5);

  // Hidden again: the window's map is as before the pick, pixel for pixel.
  session_->plotLine.Hide();
  EXPECT_EQ(session_->visibleMap.Image(), unpicked);
}

}  // namespace
}  // namespace tolvane
