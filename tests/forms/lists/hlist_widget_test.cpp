// The hierarchical list widget in a toolkit window: its list and scroll
// bar, rows under points, the drag data of a row's text, clearing, and the
// scroll bar following the bounds.
#include "forms/lists/hlist_widget.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/lists/hlist_display.h"
#include "platform/mem/handles.h"
#include "platform/qd/regions.h"
#include "tests/toolkit/widget_window_fixture.h"
#include "toolkit/widgets_text/edit_text.h"

namespace {

// Turns the widget's double-click hook into a counter, so a test can tell a second press on one
// row from two unrelated presses.
class CountingHListWidget : public HListWidget {
 public:
  bool DoubleClick(Point, int16_t) override {
    ++doubleClicks;
    return true;
  }
  int32_t doubleClicks = 0;
};

class HListWidgetTest : public WidgetWindowTest {
 protected:
  // Builds a widget holding one top-level item per text. It returns null when Adopt does, so
  // callers assert on the result before using it. The default rect reads top, left, bottom, right.
  HListWidget* ListWith(std::initializer_list<const char*> texts, Rect r = Rect{10, 10, 110, 160}) {
    // The object is really the counting subclass, whatever the return type says; the double-click
    // test depends on this when it casts the pointer back.
    auto* widget = static_cast<HListWidget*>(Adopt(new CountingHListWidget, r));
    if (!widget) return nullptr;
    for (const char* text : texts) {
      Str255 p;
      // Byte 0 holds the length and the characters follow without a terminator, so a text passed
      // here may have at most 255 characters.
      p[0] = uint8_t(std::strlen(text));
      std::memcpy(p + 1, text, p[0]);
      HListAppendItem(widget->hlist, p, 0, 0, 0, 0, 1, 0, 0, &widget->hlist->firstItem, &widget->hlist->lastItem);
    }
    // The items were appended straight to the list, so the widget is laid out again before a test
    // reads rowCount, contentRect or the scroll bar.
    widget->Relayout();
    return widget;
  }
};

TEST_F(HListWidgetTest, CreatingMakesALiveListWithItsScrollBar) {
  HListWidget* widget = ListWith({});
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->kind, kKindList);
  EXPECT_TRUE(widget->acceptsFocus);
  ASSERT_TRUE(HListIsLive(widget->hlist));
  EXPECT_EQ(widget->hlist->ownerObject, widget);
  EXPECT_EQ(widget->hlist->editAllowed, 0);
  EXPECT_EQ(widget->hlist->backColor, 0x00FFFFFF);
  EXPECT_EQ(widget->hlist->maxTextLength, 31);
  EXPECT_EQ(widget->bounds.bottom, widget->hlist->frameRect.bottom);
  ASSERT_NE(widget->scrollBar, nullptr);
  RgnHandle region = NewRegion();
  EXPECT_TRUE(widget->GetExtraUpdateRegion(region));
  FreeRegion(region);
}

TEST_F(HListWidgetTest, RowsUnderPointsAndTheirItems) {
  HListWidget* widget = ListWith({"Customers", "Invoices", "Lines"});
  ASSERT_NE(widget, nullptr);
  ASSERT_EQ(widget->hlist->rowCount, 3);
  // The probes are derived from the list's own geometry, so they hold for other row heights. With
  // a top of 12 and a height of 16, they fall at 13, 29 and 45 for rows 1 to 3, while 61 lies
  // below the last row and 11 above the first.
  const int16_t top = widget->hlist->contentRect.top, height = widget->hlist->rowHeight;
  const int16_t h = int16_t(widget->hlist->contentRect.left + 20);
  struct Case {
    int16_t v;
    int16_t row;
  } cases[] = {{int16_t(top + 1), 1}, {int16_t(top + height + 1), 2}, {int16_t(top + 2 * height + 1), 3},
               {int16_t(top + 3 * height + 1), -1}, {int16_t(top - 1), -1}};
  for (const Case& c : cases) EXPECT_EQ(widget->RowAt(Point{c.v, h}, nullptr), c.row) << c.v;
  Rect rowRect{};
  EXPECT_EQ(widget->RowAt(Point{int16_t(top + height + 1), h}, &rowRect), 2);
  EXPECT_EQ(rowRect.top, top + height);
  // Rows count from 1, so with three rows both 0 and 4 are outside the table and give null.
  EXPECT_NE(widget->ItemOfRow(3), nullptr);
  EXPECT_EQ(widget->ItemOfRow(0), nullptr);
  EXPECT_EQ(widget->ItemOfRow(4), nullptr);
}

TEST_F(HListWidgetTest, TheDragOffersTheRowsTextOnly) {
  HListWidget* widget = ListWith({"Customers", "Invoices"});
  ASSERT_NE(widget, nullptr);
  const Point second{int16_t(widget->hlist->contentRect.top + widget->hlist->rowHeight + 2),
                     int16_t(widget->hlist->contentRect.left + 20)};
  DragTracker tracker;
  widget->BeginDrag(second, &tracker);
  EXPECT_EQ(widget->dragRow, 2);
  EXPECT_TRUE(tracker.HasFlavour(kDragFlavourText));
  // The outline starts where row 2 starts, one row height below the content's top, and not at the
  // pressed point two pixels lower.
  EXPECT_EQ(tracker.outline.top, widget->hlist->contentRect.top + widget->hlist->rowHeight);
  void* data = nullptr;
  int32_t length = 0;
  EXPECT_FALSE(widget->GetDragData(FourCC("fldI"), &data, &length));
  ASSERT_TRUE(widget->GetDragData(kDragFlavourText, &data, &length));
  ASSERT_NE(data, nullptr);
  // The length comes back apart from the data, so the string is built from both and no terminator
  // is assumed.
  EXPECT_EQ(std::string(static_cast<char*>(data), size_t(length)), "Invoices");
  // The data belongs to the caller until it is handed back here, under the flavour it was asked
  // for.
  widget->FreeDragData(kDragFlavourText, data);
}

