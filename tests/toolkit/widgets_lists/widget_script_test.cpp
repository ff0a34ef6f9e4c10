// The widgets driven by the scripted mouse and keyboard through the
// window's handler: Left at the start of a field beeps, a titled pixmap
// button toggles at each click, and a row's text dragged from a list view
// lands in an edit field but not on a widget that refuses it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/qd/regions.h"
#include "platform/tbx/cursors.h"
#include "platform/ui/input.h"
#include "tests/toolkit/widget_window_fixture.h"
#include "toolkit/widgets_lists/list_view_widget.h"
#include "toolkit/widgets_static/pixmap_button.h"
#include "toolkit/widgets_static/static_widgets.h"
#include "toolkit/widgets_text/edit_text.h"

namespace {

class WidgetScriptTest : public WidgetWindowTest {
 protected:
  void ClickAt(Point p) { input_.Click(p.h + kScreenH, p.v + kScreenV); }
  static std::string TextOf(EditText* field) {
    Handle h = TextEditTextHandle(field->textEdit);
    return std::string(reinterpret_cast<const char*>(*h), size_t(field->textEdit->teLength));
  }
  // A list view with rows "Customers" and "Invoices".
  ListViewWidget* Rows() {
    auto* view = Add<ListViewWidget>(kKindListView, Rect{10, 10, 110, 150});
    if (!view) return nullptr;
    for (const char* text : {"Customers", "Invoices"}) {
      ListRowInfo info{};
      info.text = const_cast<char*>(text);
      info.textLength = int16_t(std::strlen(text));
      view->list->InsertRow(-1, -1, &info);
    }
    view->list->Draw(false);
    return view;
  }
  // Presses on the first row's text, moves in steps to `to` and releases.
  void DragFirstRowTo(ListViewWidget* view, Point to) {
    RgnHandle region = NewRegion();
    ASSERT_TRUE(view->list->GetRowRegion(0, region));
    Rect row;
    RegionBounds(region, &row);
    FreeRegion(region);
    const Point from{int16_t(row.top + 4), int16_t(row.left + 4)};
    Press(from);
    for (int i = 1; i <= 4; ++i)
      MoveTo(Point{int16_t(from.v + (to.v - from.v) * i / 4), int16_t(from.h + (to.h - from.h) * i / 4)});
    Release(to);
    Pump();
  }
};

TEST_F(WidgetScriptTest, LeftAtTheStartOfAFieldBeeps) {
  auto* field = Add<EditText>(kKindEditText, Rect{20, 20, 40, 200});
  ASSERT_NE(field, nullptr);
  field->SetText(reinterpret_cast<ConstStringPtr>("ab"));
  ASSERT_TRUE(toolkit_->SetFocus(field));
  TextEditSelect(1, 1, field->textEdit);
  const int32_t before = BeepCount();
  input_.Key(win::VK_LEFT);
  Pump(10);
  EXPECT_EQ(field->textEdit->selStart, 0);
  EXPECT_EQ(BeepCount(), before);
  input_.Key(win::VK_LEFT);
  Pump(10);
  EXPECT_EQ(field->textEdit->selStart, 0);
  EXPECT_EQ(BeepCount(), before + 1);
}

TEST_F(WidgetScriptTest, ATitledPixmapButtonTogglesAtEachClick) {
  auto* button = static_cast<PixmapButton*>(Adopt(new PixmapButton(212, 9, -1, -1), Rect{50, 20, 70, 140},
                                                  "\x04" "Wrap"));
  ASSERT_NE(button, nullptr);
  for (int32_t expected : {1, 0, 1}) {
    ClickAt(Point{60, 30});
    Pump(20);
    EXPECT_EQ(button->GetValue(), expected);
  }
  ASSERT_EQ(toolkit_->hits.size(), 3u);
  EXPECT_EQ(toolkit_->hits[2].reference, 9);
  EXPECT_EQ(toolkit_->tracking, 0);
}

TEST_F(WidgetScriptTest, ARowTextDraggedOntoAFieldLandsThere) {
  ListViewWidget* view = Rows();
  ASSERT_NE(view, nullptr);
  auto* field = Add<EditText>(kKindEditText, Rect{200, 20, 220, 200});
  ASSERT_NE(field, nullptr);
  DragFirstRowTo(view, Point{210, 60});
  EXPECT_EQ(TextOf(field), "Customers");
  EXPECT_EQ(toolkit_->handler->tracker, nullptr);
}

TEST_F(WidgetScriptTest, ARowTextDraggedOntoARefusingWidgetChangesNothing) {
  ListViewWidget* view = Rows();
  ASSERT_NE(view, nullptr);
  auto* field = Add<EditText>(kKindEditText, Rect{200, 20, 220, 200});
  Widget* user = Add(kKindUserItem, Rect{250, 20, 280, 200});  // answers "Rjct"
  ASSERT_TRUE(field && user);
  DragFirstRowTo(view, Point{265, 60});
  EXPECT_EQ(TextOf(field), "");
  EXPECT_EQ(toolkit_->handler->tracker, nullptr);
}

}  // namespace
