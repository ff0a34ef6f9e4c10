#include "commands/variables/declaration_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "language/variables/pointer_value.h"
#include "platform/mem/handles.h"
#include "tests/commands/variables/command_call.h"

namespace {

class DeclarationTest : public CommandTest {
 protected:
  static bool Declared(const std::string& name) {
    Handle variable = VariableEntry(ProcessVariableTable(), FindInVariableTable(ProcessVariableTable(), PStr(name)));
    return variable != nullptr && (VariableAttributes(variable) & kVariableDeclared) != 0;
  }
};

void MakeReal36(TaggedValue* v) { MakeRealValue(v, 3.6); }
void MakeLong7(TaggedValue* v) { MakeLongintValue(v, 7); }
void MakeTextAbc(TaggedValue* v) {
  MakeUndefinedValue(v);
  SetValueText(v, PStr("abc"));
}
void MakeString20(TaggedValue* v) { MakeFixedStringValue(v, PStr("twelve chars"), 20); }
void MakeTime90(TaggedValue* v) { MakeTimeValue(v, 90); }

struct Case {
  const char* what;
  void (*make)(TaggedValue*);  // null: no variable yet
  CommandImplementation command;
  int32_t length;              // CMD_DECLARE_STRING's declared length
  uint8_t tag;
  double number;               // for number tags
  const char* text;            // for text tags
};

TEST_F(DeclarationTest, ConvertsByTheDeclaredType) {
  const Case cases[] = {
      {"real 3.6 as longint", MakeReal36, CMD_DECLARE_LONGINT, 0, kTagLongint, 4, nullptr},
      {"longint kept", MakeLong7, CMD_DECLARE_LONGINT, 0, kTagLongint, 7, nullptr},
      {"longint as real", MakeLong7, CMD_DECLARE_REAL, 0, kTagReal, 7, nullptr},
      {"text as real", MakeTextAbc, CMD_DECLARE_REAL, 0, kTagReal, 0, nullptr},
      {"time as real", MakeTime90, CMD_DECLARE_REAL, 0, kTagReal, 90, nullptr},
      {"real as time", MakeReal36, CMD_DECLARE_TIME, 0, kTagTime, 4, nullptr},
      {"text as string 2", MakeTextAbc, CMD_DECLARE_STRING, 2, kTagFixedString, 0, "ab"},
      {"string 20 as string 10", MakeString20, CMD_DECLARE_STRING, 10, kTagFixedString, 0, "twelve cha"},
      {"string as text", MakeString20, CMD_DECLARE_TEXT, 0, kTagText, 0, "twelve chars"},
      {"longint as text", MakeLong7, CMD_DECLARE_TEXT, 0, kTagText, 0, ""},
      {"text as boolean", MakeTextAbc, CMD_DECLARE_BOOLEAN, 0, kTagBoolean, 0, nullptr},
      {"longint as eight-byte", MakeLong7, CMD_DECLARE_INT64, 0, kTagEightByte, 0, nullptr},
      {"nothing as text", nullptr, CMD_DECLARE_TEXT, 0, kTagText, 0, ""},
      {"nothing as date", nullptr, CMD_DECLARE_DATE, 0, kTagDate, 0, nullptr},
      {"text as picture", MakeTextAbc, CMD_DECLARE_PICTURE, 0, kTagPicture, 0, nullptr},
      {"text as BLOB", MakeTextAbc, CMD_DECLARE_BLOB, 0, kTagBlob, 0, nullptr},
      {"longint as pointer", MakeLong7, CMD_DECLARE_POINTER, 0, kTagPointer, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    if (c.make) {
      TaggedValue v;
      c.make(&v);
      Set("v", v);
    }
    CommandCall call;
    if (c.command == CMD_DECLARE_STRING) call.Long(c.length);
    call.Var("v").Run(c.command);
    TaggedValue v = Get("v");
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
  CommandCall call;
  call.Var("a").Var("b").Var("$l", -1, kScopeLocal).Var("i", 3, kScopeInterprocess).Run(CMD_DECLARE_TEXT);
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
  for (int16_t n = 1; n <= 3; ++n) {
    TaggedValue v;
    MakeRealValue(&v, n + 0.6);
    SetContextParameter(&context_, n, &v);
  }
  CommandCall direct;
  direct.Parameter(1).Parameter(7).Run(CMD_DECLARE_LONGINT);  // $7 does not exist: skipped
  EXPECT_EQ(ContextParameter(&context_, 1)->tag, kTagLongint);
  EXPECT_EQ(ValueLongint(ContextParameter(&context_, 1)), 2);
  EXPECT_EQ(ContextParameter(&context_, 1)->flag, 1);
  EXPECT_EQ(ContextParameter(&context_, 2)->tag, kTagReal);
  // ${2}: parameter 2 and every one after it.
  CommandCall indirect;
  indirect.Parameter(-2).Run(CMD_DECLARE_TEXT);
  EXPECT_EQ(ContextParameter(&context_, 1)->tag, kTagLongint);
  EXPECT_EQ(ContextParameter(&context_, 2)->tag, kTagText);
  EXPECT_EQ(ContextParameter(&context_, 3)->tag, kTagText);
  CommandCall beyond;
  beyond.Parameter(-4).Run(CMD_DECLARE_REAL);
  EXPECT_EQ(ContextParameter(&context_, 3)->tag, kTagText);
}

TEST_F(DeclarationTest, ADeclaredBlobRefusesAPicture) {
  CommandCall declare;
  declare.Var("b").Run(CMD_DECLARE_BLOB);
  CommandCall give;
  give.Var("b").Run([](CommandFrame* frame) { StorePictureInParam(frame, 1, AllocHandle(8)); });
  EXPECT_EQ(LastRuntimeError, 64);
  EXPECT_EQ(Get("b").tag, kTagBlob);
  // Declared even when it already held the type.
  LastRuntimeError = 0;
  TaggedValue blob;
  MakeUndefinedValue(&blob);
  blob.tag = kTagBlob;
  Set("c", blob);
  CommandCall again;
  again.Var("c").Run(CMD_DECLARE_BLOB);
  EXPECT_TRUE(Declared("c"));
}

}  // namespace
