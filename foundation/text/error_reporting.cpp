#include "foundation/text/error_reporting.h"
#include "platform/base/install_slots.h"

#include "foundation/resources/os_error.h"
#include "foundation/strings/pstring.h"
#include "foundation/strings/pstring_compare.h"
#include "foundation/strings/pstring_edit.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_code_message.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/real_text.h"
#include "foundation/text/window_input.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

int16_t LastRuntimeError = 0;
int16_t ShowErrorDialogs = 0;
Handle ErrorReserve = nullptr;
uint8_t SerialRecordTransferFlag = 0;

namespace {

ErrorEngineServices gEngine = {};

// The guards of the routines whose dialogs must not stack: each holds the
// code while its dialog is open.
int16_t gRaiseErrorGuard = 0;
int16_t gRaiseErrorTextGuard = 0;
int16_t gRaiseErrorWithTextGuard = 0;
int16_t gMessageListGuard = 0;
int16_t gLoggedErrorGuard = 0;

constexpr int16_t kNameDetail = 1;
constexpr int16_t kNumberDetail = 6;
constexpr int16_t kTableDetail = 7;
constexpr int16_t kRecordDetail = 8;
constexpr int16_t kFieldDetail = 9;
constexpr int16_t kIndexContext = 3;
constexpr int16_t kIndexContextLine = 4;
constexpr int16_t kDamagedRecordContext = 5;
constexpr int16_t kRecordAddressContext = 6;
constexpr int16_t kRecordTransferMessage = 22;
constexpr int16_t kRecordTransferMessageSent = 78;
constexpr int16_t kMaxMessage = 80;
constexpr int16_t kMaxFieldName = 31;

// Codes after which the record the error came from is released first.
bool ReleasesCurrentRecord(int16_t c) { return c == -10504 || c == -10501; }
bool ReleasesGivenRecord(int16_t c) {
  return c == -10503 || c == -10502 || c == -10500 || c == -39;
}

void Store(int16_t c) {
  LastRuntimeError = c;
  const ShellDialogServices& shell = DialogServices();
  if (CurrentProcessFields().recordsErrors && shell.SetProcessErrorCode)
    shell.SetProcessErrorCode(c);
}

void Entry(StringPtr destination, int16_t list, int16_t entry) {
  if (entry < 1) {
    destination[0] = 0;
    return;
  }
  GetIndexedString(destination, list, entry);
}

void Cut(ConstStringPtr source, StringPtr destination, int16_t characters) {
  if (!source) {
    destination[0] = 0;
    return;
  }
  PStrCopy(source, destination, int16_t(characters + 1));
}

// A detail line: entry `detail` of list 92 followed by the text.
void DetailLine(StringPtr destination, int16_t detail, ConstStringPtr text) {
  Str255 prefix;
  Entry(prefix, kErrorDetailList, detail);
  PStrConcat(destination, 256, prefix, text);
}

// "table" and, for a record number of 0 or more, "record".
void RecordDetail(StringPtr destination, int16_t table, int32_t record) {
  Str255 name;
  name[0] = 0;
  if (gEngine.GetTableName) gEngine.GetTableName(table, name);
  DetailLine(destination, kTableDetail, name);
  if (record < 0) return;
  Str255 number, line;
  LongToPStr(record, number);
  DetailLine(line, kRecordDetail, number);
  PStrConcat(destination, 256, destination, line);
}

int16_t RecordTransferMessage(int16_t m) {
  return m == kRecordTransferMessage && SerialRecordTransferFlag ? kRecordTransferMessageSent : m;
}

bool ShowWithEntry(int16_t list, int16_t m, ConstStringPtr detail, ConstStringPtr context,
                   int16_t c) {
  Str255 message;
  Entry(message, list, m);
  Str255 empty = {0};
  return RunTimeErrorDialog(message, detail ? detail : empty, context ? context : empty, c);
}

bool Show(int16_t m, ConstStringPtr detail, int16_t c) {
  return ShowWithEntry(kRuntimeErrorList, m, detail, nullptr, c);
}

// Runs `show` under `guard` when the guard is free and dialogs are on.
template <typename Fn>
void Guarded(int16_t* guard, int16_t c, Fn show) {
  if (!ShowErrorDialogs || *guard) return;
  *guard = c ? c : 1;
  show();
  *guard = 0;
}

bool Accepted(FormDialog dialog, bool* addSegment) {
  const ShellDialogServices& shell = DialogServices();
  Str255 hit;
  uint8_t cancelled = 1;
  for (;;) {
    hit[0] = 0;
    if (shell.DlgModalDialog(dialog, hit, &cancelled, nullptr)) break;
    if (CStrEqualsPStr("bAdd", hit)) {
      *addSegment = true;
      break;
    }
  }
  return cancelled == 0;
}

const char* ErrorForm(ConstStringPtr context, int16_t code) {
  bool dataFull = uint16_t(code) == 9999 || uint16_t(code) == kStoredDataFullCode;
  if (context[0]) return dataFull ? "ErrorRuntime1" : "ErrorRuntime";
  return dataFull ? "ErrorAction1" : "ErrorAction";
}

// Steps 2 to 11 of the dialog, for a process that shows it.
bool RunErrorForm(ConstStringPtr message, ConstStringPtr detail, ConstStringPtr context,
                  int16_t code) {
  const ShellDialogServices& shell = DialogServices();
  Str255 mess0, mess1, mess3, codeText;
  Cut(message, mess0, kMaxMessage);
  Cut(detail, mess1, 255);
  Cut(context, mess3, kMaxMessage);

  if (ErrorReserve) {
    FreeHandle(ErrorReserve);
    ErrorReserve = nullptr;
  }
  GrafPtr savedPort = CurrentPort();
  SetCursorForWindow(nullptr, nullptr);
  ErrorCodeMessage(code, codeText);

  int16_t process = CurrentProcessFields().number;
  if (shell.CountProcessModal) shell.CountProcessModal(process, 0);
  void* tableState = gEngine.SetAsideTableState ? gEngine.SetAsideTableState() : nullptr;

  bool accepted = false, addSegment = false;
  if (DialogRecord* record = shell.DlgNew ? shell.DlgNew() : nullptr) {
    shell.DlgSetText(record, "Mess0", mess0);
    shell.DlgSetText(record, "Mess1", mess1);
    shell.DlgSetText(record, "Mess2", codeText);
    shell.DlgSetText(record, "Mess3", mess3);
    if (shell.SetNextWindowKind) shell.SetNextWindowKind(kAddSegmentWindowKind);
    Rect standard{0, 0, 0, 0};
    FormDialog dialog = shell.DlgOpen(ErrorForm(mess3, code), &standard, 1, 5, 0, record, 0);
    if (dialog) {
      accepted = Accepted(dialog, &addSegment);
      shell.DlgClose(dialog);
    }
  }

  if (shell.CountProcessModal) shell.CountProcessModal(process, 1);
  if (gEngine.RestoreTableState) gEngine.RestoreTableState(tableState);
  SetCurrentPort(savedPort);

  if (addSegment) {
    if (gEngine.DataSegmentsDialog && gEngine.DataSegmentsDialog(1) && gEngine.SegmentAdded)
      gEngine.SegmentAdded();
    accepted = false;
  }
  return accepted;
}

bool FormDialogsInstalled() {
  const ShellDialogServices& s = DialogServices();
  return s.DlgNew && s.DlgSetText && s.DlgOpen && s.DlgModalDialog && s.DlgClose;
}

}  // namespace

