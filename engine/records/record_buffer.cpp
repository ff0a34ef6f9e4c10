/*
 * Builds, copies, reads, changes and frees one record held in a single block whose head points at
 * handle, entry and data arrays inside that same block. SetFieldValue first duplicates the buffer
 * as its before-copy, then lets WriteValue convert the value, then sets the bit in both bitmaps;
 * GetFieldValue takes the reverse path through ReadValue. Subtable fields hold chains of further
 * buffers, so disposing, duplicating and marking as new recurse through them, with the descriptor
 * of the subtable at each level. ForgetRecordChanges ends the cycle, after which the next change
 * takes a fresh before-copy.
 */
#include "engine/records/record_buffer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/records/subtables.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/text/extended80.h"
#include "platform/mem/handles.h"

namespace {

// Field numbers start at 1, so 0 is refused here even though bit 0 exists in the bitmaps. The
// helpers below index entries and handles with field - 1 unchecked and rely on this test having
// passed.
bool ValidField(const RecordBuffer* buffer, int16_t field) {
  return buffer && field >= 1 && field <= buffer->fieldCount;
}

uint8_t* BufferSlot(const RecordBuffer* buffer, int16_t field) {
  return buffer->data + buffer->entries[field - 1].offset;
}

// Slots are packed with no padding, so a value may lie at an address its type is not aligned for;
// memcpy makes the access valid where a cast pointer would not be.
template <typename T>
T LoadSlot(const RecordBuffer* buffer, int16_t field) {
  T v;
  std::memcpy(&v, BufferSlot(buffer, field), sizeof(T));
  return v;
}
template <typename T>
void StoreSlot(RecordBuffer* buffer, int16_t field, T v) {
  std::memcpy(BufferSlot(buffer, field), &v, sizeof(T));
}

// Field 10 sets bit 2 of byte 1: 10 / 8 = 1 and 10 % 8 = 2.
void SetBit(uint8_t* bitmap, int16_t n) { bitmap[n / 8] = uint8_t(bitmap[n / 8] | (1u << (n % 8))); }

// Offsets are walked from the types rather than read from the definition so
// that a definition whose offsets were not recomputed cannot place a field
// outside the data area.
RecordBuffer* AllocateFor(Handle descriptor) {
  // A null descriptor counts as a definition with no fields and still yields a buffer.
  int16_t count = descriptor ? DescriptorFieldCount(descriptor) : 0;
  if (count < 0 || count > kMaxFields) return nullptr;
  int32_t dataSize = 0;
  for (int16_t f = 1; f <= count; ++f) dataSize += FieldDataSize(FieldTypeOf(descriptor, f));
  int32_t handlesAt = int32_t(sizeof(RecordBuffer));
  int32_t entriesAt = handlesAt + count * int32_t(sizeof(Handle));
  int32_t dataAt = entriesAt + count * int32_t(sizeof(RecordFieldEntry));
  // The handle array comes straight after the head, and the byte-wise data area comes last, so its
  // odd sizes cannot misalign the two arrays.
  int32_t blockSize = dataAt + dataSize;
  uint8_t* block = reinterpret_cast<uint8_t*>(AllocBlock(blockSize));
  if (!block) return nullptr;
  // Zeroing makes each field empty at once: null handles, zero lengths and numbers, null subrecord
  // chains.
  std::memset(block, 0, size_t(blockSize));
  RecordBuffer* buffer = new (block) RecordBuffer{};
  buffer->fieldCount = count;
  buffer->dataSize = dataSize;
  buffer->blockSize = blockSize;
  buffer->handles = reinterpret_cast<Handle*>(block + handlesAt);
  buffer->entries = reinterpret_cast<RecordFieldEntry*>(block + entriesAt);
  buffer->data = block + dataAt;
  int32_t offset = 0;
  // Must add up the same sizes as the loop that computed dataSize. An alpha, a real and a longint
  // get offsets 0, 2 and 12, and dataSize 16.
  for (int16_t f = 1; f <= count; ++f) {
    uint8_t type = FieldTypeOf(descriptor, f);
    buffer->entries[f - 1] = RecordFieldEntry{type, 0, uint16_t(offset)};
    offset += FieldDataSize(type);
  }
  return buffer;
}

RecordBuffer* BufferFirstSubrecord(const RecordBuffer* buffer, int16_t field) {
  return LoadSlot<RecordBuffer*>(buffer, field);
}

void DisposeChain(Handle descriptor, RecordBuffer* first) {
  while (first) {
    // The link is read first because disposing frees the block that holds it.
    RecordBuffer* next = first->next;
    DisposeRecordBuffer(descriptor, first);
    first = next;
  }
}

// Null is the right answer for an empty field, so failure is reported through the flag. The flag
// is set but not cleared here, which lets one flag serve a whole loop of copies.
Handle CopyOfHandle(Handle h, bool* failed) {
  if (!h) return nullptr;
  Handle copy = h;
  if (CloneHandle(&copy) != 0) {
    *failed = true;
    return nullptr;
  }
  return copy;
}

// A declared length outside 1..kAlphaMaxChars, such as 0, means the full kAlphaMaxChars.
int16_t AlphaLimit(Handle descriptor, int16_t field) {
  int16_t declared = FieldGet16(descriptor, field, kFieldAlphaLength);
  return declared >= 1 && declared <= kAlphaMaxChars ? declared : kAlphaMaxChars;
}

// Keeps the characters in the field's own handle (resized in place).
OSErr StoreAlpha(RecordBuffer* buffer, int16_t field, const uint8_t* chars, int32_t length) {
  Handle& h = buffer->handles[field - 1];
  if (length == 0) {
    if (h) FreeHandle(h);
    h = nullptr;
  } else {
    if (!h) h = AllocHandle(length);
    else ResizeHandle(h, length);
    // Comparing the size also catches a resize that did not take effect. The length slot is
    // written only after the characters are in place, so a failure here leaves the old length
    // standing.
    if (!h || HandleByteSize(h) != length) return -108;
    std::memcpy(*h, chars, size_t(length));
  }
  StoreSlot<uint16_t>(buffer, field, uint16_t(length));
  return 0;
}

// A date is in neither this set nor the next one, so dates and numbers do not convert into each
// other.
bool IsNumberTag(uint8_t tag) {
  return tag == kTagReal || tag == kTagRealAlt || tag == kTagInteger || tag == kTagLongint || tag == kTagTime ||
         tag == kTagBoolean || tag == kTagEightByte;
}
bool IsBufferNumberType(uint8_t type) {
  return type == kFieldReal || type == kFieldInteger || type == kFieldLongint || type == kFieldTime ||
         type == kFieldBoolean || type == kFieldInteger64;
}

// Call it only for tags that IsNumberTag accepts, since everything unlisted is read as an
// eight-byte value.
double NumberOf(const TaggedValue* value) {
  switch (value->tag) {
    case kTagReal: case kTagRealAlt: return ValueReal(value);
    case kTagInteger: return ValueInteger(value);
    case kTagLongint: return ValueLongint(value);
    case kTagTime: return ValueTime(value);
    case kTagBoolean: return ValueBoolean(value) ? 1 : 0;
    default: {
      // Each half goes through uint32_t so that a negative low half does not spread its sign into
      // the high one: low -1 with high 0 gives 4294967295.
      int64_t v = int64_t(uint64_t(uint32_t(ValueEightByteLow(value))) |
                          (uint64_t(uint32_t(ValueEightByteHigh(value))) << 32));
      return double(v);
    }
  }
}
int64_t IntegerOf(const TaggedValue* value) {
  // Eight-byte values skip the double, which holds integers exactly only up to 2^53;
  // 9007199254740993 would come back as 9007199254740992.
  if (value->tag == kTagEightByte)
    return int64_t(uint64_t(uint32_t(ValueEightByteLow(value))) |
                   (uint64_t(uint32_t(ValueEightByteHigh(value))) << 32));
  double d = NumberOf(value);
  if (std::isnan(d)) return 0;
  // Converting a double beyond the int64_t range is undefined in C++, so large values are pinned
  // to the limits first. The bound lies a little under 2^63, about 9.223e18. In range, the
  // fraction is dropped toward zero: -2.7 gives -2.
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return int64_t(d);
}

// Integers out of the field's range wrap as the 16- and 32-bit stores of the
// language do.
void StoreNumber(RecordBuffer* buffer, int16_t field, uint8_t type, const TaggedValue* value) {
  switch (type) {
    case kFieldReal: {
      double d = NumberOf(value);
      Extended80 x;
      DoubleToExtended80(&d, &x);
      std::memcpy(BufferSlot(buffer, field), x.bytes, 10);
      break;
    }
    // Tested as a double rather than an integer, so 0.5 stores 1 and not 0.
    case kFieldBoolean: StoreSlot<int16_t>(buffer, field, NumberOf(value) != 0 ? 1 : 0); break;
    // 70000 is stored as 70000 - 65536 = 4464.
    case kFieldInteger: StoreSlot<int16_t>(buffer, field, int16_t(IntegerOf(value))); break;
    case kFieldLongint: case kFieldTime: StoreSlot<int32_t>(buffer, field, int32_t(IntegerOf(value))); break;
    default: StoreSlot<int64_t>(buffer, field, IntegerOf(value)); break;
  }
}

// Copies the characters into a new handle and puts it over the old one without freeing that. When
// memory runs out the field still holds its old handle.
OSErr StoreText(RecordBuffer* buffer, int16_t field, const uint8_t* chars, int32_t length) {
  Handle h = nullptr;
  if (length > 0) {
    h = AllocHandle(length);
    if (!h) return -108;
    std::memcpy(*h, chars, size_t(length));
  }
  buffer->handles[field - 1] = h;
  return 0;
}

// Number kinds convert among themselves first; the switch handles the other types, and a number
// field given a text or a date ends in its default branch. A refused value leaves the field
// untouched.
OSErr WriteValue(Handle descriptor, RecordBuffer* buffer, int16_t field, const TaggedValue* value) {
  uint8_t type = buffer->entries[field - 1].type;
  uint8_t tag = value->tag;
  if (IsBufferNumberType(type) && IsNumberTag(tag)) {
    StoreNumber(buffer, field, type, value);
    return 0;
  }
  switch (type) {
    case kFieldAlpha: {
      int32_t limit = AlphaLimit(descriptor, field);
      if (tag == kTagAlpha || tag == kTagFixedString) {
        ConstStringPtr s = ValueString(value);
        // Characters past the limit are cut off silently: 35 characters into a field of 20 keep
        // the first 20.
        return StoreAlpha(buffer, field, s + 1, s[0] < limit ? s[0] : limit);
      }
      if (tag == kTagText) {
        // An alpha field copies the characters, so the value's handle stays with the caller,
        // unlike the text case below, where the buffer takes the handle over.
        Handle h = ValueTextHandle(value);
        int32_t length = h ? ValueTextLength(value) : 0;
        if (length > HandleByteSize(h)) length = HandleByteSize(h);
        return StoreAlpha(buffer, field, h ? reinterpret_cast<const uint8_t*>(*h) : nullptr,
                          length < limit ? length : limit);
      }
      return kBadFieldRequest;
    }
    case kFieldText: case kFieldHandle10:
      if (tag == kTagText) {
        buffer->handles[field - 1] = ValueTextLength(value) ? ValueTextHandle(value) : nullptr;
        return 0;
      }
      if (tag == kTagAlpha || tag == kTagFixedString) {
        ConstStringPtr s = ValueString(value);
        return StoreText(buffer, field, s + 1, s[0]);
      }
      return kBadFieldRequest;
    case kFieldPicture: case kFieldBlob:
      // Pictures and BLOBs are interchangeable here: either tag is accepted by either field type,
      // and the field's type decides the tag on reading.
      if (tag != kTagPicture && tag != kTagBlob) return kBadFieldRequest;
      buffer->handles[field - 1] = ValueDataSize(value) ? ValueDataHandle(value) : nullptr;
      return 0;
    case kFieldDate:
      if (tag != kTagDate) return kBadFieldRequest;
      StoreSlot<DateRec>(buffer, field, ValueDate(value));
      return 0;
    case kFieldSubtable: {
      if (tag != kTagSubtable) return kBadFieldRequest;
      RecordBuffer* first = nullptr;
      // The chain head is copied as raw bytes because the payload follows a two-byte tag and is
      // not aligned for a pointer. The chain the field held before is only unlinked, not disposed.
      std::memcpy(&first, value->payload, sizeof(first));
      StoreSlot<RecordBuffer*>(buffer, field, first);
      return 0;
    }
    default:
      return kBadFieldRequest;
  }
}

void ReadValue(const RecordBuffer* buffer, int16_t field, TaggedValue* value) {
  // Clears the whole value so that bytes the field's type does not fill are zero.
  std::memset(value, 0, sizeof(TaggedValue));
  uint8_t type = buffer->entries[field - 1].type;
  Handle h = buffer->handles[field - 1];
  switch (type) {
    case kFieldAlpha: {
      value->tag = kTagAlpha;
      uint16_t length = LoadSlot<uint16_t>(buffer, field);
      // A length larger than the handle reads as an empty string, which keeps the copy below
      // inside the handle's block.
      if (!h || length > HandleByteSize(h)) length = 0;
      SetValueStringLength(value, length);
      StringPtr s = ValueString(value);
      s[0] = uint8_t(length);
      if (length) std::memcpy(s + 1, *h, length);
      break;
    }
    case kFieldReal: {
      Extended80 x;
      std::memcpy(x.bytes, BufferSlot(buffer, field), 10);
      double d = 0;
      Extended80ToDouble(&x, &d);
      value->tag = kTagReal;
      SetValueReal(value, d);
      break;
    }
    case kFieldText: case kFieldHandle10: {
      // A 16-bit length: -1 tells the reader to take the handle's size.
      int32_t size = h ? HandleByteSize(h) : 0;
      value->tag = kTagText;
      // A size of 32767 is given as it is, while 40000 becomes 0xFFFF, which is -1 as a signed
      // 16-bit number.
      SetValueTextLength(value, size >= 32768 ? uint16_t(0xFFFF) : uint16_t(size));
      SetValueTextHandle(value, h);
      break;
    }
    case kFieldPicture: case kFieldBlob:
      value->tag = type == kFieldPicture ? kTagPicture : kTagBlob;
      SetValueDataSize(value, h ? uint32_t(HandleByteSize(h)) : 0);
      SetValueDataHandle(value, h);
      break;
    case kFieldDate: value->tag = kTagDate; SetValueDate(value, LoadSlot<DateRec>(buffer, field)); break;
    case kFieldBoolean:
      value->tag = kTagBoolean;
      SetValueBoolean(value, LoadSlot<int16_t>(buffer, field) != 0);
      break;
    case kFieldInteger: value->tag = kTagInteger; SetValueInteger(value, LoadSlot<int16_t>(buffer, field)); break;
    case kFieldLongint: value->tag = kTagLongint; SetValueLongint(value, LoadSlot<int32_t>(buffer, field)); break;
    case kFieldTime: value->tag = kTagTime; SetValueTime(value, LoadSlot<int32_t>(buffer, field)); break;
    case kFieldInteger64: {
      int64_t v = LoadSlot<int64_t>(buffer, field);
      value->tag = kTagEightByte;
      // Splits the number into the halves that NumberOf and IntegerOf put together again.
      SetValueEightByteLow(value, int32_t(uint32_t(uint64_t(v))));
      SetValueEightByteHigh(value, int32_t(uint32_t(uint64_t(v) >> 32)));
      break;
    }
    case kFieldSubtable: {
      value->tag = kTagSubtable;
      RecordBuffer* first = BufferFirstSubrecord(buffer, field);
      std::memcpy(value->payload, &first, sizeof(first));
      break;
    }
    default: value->tag = kTagUndefined; break;
  }
}

}  // namespace

