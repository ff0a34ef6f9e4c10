// The record window of ADD RECORD as the user sees it (see the fixture):
// what the open shows, how the close box, Return, Shift-Tab and the accept
// and cancel keys end or move, and the form's timer on the virtual clock,
// each through the program's handlers and the scripted keyboard and mouse.
#include "platform/tbx/menus.h"
#include "platform/tbx/controls.h"
#include "tests/forms/endtoend/record_entry_fixture.h"

namespace {

std::string NameOf(Handle object) {
  if (!object) return "none";
  const uint8_t* n = ObjectHead(object)->name;
  return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
}

// A global point of the window's part (scanned around its content).
win::POINT PartPoint(WindowPtr window, int16_t part) {
  const Rect content = window->contRgn->Bounds();
  for (int16_t v = int16_t(content.top - 30); v < content.bottom; ++v)
    for (int16_t h = content.left; h < content.right; ++h) {
      WindowPtr under = nullptr;
      if (FindWindowPart(Point{v, h}, &under) == part && under == window) return GlobalToScreen(Point{v, h});
    }
  ADD_FAILURE() << "no part " << part;
  return win::POINT{0, 0};
}

// The open: the table's default input form (the record window asks for
// form 0), the focus on its first enterable object, the window's menus
// disabled until the close gives them back; Escape cancels and saves
// nothing.
TEST_F(RecordEntry, TheOpenShowsTheDefaultInputFormAndDisablesTheMenusUntilTheClose) {
  StoreInputForm(Objects{});
  MenuHandle file = NewMenuRecord(501, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  MenuHandle edit = NewMenuRecord(502, reinterpret_cast<ConstStringPtr>("\x04" "Edit"));
  DimMenuItem(edit, 0);
  InsertMenuIntoBar(file, 0);
  InsertMenuIntoBar(edit, 0);
  std::vector<std::string> seen;
  atOpen_ = [&](FormWindow* form) {
    seen.push_back("form " + std::to_string(form->formNumber) + " resource " + std::to_string(form->formResourceId));
    seen.push_back("focus " + NameOf(form->entryObject));
    seen.push_back(std::string("menus ") + (IsMenuItemEnabled(file, 0) ? "on" : "off") +
                   (IsMenuItemEnabled(edit, 0) ? " on" : " off"));
  };
  InputScript in;
  in.Key(win::VK_ESCAPE);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK", "vCount:=RECORDS IN TABLE([Entries])"}), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"form 1 resource 9101", "focus Name", "menus off off"}));
  EXPECT_EQ(endings_, std::vector<std::string>{"1 cancelled"});
  EXPECT_EQ(Number("vOK"), 0);
  EXPECT_EQ(Number("vCount"), 0);
  EXPECT_TRUE(IsMenuItemEnabled(file, 0));
  EXPECT_FALSE(IsMenuItemEnabled(edit, 0));
  ClearMenuList();
  DisposeMenuRecord(file);
  DisposeMenuRecord(edit);
  FreshRecord();
}

// The close box of a form without close method ends it as a cancel.
TEST_F(RecordEntry, TheCloseBoxCancelsTheRecord) {
  StoreInputForm(Objects{});
  InputScript in;
  in.Type("Ann");
  const win::POINT box = PartPoint(window_, 6);
  in.Click(box.x, box.y);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK", "vCount:=RECORDS IN TABLE([Entries])"}), 0);
  EXPECT_EQ(in.CancelsTyped(), 0);
  EXPECT_EQ(endings_, std::vector<std::string>{"1 cancelled"});
  EXPECT_EQ(Number("vOK"), 0);
  EXPECT_EQ(Number("vCount"), 0);
  FreshRecord();
}

// Return moves on from a single-line text to the next object; with a
// default button it presses that button, except in a text field of several
// lines, where it is typed.
TEST_F(RecordEntry, ReturnMovesOnIsTypedOrPressesTheDefaultButton) {
  struct Case {
    const char* name;
    bool multiLine, defaultButton;
    const char* typed;
    std::string name_, memo, code;
    bool dated;
  } cases[] = {
      {"single-line", false, false, "Ann\r05 12 2020", "Ann", "", "", true},
      {"default button", false, true, "Ann\r", "Ann", "", "Pressed", false},
      {"text field with default button", true, true, "Ann\r", "", "Ann\r", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects o;
    o.multiLineName = c.multiLine;
    o.defaultButton = c.defaultButton;
    o.buttonMethod = Method({"[Entries]Code:=\"Pressed\""});
    StoreInputForm(o);
    endings_.clear();
    InputScript in;
    in.Type(c.typed);
    Accept(in);
    ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK"}), 0);
    EXPECT_EQ(Number("vOK"), 1);
    EXPECT_EQ(in.CancelsTyped(), 0);
    ASSERT_EQ(CurrentTableState(kEntries)->recordCount, 1);
    const Stored s = StoredRecord(GetSelectedRecord(0, kEntries));
    EXPECT_EQ(s.name, c.name_);
    EXPECT_EQ(s.memo, c.memo);
    EXPECT_EQ(s.code, c.code);
    EXPECT_EQ(s.day.year, c.dated ? 2020 : 0);
    // Code is unique: a record left here would refuse the next case's.
    ASSERT_EQ(RunMethod({"SELECT ALL([Entries])", "DELETE SELECTION([Entries])"}), 0);
    ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
    FreshRecord();
  }
}

// Shift-Tab on the first object goes to the last enterable one (Free: the
// drop-down list takes no focus by the keyboard); Tab from there comes back
// to the first.
TEST_F(RecordEntry, ShiftTabOnTheFirstObjectWrapsToTheLast) {
  StoreInputForm(Objects{});
  std::vector<std::string> focus;
  atOpen_ = [&](FormWindow* form) { focus.push_back(NameOf(form->entryObject)); };
  atKey_ = [&](FormWindow* form) { focus.push_back(NameOf(form->entryObject)); };
  InputScript in;
  in.Key(win::VK_TAB, InputScript::kShift);
  in.Key(win::VK_TAB);
  in.Key(win::VK_ESCAPE);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])"}), 0);
  EXPECT_EQ(focus, (std::vector<std::string>{"Name", "Free", "Name", "Name"}));  // the last: Escape
  EXPECT_EQ(endings_, std::vector<std::string>{"1 cancelled"});
  FreshRecord();
}

// The accept key ends the record window accepted; the cancel key cancels
// it, whatever was typed.
TEST_F(RecordEntry, TheAcceptKeySavesAndTheCancelKeyDoesNot) {
  StoreInputForm(Objects{});
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accept" : "cancel");
    endings_.clear();
    InputScript in;
    in.Type("Ann");
    if (accept) {
      Accept(in);
    } else {
      in.Key(win::VK_ESCAPE);
    }
    ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK", "vCount:=RECORDS IN TABLE([Entries])"}), 0);
    EXPECT_EQ(Number("vOK"), accept ? 1 : 0);
    EXPECT_EQ(Number("vCount"), 1);  // the accepted record, and none more
    EXPECT_EQ(endings_, std::vector<std::string>{accept ? "2" : "1 cancelled"});
    ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
    FreshRecord();
  }
}

