/*
 * Drives the component's raw byte connections through control blocks, with a plain client or
 * listener on the loopback address at the other end. An operation may leave 1 in its block's
 * result; the component then answers into that same block during later idle calls, so a test pumps
 * until the result is 0 or below. A waiting block and its buffer have to stay in place until then.
 * The tests follow connections from being reported through reading, writing and closing to the
 * ways they break. The last one takes the host's route, through the registry and its wrappers.
 */
#include "network/tcpip/raw_connections.h"

#include <gtest/gtest.h>

#include <string>

#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/tcpclient/net_address_record.h"
#include "shell/processes/process_context.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Gives each test a published raw listener on a free port. A test that closes the context itself
// must set context_ to 0, or TearDown would close it again.
class RawConnectionTest : public SandboxTest {
 protected:
  void SetUp() override {
    SetSocketLayerAnyAddress(LoopbackAddress());
    context_ = InitContext();
    // Port 0: the system picks a free one.
    Call(context_, c_SetOption, [](NetComponentBlock& b) {
      b.optionCode = kOptionWebPort;
      b.optionValue = 0;
    });
    EXPECT_EQ(Call(context_, c_AltPublish).result, 0);
    // The port is known only after publishing, since the kernel chooses it then.
    port_ = RawListenerPort(context_);
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    if (context_) Call(context_, c_DeInit);
    SetSocketLayerAnyAddress(0);
    UseVirtualClock(false);
  }
  // Asks once for a new connection; a connection of 0 in the returned block means that there is
  // none.
  NetComponentBlock Listen() {
    return Call(context_, c_AltListen, [](NetComponentBlock& b) { b.activity = kIdleUnknown; });
  }
  // The idle call moves the waiting operations on. Its own block is a fresh one: progress shows in
  // the blocks that were handed over earlier.
  void Pump() {
    Call(context_, c_AltIdle, [](NetComponentBlock& b) { b.activity = kIdleUnknown; });
  }
  // Listens until the client's connection is reported; answers its handle.
  int32_t Accept() {
    // Stays 0 if no connection is reported before the pumping gives up, so callers that depend on
    // the handle check it.
    int32_t handle = 0;
    PumpUntil([&] { handle = Listen().connection; }, [&] { return handle != 0; });
    return handle;
  }
  // Starts an operation on `block` and pumps until it is answered.
  int32_t Run(NetComponentBlock* block) {
    // The result tells the state: 1 is still under way, 0 is done, and a negative number is the
    // error.
    block->context = context_;
    TcpComponentEntry(block);
    PumpUntil([&] { Pump(); }, [&] { return block->result <= 0; });
    return block->result;
  }
  // The length chooses the kind of read: a positive one waits for exactly that many bytes, 0 takes
  // a line with its line end, and a negative one takes what is there, which may be nothing. On
  // return it holds the block's length.
  int32_t Read(int32_t handle, uint8_t* buffer, int32_t* length) {
    NetComponentBlock b = {};
    b.selector = c_AltRead;
    b.connection = handle;
    b.buffer = buffer;
    b.length = *length;
    int32_t r = Run(&b);
    *length = b.length;
    return r;
  }
  int32_t Write(int32_t handle, const Bytes& data) {
    NetComponentBlock b = {};
    b.selector = c_AltWrite;
    b.connection = handle;
    b.buffer = const_cast<uint8_t*>(data.data());
    b.length = int32_t(data.size());
    return Run(&b);
  }
  // Passes a handle and nothing else. Reads and writes sent this way have no buffer, so the tests
  // use them just where the connection must refuse them.
  int32_t Op(int32_t selector, int32_t handle) {
    return Call(context_, selector, [&](NetComponentBlock& b) { b.connection = handle; }).result;
  }

  int32_t context_ = 0;
  uint16_t port_ = 0;
};

