/*
 * Drives the request loop over loopback connections, with test handlers in place of the real
 * dispatcher, and checks the bytes a client would receive. A test connects, starts a request
 * process for the connection, sends raw requests and lets the scheduler run; a request is answered
 * only once it does. TestDispatch, running in the process that serves the request, records what it
 * saw in globals, which the test compares afterwards. Pushed messages may come before a reply, so
 * total sizes are checked and headers are taken at fixed offsets. The last two tests need no
 * server and check masking and wire layouts alone.
 */
#include "network/requests/request_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "network/component/loopback_component.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/request_body.h"
#include "network/requests/request_headers.h"
#include "platform/base/endian.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/network/server_fixture.h"

namespace {

constexpr int16_t kCloseRequest = 1;
constexpr int16_t kEchoRequest = 60;
constexpr int16_t kNotifyRequest = 61;
// TestDispatch has no case for this code, so it falls to the default branch.
constexpr int16_t kUnservedRequest = 62;
constexpr int16_t kBodyEchoRequest = 63;

// What the test handlers saw.
std::vector<uint8_t> bodySeen;
// 99 stands for "not dispatched yet". A request without a body sets it to 0, so a check for 0 also
// proves that the handler ran.
uint32_t bodyTokenSeen = 99;
// What the connection method answers when it is defined: 0 accepts the client, 1 refuses it.
int32_t connectionMethodResult = 0;
bool connectionMethodDefined = false;
int32_t disconnectionRuns = 0;

// Stands in for the real dispatcher. The body is copied out before the switch, so tests can still
// look at it after the loop has freed the handle.
void TestDispatch() {
  ProcessContext* self = CurrentProcessContext;
  RequestBlock& request = self->request;
  bodyTokenSeen = request.requestBody;
  bodySeen.clear();
  // Token 0 means the request had no body. Any other token is looked up in the global table, and
  // the handle found there is dereferenced once to reach the bytes.
  if (request.requestBody != 0) {
    Handle h = static_cast<Handle>(GlobalRefTable().Lookup(request.requestBody));
    bodySeen.assign(*h, *h + request.requestLength);
  }
  switch (request.requestCode) {
    case kCloseRequest:
      ReplyToClient(nullptr, 0, 0);
      // The flag does not cut the request short: the reply above still reaches the client, and the
      // loop ends afterwards.
      self->closeRequested = 1;
      break;
    case kEchoRequest: {
      // Replying with a mask set works on the buffer passed in, so a copy is sent and bodySeen
      // stays as the reference to compare it with.
      std::vector<uint8_t> copy = bodySeen;
      ReplyToClient(copy.data(), int32_t(copy.size()), 0);
      // The caller's buffer comes back unmasked.
      EXPECT_EQ(copy, bodySeen);
      break;
    }
    case kNotifyRequest: {
      int16_t group = FindConnectionGroup(self->processNumber);
      ConnectionGroupAt(group)->notificationsEnabled = 1;
      // The first two are equal in every field and have to merge into one; the third differs and
      // stays. Three calls thus give two records.
      QueueClientNotification(group, FourCC("FIQZ"), 7, -3, kNotifyResourceChanged);
      QueueClientNotification(group, FourCC("FIQZ"), 7, -3, kNotifyResourceChanged);
      QueueClientNotification(group, FourCC("TFQZ"), 2, -3, kNotifyResourceAdded);
      ReplyToClient(nullptr, 0, 0);
      break;
    }
    case kBodyEchoRequest: {
      // Through the handlers' own reader, as a save or a query reads it.
      int32_t length = 0;
      const uint8_t* body = CurrentRequestBody(&length);
      if (!body) {
        // No readable body is reported as status -50, which the long run below would catch, as it
        // expects status 0 throughout.
        ReplyToClient(nullptr, 0, -50);
        break;
      }
      std::vector<uint8_t> copy(body, body + length);
      ReplyToClient(copy.data(), length, 0);
      break;
    }
    default:
      // The second argument is the length, so "not served" travels as length -1 with status 0,
      // unlike an error, which has its own status.
      ReplyToClient(nullptr, kReplyNotServed, 0);
      break;
  }
}

// The disconnection method is always defined, so that its runs can be counted; other kinds exist
// only when a test asks for them.
bool MethodDefined(int16_t kind) { return connectionMethodDefined || kind == kDisconnectionMethodKind; }

int32_t RunMethod(int16_t kind, int32_t, int32_t, int32_t) {
  if (kind == kDisconnectionMethodKind) {
    ++disconnectionRuns;
    return 0;
  }
  return connectionMethodResult;
}

// The announced length is given apart from the body, so that a test can announce a length that
// does not match the bytes it sends.
std::vector<uint8_t> Request(int16_t code, const std::vector<uint8_t>& body, int32_t announced) {
  std::vector<uint8_t> wire(kRequestHeaderSize);
  EncodeRequestHeader({code, announced}, wire.data());
  wire.insert(wire.end(), body.begin(), body.end());
  return wire;
}

ReplyHeader HeaderAt(const std::vector<uint8_t>& bytes, size_t at) {
  return DecodeReplyHeader(bytes.data() + at);
}

// Starts a server with the test hooks for each test and stops it again. The helpers hide the
// scheduler passes: Accepted returns a client past the handshake, Exchange whatever came back
// after one send.
class RequestLoopTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    RequestLoopHooks hooks = {};
    hooks.dispatch = TestDispatch;
    hooks.methodDefined = MethodDefined;
    hooks.runDatabaseMethod = RunMethod;
    // A fatal assertion inside StartServer would merely return from StartServer; the wrapper makes
    // SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(StartServer(hooks));
    // These globals outlive a test, so they are put back here for the next one.
    bodySeen.clear();
    bodyTokenSeen = 99;
    connectionMethodResult = 0;
    connectionMethodDefined = false;
    disconnectionRuns = 0;
  }
  void TearDown() override {
    // A failed ASSERT may leave a test while its memory budget is still in force; it is lifted
    // before the server is stopped.
    SetMemoryBudget(-1);
    StopServer();
  }
  // A connected and accepted client: answers its connection and process.
  static int32_t Accepted(int32_t clientKey, int16_t* process) {
    int32_t c = LoopbackConnect(clientKey);
    *process = StartRequestProcess(1, c, clientKey);
    // The new process sends its answer when it is scheduled. That answer is a bare 16-bit value,
    // FF FF for -1, without a header. Taking it here leaves the stream empty, so later receives
    // begin at a reply.
    Passes();
    EXPECT_EQ(LoopbackReceive(c), (std::vector<uint8_t>{0xFF, 0xFF}));
    return c;
  }
  static std::vector<uint8_t> Exchange(int32_t c, const std::vector<uint8_t>& wire) {
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
    Passes();
    return LoopbackReceive(c);
  }
};

