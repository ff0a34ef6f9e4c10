// Evaluation in a stopped method's frames, the call chain's readers, value
// tips and the pending window's flush.
#include "debugger/token_streams.h"
#include "debugger/value_tips.h"
#include "language/variables/runtime_error.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

// Counts the error dialogs a test's handler is asked to show. It sits at namespace scope because
// the handler is a lambda without captures, passed as a plain function.
int gDialogs = 0;

// Parses the text, evaluates it in the given context and returns the value as text. `*error` is
// overwritten on each call, so a caller that needs it reads it before the next evaluation.
std::string Evaluated(MethodContext* context, const char* text, int16_t* error) {
  TokenStream tokens = ParseTextToTokens(nullptr, reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text)));
  // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function that
  // returns a string.
  EXPECT_NE(tokens, nullptr) << text;
  TaggedValue value;
  *error = EvaluateInProcess(context, tokens, &value);
  DisposeTokenStream(tokens);
  Str255 out;
  TaggedValueToText(&value, -1, out, 255, kValueTextNoQuotes);
  ClearValue(&value);
  // A Str255 carries its length in byte 0 and its characters from byte 1.
  return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
}

// What a front reads at a stop: each frame's own locals, an error kept.
class FramesFront : public DebuggerFront {
 public:
  // Static, so the lines outlive the front that recorded them: the test reads them after the run.
  static std::vector<std::string>& seen() {
    static std::vector<std::string> lines;
    return lines;
  }
  // The order of the pushes is the order of the list the test expects. At the stop in Inner the
  // top frame's $x is 7, while the caller's is 42, from its parameter 41 plus 1.
  void ShowMethod(const DebugStop&) override {
    CallChain& chain = CurrentCallChain();
    int16_t error = 0;
    seen().push_back(Evaluated(chain.TopRunning(), "$x", &error));
    seen().push_back(Evaluated(chain.CallerRunning(), "$x", &error));
    // The caller's own parameter too.
    seen().push_back(Evaluated(chain.CallerRunning(), "$1", &error));
    // A statement of its own, because the operands of one + expression have no fixed order and the
    // error could be read before the division sets it. The failed division gives empty text and
    // error 26, hence the line " 26".
    const std::string quotient = Evaluated(chain.TopRunning(), "$x/0", &error);
    seen().push_back(quotient + " " + std::to_string(error));
    // Read after the failed division, to show that evaluating leaves the flag set.
    seen().push_back(CurrentDebugState()->traceFlag ? "tracing" : "not tracing");
    Str255 tip;
    seen().push_back(EvaluateValueTip(nullptr, reinterpret_cast<const uint8_t*>("$x*2"), 4, tip)
                         ? std::string(reinterpret_cast<const char*>(tip + 1), tip[0])
                         : "no tip");
  }
  int16_t RunModalLoop(bool* shift) override {
    *shift = false;
    // Ends the stop without further tracing, so Inner and then Outer run to their ends.
    return kDebugNoTrace;
  }
  void Hide() override {}
  bool Visible() const override { return true; }
};

TEST_F(DebuggerTest, AStoppedMethodsFramesAreEvaluatedQuietly) {
  gDialogs = 0;
  InstallLanguageErrorDialog([](int16_t, int16_t, Handle, int32_t, const uint8_t*, int32_t) -> int16_t {
    ++gDialogs;
    return 0;
  });
  InstallDebuggerWindowMaker([](MethodContext*) -> DebuggerFront* { return new FramesFront; });
  FramesFront::seen().clear();
  Methods({{"Inner", Lines({"$x:=7", "TRACE", "vA:=1"})}, {"Outer", Lines({"$x:=$1+1", "Inner", "vB:=$x"})}});
  Run(Lines({"Outer (41)"}));
  InstallLanguageErrorDialog(nullptr);
  // The division's error is answered, the trace flag stays as it was.
  EXPECT_EQ(FramesFront::seen(), (std::vector<std::string>{"7", "42", "41", " 26", "tracing", "14"}));
  EXPECT_EQ(gDialogs, 0);
  EXPECT_EQ(LastRuntimeError, 0);
  // Outer's $x is still 42 after Inner set its own $x to 7 and the front evaluated in both frames.
  EXPECT_EQ(Variable("vB"), 42);
}

