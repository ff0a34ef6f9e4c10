// The driver manager's slots are bound once per load with GetProcAddress and
// called through the prototypes of the ODBC headers, so every argument has
// the width the library expects (handles and SQLLEN are 64-bit here).
#include "plugins/qzodbc/driver_manager.h"

#include <cstdio>
#include <cstring>

#include "platform/fs/win_files.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/charsets.h"
#include "platform/ui/system_settings.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_text.h"

// Last: the ODBC headers define BOOL and the ODBC names as macros.
#include <sql.h>
#include <sqlext.h>
#undef BOOL

// OdbcBindParameter reinterprets its int64_t indicator as a SQLLEN, and callers hold handles as
// plain void pointers. A build where those widths differ has to fail here, since the driver would
// otherwise read or write the wrong number of bytes.
static_assert(sizeof(SQLLEN) == 8 && sizeof(SQLULEN) == 8 && sizeof(SQLHANDLE) == sizeof(void*));

namespace qzodbc {

namespace {

// The 52 names, in the order they are bound.
enum Slot : int32_t {
  // The position in this list is the index into both kSlotNames and the bound slots, so a new
  // entry has to go in at the same place in both lists. kSlotCount stays last because it sizes the
  // two arrays.
  kAllocConnect, kAllocEnv, kAllocStmt, kBindCol, kCancel, kColAttributes, kConnect, kDescribeCol,
  kDescribeParam, kDisconnect, kError, kExecDirect, kPrepare, kExecute, kFetch, kMoreResults,
  kFreeConnect, kFreeEnv, kFreeStmt, kGetCursorName, kNumResultCols, kNumParams, kSetCursorName,
  kTransact, kGetData, kTables, kColumns, kGetFunctions, kGetTypeInfo, kTablePrivileges,
  kColumnPrivileges, kPrimaryKeys, kDataSources, kExtendedFetch, kSetPos, kProcedures,
  kProcedureColumns, kSetStmtOption, kSetConnectOption, kGetStmtOption, kGetConnectOption, kGetInfo,
  kSetScrollOptions, kBindParameter, kParamData, kPutData, kRowCount, kSpecialColumns, kStatistics,
  kForeignKeys, kNativeSql, kDrivers, kSlotCount
};

// The array size comes from kSlotCount, so a forgotten name would still compile and leave a null
// pointer at the end, which LoadDriverManagerNamed would then hand to GetProcAddress.
constexpr const char* kSlotNames[kSlotCount] = {
    "SQLAllocConnect", "SQLAllocEnv", "SQLAllocStmt", "SQLBindCol", "SQLCancel", "SQLColAttributes",
    "SQLConnect", "SQLDescribeCol", "SQLDescribeParam", "SQLDisconnect", "SQLError", "SQLExecDirect",
    "SQLPrepare", "SQLExecute", "SQLFetch", "SQLMoreResults", "SQLFreeConnect", "SQLFreeEnv",
    "SQLFreeStmt", "SQLGetCursorName", "SQLNumResultCols", "SQLNumParams", "SQLSetCursorName",
    "SQLTransact", "SQLGetData", "SQLTables", "SQLColumns", "SQLGetFunctions", "SQLGetTypeInfo",
    "SQLTablePrivileges", "SQLColumnPrivileges", "SQLPrimaryKeys", "SQLDataSources", "SQLExtendedFetch",
    "SQLSetPos", "SQLProcedures", "SQLProcedureColumns", "SQLSetStmtOption", "SQLSetConnectOption",
    "SQLGetStmtOption", "SQLGetConnectOption", "SQLGetInfo", "SQLSetScrollOptions", "SQLBindParameter",
    "SQLParamData", "SQLPutData", "SQLRowCount", "SQLSpecialColumns", "SQLStatistics", "SQLForeignKeys",
    "SQLNativeSql", "SQLDrivers"};

// Kept as one struct so that UnloadDriverManager can clear the whole table by assigning an empty
// one.
struct DriverManagerBinding {
  win::FARPROC slots[kSlotCount];
};

// Zeroed at start-up, so a wrapper called before a load finds a null slot and answers -1 instead
// of jumping through garbage.
DriverManagerBinding binding{};
win::HMODULE module = nullptr;
// One environment serves the whole plug-in: connections, transactions, error texts and the lists
// of sources and drivers go through it. It is allocated on load and must outlive the connections
// made from it.
SQLHENV environment = nullptr;
bool environmentReady = false;
// Stays 0 until InitialiseDriverManagerState has run, and with 0 no library is loaded, so that
// call has to come before the first load.
int16_t platformKind = 0;
int32_t callCount = 0;

// The same value as a driver's own SQL_ERROR, so the return code alone does not tell an absent
// function from a failed one; the call counter does, because it does not move for an absent one.
constexpr int16_t kNotBound = SQL_ERROR;

// Calls through a slot: `CALL(Name)(args)` counts and calls, or answers -1.
template <typename F, typename... A>
int16_t Call(Slot slot, A... args) {
  // Tested before the counter is raised, so DriverCallCount reflects calls that really reached the
  // library, whether they succeeded or not.
  if (binding.slots[slot] == nullptr) return kNotBound;
  ++callCount;
  return int16_t(reinterpret_cast<F>(binding.slots[slot])(args...));
}
// CALL(Fetch, h) becomes Call<decltype(&::SQLFetch)>(kFetch, h). The header's function is named
// only inside decltype, which takes its type without needing the symbol at link time. Arguments
// are deduced as given and converted to the prototype's types at the call, so a plain 0 or nullptr
// works.
#define CALL(Name, ...) Call<decltype(&::SQL##Name)>(k##Name, __VA_ARGS__)

// A missing record or an empty handle block gives a null handle. The wrappers still make the call
// then, and the driver manager answers it with SQL_INVALID_HANDLE.
SQLHSTMT Hstmt(OdbcStatement* s) { return s && s->hstmtBlock ? *s->hstmtBlock : nullptr; }

// A text going to the driver manager: Windows set, zero-terminated, in a
// block of length + 20 bytes (the caller frees it).
char* ToDriverText(const uint8_t* text, int32_t length, int32_t* converted) {
  // A length of 0 or less means the text is zero-terminated and is measured here, so a caller with
  // an explicit empty text must still supply a terminated one.
  if (length <= 0) length = int32_t(std::strlen(reinterpret_cast<const char*>(text)));
  char* block = AllocBlock(length + 20);
  // On this path *converted is left untouched; callers test the block before they use the length.
  if (block == nullptr) return nullptr;
  TextToNative(text, block, length);
  block[length] = 0;
  *converted = length;
  return block;
}

// A PString's text into a zero-terminated buffer of 256 bytes (Windows set).
void ToDriverName(ConstStringPtr name, char* out) {
  // The first byte of a PString is its length, at most 255, so the text and the closing zero just
  // fit the 256 bytes the caller must provide.
  TextToNative(name + 1, out, name[0]);
  out[name[0]] = 0;
}

// A driver's text of n bytes back into a PString (Mac set).
void FromDriverText(const char* text, int32_t n, StringPtr out) {
  // A PString's length is a single byte, so the count is held to 0 to 255 before the copy: 300
  // becomes 255 where a plain cast would give 44.
  if (n < 0) n = 0;
  if (n > 255) n = 255;
  TextFromNative(text, out + 1, n);
  out[0] = uint8_t(n);
}

// A length the driver wrote, held to what the buffer holds.
int32_t Held(int32_t length, int32_t capacity) {
  // Drivers report the full length of a text even when they had to cut it. With room for 62
  // characters a reported 90 gives 62, and a negative marker such as SQL_NULL_DATA gives 0.
  if (length < 0) return 0;
  return length > capacity ? capacity : length;
}

// Decides how OdbcGetInfo reads the answer: types listed here come back as characters, the others
// are read as a 16-bit number. A type missing from the list would have its characters shown as a
// number.
bool IsTextInfo(uint16_t type) {
  static constexpr uint16_t kTexts[] = {2,  6,  7,  10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 25, 27, 29,
                                        36, 37, 38, 39, 40, 41, 42, 45, 47, 73, 77, 87, 89, 90, 94, 97,
                                        98, 99, 100, 101, 103, 111, 113};
  for (uint16_t t : kTexts)
    if (t == type) return true;
  return false;
}

}  // namespace

bool IsRefusedInfoType(uint16_t type) {
  static constexpr uint16_t kRefused[] = {3, 4, 5, 9, 12, 15, 76, 78, 79, 80, 81, 83, 84};
  for (uint16_t t : kRefused)
    if (t == type) return true;
  return false;
}

void InitialiseDriverManagerState() {
  // The structure's size must be filled in before the call, because GetVersionExA uses it to tell
  // which layout it was given. A platform id of 2 gives kind 4, and the three possible results all
  // lie in the 3 to 5 range that the load accepts.
  win::OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  win::GetVersionExA(&info);
  platformKind = info.dwPlatformId == 0 ? 3 : info.dwPlatformId == 2 ? 4 : 5;
}

int16_t PlatformKind() { return platformKind; }
bool EnvironmentReady() { return environmentReady; }
bool DriverManagerLoaded() { return module != nullptr; }
int32_t DriverCallCount() { return callCount; }

int16_t LoadDriverManager(bool report) {
  Str255 name;
  GetListString(name, kLibraryList, 1);
  char text[256];
  PStringToCString(name, text);
  return LoadDriverManagerNamed(text, report);
}

// Loads the library, fills the slots and allocates the shared environment. The answer is 1 even
// when the environment could not be allocated, so a caller that depends on it has to ask
// EnvironmentReady as well.
int16_t LoadDriverManagerNamed(const char* libraryName, bool report) {
  if (platformKind >= 3 && platformKind <= 5) {
    win::HMODULE loaded = win::LoadLibraryA(libraryName);
    if (loaded == nullptr) {
      if (report) ReportPluginErrorWithNumber(kErrNoDriverManager, int32_t(win::GetLastError()));
      return kDriverManagerMissing;
    }
    // One reference is kept: a second load gives the one it had back.
    if (module != nullptr) win::FreeLibrary(loaded);
    else module = loaded;
    // A name the library does not export leaves a null slot, which is not a load failure; just the
    // wrapper for that function then answers -1. A repeated load fills the slots again from the
    // same module.
    for (int32_t i = 0; i < kSlotCount; ++i) binding.slots[i] = win::GetProcAddress(module, kSlotNames[i]);
  }
  // The flag keeps a second load from allocating another environment over the first. After a
  // failed allocation it stays false, so the next load tries again.
  if (!environmentReady) {
    const int16_t rc = CALL(AllocEnv, &environment);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) environmentReady = true;
  }
  return 1;
}

