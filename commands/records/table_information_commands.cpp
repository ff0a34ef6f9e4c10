// Table, record and structure information: the state of a table's
// selection and current record in the running process, record and sequence
// numbers, tables and fields by number, name and pointer, and the
// properties the structure keeps for fields and tables. Nothing here
// changes the database but SEQUENCE NUMBER, which may take the next number.
#include "commands/records/table_information_commands.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "commands/records/record_command_state.h"
#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/real_math.h"
#include "language/language.h"

namespace {

constexpr int16_t kErrPointerOutside = 17;
constexpr int32_t kTableNameMax = 80;
constexpr uint16_t kFlagMandatory = 0x2000;
constexpr uint16_t kFlagChoiceList = 0x1000;
constexpr uint16_t kFlagBit11 = 0x0800;
constexpr uint16_t kFlagBit10 = 0x0400;
constexpr uint16_t kFlagRelation6 = 0x0040;
constexpr uint16_t kFlagRelation5 = 0x0020;

// The table of the state commands: parameter 1 or the default table; error
// 5 without either.
TableState* StateOf(CommandFrame* frame) {
  int16_t table = TableOrDefault(frame);
  if (table <= 0) {
    RaiseCommandError(kErrNoTable, frame);
    return nullptr;
  }
  return CurrentTableState(table);
}

int32_t RoundParam(CommandFrame* frame, int16_t n) {
  double x = CommandParamReal(frame, n);
  return RealToLong(&x);
}

bool InTransaction() { return CommandShell().inTransaction(); }

// CMD_END_SELECTION, CMD_RECORDS_IN_SELECTION, CMD_RECORDS_IN_TABLE,
// CMD_RECORD_LOCKED, CMD_BEFORE_SELECTION and CMD_RECORD_MODIFIED: one routine,
// told apart by the frame's number.
void CmdSelectionState(CommandFrame* frame) {
  int16_t table = TableOrDefault(frame);
  TableState* state = table > 0 ? CurrentTableState(table) : nullptr;
  if (table <= 0) {
    RaiseCommandError(kErrNoTable, frame);
    if (frame->number == 36 || frame->number == 198 || frame->number == 147 || frame->number == 314)
      SetResultBoolean(frame, 0);
    else
      SetResultLong(frame, 0);
    return;
  }
  if (!state) return;
  const int32_t position = state->position, count = state->recordCount;
  switch (frame->number) {
    case 36: SetResultBoolean(frame, !(position < count || position == kBeforeFirstRecord)); break;
    case 198: SetResultBoolean(frame, position == kBeforeFirstRecord || count == 0); break;
    case 76: SetResultLong(frame, count); break;
    case 83: {
      int32_t n = CountRecords(table);
      if (InTransaction()) n += state->newTransactionRecords;
      SetResultLong(frame, n);
      break;
    }
    case 147: SetResultBoolean(frame, state->lockedElsewhere); break;
    case 314: {
      bool modified = false;
      if (state->loaded && state->recordBuffer)
        for (uint8_t byte : state->recordBuffer->changed) modified = modified || byte != 0;
      SetResultBoolean(frame, modified);
      break;
    }
  }
}

void CMD_READ_ONLY_STATE(CommandFrame* frame) {
  TableState* state = StateOf(frame);
  SetResultBoolean(frame, state && state->readOnly);
}

// CMD_RECORD_NUMBER, CMD_SEQUENCE_NUMBER and CMD_SELECTED_RECORD_NUMBER: one
// routine, told apart by the frame's number.
void CmdRecordNumbers(CommandFrame* frame) {
  int16_t table = TableOrDefault(frame);
  TableState* state = StateOf(frame);
  if (!state) return;
  switch (frame->number) {
    case 243: SetResultLong(frame, state->currentRecord); break;
    case 244: {
      bool peek = state->sequenceDeferred && CurrentRecordCommandState().triggers.empty();
      int32_t number = state->sequenceNumber;
      if (!state->sequenceReserved && !peek) {
        if (ReserveSequenceNumber(table, &number) != 0) return;
      } else if (!state->sequenceReserved) {
        number = SequenceCounter(table);
      }
      SetResultLong(frame, number + 1);
      break;
    }
    case 246: {
      int32_t n = 0;
      if (state->position != kBeforeFirstRecord && state->recordCount > 0)
        n = state->position < state->recordCount ? state->position + 1 : state->recordCount + 1;
      SetResultLong(frame, n);
      break;
    }
  }
}

// CMD_IS_NEW_RECORD and CMD_IS_RECORD_LOADED: one routine, told apart by the
// frame's number.
void CmdRecordKind(CommandFrame* frame) {
  TableState* state = StateOf(frame);
  if (!state) return SetResultBoolean(frame, 0);
  SetResultBoolean(frame, frame->number == 668 ? state->currentRecord == -3 : state->currentRecord != -1);
}

void CMD_RECORDS_IN_SUBTABLE(CommandFrame* frame) {
  SetResultLong(frame, 0);
  Token* token = CommandParamToken(frame, 1);
  Handle descriptor = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  if (!token || ResolveFieldRef(token, &descriptor, &record, &field) <= 0) return;
  if (FieldTypeOf(descriptor, field) != kFieldSubtable) return RaiseCommandError(kErrNotSubtable, frame);
  int32_t n = 0;
  RecordBuffer* first = nullptr;
  GetSubtableField(descriptor, record, field, &first);
  for (RecordBuffer* s = first; s; s = s->shown) ++n;
  SetResultLong(frame, n);
}

void CMD_COUNT_TABLES(CommandFrame* frame) { SetResultLong(frame, TableCount()); }

// A pointer parameter's target: table, field, subfield; false (nothing to
// do) for a variable pointer or one without a target.
struct PointedField {
  int16_t field;
  int16_t table;
  int16_t subfieldFlag;
  int16_t subfield;
};
bool PointerParam(const TaggedValue* value, PointedField* out) {
  uint8_t target[kPointerTargetSize];
  if (!GetPointerTarget(value, target) || target[0] != 0) return false;
  std::memcpy(out, target + 2, sizeof *out);
  return true;
}

// The table of parameter 1 given as a number or a pointer; 0 after a
// refusal (raised) or for a pointer that names no table.
int16_t NumberOrPointerTable(CommandFrame* frame, PointedField* pointed, bool* isPointer) {
  TaggedValue* v = CommandParamValue(frame, 1);
  *isPointer = v && v->tag == kTagPointer;
  if (*isPointer) {
    if (!PointerParam(v, pointed)) return 0;
    if (pointed->table < 1 || pointed->table > TableCount()) {
      RaiseCommandError(kErrPointerOutside, frame);
      return 0;
    }
    return pointed->table;
  }
  int32_t table = RoundParam(frame, 1);
  if (table < 1 || table > TableCount()) {
    RaiseCommandError(kErrOutOfRange, frame);
    return 0;
  }
  return int16_t(table);
}

void SetResultPointer(CommandFrame* frame, int16_t table, int16_t field, int16_t subfield) {
  if (!frame->result) return;
  ClearValue(frame->result);
  if (subfield > 0) MakeSubfieldPointer(frame->result, table, field, subfield);
  else MakeFieldPointer(frame->result, table, field);
}

// CMD_TABLE, CMD_COUNT_FIELDS and CMD_TABLE_NAME: one routine, told apart by
// the frame's number.
void CmdTable(CommandFrame* frame) {
  PointedField pointed{};
  bool isPointer = false;
  int16_t table = NumberOrPointerTable(frame, &pointed, &isPointer);
  if (table == 0) return;
  switch (frame->number) {
    case 252:
      if (isPointer) SetResultLong(frame, table);
      else SetResultPointer(frame, table, 0, 0);
      break;
    case 255: SetResultLong(frame, DescriptorFieldCount(TableDescriptorOf(table))); break;
    case 256: {
      Str255 name;
      TableName(table, name);
      if (name[0] > kTableNameMax) name[0] = kTableNameMax;
      SetResultPString(frame, name);
      break;
    }
  }
}

void FieldName(Handle d, int16_t field, Str255 name) {
  name[0] = 0;
  if (!d || field < 1 || field > DescriptorFieldCount(d)) return;
  const uint8_t* at = reinterpret_cast<const uint8_t*>(*d) + FieldOffset(field) + kFieldName;
  std::memcpy(name, at, size_t(at[0] > 31 ? 31 : at[0]) + 1);
}

// CMD_FIELD and CMD_FIELD_NAME: one routine, told apart by the frame's number.
void CmdField(CommandFrame* frame) {
  TaggedValue* v = CommandParamValue(frame, 1);
  Str255 name;
  if (v && v->tag == kTagPointer) {
    PointedField pointed{};
    if (!PointerParam(v, &pointed)) return;
    if (pointed.table < 1 || pointed.table > TableCount()) return RaiseCommandError(kErrPointerOutside, frame);
    if (frame->number == 253) return SetResultLong(frame, pointed.field);
    FieldName(TableDescriptorOf(pointed.table), pointed.field, name);
    return SetResultPString(frame, name);
  }
  int32_t table = RoundParam(frame, 1);
  int32_t field = frame->count >= 2 ? RoundParam(frame, 2) : 0;
  if (table < 1 || table > TableCount()) return RaiseCommandError(kErrOutOfRange, frame);
  Handle d = TableDescriptorOf(int16_t(table));
  if (field < 1 || field > DescriptorFieldCount(d)) return RaiseCommandError(kErrOutOfRange, frame);
  int32_t subfield = 0;
  Handle sub = nullptr;
  if (frame->count >= 3) {
    subfield = RoundParam(frame, 3);
    sub = FieldTypeOf(d, int16_t(field)) == kFieldSubtable ? SubtableDescriptor(d, int16_t(field)) : nullptr;
    if (!sub || subfield < 1 || subfield > DescriptorFieldCount(sub)) return RaiseCommandError(kErrOutOfRange, frame);
  }
  if (frame->number == 253) return SetResultPointer(frame, int16_t(table), int16_t(field), int16_t(subfield));
  if (sub) FieldName(sub, int16_t(subfield), name);
  else FieldName(d, int16_t(field), name);
  SetResultPString(frame, name);
}

void CMD_DEFAULT_TABLE(CommandFrame* frame) {
  if (!frame->result) return;
  int16_t table = DefaultTable();
  ClearValue(frame->result);
  if (table > 0) MakeFieldPointer(frame->result, table, 0);
  else MakeVariablePointer(frame->result, 1, reinterpret_cast<ConstStringPtr>("\0"), -1);
}

// Parameter 2 of the number form: a number, or a variable holding one (the
// syntax takes a variable there for the pointer form's first output).
int32_t FieldNumberParam(CommandFrame* frame) {
  VariableRef ref;
  if (!TokenVariableRef(CommandParamToken(frame, 2), &ref)) return RoundParam(frame, 2);
  TaggedValue value;
  bool copy = ReadParamVariable(&ref, &value);
  double x = value.tag == kTagReal || value.tag == kTagLongint || value.tag == kTagInteger ? ValueAsNumber(&value) : 0;
  DropParamRead(&value, copy);
  return RealToLong(&x);
}

// The field of the property commands: (table number; field number) or a
// field pointer; *first gets the first output parameter. False when the
// field is out of range or names nothing.
bool PropertyField(CommandFrame* frame, Handle* d, int16_t* field, int16_t* first) {
  if (LastRuntimeError != 0) return false;
  TaggedValue* v = CommandParamValue(frame, 1);
  int32_t table = 0, number = 0;
  if (v && v->tag == kTagPointer) {
    PointedField pointed{};
    if (!PointerParam(v, &pointed)) return false;
    table = pointed.table;
    number = pointed.field;
    *first = 2;
  } else {
    table = RoundParam(frame, 1);
    if (frame->count < 2) return false;
    number = FieldNumberParam(frame);
    *first = 3;
  }
  if (table < 1 || table > TableCount()) return false;
  *d = TableDescriptorOf(int16_t(table));
  if (number < 1 || number > DescriptorFieldCount(*d)) return false;
  *field = int16_t(number);
  return frame->count >= *first;
}

// Numbers go out as the variable holds them (longint, else real).
void SetOutputNumber(CommandFrame* frame, int16_t n, int32_t x) {
  if (GetParamTargetKind(frame, n) == kTagLongint) SetParamVariableLong(frame, n, x);
  else SetParamVariableReal(frame, n, x);
}

void CMD_GET_FIELD_PROPERTIES(CommandFrame* frame) {
  Handle d = nullptr;
  int16_t field = 0, n = 0;
  if (!PropertyField(frame, &d, &field, &n)) return;
  uint8_t type = FieldTypeOf(d, field);
  uint16_t flags = uint16_t(FieldGet16(d, field, kFieldFlags));
  bool subtable = type == kFieldSubtable;
  if (subtable) flags = 0;  // the word holds the subtable's id there
  int32_t length = type == kFieldAlpha ? FieldGet16(d, field, kFieldAlphaLength) : 0;
  uint8_t invisible = subtable ? reinterpret_cast<const uint8_t*>(*d)[FieldOffset(field) + kFieldSubtableInvisible]
                               : uint8_t((flags & kFieldInvisible) != 0);
  if (n <= frame->count) SetOutputNumber(frame, n, type);
  if (n + 1 <= frame->count) SetOutputNumber(frame, int16_t(n + 1), length);
  if (n + 2 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 2), (flags & kFieldIndexed) != 0);
  if (n + 3 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 3), (flags & kFieldUnique) != 0);
  if (n + 4 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 4), invisible != 0);
}

