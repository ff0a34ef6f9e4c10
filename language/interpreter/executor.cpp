#include "language/interpreter/executor.h"
#include "platform/base/install_slots.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "language/interpreter/command_calls.h"
#include "language/interpreter/compiled_lines.h"
#include "language/interpreter/debug_hooks.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/interpreter/method_calls.h"
#include "language/tokens/method_store.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_refs.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"

int32_t StackMarginReduction = 0;
int16_t MethodAbortCode = 0;

namespace {

ProcessPort gProcessPort = {};
CommandDispatcher gCommandDispatcher = nullptr;

// Without a port, the running thread's own stack; a frame outside it (a
// process stack the port should have measured) counts as roomy.
int32_t MeasuredStackLeft() {
  static thread_local char* low = nullptr;
  static thread_local char* high = nullptr;
  if (low == nullptr) {
    pthread_attr_t attributes;
    void* address = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstack(&attributes, &address, &size);
      pthread_attr_destroy(&attributes);
    }
    low = static_cast<char*>(address);
    high = low + size;
  }
  char here = 0;
  char* at = &here;
  if (low == nullptr || at < low || at >= high) return INT32_MAX;
  return at - low > INT32_MAX ? INT32_MAX : int32_t(at - low);
}

int16_t DispatchCommandLine(TokenStream block, int32_t start, int32_t end, TaggedValue* result) {
  if (gCommandDispatcher != nullptr) return gCommandDispatcher(block, start, end, result);
  return CallCommandTokens(block, start, end, result);
}

const EvalHooks kEvalHooks = {CallProjectMethod, DispatchCommandLine};

TokenStream Block(const MethodContext* context, int32_t n) {
  return reinterpret_cast<TokenStream*>(*context->statements)[n - 1];
}

// Where the statement's tokens end: a comment closes the line.
int32_t LineEnd(TokenStream block) {
  const std::shared_ptr<const DecodedBlock> form = DecodeBlock(block);
  return form->offsets[form->lineEnd];
}

// A For line's parts (token offsets in its block) and its loop figures.
struct ForLoop {
  int32_t target[2];
  double last;
  double step;
  uint8_t tag;  // what the counter is assigned as
  // A counter that is one variable is read and assigned through this
  // reference, without evaluating its tokens each round.
  bool direct;
  VariableRef counter;
  // The same counter resolved to its variable, for the rounds.
  bool fast;
  CompiledVariable fastCounter;
};

// One statement as the run sees it: its block, its decoded and executable
// forms, where its tokens after the first start and where the line ends.
struct RunLine {
  TokenStream block = nullptr;
  std::shared_ptr<const DecodedBlock> form;
  CompiledLine* compiled = nullptr;
  int32_t after = 0;
  int32_t lineEnd = 0;
  ForLoop loop{};  // a For line's figures while its loop runs
  // Its place in the control structure (see Jumps).
  uint8_t kind = kTokenEnd;
  int16_t next = 0;
  int16_t caseEnd = 0;
};

// The statement table's control structure. next: If -> its Else or End if,
// Else (of If) -> End if, While/For -> the End, End while/End for -> the
// head, Until -> Repeat, Case of and each branch -> the following branch,
// Else or End case. caseEnd: a Case branch or its Else -> End case.
struct Jumps {
  std::vector<RunLine> lines;
  int16_t bad = 0;  // the first statement that breaks the structure
  bool compiledLines = false;  // built with compiled lines in use
  int16_t count = 0;           // the statement count it was built for
};

struct OpenBlock {
  int16_t head;
  int16_t lastLink;
};

bool Closes(const Jumps& j, const std::vector<OpenBlock>& open, uint8_t headKind) {
  return !open.empty() && j.lines[open.back().head].kind == headKind;
}

// Every token of the block reads up to its used bytes.
bool BlockReadable(TokenStream block) {
  if (block == nullptr || HandleByteSize(block) < kTokenBlockOverhead) return false;
  return DecodeBlock(block)->readable;
}

