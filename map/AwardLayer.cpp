/*
 * Finds the award region under a place on the earth and draws the award layers on a map: tinted
 * fills, outlines, labels and the legend line. Filling runs backwards, from a pixel through the
 * inverse projection to a place, then to a region key and its status in the tally; outlines and
 * labels run forwards, from degrees to the map. A negative key means no region and counts as
 * Needed, which is left unpainted. The fill blends with the pixels it finds, so the map beneath
 * has to be drawn first.
 */
#include "map/AwardLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "map/GreatCircle.h"
#include "map/GridOverlay.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"

namespace tolvane {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

// Names and titles sit in one table, so the lookups by kind and by name cannot drift apart; a new
// layer needs a row here.
struct LayerNames {
  AwardLayerKind kind;
  const char* name;
  const char* title;
};
constexpr LayerNames kNames[] = {
    {AwardLayerKind::Squares, "squares", "Grid Squares"},
    {AwardLayerKind::Fields, "fields", "Grid Fields"},
    {AwardLayerKind::CqZones, "cq", "CQ Zones"},
    {AwardLayerKind::ItuZones, "itu", "ITU Zones"},
    {AwardLayerKind::Dxcc, "dxcc", "DXCC Entities"},
    {AwardLayerKind::States, "states", "States and Provinces"},
    {AwardLayerKind::Continents, "continents", "Continents"},
};

// Where the WAC continents are named (AF AS EU NA OC SA).
constexpr GeoDegrees kContinentLabels[] = {{5, 20}, {50, 90}, {52, 15}, {45, -100}, {-25, 135}, {-15, -60}};

// `share` of `over` laid on `under`, in 1/256 steps.
std::uint32_t BlendArgb(std::uint32_t under, Colour over, int weight) {
  // Adding 128 before the shift rounds to the nearest step: 0 under 255 at weight 128 gives (32640
  // + 128) >> 8 = 128. Weights from 0 to 256 keep the result within a byte.
  const auto mix = [weight](std::uint32_t a, int b) {
    return (static_cast<int>(a) * (256 - weight) + b * weight + 128) >> 8;
  };
  const int r = mix((under >> 16) & 0xFF, RedOf(over)), g = mix((under >> 8) & 0xFF, GreenOf(over)),
            b = mix(under & 0xFF, BlueOf(over));
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

// AwardLabels measures with this font and DrawAwardOutlines prints with it; if the two differed,
// the overlap test would be made on the wrong boxes.
FontSpec LabelFont(const DrawingSurface& surface) {
  FontSpec font;
  font.heightPixels = surface.DevicePixels(11);
  return font;
}

double TextPixels(const std::string& text, const FontSpec& font) {
  return DrawingSurface::TextWidthTwips(text, font) / kTwipsPerPixel;
}

// Lines of the earth traced through the projection: broken where the projection leaves a point out, where
// two neighbours land far apart (the antipodal cap) and at the date line, where a line that runs past 180
// degrees goes on from the other edge of the world map.
class GeoTracer {
 public:
  // The surface and the projection are held by reference and must outlive the tracer.
  GeoTracer(DrawingSurface& surface, const MapFrame& frame, Colour colour)
      : s_(surface),
        projection_(frame.Projection()),
        jump_(frame.Facts().grid.breakingJump),
        scale_(frame.Scale()),
        colour_(colour) {}

  // Ends the current line: the next To sets a starting point and draws nothing. lastLat_ and
  // lastTurn_ may keep old values, as they are read only while lastLon_ is set.
  void Lift() {
    last_.reset();
    lastLon_.reset();
  }
  // The next point of the line; longitudes run on past +-180 as the outlines do.
  void To(double latitude, double longitude) {
    // Counts whole turns round the earth: 179 is in turn 0, 181 in turn 1 and -181 in turn -1. A
    // change of turn between two points means that the date line lies between them.
    const double turn = std::floor((longitude + 180) / 360);
    if (lastLon_ && turn != lastTurn_) {
      // The crossing of the date line, between the last point and this one.
      const double edge = -180 + 360 * std::max(turn, lastTurn_);
      const double t = (edge - *lastLon_) / (longitude - *lastLon_);
      const double latEdge = lastLat_ + t * (latitude - lastLat_);
      const double side = turn > lastTurn_ ? 180 : -180;
      Place(latEdge, side);
      // Without this break the next Place would draw a stroke right across the map, from one edge
      // to the other.
      last_.reset();
      Place(latEdge, -side);
    }
    Place(latitude, WrapLongitude(longitude));
    lastLat_ = latitude;
    // Kept unwrapped, since the next call compares turns.
    lastLon_ = longitude;
    lastTurn_ = turn;
  }
  // A line of the earth sampled no more than `step` degrees apart.
  void Segment(GeoDegrees a, GeoDegrees b, double step) {
    // The larger of the two differences sets the number of pieces: 2 degrees by 5 at a step of 0.5
    // makes 10. Latitude and longitude are interpolated evenly, so a parallel stays a parallel.
    // The point a is not visited, as k starts at 1; the caller must have brought the tracer there
    // with To.
    const double d = std::max(std::fabs(b.Latitude - a.Latitude), std::fabs(b.Longitude - a.Longitude));
    const int n = std::max(1, static_cast<int>(std::ceil(d / step)));
    for (int k = 1; k <= n; ++k) {
      const double t = static_cast<double>(k) / n;
      To(a.Latitude + t * (b.Latitude - a.Latitude), a.Longitude + t * (b.Longitude - a.Longitude));
    }
  }

 private:
  void Place(double latitude, double longitude) {
    const std::optional<MapPoint> p = projection_.Forward(latitude, longitude);
    if (p && last_ && (jump_ == 0 || std::hypot(p->x - last_->x, p->y - last_->y) < jump_) &&
        !OffOneSide(*p, *last_))
      s_.Line(last_->x, last_->y, p->x, p->y, colour_);
    // Stored even when the projection gave no point, so the line breaks there and starts again at
    // the next visible point.
    last_ = p;
  }
  // Both ends beyond one edge of the picture: nothing of the line shows (a zoomed map draws only its part).
  bool OffOneSide(MapPoint a, MapPoint b) const {
    // The tests take y as growing upwards, so scale_.height has to be negative for bottom to lie
    // below top. A line whose ends are beyond different edges is still drawn, as it may cross a
    // corner of the picture.
    const double left = scale_.left, right = scale_.left + scale_.width;
    const double top = scale_.top, bottom = scale_.top + scale_.height;
    return (a.x < left && b.x < left) || (a.x > right && b.x > right) || (a.y > top && b.y > top) ||
           (a.y < bottom && b.y < bottom);
  }

  DrawingSurface& s_;
  const Projection& projection_;
  // Distance on the map from which two neighbours are no longer joined; 0 turns the test off.
  double jump_;
  MapScale scale_;
  Colour colour_;
  // Last point placed, on the map; empty after Lift, or where the projection left the point out.
  std::optional<MapPoint> last_;
  // Last longitude as it was given. Held apart from last_ because the date line must be noticed
  // even when the last point was not on the map.
  std::optional<double> lastLon_;
  double lastLat_ = 0, lastTurn_ = 0;
};

// Draws one closed ring as a line of its own. Rings may come with or without their first point
// repeated at the end; the closing stretch is added only when the two differ.
void TraceRing(GeoTracer& tracer, const std::vector<GeoDegrees>& ring) {
  if (ring.size() < 2) return;
  tracer.Lift();
  tracer.To(ring.front().Latitude, ring.front().Longitude);
  for (std::size_t i = 1; i < ring.size(); ++i) tracer.Segment(ring[i - 1], ring[i], 0.5);
  const GeoDegrees &first = ring.front(), &last = ring.back();
  if (first.Latitude != last.Latitude || first.Longitude != last.Longitude) tracer.Segment(last, first, 0.5);
}

// The lines between the fields (20 by 10 degrees) or the squares (2 by 1).
void TraceGrid(GeoTracer& tracer, const MapFrame& frame, double lonStep, double latStep) {
  const GridRules& rules = frame.Facts().grid;
  // Stops short of 180, which is the same meridian as -180. The parallels below leave out both
  // poles, where a parallel shrinks to a point: with steps of 10 they run from -80 to 80.
  for (double lon = -180; lon < 180; lon += lonStep) {
    tracer.Lift();
    tracer.To(-90, lon);
    tracer.Segment({-90, lon}, {90, lon}, rules.meridianStep);
  }
  for (double lat = -90 + latStep; lat < 90; lat += latStep) {
    tracer.Lift();
    tracer.To(lat, -180);
    // 180 itself would already count as the next turn in GeoTracer::To and set off a date-line
    // crossing, so the parallel ends just before it.
    tracer.Segment({lat, -180}, {lat, 179.999}, rules.parallelStep);
  }
}

// How wide and high a region of the earth (around its centre, `halfLon` and `halfLat` degrees each way) is
// on the map, in pixels; nothing where the map leaves a side of it out.
std::optional<std::pair<double, double>> PixelSpan(const MapFrame& frame, double lat, double lon,
                                                   double halfLat, double halfLon) {
  const auto w = frame.Forward(lat, lon - halfLon), e = frame.Forward(lat, lon + halfLon);
  const auto n = frame.Forward(lat + halfLat, lon), s = frame.Forward(lat - halfLat, lon);
  if (!w || !e || !n || !s) return std::nullopt;
  // Straight distances between opposite sides, so the size also holds where the projection turns
  // the region on the map.
  return std::pair{std::hypot(e->x - w->x, e->y - w->y), std::hypot(n->x - s->x, n->y - s->y)};
}

}  // namespace

const char* AwardLayerName(AwardLayerKind kind) {
  for (const LayerNames& n : kNames)
    if (n.kind == kind) return n.name;
  return "";
}

const char* AwardLayerTitle(AwardLayerKind kind) {
  for (const LayerNames& n : kNames)
    if (n.kind == kind) return n.title;
  return "";
}

// The match is exact, upper and lower case included; an unknown name gives nothing rather than a
// default layer.
std::optional<AwardLayerKind> AwardLayerNamed(std::string_view name) {
  for (const LayerNames& n : kNames)
    if (name == n.name) return n.kind;
  return std::nullopt;
}

// The awards whose keys the layer can show. States is spread over three, and AwardLegendText
// writes its parts in the order given here.
std::vector<Award> AwardsOfLayer(AwardLayerKind kind) {
  switch (kind) {
    case AwardLayerKind::Squares:
      return {Award::GridSquares};
    case AwardLayerKind::Fields:
      return {Award::GridFields};
    case AwardLayerKind::CqZones:
      return {Award::CqZones};
    case AwardLayerKind::ItuZones:
      return {Award::ItuZones};
    case AwardLayerKind::Dxcc:
      return {Award::Dxcc};
    case AwardLayerKind::States:
      return {Award::UsStates, Award::CanadianRegions, Award::AustralianStates};
    case AwardLayerKind::Continents:
      return {Award::Continents};
  }
  return {};
}

// Gives an index into the order of WacContinents, or -1 for a zone outside 1 to 40, which includes
// the 0 of a place without a zone. The result serves directly as a key of Award::Continents, so
// the constants must follow that order.
int ContinentOfCqZone(int zone, double longitude) {
  // AF AS EU NA OC SA, as WacContinents has them.
  constexpr int kAf = 0, kAs = 1, kEu = 2, kNa = 3, kOc = 4, kSa = 5;
  if (zone >= 1 && zone <= 8) return kNa;
  if (zone >= 9 && zone <= 13) return kSa;
  if (zone >= 14 && zone <= 16) return kEu;
  if (zone >= 17 && zone <= 26) return kAs;
  if (zone >= 27 && zone <= 32) return kOc;
  if (zone >= 33 && zone <= 39) return kAf;
  if (zone == 40) {
    // Zone 40 is divided by longitude. Wrapping comes first because outline points may run on past
    // 180: 318 becomes -42 and falls to NA.
    const double lon = WrapLongitude(longitude);
    return lon >= -75 && lon < -10 ? kNa : kEu;
  }
  return -1;
}

// Builds discs round the entity centres, used by EntityAt and Outlines when no entity outlines are
// loaded. The cells are sized before the early return, so EntityAt finds a valid, empty cell even
// when no disc was made.
AwardRegions::AwardRegions(const AwardTables& tables)
    : tables_(tables), discCells_(static_cast<std::size_t>(kCellColumns * kCellRows)) {
  if (!tables.countries || !tables.entityRegions.Empty()) return;
  for (int dxcc = 1; dxcc < InfoOf(Award::Dxcc).keys; ++dxcc) {
    const CountryEntity* entity = tables.countries->FindByDxcc(dxcc);
    if (entity == nullptr) continue;
    const GeoPoint centre{entity->Centre.Latitude, entity->Centre.Longitude};
    RegionOutline disc;
    disc.Number = dxcc;
    disc.Label = entity->Centre;
    std::vector<GeoDegrees> ring;
    // Bearings 0 to 360 in steps of 10 give 37 points, the last coming back to the first.
    for (int b = 0; b <= 360; b += 10) {
      const GeoPoint p = DestinationPoint(centre, b, kEntityDiscKm);
      // Running on past +-180 from the centre's side, as the outlines do.
      ring.push_back({p.latitude, centre.longitude + WrapLongitude(p.longitude - centre.longitude)});
    }
    disc.Rings.push_back(std::move(ring));
    // entityDiscs_ and entityCentres_ grow together, so this one index serves both; the cells
    // store it instead of the entity number.
    const int index = static_cast<int>(entityDiscs_.size());
    entityDiscs_.push_back(std::move(disc));
    entityCentres_.push_back(entity->Centre);
    // The cells the disc may reach into: a degree of latitude is 111 km.
    const double reachLat = kEntityDiscKm / 111.0 + 0.1;
    const double cosLat = std::cos(centre.latitude * kDeg);
    // Meridians draw together towards the poles, so the same distance covers more longitude: at
    // latitude 60 the cosine is 0.5 and the reach doubles. Close to a pole the whole circle is
    // taken, which also avoids dividing by almost zero.
    const double reachLon = cosLat > 0.02 ? std::min(180.0, reachLat / cosLat) : 180;
    const int row0 = std::max(0, static_cast<int>((centre.latitude - reachLat + 90) / 2));
    const int row1 = std::min(kCellRows - 1, static_cast<int>((centre.latitude + reachLat + 90) / 2));
    // Cells are 2 degrees wide. The columns may run past either edge here, hence floor, which
    // rounds negative values down where a plain cast would round them towards zero.
    const int col0 = static_cast<int>(std::floor((WrapLongitude(centre.longitude) - reachLon + 180) / 2));
    const int col1 = static_cast<int>(std::floor((WrapLongitude(centre.longitude) + reachLon + 180) / 2));
    for (int row = row0; row <= row1; ++row)
      for (int c = col0; c <= std::min(col1, col0 + kCellColumns - 1); ++c) {
        // Brings a column past the edge back round: -1 becomes the last column. The loop covers at
        // most kCellColumns columns, so a disc is not entered twice in a cell.
        const int col = ((c % kCellColumns) + kCellColumns) % kCellColumns;
        discCells_[static_cast<std::size_t>(row * kCellColumns + col)].push_back(index);
      }
  }
}

// Number of the entity with the nearest centre within kEntityDiscKm, or 0 when there is none. Only
// the discs listed in the place's cell are measured, so the cell arithmetic must match the
// constructor's. Where discs overlap the nearer centre wins, and at equal distance the later one.
int AwardRegions::EntityAt(double latitude, double longitude) const {
  // Latitude 90 and longitude 180 would land one past the last cell; the clamp puts them in it.
  const int row = std::clamp(static_cast<int>((latitude + 90) / 2), 0, kCellRows - 1);
  const int col = std::clamp(static_cast<int>((WrapLongitude(longitude) + 180) / 2), 0, kCellColumns - 1);
  int best = 0;
  double nearest = kEntityDiscKm;
  for (const int i : discCells_[static_cast<std::size_t>(row * kCellColumns + col)]) {
    const GeoDegrees& c = entityCentres_[static_cast<std::size_t>(i)];
    const double d = GreatCircleDistanceKm({latitude, longitude}, {c.Latitude, c.Longitude});
    if (d <= nearest) {
      nearest = d;
      best = entityDiscs_[static_cast<std::size_t>(i)].Number;
    }
  }
  return best;
}

// Turns a place into an award and a key for the tally. The tables answer 0 or nothing where they
// know no region; here that becomes -1, the one sign callers test for.
AwardRegionHit AwardRegions::At(AwardLayerKind kind, double latitude, double longitude) const {
  switch (kind) {
    case AwardLayerKind::Squares:
      return {Award::GridSquares, SquareKeyAt(latitude, longitude)};
    case AwardLayerKind::Fields: {
      const int square = SquareKeyAt(latitude, longitude);
      // The test is needed because -1 / 100 is 0 in C++, which would turn no square into field 0.
      // Otherwise dropping the last two digits gives the field: square 17134 lies in field 171.
      return {Award::GridFields, square < 0 ? -1 : square / 100};
    }
    case AwardLayerKind::CqZones: {
      const int zone = tables_.cqZones.Empty() ? 0 : tables_.cqZones.RegionAtOrNearest(latitude, longitude);
      return {Award::CqZones, zone > 0 ? zone : -1};
    }
    case AwardLayerKind::ItuZones: {
      const int zone = tables_.ituZones.Empty() ? 0 : tables_.ituZones.RegionAtOrNearest(latitude, longitude);
      return {Award::ItuZones, zone > 0 ? zone : -1};
    }
    case AwardLayerKind::Dxcc: {
      // Real outlines take precedence; the discs answer only when none are loaded. Outlines makes
      // the same choice, so the fill and the lines agree.
      const int dxcc = tables_.entityRegions.Empty() ? EntityAt(latitude, longitude)
                                                     : tables_.entityRegions.EntityAt(latitude, longitude);
      return {Award::Dxcc, dxcc > 0 ? dxcc : -1};
    }
    case AwardLayerKind::States: {
      const auto state = tables_.stateRegions.StateAt(latitude, longitude);
      if (!state) return {Award::UsStates, -1};
      return {state->award, state->key};
    }
    case AwardLayerKind::Continents: {
      // Antarctica counts for no continent of WAC.
      if (latitude < -60 || tables_.cqZones.Empty()) return {Award::Continents, -1};
      return {Award::Continents,
              ContinentOfCqZone(tables_.cqZones.RegionAtOrNearest(latitude, longitude), longitude)};
    }
  }
  return {};
}

// Returns a reference to a stored list, so the caller must not keep it beyond this object and its
// tables. Squares, fields and continents have no list here; DrawAwardOutlines builds their lines
// in other ways.
const std::vector<RegionOutline>& AwardRegions::Outlines(AwardLayerKind kind) const {
  switch (kind) {
    case AwardLayerKind::CqZones:
      return tables_.cqOutlines;
    case AwardLayerKind::ItuZones:
      return tables_.ituOutlines;
    case AwardLayerKind::Dxcc:
      return tables_.entityRegions.Empty() ? entityDiscs_ : tables_.entityRegions.Outlines();
    case AwardLayerKind::States:
      return tables_.stateRegions.Outlines();
    default:
      return none_;
  }
}

// The way back from an outline to its key, for layers that have outlines. Other kinds fall into
// the default and would be taken for entities.
AwardRegionHit AwardRegions::HitOf(AwardLayerKind kind, const RegionOutline& outline) const {
  switch (kind) {
    case AwardLayerKind::States: {
      const auto& states = tables_.stateRegions.States();
      // State outlines are numbered from 1. A number of 0 wraps round to a huge index, so the
      // single test below catches it as well as numbers past the end.
      const auto i = static_cast<std::size_t>(outline.Number - 1);
      if (i >= states.size()) return {Award::UsStates, -1};
      return {states[i].key.award, states[i].key.key};
    }
    case AwardLayerKind::CqZones:
      return {Award::CqZones, outline.Number};
    case AwardLayerKind::ItuZones:
      return {Award::ItuZones, outline.Number};
    default:
      return {Award::Dxcc, outline.Number};
  }
}

// Reads view.regions and view.tally without a test; FillAwardRegions checks both for null before
// it gets here.
AwardStatus AwardStatusAt(const AwardLayerView& view, AwardLayerKind kind, double latitude,
                          double longitude) {
  const AwardRegionHit hit = view.regions->At(kind, latitude, longitude);
  if (hit.key < 0) return AwardStatus::Needed;
  return view.tally->StatusOf(hit.award, hit.key);
}

// Works in two passes: blocks of pixels judged by their corners, then small regions which the
// corners missed. An empty surface or a view without regions or tally leaves the picture as it is.
void FillAwardRegions(RasterSurface& surface, const MapFrame& frame, AwardLayerKind kind,
                      const AwardLayerView& view) {
  const int w = surface.PixelWidth(), h = surface.PixelHeight();
  if (w <= 0 || h <= 0 || view.regions == nullptr || view.tally == nullptr) return;
  const auto inverse = frame.Projection().PictureInverse();
  const auto placeAt = [&](int px, int py) {
    // The place is taken at the middle of the pixel. The bands below call this from several
    // threads at once, so the inverse, the regions and the tally must allow reading side by side.
    return inverse->At({surface.FromPixelX(px + 0.5), surface.FromPixelY(py + 0.5)});
  };
  const auto statusAt = [&](int px, int py) {
    const auto place = placeAt(px, py);
    if (!place) return AwardStatus::Needed;
    return AwardStatusAt(view, kind, place->latitude, place->longitude);
  };
  // The share in 1/256 steps, as BlendArgb wants it, rounded: a share of 0.25 would be 64.
  const int weight = static_cast<int>(kAwardFillShare * 256 + 0.5);
  RasterSurface::PixelWriter pixels = surface.Pixels();
  // Blends with what the pixel already holds, so painting a pixel twice would tint it twice.
  const auto paint = [&](int px, int py, AwardStatus status) {
    if (status == AwardStatus::Needed) return;
    const Colour c = status == AwardStatus::Confirmed ? view.colours.confirmed : view.colours.worked;
    pixels.Write(px, py, FromArgb(BlendArgb(ToArgb(pixels.Read(px, py)), c, weight)));
  };

  // The status is worked out at the corners of blocks of pixels: a block whose corners agree takes their
  // status whole, the others pixel by pixel. Blocks grow with the picture (a square of the whole 8,000-pixel
  // map is still some forty pixels wide), so the work grows with the length of the borders, not the area.
  const int block = std::clamp(std::max(w, h) / 1000, 1, 8);
  // Columns counts corners, one more than the blocks: 2,001 pixels in blocks of 2 give 1,002
  // corners and 1,001 blocks, the last one cut short. Corners past the edge are pulled back to the
  // last pixel.
  const int columns = (w - 1) / block + 2, blockColumns = columns - 1;
  const int blockRows = (h + block - 1) / block;
  // The blocks left unfilled as needed whole: a small region inside one is looked for below.
  std::vector<std::uint8_t> neededBlock(static_cast<std::size_t>(blockColumns * blockRows), 0);
  // Bands of block rows on threads of their own: each writes its own rows only.
  const auto band = [&](int fromRow, int toRow) {
    // Two rows of corners are enough: the lower row of one block row becomes the upper row of the
    // next by the swap at the end, so a band does not work it out again.
    std::vector<AwardStatus> upper(static_cast<std::size_t>(columns)), lower(upper.size());
    const auto nodeRow = [&](int py, std::vector<AwardStatus>& row) {
      for (int c = 0; c < columns; ++c)
        row[static_cast<std::size_t>(c)] = statusAt(std::min(c * block, w - 1), py);
    };
    nodeRow(std::min(fromRow * block, h - 1), upper);
    for (int by = fromRow; by < toRow; ++by) {
      const int y0 = by * block, y1 = std::min(y0 + block, h);
      nodeRow(std::min(y0 + block, h - 1), lower);
      for (int c = 0; c < blockColumns; ++c) {
        const int x0 = c * block, x1 = std::min(x0 + block, w);
        if (x0 >= w) break;
        const auto i = static_cast<std::size_t>(c);
        const AwardStatus a = upper[i], b = upper[i + 1], d = lower[i], e = lower[i + 1];
        if (a == b && a == d && a == e) {
          if (a == AwardStatus::Needed) {
            // A byte for each block, not a bit, so bands on different threads can set neighbouring
            // blocks without touching the same memory.
            neededBlock[static_cast<std::size_t>(by * blockColumns + c)] = 1;
            continue;
          }
          for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) paint(px, py, a);
          continue;
        }
        for (int py = y0; py < y1; ++py)
          for (int px = x0; px < x1; ++px) paint(px, py, statusAt(px, py));
      }
      upper.swap(lower);
    }
  };
  // One thread for 64 block rows, up to 8 and no more than the machine reports.
  // hardware_concurrency may answer 0, which the clamp raises to 1.
  const int threads =
      std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()), blockRows / 64), 1, 8);
  if (threads == 1) {
    band(0, blockRows);
  } else {
    std::vector<std::thread> workers;
    // Neighbouring bands share their limit, so no row is lost or done twice: 1,000 rows on 3
    // threads split at 333 and 666.
    for (int t = 0; t < threads; ++t)
      workers.emplace_back(band, blockRows * t / threads, blockRows * (t + 1) / threads);
    // The workers use locals of this function by reference, and the pass below reads neededBlock,
    // so all have to finish first.
    for (std::thread& worker : workers) worker.join();
  }
  // With blocks of one pixel the upper left corner is the pixel itself, so nothing can fall
  // between the corners.
  if (block == 1) return;

  // Islands and discs of a few pixels fall between the corners: each worked one of the picture is filled
  // over the blocks of its box that were taken as needed.
  for (const RegionOutline& region : view.regions->Outlines(kind)) {
    const AwardRegionHit hit = view.regions->HitOf(kind, region);
    const AwardStatus status = view.tally->StatusOf(hit.award, hit.key);
    if (status == AwardStatus::Needed) continue;
    // The box starts inside out; if no point of the region is on the map, left stays greater than
    // right and the region is skipped below.
    double left = 1e18, right = -1e18, top = 1e18, bottom = -1e18;
    for (const auto& ring : region.Rings)
      for (const GeoDegrees& p : ring)
        if (const auto at = frame.Forward(p.Latitude, WrapLongitude(p.Longitude))) {
          left = std::min(left, at->x);
          right = std::max(right, at->x);
          top = std::min(top, at->y);
          bottom = std::max(bottom, at->y);
        }
    // Only small regions: a large one has block corners inside it (and one broken across the map's edge
    // would span the picture).
    if (left > right || right - left > 4 * block || bottom - top > 4 * block) continue;
    // One pixel is added on each side for the fractions cut off. A box wholly outside the picture
    // ends with its last column or row before its first, and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(left) - 1), x1 = std::min(w - 1, static_cast<int>(right) + 1);
    const int y0 = std::max(0, static_cast<int>(top) - 1), y1 = std::min(h - 1, static_cast<int>(bottom) + 1);
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px) {
        // Pixels in other blocks were settled by the first pass, and painting them again would
        // deepen their tint.
        if (!neededBlock[static_cast<std::size_t>((py / block) * blockColumns + px / block)]) continue;
        const auto place = placeAt(px, py);
        if (!place) continue;
        const AwardRegionHit at = view.regions->At(kind, place->latitude, place->longitude);
        // The box is larger than the region, so each pixel is asked for its own region before it
        // is painted.
        if (at.award == hit.award && at.key == hit.key) paint(px, py, status);
      }
  }
}

