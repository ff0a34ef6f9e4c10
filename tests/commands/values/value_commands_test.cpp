// The date, numeric and text functions run as methods through the whole
// path (parser, the command syntaxes, the dispatcher): one row per case,
// the function's result read back from a variable.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "foundation/text/text_settings.h"
#include "language/values/value_ops.h"
#include "tests/commands/dispatch/dispatch_fixture.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

// DefaultCentury and RealTolerance are globals that the tested commands write. Both are set before
// and after each test, so a test that leaves {20, 0} or 0.0001 behind does not change the dates
// and comparisons of the next one.
class ValueCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    // With both fields at zero the date tests expect two-digit years to split at 30: 29 gives 2029
    // and 30 gives 1930.
    DefaultCentury = {0, 0};
    RealTolerance = 0.000001;
  }
  void TearDown() override {
    DefaultCentury = {0, 0};
    RealTolerance = 0.000001;
    LibraryMethodTest::TearDown();
  }
  // Runs the lines, then "vR:=<expression>"; answers vR.
  static TaggedValue Eval(const std::string& expression, const std::vector<std::string>& before = {}) {
    // The setup lines go first and the assignment last, in one method, so the expression sees what
    // they changed. Process variables and globals outlive the call: a later Eval in the same test
    // can still use them.
    std::vector<std::string> lines = before;
    lines.push_back("vR:=" + expression);
    Run(Lines(lines));
    EXPECT_EQ(LastRuntimeError, 0) << expression;
    TaggedValue v;
    // The error check above does not stop the test, so after a failure vR is still read and the
    // caller's own comparison runs too.
    GetProcessVariable(P("vR"), &v);
    return v;
  }
  static double Seconds(const TaggedValue& v) { return v.tag == kTagTime ? ValueTime(&v) : Number(v); }
  // Answers day/month/year without padding, whereas the date literals in the expressions are
  // month/day/year. A value that is no date gives its tag number, so a failed comparison shows
  // what came back instead.
  static std::string Date(const TaggedValue& v) {
    if (v.tag != kTagDate) return "tag " + std::to_string(v.tag);
    const DateRec d = ValueDate(&v);
    return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
  }
};

struct NumberRow {
  const char* expression;
  double expected;
};

struct TextRow {
  const char* expression;
  const char* expected;
};

TEST_F(ValueCommandsTest, NumericFunctionsRoundCutAndConvertAsTheLanguageAlwaysHas) {
  // Halves round away from zero (-2.5 gives -3), while TRUNCATE and INTEGER PART go down (-1.5
  // gives -2, -3.5 gives -4). FRACTION PART drops the sign. MODULO works on whole numbers, so 7.4
  // and 3 give 1 and not 1.4; its result takes the sign of the first operand, and a zero divisor
  // gives 0.
  const NumberRow rows[] = {
      {"ROUND(2.5;0)", 3},
      {"ROUND(-2.5;0)", -3},
      {"ROUND(2.49999995;0)", 3},  // the tolerance on the half
      {"ROUND(2.4999;0)", 2},
      {"ROUND(1.2345;2)", 1.23},
      {"ROUND(1234;-2)", 1200},
      {"TRUNCATE(1.9999999999;0)", 2},  // the nudge of 9e-9
      {"TRUNCATE(1.99;0)", 1},
      {"TRUNCATE(-1.5;0)", -2},
      {"FRACTION PART(-2.25)", 0.25},
      {"FRACTION PART(7)", 0},
      {"FRACTION PART(12.75)", 0.75},
      {"INTEGER PART(12.75)", 12},
      {"INTEGER PART(0)", 0},
      {"INTEGER PART(-3.5)", -4},
      {"MODULO(7;-3)", 1},
      {"MODULO(-7;3)", -1},
      {"MODULO(7.4;3)", 1},
      {"MODULO(9;0)", 0},
      {"ABSOLUTE(-4.5)", 4.5},
      {"ABSOLUTE(3)", 3},
      {"TEXT TO NUMBER(\"abc\")", 0},
      {"TEXT TO NUMBER(\"-12.5\")", -12.5},
      {"TEXT TO NUMBER(TRUE)", 1},
      {"TEXT TO NUMBER(FALSE)", 0},
      {"EXPONENTIAL(0)", 1},
      {"NATURAL LOG(1)", 0},
      {"SINE(0)", 0},
      {"COSINE(0)", 1},
      {"ARCTANGENT(0)", 0},
      {"SINE(1e20)", 1e20},  // beyond the processor's range: unchanged
  };
  for (const NumberRow& row : rows) {
    const TaggedValue v = Eval(row.expression);
    // Neighbouring doubles near 1e20 are thousands apart, so for that row the 1e-9 margin demands
    // the exact input back.
    EXPECT_NEAR(Number(v), row.expected, 1e-9) << row.expression;
  }
  EXPECT_TRUE(std::isinf(Number(Eval("NATURAL LOG(0)"))));
  // NaN equals nothing, itself included, so this case cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(Number(Eval("NATURAL LOG(-1)"))));
}

