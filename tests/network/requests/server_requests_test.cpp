#include "network/requests/server_requests.h"

#include "login_fixture.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

class ServerRequestsTest : public LoginRequestsTest {
 protected:
  void SetUp() override {
    LoginRequestsTest::SetUp();
    UseServices(true);
  }
  // A logged-in client (user 5).
  int32_t Connected(int32_t key, int16_t* process) {
    const int32_t c = Client(key, process);
    LogIn(c, LoginBody("ann", "pw"));
    return c;
  }
  static Bytes Short(int16_t value) {
    Bytes b(2);
    StoreLE16(b.data(), uint16_t(value));
    return b;
  }
};

TEST_F(ServerRequestsTest, NotificationSwitchAnswers) {
  int16_t process = 0;
  const int32_t c = Connected(40, &process);
  EXPECT_EQ(Exchange(c, RQ_NOTIFICATIONS_ON, Short(1)), Reply(0, {0x00, 0x83}));
  EXPECT_EQ(Exchange(c, RQ_NOTIFICATIONS_ON, Short(7)), Reply(0, {0, 0}));
  EXPECT_EQ(Exchange(c, RQ_NOTIFICATIONS_ON, {1}), Reply(kStatusBadBody));
  const ConnectionGroup* group = ConnectionGroupAt(FindConnectionGroup(process));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->notificationsEnabled, 0);
  EXPECT_EQ(Exchange(c, RQ_NOTIFICATIONS_ON, Short(kNotificationsOnValue)), Reply(0));
  EXPECT_EQ(ConnectionGroupAt(FindConnectionGroup(process))->notificationsEnabled, 1);
}

TEST_F(ServerRequestsTest, PollWithABodyMakesTheReplyCarryABatch) {
  int16_t process = 0;
  const int32_t c = Connected(41, &process);
  EXPECT_EQ(Exchange(c, RQ_NOTIFICATIONS_POLL, {9}), Reply(0)) << "notifications off: nothing pushed";
  Exchange(c, RQ_NOTIFICATIONS_ON, Short(kNotificationsOnValue));
  EXPECT_EQ(Exchange(c, RQ_NOTIFICATIONS_POLL), Reply(0)) << "an empty body asks for nothing";
  const Bytes batch = Exchange(c, RQ_NOTIFICATIONS_POLL, {9});
  // Pushed block: header, placeholder and trailer (20 bytes), then the reply.
  ASSERT_EQ(batch.size(), size_t(kReplyHeaderSize + 2 * kClientNotificationSize + kReplyHeaderSize));
  EXPECT_EQ(batch[kReplyHeaderSize + 8], kNotifyPoll);
  EXPECT_EQ(Bytes(batch.end() - kReplyHeaderSize, batch.end()), Reply(0));
}

TEST_F(ServerRequestsTest, BroadcastItemsGoToEveryOtherClientUpToABound) {
  int16_t sender = 0, other = 0;
  const int32_t c = Connected(42, &sender);
  Connected(43, &other);
  Bytes items(120);
  for (size_t i = 0; i < items.size(); ++i) items[i] = uint8_t(i);
  EXPECT_EQ(Exchange(c, RQ_BROADCAST_ITEMS, items), Reply(0));
  const ConnectionGroup* target = ConnectionGroupAt(FindConnectionGroup(other));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->itemCount, 2) << "120 bytes: two items, the rest ignored";
  EXPECT_EQ(HandleByteSize(target->itemBlock), 100);
  EXPECT_EQ(uint8_t((*target->itemBlock)[50]), 50);
  EXPECT_EQ(ConnectionGroupAt(FindConnectionGroup(sender))->itemCount, 0);

  const Bytes flood(size_t(kMaxBroadcastBlock) + 20 * kBroadcastItemSize, 1);
  Exchange(c, RQ_BROADCAST_ITEMS, flood);
  target = ConnectionGroupAt(FindConnectionGroup(other));
  EXPECT_EQ(target->itemCount, kMaxBroadcastBlock / kBroadcastItemSize);
}

