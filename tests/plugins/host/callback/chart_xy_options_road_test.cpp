// The XY chart's options form run as the program runs it: compiled into
// the program's resources, opened, driven and closed through the host's
// dialog codes and the forms' run time, with clicks on its radio buttons
// and check box and the Return and Escape keys fed to the screen.
#include <gtest/gtest.h>

#include "chart/types/chart_xy.h"
#include "tests/plugins/host/callback/chart_options_road.h"

namespace xy_road {
using namespace chart_options_road;

class XYOptionsRoadTest : public ChartOptionsRoadTest {
 protected:
  void SetUp() override {
    ChartOptionsRoadTest::SetUp();
    Make(8);
  }
};

TEST_F(XYOptionsRoadTest, RadioButtonsAndTheBoxSetTheRecordAndOKWaitsForSomethingToDraw) {
  // A star, lines with arrowheads and regression lines, accepted by Return.
  uint8_t* own = ::Bytes(chart_) + kXYPart;
  ASSERT_EQ(own[kXYMarker], kMarkerCircle);
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    for (const char* name : {"pRB4", "lRB3", "vShowLine"}) {
      const Point p = Centre(dialog, name);
      script.Click(p.h, p.v);
    }
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "XY chart options");
  own = ::Bytes(chart_) + kXYPart;
  EXPECT_EQ(own[kXYMarker], kMarkerStar);
  EXPECT_EQ(own[kXYLineMode], kLinesArrows);
  EXPECT_EQ(own[kXYRegressionShown], 1);
  EXPECT_EQ(DialogNestingDepth, 0);

  // No marker and no lines: OK is dimmed, a click on it does nothing, and
  // Escape leaves the record as it was.
  gOpened = [&](intptr_t dialog) {
    for (const char* name : {"pRB1", "lRB1", "vOK"}) {
      const Point p = Centre(dialog, name);
      script.Click(p.h, p.v);
    }
    script.Key(win::VK_ESCAPE);
  };
  EXPECT_EQ(RunForm(), 0);
  own = ::Bytes(chart_) + kXYPart;
  EXPECT_EQ(own[kXYMarker], kMarkerStar);
  EXPECT_EQ(own[kXYLineMode], kLinesArrows);
  EXPECT_EQ(DialogNestingDepth, 0);
}

}  // namespace xy_road