void BuildJumps(const MethodContext* context, Jumps* j) {
  int16_t n = context->statementCount;
  j->lines.assign(n + 1, RunLine());
  std::vector<OpenBlock> open;
  for (int16_t i = 1; i <= n && j->bad == 0; ++i) {
    RunLine& line = j->lines[i];
    line.block = Block(context, i);
    if (!BlockReadable(line.block)) {
      j->bad = i;
      break;
    }
    line.form = DecodeBlock(line.block);
    line.compiled = CompiledLineOf(*line.form);
    uint8_t k = kTokenEnd;
    if (!line.form->tokens.empty()) {
      k = line.form->tokens[0].kind;
      line.after = line.form->offsets[1];
    }
    line.lineEnd = line.form->offsets[line.form->lineEnd];
    j->lines[i].kind = k;
    switch (k) {
      case kTokenIf: case kTokenWhile: case kTokenRepeat: case kTokenFor: case kTokenCaseOf:
        open.push_back({i, i});
        break;
      case kTokenElse:
      case kTokenCaseBranch: {
        bool inIf = k == kTokenElse && Closes(*j, open, kTokenIf);
        if ((!inIf && !Closes(*j, open, kTokenCaseOf)) ||
            j->lines[open.back().lastLink].kind == kTokenElse) {
          j->bad = i;
          break;
        }
        j->lines[open.back().lastLink].next = i;
        open.back().lastLink = i;
        break;
      }
      case kTokenEndIf: case kTokenEndCase: {
        if (!Closes(*j, open, k == kTokenEndIf ? kTokenIf : kTokenCaseOf)) {
          j->bad = i;
          break;
        }
        j->lines[open.back().lastLink].next = i;
        if (k == kTokenEndCase)
          for (int16_t b = j->lines[open.back().head].next; b != i; b = j->lines[b].next) j->lines[b].caseEnd = i;
        open.pop_back();
        break;
      }
      case kTokenEndWhile: case kTokenUntil: case kTokenEndFor: {
        uint8_t head = k == kTokenEndWhile ? kTokenWhile : k == kTokenUntil ? kTokenRepeat
                                                                            : kTokenFor;
        if (!Closes(*j, open, head)) {
          j->bad = i;
          break;
        }
        j->lines[open.back().head].next = i;
        j->lines[i].next = open.back().head;
        open.pop_back();
        break;
      }
      default:
        break;
    }
  }
  if (j->bad == 0 && !open.empty()) j->bad = open.back().head;
}


bool NumberOf(const TaggedValue& v, double* number) {
  switch (v.tag) {
    case kTagReal: *number = ValueReal(&v); return true;
    case kTagLongint: *number = ValueLongint(&v); return true;
    case kTagInteger: *number = ValueInteger(&v); return true;
    default: return false;
  }
}

int16_t EvaluateNumber(TokenStream block, int32_t start, int32_t end, double* number,
                       uint8_t* tag) {
  TaggedValue v;
  if (EvaluateExpression(block, start, end, &v) != 0) return LastRuntimeError;
  bool ok = NumberOf(v, number);
  if (tag != nullptr) *tag = v.tag == kTagReal ? kTagReal : kTagLongint;
  ClearValue(&v);
  return ok ? 0 : ReportInRunningMethod(kErrTypeMismatch);
}

int16_t AssignCounter(TokenStream block, const ForLoop& loop, double value) {
  TaggedValue v;
  // A longint counter stepping past the longint range stops at its edge
  // (the loop ends there: the end lies within the range).
  if (loop.tag == kTagReal)
    MakeRealValue(&v, value);
  else
    MakeLongintValue(&v, TruncateToLong(value));
  if (loop.direct) return ReplaceVariableValue(&loop.counter, &v);
  return AssignToTarget(block, loop.target[0], loop.target[1], &v);
}

