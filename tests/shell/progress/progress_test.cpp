/*
 * Checks the progress display from both ends: the calls an operation makes, and the replies, raw
 * records or window that come out. Most tests hand a lambda to Run, which starts a scheduler
 * process on RunBody and makes passes until the lambda is done, while FakeClient logs the traffic
 * through the installed client port. The rest drive a ProgressIndicator directly, without a
 * process. Time is a virtual clock moved by AdvanceTicks, so whether a report is due depends on
 * the ticks a test adds. Settings such as asClient and apiClient are globals that must be set
 * before Run.
 */
#include "shell/progress/progress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/root/vmem_pool.h"
#include "platform/base/endian.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the client side of a progress saw, in order: "reply s n" for a reply
// (status, length, then its bytes), "raw" for raw bytes, "read" for an
// answer read from the client.
struct FakeClient {
  // Static because the port holds plain functions with no object to work on. The contents
  // therefore outlive a test, and Reset has to clear them.
  static inline std::vector<std::string> log;
  static inline std::vector<Bytes> raw;
  static inline std::vector<Bytes> replies;
  static inline std::deque<int16_t> answers;
  static inline int16_t requestError = 0;

  static void Reply(const void* data, int32_t length, int16_t status) {
    log.push_back("reply " + std::to_string(status) + " " + std::to_string(length));
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // An empty reply still adds an entry, so replies stays in step with the log, and data is not
    // read when the length is 0.
    replies.push_back(length > 0 ? Bytes(p, p + length) : Bytes{});
  }
  static void WriteMore(const void* data, int32_t length) {
    log.push_back("raw");
    const uint8_t* p = static_cast<const uint8_t*>(data);
    raw.push_back(Bytes(p, p + length));
  }
  static int16_t ReadFrom(void* buffer, int32_t length) {
    log.push_back("read");
    // Once the scripted answers run out the client answers 0, which does not ask to stop, so a
    // test lists answers only where they matter.
    int16_t answer = 0;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (length >= 2) StoreLE16(static_cast<uint8_t*>(buffer), uint16_t(answer));
    return 0;
  }
  static int16_t Error() { return requestError; }
  static void Reset() {
    log.clear();
    raw.clear();
    replies.clear();
    answers.clear();
    requestError = 0;
  }
};

// A raw progress record as the client reads it.
Bytes Record(int16_t status, int32_t value) {
  // Two bytes of status, then four of value, both little-endian: status 0 and value 1000 give 00
  // 00 E8 03 00 00. Building it bytewise avoids the padding a struct of these two fields would
  // normally have.
  Bytes b(6);
  StoreLE16(b.data(), uint16_t(status));
  StoreLE32(b.data() + 2, uint32_t(value));
  return b;
}

// NewProcess gets a plain function, which cannot capture anything, so the lambda reaches RunBody
// through this global.
std::function<void()> body;
bool progressFinished = false;
bool asClient = true;
bool apiClient = false;

// Runs the test's body as a process that serves a client's request.
void RunBody() {
  CurrentProcessContext->creatorWaits = 0;
  CurrentProcessContext->request.requestInProgress = asClient ? 1 : 0;
  CurrentProcessContext->request.apiClient = apiClient ? 1 : 0;
  body();
  // Set before EndProcess, so Run's loop does not depend on that call returning here. An ASSERT
  // that fails inside the lambda leaves just the lambda, and this line is still reached.
  progressFinished = true;
  EndProcess(int16_t(-currentProcess));
}

// Sixty ticks make a second. The division rounds up, so one tick is 16667 microseconds; 16666
// would fall just short of it. Zero ticks leave the clock alone.
void AdvanceTicks(int64_t ticks) { AdvanceClock((ticks * 1000000 + 59) / 60); }

std::string Text(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p) + 1, p[0]); }

