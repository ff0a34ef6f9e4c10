#include "platform/net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/net/wsa_errors.h"

namespace {

std::atomic<int32_t> gStartCount{0};

bool IsSocket(ws::SOCKET s) {
  struct stat st;
  return s >= 0 && fstat(s, &st) == 0 && S_ISSOCK(st.st_mode);
}

// A Windows address record -> the system's. Answers 0 or a WSA error.
int32_t ToSystemAddress(const ws::sockaddr* from, int32_t length, sockaddr_storage* to,
                        socklen_t* toLength) {
  if (!from || length < int32_t(sizeof(uint16_t))) return ws::WSAEFAULT;
  std::memset(to, 0, sizeof *to);
  if (from->sa_family == uint16_t(ws::kAfInet)) {
    if (length < int32_t(sizeof(ws::sockaddr_in))) return ws::WSAEFAULT;
    const auto* in = reinterpret_cast<const ws::sockaddr_in*>(from);
    auto* out = reinterpret_cast<::sockaddr_in*>(to);
    out->sin_family = AF_INET;
    out->sin_port = in->sin_port;
    out->sin_addr.s_addr = in->sin_addr.s_addr;
    *toLength = sizeof(::sockaddr_in);
    return 0;
  }
  if (from->sa_family == uint16_t(ws::kAfInet6)) {
    if (length < int32_t(sizeof(ws::sockaddr_in6))) return ws::WSAEFAULT;
    const auto* in = reinterpret_cast<const ws::sockaddr_in6*>(from);
    auto* out = reinterpret_cast<::sockaddr_in6*>(to);
    out->sin6_family = AF_INET6;
    out->sin6_port = in->sin6_port;
    out->sin6_flowinfo = in->sin6_flowinfo;
    std::memcpy(out->sin6_addr.s6_addr, in->sin6_addr, 16);
    out->sin6_scope_id = in->sin6_scope_id;
    *toLength = sizeof(::sockaddr_in6);
    return 0;
  }
  return ws::WSAEAFNOSUPPORT;
}

int32_t WindowsAddressSize(const sockaddr_storage& a) {
  return a.ss_family == AF_INET6 ? int32_t(sizeof(ws::sockaddr_in6)) : int32_t(sizeof(ws::sockaddr_in));
}

// Whether an out record of `length` bytes can take an address of the
// socket's family; checked before a call that would consume a connection or
// a datagram.
bool RoomForAddress(ws::SOCKET s, const int32_t* length) {
  sockaddr_storage local;
  socklen_t n = sizeof local;
  int32_t need = int32_t(sizeof(ws::sockaddr_in));
  if (getsockname(s, reinterpret_cast<::sockaddr*>(&local), &n) == 0) need = WindowsAddressSize(local);
  return *length >= need;
}

// The system's address -> a Windows record of *length bytes; sets *length.
void ToWindowsAddress(const sockaddr_storage& from, ws::sockaddr* to, int32_t* length) {
  if (from.ss_family == AF_INET6) {
    const auto& in = reinterpret_cast<const ::sockaddr_in6&>(from);
    ws::sockaddr_in6 out{};
    out.sin6_family = ws::kAfInet6;
    out.sin6_port = in.sin6_port;
    out.sin6_flowinfo = in.sin6_flowinfo;
    std::memcpy(out.sin6_addr, in.sin6_addr.s6_addr, 16);
    out.sin6_scope_id = in.sin6_scope_id;
    std::memcpy(to, &out, sizeof out);
    *length = sizeof out;
  } else {
    const auto& in = reinterpret_cast<const ::sockaddr_in&>(from);
    ws::sockaddr_in out{};
    out.sin_family = ws::kAfInet;
    out.sin_port = in.sin_port;
    out.sin_addr.s_addr = in.sin_addr.s_addr;
    std::memcpy(to, &out, sizeof out);
    *length = sizeof out;
  }
}

bool IsNonBlocking(ws::SOCKET s) {
  int flags = fcntl(s, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK);
}

int32_t CheckBuffer(const void* buffer, int32_t length) {
  if (length < 0 || (!buffer && length > 0)) return ws::WSAEFAULT;
  return 0;
}

constexpr int32_t kSendFlags = ws::kMsgOob | ws::kMsgDontRoute;
constexpr int32_t kReceiveFlags = ws::kMsgOob | ws::kMsgPeek;

// recv and recvfrom: a datagram cut to the buffer is an error, not a count.
int32_t Receive(ws::SOCKET s, char* buffer, int32_t length, int32_t flags, ws::sockaddr* from,
                int32_t* fromLength) {
  if (int32_t e = CheckBuffer(buffer, length)) return ws::FailWith(e);
  if (flags & ~kReceiveFlags) return ws::FailWith(ws::WSAEOPNOTSUPP);
  if (from && (!fromLength || !RoomForAddress(s, fromLength))) return ws::FailWith(ws::WSAEFAULT);
  sockaddr_storage sender{};
  iovec part{buffer, size_t(length)};
  msghdr message{};
  message.msg_name = &sender;
  message.msg_namelen = sizeof sender;
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  ssize_t n = recvmsg(s, &message, flags);
  if (n < 0) return ws::FailWithErrno();
  if (message.msg_flags & MSG_TRUNC) return ws::FailWith(ws::WSAEMSGSIZE);
  if (from && message.msg_namelen > 0) ToWindowsAddress(sender, from, fromLength);
  return int32_t(n);
}

}  // namespace

