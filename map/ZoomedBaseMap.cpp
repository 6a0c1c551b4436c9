/*
 * Builds the picture of a zoomed region at its final pixel size and keeps up to two such pictures
 * in the session. The frame is first sampled for the box of the earth it shows, which picks the
 * coast source and limits the lines drawn. Outline and coasts go in black on white; each white
 * region left between them is then coloured by a vote of its inner pixels, projected back to the
 * earth and looked up in the same coast source. Pictures are reused while everything in their key
 * is unchanged, and a looser lookup finds one for a frame without drawing.
 */
#include "map/ZoomedBaseMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "map/BaseMap.h"
#include "map/GreatCircle.h"
#include "map/MapSession.h"
#include "map/ProjectionTable.h"
#include "map/TopoOverlay.h"

namespace tolvane {

namespace {

constexpr double kIceLatitude = -60;  // land south of this is Antarctica's ice

// fmod keeps the sign of its argument, hence the second step: -190 gives -10, then 350, and comes
// out as 170. 180 itself comes out as -180.
double Wrap(double lon) {
  lon = std::fmod(lon + 180, 360);
  if (lon < 0) lon += 360;
  return lon - 180;
}

// One row's run of a region.
struct Span {
  // Both x0 and x1 belong to the run.
  int y, x0, x1;
};

// How deep a pixel lies inside its region's colour: 1 on its edge, 2 with its 8 neighbours alike, 3 with the
// 5 x 5 square.
int DepthAt(const RasterSurface::PixelReader& px, int x0, int y0, Colour blank) {
  for (int r = 1; r <= 2; ++r)
    for (int dy = -r; dy <= r; ++dy) {
      const int y = y0 + dy;
      // The picture's border counts as an edge, so a pixel in the outermost row or column has
      // depth 1.
      if (y < 0 || y >= px.Height()) return r;
      // Top and bottom rows of the ring are read whole, the rows between only at their two ends;
      // the inner ring has already passed.
      const int step = (dy == -r || dy == r) ? 1 : 2 * r;
      for (int dx = -r; dx <= r; dx += step) {
        const int x = x0 + dx;
        if (x < 0 || x >= px.Width() || px.Read(x, y) != blank) return r;
      }
    }
  return 3;
}

// Every 4-connected region of the blank colour given the colour its deepest pixels vote for.
template <typename Classify>
void ColourRegions(RasterSurface& canvas, Colour blank, Classify classify) {
  const int w = canvas.PixelWidth(), h = canvas.PixelHeight();
  if (w <= 0 || h <= 0) return;
  RasterSurface::PixelWriter px = canvas.Pixels();
  // Marks are kept apart from the colours because a region may be voted the blank colour itself,
  // and would otherwise be collected again from its next pixel.
  std::vector<std::uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const auto at = [&](int x, int y) -> std::uint8_t& {
    return seen[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  };
  std::vector<Span> spans;
  std::vector<std::pair<int, int>> stack;
  struct Candidate {
    int x, y;
  };
  std::vector<Candidate> candidates;
  constexpr long long kCandidates = 256;
  constexpr size_t kVotes = 7;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (at(x0, y0) || px.Read(x0, y0) != blank) continue;
      spans.clear();
      long long pixels = 0;
      stack.assign(1, {x0, y0});
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        // A pixel can be stacked more than once, from the rows above and below, before its run is
        // taken.
        if (at(x, y) || px.Read(x, y) != blank) continue;
        int left = x, right = x;
        while (left > 0 && !at(left - 1, y) && px.Read(left - 1, y) == blank) --left;
        while (right < w - 1 && !at(right + 1, y) && px.Read(right + 1, y) == blank) ++right;
        for (int i = left; i <= right; ++i) at(i, y) = 1;
        spans.push_back({y, left, right});
        pixels += right - left + 1;
        // Only the pixels straight above and below the run are tried, no diagonals, so a one-pixel
        // coastline stepping diagonally still parts its two sides.
        for (int ny : {y - 1, y + 1}) {
          if (ny < 0 || ny >= h) continue;
          bool inRun = false;
          for (int i = left; i <= right; ++i) {
            const bool open = !at(i, ny) && px.Read(i, ny) == blank;
            // One entry for each open stretch is enough, as the run is widened both ways when it
            // is popped.
            if (open && !inRun) stack.emplace_back(i, ny);
            inRun = open;
          }
        }
      }
      // The deepest pixels, spread over the region: its edge pixels straddle the drawn line.
      const long long stride = std::max(1LL, pixels / kCandidates);
      candidates.clear();
      int deepest = 0;
      // Carries the stride from one run to the next. With a stride of 39 and a run of 20 pixels,
      // the first is looked at and 19 follow it, so skip becomes 19 and the next candidate is the
      // 39th pixel after the first. A run shorter than skip only reduces it.
      long long skip = 0;
      for (const Span& s : spans) {
        long long x = s.x0 + skip;
        for (; x <= s.x1; x += stride) {
          const int depth = DepthAt(px, static_cast<int>(x), s.y, blank);
          if (depth < deepest) continue;
          // A deeper pixel discards the shallower ones, so the voters all share the greatest depth
          // found.
          if (depth > deepest) {
            deepest = depth;
            candidates.clear();
          }
          candidates.push_back({static_cast<int>(x), s.y});
        }
        skip = x - s.x1 - 1;
      }
      const size_t votes = std::min(candidates.size(), kVotes);
      std::vector<std::pair<Colour, int>> tally;
      for (size_t k = 0; k < votes; ++k) {
        // Takes the middle of each of `votes` equal parts of the list: 100 candidates give 7, 21,
        // 35, 50, 64, 78 and 92. With seven or fewer, each votes once.
        const Candidate& c = candidates[(2 * k + 1) * candidates.size() / (2 * votes)];
        const Colour colour = classify(c.x, c.y);
        auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.first == colour; });
        if (it == tally.end())
          tally.emplace_back(colour, 1);
        else
          ++it->second;
      }
      if (tally.empty()) continue;
      // The first of equal counts wins, so a tie goes to the colour that was voted for earlier.
      const Colour chosen = std::max_element(tally.begin(), tally.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                            })->first;
      if (chosen == blank) continue;
      // Written only after the depths are measured, since DepthAt must still find this region in
      // the blank colour. The runs hold no line pixels, so the coastlines stay.
      for (const Span& s : spans)
        for (int x = s.x0; x <= s.x1; ++x) px.Write(x, s.y, chosen);
    }
}

