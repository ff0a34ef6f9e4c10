// The server's date and time (126, 127) and the installation's owner (187).
#include "login_fixture.h"
#include "network/requests/server_info_requests.h"
#include "platform/base/endian.h"
#include "platform/time/date_records.h"

namespace {

class ServerInfoRequestsTest : public LoginRequestsTest {
 protected:
  void TearDown() override {
    InstallInstallationOwnerSource(nullptr);
    LoginRequestsTest::TearDown();
  }
  int32_t LoggedIn() {
    int16_t process = 0;
    const int32_t c = Client(1, &process);
    LogIn(c, LoginBody("anyone", ""));
    return c;
  }
  static Bytes Data(const Bytes& reply) { return Bytes(reply.begin() + kReplyHeaderSize, reply.end()); }
};

TEST_F(ServerInfoRequestsTest, DateAndTimeComeFromTheServerClock) {
  const int32_t c = LoggedIn();
  SetVirtualUnixTime(1700000000 + 13 * 3600 + 5);
  const Bytes date = Data(Exchange(c, RQ_SERVER_DATE));
  const Bytes clock = Data(Exchange(c, RQ_SERVER_TIME, {0}));
  const Bytes time = Data(Exchange(c, RQ_SERVER_TIME));
  ASSERT_EQ(date.size(), 6u);
  ASSERT_EQ(clock.size(), 4u);
  ASSERT_EQ(time.size(), 4u);
  DateRecord expected;
  SecondsToDateRecord(LoadLE32(clock.data()), &expected);
  EXPECT_EQ(LoadLE16(date.data()), expected.day);
  EXPECT_EQ(LoadLE16(date.data() + 2), expected.month);
  EXPECT_EQ(LoadLE16(date.data() + 4), expected.year);
  // Without a body: the seconds since midnight of the same clock.
  EXPECT_EQ(LoadLE32(time.data()), LoadLE32(clock.data()) % 86400);
  EXPECT_GT(expected.year, 2000);
}

TEST_F(ServerInfoRequestsTest, TheOwnerFillsTwoFieldsOrIsNotServed) {
  const int32_t c = LoggedIn();
  EXPECT_EQ(Exchange(c, RQ_INSTALLATION_OWNER), Reply(kReplyNotServed, Bytes(512, 0)));
  InstallInstallationOwnerSource([](Str255 owner, Str255 organisation) {
    std::memcpy(owner, "\x03" "Ann", 4);
    std::memcpy(organisation, "\x04" "Acme", 5);
  });
  Bytes fields(512, 0);
  std::memcpy(fields.data(), "\x03" "Ann", 4);
  std::memcpy(fields.data() + 256, "\x04" "Acme", 5);
  EXPECT_EQ(Exchange(c, RQ_INSTALLATION_OWNER), Reply(0, fields));
}

}  // namespace
