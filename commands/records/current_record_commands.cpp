// Current record and selection commands: moving through a table's selection,
// making, saving, deleting, duplicating, pushing and popping the current
// record, read-only use of tables, the old value of a field, and the record
// and list windows (shown by the forms run time through the higher services:
// windows on the screen, or pages in a browser for a web connection process).
//
// Twenty commands share one routine that takes a selector; each leaves the
// running method's context pointing at its table's current record.
#include "commands/records/current_record_commands.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/higher_services.h"
#include "commands/dispatch/shell_services.h"
#include "commands/records/record_command_state.h"
#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/alerts.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"

namespace {

enum RecordSelector : int16_t {
  kSelNew = 0, kSelSave, kSelReload, kSelNext, kSelFirst, kSelAll, kSelDelete, kSelDisplaySelection,
  kSelDeleteSelection, kSelDisplayRecord, kSelPrevious, kSelPush, kSelPop, kSelLast, kSelReadOnly,
  kSelReadWrite, kSelUnload, kSelCurrentOnly, kSelModifySelection, kSelDuplicate
};

constexpr struct {
  int16_t number;
  RecordSelector selector;
} kSelectorCommands[] = {
    {68, kSelNew},          {53, kSelSave},          {52, kSelReload},         {51, kSelNext},
    {50, kSelFirst},        {47, kSelAll},           {58, kSelDelete},         {59, kSelDisplaySelection},
    {66, kSelDeleteSelection}, {105, kSelDisplayRecord}, {110, kSelPrevious},  {176, kSelPush},
    {177, kSelPop},         {200, kSelLast},         {145, kSelReadOnly},      {146, kSelReadWrite},
    {212, kSelUnload},      {189, kSelCurrentOnly},  {204, kSelModifySelection}, {225, kSelDuplicate},
};

constexpr int16_t kErrNoLoadedRecord = 42;
constexpr int16_t kStackTooSmallMessage = 43;
constexpr int16_t kStackTooSmallCode = -9996;
constexpr int32_t kListWindowStackNeed = 12000;  // bytes
constexpr int16_t kDeletedRecordList = 103;

RecordSelector SelectorOf(int16_t number) {
  for (const auto& e : kSelectorCommands)
    if (e.number == number) return e.selector;
  return kSelNew;
}

// Loads the record at the table's position, or none past the selection.
OSErr LoadAtPosition(int16_t table, TableState* state) {
  int32_t record = state->position >= 0 && state->position < state->recordCount
                       ? GetSelectedRecord(state->position, table)
                       : -1;
  return GotoRecordAndSelect(record, table, 0);
}

OSErr DeleteCurrent(int16_t table, TableState* state) {
  OSErr err = 0;
  if (state->loaded && state->currentRecord >= 0) {
    RecordToDelete = state->currentRecord;
    err = DeleteRecords(table);
    UnloadRecord(table);
  } else if (state->loaded) {
    UnloadRecord(table);
  } else if (state->position >= 0 && state->position < state->recordCount) {
    RecordToDelete = GetSelectedRecord(state->position, table);
    err = DeleteRecords(table);
    UnloadRecord(table);
  }
  return err;
}

void SetReadOnly(int16_t table, bool star, uint8_t flag) {
  if (!star) {
    SetTableReadOnly(table, flag != 0);
    return;
  }
  for (int16_t t = 1; t <= TableCount(); ++t) SetTableReadOnly(t, flag != 0);
}

void DuplicateCurrent(int16_t table, TableState* state) {
  MakeCurrentRecordNew(table);
}

// The list windows run deep in the forms run time: with too little stack
// left (and no compiled code, whose frames are small) they are refused.
bool StackAllowsListWindow() {
  if (CompiledCodeLoaded() || !CommandShell().commandBlock()) return true;
  if (CommandShell().stackSpaceLeft() >= kListWindowStackNeed) return true;
  RaiseError(kStackTooSmallMessage, kStackTooSmallCode);
  return false;
}

void ShowListWindow(CommandFrame* frame, int16_t table, bool star, bool tableGiven, int16_t mode) {
  if (!StackAllowsListWindow()) return;
  bool last = frame->count >= 3 || (!tableGiven && !star);
  TableState* state = CurrentTableState(table);
  // The window runs forms of its own: the process's form-run state is kept
  // here and put back when it closes.
  const FormEventStateKeeper kept;
  if (state && state->recordCount == 1 && !star) {
    if (const auto& higher = CommandHigher(); higher.runRecordWindow) {
      if (OSErr err = GotoRecord(GetSelectedRecord(0, table), table)) {
        EngineError = err;
        return;
      }
      higher.runRecordWindow(table, state->currentRecord);
    }
    return;
  }
  if (const auto& higher = CommandHigher(); higher.runListWindow) higher.runListWindow(table, mode, star, last);
}

void DisplayRecord(CommandFrame* frame, int16_t table, TableState* state) {
  if (InWebProcess()) return;
  (void)frame;
  if (state->loaded && CommandHigher().drawRecord) CommandHigher().drawRecord(table);
}

void RunSelector(CommandFrame* frame, RecordSelector selector, int16_t table, bool star, bool tableGiven) {
  TableState* state = CurrentTableState(table);
  if (!state) return;
  // A failed engine call is the engine's last error, which the selector
  // family clears before it runs.
  OSErr err = 0;
  switch (selector) {
    case kSelNew: err = GotoRecord(-3, table); break;
    case kSelSave: err = SaveCurrentRecord(state->currentRecord, table); break;
    case kSelReload:
      if (state->position >= 0 && state->position < state->recordCount)
        err = GotoRecord(GetSelectedRecord(state->position, table), table);
      else
        UnloadRecord(table);
      break;
    case kSelNext:
      if (state->position == kBeforeFirstRecord) SetSelectionPosition(table, -1);
      if (state->position < state->recordCount) SetSelectionPosition(table, state->position + 1);
      err = LoadAtPosition(table, state);
      break;
    case kSelFirst:
      SetSelectionPosition(table, 0);
      err = LoadAtPosition(table, state);
      break;
    case kSelAll: err = SelectAllRecords(table); break;
    case kSelDelete: err = DeleteCurrent(table, state); break;
    case kSelDisplaySelection: ShowListWindow(frame, table, star, tableGiven, 0); break;
    case kSelDeleteSelection:
      DeleteSelection(table);
      err = SetSelectionSize(table, 0);
      SetSelectionPosition(table, 0);
      break;
    case kSelDisplayRecord: DisplayRecord(frame, table, state); break;
    case kSelPrevious:
      SetSelectionPosition(table, state->position < 1 ? kBeforeFirstRecord : state->position - 1);
      err = LoadAtPosition(table, state);
      break;
    case kSelPush:
      if (!state->loaded) return RaiseCommandError(kErrNoLoadedRecord, frame);
      err = PushRecord(table);
      break;
    case kSelPop:
      if (state->recordStackDepth > 0) err = PopRecord(table);
      break;
    case kSelLast:
      SetSelectionPosition(table, state->recordCount > 0 ? state->recordCount - 1 : 0);
      err = LoadAtPosition(table, state);
      break;
    case kSelReadOnly: SetReadOnly(table, star, 1); break;
    case kSelReadWrite: SetReadOnly(table, star, 0); break;
    case kSelUnload: UnloadRecord(table); break;
    case kSelCurrentOnly:
      if (state->currentRecord == -1 || state->currentRecord == -3) {
        err = SetSelectionSize(table, 0);
        SetSelectionPosition(table, 0);
      } else {
        err = SelectOneRecord(table, state->currentRecord);
        SetSelectionPosition(table, 0);
      }
      break;
    case kSelModifySelection: ShowListWindow(frame, table, star, tableGiven, 1); break;
    case kSelDuplicate: DuplicateCurrent(table, state); break;
  }
  if (err) EngineError = err;
}

// CMD_SELECT_ALL, CMD_FIRST_RECORD, CMD_NEXT_RECORD, CMD_RELOAD_RECORD,
// CMD_SAVE_RECORD, CMD_DELETE_RECORD, CMD_DISPLAY_SELECTION,
// CMD_DELETE_SELECTION, CMD_NEW_RECORD, CMD_DISPLAY_RECORD,
// CMD_PREVIOUS_RECORD, CMD_SET_READ_ONLY, CMD_SET_READ_WRITE, CMD_PUSH_RECORD,
// CMD_POP_RECORD, CMD_SELECT_CURRENT_ONLY, CMD_LAST_RECORD,
// CMD_MODIFY_SELECTION, CMD_UNLOAD_RECORD and CMD_DUPLICATE_RECORD: one
// routine, told apart by the frame's number.
void CmdRecordSelector(CommandFrame* frame) {
  EngineError = 0;
  RecordSelector selector = SelectorOf(frame->number);
  if ((selector == kSelDisplaySelection || selector == kSelModifySelection) && CurrentCommandBlock()->stopRequested)
    return CommandShell().yieldIfDue();
  int16_t table = 0;
  bool tableGiven = CommandParamTable(frame, 1, &table) && table > 0;
  bool star = CommandParamKeyword(frame, 1) == kOpMultiply || (tableGiven && frame->count >= 2);
  if (!tableGiven) table = DefaultTable();
  if (table <= 0) {
    if (!star) return RaiseCommandError(kErrNoTable, frame);
    table = 1;
  }
  MethodContext* context = frame->savedContext;
  RunSelector(frame, selector, table, star, tableGiven);
  if (context) ExecutionContext = context;
  RefreshContextRecord();
}

// CMD_ADD_RECORD and CMD_MODIFY_RECORD: the record window, on the screen or, for a
// web connection process, in the browser.
void CmdRecordWindow(CommandFrame* frame) {
  if (CurrentCommandBlock()->stopRequested) return CommandShell().yieldIfDue();
  int16_t table = TableOrDefault(frame);
  if (table <= 0) return RaiseCommandError(kErrNoTable, frame);
  TableState* state = CurrentTableState(table);
  if (!state) return;
  const CommandHigherServices& higher = CommandHigher();
  if (higher.inRecordWindow && higher.inRecordWindow()) return;
  int32_t record = -3;
  if (frame->number == kCmdAddRecord) {
    if (OSErr err = GotoRecord(-3, table)) {
      EngineError = err;
      return;
    }
    if (state->recordBuffer) state->recordBuffer->changed[0] |= 1;
  } else {
    SetOKValue(0);
    if (state->position < 0 || state->position >= state->recordCount) return;
    record = GetSelectedRecord(state->position, table);
    UnloadRecord(table);
    if (GotoRecord(record, table) != 0 || !state->loaded) {
      SetOKValue(0);
      ListAlert(kDeletedRecordList, 1, 0, 0);
      return;
    }
    if (state->lockedElsewhere) return ReportRecordLocked(table);
    if (state->recordBuffer) state->recordBuffer->changed[0] &= uint8_t(~1);
  }
  MethodContext* context = frame->savedContext;
  int16_t outcome = 0;
  if (higher.runRecordWindow) {
    const FormEventStateKeeper kept;
    outcome = higher.runRecordWindow(table, record);
  }
  if (context) ExecutionContext = context;
  RefreshContextRecord();
  SetOKValue(outcome);
}

// The trigger running in the process for saving a new record of the table.
bool SavingNewRecordOf(Handle descriptor) {
  for (const TriggerEntry& e : CurrentRecordCommandState().triggers)
    if (e.kind == kTriggerSaveNew && TableDescriptorOf(e.table) == descriptor) return true;
  return false;
}

void CMD_OLD_FIELD_VALUE(CommandFrame* frame) {
  Token* token = CommandParamToken(frame, 1);
  Handle descriptor = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  if (!token || ResolveFieldRef(token, &descriptor, &record, &field) <= 0) field = 0;
  uint8_t type = 0;
  if (field > 0) {
    type = FieldTypeOf(descriptor, field);
    if (SavingNewRecordOf(descriptor)) field = 0;
  } else if (token && token->kind == kTokenField) {
    // An unresolved field still gives its type's empty value.
    int16_t table = int16_t(TokenTable(*token));
    Handle d = table > 0 && table <= TableCount() ? TableDescriptorOf(table) : nullptr;
    int16_t number = int16_t(TokenField(*token));
    if (d && TokenPathLength(*token) == 0 && number >= 1 && number <= DescriptorFieldCount(d))
      type = FieldTypeOf(d, number);
  }
  TaggedValue value;
  MakeUndefinedValue(&value);
  // A value that cannot be read stays undefined, which answers the
  // type's empty value below.
  if (field > 0 && record) (void)ReadFieldBeforeChange(descriptor, record, field, &value);
  switch (type) {
    case kFieldAlpha: {
      Str255 text = {0};
      if (field > 0) GetValueString(&value, text);
      SetResultPString(frame, text);
      break;
    }
    case kFieldReal: SetResultReal(frame, field > 0 ? ValueReal(&value) : 0); break;
    case kFieldDate:
      if (frame->result) {
        ClearValue(frame->result);
        if (field > 0) CopyValue(&value, frame->result);
        else MakeDateValue(frame->result, DateRec{});
      }
      break;
    case kFieldBoolean: SetResultBoolean(frame, field > 0 && ValueBoolean(&value) == 1); break;
    case kFieldInteger:
    case kFieldLongint:
      if (frame->result) {
        ClearValue(frame->result);
        MakeLongintValue(frame->result, field > 0 ? (type == kFieldInteger ? ValueInteger(&value) : ValueLongint(&value)) : 0);
      }
      break;
    case kFieldTime:
      if (frame->result) {
        ClearValue(frame->result);
        if (field > 0) CopyValue(&value, frame->result);
        else MakeTimeValue(frame->result, 0);
      }
      break;
    default: break;  // text, picture, subtable and the rest: undefined
  }
  // The value read before the change is a copy of our own; the current
  // value shares the buffer's handles and is left alone.
  if (field > 0 && record && record->beforeCopy) ClearValue(&value);
}

}  // namespace

