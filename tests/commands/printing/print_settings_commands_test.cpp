// The server's print settings from methods: options by number over the
// virtual printers' settings, sizes between points and tenths of a
// millimetre, the paper and source lists, and the choice of printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/printing/print_settings_commands.h"
#include "language/values/array_value.h"
#include "platform/print/print_options.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

// The print settings belong to the server and not to one process, so a change made in one test
// would carry over to the next; they are reset around every test. The checks look at them from two
// sides: through the language variables and arrays a method fills, and through Layer, which goes
// past the commands and their conversion of units.
class PrintSettingsTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    ResetServerPrintSettings();
  }
  // The settings are reset before the base fixture takes its own environment down, the reverse of
  // the order in SetUp.
  void TearDown() override {
    ResetServerPrintSettings();
    RecordMethodTest::TearDown();
  }
  // The option as the layer holds it.
  static std::pair<int32_t, int32_t> Layer(int32_t option) {
    // No test expects -99, so a value the layer leaves unfilled shows up in the comparison.
    int32_t v1 = -99, v2 = -99;
    EXPECT_EQ(GetPrintOption(&ServerPrintRecord(), option, &v1, &v2), 1);
    return {v1, v2};
  }
  // Copies a text array out by its variable name. Elements count from 1, so the loop includes the
  // size itself, and an empty array gives an empty vector. A Str255 keeps its length in byte 0 and
  // its characters from byte 1, which is why the string is built from s + 1 with s[0] bytes.
  static std::vector<std::string> Texts(const char* name) {
    TaggedValue v = Value(name);
    std::vector<std::string> out;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
      Str255 s = {0};
      ValueArrayGetText(&v, i, 255, s);
      out.emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    return out;
  }
  static std::vector<int32_t> Numbers(const char* name) {
    TaggedValue v = Value(name);
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) out.push_back(int32_t(ValueArrayGetNumber(&v, i)));
    return out;
  }
};

TEST_F(PrintSettingsTest, PaperBySizeIsConvertedToTenthsOfAMillimetreAndBack) {
  // 595 points are 595 * 254 / 72 = 2099.03 tenths and 842 points are 2970.39, held as whole
  // tenths. The way back loses again: 2099 * 72 / 254 = 594.99 and 2970 * 72 / 254 = 841.89 are
  // cut to 594 and 841, one point less than was set.
  ASSERT_EQ(Run({"OK:=0", "SET PRINT OPTION(1;595;842)"}), 0);
  EXPECT_EQ(Number("OK"), 1);
  EXPECT_EQ(Layer(1), std::make_pair(2099, 2970));
  // Not a sheet of the list: the values come back as set, in points (truncated).
  ASSERT_EQ(Run({"vW:=0", "vH:=0", "GET PRINT OPTION(1;vW;vH)"}), 0);
  EXPECT_EQ(Number("vW"), 594);
  EXPECT_EQ(Number("vH"), 841);
  EXPECT_EQ(Number("OK"), 1);
  // A two-parameter read names the paper; a sheet of its own has no name.
  ASSERT_EQ(Run({"vName:=\"x\"", "GET PRINT OPTION(1;vName)"}), 0);
  EXPECT_EQ(Text("vName"), "");
  EXPECT_EQ(Number("OK"), 0);
}

TEST_F(PrintSettingsTest, PaperByNameTakesItsCodeAndReadsBackItsNameAndSize) {
  ASSERT_EQ(Run({"SET PRINT OPTION(1;\"Legal\")"}), 0);
  EXPECT_EQ(Number("OK"), 1);
  // A paper chosen by name is held as its code with 0 beside it, while a paper set by size puts
  // width and height in the same pair.
  EXPECT_EQ(Layer(1), std::make_pair(5, 0));
  ASSERT_EQ(Run({"vName:=\"\"", "GET PRINT OPTION(1;vName)", "vW:=0", "vH:=0", "GET PRINT OPTION(1;vW;vH)"}), 0);
  EXPECT_EQ(Text("vName"), "Legal");
  EXPECT_EQ(Number("vW"), 612);   // 2159 tenths
  EXPECT_EQ(Number("vH"), 1008);  // 3556 tenths
  // A name that is no paper of the printer changes nothing.
  ASSERT_EQ(Run({"SET PRINT OPTION(1;\"Napkin\")"}), 0);
  EXPECT_EQ(Number("OK"), 0);
  EXPECT_EQ(Layer(1), std::make_pair(5, 0));
}

