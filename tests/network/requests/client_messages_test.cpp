// Messages between clients through the server: receivers by name, posts
// taken once by every receiver, and what goes when a client leaves or the
// server's bounds are reached.
#include "network/requests/client_messages.h"

#include <string>

#include "database_fixture.h"
#include "network/requests/request_log.h"
#include "platform/mem/handles.h"

namespace {

class ClientMessagesTest : public DatabaseRequestsTest {
 protected:
  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    // Static, because the installed pointer is still used by the request loop after SetUp has
    // returned.
    static RequestLoopHooks hooks = {};
    hooks.dispatch = RequestDispatch;
    hooks.unregisterMessageReceiver = [](int16_t) { UnregisterMessageReceiver(1); };
    InstallRequestLoopHooks(&hooks);
  }
  // Messages and the log belong to the server as a whole, not to a test object, so they are
  // cleared here to keep one test's posts out of the next one's counts.
  void TearDown() override {
    DeleteAllClientMessages();
    DisposeRequestLog();
    DatabaseRequestsTest::TearDown();
  }
  // The filler 0x11 makes the bytes behind the name recognizable: the receiver list has to return
  // the whole name slot unchanged, not just the characters.
  static Bytes Registration(const std::string& name) {
    Bytes b(kRegistrationSize, 0x11);
    PutText(&b, kMessageNameOffset, name);
    return b;
  }
  // The text stands at the start and the receiver's name at its fixed offset. The size can be
  // changed to make a body too short or longer than the minimum.
  static Bytes Message(const std::string& to, const std::string& text, size_t size = kMessageMinSize) {
    Bytes b(size, 0);
    PutText(&b, 0, text);
    PutText(&b, kMessageNameOffset, to);
    return b;
  }
  // The same name slot in a handle, for posting directly without a client's request. The caller
  // frees the handle.
  static Handle MessageHandle(const std::string& to, size_t size) {
    Handle h = AllocZeroedHandle(int32_t(size));
    auto* b = reinterpret_cast<uint8_t*>(*h);
    b[kMessageNameOffset] = uint8_t(to.size());
    std::memcpy(b + kMessageNameOffset + 1, to.data(), to.size());
    return h;
  }
};

TEST_F(ClientMessagesTest, EveryReceiverOfTheNameTakesAMessageOnceThenItIsGone) {
  const int32_t a = Connected(1), b = Connected(2), c = Connected(3);
  // A new receiver is answered with one data byte of 1; registering again gives status 0 and no
  // data.
  EXPECT_EQ(Exchange(a, RQ_MESSAGE_REGISTER, Registration("Desk")), Reply(0, {1}));
  EXPECT_EQ(Exchange(a, RQ_MESSAGE_REGISTER, Registration("Desk")), Reply(0)) << "registered already";
  // Names match without regard to case: "Desk", "DESK" and a message to "desk" all meet.
  EXPECT_EQ(Exchange(b, RQ_MESSAGE_REGISTER, Registration("DESK")), Reply(0, {1}));
  EXPECT_EQ(Exchange(c, RQ_MESSAGE_REGISTER, Registration("Hall")), Reply(0, {1}));
  EXPECT_EQ(MessageReceiverCount(), 3);

  EXPECT_EQ(Exchange(c, RQ_MESSAGE_POST, Message("desk", "first")), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_MESSAGE_POST, Message("Nobody", "lost")), Reply(0));
  EXPECT_EQ(ClientMessageCount(), 1) << "a message for a name nobody bears is dropped at once";
  EXPECT_EQ(Exchange(c, RQ_MESSAGE_POST, Message("desk", "second")), Reply(0));

  // 175: newest first, 2 + 3 x 36 bytes, each name slot with its waiting count.
  const Bytes list = DataOf(Exchange(a, RQ_MESSAGE_RECEIVERS));
  ASSERT_EQ(list.size(), size_t(2 + 3 * kReceiverEntrySize));
  EXPECT_EQ(LoadLE16(list.data()), 3);
  const Bytes hall = Registration("Hall");
  // The newest receiver, Hall, is the first entry, right after the 16-bit count; its 32-byte name
  // slot is the second half of its registration.
  EXPECT_EQ(Bytes(list.begin() + 2, list.begin() + 2 + 32), Bytes(hall.begin() + 32, hall.end()));
  EXPECT_EQ(LoadLE32(&list[2 + 32]), 0u);
  // Entries are 36 bytes, so the counts stand at 34, 70 and 106. Hall waits for nothing, and both
  // Desk receivers for "first" and "second".
  EXPECT_EQ(LoadLE32(&list[2 + 36 + 32]), 2u);
  EXPECT_EQ(LoadLE32(&list[2 + 72 + 32]), 2u);

  // Oldest first; the server numbered them in posting order.
  const Bytes first = DataOf(Exchange(a, RQ_MESSAGE_RECEIVE));
  ASSERT_EQ(first.size(), size_t(kMessageMinSize));
  EXPECT_EQ(std::string(first.begin() + 1, first.begin() + 1 + first[0]), "first");
  const Bytes second = DataOf(Exchange(a, RQ_MESSAGE_RECEIVE));
  ASSERT_EQ(second.size(), size_t(kMessageMinSize));
  EXPECT_EQ(LoadLE32(&second[kMessageNumberOffset]), LoadLE32(&first[kMessageNumberOffset]) + 2)
      << "the dropped message had its number too";
  // Having nothing to take is not an error: the status is 0 and no data follows.
  EXPECT_EQ(Exchange(a, RQ_MESSAGE_RECEIVE), Reply(0));
  EXPECT_EQ(ClientMessageCount(), 2) << "b has not taken them yet";
  // The second receiver gets the same bytes, message number included. A message goes away only
  // when the last receiver has taken it.
  EXPECT_EQ(DataOf(Exchange(b, RQ_MESSAGE_RECEIVE)), first);
  EXPECT_EQ(DataOf(Exchange(b, RQ_MESSAGE_RECEIVE)), second);
  EXPECT_EQ(ClientMessageCount(), 0);
  EXPECT_EQ(Exchange(c, RQ_MESSAGE_RECEIVE), Reply(0));
}

