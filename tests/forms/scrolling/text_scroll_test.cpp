// Scrolling text objects and the scroll bars of scrollable areas: bar
// ranges measured from the text, arrows, pages, the thumb and the wheel, the
// band drawn again when a text without focus moves, and the focused
// object's editor.
#include "forms/scrolling/text_scroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/entry/scrollable_area.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/runtime/form_geometry.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/text_edit.h"
#include "tests/forms/form_window_fixture.h"
#include "toolkit/ports/control_tracking.h"

namespace {

// With five lines shown out of twelve, the largest first line is 12 - 5 + 1 = 8, the limit used in
// most of the tests.
constexpr int16_t kShownLines = 5;
constexpr int16_t kTextLines = 12;
// Red as Pixel reports it. An area is painted with it beforehand, so any row still red afterwards
// was not drawn again.
constexpr uint32_t kMarker = 0xFF0000;

// Joins the lines with returns and puts none after the last, so the text measures exactly n lines.
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += (i > 1 ? "\r" : "") + std::string("line ") + std::to_string(i);
  return text;
}

// Builds active objects bound to variables, each normally with its own scroll bar, and drives them
// in two ways: Tracking feeds TextScrollAction directly, while Wheel and the scripted clicks go
// through ClickScrollableObject. A scrolled position lives both in the bar, as a line number, and
// in the object, as a pixel offset; the tests check that the two agree.
class TextScrollTest : public FormWindowTest {
 protected:
  TextScrollTest() : FormWindowTest(Rect{60, 40, 300, 340}, "\x04" "Text") {}

  void SetUp() override {
    FormWindowTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // code below would run on a half-made window.
    if (HasFatalFailure()) return;
    form_.opened = 1;
    SetTextFont(1);
    SetTextSize(12);
    FontInfo info{};
    GetFontMetrics(&info);
    lineHeight_ = int16_t(info.ascent + info.descent + info.leading + 1);
    CountHandles();
  }
  void TearDown() override {
    if (te_) TextEditDispose(te_);
    // The bars are found through the objects, so they must go before the base TearDown. An object
    // made without a bar gives null and is passed over.
    for (Handle h : objects_)
      if (ControlHandle bar = Bar(h)) DisposeControlRecord(bar);
    FormWindowTest::TearDown();
  }

