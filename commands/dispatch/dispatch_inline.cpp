// The commands that the dispatcher runs itself: small ones, one service
// call each, the transactions, and those whose work belongs to a subsystem
// above this library (reached through CommandHigherServices).
#include <cstring>
#include "platform/base/install_slots.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/higher_services.h"
#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "commands/ssl/ssl_commands.h"
#include "engine/engine.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/error_reporting.h"
#include "framework/core/system/toolbox_shims.h"
#include "language/language.h"
#include "platform/base/random_number.h"

namespace {

constexpr int16_t kAbortCode = 2000;
constexpr int16_t kErrNotSubtableField = 6;
constexpr uint8_t kFieldTypeSubtable = 7;
constexpr int16_t kTransactionErrorMessage = 80;
constexpr int32_t kRandomMask = 0x7FFF;
constexpr int32_t kObjectNameMax = 31;
constexpr int32_t kPropertyTextMax = 255;

// Starts with null entries, so the commands here test an entry before calling it and otherwise do
// nothing or answer false.
CommandHigherServices gHigher = {};
int32_t gRuntimeCell = 0;

// Null both without a saved context and in a context without a window; the page and entry commands
// then do nothing.
void* FormWindow(CommandFrame* f) { return f->savedContext ? f->savedContext->formWindow : nullptr; }

// CMD_COMMAND_211, CMD_COMMAND_318, CMD_COMMAND_537, CMD_COMMAND_648,
// CMD_COMMAND_649 and CMD_COMMAND_656 are accepted and do nothing.
void NoWork(CommandFrame*) {}

void CMD_NOT(CommandFrame* f) { SetResultBoolean(f, !CommandParamBoolean(f, 1)); }

void CMD_SET_DEFAULT_TABLE(CommandFrame* f) {
  Token* t = CommandParamToken(f, 1);
  // A missing token leaves the process's default table as it was.
  if (t) CurrentCommandBlock()->defaultTable = int16_t(TokenTable(*t));
}

void CMD_IS_UNDEFINED(CommandFrame* f) {
  TaggedValue* v = CommandParamValue(f, 1);
  // Looks only at the tag, and a missing value answers false rather than undefined.
  SetResultBoolean(f, v && v->tag == kTagUndefined);
}

// The mask keeps the low 15 bits, so the result lies in 0 to 32767 and is never negative:
// 0x12348001 gives 1.
void CMD_RANDOM(CommandFrame* f) { SetResultLong(f, RandomNumber() & kRandomMask); }

// Nothing is unwound here. The routine returns normally with the code left in LastRuntimeError,
// which the dispatcher's exit then examines for compiled code.
void CMD_ABORT(CommandFrame*) { LastRuntimeError = kAbortCode; }

void CMD_TRACE(CommandFrame*) {
  // Tracing is not switched on while compiled code runs.
  if (!CompiledModeRunning()) CurrentDebugHooks().setTraceFlag(true);
}

void CMD_NO_TRACE(CommandFrame*) {
  // An expression being evaluated by the debugger cannot switch the trace flag off.
  if (!CurrentCommandBlock()->debuggerEvaluating) CurrentDebugHooks().setTraceFlag(false);
}

void CMD_PROCESS_OPTION_ON(CommandFrame*) { CurrentCommandBlock()->noProgressWindow = 1; }
void CMD_PROCESS_OPTION_OFF(CommandFrame*) { CurrentCommandBlock()->noProgressWindow = 0; }
void CMD_TRUE(CommandFrame* f) { SetResultBoolean(f, 1); }
void CMD_FALSE(CommandFrame* f) { SetResultBoolean(f, 0); }

void CMD_FIRST_PAGE(CommandFrame* f) {
  if (FormWindow(f) && gHigher.setRequestedPage) gHigher.setRequestedPage(FormWindow(f), false);
}

void CMD_LAST_PAGE(CommandFrame* f) {
  if (FormWindow(f) && gHigher.setRequestedPage) gHigher.setRequestedPage(FormWindow(f), true);
}

void CMD_CANCEL_ENTRY(CommandFrame* f) {
  if (FormWindow(f) && gHigher.cancelEntry) gHigher.cancelEntry(FormWindow(f));
}

void CMD_IS_VARIABLE_POINTER(CommandFrame* f) {
  uint8_t target[kPointerTargetSize];
  TaggedValue* v = CommandParamValue(f, 1);
  // The order of the tests matters: target is uninitialised until GetPointerTarget has filled it,
  // so its first byte may be read only after that call succeeds.
  SetResultBoolean(f, v && v->tag == kTagPointer && GetPointerTarget(v, target) && target[0] != 0);
}

void CMD_RESET_RUNTIME_CELL(CommandFrame*) { gRuntimeCell = 0; }
void CMD_COUNT_PROCESSES(CommandFrame* f) { SetResultLong(f, CommandShell().processSlotCount()); }

void CMD_IN_TRANSACTION(CommandFrame* f) {
  SetResultBoolean(f, CommandShell().inTransaction());
}

void CMD_PROCESS_STOP_REQUESTED(CommandFrame* f) { SetResultBoolean(f, CurrentCommandBlock()->stopRequested); }

// The outcome goes to EngineError and no run-time error is raised here, so a failed start shows
// only there.
void CMD_START_TRANSACTION(CommandFrame*) { EngineError = StartTransaction(0); }

void CMD_VALIDATE_TRANSACTION(CommandFrame*) {
  // OK is set to 0 first and becomes 1 only when validation returns 0. SetOK follows once the
  // value is final, and a pending run-time error is then raised under the transaction message with
  // its own code passed along.
  CurrentLanguageState()->okValue = 0;
  if (ValidateTransaction() == 0) CurrentLanguageState()->okValue = 1;
  SetOK();
  if (LastRuntimeError) RaiseError(kTransactionErrorMessage, LastRuntimeError);
}

void CMD_CANCEL_TRANSACTION(CommandFrame* f) {
  // The subform's record must be handed back while the transaction is still open, hence before
  // CancelTransaction. Inside a trigger, or without a form window, this step is skipped and the
  // cancel still happens.
  if (FormWindow(f) && CurrentCommandBlock()->triggerDepth == 0 && gHigher.handBackSubformRecord)
    gHigher.handBackSubformRecord(FormWindow(f));
  CancelTransaction();
}

// The subtable field of parameter 1: its current subrecord moves within the
// displayed list of subrecords (to the one before it, or to the last).
void MoveSubrecord(CommandFrame* f, bool toLast) {
  // Works in three steps: resolve the field into the frame, walk the shown chain to find the
  // target, then make it current. A missing token or an unresolved field ends the command quietly,
  // while a field of another type raises an error.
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
    // Walks to the end of the chain; an empty list leaves target null.
    for (RecordBuffer* r = first; r; r = r->shown) target = r;
  } else {
    if (!current) return;
    // The target trails one step behind r. With A, B, C shown and C current, it ends on B. With A
    // current the loop stops at once and target stays null, so null is passed on as the new
    // current subrecord. If current is not in the shown chain, the walk runs to the end and target
    // is the last one.
    for (RecordBuffer* r = first; r && r != current; r = r->shown) target = r;
  }
  // EngineError is written only on failure, so a success does not clear an earlier error.
  if (OSErr failed = SetCurrentSubrecord(f->record, f->field, target)) EngineError = failed;
  // The caller's context is put back before the refresh, so that the refresh works on the context
  // the command was called in.
  RestoreContext(f->savedContext);
  RefreshContextRecord();
}