// The cap round the middle sample of a (steps + 1) x (steps + 1) grid that holds every sample, and the
// ground between them: as far again as the longest step between neighbours, and 30 km. Nothing without a
// middle sample.
std::optional<GeoCap> CapOfSamples(const std::vector<std::optional<GeoPoint>>& samples, int steps) {
  const int n = steps + 1;
  // For 32 steps this is index 16 * 33 + 16 = 544 of 0 to 1088. An even number of steps is needed
  // for a true middle.
  const auto& centre = samples[static_cast<size_t>(steps / 2 * n + steps / 2)];
  if (!centre) return std::nullopt;
  double farthest = 0, longestStep = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const auto& p = samples[static_cast<size_t>(j * n + i)];
      if (!p) continue;
      farthest = std::max(farthest, GreatCircleDistanceKm(*centre, *p));
      // Looking only right and down measures each pair of neighbours once.
      for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
        if (i + di >= n || j + dj >= n) continue;
        if (const auto& q = samples[static_cast<size_t>((j + dj) * n + i + di)])
          longestStep = std::max(longestStep, GreatCircleDistanceKm(*p, *q));
      }
    }
  return GeoCap{*centre, farthest + longestStep + 30};
}

// The least ground a pixel of the frame spans at a place, north-south or east-west; 0 where the frame
// leaves the place out or the two steps fall apart (across the date line, past the antipodal cap).
double KmPerPixelAt(const MapFrame& frame, const GeoPoint& place) {
  constexpr double kStep = 0.01;  // degrees
  const auto at = frame.Forward(place.latitude, place.longitude);
  // Shortened near the north pole so as not to pass 90 degrees; at the pole itself it is 0, and so
  // is the result.
  const double north = std::min(place.latitude + kStep, 90.0) - place.latitude;
  const auto up = frame.Forward(place.latitude + north, place.longitude);
  const auto east = frame.Forward(place.latitude, place.longitude + kStep);
  if (!at || !up || !east || north <= 0) return 0;
  // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees the east step
  // covers half the ground of an equal north step.
  const double kmNorth = north * 111.2,
               kmEast = kStep * 111.2 * std::cos(place.latitude * std::numbers::pi / 180);
  const double pxNorth = std::hypot(up->x - at->x, up->y - at->y),
               pxEast = std::hypot(east->x - at->x, east->y - at->y);
  if (pxNorth <= 0 || pxEast <= 0) return 0;
  return std::min(kmNorth / pxNorth, kmEast / pxEast);
}

}  // namespace

