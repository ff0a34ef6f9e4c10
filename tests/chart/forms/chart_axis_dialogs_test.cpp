// The axis forms on a scripted host: what each shows of the record, the
// logarithmic scale's entry limits, automatic boxes cleared by typing, the
// format list, the pop-ups' codes, the X axis of an XY chart, the 3-D axes
// and a date scale, cancelling, and the Axis menu opening them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_data_sources.h"
#include "chart/chart_editing_calls.h"
#include "chart/document/chart_selection.h"
#include "chart/engine/chart_record.h"
#include "chart/forms/chart_axis_dialogs.h"
#include "chart/types/chart_area.h"
#include "chart/types/chart_xy.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "tests/chart/forms/scripted_chart_dialog.h"

namespace {

using namespace scripted_chart_dialog;
using namespace chart_layout;

using Objects = std::map<std::string, Object>;

// The name is captured by value because the turn runs later, inside RunAxisForm, when the string
// passed here may be gone. The turn also carries the name, to tell which object was used.
Turn Box(const std::string& name) {
  return Turn{[name](Objects& o) { Click(o, name); }, name};
}
// Sets the real number of an entry. An object keeps its real, number, text and date in separate
// fields, so a turn must fill the one the form reads for that object; date entries are built by
// hand in the tests below.
Turn Entry(const std::string& name, double value) {
  return Turn{[name, value](Objects& o) { o[name].real = value; }, name};
}
// For pop-ups and lists the number is the chosen item, counted from 1; for vFreq it is the value
// itself.
Turn Number(const std::string& name, int32_t value) {
  return Turn{[name, value](Objects& o) { o[name].number = value; }, name};
}
Turn Typed(const std::string& name, const std::string& text) {
  return Turn{[name, text](Objects& o) { o[name].text = text; }, name};
}
// Changes no object and carries no name, so that looking does not stand for a use of any object.
// Its function may capture a test's locals by reference, since the turns run before Run returns.
Turn Look(std::function<void(Objects&)> see) { return Turn{std::move(see), ""}; }
// A run ended this way answers 20, where a confirmed one answers 0.
Turn Cancel() { return Turn{nullptr, "bCancel", true, true}; }

// Expected titles and list lines are read from the string lists, so the tests hold item numbers
// and not the wording.
std::string ListString(int16_t list, int16_t item) {
  Str255 s;
  GetIndexedString(s, list, item);
  return Text(s);
}

// The format text is a block of its own, held by a handle in the label's record. The block's size
// is the text's length, with no length byte in front; an empty slot reads as an empty text.
std::string LabelFormat(const uint8_t* r, int32_t label) {
  Handle h = SlotHandle(r + label + kLabelFormat);
  return h == nullptr ? "" : std::string(*h, size_t(HandleByteSize(h)));
}

// Runs one axis form per call of Run against a scripted dialog, then lets the test compare the
// chart's record bytes with what was entered. Axis 0 is the category (or X) axis, 1 the value axis
// and 2 the series axis of a 3-D chart.
class AxisFormTest : public ChartFormTest {
 protected:
  // A chart selected alone, its record's scale and axes as a test sets them.
  Handle Chart(int16_t type) {
    // The other objects are deselected first because tests add several charts to one document, and
    // the Axis menu is handed the document but no chart, so it has to go by the selection.
    Handle chart = AddChart(type);
    EXPECT_NE(chart, nullptr) << package_.LastError();
    if (chart == nullptr) return nullptr;
    SetListSelected(false, d_->objects);
    SetObjectSelected(true, chart);
    return chart;
  }
  int16_t Run(Handle chart, const char* form, int16_t axis, std::vector<Turn> turns) {
    // A fresh dialog for each run: without it the turns left over and the opened and closed counts
    // of an earlier run would carry into this one.
    dialog_ = Dialog{};
    dialog_.turns.assign(turns.begin(), turns.end());
    const int16_t answer = RunAxisForm(d_, chart, form, axis);
    // Holds for a confirmed and a cancelled run alike: a form left open would show here.
    EXPECT_EQ(dialog_.closed, dialog_.opened);
    return answer;
  }
  // The axes lie one after another from kChart2DAxes, category first, so the value axis is one
  // record further on; the labels are laid out the same way.
  static constexpr int32_t kValueAxis = kChart2DAxes + kAxisBytes;
  static constexpr int32_t kValueLabels = kChart2DLabels + kLabelBytes;
};

TEST_F(AxisFormTest, TheLogScaleOfTheValueFormKeepsItsEntriesAboveTheFloor) {
  Handle chart = Chart(1);
  uint8_t* r = R(chart);
  r[kChartScaleKind] = 0;
  std::memset(r + kChartAutoFlags, 0, 4);
  PutReal(r, kChartAxisMin, -5);
  PutReal(r, kChartAxisMax, 50);
  // Full copies of the dialog's objects, taken in the middle of the run, because later turns go on
  // changing the dialog's own.
  Objects opened, logged;
  EXPECT_EQ(Run(chart, "ct_2DAxisValues", 1,
                {Look([&](Objects& o) { opened = o; }), Box("vLog"), Look([&](Objects& o) { logged = o; }),
                 Confirm()}),
            0);
  EXPECT_EQ(dialog_.form, "ct_2DAxisValues");
  EXPECT_EQ(dialog_.title, "");
  EXPECT_EQ(opened["vTitle"].text, ListString(14507, 6));
  EXPECT_EQ(opened["vEdMin"].real, -5);
  EXPECT_FALSE(opened["vEdMin"].limited);
  EXPECT_EQ(opened["vLog"].enabled, 1);
  EXPECT_EQ(opened["vLiMajU"].shown, 0);  // units of a date scale only
  EXPECT_EQ(opened["vLiMajor"].menu, 14543);
  EXPECT_EQ(opened["vLiPos"].menu, 14557);  // along a vertical chart's value axis
  // Switched on: the minimum shows the floor, both units go automatic and
  // fixed, and both limits take no entry below the floor.
  EXPECT_EQ(logged["vEdMin"].real, kLogScaleFloor);
  EXPECT_EQ(logged["vEdMax"].real, 50);
  for (const char* name : {"vEdMin", "vEdMax"}) {
    EXPECT_TRUE(logged[name].limited) << name;
    EXPECT_EQ(logged[name].minimum, kLogScaleFloor) << name;
  }
  for (const char* name : {"vChMajor", "vChMinor"}) {
    EXPECT_EQ(logged[name].number, 1) << name;
    EXPECT_EQ(logged[name].enabled, 0) << name;
  }
  EXPECT_EQ(logged["vEdMajor"].enterable, 0);
  // Stored as logarithms.
  EXPECT_EQ(r[kChartScaleKind], 1);
  // The floor is 0.0001, so its logarithm is -4; the maximum of 50 is stored as about 1.699.
  EXPECT_DOUBLE_EQ(Real(r, kChartAxisMin), -4);
  EXPECT_DOUBLE_EQ(Real(r, kChartAxisMax), std::log10(50.0));
  // The four flags stand in the order minimum, maximum, minor unit, major unit. All were 0 before;
  // switching to the logarithmic scale set the two units.
  EXPECT_EQ(std::vector<uint8_t>(r + kChartAutoFlags, r + kChartAutoFlags + 4), (std::vector<uint8_t>{0, 0, 1, 1}));

  // Opened again: 10 to the stored powers; switched off, the limits go and
  // the units are free again.
  EXPECT_EQ(Run(chart, "ct_2DAxisValues", 1,
                {Look([&](Objects& o) { opened = o; }), Box("vLog"), Look([&](Objects& o) { logged = o; }),
                 Confirm()}),
            0);
  // Opening reverses the storing: 10 to the power -4 gives 0.0001 and 10 to the power 1.699 gives
  // 50. Such values pass through a logarithm and back, so they are compared as doubles with a
  // tolerance.
  EXPECT_DOUBLE_EQ(opened["vEdMin"].real, kLogScaleFloor);
  EXPECT_DOUBLE_EQ(opened["vEdMax"].real, 50);
  EXPECT_TRUE(opened["vEdMin"].limited);
  EXPECT_FALSE(logged["vEdMin"].limited);
  EXPECT_EQ(logged["vChMajor"].enabled, 1);
  EXPECT_EQ(logged["vEdMinor"].enterable, 1);
  EXPECT_EQ(r[kChartScaleKind], 0);
  // Going back to a linear scale stores the shown value as it is. The -5 from before the
  // logarithmic scale does not come back.
  EXPECT_DOUBLE_EQ(Real(r, kChartAxisMin), kLogScaleFloor);
}

TEST_F(AxisFormTest, TypingAValueTurnsItsAutomaticSettingOffAndTheValueFormStoresTheAxis) {
  Handle chart = Chart(1);
  uint8_t* r = R(chart);
  // All four settings start automatic, so a flag found at 0 afterwards was cleared by typing.
  std::memset(r + kChartAutoFlags, 1, 4);
  r[kValueAxis + kAxisReversed] = 0;
  Objects typed;
  EXPECT_EQ(Run(chart, "ct_2DAxisValues", 1,
                {Entry("vEdMax", 120), Entry("vEdMinor", 0.5), Look([&](Objects& o) { typed = o; }),
                 Number("vLiMajor", 3), Number("vLiMinor", 2), Entry("vCross", 2.7), Box("vReverse"),
                 Confirm()}),
            0);
  EXPECT_EQ(typed["vChMax"].number, 0);
  EXPECT_EQ(typed["vChMin"].number, 1);
  // A unit typed by hand is kept above the floor; the automatic one is free.
  EXPECT_TRUE(typed["vEdMinor"].limited);
  EXPECT_FALSE(typed["vEdMajor"].limited);
  // In the order minimum, maximum, minor, major: the maximum and the minor unit were typed and
  // lose their flags, the other two keep them.
  EXPECT_EQ(std::vector<uint8_t>(r + kChartAutoFlags, r + kChartAutoFlags + 4), (std::vector<uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(Real(r, kChartAxisMax), 120);
  EXPECT_EQ(Real(r, kChartMinorCount), 0.5);
  // In this form vLiMajor and vLiMinor choose tick marks. Items count from 1 and the stored codes
  // from 0, so item 3 is kept as 2 and item 2 as 1. The 3-D value form uses the name vLiMajor for
  // the kind of unit instead.
  EXPECT_EQ(r[kValueAxis + kAxisMajorTick], 2);
  EXPECT_EQ(r[kValueAxis + kAxisMinorTick], 1);
  // The value axis crosses at a category, which is a whole number, so 2.7 becomes 2; the category
  // form stores its crossing as a real.
  EXPECT_EQ(S16(r, kChartCrossingCategory), 2);  // the fraction cut off
  EXPECT_EQ(r[kValueAxis + kAxisReversed], 1);
  // Typing a crossing sets this byte to 5, in this form and in the category form.
  EXPECT_EQ(r[kValueAxis + kAxisFixedCrossing], 5);
  EXPECT_EQ(d_->modified, 1);
}

TEST_F(AxisFormTest, TheFormatListSelectsTheStoredFormatAndItsLinesSetTheFormatCodes) {
  Handle chart = Chart(1);
  struct Case {
    const char* stored;
    int16_t line;
  };
  for (const Case& c : {Case{"", 1}, Case{"0.00", 5}, Case{"Short", 20}, Case{"short", 1}, Case{"#,##0 kg", 1}}) {
    Str255 text;
    PString(c.stored, text);
    // Stores the text together with its date and time codes, which are bytes 12 and 13 of the
    // label.
    ASSERT_EQ(FormatCodesFromText(d_, text, R(chart) + kChart2DLabels + 12), 0);
    Objects opened;
    EXPECT_EQ(Run(chart, "ct_2DAxisCategory", 0, {Look([&](Objects& o) { opened = o; }), Confirm()}), 0);
    EXPECT_EQ(opened["vLiFormat"].number, c.line) << c.stored;
    EXPECT_EQ(opened["vMessage"].text, c.stored);
    ASSERT_EQ(opened["vLiFormat"].lines.size(), 30u);
    EXPECT_EQ(opened["vLiFormat"].lines[0], ListString(14512, 16));
    // Kept as it was when nothing was chosen.
    EXPECT_EQ(LabelFormat(R(chart), kChart2DLabels), c.stored);
  }
  // The 20th standard format is date format 2, the 19th date format 1, a
  // time format sets the time code; line 1 empties the text.
  struct Chosen {
    int32_t line;
    uint8_t date, time;
    std::string text;
  };
  for (const Chosen& c : {Chosen{21, 2, 0, "Abbreviated"}, Chosen{20, 1, 0, "Short"}, Chosen{27, 0, 2, "HH:MM"},
                          Chosen{1, 0, 0, ""}}) {
    EXPECT_EQ(Run(chart, "ct_2DAxisCategory", 0, {Number("vLiFormat", c.line), Confirm()}), 0);
    const uint8_t* r = R(chart);
    EXPECT_EQ(r[kChart2DLabels + 12], c.date) << c.line;
    EXPECT_EQ(r[kChart2DLabels + 13], c.time) << c.line;
    EXPECT_EQ(LabelFormat(r, kChart2DLabels), c.text);
  }
  // A text typed beside the list is stored as typed.
  EXPECT_EQ(Run(chart, "ct_2DAxisCategory", 0, {Typed("vMessage", "0.0 \"m\""), Confirm()}), 0);
  // The quotes are part of the format and are kept as typed.
  EXPECT_EQ(LabelFormat(R(chart), kChart2DLabels), "0.0 \"m\"");
  EXPECT_EQ(R(chart)[kChart2DLabels + 12], 0);
}

TEST_F(AxisFormTest, TheCategoryFormTakesItsCrossingMarksFrequencyAndLabelCodes) {
  // Orientation codes do not follow the menu's order: item 3 is code 3 and item 4 is code 2, so
  // taking one from the item would be wrong. The two functions must stay inverse for items 1 to 6;
  // item 7 is past the menu and gives -1.
  for (int32_t item = 1; item <= 6; ++item)
    EXPECT_EQ(AxisItemOfOrientation(AxisOrientationOfItem(item)), item);
  EXPECT_EQ(AxisOrientationOfItem(3), 3);
  EXPECT_EQ(AxisOrientationOfItem(4), 2);
  EXPECT_EQ(AxisOrientationOfItem(7), -1);
  Handle chart = Chart(1);
  uint8_t* r = R(chart);
  r[kChart2DLabels + kLabelOrientation] = 2;
  PutReal(r, kChartCrossingValue, 12.5);
  r[kChartAutoCategoryStep] = 1;
  Objects opened, typed;
  EXPECT_EQ(Run(chart, "ct_2DAxisCategory", 0,
                {Look([&](Objects& o) { opened = o; }), Number("vFreq", 3), Look([&](Objects& o) { typed = o; }),
                 Number("vLiOrient", 3), Number("vLiPos", 3), Number("vMarks", 4), Entry("vCross", 40),
                 Box("vReverse"), Confirm()}),
            0);
  EXPECT_EQ(opened["vTitle"].text, ListString(14507, 5));
  EXPECT_EQ(opened["vLiOrient"].number, 4);  // code 2
  EXPECT_EQ(opened["vLiOrient"].menu, 14546);
  EXPECT_EQ(opened["vLiPos"].menu, 14556);  // across a vertical chart
  EXPECT_EQ(opened["vCross"].real, 12.5);
  EXPECT_EQ(opened["vChFreq"].number, 1);
  // Typing a frequency switches its automatic box off at once, before the form is confirmed.
  EXPECT_EQ(typed["vChFreq"].number, 0);
  // The orientation goes through its own table, so item 3 is code 3, while position item 3 is
  // stored as 2 and marks item 4 as 3.
  EXPECT_EQ(r[kChart2DLabels + kLabelOrientation], 3);
  EXPECT_EQ(r[kChart2DLabels + kLabelPosition], 2);
  EXPECT_EQ(r[kChart2DAxes + kAxisMajorTick], 3);
  EXPECT_EQ(Real(r, kChartCrossingValue), 40);
  EXPECT_EQ(r[kChart2DAxes + kAxisReversed], 1);
  EXPECT_EQ(r[kChart2DAxes + kAxisFixedCrossing], 5);
  EXPECT_EQ(r[kChartCategoryStep], 3);
  EXPECT_EQ(r[kChartAutoCategoryStep], 0);
  // Orientation item 4 stores code 2; a frequency of 0 is taken as 1.
  EXPECT_EQ(Run(chart, "ct_2DAxisCategory", 0, {Number("vLiOrient", 4), Number("vFreq", 0), Confirm()}), 0);
  EXPECT_EQ(r[kChart2DLabels + kLabelOrientation], 2);
  EXPECT_EQ(r[kChartCategoryStep], 1);
  // On a date scale the crossing is a date, kept as its day number.
  r[kChartScaleKind] = 2;
  PutReal(r, kChartCrossingValue, 730501);  // 1 January 2000
  EXPECT_EQ(Run(chart, "ct_2DAxisCategory", 0,
                {Look([&](Objects& o) { opened = o; }),
                 Turn{[](Objects& o) { o["vCross"].date = DateRec{1, 3, 2000}; }, "vCross"}, Confirm()}),
            0);
  EXPECT_EQ(opened["vCross"].date.day, 1);
  EXPECT_EQ(opened["vCross"].date.month, 1);
  EXPECT_EQ(opened["vCross"].date.year, 2000);
  // The date typed is 1 March 2000, 31 + 29 = 60 days after 1 January, so the day number is
  // 730561.
  EXPECT_EQ(Real(r, kChartCrossingValue), 730501 + 31 + 29);  // 2000 is a leap year
}

TEST_F(AxisFormTest, AHorizontalChartSwapsThePositionMenusOfItsAxes) {
  Handle chart = Chart(1);
  struct Case {
    uint8_t horizontal;
    const char* form;
    int16_t axis, menu;
  };
  for (const Case& c : {Case{0, "ct_2DAxisCategory", 0, 14556}, Case{1, "ct_2DAxisCategory", 0, 14557},
                        Case{0, "ct_2DAxisValues", 1, 14557}, Case{1, "ct_2DAxisValues", 1, 14556}}) {
    R(chart)[kAreaHorizontal] = c.horizontal;
    Objects opened;
    // The script ends without confirming, which answers 20 like a cancel, so the form stores
    // nothing and the next case begins from the same record.
    EXPECT_EQ(Run(chart, c.form, c.axis, {Look([&](Objects& o) { opened = o; })}), 20);
    EXPECT_EQ(opened["vLiPos"].menu, c.menu) << c.form << " " << int(c.horizontal);
  }
}

TEST_F(AxisFormTest, TheXAxisOfAnXYChartHasItsOwnScaleAndNoCrossingCategory) {
  Handle chart = Chart(8);
  uint8_t* r = R(chart);
  ASSERT_EQ(r[kChartType], 8);
  // The X axis of an XY chart keeps its scale in a part of its own, apart from the scale at the
  // record's head, which belongs to the value axis.
  const int32_t x = kXYPart;
  r[x + kXYScaleKind] = 0;
  std::memset(r + x + kXYAutoFlags, 1, 4);
  Put16(r, kChartCrossingCategory, 4);
  const std::vector<uint8_t> head(r + kChartScaleKind, r + kChartScaleKind + 78);
  Objects opened;
  EXPECT_EQ(Run(chart, "ct_2DAxisValues", 0,
                {Look([&](Objects& o) { opened = o; }), Entry("vEdMin", 1), Entry("vEdMax", 9), Box("vLog"),
                 Confirm()}),
            0);
  EXPECT_EQ(opened["vTitle"].text, ListString(14507, 40));
  // The X axis has no category to cross at, so the entry is closed and the 4 set above must
  // survive.
  EXPECT_EQ(opened["vCross"].enterable, 0);
  EXPECT_EQ(opened["vLiPos"].menu, 14556);
  EXPECT_EQ(r[x + kXYScaleKind], 1);
  // Typing both limits cleared the first two flags; the units were automatic already and the
  // logarithmic scale keeps them so.
  EXPECT_EQ(std::vector<uint8_t>(r + x + kXYAutoFlags, r + x + kXYAutoFlags + 4),
            (std::vector<uint8_t>{0, 0, 1, 1}));
  // The typed 1 is above the floor and is stored as its logarithm, 0; the 9 becomes about 0.954.
  EXPECT_DOUBLE_EQ(Real(r, x + kXYAxisMin), 0);
  EXPECT_DOUBLE_EQ(Real(r, x + kXYAxisMax), std::log10(9.0));
  EXPECT_EQ(S16(r, kChartCrossingCategory), 4);
  // The 78 bytes from the head's scale kind on are compared whole, so an X axis value written
  // there by mistake is caught.
  EXPECT_EQ(std::vector<uint8_t>(r + kChartScaleKind, r + kChartScaleKind + 78), head);
}

TEST_F(AxisFormTest, TheThreeDSeriesAxisTakesItsFrequencyAndTwoPlaces) {
  Handle chart = Chart(100);
  uint8_t* r = R(chart);
  ASSERT_EQ(r[kChartLayoutFlag], 0);
  // The labels lie in axis order, so the series axis, number 2, is two label records after the
  // first.
  const int32_t series = kChart3DLabels + 2 * kLabelBytes;
  r[series + kLabelPosition] = 0;
  r[kChartAutoSeriesStep] = 1;
  Objects opened;
  EXPECT_EQ(Run(chart, "ct_3DAxisCatSeries", 2,
                {Look([&](Objects& o) { opened = o; }), Number("vFreq", 4), Number("vPosition", 3),
                 Number("vFormat", 5), Confirm()}),
            0);
  EXPECT_EQ(opened["vTitle"].text, ListString(14507, 8));
  EXPECT_EQ(opened["vPosition"].menu, 14560);
  EXPECT_EQ(r[kChartSeriesStep], 4);
  EXPECT_EQ(r[kChartAutoSeriesStep], 0);
  // The position was set to 0 beforehand; a choice outside the menu leaves the stored code alone.
  EXPECT_EQ(r[series + kLabelPosition], 0);  // item 3 is not in the menu
  EXPECT_EQ(LabelFormat(r, series), "0.00");
  EXPECT_EQ(Run(chart, "ct_3DAxisCatSeries", 0, {Number("vPosition", 2), Confirm()}), 0);
  // Read from the dialog after the run, so this is its last state and not a copy made on opening.
  EXPECT_EQ(dialog_.objects["vPosition"].menu, 14558);
  EXPECT_EQ(r[kChart3DLabels + kLabelPosition], 1);
  // The category axis uses the same form, but must not touch the step stored for the series axis.
  EXPECT_EQ(r[kChartSeriesStep], 4);
}

TEST_F(AxisFormTest, TheThreeDValueFormOnADateScaleShowsDatesAndTakesUnitKinds) {
  Handle chart = Chart(100);
  uint8_t* r = R(chart);
  r[kChartScaleKind] = 2;
  std::memset(r + kChartAutoFlags, 0, 4);
  PutReal(r, kChartAxisMin, 730501);  // 1 January 2000
  Put16(r, kChartMajorKind, 3);
  Objects opened;
  EXPECT_EQ(Run(chart, "ct_3DAxisValues", 1,
                {Look([&](Objects& o) { opened = o; }),
                 Turn{[](Objects& o) { o["vEdMax"].date = DateRec{2, 1, 2000}; }, "vEdMax"}, Number("vLiMajor", 3),
                 Entry("vEdMajor", 2), Box("vLog"), Confirm()}),
            0);
  EXPECT_EQ(opened["vTitle"].text, ListString(14507, 7));
  EXPECT_EQ(opened["vEdMin"].date.day, 1);
  EXPECT_EQ(opened["vEdMin"].date.month, 1);
  EXPECT_EQ(opened["vEdMin"].date.year, 2000);
  // The logarithm box is disabled on a date scale. The script clicks it all the same, and the
  // scale kind must still be 2 afterwards.
  EXPECT_EQ(opened["vLog"].enabled, 0);
  EXPECT_EQ(opened["vLiMajor"].shown, 1);
  EXPECT_EQ(opened["vLiMajor"].enabled, 1);
  EXPECT_EQ(opened["vLiMajor"].menu, 14545);
  // Unit kinds are one ahead of the items, the other way round from the tick marks: stored kind 3
  // shows as item 2, and item 3 is stored as 4.
  EXPECT_EQ(opened["vLiMajor"].number, 2);  // weeks
  EXPECT_EQ(r[kChartScaleKind], 2);          // a date scale stays one
  EXPECT_EQ(Real(r, kChartAxisMin), 730501);
  // The day after 1 January 2000, from the typed 2 January.
  EXPECT_EQ(Real(r, kChartAxisMax), 730502);
  EXPECT_EQ(S16(r, kChartMajorKind), 4);  // months
  EXPECT_EQ(Real(r, kChartMajorCount), 2);
  // On a linear scale the unit pop-ups are hidden and disabled.
  r[kChartScaleKind] = 0;
  EXPECT_EQ(Run(chart, "ct_3DAxisValues", 1, {Look([&](Objects& o) { opened = o; }), Confirm()}), 0);
  EXPECT_EQ(opened["vLiMinor"].shown, 0);
  EXPECT_EQ(opened["vLiMinor"].enabled, 0);
  EXPECT_EQ(opened["vLog"].enabled, 1);
}

TEST_F(AxisFormTest, CancellingAnyFormLeavesTheRecordUntouched) {
  struct Case {
    int16_t type;
    const char* form;
    int16_t axis;
  };
  // Covers the category, value and series axes and the X axis of an XY chart, as each stores into
  // different fields.
  const Case cases[] = {{1, "ct_2DAxisCategory", 0}, {1, "ct_2DAxisValues", 1}, {8, "ct_2DAxisValues", 0},
                        {100, "ct_3DAxisCatSeries", 0}, {100, "ct_3DAxisCatSeries", 2}, {100, "ct_3DAxisValues", 1}};
  for (const Case& c : cases) {
    Handle chart = Chart(c.type);
    Handle record = RecordOf(chart);
    const std::vector<uint8_t> before(Bytes(record), Bytes(record) + HandleByteSize(record));
    // Cleared after the chart is added, so that a mark found later can come only from the form's
    // run.
    d_->modified = 0;
    auto change = [](Objects& o) {
      // One set of changes serves all the forms, though no form has all these objects.
      for (const char* box : {"vChMin", "vChMax", "vChMinor", "vChMajor", "vLog", "vReverse", "vChFreq"})
        Click(o, box);
      for (const char* entry : {"vEdMin", "vEdMax", "vEdMinor", "vEdMajor", "vCross"}) o[entry].real = 3;
      for (const char* list : {"vLiPos", "vPosition", "vLiOrient", "vOrient", "vOrientation", "vMarks"})
        o[list].number = 2;
      o["vFreq"].number = 9;
    };
    EXPECT_EQ(Run(chart, c.form, c.axis, {Turn{change, "vLog"}, Number("vLiFormat", 9), Cancel()}), 20) << c.form;
    EXPECT_EQ(dialog_.opened, 1);
    // Compares the record's whole block, so a form that wrote a field while it was still open
    // would fail here.
    EXPECT_EQ(std::vector<uint8_t>(Bytes(record), Bytes(record) + HandleByteSize(record)), before) << c.form;
    EXPECT_EQ(d_->modified, 0) << c.form;
  }
}

TEST_F(AxisFormTest, TheAxisMenuOpensTheFormOfTheChartsAxis) {
  struct Case {
    int16_t type, item;
    const char* form;
    int16_t title;
  };
  // The 3-D menu is not in the order of the axis numbers: item 2 opens the series axis, which is
  // number 2, and item 3 the value axis, which is number 1. The titles tell apart the two axes
  // that share a form.
  for (const Case& c : {Case{1, 1, "ct_2DAxisCategory", 5}, Case{1, 2, "ct_2DAxisValues", 6},
                        Case{8, 1, "ct_2DAxisValues", 40}, Case{100, 1, "ct_3DAxisCatSeries", 5},
                        Case{100, 2, "ct_3DAxisCatSeries", 8}, Case{100, 3, "ct_3DAxisValues", 7}}) {
    Chart(c.type);
    dialog_ = Dialog{};
    Objects opened;
    // The menu handler takes no script, so the objects are copied at the first turn.
    dialog_.onFirstTurn = [&](Dialog& d) { opened = d.objects; };
    AxisMenuHandler(d_, c.item);
    EXPECT_EQ(dialog_.form, c.form) << c.type << " " << c.item;
    EXPECT_EQ(opened["vTitle"].text, ListString(14507, c.title)) << c.form;
  }
  // A form for an axis it does not edit opens nothing; another form's name
  // goes on to the call installed before.
  Handle flat = Chart(1);
  dialog_ = Dialog{};
  // 47 is the answer for a form that does not fit the chart's axis: a 3-D form on a 2-D chart,
  // then the value form for axis 0, which a chart of type 8 accepts but this one does not.
  EXPECT_EQ(RunAxisForm(d_, flat, "ct_3DAxisValues", 1), 47);
  EXPECT_EQ(RunAxisForm(d_, flat, "ct_2DAxisValues", 0), 47);
  EXPECT_EQ(RunAxisForm(d_, flat, "ct_Legend", 0), kChartNotAvailable);
  EXPECT_EQ(dialog_.opened, 0);
}

}  // namespace