TEST_F(RequestLoopTest, AcceptedConnectionServesUntilCloseRequestAndEnds) {
  int16_t process = 0;
  int32_t c = Accepted(500, &process);
  ASSERT_GT(process, 0);
  // A connection that has not logged in has user number -1.
  EXPECT_EQ(LiveProcessContext(process)->request.userNumber, -1);
  EXPECT_EQ(CountConnectedClients(), 1);

  // No body: dispatched without a body handle; an unserved request is {0, -1}.
  std::vector<uint8_t> reply = Exchange(c, Request(kUnservedRequest, {}, 0));
  // Six bytes are a bare header: 2 for the status and 4 for the length.
  ASSERT_EQ(reply.size(), 6u);
  EXPECT_EQ(HeaderAt(reply, 0).status, 0);
  EXPECT_EQ(HeaderAt(reply, 0).length, -1);
  EXPECT_EQ(bodyTokenSeen, 0u);

  reply = Exchange(c, Request(kCloseRequest, {}, 0));
  ASSERT_EQ(reply.size(), 6u);  // a reply of length 0 is the header alone
  EXPECT_EQ(HeaderAt(reply, 0).length, 0);
  EXPECT_TRUE(LoopbackServerClosed(c));
  EXPECT_EQ(disconnectionRuns, 1);
  EXPECT_EQ(LiveProcessContext(process), nullptr);
  EXPECT_EQ(connectionGroupCount, 0);
}

