/*
 * Checks the commands that write, read and copy variables between processes. Three idle processes
 * are started as targets while the test acts as a caller outside them; it prepares and inspects
 * their variable tables directly and runs the commands by number. Where a command must run inside
 * a process, the test leaves a function in that process's job slot and makes a scheduler pass, in
 * which the idle loop picks it up. Stop flags, also indexed by process number, end the loops
 * before the process table is disposed of.
 */
#include "commands/variables/process_variable_commands.h"

#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/commands/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

// Command numbers.
constexpr int16_t kSetProcessVariable = 370;
constexpr int16_t kGetProcessVariable = 371;
constexpr int16_t kCopyVariablesToProcess = 635;

bool stop[16];

// Gives the address of a temporary, such as the result of In, to functions that take a pointer. It
// is valid only until the end of the full expression, so it must not be kept.
const TaggedValue* Addr(const TaggedValue& v) { return &v; }

TaggedValue ProcessRealValue(double d) {
  TaggedValue v;
  MakeRealValue(&v, d);
  return v;
}

// What a process runs at its next turn, once.
void (*job[16])() = {};

void Idle() {
  CurrentProcessContext->creatorWaits = 0;
  while (!stop[currentProcess]) {
    if (job[currentProcess]) {
      job[currentProcess]();
      // The slot is emptied only after the work has returned, so an empty slot tells RunIn that
      // the work ran to its end.
      job[currentProcess] = nullptr;
    }
    Yield();
  }
  EndProcess(int16_t(-currentProcess));
}

// Three idle processes; the test itself runs outside them, as the current
// process with its own variables.
class ProcessVariableTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // The flags and jobs must be cleared before the processes are made: their first turns come
    // during creation, and a stop flag left set by the last teardown would end a process at once.
    std::memset(stop, 0, sizeof stop);
    std::memset(job, 0, sizeof job);
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    // The tests address their targets as 1, 2 and 3, so the set-up fails if the scheduler hands
    // out other numbers.
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(NewProcess(Idle, 1, 0, PStr("idle"), 0, kProcessTypeUnset), i);
    // The processes' first turns left the scheduler's own context current.
    EnterContext(&context_);
  }
  void TearDown() override {
    for (bool& s : stop) s = true;
    // Gives the idle processes turns in which to see their stop flag and end themselves while the
    // process table still exists.
    for (int i = 0; i < 3; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
    DispatchTest::TearDown();
  }
  // The context is used without a null check, so the process must be live.
  static VariableTable* TableOf(int16_t process) { return &LiveProcessContext(process)->language.state.variables; }
  static TaggedValue In(int16_t process, const std::string& name) {
    TaggedValue v;
    ReadVariableIn(TableOf(process), PStr(name), &v);
    return v;
  }
  static void SetIn(int16_t process, const std::string& name, const TaggedValue& value) {
    ASSERT_TRUE(AssignVariableIn(TableOf(process), PStr(name), &value));
  }

};

TEST_F(ProcessVariableTest, SetWritesIntoTheTargetByItsNumbersAbsoluteValue) {
  TaggedValue real;
  MakeRealValue(&real, 0);
  SetIn(3, "r", real);
  SetLong("r", 99);
  Call call;
  // The target -3 means process 3. Its r is a real, so the longint 5 arrives as real 5, while the
  // caller's own r stays 99.
  call.Long(-3).Var("r").Long(5).Var("fresh").Text("new").Run(kSetProcessVariable);
  EXPECT_EQ(LastRuntimeError, 0);
  TaggedValue r = In(3, "r");
  EXPECT_EQ(r.tag, kTagReal);  // converted into the variable's type
  EXPECT_EQ(ValueReal(&r), 5);
  // A variable made there stays there; ours are untouched.
  EXPECT_EQ(TextOf(In(3, "fresh")), "new");
  EXPECT_EQ(In(2, "fresh").tag, kTagUndefined);
  EXPECT_EQ(Get("fresh").tag, kTagUndefined);
  TaggedValue own = Get("r");
  EXPECT_EQ(ValueLongint(&own), 99);
}

