// Field references of running code: resolving a field-reference token to
// the table definition, record buffer and field it names, reading and
// writing that field in the current record, and the process's subtable path
// through which the fields of a subtable form resolve.
//
// A token with table 0 belongs to the running method's table context
// (ExecutionContext's descriptor and record). A field of a table reads the
// table's current record (engine table state); a field of a subtable reads
// the current subrecord reached through the current subrecords.
//
// Ownership: descriptors belong to the structure, record buffers to the
// table states; GetFieldRefValue gives the caller a value of its own.
//
// Errors: ResolveFieldRef answers 0 when the field does not resolve (no
// such field or table, or no current record); the Get/Set functions then
// report run-time error kErrNoField (eval.h) and answer it. SetFieldRefValue
// reports kErrTypeMismatch for a value the field's type cannot take.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/language_token.h"
#include "platform/base/types.h"

struct RecordBuffer;

// The field number (> 0) with *descriptor, *record set, or 0. contextTable and
// contextRecord are the running method's table context (null for none).
int16_t ResolveFieldRef(const Token* token, Handle* descriptor, RecordBuffer** record,
                        int16_t* field, Handle contextTable, RecordBuffer* contextRecord);
// The same in the running method's table context.
int16_t ResolveFieldRef(const Token* token, Handle* descriptor, RecordBuffer** record,
                        int16_t* field);

// Reads the field into value (its tag is the field's type). While
// KeepFixedStringField is set and value holds a fixed-length string, the
// value keeps that form (the field's text cut to its declared length).
int16_t GetFieldRefValue(const Token* token, TaggedValue* value);
extern int16_t KeepFixedStringField;

// Assigns the value (converted to the field's type) to the field of the
// current record: the record is marked modified and the field changed. The
// value stays the caller's.
int16_t SetFieldRefValue(const Token* token, const TaggedValue* value);

// Points the running context's record at the current record of its table,
// following the context's subtable path.
void RefreshContextRecord();
// Stores into *record the current record of table |tableNumber|, or, when
// table is a subtable's definition, the current subrecord reached through
// the process's subtable path. Nothing for a null table.
void RefreshRecordBuffer(Handle table, RecordBuffer** record, int16_t tableNumber);

// The process's subtable path: one subtable field per level.
void PushSubtablePath(int16_t field);
void PopSubtablePath();
