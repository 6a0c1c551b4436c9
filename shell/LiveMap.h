#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/LiveAppendFile.h"
#include "live/LiveDatagram.h"
#include "live/LiveQsoKey.h"
#include "loginput/FieldTable.h"
#include "loginput/PositionResolver.h"
#include "map/PlotModel.h"
#include "map/PlotPass.h"
#include "map/PositionOption.h"
#include "shell/Session.h"

namespace tolvane {

// The live map's settings, in the [LiveMap] section: Enabled (1: Live Map is ticked), Address (a local
// address, a multicast group for the binary messages, or "any" for every address; default the loopback
// address), Interface (the network interface a group is joined on; default the loopback interface),
// WsjtxPort and AdifPort (a port number, 0 for one the system chooses, or "off"; defaults 2237 and 2333),
// AppendFile (the ADIF file received QSOs are appended to; empty: none) and MaxQsos (how many QSOs the live
// session keeps on the map and in its duplicate filter, 1 to 100,000,000; default 1,000,000).
struct LiveMapSettings {
  bool enabled = false;
  std::string address = "127.0.0.1";
  std::string interfaceName;
  std::optional<std::uint16_t> wsjtxPort = 2237;
  std::optional<std::uint16_t> adifPort = 2333;
  std::string appendFile;
  std::int64_t maxQsos = 1000000;
};
inline constexpr const char* kLiveMapSection = "LiveMap";

// A port setting: a whole number 0..65535 or "off" (any case). Nothing when it is neither; `port` is left
// alone then.
bool ParseLivePort(std::string_view text, std::optional<std::uint16_t>& port);
LiveMapSettings ReadLiveMapSettings(const Session& session);

// Why received QSOs may not be appended to `path`: it is the settings file, or a file of the program folder
// other than an ADIF log. Nothing when they may.
std::optional<std::string> AppendFileOverInput(const Session& session, const std::string& path);
// Whether two paths name one place, also when neither exists yet.
bool SamePlace(const std::string& a, const std::string& b);

// The QSOs that arrive while the live map listens: each datagram read, each QSO counted once, put on the map
// shown at once (see PlotLiveQso) and appended to the append file. What the window shows of it (the title,
// the statistics lines, the repaint, the pointer readout's index) is brought up to date by ShowChanges, which
// the caller runs at most 20 times a second however many QSOs arrive.
class LiveMap {
 public:
  explicit LiveMap(Session& session) : session_(session) {}
  LiveMap(const LiveMap&) = delete;
  LiveMap& operator=(const LiveMap&) = delete;

  // Starts counting afresh and reads the field list of the program folder (its message and
  // ProgramEndRequested when it is missing, as for a pass). With an append file named, opens it; when it
  // cannot be opened (or is an input, see AppendFileOverInput) its message is shown and the QSOs are not
  // appended.
  void Begin(const std::string& appendFile = {});
  // How many QSOs the session keeps (see LiveMapSettings::maxQsos); beyond them a new QSO is still appended
  // to the append file but not put on the map, and counted. The duplicate filter holds as many keys, the
  // oldest leaving it first.
  void SetMaxQsos(std::int64_t maxQsos);
  // Datagrams the listener could not take (dropped by the system, or refused), counted since Begin.
  void SetListenerDropped(std::int64_t dropped);
  // Appends from now on to another file (none when empty), the counts kept.
  void SetAppendFile(const std::string& appendFile);
  // Ends the live session: the title loses its count; the statistics lines stay.
  void End();
  bool Active() const { return active_; }

  // One datagram as received. While another long operation runs, datagrams wait and are taken by the next
  // ShowChanges after it.
  void TakeDatagram(LiveProtocol protocol, std::string_view bytes);
  bool ChangesPending() const { return changed_ || !waiting_.empty(); }
  void ShowChanges();

  // The append file named could not be opened, or a record could not be written to it (its message shown).
  bool AppendFailed() const { return appendFailed_; }
  std::int64_t Received() const { return received_; }  // QSOs, each counted once
  std::int64_t Duplicates() const { return duplicates_; }
  std::int64_t Dropped() const { return dropped_ + listenerDropped_; }  // datagrams
  std::int64_t OverLimit() const { return overLimit_; }                 // QSOs not kept for MaxQsos
  const PlotPassCounts& Counts() const { return counts_; }
  // " Live: N received" after the caption of the projection shown.
  std::string Title() const;
  // The lines of the live session at the end of the summary list.
  std::vector<std::string> StatsLines() const;

 private:
  void Read(LiveProtocol protocol, std::string_view bytes);
  void ShowStatsLines();

  Session& session_;
  bool active_ = false;
  bool changed_ = false;
  std::vector<CollectedQso> toPlot_;                        // put on the map by the next ShowChanges
  PositionFields positionsFor_ = PositionFields::Logger32;  // the option `positions_` was made for
  bool showing_ = false;
  FieldTable table_;
  FieldSlots slots_;
  PositionResolver positions_;
  LiveDuplicateFilter seen_;
  LiveAppendFile append_;
  std::string appendFailure_;  // shown once, by the next ShowChanges
  bool appendFailed_ = false;
  PlotPassCounts counts_;
  std::int64_t received_ = 0, duplicates_ = 0, dropped_ = 0, listenerDropped_ = 0, overLimit_ = 0;
  std::int64_t maxQsos_ = 1000000;
  std::size_t waitingBytes_ = 0;
  std::vector<std::string> shownLines_;  // what ShowStatsLines put at the end of lstStats last
  std::deque<std::pair<LiveProtocol, std::string>> waiting_;
};

}  // namespace tolvane
