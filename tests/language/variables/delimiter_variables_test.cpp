/*
 * Checks that the field and record delimiters read as 9 and 13 when their process variables are
 * missing, hold a date or hold an empty text, and that codes set through SetDelimiterVariables
 * read back unchanged. The second test also pins the type that FLDdelimit has afterwards: numbers
 * and strings keep theirs, while a boolean or a missing variable becomes text.
 */
#include "language/variables/delimiter_variables.h"

#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "tests/language/variables/language_fixture.h"

namespace {

class Delimiters : public LanguageFixture {};

TEST_F(Delimiters, DefaultsWithoutVariablesOrWithOtherTypes) {
  uint8_t field = 0, record = 0;
  GetDelimiterSettings(&field, &record);
  EXPECT_EQ(field, 9);
  EXPECT_EQ(record, 13);
  TaggedValue v;
  MakeDateValue(&v, DateRec{1, 1, 2001});
  SetProcessVariable(P("FLDdelimit"), &v);
  MakeUndefinedValue(&v);
  SetValueText(&v, P(""));
  SetProcessVariable(P("RECdelimit"), &v);
  DefaultDelimiters(&field, &record);
  EXPECT_EQ(field, 9);
  EXPECT_EQ(record, 13);
}

TEST_F(Delimiters, SettingKeepsTheTypesAndReadsBack) {
  const TypeCase cases[] = {
      {"none", nullptr, kTagText},
      {"real", [](TaggedValue* v) { MakeRealValue(v, 1.4); }, kTagReal},
      {"longint", [](TaggedValue* v) { MakeLongintValue(v, 300); }, kTagLongint},
      {"text", [](TaggedValue* v) { MakeUndefinedValue(v); SetValueText(v, P("abc")); }, kTagText},
      {"fixed", [](TaggedValue* v) { MakeFixedStringValue(v, P("x"), 3); }, kTagFixedString},
      {"boolean", [](TaggedValue* v) { MakeBooleanValue(v, true); }, kTagText},
  };
  for (const TypeCase& c : cases) {
    // Clears the variable that the previous case left, which would otherwise decide the type here.
    Reset();
    if (c.make) {
      TaggedValue v;
      c.make(&v);
      SetProcessVariable(P("FLDdelimit"), &v);
    }
    // Only FLDdelimit is prepared by the cases, so the record code is checked for a RECdelimit
    // that did not exist before.
    SetDelimiterVariables(',', '\n');
    TaggedValue v;
    GetProcessVariable(P("FLDdelimit"), &v);
    EXPECT_EQ(v.tag, c.tag) << c.what;
    uint8_t field = 0, record = 0;
    GetDelimiterSettings(&field, &record);
    EXPECT_EQ(field, ',') << c.what;
    EXPECT_EQ(record, '\n') << c.what;
  }
}

}  // namespace
