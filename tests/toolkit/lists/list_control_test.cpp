// The list control in a toolbox window of the program's frame, with an owner
// that records its notifications, a scripted mouse and keys on the virtual
// clock, and a golden image of two lists.
#include "toolkit/lists/list_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/text/script_system.h"
#include "platform/time/clock.h"
#include "toolkit/icons/resource_cache.h"
#include "tests/toolkit/layer_window_fixture.h"
#include "toolkit/ports/shell_globals.h"

namespace {

using namespace win;

constexpr int64_t kListTick = 1000000 / 60 + 1;  // microseconds

struct ListNotice {
  int16_t code;
  int32_t row;
  int32_t flags;  // the row's information flags as the owner was told
  std::string text;
};
std::vector<ListNotice> g_notices;
bool g_refuse = false;           // the owner's answer to codes 2, 3 and 5
ListControl* g_insertOnExpand = nullptr;
const char* g_ownerText = nullptr;  // the owner's texts for rows it keeps

bool RecordingOwner(ListOwnerBlock* block, ListControlBase*, int16_t code) {
  ListNotice notice{code, block->row, block->info.flags, {}};
  if (block->info.text && code == kListStoreText)
    notice.text.assign(block->info.text, size_t(block->info.textLength));
  if (code == kListNeedTexts) {
    if (!g_ownerText || !block->info.text) return false;
    block->info.textLength = int16_t(std::strlen(g_ownerText));
    std::memcpy(block->info.text, g_ownerText, size_t(block->info.textLength));
    return true;
  }
  g_notices.push_back(notice);
  if (code == kListWillExpand && g_insertOnExpand) {
    ListRowInfo child{};
    child.text = const_cast<char*>("child");
    child.textLength = 5;
    g_insertOnExpand->InsertRow(block->row, -1, &child);
  }
  return (code == kListEditFirst || code == kListEditSecond || code == kListStoreText) && g_refuse;
}

std::vector<int16_t> NoticeCodes() {
  std::vector<int16_t> codes;
  for (const ListNotice& n : g_notices) codes.push_back(n.code);
  return codes;
}

ListRowInfo RowInfo(const char* text, int32_t flags = 0, const char* second = nullptr) {
  ListRowInfo info{};
  info.text = const_cast<char*>(text);
  info.textLength = int16_t(std::strlen(text));
  if (second) {
    info.secondText = const_cast<char*>(second);
    info.secondTextLength = int16_t(std::strlen(second));
  }
  info.flags = flags;
  return info;
}

class ListControlTest : public LayerWindowTest {
 protected:
  ListControlTest() : LayerWindowTest(Rect{100, 100, 340, 500}, "\x04" "List") {}
  void SetUp() override {
    // The row and text arrays take their blocks from the framework's memory.
    LayerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    g_notices.clear();
    g_refuse = false;
    g_insertOnExpand = nullptr;
    g_ownerText = nullptr;
  }
  // A list of the window at `bounds`, attached, with the recording owner.
  void Attach(ListControl* list, uint8_t style, Rect bounds = Rect{10, 10, 170, 250}) {
    list->styleFlags = style;
    list->bounds = bounds;
    list->ownerProc = &RecordingOwner;
    list->Attach(window_);
  }
  // A point inside the row's first-column text (or second, by the region's
  // right end when the list has two columns).
  static Point TextPoint(ListControl* list, int32_t row, bool second = false) {
    RgnHandle region = NewRegion();
    EXPECT_TRUE(list->GetRowRegion(row, region));
    Rect box;
    RegionBounds(region, &box);
    FreeRegion(region);
    if (second) return Point{int16_t(box.top + 3), int16_t(list->dividerRect.left + 8)};
    return Point{int16_t(box.top + 3), int16_t(box.left + 3)};
  }
  // Presses and releases at a local point (moving through `path`), takes the
  // mouse-down as the window's owner would and hands it to the list.
  bool Click(ListControl* list, Point at, uint16_t modifiers = 0, bool* drag = nullptr,
             std::initializer_list<Point> path = {}) {
    input_.Press(at.h + kScreenH, at.v + kScreenV);
    for (Point p : path) input_.MoveTo(p.h + kScreenH, p.v + kScreenV);
    input_.Release((path.size() ? path.end()[-1].h : at.h) + kScreenH,
                   (path.size() ? path.end()[-1].v : at.v) + kScreenV);
    EventRecord e;
    EXPECT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    bool dragged = false;
    bool twice = list->Click(at, modifiers, &dragged);
    if (drag) *drag = dragged;
    DrainEvents();
    return twice;
  }
  // Handles in use once the expand pictures' resources are loaded (they stay
  // in the program's file once read), and again after a purge of the icons.
  int32_t WarmHandleCount() {
    { ListControl warm(false); }
    return CooledHandleCount();
  }
  int32_t CooledHandleCount() {
    icons_.Purge(0);
    return LiveHandleCount();
  }
  static std::string RowText(ListControl* list, int32_t row) {
    char buffer[kListOwnerTextRoom];
    ListRowInfo info{};
    info.text = buffer;
    EXPECT_TRUE(list->GetRowInfo(row, &info));
    return std::string(buffer, size_t(info.textLength));
  }
  static std::vector<int32_t> VisibleOrder(ListControl* list) {
    std::vector<int32_t> order;
    for (int32_t row = list->NextVisible(-1); row != -1; row = list->NextVisible(row)) order.push_back(row);
    return order;
  }

};

TEST_F(ListControlTest, InsertingLinksRowsAndShowsOnlyThoseUnderExpandedParents) {
  ListControl list(false);
  Attach(&list, kListSelectable);
  ListRowInfo a = RowInfo("alpha"), b = RowInfo("beta"), c = RowInfo("gamma");
  int32_t rowA = list.InsertRow(-1, -1, &a);
  int32_t rowB = list.InsertRow(-1, rowA, &b);  // after alpha
  int32_t rowC = list.InsertRow(-1, -1, &c);    // first at the top level
  EXPECT_EQ(VisibleOrder(&list), (std::vector<int32_t>{rowC, rowA, rowB}));
  EXPECT_EQ(list.visibleRowCount, 3);

  // Under a collapsed parent: an invisible row; the scroll bar is left alone.
  int16_t maximum = GetControlRecordMaximum(list.GetScrollBar());
  ListRowInfo hidden = RowInfo("hidden");
  int32_t child = list.InsertRow(rowA, -1, &hidden);
  ASSERT_GE(child, 0);
  EXPECT_FALSE(list.At(child).flags & kRowVisible);
  EXPECT_EQ(list.visibleRowCount, 3);
  EXPECT_EQ(GetControlRecordMaximum(list.GetScrollBar()), maximum);
  // A previous sibling of another parent counts as none: first among alpha's.
  ListRowInfo first = RowInfo("first");
  int32_t other = list.InsertRow(rowA, rowB, &first);
  EXPECT_EQ(list.GetRelative(rowA, kFirstChild), other);
  EXPECT_EQ(list.GetRelative(other, kNextSibling), child);
  // Unknown parent or previous row: nothing is inserted.
  EXPECT_EQ(list.InsertRow(99, -1, &first), -1);
  EXPECT_EQ(list.InsertRow(-1, 99, &first), -1);
  EXPECT_EQ(list.CountRows(), 5);

  list.ExpandRow(rowA, 1);
  EXPECT_EQ(VisibleOrder(&list), (std::vector<int32_t>{rowC, rowA, other, child, rowB}));
  EXPECT_EQ(list.visibleRowCount, 5);
  // Relations the control does not keep answer -1.
  for (int16_t relation : {kParentRow, kRootRow, kPreviousSibling, kPreviousVisible})
    EXPECT_EQ(list.GetRelative(child, relation), -1) << relation;
  EXPECT_EQ(list.GetRelative(-1, kNextSibling), rowC);
}

TEST_F(ListControlTest, RowsTakeTheApplicationsListFontAndItsHeight) {
  ListControl normal(false);
  Attach(&normal, kListSelectable);
  EXPECT_EQ(normal.fontNumber, ShellGlobals.defaultFontNumber);
  EXPECT_EQ(normal.fontSize, ShellGlobals.defaultFontSize);
  ShellGlobalsRecord saved = ShellGlobals;
  ShellGlobals.defaultFontNumber = 2;
  ShellGlobals.defaultFontSize = 24;
  ListControl large(false);
  ShellGlobals = saved;
  Attach(&large, kListSelectable | kListEditable);
  EXPECT_EQ(large.fontNumber, 2);
  EXPECT_EQ(large.fontSize, 24);
  // Ascent + descent + leading, 4 more when editable, made even.
  SetTextFont(2);
  SetTextSize(24);
  FontInfo info{};
  GetFontMetrics(&info);
  int16_t height = int16_t(info.ascent + info.descent + info.leading + 4);
  EXPECT_EQ(large.rowHeight, height + (height & 1));
  EXPECT_EQ(large.topMargin, large.rowHeight - info.ascent - info.descent);
  EXPECT_GT(large.rowHeight, normal.rowHeight);
}

TEST_F(ListControlTest, ANewRowHeightKeepsTheFirstRowShown) {
  ListControl list(false);
  Attach(&list, kListSelectable, Rect{10, 10, 110, 250});
  int32_t last = -1;
  for (int i = 0; i < 30; ++i) {
    ListRowInfo info = RowInfo("row");
    last = list.InsertRow(-1, last, &info);
  }
  list.ScrollBy(3);
  int16_t before = list.rowHeight;
  list.styleFlags |= kListEditable;  // rows 4 pixels higher from the next drawing
  list.Draw(false);
  ASSERT_GT(list.rowHeight, before);
  EXPECT_EQ(list.scrollOffset, 3 * list.rowHeight);
  EXPECT_EQ(list.HitTest(Point{int16_t(list.RowsArea().top + 3), 40}, nullptr), 3);
}

TEST_F(ListControlTest, RowInformationMapsItsFlagsAndKeepsTheValues) {
  ListControl list(false);
  Attach(&list, kListSelectable | kListTwoColumns);
  struct Case {
    int32_t given;     // information flags on insertion
    uint32_t stored;   // the row's flags
    int32_t answered;  // information flags read back
  } cases[] = {
      {0, kRowVisible, 0},
      {kInfoExpanded, kRowVisible | kRowExpanded, kInfoExpanded},
      {kInfoSecondLocked, kRowVisible | kRowSecondLocked, kInfoSecondLocked},
      {kInfoHasChildren, kRowVisible | kRowHasChildren, kInfoDeclaredChildren},
      {kInfoDeclaredChildren, kRowVisible | kRowHasChildren, kInfoDeclaredChildren},
      {kInfoSelected, kRowVisible, 0},  // selection comes from clicks and keys only
  };
  for (const Case& c : cases) {
    ListRowInfo info = RowInfo("text", c.given, "second");
    info.value1 = 11;
    info.value2 = 22;
    info.value3 = 33;
    int32_t row = list.InsertRow(-1, -1, &info);
    ListControlRow record = list.At(row);
    EXPECT_EQ(record.flags, c.stored) << c.given;
    EXPECT_EQ(record.value1, 11);
    EXPECT_EQ(record.value2, 22);
    EXPECT_EQ(record.value3, 33);
    ListRowInfo back{};
    ASSERT_TRUE(list.GetRowInfo(row, &back));
    EXPECT_EQ(back.flags, c.answered) << c.given;
    EXPECT_EQ(back.value2, 22);
    EXPECT_EQ(back.value3, 33);
    list.DeleteRow(row);
  }
  // SetRowInfo replaces the values, the declared children and a given text,
  // and leaves the text it is not given.
  ListRowInfo info = RowInfo("old", 0, "kept");
  int32_t row = list.InsertRow(-1, -1, &info);
  ListRowInfo change = RowInfo("new", kInfoDeclaredChildren);
  change.value1 = 7;
  list.SetRowInfo(row, &change);
  EXPECT_EQ(list.At(row).value1, 7);
  EXPECT_TRUE(list.At(row).flags & kRowHasChildren);
  char first[kListOwnerTextRoom], second[kListOwnerTextRoom];
  ListRowInfo back{};
  back.text = first;
  back.secondText = second;
  ASSERT_TRUE(list.GetRowInfo(row, &back));
  EXPECT_EQ(std::string(first, size_t(back.textLength)), "new");
  EXPECT_EQ(std::string(second, size_t(back.secondTextLength)), "kept");
  EXPECT_FALSE(list.GetRowInfo(99, &back));
}

TEST_F(ListControlTest, DeletingARowDeletesItsSubtreeAndItsRecordIsReused) {
  int32_t handlesBefore = WarmHandleCount();
  {
    ListControl list(false);
    Attach(&list, kListSelectable | kListNotifyDelete);
    ListRowInfo top = RowInfo("top", kInfoExpanded), mid = RowInfo("mid", kInfoExpanded);
    ListRowInfo leaf = RowInfo("leaf");
    ListRowInfo keep = RowInfo("keep");
    int32_t rowTop = list.InsertRow(-1, -1, &top);
    int32_t rowMid = list.InsertRow(rowTop, -1, &mid);
    int32_t rowLeaf = list.InsertRow(rowMid, -1, &leaf);
    int32_t rowKeep = list.InsertRow(-1, rowTop, &keep);
    EXPECT_EQ(list.visibleRowCount, 4);
    EXPECT_EQ(list.texts.Count(), 4);

    list.DeleteRow(rowTop);
    // Children are deleted first, each told to the owner.
    ASSERT_EQ(g_notices.size(), 3u);
    EXPECT_EQ(g_notices[0].row, rowLeaf);
    EXPECT_EQ(g_notices[1].row, rowMid);
    EXPECT_EQ(g_notices[2].row, rowTop);
    EXPECT_EQ(NoticeCodes(), (std::vector<int16_t>{kListRowDeleted, kListRowDeleted, kListRowDeleted}));
    EXPECT_EQ(list.CountRows(), 1);
    EXPECT_EQ(list.visibleRowCount, 1);
    EXPECT_EQ(list.texts.Count(), 1);
    EXPECT_EQ(list.At(rowTop).parent, kFreeRow);
    EXPECT_EQ(VisibleOrder(&list), (std::vector<int32_t>{rowKeep}));

    // The next insertion takes a freed record instead of growing the array.
    int32_t size = list.rows.GetCount();
    ListRowInfo again = RowInfo("again");
    int32_t reused = list.InsertRow(-1, -1, &again);
    EXPECT_TRUE(reused == rowTop || reused == rowMid || reused == rowLeaf);
    EXPECT_EQ(list.rows.GetCount(), size);
    EXPECT_EQ(RowText(&list, reused), "again");

    list.DeleteRow(-1);
    EXPECT_EQ(list.CountRows(), 0);
    EXPECT_EQ(list.firstRow, -1);
    EXPECT_EQ(list.visibleRowCount, 0);
  }
  EXPECT_EQ(CooledHandleCount(), handlesBefore);
}

TEST_F(ListControlTest, OwnerIsToldBeforeExpandingAndAfterCollapsing) {
  ListControl list(false);
  Attach(&list, kListSelectable);
  ListRowInfo parent = RowInfo("parent", kInfoDeclaredChildren);
  int32_t row = list.InsertRow(-1, -1, &parent);
  g_insertOnExpand = &list;  // the owner fills the children when told 1

  list.ExpandRow(row, 2);
  ASSERT_EQ(NoticeCodes(), (std::vector<int16_t>{kListWillExpand}));
  EXPECT_FALSE(g_notices[0].flags & kInfoExpanded);  // told before
  EXPECT_TRUE(g_notices[0].flags & kInfoDeclaredChildren);
  EXPECT_EQ(list.visibleRowCount, 2);  // the child it inserted then is shown

  list.ExpandRow(row, 1);  // already expanded: no second notice
  EXPECT_EQ(g_notices.size(), 1u);

  g_insertOnExpand = nullptr;
  list.ExpandRow(row, 0);
  ASSERT_EQ(NoticeCodes(), (std::vector<int16_t>{kListWillExpand, kListCollapsed}));
  EXPECT_FALSE(g_notices[1].flags & kInfoExpanded);  // told after
  EXPECT_EQ(list.visibleRowCount, 1);
  list.ExpandRow(row, 0);  // already collapsed
  EXPECT_EQ(g_notices.size(), 2u);

  // Command-Right and -Left expand and collapse the selected row.
  list.SelectRow(row, 0, false);
  EXPECT_TRUE(list.Key(29, kCommandKey));
  EXPECT_TRUE(list.At(row).flags & kRowExpanded);
  EXPECT_TRUE(list.Key(28, kCommandKey));
  EXPECT_FALSE(list.At(row).flags & kRowExpanded);
}

TEST_F(ListControlTest, ThePictureTogglesOnlyWhenReleasedOverIt) {
  ListControl list(false);
  Attach(&list, kListSelectable);
  ListRowInfo parent = RowInfo("parent", kInfoDeclaredChildren);
  int32_t row = list.InsertRow(-1, -1, &parent);
  int16_t top = list.RowsArea().top;
  Point picture{int16_t(top + 8), int16_t(list.RowsArea().left + 3 + 8)};
  int16_t part = -1;
  EXPECT_EQ(list.HitTest(picture, &part), row);
  EXPECT_EQ(part, kListHitExpand);

  Click(&list, picture, 0, nullptr, {Point{int16_t(top + 60), int16_t(picture.h + 100)}});
  EXPECT_FALSE(list.At(row).flags & kRowExpanded) << "released outside";
  EXPECT_TRUE(g_notices.empty());
  Click(&list, picture);
  EXPECT_TRUE(list.At(row).flags & kRowExpanded);
  Click(&list, picture);
  EXPECT_FALSE(list.At(row).flags & kRowExpanded);
  EXPECT_EQ(NoticeCodes(), (std::vector<int16_t>{kListWillExpand, kListCollapsed}));
}

TEST_F(ListControlTest, TheScrollBarArrowsScrollByARow) {
  ListControl list(false);
  Attach(&list, kListSelectable, Rect{10, 10, 110, 250});
  int32_t last = -1;
  for (int i = 0; i < 20; ++i) {
    ListRowInfo info = RowInfo("row");
    last = list.InsertRow(-1, last, &info);
  }
  ControlHandle bar = list.GetScrollBar();
  ASSERT_NE(bar, nullptr);
  Point down{int16_t(bar->rect.bottom - 5), int16_t(bar->rect.left + 5)};
  int16_t part = -1;
  EXPECT_EQ(list.HitTest(down, &part), -1);
  EXPECT_EQ(part, kListHitNone);
  Click(&list, down);
  EXPECT_GT(list.scrollOffset, 0);
  EXPECT_EQ(list.scrollOffset % list.rowHeight, 0);
  EXPECT_EQ(GetControlRecordValue(bar), list.scrollOffset / list.rowHeight);
  // The first row shown is the one the offset names.
  EXPECT_EQ(list.HitTest(Point{int16_t(list.RowsArea().top + 3), 40}, nullptr),
            list.scrollOffset / list.rowHeight);
}

TEST_F(ListControlTest, AClickInTheSecondColumnEditsItAtOnce) {
  ListControl list(true);
  Attach(&list, kListSelectable | kListEditable | kListTwoColumns, Rect{10, 10, 170, 310});
  ListRowInfo a = RowInfo("name", 0, "value");
  ListRowInfo b = RowInfo("locked", kInfoSecondLocked, "fixed");
  int32_t rowA = list.InsertRow(-1, -1, &a);
  int32_t rowB = list.InsertRow(-1, rowA, &b);

  EXPECT_FALSE(Click(&list, TextPoint(&list, rowA, true)));
  ASSERT_NE(list.editRecord, nullptr);
  EXPECT_EQ(list.editingSecondColumn, 1);
  EXPECT_EQ(NoticeCodes(), (std::vector<int16_t>{kListEditSecond}));
  for (char ch : std::string("42")) list.Key(int16_t(ch), 0);
  list.Activate(false);  // deactivating stores the text
  EXPECT_EQ(list.editRecord, nullptr);
  char first[kListOwnerTextRoom], second[kListOwnerTextRoom];
  ListRowInfo info{};
  info.text = first;
  info.secondText = second;
  ASSERT_TRUE(list.GetRowInfo(rowA, &info));
  EXPECT_EQ(std::string(second, size_t(info.secondTextLength)), "42");
  EXPECT_EQ(std::string(first, size_t(info.textLength)), "name");

  // Left and Right move the selection between the columns, except where the
  // second column is locked.
  EXPECT_TRUE(list.Key(28, 0));
  EXPECT_FALSE(list.At(rowA).flags & kRowSecondColumn);
  list.SelectRow(rowB, 0, false);
  EXPECT_FALSE(list.Key(29, 0));
  EXPECT_FALSE(list.At(rowB).flags & kRowSecondColumn);
  list.SelectRow(rowB, 0, true);
  EXPECT_FALSE(list.BeginEdit(rowB));
}

TEST_F(ListControlTest, TextsTheOwnerKeepsAreAskedForAndLongTextsEndInPeriods) {
  ListControl list(false);
  Attach(&list, kListSelectable);
  ListRowInfo bare{};
  int32_t row = list.InsertRow(-1, -1, &bare);
  EXPECT_EQ(list.At(row).textId, -1);
  g_ownerText = "from the owner";
  EXPECT_EQ(RowText(&list, row), "from the owner");

  // Cut to the room with three periods, never longer than the text.
  SetTextFont(list.fontNumber);
  SetTextSize(list.fontSize);
  struct Case {
    const char* text;
    int16_t room;
    const char* shown;
  } cases[] = {
      {"short", 200, "short"},
      {"a rather long text for a narrow column", 60, nullptr},
      {"ab", 1, ".."},
  };
  for (const Case& c : cases) {
    char out[kListOwnerTextRoom];
    int16_t length = ListFitText(c.text, int16_t(std::strlen(c.text)), c.room, out);
    std::string shown(out, size_t(length));
    if (c.shown) {
      EXPECT_EQ(shown, c.shown) << c.text;
      continue;
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(std::string(c.text).substr(0, shown.size() - 3), shown.substr(0, shown.size() - 3));
    EXPECT_LE(MeasureTextRun(out, 0, length), c.room);
    EXPECT_GT(MeasureTextRun(c.text, 0, int16_t(length + 1 - 3)) + MeasureTextRun("...", 0, 3), c.room)
        << "one more character would have fitted";
  }
}

TEST_F(ListControlTest, TwoSlowClicksEditAndTwoQuickOnesAreADoubleClick) {
  ListControl list(false);
  Attach(&list, kListSelectable | kListEditable);
  ListRowInfo a = RowInfo("apple"), b = RowInfo("banana");
  int32_t rowA = list.InsertRow(-1, -1, &a);
  int32_t rowB = list.InsertRow(-1, rowA, &b);

  // First click selects; a second one after the double-click time edits.
  EXPECT_FALSE(Click(&list, TextPoint(&list, rowA)));
  EXPECT_TRUE(list.At(rowA).flags & kRowSelected);
  EXPECT_EQ(list.editRecord, nullptr);
  AdvanceClock(int64_t(DoubleClickTicks() + 5) * kListTick);
  EXPECT_FALSE(Click(&list, TextPoint(&list, rowA)));
  ASSERT_NE(list.editRecord, nullptr);
  EXPECT_EQ(list.editRow, rowA);
  EXPECT_EQ(NoticeCodes(), (std::vector<int16_t>{kListEditFirst}));

  // Typing replaces the selected text; Return stores it through the owner.
  for (char ch : std::string("pear")) list.Key(int16_t(ch), 0);
  EXPECT_TRUE(list.Key(13, 0));
  EXPECT_EQ(list.editRecord, nullptr);
  ASSERT_EQ(g_notices.back().code, kListStoreText);
  EXPECT_EQ(g_notices.back().text, "pear");
  EXPECT_EQ(RowText(&list, rowA), "pear");

  // On another row: select, then quick click = double click, and a third
  // quick click starts anew (neither double click nor editor).
  AdvanceClock(100 * kListTick);
  g_notices.clear();
  EXPECT_FALSE(Click(&list, TextPoint(&list, rowB)));
  EXPECT_FALSE(list.At(rowA).flags & kRowSelected);
  EXPECT_TRUE(Click(&list, TextPoint(&list, rowB)));
  EXPECT_EQ(list.editRecord, nullptr);
  EXPECT_FALSE(Click(&list, TextPoint(&list, rowB)));
  EXPECT_NE(list.editRecord, nullptr) << "the third click counts as a slow one";
  EXPECT_TRUE(list.Key(27, 0));  // Escape cancels: nothing stored
  EXPECT_EQ(list.editRecord, nullptr);
  EXPECT_EQ(NoticeCodes(), (std::vector<int16_t>{kListEditFirst}));
  EXPECT_EQ(RowText(&list, rowB), "banana");

  // Two quick clicks on the empty area are a double click too.
  Point empty{150, 50};
  AdvanceClock(100 * kListTick);
  EXPECT_FALSE(Click(&list, empty));
  EXPECT_TRUE(Click(&list, empty));
  EXPECT_FALSE(list.At(rowB).flags & kRowSelected);
}

TEST_F(ListControlTest, OwnerRefusalsKeepTheTextAndAMoveStartsADrag) {
  int32_t handlesBefore = WarmHandleCount();
  {
    ListControl list(false);
    Attach(&list, kListSelectable | kListEditable);
    ListRowInfo a = RowInfo("apple");
    int32_t row = list.InsertRow(-1, -1, &a);
    list.SelectRow(row, 0, false);
    ASSERT_TRUE(list.BeginEdit(row));
    list.Key('x', 0);
    g_refuse = true;  // refuses the store
    EXPECT_TRUE(list.Key(3, 0));
    EXPECT_EQ(RowText(&list, row), "apple");
    EXPECT_FALSE(list.BeginEdit(row));  // refuses the edit
    EXPECT_EQ(list.editRecord, nullptr);
    g_refuse = false;

    // A press on the selected row that moves is a drag, not an edit.
    AdvanceClock(100 * kListTick);
    Point at = TextPoint(&list, row);
    bool drag = false;
    Click(&list, at, 0, &drag, {Point{int16_t(at.v + 6), int16_t(at.h + 8)}});
    EXPECT_TRUE(drag);
    EXPECT_EQ(list.dragRow, row);
    EXPECT_EQ(list.editRecord, nullptr);
    EXPECT_EQ(list.GetRelative(-1, kDragRow), row);
    ASSERT_TRUE(list.BeginDrag(at));
    list.DragTo(Point{int16_t(at.v + 20), at.h});
    EXPECT_EQ(list.dragOutlineShown, 1);
    list.EndDrag();
    EXPECT_EQ(list.dragRegion, nullptr);
    // An editor left open goes with the list.
    ASSERT_TRUE(list.BeginEdit(row));
  }
  EXPECT_EQ(CooledHandleCount(), handlesBefore);
}

TEST_F(ListControlTest, KeysMoveTheSelectionScrollAndDelete) {
  ListControl list(false);
  Attach(&list, kListSelectable | kListDeleteKeys | kListMultiple, Rect{10, 10, 110, 250});
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("row " + std::string(1, char('a' + i)));
  int32_t last = -1;
  for (const std::string& name : names) {
    ListRowInfo info = RowInfo(name.c_str());
    last = list.InsertRow(-1, last, &info);
  }
  int32_t fit = list.RowsThatFit();
  ASSERT_GT(fit, 0);
  ASSERT_LT(fit, 12);
  EXPECT_EQ(GetControlRecordMaximum(list.GetScrollBar()), 12 - fit);

  // Down with no selection takes the first row; Up from the first stays.
  EXPECT_TRUE(list.Key(31, 0));
  EXPECT_EQ(list.GetRelative(-1, kNextSelected), 0);
  EXPECT_TRUE(list.Key(30, 0));
  EXPECT_EQ(list.GetRelative(-1, kNextSelected), 0);
  // End reveals the last row; Home scrolls back; Page Down scrolls a page.
  EXPECT_TRUE(list.Key(4, 0));
  EXPECT_EQ(list.scrollOffset, (12 - fit) * list.rowHeight);
  EXPECT_TRUE(list.Key(1, 0));
  EXPECT_EQ(list.scrollOffset, 0);
  EXPECT_TRUE(list.Key(12, 0));
  EXPECT_EQ(list.scrollOffset, std::min(fit, 12 - fit) * list.rowHeight);
  EXPECT_EQ(GetControlRecordValue(list.GetScrollBar()), std::min(fit, 12 - fit));

  // Command-clicks add rows to the selection; Delete removes them all, and
  // the scroll value drops with the rows that are left.
  list.SelectRow(10, kCommandKey, false);
  list.SelectRow(11, kCommandKey, false);
  EXPECT_TRUE(list.Key(127, 0));
  EXPECT_EQ(list.CountRows(), 9);
  EXPECT_LE(list.scrollOffset, std::max(0, 9 - fit) * list.rowHeight);
  // Keys the list does not use are left to the caller.
  EXPECT_FALSE(list.Key(27, 0));
  EXPECT_FALSE(list.Key('c', kCommandKey));
}

TEST_F(ListControlTest, TypeAheadFindsTheFirstRowAtOrAfterTheTypedText) {
  ListControl list(false);
  Attach(&list, kListSelectable);
  const char* names[] = {"delta", "Alpha", "charlie", "bravo", "Brazil"};
  int32_t last = -1;
  for (const char* name : names) {
    ListRowInfo info = RowInfo(name);
    last = list.InsertRow(-1, last, &info);
  }
  auto selectedText = [&] { return RowText(&list, list.GetRelative(-1, kNextSelected)); };
  struct Step {
    const char* typed;
    int64_t pauseTicks;  // before the first character
    const char* selected;
  } steps[] = {
      {"b", 100, "bravo"},      // equal classes sort by case: "Brazil" comes after
      {"raz", 10, "Brazil"},    // "braz" within 60 ticks of each other
      {"c", 61, "charlie"},     // a pause starts a new text
      {"al", 100, "Alpha"},     // case is ignored by the equality test
      {"e", 100, "Alpha"},      // nothing sorts after "e": the selection stays
  };
  for (const Step& step : steps) {
    AdvanceClock(step.pauseTicks * kListTick);
    for (const char* p = step.typed; *p; ++p) {
      EXPECT_TRUE(list.Key(int16_t(*p), 0));
      AdvanceClock(5 * kListTick);
    }
    EXPECT_EQ(selectedText(), step.selected) << step.typed;
  }
}

// A double-byte script for the test: bytes 0x81 to 0x9F begin a two-byte
// character.
int16_t TwoByteKind(const void* text, int32_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(text);
  int32_t at = 0;
  while (at < offset) at += (bytes[at] >= 0x81 && bytes[at] <= 0x9F) ? 2 : 1;
  if (at > offset) return kByteSecond;
  return (bytes[at] >= 0x81 && bytes[at] <= 0x9F) ? kByteFirst : kByteSingle;
}

TEST_F(ListControlTest, TypeAheadWaitsForTheSecondByteOfADoubleByteCharacter) {
  DoubleByteSystem = 1;
  SetByteKindProcForTests(&TwoByteKind);
  ListControl list(false);
  Attach(&list, kListSelectable);
  int32_t last = -1;
  for (const char* name : {"\x82\xA0one", "\x82\xA2two"}) {
    ListRowInfo info = RowInfo(name);
    last = list.InsertRow(-1, last, &info);
  }
  EXPECT_TRUE(list.Key(0x82, 0));
  EXPECT_EQ(list.GetRelative(-1, kNextSelected), -1) << "no search on half a character";
  AdvanceClock(90 * kListTick);  // however long the second byte takes
  EXPECT_TRUE(list.Key(0xA2, 0));
  EXPECT_EQ(list.GetRelative(-1, kNextSelected), last);
  EXPECT_EQ(list.typeAheadLength, 2);
  // A character whose second byte finds no room is dropped whole.
  for (int i = 0; i < 12; ++i) list.Key('z', 0);
  list.Key(0x82, 0);
  list.Key(0xA0, 0);
  EXPECT_EQ(list.typeAheadLength, 14);
  EXPECT_NE(uint8_t(list.typeAheadChars[13]), 0x82);
  SetByteKindProcForTests(nullptr);
  DoubleByteSystem = 0;
}

TEST_F(ListControlTest, DividerKeepsItsProportionAndItsLimits) {
  ListControl list(true);
  Attach(&list, kListSelectable | kListTwoColumns, Rect{0, 0, 100, 300});
  EXPECT_EQ(list.dividerRect.left, 200);
  EXPECT_EQ(list.dividerRect.right, 203);
  int16_t edges[4];
  list.GetColumnEdges(edges);
  EXPECT_EQ(std::vector<int16_t>(edges, edges + 4), (std::vector<int16_t>{3, 200, 205, 298}));
  struct Case {
    Rect bounds;
    int16_t divider;
  } cases[] = {
      {Rect{0, 0, 100, 150}, 100},   // two thirds kept
      {Rect{0, 0, 100, 24}, 20},     // too near the left edge: left + 20
      {Rect{0, 10, 100, 14}, 10},    // narrower than 6: right - 6, never left of the edge
  };
  for (const Case& c : cases) {
    Rect start{0, 0, 100, 300};
    list.SetBounds(&start);
    list.dividerRect.left = 200;
    list.SetBounds(&c.bounds);
    EXPECT_EQ(list.dividerRect.left, c.divider) << c.bounds.right;
  }
  Rect back{0, 0, 100, 300};
  list.SetBounds(&back);
  list.dividerRect = Rect{0, 200, 100, 203};
  // Dragging the divider moves it on release and tells the owner.
  Point grab{50, int16_t(list.dividerRect.left + 1)};
  EXPECT_EQ(list.HitTest(grab, nullptr), -1);
  int16_t part = -1;
  list.HitTest(grab, &part);
  EXPECT_EQ(part, kListHitDivider);
  EXPECT_TRUE(list.TrackCursor(grab));
  Click(&list, grab, 0, nullptr, {Point{50, int16_t(grab.h - 40)}});
  EXPECT_EQ(list.dividerRect.left, grab.h - 1 - 40);
  EXPECT_EQ(NoticeCodes(), (std::vector<int16_t>{kListDividerMoved}));
}

TEST_F(ListControlTest, DrawsRowsPicturesSelectionAndCutTexts) {
  EraseRectArea(&reinterpret_cast<GrafPtr>(window_)->portRect);
  ListControl plain(false);
  Attach(&plain, kListSelectable | kListEditable, Rect{10, 10, 230, 190});
  ListControl tree(true);
  Attach(&tree, kListSelectable | kListTwoColumns, Rect{10, 200, 230, 395});
  for (ListControl* list : {&plain, &tree}) {
    list->BeginUpdate(false);
    ListRowInfo a = RowInfo("Tables", kInfoExpanded, "3");
    ListRowInfo b = RowInfo("Customers", kInfoDeclaredChildren, "12 fields");
    ListRowInfo c = RowInfo("Invoices with a name far too long to fit", kInfoExpanded, "8");
    ListRowInfo d = RowInfo("Lines", 0, "5");
    ListRowInfo e = RowInfo("Methods", 0, "none");
    int32_t rowA = list->InsertRow(-1, -1, &a);
    int32_t rowB = list->InsertRow(rowA, -1, &b);
    int32_t rowC = list->InsertRow(rowA, rowB, &c);
    list->InsertRow(rowC, -1, &d);
    list->InsertRow(-1, rowA, &e);
    list->SelectRow(rowB, 0, false);
    list->BeginUpdate(true);
    list->Draw(false);
  }
  // The plain list cuts the long text; the owner still keeps all of it.
  EXPECT_EQ(RowText(&plain, 2), "Invoices with a name far too long to fit");
  gfx::Surface* drawn = PortSurface(reinterpret_cast<GrafPtr>(window_));
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*drawn, QZ_TOOLKIT_LIST_GOLDEN, QZ_TOOLKIT_IMAGES, "list_control",
                                     testkit::GoldenOptions{8, 40}));

