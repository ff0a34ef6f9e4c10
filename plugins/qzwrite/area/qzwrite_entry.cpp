// The plug-in's entry: `QuzenPack`, through which the host reaches the
// package, and "SwapRsrcProc", which the host's resource manager calls for
// every resource read from or written to the plug-in's resource file.
//
// On -1 and -200 the framework starts, the host's version is checked (a
// host of version 1647 or lower gets no package), the package is made and
// initialised, and the same selector goes to the package dispatch (the
// Prefs file, then Init again). On -2 and -220 the dispatch runs first, then
// the package is deleted and the framework ends. Everything else goes to the
// dispatch of a package that exists.
#include <cstdint>

#include "framework/framework.h"
#include "framework/root/swap_rsrc.h"
#include "platform/mod/plugin_export.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzwrite/area/qzwrite_main.h"

static_assert(offsetof(PackInitBlock, hostEntry) == offsetof(PlugInInitBlock, hostEntry));
static_assert(offsetof(PackInitBlock, packageVersion) == offsetof(PlugInInitBlock, packageVersion));

namespace {

constexpr int32_t kLowestHostVersion = 1647;

bool IsInitSelector(int16_t selector) { return selector == kPackInit || selector == kPackInitOther; }
bool IsTeardownSelector(int16_t selector) { return selector == kPackTeardown || selector == -220; }

void StartPackage(int16_t selector, void* block, intptr_t* result) {
  auto* init = static_cast<PlugInInitBlock*>(block);
  InitPlugInFramework(init);
  if (!gHostBridge || (gHostBridge->HostVersion() & 0xFFFF) <= kLowestHostVersion || !init) {
    EndPlugInFramework();
    return;
  }
  gQZWriteMain = new QZWriteMain(init->hostVersion, &init->packageVersion, gPlugInResFile);
  // The dispatch of an initialisation selector loads the Prefs and runs Init.
  gQZWriteMain->PackageDispatch(selector, block, result);
}

}  // namespace

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  (void)data;
  if (IsInitSelector(selector)) {
    if (!gQZWriteMain) StartPackage(selector, block, result);
    return;
  }
  if (!gQZWriteMain) return;
  gQZWriteMain->PackageDispatch(selector, block, result);
  if (IsTeardownSelector(selector)) {
    delete gQZWriteMain;
    gQZWriteMain = nullptr;
    EndPlugInFramework();
  }
}

// The export itself is in swap_export.cpp: its C name is the framework's
// C++ one.
int32_t QZWriteSwapRsrc(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  if (::SwapRsrcProc(direction, type, byteSize, data)) return 1;
  auto* bytes = reinterpret_cast<uint8_t*>(data);
  if (gQZWriteMain) return gQZWriteMain->SwapResource(direction != 0, type, byteSize, bytes) ? 1 : 0;
  return SwapQZWriteResource(direction != 0, type, byteSize, bytes) ? 1 : 0;
}