TEST_F(ProcessVariableTest, SetConvertsIntoTheTargetsTypesAndRefusesOnlyForArrays) {
  Call missing;
  // A variable name without a value after it is error 54.
  missing.Long(2).Var("x").Run(kSetProcessVariable);
  EXPECT_EQ(TakeError(), 54);

  // A text into a longint: what the conversion cannot keep becomes 0, as a
  // declaration makes it.
  TaggedValue n;
  MakeLongintValue(&n, 1);
  SetIn(2, "n", n);
  TaggedValue array;
  MakeUndefinedValue(&array);
  EXPECT_EQ(ResizeArrayValue(&array, kTagLongintArray, 2, 0), 0);
  SetIn(2, "a", array);
  Call text;
  // The pairs are taken in order. Even "12" becomes 0 in the longint, as its digits are not
  // parsed; the array then refuses "x", and the last pair is never reached, so no variable is made
  // for it.
  text.Long(2).Var("n").Text("12").Var("a").Text("x").Var("after").Text("never").Run(kSetProcessVariable);
  EXPECT_EQ(TakeError(), -1);  // the array refused it and the command stopped
  TaggedValue converted = In(2, "n");
  EXPECT_EQ(converted.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&converted), 0);
  TaggedValue kept = In(2, "a");
  EXPECT_EQ(ValueArraySize(&kept), 2);
  EXPECT_EQ(In(2, "after").tag, kTagUndefined);
}

TEST_F(ProcessVariableTest, NoLiveProcessMeansNothingHappens) {
  // Ends process 2, so that the numbers below include one that was live before and is now gone.
  stop[2] = true;
  SchedulerPass(0);
  SchedulerPass(0);
  ASSERT_EQ(LiveProcessContext(2), nullptr);
  // 0 and 4 name no process, and 40000 does not fit in 16 bits: narrowed without a check it would
  // become -25536.
  for (int32_t number : {0, 2, 4, 40000}) {
    SCOPED_TRACE(number);
    Call call;
    call.Long(number).Var("x").Long(1).Run(kSetProcessVariable);
    Call get;
    get.Long(number).Var("x").Var("y").Run(kGetProcessVariable);
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Get("x").tag, kTagUndefined);
    EXPECT_EQ(Get("y").tag, kTagUndefined);
  }
}

TEST_F(ProcessVariableTest, GetReadsTheTargetsVariableOrElement) {
  TaggedValue text;
  MakeUndefinedValue(&text);
  SetValueText(&text, PStr("hello"));
  SetIn(1, "t", text);
  TaggedValue array;
  MakeUndefinedValue(&array);
  EXPECT_EQ(ResizeArrayValue(&array, kTagLongintArray, 0, 0), 0);
  for (int32_t e : {10, 20, 30}) ValueArrayAppendNumber(&array, e);
  SetIn(1, "a", array);
  SetLong("mine", 0);
  Call call;
  // The process number 1.9 is cut to 1, not rounded to 2. Element 2 of the array is 20, and it
  // replaces the caller's 0.
  call.Value(ProcessRealValue(1.9)).Var("t").Var("copy").Var("a", 2).Var("mine").Run(kGetProcessVariable);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(TextOf(Get("copy")), "hello");
  TaggedValue mine = Get("mine");
  EXPECT_EQ(mine.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&mine), 20);
  // Our copy owns its text.
  TaggedValue theirs = In(1, "t");
  // Releases the target's text and puts a number in its place. If the copy shared the same handle,
  // it could no longer be relied on to read "hello".
  ClearValue(&theirs);
  TaggedValue zero;
  MakeLongintValue(&zero, 0);
  SetIn(1, "t", zero);
  EXPECT_EQ(TextOf(Get("copy")), "hello");
}