// The counter's value through its reference (a read shares, a number owns
// nothing).
int16_t ReadCounter(const ForLoop& loop, double* number) {
  TaggedValue v;
  GetVariableByRef(&loop.counter, &v);
  if (LastRuntimeError != 0) return LastRuntimeError;
  return NumberOf(v, number) ? int16_t(0) : ReportInRunningMethod(kErrTypeMismatch);
}

bool ForGoesOn(const ForLoop& loop, double counter) {
  return loop.step >= 0 ? counter <= loop.last : counter >= loop.last;
}

// "For (target; first; last [; step])": sets the counter; true when the
// body runs.
bool StartFor(TokenStream block, int32_t after, ForLoop* loop) {
  int32_t end = LineEnd(block);
  Token t;
  ReadToken(block, &t, &after);  // the opening parenthesis
  if (t.kind != kTokenOpenParen) return ReportInRunningMethod(kErrSyntax), false;
  int32_t parts[4][2] = {};
  int32_t count = 0;
  for (int32_t at = after; count < 4; ++count) {
    parts[count][0] = at;
    parts[count][1] = ExpressionEnd(block, at, end);
    at = parts[count][1];
    ReadToken(block, &t, &at);
    if (t.kind != kTokenSeparator) {
      ++count;
      break;
    }
  }
  if (count < 3 || t.kind != kTokenCloseParen) return ReportInRunningMethod(kErrSyntax), false;
  loop->target[0] = parts[0][0];
  loop->target[1] = parts[0][1];
  NamedTarget counter;
  const std::shared_ptr<const DecodedBlock> form = DecodeBlock(block);
  const auto at = std::lower_bound(form->offsets.begin(), form->offsets.end(), parts[0][0]);
  const size_t index = size_t(at - form->offsets.begin());
  loop->direct = index + 1 < form->offsets.size() && form->offsets[index + 1] == parts[0][1] &&
                 (form->tokens[index].kind == kTokenVariable || form->tokens[index].kind == kTokenLocal ||
                  form->tokens[index].kind == kTokenInterprocess) &&
                 ResolveTarget(block, parts[0][0], parts[0][1], &counter) == 0 &&
                 counter.kind == NamedTarget::kVariable && counter.indexCount == 0 && counter.character == 0;
  if (LastRuntimeError != 0) return false;
  if (loop->direct) loop->counter = counter.variable;
  loop->fast = loop->direct && CompiledLinesInUse() && MakeCompiledVariable(loop->counter.body, loop->counter.scope, &loop->fastCounter);
  double first = 0;
  loop->step = 1;
  if (EvaluateNumber(block, parts[1][0], parts[1][1], &first, &loop->tag) != 0 ||
      EvaluateNumber(block, parts[2][0], parts[2][1], &loop->last, nullptr) != 0 ||
      (count == 4 && EvaluateNumber(block, parts[3][0], parts[3][1], &loop->step, nullptr) != 0))
    return false;
  if (AssignCounter(block, *loop, first) != 0) return false;
  return ForGoesOn(*loop, first);
}

bool NextFor(TokenStream block, ForLoop& loop) {
  double counter = 0;
  Handle held = loop.fast ? ResolveCompiledVariable(&loop.fastCounter) : nullptr;
  if (held != nullptr && ReadVariableNumber(held, &counter)) {
    counter += loop.step;
    FastScalar value;
    if (loop.tag == kTagReal) {
      value.tag = kTagReal;
      value.real = counter;
    } else {
      value.tag = kTagLongint;
      value.longint = TruncateToLong(counter);
    }
    if (!StoreScalarInVariable(held, value) && AssignCounter(block, loop, counter) != 0) return false;
    return ForGoesOn(loop, counter);
  }
  if ((loop.direct ? ReadCounter(loop, &counter)
                   : EvaluateNumber(block, loop.target[0], loop.target[1], &counter, nullptr)) != 0)
    return false;
  counter += loop.step;
  if (AssignCounter(block, loop, counter) != 0) return false;
  return ForGoesOn(loop, counter);
}