TEST_F(RequestLoopTest, ConnectionMethodDecidesTheAcceptance) {
  connectionMethodDefined = true;
  connectionMethodResult = 1;
  int32_t c = LoopbackConnect(9);
  ASSERT_GT(StartRequestProcess(1, c, 9), 0);
  Passes();
  // A refusal is as short as an acceptance: F4 FF read low byte first is 0xFFF4, or -12.
  EXPECT_EQ(LoopbackReceive(c), (std::vector<uint8_t>{0xF4, 0xFF}));  // -12
  EXPECT_FALSE(LoopbackServerClosed(c));  // the refusal pauses before closing
  // Each round moves the clock on by 166666, and the loop stops as soon as the connection closes.
  // The limit of 40 rounds keeps a connection that never closes from hanging the test.
  for (int i = 0; i < 40 && !LoopbackServerClosed(c); ++i) {
    AdvanceClock(10 * 1000000 / 60);
    Passes(1);
  }
  EXPECT_TRUE(LoopbackServerClosed(c));
  // A refused client never joined a group, so there is none to leave and no disconnection method
  // to run.
  EXPECT_EQ(connectionGroupCount, 0);
  EXPECT_EQ(disconnectionRuns, 0);

  connectionMethodResult = 0;
  int16_t process = 0;
  Accepted(10, &process);
}

TEST_F(RequestLoopTest, NoProcessForTheConnectionAnswersItsErrorAndCloses) {
  int32_t c = LoopbackConnect(3);
  // With the budget equal to the memory in use, nothing more can be allocated and the process
  // cannot be made. The error is there without any scheduler pass, because no process exists that
  // could send it.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(StartRequestProcess(1, c, 3), 0);
  SetMemoryBudget(-1);
  EXPECT_EQ(LoopbackReceive(c), (std::vector<uint8_t>{0x94, 0xFF}));  // -108
  EXPECT_TRUE(LoopbackServerClosed(c));
}

TEST_F(RequestLoopTest, ConnectionsOfOneClientShareAGroupUntilTheLastLeaves) {
  int16_t first = 0, second = 0, other = 0;
  int32_t a = Accepted(77, &first);
  int32_t b = Accepted(77, &second);
  Accepted(78, &other);
  // Groups go by client key: the two connections with key 77 share one and key 78 has its own.
  ASSERT_EQ(connectionGroupCount, 2);
  EXPECT_EQ(FindConnectionGroup(first), FindConnectionGroup(second));
  EXPECT_NE(FindConnectionGroup(first), FindConnectionGroup(other));
  EXPECT_EQ(ConnectionGroupAt(FindConnectionGroup(first))->processCount, 2);

  Exchange(a, Request(kCloseRequest, {}, 0));
  EXPECT_EQ(LiveProcessContext(second)->clientKey, 77);
  EXPECT_EQ(ConnectionGroupAt(FindConnectionGroup(second))->processCount, 1);
  LoopbackHangUp(b);  // a broken connection ends the loop the normal way
  Passes();
  // Only the group of client 78 is left. Both ends counted as disconnections, the requested close
  // and the hang-up alike.
  EXPECT_EQ(connectionGroupCount, 1);
  EXPECT_EQ(ProcessContextAt(second)->inUse, 0);
  EXPECT_EQ(disconnectionRuns, 2);
}