int32_t ws::WSAStartup(uint16_t versionRequested, WSADATA* data) {
  if (!data) return WSAEFAULT;
  uint8_t major = uint8_t(versionRequested & 0xFF);
  uint8_t minor = uint8_t(versionRequested >> 8);
  if (major < 1) return WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof *data);
  bool above22 = major > 2 || (major == 2 && minor > 2);
  data->wVersion = above22 ? 0x0202 : versionRequested;
  data->wHighVersion = 0x0202;
  std::strcpy(data->szDescription, "QZ sockets");
  std::strcpy(data->szSystemStatus, "Running");
  ++gStartCount;
  return 0;
}

int32_t ws::WSACleanup() {
  int32_t count = gStartCount.load();
  do {
    if (count == 0) return FailWith(WSANOTINITIALISED);
  } while (!gStartCount.compare_exchange_weak(count, count - 1));
  return 0;
}

ws::SOCKET ws::socket(int32_t af, int32_t type, int32_t protocol) {
  int family;
  if (af == kAfInet) family = AF_INET;
  else if (af == kAfInet6) family = AF_INET6;
  else return FailWith(WSAEAFNOSUPPORT);
  if (type != kSockStream && type != kSockDgram) return FailWith(WSAESOCKTNOSUPPORT);
  int s = ::socket(family, (type == kSockStream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, protocol);
  return s < 0 ? FailWithErrno() : s;
}

int32_t ws::bind(SOCKET s, const sockaddr* name, int32_t nameLength) {
  sockaddr_storage address;
  socklen_t length;
  if (int32_t e = ToSystemAddress(name, nameLength, &address, &length)) return FailWith(e);
  int type = 0;
  socklen_t typeLength = sizeof type;
  if (getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0) return FailWithErrno();
  if (type == SOCK_STREAM) {
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  if (::bind(s, reinterpret_cast<::sockaddr*>(&address), length) != 0) return FailWithErrno();
  return 0;
}

int32_t ws::listen(SOCKET s, int32_t backlog) {
  return ::listen(s, backlog) == 0 ? 0 : FailWithErrno();
}

ws::SOCKET ws::accept(SOCKET s, sockaddr* address, int32_t* addressLength) {
  if (address && (!addressLength || !RoomForAddress(s, addressLength))) return FailWith(WSAEFAULT);
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  int flags = SOCK_CLOEXEC | (IsNonBlocking(s) ? SOCK_NONBLOCK : 0);
  int client = accept4(s, reinterpret_cast<::sockaddr*>(&peer), &peerLength, flags);
  if (client < 0) return FailWithErrno();
  if (address) ToWindowsAddress(peer, address, addressLength);
  return client;
}

int32_t ws::connect(SOCKET s, const sockaddr* name, int32_t nameLength) {
  sockaddr_storage address;
  socklen_t length;
  if (int32_t e = ToSystemAddress(name, nameLength, &address, &length)) return FailWith(e);
  if (::connect(s, reinterpret_cast<::sockaddr*>(&address), length) != 0) return FailWithErrno(true);
  return 0;
}

int32_t ws::send(SOCKET s, const char* buffer, int32_t length, int32_t flags) {
  return sendto(s, buffer, length, flags, nullptr, 0);
}

int32_t ws::recv(SOCKET s, char* buffer, int32_t length, int32_t flags) {
  return Receive(s, buffer, length, flags, nullptr, nullptr);
}

int32_t ws::sendto(SOCKET s, const char* buffer, int32_t length, int32_t flags, const sockaddr* to,
                   int32_t toLength) {
  if (int32_t e = CheckBuffer(buffer, length)) return FailWith(e);
  if (flags & ~kSendFlags) return FailWith(WSAEOPNOTSUPP);
  sockaddr_storage address;
  socklen_t addressLength = 0;
  if (to) {
    if (int32_t e = ToSystemAddress(to, toLength, &address, &addressLength)) return FailWith(e);
  }
  ssize_t n = ::sendto(s, buffer, size_t(length), flags | MSG_NOSIGNAL,
                       to ? reinterpret_cast<::sockaddr*>(&address) : nullptr, addressLength);
  return n < 0 ? FailWithErrno() : int32_t(n);
}

int32_t ws::recvfrom(SOCKET s, char* buffer, int32_t length, int32_t flags, sockaddr* from,
                     int32_t* fromLength) {
  return Receive(s, buffer, length, flags, from, fromLength);
}

int32_t ws::select(int32_t nfds, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet,
                   const timeval* timeout) {
  fd_set* sets[3] = {readSet, writeSet, exceptSet};
  std::vector<pollfd> polled;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    if (sets[k]->fd_count > uint32_t(kFdSetSize)) return FailWith(WSAEINVAL);
    for (uint32_t i = 0; i < sets[k]->fd_count; ++i) {
      if (!IsSocket(sets[k]->fd_array[i])) return FailWith(WSAENOTSOCK);
      polled.push_back({sets[k]->fd_array[i], short(k == 0 ? POLLIN : k == 1 ? POLLOUT : POLLPRI), 0});
    }
  }
  if (polled.empty()) return FailWith(WSAEINVAL);
  int waitMs = -1;
  if (timeout) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return FailWith(WSAEINVAL);
    int64_t ms = int64_t(timeout->tv_sec) * 1000 + (int64_t(timeout->tv_usec) + 999) / 1000;
    waitMs = ms > 0x7FFFFFFF ? 0x7FFFFFFF : int(ms);
  }
  int ready;
  do {
    ready = poll(polled.data(), polled.size(), waitMs);
  } while (ready < 0 && errno == EINTR && waitMs < 0);
  if (ready < 0) return FailWithErrno();
  int32_t total = 0;
  size_t next = 0;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < sets[k]->fd_count; ++i) {
      short got = polled[next++].revents;
      // A closed or reset connection reads (recv answers it); a failed
      // connect is neither writable nor readable but exceptional.
      bool hit = k == 0   ? (got & (POLLIN | POLLHUP)) != 0
                 : k == 1 ? (got & POLLOUT) && !(got & POLLERR)
                          : (got & (POLLPRI | POLLERR)) != 0;
      if (hit) sets[k]->fd_array[kept++] = sets[k]->fd_array[i];
    }
    sets[k]->fd_count = kept;
    total += int32_t(kept);
  }
  return total;
}