int32_t UnloadDriverManager() {
  // The environment is freed first because the call needs the slot and the library still in place.
  if (environmentReady && CALL(FreeEnv, environment) == SQL_SUCCESS) {
    environmentReady = false;
    environment = nullptr;
  }
  int32_t result = 0;
  if (platformKind >= 3 && platformKind <= 5 && module != nullptr) {
    result = win::FreeLibrary(module);
    module = nullptr;
    // Cleared together with the module: the addresses point into code that may be unmapped now,
    // and with null slots a late call answers -1 instead of jumping there.
    binding = DriverManagerBinding{};
  }
  return result;
}

int16_t OdbcAllocConnect(void** hdbc) { return CALL(AllocConnect, environment, reinterpret_cast<SQLHDBC*>(hdbc)); }
int16_t OdbcFreeConnect(void* hdbc) { return CALL(FreeConnect, hdbc); }
int16_t OdbcDisconnect(void* hdbc) { return CALL(Disconnect, hdbc); }
// Passes both the environment and the connection, and the driver manager then acts on that one
// connection if its handle is not null.
int16_t OdbcTransact(void* hdbc, uint16_t type) { return CALL(Transact, environment, hdbc, type); }
int16_t OdbcAllocStmt(void* hdbc, void** hstmt) { return CALL(AllocStmt, hdbc, reinterpret_cast<SQLHSTMT*>(hstmt)); }
int16_t OdbcGetFunctions(void* hdbc, uint16_t function, uint16_t* supported) {
  return CALL(GetFunctions, hdbc, function, supported);
}

