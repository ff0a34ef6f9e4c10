#include "plugins/qzodbc/odbc_errors.h"

#include <cstdio>
#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/text/charsets.h"
#include "platform/ui/message_box.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_trace.h"

namespace qzodbc {

namespace {

Str255 methodName = {0};
int16_t methodNumber = 0;
Handle parameterList = nullptr;
LastReport last;

constexpr int32_t kParameterListSize = 1820;  // seven values of 260 bytes
constexpr int32_t kMethodParameters = 5;

void LongintAt(Handle list, int32_t index, int32_t n) {
  TaggedValue* v = reinterpret_cast<TaggedValue*>(*list) + index;
  v->tag = kTagLongint;
  SetValueLongint(v, n);
}

void TextAt(Handle list, int32_t index, ConstStringPtr text) {
  Handle h = text[0] ? AllocHandle(text[0]) : nullptr;
  if (h) std::memcpy(*h, text + 1, text[0]);
  TaggedValue* v = reinterpret_cast<TaggedValue*>(*list) + index;
  v->tag = kTagText;
  SetValueTextLength(v, h ? text[0] : 0);
  SetValueTextHandle(v, h);
}

void RunErrorMethod(int32_t code, int32_t kind, ConstStringPtr message, int32_t process, ConstStringPtr state) {
  Handle list = parameterList;
  if (CloneHandle(&list) != 0 || list == nullptr) return;
  TaggedValue* values = reinterpret_cast<TaggedValue*>(*list);
  for (int32_t i = 0; i <= kMethodParameters; ++i) {
    std::memset(values + i, 0, sizeof(TaggedValue));
    values[i].tag = kTagUndefined;
  }
  LongintAt(list, 1, code);
  LongintAt(list, 2, kind);
  TextAt(list, 3, message);
  LongintAt(list, 4, process);
  TextAt(list, 5, state);
  EntryParamBlock b{};
  b.handle = list;
  b.long1 = methodNumber;
  b.long2 = kMethodParameters;
  // The error method is the report itself: a failure to run it has nowhere
  // else to go.
  (void)CallHost(EX_METHOD_EXECUTE, &b);
  // The run takes the parameters' handles; what is left in the result is ours.
  ReleaseValue(reinterpret_cast<TaggedValue*>(*list));
  FreeHandle(list);
}

void ShowAlert(int32_t code, int32_t kind, ConstStringPtr message, int32_t process, ConstStringPtr state) {
  Str255 kindCode, processText;
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d", kind, code);
  SetPString(kindCode, text);
  NumberToPString(process, processText);
  SetParamText(kindCode, state, processText, message);
  // The alert's texts: ^0 kind/code, ^1 SQLSTATE, ^2 process, ^3 message.
  std::string body = std::string(reinterpret_cast<const char*>(kindCode + 1), kindCode[0]) + " " +
                     std::string(reinterpret_cast<const char*>(state + 1), state[0]) + " (" +
                     std::string(reinterpret_cast<const char*>(processText + 1), processText[0]) + ")\n" +
                     std::string(reinterpret_cast<const char*>(message + 1), message[0]);
  win::MessageBoxA(nullptr, MacToUtf8(body).c_str(), "QZODBC", win::MB_OK | win::MB_ICONSTOP);
}

void Deliver(int32_t code, int32_t kind, StringPtr message, ConstStringPtr state) {
  const int32_t process = CurrentProcess();
  ReplaceChar(message, '"', '\'');
  last.code = code;
  last.kind = kind;
  last.message.assign(reinterpret_cast<const char*>(message + 1), message[0]);
  last.sqlState.assign(reinterpret_cast<const char*>(state + 1), state[0]);
  last.process = process;
  ++last.count;
  TraceError(code, kind, last.message, process);
  if (methodNumber != 0 && parameterList != nullptr) RunErrorMethod(code, kind, message, process, state);
  else ShowAlert(code, kind, message, process, state);
}

}  // namespace

bool ConfirmAlert(int16_t item) {
  Str255 question{};
  GetListString(question, kConfirmList, item);
  const std::string text(reinterpret_cast<const char*>(question + 1), question[0]);
  return win::MessageBoxA(nullptr, MacToUtf8(text).c_str(), "QZODBC", win::MB_OKCANCEL) == win::IDOK;
}

void ReportError(void* handle, int16_t code) {
  Str255 message = {0};
  Str255 state = {0};
  if (code > 0) {
    GetListString(message, kMessageList, int16_t(code - 1000));
    Deliver(code, kKindPlugin, message, state);
    return;
  }
  char sqlState[6] = {0};
  int32_t native = 0;
  OdbcConnection* connection = handle && code == -1 ? static_cast<OdbcConnection*>(handle) : nullptr;
  OdbcStatement* statement = handle && code != -1 ? static_cast<OdbcStatement*>(handle) : nullptr;
  const int16_t rc = OdbcError(connection ? connection->hdbc : nullptr, statement, sqlState, &native, message);
  if (!Succeeded(rc)) {
    GetListString(message, kMessageList, int16_t(kErrSqlErrorFailed - 1000));
    Deliver(kErrSqlErrorFailed, kKindPlugin, message, state);
    return;
  }
  CStringToPString(sqlState, state);
  Deliver(native, kKindOdbc, message, state);
}

void ReportPluginError(int16_t code) { ReportError(nullptr, code); }
void ReportConnectionError(OdbcConnection* connection) { ReportError(connection, -1); }
void ReportStatementError(OdbcStatement* statement) { ReportError(statement, -2); }
void ReportEnvironmentError() { ReportError(nullptr, 0); }

void ReportPluginErrorWithNumber(int16_t code, int32_t number) {
  Str255 message, state = {0}, digits;
  GetListString(message, kMessageList, int16_t(code - 1000));
  AppendPString(message, reinterpret_cast<ConstStringPtr>("\x02 ("));
  NumberToPString(number, digits);
  AppendPString(message, digits);
  AppendChar(message, ')');
  Deliver(code, kKindPlugin, message, state);
}

void SetErrorMethod(ConstStringPtr name) {
  if (name[0] == 0) {
    methodName[0] = 0;
    methodNumber = 0;
    return;
  }
  const int16_t number = FindMethod(name);
  if (number == 0) {
    ReportPluginError(kErrMethodNotFound);
    return;
  }
  CopyPString(name, methodName);
  methodNumber = number;
}

int16_t ErrorMethodNumber() { return methodNumber; }

void MakeErrorParameterList() {
  if (parameterList == nullptr) parameterList = AllocZeroedHandle(kParameterListSize);
}

void FreeErrorParameterList() {
  if (parameterList) FreeHandle(parameterList);
  parameterList = nullptr;
  methodName[0] = 0;
  methodNumber = 0;
}

const LastReport& LastErrorReport() { return last; }

}  // namespace qzodbc
