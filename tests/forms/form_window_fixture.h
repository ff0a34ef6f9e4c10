// For forms tests that draw and click in a visible window of the layer: the
// layer started on the virtual clock with the looks and the standard
// colours, one window made the current port (its first update taken), a
// form window over it that is the current one at form origin 0, 0, an event
// context for it, the objects the test makes and the running process's
// variables, with helpers for the variables, the mouse and the pixels.
//
// A test that counts handles calls CountHandles() once what its first
// drawing makes for good is made; the tear-down then checks the count after
// freeing the objects and the variables. OpenProgram() gives the program's
// resources and an icon cache, closed after that check.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/tagged_value.h"
#include "framework/views/looks/vlooks.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/framework/core/object/framework_memory.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/looks/look_parts.h"

class FormWindowTest : public ::testing::Test {
 protected:
  // `bounds` global; `title` a Pascal string.
  explicit FormWindowTest(Rect bounds = Rect{60, 40, 300, 340}, const char* title = "\x04" "Form")
      : bounds_(bounds), title_(title) {}

  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    UseVirtualClock(true);
    StartGraphics();
    InitStandardColours();
    window_ = NewWindowRecord(nullptr, &bounds_, reinterpret_cast<ConstStringPtr>(title_), true, 4,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    // The window's first update comes now, not in the middle of a click.
    DrainEvents();
    SetCurrentPort(&window_->port);
    Erase();
    std::memset(&form_, 0, sizeof form_);
    form_.window = window_;
    form_.contentRect = window_->port.portRect;
    CurrentFormRunState()->currentFormWindow = &form_;
    FormOriginH = 0;
    FormOriginV = 0;
    std::memset(&event_, 0, sizeof event_);
    InitFormEventContext(&context_, &form_, &event_);
  }
  void TearDown() override {
    CurrentFormRunState()->currentFormWindow = nullptr;
    for (Handle h : objects_) FreeHandle(h);
    objects_.clear();
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    if (handles_ >= 0) {
      EXPECT_EQ(LiveHandleCount(), handles_);
    }
    if (program_ > 0) {
      SetIconCache(nullptr);
      icons_.FreeAll();
      CloseResourceFile(program_);
    }
    DisposeWindowRecord(window_);
    UseVirtualClock(false);
    EndGraphics();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  void CountHandles() { handles_ = LiveHandleCount(); }
  // The program's resources (icons, arrows, pictures) and an icon cache.
  void OpenProgram() {
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    SetIconCache(&icons_);
  }
  void Erase() {
    const Rect all = window_->port.portRect;
    EraseRectArea(&all);
  }

  // An active object of the type over `rect` (form coordinates), black on
  // white, bound to `variable` (an interprocess one when its name starts
  // with "<>"), freed at the end; not yet among the form's objects.
  Handle NewActive(uint8_t type, const Rect& rect, const char* variable, const char* format = nullptr) {
    Str255 f = {0};
    if (format) SetP(f, format);
    Handle object = NewVariableObject(format ? f : nullptr);
    VariableObject* v = ActiveData(object);
    v->head.rect = rect;
    v->displayType = type;
    v->foreColor = 0x000000;
    v->backColor = 0xFFFFFF;
    SetP(v->variableName, variable);
    v->interprocess = variable[0] == '<' ? 1 : 0;
    objects_.push_back(object);
    return object;
  }
  // The last object made put at the end of the form's displayed objects.
  void ShowLast() {
    const size_t n = objects_.size();
    if (n >= 2) ObjectHead(objects_[n - 2])->next = BitsFromHandle(objects_[n - 1]);
    form_.objects = objects_.front();
  }

  // A variable named with "<>" first is an interprocess one. The variable
  // takes over what the value owns, its old value freed.
  static void Set(const char* name, const TaggedValue& value) {
    Str255 n;
    SetP(n, name);
    TaggedValue old;
    if (name[0] == '<') GetVariable(n, &old);
    else GetProcessVariable(n, &old);
    ClearValue(&old);
    if (name[0] == '<') AssignVariable(n, &value);
    else SetProcessVariable(n, &value);
  }
  static void SetLong(const char* name, int32_t x) {
    TaggedValue v{};
    MakeLongintValue(&v, x);
    Set(name, v);
  }
  static void SetReal(const char* name, double x) {
    TaggedValue v{};
    MakeRealValue(&v, x);
    Set(name, v);
  }
  static void SetText(const char* name, const std::string& text) {
    TaggedValue v{};
    SetValueTextBytes(&v, text.data(), int32_t(text.size()));
    Set(name, v);
  }
  // A text array variable, `current` its current element.
  static void SetTexts(const char* name, const std::vector<std::string>& texts, int16_t current) {
    TaggedValue array{};
    InitTextArray(&array);
    for (const std::string& t : texts) {
      Str255 p;
      SetP(p, t.c_str());
      ValueArrayAppendText(&array, p);
    }
    SetValueArrayCurrent(&array, current);
    Set(name, array);
  }
  static TaggedValue Get(const char* name) {
    Str255 n;
    SetP(n, name);
    TaggedValue v{};
    if (name[0] == '<') GetVariable(n, &v);
    else GetProcessVariable(n, &v);
    return v;
  }
  static double Number(const char* name) {
    const TaggedValue v = Get(name);
    return ValueAsNumber(&v);
  }
  // The current element of an array variable (-1 for any other value).
  static int16_t Current(const char* name) {
    TaggedValue v = Get(name);
    return IsArrayTag(v.tag) ? ValueArrayCurrent(&v) : int16_t(-1);
  }
  static void Disable(const char* name) {
    Str255 n;
    SetP(n, name);
    const int32_t at = FindInVariableTable(ProcessVariableTable(), n);
    ASSERT_GT(at, 0);
    Handle variable = VariableEntry(ProcessVariableTable(), at);
    SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  }

  // The screen point of a point local to the window.
  win::POINT Screen(int16_t h, int16_t v) const {
    Point p{v, h};
    GrafPtr kept = CurrentPort();
    SetCurrentPort(&window_->port);
    LocalToGlobalPoint(&p);
    SetCurrentPort(kept);
    return GlobalToScreen(p);
  }
  win::POINT Screen(Point local) const { return Screen(local.h, local.v); }
  // A mouse-down made by the scripted mouse (taken from the queue): pressed
  // at local `down`, moved through `path`, released at `up`.
  EventRecord Mouse(Point down, Point up, std::initializer_list<Point> path = {}) const {
    InputScript input;
    const win::POINT d = Screen(down), u = Screen(up);
    input.Press(d.x, d.y);
    for (Point p : path) {
      const win::POINT s = Screen(p);
      input.MoveTo(s.x, s.y);
    }
    input.Release(u.x, u.y);
    return TakeMouseDown();
  }
  // Takes what the last click left queued (its mouse-up), so that the next
  // script starts from an empty queue.
  static void DrainEvents() {
    EventRecord e;
    while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
      if (e.kind == kUpdateEvent) {
        BeginWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
        EndWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
      }
    }
  }
  // The mouse-down the script put first (taken from the queue).
  static EventRecord TakeMouseDown() {
    EventRecord down{};
    EXPECT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
    return down;
  }

  // The virtual clock moved on by that many ticks (and a little more).
  static void Advance(uint32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1); }

  // A pixel of the window (local coordinates) as 0xRRGGBB.
  uint32_t Pixel(int32_t h, int32_t v) const { return PortSurface(&window_->port)->PixelAt(h, v) & 0xFFFFFF; }

  FrameworkMemory memory_;  // the looks are framework objects
  Rect bounds_;
  const char* title_;
  WindowPtr window_ = nullptr;
  FormWindow form_;
  EventRecord event_;
  FormEventContext context_;
  std::vector<Handle> objects_;
  int32_t handles_ = -1;
  int16_t program_ = -1;
  IconCache icons_;
};
