// Every message, form, form object, window, screen, event, list, print and
// chart command has a routine in the command table, and a method that calls
// it with each of its parameter shapes (optional parameters left out or
// given, `*`, output variables, a field or a table) gets past the syntax and
// reaches the dispatcher as that command. The routines themselves do not run
// here: a recording dispatcher stands in for them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/interpreter_globals.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

// Command numbers in the order they reached the dispatcher. It is a global because the dispatcher
// is installed as a plain function with no argument through which a test could hand it its own
// list.
std::vector<int16_t> gCoverageCalls;

// Takes the place of the step that would run a command's routine. The number comes from the
// interpreter's global `CurrentCommandNumber`, and both arguments are ignored, so the tests see
// which command arrived but not which parameter values came with it.
void CoverageRecordingDispatcher(void**, int16_t) {
  gCoverageCalls.push_back(CurrentCommandNumber);
  // The result pointer is null when the call wants no result. Otherwise a value has to be left
  // there for `$r:=` to assign. It is a longint 0 for every function, even one such as `REQUEST`
  // that would answer with text, so these tests say nothing about result types.
  if (CurrentCommandResult) MakeLongintValue(CurrentCommandResult, 0);
}

// One call to try. The number serves twice: to look up the routine in the command table and as the
// only number the recorder may hold afterwards. Several rows may share a number, one for each
// shape of the same command.
struct CoverageCall {
  int16_t number;
  // A single line of method source, run after the assignments in `kCoverageValues`. A row that
  // reads a variable where a number or any value is wanted needs that variable assigned there.
  // Boolean parameters are written as comparisons such as `(1=0)`, which call no command and so
  // leave nothing in the recorder.
  const char* line;
};

