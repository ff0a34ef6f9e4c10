// QZODBC's numbers: its error codes (texts: item code - 1000 of string list
// 11768), the resource ids it reads, the value and field types it moves and
// the ODBC 2.x codes it passes.
#pragma once

#include <cstdint>

#include "plugins/qzodbc/odbc_sql.h"

namespace qzodbc {

// The plug-in's errors.
constexpr int16_t kErrEmptyText = 1001;
constexpr int16_t kErrNoStatement = 1002;
constexpr int16_t kErrMemory = 1003;
constexpr int16_t kErrNoLiteral = 1004;
constexpr int16_t kErrSubtable = 1007;  // also: a column of another table
constexpr int16_t kErrNoColumns = 1008;
constexpr int16_t kErrNotAnArrayStorage = 1012;
constexpr int16_t kErrArrayMemory = 1013;
constexpr int16_t kErrConnectionId = 1014;
constexpr int16_t kErrStatementId = 1015;
constexpr int16_t kErrQueryId = 1016;
constexpr int16_t kErrNoTextHandle = 1017;
constexpr int16_t kErrItemSetUp = 1018;
constexpr int16_t kErrUndefinedName = 1020;
constexpr int16_t kErrMethodNotFound = 1021;
constexpr int16_t kErrNoProcess = 1022;
constexpr int16_t kErrQueryNotOpen = 1023;
constexpr int16_t kErrCloseNotOpen = 1024;
constexpr int16_t kErrQueryOpen = 1026;
constexpr int16_t kErrNoCursorName = 1027;
constexpr int16_t kErrNegativeCount = 1028;
constexpr int16_t kErrClauseNumber = 1029;
constexpr int16_t kErrOldHost = 1030;
constexpr int16_t kErrDocumentWrite = 1031;
constexpr int16_t kErrLogFile = 1032;
constexpr int16_t kErrDocumentFile = 1033;
constexpr int16_t kErrDocumentBlob = 1034;
constexpr int16_t kErrNumberRange = 1035;
constexpr int16_t kErrInfoType = 1036;
constexpr int16_t kErrValueTooLong = 1037;
constexpr int16_t kErrNewRecord = 1038;
constexpr int16_t kErrRecordNotSaved = 1039;
constexpr int16_t kErrDataSourceArrays = 1040;
constexpr int16_t kErrSqlErrorFailed = 1042;
constexpr int16_t kErrNoDriverManager = 1043;
constexpr int16_t kErrDateOrder = 1044;
constexpr int16_t kErrSelector = 1045;
constexpr int16_t kErrTypeInfo = 1046;
// Not a report: the driver manager could not be loaded.
constexpr int16_t kDriverManagerMissing = -102;

// Kinds of a report.
constexpr int32_t kKindPlugin = 200;
constexpr int32_t kKindOdbc = 300;

// Resources of the plug-in's file.
constexpr int16_t kMessageList = 11768;
constexpr int16_t kAlertId = 11771;
constexpr int16_t kConfirmList = 11763;
constexpr int16_t kReplaceOtherKindItem = 2;
constexpr int16_t kListDefinitionId = 11760;
constexpr int16_t kFirstListPicture = 11515;
constexpr int16_t kFunctionNameList = 11778;
constexpr int16_t kPrefixList = 11779;
constexpr int16_t kLibraryList = 11780;
constexpr int16_t kInfoNameList = 11781;
constexpr int16_t kCommandNeedsId = 11760;
constexpr int16_t kHostPrefixList = 104;
constexpr int16_t kHostPrefixItem = 39;
// The dialogs' texts.
constexpr int16_t kDialogTexts = 11764;
// The host's access permissions of a file the plug-in opens.
constexpr int8_t kReadPermission = 1;
constexpr int8_t kReadWritePermission = 3;

// Field types and value kinds.
constexpr int16_t kFieldAlpha = 0;
constexpr int16_t kFieldReal = 1;
constexpr int16_t kFieldText = 2;
constexpr int16_t kFieldPicture = 3;
constexpr int16_t kFieldDate = 4;
constexpr int16_t kFieldBoolean = 6;
constexpr int16_t kFieldSubtable = 7;
constexpr int16_t kFieldInteger = 8;
constexpr int16_t kFieldLongint = 9;
constexpr int16_t kValueBytes = 10;  // moved as bytes, like a picture
constexpr int16_t kFieldTime = 11;
constexpr int16_t kFieldBlob = 30;

inline bool Succeeded(int16_t rc) { return rc == 0 || rc == 1; }
constexpr int16_t kKindColumn = 10;
// Scrolling fetch directions beside SQL_FETCH_NEXT and SQL_FETCH_FIRST.
constexpr uint16_t kFetchLast = 3;
constexpr uint16_t kFetchPrior = 4;
constexpr uint16_t kFetchAbsolute = 5;

// The ODBC date, time and timestamp structures as the driver writes them.
struct SqlDate {
  int16_t year;
  uint16_t month;
  uint16_t day;
};
struct SqlTime {
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
};
struct SqlTimestamp {
  int16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint32_t fraction;
};
static_assert(sizeof(SqlTimestamp) == 16);

}  // namespace qzodbc
