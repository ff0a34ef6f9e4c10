/*
 * Moves data between a table's selection and parallel arrays, one array per added field, in both
 * directions. Fields are registered first; CopySelectionToArrays then rebuilds the arrays from the
 * selected records, while CopyArraysToSelection writes array elements back record by record and
 * can append new records. Selection positions count from 0 and array elements from 1, so position
 * p pairs with element p + 1. PutElement and GetElement convert between field values and array
 * storage, copying handle data so that record buffers and arrays do not share it. WriteArrays and
 * ReadArrays carry the same arrays through a memory stream, in the order the fields were added.
 */
#include "engine/sets/selection_transfer.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/records/current_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/table_state.h"
#include "engine/records/table_state_saver.h"
#include "engine/selections/current_selection.h"
#include "engine/sets/locked_set.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/array_elements.h"
#include "foundation/memory/value_stream.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

// What one slot of the base HandleArray holds, as raw bytes. The field type and array tag are
// worked out once in AddTransferField; owned is 1 when the transfer allocated the TaggedValue and
// must delete it.
struct SelectionArrayTransfer::Item {
  TaggedValue* array;
  int16_t table;
  int16_t field;  // 0: the record number
  uint8_t fieldType;
  uint8_t arrayTag;
  uint8_t owned;
};
// Slots are copied with memcpy from a buffer of kTransferItemSize bytes, so an Item larger than
// that would overrun the buffer in AddTransferField.
static_assert(sizeof(SelectionArrayTransfer::Item) <= kTransferItemSize);

