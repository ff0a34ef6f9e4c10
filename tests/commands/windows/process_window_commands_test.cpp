// The process commands on processes' windows, run by the interpreter over
// the scheduler's process table and window table: processes 1 and 2 are the
// system's, 3 and 4 own windows.
#include <gtest/gtest.h>

#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/commands/windows/window_method_fixture.h"

namespace {

bool windowsIdleStop = false;

void WindowsIdle() {
  CurrentProcessContext->creatorWaits = 0;
  while (!windowsIdleStop) Yield();
  EndProcess(int16_t(-currentProcess));
}

class ProcessWindowCommandsTest : public WindowMethodTest {
 protected:
  void SetUp() override {
    WindowMethodTest::SetUp();
    windowsIdleStop = false;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    for (int16_t n = 1; n <= 4; ++n) ASSERT_EQ(NewProcess(WindowsIdle, 1, 0, P("idle"), 0, kProcessTypeUnset), n);
    CurrentProcessContext = context_;
    // Back to front: Fourth's window, Third's two windows, Third's palette.
    fourth_ = Window(Rect{300, 300, 400, 500}, "Fourth");
    third_ = Window(Rect{200, 200, 300, 400}, "Third");
    thirdToo_ = Window(Rect{100, 100, 200, 300}, "Third too");
    palette_ = Window(Rect{40, 40, 140, 240}, "Palette", 1984, kFloatingWindow);
    palette_->windowKind = kGroupedWindowKind;
    SetWindowProcess(fourth_, 4);
    for (WindowPtr w : {third_, thirdToo_, palette_}) SetWindowProcess(w, 3);
  }
  void TearDown() override {
    windowsIdleStop = true;
    for (int i = 0; i < 6; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
    CurrentProcessContext = context_;
    WindowMethodTest::TearDown();
  }
  WindowPtr fourth_ = nullptr, third_ = nullptr, thirdToo_ = nullptr, palette_ = nullptr;
};

TEST_F(ProcessWindowCommandsTest, HideShowAndBringForwardAProcesssWindows) {
  ASSERT_EQ(RunLines({"HIDE PROCESS(3)"}), 0);
  for (WindowPtr w : {third_, thirdToo_, palette_}) EXPECT_FALSE(w->visible);
  EXPECT_TRUE(fourth_->visible);
  EXPECT_TRUE(GetProcessRecord(3)->hidden);
  // A hidden process is not brought forward, and its windows are not shown
  // one by one.
  ASSERT_EQ(RunLines({"BRING PROCESS TO FRONT(3)"}), 0);
  EXPECT_FALSE(third_->visible);
  SetReference("vThird", third_);
  ASSERT_EQ(RunLines({"SHOW WINDOW(vThird)"}), 0);
  EXPECT_FALSE(third_->visible) << "its process is hidden";

  ASSERT_EQ(RunLines({"SHOW PROCESS(3)"}), 0);
  for (WindowPtr w : {third_, thirdToo_, palette_}) EXPECT_TRUE(w->visible);
  EXPECT_FALSE(GetProcessRecord(3)->hidden);

  ASSERT_EQ(RunLines({"BRING PROCESS TO FRONT(4)"}), 0);
  EXPECT_EQ(FirstWindowRecord(), fourth_);
  ASSERT_EQ(RunLines({"BRING PROCESS TO FRONT(3)"}), 0);
  EXPECT_NE(FirstWindowRecord(), fourth_);

  // The system's first process and no process are left alone.
  SetWindowProcess(fourth_, 1);
  ASSERT_EQ(RunLines({"HIDE PROCESS(1)", "HIDE PROCESS(0)"}), 0);
  EXPECT_TRUE(fourth_->visible);
}

TEST_F(ProcessWindowCommandsTest, AProcessShowingADialogIsNotHidden) {
  thirdToo_->windowKind = kDialogWindowKind;
  EXPECT_EQ(RunLines({"HIDE PROCESS(3)", "vAfter:=1"}), int16_t(55588));
  TaggedValue after;
  GetProcessVariable(P("vAfter"), &after);
  EXPECT_NE(after.tag, kTagReal) << "the error stops the method";
  for (WindowPtr w : {third_, thirdToo_, palette_}) EXPECT_TRUE(w->visible);
  EXPECT_FALSE(GetProcessRecord(3)->hidden);
}

TEST_F(ProcessWindowCommandsTest, TheFrontmostProcessOwnsTheFrontWindow) {
  struct Case {
    std::vector<std::string> lines;
    WindowPtr server;
    double process;
  };
  const Case cases[] = {
      {{"vP:=FRONTMOST PROCESS"}, nullptr, 3},
      {{"vP:=FRONTMOST PROCESS(*)"}, nullptr, 3},
      {{"BRING PROCESS TO FRONT(4)", "vP:=FRONTMOST PROCESS"}, nullptr, 4},
      // The server's own window in front does not count.
      {{"vP:=FRONTMOST PROCESS"}, fourth_, 3},
  };
  for (const Case& c : cases) {
    SetServerMainWindow(c.server);
    ASSERT_EQ(RunLines(c.lines), 0);
    EXPECT_EQ(Variable("vP"), c.process) << c.lines.back();
  }
  SetServerMainWindow(nullptr);
  // A palette of process 4 in front: skipped only with the star.
  SetWindowProcess(palette_, 4);
  SelectWindowRecord(palette_);
  ASSERT_EQ(RunLines({"vAll:=FRONTMOST PROCESS", "vStar:=FRONTMOST PROCESS(*)"}), 0);
  EXPECT_EQ(Variable("vAll"), 4);
  EXPECT_EQ(Variable("vStar"), 4) << "its document window is in front of the others";
  SelectWindowRecord(third_);
  SelectWindowRecord(palette_);
  ASSERT_EQ(RunLines({"vStar:=FRONTMOST PROCESS(*)"}), 0);
  EXPECT_EQ(Variable("vStar"), 3);
}

}  // namespace
