/*
 * Brings the framework's globals up and down in nested layers: memory first, then the shared
 * services, then the process-wide hooks. The stop functions unwind the same layers from the
 * outside in, and reset the globals they delete to null.
 */
#include "framework/core/system/framework_start.h"

#include <new>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vsystem.h"
#include "framework/root/vmem_pool.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/views/rich_text_library.h"
#include "framework/core/views/view_layer.h"

void StartFrameworkServices(HostEntryProc entry) {
  // The result is ignored: missing tables do not stop the start.
  InitTextConverter();
  new VHostBridge(entry);  // installs itself as gHostBridge
  gSystem = new VSystem();
  // When the object is missing the start simply goes on, so code that uses gSystem later has to
  // allow for null.
  if (gSystem) {
    gSystem->LoadTypeMap();
    gSystem->LoadFontLists();
  }
  InitCursorHolder();
  InitViewService();
  gClipboard = new VClipboard();
  if (gClipboard) {
    gClipboard->RegisterType(FourCC("TEXT"));
    gClipboard->RegisterType(FourCC("PICT"));
  }
  BindTransparentBlt();
  InitControlsService();
}

void StopFrameworkServices() {
  ReleaseControlResources();
  ReleaseGraphicsCaches();

  delete gClipboard;
  gClipboard = nullptr;
  DeleteViewService();
  DeleteCursorHolder();
  delete gHostBridge;  // clears gHostBridge
  gHostBridge = nullptr;
  delete gSystem;
  gSystem = nullptr;
  delete gTextConverter;
  gTextConverter = nullptr;
}

void InitFramework(HostEntryProc entry) {
  gMemPool = new (std::nothrow) VMemPool();
  gMemoryMgr = new (std::nothrow) VToolboxMemoryMgr();
  StartFrameworkServices(entry);
  InstallFrameworkWindowProc();
  LoadRichTextLibrary();
  StartPictureSupport();
}

void EndFramework() {
  // The pool doubles as the sign that the framework runs: a second call finds it null and does
  // nothing.
  if (!gMemPool) return;
  StopPictureSupport();
  DisposeSharedOffscreen();
  FreeRichTextLibrary();
  RemoveFrameworkWindowProc();
  StopFrameworkServices();
  delete gMemoryMgr;
  gMemoryMgr = nullptr;

  // Has to follow the deletes above, since framework objects use memory from the pool.
  gMemPool->ReleaseAll();
  delete gMemPool;
  gMemPool = nullptr;
}