// One row per parameter shape worth telling apart.
const CoverageCall kCoverageCalls[] = {
    // Messages and dialogs.
    {41, "ALERT(\"m\")"},
    {41, "ALERT(\"m\";\"Yes\";\"No\")"},
    {162, "CONFIRM(\"m\")"},
    {162, "CONFIRM(\"m\";\"Yes\";\"No\")"},
    {163, "$r:=REQUEST(\"m\")"},
    {163, "$r:=REQUEST(\"m\";\"answer\";\"Yes\";\"No\")"},
    {88, "MESSAGE(\"line\")"},
    {161, "MESSAGE GOTO(3;4)"},
    {161, "MESSAGE GOTO(2.6;-1)"},
    {154, "CLOSE WINDOW"},
    {154, "CLOSE WINDOW(vWindow)"},
    // Forms and entry.
    {54, "SET OUTPUT FORM(\"Output\")"},
    {54, "SET OUTPUT FORM([People];\"Output\")"},
    {55, "SET INPUT FORM([People];\"Input\";*)"},
    {40, "FORM DIALOG(\"Input\")"},
    {40, "FORM DIALOG([People];\"Input\")"},
    {84, "EXPORT DIF([People];\"doc\")"},
    {85, "EXPORT SYLK(\"doc\")"},
    {86, "IMPORT DIF([People];\"doc\")"},
    {87, "IMPORT SYLK(\"doc\")"},
    {167, "EXPORT TEXT([People];\"\")"},
    {168, "IMPORT TEXT([Notes];\"doc\")"},
    {206, "GOTO OBJECT([People]Name)"},
    {206, "GOTO OBJECT(vObject)"},
    {206, "GOTO OBJECT(*;\"bOK\")"},
    {209, "GET HIGHLIGHT(vStart;vEnd)"},
    {209, "GET HIGHLIGHT([People]Name;vStart;vEnd)"},
    {209, "GET HIGHLIGHT(\"bName\";vStart;vEnd)"},
    {210, "SET HIGHLIGHT(1;3)"},
    {210, "SET HIGHLIGHT(vObject;1;3)"},
    {210, "SET HIGHLIGHT(\"bName\";1;3)"},
    {247, "GOTO PAGE(2)"},
    {248, "NEXT PAGE"},
    {249, "PREVIOUS PAGE"},
    {270, "ACCEPT ENTRY"},
    {93, "TOGGLE OBJECT INVERSION(vObject)"},
    {93, "TOGGLE OBJECT INVERSION(*;\"b@\")"},
    {67, "SET MENU BAR(2)"},
    {67, "SET MENU BAR(\"Bar\";1)"},
    {665, "IMPORT WITH SETTINGS(\"doc\")"},
    {665, "IMPORT WITH SETTINGS(\"doc\";*)"},
    {665, "IMPORT WITH SETTINGS(\"doc\";vSettings;*)"},
    {666, "EXPORT WITH SETTINGS(\"doc\";[People]Photo)"},
    // Form objects.
    {164, "SET OBJECT FONT(*;\"t@\";\"%password\")"},
    {164, "SET OBJECT FONT(vObject;3)"},
    {165, "SET OBJECT FONT SIZE([People]Name;12)"},
    {166, "SET OBJECT FONT STYLE(*;\"t1\";1)"},
    {271, "SET OBJECT COLOR(vObject;-(3+(256*5)))"},
    {628, "SET OBJECT RGB COLORS(*;\"t1\";0x00FF0000;0x000000FF)"},
    {235, "SET OBJECT ENTRY FILTER(vObject;\"&9\")"},
    {236, "SET OBJECT FORMAT(*;\"t1\";\"###\")"},
    {237, "SET OBJECT CHOICE LIST(vObject;\"Colours\")"},
    {238, "SET OBJECT ENTERABLE(*;\"t1\";(1=0))"},
    {603, "SET OBJECT VISIBLE([People]Name;(1=1))"},
    {706, "SET OBJECT ALIGNMENT(*;\"t1\";3)"},
    {192, "ENABLE OBJECTS(vObject)"},
    {193, "DISABLE OBJECTS(*;\"b@\")"},
    {194, "SET BUTTON FORMAT(vObject;\"A;B\")"},
    {664, "MOVE OBJECT(vObject;5;6)"},
    {664, "MOVE OBJECT(*;\"t1\";5;6;7;8)"},
    {664, "MOVE OBJECT(*;\"t1\";5;6;70;80;*)"},
    {663, "GET OBJECT RECT(*;\"t1\";vLeft;vTop;vRight;vBottom)"},
    {717, "BEST OBJECT SIZE(vObject;vWidth;vHeight)"},
    {717, "BEST OBJECT SIZE(*;\"t1\";vWidth;vHeight;200)"},
    {707, "$r:=GET OBJECT ALIGNMENT(*;\"t1\")"},
    {389, "REPLACE TYPED CHARACTER(\"x\")"},
    {390, "$r:=TYPED CHARACTER"},
    {276, "$r:=CURRENT FORM PAGE"},
    {278, "$r:=FOCUS OBJECT"},
    {607, "GET LIST CELL(vPointer;vCell;vRow)"},
    {608, "$r:=LIST CELL ROW"},
    {645, "SET FORM TIMER(60)"},
    {655, "$r:=GET EDITED TEXT"},
    {38, "SET ENTRY TARGET"},
    {38, "SET ENTRY TARGET([People]Salary)"},
    // Windows and environment.
    {153, "$r:=OPEN WINDOW"},
    {153, "$r:=OPEN WINDOW(10;40;300;200)"},
    {153, "$r:=OPEN WINDOW(10;40;300;200;-2;\"Title\";\"CloseBox\")"},
    {675, "$r:=OPEN FORM WINDOW(\"Input\")"},
    {675, "$r:=OPEN FORM WINDOW([People];\"Input\";8;0x30000;0x50000;*)"},
    {675, "$r:=OPEN FORM WINDOW([People];\"Input\";*)"},
    {674, "GET FORM PROPERTIES(\"Input\";vWidth;vHeight)"},
    {674, "GET FORM PROPERTIES([People];\"Input\";vWidth;vHeight;vPages;vFixedW;vFixedH;vTitle)"},
    {187, "$r:=SCREEN WIDTH"},
    {187, "$r:=SCREEN WIDTH(*)"},
    {188, "$r:=SCREEN HEIGHT(*)"},
    {365, "GET PLATFORM PROPERTIES(vPlatform)"},
    {365, "GET PLATFORM PROPERTIES(vPlatform;vSystem;vMachine)"},
    {367, "SET INTERFACE LOOK(2)"},
    // Windows and the screen.
    {160, "ERASE WINDOW"},
    {160, "ERASE WINDOW(vWindow)"},
    {213, "SET WINDOW TITLE(\"t\")"},
    {213, "SET WINDOW TITLE(\"t\";vWindow)"},
    {435, "SHOW WINDOW(vWindow)"},
    {436, "HIDE WINDOW"},
    {437, "$r:=SCREEN COUNT"},
    {438, "SCREEN COORDINATES(vLeft;vTop;vRight;vBottom)"},
    {439, "SCREEN DEPTH(vDepth;vColour)"},
    {440, "$r:=MENU BAR HEIGHT"},
    {441, "$r:=MENU BAR SCREEN"},
    {442, "WINDOW LIST(aWindows)"},
    {442, "WINDOW LIST(aWindows;*)"},
    {443, "GET WINDOW RECT(vLeft;vTop;vRight;vBottom)"},
    {443, "GET WINDOW RECT(vLeft;vTop;vRight;vBottom;-1)"},
    {444, "SET WINDOW RECT(10;40;300;200)"},
    {444, "SET WINDOW RECT(10;40;300;200;vWindow)"},
    {445, "$r:=WINDOW KIND(vWindow)"},
    {446, "$r:=WINDOW PROCESS"},
    {447, "$r:=FRONTMOST WINDOW"},
    {447, "$r:=FRONTMOST WINDOW(*)"},
    {448, "$r:=NEXT WINDOW(vWindow)"},
    {449, "$r:=FIND WINDOW(20;30;vPart)"},
    {450, "$r:=GET WINDOW TITLE(vWindow)"},
    {452, "DRAG WINDOW"},
    {453, "MAXIMIZE WINDOW(vWindow)"},
    {454, "RESTORE WINDOW"},
    {456, "REDRAW WINDOW(vWindow)"},
    {324, "HIDE PROCESS(2)"},
    {325, "SHOW PROCESS(2)"},
    {326, "BRING PROCESS TO FRONT(2)"},
    {327, "$r:=FRONTMOST PROCESS"},
    {327, "$r:=FRONTMOST PROCESS(*)"},
    // Keyboard, mouse, events and pop-up menus.
    {151, "BEEP"},
    {151, "BEEP(10)"},
    {290, "PLAY SOUND(\"Bell\")"},
    {290, "PLAY SOUND(\"Bell\";0)"},
    {458, "$r:=TICKS"},
    {459, "$r:=MILLISECONDS"},
    {465, "POST KEY(65)"},
    {465, "POST KEY(65;256;2)"},
    {466, "POST CLICK(5;6)"},
    {466, "POST CLICK(5;6;*)"},
    {466, "POST CLICK(5;6;2)"},
    {466, "POST CLICK(5;6;2;*)"},
    {467, "POST EVENT(3;65;0;0;0;0)"},
    {467, "POST EVENT(1;0;0;5;6;0;2)"},
    {468, "GET MOUSE(vH;vV;vButton)"},
    {468, "GET MOUSE(vH;vV;vButton;*)"},
    {469, "SET CURSOR"},
    {469, "SET CURSOR(9000)"},
    {542, "$r:=POP UP MENU(\"a;;b\")"},
    {542, "$r:=POP UP MENU(\"a;b\";2)"},
    {543, "$r:=SHIFT KEY DOWN"},
    {544, "$r:=CONTROL KEY DOWN"},
    {545, "$r:=OPTION KEY DOWN"},
    {546, "$r:=COMMAND KEY DOWN"},
    {547, "$r:=CAPS LOCK DOWN"},
    {562, "$r:=CTRL KEY DOWN"},
    {563, "$r:=ALT KEY DOWN"},
    // Hierarchical and choice lists.
    {375, "$r:=NEW HLIST"},
    {376, "HLIST APPEND ITEM(vList;\"a\";1)"},
    {376, "HLIST APPEND ITEM(vList;\"a\";1;vSub;(1=1))"},
    {625, "HLIST INSERT ITEM(vList;*;\"a\";1)"},
    {625, "HLIST INSERT ITEM(vList;2;\"a\";1;vSub;(1=0))"},
    {385, "HLIST SET ITEM(vList;1;\"b\";2)"},
    {385, "HLIST SET ITEM(vList;1;\"b\";2;-1;(1=1))"},
    {624, "HLIST DELETE ITEM(vList;*)"},
    {624, "HLIST DELETE ITEM(vList;2;*)"},
    {377, "CLEAR HLIST(vList)"},
    {377, "CLEAR HLIST(vList;*)"},
    {626, "$r:=COPY HLIST(vList)"},
    {378, "GET HLIST ITEM(vList;1;vRef)"},
    {378, "GET HLIST ITEM(vList;1;vRef;vText;vSub;vExpanded)"},
    {379, "$r:=SELECTED HLIST ITEM(vList)"},
    {380, "$r:=COUNT HLIST ITEMS(vList)"},
    {381, "SELECT HLIST ITEM(vList;2)"},
    {630, "SELECT HLIST ITEM BY REF(vList;7)"},
    {629, "$r:=HLIST ITEM POSITION(vList;7)"},
    {633, "$r:=HLIST ITEM PARENT(vList;7)"},
    {386, "SET HLIST ITEM PROPERTIES(vList;7;(1=1);1;0)"},
    {631, "GET HLIST ITEM PROPERTIES(vList;7;vEnterable)"},
    {631, "GET HLIST ITEM PROPERTIES(vList;7;vEnterable;vStyle;vIcon)"},
    {387, "SET HLIST PROPERTIES(vList;2)"},
    {387, "SET HLIST PROPERTIES(vList;1;0;18;1)"},
    {632, "GET HLIST PROPERTIES(vList;vAppearance)"},
    {632, "GET HLIST PROPERTIES(vList;vAppearance;vIcon;vHeight;vFlag)"},
    {391, "SORT HLIST(vList)"},
    {391, "SORT HLIST(vList;<)"},
    {391, "SORT HLIST(vList;>)"},
    {382, "REDRAW HLIST(vList)"},
    {383, "$r:=LOAD CHOICE LIST(\"Colours\")"},
    {384, "SAVE CHOICE LIST(vList;\"Colours\")"},
    {287, "ARRAY TO CHOICE LIST(aNames;\"Colours\")"},
    {287, "ARRAY TO CHOICE LIST(aNames;vList;aNumbers)"},
    {288, "CHOICE LIST TO ARRAY(\"Colours\";aNames)"},
    {288, "CHOICE LIST TO ARRAY(vList;aNames;aNumbers)"},
    // Print settings and markers.
    {733, "SET PRINT OPTION(1;595;842)"},
    {733, "SET PRINT OPTION(1;\"A4\")"},
    {733, "SET PRINT OPTION(9;1;\"file\")"},
    {734, "GET PRINT OPTION(1;vName)"},
    {734, "GET PRINT OPTION(1;vWidth;vHeight)"},
    {785, "GET PRINT OPTION VALUES(5;aNames)"},
    {785, "GET PRINT OPTION VALUES(1;aNames;aWidths;aHeights)"},
    {787, "SET CURRENT PRINTER(\"Printer\")"},
    {788, "$r:=GET CURRENT PRINTER"},
    {789, "PRINTER LIST(aPrinters)"},
    {789, "PRINTER LIST(aPrinters;aSecond;aThird)"},
    {708, "$r:=GET PRINT MARKER(300)"},
    {709, "SET PRINT MARKER(300;120)"},
    {709, "SET PRINT MARKER(300;120;*)"},
    // Charts.
    {169, "GRAPH(vArea;1)"},
    {169, "GRAPH(vArea;7;vLabels;vSeries1;vSeries2)"},
    {169, "GRAPH(vArea;1;[People]Kids'Child;[People]Kids'Age)"},
    {298, "GRAPH SETTINGS(vArea;0;10;0;100;1;0;1)"},
    {298, "GRAPH SETTINGS(vArea;0;10;0;100;1;0;1;\"x\";\"y\";\"title\")"},
};

