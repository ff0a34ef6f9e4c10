/*
 * Checks reading, assigning, converting and releasing through a VariableRef, which holds a name, a
 * scope and an array element, with -1 for the variable as a whole. Variables are written by
 * reference and then looked at by name or through their table, so a wrong table, type or element
 * shows up. An assignment hands the value over, except through AssignVariableRef, after which the
 * caller still owns its own.
 */
#include "language/variables/variable_refs.h"

#include <cstring>

#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "tests/language/variables/language_fixture.h"

namespace {

class VariableRefs : public LanguageFixture {
 protected:
  // The element is set after MakeNamedVariableRef has filled the reference, so that the caller's
  // choice stands.
  VariableRef Ref(const char* name, int16_t scope = kScopeProcess, int32_t element = -1) {
    VariableRef ref;
    MakeNamedVariableRef(P(name), scope, &ref);
    ref.element = element;
    return ref;
  }
  // The result is for looking only: a text handle in it still belongs to the variable, so the
  // tests do not clear it.
  TaggedValue Read(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    return v;
  }
};

TEST_F(VariableRefs, ScopesReachTheirTables) {
  VariableTable locals = {nullptr, 0};
  CurrentLanguageState()->localVariables = &locals;
  // The same name is used in all three scopes with the numbers 1, 2 and 3. A reference that
  // reached the wrong table would leave a count other than 1 or read another number.
  struct Case { int16_t scope; VariableTable* table; } cases[] = {
      {kScopeLocal, &locals}, {kScopeProcess, ProcessVariableTable()},
      {kScopeInterprocess, &InterprocessVariables}};
  int32_t n = 1;
  for (const Case& c : cases) {
    VariableRef ref = Ref("v", c.scope);
    TaggedValue v;
    MakeLongintValue(&v, n);
    SetVariableByRef(&ref, &v);
    EXPECT_EQ(c.table->count, 1) << c.scope;
    GetVariableByRef(&ref, &v);
    EXPECT_EQ(ValueLongint(&v), n) << c.scope;
    ++n;
  }
  // The table is a local of this test and the fixture does not clear it, so it is detached from
  // the state and emptied here.
  CurrentLanguageState()->localVariables = nullptr;
  ClearVariableTable(&locals);
  // Without a running method the local scope reaches nothing.
  VariableRef local = Ref("v", kScopeLocal);
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueText(&v, P("lost"));
  SetVariableByRef(&local, &v);  // released, not leaked
  GetVariableByRef(&local, &v);
  EXPECT_EQ(v.tag, kTagUndefined);
}

TEST_F(VariableRefs, ElementsOfArraysAreReadAndAssigned) {
  TaggedValue array;
  MakeUndefinedValue(&array);
  ASSERT_TRUE(DeclareArray(&array, kTagLongintArray, 3, true, 0));
  SetProcessVariable(P("aVals"), &array);
  VariableRef ref = Ref("aVals", kScopeProcess, 2);
  TaggedValue v;
  MakeLongintValue(&v, 77);
  SetVariableByRef(&ref, &v);
  GetVariableByRef(&ref, &v);
  EXPECT_EQ(ValueToLongint(&v), 77);
  EXPECT_EQ(LastRuntimeError, 0);
  AssignLongintToVariable(&ref, 78);
  GetVariableByRef(&ref, &v);
  EXPECT_EQ(ValueToLongint(&v), 78);
  // Reading by name gives the whole array, which must still be a longint array of three after the
  // two element assignments.
  TaggedValue whole = Read("aVals");
  EXPECT_EQ(whole.tag, kTagLongintArray);
  EXPECT_EQ(ValueArraySize(&whole), 3);
}

TEST_F(VariableRefs, AnElementOfANonArrayReportsFiftyTwoAndTheReadGoesOn) {
  TaggedValue v;
  MakeLongintValue(&v, 5);
  SetProcessVariable(P("vNum"), &v);
  VariableRef ref = Ref("vNum", kScopeProcess, 3);
  // The read reports 52 but still delivers the whole value, 5. The assignment below reports 52 as
  // well but stores nothing, so vNum stays 5 and not 6.
  GetVariableByRef(&ref, &v);
  EXPECT_EQ(LastRuntimeError, 52);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), 5);
  // Cleared so that the next 52 is known to come from the assignment.
  LastRuntimeError = 0;
  MakeLongintValue(&v, 6);
  SetVariableByRef(&ref, &v);
  EXPECT_EQ(LastRuntimeError, 52);
  EXPECT_EQ(ValueLongint(Addr(Read("vNum"))), 5);
}

