/*
 * Moves one field value between a tagged language value and the slot of the plug-in block that its
 * field type selects. The two switches mirror each other, so a type's slot, width and byte order
 * must change in both together. Writing converts or substitutes an empty value when the tag does
 * not fit; reading builds the tag from the field type alone.
 */
#include "plugins/host/callback/block_values.h"

#include <cstring>

#include "engine/engine.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr uint8_t kSecondTextMax = 81;

// Null stands for an empty source, a non-positive length and a failed allocation alike, so callers
// test only the result. The source is dereferenced again after the allocation, so no data address
// is held across it.
Handle CopyBytes(Handle from, int32_t length) {
  if (!from || !*from || length <= 0) return nullptr;
  Handle h = AllocHandle(length);
  if (h) std::memcpy(*h, *from, size_t(length));
  return h;
}

}  // namespace

bool PutBlockValue(EntryParamBlock* block, uint8_t fieldType, const TaggedValue* value) {
  switch (fieldType) {
    case kFieldAlpha: {
      Str255 text;
      GetValueString(value, text);
      // The first byte is the length: 200 becomes 81, and the copy below then moves 82 bytes,
      // length byte included.
      if (text[0] > kSecondTextMax) text[0] = kSecondTextMax;
      std::memcpy(block->text2, text, size_t(text[0]) + 1);
      return true;
    }
    case kFieldReal: block->value.real = ValueAsNumber(value); return true;
    case kFieldText: {
      int32_t length = value->tag == kTagText ? ValueTextLength(value) : 0;
      block->data = length ? CopyBytes(ValueTextHandle(value), length) : nullptr;
      // The size follows the handle, so a failed copy leaves null and 0. The answer is still true,
      // which tells only that the type has a position.
      block->dataSize = block->data ? length : 0;
      return true;
    }
    case kFieldPicture:
    case kFieldBlob: {
      bool data = value->tag == kTagPicture || value->tag == kTagBlob;
      int32_t length = data ? int32_t(ValueDataSize(value)) : 0;
      block->data = length ? CopyBytes(ValueDataHandle(value), length) : nullptr;
      block->dataSize = block->data ? length : 0;
      return true;
    }
    case kFieldDate: {
      // A value of another type writes a zeroed date, so no earlier date stays in the block.
      DateRec date = value->tag == kTagDate ? ValueDate(value) : DateRec{};
      std::memcpy(block->date, &date, sizeof(block->date));
      return true;
    }
    case kFieldBoolean:
    // Only the low 16 bits are kept: 70000 is stored as 4464.
    case kFieldInteger: block->shortValue = int16_t(ValueToLongint(value)); return true;
    case kFieldLongint:
    case kFieldTime: block->objectValue = ValueToLongint(value); return true;
    case kTagEightByte: {
      int32_t halves[2] = {ValueEightByteLow(value), ValueEightByteHigh(value)};
      std::memcpy(block->text + kEightByteValueAt, halves, 8);
      return true;
    }
    default: return false;
  }
}

bool BlockValue(const EntryParamBlock* block, uint8_t fieldType, TaggedValue* value) {
  // Done first so that an unsupported type leaves the value undefined.
  MakeUndefinedValue(value);
  switch (fieldType) {
    case kFieldAlpha: {
      Str255 text;
      uint8_t length = block->text2[0] > kSecondTextMax ? kSecondTextMax : block->text2[0];
      text[0] = length;
      std::memcpy(text + 1, block->text2 + 1, length);
      MakeAlphaValue(value, text);
      return true;
    }
    case kFieldReal: MakeRealValue(value, block->value.real); return true;
    case kFieldText:
      value->tag = kTagText;
      // A null handle or a negative size reads as length 0.
      SetValueTextLength(value, uint16_t(block->data && block->dataSize > 0 ? block->dataSize : 0));
      SetValueTextHandle(value, block->data);
      return true;
    case kFieldPicture:
    case kFieldBlob:
      value->tag = fieldType == kFieldPicture ? kTagPicture : kTagBlob;
      SetValueDataSize(value, uint32_t(block->data && block->dataSize > 0 ? block->dataSize : 0));
      SetValueDataHandle(value, block->data);
      return true;
    case kFieldDate: {
      DateRec date;
      std::memcpy(&date, block->date, sizeof(date));
      MakeDateValue(value, date);
      return true;
    }
    case kFieldBoolean: MakeBooleanValue(value, block->shortValue != 0); return true;
    case kFieldInteger: MakeIntegerValue(value, block->shortValue); return true;
    case kFieldLongint: MakeLongintValue(value, int32_t(block->objectValue)); return true;
    case kFieldTime: MakeTimeValue(value, int32_t(block->objectValue)); return true;
    case kTagEightByte: {
      int32_t halves[2];
      // Low half first, as PutBlockValue stores them.
      std::memcpy(halves, block->text + kEightByteValueAt, 8);
      value->tag = kTagEightByte;
      SetValueEightByteLow(value, halves[0]);
      SetValueEightByteHigh(value, halves[1]);
      return true;
    }
    default: return false;
  }
}
