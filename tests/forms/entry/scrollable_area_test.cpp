// Scrollable areas: the selected row kept visible, linked areas, clicks,
// scroll-bar actions, single rows and the row under a point.
#include "forms/entry/scrollable_area.h"

#include <string>
#include <vector>

#include "forms/drawing/form_object_drawing.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "language/values/array_value.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/qd/regions.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"
#include "tests/forms/entry/entry_fixture.h"
#include "tests/forms/form_test_bytes.h"

namespace {

TaggedValue Real(double r) {
  TaggedValue v{};
  v.tag = kTagReal;
  SetValueReal(&v, r);
  return v;
}
ConstStringPtr P(const std::string& s) {
  static std::vector<std::string> kept;
  kept.push_back(std::string(1, char(s.size())) + s);
  return reinterpret_cast<ConstStringPtr>(kept.back().data());
}

class ScrollableAreas : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    FontInfo info{};
    GetFontMetrics(&info);  // font 21, size 12: the areas' font
    rowHeight_ = int16_t(info.ascent + info.descent + info.leading);
    Rect bounds{40, 40, 340, 440};
    window_ = NewWindowRecord(nullptr, &bounds, P("Areas"), true, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)),
                              false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentWorld(world_, nullptr);
    CurrentFormObjects = nullptr;
    SetFormClipRect(Rect{0, 0, 200, 300});
  }
  void TearDown() override {
    SetFormClipRect(Rect{0, 0, 0, 0});
    CurrentFormObjects = nullptr;
    for (Handle a : areas_) {
      ControlHandle c = reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<VariableObject>(a)->scrollBar));
      if (c) DisposeControlRecord(c);
      ObjectAs<VariableObject>(a)->scrollBar = 0;
      ObjectAs<VariableObject>(a)->head.next = 0;
      (void)DisposeObjectChain(a, false);  // tear-down, after the checks
    }
    DisposeWindowRecord(window_);
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    EntryTest::TearDown();
  }
  // An area of `rows` visible rows bound to `name`, linked after the last
  // one made (the first carries the scroll bar).
  Handle MakeArea(const char* name, int16_t left, int16_t rows = 10, bool scrollBar = false) {
    Handle h = NewVariableObject(nullptr);
    auto* v = ObjectAs<VariableObject>(h);
    v->displayType = 6;
    v->fontNumber = 21;
    v->fontSize = 12;
    v->head.rect = Rect{10, left, int16_t(10 + rows * rowHeight_), int16_t(left + 100)};
    v->hasScrollBar = scrollBar ? 1 : 0;
    SetP(v->variableName, name);
    if (scrollBar) {
      Rect bar{10, int16_t(left + 84), v->head.rect.bottom, int16_t(left + 100)};
      v->scrollBar = BitsFromHandle(reinterpret_cast<Handle>(
          NewControlRecord(window_, &bar, P(""), false, 0, 0, 0, kScrollBarDefinition, 0)));
    }
    if (!areas_.empty()) ObjectAs<VariableObject>(areas_.back())->head.next = BitsFromHandle(h);
    areas_.push_back(h);
    return h;
  }
  static void Link(Handle from, Handle to) { ObjectAs<VariableObject>(from)->groupLink = BitsFromHandle(to); }
  static ControlHandle Bar(Handle area) {
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<VariableObject>(area)->scrollBar));
  }
  // Assignments keep the value replaced: it is released here first.
  static void Assign(const char* name, const TaggedValue* value) {
    TaggedValue old = Variable(name);
    ClearValue(&old);
    SetProcessVariable(P(name), value);
  }
  // A longint array variable of n elements, current element `current`.
  static void SetArray(const char* name, int32_t n, int16_t current) {
    TaggedValue a{};
    ASSERT_TRUE(NewArrayValue(&a, kTagLongintArray, 0));
    for (int32_t i = 1; i <= n; ++i) ValueArrayAppendNumber(&a, i * 10);
    SetValueArrayCurrent(&a, current);
    Assign(name, &a);
  }
  static TaggedValue Variable(const char* name) {
    TaggedValue v{};
    v.tag = kTagUndefined;
    GetProcessVariable(P(name), &v);
    return v;
  }
  static int16_t Current(const char* name) {
    TaggedValue v = Variable(name);
    return ValueArrayCurrent(&v);
  }
  // Whether any pixel of the rectangle differs from white.
  bool Inked(const Rect& r) {
    gfx::Surface& surface = *PortSurface(world_);
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h)
        if ((surface.PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFFu) return true;
    return false;
  }
  std::vector<uint32_t> Pixels(const Rect& r) {
    gfx::Surface& surface = *PortSurface(world_);
    std::vector<uint32_t> out;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right - kAreaScrollBarWidth; ++h) out.push_back(surface.PixelAt(h, v) & 0xFFFFFF);
    return out;
  }
  // Every visible row of the area drawn at its first row.
  std::vector<uint32_t> DrawAll(Handle area) {
    const Rect r = ObjectAs<VariableObject>(area)->head.rect;
    Rect inner = r;
    inner.right = int16_t(inner.right - kAreaScrollBarWidth);
    EraseRectArea(&inner);
    AreaRowState state;
    GetAreaRowState(area, &state);
    RgnHandle clip = NewRegion();
    GetClipRegion(clip);
    ClipToRect(&inner);
    const int32_t rows = (r.bottom - r.top + state.rowHeight - 1) / state.rowHeight;
    for (int32_t i = 1; i <= rows; ++i) {
      const int32_t row = state.firstRow + i;
      DrawAreaRow(row, &state, row == ValueArrayCurrent(&state.value));
    }
    SetClipRegion(clip);
    FreeRegion(clip);
    return Pixels(r);
  }
  int16_t RowTop(int32_t row, Handle area) const {
    return int16_t(ObjectAs<VariableObject>(area)->head.rect.top + (row - 1 - AreaFirstRow(area)) * rowHeight_);
  }

  int16_t rowHeight_ = 0;
  WindowPtr window_ = nullptr;
  std::vector<Handle> areas_;
};

