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
#include "plugins/qzopen/qzopen_errors.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/remote_access.h"
#include "plugins/qzopen/session_table.h"

namespace qzopen {
namespace {

constexpr int16_t kOwnerNameId = -16096;

struct Params {
  void** at;
  bool Has(int i) const { return at != nullptr && at[i - 1] != nullptr; }
  int32_t Long(int i) const { return Has(i) ? *static_cast<int32_t*>(at[i - 1]) : 0; }
  int16_t Short(int i) const { return Has(i) ? *static_cast<int16_t*>(at[i - 1]) : 0; }
  void SetLong(int i, int32_t v) const {
    if (Has(i)) *static_cast<int32_t*>(at[i - 1]) = v;
  }
  uint8_t* String(int i) const { return Has(i) ? static_cast<uint8_t*>(at[i - 1]) : nullptr; }
};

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

// Commands behind the guards; answers the error.
int16_t GuardedCommand(int16_t selector, const Params& p) {
  switch (selector) {
    case 2: p.SetLong(1, ComponentCount()); return 0;
    case 3: {
      int16_t kind = 0;
      Str255 name{};
      const int16_t error = ComponentDescribe(p.Short(1), &kind, name);
      p.SetLong(2, kind);
      if (uint8_t* out = p.String(3)) std::memcpy(out, name, size_t(name[0]) + 1);
      return error;
    }
    case 4: case 5: return 0;
    default: {
      // The commands on a session: the first parameter names it.
      RemoteSession* session = nullptr;
      const int32_t slot = SessionTableFind(p.Long(1), &session);
      if (slot <= 0) return kErrNoSessionNumber;
      if (Globals()->sessions[size_t(slot - 1)].busy) return kErrBusySession;
      return kErrNotServedCommand;
    }
  }
}

// What a failed command leaves in its outputs.
void ResetOutputs(int16_t selector, const Params& p) {
  switch (selector) {
    case 2: p.SetLong(1, 0); break;
    case 3:
      p.SetLong(2, 0);
      if (uint8_t* out = p.String(3)) out[0] = 0;
      break;
    default: break;
  }
}

void Initialise(PackInitBlock* block) {
  if (block != nullptr) KeepHost(block->hostEntry);
  if (!GlobalsCreate()) return;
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
    error = g->pluginBusy ? kErrBusySession : GuardedCommand(selector, p);
    --g->nesting;
  }
  if (error != 0) ResetOutputs(selector, p);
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
