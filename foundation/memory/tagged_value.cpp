#include "foundation/memory/tagged_value.h"

#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/array_record.h"
#include "platform/mem/handles.h"

bool IsArrayTag(uint8_t tag) {
  return (tag >= kTagArray2D && tag <= kTagBooleanArray) || tag == 26 || tag == 29 ||
         tag == 31 || tag == 32;
}

namespace {

// Frees the handles held inside the elements of an array of this tag.
void FreeElementHandles(uint8_t tag, Handle elements, int32_t count) {
  if (elements == nullptr || *elements == nullptr) return;
  const int32_t size = HandleByteSize(elements);
  int32_t stride = 0;
  int32_t at = 0;
  if (tag == kTagTextArray) {
    stride = kTextElementSize;
    at = 2;
  } else if (tag == kTagPictureArray) {
    stride = kPictureElementSize;
  } else if (tag == kTagArray2D) {
    stride = kArrayRowSize;
  } else {
    return;
  }
  // Trust the handle's size over the count: a damaged count never overruns.
  for (int32_t i = 0; i <= count && (i + 1) * stride <= size; ++i) {
    const uint8_t* element = reinterpret_cast<uint8_t*>(*elements) + i * stride;
    if (tag == kTagArray2D) {
      ArrayRecord row = LoadArrayRecord(element);
      FreeElementHandles(row.tag, row.elements, row.count);
      MemDisposeHandle(row.elements);
    } else {
      Handle h;
      std::memcpy(&h, element + at, sizeof(Handle));
      MemDisposeHandle(h);
    }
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
        FreeElementHandles(value->tag, elements, ValueArrayCount(value));
        MemDisposeHandle(elements);
      }
      break;
  }
  value->tag = kTagUndefined;
  std::memset(value->payload, 0, sizeof(value->payload));
}
