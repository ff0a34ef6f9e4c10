/*
 * Runs handle operations on the platform memory layer and copies the layer's error into
 * LastOSError through Record; MemDupHandle instead stores the code CloneHandle returns. The Quiet
 * forms hold a QuietCall and call their plain twin, so ReserveSwitch is 0 during the call and 1
 * once it returns. Record has to follow its layer call directly, before another layer call can
 * replace the error.
 */
#include "foundation/memory/mem_wrappers.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/low_memory.h"
#include "foundation/resources/os_error.h"
#include "platform/mem/handles.h"

namespace {

// Switches the reserve off for one call; afterwards it is on again, not as it
// was, so a switch left off by mistake does not stay off.
struct QuietCall {
  QuietCall() { ReserveSwitch = 0; }
  ~QuietCall() { ReserveSwitch = 1; }
};

void Record() { LastOSError = LastMemoryError(); }

}  // namespace

Handle MemNewHandle(int32_t size) {
  Handle h = AllocHandle(size);
  Record();
  return h;
}

Handle MemNewHandleQuiet(int32_t size) {
  QuietCall quiet;
  return MemNewHandle(size);
}

OSErr MemSetHandleSize(Handle h, int32_t size) {
  ResizeHandle(h, size);
  Record();
  return LastOSError;
}

OSErr MemSetHandleSizeQuiet(Handle h, int32_t size) {
  QuietCall quiet;
  return MemSetHandleSize(h, size);
}

void MemDisposeHandle(Handle h) {
  if (!h) {
    LastOSError = 0;
    return;
  }
  FreeHandle(h);
  Record();
}

void MemDisposeHandleVar(Handle* var) {
  // A null handle leaves LastOSError as it was here, while MemDisposeHandleVarAlways passes the
  // null on and so sets it to 0.
  if (!var || !*var) return;
  MemDisposeHandle(*var);
  *var = nullptr;
}

void MemDisposeHandleVarAlways(Handle* var) {
  if (!var) return;
  Handle former = *var;
  *var = nullptr;
  MemDisposeHandle(former);
}

void MemLockHandle(Handle h) {
  LockHandle(h);
  Record();
}

void MemUnlockHandle(Handle h) {
  UnlockHandle(h);
  Record();
}

void KeepResourceResident(Handle h) {
  KeepHandleResident(h);
  Record();
}

void AllowResourcePurge(Handle h) {
  AllowHandlePurge(h);
  Record();
}

Handle MemDupHandle(Handle source, Handle* destination) {
  // CloneHandle replaces the handle in the variable it is given, so it works on a local and
  // destination is written once, with the final result.
  Handle copy = source;
  LastOSError = CloneHandle(&copy);
  if (LastOSError) copy = nullptr;
  if (destination) *destination = copy;
  return copy;
}

Handle MemDupHandleQuiet(Handle source, Handle* destination) {
  QuietCall quiet;
  return MemDupHandle(source, destination);
}

bool MemDupHandleToHandle(Handle source, Handle* destination) {
  return MemDupHandleQuiet(source, destination) != nullptr;
}

void PStrToNewHandle(ConstStringPtr text, Handle* handle, int16_t* length) {
  if (length) *length = 0;
  if (!handle) return;
  uint8_t n = text ? text[0] : 0;
  *handle = MemNewHandle(n);
  if (!*handle) return;
  if (n) std::memcpy(**handle, text + 1, n);
  if (length) *length = n;
}

void HandleToPStr(const Handle* handle, int32_t count, StringPtr destination) {
  if (!destination) return;
  Handle h = handle ? *handle : nullptr;
  int32_t held = (h && *h) ? HandleByteSize(h) : 0;
  // With 400 bytes held, a count of 300 gives 255 and a count of -5 gives 0.
  int32_t n = std::clamp(count, 0, std::min(held, 255));
  if (n) std::memmove(destination + 1, *h, size_t(n));
  // The length byte goes in last, so text overlapping the destination is moved before this byte
  // can overwrite it.
  destination[0] = uint8_t(n);
}
