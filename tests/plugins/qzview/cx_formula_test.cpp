// The sheet's formulas: operators and functions computed over a small
// sheet, the syntax errors, the compiled bytes, formula text in both
// syntaxes, inserted and deleted columns with undo, the reference index and
// the 'FORM' stream form in both byte orders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <variant>

#include "framework/core/values/vnull_value.h"
#include "plugins/qzview/formula/cx_formula_values.h"
#include "tests/plugins/qzview/formula_sheet.h"

namespace sheet_test {
namespace {

struct Error {
  int32_t code;
  bool operator==(const Error&) const = default;
};
using Expected = std::variant<double, bool, std::string, Error>;

class FormulaTest : public SheetTest {
 protected:
  void SetUp() override {
    SeedFormulaRandom(7);
    sheet_.PutNumber(1, 1, 2);  // A1
    sheet_.PutNumber(1, 2, 4);  // A2
    auto* date = new VDate;
    date->SetDate(VDateRecord{15, 1, 2020});
    sheet_.PutValue(1, 3, date);  // A3
    sheet_.PutText(1, 4, "abc");  // A4; A5 stays empty
    sheet_.PutNumber(2, 1, 10);   // B1
    sheet_.PutNumber(2, 2, -3);   // B2
    sheet_.PutNumber(2, 3, 0.5);  // B3
    sheet_.PutValue(3, 2, new VHour(3600));  // C2
    sheet_.PutText(4, 1, "abc");  // D1
  }

  // The value of a formula put into F10, or its error.
  Expected Compute(const std::string& text, FormulaSyntax syntax = kCXSyntaxDocument) {
    CXFormulaCell* cell = sheet_.Put(6, 10, text, syntax);
    const int32_t code = cell->Evaluate(&sheet_, 6, 10);
    if (code != 0) return Error{code};
    const VValue* value = cell->CachedResult();
    if (!value) return Error{-1};
    switch (value->GetValueKind()) {
      case kValueKindBoolean: return value->GetBoolean();
      case kValueKindReal: case kValueKindLong: return value->GetReal();
      default: return A(StringOf(value));
    }
  }

  FormulaSheet sheet_;
};

std::string Describe(const Expected& e) {
  if (auto* d = std::get_if<double>(&e)) return std::to_string(*d);
  if (auto* b = std::get_if<bool>(&e)) return *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&e)) return "\"" + *s + "\"";
  return "error " + std::to_string(std::get<Error>(e).code);
}

bool Same(const Expected& got, const Expected& want) {
  if (got.index() != want.index()) return false;
  if (auto* d = std::get_if<double>(&want)) {
    const double g = std::get<double>(got);
    return std::fabs(g - *d) <= 1e-9 * std::max(1.0, std::fabs(*d));
  }
  if (auto* e = std::get_if<Error>(&want)) return std::get<Error>(got).code == e->code;
  return got == want;
}

TEST_F(FormulaTest, OperatorsAndFunctionsComputeTheirValuesAndErrors) {
  const double pi = M_PI;
  const struct {
    const char* text;
    Expected want;
  } rows[] = {
      // arithmetic, precedence and signs
      {"=1+2*3", 7.0}, {"=(1+2)*3", 9.0}, {"=2^3^2", 64.0}, {"=-2^2", -4.0}, {"=1*-2^2", 4.0},
      {"=1-2-3", -4.0}, {"=--1", 1.0}, {"=+3", 3.0}, {"=5%", 0.05}, {"=5%%", 0.0005}, {"=2^0", 1.0},
      {"=7÷2", 3.0}, {"=-7÷2", -3.0}, {"=7\\-2", 1.0}, {"=-7\\2", -1.0}, {"=7\\0", Error{23}},
      {"=1/0", Error{23}}, {"=7÷0", Error{23}}, {"=-\"a\"", Error{19}},
      // empty cells act as 0 with reals, and are no booleans
      {"=A5+1", 1.0}, {"=A5*3", 0.0}, {"=A5/3", 0.0}, {"=A5^2", 0.0}, {"=A5|TRUE", Error{19}},
      // texts
      {"=\"abcabc\"-\"b\"", std::string("acabc")}, {"=\"abc\"\\\"c\"", 3.0}, {"=\"ab\"+\"cd\"", std::string("abcd")},
      {"='say \"hi\"'", std::string("say \"hi\"")}, {"=A4+1", Error{19}},
      // comparisons and booleans
      {"=1<2", true}, {"=2<=2", true}, {"=1<>1", false}, {"=1≠2", true}, {"=3>=4", false},
      {"=A4=A5", false}, {"=A4>1", Error{19}}, {"=TRUE&FALSE", false}, {"=TRUE|FALSE", true},
      {"=~TRUE", false},
      // dates and times
      {"=A3-A3", 0.0}, {"=!01/15/2020!-A3", 0.0}, {"=?1:30?-C2", std::string("00:30:00")}, {"=!!", std::string("00/00/00")}, {"=A3+1-A3", 1.0}, {"=(A3-1)-A3", -1.0}, {"=C2+60-C2", std::string("00:01:00")},
      // references and ranges
      {"=A1+A2", 6.0}, {"=$A$1*B1", 20.0}, {"=b2", -3.0}, {"=A1:A2", Error{19}}, {"=SUM(A1:A2)", 6.0},
      {"=SUM(A2:A1)", 6.0},
      // the functions
      {"=IF(TRUE;1;1/0)", 1.0}, {"=IF(FALSE;1/0;5)", 5.0}, {"=IF(1;2;3)", Error{19}},
      {"=IF(A1>1;\"big\";\"small\")", std::string("big")},
      {"=AND(TRUE;FALSE)", false}, {"=AND(FALSE;1)", false}, {"=AND(1;FALSE)", Error{19}},
      {"=AND(TRUE)", Error{8}}, {"=OR(FALSE;TRUE)", true}, {"=OR(TRUE;1)", Error{19}},
      {"=TRUE", true}, {"=FALSE()", false}, {"=NOT(TRUE)", false}, {"=ISEMPTY(A5)", true},
      {"=ISEMPTY(A1)", false}, {"=TEXT(12)", std::string("12")}, {"=MID(\"abcdef\";2;3)", std::string("bcd")},
      {"=MID(\"abc\";5)", std::string("")}, {"=MID(\"abc\";2)", std::string("bc")}, {"=MID(1;1)", Error{19}},
      {"=LENGTH(\"abcd\")", 4.0}, {"=MIN(A1:B3)", -3.0}, {"=MAX(A1;B1)", 10.0}, {"=MIN(A5:A5)", 0.0},
      {"=MAX(A1:A4)", 4.0}, {"=MIN(A4)", Error{19}}, {"=AVERAGE(A1:A3)", 2.0}, {"=AVERAGE(2;4;A3)", 2.0},
      {"=SUM(A5:A5)", 0.0}, {"=SUM(A3;1)-A3", 1.0}, {"=SUM(A3;1e300)", Error{1}}, {"=SUM(A3;10^300)", Error{24}}, {"=A3+10^300", Error{24}}, {"=SUM(C2;A3)", Error{19}}, {"=SUM(A1:A4)", Error{19}},
      {"=SUM()", Error{8}}, {"=COUNT(A1:A5)", 4.0}, {"=COUNT(1)", Error{19}}, {"=STDEV(A1;A2)", 1.0},
      {"=VAR(A1;A2;A5)", 1.0}, {"=ABS(B2)", 3.0}, {"=ABS(\"x\")", Error{19}},
      {"=ROUND(-2.5;0)", -3.0}, {"=ROUND(2.5;0)", 3.0}, {"=ROUND(1234;-2)", 1200.0}, {"=ROUND(3.14159;2)", 3.14},
      {"=SQRT(16)", 4.0}, {"=SQRT(-1)", Error{24}}, {"=LN(EXP(2))", 2.0}, {"=LN(0)", Error{24}},
      {"=PI", pi}, {"=PI()", pi}, {"=SIN(PI/2)", 1.0}, {"=COS(0)", 1.0}, {"=TAN(0)", 0.0},
      {"=ASIN(1.5)", Error{24}}, {"=ASIN(1)", pi / 2}, {"=ACOS(1)", 0.0}, {"=ACOS(-2)", Error{24}},
      {"=ATAN(1)", pi / 4}, {"=CONTEXT", 0.0}, {"=KIND(A4)", std::string("S")}, {"=KIND(A1)", std::string("N")},
      {"=KIND(A5)", std::string("V")}, {"=KIND(A3)", std::string("D")}, {"=KIND(C2)", std::string("H")},
      {"=LOOKUP(B3;A1:A2;B1:B2)", 10.0}, {"=LOOKUP(B1;A1:A2;B1:B2)", Error{24}},
      {"=LOOKUP(B3;A1:A2;B1:B3)", Error{24}}, {"=LOOKUP(1;A1:A2;B1:B2)", Error{19}},
      {"=FIND(D1;A1:A4)", std::string("abc")}, {"=FIND(A5;A1:A2)", Error{24}},
      {"=COLUMN(AB7)", std::string("AB")}, {"=COLUMN()", std::string("F")}, {"=COLUMN(A1:B1)", Error{24}},
      {"=ROW(C9)", std::string("9")}, {"=ROW()", std::string("10")}, {"=ROW(A1:A3)", Error{24}},
      {"=REF(\"A1\")", 2.0}, {"=REF(\"zz\")", Error{21}}, {"=REF(1)", Error{19}},
      {"=SUM(RANGEREF(\"A1\";\"A2\"))", 6.0}, {"=EVAL(\"1\")", Error{24}},
      {"=FV(0.1;2;100)", 121.0}, {"=PAYMENT(0.1;2;100)", 100 / ((1 - std::pow(1.1, -2)) / 0.1)},
      {"=FVPAY(0.1;2;100)", 100 * 1.21 * ((1 - std::pow(1.1, -2)) / 0.1)},
      {"=PVPAY(0.1;2;100)", 100 * ((1 - std::pow(1.1, -2)) / 0.1)},
      {"=NPER(0.1;100;500)", std::log(2) / std::log(1.1)}, {"=NPER(0.1;10;500)", Error{27}},
      {"=NPERGROW(0.1;121;100)", 2.0}, {"=NPERGROW(0.1;5;100)", Error{27}}, {"=RATE(10;1;1)", Error{27}},
      {"=GROWTH(2;121;100)", 0.1}, {"=PMT(0.1;2;100)", 0.1 * 100 / (1 - std::pow(1.1, -2))},
      {"=FV(1;2)", Error{8}}, {"=FV(1;2;3;4)", Error{14}}, {"=FV(1;2;\"x\")", Error{19}},
      {"=ADDDATE(A3;31)-A3", 31.0}, {"=ADDDATE(A3;0;1)-A3", 31.0}, {"=ADDDATE(1;1)", Error{19}},
      // names and the host
      {"=Total*2", 20.0}, {"=Undefined+1", Error{15}},
  };
  sheet_.names["Total"] = {2, 1};
  for (const auto& row : rows) {
    const Expected got = Compute(row.text);
    EXPECT_TRUE(Same(got, row.want)) << row.text << ": got " << Describe(got) << ", want " << Describe(row.want);
  }
}