int16_t OdbcConnect(void* hdbc, const char* dataSource, const char* user, const char* password) {
  // The three texts go out as they stand, without the character set conversion other wrappers do,
  // so the caller supplies them converted and zero-terminated. The casts drop const because the
  // ODBC prototypes take plain SQLCHAR pointers.
  return CALL(Connect, hdbc, (SQLCHAR*)dataSource, SQL_NTS, (SQLCHAR*)user, SQL_NTS, (SQLCHAR*)password, SQL_NTS);
}

int16_t OdbcCancel(OdbcStatement* s) { return CALL(Cancel, Hstmt(s)); }
int16_t OdbcExecute(OdbcStatement* s) { return CALL(Execute, Hstmt(s)); }
int16_t OdbcFetch(OdbcStatement* s) { return CALL(Fetch, Hstmt(s)); }
int16_t OdbcMoreResults(OdbcStatement* s) { return CALL(MoreResults, Hstmt(s)); }
int16_t OdbcFreeStmt(OdbcStatement* s, uint16_t option) { return CALL(FreeStmt, Hstmt(s), option); }
// For callers that hold a bare statement handle and no record to read it from.
int16_t OdbcFreeHandleStmt(void* hstmt, uint16_t option) { return CALL(FreeStmt, hstmt, option); }

