/*
 * Keeps the numbered process records and reuses the free ones. TakeProcessRecord hands out a blank
 * record, RemoveProcessRecord ends one, and both tell the ready list. The array may move as it
 * grows, but the records stay where they are.
 */
#include "shell/processes/process_record.h"

#include <cstdlib>
#include <new>

#include "platform/mem/handles.h"
#include "platform/qd/regions.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_ready.h"

namespace {

// Pointers to records, so that a record never moves when the table grows.
ProcessRecord** records = nullptr;
int16_t recordCount = 0;
bool tableBuilt = false;

// Clears each field after releasing it, so a second run on the same record is harmless; removal
// and the next taking both run it.
void ReleaseBelongings(ProcessRecord* r) {
  if (r->menuBar && Neighbours().releaseMenuBar) Neighbours().releaseMenuBar(r->menuBar);
  r->menuBar = nullptr;
  FreeStackBlock(&r->stackBlock);
  if (r->region) FreeRegion(r->region);
  r->region = nullptr;
  if (r->eventQueue) FreeHandle(r->eventQueue);
  r->eventQueue = nullptr;
  r->eventCount = 0;
  for (Handle& h : r->ownedHandles) {
    if (h) FreeHandle(h);
    h = nullptr;
  }
}

}  // namespace

void NewProcessRecordTable() { tableBuilt = true; }

// Closes no windows, unlike RemoveProcessRecord, and leaves earlier record pointers dangling.
void DisposeProcessRecordTable() {
  for (int16_t i = 0; i < recordCount; ++i) {
    ReleaseBelongings(records[i]);
    delete records[i];
  }
  std::free(records);
  records = nullptr;
  ReadyListDisposed();
  recordCount = 0;
  tableBuilt = false;
}

bool ProcessRecordTableExists() { return tableBuilt; }

int16_t ProcessRecordCount() { return recordCount; }

ProcessRecord* GetProcessRecord(int16_t number) {
  if (number < 1 || number > recordCount) return nullptr;
  return records[number - 1];
}

ProcessRecord* LiveProcessRecord(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  return r && r->alive ? r : nullptr;
}

// With 2 and 3 free out of four records, 3 is taken. The caller must set alive before the next
// call, or the same number is handed out again.
int16_t TakeProcessRecord() {
  int16_t number = 0;
  for (int16_t i = recordCount; i >= 1 && !number; --i) {
    if (!records[i - 1]->alive) number = i;
  }
  if (number) {
    ReleaseBelongings(records[number - 1]);
    ReadyListRemoved(number);
    // These two outlive the reset: generation 4 becomes 5, while parkSeq is carried over
    // unchanged.
    const uint32_t generation = records[number - 1]->generation;
    const uint32_t parkSeq = records[number - 1]->parkSeq;
    *records[number - 1] = ProcessRecord{};
    records[number - 1]->generation = generation + 1;
    records[number - 1]->parkSeq = parkSeq;
    ReadyListTaken(number);
    return number;
  }
  if (recordCount == INT16_MAX) return 0;
  auto* record = new (std::nothrow) ProcessRecord{};
  if (!record) return 0;
  // If this fails the old array is still valid, so only the new record is given back.
  auto* grown = static_cast<ProcessRecord**>(std::realloc(records, sizeof(ProcessRecord*) * (recordCount + 1)));
  if (!grown) {
    delete record;
    return 0;
  }
  records = grown;
  records[recordCount++] = record;
  ReadyListTaken(recordCount);
  return recordCount;
}

void RemoveProcessRecord(int16_t number) {
  ProcessRecord* r = GetProcessRecord(number);
  if (!r) return;
  const SchedulerNeighbours& n = Neighbours();
  if (n.clearSuspendingProcess) n.clearSuspendingProcess(number);
  // Windows are closed while the record is still alive and owns its belongings. The stack goes
  // last, so this must not run on that stack.
  if (n.closeWindowsOfProcess) n.closeWindowsOfProcess(number);
  ReadyListRemoved(number);
  r->alive = 0;
  ReleaseBelongings(r);
}
