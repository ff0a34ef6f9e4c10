// Matching the two ends of a relation: each field value becomes a key of
// bytes (its kind, then its value; alpha folded for case and accents as the
// search comparison folds it), so that equal keys are related values.
// Values of different kinds never match; text, picture, BLOB and subtable
// values have no key.
//
// The scans read stored records one at a time and report progress through
// the host (the caller ends it); deleted records are skipped, the running transaction's new
// records are not read. Errors: those of loading a record (record_store.h)
// and -108; a scan that fails leaves the bitmap partly marked.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct RecordBuffer;

using RelationKey = std::string;
// Keys with the value each came from (values without handles).
using RelationKeys = std::map<RelationKey, TaggedValue>;

// False when the value's kind cannot take part in a relation.
bool RelationKeyOf(const TaggedValue& value, RelationKey* key);
// The key of a field of a record buffer (and its value); false as above.
bool BufferFieldKey(Handle descriptor, const RecordBuffer* buffer, int16_t field, RelationKey* key,
                    TaggedValue* value = nullptr);
// Adds the keys of the field over the table's current selection.
OSErr SelectionKeys(int16_t table, int16_t field, RelationKeys* keys);
// Sets the bit of every record of the table whose field's key is in keys
// (bits: a record bitmap of the table's slots). With firstOnly the scan
// stops at the first such record and leaves its number in *first (-1 none).
OSErr MarkMatchingRecords(int16_t table, int16_t field, const RelationKeys& keys, uint8_t* bits,
                          bool firstOnly = false, int32_t* first = nullptr);
