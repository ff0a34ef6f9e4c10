// The format and arrange menus of the chart window: an item becomes the
// value handed to the selection (or the defaults), the "other" items open
// their forms with the selection's value, and the arrange items need a
// selection.
#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_globals.h"
#include "chart/chart_menu_choices.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_layouts.h"
#include "chart/forms/chart_format_menus.h"
#include "platform/tbx/colour_picker.h"
#include "tests/chart/fake_host.h"
#include "tests/chart/types/scripted_chart_form.h"

using namespace chart_layout;

namespace {

class FormatMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
    SetDrawingArea(d_, ChartArea{400 * 1024, 0, -400 * 1024, 400 * 1024});
    scripted_chart_form::Install(host_, &form_);
  }
  void TearDown() override { scripted_chart_form::Current() = nullptr; }
  Handle Rectangle(int32_t left, int16_t width) {
    Handle object = nullptr;
    EXPECT_EQ(NewRectangleObject(d_, ObjectRect{100 * 1024, left * 1024, 50 * 1024, (left + 40) * 1024}, 0, &object),
              0);
    Put16(Bytes(object), kShapeLineWidth, uint16_t(width));
    EXPECT_EQ(AddObjectToChart(d_, object), 0);
    return object;
  }
  void Select(std::vector<Handle> objects) {
    SetListSelected(false, d_->objects);
    for (Handle o : objects) SetObjectSelected(true, o);
    RebuildSelection(d_);
  }
  int16_t Width(Handle object) { return S16(Bytes(object), kShapeLineWidth); }

  FakeHost host_;
  ChartPackage package_{&host_};
  scripted_chart_form::Form form_;
  ChartDocument* d_ = nullptr;
};

TEST_F(FormatMenuTest, LineWidthItemsAndTheOtherForm) {
  Handle a = Rectangle(0, 256), b = Rectangle(50, 2048);
  Select({a, b});
  LineWidthMenu(d_, 4);
  EXPECT_EQ(Width(a), 4096);
  EXPECT_EQ(Width(b), 4096);
  Put16(Bytes(b), kShapeLineWidth, 2048);
  // Mixed widths open the form with 1 point; 3 points typed.
  form_.turns.push_back({"", "bOK", true, false, "vWidth", 3});
  LineWidthMenu(d_, 6);
  EXPECT_EQ(form_.beforeOpen["vWidth"], 1);
  EXPECT_EQ(Width(a), 3072);
  // Cancelled: nothing changes.
  LineWidthMenu(d_, 6);
  EXPECT_EQ(Width(b), 3072);
}

TEST_F(FormatMenuTest, ArrangeNeedsASelectionAndSkipsItsSeparators) {
  Handle a = Rectangle(0, 256), b = Rectangle(50, 256);
  for (int16_t item = 1; item <= 9; ++item) {
    ArrangeMenu(d_, item);
    EXPECT_EQ(ListEntry(d_->objects, 1), a) << item;
    EXPECT_EQ(ListCount(d_->objects), 2) << item;
  }
  EXPECT_EQ(form_.opened, 0);
  Select({a});
  ArrangeMenu(d_, 5);
  ArrangeMenu(d_, 7);
  EXPECT_EQ(ListEntry(d_->objects, 1), a);
  ArrangeMenu(d_, 1);
  EXPECT_EQ(ListEntry(d_->objects, 2), a);
  EXPECT_EQ(ListEntry(d_->objects, 1), b);
}

TEST_F(FormatMenuTest, TheDocumentsMenusReachTheHandlers) {
  Handle a = Rectangle(0, 256);
  Select({a});
  // Arrows menu (index 24), item 3: at the end.
  const int32_t choice = int32_t(d_->stripMenus[24]) << 16 | 3;
  EXPECT_EQ(MenuChoiceHandler(d_, 24, choice), 0);
  EXPECT_EQ(LastMenuHandlerError(), 0);
  // A rectangle has no arrowheads: only the default would change with
  // nothing selected.
  Select({});
  EXPECT_EQ(MenuChoiceHandler(d_, 24, choice), 0);
  EXPECT_EQ(DefaultArrowheads(d_), 2);
}

// The classic palette's last item asks the colour picker, which is
// cancelled unless something answers it.
bool AnswerBlue(ConstStringPtr, const RGBColor&, RGBColor* chosen, void*) {
  *chosen = RGBColor{0, 0, 0xFFFF};
  return true;
}

TEST_F(FormatMenuTest, ThePickerItemKeepsTheColourWhenCancelled) {
  package_.globals()->paletteInUse = 2;
  const uint32_t before = DefaultTextStyleOf(d_).colour;
  TextColourMenu(d_, 8);
  EXPECT_EQ(DefaultTextStyleOf(d_).colour, before);
  SetColourPickerResponder(AnswerBlue, nullptr);
  TextColourMenu(d_, 8);
  SetColourPickerResponder(nullptr, nullptr);
  EXPECT_EQ(DefaultTextStyleOf(d_).colour, 0x0000FF00u);
  // A palette item needs no picker: item 2 is red.
  TextColourMenu(d_, 2);
  EXPECT_EQ(DefaultTextStyleOf(d_).colour, 0xFF000000u);
}

}  // namespace
