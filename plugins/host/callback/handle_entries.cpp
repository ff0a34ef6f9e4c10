// Entry code 434: the host's handles for a package, so that the handles it
// hands to the other codes (texts, stored records, formula objects) are the
// host's own and the handles the host returns can be freed by the package.
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr OSErr kHandleBadSize = -50;

enum HandleOperation : intptr_t {
  kHandleNew = 1,
  kHandleFree = 2,
  kHandleResize = 3,
  kHandleSize = 4,
  kHandleLock = 5,
  kHandleUnlock = 6,
  kHandleFlagsGet = 7,
  kHandleFlagsSet = 8,
};

// A byte count from +276: refused when negative (never allocated as a huge
// unsigned size).
bool ByteCount(EntryParamBlock* block, int32_t* bytes) {
  if (block->long2 < 0 || block->long2 > INT32_MAX) {
    block->error = kHandleBadSize;
    return false;
  }
  *bytes = int32_t(block->long2);
  return true;
}

void HandleManage(EntryParamBlock* block) {
  auto h = static_cast<Handle>(block->handle);
  int32_t bytes = 0;
  if (block->long1 == kHandleNew) {
    block->handle = nullptr;
    if (!ByteCount(block, &bytes)) return;
    block->handle = AllocHandle(bytes);
    if (!block->handle) block->error = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    return;
  }
  if (!h) {
    if (block->long1 == kHandleLock) block->long3 = 0;  // no data address without a handle
    return;
  }
  // An address that is no handle of ours is refused before anything is read
  // through it: its first word is no data address, its bytes no size or state.
  if (block->long1 > kHandleFree && block->long1 <= kHandleFlagsSet) {
    GetHandleFlags(h);
    if (const OSErr error = LastMemoryError()) {
      block->error = error;
      if (block->long1 == kHandleLock) block->long3 = 0;
      return;
    }
  }
  switch (block->long1) {
    case kHandleFree:
      FreeHandle(h);
      block->error = LastMemoryError();  // an address that is no handle is refused, not freed
      if (!block->error) block->handle = nullptr;
      break;
    case kHandleResize:
      if (!ByteCount(block, &bytes)) return;
      ResizeHandle(h, bytes);
      block->error = LastMemoryError();
      break;
    case kHandleSize: block->long2 = HandleByteSize(h); break;
    case kHandleLock:
      LockHandle(h);
      block->long3 = reinterpret_cast<intptr_t>(*h);
      break;
    case kHandleUnlock: UnlockHandle(h); break;
    case kHandleFlagsGet: block->long2 = int8_t(GetHandleFlags(h)); break;
    case kHandleFlagsSet: SetHandleFlags(h, uint8_t(block->long2 & 0xFF)); break;
    default: break;
  }
}

}  // namespace

bool HandleEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_HANDLE_MANAGE) return false;
  HandleManage(block);
  return true;
}
