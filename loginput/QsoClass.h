#pragma once

#include <optional>
#include <string_view>

// The confirmation classes and the two rules that give them: the map's and the Google Earth export's.
namespace tolvane {

enum class QsoClass : unsigned char { Confirmed, Worked, Heard };

// 'C', 'W', 'H': the letter a class is written with in dumps and test reports.
char ClassLetter(QsoClass c);

// Whether a QSL field says a QSL was received: exactly "Y" without its leading and trailing blanks.
bool IsYes(std::string_view value);

// The map's rule: Heard when the call ends with "=" (a station only heard), else Confirmed when a QSL was
// received, else Worked.
QsoClass ClassifyQso(bool heardCall, bool qslReceived);
// The same from the field values: the call and the three QSL fields, compared without their leading and
// trailing blanks; a QSL counts only as exactly "Y".
QsoClass ClassifyQso(std::string_view call, std::string_view qsl, std::string_view eqsl,
                     std::string_view lotw);

// The export's rule differs in one case: a heard call with a QSL received is in no folder at all (the
// map counts it as Heard).
std::optional<QsoClass> ExportClassOf(bool heardCall, bool qslReceived);

}  // namespace tolvane