int16_t OdbcGetCursorName(OdbcStatement* s, StringPtr name) {
  char buffer[256] = {0};
  SQLSMALLINT n = 0;
  const int16_t rc = CALL(GetCursorName, Hstmt(s), (SQLCHAR*)buffer, SQLSMALLINT(sizeof buffer), &n);
  // After a failed call neither buffer nor length can be relied on, so the caller gets an empty
  // name.
  FromDriverText(buffer, Succeeded(rc) ? Held(n, 255) : 0, name);
  return rc;
}

int16_t OdbcNumResultCols(OdbcStatement* s, int16_t* count) { return CALL(NumResultCols, Hstmt(s), count); }
int16_t OdbcNumParams(OdbcStatement* s, int16_t* count) { return CALL(NumParams, Hstmt(s), count); }

int16_t OdbcRowCount(OdbcStatement* s, int64_t* count) {
  // Received in a local of the driver's own type and copied afterwards, so *count is written on
  // failure too and is 0 if the driver set nothing.
  SQLLEN n = 0;
  const int16_t rc = CALL(RowCount, Hstmt(s), &n);
  *count = n;
  return rc;
}

int16_t OdbcSetCursorName(OdbcStatement* s, ConstStringPtr name) {
  char text[256];
  ToDriverName(name, text);
  return CALL(SetCursorName, Hstmt(s), (SQLCHAR*)text, SQLSMALLINT(name[0]));
}

int16_t OdbcExtendedFetch(OdbcStatement* s, uint16_t fetchType, int32_t row, uint64_t* rows) {
  SQLULEN moved = 0;
  // One status entry, so the call counts on a row set of one row.
  SQLUSMALLINT status[1] = {0};
  const int16_t rc = CALL(ExtendedFetch, Hstmt(s), fetchType, SQLLEN(row), &moved, status);
  if (rows) *rows = moved;
  return rc;
}

int16_t OdbcGetTypeInfo(OdbcStatement* s, int16_t sqlType) { return CALL(GetTypeInfo, Hstmt(s), sqlType); }

int16_t OdbcDescribeParam(OdbcStatement* s, uint16_t number, int16_t* sqlType, uint64_t* precision,
                          int16_t* scale, int16_t* nullable) {
  SQLULEN p = 0;
  const int16_t rc = CALL(DescribeParam, Hstmt(s), number, sqlType, &p, scale, nullable);
  *precision = p;
  return rc;
}

int16_t OdbcBindParameter(OdbcStatement* s, uint16_t number, int16_t kind, int16_t cType, int16_t sqlType,
                          uint64_t columnSize, int16_t scale, void* buffer, int64_t bufferLength,
                          int64_t* indicator) {
  // The driver keeps the addresses of buffer and indicator and reads them when the statement is
  // executed, so both must stay in place until the parameter is bound again or released. Here the
  // buffer's address also serves as the token that OdbcParamData hands back.
  return CALL(BindParameter, Hstmt(s), number, kind, cType, sqlType, SQLULEN(columnSize), scale, buffer,
              SQLLEN(bufferLength), reinterpret_cast<SQLLEN*>(indicator));
}

int16_t OdbcParamData(OdbcStatement* s, void** token) { return CALL(ParamData, Hstmt(s), token); }

