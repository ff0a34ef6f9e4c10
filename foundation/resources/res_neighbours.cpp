/*
 * Holds callbacks that higher layers register, and passes resource events to them. The watcher
 * proc is told first, then the matching listeners in table order. Installing null puts the
 * unfilled behaviour back.
 */
#include "foundation/resources/res_neighbours.h"
#include "platform/base/install_slots.h"

namespace {
RunningProcessProc runningProcess = nullptr;
ResourceWatchersProc watchers = nullptr;
struct ResourceListener {
  ResType type;
  ResourceWatchersProc proc;
};
// A null proc marks a free slot, so the table starts out empty.
ResourceListener listeners[kMaxResourceListeners] = {};
}  // namespace

static InstallSlot runningProcessSlot("InstallRunningProcess", SlotNeed::kRequired);
void InstallRunningProcess(RunningProcessProc proc) {
  runningProcessSlot.Fill(proc != nullptr);
  runningProcess = proc;
}

// The mask keeps ten bits, the width of kResAttrHolder, so 1029 would become 5.
int16_t RunningProcessNumber() { return runningProcess ? int16_t(runningProcess() & 0x3FF) : 0; }

static InstallSlot resourceWatchersSlot("InstallResourceWatchers", SlotNeed::kRequired);
void InstallResourceWatchers(ResourceWatchersProc proc) {
  resourceWatchersSlot.Fill(proc != nullptr);
  watchers = proc;
}

void NotifyResourceWatchers(ResType type, int16_t id, int16_t kind) {
  if (watchers) watchers(type, id, kind);
  for (const ResourceListener& l : listeners)
    if (l.proc && l.type == type) l.proc(type, id, kind);
}

bool AddResourceListener(ResType type, ResourceWatchersProc proc) {
  ResourceListener* free = nullptr;
  // Removal leaves holes, so the scan goes on past a free slot: the same pair may sit further
  // along and must not be stored twice.
  for (ResourceListener& l : listeners) {
    if (l.proc == proc && l.type == type) return true;
    if (!l.proc && !free) free = &l;
  }
  if (!free) return false;
  *free = {type, proc};
  return true;
}

// Both type and proc must match, so the same proc stays registered for other types.
void RemoveResourceListener(ResType type, ResourceWatchersProc proc) {
  for (ResourceListener& l : listeners)
    if (l.proc == proc && l.type == type) l = {};
}
