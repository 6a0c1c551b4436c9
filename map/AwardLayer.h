#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/AwardCredit.h"
#include "awards/AwardTally.h"
#include "map/MapFrame.h"
#include "platform/DrawingSurface.h"
#include "platform/RasterSurface.h"

// The award layers: the regions of one award (grid fields or squares, CQ or ITU zones, DXCC entities, the
// state awards, continents) filled where they are confirmed or worked, outlined and named where the names
// fit. The fill is worked out pixel by pixel from the place each pixel shows, so it follows every map, zoom,
// the date line and the azimuthal map's antipodal cap as the base map does; the outlines are lines traced
// through the projection like the coastlines.
namespace tolvane {

enum class AwardLayerKind { Squares, Fields, CqZones, ItuZones, Dxcc, States, Continents };
inline constexpr std::array<AwardLayerKind, 7> kAllAwardLayers{
    AwardLayerKind::Squares, AwardLayerKind::Fields, AwardLayerKind::CqZones,   AwardLayerKind::ItuZones,
    AwardLayerKind::Dxcc,    AwardLayerKind::States, AwardLayerKind::Continents};

// "squares", "fields", "cq", "itu", "dxcc", "states", "continents": the names tolvane-cli takes.
const char* AwardLayerName(AwardLayerKind kind);
// The menu's and the KMZ folder's title ("CQ Zones").
const char* AwardLayerTitle(AwardLayerKind kind);
std::optional<AwardLayerKind> AwardLayerNamed(std::string_view name);
// The awards a layer shows: one, or the three state awards.
std::vector<Award> AwardsOfLayer(AwardLayerKind kind);

// The continent of WAC (its key, WacContinents) a CQ zone lies in, at a longitude: zone 40 is Greenland's
// (North America) west of 10 degrees west, Europe's Arctic islands east of it. -1 for no zone.
int ContinentOfCqZone(int zone, double longitude);

// The region of a layer at a place: the award it counts for and its key, -1 for none.
struct AwardRegionHit {
  Award award = Award::Dxcc;
  int key = -1;
};

// The regions of every layer, looked up and outlined: the zone, entity and state outlines of the tables;
// tables without entity outlines give each entity a disc of kEntityDiscKm around its table position.
class AwardRegions {
 public:
  static constexpr double kEntityDiscKm = 100;
  explicit AwardRegions(const AwardTables& tables);

  AwardRegionHit At(AwardLayerKind kind, double latitude, double longitude) const;
  // The outlines a layer is drawn with (the zones, the entities, the states); empty for the grid, whose
  // lines are the meridians and parallels of its squares, and for the continents, drawn along the zones.
  const std::vector<RegionOutline>& Outlines(AwardLayerKind kind) const;
  // The award and key an outline of the layer stands for.
  AwardRegionHit HitOf(AwardLayerKind kind, const RegionOutline& outline) const;
  const AwardTables& Tables() const { return tables_; }

 private:
  int EntityAt(double latitude, double longitude) const;

  const AwardTables& tables_;
  std::vector<RegionOutline> entityDiscs_;
  std::vector<GeoDegrees> entityCentres_;  // by disc
  // Discs by 2-degree cell of latitude and longitude: those that may reach into it.
  static constexpr int kCellColumns = 180, kCellRows = 90;
  std::vector<std::vector<int>> discCells_;
  std::vector<RegionOutline> none_;
};

struct AwardColours {
  Colour confirmed = 0, worked = 0;
  Colour outline = MakeColour(60, 60, 80);
  Colour otherOutline = MakeColour(140, 140, 150);
};

// The share of the class colour laid over the map in a filled region.
inline constexpr double kAwardFillShare = 0.45;

// What a layer is drawn from.
struct AwardLayerView {
  const AwardRegions* regions = nullptr;
  const AwardTally* tally = nullptr;
  AwardColours colours;
};

// The status a layer gives a place: the region's, the best of the three state awards for the states.
AwardStatus AwardStatusAt(const AwardLayerView& view, AwardLayerKind kind, double latitude, double longitude);

// Lays the confirmed and the worked colours over the regions of `kind` with that status, in the frame's map
// units (the surface's scale set to the frame's); needed regions and pixels that show no place are left as
// they are.
void FillAwardRegions(RasterSurface& surface, const MapFrame& frame, AwardLayerKind kind,
                      const AwardLayerView& view);
// The outlines of the regions of `kind` in `colour`, and with `labels` their names where they fit: zone
// numbers at the zones' label places, the names of the fields and squares at their centres when the region
// is wide enough on the map for its name.
void DrawAwardOutlines(DrawingSurface& surface, const MapFrame& frame, AwardLayerKind kind,
                       const AwardRegions& regions, Colour colour, bool labels);

// A label at its place on the map: the text and its pixel box.
struct AwardLabel {
  std::string text;
  double left, top, right, bottom;  // pixels of the frame
};
std::vector<AwardLabel> AwardLabels(const DrawingSurface& surface, const MapFrame& frame, AwardLayerKind kind,
                                    const AwardRegions& regions);

// The line of the legend of a layer: "WAZ 38 / 35 of 40 (card, LoTW)"; the state awards one after another.
std::string AwardLegendText(AwardLayerKind kind, const AwardTally& tally);

}  // namespace tolvane