TEST_F(ClientMessagesTest, ShortBodiesAreRefusedAndNothingIsPosted) {
  const int32_t a = Connected(1);
  ASSERT_EQ(Exchange(a, RQ_MESSAGE_REGISTER, Registration("Desk")), Reply(0, {1}));
  EXPECT_EQ(Exchange(a, RQ_MESSAGE_POST, Message("Desk", "x", kMessageMinSize - 1)), Reply(-50));
  EXPECT_EQ(Exchange(a, RQ_MESSAGE_POST, {}), Reply(-50));
  EXPECT_EQ(ClientMessageCount(), 0);
  // A registration has 64 bytes, so 63 is the longest body that is still too short.
  EXPECT_EQ(Exchange(a, RQ_MESSAGE_REGISTER, Bytes(63, 0)), Reply(-50));
  // Extra bytes past the minimum belong to the message and come back with it.
  EXPECT_EQ(Exchange(a, RQ_MESSAGE_POST, Message("Desk", "x", kMessageMinSize + 7)), Reply(0));
  EXPECT_EQ(DataOf(Exchange(a, RQ_MESSAGE_RECEIVE)).size(), size_t(kMessageMinSize + 7));
}

TEST_F(ClientMessagesTest, TheLastConnectionOfAClientTakesItsReceiverAndTheMessagesOnlyItAwaited) {
  // Two connections share client key 5, and receivers are kept per client, not per connection.
  const int32_t a1 = Connected(5), a2 = Connected(5), b = Connected(6);
  ASSERT_EQ(Exchange(a1, RQ_MESSAGE_REGISTER, Registration("Desk")), Reply(0, {1}));
  EXPECT_EQ(Exchange(a2, RQ_MESSAGE_REGISTER, Registration("Desk")), Reply(0)) << "one receiver per client";
  ASSERT_EQ(Exchange(b, RQ_MESSAGE_REGISTER, Registration("Desk")), Reply(0, {1}));
  ASSERT_EQ(Exchange(b, RQ_MESSAGE_POST, Message("Desk", "both")), Reply(0));
  // The poster bears the name too, so it receives its own message. Once it has taken it, only
  // client 5 still waits for it.
  ASSERT_EQ(DataOf(Exchange(b, RQ_MESSAGE_RECEIVE)).size(), size_t(kMessageMinSize));
  ASSERT_EQ(ClientMessageCount(), 1);

  Exchange(a1, RQ_CLOSE);
  // The close takes effect when the processes get their turns, so the counts are read after these
  // passes.
  Passes();
  EXPECT_EQ(MessageReceiverCount(), 2) << "the client still has a connection";
  EXPECT_EQ(ClientMessageCount(), 1);
  Exchange(a2, RQ_CLOSE);
  Passes();
  EXPECT_EQ(MessageReceiverCount(), 1);
  EXPECT_EQ(ClientMessageCount(), 0);

  // 174 ends a receiver and answers.
  ASSERT_EQ(Exchange(b, RQ_MESSAGE_POST, Message("Desk", "none")), Reply(0));
  EXPECT_EQ(Exchange(b, RQ_MESSAGE_UNREGISTER), Reply(0));
  EXPECT_EQ(MessageReceiverCount(), 0);
}