TEST_F(PrintSettingsTest, NumberedOptionsSetAndReadOrRefuse) {
  struct Case {
    const char* set;
    int32_t option;
    int32_t ok;
    std::pair<int32_t, int32_t> layer;  // when ok
  };
  // The rows run in order on the same settings, so a refused row expects what an earlier row left:
  // 3;0 still finds 50, and 11;1;2 still finds the 3 of 11;1;1. A source given by number is a
  // position in the list, not an identifier: the identifiers are 15, 1, 2, 4, so position 2 is
  // held as 1, and position 9 is past the end.
  const Case cases[] = {
      {"SET PRINT OPTION(2;2)", 2, 1, {2, 0}},
      {"SET PRINT OPTION(3;50)", 3, 1, {50, 0}},
      {"SET PRINT OPTION(3;0)", 3, 0, {50, 0}},  // the layer refuses: unchanged
      {"SET PRINT OPTION(4;3)", 4, 1, {3, 0}},
      {"SET PRINT OPTION(7;12)", 7, 1, {12, 0}},
      {"SET PRINT OPTION(11;0)", 11, 1, {1, 0}},
      {"SET PRINT OPTION(11;1)", 11, 1, {2, 0}},
      {"SET PRINT OPTION(11;1;1)", 11, 1, {3, 0}},
      {"SET PRINT OPTION(11;1;2)", 11, 0, {3, 0}},
      {"SET PRINT OPTION(9;3)", 9, 0, {1, 0}},
      {"SET PRINT OPTION(9;2;\"C:\\out.pdf\")", 9, 1, {2, 0}},
      {"SET PRINT OPTION(5;\"Manual Feed\")", 5, 1, {4, 0}},
      {"SET PRINT OPTION(5;2)", 5, 1, {1, 0}},  // the second source of the list
      {"SET PRINT OPTION(5;9)", 5, 0, {1, 0}},
      {"SET PRINT OPTION(5;\"Drawer\")", 5, 0, {1, 0}},
  };
  for (const Case& c : cases) {
    // OK starts at -1, which is neither answer, so both the 1 and the 0 must come from the
    // command.
    ASSERT_EQ(Run({"OK:=-1", c.set}), 0) << c.set;
    EXPECT_EQ(Number("OK"), c.ok) << c.set;
    EXPECT_EQ(Layer(c.option), c.layer) << c.set;
  }
  // The variables get a value of the right kind first, because a read into the wrong kind raises
  // an error. The OK checked below is the one left by the last of the three reads.
  ASSERT_EQ(Run({"vA:=0", "vB:=0", "vPath:=\"\"", "vPages:=0", "vPages2:=0", "GET PRINT OPTION(9;vA;vPath)",
                 "GET PRINT OPTION(2;vB)", "GET PRINT OPTION(11;vPages;vPages2)"}),
            0);
  EXPECT_EQ(Number("vA"), 2);
  EXPECT_EQ(Text("vPath"), "C:\\out.pdf");
  EXPECT_EQ(Number("vB"), 2);
  EXPECT_EQ(Number("vPages"), 3);
  EXPECT_EQ(Number("OK"), 1);
  // Option 11 read into one variable only answers OK 0.
  ASSERT_EQ(Run({"GET PRINT OPTION(11;vPages)"}), 0);
  EXPECT_EQ(Number("OK"), 0);
  // Unknown options: OK 0 and nothing else.
  ASSERT_EQ(Run({"OK:=1", "SET PRINT OPTION(13;1)"}), 0);
  EXPECT_EQ(Number("OK"), 0);
  ASSERT_EQ(Run({"OK:=1", "vB:=7", "GET PRINT OPTION(10;vB)"}), 0);
  EXPECT_EQ(Number("OK"), 0);
  EXPECT_EQ(Number("vB"), 7);
}

TEST_F(PrintSettingsTest, SourceNotInTheListReadsAsTheAutomaticSource) {
  // The printer's own default (7) is none of its listed sources.
  EXPECT_EQ(Layer(5).first, 7);
  // The answer is a position in the source list, so an identifier that is not listed cannot be
  // given back as it stands.
  ASSERT_EQ(Run({"vS:=0", "GET PRINT OPTION(5;vS)"}), 0);
  EXPECT_EQ(Number("vS"), 1);  // where identifier 15 stands
  EXPECT_EQ(Number("OK"), 1);
  ASSERT_EQ(Run({"SET PRINT OPTION(5;\"Manual Feed\")", "GET PRINT OPTION(5;vS)"}), 0);
  EXPECT_EQ(Number("vS"), 4);
}

TEST_F(PrintSettingsTest, JobNameIsEmptyUntilSetAndServerWide) {
  // The variable starts as "x", so the empty text shows that the read did write to it and that an
  // unset job name still counts as a success.
  ASSERT_EQ(Run({"vJob:=\"x\"", "OK:=0", "GET PRINT OPTION(12;vJob)"}), 0);
  EXPECT_EQ(Text("vJob"), "");
  EXPECT_EQ(Number("OK"), 1);
  ASSERT_EQ(Run({"SET PRINT OPTION(12;\"Invoices\")"}), 0);
  // The name is set in one process and read in another, which would fail if it were kept per
  // process.
  RunAs(kSecond);
  ASSERT_EQ(Run({"vJob:=\"\"", "GET PRINT OPTION(12;vJob)"}), 0);
  EXPECT_EQ(Text("vJob"), "Invoices");
  ASSERT_EQ(Run({"SET PRINT OPTION(12;\"\")", "GET PRINT OPTION(12;vJob)"}), 0);
  EXPECT_EQ(Text("vJob"), "");
}

