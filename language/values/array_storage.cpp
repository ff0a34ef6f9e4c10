// Copying an array value: its storage and every handle its elements hold.
#include "language/values/array_value.h"

#include <cstring>

#include "foundation/foundation.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"

bool CopyArrayStorage(const TaggedValue* source, TaggedValue* out) {
  SetValueArrayElements(out, nullptr);
  Handle from = ValueArrayElements(source);
  if (from == nullptr) return true;
  Handle copy = nullptr;
  if (!MemDupHandleToHandle(from, &copy)) return false;
  SetValueArrayElements(out, copy);
  // The element bytes are copied; the handles they hold are duplicated next.
  const uint8_t tag = source->tag;
  if (!ArrayElementsOwnHandles(tag)) return true;
  const int32_t count = ValueArrayCount(source);
  bool ok = true;
  for (int32_t i = 0; i <= count; ++i) {
    uint8_t* element = ElementAddress(out, i);
    if (element == nullptr) break;
    if (!ok) {
      // Past a failure the handles are still the source's: forget them.
      std::memset(element, 0, size_t(ElementSizeOf(out)));
      if (tag == kTagArray2D) element[0] = kTagUndefined;
      continue;
    }
    if (tag == kTagArray2D) {
      TaggedValue row = LoadRow(element);
      TaggedValue rowCopy;
      CopyValueShallow(&row, &rowCopy);
      ok = !IsArrayTag(row.tag) || CopyArrayStorage(&row, &rowCopy);
      StoreRow(element, ok ? rowCopy : TaggedValue{kTagUndefined, 0, {}});
    } else {
      const int32_t at = tag == kTagTextArray ? 2 : 0;
      Handle h;
      std::memcpy(&h, element + at, sizeof(Handle));
      Handle dup = nullptr;
      ok = h == nullptr || MemDupHandleToHandle(h, &dup);
      std::memcpy(element + at, &dup, sizeof(Handle));
      if (!ok && tag == kTagTextArray) std::memset(element, 0, 2);
    }
  }
  if (!ok) {
    ClearValue(out);
    return false;
  }
  return true;
}
