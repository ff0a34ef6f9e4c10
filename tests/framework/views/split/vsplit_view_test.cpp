#include "framework/views/split/vsplit_view.h"

#include <string>
#include <vector>

#include "framework/core/views/vcursor.h"
#include "framework/views/split/vsplit_bar.h"
#include "framework/views/split/vsplit_pane.h"
#include "framework/views/split/vsplit_separators.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/frames/scrollers_fixture.h"

namespace {

// A scrolled view that paints its whole content (in content coordinates) and
// duplicates into its own kind, as the panes' copies need: kind 0 a content
// of coloured blocks on white, 1 a column header with a tick every 50
// pixels, 2 a row header with a tick every 25.
class Painted : public VScrolledView {
 public:
  Painted(VView* parent, int32_t kind, int32_t width, int32_t height)
      : VScrolledView(parent, Place(VRect(0, 0, width, height))), kind_(kind) {}
  void Draw(VPort* port) override {
    const uint32_t ground[] = {0xFFFFFF, 0xC0E0C0, 0xE0C0C0};
    Fill(port, ground[kind_], 0, 0, contentWidth_, contentHeight_);
    for (int32_t i = 0; i < 40; ++i) {
      if (kind_ == 0) Fill(port, i % 2 ? 0x0000FF : 0xFF8000, i * 33, i * 33, 50, 20);
      if (kind_ == 1) Fill(port, 0x404040, i * 50, 3, 2, 10);
      if (kind_ == 2) Fill(port, 0x404040, 4, i * 25, 22, 2);
    }
  }
  VFrame* Duplicate(VView* newParent, VPort* port) override {
    auto* copy = new Painted(newParent, kind_, width_, height_);
    copy->CopyFrom(newParent, this, port);
    return copy;
  }

