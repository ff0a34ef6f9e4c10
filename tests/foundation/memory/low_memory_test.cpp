#include "foundation/memory/low_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/private_heap.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"

namespace {

// What the fake subsystems saw, in order: a name and the amount asked.
struct Call {
  std::string who;
  int32_t wanted;
  bool operator==(const Call&) const = default;
};
std::vector<Call> gCalls;
int32_t gAnswers[kLowMemoryStepCount];
const char* const kNames[kLowMemoryStepCount] = {"toolkit", "pixmap",  "compiled", "web cache",
                                                 "idle web", "plug-ins", "explorer"};

template <LowMemoryStep S>
int32_t FakeStep(int32_t wanted) {
  gCalls.push_back({kNames[S], wanted});
  return gAnswers[S];
}

const LowMemoryReleaseProc kFakes[kLowMemoryStepCount] = {
    FakeStep<kToolkitCacheStep>,   FakeStep<kPixmapCacheStep>, FakeStep<kCompiledCodeStep>,
    FakeStep<kWebPageCacheStep>,   FakeStep<kIdleWebProcessStep>, FakeStep<kPluginStep>,
    FakeStep<kExplorerStep>};

void FakeAlert(int16_t dialogId) { gCalls.push_back({"alert", dialogId}); }
int16_t gSuspending = 0;
int16_t FakeSuspendingProcess() { return gSuspending; }

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const Call& c : gCalls) out.push_back(c.who);
  return out;
}

// A ready system with every subsystem's step installed as a fake that frees
// nothing, and the reserve allocated.
class LowMemory : public SandboxTest {
 protected:
  void SetUp() override {
    RFInit();
    gCalls.clear();
    std::memset(gAnswers, 0, sizeof gAnswers);
    gSuspending = 0;
    for (int16_t s = 0; s < kLowMemoryStepCount; ++s) InstallLowMemoryStep(LowMemoryStep(s), kFakes[s]);
    InstallLowMemoryAlert(FakeAlert);
    InstallSuspendingProcessQuery(FakeSuspendingProcess);
    ASSERT_EQ(StartLowMemoryCallback(), 0);
    ASSERT_EQ(GetGrowZoneProc(), LowMemoryCallback);
    ASSERT_EQ(HandleByteSize(EmergencyReserve), kEmergencyReserveSize);
    LowMemoryReadyMark = kLowMemoryReady;
    MemoryRanShort = 0;
  }
  void TearDown() override {
    SetMemoryBudget(-1);
    SetGrowZoneProc(nullptr);
    HeapInstallReserveSwitch(nullptr);
    for (int16_t s = 0; s < kLowMemoryStepCount; ++s) InstallLowMemoryStep(LowMemoryStep(s), nullptr);
    InstallLowMemoryAlert(nullptr);
    InstallSuspendingProcessQuery(nullptr);
    MemDisposeHandleVar(&EmergencyReserve);
    LowMemoryReadyMark = 0;
    SetFreeRequestThreshold(0);
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  }
  // Leaves room for `bytes` more under the layer's budget.
  static void LeaveRoom(int64_t bytes) { SetMemoryBudget(MemoryInUse() + bytes); }
};

}  // namespace

// The whole path through the layer: every cache is asked in turn, the
// resource files between the pixel maps and the compiled code, then the
// reserve goes and the alert is shown, and the allocation succeeds.
TEST_F(LowMemory, ACacheOfEachSubsystemIsAskedInOrderThenTheReserveIsReleased) {
  FileSpec spec;
  (void)SpecFromNativePath("C:\\purge.QZB", &spec);  // -43 for a file still to be made
  int16_t ref = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  ASSERT_GT(ref, 0);
  constexpr ResType kType = FourCC("TEST");
  Handle data = AllocHandle(3000);
  std::memset(*data, 'r', 3000);
  ASSERT_EQ(RFAddResource(data, kType, 1), 0);
  ASSERT_EQ(RFDetachResource(data), 0);
  FreeHandle(data);
  Handle loaded = RFGetResource(kType, 1, true);
  ASSERT_NE(loaded, nullptr);
  RFMakePurgeable(loaded);
  // The web steps free what they can but never count.
  gAnswers[kWebPageCacheStep] = 99999;
  gAnswers[kIdleWebProcessStep] = 99999;

  LeaveRoom(1000);
  Handle h = MemNewHandle(5000);  // 4000 short of the budget; 10000 sought
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LastOSError, 0);
  EXPECT_EQ(RFFindLoadedResource(kType, 1), nullptr);
  std::vector<Call> expected = {{"toolkit", 10000},  {"pixmap", 10000}, {"compiled", 10000 - 3000},
                                {"web cache", 0},    {"idle web", 0},   {"plug-ins", 7000},
                                {"explorer", 0},     {"alert", kLowMemoryAlertDialog}};
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(EmergencyReserve, nullptr);
  EXPECT_EQ(MemoryRanShort, 1);
  EXPECT_EQ(LowMemoryBusy, 0);
  EXPECT_EQ(FreeRequestThreshold(), 1000000000);

  // The reserve goes once: the next shortage fails without another alert.
  gCalls.clear();
  LeaveRoom(0);
  EXPECT_EQ(MemNewHandle(100), nullptr);
  EXPECT_EQ(LastOSError, qzerr::kMemFull);
  EXPECT_EQ(Names(), (std::vector<std::string>{"toolkit", "pixmap", "compiled", "web cache",
                                               "idle web", "plug-ins", "explorer"}));
  SetMemoryBudget(-1);
  MemDisposeHandle(h);
}

