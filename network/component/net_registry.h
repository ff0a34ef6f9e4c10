// The host's table of registered network components and NcCall, the one door
// into them.
//
// Contract: components are numbered from 1 in registration order; there is at
// most one per protocol code. NcCall with an index outside 1..count answers
// result 0 without calling anything. The table lives from NcLoadAll (or the
// first NcRegister after NcCreateRegistry) to NcUnloadAll.
#pragma once

#include <cstdint>

#include "network/component/net_component_block.h"
#include "network/network.h"
#include "platform/base/types.h"
#include "platform/mod/modules.h"

constexpr int16_t kNetComponentNameMax = 63;

struct NetComponentSlot {
  Str63 name;
  int16_t protocolCode;
  int16_t kind;              // given by the loader (2), never read
  NetComponentEntry entry;
  int32_t context;
  Handle data;               // owned by the slot, freed at unloading
  win::HMODULE library;      // null for an in-process component
};

// An empty table (what NcLoadAll makes first); in-process components may then
// be registered directly.
void NcCreateRegistry();
// 0 registered; -2 a component of that protocol code is already there (it was
// de-initialised again and the data handle freed); else the c_Init error.
// Without a table: 0 and nothing registered.
OSErr NcRegister(NetComponentEntry entry, int16_t kind, win::HMODULE library, Handle data);
// Loads every library of the extensions folder whose file type is 'NCQZ' and
// that exports "net_c32", then the built-in component when no loaded one
// speaks protocol 2. Once only. True when at least one component is there.
bool NcLoadAll();
// The folder NcLoadAll searches and the built-in component it adds (both
// settable so that the program start and tests choose them).
void NcSetExtensionsFolder(const char* windowsPath);
void NcSetBuiltInComponent(NetComponentEntry entry);
void NcUnloadAll();

int16_t NcCount();
int16_t NcProtocolCode(int16_t index);
void NcGetName(int16_t index, StringPtr out, int16_t size);
const NetComponentSlot* NcSlot(int16_t index);

void NcCall(NetComponentBlock* block, int16_t index);
// Above 0 while a component call is in progress (the scheduler reads it).
extern int16_t ncCallNesting;

// Per-selector statistics while monitoring is on.
extern bool netMonitoring;
struct NetCallStatistics {
  int32_t calls[kNetSelectorCount];
  uint32_t time[kNetSelectorCount];
  int32_t snapshotCalls[kNetSelectorCount];
  uint32_t snapshotTime[kNetSelectorCount];
  uint32_t snapshotTick;
  int64_t bytesRead;
  int64_t bytesWritten;
};
extern NetCallStatistics netStatistics;