TEST_F(ScrollableAreas, TheSelectedRowIsKeptVisible) {
  Handle area = MakeArea("aList", 0, 10, true);
  SetArray("aList", 100, 50);
  struct Case {
    int16_t first;
    int16_t current;
    int16_t expected;
  };
  const Case cases[] = {
      {0, 50, 40},    // below: row 50 becomes the last visible row
      {70, 50, 49},   // above: the first
      {45, 50, 45},   // visible: unchanged
      {95, 100, 90},  // never past the last first row
      {30, 0, 30},    // no selection
  };
  for (const Case& c : cases) {
    SetAreaFirstRow(area, c.first);
    SetArray("aList", 100, c.current);
    TaggedValue value = Variable("aList");
    ScrollToSelection(area, &value, nullptr);
    EXPECT_EQ(AreaFirstRow(area), c.expected) << c.first << " " << c.current;
    EXPECT_EQ(GetControlRecordMaximum(Bar(area)), 90);
    EXPECT_EQ(GetControlRecordValue(Bar(area)), c.expected);
  }
  // Variable mode: the selection is the rounded absolute value of a real.
  SetAreaFirstRow(area, 0);
  const TaggedValue selected = Real(-30.4), count = Real(40);
  ScrollToSelection(area, &selected, &count);
  EXPECT_EQ(AreaFirstRow(area), 20);
  EXPECT_EQ(GetControlRecordMaximum(Bar(area)), 30);
  // Back to the first row.
  ResetAreaScroll(area);
  EXPECT_EQ(AreaFirstRow(area), 0);
  EXPECT_EQ(GetControlRecordValue(Bar(area)), 0);
}