int16_t OdbcPutData(OdbcStatement* s, const void* data, int64_t length) {
  // The length may also be a marker: SQL_NTS for a zero-terminated text or SQL_NULL_DATA for NULL,
  // the latter with a null data pointer.
  return CALL(PutData, Hstmt(s), const_cast<void*>(data), SQLLEN(length));
}

int16_t OdbcDescribeCol(OdbcStatement* s, uint16_t column, StringPtr name, int16_t* sqlType,
                        uint64_t* precision, int16_t* scale, int16_t* nullable) {
  char buffer[63] = {0};
  SQLSMALLINT n = 0;
  SQLULEN p = 0;
  const int16_t rc = CALL(DescribeCol, Hstmt(s), column, (SQLCHAR*)buffer, SQLSMALLINT(sizeof buffer), &n,
                          sqlType, &p, scale, nullable);
  FromDriverText(buffer, Succeeded(rc) ? Held(n, 62) : 0, name);
  *precision = p;
  return rc;
}

int16_t OdbcColAttributes(OdbcStatement* s, uint16_t column, uint16_t descriptor, StringPtr result,
                          int16_t maximum) {
  char buffer[256] = {0};
  // An unusable maximum falls back to 255, which leaves the last byte of the zeroed buffer as a
  // terminator.
  if (maximum > 255 || maximum < 0) maximum = 255;
  SQLSMALLINT n = 0;
  SQLLEN number = 0;
  const int16_t rc = CALL(ColAttributes, Hstmt(s), column, descriptor, buffer, maximum, &n, &number);
  result[0] = 0;
  // Tested after the call, so the driver has been asked even though the result stays empty.
  if (descriptor > 18) return SQL_ERROR;
  if (!Succeeded(rc)) return rc;
  const bool text = descriptor == 1 || (descriptor >= 14 && descriptor <= 18);
  // The maximum counts the terminating zero, so a maximum of 40 yields at most 39 characters.
  if (text) FromDriverText(buffer, Held(n, maximum > 0 ? maximum - 1 : 0), result);
  else NumberToPString(int64_t(number), result);
  return rc;
}

int16_t OdbcError(void* hdbc, OdbcStatement* s, char* sqlState, int32_t* nativeError, StringPtr message) {
  char text[256] = {0};
  SQLCHAR state[6] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT n = 0;
  // With a statement given, the connection is passed as null and the statement's errors are read;
  // with neither, the environment's are. The driver manager removes an error as it hands it out,
  // so repeated calls walk through the list.
  const int16_t rc = CALL(Error, environment, s ? nullptr : hdbc, s ? Hstmt(s) : nullptr, state, &native,
                          (SQLCHAR*)text, SQLSMALLINT(254), &n);
  std::memcpy(sqlState, state, 5);
  sqlState[5] = 0;
  *nativeError = native;
  FromDriverText(text, Succeeded(rc) ? Held(n, 253) : 0, message);
  return rc;
}

namespace {

constexpr int32_t kFixedPrepareBuffer = 260;

}  // namespace

int16_t OdbcExecDirect(OdbcStatement* s, const uint8_t* text, int32_t length) {
  int32_t n = 0;
  char* block = ToDriverText(text, length, &n);
  if (block == nullptr) return SQL_ERROR;
  const int16_t rc = CALL(ExecDirect, Hstmt(s), (SQLCHAR*)block, SQLINTEGER(n));
  FreeBlock(block);
  return rc;
}

int16_t OdbcPrepare(OdbcStatement* s, const uint8_t* text, int32_t length) {
  if (length <= 0) length = int32_t(std::strlen(reinterpret_cast<const char*>(text)));
  // Short statements are converted on the stack and need no block. The longest that qualifies has
  // 244 characters and takes 245 bytes with its zero, within the 260 available; longer ones take
  // the allocating path below.
  if (length < 245) {
    char fixed[kFixedPrepareBuffer];
    TextToNative(text, fixed, length);
    fixed[length] = 0;
    return CALL(Prepare, Hstmt(s), (SQLCHAR*)fixed, SQLINTEGER(length));
  }
  int32_t n = 0;
  char* block = ToDriverText(text, length, &n);
  if (block == nullptr) return SQL_ERROR;
  const int16_t rc = CALL(Prepare, Hstmt(s), (SQLCHAR*)block, SQLINTEGER(n));
  FreeBlock(block);
  return rc;
}

