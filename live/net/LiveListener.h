#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/LiveDatagram.h"

class QSocketNotifier;

namespace tolvane {

// Where the live map listens. A port of 0 lets the system choose one (see BoundPort); no port: that protocol
// is not listened for.
struct LiveListenerOptions {
  // A local address; a multicast group (joined for the binary protocol only, on `interfaceName` or else the
  // loopback interface; the ADIF port then listens on the loopback address); or "any", every address of the
  // machine. The unspecified addresses 0.0.0.0 and :: are refused: "any" must be spelled out.
  std::string address = "127.0.0.1";
  std::string interfaceName;  // multicast only; empty: the loopback interface
  std::optional<std::uint16_t> wsjtxPort = 2237;
  std::optional<std::uint16_t> adifPort = 2333;
};

// Whether an address text means every address ("any", in any case, blanks around it ignored).
bool IsAnyAddress(std::string_view text);
// Why the live map cannot listen on `text`: it is no IP address, or an unspecified one written as a number.
// Nothing when it can.
std::optional<std::string> LiveAddressProblem(std::string_view text);

// Receives datagrams on the UDP ports of the live map and hands each one, as bytes, to the handler. Reading
// never blocks the event loop for long: a flood is taken in slices of a few milliseconds, with the other
// events in between, and the sockets ask for a large receive buffer so that nothing that fits it is lost.
// What the system could not keep of a flood is counted all the same (its overflow counter), and so are the
// datagrams a multicast port refuses (sent to it but not to the group, from another machine).
class LiveListener : public QObject {
  Q_OBJECT
 public:
  using DatagramHandler = std::function<void(LiveProtocol, std::string_view)>;
  explicit LiveListener(DatagramHandler onDatagram, QObject* parent = nullptr);
  ~LiveListener() override;

  // Binds the ports. One line per port that cannot be bound ("Live Map: cannot listen for ... on ...: ...");
  // the other ports listen all the same. Stops what listened before; the drop count goes on.
  std::vector<std::string> Start(const LiveListenerOptions& options);
  void Stop();
  bool Listening() const;
  // Listening on every address of the machine (Address=any).
  bool OnAllAddresses() const { return Listening() && allAddresses_; }
  // The bound port of a protocol; 0 when it is not listened for.
  std::uint16_t BoundPort(LiveProtocol protocol) const;
  // Where a protocol listens, as the user would name it: the local address, or the multicast group joined;
  // empty when it is not listened for.
  std::string ListeningAddress(LiveProtocol protocol) const;
  // Datagrams that never reached the handler: dropped by the system for want of buffer room, or refused by a
  // multicast port. Counted since the listener was made or ResetDropCount.
  std::int64_t Dropped() const { return dropped_; }
  void ResetDropCount() { dropped_ = 0; }
  // Runs after every slice of datagrams.
  void SetSliceEndHandler(std::function<void()> handler) { onSliceEnd_ = std::move(handler); }

 private:
  struct Port {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    LiveProtocol protocol = LiveProtocol::Wsjtx;
    std::string address;
    std::uint16_t number = 0;
    bool multicast = false;
    std::array<unsigned char, 16> group{};  // the group's address bytes (4 of them for IPv4)
    std::uint32_t overflow = 0;             // the system's count of drops, as last read
  };
  void ReadSlice();
  // Reads one datagram of `port`; false when none was waiting.
  bool ReadOne(Port& port);
  void NoteOverflow(Port& port, std::uint32_t count);
  void ReadSystemDrops();
  std::optional<std::string> Bind(Port& port, const std::string& addressText, std::uint16_t number,
                                  const std::string& interfaceName);
  void Close(Port& port);

  DatagramHandler onDatagram_;
  std::function<void()> onSliceEnd_;
  std::array<Port, 2> ports_{};
  QTimer more_;  // the next slice of a flood
  QTimer poll_;  // a look at the sockets now and then, for a datagram whose notice never came
  std::vector<char> buffer_;
  std::int64_t dropped_ = 0;
  bool allAddresses_ = false;
};

}  // namespace tolvane
