/*
 * Checks which numbers DispatchCommand runs, when it yields or raises an error, what frame a
 * command receives and when the busy cursor steps. A probe registered under an unused number
 * records its frame, while inline commands and internal operations, the latter passed as negated
 * numbers from 2049 up, are judged by their result cell and the run-time error. Hooks, higher
 * services, custom settings and the process block are global, so TearDown puts them back before
 * the base fixture resets the language state.
 */
#include "commands/dispatch/dispatch_command.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/higher_services.h"
#include "forms/runtime/form_values.h"
#include "foundation/memory/variable_ref.h"
#include "language/variables/pointer_value.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/processes/process_context.h"
#include "tests/commands/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

constexpr int16_t kDispatchProbeNumber = 799;  // a number that no command serves

struct Probe {
  int32_t runs = 0;
  CommandFrame frame{};
};
// The frame is copied here so that its fields can still be checked after the dispatch has
// returned. Its pointers are only compared, not followed.
Probe gProbe;
void ProbeCommand(CommandFrame* frame) {
  ++gProbe.runs;
  gProbe.frame = *frame;
}

class DispatcherTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    gProbe = Probe{};
  }
  // Number 40 is cleared along with the probe because the dialog test replaces that command.
  // Resetting the whole process block drops the stop request, the dialog flag and the busy-cursor
  // start tick in one step.
  void TearDown() override {
    SetCommandImplementation(kDispatchProbeNumber, nullptr);
    SetCommandImplementation(40, nullptr);
    SetCompiledCodeHooks(nullptr);
    SetCompiledCommandHooks(nullptr);
    InstallCommandHigherServices(nullptr);
    ReleaseCustomSettings();
    *CurrentCommandBlock() = CommandProcessBlock{};
    DispatchTest::TearDown();
  }
};

// All seven numbers end in the same error, and the yield is still due although no command ran.
TEST_F(DispatcherTest, NumbersWithoutCommandRaise67AndStillYield) {
  for (int16_t number : {int16_t(0), int16_t(805), int16_t(2047), int16_t(-32768), int16_t(5), int16_t(39),
                         kDispatchProbeNumber}) {
    SCOPED_TRACE(number);
    gYields = 0;
    Call call;
    call.Run(number);
    EXPECT_EQ(TakeError(), kErrCommandUnavailable);
    // As the one negative number here, -32768 goes without the yield. Its positive counterpart
    // does not fit in an int16_t.
    EXPECT_EQ(gYields, number == -32768 ? 0 : 1);
  }
}

TEST_F(DispatcherTest, NumbersFrom2048OnDoNothingBeyondTheInternalOnes) {
  for (int16_t number : {2048, 2063, 2066, 3000}) {
    SCOPED_TRACE(number);
    Call call;
    // The numbers are passed positive here. The longint tag shows that no result was written over
    // the one prepared by Run.
    call.Run(number, kTagLongint);
    EXPECT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(call.result().tag, kTagLongint);
  }
}

TEST_F(DispatcherTest, InternalOperationsWithTooFewEntriesDoNothing) {
  // One parameter is passed for each number from -2049 to -2065, and the tag set by Run must come
  // through unchanged.
  for (int16_t number = 2049; number <= 2065; ++number) {
    Call call;
    call.Long(1).Run(int16_t(-number), kTagLongint);
    EXPECT_EQ(call.result().tag, kTagLongint) << number;
  }
  // The cells are used directly because Call takes the count from its own list and cannot pass a
  // null list with a count of 2.
  CurrentCommandNumber = -2051;
  DispatchCommand(nullptr, 2);
  EXPECT_EQ(LastRuntimeError, 0);
}

// An ordinary dispatch clears CompiledAbortRequest and stores the number positive. Here the 7 and
// the negative number both survive, so the return has to come before either step, as well as
// before the yield.
TEST_F(DispatcherTest, CountMinusOneReturnsAtOnce) {
  SetCommandImplementation(kDispatchProbeNumber, ProbeCommand);
  CompiledAbortRequest = 7;
  CurrentCommandNumber = -kDispatchProbeNumber;
  DispatchCommand(nullptr, -1);
  EXPECT_EQ(gProbe.runs, 0);
  EXPECT_EQ(gYields, 0);
  EXPECT_EQ(CompiledAbortRequest, 7);
  EXPECT_EQ(CurrentCommandNumber, -kDispatchProbeNumber);
}

