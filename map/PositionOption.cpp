#include "map/PositionOption.h"

#include "map/ProjectionTable.h"

namespace tolvane {

PositionFields SelectedPositionFields(const OptionGroup& positions) {
  switch (positions.Selected()) {
    case 1:
      return PositionFields::Standard;
    case 2:
      return PositionFields::StandardAndCountry;
    default:
      return PositionFields::Logger32;
  }
}

void ReadPositionsOption(Session& session, const char* section, OptionGroup& positions) {
  positions.Select(static_cast<int>(PositionFieldsFromName(session.ReadIniString(section, kPositionsKey))));
}

void WritePositionsOption(Session& session, const char* section, const OptionGroup& positions) {
  const PositionFields chosen = SelectedPositionFields(positions);
  if (positions.Selected() < 0 ||
      PositionFieldsFromName(session.ReadIniString(section, kPositionsKey)) == chosen)
    return;
  session.WriteIniString(section, kPositionsKey, std::string(PositionFieldsName(chosen)));
}

PositionFields ShownPositionFields(Session& session) {
  return SelectedPositionFields(ShownOptions(session).positions);
}

PositionResolver ShownPositionResolver(Session& session) {
  return MakePositionResolver(ShownPositionFields(session), session.programDir);
}

}  // namespace tolvane
