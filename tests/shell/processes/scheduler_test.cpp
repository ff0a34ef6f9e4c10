/*
 * Creates small processes with stacks of their own and drives them by hand, one SchedulerPass at a
 * time, with the clock moved by AdvanceClock. A process runs as soon as it is created, up to its
 * first yield or its end, so the tests take a base count afterwards and compare against that. The
 * process functions report through globals, mostly run counts indexed by process number, and they
 * end through ExitToScheduler instead of returning. Scheduler state is global too, and the fixture
 * resets it around each test.
 */
#include "shell/processes/scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/config/profiles.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_ready.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/processes/time_categories.h"
#include "shell/processes/waited_flag.h"
#include "platform/testkit/test_sizes.h"

namespace {

// Counters the test processes below write to; reset by the fixture.
std::vector<int32_t> runs;
// Set by the test before it creates its first Yielder, because creation already runs the process
// up to its first yield.
int32_t yieldsEach = 0;
int32_t finished = 0;
int32_t afterKill = 0;

// Process numbers index the vector, which grows on demand with zeros: a first run of process 5
// makes it six long.
void Count() {
  if (runs.size() <= size_t(currentProcess)) runs.resize(currentProcess + 1);
  ++runs[currentProcess];
}

// Runs once per turn for ever.
void Looper() {
  for (;;) {
    Count();
    Yield();
  }
}

// Yields yieldsEach times, then ends.
void Yielder() {
  std::vector<int> onHeap(8, 1);  // released before the end: no leak
  for (int32_t i = 0; i < yieldsEach; ++i) Yield();
  // clear alone keeps the memory allocated. It has to be given back by hand, since ExitToScheduler
  // leaves this stack without running destructors.
  onHeap.clear();
  onHeap.shrink_to_fit();
  ++finished;
  ExitToScheduler();
}

// Stops at its first yield; anything after it would mean it was resumed.
void Victim() {
  Yield();
  ++afterKill;
  ExitToScheduler();
}

int16_t childMade = 0;
// Stays -1 until the parent has come back from its creation call.
int32_t childRunsSeenByParent = -1;
void Child() {
  Count();
  ExitToScheduler();
}
void Parent() {
  // The call returns only after the child has had its first run, and this child ends in that run,
  // so the parent reads a count of 1.
  childMade = CreateProcessRecord(Child, 1, 0, false);
  childRunsSeenByParent = childMade > 0 && size_t(childMade) < runs.size() ? runs[childMade] : 0;
  Count();
  ExitToScheduler();
}

// Sleeps on its own flag with a long delay, as a web session waits for its
// next request, then counts one run and ends.
WaitedFlag sleeperFlags[INT16_MAX + 1];
// The order matters: the flag is raised before it is waited on, and neither WaitOnFlag nor
// DelayProcess stops the process, which happens at the Yield. Whichever of flag and delay ends
// first lets it go on.
void Sleeper() {
  // One flag for each process number, in static storage, so that a parked process can be woken by
  // its own flag alone.
  WaitedFlag* flag = &sleeperFlags[currentProcess];
  *flag = 1;
  WaitOnFlag(flag);
  DelayProcess(currentProcess, 1000000);
  Yield();
  // Drops the wait, so that the flag no longer plays a part for this process.
  WaitOnFlag(nullptr);
  Count();
  ExitToScheduler();
}

class SchedulerTest : public SandboxTest {
 protected:
  void SetUp() override {
    runs.clear();
    finished = afterKill = 0;
    childMade = 0;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
  }
  void TearDown() override {
    // Loopers never end by themselves; those still alive go with the table.
    DisposeProcessRecordTable();
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
  }
  // A process that never counted may lie beyond the end of the vector and answers 0.
  static int32_t RunsOf(int16_t n) { return size_t(n) < runs.size() ? runs[n] : 0; }
};

TEST_F(SchedulerTest, SettingsDefaultAndComeFromTheIni) {
  EXPECT_EQ(maxTime, 2048);
  EXPECT_EQ(minTime, 0);
  EXPECT_EQ(ticksBetween, 0);
  EXPECT_EQ(stepTime, 64);
  ASSERT_NE(win::WritePrivateProfileStringA("QZServer", "MAXTIME", "1024", "QZ.INI"), 0u);
  ASSERT_NE(win::WritePrivateProfileStringA("QZServer", "STEPTIME", "32", "QZ.INI"), 0u);
  // Writing the profile changes nothing until the settings are read again; MINTIME was not written
  // and keeps its default.
  ReadSchedulerSettings();
  EXPECT_EQ(maxTime, 1024);
  EXPECT_EQ(stepTime, 32);
  EXPECT_EQ(minTime, 0);
}

TEST_F(SchedulerTest, PresetsBothWays) {
  struct Case { int16_t preset, between, min, max; };
  for (const Case& c : {Case{0, 0, 256, 4096}, Case{1, 0, 0, 2048}, Case{2, 5, 0, 256}}) {
    int16_t b = -1, lo = -1, hi = -1;
    ASSERT_TRUE(SchedulerPresetValues(c.preset, &b, &lo, &hi));
    EXPECT_EQ(b, c.between);
    EXPECT_EQ(lo, c.min);
    EXPECT_EQ(hi, c.max);
    EXPECT_EQ(SchedulerPresetOf(c.between, c.min, c.max), c.preset);
  }
  int16_t b, lo, hi;
  EXPECT_FALSE(SchedulerPresetValues(3, &b, &lo, &hi));
  // All three values must match a preset: 0 and 2048 belong to preset 1, but its ticks between are
  // 0, not 1.
  EXPECT_EQ(SchedulerPresetOf(1, 0, 2048), kNoSchedulerPreset);
}

TEST_F(SchedulerTest, IdleSleepRisesToEightTicksAndAConnectionDropsIt) {
  // Static, so that the lambda can use it without a capture and still convert to a plain function
  // pointer. Each offer is handed out once.
  static bool offer = false;
  SchedulerNeighbours n{};
  n.pollPending = [](int16_t* component, int32_t* connection, int32_t* key) {
    if (!offer) return false;
    offer = false;
    *component = 1, *connection = 7, *key = 9;
    return true;
  };
  InstallSchedulerNeighbours(&n);
  std::vector<uint32_t> sleeps;
  for (int i = 0; i < 40; ++i) {
    SchedulerPass(1);
    sleeps.push_back(lastSleepTicks);
    // Each idle pass adds 64 up to the limit of 2048, which is reached at pass 32; the 40 passes
    // therefore cover the limit as well.
    EXPECT_EQ(sleepValue, std::min(2048, 64 * (i + 1)));
  }
  // The sleep is the value divided by 256 and rounded down: 192 gives 0 after three passes, 256
  // gives 1, and 2048 gives 8.
  EXPECT_EQ(sleeps[2], 0u);
  EXPECT_EQ(sleeps[3], 1u);  // 256/256 after four steps
  EXPECT_EQ(sleeps.back(), 8u);

  databaseProcess = 99;  // listening; no such record, so the hand-over waits
  offer = true;
  const uint32_t start = CurrentTicks();
  SchedulerPass(1);
  EXPECT_EQ(pendingComponent, 1);
  EXPECT_EQ(lastSleepTicks, 0u);
  pendingComponent = 0;  // taken; only the busy marks keep the sleep down now
  // The clock moves one tick a round, and for 30 ticks after the connection no pass may sleep.
  while (CurrentTicks() - start < 30) {
    SchedulerPass(1);
    ASSERT_EQ(lastSleepTicks, 0u) << "at tick " << CurrentTicks() - start;
    AdvanceClock(1000000 / 60);
  }
}

TEST_F(SchedulerTest, ClassOneRunsEverySecondPassUnlessQuitting) {
  const int16_t normal = CreateProcessRecord(Looper, 1, 0, false);
  const int16_t slow = CreateProcessRecord(Looper, 1, 0, false);
  ASSERT_GT(slow, normal);
  // Classes above 1 are cut to 1, so 5 reads back as 1.
  SetProcessPriorityClass(slow, 5);
  EXPECT_EQ(GetProcessPriorityClass(slow), 1);
  const int32_t n0 = RunsOf(normal), s0 = RunsOf(slow);
  for (int i = 0; i < 10; ++i) SchedulerPass(0);
  EXPECT_EQ(RunsOf(normal) - n0, 10);
  // Ten passes hold five of each parity, so the count is 5 whichever pass comes first. While
  // quitting the process runs in each pass, which adds 10 and gives 15.
  EXPECT_EQ(RunsOf(slow) - s0, 5);
  quitFlag = 1;
  for (int i = 0; i < 10; ++i) SchedulerPass(0);
  EXPECT_EQ(RunsOf(slow) - s0, 15);
}

TEST_F(SchedulerTest, ExclusiveProcessHoldsOthersFor900TicksUnlessNoEscape) {
  for (uint8_t escapeOff : {0, 1}) {
    SCOPED_TRACE(int(escapeOff));
    runs.clear();
    const int16_t owner = CreateProcessRecord(Looper, 1, 0, false);
    const int16_t other = CreateProcessRecord(Looper, 1, 0, false);
    exclusiveProcess = owner;
    noEscape = escapeOff;
    const int32_t before = RunsOf(other);
    // Passes at 0, 100 and so on to 900 ticks: the hold still stands at 900 itself, and the pass
    // after the loop comes at about 1000.
    for (int t = 0; t <= 900; t += 100) {
      SchedulerPass(0);
      AdvanceClock(100 * 1000000 / 60);
    }
    EXPECT_EQ(RunsOf(other), before);
    SchedulerPass(0);  // 1000 ticks in
    EXPECT_EQ(RunsOf(other), escapeOff ? before : before + 1);
    // Giving up the exclusive mark frees the others at once, even where the escape is turned off.
    exclusiveProcess = 0;
    SchedulerPass(0);
    EXPECT_GT(RunsOf(other), before);
    // Neither looper would end by itself, so both go before the next round makes its own pair.
    KillProcess(owner, true);
    KillProcess(other, true);
    SchedulerPass(0);
  }
}

TEST_F(SchedulerTest, FlagAndDelayWaits) {
  static int16_t flag;
  flag = 1;  // set again on each run: the test clears it
  const int16_t n = CreateProcessRecord(Looper, 1, 0, false);
  ProcessRecord* r = GetProcessRecord(n);
  r->waitFlag = &flag;
  const int32_t base = RunsOf(n);
  SchedulerPass(0);
  EXPECT_EQ(RunsOf(n), base);
  // A delay beside the flag works as a time limit: after 11 ticks the 10 are over and the process
  // runs.
  DelayProcess(n, 10);
  AdvanceClock(11 * 1000000 / 60);
  SchedulerPass(0);  // the delay ran out although the flag is still set
  EXPECT_EQ(RunsOf(n), base + 1);
  // Works only for the flag the process is waiting on: the address must match, so the other
  // variable is refused.
  EXPECT_TRUE(SetFlagOfProcess(n, 0, &flag));
  int16_t other = 1;
  EXPECT_FALSE(SetFlagOfProcess(n, 0, &other));
  SchedulerPass(0);
  EXPECT_EQ(RunsOf(n), base + 2);
  PauseProcess(n);
  SchedulerPass(0);
  EXPECT_EQ(RunsOf(n), base + 2);
  ResumeProcess(n);
  SchedulerPass(0);
  EXPECT_EQ(RunsOf(n), base + 3);
}

TEST_F(SchedulerTest, WaitingProcessesCostAPassNothingUntilWoken) {
  const int16_t looper = CreateProcessRecord(Looper, 1, 0, false);
  SchedulerPass(0);
  // Counts the records the scheduler looks at, which tells a parked process from one that is
  // visited and found waiting.
  auto visitsOfPasses = [](int passes) {
    const uint64_t before = passVisits;
    for (int i = 0; i < passes; ++i) SchedulerPass(0);
    return passVisits - before;
  };
  const uint64_t quiet = visitsOfPasses(10);
  // One looper visited once in each of ten passes.
  EXPECT_EQ(quiet, 10u);

  constexpr int kSleepers = 13000;
  std::vector<int16_t> sleepers;
  for (int i = 0; i < kSleepers; ++i) {
    const int16_t n = CreateProcessRecord(Sleeper, 1, 0, false);
    ASSERT_GT(n, 0);
    sleepers.push_back(n);
  }
  SchedulerPass(0);  // each is looked at once more, then parked
  EXPECT_EQ(ParkedProcessCount(), kSleepers);
  const int32_t looperRuns = RunsOf(looper);
  EXPECT_EQ(visitsOfPasses(10), quiet);
  EXPECT_EQ(RunsOf(looper) - looperRuns, 10);

  // Each way a wait ends wakes just that process for the next pass.
  const int16_t cleared = sleepers[10], reset = sleepers[15], delayed = sleepers[20];
  sleeperFlags[cleared] = 0;
  // Two visits: the looper and the one woken sleeper. The wake comes from the assignment to the
  // flag itself, not from a search through the parked processes.
  EXPECT_EQ(visitsOfPasses(1), quiet / 10 + 1);
  EXPECT_EQ(RunsOf(cleared), 1);
  sleeperFlags[reset] = WaitedFlag{};  // as a record of flags is reset with "= {}"
  EXPECT_EQ(visitsOfPasses(1), quiet / 10 + 1);
  EXPECT_EQ(RunsOf(reset), 1);
  // Replaces the delay of 1000000 ticks that the sleeper had set for itself.
  DelayProcess(delayed, 5);
  SchedulerPass(0);  // looked at, its new delay not out yet: parked again
  AdvanceClock(6 * 1000000 / 60);
  EXPECT_EQ(visitsOfPasses(1), quiet / 10 + 1);
  EXPECT_EQ(RunsOf(delayed), 1);
  EXPECT_EQ(ParkedProcessCount(), kSleepers - 3);

  // The shutdown runs everybody whatever they wait on.
  quitFlag = 1;
  SchedulerPass(0);
  EXPECT_EQ(ParkedProcessCount(), 0);
  // The three woken earlier have already ended and must not run again, so they too stand at 1.
  for (int16_t n : sleepers) EXPECT_EQ(RunsOf(n), 1) << n;
}

TEST_F(SchedulerTest, ChildCreatedFromAProcessRunsBeforeItsCreatorGoesOn) {
  const int16_t parent = CreateProcessRecord(Parent, 1, 0, false);
  ASSERT_GT(parent, 0);
  EXPECT_EQ(childMade, 0);  // the creation waits for the parent's switch-out
  // One pass makes the child, runs it to its end and returns to the parent, which then counts and
  // ends as well.
  SchedulerPass(0);
  ASSERT_GT(childMade, 0);
  EXPECT_EQ(childRunsSeenByParent, 1);
  EXPECT_NE(childMade, parent);
  EXPECT_EQ(RunsOf(childMade), 1);
  EXPECT_EQ(RunsOf(parent), 1);
  EXPECT_EQ(LiveProcessRecord(parent), nullptr);
  EXPECT_EQ(LiveProcessRecord(childMade), nullptr);
}

TEST_F(SchedulerTest, KilledProcessNeverResumesAndItsNumberIsReused) {
  // Creation runs it up to its Yield, so it is stopped in the middle of its function when the kill
  // comes.
  const int16_t victim = CreateProcessRecord(Victim, 1, 0, false);
  ASSERT_NE(LiveProcessRecord(victim), nullptr);
  KillProcess(victim, false);  // from the scheduler: runs passes until gone
  EXPECT_EQ(LiveProcessRecord(victim), nullptr);
  EXPECT_EQ(afterKill, 0);
  EXPECT_EQ(CreateProcessRecord(Looper, 1, 0, false), victim);
  KillProcess(0, false);  // no such process: ignored
  KillProcess(1000, false);
}

TEST_F(SchedulerTest, ManyProcessesYieldingEndCleanly) {
  yieldsEach = TestSize(1000, 10000);
  // Each creation stops at a first yield, so all 500 are alive with their stacks at once before
  // the first pass.
  for (int i = 0; i < 500; ++i) ASSERT_GT(CreateProcessRecord(Yielder, 1, 40000, false), 0);
  EXPECT_EQ(ProcessRecordCount(), 500);
  while (finished < 500) ASSERT_TRUE(SchedulerPass(0));
  for (int16_t i = 1; i <= ProcessRecordCount(); ++i) EXPECT_EQ(LiveProcessRecord(i), nullptr);
}

TEST_F(SchedulerTest, StackIsLargeAndGuarded) {
  static int32_t left = 0;
  // 1000 bytes are asked for, but no stack is smaller than the minimum. The process measures from
  // inside, so the value may differ from it by up to 4096 bytes.
  const int16_t n = CreateProcessRecord(
      [] {
        left = StackSpaceLeft();
        ExitToScheduler();
      },
      1, 1000, false);
  ASSERT_GT(n, 0);
  EXPECT_GT(left, int32_t(kMinProcessStackBytes) - 4096);
  EXPECT_LT(left, int32_t(kMinProcessStackBytes) + 4096);
}

}  // namespace