static InstallSlot errorEngineServicesSlot("InstallErrorEngineServices", SlotNeed::kRequired);
void InstallErrorEngineServices(const ErrorEngineServices* services) {
  errorEngineServicesSlot.Fill(services != nullptr);
  gEngine = services ? *services : ErrorEngineServices{};
}

bool RunTimeErrorDialog(ConstStringPtr message, ConstStringPtr detail, ConstStringPtr context,
                        int16_t code) {
  ProcessFields process = CurrentProcessFields();
  if (process.noErrorDialog || process.holdErrors) return false;
  // A process without a screen gets the cancelled answer.
  if (process.noDialog || !FormDialogsInstalled()) return false;
  bool accepted = RunErrorForm(message, detail, context, code);
  if (!ErrorReserve) ErrorReserve = AllocHandle(kErrorReserveBytes);
  return accepted;
}

void RaiseError(int16_t m, int16_t c) {
  Store(c);
  Guarded(&gRaiseErrorGuard, c, [&] { Show(m, nullptr, c); });
}

void RaiseErrorText(int16_t c, ConstStringPtr message) {
  LastRuntimeError = c;
  const ShellDialogServices& shell = DialogServices();
  if (CurrentProcessFields().recordsErrors && shell.SetProcessErrorCode)
    shell.SetProcessErrorCode(int16_t(-c));
  Guarded(&gRaiseErrorTextGuard, c, [&] {
    Str255 empty = {0};
    RunTimeErrorDialog(message ? message : empty, empty, empty, c);
  });
}

