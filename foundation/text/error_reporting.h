// Error reporting: every error found while methods run, records and indexes
// are read or compiled code works is stored where the language and the
// client read it and, while the server is interactive, shown in the run-time
// error dialog.
//
// Contract:
// - To store a code c: LastRuntimeError := c, and the running process's own
//   code := c when that process records errors. RaiseRecordError stores 9999
//   as 55537 (the 16-bit pattern of -9999).
// - A routine shows its dialog only while ShowErrorDialogs is set, the
//   process has a screen and does not hold error dialogs back; otherwise only
//   the code is stored. Nothing here fails: a missing list entry is empty.
// - RaiseError, RaiseErrorText, RaiseErrorWithText, RaiseMessageListError
//   and RaiseLoggedError each keep a guard while their dialog is open; a call
//   that finds its guard set stores its code and shows nothing.
// - ErrorReserve (10000 bytes) is freed while the dialog is open so that the
//   dialog has memory, and made again afterwards.
// - The engine's part (records, indexes, data segments) is installed by the
//   engine (ErrorEngineServices); a missing entry is skipped.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

extern int16_t LastRuntimeError;
extern int16_t ShowErrorDialogs;
extern Handle ErrorReserve;
// Set by the serial-port record commands while a record is being sent.
extern uint8_t SerialRecordTransferFlag;

constexpr int32_t kErrorReserveBytes = 10000;
constexpr int16_t kRuntimeErrorList = 91;
constexpr int16_t kErrorDetailList = 92;
constexpr int16_t kListErrorList = 93;
constexpr int16_t kLoggedErrorList = 94;
constexpr int16_t kErrorContextList = 144;
constexpr int16_t kCompiledCodeTitleList = 158;
constexpr int16_t kCompiledCodeErrorList = 159;
constexpr int16_t kAddSegmentWindowKind = 6;
constexpr uint16_t kStoredDataFullCode = 55537;  // 9999 as RaiseRecordError stores it

struct ErrorEngineServices {
  void (*ReleaseCurrentRecord)(int16_t table);
  void (*ReleaseRecord)(int16_t table, int32_t record);
  void (*GetTableName)(int16_t table, StringPtr name);
  // The data segments dialog; true when a segment was added.
  bool (*DataSegmentsDialog)(int16_t flag);
  // After a segment was added: the former segment table's blocks released,
  // the table written again, the cache flush process woken and due at once.
  void (*SegmentAdded)();
  // The global current-table-state pointer, set aside around the dialog.
  void* (*SetAsideTableState)();
  void (*RestoreTableState)(void* state);
  // Deletes a damaged record inside the record-write bracket (nothing when
  // the engine has an error pending or the record has no address).
  void (*DeleteDamagedRecord)(int16_t table, int32_t record);
  // The current index: its table and field path in the language's form.
  void (*CurrentIndexPath)(StringPtr path);
  void (*MarkCurrentIndexDamaged)();
};
// Null uninstalls everything (tests).
void InstallErrorEngineServices(const ErrorEngineServices* services);

// True when the dialog was accepted; false when cancelled, held back, not
// shown, or when "bAdd" was hit.
bool RunTimeErrorDialog(ConstStringPtr message, ConstStringPtr detail, ConstStringPtr context,
                        int16_t code);

// m: an entry of list 91; c: the code.
void RaiseError(int16_t m, int16_t c);
void RaiseErrorText(int16_t c, ConstStringPtr message);
void RaiseErrorWithName(int16_t m, int16_t c, ConstStringPtr name);
void RaiseNamedError(int16_t m, int16_t c, ConstStringPtr name);
void RaiseErrorWithNumber(int16_t m, int16_t c, int32_t number);
void ShowErrorMessage(int16_t m, int16_t c);
bool ShowErrorMessageResult(int16_t m, int16_t c);
void RaiseErrorWithText(int16_t m, int16_t c, ConstStringPtr detail);
// entry: of list 93; detail may be null.
void RaiseMessageListError(int16_t entry, int16_t c, ConstStringPtr detail);
void RaiseRecordError(int16_t m, int16_t c, int16_t table, int32_t record);
void RaiseFieldRecordError(int16_t m, int16_t c, int16_t table, int32_t record,
                           ConstStringPtr fieldName);
void RaiseRecordAddressError(int16_t m, int16_t c, int16_t table, int32_t record);
void RaiseDamagedRecordError(int16_t m, int16_t c, int16_t table, int32_t record);
void RaiseIndexError(int16_t m, int16_t c, bool contextFlag);
// entry: of list 94; message and log may be null. The log receives 94/entry,
// " : " and the name, and a return.
void RaiseLoggedError(int16_t entry, int16_t c, ConstStringPtr name, ConstStringPtr message,
                      Handle log);
// name may be null. Answers the process's no-dialog flag when it shows no
// dialogs, else 0.
int16_t ShowCompiledCodeError(int16_t code, ConstStringPtr name, int32_t number);
