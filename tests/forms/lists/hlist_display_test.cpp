// Hierarchical lists on screen: preparing for display, keys, type-ahead on the
// virtual clock, clicks and double clicks, in-place editing, and the two
// appearances drawn (golden images).
#include "forms/lists/hlist_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "framework/views/looks/vlooks.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/ports/control_tracking.h"
#include "toolkit/ports/port_geometry.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/regions.h"
#include "platform/base/endian.h"
#include "platform/tbx/menus.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Rows are forced to this height through `minRowHeight`, so the expected positions are plain
// multiples: row 3 starts 40 pixels below row 1, and a list 10 * 20 + 2 pixels high holds ten rows
// inside its frame.
constexpr int16_t kRowHeight = 20;

// The text is length-prefixed: byte 0 holds the count and the characters start at byte 1. The
// result is a copy, so it can still be compared after the item changes.
std::string ItemText(Handle item) {
  return std::string(reinterpret_cast<const char*>(HItem(item)->text + 1), HItem(item)->text[0]);
}

// Each test gets a fresh window and an empty `list_`. The usual path is `Add` to build the tree,
// `Prepare` to measure rows and make the scroll bar, then key or mouse events, then checks on the
// fields of `list_`. Several tests write `currentRow` or `firstVisibleRow` directly to set a
// starting point; that neither scrolls nor closes an editor. Whatever a test allocates must be
// gone by the end of `TearDown`, which compares handle counts.
class HListDisplay : public ::testing::Test {
 protected:
  FrameworkMemory memory_;  // the looks are framework objects
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    UseVirtualClock(true);
    StartGraphics();  // the looks' highlight colours
    InitStandardColours();
    // `Rect` takes top, left, bottom, right, so the window is 260 wide and 240 high, which leaves
    // room for the list's bottom edge at 212 and right edge at 200.
    const Rect bounds{60, 40, 300, 300};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "List"), true, 4,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    // `LocalToGlobalPoint` and the drawing calls work on the current port, so the mouse helpers
    // depend on this window staying current.
    SetCurrentPort(&window_->port);
    const Rect all = window_->port.portRect;
    EraseRectArea(&all);
    program_ = OpenProgramResources();  // the expand pictures
    ASSERT_GT(program_, 0);
    SetIconCache(&icons_);
    WarmUp();
    // The count is taken after the warm-up but before `HListInit`, so anything `list_` allocates
    // from here on has to be freed again.
    handles_ = LiveHandleCount();
    HListInit(&list_, 0, 255);
    list_.fontNumber = 21;
    list_.fontSize = 12;
    list_.minRowHeight = kRowHeight;
    // Ten whole rows: 200 pixels inside the one-pixel frame.
    list_.objectRect = Rect{10, 10, int16_t(10 + 10 * kRowHeight + 2), 200};
  }
  // Order matters here. The list and its bar go first, then the handles are compared, and only
  // then are the icons and the resource file released: `WarmUp` had loaded those before the count
  // was taken, so releasing them earlier would make the two numbers differ.
  void TearDown() override {
    HListDispose(&list_);
    // The bar is disposed separately from the list, through the field that is still read after
    // `HListDispose`. A test that leaves something other than a real control there must set the
    // field to null first.
    if (ControlHandle bar = reinterpret_cast<ControlHandle>(list_.scrollBar)) DisposeControlRecord(bar);
    EXPECT_EQ(LiveHandleCount(), handles_);  // items, rows and the editor all freed
    SetIconCache(nullptr);
    icons_.FreeAll();
    // `program_` starts at -1, so nothing is closed when `SetUp` stopped before opening the file.
    if (program_ > 0) CloseResourceFile(program_);
    DisposeWindowRecord(window_);
    UseVirtualClock(false);
    EndGraphics();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  // What the first drawing loads for good (the current look, the icons) is
  // loaded before the handles are counted.
  void WarmUp() {
    // A separate list is used, so `list_` starts untouched. It has a parent with a child because
    // the expand pictures are needed only for an item that can open.
    HList warm{};
    HListInit(&warm, 0, 255);
    warm.inDialog = 0;
    warm.objectRect = Rect{0, 0, 40, 100};
    Str255 p;
    SetP(p, "warm");
    Handle first = nullptr, last = nullptr;
    Handle parent = HListAppendItem(&warm, p, 0, 0, 0, 0, 0, 0, 0, &warm.firstItem, &warm.lastItem);
    HItem(parent)->firstChild = reinterpret_cast<uint64_t>(HListAppendItem(&warm, p, 0, 0, 0, 0, 0, 0, 0, &first, &last));
    for (uint8_t look : {uint8_t(0), uint8_t(1)}) {
      warm.pictureLook = look;
      // Clearing the base makes the next `HListPrepareDisplay` choose pictures for the look just
      // set, instead of keeping those of the previous pass.
      warm.expandPictureBase = 0;  // both pairs of pictures
      HListPrepareDisplay(&warm, 0, nullptr, nullptr, 0, nullptr);
      HListDraw(&warm);
      DisposeControlRecord(reinterpret_cast<ControlHandle>(warm.scrollBar));
      // A bar left in the field would be taken as the list's existing one by the next pass,
      // although it has just been disposed.
      warm.scrollBar = nullptr;
    }
    HListDispose(&warm);
  }
  // Appends at the end of the top level or of a parent's children. `HListAppendItem` works on a
  // first and last pointer pair. The list keeps such a pair for the top level, but here a parent
  // supplies only `firstChild`, so the last child is found by following `next`. For a third child
  // after "pear" and "plum", the walk starts at "pear" and stops at "plum".
  Handle Add(const std::string& text, Handle parent = nullptr) {
    Str255 p;
    SetP(p, text.c_str());
    Handle* first = &list_.firstItem;
    Handle* last = &list_.lastItem;
    Handle childFirst = nullptr, childLast = nullptr;
    if (parent != nullptr) {
      childFirst = reinterpret_cast<Handle>(HItem(parent)->firstChild);
      childLast = childFirst;
      while (childLast != nullptr && HItem(childLast)->next != 0) childLast = reinterpret_cast<Handle>(HItem(childLast)->next);
      first = &childFirst;
      last = &childLast;
    }
    Handle h = HListAppendItem(&list_, p, 0, 0, 0, 0, 1, 0, 0, first, last);
    // For a first child `childFirst` was null and the append filled it in; without this store the
    // parent would never learn of its child. For later children the same value is written back.
    if (parent != nullptr) HItem(parent)->firstChild = reinterpret_cast<uint64_t>(childFirst);
    return h;
  }
  void AddNumbered(int count) {
    for (int i = 1; i <= count; ++i) Add("Row " + std::to_string(i));
  }
  void Prepare() { HListPrepareDisplay(&list_, 0, nullptr, nullptr, 0, nullptr); }

  // The event carries the virtual clock's ticks, so the time between two keys is exactly what the
  // test passed to `Wait`, and zero if it did not wait.
  EventRecord KeyEvent(uint8_t character, uint16_t modifiers = 0) {
    EventRecord e{};
    e.kind = kKeyDown;
    e.message = character;
    e.modifiers = modifiers;
    e.ticks = CurrentTicks();
    return e;
  }
  // Returns whether the list handled the key and drops the separate `changed` result. Tests that
  // check `changed` call `HListKey` themselves.
  bool Key(uint8_t character, uint16_t modifiers = 0) {
    EventRecord e = KeyEvent(character, modifiers);
    bool changed = false;
    return HListKey(&list_, &e, &changed);
  }
  // A mouse-down at a local point of the window.
  EventRecord MouseAt(int16_t h, int16_t v, uint16_t modifiers = 0) {
    // `Point` takes the vertical coordinate first, the reverse of this function's parameters.
    Point p{v, h};
    LocalToGlobalPoint(&p);
    EventRecord e{};
    e.kind = kMouseDown;
    e.point = p;
    e.modifiers = modifiers;
    e.ticks = CurrentTicks();
    return e;
  }
  // Rows count from 1, while `firstVisibleRow` is the number of rows scrolled off above. With 9
  // scrolled off, row 10 gives 10 - 9 - 1 = 0 and sits at the top of the content. The result is
  // narrowed to 16 bits, so use it for rows near the visible ones.
  int16_t RowTop(int16_t row) const {
    return int16_t(list_.contentRect.top + (row - list_.firstVisibleRow - 1) * list_.rowHeight);
  }
  std::string CurrentText() {
    Handle h = HListCurrentItem(&list_);
    return h == nullptr ? "" : ItemText(h);
  }
  // A tick is a sixtieth of a second and the clock is moved in microseconds. The division rounds
  // down: 10 ticks give 166,666, just short of the tenth tick, and the added 1 carries the clock
  // past it.
  static void Wait(uint32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1); }
  ::testing::AssertionResult Golden(const char* name) {
    return testkit::MatchesGolden(*PortSurface(&window_->port), QZ_FORMS_GOLDEN, QZ_FORMS_IMAGES, name,
                                  testkit::GoldenOptions{8, 40});
  }

  WindowPtr window_ = nullptr;
  int16_t program_ = -1;
  IconCache icons_;
  HList list_{};
  int32_t handles_ = 0;
};