TEST_F(ValueCommandsTest, RealToleranceIsTakenOnlyWithinItsRange) {
  Eval("0", {"SET REAL TOLERANCE(0.01)"});
  EXPECT_EQ(RealTolerance, 0.000001);
  Eval("0", {"SET REAL TOLERANCE(0.0001)"});
  EXPECT_EQ(RealTolerance, 0.0001);
  Eval("0", {"SET REAL TOLERANCE(-1)"});
  EXPECT_EQ(RealTolerance, 0.0001);
}

TEST_F(ValueCommandsTest, EuroConversionUsesTheProgramsRatesAndTheCurrencysDecimals) {
  // A result is rounded to the decimals of the target currency: one euro is 1.95583 marks and
  // gives 1.96. Francs to marks go through the euro: 10 / 6.55957 * 1.95583 is 2.9816, so 2.98.
  // Euro to euro is not rounded, as 12.345 keeps its third decimal.
  const NumberRow rows[] = {
      {"EURO CONVERT(1;\"EUR\";\"DEM\")", 1.96},
      {"EURO CONVERT(1.95583;\"DEM\";\"EUR\")", 1},
      {"EURO CONVERT(100;\"EUR\";\"ITL\")", 193627},  // no decimals for the lira
      {"EURO CONVERT(10;\"FRF\";\"DEM\")", 2.98},
      {"EURO CONVERT(10;\"DEM\";\"DEM\")", 10},  // through the rate both ways
      {"EURO CONVERT(12.345;\"EUR\";\"EUR\")", 12.345},
      {"EURO CONVERT(10;\"XYZ\";\"EUR\")", 0},  // no rate
  };
  for (const NumberRow& row : rows) EXPECT_NEAR(Number(Eval(row.expression)), row.expected, 1e-9) << row.expression;
}

TEST_F(ValueCommandsTest, DatesAreTakenApartBuiltAndMovedByMonths) {
  struct Row {
    const char* expression;
    const char* expected;
  };
  // DATE ADD takes years, months and days in that order. Years and months move first and the day
  // is held to the end of the month reached, so 31 January plus a month is 29 February 2000. For
  // 1;10;20, 15 March 2000 becomes 15 January 2002, then 20 days lead to 4 February. The null date
  // stays null whatever is added.
  const Row rows[] = {
      {"DATE ADD(!01/31/2000!;0;1;0)", "29/2/2000"},
      {"DATE ADD(!03/31/2001!;0;-1;0)", "28/2/2001"},
      {"DATE ADD(!03/15/2000!;0;-3;0)", "15/12/1999"},
      {"DATE ADD(!03/15/2000!;0;-15;0)", "15/12/1998"},
      {"DATE ADD(!03/15/2000!;1;10;20)", "4/2/2002"},
      {"DATE ADD(!00/00/00!;0;0;5)", "0/0/0"},
      {"TEXT TO DATE(\"0/0/0000\")", "0/0/0"},
      {"TEXT TO DATE(\"12/5\")", "0/0/0"},
      {"TEXT TO DATE(\"13/45/2001\")", "45/13/2001"},  // only positivity is checked
      {"TEXT TO DATE(\"2001-02-03T04:05:06\")", "3/2/2001"},
      {"TEXT TO DATE(\"1/2/29\")", "2/1/2029"},
      {"TEXT TO DATE(\"1/2/30\")", "2/1/1930"},
  };
  for (const Row& row : rows) EXPECT_EQ(Date(Eval(row.expression)), row.expected) << row.expression;

  // Weekdays count from Sunday as 1. Times compare as seconds since midnight: 04:05:06 is 4*3600 +
  // 5*60 + 6 = 14706, and the date part before the T is ignored.
  const NumberRow numbers[] = {
      {"DATE WEEKDAY(!01/02/2000!)", 1},  // a Sunday
      {"DATE WEEKDAY(!01/08/2000!)", 7},  // a Saturday
      {"DATE DAY(!01/02/2000!)", 2},
      {"DATE MONTH(!01/02/2000!)", 1},
      {"DATE YEAR(!01/02/2000!)", 2000},
      {"DATE DAY(!00/00/00!)", 0},
      {"TEXT TO TIME(\"2001-02-03T04:05:06\")", 14706},
      {"TEXT TO TIME(\"01:02:03\")", 3723},
  };
  for (const NumberRow& row : numbers) EXPECT_EQ(Seconds(Eval(row.expression)), row.expected) << row.expression;
  EXPECT_EQ(Text(Eval("TIME TO TEXT(3723)")), "01:02:03");
  // The clock gives no fixed value to compare with, so only the range is checked; 86399 is the
  // last second of a day.
  const double now = Seconds(Eval("TIME NOW"));
  EXPECT_GE(now, 0);
  EXPECT_LE(now, 86399);
  EXPECT_EQ(Eval("TODAY").tag, kTagDate);
}

