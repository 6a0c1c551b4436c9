/*
 * Runs the headless plot and locate commands: command-line text goes in, map results and messages
 * come out, and an exit status says how it ended. The plot command first collects its switches as
 * text and checks their form, then makes a session and sets its home, picture size, scale, aids
 * and region. The plot pass runs on that session, and the summary, award layer, lists and picture
 * are produced from it afterwards, in that order. The session carries the state between these
 * steps, so each setting has to be in place before the step that uses it. The locate command needs
 * no session: it builds the map geometry from the home point and projects each given point through
 * it.
 */
#include "shell/CliPlot.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "map/AwardMap.h"
#include "map/BaseMap.h"
#include "map/Decorations.h"
#include "map/GreatCircle.h"
#include "map/MapGeometry.h"
#include "map/MapLayers.h"
#include "map/MapView.h"
#include "map/OperatingAids.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "platform/AtomicFile.h"
#include "platform/DecimalText.h"
#include "shell/CliRegion.h"
#include "shell/CliSession.h"
#include "shell/CliSupport.h"
#include "shell/MapPicture.h"
#include "shell/SaveMap.h"

namespace tolvane {

namespace {

// The %AIDS% marker is a placeholder that PlotUsage swaps for the texts of the aid, date and
// region switches. It must stay in this text, because without it the replace call would get npos
// as its position and throw std::out_of_range.
constexpr const char* kPlotUsage =
    "usage: tolvane-cli plot LOG [--settings PATH] [--projection azimuthal|miller] [--image OUT]\n"
    "                        [--lists DIR] [--width PIXELS] [--positions logger32|standard|country]\n"
    "                        [--grayline ISO8601] [--rings] [--grid] [--page a4|a3|letter|legal|tabloid]\n"
    "                        [--orientation landscape|portrait] [--home LAT,LON|LOCATOR]\n"
    "                        [--marker-scale FACTOR] [--colour-by class|band|mode] [--from DATE]\n"
    "                        [--to DATE] [--hours HH-HH]\n"
    "                        [--region LAT1,LON1,LAT2,LON2 | --zoom F [--centre LAT,LON]]\n"
    "                        [--award squares|fields|cq|itu|dxcc|states|continents[,...]]\n"
    "\n"
    "Runs the plot pass on the ADIF log LOG as Load ADIF does in the window program, with the filter,\n"
    "marker size and decorations of the projection, and prints the summary lines of the statistics window.\n"
    "The gray line, rings and grid are drawn when their switches are given, whatever the settings say.\n"
    "\n"
    "  --settings PATH                settings file to read, never written (default: Tolvane.ini of the\n"
    "                                 program folder)\n"
    "  --projection azimuthal|miller  the map to plot on (default: Display of [Globals])\n"
    "  --image OUT                    save the visible map after the pass (base map, decorations, markers,\n"
    "                                 home marker) as OUT, a .bmp, .png, .svg or .pdf file; the SVG and\n"
    "                                 PDF draw coastlines, meridians, compass and markers as paths and text\n"
    "  --lists DIR                    write confirmed.txt, worked.txt, heard.txt and notplotted.txt into\n"
    "                                 DIR (created when missing): the list entries, one a line; and\n"
    "                                 sources.txt: CALL<TAB>SOURCE for each plotted QSO in plotting order,\n"
    "                                 SOURCE one of logger32, latlon, grid, vucc, country\n"
    "  --width PIXELS                 width of the visible map, 16 to 16000 for a .bmp or .png, 200 to 8000\n"
    "                                 for a .svg or .pdf (default 667; on a PDF page, the widest map that\n"
    "                                 fits at 300 dpi); the height is the same on the azimuthal map, half\n"
    "                                 of it on the Miller map\n"
    "  --page a4|a3|letter|legal|tabloid\n"
    "                                 the page of a PDF (default a4)\n"
    "  --orientation landscape|portrait\n"
    "                                 the page's orientation (default landscape)\n"
    "  --home LAT,LON|LOCATOR         the home station the map is centred on (default: the settings'); a\n"
    "                                 Maidenhead locator of 4 to 10 characters is taken at its centre\n"
    "  --positions logger32|standard|country\n"
    "                                 the fields that place a QSO: the Logger32 fields alone; the Logger32\n"
    "                                 fields, then LAT/LON, GRIDSQUARE and VUCC_GRIDS; those, then the\n"
    "                                 country of DXCC or the call (default: Positions of [Globals], else\n"
    "                                 standard).\n"
    "                                 Fields the field list lacks are named on standard error\n"
    "  --colour-by class|band|mode    what a marker's colour tells: its class (Confirmed, Worked, Heard),\n"
    "                                 its band or its mode class (Phone, CW, Digital), with a legend of the\n"
    "                                 bands or modes on the map (default: ColourBy of the projection's\n"
    "                                 section, else class); the colours are the [MarkerColours] keys\n"
    "                                 (Band20M=, ModeCW=, ...), else a palette of Tolvane's own\n"
    "  --award LAYER[,LAYER...]       draw an award layer under the markers: grid squares, fields, CQ or\n"
    "                                 ITU zones, DXCC entities, states and provinces or continents, filled\n"
    "                                 in the confirmed and worked colours where the QSOs that pass the\n"
    "                                 filter count for them (as tolvane-cli awards counts them), outlined\n"
    "                                 and named; the layers after the first are drawn as outlines only\n"
    "%AIDS%"
    "  --help                         show this text\n"
    "\n"
    "The base map is the saved one of the program folder, or one built in memory when there is none; at\n"
    "another width than 667 it is built in memory at that width, so the picture is drawn at its own size.\n"
    "Pens, markers, labels and the compass grow with the picture, as the window's map does: a 2001-pixel\n"
    "picture is the 667-pixel one three times larger. --marker-scale FACTOR draws them FACTOR times their\n"
    "screen size instead (1: the screen's pixel sizes at any width).\n"
    "Exit status: 0 the pass ran (also when nothing could be plotted), 1 a file could not be read or\n"
    "written, 2 a usage error, 3 the field list TLADIF.txt is missing and cannot be created.\n";

constexpr const char* kLocateUsage =
    "usage: tolvane-cli locate --home LAT,LON [--projection azimuthal|miller] [--long-path] POINT...\n"
    "\n"
    "Prints the map position of each POINT (LAT,LON in decimal degrees, north and east positive, \".\" as\n"
    "the decimal point), one line each:\n"
    "  azimuthal map (default): X Y DISTANCE BEARING - kilometres east and north of home, the great-circle\n"
    "                           distance in kilometres and the bearing from home in degrees clockwise\n"
    "                           from north; or \"not placed\" for a point in the cap around the antipode\n"
    "  Miller map:              X Y in map units (122 per degree of longitude, 240 per degree of latitude)\n"
    "X and Y are the map's own numbers, with the decimals they hold (4, or 3 or 2 far from home); the\n"
    "distances and bearings have 4 decimals.\n"
    "\n"
    "  --home LAT,LON                 the home station\n"
    "  --projection azimuthal|miller  the map\n"
    "  --long-path                    on the azimuthal map, append the long-path distance in kilometres\n"
    "                                 and the long-path bearing in degrees to each placed point's line\n"
    "  --help                         show this text\n";

// Replaces the six characters of %AIDS% with the three switch texts. The marker has no line end of
// its own, so the inserted text must end with one or --help would run on from its last line. The
// std::string conversion comes first because two plain character pointers cannot be added.
std::string PlotUsage() {
  std::string text = kPlotUsage;
  text.replace(text.find("%AIDS%"), 6, std::string(kCliAidsUsage) + kCliDatesUsage + kCliRegionUsage);
  return text;
}

}  // namespace

// The summary lines and the help go to out, while problems, notices and offers go to err, so the
// output can be piped without messages mixed in. Output paths are compared with the input files
// before the session is made, so a refused path ends the run before a list or picture is written.
int RunPlotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& programDir) {
  // An empty optional means the option was not given, which is different from an empty value.
  // Later defaults hang on this: without --width a PDF picks its own width, and without
  // --marker-scale the scale follows the width.
  std::optional<std::string> log, settings, projection, image, lists, width, positions, page, orientation,
      home, markerScale, colourBy, award;
  CliAidSwitches aids;
  CliDateSwitches dateSwitches;
  CliRegionSwitches view;
  // Kept in a local string for the whole function, because the error exits below hand out pointers
  // into it through c_str().
  const std::string usage = PlotUsage();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Acted on as soon as it is reached, so the arguments after it are not looked at, while a
    // problem in an earlier argument has already ended the run.
    if (a == "--help") {
      out << usage;
      return 0;
    }
    // Declared inside the loop so that each argument starts with no problem left over from the one
    // before.
    std::optional<std::string> aidProblem;
    // The groups are asked in turn and the first one that knows the argument ends the search. They
    // get i by reference so that they can step over a value they consume. A true result says only
    // that the switch was recognised, so the problem still has to be looked at.
    if (aids.Take(args, i, aidProblem) || dateSwitches.Take(args, i, aidProblem) ||
        view.Take(args, i, aidProblem)) {
      if (aidProblem) return CliUsageError(err, "plot", usage.c_str(), *aidProblem);
      continue;
    }
    // Maps an option name to the variable that holds its value, so that one piece of code below
    // reads them all. A new option with a value needs a line here; without one it ends as an
    // unknown option.
    std::optional<std::string>* slot = a == "--settings"       ? &settings
                                       : a == "--projection"   ? &projection
                                       : a == "--image"        ? &image
                                       : a == "--lists"        ? &lists
                                       : a == "--width"        ? &width
                                       : a == "--positions"    ? &positions
                                       : a == "--page"         ? &page
                                       : a == "--orientation"  ? &orientation
                                       : a == "--home"         ? &home
                                       : a == "--marker-scale" ? &markerScale
                                       : a == "--colour-by"    ? &colourBy
                                       : a == "--award"        ? &award
                                                               : nullptr;
    if (slot) {
      if (const auto problem = TakeOptionValue(args, i, *slot, RepeatedOption::Refused))
        return CliUsageError(err, "plot", usage.c_str(), *problem);
      continue;
    }
    // A lone "-" passes this test and is taken as the LOG name. A log whose name starts with a
    // dash has to be given with a path in front, such as ./-my.adi.
    if (a.size() > 1 && a[0] == '-')
      return CliUsageError(err, "plot", usage.c_str(), "unknown option '" + a + "'");
    // An empty argument also fills log, so a second name after it is refused here; the empty name
    // itself is refused after the loop.
    if (log) return CliUsageError(err, "plot", usage.c_str(), "one LOG only, not also '" + a + "'");
    log = a;
  }
  if (!log || log->empty()) return CliUsageError(err, "plot", usage.c_str(), "the LOG to plot is missing");
  if (projection && *projection != "azimuthal" && *projection != "miller")
    return CliUsageError(err, "plot", usage.c_str(),
                         "--projection takes azimuthal or miller, not '" + *projection + "'");
  std::optional<PictureFormat> format;
  // The assignment inside the condition leaves format empty when there is no --image, and the
  // vector and PDF tests further down rely on that.
  if (image && !(format = PictureFormatOf(*image)))
    return CliUsageError(err, "plot", usage.c_str(),
                         "--image takes a .bmp, .png, .svg or .pdf file name, not '" + *image + "'");
  PdfPage pdfPage;
  // Parsed whatever the picture format is, so a bad page name is refused even in a run that would
  // only ignore the page.
  if (const auto problem = ParsePdfPage(page, orientation, pdfPage))
    return CliUsageError(err, "plot", usage.c_str(), *problem);
  std::optional<PositionFields> positionFields;
  if (positions && !(positionFields = ParsePositionFieldsName(*positions)))
    return CliUsageError(err, "plot", usage.c_str(),
                         "--positions takes logger32, standard or country, not '" + *positions + "'");
  std::optional<LatLon> homePoint;
  if (home && !(homePoint = ParseHomeOption(*home)))
    return CliUsageError(err, "plot", usage.c_str(), HomeOptionProblem(*home));
  // True only when --image was given with a recognised vector name, which is why the code guarded
  // by it may dereference both format and image.
  const bool vector = format && IsVectorFormat(*format);
  int pixels = 667;
  if (width) {
    // The raster files keep the wider range they always had.
    const int least = vector ? kMinPictureWidth : 16, most = vector ? kMaxPictureWidth : 16000;
    // The end pointer must reach the end of the text: "800px" parses as 800 but stops at the p and
    // is refused. An empty text or a number too large for int is caught by ec, and a negative one
    // falls below the least width.
    const auto [end, ec] = std::from_chars(width->data(), width->data() + width->size(), pixels);
    if (ec != std::errc() || end != width->data() + width->size() || pixels < least || pixels > most)
      return CliUsageError(err, "plot", usage.c_str(),
                           "--width takes a whole number of pixels from " + std::to_string(least) + " to " +
                               std::to_string(most));
  }
  // Pens, markers and labels as the window's map has them at the picture's width, or as many times their
  // screen size as --marker-scale says (1: the screen's pixel sizes at any width, as before).
  std::optional<double> scale;
  if (markerScale) {
    scale = ParseDecimal(*markerScale, DecimalSyntax{});
    // Written as a negated range rather than two outside tests so that a NaN, which fails every
    // comparison, is refused as well.
    if (!scale || !(*scale >= 0.25 && *scale <= 16))
      return CliUsageError(err, "plot", usage.c_str(), "--marker-scale takes a number from 0.25 to 16");
  }
  std::optional<ColourScheme> scheme;
  if (colourBy && !(scheme = ParseColourSchemeWord(*colourBy)))
    return CliUsageError(err, "plot", usage.c_str(),
                         "--colour-by takes class, band or mode, not '" + *colourBy + "'");
  std::vector<AwardLayerKind> awardLayers;
  if (award) {
    // Splits at the commas. For "dxcc,cq", 7 characters long, the first round takes 0 to 4 and
    // moves at to 5; the second finds no comma, takes 5 to 7 and sets at to 8, which ends the
    // loop. The test is <= so that an empty value or a trailing comma yields an empty name to look
    // up instead of being dropped. Repeated names are kept.
    std::size_t at = 0;
    while (at <= award->size()) {
      const std::size_t end = std::min(award->find(',', at), award->size());
      const std::string name = award->substr(at, end - at);
      const auto kind = AwardLayerNamed(name);
      if (!kind)
        return CliUsageError(
            err, "plot", usage.c_str(),
            "--award takes squares, fields, cq, itu, dxcc, states or continents, not '" + name + "'");
      awardLayers.push_back(*kind);
      at = end + 1;
    }
  }
  std::optional<double> grayLineTime;
  if (const auto problem = aids.Check(grayLineTime))
    return CliUsageError(err, "plot", usage.c_str(), *problem);
  DateTimeFilter dates;
  if (const auto problem = dateSwitches.Check(dates))
    return CliUsageError(err, "plot", usage.c_str(), *problem);
  // The switch groups are checked after the loop, once all arguments are taken, because one switch
  // can depend on another in any order: --centre needs --zoom, which may follow it.
  if (const auto problem = view.Check()) return CliUsageError(err, "plot", usage.c_str(), *problem);
  // An empty format also differs from Pdf, so a page option without --image gets this notice too.
  // It is only a notice, and the run goes on.
  if ((page || orientation) && format != PictureFormat::Pdf)
    err << "tolvane-cli plot: " << PageIgnoredText(page, orientation, image.value_or(""));
  // Only a settings file named on the command line is tested here; the default file of the program
  // folder is not.
  if (settings) {
    if (const auto reason = UnreadableSettingsReason(*settings)) {
      err << "tolvane-cli plot: cannot read the settings file \"" << *settings << "\": " << *reason << "\n";
      return 1;
    }
  }
  // Gathers what this run reads, with the default settings path filled in when none was named, for
  // comparison with every output path.
  const CliInputs inputs{log, settings ? *settings : (programDir / "Tolvane.ini").string(), programDir};
  // Has to name each file that --lists writes, since a name absent here would be written without
  // being compared with the inputs.
  static constexpr const char* kListFiles[] = {"confirmed.txt", "worked.txt", "heard.txt", "notplotted.txt",
                                               "sources.txt"};
  if (image && RefuseOutputOverInput(err, "plot", *image, inputs)) return 1;
  if (lists)
    for (const char* name : kListFiles)
      if (RefuseOutputOverInput(err, "plot", (std::filesystem::path(*lists) / name).string(), inputs))
        return 1;

  try {
    auto cli = MakeCliSession(programDir, settings, projection, err);
    Session& session = cli->session;
    // The home of the settings matters only when --home does not replace it, so the test is
    // skipped when a point was given.
    if (!homePoint && RefuseUnusableHome(session.settings, "plot", err)) return 2;
    const bool homeGiven = ApplyCliHome(session, homePoint);
    const ProjectionFacts& shown = session.frame.Facts();
    // Has to wait for the session, because the widest map that fits a page depends on the shape of
    // the projection shown, and has to come before the height, which is worked out from this
    // width.
    if (!width && format == PictureFormat::Pdf) pixels = FittingMapWidth(pdfPage, shown.shape);
    if (positionFields) SelectPositionFields(session.positionsFrom, *positionFields);
    const int height = PictureHeightFor(shown, pixels);
    session.visibleMap.SetSizePixels(pixels, height);
    // Without --marker-scale the scale follows the width. By the help text a 2001-pixel picture is
    // the 667-pixel one three times larger, a scale of 3; the cast keeps fractions, so 1000 pixels
    // give about 1.5 rather than 1. Both canvases get the same value, so the base map and the
    // markers stay in proportion.
    const double deviceScale = scale.value_or(pixels / static_cast<double>(kClassicCanvasPixels));
    session.visibleMap.SetDeviceScale(deviceScale);
    session.baseCanvas.SetDeviceScale(deviceScale);
    // Tests for a null image and writes the message itself, so callers only return 1. It is asked
    // once after the sizing and again after the plot pass, since the picture can be gone by then
    // too.
    const auto pictureLost = [&] {
      if (!session.visibleMap.Image().isNull()) return false;
      err << "tolvane-cli plot: Not enough memory to draw the map of " << pixels << " x " << height
          << " pixels\n";
      return true;
    };
    if (pictureLost()) return 1;
    // Aids, date filter and colour scheme are put into the session's options before the pass, so
    // that the pass runs with them.
    ApplyCliAids(session, aids, grayLineTime);
    dateSwitches.ApplyTo(ShownOptions(session).dates, "plot", err);
    // Passes the scheme as a number, so the values of ColourScheme have to match the order of the
    // choices in colourBy.
    if (scheme) ShownOptions(session).colourBy.Select(static_cast<int>(*scheme));

    // True only when neither option could have moved the map's centre away from the home in the
    // program folder's own settings.
    PrepareCliMap(session, !settings && !homePoint);
    // The region can be worked out only now, because it needs a frame with its home and size set:
    // --zoom alone is centred on the frame's home. A place the map does not show therefore ends
    // with the usage status 2, although the session already exists.
    if (view.Given()) {
      MapRegion region;
      if (const auto problem = view.Resolve(session.frame, region)) {
        err << "tolvane-cli plot: " << *problem << "\n";
        return 2;
      }
      SetRegion(session, region);
    }

    session.AdifFileName = *log;
    // Two ends stop the run. After any other the summary is still printed and the outputs are
    // written, so a log with nothing to plot can end with 0.
    const PlotPassResult result = PlotADIFLog(session);
    // Their messages went to err.
    if (result.end == PlotPassEnd::LogUnreadable || result.end == PlotPassEnd::OutOfMemory) return 1;
    if (pictureLost()) return 1;
    // Questions are not asked here: the offer is said with the option that accepts it.
    if (result.countryWouldPlace > 0) {
      std::string text = CliMessageText(PlaceByCountryQuestion(result.positions, result.countryWouldPlace));
      // Cuts the last paragraph, from the final blank line on, so that the option can stand in its
      // place: "A\n\nB" becomes "A". The message must contain a blank line, since erase throws
      // when given npos.
      text.erase(text.rfind("\n\n"));
      err << text << "\ngive --positions country to place them by their country\n";
    }
    if (result.countryTableMissing)
      err << "tolvane-cli plot: " << CliMessageText(CountryTableMissingMessage());
    if (!result.missingPositionFields.empty())
      err << "tolvane-cli plot: "
          << CliMessageText(MissingPositionFieldsMessage(result.missingPositionFields));

    for (const std::string& line : session.stats.lstStats.Items()) out << line << "\n";
    // Hands the summary on before the steps that can still fail, so it is not held back when the
    // award layer, the lists or the picture go wrong.
    out.flush();

    if (!awardLayers.empty()) {
      std::string problem;
      // The first layer is the filled one and the rest are outlines, so the order on the command
      // line counts. The list is not empty here, which makes begin() + 1 valid. This runs before
      // the picture is written so that the layer appears in it.
      if (!ShowAward(session, awardLayers.front(), {awardLayers.begin() + 1, awardLayers.end()}, problem)) {
        err << "tolvane-cli plot: " << problem << "\n";
        return 1;
      }
    }

    if (lists) {
      std::string sources;
      for (const StoredQso q : session.plot.Qsos()) {
        sources += q.Call;
        // Limits the mending to the call just appended: a 5-character call added to 10 characters
        // covers 10 to 15. It has to run before the separating tab is added, or the range would no
        // longer match the call.
        MendCallColumn(sources, sources.size() - q.Call.size(), sources.size(), "\t|");
        sources += '\t';
        sources += PositionSourceName(q.Source);
        sources += '\n';
      }
      if (!WriteCliLists(session.stats, *lists, err, "plot", {{"sources.txt", std::move(sources)}})) return 1;
    }
    std::string reason;
    // A vector picture is written directly from the session's layers. A raster one is first
    // composed into visibleMap and then saved below.
    if (vector) {
      // A PDF page names what it shows under the map.
      const std::vector<std::string> pageCaption = *format == PictureFormat::Pdf
                                                       ? PageCaptionLines(session, LocalTimeNow())
                                                       : std::vector<std::string>{};
      if (!WriteVectorMap(session, session.layers.stack, *format, *image, pixels, pdfPage, reason,
                          pageCaption, deviceScale)) {
        err << "tolvane-cli plot: cannot write \"" << *image << "\": " << reason << "\n";
        return 1;
      }
    } else if (image) {
      // The picture is the map composed after the pass, as the window shows it.
      ComposeMap(session, session.layers.stack, session.frame, session.visibleMap);
    }
    if (image && !vector && !session.visibleMap.SaveImage(*image, reason)) {
      err << "tolvane-cli plot: cannot write \"" << *image << "\": " << reason << "\n";
      return 1;
    }
    // Said once the map is done; a run that fails says only why.
    if (!homeGiven) err << kNoHomeNotice;
  } catch (const ProgramEndRequested&) {
    // Reached when the session work asks for the program to end; the help text gives this status
    // for a field list that is missing and cannot be created.
    return 3;
  }
  return 0;
}

