// What the resource-file manager reads of the subsystems above it, as
// registration points they fill at start-up: the running process's number
// (the shell) and the resource watchers (the debugger). Until filled, the
// running process is 0 and no watcher is told anything.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

using RunningProcessProc = int16_t (*)();
void InstallRunningProcess(RunningProcessProc proc);
// The running process's number, below 1024 (0 for the scheduler itself).
int16_t RunningProcessNumber();

constexpr int16_t kResourceChanged = 1;
constexpr int16_t kResourceAdded = 2;
constexpr int16_t kResourceRemoved = 3;
using ResourceWatchersProc = void (*)(ResType type, int16_t id, int16_t kind);
// The program installs the debugger's; until then only the listeners below
// are told.
void InstallResourceWatchers(ResourceWatchersProc proc);
void NotifyResourceWatchers(ResType type, int16_t id, int16_t kind);
// Listeners for one resource type (kind 3: the resource was removed), told
// after the watchers. A listener registered twice is kept once; false when
// the table of listeners is full.
constexpr int32_t kMaxResourceListeners = 16;
bool AddResourceListener(ResType type, ResourceWatchersProc proc);
void RemoveResourceListener(ResType type, ResourceWatchersProc proc);