TEST_F(ClientMessagesTest, PastTheBoundsAReceiverMissesTheMessageAndTheLogSaysSo) {
  // Writing a file creates the folder that the log needs.
  sandbox_.WriteFile("C/Base/placeholder", "");
  ASSERT_TRUE(CreateRequestLog("C:\\Base"));
  RequestLogOpen();
  const int32_t a = Connected(1), b = Connected(2);
  ASSERT_EQ(Exchange(a, RQ_MESSAGE_REGISTER, Registration("Full")), Reply(0, {1}));
  ASSERT_EQ(Exchange(b, RQ_MESSAGE_REGISTER, Registration("Big")), Reply(0, {1}));
  Handle small = MessageHandle("Full", kMessageMinSize);
  // Posting stores a copy, so one handle can be posted again and again and is freed here
  // afterwards.
  for (int32_t i = 0; i < kMessagesPerReceiver; ++i) ASSERT_EQ(PostClientMessage(small), 0);
  EXPECT_EQ(ReceiverPendingCount(1), kMessagesPerReceiver);
  // The poster still gets status 0: a full receiver costs that receiver the message and leaves a
  // line in the log, but does not fail the request.
  EXPECT_EQ(Exchange(b, RQ_MESSAGE_POST, Message("Full", "over")), Reply(0));
  EXPECT_EQ(ReceiverPendingCount(1), kMessagesPerReceiver);
  EXPECT_EQ(ClientMessageCount(), kMessagesPerReceiver);
  FreeHandle(small);

  // The server holds at most 64 MiB of waiting messages.
  Handle big = MessageHandle("Big", 8 << 20);
  // Seven messages of 8 MiB make 56 MiB. An eighth would reach exactly 64 MiB by itself, and the
  // small messages still waiting for the first client push it past the bound.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(PostClientMessage(big), 0);
  EXPECT_EQ(ReceiverPendingCount(2), 7);
  ASSERT_EQ(PostClientMessage(big), 0);
  EXPECT_EQ(ReceiverPendingCount(2), 7) << "the eighth would pass the bound with the others waiting";
  EXPECT_LE(ClientMessageBytes(), kMessagesMaxBytes);
  FreeHandle(big);
  // Taking a message hands over a handle that the caller must free, and gives back its 8 MiB of
  // the bound.
  FreeHandle(TakeClientMessage(2));
  Handle again = MessageHandle("Big", 8 << 20);
  ASSERT_EQ(PostClientMessage(again), 0);
  EXPECT_EQ(ReceiverPendingCount(2), 7) << "room again once one was taken";
  FreeHandle(again);

  // The log is closed before its file is read, so that its lines can be expected on disk.
  CloseRequestLog();
  const std::string text = Sandbox::ReadFile(sandbox_.Path("C/Base/QZRequestsLog_0.txt"));
  EXPECT_NE(text.find("message dropped for client 1: too many messages wait for it"), std::string::npos) << text;
  EXPECT_NE(text.find("message dropped for client 2: the server's waiting messages are full"), std::string::npos);
}

TEST_F(ClientMessagesTest, AMessageThatMemoryCannotHoldIsLostAndTheLogSaysSo) {
  sandbox_.WriteFile("C/Base/placeholder", "");
  ASSERT_TRUE(CreateRequestLog("C:\\Base"));
  RequestLogOpen();
  const Bytes desk = Registration("Desk");
  // The receiver is added directly under key 4, without a connection, so no network traffic
  // allocates memory while the budget is tight.
  ASSERT_TRUE(AddMessageReceiver(desk.data(), 4));
  Handle message = MessageHandle("Desk", kMessageMinSize);

  // With the budget set to what is already in use, the next allocation fails; -1 lifts the limit
  // again.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(PostClientMessage(message), -108) << "no room for the copy";
  SetMemoryBudget(-1);
  EXPECT_EQ(ClientMessageCount(), 0);
  EXPECT_EQ(ReceiverPendingCount(4), 0);

  ASSERT_EQ(PostClientMessage(message), 0);
  SetMemoryBudget(MemoryInUse());
  // The message itself was stored while memory was free; only the copy for the receiver fails. It
  // counts as taken all the same, so it cannot block the receiver's later messages.
  EXPECT_EQ(TakeClientMessage(4), nullptr);
  SetMemoryBudget(-1);
  EXPECT_EQ(ClientMessageCount(), 0) << "taken, though its copy could not be made";
  EXPECT_EQ(ReceiverPendingCount(4), 0);
  FreeHandle(message);

  CloseRequestLog();
  const std::string text = Sandbox::ReadFile(sandbox_.Path("C/Base/QZRequestsLog_0.txt"));
  EXPECT_NE(text.find("message dropped: no memory for it"), std::string::npos) << text;
  EXPECT_NE(text.find("message dropped for client 4: no memory for its copy"), std::string::npos) << text;
}

}  // namespace