// Command 34 inverts a Boolean whichever sign is used; the sign only decides about the yield. The
// counter is therefore 0 after -34 and 1 after 34.
TEST_F(DispatcherTest, NegatedNumberRunsWithoutYieldAndIsStoredPositive) {
  Call negated;
  negated.Bool(true).Run(-34);
  EXPECT_EQ(CurrentCommandNumber, 34);
  EXPECT_EQ(negated.result().tag, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&negated.result()), 0);
  EXPECT_EQ(gYields, 0);

  Call plain;
  plain.Bool(false).Run(34);
  EXPECT_EQ(ValueBoolean(&plain.result()), 1);
  EXPECT_EQ(gYields, 1);
}

TEST_F(DispatcherTest, FrameCarriesTheCallAndAnEmptyListWhenNoneIsGiven) {
  SetCommandImplementation(kDispatchProbeNumber, ProbeCommand);
  // A request left from earlier must be back at 0 once the command has run.
  CompiledAbortRequest = -2000;
  Call none;
  none.Run(-kDispatchProbeNumber);
  ASSERT_EQ(gProbe.runs, 1);
  EXPECT_EQ(gProbe.frame.number, kDispatchProbeNumber);
  EXPECT_EQ(gProbe.frame.count, 0);
  // Call passes a null list when it has no parameters, yet the command must find a list pointer
  // that is not null, with a count of 0.
  EXPECT_NE(gProbe.frame.parameters, nullptr);
  EXPECT_EQ(gProbe.frame.noYield, 1);
  EXPECT_EQ(gProbe.frame.result, &none.result());
  EXPECT_EQ(gProbe.frame.savedContext, ExecutionContext);
  EXPECT_EQ(CompiledAbortRequest, 0);

  Call two;
  two.Long(1).Long(2).Run(kDispatchProbeNumber);
  EXPECT_EQ(gProbe.frame.count, 2);
  EXPECT_EQ(gProbe.frame.noYield, 0);
}

TEST_F(DispatcherTest, DialogCommandsOnlyYieldOnceTheProcessIsAskedToStop) {
  SetCommandImplementation(40, ProbeCommand);
  Call call;
  call.Run(40);
  EXPECT_EQ(gProbe.runs, 1);
  // From here on command 40 is skipped, so the probe stays at one run, while command 672 reports
  // the stop request as true.
  CurrentCommandBlock()->stopRequested = 1;
  call.Run(40);
  EXPECT_EQ(gProbe.runs, 1);
  Call stop;
  stop.Run(672);
  EXPECT_EQ(ValueBoolean(&stop.result()), 1);
}

// Compiled code: the error path after a command that failed.
int32_t gAbandons = 0;
bool Yes() { return true; }
void Abandon() { ++gAbandons; }
// Leaves both an error and an abandon request behind, the pair that the last case of the next test
// needs.
void FailAndAskToAbandon(CommandFrame*) {
  LastRuntimeError = 30;
  CompiledAbortRequest = -2000;
}

// Without an error method a failed command is abandoned at once, and a successful one is not. With
// an error method installed the failure alone is not enough, so the count stays at 1 until a
// command also sets the request and brings it to 2.
TEST_F(DispatcherTest, CompiledCodeIsAbandonedAfterAnError) {
  CompiledCodeHooks code{Yes, Yes, nullptr};
  SetCompiledCodeHooks(&code);
  CompiledCommandHooks hooks{};
  hooks.abandon = Abandon;
  SetCompiledCommandHooks(&hooks);
  gAbandons = 0;

  Call ok;
  ok.Bool(true).Run(34);
  EXPECT_EQ(gAbandons, 0);

  Call failing;
  failing.Run(0);
  EXPECT_EQ(TakeError(), kErrCommandUnavailable);
  EXPECT_EQ(gAbandons, 1);

  // With an error method the abandon follows only when the code asked for it.
  LanguageState* state = CurrentLanguageState();
  state->errorMethodInstalled = 1;
  // The name is a length byte of 3 followed by three letters, four bytes in all. The literal is
  // split because the hex escape would otherwise take the letter e as another digit.
  std::memcpy(state->errorMethodName, "\x03" "err", 4);
  failing.Run(0);
  EXPECT_EQ(TakeError(), kErrCommandUnavailable);
  EXPECT_EQ(gAbandons, 1);

  SetCommandImplementation(kDispatchProbeNumber, FailAndAskToAbandon);
  failing.Run(kDispatchProbeNumber);
  TakeError();
  EXPECT_EQ(gAbandons, 2);
}