  // The editor over the first column, framed as wide as its text, and the
  // tree list collapsed with Command-Left.
  ASSERT_TRUE(plain.BeginEdit(4));
  for (char ch : std::string("Procedures")) plain.Key(int16_t(ch), 0);
  tree.SelectRow(0, 0, false);
  EXPECT_TRUE(tree.Key(28, kCommandKey));
  plain.Draw(false);
  EXPECT_TRUE(testkit::MatchesGolden(*drawn, QZ_TOOLKIT_LIST_GOLDEN, QZ_TOOLKIT_IMAGES, "list_control_editing",
                                     testkit::GoldenOptions{8, 40}));
}

// An owner that also changes the list from inside its notifications, as an
// explorer that refreshes its rows does: on the first notice of `code` it
// deletes `deleteRow` (-1: every row) of `list`.
struct MeddlingOwner {
  ListControl* list = nullptr;
  int16_t code = -1;
  int32_t deleteRow = -1;
  bool done = false;
} g_meddling;

bool MeddlingOwnerProc(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  bool answer = RecordingOwner(block, control, code);
  if (code == g_meddling.code && !g_meddling.done) {
    g_meddling.done = true;
    g_meddling.list->DeleteRow(g_meddling.deleteRow == -2 ? block->row : g_meddling.deleteRow);
  }
  return answer;
}

