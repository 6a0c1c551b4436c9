#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "map/GreatCircle.h"

// Where a zoomed base map takes its coastlines and its land from: the polylines of coast and lake shore that
// cross a box of the earth, and whether a place is land (inside an odd number of rings: lakes are water,
// islands in lakes land again). The whole-world maps keep drawing Mapper.pnt as they always did; only a
// region of the map asks a source.
namespace tolvane {

struct MapSession;

// A place and the ground within a distance of it.
struct GeoCap {
  GeoPoint centre;
  double radiusKm = 0;
};

// A box of latitude and longitude in degrees. West above east runs across the date line; a box of every
// longitude has west -180 and east 180.
struct GeoBox {
  double south = -90, west = -180, north = 90, east = 180;
  // When known, what a view shows of the box lies within this cap as well: a zoomed view near a pole has a
  // box of every longitude but shows a corner of them (a source may leave out what lies farther).
  std::optional<GeoCap> within = std::nullopt;
  // When known, the least ground one pixel of the view spans at a place, in km (0 where unknown): a source
  // may leave out a closed shoreline (a lake, an islet) under two pixels across, which would show as a dot
  // of outline. What lies inside it then takes the colour of the ground round it.
  std::function<double(const GeoPoint&)> kmPerPixel = nullptr;
  bool WholeWorld() const { return south <= -90 && north >= 90 && west <= -180 && east >= 180; }
  // Whether the box and the one of a line (its own west to east, not across the date line) share a place.
  bool Meets(const GeoBox& line) const;
};

class CoastSource {
 public:
  virtual ~CoastSource() = default;
  // Every polyline that may cross the box, in turn (more may come; none that lies wholly outside need).
  virtual void ForEachLine(const GeoBox& box,
                           const std::function<void(std::span<const GeoPoint>)>& visit) const = 0;
  virtual bool IsLand(double latitude, double longitude) const = 0;
};

// The coast of the coastline file of the program folder (Mapper.pnt); nothing without one.
std::shared_ptr<const CoastSource> WholeWorldCoast(const MapSession& session);

// The coast a base map of `box` at `zoom` times the whole map draws: the whole-world coast unless a finer
// one serves that box at that zoom. Nothing when there is no coast to draw.
std::shared_ptr<const CoastSource> CoastSourceFor(const MapSession& session, const GeoBox& box, double zoom);

}  // namespace tolvane