TEST_F(FormulaTest, VolatileFunctionsAndTheHostAreCalledAsWritten) {
  // The random function repeats its sequence from a seed and stays in [0, 1).
  const Expected first = Compute("=RANDOM");
  SeedFormulaRandom(7);
  EXPECT_TRUE(Same(Compute("=RANDOM"), first));
  EXPECT_GE(std::get<double>(first), 0.0);
  EXPECT_LT(std::get<double>(first), 1.0);
  EXPECT_EQ(sheet_.Put(6, 10, "=NOW")->VolatileCount(), 1);
  EXPECT_EQ(sheet_.Formula(6, 10)->Evaluate(&sheet_, 6, 10), 0);
  EXPECT_EQ(sheet_.Formula(6, 10)->CachedResult()->GetValueKind(), kValueKindDate);
  // A built-in display format by number; a number outside them is 24.
  sheet_.strings[{12261, 2}] = "0.00";
  EXPECT_TRUE(Same(Compute("=TEXT(3.14159;2)"), std::string("3.14")));
  EXPECT_TRUE(Same(Compute("=TEXT(1;40)"), Error{24}));
  EXPECT_TRUE(Same(Compute("=TEXT(2.5;\"0.00\")"), std::string("2.50")));
  EXPECT_TRUE(Same(Compute("=TEXT(1;TRUE)"), Error{19}));
  sheet_.context = 5;
  EXPECT_TRUE(Same(Compute("=CONTEXT"), 5.0));
  // A host variable is looked up by name; IF runs one branch only.
  sheet_.variables["vRate"] = 21;
  EXPECT_TRUE(Same(Compute("=vRate*2"), 42.0));
  // The interprocess prefix names a variable where an operand may stand;
  // after an operand the same characters compare.
  sheet_.variables["<>vShared"] = 4;
  EXPECT_TRUE(Same(Compute("=<>vShared+1"), 5.0));
  EXPECT_TRUE(Same(Compute("=2<>vRate"), true));
  // Fields of the current record, by name in brackets or between « and ».
  EXPECT_TRUE(Same(Compute("=[Shop]Price*2"), 15.0));
  EXPECT_EQ(sheet_.Text(6, 10), "=[Shop]Price*2");
  EXPECT_TRUE(Same(Compute("=«[Shop]Price»+1"), 8.5));
  EXPECT_TRUE(Same(Compute("=[Nope]X"), Error{17}));
  EXPECT_TRUE(Same(Compute("=«[Shop]Price+1"), Error{17}));
  EXPECT_TRUE(Same(Compute("=IF(TRUE;1;©Tick)"), 1.0));
  EXPECT_EQ(sheet_.methodCalls, 0);
  EXPECT_TRUE(Same(Compute("=IF(FALSE;1;©Tick(1;2))"), 99.0));
  EXPECT_EQ(sheet_.methodCalls, 1);
}

