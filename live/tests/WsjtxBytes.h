#pragma once

#include <cstdint>
#include <string>

// Builds the byte layouts of the FT8 programs' network messages, big-endian as QDataStream writes them.
namespace tolvane::testing {

class WsjtxBytes {
 public:
  // Magic, schema, type and the sender's id.
  static WsjtxBytes Header(std::uint32_t type, std::uint32_t schema = 3, std::uint32_t magic = 0xADBCCBDAu) {
    WsjtxBytes b;
    b.U32(magic).U32(schema).U32(type).Utf8("WSJT-X");
    return b;
  }
  WsjtxBytes& Unsigned(std::uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  WsjtxBytes& U8(std::uint8_t v) { return Unsigned(v, 1); }
  WsjtxBytes& U32(std::uint32_t v) { return Unsigned(v, 4); }
  WsjtxBytes& U64(std::uint64_t v) { return Unsigned(v, 8); }
  WsjtxBytes& Utf8(const std::string& s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes_ += s;
    return *this;
  }
  WsjtxBytes& Null() { return U32(0xFFFFFFFFu); }
  // QDateTime: Julian day, milliseconds since midnight, time spec (and the offset for spec 2).
  WsjtxBytes& DateTime(std::int64_t julianDay, std::uint32_t ms, std::uint8_t spec = 1,
                       std::int32_t offset = 0) {
    U64(static_cast<std::uint64_t>(julianDay)).U32(ms).U8(spec);
    if (spec == 2) U32(static_cast<std::uint32_t>(offset));
    return *this;
  }
  // The fields of a "QSO Logged" message up to the start time (the ones every schema has).
  static WsjtxBytes QsoLogged(const std::string& call, std::uint64_t hertz, const std::string& mode,
                              std::int64_t julianDay, std::uint32_t msOn, std::uint32_t msOff) {
    WsjtxBytes b = Header(5);
    b.DateTime(julianDay, msOff)
        .Utf8(call)
        .Utf8("FN42")
        .U64(hertz)
        .Utf8(mode)
        .Utf8("-10")
        .Utf8("-12")
        .Utf8("100")
        .Utf8("")
        .Utf8("")
        .DateTime(julianDay, msOn);
    return b;
  }
  const std::string& Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

}  // namespace tolvane::testing