// Works out the texts and their boxes in pixels without drawing. Places are tried in order and an
// earlier label keeps its spot against a later one, so the order of the loops decides which names
// survive. Entities get no labels.
std::vector<AwardLabel> AwardLabels(const DrawingSurface& surface, const MapFrame& frame, AwardLayerKind kind,
                                    const AwardRegions& regions) {
  const FontSpec font = LabelFont(surface);
  const double textHeight = font.heightPixels;
  const double w = frame.PixelWidth(), h = frame.PixelHeight();
  std::vector<AwardLabel> labels;
  // A label centred on a place; kept where it lies on the picture and clear of those before it.
  const auto add = [&](const std::string& text, double lat, double lon) {
    const auto at = frame.Forward(lat, lon);
    if (!at) return;
    const double half = TextPixels(text, font) / 2;
    AwardLabel label{text, at->x - half, at->y - textHeight / 2, at->x + half, at->y + textHeight / 2};
    if (label.left < 0 || label.top < 0 || label.right > w || label.bottom > h) return;
    // Boxes that merely touch along an edge do not count as overlapping.
    for (const AwardLabel& l : labels)
      if (label.left < l.right && l.left < label.right && label.top < l.bottom && l.top < label.bottom)
        return;
    labels.push_back(std::move(label));
  };
  // A region's name at its centre where the region is wider and higher on the map than its name.
  const auto fitting = [&](const std::string& text, double lat, double lon, double halfLat, double halfLon) {
    const auto span = PixelSpan(frame, lat, lon, halfLat, halfLon);
    if (span && span->first >= TextPixels(text, font) + 4 && span->second >= textHeight + 2)
      add(text, lat, lon);
  };
  switch (kind) {
    case AwardLayerKind::CqZones:
    case AwardLayerKind::ItuZones:
      for (const RegionOutline& zone : regions.Outlines(kind))
        add(std::to_string(zone.Number), zone.Label.Latitude, zone.Label.Longitude);
      break;
    case AwardLayerKind::Fields:
      // 18 columns of 18 fields: key / 18 counts 20-degree steps eastwards and key % 18 counts
      // 10-degree steps northwards. Key 171 is column 9, row 9, with its centre at latitude 5,
      // longitude 10.
      for (int key = 0; key < 324; ++key)
        fitting(FieldOfKey(key), -85.0 + 10 * (key % 18), -170.0 + 20 * (key / 18), 5, 10);
      break;
    case AwardLayerKind::Squares: {
      // Only squares of the picture are looked at: a square's centre at its pixel, after a quick look at
      // whether a name could fit anywhere (on the whole map none does).
      const double widest = frame.Facts().grid.squareUnits(frame.Geometry()) * frame.PixelWidth() /
                            std::fabs(frame.Scale().width) * 2;
      if (widest < TextPixels("MM00", font)) break;
      for (int key = 0; key < 32400; ++key) {
        // Key 17134 is field 171 and square 34: longitude -180 + 180 + 6 + 1 = 7, latitude -90 +
        // 90 + 4 + 0.5 = 4.5, the centre of the square.
        const int field = key / 100, square = key % 100;
        const double lon = -180.0 + 20 * (field / 18) + 2 * (square / 10) + 1;
        const double lat = -90.0 + 10 * (field % 18) + (square % 10) + 0.5;
        fitting(SquareOfKey(key), lat, lon, 0.5, 1);
      }
      break;
    }
    case AwardLayerKind::Continents:
      // kContinentLabels is read by the same index, so it needs an entry for each continent, in
      // the same order.
      for (std::size_t i = 0; i < WacContinents().size(); ++i)
        add(std::string(WacContinents()[i]), kContinentLabels[i].Latitude, kContinentLabels[i].Longitude);
      break;
    case AwardLayerKind::States:
      // A state's code where its land is wider and higher on the map than the code.
      for (const RegionOutline& region : regions.Outlines(kind)) {
        const AwardRegionHit hit = regions.HitOf(kind, region);
        if (hit.key < 0) continue;
        const std::string code = KeyText(hit.award, hit.key);
        double left = 1e18, right = -1e18, top = 1e18, bottom = -1e18;
        for (const auto& ring : region.Rings)
          for (const GeoDegrees& p : ring)
            if (const auto at = frame.Forward(p.Latitude, WrapLongitude(p.Longitude))) {
              left = std::min(left, at->x);
              right = std::max(right, at->x);
              top = std::min(top, at->y);
              bottom = std::max(bottom, at->y);
            }
        // The limit of half the picture drops states whose box is stretched by lying on both edges
        // of the map. A state with no point on the map has a hugely negative width and fails the
        // first test.
        if (right - left >= TextPixels(code, font) + 4 && bottom - top >= textHeight + 2 &&
            right - left < w / 2)
          add(code, region.Label.Latitude, region.Label.Longitude);
      }
      break;
    case AwardLayerKind::Dxcc:
      break;
  }
  return labels;
}

