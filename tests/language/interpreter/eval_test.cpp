/*
 * Evaluates formulas and assignments given as text and compares the outcome with a short string
 * holding the type and value, such as "real 14", or "error" and its code. Values written by an
 * assignment are read back by a later formula, so most tests build up state in variables, the
 * running frame or the current record. Frames are entered before their locals are used and
 * restored before they are released. Where text cannot produce the wanted input, token streams are
 * built by hand.
 */
#include "language/interpreter/eval.h"

#include "eval_fixture.h"
#include "language/interpreter/operators.h"
#include "language/parser/method_names.h"
#include "language/values/array_value.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"

namespace {

struct Case {
  const char* formula;
  const char* expected;
};

}  // namespace

TEST_F(EvalTest, PrecedenceAndGrouping) {
  // Sums of whole constants come out as real. The integer division gives 16\3 = 5, then +1 makes
  // 6. The two dates are one day apart because 2004 is a leap year, and one hour is 3600 seconds,
  // so adding 60 gives 3660.
  const Case cases[] = {
      {"2+3*4", "real 14"},
      {"(2+3)*4", "real 20"},
      {"10-4-3", "real 3"},          // left to right
      {"2^3^2", "real 64"},          // left to right too
      {"-2^2", "real 4"},            // negation binds first
      {"-(2+3)", "real -5"},
      {"0x0010\\0x0003+1", "real 6"},
      {"1+1=2 & 2<3", "bool 1"},
      {"1=2 | 2<3 & 3<2", "bool 0"},  // & before |
      {"\"ab\"+\"cd\"=\"abcd\"", "bool 1"},
      {"!03/01/2004!-!02/29/2004!", "real 1"},
      {"?01:00:00?+60", "time 3660"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
}

TEST_F(EvalTest, RuntimeErrorsStopTheExpression) {
  // The error arises inside the parentheses and must come out as the result of the whole formula,
  // although *3 and the outer sum still follow.
  EXPECT_EQ(Eval("1+(2/0)*3"), "error 26");
  EXPECT_EQ(Eval("1+\"a\""), "error 54");
  EXPECT_EQ(Eval("-\"a\""), "error 54");
  // A pending error evaluates nothing.
  Line line("1+1", nullptr);
  LastRuntimeError = 7;
  TaggedValue v;
  EXPECT_EQ(EvaluateExpression(line.tokens, 0, -1, &v), 7);
  EXPECT_EQ(v.tag, kTagUndefined);
}

TEST_F(EvalTest, VariablesOfEveryScopeAndTheirElements) {
  ASSERT_EQ(Assign("vA:=5"), 0);
  ASSERT_EQ(Assign("<>vB:=\"shared\""), 0);
  TaggedValue array;
  MakeUndefinedValue(&array);
  ASSERT_TRUE(DeclareArray(&array, kTagLongint, 3, true, 0));
  // The name is a Pascal string: the octal escape is its length byte. A hexadecimal escape would
  // swallow the following "a" as another digit.
  SetProcessVariable(reinterpret_cast<ConstStringPtr>("\5aVals"), &array);
  // The real product 15 is stored as a longint because the array's type decides. Two lines on, the
  // index vA-3 is 2, and adding 1 to that element gives a real again.
  ASSERT_EQ(Assign("aVals{2}:=vA*3"), 0);
  EXPECT_EQ(Eval("aVals{2}"), "long 15");
  EXPECT_EQ(Eval("aVals{vA-3}+1"), "real 16");
  EXPECT_EQ(Eval("<>vB+\"!\""), "text shared!");
  // An index past the three elements and an index on a plain variable are different errors. The
  // failed assignment after them must leave vA at 5.
  EXPECT_EQ(Eval("aVals{4}"), "error 53");
  EXPECT_EQ(Eval("vA{1}"), "error 52");
  EXPECT_EQ(Assign("vA{1}:=2"), 52);
  EXPECT_EQ(Eval("vA"), "real 5");

  // Locals and parameters of the running frame, "${n}" included.
  MethodContext frame;
  InitMethodContext(&frame);
  ASSERT_TRUE(AllocateParameters(&frame, 2));
  MethodContext* previous = EnterContext(&frame);
  ASSERT_EQ(Assign("$1:=\"one\""), 0);
  ASSERT_EQ(Assign("$2:=2"), 0);
  ASSERT_EQ(Assign("$count:=$2+1"), 0);
  // $2 holds 2, so the computed number is 1 and the text comes from $1.
  EXPECT_EQ(Eval("${$2-1}+\"!\""), "text one!");
  EXPECT_EQ(Eval("$count"), "real 3");
  ASSERT_EQ(Assign("$0:=$count*2"), 0);
  EXPECT_EQ(Eval("$0"), "real 6");
  // The frame is a local object, so it stops being the running one before its contents are
  // released.
  RestoreContext(previous);
  ReleaseMethodContext(&frame);
}

TEST_F(EvalTest, TwoDimensionalElementsAndCharacters) {
  TaggedValue grid;
  MakeUndefinedValue(&grid);
  ASSERT_EQ(ResizeArrayValue(&grid, kTagArray2D, 2, 0), 0);
  for (int32_t row = 1; row <= 2; ++row) {
    TaggedValue r;
    MakeUndefinedValue(&r);
    ASSERT_TRUE(DeclareArray(&r, kTagRealArray, 3, true, 0));
    ASSERT_EQ(SetArrayElement(&grid, row, -1, &r), 0);
    // The local row is cleared once it is stored, so the grid has to stay usable without it; the
    // assignment to aGrid{2}{3} below relies on that.
    ClearValue(&r);
  }
  SetProcessVariable(reinterpret_cast<ConstStringPtr>("\5aGrid"), &grid);
  ASSERT_EQ(Assign("aGrid{2}{3}:=7.5"), 0);
  EXPECT_EQ(Eval("aGrid{2}{3}*2"), "real 15");

  ASSERT_EQ(Assign("vText:=\"abc\""), 0);
  // Characters count from 1, so [[2]] of "abc" is "b".
  EXPECT_EQ(Eval("vText[[2]]"), "text b");
  ASSERT_EQ(Assign("vText[[1]]:=\"X\""), 0);
  EXPECT_EQ(Eval("vText"), "text Xbc");
}

TEST_F(EvalTest, PointersToVariables) {
  ASSERT_EQ(Assign("vTarget:=4"), 0);
  ASSERT_EQ(Assign("vPtr:=->vTarget"), 0);
  EXPECT_EQ(Eval("vPtr->+1"), "real 5");
  ASSERT_EQ(Assign("vPtr->:=9"), 0);
  EXPECT_EQ(Eval("vTarget"), "real 9");
  ASSERT_EQ(Assign("vField:=->[People]Name"), 0);
  ASSERT_EQ(Assign("vField->:=\"Jones\""), 0);
  // The pointer and the field name lead to the same place in the record, so one assignment through
  // vField shows up twice.
  EXPECT_EQ(Eval("[People]Name+vField->"), "text JonesJones");
  EXPECT_EQ(Eval("vTarget->"), "error 54");  // no pointer
}

TEST_F(EvalTest, FieldsReadAndAssignInTheCurrentRecord) {
  ASSERT_EQ(Assign("[People]Name:=\"Smith\""), 0);
  ASSERT_EQ(Assign("[People]Salary:=1000"), 0);
  ASSERT_EQ(Assign("[People]Salary:=[People]Salary*1.5"), 0);
  ASSERT_EQ(Assign("[People]Notes:=\"long \"*3"), 0);
  ASSERT_EQ(Assign("[People]Notes:=[People]Notes+\"end\""), 0);
  EXPECT_EQ(Eval("[People]Name"), "text Smith");
  EXPECT_EQ(Eval("[People]Salary"), "real 1500");
  EXPECT_EQ(Eval("[People]Notes"), "text long long long end");
  // Assigning has to mark the field as changed in the record as well as store its value.
  EXPECT_TRUE(FieldChanged(Record(kPeople), 1));
  EXPECT_TRUE(FieldChanged(Record(kPeople), 4));
  // An alpha field keeps its declared length (40).
  ASSERT_EQ(Assign("[People]Name:=\"x\"*50"), 0);
  EXPECT_EQ(Eval("[People]Name"), "text " + std::string(40, 'x'));
  // The wrong kind for a field.
  EXPECT_EQ(Assign("[People]Born:=\"x\""), kErrTypeMismatch);
  // Bare fields belong to the running method's table.
  MethodContext frame;
  InitMethodContext(&frame);
  frame.tableDescriptor = People();
  frame.tableNumber = kPeople;
  frame.record = Record(kPeople);
  MethodContext* previous = EnterContext(&frame);
  // The table passed to Eval is the same here and after the frame is left. Only the running frame
  // supplies a record for the bare name, hence 1500+1 now and error 27 later.
  EXPECT_EQ(Eval("Salary+1", People()), "real 1501");
  RestoreContext(previous);
  ReleaseMethodContext(&frame);
  EXPECT_EQ(Eval("Salary+1", People()), "error 27");
  // A table with no current record.
  ReplaceCurrentRecordBuffer(kNotes, nullptr);
  EXPECT_EQ(Eval("[Notes]Id"), "error 27");
  EXPECT_EQ(Assign("[Notes]Id:=1"), 27);
}

TEST_F(EvalTest, CallsGoThroughTheHooks) {
  EXPECT_EQ(Eval("ABSOLUTE(-2)"), "error 9");  // no command library yet
  EvalHooks hooks{};
  hooks.callCommand = [](TokenStream block, int32_t start, int32_t end, TaggedValue* result) -> int16_t {
    // The command parses its own list: here it only counts its tokens.
    Token t;
    int32_t tokens = 0;
    // ReadToken moves the position forward itself, so the loop counts tokens until the end of the
    // range. The five tokens of ABSOLUTE(-2) give 5, and the formula's +1 makes 6.
    for (int32_t at = start; at < end; ++tokens) ReadToken(block, &t, &at);
    MakeLongintValue(result, tokens);
    return 0;
  };
  hooks.callMethod = [](const Token& method, TaggedValue* arguments, int16_t count,
                        TaggedValue* result) -> int16_t {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(TokenName(method)) + 1, TokenName(method)[0]),
              "Square");
    if (count != 2) return ReportRuntimeError(kErrSyntax, 0, nullptr, -1, nullptr, 0);
    // Squares the first argument and ignores the second: 1+2 is 3, squared 9, and the formula
    // doubles it to 18. With one argument the hook reports a syntax error, which becomes the
    // result of the formula.
    return ApplyOperator(&arguments[0], &arguments[0], kOpMultiply, result, 0);
  };
  InstallEvalHooks(&hooks);
  // Lets the parser recognise Square as a method name. Seven bytes are copied: the length byte and
  // six letters.
  InstallMethodNameLookup([](ConstStringPtr name, Str255 spelled) {
    if (name[0] != 6 || std::memcmp(name + 1, "Square", 6) != 0) return false;
    std::memcpy(spelled, name, 7);
    return true;
  });
  // ABSOLUTE, "(", "-", constant, ")".
  EXPECT_EQ(Eval("ABSOLUTE(-2)+1"), "real 6");
  EXPECT_EQ(Eval("Square(1+2;\"x\")*2"), "real 18");
  EXPECT_EQ(Eval("Square(1)"), "error 1");
  InstallMethodNameLookup(nullptr);
}