// With 100 rows and 10 to a page, the largest scroll position is 100 - 10 = 90, which leaves row
// 100 on the last line.
TEST_F(HListDisplay, PreparingMeasuresRowsAndMakesAScrollBar) {
  AddNumbered(100);
  Prepare();
  EXPECT_EQ(list_.rowHeight, kRowHeight);
  EXPECT_EQ(list_.fontAscent + list_.fontDescent + list_.fontLeading, kRowHeight);
  EXPECT_EQ(list_.pageRows, 10);
  EXPECT_EQ(list_.currentRow, 1);  // no current item: the first row
  ControlHandle bar = reinterpret_cast<ControlHandle>(list_.scrollBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetControlRecordMaximum(bar), 90);
  EXPECT_EQ(GetControlRecordViewSize(bar), 10);  // a page of whole rows
  // The bar overlaps the list's one-pixel frame, so one pixel of its width is not taken from the
  // content. A bar 16 wide would give 200 - 1 - 15 = 184.
  EXPECT_EQ(list_.contentRect.right, 200 - 1 - (bar->rect.right - bar->rect.left - 1));
  EXPECT_TRUE(list_.displayed);
  Rect row;
  Point pen;
  // The list has 100 rows, so 101 is the first number past the end.
  HListRowGeometry(&list_, 101, &row, &pen);
  EXPECT_EQ(row.bottom, 0);  // outside the rows: all zeros
  HListRowGeometry(&list_, 3, &row, &pen);
  EXPECT_EQ(row.top, list_.contentRect.top + 2 * kRowHeight);
  // The baseline lies below the leading and the ascent, so the leading is the space above the
  // text.
  EXPECT_EQ(pen.v, row.top + list_.fontLeading + list_.fontAscent);
  EXPECT_EQ(pen.h, list_.contentRect.left + 2);
}

