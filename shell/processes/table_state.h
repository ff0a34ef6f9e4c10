// TableState: what one process keeps about one table of the open structure
// (its current selection, current record, sort and transaction work), and the
// array of them that hangs from each process context (one pointer per
// possible table, 255, null for tables not yet set up).
//
// The engine's record services give the work fields their meaning; this file
// fixes their order, widths and starting values until the engine takes the
// type over. Every routine here acts for the current process: the array of
// CurrentProcessContext, whose pointer the engine also keeps in
// CurrentTableStates.
//
// Errors: EngineError is -108 when a state or the array cannot be allocated;
// the tables set up before the shortage stay.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kMaxTables = 255;

struct RecordBuffer;

struct TableState {
  Handle selection;          // list, bitmap or paged blocks; empty in the private heap at start
  uint8_t selectionPaged;
  uint8_t selectionBitmap;
  int16_t selectionWork;
  int32_t selectionWorkCount;
  int32_t selectionMark;     // -1 at start
  int32_t selectionWork2[3];
  int32_t currentRecord;     // -1 none, -3 a new record
  RecordBuffer* recordBuffer;
  int32_t recordCount;
  int32_t position;
  int32_t changeCounter;
  int32_t positionMark;      // -1 at start
  uint8_t loaded;
  uint8_t readOnly;
  uint8_t lockedElsewhere;
  int32_t sortLevels[2];
  int32_t sortWork[4];
  int32_t transactionMaps[2];  // three levels of 256 each; 0 while none
  uint8_t transactionMark;
  uint8_t transactionActive;   // 1 at start
  int32_t transactionWork;
  int32_t addressIndexCache[3];  // copied from the table's global entry
  int32_t newTransactionRecords;
  int32_t loadedRecords;
  int16_t loadedRecordsCompanion;
  Handle recordBitmaps[2];
  int32_t recordBitmapSizes[2];
  Handle layout;  // TableLayout of the table, built at creation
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

// States for tables afterTable + 1 to the table count; nothing when the
// current process has no array.
void NewTableStates(int16_t afterTable);
// Creates the current process's array (255 null pointers) when it has none
// and starts at table 1; else as NewTableStates.
void NewTableStatesForProcess(int16_t afterTable);
// Releases every state of the current process (selection, layout) and the
// array itself; the context's pointer becomes null.
void DisposeTableStates();