TEST_F(FormulaTest, SyntaxErrorsKeepTheTextAndItsCode) {
  const struct {
    const char* text;
    int32_t code;
    FormulaSyntax syntax;
  } rows[] = {
      {"=1*--1", 5, 0},  {"=%5", 4, 0},      {"=1 2", 1, 0},     {"=()", 8, 0},     {"=SUM(1;)", 8, 0},
      {"=SUM(1;2", 13, 0}, {"=5%-3", 9, 0},  {"=1+", 5, 0},      {"=*1", 4, 0},     {"=(1", 13, 0},
      {"=1)", 13, 0},    {"=1(2)", 1, 0},    {"=1&-1", 5, 0},    {"=1|-1", 5, 0},   {"=1,5", 17, 0},
      {"=SUM(1;2)", 17, 2}, {"=\"abc", 17, 0}, {"=$", 2, 0},     {"=IF(TRUE;1)", 8, 0}, {"=IF(TRUE;1;2;3)", 14, 0},
      {"=1.", 17, 0},    {"=A{x}", 17, 0},   {"=C[1", 17, 0},    {"=", 8, 0},
  };
  for (const auto& row : rows) {
    CXFormulaCell* cell = sheet_.Put(6, 10, row.text, row.syntax);
    EXPECT_EQ(cell->FormulaError(), row.code) << row.text;
    EXPECT_EQ(cell->Code(), nullptr) << row.text;
    VUniString text;
    cell->GetFormulaText(&sheet_, 6, 10, &text);
    EXPECT_EQ(A(U16(&text)), row.text);
    EXPECT_EQ(cell->Evaluate(&sheet_, 6, 10), row.code) << row.text;
  }
  // Accepted forms: a call without arguments, a double sign at the start.
  for (const char* text : {"=NOW", "=--1", "=SUM(A1;B2)", "=5%%"}) EXPECT_NE(sheet_.Put(6, 10, text)->Code(), nullptr) << text;
  // A name after "_" is kept but refused when evaluated.
  EXPECT_EQ(Compute("=_hidden").index(), 3u);
  EXPECT_EQ(std::get<Error>(Compute("=_hidden")).code, 16);
}

TEST_F(FormulaTest, SelfReferenceIsCircularAndShowsItsError) {
  CXFormulaCell* cell = sheet_.Put(1, 1, "=A1+1");
  EXPECT_EQ(cell->Evaluate(&sheet_, 1, 1), 28);
  VUniString shown;
  cell->GetDisplayText(&sheet_, CXCellAttributes{}, 1, 1, &shown);
  EXPECT_EQ(A(U16(&shown)), "Error: 28");
  // A result shows as the value would in a value cell.
  CXFormulaCell* sum = sheet_.Put(2, 5, "=1+2");
  CXValueCell three(new VReal(3));
  VUniString expected;
  three.GetDisplayText(&sheet_, CXCellAttributes{}, 2, 5, &expected);
  sum->GetDisplayText(&sheet_, CXCellAttributes{}, 2, 5, &shown);
  EXPECT_EQ(A(U16(&shown)), A(U16(&expected)));
  EXPECT_FALSE(expected.GetLength() == 0);
  // Through a chain, and taken over by a cell that refers to the chain.
  sheet_.Put(5, 1, "=E2");
  sheet_.Put(5, 2, "=E1*2");
  sheet_.Put(5, 3, "=E1");
  EXPECT_EQ(sheet_.Formula(5, 3)->Evaluate(&sheet_, 5, 3), 28);
  // A long chain is computed and told of a change without recursing
  // through the stack; past the deepest evaluation it fails as a cycle.
  sheet_.lastRow = 5000;
  for (int32_t row = 1; row <= 3000; ++row) sheet_.Put(12, row, row == 1 ? "=1" : "=L" + std::to_string(row - 1) + "+1");
  EXPECT_EQ(sheet_.Formula(12, 900)->Evaluate(&sheet_, 12, 900), 0);
  EXPECT_EQ(sheet_.Formula(12, 900)->CachedResult()->GetReal(), 900);
  EXPECT_EQ(sheet_.Formula(12, 3000)->Evaluate(&sheet_, 12, 3000), 28);
  sheet_.Put(12, 1, "=2");
  EXPECT_EQ(sheet_.Formula(12, 2999)->CachedResult(), nullptr);
  EXPECT_EQ(sheet_.Formula(12, 900)->Evaluate(&sheet_, 12, 900), 0);
  EXPECT_EQ(sheet_.Formula(12, 900)->CachedResult()->GetReal(), 901);
  // A referenced syntax error is taken over as such.
  sheet_.Put(7, 1, "=1+");
  EXPECT_EQ(sheet_.Put(7, 2, "=G1")->Evaluate(&sheet_, 7, 2), 5);
}

TEST_F(FormulaTest, CodeBytesFollowTheLayout) {
  auto code = [&](const char* text, FormulaSyntax syntax = 0) {
    CXFormulaCell* cell = sheet_.Put(3, 3, text, syntax);
    EXPECT_NE(cell->Code(), nullptr) << text;
    return cell->Code() ? *cell->Code() : FormulaCode{};
  };
  const FormulaCode sum = code("=a1+B$2");
  EXPECT_EQ(sum, code("=A1+b$2"));
  EXPECT_EQ(sum.ByteSize(), (sum.TokenCount() + sum.PostfixCount()) * 2 + 4);
  EXPECT_EQ(sum.Postfix()[sum.PostfixCount() - 1], kCXPostfixEnd);
  // =a1+B$2 on C3: start, reference (-2, -2 relative), plus, reference
  // (-1 relative, row 2 absolute), end; the program a, b, -3, plus.
  const int16_t tokens[] = {1, 1031, -2, -1, -2, -1, 0x0202, 520, 1031, -1, -1, 2, 0, 0x0102, 0};
  ASSERT_EQ(sum.TokenCount(), 15);
  EXPECT_EQ(std::memcmp(sum.Tokens(), tokens, sizeof tokens), 0);
  const int16_t program[] = {1, 8, -3, 7, -1000};
  ASSERT_EQ(sum.PostfixCount(), 5);
  EXPECT_EQ(std::memcmp(sum.Postfix(), program, sizeof program), 0);

  EXPECT_EQ(code("=-A1").Tokens()[1], 521);
  EXPECT_EQ(code("=2*-A1").Tokens()[7], 532);
  EXPECT_EQ(code("=PI").Tokens()[1], 770);
  EXPECT_EQ(code("=PI()").Tokens()[1], 1306);
  EXPECT_EQ(code("=TRUE").Tokens()[1], 768);
  EXPECT_EQ(code("=SUM(A1,B2)", kCXSyntaxExchange).Tokens()[1], 1296);
  EXPECT_EQ(code("=SUM(A1;B2)").Tokens()[1], 1296);
  // Outside the sheet a reference reads as an unresolved name.
  CXFormulaCell* far = sheet_.Put(3, 3, "=ZZZZ99999999");
  EXPECT_EQ(far->Code()->Tokens()[1], 1024);
  EXPECT_EQ(far->UnresolvedCount(), 1);
  // IF: condition, -2, IF, K1, else, -2000, K2, then.
  const FormulaCode branch = code("=IF(TRUE;1;2)");
  const int16_t ifProgram[] = {3, -2, 1, 4, 11, -2000, 2, 5, -1000};
  ASSERT_EQ(branch.PostfixCount(), 9);
  EXPECT_EQ(std::memcmp(branch.Postfix(), ifProgram, sizeof ifProgram), 0);
}

