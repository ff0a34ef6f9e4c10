// The ODBC 2.x driver manager, loaded at run time and bound by name: the
// plug-in is not linked against it. The library's name is string 1 of the
// plug-in's list 11780 ("odbc32.dll", which the layer lets stand for the
// system's unixODBC). The wrappers below are the only code of QZODBC that
// calls it: they take the plug-in's records, turn the language's texts (Mac
// character set, length-prefixed) into the driver manager's (Windows
// character set, zero-terminated) and back, and answer the ODBC return code
// as a 16-bit value unless said otherwise. A slot the library does not export
// answers SQL_ERROR (-1) without a call. Lengths stay native (SQLLEN).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_records.h"

namespace qzodbc {

// The platform kind from GetVersionExA's platform id (0: 3, 2: 4, other: 5).
void InitialiseDriverManagerState();
int16_t PlatformKind();

// 1 or -102 (see the plug-in's load rules); reports 1043 when asked.
int16_t LoadDriverManager(bool report);
// The same with a library name of the caller's (tests).
int16_t LoadDriverManagerNamed(const char* libraryName, bool report);
// Frees the environment and the library; the FreeLibrary result, 0 when
// nothing was loaded.
int32_t UnloadDriverManager();
bool EnvironmentReady();
bool DriverManagerLoaded();
// How many calls went through the bound slots (tests: "no call").
int32_t DriverCallCount();

// Environment and connections.
int16_t OdbcAllocConnect(void** hdbc);
int16_t OdbcFreeConnect(void* hdbc);
int16_t OdbcDisconnect(void* hdbc);
int16_t OdbcTransact(void* hdbc, uint16_t type);
int16_t OdbcAllocStmt(void* hdbc, void** hstmt);
int16_t OdbcGetFunctions(void* hdbc, uint16_t function, uint16_t* supported);
int16_t OdbcConnect(void* hdbc, const char* dataSource, const char* user, const char* password);

// Statements (the HSTMT read from the record).
int16_t OdbcCancel(OdbcStatement* s);
int16_t OdbcExecute(OdbcStatement* s);
int16_t OdbcFetch(OdbcStatement* s);
// A scrolling fetch of one row set (SQLExtendedFetch); rows moved into *rows.
int16_t OdbcExtendedFetch(OdbcStatement* s, uint16_t fetchType, int32_t row, uint64_t* rows);
int16_t OdbcMoreResults(OdbcStatement* s);
int16_t OdbcFreeStmt(OdbcStatement* s, uint16_t option);
int16_t OdbcFreeHandleStmt(void* hstmt, uint16_t option);
int16_t OdbcGetCursorName(OdbcStatement* s, StringPtr name);
int16_t OdbcNumResultCols(OdbcStatement* s, int16_t* count);
int16_t OdbcNumParams(OdbcStatement* s, int16_t* count);
int16_t OdbcRowCount(OdbcStatement* s, int64_t* count);
int16_t OdbcSetCursorName(OdbcStatement* s, ConstStringPtr name);
int16_t OdbcGetTypeInfo(OdbcStatement* s, int16_t sqlType);
int16_t OdbcDescribeParam(OdbcStatement* s, uint16_t number, int16_t* sqlType, uint64_t* precision,
                          int16_t* scale, int16_t* nullable);
int16_t OdbcBindParameter(OdbcStatement* s, uint16_t number, int16_t kind, int16_t cType, int16_t sqlType,
                          uint64_t columnSize, int16_t scale, void* buffer, int64_t bufferLength,
                          int64_t* indicator);
int16_t OdbcParamData(OdbcStatement* s, void** token);
int16_t OdbcPutData(OdbcStatement* s, const void* data, int64_t length);
// Name: at most 62 characters, into a PString (Mac set).
int16_t OdbcDescribeCol(OdbcStatement* s, uint16_t column, StringPtr name, int16_t* sqlType,
                        uint64_t* precision, int16_t* scale, int16_t* nullable);
// Types 1, 14 to 18 give texts; others a number as decimal text; above 18
// -1 after the call.
int16_t OdbcColAttributes(OdbcStatement* s, uint16_t column, uint16_t descriptor, StringPtr result,
                          int16_t maximum);
// State: 5 characters and a zero; message at most 254 bytes.
int16_t OdbcError(void* hdbc, OdbcStatement* s, char* sqlState, int32_t* nativeError, StringPtr message);
// The text (Mac set) converted and zero-terminated; length <= 0: measured
// up to its zero byte.
int16_t OdbcExecDirect(OdbcStatement* s, const uint8_t* text, int32_t length);
int16_t OdbcPrepare(OdbcStatement* s, const uint8_t* text, int32_t length);
int16_t OdbcNativeSql(void* hdbc, int16_t* length, Handle text);
// SQL_NO_DATA_FOUND answers 1.
int16_t OdbcGetData(OdbcStatement* s, uint16_t column, int16_t cType, void* buffer, int64_t maximum,
                    int64_t* length);
int16_t OdbcTables(OdbcStatement* s);
int16_t OdbcColumns(OdbcStatement* s, ConstStringPtr owner, ConstStringPtr table, ConstStringPtr column);
int16_t OdbcTablePrivileges(OdbcStatement* s, ConstStringPtr table);
int16_t OdbcPrimaryKeys(OdbcStatement* s, ConstStringPtr table);
int16_t OdbcColumnPrivileges(OdbcStatement* s, ConstStringPtr table, ConstStringPtr column);
int16_t OdbcStatistics(OdbcStatement* s, ConstStringPtr table);
int16_t OdbcSpecialColumns(OdbcStatement* s, uint16_t columnType, ConstStringPtr table);
int16_t OdbcForeignKeys(OdbcStatement* s, ConstStringPtr primaryTable, ConstStringPtr foreignTable);
int16_t OdbcProcedures(OdbcStatement* s);
int16_t OdbcProcedureColumns(OdbcStatement* s, ConstStringPtr procedure);
// On the environment; each at most 38 characters.
int16_t OdbcDataSources(uint16_t direction, StringPtr name, StringPtr description);
// Three arrays by name: descriptions, attribute keywords, attribute values.
int16_t OdbcDrivers(ConstStringPtr descriptions, ConstStringPtr keywords, ConstStringPtr values);
// Options 0 to 12; 1 done, 0 failed, -1 not an option (no call).
int16_t OdbcSetStmtOption(OdbcStatement* s, uint16_t option, ConstStringPtr value);
// Options 101 to 112; likewise.
int16_t OdbcSetConnectOption(void* hdbc, uint16_t option, ConstStringPtr value);
int16_t OdbcGetStmtOption(OdbcStatement* s, uint16_t option, StringPtr result);
int16_t OdbcGetConnectOption(void* hdbc, uint16_t option, StringPtr result);
int16_t OdbcGetInfo(void* hdbc, uint16_t infoType, StringPtr result);
// The information types answered without a result (3-5, 9, 12, 15, 76,
// 78-81, 83, 84).
bool IsRefusedInfoType(uint16_t type);

}  // namespace qzodbc
