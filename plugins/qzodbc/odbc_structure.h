// Export and import of a table's structure. Export writes, in a data
// source, one CREATE TABLE with a column per exportable field (the SQL type
// names are the driver's own, from SQLGetTypeInfo) and one CREATE INDEX per
// indexed field. Identifiers are written as names, never as values: spaces
// become "_", and a name holding the driver's identifier quote, ";" or a
// control character is written between that quote with the quote doubled.
// Import reads an ODBC table's columns into a table definition for the
// server (entry code 167).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_records.h"

namespace qzodbc {

// Export flags.
constexpr uint16_t kExportReplace = 0x01;
constexpr uint16_t kExportNoText = 0x04;
constexpr uint16_t kExportNoPictures = 0x08;
constexpr uint16_t kExportNoBlobs = 0x10;

// Command 6: 1 done, -1 the CREATE TABLE failed, 0 no statement or no table
// chosen (table 0 asks in the options dialog, which this server cannot show).
int32_t ExportTableStructure(OdbcConnection* connection, int16_t table, uint16_t flags);
// Command 67: 1 done, -1 reading the columns failed, 0 no table chosen.
int32_t ImportTableStructure(OdbcConnection* connection, ConstStringPtr tableName);

// The SQL type a field type exports as; 0 when it is left out.
int16_t ExportSqlType(int16_t fieldType, uint16_t flags);
// The driver's name of an SQL type (for SQL_VARCHAR the first whose
// precision reaches the length); false, 1046 reported, when there is none.
bool SqlTypeName(OdbcStatement* statement, int16_t sqlType, int32_t neededLength, StringPtr name);
// An index's name from the template of list 11774 (^T table, ^C column, each
// cut to (maximum - 4) / 2 characters), then the number.
void IndexName(int32_t maxLength, ConstStringPtr table, ConstStringPtr column, int32_t number, StringPtr out);
// A name as an identifier of the statement (see above).
void IdentifierText(ConstStringPtr name, char quote, std::vector<uint8_t>* out);

// The server's table definition: 46-byte entries below host version 1536,
// 66-byte ones from it on, after a 16-bit count (this machine's order).
struct ImportedColumn {
  Str255 name;
  int16_t fieldType;
  int16_t length;
  bool nullable;
};
std::vector<uint8_t> TableDefinition(const std::vector<ImportedColumn>& columns, int16_t hostVersion);

}  // namespace qzodbc
