// Registered clients (the server's message receivers) and the call messages
// that methods post to them.
#include <gtest/gtest.h>

#include "language/values/array_value.h"
#include "network/requests/client_messages.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

class ClientMethodTest : public RecordMethodTest {
 protected:
  void TearDown() override {
    DeleteAllClientMessages();
    RecordMethodTest::TearDown();
  }
  static void Register(const char* name, int32_t key) {
    uint8_t registration[kRegistrationSize] = {};
    registration[kMessageNameOffset] = uint8_t(std::strlen(name));
    std::memcpy(registration + kMessageNameOffset + 1, name, std::strlen(name));
    ASSERT_TRUE(AddMessageReceiver(registration, key));
  }
};

TEST_F(ClientMethodTest, CallsArePostedToEveryReceiverOfTheNameAsBigEndianMessages) {
  Register("Desk", 71);
  Register("Other", 72);
  Register("DESK", 73);
  ASSERT_EQ(Run({"EXECUTE ON CLIENT(\"desk\";\"Refresh\";0x0102)", "vOK:=OK",
                 "EXECUTE ON CLIENT(\"Nobody\";\"Refresh\")", "vOK2:=OK", "GET REGISTERED CLIENTS(aNames;aNums)"}),
            0);
  // Newest first, each with the messages that wait for it.
  TaggedValue nums = Value("aNums");
  ASSERT_EQ(ValueArraySize(&nums), 3);
  EXPECT_EQ(ValueArrayGetNumber(&nums, 1), 1);
  EXPECT_EQ(ValueArrayGetNumber(&nums, 2), 0);
  EXPECT_EQ(ValueArrayGetNumber(&nums, 3), 1);
  EXPECT_EQ(Number("vOK"), 1);
  EXPECT_EQ(Number("vOK2"), 1);
  EXPECT_EQ(ClientMessageCount(), 1);  // the call nobody bears was dropped
  EXPECT_EQ(TakeClientMessage(72), nullptr);
  Handle call = TakeClientMessage(71);
  ASSERT_NE(call, nullptr);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*call);
  ASSERT_GE(HandleByteSize(call), 134 + 42 + 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), b[0]), "Refresh");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 33), b[32]), "desk");
  for (int i = 64; i < 128; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_NE(LoadLE32(b + kMessageNumberOffset), 0u);  // the server numbers what it keeps
  EXPECT_EQ(b[132], 0);  // one parameter, big-endian
  EXPECT_EQ(b[133], 1);
  const uint8_t* ref = b + 134;
  EXPECT_EQ(ref[0], 0);  // a value, not a variable
  const uint8_t minusOne[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(ref + 32, minusOne, 8), 0);
  const uint8_t* value = ref + 42;
  EXPECT_EQ(value[0], 9);  // longint, big-endian
  EXPECT_EQ(value[1] << 24 | value[2] << 16 | value[3] << 8 | value[4], 0x0102);
  FreeHandle(call);
  EXPECT_EQ(ClientMessageCount(), 1);  // "DESK" has not taken it yet
  FreeHandle(TakeClientMessage(73));
  EXPECT_EQ(ClientMessageCount(), 0);
}

}  // namespace