// The window's pixels, to compare what a call changed.
std::vector<gfx::Color> WindowPixels(WindowPtr window) {
  gfx::Surface* surface = PortSurface(reinterpret_cast<GrafPtr>(window));
  std::vector<gfx::Color> pixels;
  for (int32_t v = 0; v < surface->Height(); ++v)
    for (int32_t h = 0; h < surface->Width(); ++h) pixels.push_back(surface->PixelAt(h, v));
  return pixels;
}

// Pixels that differ outside `inside` (window coordinates).
int32_t ChangedOutside(WindowPtr window, const std::vector<gfx::Color>& before, const Rect& inside) {
  gfx::Surface* surface = PortSurface(reinterpret_cast<GrafPtr>(window));
  int32_t changed = 0;
  for (int32_t v = 0; v < surface->Height(); ++v)
    for (int32_t h = 0; h < surface->Width(); ++h) {
      bool in = v >= inside.top && v < inside.bottom && h >= inside.left && h < inside.right;
      if (!in && surface->PixelAt(h, v) != before[size_t(v * surface->Width() + h)]) ++changed;
    }
  return changed;
}

TEST_F(ListControlTest, DrawingStaysInsideTheCallersClip) {
  ListControl list(false);
  Attach(&list, kListSelectable | kListEditable);
  list.BeginUpdate(false);
  int32_t last = -1;
  for (int i = 0; i < 8; ++i) {
    ListRowInfo info = RowInfo("row");
    last = list.InsertRow(-1, last, &info);
  }
  list.BeginUpdate(true);
  // A grey window, clipped to the list's top half: what the list draws
  // beyond the clip would show as its white background.
  RGBColor grey{0x8000, 0x8000, 0x8000};
  SetForeRGB(&grey);
  PaintRectArea(&reinterpret_cast<GrafPtr>(window_)->portRect);
  RGBColor black{0, 0, 0};
  SetForeRGB(&black);
  Rect clip{0, 0, int16_t(list.bounds.top + 40), 800};
  ClipToRect(&clip);
  std::vector<gfx::Color> before = WindowPixels(window_);

  ListRowInfo change = RowInfo("changed");
  list.SetRowInfo(last, &change);  // a row below the clip
  EXPECT_EQ(ChangedOutside(window_, before, clip), 0) << "redrawing a row";
  list.SelectRow(last, 0, false);
  ASSERT_TRUE(list.BeginEdit(last));
  list.Key('x', 0);
  EXPECT_EQ(ChangedOutside(window_, before, clip), 0) << "the editor";
  list.Draw(false);
  EXPECT_EQ(ChangedOutside(window_, before, clip), 0) << "the whole list";
  Rect all{-32000, -32000, 32000, 32000};
  ClipToRect(&all);
}

