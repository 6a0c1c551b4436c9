// A datagram of the live map: the first byte chooses the protocol (even: the binary messages, odd: ADIF
// text), the rest is the datagram. Beyond "no crash": a dropped or QSO-less datagram gives no record, every
// record is one line ending in <EOR> with a call, its duplicate key can be taken, and a bounded duplicate
// filter keeps the newest keys.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "live/LiveDatagram.h"
#include "live/LiveQsoKey.h"
#include "loginput/AdifReader.h"
#include "loginput/FieldTable.h"

namespace {

using namespace tolvane;

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_live_datagram: %s\n", what);
  std::abort();
}

bool EndsWithEor(const std::string& r) {
  if (r.size() < 5) return false;
  std::string tail = r.substr(r.size() - 5);
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return tail == "<EOR>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const LiveProtocol protocol = data[0] % 2 == 0 ? LiveProtocol::Wsjtx : LiveProtocol::AdifText;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const DatagramReading reading = ReadLiveDatagram(protocol, bytes);
  if (reading.outcome != DatagramOutcome::Qsos && !reading.records.empty())
    Fail("records of a dropped datagram");
  if (reading.outcome == DatagramOutcome::Qsos && reading.records.empty()) Fail("QSOs without a record");
  static FieldTable table = [] {
    FieldTable t;
    t.SetNames({"CALL"});
    return t;
  }();
  for (const std::string& r : reading.records) {
    if (!EndsWithEor(r)) Fail("a record without <EOR> at its end");
    if (r.find_first_of("\r\n") != std::string::npos) Fail("a record across lines");
    ParseRecord(std::string_view(r), table);
    if (TrimBlanks(table.FieldValue(1)).empty()) Fail("a record without a call");
    if (LiveQsoKey(r).empty()) Fail("an empty key");
    // A small filter kept across inputs, so that its oldest keys leave it all the time.
    static LiveDuplicateFilter seen(8);
    static_cast<void>(seen.FirstTime(r));
    if (seen.FirstTime(r)) Fail("the newest key was forgotten");
    if (seen.Size() > 8) Fail("the filter holds more than its limit");
  }
  return 0;
}