int32_t ws::shutdown(SOCKET s, int32_t how) {
  if (how < kSdReceive || how > kSdBoth) return FailWith(WSAEINVAL);
  return ::shutdown(s, how) == 0 ? 0 : FailWithErrno();
}

int32_t ws::closesocket(SOCKET s) {
  if (!IsSocket(s)) return FailWith(WSAENOTSOCK);
  return close(s) == 0 ? 0 : FailWithErrno();
}

int32_t ws::getsockname(SOCKET s, sockaddr* name, int32_t* nameLength) {
  if (!name || !nameLength) return FailWith(WSAEFAULT);
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (::getsockname(s, reinterpret_cast<::sockaddr*>(&local), &length) != 0) return FailWithErrno();
  if (*nameLength < WindowsAddressSize(local)) return FailWith(WSAEFAULT);
  ToWindowsAddress(local, name, nameLength);
  return 0;
}

int32_t ws::ioctlsocket(SOCKET s, int32_t command, uint32_t* argument) {
  if (!IsSocket(s)) return FailWith(WSAENOTSOCK);
  if (command != kFionbio) return FailWith(WSAEINVAL);
  if (!argument) return FailWith(WSAEFAULT);
  int flags = fcntl(s, F_GETFL);
  if (flags < 0) return FailWithErrno();
  flags = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(s, F_SETFL, flags) == 0 ? 0 : FailWithErrno();
}

int32_t ws::getpeername(SOCKET s, sockaddr* name, int32_t* nameLength) {
  if (!name || !nameLength) return FailWith(WSAEFAULT);
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(s, reinterpret_cast<::sockaddr*>(&peer), &length) != 0) return FailWithErrno();
  if (*nameLength < WindowsAddressSize(peer)) return FailWith(WSAEFAULT);
  ToWindowsAddress(peer, name, nameLength);
  return 0;
}
