// The language's quick-report commands run from methods: their checks and
// errors, colours, columns, sorts, totals, BLOBs, runs into files and the
// command method.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/views/looks/vlooks.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/outside_programs.h"
#include "quickreport/area/quick_report_area.h"
#include "quickreport/commands/qr_language_commands.h"
#include "quickreport/editor/qr_editor_view.h"
#include "quickreport/editor/qr_ruler.h"
#include "quickreport/editor/qr_painters.h"
#include "quickreport/package/quick_report_package.h"
#include "tests/quickreport/report_fixture.h"

namespace {

// The texts handed to the command-method runner, in order. A test reads them to see which method
// would have been called and with which parameters.
std::vector<std::string> gCalls;
void RecordCall(const std::string& text) { gCalls.push_back(text); }

// Makes the package object directly, without the plug-in host, and registers its commands with the
// interpreter. The tests then run lines of the language and compare what they return with the
// area's document in memory.
class LanguageCommandsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    StartGraphics();
    gQuickReportPackage = new QuickReportPackage();
    RegisterQuickReportLanguageCommands();
    // The list is global and would otherwise still hold the calls of the test before.
    gCalls.clear();
    // From here on a command method is recorded and not executed, so a name such as "M" needs no
    // method behind it.
    SetQRTextRunner(RecordCall);
  }
  void TearDown() override {
    SetQRTextRunner(nullptr);
    delete gQuickReportPackage;  // deletes no area: each test frees its own
    gQuickReportPackage = nullptr;
    ReleaseEditorMeasuringPort();
    EndGraphics();
    SetHostLookIndex(2);
    ReportTest::TearDown();
  }

  // Runs a method; the run-time error it stopped on (0 none).
  static int16_t RunMethod(const std::vector<std::string>& lines) {
    // Cleared before the run so that an error left by an earlier call is not taken for this
    // method's.
    LastRuntimeError = 0;
    TaggedValue v = LibraryMethodTest::Run(Lines(lines));
    // The method's result belongs to the caller and has to be released even though it is not used
    // here.
    ClearValue(&v);
    const int16_t error = LastRuntimeError;
    // Cleared once more because many tests provoke errors on purpose, and the next run or direct
    // call must not start with one.
    LastRuntimeError = 0;
    return error;
  }
  // A new off-screen area of Sales in vArea.
  static QuickReportArea* NewArea(const char* variable = "vArea") {
    // Table 3 is Sales. EXPECT is used since ASSERT cannot return from a function with a result;
    // callers check the returned pointer for null.
    EXPECT_EQ(RunMethod({std::string(variable) + ":=QR NEW AREA", "QR SET TABLE(" + std::string(variable) + ";3)"}),
              0);
    return gQuickReportPackage->AreaForReference(uint32_t(Variable(variable)));
  }
  // Evaluates an expression by assigning it to $0, the method's result, and reads that as a
  // number. It neither checks nor clears LastRuntimeError, so a failing expression shows only
  // through its value.
  static double Value(const std::string& expression) {
    TaggedValue v = LibraryMethodTest::Run(Lines({"$0:=" + expression}));
    const double n = Number(v);
    ClearValue(&v);
    return n;
  }
};

