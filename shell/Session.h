#pragma once

#include <string>

#include "map/MapSession.h"

// The state of one running Tolvane: the map's part (map/MapSession.h) and what only the shell reads — the
// window's once-only questions. The Google Map Options are not here: the window program and tolvane-cli kmz
// hold them for the options window and the export, the only two that read them. Commands take it; what they
// call in the map takes the map's part or the piece it needs.
namespace tolvane {

struct Session : MapSession {
  using MapSession::MapSession;

  bool MapReady = false;  // the window has the map laid out; its resizes are the user's
  // Whether the window has named the lines the field list lacks for the position option, or that the country
  // table is missing: each is said once.
  bool MissingPositionFieldsShown = false;
  bool CountryTableMissingShown = false;
};

}  // namespace tolvane