TEST_F(ValueCommandsTest, TheCenturyWindowMovesForEveryProcess) {
  EXPECT_EQ(Date(Eval("TEXT TO DATE(\"1/2/49\")", {"SET CENTURY DEFAULTS(19;50)"})), "2/1/2049");
  // No setup line here: the window set by the Eval before must still hold. With 19 and 50, years
  // from 50 up fall in the 1900s and those below in the century after, hence 1950 here and 2049
  // above.
  EXPECT_EQ(Date(Eval("TEXT TO DATE(\"1/2/50\")")), "2/1/1950");
  EXPECT_EQ(DefaultCentury.pivot, 50);
  // A negative pivot is held to 0, while the century given with it is still taken.
  Eval("0", {"SET CENTURY DEFAULTS(20;-5)"});
  EXPECT_EQ(DefaultCentury.century, 20);
  EXPECT_EQ(DefaultCentury.pivot, 0);
  Eval("0", {"SET CENTURY DEFAULTS(0)"});
  EXPECT_EQ(DefaultCentury.century, 0);
  EXPECT_EQ(DefaultCentury.pivot, 0);  // no second parameter: kept
}

TEST_F(ValueCommandsTest, TextFunctionsClampTheirPositionsAndNeverGrowPastTheLimit) {
  // Positions count from 1. A start of 0 counts as 1 for SUBTEXT, INSERT TEXT and DELETE TEXT, but
  // OVERWRITE TEXT then changes nothing. OVERWRITE TEXT also keeps the length: XYZ at 5 in six
  // characters loses its Z. REPLACE TEXT ignores case, and CHARACTER wraps at 256, so 321 gives
  // the same as 65.
  const TextRow rows[] = {
      {"SUBTEXT(\"abcdef\";0;2)", "ab"},
      {"SUBTEXT(\"abcdef\";9;2)", ""},
      {"SUBTEXT(\"abcdef\";3)", "cdef"},
      {"SUBTEXT(\"abcdef\";5;9)", "ef"},
      {"SUBTEXT(\"abcdef\";2;-1)", ""},
      {"UPPERCASE(\"abc\xe9\")", "ABC\xe9"},
      {"LOWERCASE(\"ABC\xcc\xef\")", "abc\x8b\x99"},
      {"INSERT TEXT(\"abc\";\"XY\";0)", "XYabc"},
      {"INSERT TEXT(\"abc\";\"XY\";2)", "aXYbc"},
      {"INSERT TEXT(\"abc\";\"XY\";9)", "abcXY"},
      {"DELETE TEXT(\"abcdef\";2;3)", "aef"},
      {"DELETE TEXT(\"abcdef\";0;2)", "cdef"},
      {"DELETE TEXT(\"abcdef\";7;2)", "abcdef"},
      {"REPLACE TEXT(\"a-b-c\";\"-\";\"+\")", "a+b+c"},
      {"REPLACE TEXT(\"a-b-c\";\"-\";\"+\";1)", "a+b-c"},
      {"REPLACE TEXT(\"a-b-c\";\"-\";\"+\";0)", "a-b-c"},
      {"REPLACE TEXT(\"a-b-c\";\"\";\"+\")", "a-b-c"},
      {"REPLACE TEXT(\"aBcAbc\";\"bc\";\"_\")", "a_A_"},
      {"OVERWRITE TEXT(\"abcdef\";\"XY\";5)", "abcdXY"},
      {"OVERWRITE TEXT(\"abcdef\";\"XYZ\";5)", "abcdXY"},
      {"OVERWRITE TEXT(\"abc\";\"XY\";0)", "abc"},
      {"CHARACTER(65)", "A"},
      {"CHARACTER(321)", "A"},
      {"TO TEXT(12)", "12"},
      {"TO TEXT(2.5)", "2.5"},
      {"TO TEXT(3723;\"###,##0\")", "3,723"},
  };
  for (const TextRow& row : rows) EXPECT_EQ(Text(Eval(row.expression)), row.expected) << row.expression;

  // The text sought comes first and the text searched second. Case is ignored, and 0 means not
  // found, which is also the answer for an empty search text.
  const NumberRow numbers[] = {
      {"FIND IN TEXT(\"b\";\"ABC\")", 2},
      {"FIND IN TEXT(\"\";\"ABC\")", 0},
      {"FIND IN TEXT(\"abc\";\"ABC\")", 1},
      {"FIND IN TEXT(\"x\";\"ABC\")", 0},
      {"TEXT LENGTH(\"abcd\")", 4},
      {"CHARACTER CODE(\"\")", 0},
      {"CHARACTER CODE(\"A\")", 65},
  };
  for (const NumberRow& row : numbers) EXPECT_EQ(Number(Eval(row.expression)), row.expected) << row.expression;

  // 31999 characters at most after an insertion: one more leaves the source.
  std::vector<std::string> build = {"vBig:=\"0123456789\""};
  // Inserting the text into itself doubles it: 10 characters become 10 * 2048 = 20480 after eleven
  // rounds. The next line adds 11510, which makes 31990, nine short of the limit.
  for (int i = 0; i < 11; ++i) build.push_back("vBig:=INSERT TEXT(vBig;vBig;1)");
  build.push_back("vBig:=INSERT TEXT(vBig;SUBTEXT(vBig;1;11510);1)");
  Eval("0", build);
  EXPECT_EQ(Number(Eval("TEXT LENGTH(INSERT TEXT(vBig;\"123456789\";1))")), 31999);
  EXPECT_EQ(Number(Eval("TEXT LENGTH(INSERT TEXT(vBig;\"1234567890\";1))")), 31990);
  // Replacing stops before the text passes 32000 characters.
  EXPECT_LE(Number(Eval("TEXT LENGTH(REPLACE TEXT(vBig;\"0\";\"00\"))")), 32000);
}

}  // namespace

