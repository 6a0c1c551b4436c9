#include "shell/SaveMap.h"

#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QStandardPaths>
#include <QTime>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "loginput/Maidenhead.h"
#include "map/MapFrame.h"
#include "map/MapLayers.h"
#include "shell/MapPicture.h"

namespace tolvane {

namespace {

constexpr const char* kCrLf = "\r\n";

// Arial 8 pt at 96 dots per inch.
FontSpec CaptionFont() {
  FontSpec font;
  font.face = "Arial";
  font.heightPixels = 11;
  font.weight = 400;
  return font;
}

void PrintAt(DrawingSurface& picture, double x, double y, const std::string& text, const FontSpec& font) {
  picture.SetCurrentPosition(x, y);
  picture.PrintText(text, font);
}

// The time stamp starts at x = 13000; on a narrow picture (a Miller window at its default width) the locale's
// date and time would run past the right edge there, so it moves left just enough to be read whole.
double StampLeft(const DrawingSurface& picture, const std::string& stamp, const FontSpec& font) {
  const double widthPixels = DrawingSurface::TextWidthTwips(stamp, font) / 15.0 + 4;
  const double rightEdge = picture.FromPixelX(picture.PixelWidth() - widthPixels);
  return std::min(13000.0, rightEdge);
}

// Drops the unquoted time-zone fields ("t", "tttt") from a Qt time format, with the blanks and empty brackets
// they leave behind.
QString WithoutTimeZone(const QString& format) {
  QString kept;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    kept += c;
  }
  kept.replace(QLatin1String("()"), QString());
  return kept.simplified();
}

std::uintmax_t BitmapFileBytes(const RasterSurface& picture) {
  const auto rowBytes = (static_cast<std::uintmax_t>(picture.PixelWidth()) * 3 + 3) / 4 * 4;
  return 54 + rowBytes * static_cast<std::uintmax_t>(picture.PixelHeight());
}

// Why a bitmap could not be written at `file`, found out after the failed save (the atomic writer reports
// failure only).
std::string SaveFailureReason(const std::filesystem::path& file, const RasterSurface& picture) {
  namespace fs = std::filesystem;
  if (picture.PixelWidth() <= 0 || picture.PixelHeight() <= 0) return "there is no map picture to save";
  std::error_code ec;
  const fs::path folder = file.parent_path();
  const fs::file_status folderStatus = fs::status(folder, ec);
  if (!fs::exists(folderStatus)) return "the folder " + folder.string() + " does not exist";
  if (!fs::is_directory(folderStatus)) return "the folder " + folder.string() + " is a file, not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    if (errno == EROFS) return "the disk is read-only";
    if (errno == EACCES) return "you have no permission to write in the folder " + folder.string();
    return std::strerror(errno);
  }
  if (fs::is_directory(file, ec)) return "a folder of that name is in the way";
  const fs::space_info space = fs::space(folder, ec);
  if (!ec && space.available < BitmapFileBytes(picture)) return "the disk is full";
  return "the file could not be written";
}

// The folder's own settings key; the folder is stored as the file system spells it.
constexpr const char* kMapFolderKey = "MapFolder";

// A saved file's message, and the folder opened when its button is chosen.
void ReportSaved(Session& session, const std::filesystem::path& file) {
  const MessageAnswer answer =
      session.toolkit.ShowMessage(file.string() + " has been saved.", MessageStyle::OkOpenFolder);
  if (answer == MessageAnswer::OpenFolder && !session.toolkit.OpenDocument(file.parent_path().string()))
    session.toolkit.ShowMessage(
        "The folder " + file.parent_path().string() +
            " could not be opened: no file manager is installed.\r\n"
            "Install one (for example: sudo apt install nautilus) to open folders from "
            "Tolvane.",
        MessageStyle::OkExclamation);
}

