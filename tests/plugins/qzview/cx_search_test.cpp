// The matching rules of the sheet's searches: texts whole or in part,
// attributes by their selection bytes and the row's parity, and the
// replacement of attributes.
#include <gtest/gtest.h>

#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/model/cx_search.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

class SheetSearchRulesTest : public ::testing::Test {
 protected:
  ConverterFixture framework_;
};

TEST_F(SheetSearchRulesTest, TextsMatchWholeOrInPart) {
  const struct {
    const char* searched;
    uint8_t partial;
    const char* text;
    bool matches;
  } cases[] = {
      {"4", 1, "1234", true},   {"4", 0, "1234", false}, {"1234", 0, "1234", true},
      {"23", 1, "1234", true},  {"5", 1, "1234", false}, {"12345", 1, "1234", false},
  };
  for (const auto& c : cases) {
    CXTextCriteria criteria;
    criteria.text.SetCString(c.searched, 1);
    criteria.partialMatch = c.partial;
    VUniString text;
    text.SetCString(c.text, 1);
    EXPECT_EQ(CXTextMatches(criteria, &text), c.matches) << c.searched << " in " << c.text;
  }
}

TEST_F(SheetSearchRulesTest, AWholeFormulaSearchGetsItsEqualsSign) {
  const struct {
    const char* searched;
    uint8_t formulas, partial;
    const char* after;
  } cases[] = {
      {"SUM(A1:A3)", 1, 0, "=SUM(A1:A3)"},
      {"=A1", 1, 0, "=A1"},
      {"A1", 1, 1, "A1"},   // a part of a formula needs no sign
      {"A1", 0, 0, "A1"},   // nor does a value
  };
  for (const auto& c : cases) {
    CXTextCriteria criteria;
    criteria.text.SetCString(c.searched, 1);
    criteria.searchFormulas = c.formulas;
    criteria.partialMatch = c.partial;
    criteria.PrefixFormulaSign();
    criteria.PrefixFormulaSign();  // once only
    VUniString expected;
    expected.SetCString(c.after, 1);
    EXPECT_EQ(criteria.text.CompareTo(&expected, 0), 0) << c.searched;
  }
}

TEST_F(SheetSearchRulesTest, AttributesMatchOnTheSelectedFieldsOfTheRowsParity) {
  CXAttributeCriteria criteria;
  criteria.values.background = {0x00FF00, 0x0000FF};
  criteria.values.text.fontId = 7;
  criteria.selected[kCXSearchEvenBackground] = 1;
  CXCellAttributes cell;
  cell.background = {0x00FF00, 0x123456};
  cell.text.fontId = 3;
  EXPECT_TRUE(CXAttributesMatch(criteria, cell, true));
  // Only the even rows' background is asked for: no odd row matches.
  EXPECT_FALSE(CXAttributesMatch(criteria, cell, false));
  criteria.selected[kCXSearchEvenBackground] = 0;
  criteria.selected[kCXSearchOddBackground] = 1;
  EXPECT_FALSE(CXAttributesMatch(criteria, cell, false));
  cell.background.second = 0x0000FF;
  EXPECT_TRUE(CXAttributesMatch(criteria, cell, false));
  // A field that differs counts only once it is selected.
  criteria.selected[kCXSearchFont] = 1;
  EXPECT_FALSE(CXAttributesMatch(criteria, cell, false));
  criteria.values.text.fontId = 3;
  criteria.values.formats.string = 4;
  criteria.selected[kCXSearchStringFormat] = 1;
  EXPECT_FALSE(CXAttributesMatch(criteria, cell, false));
  cell.formats.string = 4;
  EXPECT_TRUE(CXAttributesMatch(criteria, cell, false));
}

TEST_F(SheetSearchRulesTest, ReplacementSetsTheSelectedFieldsThatDiffer) {
  CXAttributeReplacement replacement;
  replacement.replacement.text.size = 14;
  replacement.replacement.text.textColour = {0x111111, 0x222222};
  replacement.replacement.formats.numeric = 9;
  replacement.selected[kCXSearchSize] = 1;
  replacement.selected[kCXSearchOddText] = 1;
  CXCellAttributes in, out;
  in.text.size = 10;
  in.text.textColour = {0x999999, 0x888888};
  EXPECT_TRUE(CXReplaceAttributes(replacement, in, &out));
  EXPECT_EQ(out.text.size, 14);
  // Each colour goes by its own byte, whatever the row.
  EXPECT_EQ(out.text.textColour.first, 0x999999);
  EXPECT_EQ(out.text.textColour.second, 0x222222);
  EXPECT_EQ(out.formats.numeric, in.formats.numeric);
  // Nothing differs any more: nothing is replaced, and out is in.
  CXCellAttributes again;
  EXPECT_FALSE(CXReplaceAttributes(replacement, out, &again));
  EXPECT_TRUE(again.Equals(out));
}

}  // namespace
