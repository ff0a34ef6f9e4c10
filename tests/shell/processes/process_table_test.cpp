/*
 * Runs small process routines under the scheduler to check how slots and contexts are filled,
 * ended and reused. NewProcess gives the new process its first turn before it returns, and with a
 * positive slice it waits until that process clears creatorWaits. The test and its processes talk
 * through globals: the test sets a stop flag, and the process sees it at its next turn and ends
 * itself. Scheduler passes between the two steps are therefore required.
 */
#include "shell/processes/process_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory/engine_error.h"
#include "foundation/text/name_compare.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"

namespace {

// What the test processes read and write; reset by the fixture.
bool stop[64];
// Indexed by process number like the stop flags, so process numbers in these tests must stay below
// 64.
int32_t turns[64];
int32_t turnsBeforeStart = 0;
bool refuse = false;

// Takes over its start after turnsBeforeStart turns, then runs until told to
// stop and ends itself.
void Worker() {
  ProcessContext* self = CurrentProcessContext;
  for (int32_t i = 0; i < turnsBeforeStart; ++i) {
    ++turns[currentProcess];
    Yield();
  }
  if (refuse) {
    // The refusal is flagged before the creator is let go, so that NewProcess finds it and returns
    // 0.
    self->startRefused = 1;
    self->creatorWaits = 0;
    // The minus sign is how a process ends itself. Control must not come back, or the refused
    // worker would go on into its normal loop.
    EndProcess(int16_t(-currentProcess));
  }
  self->creatorWaits = 0;
  while (!stop[currentProcess]) {
    ++turns[currentProcess];
    Yield();
  }
  EndProcess(int16_t(-currentProcess));
}

int16_t madeByProcess = 0;
int32_t childTurnsAtReturn = -1;
// SetUp does not touch this value, so a test that changes it has to put it back.
int32_t creatorSlice = 1;
void Creator() {
  // The creator takes over its own start first; otherwise the call that started it would keep
  // waiting while the child is being made.
  CurrentProcessContext->creatorWaits = 0;
  const unsigned char name[] = "\x05" "child";
  madeByProcess = NewProcess(Worker, creatorSlice, 0, name, 0, kProcessTypeUnset);
  // Taken the moment NewProcess returns, this tells how far the child had come by then; -1 means
  // there was no child.
  childTurnsAtReturn = madeByProcess ? turns[madeByProcess] : -1;
  while (!stop[currentProcess]) Yield();
  EndProcess(int16_t(-currentProcess));
}

// What a new process sees of its own number during its first turn.
int16_t numberInFirstTurn = -1;
void Introspector() {
  ProcessContext* self = CurrentProcessContext;
  // The process ends within this same turn, so the number noted must have been set before its code
  // ran.
  numberInFirstTurn = self->processNumber;
  self->creatorWaits = 0;
  EndProcess(int16_t(-currentProcess));
}

// The first byte is the length: 5 followed by "child" gives "child".
std::string NameOf(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p) + 1, p[0]); }

class ProcessTableTest : public SandboxTest {
 protected:
  void SetUp() override {
    std::memset(stop, 0, sizeof stop);
    std::memset(turns, 0, sizeof turns);
    turnsBeforeStart = 0;
    refuse = false;
    madeByProcess = 0;
    childTurnsAtReturn = -1;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
  }
  void TearDown() override {
    // A failed assertion can leave a test early with its budget still in force, so the limit is
    // lifted here as well.
    SetMemoryBudget(-1);
    DisposeProcessTable();
    ResetSchedulerState();
  }
  // The name must fit the 255 characters of a Str255. Slice 1 makes the call wait for the start.
  static int16_t Start(const std::string& name, ProcessEntryRoutine entry = Worker) {
    Str255 text;
    text[0] = uint8_t(name.size());
    std::memcpy(text + 1, name.data(), name.size());
    return NewProcess(entry, 1, 0, text, 0, kProcessTypeUnset);
  }
  static void Passes(int n) {
    for (int i = 0; i < n; ++i) SchedulerPass(0);
  }
};

TEST_F(ProcessTableTest, NewContextStartsAsTheProcessOfItsSlot) {
  std::string forty(40, 'x');
  // Varied letters show which 30 of the 40 characters are kept: A to Z, then A to D.
  for (int i = 0; i < 40; ++i) forty[i] = char('A' + i % 26);
  int16_t n = Start(forty);
  ASSERT_EQ(n, 1);
  ProcessContext* c = LiveProcessContext(n);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(NameOf(c->name), forty.substr(0, 30));
  EXPECT_EQ(c->slot, n);
  EXPECT_EQ(c->processNumber, n);
  EXPECT_EQ(c->inUse, 1);
  EXPECT_EQ(c->savedClientKey, -4445);
  EXPECT_EQ(c->request.quitMarker, -3);
  EXPECT_EQ(c->request.requestBody, 0u);
  EXPECT_EQ(c->processType, -10);
  EXPECT_EQ(c->web.timeouts[0], 20);
  EXPECT_EQ(c->engine.tableStates, nullptr);  // no database open
  EXPECT_EQ(LiveProcessCount(), 1);
  EXPECT_EQ(CurrentProcessContext, nullptr);  // the scheduler's own again
}

