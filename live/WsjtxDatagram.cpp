#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "live/BandOfFrequency.h"
#include "live/LiveDatagram.h"

// The messages are QDataStream output (stream version Qt 5.4 or later): big-endian integers, byte strings as
// a 32-bit length (0xffffffff: null) and the bytes, and a date-time as the Julian day (qint64), the
// milliseconds since midnight (quint32) and the time spec (quint8: 0 local, 1 UTC, 2 offset from UTC with
// the offset in seconds as qint32, 3 a named time zone).
namespace tolvane {

namespace {

constexpr std::uint32_t kMagic = 0xADBCCBDAu;
constexpr std::uint32_t kLoggedAdif = 12;
constexpr std::uint32_t kQsoLogged = 5;
constexpr std::int64_t kNullJulianDay = INT64_MIN;
constexpr std::uint32_t kNullTime = 0xFFFFFFFFu;

enum class Read { Ok, Truncated, Malformed };

class Stream {
 public:
  explicit Stream(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }

  bool Unsigned(std::size_t size, std::uint64_t& value) {
    if (bytes_.size() - at_ < size) return false;
    value = 0;
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes_[at_ + i]);
    at_ += size;
    return true;
  }
  bool U32(std::uint32_t& v) {
    std::uint64_t u;
    if (!Unsigned(4, u)) return false;
    v = static_cast<std::uint32_t>(u);
    return true;
  }
  // A null string reads as empty text with `null` set.
  bool Utf8(std::string& text, bool* null = nullptr) {
    std::uint32_t length;
    if (!U32(length)) return false;
    if (null) *null = length == 0xFFFFFFFFu;
    if (length == 0xFFFFFFFFu) {
      text.clear();
      return true;
    }
    if (bytes_.size() - at_ < length) return false;
    text.assign(bytes_.substr(at_, length));
    at_ += length;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

struct Stamp {
  bool hasDate = false, hasTime = false;
  std::string date;  // YYYYMMDD
  std::string time;  // HHMMSS
};

std::string Digits(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

constexpr std::int64_t kFirstDay = 1721426, kLastDay = 5373484;  // 0001-01-01, 9999-12-31

// Gregorian date of a Julian day number (the proleptic calendar Qt uses), years 1 to 9999 only.
bool DateOfJulianDay(std::int64_t jd, std::string& date) {
  if (jd < kFirstDay || jd > kLastDay) return false;
  const std::int64_t a = jd + 32044;
  const std::int64_t b = (4 * a + 3) / 146097;
  const std::int64_t c = a - 146097 * b / 4;
  const std::int64_t d = (4 * c + 3) / 1461;
  const std::int64_t e = c - 1461 * d / 4;
  const std::int64_t m = (5 * e + 2) / 153;
  const std::int64_t day = e - (153 * m + 2) / 5 + 1;
  const std::int64_t month = m + 3 - 12 * (m / 10);
  const std::int64_t year = 100 * b + d - 4800 + m / 10;
  date = Digits(year, 4) + Digits(month, 2) + Digits(day, 2);
  return true;
}

// A QDateTime, brought to UTC when it carries an offset. Local times are taken as they are: the sender's zone
// is unknown here.
Read DateTime(Stream& in, Stamp& stamp) {
  std::uint64_t jdBits, ms, spec;
  if (!in.Unsigned(8, jdBits) || !in.Unsigned(4, ms) || !in.Unsigned(1, spec)) return Read::Truncated;
  std::int64_t jd = static_cast<std::int64_t>(jdBits);
  std::int64_t offset = 0;
  if (spec == 2) {
    std::uint64_t o;
    if (!in.Unsigned(4, o)) return Read::Truncated;
    offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(o));
    if (offset < -86400 || offset > 86400) return Read::Malformed;
  } else if (spec > 2) {
    return Read::Malformed;  // a named zone: not sent by the loggers, not read
  }
  stamp = Stamp{};
  if (jd == kNullJulianDay) return Read::Ok;  // no date, and then no time either
  // Checked before the offset moves the day, which could otherwise overflow.
  if (jd < kFirstDay || jd > kLastDay) return Read::Malformed;
  if (ms != kNullTime && ms >= 86400000u) return Read::Malformed;
  if (ms != kNullTime) {
    std::int64_t seconds = static_cast<std::int64_t>(ms / 1000) - offset;
    if (seconds < 0) seconds += 86400, --jd;
    if (seconds >= 86400) seconds -= 86400, ++jd;
    stamp.time = Digits(seconds / 3600, 2) + Digits(seconds / 60 % 60, 2) + Digits(seconds % 60, 2);
    stamp.hasTime = true;
  }
  if (!DateOfJulianDay(jd, stamp.date)) return Read::Malformed;
  stamp.hasDate = true;
  return Read::Ok;
}

// One ADIF field with its byte length. Characters that would end the value early or break the record's line
// ("<", CR, LF) become blanks; blanks around the value are removed and an empty value writes nothing.
void AddField(std::string& record, const char* name, std::string value) {
  for (char& c : value)
    if (c == '<' || c == '\r' || c == '\n') c = ' ';
  std::size_t first = value.find_first_not_of(" \t"), last = value.find_last_not_of(" \t");
  if (first == std::string::npos) return;
  value = value.substr(first, last - first + 1);
  record += '<';
  record += name;
  record += ':';
  record += std::to_string(value.size());
  record += '>';
  record += value;
  record += ' ';
}

std::string Megahertz(std::uint64_t hertz) {
  // Exact decimal text: hertz / 1e6 with six decimals, no floating point.
  return std::to_string(hertz / 1000000) + "." + Digits(static_cast<std::int64_t>(hertz % 1000000), 6);
}

DatagramOutcome ReadQsoLogged(Stream& in, std::string& record) {
  Stamp off, on;
  std::string call, grid, mode, rstSent, rstRcvd, power, comments, name;
  std::uint64_t hertz = 0;
  const auto fail = [](Read r) {
    return r == Read::Truncated ? DatagramOutcome::Truncated : DatagramOutcome::Malformed;
  };
  if (const Read r = DateTime(in, off); r != Read::Ok) return fail(r);
  if (!in.Utf8(call) || !in.Utf8(grid) || !in.Unsigned(8, hertz) || !in.Utf8(mode) || !in.Utf8(rstSent) ||
      !in.Utf8(rstRcvd) || !in.Utf8(power) || !in.Utf8(comments) || !in.Utf8(name))
    return DatagramOutcome::Truncated;
  if (const Read r = DateTime(in, on); r != Read::Ok) return fail(r);
  // Fields that later versions of the protocol added at the end; older senders stop before them.
  std::string operatorCall, myCall, myGrid, exchangeSent, exchangeRcvd, propagation;
  for (std::string* later : {&operatorCall, &myCall, &myGrid, &exchangeSent, &exchangeRcvd, &propagation}) {
    if (in.AtEnd()) break;
    if (!in.Utf8(*later)) return DatagramOutcome::Truncated;
  }
  if (call.find_first_not_of(" \t") == std::string::npos) return DatagramOutcome::Malformed;

  const std::string_view band = BandOfFrequency(static_cast<double>(hertz) / 1e6);
  AddField(record, "CALL", call);
  AddField(record, "GRIDSQUARE", grid);
  AddField(record, "MODE", mode);
  if (hertz != 0) AddField(record, "FREQ", Megahertz(hertz));
  AddField(record, "BAND", std::string(band));
  if (on.hasDate) AddField(record, "QSO_DATE", on.date);
  if (on.hasTime) AddField(record, "TIME_ON", on.time);
  if (off.hasDate) AddField(record, "QSO_DATE_OFF", off.date);
  if (off.hasTime) AddField(record, "TIME_OFF", off.time);
  AddField(record, "RST_SENT", rstSent);
  AddField(record, "RST_RCVD", rstRcvd);
  AddField(record, "TX_PWR", power);
  AddField(record, "COMMENT", comments);
  AddField(record, "NAME", name);
  AddField(record, "OPERATOR", operatorCall);
  AddField(record, "STATION_CALLSIGN", myCall);
  AddField(record, "MY_GRIDSQUARE", myGrid);
  AddField(record, "STX_STRING", exchangeSent);
  AddField(record, "SRX_STRING", exchangeRcvd);
  AddField(record, "PROP_MODE", propagation);
  record += "<EOR>";
  return DatagramOutcome::Qsos;
}

}  // namespace

DatagramReading ReadWsjtxDatagram(std::string_view bytes) {
  DatagramReading reading;
  if (bytes.size() > kMaxLiveDatagramBytes) {
    reading.outcome = DatagramOutcome::Oversized;
    return reading;
  }
  Stream in(bytes);
  std::uint32_t magic = 0, schema = 0, type = 0;
  if (!in.U32(magic) || magic != kMagic) {
    reading.outcome = DatagramOutcome::Foreign;
    return reading;
  }
  if (!in.U32(schema) || !in.U32(type)) {
    reading.outcome = DatagramOutcome::Truncated;
    return reading;
  }
  if (schema != 2 && schema != 3) {
    reading.outcome = DatagramOutcome::Foreign;  // a stream layout we do not know
    return reading;
  }
  std::string id;
  if (!in.Utf8(id)) {
    reading.outcome = DatagramOutcome::Truncated;
    return reading;
  }
  if (type == kLoggedAdif) {
    std::string text;
    bool null = false;
    if (!in.Utf8(text, &null)) {
      reading.outcome = DatagramOutcome::Truncated;
      return reading;
    }
    if (null || !SplitAdifRecords(text, reading.records)) {
      reading.outcome = DatagramOutcome::Malformed;
      return reading;
    }
    reading.outcome = reading.records.empty() ? DatagramOutcome::Malformed : DatagramOutcome::Qsos;
    return reading;
  }
  if (type == kQsoLogged) {
    std::string record;
    reading.outcome = ReadQsoLogged(in, record);
    if (reading.outcome == DatagramOutcome::Qsos) reading.records.push_back(std::move(record));
    return reading;
  }
  reading.outcome = DatagramOutcome::NoQso;
  return reading;
}

}  // namespace tolvane
