#include "commands/processes/maintenance_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/higher_services.h"
#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"

int32_t QuitWaitTime = -1;
int16_t FlushRequestCount = 0;

namespace {

constexpr int32_t kMaxPercentage = 100;

int16_t Percentage(CommandFrame* frame, int16_t n) {
  int32_t v = CommandParamLong(frame, n);
  return int16_t(v < 0 ? 0 : v > kMaxPercentage ? kMaxPercentage : v);
}

// Makes the cache flush process write at its next turn and lets it run.
void WakeFlushProcess() {
  if (const int16_t flush = CommandShell().cacheFlushProcess()) CommandShell().delayProcess(flush, 0);
  // The flush process reports its own failures; this call only wakes it.
  (void)FlushCache(0);
}

// The field a field parameter names when its index can be built; false else.
bool IndexableField(CommandFrame* frame, int16_t* table, int16_t* field) {
  Token* token = CommandParamToken(frame, 1);
  if (!token) return false;
  *table = int16_t(TokenTable(*token));
  *field = int16_t(TokenField(*token));
  if (*table < 1 || *table > TableCount()) return false;
  Handle d = TableDescriptorOf(*table);
  return d && *field >= 1 && *field <= DescriptorFieldCount(d) && IsIndexableType(FieldTypeOf(d, *field));
}

bool FieldIndexed(int16_t table, int16_t field) {
  return (uint16_t(FieldGet16(TableDescriptorOf(table), field, kFieldFlags)) & kFieldIndexed) != 0;
}

// Sleeps until the index builder has done every queued job. Nothing else in
// this server carries out the queue for a waiting caller, so when no build
// is under way the caller does the builder's work itself rather than sleep
// for ever.
void WaitForIndexJobs() {
  // The jobs left are waited for below.
  if (!IndexingRunning()) (void)IndexingProcessEntry();
  if (IndexJobCount == 0) return;
  const CommandShellServices& shell = CommandShell();
  shell.waitOnFlag(&IndexJobCount);
  while (IndexJobCount > 0) shell.yield();
  shell.waitOnFlag(nullptr);
}

}  // namespace

void CMD_QUIT_SERVER(CommandFrame* frame) {
  if (CommandNetwork().quitUnderWay()) return;
  int32_t wait = -1;
  if (CommandParamLongIfGiven(frame, 1, &wait) && wait < 0) wait = 0;
  QuitWaitTime = wait;
  CommandNetwork().requestServerShutdown(int16_t(wait > 32767 ? 32767 : wait));  // wakes the server window process
  CommandShell().yield();
}

void CMD_FLUSH_CACHE(CommandFrame*) {
  ++FlushRequestCount;
  WakeFlushProcess();
  CommandShell().yield();
  --FlushRequestCount;
}

void CMD_SET_FIELD_INDEX(CommandFrame* frame) {
  bool wait = true;
  int16_t percentage = 0;
  uint8_t flag = 0;
  if (frame->count == 3 && CommandParamIsKeyword(frame, 3)) {
    wait = false;
  } else if (frame->count >= 3) {
    percentage = Percentage(frame, 3);
    flag = 1;
    wait = frame->count == 3;
  }
  int16_t table = 0, field = 0;
  if (!IndexableField(frame, &table, &field)) return;
  if (CommandParamBoolean(frame, 2)) {
    if (FieldIndexed(table, field)) return;
    if (wait && CountRecordLocks(table, CommandShell().runningProcess(), 1) != 0) wait = false;
    if (OSErr failed = QueueIndexJob(FieldJobKey(table, field), 0, percentage, flag)) EngineError = failed;
  } else {
    if (!FieldIndexed(table, field) || FieldIndexNumber(table, field) < 0) return;
    if (OSErr failed = DeleteFieldIndex(table, field)) EngineError = failed;
  }
  if (!wait) return;
  if (const int16_t window = CommandNetwork().serverWindowProcess()) CommandShell().resumeProcess(window);
  WaitForIndexJobs();
}

void CMD_SELECT_LOG_FILE(CommandFrame* frame) {
  Str255 name;
  if (CommandParamIsKeyword(frame, 1)) {
    name[0] = 1;
    name[1] = '*';
  } else {
    CommandParamText(frame, 1, name);
  }
  EngineError = 0;
  const CommandHigherServices& higher = CommandHigher();
  if (higher.stopLog) higher.stopLog();
  bool star = name[0] == 1 && name[1] == '*';
  // The selection answers through EngineError, read below.
  if (!star && higher.selectLogFileByName) (void)higher.selectLogFileByName(name);
  OSErr err = EngineError;
  SetOKValue(err == 0 ? 1 : 0);
  if (err == 3) EngineError = 0;
  else if (err != 0) RaiseError(kMessageLogFileError, err);
}

void CMD_EDIT_DATA_SEGMENTS(CommandFrame*) {
  SetOKValue(0);
  bool accepted = false;
  {
    // The dialog is a form run in this process: its state is kept around it.
    const FormEventStateKeeper kept;
    accepted = DataSegmentsDialog(1);
  }
  if (!accepted) return;
  // The segment table finds its own place when it is written again.
  if (WriteDataSegmentTable() != 0) return;
  WakeFlushProcess();
  SetOKValue(1);
}

void RegisterMaintenanceCommands() {
  SetCommandImplementation(291, CMD_QUIT_SERVER);
  SetCommandImplementation(297, CMD_FLUSH_CACHE);
  SetCommandImplementation(344, CMD_SET_FIELD_INDEX);
  SetCommandImplementation(345, CMD_SELECT_LOG_FILE);
  SetCommandImplementation(361, CMD_EDIT_DATA_SEGMENTS);
}