  // An active object of the type bound to `name`, with a scroll bar at its
  // right, `lines` lines of the font high, first in the form's objects.
  Handle Object(uint8_t type, const char* name, int16_t lines = kShownLines, bool withBar = true) {
    Handle object = NewActive(type, Rect{20, 20, int16_t(20 + lines * lineHeight_), 160}, name);
    VariableObject* v = ActiveData(object);
    v->fontNumber = 1;
    v->fontSize = 12;
    if (withBar) {
      const Rect r{v->head.rect.top, 160, v->head.rect.bottom, 176};
      ControlHandle bar = NewControlRecord(window_, &r, kRunTimeControlTitle, true, 0, 0, 0, kScrollBarDefinition,
                                           reinterpret_cast<intptr_t>(object));
      // The object is looked up again instead of through v, so nothing relies on its block staying
      // put while the control was made.
      ActiveData(object)->scrollBar = uint64_t(reinterpret_cast<uintptr_t>(bar));
    }
    ObjectHead(object)->next = BitsFromHandle(form_.objects);
    form_.objects = object;
    return object;
  }
  static ControlHandle Bar(Handle object) {
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ActiveData(object)->scrollBar));
  }
  // Puts the object at first line `line`, as the bar and the offset show it.
  void ScrollTo(Handle object, int16_t line, int16_t maximum) {
    // The maximum comes first, so that the new value is not held to the range left by an earlier
    // case.
    SetControlRecordMaximum(Bar(object), maximum);
    SetControlRecordValue(Bar(object), line);
    ActiveData(object)->scrollOffset = int16_t(line * lineHeight_);
  }
  void Wheel(Handle object, int16_t steps) {
    event_.kind = kMouseWheelEvent;
    // Only the low 16 bits carry the steps, so a negative count is sent as its unsigned form.
    // Negative steps move towards the end of the text, positive ones towards its start.
    event_.message = intptr_t(uint16_t(steps));
    context_.hitObject = object;
    context_.hitControl = reinterpret_cast<Handle>(Bar(object));
    context_.partCode = kInUpArrowPart;  // as the routing hands a wheel on
    ClickScrollableObject(&context_);
  }
  TextScrollTracking Tracking(Handle object, int16_t largest) {
    TextScrollTracking t{};
    // Describes an object without an editor, using the font's line height. A test with a focused
    // object must replace both the line height and the editor flag.
    t.state = TextScrollState{lineHeight_, ObjectHead(object)->rect, false, object, &context_};
    t.object = object;
    t.pageLines = kShownLines;
    t.largestFirstLine = largest;
    return t;
  }
  // The two row checks are not opposites: a row only partly drawn again fails RowIsAll and still
  // passes RowHas. An untouched row must be all marker, and a redrawn one must have none.
  bool RowIsAll(int16_t v, const Rect& r, uint32_t colour) {
    for (int16_t h = r.left; h < r.right; ++h)
      if (Pixel(h, v) != colour) return false;
    return true;
  }
  bool RowHas(int16_t v, const Rect& r, uint32_t colour) {
    for (int16_t h = r.left; h < r.right; ++h)
      if (Pixel(h, v) == colour) return true;
    return false;
  }

  // Stays null except in the test that gives the object an editor; TearDown then disposes of it.
  TextEditRecord* te_ = nullptr;
  int16_t lineHeight_ = 0;
};

TEST_F(TextScrollTest, TheBarRangeIsTheLinesPastTheShownOnesPlusOne) {
  const Rect r{0, 0, int16_t(kShownLines * lineHeight_), 140};
  struct Case {
    const char* name;
    std::string text;
    int16_t lines, maximum;
  };
  // The maximum is lines - 5 + 1 once the text fills the rectangle: 5 lines give 1 and 12 give 8,
  // while anything shorter gives 0. A -1 leaves the figure unchecked, because where the long line
  // wraps depends on the font's widths; that case only needs both counting functions to agree.
  for (const Case& c : std::vector<Case>{{"empty", "", 0, 0},
                                         {"shorter than the rectangle", "one\rtwo", 2, 0},
                                         {"as tall as the rectangle", NumberedLines(kShownLines), kShownLines, 1},
                                         {"longer", NumberedLines(kTextLines), kTextLines, kTextLines - kShownLines + 1},
                                         {"a closing return starts a line", "one\rtwo\r", 3, 0},
                                         {"a long line wraps", std::string(30, 'w') + " " + std::string(30, 'v') + " end",
                                          -1, -1}}) {
    SCOPED_TRACE(c.name);
    // Both start at -1, a value no case expects, so an output that was never written is noticed.
    int16_t first = -1, maximum = -1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.text.data());
    const int32_t length = int32_t(c.text.size());
    const int16_t lines = MeasureTextLines(length, 1, &r, bytes, 12, 0, 0, &first, &maximum);
    if (c.lines >= 0) {
      EXPECT_EQ(lines, c.lines);
    }
    if (c.maximum >= 0) {
      EXPECT_EQ(maximum, c.maximum);
    }
    EXPECT_EQ(first, 0);
    // The bar of an object without editor is stepped by the same count.
    EXPECT_EQ(CountTextLines(1, bytes, length, &r, 12, 0), lines);
  }
}

