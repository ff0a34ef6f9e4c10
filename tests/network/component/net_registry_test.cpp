/*
 * Exercises the table of network components with small entry functions that look at a block's
 * selector and fill in the answer. Tests put entries in by hand or let the loader do it, then find
 * them by protocol or by an index that counts from 1. The table must be created before a
 * registration has any effect. Table and counters outlive a test, so SetUp resets the counters and
 * TearDown unloads the components.
 */
#include "network/component/net_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "network/component/loopback_component.h"
#include "network/component/net_wrappers.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "platform/testkit/sandbox.h"

namespace {

int32_t calls = 0;
int32_t deInits = 0;
int32_t idleAnswer = kIdleUnknown;
// The literal is split after the length byte because F and a are hex digits and would otherwise be
// read as part of the escape.
unsigned char fakeName[] = "\x04" "Fake";

// A component of protocol 9 whose idle call answers idleAnswer.
void FakeEntry(NetComponentBlock* block) {
  ++calls;
  block->result = 0;
  if (block->selector == c_Init) {
    // The value set at initialisation comes back in the block of later calls, which the idle
    // branch checks.
    block->context = 1234;
    block->name = fakeName;
    block->optionValue = 9;
  } else if (block->selector == c_DeInit) {
    ++deInits;
  } else if (block->selector == c_Idle) {
    EXPECT_EQ(block->context, 1234);
    // For kIdleUnknown the field is left as the caller set it, which is how a component says
    // nothing about its activity.
    if (idleAnswer != kIdleUnknown) block->activity = idleAnswer;
  }
}

// Refuses its initialisation. NcRegister must hand the -77 back and keep no entry.
void RefusingEntry(NetComponentBlock* block) { block->result = block->selector == c_Init ? -77 : 0; }

class NetRegistryTest : public SandboxTest {
 protected:
  void SetUp() override {
    calls = deInits = 0;
    idleAnswer = kIdleUnknown;
    LoopbackReset();
  }
  void TearDown() override {
    NcUnloadAll();
    NcSetBuiltInComponent(nullptr);
    NcSetExtensionsFolder(nullptr);
    ASSERT_EQ(0, SetDriveRoot('Q', ""));
    LoopbackReset();
  }
};

TEST_F(NetRegistryTest, RegistrationKeepsOneComponentPerProtocol) {
  EXPECT_EQ(NcRegister(FakeEntry, 2, nullptr, nullptr), 0);  // no table yet: nothing
  EXPECT_EQ(NcCount(), 0);
  NcCreateRegistry();
  EXPECT_EQ(NcRegister(RefusingEntry, 2, nullptr, nullptr), -77);
  ASSERT_EQ(NcRegister(LoopbackComponentEntry, 2, nullptr, nullptr), 0);
  ASSERT_EQ(NcRegister(FakeEntry, 2, nullptr, nullptr), 0);
  // A component tells its protocol during initialisation, so the duplicate is first started, then
  // found to be one too many and ended again. The earlier one stays in the table.
  EXPECT_EQ(NcRegister(FakeEntry, 2, nullptr, nullptr), kNetErrProtocolTaken);
  EXPECT_EQ(deInits, 1);  // the refused second one was de-initialised
  EXPECT_EQ(NcCount(), 2);
  // The entry that refused took no place: the loopback component has index 1 and this one index 2.
  EXPECT_EQ(FindNetComponent(9), 2);
  EXPECT_EQ(FindNetComponent(kLoopbackProtocol), 1);
  EXPECT_EQ(NcProtocolCode(2), 9);
  EXPECT_EQ(NcProtocolCode(3), 0);
  Str63 name;
  NcGetName(2, name, sizeof name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), "Fake");
  NcGetName(0, name, sizeof name);
  EXPECT_EQ(name[0], 0);

  NcUnloadAll();
  EXPECT_EQ(deInits, 2);
  EXPECT_EQ(NcCount(), 0);
}

TEST_F(NetRegistryTest, CallOutsideTheTableAnswersDoneWithoutACall) {
  NcCreateRegistry();
  ASSERT_EQ(NcRegister(FakeEntry, 2, nullptr, nullptr), 0);
  int32_t before = calls;
  // With one component registered, 1 is the sole valid index. The values cover zero, a negative
  // one and the first past the end, and each turns the 55 into 0.
  for (int16_t index : {int16_t(0), int16_t(-1), int16_t(2)}) {
    NetComponentBlock block = {};
    block.selector = c_Read;
    block.result = 55;
    NcCall(&block, index);
    EXPECT_EQ(block.result, 0);
  }
  EXPECT_EQ(calls, before);
}

TEST_F(NetRegistryTest, IdleLevelFollowsTheFirstComponentThatAnswers) {
  NcCreateRegistry();
  ASSERT_EQ(NcRegister(FakeEntry, 2, nullptr, nullptr), 0);
  struct Case {
    int32_t answer;
    int16_t level;
  };
  // The level is the answer plus one, which leaves 0 for the case where no component answered.
  for (Case k : {Case{kIdleUnknown, 0}, Case{0, 1}, Case{1, 2}}) {
    idleAnswer = k.answer;
    EXPECT_EQ(NcIdleAll(), k.level) << k.answer;
  }
}

TEST_F(NetRegistryTest, LoaderSkipsBadFilesAndAddsTheBuiltInComponent) {
  // Typed as a component but not a library at all, and an untyped file.
  sandbox_.WriteFile("ext/broken.nc", "not a library");
  sandbox_.WriteFile("ext/other.txt", "x");
  std::string folder = sandbox_.Path("ext");
  ASSERT_EQ(SetTypeAndCreator(folder + "/broken.nc", FourCC("NCQZ"), FourCC("QZSV")), 0);
  ASSERT_EQ(SetDriveRoot('Q', sandbox_.Root()), 0);
  NcSetExtensionsFolder("Q:\\ext");
  // The loopback component takes the TCP/IP protocol here, so it can be found under that code
  // although the folder gave no usable library.
  LoopbackSetProtocol(kProtocolTcpIp);
  NcSetBuiltInComponent(LoopbackComponentEntry);
  EXPECT_TRUE(NcLoadAll());
  ASSERT_EQ(NcCount(), 1);
  EXPECT_EQ(FindNetComponent(kProtocolTcpIp), 1);
  EXPECT_TRUE(NcLoadAll());  // once only
  EXPECT_EQ(NcCount(), 1);
}

}  // namespace
