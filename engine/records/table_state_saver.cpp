/*
 * Sets a table's current record aside and later puts it back, together with the current subrecords
 * at every level below it. The constructor moves the buffer out of the TableState and walks its
 * subtable fields, and each SubtableState it makes clears one current-subrecord link and remembers
 * it. Until Restore hands the buffer back, the saver owns it, and the saved links point into that
 * buffer.
 */
#include "engine/records/table_state_saver.h"

#include "engine/records/record_buffer.h"
#include "engine/records/subtables.h"
#include "engine/records/table_state.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

// field is kept 0-based while the subtable calls count from 1, hence the + 1. The current
// subrecord is read in the initializer list, before the body clears it.
SubtableState::SubtableState(RecordBuffer* record, int16_t fieldIndex)
    : buffer(record), field(fieldIndex), savedSubrecord(CurrentSubrecord(record, int16_t(fieldIndex + 1))) {
  // The field is a subtable field of the buffer: setting its link cannot fail
  // (here and in Restore).
  (void)SetCurrentSubrecord(buffer, int16_t(field + 1), nullptr);
}

void SubtableState::Restore() { (void)SetCurrentSubrecord(buffer, int16_t(field + 1), savedSubrecord); }

TableStateSaver::TableStateSaver(int16_t tableNumber)
    : savedBuffer(nullptr),
      savedRecord(-1),
      savedPosition(0),
      table(tableNumber),
      savedLoaded(0),
      savedLockedElsewhere(0),
      savedRecordLocked(0) {
  TableState* state = CurrentTableState(table);
  if (!state) return;
  savedBuffer = state->recordBuffer;
  savedRecord = state->currentRecord;
  savedPosition = state->position;
  savedLoaded = state->loaded;
  savedLockedElsewhere = state->lockedElsewhere;
  savedRecordLocked = state->recordLocked;
  state->recordBuffer = nullptr;
  state->currentRecord = -1;
  state->loaded = 0;
  state->lockedElsewhere = 0;
  state->recordLocked = 0;
  // Walks savedBuffer, not the state, which no longer has a buffer. A constructor cannot return an
  // error, so the result is left in saveError for the caller to test.
  saveError = SaveSubtableStates(TableDescriptorOf(table));
}

TableStateSaver::~TableStateSaver() {
  subtableStates.RemoveAll(false);
  if (!restored_) DisposeRecordBuffer(TableDescriptorOf(table), savedBuffer);
}

OSErr TableStateSaver::SaveSubtableStates(Handle descriptor) {
  return SaveSubtableStatesOf(descriptor, savedBuffer, 0);
}

OSErr TableStateSaver::SaveSubtableStatesOf(Handle descriptor, RecordBuffer* record, int16_t depth) {
  // A null record is the normal end of the recursion: the field above had no current subrecord.
  if (!descriptor || !record || depth > kMaxSubtableDepth) return 0;
  // The head must be complete before its subtable byte is read.
  if (HandleByteSize(descriptor) < kDescriptorHeadSize) return 0;
  if (reinterpret_cast<const uint8_t*>(*descriptor)[kDescHasSubtables] == 0) return 0;
  int16_t count = DescriptorFieldCount(descriptor);
  // The record may hold fewer fields than the definition: with 8 defined and 6 in the record, the
  // loop starts at 6.
  if (count > record->fieldCount) count = record->fieldCount;
  for (int16_t field = count; field >= 1; --field) {
    if (FieldTypeOf(descriptor, field) != kFieldSubtable) continue;
    // Has to be read before the SubtableState is made, because its constructor clears the link and
    // the recursion below still needs the subrecord.
    RecordBuffer* current = CurrentSubrecord(record, field);
    // Without room the save ends here rather than leave a hole that would
    // cut the restore short: the field and those after it keep their
    // subrecords.
    SubtableState* saved = new SubtableState(record, int16_t(field - 1));
    if (!saved) return qzerr::kMemFull;
    subtableStates.Append(saved);
    if (const OSErr err = SaveSubtableStatesOf(SubtableDescriptor(descriptor, field), current, int16_t(depth + 1)))
      return err;
  }
  return 0;
}

void TableStateSaver::Restore() {
  if (restored_) return;
  restored_ = true;
  if (TableState* state = CurrentTableState(table)) {
    // The state's present buffer is overwritten, not freed, which is why whatever was loaded
    // meanwhile must be unloaded first.
    state->recordBuffer = savedBuffer;
    state->currentRecord = savedRecord;
    state->position = savedPosition;
    state->loaded = savedLoaded;
    state->lockedElsewhere = savedLockedElsewhere;
    state->recordLocked = savedRecordLocked;
  } else {
    DisposeRecordBuffer(TableDescriptorOf(table), savedBuffer);
  }
  savedBuffer = nullptr;
  for (int32_t i = 1; i <= subtableStates.GetCount(); ++i) {
    SubtableState* saved = subtableStates.GetAt(i);
    if (!saved) break;
    saved->Restore();
  }
  subtableStates.RemoveAll(false);
}