bool Condition(const RunLine& line) {
  bool holds = false;
  if (line.compiled != nullptr && EvaluateCompiledCondition(line.compiled, &holds)) return holds;
  SetRunningStatementForm(line.block, line.form);
  EvaluateCondition(line.block, line.after, line.lineEnd, &holds);
  ClearRunningStatement();
  return holds && LastRuntimeError == 0;
}

void YieldRound() {
  if (gProcessPort.yield != nullptr)
    gProcessPort.yield();
  else
    Host().Yield();
}

// An assignment, a command or method call, or an expression run for its
// effects.
void RunTokenStatement(const RunLine& line, uint8_t kind);

void RunSimpleStatement(const RunLine& line, uint8_t kind) {
  if (line.compiled != nullptr && RunCompiledAssignment(line.compiled)) return;
  SetRunningStatementForm(line.block, line.form);
  RunTokenStatement(line, kind);
  ClearRunningStatement();
}

void RunTokenStatement(const RunLine& line, uint8_t kind) {
  TokenStream block = line.block;
  int32_t end = line.lineEnd;
  if (end == 0) return;
  if (kind == kTokenString) {
    ReportInRunningMethod(kErrSyntax);
    return;
  }
  if (kind == kTokenCommand || kind == kTokenPluginCommand) {
    DispatchCommandLine(block, 0, end, nullptr);
    return;
  }
  const DecodedBlock* form = line.form.get();
  for (size_t i = 0; i < form->lineEnd; ++i) {
    if (form->tokens[i].kind == kTokenAssign) {
      ExecuteAssignment(block, 0, end);
      return;
    }
  }
  TaggedValue ignored;
  EvaluateExpression(block, 0, end, &ignored);
  ClearValue(&ignored);
}

// The debugger's turn before a statement (block) or at the end position (no
// block: the marker is the context's end marker). A marker answered 0 is
// cleared before any stop, so that one set during the stop stays.
void CheckBeforeStatement(MethodContext* context, TokenStream block, bool quietLine) {
  const DebugHooks& hooks = CurrentDebugHooks();
  if (context->stopAtNext) {
    context->stopAtNext = 0;
    hooks.setTraceFlag(true);
  }
  bool wasTracing = hooks.traceFlag();
  int16_t marker = block != nullptr ? TokenStreamMarker(block) : context->endMarker;
  if (hooks.debugCheckStatement(context, marker) == 0) {
    if (block != nullptr)
      SetTokenStreamMarker(block, 0);
    else
      context->endMarker = 0;
  }
  bool tracing = hooks.traceFlag();
  if (tracing && hooks.mayStop() && (!quietLine || !wasTracing))
    hooks.breakIntoDebugger(0, context);
}

void HandleStatementError() {
  if (ErrorMethodHandled) return;
  ErrorMethodHandled = 1;
  int16_t code = LastRuntimeError;
  if (code == kUserAbortCode || code == 2000 || code == 2001 || code == 10001) return;
  if (ErrorMethodDepth > 0) return;
  LanguageState* state = CurrentLanguageState();
  if (!state->errorMethodInstalled) return;
  bool running = false;
  RunErrorMethod(state->errorMethodName, &running);
}

