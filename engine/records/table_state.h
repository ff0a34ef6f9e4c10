// TableState: what one process keeps about one table of the open structure
// (its current selection, current record, sort and transaction work). The
// engine's record and selection services give the work fields their meaning;
// this file fixes their order, widths and starting values. Each process holds
// an array of them (one pointer per possible table, 255, null for tables not
// yet set up); CurrentTableStates is the running process's array.
//
// The record work fields (current record, locks, set-aside record, record
// stack, loaded records, sequence state) follow the fixed part; see
// current_record.h, record_saving.h and sequence_numbers.h for their use.
//
// Ownership: the state owns its current buffer, its set-aside buffer, the
// buffers of its record stack and of its loaded-records list;
// DisposeTableState frees them all (it does not touch record locks).
//
// Errors: NewTableState answers null when memory runs short.
#pragma once

#include <cstdint>

#include "engine/structure/process_forms.h"
#include "engine/structure/structure_header.h"
#include "platform/base/types.h"

struct RecordBuffer;

// A current record as UnloadRecord sets it aside and PushRecord stacks it.
struct SavedRecordState {
  int32_t record;        // -1 none
  RecordBuffer* buffer;  // owned
  uint8_t loaded;
  uint8_t lockedElsewhere;
  uint8_t recordLocked;
};

// One entry of a process's list of records loaded for a client.
struct LoadedRecordEntry {
  int32_t record;
  RecordBuffer* buffer;  // owned
  uint8_t kept;          // keep the lock when the list is released
};

struct TableState {
  Handle selection;          // list, bitmap or paged blocks; empty in the private heap at start
  uint8_t selectionPaged;
  uint8_t selectionBitmap;
  int16_t selectionWork;
  int32_t selectionWorkCount;
  int32_t selectionMark;     // -1 at start
  int32_t selectionWork2[3];
  int32_t currentRecord;     // -1 none, -3 a new record
  RecordBuffer* recordBuffer;  // the current record, null when none
  int32_t recordCount;
  int32_t position;
  int32_t changeCounter;
  int32_t positionMark;      // -1 at start
  uint8_t loaded;           // a record (or a new one) is current
  uint8_t readOnly;         // read-only state: records are loaded without locking
  uint8_t lockedElsewhere;  // the current record came read-only: another process holds it
  int32_t sortLevels[2];
  int32_t sortWork[4];
  int32_t transactionMaps[2];  // three levels of 256 each; 0 while none
  uint8_t transactionMark;
  uint8_t transactionActive;   // 1 at start
  int32_t transactionWork;
  int32_t addressIndexCache[3];  // copied from the table's global entry
  int32_t newTransactionRecords;
  int32_t loadedRecords;  // entries of loadedList
  int16_t loadedRecordsCompanion;
  Handle recordBitmaps[2];
  int32_t recordBitmapSizes[2];
  Handle layout;  // TableLayout of the table, built at creation

  // The engine's record work (0 at start unless said).
  uint8_t recordLocked;      // this process holds the current record's write lock
  uint8_t sequenceReserved;  // sequenceNumber was taken from the table's counter
  uint8_t sequenceRelease;   // the next new record clears the reservation and this mark
  uint8_t sequenceDeferred;  // the next save of a new record leaves the counter alone
  int32_t sequenceNumber;    // the reserved number
  SavedRecordState setAside; // record -1 at start
  Handle recordStack;        // SavedRecordState entries, null while empty
  int16_t recordStackDepth;
  Handle loadedList;         // LoadedRecordEntry entries, null while empty

  // The form part (process_forms.h).
  ProcessTableForms forms;
  int16_t printRunKind;      // context kind of an output form printing, 0 none
  Handle printRunForm;       // its form record (not owned)
  int32_t printRunLevels[2]; // the run's break and header level counts
};

// The per-table layout block, kept in a handle. Subtable fields point to the
// nested layout of their subtable, built the same way.
struct TableLayoutField {
  int32_t subtableValue;  // from the field's definition; 0 for other fields
  Handle nested;          // the subtable's layout, null for other fields
  int32_t spare;
};

struct TableLayout {
  Handle descriptor;
  Str31 name;
  int16_t definitionValues[2];
  int32_t pageCount;
  int16_t accessGroup;
  int16_t fieldCount;
  // fieldCount TableLayoutField entries follow.
};

// The engine's copy of the current process's array.
extern TableState** CurrentTableStates;

// A state for the table with its starting values, or null.
TableState* NewTableState(int16_t table);
// Frees the state's selection, bitmaps and layout and the state. Nothing for null.
void DisposeTableState(TableState* state);
// The running process's state of a table; null outside 1..255 or not set up.
TableState* CurrentTableState(int16_t table);
