/*
 * Runs process windows against a fake host and a fake scheduler, without real processes. A
 * window's Start has the host make a process, the scheduler runs it, and both the host's answer
 * and the windows write to one shared log, so tests can compare the order of events across
 * processes. Events for a window's loop are queued in the scheduler before RunUntilEnded, and one
 * of kind 33 closes the window. The later fixture adds a real layer window, so that clicks, help
 * tips, bounded waits and showing can be tested with frames that have a place on screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/host/host_processes.h"
#include "framework/core/host/vprocess_window.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/core/views/view_layer.h"
#include "platform/tbx/layer_start.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/core/host/fake_processes.h"
#include "tests/framework/core/host/host_call_fixture.h"

namespace {

// Points at the running fixture's log_ from SetUp to TearDown and is null otherwise. LoggedWindow
// writes through it unchecked, so its windows must open and close within a test body.
std::vector<std::string>* gWindowLog = nullptr;

class LoggedWindow : public VProcessWindow {
 public:
  // The optional flag belongs to the test and must outlive the window, since the destructor writes
  // to it. Name and loop mode are set straight into the base class's fields, before Start can use
  // them.
  LoggedWindow(const char* name, bool eventLoop, bool* deleted = nullptr)
      : VProcessWindow(0, nullptr, 0, true), deleted_(deleted) {
    name_.SetAnsiCString(name);
    eventLoop_ = eventLoop ? 1 : 0;
  }
  ~LoggedWindow() override {
    if (deleted_) *deleted_ = true;
  }
  // Logs the process that runs Open, not the one that called Start. The two differ in the first
  // test: process 1 creates the window, and the entry reads "open Monitor in 2".
  void Open(intptr_t) override {
    gWindowLog->push_back("open " + Ascii(name_) + " in " + std::to_string(HostCurrentProcess()));
  }
  // Lets a window end itself from inside its own process, where the tests otherwise call Stop from
  // outside or send a close event.
  void AfterIdle() override {
    if (stopWhenIdle) Stop();
  }
  void CloseNotification() override {
    // Logged before the delete below, because name_ goes with the window. After the delete nothing
    // here may touch a member.
    gWindowLog->push_back("close " + Ascii(name_));
    if (deleteWhenClosing) delete this;
  }

  bool stopWhenIdle = false;
  bool deleteWhenClosing = false;

 private:
  bool* deleted_;
};

// A frame that records keys. Its window is a plain number cast to a pointer, such as 0x5000, good
// for comparing and not for dereferencing.
class KeyFrame : public VFrame {
 public:
  KeyFrame(const char* name, intptr_t window) : window_(reinterpret_cast<WindowPtr>(window)) {
    SetNameCString(name);
  }
  WindowPtr GetHostWindow() override { return window_; }
  // Keeps the low byte of the message, which holds the character: KeyMessage('k', 40) is recorded
  // as 'k' and the 40 is dropped.
  void KeyEvent(const EventRecord& event) override { keys.push_back(uint8_t(event.message)); }
  std::vector<uint8_t> keys;

 private:
  WindowPtr window_;
};

class ProcessWindowTest : public HostCallTest {
 protected:
  void SetUp() override {
    HostCallTest::SetUp();
    gWindowLog = &log_;
    // Each new process is logged with its name as the host receives it.
    auto serve = host_.answers[158];
    // Wraps the answer already in place instead of replacing it. The copy in serve is taken first,
    // as the new answer would otherwise call itself. The name arrives as a Pascal string, with its
    // length in byte 0 and its characters from byte 1.
    host_.answers[158] = [this, serve](EntryParamBlock* b) {
      serve(b);
      log_.push_back("new " + std::string(reinterpret_cast<const char*>(b->text2) + 1, b->text2[0]));
    };
  }
  void TearDown() override {
    gWindowLog = nullptr;
    HostCallTest::TearDown();
  }

  // Takes host_, which as a member of the base class is already constructed at this point.
  FakeScheduler scheduler_{host_};
  std::vector<std::string> log_;
};

TEST_F(ProcessWindowTest, StartHandsTheWindowToItsProcessAndStopWaitsForItsEnd) {
  LoggedWindow window("Monitor", true);
  EXPECT_EQ(window.GetCreatorProcess(), 1);
  window.Start();
  // The gate exists just while a start is under way, so it must be gone once Start has returned.
  EXPECT_EQ(gStartGate, nullptr);
  EXPECT_EQ(window.GetProcessNumber(), 2);
  // No scheduler run was asked for, yet Open is already logged: Start returns after the new
  // process has opened the window.
  EXPECT_EQ(log_, (std::vector<std::string>{"new $Monitor", "open Monitor in 2"}));
  KeyFrame frame("f", 0x5000);
  window.AddFrame(&frame);
  // Adding a frame to a running window makes a host call that carries the window's process number,
  // here 2, in long1.
  EXPECT_EQ(host_.calls.back().sentCode, -92);
  EXPECT_EQ(host_.calls.back().block.long1, 2);
  // Called from outside the window's process. The checks below follow without RunUntilEnded, so
  // Stop itself has to let process 2 run to its end.
  window.Stop();
  EXPECT_EQ(window.GetState(), kWindowClosing);
  EXPECT_EQ(window.GetProcessNumber(), 0);
  EXPECT_TRUE(scheduler_.Ended(2));
  EXPECT_EQ(log_.back(), "close Monitor");
}

TEST_F(ProcessWindowTest, ASecondStartWaitsUntilTheFirstGateIsGone) {
  // Static, so that the lambda below can reach the window without a capture.
  static LoggedWindow* second = nullptr;
  LoggedWindow first("First", true);
  LoggedWindow other("Second", true);
  second = &other;
  Text helperName("Starter");
  // The helper starts the second window while the first start is under way.
  int32_t helper = NewHostProcess([] { second->Start(); EndHostProcess(); }, &helperName, 0, false);
  // The helper takes number 2, which fixes the later numbers: 3 for the first window and 4 for the
  // second.
  ASSERT_EQ(helper, 2);
  first.Start();
  scheduler_.RunUntilEnded(helper);
  // The order is the point of the test. "new $Second" comes after "open First in 3", so the second
  // start made no process until the first one was finished. Window processes carry a $ before
  // their name, the plain helper does not.
  EXPECT_EQ(log_, (std::vector<std::string>{"new Starter", "new $First", "open First in 3", "new $Second",
                                            "open Second in 4"}));
  first.Stop();
  other.Stop();
  EXPECT_TRUE(scheduler_.Ended(3));
  EXPECT_TRUE(scheduler_.Ended(4));
}

TEST_F(ProcessWindowTest, AWindowClosedFromItsIdleDeletesItselfOnlyWithDeleteOnClose) {
  UseVirtualClock(true);
  for (bool deleteOnClose : {false, true}) {
    bool deleted = false;
    // Allocated on the heap because in the second pass the window deletes itself.
    auto* window = new LoggedWindow("Idler", false, &deleted);
    window->SetDeleteOnClose(deleteOnClose);
    window->stopWhenIdle = true;
    AdvanceClock(1000000);  // a second: the first idle is due
    window->Start();
    // Read before the run: afterwards the window may be gone, and if it survives its number is
    // back to 0.
    int32_t process = window->GetProcessNumber();
    scheduler_.RunUntilEnded(process);
    EXPECT_EQ(deleted, deleteOnClose);
    // Without delete on close the window outlives its process, can still be asked for its state,
    // and is left to the test to delete. In the other pass the pointer is dangling here and must
    // not be used.
    if (!deleteOnClose) {
      EXPECT_EQ(window->GetProcessNumber(), 0);
      EXPECT_EQ(window->GetState(), kWindowClosing);
      delete window;
    }
  }
  UseVirtualClock(false);
}

TEST_F(ProcessWindowTest, AWindowThatDeletesItselfAsItClosesIsDeletedOnce) {
  bool deleted = false;
  auto* window = new LoggedWindow("Self", true, &deleted);
  // Two ways to delete are switched on together: the window's own delete in CloseNotification and
  // the one that follows the close. The second must notice that the first has happened.
  window->SetDeleteOnClose(true);
  window->deleteWhenClosing = true;
  window->Start();
  int32_t process = window->GetProcessNumber();
  EventRecord close{};
  close.kind = 33;
  // Queued before the run, since the scheduler hands these events to the window's loop while
  // RunUntilEnded drives it.
  scheduler_.events = {close};
  scheduler_.RunUntilEnded(process);
  EXPECT_TRUE(deleted);
}

TEST_F(ProcessWindowTest, StopReturnsWhenTheProcessDeletesTheWindow) {
  bool deleted = false;
  // The flag is a local of the test, so it can still be read when the window is gone.
  auto* window = new LoggedWindow("Gone", true, &deleted);
  window->SetDeleteOnClose(true);
  window->Start();
  window->Stop();  // must not read the window once its process deleted it
  EXPECT_TRUE(deleted);
}

TEST_F(ProcessWindowTest, TheProcessFlagEndsAWindowWithoutEventLoop) {
  UseVirtualClock(true);
  LoggedWindow window("Flagged", false);
  // No event is queued and nothing calls Stop, so this flag is what ends the process. It is set
  // before Start so that the window's first turn can already see it.
  scheduler_.processFlag = 1;
  AdvanceClock(1000000);
  window.Start();
  scheduler_.RunUntilEnded(window.GetProcessNumber());
  EXPECT_EQ(window.GetState(), kWindowClosing);
  EXPECT_EQ(window.GetProcessNumber(), 0);
  UseVirtualClock(false);
}

TEST_F(ProcessWindowTest, KeysGoToTheFrameWithTheFocusFlagAndTheHostCloseRequestEndsTheLoop) {
  KeyFrame area("Chart", 0x5000), other("Other", 0x6000);
  // Sets the flag just for handle 0x6000, which makes "Other" the frame with the focus although
  // "Chart" was added first and gave the window its name.
  host_.answers[422] = [](EntryParamBlock* b) { b->flag = b->handle == reinterpret_cast<void*>(0x6000); };
  auto* window = new VFrameProcessWindow(&area);
  window->AddFrame(&area);
  window->AddFrame(&other);
  window->Start();
  // This window got no name of its own: the process is named after the frame passed to the
  // constructor.
  EXPECT_EQ(log_.front(), "new $Chart");
  EventRecord key{};
  key.kind = kKeyDown;
  key.message = KeyMessage('k', 40);
  EventRecord close{};
  close.kind = 33;
  // The key has to come before the close, which ends the loop.
  scheduler_.events = {key, close};
  int32_t process = window->GetProcessNumber();
  scheduler_.RunUntilEnded(process);
  EXPECT_TRUE(area.keys.empty());
  EXPECT_EQ(other.keys, std::vector<uint8_t>{'k'});
  for (const RecordedCall& call : host_.calls) {
    if (call.sentCode == 361) {
      EXPECT_EQ(call.block.long2, 2);  // the frame window's sleep
    }
  }
  EXPECT_EQ(window->GetProcessNumber(), 0);
  // Delete on close was not set, so the window survives its process and the test owns it.
  delete window;
}

// Frames over a real layer window, for the clicks and the showing of windows.
class ClickFrame : public VFrame {
 public:
  ClickFrame(WindowPtr window, Rect area, bool takesClicks) : window_(window), area_(area), takes_(takesClicks) {}
  bool IsVisible() override { return true; }
  WindowPtr GetHostWindow() override { return window_; }
  bool ContainsGlobalPoint(Point p) override {
    // Top and left edges are inside, bottom and right edges outside. With two frames meeting at h
    // = 250, a click at 250 therefore belongs to the right one alone.
    return p.v >= area_.top && p.v < area_.bottom && p.h >= area_.left && p.h < area_.right;
  }
  bool TakesClicks() override { return takes_; }
  void BecomeActive() override { ++activations; }
  void MouseEvent(const EventRecord& event) override { clicks.push_back(event.kind); }
  void Idle(int16_t flag) override { idles.push_back(flag); }
  std::vector<int16_t> clicks, idles;
  int32_t activations = 0;

 private:
  WindowPtr window_;
  Rect area_;
  bool takes_;
};

class ProcessWindowLayerTest : public ProcessWindowTest {
 protected:
  void SetUp() override {
    ProcessWindowTest::SetUp();
    // Native windows are reset before the layer starts, so that none left by an earlier test is
    // counted in. The layer must be running before a window record can be made.
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    // Top, left, bottom, right: 200 high and 300 wide. The frames in the tests below are laid out
    // in the same coordinates.
    const Rect bounds{100, 100, 300, 400};
    // The title is a Pascal string, a length byte of 1 and then the letter w.
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01" "w"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the layer first, then its native windows, then the
    // host fixture.
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ProcessWindowTest::TearDown();
  }
  // Takes v before h, the order of Point's fields. Swapped arguments would still compile and put
  // the click elsewhere.
  static EventRecord Event(int16_t kind, int16_t v, int16_t h) {
    EventRecord event{};
    event.kind = kind;
    event.point = Point{v, h};
    return event;
  }
  WindowPtr window_ = nullptr;
};

TEST_F(ProcessWindowLayerTest, ClicksInTheContentGoToTheFrameUnderThem) {
  // The two frames split the window at h = 250, so the clicks at h = 120 fall to the left one and
  // the click at 300 to the right one.
  ClickFrame left(window_, Rect{100, 100, 300, 250}, true);
  ClickFrame right(window_, Rect{100, 250, 300, 400}, false);
  LoggedWindow window("Clicks", true);
  window.AddFrame(&left);
  window.AddFrame(&right);
  window.Start();
  EventRecord close{};
  close.kind = 33;
  scheduler_.events = {Event(kMouseDown, 150, 120), Event(kMouseUp, 150, 120), Event(kMouseDown, 150, 300), close};
  scheduler_.RunUntilEnded(window.GetProcessNumber());
  EXPECT_EQ(left.clicks, (std::vector<int16_t>{kMouseDown, kMouseUp}));
  EXPECT_TRUE(right.clicks.empty());
  EXPECT_EQ(right.activations, 1);  // it takes no clicks: asked to become active
  // Three mouse events give two idles, so the mouse up causes none.
  EXPECT_EQ(left.idles, (std::vector<int16_t>{1, 1}));  // every frame, at each mouse down
}

// Each click reaches the frame with the help-tip delay armed by the loop.
class TipWatchFrame : public ClickFrame {
 public:
  using ClickFrame::ClickFrame;
  void MouseEvent(const EventRecord& event) override {
    // Read first and then disarmed, so that each event has to arm the delay anew. Without the
    // reset the second true could be left over from the first click.
    armed.push_back(gHelpTips->IsDelayArmed());
    gHelpTips->SetDelayArmed(false);
    ClickFrame::MouseEvent(event);
  }
  std::vector<bool> armed;
};

TEST_F(ProcessWindowLayerTest, ClicksArmTheHelpTipDelay) {
  VHelpTips tips;
  // Points at a local, so it is set back to null before the test returns.
  gHelpTips = &tips;
  TipWatchFrame frame(window_, Rect{100, 100, 300, 400}, true);
  LoggedWindow window("Tips", true);
  window.AddFrame(&frame);
  window.Start();
  EventRecord close{};
  close.kind = 33;
  scheduler_.events = {Event(kMouseDown, 150, 120), Event(kMouseUp, 150, 120), close};
  scheduler_.RunUntilEnded(window.GetProcessNumber());
  EXPECT_EQ(frame.armed, (std::vector<bool>{true, true}));
  // The frame disarmed the delay at the mouse up, so what is seen here was armed by the close
  // request.
  EXPECT_TRUE(tips.IsDelayArmed());  // the close request (kind 33) too
  gHelpTips = nullptr;
}

// A host that refuses every wait hands back at once: the loop waits in the
// layer instead, a few ticks a turn, and keeps idling, so a window that
// stops at its first idle ends after a couple of turns.
TEST_F(ProcessWindowLayerTest, AWindowWhoseHostRefusesEveryWaitWaitsInTheLayer) {
  UseVirtualClock(true);
  LoggedWindow window("Refused", true);
  window.stopWhenIdle = true;
  // Far past what a bounded wait needs: the window is stopped here rather
  // than the test spinning for ever.
  constexpr int32_t kSpin = 1000;
  int32_t refused = 0;
  // Fails each wait and counts it. The lambda holds references to refused and window, so both must
  // live until the run has ended.
  host_.answers[361] = [&](EntryParamBlock* b) {
    b->error = -1;
    // Turns an endless loop into an ordinary failure: the count then reaches 1000 and breaks the
    // limit of 10 below.
    if (++refused == kSpin) window.Stop();
  };
  // Taken before Start, because waits during the start count towards the three ticks as well.
  const uint32_t start = CurrentTicks();
  window.Start();
  scheduler_.RunUntilEnded(window.GetProcessNumber());
  EXPECT_EQ(window.GetState(), kWindowClosing);
  EXPECT_GE(refused, 1);
  EXPECT_LT(refused, 10);
  // The window's own events (its first update and activation) come at
  // once, though not always on the first turns (a loaded machine moves
  // them); the turn that brought the idle's null event waited its bounded
  // three ticks.
  EXPECT_GE(CurrentTicks() - start, 3u);
  UseVirtualClock(false);
}

TEST_F(ProcessWindowLayerTest, ShowFrameWindowsShowsAndHidesTheVisibleFramesWindows) {
  ClickFrame frame(window_, Rect{100, 100, 300, 400}, true);
  LoggedWindow window("Shown", true);
  window.AddFrame(&frame);
  // The window is never started: showing works on the frames alone. Hiding comes first, so that
  // the second check sees a real change from hidden to visible.
  window.ShowWindows(false);
  EXPECT_FALSE(win::IsWindowVisible(NativeWindowHandle(window_)));
  window.ShowWindows(true);
  EXPECT_TRUE(win::IsWindowVisible(NativeWindowHandle(window_)));
}

}  // namespace
