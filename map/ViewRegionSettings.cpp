/*
 * Carries the zoom and centre of each projection between the settings and the session, as three
 * keys in the projection's own section. Loading visits every projection: the region of the one
 * shown is set at once, the others are held for a later switch. Saving writes the shown projection
 * only, so the frame must already have the right projection at either call.
 */
#include "map/ViewRegionSettings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "map/ViewMath.h"
#include "platform/DecimalText.h"

namespace tolvane {

namespace {

// Without a precision std::to_chars gives the shortest text that reads back as the same double,
// whatever the locale, so equal values give equal texts for SaveViewRegion to compare.
std::string Number(double v) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// A number of the settings, "." as separator; nothing when it is not one.
std::optional<double> Read(const MapSession& session, const char* section, const char* key) {
  // Exponents have to be accepted because Number writes them where they are shorter: 0.00001
  // becomes 1e-05.
  const auto value = ParseDecimal(session.ReadIniString(section, key, ""), DecimalSyntax{.exponent = true});
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

MapRegion RegionIn(const MapSession& session, const ProjectionFacts& facts) {
  const auto zoom = Read(session, facts.section, "Zoom");
  const auto x = Read(session, facts.section, "ZoomCentreX");
  const auto y = Read(session, facts.section, "ZoomCentreY");
  // One missing or unreadable key drops the other two, since a zoom without its centre names no
  // view.
  if (!zoom || !x || !y) return {};
  // A zoom of 500 in the file comes out as 128.
  return ClampRegion({*zoom, {*x, *y}});
}

}  // namespace

void LoadViewRegions(MapSession& session) {
  for (const ProjectionFacts* facts : AllProjections()) {
    const MapRegion region = RegionIn(session, *facts);
    if (facts == &session.frame.Facts())
      SetRegion(session, region);
    else
      session.layers.regions.Keep(facts, region);
  }
}

void SaveViewRegion(MapSession& session) {
  const char* section = session.frame.Facts().section;
  const MapRegion& region = session.frame.Region();
  // Unchanged keys are not written again: the settings file is rewritten on every write.
  const auto write = [&](const char* key, double value) {
    // Compared as text, so a 2.0 in the file is rewritten once as 2.
    const std::string text = Number(value);
    if (session.ReadIniString(section, key, "") != text) session.WriteIniString(section, key, text);
  };
  write("Zoom", region.zoom);
  write("ZoomCentreX", region.centre.x);
  write("ZoomCentreY", region.centre.y);
}

}  // namespace tolvane
