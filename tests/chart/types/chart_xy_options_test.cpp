// The XY chart's options form through the host's dialog calls, answered by
// a scripted host: the buttons it opens with (settings out of range shown
// as the nearest sound one), OK offered only while something is drawn at
// the points, and what acceptance and cancelling leave in the record.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "chart/types/chart_xy.h"
#include "tests/chart/types/chart_polar_fixture.h"

using namespace chart_layout;

namespace xy_form {

using namespace chart_pairs::scripted;

class XYOptionsFormTest : public chart_pairs::PairChartTest {
 protected:
  void SetUp() override {
    Answer(&host_, &script_);
    PairChartTest::SetUp();
    ASSERT_EQ(Make(8, {{1, 2, 3}, {3, 1, 2}}, {1, 2, 3}, {"x", "y"}), 0);
  }
  void TearDown() override {
    PairChartTest::TearDown();
    gScript = nullptr;
  }
  int32_t RunForm() {
    int32_t accepted = -1;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgOptionsDialog, 0, &accepted, chart_), 0);
    EXPECT_EQ(script_.closed, script_.opened);
    return accepted;
  }
  uint8_t* Own() { return Bytes(chart_) + kXYPart; }
  Script script_;
};

TEST_F(XYOptionsFormTest, ButtonsChooseTheShapeAndLinesAndOKWaitsForSomethingToDraw) {
  Own()[kXYMarker] = 9;  // out of range: shown as a circle
  Own()[kXYLineMode] = 7;  // shown as no lines
  script_.steps = {{"pRB1", ""}, {"lRB3", ""}, {"lRB1", ""}, {"pRB4", "vShowLine"}, {"vOK", "", true, false}};
  // After "pRB1" (no marker) with no lines, OK is dimmed; lines bring it back.
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(script_.name, "CT_XYOptions");
  EXPECT_EQ(script_.title, "XY chart options");
  EXPECT_EQ(script_.values["pRB2"], 1);
  EXPECT_EQ(script_.values["lRB1"], 1);
  EXPECT_EQ(script_.enabled["vOK"], 1);
  EXPECT_EQ(Own()[kXYMarker], kMarkerStar);
  EXPECT_EQ(Own()[kXYLineMode], kLinesNone);
  EXPECT_EQ(Own()[kXYRegressionShown], 1);
  EXPECT_NE(SlotHandle(Own() + kXYRegressions), nullptr);
}

TEST_F(XYOptionsFormTest, NothingAtThePointsDimsOKAndCancellingKeepsTheRecord) {
  script_.steps = {{"pRB1", ""}, {"", "", true, true}};
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(script_.enabled["vOK"], 0);
  EXPECT_EQ(Own()[kXYMarker], kMarkerCircle);
  EXPECT_EQ(SlotHandle(Own() + kXYRegressions), nullptr);
}

}  // namespace xy_form
