/*
 * Turns a field token into a descriptor, record buffer and field number, then reads or writes that
 * field through the engine. Reading and writing both resolve first, so a reference without a
 * current record ends in kErrNoField before a buffer is touched. The refresh functions start
 * instead from a table number and walk down a path of subtable fields to the buffer that later
 * resolutions use. Push and pop maintain the process path that RefreshRecordBuffer follows.
 */
#include "language/interpreter/field_access.h"
#include "platform/base/install_slots.h"

#include "engine/engine.h"
#include "language/interpreter/assignment_notes.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/execution_context.h"
#include "language/parser/field_refs.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"
#include "platform/mem/handles.h"

int16_t KeepFixedStringField = 0;

namespace {

AssignmentNotes gAssignmentNotes = {};

int16_t NoField() {
  ReportRuntimeError(kErrNoField, 0, nullptr, -1, nullptr, 0);
  return kErrNoField;
}

// The current record of table |tableNumber| and then, level by level, the
// current subrecord of each field of the path.
RecordBuffer* RecordAlongPath(int16_t tableNumber, const uint16_t* path, int16_t length) {
  // The sign only tells how the table is reached: -3 and 3 both start at the current record of
  // table 3.
  if (tableNumber < 0) tableNumber = int16_t(-tableNumber);
  TableState* state = CurrentTableState(tableNumber);
  RecordBuffer* record = state ? state->recordBuffer : nullptr;
  // Stops at the first level without a current subrecord, so the answer is then null and not the
  // parent's record. An empty path gives the table's own record.
  for (int16_t i = 0; i < length && record; ++i) record = CurrentSubrecord(record, int16_t(path[i]));
  return record;
}

// Values of these types sit in record->handles, so SetFieldRefValue has to watch that slot for a
// change of owner.
bool IsHandleField(uint8_t type) {
  return type == kFieldText || type == kFieldHandle10 || type == kFieldPicture || type == kFieldBlob;
}

// The answer serves only to compare identities; the value still owns the handle.
Handle OwnedHandle(const TaggedValue* value) {
  if (value->tag == kTagText) return ValueTextHandle(value);
  if (value->tag == kTagPicture || value->tag == kTagBlob) return ValueDataHandle(value);
  return nullptr;
}

}  // namespace

int16_t ResolveFieldRef(const Token* token, Handle* descriptor, RecordBuffer** record,
                        int16_t* field, Handle contextTable, RecordBuffer* contextRecord) {
  Handle found = nullptr;
  int16_t number = 0;
  *descriptor = nullptr;
  *record = nullptr;
  *field = 0;
  // Results go to locals first, so a caller finds either all three outputs set or all three still
  // zero.
  if (ResolveFieldRefDescriptor(token, &found, &number, contextTable) <= 0) return 0;
  // The context's record counts only when the token resolved to the context's own table; otherwise
  // the engine supplies the current record.
  RecordBuffer* buffer = found == contextTable && contextRecord ? contextRecord
                                                                 : CurrentRecordForFields(found);
  if (!buffer) return 0;
  *descriptor = found;
  *record = buffer;
  *field = number;
  return number;
}

int16_t ResolveFieldRef(const Token* token, Handle* descriptor, RecordBuffer** record,
                        int16_t* field) {
  MethodContext* context = ExecutionContext;
  return ResolveFieldRef(token, descriptor, record, field, context ? context->tableDescriptor : nullptr,
                         context ? context->record : nullptr);
}

int16_t GetFieldRefValue(const Token* token, TaggedValue* value) {
  Handle descriptor = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  bool keepFixed = KeepFixedStringField != 0 && value->tag == kTagFixedString;
  // Taken before ClearValue below, because the destination is rebuilt with this length: with 5
  // declared, a field text of 7 characters comes back as its first 5.
  uint16_t declared = keepFixed ? ValueStringLength(value) : 0;
  TaggedValue read;
  if (ResolveFieldRef(token, &descriptor, &record, &field) <= 0 ||
      GetFieldValue(descriptor, record, field, &read) != 0) {
    ClearValue(value);
    return NoField();
  }
  ClearValue(value);
  if (keepFixed) {
    // Converting into the destination cuts the text to its declared length.
    MakeFixedStringValue(value, reinterpret_cast<ConstStringPtr>("\0"), int16_t(declared));
    // A failed conversion falls through to the plain copy, and the value then takes the field's
    // own type.
    if (ConvertValue(&read, value)) return 0;
  }
  // The buffer hands out its own handles: the caller gets copies.
  CopyValue(&read, value);
  return 0;
}

