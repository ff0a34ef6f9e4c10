/*
 * Hangs one state object, made at first use, on the running process's command block, and has push
 * and pop change its trigger stack first, then copy the depth and top kind into that block.
 */
#include "commands/records/record_command_state.h"

#include <algorithm>

#include "commands/dispatch/dispatch_command.h"

RecordCommandState& CurrentRecordCommandState() {
  CommandProcessBlock* block = CurrentCommandBlock();
  if (!block->work) block->work = new RecordCommandState();
  return *static_cast<RecordCommandState*>(block->work);
}

void ReleaseRecordCommandState() {
  CommandProcessBlock* block = CurrentCommandBlock();
  delete block->work;
  // Without this the next use would get the freed object back instead of making a new one.
  block->work = nullptr;
}

void PushTriggerEntry(int16_t table, int32_t record, uint8_t kind) {
  RecordCommandState& state = CurrentRecordCommandState();
  state.triggers.push_back(TriggerEntry{record, table, kind});
  state.triggerHighWater = std::max<int16_t>(state.triggerHighWater, int16_t(state.triggers.size()));
  CommandProcessBlock* block = CurrentCommandBlock();
  block->triggerDepth = int16_t(state.triggers.size());
  block->triggerKind = kind;
}

void PopTriggerEntry() {
  RecordCommandState& state = CurrentRecordCommandState();
  if (!state.triggers.empty()) state.triggers.pop_back();
  CommandProcessBlock* block = CurrentCommandBlock();
  block->triggerDepth = int16_t(state.triggers.size());
  // The enclosing trigger's kind comes back: after pushes of kinds 2 and 3, one pop leaves depth 1
  // and kind 2.
  block->triggerKind = state.triggers.empty() ? int16_t(0) : int16_t(state.triggers.back().kind);
}
