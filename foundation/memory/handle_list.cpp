#include "foundation/memory/handle_list.h"

#include "platform/mem/handles.h"

HandleList::HandleList(int16_t growthStep, bool ownsHandles)
    : HandleArray(int16_t(sizeof(Handle)), growthStep, 0), ownsHandles_(ownsHandles) {}

HandleList::~HandleList() {
  if (ownsHandles_) FreeAllHandles();
}

int32_t HandleList::Compare(const void* a, const void* b) {
  return CompareValues<uintptr_t>(a, b);
}

void HandleList::FreeAllHandles() {
  for (int32_t i = count_ - 1; i >= 0; --i) {
    Handle* item = reinterpret_cast<Handle*>(ItemAddress(i));
    if (*item) FreeHandle(*item);
    *item = nullptr;
  }
}
