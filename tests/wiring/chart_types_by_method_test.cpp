// Column, line, markers-only, pie and the six 3-D charts made by a method that the
// language's interpreter runs: the chart package as the program wires and
// loads it, its command to make a chart from arrays called on the hidden
// area (-1), and the page with the new chart drawn off-screen against a
// reviewed image for each type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_globals.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "commands/dispatch/command_table.h"
#include "plugins/host/loader/chart_package.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "shell/wiring/wiring_parts.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

namespace {

// Each test runs method text through the interpreter, reads the results back as variables and
// then, where it needs more, goes into the chart package's own globals. Area -1 in the commands
// and defaultDocument in those globals are the same document, so an object made by a method can be
// found, inspected and drawn from C++.
class ChartTypesByMethodTest : public ExecutorTest {
 protected:
  // The base fixture comes first because the load below uses its sandbox_. The two package entries
  // are cleared before LoadPlugins, since entries changed after the load would come too late for
  // it.
  void SetUp() override {
    ExecutorTest::SetUp();
    // Only the chart package: the other built-in packages need the rest of
    // the program wired (other suites of this program may have left their
    // entries in place).
    SetBuiltInPackageEntry(kQuickReportPackageId, nullptr);
    SetBuiltInPackageEntry(kOleToolsPackageId, nullptr);
    WireChart();
    // A fatal assertion inside LoadPlugins returns only from LoadPlugins. This wrapper makes SetUp
    // stop as well, and gtest then skips the test body.
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {}));
    InstallCommandLibrary();  // the language's own commands beside the package's
  }
  // Undoes SetUp in reverse: the plug-ins go while the base fixture still stands. gtest calls this
  // even after a SetUp that stopped early, so it has to cope with a load that failed.
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
};

// The ten charts pile up in one document as the loop runs. Only the newest object is drawn in each
// pass, so the earlier ones can't show in its image.
TEST_F(ChartTypesByMethodTest, EachTypeMadeFromArraysMatchesItsImage) {
  struct Case {
    int type;
    const char* golden;
  };
  for (const Case& c : {Case{2, "chart_column_made_by_method"}, Case{4, "chart_line_made_by_method"},
                        Case{5, "chart_markers_made_by_method"}, Case{6, "chart_pie_made_by_method"},
                        Case{100, "chart_3d_column_made_by_method"}, Case{101, "chart_3d_line_made_by_method"},
                        Case{102, "chart_3d_area_made_by_method"}, Case{103, "chart_3d_surface_made_by_method"},
                        Case{104, "chart_3d_triangle_made_by_method"}, Case{105, "chart_3d_spike_made_by_method"}}) {
    SCOPED_TRACE(c.golden);
    // aValues needs one entry for each series and category, here 2 names x 4 categories = 8, so
    // the three arrays must be resized together. The 2 after the type is not the series count: the
    // tests below pass 2 with a single series as well.
    Run(Lines({"ARRAY TEXT(aCat;4)", "aCat{1}:=\"North\"", "aCat{2}:=\"South\"", "aCat{3}:=\"East\"",
               "aCat{4}:=\"West\"", "ARRAY TEXT(aNames;2)", "aNames{1}:=\"1996\"", "aNames{2}:=\"1997\"",
               "ARRAY REAL(aValues;8)", "aValues{1}:=30", "aValues{2}:=45", "aValues{3}:=20", "aValues{4}:=35",
               "aValues{5}:=40", "aValues{6}:=25", "aValues{7}:=35", "aValues{8}:=15",
               "vId:=CT_ChartFromArrays(-1;" + std::to_string(c.type) + ";2;aCat;aNames;aValues)",
               "vError:=CT_GetLastError(vText)"}));
    // Errors come by two ways. LastRuntimeError is the interpreter's and means the method itself
    // failed, so nothing after it counts; CT_GetLastError is the package's answer about a command,
    // and a refused command doesn't stop the method.
    ASSERT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Variable("vError"), 0);
    const int32_t id = int32_t(Variable("vId"));
    ASSERT_GT(id, 0);
    // The globals and the document are looked up again in each pass, after the method has run, so
    // no pointer into them is held across a Run.
    ChartGlobals* g = reinterpret_cast<ChartGlobals*>(*ChartPackageData);
    ChartDocument* d = DocumentRecord(g->defaultDocument);
    ASSERT_NE(d, nullptr);
    Handle object = FindObjectById(false, id, d->objects);
    ASSERT_NE(object, nullptr);
    // The chart's data is a block of its own: the object's slot holds a handle to it, not the
    // bytes themselves. That is why both handles are checked before the type byte is read.
    Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(::Bytes(chart)[kChartType], c.type);

    // The same rectangle bounds the off-screen world and is erased below, so the chart lands where
    // the document places it, with no shift. Creation is asserted before the port changes, so a
    // failure there leaves the current port alone.
    const Rect area = d->areaRect;
    GrafPtr world = nullptr;
    ASSERT_EQ(NewOffscreenWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
    const GrafPtr saved = CurrentPort();
    SetCurrentWorld(world, nullptr);
    // Gives the image a known background, so the comparison doesn't rest on what a new world's
    // pixels happen to hold.
    EraseRectArea(&area);
    DrawObject(d, object);
    // EXPECT rather than ASSERT: a mismatch must still reach the two lines that put the port back
    // and dispose of the world, and the remaining types still get their turn.
    EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, c.golden));
    // The old port is made current before the world goes; the other way round, the current port
    // would for a moment be one already disposed of.
    SetCurrentPort(saved);
    DisposeOffscreenWorld(world);
  }
}

