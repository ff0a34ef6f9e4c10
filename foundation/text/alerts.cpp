/*
 * Shows messages and questions by two routes. Form dialogs go through RunForm, which fills a
 * record, opens the form, loops until it ends and reports whether it was cancelled. Layer dialogs
 * go through OpenSizedDialog, which picks a resource for the screen size, places the window and
 * returns it; RunResourceDialog then runs it to its end, while notices stay open until
 * CloseNotice. The shell's services are function pointers that may be null, so they are tested
 * before use.
 */
#include "foundation/text/alerts.h"

#include <cstring>

#include "foundation/resources/os_error.h"
#include "foundation/strings/pstring.h"
#include "foundation/text/dialog_item_drawing.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/real_text.h"
#include "foundation/text/window_input.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/layer_start.h"

uint8_t LastDialogCancelled = 0;
uint8_t KeepNextDialogHidden = 0;

namespace {

constexpr int16_t kMaxAnswer = 80;
constexpr int16_t kDialogOptionGroup = 0;
constexpr int16_t kDialogLoadOption = 31;
constexpr int16_t kNoticeBeepTicks = 8;
constexpr int16_t kNoticeTextItem = 2;
constexpr int16_t kAlertUserItem = 4;

struct FormText {
  const char* object;
  ConstStringPtr text;
};

// RunForm calls these five without further tests, so one missing pointer turns off all forms; the
// optional services are tested where they are used.
bool FormDialogsInstalled() {
  const ShellDialogServices& s = DialogServices();
  return s.DlgNew && s.DlgSetText && s.DlgOpen && s.DlgModalDialog && s.DlgClose;
}

// Runs a form to its end; answers true when it was cancelled (always, in a
// process without a screen). `answer` (when given) is read from "Ent0".
bool RunForm(const char* form, std::initializer_list<FormText> texts, bool flushPending,
             StringPtr answer = nullptr) {
  const ShellDialogServices& shell = DialogServices();
  if (!ProcessShowsDialogs() || !FormDialogsInstalled()) return true;
  DialogRecord* record = shell.DlgNew();
  if (!record) return true;
  for (const FormText& t : texts) shell.DlgSetText(record, t.object, t.text);
  if (flushPending && shell.FlushPendingWindow) shell.FlushPendingWindow();
  GrafPtr savedPort = CurrentPort();
  Rect standard{0, 0, 0, 0};
  FormDialog dialog = shell.DlgOpen(form, &standard, 1, 5, 0, record, 0);
  // Starts as cancelled, so a form that fails to open is never taken for a yes.
  uint8_t cancelled = 1;
  if (dialog) {
    Str255 hit;
    while (!shell.DlgModalDialog(dialog, hit, &cancelled, nullptr)) {
    }
    // The text has to be read before DlgClose. It is read after a cancel too, so only the result
    // tells the two endings apart.
    if (answer && shell.DlgGetText) {
      Str255 typed;
      typed[0] = 0;
      shell.DlgGetText(dialog, "Ent0", typed);
      // Copies the length byte and the characters, up to 256 bytes, so `answer` must be a full
      // Str255 here; AskText passes its own and cuts it afterwards.
      std::memcpy(answer, typed, size_t(typed[0]) + 1);
    }
    shell.DlgClose(dialog);
  } else if (shell.DlgFreeRecord) {
    // No form took the record: it is still ours.
    shell.DlgFreeRecord(record);
  }
  SetCurrentPort(savedPort);
  return cancelled != 0;
}

// The first byte of a two-byte character of the double-byte script.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Cuts a typed answer to 80 characters without splitting a two-byte one.
void CutAnswer(StringPtr answer) {
  if (answer[0] <= kMaxAnswer) return;
  answer[0] = kMaxAnswer;
  if (!DoubleByteSystem) return;
  bool lead = false;
  // The walk starts at the first byte because a second byte can have a lead byte's value. With
  // single bytes up to 79 and 0x82 at 80, `lead` ends true and the length becomes 79; with 0x82 at
  // 79, byte 80 completes the character and the length stays 80.
  for (int16_t i = 1; i <= kMaxAnswer; ++i) lead = lead ? false : IsLeadByte(answer[i]);
  if (lead) answer[0] = kMaxAnswer - 1;
}

void ListEntry(StringPtr destination, int16_t list, int16_t entry) {
  // The caller's strings are uninitialised, so the length is cleared first; entry 0 then gives an
  // empty line.
  destination[0] = 0;
  if (entry != 0) GetIndexedString(destination, list, entry);
}

// Prefers a variant for larger screens. For id 301 it tries 6301 from 800 by 600 up, then 5301
// from 640 by 480 up, so a 1024 by 768 screen without 6301 can still get 5301. The plain id is
// returned unchecked, and a missing resource shows up only when it is loaded.
int16_t ChooseDialogId(int16_t id, const Rect& screen) {
  int32_t width = screen.right - screen.left, height = screen.bottom - screen.top;
  auto exists = [](int32_t candidate) {
    // With automatic loading off, the resource is looked up without reading its data; it must be
    // on again before the dialog itself is loaded.
    SetResourceAutoLoad(0);
    Handle h = FetchResource(FourCC("DLOG"), int16_t(candidate));
    SetResourceAutoLoad(1);
    return h != nullptr;
  };
  if (width > 799 && height > 599 && exists(id + 6000)) return int16_t(id + 6000);
  if (id < 5000 && width > 639 && height > 479 && exists(id + 5000)) return int16_t(id + 5000);
  return id;
}

// Runs a layer dialog until its item 1 is hit, then disposes of it.
void RunResourceDialog(WindowPtr dialog) {
  const ShellDialogServices& shell = DialogServices();
  GrafPtr savedPort = CurrentPort();
  // Without a step service nobody could answer the dialog, so it is disposed of at once instead of
  // looping.
  if (shell.ModalDialogStep)
    while (shell.ModalDialogStep(dialog) != 1) {
    }
  DisposeDialogRecord(dialog);
  SetCurrentPort(savedPort);
}

}  // namespace

