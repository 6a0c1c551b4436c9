/*
 * Parses the switches of the basemap command, builds the map of one projection in a session of its
 * own and writes it as a picture file. Plain mistakes in the switches are found before the
 * settings are read, and the output name is checked against the inputs before a session exists.
 * Home, relief, aids and canvas size go into the session before the map is built from them, and
 * the region follows the build. From there a vector format is drawn from the layers, while a
 * bitmap is composed on a copy of the canvas and saved through a temporary file.
 */
#include "shell/CliBasemap.h"

#include <QImage>
#include <QString>
#include <charconv>
#include <optional>
#include <ostream>

#include "map/BaseMap.h"
#include "map/MapFrame.h"
#include "map/MapGeometry.h"
#include "map/MapLayers.h"
#include "map/OperatingAids.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "platform/AtomicFile.h"
#include "platform/RasterSurface.h"
#include "shell/CliRegion.h"
#include "shell/CliSession.h"
#include "shell/CliSupport.h"
#include "shell/MapPicture.h"

namespace tolvane {

namespace {

// The %AIDS% line is a marker, not help text: Usage() puts the switches shared with other commands
// in its place, so it has to stay in here exactly once.
constexpr const char* kUsage =
    "usage: tolvane-cli basemap --out FILE [--settings PATH] [--projection azimuthal|miller]\n"
    "                           [--home LAT,LON] [--topo] [--grayline ISO8601] [--rings] [--grid]\n"
    "                           [--width PIXELS] [--page a4|a3|letter|legal|tabloid] [--orientation "
    "landscape|portrait]\n"
    "                           [--region LAT1,LON1,LAT2,LON2 | --zoom F [--centre LAT,LON]]\n"
    "\n"
    "Builds the base map of the projection as the window program does (coastlines, water, ice, the disc\n"
    "and, with --topo, the coloured relief, without asking) and writes it at FILE: a PNG, SVG or PDF by the\n"
    "name's extension, a Windows bitmap for any other name. The SVG and PDF draw the coastlines as paths.\n"
    "No file of the program folder is written. The gray line, rings and grid are drawn over the bitmap when\n"
    "their switches are given; the saved base maps never hold them.\n"
    "\n"
    "  --out FILE                     the picture to write\n"
    "  --width PIXELS                 the picture's width, 200 to 8000 (default: the map's own 667; on a\n"
    "                                 PDF page, the widest map that fits at 300 dpi); the map is built at\n"
    "                                 that width, the Miller map half as high\n"
    "  --page a4|a3|letter|legal|tabloid\n"
    "                                 the page of a PDF (default a4)\n"
    "  --orientation landscape|portrait\n"
    "                                 the page's orientation (default landscape)\n"
    "  --settings PATH                settings file to read, never written (default: Tolvane.ini of the\n"
    "                                 program folder)\n"
    "  --projection azimuthal|miller  the map to build (default: Display of [Globals])\n"
    "  --home LAT,LON                 home position in decimal degrees, north and east positive, \".\" as\n"
    "                                 the decimal point (default: Latitude and Longitude of [Globals])\n"
    "  --topo                         colour the land from the relief picture\n"
    "%AIDS%"
    "  --help                         show this text\n";

// Puts the whole help text together on the first call and keeps it, so the reference and its
// c_str() stay valid. The 6 is the length of "%AIDS%". Without the marker, find gives npos and
// replace throws std::out_of_range.
const std::string& Usage() {
  static const std::string text = [] {
    std::string t = kUsage;
    t.replace(t.find("%AIDS%"), 6, std::string(kCliAidsUsage) + kCliRegionUsage);
    return t;
  }();
  return text;
}

// Its result is the exit status, so a caller can report a problem and leave in one return
// statement.
int Usage(std::ostream& err, const std::string& problem) {
  return CliUsageError(err, "basemap", Usage().c_str(), problem);
}

}  // namespace

// Returns 0 for help or a written picture, 1 when the settings, memory or the output fail, 2 for
// bad switches, an unusable home or a region that does not resolve, and 3 when the session asks
// for the program's end.
int RunBasemapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::filesystem::path& programDir) {
  // An empty optional means the switch was not given, which differs from an empty value: --out ""
  // fills outFile and is refused by the check after the loop.
  std::optional<std::string> outFile, settings, projection, home, width, page, orientation;
  bool topo = false;
  CliAidSwitches aids;
  CliRegionSwitches view;
  // The loop steps over one argument at a time, so the helpers that read a value are handed i to
  // move past it.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      out << Usage();
      return 0;
    }
    std::optional<std::string> aidProblem;
    // Each Take claims only its own switches, and view is asked only when aids declines. A claimed
    // switch may still be wrong, hence the look at aidProblem before going on.
    if (aids.Take(args, i, aidProblem) || view.Take(args, i, aidProblem)) {
      if (aidProblem) return Usage(err, *aidProblem);
      continue;
    }
    if (a == "--topo") {
      topo = true;
      continue;
    }
    // A new switch with a value needs a variable above and a row here; nullptr marks a name that
    // is not known.
    std::optional<std::string>* slot = a == "--out"           ? &outFile
                                       : a == "--settings"    ? &settings
                                       : a == "--projection"  ? &projection
                                       : a == "--home"        ? &home
                                       : a == "--width"       ? &width
                                       : a == "--page"        ? &page
                                       : a == "--orientation" ? &orientation
                                                              : nullptr;
    if (!slot) return Usage(err, "unknown argument '" + a + "'");
    // A repeated switch is no error here: of --width 800 --width 1000 the last one counts.
    if (const auto problem = TakeOptionValue(args, i, *slot, RepeatedOption::LastWins))
      return Usage(err, *problem);
  }
  if (!outFile || outFile->empty()) return Usage(err, "--out FILE is required");
  if (projection && *projection != "azimuthal" && *projection != "miller")
    return Usage(err, "--projection takes azimuthal or miller, not '" + *projection + "'");
  // Filled by aids.Check and handed to ApplyCliAids once there is a session.
  std::optional<double> grayLineTime;
  if (const auto problem = aids.Check(grayLineTime)) return Usage(err, *problem);
  if (const auto problem = view.Check()) return Usage(err, *problem);
  // Any other name is a bitmap, as it always was.
  const PictureFormat format = PictureFormatOf(*outFile).value_or(PictureFormat::Bmp);
  // Parsed for all formats, so a wrong page name is refused even for a PNG; a valid one that has
  // no use there only brings the notice further down.
  PdfPage pdfPage;
  if (const auto problem = ParsePdfPage(page, orientation, pdfPage)) return Usage(err, *problem);
  std::optional<int> pixels;
  if (width) {
    int n = 0;
    // from_chars takes no leading blank or plus sign. Comparing end with the end of the text
    // refuses "800px", where reading stops at the p, and ec catches an empty text or a number too
    // large for int.
    const auto [end, ec] = std::from_chars(width->data(), width->data() + width->size(), n);
    if (ec != std::errc() || end != width->data() + width->size() || n < kMinPictureWidth ||
        n > kMaxPictureWidth)
      return Usage(err, "--width takes a whole number of pixels from " + std::to_string(kMinPictureWidth) +
                            " to " + std::to_string(kMaxPictureWidth));
    pixels = n;
  }
  std::optional<LatLon> homePoint;
  if (home) {
    // The text in home is kept beside the parsed point, as the settings entries below are written
    // from it.
    homePoint = ParseLatLon(*home);
    if (!homePoint)
      return Usage(err, "--home takes LAT,LON in degrees (-90..90, -180..180), not '" + *home + "'");
  }

  if (settings) {
    if (const auto reason = UnreadableSettingsReason(*settings)) {
      err << "tolvane-cli basemap: cannot read the settings file \"" << *settings << "\": " << *reason
          << "\n";
      return 1;
    }
  }
  if ((page || orientation) && format != PictureFormat::Pdf)
    err << "tolvane-cli basemap: " << PageIgnoredText(page, orientation, *outFile);
  // The first field is for a log, which this command does not read.
  const CliInputs inputs{std::nullopt, settings ? *settings : (programDir / "Tolvane.ini").string(),
                         programDir};
  if (RefuseOutputOverInput(err, "basemap", *outFile, inputs)) return 1;

  try {
    auto cli = MakeCliSession(programDir, settings, projection, err);
    if (!cli) {
      err << "tolvane-cli basemap: cannot read the settings\n";
      return 1;
    }
    Session& session = cli->session;
    // The home of the settings matters only when --home is missing, so an unusable one does not
    // stop a run that brings its own.
    if (!home && RefuseUnusableHome(session.settings, "basemap", err)) return 2;
    if (home) {
      // Cut at the comma, "52.5,13.4" gives Latitude "52.5" and Longitude "13.4", with the digits
      // as typed. SetHome then gives the session the same position as numbers.
      session.WriteIniString("Globals", "Latitude", home->substr(0, home->find(',')));
      session.WriteIniString("Globals", "Longitude", home->substr(home->find(',') + 1));
      SetHome(session, static_cast<float>(homePoint->lat), static_cast<float>(homePoint->lon));
    }
    // The switch decides both ways: without --topo the relief is off, whatever the settings say.
    session.menus.mnuTopo.SetChecked(topo);
    ApplyCliAids(session, aids, grayLineTime);
    const ProjectionFacts& shown = session.frame.Facts();
    // --width comes first, even for a PDF. Without it a PDF takes the widest map that fits its
    // page, and other formats keep the width the canvas has.
    const int w = pixels ? *pixels
                         : (format == PictureFormat::Pdf ? FittingMapWidth(pdfPage, shown.shape, 0)
                                                         : session.baseCanvas.PixelWidth());
    // At another width than the classic one the map is built at the picture's own size (the Miller map half
    // as high as wide), so that its coastlines, fills and relief are drawn at that resolution.
    if (w != kClassicCanvasPixels) session.baseCanvas.SetSizePixels(w, PictureHeightFor(shown, w));
    // Has to come after the home, relief, aids and size above, since the map is drawn from them.
    // The overlay question is switched off because nobody is there to answer it.
    BuildBaseMap(session, {.saveToProgramFolder = false, .confirmOverlay = false});
    // Qt gives a null QImage when it cannot allocate the pixels, so this is asked after each step
    // that may have made a new one.
    const auto noMemory = [&](const RasterSurface& picture) {
      if (!picture.Image().isNull()) return false;
      err << "tolvane-cli basemap: " << NotEnoughMemoryToDrawText(w, PictureHeightFor(shown, w)) << "\n";
      return true;
    };
    if (noMemory(session.baseCanvas)) return 1;
    if (view.Given()) {
      MapRegion region;
      // Resolving needs the frame of the session's map, so this problem cannot show up in
      // view.Check() earlier; it still counts as a usage error.
      if (const auto problem = view.Resolve(session.frame, region)) {
        err << "tolvane-cli basemap: " << *problem << "\n";
        return 2;
      }
      SetRegion(session, region);
    }
    bool written = false;
    std::string reason;
    // The base map alone, with the aids asked for: none of the view's layers above it.
    namespace id = layer_ids;
    const LayerStack layers = session.layers.stack.Only(
        {id::kBaseMap, id::kOutline, id::kGrayLine, id::kGridSquares, id::kDistanceRings});
    if (IsVectorFormat(format)) {
      written = WriteVectorMap(session, layers, format, *outFile, w, pdfPage, reason);
    } else {
      // Composed on a picture of its own: the canvas itself is the base map, which never holds the aids.
      // It has the canvas's size and units unless --width asks for another shape.
      RasterSurface picture = session.baseCanvas;
      // This matters when --width names the classic width: the canvas was not resized above then,
      // and its height may differ from what the projection asks for at that width.
      if (pixels && picture.PixelHeight() != PictureHeightFor(shown, *pixels))
        picture.SetSizePixels(*pixels, PictureHeightFor(shown, *pixels));
      // The frame is given the pixel size of the copy, so that the layers are laid out for the
      // picture and not for the canvas.
      ComposeMap(session, layers, session.frame.WithPixels(picture.PixelWidth(), picture.PixelHeight(), 1),
                 picture);
      if (noMemory(picture)) return 1;
      const QImage& image = picture.Image();
      // SVG and PDF went the other way, so whatever is not PNG here is a bitmap.
      const char* kind = format == PictureFormat::Png ? "PNG" : "BMP";
      // The image goes to a temporary name first, so a failed write does not leave half a picture
      // at outFile. The kind is passed along because the temporary name need not end in the right
      // extension.
      written = WriteFileAtomically(
          *outFile,
          [&](const std::string& temp, std::string& why) { return SaveImageFile(image, temp, kind, why); },
          reason);
    }
    // Both ways of writing report through written and reason, so one message serves them.
    if (!written) {
      err << "tolvane-cli basemap: cannot write '" << *outFile << "': " << reason << "\n";
      return 1;
    }
  } catch (const ProgramEndRequested&) {
    return 3;
  }
  return 0;
}

}  // namespace tolvane
