// QZOpen's sessions against a second, real QZServer on a loopback port,
// through the TCP/IP component's client side: the login with its handshake
// (version, word mask), then requests whose answers the served shop knows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/remote_session.h"
#include "plugins/qzopen/request_builders.h"
#include "plugins/qzopen/session_table.h"
#include "tests/shell/endtoend/served_database.h"

namespace qzopen {
namespace {

class OpenServedTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase(std::string(QZ_SHOP_DESCRIPTION))));
    context_ = ComponentInit(kTcpComponentKind);
    ASSERT_NE(context_, 0);
    const std::string where = "127.0.0.1:" + std::to_string(clientPort_);
    Str255 text;
    text[0] = uint8_t(where.size());
    std::memcpy(text + 1, where.data(), where.size());
    ASSERT_EQ(FindAddress(kTcpComponentKind, text, &address_, context_), 0);
  }
  void TearDown() override {
    if (context_ != 0) {
      ForgetAddress(kTcpComponentKind, address_, context_);
      ComponentDeInit(kTcpComponentKind, context_);
    }
    ServedDatabaseTest::TearDown();
  }
  int16_t Open(const char* user, const char* password, RemoteSession** session) {
    LoginFields f{};
    f.user[0] = uint8_t(std::strlen(user));
    std::memcpy(f.user + 1, user, f.user[0]);
    f.password[0] = uint8_t(std::strlen(password));
    std::memcpy(f.password + 1, password, f.password[0]);
    f.process[0] = 6;
    std::memcpy(f.process + 1, "remote", 6);
    uint8_t body[kLoginBodySize];
    EncodeLoginBody(f, body);
    return SessionOpen(address_, kTcpComponentKind, context_, body, session);
  }
  int32_t context_ = 0;
  intptr_t address_ = 0;
};

TEST_F(OpenServedTest, LogsInAndReadsTheShop) {
  RemoteSession* wrong = nullptr;
  EXPECT_EQ(Open("Ada", "guess", &wrong), -9978);
  EXPECT_EQ(wrong, nullptr);

  RemoteSession* s = nullptr;
  ASSERT_EQ(Open("Ada", "secret", &s), 0) << program_.output();
  EXPECT_FALSE(s->swap);
  EXPECT_EQ(s->serverVersion, 0xF0010706u);
  EXPECT_NE(s->wordMask, 0u);

  int16_t tables = 0;
  EXPECT_EQ(RequestTableCount(s, &tables), 0);
  EXPECT_EQ(tables, 2);
  Handle names = nullptr;
  ASSERT_EQ(RequestTableNames(s, &names), 0);
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(LoadLE16(*names), 2);
  const auto* first = reinterpret_cast<const uint8_t*>(*names) + 2;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 1), first[0]), "Customers");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 33), first[32]), "Orders");
  FreeHandle(names);
  int32_t count = -1;
  EXPECT_EQ(RequestTableRecordCount(s, 1, &count), 0);
  EXPECT_EQ(count, 2);
  int16_t process = -1;
  EXPECT_EQ(RequestProcessFind(s, reinterpret_cast<const uint8_t*>("\x07nothing"), &process), 0);
  EXPECT_EQ(process, 0);
  int32_t seconds = -1;
  EXPECT_EQ(RequestServerTime(s, &seconds), 0);
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);

  // A two-level sort (city descending, then name), then the names at the
  // first and second positions as the record values bring them.
  // All of the table first, with the served program's own request for it.
  uint8_t table[2];
  StoreLE16(table, 1);
  Handle all = nullptr;
  ASSERT_EQ(SessionSendRequest(17, table, 2, s, &all), 0);
  if (all != nullptr) FreeHandle(all);
  int32_t selected = 0;
  ASSERT_EQ(RequestSelectionCount(s, 1, &selected), 0);
  EXPECT_EQ(selected, 2);
  const SortLevel levels[2] = {{3, 1, true}, {2, 1, false}};
  ASSERT_EQ(RequestSelectionSort(s, 1, 2, levels), 0) << program_.output();
  const char* expected[2] = {"Blaise Pascal", "Ada Lovelace"};
  for (int32_t position = 1; position <= 2; ++position) {
    ASSERT_EQ(RequestSelectionSetPosition(s, 1, position), 0);
    uint8_t fields[6] = {};
    StoreLE16(fields, 1);
    StoreLE16(fields + 2, 1);
    StoreLE16(fields + 4, 2);
    Handle values = nullptr;
    uint8_t locked = 0;
    ASSERT_EQ(RequestRecordValues(s, 52, fields, &values, &locked), 0);
    WireValue v;
    ASSERT_EQ(ValueListGet(reinterpret_cast<const uint8_t*>(*values), HandleByteSize(values), 1, 1, &v), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.alpha + 1), v.alpha[0]), expected[position - 1]);
    FreeHandle(values);
  }

  // The served program's processes: ours among them, with the user's name and
  // the process name the login gave (the station's name lies between).
  Handle processes = nullptr;
  ASSERT_EQ(RequestProcessList(s, &processes), 0);
  ASSERT_NE(processes, nullptr);
  const int16_t listed = int16_t(LoadLE16(*processes));
  EXPECT_EQ(HandleByteSize(processes), 2 + listed * kProcessEntrySize);
  bool ours = false;
  for (int16_t i = 0; i < listed; ++i) {
    const auto* entry = reinterpret_cast<const uint8_t*>(*processes) + 2 + i * kProcessEntrySize;
    ours = ours || (std::string(reinterpret_cast<const char*>(entry + 1), entry[0]) == "Ada" &&
                    std::string(reinterpret_cast<const char*>(entry + 65), entry[64]) == "remote");
  }
  EXPECT_TRUE(ours);
  FreeHandle(processes);

  // A named flag: taken, then free again once released.
  const auto* flag = reinterpret_cast<const uint8_t*>("\x05lock1");
  uint8_t got = 0;
  EXPECT_EQ(RequestNamedFlag(s, flag, true, &got), 0);
  EXPECT_EQ(got, 1);
  RemoteSession* other = nullptr;
  ASSERT_EQ(Open("Ada", "secret", &other), 0);
  EXPECT_EQ(RequestNamedFlag(other, flag, true, &got), 0);
  EXPECT_EQ(got, 0);
  uint8_t held = 0;
  EXPECT_EQ(RequestNamedFlag(other, flag, false, &held), 0);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(RequestNamedFlagClear(s, flag), 0);
  EXPECT_EQ(RequestNamedFlag(other, flag, false, &held), 0);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(SessionClose(other), 0);

  // The same count in the background, finished by polling.
  ASSERT_EQ(SessionSetAsync(s), 0);
  count = -1;
  ASSERT_EQ(RequestTableRecordCount(s, 1, &count), 0);
  int16_t r;
  while ((r = SessionPoll(s)) == 1) {
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(SessionClose(s), 0);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
}  // namespace qzopen
