// The host bridge's structure, record and field operations: tables and
// fields by number or name (physical numbers, or those of the user's
// structure view when `view` is true), the current record and selection of a
// table, named selections, and field values.
//
// Each operation is one or two host calls (entry_param_block.h); a host error
// at +270 gives the operation's failure value (0, -1, false, a cleared
// string, null). Values given back as framework values are new and the
// caller's to delete.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VString;
class VValue;
class VFieldStream;

int16_t CountTables(bool view);
int16_t CountFields(int16_t table, bool view);
void GetTableName(VString* name, int16_t table, bool view);
bool IsTableVisible(int16_t table, bool view);
// The host's type code of the field, or -1.
int16_t GetFieldType(int16_t table, int16_t field, bool view);
void GetFieldName(VString* name, int16_t table, int16_t field, bool view);
bool IsFieldIndexed(int16_t table, int16_t field, bool view);
bool IsFieldVisible(int16_t table, int16_t field, bool view);
bool FieldFlagBit10(int16_t table, int16_t field, bool view);
bool FieldFlagBit11(int16_t table, int16_t field, bool view);
void GetFieldRelation(int16_t table, int16_t field, int16_t* outTable, int16_t* outField, int32_t* outHandle,
                      bool view);
// "[Table]Field" or a table or field name; both outputs 0 unless found.
void FindByName(const VString* name, int16_t* outTable, int16_t* outField, bool view);
// The table of "[name]".
int16_t TableOfFieldReference(const VString* name, bool view);
// "[" table name "]" field name; empty on any error.
void FieldReferenceText(VString* text, int16_t table, int16_t field, bool view);

// The user's structure view and the physical numbering, both ways; the
// numbers are replaced in place when a view exists.
bool IsViewDefined();
bool ViewTableToReal(int16_t* table);
bool ViewFieldToReal(int16_t* table, int16_t* field);
bool RealTableToView(int16_t* table);
bool RealFieldToView(int16_t* table, int16_t* field);

// The record and selection commands answer the host's error.
OSErr CreateRecord(int16_t table);
OSErr HostSaveRecord(int16_t table);
OSErr NextRecord(int16_t table, uint8_t load1, uint8_t load2);
OSErr PreviousRecord(int16_t table, uint8_t load1, uint8_t load2);
// n is 1-based; answers the host's error.
OSErr GotoSelectedRecord(int16_t table, int32_t n, uint8_t load1, uint8_t load2);
int32_t SelectionSize(int16_t table);
// -1 when the host answers no record (or refuses).
int32_t CurrentRecordNumber(int16_t table);
// 1 for the first record of the selection; 0 on error.
int32_t SelectedRecordNumber(int16_t table);
OSErr ReloadRecord1(int16_t table);
OSErr ReloadRecord2(int16_t table);
bool IsRecordLocked(int16_t table);
// which: 1 or 2, the table's first or second access group.
bool TableAccess(int16_t table, int16_t which);
uint8_t TableProcessBit(int16_t table);

// A sort criterion: the host's sort by these, in order.
struct HostSortCriterion {
  int16_t table;
  int16_t field;
  uint8_t ascending;
};
OSErr HostSortSelection(int16_t table);
// Nothing is sent for an empty list.
OSErr HostSortSelectionBy(const HostSortCriterion* criteria, int16_t count);
OSErr QuerySelection(int16_t table);
uint8_t SelectThroughRelation(int16_t table, int16_t field);
OSErr SelectRelated(int16_t table, int16_t field);
OSErr CopyToNamedSelection(int16_t table, const VString* name, uint8_t flag);
OSErr UseNamedSelection(const VString* name);
OSErr ClearNamedSelection(const VString* name);
// The two longs of the object travel at +272/+276; the table and field come
// back through the variables, left as they were when the host refuses.
void ChooseTableField(const int32_t object[2], int16_t* table, int16_t* field, bool view);
int32_t SubtableCount(int16_t table, int16_t field);
VValue* GetSubrecordValue(int16_t table, int16_t field, int32_t subfield, int32_t subrecord, bool view);
VValue* GetHostFieldValue(int16_t table, int16_t field, bool view);
// mode 1, 3 or 4; 0 when the result is not a number.
double EvaluateField(int16_t table, int16_t field, int32_t mode);
OSErr RedrawFieldObjects(int16_t table, int16_t field);
int16_t CurrentProcessTable();
// The running process's default table (entry code 538), 0 for none or when
// the host refuses.
int16_t DefaultProcessTable();
// Asks the host whether it holds data of the table ready (entry code 519:
// +0 the table, +272 the data word in and out); false when the host does
// not answer, the word then left as it was.
bool TableDataReady(int16_t table, int32_t* word);
OSErr Relation344(int16_t table, int16_t field, Handle handle, bool view);
OSErr Relation345(intptr_t pointer, bool view);

// The data of a text, picture or binary field of the current record
// (host types 2, 3 and 30), for VFieldStream.
bool GetFieldData(VFieldStream* stream);
bool SetFieldData(VFieldStream* stream);