class ProgressTest : public SandboxTest {
 protected:
  void SetUp() override {
    UseVirtualClock(true);
    AdvanceTicks(1000);
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    gMemPool = &pool_;
    FakeClient::Reset();
    // Static, so the pointer handed over stays valid after SetUp returns.
    static const ProgressClientPort port = {FakeClient::Reply, FakeClient::WriteMore, FakeClient::ReadFrom,
                                            FakeClient::Error};
    InstallProgressClientPort(&port);
    progressStopRequested = 0;
    progressFinished = false;
    asClient = true;
    apiClient = false;
  }
  void TearDown() override {
    // Removes the hook that one of the tests installs. The process table is then disposed of while
    // the pool is still in place, and gMemPool is cleared before pool_ is destroyed with the
    // fixture.
    InstallProgressHook(nullptr, -1);
    InstallProgressClientPort(nullptr);
    DisposeProcessTable();
    ResetSchedulerState();
    gMemPool = nullptr;
    UseVirtualClock(false);
  }
  // ticksPerPass moves the clock on between passes, for processes that sleep.
  void Run(std::function<void()> run, int64_t ticksPerPass = 0) {
    body = std::move(run);
    const unsigned char name[] = "\x08" "progress";
    ASSERT_NE(NewProcess(RunBody, 1, 0, name, 0, kProcessTypeUnset), 0);
    // The limit of 50 passes turns a process that never finishes into a failed test instead of a
    // hang.
    for (int i = 0; i < 50 && !progressFinished; ++i) {
      SchedulerPass(0);
      AdvanceTicks(ticksPerPass);
    }
    ASSERT_TRUE(progressFinished);
    // Starts and ends must balance, also where a start made no display.
    EXPECT_EQ(progressStartCount, 0);
  }

  VMemPool pool_;
};

TEST_F(ProgressTest, AnOperationThatNeverReportsSendsThePlainEmptyReply) {
  Run([] {
    EXPECT_TRUE(ProgressStart(nullptr, 8, 0, 255));
    ProgressEnd();
  });
  EXPECT_EQ(FakeClient::log, (std::vector<std::string>{"reply 0 0"}));
  // One that failed says so in that reply.
  FakeClient::Reset();
  FakeClient::requestError = -9951;
  // Still true from the first run; left so, the loop in Run would make no pass and the second body
  // would not be executed.
  progressFinished = false;
  Run([] {
    ProgressStart(nullptr, 8, 0, 255);
    ProgressEnd();
  });
  EXPECT_EQ(FakeClient::log, (std::vector<std::string>{"reply -9951 0"}));
}

TEST_F(ProgressTest, ReportsSendTheMaximumThenRecordsThenTheEndRecord) {
  // Set from the beginning, yet the first reply carries status 0: once reports have begun, the
  // error travels in the end record.
  FakeClient::requestError = -9972;
  Run([] {
    ProgressStart(nullptr, 8, 0, 255);
    ProgressUpdate(0, 5000, 0);  // the first report: the reply with the maximum
    for (int32_t i = 1; i <= 3; ++i) {
      // A full second between updates makes the three reports due.
      AdvanceTicks(60);
      ProgressUpdate(i * 1000, -1, 0);
    }
    ProgressEnd();
  });
  EXPECT_EQ(FakeClient::log, (std::vector<std::string>{"reply 0 4", "raw", "read", "raw", "read", "raw", "read",
                                                        "raw", "read"}));
  // 5000 is 0x1388, sent low byte first.
  EXPECT_EQ(FakeClient::replies[0], (Bytes{0x88, 0x13, 0, 0}));
  ASSERT_EQ(FakeClient::raw.size(), 4u);
  EXPECT_EQ(FakeClient::raw[0], Record(0, 1000));
  EXPECT_EQ(FakeClient::raw[2], Record(0, 3000));
  EXPECT_EQ(FakeClient::raw[3], Record(-9972, -1));
}

TEST_F(ProgressTest, AClientThatAnswersMinusOneAsksToStopAndStillGetsTheEndRecord) {
  // The first answer is read after the report, the second after the end record.
  FakeClient::answers = {-1, 0};
  uint8_t stopAfterReport = 0;
  Run([&] {
    ProgressStart(nullptr, 7, 0, 255);
    ProgressUpdate(0, 100, 0);
    AdvanceTicks(60);
    ProgressUpdate(50, -1, 0);
    // Copied inside the process, because the end clears the flag before the test could look at it.
    stopAfterReport = progressStopRequested;
    ProgressEnd();
  });
  EXPECT_EQ(stopAfterReport, 1);
  EXPECT_EQ(FakeClient::raw.back(), Record(0, -1));
  EXPECT_EQ(progressStopRequested, 0);  // the end's answer 0 clears it
}

