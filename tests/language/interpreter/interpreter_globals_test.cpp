/*
 * Fills the interpreter's globals with distinct values, saves them to an array of pointers, loads
 * a new process's set over them and loads the saved set back, checking the globals after each
 * load.
 */
#include "language/interpreter/interpreter_globals.h"

#include "tests/language/interpreter/executor_fixture.h"

namespace {

TEST_F(ExecutorTest, InterpreterGlobalsTravelWithTheProcess) {
  MethodContext frame;
  InitMethodContext(&frame);
  TaggedValue result;
  ExecutionContext = &frame;
  CurrentCommandNumber = 221;
  CurrentCommandResult = &result;
  LastRuntimeError = 26;
  CurrentMethodNumber = 4;
  ExecutedTextCount = 2;
  ErrorMethodDepth = 1;
  CompiledAbortRequest = -2000;
  RuntimeErrorCode = -9996;
  ErrorMethodHandled = 1;
  void* first[kInterpreterGlobalCount];
  SaveInterpreterGlobals(first);
  EXPECT_EQ(first[0], &frame);

  // A process it starts inherits the method number only.
  void* started[kInterpreterGlobalCount];
  // Must run before the load below: it is given only the array to fill, so method number 4 has to
  // come from the globals still in place.
  NewProcessInterpreterGlobals(started);
  LoadInterpreterGlobals(started);
  EXPECT_EQ(ExecutionContext, nullptr);
  EXPECT_EQ(CurrentMethodNumber, 4);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(ErrorMethodDepth, 0);
  EXPECT_EQ(CurrentCommandResult, nullptr);

  LoadInterpreterGlobals(first);
  EXPECT_EQ(ExecutionContext, &frame);
  EXPECT_EQ(CurrentCommandNumber, 221);
  EXPECT_EQ(CurrentCommandResult, &result);
  EXPECT_EQ(LastRuntimeError, 26);
  EXPECT_EQ(ExecutedTextCount, 2);
  EXPECT_EQ(ErrorMethodDepth, 1);
  EXPECT_EQ(CompiledAbortRequest, -2000);
  EXPECT_EQ(RuntimeErrorCode, -9996);
  EXPECT_EQ(ErrorMethodHandled, 1);
  // The frame is local to this test, so the global must not keep pointing at it.
  ExecutionContext = nullptr;
}

}  // namespace
