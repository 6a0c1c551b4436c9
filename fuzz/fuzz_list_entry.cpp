// Feeds arbitrary text to the statistics window's reading of a class-list entry and to the pick that draws
// the plot line from it: whatever the entry holds, the pick either draws to a finite position on the map's
// scale or leaves the line alone.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "platform/headless/HeadlessToolkit.h"
#include "stats/MapStats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static tolvane::HeadlessToolkit toolkit;
  static tolvane::IniFile ini("", tolvane::IniFile::Mode::MemoryOnly);
  static tolvane::MapSession session(toolkit, ini, "");
  const std::string entry(reinterpret_cast<const char*>(data), size);

  const auto position = tolvane::ParseListEntryPosition(entry);
  if (position && !(std::isfinite(position->x) && std::isfinite(position->y) &&
                    std::fabs(position->x) <= 1e6 && std::fabs(position->y) <= 1e6))
    std::abort();

  // Alternate the projections so that both starts of the line are exercised.
  const bool azimuthal = size % 2 == 0;
  tolvane::ShowProjection(session, azimuthal ? tolvane::AzimuthalMap() : tolvane::MillerMap());
  session.plotLine.Hide();
  session.plotLine.x2 = session.plotLine.y2 = 12345;
  const bool drawn = tolvane::PickClassListEntry(session, entry);
  if (drawn != position.has_value()) std::abort();
  const tolvane::PlotLine& line = session.plotLine;
  if (drawn && (!line.visible || line.x2 != position->x || line.y2 != position->y)) std::abort();
  if (!drawn && (line.visible || line.x2 != 12345 || line.y2 != 12345)) std::abort();
  return 0;
}
