// Stops of methods run by the interpreter: breakpoints with skip counts and
// conditions, catches, TRACE, and the commands that end a stop.
#include "tests/debugger/debugger_fixture.h"

namespace {

TEST_F(DebuggerTest, ASkipCountLetsThreeHitsPassThenEveryHitStops) {
  LoopMethod();
  int32_t id = Breakpoint("Loop", 4);
  ASSERT_GT(id, 0);
  manager_->FindBreakpoint(id)->SetSkipCount(3);
  watch() = "$i";
  Run(Lines({"Loop"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(watches(), (std::vector<std::string>{"4", "5", "6", "7", "8", "9", "10"}));
  ASSERT_EQ(stops().size(), 7u);
  EXPECT_EQ(Stops()[0], "Loop | 4 | Breakpoint");
  // The reason and the chain, newest first, on one line.
  EXPECT_EQ(stops()[0], " | Loop | 4 | Breakpoint | Loop");
  EXPECT_EQ(Variable("vHits"), 10);
}

TEST_F(DebuggerTest, ConditionsDecideByTheirValue) {
  struct Case {
    const char* condition;
    std::vector<std::string> stopsAt;  // $i at each stop
  } cases[] = {
      {"$i>8", {"9", "10"}},
      {"$i/0>1", {}},                // cannot be evaluated: never stops
      {"vNowhere>1", {}},            // nor can an unknown variable
      {"\"text\"", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},  // not a boolean: passes
  };
  LoopMethod();
  watch() = "$i";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    watches().clear();
    manager_->RemoveAllBreakpoints();
    int32_t id = Breakpoint("Loop", 4);
    std::string text = c.condition;
    // The length goes in by pointer and is checked again afterwards, so the condition sits in a
    // writable buffer with room for 255 bytes. The bytes carry no terminator; length alone marks
    // their end.
    uint8_t buffer[256];
    std::memcpy(buffer, text.data(), text.size());
    int16_t length = int16_t(text.size());
    ASSERT_TRUE(manager_->SetBreakpointCondition(id, buffer, &length, 255));
    EXPECT_GT(length, 0);
    Run(Lines({"Loop"}));
    // A condition that fails to evaluate, such as $i/0>1, must not leave its error in the method
    // being debugged.
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(watches(), c.stopsAt);
  }
}

TEST_F(DebuggerTest, StepOverRunsTheCalleeUntracedUnlessABreakpointIsThere) {
  CallingMethods();
  Breakpoint("Outer", 2);
  script() = {"5", "8"};
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 2 | Breakpoint", "Outer | 3 | "}));

  stops().clear();
  Breakpoint("Callee", 2);
  script() = {"5", "8"};
  Run(Lines({"Outer"}));
  // The step over still ends at the next statement of the method it began in.
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 2 | Breakpoint", "Callee | 2 | Breakpoint", "Outer | 3 | "}));
  EXPECT_EQ(stops()[1], " | Callee | 2 | Breakpoint | Callee < Outer");
  EXPECT_EQ(Variable("vY"), 2);
}

TEST_F(DebuggerTest, ReturnToCallerStopsAtTheCallersNextStatement) {
  CallingMethods();
  Breakpoint("Callee", 1);
  script() = {"4", "8"};
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Callee | 1 | Breakpoint", "Outer | 3 | "}));
  EXPECT_EQ(Variable("vY"), 2);
  // In the outermost method it turns tracing off.
  stops().clear();
  // Callee's breakpoint from the first half is still set and stops after the 4 as well: turning
  // tracing off does not disable breakpoints.
  Breakpoint("Outer", 1);
  script() = {"4"};
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 1 | Breakpoint", "Callee | 1 | Breakpoint"}));
  EXPECT_FALSE(CurrentDebugState()->traceFlag);
}

TEST_F(DebuggerTest, TraceStepsIntoCalleesAndAbortUnwinds) {
  Methods({{"Callee", Lines({"vA:=1"})}, {"Outer", Lines({"TRACE", "Callee", "vY:=2"})}});
  // Tracing passes over the end position (it stops there only for a
  // breakpoint or return to caller).
  script() = {"2", "2", "1"};
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 2 | TRACE command", "Callee | 1 | ", "Outer | 3 | "}));
  EXPECT_EQ(LastRuntimeError, kUserAbortError);
  TaggedValue y;
  GetProcessVariable(P("vY"), &y);
  EXPECT_EQ(y.tag, kTagUndefined);
}

TEST_F(DebuggerTest, NoTraceWithShiftIgnoresTraceUntilTheOutermostMethodReturns) {
  Methods({{"Inner", Lines({"TRACE", "vA:=1"})}, {"Outer", Lines({"TRACE", "Inner", "Inner", "vB:=1"})}});
  script() = {"8s"};
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 2 | TRACE command"}));

  // A breakpoint still stops meanwhile.
  stops().clear();
  Breakpoint("Inner", 2);
  script() = {"8s", "8"};
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 2 | TRACE command", "Inner | 2 | Breakpoint",
                                               "Inner | 2 | Breakpoint"}));
  // Once the outermost method returned, TRACE stops again.
  stops().clear();
  manager_->RemoveAllBreakpoints();
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 2 | TRACE command", "Inner | 2 | TRACE command",
                                               "Inner | 2 | TRACE command"}));
}

