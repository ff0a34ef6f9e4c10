// List views in a toolkit window: which list object they get, the areas
// and when they are shown, clicks (context, header, double click, drag),
// editing commands, drag data and the saved divider. A recording list put
// in through the list services shows what the widget asks of its list.
#include "toolkit/widgets_lists/list_view_widget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/item_handle_stream.h"
#include "platform/mem/handles.h"
#include "tests/toolkit/treeview/recording_tree_view.h"
#include "tests/toolkit/widget_window_fixture.h"
#include "toolkit/treeview/tree_view_control.h"
#include "toolkit/widgets_lists/list_objects.h"
#include "toolkit/widgets_text/edit_text.h"

namespace {

// Answers what the test sets and records the widget's requests.
struct RecordingList : ListControlBase {
  std::vector<int16_t> commands;
  std::vector<std::pair<bool, int16_t>> activations;  // (active, level) as the widget sent them
  int32_t clicks = 0;
  bool doubleClick = false;
  bool startsDrag = false;
  // Row numbers start at 0, so -1 stands for no row. A fresh list therefore reports neither a
  // selection nor, through the next field, a drag row.
  int32_t selected = -1;
  int32_t drag = -1;
  int32_t value = 0;
  const char* text = "";
  int16_t edges[4] = {0, 0, 0, 0};

