// What the command library, the plug-in host and the runtime explorer ask
// about users and processes, answered from the shell's process services
// (process_service_table.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kUserNameMax = 80;

// The name of the current process's user into 81 bytes (a PString of at most
// 80 characters). With the outside password module in use: the name of the
// module's entry whose user id is the process's user number, empty when the
// module reports an error or has no such entry. Without it: empty for user
// 0 or -1 or a missing user record, else the record's name.
void GetCurrentUserName(StringPtr destination);

// True when process n is alive and listed, and is neither the current
// process, nor the process that suspended all others, nor the cache flush
// process.
bool ProcessIsSelectable(int16_t process);
