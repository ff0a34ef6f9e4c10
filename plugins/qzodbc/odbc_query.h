// Query descriptions: one table of a data source, its columns bound to
// fields or variables, up to seven clause texts and three options, from
// which QZODBC generates a SELECT it opens as an updatable cursor, fetches
// rows into fields, variables or new records, and makes positioned INSERT,
// UPDATE and DELETE statements. The values of an INSERT or UPDATE are bound
// as parameters ("?" markers, sent at execution) and never become SQL text.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_records.h"
#include "plugins/qzodbc/odbc_registry.h"

namespace qzodbc {

constexpr uint32_t kQueryTag = 0x436F6E74;  // 'Cont'
constexpr int16_t kClauseCount = 7;          // FROM, WHERE, GROUP BY, HAVING, CONNECT BY, START WITH, ORDER BY
constexpr int16_t kClauseKeywordList = 11775;

enum StatementMode : int16_t { kSelectText = 0, kInsertText = 1, kUpdateText = 2, kDeleteText = 3 };

struct QueryDescription : QueryDescriptionHead {
  uint32_t tag;
  OdbcStatement* statement;  // the open SELECT
  OdbcStatement* change;     // a positioned change's, freed after use
  Handle columns;            // BoundItemTable of result columns (kind 10), in SELECT order
  Handle texts[4];           // the generated statements by mode, zero-terminated
  Handle clauses[kClauseCount];
  int16_t rows;
  uint8_t forUpdate;
  uint8_t nowait;
  uint8_t distinct;
  Str255 tableName;
};

inline QueryDescription* AsQuery(QueryDescriptionHead* head) { return static_cast<QueryDescription*>(head); }

// Command 22: the id (index + 100), or -1.
int32_t CreateQueryDescription(ConstStringPtr tableName, bool distinct, bool forUpdate, bool nowait);
// The record alone, not registered (the document reader registers later);
// null when memory is short.
QueryDescription* NewQueryDescription(ConstStringPtr tableName, bool distinct, bool forUpdate, bool nowait);
// Registers the record: its id, or -1 (the record disposed of) when the
// registry cannot grow or there is no record.
int32_t RegisterQueryDescription(QueryDescription* query);
// Command 24: 1, or -1 (1007 another table, 1020 an unknown name).
int16_t AddQueryColumn(QueryDescription* query, ConstStringPtr fieldOrVariable, ConstStringPtr columnName);
// Commands 30 and 31: n from 2 to 7 (1029 otherwise). Get answers the
// clause's length and a new handle of its characters (the caller's).
int16_t SetQueryClause(QueryDescription* query, int16_t n, int16_t length, Handle text);
int16_t GetQueryClause(QueryDescription* query, int16_t n, int16_t* length, Handle* text);
// Clause n (1 to 7) as a byte string; empty when there is none.
int32_t ClauseLength(const QueryDescription* query, int16_t n);
// Replaces clause n (1 to 7) with the bytes; false when memory is short.
bool ReplaceClause(QueryDescription* query, int16_t n, const void* bytes, int32_t length);
// The statement text of the mode, left in the mode's handle, zero-terminated;
// null when memory is short.
Handle BuildStatementText(QueryDescription* query, int16_t mode);
// Command 32: 1, or -1 (1008 no columns, the driver's errors).
int16_t OpenQuery(QueryDescription* query, OdbcConnection* connection);
// Command 33; also before disposal.
void CloseQuery(QueryDescription* query);
// Command 23 (an open query is closed first) and teardown: frees the record.
void DisposeQuery(QueryDescription* query);
// Commands 40, 41, 42 (modes 2, 1, 3): 1, or -1 (1027 no cursor name,
// 1008 no columns, the driver's errors).
int16_t ExecuteQueryChange(QueryDescription* query, int16_t mode);
// Commands 34, 36 to 39 and 69: the rows moved, or -1; a negative count
// reports 1028 and gives 0.
int32_t FetchQueryRows(QueryDescription* query, uint16_t fetchType, int32_t row, int32_t count);

// Installs the query descriptions' close and dispose into the registry.
void InstallQueryProcs();

}  // namespace qzodbc
