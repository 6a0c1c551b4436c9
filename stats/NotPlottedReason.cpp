/*
 * Turns the stored reason byte back into its enumerator and returns a fixed text for it.
 */
#include "stats/NotPlottedReason.h"

#include "loginput/PositionResolver.h"

namespace tolvane {

std::string_view NotPlottedReasonText(std::uint8_t reason) {
  using U = PositionResolver::Unplaced;
  // Without a default label a compiler can warn about an enumerator not handled here; a byte that
  // matches none falls through to the last return.
  switch (static_cast<U>(reason)) {
    case U::NoPosition:
      return "No position in the fields read";
    case U::UnreadableLogger32:
      return "Logger32 fields that do not read";
    case U::UnreadableLatLon:
      return "LAT/LON that does not read";
    case U::UnreadableGrid:
      return "Grid square that does not read";
    case U::UnreadableVucc:
      return "VUCC grids that do not read";
  }
  return "Not known";
}

}  // namespace tolvane
