/*
 * Replaces or removes the process's locked set, and hooks this into the record layer's reports.
 */
#include "engine/sets/locked_set.h"

#include "engine/records/current_record.h"
#include "engine/sets/named_sets.h"

OSErr PutInLockedSet(int16_t table, const int32_t* records, int32_t count) {
  if (count <= 0) {
    RemoveSetFromList(kLockedSetName);
    return 0;
  }
  return CreateSetFromRecords(kLockedSetName, table, records, count);
}

namespace {

OSErr LockedRecords(int16_t table, const int32_t* records, int32_t count) {
  return PutInLockedSet(table, records, count);
}

}  // namespace

void InstallLockedSetHook() {
  // Starts from the installed hooks, because InstallRecordHooks receives the whole structure.
  RecordHooks hooks = CurrentRecordHooks();
  hooks.lockedRecords = LockedRecords;
  InstallRecordHooks(&hooks);
}
