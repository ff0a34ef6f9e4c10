/*
 * Runs the declaration commands by number and checks what they leave in a variable or method
 * parameter: its type, its converted value and its declared mark. A table drives the conversions
 * of a single variable, each from a reset state; later tests name several scopes in one call,
 * method parameters singly or from a number onwards, and a declared variable that is given a value
 * of another kind. Values are put in place first, a Call then builds the parameter list and runs
 * the command, and the outcome is read back from the variable tables or the method context.
 */
#include "commands/variables/declaration_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "language/variables/pointer_value.h"
#include "platform/mem/handles.h"
#include "tests/commands/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

// Command numbers.
constexpr int16_t kDeclareLongint = 282;
constexpr int16_t kDeclareText = 284;
constexpr int16_t kDeclareReal = 285;
constexpr int16_t kDeclarePicture = 286;
constexpr int16_t kDeclareString = 293;
constexpr int16_t kDeclarePointer = 301;
constexpr int16_t kDeclareBoolean = 305;
constexpr int16_t kDeclareTime = 306;
constexpr int16_t kDeclareDate = 307;
constexpr int16_t kDeclareInt64 = 354;
constexpr int16_t kDeclareBlob = 604;

class DeclarationTest : public DispatchTest {
 protected:
  // Reads the mark from the variable's entry rather than its value, so it is checked apart from
  // the tag. A null entry counts as not declared.
  static bool Declared(const std::string& name) {
    Handle variable = VariableEntry(ProcessVariableTable(), FindInVariableTable(ProcessVariableTable(), PStr(name)));
    return variable != nullptr && (VariableAttributes(variable) & kVariableDeclared) != 0;
  }
};

// The fraction tells rounding from cutting: as a longint or a time, 3.6 must become 4, not 3.
void MakeReal36(TaggedValue* v) { MakeRealValue(v, 3.6); }
void MakeLong7(TaggedValue* v) { MakeLongintValue(v, 7); }
void MakeTextAbc(TaggedValue* v) {
  MakeUndefinedValue(v);
  SetValueText(v, PStr("abc"));
}
// Twelve characters in a string of declared length 20: declared again at 10 it keeps "twelve cha",
// and as a text it is "twelve chars" with no padding up to 20.
void MakeString20(TaggedValue* v) { MakeFixedStringValue(v, PStr("twelve chars"), 20); }
void MakeTime90(TaggedValue* v) { MakeTimeValue(v, 90); }

struct Case {
  const char* what;
  void (*make)(TaggedValue*);  // null: no variable yet
  int16_t command;
  int32_t length;              // kDeclareString's declared length
  uint8_t tag;
  double number;               // for number tags
  const char* text;            // for text tags
};

