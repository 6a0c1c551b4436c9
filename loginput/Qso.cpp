/*
 * Makes a Qso from the field values of one record, working out its class and position on the way.
 */
#include "loginput/Qso.h"

namespace tolvane {

Qso MakeQso(const QsoFieldValues& v, const PositionResolver& positions) {
  Qso q;
  q.Call = v.Call;
  q.Band = v.Band;
  q.Mode = v.Mode;
  q.Iota = v.Iota;
  q.Country = v.Country;
  q.Logger32Latitude = v.Latitude;
  q.Logger32Longitude = v.Longitude;
  q.QsoDate = v.QsoDate;
  q.TimeOn = v.TimeOn;
  q.HeardCall = v.Call.ends_with('=');
  q.QslReceived = IsYes(v.QslRcvd) || IsYes(v.EqslQslRcvd) || IsYes(v.LotwQslRcvd);
  q.Class = ClassifyQso(q.HeardCall, q.QslReceived);
  q.Position = positions.Resolve(v);
  float longitude = 0;
  // A position from the Logger32 fields settles it; otherwise the longitude is parsed by itself,
  // so that a record without a usable latitude still counts.
  q.GivesLongitude = (q.Position && q.Position->Source == PositionSource::Logger32) ||
                     ParseCoordinate(v.Longitude, 180, longitude);
  return q;
}

}  // namespace tolvane
