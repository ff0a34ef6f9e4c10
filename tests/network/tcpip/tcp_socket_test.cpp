/*
 * Exercises TcpSocket over real loopback connections, with RawClient or bare system sockets at the
 * other end. The fixture starts the socket layer before opening the listener and closes the
 * listener before stopping the layer. Calls answer at once instead of waiting, so the tests repeat
 * them through PumpUntil until the state they want appears. The cases cover resumed reads, refused
 * connections, a shortage of descriptors and a connect that runs out of time.
 */
#include "network/tcpclient/tcp_socket.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>

#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

class TcpSocketTest : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(SocketLayerStart(), 0);
    ASSERT_EQ(listener_.SetUp(ws::kAfInet, kSockListener, ws::kIpProtoTcp), 0);
    ASSERT_EQ(listener_.BindAndListen(5, 0, ws::kAfInet, LoopbackAddress()), 0);
  }
  void TearDown() override {
    listener_.Close();
    SocketLayerStop();
  }
  // Null means that Accept reported an error or that some two seconds passed without a connection
  // (2000 waits of 1 ms). The caller owns the socket.
  std::unique_ptr<TcpSocket> AcceptOne() {
    TcpSocket* accepted = nullptr;
    PumpUntil([] {}, [&] {
      ws::sockaddr_in peer = {};
      int16_t error = 0;
      accepted = listener_.Accept(&peer, &error);
      return accepted != nullptr || error != 0;
    });
    return std::unique_ptr<TcpSocket>(accepted);
  }
  TcpSocket listener_;
};

TEST_F(TcpSocketTest, ReadsResumeAndAPeerThatClosesEndsThem) {
  RawClient client(listener_.LocalPort());
  std::unique_ptr<TcpSocket> s = AcceptOne();
  ASSERT_TRUE(s);
  uint8_t got[5] = {};
  EXPECT_EQ(s->ReadExactly(got, 5), 1);  // nothing yet
  client.Send({1, 2});
  PumpUntil([] {}, [&] { return s->Buffered() > 0; });
  EXPECT_EQ(s->ReadExactly(got, 5), 1);  // two of five
  client.Send({3, 4, 5, 6});
  EXPECT_TRUE(PumpUntil([] {}, [&] { return s->ReadExactly(got, 5) == 0; }));
  EXPECT_EQ(Bytes(got, got + 5), (Bytes{1, 2, 3, 4, 5}));
  client.Close();
  int16_t r = 1;
  // Two bytes are asked for but only the byte 6 is left, so the read cannot complete; 1 means keep
  // waiting.
  PumpUntil([] {}, [&] { return (r = s->ReadExactly(nullptr, 2)) != 1; });
  EXPECT_EQ(r, -1);  // the sixth byte came, then the end
}

TEST_F(TcpSocketTest, RejectFlagClosesAcceptedConnectionsAtOnce) {
  listener_.reject = true;
  RawClient client(listener_.LocalPort());
  ws::sockaddr_in peer = {};
  int16_t error = 0;
  EXPECT_TRUE(PumpUntil([] {}, [&] {
    // Accept answers null even on the call that meets the connection, so the close seen by the
    // client is what ends the loop.
    EXPECT_EQ(listener_.Accept(&peer, &error), nullptr);
    return !client.Take();
  }));
  EXPECT_EQ(error, 0);
}

TEST_F(TcpSocketTest, ListenerOutlivesARunOutOfDescriptors) {
  RawClient client(listener_.LocalPort());
  ASSERT_TRUE(client.Connected());
  // The lowest free descriptor becomes the limit, so the accept cannot get one.
  const int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit saved = {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  // The limit is one above the highest number allowed: with 0 to 6 in use, lowest is 7 and a limit
  // of 7 leaves nothing to hand out.
  tight.rlim_cur = rlim_t(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  ws::sockaddr_in peer = {};
  int16_t error = 0;
  TcpSocket* none = listener_.Accept(&peer, &error);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(error, 0);
  // The connection waited in the queue and is taken once descriptors are free.
  std::unique_ptr<TcpSocket> s = AcceptOne();
  ASSERT_NE(s, nullptr);
  const uint8_t hello[2] = {'h', 'i'};
  ASSERT_EQ(s->Send(hello, 2), 0);
  EXPECT_EQ(client.Receive(2, [] {}), Bytes({'h', 'i'}));
}

TEST_F(TcpSocketTest, ConnectGivesUpAfterTwentySeconds) {
  // A listener whose queue is full and never taken: further connects stay
  // under way until the clock ends them.
  int full = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = LoopbackAddress();
  socklen_t length = sizeof a;
  ASSERT_EQ(bind(full, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(full, 0), 0);
  // The bind left the port at 0, so the one the system chose is read back here.
  getsockname(full, reinterpret_cast<sockaddr*>(&a), &length);
  int fillers[2];
  for (int& f : fillers) {
    f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  usleep(20000);
  TcpSocket s;
  ASSERT_EQ(s.SetUp(ws::kAfInet, ws::kSockStream, ws::kIpProtoTcp), 0);
  const NetAddressRecord to = MakeNetAddressRecord(LoopbackAddress(), a.sin_port);
  EXPECT_EQ(s.ConnectStep(to), 1);
  EXPECT_EQ(s.ConnectStep(to), 1);
  // Ticks are sixtieths of a second, turned into microseconds: 3 ticks make 50000. Multiplying
  // first keeps the fraction.
  AdvanceClock(int64_t(kConnectLimitTicks + 2) * 1000000 / 60);
  EXPECT_EQ(s.ConnectStep(to), 2);
  EXPECT_FALSE(s.IsOpen());
  for (int f : fillers) close(f);
  close(full);
}

}  // namespace
