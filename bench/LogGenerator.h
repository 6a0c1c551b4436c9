#pragma once

// A deterministic Logger32-style ADIF log for the benchmarks: a free-text header, about 20 fields (some 300
// bytes) per record and now and then a comment that runs over two lines. By default CR LF line ends and one
// or two lines per record, as the logger writes; other shapes (LF, every record on one line) as other loggers
// write them. The same arguments always give the same bytes.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tolvane {

namespace bench_detail {

inline void AppendTag(std::string& out, const char* name, const std::string& value) {
  out += '<';
  out += name;
  out += ':';
  out += std::to_string(value.size());
  out += '>';
  out += value;
  out += ' ';
}

// snprintf keeps GCC's -Wrestrict false alarms about chained string additions away.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

}  // namespace bench_detail

struct BenchLogShape {
  bool lfLineEnds = false;        // LF instead of CR LF
  bool oneLinePerRecord = false;  // no line break inside a record (a comment stays on one line)
};

// Writes `records` QSOs to `path` (replacing it). `placedFraction` of them carry both Logger32 coordinates;
// the others have neither.
inline void GenerateBenchLog(const std::string& path, int records, double placedFraction,
                             BenchLogShape shape = {}) {
  const char* const eol = shape.lfLineEnds ? "\n" : "\r\n";
  static const char* const kBands[] = {"160M", "80M", "40M", "30M", "20M", "17M",
                                       "15M",  "12M", "10M", "6M",  "2M"};
  static const char* const kFreqs[] = {"1.8",  "3.5",  "7.0",  "10.1", "14.0", "18.1",
                                       "21.0", "24.9", "28.0", "50.1", "144.2"};
  static const char* const kModes[] = {"SSB", "CW", "FT8", "RTTY", "FT4", "SSB", "CW", "AM", "FM", "PSK31"};
  static const char* const kCountries[] = {"United States", "Germany", "Japan",  "Brazil",       "Italy",
                                           "Spain",         "Canada",  "Russia", "South Africa", "Australia"};
  static const char* const kConts[] = {"NA", "EU", "AS", "SA", "EU", "EU", "NA", "EU", "AF", "OC"};
  static const char* const kNames[] = {"John", "Hans", "Taro", "Jose",   "Marco",
                                       "Ana",  "Bill", "Ivan", "Pieter", "Kim"};
  static const char* const kYN[] = {"Y", "N", "N", "R"};

  std::mt19937 rng(
      0x70761);  // mt19937's output is fixed by the standard; distributions are not, so none is used
  const auto pick = [&rng](std::uint32_t n) { return rng() % n; };
  const auto placedLimit = static_cast<std::uint32_t>(placedFraction * 1000000.0);

  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + temp);
  std::string out = std::string("Logger32 ADIF export") + eol + "Generated for benchmarking" + eol +
                    "<ADIF_VER:5>3.1.0 <PROGRAMID:8>Logger32 <EOH>" + eol;
  out.reserve(std::size_t{8} << 20);
  for (int i = 0; i < records; ++i) {
    const std::uint32_t c = pick(10);
    const std::uint32_t b = pick(11);
    std::string call;
    for (int k = 0; k < 6; ++k)
      call.push_back(k == 2 ? static_cast<char>('0' + pick(10)) : static_cast<char>('A' + pick(26)));
    if (pick(100) < 3) call += '=';
    using bench_detail::AppendTag;
    using bench_detail::Format;
    AppendTag(out, "CALL", call);
    AppendTag(out, "QSO_DATE", Format("20%02u0%u1%u", 10 + pick(15), 1 + pick(9), pick(10)));
    AppendTag(out, "TIME_ON", Format("%u", 100000 + pick(135959)));
    AppendTag(out, "TIME_OFF", Format("%u", 100000 + pick(135959)));
    AppendTag(out, "BAND", kBands[b]);
    AppendTag(out, "FREQ", Format("%s%05u", kFreqs[b], pick(100000)));
    AppendTag(out, "MODE", kModes[pick(10)]);
    AppendTag(out, "RST_SENT", Format("5%u9", 1 + pick(9)));
    AppendTag(out, "RST_RCVD", Format("5%u9", 1 + pick(9)));
    const bool twoLines = pick(2) == 0;
    if (twoLines && !shape.oneLinePerRecord) out += eol;
    AppendTag(out, "COUNTRY", kCountries[c]);
    AppendTag(out, "DXCC", Format("%u", 1 + pick(500)));
    AppendTag(out, "CQZ", Format("%u", 1 + pick(40)));
    AppendTag(out, "ITUZ", Format("%u", 1 + pick(90)));
    AppendTag(out, "CONT", kConts[c]);
    if (pick(4) == 0) AppendTag(out, "IOTA", Format("%s-%03u", kConts[c], pick(1000)));
    AppendTag(out, "NAME", kNames[pick(10)]);
    AppendTag(out, "QSL_SENT", kYN[pick(4)]);
    AppendTag(out, "QSL_RCVD", kYN[pick(4)]);
    AppendTag(out, "EQSL_QSL_RCVD", kYN[pick(4)]);
    AppendTag(out, "LOTW_QSL_RCVD", kYN[pick(4)]);
    if (pick(1000000) < placedLimit) {
      const double lat = static_cast<double>(pick(1800000)) / 10000.0 - 90.0;
      const double lng = static_cast<double>(pick(3600000)) / 10000.0 - 180.0;
      AppendTag(out, "APP_LOGGER32_LAT", Format("%.4f", lat));
      AppendTag(out, "APP_LOGGER32_LNG", Format("%.4f", lng));
    }
    if (pick(20) == 0)
      AppendTag(out, "COMMENT",
                Format(shape.oneLinePerRecord ? "tnx fer QSO, see you on %s"
                       : shape.lfLineEnds     ? "tnx fer QSO\nsee you on %s"
                                              : "tnx fer QSO\r\nsee you on %s",
                       kBands[pick(11)]));
    out += "<EOR>";
    out += eol;
    if (out.size() > (std::size_t{7} << 20)) {
      if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) break;
      out.clear();
    }
  }
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size() && std::fflush(f) == 0;
  if (std::fclose(f) != 0 || !ok) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + temp);
  }
  std::filesystem::rename(temp, path);
}

// The benchmark log for these arguments in the system's temporary folder, generated on first use and reused
// by later runs (it is some 300 MB for a million records).
inline std::string BenchLogPath(int records, double placedFraction, BenchLogShape shape = {}) {
  std::string name = "tolvane-bench-v1-" + std::to_string(records) + "-" +
                     std::to_string(static_cast<int>(placedFraction * 1000));
  if (shape.lfLineEnds) name += "-lf";
  if (shape.oneLinePerRecord) name += "-oneline";
  const std::string path = (std::filesystem::temp_directory_path() / (name + ".adi")).string();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) GenerateBenchLog(path, records, placedFraction, shape);
  return path;
}

}  // namespace tolvane