TEST_F(ProcessTableTest, EndedSlotKeepsItsNameAndIsReusedWithANewSerial) {
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(Start("p" + std::to_string(i)), i);
  int32_t oldSerial = LiveProcessContext(5)->serial;
  stop[5] = true;
  Passes(2);
  ProcessContext* ended = ProcessContextAt(5);
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->inUse, 0);
  EXPECT_EQ(ended->ended, 1);
  EXPECT_EQ(NameOf(ended->name), "p5");
  EXPECT_EQ(LiveProcessContext(5), nullptr);
  EXPECT_EQ(LiveProcessCount(), 4);
  EXPECT_EQ(LiveProcessRecord(5), nullptr);

  // The flag belongs to the number, not the process: left set, it would end the next user of slot
  // 5 at once.
  stop[5] = false;
  ASSERT_EQ(Start("again"), 5);
  // The number is the same again, so only the serial tells the two users of the slot apart.
  EXPECT_NE(LiveProcessContext(5)->serial, oldSerial);
  EXPECT_EQ(ProcessSlotCount(), 5);
}

TEST_F(ProcessTableTest, HighestFreeSlotIsTakenFirst) {
  for (int i = 1; i <= 4; ++i) Start("p");
  stop[2] = stop[3] = true;
  Passes(2);
  stop[2] = stop[3] = false;
  // Slots 2 and 3 are free: 3 goes first, then 2, and only then is the table extended to 5.
  EXPECT_EQ(Start("q"), 3);
  EXPECT_EQ(Start("r"), 2);
  EXPECT_EQ(Start("s"), 5);
}

TEST_F(ProcessTableTest, CreatorWaitsUntilTheNewProcessTookOverItsStart) {
  turnsBeforeStart = 3;
  int16_t creator = Start("creator", Creator);
  Passes(6);
  ASSERT_NE(madeByProcess, 0);
  // The child counts three turns before clearing creatorWaits and goes on counting afterwards, so
  // 3 is a lower bound.
  EXPECT_GE(childTurnsAtReturn, 3);
  EXPECT_NE(creator, madeByProcess);
}

TEST_F(ProcessTableTest, NegativeSliceDoesNotWaitForTheStart) {
  turnsBeforeStart = 3;
  creatorSlice = -1;
  Start("creator", Creator);
  Passes(2);
  // Restored ahead of the assertion, which would leave the test on failure and pass the negative
  // slice on.
  creatorSlice = 1;
  ASSERT_NE(madeByProcess, 0);
  EXPECT_LT(childTurnsAtReturn, 3);
  EXPECT_EQ(LiveProcessContext(madeByProcess)->creatorWaits, 0);
}

TEST_F(ProcessTableTest, RefusedStartFailsTheCreation) {
  refuse = true;
  EXPECT_EQ(Start("refuses"), 0);
  EXPECT_EQ(LiveProcessCount(), 0);
  EXPECT_EQ(LiveProcessContext(1), nullptr);
}

TEST_F(ProcessTableTest, MemoryShortageLeavesNothingBehind) {
  Start("first");
  SetMemoryBudget(MemoryInUse() + 50000);  // the 100000-byte check fails
  EngineError = 0;
  EXPECT_EQ(Start("second"), 0);
  EXPECT_EQ(EngineError, -108);
  EXPECT_EQ(ProcessSlotCount(), 1);
  EXPECT_EQ(LiveProcessCount(), 1);
  SetMemoryBudget(-1);
  // The failed creation used up no number, so this one gets 2 and not 3.
  EXPECT_EQ(Start("third"), 2);
}

TEST_F(ProcessTableTest, TypesAndNamesOfLiveProcessesOnly) {
  int16_t a = Start("Alpha");
  int16_t b = Start("alpha");
  int16_t c = Start("Beta");
  SetProcessType(c, kProcessTypeLanguage);
  // Neither 0 nor -1 is the number of a process, so these two calls have nothing to change.
  SetProcessType(0, kProcessTypeLanguage);
  SetProcessType(-1, kProcessTypeLanguage);
  EXPECT_EQ(LiveProcessContext(c)->processType, 4);
  const unsigned char alpha[] = "\x05" "Alpha";
  const unsigned char gamma[] = "\x05" "Gamma";
  // If NameCompare holds "Alpha" and "alpha" equal, the later process, 2, is the one found;
  // otherwise the exact match, 1.
  EXPECT_EQ(FindProcessByName(alpha), NameCompare(LiveProcessContext(a)->name, LiveProcessContext(b)->name) == 0 ? b : a);
  EXPECT_EQ(FindProcessByName(gamma), 0);
  stop[c] = true;
  Passes(2);
  SetProcessType(c, kProcessTypeWeb);  // ended: kept as it was
  EXPECT_EQ(ProcessContextAt(c)->ended, 1);
  const unsigned char beta[] = "\x04" "Beta";
  EXPECT_EQ(FindProcessByName(beta), 0);
  EndProcess(0);
  EndProcess(c);  // already ended: nothing
  EXPECT_EQ(LiveProcessCount(), 2);
}

TEST_F(ProcessTableTest, StackSizeWithoutItsResourceIsTheDefault) {
  EXPECT_EQ(GetProcessStackSize(kStackKindConnection), 40000);
  // Without the resource the kind makes no difference, so even a negative one gives 40000.
  EXPECT_EQ(GetProcessStackSize(-7), 40000);
}

}  // namespace

TEST_F(ProcessTableTest, ANewProcessKnowsItsNumberInItsFirstTurn) {
  // This process takes number 1, so the next one must see a different number.
  Start("first");
  numberInFirstTurn = -1;
  const int16_t n = Start("second", Introspector);
  ASSERT_GT(n, 1);
  EXPECT_EQ(numberInFirstTurn, n);
}