// The values that number and any-value parameters read (functions called
// inside parameters would reach the recorder too).
const char* const kCoverageValues[] = {"vWindow:=0", "vList:=0", "vSub:=0",  "vArea:=0",
                                      "vObject:=0", "vStart:=0", "vEnd:=0",  "vLabels:=1",
                                      "vSeries1:=2", "vSeries2:=3"};

class CommandCoverageTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and the recorder installed last, so that the recorder is
    // the dispatcher in force when the test body starts.
    LibraryMethodTest::SetUp();
    // The list is a global and keeps what the previous test recorded, so it is emptied before the
    // new test begins.
    gCoverageCalls.clear();
    InstallBuiltInCommandDispatcher(CoverageRecordingDispatcher);
  }
};

TEST_F(CommandCoverageTest, EveryCommandHasARoutineAndEachParameterShapeReachesIt) {
  for (const CoverageCall& call : kCoverageCalls) {
    // A failure inside the loop would otherwise point at the same source line for every row; the
    // trace adds the method line being tried.
    SCOPED_TRACE(call.line);
    // The table is asked separately because the recorder accepts any number: a command without a
    // routine would still be recorded, and the checks below would pass. EXPECT instead of ASSERT
    // lets the remaining rows run after a failure.
    EXPECT_NE(CommandImplementationOf(call.number), nullptr) << "command " << call.number;
    // Emptied for each row, since the comparison below is with the whole list. Without this the
    // second row would find two numbers, its own and that of the row before.
    gCoverageCalls.clear();
    // The assignments come first and the call last, in one method. They use only constants, so
    // they add nothing to the recorder, and the call's number is the only one expected.
    std::vector<std::string> lines(std::begin(kCoverageValues), std::end(kCoverageValues));
    lines.emplace_back(call.line);
    Run(Lines(lines));
    // An error of 0 shows that the parameter shape was accepted. It would not be enough alone,
    // because a line could also pass as something other than the intended command.
    EXPECT_EQ(LastRuntimeError, 0);
    // Comparing the whole list catches a call that never arrived, arrived twice or arrived as
    // another command. `MESSAGE GOTO(2.6;-1)`, for example, must leave exactly {161}, which also
    // shows that fractions and negative numbers pass the syntax.
    EXPECT_EQ(gCoverageCalls, std::vector<int16_t>{call.number});
    // Puts the error back to 0, so a row that failed does not pass its error on to the next row or
    // out of the test.
    LastRuntimeError = 0;
  }
}

