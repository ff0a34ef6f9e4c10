// QZPack's only export, `QuzenPack`: initialisation (-1) keeps the host's
// call-back from the init block, teardown (-2) releases what the plug-in
// holds, and selectors 1 to 43 are its commands. The data slot is not used.
#include <cstdint>

#include "platform/mod/plugin_export.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzpack/pack_commands.h"

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  (void)data;
  intptr_t local = -1;
  if (result == nullptr) result = &local;
  if (selector == kPackInit) {
    auto* init = static_cast<PackInitBlock*>(block);
    qzpack::PackInitialise(init ? init->hostEntry : nullptr);
    return;
  }
  if (selector == kPackTeardown) {
    qzpack::PackTeardown();
    return;
  }
  if (selector >= 1 && selector <= 43 && selector != 38) {
    qzpack::PackCommand(selector, static_cast<void**>(block), result);
  }
}
