// How QZODBC reports a failure, its own or the driver's: to the database's
// error method when one is installed (five parameters: code, kind, message,
// process number, SQLSTATE), else in alert 11771, which a server without a
// screen answers at once. Every report also goes to the report trace.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "plugins/qzodbc/odbc_records.h"

namespace qzodbc {

// code > 0: the plug-in's error (text: item code - 1000 of list 11768).
// code <= 0: the driver's error, read with SQLError: with a handle and code
// -1 the handle is a connection, with another code a statement; without a
// handle the environment's.
void ReportError(void* handle, int16_t code);
void ReportPluginError(int16_t code);
void ReportConnectionError(OdbcConnection* connection);
void ReportStatementError(OdbcStatement* statement);
void ReportEnvironmentError();
// The plug-in's text of the code followed by the number in parentheses.
void ReportPluginErrorWithNumber(int16_t code, int32_t number);

// The error method: an empty name removes it; else the method must exist
// (1021 otherwise).
void SetErrorMethod(ConstStringPtr name);
int16_t ErrorMethodNumber();
// The parameter list the method is called with, made at initialisation when
// the host version is 0x500 or later; freed at teardown.
void MakeErrorParameterList();
void FreeErrorParameterList();

// What the last report said, and how many were made (the debug trace reads
// them; tests too).
struct LastReport {
  int32_t code = 0;
  int32_t kind = 0;
  std::string message;
  std::string sqlState;
  int32_t process = 0;
  int32_t count = 0;
};
const LastReport& LastErrorReport();

// The confirmation alert: item `item` of list 11763 as its question; true
// when the user agrees (a server without a screen answers its default, yes).
bool ConfirmAlert(int16_t item);

}  // namespace qzodbc