GeoBox BoxInView(const MapFrame& frame) {
  const MapRegion& region = frame.Region();
  if (region.zoom <= 1) return {};
  const Projection& projection = frame.Projection();
  const int w = frame.PixelWidth(), h = frame.PixelHeight();
  // Tests the poles directly, as one may lie between two samples. Longitude 0 will do, since all
  // meridians meet there, and a pixel of slack is allowed round the picture.
  const auto inView = [&](double lat) {
    const auto p = frame.Forward(lat, 0);
    return p && p->x >= -1 && p->y >= -1 && p->x <= w + 1 && p->y <= h + 1;
  };
  constexpr int kSteps = 32;
  double south = 90, north = -90;
  std::vector<double> lons;
  std::vector<std::optional<GeoPoint>> samples;
  for (int j = 0; j <= kSteps; ++j)
    for (int i = 0; i <= kSteps; ++i) {
      const auto place =
          projection.Inverse(frame.FromPixels({w * i / double(kSteps), h * j / double(kSteps)}));
      // Points off the earth are stored too, as CapOfSamples finds neighbours by their index in
      // the grid.
      samples.push_back(place);
      if (!place) continue;
      south = std::min(south, place->latitude);
      north = std::max(north, place->latitude);
      lons.push_back(Wrap(place->longitude));
    }
  if (lons.empty()) return {};
  // A grid step's worth more on every side, for what falls between the samples.
  const double latMargin = (north - south) / kSteps * 2 + 0.25;
  // Samples from 40 to 56 degrees get a margin of 16 / 32 * 2 + 0.25 = 1.25, so the box runs from
  // 38.75 to 57.25.
  GeoBox box{std::max(-90.0, south - latMargin), -180, std::min(90.0, north + latMargin), 180};
  box.within = CapOfSamples(samples, kSteps);
  // The frame is captured by copy, so the function does not depend on the caller's reference.
  box.kmPerPixel = [frame](const GeoPoint& place) { return KmPerPixelAt(frame, place); };
  if (inView(90)) box.north = 90;
  if (inView(-90)) box.south = -90;
  // Round a pole every longitude may be in view, so the full circle stays.
  if (box.north >= 90 || box.south <= -90) return box;
  // The longitudes shown are the circle less its widest gap between samples.
  std::sort(lons.begin(), lons.end());
  // Starts with the gap across the date line. For samples from 170 to 179 and -179 to -170 that
  // gap is 2, but the one from -170 to 170 is 340. West then becomes 170, east -170 and the span
  // 20.
  double gap = lons.front() + 360 - lons.back(), west = lons.front(), east = lons.back();
  for (size_t k = 1; k < lons.size(); ++k)
    if (lons[k] - lons[k - 1] > gap) {
      gap = lons[k] - lons[k - 1];
      west = lons[k];
      east = lons[k - 1];
    }
  const double span = 360 - gap;
  // At a span of 300 the margins add 19 degrees a side, 338 in all, so the widened edges cannot
  // meet round the back.
  if (span > 300) return box;
  const double lonMargin = span / kSteps * 2 + 0.25;
  // West may end up greater than east, which means that the box crosses the date line.
  box.west = Wrap(west - lonMargin);
  box.east = Wrap(east + lonMargin);
  return box;
}

// The tracer takes dateLineMemory by reference, but here it is this function's own copy, so the
// caller's value does not change.
void DrawCoastSource(const MapFrame& frame, const CoastSource& coast, const GeoBox& box,
                     DrawingSurface& target, long long dateLineMemory) {
  MapPolyline line(target, target.ForeColour(), true);
  const auto tracer = frame.Projection().CoastlineTracer(line, dateLineMemory);
  coast.ForEachLine(box, [&](std::span<const GeoPoint> points) {
    // Without this, the end of one coastline would be joined to the start of the next.
    line.Lift();
    for (const GeoPoint& p : points) tracer->Add(p.latitude, p.longitude);
  });
}