void RunStatements(MethodContext* context, Jumps& j) {
  int32_t testBranch = 0;  // the Case branch jumped to, whose condition is due
  int32_t pc = 1;
  while (pc <= context->statementCount && LastRuntimeError == 0) {
    context->currentStatement = int16_t(pc);
    const RunLine& line = j.lines[pc];
    TokenStream block = line.block;
    uint8_t kind = j.lines[pc].kind;
    if (!StatementHooksIdle() || context->stopAtNext) {
      CheckBeforeStatement(context, block, kind == kTokenComment || kind == kTokenEnd);
      if (LastRuntimeError != 0) break;
    }
    ErrorMethodHandled = 0;
    bool testing = testBranch == pc;
    testBranch = 0;
    int32_t next = pc + 1;
    switch (kind) {
      case kTokenIf:
      case kTokenWhile:
        if (!Condition(line)) next = j.lines[pc].next + 1;
        break;
      case kTokenElse:
        if (j.lines[pc].caseEnd == 0)
          next = j.lines[pc].next + 1;
        else if (!testing)
          next = j.lines[pc].caseEnd + 1;
        break;
      case kTokenEndWhile:
        YieldRound();
        next = j.lines[pc].next;
        break;
      case kTokenUntil:
        if (!Condition(line) && LastRuntimeError == 0) {
          YieldRound();
          next = j.lines[pc].next + 1;
        }
        break;
      case kTokenFor:
        SetRunningStatementForm(block, line.form);
        if (!StartFor(block, line.after, &j.lines[pc].loop)) next = j.lines[pc].next + 1;
        ClearRunningStatement();
        break;
      case kTokenEndFor:
        if (NextFor(j.lines[j.lines[pc].next].block, j.lines[j.lines[pc].next].loop)) {
          YieldRound();
          next = j.lines[pc].next + 1;
        }
        break;
      case kTokenCaseOf:
        next = testBranch = j.lines[pc].next;
        break;
      case kTokenCaseBranch:
        if (!testing)
          next = j.lines[pc].caseEnd + 1;
        else if (!Condition(line))
          next = testBranch = j.lines[pc].next;
        break;
      case kTokenEndIf:
      case kTokenRepeat:
      case kTokenEndCase:
        break;
      default:
        RunSimpleStatement(line, kind);
        break;
    }
    if (LastRuntimeError != 0) {
      HandleStatementError();
      break;
    }
    pc = next;
  }
}

// The process's subtable path, cut to what a context holds.
void CopyProcessSubtablePath(MethodContext* frame) {
  const LanguageState* state = CurrentLanguageState();
  int16_t length = state->subtablePathLength;
  if (length < 0) length = 0;
  if (length > kMaxContextPathDepth) length = kMaxContextPathDepth;
  frame->pathLength = length;
  std::memcpy(frame->path, state->subtablePath, size_t(length) * sizeof(uint16_t));
}

}  // namespace

int16_t ReportInRunningMethod(int16_t code) {
  ReportRuntimeError(code, 0, ExecutionContext ? ExecutionContext->method : nullptr, -1, nullptr,
                     0);
  return LastRuntimeError;
}

static InstallSlot processPortSlot("InstallProcessPort", SlotNeed::kRequired);
void InstallProcessPort(const ProcessPort* port) {
  processPortSlot.Fill(port != nullptr);
  gProcessPort = port ? *port : ProcessPort{};
}
const ProcessPort& CurrentProcessPort() { return gProcessPort; }

bool UserInGroup(int16_t group) {
  if (group == 0) return true;
  return gProcessPort.userInGroup != nullptr ? gProcessPort.userInGroup(group) : Host().UserInGroup(group);
}

static InstallSlot commandDispatcherSlot("InstallCommandDispatcher", SlotNeed::kTestSeam);
void InstallCommandDispatcher(CommandDispatcher dispatcher) {
  commandDispatcherSlot.Fill(dispatcher != nullptr);
  gCommandDispatcher = dispatcher;
}

bool CheckMethodStack() {
  int32_t need = kStackReserve - StackMarginReduction +
                 (gProcessPort.boundToConnection && gProcessPort.boundToConnection() ? kConnectionStackNeed
                                                                       : kMethodStackNeed);
  int32_t left = gProcessPort.stackLeft ? gProcessPort.stackLeft() : MeasuredStackLeft();
  if (left >= need) return true;
  StackFullAlert();
  RuntimeErrorCode = kStackFullCode;
  return false;
}