TEST_F(ListControlTest, ARowBeyondThePixelRangeIsNeverDrawnInView) {
  ListControl list(false);
  Attach(&list, kListSelectable);
  // The first row whose top, cut to 16 bits, would fall on a shown row.
  int16_t areaTop = list.RowsArea().top;
  int32_t far = INT16_MAX / list.rowHeight + 1;
  while (int16_t(areaTop + far * list.rowHeight) < areaTop ||
         int16_t(areaTop + far * list.rowHeight) >= areaTop + 3 * list.rowHeight)
    ++far;
  list.BeginUpdate(false);
  int32_t last = -1;
  for (int32_t i = 0; i <= far; ++i) {
    ListRowInfo info = RowInfo("row");
    last = list.InsertRow(-1, last, &info);
  }
  list.BeginUpdate(true);
  list.Draw(false);
  std::vector<gfx::Color> before = WindowPixels(window_);
  ListRowInfo change = RowInfo("changed text");
  list.SetRowInfo(far, &change);
  EXPECT_EQ(ChangedOutside(window_, before, Rect{}), 0);
  RgnHandle region = NewRegion();
  EXPECT_FALSE(list.GetRowRegion(far, region));
  FreeRegion(region);
  int16_t part = -1;
  EXPECT_EQ(list.HitTest(Point{int16_t(areaTop + 3), 40}, &part), 0);
}

