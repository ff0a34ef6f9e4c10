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

namespace {

class CompiledCallTest : public ExecutorTest {
 protected:
  // Saves new code for project method `number` under its id, as the editor
  // or a structure request does.
  static void SaveAnew(int16_t number, const std::string& text) {
    MethodEntry entry;
    ASSERT_TRUE(GetMethodEntry(ProjectMethods, number, &entry));
    int16_t id = entry.id;
    Handle blocks = Parse(text);
    ASSERT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
    DisposeStatementBlocks(blocks);
  }
  void TearDown() override {
    UseCompiledLines(true);
    ExecutorTest::TearDown();
  }
};

struct CallOutcome {
  int16_t error;
  uint8_t tag;
  std::string result;  // $0 as a number or a text
  std::vector<double> variables;
  bool operator==(const CallOutcome&) const = default;
};

// Calls made again and again from one line ("$r:=M (...)", the compiled
// form's own call path once the code is kept) run as the tokens run them:
// the same results, errors, error method runs and variables.
TEST_F(CompiledCallTest, CompiledCallsAgreeWithTokenCalls) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> methods;
    std::vector<std::string> caller;
  };
  const std::vector<std::pair<std::string, std::string>> handler = {
      {"Handler", Lines({"vCalls:=vCalls+1", "vCode:=ERROR"})}};
  auto with = [&](std::vector<std::pair<std::string, std::string>> methods) {
    methods.insert(methods.begin(), handler.begin(), handler.end());
    return methods;
  };
  const Case cases[] = {
      {"two parameters", with({{"Add2", Lines({"$0:=$1+$2"})}}),
       {"$s:=0", "For ($i;1;5)", "$s:=Add2 ($s;$i)", "End for", "$0:=$s"}},
      {"an error inside the called method after three calls", with({{"Div", Lines({"$0:=$1/$2", "vIn:=vIn+1"})}}),
       {"vIn:=0", "vAfter:=0", "For ($i;3;0;-1)", "$r:=Div (6;$i)", "vAfter:=vAfter+1", "End for", "$0:=$r"}},
      {"recursion", with({{"Fact", Lines({"If ($1<=1)", "$0:=1", "Else", "$r:=Fact ($1-1)", "$0:=$1*$r", "End if"})}}),
       {"$s:=0", "For ($i;1;6)", "$f:=Fact ($i)", "$s:=$s+$f", "End for", "$0:=$s"}},
      {"an error at the bottom of a recursion",
       with({{"Down", Lines({"If ($1<=1)", "$0:=$1/0", "Else", "$r:=Down ($1-1)", "$0:=$r", "End if"})}}),
       {"vAfter:=0", "For ($i;2;4)", "$f:=Down ($i)", "vAfter:=vAfter+1", "End for"}},
      {"a text result and no result", with({{"Name", Lines({"$0:=\"ab\""})}, {"Bump", Lines({"vIn:=vIn+$1"})}}),
       {"vIn:=0", "For ($i;1;3)", "$t:=Name ($i)", "$n:=Bump ($i)", "End for", "$0:=$t"}},
      {"one method called with one and with two parameters", with({{"Pick", Lines({"$0:=$1"})}}),
       {"For ($i;1;3)", "$a:=Pick ($i)", "$b:=Pick ($i;2)", "End for", "$0:=$a*10+$b"}},
  };
  auto run = [&](const Case& c, bool compiled) {
    Reset();
    Methods(c.methods);
    InstallErrorMethod("Handler");
    UseCompiledLines(compiled);
    TaggedValue value = Run(Lines(c.caller));
    CallOutcome out{LastRuntimeError, value.tag, {}, {}};
    out.result = value.tag == kTagText ? Text(value) : (value.tag == kTagUndefined ? "" : std::to_string(Number(value)));
    ClearValue(&value);
    for (const char* name : {"vCalls", "vCode", "vIn", "vAfter"}) {
      TaggedValue v;
      GetProcessVariable(P(name), &v);
      out.variables.push_back(v.tag == kTagReal || v.tag == kTagLongint ? Number(v) : -1);
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CallOutcome tokens = run(c, false);
    const CallOutcome compiled = run(c, true);
    UseCompiledLines(true);
    EXPECT_EQ(compiled.error, tokens.error);
    EXPECT_EQ(compiled.tag, tokens.tag);
    EXPECT_EQ(compiled.result, tokens.result);
    EXPECT_EQ(compiled.variables, tokens.variables);
  }
  EXPECT_EQ(LastRuntimeError, 0);  // the last case ran cleanly
}