TEST_F(RequestLoopTest, IdenticalNotificationsArriveOnceBeforeTheReplyWithATrailer) {
  int16_t process = 0;
  int32_t c = Accepted(5, &process);
  std::vector<uint8_t> bytes = Exchange(c, Request(kNotifyRequest, {}, 0));
  // A push header (6), three records of 10 bytes and the reply header (6) make 42. The records
  // therefore start at 6, 16 and 26, and the reply at 36.
  ASSERT_EQ(bytes.size(), size_t(6 + 30 + 6));
  EXPECT_EQ(HeaderAt(bytes, 0).status, kPushNotifications);
  EXPECT_EQ(HeaderAt(bytes, 0).length, 30);  // two records and the trailer
  ClientNotification first = DecodeClientNotification(bytes.data() + 6);
  ClientNotification second = DecodeClientNotification(bytes.data() + 16);
  ClientNotification trailer = DecodeClientNotification(bytes.data() + 26);
  EXPECT_EQ(first.value, FourCC("FIQZ"));
  EXPECT_EQ(first.firstKey, 7);
  EXPECT_EQ(first.kind, kNotifyResourceChanged);
  EXPECT_EQ(second.value, FourCC("TFQZ"));
  EXPECT_EQ(trailer.kind, kNotifyTrailer);
  // The trailer carries the same second key as the queued records.
  EXPECT_EQ(trailer.secondKey, -3);
  EXPECT_EQ(HeaderAt(bytes, 36).status, 0);
  EXPECT_EQ(HeaderAt(bytes, 36).length, 0);

  // Taken by that reply: the next one carries nothing pushed.
  EXPECT_EQ(Exchange(c, Request(kUnservedRequest, {}, 0)).size(), 6u);
}

TEST_F(RequestLoopTest, BroadcastItemsArePushedOnceWhenEnabled) {
  int16_t process = 0;
  int32_t c = Accepted(6, &process);
  ConnectionGroup* g = ConnectionGroupAt(FindConnectionGroup(process));
  g->itemBlock = AllocHandle(2 * kBroadcastItemSize);
  std::memset(*g->itemBlock, 0x11, 2 * kBroadcastItemSize);
  g->itemCount = 2;
  EXPECT_EQ(Exchange(c, Request(kUnservedRequest, {}, 0)).size(), 6u);  // not enabled yet
  // The items were not dropped by the reply sent while notifications were off; they waited in the
  // group and go out with the next one.
  ConnectionGroupAt(FindConnectionGroup(process))->notificationsEnabled = 1;
  std::vector<uint8_t> bytes = Exchange(c, Request(kUnservedRequest, {}, 0));
  // The block of two items is 100 bytes and is pushed as it stands, with no trailer. The reply
  // header follows at 6 + 100 = 106, and the length -1 there is the unserved request's.
  ASSERT_EQ(bytes.size(), size_t(6 + 100 + 6));
  EXPECT_EQ(HeaderAt(bytes, 0).status, kPushBroadcastItems);
  EXPECT_EQ(HeaderAt(bytes, 0).length, 100);
  EXPECT_EQ(bytes[6], 0x11);
  EXPECT_EQ(HeaderAt(bytes, 106).length, -1);
  EXPECT_EQ(Exchange(c, Request(kUnservedRequest, {}, 0)).size(), 6u);
}

// Each body's token reuses one slot of the table, so a long run on one
// connection passes every generation, the top bit's included: every request
// reads its body, and no body is left behind.
TEST_F(RequestLoopTest, BodiesAreReadAndFreedAcrossEveryTokenGeneration) {
  int16_t process = 0;
  int32_t c = Accepted(8, &process);
  const size_t liveBefore = GlobalRefTable().LiveCount();
  // That is 8202 requests, two full rounds of 4096 and ten more, sent as 32 batches of 256 and a
  // last one of 10.
  constexpr int kRequests = 2 * 4096 + 10;
  constexpr int kBatch = 256;
  int answered = 0;
  for (int sent = 0; sent < kRequests; sent += kBatch) {
    std::vector<uint8_t> wire;
    for (int i = sent; i < sent + kBatch && i < kRequests; ++i) {
      // The first byte numbers the request, modulo 256, so that a lost, repeated or swapped reply
      // shows up below.
      std::vector<uint8_t> one = Request(kBodyEchoRequest, {uint8_t(i), uint8_t(i >> 8), 7, 9}, 4);
      wire.insert(wire.end(), one.begin(), one.end());
    }
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
    Passes(kBatch + 4);
    std::vector<uint8_t> replies = LoopbackReceive(c);
    // Each reply is a 6-byte header and the 4 bytes echoed. The size is asserted before the header
    // is read, so a cut-off reply fails the test instead of being read past its end.
    for (size_t at = 0; at < replies.size(); at += 10) {
      ASSERT_LE(at + 10, replies.size());
      ASSERT_EQ(HeaderAt(replies, at).status, 0) << "request " << answered;
      ASSERT_EQ(HeaderAt(replies, at).length, 4);
      ASSERT_EQ(replies[at + 6], uint8_t(answered));
      ++answered;
    }
  }
  EXPECT_EQ(answered, kRequests);
  EXPECT_EQ(GlobalRefTable().LiveCount(), liveBefore);
}