// With ten rows shown, row 50 gives rows 46 to 55. Row 98 would need rows past the end, so the
// view stops at 91 to 100, and row 3 cannot scroll above row 1.
TEST_F(HListDisplay, CentreOnDisplayPutsTheCurrentRowInTheMiddle) {
  struct Case {
    int16_t current;
    int16_t firstShown;
  } cases[] = {{50, 46}, {98, 91}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    // The previous list and its bar must go before `HListInit` starts the structure afresh;
    // otherwise their handles would be lost and the count in `TearDown` would not match.
    HListDispose(&list_);
    if (ControlHandle bar = reinterpret_cast<ControlHandle>(list_.scrollBar)) DisposeControlRecord(bar);
    HListInit(&list_, 1, 255);
    list_.fontNumber = 21;
    list_.fontSize = 12;
    list_.minRowHeight = kRowHeight;
    list_.objectRect = Rect{10, 10, int16_t(10 + 10 * kRowHeight + 2), 200};
    AddNumbered(100);
    // The rows are numbered before `currentRow` is set, so that the number already stands for an
    // item when `Prepare` runs.
    HListUpdateRows(&list_);
    list_.currentRow = c.current;
    Prepare();
    EXPECT_EQ(list_.firstVisibleRow + 1, c.firstShown);
    EXPECT_FALSE(list_.centreOnDisplay);  // once only
  }
}

