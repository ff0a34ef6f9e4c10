// The close box of a form window whose window was opened with a close
// method: the project method runs (through the interpreter) and the form
// does not end by itself; a close method the user's group may not run does
// nothing either.
#include <cstring>
#include <string>
#include <vector>

#include "forms/clicks/form_routing.h"
#include "forms/focus/data_entry.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "language/tokens/method_store.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

class CloseMethodRun : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    AddFormEventHandlers(&run);
    AddDataEntryHandlers(&run);
    AddRoutingHandlers(&run);
    InstallFormRunHandlers(&run);
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.windowStackCount = [] { return int16_t(1); };
    shell.windowStackIndex = [](WindowPtr) { return int16_t(1); };
    shell.stackedCloseMethod = [](int16_t, StringPtr name) { SetP(name, "Closer"); };
    InstallFormShellHooks(&shell);
    const Rect bounds{60, 60, 260, 360};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 8,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
    form_.window = window_;
    form_.table = People();
    form_.tableNumber = kPeople;
    form_.record = Record(kPeople);
    form_.opened = 1;
    form_.contentRect = window_->port.portRect;
    form_.windowRect = window_->port.portRect;
    form_.objects = Variable("vAny", 0, 0);
  }
  void TearDown() override {
    FreeHandle(form_.objects);
    if (form_.objectQueue) FreeHandle(form_.objectQueue);
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    ResetFormRunState(1);
    DisposeWindowRecord(window_);
    ForgetProjectMethods();
    if (list_) FreeHandle(list_);
    FormRunTest::TearDown();
  }
  // The project method list: "Closer" with that code and access group.
  void UseCloser(int16_t id, int16_t group) {
    list_ = AllocZeroedHandle(kMethodEntrySize);
    uint8_t* entry = reinterpret_cast<uint8_t*>(*list_);
    SetP(entry, "Closer");
    std::memcpy(entry + 32, &id, 2);
    StoreLE16(entry + 38, uint16_t(group));
    ASSERT_EQ(UseProjectMethodList(list_), 0);
  }
  // A click on the close box, released over it.
  void ClickCloseBox() {
    const Rect content = window_->contRgn->Bounds();
    Point box{0, 0};
    for (int16_t v = int16_t(content.top - 30); v < content.top && box.h == 0; ++v)
      for (int16_t h = content.left; h < content.right && box.h == 0; ++h) {
        WindowPtr under = nullptr;
        if (FindWindowPart(Point{v, h}, &under) == kInGoAway && under == window_) box = Point{v, h};
      }
    ASSERT_NE(box.h, 0);
    {
      InputScript input;
      const win::POINT at = GlobalToScreen(box);
      input.Press(at.x, at.y);
      input.Release(at.x, at.y);
    }
    EventRecord down{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
    FormHandleEvent(&form_, &down);
    // What the click left queued: its mouse-up, the window's updates.
    EventRecord rest{};
    for (int n = 0; n < 50 && WaitForEvent(kEveryEvent, &rest, 0, nullptr); ++n) {
      if (rest.kind != kUpdateEvent) continue;
      BeginWindowUpdate(reinterpret_cast<WindowPtr>(rest.message));
      EndWindowUpdate(reinterpret_cast<WindowPtr>(rest.message));
    }
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  Handle list_ = nullptr;
};

TEST_F(CloseMethodRun, TheNamedCloseMethodRunsAndTheFormGoesOn) {
  UseCloser(Method({"vLog:=22"}), 0);
  ClickCloseBox();
  EXPECT_EQ(Number("vLog"), 22);
  EXPECT_EQ(form_.closeRequested, 0);
  EXPECT_EQ(form_.cancelled, 0);
  EXPECT_EQ(form_.endReason, 0);
}

TEST_F(CloseMethodRun, ACloseMethodOutsideTheUsersGroupDoesNotRun) {
  ProcessPort port = CurrentProcessPort();
  port.userInGroup = [](int16_t group) { return group == 0; };  // the user is in no group of its own
  InstallProcessPort(&port);
  UseCloser(Method({"vLog:=22"}), 77);
  ClickCloseBox();
  EXPECT_EQ(Number("vLog"), 0);
  EXPECT_EQ(form_.closeRequested, 0);
}

}  // namespace
