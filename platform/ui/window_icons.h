// Icons of a module's resources as handles a window carries (WM_SETICON).
//
// This desktop draws no window icons: a handle stands for the resource it
// was loaded from (module and number or name) and is the same for every
// load of it. Like a shared system icon it belongs to the layer and is never
// destroyed.
#pragma once

#include <cstdint>

#include "platform/ui/native_types.h"

namespace win {

// A resource number passed where a name is taken.
inline const char* MAKEINTRESOURCEA(uint16_t number) { return reinterpret_cast<const char*>(uintptr_t(number)); }

// A null instance is the program's own module; a null name gives null.
HICON LoadIconA(HINSTANCE instance, const char* name);

}  // namespace win