TEST_F(DebuggerTest, AUserWithoutDesignAccessNeverStopsAndKeepsTheTraceFlag) {
  CallingMethods();
  designAccess() = false;
  Breakpoint("Outer", 2);
  Run(Lines({"Outer"}));
  EXPECT_TRUE(stops().empty());
  EXPECT_TRUE(CurrentDebugState()->traceFlag);
  EXPECT_EQ(Variable("vY"), 2);
}

TEST_F(DebuggerTest, TheNewestMatchingCatchStopsAndVariableCatchesNever) {
  Methods({{"Work", Lines({"vA:=1", "ALERT (\"x\")", "Callee", "vB:=vA+1"})}, {"Callee", Lines({"vC:=1"})}});
  auto parsed = [](const char* text) { return NewCatchFromText(reinterpret_cast<const uint8_t*>(text), int16_t(std::strlen(text))); };
  CatchEntry* command = manager_->AddCatch(parsed("ALERT"));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->KindCode(), kCatchCommand);
  manager_->AddCatch(parsed("vA"));
  manager_->AddCatch(parsed("Callee"));
  Run(Lines({"Work"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Work | 2 | Catch: ALERT", "Work | 3 | Catch: Callee"}));

  // Two catches on one statement: the newer stops.
  stops().clear();
  manager_->RemoveAllCatches();
  Run(Lines({"vA:=0"}));
  manager_->AddCatch(parsed("vA=1"));
  manager_->AddCatch(parsed("Callee"));
  Run(Lines({"Work"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Work | 2 | Catch: ", "Work | 3 | Catch: Callee",
                                               "Callee | 1 | Catch: ", "Work | 4 | Catch: "}));
}

TEST_F(DebuggerTest, CatchTextsMakeTheirKinds) {
  struct Case {
    const char* text;
    uint32_t kind;  // 0: none
    const char* subject;
  } cases[] = {
      {"ALERT", kCatchCommand, "ALERT"},
      {"ALERT (\"x\")", kCatchExpression, "ALERT(\"x\")"},
      {"Callee", kCatchMethod, "Callee"},
      {"vCount", kCatchVariable, "vCount"},
      {"", 0, ""},
      {"(", 0, ""},
  };
  // Callee must exist before the texts are read: a bare name that matches a method gives a method
  // catch, while vCount, which matches none, gives a variable catch.
  Methods({{"Callee", Lines({"vC:=1"})}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The caller owns the entry returned here. Its subject is not the typed text byte for byte:
    // ALERT ("x") comes back without the space.
    std::unique_ptr<CatchEntry> entry(NewCatchFromText(reinterpret_cast<const uint8_t*>(c.text), int16_t(std::strlen(c.text))));
    if (c.kind == 0) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->KindCode(), c.kind);
    Str255 subject;
    entry->SubjectText(subject, 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(subject + 1), subject[0]), c.subject);
  }
}

}  // namespace

namespace {

// Passing false to AddBreakpoint makes a breakpoint that its first stop uses up: none is left
// after the first run, and the second run adds nothing to the one stop recorded.
TEST_F(DebuggerTest, ABreakpointThatIsNotSetStopsOnceAtTheEndPosition) {
  CallingMethods();
  ProjectMethodLocation outer(MethodId("Outer"), true);
  ASSERT_GT(manager_->AddBreakpoint(&outer, 4, false), 0);
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 4 | Breakpoint"}));
  EXPECT_EQ(manager_->BreakpointCount(), 0);
  Run(Lines({"Outer"}));
  EXPECT_EQ(stops().size(), 1u);
}

}  // namespace
