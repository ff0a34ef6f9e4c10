// Formulas in the exchange syntax agree with another spreadsheet: the
// sheet's values and formulas written as SYLK, recalculated by gnumeric's
// ssconvert into CSV, and compared with the values computed here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "tests/plugins/qzview/formula_sheet.h"

namespace sheet_test {
namespace {

class FormulaExchangeTest : public SheetTest {};

// Splits one line at the commas outside quotes and drops the quotes themselves: "a,b",c gives a,b
// and c. A carriage return is dropped as well, since getline removes just the line feed.
std::vector<std::string> CsvRow(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) fields.push_back(field), field.clear();
    else if (c != '\r') field.push_back(c);
  }
  // No comma follows the last field, so it is added here; an empty line gives one empty field.
  fields.push_back(field);
  return fields;
}

TEST_F(FormulaExchangeTest, SsconvertComputesTheSameValues) {
  QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric");
  FormulaSheet sheet;
  const double data[] = {2, 4, 0.5, -3};
  for (int i = 0; i < 4; ++i) sheet.PutNumber(1, i + 1, data[i]);
  const char* formulas[] = {
      "=1+2*3", "=(1+2)*3", "=A1+A2", "=A1*A2-A4", "=A2/A1", "=-A4+A1", "=5%", "=A2^A1", "=1<2",
      "=A1>=A2", "=A1=2", "=A1<=A4", "=A2>A3", "=A3<A4", "=SUM(A1:A4)", "=SUM(A1;A2;7)", "=MIN(A1:A4)",
      "=MAX(A1:A4)", "=AVERAGE(A1:A4)", "=AVERAGE(A1;A3)", "=ABS(A4)", "=ROUND(A3*5;0)", "=ROUND(-2.5;0)",
      "=ROUND(1234;-2)", "=ROUND(3.14159;3)", "=SQRT(A2)", "=LN(A2)", "=EXP(1)", "=PI()", "=SIN(A3)",
      "=COS(A3)", "=TAN(A3)", "=ASIN(A3)", "=ACOS(A3)", "=ATAN(A3)", "=IF(A1>1;A2;A4)", "=IF(A1<1;A2;A4)",
      "=AND(TRUE;A1>1)", "=AND(A1>1;A2<1)", "=OR(FALSE;A1<1)", "=OR(A1<1;A2>1)", "=TRUE", "=SUM(A1:A2)*PI()",
  };
  std::string sylk = "ID;PQZVIEW\r\n";
  // std::to_string writes six decimals, which is exact for these four values; a number with more
  // decimals would reach the other program rounded.
  for (int i = 0; i < 4; ++i) sylk += "C;Y" + std::to_string(i + 1) + ";X1;K" + std::to_string(data[i]) + "\r\n";
  const int count = int(std::size(formulas));
  for (int i = 0; i < count; ++i) {
    const int row = i + 1;
    ASSERT_NE(sheet.Put(3, row, formulas[i])->Code(), nullptr) << formulas[i];
    // SYLK separates its fields with semicolons, so the arguments need the commas of the exchange
    // syntax.
    const std::string exchange = sheet.Text(3, row, true);
    ASSERT_EQ(exchange[0], '=');
    // K0 is a placeholder that the recalculation has to replace; E takes the formula without its
    // equals sign.
    sylk += "C;Y" + std::to_string(row) + ";X3;K0;E" + exchange.substr(1) + "\r\n";
  }
  sylk += "E\r\n";

  // mkdtemp writes the final name into this array, so it must be writable and the path is built
  // afterwards.
  char pattern[] = "/tmp/qz_sylk_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder(pattern);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // ssconvert opens it.
  std::ofstream(folder / "sheet.slk", std::ios::binary) << sylk;
  int status = 0;
  const std::string output = testkit::RunProgram(
      "ssconvert --recalc '" + (folder / "sheet.slk").string() + "' '" + (folder / "sheet.csv").string() + "' 2>&1",
      &status);
  ASSERT_EQ(status, 0) << output;
  std::ifstream csv(folder / "sheet.csv");
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(csv, line);) rows.push_back(CsvRow(line));
  std::filesystem::remove_all(folder);
  ASSERT_GE(int(rows.size()), count) << sylk;

  for (int i = 0; i < count; ++i) {
    const int row = i + 1;
    ASSERT_GE(rows[size_t(i)].size(), 3u) << formulas[i];
    // Index 2 is column C, where the formulas stand; sheet row 1 is index 0.
    const std::string theirs = rows[size_t(i)][2];
    CXFormulaCell* cell = sheet.Formula(3, row);
    ASSERT_EQ(cell->Evaluate(&sheet, 3, row), 0) << formulas[i];
    const VValue* ours = cell->CachedResult();
    if (ours->GetValueKind() == kValueKindBoolean) {
      EXPECT_EQ(theirs, ours->GetBoolean() ? "TRUE" : "FALSE") << formulas[i] << " as " << sheet.Text(3, row, true);
      continue;
    }
    ASSERT_EQ(ours->GetValueKind(), kValueKindReal) << formulas[i];
    char* end = nullptr;
    const double value = std::strtod(theirs.c_str(), &end);
    // The whole field must be a number. An error text would otherwise count as 0, and so would an
    // empty field, which strtod also reads to its end.
    ASSERT_TRUE(end && *end == 0 && !theirs.empty()) << formulas[i] << ": " << theirs;
    const double mine = ours->GetReal();
    // The tolerance is relative above 1 and absolute below: about 1.2e-6 for 1200, but 1e-9 for
    // 0.05.
    EXPECT_LE(std::fabs(value - mine), 1e-9 * std::max(1.0, std::fabs(mine)))
        << formulas[i] << " as " << sheet.Text(3, row, true) << ": " << theirs << " against " << mine;
  }
}

}  // namespace
}  // namespace sheet_test
