#include "foundation/memory/handle_list_disposal.h"
#include "platform/base/install_slots.h"

#include <cstdlib>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"

namespace {

ProcessCleanupQuery gInCleanup = nullptr;
HandleListHandOver gHandOver = nullptr;

}  // namespace

void MemDisposeHandleList(Handle* list, int16_t* count) {
  if (!list) return;
  Handle array = *list;
  if (array) {
    if (gHandOver && !(gInCleanup && gInCleanup())) gHandOver(array);
    // Widened first: the absolute value of -32768 does not fit 16 bits.
    int32_t wanted = count ? std::abs(int32_t(*count)) : 0;
    int32_t held = *array ? HandleByteSize(array) / int32_t(sizeof(Handle)) : 0;
    int32_t n = wanted < held ? wanted : held;
    for (int32_t i = 0; i < n; ++i) {
      Handle entry;
      std::memcpy(&entry, *array + size_t(i) * sizeof(Handle), sizeof entry);
      if (entry) MemDisposeHandle(entry);
    }
    MemDisposeHandle(array);
  }
  *list = nullptr;
  if (count) *count = 0;
}

static InstallSlot processCleanupQuerySlot("InstallProcessCleanupQuery", SlotNeed::kTestSeam);
void InstallProcessCleanupQuery(ProcessCleanupQuery query) {
  processCleanupQuerySlot.Fill(query != nullptr);
  gInCleanup = query;
}

static InstallSlot handleListHandOverSlot("InstallHandleListHandOver", SlotNeed::kTestSeam);
void InstallHandleListHandOver(HandleListHandOver handOver) {
  handleListHandOverSlot.Fill(handOver != nullptr);
  gHandOver = handOver;
}