// A page key moves nine rows, one less than the page, so one row stays as context: 30 goes to 21
// and 1 to 10. Near an end the target is held to the last or first row: 95 + 9 = 104 becomes 100.
// A key that cannot move the row returns false, and row 0 means that no row is current.
TEST_F(HListDisplay, MovingKeysStopAtTheEnds) {
  AddNumbered(100);
  Prepare();
  struct Case {
    const char* name;
    int16_t from;
    uint8_t key;
    bool handled;
    int16_t to;
  } cases[] = {
      {"page up from 2", 2, 11, true, 1},
      {"page up from 1", 1, 11, false, 1},
      {"page up from 30", 30, 11, true, 21},
      {"page down near the end", 95, 12, true, 100},
      {"page down at the end", 100, 12, false, 100},
      {"page down from 1", 1, 12, true, 10},
      {"up with no row selects the last", 0, 30, true, 100},
      {"down with no row selects the first", 0, 31, true, 1},
      {"up at the first row", 1, 30, false, 1},
      {"down at the last row", 100, 31, false, 100},
      {"home", 40, 1, true, 1},
      {"end", 40, 4, true, 100},
      {"a control key", 40, 7, false, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the row directly leaves the view where the previous case left it, so the key itself
    // has to bring the new row into sight.
    list_.currentRow = c.from;
    list_.userChanged = 0;
    EXPECT_EQ(Key(c.key), c.handled);
    EXPECT_EQ(list_.currentRow, c.to);
    if (!c.handled) continue;
    // The current row is in view after every key that moved it.
    EXPECT_GE(list_.currentRow, list_.firstVisibleRow + (c.to > 0 ? 1 : 0));
    EXPECT_LE(list_.currentRow, list_.firstVisibleRow + 10);
  }
  // End shows the last page, with 100 - 10 = 90 rows above it. Home returns to 0, and the scroll
  // bar's value has to follow.
  list_.currentRow = 50;
  Key(4);
  EXPECT_EQ(list_.firstVisibleRow, 90);
  Key(1);
  EXPECT_EQ(list_.firstVisibleRow, 0);
  EXPECT_EQ(GetControlRecordValue(reinterpret_cast<ControlHandle>(list_.scrollBar)), 0);
}

// Each key extends a prefix, and the first text that does not sort before it is selected. This
// needs sorted items: apple, apricot, banana, the two b texts, berry, cherry.
TEST_F(HListDisplay, TypeAheadResetsAfterAPauseAndKeepsTenCharacters) {
  for (const char* t : {"apple", "apricot", "banana", "berry", "cherry", "bbbbbbbbbbb", "bbbbbbbbbbz"}) Add(t);
  Prepare();
  HListSort(&list_, true);
  Wait(100);  // a fresh buffer
  Key('b');
  EXPECT_EQ(CurrentText(), "banana");
  EXPECT_TRUE(list_.userChanged);
  Wait(45);  // 45 ticks is not yet a pause
  Key('e');
  EXPECT_EQ(CurrentText(), "berry");
  // One tick past the limit starts a new prefix. If the old one were kept, the search would be for
  // "bec" and would stay on "berry" instead of reaching "cherry".
  Wait(46);
  Key('c');
  EXPECT_EQ(CurrentText(), "cherry");
  Wait(46);
  // The clock stands still between these keys, so they form one prefix: "a" and "ap" both find
  // "apple", and only "apr" moves on to "apricot".
  Key('a');
  Key('p');
  Key('r');
  EXPECT_EQ(CurrentText(), "apricot");
  // Twelve quick b's keep ten: the eleven b's sort first among the texts not before them.
  Wait(46);
  // If all twelve were kept, the text of eleven b's would sort before the prefix and the one
  // ending in z would be found instead.
  for (int i = 0; i < 12; ++i) Key('b');
  EXPECT_EQ(CurrentText(), "bbbbbbbbbbb");
}

// Which items are searched depends on the current one: an open item's children, otherwise the
// items on its own level. "pear", "pecan" and "pistachio" all begin with p, so the answer shows
// which group was searched.
TEST_F(HListDisplay, TypeAheadSearchesTheCurrentGroup) {
  Handle fruit = Add("fruit");
  Add("pear", fruit);
  Add("plum", fruit);
  Add("grape", fruit);
  Handle nuts = Add("nuts");
  Add("pecan", nuts);
  Add("pistachio");
  HListSetExpanded(fruit, true);
  HListSetExpanded(nuts, true);
  Prepare();
  HListSelectItem(&list_, fruit, false, -1);
  Wait(100);
  Key('p');  // the open item's children
  EXPECT_EQ(CurrentText(), "pear");
  Wait(100);
  // The current item is now "pear", which has no children, so its siblings are searched. "p" finds
  // "pear" again, and "pl" passes it and finds "plum".
  Key('p');
  Key('l');
  EXPECT_EQ(CurrentText(), "plum");
  // From a top-level item the top level is searched, past an open sibling's rows.
  HListSelectItem(&list_, nuts, false, -1);
  // While "nuts" is open, its child "pecan" would be searched. `HListCollapseItem` is given only
  // the item, not the list, so the list must be marked and its rows rebuilt before the row numbers
  // agree with the tree.
  HListCollapseItem(nuts);
  HListMarkForRebuild(&list_);
  HListUpdateRows(&list_);
  Wait(100);
  Key('p');
  EXPECT_EQ(CurrentText(), "pistachio");
}

// Key 29 opens the current item and 28 closes it; the row count follows at once, from 2 to 3 and
// back. On an item without children the key is reported as not handled.
TEST_F(HListDisplay, ArrowsOpenAndCloseItems) {
  Handle parent = Add("parent");
  Add("child", parent);
  Add("other");
  Prepare();
  HListSelectItem(&list_, parent, false, -1);
  EXPECT_TRUE(Key(29));
  EXPECT_TRUE(HListGetExpanded(parent));
  EXPECT_EQ(list_.rowCount, 3);
  EXPECT_TRUE(Key(28));
  EXPECT_FALSE(HListGetExpanded(parent));
  EXPECT_EQ(list_.rowCount, 2);
  list_.currentRow = 2;  // "other" has no children
  EXPECT_FALSE(Key(29));
}

TEST_F(HListDisplay, ClicksSelectOpenAndDoubleClick) {
  list_.pictureLook = 1;
  // Outside a dialog, a double click opens the item. In a dialog it is reported as the accept
  // button, which another test checks.
  list_.inDialog = 0;
  Handle parent = Add("parent");
  Add("child", parent);
  Add("other");
  Prepare();
  ASSERT_GT(list_.expandPictureWidth, 4);  // the triangles were found
  int16_t hit = 0;
  // Ten pixels past the expand picture, so that the click lands on the text and does not start
  // tracking the picture.
  const int16_t textH = int16_t(list_.contentRect.left + list_.expandPictureWidth + 10);
  // Below the last row: nothing.
  list_.currentRow = 2;
  list_.userChanged = 0;
  // The parent is still closed, so there are two rows and the third position is empty space inside
  // the list.
  EventRecord below = MouseAt(textH, int16_t(RowTop(3) + 5));
  EXPECT_FALSE(HListClick(&list_, &below, &hit));
  EXPECT_EQ(list_.currentRow, 2);
  EXPECT_FALSE(list_.userChanged);
  // On the text: selected, not opened.
  EventRecord onText = MouseAt(textH, int16_t(RowTop(1) + 5));
  EXPECT_FALSE(HListClick(&list_, &onText, &hit));
  EXPECT_EQ(list_.currentRow, 1);
  EXPECT_FALSE(HListGetExpanded(parent));
  EXPECT_TRUE(list_.userChanged);
  // Again within the double-click time: opened, reported as a double click.
  Wait(10);
  EventRecord again = MouseAt(textH, int16_t(RowTop(1) + 5));
  EXPECT_TRUE(HListClick(&list_, &again, &hit));
  EXPECT_TRUE(HListGetExpanded(parent));
  // Two slow clicks are two single clicks.
  list_.currentRow = 3;
  EventRecord first = MouseAt(textH, int16_t(RowTop(3) + 5));
  HListClick(&list_, &first, &hit);
  // One tick more than the double-click time, so the second click at the same place must count as
  // a new single click.
  Wait(DoubleClickTicks() + 1);
  EventRecord second = MouseAt(textH, int16_t(RowTop(3) + 5));
  EXPECT_FALSE(HListClick(&list_, &second, &hit));
  EXPECT_EQ(hit, 0);
}

// `inDialog` is left as `HListInit` set it, and items from `Add` are acceptable unless changed.
// The second click within the time returns true and puts the button's number in `hit`.
TEST_F(HListDisplay, ADialogDoubleClickOnAnAcceptableItemReportsTheAcceptButton) {
  Add("one");
  Add("two");
  Prepare();
  int16_t hit = 0;
  const int16_t h = int16_t(list_.contentRect.left + 20);
  EventRecord a = MouseAt(h, int16_t(RowTop(2) + 5));
  HListClick(&list_, &a, &hit);
  Wait(5);
  EventRecord b = MouseAt(h, int16_t(RowTop(2) + 5));
  EXPECT_TRUE(HListClick(&list_, &b, &hit));
  EXPECT_EQ(hit, list_.acceptButton);
}

TEST_F(HListDisplay, ReleasingOutsideTheExpandPictureChangesNothing) {
  list_.pictureLook = 1;
  Handle parent = Add("parent");
  Add("child", parent);
  Add("other");
  Prepare();
  list_.currentRow = 2;
  list_.userChanged = 0;
  // Four pixels in is on the picture, which the click test requires to be wider than 4.
  const int16_t h = int16_t(list_.contentRect.left + 4);
  const int16_t v = int16_t(RowTop(1) + 5);
  Point inside{v, h}, outside{int16_t(v + 60), int16_t(h + 150)};
  LocalToGlobalPoint(&inside);
  LocalToGlobalPoint(&outside);
  const win::POINT in = GlobalToScreen(inside), out = GlobalToScreen(outside);
  {
    // Tracking follows the mouse after the press, so a hand-made event is not enough. The script
    // supplies press, move and release; the press is taken off the queue here, and the rest is
    // left for `HListClick` to follow.
    InputScript input;
    input.Press(in.x, in.y);
    input.MoveTo(out.x, out.y);
    input.Release(out.x, out.y);
    EventRecord down{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
    int16_t hit = 0;
    EXPECT_FALSE(HListClick(&list_, &down, &hit));
  }
  EXPECT_EQ(list_.currentRow, 2);
  EXPECT_FALSE(HListGetExpanded(parent));
  EXPECT_FALSE(list_.userChanged);
  {
    InputScript input;
    input.Click(in.x, in.y);
    EventRecord down{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
    int16_t hit = 0;
    HListClick(&list_, &down, &hit);
  }
  EXPECT_EQ(list_.currentRow, 1);
  EXPECT_TRUE(HListGetExpanded(parent));  // released on the picture: opened
}

TEST_F(HListDisplay, InPlaceEditingStoresTheText) {
  list_.inDialog = 0;
  list_.editAllowed = 1;
  Handle a = Add("alpha");
  Handle b = Add("beta");
  HItem(a)->enterable = 1;
  HItem(b)->enterable = 1;
  Prepare();
  // Command-Return opens the editor on the current row, while a plain Return, sent further down,
  // closes it and stores the text.
  list_.currentRow = 1;
  EXPECT_TRUE(Key(13, kCommandKey));
  ASSERT_TRUE(HListIsEditing(&list_));
  bool changed = false;
  // The first typed character replaces the whole old text. "Zed" less one backspace therefore
  // leaves "Ze", with nothing of "alpha" around it.
  for (uint8_t c : std::string("Zed")) {
    EventRecord e = KeyEvent(c);
    EXPECT_TRUE(HListKey(&list_, &e, &changed));
    EXPECT_TRUE(changed);
  }
  EventRecord back = KeyEvent(8);
  HListKey(&list_, &back, &changed);
  list_.userChanged = 0;
  EXPECT_TRUE(Key(13));  // Return stores
  EXPECT_FALSE(HListIsEditing(&list_));
  EXPECT_EQ(ItemText(a), "Ze");
  EXPECT_EQ(list_.editedRow, 1);
  EXPECT_TRUE(list_.userChanged);
  // Escape cancels.
  list_.currentRow = 2;
  HListBeginEdit(&list_);
  Key('x');
  EXPECT_TRUE(Key(27));
  EXPECT_EQ(ItemText(b), "beta");
  // Selecting another item closes the editor into the item it was editing.
  list_.currentRow = 2;
  HListBeginEdit(&list_);
  Key('y');
  // The editor must close before the current row changes, or "y" would be written into "alpha",
  // the newly selected item.
  HListSelectItem(&list_, a, false, -1);
  EXPECT_FALSE(HListIsEditing(&list_));
  EXPECT_EQ(ItemText(b), "y");
  EXPECT_EQ(ItemText(a), "Ze");
  // A filter beeps away what it does not hold.
  uint8_t digits[32] = {};
  // The filter is a set of 256 bits whose last byte holds the lowest characters. '7' is 55, so it
  // is bit 7 of byte 31 - 6 = 25; '8' is 56 and falls on bit 0 of byte 24.
  for (int c = '0'; c <= '9'; ++c) digits[31 - c / 8] |= uint8_t(1 << (c % 8));
  HListPrepareDisplay(&list_, 0, reinterpret_cast<ControlHandle>(list_.scrollBar), nullptr, 1, digits);
  HListBeginEdit(&list_);
  Key('q');
  Key('7');
  EventRecord enter = KeyEvent(3);
  EXPECT_TRUE(HListEndEditOnEvent(&list_, &enter));
  EXPECT_EQ(ItemText(a), "7");
}

TEST_F(HListDisplay, PictureReferencesOutOfRangeDrawNothing) {
  for (int32_t reference : {0, 0x30000, 0x7FFFFFFF, -5, 0x10000 + 30000}) {
    // Starting from 9 shows that the zeros are written by the call and not left over.
    int16_t height = 9, width = 9;
    GetPictureRefSize(reference, &height, &width);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(width, 0);
  }
  int16_t height = 0, width = 0;
  GetPictureRefSize(140, &height, &width);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 10);
}

TEST_F(HListDisplay, BothAppearancesDraw) {
  // Look 1 draws triangles and look 0 dotted lines. Each pass builds the same tree again in a new
  // list.
  for (int look = 1; look >= 0; --look) {
    SCOPED_TRACE(look);
    HListDispose(&list_);
    if (ControlHandle bar = reinterpret_cast<ControlHandle>(list_.scrollBar)) DisposeControlRecord(bar);
    HListInit(&list_, 0, 255);
    list_.fontNumber = 21;
    list_.fontSize = 12;
    list_.minRowHeight = 18;
    list_.objectRect = Rect{10, 10, 150, 220};
    list_.pictureLook = uint8_t(look);
    list_.inDialog = 0;
    Handle fruit = Add("Fruit");
    Add("Pear", fruit);
    Handle plum = Add("Plum", fruit);
    Add("Damson", plum);
    Add("Quince", fruit);
    Handle nuts = Add("Nuts");
    Add("Pecan", nuts);
    Handle loose = Add("Loose item");
    HItem(loose)->badge = 7;
    // Only "Fruit" is opened, so six rows show: Fruit, Pear, Plum, Quince, Nuts and Loose item.
    // "Damson" and "Pecan" stay hidden under closed parents.
    HListSetExpanded(fruit, true);
    Prepare();
    list_.currentRow = 2;
    const Rect all = window_->port.portRect;
    // Both passes draw in the same window, so the first look has to be erased before the second is
    // compared.
    EraseRectArea(&all);
    OutlineRect(&list_.objectRect);
    HListDraw(&list_);
    DrawControlRecord(reinterpret_cast<ControlHandle>(list_.scrollBar));
    EXPECT_TRUE(Golden(look == 1 ? "hlist_triangles" : "hlist_dotted_lines"));
  }
}

}  // namespace

namespace {

// An answer holds the menu's id in the high 16 bits and the item number in the low 16. Submenu ids
// count only the top items with children: Fruit is 1, Loose has none, Nuts is 2. So (1 << 16) | 2
// is Fruit's second child, "Plum".
TEST_F(HListDisplay, PopUpMenusChooseTopItemsAndChildren) {
  Handle fruit = Add("Fruit");
  Handle pear = Add("Pear", fruit);
  Add("Perry", pear);  // a grandchild: a row, but no menu of its own
  Add("Plum", fruit);
  Add("Loose");
  Handle nuts = Add("Nuts");
  Add("Pecan", nuts);
  HListPreparePopup(&list_);
  EXPECT_EQ(list_.displayKind, 0);
  EXPECT_EQ(list_.rowCount, 7);  // every level
  EXPECT_EQ(list_.scrollBar, reinterpret_cast<Handle>(intptr_t(-1)));
  list_.scrollBar = nullptr;  // the fixture's to dispose otherwise
  struct Case {
    const char* name;
    int32_t answer;
    const char* chosen;
  } cases[] = {
      {"a top-level item", (990 << 16) | 3, "Nuts"},
      {"the second child of the first submenu", (1 << 16) | 2, "Plum"},
      {"the second submenu", (2 << 16) | 1, "Pecan"},
      {"nothing", 0, "Pecan"},
  };
  // The order of the cases matters: the last one chooses nothing and expects "Pecan", left by the
  // case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuResponder responder;
    if (c.answer != 0) responder.AnswerPopUp(c.answer);
    EventRecord e = MouseAt(20, 20);
    HListPopupMenu(&list_, &e);
    EXPECT_EQ(CurrentText(), c.chosen);
    ASSERT_EQ(responder.Questions().size(), 1u);
    EXPECT_EQ(responder.Questions()[0].itemCount, 3);
  }
  EXPECT_EQ(HItem(fruit)->badge, 1);  // the submenu ids stay in the badges
  EXPECT_EQ(HItem(nuts)->badge, 2);
  EXPECT_EQ(FindMenuById(1), nullptr);  // the menus are gone
  ResetMenuManager();  // the layer's bar, made at first use
}

// A standard recording is opened and closed inside the recorder's own, so both must work on the
// same port at once.
TEST_F(HListDisplay, PictureRecordingKeepsTheLengthInThePicture) {
  PictureRecorder* recorder = BeginPictureRecording();
  ASSERT_NE(recorder, nullptr);
  const Rect frame{0, 0, 50, 50};
  PicHandle standard = OpenPictureRecording(&frame);
  for (int16_t i = 0; i < 40; ++i) {
    const Rect r{i, i, int16_t(i + 5), int16_t(i + 7)};
    PaintRectArea(&r);
  }
  ClosePictureRecording();
  if (standard != nullptr) FreeHandle(standard);
  PicHandle picture = nullptr;
  EndPictureRecording(&recorder, &picture);
  EXPECT_EQ(recorder, nullptr);
  ASSERT_NE(picture, nullptr);
  const int32_t size = HandleByteSize(picture);
  // Each of the 40 rectangles takes four 16-bit coordinates, 8 bytes, so a complete picture must
  // be larger than 320 bytes.
  EXPECT_GT(size, 40 * 8);
  // The picture's first two bytes hold its length, high byte first, and only the low 16 bits of
  // it.
  EXPECT_EQ(LoadBE16(*picture), uint16_t(size));  // trimmed to its bytes
  EXPECT_EQ(window_->port.procs, nullptr);        // the port's procedures are back
  // `EndPictureRecording` hands the picture to the caller, so it must be freed here for the handle
  // count to match.
  FreeHandle(picture);
}

}  // namespace