TEST_F(EvalTest, StoredTokensThatMakeNoExpressionAreRefused) {
  // Hand-made streams, as a damaged file could hold them.
  auto stream = [](std::vector<uint8_t> kinds) {
    TokenStream s = NewTokenStream(64);
    for (uint8_t kind : kinds) {
      Token t;
      InitToken(&t, kind);
      if (kind == kTokenConstant) {
        TaggedValue one = Real(1);
        EXPECT_EQ(0, SetTokenConstant(&t, one));
      }
      EXPECT_EQ(AppendToken(s, &t), 0);
    }
    return s;
  };
  // These parentheses balance, so only their depth of 300 can make the evaluator refuse them; the
  // other streams are malformed in their order of tokens.
  std::vector<uint8_t> deep(300, kTokenOpenParen);
  deep.push_back(kTokenConstant);
  deep.insert(deep.end(), 300, kTokenCloseParen);
  const std::vector<uint8_t> cases[] = {
      deep,
      {kTokenConstant, kTokenConstant},
      {kTokenOpenParen, kTokenConstant},
      {kTokenCloseParen},
      {},
      {kTokenString},
      {kTokenConstant, kTokenAssign, kTokenConstant},
  };
  for (const auto& kinds : cases) {
    TokenStream s = stream(kinds);
    TaggedValue v;
    EXPECT_EQ(EvaluateExpression(s, 0, -1, &v), kErrSyntax) << kinds.size();
    EXPECT_EQ(v.tag, kTagUndefined);
    // A pending error would be returned without looking at the stream, so it is cleared before the
    // assignment is tried and again before the next case.
    LastRuntimeError = 0;
    EXPECT_EQ(ExecuteAssignment(s, 0, -1), kErrSyntax) << kinds.size();
    LastRuntimeError = 0;
    DisposeTokenStream(s);
  }
}

