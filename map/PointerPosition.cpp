/*
 * Turns a pointer position on the map into the status line text. PointerPositionText inverts the
 * projection to a latitude and longitude, adds the locator square, and has PathFromHomeText append
 * the distance and both bearings. That text is put together from the parts PathFromHome computes,
 * so both functions show the same figures for a place. Numbers pass through the system locale and
 * then Latin1, so the result holds one byte per character.
 */
#include "map/PointerPosition.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <optional>

#include "loginput/Maidenhead.h"
#include "map/GreatCircle.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {

constexpr double kKmPerMile = 1.609344;

// Locale text in the 8-bit form the engine keeps: a character outside Latin-1 (a narrow no-break space as
// group separator) becomes a no-break space.
std::string Latin1(const QString& text) {
  std::string out;
  // Works per UTF-16 unit, so a character outside the basic plane gives two no-break spaces.
  for (const QChar c : text) out += c.unicode() < 256 ? static_cast<char>(c.unicode()) : '\xA0';
  return out;
}

std::string Degrees(double value, int decimals) {
  return Latin1(QLocale::system().toString(value, 'f', decimals)) + "\xB0";
}

}  // namespace

PathFromHomeParts PathFromHome(const MapGeometryState& geo, double latitude, double longitude, bool miles) {
  const GeoPoint home{geo.HomeLatitude, geo.HomeLongitude};
  const PathFigures paths = PathsBetween(home, GeoPoint{latitude, longitude});
  // PathsBetween answers in kilometres, so only the miles option needs a conversion: 1609.344 km
  // give 1000 mi.
  const double distance = miles ? paths.shortKm / kKmPerMile : paths.shortKm;
  // Whole degrees of bearing: 359.6 reads as 0, not 360.
  const auto bearing = [](double b) {
    const long long whole = std::llround(b) % 360;
    return Latin1(QLocale::system().toString(whole)) + "\xB0";
  };
  return {Latin1(QLocale::system().toString(std::llround(distance))) + (miles ? " mi" : " km"),
          bearing(paths.shortBearing), bearing(paths.longBearing)};
}

std::string PathFromHomeText(const MapGeometryState& geo, double latitude, double longitude, bool miles) {
  const PathFromHomeParts p = PathFromHome(geo, latitude, longitude, miles);
  return p.distance + "   short path " + p.shortBearing + "   long path " + p.longBearing;
}

std::string PointerPositionText(const ViewMenus& menus, const MapFrame& frame, double x, double y) {
  const std::optional<GeoPoint> place = frame.Projection().Inverse({x, y});
  if (!place) return {};
  // The hemisphere letter carries the sign, hence the absolute values; exactly zero reads as N or
  // E.
  return Degrees(std::fabs(place->latitude), 2) + (place->latitude < 0 ? " S  " : " N  ") +
         Degrees(std::fabs(place->longitude), 2) + (place->longitude < 0 ? " W   " : " E   ") +
         MaidenheadLocator(place->latitude, place->longitude, 6) + "   " +
         PathFromHomeText(frame.Geometry(), place->latitude, place->longitude, menus.mnuMiles.Checked());
}

}  // namespace tolvane
