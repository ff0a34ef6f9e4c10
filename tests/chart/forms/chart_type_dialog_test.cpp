// The chart-type form: the button preselected for each type, the pictures
// and the type each button gives in the chart's family, cancelling, and the Chart menu's
// type item running it on the selected chart.
#include <gtest/gtest.h>

#include "chart/chart_data_sources.h"
#include "chart/document/chart_selection.h"
#include "chart/forms/chart_type_dialog.h"
#include "tests/chart/forms/scripted_chart_dialog.h"

namespace {

using namespace scripted_chart_dialog;
using namespace chart_layout;

using ChartTypeFormTest = ChartFormTest;

Turn Choose(const std::string& button) {
  return Turn{[button](std::map<std::string, Object>& o) { Click(o, button); }, button};
}

TEST_F(ChartTypeFormTest, ConfirmingRewritesTheTypeOfThePreselectedButton) {
  struct Case {
    bool twoD;
    int16_t type, button, confirmed;
  };
  const Case cases[] = {{true, 1, 4, 1},     {true, 2, 1, 2},     {true, 3, 7, 3},     {true, 4, 3, 4},
                        {true, 5, 3, 4},     {true, 6, 2, 6},     {true, 7, 6, 7},     {true, 8, 5, 8},
                        {true, 80, 5, 8},    {false, 100, 1, 100}, {false, 101, 3, 101}, {false, 102, 2, 102},
                        {false, 103, 4, 103}, {false, 104, 5, 104}, {false, 105, 6, 105}};
  for (const Case& c : cases) {
    dialog_ = Dialog{};
    dialog_.turns = {Confirm()};
    int32_t selected = 0;
    dialog_.onFirstTurn = [&](Dialog& d) {
      for (int n = 1; n <= 7; ++n)
        if (d.objects["type" + std::to_string(n)].number != 0) selected = selected * 10 + n;
    };
    int16_t type = c.type;
    EXPECT_TRUE(ChartTypeDialog(c.twoD ? 1 : 0, &type)) << c.type;
    EXPECT_EQ(selected, c.button) << c.type;
    EXPECT_EQ(type, c.confirmed) << c.type;
    EXPECT_EQ(dialog_.form, "ct_ChartType");
    EXPECT_EQ(dialog_.title, "Chart type");
    EXPECT_EQ(dialog_.windowKind, 5);
    EXPECT_EQ(dialog_.closed, 1);
  }
}

TEST_F(ChartTypeFormTest, AChartStaysInItsFamily) {
  // 2-D: button 5 is XY; its seventh button is the picture chart.
  dialog_.turns = {Choose("type5"), Confirm()};
  int16_t type = 2;
  EXPECT_TRUE(ChartTypeDialog(1, &type));
  EXPECT_EQ(type, 8);
  dialog_ = Dialog{};
  dialog_.turns = {Choose("type7"), Confirm()};
  EXPECT_TRUE(ChartTypeDialog(1, &type));
  EXPECT_EQ(type, 3);
  EXPECT_EQ(dialog_.objects["type7"].enabled, -1);
  for (int n = 1; n <= 7; ++n) EXPECT_GT(dialog_.objects["vPict" + std::to_string(n)].pictureBytes, 0) << n;
  // 3-D: the same buttons give 3-D codes; the seventh is disabled and a hit
  // on it is not taken.
  dialog_ = Dialog{};
  dialog_.turns = {Choose("type5"), Choose("type7"), Confirm()};
  type = 101;
  EXPECT_TRUE(ChartTypeDialog(0, &type));
  EXPECT_EQ(type, 104);
  EXPECT_EQ(dialog_.objects["type7"].enabled, 0);
  for (int n = 1; n <= 6; ++n) EXPECT_GT(dialog_.objects["vPict" + std::to_string(n)].pictureBytes, 0) << n;
  EXPECT_EQ(dialog_.objects["vPict7"].pictureBytes, 0);
}

TEST_F(ChartTypeFormTest, CancellingOrNothingQueuedLeavesTheType) {
  dialog_.turns = {Choose("type2"), Turn{nullptr, "bCancel", true, true}};
  int16_t type = 1;
  EXPECT_FALSE(ChartTypeDialog(1, &type));
  EXPECT_EQ(type, 1);
  dialog_ = Dialog{};
  EXPECT_FALSE(ChartTypeDialog(0, &type));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(dialog_.closed, 1);
}

TEST_F(ChartTypeFormTest, TheChartMenusTypeItemRunsTheFormOnTheSelectedChart) {
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  SetListSelected(false, d_->objects);
  SetObjectSelected(true, chart);
  d_->settings[852 - 763] = 0;  // no question before the change
  dialog_.turns = {Choose("type2"), Confirm()};
  ChartMenuHandler(d_, 1);
  EXPECT_EQ(dialog_.opened, 1);
  EXPECT_EQ(R(chart)[kChartType], 6);
  // Cancelled: the chart keeps its type.
  dialog_ = Dialog{};
  ChartMenuHandler(d_, 1);
  EXPECT_EQ(dialog_.opened, 1);
  EXPECT_EQ(R(chart)[kChartType], 6);
}

}  // namespace
