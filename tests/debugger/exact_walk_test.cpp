// The explorer's selections total with Shift held: the exact walk over the
// live processes of the scheduler, each holding a selection of every table
// in the private heap. The server's own processes (1 to 3) and the ones that
// have ended are left out; without Shift the heap's census counts every
// selection block.
#include <vector>

#include "debugger/memory_items.h"
#include "engine/engine.h"
#include "foundation/memory/private_heap.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_service_table.h"
#include "platform/time/clock.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/processes/table_state_array.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

constexpr int32_t kAreaSize = 512 * 1024;
constexpr int16_t kSelectionsCategory = 21;

// What the holders do: each grows its selection of table 1 by its slot's
// kilobytes, then waits until it is released.
std::vector<bool> released;
int32_t started = 0;

void Holder() {
  CurrentProcessContext->creatorWaits = 0;
  NewTableStatesForProcess(0);
  TableState* first = CurrentProcessContext->engine.tableStates[0];
  if (first != nullptr) (void)HeapSetHandleSize(first->selection, int32_t(currentProcess) * 1024);
  ++started;
  while (!released[size_t(currentProcess)]) Yield();
  DisposeTableStates();
  EndProcess(int16_t(-currentProcess));
}

class ExactWalkTest : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    AddTwoTables();
    savedHeap_ = PrivateHeap;
    area_.assign(kAreaSize, 0);
    PrivateHeap = reinterpret_cast<Ptr>(area_.data());
    ASSERT_TRUE(HeapInit(kAreaSize));
    SetServerMemorySource([] { return int64_t(1) << 20; });
    InstallShellProcessServices();
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    ForgetMemoryCensus();
  }
  void TearDown() override {
    std::fill(released.begin(), released.end(), true);
    for (int i = 0; i < 20; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
    InstallLanguageStateSource(nullptr);
    InstallProcessServices(nullptr);
    InstallRunningProcess(nullptr);
    SetExactWalkSource(nullptr);
    SetServerMemorySource(nullptr);
    ForgetMemoryCensus();
    HeapInit(0);
    PrivateHeap = savedHeap_;
    DebuggerTest::TearDown();
  }
  // The selections of the live user processes (4 up), read from their own
  // table states.
  static MemoryFigure HeldByUsers() {
    MemoryFigure figure;
    for (int16_t p = 4; p <= ProcessSlotCount(); ++p) {
      ProcessContext* context = LiveProcessContext(p);
      if (context == nullptr || context->ended != 0 || context->engine.tableStates == nullptr) continue;
      for (int16_t t = 1; t <= TableCount(); ++t) {
        TableState* state = context->engine.tableStates[t - 1];
        if (state == nullptr || state->selection == nullptr) continue;
        ++figure.blocks;
        figure.bytes += HeapBlockFootprint(state->selection);
      }
    }
    return figure;
  }
  static MemoryFigure Total(bool shift) {
    static bool held = false;
    held = shift;
    SetExactWalkSource([] { return held; });
    ForgetMemoryCensus();
    return MemoryCategoryFigure(kSelectionsCategory);
  }

  Ptr savedHeap_ = nullptr;
  std::vector<uint8_t> area_;
};

TEST_F(ExactWalkTest, ShiftCountsTheSelectionsOfTheLiveUserProcessesOnly) {
  released.assign(16, false);
  started = 0;
  std::vector<int16_t> holders;
  for (int i = 0; i < 5; ++i) {
    const int16_t slot = NewProcess(Holder, 1, 0, P("holder"), 0, kProcessTypeUnset);
    ASSERT_GT(slot, 0);
    holders.push_back(slot);
  }
  for (int i = 0; i < 50 && started < 5; ++i) SchedulerPass(0);
  ASSERT_EQ(started, 5);
  ASSERT_GE(holders.back(), 5);

  const MemoryFigure users = HeldByUsers();
  ASSERT_GT(users.blocks, 0);
  const MemoryFigure exact = Total(true);
  EXPECT_EQ(exact.blocks, users.blocks);
  EXPECT_EQ(exact.bytes, users.bytes);
  // The census counts the server's own processes' selections too.
  const MemoryFigure census = Total(false);
  EXPECT_GT(census.blocks, exact.blocks);
  EXPECT_GT(census.bytes, exact.bytes);

  // The newest holder ends: its selections leave the exact total.
  released[size_t(holders.back())] = true;
  for (int i = 0; i < 20 && LiveProcessContext(holders.back()) != nullptr; ++i) SchedulerPass(0);
  ASSERT_EQ(LiveProcessContext(holders.back()), nullptr);
  const MemoryFigure after = Total(true);
  EXPECT_EQ(after.blocks, HeldByUsers().blocks);
  EXPECT_EQ(after.bytes, HeldByUsers().bytes);
  EXPECT_LT(after.bytes, exact.bytes);
}

}  // namespace
