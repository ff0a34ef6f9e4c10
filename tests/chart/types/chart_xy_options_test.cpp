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

struct Step {
  std::string hit;
  std::string toggle;  // a check box the user flips before the hit
  bool ended = false;
  bool cancelled = false;
};

struct Script {
  std::string name, title;
  int opened = 0, closed = 0;
  std::map<std::string, int32_t> values;
  std::map<std::string, int> enabled;
  std::deque<Step> steps;
};
Script* gScript = nullptr;

std::string ObjectName(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }
void Open(EntryParamBlock* b) {
  ++gScript->opened;
  gScript->name = reinterpret_cast<const char*>(b->text);
  gScript->title = ToText(b->text2);
  b->long1 = 78;
}
void SetLong(EntryParamBlock* b) { gScript->values[ObjectName(b)] = int32_t(b->objectValue); }
void GetLong(EntryParamBlock* b) { b->objectValue = gScript->values[ObjectName(b)]; }
void Enable(EntryParamBlock* b) { gScript->enabled[ObjectName(b)] = b->flag; }
// "@" matches any run of characters, as the host's own test does.
void HitIs(EntryParamBlock* b) {
  const std::string hit = ToText(b->text), pattern = ObjectName(b);
  const size_t at = pattern.find('@');
  b->flag = at == std::string::npos ? hit == pattern
                                    : hit.size() >= at && hit.compare(0, at, pattern, 0, at) == 0;
}
void Close(EntryParamBlock*) { ++gScript->closed; }
void Modal(EntryParamBlock* b) {
  Step s;
  if (!gScript->steps.empty()) {
    s = gScript->steps.front();
    gScript->steps.pop_front();
  } else {
    s.ended = s.cancelled = true;
  }
  if (!s.toggle.empty()) gScript->values[s.toggle] = gScript->values[s.toggle] ? 0 : 1;
  PString(s.hit, b->text2);
  b->flag = s.cancelled ? 1 : 0;
  b->flag2 = s.ended ? 1 : 0;
}

class XYOptionsFormTest : public chart_pairs::PairChartTest {
 protected:
  void SetUp() override {
    gScript = &script_;
    host_.answers[EX_DIALOG_OPEN] = Open;
    host_.answers[EX_DIALOG_LONG_SET] = SetLong;
    host_.answers[EX_DIALOG_LONG_GET] = GetLong;
    host_.answers[EX_DIALOG_OBJECT_ENABLE] = Enable;
    host_.answers[EX_DIALOG_HIT_IS] = HitIs;
    host_.answers[EX_DIALOG_MODAL] = Modal;
    host_.answers[EX_DIALOG_CLOSE] = Close;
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