void CMD_GET_FIELD_ENTRY_PROPERTIES(CommandFrame* frame) {
  Handle d = nullptr;
  int16_t field = 0, n = 0;
  if (!PropertyField(frame, &d, &field, &n)) return;
  uint8_t type = FieldTypeOf(d, field);
  uint16_t flags = uint16_t(FieldGet16(d, field, kFieldFlags));
  // The choice lists' names belong to the interface toolkit, which this
  // server does not load: a field's list gives an empty name.
  Str255 list = {0};
  SetParamVariablePString(frame, n, list);
  if (type == kFieldSubtable) return;
  if (n + 1 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 1), (flags & kFlagMandatory) != 0);
  if (n + 2 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 2), (flags & kFlagBit10) == 0);
  if (n + 3 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 3), (flags & kFlagBit11) == 0);
  (void)kFlagChoiceList;
}

void CMD_GET_RELATION_PROPERTIES(CommandFrame* frame) {
  Handle d = nullptr;
  int16_t field = 0, n = 0;
  if (!PropertyField(frame, &d, &field, &n)) return;
  uint8_t type = FieldTypeOf(d, field);
  bool none = type == kFieldPicture || type == kFieldSubtable || type == kFieldBlob;
  uint16_t flags = none ? 0 : uint16_t(FieldGet16(d, field, kFieldFlags));
  const int32_t values[3] = {none ? 0 : FieldGet16(d, field, kFieldRelatedTable),
                             none ? 0 : FieldGet16(d, field, kFieldRelatedField),
                             none ? 0 : FieldGet16(d, field, kFieldFollowSwitch)};
  for (int16_t i = 0; i < 3; ++i)
    if (n + i <= frame->count) SetOutputNumber(frame, int16_t(n + i), values[i]);
  if (n + 3 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 3), (flags & kFlagRelation6) != 0);
  if (n + 4 <= frame->count) SetParamVariableBoolean(frame, int16_t(n + 4), (flags & kFlagRelation5) != 0);
}

