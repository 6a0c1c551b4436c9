/*
 * Finds by hand where a number ends, then leaves the conversion to std::from_chars, which ignores
 * the locale. ReadLeadingDecimal tolerates text after the number and reports the length it used;
 * ParseDecimal builds on it and turns down leftovers and out-of-range values.
 */
#include "platform/DecimalText.h"

#include <charconv>
#include <string>

namespace tolvane {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<DecimalReading> ReadLeadingDecimal(std::string_view text, DecimalSyntax syntax) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool plus = false;
  if (i < n && (text[i] == '-' || (syntax.plusSign && text[i] == '+'))) plus = text[i++] == '+';
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  std::size_t comma = std::string_view::npos;
  if (i < n && (text[i] == '.' || (syntax.commaSeparator && text[i] == ','))) {
    if (text[i] == ',') comma = i;
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the separator count together: "5." and ".5" pass, "-" and "." do not.
  if (digits == 0) return std::nullopt;
  if (syntax.exponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t expStart = j;
    while (j < n && IsDigit(text[j])) ++j;
    // The exponent counts only if digits follow: "2e+" reads as 2 with length 1.
    if (j > expStart) i = j;
  }

  DecimalReading reading;
  reading.length = i;
  // from_chars takes neither a "+" nor a ",": the number is handed over without the one and with the other
  // made a ".". Numbers with a comma are short settings values, so the copy is small.
  std::string_view number = text.substr(plus ? 1 : 0, i - (plus ? 1 : 0));
  std::string copy;
  if (comma != std::string_view::npos) {
    copy.assign(number);
    // A dropped "+" shifts the index by one: in "+1,5" the comma is at 2, in the copy "1,5" at 1.
    copy[comma - (plus ? 1 : 0)] = '.';
    number = copy;
  }
  double v = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::general);
  // "1e999" ends here: value stays 0, while length is still 5.
  if (r.ec == std::errc::result_out_of_range)
    reading.outOfRange = true;
  else
    reading.value = v;
  return reading;
}

std::optional<double> ParseDecimal(std::string_view text, DecimalSyntax syntax) {
  const auto reading = ReadLeadingDecimal(text, syntax);
  if (!reading || reading->length != text.size() || reading->outOfRange) return std::nullopt;
  return reading->value;
}

}  // namespace tolvane