 private:
  static void Fill(VPort* port, uint32_t color, int32_t x, int32_t y, int32_t w, int32_t h) {
    port->SetFillRGB(color);
    port->SetPenRGB(color);
    port->FillFrameRectValues(x, y, w, h);
  }
  int32_t kind_;
};

class VSplitViewTest : public ScrollersTest {
 protected:
  // A split view at the root's top-left whose first pane shows a 1000 by
  // 1000 content; with headers, a 16-pixel top border and a 30-pixel left
  // border that scroll along.
  VSplitView* MakeView(int32_t width, int32_t height, bool headers = false, bool bars = false) {
    auto* view = new VSplitView(root_, Place(VRect(0, 0, width, height)));
    auto* pane = new VSplitPane(view);
    auto* content = new Painted(pane, 0, 10, 10);
    content->SetContentSize(1000, 1000, false, 0);
    pane->SetContent(content, false);
    if (headers) {
      auto* top = new Painted(pane, 1, 10, 16);
      top->SetContentSize(1000, 16, false, 0);
      pane->SetTopBorder(top, false);
      auto* left = new Painted(pane, 2, 30, 10);
      left->SetContentSize(30, 1000, false, 0);
      pane->SetLeftBorder(left, false);
      pane->SetTopLeftCorner(new LoggingFrame(pane, VRect(0, 0, 30, 16), 0x808080, nullptr, ""), false);
    }
    view->SetFirstPane(pane, true);
    if (bars) {
      view->SetVerticalBars(true, true);
      view->SetHorizontalBars(true, true);
      view->SetRowSplitBox(1, true, true);
      view->SetColumnSplitBox(1, true, true);
    }
    return view;
  }
  static void Remove(VSplitView* view) {
    view->Close();
    delete view;
  }
  static std::string Widths(VSplitView* view) {
    std::string text;
    for (int16_t c = 1; c <= view->GetPaneColumnCount(); ++c)
      text += (c > 1 ? " " : "") + std::to_string(view->GetColumnWidth(c));
    return text;
  }
  static std::string Heights(VSplitView* view) {
    std::string text;
    for (int16_t r = 1; r <= view->GetPaneRowCount(); ++r)
      text += (r > 1 ? " " : "") + std::to_string(view->GetRowHeight(r));
    return text;
  }
  static VMouseEvent DoubleClick(int32_t x, int32_t y) {
    return VMouseEvent(x, y, 0, false, false, false, false, false, 2, 0);
  }
};

// Columns that are not fixed keep their share of the width; the first of
// them takes the rounding rest so that the columns fill the view exactly.
TEST_F(VSplitViewTest, ResizingKeepsColumnsInProportionAroundFixedOnes) {
  const struct {
    const char* name;
    bool firstFixed;
    int32_t split, newWidth;
    const char* widths;
  } cases[] = {
      {"both scale", false, 200, 800, "403 392"},
      {"both shrink", false, 200, 205, "102 98"},
      {"a fixed first column", false, 100, 800, "100 695"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VSplitView* view = MakeView(400, 100);
    ASSERT_TRUE(view->SplitPane(false, 1, c.split, false, c.split == 100));
    EXPECT_EQ(Widths(view), std::to_string(c.split) + " " + std::to_string(395 - c.split));
    view->SetSize(c.newWidth, 100, kInvalNone);
    EXPECT_EQ(Widths(view), c.widths);
    int32_t right = 0, bottom = 0;
    view->GetPanesExtent(&right, &bottom);
    EXPECT_EQ(right, c.newWidth);
    EXPECT_EQ(view->GetSeparators()->ColumnAt(1), view->GetColumnWidth(1));
    Remove(view);
  }
  // Rows alike, through a change of the panes' extent (message -983).
  VSplitView* view = MakeView(100, 300);
  ASSERT_TRUE(view->SplitPane(true, 1, 100, false, false));
  EXPECT_EQ(Heights(view), "100 195");
  view->SetSize(100, 600, kInvalNone);
  EXPECT_EQ(Heights(view), "202 393");
  Remove(view);
}

TEST_F(VSplitViewTest, TheFrameworkCoresNamesResizeRemoveAndReset) {
  VSplitView* view = MakeView(160, 100, false, true);
  view->SetThickness(10);
  ASSERT_TRUE(view->SplitPane(false, 1, 100, false, false));
  EXPECT_EQ(Widths(view), "100 50");
  view->Resize(310, 100, kInvalNone);
  EXPECT_EQ(Widths(view), "200 100") << "free columns share the new room in proportion";
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  view->GetPaneMargins(2, 1, &left, &top, &right, &bottom);
  EXPECT_EQ(left, view->GetMinimumPaneSize());
  EXPECT_GT(right, left) << "the last column leaves room for its scroll bar";
  view->RemoveRowOrColumn(false, 2);
  EXPECT_EQ(view->GetPaneColumnCount(), 1);
  EXPECT_EQ(Widths(view), "310");
  view->Reset(true);
  EXPECT_EQ(view->GetPaneColumnCount(), 1);
  EXPECT_EQ(view->GetPaneRowCount(), 1);
  EXPECT_EQ(view->GetActivePane(), view->GetPane(1, 1));
  Remove(view);
}

TEST_F(VSplitViewTest, SplittingARowWithHeadersGivesTheHeadersToTheNewTopRow) {
  VSplitView* view = MakeView(200, 300, true);
  VSplitPane* old = view->GetPane(1, 1);
  EXPECT_FALSE(view->SplitPane(true, 1, 0, false, false)) << "a position below 1";
  EXPECT_FALSE(view->SplitPane(true, 1, 301, false, false)) << "beyond the pane";
  ASSERT_TRUE(view->SplitPane(true, 1, 80, false, false));
  EXPECT_EQ(view->GetPaneRowCount(), 2);
  EXPECT_EQ(view->GetPane(1, 2), old);
  VSplitPane* made = view->GetPane(1, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetTopBorder(), nullptr);
  EXPECT_NE(made->GetTopLeftCorner(), nullptr);
  EXPECT_EQ(old->GetTopBorder(), nullptr);
  EXPECT_NE(old->GetLeftBorder(), nullptr) << "both rows keep a row header";
  EXPECT_NE(made->GetLeftBorder(), nullptr);
  EXPECT_EQ(Heights(view), "80 215");
  EXPECT_EQ(old->GetY(), 85);
  EXPECT_EQ(old->GetContent()->GetScrollY(), 85 - 16) << "continues where the new row ends";
  EXPECT_EQ(made->GetContent()->GetScrollY(), 0);
  EXPECT_EQ(view->GetPanes().GetCount(), 2);
  Remove(view);
}

// No pane comes out below 0 and no separator lands on the next one; asking
// to remove a separator that is not there moves nothing.
TEST_F(VSplitViewTest, SplitsWithoutRoomForTheBarAndRemovalsOfNoSeparatorChangeNothing) {
  VSplitView* view = MakeView(200, 300);
  for (int32_t position : {296, 300}) EXPECT_FALSE(view->SplitPane(true, 1, position, false, false)) << position;
  EXPECT_EQ(view->GetPaneRowCount(), 1);
  ASSERT_TRUE(view->SplitPane(true, 1, 295, false, false));
  EXPECT_EQ(Heights(view), "295 0");
  ASSERT_TRUE(view->SplitPane(true, 1, 100, false, false));
  EXPECT_EQ(Heights(view), "100 190 0");
  view->ActivatePane(1, 3);
  for (int16_t index : {0, -1, 9}) view->RemoveSeparator(true, index);
  EXPECT_EQ(Heights(view), "100 190 0");
  EXPECT_EQ(view->GetActiveRow(), 3);
  Remove(view);
}

// Many columns resize like two: in proportion, filling the view exactly.
TEST_F(VSplitViewTest, ManyColumnsKeepTheirProportionsWhenResized) {
  VSplitView* view = MakeView(20000, 100);
  for (int16_t k = 1; k <= 259; ++k) ASSERT_TRUE(view->SplitPane(false, k, 60, false, false)) << k;
  ASSERT_EQ(view->GetPaneColumnCount(), 260);
  view->SetSize(10000, 100, kInvalNone);
  int32_t right = 0, bottom = 0;
  view->GetPanesExtent(&right, &bottom);
  EXPECT_EQ(right, 10000);
  EXPECT_EQ(view->GetColumnWidth(2), 60 * (10000 - 259 * 5) / (20000 - 259 * 5));
  EXPECT_GT(view->GetColumnWidth(260), 0);
  Remove(view);
}

TEST_F(VSplitViewTest, DoubleClickingTheOnlySeparatorMergesTheColumns) {
  VSplitView* view = MakeView(300, 100);
  ASSERT_TRUE(view->SplitPane(false, 1, 120, false, false));
  ASSERT_TRUE(view->SplitPane(true, 1, 40, false, false));
  EXPECT_EQ(view->GetPanes().GetCount(), 4);
  VMouseEvent click = DoubleClick(122, 80);
  EXPECT_TRUE(view->GetSeparators()->MouseDown(click));
  EXPECT_EQ(view->GetPaneColumnCount(), 1);
  EXPECT_EQ(view->GetPanes().GetCount(), 2);
  EXPECT_EQ(view->GetPane(2, 1), nullptr);
  EXPECT_EQ(Widths(view), "300");
  EXPECT_EQ(view->GetPane(1, 2)->GetWidth(), 300);
  EXPECT_EQ(view->GetSeparators()->ColumnCount(), 0);
  VMouseEvent offSeparator = DoubleClick(10, 10);
  EXPECT_FALSE(view->GetSeparators()->MouseDown(offSeparator));
  Remove(view);
}

TEST_F(VSplitViewTest, SettingTheLastColumnsWidthMovesTheSeparatorBeforeIt) {
  VSplitView* view = MakeView(310, 50);
  ASSERT_TRUE(view->SplitPane(false, 1, 100, false, false));
  ASSERT_TRUE(view->SplitPane(false, 2, 100, false, false));
  EXPECT_EQ(Widths(view), "100 100 100");
  view->SetColumnWidth(3, 60);
  EXPECT_EQ(Widths(view), "100 140 60");
  view->SetColumnWidth(1, 300);
  EXPECT_EQ(Widths(view), "100 140 60") << "more than the column and the next one: refused";
  view->SetColumnWidth(1, 50);
  EXPECT_EQ(Widths(view), "50 190 60");
  Remove(view);
}

// A row's split box is the first pane's of that row in the order the panes
// were made: after a column split that is the old pane, on the right, the
// one with the vertical bar the box sits on.
TEST_F(VSplitViewTest, TheSplitBoxesOfARowOrColumnAreTheFirstPanesMade) {
  VSplitView* view = MakeView(400, 300, false, true);
  VSplitPane* original = view->GetPane(1, 1);
  ASSERT_TRUE(view->SplitPane(false, 1, 150, false, false));
  ASSERT_TRUE(view->SplitPane(true, 1, 100, false, false));
  ASSERT_EQ(view->GetPane(2, 2), original);
  ASSERT_NE(original->GetVSplitBox(), nullptr);
  ASSERT_NE(original->GetHSplitBox(), nullptr);
  view->SetRowSplitBox(2, false, true);
  EXPECT_EQ(original->GetVSplitBox(), nullptr);
  EXPECT_FALSE(view->GetRowSplitBox(2));
  view->SetColumnSplitBox(2, false, true);
  EXPECT_EQ(original->GetHSplitBox(), nullptr);
  EXPECT_FALSE(view->GetColumnSplitBox(2));
  view->SetColumnSplitBox(2, true, true);
  EXPECT_NE(original->GetHSplitBox(), nullptr);
  Remove(view);
}

// A drag moves the separator; beyond the minimum of the row above, the
// separator goes; a separator after a fixed row neither shows the cursor
// nor moves.
TEST_F(VSplitViewTest, DraggingARowSeparatorMovesOrRemovesIt) {
  VSplitView* view = MakeView(kWidth, kHeight);
  ASSERT_TRUE(view->SplitPane(true, 1, 60, false, false));
  Drag(100, 62, {VPoint(100, 70), VPoint(100, 90)});
  EXPECT_EQ(Heights(view), "88 57");
  Drag(100, 90, {VPoint(100, 40), VPoint(100, 5)});
  EXPECT_EQ(view->GetPaneRowCount(), 1);
  EXPECT_EQ(Heights(view), "150");

  ASSERT_TRUE(view->SplitPane(true, 1, 60, false, true));
  VMouseEvent over(50, 62, 0, false, false, false, false, false, 1, 0);
  EXPECT_EQ(view->GetSeparators()->GetCursorAt(over), 0);
  Drag(100, 62, {VPoint(100, 90)});
  EXPECT_EQ(Heights(view), "60 85");
  view->SetRowFixed(1, false);
  EXPECT_EQ(view->GetSeparators()->GetCursorAt(over), VCursor::kResizeRows);
  Remove(view);
}

// Dragging the split box above a pane's vertical bar down adds a pane row
// where the mouse ends; a drag shorter than the minimum adds nothing.
TEST_F(VSplitViewTest, DraggingASplitBoxAddsARow) {
  VSplitView* view = MakeView(kWidth, kHeight, false, true);
  VSplitPane* pane = view->GetPane(1, 1);
  ASSERT_NE(pane->GetVSplitBox(), nullptr);
  int32_t bx = 0, by = 0;
  pane->GetVSplitBox()->GetOrigin(&bx, &by);
  Drag(bx + 2, by + 2, {VPoint(bx + 2, by + 8)});
  EXPECT_EQ(view->GetPaneRowCount(), 1) << "within the minimum";
  Drag(bx + 2, by + 2, {VPoint(bx + 2, by + 30), VPoint(bx + 2, by + 62)});
  EXPECT_EQ(view->GetPaneRowCount(), 2);
  EXPECT_EQ(Heights(view), "60 85");
  EXPECT_EQ(view->GetPane(1, 1)->GetHorizontalBar(), nullptr) << "the bars stay with the last row";
  EXPECT_NE(view->GetPane(1, 2)->GetHorizontalBar(), nullptr);
  Remove(view);
}

// Scrolling a pane scrolls its column horizontally and its row vertically,
// and moves the bars that column and row share.
TEST_F(VSplitViewTest, PanesScrollTogetherByColumnAndRow) {
  VSplitView* view = MakeView(kWidth, kHeight, false, true);
  ASSERT_TRUE(view->SplitPane(false, 1, 90, false, false));
  ASSERT_TRUE(view->SplitPane(true, 1, 60, false, false));
  auto scroll = [&](int16_t c, int16_t r) {
    VScrolledView* content = view->GetPane(c, r)->GetContent();
    return std::to_string(content->GetScrollX()) + "," + std::to_string(content->GetScrollY());
  };
  const std::string before12 = scroll(1, 2), before21 = scroll(2, 1), before22 = scroll(2, 2);
  view->ScrollPane(30, 20, 1, 1, kInvalNative);
  EXPECT_EQ(scroll(1, 1), "30,20");
  EXPECT_EQ(scroll(1, 2), std::to_string(30) + "," + before12.substr(before12.find(',') + 1));
  EXPECT_EQ(scroll(2, 1), before21.substr(0, before21.find(',')) + ",20");
  EXPECT_EQ(scroll(2, 2), before22);
  EXPECT_EQ(view->GetPane(1, 2)->GetHorizontalBar()->GetValue(), 30);
  EXPECT_EQ(view->GetPane(2, 1)->GetVerticalBar()->GetValue(), 20);
  // The wheel of a pane reaches its split view and is drawn at once, by
  // redrawing the panes or by letting them move their pixels, through a
  // port kept for the while.
  for (bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental" : "redrawn");
    view->SetIncrementalScrolling(incremental);
    ClearScreen();
    DrawAll();
    VSplitPane* pane = view->GetPane(2, 2);
    const int32_t acquired = root_->acquired;
    const int32_t y = pane->GetContent()->GetScrollY();
    pane->HandleMessage(pane, kMsgTakeLivePort, 0);
    pane->HandleMessage(pane, kMsgScrollV, 10);
    pane->HandleMessage(pane, kMsgScrollV, 10);
    pane->HandleMessage(pane, kMsgReleaseLivePort, 0);
    EXPECT_EQ(root_->acquired, acquired + 1) << "one port for the whole wheel turn";
    EXPECT_EQ(pane->GetContent()->GetScrollY(), y + 20);
    EXPECT_EQ(view->GetPane(1, 2)->GetContent()->GetScrollY(), y + 20);
    EXPECT_EQ(view->GetPane(2, 1)->GetContent()->GetScrollY(), 20) << "another row";
    const gfx::Surface scrolled = Screen();
    ClearScreen();
    DrawAll();
    EXPECT_EQ(Differences(scrolled, Screen()), 0) << "the screen is what a full update draws";
  }
  Remove(view);
}

// Two columns and two rows of panes with headers, split boxes and bars,
// before and after a scripted drag of the column separator.
TEST_F(VSplitViewTest, TheColumnSeparatorDraggedOnScreen) {
  VSplitView* view = MakeView(kWidth, kHeight, true, true);
  ASSERT_TRUE(view->SplitPane(false, 1, 90, false, false));
  ASSERT_TRUE(view->SplitPane(true, 1, 60, false, false));
  ClearScreen();
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(Screen(), QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "split_view_before_drag"));
  Drag(92, 100, {VPoint(100, 100), VPoint(115, 100), VPoint(120, 101)});
  EXPECT_EQ(view->GetColumnWidth(1), 118);
  ClearScreen();
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(Screen(), QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "split_view_after_drag"));
  Remove(view);
}

}  // namespace