// A chart's settings read and set by a method: axis labels by position
// code (a 3-D chart's series labels take only 0 and 4), titles, the legend
// placed by offsets, grid-line kinds, the depth's range, the linear scale's unit check, the 3-D view's range, the type's
// family and the pie-only command; each failed check answers its error and
// leaves the chart as it was.
TEST_F(ChartTypesByMethodTest, AMethodReadsAndSetsAChartsSettings) {
  // One series over two categories, so 1 x 2 = 2 values. Both the 2-D and the 3-D chart are made
  // from these arrays.
  const std::vector<std::string> data{"ARRAY TEXT(aCat;2)", "aCat{1}:=\"A\"", "aCat{2}:=\"B\"",
                                      "ARRAY TEXT(aNames;1)", "aNames{1}:=\"S\"", "ARRAY REAL(aValues;2)",
                                      "aValues{1}:=3", "aValues{2}:=5"};
  std::vector<std::string> lines = data;
  // Everything runs as one method, and the order matters. CT_GetLastError must follow its command
  // directly, as a later command that succeeds answers 0 again. Each reading goes to a variable of
  // its own because the checks come only after the whole method has ended. v3D also changes type
  // on the way: it is made as 100, is 105 from the vSpike step on, and goes back to 100 before its
  // options are read.
  for (const char* line :
       {"v2D:=CT_ChartFromArrays(-1;2;2;aCat;aNames;aValues)", "v3D:=CT_ChartFromArrays(-1;100;2;aCat;aNames;aValues)",
        "CT_SetAxisLabels(-1;v2D;0;3;2;\"\";-1)", "e31:=CT_GetLastError(vText)",
        "CT_GetAxisLabels(-1;v2D;0;vPos;vOri;vFmt;vStep)", "CT_SetAxisLabels(-1;v2D;0;2;-32000;\"\";-1)",
        "CT_GetAxisLabels(-1;v2D;0;vPos2;vOri;vFmt;vStep)", "CT_SetAxisLabels(-1;v2D;1;3;0;\"\";-1)",
        "e47:=CT_GetLastError(vText)", "CT_SetAxisLabels(-1;v3D;1;2;0;\"\";-1)",
        "CT_GetAxisLabels(-1;v3D;1;vSeries;vOri;vFmt;vStep)", "CT_SetAxisLabels(-1;v3D;1;0;0;\"\";-1)",
        "CT_GetAxisLabels(-1;v3D;1;vSeriesOff;vOri;vFmt;vStep)",
        "CT_SetValueScale(-1;v2D;0;0;1;0;0;100;-32000;5)", "e34:=CT_GetLastError(vText)",
        "CT_GetValueScale(-1;v2D;vAMin;vAMax;vAMajor;vAMinor;vMin;vMax;vMajor;vMinor)",
        "CT_Set3DView(-1;v3D;120;30)", "CT_Get3DView(-1;v3D;vRotation;vElevation)",
        "CT_Set3DView(-1;v2D;10;10)", "e55:=CT_GetLastError(vText)",
        "CT_SetChartType(-1;v2D;100)", "e93:=CT_GetLastError(vText)", "vType:=CT_GetChartType(-1;v3D)",
        "CT_SetChartType(-1;v3D;105)", "vSpike:=CT_GetChartType(-1;v3D)",
        "CT_SetPieSlice(-1;v2D;0;10)", "e98:=CT_GetLastError(vText)", "CT_SetChartType(-1;999;1)",
        "e12:=CT_GetLastError(vText)", "CT_ShowGridLines(-1;v2D;1;2;1)", "e48:=CT_GetLastError(vText)",
        "CT_GetAxis(-1;v3D;0;vMinorTicks;vMajorTicks;vCross;vRev)", "e33:=CT_GetLastError(vText)",
        "CT_SetLegend(-1;v2D;1;-32000;-32000;-32000;0;10;20)",
        "CT_GetLegend(-1;v2D;vShown;vStacked;vReverse;vBoxRight;vPlace;vLeft;vTop)",
        "CT_SetAxisTitle(-1;v2D;2;4;1;\"Sales\")", "CT_GetAxisTitle(-1;v2D;2;vTitlePos;vTitleOri;vTitle)",
        "CT_SetDepth(-1;v2D;12;500)", "CT_GetDepth(-1;v2D;vDepthH;vDepthV)",
        "CT_SetValueLabels(-1;v2D;1;2;-32000;\"\")", "CT_GetValueLabels(-1;v2D;vLabelPos;vLabelShow;vLabelOri;vFmt)",
        "CT_SetTips(-1;v3D;7;0;0;0;\"\";\"\";\"\")", "CT_GetTips(-1;v3D;vTips;vBar;vMode;vShow;vFmt;vFmt2;vMethod)",
        "CT_SetXScale(-1;v3D;0;0;0;0;0;10;1;1)", "e113:=CT_GetLastError(vText)",
        "ARRAY TEXT(aPair;2)", "aPair{1}:=\"X\"", "aPair{2}:=\"Y\"", "ARRAY REAL(aXY;4)", "aXY{1}:=2",
        "aXY{2}:=9", "aXY{3}:=4", "aXY{4}:=6", "ARRAY REAL(aX;2)", "aX{1}:=1", "aX{2}:=2", "vXY:=CT_ChartFromArrays(-1;8;2;aX;aPair;aXY)", "eXY:=CT_GetLastError(vText)", "CT_SetXScale(-1;vXY;0;0;1;1;2;9;-32000;1)",
        "e34x:=CT_GetLastError(vText)", "CT_SetXScale(-1;vXY;0;0;1;1;2;9;1;1)",
        "CT_GetXScale(-1;vXY;vXAMin;vXAMax;vXAMajor;vXAMinor;vXMin;vXMax;vXMajor;vXMinor)",
        "CT_SetChartType(-1;v3D;100)", "ARRAY INTEGER(aOptions;0)", "CT_GetOptions(-1;v3D;aOptions)", "vOptions:=Size of array(aOptions)",
        "aOptions{3}:=150", "aOptions{4}:=40", "CT_SetOptions(-1;v3D;aOptions)", "CT_GetOptions(-1;v3D;aOptions)",
        "vCatPercent:=aOptions{3}*1.5", "vSerPercent:=aOptions{4}*1.5", "ARRAY TEXT(aWrong;1)",
        "CT_SetOptions(-1;v3D;aWrong)", "e35:=CT_GetLastError(vText)",
        "CT_SetChartFrame(-1;v3D;10;20;310;220)", "CT_GetChartFrame(-1;v3D;vLeft3;vTop3;vRight3;vBottom3)"})
    lines.push_back(line);
  Run(Lines(lines));
  ASSERT_EQ(LastRuntimeError, 0);
  struct Expect {
    const char* name;
    double value;
  };
  // Some values come back other than sent. Position 2 on the 2-D chart leaves the 3 set before;
  // position 2 for the 3-D series labels reads 4. Rotation 120 reads 25 beside an elevation of 30.
  // Depth is judged by part: 12 is taken while 500 leaves 0. The two X-scale calls on vXY differ
  // only in the major unit: -32000 answers 34, 1 is taken with limits 2 and 9. Option 3 is sent as
  // 150 and reads 75 (75 x 1.5 = 112.5), option 4 keeps 40 (40 x 1.5 = 60).
  for (const Expect& e : {Expect{"e31", 0}, Expect{"vPos", 3}, Expect{"vOri", 0}, Expect{"vPos2", 3},
                          Expect{"e47", 47}, Expect{"vSeries", 4}, Expect{"vSeriesOff", 0}, Expect{"e34", 34}, Expect{"vAMajor", 1},
                          Expect{"vRotation", 25}, Expect{"vElevation", 30}, Expect{"e55", 55}, Expect{"e93", 31},
                          Expect{"vType", 100}, Expect{"vSpike", 105}, Expect{"e98", 55}, Expect{"e12", 12},
                          Expect{"e48", 48}, Expect{"e33", 55}, Expect{"vMinorTicks", -32000}, Expect{"vShown", 1},
                          Expect{"vPlace", 0}, Expect{"vLeft", 10}, Expect{"vTop", 20}, Expect{"vTitlePos", 4},
                          Expect{"vTitleOri", 1}, Expect{"vDepthH", 12}, Expect{"vDepthV", 0},
                          Expect{"vLabelPos", 1}, Expect{"vLabelShow", 2}, Expect{"vTips", 7}, Expect{"vLeft3", 10},
                          Expect{"vTop3", 20}, Expect{"vRight3", 310}, Expect{"vBottom3", 220},
                          Expect{"eXY", 0}, Expect{"e113", 31}, Expect{"e34x", 34}, Expect{"vXAMin", 0}, Expect{"vXMin", 2},
                          Expect{"vXMax", 9}, Expect{"vOptions", 5}, Expect{"vCatPercent", 112.5},
                          Expect{"vSerPercent", 60}, Expect{"e35", 35}}) {
    // The name is added to the message because a failure inside the loop would otherwise not tell
    // which variable was wrong. Exact comparison works here, as 112.5 and the whole numbers have
    // exact double values.
    EXPECT_EQ(Variable(e.name), e.value) << e.name;
  }
  // Position 3 of an upright chart's category axis is stored as 1.
  ChartGlobals* g = reinterpret_cast<ChartGlobals*>(*ChartPackageData);
  ChartDocument* d = DocumentRecord(g->defaultDocument);
  // The method's variables outlive the run, so v2D still gives the chart's id here.
  Handle object = FindObjectById(false, int32_t(Variable("v2D")), d->objects);
  ASSERT_NE(object, nullptr);
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  EXPECT_EQ(::Bytes(chart)[kChart2DLabels + kLabelPosition], 1);
}

