#include "language/interpreter/method_calls.h"

#include <cstring>
#include <memory>

#include "foundation/foundation.h"
#include "language/interpreter/debug_hooks.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/tokens/method_store.h"
#include "language/tokens/token.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"

Handle EntryParams = nullptr;
int16_t EntryParamCount = 0;

namespace {

constexpr int32_t kErrorMethodStackAllowance = 4000;

// Runs the frame's code under a call-chain frame with CurrentMethodNumber;
// keptForm as ExecuteMethodCore takes it.
void RunInChain(MethodContext* frame, int16_t number, std::shared_ptr<void>* keptForm) {
  const DebugHooks& hooks = CurrentDebugHooks();
  int16_t savedNumber = CurrentMethodNumber;
  CurrentMethodNumber = number;
  // The default hooks keep no call chain: nothing to call then.
  if (!DebugHooksIdle()) hooks.callChainPushCode(number, 0);
  ExecuteMethodCore(frame, keptForm);
  if (!DebugHooksIdle()) hooks.callChainPop();
  CurrentMethodNumber = savedNumber;
}

// Loads method `number`'s code into the frame; false when it has none or
// its code is damaged (reported).
bool LoadCode(int16_t number, MethodContext* frame) {
  int16_t id = 0;
  if (!MethodEntryId(ProjectMethods, number, &id)) return ReportInRunningMethod(kErrNoSuchMethod), false;
  int16_t count = 0;
  // Kept code carries no breakpoint marks; it is read only while nothing
  // reads marks (the call-chain hooks alone do not).
  Handle code = TakeMethodCode(id, &count, StatementHooksIdle());
  if (code == nullptr) {
    if (LastOSError == kMethodCodeDamaged) ReportInRunningMethod(kErrSyntax);
    return false;
  }
  frame->statements = code;
  frame->method = code;
  frame->statementCount = count;
  frame->resourceId = id;
  frame->methodNumber = number;
  return true;
}

void FreeCode(MethodContext* frame) {
  GiveBackMethodCode(frame->statements, frame->statementCount);
  frame->statements = nullptr;
  frame->method = nullptr;
}

bool AllowedByName(ConstStringPtr name, int16_t* number) {
  *number = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
  MethodEntry entry;
  return *number > 0 && GetMethodEntry(ProjectMethods, *number, &entry) &&
         UserInGroup(entry.accessGroup);
}

}  // namespace

int16_t RunProjectMethod(int16_t number, TaggedValue* arguments, int16_t count,
                         TaggedValue* result) {
  if (result != nullptr) MakeUndefinedValue(result);
  if (LastRuntimeError != 0) return LastRuntimeError;
  MethodContext frame;
  InitCalledContext(&frame);
  if (!LoadCode(number, &frame)) return LastRuntimeError;
  if (count < 0) count = 0;
  // Kept code keeps its last call's parameter block: a call with as many
  // parameters takes it (every slot was emptied when it was kept) in place
  // of a new one. The record stays while its table is in use.
  KeptMethodCode* kept = KeptCodeRecord(frame.statements);
  if (kept != nullptr && kept->parameters != nullptr && kept->parameterCount == count) {
    frame.parameters = kept->parameters;
    kept->parameters = nullptr;
    frame.parameterCount = count;
  } else if (!AllocateParameters(&frame, count)) {
    FreeCode(&frame);
    return ReportInRunningMethod(-108);
  }
  TaggedValue* slots = ContextParameter(&frame, 0);
  // A declared mark is the declaring method's own: a declared parameter or
  // result passed on arrives, or comes back, as a plain value.
  for (int16_t n = 1; n <= frame.parameterCount; ++n) {
    MoveValueInto(&arguments[n - 1], &slots[n]);
    slots[n].flag = 0;
  }
  RunInChain(&frame, number, kept != nullptr && kept->countHeld ? &kept->attachment : nullptr);
  slots = ContextParameter(&frame, 0);
  if (result != nullptr && slots != nullptr) {
    MoveValueInto(&slots[0], result);
    result->flag = 0;
  }
  if (kept != nullptr && kept->parameters == nullptr && frame.parameters != nullptr && !frame.borrowedParameters) {
    for (int16_t n = 0; n <= frame.parameterCount; ++n) EmptyValue(&slots[n]);
    kept->parameters = frame.parameters;
    kept->parameterCount = frame.parameterCount;
    frame.parameters = nullptr;
    frame.parameterCount = 0;
  }
  ReleaseMethodContext(&frame);
  FreeCode(&frame);
  return LastRuntimeError;
}

