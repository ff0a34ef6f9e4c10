// The three id registries: connections (ids from 10001), statements (from
// 1001) and query descriptions (from 101). Each is one handle: a 16-bit
// entry count and a 16-bit entry size, then the entries; an entry is never
// removed, only marked free (mark -1) and reused by the next registration.
// Entries hold the records' addresses (native width) and a 16-bit mark.
#pragma once

#include <cstdint>

#include "plugins/qzodbc/odbc_records.h"

namespace qzodbc {

constexpr int32_t kConnectionBase = 10000;
constexpr int32_t kStatementBase = 1000;
constexpr int32_t kQueryBase = 100;

// The records of a query description that the registry reads: its
// connection and whether it is open.
struct QueryDescriptionHead {
  OdbcConnection* connection;
  uint8_t opened;
};

void RegistriesCreate();
void RegistriesDispose();
// 1-based slot, 0 when the table cannot grow.
int16_t RegisterConnection(OdbcConnection* connection);
int16_t RegisterStatement(OdbcStatement* statement, OdbcConnection* connection);
int16_t RegisterQuery(QueryDescriptionHead* query);
// Null when the id is not registered; with report, 1014 / 1015 / 1016.
OdbcConnection* LookupConnection(int32_t id, bool report);
OdbcStatement* LookupStatement(int32_t id, bool report);
// state: -1 not registered, 1 open, 0 not open.
QueryDescriptionHead* LookupQuery(int32_t id, bool report, int16_t* state);
// The connection a statement was registered on (null when none).
OdbcConnection* StatementConnection(OdbcStatement* statement);
void ReleaseStatement(OdbcStatement* statement);
// Frees the connection's statements, closes its open query descriptions,
// disconnects and frees the record.
void ReleaseConnection(OdbcConnection* connection);
// Every connection, then the tables.
void ReleaseAll();
// How many statements are registered and in use (tests).
int32_t StatementsInUse();

// Closing an open query description belongs to the query descriptions; the
// registry calls it through this hook (none: the flag is cleared).
using CloseQueryProc = void (*)(QueryDescriptionHead* query);
void SetCloseQueryProc(CloseQueryProc proc);
// Disposing of a query description record likewise: ReleaseAll disposes of
// every registered one, so that nothing outlives the plug-in.
void SetDisposeQueryProc(CloseQueryProc proc);
// Marks the query description's entry free (the caller disposes of it).
void ReleaseQuery(QueryDescriptionHead* query);

}  // namespace qzodbc
