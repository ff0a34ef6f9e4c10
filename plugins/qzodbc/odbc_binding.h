// Binding the language's fields and variables (arrays too) to the
// parameters and result columns of a statement, and moving values.
// Parameters are always bound for data at execution: their values are read
// from the database or the language when the driver asks for them, and never
// become SQL text. Columns are read after each fetch with SQLGetData and
// written into their field or variable, or appended to their array; long
// values move in pieces of at most 32700 bytes.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_records.h"

namespace qzodbc {

// 1 or -1 (errors reported: 1003, 1018, 1020, the driver's).
int16_t BindItem(OdbcStatement* statement, int16_t kind, int16_t number, ConstStringPtr name, int16_t binary);
// The value of the input item whose buffer is the token; 1 or -1.
int16_t SendParameterData(OdbcStatement* statement, void* token);
// Binds `column` (a query description's column, its SQL type found when
// the query was opened) as input parameter `number` of the statement, its
// value sent at execution. 1 or -1 (errors reported).
int16_t BindColumnAsParameter(OdbcStatement* statement, int16_t number, const BoundItem* column);
// Grows an item table (made on first use) by one zero-filled item; null
// when memory is short or the table is full.
BoundItem* AppendBoundItem(Handle* table);
// Frees an item's buffer and indicator.
void FreeItemBlocks(BoundItem* item);
// Before an execution: long binary data are announced with their length
// (SQL_LEN_DATA_AT_EXEC), which drivers need to take them in pieces; every
// other parameter stays plain data at execution (-100).
void SetDataLengths(OdbcStatement* statement);
// After a fetch: every bound column (singleColumn 0) or the first item.
int16_t MoveRow(OdbcStatement* statement, int16_t singleColumn);

// Target arrays of the result columns: entry i serves column `columns[i]`
// (i + 1 unless set); an empty name leaves that column unbound.
constexpr int32_t kMaxArrayNames = 22;
struct ArrayBindingList {
  int16_t count = 0;
  Str255 names[64] = {};
  int16_t columns[64] = {};
};
// -1 when the list must be bound (bindMode -1 or above 0), 0 to fetch on
// with the bindings there are. The number of bound columns, or -1.
int32_t FetchIntoArrays(OdbcStatement* statement, int32_t bindMode, ArrayBindingList* list, int32_t maxRows,
                        int16_t singleColumn);
// Commands 4 and 5: the id is a statement (up to 10000) or a connection (a
// private statement is used). 0 when the id is not registered.
int32_t ExecuteIntoArrays(int32_t id, int16_t length, Handle text, int32_t maxRows, ArrayBindingList* list);
// The names from a string or text array (up to its count; an empty element,
// or a text element longer than 62 characters, ends the list).
void NamesFromArray(const TaggedValue* array, ArrayBindingList* list);

// The catalogue commands (45, 51 to 57, 72 to 76): the call's arguments
// and the arrays' names by command; the result as the command gives it.
struct CatalogueArgs {
  Str255 table = {0};
  Str255 second = {0};     // column, or the foreign-key table
  int16_t number = 0;      // column number (72), column type (75)
  ArrayBindingList list;
};
int32_t CatalogueIntoArrays(OdbcStatement* statement, int16_t command, CatalogueArgs* args);
// Command 50: two string arrays (1040 otherwise).
void DataSourcesIntoArrays(ConstStringPtr names, ConstStringPtr descriptions);

// The text a value is sent as (without the binary flag); exposed for tests.
void ValueTextForm(const TaggedValue* value, StringPtr out);

}  // namespace qzodbc