int16_t SetFieldRefValue(const Token* token, const TaggedValue* value) {
  Handle descriptor = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  if (ResolveFieldRef(token, &descriptor, &record, &field) <= 0) return NoField();
  // Field numbers start at 1 and the arrays at 0: field 3 is entries[2] and handles[2].
  bool handleField = IsHandleField(record->entries[field - 1].type);
  // Remembered before the store, which overwrites the slot and would lose the only reference to
  // the old data.
  Handle old = handleField ? record->handles[field - 1] : nullptr;
  TaggedValue copy;
  MakeUndefinedValue(&copy);
  // The store may take over the handle it is given, so it works on a copy and the caller's value
  // stays intact.
  CopyValue(value, &copy);
  if (SetFieldValue(descriptor, record, field, &copy) != 0) {
    ClearValue(&copy);
    ReportRuntimeError(kErrTypeMismatch, 0, nullptr, -1, nullptr, 0);
    return kErrTypeMismatch;
  }
  // The buffer replaces a handle without freeing it, and takes over the
  // copy's handle only when it keeps it.
  Handle now = handleField ? record->handles[field - 1] : nullptr;
  // If the slot still holds the same handle, the record is using it and it must not be freed.
  if (old && old != now) FreeHandle(old);
  Handle mine = OwnedHandle(&copy);
  // When the slot now holds the copy's handle, the record owns it and clearing the copy would free
  // live data. In every other case the copy is still ours to clear.
  if (!mine || mine != now) ClearValue(&copy);
  // Reached only after a successful store, so a refused value sends no note.
  if (gAssignmentNotes.fieldAssigned) gAssignmentNotes.fieldAssigned(DescriptorTableNumber(descriptor), field);
  return 0;
}

static InstallSlot assignmentNotesSlot("InstallAssignmentNotes", SlotNeed::kRequired);
void InstallAssignmentNotes(const AssignmentNotes* notes) {
  assignmentNotesSlot.Fill(notes != nullptr);
  gAssignmentNotes = notes ? *notes : AssignmentNotes{};
}
const AssignmentNotes& CurrentAssignmentNotes() { return gAssignmentNotes; }

void RefreshContextRecord() {
  MethodContext* context = ExecutionContext;
  // Without a table there is nothing to look up, and the context's record stays as it was.
  if (!context || !context->tableDescriptor || context->tableNumber == 0) return;
  context->record = RecordAlongPath(context->tableNumber, context->path, context->pathLength);
}

void RefreshRecordBuffer(Handle table, RecordBuffer** record, int16_t tableNumber) {
  if (!table) return;
  int16_t n = tableNumber < 0 ? int16_t(-tableNumber) : tableNumber;
  // A descriptor that is the table's own means no subtable is involved, so the process path is
  // ignored.
  if (TableDescriptorOf(n) == table) {
    *record = RecordAlongPath(n, nullptr, 0);
    return;
  }
  LanguageState* state = CurrentLanguageState();
  constexpr int16_t kDepth = int16_t(sizeof state->subtablePath / sizeof state->subtablePath[0]);
  // PushSubtablePath counts levels it has no room to store: one push too many gives kDepth + 1
  // with kDepth entries, hence the limit.
  int16_t length = state->subtablePathLength < kDepth ? state->subtablePathLength : kDepth;
  *record = RecordAlongPath(n, state->subtablePath, length);
}

void PushSubtablePath(int16_t field) {
  LanguageState* state = CurrentLanguageState();
  constexpr int16_t kDepth = int16_t(sizeof state->subtablePath / sizeof state->subtablePath[0]);
  // Past the deepest level the depth still counts, so pops stay paired.
  if (state->subtablePathLength >= 0 && state->subtablePathLength < kDepth)
    state->subtablePath[state->subtablePathLength] = uint16_t(field);
  ++state->subtablePathLength;
}

void PopSubtablePath() {
  LanguageState* state = CurrentLanguageState();
  // A pop on an empty path changes nothing, which keeps the length from going negative.
  if (state->subtablePathLength > 0) --state->subtablePathLength;
}