// Once a step meets the request the rest are skipped (the plug-ins only when
// still short, the explorer counts unless an early step met it), and the
// reserve stays.
TEST_F(LowMemory, TheStepsStopOnceTheRequestIsMet) {
  struct Case {
    LowMemoryStep meets;
    int32_t answer;
    int32_t freed;
    std::vector<std::string> ran;
  };
  const std::vector<Case> cases = {
      {kToolkitCacheStep, 10000, 10000, {"toolkit"}},
      {kPixmapCacheStep, 20000, 20000, {"toolkit", "pixmap"}},
      {kCompiledCodeStep, 10000, 10000, {"toolkit", "pixmap", "compiled", "web cache", "idle web", "explorer"}},
      // Any plug-in that gave something back counts as the request met, and more.
      {kPluginStep, 1, 10010, {"toolkit", "pixmap", "compiled", "web cache", "idle web", "plug-ins", "explorer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kNames[c.meets]);
    gCalls.clear();
    std::memset(gAnswers, 0, sizeof gAnswers);
    gAnswers[c.meets] = c.answer;
    EXPECT_EQ(LowMemoryCallback(600), c.freed);
    EXPECT_EQ(Names(), c.ran);
    EXPECT_NE(EmergencyReserve, nullptr);
  }
  // Without compiled code loaded, its step and the second purge are skipped.
  InstallLowMemoryStep(kCompiledCodeStep, nullptr);
  gCalls.clear();
  std::memset(gAnswers, 0, sizeof gAnswers);
  gAnswers[kPluginStep] = 1;
  LowMemoryCallback(600);
  EXPECT_EQ(Names(), (std::vector<std::string>{"toolkit", "pixmap", "web cache", "idle web", "plug-ins",
                                               "explorer"}));
}

TEST_F(LowMemory, TheReserveStaysWhenQuietSuspendedOrTheNeedIsMet) {
  // The need (600) met though the minimum request (10000) is not.
  gAnswers[kToolkitCacheStep] = 700;
  EXPECT_EQ(LowMemoryCallback(600), 700);
  EXPECT_NE(EmergencyReserve, nullptr);
  gAnswers[kToolkitCacheStep] = 0;

  gSuspending = 7;  // a backup suspends the other processes
  EXPECT_EQ(LowMemoryCallback(600), 0);
  EXPECT_NE(EmergencyReserve, nullptr);
  gSuspending = 0;

  ReserveSwitch = 0;
  EXPECT_EQ(LowMemoryCallback(600), 0);
  EXPECT_NE(EmergencyReserve, nullptr);
  ReserveSwitch = 1;

  EXPECT_EQ(MemoryRanShort, 0);
  for (const Call& c : gCalls) EXPECT_NE(c.who, "alert");
}

// The edge case of the Quiet wrappers: a shortage fails with null and no
// alert, the reserve stays, and the switch is on again afterwards.
TEST_F(LowMemory, AShortageInsideAQuietWrapperFailsWithoutTheAlert) {
  Handle small = MemNewHandle(8);
  ASSERT_NE(small, nullptr);
  Handle copy = small;
  LeaveRoom(0);
  EXPECT_EQ(MemNewHandleQuiet(5000), nullptr);
  EXPECT_EQ(LastOSError, qzerr::kMemFull);
  EXPECT_EQ(MemSetHandleSizeQuiet(small, 5000), qzerr::kMemFull);
  EXPECT_EQ(HandleByteSize(small), 8);
  EXPECT_FALSE(MemDupHandleToHandle(small, &copy));
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(MemDupHandleQuiet(small, &copy), nullptr);
  EXPECT_NE(EmergencyReserve, nullptr);
  for (const Call& c : gCalls) EXPECT_NE(c.who, "alert");
  EXPECT_EQ(ReserveSwitch, 1);

  // The same shortage outside a Quiet wrapper takes the reserve.
  gCalls.clear();
  EXPECT_NE(MemDupHandle(small, &copy), nullptr);
  EXPECT_EQ(EmergencyReserve, nullptr);
  EXPECT_EQ(gCalls.back(), (Call{"alert", kLowMemoryAlertDialog}));
  SetMemoryBudget(-1);
  MemDisposeHandle(copy);
  MemDisposeHandle(small);
}

TEST_F(LowMemory, TheCallBackRefusesBeforeStartUpWhileRunningAndForNothingNeeded) {
  LowMemoryReadyMark = 0;
  EXPECT_EQ(LowMemoryCallback(600), 0);
  LowMemoryReadyMark = kLowMemoryReady;

  LowMemoryBusy = 1;
  EXPECT_EQ(LowMemoryCallback(600), 0);
  LowMemoryBusy = 0;

  MinimumFreeRequest = 0;
  EXPECT_EQ(LowMemoryCallback(0), 0);
  EXPECT_EQ(LowMemoryCallback(-5), 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_NE(EmergencyReserve, nullptr);

  // The largest need does not overflow the amounts handed on.
  MinimumFreeRequest = kStartMinimumFreeRequest;
  gAnswers[kToolkitCacheStep] = 1;
  EXPECT_EQ(LowMemoryCallback(INT32_MAX), 1 + kEmergencyReserveSize);
  for (const Call& c : gCalls) EXPECT_GE(c.wanted, 0) << c.who;
}

TEST_F(LowMemory, TheMinimumRequestFollowsFreeMemoryWithinItsBounds) {
  const struct {
    int64_t room;
    int32_t minimum;
  } cases[] = {{1000, 65536}, {100000, 100000}, {10000000, 524288}};
  for (const auto& c : cases) {
    LeaveRoom(c.room);
    UpdateMinimumFreeRequest();
    EXPECT_EQ(MinimumFreeRequest, c.minimum) << c.room;
  }
}