TEST_F(DispatcherTest, BusyCursorStepsOnlyAfterNinetyTicksOutsideDialogsAndErrorMethods) {
  auto runAfter = [](uint32_t ticks) {
    // The clock advances in microseconds and a tick is 1/60 second. The division rounds down, so
    // one more is added to reach the tick: for 1 tick, 16666 becomes 16667.
    AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1);
    Call call;
    call.Run(214);
  };
  uint32_t before = BusyCursorLastStep();
  // Off without the customisation record, and while its word 2 is 0.
  runAfter(1);
  runAfter(100);
  // The record starts zeroed, so the setting is still off and the next 100 ticks neither step the
  // cursor nor mark a start.
  CustomSettings = AllocZeroedHandle(kCustomSettingsSize);
  ASSERT_NE(CustomSettings, nullptr);
  runAfter(100);
  EXPECT_EQ(BusyCursorLastStep(), before);
  EXPECT_EQ(CurrentCommandBlock()->busyStartTick, 0u);
  // Word 2 written (as entry code 446 does) turns it on.
  const int16_t on = 1;
  // The record is addressed in 16-bit words, hence the factor of two for the byte offset.
  std::memcpy(*CustomSettings + 2 * kBusyCursorSettingWord, &on, 2);
  runAfter(1);  // the first command marks the start
  EXPECT_NE(CurrentCommandBlock()->busyStartTick, 0u);
  // Sixty ticks since the start mark are short of ninety, so there is no step yet.
  runAfter(60);
  EXPECT_EQ(BusyCursorLastStep(), before);

  ErrorMethodDepth = 1;
  // Now 100 ticks have passed since the mark, so only the error method holds the step back.
  runAfter(40);
  EXPECT_EQ(BusyCursorLastStep(), before);
  ErrorMethodDepth = 0;

  // At 101 ticks the open dialog holds it back in the same way.
  CurrentCommandBlock()->dialogOpen = 1;
  runAfter(1);
  EXPECT_EQ(BusyCursorLastStep(), before);
  CurrentCommandBlock()->dialogOpen = 0;

  // One more tick is enough for the step, which shows that the start mark was kept while the
  // cursor was held back.
  runAfter(1);
  EXPECT_EQ(BusyCursorLastStep(), CurrentTicks());
  uint32_t stepped = BusyCursorLastStep();
  runAfter(5);  // steps are at least 15 ticks apart
  EXPECT_EQ(BusyCursorLastStep(), stepped);
  // Together with the 5 ticks before, this makes 20 since the last step, past the minimum of 15.
  runAfter(15);
  EXPECT_EQ(BusyCursorLastStep(), CurrentTicks());
}

// No settings record exists in this test, so the command does not even mark a start tick.
TEST_F(DispatcherTest, BusyCursorIsLeftAloneWhenTheSettingIsOff) {
  Call call;
  call.Run(214);
  EXPECT_EQ(CurrentCommandBlock()->busyStartTick, 0u);
}

// --- Inline commands --------------------------------------------------------

TEST_F(DispatcherTest, InlineResultsAndProcessFlags) {
  Call t;
  t.Run(214, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&t.result()), 1);
  Call f;
  f.Run(215, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&f.result()), 0);

  // Command 82 asks whether its parameter is undefined. The longint 0 below counts as defined, so
  // an empty-looking value is not mistaken for a missing one.
  TaggedValue undefined;
  MakeUndefinedValue(&undefined);
  Call isUndefined;
  isUndefined.Value(undefined).Run(82);
  EXPECT_EQ(ValueBoolean(&isUndefined.result()), 1);
  Call isDefined;
  isDefined.Long(0).Run(82);
  EXPECT_EQ(ValueBoolean(&isDefined.result()), 0);

  // The numbers differ from run to run, so only the range is checked, with 0 and 32767 both
  // allowed.
  for (int32_t i = 0; i < 20; ++i) {
    Call random;
    random.Run(100, kTagLongint);
    EXPECT_GE(ValueLongint(&random.result()), 0);
    EXPECT_LE(ValueLongint(&random.result()), 32767);
  }

  // Commands 175 and 181 are a pair, the first setting the process flag and the second clearing
  // it.
  Call on;
  on.Run(175);
  EXPECT_EQ(CurrentCommandBlock()->noProgressWindow, 1);
  Call off;
  off.Run(181);
  EXPECT_EQ(CurrentCommandBlock()->noProgressWindow, 0);

  context_.phase = 12;
  Call phase;
  phase.Run(388, kTagLongint);
  EXPECT_EQ(ValueLongint(&phase.result()), 12);

  Call abort;
  abort.Run(156);
  EXPECT_EQ(TakeError(), 2000);

  // These numbers are accepted but do nothing: no error is raised and the prepared result keeps
  // its tag.
  for (int16_t number : {211, 318, 537, 648, 649, 656}) {
    Call nothing;
    nothing.Run(number, kTagLongint);
    EXPECT_EQ(LastRuntimeError, 0) << number;
    EXPECT_EQ(nothing.result().tag, kTagLongint) << number;
  }
}

