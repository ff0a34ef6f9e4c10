/*
 * Runs small lambdas as the body of command 799 to check how a command reads its parameters, sets
 * its result and stores into variables. The Call builder lays out the parameter list, With
 * registers the lambda and dispatches the number, and the lambda then works on the frame it is
 * handed. Expectations inside a lambda check what the command sees, and those after it check the
 * result cell, the variables and the run-time error left behind. The registration and EngineError
 * are global, so both are put back after each test.
 */
#include "commands/dispatch/command_parameters.h"

#include "commands/dispatch/array_parameters.h"
#include "foundation/memory/engine_error.h"
#include "platform/mem/handles.h"
#include "tests/commands/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

// Runs one routine on a frame over the call's parameters.
constexpr int16_t kProbeNumber = 799;
// Lambdas assigned here must capture nothing, as only those convert to a plain function pointer.
// RunBody looks the pointer up at dispatch, so it has to be set before the call runs.
void (*gBody)(CommandFrame*) = nullptr;
void RunBody(CommandFrame* frame) { gBody(frame); }

class ParametersTest : public DispatchTest {
 protected:
  // EngineError is not among the globals that the base fixture resets, so a value set by one test
  // would reach the next without this.
  void TearDown() override {
    SetCommandImplementation(kProbeNumber, nullptr);
    EngineError = 0;
    DispatchTest::TearDown();
  }
  void With(Call& call, void (*body)(CommandFrame*), uint8_t resultTag = kTagReal) {
    gBody = body;
    SetCommandImplementation(kProbeNumber, RunBody);
    call.Run(kProbeNumber, resultTag);
  }
};

TEST_F(ParametersTest, NumericResultsFollowTheResultTag) {
  const struct {
    uint8_t tag;
    void (*body)(CommandFrame*);
    uint8_t expectedTag;
    double expected;
  } cases[] = {
      {kTagReal, [](CommandFrame* f) { SetResultLong(f, 7); }, kTagReal, 7},
      {kTagLongint, [](CommandFrame* f) { SetResultLong(f, -7); }, kTagLongint, -7},
      {kTagLongint, [](CommandFrame* f) { SetResultReal(f, 2.9); }, kTagLongint, 2},
      {kTagLongint, [](CommandFrame* f) { SetResultReal(f, -2.9); }, kTagLongint, -2},
      {kTagLongint, [](CommandFrame* f) { SetResultReal(f, 1e12); }, kTagLongint, 2147483647},
      {kTagText, [](CommandFrame* f) { SetResultReal(f, 2.5); }, kTagReal, 2.5},
  };
  for (const auto& c : cases) {
    Call call;
    With(call, c.body, c.tag);
    EXPECT_EQ(call.result().tag, c.expectedTag);
    EXPECT_EQ(ValueAsNumber(&call.result()), c.expected);
  }
}

TEST_F(ParametersTest, TextResultsKeepAFixedLengthResult) {
  Call fixed;
  MakeFixedStringValue(&fixed.result(), PStr(""), 10);
  gBody = [](CommandFrame* f) {
    Str255 text;
    std::memset(text + 1, 'x', 40);
    text[0] = 40;
    SetResultPString(f, text);
    EXPECT_EQ(text[0], 10);  // cut in the caller's buffer
  };
  SetCommandImplementation(kProbeNumber, RunBody);
  // Dispatched directly, because Run would first make the result undefined and lose its length of
  // 10.
  fixed.Dispatch(kProbeNumber);
  EXPECT_EQ(Str(ValueString(&fixed.result())), std::string(10, 'x'));

  Call text;
  With(text, [](CommandFrame* f) {
    Handle h = AllocHandle(3);
    std::memcpy(*h, "abc", 3);
    // The body frees its handle after setting the result, and the text must still read as abc
    // after the call, so the result cannot depend on this handle.
    SetResultTextHandle(f, h);
    FreeHandle(h);
  }, kTagText);
  EXPECT_EQ(TextOf(text.result()), "abc");
  // Call releases the values given as parameters but not its result, so a text result is cleared
  // by the test.
  ClearValue(&text.result());
}

