// Drop-down tests: a visible form window of 300 by 260 at (40, 40) on the
// virtual clock, the program's resources (the arrow icon), the looks, and
// active objects bound to array variables of the running process.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/tagged_value.h"
#include "framework/views/looks/vlooks.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/trap_table.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/framework/core/object/framework_memory.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/looks/look_parts.h"

class DropDownTest : public ::testing::Test {
 public:
  static constexpr int16_t kFormLeft = 40;
  static constexpr int16_t kFormTop = 40;

  void SetUp() override {
    win::ResetNativeWindows();
    StartToolboxEmulation(512000);
    UseVirtualClock(true);
    StartGraphics();
    InitStandardColours();
    const Rect bounds{kFormTop, kFormLeft, int16_t(kFormTop + 260), int16_t(kFormLeft + 300)};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    const Rect all = window_->port.portRect;
    EraseRectArea(&all);
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    SetIconCache(&icons_);
    std::memset(&form_, 0, sizeof form_);
    form_.window = window_;
    CurrentFormRunState()->currentFormWindow = &form_;
    FormOriginH = FormOriginV = 0;
    SetFormDrawOffset(0, 0);
    ModernSystemLook = 1;
    Forget();
    // What the first drawing loads for good (the look, the arrow icon).
    Handle warm = DropDown(21, Rect{0, 0, 20, 80}, "warm", 3);
    DrawDropDownObject(warm, nullptr);
    objects_.clear();
    FreeHandle(warm);
    EraseRectArea(&all);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    Forget();
    ModernSystemLook = LayerSystemVersion() >= 0x1000 ? 1 : 0;
    CurrentFormRunState()->currentFormWindow = nullptr;
    ClearVariableTable(ProcessVariableTable());
    for (Handle h : objects_) FreeHandle(h);
    objects_.clear();
    ResetMenuManager();  // the menu bar's list, made at the first pop-up
    EXPECT_EQ(LiveHandleCount(), handles_);
    SetIconCache(nullptr);
    icons_.FreeAll();
    if (program_ > 0) CloseResourceFile(program_);
    DisposeWindowRecord(window_);
    UseVirtualClock(false);
    EndGraphics();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  // The drop-down state left by a test is not read by the next one.
  static void Forget() {
    DropObject = nullptr;
    std::memset(&DropValue, 0, sizeof DropValue);
    DropValue.tag = kTagUndefined;
    DropWindow = nullptr;
    DropCurrentRow = 0;
    DropFirstRow = 1;
    DropRowCount = 0;
    std::memset(TypeAheadText, 0, sizeof TypeAheadText);
    TypeAheadTicks = 0;
  }
  // An active object of the type over `rect` (form coordinates), bound to
  // `variable`, in the font that gives 12-pixel rows, drawn by `look`.
  Handle DropDown(uint8_t type, const Rect& rect, const char* variable, int16_t look, const char* format = nullptr) {
    Str255 f = {0};
    if (format) SetP(f, format);
    Handle object = NewVariableObject(format ? f : nullptr);
    VariableObject* v = ActiveData(object);
    v->head.rect = rect;
    v->displayType = type;
    v->foreColor = 0x000000;
    v->backColor = 0xFFFFFF;
    v->fontNumber = 4;
    v->fontSize = 10;
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(look)));
    SetP(v->variableName, variable);
    objects_.push_back(object);
    return object;
  }
  // A text array variable of the texts with `current` as its current element.
  static void SetTexts(const char* name, const std::vector<std::string>& texts, int16_t current) {
    TaggedValue array{};
    InitTextArray(&array);
    for (const std::string& t : texts) {
      Str255 p;
      SetP(p, t.c_str());
      ValueArrayAppendText(&array, p);
    }
    SetValueArrayCurrent(&array, current);
    Str255 n;
    SetP(n, name);
    TaggedValue old;
    GetProcessVariable(n, &old);
    ClearValue(&old);
    SetProcessVariable(n, &array);
  }
  static std::vector<std::string> Numbered(int count) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) texts.push_back("Choice " + std::to_string(i));
    return texts;
  }
  static TaggedValue Variable(const char* name) {
    Str255 n;
    SetP(n, name);
    TaggedValue value;
    GetProcessVariable(n, &value);
    return value;
  }
  static int16_t Current(const char* name) {
    TaggedValue value = Variable(name);
    return IsArrayTag(value.tag) ? ValueArrayCurrent(&value) : int16_t(-1);
  }
  static std::string Element(const char* name, int32_t n) {
    TaggedValue value = Variable(name);
    Str255 text;
    ValueArrayGetText(&value, n, 255, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  static void Disable(const char* name) {
    Str255 n;
    SetP(n, name);
    const int32_t at = FindInVariableTable(ProcessVariableTable(), n);
    ASSERT_GT(at, 0);
    Handle variable = VariableEntry(ProcessVariableTable(), at);
    SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  }
  static EventRecord KeyEvent(uint8_t character, uint32_t ticks) {
    EventRecord e{};
    e.kind = kKeyDown;
    e.message = character;
    e.ticks = ticks;
    return e;
  }
  // Whatever a case's script left unread is not handed to the next case.
  static void DrainInput() {
    EventRecord e{};
    while (win::InputPending()) NextEvent(kEveryEvent, &e);
    DiscardEvents(kEveryEvent);
  }
  static void Wait(uint32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1); }
  // A point local to the form window, on the screen.
  win::POINT Screen(int16_t h, int16_t v) {
    Point p{v, h};
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window_->port);
    LocalToGlobalPoint(&p);
    SetCurrentPort(saved);
    return GlobalToScreen(p);
  }

  FrameworkMemory memory_;
  WindowPtr window_ = nullptr;
  int16_t program_ = -1;
  IconCache icons_;
  FormWindow form_;
  std::vector<Handle> objects_;
  int32_t handles_ = 0;
};