void CMD_GET_TABLE_PROPERTIES(CommandFrame* frame) {
  if (frame->count < 2) return;
  TaggedValue* v = CommandParamValue(frame, 1);
  int32_t table = 0;
  if (v && v->tag == kTagPointer) {
    PointedField pointed{};
    if (!PointerParam(v, &pointed)) return;
    table = pointed.table;
  } else {
    table = RoundParam(frame, 1);
  }
  if (table < 1 || table > TableCount() || !StructureHeader) return;
  const uint8_t* header = reinterpret_cast<const uint8_t*>(*StructureHeader);
  SetParamVariableBoolean(frame, 2, header[HeaderEntryOffset(int16_t(table)) + kEntryTableFlag] != 0);
  for (int16_t i = 0; i < 4 && 3 + i <= frame->count; ++i)
    SetParamVariableBoolean(frame, int16_t(3 + i), TableHasTrigger(int16_t(table), int16_t(kTriggerSaveNew + i)));
}

}  // namespace

void RegisterTableInformationCommands() {
  for (int16_t n : {36, 198, 76, 83, 147, 314}) SetCommandImplementation(n, CmdSelectionState);
  SetCommandImplementation(362, CMD_READ_ONLY_STATE);
  for (int16_t n : {243, 244, 246}) SetCommandImplementation(n, CmdRecordNumbers);
  SetCommandImplementation(668, CmdRecordKind);
  SetCommandImplementation(669, CmdRecordKind);
  SetCommandImplementation(7, CMD_RECORDS_IN_SUBTABLE);
  SetCommandImplementation(254, CMD_COUNT_TABLES);
  for (int16_t n : {252, 255, 256}) SetCommandImplementation(n, CmdTable);
  SetCommandImplementation(253, CmdField);
  SetCommandImplementation(257, CmdField);
  SetCommandImplementation(363, CMD_DEFAULT_TABLE);
  SetCommandImplementation(258, CMD_GET_FIELD_PROPERTIES);
  SetCommandImplementation(685, CMD_GET_FIELD_ENTRY_PROPERTIES);
  SetCommandImplementation(686, CMD_GET_RELATION_PROPERTIES);
  SetCommandImplementation(687, CMD_GET_TABLE_PROPERTIES);
}
