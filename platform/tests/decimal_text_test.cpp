/*
 * Pins down which decimal texts the parser takes under different syntaxes. ReadLeadingDecimal is
 * tested for the value and the number of characters it uses, ParseDecimal for accepting a text
 * only when the number fills it completely. Numbers beyond the range of a double are reported by
 * the first and refused by the second.
 */
#include "platform/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tolvane {
namespace {

constexpr DecimalSyntax kPlain{};
constexpr DecimalSyntax kExponent{.exponent = true};
// The comma is taken in addition to the point, not in its place: "1,5" and "1.5" both read as 1.5,
// and the second separator ends the number.
constexpr DecimalSyntax kComma{.commaSeparator = true};
constexpr DecimalSyntax kNoPlus{.exponent = true, .plusSign = false};

TEST(ReadLeadingDecimal, FindsTheNumberAtTheStartAndItsLength) {
  struct Case {
    std::string text;
    DecimalSyntax syntax;
    std::optional<double> value;  // nothing: no number starts the text
    std::size_t length;
  } cases[] = {
      {"42.5", kPlain, 42.5, 4},
      {"-71.0589W", kPlain, -71.0589, 8},
      {"+5", kPlain, 5, 2},
      {"+5", kNoPlus, std::nullopt, 0},
      {".5", kPlain, 0.5, 2},
      {"5.", kPlain, 5, 2},
      {"-.5x", kPlain, -0.5, 3},
      {".", kPlain, std::nullopt, 0},
      {"-", kPlain, std::nullopt, 0},
      {"+-5", kPlain, std::nullopt, 0},
      {" 5", kPlain, std::nullopt, 0},  // blanks are the caller's
      {"1.5.3", kPlain, 1.5, 3},
      {"1e5", kPlain, 1, 1},
      {"1e5", kExponent, 1e5, 3},
      {"1E-2x", kExponent, 0.01, 4},
      {"2e", kExponent, 2, 1},  // an exponent needs digits
      {"2e+", kExponent, 2, 1},
      {"1,5", kPlain, 1, 1},
      {"1,5", kComma, 1.5, 3},
      {"+1,5,3", kComma, 1.5, 4},
      {"1.5,3", kComma, 1.5, 3},
      {"inf", kExponent, std::nullopt, 0},
      {"nan", kExponent, std::nullopt, 0},
      {"0x10", kExponent, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = ReadLeadingDecimal(c.text, c.syntax);
    // A mismatch must end the test here, because both optionals are dereferenced below.
    ASSERT_EQ(r.has_value(), c.value.has_value());
    if (!r) continue;
    EXPECT_EQ(r->value, *c.value);
    EXPECT_EQ(r->length, c.length);
    EXPECT_FALSE(r->outOfRange);
  }
}

TEST(ReadLeadingDecimal, OutOfRangeBothWays) {
  for (const char* text : {"1e999", "-1e400", "1e-999"}) {
    SCOPED_TRACE(text);
    const auto r = ReadLeadingDecimal(text, kExponent);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->outOfRange);
    EXPECT_EQ(r->value, 0);
    // The whole text counts as read although no value fits, so a caller can still step over the
    // number.
    EXPECT_EQ(r->length, std::string(text).size());
    EXPECT_FALSE(ParseDecimal(text, kExponent));
  }
  // Digits alone can overflow as well: 400 nines are close to 1e400, while a double ends near
  // 1.8e308.
  const std::string longDigits(400, '9');
  const auto r = ReadLeadingDecimal(longDigits, kPlain);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->outOfRange);
  // The largest double is no overflow.
  EXPECT_EQ(ParseDecimal("1.7976931348623157e308", kExponent), std::numeric_limits<double>::max());
}

TEST(ParseDecimal, TakesOnlyAWholeNumber) {
  EXPECT_EQ(ParseDecimal("-12.25", kPlain), -12.25);
  EXPECT_EQ(ParseDecimal("12,25", kComma), 12.25);
  EXPECT_EQ(ParseDecimal("1e2", kExponent), 100);
  // "1e2" and "12,25" are whole numbers only under the other syntaxes; here their leading "1" and
  // "12" leave a rest, which is refused.
  for (const char* text : {"", " 1", "1 ", "1e2", "12,25", "1.2.3", "abc", "--1", "1-"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseDecimal(text, kPlain));
  }
}

}  // namespace
}  // namespace tolvane