// A kept caller keeps where its line's calls went: a save of the called
// method (between runs or in the middle of one, here by a command the
// caller runs) and a new method list are seen by the next call. (A save
// leaves no kept code current: only the running caller keeps its lines.)
TEST_F(CompiledCallTest, ACompiledCallSeesTheCalledMethodChange) {
  for (bool compiled : {true, false}) {
    SCOPED_TRACE(compiled);
    Reset();
    UseCompiledLines(compiled);
    const std::string loop = Lines({"$s:=0", "For ($i;1;4)", "$p:=Pick ($i)", "$s:=$s+$p", "If ($i=2)",
                                    "ARRAY LONGINT(aX;1)", "End if", "End for", "$0:=$s"});
    Methods({{"Pick", Lines({"$0:=$1+1"})}, {"Loop", loop}});
    // The command saves Pick anew in the middle of the loop.
    InstallCommandDispatcher([](TokenStream, int32_t, int32_t, TaggedValue*) -> int16_t {
      SaveAnew(1, Lines({"$0:=$1*10"}));
      return 0;
    });
    EXPECT_EQ(Number(Run(Lines({"$0:=Loop"}))), 2 + 3 + 30 + 40);
    EXPECT_EQ(Number(Run(Lines({"$0:=Loop"}))), 10 + 20 + 30 + 40);
    // A new list: Pick has another number and other code.
    Methods({{"Loop", loop}, {"Other", Lines({"$0:=0"})}, {"Pick", Lines({"$0:=$1*100"})}});
    InstallCommandDispatcher([](TokenStream, int32_t, int32_t, TaggedValue*) -> int16_t { return 0; });
    EXPECT_EQ(Number(Run(Lines({"$0:=Loop"}))), 1000);
    EXPECT_EQ(LastRuntimeError, 0);
  }
  UseCompiledLines(true);
}

// A debugger installed in the middle of a loop of calls sees each call made
// from then on, as with the tokens.
TEST_F(CompiledCallTest, ADebuggerInstalledMidRunSeesTheLaterCalls) {
  static std::vector<int16_t> seen;
  static int rounds = 0;
  auto run = [](bool compiled) {
    Reset();
    UseCompiledLines(compiled);
    Methods({{"Add2", Lines({"$0:=$1+$2"})}});
    seen.clear();
    rounds = 0;
    ProcessPort port = {};
    port.yield = [] {
      if (++rounds != 3) return;
      DebugHooks hooks = {};
      hooks.callChainPushCode = [](int16_t method, int16_t) { seen.push_back(method); };
      hooks.debugMethodBegin = [](MethodContext* c, int16_t) -> int16_t {
        seen.push_back(int16_t(100 + c->methodNumber));
        return 0;
      };
      InstallDebugHooks(&hooks);
    };
    InstallProcessPort(&port);
    const double sum = Number(Run(Lines({"$s:=0", "For ($i;1;6)", "$s:=Add2 ($s;$i)", "End for", "$0:=$s"})));
    InstallDebugHooks(nullptr);
    return std::make_pair(sum, seen);
  };
  const auto tokens = run(false);
  const auto compiled = run(true);
  UseCompiledLines(true);
  EXPECT_EQ(compiled, tokens);
  EXPECT_EQ(compiled.first, 21);
  // Rounds 4 to 6, each a push and a begin of method 1.
  EXPECT_EQ(compiled.second, (std::vector<int16_t>{1, 101, 1, 101, 1, 101}));
}

}  // namespace
