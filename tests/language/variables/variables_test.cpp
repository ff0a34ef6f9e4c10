/*
 * Checks the variable tables from lookup to release: sorted names, the interprocess prefix and
 * mark, locals, change marks, shared and borrowed process tables, and a failed creation. The tests
 * store through one call and then read through another or look at the table's count. The fixture
 * empties the current process table and the interprocess table around each test; a table or state
 * that a test fills itself must be detached and emptied by that test.
 */
#include "language/variables/variables.h"

#include <cstring>

#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"
#include "platform/mem/handles.h"
#include "tests/language/variables/language_fixture.h"

namespace {

class Variables : public LanguageFixture {};

// Answers -999 for a variable that is missing or not a longint, so absence can be checked in one
// expression; no test here stores that number.
int32_t LongintOf(ConstStringPtr name) {
  TaggedValue v;
  GetVariable(name, &v);
  return v.tag == kTagLongint ? ValueLongint(&v) : -999;
}

void Assign(const char* name, int32_t n) {
  TaggedValue v;
  MakeLongintValue(&v, n);
  AssignVariable(P(name), &v);
}

TEST_F(Variables, TableStaysSortedAndFindAnswersInsertionPlaces) {
  const char* names[] = {"vM", "vC", "vX", "vA", "vQ"};
  // The names go in unsorted, each with its index as value, so the order checked below comes from
  // the table and not from the calls.
  for (int i = 0; i < 5; ++i) Assign(names[i], i);
  VariableTable* table = ProcessVariableTable();
  ASSERT_EQ(table->count, 5);
  const char* sorted[] = {"vA", "vC", "vM", "vQ", "vX"};
  for (int i = 0; i < 5; ++i) {
    Str31 name;
    VariableName(VariableEntry(table, i + 1), name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), sorted[i]);
    EXPECT_EQ(FindVariable(P(sorted[i])), i + 1);
  }
  // A missing name answers minus the place, counted from 1, where it would be inserted. "vB"
  // belongs between "vA" and "vC", at place 2, hence -2; "vZ" would follow the five entries, hence
  // -6; "a" sorts before them, hence -1.
  EXPECT_EQ(FindVariable(P("vB")), -2);
  EXPECT_EQ(FindVariable(P("vZ")), -6);
  EXPECT_EQ(FindVariable(P("a")), -1);
  Assign("vC", 42);  // an assignment to an existing name adds nothing
  EXPECT_EQ(table->count, 5);
  EXPECT_EQ(LongintOf(P("vC")), 42);
}

TEST_F(Variables, EmptyTableFindsMinusOne) {
  EXPECT_EQ(FindVariable(P("anything")), -1);
  TaggedValue v;
  GetVariable(P("anything"), &v);
  EXPECT_EQ(v.tag, kTagUndefined);
  EXPECT_EQ(CurrentLanguageState()->foundEntry, -1);
  Assign("x", 1);
  GetVariable(P("y"), &v);
  // foundEntry tells two kinds of miss apart: -1 after a search of an empty table, 0 when the
  // table has entries but not this name.
  EXPECT_EQ(CurrentLanguageState()->foundEntry, 0);
  GetVariable(P("x"), &v);
  EXPECT_EQ(CurrentLanguageState()->foundEntry, 1);
}

TEST_F(Variables, NamesAreCutTo31Characters) {
  // The name has 34 characters, and the first 31 end with "01234". A name that differs only after
  // that point, as with "XYZ" below, reaches the same variable.
  Assign("abcdefghijklmnopqrstuvwxyz01234567", 7);
  EXPECT_EQ(LongintOf(P("abcdefghijklmnopqrstuvwxyz01234")), 7);
  EXPECT_EQ(LongintOf(P("abcdefghijklmnopqrstuvwxyz01234XYZ")), 7);
}

TEST_F(Variables, PrefixAndMarkReachOneInterprocessVariable) {
  Assign("<>vShared", 5);
  Assign("vShared", 1);
  EXPECT_EQ(InterprocessVariables.count, 1);
  EXPECT_EQ(ProcessVariableTable()->count, 1);
  EXPECT_EQ(LongintOf(P("<>vShared")), 5);
  // The single byte D7 in front of a name does the same as "<>", for reads here and for an
  // assignment below.
  EXPECT_EQ(LongintOf(P("\xD7vShared")), 5);
  EXPECT_EQ(LongintOf(P("vShared")), 1);
  TaggedValue v;
  // This call already fixes the scope, so the name goes without prefix or mark.
  GetInterprocessVariable(P("vShared"), &v);
  EXPECT_EQ(ValueLongint(&v), 5);
  Assign("\xD7vShared", 6);
  EXPECT_EQ(LongintOf(P("<>vShared")), 6);
  EXPECT_EQ(InterprocessVariables.count, 1);
}

