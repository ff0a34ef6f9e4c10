/*
 * Counts and reaches the subrecords of a subtable field by following `next` from the chain head,
 * which ChainHead takes out of the field's value.
 */
#include "engine/records/subrecord_walk.h"

#include <cstring>

#include "engine/records/record_buffer.h"
#include "engine/structure/field_types.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/tagged_value.h"

namespace {

RecordBuffer* ChainHead(Handle descriptor, const RecordBuffer* record, int16_t field) {
  if (!descriptor || !record || field < 1 || field > DescriptorFieldCount(descriptor) ||
      FieldTypeOf(descriptor, field) != kFieldSubtable)
    return nullptr;
  TaggedValue value;
  if (GetFieldValue(descriptor, record, field, &value) != 0 || value.tag != kTagSubtable) return nullptr;
  RecordBuffer* first = nullptr;
  // The payload holds the pointer to the first subrecord as raw bytes; a null one is an empty
  // chain.
  std::memcpy(&first, value.payload, sizeof first);
  return first;
}

}  // namespace

int32_t SubrecordCount(Handle descriptor, const RecordBuffer* record, int16_t field) {
  int32_t count = 0;
  for (RecordBuffer* s = ChainHead(descriptor, record, field); s; s = s->next) ++count;
  return count;
}

RecordBuffer* NthSubrecord(Handle descriptor, const RecordBuffer* record, int16_t field, int32_t n) {
  if (n < 1) return nullptr;
  RecordBuffer* s = ChainHead(descriptor, record, field);
  // Subrecord 3 is two steps from the head. Each call starts at the head again, so visiting a
  // whole chain by number costs quadratic time.
  for (int32_t i = 1; s && i < n; ++i) s = s->next;
  return s;
}