TEST_F(FormulaTest, CodeThatWouldPassItsWorkArraysIsRefused) {
  auto repeat = [](const std::string& head, const std::string& unit, const std::string& glue, int count,
                   const std::string& tail) {
    std::string text = head;
    for (int i = 0; i < count; ++i) text += (i ? glue : "") + unit;
    return text + tail;
  };
  // Tokens: 6 units for each "1+"; about 4090 units no longer fit.
  EXPECT_EQ(sheet_.Put(1, 9, repeat("=", "1", "+", 680, ""))->FormulaError(), 0);
  EXPECT_EQ(sheet_.Put(1, 9, repeat("=", "1", "+", 683, ""))->FormulaError(), 17);
  // The program: short tokens but three entries per operator.
  EXPECT_EQ(sheet_.Put(1, 9, repeat("=", "TRUE", "&", 1300, ""))->FormulaError(), 0);
  EXPECT_EQ(sheet_.Put(1, 9, repeat("=", "TRUE", "&", 2000, ""))->FormulaError(), 17);
  // 999 arguments would write a count that reads as the end.
  EXPECT_EQ(sheet_.Put(1, 9, repeat("=AND(", "TRUE", ";", 998, ")"))->FormulaError(), 0);
  EXPECT_EQ(sheet_.Put(1, 9, repeat("=AND(", "TRUE", ";", 999, ")"))->FormulaError(), 17);
}

TEST_F(FormulaTest, TextInBothSyntaxes) {
  const struct {
    int32_t column, row;
    const char* text;
    const char* document;
    const char* exchange;
    FormulaSyntax syntax;
  } rows[] = {
      {3, 3, "=A1+$B$2", "=A1+$B$2", "=R[-2]C[-2]+R2C2", 0},
      {2, 2, "=B2*2", "=B2*2", "=RC*2", 0},
      {3, 3, "=D4", "=D4", "=R[+1]C[+1]", 0},
      {3, 3, "=sum(a1:b2;7.5)", "=SUM(A1:B2;7.5)", "=SUM(R[-2]C[-2]:R[-1]C[-1],7.5)", 0},
      {3, 3, "=ROUND(AVERAGE(A1:A3);1)", "=ROUND(AVERAGE(A1:A3);1)", "=ROUND(AVERAGE(R[-2]C[-2]:RC[-2]),1)", 0},
      {3, 3, "=R[-2]C[-1]", "=C[-1]R[-2]", "=R[-2]C[-1]", 0},
      {3, 3, "=SUM(R1C1:R[-1]C,2)", "=SUM($A$1:C2;2)", "=SUM(R1C1:R[-1]C,2)", 2},
      {3, 3, "=IF(A1>=2;\"yes\";FALSE)", "=IF(A1>=2;\"yes\";FALSE)", "=IF(R[-2]C[-2]>=2,\"yes\",FALSE)", 0},
      {3, 3, "=1<>2", "=1≠2", "=1≠2", 0},
      {3, 3, "=-7÷2%", "=-7÷2%", "=-7÷2%", 0},
      {3, 3, "=B{1}+B{N}", "=B{1}+B{N}", "=RC[-1]+RC[-1]", 0},
  };
  for (const auto& row : rows) {
    sheet_.Put(row.column, row.row, row.text, row.syntax);
    ASSERT_NE(sheet_.Formula(row.column, row.row)->Code(), nullptr) << row.text;
    EXPECT_EQ(sheet_.Text(row.column, row.row), row.document) << row.text;
    EXPECT_EQ(sheet_.Text(row.column, row.row, true), row.exchange) << row.text;
    // The document text compiles back to the same code.
    const FormulaCode once = *sheet_.Formula(row.column, row.row)->Code();
    sheet_.Put(row.column, row.row, sheet_.Text(row.column, row.row));
    EXPECT_EQ(*sheet_.Formula(row.column, row.row)->Code(), once) << row.text;
  }
}

TEST_F(FormulaTest, LiteralsWriteTextThatReadsBackTheSameCode) {
  for (const char* text : {"=!01/15/2020!+1", "=?1:30?*2", "=?0:00:59?", "=\"a b\"+'c'", "=0.000000125*3", "=100000000000000000000000+0.1",
                           "=Total+1", "=©Tick(1;2)", "=A$1:$B2"}) {
    CXFormulaCell* cell = sheet_.Put(3, 3, text);
    ASSERT_NE(cell->Code(), nullptr) << text;
    const FormulaCode once = *cell->Code();
    const std::string written = sheet_.Text(3, 3);
    EXPECT_EQ(*sheet_.Put(3, 3, written)->Code(), once) << text << " written " << written;
  }
}

TEST_F(FormulaTest, DeletedAndInsertedColumnsMoveReferencesWithUndo) {
  // D1 =B1+C1; column B goes: the cell is C1 now.
  CXFormulaCell* cell = sheet_.Put(4, 1, "=B1+C1");
  cell->ColumnsDeleted(&sheet_, 3, 1, 2, 2);
  std::u16string text;
  cell->FormulaText(&text, &sheet_, 3, 1, false, kCXFunctionNames);
  EXPECT_EQ(A(text), "=#REF!+B1");
  EXPECT_TRUE(cell->HasDeletedColumnReference());
  EXPECT_EQ(cell->Evaluate(&sheet_, 3, 1), 29);
  ASSERT_NE(sheet_.undo, nullptr);
  // Undo: the column comes back with the record pending.
  cell->SetPendingChange(sheet_.undo.get());
  cell->ColumnsInserted(&sheet_, 4, 1, 2, 2);
  EXPECT_EQ(sheet_.Text(4, 1), "=B1+C1");
  EXPECT_FALSE(cell->HasDeletedColumnReference());
  // Inserting a column before A under =A1 and =$A$1 in B1.
  for (const auto& [before, after] : {std::pair{"=A1", "=B1"}, std::pair{"=$A$1", "=$B$1"}}) {
    CXFormulaCell* moved = sheet_.Put(2, 1, before);
    moved->ColumnsInserted(&sheet_, 3, 1, 1, 1);
    std::u16string now;
    moved->FormulaText(&now, &sheet_, 3, 1, false, kCXFunctionNames);
    EXPECT_EQ(A(now), after);
  }
  // Rows alike: deleting row 2 under =A1+A3 in A5 (now A4).
  CXFormulaCell* rows = sheet_.Put(1, 5, "=A1+A3+A2");
  rows->RowsDeleted(&sheet_, 1, 4, 2, 2);
  std::u16string rowText;
  rows->FormulaText(&rowText, &sheet_, 1, 4, false, kCXFunctionNames);
  EXPECT_EQ(A(rowText), "=A1+A2+#REF!");
}