// Draws the borders with a pen of 1 and, if asked, the names over them. The pen width and text
// colour are put back at the end, so a new early return would have to restore them too.
void DrawAwardOutlines(DrawingSurface& surface, const MapFrame& frame, AwardLayerKind kind,
                       const AwardRegions& regions, Colour colour, bool labels) {
  const int pen = surface.PenWidth();
  surface.SetPenWidth(1);
  GeoTracer tracer(surface, frame, colour);
  switch (kind) {
    case AwardLayerKind::Squares:
      // The lines between squares come only when the map is large enough for them; the field lines
      // are drawn in either case.
      if (GridSquaresVisible(surface, frame)) TraceGrid(tracer, frame, 2, 1);
      TraceGrid(tracer, frame, 20, 10);
      break;
    case AwardLayerKind::Fields:
      TraceGrid(tracer, frame, 20, 10);
      break;
    case AwardLayerKind::Continents: {
      // The zone borders where the continent changes across them.
      const RegionIndex& zones = regions.Tables().cqZones;
      for (const RegionOutline& zone : regions.Tables().cqOutlines)
        for (const auto& ring : zone.Rings) {
          tracer.Lift();
          for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            const GeoDegrees a = ring[i], b = ring[i + 1];
            const double dx = b.Longitude - a.Longitude, dy = b.Latitude - a.Latitude;
            const double len = std::hypot(dx, dy);
            // Repeated points give no direction, and the division by len below would fail.
            if (len == 0) continue;
            const double mx = (a.Longitude + b.Longitude) / 2, my = (a.Latitude + b.Latitude) / 2;
            // A step of 0.3 degrees at right angles to the border, from its middle. For a border
            // running north dx is 0, so ox is -0.3 and the first probe lies to the west, the
            // second to the east.
            const double ox = -dy / len * 0.3, oy = dx / len * 0.3;
            // South of -60 there is no continent, as in AwardRegions::At. Zones 14 and 15 are both
            // EU, so their border is passed over; between 14 (EU) and 33 (AF) it is drawn.
            const int left =
                my + oy < -60 ? -1 : ContinentOfCqZone(zones.RegionAtOrNearest(my + oy, mx + ox), mx + ox);
            const int right =
                my - oy < -60 ? -1 : ContinentOfCqZone(zones.RegionAtOrNearest(my - oy, mx - ox), mx - ox);
            if (left == right) {
              tracer.Lift();
              continue;
            }
            tracer.Lift();
            // Sets the starting point, which Segment leaves to its caller.
            tracer.To(a.Latitude, a.Longitude);
            tracer.Segment(a, b, 0.5);
          }
        }
      break;
    }
    default:
      for (const RegionOutline& region : regions.Outlines(kind))
        for (const auto& ring : region.Rings) TraceRing(tracer, ring);
      break;
  }
  if (labels) {
    // The halo text is printed with the surface's own colour set to the outline colour; the old
    // one is kept to be restored.
    const Colour fore = surface.ForeColour();
    surface.SetForeColour(colour);
    const FontSpec font = LabelFont(surface);
    for (const AwardLabel& label : AwardLabels(surface, frame, kind, regions))
      PrintWithHalo(surface, surface.FromPixelX(label.left), surface.FromPixelY(label.top), label.text, font);
    surface.SetForeColour(fore);
  }
  surface.SetPenWidth(pen);
}

// One part for each award of the layer, two blanks between them. With 12 worked and 7 confirmed of
// 40, a part reads as the title, then "12 / 7 of 40" and the accepted confirmations in brackets.
std::string AwardLegendText(AwardLayerKind kind, const AwardTally& tally) {
  std::string text;
  for (const Award a : AwardsOfLayer(kind)) {
    if (!text.empty()) text += "  ";
    text += std::string(InfoOf(a).title) + " " + std::to_string(tally.Worked(a)) + " / " +
            std::to_string(tally.Confirmed(a)) + " of " + std::to_string(tally.Total(a)) + " (" +
            ConfirmationsText(tally.Rules().Of(a)) + ")";
  }
  return text;
}

}  // namespace tolvane