TEST_F(ParametersTest, ReadersTakeEachShape) {
  TaggedValue fixed;
  MakeFixedStringValue(&fixed, PStr(std::string(255, 'f')), 255);
  TaggedValue time;
  // This is 12307 seconds, read below both as the clock time 3:25:07 and as the plain number.
  MakeTimeValue(&time, 3 * 3600 + 25 * 60 + 7);
  Call call;
  call.Value(fixed).Value(time).Text("hello").Long(-4);
  With(call, [](CommandFrame* f) {
    Str255 text;
    CommandParamText(f, 1, text);
    // Of the 255 characters stored, the text reader delivers 254.
    EXPECT_EQ(text[0], 254);
    EXPECT_TRUE(CommandParamTextIfGiven(f, 3, text));
    EXPECT_EQ(Str(text), "hello");
    // The call has four parameters, so number 5 is past the end and counts as not given.
    EXPECT_FALSE(CommandParamTextIfGiven(f, 5, text));
    DateTimeRec rec{};
    CommandParamTime(f, 2, &rec);
    EXPECT_EQ(rec.hour, 3);
    EXPECT_EQ(rec.minute, 25);
    EXPECT_EQ(rec.second, 7);
    EXPECT_EQ(CommandParamReal(f, 2), 3 * 3600 + 25 * 60 + 7);
    EXPECT_EQ(CommandParamLong(f, 4), -4);
    // The 99 must survive: a parameter that is not given leaves the caller's variable untouched.
    int32_t n = 99;
    EXPECT_FALSE(CommandParamLongIfGiven(f, 5, &n));
    EXPECT_EQ(n, 99);
    // The handle returned is the body's to free. Parameter 4 holds a longint, for which the same
    // reader returns null.
    Handle h = CommandParamTextHandle(f, 3);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HandleByteSize(h), 5);
    FreeHandle(h);
    EXPECT_EQ(CommandParamTextHandle(f, 4), nullptr);
  });
}

TEST_F(ParametersTest, VariableAssignmentsNeedAVariableAndKeepItsKind) {
  Call expression;
  expression.Long(3);
  // The parameter is a value and not a variable token, so there is nothing to assign to.
  With(expression, [](CommandFrame* f) { EXPECT_EQ(CommandParamVariable(f, 1), nullptr); });
  EXPECT_EQ(TakeError(), kErrNotVariable);

  SetLong("vL", 1);
  TaggedValue fixed;
  MakeFixedStringValue(&fixed, PStr("old"), 4);
  Set("vS", fixed);
  Call call;
  call.Var("vL").Var("vS").Var("vNew");
  // Stores adapt to what the variable holds: 9.7 becomes 9 in the longint vL, and the fixed string
  // vS, of length 4, keeps only "long". The variable vNew has no value yet and takes the text as
  // it is.
  With(call, [](CommandFrame* f) {
    SetParamVariableReal(f, 1, 9.7);
    SetParamVariablePString(f, 2, PStr("longer text"));
    SetParamVariablePString(f, 3, PStr("a text"));
  });
  EXPECT_EQ(Get("vL").tag, kTagLongint);
  EXPECT_EQ(Number("vL"), 9);
  TaggedValue s = Get("vS");
  EXPECT_EQ(s.tag, kTagFixedString);
  EXPECT_EQ(Str(ValueString(&s)), "long");
  EXPECT_EQ(TextOf(Get("vNew")), "a text");
}

TEST_F(ParametersTest, ElementOfANonArrayLeavesTheVariableWhole) {
  SetText("vT", "keep me");
  Call call;
  // Names element 3 of a variable that holds plain text, so the store must fail before it touches
  // the old value.
  call.Var("vT", 3);
  With(call, [](CommandFrame* f) { SetParamVariableLong(f, 1, 5); });
  EXPECT_EQ(TakeError(), kErrNotArray);
  EXPECT_EQ(TextOf(Get("vT")), "keep me");
}

TEST_F(ParametersTest, MethodParameterTargetsOutsideTheCountAreLeftAlone) {
  ASSERT_TRUE(AllocateParameters(&context_, 1));
  Call call;
  // The method has one parameter, so target 2 lies outside the count: storing there raises no
  // error and its kind reads as undefined.
  call.Param(1).Param(2).Param(-1);
  With(call, [](CommandFrame* f) {
    SetParamTargetPString(f, 1, PStr("one"));
    SetParamTargetLong(f, 2, 5);
    EXPECT_EQ(GetParamTargetKind(f, 2), kTagUndefined);
    EXPECT_EQ(GetParamTargetKind(f, 3), kTagText);
  });
  EXPECT_EQ(TextOf(*ContextParameter(&context_, 1)), "one");
  EXPECT_EQ(LastRuntimeError, 0);
}

TEST_F(ParametersTest, HandlesInArrayElementsAndRefusedStores) {
  TaggedValue blobs;
  MakeUndefinedValue(&blobs);
  ASSERT_TRUE(DeclareArray(&blobs, kTagPictureArray, 2, true, 0));
  blobs.tag = kTagBlobArray;  // the same element layout: one handle each
  Set("aB", blobs);
  Call bad;
  // Element -2 is out of range, whereas -1 is what Var passes when no element is named.
  bad.Var("aB", -2);
  With(bad, [](CommandFrame* f) {
    TaggedValue v;
    EXPECT_EQ(GetParamBlobHandle(f, 1, &v), nullptr);
  });
  EXPECT_EQ(TakeError(), kErrOutOfRange);

  Call store;
  store.Var("aB", 2).Var("aB", 3);
  With(store, [](CommandFrame* f) {
    // The store takes the new handle over, so the body frees neither this one nor the one it reads
    // back.
    StoreBlobInParam(f, 1, AllocHandle(4));
    TaggedValue v;
    Handle h = GetParamBlobHandle(f, 1, &v);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HandleByteSize(h), 4);
    StoreBlobInParam(f, 2, AllocHandle(4));  // past the end: disposed
  });
  EXPECT_EQ(TakeError(), kErrOutOfRange);

  // A declared method parameter of another kind refuses the handle.
  ASSERT_TRUE(AllocateParameters(&context_, 1));
  TaggedValue text;
  MakeUndefinedValue(&text);
  SetValueText(&text, PStr("t"));
  // With this flag set the parameter keeps its text kind, and the picture is refused with
  // kErrWrongData.
  text.flag = 1;
  SetContextParameter(&context_, 1, &text);
  Call declared;
  declared.Param(1);
  With(declared, [](CommandFrame* f) { StorePictureInParam(f, 1, AllocHandle(8)); });
  EXPECT_EQ(TakeError(), kErrWrongData);
  EXPECT_EQ(ContextParameter(&context_, 1)->tag, kTagText);
}

