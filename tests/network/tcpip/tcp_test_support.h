// What the TCP/IP component's tests share: a component context on the
// loopback address and a plain client that speaks to it over a real socket.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include "network/component/net_component_block.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpclient/tcp_link.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/base/endian.h"

using Bytes = std::vector<uint8_t>;

inline uint32_t LoopbackAddress() { return htonl(INADDR_LOOPBACK); }

// One call of the component with a fresh block.
inline NetComponentBlock Call(int32_t context, int32_t selector,
                              const std::function<void(NetComponentBlock&)>& fill = nullptr) {
  NetComponentBlock b = {};
  b.selector = selector;
  b.context = context;
  if (fill) fill(b);
  TcpComponentEntry(&b);
  return b;
}

inline int32_t InitContext() {
  NetComponentBlock b = {};
  b.selector = c_Init;
  b.magic = kHostMagic;
  b.optionValue = intptr_t(kHostVersion);
  TcpComponentEntry(&b);
  EXPECT_EQ(b.result, 0);
  return b.context;
}

// A published context on a free loopback port; answers the port.
inline uint16_t Publish(int32_t context, const char* name = "\x04Test") {
  Call(context, c_SetOption, [](NetComponentBlock& b) {
    b.optionCode = kOptionPort;
    b.optionValue = 0;
  });
  NetComponentBlock p = Call(context, c_Publish, [&](NetComponentBlock& b) {
    b.name = reinterpret_cast<StringPtr>(const_cast<char*>(name));
  });
  EXPECT_EQ(p.result, 0);
  return TcpListenerPort(context);
}

// The c_Listen poll: answers the block (+12 non-zero when a connection waits).
inline NetComponentBlock Poll(int32_t context) { return Call(context, c_Listen); }
inline void Idle(int32_t context) {
  Call(context, c_Idle, [](NetComponentBlock& b) { b.activity = kIdleUnknown; });
}

// Runs `step` (pumping whatever needs it) until `done` or a bounded number of
// short waits; answers whether it was done.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  for (int32_t i = 0; i < 2000; ++i) {
    step();
    if (done()) return true;
    usleep(1000);
  }
  return false;
}

// A plain blocking TCP client on the loopback address.
class RawClient {
 public:
  // `from`: the client's own address (network order), 0 for the system's.
  explicit RawClient(uint16_t port, uint32_t from = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (from != 0) {
      sockaddr_in own = {};
      own.sin_family = AF_INET;
      own.sin_addr.s_addr = from;
      bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own);
    }
    // As the system's own client does: without it a request sent in two
    // pieces waits for the server's delayed acknowledgement (40 ms a request).
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = LoopbackAddress();
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { Close(); }
  bool Connected() const { return connected_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // No more bytes from this side; the server sees the end.
  void Finish() { shutdown(fd_, SHUT_WR); }
  void Send(const Bytes& bytes) {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  // A send that may fail (the server closed): false then.
  bool TrySend(const Bytes& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Takes what has arrived without waiting; false when the server closed.
  bool Take() {
    uint8_t piece[8192];
    for (;;) {
      ssize_t n = recv(fd_, piece, sizeof piece, MSG_DONTWAIT);
      if (n == 0) return false;
      if (n < 0) return true;
      received.insert(received.end(), piece, piece + n);
    }
  }
  // Pumps the server until `count` bytes have arrived; answers them.
  Bytes Receive(size_t count, const std::function<void()>& pump) {
    PumpUntil(pump, [&] {
      Take();
      return received.size() >= count;
    });
    size_t n = std::min(count, received.size());
    Bytes out(received.begin(), received.begin() + ptrdiff_t(n));
    received.erase(received.begin(), received.begin() + ptrdiff_t(n));
    return out;
  }
  // Pumps until the server has closed the socket.
  bool WaitClosed(const std::function<void()>& pump) {
    bool closed = false;
    PumpUntil(pump, [&] { return closed = !Take(); });
    return closed;
  }
  Bytes received;

 private:
  int fd_ = -1;
  bool connected_ = false;
};

inline Bytes Frame(uint8_t type, uint16_t id, uint32_t value, const Bytes& data = {}) {
  Bytes f(12);
  f[0] = type;
  StoreBE16(&f[2], id);
  StoreBE32(&f[4], value);
  f[8] = 1;
  f[9] = 2;
  f[10] = 3;
  f[11] = 4;
  f.insert(f.end(), data.begin(), data.end());
  return f;
}