TEST_F(Variables, NamesThatNameNothingAreHarmless) {
  // The prefix or mark alone, an empty name, a compact compiled reference.
  for (const char* name : {"", "<>", "\xD7", "\x05\x01\x10\x00\x00\x00"}) {
    unsigned char pname[8] = {0};
    // The compact reference contains zero bytes, at which the strlen in P would stop after three
    // characters. Its six bytes are copied directly, and the leading 5 already serves as the
    // length byte.
    if (name[0] == 5) std::memcpy(pname, name, 6);
    else std::memcpy(pname, P(name).s, sizeof pname);
    TaggedValue v;
    MakeLongintValue(&v, 3);
    AssignVariable(pname, &v);
    GetVariable(pname, &v);
    EXPECT_EQ(v.tag, kTagUndefined);
  }
  EXPECT_EQ(ProcessVariableTable()->count, 0);
  EXPECT_EQ(InterprocessVariables.count, 0);
}

TEST_F(Variables, LocalsLiveInTheRunningMethodsTable) {
  TaggedValue v;
  MakeLongintValue(&v, 9);
  SetLocalVariable(P("i"), &v);  // outside a method: nothing
  GetLocalVariable(P("i"), &v);
  EXPECT_EQ(v.tag, kTagUndefined);

  VariableTable locals = {nullptr, 0};
  // Naming the table in the state is enough for the local calls. GetVariable goes by the current
  // table instead, so it finds "i" only between the two SetCurrentVariableTable calls below.
  CurrentLanguageState()->localVariables = &locals;
  MakeLongintValue(&v, 9);
  SetLocalVariable(P("i"), &v);
  GetLocalVariable(P("i"), &v);
  EXPECT_EQ(ValueLongint(&v), 9);
  GetProcessVariable(P("i"), &v);
  EXPECT_EQ(v.tag, kTagUndefined);

  // The executor may make the locals the table that GetVariable searches.
  VariableTable* previous = SetCurrentVariableTable(&locals);
  EXPECT_EQ(LongintOf(P("i")), 9);
  SetCurrentVariableTable(previous);
  EXPECT_EQ(LongintOf(P("i")), -999);
  CurrentLanguageState()->localVariables = nullptr;
  ClearVariableTable(&locals);
}

TEST_F(Variables, StoresMarkChangesAndKeepAttributes) {
  Assign("v", 1);
  Handle variable = VariableEntry(ProcessVariableTable(), 1);
  EXPECT_EQ(VariableChangeWord(variable), kVariableChanged);
  // Creating the variable has already marked it, so the word is cleared to show that a later store
  // marks it again.
  SetVariableChangeWord(variable, 0);
  SetVariableAttributes(variable, kVariableDisabled);
  TaggedValue v;
  MakeLongintValue(&v, 2);
  StoreVariableValue(ProcessVariableTable(), 1, &v);
  EXPECT_EQ(VariableChangeWord(variable), kVariableChanged);
  // VariableIsDisabled takes no name, so this read has to come first to make "v" the variable it
  // answers for.
  GetProcessVariable(P("v"), &v);
  EXPECT_TRUE(VariableIsDisabled(false));
  EXPECT_FALSE(VariableIsDisabled(true));

  // Above event level 32 only the always-mark switch marks.
  static int16_t level = 40;
  SetEventLevelReader([] { return level; });
  AlwaysMarkChanges = 0;
  SetVariableChangeWord(variable, 0);
  StoreVariableValue(ProcessVariableTable(), 1, &v);
  EXPECT_EQ(VariableChangeWord(variable), 0u);
  // Reset touches neither the switch nor the reader, so both are set here for the tests that
  // follow.
  AlwaysMarkChanges = 1;
  SetEventLevelReader(nullptr);
}

TEST_F(Variables, TextValuesMoveIntoTheVariableAndAreFreedWithTheTable) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueText(&v, P("hello"));
  // The variable takes over the text here, so v is not cleared. The value read back is not cleared
  // either, since the table still owns its text.
  SetProcessVariable(P("vText"), &v);
  TaggedValue read;
  GetProcessVariable(P("vText"), &read);
  Str255 text;
  GetValueString(&read, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "hello");
  // The fixture's ClearVariableTable frees the text (the sanitizer checks).
}

// Globals, because the state source takes plain functions, which cannot reach a test's locals.
LanguageState gFirst, gSecond;
LanguageState* SecondState() { return &gSecond; }
LanguageState* StateOf(int16_t n) { return n == 1 ? &gFirst : n == 2 ? &gSecond : nullptr; }

