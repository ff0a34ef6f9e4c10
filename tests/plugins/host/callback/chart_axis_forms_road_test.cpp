// The chart-type form and the axis forms run as the program runs them: the
// forms compiled into the program's resources, opened on a dialog record
// whose own context holds the values set before opening, driven by clicks
// and keys fed to the screen through the forms' run time. The package's
// other host codes are a fake host's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart/chart_document.h"
#include "chart/chart_globals.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_record.h"
#include "chart/forms/chart_axis_dialogs.h"
#include "chart/forms/chart_type_dialog.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "tests/plugins/host/callback/chart_options_road.h"

namespace axis_forms_road {
using namespace chart_options_road;

// The format list's selected line as the form's first modal turn sees it
// (-1 until then).
int32_t gFormatLineSeen = -1;
void ModalSeeingTheFormatLine(EntryParamBlock* b) {
  if (gFormatLineSeen < 0) gFormatLineSeen = ChartDlgGetLong(b->long1, "vLiFormat");
  ToTheHost<EX_DIALOG_MODAL>(b);
}

class AxisFormsRoadTest : public ChartOptionsRoadTest {
 protected:
  void SetUp() override {
    ChartOptionsRoadTest::SetUp();
    SendTheFormsCodesToTheHost();
    gChart = package_->globals();
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
  }
  // A chart object of the type on the hidden document: two categories, two
  // series.
  Handle AddChart(int16_t type) {
    TaggedValue categories{}, names{}, values{};
    NewArrayValue(&categories, kTagRealArray, 0);
    NewArrayValue(&names, kTagTextArray, 0);
    NewArrayValue(&values, kTagRealArray, 0);
    for (double x : {1.0, 2.0}) ValueArrayAppendNumber(&categories, x);
    for (const char* t : {"s", "t"}) {
      Str255 s;
      PString(t, s);
      ValueArrayAppendText(&names, s);
    }
    for (double v : {7.0, 8.0, 9.0, 10.0}) ValueArrayAppendNumber(&values, v);
    int32_t area = -1;
    int16_t orientation = 2;
    const intptr_t id = package_->Command(27, {&area, &type, &orientation, &categories, &names, &values});
    ClearValue(&categories);
    ClearValue(&names);
    ClearValue(&values);
    gChart = package_->globals();
    return FindObjectById(false, int32_t(id), d_->objects);
  }
  void Press(intptr_t dialog, std::initializer_list<const char*> names, int32_t key) {
    for (const char* name : names) {
      const Point p = Centre(dialog, name);
      script_.Click(p.h, p.v);
    }
    script_.Key(key);
  }
  InputScript script_;
  ChartDocument* d_ = nullptr;
};

TEST_F(AxisFormsRoadTest, TheTypeFormAndTheAxisFormsOpenAndTakeClicks) {
  // The type form: Return keeps the preselected button's type (a line chart
  // with markers becomes a plain line chart); a click on the pie's button.
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    Press(dialog, {}, win::VK_RETURN);
  };
  int16_t type = 5;
  EXPECT_TRUE(ChartTypeDialog(1, &type));
  EXPECT_EQ(type, 4);
  EXPECT_EQ(title, "Chart type");
  gOpened = [&](intptr_t dialog) { Press(dialog, {"type2"}, win::VK_RETURN); };
  EXPECT_TRUE(ChartTypeDialog(1, &type));
  EXPECT_EQ(type, 6);
  gOpened = [&](intptr_t dialog) { Press(dialog, {"type4"}, win::VK_ESCAPE); };
  EXPECT_FALSE(ChartTypeDialog(0, &type));
  EXPECT_EQ(type, 6);

  // The value axis: a click on "vLog" raises the minimum -5 to the floor,
  // stored as its logarithm; Escape after a click keeps the record.
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  uint8_t* r = ::Bytes(SlotHandle(SlotIn(chart, kChartRecordSlot)));
  r[kChartScaleKind] = 0;
  std::memset(r + kChartAutoFlags, 0, 4);
  PutReal(r, kChartAxisMin, -5);
  PutReal(r, kChartAxisMax, 50);
  // The lists filled in the record's context are the open form's, with the
  // stored format's line selected.
  Str255 format;
  PString("0.00", format);
  ASSERT_EQ(FormatCodesFromText(d_, format, r + kChart2DLabels + kLabelBytes + 12), 0);
  int32_t orientations = 0, formats = 0;
  gFormatLineSeen = -1;
  host_.answers[EX_DIALOG_MODAL] = ModalSeeingTheFormatLine;
  gOpened = [&](intptr_t dialog) {
    orientations = ChartDlgArraySize(dialog, "vLiOrient");
    formats = ChartDlgArraySize(dialog, "vLiFormat");
    Press(dialog, {"vLog"}, win::VK_RETURN);
  };
  EXPECT_EQ(RunAxisForm(d_, chart, "ct_2DAxisValues", 1), 0);
  host_.answers[EX_DIALOG_MODAL] = ToTheHost<EX_DIALOG_MODAL>;
  EXPECT_EQ(orientations, 6);
  EXPECT_EQ(formats, 30);
  EXPECT_EQ(gFormatLineSeen, 5);
  Handle kept = SlotHandle(r + kChart2DLabels + kLabelBytes + kLabelFormat);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(*kept, size_t(HandleByteSize(kept))), "0.00");
  EXPECT_EQ(r[kChartScaleKind], 1);
  EXPECT_DOUBLE_EQ(Real(r, kChartAxisMin), -4);
  EXPECT_DOUBLE_EQ(Real(r, kChartAxisMax), std::log10(50.0));
  EXPECT_EQ(r[kChartAutoFlags + 2], 1);
  EXPECT_EQ(r[kChartAutoFlags + 3], 1);
  gOpened = [&](intptr_t dialog) { Press(dialog, {"vLog", "vReverse"}, win::VK_ESCAPE); };
  EXPECT_EQ(RunAxisForm(d_, chart, "ct_2DAxisValues", 1), 20);
  EXPECT_EQ(r[kChartScaleKind], 1);

  // The category form: a click on the automatic frequency box.
  r[kChartAutoCategoryStep] = 0;
  gOpened = [&](intptr_t dialog) { Press(dialog, {"vChFreq", "vReverse"}, win::VK_RETURN); };
  EXPECT_EQ(RunAxisForm(d_, chart, "ct_2DAxisCategory", 0), 0);
  EXPECT_EQ(r[kChartAutoCategoryStep], 1);
  EXPECT_EQ(r[kChart2DAxes + kAxisReversed], 1);

  // The 3-D forms open and are accepted by Return.
  Handle deep = AddChart(100);
  ASSERT_NE(deep, nullptr);
  uint8_t* q = ::Bytes(SlotHandle(SlotIn(deep, kChartRecordSlot)));
  q[kChartAutoSeriesStep] = 0;
  gOpened = [&](intptr_t dialog) { Press(dialog, {"vChFreq"}, win::VK_RETURN); };
  EXPECT_EQ(RunAxisForm(d_, deep, "ct_3DAxisCatSeries", 2), 0);
  EXPECT_EQ(q[kChartAutoSeriesStep], 1);
  q[kChartScaleKind] = 0;
  gOpened = [&](intptr_t dialog) { Press(dialog, {"vLog"}, win::VK_RETURN); };
  EXPECT_EQ(RunAxisForm(d_, deep, "ct_3DAxisValues", 1), 0);
  EXPECT_EQ(q[kChartScaleKind], 1);
  EXPECT_EQ(DialogNestingDepth, 0);
}

}  // namespace axis_forms_road
