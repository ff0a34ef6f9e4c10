#include "foundation/memory/handle_list.h"

#include <cstring>

#include "platform/mem/handles.h"

HandleList::HandleList(int16_t growthStep, bool ownsHandles)
    : HandleArray(int16_t(sizeof(Handle)), growthStep, 0), ownsHandles_(ownsHandles) {}

HandleList::~HandleList() {
  if (ownsHandles_) FreeAllHandles();
}

int32_t HandleList::Compare(const void* a, const void* b) {
  uintptr_t x, y;
  std::memcpy(&x, a, sizeof x);  // the caller's item may lie anywhere
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}

void HandleList::FreeAllHandles() {
  for (int32_t i = count_ - 1; i >= 0; --i) {
    Handle* item = reinterpret_cast<Handle*>(ItemAddress(i));
    if (*item) FreeHandle(*item);
    *item = nullptr;
  }
}
