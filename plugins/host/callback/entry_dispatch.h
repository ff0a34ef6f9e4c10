// The host's call-back: the one function through which a package (and the
// framework's host bridge, with negated codes) asks the server for records,
// structure, values, processes and the rest.
//
// HostEntryDispatch(code, block) takes the absolute value of the code, sets
// the block's real-format byte (+399) to 1 and its error (+270) to 0, runs
// the operation of that code and leaves its results in the block. Codes
// outside 1 to 584 and codes without an operation answer error -1 and touch
// nothing else. Around every operation the scheduler's hold count and the
// reserve switch are restored and the engine's reported error is cleared.
//
// The block (EntryParamBlock, framework/core/host/entry_param_block.h) is
// the caller's; handles that an operation returns in it become the caller's.
// Errors at +270: 0 done, -1 not served or not found, -2 bad kind, -3 slot
// taken, 4001 bad table, 4002 record out of range, 4003 bad field, 4004 no
// record in memory, otherwise the engine's code.
#pragma once

#include <cstdint>

#include "framework/framework.h"

// Error at +270 when the table has no record in memory.
constexpr int16_t kHostNoRecord = 4004;

// Has the HostEntryProc form: its address is what a package receives.
void HostEntryDispatch(int16_t code, EntryParamBlock* block);

// The record guard's two conditions, from the shell (process contexts and
// the scheduler). Without an installed source the bar is down and the hold
// count 0, so guarded operations always run.
struct EntryGuardSource {
  bool (*callbackBarUp)();    // the current process's call-back bar
  int32_t (*holdCount)();     // the scheduler's hold count
  void (*setHoldCount)(int32_t count);
};
void InstallEntryGuardSource(const EntryGuardSource* source);  // null: none

// The web server's codes (170 to 175) are served by the web server, which
// sits above the host and installs its family here at start-up; null leaves
// them unserved. A family answers false for a code it does not serve.
using EntryFamilyProc = bool (*)(int16_t code, EntryParamBlock* block);
void InstallWebEntryFamily(EntryFamilyProc family);
