// Registered clients and the call messages queued for them by methods.
#include <gtest/gtest.h>

#include "language/values/array_value.h"
#include "network/requests/client_calls.h"
#include "platform/mem/handles.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

class ClientMethodTest : public RecordMethodTest {
 protected:
  void TearDown() override {
    ReleaseRegisteredClients();
    RecordMethodTest::TearDown();
  }
};

TEST_F(ClientMethodTest, CallsAreQueuedForEveryClientOfTheNameAsBigEndianMessages) {
  RegisterClient(reinterpret_cast<ConstStringPtr>("\x04" "Desk"), 71);
  RegisterClient(reinterpret_cast<ConstStringPtr>("\x05" "Other"), 72);
  RegisterClient(reinterpret_cast<ConstStringPtr>("\x04" "DESK"), 73);
  ASSERT_EQ(Run({"GET REGISTERED CLIENTS(aNames;aNums)", "EXECUTE ON CLIENT(\"desk\";\"Refresh\";0x0102)",
                 "vOK:=OK", "EXECUTE ON CLIENT(\"Nobody\";\"Refresh\")", "vOK2:=OK"}),
            0);
  TaggedValue nums = Value("aNums");
  ASSERT_EQ(ValueArraySize(&nums), 3);
  EXPECT_EQ(ValueArrayGetNumber(&nums, 2), 72);
  EXPECT_EQ(Number("vOK"), 1);
  EXPECT_EQ(Number("vOK2"), 1);
  EXPECT_EQ(ClientCallCount(72), 0);
  EXPECT_EQ(ClientCallCount(73), 1);
  Handle call = TakeClientCall(71);
  ASSERT_NE(call, nullptr);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*call);
  ASSERT_GE(HandleByteSize(call), 134 + 42 + 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), b[0]), "Refresh");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 33), b[32]), "desk");
  for (int i = 64; i < 132; ++i) EXPECT_EQ(b[i], 0) << i;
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
}

}  // namespace
