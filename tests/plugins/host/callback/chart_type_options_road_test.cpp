// The column, line, pie and 3-D column charts' options forms run as the program runs
// them: compiled into the program's resources, opened on a dialog record
// whose own context holds the values set before opening, driven by clicks
// and keys fed to the screen through the forms' run time. The package's
// other host codes are a fake host's.
#include <gtest/gtest.h>

#include "chart/types/chart_3d_series.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_line.h"
#include "chart/types/chart_pie.h"
#include "tests/plugins/host/callback/chart_options_road.h"

namespace type_options_road {
using namespace chart_options_road;

class TypeOptionsRoadTest : public ChartOptionsRoadTest {
 protected:
  void SetUp() override {
    ChartOptionsRoadTest::SetUp();
    host_.answers[EX_DIALOG_NEW] = ToTheHost<EX_DIALOG_NEW>;
    host_.answers[EX_DIALOG_CONTEXT_ENTER] = ToTheHost<EX_DIALOG_CONTEXT_ENTER>;
    host_.answers[EX_DIALOG_CONTEXT_LEAVE] = ToTheHost<EX_DIALOG_CONTEXT_LEAVE>;
  }
};

TEST_F(TypeOptionsRoadTest, TheLineChartsRadioButtonsChooseItsType) {
  ASSERT_NO_FATAL_FAILURE(Make(4));
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    const Point p = Centre(dialog, "vRb1");
    script.Click(p.h, p.v);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "Line chart options");
  EXPECT_EQ(::Bytes(chart_)[kChartType], 5);  // markers only
  EXPECT_EQ(::Bytes(chart_)[kLineMarkersShown], 1);

  gOpened = [&](intptr_t dialog) {
    for (const char* name : {"vRb2", "vStack"}) {
      const Point p = Centre(dialog, name);
      script.Click(p.h, p.v);
    }
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(::Bytes(chart_)[kChartType], 4);  // lines without markers
  EXPECT_EQ(::Bytes(chart_)[kLineMarkersShown], 0);
  EXPECT_EQ(::Bytes(chart_)[kLineStacking], 1);
  EXPECT_EQ(DialogNestingDepth, 0);
}

TEST_F(TypeOptionsRoadTest, TheColumnFormShowsTheRecordsOverlapAndGapAndStackingSetsTheOverlap) {
  ASSERT_NO_FATAL_FAILURE(Make(2));
  Put16(::Bytes(chart_), kColumnOverlap, 20);
  Put16(::Bytes(chart_), kColumnGap, 40);
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "Column chart options");
  // The values set in the record before the form opened come back.
  EXPECT_EQ(S16(::Bytes(chart_), kColumnOverlap), 20);
  EXPECT_EQ(S16(::Bytes(chart_), kColumnGap), 40);

  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vStack");
    script.Click(p.h, p.v);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(::Bytes(chart_)[kColumnStacking], 1);
  EXPECT_EQ(S16(::Bytes(chart_), kColumnOverlap), 100);
  EXPECT_EQ(S16(::Bytes(chart_), kColumnGap), 40);
  EXPECT_EQ(DialogNestingDepth, 0);
}

TEST_F(TypeOptionsRoadTest, ThePieFormTakesTheTypedAngleAndEscapeChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Make(6));
  Put16(::Bytes(chart_), kPieStartAngle, 45);
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "Pie chart options");
  EXPECT_EQ(S16(::Bytes(chart_), kPieStartAngle), 45);
  // The form takes what is typed, with no check of its range.
  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vAngle");
    script.Click(p.h, p.v);
    script.Key(win::VK_END);
    for (int k = 0; k < 3; ++k) script.Key(win::VK_BACK);
    script.Type("400");
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(S16(::Bytes(chart_), kPieStartAngle), 400);
  gOpened = [&](intptr_t) { script.Key(win::VK_ESCAPE); };
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(S16(::Bytes(chart_), kPieStartAngle), 400);
  EXPECT_EQ(DialogNestingDepth, 0);
}

// The 3-D column form opens on the record's percentages, gap modes and
// tops-only box; a typed percentage, a click on "Width" and on the box are
// taken by Return, and Escape leaves the record.
TEST_F(TypeOptionsRoadTest, TheThreeDColumnFormShowsAndTakesItsSettings) {
  ASSERT_NO_FATAL_FAILURE(Make(100));
  Put16(::Bytes(chart_), kColumn3DCategoryPercent, 30);
  ::Bytes(chart_)[kColumn3DCategoryGapMode] = 1;
  ::Bytes(chart_)[kColumn3DTopsOnly] = 0;
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(S16(::Bytes(chart_), kColumn3DCategoryPercent), 30);
  EXPECT_EQ(::Bytes(chart_)[kColumn3DCategoryGapMode], 1);
  EXPECT_EQ(::Bytes(chart_)[kColumn3DTopsOnly], 0);

  gOpened = [&](intptr_t dialog) {
    Point p = Centre(dialog, "vCatVal");
    script.Click(p.h, p.v);
    script.Key(win::VK_END);
    for (int k = 0; k < 3; ++k) script.Key(win::VK_BACK);
    script.Type("60");
    for (const char* name : {"CatWidth", "vTops"}) {
      p = Centre(dialog, name);
      script.Click(p.h, p.v);
    }
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(S16(::Bytes(chart_), kColumn3DCategoryPercent), 60);
  EXPECT_EQ(::Bytes(chart_)[kColumn3DCategoryGapMode], 0);
  EXPECT_EQ(::Bytes(chart_)[kColumn3DTopsOnly], 1);

  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vTops");
    script.Click(p.h, p.v);
    script.Key(win::VK_ESCAPE);
  };
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(::Bytes(chart_)[kColumn3DTopsOnly], 1);
  EXPECT_EQ(DialogNestingDepth, 0);
}

}  // namespace type_options_road
