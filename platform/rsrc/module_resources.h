// Resources carried inside a program or plug-in (module resources).
//
// A module built with qz_resources(... EMBED) exports
//   extern "C" const unsigned char* qz_module_resources(uint32_t* byteCount)
// which answers a resource image in the layer's own format. The calls below
// read those resources by module, the way Windows module resources are read:
// a resource type is named by its four characters in reading order, with a
// leading "_" when the first is a digit ("_8BPS" for '8BPS'); a resource is
// named by its id (an integer name, or "#" and the id in decimal) or by its
// name (ignoring case). The data are handed out as stored in the module
// (no byte-order conversion) and stay valid while the module is loaded.
// A null module is the program itself.
//
// Failures answer null or 0 and set the thread's last error (win_files.h):
// ERROR_RESOURCE_DATA_NOT_FOUND (1812) the module carries no valid image,
// ERROR_RESOURCE_TYPE_NOT_FOUND (1813), ERROR_RESOURCE_NAME_NOT_FOUND (1814),
// ERROR_INVALID_HANDLE (6) a resource handle that is not one of ours.
#pragma once

#include <cstdint>

#include "platform/mod/modules.h"

namespace win {

constexpr uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

struct ModuleResource;  // one resource of a module's image
using HRSRC = const ModuleResource*;
using HGLOBAL = const ModuleResource*;

// Texts below 0x10000 are integer names (ids or numeric types).
inline bool IsIntegerResourceName(const char* name) {
  return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

// Called for each type name, then for each resource name; answer 0 to stop.
using EnumResourceTypeProc = int32_t (*)(HMODULE module, char* type, intptr_t param);
using EnumResourceNameProc = int32_t (*)(HMODULE module, const char* type, char* name,
                                         intptr_t param);

HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
uint32_t SizeofResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL loaded);
// Non-zero when the module has resources (of the type) and the walk ran.
int32_t EnumResourceTypesA(HMODULE module, EnumResourceTypeProc proc, intptr_t param);
int32_t EnumResourceNamesA(HMODULE module, const char* type, EnumResourceNameProc proc,
                           intptr_t param);

}  // namespace win

// At the layer's start: the program's own resources join the bottom of the
// chain of resource files (read-only). Answers their file number, or -1 when
// the program carries none.
int16_t OpenProgramResources();