void RememberMapFolder(Session& session, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  session.WriteIniString("Globals", kMapFolderKey, (ec ? folder : absolute).lexically_normal().string());
}

}  // namespace

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::vector<std::string> PageCaptionLines(const Session& session, const std::tm& when) {
  std::string first = session.ReadIniString("Globals", "MyCall", "");
  const MapGeometryState& home = session.mapGeometry;
  const std::string locator = MaidenheadLocator(home.HomeLatitude, home.HomeLongitude, 6);
  for (const std::string& part :
       {locator, CaptionDateTime(when), std::string(session.frame.Facts().caption)}) {
    std::string piece = part;
    const std::string program = std::string(kProgramTitle) + " - ";
    if (piece.rfind(program, 0) == 0) piece.erase(0, program.size());  // the title's projection name
    if (piece.empty()) continue;
    if (!first.empty()) first += "   ";
    first += piece;
  }
  const ClassCounts& c = session.plot.Counts();
  const long long plotted = c.Confirmed + c.Worked + c.Heard;
  const std::string counts = std::to_string(plotted) + " QSOs plotted: " + std::to_string(c.Confirmed) +
                             " Confirmed, " + std::to_string(c.Worked) + " Worked, " +
                             std::to_string(c.Heard) + " Heard";
  return {first, counts, std::string("Created by Tolvane - ") + kMapCreditLine};
}

std::filesystem::path MapPictureFolder(const Session& session) {
  const std::string last = session.ReadIniString("Globals", kMapFolderKey, "");
  std::error_code ec;
  if (!last.empty() && std::filesystem::is_directory(last, ec)) return last;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pictures.isEmpty()) return session.programDir;
  return std::filesystem::path(pictures.toLocal8Bit().toStdString()) / "Tolvane";
}

std::string SavedMapFileName(const ProjectionFacts& projection, const std::tm& when) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  return std::string(projection.savedMapPrefix) + stamp + ".bmp";
}

std::string CaptionDateTime(const std::tm& when, const QLocale& locale) {
  const QDateTime moment(QDate(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday),
                         QTime(when.tm_hour, when.tm_min, when.tm_sec));
  const QString format = locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                         WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
  // Caption text is 8-bit, like every text the surfaces draw; some locales separate the time from its AM/PM
  // with a narrow no-break space, which Latin-1 lacks.
  QString text = locale.toString(moment, format);
  for (QChar& c : text)
    if (c.isSpace() && c.unicode() > 0xFF) c = QLatin1Char(' ');
  return text.toLatin1().toStdString();
}

void DrawMapCaption(const Session& session, DrawingSurface& picture, const std::tm& when,
                    int fontHeightPixels) {
  FontSpec font = CaptionFont();
  font.heightPixels = fontHeightPixels;
  picture.SetForeColour(colours::kBlack);
  const std::string stamp = CaptionDateTime(when);
  if (session.frame.Facts().creditOnTwoLines) {
    PrintAt(picture, -21500, -19600, "Created by Tolvane", font);
    PrintAt(picture, -21500, -20500, kMapCreditLine, font);
    PrintAt(picture, StampLeft(picture, stamp, font), -20500, stamp, font);
  } else {
    PrintAt(picture, -21500, -19600, std::string("Created by Tolvane - ") + kMapCreditLine, font);
    PrintAt(picture, StampLeft(picture, stamp, font), -19600, stamp, font);
  }
}

std::shared_ptr<MapLayer> MapCaptionLayer(const Session& session, const std::tm& when, int fontHeightPixels) {
  return std::make_shared<DrawingLayer>(
      layer_ids::kCaption, kCaptionLevel,
      [&session, when, fontHeightPixels](const MapFrame& frame, DrawingSurface& picture, const Style&) {
        // In the units of the whole map, whatever part of it the picture shows.
        const MapScale whole = frame.WithRegion({}).Scale();
        picture.SetScale(whole.left, whole.top, whole.width, whole.height);
        DrawMapCaption(session, picture, when, fontHeightPixels);
      });
}

RasterSurface SavedMapPicture(const Session& session, const std::tm& when) {
  const RasterSurface& visibleMap = session.visibleMap;
  RasterSurface savedPicture;
  savedPicture.SetSizePixels(visibleMap.PixelWidth(), visibleMap.PixelHeight());
  savedPicture.SetBackColour(colours::kWhite);
  savedPicture.Clear();
  savedPicture.CopyFrom(visibleMap);
  // The map as it is shown, composed already; the caption goes over it, as large against the map as on the
  // screen, whose pixels the picture may have more of.
  LayerStack caption;
  caption.Add(MapCaptionLayer(session, when, visibleMap.DevicePixels(CaptionFont().heightPixels)));
  caption.Compose(session.frame, savedPicture, ShownStyle(session, savedPicture.DeviceScale()));
  return savedPicture;
}

