/*
 * Runs method texts through the executor and checks what they leave behind: $0, process variables,
 * the last runtime error and the calls made to installed hooks. Marker variables such as vRan show
 * how far a method got before it stopped. The errors, variables and hooks are global state, so
 * tests reset them between runs that must not affect each other. The later tests call the
 * executor's other entry points, which take a single token stream or a caller's block of
 * parameters.
 */
#include "language/interpreter/executor.h"

#include "language/interpreter/command_calls.h"
#include "language/interpreter/field_access.h"
#include "language/parser/line_parser.h"
#include "tests/language/interpreter/executor_fixture.h"

namespace {

// One method given line by line, with the number expected in its $0.
struct ControlCase {
  const char* what;
  std::vector<std::string> lines;
  double result;
};

TEST_F(ExecutorTest, ControlStructuresRunToTheirResult) {
  // The step of -3 visits 10, 7, 4 and 1, and each round shifts by two digits: 10, 1007, 100704,
  // 10070401. The nested case adds 1, then 1+10, then 1+10+1, which makes 24. The counter at the
  // longint limit must end after two rounds, although no larger longint exists to step to.
  const ControlCase cases[] = {
      {"If taken", {"If (1<2)", "$0:=1", "Else", "$0:=2", "End if"}, 1},
      {"Else taken", {"If (1>2)", "$0:=1", "Else", "$0:=2", "End if"}, 2},
      {"If without Else skipped", {"$0:=5", "If (1>2)", "$0:=1", "End if"}, 5},
      {"While sums", {"$i:=1", "$0:=0", "While ($i<=4)", "$0:=$0+$i", "$i:=$i+1", "End while"}, 10},
      {"While never entered", {"$0:=7", "While (1>2)", "$0:=0", "End while"}, 7},
      {"Repeat runs once at least", {"$0:=0", "Repeat", "$0:=$0+1", "Until (1<2)"}, 1},
      {"Repeat until", {"$0:=1", "Repeat", "$0:=$0*2", "Until ($0>=64)"}, 64},
      {"For up", {"$0:=0", "For ($i;1;5)", "$0:=$0+$i", "End for"}, 15},
      {"For down with a step", {"$0:=0", "For ($i;10;1;-3)", "$0:=$0*100+$i", "End for"},
       10070401},
      {"For without a round", {"$0:=3", "For ($i;5;1)", "$0:=0", "End for"}, 3},
      {"For leaves the counter past the end", {"For ($i;1;3)", "End for", "$0:=$i"}, 4},
      {"A longint counter at the range's edge",
       {"$0:=0", "For ($i;0x7FFFFFFE;0x7FFFFFFF)", "$0:=$0+1", "End for"}, 2},
      {"Case: first true branch only",
       {"Case of", ": (1>2)", "$0:=1", ": (2>1)", "$0:=2", ": (3>1)", "$0:=3", "Else", "$0:=4",
        "End case"},
       2},
      {"Case: Else", {"Case of", ": (1>2)", "$0:=1", "Else", "$0:=4", "End case"}, 4},
      {"Case: nothing true, no Else", {"$0:=9", "Case of", ": (1>2)", "$0:=1", "End case"}, 9},
      {"Nested loops and If",
       {"$0:=0", "For ($i;1;3)", "$j:=0", "While ($j<$i)", "$j:=$j+1", "If ($j=2)", "$0:=$0+10",
        "Else", "$0:=$0+1", "End if", "End while", "End for"},
       24},
      {"Comments and empty lines", {"` start", "", "$0:=2  ` two", "If (1<2)", "` only", "End if"},
       2},
  };
  for (const ControlCase& c : cases) {
    TaggedValue result = Run(Lines(c.lines));
    EXPECT_EQ(LastRuntimeError, 0) << c.what;
    EXPECT_EQ(Number(result), c.result) << c.what;
    LastRuntimeError = 0;
  }
}

TEST_F(ExecutorTest, UnmatchedControlLinesRunNothing) {
  const std::vector<std::string> methods[] = {
      {"vRan:=1", "End if"},
      {"vRan:=1", "If (1<2)"},
      {"vRan:=1", "While (1<2)", "End for"},
      {"vRan:=1", "If (1<2)", "Else", "Else", "End if"},
      {"vRan:=1", "Case of", ": (1<2)", "Else", ": (1<2)", "End case"},
      {"vRan:=1", ": (1<2)"},
  };
  for (const auto& lines : methods) {
    // Clears the variables too, so a vRan left by one case cannot pass for one set by the next.
    Reset();
    Run(Lines(lines));
    // The first line is valid in each case, yet vRan stays undefined: the control lines are
    // matched before any statement runs.
    EXPECT_EQ(LastRuntimeError, kErrSyntax) << lines.back();
    TaggedValue ran;
    GetProcessVariable(P("vRan"), &ran);
    EXPECT_EQ(ran.tag, kTagUndefined) << lines.back();
  }
}

TEST_F(ExecutorTest, UnreadableCodeIsReported) {
  // A token that does not read: nothing runs.
  Handle blocks = Parse(Lines({"vRan:=1", "vRan:=2"}));
  (*StatementBlock(blocks, 2))[kTokenStreamHeadSize] = char(kTokenFirstInvalid);
  ExecuteMethod(blocks, 2, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, -1, nullptr, 0);
  EXPECT_EQ(LastRuntimeError, kErrSyntax);
  TaggedValue ran;
  GetProcessVariable(P("vRan"), &ran);
  EXPECT_EQ(ran.tag, kTagUndefined);
  DisposeStatementBlocks(blocks);

  // A line kept as raw text stops the method where it stands; a count past
  // the table runs what the table holds.
  LastRuntimeError = 0;
  blocks = Parse(Lines({"vRan:=1", "vRan:=2", "vRan:=3"}));
  ExecuteMethod(blocks, 9, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, -1, nullptr, 0);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vRan"), 3);
  TokenStream raw = StatementBlock(blocks, 2);
  // Empties the second line's stream before the raw text goes in, so the block holds nothing but
  // that text.
  ASSERT_TRUE(SetTokenStreamUsed(raw, 0));
  ASSERT_EQ(AppendRawLine(Bytes("vRan:=+"), 7, raw), 0);
  ExecuteMethod(blocks, 3, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, -1, nullptr, 0);
  EXPECT_EQ(LastRuntimeError, kErrSyntax);
  // The variable was 3 after the run before; 1 shows that the first line ran again and the method
  // stopped at the second.
  EXPECT_EQ(Variable("vRan"), 1);
  DisposeStatementBlocks(blocks);
}

TEST_F(ExecutorTest, LoopsYieldEachRoundAndAReplyWaitsForTheMethod) {
  // Static because the port takes plain functions, which cannot capture locals. Statics also
  // outlive the test, so both are reset before use.
  static int32_t yields;
  static std::vector<int> reply;
  yields = 0;
  reply.clear();
  ProcessPort port = {};
  port.yield = [] { ++yields; };
  port.replyProgress = []() -> uint8_t { return 1; };
  port.setReplyProgress = [](uint8_t flag) { reply.push_back(flag); };
  InstallProcessPort(&port);
  Run(Lines({"$i:=0", "While ($i<3)", "$i:=$i+1", "End while", "For ($i;1;3)", "End for",
             "Repeat", "$i:=$i-1", "Until ($i<3)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  // While yields in each of its three rounds, For only twice in three rounds, and Repeat once,
  // since $i falls from 3 to 2 and ends it.
  EXPECT_EQ(yields, 3 + 2 + 1);
  // The flag was 1 on entry, so it is switched off for the run and put back to 1 afterwards.
  EXPECT_EQ(reply, (std::vector<int>{0, 1}));
}

TEST_F(ExecutorTest, AMethodSeesTheContextItIsRunWith) {
  static MethodContext seen;
  InstallCommandDispatcher([](TokenStream, int32_t, int32_t, TaggedValue*) -> int16_t {
    // Copies the context while the method is running, because it is no longer the current one once
    // ExecuteMethod returns.
    seen = *ExecutionContext;
    return 0;
  });
  Handle blocks = Parse(Lines({"ARRAY LONGINT(aX;1)"}));
  int window = 0;
  // The pushed subtable number is expected as the one entry of the context's path, though it is
  // not an argument of the call.
  PushSubtablePath(6);
  ExecuteMethod(blocks, 1, people_, nullptr, blocks, 1, -1, 8, &window, -1, nullptr, 12);
  PopSubtablePath();
  EXPECT_EQ(seen.tableDescriptor, people_);
  EXPECT_EQ(seen.tableNumber, 1);
  ASSERT_EQ(seen.pathLength, 1);
  EXPECT_EQ(seen.path[0], 6);
  EXPECT_EQ(seen.phase, 8);
  EXPECT_EQ(seen.form, blocks);
  EXPECT_EQ(seen.formWindow, &window);
  EXPECT_EQ(seen.methodNumber, 12);
  EXPECT_EQ(seen.parameterCount, 0);
  EXPECT_EQ(ExecutionContext, nullptr);
  DisposeStatementBlocks(blocks);
}

TEST_F(ExecutorTest, CommandLinesGoToTheDispatcherOrAreUnknown) {
  Run(Lines({"ARRAY LONGINT(aVals;3)", "aVals{2}:=7", "$0:=aVals{2}"}));
  EXPECT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0], FindCommandByName(P("ARRAY LONGINT")));

  // Without it, the command library's dispatcher, none in these tests.
  InstallCommandDispatcher(nullptr);
  // The unknown command stops the method at its second line, so vRan keeps the 1 from the first.
  Run(Lines({"vRan:=1", "ARRAY LONGINT(aVals;3)", "vRan:=2"}));
  EXPECT_EQ(LastRuntimeError, kErrCommandNotAvailable);
  EXPECT_EQ(Variable("vRan"), 1);
}

TEST_F(ExecutorTest, ADivisionByZeroStopsTheChainAndRunsTheErrorMethodOnce) {
  // Main calls Divide, which fails on 4/0. The lines after the failing one and after each call
  // must not run, so vAfter, vMain and vLast keep their 0.
  Methods({{"Handler", Lines({"vCalls:=vCalls+1", "vCode:=ERROR"})},
           {"Divide", Lines({"vAfter:=0", "$0:=$1/0", "vAfter:=1"})},
           {"Main", Lines({"vMain:=0", "$0:=Divide (4)", "vMain:=1"})}});
  InstallErrorMethod("Handler");
  Run(Lines({"vCalls:=0", "vLast:=0", "$0:=Main", "vLast:=1"}));
  EXPECT_EQ(LastRuntimeError, kErrDivisionByZero);
  // Three levels unwind with the same error, the outer text, Main and Divide, but the handler
  // counts one call.
  EXPECT_EQ(Variable("vCalls"), 1);
  EXPECT_EQ(Variable("vCode"), kErrDivisionByZero);
  EXPECT_EQ(Variable("vAfter"), 0);
  EXPECT_EQ(Variable("vMain"), 0);
  EXPECT_EQ(Variable("vLast"), 0);
  EXPECT_EQ(ErrorMethodDepth, 0);

  // An error inside the error method does not run it again.
  Reset();
  // Written again after Reset, along with the error method's name. The handler raises its count
  // before it fails, so a second run would show as 2.
  Methods({{"Handler", Lines({"vCalls:=vCalls+1", "vX:=1/0"})}});
  InstallErrorMethod("Handler");
  Run(Lines({"vCalls:=0", "vX:=2/0"}));
  EXPECT_EQ(Variable("vCalls"), 1);
  EXPECT_EQ(LastRuntimeError, kErrDivisionByZero);
}

TEST_F(ExecutorTest, AbortsUnwindWithoutTheErrorMethod) {
  Methods({{"Handler", Lines({"vCalls:=vCalls+1"})},
           {"Inner", Lines({"ARRAY LONGINT(aX;1)", "vInner:=1"})}});
  InstallErrorMethod("Handler");
  for (int16_t code : {kUserAbortCode, int16_t(2000), int16_t(2001), int16_t(10001)}) {
    static int16_t raised;
    // The dispatcher is a plain function without captures, so the code to raise reaches it through
    // a static.
    raised = code;
    InstallCommandDispatcher([](TokenStream, int32_t, int32_t, TaggedValue*) {
      LastRuntimeError = raised;
      return raised;
    });
    Run(Lines({"vCalls:=0", "vInner:=0", "Inner", "vCalls:=5"}));
    EXPECT_EQ(LastRuntimeError, code);
    // Zero proves two things: the handler did not add 1, and the line after the call to Inner did
    // not set 5.
    EXPECT_EQ(Variable("vCalls"), 0) << code;
    EXPECT_EQ(Variable("vInner"), 0) << code;
    LastRuntimeError = 0;
  }
}

TEST_F(ExecutorTest, TooLittleStackRunsNothing) {
  static int32_t left;
  ProcessPort port = {};
  port.stackLeft = [] { return left; };
  port.boundToConnection = [] { return false; };
  InstallProcessPort(&port);
  // One byte less than a method needs outside a connection, so the check has to fail right at its
  // limit.
  left = kStackReserve + kMethodStackNeed - 1;
  Run(Lines({"vRan:=1"}));
  EXPECT_EQ(LastRuntimeError, kStackFullCode);
  EXPECT_EQ(RuntimeErrorCode, kStackFullCode);
  TaggedValue ran;
  GetProcessVariable(P("vRan"), &ran);
  EXPECT_EQ(ran.tag, kTagUndefined);

  // A connection's process needs less; the error method of a stack error
  // gets 4000 bytes more.
  LastRuntimeError = 0;
  port.boundToConnection = [] { return true; };
  InstallProcessPort(&port);
  Run(Lines({"vRan:=1"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vRan"), 1);

  InstallProcessPort(&port);
  // 3000 bytes short of what a connection needs; the extra 4000 allowed for this error leave 1000
  // to spare, so the handler can run.
  left = kStackReserve + kConnectionStackNeed - 3000;
  Methods({{"Handler", Lines({"vHandled:=1"})}});
  LastRuntimeError = kStackFullCode;
  bool running = false;
  RunErrorMethod(P("Handler"), &running);
  EXPECT_TRUE(running);
  EXPECT_EQ(Variable("vHandled"), 1);
  // A handler that succeeds does not clear the error it was run for, and the extra allowance ends
  // with it.
  EXPECT_EQ(LastRuntimeError, kStackFullCode);
  EXPECT_EQ(StackMarginReduction, 0);
}

TEST_F(ExecutorTest, EndlessRecursionStopsAtTheStackCheck) {
  // Nothing in Down ends the recursion, so only the stack check can. The depth reached depends on
  // the stack, hence a lower bound instead of an exact count.
  Methods({{"Down", Lines({"vDepth:=vDepth+1", "$0:=Down"})}});
  Run(Lines({"vDepth:=0", "$0:=Down"}));
  EXPECT_EQ(LastRuntimeError, kStackFullCode);
  EXPECT_GT(Variable("vDepth"), 10);
}

TEST_F(ExecutorTest, InterpretEvaluatesOrRunsInANewFrame) {
  TokenStream expression = nullptr;
  const std::string sum = "3+4*2";
  ASSERT_EQ(ParseFormula(nullptr, &expression, Bytes(sum), int32_t(sum.size()), 0), 0);
  TaggedValue value;
  // With 0 before the last argument the stream is evaluated into the value; the calls that pass 1
  // run it as a statement and take no result.
  EXPECT_EQ(Interpret(nullptr, nullptr, nullptr, expression, 0, &value), 0);
  EXPECT_EQ(Number(value), 11);
  DisposeTokenStream(expression);

  // With a method context: its locals and parameters, which keep what the
  // run assigned.
  MethodContext given;
  InitMethodContext(&given);
  ASSERT_TRUE(AllocateParameters(&given, 1));
  TaggedValue one;
  MakeRealValue(&one, 5);
  SetContextParameter(&given, 1, &one);
  TokenStream statement = nullptr;
  const std::string assign = "$local:=$1*2";
  ASSERT_EQ(ParseFormula(nullptr, &statement, Bytes(assign), int32_t(assign.size()), 0), 0);
  EXPECT_EQ(Interpret(nullptr, nullptr, &given, statement, 1, nullptr), 0);
  DisposeTokenStream(statement);
  // Locals are looked up in the running frame, so the given one is entered again to read $local,
  // which is 5*2. The name is passed without its $.
  MethodContext* previous = EnterContext(&given);
  TaggedValue local;
  GetLocalVariable(P("local"), &local);
  RestoreContext(previous);
  EXPECT_EQ(Number(local), 10);
  ReleaseMethodContext(&given);
  EXPECT_EQ(ExecutionContext, nullptr);
}

TEST_F(ExecutorTest, DatabaseMethodsFillTheCallersBlock) {
  Handle blocks = Parse(Lines({"$0:=$1+$2", "$2:=0"}));
  // One slot for $0 and one for each of the two parameters, in that order.
  Handle slots = AllocZeroedHandle(3 * kTaggedValueSize);
  TaggedValue* values = reinterpret_cast<TaggedValue*>(*slots);
  MakeUndefinedValue(&values[0]);
  MakeRealValue(&values[1], 2);
  MakeRealValue(&values[2], 40);
  ExecuteDatabaseMethod(blocks, int16_t(StatementCount(blocks)), 2, slots, 3);
  // The block is a handle whose memory may move during the run, so the pointer is taken again
  // before reading.
  values = reinterpret_cast<TaggedValue*>(*slots);
  EXPECT_EQ(Number(values[0]), 42);
  // The method's assignment to $2 has to come back in the caller's block, replacing the 40 that
  // went in.
  EXPECT_EQ(Number(values[2]), 0);
  FreeHandle(slots);

  DisposeStatementBlocks(blocks);

  // No parameters at all (count -1, no block): $0 still has a slot.
  blocks = Parse(Lines({"$0:=1", "vRan:=1"}));
  ExecuteDatabaseMethod(blocks, int16_t(StatementCount(blocks)), -1, nullptr, 3);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vRan"), 1);
  DisposeStatementBlocks(blocks);
}

}  // namespace

TEST_F(ExecutorTest, AStatementWhoseTokensChangedRunsItsNewTokens) {
  auto parse = [](const char* line) {
    TokenStream stream = nullptr;
    EXPECT_EQ(ParseFormula(nullptr, &stream, reinterpret_cast<const uint8_t*>(line), int32_t(std::strlen(line)), 0), 0);
    return stream;
  };
  TokenStream kept = parse("vA:=1");
  ASSERT_EQ(Interpret(nullptr, nullptr, nullptr, kept, 1, nullptr), 0);
  EXPECT_EQ(Variable("vA"), 1);
  // The same handle now holds another statement (a method edited in place).
  for (const char* line : {"vA:=vA+41", "vA:=\"x\"+\"y\""}) {
    TokenStream other = parse(line);
    // Keeps the handle but replaces its size and bytes, so anything remembered for that handle
    // from the earlier run no longer fits. The statements take vA from 1 to 42 and then to the
    // text "xy".
    ResizeHandle(kept, HandleByteSize(other));
    std::memcpy(*kept, *other, size_t(HandleByteSize(other)));
    DisposeTokenStream(other);
    ASSERT_EQ(Interpret(nullptr, nullptr, nullptr, kept, 1, nullptr), 0);
  }
  TaggedValue v;
  GetProcessVariable(P("vA"), &v);
  EXPECT_EQ(Text(v), "xy");
  DisposeTokenStream(kept);
}