// The form's timer on the virtual clock while the window waits for a user
// who does nothing (until input runs out and Escape is typed): -1 fires at
// every idle pass, 60 about once a second (once more than 60 ticks went
// by), 0 never.
TEST_F(RecordEntry, TheFormTimerFiresByItsInterval) {
  Objects o;
  o.formMethod = Method({"vTimer:=vTimer+1"});
  o.formEvents = uint32_t(1) << 27;
  StoreInputForm(o);
  for (int32_t interval : {-1, 60, 0}) {
    SCOPED_TRACE(interval);
    static int32_t asked;
    asked = interval;
    uint32_t started = 0, ended = 0;
    int32_t passes = 0;
    atOpen_ = [&](FormWindow* form) {
      form->timerInterval = asked;
      form->lastTimerTick = int32_t(CurrentTicks());
      started = CurrentTicks();
    };
    atIdle_ = [&](FormWindow*) {
      ended = CurrentTicks();
      ++passes;
    };
    ASSERT_EQ(RunMethod({"vTimer:=0"}), 0);
    InputScript in;  // nothing typed: input runs out
    ASSERT_EQ(RunMethod({"ADD RECORD([Entries])"}), 0);
    EXPECT_EQ(in.CancelsTyped(), 1);
    const double timer = Number("vTimer");
    const double seconds = double(ended - started) / 60;
    ASSERT_GT(passes, 10);
    if (interval == -1) {
      EXPECT_EQ(timer, passes);
    }
    if (interval == 60) {
      EXPECT_GT(seconds, 5);
      EXPECT_LE(timer, seconds);
      EXPECT_GE(timer, seconds * 60 / 64 - 1);  // the waits are 3 ticks long
    }
    if (interval == 0) {
      EXPECT_EQ(timer, 0);
    }
    FreshRecord();
  }
}

}  // namespace