// Two references name no area: 0, and the number of an area already deleted, which the variable
// vFreed still holds. The commands must refuse both with 9850 and not reach for the freed object.
TEST_F(LanguageCommandsTest, NoAreaRaises9850AndKeepsThePresetResults) {
  QuickReportArea* freed = NewArea("vFreed");
  ASSERT_NE(freed, nullptr);
  ASSERT_EQ(RunMethod({"QR DELETE AREA(vFreed)"}), 0);
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 0);
  // The # in each call is replaced by the reference under test, so "QR RUN REPORT(#)" runs as "QR
  // RUN REPORT(0)" and as "QR RUN REPORT(vFreed)".
  const char* calls[] = {
      "QR RUN REPORT(#)",
      "QR SET REPORT KIND(#;2)",
      "QR INSERT COLUMN(#;\"[Sales]City\";1)",
      "$0:=QR COUNT COLUMNS(#)",
      "QR SET BORDERS(#;1;-2;1;1)",
      "QR DELETE AREA(#)",
      "$0:=QR GET TEXT PROPERTY(#;1;-2;1)",
      "$0:=QR FIND COLUMN(#;\"x\")",
      "QR EXECUTE COMMAND(#;500)",
      "SET QUICK REPORT CELL(#;1;-3;1)",
      "SET QUICK REPORT NAME(#;\"M\")",
  };
  for (const char* reference : {"0", "vFreed"}) {
    for (const char* c : calls) {
      std::string call = c;
      call.replace(call.find('#'), 1, reference);
      // rfind with position 0 tests for a prefix. Just the call with reference 0 is skipped; the
      // one with vFreed must still raise 9850.
      if (call.rfind("SET QUICK REPORT NAME(0", 0) == 0) continue;  // the default method
      EXPECT_EQ(RunMethod({call}), 9850) << call;
    }
  }
  // The preset results stay when the area is refused.
  for (const int16_t number : {760, 773, 776, 795}) {
    // The implementations are called directly with a hand-made frame, so the result they leave can
    // be read although they raise an error. The first parameter is the area reference 0, the
    // others are 1.
    TaggedValue params[4];
    MakeLongintValue(&params[0], 0);
    for (int i = 1; i < 4; ++i) MakeLongintValue(&params[i], 1);
    void* list[4] = {&params[0], &params[1], &params[2], &params[3]};
    TaggedValue result;
    MakeUndefinedValue(&result);
    CommandFrame frame{};
    frame.number = number;
    frame.result = &result;
    frame.parameters = list;
    // The list has four entries for every command; the count tells the command how many of them
    // were given.
    frame.count = number == 760 ? 4 : 2;
    CommandImplementationOf(number)(&frame);
    EXPECT_EQ(Number(result), -1) << number;
    ClearValue(&result);
    // This loop does not go through RunMethod, so it clears the error itself.
    LastRuntimeError = 0;
  }
  // Area 0 names the default command method, which is no error.
  EXPECT_EQ(RunMethod({"SET QUICK REPORT NAME(0;\"M\")"}), 0);
  EXPECT_EQ(gQuickReportPackage->DefaultCommandMethod(), "M");
}

// Each case runs against the same report of three columns without a sort. Afterwards the column
// count, the sort list and the first column's data style must be as they were, so a check that
// comes after a partial change is caught.
TEST_F(LanguageCommandsTest, ChecksRaiseTheParameterErrorAndChangeNothing) {
  QuickReportArea* area = NewArea();
  ASSERT_NE(area, nullptr);
  // With three columns, 4 is the first column number out of range; several cases below use it.
  ASSERT_EQ(RunMethod({"QR INSERT COLUMN(vArea;\"[Sales]Region\";1)", "QR INSERT COLUMN(vArea;\"[Sales]City\";2)",
                       "QR INSERT COLUMN(vArea;\"[Sales]Amount\";3)"}),
            0);
  struct Case {
    std::vector<std::string> lines;
    int16_t error;
  };
  // The cases share one area, and their order matters: the last one deletes it. A case with error
  // 0 must change nothing either: two sort columns with one direction raise no error but leave the
  // sort list empty, which the later case on sort level 1 relies on.
  const Case cases[] = {
      {{"ARRAY LONGINT(aCols;31)", "For ($i;1;31)", "aCols{$i}:=1", "End for", "QR SET SORT(vArea;aCols)"}, 9852},
      {{"ARRAY LONGINT(aCols;1)", "aCols{1}:=4", "QR SET SORT(vArea;aCols)"}, 9852},
      {{"ARRAY LONGINT(aCols;2)", "ARRAY LONGINT(aDirs;1)", "aCols{1}:=1", "aCols{2}:=2",
        "QR SET SORT(vArea;aCols;aDirs)"},
       0},
      {{"$0:=QR GET COMMAND STATUS(vArea;3007)"}, 9852},
      {{"QR SET REPORT KIND(vArea;3)"}, 9852},
      {{"QR SET DESTINATION(vArea;6)"}, 9852},
      {{"QR SET DESTINATION(vArea;3)"}, 9852},  // no package 13000 here
      {{"QR DELETE COLUMN(vArea;4)"}, 9852},
      {{"QR INSERT COLUMN(vArea;\"\";1)"}, 9853},
      {{"QR INSERT COLUMN(vArea;\"[Sales]Nowhere+\";1)"}, 9853},
      {{"QR SET TEXT PROPERTY(vArea;4;-2;1;3)"}, 9852},
      {{"QR SET TEXT PROPERTY(vArea;1;1;1;3)"}, 9853},  // no sort level yet
      {{"QR SET TEXT PROPERTY(vArea;1;-2;10;3)"}, 9854},
      {{"QR SET BORDERS(vArea;1;-4;1;1)"}, 9853},
      {{"QR SET BORDERS(vArea;1;-2;64;1)"}, 9854},
      {{"QR SET BORDERS(vArea;1;-2;1;5)"}, 9855},
      {{"QR GET BORDERS(vArea;1;-2;3;vStyle)"}, 9854},
      {{"QR SET TABLE(vArea;4)"}, 9852},
      {{"QR SET HEADER FOOTER(vArea;3;\"l\";\"c\";\"r\";20)"}, 9852},
      {{"QR SET BREAK VALUE(vArea;1;2)"}, 9852},
      {{"QR SET LINE HIDDEN(vArea;1;1)"}, 9852},
      {{"SET QUICK REPORT CELL(vArea;5;-3;1)"}, 9852},
      {{"SET QUICK REPORT CELL(vArea;1;2;1)"}, 9853},
      {{"$0:=QR GET REPORT OPTION(vArea;3)"}, 9852},
      {{"QR SET AREA OPTION(vArea;8;1)"}, 9852},
      {{"QR DELETE AREA(vArea)", "QR DELETE AREA(vArea)"}, 9850},
  };
  for (const Case& c : cases) {
    if (gQuickReportPackage->AreaCount() == 0) break;
    const std::string before = Value("QR COUNT COLUMNS(vArea)") == 3 ? "3" : "?";
    // The sort list and the style are copied, not referenced, so a change made by the command
    // shows in the comparison.
    const std::vector<int16_t> sort = area->Report()->sortList;
    const QRStyle detail = area->Report()->Column(0)->dataStyle;
    std::string text;
    for (const std::string& l : c.lines) text += l + "; ";
    EXPECT_EQ(RunMethod(c.lines), c.error) << text;
    // In the last case the first delete succeeds and the second raises 9850. The area pointer is
    // then dead, so the checks below must not run.
    if (gQuickReportPackage->AreaCount() == 0) break;
    EXPECT_EQ(Value("QR COUNT COLUMNS(vArea)"), 3) << text;
    EXPECT_EQ(area->Report()->sortList, sort) << text;
    EXPECT_TRUE(area->Report()->Column(0)->dataStyle == detail) << text;
  }
  // Shows that the last case was reached and its first delete took effect.
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 0);
}

