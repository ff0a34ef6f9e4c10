// The functions of this module that the built-in "msimg32.dll" exports
// (platform/mod/system_modules.h): TransparentBlt, while present.
#pragma once

#include <cstdint>

#include "platform/mod/system_modules.h"

const SystemExport* Msimg32Exports(int32_t* count);