// The handle is both input and output: its text goes to the driver, and on success it is resized
// to the translated text and *length updated. If the driver call fails, both are left as they
// were.
int16_t OdbcNativeSql(void* hdbc, int16_t* length, Handle text) {
  int32_t n = 0;
  const int32_t given = text ? (*length > 0 ? *length : HandleByteSize(text)) : 0;
  char* block = text ? AllocBlock(given + 20) : nullptr;
  if (block == nullptr) return SQL_ERROR;
  TextToNative(*text, block, given);
  block[given] = 0;
  n = given;
  char result[255] = {0};
  SQLINTEGER out = 0;
  const int16_t rc = CALL(NativeSql, hdbc, (SQLCHAR*)block, SQLINTEGER(n), (SQLCHAR*)result,
                          SQLINTEGER(sizeof result), &out);
  FreeBlock(block);
  if (Succeeded(rc)) {
    // The driver may report more than it could write, so the length is held to 254, the buffer
    // less its terminator. A longer translation is cut there.
    const int32_t held = Held(out, int32_t(sizeof result) - 1);
    ResizeHandle(text, held);
    if (LastMemoryError() == 0) {
      TextFromNative(result, *text, held);
      *length = int16_t(held);
    }
  }
  return rc;
}

int16_t OdbcGetData(OdbcStatement* s, uint16_t column, int16_t cType, void* buffer, int64_t maximum,
                    int64_t* length) {
  SQLLEN n = 0;
  const int16_t rc = CALL(GetData, Hstmt(s), column, cType, buffer, SQLLEN(maximum), &n);
  *length = n;
  // The value 1 equals SQL_SUCCESS_WITH_INFO, so a reader that fetches in pieces sees no error
  // when nothing is left; the length is then 0 unless the driver set it, and that ends its loop.
  return rc == SQL_NO_DATA_FOUND ? int16_t(1) : rc;
}

// Null patterns with length 0 set no restriction, so the whole table list is asked for.
int16_t OdbcTables(OdbcStatement* s) { return CALL(Tables, Hstmt(s), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); }

int16_t OdbcColumns(OdbcStatement* s, ConstStringPtr owner, ConstStringPtr table, ConstStringPtr column) {
  char o[256], t[256], c[256];
  if (owner) ToDriverName(owner, o);
  ToDriverName(table, t);
  if (column) ToDriverName(column, c);
  // A null pointer with length 0 means no restriction on owner or column. The matching local
  // buffer is unset in that case, which is why the pointer is chosen by the same test that guarded
  // the conversion.
  return CALL(Columns, Hstmt(s), nullptr, 0, owner ? (SQLCHAR*)o : nullptr, SQLSMALLINT(owner ? SQL_NTS : 0),
              (SQLCHAR*)t, SQLSMALLINT(table[0]), column ? (SQLCHAR*)c : nullptr, SQLSMALLINT(column ? column[0] : 0));
}

int16_t OdbcTablePrivileges(OdbcStatement* s, ConstStringPtr table) {
  char t[256];
  ToDriverName(table, t);
  return CALL(TablePrivileges, Hstmt(s), nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQLSMALLINT(table[0]));
}

int16_t OdbcPrimaryKeys(OdbcStatement* s, ConstStringPtr table) {
  char t[256];
  ToDriverName(table, t);
  return CALL(PrimaryKeys, Hstmt(s), nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQLSMALLINT(table[0]));
}

int16_t OdbcColumnPrivileges(OdbcStatement* s, ConstStringPtr table, ConstStringPtr column) {
  char t[256], c[256];
  ToDriverName(table, t);
  ToDriverName(column, c);
  return CALL(ColumnPrivileges, Hstmt(s), nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQLSMALLINT(table[0]), (SQLCHAR*)c,
              SQLSMALLINT(column[0]));
}

int16_t OdbcStatistics(OdbcStatement* s, ConstStringPtr table) {
  char t[256];
  ToDriverName(table, t);
  // Asks for unique indexes only, and with SQL_QUICK for figures the source has at hand instead of
  // making it compute fresh ones.
  return CALL(Statistics, Hstmt(s), nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQLSMALLINT(table[0]),
              SQLUSMALLINT(SQL_INDEX_UNIQUE), SQLUSMALLINT(SQL_QUICK));
}