int16_t AlertDialog(ConstStringPtr message) {
  // Taken before the form opens, since this is the window to activate again once the form is gone.
  WindowPtr front = FrontWindow();
  RunForm("attention", {{"mess0", message}}, false);
  const ShellDialogServices& shell = DialogServices();
  return front && shell.SelectProcessWindow ? shell.SelectProcessWindow(front) : 0;
}

bool ConfirmDialog(ConstStringPtr message) { return !RunForm("daccord", {{"mess0", message}}, false); }

bool AreYouSure() { return !RunForm("areyousur", {}, false); }

void AskText(ConstStringPtr question, StringPtr answer) {
  Str255 shown;
  PStrCopy(question, shown, kMaxAnswer + 1);
  Str255 typed;
  // Starting from the caller's text means that an answer survives when no form runs and nothing is
  // read.
  std::memcpy(typed, answer, size_t(answer[0]) + 1);
  bool cancelled = RunForm("Ask2", {{"mess0", shown}, {"Ent0", answer}}, false, typed);
  // The cut must precede the copy back: 80 characters and the length byte just fill the caller's
  // 81 bytes.
  CutAnswer(typed);
  std::memcpy(answer, typed, size_t(typed[0]) + 1);
  LastDialogCancelled = cancelled ? 1 : 0;
}

void AskTextEmpty(ConstStringPtr question, StringPtr answer) {
  answer[0] = 0;
  AskText(question, answer);
}

void ListAlert(int16_t listId, int16_t entry1, int16_t entry2, int16_t entry3) {
  Str255 m0, m1, m2;
  ListEntry(m0, listId, entry1);
  ListEntry(m1, listId, entry2);
  ListEntry(m2, listId, entry3);
  RunForm("attention2", {{"mess0", m0}, {"mess1", m1}, {"mess2", m2}}, true);
}

void NumberAlert(int32_t number) {
  Str255 text;
  LongToPStr(number, text);
  RunForm("attention3", {{"mess0", text}}, true);
}

void DatabasePropertiesAlert() {
  Str255 text;
  GetIndexedString(text, kDatabasePropertiesList, 2);
  AlertDialog(text);
}

