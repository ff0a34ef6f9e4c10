#include "engine/structure/table_form_list.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

int16_t HeadValue(Handle list, int32_t offset) {
  if (!list || HandleByteSize(list) < kFormListHeadSize) return 0;
  return int16_t(LoadLE16(*list + offset));
}

}  // namespace

int16_t FormListCount(Handle list) {
  if (!list || HandleByteSize(list) < kFormListHeadSize) return 0;
  int16_t stored = int16_t(LoadLE16(*list));
  int32_t held = (HandleByteSize(list) - kFormListHeadSize) / kFormEntrySize;
  if (stored < 0) return 0;
  return stored < held ? stored : int16_t(held > INT16_MAX ? INT16_MAX : held);
}

bool GetFormListEntry(Handle list, int16_t n, FormListEntry* entry) {
  if (n < 1 || n > FormListCount(list)) return false;
  const uint8_t* e = reinterpret_cast<const uint8_t*>(*list) + kFormListHeadSize + (n - 1) * kFormEntrySize;
  uint8_t length = e[4] > 31 ? 31 : e[4];
  entry->name[0] = length;
  std::memcpy(entry->name + 1, e + 5, length);
  entry->resource = int16_t(LoadLE16(e + 36));
  entry->menuBar = int16_t(LoadLE16(e + 38));
  entry->method = int16_t(LoadLE16(e + 44));
  entry->accessGroup = int16_t(LoadLE16(e + 50));
  for (int i = 0; i < 3; ++i) entry->markers[i] = int16_t(LoadLE16(e + 228 + 2 * i));
  return true;
}

int16_t DefaultInputForm(Handle list) { return HeadValue(list, 2); }

int16_t DefaultOutputForm(Handle list) { return HeadValue(list, 4); }