TEST_F(ListControlTest, UpAndDownFromARowHiddenByItsParentGoToShownRows) {
  ListControl list(false);
  Attach(&list, kListSelectable);
  ListRowInfo parent = RowInfo("parent", kInfoExpanded), a = RowInfo("a"), b = RowInfo("b");
  ListRowInfo next = RowInfo("next");
  int32_t rowParent = list.InsertRow(-1, -1, &parent);
  int32_t rowA = list.InsertRow(rowParent, -1, &a);
  list.InsertRow(rowParent, rowA, &b);
  int32_t rowNext = list.InsertRow(-1, rowParent, &next);
  list.SelectRow(rowA, 0, false);
  list.ExpandRow(rowParent, 0);  // the selection is now hidden
  EXPECT_EQ(list.GetRelative(rowA, kNextVisible), rowNext);
  EXPECT_TRUE(list.Key(31, 0));
  EXPECT_EQ(list.GetRelative(-1, kNextSelected), rowNext);
  EXPECT_EQ(list.NextVisible(rowNext), -1);  // the last row
  // Up from a hidden row takes the collapsed row that hides it.
  list.SelectRow(rowA, 0, false);
  EXPECT_TRUE(list.Key(30, 0));
  EXPECT_EQ(list.GetRelative(-1, kNextSelected), rowParent);
}

