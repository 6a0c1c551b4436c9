/*
 * Turns the tally of one award into the KML text of a folder, and links the award list of the
 * options dialog to layer kinds. RegionsOf first gathers the regions to draw, each with a name, a
 * status and rings in degrees. AwardKmlFolder then writes a placemark for each, passing every ring
 * through WithinDateLine before Coordinates prints it. GoogleAward and SelectGoogleAward are
 * inverses and must keep the same offset between list rows and layers.
 */
#include "export/AwardFolder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tolvane {
namespace {

using Ring = std::vector<GeoDegrees>;

// The part of a ring on one side of the meridian `edge` (west of it with `west`), by Sutherland-Hodgman.
Ring ClipAt(const Ring& ring, double edge, bool west) {
  Ring out;
  const auto inside = [&](const GeoDegrees& p) { return west ? p.Longitude <= edge : p.Longitude >= edge; };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const GeoDegrees& a = ring[i];
    const GeoDegrees& b = ring[(i + 1) % ring.size()];
    // A point exactly on the edge counts as inside for both sides, so the two halves of a cut ring
    // share that border.
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) {
      // The ends lie on different sides, so their longitudes differ and the divisor is never zero.
      // From 10 N 170 to 20 N 190 with the edge at 180, t is 0.5 and the new point is 15 N 180.
      const double t = (edge - a.Longitude) / (b.Longitude - a.Longitude);
      out.push_back({a.Latitude + t * (b.Latitude - a.Latitude), edge});
    }
  }
  return out;
}

// The ring as parts within -180..180: a ring past the date line is cut there and its far part carried round.
std::vector<Ring> WithinDateLine(const Ring& ring) {
  double least = 1e9, most = -1e9;
  for (const GeoDegrees& p : ring) {
    least = std::min(least, p.Longitude);
    most = std::max(most, p.Longitude);
  }
  std::vector<Ring> parts;
  const auto shifted = [](Ring r, double by) {
    for (GeoDegrees& p : r) p.Longitude += by;
    return r;
  };
  if (most > 180) {
    parts.push_back(ClipAt(ring, 180, true));
    // A ring from 170 to 190 becomes 170..180 and, carried round, -180..-170.
    parts.push_back(shifted(ClipAt(ring, 180, false), -360));
  } else if (least < -180) {
    parts.push_back(ClipAt(ring, -180, false));
    parts.push_back(shifted(ClipAt(ring, -180, true), 360));
  } else {
    parts.push_back(ring);
  }
  // A ring wholly past the line leaves an empty first part. Dropping parts under three points also
  // guarantees Coordinates a non-empty ring.
  std::erase_if(parts, [](const Ring& r) { return r.size() < 3; });
  return parts;
}

// Needs at least one point, for front() and for the trailing space that pop_back removes. KML puts
// longitude before latitude, the reverse of GeoDegrees.
std::string Coordinates(const Ring& ring) {
  std::string text;
  char buffer[48];
  const auto add = [&](const GeoDegrees& p) {
    std::snprintf(buffer, sizeof buffer, "%.5f,%.5f,0 ", p.Longitude, p.Latitude);
    text += buffer;
  };
  for (const GeoDegrees& p : ring) add(p);
  add(ring.front());  // KML rings are closed
  text.pop_back();
  return text;
}

// KML's aabbggrr of a colour (ours is 00bbggrr) at an opacity.
std::string KmlColour(Colour c, int alpha) {
  // The mask keeps the colour to six digits: 255 at opacity 0x73 gives 730000ff, a translucent
  // red.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02x%06x", alpha, static_cast<unsigned>(c & 0xFFFFFF));
  return buffer;
}

// The rings may still run past 180 degrees either way; they are cut only when written.
struct Region {
  std::string name;
  AwardStatus status;
  std::vector<Ring> rings;
};

// The first corner is not repeated at the end, since Coordinates closes the ring.
Ring Box(double south, double west, double north, double east) {
  return {{south, west}, {north, west}, {north, east}, {south, east}};
}