namespace {

// The cases build on each other: a page moves nine rows, from 0 to 9, and the arrow then moves one
// more, to 10. The list's first row and the bar's value must agree after each.
TEST_F(HListDisplay, TheScrollBarPagesAndItsArrowsStep) {
  AddNumbered(100);
  Prepare();
  ControlHandle bar = reinterpret_cast<ControlHandle>(list_.scrollBar);
  ASSERT_NE(bar, nullptr);
  // A point in the bar's page-down track, one in its down arrow.
  const int16_t h = int16_t((bar->rect.left + bar->rect.right) / 2);
  Point pageDown{int16_t(bar->rect.bottom - 40), h}, downArrow{int16_t(bar->rect.bottom - 5), h};
  struct Case {
    const char* name;
    Point at;
    int16_t firstAfter;
  } cases[] = {{"page down", pageDown, 9}, {"down arrow", downArrow, 10}};
  InstallTrackControlPatch();  // as start-up does
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wait(10);  // the tracking's action runs at most once every 2 ticks
    Point global = c.at;
    LocalToGlobalPoint(&global);
    const win::POINT screen = GlobalToScreen(global);
    InputScript input;
    input.Click(screen.x, screen.y);
    EventRecord down{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
    int16_t hit = 0;
    HListClick(&list_, &down, &hit);
    EXPECT_EQ(hit, 2000);
    EXPECT_EQ(list_.firstVisibleRow, c.firstAfter);
    EXPECT_EQ(GetControlRecordValue(bar), c.firstAfter);
  }
  RemoveTrackControlPatch();
}

// With `keepEditOnRebuild` set, the editor stays open while its item goes. Closing it must then
// drop the typed "q" without marking the list as changed, since there is no item left to take it.
TEST_F(HListDisplay, AnEditedItemRemovedMeanwhileIsNotWritten) {
  list_.editAllowed = 1;
  Handle a = Add("alpha");
  Add("beta");
  Prepare();
  list_.currentRow = 1;
  HListBeginEdit(&list_);
  ASSERT_TRUE(HListIsEditing(&list_));
  Key('q');
  list_.keepEditOnRebuild = 1;
  HListRemoveItem(&list_, a, true);  // the language removed it under the editor
  list_.keepEditOnRebuild = 0;
  list_.userChanged = 0;
  HListCloseEdit(&list_);
  EXPECT_FALSE(HListIsEditing(&list_));
  EXPECT_FALSE(list_.userChanged);
  HListUpdateRows(&list_);
  ASSERT_EQ(list_.rowCount, 1);
  EXPECT_EQ(ItemText(HListRowItem(&list_, 1)), "beta");
}

}  // namespace

