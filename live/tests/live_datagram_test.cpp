/*
 * Checks how the bytes of one datagram become an outcome and a list of ADIF records, for the
 * binary messages and for plain ADIF text. Messages are built with WsjtxBytes, then cut, extended
 * or given odd values, and read by ReadLiveDatagram or by the reader of one protocol. Tables of
 * cases go through Check, which compares outcome and records together. The tests also fix the
 * borders between the outcomes: what is foreign, what is truncated, what is malformed, and what is
 * valid but holds no QSO.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/LiveDatagram.h"
#include "live/tests/WsjtxBytes.h"

namespace tolvane {
namespace {

using testing::WsjtxBytes;
using O = DatagramOutcome;

// A Julian day number, the form in which a QDateTime's date is sent: 1023 days after the leap day
// 2460370 used further down.
constexpr std::int64_t kDec18th2026 = 2461393;
// Milliseconds since midnight, 45296789 in all; the odd 789 show that a part of a second is
// dropped, as the records say 123456.
constexpr std::uint32_t k1234 = (12 * 3600 + 34 * 60 + 56) * 1000 + 789;  // 12:34:56.789

// Turns an outcome into a word, so that a failed comparison prints "Truncated" and not a bare
// number. Without a default label, compilers can warn when an enumerator is added and not handled
// here.
const char* Name(O o) {
  switch (o) {
    case O::Qsos:
      return "Qsos";
    case O::NoQso:
      return "NoQso";
    case O::Oversized:
      return "Oversized";
    case O::Truncated:
      return "Truncated";
    case O::Malformed:
      return "Malformed";
    case O::Foreign:
      return "Foreign";
  }
  return "?";
}

struct Case {
  const char* name;
  LiveProtocol protocol;
  std::string bytes;
  O outcome;
  std::vector<std::string> records;
};

void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  const DatagramReading r = ReadLiveDatagram(c.protocol, c.bytes);
  EXPECT_STREQ(Name(r.outcome), Name(c.outcome));
  EXPECT_EQ(r.records, c.records);
}

// A "Logged ADIF" message: the header, then the whole ADIF text as one string with its length in
// front.
std::string Type12(const std::string& adif, std::uint32_t schema = 3) {
  return WsjtxBytes::Header(12, schema).Utf8(adif).Bytes();
}

const std::string kWsjtxAdif =
    "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n"
    "<call:5>K1ABC <gridsquare:4>FN42 <mode:4>MFSK <submode:3>FT4 <rst_sent:3>-10 <qso_date:8>20261218 "
    "<time_on:6>123456 <band:3>20m <freq:9>14.080000 <eor>";

TEST(WsjtxDatagram, ReadsBothQsoMessagesAndSkipsTheOthers) {
  // The strings follow the order of the message: operator, own call, own grid, exchange sent,
  // exchange received and one more, left empty. Empty strings give no field in the expected
  // record, which is why it has no COMMENT or NAME either. The end time is 60000 ms after the
  // start, hence 123556 after 123456.
  const std::string fullType5 =
      WsjtxBytes::QsoLogged("K1ABC", 14080000, "FT4", kDec18th2026, k1234, k1234 + 60000)
          .Utf8("OP1")
          .Utf8("W1XYZ")
          .Utf8("FN31")
          .Utf8("599 001")
          .Utf8("599 123")
          .Utf8("")
          .Bytes();
  // Several cases sit right at a border. Three bytes cannot hold the magic and are foreign; the
  // four bytes of the magic alone are truncated. The header takes 22 bytes, so a cut at 15 falls
  // in the length of the id, and a cut at 60 leaves 34 bytes of the ADIF text after its own 4-byte
  // length. A day has 86400000 ms, so that value is one past the last valid time. Day 5373485 is 1
  // January 10000, the first date with a five-digit year.
  const std::vector<Case> cases{
      {"Logged ADIF with its header",
       LiveProtocol::Wsjtx,
       Type12(kWsjtxAdif),
       O::Qsos,
       {"<call:5>K1ABC <gridsquare:4>FN42 <mode:4>MFSK <submode:3>FT4 <rst_sent:3>-10 <qso_date:8>20261218 "
        "<time_on:6>123456 <band:3>20m <freq:9>14.080000 <eor>"}},
      {"Logged ADIF of schema 2, two records, lines joined",
       LiveProtocol::Wsjtx,
       Type12("<call:4>W1AW\r\n<band:3>40m<EOR>\n<call:4>K2XX<eor>", 2),
       O::Qsos,
       {"<call:4>W1AW  <band:3>40m<EOR>", "<call:4>K2XX<eor>"}},
      {"QSO Logged, every field of schema 3",
       LiveProtocol::Wsjtx,
       fullType5,
       O::Qsos,
       {"<CALL:5>K1ABC <GRIDSQUARE:4>FN42 <MODE:3>FT4 <FREQ:9>14.080000 <BAND:3>20M <QSO_DATE:8>20261218 "
        "<TIME_ON:6>123456 <QSO_DATE_OFF:8>20261218 <TIME_OFF:6>123556 <RST_SENT:3>-10 <RST_RCVD:3>-12 "
        "<TX_PWR:3>100 <OPERATOR:3>OP1 <STATION_CALLSIGN:5>W1XYZ <MY_GRIDSQUARE:4>FN31 <STX_STRING:7>599 001 "
        "<SRX_STRING:7>599 123 <EOR>"}},
      // An older sender stops after the start time; a frequency outside the bands gives no band.
      {"QSO Logged without the later fields",
       LiveProtocol::Wsjtx,
       WsjtxBytes::QsoLogged("G4ABC", 14500000, "FT8", kDec18th2026, 0, 0).Bytes(),
       O::Qsos,
       {"<CALL:5>G4ABC <GRIDSQUARE:4>FN42 <MODE:3>FT8 <FREQ:9>14.500000 <QSO_DATE:8>20261218 "
        "<TIME_ON:6>000000 <QSO_DATE_OFF:8>20261218 <TIME_OFF:6>000000 <RST_SENT:3>-10 <RST_RCVD:3>-12 "
        "<TX_PWR:3>100 <EOR>"}},
      {"heartbeat",
       LiveProtocol::Wsjtx,
       WsjtxBytes::Header(0).U32(3).Utf8("2.6.1").Utf8("").Bytes(),
       O::NoQso,
       {}},
      {"decode", LiveProtocol::Wsjtx, WsjtxBytes::Header(2).Bytes(), O::NoQso, {}},
      {"another magic",
       LiveProtocol::Wsjtx,
       WsjtxBytes::Header(12, 3, 0xADBCCBDB).Utf8(kWsjtxAdif).Bytes(),
       O::Foreign,
       {}},
      {"schema 1", LiveProtocol::Wsjtx, Type12(kWsjtxAdif, 1), O::Foreign, {}},
      {"three bytes", LiveProtocol::Wsjtx, std::string("\xAD\xBC\xCB", 3), O::Foreign, {}},
      {"ADIF text on the binary port", LiveProtocol::Wsjtx, "<call:4>W1AW<eor>", O::Foreign, {}},
      {"magic alone", LiveProtocol::Wsjtx, std::string("\xAD\xBC\xCB\xDA", 4), O::Truncated, {}},
      {"id longer than the datagram",
       LiveProtocol::Wsjtx,
       WsjtxBytes::Header(12).Bytes().substr(0, 15),
       O::Truncated,
       {}},
      {"ADIF text longer than the datagram",
       LiveProtocol::Wsjtx,
       Type12(kWsjtxAdif).substr(0, 60),
       O::Truncated,
       {}},
      {"null ADIF text", LiveProtocol::Wsjtx, WsjtxBytes::Header(12).Null().Bytes(), O::Malformed, {}},
      {"ADIF text without a record", LiveProtocol::Wsjtx, Type12("<call:4>W1AW"), O::Malformed, {}},
      {"QSO without a call",
       LiveProtocol::Wsjtx,
       WsjtxBytes::QsoLogged(" ", 14074000, "FT8", kDec18th2026, 0, 0).Bytes(),
       O::Malformed,
       {}},
      {"a time past midnight",
       LiveProtocol::Wsjtx,
       WsjtxBytes::QsoLogged("K1ABC", 14074000, "FT8", kDec18th2026, 86400000, 0).Bytes(),
       O::Malformed,
       {}},
      {"a named time zone",
       LiveProtocol::Wsjtx,
       WsjtxBytes::Header(5).DateTime(kDec18th2026, 0, 3).Utf8("K1ABC").Bytes(),
       O::Malformed,
       {}},
      // The offset moves the day: done on the largest day number, it would overflow.
      {"the largest day number with an offset",
       LiveProtocol::Wsjtx,
       WsjtxBytes::Header(5).DateTime(INT64_MAX, 86399000, 2, -3600).Utf8("K1ABC").Bytes(),
       O::Malformed,
       {}},
      {"a year past 9999",
       LiveProtocol::Wsjtx,
       WsjtxBytes::QsoLogged("K1ABC", 14074000, "FT8", 5373485, 0, 0).Bytes(),
       O::Malformed,
       {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(WsjtxDatagram, DateAndTimeComeOutInUtc) {
  struct Row {
    const char* name;
    std::int64_t jd;
    std::uint32_t ms;
    std::uint8_t spec;
    std::int32_t offset;
    const char* date;
    const char* time;
  };
  // The offset is in seconds east of UTC and is subtracted: 00:30 at +3600 becomes 23:30 of the
  // day before, and 22:00 at -18000 becomes 03:00 of the next day. DateTime writes the offset for
  // spec 2 only, so in the other rows it never reaches the message.
  const Row rows[] = {
      {"UTC", kDec18th2026, k1234, 1, 0, "20261218", "123456"},
      {"local time is taken as it is", kDec18th2026, k1234, 0, 0, "20261218", "123456"},
      {"UTC+1 shortly after midnight is the day before", kDec18th2026, 30 * 60 * 1000, 2, 3600, "20261217",
       "233000"},
      {"UTC-5 late in the evening is the next day", kDec18th2026, 22 * 3600 * 1000, 2, -5 * 3600, "20261219",
       "030000"},
      {"a leap day", 2460370, 0, 1, 0, "20240229", "000000"},
      {"the first day of year 1", 1721426, 0, 1, 0, "00010101", "000000"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WsjtxBytes b = WsjtxBytes::Header(5);
    // Built by hand because QsoLogged writes its times as UTC only. The end time comes first and
    // the start time last, and both get the same value, so one expected string covers both pairs
    // of fields.
    b.DateTime(r.jd, r.ms, r.spec, r.offset).Utf8("K1ABC").Utf8("").U64(0).Utf8("FT8");
    for (int i = 0; i < 5; ++i) b.Utf8("");  // reports, power, comments, name
    b.DateTime(r.jd, r.ms, r.spec, r.offset);
    const DatagramReading reading = ReadWsjtxDatagram(b.Bytes());
    ASSERT_EQ(reading.records.size(), 1u);
    const std::string expected = std::string("<QSO_DATE:8>") + r.date + " <TIME_ON:6>" + r.time +
                                 " <QSO_DATE_OFF:8>" + r.date + " <TIME_OFF:6>" + r.time + " ";
    EXPECT_NE(reading.records[0].find(expected), std::string::npos) << reading.records[0];
  }
  // A null date leaves out the date and the time.
  WsjtxBytes b = WsjtxBytes::Header(5);
  // These are the values that a null QDate and a null QTime are sent as. The time is far past
  // midnight, yet the message is accepted, unlike the one with 86400000 ms. The empty grid and the
  // zero frequency leave no field behind either.
  b.DateTime(INT64_MIN, 0xFFFFFFFFu).Utf8("K1ABC").Utf8("").U64(0).Utf8("FT8");
  for (int i = 0; i < 5; ++i) b.Utf8("");  // reports, power, comments, name
  b.DateTime(INT64_MIN, 0xFFFFFFFFu);
  EXPECT_EQ(ReadWsjtxDatagram(b.Bytes()).records,
            std::vector<std::string>{"<CALL:5>K1ABC <MODE:3>FT8 <EOR>"});
}

// Every cut of a complete message is refused as truncated, except at the end of a field that later schemas
// added (older senders stop there).
TEST(WsjtxDatagram, EveryCutOfAMessageIsTruncatedOrEndsAtALaterField) {
  WsjtxBytes b = WsjtxBytes::QsoLogged("K1ABC", 14074000, "FT8", kDec18th2026, k1234, k1234);
  // Lengths at which a cut message is still complete: first after the start time, then after each
  // later field. Utf8 appends to b itself, so Size() grows with each step; "OP1" adds 4 + 3 bytes,
  // and the six cuts inside it must be refused.
  std::vector<std::size_t> boundaries{b.Size()};
  for (const char* later : {"OP1", "W1XYZ", "FN31", "1", "2", "NONE"})
    boundaries.push_back(b.Utf8(later).Size());
  const std::string whole = b.Bytes();
  // Starts at 4 because a shorter cut lacks the whole magic and would be foreign, not truncated.
  for (std::size_t n = 4; n <= whole.size(); ++n) {
    SCOPED_TRACE(n);
    const DatagramReading r = ReadWsjtxDatagram(std::string_view(whole).substr(0, n));
    const bool boundary = std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end();
    EXPECT_STREQ(Name(r.outcome), boundary ? "Qsos" : "Truncated");
    EXPECT_EQ(r.records.size(), boundary ? 1u : 0u);
  }
  // Bytes after the last known field belong to a later schema and are skipped.
  EXPECT_EQ(ReadWsjtxDatagram(whole + "more").outcome, O::Qsos);
}

TEST(WsjtxDatagram, ValuesCannotBreakTheRecord) {
  WsjtxBytes b = WsjtxBytes::Header(5);
  b.DateTime(kDec18th2026, 0).Utf8("K1ABC").Utf8("").U64(7074000).Utf8("FT8").Utf8("").Utf8("").Utf8("");
  b.Utf8("tnx <eor> 73\r\nbye").Utf8("  Jo  ").DateTime(kDec18th2026, 0);
  const DatagramReading r = ReadWsjtxDatagram(b.Bytes());
  ASSERT_EQ(r.records.size(), 1u);
  // The "<" and both line end characters each become one blank, so no tag can start inside the
  // value and its length stays 17. The name loses its outer blanks, and its length is counted
  // after that: 2.
  EXPECT_NE(r.records[0].find("<COMMENT:17>tnx  eor> 73  bye <NAME:2>Jo <EOR>"), std::string::npos)
      << r.records[0];
  EXPECT_NE(r.records[0].find("<BAND:3>40M"), std::string::npos);
}

TEST(AdifDatagram, ReadsRecordsAndRefusesWhatIsNotAQso) {
  // Text that ends inside a record is truncated only if no whole record came before it; otherwise
  // the whole ones are kept. The same open end within a "Logged ADIF" message is malformed
  // instead, since there the length in front shows that the text is complete. Text without any tag
  // is foreign, while tags that yield no record with a call are malformed.
  const std::vector<Case> cases{
      {"one record",
       LiveProtocol::AdifText,
       "<CALL:4>W1AW <BAND:3>20M <EOR>\r\n",
       O::Qsos,
       {"<CALL:4>W1AW <BAND:3>20M <EOR>"}},
      {"a header and two records on one line",
       LiveProtocol::AdifText,
       "log <adif_ver:5>3.1.4 <eoh> <call:4>W1AW<eor><call:4>K1AB<EoR>",
       O::Qsos,
       {"<call:4>W1AW<eor>", "<call:4>K1AB<EoR>"}},
      {"a record across lines",
       LiveProtocol::AdifText,
       "<CALL:4>W1AW\r\n<MODE:2>CW\n<EOR>",
       O::Qsos,
       {"<CALL:4>W1AW  <MODE:2>CW <EOR>"}},
      {"a record cut off after a whole one",
       LiveProtocol::AdifText,
       "<CALL:4>W1AW<EOR><CALL:4>K1",
       O::Qsos,
       {"<CALL:4>W1AW<EOR>"}},
      {"a record without a call is left out",
       LiveProtocol::AdifText,
       "<BAND:3>20M<EOR><CALL:4>K1AB<EOR>",
       O::Qsos,
       {"<CALL:4>K1AB<EOR>"}},
      {"records without a call only", LiveProtocol::AdifText, "<CALL:0><EOR> <EOR>", O::Malformed, {}},
      {"a header alone", LiveProtocol::AdifText, "<ADIF_VER:5>3.1.4<EOH>", O::Malformed, {}},
      {"a record cut off", LiveProtocol::AdifText, "<CALL:4>W1AW <BAND:3>20", O::Truncated, {}},
      {"plain text", LiveProtocol::AdifText, "hello, world", O::Foreign, {}},
      {"nothing", LiveProtocol::AdifText, "", O::Foreign, {}},
      {"a binary message on the ADIF port",
       LiveProtocol::AdifText,
       WsjtxBytes::QsoLogged("K1ABC", 14074000, "FT8", kDec18th2026, 0, 0).Bytes(),
       O::Foreign,
       {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(LiveDatagram, OversizedDatagramsAreRefusedUnread) {
  std::string adif;
  while (adif.size() <= kMaxLiveDatagramBytes) adif += "<CALL:4>W1AW<EOR>";
  EXPECT_EQ(ReadAdifDatagram(adif).outcome, O::Oversized);
  // Just under the limit the text is read again, even if the cut falls inside its last record.
  EXPECT_EQ(ReadAdifDatagram(std::string_view(adif).substr(0, kMaxLiveDatagramBytes - 8)).outcome, O::Qsos);
  EXPECT_EQ(ReadWsjtxDatagram(Type12(adif)).outcome, O::Oversized);
  EXPECT_TRUE(IsDropped(O::Oversized));
  EXPECT_FALSE(IsDropped(O::NoQso));
}

}  // namespace
}  // namespace tolvane