bool DrawZoomedBaseMap(MapSession& session, const MapFrame& frame, RasterSurface& canvas,
                       double deviceScale) {
  const GeoBox box = BoxInView(frame);
  const auto coast = CoastSourceFor(session, box, frame.Region().zoom);
  if (!coast) return false;
  const ProjectionFacts& facts = frame.Facts();
  const MapGeometryState& geo = frame.Geometry();
  const Colour land = ShownLandColour(session.settings, frame),
               water = ShownWaterColour(session.settings, frame);
  // Everything is drawn on a surface of its own and moved to `canvas` at the very end.
  RasterSurface drawn;
  drawn.SetSizePixels(frame.PixelWidth(), frame.PixelHeight());
  const MapScale scale = frame.Scale();
  // Set before any drawing: outline and coasts are given in map units, and the classifier below
  // turns pixels back into them.
  drawn.SetScale(scale.left, scale.top, scale.width, scale.height);
  drawn.SetDeviceScale(deviceScale);
  // White is the blank that ColourRegions looks for, so the background must be exactly that and
  // the lines another colour.
  drawn.SetBackColour(colours::kWhite);
  drawn.Clear();
  drawn.SetForeColour(colours::kBlack);
  drawn.SetPenWidth(1);
  facts.drawOutline(drawn, geo);
  DrawCoastSource(frame, *coast, box, drawn, session.CoastlinePreviousX);

  const Projection& projection = frame.Projection();
  const double ringWidth = 0.02 * geo.MapRadius;  // the disc's outer circle (DrawDisc)
  ColourRegions(drawn, colours::kWhite, [&](int x, int y) -> Colour {
    const MapPoint point{drawn.FromPixelX(x), drawn.FromPixelY(y)};
    if (!facts.insideOutline(point, 0, geo)) {
      // A negative margin widens the outline by the ring's width: with a radius of 20000 the ring
      // reaches 20400. Points within it stay white, those beyond take the outside colour if the
      // projection has one.
      if (facts.outsideColour && !facts.insideOutline(point, -ringWidth, geo)) return *facts.outsideColour;
      return colours::kWhite;
    }
    const auto place = projection.Inverse(point);
    if (!place) return land;  // the antipodal cap, which no coast reaches
    if (!coast->IsLand(place->latitude, place->longitude)) return water;
    return place->latitude < kIceLatitude ? kIceColour : land;
  });
  // Comes after the colouring, which finds its regions by pixels that are still exactly white.
  if (session.menus.mnuTopo.Checked()) SampleTopoOverlay(session, drawn);
  canvas = std::move(drawn);
  return true;
}

const RasterSurface* ZoomedBaseMap(MapSession& session, const MapFrame& frame, int width, int height,
                                   double deviceScale) {
  const MapFrame sized = frame.WithPixels(width, height, deviceScale);
  const GeoBox box = BoxInView(sized);
  // Looked up even when a picture is held, because the source is part of the key.
  const auto coast = CoastSourceFor(session, box, frame.Region().zoom);
  if (!coast) return nullptr;
  ZoomedBaseMaps& maps = session.layers.zoomed;
  const ZoomedBaseMaps::Key key{.projection = &frame.Facts(),
                                .homeLatitude = frame.Geometry().HomeLatitude,
                                .homeLongitude = frame.Geometry().HomeLongitude,
                                .land = ShownLandColour(session.settings, frame),
                                .water = ShownWaterColour(session.settings, frame),
                                .relief = session.menus.mnuTopo.Checked(),
                                .canvasBuild = session.layers.shownBaseMap.canvasBuilds,
                                .region = frame.Region(),
                                .width = width,
                                .height = height,
                                .deviceScale = deviceScale,
                                .coast = coast.get()};
  // The key compares the coast by address. Each slot shares ownership of its source, so a new
  // source cannot turn up at the address of a held one and match by chance.
  for (ZoomedBaseMaps::Held& held : maps.held)
    if (held.key == key && !held.picture.Image().isNull()) return &held.picture;
  RasterSurface drawn;
  if (!DrawZoomedBaseMap(session, sized, drawn, deviceScale)) return nullptr;
  ++maps.draws;
  // The one of the other projection is kept beside this one; a newer view of the same projection replaces
  // its last.
  ZoomedBaseMaps::Held* slot = nullptr;
  for (ZoomedBaseMaps::Held& held : maps.held)
    if (held.key.projection == key.projection) slot = &held;
  for (ZoomedBaseMaps::Held& held : maps.held)
    if (!slot && held.picture.Image().isNull()) slot = &held;
  // Reached only when both slots hold pictures of other projections.
  if (!slot) slot = &maps.held[0];
  *slot = {key, std::move(drawn), coast};
  // Points into the slot, whose picture is replaced by the next one drawn for this projection.
  return &slot->picture;
}

// Colours, relief, size and coast source are not compared, so the picture may differ from what
// ZoomedBaseMap would now return for the frame.
const RasterSurface* HeldZoomedBaseMap(const MapSession& session, const MapFrame& frame) {
  for (const ZoomedBaseMaps::Held& held : session.layers.zoomed.held)
    if (held.key.projection == &frame.Facts() && held.key.region == frame.Region() &&
        held.key.homeLatitude == frame.Geometry().HomeLatitude &&
        held.key.homeLongitude == frame.Geometry().HomeLongitude && !held.picture.Image().isNull())
      return &held.picture;
  return nullptr;
}

}  // namespace tolvane
