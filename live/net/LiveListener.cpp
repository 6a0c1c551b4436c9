#include "live/net/LiveListener.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvane {

namespace {

constexpr int kReceiveBufferBytes = 8 << 20;  // the system may grant less
constexpr qint64 kSliceMilliseconds = 8;

const char* ProtocolName(LiveProtocol p) {
  return p == LiveProtocol::Wsjtx ? "WSJT-X messages" : "ADIF text";
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The socket address of `address` and `port`; its length.
socklen_t SocketAddress(const QHostAddress& address, std::uint16_t port, unsigned scope,
                        sockaddr_storage& out) {
  std::memset(&out, 0, sizeof out);
  if (address.protocol() == QAbstractSocket::IPv4Protocol) {
    auto& a = reinterpret_cast<sockaddr_in&>(out);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address.toIPv4Address());
    return sizeof(sockaddr_in);
  }
  auto& a = reinterpret_cast<sockaddr_in6&>(out);
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(port);
  const Q_IPV6ADDR bytes = address.toIPv6Address();
  std::memcpy(&a.sin6_addr, bytes.c, 16);
  a.sin6_scope_id = scope;
  return sizeof(sockaddr_in6);
}

bool IsLoopbackSource(const sockaddr_storage& from) {
  if (from.ss_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in&>(from).sin_addr.s_addr) >> 24) == 127;
  if (from.ss_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(from).sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
    return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
  }
  return false;
}

// The interface multicast is joined on: the one named, else the loopback interface. 0 when there is none.
unsigned InterfaceIndex(const std::string& name) {
  if (!name.empty())
    return static_cast<unsigned>(QNetworkInterface::interfaceIndexFromName(QString::fromStdString(name)));
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
    if (i.flags().testFlag(QNetworkInterface::IsLoopBack)) return static_cast<unsigned>(i.index());
  return ::if_nametoindex("lo");
}

void SetOption(int fd, int level, int option, int value) {
  static_cast<void>(::setsockopt(fd, level, option, &value, sizeof value) == 0);
}

}  // namespace

bool IsAnyAddress(std::string_view text) {
  text = Trimmed(text);
  return text.size() == 3 && (text[0] | 0x20) == 'a' && (text[1] | 0x20) == 'n' && (text[2] | 0x20) == 'y';
}

std::optional<std::string> LiveAddressProblem(std::string_view text) {
  if (IsAnyAddress(text)) return std::nullopt;
  const std::string trimmed(Trimmed(text));
  const QHostAddress address(QString::fromStdString(trimmed));
  if (address.isNull()) return "\"" + trimmed + "\" is not an IP address (such as 127.0.0.1 or 239.255.0.1)";
  if (address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6))
    return "\"" + trimmed +
           "\" would listen on every address of this computer; to do so, give the address any";
  return std::nullopt;
}

LiveListener::LiveListener(DatagramHandler onDatagram, QObject* parent)
    : QObject(parent), onDatagram_(std::move(onDatagram)), buffer_(kMaxLiveDatagramBytes + 1) {
  ports_[0].protocol = LiveProtocol::Wsjtx;
  ports_[1].protocol = LiveProtocol::AdifText;
  more_.setSingleShot(true);
  more_.setInterval(0);
  QObject::connect(&more_, &QTimer::timeout, this, [this] { ReadSlice(); });
  // A datagram that arrives while the window program is busy elsewhere was at times left unread until the
  // next one came; a look every 100 ms bounds the wait.
  poll_.setInterval(100);
  QObject::connect(&poll_, &QTimer::timeout, this, [this] { ReadSlice(); });
}

LiveListener::~LiveListener() {
  Stop();
}

void LiveListener::Close(Port& port) {
  delete port.notifier;
  port.notifier = nullptr;
  if (port.fd >= 0) ::close(port.fd);
  port.fd = -1;
  port.address.clear();
  port.number = 0;
  port.multicast = false;
  port.overflow = 0;
}

void LiveListener::Stop() {
  more_.stop();
  poll_.stop();
  for (Port& p : ports_) Close(p);
}

bool LiveListener::Listening() const {
  return ports_[0].fd >= 0 || ports_[1].fd >= 0;
}

std::uint16_t LiveListener::BoundPort(LiveProtocol protocol) const {
  for (const Port& p : ports_)
    if (p.protocol == protocol && p.fd >= 0) return p.number;
  return 0;
}