TEST_F(RequestLoopTest, ClientNamesAreQualifiedPerClient) {
  int16_t process = 0;
  Accepted(77, &process);
  // QualifyClientName takes the client key, component and API flag from the current context, and
  // the test itself runs outside the client's process. The context is switched for this and has to
  // be switched back before the server is stopped.
  ProcessContext* saved = SwitchProcessContext(LiveProcessContext(process));
  struct Case {
    std::string name;
    bool api;
    std::string qualified;
  };
  // 82 characters, two over the 80 that a qualified name can have: the result is cut to 80 and has
  // no room for a suffix.
  const std::string longName = "<>" + std::string(80, 'n');
  // The suffix is the client key, a dot and the component index, here 77.1. An API client gets 0
  // in place of the index, and a name without the leading <> is left alone.
  for (const Case& k : {Case{"<>sel", false, "<>sel_77.1"}, Case{"<>sel", true, "<>sel_77.0"}, Case{"plain", false, "plain"},
                 Case{longName, false, longName.substr(0, 80)}}) {
    CurrentProcessContext->request.apiClient = k.api ? 1 : 0;
    Str255 in, out;
    // A Str255 holds its length in byte 0 and the characters from byte 1 on, without a closing
    // zero.
    in[0] = uint8_t(k.name.size());
    std::memcpy(in + 1, k.name.data(), in[0]);
    QualifyClientName(in, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out) + 1, out[0]), k.qualified) << k.name;
  }
  // An API client's name that ends like another client's suffix does not
  // become that client's qualified name.
  const int32_t key = CurrentProcessContext->clientKey;
  const int16_t component = CurrentProcessContext->componentIndex;
  auto qualified = [](const std::string& name, bool api, int32_t client, int16_t index) {
    CurrentProcessContext->request.apiClient = api ? 1 : 0;
    CurrentProcessContext->clientKey = client;
    CurrentProcessContext->componentIndex = index;
    Str255 in, out;
    in[0] = uint8_t(name.size());
    std::memcpy(in + 1, name.data(), in[0]);
    QualifyClientName(in, out);
    return std::string(reinterpret_cast<char*>(out) + 1, out[0]);
  };
  // By the suffix rule the first becomes <>x_21_1.0 and the second <>x_21.1, which differ in the
  // part after the 21.
  EXPECT_NE(qualified("<>x_21", true, 1, 0), qualified("<>x", false, 21, 1));
  CurrentProcessContext->clientKey = key;
  CurrentProcessContext->componentIndex = component;
  CurrentProcessContext->request.apiClient = 0;
  SwitchProcessContext(saved);
}

// A server group is made from process numbers rather than from a client. Change notices to it are
// dropped, and a process in no group is answered with 0.
TEST_F(RequestLoopTest, ServerGroupTakesOnlyMethodEndNotices) {
  const int16_t system[] = {1, 2, 3};
  ASSERT_TRUE(MakeServerGroup(system, 3));
  QueueClientNotification(1, FourCC("FIQZ"), 1, 1, kNotifyResourceChanged);
  EXPECT_EQ(ConnectionGroupAt(1)->notificationCount, 0);
  QueueClientNotification(1, 0, -1, 4, kNotifyMethodEnded);
  EXPECT_EQ(ConnectionGroupAt(1)->notificationCount, 1);
  EXPECT_EQ(FindConnectionGroup(2), 1);
  EXPECT_EQ(FindConnectionGroup(9), 0);
}

