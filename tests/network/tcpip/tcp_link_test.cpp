#include "network/tcpclient/tcp_link.h"

#include <gtest/gtest.h>

#include <memory>

#include "network/component/net_registry.h"
#include "network/tcpclient/net_address_record.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

// A plain listener that plays the server's part, for the client's side.
class RawServer {
 public:
  RawServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = LoopbackAddress();
    socklen_t length = sizeof a;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port = a.sin_port;
  }
  ~RawServer() {
    for (int p : peers) close(p);
    close(fd_);
  }
  int Accept(const std::function<void()>& pump) {
    int peer = -1;
    PumpUntil(pump, [&] { return (peer = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0; });
    if (peer >= 0) peers.push_back(peer);
    return peer;
  }
  static Bytes Read(int peer, size_t count, const std::function<void()>& pump) {
    Bytes all;
    PumpUntil(pump, [&] {
      uint8_t piece[256];
      ssize_t n = recv(peer, piece, std::min(sizeof piece, count - all.size()), 0);
      if (n > 0) all.insert(all.end(), piece, piece + n);
      return all.size() >= count;
    });
    return all;
  }
  uint16_t port = 0;  // network order
  std::vector<int> peers;

 private:
  int fd_ = -1;
};

Bytes Identification() {
  Bytes id(72, 0);
  id[3] = 72;
  id[7] = 2;
  return id;
}

// A server context and a client context of the component in one process,
// talking over a real loopback link; every wait pumps both.
class TcpLinkTest : public SandboxTest {
 protected:
  void SetUp() override {
    SetSocketLayerAnyAddress(LoopbackAddress());
    server_ = InitContext();
    client_ = InitContext();
    port_ = Publish(server_);
    ASSERT_NE(port_, 0);
    address_ = MakeNetAddressRecord(LoopbackAddress(), htons(port_));
  }
  void TearDown() override {
    Call(client_, c_DeInit);
    Call(server_, c_DeInit);
    ForgetAllSessionTokens();
    tcpShared.reconnect = false;
    SetSocketLayerAnyAddress(0);
  }
  void PumpBoth() {
    Idle(client_);
    NetComponentBlock b = Poll(server_);
    if (b.connection) accepted_.push_back(b);
    Idle(server_);
  }
  bool Wait(const NetComponentBlock& b) {
    return PumpUntil([&] { PumpBoth(); }, [&] { return b.result <= 0; });
  }
  // Opens a connection from the client; answers its block once done.
  NetComponentBlock* Open() {
    auto* b = new NetComponentBlock{};
    opened_.emplace_back(b);
    b->selector = c_Open;
    b->context = client_;
    b->address = intptr_t(&address_);
    TcpComponentEntry(b);
    EXPECT_TRUE(Wait(*b));
    EXPECT_EQ(b->result, 0);
    return b;
  }
  // Blocks of operations that may stay pending live until the test ends.
  NetComponentBlock* Start(int32_t context, int32_t selector, int32_t connection, void* buffer, int32_t length) {
    auto* b = new NetComponentBlock{};
    opened_.emplace_back(b);
    b->address = intptr_t(&address_);
    b->selector = selector;
    b->context = context;
    b->connection = connection;
    b->buffer = buffer;
    b->length = length;
    TcpComponentEntry(b);
    return b;
  }
  // The server's next connection, in the order they were reported.
  int32_t Accepted() {
    PumpUntil([&] { PumpBoth(); }, [&] { return accepted_.size() > taken_; });
    return accepted_.size() > taken_ ? accepted_[taken_++].connection : 0;
  }
  int32_t Transfer(int32_t from, int32_t fromConnection, int32_t to, int32_t toConnection, const Bytes& data,
                   Bytes* got) {
    NetComponentBlock* w = Start(from, c_Write, fromConnection, const_cast<uint8_t*>(data.data()),
                                 int32_t(data.size()));
    NetComponentBlock* r = Start(to, c_Read, toConnection, got->data(), int32_t(got->size()));
    EXPECT_TRUE(Wait(*w));
    EXPECT_TRUE(Wait(*r));
    EXPECT_EQ(w->result, 0);
    return r->result;
  }