  bool EditCommand(int16_t command) override {
    commands.push_back(command);
    return true;
  }
  void SetBounds(const Rect* rect) override { bounds = *rect; }
  // This override receives only the flag, so the level is stored as a constant 0. Tests can
  // compare first, but second tells them nothing.
  void Activate(bool active) override { activations.push_back({active, 0}); }
  // Two independent answers go back to the widget: the return value reports a double click, and
  // dragStarted reports a drag. The click is counted whatever they are.
  bool Click(Point, uint16_t, bool* dragStarted) override {
    ++clicks;
    *dragStarted = startsDrag;
    return doubleClick;
  }
  // Only a search from before the first row (-1) finds anything, so a caller that walks the
  // selection stops after one row. With selected = 4, kNextSelected from -1 gives 4, and from 4 it
  // gives -1. A relation other than the two handled here also gives -1.
  int32_t GetRelative(int32_t row, int16_t relation) override {
    if (row != -1) return -1;
    return relation == kDragRow ? drag : relation == kNextSelected ? selected : -1;
  }
  // The row number is ignored, so each row has the same text and value. textLength is the buffer's
  // capacity on entry and the number of bytes on return: a text of 100 with room for 80 copies 80
  // and reports 80. No terminator is written, and a null text pointer skips the copy but still
  // gets the length.
  bool GetRowInfo(int32_t, ListRowInfo* info) override {
    info->value1 = value;
    const int16_t n = int16_t(std::strlen(text));
    if (info->text) std::memcpy(info->text, text, size_t(std::min(n, info->textLength)));
    info->textLength = std::min(n, info->textLength);
    return true;
  }
  void GetColumnEdges(int16_t out[4]) override { std::memcpy(out, edges, sizeof edges); }
};

// Refers to the list made last, so with several views in one test it means the newest. It is a
// borrowed pointer: the factory returns the same object to its caller, and this is only good while
// that list exists.
RecordingList* g_lastList = nullptr;
// The kind is ignored, so a view of whatever kind gets a recording list. The other arguments are
// stored in the base fields, where tests can read them back.
ListControlBase* MakeRecordingList(int32_t, const Rect* rect, int32_t flags, WindowPtr window, ListOwnerProc proc,
                                   void* owner) {
  auto* list = new RecordingList;
  list->bounds = *rect;
  // The style is kept in eight bits, so flag bits above 0xFF are dropped here.
  list->styleFlags = uint8_t(flags);
  list->window = window;
  list->ownerProc = proc;
  list->ownerObject = owner;
  g_lastList = list;
  return list;
}

// Counts context clicks instead of acting on them. It is built with a header so that one view can
// receive presses both on the header and on the list.
class ContextRecordingListView : public ListViewWidget {
 public:
  ContextRecordingListView() : ListViewWidget(nullptr, 0, kListSelectable, true) {}
  void ContextClick(Point) override { ++contextClicks; }
  int32_t contextClicks = 0;
};

class ListViewTest : public WidgetWindowTest {
 protected:
  // The installed services and the remembered tree view answer outlast a single test. If they
  // stayed, a later test that expects a plain ListControl could be given a RecordingList instead.
  void TearDown() override {
    InstallListObjectServices(nullptr);
    ForgetTreeViewAvailability();
    WidgetWindowTest::TearDown();
  }
  // Call this before adding the view: its list is made while the view is being added, and tests
  // read g_lastList straight afterwards.
  void UseRecordingLists() {
    ListObjectServices services{&MakeRecordingList, nullptr, nullptr};
    InstallListObjectServices(&services);
  }
};

TEST_F(ListViewTest, NewListObjectGivesATreeViewOnlyWhenOneServesAndTheStyleAllows) {
  const Rect r{10, 10, 110, 210};
  // No tree view in the server: a list with tree lines for kinds 1 to 3.
  ForgetTreeViewAvailability();
  for (int32_t kind : {0, 1, 2, 3}) {
    ListControlBase* list = NewListObject(kind, &r, kListSelectable, window_, nullptr, nullptr);
    auto* control = dynamic_cast<ListControl*>(list);
    ASSERT_NE(control, nullptr) << kind;
    EXPECT_EQ(control->treeLines != 0, kind != 0) << kind;
    DisposeListObject(list);
  }
  // The kinds run from 0 to 3, so 4 is the first value out of range. It yields null rather than a
  // default list.
  EXPECT_EQ(NewListObject(4, &r, 0, window_, nullptr, nullptr), nullptr);

  RecordingTreeView::Register();
  // The answer about tree views is remembered from the loop above, so registering the class is not
  // enough by itself. It has to be forgotten before the next NewListObject can notice the new
  // class.
  ForgetTreeViewAvailability();
  struct Case {
    int32_t kind;
    int32_t flags;
    bool native;
  } cases[] = {{1, kListSelectable, true},  {2, kListSelectable, true}, {2, kListTwoColumns, false},
               {1, kListFlat, false},       {0, kListSelectable, false}, {3, kListSelectable, false}};
  // Kinds 1 and 2 become tree views with the plain selectable style. Two columns or the flat look
  // rule that out for the same kinds, and kinds 0 and 3 do not get one here either. A refused case
  // must still give some list, not null.
  for (const Case& c : cases) {
    ListControlBase* list = NewListObject(c.kind, &r, c.flags, window_, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dynamic_cast<TreeViewControl*>(list) != nullptr, c.native) << c.kind << " " << c.flags;
    DisposeListObject(list);
  }
}

TEST_F(ListViewTest, TheKindMakesASelectableListWithoutHeader) {
  auto* view = Add<ListViewWidget>(kKindListView, Rect{10, 10, 110, 210});
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->listKind, 2);
  EXPECT_EQ(view->listFlags, kListSelectable);
  EXPECT_FALSE(view->hasHeader);
  EXPECT_EQ(view->trackCursor, 1);
  ASSERT_NE(dynamic_cast<ListControl*>(view->list), nullptr);
  EXPECT_EQ(view->list->ownerObject, view);
  // Without a header the list fills the view, so its top and bottom are those of the rectangle
  // passed to Add.
  EXPECT_EQ(view->list->bounds.top, 10);
  EXPECT_EQ(view->list->bounds.bottom, 110);
}

