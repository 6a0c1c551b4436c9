#include "loginput/QsoClass.h"

#include <gtest/gtest.h>

#include <string>

#include "loginput/Qso.h"

namespace tolvane {
namespace {

// The map's rule and the export's side by side: they part only for a heard call with a QSL.
TEST(QsoClasses, MapAndExportRulesSideBySide) {
  struct Case {
    std::string call, qsl, eqsl, lotw;
    QsoClass map;
    std::optional<QsoClass> exported;
  };
  using enum QsoClass;
  const Case cases[] = {
      {"ABC1D=", "Y", "Y", "Y", Heard, std::nullopt},
      {"ABC1D=", "", "", "Y", Heard, std::nullopt},
      {"ABC1D= ", "", "", "", Heard, Heard},
      {"=", "", "", "", Heard, Heard},
      {"ABC1D", "", "", "Y", Confirmed, Confirmed},
      {"ABC1D", "", "Y", "", Confirmed, Confirmed},
      {"ABC1D", "Y", "", "", Confirmed, Confirmed},
      {"ABC1D", " Y ", "", "", Confirmed, Confirmed},
      {"", "Y", "", "", Confirmed, Confirmed},
      {"ABC1D", "y", "", "", Worked, Worked},
      {"ABC1D", "YES", "N", "R", Worked, Worked},
      {"=ABC1D", "", "", "", Worked, Worked},
      {"", "", "", "", Worked, Worked},
  };
  const PositionResolver positions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call + "|" + c.qsl + "|" + c.eqsl + "|" + c.lotw);
    EXPECT_EQ(ClassifyQso(c.call, c.qsl, c.eqsl, c.lotw), c.map);
    // The one step from field values (already trimmed, as ReadQsoFieldValues gives them) agrees.
    QsoFieldValues v;
    v.Call = TrimBlanks(c.call);
    v.QslRcvd = TrimBlanks(c.qsl);
    v.EqslQslRcvd = TrimBlanks(c.eqsl);
    v.LotwQslRcvd = TrimBlanks(c.lotw);
    const Qso q = MakeQso(v, positions);
    EXPECT_EQ(q.Class, c.map);
    EXPECT_EQ(ExportClassOf(q.HeardCall, q.QslReceived), c.exported);
  }
}

}  // namespace
}  // namespace tolvane
