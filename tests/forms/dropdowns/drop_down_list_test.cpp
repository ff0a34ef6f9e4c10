// The drop-down list window "Combo QZ": its geometry and scroll bar, keys and
// type-ahead, the mouse over rows and separators, the wheel, combo boxes, and
// the open list drawn (golden image), all driven by scripted input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/text/dialog_services.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "tests/forms/dropdowns/drop_down_fixture.h"

namespace {

// What the open list looked like at the first event wait of its loop.
struct OpenListSeen {
  // Set at the first wait with a list open, so later waits of the same list cannot overwrite the
  // record. A test that opens several lists must reset it to look again.
  bool seen = false;
  Rect bounds{0, 0, 0, 0};  // global
  std::string title;
  int16_t definition = 0;
  intptr_t reference = 0;
  bool hasBar = false;
  // Stays -1 when the list has no scroll bar, a value the bar of a real list would not show.
  int16_t barMaximum = -1;
  int16_t barValue = -1;
  int16_t rows = 0;
  int16_t firstRow = 0;
  int16_t currentRow = 0;
  // Filled in by the test before it opens the list; empty means no image is compared.
  std::string golden;  // the name of the golden image to compare, if any
  ::testing::AssertionResult goldenResult = ::testing::AssertionSuccess();
};

OpenListSeen& DropListSeen() {
  static OpenListSeen seen;
  return seen;
}

using DropWaitProc = bool (*)(int16_t, EventRecord*, uint32_t, RgnHandle);
// The wait routine that was installed before the fixture's own. The watching routine hands each
// call on to it, and TearDown puts it back.
DropWaitProc gDropLayerWait = nullptr;

std::string DropGoldenFolder() { return (std::filesystem::path(__FILE__).parent_path() / "golden").string(); }

// Stands in for the event wait while a test runs. OpenDropDownList returns only once its window is
// gone, so this is where the tests can look at the open list. It changes nothing: each call goes
// on to the real wait with the same arguments.
bool DropWatchingWait(int16_t mask, EventRecord* event, uint32_t sleep, RgnHandle region) {
  OpenListSeen& s = DropListSeen();
  if (DropWindow && !s.seen) {
    s.seen = true;
    const Rect content = DropWindow->port.portRect;
    Point topLeft{content.top, content.left};
    GrafPtr saved = CurrentPort();
    // LocalToGlobalPoint works in the current port, so the list's port is made current for the
    // conversion and the earlier one is put back before the loop goes on.
    SetCurrentPort(&DropWindow->port);
    LocalToGlobalPoint(&topLeft);
    SetCurrentPort(saved);
    // The global corner plus the local size. For ten rows, a corner at top 70, left 61 with a
    // content of 120 by 148 gives bottom 190 and right 209.
    s.bounds = Rect{topLeft.v, topLeft.h, int16_t(topLeft.v + content.bottom - content.top),
                    int16_t(topLeft.h + content.right - content.left)};
    Str255 title;
    GetWindowTitle(DropWindow, title);
    s.title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
    s.definition = DropWindow->definition;
    s.reference = WindowReference(DropWindow);
    if (ControlHandle bar = FirstWindowControl(DropWindow)) {
      s.hasBar = true;
      s.barMaximum = GetControlRecordMaximum(bar);
      s.barValue = GetControlRecordValue(bar);
    }
    s.rows = DropRowCount;
    s.firstRow = DropFirstRow;
    s.currentRow = DropCurrentRow;
    // The pixels must be compared now, while the window has a port; the result is stored and the
    // test checks it after the list has closed.
    if (!s.golden.empty())
      s.goldenResult = testkit::MatchesGolden(*PortSurface(&DropWindow->port), DropGoldenFolder(), QZ_FORMS_IMAGES,
                                              s.golden, testkit::GoldenOptions{8, 40});
  }
  return gDropLayerWait(mask, event, sleep, region);
}

int16_t gDropNextKind = 0;
// What the shell service reports as the main screen. It is empty unless a test sets it.
Rect gDropDesk{0, 0, 0, 0};
void DropNoteWindowKind(int16_t kind) { gDropNextKind = kind; }
void DropDeskRect(Rect* rect, bool) { *rect = gDropDesk; }

// Each test sets up an array variable and an object bound to it, queues its input and then calls
// OpenDropDownList, which reads that input in its own loop until the list closes. The state seen
// at the first wait is in DropListSeen, and the choice is read back from the variable.
class DropDownList : public DropDownTest {
 public:
  void SetUp() override {
    DropDownTest::SetUp();
    DropListSeen() = OpenListSeen{};
    gDropNextKind = 0;
    gDropDesk = Rect{0, 0, 0, 0};
    ShellDialogServices services{};
    services.SetNextWindowKind = &DropNoteWindowKind;
    services.GetMainScreenRect = &DropDeskRect;
    InstallShellDialogServices(&services);
    // The current routine must be read before it is replaced; the other way round the watching
    // routine would call itself without end.
    gDropLayerWait = reinterpret_cast<DropWaitProc>(GetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap));
    SetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&DropWatchingWait));
  }
  void TearDown() override {
    SetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(gDropLayerWait));
    InstallShellDialogServices(nullptr);
    DropDownTest::TearDown();
  }

  // The object the list drops from: 20 pixels high, 150 wide, at (20, 10)
  // of the form: (60, 50) on the desk, so the list starts at (61, 70).
  Handle ListObject(uint8_t type = 21, int16_t look = 3) {
    return DropDown(type, Rect{10, 20, 30, 170}, "choice", look);
  }
  // These hold for a list that opens downwards, from the object's bottom at 30 in a form at 40.
  // One that opens upwards ends at the object's top instead.
  static constexpr int16_t kListLeft = 61;
  static constexpr int16_t kListTop = 70;
  // A point in row `row` of the list whose first visible row is `first`.
  win::POINT RowPoint(int16_t row, int16_t first = 1) {
    // Rows are 12 high and 6 is the middle of one. Row 4 with row 1 at the top gives 70 + 36 + 6 =
    // 112 down and 81 across.
    const Point global{int16_t(kListTop + (row - first) * 12 + 6), int16_t(kListLeft + 20)};
    return GlobalToScreen(global);
  }
};