void CMD_PREVIOUS_SUBRECORD(CommandFrame* f) { MoveSubrecord(f, false); }
void CMD_LAST_SUBRECORD(CommandFrame* f) { MoveSubrecord(f, true); }

void CMD_CURRENT_PROCESS(CommandFrame* f) { SetResultLong(f, CommandShell().runningProcess()); }
void CMD_RESUME_PROCESS(CommandFrame* f) {
  // A number that no 16-bit process number equals names no process.
  int32_t n = CommandParamLong(f, 1);
  // The range test must precede the cast: 65541 would otherwise be cut to 5 and resume process 5.
  if (n >= INT16_MIN && n <= INT16_MAX) CommandShell().resumeProcess(int16_t(n));
}

// Answers 0 when no execution context exists.
void CMD_EXECUTION_PHASE(CommandFrame* f) { SetResultLong(f, ExecutionContext ? ExecutionContext->phase : 0); }

void CMD_SET_QUERY_LIMIT(CommandFrame* f) { SetQueryLimit(CommandParamLong(f, 1)); }
void CMD_TRIGGER_LEVEL(CommandFrame* f) { SetResultLong(f, CurrentCommandBlock()->triggerDepth); }
void ClearClipboard(CommandFrame*) { DoClearClipboard(); }

void CMD_TOOLBAR_NOTHING(CommandFrame*) {
  if (gHigher.toolbarNothing) gHigher.toolbarNothing();
}