TEST_F(RequestLoopTest, WordMaskCoversBodiesNotHeaders) {
  int16_t process = 0;
  int32_t c = Accepted(8, &process);
  const uint32_t mask = 0x5A0F3CC3u;
  LiveProcessContext(process)->request.wordMask = int32_t(mask);
  std::vector<uint8_t> clear = {1, 2, 3, 4, 5, 6, 7};
  std::vector<uint8_t> masked = clear;
  // Seven bytes hold one whole word: 1, 2, 3, 4 become C2, 3E, 0C, 5E, and 5, 6, 7 stay as they
  // are. The header is built from the plain values.
  XorWordMask(masked.data(), 7, mask);
  std::vector<uint8_t> reply = Exchange(c, Request(kEchoRequest, masked, 7));
  // The handler sees clear bytes and the client masked ones, so the loop unmasks on the way in and
  // masks on the way out.
  EXPECT_EQ(bodySeen, clear);
  ASSERT_EQ(reply.size(), 13u);
  EXPECT_EQ(HeaderAt(reply, 0).status, 0);
  EXPECT_EQ(HeaderAt(reply, 0).length, 7);
  EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 6, reply.end()), masked);
}

TEST_F(RequestLoopTest, ImpossibleBodyLengthClosesWithoutAllocating) {
  // A negative length, one just over the limit and the largest possible value. There is no reply,
  // as the loop cannot tell where a next request would begin.
  for (int32_t announced : {-5, kMaxRequestBody + 1, INT32_MAX}) {
    SCOPED_TRACE(announced);
    int16_t process = 0;
    int32_t c = Accepted(20, &process);
    int64_t before = MemoryInUse();
    std::vector<uint8_t> reply = Exchange(c, Request(kEchoRequest, {}, announced));
    EXPECT_TRUE(reply.empty());
    EXPECT_TRUE(LoopbackServerClosed(c));
    // The process has ended by now, so the figure may be lower than before, but never higher.
    EXPECT_LE(MemoryInUse(), before);
    EXPECT_EQ(LiveProcessContext(process), nullptr);
  }
}

TEST_F(RequestLoopTest, BodyThatCannotBeAllocatedIsAnsweredAndSkipped) {
  int16_t process = 0;
  int32_t c = Accepted(21, &process);
  std::vector<uint8_t> body(200000, 0x42);
  // Leaves 1000 bytes free, far too few for the body of 200000.
  SetMemoryBudget(MemoryInUse() + 1000);
  std::vector<uint8_t> reply = Exchange(c, Request(kEchoRequest, body, int32_t(body.size())));
  SetMemoryBudget(-1);
  ASSERT_EQ(reply.size(), 6u);
  EXPECT_EQ(HeaderAt(reply, 0).status, -108);
  EXPECT_EQ(HeaderAt(reply, 0).length, 0);
  // The stream is still in step: the next request is served.
  reply = Exchange(c, Request(kEchoRequest, {9, 8}, 2));
  ASSERT_EQ(reply.size(), 8u);
  EXPECT_EQ(reply[6], 9);
}

TEST_F(RequestLoopTest, ShutdownNoticeGoesOutOnOneConnectionOfAClient) {
  int16_t p1 = 0, p2 = 0;
  int32_t a = Accepted(30, &p1);
  int32_t b = Accepted(30, &p2);
  for (int16_t p : {p1, p2}) {
    LiveProcessContext(p)->request.shutdownNoticed = 1;
    LiveProcessContext(p)->request.shutdownNoticeValue = 120;
  }
  std::vector<uint8_t> first = Exchange(a, Request(kUnservedRequest, {}, 0));
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(HeaderAt(first, 0).status, kPushShutdownNotice);
  // For this push the length field holds the notice value itself, 120, and no bytes follow it; the
  // ordinary reply comes right after the header.
  EXPECT_EQ(HeaderAt(first, 0).length, 120);
  // This connection was marked too, but its client has already been told through the other one.
  EXPECT_EQ(Exchange(b, Request(kUnservedRequest, {}, 0)).size(), 6u);
}