TEST_F(DropDownList, TwentyChoicesShowTenRowsUnderTheObjectWithAScrollBar) {
  SetTexts("choice", Numbered(20), 3);
  Handle object = ListObject();
  DropListSeen().golden = "drop_down_open_list";
  {
    // The key is queued before the call, because the call does not return until something closes
    // the list.
    InputScript input;
    input.Key(win::VK_ESCAPE);
    EXPECT_EQ(OpenDropDownList(object), 1);
  }
  const OpenListSeen& s = DropListSeen();
  ASSERT_TRUE(s.seen);
  EXPECT_EQ(s.title, "Combo QZ");
  EXPECT_EQ(s.definition, kBorderlessDefinition);
  EXPECT_EQ(s.reference, kDropListReference);
  EXPECT_EQ(gDropNextKind, kDropListWindowKind);
  EXPECT_EQ(s.rows, 10);
  EXPECT_TRUE(s.hasBar);
  // The bar counts hidden rows from 0: 20 choices less 10 shown gives a maximum of 10, and a first
  // row of 3 gives a value of 2.
  EXPECT_EQ(s.barMaximum, 10);
  EXPECT_EQ(s.barValue, 2);  // the current row shown first
  EXPECT_EQ(s.firstRow, 3);
  EXPECT_EQ(s.currentRow, 3);
  EXPECT_EQ(s.bounds.top, kListTop);
  EXPECT_EQ(s.bounds.left, kListLeft);
  EXPECT_EQ(s.bounds.bottom, kListTop + 120);
  EXPECT_EQ(s.bounds.right, kListLeft + 148);  // the object less 2
  EXPECT_TRUE(s.goldenResult);
  EXPECT_EQ(DropWindow, nullptr);
  EXPECT_EQ(CurrentPort(), &window_->port);  // the form's port again
  EXPECT_EQ(Current("choice"), 3);  // Escape keeps the variable
}

