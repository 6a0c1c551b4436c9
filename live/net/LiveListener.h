#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/LiveDatagram.h"

namespace tolvane {

// Where the live map listens. A port of 0 lets the system choose one (see BoundPort); no port: that protocol
// is not listened for.
struct LiveListenerOptions {
  // A local address, or a multicast group (joined for the binary protocol only; the ADIF port then listens
  // on the loopback address).
  std::string address = "127.0.0.1";
  std::optional<std::uint16_t> wsjtxPort = 2237;
  std::optional<std::uint16_t> adifPort = 2333;
};

// Receives datagrams on the UDP ports of the live map and hands each one, as bytes, to the handler. Reading
// never blocks the event loop for long: a flood is taken in slices of a few milliseconds, with the other
// events in between, and the sockets ask for a large receive buffer so that nothing that fits it is lost.
class LiveListener : public QObject {
  Q_OBJECT
 public:
  using DatagramHandler = std::function<void(LiveProtocol, std::string_view)>;
  explicit LiveListener(DatagramHandler onDatagram, QObject* parent = nullptr);
  ~LiveListener() override;

  // Binds the ports. One line per port that cannot be bound ("Live Map: cannot listen for ... on ...: ...");
  // the other ports listen all the same. Stops what listened before.
  std::vector<std::string> Start(const LiveListenerOptions& options);
  void Stop();
  bool Listening() const;
  // The bound port of a protocol; 0 when it is not listened for.
  std::uint16_t BoundPort(LiveProtocol protocol) const;
  // Where a protocol listens, as the user would name it: the local address, or the multicast group joined;
  // empty when it is not listened for.
  std::string ListeningAddress(LiveProtocol protocol) const;
  // Runs after every slice of datagrams.
  void SetSliceEndHandler(std::function<void()> handler) { onSliceEnd_ = std::move(handler); }

 private:
  struct Port {
    QUdpSocket* socket = nullptr;
    LiveProtocol protocol = LiveProtocol::Wsjtx;
    std::string address;
  };
  void ReadSlice();
  std::optional<std::string> Bind(Port& port, const QHostAddress& address, std::uint16_t number,
                                  bool multicast);

  DatagramHandler onDatagram_;
  std::function<void()> onSliceEnd_;
  std::array<Port, 2> ports_{};
  QTimer more_;  // the next slice of a flood
  QTimer poll_;  // a look at the sockets now and then, for a datagram whose notice never came
  std::vector<char> buffer_;
};

}  // namespace tolvane
