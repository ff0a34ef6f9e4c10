/*
 * Checks which pointer values count as nil, and that reading and assigning through a variable
 * pointer reaches the variable of the pointer's scope. A pointer made here is released with
 * ClearValue before its TaggedValue is used for the next one.
 */
#include "language/variables/pointer_value.h"

#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "tests/language/variables/language_fixture.h"

namespace {

class PointerValue : public LanguageFixture {};

TEST_F(PointerValue, NilPointers) {
  TaggedValue none;
  MakeLongintValue(&none, 0);
  EXPECT_TRUE(IsNilPointer(&none));
  TaggedValue p;
  ASSERT_TRUE(MakeVariablePointer(&p, kScopeProcess, P(""), -1));
  EXPECT_TRUE(IsNilPointer(&p));
  ClearValue(&p);
  ASSERT_TRUE(MakeFieldPointer(&p, 0, 0));
  EXPECT_TRUE(IsNilPointer(&p));
  ClearValue(&p);
  ASSERT_TRUE(MakeFieldPointer(&p, 2, 0));  // a table pointer
  EXPECT_FALSE(IsNilPointer(&p));
  VariableRef ref;
  // A table pointer is not nil, yet it names no variable, so no reference can come from it.
  EXPECT_FALSE(PointerVariableRef(&p, &ref));
  ClearValue(&p);
}

TEST_F(PointerValue, DereferenceReadsAndAssignsThePointedVariable) {
  // Scope 9 is expected to land among the process variables, as kScopeProcess does.
  struct Case { int16_t scope; const char* readName; } cases[] = {
      {kScopeProcess, "vTarget"}, {kScopeInterprocess, "<>vTarget"}, {9, "vTarget"}};
  // Each case stores its own number (10, 11, 12).
  int32_t n = 10;
  for (const Case& c : cases) {
    Reset();
    TaggedValue p, v;
    ASSERT_TRUE(MakeVariablePointer(&p, c.scope, P("vTarget"), -1));
    EXPECT_FALSE(IsNilPointer(&p));
    MakeLongintValue(&v, n);
    EXPECT_TRUE(SetPointedVariable(&p, &v));
    GetVariable(P(c.readName), &v);
    EXPECT_EQ(ValueLongint(&v), n) << c.scope;
    EXPECT_TRUE(GetPointedVariable(&p, &v));
    EXPECT_EQ(ValueLongint(&v), n) << c.scope;
    ClearValue(&p);
    ++n;
  }
}

}  // namespace
