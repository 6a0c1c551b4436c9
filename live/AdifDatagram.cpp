#include <cstring>

#include "live/LiveDatagram.h"
#include "loginput/AdifReader.h"
#include "loginput/FieldTable.h"

namespace tolvane {

namespace {

bool IsTag(std::string_view text, std::size_t at, const char* upperName) {
  const std::size_t n = std::strlen(upperName);
  if (at + n + 2 > text.size() || text[at] != '<' || text[at + n + 1] != '>') return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[at + 1 + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperName[i]) return false;
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The record on one line: CR and LF become blanks, as the log reader joins a record's lines.
std::string OneLine(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (first < end && IsBlank(text[first])) ++first;
  while (end > first && IsBlank(text[end - 1])) --end;
  std::string line(text.substr(first, end - first));
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

bool HasCall(const std::string& record) {
  static thread_local FieldTable table = [] {
    FieldTable t;
    t.SetNames({"CALL"});
    return t;
  }();
  ParseRecord(std::string_view(record), table);
  return !TrimBlanks(table.FieldValue(1)).empty();
}

}  // namespace

bool SplitAdifRecords(std::string_view text, std::vector<std::string>& records) {
  std::size_t start = 0;
  bool anyEndTag = false, anyRecordEnd = false;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (IsTag(text, at, "EOH")) {
      anyEndTag = true;
      // Only the first one ends a header; one after a record is read as a header tag inside the next one.
      if (!anyRecordEnd && start == 0) start = at + 5;
      continue;
    }
    if (!IsTag(text, at, "EOR")) continue;
    anyEndTag = anyRecordEnd = true;
    std::string record = OneLine(text.substr(start, at + 5 - start));
    if (HasCall(record)) records.push_back(std::move(record));
    start = at + 5;
  }
  return anyEndTag;
}

DatagramReading ReadAdifDatagram(std::string_view bytes) {
  DatagramReading reading;
  if (bytes.size() > kMaxLiveDatagramBytes) {
    reading.outcome = DatagramOutcome::Oversized;
    return reading;
  }
  if (!SplitAdifRecords(bytes, reading.records)) {
    // Tags without an end: a record cut off. No tag at all: not ADIF.
    const std::size_t lt = bytes.find('<');
    const bool tagged = lt != std::string_view::npos && bytes.find(':', lt) != std::string_view::npos &&
                        bytes.find('>', lt) != std::string_view::npos;
    reading.outcome = tagged ? DatagramOutcome::Truncated : DatagramOutcome::Foreign;
    return reading;
  }
  reading.outcome = reading.records.empty() ? DatagramOutcome::Malformed : DatagramOutcome::Qsos;
  return reading;
}

DatagramReading ReadLiveDatagram(LiveProtocol protocol, std::string_view bytes) {
  return protocol == LiveProtocol::Wsjtx ? ReadWsjtxDatagram(bytes) : ReadAdifDatagram(bytes);
}

}  // namespace tolvane
