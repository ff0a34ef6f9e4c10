// TableStateSaver: keeps one table's current-record state of the running
// process aside while other records of the table are loaded (the selection
// and array transfers), and puts it back. SubtableState: one subtable
// field's current subrecord, kept aside the same way.
//
// Construction (table) moves out of the table's TableState the current
// record number, the record buffer and the loaded, locked-elsewhere and
// record-locked bytes (leaving -1, null and 0; the lock itself stays held),
// copies the position (left as it is), then
// takes every current subrecord of the saved record and of its current
// subrecords, depth first (SaveSubtableStates). Restore puts all of it back,
// subrecords in list order, and deletes the SubtableStates. The caller unloads what it loaded meanwhile
// before restoring; a saver deleted without Restore frees the saved buffer.
//
// Both are framework objects: make them with new (the framework's block
// pool; null when it has no room).
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/values/vchain_list.h"
#include "platform/base/types.h"

struct RecordBuffer;

class SubtableState : public VObject {
 public:
  // Saves the field's current subrecord (field 0-based) and clears it.
  SubtableState(RecordBuffer* buffer, int16_t field);
  ~SubtableState() override = default;
  // Writes the saved subrecord back as the field's current one.
  void Restore();

  RecordBuffer* buffer;
  int16_t field;
  RecordBuffer* savedSubrecord;
};

class TableStateSaver : public VObject {
 public:
  explicit TableStateSaver(int16_t table);
  ~TableStateSaver() override;
  // Appends the states of the subtable fields of the record whose
  // definition is given (the saved record at the top), last field first,
  // each followed by those of its current subrecord's own subtable fields.
  // kMemFull when a state cannot be made: the save ends there, the fields
  // not reached keep their current subrecords and the states already made
  // are all restored.
  OSErr SaveSubtableStates(Handle descriptor);
  void Restore();

  RecordBuffer* savedBuffer;
  int32_t savedRecord;
  int32_t savedPosition;
  int16_t table;
  uint8_t savedLoaded;
  uint8_t savedLockedElsewhere;
  uint8_t savedRecordLocked;
  VChainListPtrOf<SubtableState*> subtableStates;
  // The answer of the construction's save.
  OSErr saveError = 0;

 private:
  OSErr SaveSubtableStatesOf(Handle descriptor, RecordBuffer* record, int16_t depth);
  bool restored_ = false;
};
