#include "debugger/process_evaluation.h"

#include <cstring>
#include <memory>
#include <utility>

#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "shell/shell.h"

ProcessSwitch::ProcessSwitch(int16_t process) {
  ProcessContext* target = LiveProcessContext(process);
  if (target == nullptr || target->engine.tableStates == nullptr) return;
  valid = true;
  if (target == CurrentProcessContext) return;
  previousExecution_ = ExecutionContext;
  previous_ = SwitchProcessContext(target);
  if (ProcessRecord* record = GetProcessRecord(process))
    ExecutionContext = static_cast<MethodContext*>(record->globals.interpreterGlobals[0]);
  previousNoYield_ = noYield;
  noYield = 1;
  switched_ = true;
}

ProcessSwitch::~ProcessSwitch() {
  if (!switched_) return;
  ExecutionContext = previousExecution_;
  SwitchProcessContext(previous_);
  noYield = previousNoYield_;
}

namespace {

// What an evaluation changes of the current process, put back after it.
struct SavedDebugState {
  uint8_t trace, traceable, evaluating, errorInstalled, commandEvaluating, noYield;
  Str31 errorName;
};

}  // namespace

int16_t EvaluateInProcess(MethodContext* context, Handle tokens, TaggedValue* value) {
  MakeUndefinedValue(value);
  if (tokens == nullptr) return 0;
  DebugProcessState* state = CurrentDebugState();
  LanguageState* language = CurrentLanguageState();
  CommandProcessBlock* commands = CurrentProcessContext != nullptr ? &CurrentProcessContext->commands : nullptr;
  SavedDebugState saved = {state->traceFlag, state->traceable,       state->evaluating,
                           language->errorMethodInstalled,
                           commands != nullptr ? commands->debuggerEvaluating : uint8_t(0), noYield, {0}};
  std::memcpy(saved.errorName, language->errorMethodName, sizeof(Str31));
  state->traceFlag = 0;
  state->traceable = 0;
  state->evaluating = 1;
  // Errors are kept, never shown nor handed to the error method.
  language->errorMethodInstalled = 0;
  language->errorMethodName[0] = 0;
  ++language->quietErrorCount;
  if (commands != nullptr) commands->debuggerEvaluating = 1;
  // An evaluation never yields: it may run inside another process's globals.
  noYield = 1;
  LastRuntimeError = 0;

  if (context != nullptr) {
    // Pushes made by the evaluated code stay away from the real chain.
    std::unique_ptr<CallChain> real = std::move(state->chain);
    state->chain = std::make_unique<CallChain>(state);
    RecordBuffer* record = context->record;
    Interpret(context->tableDescriptor, context->record, context, tokens, 0, value);
    context->record = record;
    state->chain = std::move(real);
  } else {
    int16_t table = commands != nullptr ? commands->defaultTable : 0;
    CallChainPushEvaluation(0);
    Interpret(table > 0 && StructureHeader != nullptr && table <= TableCount() ? TableDescriptorOf(table) : nullptr,
              nullptr, nullptr, tokens, 0, value);
    CallChainPop();
  }

  --language->quietErrorCount;
  std::memcpy(language->errorMethodName, saved.errorName, sizeof(Str31));
  language->errorMethodInstalled = saved.errorInstalled;
  if (commands != nullptr) commands->debuggerEvaluating = saved.commandEvaluating;
  noYield = saved.noYield;
  state->evaluating = saved.evaluating;
  state->traceable = saved.traceable;
  state->traceFlag = saved.trace;
  int16_t error = LastRuntimeError;
  LastRuntimeError = 0;
  return error;
}
