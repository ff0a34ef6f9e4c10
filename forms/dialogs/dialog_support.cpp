// The steps the dialog files share, and the saved positions ("x001").
#include <algorithm>
#include <cstring>

#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "foundation/resources/preferences_file.h"
#include "foundation/text/name_compare.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"

namespace dialog_detail {

std::vector<DialogRecord*>& OpenDialogs() {
  static std::vector<DialogRecord*> dialogs;
  return dialogs;
}

std::set<DialogRecord*>& LiveDialogs() {
  static std::set<DialogRecord*> dialogs;
  return dialogs;
}

// Writes a length byte and then at most max bytes, so name needs room for max + 1. With max 31, a
// text of 40 bytes keeps its first 31. A null text gives an empty name.
void NameFromText(const char* text, StringPtr name, uint8_t max) {
  const size_t length = text ? std::strlen(text) : 0;
  const uint8_t n = length > max ? max : uint8_t(length);
  name[0] = n;
  if (n) std::memcpy(name + 1, text, n);
}

// Sends in whatever context is current; PostFormEvent is for callers that are not yet in the
// dialog's own.
void SendFormEvent(DialogRecord* dialog, int16_t kind, intptr_t message) {
  EventRecord event{};
  event.kind = kind;
  event.message = message;
  event.ticks = CurrentTicks();
  FormHandleEvent(dialog, &event);
}

void PostFormEvent(DialogRecord* dialog, int16_t kind, intptr_t message) {
  DialogContextSave save{};
  DialogEnterContext(dialog, &save);
  SendFormEvent(dialog, kind, message);
  DialogLeaveContext(dialog, &save);
}

// Without the hook, the process counts as no web process.
bool WebProcess() { return FormShell().webProcess && FormShell().webProcess(); }

bool IsOpen(const DialogRecord* dialog) { return dialog && !dialog->notOpen; }

bool ContentGlobalRect(const DialogRecord* dialog, Rect* rect) {
  if (!dialog->window) return false;
  GetPortGlobalRect(&dialog->window->port, rect);
  return true;
}

void UndimMenus(DialogRecord* dialog) {
  if (!dialog->menusDimmed) return;
  const DialogShellHooks& shell = DialogShell();
  void* bar = shell.retainMenuBar ? shell.retainMenuBar() : nullptr;
  // The flag is cleared only once a bar was obtained, so without one a later call tries again.
  if (!bar) return;
  if (shell.enableAll) shell.enableAll(bar);
  if (shell.redrawMenuBar) shell.redrawMenuBar(bar);
  dialog->menusDimmed = 0;
  if (shell.releaseMenuBar) shell.releaseMenuBar(bar);
}

// The first match in list order wins; an empty list or no match gives null.
Handle FindObjectMatching(Handle list, ConstStringPtr pattern) {
  for (Handle o = list; o; o = HandleFromBits(ObjectHead(o)->next))
    if (NameCompare(ObjectHead(o)->name, pattern) == 0) return o;
  return nullptr;
}

namespace {

// Four big-endian 16-bit words: top, left, bottom, right. A left of -2 is stored as FF FE and
// comes back as -2 through the int16_t cast in DecodePosition.
void EncodePosition(const Rect& r, uint8_t* bytes) {
  StoreBE16(bytes, uint16_t(r.top));
  StoreBE16(bytes + 2, uint16_t(r.left));
  StoreBE16(bytes + 4, uint16_t(r.bottom));
  StoreBE16(bytes + 6, uint16_t(r.right));
}

Rect DecodePosition(const uint8_t* bytes) {
  return Rect{int16_t(LoadBE16(bytes)), int16_t(LoadBE16(bytes + 2)), int16_t(LoadBE16(bytes + 4)),
              int16_t(LoadBE16(bytes + 6))};
}

}  // namespace

bool ReadSavedPosition(ConstStringPtr formName, Rect* rect) {
  // The current resource file is noted before the auxiliary one is acquired, so that it can be
  // selected again at the end; -1 means there is none to go back to.
  const int16_t previous = CurrentResourceFile();
  if (!AcquireAuxResourceFile()) return false;
  Handle h = FetchNamedResourceFromCurrent(kDialogPositionType, formName);
  // A position of another size is not ours to read.
  const bool found = h && HandleByteSize(h) == kDialogPositionSize;
  // The bytes are decoded before the auxiliary file is released. The caller's rect stays as it was
  // when the answer is false.
  if (found) *rect = DecodePosition(reinterpret_cast<const uint8_t*>(*h));
  if (previous != -1) SelectResourceFile(previous);
  ReleaseAuxResourceFile();
  return found;
}

void StorePosition(DialogRecord* dialog, const Rect& rect) {
  const int16_t previous = CurrentResourceFile();
  if (!AcquireAuxResourceFile()) return;
  Handle h = FetchNamedResourceFromCurrent(kDialogPositionType, dialog->formName);
  if (h) {
    ResizeHandle(h, kDialogPositionSize);
    // If the resize fails, the entry is neither marked changed nor written.
    if (LastMemoryError() == 0) {
      EncodePosition(rect, reinterpret_cast<uint8_t*>(*h));
      ChangedResource(h);
      WriteResource(h);
    }
  } else if ((h = AllocHandle(kDialogPositionSize)) != nullptr) {
    EncodePosition(rect, reinterpret_cast<uint8_t*>(*h));
    AddResourceEntry(h, kDialogPositionType, UniqueResourceId(kDialogPositionType), dialog->formName);
    // Once added, the handle belongs to the resource file and must not be freed here; a handle
    // that was refused is still ours.
    if (LastResourceError() != 0) FreeHandle(h); else WriteResource(h);
  }
  if (previous != -1) SelectResourceFile(previous);
  ReleaseAuxResourceFile();
}

}  // namespace dialog_detail

using namespace dialog_detail;

void DlgSavePosition(DialogRecord* dialog, Rect* rect) {
  if (!dialog || WebProcess() || dialog->dialogType == kDialogNeverRemembered) return;
  Rect content;
  if (!ContentGlobalRect(dialog, &content)) return;
  StorePosition(dialog, content);
  // The caller gets the rectangle whether or not it could be stored, as StorePosition reports
  // nothing.
  if (rect) *rect = content;
}

void DlgSavePositionRect(DialogRecord* dialog, const Rect* rect) {
  if (!dialog || !rect || WebProcess() || dialog->dialogType == kDialogNeverRemembered) return;
  StorePosition(dialog, *rect);
}
