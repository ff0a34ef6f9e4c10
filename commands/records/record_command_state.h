// What the record, query and trigger commands keep per process, besides the
// engine's table states: the query lines of each table, the variable a
// counting query writes into, the query lock settings, the index search
// values and the trigger stack. It hangs off the process's command cells
// (CommandProcessBlock::work), is made on first use and freed with the
// process's context.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/memory/variable_ref.h"
#include "language/language.h"

// One table's query lines: 96-byte lines and 12-byte path entries in step.
// kept: the lines belong to a query that already ran; the next line added
// starts a new list.
struct QueryLineList {
  std::vector<uint8_t> lines;
  std::vector<uint8_t> paths;
  bool kept = false;
  int16_t Count() const { return int16_t(lines.size() / 96); }
};

// One entry of the trigger stack: the trigger running at that depth.
struct TriggerEntry {
  int32_t record;
  int16_t table;
  uint8_t kind;  // 1 save new, 2 save, 3 delete, 4 load
};

class RecordCommandState : public ContextObject {
 public:
  std::map<int16_t, QueryLineList> queryLines;
  bool countIntoVariable = false;  // destination 3 writes the count here
  VariableRef countVariable{};
  int16_t queryLockFlag = 0;       // read (and cleared) by the next query
  int32_t queryLockWait = 0;       // ticks
  std::vector<TriggerEntry> triggers;
  int16_t triggerHighWater = 0;
  uint8_t redrawRequested = 0;     // REDRAW asked the forms to draw again
};

// The running process's state (made when missing; never null).
RecordCommandState& CurrentRecordCommandState();

// The trigger runner's bracket around a table trigger: the entry is pushed
// before the trigger's method runs and popped after it, so that the
// commands can tell which triggers run in the process.
void PushTriggerEntry(int16_t table, int32_t record, uint8_t kind);
void PopTriggerEntry();

// Frees the running process's state (the library's own block when no
// process context is current): a fresh start for the next use.
void ReleaseRecordCommandState();
