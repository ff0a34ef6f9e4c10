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
