/*
 * Checks which component a wrapper call reaches and what the block carries when it arrives. Two
 * recording components are registered before each test, first one of protocol 5, then the TCP/IP
 * one, so index 1 writes to seen[0] and index 2 to seen[1]. The tests call a wrapper and read the
 * matching slot.
 */
#include "network/component/net_wrappers.h"

#include <gtest/gtest.h>

#include <string>

#include "network/component/net_registry.h"

namespace {

// Components that record the last block they were given.
struct Seen {
  // No selector used here is -1, so this value means that nothing was recorded.
  int32_t selector = -1;
  std::string name;
  intptr_t optionValue = 0;
  int32_t optionCode = 0;
};
Seen seen[3];
// The literals are split because A, B and C are hex digits and would join the escape.
unsigned char names[3][8] = {"\x01" "A", "\x01" "B", "\x01" "C"};

// An entry function gets nothing but the block, so the slot and the protocol are template
// arguments and each component is a function of its own.
template <int N, int16_t Code>
void Recorder(NetComponentBlock* block) {
  block->result = 0;
  if (block->selector == c_Init) {
    block->name = names[N];
    block->optionValue = Code;
    return;
  }
  if (block->selector == c_Idle) return;  // waits give everybody idle time
  seen[N].selector = block->selector;
  seen[N].optionValue = block->optionValue;
  seen[N].optionCode = block->optionCode;
  seen[N].name = block->name ? std::string(reinterpret_cast<char*>(block->name) + 1, block->name[0]) : "";
  // The address look-up passes the wanted name in data and not in name, so the text noted above is
  // replaced.
  if (block->selector == c_FindAddr) {
    auto* wanted = static_cast<const unsigned char*>(block->data);
    seen[N].name = std::string(reinterpret_cast<const char*>(wanted) + 1, wanted[0]);
    block->address = 0;  // nothing found
  }
}

class NetWrappersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Seen& s : seen) s = Seen{};
    NcCreateRegistry();
    ASSERT_EQ(NcRegister(Recorder<0, 5>, 2, nullptr, nullptr), 0);
    ASSERT_EQ(NcRegister(Recorder<1, kProtocolTcpIp>, 2, nullptr, nullptr), 0);
  }
  void TearDown() override {
    NcUnloadAll();
    sslServiceObject = nullptr;
    sslSwitchedOn = false;
  }
};

TEST_F(NetWrappersTest, SecurePublicationMarksTheNameOnTheTcpComponentOnly) {
  int marker = 0;
  sslServiceObject = &marker;
  sslSwitchedOn = true;
  const unsigned char name[] = "\x06" "Server";
  NcPublish(name, 1);
  NcPublish(name, 2);
  EXPECT_EQ(seen[0].name, "Server");
  // The mark is part of the name, so the length byte must grow from 6 to 7 for the whole text to
  // be read here.
  EXPECT_EQ(seen[1].name, "^Server");
  EXPECT_EQ(seen[1].optionValue, intptr_t(&marker));
  // The service object is still set, so the switch alone is enough to bring the plain name back.
  sslSwitchedOn = false;
  NcPublish(name, 2);
  EXPECT_EQ(seen[1].name, "Server");
}

TEST_F(NetWrappersTest, TcpOnlyOptionsGoToProtocolTwo) {
  // Port 0 asks for the default, which reaches the component as 80.
  EXPECT_EQ(NcSetWebPort(0), 0);
  EXPECT_EQ(seen[1].optionCode, kOptionWebPort);
  EXPECT_EQ(seen[1].optionValue, 80);
  NcSetWebPort(8080);
  EXPECT_EQ(seen[1].optionValue, 8080);
  EXPECT_EQ(seen[0].selector, -1);
  // The registry is rebuilt without a TCP/IP component, and the calls meant for it then answer -1.
  NcUnloadAll();
  NcCreateRegistry();
  ASSERT_EQ(NcRegister(Recorder<0, 5>, 2, nullptr, nullptr), 0);
  EXPECT_EQ(NcSetWebPort(0), -1);
  EXPECT_EQ(NcInterfaceAddresses(nullptr, 0), -1);
}

TEST_F(NetWrappersTest, AddressLookUpReportsNothingFound) {
  // Starts at 7 so that the 0 expected after the second look-up must have been written.
  intptr_t record = 7;
  EXPECT_EQ(NcFindAddress(reinterpret_cast<const unsigned char*>("\x00"), &record, 2), kNetErrNoAddress);
  EXPECT_EQ(seen[1].selector, -1);  // an empty name never reaches the component
  // The mark is dropped before the search: "^ab" of length 3 reaches the component as "ab".
  EXPECT_EQ(NcFindAddress(reinterpret_cast<const unsigned char*>("\x03" "^ab"), &record, 2), kNetErrNoAddress);
  EXPECT_EQ(record, 0);
  EXPECT_EQ(seen[1].selector, c_FindAddr);
  EXPECT_EQ(seen[1].name, "ab");
}

}  // namespace
