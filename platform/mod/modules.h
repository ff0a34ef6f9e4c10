// Loading shared objects by Windows-style names, and binding their exports.
//
// LoadLibraryA takes a Windows path text ("C:\Ext\QZSLI.DLL", mapped through
// the drives of platform/fs/volumes.h) or a bare name. A bare name of a system
// library ("ws2_32.dll", "Shell32") answers a built-in stand-in whose exports
// are only the functions the layer implements (system_modules.h); other bare
// names are looked for beside the program, never in the current folder.
// In the folder, the name is found ignoring case and the file keeps its real
// name. When it is not there, its alias is tried in the same folder: a
// ".dll" name stands for the same stem with ".so" ("QZSLI.DLL" -> "QZSLI.so").
// A few Windows names stand for a library of this system ("odbc32.dll"); the
// dynamic loader's own search finds those when the folder does not hold them.
//
// Loading an already loaded file answers the same module and counts one more
// reference; FreeLibrary drops one, and the last one unloads it. A handle is an
// opaque token, never an address: a stale or made-up handle is refused
// (ERROR_INVALID_HANDLE), never followed. Built-in stand-ins stay for good.
//
// Exports by ordinal: a "name" whose pointer value is below 0x10000 is an
// ordinal. A module offers its export number n as the C symbol qz_ordinal_<n>
// (n in decimal, no leading zeros), e.g. `extern "C" void qz_ordinal_1()`.
// Only the module's own symbols are exports, not those of the libraries it
// uses.
//
// Failures answer null (or 0) and set the thread's last error (GetLastError
// of platform/fs/win_files.h): ERROR_MOD_NOT_FOUND no such file,
// ERROR_BAD_EXE_FORMAT a file that does not load, ERROR_PROC_NOT_FOUND no such
// export, ERROR_INVALID_HANDLE (6) a bad handle, ERROR_INVALID_PARAMETER (87)
// no name, ERROR_PATH_NOT_FOUND (3) a file name that is on no drive,
// ERROR_INSUFFICIENT_BUFFER a cut file name.
#pragma once

#include <cstdint>

#include "platform/base/errors.h"

namespace win {

struct ModuleToken;               // never defined: handles are tokens
using HMODULE = ModuleToken*;
using FARPROC = void (*)();       // cast to the export's real type to call it


HMODULE LoadLibraryA(const char* fileName);
FARPROC GetProcAddress(HMODULE module, const char* procName);
// Answers non-zero when a reference was dropped.
int32_t FreeLibrary(HMODULE module);
// The program's own module (a null name), kept for the whole run; only the
// program is known by this call: a name answers null (ERROR_MOD_NOT_FOUND).
HMODULE GetModuleHandleA(const char* moduleName);
// The module's file as a Windows path (the program's own for a null module),
// cut to size - 1 characters and zero-terminated. Answers the number of
// characters written without the zero, size when cut, 0 on failure.
uint32_t GetModuleFileNameA(HMODULE module, char* fileName, uint32_t size);

}  // namespace win