void ExecuteMethodCore(MethodContext* context, std::shared_ptr<void>* keptForm) {
  if (LastRuntimeError != 0 || context->statements == nullptr || context->statementCount <= 0)
    return;
  if (keptForm == nullptr) {
    int32_t held = HandleByteSize(context->statements) / int32_t(sizeof(TokenStream));
    // The end position (count + 1) must stay a statement number.
    if (held > INT16_MAX - 1) held = INT16_MAX - 1;
    if (context->statementCount > held) context->statementCount = int16_t(held);
  }
  if (!CheckMethodStack()) return;
  InstallEvalHooks(&kEvalHooks);
  const DebugHooks& hooks = CurrentDebugHooks();
  context->caller = ExecutionContext;
  MethodContext* previous = EnterContext(context);
  // With every hook the default one (they do nothing, no end breakpoint)
  // the calls are skipped; a called method runs this for each call.
  if (DebugHooksIdle()) {
    context->endMarker = 0;
  } else {
    hooks.callChainSetRunning(context);
    context->endMarker = hooks.debugMethodBegin(context, int16_t(context->statementCount + 1));
  }
  ClearRunningStatement();
  // A method's code kept between calls keeps its run form with it; the
  // form's For figures are set again each time a loop starts.
  // Kept code is this run's own until it is given back (a second run of the
  // same method loads a copy), so its form stays while the run lasts.
  std::shared_ptr<void>* kept = keptForm != nullptr ? keptForm : KeptCodeAttachment(context->statements);
  std::unique_ptr<Jumps> own;
  Jumps* form = nullptr;
  if (kept != nullptr) {
    form = static_cast<Jumps*>(kept->get());
    if (form == nullptr || form->compiledLines != CompiledLinesInUse() || form->count != context->statementCount) {
      std::shared_ptr<Jumps> made = std::make_shared<Jumps>();
      BuildJumps(context, made.get());
      made->compiledLines = CompiledLinesInUse();
      made->count = context->statementCount;
      *kept = made;
      form = made.get();
    }
  } else {
    own = std::make_unique<Jumps>();
    BuildJumps(context, own.get());
    form = own.get();
  }
  Jumps& jumps = *form;
  if (jumps.bad != 0) {
    context->currentStatement = jumps.bad;
    ErrorMethodHandled = 0;
    ReportInRunningMethod(kErrSyntax);
    HandleStatementError();
  } else {
    RunStatements(context, jumps);
  }
  if (LastRuntimeError == 0) {
    context->currentStatement = int16_t(context->statementCount + 1);
    if (!StatementHooksIdle() || context->stopAtNext) CheckBeforeStatement(context, nullptr, true);
  }
  // The caller's statement goes on through the kept forms.
  ClearRunningStatement();
  if (!DebugHooksIdle()) {
    hooks.debugMethodEnd(context->endMarker > 0 ? context->endMarker : 0);
    hooks.callChainLeaveRunning();
  }
  RestoreContext(previous);
}

