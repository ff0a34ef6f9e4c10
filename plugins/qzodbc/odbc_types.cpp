/*
 * Works out how a bound column or parameter travels between the host and the data source: field
 * type, C type, buffer size, SQL type and precision. The caller fills in the item's valueType (and
 * sqlType for a column) first; the Prepare functions read those, record their choice in the item
 * and end in Allocate, which gives it a zeroed buffer. ParameterSqlType completes a parameter's
 * description separately. The remaining routines reset records and cut dotted names into parts.
 */
#include "plugins/qzodbc/odbc_types.h"

#include <cstring>
#include <initializer_list>

#include "platform/mem/handles.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {

namespace {

bool In(int16_t v, std::initializer_list<int16_t> set) {
  for (int16_t x : set)
    if (x == v) return true;
  return false;
}

// The item's bufferSize must be set before this runs, since the block's size is worked out from
// it. An earlier buffer is freed first, so item->buffer must be null or a live block on entry. The
// caller's result is passed through unless the allocation fails, which turns it into -1.
int16_t Allocate(BoundItem* item, int16_t result) {
  if (item->buffer) FreeBlock(item->buffer);
  item->buffer = AllocBlock(AllocatedBufferSize(item));
  if (item->buffer == nullptr) return -1;
  std::memset(item->buffer, 0, size_t(AllocatedBufferSize(item)));
  return result;
}

}  // namespace

int16_t SqlTypeToFieldType(int16_t sqlType, int16_t hostVersion) {
  switch (sqlType) {
    case SQL_CHAR: case SQL_TIMESTAMP: case SQL_VARCHAR: case SQL_BINARY: case SQL_VARBINARY: return kFieldAlpha;
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_FLOAT: case SQL_REAL: case SQL_BIGINT: case SQL_DOUBLE: return kFieldReal;
    case SQL_INTEGER: return kFieldLongint;
    case SQL_SMALLINT: case SQL_TINYINT: return kFieldInteger;
    case SQL_DATE: return kFieldDate;
    case SQL_TIME: return kFieldTime;
    case SQL_BIT: return kFieldBoolean;
    case SQL_LONGVARCHAR: return kFieldText;
    case SQL_LONGVARBINARY: return hostVersion < 0x600 ? kFieldPicture : kFieldBlob;
    // A type without a mapping comes back unchanged, so the caller then holds the SQL code itself
    // and not a field type.
    default: return sqlType;
  }
}

int32_t AllocatedBufferSize(const BoundItem* item) {
  // For example, 6 gives 256, 255 gives 256, 256 gives 257 and 32700 gives 32701.
  const int32_t size = item->bufferSize;
  // Room for a value's text form (a number, a date) whatever the size.
  return size < 256 ? 256 : size + 1;
}

int16_t PrepareColumnBuffer(BoundItem* item) {
  const int16_t sql = item->sqlType;
  const int16_t host = item->valueType;
  int16_t c = SQL_C_CHAR;
  int32_t size = 256;
  int16_t result = 1;
  // Types outside the table still get the 256-byte text buffer; the 255 tells the caller that the
  // type was not recognised.
  if (sql < -10 || sql > 12 || sql == 0) {
    result = 255;
  } else if (sql == SQL_DATE) {
    // The C date structure is three 16-bit numbers, 6 bytes; as text, "2001-02-03" needs ten
    // characters and its zero.
    if (In(host, {4, 17})) c = SQL_C_DATE, size = 6;
    else size = 11;
  } else if (sql == SQL_TIME) {
    if (host == 11) c = SQL_C_TIME, size = 6;
    else size = 11;
  } else if (sql == SQL_TIMESTAMP) {
    if (In(host, {1, 4, 9, 11, 14, 15, 16, 17})) c = SQL_C_TIMESTAMP, size = 16;
    else size = 22;
  } else if (sql == SQL_LONGVARCHAR || sql == -10) {
    size = 32761;
  } else if (In(sql, {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY})) {
    // Bound to another host type, a binary column keeps the defaults: character data in 256 bytes.
    if (In(host, {3, 10, 19, 30})) c = SQL_C_BINARY, size = 32700;
  } else if (In(sql, {SQL_CHAR, SQL_VARCHAR, -8, -9})) {
    // Character columns are tested before the host type, so one bound to a number variable is
    // still fetched as text.
    size = 256;
  } else if (In(host, {1, 14})) {
    c = SQL_C_DOUBLE, size = 8;
  } else if (In(host, {6, 22})) {
    c = SQL_C_BIT, size = 1;
  } else if (In(host, {8, 15})) {
    c = SQL_C_SHORT, size = 2;
  } else if (In(host, {9, 16})) {
    c = SQL_C_LONG, size = 4;
  } else {
    size = 12;
  }
  item->columnCType = c;
  item->bufferSize = size;
  return Allocate(item, result);
}