TEST_F(ProgressTest, ALongRequestPausesWhenAConnectionWasJustAccepted) {
  uint32_t before = 0, after = 0;
  int16_t classDuring = -1, classAfter = -1;
  Run(
      [&] {
        const int16_t self = CurrentProcessContext->slot;
        ProgressStart(nullptr, 8, 0, 255);
        ProgressUpdate(0, 100, 0);
        AdvanceTicks(61);  // more than a second since the last pause
        // Marks a connection as accepted at this very tick, the second condition for the pause.
        CurrentProcessContext->request.acceptTick = CurrentTicks();
        before = CurrentTicks();
        ProgressUpdate(50, -1, 0);
        after = CurrentTicks();
        classDuring = GetProcessPriorityClass(self);
        EXPECT_EQ(CurrentProcessProgress().lastPauseTick, after);
        ProgressEnd();
        classAfter = GetProcessPriorityClass(self);
      },
      10);
  // Two seconds. At 10 ticks a pass the wait needs about 12 passes, well within the 50 that Run
  // allows.
  EXPECT_GE(after - before, 120u);
  EXPECT_EQ(classDuring, 1);
  // The end of the progress takes back the priority class that the pause had set.
  EXPECT_EQ(classAfter, 0);
}

TEST_F(ProgressTest, NestedStartsRenameTheOneDisplayAndOnlyTheOutermostEndRemovesIt) {
  Run([] {
    const unsigned char outer[] = "\x05" "Outer";
    const unsigned char inner[] = "\x05" "Inner";
    ProgressStart(outer, 7, 0, 255);
    ProgressIndicator* display = CurrentProcessProgress().object;
    ProgressStart(inner, 8, kProgressDelayedWindow, 255);
    EXPECT_EQ(CurrentProcessProgress().object, display);
    EXPECT_EQ(Text(display->title), "Inner");
    EXPECT_EQ(display->kind, 8);
    // The running display takes the inner title and kind but not this flag.
    EXPECT_EQ(display->flags & kProgressDelayedWindow, 0u);
    EXPECT_EQ(progressStartCount, 2);
    ProgressEnd();
    EXPECT_EQ(CurrentProcessProgress().object, display);
    // The inner end sends nothing; the reply waits for the outermost one.
    EXPECT_TRUE(FakeClient::log.empty());
    ProgressEnd();
    EXPECT_EQ(CurrentProcessProgress().object, nullptr);
  });
  EXPECT_EQ(FakeClient::log, (std::vector<std::string>{"reply 0 0"}));
}

TEST_F(ProgressTest, StepAdaptsToTheTimeBetweenReports) {
  // elapsed ticks since the last report -> the next step from 31 (window
  // limits 10 and 16): faster doubles, slower halves, between grows by one;
  // each is then lowered by one.
  struct Case {
    int64_t elapsed;
    int32_t step;
  } cases[] = {{5, 63}, {13, 31}, {40, 15}};
  // The expected values fit a step first raised from 31 to 32: 32 * 2 - 1 = 63, 32 - 1 = 31 and 32
  // / 2 - 1 = 15. The next threshold is the reported value plus the step, so 10 + 63 = 73 in the
  // first case.
  for (const Case& c : cases) {
    ProgressIndicator p(nullptr, 0, 0);
    p.Update(0, 1000, false);  // first report: only the tick
    EXPECT_EQ(p.step, 31);
    AdvanceTicks(c.elapsed);
    p.Update(10, -1, false);
    EXPECT_EQ(p.step, c.step) << c.elapsed;
    EXPECT_EQ(p.threshold, 10 + c.step);
    // Without this tick an unwanted report would store the same tick again and go unnoticed.
    AdvanceTicks(1);
    const uint32_t tick = p.lastReportTick;
    p.Update(11, -1, false);  // below the threshold: not due
    EXPECT_EQ(p.lastReportTick, tick);
  }
}

