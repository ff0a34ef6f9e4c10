// The chart area's options form for area charts, run as the program runs
// it: the form compiled into the program's resources, opened, driven and
// closed through the host's dialog codes and the forms' run time, with
// clicks on its check boxes and the Return and Escape keys fed to the
// screen. The package's other host codes are a fake host's.
#include <gtest/gtest.h>

#include "chart/types/chart_area.h"
#include "tests/plugins/host/callback/chart_options_road.h"

namespace {
using namespace chart_options_road;

class AreaOptionsRoadTest : public ChartOptionsRoadTest {
 protected:
  void SetUp() override {
    ChartOptionsRoadTest::SetUp();
    Make(1);
  }
};

TEST_F(AreaOptionsRoadTest, ClicksOnTheBoxesAndReturnSetTheRecordAndEscapeKeepsIt) {
  // Unstacked: "vProp" is dimmed until "vStack" is checked. A click on it
  // while dimmed does nothing; then stacked, to a hundred per cent, on its
  // side, and Return accepts.
  ::Bytes(chart_)[kAreaStacking] = 0;
  ::Bytes(chart_)[kAreaHorizontal] = 0;
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    for (const char* name : {"vProp", "vStack", "vProp", "vHoriz"}) {
      const Point p = Centre(dialog, name);
      script.Click(p.h, p.v);
    }
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "Area chart options");
  EXPECT_EQ(AreaStacking(chart_), 2);
  EXPECT_TRUE(AreaHorizontal(chart_));
  EXPECT_DOUBLE_EQ(Real(::Bytes(chart_), kChartAxisMax), 100);  // laid out again to the new stacking
  EXPECT_EQ(DialogNestingDepth, 0);

  // Unstacking turns the hundred per cent off with it; Escape throws the
  // changes away.
  gOpened = [&](intptr_t dialog) {
    for (const char* name : {"vStack", "vHoriz"}) {
      const Point p = Centre(dialog, name);
      script.Click(p.h, p.v);
    }
    script.Key(win::VK_ESCAPE);
  };
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(AreaStacking(chart_), 2);
  EXPECT_TRUE(AreaHorizontal(chart_));

  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vStack");
    script.Click(p.h, p.v);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(AreaStacking(chart_), 0);
  EXPECT_EQ(script.CancelsTyped(), 0);
  EXPECT_EQ(DialogNestingDepth, 0);
}

}  // namespace
