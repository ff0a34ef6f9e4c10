#include "language/interpreter/method_calls.h"

#include "tests/language/interpreter/executor_fixture.h"

namespace {

TEST_F(ExecutorTest, MethodsCallEachOtherWithParametersAndResults) {
  Methods({{"Square", Lines({"$0:=$1*$1"})},
           {"SumOfSquares", Lines({"$0:=Square ($1)+Square ($2)"})},
           // Its own locals and parameters: the caller's stay as they were.
           {"Clobber", Lines({"$x:=100", "$1:=0"})}});
  TaggedValue result = Run(Lines({"$x:=3", "$0:=SumOfSquares ($x;4)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Number(result), 25);

  result = Run(Lines({"$x:=3", "$y:=5", "Clobber ($y)", "$0:=$x*10+$y"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Number(result), 35);
}

TEST_F(ExecutorTest, ACallRunsUnderItsNumberAndItsCallChainFrame) {
  static std::vector<int16_t> seen;
  seen.clear();
  DebugHooks hooks = {};
  hooks.callChainPushCode = [](int16_t method, int16_t) { seen.push_back(method); };
  hooks.callChainSetRunning = [](MethodContext* c) {
    seen.push_back(int16_t(CurrentMethodNumber * 10 + c->methodNumber));
  };
  hooks.callChainPop = [] { seen.push_back(-1); };
  InstallDebugHooks(&hooks);
  Methods({{"First", Lines({"vA:=1"})}, {"Second", Lines({"First"})}});
  CurrentMethodNumber = 9;
  Run(Lines({"Second"}));
  // The outer run (method 0), Second (2), First (1); the number comes back.
  EXPECT_EQ(seen, (std::vector<int16_t>{90, 2, 22, 1, 11, -1, -1}));
  EXPECT_EQ(CurrentMethodNumber, 9);
}

TEST_F(ExecutorTest, AnUnknownMethodIsReported) {
  Token method;
  InitToken(&method, kTokenMethod);
  SetTokenName(&method, P("Nowhere"));
  TaggedValue result;
  EXPECT_EQ(CallProjectMethod(method, nullptr, 0, &result), kErrNoSuchMethod);
  EXPECT_EQ(result.tag, kTagUndefined);
}

TEST_F(ExecutorTest, RunByNameKeepsToTheAccessGroup) {
  Methods({{"Open", Lines({"vOpen:=1"})}, {"Closed", Lines({"vClosed:=1"})}});
  // Closed belongs to group 5, which the user is not in.
  reinterpret_cast<uint8_t*>(*ProjectMethods)[kMethodEntrySize + 38] = 5;
  ProcessPort port = {};
  port.userInGroup = [](int16_t group) { return group != 5; };
  InstallProcessPort(&port);
  bool ran = false;
  RunMethodByName(P("open"), &ran);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Variable("vOpen"), 1);
  RunMethodByName(P("Closed"), &ran);
  EXPECT_FALSE(ran);
  RunMethodByName(P("Missing"), &ran);
  EXPECT_FALSE(ran);
  bool running = true;
  RunErrorMethod(P("Closed"), &running);
  EXPECT_FALSE(running);
  TaggedValue closed;
  GetProcessVariable(P("vClosed"), &closed);
  EXPECT_EQ(closed.tag, kTagUndefined);
}

TEST_F(ExecutorTest, AProcessEntryTakesTheParameterBlockOver) {
  Methods({{"Worker", Lines({"vGot:=$1*10+$2", "$1:=0"})}});
  EntryParams = AllocZeroedHandle(3 * kTaggedValueSize);
  TaggedValue* slots = reinterpret_cast<TaggedValue*>(*EntryParams);
  MakeUndefinedValue(&slots[0]);
  MakeRealValue(&slots[1], 4);
  MakeRealValue(&slots[2], 2);
  EntryParamCount = 2;
  CurrentMethodNumber = 1;
  MethodProcessEntry();
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vGot"), 42);
  EXPECT_EQ(EntryParams, nullptr);
  EXPECT_EQ(EntryParamCount, 0);
}

}  // namespace

namespace {

int gCodeLoads = 0;

TEST_F(ExecutorTest, KeptCodeGivesWayToNewCodeAndIsFreedWithTheList) {
  // Saves new code for project method `number` under its id.
  auto saveAnew = [](int16_t number, const std::string& text) {
    MethodEntry entry;
    ASSERT_TRUE(GetMethodEntry(ProjectMethods, number, &entry));
    int16_t id = entry.id;
    Handle blocks = Parse(text);
    ASSERT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
    ASSERT_EQ(id, entry.id);
    DisposeStatementBlocks(blocks);
  };
  Methods({{"Pick", Lines({"$0:=$1+1"})}, {"Fact", Lines({"If ($1<=1)", "$0:=1", "Else", "$0:=$1*Fact ($1-1)", "End if"})}});
  const int64_t before = HandleMemoryInUse();
  const std::string caller = Lines({"$s:=0", "For ($i;1;5)", "$s:=$s+Pick ($i)", "End for", "$0:=$s+Fact (6)"});
  EXPECT_EQ(Number(Run(caller)), 20 + 720);
  // A save of the method's code (as a structure request or the editor
  // makes it) is seen by the next call, whether compiled lines run or not.
  saveAnew(1, Lines({"$0:=$1*10"}));
  EXPECT_EQ(Number(Run(caller)), 150 + 720);
  UseCompiledLines(false);
  saveAnew(1, Lines({"$0:=$1*100"}));
  EXPECT_EQ(Number(Run(caller)), 1500 + 720);
  UseCompiledLines(true);
  EXPECT_EQ(Number(Run(caller)), 1500 + 720);
  EXPECT_EQ(LastRuntimeError, 0);
  // Nothing of the kept code stays once the list is forgotten (a close).
  ForgetKeptMethodCode();
  EXPECT_EQ(HandleMemoryInUse(), before);
}

TEST_F(ExecutorTest, EveryCallLoadsFreshCodeWhileTheDebuggerWatches) {
  // Saves new code for project method `number` under its id.
  auto saveAnew = [](int16_t number, const std::string& text) {
    MethodEntry entry;
    ASSERT_TRUE(GetMethodEntry(ProjectMethods, number, &entry));
    int16_t id = entry.id;
    Handle blocks = Parse(text);
    ASSERT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
    ASSERT_EQ(id, entry.id);
    DisposeStatementBlocks(blocks);
  };
  Methods({{"Pick", Lines({"$0:=$1+1"})}});
  gCodeLoads = 0;
  InstallMethodCodeLoadedHook([](int16_t, Handle) { ++gCodeLoads; });
  Run(Lines({"For ($i;1;3)", "$s:=Pick ($i)", "End for"}));
  InstallMethodCodeLoadedHook(nullptr);
  // Each loaded table is the debugger's to mark with breakpoints.
  EXPECT_EQ(gCodeLoads, 3);
  static bool began = false;
  DebugHooks hooks = {};
  hooks.debugMethodBegin = [](MethodContext*, int16_t) -> int16_t { began = true; return 0; };
  InstallDebugHooks(&hooks);
  Run(Lines({"$s:=Pick (1)"}));
  saveAnew(1, Lines({"$0:=$1+2"}));
  EXPECT_EQ(Number(Run(Lines({"$0:=Pick (1)"}))), 3);
  InstallDebugHooks(nullptr);
  EXPECT_TRUE(began);
  EXPECT_EQ(LastRuntimeError, 0);
}

}  // namespace