// Inserted and deleted columns and rows and moved blocks, on a small sheet:
// the formulas' text after each change, their values against the same text
// compiled afresh, and after the undo the very bytes, values and index
// entries they had before.
TEST_F(FormulaTest, StructuralChangesRewriteFormulasAndUndoPutsThemBack) {
  using Place = std::pair<int32_t, int32_t>;
  const std::pair<Place, const char*> formulas[] = {
      {{5, 1}, "=B1+B2"}, {{5, 2}, "=SUM(A1:B2)"}, {{5, 3}, "=$B$1*2"}, {{3, 5}, "=A1+B2"}, {{6, 6}, "=E1+1"},
  };
  for (const auto& [at, text] : formulas) sheet_.Put(at.first, at.second, text);
  auto snapshot = [&] {
    std::map<Place, std::vector<uint8_t>> bytes;
    for (const auto& [at, cell] : sheet_.cells) {
      const auto written = Written(false, [&](VStream* s) { cell->Write(s); });
      bytes[at] = written;
    }
    return bytes;
  };
  const auto before = snapshot();
  const auto cellsBefore = sheet_.index.Cells();
  const auto rangesBefore = sheet_.index.Ranges();
  const int32_t lastColumn = sheet_.lastColumn, lastRow = sheet_.lastRow;

  const struct {
    const char* change;
    std::function<void()> run;
    std::vector<std::pair<Place, const char*>> after;  // formula texts
    std::vector<Place> empty;                          // places left empty
  } rows[] = {
      {"delete column C", [&] { CXSheetStructure::DeleteLines(&sheet_, true, 3, 1); },
       {{{4, 1}, "=B1+B2"}, {{4, 2}, "=SUM(A1:B2)"}, {{4, 3}, "=$B$1*2"}, {{5, 6}, "=D1+1"}}, {{3, 5}}},
      {"delete column B", [&] { CXSheetStructure::DeleteLines(&sheet_, true, 2, 1); },
       {{{4, 1}, "=#REF!+#REF!"}, {{4, 3}, "=#REF!*2"}, {{2, 5}, "=A1+#REF!"}, {{5, 6}, "=D1+1"}}, {}},
      {"insert two columns at B", [&] { CXSheetStructure::InsertLines(&sheet_, true, 2, 2); },
       {{{7, 1}, "=D1+D2"}, {{7, 2}, "=SUM(A1:D2)"}, {{7, 3}, "=$D$1*2"}, {{5, 5}, "=A1+D2"}, {{8, 6}, "=G1+1"}},
       {{2, 1}, {3, 1}}},
      {"delete row 1", [&] { CXSheetStructure::DeleteLines(&sheet_, false, 1, 1); },
       {{{5, 2}, "=#REF!*2"}, {{3, 4}, "=#REF!+B1"}, {{6, 5}, "=#REF!+1"}}, {}},
      {"insert a row at 2", [&] { CXSheetStructure::InsertLines(&sheet_, false, 2, 1); },
       {{{5, 1}, "=B1+B3"}, {{5, 3}, "=SUM(A1:B3)"}, {{5, 4}, "=$B$1*2"}, {{3, 6}, "=A1+B3"}, {{6, 7}, "=E1+1"}},
       {{5, 2}}},
      {"move A1:B2 to H10", [&] { CXSheetStructure::MoveBlock(&sheet_, CXRange{1, 1, 2, 2}, 8, 10); },
       {{{5, 1}, "=I10+I11"}, {{5, 2}, "=SUM(H10:I11)"}, {{5, 3}, "=$I$10*2"}, {{3, 5}, "=H10+I11"},
        {{6, 6}, "=E1+1"}},
       {{1, 1}, {2, 2}}},
      {"move the formulas E1:E3 to B8", [&] { CXSheetStructure::MoveBlock(&sheet_, CXRange{5, 1, 5, 3}, 2, 8); },
       {{{2, 8}, "=B1+B2"}, {{2, 9}, "=SUM(A1:B2)"}, {{2, 10}, "=$B$1*2"}, {{6, 6}, "=B8+1"}}, {{5, 1}}},
      {"move A1:A2 over B1:B2", [&] { CXSheetStructure::MoveBlock(&sheet_, CXRange{1, 1, 1, 2}, 2, 1); },
       {{{5, 1}, "=B1+B2"}, {{5, 2}, "=SUM(B1:B2)"}, {{3, 5}, "=B1+B2"}}, {{1, 1}, {1, 2}}},
      {"move A1:B2 half off the sheet", [&] { CXSheetStructure::MoveBlock(&sheet_, CXRange{1, 1, 2, 2}, 200, 1); },
       {{{3, 5}, "=GR1+GS2"}}, {{1, 1}, {2, 1}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.change);
    row.run();
    for (const auto& [at, text] : row.after) {
      ASSERT_NE(sheet_.Formula(at.first, at.second), nullptr) << at.first << "," << at.second;
      EXPECT_EQ(sheet_.Text(at.first, at.second), text);
    }
    for (const Place& at : row.empty) EXPECT_EQ(sheet_.SheetCell(at.first, at.second), nullptr);
    // A formula with a deleted reference fails with 29; every other one
    // computes what its text computes when entered afresh.
    for (const auto& [at, cell] : sheet_.cells) {
      if (!cell->IsFormula()) continue;
      auto* formula = static_cast<CXFormulaCell*>(cell.get());
      const int32_t code = formula->Evaluate(&sheet_, at.first, at.second);
      if (formula->HasDeletedColumnReference() || formula->HasDeletedRowReference()) {
        EXPECT_EQ(code, 29);
        continue;
      }
      CXFormulaCell fresh;
      std::u16string text;
      formula->FormulaText(&text, &sheet_, at.first, at.second, false, kCXFunctionNames);
      // References past the sheet's edge (the block moved off it) read
      // back as names.
      if (!fresh.Compile(&sheet_, text, at.first, at.second, 0, 0, kCXSyntaxDocument) || fresh.UnresolvedCount() > 0)
        continue;
      EXPECT_EQ(code, fresh.Evaluate(&sheet_, at.first, at.second)) << A(text);
      double got = 0, want = 0;
      EXPECT_EQ(formula->GetNumber(&got), fresh.GetNumber(&want)) << A(text);
      EXPECT_EQ(got, want) << A(text);
    }
    ASSERT_TRUE(CXSheetStructure::UndoLast(&sheet_));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(sheet_.index.Cells(), cellsBefore);
    EXPECT_EQ(sheet_.index.Ranges(), rangesBefore);
    EXPECT_EQ(sheet_.lastColumn, lastColumn);
    EXPECT_EQ(sheet_.lastRow, lastRow);
    // The values are computed again: E1 follows B1 and F6 follows E1.
    EXPECT_EQ(sheet_.Formula(6, 6)->Evaluate(&sheet_, 6, 6), 0);
    double f6 = 0;
    EXPECT_TRUE(sheet_.Formula(6, 6)->GetNumber(&f6));
    EXPECT_EQ(f6, 8);
  }
  EXPECT_FALSE(CXSheetStructure::UndoLast(&sheet_));
  // After the undo the index tells the formulas again.
  sheet_.PutNumber(2, 1, 100);
  sheet_.Formula(6, 6)->Evaluate(&sheet_, 6, 6);
  double f6 = 0;
  sheet_.Formula(6, 6)->GetNumber(&f6);
  EXPECT_EQ(f6, 98);
}

// Inside the dynamic row block a bound column's rows are its elements, not
// its cells: a reference reads the element and the aggregates count each
// bound row once, with the cells outside the block.
TEST_F(FormulaTest, BoundColumnsGiveTheirElementsInsideTheDynamicRows) {
  sheet_.blockFirst = 3;
  sheet_.blockRows = 3;
  sheet_.bound[7] = {30, 40};  // G3, G4; G5 has no element
  sheet_.PutNumber(7, 1, 1);
  sheet_.PutNumber(7, 3, 100);  // under the binding
  sheet_.PutNumber(7, 8, 2);
  const struct {
    const char* text;
    Expected value;
  } rows[] = {
      {"=G3", 30.0},           {"=G4*2", 80.0},         {"=G5+0", 0.0},          {"=G1", 1.0},
      {"=SUM(G1:G10)", 73.0},  {"=MAX(G1:G10)", 40.0},  {"=MIN(G2:G10)", 2.0},   {"=AVERAGE(G1:G10)", 18.25},
      {"=COUNT(G1:G10)", 4.0}, {"=SUM(G4:G4)", 40.0},   {"=SUM(F1:H2)", 1.0},    {"=VAR(G3:G4)", 25.0},
  };
  for (const auto& row : rows)
    EXPECT_TRUE(Same(Compute(row.text), row.value)) << row.text << " gave " << Describe(Compute(row.text));
  // Without the block the cells count.
  sheet_.blockRows = 0;
  EXPECT_TRUE(Same(Compute("=SUM(G1:G10)"), 103.0));
}

TEST_F(FormulaTest, AnotherAreasCellsAndNamesAreReachedByItsName) {
  FormulaSheet other;
  other.PutNumber(1, 1, 30);
  other.PutNumber(1, 2, 12);
  other.names["Rate"] = {1, 2};
  sheet_.areas["Other"] = &other;
  const struct {
    const char* text;
    Expected value;
  } rows[] = {
      {"=Other.A1*2", 60.0}, {"=SUM(Other.A1:A2)", 42.0}, {"=Other.Rate+A1", 14.0}, {"=Nope.A1", Error{22}},
      {"=Other.Missing", Error{21}},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(Same(Compute(row.text), row.value)) << row.text;
    EXPECT_EQ(sheet_.Text(6, 10), row.text);
    // Swapped and back, token by token.
    const FormulaCode& code = *sheet_.Formula(6, 10)->Code();
    const auto written = Written(true, [&](VStream* s) { sheet_.Formula(6, 10)->Write(s); });
    std::unique_ptr<CXCell> back;
    ASSERT_EQ(ReadFrom(written, true, [&](VStream* s) { back.reset(CXCell::ReadCell(FourCharCode(s->ReadLong()), 6, 10, s)); }), 0);
    EXPECT_EQ(*static_cast<CXFormulaCell*>(back.get())->Code(), code) << row.text;
  }
  // The area's name comes first in the token, the reference after it.
  const FormulaCode& code = *sheet_.Put(6, 10, "=Other.A1")->Code();
  const int16_t head[] = {1, 1034, 5, 'O', 't', 'h', 'e', 'r', 0};
  EXPECT_EQ(std::memcmp(code.Tokens(), head, sizeof head), 0);
}

TEST_F(FormulaTest, AMovedBlockTakesItsReferencesAlong) {
  // C3 =A1+D4+$D$3 inside the block C3:D4 moved two columns right: the
  // references into the block follow it, A1 keeps its cell.
  CXFormulaCell* cell = sheet_.Put(3, 3, "=A1+D4+$D$3");
  cell->BlockMoved(&sheet_, 3, 3, 5, 3, CXRange{3, 3, 4, 4}, 2, 0);
  std::u16string text;
  cell->FormulaText(&text, &sheet_, 5, 3, false, kCXFunctionNames);
  EXPECT_EQ(A(text), "=A1+F4+$F$3");
}

TEST_F(FormulaTest, ReferenceIndexTellsDependantsOncePerWave) {
  CXReferenceIndex& index = sheet_.index;
  sheet_.Put(3, 3, "=A1");
  ASSERT_EQ(index.Cells().size(), 1u);
  EXPECT_EQ(index.Cells()[0], (CXReferenceIndex::CellEntry{3, 3, 1, 1}));
  EXPECT_TRUE(Same(Compute("=C3*3"), 6.0));
  sheet_.PutNumber(1, 1, 5);  // the wave reaches C3, then F10
  EXPECT_EQ(sheet_.Formula(3, 3)->CachedResult(), nullptr);
  EXPECT_EQ(sheet_.Formula(6, 10)->CachedResult(), nullptr);
  EXPECT_TRUE(Same(Compute("=C3*3"), 15.0));
  // A range registers its ordered block.
  sheet_.Put(7, 7, "=SUM(B2:A1)");
  EXPECT_EQ(index.Ranges().back(), (CXReferenceIndex::RangeEntry{7, 7, 1, 2, 1, 2}));
  // A whole column: told inside the data rows only.
  sheet_.Put(8, 1, "=SUM(B{1}:B{N})");
  ASSERT_EQ(index.Columns().size(), 1u);
  EXPECT_EQ(sheet_.Formula(8, 1)->Evaluate(&sheet_, 8, 1), 21);  // no dynamic rows here
  sheet_.invalidated.clear();
  EXPECT_TRUE(index.CellChanged(2, 50, 40, 60, sheet_.NextChangeStamp()));
  EXPECT_FALSE(index.CellChanged(2, 70, 40, 60, sheet_.NextChangeStamp()));
  // A block over two whole-column references tells both.
  sheet_.Put(9, 1, "=C{1}");
  sheet_.invalidated.clear();
  index.BlockChanged(2, 3, 5, 5, sheet_.NextChangeStamp());
  EXPECT_EQ(sheet_.invalidated.size(), 2u);
  // A cycle is told once per stamp.
  sheet_.Put(10, 1, "=J2+A1");
  sheet_.Put(10, 2, "=J1");
  sheet_.invalidated.clear();
  index.CellChanged(1, 1, 1, 1000, sheet_.NextChangeStamp());
  EXPECT_EQ(std::count(sheet_.invalidated.begin(), sheet_.invalidated.end(), std::pair<int32_t, int32_t>{10, 1}), 1);
  EXPECT_EQ(std::count(sheet_.invalidated.begin(), sheet_.invalidated.end(), std::pair<int32_t, int32_t>{10, 2}), 1);
  // Moving a formula's references: changed entries only; globals once.
  const size_t cellsBefore = index.Cells().size();
  const CXCellReference a1{-2, -2, kCXRefRelative, kCXRefRelative};
  EXPECT_FALSE(index.MoveReference(3, 3, 3, 3, a1, a1));
  EXPECT_TRUE(index.MoveReference(3, 3, 4, 3, a1, CXCellReference{-3, -2, kCXRefRelative, kCXRefRelative}));
  EXPECT_EQ(index.Cells().size(), cellsBefore);
  EXPECT_NE(std::find(index.Cells().begin(), index.Cells().end(), CXReferenceIndex::CellEntry{4, 3, 1, 1}),
            index.Cells().end());
  EXPECT_TRUE(index.MoveRangeReference(7, 7, 7, 8, CXCellReference{2, 2, 1, 1}, CXCellReference{1, 1, 1, 1},
                                       CXCellReference{2, 2, 1, 1}, CXCellReference{1, 1, 1, 1}));
  EXPECT_EQ(index.Ranges().back(), (CXReferenceIndex::RangeEntry{7, 8, 1, 2, 1, 2}));
  index.AddGlobal(1, 1);
  index.AddGlobal(1, 1);
  index.MoveGlobal(1, 1, 2, 2);
  ASSERT_EQ(index.GlobalList().size(), 1u);
  EXPECT_EQ(index.GlobalList()[0], (CXReferenceIndex::Global{2, 2}));
  EXPECT_TRUE(index.RangeSetChanged({CXRange{1, 1, 1, 1}}, 1, 1000, sheet_.NextChangeStamp()));
  EXPECT_FALSE(index.RangeSetChanged({CXRange{150, 900, 150, 900}}, 1, 10, sheet_.NextChangeStamp()));
  // Removing a formula with three references leaves none of it.
  sheet_.Put(11, 1, "=A1+B1:B2+$C$3");
  index.RemoveAll(11, 1);
  for (const auto& e : index.Cells()) EXPECT_FALSE(e[0] == 11 && e[1] == 1);
  for (const auto& e : index.Ranges()) EXPECT_FALSE(e[0] == 11 && e[1] == 1);
}

// 'FORM' version 3 of =A1+1 on C3, built byte by byte in either order.
std::vector<uint8_t> FormFixture(bool big) {
  const std::vector<uint8_t> empty = Written(big, [](VStream* s) {
    VNullValue none;
    s->WriteObject(&none, true);
  });
  auto units = [&](std::initializer_list<int32_t> list) {
    std::vector<uint8_t> bytes;
    for (int32_t u : list) {
      const auto n = Num(uint32_t(uint16_t(u)), 2, big);
      bytes.insert(bytes.end(), n.begin(), n.end());
    }
    return bytes;
  };
  const std::vector<uint8_t> code = Cat({
      units({14, 5, 1, 1031}), Num(uint32_t(-2), 4, big), Num(uint32_t(-2), 4, big), {2, 2},  // A1 from C3
      units({520, 772}), Num(big ? 0x3FF00000u : 0, 4, big), Num(big ? 0 : 0x3FF00000u, 4, big),  // 1.0, 64-bit
      units({0, 1, 8, -3, 7, -1000}),
  });
  return Cat({Num(3, 2, big), Num(0, 4, big), Num(0, 4, big), Num(0, 4, big), empty, Num(uint32_t(code.size()), 4, big),
              code});
}

TEST_F(FormulaTest, FormStreamReadsAndWritesBackInBothOrders) {
  for (bool big : {false, true}) {
    const std::vector<uint8_t> fixture = FormFixture(big);
    std::unique_ptr<CXCell> read;
    ASSERT_EQ(ReadFrom(fixture, big, [&](VStream* s) { read.reset(new CXFormulaCell(3, 3, s)); }), 0) << big;
    auto* cell = static_cast<CXFormulaCell*>(read.get());
    ASSERT_NE(cell->Code(), nullptr);
    EXPECT_EQ(cell->Code()->ByteSize(), 42);
    std::u16string text;
    cell->FormulaText(&text, &sheet_, 3, 3, false, kCXFunctionNames);
    EXPECT_EQ(A(text), "=A1+1");
    EXPECT_EQ(cell->Evaluate(&sheet_, 3, 3), 0);
    EXPECT_EQ(cell->CachedResult()->GetReal(), 3.0);
    // Written back (after the tag) to its own bytes: the result of the
    // evaluation dropped first, as a change would.
    cell->Invalidate();
    const std::vector<uint8_t> again = Written(big, [&](VStream* s) { cell->Write(s); });
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 4, again.end()), fixture) << big;
    // Through the cell reader, tag first.
    std::unique_ptr<CXCell> viaTag;
    EXPECT_EQ(ReadFrom(again, big, [&](VStream* s) { viaTag.reset(CXCell::ReadCell(FourCharCode(s->ReadLong()), 3, 3, s)); }), 0);
    ASSERT_NE(viaTag, nullptr);
    EXPECT_TRUE(viaTag->IsFormula());
    // Version 4 is newer than this reader; a code cut short is damage.
    EXPECT_EQ(ReadFrom(WithVersion(fixture, 0, big, 4), big, [&](VStream* s) { CXFormulaCell newer(3, 3, s); }), 24);
    std::vector<uint8_t> cut(fixture.begin(), fixture.end() - 4);
    EXPECT_NE(ReadFrom(cut, big, [&](VStream* s) { CXFormulaCell shorter(3, 3, s); }), 0);
  }
  // A failed formula is written with its text and reads back the same.
  CXFormulaCell* failed = sheet_.Put(2, 2, "=1+");
  const auto bytes = Written(true, [&](VStream* s) { failed->Write(s); });
  std::unique_ptr<CXCell> back;
  ASSERT_EQ(ReadFrom(bytes, true, [&](VStream* s) { back.reset(CXCell::ReadCell(FourCharCode(s->ReadLong()), 2, 2, s)); }), 0);
  VUniString text;
  static_cast<CXFormulaCell*>(back.get())->GetFormulaText(&sheet_, 2, 2, &text);
  EXPECT_EQ(A(U16(&text)), "=1+");
  EXPECT_EQ(static_cast<CXFormulaCell*>(back.get())->FormulaError(), 5);
}

