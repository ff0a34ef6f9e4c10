// Connections (ids from 10001) and statements (ids from 1001): opening and
// closing them, preparing and executing SQL text with the parameter data
// asked for at execution, the driver's capabilities, and the plug-in-wide
// settings (login time-out, date order). Failures are reported through
// odbc_errors.h; the functions answer 1 / -1 or the ODBC code as said.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_records.h"

namespace qzodbc {

// Initialisation: host version (1030 below 1280), variable prefixes,
// settings to their defaults.
void InitialiseState();

// Settings.
void LoginTimeoutText(StringPtr out);
void DateOrder(char out[4]);
int16_t SetDateOrder(int16_t selector, ConstStringPtr text);  // reports 1044 / 1045
void GetDateOrder(int16_t selector, StringPtr out);

// Connections. Connect answers the id or -1.
int32_t Connect(ConstStringPtr loginName, ConstStringPtr password, ConstStringPtr dataSource);
void Disconnect(OdbcConnection* connection);
void FreeConnectionRecord(OdbcConnection* connection);

// Statements.
OdbcStatement* NewStatement(OdbcConnection* connection);
int32_t OpenStatement(OdbcConnection* connection);  // id or -1
void FreeStatement(OdbcStatement* statement, bool release);
// Frees every bound item's buffer and the item table.
void ReleaseBindings(OdbcStatement* statement);
int16_t PrepareText(OdbcStatement* statement, int16_t length, Handle text);
// mode 1: the text directly; other modes the prepared statement.
int16_t ExecuteStatement(OdbcStatement* statement, Handle text, int32_t length, int16_t mode);
// 1 a row (moved), 0 no more rows, -1 failure. A failing fetch is not
// reported here (fetchFailed tells it); a failing move was.
int16_t FetchRow(OdbcStatement* statement, int16_t singleColumn, bool* fetchFailed = nullptr);

int16_t Transact(OdbcConnection* connection, uint16_t type);
int32_t RowCount(OdbcStatement* statement);
int16_t ColumnAttribute(OdbcStatement* statement, uint16_t column, uint16_t descriptor, StringPtr out);
int16_t FunctionSupported(OdbcConnection* connection, int16_t function, StringPtr name);
int16_t CommandSupported(OdbcConnection* connection, int16_t command, StringPtr name);
void CapabilityReport(OdbcConnection* connection, int16_t selector);
void GetInfo(OdbcConnection* connection, int16_t infoType, StringPtr out);
void GetConnectOption(OdbcConnection* connection, int16_t option, StringPtr out);
int16_t SetConnectOption(OdbcConnection* connection, int16_t option, ConstStringPtr value);
void GetStatementOption(OdbcStatement* statement, int16_t option, StringPtr out);
int16_t SetStatementOption(OdbcStatement* statement, int16_t option, ConstStringPtr value);

// The lines of the capability report; they go to the debug window, which
// keeps nothing while it is closed. A test may look at them.
using ReportLineProc = void (*)(ConstStringPtr line);
void SetReportLineProc(ReportLineProc proc);

}  // namespace qzodbc
