#include "platform/net/socket_options.h"

#include <gtest/gtest.h>

#include "platform/net/wsa_errors.h"
#include "tests/platform/net/loopback.h"

namespace {

using SocketOptions = loopback::Test;

int32_t Get(ws::SOCKET s, int32_t level, int32_t option) {
  int32_t v = -1;
  int32_t n = sizeof v;
  EXPECT_EQ(ws::getsockopt(s, level, option, reinterpret_cast<char*>(&v), &n), 0) << ws::WSAGetLastError();
  EXPECT_EQ(n, 4);
  return v;
}

void Set(ws::SOCKET s, int32_t level, int32_t option, int32_t v) {
  EXPECT_EQ(ws::setsockopt(s, level, option, reinterpret_cast<const char*>(&v), sizeof v), 0)
      << ws::WSAGetLastError();
}

// The Windows numbers: TCP_NODELAY is level 6 option 1, SO_BROADCAST level
// 0xFFFF option 32.
TEST_F(SocketOptions, WindowsNumbersRoundTrip) {
  struct Case {
    int32_t type, level, option;
  } cases[] = {{ws::kSockStream, 6, 1}, {ws::kSockDgram, 0xFFFF, 32}};
  for (const Case& c : cases) {
    ws::SOCKET s = ws::socket(ws::kAfInet, c.type, 0);
    EXPECT_EQ(Get(s, c.level, c.option), 0);
    Set(s, c.level, c.option, 1);
    EXPECT_NE(Get(s, c.level, c.option), 0);
    Set(s, c.level, c.option, 0);
    EXPECT_EQ(Get(s, c.level, c.option), 0);
    ws::closesocket(s);
  }
}

TEST_F(SocketOptions, UnknownOptionsAndShortValuesAreRefused) {
  ws::SOCKET s = ws::socket(ws::kAfInet, ws::kSockStream, 0);
  int32_t v = 1;
  const char* value = reinterpret_cast<const char*>(&v);
  struct Case {
    int32_t level, option, length, error;
  } cases[] = {
      {ws::kSolSocket, 0x1234, 4, ws::WSAENOPROTOOPT},
      {99, 1, 4, ws::WSAEINVAL},
      {ws::kIpProtoTcp, ws::kTcpNoDelay, 2, ws::WSAEFAULT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ws::setsockopt(s, c.level, c.option, value, c.length), ws::kSocketError);
    EXPECT_EQ(ws::WSAGetLastError(), c.error);
    int32_t n = c.length;
    EXPECT_EQ(ws::getsockopt(s, c.level, c.option, reinterpret_cast<char*>(&v), &n), ws::kSocketError);
    EXPECT_EQ(ws::WSAGetLastError(), c.error);
  }
  EXPECT_EQ(ws::setsockopt(ws::kInvalidSocket, ws::kIpProtoTcp, ws::kTcpNoDelay, value, 4), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOTSOCK);
  ws::closesocket(s);
}

}  // namespace