// Both parameters are pointers, so the answer depends on the target: true for the process variable
// and false for the field.
TEST_F(DispatcherTest, IsVariablePointerReadsTheTargetKind) {
  TaggedValue variable, field;
  ASSERT_TRUE(MakeVariablePointer(&variable, kScopeProcess, PStr("v"), -1));
  ASSERT_TRUE(MakeFieldPointer(&field, 1, 2));
  Call a;
  a.Value(variable).Run(294);
  EXPECT_EQ(ValueBoolean(&a.result()), 1);
  Call b;
  b.Value(field).Run(294);
  EXPECT_EQ(ValueBoolean(&b.result()), 0);
}

int32_t gPages = 0;
// Adds 1 or 10 so that a single sum tells the two kinds of request apart. The 11 expected below
// means one of each.
void RequestPage(void*, bool last) { gPages += last ? 10 : 1; }

TEST_F(DispatcherTest, FormCommandsActOnlyWhileAFormIsEntered) {
  CommandHigherServices higher{};
  higher.setRequestedPage = RequestPage;
  InstallCommandHigherServices(&higher);
  gPages = 0;
  Call first;
  first.Run(250);
  EXPECT_EQ(gPages, 0);
  int window = 0;
  // The address of a local int is enough for a window, as RequestPage ignores its pointer. It is
  // set back to null before the int goes out of scope, because the context lives on into teardown.
  context_.formWindow = &window;
  first.Run(250);
  first.Run(251);
  EXPECT_EQ(gPages, 11);
  context_.formWindow = nullptr;
  // Without a forms subsystem a hierarchical list never lives.
  InstallCommandHigherServices(nullptr);
  Call list;
  list.Long(5).Run(621);
  EXPECT_EQ(ValueBoolean(&list.result()), 0);
  first.Run(251);
  EXPECT_EQ(LastRuntimeError, 0);
}

// --- Internal operations ----------------------------------------------------

TaggedValue DateValue(int16_t day, int16_t month, int16_t year) {
  TaggedValue v;
  MakeDateValue(&v, DateRec{day, month, year});
  return v;
}

// The internal comparisons put a bare int16_t at the start of the result cell and not a tagged
// value, so the usual value readers do not apply. The bytes are copied out instead.
int16_t Comparison(Call& call) {
  int16_t r;
  std::memcpy(&r, &call.result(), sizeof r);
  return r;
}

// The text belongs to the returned value. Handing it to Call::Value passes it on, and the caller
// must not clear it as well.
TaggedValue TextValue(const char* s) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueText(&v, PStr(s));
  return v;
}

TaggedValue AlphaValue(const char* s) {
  TaggedValue v;
  MakeAlphaValue(&v, PStr(s));
  return v;
}