// Follows columns, styles, borders, selection and footer through the commands, setting by the
// language and reading both by the language and in the document. The steps build on one another:
// the column numbers used later come from the inserts at the start.
TEST_F(LanguageCommandsTest, ColumnsColoursAndFormats) {
  QuickReportArea* area = NewArea();
  ASSERT_NE(area, nullptr);
  QRDocument* doc = area->Report();
  // Position 0 inserts in front and a position past the end appends. City at 1, Region at 0 and
  // Amount at 1000 give Region, City, Amount, hence the numbers 1 and 3 found below.
  ASSERT_EQ(RunMethod({"QR INSERT COLUMN(vArea;\"[Sales]City\";1)", "QR INSERT COLUMN(vArea;\"[Sales]Region\";0)",
                       "QR INSERT COLUMN(vArea;\"[Sales]Amount\";1000)"}),
            0);
  EXPECT_EQ(Value("QR FIND COLUMN(vArea;\"[Sales]Region\")"), 1);
  EXPECT_EQ(Value("QR FIND COLUMN(vArea;\"[Sales]Amount\")"), 3);
  EXPECT_EQ(Value("QR FIND COLUMN(vArea;\"[Sales]Units\")"), -1);
  // Texts compare as the framework compares them: letter case aside, and a
  // final "@" matches any end (the highest-numbered column wins).
  EXPECT_EQ(Value("QR FIND COLUMN(vArea;\"[sales]REGION\")"), 1);
  EXPECT_EQ(Value("QR FIND COLUMN(vArea;\"[Sales]@\")"), 3);
  // A pointer stands for the name of the field it points to.
  ASSERT_EQ(RunMethod({"QR INSERT COLUMN(vArea;->[Sales]Units;1000)", "QR GET SELECTION(vArea;vL;vT;vR;vB)"}), 0);
  EXPECT_EQ(Value("QR FIND COLUMN(vArea;->[Sales]Units)"), 4);
  EXPECT_EQ(Variable("vL"), 4);  // the new column is selected, all its lines
  EXPECT_EQ(Variable("vR"), 4);
  EXPECT_EQ(Variable("vT"), 0);
  EXPECT_GE(Variable("vB"), 3);
  // Back to three columns, so that Amount is the last one again.
  ASSERT_EQ(RunMethod({"QR DELETE COLUMN(vArea;4)"}), 0);

  // Pure red crosses as 0xFF0000 and is kept with red in the low byte.
  ASSERT_EQ(RunMethod({"QR SET TEXT PROPERTY(vArea;1;-2;6;0x00FF0000)"}), 0);
  EXPECT_EQ(doc->Column(0)->dataStyle.color, 0xFF);
  // Reading swaps the bytes back, so the method sees the colour it set and not the stored 0xFF.
  EXPECT_EQ(Value("QR GET TEXT PROPERTY(vArea;1;-2;6)"), 0xFF0000);
  // Justification: right is stored as 9; a value out of range is reported
  // and still written, as the default.
  ASSERT_EQ(RunMethod({"QR SET TEXT PROPERTY(vArea;2;-1;7;3)"}), 0);
  EXPECT_EQ(doc->Column(1)->titleStyle.alignment, 9);
  // The stored 9 is translated back to the language's 3.
  EXPECT_EQ(Value("QR GET TEXT PROPERTY(vArea;2;-1;7)"), 3);
  EXPECT_EQ(RunMethod({"QR SET TEXT PROPERTY(vArea;2;-1;7;5)"}), 9855);
  EXPECT_EQ(doc->Column(1)->titleStyle.alignment, 0);
  // The page header's format needs no column.
  EXPECT_EQ(RunMethod({"QR SET TEXT PROPERTY(vArea;0;-4;2;18)"}), 0);
  EXPECT_EQ(doc->headerStyle.size, 18);

  // Column info: an automatic width reads negative; a one-digit format
  // reads back as that character code.
  ASSERT_EQ(RunMethod({"QR GET COLUMN INFO(vArea;3;vTitle;vSource;vHidden;vWidth;vRepeat;vFormat)"}), 0);
  EXPECT_LT(Variable("vWidth"), 0);
  ASSERT_EQ(RunMethod({"QR SET COLUMN INFO(vArea;3;\"Total\";\"\";1;80;0;\"3\")",
                       "QR GET COLUMN INFO(vArea;3;vTitle;vSource;vHidden;vWidth;vRepeat;vFormat)",
                       "vCode:=Character code(vFormat)"}),
            0);
  // A width given by the method is kept as a fixed one and reads back positive, unlike the
  // automatic width before.
  EXPECT_EQ(Variable("vWidth"), 80);
  EXPECT_EQ(Variable("vHidden"), 1);
  EXPECT_EQ(Variable("vRepeat"), 0);
  EXPECT_EQ(doc->Column(2)->title, "Total");
  EXPECT_EQ(doc->Column(2)->format, "3");

  // Borders: two borders set with a colour, one read back.
  ASSERT_EQ(RunMethod({"QR SET BORDERS(vArea;1;-2;5;2;0x0000FF00)", "QR GET BORDERS(vArea;1;-2;4;vStyle;vColour)",
                       "QR GET BORDERS(vArea;1;-2;2;vOther)"}),
            0);
  // Setting takes a sum of borders, reading takes one: 5 is 1 + 4, so border 4 has style 2, while
  // border 2 was not in the sum and reads 0. Green sits in the middle byte, which the exchange of
  // red and blue leaves in place.
  EXPECT_EQ(Variable("vStyle"), 2);
  EXPECT_EQ(Variable("vColour"), 0x00FF00);
  EXPECT_EQ(Variable("vOther"), 0);

  // Selection: one cell with three parameters, a refused rectangle ignored.
  ASSERT_EQ(RunMethod({"QR SET SELECTION(vArea;2;1)", "QR SET SELECTION(vArea;9;1;9;1)",
                       "QR GET SELECTION(vArea;vL;vT;vR;vB)"}),
            0);
  EXPECT_EQ(Variable("vL"), 2);
  EXPECT_EQ(Variable("vT"), 1);
  EXPECT_EQ(Variable("vR"), 2);
  EXPECT_EQ(Variable("vB"), 1);

  // The footer's picture and its alignment come as a pair after the height:
  // a value that is no picture removes the picture, the alignment is kept.
  ASSERT_EQ(RunMethod({"vNone:=0", "QR SET HEADER FOOTER(vArea;2;\"l\";\"c\";\"r\";20;vNone;3)",
                       "QR GET HEADER FOOTER(vArea;2;vL;vC;vR;vH;vPicture;vAlign)"}),
            0);
  EXPECT_EQ(Variable("vAlign"), 3);
  EXPECT_EQ(Variable("vH"), 20);
  EXPECT_NE(RunMethod({"QR SET HEADER FOOTER(vArea;2;\"l\";\"c\";\"r\";20;3)"}), 0);  // no alignment alone
  // TearDown frees no area, so the test has to delete its own.
  ASSERT_EQ(RunMethod({"QR DELETE AREA(vArea)"}), 0);
}