TEST_F(ListViewTest, AHeaderTakesTheTopAndTheListStartsBelowIt) {
  UseRecordingLists();
  auto* view = static_cast<ListViewWidget*>(Adopt(new ListViewWidget(nullptr, 0, 0, true), Rect{10, 10, 110, 210}));
  ASSERT_NE(view, nullptr);
  Rect header, listArea;
  view->GetAreas(&header, &listArea);
  EXPECT_GT(view->headerHeight, 4);
  EXPECT_EQ(header.bottom, 10 + view->headerHeight);
  // One pixel row is left between the header and the list.
  EXPECT_EQ(listArea.top, header.bottom + 1);
  EXPECT_EQ(g_lastList->bounds.top, listArea.top);
  const Rect moved{20, 10, 120, 210};
  view->SetBounds(&moved, false);
  // The new top is 20, and the gap adds 1, hence 21 plus the header's height. The move must reach
  // the list as well as the view.
  EXPECT_EQ(g_lastList->bounds.top, 21 + view->headerHeight);
}

TEST_F(ListViewTest, AListViewUnder20PixelsEitherWayIsNotShown) {
  UseRecordingLists();
  struct Case {
    Rect r;
    bool shown;
  } cases[] = {{Rect{0, 0, 20, 20}, true}, {Rect{0, 0, 19, 100}, false}, {Rect{0, 0, 100, 19}, false}};
  // The limit is inclusive: 20 by 20 is shown. Rectangles are top, left, bottom, right, so the
  // second case is 19 tall and the third 19 wide; one short side is enough to hide the view.
  for (const Case& c : cases) {
    auto* view = Add<ListViewWidget>(kKindListView, c.r);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->IsShown(), c.shown);
  }
}

TEST_F(ListViewTest, ControlClickOpensTheContextPathAndAHeaderPressDoesNothing) {
  UseRecordingLists();
  auto* view = static_cast<ContextRecordingListView*>(Adopt(new ContextRecordingListView, Rect{10, 10, 110, 210}));
  ASSERT_NE(view, nullptr);
  // Points are given as vertical, then horizontal, so this is 50 pixels below the view's top and
  // well inside the list. The control key must keep the press from the list altogether.
  view->Click(Point{60, 50}, int16_t(kControlKey), false);
  EXPECT_EQ(view->contextClicks, 1);
  EXPECT_EQ(g_lastList->clicks, 0);
  view->Click(Point{12, 50}, 0, false);  // on the header
  EXPECT_EQ(g_lastList->clicks, 0);
  view->Click(Point{60, 50}, 0, true);  // a release
  EXPECT_EQ(g_lastList->clicks, 0);
  view->Click(Point{60, 50}, 0, false);
  EXPECT_EQ(g_lastList->clicks, 1);
}

TEST_F(ListViewTest, ADoubleClickTellsTheWindowOfTheFirstSelectedRow) {
  UseRecordingLists();
  auto* view = Add<ListViewWidget>(kKindListView, Rect{10, 10, 110, 210});
  ASSERT_NE(view, nullptr);
  // The answers are set before the click because the view asks for the selected row while it
  // handles the double click. Row 4 then travels from GetRelative into the notice's value.
  g_lastList->doubleClick = true;
  g_lastList->selected = 4;
  view->Click(Point{60, 50}, 0, false);
  ASSERT_EQ(toolkit_->notices.size(), 1u);
  EXPECT_EQ(toolkit_->notices[0].sender, reinterpret_cast<intptr_t>(view));
  EXPECT_EQ(toolkit_->notices[0].reference, 2);
  EXPECT_EQ(toolkit_->notices[0].value, 4);
  EXPECT_FALSE(view->Hit(Point{60, 50}, 0));
}

TEST_F(ListViewTest, EditingCommandsBecomeTheListsCommands) {
  UseRecordingLists();
  auto* view = Add<ListViewWidget>(kKindListView, Rect{10, 10, 110, 210});
  ASSERT_NE(view, nullptr);
  // The order of the codes matters: cut, copy, paste, clear and select all must arrive as 0 to 4,
  // which the recorded sequence confirms. The unknown code -7 is sent before that check, so it
  // also proves that nothing extra reached the list.
  for (int32_t code : {kCommandCut, kCommandCopy, kCommandPaste, kCommandClear, kCommandSelectAll})
    EXPECT_TRUE(view->DoCommand(code, 0, 0));
  EXPECT_FALSE(view->DoCommand(-7, 0, 0));
  EXPECT_EQ(g_lastList->commands, (std::vector<int16_t>{0, 1, 2, 3, 4}));
}

