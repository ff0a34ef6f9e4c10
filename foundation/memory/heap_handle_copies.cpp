#include "foundation/memory/heap_handle_copies.h"

#include <cstring>

#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/private_heap.h"
#include "foundation/resources/os_error.h"
#include "platform/base/errors.h"

namespace {

// Answers the source's size, or -1 (with LastOSError set) when there is none.
int32_t SourceSize(Handle source) {
  if (!source) {
    LastOSError = qzerr::kNilHandle;
    return -1;
  }
  return HeapGetHandleSize(source);
}

Handle Deliver(Handle copy, Handle source, int32_t size, Handle* destination) {
  if (copy && size > 0) std::memcpy(*copy, *source, size_t(size));
  if (destination) *destination = copy;
  return copy;
}

}  // namespace

Handle HeapDupHeapHandle(Handle source, Handle* destination, int16_t tag) {
  int32_t size = SourceSize(source);
  Handle copy = nullptr;
  if (size >= 0) {
    copy = HeapNewHandle(size, tag);
    LastOSError = EngineError;
  }
  return Deliver(copy, source, size, destination);
}

Handle HeapDupHandle(Handle source, Handle* destination, int16_t tag) {
  return HeapDupHeapHandle(source, destination, tag);
}

Handle HeapHandleToMemHandle(Handle source, Handle* destination) {
  int32_t size = SourceSize(source);
  Handle copy = size >= 0 ? MemNewHandleQuiet(size) : nullptr;
  return Deliver(copy, source, size, destination);
}