TEST_F(DeclarationTest, ConvertsByTheDeclaredType) {
  // Numbers carry over between longint, real and time, but not into every number type: longint 7
  // becomes real 7, yet 0 as an eight-byte value. A text declared as a number gives 0 and a number
  // declared as a text gives an empty text, with no parsing or formatting between them.
  const Case cases[] = {
      {"real 3.6 as longint", MakeReal36, kDeclareLongint, 0, kTagLongint, 4, nullptr},
      {"longint kept", MakeLong7, kDeclareLongint, 0, kTagLongint, 7, nullptr},
      {"longint as real", MakeLong7, kDeclareReal, 0, kTagReal, 7, nullptr},
      {"text as real", MakeTextAbc, kDeclareReal, 0, kTagReal, 0, nullptr},
      {"time as real", MakeTime90, kDeclareReal, 0, kTagReal, 90, nullptr},
      {"real as time", MakeReal36, kDeclareTime, 0, kTagTime, 4, nullptr},
      {"text as string 2", MakeTextAbc, kDeclareString, 2, kTagFixedString, 0, "ab"},
      {"string 20 as string 10", MakeString20, kDeclareString, 10, kTagFixedString, 0, "twelve cha"},
      {"string as text", MakeString20, kDeclareText, 0, kTagText, 0, "twelve chars"},
      {"longint as text", MakeLong7, kDeclareText, 0, kTagText, 0, ""},
      {"text as boolean", MakeTextAbc, kDeclareBoolean, 0, kTagBoolean, 0, nullptr},
      {"longint as eight-byte", MakeLong7, kDeclareInt64, 0, kTagEightByte, 0, nullptr},
      {"nothing as text", nullptr, kDeclareText, 0, kTagText, 0, ""},
      {"nothing as date", nullptr, kDeclareDate, 0, kTagDate, 0, nullptr},
      {"text as picture", MakeTextAbc, kDeclarePicture, 0, kTagPicture, 0, nullptr},
      {"text as BLOB", MakeTextAbc, kDeclareBlob, 0, kTagBlob, 0, nullptr},
      {"longint as pointer", MakeLong7, kDeclarePointer, 0, kTagPointer, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the variable of the case before would still be there, and its declared mark
    // could satisfy the check below even if the command set none.
    Reset();
    if (c.make) {
      TaggedValue v;
      c.make(&v);
      // The variable takes over the value's handles here, so v is not cleared afterwards.
      Set("v", v);
    }
    Call call;
    // The length of a string declaration comes before the variable in the parameter list; the
    // other declarations take variables alone.
    if (c.command == kDeclareString) call.Long(c.length);
    call.Var("v").Run(c.command);
    TaggedValue v = Get("v");
    // Stops the test on a wrong tag, because the switch below picks its value reader by the
    // expected tag and would misread any other kind.
    ASSERT_EQ(v.tag, c.tag);
    EXPECT_TRUE(Declared("v"));
    switch (c.tag) {
      case kTagFixedString:
        EXPECT_EQ(ValueStringLength(&v), c.length);
        EXPECT_EQ(TextOf(v), c.text);
        break;
      case kTagText: EXPECT_EQ(TextOf(v), c.text); break;
      case kTagLongint:
      case kTagReal:
      case kTagTime:
      case kTagEightByte: EXPECT_EQ(ValueAsNumber(&v), c.number); break;
      case kTagBoolean: EXPECT_EQ(ValueBoolean(&v), 0); break;
      case kTagPicture:
      case kTagBlob: EXPECT_EQ(ValueDataSize(&v), 0u); break;
      case kTagPointer: EXPECT_TRUE(IsNilPointer(&v)); break;
      case kTagDate: EXPECT_EQ(ValueDate(&v).year, 0); break;
      default: break;
    }
  }
  EXPECT_EQ(LastRuntimeError, 0);
}

TEST_F(DeclarationTest, EveryParameterAndEveryScopeIsDeclared) {
  SetLong("a", 1);
  TaggedValue real;
  MakeRealValue(&real, 2.4);
  SetLocalVariable(PStr("$l"), &real);
  MakeRealValue(&real, 5.5);
  SetInterprocessVariable(PStr("i"), &real);
  Call call;
  // Four different starting points in one call: a holds a longint, b does not exist yet, $l is a
  // local and i is an interprocess variable named with an element index.
  call.Var("a").Var("b").Var("$l", -1, kScopeLocal).Var("i", 3, kScopeInterprocess).Run(kDeclareText);
  EXPECT_EQ(Get("a").tag, kTagText);
  EXPECT_EQ(Get("b").tag, kTagText);
  TaggedValue local, inter;
  GetLocalVariable(PStr("$l"), &local);
  GetInterprocessVariable(PStr("i"), &inter);
  EXPECT_EQ(local.tag, kTagText);
  EXPECT_EQ(inter.tag, kTagText);  // the element index is ignored
}

TEST_F(DeclarationTest, MethodParametersDirectAndIndirect) {
  ASSERT_TRUE(AllocateParameters(&context_, 3));
  // The parameters start as the reals 1.6, 2.6 and 3.6, so $1 declared as a longint rounds to 2.
  for (int16_t n = 1; n <= 3; ++n) {
    TaggedValue v;
    MakeRealValue(&v, n + 0.6);
    SetContextParameter(&context_, n, &v);
  }
  Call direct;
  direct.Param(1).Param(7).Run(kDeclareLongint);  // $7 does not exist: skipped
  EXPECT_EQ(ContextParameter(&context_, 1)->tag, kTagLongint);
  EXPECT_EQ(ValueLongint(ContextParameter(&context_, 1)), 2);
  // A parameter has no entry in a variable table; its declared mark is the flag of the value
  // itself.
  EXPECT_EQ(ContextParameter(&context_, 1)->flag, 1);
  EXPECT_EQ(ContextParameter(&context_, 2)->tag, kTagReal);
  // ${2}: parameter 2 and every one after it.
  Call indirect;
  // A negative number is the indirect form: -2 covers parameters 2 and 3, while $1 keeps the
  // longint type it was given above.
  indirect.Param(-2).Run(kDeclareText);
  EXPECT_EQ(ContextParameter(&context_, 1)->tag, kTagLongint);
  EXPECT_EQ(ContextParameter(&context_, 2)->tag, kTagText);
  EXPECT_EQ(ContextParameter(&context_, 3)->tag, kTagText);
  Call beyond;
  // With three parameters, a range that starts at 4 is empty, so $3 stays a text and is not turned
  // into a real.
  beyond.Param(-4).Run(kDeclareReal);
  EXPECT_EQ(ContextParameter(&context_, 3)->tag, kTagText);
}

TEST_F(DeclarationTest, ADeclaredBlobRefusesAPicture) {
  Call declare;
  declare.Var("b").Run(kDeclareBlob);
  // The frame is built by hand because the store function is called directly here, not through a
  // command number.
  Token b;
  InitToken(&b, kTokenVariable);
  b.second = 1;
  SetTokenName(&b, PStr("b"));
  SetTokenScope(&b, kScopeProcess);
  void* list[] = {&b};
  CommandFrame frame{};
  frame.parameters = list;
  frame.count = 1;
  StorePictureInParam(&frame, 1, AllocHandle(8));
  // The refused picture is reported as error 64, and the variable keeps its BLOB type.
  EXPECT_EQ(LastRuntimeError, 64);
  EXPECT_EQ(Get("b").tag, kTagBlob);
  // Declared even when it already held the type.
  LastRuntimeError = 0;
  // This variable gets the BLOB tag without a declaration. A command that returned early on
  // finding the right type would leave it unmarked.
  TaggedValue blob;
  MakeUndefinedValue(&blob);
  blob.tag = kTagBlob;
  Set("c", blob);
  Call again;
  again.Var("c").Run(kDeclareBlob);
  EXPECT_TRUE(Declared("c"));
}

}  // namespace
}  // namespace dispatch_test
