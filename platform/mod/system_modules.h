// Built-in stand-ins for the system libraries that callers load by name
// ("ws2_32.dll", "ADVAPI32.DLL", "shfolder.dll", ...). Each exports only the
// functions the layer implements, so a caller's "function missing" path runs
// for everything else. A module that implements functions for one of them
// offers a table of SystemExport rows (see platform/net/winsock_exports.h) and
// the stand-in's row in system_modules.cpp points at it.
#pragma once

#include <cstdint>

#include "platform/mod/modules.h"

struct SystemExport {
  const char* name;       // export name, matched with its case
  win::FARPROC proc;
};

struct SystemModule {
  const char* name;       // lower case, with its ".dll"
  const SystemExport* exports;
  int32_t exportCount;
};

// The stand-in for a bare library name, matched ignoring case; a name without
// an extension is taken with ".dll" ("Shell32"). Null when there is none.
const SystemModule* FindSystemModule(const char* name);

// The stand-in's export of that name, or null.
win::FARPROC FindSystemExport(const SystemModule& module, const char* procName);