void CMD_HIDE_TOOL_TIP(CommandFrame*) {
  if (gHigher.hideToolTip) gHigher.hideToolTip();
}

void CMD_STOP_WEB_SERVER(CommandFrame*) {
  if (gHigher.stopWebServer) gHigher.stopWebServer();
}

void CMD_IS_HLIST(CommandFrame* f) {
  // The parameter is read only when the entry is installed; otherwise the answer is false.
  SetResultBoolean(f, gHigher.isHierarchicalList && gHigher.isHierarchicalList(CommandParamLong(f, 1)));
}

// CMD_SSL_OPERATION_0 to CMD_SSL_OPERATION_3: one routine, told apart by the
// frame's number.
void SslOperation(CommandFrame* f) {
  // OK is already 0 when RunSslCommand starts, so a 1 from an earlier command cannot be mistaken
  // for its result.
  CurrentLanguageState()->okValue = 0;
  RunSslCommand(f);
}

// The property commands name their objects by an object name (a keyword
// "*" first, then the name) or by a field or variable reference.
void SetObjectProperty(CommandFrame* f, int16_t kind) {
  // The leading keyword shifts the parameters: with it the name is number 2 and the value number
  // 3, without it the reference is number 1 and the value number 2.
  bool byName = CommandParamIsKeyword(f, 1);
  Str255 name;
  name[0] = 0;
  Token* ref = nullptr;
  if (byName) {
    CommandParamText(f, 2, name);
    // Lowering the length byte is enough to shorten the string: a 40-character name is matched by
    // its first 31.
    if (name[0] > kObjectNameMax) name[0] = kObjectNameMax;
  } else {
    ref = CommandParamToken(f, 1);
  }
  int16_t at = byName ? 3 : 2;
  TaggedValue value;
  // Clears the whole value before one branch sets the tag and its matching payload. Kind 2 takes
  // text, kind 5 a long integer, and the others a Boolean.
  std::memset(&value, 0, sizeof value);
  if (kind == 2) {
    Str255 text;
    CommandParamText(f, at, text);
    if (text[0] > kPropertyTextMax) text[0] = kPropertyTextMax;
    value.tag = kTagAlpha;
    SetValueStringLength(&value, text[0]);
    // The extra byte is the length byte in front of the characters, so "abc" copies 4 bytes.
    std::memcpy(ValueString(&value), text, size_t(text[0]) + 1);
  } else if (kind == 5) {
    value.tag = kTagLongint;
    SetValueLongint(&value, CommandParamLong(f, at));
  } else {
    value.tag = kTagBoolean;
    SetValueBoolean(&value, CommandParamBoolean(f, at) ? 1 : 0);
  }
  // The form is the fallback when there is no window; with neither, the parameters have been read
  // but nothing is applied.
  void* form = f->savedContext ? f->savedContext->form : nullptr;
  if ((FormWindow(f) || form) && gHigher.setObjectProperty)
    gHigher.setObjectProperty(FormWindow(f), form, kind, &value, byName ? name : nullptr, ref);
}