void MarkAllFieldsChanged(Handle descriptor, RecordBuffer* buffer) {
  if (!descriptor || !buffer) return;
  for (int16_t f = 1; f <= buffer->fieldCount && f <= DescriptorFieldCount(descriptor); ++f) {
    if (FieldTypeOf(descriptor, f) != kFieldSubtable) {
      buffer->changed[f / 8] |= uint8_t(1 << (f % 8));
      buffer->eventChanged[f / 8] |= uint8_t(1 << (f % 8));
      continue;
    }
    Handle sub = SubtableDescriptor(descriptor, f);
    TaggedValue chain;
    if (GetFieldValue(descriptor, buffer, f, &chain) != 0) continue;
    RecordBuffer* s = nullptr;
    std::memcpy(&s, reinterpret_cast<const uint8_t*>(&chain) + 2, sizeof s);
    for (; s; s = s->next) MarkAllFieldsChanged(sub, s);
  }
}

void RegisterCurrentRecordCommands() {
  for (const auto& e : kSelectorCommands) SetCommandImplementation(e.number, CmdRecordSelector);
  SetCommandImplementation(kCmdAddRecord, CmdRecordWindow);
  SetCommandImplementation(kCmdModifyRecord, CmdRecordWindow);
  SetCommandImplementation(35, CMD_OLD_FIELD_VALUE);
  InstallLockedSetHook();
}