TEST_F(RawConnectionTest, AcceptedConnectionIsReportedOnceWithBothAddresses) {
  RawClient client(port_);
  ASSERT_TRUE(client.Connected());
  NetComponentBlock b = {};
  PumpUntil([&] { b = Listen(); }, [&] { return b.connection != 0; });
  ASSERT_NE(b.connection, 0);
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(b.link, b.connection);
  // Both fields carry an IPv4 address in network order. data holds it as a number in a pointer's
  // place and must not be followed.
  EXPECT_EQ(uint32_t(b.address), LoopbackAddress());
  EXPECT_EQ(uint32_t(reinterpret_cast<uintptr_t>(b.data)), LoopbackAddress());
  // A connection is reported a single time; a second report would make the host serve it twice.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Listen().connection, 0);
  NetComponentBlock open = Call(context_, c_AltOpen, [&](NetComponentBlock& x) { x.connection = b.connection; });
  EXPECT_EQ(open.result, 0);
  EXPECT_EQ(open.optionValue, 0);  // plain
}

TEST_F(RawConnectionTest, ReadsExactCountsLinesAndWhatIsThere) {
  RawClient client(port_);
  const int32_t handle = Accept();
  ASSERT_NE(handle, 0);
  // Everything is sent in one go, so each read must leave the bytes after its own part for the
  // next. The two lines and the empty one go first, then 3 bytes of "body!", then the "y!" that is
  // left. The last read finds nothing and still succeeds.
  client.Send(Text("GET / HTTP/1.0\r\nHost: x\r\n\r\nbody!"));
  uint8_t buffer[kRawLineLimit];
  struct Case {
    int32_t asked;
    std::string expected;
  } cases[] = {
      {0, "GET / HTTP/1.0\r\n"}, {0, "Host: x\r\n"}, {0, "\r\n"}, {3, "bod"}, {-512, "y!"}, {-512, ""},
  };
  for (const Case& c : cases) {
    int32_t length = c.asked;
    EXPECT_EQ(Read(handle, buffer, &length), 0) << c.expected;
    // An exact read is judged by the count asked for; the other kinds tell in length how much
    // came.
    const int32_t got = c.asked > 0 ? c.asked : length;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(got)), c.expected);
  }
}

TEST_F(RawConnectionTest, ExactReadWaitsForBytesSentInPieces) {
  RawClient client(port_);
  const int32_t handle = Accept();
  NetComponentBlock b = {};
  uint8_t buffer[10];
  b.selector = c_AltRead;
  b.context = context_;
  b.connection = handle;
  b.buffer = buffer;
  b.length = 10;
  TcpComponentEntry(&b);
  EXPECT_EQ(b.result, 1);
  client.Send(Text("12345"));
  // Five of the ten bytes are there now. However often the component is pumped, it must neither
  // end the read nor hand over a part.
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_EQ(b.result, 1);
  client.Send(Text("67890"));
  PumpUntil([&] { Pump(); }, [&] { return b.result <= 0; });
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "1234567890");
}

TEST_F(RawConnectionTest, WriteArrivesWholeAndCloseEndsTheConnection) {
  RawClient client(port_);
  const int32_t handle = Accept();
  Bytes big(200000);
  // Neighbouring bytes differ, and the values wrap at 256 (36 gives 252, 37 gives 3), so a byte
  // lost or doubled on the way shows in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  NetComponentBlock b = {};
  b.selector = c_AltWrite;
  b.context = context_;
  b.connection = handle;
  b.buffer = big.data();
  b.length = int32_t(big.size());
  TcpComponentEntry(&b);
  EXPECT_EQ(b.result, 1);
  // The write is still waiting, so the pump runs inside Receive: the client has to empty its end
  // before the rest can follow.
  Bytes got = client.Receive(big.size(), [&] { Pump(); });
  EXPECT_EQ(got, big);
  PumpUntil([&] { Pump(); }, [&] { return b.result <= 0; });
  EXPECT_EQ(b.result, 0);

  EXPECT_EQ(Op(c_AltClose, handle), 0);
  EXPECT_TRUE(client.WaitClosed([&] { Pump(); }));
  // For c_AltOpen, 1 means that the connection is gone and 0 that it is there; it does not mean
  // "under way" as it does for a read. The other operations answer a dead handle with the broken
  // error.
  EXPECT_EQ(Op(c_AltOpen, handle), 1);
  EXPECT_EQ(Op(c_AltRead, handle), kTcpErrBroken);
  EXPECT_EQ(Op(c_AltWrite, handle), kTcpErrBroken);
  EXPECT_EQ(Op(c_AltClose, handle), kTcpErrBroken);
}