void CMD_SET_OBJECT_CHOICE_LIST(CommandFrame* f) { SetObjectProperty(f, 2); }
void CMD_SET_OBJECT_ENTERABLE(CommandFrame* f) { SetObjectProperty(f, 3); }
void CMD_SET_OBJECT_VISIBLE(CommandFrame* f) { SetObjectProperty(f, 4); }
void CMD_SET_OBJECT_ALIGNMENT(CommandFrame* f) { SetObjectProperty(f, 5); }

struct InlineEntry {
  int16_t number;
  CommandImplementation run;
};

// The order of the rows has no effect as long as each number appears once. A shared routine such
// as SslOperation needs one row per number, since the number in the frame is what tells its
// commands apart.
const InlineEntry kInline[] = {
    {34, CMD_NOT},
    {46, CMD_SET_DEFAULT_TABLE},
    {82, CMD_IS_UNDEFINED},
    {100, CMD_RANDOM},
    {111, CMD_PREVIOUS_SUBRECORD},
    {156, CMD_ABORT},
    {157, CMD_TRACE},
    {158, CMD_NO_TRACE},
    {175, CMD_PROCESS_OPTION_ON},
    {181, CMD_PROCESS_OPTION_OFF},
    {201, CMD_LAST_SUBRECORD},
    {211, NoWork},
    {214, CMD_TRUE},
    {215, CMD_FALSE},
    {237, CMD_SET_OBJECT_CHOICE_LIST},
    {238, CMD_SET_OBJECT_ENTERABLE},
    {239, CMD_START_TRANSACTION},
    {240, CMD_VALIDATE_TRANSACTION},
    {241, CMD_CANCEL_TRANSACTION},
    {250, CMD_FIRST_PAGE},
    {251, CMD_LAST_PAGE},
    {269, CMD_CANCEL_ENTRY},
    {294, CMD_IS_VARIABLE_POINTER},
    {311, CMD_RESET_RUNTIME_CELL},
    {318, NoWork},
    {320, CMD_RESUME_PROCESS},
    {322, CMD_CURRENT_PROCESS},
    {335, CMD_COUNT_PROCESSES},
    {388, CMD_EXECUTION_PHASE},
    {395, CMD_SET_QUERY_LIMIT},
    {397, CMD_IN_TRANSACTION},
    {398, CMD_TRIGGER_LEVEL},
    {402, ClearClipboard},
    {433, CMD_TOOLBAR_NOTHING},
    {434, CMD_HIDE_TOOL_TIP},
    {537, NoWork},
    {603, CMD_SET_OBJECT_VISIBLE},
    {618, CMD_STOP_WEB_SERVER},
    {621, CMD_IS_HLIST},
    {648, NoWork},
    {649, NoWork},
    {656, NoWork},
    {672, CMD_PROCESS_STOP_REQUESTED},
    {688, SslOperation},
    {689, SslOperation},
    {690, SslOperation},
    {691, SslOperation},
    {706, CMD_SET_OBJECT_ALIGNMENT},
};

}  // namespace

static InstallSlot commandHigherServicesSlot("InstallCommandHigherServices", SlotNeed::kRequired);
void InstallCommandHigherServices(const CommandHigherServices* services) {
  // The slot is told whether a real table came, so installing null counts as not filled.
  commandHigherServicesSlot.Fill(services != nullptr);
  gHigher = services ? *services : CommandHigherServices{};
}

const CommandHigherServices& CommandHigher() { return gHigher; }

// InstallCommandLibrary calls this before the other families, so a family that registers one of
// these numbers later would replace the routine set here.
void RegisterInlineCommands() {
  for (const InlineEntry& e : kInline) SetCommandImplementation(e.number, e.run);
}
