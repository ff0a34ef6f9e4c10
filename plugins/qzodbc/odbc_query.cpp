/*
 * Turns a query description, made of bound columns and numbered clauses, into SQL text and runs it
 * over ODBC. A description is created and registered, then given columns and clauses; OpenQuery
 * executes the SELECT, prepares a buffer for each column and notes the cursor name, and
 * FetchQueryRows moves rows into fields or variables. ExecuteQueryChange needs that open cursor
 * and uses a second, short-lived statement for an insert, update or delete. The description owns
 * its clauses, texts, columns and statements: CloseQuery drops the select statement, DisposeQuery
 * frees the rest as well.
 */
#include "plugins/qzodbc/odbc_query.h"

#include <cstring>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_binding.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_trace.h"
#include "plugins/qzodbc/odbc_types.h"

namespace qzodbc {

namespace {

// Prepares a generated statement text (zero-terminated), shown in the trace
// first.
bool PrepareTraced(OdbcStatement* s, Handle text) {
  // The length comes from strlen, so the text must end in a zero byte; BuildStatementText appends
  // it.
  const int32_t length = int32_t(std::strlen(*text));
  TraceCallText(20, *text, length);
  return Succeeded(OdbcPrepare(s, reinterpret_cast<const uint8_t*>(*text), length));
}

constexpr uint16_t kCursorTypeOption = 6;   // SQL_CURSOR_TYPE
constexpr uint16_t kConcurrencyOption = 7;  // SQL_CONCURRENCY

// ---- Growable texts ---------------------------------------------------------

// Appends n bytes; false when the handle could not grow (the text stays as
// far as it got).
bool AppendBytes(Handle h, const void* bytes, int32_t n) {
  if (n <= 0) return true;
  const int32_t at = HandleByteSize(h);
  ResizeHandle(h, at + n);
  if (LastMemoryError() != 0 || HandleByteSize(h) < at + n) return false;
  std::memcpy(*h + at, bytes, size_t(n));
  return true;
}
bool Append(Handle h, const char* text) { return AppendBytes(h, text, int32_t(std::strlen(text))); }
bool AppendName(Handle h, ConstStringPtr name) { return AppendBytes(h, name + 1, name[0]); }
// A name holding a space goes between double quotes.
bool AppendQuotedName(Handle h, ConstStringPtr name) {
  const bool quote = FindChar(name, ' ') >= 0;
  return (!quote || Append(h, "\"")) && AppendName(h, name) && (!quote || Append(h, "\""));
}
bool AppendHandle(Handle h, Handle other, int32_t n) {
  if (other == nullptr) return true;
  return AppendBytes(h, *other, n < HandleByteSize(other) ? n : HandleByteSize(other));
}

Handle NewEmptyHandle() { return AllocHandle(0); }

// ---- Columns ----------------------------------------------------------------

BoundItem* AddColumnItem(QueryDescription* q) {
  BoundItem* item = AppendBoundItem(&q->columns);
  if (item != nullptr) ClearBoundItem(item);
  return item;
}

// Clause 1 from the table name, or the first column's table part.
void TableClauseFromColumns(QueryDescription* q) {
  // A table name given at creation wins over the first column's qualifier. The name is appended,
  // not replaced, so this may run only while clause 1 is empty; otherwise the clause would hold
  // two names run together.
  Str255 name;
  CopyPString(q->tableName, name);
  if (name[0] == 0 && ItemCount(q->columns) > 0) CopyPString(Items(q->columns)[0].columnTable, name);
  if (name[0] == 0) return;
  Handle clause = q->clauses[0];
  if (clause == nullptr) return;
  AppendQuotedName(clause, name);
}

// The column's name as the statements write it.
ConstStringPtr ColumnPart(const BoundItem* item) { return item->columnName; }

// Decides which columns take part in a change. ChangeColumns and ExecuteQueryChange must apply
// this same test, or the ? markers and the bound parameters would no longer match.
bool KnownLiteralType(int16_t t) {
  switch (t) {
    case SQL_CHAR: case SQL_DATE: case SQL_TIME: case SQL_TIMESTAMP: case SQL_VARCHAR: case SQL_LONGVARCHAR:
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_INTEGER: case SQL_SMALLINT: case SQL_FLOAT: case SQL_REAL:
    case SQL_DOUBLE: case SQL_BIT: case SQL_TINYINT: case SQL_BIGINT: return true;
    default: return false;
  }
}

// The columns a change sends, by their SQL type found at open: a column of
// a type that has no value form is reported (1004) and left out of the text.
void ChangeColumns(QueryDescription* q, uint8_t* included) {
  for (int16_t i = 0; i < ItemCount(q->columns); ++i) {
    included[i] = KnownLiteralType(Items(q->columns)[i].sqlType);
    if (!included[i]) ReportPluginError(kErrNoLiteral);
  }
}

}  // namespace

// ---- Records ------------------------------------------------------------------

QueryDescription* NewQueryDescription(ConstStringPtr tableName, bool distinct, bool forUpdate, bool nowait) {
  auto* q = reinterpret_cast<QueryDescription*>(AllocBlock(int32_t(sizeof(QueryDescription))));
  if (q == nullptr) return nullptr;
  // The block has to be zeroed before the loop: if a clause cannot be allocated, DisposeQuery
  // walks the half-built description and frees whatever is not null.
  std::memset(static_cast<void*>(q), 0, sizeof *q);
  q->tag = kQueryTag;
  for (Handle& c : q->clauses) {
    c = NewEmptyHandle();
    if (c == nullptr) {
      DisposeQuery(q);
      return nullptr;
    }
  }
  q->distinct = distinct ? 1 : 0;
  q->forUpdate = forUpdate ? 1 : 0;
  q->nowait = nowait ? 1 : 0;
  if (tableName) CopyPString(tableName, q->tableName);
  return q;
}

int32_t CreateQueryDescription(ConstStringPtr tableName, bool distinct, bool forUpdate, bool nowait) {
  QueryDescription* q = NewQueryDescription(tableName, distinct, forUpdate, nowait);
  if (q == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  return RegisterQueryDescription(q);
}

// Takes over q: on success the caller gets slot + kQueryBase as the query's number, and when
// registering fails q is disposed of, so the pointer must not be used after -1.
int32_t RegisterQueryDescription(QueryDescription* q) {
  if (q == nullptr) return -1;
  const int16_t slot = RegisterQuery(q);
  if (slot == 0) {
    ReportPluginError(kErrMemory);
    DisposeQuery(q);
    return -1;
  }
  return slot + kQueryBase;
}

// Binds a result column to a field or a variable. A name starting with [ is looked up as a field;
// if that fails, it is tried as a variable, which must be readable and at most 31 characters long.
// The answer is 1, or -1 after an error was reported.
int16_t AddQueryColumn(QueryDescription* q, ConstStringPtr fieldOrVariable, ConstStringPtr columnName) {
  int16_t table = 0, field = 0;
  if (fieldOrVariable[0] > 0 && fieldOrVariable[1] == '[') FindName(fieldOrVariable, &table, &field);
  int16_t valueType;
  if (table > 0 && field > 0) {
    valueType = FieldType(table, field);
  } else {
    table = field = 0;
    const uint8_t tag = ValueType(fieldOrVariable);
    if (tag == kTagUndefined || fieldOrVariable[0] > 31) {
      ReportPluginError(kErrUndefinedName);
      return -1;
    }
    // valueType has two meanings: the host's field type when the item's table is not 0, the
    // variable's value tag otherwise.
    valueType = tag;
  }
  if (table > 0) {
    // The field columns must belong to one table, since fetching into records works with a single
    // table. Variables have table 0 and are passed over.
    for (int16_t i = 0; i < ItemCount(q->columns); ++i) {
      const int16_t other = Items(q->columns)[i].table;
      if (other != 0 && other != table) {
        ReportPluginError(kErrSubtable);
        return -1;
      }
    }
  }
  BoundItem* item = AddColumnItem(q);
  if (item == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  item->table = table;
  item->field = field;
  if (table == 0) CopyPString(fieldOrVariable, item->variableName);
  item->valueType = valueType;
  item->kind = kKindColumn;
  Str255 qualifier = {0}, column = {0};
  SplitQualifiedName(columnName, nullptr, qualifier, column);
  if (qualifier[0] > 63) qualifier[0] = 63;
  if (column[0] > 63) column[0] = 63;
  CopyPString(qualifier, item->columnTable);
  CopyPString(column, item->columnName);
  if (ItemCount(q->columns) == 1) TableClauseFromColumns(q);
  return 1;
}

int16_t SetQueryClause(QueryDescription* q, int16_t n, int16_t length, Handle text) {
  if (n < 2 || n > kClauseCount) {
    ReportPluginError(kErrClauseNumber);
    return -1;
  }
  // A null text or a length of 0 or less empties the clause, and BuildStatementText then leaves it
  // out together with its keyword. A length of 50 on a 20-byte handle uses 20.
  const int32_t count = text == nullptr || length <= 0 ? 0 : (length < HandleByteSize(text) ? length : HandleByteSize(text));
  if (!ReplaceClause(q, n, count > 0 ? *text : nullptr, count)) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  return 1;
}

int16_t GetQueryClause(QueryDescription* q, int16_t n, int16_t* length, Handle* text) {
  if (n < 2 || n > kClauseCount) {
    ReportPluginError(kErrClauseNumber);
    return -1;
  }
  Handle clause = q->clauses[n - 1];
  const int32_t size = clause ? HandleByteSize(clause) : 0;
  // The length is answered in 16 bits, so a clause of 40000 bytes is cut to 32767. The caller gets
  // a copy of its own and has to free it.
  const int32_t held = size > 32767 ? 32767 : size;
  Handle out = AllocHandle(held);
  if (out == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  if (held > 0) std::memcpy(*out, *clause, size_t(held));
  *text = out;
  *length = int16_t(held);
  return 1;
}

int32_t ClauseLength(const QueryDescription* q, int16_t n) {
  Handle c = q->clauses[n - 1];
  return c ? HandleByteSize(c) : 0;
}

bool ReplaceClause(QueryDescription* q, int16_t n, const void* bytes, int32_t length) {
  Handle& c = q->clauses[n - 1];
  if (c == nullptr) {
    c = NewEmptyHandle();
    if (c == nullptr) return false;
  }
  ResizeHandle(c, length);
  if (LastMemoryError() != 0 || HandleByteSize(c) != length) return false;
  if (length > 0) std::memcpy(*c, bytes, size_t(length));
  return true;
}

// Builds one of the four statement texts into q->texts[mode], freeing that mode's previous text.
// The description keeps the handle; it stays valid until the same mode is built again or the query
// is disposed of.
Handle BuildStatementText(QueryDescription* q, int16_t mode) {
  Handle& h = q->texts[mode];
  if (h) FreeHandle(h);
  h = NewEmptyHandle();
  if (h == nullptr) return nullptr;
  const int16_t count = ItemCount(q->columns);
  const BoundItem* items = count > 0 ? Items(q->columns) : nullptr;
  Handle table = q->clauses[0];
  const int32_t tableLength = table ? HandleByteSize(table) : 0;
  const uint8_t* cursor = q->statement ? q->statement->cursorName : reinterpret_cast<const uint8_t*>("");
  std::vector<uint8_t> included(size_t(count), 0);
  if (mode == kInsertText || mode == kUpdateText) ChangeColumns(q, included.data());
  switch (mode) {
    case kSelectText: {
      Append(h, "SELECT ");
      if (q->distinct) Append(h, " DISTINCT ");
      for (int16_t i = 0; i < count; ++i) {
        if (i > 0) Append(h, ",");
        AppendQuotedName(h, ColumnPart(&items[i]));
      }
      for (int16_t n = 1; n <= kClauseCount; ++n) {
        const int32_t length = ClauseLength(q, n);
        if (length == 0) continue;
        Str255 keyword = {0};
        GetListString(keyword, kClauseKeywordList, n);
        Append(h, " ");
        AppendName(h, keyword);
        Append(h, " ");
        AppendHandle(h, q->clauses[n - 1], length);
      }
      if (q->forUpdate) {
        Append(h, " FOR UPDATE");
        if (q->nowait) Append(h, " NOWAIT");
      }
      break;
    }
    case kInsertText: {
      Append(h, "INSERT INTO ");
      AppendHandle(h, table, tableLength);
      Append(h, " (");
      bool first = true;
      // The names and the markers are written in two passes over the same flags. Of columns a, b
      // and c with b excluded, the text becomes (a,c) VALUES (?,?).
      for (int16_t i = 0; i < count; ++i) {
        if (!included[i]) continue;
        if (!first) Append(h, ",");
        AppendName(h, ColumnPart(&items[i]));
        first = false;
      }
      Append(h, ") VALUES (");
      first = true;
      for (int16_t i = 0; i < count; ++i) {
        if (!included[i]) continue;
        Append(h, first ? "?" : ",?");
        first = false;
      }
      Append(h, ")");
      break;
    }
    // Table T with columns a and b and the cursor C1 gives UPDATE T SET a=?,b=? WHERE CURRENT OF
    // C1, which changes the row the open statement stands on.
    case kUpdateText: {
      Append(h, "UPDATE ");
      AppendHandle(h, table, tableLength);
      Append(h, " SET ");
      bool first = true;
      for (int16_t i = 0; i < count; ++i) {
        if (!included[i]) continue;
        if (!first) Append(h, ",");
        AppendName(h, ColumnPart(&items[i]));
        Append(h, "=?");
        first = false;
      }
      Append(h, " WHERE CURRENT OF ");
      AppendBytes(h, cursor + 1, cursor[0]);
      break;
    }
    case kDeleteText:
      Append(h, "DELETE ");
      AppendHandle(h, table, tableLength);
      Append(h, " WHERE CURRENT OF ");
      AppendBytes(h, cursor + 1, cursor[0]);
      break;
    default: break;
  }
  AppendBytes(h, "", 1);
  return h;
}

// Once the statement is made, each failure goes through CloseQuery, so the query is not left half
// open when -1 is answered.
int16_t OpenQuery(QueryDescription* q, OdbcConnection* connection) {
  const int16_t count = ItemCount(q->columns);
  if (count == 0) {
    ReportPluginError(kErrNoColumns);
    return -1;
  }
  q->connection = connection;
  OdbcStatement* s = NewStatement(connection);
  if (s == nullptr) return -1;
  q->statement = s;
  if (ClauseLength(q, 1) == 0) TableClauseFromColumns(q);
  // Both options are set before the prepare, because ODBC does not let the cursor type or
  // concurrency of a prepared statement be changed. The values are passed as digit texts.
  Str255 value;
  SetPString(value, "1");
  (void)OdbcSetStmtOption(s, kCursorTypeOption, value);  // a refusal leaves the driver's cursor
  SetPString(value, "2");
  (void)OdbcSetStmtOption(s, kConcurrencyOption, value);
  Handle text = BuildStatementText(q, kSelectText);
  if (text == nullptr) {
    ReportPluginError(kErrMemory);
    CloseQuery(q);
    return -1;
  }
  if (!PrepareTraced(s, text) || !Succeeded(OdbcExecute(s))) {
    ReportStatementError(s);
    CloseQuery(q);
    return -1;
  }
  BoundItem* items = Items(q->columns);
  for (int16_t i = 0; i < count; ++i) {
    BoundItem* item = &items[i];
    FreeItemBlocks(item);
    uint64_t precision = 0;
    // ODBC numbers result columns from 1. The name the driver describes replaces the one given to
    // AddQueryColumn, and later insert and update texts use it.
    if (!Succeeded(OdbcDescribeCol(s, uint16_t(i + 1), item->columnName, &item->sqlType, &precision, &item->scale,
                                   &item->nullable))) {
      ReportStatementError(s);
      CloseQuery(q);
      return -1;
    }
    item->precision = int32_t(precision > INT32_MAX ? INT32_MAX : precision);
    item->number = int16_t(i + 1);
    item->kind = kKindColumn;
    if (PrepareColumnBuffer(item) < 0) {
      ReportPluginError(kErrItemSetUp);
      CloseQuery(q);
      return -1;
    }
  }
  // The open statement reads into the query's columns.
  s->items = q->columns;
  Str255 cursor = {0};
  // A missing cursor name does not fail the open: the query can still be fetched, but
  // ExecuteQueryChange refuses to run while the name is empty.
  if (!Succeeded(OdbcGetCursorName(s, cursor))) {
    cursor[0] = 0;
    ReportStatementError(s);
  }
  if (cursor[0] > 18) cursor[0] = 18;
  std::memcpy(s->cursorName, cursor, size_t(cursor[0]) + 1);
  q->opened = 1;
  q->rows = 0;
  return 1;
}

void CloseQuery(QueryDescription* q) {
  if (q->statement) {
    q->statement->items = nullptr;  // the columns stay the query's
    FreeStatement(q->statement, false);
    q->statement = nullptr;
  }
  q->opened = 0;
  q->rows = 0;
}

void DisposeQuery(QueryDescription* q) {
  if (q == nullptr) return;
  q->tag = 0;
  // The statement has to go before the columns, because its items point at the same handle.
  CloseQuery(q);
  if (q->change) {
    FreeStatement(q->change, false);
    q->change = nullptr;
  }
  for (Handle& c : q->clauses) {
    if (c) FreeHandle(c);
    c = nullptr;
  }
  for (Handle& t : q->texts) {
    if (t) FreeHandle(t);
    t = nullptr;
  }
  if (q->columns) {
    BoundItem* items = Items(q->columns);
    for (int16_t i = 0; i < ItemCount(q->columns); ++i) FreeItemBlocks(&items[i]);
    FreeHandle(q->columns);
    q->columns = nullptr;
  }
  FreeBlock(reinterpret_cast<Ptr>(q));
}

// Runs an insert, update or delete for the open query, using the cursor name that OpenQuery
// stored. The temporary statement is kept in q->change while it runs, and is freed on success and
// failure alike.
int16_t ExecuteQueryChange(QueryDescription* q, int16_t mode) {
  if (q->statement == nullptr || q->statement->cursorName[0] == 0) {
    ReportPluginError(kErrNoCursorName);
    return -1;
  }
  const int16_t count = ItemCount(q->columns);
  if (count == 0) {
    ReportPluginError(kErrNoColumns);
    return -1;
  }
  OdbcStatement* s = NewStatement(q->connection);
  if (s == nullptr) return -1;
  q->change = s;
  int16_t result = 1;
  Handle text = BuildStatementText(q, mode);
  if (text == nullptr) {
    ReportPluginError(kErrMemory);
    result = -1;
  } else if (!PrepareTraced(s, text)) {
    ReportStatementError(s);
    result = -1;
  } else {
    // The values go as parameters, in the order of their markers.
    if (mode == kInsertText || mode == kUpdateText) {
      int16_t number = 0;
      for (int16_t i = 0; i < count && result == 1; ++i) {
        const BoundItem* column = &Items(q->columns)[i];
        // Skipped columns must not use up a number. With a, b and c and no value form for b, a is
        // parameter 1 and c parameter 2, matching the markers.
        if (!KnownLiteralType(column->sqlType)) continue;
        if (BindColumnAsParameter(s, ++number, column) != 1) result = -1;
      }
    }
    if (result == 1) result = ExecuteStatement(s, nullptr, 0, 0);
  }
  FreeStatement(s, false);
  q->change = nullptr;
  return result;
}

// Answers how many rows were moved; a count of 0 goes on until no data is left. A count of 1
// creates no record and fills the current one or the variables, while another count on a table
// saves each row as a new record and ends with those records selected. The query must be open,
// since its statement is used directly.
int32_t FetchQueryRows(QueryDescription* q, uint16_t fetchType, int32_t row, int32_t count) {
  if (count < 0) {
    ReportPluginError(kErrNegativeCount);
    return 0;
  }
  OdbcStatement* s = q->statement;
  const int16_t table = ItemCount(q->columns) > 0 ? Items(q->columns)[0].table : int16_t(0);
  const bool records = count != 1 && table != 0;
  if (records && CreateWorkingSet(table) != 0) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  int32_t moved = 0;
  for (;;) {
    // The record is created before the fetch so that MoveRow finds a new record to write into.
    if (records && CreateRecord(table)) {
      ReportPluginError(kErrNewRecord);
      return -1;
    }
    uint64_t rows = 0;
    const int16_t rc = OdbcExtendedFetch(s, fetchType, row, &rows);
    if (rc == SQL_NO_DATA_FOUND) break;
    if (!Succeeded(rc)) {
      ReportStatementError(s);
      return -1;
    }
    if (MoveRow(s, 0) != 1) return -1;
    ++moved;
    ++q->rows;
    if (records) {
      if (SaveRecord(table)) {
        ReportPluginError(kErrRecordNotSaved);
        return -1;
      }
      int32_t record = 0;
      if (AddToWorkingSet(table, &record) != 0) {
        // The record is saved but would be missing from the selection.
        (void)ClearWorkingSet(table);  // the failure is the one reported
        ReportPluginError(kErrMemory);
        return -1;
      }
    }
    if (count != 0 && moved >= count) break;
    if (fetchType != SQL_FETCH_NEXT) fetchType = SQL_FETCH_NEXT;  // the rounds after the first go on
  }
  if (records) {
    // Use must come before clear, or the selection would be made from an empty set. Clear runs
    // even when use failed, and the two errors share one report.
    const OSErr used = UseWorkingSet(table);
    const OSErr cleared = ClearWorkingSet(table);
    if (used != 0 || cleared != 0) {
      ReportPluginError(kErrMemory);
      return -1;
    }
  }
  return moved;
}

namespace {
void CloseHook(QueryDescriptionHead* head) { CloseQuery(AsQuery(head)); }
void DisposeHook(QueryDescriptionHead* head) { DisposeQuery(AsQuery(head)); }
}  // namespace

// Hands over the two adapters above, which take a QueryDescriptionHead and convert it with
// AsQuery, as the procs for closing and disposing of a query.
void InstallQueryProcs() {
  SetCloseQueryProc(CloseHook);
  SetDisposeQueryProc(DisposeHook);
}

}  // namespace qzodbc
