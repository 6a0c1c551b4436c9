/*
 * Sorts QSOs into confirmation classes from the "=" at the end of the call and the QSL fields. The
 * overloads on field values and for the export both end in the one rule on two flags.
 */
#include "loginput/QsoClass.h"

#include "loginput/FieldTable.h"

namespace tolvane {

bool IsYes(std::string_view value) {
  const std::string_view t = TrimBlanks(value);
  // A lower-case "y" does not count.
  return t.size() == 1 && t[0] == 'Y';
}

char ClassLetter(QsoClass c) {
  switch (c) {
    case QsoClass::Confirmed:
      return 'C';
    case QsoClass::Worked:
      return 'W';
    case QsoClass::Heard:
      return 'H';
  }
  return '?';
}

QsoClass ClassifyQso(bool heardCall, bool qslReceived) {
  // Heard is tested first, so a QSL never turns a heard call into Confirmed.
  if (heardCall) return QsoClass::Heard;
  return qslReceived ? QsoClass::Confirmed : QsoClass::Worked;
}

QsoClass ClassifyQso(std::string_view call, std::string_view qsl, std::string_view eqsl,
                     std::string_view lotw) {
  return ClassifyQso(TrimBlanks(call).ends_with('='), IsYes(qsl) || IsYes(eqsl) || IsYes(lotw));
}

std::optional<QsoClass> ExportClassOf(bool heardCall, bool qslReceived) {
  if (heardCall && qslReceived) return std::nullopt;
  return ClassifyQso(heardCall, qslReceived);
}

}  // namespace tolvane