TEST_F(ProgressTest, MaximumMinusOneKeepsTheMaximumAndTheStep) {
  ProgressIndicator p(nullptr, 0, 0);
  p.Update(0, 1000, false);
  AdvanceTicks(5);
  p.Update(100, 1000, false);
  const int32_t step = p.step;
  const int32_t threshold = p.threshold;
  p.Update(101, -1, false);
  EXPECT_EQ(p.maximum, 1000);
  EXPECT_EQ(p.step, step);
  EXPECT_EQ(p.threshold, threshold);
  // The value is recorded even when the update leaves the step and threshold alone.
  EXPECT_EQ(p.current, 101);
  p.Update(102, 2000, false);  // a new maximum starts the reports again
  EXPECT_EQ(p.maximum, 2000);
  // No value from 0 up lies below this threshold, so the next update is not held back by it.
  EXPECT_EQ(p.threshold, 0);
}

TEST_F(ProgressTest, DefaultTitlesComeFromTheStringListsByKind) {
  const int16_t resources = OpenProgramResources();
  // The default titles are read from the program's resources, so without the file the checks below
  // would mean nothing.
  ASSERT_GT(resources, 0);
  // The indicator is a temporary, but Text copies the title before the full expression ends.
  EXPECT_EQ(Text(ProgressIndicator(nullptr, 8, 0).title), "Sorting");
  EXPECT_EQ(Text(ProgressIndicator(nullptr, 22, 0).title), "Sorting");
  EXPECT_EQ(Text(ProgressIndicator(nullptr, 7, 0).title), "Searching");
  EXPECT_EQ(Text(ProgressIndicator(nullptr, 3, 0).title), "");
  // A title passed in wins over the default for kind 8.
  const unsigned char given[] = "\x04" "Mine";
  EXPECT_EQ(Text(ProgressIndicator(given, 8, 0).title), "Mine");
  CloseResourceFile(resources);
}

TEST_F(ProgressTest, TemporaryTitleIsRestored) {
  ProgressIndicator p(nullptr, 0, 0);
  // The literal is split because A is a hexadecimal digit: "\x01A" would be read as the single
  // character 0x1A.
  const unsigned char first[] = "\x01" "A";
  const unsigned char second[] = "\x01" "B";
  p.Restart(first, 0, 0);
  p.SetTemporaryTitle(second);
  EXPECT_EQ(Text(p.title), "B");
  EXPECT_TRUE(p.flags & kProgressTemporaryTitle);
  p.RestoreTitle();
  EXPECT_EQ(Text(p.title), "A");
  EXPECT_FALSE(p.flags & kProgressTemporaryTitle);
}

TEST_F(ProgressTest, ApiClientsAndProcessesWithoutDisplayOnlyYield) {
  apiClient = true;
  Run([] {
    // No display is made, and the calls that follow must cope with the null object.
    EXPECT_FALSE(ProgressStart(nullptr, 8, 0, 255));
    EXPECT_EQ(CurrentProcessProgress().object, nullptr);
    ProgressUpdate(10, 100, 0);
    ReplyNowForClient();
    ProgressEnd();
  });
  EXPECT_TRUE(FakeClient::log.empty());
}

TEST_F(ProgressTest, ReplyNowForClientSendsThePlainReplyToANetworkClient) {
  // No progress was started, so the reply does not depend on a display.
  Run([] { ReplyNowForClient(); });
  EXPECT_EQ(FakeClient::log, (std::vector<std::string>{"reply 0 0"}));
}

