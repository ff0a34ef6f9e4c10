#include "platform/net/sockets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/net/wsa_errors.h"
#include "tests/platform/net/loopback.h"

namespace {

using namespace loopback;

using Sockets = loopback::Test;

// A connected pair: the client and the socket the listener accepted.
struct Pair {
  ws::SOCKET client = ws::kInvalidSocket;
  ws::SOCKET server = ws::kInvalidSocket;
  ws::sockaddr_in peer{};
};

Pair Connect(ws::SOCKET listener) {
  Pair p;
  ws::sockaddr_in to = LocalAddress(listener);
  p.client = ws::socket(ws::kAfInet, ws::kSockStream, 0);
  EXPECT_EQ(ws::connect(p.client, Raw(to), sizeof to), 0) << ws::WSAGetLastError();
  EXPECT_TRUE(Ready(listener, 0));
  int32_t n = sizeof p.peer;
  p.server = ws::accept(listener, reinterpret_cast<ws::sockaddr*>(&p.peer), &n);
  EXPECT_NE(p.server, ws::kInvalidSocket) << ws::WSAGetLastError();
  EXPECT_EQ(n, 16);
  return p;
}

TEST_F(Sockets, NonBlockingAcceptWithNobodyWaitingWouldBlock) {
  ws::SOCKET listener = Listener();
  SetNonBlocking(listener);
  ws::sockaddr_in peer;
  int32_t n = sizeof peer;
  EXPECT_EQ(ws::accept(listener, reinterpret_cast<ws::sockaddr*>(&peer), &n), ws::kInvalidSocket);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
  ws::closesocket(listener);
}

TEST_F(Sockets, ConnectAcceptSendReceiveAndPeerClose) {
  ws::SOCKET listener = Listener();
  SetNonBlocking(listener);
  Pair p = Connect(listener);
  ws::sockaddr_in client = LocalAddress(p.client);
  EXPECT_EQ(p.peer.sin_family, ws::kAfInet);
  EXPECT_EQ(p.peer.sin_port, client.sin_port);
  EXPECT_EQ(p.peer.sin_addr.s_addr, ws::inet_addr("127.0.0.1"));

  char buf[16] = {};
  EXPECT_EQ(ws::recv(p.server, buf, sizeof buf, 0), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK) << "the listener's mode is inherited";

  EXPECT_EQ(ws::send(p.client, "hello", 5, 0), 5);
  ASSERT_TRUE(Ready(p.server, 0));
  EXPECT_EQ(ws::recv(p.server, buf, sizeof buf, 0), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(ws::send(p.server, "back", 4, 0), 4);
  EXPECT_EQ(ws::recv(p.client, buf, sizeof buf, 0), 4);
  EXPECT_EQ(std::string(buf, 4), "back");

  EXPECT_EQ(ws::shutdown(p.client, ws::kSdBoth), 0);
  EXPECT_EQ(ws::closesocket(p.client), 0);
  ASSERT_TRUE(Ready(p.server, 0));
  EXPECT_EQ(ws::recv(p.server, buf, sizeof buf, 0), 0) << "the peer closed";
  ws::closesocket(p.server);
  ws::closesocket(listener);
}

TEST_F(Sockets, NonBlockingConnectWouldBlockThenIsConnected) {
  ws::SOCKET listener = Listener();
  ws::sockaddr_in to = LocalAddress(listener);
  ws::SOCKET s = ws::socket(ws::kAfInet, ws::kSockStream, 0);
  SetNonBlocking(s);
  if (ws::connect(s, Raw(to), sizeof to) != 0) {
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);
  }
  ASSERT_TRUE(Ready(s, 1));
  int32_t again = ws::connect(s, Raw(to), sizeof to);
  if (again != 0) {
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEISCONN);  // Linux answers 0 once, then this
  }
  EXPECT_EQ(ws::connect(s, Raw(to), sizeof to), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEISCONN);
  ws::closesocket(s);
  ws::closesocket(listener);
}

// A port that was just free: bound, then closed without listening.
ws::sockaddr_in ClosedPort() {
  ws::SOCKET s = Bound(ws::kSockStream);
  ws::sockaddr_in a = LocalAddress(s);
  ws::closesocket(s);
  return a;
}

TEST_F(Sockets, ConnectToAClosedPortIsRefused) {
  ws::sockaddr_in to = ClosedPort();
  ws::SOCKET blocking = ws::socket(ws::kAfInet, ws::kSockStream, 0);
  EXPECT_EQ(ws::connect(blocking, Raw(to), sizeof to), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAECONNREFUSED);
  ws::closesocket(blocking);

  ws::SOCKET s = ws::socket(ws::kAfInet, ws::kSockStream, 0);
  SetNonBlocking(s);
  if (ws::connect(s, Raw(to), sizeof to) != 0 && ws::WSAGetLastError() == ws::WSAEWOULDBLOCK) {
    EXPECT_TRUE(Ready(s, 2)) << "a failed connect shows as an exception";
    EXPECT_EQ(ws::connect(s, Raw(to), sizeof to), ws::kSocketError);
  }
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAECONNREFUSED);
  ws::closesocket(s);
}

