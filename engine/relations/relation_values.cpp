/*
 * Makes byte keys out of field values and compares stored records by them. RelationKeyOf defines
 * the key, BufferFieldKey applies it to a record in memory and StoredFieldKey to one loaded for
 * the purpose. SelectionKeys gathers the keys of one side and MarkMatchingRecords scans the other
 * side for them, so both must go through the same RelationKeyOf to match.
 */
#include "engine/relations/relation_values.h"

#include <cstring>

#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "foundation/memory/bits.h"
#include "foundation/text/text_compare.h"

namespace {

// Progress is reported every this many records.
constexpr int32_t kProgressStep = 256;

void Append(RelationKey* key, const void* bytes, size_t n) {
  key->append(static_cast<const char*>(bytes), n);
}

// Reads the field's key of a stored record; *has is false when the record
// is deleted or its value has no key.
OSErr StoredFieldKey(int16_t table, int32_t record, int16_t field, RelationKey* key, bool* has,
                     TaggedValue* value = nullptr) {
  *has = false;
  Handle d = TableDescriptorOf(table);
  RecordBuffer* buffer = nullptr;
  OSErr err = LoadRecordIntoBuffer(d, &buffer, record, table);
  // A deleted record is not an error here: *has remains false and the scans go on to the next one.
  if (err == kRecordDeleted) return 0;
  if (err) return err;
  *has = BufferFieldKey(d, buffer, field, key, value);
  DisposeRecordBuffer(d, buffer);
  return 0;
}

}  // namespace

bool RelationKeyOf(const TaggedValue& value, RelationKey* key) {
  key->assign(1, char(value.tag));
  switch (value.tag) {
    case kTagAlpha:
    case kTagFixedString: {
      key->front() = char(kTagAlpha);
      ConstStringPtr text = ValueString(&value);
      // The length byte is at most 255, so the text fits.
      uint8_t folded[256];
      std::memcpy(folded, text + 1, text[0]);
      ConvertTextInPlace(folded, text[0]);
      // ConvertTextInPlace leaves the folded length in ConvertedLength, which must be read before
      // another conversion runs.
      Append(key, folded, size_t(ConvertedLength));
      return true;
    }
    case kTagReal: {
      double x = ValueReal(&value);
      // Keys are compared by bytes, where the two zeros differ in the sign bit although == holds
      // them equal.
      if (x == 0) x = 0;  // -0 relates to 0
      Append(key, &x, sizeof x);
      return true;
    }
    case kTagDate: {
      DateRec date = ValueDate(&value);
      int16_t parts[3] = {date.year, date.month, date.day};
      Append(key, parts, sizeof parts);
      return true;
    }
    case kTagBoolean:
      key->push_back(char(ValueBoolean(&value) ? 1 : 0));
      return true;
    case kTagInteger:
    case kTagLongint:
    case kTagTime:
    case kTagEightByte:
      // The kind byte comes first, so an integer 5 has a 3-byte key and a longint 5 a 5-byte one,
      // and the two do not match.
      Append(key, value.payload, value.tag == kTagInteger ? 2 : value.tag == kTagEightByte ? 8 : 4);
      return true;
    default:
      // The kind byte is already in *key at this point, so callers must not use the key after
      // false.
      return false;
  }
}

bool BufferFieldKey(Handle descriptor, const RecordBuffer* buffer, int16_t field, RelationKey* key,
                    TaggedValue* value) {
  TaggedValue v{};
  if (!buffer || GetFieldValue(descriptor, buffer, field, &v) != 0 || !RelationKeyOf(v, key)) return false;
  // Only values without handles have keys: a copy owns nothing.
  if (value) *value = v;
  return true;
}

OSErr SelectionKeys(int16_t table, int16_t field, RelationKeys* keys) {
  const TableState* state = CurrentTableState(table);
  if (!state) return kTableNotValid;
  for (int32_t i = 0; i < state->recordCount; ++i) {
    int32_t record = GetSelectedRecord(i, table);
    if (record < 0 || record >= kFirstTransactionRecord) continue;
    RelationKey key;
    TaggedValue value{};
    bool has = false;
    if (OSErr err = StoredFieldKey(table, record, field, &key, &has, &value)) return err;
    // A repeated key keeps the value of the first record that had it.
    if (has) keys->emplace(std::move(key), value);
  }
  return 0;
}

OSErr MarkMatchingRecords(int16_t table, int16_t field, const RelationKeys& keys, uint8_t* bits,
                          bool firstOnly, int32_t* first) {
  if (first) *first = -1;
  int32_t slots = TableSlotCount(table);
  OSErr err = 0;
  // Without keys nothing can match, so the loop ends before it reads a record.
  for (int32_t record = 0; record < slots && !keys.empty(); ++record) {
    if (record % kProgressStep == 0) Host().Progress(record, slots);
    RelationKey key;
    bool has = false;
    if ((err = StoredFieldKey(table, record, field, &key, &has)) != 0) break;
    if (!has || !keys.count(key)) continue;
    if (bits) BitSet(bits, record);
    if (firstOnly) {
      if (first) *first = record;
      break;
    }
  }
  return err;
}
