// The toolkit's own widgets drawn by their window's update: a static text,
// an edit field, an etched rectangle, lines, the window icon, pixmap buttons
// up and down, a separator and a list view with its header, compared with a
// reference image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "tests/toolkit/widget_window_fixture.h"
#include "toolkit/widgets_lists/list_view_widget.h"
#include "toolkit/widgets_static/pixmap_button.h"
#include "toolkit/widgets_static/static_widgets.h"
#include "toolkit/widgets_text/edit_text.h"

namespace {

// Cuts the source path at its last slash and appends the folder, so a/b/test.cpp gives a/b/golden.
// This relies on the compiler reporting the path with forward slashes.
std::string WidgetsGoldenFolder() {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/golden";
}

class TitledListView : public ListViewWidget {
 public:
  TitledListView() : ListViewWidget(nullptr, 0, kListSelectable | kListTwoColumns, true) {}
  void GetHeaderTexts(StringPtr first, StringPtr second, int16_t) override {
    // The copied size is the length byte plus the characters, 1 + 5 = 6 here; no terminator is
    // copied.
    std::memcpy(first, "\x05" "Table", 6);
    // The literal has to stay split: F is a hex digit, so in one piece the escape would swallow it
    // and give a wrong length byte.
    std::memcpy(second, "\x06" "Fields", 7);
  }
};

class WidgetsDrawingTest : public WidgetWindowTest {};

TEST_F(WidgetsDrawingTest, TheWindowDrawsItsWidgets) {
  Add(kKindStaticText, Rect{12, 10, 30, 100}, "\x05" "Name:");
  auto* field = Add<EditText>(kKindEditText, Rect{10, 70, 26, 240});
  ASSERT_NE(field, nullptr);
  field->SetText(reinterpret_cast<ConstStringPtr>("Customers"));
  Add(kKindRect, Rect{40, 10, 90, 120});
  Add(kKindLine, Rect{100, 10, 102, 240});
  Add(kKindLine, Rect{40, 130, 90, 132});
  auto* icon = Add<IconWidget>(kKindIcon, Rect{50, 150, 66, 166});
  ASSERT_NE(icon, nullptr);
  icon->resourceId = 212;
  // Having no title, this button takes its picture's size of 22 by 22 and reaches down to 66,
  // which leaves it clear of the next one at 70.
  Adopt(new PixmapButton(212, 1, -1, -1), Rect{44, 190, 60, 200});
  auto* down = static_cast<PixmapButton*>(Adopt(new PixmapButton(212, 2, -1, -1), Rect{70, 190, 80, 330},
                                                "\x04" "Wrap"));
  ASSERT_NE(down, nullptr);
  // Only a titled button holds a value, so the pressed look is shown on this one.
  down->SetValue(1);
  // Given as 2 tall but made 5 thick, it covers 110 to 115 and ends above the list at 125.
  Add(kKindSeparator, Rect{110, 10, 112, 380});
  auto* list = static_cast<ListViewWidget*>(Adopt(new TitledListView, Rect{125, 10, 280, 380}));
  ASSERT_NE(list, nullptr);
  for (const char* row : {"Customers", "Invoices", "Lines"}) {
    ListRowInfo info{};
    info.text = const_cast<char*>(row);
    info.textLength = int16_t(std::strlen(row));
    info.secondText = const_cast<char*>("4 fields");
    info.secondTextLength = 8;
    list->list->InsertRow(-1, -1, &info);
  }
  // Marks the whole window as needing an update, so that the pump redraws all the widgets in their
  // final state, including the icon number and button value set after they were added.
  InvalRect(&reinterpret_cast<GrafPtr>(window_)->portRect);
  Pump(10);
  gfx::Surface* drawn = PortSurface(reinterpret_cast<GrafPtr>(window_));
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*drawn, WidgetsGoldenFolder(), QZ_TOOLKIT_IMAGES, "widgets", testkit::GoldenOptions{8, 40}));
}

}  // namespace
