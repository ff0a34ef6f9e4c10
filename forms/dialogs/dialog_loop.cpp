// Driving an open dialog (one event, the modal loop) and closing it.
//
// The modal loop holds the process's menu bar while it runs and dims its
// menus, except the Edit menu, until the dialog ends; a call that does not end
// the dialog leaves them dimmed, and closing undims them when still dimmed.
#include <algorithm>
#include <cstring>

#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/text/window_input.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"

using namespace dialog_detail;

namespace {

constexpr int16_t kEditMenu = 262;
constexpr int16_t kOlderEditMenu = 259;
constexpr uint32_t kModalWaitTicks = 3;
constexpr uint8_t kEscapeCharacter = 0x1B;

bool IsUpdateOrActivate(int16_t kind) { return kind == kUpdateEvent || kind == kActivateEvent; }

bool PollsWithoutWaiting(const DialogRecord* d) {
  return d->timerMode == -1 || (d->timerMode >= 1 && d->timerMode <= 3);
}

void DimMenus(DialogRecord* d, void* bar) {
  const DialogShellHooks& shell = DialogShell();
  if (!bar || !d->dimsMenus || d->menusDimmed || WebProcess()) return;
  int16_t spared = 0;
  if (shell.barHasMenu && shell.barHasMenu(bar, kEditMenu)) spared = kEditMenu;
  else if (shell.barHasMenu && shell.barHasMenu(bar, kOlderEditMenu)) spared = kOlderEditMenu;
  if (shell.disableAllExcept) shell.disableAllExcept(bar, spared);
  if (shell.redrawMenuBar) shell.redrawMenuBar(bar);
  d->menusDimmed = 1;
}

// The next event for the loop: an idle event when none came; an update of
// another window drawn at once when it is the process's.
void NextEvent(DialogRecord* d, EventRecord* event) {
  *event = EventRecord{};
  event->kind = kFormEventIdle;
  if (WebProcess()) return;
  if (WaitNextEventFor(kEveryEvent, event, PollsWithoutWaiting(d) ? 0 : kModalWaitTicks, nullptr) == 0 ||
      event->kind == kNullEvent) {
    event->kind = kFormEventIdle;
    return;
  }
  if (event->kind == kUpdateEvent && reinterpret_cast<WindowPtr>(event->message) != d->window) {
    const DialogShellHooks& shell = DialogShell();
    WindowPtr other = reinterpret_cast<WindowPtr>(event->message);
    if (shell.windowOfCurrentProcess && shell.windowOfCurrentProcess(other) && shell.drawWindowNow)
      shell.drawWindowNow(other);
    // An update left pending would come back at every wait, before any idle
    // time: no wait would ever find the process without input, and a loop
    // without input would never end. It is begun and ended here instead.
    if (IsLiveWindow(other) && !other->updateRgn->IsEmpty()) {
      GrafPtr port = CurrentPort();
      SetCurrentPort(&other->port);
      BeginWindowUpdate(other);
      EndWindowUpdate(other);
      SetCurrentPort(port);
    }
    event->kind = kFormEventIdle;
    event->message = 0;
  }
}

void ReleaseForm(DialogRecord* d) {
  if (d->formHeader) {
    FormPageObjects(d->formHeader, 0);
    // Freeing the form's objects: there is no failure the caller could act on.
    (void)DisposeObjectList(d->formHeader);
    d->formHeader = nullptr;
  }
  d->objects = nullptr;
  if (d->formCode) MemDisposeHandleList(&d->formCode, &d->formCodeCount);
  d->formCode = nullptr;
  d->formCodeCount = 0;
}

}  // namespace

uint8_t DlgHandleEvent(DialogRecord* dialog, EventRecord* event, StringPtr hitName, uint8_t* done, void* filter) {
  if (hitName) hitName[0] = 0;
  if (done) *done = 0;
  if (!dialog || !event) return 0;
  const bool web = WebProcess();
  // 1.
  if (!web && IsUpdateOrActivate(event->kind) && reinterpret_cast<WindowPtr>(event->message) != dialog->window)
    return 0;
  // 2.
  DialogContextSave save{};
  DialogEnterContext(dialog, &save);
  dialog->currentEvent = event;
  dialog->filterProc = filter;
  // 3.
  const DialogShellHooks& shell = DialogShell();
  const bool aborting = FormShell().aborting && FormShell().aborting();
  if (web) {
    FormWindow* previous = shell.swapWebDialog ? shell.swapWebDialog(dialog) : nullptr;
    const int16_t answer = shell.waitForWebForm ? shell.waitForWebForm(dialog) : kWebFormAborted;
    // Answered "aborted" (no browser to wait for), or the process is being aborted.
    if (answer == kWebFormAborted || (FormShell().aborting && FormShell().aborting())) {
      dialog->closeRequested = 1;
      dialog->cancelled = 1;
    } else if (answer == kWebFormValidated || answer == kWebFormCancelled || answer == kWebFormCancelledToo) {
      dialog->objectName[0] = 0;
      EventRecord answered = *event;
      answered.kind = answer == kWebFormValidated ? kFormEventWebAccept : kFormEventWebCancel;
      FormHandleEvent(dialog, &answered);
    }
    if (shell.swapWebDialog) shell.swapWebDialog(previous);
  } else {
    if (dialog->window) SetCurrentPort(&dialog->window->port);
    dialog->objectName[0] = 0;
    if (event->kind == kNullEvent) event->kind = kFormEventIdle;
    FormHandleEvent(dialog, event);
    // Escape is cancel in every modal loop of the system, whatever the form's buttons.
    if (event->kind == kKeyDown && uint8_t(event->message & 0xFF) == kEscapeCharacter && !dialog->closeRequested)
      FormCancelEntry(dialog);
  }
  // 4.
  if (hitName) std::memcpy(hitName, dialog->objectName, size_t(dialog->objectName[0]) + 1);
  bool finished = dialog->objectName[0] != 0;
  if (dialog->cancelled && !IsUpdateOrActivate(event->kind)) finished = true;
  if (web && aborting && shell.webConnection && shell.webConnection()) finished = true;
  if (done) *done = finished ? 1 : 0;
  // 5.
  dialog->currentEvent = nullptr;
  dialog->filterProc = nullptr;
  DialogLeaveContext(dialog, &save);
  return 1;
}

