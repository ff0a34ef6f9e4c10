// Look button and picture button tests: a visible window of the layer on the
// virtual clock as the current port (the mouse is scripted at its screen
// points), a form window whose displayed objects are the active objects the
// test makes, and the running process's variables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/tagged_value.h"
#include "framework/views/looks/vlooks.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/framework/core/object/framework_memory.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/looks/look_parts.h"

class LookWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    StartToolboxEmulation(512000);
    UseVirtualClock(true);
    StartGraphics();
    InitStandardColours();
    const Rect bounds{60, 40, 300, 340};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    // The window's first update comes now, not in the middle of a click.
    DrainEvents();
    SetCurrentPort(&window_->port);
    const Rect all = window_->port.portRect;
    EraseRectArea(&all);
    std::memset(&form_, 0, sizeof form_);
    form_.window = window_;
    CurrentFormRunState()->currentFormWindow = &form_;
    FormOriginH = 0;
    FormOriginV = 0;
    // What the first look drawing makes for good is made before counting.
    LookPart warm{};
    warm.kind = kLookDrawPart;
    warm.subKind = 15;
    warm.bounds = Rect{0, 0, 10, 10};
    warm.state = kLookEnabled;
    LookDraw(&warm);
    EraseRectArea(&all);
    FindMenuById(0);  // the layer's own menu list, made at first use
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    CurrentFormRunState()->currentFormWindow = nullptr;
    for (Handle h : objects_) FreeHandle(h);
    objects_.clear();
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    EXPECT_EQ(LiveHandleCount(), handles_);
    DisposeWindowRecord(window_);
    UseVirtualClock(false);
    EndGraphics();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  // An active object of the type over `rect` (form coordinates), bound to
  // `variable`, appended to the form's displayed objects.
  Handle Active(uint8_t type, const Rect& rect, const char* variable, const char* format = nullptr,
                LookRoutine look = nullptr) {
    Str255 f = {0};
    if (format) SetP(f, format);
    Handle object = NewVariableObject(f);
    VariableObject* v = ActiveData(object);
    v->head.rect = rect;
    v->displayType = type;
    v->foreColor = 0x000000;
    v->backColor = 0xFFFFFF;
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(look));
    SetP(v->variableName, variable);
    v->interprocess = variable[0] == '<' ? 1 : 0;
    if (!objects_.empty()) ObjectHead(objects_.back())->next = BitsFromHandle(object);
    else form_.objects = object;
    objects_.push_back(object);
    return object;
  }

  // The variable takes over what the value owns, its old value freed.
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
  static void SetEightByte(const char* name, int32_t high, int32_t low) {
    TaggedValue v{};
    v.tag = kTagEightByte;
    SetValueEightByteHigh(&v, high);
    SetValueEightByteLow(&v, low);
    Set(name, v);
  }
  static void SetText(const char* name, const char* text) {
    TaggedValue v{};
    Str255 t;
    SetP(t, text);
    SetValueText(&v, t);
    Set(name, v);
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
  static void Disable(const char* name) {
    Str255 n;
    SetP(n, name);
    const int32_t at = FindInVariableTable(ProcessVariableTable(), n);
    ASSERT_GT(at, 0);
    Handle variable = VariableEntry(ProcessVariableTable(), at);
    SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  }

  // The screen point of a window-local point.
  win::POINT Screen(int16_t h, int16_t v) const {
    Point p{v, h};
    GrafPtr kept = CurrentPort();
    SetCurrentPort(&window_->port);
    LocalToGlobalPoint(&p);
    SetCurrentPort(kept);
    return GlobalToScreen(p);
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

  // A pixel of the window (local coordinates) as 0xRRGGBB.
  uint32_t Pixel(int16_t h, int16_t v) const {
    const Rect r{v, h, int16_t(v + 1), int16_t(h + 1)};
    GrafPtr world = nullptr;
    if (NewOffscreenWorld(&world, 32, &r, nullptr, nullptr, 0) != 0) return 0xFFFFFFFF;
    CopyBitmapArea(&window_->port.portBits, OffscreenPixels(world), &r, &r, 0, nullptr);
    const uint32_t c = PortSurface(world)->PixelAt(0, 0) & 0xFFFFFF;
    DisposeOffscreenWorld(world);
    return c;
  }

  FrameworkMemory memory_;  // the looks are framework objects
  WindowPtr window_ = nullptr;
  FormWindow form_;
  std::vector<Handle> objects_;
  int32_t handles_ = 0;
};