TEST_F(ProgressTest, AWindowProgressKeepsItsWindowAsARecord) {
  asClient = false;
  Run([] {
    SetProgressWindowAllowed(1);
    // False although a window display now exists, so the result does not tell whether there is
    // one.
    EXPECT_FALSE(ProgressStart(nullptr, 8, 0, 1));
    auto* w = dynamic_cast<WindowProgress*>(CurrentProcessProgress().object);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowOpen);
    EXPECT_EQ(CurrentProcessProgress().windowOpen, 1);
    // The window is 320 wide and its middle is at 512, half of a 1024-wide screen. The stop button
    // is placed relative to the window: 115 to 205 has its middle at 160, half of 320.
    const Rect expected{90, 352, 200, 672};  // centred on the screen's width
    EXPECT_EQ(std::memcmp(&w->window, &expected, sizeof expected), 0);
    EXPECT_EQ(w->stopButton.left, 115);
    EXPECT_EQ(w->stopButton.right, 205);
    EXPECT_EQ(w->stopButton.top, 70);
    ProgressEnd();
    EXPECT_EQ(CurrentProcessProgress().windowOpen, 0);
    // The place is kept after the window has gone, and the next progress opens there.
    EXPECT_EQ(CurrentProcessProgress().hasSavedRect, 1);

    // Opened late: only once a report finds a second gone since creation.
    ProgressStart(nullptr, 8, kProgressDelayedWindow, 1);
    w = dynamic_cast<WindowProgress*>(CurrentProcessProgress().object);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->windowOpen);
    ProgressUpdate(1, 10, 0);
    EXPECT_FALSE(w->windowOpen);
    AdvanceTicks(61);
    ProgressUpdate(9, 10, 0);
    EXPECT_TRUE(w->windowOpen);
    EXPECT_EQ(std::memcmp(&w->window, &expected, sizeof expected), 0);  // the saved place
    ProgressEnd();

    SetProgressWindowAllowed(0);
    ProgressStart(nullptr, 8, 0, 1);
    // With windows not allowed and no client, nothing is left to show, but the start still needs
    // its end.
    EXPECT_EQ(CurrentProcessProgress().object, nullptr);
    ProgressEnd();
  });
  EXPECT_TRUE(FakeClient::log.empty());
}

std::vector<int16_t> hookMessages;
void RecordingHook(void* message, void** window, ConstStringPtr, int32_t*, int32_t*, int32_t*, int16_t*) {
  hookMessages.push_back(*static_cast<int16_t*>(message));
  // Static, so the address given out as the window stays valid after the hook returns. It is never
  // null, and its value is not used.
  static int made = 0;
  *window = &made;
}

TEST_F(ProgressTest, AnInstalledHookDrawsTheWindowAndIsRefusedWhileAProgressRuns) {
  hookMessages.clear();
  asClient = false;
  ASSERT_TRUE(InstallProgressHook(RecordingHook, 3));
  Run([] {
    SetProgressWindowAllowed(1);
    // No time passes between the two updates below; this flag is what makes both reach the hook.
    ProgressStart(nullptr, 8, kProgressEveryUpdate, 1);
    // The refusal leaves the recording hook in place, as the later update and close messages show.
    // TearDown can remove it because the progress has ended by then.
    EXPECT_FALSE(InstallProgressHook(nullptr, -1));
    auto* w = dynamic_cast<WindowProgress*>(CurrentProcessProgress().object);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowReference, kHookWindowReference);
    ProgressUpdate(1, 10, 0);
    ProgressUpdate(2, 10, 0);
    ProgressEnd();
  });
  EXPECT_EQ(hookMessages, (std::vector<int16_t>{kHookOpen, kHookUpdate, kHookUpdate, kHookClose}));
}

}  // namespace

namespace {

TEST_F(ProgressTest, ADisplayAskedForEveryUpdateKeepsItsStepInRange) {
  // Replaces the drawing with a counter, so the step logic of the base class runs without a client
  // or a window.
  struct Counting : ProgressIndicator {
    Counting() : ProgressIndicator(reinterpret_cast<const uint8_t*>("\x01t"), 0, kProgressEveryUpdate) {}
    void Report(bool) override { ++reports; }
    int32_t reports = 0;
  } display;
  // Reports within one tick make the step double each time.
  for (int32_t i = 1; i <= 100; ++i) display.Update(i, 1000, false);
  // Every update is reported, even those below the threshold.
  EXPECT_EQ(display.reports, 100);
  // Doubling from about 32 would pass the largest int32_t after some 26 rounds, so over 100
  // updates the step has to be capped. The threshold, a sum of value and step, must not wrap to a
  // negative number either.
  EXPECT_GT(display.step, 0);
  EXPECT_GE(display.threshold, display.current);
}

}  // namespace