void RaiseErrorWithName(int16_t m, int16_t c, ConstStringPtr name) {
  Store(c);
  RaiseNamedError(m, c, name);
}

void RaiseNamedError(int16_t m, int16_t c, ConstStringPtr name) {
  if (!ShowErrorDialogs) return;
  Str255 cut, detail;
  Cut(name, cut, kMaxMessage);
  DetailLine(detail, kNameDetail, cut);
  Show(m, detail, c);
}

void RaiseErrorWithNumber(int16_t m, int16_t c, int32_t number) {
  if (!ShowErrorDialogs) return;
  Str255 text, detail;
  LongToPStr(number, text);
  DetailLine(detail, kNumberDetail, text);
  Show(m, detail, c);
}

void ShowErrorMessage(int16_t m, int16_t c) {
  if (ShowErrorDialogs) Show(m, nullptr, c);
}

bool ShowErrorMessageResult(int16_t m, int16_t c) {
  LastRuntimeError = c;
  return ShowErrorDialogs ? Show(m, nullptr, c) : false;
}

void RaiseErrorWithText(int16_t m, int16_t c, ConstStringPtr detail) {
  Store(c);
  Guarded(&gRaiseErrorWithTextGuard, c, [&] { Show(m, detail, c); });
}

void RaiseMessageListError(int16_t entry, int16_t c, ConstStringPtr detail) {
  Store(c);
  Guarded(&gMessageListGuard, c,
          [&] { ShowWithEntry(kListErrorList, entry, detail, nullptr, c); });
}

void RaiseRecordError(int16_t m, int16_t c, int16_t table, int32_t record) {
  if (ReleasesCurrentRecord(c) && gEngine.ReleaseCurrentRecord)
    gEngine.ReleaseCurrentRecord(CurrentProcessFields().currentTable);
  if (ReleasesGivenRecord(c) && gEngine.ReleaseRecord) gEngine.ReleaseRecord(table, record);
  if (ShowErrorDialogs) {
    Str255 detail;
    RecordDetail(detail, table, record);
    Show(RecordTransferMessage(m), detail, c);
  }
  Store(c == 9999 ? int16_t(kStoredDataFullCode) : c);
}

void RaiseFieldRecordError(int16_t m, int16_t c, int16_t table, int32_t record,
                           ConstStringPtr fieldName) {
  Store(c);
  if (!ShowErrorDialogs) return;
  Str255 detail, field, line;
  RecordDetail(detail, table, record);
  Cut(fieldName, field, kMaxFieldName);
  DetailLine(line, kFieldDetail, field);
  PStrConcat(detail, 256, detail, line);
  Show(RecordTransferMessage(m), detail, c);
}

void RaiseRecordAddressError(int16_t m, int16_t c, int16_t table, int32_t record) {
  if (gEngine.ReleaseRecord) gEngine.ReleaseRecord(table, record);
  Store(c);
  if (!ShowErrorDialogs) return;
  Str255 detail, context;
  RecordDetail(detail, table, record);
  Entry(context, kErrorContextList, kRecordAddressContext);
  ShowWithEntry(kRuntimeErrorList, m, detail, context, c);
}

