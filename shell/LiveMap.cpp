#include "shell/LiveMap.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "loginput/AdifReader.h"
#include "loginput/LineReader.h"
#include "loginput/Qso.h"
#include "map/LiveQsoPlotting.h"
#include "map/ProjectionTable.h"
#include "shell/StartUp.h"

namespace tolvane {

namespace {

// Datagrams kept while a long operation runs; beyond them (or beyond their bytes) a flood is dropped and
// counted.
constexpr std::size_t kMaxWaiting = 200000;
constexpr std::size_t kMaxWaitingBytes = 64u << 20;
constexpr std::int64_t kMostQsos = 100000000;

}  // namespace

bool ParseLivePort(std::string_view text, std::optional<std::uint16_t>& port) {
  text = TrimBlanks(text);
  if (text.size() == 3 && (text[0] | 0x20) == 'o' && (text[1] | 0x20) == 'f' && (text[2] | 0x20) == 'f') {
    port.reset();
    return true;
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

LiveMapSettings ReadLiveMapSettings(const Session& session) {
  LiveMapSettings s;
  const auto read = [&session](const char* key) { return session.ReadIniString(kLiveMapSection, key, ""); };
  s.enabled = read("Enabled") == "1";
  if (const std::string a = read("Address"); !a.empty()) s.address = a;
  // A value that is no port keeps the default.
  ParseLivePort(read("WsjtxPort"), s.wsjtxPort);
  ParseLivePort(read("AdifPort"), s.adifPort);
  s.appendFile = read("AppendFile");
  s.interfaceName = std::string(TrimBlanks(read("Interface")));
  // A value that is no whole number in range keeps the default.
  const std::string most = std::string(TrimBlanks(read("MaxQsos")));
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(most.data(), most.data() + most.size(), value);
  if (!most.empty() && ec == std::errc() && end == most.data() + most.size() && value >= 1 &&
      value <= kMostQsos)
    s.maxQsos = value;
  return s;
}

bool SamePlace(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code e1, e2;
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, e1), e1);
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, e2), e2);
  return !e1 && !e2 && pa == pb;
}

std::optional<std::string> AppendFileOverInput(const Session& session, const std::string& path) {
  namespace fs = std::filesystem;
  if (SamePlace(path, session.settings.Path())) return "it is the settings file";
  std::error_code ec;
  if (!fs::exists(path, ec) || IsAdifLogName(path)) return std::nullopt;
  const fs::path folder = fs::weakly_canonical(fs::absolute(path, ec), ec).parent_path();
  std::error_code e;
  if (!session.programDir.empty() && fs::equivalent(folder, session.programDir, e))
    return "it is a file of the program folder";
  return std::nullopt;
}

void LiveMap::Begin(const std::string& appendFile) {
  ReadFieldList(table_, session_.programDir, session_.toolkit);
  slots_ = ResolveFieldSlots(table_);
  counts_ = {};
  received_ = duplicates_ = dropped_ = listenerDropped_ = overLimit_ = 0;
  seen_.Clear();
  waiting_.clear();
  waitingBytes_ = 0;
  SetAppendFile(appendFile);
  active_ = true;
  positionsFor_ = ShownPositionFields(session_);
  positions_ = ShownPositionResolver(session_);
  toPlot_.clear();
  changed_ = true;
}

void LiveMap::SetMaxQsos(std::int64_t maxQsos) {
  maxQsos_ = std::clamp<std::int64_t>(maxQsos, 1, kMostQsos);
  seen_.SetLimit(static_cast<std::size_t>(maxQsos_));
}

void LiveMap::SetListenerDropped(std::int64_t dropped) {
  if (dropped == listenerDropped_) return;
  listenerDropped_ = dropped;
  changed_ = true;
}

void LiveMap::SetAppendFile(const std::string& appendFile) {
  appendFailure_.clear();
  appendFailed_ = false;
  append_.Close();
  if (appendFile.empty()) return;
  if (const auto reason = AppendFileOverInput(session_, appendFile)) {
    appendFailed_ = true;
    session_.toolkit.ShowMessage(FileErrorText("open", "live QSO file", appendFile, *reason),
                                 MessageStyle::OkExclamation);
  } else if (!append_.Open(appendFile)) {
    appendFailed_ = true;
    session_.toolkit.ShowMessage(append_.ErrorText(), MessageStyle::OkExclamation);
  }
}

void LiveMap::End() {
  if (!active_) return;
  ShowChanges();
  active_ = false;
  append_.Close();
  waiting_.clear();
  waitingBytes_ = 0;
  if (session_.hooks.setMainWindowTitle) session_.hooks.setMainWindowTitle(session_.frame.Facts().caption);
}