OSErr NewRecordBuffer(Handle descriptor, RecordBuffer** buffer, int16_t) {
  RecordBuffer* made = AllocateFor(descriptor);
  if (!made) return descriptor ? OSErr(-108) : kBadFieldRequest;
  *buffer = made;
  return 0;
}

void DisposeRecordBuffer(Handle descriptor, RecordBuffer* buffer) {
  if (!buffer) return;
  for (int16_t f = 1; f <= buffer->fieldCount; ++f) {
    if (buffer->handles[f - 1]) FreeHandle(buffer->handles[f - 1]);
    if (buffer->entries[f - 1].type == kFieldSubtable)
      DisposeChain(SubtableDescriptor(descriptor, f), BufferFirstSubrecord(buffer, f));
  }
  // The recursion stops one level down, as a before-copy has none of its own and null returns at
  // once.
  DisposeRecordBuffer(descriptor, buffer->beforeCopy);
  // Needs the buffer intact, so it runs before the block is freed.
  DisposeSubtableLinks(descriptor, buffer);
  // The head was made by placement new in a raw block, so its destructor is run by hand before the
  // memory goes back.
  buffer->~RecordBuffer();
  FreeBlock(reinterpret_cast<Ptr>(buffer));
}

OSErr DuplicateRecordBuffer(Handle descriptor, const RecordBuffer* buffer, RecordBuffer** copy, int16_t,
                            int16_t) {
  if (!buffer) return kBadFieldRequest;
  uint8_t* block = reinterpret_cast<uint8_t*>(AllocBlock(buffer->blockSize));
  if (!block) return -108;
  std::memcpy(block, buffer, size_t(buffer->blockSize));
  RecordBuffer* made = reinterpret_cast<RecordBuffer*>(block);
  // The copied head still points into the original block. Each array pointer is rebuilt from its
  // distance to the start of the original, which is the same in the copy.
  made->handles = reinterpret_cast<Handle*>(block + (reinterpret_cast<const uint8_t*>(buffer->handles) -
                                                      reinterpret_cast<const uint8_t*>(buffer)));
  made->entries = reinterpret_cast<RecordFieldEntry*>(
      block + (reinterpret_cast<const uint8_t*>(buffer->entries) - reinterpret_cast<const uint8_t*>(buffer)));
  made->data = block + (buffer->data - reinterpret_cast<const uint8_t*>(buffer));
  made->next = made->shown = made->beforeCopy = nullptr;
  made->subtableLinks = nullptr;
  // Until each piece is copied, the copy must own nothing of the original.
  for (int16_t f = 1; f <= made->fieldCount; ++f) {
    // Without this, the cleanup after a failure would free the original's handles and subrecords.
    made->handles[f - 1] = nullptr;
    if (made->entries[f - 1].type == kFieldSubtable) StoreSlot<RecordBuffer*>(made, f, nullptr);
  }
  bool failed = false;
  for (int16_t f = 1; f <= made->fieldCount && !failed; ++f) {
    made->handles[f - 1] = CopyOfHandle(buffer->handles[f - 1], &failed);
    if (made->entries[f - 1].type != kFieldSubtable) continue;
    Handle sub = SubtableDescriptor(descriptor, f);
    RecordBuffer** tail = nullptr;
    for (RecordBuffer* s = BufferFirstSubrecord(buffer, f); s && !failed; s = s->next) {
      RecordBuffer* c = nullptr;
      if (DuplicateRecordBuffer(sub, s, &c) != 0) {
        failed = true;
        break;
      }
      if (!tail) StoreSlot<RecordBuffer*>(made, f, c);
      else *tail = c;
      // Each copy is linked as soon as it exists, so a later failure still finds it through the
      // chain. Its own next is null, which ends the chain properly at any point.
      tail = &c->next;
    }
  }
  if (!failed && buffer->beforeCopy && DuplicateRecordBuffer(descriptor, buffer->beforeCopy, &made->beforeCopy))
    failed = true;
  if (failed) {
    // Frees whatever was copied so far; *copy is not touched.
    DisposeRecordBuffer(descriptor, made);
    return -108;
  }
  *copy = made;
  return 0;
}

