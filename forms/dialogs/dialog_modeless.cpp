// Modeless dialogs: a list, newest first, of dialogs that get their events
// through a call-back; the routing of an event to the dialog it concerns;
// and the window helpers the routing uses.
#include <cstring>

#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_shell.h"
#include "foundation/text/dialog_services.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int16_t kSkippedWindowKind = 14;
constexpr int16_t kRoutedByPointKind = 39;
constexpr int16_t kRoutedByWindowKind = 38;

DialogRecord* RegisteredFor(WindowPtr window) {
  if (!window) return nullptr;
  for (DialogRecord* d = ModelessDialogs; d; d = d->modelessNext)
    if (d->window == window) return d;
  return nullptr;
}

bool Deliver(WindowPtr window, EventRecord* event) {
  DialogRecord* d = RegisteredFor(window);
  return d && d->modelessCallback && d->modelessCallback(d, event);
}

}  // namespace

DialogRecord* DlgRegisterModeless(DialogRecord* dialog, DialogModelessCallback callback) {
  if (!dialog) return nullptr;
  if (dialog->modelessListed) DlgUnregisterModeless(dialog);
  dialog->modelessCallback = callback;
  dialog->modelessPrevious = nullptr;
  dialog->modelessNext = ModelessDialogs;
  if (ModelessDialogs) ModelessDialogs->modelessPrevious = dialog;
  ModelessDialogs = dialog;
  dialog->modelessListed = 1;
  return dialog;
}

void DlgUnregisterModeless(DialogRecord* dialog) {
  if (!dialog || !dialog->modelessListed) return;
  if (dialog->modelessPrevious) dialog->modelessPrevious->modelessNext = dialog->modelessNext;
  else ModelessDialogs = dialog->modelessNext;
  if (dialog->modelessNext) dialog->modelessNext->modelessPrevious = dialog->modelessPrevious;
  dialog->modelessNext = dialog->modelessPrevious = nullptr;
  dialog->modelessListed = 0;
}

uint8_t DlgRouteEvent(EventRecord* event) {
  if (!event) return 0;
  const DialogShellHooks& shell = DialogShell();
  switch (event->kind) {
    case kNullEvent:
    case 18: {
      EventRecord idle = *event;
      idle.kind = 18;
      // A call-back may close its dialog: the next one is taken first.
      for (DialogRecord* d = ModelessDialogs; d;) {
        DialogRecord* next = d->modelessNext;
        const bool ours = !shell.windowOfCurrentProcess || shell.windowOfCurrentProcess(d->window);
        if (d->window && d->window->visible && ours && d->modelessCallback) d->modelessCallback(d, &idle);
        d = next;
      }
      return 0;
    }
    case kMouseDown:
    case kRoutedByPointKind: {
      WindowPtr window = nullptr;
      const int16_t part = FindWindowPart(event->point, &window);
      if (event->kind == kRoutedByPointKind) return Deliver(window, event) ? 1 : 0;
      if (part == kInMenuBar) {
        window = FrontWindowSkippingKind14();
        if (!(shell.acceptsMenuCommands && shell.acceptsMenuCommands(window))) return 0;
      } else if (part == kInSystemWindow) {
        return 0;
      }
      return Deliver(window, event) ? 1 : 0;
    }
    case kKeyDown:
    case kAutoKey:
      return Deliver(shell.keyWindow ? shell.keyWindow() : FrontWindow(), event) ? 1 : 0;
    case kUpdateEvent:
    case kActivateEvent:
    case kRoutedByWindowKind: {
      DialogRecord* d = RegisteredFor(reinterpret_cast<WindowPtr>(event->message));
      if (!d) return 0;
      if (d->modelessCallback) d->modelessCallback(d, event);
      return 1;
    }
    default: return 0;
  }
}

int16_t GetWindowKindValue(WindowPtr window) { return window ? window->windowKind : 0; }

WindowPtr FrontWindowSkippingKind14() {
  WindowPtr front = FrontWindow();
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow)
    if (w->visible && w->windowKind != kSkippedWindowKind) return w;
  return front;
}

bool IsZeroBlock(const void* block, int16_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(block);
  for (int16_t i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

void ShowOrHideProcessWindow(WindowPtr window, bool show) {
  if (!window) return;
  const ShellDialogServices& services = DialogServices();
  if (show) {
    if (services.ShowProcessWindow) services.ShowProcessWindow(window); else ShowWindowRecord(window);
    if (services.SelectProcessWindow) services.SelectProcessWindow(window);
    if (DialogRecord* d = DialogOfWindow(window)) dialog_detail::LayoutDialog(d);
    return;
  }
  if (DialogShell().hideWindow) DialogShell().hideWindow(window); else HideWindowRecord(window);
}