namespace {

// A longint result takes a longint: what a compiled method's typed result
// asks of the numeric functions.
TEST_F(ValueCommandsTest, LongintResultsTakeLongints) {
  using dispatch_test::Call;
  // These rows skip the parser: params puts the parameters on the Call directly and number selects
  // the command.
  struct Row {
    const char* what;
    int16_t number;
    std::function<void(Call&)> params;
    int32_t expected;
  };
  // The longint is not always the real result converted. INTEGER PART(7.5) rounds its parameter
  // and gives 8, not 7, and ABSOLUTE(-5.5) gives 6, but EURO CONVERT cuts 195.58 to 195. TEXT TO
  // NUMBER passes over the letter, and a minus after the digits still makes the number negative.
  const Row rows[] = {
      {"ROUND(2.5;0)", 94, [](Call& c) { c.Real(2.5).Long(0); }, 3},
      {"TRUNCATE(-1.5;0)", 95, [](Call& c) { c.Real(-1.5).Long(0); }, -2},
      {"INTEGER PART(7.5)", 8, [](Call& c) { c.Real(7.5); }, 8},  // to nearest, ties to even
      {"INTEGER PART(longint)", 8, [](Call& c) { c.Long(-9); }, -9},
      {"FRACTION PART(2.5)", 9, [](Call& c) { c.Real(2.5); }, 0},
      {"MODULO(7;-3)", 98, [](Call& c) { c.Long(7).Long(-3); }, 1},
      {"MODULO(-7;3)", 98, [](Call& c) { c.Long(-7).Long(3); }, -1},
      {"MODULO(9;0)", 98, [](Call& c) { c.Long(9).Long(0); }, 0},
      {"ABSOLUTE(-5.5)", 99, [](Call& c) { c.Real(-5.5); }, 6},
      {"ABSOLUTE(longint)", 99, [](Call& c) { c.Long(-4); }, 4},
      {"TEXT TO NUMBER(12a-3)", 11, [](Call& c) { c.Text("12a-3"); }, -123},
      {"EURO CONVERT(100;EUR;DEM)", 676, [](Call& c) { c.Real(100).Text("EUR").Text("DEM"); }, 195},
  };
  for (const Row& row : rows) {
    Call c;
    row.params(c);
    c.Run(row.number, kTagLongint);
    // Stops the test on another tag, since the longint read below is only meaningful for a
    // longint.
    ASSERT_EQ(c.result().tag, kTagLongint) << row.what;
    EXPECT_EQ(ValueLongint(&c.result()), row.expected) << row.what;
  }
}

// TO TEXT of a longint with the scientific form: the form reads the exact
// value behind the number's text, so a longint must give what the same real
// gives.
TEST_F(ValueCommandsTest, ALongintInTheScientificFormShowsItsOwnValue) {
  using dispatch_test::Call;
  const char* formats[] = {"&3", "&1"};
  for (const char* format : formats) {
    Call asLongint;
    asLongint.Long(12345).Text(format);
    asLongint.Run(10, kTagText);
    Call asReal;
    asReal.Real(12345).Text(format);
    asReal.Run(10, kTagText);
    ASSERT_EQ(asLongint.result().tag, kTagText) << format;
    EXPECT_EQ(Text(asLongint.result()), Text(asReal.result())) << format;
    // Without this, both calls could ignore the format, give the same plain digits and still pass.
    EXPECT_NE(Text(asLongint.result()).find('e'), std::string::npos) << format;
  }
}

}  // namespace