void MakeRecordNew(Handle descriptor, RecordBuffer* buffer) {
  if (!buffer) return;
  // Sets every bit, including bit 0 and those past the last field.
  std::memset(buffer->changed, 0xFF, kChangedBitmapBytes);
  std::memset(buffer->eventChanged, 0xFF, kChangedBitmapBytes);
  for (int16_t f = 1; f <= buffer->fieldCount; ++f) {
    if (buffer->entries[f - 1].type != kFieldSubtable) continue;
    Handle sub = SubtableDescriptor(descriptor, f);
    for (RecordBuffer* s = BufferFirstSubrecord(buffer, f); s; s = s->next) MakeRecordNew(sub, s);
  }
}

OSErr GetFieldValue(Handle, const RecordBuffer* buffer, int16_t field, TaggedValue* value) {
  if (!ValidField(buffer, field)) return kBadFieldRequest;
  ReadValue(buffer, field, value);
  return 0;
}

OSErr SetFieldValue(Handle descriptor, RecordBuffer* buffer, int16_t field, const TaggedValue* value) {
  // The sign is a flag, not part of the number: 5 and -5 both write field 5, but -5 takes no
  // before-copy.
  bool keepCopy = field > 0;
  if (field < 0) field = int16_t(-field);
  if (!ValidField(buffer, field) || field > DescriptorFieldCount(descriptor)) return kBadFieldRequest;
  if (keepCopy && !buffer->beforeCopy) {
    // Must come before the write, or the copy would hold the new value. If it fails, the field has
    // not changed.
    if (OSErr err = DuplicateRecordBuffer(descriptor, buffer, &buffer->beforeCopy)) return err;
  }
  if (OSErr err = WriteValue(descriptor, buffer, field, value)) return err;
  // Bits are set only after a successful write, so a refused value does not mark the field.
  SetBit(buffer->changed, field);
  SetBit(buffer->eventChanged, field);
  return 0;
}