WindowPtr OpenSizedDialog(int16_t dialogId, void* storage, WindowPtr behind) {
  if (!ProcessShowsDialogs()) return nullptr;
  // Kept and put back at the end, so that opening a dialog does not disturb an error the caller
  // has yet to report.
  OSErr keptOSError = LastOSError;
  Rect screen = MainScreenRect();
  int16_t id = ChooseDialogId(dialogId, screen);
  EmulationOption(kDialogOptionGroup, kDialogLoadOption, 1);
  GrafPtr savedPort = CurrentPort();
  WindowPtr dialog = LoadDialogResource(id, storage, behind);
  if (dialog) {
    Rect content;
    RegionBounds(dialog->contRgn, &content);
    int32_t width = content.right - content.left, height = content.bottom - content.top;
    int32_t sw = screen.right - screen.left, sh = screen.bottom - screen.top;
    // Centred across and a third of the way down, with 20 units set aside at the top. A 400 by 200
    // dialog on a 1024 by 768 screen at 0,0 goes to left 312 and top (768 - 200 - 20) / 3 + 20 =
    // 202.
    MoveWindowRecord(dialog, int16_t(screen.left + (sw - width) / 2),
                     int16_t(screen.top + (sh - height - 20) / 3 + 20), false);
    const ShellDialogServices& shell = DialogServices();
    if (!KeepNextDialogHidden && shell.ShowProcessWindow) shell.ShowProcessWindow(dialog);
    // Cleared only once a dialog has loaded; after a failed load the request still holds for the
    // next one.
    KeepNextDialogHidden = 0;
    if (shell.SelectProcessWindow) shell.SelectProcessWindow(dialog);
  }
  SetCurrentPort(savedPort);
  LastOSError = keptOSError;
  return dialog;
}

void BasicAlert(ConstStringPtr message) {
  if (!ProcessShowsDialogs()) return;
  const ShellDialogServices& shell = DialogServices();
  if (shell.CloseSplashWindow) shell.CloseSplashWindow();
  if (shell.FlushPendingWindow) shell.FlushPendingWindow();
  Str255 text;
  PStrCopy(message, text, 256);
  // The parameter text is set before the dialog is loaded, so it is in place when the window is
  // first shown.
  SetParamText(text, nullptr, nullptr, nullptr);
  WindowPtr dialog = OpenSizedDialog(kBasicAlertDialog, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!dialog) return;
  SetDialogUserItem(dialog, kAlertUserItem, FrameDialogItem);
  SetCursor(nullptr);
  RunResourceDialog(dialog);
}

int16_t StackFullAlert() {
  // Both errors are set before the screen test, so a process without a screen reports the full
  // stack as well.
  LastRuntimeError = kStackFullError;
  LastOSError = kStackFullError;
  if (!ProcessShowsDialogs()) return kStackFullError;
  const ShellDialogServices& shell = DialogServices();
  if (shell.FlushPendingWindow) shell.FlushPendingWindow();
  if (WindowPtr dialog =
          OpenSizedDialog(kStackFullDialog, nullptr, reinterpret_cast<WindowPtr>(-1)))
    RunResourceDialog(dialog);
  // Set again because running the dialog may have changed it.
  LastOSError = kStackFullError;
  return kStackFullError;
}

// Returns at once with the window still open, unlike BasicAlert. The caller owns the window and
// passes it to CloseNotice, which accepts null.
WindowPtr ShowNotice(ConstStringPtr message, bool beep) {
  SetParamText(message, nullptr, nullptr, nullptr);
  WindowPtr notice = OpenSizedDialog(kBasicAlertDialog, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!notice) return nullptr;
  SetDialogItemText(notice, kNoticeTextItem, message);
  notice->windowKind = kNoticeWindowKind;
  const ShellDialogServices& shell = DialogServices();
  if (shell.SelectProcessWindow) shell.SelectProcessWindow(notice);
  if (beep) SysBeep(kNoticeBeepTicks);
  return notice;
}

void CloseNotice(WindowPtr notice) {
  if (notice) DisposeDialogRecord(notice);
}

void ShowListNotice(int16_t listId, bool show, bool choice) {
  if (!show) return;
  Str255 text;
  // Entry 69 is used for a choice and 67 otherwise; an empty entry opens no notice.
  GetIndexedString(text, listId, choice ? 69 : 67);
  if (text[0]) ShowNotice(text, false);
}

int16_t ChooseAnyDocument(ChosenDocument* destination) {
  // Cleared here and not set on a cancel, so callers must go by the returned value.
  LastDialogCancelled = 0;
  const ShellDialogServices& shell = DialogServices();
  if (!ProcessShowsDialogs() || !shell.ChooseDocument) return kDocumentChoiceCancelled;
  // The shell fills a local copy, so the destination changes only when a document was really
  // chosen.
  ChosenDocument chosen{};
  switch (shell.ChooseDocument(&chosen)) {
    case 2:
      *destination = chosen;
      return kDocumentChosen;
    case 1:
      return kNoDocumentChosen;
    default:
      return kDocumentChoiceCancelled;
  }
}