std::vector<Region> RegionsOf(AwardLayerKind kind, const AwardRegions& regions, const AwardTally& tally) {
  std::vector<Region> out;
  switch (kind) {
    case AwardLayerKind::Squares:
      for (int key = 0; key < InfoOf(Award::GridSquares).keys; ++key)
        if (const AwardStatus s = tally.StatusOf(Award::GridSquares, key); s != AwardStatus::Needed) {
          // The integer divisions take the key apart, longitude step first. Key 10331 is field 103
          // and square 31: west is -180 + 100 + 6 = -74, south is -90 + 130 + 1 = 41, and the box
          // reaches 42 N, 72 W.
          const int field = key / 100, square = key % 100;
          const double west = -180.0 + 20 * (field / 18) + 2 * (square / 10);
          const double south = -90.0 + 10 * (field % 18) + square % 10;
          out.push_back({SquareOfKey(key), s, {Box(south, west, south + 1, west + 2)}});
        }
      break;
    case AwardLayerKind::Fields:
      for (int key = 0; key < InfoOf(Award::GridFields).keys; ++key)
        if (const AwardStatus s = tally.StatusOf(Award::GridFields, key); s != AwardStatus::Needed) {
          // Key 103 gives west -80 and south 40, a box 20 degrees wide and 10 high.
          const double west = -180.0 + 20 * (key / 18), south = -90.0 + 10 * (key % 18);
          out.push_back({FieldOfKey(key), s, {Box(south, west, south + 10, west + 20)}});
        }
      break;
    case AwardLayerKind::Continents:
      // Each continent as the CQ zones that lie in it.
      for (std::size_t c = 0; c < WacContinents().size(); ++c) {
        Region region{
            std::string(WacContinents()[c]), tally.StatusOf(Award::Continents, static_cast<int>(c)), {}};
        // The award key is the continent's index in WacContinents, and a zone joins the continent
        // whose index it is given. The rings are copied, so the tables stay untouched.
        for (const RegionOutline& zone : regions.Tables().cqOutlines)
          if (ContinentOfCqZone(zone.Number, zone.Label.Longitude) == static_cast<int>(c))
            region.rings.insert(region.rings.end(), zone.Rings.begin(), zone.Rings.end());
        out.push_back(std::move(region));
      }
      break;
    default:
      for (const RegionOutline& outline : regions.Outlines(kind)) {
        const AwardRegionHit hit = regions.HitOf(kind, outline);
        // An outline with no key in the award has no status to look up, so this must come before
        // StatusOf.
        if (hit.key < 0) continue;
        const AwardStatus s = tally.StatusOf(hit.award, hit.key);
        if (kind == AwardLayerKind::Dxcc && s == AwardStatus::Needed) continue;
        std::string name = KeyText(hit.award, hit.key);
        // The entity name is looked up by the outline's own number, not the award key; the key's
        // text remains when there is no country list or no match.
        if (kind == AwardLayerKind::Dxcc && regions.Tables().countries)
          if (const CountryEntity* e = regions.Tables().countries->FindByDxcc(outline.Number)) name = e->Name;
        out.push_back({name, s, outline.Rings});
      }
      break;
  }
  return out;
}

// Going character by character keeps the & of an added entity from being escaped again. Quotes
// stay as they are, so the result suits element text but not attribute values.
std::string XmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::optional<AwardLayerKind> GoogleAward(const GoogleOptionsDialog& options) {
  const int i = options.award.Selected();
  // Row 0 is None and row i stands for layer i - 1; a negative selection also counts as None.
  if (i < 1 || i > static_cast<int>(kAllAwardLayers.size())) return std::nullopt;
  return kAllAwardLayers[static_cast<std::size_t>(i - 1)];
}

void SelectGoogleAward(GoogleOptionsDialog& options, std::string_view name) {
  const auto kind = AwardLayerNamed(name);
  // Stays 0, the None row, when the name matches no layer.
  int index = 0;
  for (std::size_t i = 0; kind && i < kAllAwardLayers.size(); ++i)
    if (kAllAwardLayers[i] == *kind) index = static_cast<int>(i) + 1;
  options.award.Select(index);
}

std::string AwardKmlFolder(AwardLayerKind kind, const AwardRegions& regions, const AwardTally& tally,
                           const AwardColours& colours) {
  std::string kml;
  const auto line = [&](const std::string& text) { kml += text + "\r\n"; };
  line("  <Folder>");
  line(std::string("   <name>") + AwardLayerTitle(kind) + "</name>");
  line("   <description>" + XmlText(AwardLegendText(kind, tally)) + "</description>");
  for (const Region& region : RegionsOf(kind, regions, tally)) {
    const char* status = region.status == AwardStatus::Confirmed ? "Confirmed"
                         : region.status == AwardStatus::Worked  ? "Worked"
                                                                 : "Needed";
    // A needed region also gets the worked colour here, but its opacity of 0 below hides the fill
    // and leaves the outline.
    const Colour fill = region.status == AwardStatus::Confirmed ? colours.confirmed : colours.worked;
    line("   <Placemark>");
    line("    <name>" + XmlText(region.name) + "</name>");
    line(std::string("    <description>") + status + "</description>");
    line("    <Style><LineStyle><color>" + KmlColour(colours.outline, 0xff) +
         "</color><width>1</width></LineStyle><PolyStyle><color>" +
         KmlColour(fill, region.status == AwardStatus::Needed ? 0 : 0x73) + "</color></PolyStyle></Style>");
    // Holds all rings of a region, date line halves included, under one placemark, so they share
    // its name and style.
    line("    <MultiGeometry>");
    for (const Ring& ring : region.rings)
      for (const Ring& part : WithinDateLine(ring))
        line("     <Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>" +
             Coordinates(part) + "</coordinates></LinearRing></outerBoundaryIs></Polygon>");
    line("    </MultiGeometry>");
    line("   </Placemark>");
  }
  line("  </Folder>");
  return kml;
}

}  // namespace tolvane