TEST_F(FormulaTest, SwappedCodeKeepsNumbersDatesAndReferenceKinds) {
  // Every operand width in one formula, swapped there and back.
  CXFormulaCell* cell = sheet_.Put(3, 3, "=IF($A$1>1;\"x\"+\"y\";!15/01/2020!-?1:30?)+AA9:B{N}");
  ASSERT_NE(cell->Code(), nullptr) << cell->FormulaError();
  const FormulaCode& code = *cell->Code();
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(code.Bytes()),
                             static_cast<const uint8_t*>(code.Bytes()) + code.ByteSize());
  const std::vector<uint8_t> big = Written(true, [&](VStream* s) { cell->Write(s); });
  // The stored code is the last part of the stream.
  std::vector<uint8_t> stored(big.end() - code.ByteSize(), big.end());
  EXPECT_NE(stored, bytes);
  ASSERT_TRUE(SwapFormulaCode(stored.data(), int32_t(stored.size())));
  EXPECT_EQ(stored, bytes);
  // Bytes that are no code are refused, never read past their end.
  std::vector<uint8_t> broken = bytes;
  broken[0] = 0x7F;
  EXPECT_FALSE(SwapFormulaCode(broken.data(), int32_t(broken.size())));
  FormulaCode refused;
  EXPECT_FALSE(refused.SetBytes(broken.data(), int32_t(broken.size())));
}

}  // namespace
}  // namespace sheet_test