TEST_F(EvalTest, NamedConstantsByTheirType) {
  static const NamedConstantLookup lookup{
      [](ConstStringPtr name, Str255 value, uint8_t* type) {
        // The type letter decides how the text is read: "0,5" with 'r' is one half, with a comma
        // as decimal sign, while 's' and 't' both give text. With type 0 the digits decide, so
        // "12" becomes a longint.
        const struct {
          const char* name;
          const char* value;
          uint8_t type;
        } table[] = {{"Is a longint", "9", 'L'}, {"Half", "0,5", 'r'}, {"Greeting", "hello", 's'},
                     {"Word", "word", 't'}, {"Plain", "12", 0}};
        for (const auto& c : table) {
          if (name[0] != std::strlen(c.name) || std::memcmp(name + 1, c.name, name[0]) != 0) continue;
          value[0] = uint8_t(std::strlen(c.value));
          std::memcpy(value + 1, c.value, value[0]);
          *type = c.type;
          return true;
        }
        return false;
      },
      nullptr};
  InstallNamedConstantLookup(&lookup);
  const Case cases[] = {
      {"Is a longint+1", "real 10"},
      {"Half*2", "real 1"},
      {"Greeting", "text hello"},
      {"Word+\"s\"", "text words"},
      {"Plain", "long 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.expected) << c.formula;
  InstallNamedConstantLookup(nullptr);
}
