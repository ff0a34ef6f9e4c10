// Loopback sockets for the net tests: ephemeral ports on 127.0.0.1 only.
#pragma once

#include <gtest/gtest.h>

#include "platform/net/host_names.h"
#include "platform/net/sockets.h"
#include "platform/net/wsa_errors.h"

namespace loopback {

inline ws::sockaddr_in Address(uint16_t networkPort) {
  ws::sockaddr_in a{};
  a.sin_family = ws::kAfInet;
  a.sin_port = networkPort;
  a.sin_addr.s_addr = ws::inet_addr("127.0.0.1");
  return a;
}

inline const ws::sockaddr* Raw(const ws::sockaddr_in& a) { return reinterpret_cast<const ws::sockaddr*>(&a); }

// The socket's own address (port in network order).
inline ws::sockaddr_in LocalAddress(ws::SOCKET s) {
  ws::sockaddr_in a{};
  int32_t n = sizeof a;
  EXPECT_EQ(ws::getsockname(s, reinterpret_cast<ws::sockaddr*>(&a), &n), 0);
  return a;
}

// A socket bound to 127.0.0.1 on a port of the system's choice.
inline ws::SOCKET Bound(int32_t type) {
  ws::SOCKET s = ws::socket(ws::kAfInet, type, 0);
  EXPECT_NE(s, ws::kInvalidSocket);
  ws::sockaddr_in a = Address(0);
  EXPECT_EQ(ws::bind(s, Raw(a), sizeof a), 0) << ws::WSAGetLastError();
  return s;
}

inline ws::SOCKET Listener() {
  ws::SOCKET s = Bound(ws::kSockStream);
  EXPECT_EQ(ws::listen(s, 5), 0);
  return s;
}

inline void SetNonBlocking(ws::SOCKET s) {
  uint32_t on = 1;
  EXPECT_EQ(ws::ioctlsocket(s, ws::kFionbio, &on), 0);
}

// Waits up to two seconds for one socket; `set` 0 read, 1 write, 2 exception.
inline bool Ready(ws::SOCKET s, int set) {
  ws::fd_set sets[3] = {};
  sets[set].fd_count = 1;
  sets[set].fd_array[0] = s;
  ws::timeval wait{2, 0};
  return ws::select(0, set == 0 ? &sets[0] : nullptr, set == 1 ? &sets[1] : nullptr,
                    set == 2 ? &sets[2] : nullptr, &wait) == 1;
}

// Sockets started and stopped around each test.
class Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ws::WSADATA data;
    ASSERT_EQ(ws::WSAStartup(0x0101, &data), 0);
  }
  void TearDown() override { ws::WSACleanup(); }
};

}  // namespace loopback