TEST_F(RawConnectionTest, BusyConnectionRefusesASecondOperation) {
  RawClient client(port_);
  const int32_t handle = Accept();
  uint8_t buffer[16];
  NetComponentBlock read = {};
  read.selector = c_AltRead;
  read.context = context_;
  read.connection = handle;
  read.buffer = buffer;
  read.length = 16;
  TcpComponentEntry(&read);
  ASSERT_EQ(read.result, 1);
  // A block of its own, so the refusal is written there and the first read goes on waiting
  // undisturbed.
  NetComponentBlock again = read;
  TcpComponentEntry(&again);
  EXPECT_EQ(again.result, kTcpErrRawReadBusy);
  // The waiting read keeps writes out too, and the error names the operation that was refused.
  EXPECT_EQ(Op(c_AltWrite, handle), kTcpErrRawWriteBusy);
  // Closing answers the waiting read, so its owner is never left waiting.
  EXPECT_EQ(Op(c_AltClose, handle), 0);
  EXPECT_EQ(read.result, kTcpErrBroken);
}

TEST_F(RawConnectionTest, BrokenConnectionsAnswerTheWaitingReadAndAreFreed) {
  struct Case {
    const char* name;
    std::function<void(RawClient&)> peer;
    int32_t asked;
    bool stall;
  } cases[] = {
      {"peer closed", [](RawClient& c) { c.Close(); }, 10, false},
      {"silent peer", [](RawClient&) {}, 10, true},
  };
  for (const Case& c : cases) {
    RawClient client(port_);
    const int32_t handle = Accept();
    ASSERT_NE(handle, 0) << c.name;
    // Only the silent peer needs the virtual clock. It is on before the read starts, so the stall
    // is measured on that clock from the beginning.
    UseVirtualClock(c.stall);
    uint8_t buffer[kRawLineLimit];
    NetComponentBlock b = {};
    b.selector = c_AltRead;
    b.context = context_;
    b.connection = handle;
    b.buffer = buffer;
    b.length = c.asked;
    TcpComponentEntry(&b);
    c.peer(client);
    if (c.stall) {
      Pump();
      EXPECT_EQ(b.result, 1) << c.name;
      // One second short of the limit the read must still wait. The 2 seconds added after that
      // bring the silence to kRawStallSeconds + 1, past the limit.
      AdvanceClock(int64_t(kRawStallSeconds - 1) * 1000000);
      Pump();
      EXPECT_EQ(b.result, 1) << c.name;
      AdvanceClock(2000000);
    }
    PumpUntil([&] { Pump(); }, [&] { return b.result <= 0; });
    EXPECT_EQ(b.result, kTcpErrBroken) << c.name;
    EXPECT_EQ(Op(c_AltOpen, handle), 1) << c.name;
    UseVirtualClock(false);
  }
}