TEST_F(TextScrollTest, ResettingTheBarsMeasuresEachTextAgainFromItsFirstLine) {
  Handle longText = Object(kActiveEntered, "vLong");
  Handle shortText = Object(kActiveShown, "vShort");
  // vNone is never given a value, so its bar must end up like that of an empty text.
  Handle undefined = Object(kActiveEntered, "vNone");
  Handle number = Object(kActiveEntered, "vNumber");
  SetText("vLong", NumberedLines(kTextLines));
  SetText("vShort", "one line");
  SetLong("vNumber", 4);
  for (Handle h : {longText, shortText, undefined, number}) ScrollTo(h, 3, 6);
  ResetTextScrollBars(&context_);
  struct Case {
    Handle object;
    int16_t maximum, value, offset;
  };
  for (const Case& c : std::vector<Case>{{longText, kTextLines - kShownLines + 1, 0, 0},
                                         {shortText, 0, 0, 0},
                                         {undefined, 0, 0, 0},
                                         {number, 6, 3, int16_t(3 * lineHeight_)}}) {
    EXPECT_EQ(GetControlRecordMaximum(Bar(c.object)), c.maximum);
    EXPECT_EQ(GetControlRecordValue(Bar(c.object)), c.value);
    EXPECT_EQ(ActiveData(c.object)->scrollOffset, c.offset);
  }
}

TEST_F(TextScrollTest, ArrowsAndPagesStopAtBothEnds) {
  Handle object = Object(kActiveEntered, "vText");
  SetText("vText", NumberedLines(kTextLines));
  const int16_t largest = kTextLines - kShownLines + 1;
  struct Case {
    const char* name;
    int16_t from, part, to;
  };
  // An arrow moves one line and a page five: 1 + 5 gives 6, 6 + 5 is cut to 8, 7 - 5 gives 2, and
  // 2 - 5 is raised to 0.
  for (const Case& c : std::vector<Case>{{"down at the largest", largest, kInDownArrowPart, largest},
                                         {"up at the top", 0, kInUpArrowPart, 0},
                                         {"down", 0, kInDownArrowPart, 1},
                                         {"up", 3, kInUpArrowPart, 2},
                                         {"page down", 1, kInPageDownPart, 6},
                                         {"page down past the end", 6, kInPageDownPart, largest},
                                         {"page up", 7, kInPageUpPart, 2},
                                         {"page up past the top", 2, kInPageUpPart, 0}}) {
    SCOPED_TRACE(c.name);
    ScrollTo(object, c.from, largest);
    TextScrollTracking tracking = Tracking(object, largest);
    // Calls the action as tracking would for one repeat, so no mouse script or patch is needed.
    TextScrollAction(&tracking, Bar(object), c.part);
    EXPECT_EQ(GetControlRecordValue(Bar(object)), c.to);
    EXPECT_EQ(ActiveData(object)->scrollOffset, c.to * lineHeight_);
  }
}