TEST_F(PrintSettingsTest, VariablesOfTheWrongKindRaiseAndReadNothing) {
  // The kind a variable must have depends on the option and on how many variables are passed:
  // option 1 wants a text when it gets one variable and two numbers when it gets two.
  EXPECT_EQ(Run({"vT:=\"keep\"", "GET PRINT OPTION(2;vT)"}), kErrNotNumberVariable);
  EXPECT_EQ(Text("vT"), "keep");
  EXPECT_EQ(Run({"vN:=5", "GET PRINT OPTION(12;vN)"}), kErrNotTextVariable);
  EXPECT_EQ(Run({"vN:=5", "GET PRINT OPTION(1;vN)"}), kErrNotTextVariable);
  EXPECT_EQ(Run({"vN:=5", "vT:=\"\"", "GET PRINT OPTION(1;vN;vT)"}), kErrNotNumberVariable);
  EXPECT_EQ(Run({"vN:=5", "vM:=1", "GET PRINT OPTION(9;vN;vM)"}), kErrNotTextVariable);
  // In the last two reads vN has the right kind and the second variable does not. It still holds
  // 5, so both kinds are checked before either variable is written.
  EXPECT_EQ(Number("vN"), 5);
  EXPECT_EQ(Number("OK"), 0);
}

TEST_F(PrintSettingsTest, PaperAndSourceListsFillTheArrays) {
  ASSERT_EQ(Run({"ARRAY TEXT(aNames;0)", "ARRAY LONGINT(aW;0)", "ARRAY LONGINT(aH;0)",
                 "GET PRINT OPTION VALUES(1;aNames;aW;aH)"}),
            0);
  EXPECT_EQ(Number("OK"), 1);
  const std::vector<std::string> names = Texts("aNames");
  const std::vector<int32_t> widths = Numbers("aW"), heights = Numbers("aH");
  ASSERT_EQ(widths.size(), names.size());
  ASSERT_EQ(heights.size(), names.size());
  // The three arrays run in parallel, so the position of the name also finds its width and height.
  // The check that follows stops the test before a missing name could index past the end.
  const size_t a4 = size_t(std::find(names.begin(), names.end(), "A4") - names.begin());
  ASSERT_LT(a4, names.size());
  EXPECT_EQ(widths[a4], 595);  // 2100 tenths
  EXPECT_EQ(heights[a4], 841);  // 2970 tenths
  EXPECT_EQ(names.front(), "Letter");

  ASSERT_EQ(Run({"ARRAY TEXT(aSources;0)", "ARRAY INTEGER(aIds;0)", "GET PRINT OPTION VALUES(5;aSources;aIds)"}), 0);
  EXPECT_EQ(Number("OK"), 1);
  EXPECT_EQ(Texts("aSources"), (std::vector<std::string>{"Automatically Select", "Upper Tray", "Lower Tray",
                                                          "Manual Feed"}));
  EXPECT_EQ(Numbers("aIds"), (std::vector<int32_t>{15, 1, 2, 4}));
  // Option 2 can be set and read, but it has no list of values: the command answers OK 0 without
  // raising an error.
  ASSERT_EQ(Run({"OK:=1", "GET PRINT OPTION VALUES(2;aSources)"}), 0);
  EXPECT_EQ(Number("OK"), 0);
}

TEST_F(PrintSettingsTest, PrintersAreListedAndChosenByName) {
  ASSERT_EQ(Run({"ARRAY TEXT(aP;0)", "ARRAY TEXT(aD;0)", "ARRAY TEXT(aPort;0)", "PRINTER LIST(aP;aD;aPort)",
                 "vCurrent:=GET CURRENT PRINTER"}),
            0);
  EXPECT_EQ(Number("OK"), 1);
  EXPECT_EQ(Texts("aP"), (std::vector<std::string>{"QZ PDF", "QZ PostScript"}));
  EXPECT_EQ(Texts("aD"), (std::vector<std::string>{"winspool", "winspool"}));
  EXPECT_EQ(Texts("aPort"), (std::vector<std::string>{"QZPDF:", "QZPS:"}));
  EXPECT_EQ(Text("vCurrent"), "QZ PDF");
  // The settings made so far go with the record to the printer chosen.
  ASSERT_EQ(Run({"SET PRINT OPTION(2;2)", "SET CURRENT PRINTER(\"QZ PostScript\")", "vCurrent:=GET CURRENT PRINTER"}),
            0);
  EXPECT_EQ(Number("OK"), 1);
  EXPECT_EQ(Text("vCurrent"), "QZ PostScript");
  EXPECT_EQ(Layer(2).first, 2);
  // OK is copied at once, before the next command can change it.
  ASSERT_EQ(Run({"SET CURRENT PRINTER(\"Nowhere\")", "vOK:=OK", "vCurrent:=GET CURRENT PRINTER"}), 0);
  EXPECT_EQ(Number("vOK"), 0);
  EXPECT_EQ(Text("vCurrent"), "QZ PostScript");
}

}  // namespace