// A cross table's first three columns are fixed: the language neither deletes them nor adds to
// them. What lies beyond the third may be deleted.
TEST_F(LanguageCommandsTest, CrossTableKeepsItsThreeColumns) {
  QuickReportArea* area = NewArea();
  ASSERT_NE(area, nullptr);
  // Kind 2 is the cross table. The three sources fill its three columns, and the totals of source
  // 2 are read from the document below.
  ASSERT_EQ(RunMethod({"QR SET REPORT KIND(vArea;2)", "QR SET CROSS SOURCE 1(vArea;\"[Sales]Region\")",
                       "QR SET CROSS SOURCE 2(vArea;\"[Sales]City\")", "QR SET CROSS SOURCE 3(vArea;\"[Sales]Amount\")",
                       "QR SET CROSS TOTALS 2(vArea;1)", "$0:=QR GET REPORT KIND(vArea)"}),
            0);
  EXPECT_EQ(Value("QR GET REPORT KIND(vArea)"), 2);
  ASSERT_EQ(Value("QR COUNT COLUMNS(vArea)"), 3);
  EXPECT_EQ(area->Report()->GetBreakTotals(2, 1), 1);
  EXPECT_EQ(RunMethod({"QR DELETE COLUMN(vArea;2)"}), 9852);
  // Unlike the refused delete, an insert into a cross table raises no error and simply does
  // nothing, so the count has to be checked.
  EXPECT_EQ(RunMethod({"QR INSERT COLUMN(vArea;\"[Sales]Units\";1)"}), 0);  // list reports only
  EXPECT_EQ(Value("QR COUNT COLUMNS(vArea)"), 3);
  // The language cannot add a fourth column here, so it is put straight into the document; index 3
  // is the language's column 4.
  area->Report()->InsertFormulaColumn(3, "[Sales]Units");
  ASSERT_EQ(Value("QR COUNT COLUMNS(vArea)"), 4);
  EXPECT_EQ(RunMethod({"QR DELETE COLUMN(vArea;4)"}), 0);
  EXPECT_EQ(Value("QR COUNT COLUMNS(vArea)"), 3);
  ASSERT_EQ(RunMethod({"QR DELETE AREA(vArea)"}), 0);
}