// Element styles by pattern index, colour and width, the series' names (the
// legend's texts), the date scale of a chart of dates and the checks of the
// date and X-date commands, each read back as a method sees it.
TEST_F(ChartTypesByMethodTest, AMethodSetsElementStylesNamesAndDateScales) {
  std::vector<std::string> lines{"ARRAY TEXT(aCat;2)", "aCat{1}:=\"A\"", "aCat{2}:=\"B\"",
                                 "ARRAY TEXT(aNames;1)", "aNames{1}:=\"S\"", "ARRAY REAL(aValues;2)",
                                 "aValues{1}:=3", "aValues{2}:=5", "ARRAY DATE(aDates;2)",
                                 "aDates{1}:=!1/15/2024!", "aDates{2}:=!3/1/2024!"};
  // Colours are single numbers with red in the lowest byte: 255 is red, 255 x 256 = 65280 green,
  // and 16711680 = 255 x 65536 fills the third byte. A value of -32000 leaves a setting alone, so
  // the third line call changes the width only and pattern 3 and colour 255 stay. For a fill,
  // colour -1 does the same: pattern 2 goes in and 65280 remains.
  for (const char* line : {
           "v2D:=CT_ChartFromArrays(-1;2;2;aCat;aNames;aValues)",
           "vDates:=CT_ChartFromArrays(-1;4;2;aCat;aNames;aDates)",
           // Series 1 (kind 8, id 100): solid red line 2 points wide, fill
           // of the table's second pattern in green, then values out of range.
           "CT_SetElementLine(-1;v2D;8;100;3;255;2)", "CT_GetElementLine(-1;v2D;8;100;vLinePat;vLineColour;vLineWidth)",
           "CT_SetElementLine(-1;v2D;8;100;0;-1;20)", "e45line:=CT_GetLastError(vText)",
           "CT_SetElementLine(-1;v2D;8;100;-32000;-32000;0.5)",
           "CT_GetElementLine(-1;v2D;8;100;vLinePat2;vLineColour2;vLineWidth2)",
           "CT_SetElementFill(-1;v2D;8;100;5;65280)", "CT_GetElementFill(-1;v2D;8;100;vFillPat;vFillColour)",
           "CT_SetElementFill(-1;v2D;8;100;37;-1)", "e45fill:=CT_GetLastError(vText)",
           "CT_SetElementFill(-1;v2D;8;100;2;-1)", "CT_GetElementFill(-1;v2D;8;100;vFillPat2;vFillColour2)",
           "CT_GetElementLine(-1;v2D;8;900;vNoPat;vNoColour;vNoWidth)", "eNoLine:=CT_GetLastError(vText)",
           "CT_SetElementText(-1;v2D;2;0;3;12;1;16711680)",
           "CT_GetElementText(-1;v2D;2;0;vFont;vSize;vStyle;vTextColour)",
           "CT_SetElementText(-1;v2D;2;0;0;2;32;-1)", "e45text:=CT_GetLastError(vText)",
           "vName:=CT_GetSeriesName(-1;v2D;1)", "CT_SetSeriesName(-1;v2D;1;\"Sales\")",
           "vRenamed:=CT_GetSeriesName(-1;v2D;1)", "vNone:=CT_GetSeriesName(-1;v2D;7)",
           "eNone:=CT_GetLastError(vText)", "CT_SetSeriesName(-1;v2D;0;\"X\")", "eNoSeries:=CT_GetLastError(vText)",
           // A chart of dates: limits by date, units by kind and count; the
           // null date leaves the maximum.
           "CT_GetDateScale(-1;vDates;vA1;vA2;vA3;vA4;vMin0;vMax0;vMajK0;vMajC0;vMinK0;vMinC0)",
           "eDates:=CT_GetLastError(vText)",
           "CT_SetDateScale(-1;vDates;0;0;0;0;!1/10/2024!;!00/00/00!;3;2;1;7)",
           "CT_GetDateScale(-1;vDates;vB1;vB2;vB3;vB4;vMin;vMax;vMajK;vMajC;vMinK;vMinC)",
           "CT_GetDateScale(-1;v2D;vC1;vC2;vC3;vC4;vMinN;vMaxN;vMajKN;vMajCN;vMinKN;vMinCN)",
           "e55date:=CT_GetLastError(vText)", "CT_SetXDateScale(-1;v2D;0;0;0;0;!1/1/2024!;!1/2/2024!;1;1;1;1)",
           "e31date:=CT_GetLastError(vText)", "CT_GetValueScale(-1;vDates;vD1;vD2;vD3;vD4;vD5;vD6;vD7;vD8)",
           "e55linear:=CT_GetLastError(vText)"})
    lines.push_back(line);
  Run(Lines(lines));
  ASSERT_EQ(LastRuntimeError, 0);
  struct Expect {
    const char* name;
    double value;
  };
  // An element or series that isn't there is no error: reading kind 8, id 900 gives -32000 in each
  // output with error 0, and so do series names 7 and 0 answer 0. A chart of the wrong kind does
  // answer an error: 55 for a date scale asked of the column chart, with -32000 in the output
  // checked, and 31 for setting its X dates.
  for (const Expect& e :
       {Expect{"vLinePat", 3}, Expect{"vLineColour", 255}, Expect{"vLineWidth", 2}, Expect{"e45line", 45},
        Expect{"vLinePat2", 3}, Expect{"vLineColour2", 255}, Expect{"vLineWidth2", 0.5}, Expect{"vFillPat", 5},
        Expect{"vFillColour", 65280}, Expect{"e45fill", 45}, Expect{"vFillPat2", 2}, Expect{"vFillColour2", 65280},
        Expect{"vNoPat", -32000}, Expect{"vNoColour", -32000}, Expect{"vNoWidth", -32000}, Expect{"eNoLine", 0},
        Expect{"vFont", 3}, Expect{"vSize", 12}, Expect{"vStyle", 1}, Expect{"vTextColour", 16711680},
        Expect{"e45text", 45}, Expect{"eNone", 0}, Expect{"eNoSeries", 0}, Expect{"eDates", 0}, Expect{"vB1", 0},
        Expect{"vB3", 0}, Expect{"vMajK", 3}, Expect{"vMajC", 2}, Expect{"vMinK", 1}, Expect{"vMinC", 7},
        Expect{"e55date", 55}, Expect{"vMajKN", -32000}, Expect{"e31date", 31}, Expect{"e55linear", 55}}) {
    EXPECT_EQ(Variable(e.name), e.value) << e.name;
  }
  // Variable gives numbers only, so texts are fetched as tagged values.
  auto text = [](const char* name) {
    TaggedValue v;
    P n(name);
    GetProcessVariable(n, &v);
    return Text(v);
  };
  EXPECT_EQ(text("vName"), "S");
  EXPECT_EQ(text("vRenamed"), "Sales");
  EXPECT_EQ(text("vNone"), "");
  // The tag is checked with EXPECT because gtest's ASSERT can't be used in a function that returns
  // a value. Month and day are written without leading zeros, as in 1/10/2024.
  auto date = [](const char* name) {
    TaggedValue v;
    P n(name);
    GetProcessVariable(n, &v);
    EXPECT_EQ(v.tag, kTagDate) << name;
    const DateRec d = ValueDate(&v);
    return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
  };
  EXPECT_EQ(date("vMin"), "1/10/2024");
  // vMax0 was read before the scale was set. Comparing with it shows that the null date changed
  // nothing, without fixing here which maximum the chart picks for itself.
  EXPECT_EQ(date("vMax"), date("vMax0"));
}

