/*
 * Checks commands that report on the running method: its phase, its error method, the trigger
 * kind, a field's modified state and the method's name. Each test puts the state in place that the
 * command reads, in the method context, the command block or the installed services, then runs the
 * command by number and looks at the result.
 */
#include "commands/variables/execution_phase_commands.h"

#include <algorithm>

#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "shell/processes/process_context.h"
#include "tests/commands/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

class ExecutionPhaseTest : public DispatchTest {
 protected:
  // Puts back the command block and the services, so that a trigger kind or a name function set by
  // one test does not reach the next.
  void TearDown() override {
    *CurrentCommandBlock() = CommandProcessBlock{};
    InstallCommandHigherServices(nullptr);
    DispatchTest::TearDown();
  }
  // The result starts out tagged as a longint and must come back as a boolean, so the command has
  // to set the type itself.
  bool Test(int16_t number) {
    Call call;
    call.Run(number, kTagLongint);
    EXPECT_EQ(call.result().tag, kTagBoolean);
    return ValueBoolean(&call.result()) != 0;
  }
};

TEST_F(ExecutionPhaseTest, EachPhaseTestMatchesItsCodes) {
  // Phases that are not listed must answer false. Phase 8 is true for both 29 and 30, phase 3 for
  // 31 alone, and phase 0 for none of them.
  const struct {
    int16_t number;
    std::vector<uint8_t> codes;
  } tests[] = {
      {29, {1, 8, 9}},
      {30, {2, 4, 8, 9, 13, 14, 15, 18, 19, 20, 22, 23, 25, 26}},
      {31, {3}},   {112, {5}},  {113, {6}},  {191, {7}},
      {328, {10}}, {346, {11}}, {347, {12}},
  };
  for (const auto& t : tests) {
    for (uint8_t phase = 0; phase <= 30; ++phase) {
      context_.phase = phase;
      bool expected = std::find(t.codes.begin(), t.codes.end(), phase) != t.codes.end();
      EXPECT_EQ(Test(t.number), expected) << "command " << t.number << " phase " << int(phase);
    }
  }
}

TEST_F(ExecutionPhaseTest, ErrorMethodIsInstalledCutAndRemoved) {
  Call set;
  // The forty letters are cut to 31 when the name is stored, and the second parameter has no
  // effect on it.
  set.Alpha(std::string(40, 'E')).Text("ignored").Run(155);
  LanguageState* state = CurrentLanguageState();
  EXPECT_EQ(state->errorMethodInstalled, 1);
  EXPECT_EQ(Str(state->errorMethodName), std::string(31, 'E'));

  Call text;
  text.Run(704, kTagText);
  EXPECT_EQ(TextOf(text.result()), std::string(31, 'E'));
  ClearValue(&text.result());
  Call fixed;
  // The result is prepared as a fixed string of length 5, so the 31-letter name comes back cut to
  // five letters.
  MakeFixedStringValue(&fixed.result(), PStr(""), 5);
  fixed.Dispatch(704);
  EXPECT_EQ(Str(ValueString(&fixed.result())), "EEEEE");

  Call clear;
  // An empty name removes the error method, after which asking for the name gives an empty text.
  clear.Alpha("").Run(155);
  EXPECT_EQ(state->errorMethodInstalled, 0);
  Call empty;
  empty.Run(704, kTagText);
  EXPECT_EQ(TextOf(empty.result()), "");
}

TEST_F(ExecutionPhaseTest, TriggerKindAndFieldModified) {
  Call outside;
  outside.Run(369, kTagLongint);
  EXPECT_EQ(ValueLongint(&outside.result()), 0);
  CurrentCommandBlock()->triggerKind = 3;
  Call deleting;
  deleting.Run(369, kTagLongint);
  EXPECT_EQ(ValueLongint(&deleting.result()), 3);

  Call unresolved;
  // A field that cannot be resolved still gives a boolean, false, in place of the longint the
  // result started as.
  unresolved.Field(77, 1).Run(32, kTagLongint);
  EXPECT_EQ(unresolved.result().tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&unresolved.result()), 0);
}

bool ChainName(StringPtr name) {
  // Copies eight bytes: the length byte 7 and the seven letters, without the literal's closing
  // zero.
  std::memcpy(name, "\x07" "mLoader", 8);
  return true;
}

TEST_F(ExecutionPhaseTest, CurrentMethodNameComesFromTheCallChain) {
  // With no service installed to supply a name, the result is an empty text.
  Call none;
  none.Run(684, kTagText);
  EXPECT_EQ(TextOf(none.result()), "");
  CommandHigherServices higher{};
  higher.callChainMethodName = ChainName;
  InstallCommandHigherServices(&higher);
  Call named;
  named.Run(684, kTagText);
  EXPECT_EQ(TextOf(named.result()), "mLoader");
  ClearValue(&named.result());
}

}  // namespace
}  // namespace dispatch_test