TEST_F(LanguageCommandsTest, ChangingTheKindDrawsTheConvertedReportOnly) {
  // An area of a form draws; the conversion deletes and makes columns one
  // by one, none of which is drawn.
  auto form = std::make_unique<QuickReportArea>(nullptr, kSales, false);
  // The area was made in C++ as a form would make it, so its reference is stored in a variable by
  // hand for the method lines to use.
  SetVariableTo("vForm", [&](TaggedValue* v) { MakeLongintValue(v, int32_t(form->Reference())); });
  ASSERT_EQ(RunMethod({"QR INSERT COLUMN(vForm;\"[Sales]Region\";1)", "QR INSERT COLUMN(vForm;\"[Sales]City\";2)",
                       "QR INSERT COLUMN(vForm;\"[Sales]Amount\";3)", "QR INSERT COLUMN(vForm;\"[Sales]Units\";4)"}),
            0);
  // The report starts as a list: the first pass turns it into a cross table, the second turns it
  // back. Each direction may add one invalidation, however many columns the conversion touches.
  for (const int32_t kind : {2, 1}) {
    const int32_t before = form->Invalidations();
    ASSERT_EQ(RunMethod({"QR SET REPORT KIND(vForm;" + std::to_string(kind) + ")"}), 0);
    EXPECT_EQ(Value("QR GET REPORT KIND(vForm)"), kind);
    EXPECT_EQ(form->Invalidations() - before, 1) << kind;
    EXPECT_EQ(form->Report()->loading, 0) << kind;
  }
  // The same kind again changes nothing and draws nothing.
  const int32_t before = form->Invalidations();
  ASSERT_EQ(RunMethod({"QR SET REPORT KIND(vForm;1)"}), 0);
  // The count is compared with the one taken just before the call, so the earlier conversions do
  // not matter.
  EXPECT_EQ(form->Invalidations(), before);
}

