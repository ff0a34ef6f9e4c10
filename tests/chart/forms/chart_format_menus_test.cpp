// The format and arrange menus of the chart window: an item becomes the
// value handed to the selection (or the defaults), the "other" items open
// their forms with the selection's value, and the arrange items need a
// selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_globals.h"
#include "chart/chart_menu_choices.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_layouts.h"
#include "chart/forms/chart_common_values.h"
#include "chart/forms/chart_format_menus.h"
#include "platform/tbx/colour_picker.h"
#include "platform/tbx/menus.h"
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

// The arrange menu (index 25) and the shape menu (index 6) chosen as a user
// chooses them: each item's text from the package's menus and what it does
// to two selected rectangles of three.
TEST_F(FormatMenuTest, TheArrangeAndShapeMenusRunTheirItems) {
  Handle a = Rectangle(0, 256), b = Rectangle(50, 256), c = Rectangle(100, 256);
  const auto choose = [&](int16_t index, int16_t item) {
    const int32_t choice = int32_t(uint32_t(uint16_t(d_->stripMenus[index])) << 16 | uint16_t(item));
    EXPECT_TRUE(RunMenuChoice(d_, choice)) << index << " " << item;
    EXPECT_EQ(LastMenuHandlerError(), 0);
  };
  const auto text = [&](int16_t index, int16_t item) {
    Str255 t;
    ReadMenuItemText(gChart->menus[index], item, t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  };
  const auto order = [&] {
    std::vector<Handle> list;
    for (int16_t n = 1; n <= ListCount(d_->objects); ++n) list.push_back(ListEntry(d_->objects, n));
    return list;
  };
  Select({a, b});
  struct Step {
    int16_t item;
    const char* text;
    std::vector<Handle> after;  // empty: one group and c
  };
  const Step steps[] = {{1, "Bring to Front", {c, a, b}},
                        {4, "Send Backward", {a, b, c}},
                        {3, "Bring Forward", {c, a, b}},
                        {2, "Send to Back", {a, b, c}},
                        {8, "Group", {}},
                        {9, "Ungroup", {a, b, c}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    EXPECT_EQ(text(25, step.item), step.text);
    choose(25, step.item);
    if (step.after.empty()) {
      ASSERT_EQ(ListCount(d_->objects), 2);
      EXPECT_EQ(ObjectKind(ListEntry(d_->objects, 1)), kGroupKind);
      EXPECT_EQ(ListEntry(d_->objects, 2), c);
    } else {
      EXPECT_EQ(order(), step.after);
    }
  }
  EXPECT_EQ(text(25, 6), "Align...");
  // Shape item 10: the corner form with the selection's radius, 9 points
  // typed.
  EXPECT_EQ(text(6, 10), "Corner Radius...");
  form_.turns.push_back({"", "bOK", true, false, "vRound", 9});
  choose(6, 10);
  EXPECT_EQ(form_.opened, 1);
  Select({a});
  EXPECT_EQ(CurrentCornerRadius(d_), 9 * 1024);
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
