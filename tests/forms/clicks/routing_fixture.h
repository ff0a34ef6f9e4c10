// For the mouse routing and keyboard tests: the form window fixture with a
// window that has a close box, a zoom box and a size box, the form open and
// taking entry, the run time's handlers of the dispatch, the data entry and
// the routing installed, and the shell's window stack played by a small
// table. Object clicks and whole-form events are noted instead of run.
#pragma once

#include <vector>

#include "forms/clicks/form_routing.h"
#include "forms/entry/entry_filter.h"
#include "forms/focus/data_entry.h"
#include "forms/runtime/form_event_runner.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/text_edit.h"
#include "tests/forms/form_window_fixture.h"

class RoutingTest : public FormWindowTest {
 protected:
  struct Click {
    Handle object;
    int16_t kind;
    uint8_t fromClick;
    Point where;  // local to the window
  };
  RoutingTest() : FormWindowTest(Rect{80, 60, 280, 360}) {}

  void SetUp() override {
    FormWindowTest::SetUp();
    DisposeWindowRecord(window_);
    window_ = NewWindowRecord(nullptr, &bounds_, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 8,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
    DrainEvents();
    SetCurrentPort(&window_->port);
    form_.window = window_;
    form_.contentRect = window_->port.portRect;
    form_.windowRect = window_->port.portRect;
    form_.opened = 1;
    form_.entryAllowed = 1;
    form_.currentPage = 1;
    form_.maxWidth = 32767;
    form_.maxHeight = 32767;
    Clicks().clear();
    FormEvents().clear();
    Stack().clear();
    Stack().push_back(&form_);

    static FormRunHandlers run{};
    run = FormRunHandlers{};
    AddFormEventHandlers(&run);
    AddDataEntryHandlers(&run);
    run.deactivateTextEditor = [](Handle editor) { TextEditDeactivate(reinterpret_cast<TextEditRecord*>(editor)); };
    run.disposeTextEditor = [](Handle editor) { TextEditDispose(reinterpret_cast<TextEditRecord*>(editor)); };
    run.disposeEntryFilter = [](Handle filter) { DisposeEntryFilter(&filter); };
    AddRoutingHandlers(&run);
    run.objectClick = [](FormEventContext* c) {
      Clicks().push_back(Click{c->hitObject, c->event->kind, EntryFromClick, c->event->point});
    };
    run.runFormEvent = [](FormEventContext*, int16_t event) { FormEvents().push_back(event); };
    InstallFormRunHandlers(&run);

    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.bringWindowForward = [](WindowPtr w) { SelectWindowRecord(w); };
    shell.windowStackCount = [] { return int16_t(Stack().size()); };
    shell.windowStackIndex = [](WindowPtr w) {
      for (size_t i = 0; i < Stack().size(); ++i)
        if (Stack()[i]->window == w) return int16_t(i + 1);
      return int16_t(0);
    };
    shell.stackedFormWindow = [](int16_t i) {
      return i >= 1 && size_t(i) <= Stack().size() ? Stack()[size_t(i - 1)] : nullptr;
    };
    shell.stackedCloseMethod = [](int16_t, StringPtr name) { std::memcpy(name, CloseMethod(), CloseMethod()[0] + 1u); };
    InstallFormShellHooks(&shell);
    CloseMethod()[0] = 0;
    CountHandles();
  }
  void TearDown() override {
    DisposeEntryEditor(&form_);  // with its undo copy and entry filter
    // The refresh's queue belongs to the form window, as its close frees it.
    if (form_.objectQueue) FreeHandle(form_.objectQueue);
    form_.objectQueue = nullptr;
    for (WindowPtr w : others_) DisposeWindowRecord(w);
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    ResetFormRunState(1);  // the process the hooks named
    // The layer's menu list, made on the first command key looked up.
    ResetMenuManager();
    FormWindowTest::TearDown();
  }

  static std::vector<Click>& Clicks() {
    static std::vector<Click> clicks;
    return clicks;
  }
  static std::vector<int16_t>& FormEvents() {
    static std::vector<int16_t> events;
    return events;
  }
  static std::vector<FormWindow*>& Stack() {
    static std::vector<FormWindow*> stack;
    return stack;
  }
  static uint8_t* CloseMethod() {
    static Str31 name;
    return name;
  }

  // Another window of the process, behind the others; disposed at the end.
  WindowPtr OtherWindow(const Rect& bounds) {
    WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x05" "Other"), true, 8,
                                  nullptr, true, 0);
    EXPECT_NE(w, nullptr);
    others_.push_back(w);
    DrainEvents();
    SetCurrentPort(&window_->port);
    return w;
  }
  // A global point of the window's part (scanned around its content).
  static Point PartPoint(WindowPtr window, int16_t part) {
    const Rect content = window->contRgn->Bounds();
    for (int16_t v = int16_t(content.top - 30); v < content.bottom; ++v)
      for (int16_t h = content.left; h < content.right; ++h) {
        WindowPtr under = nullptr;
        if (FindWindowPart(Point{v, h}, &under) == part && under == window) return Point{v, h};
      }
    ADD_FAILURE() << "no part " << part;
    return Point{0, 0};
  }
  // A scripted press at global `down`, released at global `up`; answers
  // the mouse-down taken from the queue.
  static EventRecord PressGlobal(Point down, Point up) {
    InputScript input;
    const win::POINT d = GlobalToScreen(down), u = GlobalToScreen(up);
    input.Press(d.x, d.y);
    input.Release(u.x, u.y);
    return TakeMouseDown();
  }
  static Point Global(WindowPtr window, int16_t h, int16_t v) {
    const Rect content = window->contRgn->Bounds();
    return Point{int16_t(content.top + v), int16_t(content.left + h)};
  }
  void Send(EventRecord* event) { FormHandleEvent(&form_, event); }

  std::vector<WindowPtr> others_;
};