void LiveMap::TakeDatagram(LiveProtocol protocol, std::string_view bytes) {
  if (!active_) return;
  // A pass rebuilds the lists and PlotPoints from its own QSOs at its end, and an export or a map build
  // holds the pictures: a QSO put on the map in their middle would be lost or listed twice.
  if (session_.running != LongWork::None || !waiting_.empty()) {
    const std::string_view kept = bytes.substr(0, kMaxLiveDatagramBytes + 1);
    if (waiting_.size() < kMaxWaiting && waitingBytes_ + kept.size() <= kMaxWaitingBytes) {
      waiting_.emplace_back(protocol, std::string(kept));
      waitingBytes_ += kept.size();
    } else {
      ++dropped_, changed_ = true;
    }
    return;
  }
  Read(protocol, bytes);
}

void LiveMap::Read(LiveProtocol protocol, std::string_view bytes) {
  changed_ = true;
  const DatagramReading reading = ReadLiveDatagram(protocol, bytes);
  if (IsDropped(reading.outcome)) {
    ++dropped_;
    return;
  }
  for (const std::string& record : reading.records) {
    if (!seen_.FirstTime(record)) {
      ++duplicates_;
      continue;
    }
    if (received_ >= maxQsos_) {
      // Kept in the append file all the same: the limit is on what the session holds in memory.
      ++overLimit_;
    } else {
      ++received_;
      ParseRecord(std::string_view(record), table_);
      const Qso qso = MakeQso(ReadQsoFieldValues(table_, slots_), positions_);
      TakeLiveQso(session_, qso, counts_, toPlot_);
    }
    if (append_.IsOpen() && !append_.Append(record)) {
      appendFailure_ = append_.ErrorText();
      appendFailed_ = true;
    }
  }
}

std::string LiveMap::Title() const {
  return std::string(session_.frame.Facts().caption) + " - Live: " + std::to_string(received_) + " received";
}

std::vector<std::string> LiveMap::StatsLines() const {
  std::vector<std::string> lines{" Live Map"};
  for (std::string& line : SummaryLines(counts_)) lines.push_back(std::move(line));
  if (overLimit_ > 0)
    lines.push_back(" " + std::to_string(overLimit_) + " QSOs Beyond the Limit of " +
                    std::to_string(maxQsos_));
  lines.push_back(" " + std::to_string(duplicates_) + " Duplicates");
  lines.push_back(" " + std::to_string(Dropped()) + " Datagrams Dropped");
  return lines;
}

void LiveMap::ShowStatsLines() {
  // The live lines stay the last ones of the summary list: a pass that ran meanwhile has put its own lines
  // there, and the live lines then follow them.
  ListBox& list = session_.stats.lstStats;
  std::vector<std::string> items = list.Items();
  if (items.size() >= shownLines_.size() &&
      std::equal(shownLines_.begin(), shownLines_.end(), items.end() - static_cast<long>(shownLines_.size())))
    items.resize(items.size() - shownLines_.size());
  shownLines_ = StatsLines();
  list.Clear();
  for (std::string& line : items) list.AddItem(std::move(line));
  for (const std::string& line : shownLines_) list.AddItem(line);
}

void LiveMap::ShowChanges() {
  // A long operation owns the lists until it ends: a pass writes its summary lines last.
  if (!active_ || showing_ || session_.running != LongWork::None) return;
  showing_ = true;  // the message below lets window events through
  while (!waiting_.empty()) {
    auto [protocol, bytes] = std::move(waiting_.front());
    waiting_.pop_front();
    waitingBytes_ -= bytes.size();
    Read(protocol, bytes);
  }
  // The position option of the map shown may have changed in between (a projection switch, Plot Options).
  if (const PositionFields shown = ShownPositionFields(session_); shown != positionsFor_) {
    positionsFor_ = shown;
    positions_ = ShownPositionResolver(session_);
  }
  if (changed_) {
    changed_ = false;
    PlotLiveQsos(session_, toPlot_, counts_);
    ShowStatsLines();
    if (session_.hooks.setMainWindowTitle) session_.hooks.setMainWindowTitle(Title());
    // As after a pass: the minute's reload of the base map would wipe the markers.
    if (counts_.QsosPlotted > 0) session_.baseMapRefreshTimer.SetEnabled(false);
    if (session_.hooks.repaintMap) session_.hooks.repaintMap();
  }
  if (!appendFailure_.empty()) {
    const std::string text = std::move(appendFailure_);
    appendFailure_.clear();
    session_.toolkit.ShowMessage(text, MessageStyle::OkExclamation);
  }
  showing_ = false;
}

}  // namespace tolvane
