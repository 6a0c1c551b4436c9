#include "live/net/LiveListener.h"

#include <QElapsedTimer>
#include <QVariant>

namespace tolvane {

namespace {

constexpr int kReceiveBufferBytes = 8 << 20;  // the system may grant less
constexpr qint64 kSliceMilliseconds = 8;

const char* ProtocolName(LiveProtocol p) {
  return p == LiveProtocol::Wsjtx ? "WSJT-X messages" : "ADIF text";
}

}  // namespace

LiveListener::LiveListener(DatagramHandler onDatagram, QObject* parent)
    : QObject(parent), onDatagram_(std::move(onDatagram)), buffer_(kMaxLiveDatagramBytes + 1) {
  ports_[0].protocol = LiveProtocol::Wsjtx;
  ports_[1].protocol = LiveProtocol::AdifText;
  more_.setSingleShot(true);
  more_.setInterval(0);
  QObject::connect(&more_, &QTimer::timeout, this, [this] { ReadSlice(); });
  // A datagram that arrives while the window program is busy elsewhere was at times left unread until the
  // next one came (the last QSO of a burst then waited for the next QSO); a look every 100 ms bounds the
  // wait.
  poll_.setInterval(100);
  QObject::connect(&poll_, &QTimer::timeout, this, [this] {
    for (const Port& p : ports_)
      if (p.socket && p.socket->hasPendingDatagrams()) {
        ReadSlice();
        return;
      }
  });
}

LiveListener::~LiveListener() {
  Stop();
}

void LiveListener::Stop() {
  more_.stop();
  poll_.stop();
  for (Port& p : ports_) {
    delete p.socket;
    p.socket = nullptr;
  }
}

bool LiveListener::Listening() const {
  return ports_[0].socket || ports_[1].socket;
}

std::uint16_t LiveListener::BoundPort(LiveProtocol protocol) const {
  for (const Port& p : ports_)
    if (p.protocol == protocol && p.socket) return p.socket->localPort();
  return 0;
}

std::string LiveListener::ListeningAddress(LiveProtocol protocol) const {
  for (const Port& p : ports_)
    if (p.protocol == protocol && p.socket) return p.address;
  return {};
}

std::optional<std::string> LiveListener::Bind(Port& port, const QHostAddress& address, std::uint16_t number,
                                              bool multicast) {
  auto* socket = new QUdpSocket(this);
  // A group is shared with the other programs that listen to it.
  const bool bound = multicast
                         ? socket->bind(QHostAddress::AnyIPv4, number,
                                        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
                         : socket->bind(address, number);
  if (bound && multicast && !socket->joinMulticastGroup(address)) {
    std::string reason = socket->errorString().toStdString();
    delete socket;
    return "Live Map: cannot join the multicast group " + address.toString().toStdString() + " for " +
           ProtocolName(port.protocol) + ": " + reason;
  }
  if (!bound) {
    std::string reason = socket->errorString().toStdString();
    delete socket;
    return "Live Map: cannot listen for " + std::string(ProtocolName(port.protocol)) + " on " +
           address.toString().toStdString() + " port " + std::to_string(number) + ": " + reason;
  }
  socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBufferBytes));
  QObject::connect(socket, &QUdpSocket::readyRead, this, [this] { ReadSlice(); });
  port.socket = socket;
  port.address = address.toString().toStdString();
  return std::nullopt;
}

std::vector<std::string> LiveListener::Start(const LiveListenerOptions& options) {
  Stop();
  std::vector<std::string> problems;
  const QHostAddress address(QString::fromStdString(options.address));
  if (address.isNull()) {
    problems.push_back("Live Map: \"" + options.address +
                       "\" is not an IP address; nothing is listened for.");
    return problems;
  }
  if (!options.wsjtxPort && !options.adifPort) {
    problems.push_back("Live Map: both ports are switched off; nothing is listened for.");
    return problems;
  }
  const bool multicast = address.isMulticast();
  if (options.wsjtxPort)
    if (auto p = Bind(ports_[0], address, *options.wsjtxPort, multicast)) problems.push_back(*p);
  if (options.adifPort)
    if (auto p = Bind(ports_[1], multicast ? QHostAddress(QHostAddress::LocalHost) : address,
                      *options.adifPort, false))
      problems.push_back(*p);
  if (Listening()) poll_.start();
  return problems;
}

void LiveListener::ReadSlice() {
  QElapsedTimer clock;
  clock.start();
  bool pending = true;
  while (pending && clock.elapsed() < kSliceMilliseconds) {
    pending = false;
    for (Port& p : ports_) {
      // Up to a few datagrams of each port in turn, so that neither starves the other.
      for (int i = 0; i < 64 && p.socket && p.socket->hasPendingDatagrams(); ++i) {
        const qint64 size = p.socket->pendingDatagramSize();
        // A datagram above the limit is read cut short at one byte past it: enough to refuse it.
        const qint64 n = p.socket->readDatagram(buffer_.data(), static_cast<qint64>(buffer_.size()));
        if (n < 0) break;
        const std::size_t length =
            size > static_cast<qint64>(kMaxLiveDatagramBytes) ? buffer_.size() : static_cast<std::size_t>(n);
        onDatagram_(p.protocol, std::string_view(buffer_.data(), length));
        pending = true;
      }
    }
  }
  if (onSliceEnd_) onSliceEnd_();
  // What is left is read after the window's other events.
  for (const Port& p : ports_)
    if (p.socket && p.socket->hasPendingDatagrams()) {
      more_.start();
      break;
    }
}

}  // namespace tolvane
