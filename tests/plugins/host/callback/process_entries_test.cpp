// The call-back's process codes on the real scheduler: package processes
// started, counted, described, paused, delayed and ended through the block.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/tbx/print_driver.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "platform/testkit/sandbox.h"

namespace {

// One slot per process number, read by that process on each turn of its loop. Eight slots limit
// the tests here to process numbers 0 to 7.
bool stop[8];
intptr_t seenCurrent[8];
bool returnedFromEnd = false;

// A package's routine: answers who it is, then gives way until stopped.
void Worker() {
  EntryParamBlock block{};
  HostEntryDispatch(EX_PROCESS_CURRENT, &block);
  // The slot comes from the scheduler's currentProcess and the value from the call-back, so slot n
  // holds n only when both name the same process.
  seenCurrent[currentProcess] = block.long1;
  while (!stop[currentProcess]) HostEntryDispatch(EX_PROCESS_YIELD, &block);
}

// A package's routine that ends itself through the call-back.
void Ender() {
  EntryParamBlock block{};
  HostEntryDispatch(EX_TERMINATE_PROCESS, &block);
  returnedFromEnd = true;
}

// A package's printing: what 556 answers and whether the driver is open
// after it and after 557.
intptr_t printAnswer = -1;
// Both start at the opposite of the expected value, so a Printer that never ran fails the checks
// instead of passing them by chance.
bool openAfterOpen = false, openAfterClose = true;
void Printer() {
  EntryParamBlock block{};
  HostEntryDispatch(EX_PRINTER_DRIVER_TRY_OPEN, &block);
  printAnswer = block.long2;
  openAfterOpen = PrintDriverIsOpen();
  HostEntryDispatch(EX_PRINTER_DRIVER_CLOSE, &block);
  openAfterClose = PrintDriverIsOpen();
}

class ProcessEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(stop, 0, sizeof stop);
    std::memset(seenCurrent, 0, sizeof seenCurrent);
    returnedFromEnd = false;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
  }
  // The stop slots are set before the passes, so that a Worker still looping gets a turn to see
  // its own and return. Only then is the process table disposed of.
  void TearDown() override {
    for (bool& s : stop) s = true;
    for (int i = 0; i < 4; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
  }
  // Clears only the error; the other fields keep what the caller or the last call left, so a test
  // has to set again the inputs it depends on.
  EntryParamBlock* Send(int16_t code) {
    block_.error = 0;
    HostEntryDispatch(code, &block_);
    return &block_;
  }
  // Returns the new process's number from long1, or 0 when none was started. The name goes into
  // text2 with its length in byte 0, so "worker" becomes 6 followed by six characters.
  int16_t Start(void (*routine)(), const char* name) {
    std::memset(&block_, 0, sizeof block_);
    block_.handle = reinterpret_cast<void*>(routine);
    block_.long3 = 0;
    block_.text2[0] = uint8_t(std::strlen(name));
    std::memcpy(block_.text2 + 1, name, block_.text2[0]);
    Send(EX_PROCESS_NEW);
    return int16_t(block_.long1);
  }
  Sandbox sandbox_;
  EntryParamBlock block_{};
};

TEST_F(ProcessEntriesTest, PackageProcessesStartAsPackageProcessesAndAreCounted) {
  for (int16_t n = 1; n <= 3; ++n) EXPECT_EQ(Start(Worker, "worker"), n);
  for (int16_t n = 1; n <= 3; ++n) {
    // No SchedulerPass has run yet, so this holds only if EX_PROCESS_NEW lets the new routine
    // reach its first yield before it answers.
    EXPECT_EQ(seenCurrent[n], n);
    EXPECT_EQ(ProcessContextAt(n)->processType, kProcessTypePlugin);
  }
  Send(EX_PROCESS_COUNT);
  EXPECT_EQ(block_.long1, 3);
  EXPECT_EQ(block_.long2, 3);
  // A routine that returns ends its process; the table keeps its size.
  stop[2] = true;
  // Worker 2 finds its stop slot set at its next turn and returns; after that long1, the table's
  // size, stays 3 while long2, the live processes, drops to 2.
  SchedulerPass(0);
  Send(EX_PROCESS_COUNT);
  EXPECT_EQ(block_.long1, 3);
  EXPECT_EQ(block_.long2, 2);
  EXPECT_EQ(Start(nullptr, "none"), 0);
}

