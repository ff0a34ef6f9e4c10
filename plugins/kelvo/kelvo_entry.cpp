// Kelvo's exports: the entry point and the resource swap procedure.
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/mod/plugin_export.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/kelvo/kelvo.h"

namespace kelvo {
namespace {

// Takes the host's numbered selectors and turns them into package set-up, teardown or one of eight
// commands. Set-up allocates a zeroed PkgData handle, publishes it through both the host's slot
// and SetPackageHandle, then loads strings, variable names and titles, stopping at the first error
// and undoing both publications. The commands need that package to exist; they open, update or
// close a progress window, or install and remove the two hooks.
void Initialise(void* block, Handle* slot) {
  Handle h = AllocZeroedHandle(int32_t(sizeof(PkgData)));
  if (slot) *slot = h;
  SetPackageHandle(h);
  if (h == nullptr) {
    BugAlertQZ("Unable to load Kelvo.");
    return;
  }
  Package()->callBackQZAddr = block ? static_cast<PackInitBlock*>(block)->hostEntry : nullptr;
  int16_t e = LoadDefaultValues();
  if (e == 0) e = InitVariableNames();
  if (e == 0) e = LoadResources();
  if (e == 0) InitProcessArrays();
  if (e != 0 && e != kHookRefused) {
    BugAlertQZ("Unable to load Kelvo.", e);
    FreeHandle(h);
    SetPackageHandle(nullptr);
    if (slot) *slot = nullptr;
  }
}

void Teardown(Handle* slot) {
  PkgData* p = Package();
  if (p == nullptr) return;
  // Closing the last used slot also lowers doProcess, which tells the background process to stop.
  for (int32_t i = 0; i < kSlotCount; ++i) {
    p = Package();
    if (p->process[i].processID != 0 && p->process[i].kelvoHandle != nullptr) kelvo_close(p->process[i].kelvoHandle);
  }
  p = Package();
  p->doProcess = 0;
  if (p->processHandle) FreeHandle(p->processHandle);
  // Both hooks must go before the package is freed: CallHost takes the host's address from it and
  // answers kHostCodeNotServed without it.
  unload_process_hook();
  unload_print_hook();
  FreeHandle(PackageHandle());
  SetPackageHandle(nullptr);
  if (slot) *slot = nullptr;
}

}  // namespace
}  // namespace kelvo

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  (void)result;  // never written
  using namespace kelvo;
  if (selector == kPackInit) {
    Initialise(block, data);
    return;
  }
  if (selector == kPackTeardown) {
    Teardown(data);
    return;
  }
  if (selector < 1 || selector > 8) {
    if (selector > 0) BugAlertQZ("Got an unexpected event:", selector);
    return;
  }
  // Needs both the host's slot and the package variable filled, so a command before set-up, or
  // after a failed one, does nothing.
  if (data == nullptr || *data == nullptr || Package() == nullptr) return;
  void** p = static_cast<void**>(block);
  switch (selector) {
    case 1: case 2:
      OpenCommand(int16_t(selector), p ? static_cast<int32_t*>(p[0]) : nullptr,
                  p ? static_cast<ConstStringPtr>(p[1]) : nullptr);
      break;
    case 3: UpdateCommand(p ? static_cast<int32_t*>(p[0]) : nullptr); break;
    case 4: CloseCommand(); break;
    case 5: (void)load_process_hook(); break;
    case 6: unload_process_hook(); break;
    case 7: (void)load_print_hook(); break;
    case 8: unload_print_hook(); break;
  }
}

// The layer's hook shape: icon families are bytes and need no swapping.
QZ_PLUGIN_EXPORT int32_t SwapRsrcProc(int16_t, ResType type, int32_t, Ptr) {
  return type == FourCC("ICN#") || type == FourCC("icl4") || type == FourCC("icl8") ? 1 : 0;
}