TEST_F(ProcessVariableTest, CopyStopsAtTheFirstPairThatIsNotTwoVariables) {
  SetText("s", "sent");
  SetLong("u", 7);
  Call call;
  // Each pair is the target's variable, then the caller's. The third pair has a text where a
  // variable is needed, so copying ends there, and the two pairs already done stay.
  call.Long(3).Var("got").Var("s").Var("more").Var("u").Var("never").Text("1").Run(kCopyVariablesToProcess);
  EXPECT_EQ(TextOf(In(3, "got")), "sent");
  TaggedValue more = In(3, "more");
  EXPECT_EQ(ValueLongint(&more), 7);
  EXPECT_EQ(In(3, "never").tag, kTagUndefined);

  Call expression;
  // Here the first pair is the bad one, so the good pair after it is not copied either, and no
  // error is raised.
  expression.Long(3).Var("other").Text("5").Var("got2").Var("s").Run(kCopyVariablesToProcess);
  EXPECT_EQ(In(3, "other").tag, kTagUndefined);
  EXPECT_EQ(In(3, "got2").tag, kTagUndefined);
  EXPECT_EQ(LastRuntimeError, 0);
}

// Each process has its own language state, as the shell gives it; the test
// outside the processes has one of its own.
LanguageState outside;
LanguageState* StateOf(int16_t n) {
  ProcessContext* context = LiveProcessContext(n);
  return context ? &context->language.state : nullptr;
}
// Falls back to the outside state when no process is running or the running one has no live
// context, so it never returns null.
LanguageState* RunningState() {
  LanguageState* state = currentProcess ? StateOf(currentProcess) : nullptr;
  return state ? state : &outside;
}

class ProcessesRunTheCommandsTest : public ProcessVariableTest {
 protected:
  // The state source goes in before the base set-up, which starts the processes; from their first
  // turn each one then finds its own language state.
  void SetUp() override {
    InitLanguageState(&outside);
    LanguageStateSource source{RunningState, StateOf};
    InstallLanguageStateSource(&source);
    ProcessVariableTest::SetUp();
  }
  // The base teardown still runs the processes to their end, so the outside state and the source
  // are given up only after it.
  void TearDown() override {
    ProcessVariableTest::TearDown();
    ReleaseLanguageState(&outside);
    InstallLanguageStateSource(nullptr);
  }
  // The job is a plain function pointer, so the work cannot capture anything from the test. The
  // assertion checks that a single pass was enough to finish it.
  static void RunIn(int16_t process, void (*work)()) {
    job[process] = work;
    SchedulerPass(0);
    ASSERT_EQ(job[process], nullptr);
  }
};

TEST_F(ProcessesRunTheCommandsTest, AProcessThatNamesItselfKeepsWhatItMade) {
  RunIn(2, [] {
    Call set;
    set.Long(2).Var("made").Value(ProcessRealValue(5)).Run(kSetProcessVariable);
    Call get;
    get.Long(2).Var("made").Var("copy").Run(kGetProcessVariable);
  });
  // Both values are read from outside, after the process has given up its turn, so they must be in
  // its lasting table and not just visible while it ran.
  EXPECT_EQ(ValueAsNumber(Addr(In(2, "made"))), 5);
  EXPECT_EQ(ValueAsNumber(Addr(In(2, "copy"))), 5);
}

TEST_F(ProcessesRunTheCommandsTest, AProcessThatSharesTheFirstOnesVariablesReachesThem) {
  // The count holds a marker here instead of a number of variables: process 3 now uses the
  // variables of process 1, so a write aimed at 3 must land in 1.
  TableOf(3)->count = kSharedProcessVariables;
  Call set;
  set.Long(3).Var("fromOutside").Value(ProcessRealValue(7)).Run(kSetProcessVariable);
  EXPECT_EQ(ValueAsNumber(Addr(In(1, "fromOutside"))), 7);
  // The sharing process itself is running and names the owner of the variables it uses.
  RunIn(3, [] {
    Call set;
    set.Long(1).Var("fromThree").Value(ProcessRealValue(8)).Run(kSetProcessVariable);
  });
  EXPECT_EQ(ValueAsNumber(Addr(In(1, "fromThree"))), 8);
  // The marker has to survive the commands; an ordinary count written over it would end the
  // sharing.
  EXPECT_EQ(TableOf(3)->count, kSharedProcessVariables);
  // The other way round: process 1 names the process that shares with it, and so writes to its own
  // variables.
  RunIn(1, [] {
    Call set;
    set.Long(3).Var("fromOne").Value(ProcessRealValue(9)).Run(kSetProcessVariable);
  });
  EXPECT_EQ(ValueAsNumber(Addr(In(1, "fromOne"))), 9);
}

}  // namespace
}  // namespace dispatch_test