namespace {

TEST_F(HListDisplay, DialogButtonsFollowTheCurrentItem) {
  WindowPtr dialog = LoadDialogResource(301, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  ASSERT_NE(dialog, nullptr);
  int16_t type = 0;
  Rect box{};
  // The button is placed on the box of dialog item 1, the same number that `acceptButton` is given
  // below.
  ASSERT_TRUE(GetDialogItem(dialog, 1, &type, &box));
  ControlHandle button = NewControlRecord(dialog, &box, reinterpret_cast<ConstStringPtr>("\x02" "OK"), false, 0, 0, 1,
                                          0, 0);
  ASSERT_NE(button, nullptr);
  list_.acceptButton = 1;
  list_.thirdButton = 0;
  list_.expandButton = 0;
  Handle yes = Add("acceptable");
  Handle no = Add("not acceptable");
  HItem(no)->acceptable = 0;
  HListUpdateRows(&list_);
  struct Case {
    const char* name;
    Handle item;
    uint8_t hilite;
  } cases[] = {{"acceptable", yes, 0}, {"not acceptable", no, kControlInactive}, {"none", nullptr, kControlInactive}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.item != nullptr) {
      HListSelectItem(&list_, c.item, false, -1);
    } else {
      // Row 0 stands for no current item, and then there is nothing to accept, so the button must
      // be inactive.
      list_.currentRow = 0;
    }
    HListUpdateDialogButtons(&list_, dialog);
    EXPECT_EQ(button->hilite, c.hilite);
  }
  DisposeControlRecord(button);
  DisposeDialogRecord(dialog);
  // The dialog's resources stay loaded in the program's file until released.
  for (ResType t : {FourCC("DLOG"), FourCC("DITL")}) ReleaseResourceData(FetchResource(t, 301));
}

}  // namespace

