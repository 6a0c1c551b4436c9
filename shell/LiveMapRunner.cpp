/*
 * Connects the datagram listener to the live map and limits how often the map is redrawn. The
 * listener hands each datagram to map_; at the end of a slice its handler starts show_ when
 * changes wait, and the timer draws them. Start begins a fresh session and Restart keeps an active
 * one; both end in Listen, which closes the session when nothing listens.
 */
#include "shell/LiveMapRunner.h"

namespace tolvane {

namespace {

constexpr int kShowIntervalMs = 50;  // 20 repaints a second at most

}  // namespace

LiveMapRunner::LiveMapRunner(Session& session)
    : session_(session), map_(session), listener_([this](LiveProtocol protocol, std::string_view bytes) {
        map_.TakeDatagram(protocol, bytes);
      }) {
  show_.setSingleShot(true);
  show_.setInterval(kShowIntervalMs);
  QObject::connect(&show_, &QTimer::timeout, [this] {
    map_.ShowChanges();
    // Datagrams that waited for a long operation are taken by a later round.
    if (map_.ChangesPending()) show_.start();
  });
  listener_.SetSliceEndHandler([this] {
    map_.SetListenerDropped(listener_.Dropped());
    // A running timer is left alone. Starting it again would begin its 50 ms anew, and slices
    // ending every 20 ms would then put off the drawing for as long as they came.
    if (map_.ChangesPending() && !show_.isActive()) show_.start();
  });
}

// show_ is destroyed before listener_, whose slice-end handler uses it, so the listener is stopped
// while both still exist.
LiveMapRunner::~LiveMapRunner() {
  listener_.Stop();
}

bool LiveMapRunner::Start(const LiveMapSettings& settings) {
  Stop();
  listener_.ResetDropCount();
  map_.SetMaxQsos(settings.maxQsos);
  map_.Begin(settings.appendFile);
  return Listen(settings);
}

bool LiveMapRunner::Restart(const LiveMapSettings& settings) {
  if (!map_.Active()) return Start(settings);
  map_.SetMaxQsos(settings.maxQsos);
  map_.SetAppendFile(settings.appendFile);
  return Listen(settings);
}

bool LiveMapRunner::Listen(const LiveMapSettings& settings) {
  LiveListenerOptions options;
  options.address = settings.address;
  options.interfaceName = settings.interfaceName;
  options.wsjtxPort = settings.wsjtxPort;
  options.adifPort = settings.adifPort;
  const std::vector<std::string> problems = listener_.Start(options);
  std::vector<std::string> lines = problems;
  // Every computer that reaches this one can then put QSOs on the map and into the append file.
  if (listener_.OnAllAddresses())
    lines.push_back(
        "Live Map: listening on all addresses (Address=any): any computer that can reach this one can send "
        "QSOs "
        "to the map and to its append file.");
  if (!lines.empty()) {
    std::string text;
    for (const std::string& p : lines) text += (text.empty() ? "" : "\r\n") + p;
    session_.toolkit.ShowMessage(text, MessageStyle::OkExclamation);
  }
  // Decided apart from the problems: with one port bound and the other refused, the message is
  // shown and the map still runs.
  if (!listener_.Listening()) {
    map_.End();
    return false;
  }
  map_.ShowChanges();
  return true;
}

void LiveMapRunner::Stop() {
  listener_.Stop();
  show_.stop();
  map_.End();
}

}  // namespace tolvane