// Parses every argument before printing, so one bad POINT gives a usage error and no partial
// output. The program folder is not used, because the home comes from --home alone and no settings
// are read.
int RunLocateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::filesystem::path& /*programDir*/) {
  std::optional<std::string> home, projection;
  std::vector<LatLon> points;
  bool longPath = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      out << kLocateUsage;
      return 0;
    }
    if (a == "--long-path") {
      longPath = true;
      continue;
    }
    if (a == "--home" || a == "--projection") {
      if (const auto problem =
              TakeOptionValue(args, i, a == "--home" ? home : projection, RepeatedOption::Refused))
        return CliUsageError(err, "locate", kLocateUsage, *problem);
      continue;
    }
    // Two dashes are needed to count as an option, because a southern POINT such as -33.9,151.2
    // starts with one. Any other text goes to ParseLatLon.
    if (a.size() > 1 && a[0] == '-' && a[1] == '-')
      return CliUsageError(err, "locate", kLocateUsage, "unknown option '" + a + "'");
    const auto point = ParseLatLon(a);
    if (!point)
      return CliUsageError(err, "locate", kLocateUsage,
                           "a POINT is LAT,LON in degrees (-90..90, -180..180), not '" + a + "'");
    points.push_back(*point);
  }
  if (!home) return CliUsageError(err, "locate", kLocateUsage, "--home LAT,LON is required");
  // Takes degrees only; unlike the plot command, this one does not accept a Maidenhead locator as
  // home.
  const auto homePoint = ParseLatLon(*home);
  if (!homePoint)
    return CliUsageError(err, "locate", kLocateUsage,
                         "--home takes LAT,LON in degrees (-90..90, -180..180), not '" + *home + "'");
  if (projection && *projection != "azimuthal" && *projection != "miller")
    return CliUsageError(err, "locate", kLocateUsage,
                         "--projection takes azimuthal or miller, not '" + *projection + "'");
  if (points.empty()) return CliUsageError(err, "locate", kLocateUsage, "no POINT to locate");

  MapGeometryState geo;
  // The home goes into geo before either projection is made from it.
  SetHomeReference(geo, static_cast<float>(homePoint->lat), static_cast<float>(homePoint->lon));
  const AzimuthalProjection azimuthal(geo);
  // The dereference relies on the name check above, which let through only the two known
  // projections.
  const ProjectionFacts& facts = projection ? *ProjectionNamed(*projection) : AzimuthalMap();
  const auto projected = facts.make(geo);
  for (const LatLon& p : points) {
    // The world map gives the position alone; the azimuthal map also its distance and bearing.
    if (!facts.distancesFromHome) {
      const MapPoint m = *projected->Forward(static_cast<float>(p.lat), static_cast<float>(p.lon));
      out << HeldDecimals(m.x) << " " << HeldDecimals(m.y) << "\n";
      continue;
    }
    const auto fix = azimuthal.Locate(static_cast<float>(p.lat), static_cast<float>(p.lon));
    // Still prints a line, so that the output keeps one line for each POINT, in the order given.
    if (fix.placement != AzimuthalProjection::Placement::Placed) {
      out << "not placed\n";
      continue;
    }
    // The position is the map's, in its single precision; the distance and bearing are the great circle's
    // in double, true to 4 decimals a few metres from home as well as across the world.
    const PathFigures path = PathsBetween({homePoint->lat, homePoint->lon}, {p.lat, p.lon});
    out << HeldDecimals(fix.point.x) << " " << HeldDecimals(fix.point.y) << " " << Fixed4(path.shortKm) << " "
        << Bearing4(path.shortBearing);
    // Reached only for placed points on a map with distances from home; on the Miller map
    // --long-path changes nothing.
    if (longPath) out << " " << Fixed4(path.longKm) << " " << Bearing4(path.longBearing);
    out << "\n";
  }
  return 0;
}

}  // namespace tolvane
