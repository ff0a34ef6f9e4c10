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

// Starts project method `method` in a new method-runner process with the
// parameter block (count + 1 slots, slot 0 undefined), the requester and user
// as its parent, the slice (16 ms units, negative: the starter does not
// wait) and the stack size. Answers the process number, or 0 with the
// parameters left to the caller. Installed by the process-entry layer.
using ServerProcessStarter = int16_t (*)(int16_t method, Handle* parameters, int16_t count, int16_t requester,
                                         int16_t user, ConstStringPtr name, int32_t stackSize, int32_t slice);
void InstallServerProcessStarter(ServerProcessStarter starter);  // null: 146 starts nothing

void ServeProcessList(int32_t argument);       // 69
void ServeUserProcessCount(int32_t argument);  // 102
void ServeProcessFind(int32_t argument);       // 147
void StartServerProcess(int32_t argument);     // 146
// argument 0: 148 (set), 1: 149 (get).
void ServeProcessVariables(int32_t argument);
void ServeProcessSerial(int32_t argument);     // 194