  int32_t server_ = 0, client_ = 0;
  uint16_t port_ = 0;
  NetAddressRecord address_ = {};
  std::vector<NetComponentBlock> accepted_;
  size_t taken_ = 0;
  std::vector<std::unique_ptr<NetComponentBlock>> opened_;
};

TEST_F(TcpLinkTest, ConnectionsShareOneLinkAndTheServerHearsOfAClose) {
  NetComponentBlock* a = Open();
  NetComponentBlock* b = Open();
  NetComponentBlock* c = Open();
  EXPECT_EQ(a->link, b->link);
  EXPECT_EQ(b->link, c->link);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(static_cast<uint8_t*>(a->data)) + 1, 4), "Test");
  ASSERT_NE(Accepted(), 0);
  const int32_t sb = Accepted();
  ASSERT_NE(Accepted(), 0);
  EXPECT_EQ(accepted_[0].link, accepted_[2].link);

  // Which server connection is which: send each a byte.
  Bytes one(1);
  EXPECT_EQ(Transfer(client_, b->connection, server_, sb, {2}, &one), 0);
  EXPECT_EQ(one[0], 2);
  NetComponentBlock* closing = Start(client_, c_Close, b->connection, nullptr, 0);
  EXPECT_TRUE(Wait(*closing));
  EXPECT_EQ(closing->result, 0);
  NetComponentBlock* again = Open();
  const int32_t sd = Accepted();
  Bytes got(1);
  EXPECT_EQ(Transfer(client_, again->connection, server_, sd, {9}, &got), 0);
  EXPECT_EQ(got[0], 9);
  // The server's side of the closed one hears of it.
  EXPECT_TRUE(PumpUntil([&] { PumpBoth(); },
                        [&] { return Call(server_, somethingToRead, [&](NetComponentBlock& x) {
                                       x.connection = sb;
                                     }).result == -1; }));
}

// A client that closes its only connection and opens the next at once, as a
// backup does between two tries, before the server has ended the first: the
// link the first was the last of goes away, the new connection does not go
// with it.
TEST_F(TcpLinkTest, AConnectionOpenedAsTheLastOneClosesIsNotLostWithItsLink) {
  NetComponentBlock* first = Open();
  const int32_t s1 = Accepted();
  ASSERT_NE(s1, 0);
  NetComponentBlock* closing = Start(client_, c_Close, first->connection, nullptr, 0);
  ASSERT_EQ(closing->result, 0);  // the close frame went out at once
  NetComponentBlock* second = Open();
  EXPECT_NE(second->link, first->link);
  EXPECT_TRUE(Wait(*Start(server_, c_Close, s1, nullptr, 0)));
  const int32_t s2 = Accepted();
  ASSERT_NE(s2, 0);
  Bytes got(1);
  EXPECT_EQ(Transfer(client_, second->connection, server_, s2, {7}, &got), 0);
  EXPECT_EQ(got[0], 7);
}

// The identifiers as they go on the wire, seen by a plain server.
TEST_F(TcpLinkTest, IdentifiersOnTheWireAreOneTwoThreeAndAFreedOneIsReused) {
  RawServer raw;
  address_ = MakeNetAddressRecord(LoopbackAddress(), raw.port);
  NetComponentBlock* opens[3];
  for (auto& o : opens) o = Start(client_, c_Open, 0, nullptr, 0);
  for (auto* o : opens) EXPECT_EQ(o->result, 1);
  const int peer = raw.Accept([&] { Idle(client_); });
  ASSERT_GE(peer, 0);
  ASSERT_EQ(send(peer, Identification().data(), 72, 0), 72);
  auto readFrames = [&](size_t count) {
    Bytes all;
    PumpUntil([&] { Idle(client_); }, [&] {
      uint8_t piece[256];
      ssize_t n = recv(peer, piece, sizeof piece, 0);
      if (n > 0) all.insert(all.end(), piece, piece + n);
      return all.size() >= count * 12;
    });
    std::vector<std::pair<uint8_t, uint16_t>> frames;
    for (size_t at = 0; at + 12 <= all.size(); at += 12) frames.push_back({all[at], LoadBE16(&all[at + 2])});
    return frames;
  };
  using Frames = std::vector<std::pair<uint8_t, uint16_t>>;
  EXPECT_EQ(readFrames(3), (Frames{{1, 1}, {1, 2}, {1, 3}}));
  for (auto* o : opens) EXPECT_TRUE(Wait(*o));
  EXPECT_EQ(opens[0]->link, opens[2]->link);
  Start(client_, c_Close, opens[1]->connection, nullptr, 0);
  EXPECT_EQ(readFrames(1), (Frames{{2, 2}}));
  Start(client_, c_Open, 0, nullptr, 0);
  EXPECT_EQ(readFrames(1), (Frames{{1, 2}}));
}