void SaveMapAs(Session& session, const std::function<std::tm()>& clock) {
  const std::tm when = clock ? clock() : LocalTimeNow();
  const RasterSurface& shown = session.visibleMap;
  std::string suggested = SavedMapFileName(session.frame.Facts(), when);
  suggested.replace(suggested.size() - 4, 4, ".png");
  const std::filesystem::path folder = MapPictureFolder(session);
  std::error_code ec;
  std::filesystem::create_directories(folder,
                                      ec);  // the dialog opens in it; a failure leaves the choice free
  const SaveMapRequest request{
      .title = "Save Map As",
      .filter =
          "PNG Picture (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf|"
          "BMP Picture (*.bmp)|*.bmp",
      .initialFolder = folder.string(),
      .fileName = suggested,
      .defaultWidth = std::clamp(shown.PixelWidth(), kMinPictureWidth, kMaxPictureWidth),
      .minWidth = kMinPictureWidth,
      .maxWidth = kMaxPictureWidth};
  const auto choice = session.toolkit.ChooseSaveMap(request);
  if (!choice) return;
  std::string path = choice->path;
  auto format = PictureFormatOf(path);
  // A name without an extension is a PNG; another extension is not a format this command writes.
  if (!format && std::filesystem::path(path).extension().empty()) {
    path += ".png";
    format = PictureFormat::Png;
  }
  if (!format) {
    session.toolkit.ShowMessage(
        "The map could not be saved as " + path + kCrLf +
            "Save Map As writes PNG, SVG, PDF and BMP files (.png, .svg, .pdf, .bmp).",
        MessageStyle::OkExclamation);
    return;
  }
  const int width = std::clamp(choice->width, kMinPictureWidth, kMaxPictureWidth);
  // The caption grows with the picture, so that it reads the same on a poster as on the screen.
  const int shownWidth = std::max(1, shown.PixelWidth());
  const int captionHeight = std::max(CaptionFont().heightPixels,
                                     shown.DevicePixels(CaptionFont().heightPixels) * width / shownWidth);
  // On a PDF page the caption stands under the map, naming what it shows.
  const bool pdf = *format == PictureFormat::Pdf;
  const LayerStack layers =
      pdf ? session.layers.stack : session.layers.stack.With(MapCaptionLayer(session, when, captionHeight));
  const std::vector<std::string> pageCaption =
      pdf ? PageCaptionLines(session, when) : std::vector<std::string>{};
  const PdfPage page{.paper = choice->paper, .portrait = choice->portrait};
  session.toolkit.SetBusyPointer(true);
  std::string reason;
  // Pens, markers and labels grow with the picture as the caption does.
  const bool saved = WriteVectorMap(session, layers, *format, path, width, page, reason, pageCaption,
                                    shown.DeviceScale() * width / shownWidth);
  session.toolkit.SetBusyPointer(false);
  if (saved) {
    RememberMapFolder(session, std::filesystem::path(path).parent_path());
    ReportSaved(session, path);
    return;
  }
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  session.toolkit.ShowMessage("The map could not be saved as " + path + kCrLf + reason + ".",
                              MessageStyle::OkExclamation);
}

void SaveMap(Session& session, const std::function<std::tm()>& clock) {
  const std::tm when = clock ? clock() : LocalTimeNow();
  const RasterSurface savedPicture = SavedMapPicture(session, when);
  const std::string name = SavedMapFileName(session.frame.Facts(), when);
  const std::filesystem::path folder = MapPictureFolder(session);
  const std::filesystem::path file = folder / name;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // a failure is told by the save's own message

  if (savedPicture.SaveImage(file.string())) {
    RememberMapFolder(session, folder);
    ReportSaved(session, file);
    return;
  }
  std::string reason = SaveFailureReason(file, savedPicture);
  reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  session.toolkit.ShowMessage("The map could not be saved as " + file.string() + kCrLf + reason + ".",
                              MessageStyle::OkExclamation);
}

}  // namespace tolvane
