// The framework's start and stop inside a plug-in.
//
// A plug-in library carries its own copy of the framework (linked in with
// its symbols kept local) and reaches the server only through the call-back
// the host hands over at initialisation. InitPlugInFramework runs before the
// package exists: it tells the host the framework attaches (entry code 433,
// flag 1, the module's instance), then makes the block pool, the movable
// memory manager (VGlobalMemoryMgr), the text converter, the host bridge
// (which reads the host's information) with the package's resource file
// over the file current at that moment (the plug-in's own), and the other
// services in the order of the server's framework start. The host answers
// 433 with its own pool and memory manager: the plug-in keeps its own.
//
// EndPlugInFramework does nothing when the pool does not exist; otherwise it
// stops the services in the reverse order, frees the pool, and tells the
// host the framework detaches (433, flag 0) through the saved call-back,
// since the bridge is gone by then.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"

class VResFile;

// The host's block of the initialisation selectors (-1, -200), as the host
// lays it out: word 0 the host's version, word 3 the call-back, word 4 the
// package's version answer.
struct PlugInInitBlock {
  uint32_t hostVersion;
  int32_t second;
  int32_t third;
  HostEntryProc hostEntry;
  int32_t packageVersion;
};

void InitPlugInFramework(PlugInInitBlock* init);
void EndPlugInFramework();

// The module's instance: the address the library is loaded at.
void* PlugInModuleInstance();
// The package's own resource file, null outside the framework's life.
extern VResFile* gPlugInResFile;