TEST_F(TcpLinkTest, LargeWriteArrivesAsOneFrameAndAWrongLengthLosesOnlyThatFrame) {
  NetComponentBlock* c = Open();
  const int32_t s = Accepted();
  Bytes big(5000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  Bytes got(5000);
  EXPECT_EQ(Transfer(client_, c->connection, server_, s, big, &got), 0);
  EXPECT_EQ(got, big);

  Bytes ten(10);
  EXPECT_EQ(Transfer(client_, c->connection, server_, s, Bytes(12, 1), &ten), kTcpErrLengthMismatch);
  Bytes three(3);
  EXPECT_EQ(Transfer(client_, c->connection, server_, s, {4, 5, 6}, &three), 0);
  EXPECT_EQ(three, (Bytes{4, 5, 6}));
}

TEST_F(TcpLinkTest, ShortWriteGoesInFrontOfTheNextWrite) {
  NetComponentBlock* c = Open();
  const int32_t s = Accepted();
  Bytes big(128);
  EXPECT_EQ(Start(server_, c_WriteBegin, s, big.data(), 128)->result, kTcpErrState);
  Bytes head = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Start(server_, c_WriteBegin, s, head.data(), 6)->result, 0);
  Bytes body(100, 8);
  NetComponentBlock* w = Start(server_, c_Write, s, body.data(), 100);
  Bytes gotHead(6), gotBody(100);
  NetComponentBlock* r1 = Start(client_, c_Read, c->connection, gotHead.data(), 6);
  EXPECT_TRUE(Wait(*w));
  EXPECT_TRUE(Wait(*r1));
  EXPECT_EQ(r1->result, 0);
  EXPECT_EQ(gotHead, head);
  NetComponentBlock* r2 = Start(client_, c_Read, c->connection, gotBody.data(), 100);
  EXPECT_TRUE(Wait(*r2));
  EXPECT_EQ(r2->result, 0);
  EXPECT_EQ(gotBody, body);
  // A second read while one waits.
  Bytes any(4);
  NetComponentBlock* waiting = Start(client_, c_Read, c->connection, any.data(), 4);
  EXPECT_EQ(waiting->result, 1);
  EXPECT_EQ(Start(client_, c_Read, c->connection, any.data(), 4)->result, kTcpErrReadBusy);
  // Closing abandons the waiting read: its block is never written again.
  EXPECT_TRUE(Wait(*Start(client_, c_Close, c->connection, nullptr, 0)));
  for (int i = 0; i < 5; ++i) PumpBoth();
  EXPECT_EQ(waiting->result, 1);
}

TEST_F(TcpLinkTest, ClosingTheLastConnectionClosesTheLink) {
  NetComponentBlock* c = Open();
  const int32_t s = Accepted();
  NetComponentBlock* closing = Start(client_, c_Close, c->connection, nullptr, 0);
  EXPECT_TRUE(Wait(*closing));
  // The server's connection was closed by the peer: its read fails, its
  // owner's close frees it, and the server's link goes away too.
  Bytes any(1);
  EXPECT_TRUE(PumpUntil([&] { PumpBoth(); }, [&] {
    return Call(server_, somethingToRead, [&](NetComponentBlock& x) { x.connection = s; }).result == -1;
  }));
  EXPECT_EQ(Start(server_, c_Read, s, any.data(), 1)->result, kTcpErrBroken);
  EXPECT_EQ(Start(server_, c_Close, s, nullptr, 0)->result, 0);
  EXPECT_EQ(Start(server_, c_Close, s, nullptr, 0)->result, kTcpErrBroken);  // gone
  // What stays: the listener and the discovery socket.
  EXPECT_TRUE(PumpUntil([&] { PumpBoth(); }, [&] { return SocketTableUsed() == 2; }));
}

