// Drawing objects made and changed by a method that the language's
// interpreter runs, on the hidden chart area of the package as the program
// wires and loads it: a rectangle, an oval, a line, a closed polygon and a
// text, their line and fill styles, a move and an alignment; the page drawn
// off-screen against a reviewed image.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_globals.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"
#include "commands/dispatch/command_table.h"
#include "plugins/host/loader/chart_package.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "shell/wiring/wiring_parts.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

namespace {

class ChartObjectsByMethodTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    SetBuiltInPackageEntry(kQuickReportPackageId, nullptr);
    SetBuiltInPackageEntry(kOleToolsPackageId, nullptr);
    WireChart();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {}));
    InstallCommandLibrary();
  }
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
};

TEST_F(ChartObjectsByMethodTest, AMethodDrawsAndArrangesAPage) {
  // A page of 260 x 240 points shown at full size from its top-left corner.
  Run(Lines({"CT_SetPageSize(-1;260;240)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ChartGlobals* g = reinterpret_cast<ChartGlobals*>(*ChartPackageData);
  ChartDocument* d = DocumentRecord(g->defaultDocument);
  ASSERT_NE(d, nullptr);
  const ChartArea page = DrawingArea(d);
  ResetChartTransform(d);
  SetChartZoom(d, 0x10000);
  SetDocOrigin(d, page.left, page.top);
  SetPixelOrigin(d, 0, 0);
  Run(Lines({"vCount:=CT_CountObjects(-1;-1)",
             "vRect:=CT_NewRectangle(-1;20;20;120;80;12)",
             "vOval:=CT_NewOval(-1;140;20;220;90)",
             "vLine:=CT_NewLine(-1;20;110;220;110;2)",
             "ARRAY REAL(aX;4)", "aX{1}:=40", "aX{2}:=100", "aX{3}:=70", "aX{4}:=40",
             "ARRAY REAL(aY;4)", "aY{1}:=200", "aY{2}:=200", "aY{3}:=140", "aY{4}:=200",
             "vPoly:=CT_NewPolygon(-1;aX;aY)",
             "vText:=CT_NewText(-1;130;140;230;160;\"Sales\")",
             "CT_SetFillStyle(-1;vRect;3;255)", "CT_SetFillStyle(-1;vOval;12;65280)",
             "CT_SetLineStyle(-1;vLine;3;16711680;3)", "CT_SetLineStyle(-1;vPoly;3;0;2)",
             "CT_MoveObjects(-1;vPoly;30;150)", "eMove:=CT_GetLastError(vT)",
             "CT_MoveObjects(-1;vPoly;5000;150)", "eOff:=CT_GetLastError(vT)",
             "vType:=CT_GetObjectType(-1;vOval)", "vAll:=CT_CountObjects(-1;-1)",
             "vSecond:=CT_GetObjectId(-1;-1;2)",
             "CT_GetObjectBounds(-1;vPoly;vL;vT2;vR;vB)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vCount"), 0);
  EXPECT_EQ(Variable("eMove"), 0);
  EXPECT_EQ(Variable("eOff"), 23);
  EXPECT_EQ(Variable("vType"), 8);
  EXPECT_EQ(Variable("vAll"), 5);
  EXPECT_EQ(Variable("vSecond"), Variable("vOval"));
  EXPECT_EQ(Variable("vL"), 30);
  EXPECT_EQ(Variable("vT2"), 150);

  const Rect area{0, 0, 240, 260};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&area);
  for (int16_t n = 1; n <= ListCount(d->objects); ++n) DrawObject(d, ListEntry(d->objects, n));
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES,
                                     "chart_objects_made_by_method"));
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
}

}  // namespace