TEST_F(VariableRefs, TypedAssignmentsFollowTheVariablesType) {
  // vOther gets no value beforehand, so it shows which type a missing variable takes: the longint
  // 13 arrives as the real 13.0, while vLong stays a longint.
  VariableRef longint = Ref("vLong"), other = Ref("vOther"), fixed = Ref("vFixed"),
              text = Ref("vText");
  TaggedValue v;
  MakeLongintValue(&v, 0);
  SetVariableByRef(&longint, &v);
  MakeFixedStringValue(&v, P("x"), 4);
  SetVariableByRef(&fixed, &v);
  MakeUndefinedValue(&v);
  SetValueText(&v, P("old text"));
  SetVariableByRef(&text, &v);

  AssignLongintToVariable(&longint, 12);
  AssignLongintToVariable(&other, 13);
  EXPECT_EQ(Read("vLong").tag, kTagLongint);
  TaggedValue r = Read("vOther");
  EXPECT_EQ(r.tag, kTagReal);
  EXPECT_EQ(ValueReal(&r), 13.0);

  // The variable was made with length 4, so the seven letters are cut to "abcd" and the type
  // stays.
  AssignPStringToVariableRef(&fixed, P("abcdefg"));
  r = Read("vFixed");
  EXPECT_EQ(r.tag, kTagFixedString);
  Str255 s;
  GetValueString(&r, s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "abcd");

  // The text's own handle handed back: the copy is made before the release.
  AssignTextToVariableRef(&text, ValueTextHandle(Addr(Read("vText"))));
  GetValueString(Addr(Read("vText")), s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "old text");

  // The real travels as two 32-bit halves, the low one first. 3.25 is exact in binary, so the
  // result can be compared for equality.
  double pi = 3.25;
  uint64_t bits;
  std::memcpy(&bits, &pi, 8);
  AssignRealToVariableRef(&text, uint32_t(bits), uint32_t(bits >> 32));
  r = Read("vText");
  EXPECT_EQ(r.tag, kTagReal);
  EXPECT_EQ(ValueReal(&r), 3.25);

  // Booleans, times and dates do not adapt to the variable: vOther changes from real to each of
  // these types in turn.
  AssignBooleanToVariableRef(&other, 1);
  EXPECT_EQ(Read("vOther").tag, kTagBoolean);
  AssignTimeToVariableRef(&other, 3600);
  EXPECT_EQ(ValueTime(Addr(Read("vOther"))), 3600);
  AssignDateToVariableRef(&other, DateRec{17, 12, 2026});
  EXPECT_EQ(Read("vOther").tag, kTagDate);
}

TEST_F(VariableRefs, AssignVariableRefConvertsOrRefuses) {
  VariableRef ref = Ref("vNum");
  TaggedValue v;
  MakeLongintValue(&v, 1);
  SetVariableByRef(&ref, &v);
  MakeRealValue(&v, 8.0);
  // With true, the value must convert to the variable's type: the real 8.0 becomes the longint 8,
  // but a date is refused and the 8 stays. With false, the date replaces both value and type.
  EXPECT_TRUE(AssignVariableRef(&ref, &v, true));
  TaggedValue r = Read("vNum");
  EXPECT_EQ(r.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&r), 8);

  MakeDateValue(&v, DateRec{1, 1, 2000});
  EXPECT_FALSE(AssignVariableRef(&ref, &v, true));
  EXPECT_EQ(ValueLongint(Addr(Read("vNum"))), 8);
  EXPECT_TRUE(AssignVariableRef(&ref, &v, false));
  EXPECT_EQ(Read("vNum").tag, kTagDate);

  // A missing variable takes the value as it is; the caller keeps its own.
  MakeUndefinedValue(&v);
  SetValueText(&v, P("mine"));
  VariableRef fresh = Ref("vFresh");
  EXPECT_TRUE(AssignVariableRef(&fresh, &v, true));
  EXPECT_EQ(Read("vFresh").tag, kTagText);
  // Two different handles prove that the text was copied, so v still has to be cleared below.
  EXPECT_NE(ValueTextHandle(Addr(Read("vFresh"))), ValueTextHandle(&v));
  ClearValue(&v);
}

TEST_F(VariableRefs, ReleaseKeepsRowsOfTwoDimensionalReads) {
  VariableRef whole = Ref("v"), element = Ref("v", kScopeProcess, 1);
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueText(&v, P("freed"));
  ReleaseParameterValue(&whole, &v);
  EXPECT_EQ(v.tag, kTagUndefined);
  ASSERT_TRUE(DeclareArray(&v, kTagLongintArray, 1, true, 0));
  // Noted before the release, because v is undefined afterwards and the handle would be lost. With
  // an element reference the elements stay allocated, and the test frees them itself.
  Handle elements = ValueArrayElements(&v);
  ReleaseParameterValue(&element, &v);
  EXPECT_EQ(v.tag, kTagUndefined);
  EXPECT_GT(HandleByteSize(elements), 0);  // not released
  FreeHandle(elements);
}

TEST_F(VariableRefs, KindsOfReferences) {
  VariableRef ref = Ref("vName");
  EXPECT_EQ(VariableRefKind(&ref), 0);
  // The first two bytes of the body are written by hand: the compact length, then the kind byte
  // that decides between 2 and 1. The plain name above gives 0.
  ref.body[0] = kCompactRefLength;
  ref.body[1] = kCompactRefDirect;
  EXPECT_EQ(VariableRefKind(&ref), 2);
  ref.body[1] = kCompactRefProcess;
  EXPECT_EQ(VariableRefKind(&ref), 1);
}

}  // namespace

namespace {

TEST_F(VariableRefs, ElementsByNameUseTheNotedIndexes) {
  TaggedValue array;
  MakeUndefinedValue(&array);
  // Declared with no elements; the appends make elements 1 and 2, so the noted index 2 picks
  // "two".
  ASSERT_TRUE(DeclareArray(&array, kTagTextArray, 0, true, 0));
  ASSERT_EQ(ValueArrayAppendText(&array, P("one")), 0);
  ASSERT_EQ(ValueArrayAppendText(&array, P("two")), 0);
  SetProcessVariable(P("aNames"), &array);
  CurrentLanguageState()->notedElement = 2;
  TaggedValue v;
  GetArrayElementByName(P("aNames"), &v);
  Str255 s;
  GetValueString(&v, s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "two");
  ClearValue(&v);  // an element read is a copy
  // Past the two elements the read gives an undefined value and, unlike an element of a non-array,
  // reports no error.
  CurrentLanguageState()->notedElement = 9;
  GetArrayElementByName(P("aNames"), &v);
  EXPECT_EQ(v.tag, kTagUndefined);
  EXPECT_EQ(LastRuntimeError, 0);
}

}  // namespace