TEST_F(TcpLinkTest, ClientReestablishesWithItsTokenAndSkipsTheNewGreeting) {
  Call(client_, c_SetOption, [](NetComponentBlock& b) {
    b.optionCode = kOptionReconnect;
    b.optionValue = 1;
  });
  RawServer raw;
  address_ = MakeNetAddressRecord(LoopbackAddress(), raw.port);
  NetComponentBlock* c = Start(client_, c_Open, 0, nullptr, 0);
  auto pump = [&] { Idle(client_); };
  int first = raw.Accept(pump);
  ASSERT_GE(first, 0);
  ASSERT_EQ(send(first, Identification().data(), 72, 0), 72);
  EXPECT_EQ(RawServer::Read(first, 12, pump), Frame(kFrameOpen, 1, 0));
  EXPECT_TRUE(Wait(*c));
  const uint8_t token[kReestablishProofSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  SetLinkReestablishProof(c->link, token);
  Bytes got(3);
  NetComponentBlock* r = Start(client_, c_Read, c->connection, got.data(), 3);
  EXPECT_EQ(Start(client_, c_Open, 0, nullptr, kOpenReestablish)->result, 0);
  EXPECT_EQ(r->result, kTcpErrReestablished);
  NetComponentBlock idle = Call(client_, c_Idle, [](NetComponentBlock& b) { b.activity = kIdleUnknown; });
  EXPECT_EQ(idle.length, kIdleLinkReestablished);
  int second = raw.Accept(pump);
  ASSERT_GE(second, 0);
  Bytes expected = Frame(kFrameReestablish, 1, 0);
  StoreLE32(&expected[4], 1111);
  expected.insert(expected.end(), token, token + kReestablishProofSize);
  EXPECT_EQ(RawServer::Read(second, 28, pump), expected);
  // The new socket's greeting is read past; the next frame reaches the reader.
  Bytes reply = Identification();
  Bytes data = Frame(kFrameData, 1, 3, {5, 6, 7});
  reply.insert(reply.end(), data.begin(), data.end());
  ASSERT_EQ(send(second, reply.data(), reply.size(), 0), ssize_t(reply.size()));
  NetComponentBlock* again = Start(client_, c_Read, c->connection, got.data(), 3);
  EXPECT_TRUE(Wait(*again));
  EXPECT_EQ(again->result, 0);
  EXPECT_EQ(got, (Bytes{5, 6, 7}));
}

// A client that speaks the frames itself.
class RawFrameTest : public TcpLinkTest {
 protected:
  int32_t Connect(RawClient& raw) {
    EXPECT_EQ(raw.Receive(72, [&] { PumpBoth(); }).size(), 72u);
    return 0;
  }
};

TEST_F(RawFrameTest, OneGoodMarkerIsEnoughAndNoneClosesTheLink) {
  RawClient raw(port_);
  Connect(raw);
  Bytes open = Frame(kFrameOpen, 5, 0);
  open[8] = 9;
  open[10] = 9;
  open[11] = 9;  // 9, 2, 9, 9
  raw.Send(open);
  const int32_t s = Accepted();
  ASSERT_NE(s, 0);
  raw.Send(Frame(kFrameData, 5, 3, {7, 8, 9}));
  Bytes got(3);
  NetComponentBlock* r = Start(server_, c_Read, s, got.data(), 3);
  EXPECT_TRUE(Wait(*r));
  EXPECT_EQ(r->result, 0);
  EXPECT_EQ(got, (Bytes{7, 8, 9}));

  // A header with no good marker while the connection is open: the stream is
  // out of step, so the link closes and the waiting read hears it.
  NetComponentBlock* waiting = Start(server_, c_Read, s, got.data(), 3);
  EXPECT_EQ(waiting->result, 1);
  Bytes lost = Frame(kFrameData, 5, 3, {1, 1, 1});
  lost[8] = lost[9] = lost[10] = lost[11] = 9;
  raw.Send(lost);
  EXPECT_TRUE(Wait(*waiting));
  EXPECT_EQ(waiting->result, kTcpErrBroken);
  EXPECT_TRUE(raw.WaitClosed([&] { PumpBoth(); }));
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(RawFrameTest, BadInputFromTheWireDropsOnlyThatLink) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool thenEnd;  // the client stops sending after them
  } cases[] = {
      {"markers fail with no connection", Bytes(12, 9), false},
      {"frame longer than the bound", Join(Frame(kFrameOpen, 1, 0), Frame(kFrameData, 1, 0x7FFFFFF0)), false},
      {"re-establish frame after an open", Join(Frame(kFrameOpen, 1, 0), Frame(kFrameReestablish, 1, 1111)),
       false},
      {"short header then the end", Bytes{1, 0, 0}, true},
  };
  for (const Case& c : cases) {
    RawClient raw(port_);
    Connect(raw);
    raw.Send(c.bytes);
    if (c.thenEnd) raw.Finish();
    EXPECT_TRUE(raw.WaitClosed([&] { PumpBoth(); })) << c.what;
  }
  // The listener still serves.
  RawClient good(port_);
  EXPECT_EQ(good.Receive(72, [&] { PumpBoth(); }).size(), 72u);
}

