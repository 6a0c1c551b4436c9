// Arbitrary bytes as one record text and as a whole log file. Both record scans must give the values of the
// plain reference reading, the reader must give its records, every record must end in <EOR>, and nothing may
// crash or hang. The log goes through an in-memory file, reopened by its descriptor path as a pass opens a
// log.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/AdifReader.h"
#include "loginput/tests/ReferenceAdif.h"

namespace {

using namespace tolvane;

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n(DefaultFieldNames().begin(), DefaultFieldNames().end());
    for (const char* extra : {"", "COMMENT", "call", "A<B", "X>Y", "C:D", "EORX", "\xe9", "ABCDEFGH1IJKLMNOP",
                              "ABCDEFGH2IJKLMNOP"})
      n.emplace_back(extra);
    return n;
  }();
  return names;
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_adif_reader: %s\n", what);
  std::abort();
}

void CheckParse(std::string_view text, FieldTable& table, bool compareWithReference) {
  detail::ParseRecordByMasks(text, table);
  std::vector<std::string> masks;
  for (int i = 1; i <= table.FieldCount(); ++i) masks.emplace_back(table.FieldValue(i));
  detail::ParseRecordByMemchr(text, table);
  for (int i = 1; i <= table.FieldCount(); ++i)
    if (table.FieldValue(i) != masks[static_cast<std::size_t>(i - 1)]) Fail("the two scans disagree");
  if (!compareWithReference) return;
  const std::vector<std::string> ref = reference::ParseRecord(std::string(text), Names());
  for (int i = 1; i <= table.FieldCount(); ++i)
    if (table.FieldValue(i) != ref[static_cast<std::size_t>(i)])
      Fail("ParseRecord disagrees with the reference");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FieldTable table = [] {
    FieldTable t;
    t.SetNames(Names());
    return t;
  }();
  static const int fd = memfd_create("fuzz-adif", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0) Fail("memfd_create");

  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool small = size <= 8192;  // the reference reading is quadratic
  CheckParse(bytes, table, small);

  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) Fail("memfd write");
  static AdifReader reader;  // reopened for every input, as one reader serves pass after pass
  std::string error;
  if (!reader.Open(path, error)) {
    // Only a UTF-16 log is refused.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return 0;
    Fail(error.c_str());
  }
  if (reader.FileLength() != size) Fail("FileLength");
  int handlerCalls = 0;
  reader.SetFirstRecordHandler([&] { ++handlerCalls; });
  std::vector<std::string> records;
  std::string text;
  while (reader.ReadNextRecord(text)) {
    if (text.empty()) Fail("an empty record");
    if (reference::Upper(reference::Right(reference::TrimRight(text), 5)) != "<EOR>")
      Fail("a record without <EOR>");
    CheckParse(text, table, false);
    if (small) records.push_back(text);
  }
  if (reader.Failed()) Fail("a read error on an in-memory file");
  if (handlerCalls > 1) Fail("the field list was read twice");
  if (small) {
    const reference::Records ref = reference::ReadRecords(bytes);
    if (records != ref.texts) Fail("the records disagree with the reference");
    if (handlerCalls != (ref.fieldListRead ? 1 : 0)) Fail("the field list was read at the wrong time");
  }
  return 0;
}