TEST_F(TextScrollTest, TheWheelMovesWithinTheRangeAndStopsAtItsEnds) {
  Handle object = Object(kActiveEntered, "vText");
  SetText("vText", NumberedLines(kTextLines));
  const int16_t maximum = kTextLines - kShownLines + 1;
  struct Case {
    int16_t from, steps, to;
  };
  // The new line is the old one less the steps: 4 - (-2) gives 6, 6 - (-5) is cut from 11 to 8,
  // and 2 - 5 is raised to 0.
  for (const Case& c : std::vector<Case>{{4, -2, 6}, {4, 1, 3}, {6, -5, maximum}, {maximum, -1, maximum},
                                         {2, 5, 0}, {0, 1, 0}, {1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.steps);
    ScrollTo(object, c.from, maximum);
    Wheel(object, c.steps);
    EXPECT_EQ(GetControlRecordValue(Bar(object)), c.to);
    EXPECT_EQ(ActiveData(object)->scrollOffset, c.to * lineHeight_);
    EXPECT_EQ(context_.controlValue, c.to);
  }
  // Far down a long text the offset stays whole lines within its 16 bits.
  ScrollTo(object, 0, 3000);
  // 3000 lines are more pixels than 16 bits can hold. With a line height of 15 the product would
  // be 45000, so the offset stops at 32760, the last whole line up to 32767, while the bar still
  // reaches 3000.
  Wheel(object, -3000);
  EXPECT_EQ(GetControlRecordValue(Bar(object)), 3000);
  EXPECT_EQ(ActiveData(object)->scrollOffset % lineHeight_, 0);
  EXPECT_GT(ActiveData(object)->scrollOffset, 32767 - lineHeight_);
  // A disabled variable ignores the wheel.
  Disable("vText");
  ScrollTo(object, 4, maximum);
  Wheel(object, -2);
  EXPECT_EQ(GetControlRecordValue(Bar(object)), 4);
  EXPECT_EQ(ActiveData(object)->scrollOffset, 4 * lineHeight_);
}

TEST_F(TextScrollTest, WithoutFocusOnlyTheUncoveredBandIsDrawnAgain) {
  Handle object = Object(kActiveEntered, "vText");
  SetText("vText", NumberedLines(kTextLines));
  const Rect r = ObjectHead(object)->rect;
  struct Case {
    const char* name;
    int16_t lines;
    Rect band;
  };
  // The band is the uncovered lines plus two pixels: at the bottom when the text moves up, at the
  // top when it moves down. Negative lines move the text up.
  for (const Case& c : std::vector<Case>{
           {"text up", -1, Rect{int16_t(r.bottom - lineHeight_ - 2), r.left, r.bottom, r.right}},
           {"text down by two", 2, Rect{r.top, r.left, int16_t(r.top + 2 * lineHeight_ + 2), r.right}}}) {
    SCOPED_TRACE(c.name);
    ScrollTo(object, 3, kTextLines - kShownLines + 1);
    const RGBColor red{0xFFFF, 0, 0}, black{0, 0, 0};
    SetForeRGB(&red);
    PaintRectArea(&r);
    // Back to black before scrolling, otherwise the text drawn in the band could itself be in the
    // marker colour.
    SetForeRGB(&black);
    TextScrollState state{lineHeight_, r, false, object, &context_};
    ActiveData(object)->scrollOffset = int16_t((3 - c.lines) * lineHeight_);
    ScrollTextObjectLines(c.lines, &state);
    for (int16_t v = r.top; v < r.bottom; ++v) {
      const bool inBand = v >= c.band.top && v < c.band.bottom;
      if (inBand) EXPECT_FALSE(RowHas(v, r, kMarker)) << "row " << v;
      else EXPECT_TRUE(RowIsAll(v, r, kMarker)) << "row " << v;
    }
  }
}

TEST_F(TextScrollTest, TheFocusedObjectScrollsInItsEditor) {
  Handle object = Object(kActiveEntered, "vText");
  const std::string text = NumberedLines(kTextLines);
  // The editor takes its font from the current port, so the font has to be set before the editor
  // is made.
  SetTextFont(1);
  SetTextSize(12);
  const Rect r = ObjectHead(object)->rect;
  te_ = TextEditNewStyled(&r, &r);
  ASSERT_NE(te_, nullptr);
  TextEditSetText(text.data(), int32_t(text.size()), te_);
  // The object counts as focused through these two fields together: the object being entered and
  // the editor that holds its text.
  form_.entryObject = object;
  form_.entryEditor = reinterpret_cast<Handle>(te_);
  // The editor has its own line height, which need not equal lineHeight_, so the shown lines and
  // all offsets below are worked out from it.
  const int16_t editorLine = int16_t(TextEditLineHeight(0, 0, te_));
  const int16_t shown = int16_t((r.bottom - r.top) / editorLine);

  UpdateTextScrollBar(&context_, form_.entryEditor, reinterpret_cast<Handle>(Bar(object)), object);
  EXPECT_EQ(GetControlRecordMaximum(Bar(object)), kTextLines - shown + 1);
  EXPECT_EQ(GetControlRecordValue(Bar(object)), 0);

  Wheel(object, -3);
  // Scrolling down moves the editor's text rectangle up, three lines above the top of the object.
  EXPECT_EQ(te_->destRect.top, r.top - 3 * editorLine);
  EXPECT_EQ(ActiveData(object)->scrollOffset, 3 * editorLine);
  // The second update must read the position back from the editor, not start again at 0.
  UpdateTextScrollBar(&context_, form_.entryEditor, reinterpret_cast<Handle>(Bar(object)), object);
  EXPECT_EQ(GetControlRecordValue(Bar(object)), 3);

  TextScrollTracking tracking = Tracking(object, int16_t(kTextLines - shown + 1));
  // Tracking fills in the values for an object without focus, so both are replaced before the
  // action runs.
  tracking.state.lineHeight = editorLine;
  tracking.state.hasEditor = true;
  TextScrollAction(&tracking, Bar(object), kInPageUpPart);
  EXPECT_EQ(te_->destRect.top, r.top);
  EXPECT_EQ(ActiveData(object)->scrollOffset, 0);
}

TEST_F(TextScrollTest, AHeldArrowAndTheThumbScrollByWholeLines) {
  Handle object = Object(kActiveEntered, "vText");
  SetText("vText", NumberedLines(kTextLines));
  // Sets the bar's range to 8 from the text and its value to 0; without it the bar has no range to
  // scroll in.
  ResetTextScrollBars(&context_);
  ControlHandle bar = Bar(object);
  InstallTrackControlPatch();  // as start-up does
  const Rect b = bar->rect;
  {
    InputScript input;
    const win::POINT at = Screen(Point{int16_t(b.bottom - 5), int16_t(b.left + 8)});
    input.Press(at.x, at.y);
    // Repeated moves at the same point keep the arrow held, giving the tracking loop more input
    // before the release.
    for (int i = 0; i < 6; ++i) input.MoveTo(at.x, at.y);
    input.Release(at.x, at.y);
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &event_, 0, nullptr));
    context_.hitObject = object;
    context_.hitControl = reinterpret_cast<Handle>(bar);
    context_.partCode = kInDownArrowPart;
    ClickScrollableObject(&context_);
  }
  // How often the held arrow repeats is left open, so only movement and an offset of whole lines
  // are required.
  EXPECT_GT(GetControlRecordValue(bar), 0);
  EXPECT_EQ(ActiveData(object)->scrollOffset, GetControlRecordValue(bar) * lineHeight_);
  EXPECT_EQ(bar->hilite, 0);
  DiscardEvents(EventMaskOf(kMouseUp));  // as the event loop takes it
  {
    InputScript input;
    // The thumb (16 pixels) lies between the two 16-pixel arrows by the value.
    const int32_t travel = (b.bottom - b.top) - 3 * 16;
    // The first part left the value unknown, so the thumb's place is worked out from it.
    // Multiplying before dividing keeps the fraction: with a travel of 27 and value 4 of 8, the
    // thumb starts 13 pixels below the arrow.
    const int32_t top = b.top + 16 + travel * GetControlRecordValue(bar) / GetControlRecordMaximum(bar);
    const win::POINT thumb = Screen(Point{int16_t(top + 8), int16_t(b.left + 8)});
    // Held 8 pixels below its top, the thumb reaches its end with the mouse at bottom - 24. Going
    // to bottom - 20 overshoots slightly, so the value must be the maximum.
    const win::POINT end = Screen(Point{int16_t(b.bottom - 20), int16_t(b.left + 8)});
    input.Press(thumb.x, thumb.y);
    input.MoveTo(end.x, end.y);
    input.Release(end.x, end.y);
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &event_, 0, nullptr));
    // The object and the control hit are still set from the arrow click; only the part changes.
    context_.partCode = kInThumbPart;
    ClickScrollableObject(&context_);
  }
  EXPECT_EQ(GetControlRecordValue(bar), GetControlRecordMaximum(bar));
  EXPECT_EQ(ActiveData(object)->scrollOffset, GetControlRecordValue(bar) * lineHeight_);
  RemoveTrackControlPatch();
}

