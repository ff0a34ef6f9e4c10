// The area chart's options form through the host's dialog calls, answered
// by a scripted host: the check boxes it is opened with, what a click on
// "vStack" does to "vProp", what acceptance and cancelling leave in the
// record, and the date scale that offers no stacking.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "chart/types/chart_area.h"
#include "framework/core/host/entry_codes.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

// One turn of the modal loop: the user's change to a box (or none), then
// the hit it reports, and whether the form ends (and how).
struct Turn {
  std::string toggle;
  std::string hit;
  bool ended = false;
  bool cancelled = false;
};

struct ScriptedForm {
  std::string openedName, title;
  int opened = 0, closed = 0;
  std::map<std::string, int32_t> values;
  std::map<std::string, int> enabled;
  std::deque<Turn> turns;
};
ScriptedForm* gForm = nullptr;

std::string Name(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }

void Open(EntryParamBlock* b) {
  ++gForm->opened;
  gForm->openedName = reinterpret_cast<const char*>(b->text);
  gForm->title = ToText(b->text2);
  b->long1 = 77;
}
void SetLong(EntryParamBlock* b) { gForm->values[Name(b)] = int32_t(b->objectValue); }
void GetLong(EntryParamBlock* b) { b->objectValue = gForm->values[Name(b)]; }
void Enable(EntryParamBlock* b) { gForm->enabled[Name(b)] = b->flag; }
void HitIs(EntryParamBlock* b) { b->flag = ToText(b->text) == Name(b) ? 1 : 0; }
void Close(EntryParamBlock*) { ++gForm->closed; }
void Modal(EntryParamBlock* b) {
  Turn t;
  if (!gForm->turns.empty()) {
    t = gForm->turns.front();
    gForm->turns.pop_front();
  } else {
    t.ended = t.cancelled = true;  // a script that ran out cancels
  }
  if (!t.toggle.empty()) gForm->values[t.toggle] = gForm->values[t.toggle] ? 0 : 1;
  PString(t.hit, b->text2);
  b->flag = t.cancelled ? 1 : 0;
  b->flag2 = t.ended ? 1 : 0;
}

class AreaOptionsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gForm = &form_;
    host_.answers[EX_DIALOG_OPEN] = Open;
    host_.answers[EX_DIALOG_LONG_SET] = SetLong;
    host_.answers[EX_DIALOG_LONG_GET] = GetLong;
    host_.answers[EX_DIALOG_OBJECT_ENABLE] = Enable;
    host_.answers[EX_DIALOG_HIT_IS] = HitIs;
    host_.answers[EX_DIALOG_MODAL] = Modal;
    host_.answers[EX_DIALOG_CLOSE] = Close;
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    ASSERT_EQ(CreateSampleChart(nullptr, 1, &kWorld, &chart_), 0);
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
    gForm = nullptr;
  }
  // Message 10: its answer in *out.
  int32_t RunForm() {
    int32_t accepted = -1;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgOptionsDialog, 0, &accepted, chart_), 0);
    EXPECT_EQ(form_.closed, form_.opened);
    return accepted;
  }

  static constexpr Rect kWorld{0, 0, 260, 320};
  ScriptedForm form_;
  FakeHost host_;
  ChartPackage package_{&host_};
  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

TEST_F(AreaOptionsFormTest, UnstackingTurnsOffTheHundredPerCentAndAcceptanceSetsTheRecord) {
  Bytes(chart_)[kAreaStacking] = 2;
  form_.turns = {{"vStack", "vStack"}, {"vHoriz", "vHoriz"}, {"", "bOK", true, false}};
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(form_.openedName, "ct_AreaChartOptions");
  EXPECT_EQ(form_.title, "Area chart options");
  // Unstacked by the click: "vProp" went off and was dimmed.
  EXPECT_EQ(form_.values["vProp"], 0);
  EXPECT_EQ(form_.enabled["vProp"], 0);
  EXPECT_EQ(AreaStacking(chart_), 0);
  EXPECT_TRUE(AreaHorizontal(chart_));
}

TEST_F(AreaOptionsFormTest, TheFormOpensWithTheRecordsChoicesAndCancellingKeepsThem) {
  Bytes(chart_)[kAreaStacking] = 1;
  form_.turns = {{"vProp", "vProp"}, {"vHoriz", "vHoriz"}, {"", "bCancel", true, true}};
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(form_.enabled["vStack"], 1);
  EXPECT_EQ(form_.enabled["vProp"], 1);  // stacked: the hundred per cent is offered
  EXPECT_EQ(AreaStacking(chart_), 1);
  EXPECT_FALSE(AreaHorizontal(chart_));

  // Stacked again, to a hundred per cent this time, and accepted.
  form_.turns = {{"vProp", "vProp"}, {"", "bOK", true, false}};
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(AreaStacking(chart_), 2);
  EXPECT_DOUBLE_EQ(Real(Bytes(chart_), kChartAxisMax), 100);  // the scale follows the new stacking
}

TEST_F(AreaOptionsFormTest, ADateScaleOffersNoStackingAndAFormThatDoesNotOpenIsACancel) {
  Bytes(chart_)[kChartScaleKind] = 2;
  form_.turns = {{"", "bOK", true, false}};
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(form_.enabled["vStack"], 0);
  EXPECT_EQ(form_.enabled["vProp"], 0);

  host_.answers.erase(EX_DIALOG_OPEN);  // the host knows no such form
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(form_.opened, 1);
}

}  // namespace