TEST_F(DropDownList, FewChoicesNeedNoScrollBarAndOpenUpwardsAtTheDesksBottom) {
  SetTexts("choice", {"one", "two", "three"}, 0);
  Handle object = ListObject();
  // Three rows need 36 pixels. Below the object they would reach 70 + 36 = 106, past the desk's
  // bottom at 100, so the list goes above it, from 14 to 50.
  gDropDesk = Rect{0, 0, 100, 800};
  {
    InputScript input;
    input.Key(win::VK_ESCAPE);
    EXPECT_EQ(OpenDropDownList(object), 1);
  }
  const OpenListSeen& s = DropListSeen();
  ASSERT_TRUE(s.seen);
  EXPECT_FALSE(s.hasBar);
  EXPECT_EQ(s.rows, 3);
  EXPECT_EQ(s.bounds.bottom, 50);  // ending at the object's top
  EXPECT_EQ(s.bounds.top, 50 - 36);
}

TEST_F(DropDownList, KeysAndTypeAheadChooseRows) {
  // The texts are in order, and typing selects the first one that sorts after what was typed: "pe"
  // passes over the equal text in row 2 and lands on "peach" in row 3. Row 6 is the separator, so
  // nine Down keys go through rows 2 to 5, skip to 7 and stay there.
  const std::vector<std::string> fruit = {"apple", "pe", "peach", "pear", "plum", "-", "zebra"};
  struct Case {
    const char* name;
    std::function<void(InputScript&)> script;
    int16_t current;
  } cases[] = {
      {"p then e selects the first text after pe", [](InputScript& in) { in.Type("pe"); in.Key(win::VK_RETURN); }, 3},
      {"p alone selects the first text after p", [](InputScript& in) { in.Type("p"); in.Key(win::VK_RETURN); }, 2},
      {"z", [](InputScript& in) { in.Type("z"); in.Key(win::VK_RETURN); }, 7},
      {"escape keeps the variable", [](InputScript& in) { in.Key(win::VK_ESCAPE); }, 1},
      {"down then return", [](InputScript& in) { in.Key(win::VK_DOWN); in.Key(win::VK_RETURN); }, 2},
      {"down past the separator to the last",
       [](InputScript& in) { for (int i = 0; i < 9; ++i) in.Key(win::VK_DOWN); in.Key(win::VK_RETURN); }, 7},
      {"up from the first stays", [](InputScript& in) { in.Key(win::VK_UP); in.Key(win::VK_RETURN); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTexts("choice", fruit, 1);
    std::memset(TypeAheadText, 0, sizeof TypeAheadText);
    Handle object = ListObject();
    InputScript input;
    c.script(input);
    // The result is 1 for Escape as well: it tells that the list was opened, not that a row was
    // chosen.
    EXPECT_EQ(OpenDropDownList(object), 1);
    EXPECT_EQ(Current("choice"), c.current);
    DrainInput();
    Advance(60);  // the next case types afresh
  }
}

TEST_F(DropDownList, TheMouseHighlightsRowsButNeverASeparator) {
  struct Case {
    const char* name;
    std::function<void(InputScript&, DropDownList&)> script;
    int16_t current;
  } cases[] = {
      {"a click on a row chooses it",
       [](InputScript& in, DropDownList& t) {
         const win::POINT p = t.RowPoint(1);
         in.MoveTo(p.x, p.y);
         in.Click(p.x, p.y);
       },
       1},
      {"dragging onto the separator clears the highlight",
       [](InputScript& in, DropDownList& t) {
         // The button goes down on a row that could be chosen and comes up on the separator, so
         // the earlier highlight must not survive as the choice.
         const win::POINT a = t.RowPoint(1), b = t.RowPoint(2);
         in.Press(a.x, a.y);
         in.MoveTo(b.x, b.y);
         in.Release(b.x, b.y);
       },
       3},
      {"return after hovering keeps the row under the mouse",
       [](InputScript& in, DropDownList& t) {
         const win::POINT p = t.RowPoint(1);
         in.MoveTo(p.x, p.y);
         in.Key(win::VK_RETURN);
       },
       1},
      {"hovering over the separator highlights nothing",
       [](InputScript& in, DropDownList& t) {
         const win::POINT p = t.RowPoint(2);
         in.MoveTo(p.x, p.y);
         in.Key(win::VK_RETURN);
       },
       3},
      {"escape after hovering keeps the variable",
       [](InputScript& in, DropDownList& t) {
         const win::POINT p = t.RowPoint(1);
         in.MoveTo(p.x, p.y);
         in.Key(win::VK_ESCAPE);
       },
       3},
      {"a click outside the list chooses nothing",
       [](InputScript& in, DropDownList& t) {
         // In form coordinates the list covers 21 to 169 across and 30 to 66 down, so (250, 200)
         // is outside both the list and the object.
         const win::POINT p = t.RowPoint(1), away = t.Screen(250, 200);
         in.MoveTo(p.x, p.y);
         in.Click(away.x, away.y);
       },
       3},
      {"a click on the object keeps the highlighted row",
       [](InputScript& in, DropDownList& t) {
         // (60, 20) is inside the object the list drops from. Unlike a click elsewhere, this one
         // closes the list and accepts row 1, highlighted by the move before it.
         const win::POINT p = t.RowPoint(1), on = t.Screen(60, 20);
         in.MoveTo(p.x, p.y);
         in.Click(on.x, on.y);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The variable starts at 3, a row the mouse never visits, so a 3 afterwards means that nothing
    // was chosen.
    SetTexts("choice", {"one", "-", "three"}, 3);
    Handle object = ListObject();
    InputScript input;
    c.script(input, *this);
    EXPECT_EQ(OpenDropDownList(object), 1);
    EXPECT_EQ(Current("choice"), c.current);
    DrainInput();
  }
}

TEST_F(DropDownList, TheOpeningClickDragsOntoARow) {
  SetTexts("choice", Numbered(5), 1);
  Handle object = ListObject();
  const win::POINT on = Screen(60, 20), row = RowPoint(4);
  InputScript input;
  input.Press(on.x, on.y);
  input.MoveTo(row.x, row.y);
  input.Release(row.x, row.y);
  EventRecord down{};
  // Takes the press off the queue, as the form would before opening the list. The list then starts
  // with the button held and finds only the move and the release, which chooses row 4.
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));  // the form's click
  EXPECT_EQ(OpenDropDownList(object), 1);
  EXPECT_EQ(Current("choice"), 4);
}

TEST_F(DropDownList, TheWheelScrollsTheRows) {
  struct Case {
    int16_t current;
    int32_t notches;
    int16_t firstAfter;
  } cases[] = {
      {1, -1, 2},    // a line down
      {1, -3, 10},   // a page down (rows - 1)
      {11, 1, 10},   // a line up
      {11, 2, 2},    // a page up
      {1, 1, 1},     // nothing above the first
  };
  // Ten of 20 rows show, so the first row runs from 1 to 11. A single notch moves one line; the
  // cases of two and three notches move one page of 9, as in 1 + 9 = 10 and 11 - 9 = 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " " << c.notches);
    SetTexts("choice", Numbered(20), c.current);
    Handle object = ListObject();
    InputScript input;
    const win::POINT p = RowPoint(1);
    input.Wheel(p.x, p.y, c.notches);
    input.Key(win::VK_ESCAPE);
    EXPECT_EQ(OpenDropDownList(object), 1);
    // The row is still readable after the list has closed, because closing leaves this variable as
    // it was.
    EXPECT_EQ(DropFirstRow, c.firstAfter);
    EXPECT_EQ(Current("choice"), c.current);
    DrainInput();
  }
}

TEST_F(DropDownList, TheUpAndDownArrowsOpenTheListWhereTheLookHasOne) {
  struct Case {
    int16_t look;
    uint8_t modern;
    uint32_t mask;
    bool opens;
  } cases[] = {
      {2, 1, 0, true},  {3, 0, 0, true},  {5, 1, 0, true},
      {1, 1, 0, false}, {4, 1, 0, false}, {5, 0, 0, false},
      {2, 1, kArrowsDoNotOpenBit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "look " << c.look << " modern " << int(c.modern) << " mask " << c.mask);
    ModernSystemLook = c.modern;
    SetTexts("choice", {"apple", "pe", "peach"}, 1);
    Handle object = ListObject(21, c.look);
    ActiveData(object)->eventMask = c.mask;
    // The record is kept once per reset, so without this a case that opens nothing would still
    // show the list of the case before.
    DropListSeen() = OpenListSeen{};
    {
      // Escape is queued for the cases that open no list too. There it stays unread, and
      // DrainInput removes it before the next case.
      InputScript input;
      input.Key(win::VK_ESCAPE);
      const EventRecord key = KeyEvent(31, CurrentTicks());
      EXPECT_EQ(DropDownKey(object, &key), 1);
    }
    // An open list stays until Escape; without one the arrow steps.
    EXPECT_EQ(Current("choice"), c.opens ? 1 : 2);
    EXPECT_EQ(DropListSeen().seen, c.opens);
    DrainInput();
  }
}

TEST_F(DropDownList, TheScrollBarsArrowsAndPagesScrollTheRows) {
  struct Case {
    const char* name;
    int16_t h, v;  // local to the list: its scroll bar is the 16 pixels at the right of 148
    int16_t firstAfter;
  } cases[] = {
      {"down arrow", 140, 115, 2},
      {"up arrow at the top", 140, 3, 1},
      {"page down", 140, 90, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no current element the list starts at row 1, so the expected rows follow from the click
    // alone.
    SetTexts("choice", Numbered(20), 0);
    Handle object = ListObject();
    InputScript input;
    // The bar covers 132 to 148 across, so 140 is inside it. At 115 of 120 down the click hits the
    // lower arrow, at 3 the upper one, and at 90 the part below the thumb, which moves a page: 1 +
    // 9 = 10.
    const win::POINT p = GlobalToScreen(Point{int16_t(kListTop + c.v), int16_t(kListLeft + c.h)});
    input.MoveTo(p.x, p.y);
    input.Click(p.x, p.y);
    input.Key(win::VK_ESCAPE);
    EXPECT_EQ(OpenDropDownList(object), 1);
    EXPECT_EQ(DropFirstRow, c.firstAfter);
    EXPECT_EQ(Current("choice"), 0);  // scrolling chooses nothing
    DrainInput();
  }
}

TEST_F(DropDownList, AComboBoxKeepsItsCurrentElementAndTakesTheTextInElementZero) {
  SetTexts("choice", Numbered(5), 2);
  Handle object = ListObject(25);
  InputScript input;
  const win::POINT p = RowPoint(4);
  input.Click(p.x, p.y);
  EXPECT_EQ(OpenDropDownList(object), 1);
  // For type 25 the list copies the chosen text into element 0 and marks the object as modified;
  // the current element stays at 2.
  EXPECT_EQ(Current("choice"), 2);
  EXPECT_EQ(Element("choice", 0), "Choice 4");
  EXPECT_EQ(ActiveData(object)->modified, 1);
}

TEST_F(DropDownList, WhereTheLookAsksForItThePopUpMenuRunsInstead) {
  struct Case {
    uint8_t type;
    int16_t look;
    uint8_t modern;
  } cases[] = {{5, 3, 1}, {26, 1, 1}, {26, 4, 1}, {26, 5, 1}, {25, 4, 1}, {25, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " look " << c.look);
    ModernSystemLook = c.modern;
    SetTexts("choice", Numbered(5), 2);
    Handle object = ListObject(c.type, c.look);
    MenuResponder responder;
    // The answer is prepared before the call, because the menu asks for it while OpenDropDownList
    // is running.
    responder.ChoosePopUpItem(3);
    EXPECT_EQ(OpenDropDownList(object), 1);
    EXPECT_FALSE(DropListSeen().seen);  // no list window
    ASSERT_EQ(responder.Questions().size(), 1u);
    EXPECT_EQ(Current("choice"), 3);
    // Through the menu, type 25 gets both results: the current element moves to 3 and the text
    // goes into element 0. In the list window its current element stays put.
    if (c.type == 25) {
      EXPECT_EQ(Element("choice", 0), "Choice 3");
      EXPECT_EQ(ActiveData(object)->modified, 1);
    }
    EXPECT_EQ(ActiveData(object)->head.rect.right, 170);  // given back
  }
}

// The largest array the list counts, scrolled to its end: its last rows are
// drawn and the list still answers its keys.
TEST_F(DropDownList, TheLastRowsOfTheLargestArrayAreShown) {
  TaggedValue array{};
  ASSERT_TRUE(DeclareArray(&array, kTagInteger, INT16_MAX, true, 0));
  // The last row is 32767, the largest int16_t, so any row counter that steps past it would
  // overflow.
  SetValueArrayCurrent(&array, INT16_MAX);
  Set("choice", array);
  Handle object = ListObject();
  {
    InputScript input;
    input.Key(win::VK_UP);
    input.Key(win::VK_RETURN);
    EXPECT_EQ(OpenDropDownList(object), 1);
  }
  const OpenListSeen& s = DropListSeen();
  ASSERT_TRUE(s.seen);
  // The list stops with its last page full: rows 32758 to 32767 show, and the bar is at its
  // maximum of 32757. Up then moves from 32767 to 32766.
  EXPECT_EQ(s.firstRow, INT16_MAX - 10 + 1);
  EXPECT_EQ(s.barMaximum, INT16_MAX - 10);
  EXPECT_EQ(Current("choice"), INT16_MAX - 1);
}

TEST_F(DropDownList, ADisabledOrNonArrayVariableOpensNothing) {
  SetTexts("choice", Numbered(5), 2);
  Handle object = ListObject();
  Disable("choice");
  MenuResponder responder;
  EXPECT_EQ(OpenDropDownList(object), 0);
  EXPECT_EQ(PopUpArrayMenu(object), 0);
  EventRecord key = KeyEvent(31, CurrentTicks());
  EXPECT_EQ(DropDownKey(object, &key), 0);
  // Stepping without opening the list has no result to check, so the unchanged current element
  // below shows that it did nothing.
  PrepareDropDownStep(object);
  DropStepNext();
  EXPECT_EQ(Current("choice"), 2);
  Handle none = DropDown(21, Rect{40, 20, 60, 170}, "number", 3);
  // This variable holds a plain number, so there are no elements to list, though it is enabled and
  // has a value.
  SetLong("number", 2);
  EXPECT_EQ(OpenDropDownList(none), 0);
  EXPECT_EQ(PopUpArrayMenu(none), 0);
  // Rows higher than the whole list: nothing opens.
  Handle tall = DropDown(21, Rect{70, 20, 90, 170}, "tall", 3);
  ActiveData(tall)->fontSize = 127;
  SetTexts("tall", Numbered(3), 1);
  EXPECT_EQ(OpenDropDownList(tall), 0);
  // Shows that the refusal came from the row height: the array itself is enabled and has three
  // elements.
  EXPECT_GT(DropRowHeight, kDropListMaxHeight);
  EXPECT_FALSE(DropListSeen().seen);
  EXPECT_TRUE(responder.Questions().empty());
}

}  // namespace

namespace {

// The hooks below are lambdas without captures, so each case passes its settings to them through
// these two variables.
bool gDropStopping = false;
bool gDropAborting = false;

}  // namespace

// A process asked to quit, or being aborted, ends the open list without a
// choice instead of waiting for input that will never come.
TEST_F(DropDownList, AStoppingOrAbortingProcessClosesTheList) {
  const FormShellHooks kept = FormShell();
  struct Case {
    const char* name;
    bool stopping, aborting;
  } cases[] = {{"asked to quit", true, false}, {"aborted", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTexts("choice", Numbered(5), 2);
    Handle object = ListObject();
    // Starts from the hooks in force, so that only the two under test differ.
    FormShellHooks hooks = kept;
    gDropStopping = c.stopping;
    gDropAborting = c.aborting;
    hooks.stopping = [] { return gDropStopping; };
    hooks.aborting = [] { return gDropAborting; };
    InstallFormShellHooks(&hooks);
    EXPECT_EQ(OpenDropDownList(object), 1);  // no input at all
    // The ordinary hooks go back at once, so the next case's setup and TearDown do not run in a
    // process that seems to be stopping.
    InstallFormShellHooks(&kept);
    EXPECT_EQ(DropWindow, nullptr);
    EXPECT_EQ(Current("choice"), 2);
  }
}
