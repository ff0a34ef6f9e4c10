// The commands that the dispatcher runs itself: small ones, one service
// call each, the transactions, and those whose work belongs to a subsystem
// above this library (reached through CommandHigherServices).
#include <cstring>
#include "platform/base/install_slots.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/higher_services.h"
#include "commands/blobs/ssl_commands.h"
#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "engine/engine.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/error_reporting.h"
#include "framework/core/system/toolbox_shims.h"
#include "language/interpreter/debug_hooks.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/field_access.h"
#include "language/tokens/token.h"
#include "language/variables/language_state.h"
#include "language/variables/ok_variable.h"
#include "language/variables/pointer_value.h"
#include "platform/base/random_number.h"

namespace {

constexpr int16_t kAbortCode = 2000;
constexpr int16_t kErrNotSubtableField = 6;
constexpr uint8_t kFieldTypeSubtable = 7;
constexpr int16_t kTransactionErrorMessage = 80;
constexpr int32_t kRandomMask = 0x7FFF;
constexpr int32_t kObjectNameMax = 31;
constexpr int32_t kPropertyTextMax = 255;

CommandHigherServices gHigher = {};
int32_t gRuntimeCell = 0;

void* FormWindow(CommandFrame* f) { return f->savedContext ? f->savedContext->formWindow : nullptr; }

void NoWork(CommandFrame*) {}

void Not(CommandFrame* f) { SetResultBoolean(f, !CommandParamBoolean(f, 1)); }

void SetDefaultTable(CommandFrame* f) {
  Token* t = CommandParamToken(f, 1);
  if (t) CurrentCommandBlock()->defaultTable = int16_t(TokenTable(*t));
}

void IsUndefined(CommandFrame* f) {
  TaggedValue* v = CommandParamValue(f, 1);
  SetResultBoolean(f, v && v->tag == kTagUndefined);
}

void Random(CommandFrame* f) { SetResultLong(f, RandomNumber() & kRandomMask); }

void Abort(CommandFrame*) { LastRuntimeError = kAbortCode; }

void Trace(CommandFrame*) {
  if (!CompiledModeRunning()) CurrentDebugHooks().setTraceFlag(true);
}

void NoTrace(CommandFrame*) {
  if (!CurrentCommandBlock()->debuggerEvaluating) CurrentDebugHooks().setTraceFlag(false);
}

void ProgressOptionOn(CommandFrame*) { CurrentCommandBlock()->noProgressWindow = 1; }
void ProgressOptionOff(CommandFrame*) { CurrentCommandBlock()->noProgressWindow = 0; }
void True(CommandFrame* f) { SetResultBoolean(f, 1); }
void False(CommandFrame* f) { SetResultBoolean(f, 0); }

void FirstPage(CommandFrame* f) {
  if (FormWindow(f) && gHigher.setRequestedPage) gHigher.setRequestedPage(FormWindow(f), false);
}

void LastPage(CommandFrame* f) {
  if (FormWindow(f) && gHigher.setRequestedPage) gHigher.setRequestedPage(FormWindow(f), true);
}

void CancelEntry(CommandFrame* f) {
  if (FormWindow(f) && gHigher.cancelEntry) gHigher.cancelEntry(FormWindow(f));
}

void IsVariablePointer(CommandFrame* f) {
  uint8_t target[kPointerTargetSize];
  TaggedValue* v = CommandParamValue(f, 1);
  SetResultBoolean(f, v && v->tag == kTagPointer && GetPointerTarget(v, target) && target[0] != 0);
}

void ResetRuntimeCell(CommandFrame*) { gRuntimeCell = 0; }
void CountProcesses(CommandFrame* f) { SetResultLong(f, CommandShell().processSlotCount()); }

void InTransaction(CommandFrame* f) {
  SetResultBoolean(f, CommandShell().inTransaction());
}

void StopRequested(CommandFrame* f) { SetResultBoolean(f, CurrentCommandBlock()->stopRequested); }

void StartTransactionCommand(CommandFrame*) { EngineError = StartTransaction(0); }

void ValidateTransactionCommand(CommandFrame*) {
  CurrentLanguageState()->okValue = 0;
  if (ValidateTransaction() == 0) CurrentLanguageState()->okValue = 1;
  SetOK();
  if (LastRuntimeError) RaiseError(kTransactionErrorMessage, LastRuntimeError);
}

void CancelTransactionCommand(CommandFrame* f) {
  if (FormWindow(f) && CurrentCommandBlock()->triggerDepth == 0 && gHigher.handBackSubformRecord)
    gHigher.handBackSubformRecord(FormWindow(f));
  CancelTransaction();
}

// The subtable field of parameter 1: its current subrecord moves within the
// displayed list of subrecords (to the one before it, or to the last).
void MoveSubrecord(CommandFrame* f, bool toLast) {
  Token* t = CommandParamToken(f, 1);
  if (!t) return;
  f->field = ResolveFieldRef(t, &f->table, &f->record, &f->field);
  if (f->field <= 0) return;
  if (FieldTypeOf(f->table, f->field) != kFieldTypeSubtable) {
    RaiseCommandError(kErrNotSubtableField, f);
    return;
  }
  RecordBuffer* current = CurrentSubrecord(f->record, f->field);
  RecordBuffer* first = nullptr;
  GetSubtableField(f->table, f->record, f->field, &first);
  RecordBuffer* target = nullptr;
  if (toLast) {
    for (RecordBuffer* r = first; r; r = r->shown) target = r;
  } else {
    if (!current) return;
    for (RecordBuffer* r = first; r && r != current; r = r->shown) target = r;
  }
  if (OSErr failed = SetCurrentSubrecord(f->record, f->field, target)) EngineError = failed;
  RestoreContext(f->savedContext);
  RefreshContextRecord();
}

void PreviousSubrecord(CommandFrame* f) { MoveSubrecord(f, false); }
void LastSubrecord(CommandFrame* f) { MoveSubrecord(f, true); }

void CurrentProcess(CommandFrame* f) { SetResultLong(f, CommandShell().runningProcess()); }
void ResumeProcessCommand(CommandFrame* f) {
  // A number that no 16-bit process number equals names no process.
  int32_t n = CommandParamLong(f, 1);
  if (n >= INT16_MIN && n <= INT16_MAX) CommandShell().resumeProcess(int16_t(n));
}

void ExecutionPhase(CommandFrame* f) { SetResultLong(f, ExecutionContext ? ExecutionContext->phase : 0); }

void SetQueryLimitCommand(CommandFrame* f) { SetQueryLimit(CommandParamLong(f, 1)); }
void TriggerLevel(CommandFrame* f) { SetResultLong(f, CurrentCommandBlock()->triggerDepth); }
void ClearClipboard(CommandFrame*) { DoClearClipboard(); }

void ToolbarNothing(CommandFrame*) {
  if (gHigher.toolbarNothing) gHigher.toolbarNothing();
}

void HideToolTip(CommandFrame*) {
  if (gHigher.hideToolTip) gHigher.hideToolTip();
}

void StopWebServer(CommandFrame*) {
  if (gHigher.stopWebServer) gHigher.stopWebServer();
}

void IsHierarchicalList(CommandFrame* f) {
  SetResultBoolean(f, gHigher.isHierarchicalList && gHigher.isHierarchicalList(CommandParamLong(f, 1)));
}

void SslOperation(CommandFrame* f) {
  CurrentLanguageState()->okValue = 0;
  RunSslCommand(f);
}

// The property commands name their objects by an object name (a keyword
// "*" first, then the name) or by a field or variable reference.
void SetObjectProperty(CommandFrame* f, int16_t kind) {
  bool byName = CommandParamIsKeyword(f, 1);
  Str255 name;
  name[0] = 0;
  Token* ref = nullptr;
  if (byName) {
    CommandParamText(f, 2, name);
    if (name[0] > kObjectNameMax) name[0] = kObjectNameMax;
  } else {
    ref = CommandParamToken(f, 1);
  }
  int16_t at = byName ? 3 : 2;
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  if (kind == 2) {
    Str255 text;
    CommandParamText(f, at, text);
    if (text[0] > kPropertyTextMax) text[0] = kPropertyTextMax;
    value.tag = kTagAlpha;
    SetValueStringLength(&value, text[0]);
    std::memcpy(ValueString(&value), text, size_t(text[0]) + 1);
  } else if (kind == 5) {
    value.tag = kTagLongint;
    SetValueLongint(&value, CommandParamLong(f, at));
  } else {
    value.tag = kTagBoolean;
    SetValueBoolean(&value, CommandParamBoolean(f, at) ? 1 : 0);
  }
  void* form = f->savedContext ? f->savedContext->form : nullptr;
  if ((FormWindow(f) || form) && gHigher.setObjectProperty)
    gHigher.setObjectProperty(FormWindow(f), form, kind, &value, byName ? name : nullptr, ref);
}

void SetObjectChoiceList(CommandFrame* f) { SetObjectProperty(f, 2); }
void SetObjectEnterable(CommandFrame* f) { SetObjectProperty(f, 3); }
void SetObjectVisible(CommandFrame* f) { SetObjectProperty(f, 4); }
void SetObjectAlignment(CommandFrame* f) { SetObjectProperty(f, 5); }

struct InlineEntry {
  int16_t number;
  CommandImplementation run;
};

const InlineEntry kInline[] = {
    {34, Not},
    {46, SetDefaultTable},
    {82, IsUndefined},
    {100, Random},
    {111, PreviousSubrecord},
    {156, Abort},
    {157, Trace},
    {158, NoTrace},
    {175, ProgressOptionOn},
    {181, ProgressOptionOff},
    {201, LastSubrecord},
    {211, NoWork},
    {214, True},
    {215, False},
    {237, SetObjectChoiceList},
    {238, SetObjectEnterable},
    {239, StartTransactionCommand},
    {240, ValidateTransactionCommand},
    {241, CancelTransactionCommand},
    {250, FirstPage},
    {251, LastPage},
    {269, CancelEntry},
    {294, IsVariablePointer},
    {311, ResetRuntimeCell},
    {318, NoWork},
    {320, ResumeProcessCommand},
    {322, CurrentProcess},
    {335, CountProcesses},
    {388, ExecutionPhase},
    {395, SetQueryLimitCommand},
    {397, InTransaction},
    {398, TriggerLevel},
    {402, ClearClipboard},
    {433, ToolbarNothing},
    {434, HideToolTip},
    {537, NoWork},
    {603, SetObjectVisible},
    {618, StopWebServer},
    {621, IsHierarchicalList},
    {648, NoWork},
    {649, NoWork},
    {656, NoWork},
    {672, StopRequested},
    {688, SslOperation},
    {689, SslOperation},
    {690, SslOperation},
    {691, SslOperation},
    {706, SetObjectAlignment},
};

}  // namespace

static InstallSlot commandHigherServicesSlot("InstallCommandHigherServices", SlotNeed::kRequired);
void InstallCommandHigherServices(const CommandHigherServices* services) {
  commandHigherServicesSlot.Fill(services != nullptr);
  gHigher = services ? *services : CommandHigherServices{};
}

const CommandHigherServices& CommandHigher() { return gHigher; }

void RegisterInlineCommands() {
  for (const InlineEntry& e : kInline) SetCommandImplementation(e.number, e.run);
}
