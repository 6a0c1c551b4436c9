/*
 * Turns the view switches of a command line into the part of the map to draw. Take stores the raw
 * text, Check refuses bad values and combinations, and Resolve parses the stored text again and
 * fits it to a map frame. Resolve dereferences those parses untested, so it may be called only
 * after Check has returned no problem.
 */
#include "shell/CliRegion.h"

#include <cmath>

#include "map/ViewMath.h"
#include "shell/CliSupport.h"

namespace tolvane {

namespace {

struct Box {
  LatLon a, b;
};

std::optional<Box> ParseBox(const std::string& text) {
  // Two LAT,LON pairs: split at the second comma.
  const std::size_t first = text.find(',');
  if (first == std::string::npos) return std::nullopt;
  // For "10,20,30,40" the commas are at 2 and 5, giving "10,20" and "30,40". Any further comma
  // stays in the second half for ParseLatLon to judge.
  const std::size_t second = text.find(',', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const auto a = ParseLatLon(text.substr(0, second));
  const auto b = ParseLatLon(text.substr(second + 1));
  if (!a || !b) return std::nullopt;
  return Box{*a, *b};
}

std::optional<double> ParseZoom(const std::string& text) {
  const auto zoom = ParseFixedNumber(text);
  // Both limits are themselves accepted.
  if (!zoom || *zoom < kMinZoom || *zoom > kMaxZoom) return std::nullopt;
  return zoom;
}

}  // namespace

bool CliRegionSwitches::Take(const std::vector<std::string>& args, std::size_t& i,
                             std::optional<std::string>& problem) {
  const std::string& a = args[i];
  std::optional<std::string>* slot = a == "--region"   ? &region
                                     : a == "--zoom"   ? &zoom
                                     : a == "--centre" ? &centre
                                                       : nullptr;
  if (!slot) return false;
  // A missing or repeated value still returns true, so the caller has to look at problem as well.
  problem = TakeOptionValue(args, i, *slot, RepeatedOption::Refused);
  return true;
}

std::optional<std::string> CliRegionSwitches::Check() const {
  if (region && (zoom || centre)) return "--region cannot be given with --zoom or --centre";
  if (centre && !zoom) return "--centre needs --zoom";
  if (region) {
    const auto box = ParseBox(*region);
    if (!box)
      return "--region takes LAT1,LON1,LAT2,LON2 in degrees (-90..90, -180..180), not '" + *region + "'";
    // Only identical corners are refused; a box whose corners share just a latitude or just a
    // longitude passes.
    if (box->a.lat == box->b.lat && box->a.lon == box->b.lon)
      return "--region takes two different corners, not '" + *region + "'";
  }
  if (zoom && !ParseZoom(*zoom)) return "--zoom takes a number from 1 to 128, not '" + *zoom + "'";
  if (centre && !ParseLatLon(*centre))
    return "--centre takes LAT,LON in degrees (-90..90, -180..180), not '" + *centre + "'";
  return std::nullopt;
}

std::optional<std::string> CliRegionSwitches::Resolve(const MapFrame& frame, MapRegion& out) const {
  // Reset first, so out is the whole map whenever no switch was given or the place cannot be
  // shown.
  out = {};
  if (region) {
    const Box box = *ParseBox(*region);
    const auto fitted = FitBox(frame, box.a.lat, box.a.lon, box.b.lat, box.b.lon);
    if (!fitted) return "the map shows neither corner of --region " + *region;
    out = *fitted;
    return std::nullopt;
  }
  if (!zoom) return std::nullopt;
  const double factor = *ParseZoom(*zoom);
  const LatLon place =
      centre ? *ParseLatLon(*centre) : LatLon{frame.Geometry().HomeLatitude, frame.Geometry().HomeLongitude};
  const auto zoomed = ZoomOnPlace(frame, factor, place.lat, place.lon);
  if (!zoomed) return "the map does not show --centre " + (centre ? *centre : std::string("(home)"));
  out = *zoomed;
  return std::nullopt;
}

}  // namespace tolvane
