// Selections that follow relations, the distinct values of a field, the
// first records of an index and the check of a field's index. Each sets OK
// (0 at the start, CHECK FIELD INDEX 1) and leaves the first selected record
// current.
#include "commands/records/relation_index_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"

namespace {

constexpr int16_t kErrNoIndex = 19;
constexpr int16_t kErrPictureOrBlob = 59;
constexpr int16_t kErrSubtableFieldHere = 62;
constexpr int16_t kErrNoRelation = 63;
// Goes to RaiseError along with an engine code, while the kErr numbers go to RaiseCommandError, so
// this 62 and the 62 above are different errors.
constexpr int16_t kDistinctFailedMessage = 62;
constexpr int16_t kRelatedFailedMessage = 83;

struct PlainField {
  int16_t table;
  int16_t field;
  uint8_t type;
  bool inSubtable;
};

// Answers false, raising nothing itself, when the parameter is no field or its table or field
// number is out of range. A token with table 0 gets the default table, which is then range-checked
// too. The type is set last, so it holds only after true.
bool ReadField(CommandFrame* frame, int16_t n, PlainField* out) {
  const Token* t = CommandParamField(frame, n);
  if (!t) return false;
  out->table = int16_t(TokenTable(*t));
  if (out->table == 0) out->table = DefaultTable();
  out->field = int16_t(TokenField(*t));
  out->inSubtable = TokenPathLength(*t) != 0;
  if (out->table < 1 || out->table > TableCount()) return false;
  Handle d = TableDescriptorOf(out->table);
  if (out->field < 1 || out->field > DescriptorFieldCount(d)) return false;
  out->type = FieldTypeOf(d, out->field);
  return true;
}

uint8_t ArrayKindOf(uint8_t type) {
  switch (type) {
    case kFieldAlpha:
    case kFieldText: return kTagText;
    case kFieldReal:
    case kFieldInteger64: return kTagReal;
    case kFieldInteger: return kTagInteger;
    case kFieldLongint:
    case kFieldTime: return kTagLongint;
    case kFieldDate: return kTagDate;
    case kFieldBoolean: return kTagBoolean;
    default: return 0;
  }
}

void CMD_DISTINCT_VALUES(CommandFrame* frame) {
  SetOKValue(0);
  PlainField f{};
  if (!ReadField(frame, 1, &f)) return;
  const int32_t index = f.inSubtable ? -1 : FieldIndexNumber(f.table, f.field);
  if (f.inSubtable && index < 0) return RaiseCommandError(kErrNoIndex, frame);
  if (f.type == kFieldPicture || f.type == kFieldBlob) return RaiseCommandError(kErrPictureOrBlob, frame);
  VariableRef ref;
  if (!TokenVariableRef(CommandParamToken(frame, 2), &ref)) return;
  ref.element = -1;
  TaggedValue array;
  MakeUndefinedValue(&array);
  if (!DeclareArray(&array, ArrayKindOf(f.type), 0, true, 0)) return;
  int16_t found = 0;
  bool taken = index > 0 && BeginIndexAccess(index);
  // The sign tells the source: the index number when index access was granted, otherwise the
  // negated field number. Field 5 without an index passes -5.
  OSErr err = DistinctFieldValues(&array, f.table, taken ? index : -f.field, f.type, 0, &found);
  if (taken) EndIndexAccess();
  if (err == 0) {
    SetVariableByRef(&ref, &array);
    SetOKValue(1);
  } else {
    // The variable has not been written at this point, so it keeps its old contents and only the
    // array built here is cleared.
    ClearValue(&array);
    // -1 raises nothing and shows only as OK 0; other negatives, such as -108, go out under
    // message 62 with their code, and positive ones are raised as command errors themselves.
    if (err < 0 && err != -1) RaiseError(kDistinctFailedMessage, err);
    else if (err > 0) RaiseCommandError(err, frame);
  }
}

void CMD_SELECT_RELATED_BY_FIELD(CommandFrame* frame) {
  SetOKValue(0);
  PlainField f{};
  if (!ReadField(frame, 1, &f)) return;
  if (f.inSubtable) return RaiseCommandError(kErrSubtableFieldHere, frame);
  Handle d = TableDescriptorOf(f.table);
  if (f.type == kFieldSubtable || FieldGet16(d, f.field, kFieldRelatedTable) <= 0)
    return RaiseCommandError(kErrNoRelation, frame);
  OSErr err = SelectRelatedRecords(f.table, f.field);
  if (err) RaiseError(kRelatedFailedMessage, err);
  else SetOKValue(1);
  // Also runs after a failed selection, so the current record follows whatever selection the table
  // then has.
  LoadFirstSelected(f.table);
  ReturnToCommandContext(frame);
}

void CMD_SELECT_THROUGH_RELATIONS(CommandFrame* frame) {
  SetOKValue(0);
  int16_t from = 0, to = 0;
  if (!CommandParamTable(frame, 1, &from) || !CommandParamTable(frame, 2, &to)) return;
  if (from < 1 || to < 1 || from > TableCount() || to > TableCount()) return;
  // A false answer raises nothing here: OK stays 0, and the first selected record of the target
  // table is loaded either way.
  if (SelectThroughRelationPath(from, to)) SetOKValue(1);
  LoadFirstSelected(to);
  ReturnToCommandContext(frame);
}

void CMD_SELECT_FIRST_BY_INDEX(CommandFrame* frame) {
  SetOKValue(0);
  PlainField f{};
  if (!ReadField(frame, 1, &f)) return;
  if (f.inSubtable) return RaiseCommandError(kErrSubtableFieldHere, frame);
  int32_t n = CommandParamLong(frame, 2);
  bool descending = CommandParamKeyword(frame, 3) == kOpLess;
  // The table's sign carries the direction: table 3 goes in as -3 when the keyword is kOpLess and
  // as 3 for anything else. A field without an index skips the call, so the existing selection
  // stays.
  if (FieldIndexNumber(f.table, f.field) > 0)
    if (OSErr failed = SelectFirstByIndex(descending ? int16_t(-f.table) : f.table, f.field, n)) EngineError = failed;
  LoadFirstSelected(f.table);
  SetOKValue(1);
  ReturnToCommandContext(frame);
}

void CMD_CHECK_FIELD_INDEX(CommandFrame* frame) {
  // Starts at 1, unlike the other commands here, so within this routine only a check that ran and
  // failed sets it to 0.
  SetOKValue(1);
  PlainField f{};
  if (!ReadField(frame, 1, &f)) return;
  int32_t index = FieldIndexNumber(f.table, f.field);
  if (index <= 0) return RaiseCommandError(kErrNoIndex, frame);
  SetOKValue(CheckFieldIndex(index) ? 1 : 0);
}

}  // namespace

void RegisterRelationIndexCommands() {
  SetCommandImplementation(339, CMD_DISTINCT_VALUES);
  SetCommandImplementation(340, CMD_SELECT_RELATED_BY_FIELD);
  SetCommandImplementation(349, CMD_SELECT_THROUGH_RELATIONS);
  SetCommandImplementation(350, CMD_SELECT_FIRST_BY_INDEX);
  SetCommandImplementation(701, CMD_CHECK_FIELD_INDEX);
}