// Checks the cell a drop hits, once with the drop sent to the cross view itself and once through
// the area, which has to pass it on to the view under the point.
TEST_F(LanguageCommandsTest, TheClickedColumnIsWhereTheLastDropLanded) {
  auto form = std::make_unique<QuickReportArea>(nullptr, kSales, false);
  SetVariableTo("vForm", [&](TaggedValue* v) { MakeLongintValue(v, int32_t(form->Reference())); });
  ASSERT_EQ(RunMethod({"QR SET REPORT KIND(vForm;2)"}), 0);
  QRCrossView* view = form->CrossView();
  ASSERT_NE(view, nullptr);
  // The cell rectangles are read below without a draw before them, so the grid is laid out here.
  view->Grid().Layout(form->Report());
  // Cells 1, 3 and 4 of the 3 x 3 grid take drops; any other reads 0.
  const struct {
    // The expected column is negative for a cell that takes drops, which keeps it apart from a
    // list report's column numbers and from 0 for none.
    int32_t cell;
    int32_t column;
  } cases[] = {{1, -1}, {3, -2}, {4, -3}, {5, 0}, {0, 0}};
  // The host hands drops to the area, in the area's coordinates: the view
  // under the point takes them the same.
  VPoint areaOrigin, viewOrigin;
  // The difference of the two origins is the view's place within the area. If the view began 30
  // below the area's top, the view's point (10, 20) would be the area's (10, 50).
  form->SetPointToScreenOrigin(&areaOrigin);
  view->SetPointToScreenOrigin(&viewOrigin);
  for (const bool byArea : {false, true}) {
    for (const auto& c : cases) {
      const QRRect r = view->Grid().CellRect(c.cell);
      // The middle of the cell, moved down by the ruler's height because the grid's rectangles are
      // measured from below the ruler.
      VPoint at(r.x + r.width / 2, QRRuler::Height() + r.y + r.height / 2);
      if (byArea) {
        at = VPoint(at.x + viewOrigin.x - areaOrigin.x, at.y + viewOrigin.y - areaOrigin.y);
        // The area must accept just where a drop sets a column. The drop is sent for cells 5 and 0
        // as well, to show that a refused place records nothing.
        EXPECT_EQ(form->AcceptsDrop(nullptr, 0, at), c.column != 0) << c.cell;
        form->Drop(nullptr, 0, at);
      } else {
        view->Drop(nullptr, 0, at);
      }
      EXPECT_EQ(Value("QR GET CLICKED COLUMN(vForm)"), c.column) << c.cell << " by area " << byArea;
      // Because reading clears the value, a later case that expects 0 cannot pass or fail on what
      // an earlier drop left.
      EXPECT_EQ(Value("QR GET CLICKED COLUMN(vForm)"), 0) << "reading clears it";
    }
  }
}