TEST_F(ScrollableAreas, LinkedAreasScrollTogetherAndShareTheSelectedRow) {
  Handle head = MakeArea("aA", 0, 10, true);
  Handle second = MakeArea("aB", 100);
  Handle third = MakeArea("aC", 200);
  Link(head, second);
  Link(second, third);
  CurrentFormObjects = head;
  for (const char* name : {"aA", "aB", "aC"}) SetArray(name, 100, 1);
  EXPECT_EQ(ChainHead(third), head);
  EXPECT_EQ(ChainHead(second), head);
  EXPECT_EQ(ChainHead(head), head);

  // A click on row 7 of any area selects row 7 in each.
  EXPECT_TRUE(ClickInScrollableArea(nullptr, third, int16_t(RowTop(7, third) + 1)));
  for (const char* name : {"aA", "aB", "aC"}) EXPECT_EQ(Current(name), 7) << name;
  EXPECT_FALSE(ClickInScrollableArea(nullptr, second, int16_t(RowTop(7, second) + 1)));  // no change

  // The head scrolled to row 60 takes the others along.
  SetArray("aA", 100, 60);
  TaggedValue value = Variable("aA");
  SyncLinkedAreas(nullptr, head, &value);
  for (Handle a : {head, second, third}) EXPECT_EQ(AreaFirstRow(a), 50);
  for (const char* name : {"aB", "aC"}) EXPECT_EQ(Current(name), 60) << name;
  // From a member of the chain the head follows too.
  SetArray("aB", 100, 20);
  value = Variable("aB");
  SyncLinkedAreas(nullptr, second, &value);
  for (Handle a : {head, second, third}) EXPECT_EQ(AreaFirstRow(a), 19);
  for (const char* name : {"aA", "aC"}) EXPECT_EQ(Current(name), 20) << name;
  // The head's scroll bar shows the row too, so that its arrows go on from it.
  EXPECT_EQ(GetControlRecordValue(Bar(head)), 19);
  EXPECT_EQ(GetControlRecordMaximum(Bar(head)), 90);
  ScrollAreaAction(Bar(head), kInDownArrowPart, head, nullptr);
  for (Handle a : {head, second, third}) EXPECT_EQ(AreaFirstRow(a), 20);
}

TEST_F(ScrollableAreas, AClickBelowTheLastRowDeselectsAndADisabledVariableIgnoresClicks) {
  Handle area = MakeArea("aShort", 0);
  SetArray("aShort", 5, 3);
  EXPECT_TRUE(ClickInScrollableArea(nullptr, area, int16_t(RowTop(8, area) + 1)));
  EXPECT_EQ(Current("aShort"), 0);
  EXPECT_FALSE(ClickInScrollableArea(nullptr, area, int16_t(RowTop(9, area) + 1)));
  EXPECT_FALSE(ClickInScrollableArea(nullptr, area, int16_t(5)));  // above the area
  EXPECT_TRUE(ClickInScrollableArea(nullptr, area, int16_t(RowTop(2, area) + 1)));
  EXPECT_EQ(Current("aShort"), 2);

  const int32_t at = FindInVariableTable(ProcessVariableTable(), P("aShort"));
  ASSERT_GT(at, 0);
  Handle variable = VariableEntry(ProcessVariableTable(), at);
  SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  EXPECT_FALSE(ClickInScrollableArea(nullptr, area, int16_t(RowTop(4, area) + 1)));
  EXPECT_EQ(Current("aShort"), 2);
}

TEST_F(ScrollableAreas, VariableModeShowsNumberedVariables) {
  Handle area = MakeArea("aColors", 0);
  const TaggedValue three = Real(3), selected = Real(-2);
  SetProcessVariable(P("aColors0"), &three);
  SetProcessVariable(P("aColors"), &selected);
  AreaRowState state;
  GetAreaRowState(area, &state);
  EXPECT_EQ(state.count, 3);
  EXPECT_FALSE(state.arrayMode);
  // A click on row 1 assigns 1 as a real; below row 3 it assigns 0.
  EXPECT_TRUE(ClickInScrollableArea(nullptr, area, int16_t(RowTop(1, area) + 2)));
  TaggedValue now = Variable("aColors");
  EXPECT_EQ(now.tag, kTagReal);
  EXPECT_EQ(ValueReal(&now), 1.0);
  EXPECT_TRUE(ClickInScrollableArea(nullptr, area, int16_t(RowTop(5, area) + 2)));
  now = Variable("aColors");
  EXPECT_EQ(ValueReal(&now), 0.0);
}

