#pragma once

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "live/net/LiveListener.h"
#include "shell/LiveMap.h"

namespace tolvane {

// The live map at work: the listener feeds the LiveMap, and a timer shows its changes at most 20 times a
// second. Used by the window program and by tolvane-cli live alike.
class LiveMapRunner {
 public:
  explicit LiveMapRunner(Session& session);
  ~LiveMapRunner();
  LiveMapRunner(const LiveMapRunner&) = delete;
  LiveMapRunner& operator=(const LiveMapRunner&) = delete;

  // Begins the live session and listens on the ports of `settings`. A port that cannot be bound is one
  // message (all of them in one) and the other port listens all the same. False when nothing listens: the
  // live session is ended again then.
  bool Start(const LiveMapSettings& settings);
  // Listens again with changed settings; the counts and the QSOs seen so far are kept. False as Start.
  bool Restart(const LiveMapSettings& settings);
  void Stop();
  bool Running() const { return listener_.Listening(); }
  std::uint16_t BoundPort(LiveProtocol protocol) const { return listener_.BoundPort(protocol); }
  std::string ListeningAddress(LiveProtocol protocol) const { return listener_.ListeningAddress(protocol); }
  LiveMap& Map() { return map_; }

 private:
  bool Listen(const LiveMapSettings& settings);

  Session& session_;
  LiveMap map_;
  LiveListener listener_;
  QTimer show_;
};

}  // namespace tolvane
