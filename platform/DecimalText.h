#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The one reader of decimal numbers in text. Every number the program reads from a log, a settings file, a
// data file or a command line goes through it; the readings differ only in the syntax they accept and in
// what they make of text that is no number, and each of those is a named function beside the code that
// needs it.
namespace tolvane {

struct DecimalSyntax {
  bool exponent = false;        // "e" or "E", an optional sign and digits may follow the number
  bool commaSeparator = false;  // "," as well as "." separates the fraction
  bool plusSign = true;         // a leading "+" is accepted
};

struct DecimalReading {
  double value = 0;         // 0 when out of range
  std::size_t length = 0;   // characters of the number, sign and exponent included
  bool outOfRange = false;  // too large or too small in magnitude for a double
};

// The decimal number at the start of `text`: sign? (digits (separator digits*)? | separator digits)
// exponent?. An "e" without digits after it is not part of the number. Nothing when no number starts the
// text (no digit before the first other character). No blanks are skipped.
std::optional<DecimalReading> ReadLeadingDecimal(std::string_view text, DecimalSyntax syntax);

// The whole text as one decimal number, within the range of a double; nothing otherwise.
std::optional<double> ParseDecimal(std::string_view text, DecimalSyntax syntax);

}  // namespace tolvane
