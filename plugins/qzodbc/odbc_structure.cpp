/*
 * Writes a table's structure out as SQL and reads one back. Export prepares a probe to learn
 * whether the table exists, drops it when asked, then sends one CREATE TABLE and a CREATE INDEX
 * for the indexed fields. Names pass through NameWithUnderscores and IdentifierText, and
 * SqlTypeName asks the driver for its type names. Import fetches the column rows of an ODBC table,
 * packs them with TableDefinition and hands the block to the host. Each direction works on a
 * single statement, which is freed on every way out once it has been allocated.
 */
#include "plugins/qzodbc/odbc_structure.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_debug.h"
#include "plugins/qzodbc/odbc_dialogs.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_trace.h"
#include "plugins/qzodbc/odbc_types.h"

namespace qzodbc {

namespace {

constexpr int16_t kTableStatementList = 11772;
constexpr int16_t kIndexNameList = 11774;
constexpr uint16_t kIdentifierQuoteInfo = 29;
constexpr uint16_t kMaxQualifierInfo = 34;
constexpr uint16_t kUniqueFlag = 0x4000;
constexpr int16_t kTableCreateEntry = 167;

void Add(std::vector<uint8_t>* out, const char* text) { out->insert(out->end(), text, text + std::strlen(text)); }

// Runs a zero-terminated text directly; 1 or -1 (the driver's error reported).
int16_t Execute(OdbcStatement* s, const std::vector<uint8_t>& text) {
  Handle h = AllocHandle(int32_t(text.size()));
  if (h == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  std::memcpy(*h, text.data(), text.size());
  // The statement texts are traced whole, without their terminator.
  const int32_t length = !text.empty() && text.back() == 0 ? int32_t(text.size()) - 1 : int32_t(text.size());
  if (Trace().calls) TraceText(true, text.data(), length);
  // The count given here includes the final zero that the callers push, unlike the traced length.
  const int16_t rc = ExecuteStatement(s, h, int32_t(text.size()), 1);
  FreeHandle(h);
  return rc;
}

void NameWithUnderscores(ConstStringPtr name, StringPtr out) {
  CopyPString(name, out);
  ReplaceChar(out, ' ', '_');
}

}  // namespace

// The flags matter only for text, picture and BLOB fields. A caller must test for 0 before asking
// the driver, because to SQLGetTypeInfo a type of 0 means all types.
int16_t ExportSqlType(int16_t fieldType, uint16_t flags) {
  switch (fieldType) {
    case kFieldAlpha: return SQL_VARCHAR;
    case kFieldReal: return SQL_REAL;
    case kFieldText: return (flags & kExportNoText) ? int16_t(0) : SQL_LONGVARCHAR;
    case kFieldPicture: return (flags & kExportNoPictures) ? int16_t(0) : SQL_LONGVARBINARY;
    case kFieldDate:
    case kFieldTime: return SQL_TIMESTAMP;
    case kFieldBoolean: return SQL_BIT;
    case kFieldInteger: return SQL_SMALLINT;
    case kFieldLongint: return SQL_INTEGER;
    case kFieldBlob: return (flags & kExportNoBlobs) ? int16_t(0) : SQL_LONGVARBINARY;
    default: return 0;
  }
}

// A first pass decides whether the name can stand bare, a second writes it. With a double quote as
// the driver's quote, a;b becomes "a;b" and a"b becomes "a""b"; with no quote, a;b becomes ab. The
// result is appended, so out may already hold the start of a statement.
void IdentifierText(ConstStringPtr name, char quote, std::vector<uint8_t>* out) {
  bool plain = true;
  for (int32_t i = 1; i <= name[0]; ++i) {
    const uint8_t c = name[i];
    // The quote is compared as an unsigned byte, since a signed char of 0x80 or more would never
    // equal c. A space counts as no quote, which is how ODBC drivers say they support none.
    if (c < 0x20 || c == 0x7F || c == ';' || (quote != 0 && quote != ' ' && c == uint8_t(quote))) plain = false;
  }
  if (plain || quote == 0 || quote == ' ') {
    // Without a quote of the driver's, what a name may not hold is dropped.
    for (int32_t i = 1; i <= name[0]; ++i) {
      const uint8_t c = name[i];
      if (plain || !(c < 0x20 || c == 0x7F || c == ';')) out->push_back(c);
    }
    return;
  }
  out->push_back(uint8_t(quote));
  for (int32_t i = 1; i <= name[0]; ++i) {
    out->push_back(name[i]);
    if (name[i] == uint8_t(quote)) out->push_back(name[i]);
  }
  out->push_back(uint8_t(quote));
}

bool SqlTypeName(OdbcStatement* s, int16_t sqlType, int32_t neededLength, StringPtr name) {
  name[0] = 0;
  if (!Succeeded(OdbcGetTypeInfo(s, sqlType))) {
    ReportStatementError(s);
    return false;
  }
  bool found = false;
  // For types other than SQL_VARCHAR the first row decides. For SQL_VARCHAR each row overwrites
  // the name until one has a precision above the needed length or of at least 255, has the
  // parameter text "max length", or cannot be read. With a needed length of 40, a row of precision
  // 30 is passed over and one of 100 is kept.
  for (;;) {
    const int16_t rc = OdbcFetch(s);
    if (rc == SQL_NO_DATA_FOUND || !Succeeded(rc)) {
      ReportPluginError(kErrTypeInfo);
      break;
    }
    char text[128] = {0};
    int64_t n = 0;
    // Columns 1, 3 and 6 are read in ascending order, because ODBC drivers may refuse to return to
    // an earlier column of a row.
    const int16_t got = OdbcGetData(s, 1, SQL_C_CHAR, text, 30, &n);
    if (!Succeeded(got)) break;
    CStringToPString(text, name);
    found = true;
    if (sqlType != SQL_VARCHAR) break;
    int32_t precision = 0;
    const int16_t p = OdbcGetData(s, 3, SQL_C_LONG, &precision, 4, &n);
    char params[128] = {0};
    const int16_t q = OdbcGetData(s, 6, SQL_C_CHAR, params, 128, &n);
    // n still belongs to the read just above; a null parameter text is treated as an empty one.
    if (n == SQL_NULL_DATA) params[0] = 0;
    if (!(precision <= neededLength && precision < 255 && Succeeded(p) && Succeeded(q) &&
          std::strcmp(params, "max length") != 0))
      break;
  }
  (void)OdbcFreeStmt(s, SQL_CLOSE);
  return found;
}

void IndexName(int32_t maxLength, ConstStringPtr table, ConstStringPtr column, int32_t number, StringPtr out) {
  Str255 pattern = {0};
  GetListString(pattern, kIndexNameList, 1);
  // Four characters are set aside and the two names share the rest: a maximum of 30 gives 13 each,
  // and a maximum of 5 still gives 1.
  const int32_t cut = (maxLength - 4) / 2 > 0 ? (maxLength - 4) / 2 : 1;
  auto appendCut = [&](ConstStringPtr part) {
    Str255 piece;
    CopyPString(part, piece);
    if (piece[0] > cut) piece[0] = uint8_t(cut);
    AppendPString(out, piece);
  };
  out[0] = 0;
  // Without a template both names are joined whole; the cut is not applied.
  if (pattern[0] == 0) {
    AppendPString(out, table);
    AppendChar(out, '_');
    AppendPString(out, column);
  } else {
    for (int32_t i = 1; i <= pattern[0]; ++i) {
      // A caret takes the next character with it. Before anything but T or C both are copied as
      // they stand, and so is a caret at the very end.
      if (pattern[i] == '^' && i < pattern[0]) {
        const uint8_t next = pattern[++i];
        if (next == 'T') appendCut(table);
        else if (next == 'C') appendCut(column);
        else {
          AppendChar(out, '^');
          AppendChar(out, next);
        }
        continue;
      }
      AppendChar(out, pattern[i]);
    }
  }
  // The number keeps apart columns whose names are cut to the same text. A template ^T_^C with
  // table Orders, column Customer and number 3 would give Orders_Customer3.
  Str255 digits;
  NumberToPString(number, digits);
  AppendPString(out, digits);
}

int32_t ExportTableStructure(OdbcConnection* connection, int16_t table, uint16_t flags) {
  if (connection == nullptr) return 0;
  OdbcStatement* s = NewStatement(connection);
  if (s == nullptr) return 0;
  // The dialog gets the address of flags, so what is chosen there governs the rest of the export.
  if (table <= 0 && (table = ExportOptionsDialog(&flags)) == 0) {  // cancelled
    FreeStatement(s, false);
    return 0;
  }
  Str255 quoteText = {0};
  (void)OdbcGetInfo(connection->hdbc, kIdentifierQuoteInfo, quoteText);
  // quoteText starts out empty, so when the driver supplies nothing the quote is 0 and
  // IdentifierText writes bare names.
  const char quote = quoteText[0] > 0 ? char(quoteText[1]) : 0;
  Str255 rawName, name;
  TableName(table, rawName);
  NameWithUnderscores(rawName, name);
  std::vector<uint8_t> tableId;
  IdentifierText(name, quote, &tableId);

  // An existing table of that name, dropped when asked.
  Str255 keyword = {0};
  GetListString(keyword, kTableStatementList, 1);
  std::vector<uint8_t> probe(keyword + 1, keyword + 1 + keyword[0]);
  probe.insert(probe.end(), tableId.begin(), tableId.end());
  // The probe is only prepared, never executed; success is taken to mean that the table exists.
  // Without kExportReplace the table stays and the CREATE TABLE below runs against it.
  if (Succeeded(OdbcPrepare(s, probe.data(), int32_t(probe.size()))) && (flags & kExportReplace)) {
    GetListString(keyword, kTableStatementList, 2);
    std::vector<uint8_t> drop(keyword + 1, keyword + 1 + keyword[0]);
    drop.insert(drop.end(), tableId.begin(), tableId.end());
    // Execute expects a final zero in its text, while the probe above goes by its length alone.
    drop.push_back(0);
    (void)OdbcFreeStmt(s, SQL_CLOSE);
    Execute(s, drop);  // a failure is reported; the CREATE TABLE tells what follows
  }
  (void)OdbcFreeStmt(s, SQL_CLOSE);

  std::vector<uint8_t> text;
  Add(&text, "CREATE TABLE ");
  text.insert(text.end(), tableId.begin(), tableId.end());
  const int16_t fields = FieldCount(table);
  bool first = true;
  for (int16_t f = 1; f <= fields; ++f) {
    FieldProps props{};
    if (!GetFieldProperties(table, f, &props)) continue;
    const int16_t sqlType = ExportSqlType(props.type, flags);
    if (sqlType == 0) continue;
    Str255 typeName;
    // This runs a query on the same statement and closes it again, so s is free for the CREATE
    // TABLE still being gathered in text. A field whose type the driver cannot name is left out
    // and the others go on.
    if (!SqlTypeName(s, sqlType, props.length, typeName)) continue;
    // first changes only when a column is really written, so skipped fields leave no stray comma.
    Add(&text, first ? "(" : ",");
    first = false;
    Str255 fieldName;
    NameWithUnderscores(props.name, fieldName);
    IdentifierText(fieldName, quote, &text);
    Add(&text, " ");
    text.insert(text.end(), typeName + 1, typeName + 1 + typeName[0]);
    // Only SQL_VARCHAR carries a length. If the driver calls that type VARCHAR, a field "Last
    // Name" of length 20 becomes Last_Name VARCHAR(20) NULL.
    if (sqlType == SQL_VARCHAR) {
      Str255 digits;
      NumberToPString(props.length, digits);
      Add(&text, "(");
      text.insert(text.end(), digits + 1, digits + 1 + digits[0]);
      Add(&text, ")");
    }
    Add(&text, props.type == kFieldBoolean ? " NOT NULL" : " NULL");
  }
  Add(&text, ")");
  text.push_back(0);
  // The indexes need the table, so none is tried when its creation fails.
  if (Execute(s, text) != 1) {
    FreeStatement(s, false);
    return -1;
  }

  Str255 maxText = {0};
  // 30 holds unless the driver's answer begins with a positive number.
  int32_t maxLength = 30;
  if (Succeeded(OdbcGetInfo(connection->hdbc, kMaxQualifierInfo, maxText)) && PStringToNumber(maxText) > 0)
    maxLength = PStringToNumber(maxText);
  int32_t number = 0;
  for (int16_t f = 1; f <= fields; ++f) {
    FieldProps props{};
    // Subtable fields are passed over because ExportSqlType gives them no column to index.
    if (!GetFieldProperties(table, f, &props) || !props.indexed || props.type == kFieldSubtable) continue;
    Str255 fieldName, index;
    NameWithUnderscores(props.name, fieldName);
    // The number also advances when a CREATE INDEX fails, so no two indexes of one export share
    // it.
    IndexName(maxLength, name, fieldName, ++number, index);
    std::vector<uint8_t> create;
    Add(&create, "CREATE ");
    if (props.flags & kUniqueFlag) Add(&create, "UNIQUE ");
    Add(&create, "INDEX ");
    IdentifierText(index, quote, &create);
    Add(&create, " ON ");
    create.insert(create.end(), tableId.begin(), tableId.end());
    Add(&create, " (");
    IdentifierText(fieldName, quote, &create);
    Add(&create, ")");
    create.push_back(0);
    Execute(s, create);  // reported; the next index is tried
  }
  FreeStatement(s, false);
  return 1;
}

// Entries have fixed offsets, and bytes not written stay zero. In the wide layout the type is at
// 32, the length at 34 and the two flag bytes at 64 and 65; in the narrow one they are at 16, 18,
// 44 and 45. Two wide columns take 2 + 2 * 66 = 134 bytes.
std::vector<uint8_t> TableDefinition(const std::vector<ImportedColumn>& columns, int16_t hostVersion) {
  const bool wide = hostVersion >= 1536;
  const size_t entry = wide ? 66 : 46;
  const size_t nameBytes = wide ? 32 : 16;
  std::vector<uint8_t> out(2 + entry * columns.size(), 0);
  StoreLE16(out.data(), uint16_t(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    uint8_t* at = out.data() + 2 + i * entry;
    const ImportedColumn& c = columns[i];
    // The first name byte holds the length, which leaves room for 31 or 15 characters.
    const uint8_t n = c.name[0] > nameBytes - 1 ? uint8_t(nameBytes - 1) : c.name[0];
    at[0] = n;
    std::memcpy(at + 1, c.name + 1, n);
    at[nameBytes] = uint8_t(c.fieldType);
    const int16_t length = c.fieldType == kFieldAlpha ? (c.length > 80 ? int16_t(80) : c.length) : int16_t(0);
    StoreLE16(at + nameBytes + 2, uint16_t(length));
    uint8_t& a = at[entry - 2];
    uint8_t& b = at[entry - 1];
    a = 0x40 | 0x20;
    // This gives 0x0C for a nullable column and 0x2C for one that is not.
    b = 0x04 | 0x08 | (c.nullable ? 0 : 0x20);
  }
  return out;
}

int32_t ImportTableStructure(OdbcConnection* connection, ConstStringPtr tableName) {
  if (connection == nullptr) return -1;
  OdbcStatement* s = NewStatement(connection);
  if (s == nullptr) return -1;
  Str255 name;
  CopyPString(tableName, name);
  if (name[0] == 0 && ChooseOdbcTable(s, name) == 0) {  // cancelled
    FreeStatement(s, false);
    return 0;
  }
  if (name[0] > 63) name[0] = 63;
  int32_t result = 1;
  std::vector<ImportedColumn> columns;
  if (!Succeeded(OdbcColumns(s, nullptr, name, nullptr))) {
    ReportStatementError(s);
    result = -1;
  }
  // A failed fetch or read sets result to -1, which keeps a partial column list from being sent to
  // the host.
  while (result == 1) {
    const int16_t rc = OdbcFetch(s);
    if (rc == SQL_NO_DATA_FOUND) break;
    if (!Succeeded(rc)) {
      ReportStatementError(s);
      result = -1;
      break;
    }
    char column[64] = {0};
    int16_t dataType = 0, nullable = 1;
    int32_t precision = 0;
    int64_t n = 0;
    if (!Succeeded(OdbcGetData(s, 4, SQL_C_CHAR, column, 64, &n)) ||
        !Succeeded(OdbcGetData(s, 5, SQL_C_SHORT, &dataType, 2, &n)) ||
        !Succeeded(OdbcGetData(s, 8, SQL_C_LONG, &precision, 4, &n)) ||
        !Succeeded(OdbcGetData(s, 11, SQL_C_SHORT, &nullable, 2, &n))) {
      ReportStatementError(s);
      result = -1;
      break;
    }
    ImportedColumn c{};
    CStringToPString(column, c.name);
    c.fieldType = SqlTypeToFieldType(dataType, HostVersion());
    // The limits are applied before the cast, so 100000 becomes 80 instead of wrapping in 16 bits.
    c.length = int16_t(precision > 80 ? 80 : (precision < 0 ? 0 : precision));
    // ODBC reports unknown nullability as 2, which counts as nullable here.
    c.nullable = nullable != 0;
    columns.push_back(c);
  }
  if (result == 1) {
    const std::vector<uint8_t> definition = TableDefinition(columns, HostVersion());
    Handle h = AllocHandle(int32_t(definition.size()));
    if (h == nullptr) {
      ReportPluginError(kErrMemory);
      result = -1;
    } else {
      std::memcpy(*h, definition.data(), definition.size());
      EntryParamBlock b{};
      b.handle = h;
      CopyPString(name, b.text);
      if (b.text[0] > 31) b.text[0] = 31;
      // The server's answer is not looked at: a server that does not serve
      // the code creates nothing.
      (void)CallHost(kTableCreateEntry, &b);
      // The handle remains this function's own after the call and is released whatever the host
      // answered.
      FreeHandle(h);
    }
  }
  FreeStatement(s, false);
  return result;
}

}  // namespace qzodbc