TEST_F(DebuggerTest, WithoutAFrameTheEvaluationRunsUnderItsOwnFrame) {
  // Starts at -1 so that the 0 below must have been written by the evaluation.
  int16_t error = -1;
  EXPECT_EQ(Evaluated(nullptr, "3*4", &error), "12");
  EXPECT_EQ(error, 0);
  // The frame made for the evaluation is gone again once it returns.
  EXPECT_EQ(CurrentCallChain().Count(), 0);
  EXPECT_FALSE(CurrentDebugState()->evaluating);
}

TEST_F(DebuggerTest, TheCallChainAnswersOutOfRangeWithAZeroedEntry) {
  CallChain& chain = CurrentCallChain();
  CallChainPushEvaluation(5);
  CallChainEntry entry;
  // Filled with a nonzero pattern, so the zeroes checked below can only come from the failing
  // GetEntry.
  std::memset(&entry, 0xA5, sizeof entry);
  EXPECT_FALSE(chain.GetEntry(-1, &entry));
  EXPECT_EQ(entry.frame, nullptr);
  EXPECT_EQ(entry.running, nullptr);
  EXPECT_EQ(entry.sequence, 0);
  // Count() is the first index past the end: with one entry, 0 is valid and 1 is not.
  EXPECT_FALSE(chain.GetEntry(chain.Count(), &entry));
  EXPECT_TRUE(chain.GetEntry(0, &entry));
  EXPECT_EQ(entry.frame->Kind(), kLocationEvaluation);
  CallChainPop();
  CallChainPop();  // an empty chain stays empty
  CallChainLeaveRunning();
  EXPECT_EQ(chain.Count(), 0);
}

TEST_F(DebuggerTest, AReasonTextIsCutToTheCallersBuffer) {
  CallChain& chain = CurrentCallChain();
  chain.RequestTrace(kTraceRequested, nullptr);
  Str255 text;
  chain.GetReasonText(text, 256);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "Trace requested");
  // The size includes the length byte: 6 leaves room for 5 characters, "Trace".
  chain.GetReasonText(text, 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "Trace");
  // No request is taken while the process evaluates.
  chain.ClearReason();
  // Cleared first, so that the checks below see only what RequestProcessTrace does.
  CurrentDebugState()->traceFlag = 0;
  CurrentDebugState()->evaluating = 1;
  RequestProcessTrace(kTraceRequested, 0);
  EXPECT_FALSE(CurrentDebugState()->traceFlag);
  CurrentDebugState()->evaluating = 0;
  RequestProcessTrace(kTraceRequested, 0);
  EXPECT_TRUE(CurrentDebugState()->traceFlag);
  // A number that names no process is ignored.
  RequestProcessTrace(kTraceRequested, 77);
}

TEST_F(DebuggerTest, TheStopsWindowIsHiddenAndKeptOnceTheProcessRunsOn) {
  Methods({{"Traced", Lines({"TRACE", "vA:=1"})}});
  InstallDebuggerWindowMaker(nullptr);  // the scripted front
  ClearDebuggerStopLog();
  SetDebuggerScript("8");
  Run(Lines({"Traced"}));
  ASSERT_EQ(DebuggerStopLog().size(), 1u);
  // The process name comes first and is empty here, so the line begins with the separator.
  // Statement 2 is the one after TRACE.
  EXPECT_EQ(DebuggerStopLog()[0], " | Traced | 2 | TRACE command | Traced");
  DebugProcessState* state = CurrentDebugState();
  ASSERT_NE(state->window, nullptr);
  EXPECT_TRUE(state->window->Visible());
  // The window is still visible after the run; the flush is what hides it and moves it from window
  // to keptWindow.
  FlushPendingWindow();
  EXPECT_EQ(state->window, nullptr);
  ASSERT_NE(state->keptWindow, nullptr);
  EXPECT_FALSE(state->keptWindow->Visible());
  // The next stop takes the kept window again.
  DebuggerFront* kept = state->keptWindow.get();
  Run(Lines({"Traced"}));
  EXPECT_EQ(state->window.get(), kept);
  EXPECT_EQ(DebuggerStopLog().size(), 2u);
}