// Saves a report to a BLOB, loads it into a second area and saves it again. The loaded settings
// are read by the language, and the two BLOBs are compared byte by byte.
TEST_F(LanguageCommandsTest, SortTotalsAndBlobRoundTrip) {
  ASSERT_NE(NewArea(), nullptr);
  ASSERT_EQ(RunMethod({"QR REPORT TO BLOB(vArea;vFresh)"}), 0);
  {
    TaggedValue v;
    GetProcessVariable(P("vFresh"), &v);
    ASSERT_EQ(v.tag, kTagBlob);
    Handle h = ValueDataHandle(&v);
    ASSERT_NE(h, nullptr);
    // The size is checked first, since the next lines read eight bytes.
    ASSERT_GE(HandleByteSize(h), 8);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(*h);
    // The length 8 is given because the third byte is zero; without it the expected string would
    // end after two bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 8), std::string("\x80\x1A\x00\x02MROF", 8));
  }
  // One method does the whole trip: it fills vArea, saves it in vFull, loads that into vSecond,
  // reads the settings back from there and saves again in vAgain.
  ASSERT_EQ(RunMethod({"QR INSERT COLUMN(vArea;\"[Sales]Region\";1)", "QR INSERT COLUMN(vArea;\"[Sales]City\";2)",
                       "QR INSERT COLUMN(vArea;\"[Sales]Amount\";3)", "ARRAY LONGINT(aCols;2)", "ARRAY LONGINT(aDirs;2)",
                       "aCols{1}:=1", "aCols{2}:=2", "aDirs{1}:=1", "aDirs{2}:=-1", "QR SET SORT(vArea;aCols;aDirs)",
                       "SET QUICK REPORT CELL(vArea;3;1;1)", "SET QUICK REPORT CELL(vArea;3;-3;3)",
                       "SET QUICK REPORT CELL(vArea;1;-3;\"All\")", "QR SET BREAK VALUE(vArea;1;2)",
                       "QR SET HEADER FOOTER(vArea;1;\"L\";\"C\";\"R\";30)", "QR REPORT TO BLOB(vArea;vFull)",
                       "vSecond:=QR NEW AREA", "QR SET TABLE(vSecond;3)", "QR BLOB TO REPORT(vSecond;vFull)", "ARRAY REAL(aCols2;0)",
                       "ARRAY REAL(aDirs2;0)", "QR GET SORT(vSecond;aCols2;aDirs2)",
                       "QR GET TOTALS DATA(vSecond;3;-3;vBits;vText)", "QR GET TOTALS DATA(vSecond;1;-3;vBits1;vText1)",
                       "QR GET HEADER FOOTER(vSecond;1;vL;vC;vR;vH)", "QR GET BREAK VALUE(vSecond;1;vBreak)",
                       "QR REPORT TO BLOB(vSecond;vAgain)"}),
            0);
  EXPECT_EQ(Value("QR COUNT COLUMNS(vSecond)"), 3);
  // The arrays were declared with no elements, so QR GET SORT itself has to size them to the two
  // sort levels.
  EXPECT_EQ(Value("Size of array(aCols2)"), 2);
  EXPECT_EQ(Value("aCols2{2}"), 2);
  EXPECT_EQ(Value("aDirs2{1}"), 1);
  EXPECT_EQ(Value("aDirs2{2}"), -1);
  // Totals are a sum of bits: the 3 set in the grand total line, -3, comes back whole. The first
  // column's cell there was given a text, so its bits read 0.
  EXPECT_EQ(Variable("vBits"), 3);
  EXPECT_EQ(Variable("vBits1"), 0);
  EXPECT_EQ(Variable("vH"), 30);
  EXPECT_EQ(Variable("vBreak"), 2);
  QuickReportArea* first = gQuickReportPackage->AreaForReference(uint32_t(Variable("vArea")));
  QuickReportArea* second = gQuickReportPackage->AreaForReference(uint32_t(Variable("vSecond")));
  ASSERT_NE(second, nullptr);
  // Break lines are numbered from 0 in the document. With two sort levels the subtotals are 0 and
  // 1, so the grand total, the language's line -3, is 2.
  EXPECT_EQ(second->Report()->GetBreakText(0, 2), "All");
  EXPECT_EQ(second->Report()->headerTexts[1], "C");
  // The same bytes again from the copy.
  TaggedValue full, again;
  GetProcessVariable(P("vFull"), &full);
  GetProcessVariable(P("vAgain"), &again);
  Handle a = ValueDataHandle(&full), b = ValueDataHandle(&again);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  // The strings are built from start and end pointers, so zero bytes inside the BLOBs are compared
  // too.
  EXPECT_EQ(std::string(*a, *a + HandleByteSize(a)), std::string(*b, *b + HandleByteSize(b)));
  // A text instead of a BLOB, and a damaged BLOB: 9852, the report kept.
  EXPECT_EQ(RunMethod({"vText:=\"x\"", "QR BLOB TO REPORT(vSecond;vText)"}), 9852);
  // Twelve bytes still hold the eight opening bytes checked above, so a right beginning alone must
  // not get a BLOB accepted. This cuts vFull itself and so has to come after the comparison.
  EXPECT_EQ(RunMethod({"SET BLOB SIZE(vFull;12)", "QR BLOB TO REPORT(vSecond;vFull)"}), 9852);
  EXPECT_EQ(Value("QR COUNT COLUMNS(vSecond)"), 3);
  // The areas are freed directly here; the variables keep references that no longer name an area.
  delete first;
  delete second;
}