namespace {

constexpr int16_t kReadGroup = 1;
constexpr OSErr kNoMemory = -108;
constexpr OSErr kBadArray = -50;

// Several field types share an array kind: alpha with text, time with longint. 0 means no array
// can carry the field, which AddTransferField answers with -2.
uint8_t ArrayTagFor(uint8_t fieldType) {
  switch (fieldType) {
    case kFieldAlpha: case kFieldText: return kTagTextArray;
    case kFieldReal: return kTagRealArray;
    case kFieldDate: return kTagDateArray;
    case kFieldBoolean: return kTagBooleanArray;
    case kFieldInteger: return kTagIntegerArray;
    case kFieldLongint: case kFieldTime: return kTagLongintArray;
    case kFieldPicture: return kTagPictureArray;
    case kFieldBlob: return kTagBlobArray;
    case kFieldInteger64: return kTagEightByteArray;
    default: return 0;
  }
}

// Bytes per element; 0 for booleans (one bit each).
int32_t ElementSize(uint8_t tag) {
  switch (tag) {
    case kTagRealArray: case kTagEightByteArray: return 8;
    case kTagIntegerArray: return 2;
    case kTagLongintArray: return 4;
    case kTagDateArray: return kDateElementSize;
    case kTagTextArray: return kTextElementSize;
    case kTagPictureArray: case kTagBlobArray: return kPictureElementSize;
    default: return 0;
  }
}

// Makes *array an empty array of n elements (1..n, plus element 0).
OSErr MakeArray(TaggedValue* array, uint8_t tag, int32_t n) {
  // The old value is released before the new storage is allocated, so the former contents are gone
  // even when this returns -108.
  ClearValue(array);
  // Room is made for n + 1 elements, as element 0 exists too. Eight booleans need bits 0 to 8, (8
  // + 1 + 7) / 8 = 2 bytes; three longints need 4 * 4 = 16 bytes. The 64-bit arithmetic lets an
  // oversized request be detected instead of wrapping.
  int64_t bytes = tag == kTagBooleanArray ? (int64_t(n) + 1 + 7) / 8 : (int64_t(n) + 1) * ElementSize(tag);
  if (bytes > INT32_MAX) return kNoMemory;
  Handle elements = AllocZeroedHandle(int32_t(bytes));
  if (!elements) return kNoMemory;
  std::memset(array, 0, sizeof *array);
  array->tag = tag;
  SetValueArrayCount(array, n);
  SetValueArrayElements(array, elements);
  return 0;
}

// For a boolean array ElementSize is 0, so this answers the start of the storage whatever i is;
// the boolean cases find their byte and bit themselves.
uint8_t* ElementAt(const TaggedValue* array, int32_t i) {
  return reinterpret_cast<uint8_t*>(*ValueArrayElements(array)) + int64_t(i) * ElementSize(array->tag);
}

// A copy of n bytes in a new handle (null for none).
Handle CopyBytes(const void* bytes, int32_t n, OSErr* err) {
  // Null with *err unchanged means there was nothing to copy; *err is set only when the allocation
  // fails. Callers must look at the error to tell the two apart.
  if (n <= 0 || !bytes) return nullptr;
  Handle h = AllocHandle(n);
  if (!h) {
    *err = kNoMemory;
    return nullptr;
  }
  std::memcpy(*h, bytes, size_t(n));
  return h;
}

// Stores a field value (or the record number) as element i.
OSErr PutElement(TaggedValue* array, int32_t i, const TaggedValue* value) {
  uint8_t* at = ElementAt(array, i);
  OSErr err = 0;
  switch (array->tag) {
    case kTagRealArray: { double d = ValueReal(value); std::memcpy(at, &d, 8); break; }
    case kTagIntegerArray: { int16_t v = ValueInteger(value); std::memcpy(at, &v, 2); break; }
    case kTagLongintArray: { int32_t v = ValueLongint(value); std::memcpy(at, &v, 4); break; }
    case kTagEightByteArray: {
      // The low half goes through uint32_t so that its top bit is not sign-extended over the high
      // half: low -1 with high 0 gives 4294967295, not -1.
      int64_t v = int64_t(uint32_t(ValueEightByteLow(value))) | int64_t(ValueEightByteHigh(value)) << 32;
      std::memcpy(at, &v, 8);
      break;
    }
    case kTagDateArray: { DateRec d = ValueDate(value); std::memcpy(at, &d, kDateElementSize); break; }
    case kTagBooleanArray:
      // Only true is written, which relies on MakeArray having zeroed the storage; it cannot turn
      // a set bit off. Element 9 is bit 1 of byte 1.
      if (ValueBoolean(value)) reinterpret_cast<uint8_t*>(*ValueArrayElements(array))[i / 8] |= uint8_t(1 << (i % 8));
      break;
    case kTagTextArray: {
      const uint8_t* chars = nullptr;
      int32_t length = 0;
      if (value->tag == kTagAlpha) {
        chars = ValueString(value) + 1;
        length = ValueString(value)[0];
      } else if (Handle h = ValueTextHandle(value)) {
        chars = reinterpret_cast<const uint8_t*>(*h);
        length = HandleByteSize(h);
      }
      if (length > 32767) length = 32767;  // an element's length is 16-bit
      Handle copy = CopyBytes(chars, length, &err);
      // The length is stored as 0 when there is no copy, so an element never claims characters
      // without a handle, even after a failed allocation.
      SetTextElement(at, uint16_t(copy ? length : 0), copy);
      break;
    }
    case kTagPictureArray: case kTagBlobArray: {
      Handle h = ValueDataHandle(value);
      Handle copy = h ? CopyBytes(*h, HandleByteSize(h), &err) : nullptr;
      std::memcpy(at, &copy, sizeof copy);
      break;
    }
  }
  return err;
}

// Element i as a value the field of that type takes. A handle in the value
// is a new copy that the field takes over (*handed is set).
OSErr GetElement(const TaggedValue* array, int32_t i, uint8_t fieldType, TaggedValue* value, bool* handed) {
  std::memset(value, 0, sizeof *value);
  *handed = false;
  // Arrays may come from a client's stream: the storage must hold element i.
  Handle elements = ValueArrayElements(array);
  // Bytes the storage must have for element i to lie wholly inside it: boolean element 8 needs 8 /
  // 8 + 1 = 2 bytes, longint element 3 needs 4 * 4 = 16.
  int64_t need = array->tag == kTagBooleanArray ? i / 8 + 1 : (int64_t(i) + 1) * ElementSize(array->tag);
  if (!elements || need > HandleByteSize(elements)) return kBadArray;
  const uint8_t* at = ElementAt(array, i);
  OSErr err = 0;
  switch (array->tag) {
    case kTagRealArray: { double d; std::memcpy(&d, at, 8); value->tag = kTagReal; SetValueReal(value, d); break; }
    case kTagIntegerArray: { int16_t v; std::memcpy(&v, at, 2); value->tag = kTagInteger; SetValueInteger(value, v); break; }
    case kTagLongintArray: { int32_t v; std::memcpy(&v, at, 4); value->tag = kTagLongint; SetValueLongint(value, v); break; }
    case kTagEightByteArray: {
      int64_t v;
      std::memcpy(&v, at, 8);
      value->tag = kTagEightByte;
      SetValueEightByteLow(value, int32_t(uint32_t(v)));
      SetValueEightByteHigh(value, int32_t(v >> 32));
      break;
    }
    case kTagDateArray: { DateRec d; std::memcpy(&d, at, kDateElementSize); value->tag = kTagDate; SetValueDate(value, d); break; }
    case kTagBooleanArray: {
      const uint8_t* bits = reinterpret_cast<const uint8_t*>(*ValueArrayElements(array));
      value->tag = kTagBoolean;
      SetValueBoolean(value, (bits[i / 8] >> (i % 8)) & 1);
      break;
    }
    case kTagTextArray: {
      Handle h = TextElementHandle(at);
      int32_t length = h ? TextElementLength(at) : 0;
      if (length > HandleByteSize(h)) length = HandleByteSize(h);
      value->tag = kTagText;
      if (fieldType == kFieldText) {
        // A text field keeps the handle it is given, so it gets its own copy. For other field
        // types the value borrows the array's handle and *handed stays false, which keeps
        // WriteRecord from freeing it on an error.
        h = CopyBytes(h ? *h : nullptr, length, &err);
        *handed = h != nullptr;
      }
      // An alpha field copies the characters itself.
      SetValueTextLength(value, uint16_t(h ? length : 0));
      SetValueTextHandle(value, h);
      break;
    }
    case kTagPictureArray: case kTagBlobArray: {
      Handle h;
      std::memcpy(&h, at, sizeof h);
      Handle copy = h ? CopyBytes(*h, HandleByteSize(h), &err) : nullptr;
      // The tag follows the destination field rather than the array, since picture and blob arrays
      // store their elements alike.
      value->tag = fieldType == kFieldPicture ? kTagPicture : kTagBlob;
      SetValueDataSize(value, copy ? uint32_t(HandleByteSize(copy)) : 0);
      SetValueDataHandle(value, copy);
      *handed = copy != nullptr;
      break;
    }
    default:
      return kBadArray;
  }
  return err;
}

bool UserMayRead(int16_t table) {
  // Without a structure header, or for a table beyond those it counts, there is no group to check
  // and reading is allowed. Otherwise the user must belong to the table's first access group, a
  // 16-bit little-endian number.
  if (!StructureHeader || table > HeaderTableCount(StructureHeader)) return true;
  const uint8_t* entry = reinterpret_cast<const uint8_t*>(*StructureHeader) + HeaderEntryOffset(table);
  return Host().UserInGroup(int16_t(LoadLE16(entry + kEntryAccessGroups + 2 * (kReadGroup - 1))));
}

// A field's handle before a new value replaces it (the buffer does not free
// the one it held).
Handle HeldHandle(const RecordBuffer* buffer, int16_t field, uint8_t type) {
  return IsHandleFieldType(type) ? buffer->handles[field - 1] : nullptr;
}

}  // namespace

