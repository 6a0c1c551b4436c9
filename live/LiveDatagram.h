#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The two kinds of datagram the live map listens for.
enum class LiveProtocol {
  Wsjtx,     // the binary network messages of the FT8 programs (magic 0xADBCCBDA)
  AdifText,  // plain ADIF text, one or more records per datagram
};

// Datagrams above this many bytes are refused unread.
inline constexpr std::size_t kMaxLiveDatagramBytes = 65536;

enum class DatagramOutcome {
  Qsos,       // at least one record: see `records`
  NoQso,      // a message of the protocol that carries no QSO (a heartbeat, a status, a decode)
  Oversized,  // above kMaxLiveDatagramBytes
  Truncated,  // ends in the middle of a field or a record
  Malformed,  // complete, but a value is impossible (a null ADIF text, a QSO without a call)
  Foreign,    // not a message of the protocol at all
};

// Every outcome but Qsos and NoQso drops the datagram; the live map counts those.
inline bool IsDropped(DatagramOutcome outcome) {
  return outcome != DatagramOutcome::Qsos && outcome != DatagramOutcome::NoQso;
}

struct DatagramReading {
  DatagramOutcome outcome = DatagramOutcome::Foreign;
  // ADIF record texts, each on one line and ending in its "<EOR>" tag, as the log reader gives them: ready
  // for ParseRecord and for an ADIF file.
  std::vector<std::string> records;
};

// Reads one datagram of either protocol. Never throws for any bytes (bar std::bad_alloc).
DatagramReading ReadLiveDatagram(LiveProtocol protocol, std::string_view bytes);
DatagramReading ReadWsjtxDatagram(std::string_view bytes);
DatagramReading ReadAdifDatagram(std::string_view bytes);

// The records of an ADIF text: an optional header up to "<EOH>" is skipped, and every "<EOR>" (any case) ends
// a record. Line breaks inside a record become blanks, and blanks around it are removed. Records without a
// CALL value are left out, and so is text after the last "<EOR>" (a record cut off). Appends to `records`;
// false when the text holds no "<EOR>" and no "<EOH>" at all (not ADIF).
bool SplitAdifRecords(std::string_view text, std::vector<std::string>& records);

}  // namespace tolvane
