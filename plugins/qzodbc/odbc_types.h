// Which host field type a data-source column becomes, which C type and
// buffer a bound column or parameter gets, which SQL type a host value is
// sent as; clearing a bound item, setting up a statement record, splitting a
// qualified column name. Host types: the field types (0 alpha, 1 real, 2
// text, 3 picture, 4 date, 6 boolean, 8 integer, 9 longint, 11 time, 30
// BLOB) and the variable kinds grouped with them (14 with 1, 15 with 8, 16
// with 9, 17 with 4, 18 with 2, 19 with 3, 21 with 0, 22 with 6).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_records.h"

namespace qzodbc {

// hostVersion: below 0x600 a long binary column becomes a picture, from
// 0x600 on a BLOB. DOUBLE (8) becomes real, as FLOAT and REAL do.
int16_t SqlTypeToFieldType(int16_t sqlType, int16_t hostVersion);

// Set the item's C type and buffer size and allocate its buffer: 1, 255
// when the SQL type (or host type) has no mapping (a 256-byte text buffer
// still), -1 when the buffer cannot be had.
int16_t PrepareColumnBuffer(BoundItem* item);
int16_t PrepareParameterBuffer(BoundItem* item);
// The SQL type and precision a host value is described with; pictures,
// BLOBs and byte values all as long binary data.
void ParameterSqlType(BoundItem* item);

void ClearBoundItem(BoundItem* item);
void InitStatementRecord(const OdbcConnection* connection, OdbcStatement* statement);

// catalog, qualifier, column: outputs that may be null; an output a case
// does not name is left as it was.
void SplitQualifiedName(ConstStringPtr name, StringPtr catalog, StringPtr qualifier, StringPtr column);

// The bytes an item's buffer gets: its size and a zero, and never less than
// 256, so that the text form of any scalar value (and a timestamp) fits.
int32_t AllocatedBufferSize(const BoundItem* item);

}  // namespace qzodbc
