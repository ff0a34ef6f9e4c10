// Alerts and confirmations: the standard dialogs through which the server
// speaks to the person at its screen.
//
// Contract:
// - Form dialogs ("attention", "attention2", "attention3", "daccord", "Ask2",
//   "areyousur") run through the shell's form dialogs (dialog_services.h).
//   In a process without a screen, or with no shell installed, nothing opens
//   and the dialog answers cancelled: confirmations answer false, AskText
//   leaves the answer and sets LastDialogCancelled.
// - Layer dialogs (301 for BasicAlert and notices, 999 for StackFullAlert)
//   come from 'DLOG' resources through OpenSizedDialog; without a screen none
//   is opened and the notice routines answer null.
// - Every routine restores the current port it found.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

// 1 when the last AskText was cancelled, else 0.
extern uint8_t LastDialogCancelled;
// One shot: the next OpenSizedDialog leaves its dialog hidden.
extern uint8_t KeepNextDialogHidden;

constexpr int16_t kBasicAlertDialog = 301;
constexpr int16_t kStackFullDialog = 999;
constexpr int16_t kStackFullError = -9996;
constexpr int16_t kNoticeWindowKind = 19;
constexpr int16_t kDatabasePropertiesList = 302;

// Answers the scheduler's activation of the window that was in front before
// (0 when there was none).
int16_t AlertDialog(ConstStringPtr message);
bool ConfirmDialog(ConstStringPtr message);
bool AreYouSure();
// answer: 81 bytes, in and out; cut to 80 characters.
void AskText(ConstStringPtr question, StringPtr answer);
void AskTextEmpty(ConstStringPtr question, StringPtr answer);
// An entry number of 0 leaves its line empty.
void ListAlert(int16_t listId, int16_t entry1, int16_t entry2, int16_t entry3);
void NumberAlert(int32_t number);
void DatabasePropertiesAlert();

void BasicAlert(ConstStringPtr message);
// Answers -9996 and leaves it in LastRuntimeError and LastOSError.
int16_t StackFullAlert();

// behind: the window to go behind, (WindowPtr)-1 for the front. Null without
// a screen or when the dialog resource is missing.
WindowPtr OpenSizedDialog(int16_t dialogId, void* storage, WindowPtr behind);

WindowPtr ShowNotice(ConstStringPtr message, bool beep);
void CloseNotice(WindowPtr notice);
void ShowListNotice(int16_t listId, bool show, bool choice);

// The destination of ChooseAnyDocument: the chosen file's specification and
// its volume or folder word.
struct ChosenDocument {
  uint8_t specification[260];
  int16_t volumeOrFolder;
};
constexpr int16_t kDocumentChosen = 2;
constexpr int16_t kNoDocumentChosen = 1;
constexpr int16_t kDocumentChoiceCancelled = 3;
int16_t ChooseAnyDocument(ChosenDocument* destination);
