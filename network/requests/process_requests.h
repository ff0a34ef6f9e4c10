// The requests on the server's processes: the list of every slot (69), the
// count of user processes (102), a process by name (147), a project method
// started in a process of its own (146), the variables of another process
// set and read (148, 149), and the asking process's own serial (194).
//
// Contract: each works on CurrentProcessContext, reads its body (stream
// errors are the reply status) and answers once; binary fields are
// little-endian. 146 starts nothing when it fails, and the new process owns
// the parameter values it was handed. 148 and 149 reach only a live process
// of the requester's own client (same client key) or one that the client
// started with 146, unless the requester's user has design access; any
// other target is refused as a missing one (148 status -1, 149 no data).
// Neither yields while it works on the target's variables.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/base/types.h"

constexpr int32_t kProcessEntrySize = 102;
constexpr int32_t kProcessStartBlockSize = 76;
// String list and entry of the user name of a process without a user.
constexpr int16_t kNoUserStringList = 202;
constexpr int16_t kNoUserStringIndex = 2;
// A refused variable, or a target that cannot be reached.
constexpr int16_t kStatusVariableRefused = -1;
// Past this a start block's stack size is refused (-108) rather than tried.
constexpr int32_t kMaxClientStackSize = 16 * 1024 * 1024;

// 146's process starter (ServerProcessStarter): network/network.h.

void ServeProcessList(int32_t argument);       // 69
void ServeUserProcessCount(int32_t argument);  // 102
void ServeProcessFind(int32_t argument);       // 147
void StartServerProcess(int32_t argument);     // 146
// argument 0: 148 (set), 1: 149 (get).
void ServeProcessVariables(int32_t argument);
void ServeProcessSerial(int32_t argument);     // 194