SelectionArrayTransfer::SelectionArrayTransfer(int16_t table)
    : HandleArray(kTransferItemSize, 5, 0), table_(table) {}

// Arrays the caller passed in are left alone. An owned array emptied by TakeTransferArray is
// undefined by now, so only its TaggedValue is deleted.
SelectionArrayTransfer::~SelectionArrayTransfer() {
  Item item;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (ItemAt(i, &item) && item.owned && item.array) {
      ClearValue(item.array);
      delete item.array;
    }
}

// Answers a copy of the slot, so changes to *item do not reach the list, though changes through
// item->array do reach the array. *item is untouched when i is out of range.
bool SelectionArrayTransfer::ItemAt(int32_t i, Item* item) {
  if (!InRange(i)) return false;
  std::memcpy(item, ItemAddress(i), sizeof *item);
  return true;
}

// Answers the item's index, or a negative code: -1 for another table or a field number out of
// range, -2 for a type without an array kind, -3 when the caller's value is neither undefined nor
// an array, -108 for memory. Field 0 stands for the record number and travels as a longint. With a
// null array the transfer makes and owns one.
int32_t SelectionArrayTransfer::AddTransferField(int16_t table, int16_t field, TaggedValue* array) {
  Handle descriptor = TableDescriptorOf(table);
  if (table != table_ || !descriptor || field < 0 || field > DescriptorFieldCount(descriptor)) return -1;
  uint8_t type = field == 0 ? uint8_t(kFieldLongint) : FieldTypeOf(descriptor, field);
  uint8_t tag = ArrayTagFor(type);
  if (!tag) return -2;
  if (array && array->tag != kTagUndefined && !IsArrayTag(array->tag)) return -3;
  // Add takes a full slot, which may be larger than Item, so the remainder is zeroed.
  uint8_t item[kTransferItemSize] = {};
  Item made{array, table, field, type, tag, 0};
  if (!array) {
    made.array = new (std::nothrow) TaggedValue{};
    if (!made.array) return kNoMemory;
    made.array->tag = kTagUndefined;
    made.owned = 1;
  }
  std::memcpy(item, &made, sizeof made);
  int32_t index = Add(item);
  if (index < 0 && made.owned) delete made.array;
  return index < 0 ? int32_t(kNoMemory) : index;
}

