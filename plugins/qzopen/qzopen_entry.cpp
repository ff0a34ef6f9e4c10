// QZOpen's entry point: selector -1 keeps the call-back, creates the
// plug-in's globals and initialises its TCP/IP component; -2 undoes it; a
// command number from 1 up runs a command with the host's list of parameter
// pointers.
#include <cstdint>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/mod/plugin_export.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzopen/commands.h"
#include "plugins/qzopen/qzopen_errors.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/remote_access.h"
#include "plugins/qzopen/session_table.h"
#include "plugins/qzopen/value_storage.h"

namespace qzopen {
namespace {

constexpr int16_t kOwnerNameId = -16096;

void PutString(intptr_t* result, ConstStringPtr text) {
  if (result == nullptr || *result == 0 || *result == -1) return;
  std::memcpy(reinterpret_cast<void*>(*result), text, size_t(text[0]) + 1);
}

void OwnerName(intptr_t* result) {
  Str255 name{};
  if (Handle h = FetchResource(FourCC("STR "), kOwnerNameId)) {
    int32_t n = HandleByteSize(h);
    if (n > 0) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
      n = bytes[0] + 1 < n ? bytes[0] + 1 : n;
      std::memcpy(name, bytes, size_t(n));
      name[0] = uint8_t(n - 1);
    }
  }
  PutString(result, name);
}

void Initialise(PackInitBlock* block) {
  if (block != nullptr) KeepHost(block->hostEntry);
  if (!GlobalsCreate()) return;
  ResetSettings();
  (void)HostReferencesCompact();
  (void)HostRealsAreDoubles();
  (void)ComponentsInit(true, kTcpComponentKind);
}

// The sessions still open are closed first, while their component can
// still carry the close; then the component goes.
void Teardown() { GlobalsRelease(); }

void Command(int16_t selector, void* block, intptr_t* result) {
  const Params p{static_cast<void**>(block)};
  switch (selector) {
    case 1: {
      Str255 text;
      ErrorText(p.Long(1), text);
      PutString(result, text);
      return;
    }
    case 59: OwnerName(result); return;
    case 82:
      if (result != nullptr) *result = RemoteAccessDial(p.String(1), p.String(2), p.String(3), p.Long(4) != 0);
      return;
    case 83:
      if (result != nullptr) *result = RemoteAccessHangUp();
      return;
    case 84: {
      int32_t state = 0, error = 0;
      const int32_t r = RemoteAccessStatus(&state, &error, p.String(3), p.String(4));
      p.SetLong(1, state);
      p.SetLong(2, error);
      if (result != nullptr) *result = r;
      return;
    }
    case 86:
      if (result != nullptr) *result = kPlugInVersion;
      return;
    default: break;
  }
  int16_t error = kErrNotInitialised;
  QZOpenGlobals* g = Globals();
  if (g != nullptr) {
    ++g->nesting;
    error = g->pluginBusy ? kErrBusySession : RunCommand(selector, p);
    // The command may have ended the plug-in's state.
    if (Globals() != nullptr) --Globals()->nesting;
  }
  if (result != nullptr) *result = error;
}

}  // namespace
}  // namespace qzopen

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  (void)data;
  if (selector == kPackInit) {
    qzopen::Initialise(static_cast<PackInitBlock*>(block));
    return;
  }
  if (selector == kPackTeardown) {
    qzopen::Teardown();
    return;
  }
  if (selector < 1) return;
  qzopen::Command(selector, block, result);
}