TEST_F(ListControlTest, OwnerMayDeleteRowsInsideItsNotifications) {
  ListControl list(false);
  Attach(&list, kListSelectable | kListNotifyDelete);
  list.ownerProc = &MeddlingOwnerProc;
  g_meddling = MeddlingOwner{&list, kListWillExpand, -2, false};
  // Expanding every top-level row: the owner drops the first one when told;
  // the others are still expanded.
  std::vector<int32_t> top;
  for (const char* name : {"gone", "second", "third"}) {
    ListRowInfo info = RowInfo(name, kInfoDeclaredChildren);
    top.push_back(list.InsertRow(-1, top.empty() ? -1 : top.back(), &info));
  }
  list.ExpandRow(-1, 1);
  EXPECT_FALSE(list.Exists(top[0]));
  EXPECT_TRUE(list.At(top[1]).flags & kRowExpanded);
  EXPECT_TRUE(list.At(top[2]).flags & kRowExpanded);

  // Deleting a row whose first deletion notice makes the owner clear the
  // list: every row is told once, and the list ends empty.
  list.DeleteRow(-1);
  ListRowInfo p = RowInfo("p", kInfoExpanded), c1 = RowInfo("c1"), c2 = RowInfo("c2");
  int32_t rowP = list.InsertRow(-1, -1, &p);
  list.InsertRow(rowP, -1, &c1);
  list.InsertRow(rowP, -1, &c2);
  ListRowInfo other = RowInfo("other");
  list.InsertRow(-1, rowP, &other);
  g_notices.clear();
  g_meddling = MeddlingOwner{&list, kListRowDeleted, -1, false};
  list.DeleteRow(rowP);
  std::vector<int32_t> told;
  for (const ListNotice& n : g_notices) told.push_back(n.row);
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(list.CountRows(), 0);
  EXPECT_EQ(list.visibleRowCount, 0);
  EXPECT_EQ(list.firstRow, -1);
}

