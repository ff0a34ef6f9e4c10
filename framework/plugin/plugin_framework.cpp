#include "framework/plugin/plugin_framework.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/system/framework_start.h"
#include "framework/plugin/vglobal_memory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"

VResFile* gPlugInResFile = nullptr;

namespace {

HostEntryProc gSavedEntry = nullptr;

void TellAttach(HostEntryProc entry, uint8_t attached) {
  if (!entry) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.flag = attached;
  block.handle = PlugInModuleInstance();
  entry(HostWireCode(EX_FRAMEWORK_ATTACH), &block);
}

// PICT data made an enhanced metafile by the host (entry code 254): the data
// goes in a layer handle, the metafile's bits come back in one, adopted into
// the plug-in's own memory.
Handle HostPictToMetafile(Handle picture) {
  if (!picture || !gMemoryMgr) return nullptr;
  const int32_t size = gMemoryMgr->GetHandleSize(picture);
  Handle layer = size > 0 ? AllocHandle(size) : nullptr;
  if (!layer) return nullptr;
  std::memcpy(*layer, gMemoryMgr->LockHandle(picture), size_t(size));
  gMemoryMgr->UnlockHandle(picture);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = layer;
  block.long2 = intptr_t(FourCC("EMF "));
  const int16_t error = SendHostCode(EX_PICTURE_CONVERT, &block);
  FreeHandle(layer);
  auto* bits = reinterpret_cast<Handle>(block.long1);
  if (error != 0 || !bits) return nullptr;
  return gMemoryMgr->FromToolboxHandle(bits, 1);
}

}  // namespace

void* PlugInModuleInstance() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&PlugInModuleInstance), &info) ? info.dli_fbase : nullptr;
}

void InitPlugInFramework(PlugInInitBlock* init) {
  HostEntryProc entry = init ? init->hostEntry : nullptr;
  gSavedEntry = entry;
  TellAttach(entry, 1);
  gMemPool = new (std::nothrow) VMemPool();
  gMemoryMgr = new (std::nothrow) VGlobalMemoryMgr();
  // The window procedure and the picture support are the host's: a plug-in
  // installs none of its own.
  StartFrameworkServices(entry);
  SetPictToMetafileHook(&HostPictToMetafile);
  // Still the current file: the host selects the plug-in's file for the call.
  if (gHostBridge) gPlugInResFile = new VResFile(CurrentResourceFile());
}

void EndPlugInFramework() {
  if (!gMemPool) return;
  delete gPlugInResFile;
  gPlugInResFile = nullptr;
  SetPictToMetafileHook(nullptr);
  StopFrameworkServices();
  delete gMemoryMgr;
  gMemoryMgr = nullptr;
  gMemPool->ReleaseAll();
  delete gMemPool;
  gMemPool = nullptr;
  TellAttach(gSavedEntry, 0);
  gSavedEntry = nullptr;
  gHostEntry = nullptr;
}
