#include "language/interpreter/debug_hooks.h"

#include <algorithm>

#include "tests/language/interpreter/executor_fixture.h"

namespace {

// A debugger that logs every hook and answers as the real one does: -3
// turns tracing on and asks for the marker to go; a positive marker is a
// live breakpoint.
struct FakeDebugger {
  std::vector<std::string> log;
  bool trace = false;
  int16_t endId = 0;
  int16_t abortAt = 0;  // statement whose stop aborts
  int16_t stepOverAt = 0;  // statement whose stop steps over
  int16_t markDuringStop = 0;  // a breakpoint set on the statement while stopped
};
FakeDebugger* fake = nullptr;

void Log(const std::string& s) { fake->log.push_back(s); }

const DebugHooks kFakeHooks = {
    [](MethodContext*) { Log("running"); },
    [](MethodContext*, int16_t end) {
      Log("begin " + std::to_string(end));
      return fake->endId;
    },
    [](MethodContext* c, int16_t marker) -> uint8_t {
      Log("check " + std::to_string(c->currentStatement) + " " + std::to_string(marker));
      if (marker == -3) {
        fake->trace = true;
        return 0;
      }
      return 1;
    },
    [](int16_t, MethodContext* c) {
      Log("stop " + std::to_string(c->currentStatement));
      if (fake->markDuringStop != 0)
        SetStatementMarker(c->statements, fake->markDuringStop, c->currentStatement);
      if (c->currentStatement == fake->abortAt) LastRuntimeError = kUserAbortCode;
      if (c->currentStatement == fake->stepOverAt) {
        c->stopAtNext = 1;
        fake->trace = false;
      }
    },
    [](int16_t id) { Log("end " + std::to_string(id)); },
    [] { Log("leave"); },
    [](int16_t method, int16_t isId) {
      Log("push " + std::to_string(method) + " " + std::to_string(isId));
    },
    [] { Log("pop"); },
    [] { return fake->trace; },
    [](bool on) { fake->trace = on; },
    [] { return true; },
};

class DebugHooksTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    fake = &debugger_;
    InstallDebugHooks(&kFakeHooks);
  }
  void TearDown() override {
    InstallDebugHooks(nullptr);
    fake = nullptr;
    ExecutorTest::TearDown();
  }
  // Runs blocks that the test keeps (to read their markers afterwards).
  static void RunBlocks(Handle blocks) {
    ExecuteMethod(blocks, int16_t(StatementCount(blocks)), nullptr, nullptr, nullptr, 0, 0, 0,
                  nullptr, -1, nullptr, 0);
  }
  FakeDebugger debugger_;
};

TEST_F(DebugHooksTest, HooksComeInOrderAroundEachStatement) {
  debugger_.endId = 7;
  Methods({{"Inner", Lines({"vX:=1"})}});
  Handle blocks = Parse(Lines({"vX:=0", "Inner"}));
  RunBlocks(blocks);
  EXPECT_EQ(LastRuntimeError, 0);
  const std::vector<std::string> expected = {
      "running", "begin 3", "check 1 0", "check 2 0",
      "push 1 0", "running", "begin 2", "check 1 0", "check 2 7", "end 7", "leave", "pop",
      "check 3 7", "end 7", "leave"};
  EXPECT_EQ(debugger_.log, expected);
  DisposeStatementBlocks(blocks);
}

TEST_F(DebugHooksTest, AOneShotStopIsTakenOnceAndItsMarkerCleared) {
  Handle blocks = Parse(Lines({"vX:=1", "vX:=2", "vX:=3"}));
  SetStatementMarker(blocks, -3, 2);
  RunBlocks(blocks);
  // Tracing stays on after the stop, so statement 3 stops too.
  const std::vector<std::string> expected = {"running", "begin 4",  "check 1 0", "check 2 -3",
                                             "stop 2",  "check 3 0", "stop 3",   "check 4 0",
                                             "end 0",   "leave"};
  EXPECT_EQ(debugger_.log, expected);
  EXPECT_EQ(TokenStreamMarker(StatementBlock(blocks, 2)), 0);

  // A breakpoint set on the statement during its stop stays.
  debugger_.trace = false;
  debugger_.markDuringStop = 5;
  SetStatementMarker(blocks, -3, 2);
  RunBlocks(blocks);
  EXPECT_EQ(TokenStreamMarker(StatementBlock(blocks, 2)), 5);
  DisposeStatementBlocks(blocks);
}

TEST_F(DebugHooksTest, TracingSkipsCommentsAndEmptyLinesAndStepsOver) {
  debugger_.trace = true;
  debugger_.stepOverAt = 1;
  Methods({{"Inner", Lines({"vY:=1"})}});
  Handle blocks = Parse(Lines({"Inner", "` note", "", "vX:=2"}));
  RunBlocks(blocks);
  std::vector<std::string> stops;
  for (const std::string& entry : debugger_.log)
    if (entry.rfind("stop", 0) == 0) stops.push_back(entry);
  // Inner runs untraced; statement 2 re-arms tracing but is a comment.
  EXPECT_EQ(stops, (std::vector<std::string>{"stop 1", "stop 4"}));
  DisposeStatementBlocks(blocks);
}

TEST_F(DebugHooksTest, AnAbortFromTheDebuggerUnwindsWithoutTheErrorMethod) {
  Methods({{"Handler", Lines({"vCalls:=1"})}, {"Inner", Lines({"vY:=1", "vY:=2"})}});
  InstallErrorMethod("Handler");
  Handle blocks = Parse(Lines({"vX:=1", "Inner", "vX:=2"}));
  SetStatementMarker(blocks, -3, 2);
  debugger_.abortAt = 1;  // the first statement of Inner, reached while tracing
  RunBlocks(blocks);
  EXPECT_EQ(LastRuntimeError, kUserAbortCode);
  EXPECT_EQ(Variable("vX"), 1);
  TaggedValue untouched;
  GetProcessVariable(P("vY"), &untouched);
  EXPECT_EQ(untouched.tag, kTagUndefined);
  GetProcessVariable(P("vCalls"), &untouched);
  EXPECT_EQ(untouched.tag, kTagUndefined);
  // Every run still ends its hooks.
  EXPECT_EQ(std::count(debugger_.log.begin(), debugger_.log.end(), "leave"), 2);
  DisposeStatementBlocks(blocks);
}

}  // namespace