// The syntax refuses what the command cannot take, before anything runs.
TEST_F(CommandCoverageTest, ParametersTheCommandCannotTakeStopBeforeItRuns) {
  // These rows carry the expected error in place of a command number, because a refused call must
  // leave the recorder empty. Two refusals are told apart. Too few parameters, such as `ALERT`
  // with none or `GET WINDOW RECT` with three outputs of four, give `kErrParametersMissing`. A
  // parameter of the wrong kind, such as a text for a number or a 1 where only `*` may stand,
  // gives `kErrParameterKind`.
  const struct {
    const char* line;
    int16_t error;
  } kRefused[] = {
      {"ALERT", kErrParametersMissing},
      {"MESSAGE GOTO(1;\"2\")", kErrParameterKind},
      {"$r:=REQUEST(\"m\";3)", kErrParameterKind},
      {"CLOSE WINDOW(\"front\")", kErrParameterKind},
      {"SET PRINT OPTION(\"1\";2)", kErrParameterKind},
      {"SET INTERFACE LOOK(\"2\")", kErrParameterKind},
      {"GET WINDOW RECT(vLeft;vTop;vRight)", kErrParametersMissing},
      {"GET MOUSE(vH;vV;vButton;1)", kErrParameterKind},
      {"HLIST DELETE ITEM(vList;2;1)", kErrParameterKind},
  };
  // The same steps as in the accepting test, with the last two checks turned round: an error is
  // wanted and a recorded call is not.
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.line);
    gCoverageCalls.clear();
    // The variables are assigned here too, so that in a row such as `HLIST DELETE ITEM(vList;2;1)`
    // the list variable holds a number and the last parameter is the one refused.
    std::vector<std::string> lines(std::begin(kCoverageValues), std::end(kCoverageValues));
    lines.emplace_back(row.line);
    Run(Lines(lines));
    EXPECT_EQ(LastRuntimeError, row.error);
    // The error number alone would not show when the refusal came. An empty recorder proves that
    // the line was stopped before the dispatcher was called, so the command's routine could not
    // have started.
    EXPECT_TRUE(gCoverageCalls.empty());
    // Each row here is expected to leave an error, so without this the next row could find the old
    // one and pass by mistake.
    LastRuntimeError = 0;
  }
}

}  // namespace