TEST_F(ScrollableAreas, ScrollBarActionsMoveTheChainWithinItsRows) {
  Handle head = MakeArea("aMany", 0, 10, true);
  Handle other = MakeArea("aMore", 100);
  Link(head, other);
  SetArray("aMany", 95, 1);
  SetArray("aMore", 95, 1);
  ControlHandle bar = Bar(head);
  SetControlRecordMaximum(bar, 85);
  struct Case {
    int16_t from;
    int16_t part;
    int16_t expected;
  };
  const Case cases[] = {
      {80, kInPageDownPart, 85},  // 95 rows, 10 visible: stops at 85
      {85, kInPageUpPart, 75},
      {5, kInPageUpPart, 0},
      {85, kInDownArrowPart, 85},  // at the end already
      {84, kInDownArrowPart, 85},
      {0, kInUpArrowPart, 0},
      {3, kInUpArrowPart, 2},
      {42, kInThumbPart, 42},      // the thumb set the value itself
  };
  for (const Case& c : cases) {
    SetControlRecordValue(bar, c.from);
    SetAreaFirstRow(head, c.from);
    SetAreaFirstRow(other, c.from);
    ScrollAreaAction(bar, c.part, head, nullptr);
    EXPECT_EQ(GetControlRecordValue(bar), c.expected) << c.from << " " << c.part;
    EXPECT_EQ(AreaFirstRow(head), c.expected) << c.from << " " << c.part;
    EXPECT_EQ(AreaFirstRow(other), c.expected) << c.from << " " << c.part;
  }
}

TEST_F(ScrollableAreas, RowsAlignNumbersRightAndTextsLeft) {
  Handle area = MakeArea("aRows", 0);
  TaggedValue texts{};
  ASSERT_TRUE(NewArrayValue(&texts, kTagTextArray, 0));
  ValueArrayAppendText(&texts, P("ab"));
  Assign("aRows", &texts);
  AreaRowState state;
  GetAreaRowState(area, &state);
  ASSERT_EQ(state.count, 1);
  DrawAreaRow(1, &state, false);
  const Rect row{RowTop(1, area), 0, int16_t(RowTop(1, area) + rowHeight_), 100};
  EXPECT_TRUE(Inked(Rect{row.top, 0, row.bottom, 30}));
  EXPECT_FALSE(Inked(Rect{row.top, 60, row.bottom, 100}));
  // A longint array's row goes to the right; the justification byte 11 centres.
  EraseRectArea(&row);
  SetArray("aRows", 3, 0);
  GetAreaRowState(area, &state);
  DrawAreaRow(2, &state, false);
  const Rect second{RowTop(2, area), 0, int16_t(RowTop(2, area) + rowHeight_), 100};
  EXPECT_FALSE(Inked(Rect{second.top, 0, second.bottom, 60}));
  EXPECT_TRUE(Inked(Rect{second.top, 80, second.bottom, 100}));
  EraseRectArea(&second);
  ObjectAs<VariableObject>(area)->justification = 11;
  DrawAreaRow(2, &state, false);
  EXPECT_FALSE(Inked(Rect{second.top, 0, second.bottom, 35}));
  EXPECT_TRUE(Inked(Rect{second.top, 35, second.bottom, 65}));
  EXPECT_FALSE(Inked(Rect{second.top, 65, second.bottom, 100}));
  // A row past the count draws nothing.
  const Rect fifth{RowTop(5, area), 0, int16_t(RowTop(5, area) + rowHeight_), 100};
  DrawAreaRow(5, &state, false);
  EXPECT_FALSE(Inked(fifth));
  // A display format claiming more than the object holds is read as none.
  EraseRectArea(&second);
  ObjectAs<VariableObject>(area)->displayFormat[0] = 255;
  DrawAreaRow(2, &state, false);
  EXPECT_TRUE(Inked(second));
}

// The arrows move the drawn rows and draw the row that comes in: the area
// then shows what drawing every row at the new first row shows, whether the
// pixels move or the area draws its rows itself.
TEST_F(ScrollableAreas, ArrowScrollingShowsWhatARedrawShows) {
  for (uint8_t ownRows : {0, 1}) {
    for (int16_t part : {kInDownArrowPart, kInUpArrowPart}) {
      Handle area = MakeArea("aLines", 0, 5, true);
      ObjectAs<VariableObject>(area)->typeByteC = ownRows;
      // A height that cuts the last row.
      ObjectAs<VariableObject>(area)->head.rect.bottom = int16_t(10 + 5 * rowHeight_ - 4);
      TaggedValue lines{};
      ASSERT_TRUE(NewArrayValue(&lines, kTagTextArray, 0));
      for (int i = 1; i <= 20; ++i) ValueArrayAppendText(&lines, P("line " + std::to_string(i)));
      SetValueArrayCurrent(&lines, 4);
      Assign("aLines", &lines);
      const int16_t from = part == kInDownArrowPart ? 2 : 3;
      const int16_t to = part == kInDownArrowPart ? 3 : 2;
      ControlHandle bar = Bar(area);
      SetControlRecordMaximum(bar, 16);
      SetControlRecordValue(bar, from);
      SetAreaFirstRow(area, from);
      const std::vector<uint32_t> before = DrawAll(area);
      ScrollAreaAction(bar, part, area, nullptr);
      ASSERT_EQ(AreaFirstRow(area), to);
      const std::vector<uint32_t> scrolled = Pixels(ObjectAs<VariableObject>(area)->head.rect);
      const std::vector<uint32_t> redrawn = DrawAll(area);
      EXPECT_NE(before, redrawn);
      EXPECT_EQ(scrolled, redrawn) << int(ownRows) << " " << part;
      ControlHandle c = Bar(area);
      DisposeControlRecord(c);
      ObjectAs<VariableObject>(area)->scrollBar = 0;
      areas_.pop_back();
      ASSERT_EQ(0, DisposeObjectChain(area, false));
    }
  }
}