namespace sheet_test {
namespace {

// Older one-byte code: a reference, an extended real, a text, then the
// operators, functions and aggregates in prefix order.
std::vector<uint8_t> OlderReference(uint16_t column, uint16_t row) {
  return {0x01, uint8_t(column >> 8), uint8_t(column), uint8_t(row >> 8), uint8_t(row)};
}
std::vector<uint8_t> OlderNumber(double value) {
  // 10-byte extended: sign and exponent, then the mantissa with its
  // integer bit.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = uint64_t(std::ldexp(fraction, 64));
  const uint16_t head = uint16_t((value < 0 ? 0x8000 : 0) | (value == 0 ? 0 : exponent - 1 + 16383));
  std::vector<uint8_t> bytes{0x02, uint8_t(head >> 8), uint8_t(head)};
  for (int i = 7; i >= 0; --i) bytes.push_back(value == 0 ? 0 : uint8_t(mantissa >> (8 * i)));
  return bytes;
}

TEST_F(FormulaTest, OlderFormulasBecomeTextAndCompile) {
  const uint16_t relative = 0x8000;
  const struct {
    std::vector<uint8_t> code;
    const char* text;
    Expected value;
  } rows[] = {
      // + A1 2.5 at C3: A1 absolute (0-based), relative offsets sign-extended
      {Cat({{'+'}, OlderReference(0, 0), OlderNumber(2.5)}), "=$A$1+2.5", 4.5},
      {Cat({{'*'}, OlderReference(relative | 0x7FFE, relative | 0x7FFE), {'+'}, OlderNumber(1), OlderNumber(2)}),
       "=A1*(1+2)", 6.0},
      {Cat({{'-'}, {'-'}, OlderNumber(8), OlderNumber(2), OlderNumber(1)}), "=8-2-1", 5.0},
      {Cat({{'^'}, OlderNumber(2), {'*'}, OlderNumber(1), OlderNumber(3)}), "=2^(1*3)", 8.0},
      {Cat({{'S'}, OlderReference(0, 0), OlderReference(0, 1)}), "=SUM($A$1:$A$2)", 6.0},
      {Cat({{247}, OlderReference(1, 0), OlderReference(1, 0)}), "=MAX($B$1)", 10.0},
      {Cat({{'I'}, {'>'}, OlderReference(0, 0), OlderNumber(1), {0x03, 3, 'y', 'e', 's'}, {0x03, 2, 'n', 'o'}}),
       "=IF($A$1>1;\"yes\";\"no\")", std::string("yes")},
      {Cat({{'r'}, OlderNumber(-2.5), OlderNumber(0)}), "=ROUND(-2.5;0)", -3.0},
      {Cat({{185}}), "=PI()", M_PI},
      {Cat({{179}, OlderNumber(2), OlderNumber(2)}), "=2>=2", true},
      {Cat({{'%'}, {'+'}, OlderNumber(50), OlderNumber(50)}), "=(50+50)%", 1.0},
  };
  for (const auto& row : rows) {
    CXFormulaCell* cell = new CXFormulaCell;
    sheet_.cells[{3, 3}].reset(cell);
    EXPECT_TRUE(cell->CompileOlder(&sheet_, row.code.data(), int32_t(row.code.size()), 3, 3, false)) << row.text;
    VUniString text;
    cell->GetFormulaText(&sheet_, 3, 3, &text);
    std::string written = A(U16(&text));
    EXPECT_EQ(written, row.text);
    const int32_t code = cell->Evaluate(&sheet_, 3, 3);
    ASSERT_EQ(code, 0) << row.text;
    const VValue* v = cell->CachedResult();
    Expected got = v->GetValueKind() == kValueKindBoolean ? Expected(v->GetBoolean())
                   : v->GetValueKind() == kValueKindReal  ? Expected(v->GetReal())
                                                          : Expected(A(StringOf(v)));
    EXPECT_TRUE(Same(got, row.value)) << row.text << ": " << Describe(got);
  }
  // Cut short or with a stray byte: no formula, error 17.
  const std::vector<uint8_t> cut = Cat({{'+'}, OlderNumber(1)});
  CXFormulaCell broken;
  EXPECT_FALSE(broken.CompileOlder(&sheet_, cut.data(), int32_t(cut.size()), 1, 1, false));
  EXPECT_EQ(broken.FormulaError(), 17);
  const std::vector<uint8_t> extra = Cat({OlderNumber(1), {0x7F}});
  EXPECT_FALSE(broken.CompileOlder(&sheet_, extra.data(), int32_t(extra.size()), 1, 1, false));
}

}  // namespace
}  // namespace sheet_test

