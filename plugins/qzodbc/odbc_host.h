// QZODBC's one gate to the server: the call-back kept at initialisation and
// the host operations built on it (structure names, field values, variables
// and arrays by name, records, the working set "zzDBSet", processes and
// methods). Every entry code goes through CallHost, so a scripted host sees
// them all. Values read from the host are copies the caller owns
// (ReleaseValue frees their handles).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"

namespace qzodbc {

void KeepHost(HostEntryProc host);
bool HasHost();
// Keeps the current resource file and drawing port, sends -code; without a
// call-back the block's error becomes 2. Answers the block's error.
OSErr CallHost(int16_t code, EntryParamBlock* block);

// Host settings read at initialisation.
void SetRealSize(int32_t size);  // 8 or 10
int32_t RealSize();
void SetHostVersion(int16_t version);
int16_t HostVersion();
void SetVariablePrefixes(ConstStringPtr interprocess, ConstStringPtr host);
// Whether the text is exactly one of the two variable prefixes.
bool IsVariablePrefix(ConstStringPtr text);

// Structure.
int16_t TableCount();
int16_t FieldCount(int16_t table);
void TableName(int16_t table, StringPtr out);
void BracketedTableName(int16_t table, StringPtr out);
void FieldName(int16_t table, int16_t field, StringPtr out);
int16_t FieldType(int16_t table, int16_t field);  // -1 on error
void FieldReference(int16_t table, int16_t field, StringPtr out, int16_t* type);
void FindName(ConstStringPtr name, int16_t* table, int16_t* field);
// A field's properties (entry code 12): false when the host refused.
struct FieldProps {
  Str255 name;
  int16_t type;
  int16_t length;   // alpha fields
  bool indexed;
  uint16_t flags;   // 0x4000: a unique index
};
bool GetFieldProperties(int16_t table, int16_t field, FieldProps* out);

// Field values of the table's current record (entry codes 17 and 18). The
// block's typed positions hold the value; a handle that GetField gives is
// the caller's, one given to SetField becomes the record's.
int16_t GetField(int16_t table, int16_t field, EntryParamBlock* block);
int16_t SetField(int16_t table, int16_t field, EntryParamBlock* block);
Handle FieldPicture(int16_t table, int16_t field);
Handle FieldText(int16_t table, int16_t field, int32_t* length);

// Records: true when the host reported an error.
bool CreateRecord(int16_t table);
bool SaveRecord(int16_t table);

// Variables by name. GetValue answers the host's error; the value is the
// caller's. SetValue copies the value into the variable.
int16_t GetValue(ConstStringPtr name, TaggedValue* value);
int16_t SetValue(ConstStringPtr name, const TaggedValue* value);
uint8_t ValueType(ConstStringPtr name);  // kTagUndefined when it cannot be read
void SetOK(int32_t value);
// Frees what a value read from the host holds and makes it undefined.
void ReleaseValue(TaggedValue* value);

// Arrays. ElementSize: 0 for a value that is not an array of these kinds.
int32_t ElementSize(const TaggedValue* array);
// Appends one element (given as a value of the element's kind: real, integer,
// longint, date, text, picture or BLOB, alpha, boolean) and assigns the array
// back. The text, picture or BLOB handle of the element value is taken.
// 0, or 1012 (not an array, no storage), 1013 (memory).
OSErr AppendToArray(ConstStringPtr name, TaggedValue* element);

// Processes and methods.
int32_t CurrentProcess();
void GiveWay();
int16_t FindMethod(ConstStringPtr name);

// The working set "zzDBSet" of a fetch into records.
OSErr CreateWorkingSet(int16_t table);
OSErr AddToWorkingSet(int16_t table, int32_t* record);
OSErr UseWorkingSet(int16_t table);
// The host clears a set through the table it belongs to.
OSErr ClearWorkingSet(int16_t table);

// Conversion of a number to the host's text (entry code 47).
void NumberText(uint8_t fieldType, double value, StringPtr out);

}  // namespace qzodbc