TEST_F(DispatcherTest, InternalComparisonsWriteAPlainSixteenBitAnswer) {
  TaggedValue noText;
  MakeUndefinedValue(&noText);
  // A text tag on a value without any text, which must compare like an empty string. It owns
  // nothing, so the four cases that use it can hold plain copies.
  noText.tag = kTagText;
  // Each case's values go to its call, which releases them.
  const struct {
    const char* what;
    int16_t number;
    std::vector<TaggedValue> operands;
    int16_t expected;
  } cases[] = {
      {"dates by year first", 2052, {DateValue(31, 12, 1999), DateValue(1, 1, 2000)}, -1},
      {"equal dates", 2052, {DateValue(2, 3, 2004), DateValue(2, 3, 2004)}, 0},
      {"dates by month", 2052, {DateValue(1, 5, 2004), DateValue(30, 4, 2004)}, 1},
      {"texts ignore case", 2051, {TextValue("apple"), TextValue("Banana")}, -1},
      {"names", 2053, {AlphaValue("b"), AlphaValue("a")}, 1},
      {"alpha before text", 2054, {AlphaValue("abc"), TextValue("abd")}, -1},
      {"text after alpha", 2055, {TextValue("abd"), AlphaValue("abc")}, 1},
      {"alpha with no text", 2054, {AlphaValue("x"), noText}, 1},
      {"empty alpha with no text", 2054, {AlphaValue(""), noText}, 0},
      {"no text with alpha", 2055, {noText, AlphaValue("x")}, -1},
      {"no text with empty alpha", 2055, {noText, AlphaValue("")}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Call call;
    for (const TaggedValue& v : c.operands) call.Value(v);
    // The table lists the numbers as positive, and the sign is added here to reach the internal
    // operations.
    call.Run(-c.number);
    EXPECT_EQ(Comparison(call), c.expected);
  }
}

TEST_F(DispatcherTest, RepeatTextTakesTheCountFromEitherSide) {
  Call text;
  text.Text("ab").Long(3).Run(-2056, kTagText);
  EXPECT_EQ(TextOf(text.result()), "ababab");
  Call countFirst;
  countFirst.Long(2).Alpha("xyz").Run(-2056, kTagText);
  EXPECT_EQ(TextOf(countFirst.result()), "xyzxyz");
  // A negative count gives an empty text and no error.
  Call none;
  none.Text("ab").Long(-4).Run(-2056, kTagText);
  EXPECT_EQ(TextOf(none.result()), "");

  // A fixed-length result takes whole repetitions up to its length.
  Call fixed;
  fixed.Text("abc").Long(5);
  fixed.Run(-2056, kTagFixedString);
  TaggedValue& r = fixed.result();
  // Run resets the result, so the length can only be set after it, and the operation is then
  // dispatched a second time. Two repetitions take 6 of the 7 bytes and a third would need 9, so
  // the answer is "abcabc".
  SetValueStringLength(&r, 7);
  ValueString(&r)[0] = 0;
  fixed.Dispatch(-2056);
  EXPECT_EQ(Str(ValueString(&r)), "abcabc");

  // A text stays within 32767 bytes.
  Call big;
  big.Text(std::string(200, 'q')).Long(1000).Run(-2056, kTagText);
  // The full text would be 200000 bytes. Whole repetitions within 32767 are 163, and 163 times 200
  // is 32600.
  EXPECT_EQ(ValueTextLength(&big.result()), 32600);
  ClearValue(&text.result());
  ClearValue(&countFirst.result());
  ClearValue(&big.result());
}

TEST_F(DispatcherTest, DateArithmetic) {
  Call difference;
  // The second date is subtracted from the first. February 2004 falls in a leap year, which makes
  // the difference 29 days; in the next case the later date comes second and gives -1.
  difference.Value(DateValue(1, 3, 2004)).Value(DateValue(1, 2, 2004)).Run(-2057, kTagLongint);
  EXPECT_EQ(ValueLongint(&difference.result()), 29);
  Call real;
  real.Value(DateValue(1, 1, 2000)).Value(DateValue(2, 1, 2000)).Run(-2057, kTagReal);
  EXPECT_EQ(ValueReal(&real.result()), -1.0);

  Call plus;
  // Two days after 28 February 2004 is 1 March, as the 29th exists that year. Taking one day from
  // 1 January 2000 below crosses into the year before.
  plus.Value(DateValue(28, 2, 2004)).Long(2).Run(-2059, kTagDate);
  DateRec d = ValueDate(&plus.result());
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.month, 3);
  Call minus;
  minus.Value(DateValue(1, 1, 2000)).Long(1).Run(-2058, kTagDate);
  d = ValueDate(&minus.result());
  EXPECT_EQ(d.year, 1999);
  EXPECT_EQ(d.day, 31);
}

TEST_F(DispatcherTest, OperatorUserGroupAndErrorDisplayOperations) {
  uint8_t add = kOpAdd;
  Call sum;
  // The operator code travels as the address of a byte in the third entry, not as a tagged value.
  sum.Long(2).Long(3).Raw(&add).Run(-2060);
  EXPECT_EQ(ValueAsNumber(&sum.result()), 5);

  Call group;
  // The entry is not an address here but the number itself, cast to pointer size. Group 0 must
  // give true.
  group.Raw(reinterpret_cast<void*>(intptr_t(0))).Run(-2062, kTagBoolean);
  EXPECT_EQ(ValueBoolean(&group.result()), 1);

  // The compiled method goes on: the error is shown, not kept.
  Call shown;
  // The error number 21 is passed in the same way, as the entry itself.
  shown.Raw(reinterpret_cast<void*>(intptr_t(21))).Run(-2061);
  EXPECT_EQ(LastRuntimeError, 0);
}

}  // namespace
}  // namespace dispatch_test