TEST_F(Sockets, DatagramsOnLoopback) {
  ws::SOCKET a = Bound(ws::kSockDgram);
  ws::SOCKET b = Bound(ws::kSockDgram);
  SetNonBlocking(b);
  ws::sockaddr_in to = LocalAddress(b);
  char buf[96];
  ws::sockaddr_in from{};
  int32_t n = sizeof from;
  auto Receive = [&] {
    n = sizeof from;
    return ws::recvfrom(b, buf, sizeof buf, 0, reinterpret_cast<ws::sockaddr*>(&from), &n);
  };
  EXPECT_EQ(Receive(), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK);

  EXPECT_EQ(ws::sendto(a, "ping", 4, 0, Raw(to), sizeof to), 4);
  ASSERT_TRUE(Ready(b, 0));
  EXPECT_EQ(Receive(), 4);
  EXPECT_EQ(std::string(buf, 4), "ping");
  EXPECT_EQ(n, 16);
  EXPECT_EQ(from.sin_port, LocalAddress(a).sin_port);

  // A datagram longer than the buffer is an error, not a short count.
  std::string big(100, 'x');
  big[0] = 'y';
  EXPECT_EQ(ws::sendto(a, big.data(), int32_t(big.size()), 0, Raw(to), sizeof to), 100);
  ASSERT_TRUE(Ready(b, 0));
  EXPECT_EQ(Receive(), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEMSGSIZE);
  EXPECT_EQ(buf[0], 'y');
  EXPECT_EQ(Receive(), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEWOULDBLOCK) << "the cut datagram is gone";
  ws::closesocket(a);
  ws::closesocket(b);
}

TEST_F(Sockets, SendingToAClosedPeerFailsWithoutSigpipe) {
  ws::SOCKET listener = Listener();
  Pair p = Connect(listener);
  ws::closesocket(p.server);
  std::string chunk(1024, 'z');
  int32_t result = 0;
  for (int i = 0; i < 1000 && result >= 0; ++i) {
    result = ws::send(p.client, chunk.data(), int32_t(chunk.size()), 0);
    if (result >= 0) usleep(1000);
  }
  EXPECT_EQ(result, ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAECONNRESET);
  ws::closesocket(p.client);
  ws::closesocket(listener);
}

TEST_F(Sockets, AcceptWithTooSmallAnAddressKeepsTheConnection) {
  ws::SOCKET listener = Listener();
  ws::sockaddr_in to = LocalAddress(listener);
  ws::SOCKET client = ws::socket(ws::kAfInet, ws::kSockStream, 0);
  ASSERT_EQ(ws::connect(client, Raw(to), sizeof to), 0);
  ws::sockaddr_in peer{};
  int32_t small = 8;
  EXPECT_EQ(ws::accept(listener, reinterpret_cast<ws::sockaddr*>(&peer), &small), ws::kInvalidSocket);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEFAULT);
  ws::SOCKET server = ws::accept(listener, nullptr, nullptr);
  EXPECT_NE(server, ws::kInvalidSocket);
  ws::closesocket(server);
  ws::closesocket(client);
  ws::closesocket(listener);
}

TEST_F(Sockets, BadArgumentsAnswerTheirErrors) {
  ws::SOCKET s = ws::socket(ws::kAfInet, ws::kSockStream, 0);
  ws::sockaddr_in any = Address(0);
  ws::sockaddr_in otherFamily = any;
  otherFamily.sin_family = 99;
  char buf[4];
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    int32_t error;
  } cases[] = {
      {"family", [&] { return ws::socket(99, ws::kSockStream, 0); }, ws::WSAEAFNOSUPPORT},
      {"type", [&] { return ws::socket(ws::kAfInet, 5, 0); }, ws::WSAESOCKTNOSUPPORT},
      {"short address", [&] { return ws::bind(s, Raw(any), 8); }, ws::WSAEFAULT},
      {"null address", [&] { return ws::bind(s, nullptr, 16); }, ws::WSAEFAULT},
      {"address family", [&] { return ws::connect(s, Raw(otherFamily), 16); }, ws::WSAEAFNOSUPPORT},
      {"no socket", [&] { return ws::send(ws::kInvalidSocket, "x", 1, 0); }, ws::WSAENOTSOCK},
      {"negative length", [&] { return ws::recv(s, buf, -1, 0); }, ws::WSAEFAULT},
      {"send flag", [&] { return ws::send(s, "x", 1, 0x40); }, ws::WSAEOPNOTSUPP},
      {"ioctl command", [&] { return ws::ioctlsocket(s, 0x1234, nullptr); }, ws::WSAEINVAL},
      {"ioctl argument", [&] { return ws::ioctlsocket(s, ws::kFionbio, nullptr); }, ws::WSAEFAULT},
      {"shutdown how", [&] { return ws::shutdown(s, 5); }, ws::WSAEINVAL},
      {"select nothing", [&] { return ws::select(0, nullptr, nullptr, nullptr, nullptr); }, ws::WSAEINVAL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), -1) << c.what;
    EXPECT_EQ(ws::WSAGetLastError(), c.error) << c.what;
  }
  ws::closesocket(s);
}

TEST_F(Sockets, ClosingSomethingThatIsNoSocketLeavesItOpen) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(ws::closesocket(fds[1]), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAENOTSOCK);
  EXPECT_EQ(write(fds[1], "x", 1), 1);
  close(fds[0]);
  close(fds[1]);
}

TEST(WinsockStart, VersionsAndBalancedCleanup) {
  ws::WSADATA data;
  EXPECT_EQ(ws::WSAStartup(0x0101, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0101);
  EXPECT_EQ(ws::WSAStartup(0x0303, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0202);
  EXPECT_EQ(ws::WSAStartup(0x0100 /* 0.1 */, &data), ws::WSAVERNOTSUPPORTED);
  EXPECT_EQ(ws::WSAStartup(0x0101, nullptr), ws::WSAEFAULT);
  EXPECT_EQ(ws::WSACleanup(), 0);
  EXPECT_EQ(ws::WSACleanup(), 0);
  EXPECT_EQ(ws::WSACleanup(), ws::kSocketError);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSANOTINITIALISED);
}

}  // namespace