// A line past the limit is answered as such and the connection stays, so
// that its owner can still answer the peer; a line that trickles in for
// longer than its time fails the connection, though bytes keep coming.
TEST_F(RawConnectionTest, OverlongAndTooSlowLinesEndTheirRead) {
  uint8_t buffer[kRawLineLimit];
  auto lineRead = [&](int32_t handle) {
    NetComponentBlock b = {};
    b.selector = c_AltRead;
    b.context = context_;
    b.connection = handle;
    b.buffer = buffer;
    b.length = 0;
    TcpComponentEntry(&b);
    return b;
  };
  {
    RawClient client(port_);
    const int32_t handle = Accept();
    ASSERT_NE(handle, 0);
    NetComponentBlock b = lineRead(handle);
    // No line end is among these bytes, so the read can end only at the limit. It reports a length
    // of just kRawLineLimit, which is also the size of the buffer.
    client.Send(Bytes(kRawLineLimit + 10, 'a'));
    PumpUntil([&] { Pump(); }, [&] { return b.result <= 0; });
    EXPECT_EQ(b.result, kTcpErrRawLineTooLong);
    EXPECT_EQ(b.length, kRawLineLimit);
    EXPECT_EQ(Op(c_AltOpen, handle), 0);  // still there
  }
  {
    RawClient client(port_);
    const int32_t handle = Accept();
    ASSERT_NE(handle, 0);
    UseVirtualClock(true);
    NetComponentBlock b = lineRead(handle);
    // A byte every 5 seconds keeps the peer from counting as silent, so only the time for the
    // whole line can end the read. The clock stands at second + 5 after each round, which the loop
    // keeps below kRawLineSeconds.
    for (uint32_t second = 0; second + 5 < kRawLineSeconds; second += 5) {
      client.Send(Bytes{'a'});
      // The real sleeps let the byte arrive; the virtual clock stands still meanwhile.
      for (int i = 0; i < 20; ++i, usleep(1000)) Pump();
      AdvanceClock(5 * 1000000);
      Pump();
      ASSERT_EQ(b.result, 1) << second;
    }
    // At most 5 seconds were left, so 10 more pass the limit for sure.
    AdvanceClock(10 * 1000000);
    client.Send(Bytes{'a'});
    PumpUntil([&] { Pump(); }, [&] { return b.result <= 0; });
    EXPECT_EQ(b.result, kTcpErrBroken);
    EXPECT_EQ(Op(c_AltOpen, handle), 1);
    UseVirtualClock(false);
  }
}

TEST_F(RawConnectionTest, PeerOutsideTheAdmittedRangesIsRefused) {
  TcpContextOf(context_)->ranges = {{0x0A000000u, 0x0AFFFFFFu}};
  RawClient client(port_);
  Bytes first = client.Receive(8, [&] { EXPECT_EQ(Listen().connection, 0); });
  EXPECT_EQ(first, Bytes(8, 0));
  EXPECT_TRUE(client.WaitClosed([&] { EXPECT_EQ(Listen().connection, 0); }));
}

// A listening socket of the test's own on the loopback address.
class PeerListener {
 public:
  PeerListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = LoopbackAddress();
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 5);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port = a.sin_port;  // network order
  }
  ~PeerListener() { close(fd_); }
  // Blocks until somebody connects, so it is called after the component has reported its
  // connection made. The caller closes the descriptor.
  int AcceptOne() { return accept(fd_, nullptr, nullptr); }
  uint16_t port = 0;

 private:
  int fd_ = -1;
};

TEST_F(RawConnectionTest, OutgoingConnectionConnectsAndIsNeverReportedAsNew) {
  PeerListener peer;
  NetAddressRecord address = MakeNetAddressRecord(LoopbackAddress(), peer.port);
  NetComponentBlock b = {};
  // This selector starts an outgoing connection to the record that address points to, and leaves
  // the new handle in connection.
  b.selector = sch_Sheduler;
  b.address = intptr_t(&address);
  EXPECT_LE(Run(&b), 0);
  EXPECT_EQ(b.result, 0);
  const int32_t handle = b.connection;
  ASSERT_NE(handle, 0);
  // Listen reports connections that came in. If it gave out this one too, the host would take its
  // own call for a visitor.
  EXPECT_EQ(Listen().connection, 0);
  const int fd = peer.AcceptOne();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Write(handle, Text("POST /x HTTP/1.1\r\n")), 0);
  char got[18] = {};
  // MSG_WAITALL waits for all 18 bytes, since TCP may deliver the line in pieces.
  EXPECT_EQ(recv(fd, got, sizeof got, MSG_WAITALL), 18);
  EXPECT_EQ(std::string(got, 18), "POST /x HTTP/1.1\r\n");
  close(fd);
  EXPECT_EQ(Op(c_AltClose, handle), 0);
}

