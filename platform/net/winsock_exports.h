// The Windows Sockets functions of this module as exports of the built-in
// "ws2_32.dll" and "wsock32.dll" (platform/mod/system_modules.h), so that
// callers bind them by name with GetProcAddress.
#pragma once

#include <cstdint>

#include "platform/mod/system_modules.h"

const SystemExport* WinsockExports(int32_t* count);
