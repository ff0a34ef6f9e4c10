// The service control and event log calls of this module as exports of the
// built-in "advapi32.dll" (platform/mod/system_modules.h), so that callers
// bind them by name with GetProcAddress.
#pragma once

#include <cstdint>

#include "platform/mod/system_modules.h"

const SystemExport* AdvapiExports(int32_t* count);
