// The tree-view wrapper on a recording "SysTreeView32" control inside a
// toolbox window: the control's style, texts asked of the owner, expansion
// notifications in their order, the depth-first walk, deletion, keys and
// redraw nesting.
#include "toolkit/treeview/tree_view_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/qd/regions.h"
#include "platform/ui/input.h"
#include "tests/toolkit/layer_window_fixture.h"
#include "tests/toolkit/treeview/recording_tree_view.h"

namespace {

using namespace win;

struct TreeNotice {
  int16_t code;
  int32_t row;
  int32_t value1;
  bool expandedNow;  // the row's expanded state as the control had it then
};
std::vector<TreeNotice> g_tree_notices;
bool g_tree_refuse = false;
const char* g_tree_text = "asked";

bool TreeOwner(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  ListRowInfo now{};
  control->GetRowInfo(block->row, &now);
  g_tree_notices.push_back({code, block->row, block->info.value1, (now.flags & kInfoExpanded) != 0});
  if (code == kListNeedTexts) {
    block->info.textLength = int16_t(std::strlen(g_tree_text));
    std::memcpy(block->info.text, g_tree_text, size_t(block->info.textLength));
    return true;
  }
  return g_tree_refuse;
}

ListRowInfo TreeRowInfo(const char* text, int32_t value, int32_t flags = 0) {
  ListRowInfo info{};
  info.text = const_cast<char*>(text);
  info.textLength = text ? int16_t(std::strlen(text)) : 0;
  info.value1 = value;
  info.flags = flags;
  return info;
}

class TreeViewControlTest : public LayerWindowTest {
 protected:
  void SetUp() override {
    LayerWindowTest::SetUp();
    g_tree_notices.clear();
    g_tree_refuse = false;
  }
  // A wrapper attached to the test window over a recording control.
  void Attach(TreeViewControl* tree, uint8_t style = kListSelectable) {
    RecordingTreeView::Register();
    tree->styleFlags = style;
    tree->bounds = Rect{10, 10, 210, 200};
    tree->ownerProc = &TreeOwner;
    tree->Attach(window_);
    ASSERT_NE(tree->nativeWindow, nullptr);
  }
  static int32_t Insert(TreeViewControl* tree, int32_t parent, int32_t previous, const char* text, int32_t value,
                        int32_t flags = 0) {
    const ListRowInfo info = TreeRowInfo(text, value, flags);
    return tree->InsertRow(parent, previous, &info);
  }
  RecordingTreeView& Control(TreeViewControl* tree) { return RecordingTreeView::Of(tree->nativeWindow); }
  static std::string Text(TreeViewControl* tree, int32_t row) {
    char buffer[kListOwnerTextRoom + 1] = {};
    ListRowInfo info{};
    info.text = buffer;
    EXPECT_TRUE(tree->GetRowInfo(row, &info));
    return std::string(buffer, size_t(info.textLength));
  }
  // A press on the row's button (expand or collapse) or label, through the
  // control's window as the mouse would reach it.
  static void PressRow(TreeViewControl* tree, int32_t index, bool onButton) {
    SendMessageA(tree->nativeWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(onButton ? 5 : 40, index * 16 + 4));
  }
};

TEST_F(TreeViewControlTest, TheServerHasNoNativeTreeView) {
  // Nothing registers the class in the server, so owners make ListControls.
  ForgetTreeViewAvailability();
  EXPECT_FALSE(TreeViewAvailable());
  // The answer is kept: a class registered later is not seen until asked again.
  RecordingTreeView::Register();
  EXPECT_FALSE(TreeViewAvailable());
  ForgetTreeViewAvailability();
  EXPECT_TRUE(TreeViewAvailable());
  ForgetTreeViewAvailability();
}

TEST_F(TreeViewControlTest, AttachMakesAChildControlWithTheListStyle) {
  struct Case {
    uint8_t style;
    DWORD expected;
  } cases[] = {{kListSelectable, 0x50800007}, {kListEditable | kListSelectable, 0x5080000F}};
  for (const Case& c : cases) {
    TreeViewControl tree;
    Attach(&tree, c.style);
    EXPECT_EQ(DWORD(GetWindowLongA(tree.nativeWindow, GWL_STYLE)), c.expected) << int(c.style);
    EXPECT_EQ(GetParent(tree.nativeWindow), NativeWindowHandle(window_));
  }
}

TEST_F(TreeViewControlTest, DestroyingTheWrapperDestroysTheControl) {
  HWND native;
  {
    TreeViewControl tree;
    Attach(&tree);
    native = tree.nativeWindow;
    EXPECT_TRUE(IsWindow(native));
  }
  EXPECT_FALSE(IsWindow(native));
}

TEST_F(TreeViewControlTest, ARowWithoutTextIsAskedOfTheOwnerWheneverItIsDrawn) {
  TreeViewControl tree;
  Attach(&tree);
  const int32_t kept = Insert(&tree, -1, -1, "kept", 7);
  const int32_t asked = Insert(&tree, -1, kept, nullptr, 8);
  ASSERT_GT(kept, 0);
  ASSERT_GT(asked, 0);
  EXPECT_EQ(Text(&tree, kept), "kept");
  EXPECT_EQ(Text(&tree, asked), "asked");
  g_tree_notices.clear();
  tree.Draw(true);
  tree.Draw(true);
  int32_t requests = 0;
  for (const TreeNotice& n : g_tree_notices) {
    EXPECT_EQ(n.code, kListNeedTexts);
    EXPECT_EQ(n.row, asked);
    EXPECT_EQ(n.value1, 8);
    ++requests;
  }
  EXPECT_EQ(requests, 2);
}

TEST_F(TreeViewControlTest, TextsAreCutTo254CharactersForTheControlAndConvertedToTheWindowsSet) {
  TreeViewControl tree;
  Attach(&tree);
  std::string longText(300, 'x');
  longText[0] = char(0x8A);  // Mac a-umlaut, 0xE4 in the Windows set
  const int32_t row = Insert(&tree, -1, -1, longText.c_str(), 0);
  const std::string stored = Control(&tree).items[RecordingTreeView::Id(tree.ItemOfRow(row))].text;
  EXPECT_EQ(stored.size(), 254u);
  EXPECT_EQ(uint8_t(stored[0]), 0xE4);
  // Read back into the list protocol's buffer of 128 bytes.
  EXPECT_EQ(Text(&tree, row), longText.substr(0, kListOwnerTextRoom));
}

TEST_F(TreeViewControlTest, CollapsingTellsTheOwnerAfterExpandingAsksBefore) {
  TreeViewControl tree;
  Attach(&tree);
  const int32_t parent = Insert(&tree, -1, -1, "parent", 1, kInfoExpanded);
  Insert(&tree, parent, -1, "child", 2);

  PressRow(&tree, 0, true);  // collapses
  ASSERT_EQ(g_tree_notices.size(), 1u);
  EXPECT_EQ(g_tree_notices[0].code, kListCollapsed);
  EXPECT_EQ(g_tree_notices[0].row, parent);
  EXPECT_FALSE(g_tree_notices[0].expandedNow);

  g_tree_notices.clear();
  g_tree_refuse = true;  // the owner refuses the expansion
  PressRow(&tree, 0, true);
  ASSERT_EQ(g_tree_notices.size(), 1u);
  EXPECT_EQ(g_tree_notices[0].code, kListWillExpand);
  EXPECT_FALSE(g_tree_notices[0].expandedNow);
  ListRowInfo info{};
  ASSERT_TRUE(tree.GetRowInfo(parent, &info));
  EXPECT_FALSE(info.flags & kInfoExpanded);

  g_tree_refuse = false;
  PressRow(&tree, 0, true);
  ASSERT_TRUE(tree.GetRowInfo(parent, &info));
  EXPECT_TRUE(info.flags & kInfoExpanded);
  EXPECT_TRUE(info.flags & kInfoHasChildren);
  // The parent's own procedure is back once the call is over.
  EXPECT_EQ(GetWindowLongA(NativeWindowHandle(window_), GWL_WNDPROC),
            reinterpret_cast<intptr_t>(&LayerWindowTest::SubWindowProc));
}

TEST_F(TreeViewControlTest, RelationsFollowTheTreeAndTheDepthFirstWalkEndsWithMinusOne) {
  TreeViewControl tree;
  Attach(&tree);
  // a (a1 (a11), a2), b
  const int32_t a = Insert(&tree, -1, -1, "a", 0);
  const int32_t b = Insert(&tree, -1, a, "b", 0);
  const int32_t a1 = Insert(&tree, a, -1, "a1", 0);
  const int32_t a2 = Insert(&tree, a, a1, "a2", 0);
  const int32_t a11 = Insert(&tree, a1, -1, "a11", 0);

  std::vector<int32_t> walk;
  for (int32_t row = tree.GetRelative(-1, kNextExisting); row != -1; row = tree.GetRelative(row, kNextExisting))
    walk.push_back(row);
  EXPECT_EQ(walk, (std::vector<int32_t>{a, a1, a11, a2, b}));

  struct Case {
    int32_t row;
    int16_t relation;
    int32_t expected;
  } cases[] = {
      {a, kFirstChild, a1}, {a11, kParentRow, a1}, {a2, kRootRow, a},      {a1, kNextSibling, a2},
      {a2, kPreviousSibling, a1}, {b, kNextSibling, -1}, {a11, kFirstChild, -1}, {-1, kFirstChild, a},
      {a, kNextSelected, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(tree.GetRelative(c.row, c.relation), c.expected) << c.row << " " << c.relation;

  PressRow(&tree, 3, false);  // selects a2
  EXPECT_EQ(tree.GetRelative(-1, kNextSelected), a2);
}

TEST_F(TreeViewControlTest, DeletingTellsTheOwnerOfEveryItemAndForgetsTheirRows) {
  TreeViewControl tree;
  Attach(&tree);
  const int32_t a = Insert(&tree, -1, -1, "a", 10);
  const int32_t a1 = Insert(&tree, a, -1, "a1", 11);
  const int32_t b = Insert(&tree, -1, a, "b", 12);
  tree.DeleteRow(a);
  ASSERT_EQ(g_tree_notices.size(), 2u);
  EXPECT_EQ(g_tree_notices[0].code, kListRowDeleted);
  EXPECT_EQ(g_tree_notices[0].row, a1);
  EXPECT_EQ(g_tree_notices[0].value1, 11);
  EXPECT_EQ(g_tree_notices[1].row, a);
  EXPECT_EQ(g_tree_notices[1].value1, 10);
  ListRowInfo info{};
  EXPECT_FALSE(tree.GetRowInfo(a, &info));
  EXPECT_FALSE(tree.GetRowInfo(a1, &info));
  EXPECT_EQ(tree.CountRows(), 1);
  EXPECT_EQ(tree.GetRelative(-1, kNextExisting), b);
  // A forgotten row is no item: nothing is sent for it.
  const size_t before = Control(&tree).log.size();
  tree.DeleteRow(a);
  EXPECT_EQ(Control(&tree).log.size(), before);
}

TEST_F(TreeViewControlTest, TheControlTakesKeysExceptTabAndEditingKeysOnlyWhenEditable) {
  TreeViewControl plain, editable;
  Attach(&plain, kListSelectable);
  Attach(&editable, kListEditable);
  struct Case {
    int16_t key;
    bool plain;
    bool editable;
  } cases[] = {{9, false, false}, {3, false, true}, {8, false, true},  {13, false, true},
               {27, false, true}, {127, false, true}, {'a', true, true}, {30, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(plain.Key(c.key, 0), c.plain) << c.key;
    EXPECT_EQ(editable.Key(c.key, 0), c.editable) << c.key;
  }
}

TEST_F(TreeViewControlTest, NestedUpdatesTurnRedrawOffOnceAndOnOnce) {
  TreeViewControl tree;
  Attach(&tree);
  tree.BeginUpdate(false);
  tree.BeginUpdate(false);
  tree.BeginUpdate(true);
  EXPECT_EQ(Control(&tree).redraw, std::vector<bool>{false});
  tree.BeginUpdate(true);
  tree.BeginUpdate(true);  // an end too many changes nothing
  EXPECT_EQ(Control(&tree).redraw, (std::vector<bool>{false, true}));
}

TEST_F(TreeViewControlTest, ClickReportsTheDoubleClickAndADragTheControlStarted) {
  TreeViewControl tree;
  Attach(&tree);
  const int32_t a = Insert(&tree, -1, -1, "a", 0);
  PressRow(&tree, 0, false);
  SendMessageA(tree.nativeWindow, RecordingTreeView::WM_LBUTTONDBLCLK_FOR_TESTS, 0, 0);
  bool started = true;
  EXPECT_TRUE(tree.Click(Point{14, 40}, 0, &started));
  EXPECT_FALSE(started);

  PressRow(&tree, 0, false);  // a new press clears the click state
  EXPECT_FALSE(tree.Click(Point{14, 40}, 0, &started));

  // The control reports a drag during a call through its window.
  struct DragStart {
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_USER + 901) return RecordingTreeView::Of(hwnd).Notify(hwnd, TVN_BEGINDRAGA, 1);
      return RecordingTreeView::Proc(hwnd, message, wParam, lParam);
    }
  };
  tree.previousProc = &DragStart::Proc;
  SendMessageA(tree.nativeWindow, WM_USER + 901, 0, 0);
  EXPECT_FALSE(tree.Click(Point{14, 40}, 0, &started));
  EXPECT_TRUE(started);
  EXPECT_EQ(tree.GetRelative(-1, kDragRow), a);
  RgnHandle region = NewRegion();
  ASSERT_TRUE(tree.GetRowRegion(a, region));
  Rect box;
  RegionBounds(region, &box);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.left, 30);
  FreeRegion(region);
}

}  // namespace