namespace sheet_test {
namespace {

// Texts made of the language's pieces, and stored code with bytes changed:
// every one compiles or fails with a code, runs or fails with a code, and
// reads back or is refused; nothing reads past its end.
TEST_F(FormulaTest, ArbitraryTextsAndDamagedCodeFailCleanly) {
  const char* pieces[] = {"1", "2.5", "A1", "$B$2", "A1:B3", "C[1]R[-1]", "B{1}", "SUM(", "IF(", "AND(", "ROUND(",
                          "MID(", "LOOKUP(", "(", ")", ";", "+", "-", "*", "/", "^", "%", "&", "|", "~", "<", ">=",
                          "\"x\"", "TRUE", "PI", "Total", "Other.A1", "!01/02/2020!", "?1:00?", "©Tick", "_n", "÷", "\\"};
  sheet_.names["Total"] = {1, 1};
  std::minstd_rand random(11);
  for (int round = 0; round < 1500; ++round) {
    std::string text = "=";
    const int count = 1 + int(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    CXFormulaCell* cell = sheet_.Put(6, 10, text);
    const int32_t code = cell->Evaluate(&sheet_, 6, 10);
    EXPECT_GE(code, 0) << text;
    VUniString back;
    cell->GetFormulaText(&sheet_, 6, 10, &back);
    if (!cell->Code()) continue;
    // Damage one byte of the stored form: refused, or a code that runs.
    const FormulaCode& good = *cell->Code();
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(good.Bytes()),
                               static_cast<const uint8_t*>(good.Bytes()) + good.ByteSize());
    bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
    std::vector<uint8_t> swapped = bytes;
    SwapFormulaCode(swapped.data(), int32_t(swapped.size()));
    FormulaCode damaged;
    if (!damaged.SetBytes(bytes.data(), int32_t(bytes.size()))) continue;
    try {
      delete RunFormulaCode(damaged, &sheet_, 6, 10);
    } catch (const cxSyntaxError&) {
    } catch (const cxRuntimeError&) {
    } catch (const cxEncodeError&) {
    }
    std::u16string written;
    AppendFormulaText(&written, damaged, &sheet_, 6, 10, 0, 0, round % 2 == 0, kCXFunctionNames);
  }
}

}  // namespace
}  // namespace sheet_test
