/*
 * Checks how a process stacks its windows: a push makes the window the current form, and closing
 * to a level removes that level and those above it, then brings back the state of the window
 * below. The fixture switches in a freshly allocated process context, so the calls under test work
 * on the same forms state that the tests read and set through context_. A close has to keep the
 * stack, the window list and the window entries in step, so the assertions look at more than the
 * stack's own count.
 */
#include "shell/processes/window_stack.h"

#include <gtest/gtest.h>

#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_windows.h"

namespace {

class WindowStackTest : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    ResetProcessWindows();
    context_ = AllocProcessContext();
    saved_ = SwitchProcessContext(context_);
  }
  void TearDown() override {
    // The earlier context comes back first, so the one about to be freed is no longer current. A
    // test may leave windows on the stack, and its handle is then freed here; a close to level 1
    // has already set the pointer to null.
    SwitchProcessContext(saved_);
    if (context_->forms.windowStack) FreeHandle(context_->forms.windowStack);
    FreeProcessContext(context_);
    ResetProcessWindows();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  static WindowPtr Window() {
    // The sides run top, left, bottom, right, the title is a length byte followed by its text, and
    // -1 as the window behind puts the new window in front.
    Rect bounds{100, 100, 200, 300};
    WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 8,
                                  reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    // Registered by hand, because this fixture does not install the traps.
    RegisterWindow(0, w, 0);
    return w;
  }
  ProcessContext* context_ = nullptr;
  ProcessContext* saved_ = nullptr;
};

TEST_F(WindowStackTest, LevelOneClosesAllThreeAndFreesTheStack) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PushProcessWindow(Window(), int16_t(i), 1));
  context_->forms.openFormCount = 1;
  CloseProcessWindows(1);  // a form is being opened: nothing
  EXPECT_EQ(context_->forms.windowCount, 3);
  // With the count back at 0 the same call takes levels 3, 2 and 1.
  context_->forms.openFormCount = 0;
  CloseProcessWindows(1);
  EXPECT_EQ(context_->forms.windowCount, 0);
  EXPECT_EQ(context_->forms.windowStack, nullptr);
  EXPECT_EQ(context_->forms.currentForm, nullptr);
  EXPECT_EQ(FirstWindowRecord(), nullptr);
  EXPECT_EQ(WindowEntryCount(), 0);
}

TEST_F(WindowStackTest, ClosingDownToALevelReturnsToTheWindowBelow) {
  WindowPtr first = Window();
  ASSERT_TRUE(PushProcessWindow(first, 0, 1));
  ASSERT_TRUE(PushProcessWindow(Window(), 4, 1));
  ASSERT_TRUE(PushProcessWindow(Window(), 5, 1));
  CloseProcessWindows(4);  // deeper than the stack: nothing
  EXPECT_EQ(context_->forms.windowCount, 3);
  // Levels 3 and 2 go, level 1 stays. The pushes passed 0, 4 and 5, and the count read below is 0,
  // not 4 or 5.
  CloseProcessWindows(2);
  EXPECT_EQ(context_->forms.windowCount, 1);
  EXPECT_EQ(context_->forms.currentForm, first);
  EXPECT_EQ(context_->forms.openFormCount, 0);  // the count saved with the first window
  EXPECT_EQ(FirstWindowRecord(), first);
  EXPECT_EQ(first->nextWindow, nullptr);
}

// A window pushed over the current one: the one below keeps the open-form
// count and its entry flag (cleared meanwhile), and gets both back when the
// window over it closes.
TEST_F(WindowStackTest, AWindowPushedOnTopGivesTheOneBelowItsCountAndFlagBack) {
  WindowPtr first = Window();
  ASSERT_TRUE(PushProcessWindowOnTop(first));
  SetWindowEntryFlag(first, 1);
  // Differs from the 0 that the next push sets, so reading 3 after the close proves it was
  // restored.
  context_->forms.openFormCount = 3;
  WindowPtr second = Window();
  ASSERT_TRUE(PushProcessWindowOnTop(second));
  EXPECT_EQ(context_->forms.windowCount, 2);
  EXPECT_EQ(context_->forms.currentForm, second);
  EXPECT_EQ(context_->forms.openFormCount, 0);
  EXPECT_FALSE(IsWindowActivatable(first));
  CloseProcessWindows(2);
  EXPECT_EQ(context_->forms.windowCount, 1);
  EXPECT_EQ(context_->forms.currentForm, first);
  EXPECT_EQ(context_->forms.openFormCount, 3);
  EXPECT_TRUE(IsWindowActivatable(first));
  // A flag that was clear stays clear.
  SetWindowEntryFlag(first, 0);
  context_->forms.openFormCount = 0;
  ASSERT_TRUE(PushProcessWindowOnTop(Window()));
  CloseProcessWindows(2);
  EXPECT_FALSE(IsWindowActivatable(first));
  EXPECT_EQ(context_->forms.openFormCount, 0);
}

// A window's level counts from the bottom; windows off the stack and
// levels outside it answer none.
TEST_F(WindowStackTest, LevelsOfTheWindowsOnTheStack) {
  WindowPtr first = Window();
  WindowPtr second = Window();
  WindowPtr other = Window();
  // An index of 0 means not on the stack, which is why levels start at 1.
  EXPECT_EQ(ProcessWindowStackIndex(first), 0);
  EXPECT_EQ(ProcessWindowAtLevel(1), nullptr);
  ASSERT_TRUE(PushProcessWindowOnTop(first));
  ASSERT_TRUE(PushProcessWindowOnTop(second));
  EXPECT_EQ(ProcessWindowStackIndex(first), 1);
  EXPECT_EQ(ProcessWindowStackIndex(second), 2);
  EXPECT_EQ(ProcessWindowStackIndex(other), 0);
  EXPECT_EQ(ProcessWindowStackIndex(nullptr), 0);
  EXPECT_EQ(ProcessWindowAtLevel(1), first);
  EXPECT_EQ(ProcessWindowAtLevel(2), second);
  EXPECT_EQ(ProcessWindowAtLevel(0), nullptr);
  EXPECT_EQ(ProcessWindowAtLevel(3), nullptr);
  CloseProcessWindows(2);
  EXPECT_EQ(ProcessWindowStackIndex(second), 0);
  EXPECT_EQ(ProcessWindowAtLevel(2), nullptr);
  // Never pushed, so closing the stack would not dispose of it.
  DisposeWindowRecord(other);
}

}  // namespace