TaggedValue* SelectionArrayTransfer::TransferArray(int32_t i) {
  Item item;
  return ItemAt(i, &item) ? item.array : nullptr;
}

OSErr SelectionArrayTransfer::TakeTransferArray(int32_t i, TaggedValue* out) {
  Item item;
  if (!ItemAt(i, &item) || !item.array) return kBadArray;
  // Ownership moves with the bytes: the source is wiped without releasing its handles, as *out now
  // holds them. Whatever *out held before is overwritten, not released.
  std::memcpy(out, item.array, sizeof *out);
  std::memset(item.array, 0, sizeof *item.array);
  item.array->tag = kTagUndefined;
  return 0;
}

OSErr SelectionArrayTransfer::CopySelectionToArrays(int32_t first, int32_t last, int16_t) {
  TableState* state = CurrentTableState(table_);
  Handle descriptor = TableDescriptorOf(table_);
  if (!state || !descriptor) return kTableNotValid;
  // Checked before any array is rebuilt, so a refused user's call leaves the arrays as they were.
  if (!UserMayRead(table_)) return kAccessRefused;
  if (first < 0) first = 0;
  if (last >= state->recordCount) last = state->recordCount - 1;
  // first and last are inclusive. With 5 records selected, first 2 and last 9 give last = 4 and n
  // = 3, so elements 1 to 3 take positions 2 to 4. An empty range still rebuilds the arrays, with
  // 0 elements.
  int32_t n = last >= first ? last - first + 1 : 0;
  Item item;
  for (int32_t k = 0; k < GetCount(); ++k)
    if (ItemAt(k, &item))
      if (OSErr err = MakeArray(item.array, item.arrayTag, n)) return err;
  for (int32_t i = 0; i < n; ++i) {
    int32_t record = GetSelectedRecord(first + i, table_);
    RecordBuffer* buffer = nullptr;
    if (OSErr err = LoadRecordIntoBuffer(descriptor, &buffer, record, table_)) return err;
    OSErr err = 0;
    for (int32_t k = 0; k < GetCount() && !err; ++k) {
      ItemAt(k, &item);
      TaggedValue value;
      if (item.field == 0) {
        std::memset(&value, 0, sizeof value);
        value.tag = kTagLongint;
        SetValueLongint(&value, record);
      } else {
        err = GetFieldValue(descriptor, buffer, item.field, &value);
      }
      if (!err) err = PutElement(item.array, i + 1, &value);
      if (err) field_ = item.field;
    }
    // Reached on errors too, so the buffer is released before returning. Elements already filled
    // stay in the arrays.
    DisposeRecordBuffer(descriptor, buffer);
    if (err) return err;
  }
  return 0;
}

// Writes elements `element` of the arrays into the loaded current record.
OSErr SelectionArrayTransfer::WriteRecord(int16_t table, int32_t record, int32_t element) {
  Handle descriptor = TableDescriptorOf(table);
  RecordBuffer* buffer = CurrentTableState(table)->recordBuffer;
  Item item;
  for (int32_t k = 0; k < GetCount(); ++k) {
    ItemAt(k, &item);
    // An array shorter than the others leaves its field unchanged: with arrays of 5 and 3
    // elements, element 4 writes only the first field. Record numbers are never written back.
    if (item.field == 0 || !IsArrayTag(item.array->tag) || element > ValueArrayCount(item.array)) continue;
    TaggedValue value;
    bool handed = false;
    if (OSErr err = GetElement(item.array, element, item.fieldType, &value, &handed)) return err;
    // Must be read before SetFieldValue, which may put another handle in its place. It is freed
    // below only after success and only if the field no longer holds it.
    Handle old = HeldHandle(buffer, item.field, item.fieldType);
    OSErr err = SetFieldValue(descriptor, buffer, item.field, &value);
    if (err) {
      if (handed) FreeHandle(item.fieldType == kFieldText ? ValueTextHandle(&value) : ValueDataHandle(&value));
      field_ = item.field;
      return err;
    }
    if (old && old != buffer->handles[item.field - 1]) FreeHandle(old);
  }
  return record == kNewRecord ? SaveNewRecord(table) : SaveRecord(table);
}

