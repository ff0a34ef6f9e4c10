#include "foundation/memory/tagged_value.h"

#include "foundation/memory/array_elements.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/array_record.h"
#include "platform/mem/handles.h"

bool IsArrayTag(uint8_t tag) {
  return (tag >= kTagArray2D && tag <= kTagBooleanArray) || tag == 26 || tag == 29 ||
         tag == 31 || tag == 32;
}

namespace {

// Frees the handles held inside the elements of an array value.
void FreeElementHandles(const TaggedValue* value) {
  if (!ArrayElementsOwnHandles(value->tag)) return;
  // The held count trusts the handle's size over the count: a damaged count
  // never overruns.
  const int32_t held = HeldCount(value);
  for (int32_t i = 0; i <= held; ++i) {
    if (uint8_t* element = ElementAddress(value, i)) ReleaseElement(value->tag, element);
  }
}

}  // namespace

void ClearValue(TaggedValue* value) {
  if (value == nullptr) return;
  switch (value->tag) {
    case kTagText:
      MemDisposeHandle(ValueTextHandle(value));
      break;
    case kTagPicture:
    case kTagBlob:
      MemDisposeHandle(ValueDataHandle(value));
      break;
    case kTagPointer:
      MemDisposeHandle(ValuePointerHandle(value));
      break;
    default:
      if (IsArrayTag(value->tag)) {
        Handle elements = ValueArrayElements(value);
        FreeElementHandles(value);
        MemDisposeHandle(elements);
      }
      break;
  }
  value->tag = kTagUndefined;
  std::memset(value->payload, 0, sizeof(value->payload));
}