int16_t OdbcSpecialColumns(OdbcStatement* s, uint16_t columnType, ConstStringPtr table) {
  char t[256];
  ToDriverName(table, t);
  // The rows asked for need to be valid only while the cursor stands on the row, and columns that
  // can hold NULL are left out.
  return CALL(SpecialColumns, Hstmt(s), columnType, nullptr, 0, nullptr, 0, (SQLCHAR*)t, SQLSMALLINT(table[0]),
              SQLUSMALLINT(SQL_SCOPE_CURROW), SQLUSMALLINT(SQL_NO_NULLS));
}

int16_t OdbcForeignKeys(OdbcStatement* s, ConstStringPtr primaryTable, ConstStringPtr foreignTable) {
  char p[256], f[256];
  ToDriverName(primaryTable, p);
  ToDriverName(foreignTable, f);
  // With both tables named, the answer is the foreign keys in the second that refer to the primary
  // key of the first.
  return CALL(ForeignKeys, Hstmt(s), nullptr, 0, nullptr, 0, (SQLCHAR*)p, SQLSMALLINT(primaryTable[0]), nullptr, 0,
              nullptr, 0, (SQLCHAR*)f, SQLSMALLINT(foreignTable[0]));
}

int16_t OdbcProcedures(OdbcStatement* s) { return CALL(Procedures, Hstmt(s), nullptr, 0, nullptr, 0, nullptr, 0); }

int16_t OdbcProcedureColumns(OdbcStatement* s, ConstStringPtr procedure) {
  char p[256];
  ToDriverName(procedure, p);
  return CALL(ProcedureColumns, Hstmt(s), nullptr, 0, nullptr, 0, (SQLCHAR*)p, SQLSMALLINT(procedure[0]), nullptr, 0);
}

int16_t OdbcDataSources(uint16_t direction, StringPtr name, StringPtr description) {
  char n[39] = {0}, d[39] = {0};
  SQLSMALLINT nl = 0, dl = 0;
  const int16_t rc = CALL(DataSources, environment, direction, (SQLCHAR*)n, SQLSMALLINT(sizeof n), &nl,
                          (SQLCHAR*)d, SQLSMALLINT(sizeof d), &dl);
  FromDriverText(n, Succeeded(rc) ? Held(nl, 38) : 0, name);
  FromDriverText(d, Succeeded(rc) ? Held(dl, 38) : 0, description);
  return rc;
}

namespace {

int16_t AppendText(ConstStringPtr array, const char* text, int32_t n) {
  TaggedValue v{};
  v.tag = kTagAlpha;
  FromDriverText(text, n, ValueString(&v));
  SetValueStringLength(&v, ValueString(&v)[0]);
  return AppendToArray(array, &v);
}

}  // namespace

// Walks through the installed drivers until a call no longer succeeds and returns that code, so a
// normal end is SQL_NO_DATA_FOUND, not success. The three arrays grow in step, with the
// description repeated for each pair; a driver without pairs adds nothing.
int16_t OdbcDrivers(ConstStringPtr descriptions, ConstStringPtr keywords, ConstStringPtr values) {
  uint16_t direction = SQL_FETCH_FIRST;
  for (;;) {
    char description[255] = {0};
    char attributes[400] = {0};
    SQLSMALLINT dl = 0, al = 0;
    const int16_t rc = CALL(Drivers, environment, direction, (SQLCHAR*)description, SQLSMALLINT(sizeof description),
                            &dl, (SQLCHAR*)attributes, SQLSMALLINT(sizeof attributes), &al);
    if (!Succeeded(rc)) return rc;
    direction = SQL_FETCH_NEXT;
    const int32_t descriptionLength = Held(dl, int32_t(sizeof description) - 1);
    // Pairs keyword=value, each zero-terminated, an empty one last; nothing
    // is read past the buffer.
    attributes[sizeof attributes - 1] = 0;
    for (int32_t at = 0; at < int32_t(sizeof attributes) && attributes[at] != 0;) {
      const char* pair = attributes + at;
      const int32_t length = int32_t(strnlen(pair, sizeof attributes - size_t(at)));
      const char* equals = static_cast<const char*>(std::memchr(pair, '=', size_t(length)));
      // A piece without an equals sign ends this driver's list, and the walk goes on with the next
      // driver.
      if (equals == nullptr) break;
      AppendText(descriptions, description, descriptionLength);
      AppendText(keywords, pair, int32_t(equals - pair));
      AppendText(values, equals + 1, length - int32_t(equals - pair) - 1);
      // Steps over the pair and its zero. For A=1, zero, B=2, zero, zero, the first pair has
      // length 3 and the next starts at 4; at 8 the empty text ends the loop.
      at += length + 1;
    }
  }
}