uint8_t DlgHandleEventPacked(DlgHandleEventBlock* block) {
  if (!block) return 0;
  uint8_t done = 0;
  Str31 hit;
  const uint8_t handled = DlgHandleEvent(block->dialog, block->event, hit, &done, block->filter);
  block->filter = reinterpret_cast<void*>(intptr_t(done));
  block->ended = block->dialog ? block->dialog->closeRequested : 0;
  return handled;
}

uint8_t DlgModalDialog(DialogRecord* dialog, StringPtr hitName, uint8_t* cancelled, void* filter) {
  if (hitName) hitName[0] = 0;
  // A dialog whose window is closed has nothing left to wait for.
  if (!DialogRecordIsLive(dialog) || dialog->notOpen) {
    if (cancelled) *cancelled = 1;
    return 1;
  }
  const DialogShellHooks& shell = DialogShell();
  // 1. No desktop: every dialog answers as cancelled.
  if (!(shell.canShowDialogs && shell.canShowDialogs()) && !WebProcess()) {
    dialog->closeRequested = 1;
    dialog->cancelled = 1;
    if (cancelled) *cancelled = 1;
    return 1;
  }
  // 2.
  void* bar = shell.retainMenuBar ? shell.retainMenuBar() : nullptr;
  DimMenus(dialog, bar);
  // 3.
  dialog->closeRequested = 0;
  dialog->cancelled = 0;
  // 4.
  EventRecord event{};
  for (;;) {
    const Rect before = dialog->window ? dialog->window->port.portRect : Rect{0, 0, 0, 0};
    NextEvent(dialog, &event);
    uint8_t done = 0;
    DlgHandleEvent(dialog, &event, hitName, &done, filter);
    const Rect after = dialog->window ? dialog->window->port.portRect : Rect{0, 0, 0, 0};
    if (std::memcmp(&before, &after, sizeof before) != 0) {
      if (hitName) std::memcpy(hitName, kResizedHitName, sizeof kResizedHitName);
      break;
    }
    // An ended dialog stops the loop even when no object's action ended it.
    if (done || dialog->closeRequested) break;
  }
  // 5.
  const uint8_t ended = dialog->closeRequested;
  if (ended && dialog->menusDimmed && bar) {
    if (shell.enableAll) shell.enableAll(bar);
    if (shell.redrawMenuBar) shell.redrawMenuBar(bar);
    dialog->menusDimmed = 0;
  }
  if (bar && shell.releaseMenuBar) shell.releaseMenuBar(bar);
  // 6.
  if (cancelled) *cancelled = dialog->cancelled;
  LastDialogEvent = event;
  return ended;
}

void DlgCloseWindow(DialogRecord* dialog) {
  if (!IsOpen(dialog)) return;
  UndimMenus(dialog);
  const bool web = WebProcess();
  DialogContextSave save{};
  DialogEnterContext(dialog, &save);
  if (!web && dialog->window) SetCurrentPort(&dialog->window->port);
  DlgSavePosition(dialog, nullptr);
  dialog->closeFlag = 0;
  // An update of its values begun and never ended is ended first: its event
  // level and its level of the form nesting go with it, or the next
  // dialog's end of update would pop the closed one's level.
  if (dialog->updateLevel != -1) {
    if (FormNestingLevel() >= dialog->updateLevel) SendFormEvent(dialog, kFormEventEndUpdate);
    dialog->updateLevel = -1;
  }
  // The lists laid out in the window go before it, their bars with them.
  ReleaseMadeLists(dialog);
  SendFormEvent(dialog, kFormEventClose);
  DialogLeaveContext(dialog, &save);
  // The close step releases an opened form; one that never opened is released here.
  ReleaseForm(dialog);
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
  if (web) {
    dialog->notOpen = 1;
    return;
  }
  if (dialog->modelessListed) DlgUnregisterModeless(dialog);
  if (dialog->window) {
    const DialogShellHooks& shell = DialogShell();
    if (shell.disposeWindow) shell.disposeWindow(dialog->window); else DisposeWindowRecord(dialog->window);
  }
  dialog->window = nullptr;
  dialog->notOpen = 1;
}

void DlgFreeRecord(DialogRecord* dialog) {
  if (!DialogRecordIsLive(dialog)) return;  // freed already, or never a dialog
  DlgCloseWindow(dialog);
  // A record made modeless without ever opening is still listed: the list
  // must not keep a freed record.
  DlgUnregisterModeless(dialog);
  ReleaseMadeLists(dialog);  // a dialog never opened may hold lists too
  ReleaseForm(dialog);
  ClearVariableTable(&dialog->variables);
  LiveDialogs().erase(dialog);
  delete dialog;
}

void DlgClose(DialogRecord* dialog) {
  if (!DialogRecordIsLive(dialog)) return;
  DlgCloseWindow(dialog);
  DlgFreeRecord(dialog);
}