// --- Array parameters -------------------------------------------------------

TEST_F(ParametersTest, TextArrayParametersReplaceTheVariableWhenStored) {
  SetArray("aR", kTagRealArray, {1, 2});
  SetArray("aS", kTagFixedStringArray, {1}, 3);
  Call call;
  call.Var("aR").Var("aS").Var("aEmpty");
  // Appending and setting name no parameter, so they work on one shared array that
  // SizeTextArrayParam prepares. Each array is therefore stored before the next one is sized.
  With(call, [](CommandFrame* f) {
    SizeTextArrayParam(f, 1, 0);
    AppendTextArrayElement(PStr("first"));
    AppendTextArrayElement(PStr("second"));
    StoreTextArrayParam(f, 1);

    SizeTextArrayParam(f, 2, 1);
    // The variable's strings have length 3, so "abcdef" comes back as "abc" and the array keeps
    // its fixed-string kind.
    SetTextArrayElement(1, PStr("abcdef"));
    StoreTextArrayParam(f, 2);

    SizeTextArrayParam(f, 3, 0);
    StoreTextArrayParam(f, 3);

    // Loading returns the element count, and storing the loaded array again must leave both
    // elements in place.
    EXPECT_EQ(GetTextArrayParam(f, 1), 2);
    Str255 text;
    GetTextArrayElement(2, text);
    EXPECT_EQ(Str(text), "second");
    StoreTextArrayParam(f, 1);
  });
  TaggedValue r = Get("aR");
  EXPECT_EQ(r.tag, kTagTextArray);
  EXPECT_EQ(ValueArraySize(&r), 2);
  TaggedValue s = Get("aS");
  EXPECT_EQ(s.tag, kTagFixedStringArray);
  Str255 cut;
  GetStringArrayElement(&s, 1, cut);
  EXPECT_EQ(Str(cut), "abc");
  TaggedValue empty = Get("aEmpty");
  EXPECT_EQ(empty.tag, kTagTextArray);
  EXPECT_EQ(ValueArraySize(&empty), 0);
  Str255 zero;
  // Element 0 of an array without elements reads as an empty string.
  ValueArrayGetText(&empty, 0, 255, zero);
  EXPECT_EQ(zero[0], 0);
}

TEST_F(ParametersTest, AnEngineErrorWhileBuildingLeavesTheVariable) {
  SetArray("aT", kTagTextArray, {7, 8, 9});
  Call call;
  call.Var("aT");
  With(call, [](CommandFrame* f) {
    SizeTextArrayParam(f, 1, 0);
    AppendTextArrayElement(PStr("x"));
    // Set after the append and before the store, so the store must give up and leave the three old
    // elements in aT.
    EngineError = -108;
    StoreTextArrayParam(f, 1);
  });
  EXPECT_NE(TakeError(), 0);
  EXPECT_EQ(Count("aT"), 3);
}

TEST_F(ParametersTest, NumericArrayParametersKeepTheirKind) {
  SetArray("aL", kTagLongintArray, {5});
  SetArray("aT", kTagTextArray, {1});
  Call call;
  call.Var("aL").Var("aT");
  // Both arrays go through the same steps. The longint array keeps its kind, while the text array
  // comes back as a real array.
  With(call, [](CommandFrame* f) {
    for (int16_t n : {1, 2}) {
      TaggedValue v;
      ASSERT_EQ(SizeNumericArrayParam(f, n, 3, &v), 0);
      SetNumericArrayElement(&v, 3, 42);
      EXPECT_EQ(GetNumericArrayElement(&v, 3), 42);
      StoreNumericArrayParam(f, n, &v);
    }
  });
  TaggedValue l = Get("aL");
  EXPECT_EQ(l.tag, kTagLongintArray);
  EXPECT_EQ(ValueArraySize(&l), 3);
  EXPECT_EQ(ValueArrayGetNumber(&l, 3), 42);
  TaggedValue t = Get("aT");
  EXPECT_EQ(t.tag, kTagRealArray);
  EXPECT_EQ(ValueArrayGetNumber(&t, 3), 42);
}

}  // namespace
}  // namespace dispatch_test