void RaiseDamagedRecordError(int16_t m, int16_t c, int16_t table, int32_t record) {
  if (gEngine.ReleaseRecord) gEngine.ReleaseRecord(table, record);
  Store(c);
  if (!ShowErrorDialogs) return;
  OSErr keptOSError = LastOSError;
  Str255 detail;
  if (m == kRecordTransferMessage && SerialRecordTransferFlag) {
    RecordDetail(detail, table, -1);
    Show(kRecordTransferMessageSent, detail, c);
  } else {
    Str255 context;
    RecordDetail(detail, table, record);
    Entry(context, kErrorContextList, kDamagedRecordContext);
    if (ShowWithEntry(kRuntimeErrorList, m, detail, context, c) &&
        CurrentProcessFields().inTransaction && gEngine.DeleteDamagedRecord)
      gEngine.DeleteDamagedRecord(table, record);
  }
  LastOSError = keptOSError;
}

void RaiseIndexError(int16_t m, int16_t c, bool contextFlag) {
  ProcessFields process = CurrentProcessFields();
  if (gEngine.ReleaseCurrentRecord) gEngine.ReleaseCurrentRecord(process.currentTable);
  Store(c);
  if (!ShowErrorDialogs && !process.rebuildsIndexes) return;
  Str255 path, indexLine, message, detail, context;
  path[0] = 0;
  if (gEngine.CurrentIndexPath) gEngine.CurrentIndexPath(path);
  Entry(message, kErrorContextList, kIndexContext);
  PStrConcat(indexLine, 256, message, path);
  bool accepted;
  if (contextFlag) {
    Entry(message, kRuntimeErrorList, m);
    Entry(context, kErrorContextList, kIndexContextLine);
    accepted = RunTimeErrorDialog(message, indexLine, context, c);
  } else {
    Entry(detail, kRuntimeErrorList, m);
    context[0] = 0;
    accepted = RunTimeErrorDialog(indexLine, detail, context, c);
  }
  if (accepted && gEngine.MarkCurrentIndexDamaged) gEngine.MarkCurrentIndexDamaged();
}

void RaiseLoggedError(int16_t entry, int16_t c, ConstStringPtr name, ConstStringPtr message,
                      Handle log) {
  Store(c);
  Str255 logged, empty = {0};
  Entry(logged, kLoggedErrorList, entry);
  if (log) {
    Str255 line;
    PStrConcat(line, 256, logged, ' ', ':', ' ', name ? name : empty, '\r');
    int32_t size = HandleByteSize(log);
    ResizeHandle(log, size + line[0]);
    if (LastMemoryError() == 0) CopyMemoryBlock(line + 1, *log + size, line[0]);
  }
  Guarded(&gLoggedErrorGuard, c, [&] {
    ConstStringPtr shown = message && name ? message : logged;
    RunTimeErrorDialog(shown, name ? name : empty, empty, c);
  });
}

int16_t ShowCompiledCodeError(int16_t code, ConstStringPtr name, int32_t number) {
  if (code >= 0)
    LastRuntimeError = int16_t(-20000 - code);
  else
    code = int16_t(-code);
  ProcessFields process = CurrentProcessFields();
  if (process.noDialog) return process.noDialog;
  const ShellDialogServices& shell = DialogServices();
  if (!ShowErrorDialogs || !FormDialogsInstalled()) return 0;
  DialogRecord* record = shell.DlgNew();
  if (!record) return 0;
  Str255 text;
  if (name) {
    shell.DlgSetText(record, "mess0", name);
    Entry(text, kCompiledCodeErrorList, code);
    shell.DlgSetText(record, "mess1", text);
    LongToPStr(number, text);
    shell.DlgSetText(record, "mess2", text);
  } else {
    Entry(text, kCompiledCodeTitleList, 1);
    shell.DlgSetText(record, "mess0", text);
    Entry(text, kCompiledCodeErrorList, code);
    shell.DlgSetText(record, "mess1", text);
  }
  Rect standard{0, 0, 0, 0};
  if (FormDialog dialog = shell.DlgOpen("MessageComp", &standard, 1, 5, 0, record, 0)) {
    Str255 hit;
    uint8_t cancelled = 0;
    while (!shell.DlgModalDialog(dialog, hit, &cancelled, nullptr)) {
    }
    shell.DlgClose(dialog);
  }
  return 0;
}