TEST_F(ProcessEntriesTest, InformationFollowsPausesResumesAndDelays) {
  ASSERT_EQ(Start(Worker, "described"), 1);
  struct Step {
    int16_t code;
    intptr_t ticks;
    intptr_t state;
  };
  // Each row gives a code, its ticks and the state EX_PROCESS_INFO then reports: 5 while paused, 1
  // while delayed, 0 after a resume. The rows run in order on process 1, so the last one, a delay
  // of 0, also ends the 600 of the row before.
  const Step steps[] = {
      {EX_PROCESS_PAUSE, 0, 5}, {EX_PROCESS_RESUME, 0, 0}, {EX_PROCESS_DELAY, 600, 1},
      {EX_PROCESS_DELAY, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    block_.long1 = 1;
    block_.long2 = step.ticks;
    Send(step.code);
    EXPECT_EQ(block_.error, 0);
    block_.long1 = 1;
    block_.long4 = -1;
    Send(EX_PROCESS_INFO);
    EXPECT_EQ(block_.long2, step.state);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block_.text2 + 1), block_.text2[0]), "described");
  }
  // Numbers outside the table change nothing.
  for (intptr_t number : {intptr_t(0), intptr_t(9), intptr_t(-3)}) {
    std::memset(&block_, 0, sizeof block_);
    block_.long1 = number;
    block_.long2 = 77;
    Send(EX_PROCESS_INFO);
    EXPECT_EQ(block_.long2, 77);
    EXPECT_EQ(block_.text2[0], 0);
  }
}

TEST_F(ProcessEntriesTest, AProcessEndsItselfAndTheSchedulerCannot) {
  ASSERT_EQ(Start(Ender, "ender"), 1);
  SchedulerPass(0);
  EXPECT_FALSE(returnedFromEnd);
  EXPECT_EQ(GetProcessState(1), -1);
  // Sent from the test body, where the scheduler itself is current, so there is no process to end
  // and the code is refused.
  Send(EX_TERMINATE_PROCESS);
  EXPECT_EQ(block_.error, kHostCodeNotServed);
}

TEST_F(ProcessEntriesTest, FixedAnswers) {
  block_.long1 = 5;
  Send(EX_FALSE_RESULT);
  EXPECT_EQ(block_.long1, 0);
  Send(EX_PROCESS_CURRENT);
  EXPECT_EQ(block_.long1, 0);  // the scheduler itself
  EXPECT_EQ(Send(EX_PROCESS_SCHEDULE)->error, 0);
  EXPECT_EQ(Send(EX_PROCESS_YIELD)->error, 0);
}

TEST_F(ProcessEntriesTest, PrintDriverOpensOutsideTheSchedulerAndClosesForItsOpener) {
  ASSERT_EQ(Start(Printer, "printer"), 1);
  SchedulerPass(0);
  EXPECT_EQ(printAnswer, 1);
  EXPECT_TRUE(openAfterOpen);
  EXPECT_FALSE(openAfterClose);

  Send(EX_PRINTER_DRIVER_TRY_OPEN);  // the scheduler itself does not open it
  EXPECT_EQ(block_.long2, 0);
  EXPECT_FALSE(PrintDriverIsOpen());
  Send(EX_PRINTER_DRIVER_OPEN);  // this one always does
  EXPECT_EQ(block_.long1, 0);
  EXPECT_EQ(block_.long2, 1);
  EXPECT_TRUE(PrintDriverIsOpen());
  Send(EX_PRINTER_DRIVER_CLOSE);
  EXPECT_FALSE(PrintDriverIsOpen());
  Send(EX_PRINTER_DRIVER_CLOSE);  // nothing left to close: nothing happens
  EXPECT_EQ(PrintLastError(), 0);
}

}  // namespace
