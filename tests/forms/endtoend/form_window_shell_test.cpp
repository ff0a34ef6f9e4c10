// The program's form window services of the shell (FillFormWindowShellHooks)
// over a process's real window stack: record windows pushed and closed
// through the hooks, and the form shown in each window of the stack, the
// newest form of a window first, found only while the window is on the
// running process's stack.
#include <gtest/gtest.h>

#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "platform/mem/handles.h"
#include "platform/tbx/window_records.h"
#include "shell/processes/process_context.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

class FormWindowShell : public EntryCheckTest {
 protected:
  void SetUp() override {
    EntryCheckTest::SetUp();
    FillFormWindowShellHooks(&hooks_);
    // The stack is the process context's own; the engine's tables stay
    // those of the test's structure.
    context_ = AllocProcessContext();
    ASSERT_NE(context_, nullptr);
    saved_ = CurrentProcessContext;
    CurrentProcessContext = context_;
  }
  void TearDown() override {
    hooks_.closeProcessWindows(1);
    CurrentProcessContext = saved_;
    if (context_->forms.windowStack) FreeHandle(context_->forms.windowStack);
    FreeProcessContext(context_);
    EntryCheckTest::TearDown();
  }
  static WindowPtr Window() {
    const Rect bounds{40, 40, 240, 340};
    return NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 0,
                           reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  }
  struct Top {
    int16_t kind;
    WindowPtr window;
    int16_t flag;
    int32_t depth;
  };
  Top StackTop() const {
    Top t{0, nullptr, -1, -1};
    t.kind = hooks_.windowStackTop(&t.window, &t.flag, &t.depth);
    return t;
  }

  FormShellHooks hooks_{};
  ProcessContext* context_ = nullptr;
  ProcessContext* saved_ = nullptr;
};

TEST_F(FormWindowShell, StackedWindowsNameTheirFormsWhileOnTheStack) {
  const Top empty = StackTop();
  EXPECT_EQ(empty.kind, -1);
  EXPECT_EQ(empty.window, nullptr);
  EXPECT_EQ(empty.depth, 0);
  EXPECT_EQ(hooks_.processWindow(), nullptr);

  WindowPtr first = Window();
  ASSERT_TRUE(hooks_.pushProcessWindow(first));
  FormWindow lower{};
  lower.window = first;
  EXPECT_NE(hooks_.registerWindow(&lower), 0);
  Top top = StackTop();
  EXPECT_EQ(top.kind, 0);
  EXPECT_EQ(top.window, first);
  EXPECT_EQ(top.flag, 0);
  EXPECT_EQ(top.depth, 1);
  EXPECT_EQ(hooks_.stackTopFormWindow(), &lower);
  EXPECT_TRUE(hooks_.headsProcessStack(&lower));

  // A window off the stack names no form of the stack, until pushed.
  WindowPtr second = Window();
  // A window behind is brought to the front.
  ASSERT_EQ(FrontWindow(), second);
  hooks_.bringWindowForward(first);
  EXPECT_EQ(FrontWindow(), first);
  FormWindow upper{};
  upper.window = second;
  hooks_.registerWindow(&upper);
  EXPECT_EQ(hooks_.formWindowOfWindow(second), nullptr);
  EXPECT_FALSE(hooks_.formWindowOfProcess(second));
  ASSERT_TRUE(hooks_.pushProcessWindow(second));
  EXPECT_EQ(hooks_.windowStackCount(), 2);
  EXPECT_EQ(hooks_.formWindowOfWindow(second), &upper);
  EXPECT_EQ(hooks_.formWindowOfWindow(first), &lower);
  EXPECT_TRUE(hooks_.formWindowOfProcess(first));
  EXPECT_EQ(hooks_.stackTopFormWindow(), &upper);
  EXPECT_FALSE(hooks_.headsProcessStack(&lower));
  EXPECT_EQ(hooks_.windowStackIndex(first), 1);
  EXPECT_EQ(hooks_.windowStackIndex(second), 2);
  EXPECT_EQ(hooks_.stackedFormWindow(1), &lower);
  EXPECT_EQ(hooks_.stackedFormWindow(2), &upper);
  EXPECT_EQ(hooks_.stackedFormWindow(3), nullptr);

  // A form opened in the same window over it is the window's until it
  // closes; then the one below is again.
  FormWindow nested{};
  nested.window = second;
  hooks_.registerWindow(&nested);
  EXPECT_EQ(hooks_.formWindowOfWindow(second), &nested);
  hooks_.removeWindowRegistration(&nested);
  EXPECT_EQ(hooks_.formWindowOfWindow(second), &upper);
  hooks_.removeWindowRegistration(&upper);
  EXPECT_EQ(hooks_.formWindowOfWindow(second), nullptr);
  EXPECT_EQ(hooks_.stackTopFormWindow(), nullptr);

  // The window on top closes; the one below is the process's window again.
  hooks_.closeProcessWindows(2);
  top = StackTop();
  EXPECT_EQ(top.window, first);
  EXPECT_EQ(top.depth, 1);
  EXPECT_EQ(hooks_.processWindow(), first);
  EXPECT_EQ(hooks_.stackTopFormWindow(), &lower);
  hooks_.removeWindowRegistration(&lower);
}

}  // namespace
