/*
 * Checks how the okValue of the language state and the process variable OK are kept in step. SetOK
 * takes the number already stored in the state and fits it to the type OK has, whereas SetOKValue
 * takes the number as an argument, stores it in the state too and leaves a longint.
 */
#include "language/variables/ok_variable.h"

#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "tests/language/variables/language_fixture.h"

namespace {

class OKVariable : public LanguageFixture {
 protected:
  TaggedValue OK() {
    TaggedValue v;
    GetProcessVariable(P("OK"), &v);
    return v;
  }
};

TEST_F(OKVariable, SetOKKeepsTheNumberTypesAndMakesOthersReal) {
  const TypeCase cases[] = {
      {"absent", nullptr, kTagReal},
      {"longint", [](TaggedValue* v) { MakeLongintValue(v, 0); }, kTagLongint},
      {"real", [](TaggedValue* v) { MakeRealValue(v, 0); }, kTagReal},
      {"eight-byte", [](TaggedValue* v) { std::memset(v, 0, sizeof *v); v->tag = kTagEightByte; },
       kTagEightByte},
      {"text", [](TaggedValue* v) { MakeUndefinedValue(v); SetValueText(v, P("no")); }, kTagReal},
      {"date", [](TaggedValue* v) { MakeDateValue(v, DateRec{1, 2, 2003}); }, kTagReal},
  };
  for (const TypeCase& c : cases) {
    Reset();
    if (c.make) {
      TaggedValue v;
      c.make(&v);
      SetProcessVariable(P("OK"), &v);
    }
    // Set after Reset, which initialises the state again.
    CurrentLanguageState()->okValue = 1;
    SetOK();
    TaggedValue ok = OK();
    EXPECT_EQ(ok.tag, c.tag) << c.what;
    // An eight-byte number is compared by halves: 1 is a low half of 1 and a high half of 0.
    if (ok.tag == kTagEightByte) {
      EXPECT_EQ(ValueEightByteLow(&ok), 1) << c.what;
      EXPECT_EQ(ValueEightByteHigh(&ok), 0) << c.what;
    } else {
      EXPECT_EQ(ValueToLongint(&ok), 1) << c.what;
    }
  }
}

TEST_F(OKVariable, SetOKWritesTheProcessVariableEvenWhileLocalsAreCurrent) {
  VariableTable locals = {nullptr, 0};
  VariableTable* previous = SetCurrentVariableTable(&locals);
  CurrentLanguageState()->okValue = 1;
  SetOK();
  SetCurrentVariableTable(previous);
  // The count of 0 shows that SetOK passed over the current table.
  EXPECT_EQ(locals.count, 0);
  EXPECT_EQ(ValueToLongint(Addr(OK())), 1);
}

TEST_F(OKVariable, SetOKValueMakesALongint) {
  TaggedValue v;
  // A real is a type that SetOK would keep, so the longint tag below shows that SetOKValue does
  // not.
  MakeRealValue(&v, 0);
  SetProcessVariable(P("OK"), &v);
  SetOKValue(1);
  EXPECT_EQ(OK().tag, kTagLongint);
  EXPECT_EQ(ValueLongint(Addr(OK())), 1);
  EXPECT_EQ(CurrentLanguageState()->okValue, 1);
}

}  // namespace