void ExecuteMethod(Handle code, int16_t blockCount, Handle table, RecordBuffer* record,
                   Handle objectList, uint8_t objectListGiven, int16_t tableNumber,
                   uint8_t eventCode, void* window, int16_t marker, Handle result,
                   int16_t methodNumber) {
  (void)marker;  // a result handle says the same
  if (code == nullptr || blockCount <= 0) return;
  MethodContext frame;
  InitMethodContext(&frame);
  frame.tableDescriptor = table;
  frame.record = record;
  frame.tableNumber = tableNumber < 0 ? int16_t(-tableNumber) : tableNumber;
  if (tableNumber < 0) CopyProcessSubtablePath(&frame);
  if (objectListGiven) frame.form = objectList;
  frame.formWindow = window;
  frame.phase = eventCode;
  frame.method = code;
  frame.statements = code;
  frame.statementCount = blockCount;
  frame.methodNumber = methodNumber;
  if (!AllocateParameters(&frame, 0)) return;
  // A reply in progress belongs to the caller's request, not to this method.
  uint8_t replying = gProcessPort.replyProgress ? gProcessPort.replyProgress() : 0;
  if (gProcessPort.setReplyProgress) gProcessPort.setReplyProgress(0);
  ExecuteMethodCore(&frame);
  if (LastRuntimeError != 0) MethodAbortCode = LastRuntimeError;
  if (gProcessPort.setReplyProgress) gProcessPort.setReplyProgress(replying);
  if (result != nullptr) {
    TaggedValue* into = reinterpret_cast<TaggedValue*>(*result);
    ClearValue(into);
    std::memcpy(into, ContextParameter(&frame, 0), sizeof(TaggedValue));
    into->flag = 0;  // the declared mark stays with the method
    MakeUndefinedValue(ContextParameter(&frame, 0));
  }
  ReleaseMethodContext(&frame);
}

void ExecuteDatabaseMethod(Handle code, int16_t blockCount, int16_t parameterCount,
                           Handle parameters, int16_t methodNumber) {
  if (code == nullptr || blockCount <= 0) return;
  MethodContext frame;
  InitMethodContext(&frame);
  frame.method = code;
  frame.statements = code;
  frame.statementCount = blockCount;
  frame.methodNumber = methodNumber;
  bool own = parameters == nullptr || parameterCount < 0 ||
             HandleByteSize(parameters) < (int32_t(parameterCount) + 1) * kTaggedValueSize;
  if (own) {
    if (!AllocateParameters(&frame, 0)) return;
  } else {
    frame.parameters = parameters;
    frame.parameterCount = parameterCount;
    frame.borrowedParameters = 1;
  }
  ExecuteMethodCore(&frame);
  ReleaseMethodContext(&frame);
}

int16_t Interpret(Handle table, RecordBuffer* record, MethodContext* given, TokenStream tokens,
                  int16_t asStatements, TaggedValue* result) {
  if (result != nullptr) MakeUndefinedValue(result);
  if (tokens == nullptr) return LastRuntimeError;
  MethodContext frame;
  InitMethodContext(&frame);
  if (given != nullptr) {
    std::memcpy(&frame, given, sizeof(MethodContext));
    frame.borrowedParameters = 1;
    // The given context's locals are this frame's table for the run.
    NoteVariableTablesChanged();
  } else {
    InheritTableContext(&frame);
    frame.tableDescriptor = table;
    frame.record = record;
    if (!AllocateParameters(&frame, 0)) return LastRuntimeError;
  }
  Handle statements = AllocHandle(int32_t(sizeof(TokenStream)));
  if (statements == nullptr) {
    if (given == nullptr) ReleaseMethodContext(&frame);
    return ReportInRunningMethod(-108);
  }
  *reinterpret_cast<TokenStream*>(*statements) = tokens;
  frame.statements = statements;
  frame.method = statements;
  frame.statementCount = 1;
  frame.currentStatement = 0;
  frame.stopAtNext = 0;
  if (asStatements) {
    ExecuteMethodCore(&frame);
  } else if (CheckMethodStack()) {
    InstallEvalHooks(&kEvalHooks);
    frame.caller = ExecutionContext;
    MethodContext* previous = EnterContext(&frame);
    TaggedValue value;
    EvaluateExpression(tokens, 0, LineEnd(tokens), &value);
    if (result != nullptr)
      std::memcpy(result, &value, sizeof(TaggedValue));
    else
      ClearValue(&value);
    RestoreContext(previous);
  }
  FreeHandle(statements);
  if (given != nullptr) {
    given->locals = frame.locals;  // variables the run created stay the context's
    NoteVariableTablesChanged();
  } else {
    ReleaseMethodContext(&frame);
  }
  return LastRuntimeError;
}