// Links of clients that open no connection are bounded in all and per
// address and closed after the time to log in; a refused connection takes
// its link with it. A client from elsewhere is still greeted at once.
TEST_F(RawFrameTest, LinksWithoutAConnectionAreBoundedAndDropped) {
  SetTcpEmptyLinkBounds(2, 4, 2);
  const uint32_t addresses[] = {inet_addr("127.0.0.2"), inet_addr("127.0.0.3"), inet_addr("127.0.0.4")};
  std::vector<std::unique_ptr<RawClient>> held;
  for (const uint32_t from : addresses) {
    for (int n = 0; n < 3; ++n) {
      held.push_back(std::make_unique<RawClient>(port_, from));
      RawClient& raw = *held.back();
      // Two per address, four in all: the third of an address, and the
      // third address, are closed without a greeting.
      const bool greeted = n < 2 && from != addresses[2];
      const Bytes first = raw.Receive(8, [&] { PumpBoth(); });
      EXPECT_EQ(first, greeted ? (Bytes{0, 0, 0, 72, 0, 0, 0, 2}) : Bytes(8, 0)) << n;
      if (!greeted) {
        EXPECT_TRUE(raw.WaitClosed([&] { PumpBoth(); })) << n;
      }
    }
  }
  // A link that opens a connection is no longer empty: a new one of the
  // same address may come; the refused connection closes its link.
  RawClient& working = *held[0];
  working.Receive(64, [&] { PumpBoth(); });
  working.Send(Frame(kFrameOpen, 1, 0));
  const int32_t refused = Accepted();
  ASSERT_NE(refused, 0);
  RawClient another(port_, addresses[0]);
  EXPECT_EQ(another.Receive(8, [&] { PumpBoth(); }), (Bytes{0, 0, 0, 72, 0, 0, 0, 2}));
  Start(server_, c_Close, refused, nullptr, kCloseDroppingLink);
  EXPECT_TRUE(working.WaitClosed([&] { PumpBoth(); }));

  // Past the time the empty links are closed; the bound frees for others.
  AdvanceClock(2100000);
  for (size_t i : {size_t(1), size_t(3), size_t(4)}) EXPECT_TRUE(held[i]->WaitClosed([&] { PumpBoth(); })) << i;
  EXPECT_TRUE(another.WaitClosed([&] { PumpBoth(); }));
  RawClient later(port_, addresses[2]);
  EXPECT_EQ(later.Receive(8, [&] { PumpBoth(); }), (Bytes{0, 0, 0, 72, 0, 0, 0, 2}));
  SetTcpEmptyLinkBounds(0, 0, 0);
}