int32_t g_reinsertUnder = -1;  // where the owner below puts its new rows

bool ReinsertingOwner(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  if (code == kListRowDeleted) {
    ListRowInfo info = RowInfo("back again");
    control->InsertRow(g_reinsertUnder, -1, &info);
  }
  return false;
}

TEST_F(ListControlTest, ClearingEndsEvenWhenTheOwnerInsertsAtEveryDeletion) {
  ListControl list(false);
  Attach(&list, kListSelectable | kListNotifyDelete);
  for (const char* name : {"one", "two"}) {
    ListRowInfo info = RowInfo(name);
    list.InsertRow(-1, -1, &info);
  }
  list.ownerProc = &ReinsertingOwner;
  // Deleting children that the owner puts back at once ends too.
  ListRowInfo parent = RowInfo("parent");
  g_reinsertUnder = list.InsertRow(-1, -1, &parent);
  ListRowInfo child = RowInfo("child");
  list.InsertRow(g_reinsertUnder, -1, &child);
  list.DeleteChildren(g_reinsertUnder);
  list.DeleteRow(g_reinsertUnder);
  g_reinsertUnder = -1;
  list.DeleteRow(-1);
  EXPECT_EQ(list.CountRows(), 0);
  EXPECT_EQ(list.firstRow, -1);
  EXPECT_EQ(list.visibleRowCount, 0);
  EXPECT_EQ(list.texts.Count(), 0);
}

TEST_F(ListControlTest, AClickOnARowTheClosingEditorLosesDoesNothing) {
  ListControl list(false);
  Attach(&list, kListSelectable | kListEditable);
  ListRowInfo a = RowInfo("apple"), b = RowInfo("banana");
  int32_t rowA = list.InsertRow(-1, -1, &a);
  int32_t rowB = list.InsertRow(-1, rowA, &b);
  list.ownerProc = &MeddlingOwnerProc;
  // Storing the edited text makes the owner drop the row clicked next.
  g_meddling = MeddlingOwner{&list, kListStoreText, rowB, false};
  list.SelectRow(rowA, 0, false);
  ASSERT_TRUE(list.BeginEdit(rowA));
  Point at = TextPoint(&list, rowB);
  bool drag = false;
  Click(&list, at, 0, &drag, {Point{int16_t(at.v + 6), int16_t(at.h + 8)}});
  EXPECT_FALSE(list.Exists(rowB));
  EXPECT_FALSE(drag);
  EXPECT_EQ(list.dragRow, -1);
  EXPECT_EQ(list.lastClickRow, -1);
  EXPECT_EQ(list.GetRelative(-1, kNextSelected), rowA);  // the selection as it was
}

}  // namespace
