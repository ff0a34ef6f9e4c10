#include "engine/sets/apply_to_selection.h"
#include "platform/base/install_slots.h"

#include <vector>

#include "engine/records/current_record.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/table_state.h"
#include "engine/records/table_state_saver.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/engine_host.h"

namespace {

OSErr NotAvailable(Handle, int16_t, int16_t) { return kNoStatementRunner; }

StatementRunner runner = NotAvailable;

}  // namespace

static InstallSlot statementRunnerSlot("InstallStatementRunner", SlotNeed::kRequired);
void InstallStatementRunner(StatementRunner installed) {
  statementRunnerSlot.Fill(installed != nullptr);
  runner = installed ? installed : NotAvailable;
}

OSErr ApplyToSelection(int16_t table, Handle statement, int16_t applyFlag) {
  TableState* state = CurrentTableState(table);
  if (!state) return kTableNotValid;
  if (runner == NotAvailable) return kNoStatementRunner;
  // The statement may change the selection: walk the records as they were.
  std::vector<int32_t> records;
  for (int32_t i = 0; i < state->recordCount; ++i) records.push_back(GetSelectedRecord(i, table));
  int32_t total = int32_t(records.size());
  TableStateSaver saver(table);
  // A current record whose subrecords could not all be kept aside would
  // lose them to the walk: give up before touching a record.
  if (saver.saveError) {
    saver.Restore();
    return saver.saveError;
  }
  OSErr result = 0;
  for (int32_t i = 0; i < total; ++i) {
    Host().Yield();
    Host().Progress(i, total);
    int32_t record = records[size_t(i)];
    OSErr err = GotoRecord(record, table);
    bool stop = false;
    if (!err) {
      err = runner(statement, table, applyFlag);
      stop = err != 0;
      if (!stop) err = SaveRecord(table);
    }
    if (err && (!result || stop)) result = err;
    UnloadRecord(table);
    // Unloading let go of the lock the kept-aside current record still needs.
    if (record == saver.savedRecord && saver.savedRecordLocked) LockRecord(table, record);
    if (stop) break;
  }
  Host().Progress(0, 0);
  saver.Restore();
  return result;
}