TEST_F(RawFrameTest, DataForAnUnknownConnectionIsSkipped) {
  RawClient raw(port_);
  Connect(raw);
  raw.Send(Frame(kFrameOpen, 1, 0));
  const int32_t s = Accepted();
  raw.Send(Frame(kFrameData, 3, 4, {1, 2, 3, 4}));
  raw.Send(Frame(kFrameData, 1, 2, {5, 6}));
  Bytes got(2);
  NetComponentBlock* r = Start(server_, c_Read, s, got.data(), 2);
  EXPECT_TRUE(Wait(*r));
  EXPECT_EQ(got, (Bytes{5, 6}));
}

TEST_F(RawFrameTest, SilentPeerGetsAKeepAliveThenLosesItsLink) {
  Call(server_, c_SetOption, [](NetComponentBlock& b) {
    b.optionCode = kOptionTimeout;
    b.optionValue = 30;
  });
  RawClient raw(port_);
  Connect(raw);
  raw.Send(Frame(kFrameOpen, 1, 0));
  const int32_t s = Accepted();
  ASSERT_NE(s, 0);
  // 'time' 30 seconds: a period of 10 seconds, 600 ticks.
  AdvanceClock(11 * 1000000);
  Bytes keepAlive = raw.Receive(12, [&] { PumpBoth(); });
  EXPECT_EQ(keepAlive, Frame(kFrameKeepAlive, 0, 600));
  AdvanceClock(11 * 1000000);
  for (int i = 0; i < 5; ++i) PumpBoth();
  EXPECT_TRUE(raw.Take());  // still open after one more period
  AdvanceClock(11 * 1000000);
  EXPECT_TRUE(raw.WaitClosed([&] { PumpBoth(); }));
}

// The server lets the older link of the same address take the new socket
// only when the session token checks out; the old socket was left silent, as
// a broken network leaves it.
TEST_F(RawFrameTest, ServerTakesOverAnOlderLinkOnlyWithTheSessionToken) {
  for (bool goodToken : {true, false}) {
    RawClient old(port_);
    Connect(old);
    old.Send(Frame(kFrameOpen, 1, 0));
    const int32_t s = Accepted();
    ASSERT_NE(s, 0);
    const int32_t tokenHolder = accepted_.back().link;
    SessionToken issued;
    ASSERT_TRUE(IssueSessionToken(FindNetComponent(kProtocolTcpIp), tokenHolder, &issued));
    EXPECT_EQ(Call(server_, c_Listen, [&](NetComponentBlock& b) {
                b.length = kListenAccept;
                b.link = tokenHolder;
              }).result,
              0);
    RawClient fresh(port_);
    Connect(fresh);
    Bytes frame = Frame(kFrameReestablish, 1, 0);
    StoreLE32(&frame[4], 1111);
    frame.insert(frame.end(), issued.bytes, issued.bytes + kReestablishProofSize);
    if (!goodToken) frame.back() ^= 1;
    fresh.Send(frame);
    const int32_t freshConnection = Accepted();
    ASSERT_NE(freshConnection, 0);
    EXPECT_EQ(Call(server_, c_Listen, [&](NetComponentBlock& b) {
                b.length = kListenAccept;
                b.link = accepted_.back().link;
              }).result,
              goodToken ? 1 : 0);
    fresh.Send(Frame(kFrameData, 1, 2, {3, 4}));
    Bytes got(2);
    NetComponentBlock* r = Start(server_, c_Read, goodToken ? s : freshConnection, got.data(), 2);
    EXPECT_TRUE(Wait(*r));
    EXPECT_EQ(r->result, 0) << goodToken;
    EXPECT_EQ(got, (Bytes{3, 4}));
    if (goodToken) {
      EXPECT_TRUE(old.WaitClosed([&] { PumpBoth(); }));
    }
  }
}

}  // namespace