TEST_F(HListWidgetTest, ASecondPressOnTheSameRowIsADoubleClickAndAHeldPressDrags) {
  auto* widget = static_cast<CountingHListWidget*>(ListWith({"Customers", "Invoices"}));
  ASSERT_NE(widget, nullptr);
  const Point second{int16_t(widget->hlist->contentRect.top + widget->hlist->rowHeight + 2),
                     int16_t(widget->hlist->contentRect.left + 20)};
  const Point first{int16_t(widget->hlist->contentRect.top + 2), second.h};
  // Presses already released: no drag. The same row twice is a double click,
  // another row is not.
  for (Point p : {second, first, first}) {
    // Click takes h before v, in screen coordinates, so the window's offset is added. The rows
    // pressed are 2, 1, 1: the second press changes row and the third repeats it, which gives one
    // double click.
    input_.Click(p.h + kScreenH, p.v + kScreenV);
    Pump(10);
  }
  EXPECT_EQ(widget->doubleClicks, 1);
  EXPECT_EQ(widget->hlist->currentRow, 1);
  // Held and moved: the handler starts a drag of the row (BeginDrag takes
  // the drag row), dropped at the release.
  ASSERT_EQ(widget->dragRow, -1);
  Press(second);
  MoveTo(Point{int16_t(second.v + 10), second.h});
  MoveTo(Point{int16_t(second.v + 30), second.h});
  Release(Point{int16_t(second.v + 30), second.h});
  Pump(20);
  // Row 1 was current before the press, so 2 shows that the drag took the row under the pointer.
  EXPECT_EQ(widget->dragRow, 2);
  EXPECT_EQ(toolkit_->handler->tracker, nullptr);
  EXPECT_EQ(widget->doubleClicks, 1);
}

TEST_F(HListWidgetTest, ClearingRemovesEveryRow) {
  HListWidget* widget = ListWith({"a", "b"});
  ASSERT_NE(widget, nullptr);
  widget->ClearList();
  EXPECT_EQ(widget->hlist->rowCount, 0);
  EXPECT_EQ(widget->hlist->firstItem, nullptr);
  EXPECT_EQ(widget->CurrentItem(), nullptr);
}

TEST_F(HListWidgetTest, TheScrollBarGoesWithTheWidget) {
  HListWidget* widget = ListWith({"a"});
  ASSERT_NE(widget, nullptr);
  // Worked out while the widget is alive: once the item is replaced, neither the widget nor its
  // scrollBar may be read.
  const Point onBar{int16_t(widget->scrollBar->rect.top + 5), int16_t(widget->scrollBar->rect.left + 5)};
  ControlHandle hit = nullptr;
  // This first hit proves that the point lies on the bar; without it, the null at the end could
  // just mean a badly chosen point.
  FindControlPart(onBar, window_, &hit);
  EXPECT_EQ(hit, widget->scrollBar);
  // The window's item list owns the widget: replace it with a user item.
  ASSERT_NE(toolkit_->ReplaceItem(int16_t(widget->itemIndex + 1), kKindUserItem), nullptr);
  // Cleared so that the old bar's handle cannot linger here if the call finds nothing and leaves
  // hit alone.
  hit = nullptr;
  FindControlPart(onBar, window_, &hit);
  EXPECT_EQ(hit, nullptr);  // no bar left that names the widget
}

TEST_F(HListWidgetTest, TheScrollBarFollowsTheRightEdge) {
  HListWidget* widget = ListWith({"a"});
  ASSERT_NE(widget, nullptr);
  const Rect moved{30, 40, 150, 240};
  widget->SetBounds(&moved, false);
  EXPECT_EQ(widget->hlist->objectRect.left, 40);
  EXPECT_EQ(widget->bounds.bottom, widget->hlist->frameRect.bottom);
  EXPECT_EQ(widget->scrollBar->rect.right, 240);
  // The bar is 16 wide and ends at the new right edge, so it spans 224 to 240.
  EXPECT_EQ(widget->scrollBar->rect.left, 240 - 16);
  EXPECT_EQ(widget->scrollBar->rect.top, 30);
}

TEST_F(HListWidgetTest, TheWidgetGivesBackItsListAndItems) {
  // Resources read once (the expand pictures) stay: a first list warms them.
  { HListWidget* warm = ListWith({"warm"}); ASSERT_NE(warm, nullptr); }
  // Cached icons hold handles of their own; purging before both counts keeps them out of the
  // comparison.
  icons_.Purge(0);
  const int32_t handles = LiveHandleCount();
  HList* list = nullptr;
  {
    WidgetTestWindow window;
    ASSERT_EQ(window.Open(window_), 0);
    // There is no delete here: the widget goes when the window does, at the end of this block.
    auto* widget = new HListWidget;
    Rect r{10, 10, 110, 160};
    ASSERT_GE(widget->Init(&window, &r, true, nullptr, nullptr, -1), 0);
    // Kept beyond the widget's life just for HListIsLive; nothing may be read through it after the
    // block.
    list = widget->hlist;
    Str255 p{1, 'x'};
    HListAppendItem(list, p, 0, 0, 0, 0, 1, 0, 0, &list->firstItem, &list->lastItem);
    widget->Relayout();
  }
  EXPECT_FALSE(HListIsLive(list));
  icons_.Purge(0);
  // The items, the row table and the scroll bar go with the widget.
  EXPECT_EQ(LiveHandleCount(), handles);
}

}  // namespace
