// QZODBC's entry point as the host calls it: initialisation (-1), teardown
// (-2), the client selectors (-201, -202, ignored) and the language's
// commands 1 to 78. Every command but 63 and 68 first needs the driver
// manager: the first one loads it (reporting 1043 once when it cannot be
// loaded) and a command that finds no environment does nothing, leaving the
// host's preset result (-1).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzodbc {

void OdbcDispatch(int16_t selector, void* block, intptr_t* result);

}  // namespace qzodbc