int16_t OdbcSetStmtOption(OdbcStatement* s, uint16_t option, ConstStringPtr value) {
  if (option > 12) return SQL_ERROR;
  // Going through uint32_t keeps the upper half of the 64-bit argument zero: -1 is sent as
  // 4294967295, not with 64 bits set.
  const int16_t rc = CALL(SetStmtOption, Hstmt(s), option, SQLULEN(uint32_t(PStringToNumber(value))));
  return Succeeded(rc) ? int16_t(1) : int16_t(0);
}

int16_t OdbcSetConnectOption(void* hdbc, uint16_t option, ConstStringPtr value) {
  if (option < 101 || option > 112) return SQL_ERROR;
  int16_t rc;
  // These three options take a text, whose address travels in the integer argument; the others
  // take the number itself. OdbcGetConnectOption has to keep the same three.
  if (option == 105 || option == 106 || option == 109) {
    char text[256];
    PStringToCString(value, text);
    rc = CALL(SetConnectOption, hdbc, option, SQLULEN(reinterpret_cast<uintptr_t>(text)));
  } else {
    rc = CALL(SetConnectOption, hdbc, option, SQLULEN(uint32_t(PStringToNumber(value))));
  }
  return Succeeded(rc) ? int16_t(1) : int16_t(0);
}

int16_t OdbcGetStmtOption(OdbcStatement* s, uint16_t option, StringPtr result) {
  result[0] = 0;
  uint8_t value[16] = {0};
  const int16_t rc = CALL(GetStmtOption, Hstmt(s), option, value);
  if (!Succeeded(rc)) return rc;
  // The option is checked after the driver has answered; above 14 the value is dropped and the
  // result stays empty.
  if (option > 14) return SQL_ERROR;
  int32_t n;
  // The driver writes a 32-bit number into the zeroed buffer, and copying the bytes avoids reading
  // it through a pointer of another type.
  std::memcpy(&n, value, 4);
  NumberToPString(n, result);
  return rc;
}

int16_t OdbcGetConnectOption(void* hdbc, uint16_t option, StringPtr result) {
  result[0] = 0;
  char value[512] = {0};
  const int16_t rc = CALL(GetConnectOption, hdbc, option, value);
  if (!Succeeded(rc)) return rc;
  if (option < 101 || option > 112) return rc;
  if (option == 105 || option == 106 || option == 109) {
    // No length comes back from this call, so the text is measured up to its zero, at most 255
    // characters.
    FromDriverText(value, int32_t(strnlen(value, 255)), result);
  } else {
    int32_t n;
    std::memcpy(&n, value, 4);
    NumberToPString(n, result);
  }
  return rc;
}

int16_t OdbcGetInfo(void* hdbc, uint16_t infoType, StringPtr result) {
  result[0] = 0;
  // Answers 0 with an empty result and no call, the same code as success, so a caller that must
  // tell the two apart has to ask IsRefusedInfoType itself.
  if (infoType > 114 || IsRefusedInfoType(infoType)) return 0;
  char value[80] = {0};
  SQLSMALLINT n = 0;
  const int16_t rc = CALL(GetInfo, hdbc, infoType, value, SQLSMALLINT(79), &n);
  if (!Succeeded(rc)) return rc;
  if (IsTextInfo(infoType)) {
    FromDriverText(value, Held(n, 78), result);
  } else {
    int16_t number;
    std::memcpy(&number, value, 2);
    NumberToPString(number, result);
  }
  return rc;
}

}  // namespace qzodbc