TEST_F(RequestLoopTest, KilledWhileWaitingOnAReadTheComponentForgetsTheRead) {
  int16_t process = 0;
  int32_t c = Accepted(40, &process);
  // The process is blocked in its read of a request header at this point, with the read still
  // pending in the component.
  KillClientProcess(process);
  EXPECT_TRUE(LoopbackServerClosed(c));
  EXPECT_EQ(LiveProcessContext(process), nullptr);
  // Data arriving later must not reach the dead process's stack.
  std::vector<uint8_t> late = Request(kUnservedRequest, {}, 0);
  LoopbackSend(c, late.data(), int32_t(late.size()));
  Passes();
  EXPECT_TRUE(LoopbackReceive(c).empty());
}

TEST_F(RequestLoopTest, ApiClientGroupTakesSixConnections) {
  int16_t first = 0;
  Accepted(90, &first);
  // The flag is set on the first connection before the others arrive. Five of them fill its group
  // up to six; the seventh connection opens a second group.
  LiveProcessContext(first)->request.apiClient = 1;
  std::vector<int16_t> more(6);
  for (int16_t& p : more) Accepted(90, &p);
  EXPECT_EQ(connectionGroupCount, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FindConnectionGroup(more[size_t(i)]), FindConnectionGroup(first));
  EXPECT_NE(FindConnectionGroup(more[5]), FindConnectionGroup(first));
}

TEST(XorWordMask, WholeWordsOnlyAndSelfInverse) {
  struct Case {
    int32_t length;
    int32_t maskedBytes;
  };
  // Only whole 4-byte words are masked: length 7 gives 4 and length 3 gives none. The guard byte
  // at index length shows a write past the end.
  for (Case k : {Case{0, 0}, Case{3, 0}, Case{4, 4}, Case{7, 4}, Case{9, 8}}) {
    std::vector<uint8_t> bytes(size_t(k.length) + 1, 0xAB);  // one guard byte
    XorWordMask(bytes.data(), k.length, 0x01020304u);
    for (int32_t i = 0; i <= k.length; ++i)
      EXPECT_EQ(bytes[size_t(i)] != 0xAB, i < k.maskedBytes) << "length " << k.length << " byte " << i;
    if (k.maskedBytes) {
      EXPECT_EQ(bytes[0], 0xAB ^ 0x04);  // machine order: low byte first
    }
    // XOR with the same mask twice restores the bytes, so one function serves both directions.
    XorWordMask(bytes.data(), k.length, 0x01020304u);
    EXPECT_EQ(bytes, std::vector<uint8_t>(size_t(k.length) + 1, 0xAB));
  }
}

TEST(RequestHeaders, LittleEndianWire) {
  uint8_t wire[6];
  EncodeRequestHeader({44, 0x01020304}, wire);
  EXPECT_EQ(std::vector<uint8_t>(wire, wire + 6), (std::vector<uint8_t>{44, 0, 4, 3, 2, 1}));
  // 55564 does not fit a signed 16-bit status and wraps to 55564 - 65536 = -9972, sent as 0C D9.
  EncodeReplyHeader({int16_t(55564), -1}, wire);
  EXPECT_EQ(std::vector<uint8_t>(wire, wire + 6), (std::vector<uint8_t>{0x0C, 0xD9, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(DecodeReplyHeader(wire).status, -9972);
  uint8_t record[10];
  // The value is stored as a little-endian number, so its four letters appear reversed. After it
  // come -2 as FE FF, 300 as 2C 01 and two single bytes.
  EncodeClientNotification({FourCC("WNQZ"), -2, 300, 3, 0}, record);
  EXPECT_EQ(std::vector<uint8_t>(record, record + 10),
            (std::vector<uint8_t>{'Z', 'Q', 'N', 'W', 0xFE, 0xFF, 0x2C, 0x01, 3, 0}));
}

}  // namespace
