// Drop-down tests: the form window fixture with a window of 300 by 260 at
// (40, 40), the program's resources (the arrow icon), and active objects
// bound to array variables of the running process.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/choices/choice_values.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/dropdowns/drop_downs.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/trap_table.h"
#include "platform/ui/input.h"
#include "tests/forms/form_window_fixture.h"

class DropDownTest : public FormWindowTest {
 public:
  static constexpr int16_t kFormLeft = 40;
  static constexpr int16_t kFormTop = 40;

  DropDownTest()
      : FormWindowTest(Rect{kFormTop, kFormLeft, int16_t(kFormTop + 260), int16_t(kFormLeft + 300)}) {}

  // The scripted cases reach these through the fixture.
  using FormWindowTest::Screen;

  void SetUp() override {
    FormWindowTest::SetUp();
    if (HasFatalFailure()) return;
    OpenProgram();
    if (HasFatalFailure()) return;
    SetFormDrawOffset(0, 0);
    ModernSystemLook = 1;
    Forget();
    // What the first drawing loads for good (the look, the arrow icon).
    Handle warm = DropDown(21, Rect{0, 0, 20, 80}, "warm", 3);
    DrawDropDownObject(warm, nullptr);
    objects_.clear();
    FreeHandle(warm);
    Erase();
    CountHandles();
  }
  void TearDown() override {
    Forget();
    ModernSystemLook = LayerSystemVersion() >= 0x1000 ? 1 : 0;
    ResetMenuManager();  // the menu bar's list, made at the first pop-up
    FormWindowTest::TearDown();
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
    Handle object = NewActive(type, rect, variable, format);
    VariableObject* v = ActiveData(object);
    v->fontNumber = 4;
    v->fontSize = 10;
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(look)));
    return object;
  }
  static std::vector<std::string> Numbered(int count) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) texts.push_back("Choice " + std::to_string(i));
    return texts;
  }
  static std::string Element(const char* name, int32_t n) {
    TaggedValue value = Get(name);
    Str255 text;
    ValueArrayGetText(&value, n, 255, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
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
};