std::string LiveListener::ListeningAddress(LiveProtocol protocol) const {
  for (const Port& p : ports_)
    if (p.protocol == protocol && p.fd >= 0) return p.address;
  return {};
}

std::optional<std::string> LiveListener::Bind(Port& port, const std::string& addressText,
                                              std::uint16_t number, const std::string& interfaceName) {
  const bool any = IsAnyAddress(addressText);
  const QHostAddress address =
      any ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QString::fromStdString(addressText));
  const bool multicast = address.isMulticast();
  const bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
  const std::string shown = any ? "all addresses" : address.toString().toStdString();
  const auto cannot = [&](const char* what, int error) {
    std::string text = std::string("Live Map: ") + what + " " + ProtocolName(port.protocol) + " on " + shown +
                       " port " + std::to_string(number) + ": " + std::strerror(error);
    if (port.fd >= 0) ::close(port.fd);
    port.fd = -1;
    return text;
  };
  port.fd = ::socket(v4 ? AF_INET : AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (port.fd < 0) return cannot("cannot listen for", errno);
  unsigned scope = 0;
  if (multicast) {
    scope = InterfaceIndex(interfaceName);
    if (scope == 0) {
      ::close(port.fd);
      port.fd = -1;
      return "Live Map: cannot join the multicast group " + shown + " for " + ProtocolName(port.protocol) +
             ": there is no " +
             (interfaceName.empty() ? "loopback interface" : "interface \"" + interfaceName + "\"");
    }
    // A group is shared with the other programs that listen to it.
    SetOption(port.fd, SOL_SOCKET, SO_REUSEADDR, 1);
  }
  if (!v4) SetOption(port.fd, IPPROTO_IPV6, IPV6_V6ONLY, 1);
  // Bound to the group itself, the port takes only what is sent to the group.
  sockaddr_storage bindTo{};
  const socklen_t length = SocketAddress(address, number, multicast && !v4 ? scope : 0, bindTo);
  if (::bind(port.fd, reinterpret_cast<const sockaddr*>(&bindTo), length) != 0)
    return cannot("cannot listen for", errno);
  if (multicast) {
    int joined = 0;
    if (v4) {
      // Only the groups this socket joined, not every group any socket of the machine joined.
      SetOption(port.fd, IPPROTO_IP, IP_MULTICAST_ALL, 0);
      ip_mreqn request{};
      request.imr_multiaddr.s_addr = htonl(address.toIPv4Address());
      request.imr_ifindex = static_cast<int>(scope);
      joined = ::setsockopt(port.fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
    } else {
      ipv6_mreq request{};
      const Q_IPV6ADDR bytes = address.toIPv6Address();
      std::memcpy(&request.ipv6mr_multiaddr, bytes.c, 16);
      request.ipv6mr_interface = scope;
      joined = ::setsockopt(port.fd, IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof request);
    }
    if (joined != 0) {
      const int error = errno;
      if (port.fd >= 0) ::close(port.fd);
      port.fd = -1;
      return "Live Map: cannot join the multicast group " + shown + " for " + ProtocolName(port.protocol) +
             ": " + std::strerror(error);
    }
    if (v4) {
      const quint32 group = htonl(address.toIPv4Address());
      std::memcpy(port.group.data(), &group, 4);
    } else {
      const Q_IPV6ADDR bytes = address.toIPv6Address();
      std::memcpy(port.group.data(), bytes.c, 16);
    }
  }
  SetOption(port.fd, SOL_SOCKET, SO_RCVBUF, kReceiveBufferBytes);
  // Each datagram read then carries the count of those the system dropped for want of room.
  SetOption(port.fd, SOL_SOCKET, SO_RXQ_OVFL, 1);
  // And, for a group, where it was sent.
  if (multicast) SetOption(port.fd, v4 ? IPPROTO_IP : IPPROTO_IPV6, v4 ? IP_PKTINFO : IPV6_RECVPKTINFO, 1);

  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  if (::getsockname(port.fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0)
    return cannot("cannot listen for", errno);
  port.number = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(bound).sin_port
                                                 : reinterpret_cast<const sockaddr_in6&>(bound).sin6_port);
  port.address = any ? "0.0.0.0" : address.toString().toStdString();
  port.multicast = multicast;
  port.overflow = 0;
  port.notifier = new QSocketNotifier(port.fd, QSocketNotifier::Read, this);
  QObject::connect(port.notifier, &QSocketNotifier::activated, this, [this] { ReadSlice(); });
  return std::nullopt;
}

std::vector<std::string> LiveListener::Start(const LiveListenerOptions& options) {
  Stop();
  std::vector<std::string> problems;
  allAddresses_ = false;
  if (const auto problem = LiveAddressProblem(options.address)) {
    problems.push_back("Live Map: " + *problem + "; nothing is listened for.");
    return problems;
  }
  if (!options.wsjtxPort && !options.adifPort) {
    problems.push_back("Live Map: both ports are switched off; nothing is listened for.");
    return problems;
  }
  const std::string address(Trimmed(options.address));
  const bool multicast =
      !IsAnyAddress(address) && QHostAddress(QString::fromStdString(address)).isMulticast();
  allAddresses_ = IsAnyAddress(address);
  if (options.wsjtxPort)
    if (auto p = Bind(ports_[0], address, *options.wsjtxPort, options.interfaceName)) problems.push_back(*p);
  if (options.adifPort)
    if (auto p = Bind(ports_[1], multicast ? std::string("127.0.0.1") : address, *options.adifPort, {}))
      problems.push_back(*p);
  if (Listening()) poll_.start();
  return problems;
}

void LiveListener::NoteOverflow(Port& port, std::uint32_t count) {
  // The system's count since the socket was made; it may wrap, and is read in two ways (see below), so only
  // a count ahead of the last one is news.
  const auto ahead = static_cast<std::int32_t>(count - port.overflow);
  if (ahead <= 0) return;
  dropped_ += ahead;
  port.overflow = count;
}

void LiveListener::ReadSystemDrops() {
  // A datagram read carries the count of drops before it; those at the end of a flood, after the last one
  // read, are found in the socket's memory figures.
  for (Port& p : ports_) {
    if (p.fd < 0) continue;
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t size = sizeof info;
    if (::getsockopt(p.fd, SOL_SOCKET, SO_MEMINFO, info, &size) == 0 &&
        size > SK_MEMINFO_DROPS * sizeof(info[0]))
      NoteOverflow(p, info[SK_MEMINFO_DROPS]);
  }
}

bool LiveListener::ReadOne(Port& port) {
  sockaddr_storage from{};
  iovec io{buffer_.data(), buffer_.size()};
  alignas(cmsghdr) char control[256];
  msghdr message{};
  message.msg_name = &from;
  message.msg_namelen = sizeof from;
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // With MSG_TRUNC the length is the datagram's own, also when it was longer than the buffer.
  const ssize_t n = ::recvmsg(port.fd, &message, MSG_DONTWAIT | MSG_TRUNC);
  if (n < 0) return errno == EINTR;
  bool toGroup = !port.multicast;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL) {
      std::uint32_t count = 0;
      std::memcpy(&count, CMSG_DATA(c), sizeof count);
      NoteOverflow(port, count);
    } else if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      toGroup = std::memcmp(&info.ipi_addr, port.group.data(), 4) == 0;
    } else if (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO) {
      in6_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      toGroup = std::memcmp(&info.ipi6_addr, port.group.data(), 16) == 0;
    }
  }
  if (!toGroup && !IsLoopbackSource(from)) {
    ++dropped_;
    return true;
  }
  // A datagram above the limit is handed on cut short at one byte past it: enough to refuse it.
  const std::size_t length = std::min(static_cast<std::size_t>(n), buffer_.size());
  onDatagram_(port.protocol, std::string_view(buffer_.data(), length));
  return true;
}

void LiveListener::ReadSlice() {
  QElapsedTimer clock;
  clock.start();
  bool pending = true;
  while (pending && clock.elapsed() < kSliceMilliseconds) {
    pending = false;
    for (Port& p : ports_) {
      // Up to a few datagrams of each port in turn, so that neither starves the other.
      for (int i = 0; i < 64 && p.fd >= 0; ++i) {
        if (!ReadOne(p)) break;
        pending = true;
      }
    }
  }
  ReadSystemDrops();
  if (onSliceEnd_) onSliceEnd_();
  // What is left is read after the window's other events.
  if (pending) more_.start();
}

}  // namespace tolvane