TEST(TokenStreamsTest, StoredTokensComeBackAndAnEmptyOneIsEmpty) {
  ItemHandleStream out;
  // A null stream is written as an empty one: the first read below gives a handle of size 0, not
  // null.
  ASSERT_EQ(WriteTokensToStream(&out, nullptr), 0);
  TokenStream tokens = NewTokenStream(64);
  Token t;
  InitToken(&t, kTokenVariable);
  // The length byte, 4, then the name. The hex escape ends at the v, which is no hex digit.
  const uint8_t name[] = "\x04vAbc";
  SetTokenName(&t, name);
  ASSERT_EQ(AppendToken(tokens, &t), 0);
  ASSERT_EQ(WriteTokensToStream(&out, tokens), 0);
  Handle bytes = nullptr;
  out.TakeHandle(&bytes);
  ItemHandleStream in;
  in.SetHandle(bytes);
  Handle read = nullptr;
  // Reads follow the order of the writes: first the empty stream, then the one with the token.
  EXPECT_EQ(ReadTokensFromStream(&in, &read), 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(HandleByteSize(read), 0);
  FreeHandle(read);
  EXPECT_EQ(ReadTokensFromStream(&in, &read), 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(HandleByteSize(read), HandleByteSize(tokens));
  EXPECT_EQ(std::memcmp(*read, *tokens, size_t(HandleByteSize(tokens))), 0);
  FreeHandle(read);
  // Past the end: an error and no handle.
  EXPECT_NE(ReadTokensFromStream(&in, &read), 0);
  // Before the failing call the variable still held the handle freed above, so null here shows
  // that the call resets it.
  EXPECT_EQ(read, nullptr);
  DisposeTokenStream(tokens);
}

// Add's first number comes back through the pointer, its second as the result. Each pair has one
// negative half, which must not disturb the other; an index past the end answers 0.
TEST(TokenStreamsTest, PairsKeepTheirHalves) {
  PairList pairs;
  pairs.Add(-2, 7);
  pairs.Add(300, -1);
  int16_t low = 0;
  EXPECT_EQ(pairs.Get(0, &low), 7);
  EXPECT_EQ(low, -2);
  EXPECT_EQ(pairs.Get(1, &low), -1);
  EXPECT_EQ(low, 300);
  EXPECT_EQ(pairs.Get(2, &low), 0);
}

}  // namespace

namespace {

TEST_F(DebuggerTest, FramesOfFormsAndTablesLabelThemselves) {
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*push)();
    const char* label;
    int16_t icon;
  } cases[] = {
      {"table method", [] { CallChainPushContext(1); }, "People", 871},
      {"form method of no known form", [] { CallChainPushItem(1, 0); }, "People: ??", 870},
      {"object method", [] { CallChainPushObject(2, 0, P("vTitle"), 0); }, "Notes: ??: vTitle", 869},
      {"trigger", [] { CallChainPushTrigger(1); }, "Trigger of People", 871},
      {"database method", [] { CallChainPushKind(1); }, "On Startup", 871},
      {"evaluation", [] { CallChainPushEvaluation(1); }, "Formula", 693},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.push();
    CallChainEntry entry;
    ASSERT_TRUE(CurrentCallChain().GetEntry(0, &entry));
    Str255 label;
    entry.frame->GetLabel(label, 255, true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(label + 1), label[0]), c.label);
    EXPECT_EQ(entry.frame->GetIconId(), c.icon);
    // Empties the chain again, so that entry 0 is the next case's own frame.
    CallChainPop();
  }
  // The name of the newest frame, as the command library asks for it.
  CallChainPushContext(2);
  Str255 name;
  EXPECT_TRUE(CallChainMethodName(name));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Notes");
  CallChainPop();
  // With the chain empty there is no frame to name, and the answer is false.
  EXPECT_FALSE(CallChainMethodName(name));
}

}  // namespace
