// The record-write bracket: the engine's saves of new and changed records,
// its deletions and writes of a record's data, and the deletion of a damaged
// record call BeforeRecordWrite and EnterRecordWrite before they write, and
// LeaveRecordWrite on every way out. The plug-in host reads RecordWriteDepth
// to know whether a record write is in progress.
//
// One counter for all processes together; set to 0 at start-up. No lock:
// processes are cooperative.
#pragma once

#include <cstdint>

extern int16_t RecordWriteDepth;

void BeforeRecordWrite();  // does nothing; kept as the point before the count
void EnterRecordWrite();   // +1
void LeaveRecordWrite();   // -1

// Enters the bracket for the life of the object, so every way out leaves it.
class RecordWriteScope {
 public:
  RecordWriteScope() {
    BeforeRecordWrite();
    EnterRecordWrite();
  }
  ~RecordWriteScope() { LeaveRecordWrite(); }
  RecordWriteScope(const RecordWriteScope&) = delete;
  RecordWriteScope& operator=(const RecordWriteScope&) = delete;
};
