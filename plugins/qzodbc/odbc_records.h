// The records QZODBC keeps for the language's numbers: a connection (an
// ODBC connection handle and its login name), a statement (its ODBC
// statement handle, its bound items, its result-column count) and the bound
// items of a statement. They stay in the process; handles are native.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzodbc {

constexpr uint32_t kConnectionTag = 0x4C6F6720;  // 'Log '
constexpr uint32_t kStatementTag = 0x50726F63;   // 'Proc'
constexpr int32_t kNameBufferSize = 80;           // 79 characters and a zero

struct OdbcConnection {
  uint32_t tag;
  void* hdbc;
  char loginName[kNameBufferSize];  // upper-cased, zero-terminated
};

struct OdbcStatement {
  uint32_t tag;
  Handle items;           // BoundItemTable, null until something is bound
  int16_t resultColumns;  // written by SQLNumResultCols before a fetch loop
  int16_t reserved;
  void** hstmtBlock;      // the block that holds the HSTMT
  uint8_t cursorName[19];
  Str255 loginName;
};

// One field or variable bound to a parameter or a result column.
struct BoundItem {
  int16_t table;       // 0 for a variable
  int16_t field;
  int16_t valueType;
  uint8_t variableName[32];
  uint8_t columnName[64];
  uint8_t columnTable[64];
  // From here to the buffer, cleared by ClearBoundItem.
  int16_t sqlType;
  int16_t kind;        // 1, 2, 4, 5 parameters; 10 result column
  int16_t number;      // from 1
  int16_t columnCType;
  int16_t inputCType;
  int32_t bufferSize;
  int32_t precision;
  int16_t scale;
  int16_t nullable;
  Ptr buffer;          // owned by the item
  int16_t binary;      // scalar values travel as C structures
  int64_t* indicator;  // a parameter's length indicator, owned by the item
};

// The item table: a head, then the items.
struct BoundItemTableHead {
  int16_t count;
  int16_t itemSize;
  int32_t reserved;
};

inline BoundItem* Items(Handle table) {
  return reinterpret_cast<BoundItem*>(*table + sizeof(BoundItemTableHead));
}
inline BoundItemTableHead* ItemHead(Handle table) { return reinterpret_cast<BoundItemTableHead*>(*table); }
inline int16_t ItemCount(Handle table) { return table ? ItemHead(table)->count : int16_t(0); }

}  // namespace qzodbc