OSErr ReadFieldBeforeChange(Handle descriptor, const RecordBuffer* buffer, int16_t field, TaggedValue* value) {
  if (!ValidField(buffer, field)) return kBadFieldRequest;
  return GetFieldValue(descriptor, buffer->beforeCopy ? buffer->beforeCopy : buffer, field, value);
}

bool FieldChanged(const RecordBuffer* buffer, int16_t field) {
  // Bounded by the bitmap (0..511), not the field count, so bit 0 can be asked for too.
  if (!buffer || field < 0 || field >= kChangedBitmapBytes * 8) return false;
  return (buffer->changed[field / 8] >> (field % 8)) & 1;
}

void ClearEventChangeBits(RecordBuffer* buffer) {
  if (!buffer) return;
  uint8_t mark = buffer->eventChanged[0] & 1;
  std::memset(buffer->eventChanged, 0, kChangedBitmapBytes);
  buffer->eventChanged[0] = mark;
}

void ForgetRecordChanges(Handle descriptor, RecordBuffer* buffer) {
  if (!buffer) return;
  std::memset(buffer->changed, 0, kChangedBitmapBytes);
  DisposeRecordBuffer(descriptor, buffer->beforeCopy);
  // Must be nulled: SetFieldValue takes a new copy only when this is null, and a later dispose
  // would free the old one again.
  buffer->beforeCopy = nullptr;
}