TEST_F(TextScrollTest, TheWheelOnAScrollableAreaStepsItsRows) {
  Handle area = Object(kActiveScrollableArea, "aRows", kShownLines);
  ActiveData(area)->hasScrollBar = 1;
  Str255 n;
  SetP(n, "aRows");
  TaggedValue rows{};
  ASSERT_TRUE(DeclareArray(&rows, kTagLongint, 20, true, 0));
  SetProcessVariable(n, &rows);
  // Twenty elements with five rows shown leave 15 as the largest first row.
  SetControlRecordMaximum(Bar(area), 15);
  Wheel(area, -2);
  EXPECT_EQ(GetControlRecordValue(Bar(area)), 2);
  EXPECT_EQ(AreaFirstRow(area), 2);
  // Wheel hands in the up-arrow part; for an area it comes back as the thumb part, with the bar
  // already at its new value.
  EXPECT_EQ(context_.partCode, kInThumbPart);
  Wheel(area, 9);
  EXPECT_EQ(AreaFirstRow(area), 0);
  Disable("aRows");
  Wheel(area, -2);
  EXPECT_EQ(AreaFirstRow(area), 0);
}

TEST_F(TextScrollTest, AClickOnAHierarchicalListSelectsUnlessItsVariableIsDisabled) {
  // Made without a bar of its own, because the list brings one, which is disposed at the end of
  // the test.
  Handle object = Object(kActiveHierarchicalList, "vList", kShownLines, false);
  HList list;
  HListInit(&list, 0, 255);
  list.fontNumber = 1;
  list.fontSize = 12;
  list.minRowHeight = 20;
  // Room for five rows of 20 pixels and two more, so all three items are visible and can be
  // clicked without scrolling.
  list.objectRect = Rect{20, 20, 20 + 5 * 20 + 2, 160};
  for (const char* text : {"red", "green", "blue"}) {
    Str255 p;
    SetP(p, text);
    HListAppendItem(&list, p, 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
  }
  HListPrepareDisplay(&list, 0, nullptr, nullptr, 0, nullptr);
  SetLong("vList", int32_t(list.token));
  // The object is tied to the list twice: its variable holds the token, and this field holds the
  // address of the local list.
  ActiveData(object)->areaObject = uint64_t(reinterpret_cast<uintptr_t>(&list));
  auto clickRow = [&](int16_t row) {
    // Rows count from 1, so row 2 is hit 5 pixels below the end of the first row.
    Point p{int16_t(list.contentRect.top + (row - 1) * list.rowHeight + 5), int16_t(list.contentRect.left + 30)};
    // Events carry global coordinates, while the list's rectangles are local to the window.
    LocalToGlobalPoint(&p);
    event_.kind = kMouseDown;
    event_.point = p;
    event_.ticks = CurrentTicks();
    context_.hitObject = object;
    // Starts at -1, so that the 0 checked below is known to have been written by the click.
    context_.trackValue = -1;
    ClickScrollableObject(&context_);
  };
  clickRow(2);
  EXPECT_EQ(list.currentRow, 2);
  EXPECT_EQ(context_.trackValue, 0);  // no double click
  Disable("vList");
  clickRow(3);
  // The click on row 3 must leave row 2 selected, as the variable is now disabled.
  EXPECT_EQ(list.currentRow, 2);
  // The list is a local variable, so the object must not keep its address past the end of the
  // test.
  ActiveData(object)->areaObject = 0;
  if (ControlHandle bar = reinterpret_cast<ControlHandle>(list.scrollBar)) DisposeControlRecord(bar);
  // Cleared after the bar is disposed, so that HListDispose does not meet a control that is
  // already gone.
  list.scrollBar = nullptr;
  HListDispose(&list);
}

}  // namespace