namespace {

TEST_F(HListDisplay, AnItemMadeAfterTheEditedOneWasRemovedKeepsItsText) {
  // Freed item blocks are handed out again: the editor must not take the
  // new item for the one it was editing.
  list_.editAllowed = 1;
  Handle a = Add("alpha");
  Add("beta");
  Prepare();
  list_.currentRow = 1;
  HListBeginEdit(&list_);
  ASSERT_TRUE(HListIsEditing(&list_));
  Key('q');
  list_.keepEditOnRebuild = 1;
  HListRemoveItem(&list_, a, true);
  std::vector<Handle> added;
  // Several items are added to make it likely that one receives the removed item's block. An
  // editor that went by the handle alone would then write "q" into it.
  for (int i = 0; i < 8; ++i) added.push_back(Add("gamma"));
  list_.keepEditOnRebuild = 0;
  HListCloseEdit(&list_);
  EXPECT_FALSE(HListIsEditing(&list_));
  for (Handle h : added) EXPECT_EQ(ItemText(h), "gamma");
}

// Row numbers are 16-bit and end at 32,767, so loops over the rows must stop there without
// stepping past it.
TEST_F(HListDisplay, ListsOfMoreRowsThanARowNumberHoldsStayUsable) {
  // 32,767 rows are counted; the item below them has no row.
  for (int i = 0; i < 32768; ++i) Add(i == 32767 ? "last" : "b");
  Prepare();
  ASSERT_EQ(list_.rowCount, 32767);
  list_.currentRow = 1;
  // No row sorts at or after "z", so the search runs to the very end, and the key counts as
  // handled although the current row stays.
  EXPECT_TRUE(Key('z'));  // type-ahead runs over every row to the end
  EXPECT_EQ(list_.currentRow, 1);
  // The item can be selected, but it has no row to make current, hence row 0.
  EXPECT_TRUE(HListSelectItem(&list_, list_.lastItem, false, -1));
  EXPECT_EQ(list_.currentRow, 0);
  // Twelve rows are left below the first shown position and the page takes ten, so only two of the
  // requested 32,768 can be scrolled.
  list_.firstVisibleRow = 32767 - 12;
  HListScrollRows(&list_, int16_t(-32768));  // two rows, then nothing more to scroll
  EXPECT_EQ(list_.firstVisibleRow, 32767 - 10);
}

// True when no pixel of the rectangle was drawn on (the window was white).
::testing::AssertionResult StaysWhite(const gfx::Surface& surface, const Rect& r) {
  for (int16_t v = r.top; v < r.bottom; ++v) {
    for (int16_t h = r.left; h < r.right; ++h) {
      // Only the 24 colour bits are compared; the top byte of a pixel is ignored.
      if ((surface.PixelAt(h, v) & 0xFFFFFF) != (gfx::kWhite & 0xFFFFFF)) {
        return ::testing::AssertionFailure() << "drawn at " << h << "," << v;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(HListDisplay, DrawingStaysInsideTheCallersClipAndTheList) {
  list_.editAllowed = 1;
  AddNumbered(40);
  Prepare();
  const Rect all = window_->port.portRect;
  const gfx::Surface& surface = *PortSurface(&window_->port);
  // A caller that allows only the top half of the list gets nothing below it.
  EraseRectArea(&all);
  RgnHandle before = NewRegion();
  GetClipRegion(before);
  const Rect half{0, 0, 110, all.right};
  ClipToRect(&half);
  HListDraw(&list_);
  // Row 8 lies wholly below the clip's edge at 110, so drawing its state must leave no pixel at
  // all.
  HListDrawRowState(&list_, 8, true);
  // The full clip has to be back before the later drawing, or the check above the list would pass
  // merely because drawing was cut off.
  SetClipRegion(before);
  FreeRegion(before);
  EXPECT_TRUE(StaysWhite(surface, Rect{110, 0, all.bottom, all.right}));
  // The rows move 20 up: the editor's row is above the list now, and its
  // frame is not drawn there.
  list_.currentRow = 1;
  HListBeginEdit(&list_);
  ASSERT_TRUE(HListIsEditing(&list_));
  EraseRectArea(&all);
  // Written directly so that the editor stays open; `HListSelectItem` would close it.
  list_.currentRow = 0;
  HListScrollRows(&list_, -1);
  HListDraw(&list_);
  EXPECT_TRUE(StaysWhite(surface, Rect{0, 0, list_.objectRect.top, all.right}));
  HListCancelEdit(&list_);
}

}  // namespace

namespace {

int CountControls(WindowPtr window) {
  int n = 0;
  for (ControlHandle c = FirstWindowControl(window); c != nullptr; c = NextWindowControl(c)) ++n;
  return n;
}

// A second `Prepare` must find the bar through `list_.scrollBar`. A new one each time would add
// controls to the window, and the earlier ones would no longer be reachable from the list.
TEST_F(HListDisplay, ShowingAListAgainKeepsItsOneScrollBar) {
  AddNumbered(30);
  const int before = CountControls(window_);
  Prepare();
  const Handle bar = list_.scrollBar;
  Prepare();  // the object is shown again, no bar handed in
  EXPECT_EQ(list_.scrollBar, bar);
  EXPECT_EQ(CountControls(window_), before + 1);
  EXPECT_EQ(list_.contentRect.right, list_.objectRect.right - 1 - (ScrollBarWidth() - 1));
}

// A row procedure of the owner that removes the rows after its own.
HList* gPruned = nullptr;
// The following item is read before the removal, because `next` belongs to the item being removed.
// The list itself is reached through `gPruned`, which must be set before any row is drawn.
void PruneFollowingRows(HListRowBlock* block) {
  Handle next = reinterpret_cast<Handle>(HItem(block->item)->next);
  while (next != nullptr) {
    Handle after = reinterpret_cast<Handle>(HItem(next)->next);
    HListRemoveItem(gPruned, next, true);
    next = after;
  }
}

// Drawing row 3 removes rows 4 to 6, so the drawing loop must notice that the rows changed and
// stop instead of going on to items that no longer exist.
TEST_F(HListDisplay, ARowProcedureThatRemovesRowsEndsTheDrawing) {
  AddNumbered(6);
  Handle third = HListRowItem(&list_, 3);
  HListUpdateRows(&list_);
  third = HListRowItem(&list_, 3);
  ASSERT_NE(third, nullptr);
  HItem(third)->rowProc = reinterpret_cast<uint64_t>(&PruneFollowingRows);
  gPruned = &list_;
  Prepare();
  HListDraw(&list_);
  HListScrollToCurrent(&list_, true);
  HListUpdateRows(&list_);
  EXPECT_EQ(list_.rowCount, 3);
  gPruned = nullptr;
}

}  // namespace

namespace {

TEST_F(HListDisplay, ARowFarBelowTheFirstShownIsNotDrawnOverTheShownRows) {
  // Row 3277 lies 65,520 pixels below row 1: 16 bits of position wrap there.
  AddNumbered(4000);
  Prepare();
  HListDraw(&list_);
  const gfx::Surface& surface = *PortSurface(&window_->port);
  std::vector<uint32_t> before;
  for (int16_t v = list_.contentRect.top; v < list_.contentRect.bottom; ++v) {
    for (int16_t h = list_.contentRect.left; h < list_.contentRect.right; ++h) before.push_back(surface.PixelAt(h, v));
  }
  // In 16 bits 65,520 becomes -16, so row 3277 would cover the top 4 pixels of row 1. Row 3278, at
  // 65,540, would land 4 pixels below row 1's top. Neither may change a pixel.
  HListDrawRowState(&list_, 3277, true);
  HListDrawRow(&list_, 3278, true);
  size_t i = 0;
  for (int16_t v = list_.contentRect.top; v < list_.contentRect.bottom; ++v) {
    for (int16_t h = list_.contentRect.left; h < list_.contentRect.right; ++h) {
      ASSERT_EQ(surface.PixelAt(h, v), before[i++]) << "drawn at " << h << "," << v;
    }
  }
  Rect row;
  Point pen;
  HListRowGeometry(&list_, 3277, &row, &pen);
  // The geometry must also report a place below the content, not the wrapped one.
  EXPECT_GE(row.top, list_.contentRect.bottom);
}

}  // namespace

namespace {

TEST_F(HListDisplay, AnEditorScrolledFarAwayComesBackOnItsRow) {
  // 3277 rows of 20 pixels: a move of 65,540 pixels, 4 in 16 bits.
  list_.editAllowed = 1;
  AddNumbered(4000);
  Prepare();
  list_.currentRow = 2;
  HListBeginEdit(&list_);
  ASSERT_TRUE(HListIsEditing(&list_));
  // A copy, because the editor's own rectangle moves with the rows.
  const Rect start = list_.editRecord->viewRect;
  list_.currentRow = 3279;
  HListScrollToCurrent(&list_, false);  // the rows move, the editor with them
  // Scrolling down stops as soon as the row is the last of the ten shown, so 3,269 rows lie above.
  ASSERT_EQ(list_.firstVisibleRow, 3279 - 10);
  EXPECT_TRUE(list_.editRecord->viewRect.bottom <= list_.contentRect.top ||
              list_.editRecord->viewRect.top >= list_.contentRect.bottom);
  list_.currentRow = 2;
  HListScrollToCurrent(&list_, false);
  // Scrolling back up puts row 2 at the top, with one row above it. At the start it was the second
  // row shown, so the editor ends exactly one row height higher than `start`.
  EXPECT_EQ(list_.firstVisibleRow, 1);
  EXPECT_EQ(list_.editRecord->viewRect.top, start.top - kRowHeight);
  EXPECT_EQ(list_.editRecord->viewRect.bottom, start.bottom - kRowHeight);
  HListCancelEdit(&list_);
}

}  // namespace