TEST_F(RawConnectionTest, RefusedConnectAnswersBrokenAndFreesTheConnection) {
  uint16_t closedPort = 0;
  {
    // The listener is closed at the end of this block, which leaves a port number that nobody
    // listens on.
    PeerListener gone;
    closedPort = gone.port;
  }
  NetAddressRecord address = MakeNetAddressRecord(LoopbackAddress(), closedPort);
  NetComponentBlock b = {};
  b.selector = sch_Sheduler;
  b.address = intptr_t(&address);
  EXPECT_EQ(Run(&b), kTcpErrBroken);
  EXPECT_EQ(Op(c_AltOpen, b.connection), 1);
}

TEST_F(RawConnectionTest, DeInitAnswersWaitingOperationsAndUnpublishStopsListening) {
  RawClient client(port_);
  const int32_t handle = Accept();
  uint8_t buffer[4];
  NetComponentBlock b = {};
  b.selector = c_AltRead;
  b.context = context_;
  b.connection = handle;
  b.buffer = buffer;
  b.length = 4;
  TcpComponentEntry(&b);
  ASSERT_EQ(b.result, 1);
  EXPECT_EQ(Call(context_, c_AltUnpublish).result, 0);
  EXPECT_EQ(RawListenerPort(context_), 0);
  Call(context_, c_DeInit);
  // Keeps TearDown from closing the context a second time.
  context_ = 0;
  // The answer has to come from the closing itself, as no pump can follow it.
  EXPECT_EQ(b.result, kTcpErrBroken);
}

// A wait that the host abandons (its connection was marked lost) closes the
// raw connection, so the component never answers into a block that is gone.
TEST_F(RawConnectionTest, AbandonedWaitThroughTheHostClosesTheRawConnection) {
  // The registry makes a context of its own, so the fixture's is closed first and the options are
  // set anew on the one in slot 1.
  Call(context_, c_DeInit);
  context_ = 0;
  NcCreateRegistry();
  ASSERT_EQ(NcRegister(TcpComponentEntry, 2, nullptr, nullptr), 0);
  const int32_t context = NcSlot(1)->context;
  Call(context, c_SetOption, [](NetComponentBlock& b) {
    b.optionCode = kOptionWebPort;
    b.optionValue = 0;
  });
  ASSERT_EQ(NcAltPublish(reinterpret_cast<ConstStringPtr>("\x04Test"), 1), 0);
  RawClient client(RawListenerPort(context));
  int32_t handle = 0;
  PumpUntil(
      [&] {
        intptr_t record = 0;
        uint32_t peer = 0, local = 0;
        NcAltListen(&handle, &record, 1, &peer, &local);
      },
      [&] { return handle != 0; });
  ASSERT_NE(handle, 0);
  auto* lost = new ProcessContext{};
  // A process context with closeRequested set makes the host's wait give up. It is current for
  // this one read alone, and the old one is put back before it is deleted, so the global does not
  // point to freed memory.
  lost->closeRequested = 1;
  ProcessContext* saved = CurrentProcessContext;
  CurrentProcessContext = lost;
  uint8_t buffer[16];
  int32_t length = 16;
  EXPECT_EQ(NcAltRead(handle, buffer, &length, 1), kTcpErrBroken);
  CurrentProcessContext = saved;
  delete lost;
  uint8_t secure = 9;
  // The answer 1 says that the connection is gone, as c_AltOpen does in the tests above.
  EXPECT_EQ(NcAltIsSecure(handle, 1, &secure), 1);
  // Ends the context that the registry made; TearDown knows nothing of it.
  NcUnloadAll();
}

}  // namespace
