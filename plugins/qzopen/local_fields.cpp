/*
 * Moves one field at a time between the host's current record and a TaggedValue. Each access looks
 * up the field's type through CallHost, refuses types outside a fixed list, and builds a value of
 * the matching kind. FromBlock and ToBlock carry that value across the EntryParamBlock, while
 * AssignVariableValue and ReadVariableValue convert it for the caller. Text and picture handles
 * have one owner at a time, so each crossing clears the side that gave the handle up.
 */
#include "plugins/qzopen/local_fields.h"

#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/qzopen_host.h"

namespace qzopen {
namespace {

constexpr int16_t kSubtableType = 7;
constexpr uint8_t kAlphaFieldRoom = 80;

// Negative numbers fail here, so FieldType's -1 for a failed lookup is refused along with the
// unsupported types.
bool TransferableType(int16_t t) { return (t >= 0 && t <= 4) || t == 6 || t == 8 || t == 9 || t == 11 || t == 30; }

int16_t FieldType(int16_t table, int16_t field) {
  EntryParamBlock block{};
  block.first = table;
  block.second = field;
  if (CallHost(EX_FIELD_PROPERTIES, &block) != 0) return -1;
  return int16_t(block.long1);
}

// The value a field of the type holds, in the kind the conversions work on:
// an alpha field as a fixed string of its room, an integer as a longint.
void FieldValueOf(int16_t type, TaggedValue* v) {
  switch (type) {
    case 0:
      InitValue(v, kTagFixedString);
      SetValueStringLength(v, kAlphaFieldRoom);
      return;
    case 3: InitValue(v, kTagPicture); return;
    case 8: InitValue(v, kTagLongint); return;
    // The remaining transferable types use their field type number directly as the value's tag.
    default: InitValue(v, uint8_t(type)); return;
  }
}

// The field's value from the block the host filled (handles taken over).
void FromBlock(int16_t type, EntryParamBlock* block, TaggedValue* v) {
  FieldValueOf(type, v);
  switch (type) {
    case 0: PTextCopyMax(block->text2, ValueString(v), kAlphaFieldRoom); return;
    case 1: SetValueReal(v, block->value.real); return;
    case 2:
      SetValueTextHandle(v, block->data);
      // A missing handle or a size of zero or less gives length 0, so the length never claims
      // bytes without a handle.
      SetValueTextLength(v, block->data != nullptr && block->dataSize > 0 ? uint16_t(block->dataSize) : 0);
      // The value owns the handle from here and ReleaseValue lets it go; a pointer left in the
      // block would make a second owner.
      block->data = nullptr;
      return;
    case 3: case 30:
      SetValueDataHandle(v, block->data);
      SetValueDataSize(v, block->data != nullptr && block->dataSize > 0 ? uint32_t(block->dataSize) : 0);
      block->data = nullptr;
      return;
    case 4: {
      DateRec d;
      std::memcpy(&d, block->date, sizeof d);
      SetValueDate(v, d);
      return;
    }
    case 6: SetValueBoolean(v, block->shortValue != 0 ? 1 : 0); return;
    // Integers arrive in the 16-bit member and are widened with their sign: -5 stays -5 as a
    // longint.
    case 8: SetValueLongint(v, block->shortValue); return;
    default: SetValueLongint(v, int32_t(block->objectValue)); return;
  }
}

// The value into the block for the host to set (its handle passes to the
// host with the call).
void ToBlock(int16_t type, TaggedValue* v, EntryParamBlock* block) {
  switch (type) {
    case 0: PTextCopyMax(ValueString(v), block->text2, kAlphaFieldRoom); return;
    case 1: block->value.real = ValueReal(v); return;
    case 2:
      block->data = ValueTextHandle(v);
      block->dataSize = block->data != nullptr ? ValueTextLength(v) : 0;
      // Detached so that the caller's later ReleaseValue can't free a handle already passed to the
      // host.
      SetValueTextHandle(v, nullptr);
      return;
    case 3: case 30:
      block->data = ValueDataHandle(v);
      block->dataSize = block->data != nullptr ? int32_t(ValueDataSize(v)) : 0;
      SetValueDataHandle(v, nullptr);
      return;
    case 4: {
      const DateRec d = ValueDate(v);
      std::memcpy(block->date, &d, sizeof d);
      return;
    }
    case 6: block->shortValue = ValueBoolean(v) != 0 ? 1 : 0; return;
    case 8: block->shortValue = int16_t(ValueLongint(v)); return;
    default: block->objectValue = ValueLongint(v); return;
  }
}

// Takes any text or picture handle out of `value` whether or not the host accepts it; the caller
// must not expect to find it there afterwards.
int16_t SetField(int16_t table, int16_t field, int16_t type, TaggedValue* value) {
  EntryParamBlock block{};
  block.first = table;
  block.second = field;
  ToBlock(type, value, &block);
  const int16_t e = CallHost(EX_FIELD_SET, &block);
  // A refused value's handle stays ours.
  if (e != 0) FreeHandle(block.data);
  return e;
}

}  // namespace

// The table is checked before the field count is asked for, since that request needs a valid
// table. With 10141 `*type` stays -1; with 10142 it holds the refused type, or -1 if the lookup
// failed.
int16_t CheckLocalField(int16_t table, int16_t field, int16_t* type) {
  *type = -1;
  EntryParamBlock block{};
  if (CallHost(EX_TABLE_COUNT, &block) != 0 || table < 1 || table > block.long1) return kErrLocalNumbers;
  block = EntryParamBlock{};
  block.first = table;
  if (CallHost(EX_FIELD_COUNT, &block) != 0 || field < 1 || field > block.long1) return kErrLocalNumbers;
  *type = FieldType(table, field);
  return TransferableType(*type) ? 0 : kErrLocalType;
}

int16_t WriteLocalField(int16_t table, int16_t field, const FormatTexts& f, const TaggedValue* v) {
  const int16_t type = FieldType(table, field);
  if (!TransferableType(type)) return kErrLocalType;
  TaggedValue value;
  FieldValueOf(type, &value);
  // Conversion works on a local value, so a failed one skips SetField and leaves the record's
  // field untouched. ReleaseValue runs on both paths.
  int16_t e = AssignVariableValue(&value, f, v);
  if (e == 0) e = SetField(table, field, type, &value);
  ReleaseValue(&value);
  return e;
}

int16_t ReadLocalField(int16_t table, int16_t field, const FormatTexts& f, TaggedValue* v) {
  const int16_t type = FieldType(table, field);
  if (!TransferableType(type)) return kErrLocalType;
  EntryParamBlock block{};
  block.first = table;
  block.second = field;
  if (CallHost(EX_FIELD_GET, &block) != 0) {
    // No value has taken over the block yet, so a handle left in it has to be freed here.
    FreeHandle(block.data);
    return 0;
  }
  TaggedValue value;
  FromBlock(type, &block, &value);
  const int16_t e = ReadVariableValue(&value, f, v);
  ReleaseValue(&value);
  return e;
}

// Sends a freshly initialised value through SetField. Unknown types, subtables and other
// untransferable types are left alone, and a refusal by the host isn't reported.
void ClearLocalField(int16_t table, int16_t field) {
  const int16_t type = FieldType(table, field);
  if (type < 0 || type == kSubtableType || !TransferableType(type)) return;
  TaggedValue value;
  FieldValueOf(type, &value);
  (void)SetField(table, field, type, &value);
}

}  // namespace qzopen