// A damaged chain that leads back into itself: each area is scrolled,
// drawn and given its row once.
TEST_F(ScrollableAreas, AChainThatLoopsActsOnEachAreaOnce) {
  Handle head = MakeArea("aLoopA", 0, 5, true);
  Handle other = MakeArea("aLoopB", 100, 5);
  Link(head, other);
  Link(other, head);
  CurrentFormObjects = head;
  for (const char* name : {"aLoopA", "aLoopB"}) {
    TaggedValue lines{};
    ASSERT_TRUE(NewArrayValue(&lines, kTagTextArray, 0));
    for (int i = 1; i <= 20; ++i) ValueArrayAppendText(&lines, P("row " + std::to_string(i)));
    SetValueArrayCurrent(&lines, 1);
    Assign(name, &lines);
  }
  ControlHandle bar = Bar(head);
  SetControlRecordMaximum(bar, 15);
  SetControlRecordValue(bar, 2);
  SetAreaFirstRow(head, 2);
  SetAreaFirstRow(other, 2);
  DrawAll(head);
  ScrollAreaAction(bar, kInDownArrowPart, head, nullptr);
  ASSERT_EQ(AreaFirstRow(head), 3);
  const std::vector<uint32_t> scrolled = Pixels(ObjectAs<VariableObject>(head)->head.rect);
  EXPECT_EQ(scrolled, DrawAll(head));

  EXPECT_TRUE(ClickInScrollableArea(nullptr, other, int16_t(RowTop(5, other) + 1)));
  EXPECT_EQ(Current("aLoopA"), 5);
  EXPECT_EQ(Current("aLoopB"), 5);
  Link(other, nullptr);
}

TEST_F(ScrollableAreas, TheRowUnderAPoint) {
  Handle area = MakeArea("aDrop", 0, 10, true);
  SetArray("aDrop", 4, 1);
  SetAreaFirstRow(area, 1);
  const Rect shown = ObjectAs<VariableObject>(area)->head.rect;
  Rect r = shown;
  EXPECT_EQ(RowAtPoint(area, nullptr, Point{int16_t(shown.top + rowHeight_ + 1), 20}, &r), 3);
  EXPECT_EQ(r.top, shown.top + rowHeight_);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.right, 100 - kAreaScrollBarWidth);
  // Below the last row: -1 and the strip under it.
  r = shown;
  EXPECT_EQ(RowAtPoint(area, nullptr, Point{int16_t(shown.top + 5 * rowHeight_), 20}, &r), -1);
  EXPECT_EQ(r.top, shown.top + 3 * rowHeight_);
  EXPECT_EQ(r.bottom, shown.bottom);
  // Above the area of a long array: the strip below the last row lies past
  // the area's bottom, so nothing of the area is marked.
  SetArray("aDrop", 3000, 1);
  SetAreaFirstRow(area, 0);
  r = shown;
  EXPECT_EQ(RowAtPoint(area, nullptr, Point{int16_t(shown.top - 2), 20}, &r), -1);
  EXPECT_EQ(r.top, shown.bottom);
  EXPECT_EQ(r.bottom, shown.bottom);
  // Other objects have no rows.
  Handle text = NewTextObject(kObjText);
  r = shown;
  EXPECT_EQ(RowAtPoint(text, nullptr, Point{20, 20}, &r), -1);
  ASSERT_EQ(0, DisposeObjectChain(text, false));
}

}  // namespace
