/*
 * Walks a packed list from its start, since entries differ in length and have no offsets, and
 * copies the wanted one with its length byte.
 */
#include "platform/rsrc/string_lists.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_chain.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

void GetListString(StringPtr buffer, int16_t listId, int16_t index) {
  if (!buffer) return;
  buffer[0] = 0;
  Handle list = FetchResource(FourCC("STR#"), listId);
  if (!list) return;
  LoadResourceData(list);
  if (LastResourceError()) return;
  int32_t size = HandleByteSize(list);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*list);
  if (size < 2 || index < 1 || index > int16_t(LoadLE16(p))) return;
  int32_t at = 2;
  // Each step skips a length byte and its text: after lengths 3 and 5, the third string starts at
  // 2 + 4 + 6 = 12.
  for (int16_t i = 1; i < index && at < size; ++i) at += 1 + p[at];
  if (at >= size || at + 1 + p[at] > size) {
    SetResourceError(qzerr::kMapRead);
    return;
  }
  std::memcpy(buffer, p + at, size_t(1 + p[at]));
}
