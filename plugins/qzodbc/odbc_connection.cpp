/*
 * Opens and closes connections and statements, runs SQL text on them and asks the driver what it
 * can do. Connect and OpenStatement build a zeroed record, get the driver's handle and register
 * the record last, so a failure undoes just the steps taken so far. SQL goes through PrepareText
 * and ExecuteStatement to the driver, and on to ExchangeParameterData when the driver asks for
 * values; FetchRow then passes each row to MoveRow if anything is bound. The login time-out and
 * the date order are shared by the whole plug-in, and InitialiseState must run first to set them.
 */
#include "plugins/qzodbc/odbc_connection.h"

#include <cstring>

#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/charsets.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_binding.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_debug.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_registry.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_trace.h"
#include "plugins/qzodbc/odbc_types.h"

namespace qzodbc {

namespace {

// A length byte of 1 and the digit. The literal is in two parts because the digit would otherwise
// be read as part of the hex escape.
Str255 loginTimeout = "\x01" "0";
// Three letters and a zero; SetDateOrder and DateOrder copy all four bytes.
char dateOrder[4] = "MDY";
// Null until SetReportLineProc is called; Line drops its text while it is null.
ReportLineProc reportLine = nullptr;
constexpr int16_t kMinimumHostVersion = 1280;
constexpr int16_t kTraceCommandNames = 11760;
constexpr int16_t kTraceFunctionNames = 11778;

// A PString into an 80-byte buffer: at most 79 characters and a zero.
void ToNameBuffer(ConstStringPtr text, char* out) {
  const int32_t n = text[0] < kNameBufferSize - 1 ? text[0] : kNameBufferSize - 1;
  TextToNative(text + 1, out, n);
  out[n] = 0;
}

void Line(ConstStringPtr text) {
  if (reportLine) reportLine(text);
}

// The command-needs resource: a count, then groups {number, n, n ODBC
// function numbers}. Reads stop at the resource's end.
struct NeedsReader {
  Handle resource = nullptr;
  int32_t size = 0;
  int32_t at = 0;
  // On false neither the position nor v has changed. The handle is dereferenced at each read, so a
  // block that moves between two reads does no harm.
  bool Read(int16_t* v) {
    if (at + 2 > size) return false;
    std::memcpy(v, *resource + at, 2);
    at += 2;
    return true;
  }
};

}  // namespace

void InitialiseState() {
  EntryParamBlock info{};
  // A host that does not say its version counts as too old.
  const OSErr asked = CallHost(EX_HOST_INFO, &info);
  // The version is the low 16 bits of the answer. A refused call gives 0, which is below 1280 and
  // so reports 1030; the report does not stop the rest of the initialisation.
  SetHostVersion(asked == 0 ? int16_t(info.long2 & 0xFFFF) : int16_t(0));
  if (HostVersion() < kMinimumHostVersion) ReportPluginError(kErrOldHost);
  Str255 interprocess, hostPrefix;
  GetListString(interprocess, kPrefixList, 1);
  GetListString(hostPrefix, kHostPrefixList, kHostPrefixItem);
  SetVariablePrefixes(interprocess, hostPrefix);
  SetErrorMethod(reinterpret_cast<ConstStringPtr>(""));
  InitialiseDriverManagerState();
  std::memcpy(dateOrder, "MDY", 4);
  SetPString(loginTimeout, "0");
}

void LoginTimeoutText(StringPtr out) { CopyPString(loginTimeout, out); }

void DateOrder(char out[4]) { std::memcpy(out, dateOrder, 4); }

// Up to three letters are taken in either case and must form one of the six orders. A longer text
// is judged by its first three, so "dmyx" sets DMY; a shorter one, such as "dm", leaves zeros in
// the buffer and matches nothing. The setting changes on success alone, so after an error the
// former order still holds.
int16_t SetDateOrder(int16_t selector, ConstStringPtr text) {
  if (selector != 1) {
    ReportPluginError(kErrSelector);
    return -1;
  }
  char order[4] = {0};
  for (int32_t i = 0; i < 3 && i < text[0]; ++i) {
    const uint8_t c = text[1 + i];
    order[i] = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  for (const char* known : {"MDY", "MYD", "YMD", "YDM", "DMY", "DYM"}) {
    if (std::memcmp(order, known, 4) == 0) {
      std::memcpy(dateOrder, order, 4);
      return 1;
    }
  }
  ReportPluginError(kErrDateOrder);
  return -1;
}

void GetDateOrder(int16_t selector, StringPtr out) {
  out[0] = 0;
  if (selector != 1) {
    ReportPluginError(kErrSelector);
    return;
  }
  // The stored order has no length byte, so its three letters are converted and the closing zero
  // is left out.
  BytesToPString(dateOrder, 3, out);
}

// Names and password longer than 79 characters are cut by ToNameBuffer before the driver sees
// them. Each failure is reported once, and what was made before it is freed in reverse order.
int32_t Connect(ConstStringPtr loginName, ConstStringPtr password, ConstStringPtr dataSource) {
  auto* c = reinterpret_cast<OdbcConnection*>(AllocBlock(int32_t(sizeof(OdbcConnection))));
  if (c == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  std::memset(c, 0, sizeof *c);
  if (!Succeeded(OdbcAllocConnect(&c->hdbc))) {
    // There is no connection handle to ask for the error yet, so it is taken from the environment.
    ReportEnvironmentError();
    FreeBlock(reinterpret_cast<Ptr>(c));
    return -1;
  }
  // Has to come before OdbcConnect, since the driver applies the login time-out while it connects.
  // The answer is not looked at: a driver that refuses the option still gets its try at
  // connecting. An empty setting sends nothing.
  if (loginTimeout[0] > 0) OdbcSetConnectOption(c->hdbc, SQL_LOGIN_TIMEOUT, loginTimeout);
  char user[kNameBufferSize], secret[kNameBufferSize], source[kNameBufferSize];
  ToNameBuffer(loginName, user);
  ToNameBuffer(password, secret);
  ToNameBuffer(dataSource, source);
  const int16_t rc = OdbcConnect(c->hdbc, source, user, secret);
  // Stands before the test of rc so that both outcomes pass it; the driver has already used the
  // copy.
  std::memset(secret, 0, sizeof secret);
  if (!Succeeded(rc)) {
    // The driver keeps its error with the connection handle, so the report must come before that
    // handle is freed.
    ReportConnectionError(c);
    OdbcFreeConnect(c->hdbc);
    FreeBlock(reinterpret_cast<Ptr>(c));
    return -1;
  }
  c->tag = kConnectionTag;
  UpperCString(user, c->loginName);
  const int16_t slot = RegisterConnection(c);
  // Slot 0 means the registry did not take the record. The link is open by now, and ODBC frees a
  // connection handle only after it is disconnected.
  if (slot == 0) {
    ReportPluginError(kErrMemory);
    OdbcDisconnect(c->hdbc);
    OdbcFreeConnect(c->hdbc);
    FreeBlock(reinterpret_cast<Ptr>(c));
    return -1;
  }
  // Slots count from 1, so slot 1 answers 10001.
  return slot + kConnectionBase;
}

void Disconnect(OdbcConnection* connection) { ReleaseConnection(connection); }

void FreeConnectionRecord(OdbcConnection* connection) { FreeBlock(reinterpret_cast<Ptr>(connection)); }

// The new statement belongs to the connection's handle but has no id yet: OpenStatement registers
// it, and a private one goes back through FreeStatement with release false. Null means failure,
// already reported.
OdbcStatement* NewStatement(OdbcConnection* connection) {
  auto* s = reinterpret_cast<OdbcStatement*>(AllocBlock(int32_t(sizeof(OdbcStatement))));
  if (s == nullptr) {
    ReportPluginError(kErrMemory);
    return nullptr;
  }
  std::memset(s, 0, sizeof *s);
  InitStatementRecord(connection, s);
  // The driver's statement handle lives in a one-pointer block of its own. It is set to null
  // before the driver is asked, so the clean-up can tell whether a handle was given.
  s->hstmtBlock = reinterpret_cast<void**>(AllocBlock(int32_t(sizeof(void*))));
  if (s->hstmtBlock == nullptr) {
    FreeBlock(reinterpret_cast<Ptr>(s));
    ReportPluginError(kErrMemory);
    return nullptr;
  }
  *s->hstmtBlock = nullptr;
  if (!Succeeded(OdbcAllocStmt(connection->hdbc, s->hstmtBlock))) {
    if (*s->hstmtBlock) OdbcFreeStmt(s, SQL_DROP);
    FreeBlock(reinterpret_cast<Ptr>(s->hstmtBlock));
    FreeBlock(reinterpret_cast<Ptr>(s));
    // With no usable statement handle, the driver's error is read from the connection.
    ReportConnectionError(connection);
    return nullptr;
  }
  return s;
}

int32_t OpenStatement(OdbcConnection* connection) {
  OdbcStatement* s = NewStatement(connection);
  if (s == nullptr) return -1;
  const int16_t slot = RegisterStatement(s, connection);
  if (slot == 0) {
    ReportPluginError(kErrMemory);
    // The statement got no slot, so there is nothing to release in the registry.
    FreeStatement(s, false);
    return -1;
  }
  return slot + kStatementBase;
}

// The items' own blocks go before the table that lists them. Clearing the pointer makes a second
// call do nothing and lets the next binding start a new table.
void ReleaseBindings(OdbcStatement* statement) {
  if (statement->items == nullptr) return;
  BoundItem* items = Items(statement->items);
  for (int16_t i = 0; i < ItemCount(statement->items); ++i) FreeItemBlocks(&items[i]);
  FreeHandle(statement->items);
  statement->items = nullptr;
}

// The record itself goes last, because each step before it still reads it.
void FreeStatement(OdbcStatement* statement, bool release) {
  ReleaseBindings(statement);
  if (statement->hstmtBlock) {
    if (*statement->hstmtBlock) OdbcFreeStmt(statement, SQL_DROP);
    FreeBlock(reinterpret_cast<Ptr>(statement->hstmtBlock));
  }
  if (release) ReleaseStatement(statement);
  FreeBlock(reinterpret_cast<Ptr>(statement));
}

// Bindings belong to the former text and are dropped here, so parameters and columns have to be
// bound after this call, not before it.
int16_t PrepareText(OdbcStatement* statement, int16_t length, Handle text) {
  if (statement == nullptr) {
    ReportPluginError(kErrNoStatement);
    return -1;
  }
  if (length <= 0 || text == nullptr) {
    ReportPluginError(kErrEmptyText);
    return -1;
  }
  ReleaseBindings(statement);
  // The smaller of the two sizes is used: a length of 500 with a handle of 200 bytes prepares 200,
  // and nothing past the block is read.
  const int32_t n = length < HandleByteSize(text) ? length : HandleByteSize(text);
  if (!Succeeded(OdbcPrepare(statement, reinterpret_cast<const uint8_t*>(*text), n))) {
    ReportStatementError(statement);
    return -1;
  }
  return 1;
}

namespace {

// The data at execution: every SQL_NEED_DATA names the buffer of a bound
// input item, whose value is sent.
int16_t ExchangeParameterData(OdbcStatement* statement) {
  // Each turn asks for the next parameter; once the last value is sent, the same call completes
  // the execution and returns its result. With two parameters it answers SQL_NEED_DATA twice, then
  // success, and the loop ends with 1.
  for (;;) {
    void* token = nullptr;
    const int16_t rc = OdbcParamData(statement, &token);
    if (Succeeded(rc)) return 1;
    if (rc != SQL_NEED_DATA || SendParameterData(statement, token) != 1) {
      ReportStatementError(statement);
      // The statement stays in its data-exchange state otherwise.
      OdbcCancel(statement);
      return -1;
    }
  }
}

}  // namespace

// Mode 1 drops the bindings, so text run directly has no bound parameters. The other modes ignore
// text and length and keep what was bound since PrepareText.
int16_t ExecuteStatement(OdbcStatement* statement, Handle text, int32_t length, int16_t mode) {
  if (statement == nullptr) {
    ReportPluginError(kErrNoStatement);
    return -1;
  }
  int16_t rc;
  if (mode == 1) {
    if (length <= 0 || text == nullptr) {
      ReportPluginError(kErrEmptyText);
      return -1;
    }
    ReleaseBindings(statement);
    const int32_t n = length < HandleByteSize(text) ? length : HandleByteSize(text);
    rc = OdbcExecDirect(statement, reinterpret_cast<const uint8_t*>(*text), n);
  } else {
    // Repeated at each execution, because a bound field can hold data of another length than last
    // time.
    SetDataLengths(statement);
    rc = OdbcExecute(statement);
  }
  // The statement has not finished yet: its result comes from the exchange.
  if (rc == SQL_NEED_DATA) return ExchangeParameterData(statement);
  // SQL_NO_DATA_FOUND: a statement that touched no row did its work.
  if (Succeeded(rc) || rc == SQL_NO_DATA_FOUND) return 1;
  ReportStatementError(statement);
  return -1;
}

int16_t FetchRow(OdbcStatement* statement, int16_t singleColumn, bool* fetchFailed) {
  if (fetchFailed) *fetchFailed = false;
  const int16_t rc = OdbcFetch(statement);
  if (rc == SQL_NO_DATA_FOUND) return 0;
  if (!Succeeded(rc)) {
    if (fetchFailed) *fetchFailed = true;
    return -1;
  }
  // With nothing bound, the fetch alone counts as a row.
  if (ItemCount(statement->items) == 0) return 1;
  return MoveRow(statement, singleColumn);
}

// Passes on the ODBC code, so success is 0 or 1 here, not 1 alone.
int16_t Transact(OdbcConnection* connection, uint16_t type) {
  const int16_t rc = OdbcTransact(connection->hdbc, type);
  if (!Succeeded(rc)) ReportConnectionError(connection);
  return rc;
}

// A driver may itself give -1 for a count it does not know, so -1 without a report is not a
// failure.
int32_t RowCount(OdbcStatement* statement) {
  int64_t n = 0;
  if (!Succeeded(OdbcRowCount(statement, &n))) {
    ReportStatementError(statement);
    return -1;
  }
  return int32_t(n);
}

// Success gives the ODBC code 0 or 1; failure gives -1 and an empty text.
int16_t ColumnAttribute(OdbcStatement* statement, uint16_t column, uint16_t descriptor, StringPtr out) {
  const int16_t rc = OdbcColAttributes(statement, column, descriptor, out, 79);
  if (!Succeeded(rc)) {
    ReportStatementError(statement);
    out[0] = 0;
    return -1;
  }
  return rc;
}

int16_t FunctionSupported(OdbcConnection* connection, int16_t function, StringPtr name) {
  name[0] = 0;
  // ODBC takes function 0 as a question about all functions and answers with an array of 100
  // flags, while there is room for one here.
  if (function < 1 || function > 72) {
    ReportPluginError(kErrNumberRange);
    return -1;
  }
  // Filled before the driver is asked, so the caller has the name even when the answer is -1.
  GetListString(name, kFunctionNameList, function);
  uint16_t supported = 0;
  if (!Succeeded(OdbcGetFunctions(connection->hdbc, uint16_t(function), &supported))) {
    ReportConnectionError(connection);
    return -1;
  }
  return supported ? 1 : 0;
}

namespace {

bool OpenNeeds(NeedsReader* r) {
  r->resource = FetchResource(FourCC("COMP"), kCommandNeedsId);
  if (r->resource == nullptr) return false;
  r->size = HandleByteSize(r->resource);
  return true;
}

// An error counts as "not supported" and is not reported, so a list of functions can be checked
// without a report for each.
bool Supported(OdbcConnection* connection, int16_t function) {
  uint16_t yes = 0;
  return Succeeded(OdbcGetFunctions(connection->hdbc, uint16_t(function), &yes)) && yes != 0;
}

}  // namespace

// Goes through the groups until one bears the command's number. The answer is 1 when the driver
// has each function listed there, also when the list is empty. A missing function, a command
// without a group and a resource that ends too soon all give 0.
int16_t CommandSupported(OdbcConnection* connection, int16_t command, StringPtr name) {
  name[0] = 0;
  if (command < 1 || command > 78) {
    ReportPluginError(kErrNumberRange);
    return 0;
  }
  NeedsReader r;
  if (!OpenNeeds(&r)) return 0;
  int16_t groups = 0;
  if (!r.Read(&groups)) return 0;
  for (int16_t g = 0; g < groups; ++g) {
    int16_t number = 0, n = 0;
    if (!r.Read(&number) || !r.Read(&n)) return 0;
    if (number != command) {
      // Steps over the function numbers, two bytes each: n = 3 moves on by 6, a negative n by
      // nothing. A step past the end is caught by the next Read.
      r.at += 2 * (n > 0 ? n : 0);
      continue;
    }
    GetListString(name, kFunctionNameList, command);
    bool all = true;
    for (int16_t i = 0; i < n; ++i) {
      int16_t function = 0;
      if (!r.Read(&function)) return 0;
      if (!Supported(connection, function)) all = false;
    }
    return all ? 1 : 0;
  }
  return 0;
}

// Selector 0 shows each command, 1 to 78 a single one, and -1 just those that lack a function. A
// shown line reads like "Command 5 11=1 13=0: 0", the last figure telling whether all are there;
// with -1 it is shortened to "Command 5: 0".
void CapabilityReport(OdbcConnection* connection, int16_t selector) {
  if (selector < -1 || selector > 78) {
    ReportPluginError(kErrNumberRange);
    return;
  }
  NeedsReader r;
  int16_t groups = 0;
  if (!OpenNeeds(&r) || !r.Read(&groups)) return;
  for (int16_t g = 0; g < groups; ++g) {
    int16_t number = 0, n = 0;
    if (!r.Read(&number) || !r.Read(&n)) return;
    const bool shown = selector == 0 || selector == number;
    const bool asked = selector == -1 || shown;
    if (shown && DebugWindowOpen()) {  // the trace shows the command and each function by name
      Str255 name = {0};
      GetListString(name, kTraceCommandNames, number);
      CommandLineName(name, name);
      DebugAppend(nullptr, 0, kFacePlain, true);
      TraceLabel(45, kFaceItalic, false);
      TraceText(true, name + 1, name[0]);
    }
    Str255 line, digits;
    SetPString(line, "Command ");
    NumberToPString(number, digits);
    AppendPString(line, digits);
    bool all = true;
    for (int16_t i = 0; i < n; ++i) {
      int16_t function = 0;
      if (!r.Read(&function)) return;
      // The number is read even for a group nobody asked about, because the reader must arrive at
      // the next group; just the question to the driver is saved.
      if (!asked) continue;
      const bool yes = Supported(connection, function);
      all = all && yes;
      if (shown && DebugWindowOpen()) {
        Str255 name = {0};
        GetListString(name, kTraceFunctionNames, function);
        TraceLabel(44, kFaceItalic, false);
        TraceText(false, name + 1, name[0]);
        TraceLabel(yes ? 46 : 47, kFacePlain, true);
      }
      if (shown) {
        AppendChar(line, ' ');
        NumberToPString(function, digits);
        AppendPString(line, digits);
        AppendChar(line, '=');
        AppendChar(line, yes ? '1' : '0');
      }
    }
    if (shown) TraceLabel(all ? 48 : 49, kFacePlain, true);
    if (shown || (selector == -1 && !all)) {
      AppendPString(line, reinterpret_cast<ConstStringPtr>(all ? "\x03: 1" : "\x03: 0"));
      Line(line);
    }
  }
}

void GetInfo(OdbcConnection* connection, int16_t infoType, StringPtr out) {
  out[0] = 0;
  if (IsRefusedInfoType(uint16_t(infoType))) {
    ReportPluginError(kErrInfoType);
    return;
  }
  if (!Succeeded(OdbcGetInfo(connection->hdbc, uint16_t(infoType), out))) ReportConnectionError(connection);
}

void GetConnectOption(OdbcConnection* connection, int16_t option, StringPtr out) {
  // The time-out is a plug-in-wide setting, so it is answered from here and the connection is not
  // used.
  if (option == SQL_LOGIN_TIMEOUT) {
    CopyPString(loginTimeout, out);
    return;
  }
  if (!Succeeded(OdbcGetConnectOption(connection->hdbc, uint16_t(option), out))) {
    out[0] = 0;
    ReportConnectionError(connection);
  }
}

int16_t SetConnectOption(OdbcConnection* connection, int16_t option, ConstStringPtr value) {
  if (option == SQL_LOGIN_TIMEOUT) {
    // Takes effect at the next Connect; a connection that is already open is not touched.
    loginTimeout[0] = 0;
    AppendPString(loginTimeout, value);
    return 1;
  }
  // The ODBC code is passed on without a report, so success may be 0 here while the time-out above
  // gives 1.
  return OdbcSetConnectOption(connection->hdbc, uint16_t(option), value);
}

void GetStatementOption(OdbcStatement* statement, int16_t option, StringPtr out) {
  if (!Succeeded(OdbcGetStmtOption(statement, uint16_t(option), out))) {
    out[0] = 0;
    ReportStatementError(statement);
  }
}

int16_t SetStatementOption(OdbcStatement* statement, int16_t option, ConstStringPtr value) {
  return OdbcSetStmtOption(statement, uint16_t(option), value);
}

void SetReportLineProc(ReportLineProc proc) { reportLine = proc; }

}  // namespace qzodbc