OSErr SelectionArrayTransfer::CopyArraysToSelection(int16_t createNew, int16_t, std::vector<int32_t>* created) {
  TableState* state = CurrentTableState(table_);
  if (!state || !TableDescriptorOf(table_)) return kTableNotValid;
  int32_t values = 0;
  Item item;
  for (int32_t k = 0; k < GetCount(); ++k)
    if (ItemAt(k, &item) && item.field != 0 && IsArrayTag(item.array->tag) && ValueArrayCount(item.array) > values)
      values = ValueArrayCount(item.array);
  int32_t count = state->recordCount;
  // The longest field array sets the number of elements. With 5 elements and 3 selected records,
  // createNew gives 5, the last two becoming new records; without it only 3 are written. With
  // fewer elements than records, the remaining records are not touched.
  int32_t total = createNew ? values : (values < count ? values : count);
  // The record numbers are gathered before any record is loaded or saved, so the pairing of
  // elements with records does not depend on what the loop does to the selection.
  std::vector<int32_t> records;
  for (int32_t i = 0; i < total && i < count; ++i) records.push_back(GetSelectedRecord(i, table_));

  TableStateSaver saver(table_);
  // A current record whose subrecords could not all be kept aside would
  // lose them to the writes: give up before touching a record.
  if (saver.saveError) {
    saver.Restore();
    return saver.saveError;
  }
  save_ = 1;
  std::vector<int32_t> locked;
  OSErr firstError = 0;
  for (int32_t i = 0; i < total; ++i) {
    Host().Yield();
    int32_t record = i < count ? records[size_t(i)] : kNewRecord;
    // An error does not stop the loop: later records are still tried. Locked records are collected
    // for the locked set, and of the other errors the first is kept for the result.
    OSErr err = GotoRecord(record, table_);
    state = CurrentTableState(table_);
    if (!err && state->lockedElsewhere) err = kRecordLocked;
    if (!err) err = WriteRecord(table_, record, i + 1);
    // A saved new record is current under its number until it is unloaded.
    if (!err && record == kNewRecord && created) created->push_back(state->currentRecord);
    if (err == kRecordLocked)
      locked.push_back(record);
    else if (err && !firstError)
      firstError = err;
    UnloadRecord(table_);
    // Unloading let go of the lock the kept-aside current record still needs.
    if (record == saver.savedRecord && saver.savedRecordLocked) LockRecord(table_, record);
  }
  saver.Restore();
  save_ = 0;
  // Called even when no record was locked, with a count of 0. Locked records alone are not
  // reported as an error; an earlier write error takes precedence over a failure here.
  const OSErr kept = PutInLockedSet(table_, locked.data(), int32_t(locked.size()));
  return firstError ? firstError : kept;
}

// Blob and 8-byte arrays are refused. The check is made array by array, so those before a refused
// one are already in the stream when this returns an error.
OSErr SelectionArrayTransfer::WriteArrays(MemStream* stream) {
  Item item;
  for (int32_t k = 0; k < GetCount(); ++k) {
    ItemAt(k, &item);
    uint8_t tag = item.array->tag;
    if (tag == kTagBlobArray || tag == kTagEightByteArray) return kBadArray;
    if (OSErr err = MemStreamWriteValue(stream, item.array)) return err;
  }
  return 0;
}

// Expects the same fields added in the same order as on the writing side, since the stream is read
// by position. Each old value is cleared before its replacement is read, so a failure leaves the
// earlier arrays replaced. Element storage is not checked here; GetElement does that on use.
OSErr SelectionArrayTransfer::ReadArrays(MemStream* stream) {
  Item item;
  for (int32_t k = 0; k < GetCount(); ++k) {
    ItemAt(k, &item);
    ClearValue(item.array);
    if (OSErr err = MemStreamReadValue(stream, item.array)) return err;
    if (!IsArrayTag(item.array->tag)) return kBadArray;
  }
  return 0;
}