int16_t PrepareParameterBuffer(BoundItem* item) {
  const int16_t host = item->valueType;
  // Without the binary flag numbers, dates and times go as text. Their bufferSize stays the small
  // binary one (2 for an integer), and the 256-byte minimum in AllocatedBufferSize is what makes
  // room for the characters.
  const bool binary = item->binary == 1;
  int16_t c = SQL_C_CHAR;
  int32_t size = 256;
  int16_t result = 1;
  if (In(host, {0, 5, 6, 7, 13, 21, 22, 24})) {
    size = 256;
  } else if (In(host, {1, 14})) {
    if (binary) c = SQL_C_DOUBLE;
    size = 8;
  } else if (In(host, {2, 18})) {
    size = 32761;
  } else if (In(host, {3, 10, 19, 30})) {
    c = SQL_C_BINARY, size = 32701;
  } else if (In(host, {4, 11, 17})) {
    if (binary) c = SQL_C_TIMESTAMP;
    size = 10;
  } else if (In(host, {8, 15})) {
    if (binary) c = SQL_C_SHORT;
    size = 2;
  } else if (In(host, {9, 16})) {
    if (binary) c = SQL_C_LONG;
    size = 4;
  } else {
    result = 255;
  }
  item->inputCType = c;
  item->columnCType = c;
  item->bufferSize = size;
  return Allocate(item, result);
}

// A host type in none of these lists leaves sqlType and precision as they were.
void ParameterSqlType(BoundItem* item) {
  const int16_t host = item->valueType;
  if (In(host, {0, 5, 7, 13, 21, 24})) item->sqlType = SQL_CHAR, item->precision = 255;
  else if (In(host, {1, 14})) item->sqlType = SQL_FLOAT, item->precision = 8;
  else if (In(host, {2, 18})) item->sqlType = SQL_LONGVARCHAR, item->precision = 32761;
  else if (In(host, {3, 10, 19, 30})) item->sqlType = SQL_LONGVARBINARY, item->precision = 32701;
  else if (In(host, {4, 11, 17})) item->sqlType = SQL_TIMESTAMP, item->precision = 16;
  else if (In(host, {6, 22})) item->sqlType = SQL_BIT, item->precision = 1;
  else if (In(host, {8, 15})) item->sqlType = SQL_SMALLINT, item->precision = 2;
  else if (In(host, {9, 16})) item->sqlType = SQL_INTEGER, item->precision = 4;
}

// The buffer pointer is dropped, not freed, so a block the item owns must be released before this
// call. valueType and binary keep their values.
void ClearBoundItem(BoundItem* item) {
  item->table = 0;
  item->field = 0;
  item->variableName[0] = 0;
  item->columnName[0] = 0;
  item->sqlType = item->kind = item->number = item->columnCType = item->inputCType = 0;
  item->bufferSize = 0;
  item->precision = 0;
  item->scale = item->nullable = 0;
  item->buffer = nullptr;
  item->indicator = nullptr;
}

void InitStatementRecord(const OdbcConnection* connection, OdbcStatement* statement) {
  statement->tag = kStatementTag;
  statement->items = nullptr;
  statement->resultColumns = 0;
  statement->reserved = 0;
  statement->hstmtBlock = nullptr;
  statement->cursorName[0] = 0;
  // Emptied first because the login is appended below to whatever the field holds.
  statement->loginName[0] = 0;
  Str255 login;
  CStringToPString(connection->loginName, login);
  AppendPString(statement->loginName, login);
}

void SplitQualifiedName(ConstStringPtr name, StringPtr catalog, StringPtr qualifier, StringPtr column) {
  const int16_t first = FindCharNth(name, '.', 0);
  const int16_t second = FindCharNth(name, '.', 1);
  Str255 copy;
  // Reading from a copy lets an output be the same string as the name.
  CopyPString(name, copy);
  if (first < 0) {
    if (column) CopyPString(copy, column);
    return;
  }
  if (second < 0) {
    if (qualifier) BytesToPString(copy + 1, uint8_t(first), qualifier);
    if (column) BytesToPString(copy + 2 + first, uint8_t(copy[0] - first - 1), column);
    return;
  }
  // With two dots the qualifier keeps the catalog in front: "a.b.c" has its dots at 1 and 3 and
  // gives "a", "a.b" and "c".
  if (catalog) BytesToPString(copy + 1, uint8_t(first), catalog);
  if (qualifier) BytesToPString(copy + 1, uint8_t(second), qualifier);
  if (column) BytesToPString(copy + 2 + second, uint8_t(copy[0] - second - 1), column);
}

}  // namespace qzodbc
