/*
 * Maps the numbers the language holds to record addresses through three growable tables with one
 * shared layout. The Register functions take a slot and fill it, the Lookup functions check an id
 * and read the address back, and the Release functions clear the entry so that its slot can be
 * used again. Entries never move within a table, so an id stays good while others come and go.
 * RegistriesCreate has to run before anything can be registered. ReleaseAll ends it all,
 * connections first, then the remaining queries, then the tables.
 */
#include "plugins/qzodbc/odbc_registry.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_errors.h"

namespace qzodbc {

namespace {

constexpr int16_t kUsed = 0;
constexpr int16_t kFree = -1;
constexpr int32_t kHeadSize = 4;
// The 4-byte head and 12 bytes to spare; TakeSlot adds a full entry for each new slot on top of
// this.
constexpr int32_t kNewTableSize = 16;

// Entry layouts: fields at these offsets, the mark last.
constexpr int16_t kConnectionEntry = int16_t(sizeof(void*) + 2);
// Field 0 is the connection and field 1 the statement, so that a connection's statements can be
// found by scanning.
constexpr int16_t kStatementEntry = int16_t(2 * sizeof(void*) + 2);
constexpr int16_t kQueryEntry = int16_t(sizeof(void*) + 2);

Handle connections = nullptr;
Handle statements = nullptr;
Handle queries = nullptr;
CloseQueryProc closeQuery = nullptr;
CloseQueryProc disposeQuery = nullptr;

// A missing table counts as empty, which keeps the scanning loops below from touching a null
// handle.
int16_t Count(Handle t) {
  int16_t n = 0;
  if (t) std::memcpy(&n, *t, 2);
  return n;
}

int16_t EntrySize(Handle t) {
  int16_t n = 0;
  std::memcpy(&n, *t + 2, 2);
  return n;
}

// Worked out afresh on each call, because resizing a handle can move its block. Entries are packed
// without alignment (with 8-byte pointers they start at 4, 14, 24 for connections), hence the
// memcpy in the accessors.
uint8_t* Entry(Handle t, int32_t i) { return reinterpret_cast<uint8_t*>(*t) + kHeadSize + i * EntrySize(t); }

void* PointerAt(Handle t, int32_t i, int32_t field) {
  void* p;
  std::memcpy(&p, Entry(t, i) + field * sizeof(void*), sizeof p);
  return p;
}

void SetPointerAt(Handle t, int32_t i, int32_t field, const void* p) {
  std::memcpy(Entry(t, i) + field * sizeof(void*), &p, sizeof p);
}

int16_t MarkAt(Handle t, int32_t i) {
  int16_t m;
  std::memcpy(&m, Entry(t, i) + EntrySize(t) - 2, 2);
  return m;
}

void SetMarkAt(Handle t, int32_t i, int16_t m) { std::memcpy(Entry(t, i) + EntrySize(t) - 2, &m, 2); }

Handle NewTable(int16_t entrySize) {
  Handle t = AllocZeroedHandle(kNewTableSize);
  if (t) std::memcpy(*t + 2, &entrySize, 2);
  return t;
}

// The slot of the first free entry, or of a new one; 0 when none can be had.
int16_t TakeSlot(Handle t) {
  if (t == nullptr) return 0;
  const int16_t count = Count(t);
  for (int16_t i = 0; i < count; ++i)
    if (MarkAt(t, i) == kFree) return int16_t(i + 1);
  // One more would overflow the 16-bit count.
  if (count == INT16_MAX) return 0;
  // With 8-byte pointers a statement entry takes 18 bytes, so the first one needs 4 + 18 = 22 and
  // the block grows from 16 to 34. The count is raised only once the size is confirmed, so a
  // failed resize adds no entry.
  const int32_t needed = kHeadSize + (count + 1) * EntrySize(t);
  ResizeHandle(t, HandleByteSize(t) + EntrySize(t));
  if (LastMemoryError() != 0 || HandleByteSize(t) < needed) return 0;
  // The new entry's fields and mark are not set here; the caller has to write them before the
  // table is scanned again.
  const int16_t grown = int16_t(count + 1);
  std::memcpy(*t, &grown, 2);
  return grown;
}

// Id 1003 with base 1000 is entry index 2 and needs a count of at least 3. The range tests must
// come before MarkAt, which checks no bounds.
bool Valid(Handle t, int32_t id, int32_t base) {
  return t != nullptr && id > base && id - base <= Count(t) && MarkAt(t, id - base - 1) != kFree;
}

}  // namespace

// Creates just the tables that are missing, so a repeated call keeps existing entries. A table
// that could not be allocated stays null, and registering in it returns 0.
void RegistriesCreate() {
  if (!connections) connections = NewTable(kConnectionEntry);
  if (!statements) statements = NewTable(kStatementEntry);
  if (!queries) queries = NewTable(kQueryEntry);
}

void RegistriesDispose() {
  for (Handle* t : {&connections, &statements, &queries}) {
    if (*t) FreeHandle(*t);
    *t = nullptr;
  }
}

// Returns the slot, not the id: slot 3 is looked up as 10003.
int16_t RegisterConnection(OdbcConnection* connection) {
  const int16_t slot = TakeSlot(connections);
  if (slot == 0) return 0;
  SetPointerAt(connections, slot - 1, 0, connection);
  SetMarkAt(connections, slot - 1, kUsed);
  return slot;
}

int16_t RegisterStatement(OdbcStatement* statement, OdbcConnection* connection) {
  const int16_t slot = TakeSlot(statements);
  if (slot == 0) return 0;
  SetPointerAt(statements, slot - 1, 0, connection);
  SetPointerAt(statements, slot - 1, 1, statement);
  SetMarkAt(statements, slot - 1, kUsed);
  statement->resultColumns = 0;
  return slot;
}

int16_t RegisterQuery(QueryDescriptionHead* query) {
  const int16_t slot = TakeSlot(queries);
  if (slot == 0) return 0;
  SetPointerAt(queries, slot - 1, 0, query);
  SetMarkAt(queries, slot - 1, kUsed);
  return slot;
}

OdbcConnection* LookupConnection(int32_t id, bool report) {
  if (Valid(connections, id, kConnectionBase))
    return static_cast<OdbcConnection*>(PointerAt(connections, id - kConnectionBase - 1, 0));
  if (report) ReportPluginError(kErrConnectionId);
  return nullptr;
}

OdbcStatement* LookupStatement(int32_t id, bool report) {
  if (Valid(statements, id, kStatementBase))
    return static_cast<OdbcStatement*>(PointerAt(statements, id - kStatementBase - 1, 1));
  if (report) ReportPluginError(kErrStatementId);
  return nullptr;
}

QueryDescriptionHead* LookupQuery(int32_t id, bool report, int16_t* state) {
  if (Valid(queries, id, kQueryBase)) {
    auto* q = static_cast<QueryDescriptionHead*>(PointerAt(queries, id - kQueryBase - 1, 0));
    // A registered entry whose address is null reports 0, the same as a query that is not open.
    if (state) *state = q && q->opened ? 1 : 0;
    return q;
  }
  if (state) *state = -1;
  if (report) ReportPluginError(kErrQueryId);
  return nullptr;
}

OdbcConnection* StatementConnection(OdbcStatement* statement) {
  for (int16_t i = 0; i < Count(statements); ++i)
    if (MarkAt(statements, i) == kUsed && PointerAt(statements, i, 1) == statement)
      return static_cast<OdbcConnection*>(PointerAt(statements, i, 0));
  return nullptr;
}

void ReleaseStatement(OdbcStatement* statement) {
  for (int16_t i = 0; i < Count(statements); ++i) {
    if (PointerAt(statements, i, 1) != statement) continue;
    // The connection's address stays in field 0 of the freed entry, which is why ReleaseConnection
    // tests the statement for null before freeing it.
    SetPointerAt(statements, i, 1, nullptr);
    SetMarkAt(statements, i, kFree);
    return;
  }
}

void ReleaseConnection(OdbcConnection* connection) {
  for (int16_t i = 0; i < Count(statements); ++i) {
    if (PointerAt(statements, i, 0) != connection) continue;
    if (auto* s = static_cast<OdbcStatement*>(PointerAt(statements, i, 1))) FreeStatement(s, true);
  }
  // Open queries are closed while the connection still exists; their entries stay registered.
  for (int16_t i = 0; i < Count(queries); ++i) {
    if (MarkAt(queries, i) != kUsed) continue;
    auto* q = static_cast<QueryDescriptionHead*>(PointerAt(queries, i, 0));
    if (q == nullptr || q->connection != connection || !q->opened) continue;
    if (closeQuery) closeQuery(q);
    else q->opened = 0;
  }
  // ODBC requires the disconnect before the handle is freed. The record itself goes last, since
  // hdbc is read from it here.
  OdbcDisconnect(connection->hdbc);
  OdbcFreeConnect(connection->hdbc);
  for (int16_t i = 0; i < Count(connections); ++i) {
    if (PointerAt(connections, i, 0) != connection) continue;
    SetPointerAt(connections, i, 0, nullptr);
    SetMarkAt(connections, i, kFree);
  }
  FreeConnectionRecord(connection);
}

void ReleaseAll() {
  // Releasing marks entries free without shrinking the table, so the index stays good throughout
  // the loop.
  for (int16_t i = 0; i < Count(connections); ++i)
    if (auto* c = static_cast<OdbcConnection*>(PointerAt(connections, i, 0))) ReleaseConnection(c);
  for (int16_t i = 0; i < Count(queries); ++i) {
    if (MarkAt(queries, i) != kUsed) continue;
    auto* q = static_cast<QueryDescriptionHead*>(PointerAt(queries, i, 0));
    // The entry is emptied before the hook runs, so a ReleaseQuery call for the same record from
    // inside it finds no match.
    SetPointerAt(queries, i, 0, nullptr);
    SetMarkAt(queries, i, kFree);
    if (q && disposeQuery) disposeQuery(q);
  }
  RegistriesDispose();
}

int32_t StatementsInUse() {
  int32_t n = 0;
  for (int16_t i = 0; i < Count(statements); ++i)
    if (MarkAt(statements, i) == kUsed) ++n;
  return n;
}

void SetCloseQueryProc(CloseQueryProc proc) { closeQuery = proc; }
void SetDisposeQueryProc(CloseQueryProc proc) { disposeQuery = proc; }

// Does nothing when the query is not registered.
void ReleaseQuery(QueryDescriptionHead* query) {
  for (int16_t i = 0; i < Count(queries); ++i) {
    if (MarkAt(queries, i) != kUsed || PointerAt(queries, i, 0) != query) continue;
    SetPointerAt(queries, i, 0, nullptr);
    SetMarkAt(queries, i, kFree);
    return;
  }
}

}  // namespace qzodbc