TEST_F(ListViewTest, DragDataIsTheDragRowsTextOrValue) {
  UseRecordingLists();
  auto* view = Add<ListViewWidget>(kKindListView, Rect{10, 10, 110, 210});
  ASSERT_NE(view, nullptr);
  // Both start with values that are not a valid answer, so the null and the 0 below must have been
  // written by the call.
  void* data = reinterpret_cast<void*>(1);
  int32_t length = -1;
  // No drag row: answered, but nothing given.
  EXPECT_TRUE(view->GetDragData(kDragFlavourText, &data, &length));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(view->GetDragData(FourCC("PICT"), &data, &length));

  g_lastList->drag = 3;
  g_lastList->value = 42;
  std::string longText(100, 'x');
  // The list keeps only the pointer, so longText has to stay alive and unchanged while drag data
  // is requested.
  g_lastList->text = longText.c_str();
  ASSERT_TRUE(view->GetDragData(kDragFlavourText, &data, &length));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, kListDragTextBytes);  // cut to the block
  EXPECT_EQ(std::string(static_cast<char*>(data), size_t(length)), longText.substr(0, 80));
  // Each block is given back with the flavour it was requested under, before data is reused for
  // the next request.
  view->FreeDragData(kDragFlavourText, data);
  ASSERT_TRUE(view->GetDragData(kDragFlavourFieldValue, &data, &length));
  ASSERT_EQ(length, 4);
  int32_t value = 0;
  std::memcpy(&value, data, 4);
  EXPECT_EQ(value, 42);
  view->FreeDragData(kDragFlavourFieldValue, data);
}

TEST_F(ListViewTest, SavingTheStateWritesTheDividerAsAPercentageAndRestoringLeavesIt) {
  UseRecordingLists();
  auto* view = Add<ListViewWidget>(kKindListView, Rect{10, 10, 110, 210});
  ASSERT_NE(view, nullptr);
  // The view runs from 10 to 210, so it is 200 wide. The third edge, 145, lies 135 from the left:
  // 13500 / 200 is 67.5, which integer division cuts to 67.
  const int16_t edges[4] = {13, 140, 145, 208};
  std::memcpy(g_lastList->edges, edges, sizeof edges);
  ItemHandleStream stream;
  ASSERT_EQ(stream.WriteHeader(), 0);
  ASSERT_EQ(view->SaveState(&stream), 0);
  Handle bytes = nullptr;
  stream.TakeHandle(&bytes);
  ASSERT_NE(bytes, nullptr);
  // The stream header takes the first four bytes and the percentage the other two, which is why it
  // is read at offsets 4 and 5.
  ASSERT_EQ(HandleByteSize(bytes), 6);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*bytes);
  EXPECT_EQ(b[4] | (b[5] << 8), (145 - 10) * 100 / 200);  // little-endian: 67
  ItemHandleStream reading;
  reading.SetHandle(bytes);
  ASSERT_EQ(reading.ReadHeader(), 0);
  ASSERT_EQ(view->RestoreState(&reading), 0);
  // The two bytes must be consumed although the divider stays put; otherwise whatever follows in
  // the stream would be read from the wrong place.
  EXPECT_EQ(reading.BytesLeft(), 0);
  EXPECT_EQ(std::memcmp(g_lastList->edges, edges, sizeof edges), 0);
}

TEST_F(ListViewTest, ActivationAndFocusGoToTheList) {
  UseRecordingLists();
  auto* view = Add<ListViewWidget>(kKindListView, Rect{10, 10, 110, 210});
  ASSERT_NE(view, nullptr);
  view->ActivateChanged(true);
  view->FocusChanged(false);
  // Activation and focus both arrive through the list's Activate, once per call and in the order
  // sent.
  ASSERT_EQ(g_lastList->activations.size(), 2u);
  EXPECT_TRUE(g_lastList->activations[0].first);
  EXPECT_FALSE(g_lastList->activations[1].first);
}

}  // namespace