// Runs one report twice from the language, first as tab-separated text and then as an HTML page,
// changing only the destination in between.
TEST_F(LanguageCommandsTest, RunsIntoATextFile) {
  AddSales();
  ASSERT_NE(NewArea(), nullptr);
  ASSERT_EQ(RunMethod({"QR INSERT COLUMN(vArea;\"[Sales]Region\";1)", "QR INSERT COLUMN(vArea;\"[Sales]Units\";2)",
                       "QR SET DESTINATION(vArea;2;\"units.txt\")", "QR GET DESTINATION(vArea;vKind;vName)",
                       "QR RUN REPORT(vArea)"}),
            0);
  EXPECT_EQ(Variable("vKind"), 2);
  ASSERT_TRUE(OnDisk("units.txt"));
  const std::string text = FileText("units.txt");
  // The columns of a row are parted by a tab, in the order Region, Units.
  EXPECT_NE(text.find("North\t3"), std::string::npos) << text;
  EXPECT_NE(text.find("South\t5"), std::string::npos) << text;

  // The same report as a page of a template given by the method.
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  // The destination is set before the template because the HTML destination is what holds the
  // template. The comparison of the two texts is made in the method and kept as 0 or 1, since the
  // test reads variables as numbers.
  ASSERT_EQ(RunMethod({"vT:=\"<!DOCTYPE html><html><head><title>Units</title></head><body><table>\"",
                       "vT:=vT+\"<!--#QZQRRow--><tr><!--#QZQRCol--><td><!--#QZQRData--></td>\"",
                       "vT:=vT+\"<!--/#QZQRCol--></tr><!--/#QZQRRow--></table></body></html>\"",
                       "QR SET DESTINATION(vArea;5;\"units.html\")", "QR SET HTML TEMPLATE(vArea;vT)",
                       "vBack:=QR GET HTML TEMPLATE(vArea)", "vSame:=0", "If (vBack=vT)", "vSame:=1",
                       "End if", "QR RUN REPORT(vArea)"}),
            0);
  EXPECT_EQ(Variable("vSame"), 1);
  ASSERT_TRUE(OnDisk("units.html"));
  const std::string page = FileText("units.html");
  // Starts at -1 so that the check for 0 cannot pass on a status that was not set.
  int status = -1;
  const std::string lint = Run("xmllint --html --noout '" + Path("units.html") + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint << page;
  // The template's column block has no number, so it is repeated for each column of the row:
  // Region, then Units.
  EXPECT_NE(page.find("<td>North</td><td>3</td>"), std::string::npos) << page;
  EXPECT_EQ(page.find("QZQR"), std::string::npos) << page;
  ASSERT_EQ(RunMethod({"QR DELETE AREA(vArea)"}), 0);
}

// Covers who handles an editor command: the default method, or the form when the area's method is
// "_". It also shows how off-screen areas and areas of a form differ in their options and in
// deletion.
TEST_F(LanguageCommandsTest, CommandMethodAndAreaOptions) {
  QuickReportArea* area = NewArea();
  ASSERT_NE(area, nullptr);
  const uint32_t reference = area->Reference();
  // The name given for area 0 applies to areas without a method of their own, so vArea's command
  // 500 goes to M.
  ASSERT_EQ(RunMethod({"SET QUICK REPORT NAME(0;\"M\")", "QR EXECUTE COMMAND(vArea;500)"}), 0);
  ASSERT_EQ(gCalls.size(), 1u);
  // The method gets the area's reference and the command number, in that order.
  EXPECT_EQ(gCalls[0], "M(" + std::to_string(reference) + ";500)");
  EXPECT_EQ(Value("QR GET COMMAND STATUS(vArea;500)"), 1);
  // An off-screen area keeps its options.
  const double before = Value("QR GET AREA OPTION(vArea;1)");
  ASSERT_EQ(RunMethod({"QR SET AREA OPTION(vArea;1;0)"}), 0);
  // The call raises no error although the option is kept, so the old value is compared and not the
  // error.
  EXPECT_EQ(Value("QR GET AREA OPTION(vArea;1)"), before);
  ASSERT_EQ(RunMethod({"QR DELETE AREA(vArea)"}), 0);

  // An area of a form: the language may not delete it, its options change,
  // and the command method "_" leaves form event 18 for the form.
  auto form = std::make_unique<QuickReportArea>(nullptr, kSales, false);
  SetVariableTo("vForm", [&](TaggedValue* v) { MakeLongintValue(v, int32_t(form->Reference())); });
  EXPECT_EQ(RunMethod({"QR DELETE AREA(vForm)"}), 9851);
  // Option 3 is read as well, to show that switching off option 2 leaves its neighbour on.
  ASSERT_EQ(RunMethod({"QR SET AREA OPTION(vForm;2;0)"}), 0);
  EXPECT_EQ(Value("QR GET AREA OPTION(vForm;2)"), 0);
  EXPECT_EQ(Value("QR GET AREA OPTION(vForm;3)"), 1);
  // The call of M from the first part is still in the list and would hide the result checked
  // below.
  gCalls.clear();
  ASSERT_EQ(RunMethod({"SET QUICK REPORT NAME(vForm;\"_\")", "QR EXECUTE COMMAND(vForm;500)"}), 0);
  EXPECT_TRUE(gCalls.empty());
  // With "_" no method text is run. The command waits as a pending form event together with its
  // number, 500, for the form to fetch.
  EXPECT_EQ(TakePendingFormEvent(), kQRFormEventCommand);
  EXPECT_EQ(TakePendingAreaCommand(), 500);
  form.reset();
  // Destroying the area takes its reference out of the package, so the number still held in vForm
  // is refused like any other unknown one.
  EXPECT_EQ(RunMethod({"QR RUN REPORT(vForm)"}), 9850);
}

TEST(RedBlueSwap, ExchangesTheLowAndThirdBytes) {
  EXPECT_EQ(SwapRedBlue(0x00FF0000), 0x000000FF);
  EXPECT_EQ(SwapRedBlue(0x00123456), 0x00563412);
  // The exchange is its own inverse, so one function serves both directions: a colour set by a
  // method and read back is the same number.
  EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x00ABCDEF)), 0x00ABCDEF);
}

}  // namespace