TEST_F(ServerRequestsTest, ProcessInfoOfALiveAndOfAFreeProcess) {
  int16_t process = 0;
  const int32_t c = Connected(44, &process);
  const Bytes self = Exchange(c, RQ_PROCESS_INFO, Short(process));
  ASSERT_EQ(self.size(), size_t(kReplyHeaderSize + kProcessInfoSize));
  const uint8_t* info = self.data() + kReplyHeaderSize;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + 1), info[0]), "Station 7");
  EXPECT_EQ(int16_t(LoadLE16(info + 32)), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + 35), info[34]), "Client process");

  Bytes none(kProcessInfoSize, 0);
  StoreLE16(none.data() + 32, 0xFFFF);
  EXPECT_EQ(Exchange(c, RQ_PROCESS_INFO, Short(99)), Reply(0, none));
  EXPECT_EQ(Exchange(c, RQ_PROCESS_INFO), Reply(0, none)) << "never fails";
}

TEST_F(ServerRequestsTest, RequestsAnsweredThroughTheServices) {
  int16_t process = 0;
  const int32_t c = Connected(45, &process);
  EXPECT_EQ(Exchange(c, RQ_PASSWORD_VERSION), Reply(0, {4, 3, 2, 1}));
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_CODE_STATE), Reply(0, {2, 0, 0, 0}));

  Bytes mask(kTableMaskSize, 0);
  mask[31] = 0x01;  // table 0
  mask[30] = 0x04;  // table 10
  mask[0] = 0x80;   // table 255
  EXPECT_EQ(Exchange(c, RQ_TABLE_MASK_SET, mask), Reply(0));
  EXPECT_EQ(FakeServices::maskProcess, process);
  for (int16_t table : {0, 10, 255}) EXPECT_TRUE(TableMaskBit(FakeServices::mask, table)) << table;
  for (int16_t table : {1, 9, 254, 256, -1}) EXPECT_FALSE(TableMaskBit(FakeServices::mask, table)) << table;
  EXPECT_EQ(Exchange(c, RQ_TABLE_MASK_SET, Bytes(31)), Reply(kStatusBadBody));

  EXPECT_EQ(Exchange(c, RQ_QUERY_LIMIT_SET, {0x10, 0x27, 0, 0}), Reply(0));
  EXPECT_EQ(FakeServices::queryLimit, 10000);
  EXPECT_EQ(Exchange(c, RQ_QUERY_LIMIT_SET, {1, 2}), Reply(kStatusBadBody));

  EXPECT_EQ(Exchange(c, RQ_CACHE_FLUSH), Reply(0));
  EXPECT_EQ(FakeServices::flushBack, 3600u * 2 + 5000);
}

TEST_F(ServerRequestsTest, LogSelectOpensOrStops) {
  int16_t process = 0;
  const std::string path = "C:\\Logs\\Base.log";
  Bytes body(kLogPathSlotSize, 0);
  PutText(&body, 0, path);
  // A plain user may not move or stop the database's log.
  const int32_t plain = Connected(45, &process);
  FakeServices::logPath.clear();
  EXPECT_EQ(Exchange(plain, RQ_LOG_SELECT, body), Reply(int16_t(55545 - 65536)));
  EXPECT_EQ(FakeServices::logPath, "");
  const int32_t c = Client(46, &process);
  LogIn(c, LoginBody("sxexcxrxextx", "secret"));
  const int before = FakeServices::refreshes;
  EXPECT_EQ(Exchange(c, RQ_LOG_SELECT, body), Reply(-120)) << "the open's error";
  EXPECT_EQ(FakeServices::logPath, path);
  FakeServices::stopped = false;
  EXPECT_EQ(Exchange(c, RQ_LOG_SELECT, Bytes(kLogPathSlotSize, 0)), Reply(0));
  EXPECT_TRUE(FakeServices::stopped);
  EXPECT_EQ(FakeServices::refreshes, before + 2);
  Bytes cut = {200, 'a', 'b'};  // a length beyond the body is cut to it
  EXPECT_EQ(Exchange(c, RQ_LOG_SELECT, cut), Reply(-120));
  EXPECT_EQ(FakeServices::logPath, "ab");
  EXPECT_EQ(Exchange(c, RQ_LOG_SELECT, {}), Reply(kStatusBadBody));
}

}  // namespace