// A series' picture goes in without the value's 6 trailing bytes and comes
// back with 6 zero ones; a picture under 17 bytes is refused, and a type
// without pictures answers 55 and keeps nothing.
TEST_F(ChartTypesByMethodTest, AMethodSetsAndReadsASeriesPicture) {
  // Builds a picture value by hand and stores it as a process variable, which the method then
  // finds under that name. The handle goes with the value and is not disposed of here.
  auto picture = [](const char* name, int32_t bytes) {
    Handle h = AllocZeroedHandle(bytes);
    ASSERT_NE(h, nullptr);
    // Each leading byte differs from its neighbours, so a shifted copy would show. The last 6 are
    // 0xEE and not 0, so zeros at the end of the picture read back can't be the ones sent in.
    for (int32_t i = 0; i < bytes; ++i) (*h)[i] = uint8_t(i < bytes - 6 ? 0x40 + i : 0xEE);
    TaggedValue v;
    MakeUndefinedValue(&v);
    v.tag = kTagPicture;
    SetValueDataSize(&v, uint32_t(bytes));
    SetValueDataHandle(&v, h);
    P n(name);
    SetProcessVariable(n, &v);
  };
  picture("vPicture", 30);
  // 16 bytes is the largest size still refused, one under the limit of 17.
  picture("vShort", 16);
  // Chart type 3 takes pictures and type 2 does not, so the same 30-byte picture is accepted by
  // one and answered with 55 by the other. vBack is read before the short picture is tried.
  Run(Lines({"ARRAY TEXT(aCat;2)", "aCat{1}:=\"A\"", "aCat{2}:=\"B\"", "ARRAY TEXT(aNames;1)", "aNames{1}:=\"S\"",
             "ARRAY REAL(aValues;2)", "aValues{1}:=3", "aValues{2}:=5",
             "vPictures:=CT_ChartFromArrays(-1;3;2;aCat;aNames;aValues)",
             "vColumns:=CT_ChartFromArrays(-1;2;2;aCat;aNames;aValues)",
             "CT_SetElementPicture(-1;vPictures;8;100;vPicture)", "eSet:=CT_GetLastError(vText)",
             "vBack:=CT_GetElementPicture(-1;vPictures;8;100)", "CT_SetElementPicture(-1;vPictures;8;100;vShort)",
             "e8:=CT_GetLastError(vText)", "CT_SetElementPicture(-1;vColumns;8;100;vPicture)",
             "e55:=CT_GetLastError(vText)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("eSet"), 0);
  EXPECT_EQ(Variable("e8"), 8);
  EXPECT_EQ(Variable("e55"), 55);
  TaggedValue back;
  P n("vBack");
  GetProcessVariable(n, &back);
  ASSERT_EQ(back.tag, kTagPicture);
  Handle h = ValueDataHandle(&back);
  ASSERT_NE(h, nullptr);
  // Asserted, since the loop below reads exactly 30 bytes.
  ASSERT_EQ(HandleByteSize(h), 30);
  // Of the 30 bytes, 30 - 6 = 24 are the picture's own, 0x40 to 0x57; the other six must be 0.
  for (int32_t i = 0; i < 30; ++i) EXPECT_EQ((*h)[i], i < 24 ? 0x40 + i : 0) << i;
}

// Drawing objects made and changed by a method on the hidden area: a
// rectangle, an oval, a line, a closed polygon and a text, their line and
// fill styles and a move (one refused off the page); the page drawn
// off-screen against a reviewed image.
TEST_F(ChartTypesByMethodTest, AMethodDrawsStylesAndArrangesObjectsOnAPage) {
  // A page of 260 x 240 points shown at full size from its top-left corner.
  Run(Lines({"CT_SetPageSize(-1;260;240)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ChartGlobals* g = reinterpret_cast<ChartGlobals*>(*ChartPackageData);
  ChartDocument* d = DocumentRecord(g->defaultDocument);
  ASSERT_NE(d, nullptr);
  const ChartArea page = DrawingArea(d);
  // The reset comes before the zoom and the origins, which would otherwise be lost to it. Zoom
  // 0x10000 is 1.0 in 16.16 fixed point, and the page's corner is then tied to pixel 0, 0.
  ResetChartTransform(d);
  SetChartZoom(d, 0x10000);
  SetDocOrigin(d, page.left, page.top);
  SetPixelOrigin(d, 0, 0);
  // The polygon's fourth point repeats its first, 40, 200, which closes it. The error text goes
  // into vT, so the polygon's top edge is read into vT2.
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
  // The move to 5000 is refused with 23, and the bounds checked below are still those of the move
  // before it.
  EXPECT_EQ(Variable("eOff"), 23);
  EXPECT_EQ(Variable("vType"), 8);
  EXPECT_EQ(Variable("vAll"), 5);
  // The oval was made second and is found second, so the list keeps the order of creation.
  EXPECT_EQ(Variable("vSecond"), Variable("vOval"));
  // CT_MoveObjects takes the new top-left corner, not a distance: the polygon's points start at
  // left 40, top 140, and after a move to 30, 150 its bounds begin at exactly 30 and 150.
  EXPECT_EQ(Variable("vL"), 30);
  EXPECT_EQ(Variable("vT2"), 150);

  // Rect runs top, left, bottom, right, so the page of 260 x 240 points is written with its height
  // first.
  const Rect area{0, 0, 240, 260};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&area);
  // List entries count from 1. Drawing in list order puts later objects over earlier ones.
  for (int16_t n = 1; n <= ListCount(d->objects); ++n) DrawObject(d, ListEntry(d->objects, n));
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES,
                                     "chart_objects_made_by_method"));
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
}

}  // namespace