bool CallKeptMethod(KeptCallSite* site, const Token& method, const TaggedValue* arguments, int16_t count,
                    TaggedValue* result) {
  if (LastRuntimeError != 0 || count < 0 || !StatementHooksIdle()) return false;
  // The number as CallProjectMethod finds it and its code's id, while the
  // list and the resources (a client's change of the list's resource) stay
  // as they were.
  if (site->number <= 0 || site->listGeneration != MethodListGeneration() ||
      site->resources != RFResourcesGeneration()) {
    const int16_t number = FindMethodByName(ProjectMethods, ProjectMethodCount, TokenName(method), 1);
    int16_t id = 0;
    if (number <= 0 || !MethodEntryId(ProjectMethods, number, &id)) return false;
    site->number = number;
    site->id = id;
    site->listGeneration = MethodListGeneration();
    site->resources = RFResourcesGeneration();
    site->kept = nullptr;
  }
  const int16_t id = site->id;
  if (site->kept == nullptr || site->drops != KeptMethodCodeDrops() || site->kept->id != id) {
    site->kept = FindKeptMethodCode(id);
    site->drops = KeptMethodCodeDrops();
    if (site->kept == nullptr) return false;
  }
  KeptMethodCode* kept = site->kept;
  // The first call keeps the code and a parameter block of this size.
  if (kept->parameters == nullptr || kept->parameterCount != count || !TakeKeptMethodCode(kept)) return false;
  MethodContext frame;
  InitCalledContext(&frame);
  frame.statements = kept->table;
  frame.method = kept->table;
  frame.statementCount = kept->count;
  frame.resourceId = id;
  frame.methodNumber = site->number;
  frame.parameters = kept->parameters;
  frame.parameterCount = count;
  kept->parameters = nullptr;
  // Every slot was emptied when the block was kept: a short argument is its
  // first bytes, as MoveValueInto moves it.
  TaggedValue* slots = ContextParameter(&frame, 0);
  for (int16_t n = 1; n <= count; ++n) {
    std::memcpy(&slots[n], &arguments[n - 1], kShortValueBytes);
    slots[n].flag = 0;
  }
  RunInChain(&frame, site->number, &kept->attachment);
  slots = ContextParameter(&frame, 0);
  MoveValueInto(&slots[0], result);
  result->flag = 0;
  for (int16_t n = 1; n <= count; ++n) EmptyValue(&slots[n]);
  kept->parameters = frame.parameters;
  kept->parameterCount = count;
  // The frame owns nothing else but its locals, if the method made any.
  if (frame.locals.count > 0 || frame.locals.entries != nullptr) ClearVariableTable(&frame.locals);
  GiveBackKeptMethodCode(kept);
  return true;
}

int16_t CallProjectMethod(const Token& method, TaggedValue* arguments, int16_t count,
                          TaggedValue* result) {
  // The last name looked up is remembered while the list stays as it was:
  // a loop calls the same method over and over.
  static uint8_t lastName[256] = {};
  static int16_t lastNumber = 0;
  static uint64_t lastGeneration = 0;
  ConstStringPtr name = TokenName(method);
  int16_t number = 0;
  if (lastGeneration == MethodListGeneration() && lastNumber > 0 && name != nullptr &&
      std::memcmp(lastName, name, size_t(name[0]) + 1) == 0) {
    number = lastNumber;
  } else {
    number = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
    if (number > 0 && name != nullptr) {
      std::memcpy(lastName, name, size_t(name[0]) + 1);
      lastNumber = number;
      lastGeneration = MethodListGeneration();
    }
  }
  if (number <= 0) {
    if (result != nullptr) MakeUndefinedValue(result);
    return ReportInRunningMethod(kErrNoSuchMethod);
  }
  return RunProjectMethod(number, arguments, count, result);
}

void RunMethodByName(ConstStringPtr name, bool* ran) {
  *ran = false;
  int16_t number = 0;
  if (AllowedByName(name, &number)) {
    RunProjectMethod(number, nullptr, 0, nullptr);
    *ran = true;
  }
  if (DialogServices().SetProcessErrorCode) DialogServices().SetProcessErrorCode(0);
}

void RunErrorMethod(ConstStringPtr name, bool* running) {
  *running = false;
  int16_t number = 0;
  if (!AllowedByName(name, &number)) return;
  int16_t code = LastRuntimeError;
  if (code != 0) RuntimeErrorCode = code;  // else a caller published its own
  LastRuntimeError = 0;
  int32_t savedReduction = StackMarginReduction;
  if (code == kStackFullCode) StackMarginReduction = kErrorMethodStackAllowance;
  LanguageState* state = CurrentLanguageState();
  uint8_t wasRunning = state->errorMethodRunning;
  state->errorMethodRunning = 1;
  *running = true;
  ++ErrorMethodDepth;
  MethodContext* previous = EnterContext(NeutralContext());
  RunProjectMethod(number, nullptr, 0, nullptr);
  RestoreContext(previous);
  --ErrorMethodDepth;
  state->errorMethodRunning = wasRunning;
  StackMarginReduction = savedReduction;
  // The method chain still stops, unless the user aborted meanwhile.
  if (LastRuntimeError != kUserAbortCode) LastRuntimeError = code;
  ErrorMethodHandled = 1;
}

void MethodProcessEntry() {
  Handle slots = EntryParams;
  int16_t count = EntryParamCount;
  EntryParams = nullptr;
  EntryParamCount = 0;
  if (slots == nullptr || count < 0) count = 0;
  if (slots != nullptr && HandleByteSize(slots) < (int32_t(count) + 1) * kTaggedValueSize)
    count = int16_t(HandleByteSize(slots) / kTaggedValueSize - 1);
  TaggedValue* arguments =
      slots != nullptr ? reinterpret_cast<TaggedValue*>(*slots) + 1 : nullptr;
  RunProjectMethod(CurrentMethodNumber, arguments, count, nullptr);
  if (slots != nullptr) {
    for (int16_t n = 0; n <= count; ++n) ClearValue(reinterpret_cast<TaggedValue*>(*slots) + n);
    FreeHandle(slots);
  }
}
