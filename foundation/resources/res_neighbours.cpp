#include "foundation/resources/res_neighbours.h"

namespace {
RunningProcessProc runningProcess = nullptr;
ResourceWatchersProc watchers = nullptr;
}  // namespace

void InstallRunningProcess(RunningProcessProc proc) { runningProcess = proc; }

int16_t RunningProcessNumber() { return runningProcess ? int16_t(runningProcess() & 0x3FF) : 0; }

void InstallResourceWatchers(ResourceWatchersProc proc) { watchers = proc; }

void NotifyResourceWatchers(ResType type, int16_t id, int16_t kind) {
  if (watchers) watchers(type, id, kind);
}