TEST_F(Variables, ACountOfMinusFiveUsesTheFirstProcesssVariables) {
  InitLanguageState(&gFirst);
  InitLanguageState(&gSecond);
  // The second state is the current one, and this count marks it as sharing. Assigning vShared
  // therefore raises the first state's count to 1 and leaves the marker in place.
  gSecond.variables.count = kSharedProcessVariables;
  LanguageStateSource source = {SecondState, StateOf};
  InstallLanguageStateSource(&source);
  Assign("vShared", 4);
  EXPECT_EQ(gFirst.variables.count, 1);
  EXPECT_EQ(gSecond.variables.count, kSharedProcessVariables);
  ClearVariableTable(&gFirst.variables);
  // A first process that shares as well cannot lend a table.
  gFirst.variables.count = kSharedProcessVariables;
  // With both states marked, the current one gets a table of its own, and its count goes from the
  // marker to 1.
  Assign("vOwn", 1);
  EXPECT_EQ(gSecond.variables.count, 1);
  ClearVariableTable(&gSecond.variables);
  // The source is a local of this test, so it is uninstalled before the fixture's TearDown asks
  // for the current state.
  InstallLanguageStateSource(nullptr);
}

}  // namespace

namespace {

TEST_F(Variables, BorrowedVariablesAreFlaggedAsSwappedWhileTheyStandIn) {
  VariableTable other{nullptr, 0};
  {
    BorrowedProcessVariables own(ProcessVariableTable());  // its own table: no swap
    EXPECT_EQ(CurrentLanguageState()->variablesSwapped, 0);
  }
  {
    BorrowedProcessVariables borrowed(&other);
    EXPECT_EQ(CurrentLanguageState()->variablesSwapped, 1);
    {
      VariableTable third{nullptr, 0};
      BorrowedProcessVariables nested(&third);
      EXPECT_EQ(CurrentLanguageState()->variablesSwapped, 1);
    }
    // The end of the inner loan must not clear the flag, because the outer one still stands; it
    // returns to 0 only after both.
    EXPECT_EQ(CurrentLanguageState()->variablesSwapped, 1);
  }
  EXPECT_EQ(CurrentLanguageState()->variablesSwapped, 0);
}

TEST_F(Variables, ErrorIsTheRuntimeErrorCode) {
  // The name ERROR never enters the process table: reading it gives RuntimeErrorCode as a longint
  // and assigning it sets that code, which is why the count stays 0.
  RuntimeErrorCode = -9988;
  TaggedValue v;
  GetVariable(P("ERROR"), &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), -9988);
  MakeLongintValue(&v, 0);
  AssignVariable(P("ERROR"), &v);
  EXPECT_EQ(RuntimeErrorCode, 0);
  EXPECT_EQ(ProcessVariableTable()->count, 0);
  // An interprocess variable of that name is an ordinary one.
  MakeLongintValue(&v, 3);
  AssignVariable(P("<>ERROR"), &v);
  EXPECT_EQ(InterprocessVariables.count, 1);
  EXPECT_EQ(RuntimeErrorCode, 0);
}

TEST_F(Variables, ReleasingAStateAtAProcessEndFreesItsOwnVariablesOnly) {
  // This state is not installed as the current one, so AssignVariableIn is given its table
  // directly. Both the variable's text and the text in newValue belong to the state and must go
  // with it.
  LanguageState state;
  InitLanguageState(&state);
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueText(&v, P("owned"));
  AssignVariableIn(&state.variables, P("vText"), &v);
  MakeUndefinedValue(&state.newValue);
  SetValueText(&state.newValue, P("scratch"));
  ReleaseLanguageState(&state);  // the sanitizer reports what stays
  EXPECT_EQ(state.variables.count, 0);
  EXPECT_EQ(state.newValue.tag, kTagUndefined);
  // The marker means that the state has no entries of its own, so the release only has to bring
  // the count back to 0.
  state.variables.count = kSharedProcessVariables;
  ReleaseLanguageState(&state);
  EXPECT_EQ(state.variables.count, 0);
}

}  // namespace

namespace {

TEST_F(Variables, AShortageOnCreationRaisesTheMemoryErrorAndKeepsTheTable) {
  Assign("vFirst", 1);
  // A budget of what is in use would still let purgeable data (resources
  // another test loaded) make room: none at all leaves the creation short.
  SetMemoryBudget(0);
  TaggedValue v;
  MakeLongintValue(&v, 2);
  AssignVariable(P("vSecond"), &v);
  // Put back before the checks, so that the shortage covers just the one assignment and does not
  // reach later tests.
  SetMemoryBudget(-1);
  EXPECT_NE(LastRuntimeError, 0);
  // The failed creation must leave no partial entry: the count stays 1, vFirst keeps its value and
  // vSecond reads as undefined.
  EXPECT_EQ(ProcessVariableTable()->count, 1);
  EXPECT_EQ(LongintOf(P("vFirst")), 1);
  GetVariable(P("vSecond"), &v);
  EXPECT_EQ(v.tag, kTagUndefined);
}

}  // namespace
