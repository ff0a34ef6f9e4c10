// Entry codes on processes, events and windows that the scheduler's process
// table and the layer's event queue and window list answer: the end of the
// server, looking at the next event, closing a window and a process's flag.
#include "forms/forms.h"
#include "network/network.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/shell.h"

namespace {

// Code 362: the first event of the mask queued for the current process is
// copied (when a record is given) and stays queued; mask -1 also takes
// kinds above 15. Where code 165 posts: the process's own queue while the
// scheduler routes events; the layer's events for the scheduler itself and
// without the routing.
void EventPeek(EntryParamBlock* block) {
  auto* event = static_cast<EventRecord*>(block->handle);
  const auto mask = int16_t(block->long1);
  const bool routed = currentProcess != 0 && Neighbours().postEventToProcess;
  const bool found = routed ? PeekProcessEvent(mask, currentProcess, event) : EventAvailable(mask, event);
  block->flag = found ? 1 : 0;
}

// Whether another part owns the window and closes it itself: a window on the
// window stack of any process (the current one's or another's), one that a
// process's current form window shows (a record window, which needs no
// stack), or one of the shell's own windows. Freed here, its owner would
// keep a freed window and free it again.
bool WindowHeldByItsOwner(WindowPtr window) {
  if (WindowStackLevelIn(CurrentProcessContext, window) > 0) return true;
  const int16_t slots = ProcessSlotCount();
  for (int16_t slot = 1; slot <= slots; ++slot)
    if (WindowStackLevelIn(LiveProcessContext(slot), window) > 0) return true;
  // Only live processes: an ended one's state may still name a form that
  // is gone.
  for (int16_t process = 0; process <= slots; ++process) {
    if (process > 0 && !LiveProcessContext(process)) continue;
    const FormRunState* state = FormRunStateOf(process);
    if (state && state->currentFormWindow && state->currentFormWindow->window == window) return true;
  }
  return window == ServerMainWindow() || window == ToolWindow() || window == TipsWindow();
}

// Code 380. The window must be one of the layer's live windows: any other
// address is refused (-1) rather than freed. A package window goes through
// its list, which tells its package and frees the entry with the window: a
// window freed under its entry would leave the list pointing at nothing.
// Another live process's package window is closed by its owner, which alone
// hands its events to the package: the close is asked for. A package that
// keeps its window open is answered -1. A dialog's window is
// closed as the dialog's (its record, which the package frees with its own
// code, must not keep a freed window); a window another part holds is
// refused (-1).
void WindowDisposeEntry(EntryParamBlock* block) {
  auto window = static_cast<WindowPtr>(block->handle);
  if (IsPackageWindow(window)) {
    if (!CloseOrRequestPackageWindow(window, true)) block->error = kHostCodeNotServed;
    return;
  }
  if (DialogRecord* dialog = DialogOfWindow(window)) {
    DlgCloseWindow(dialog);
    return;
  }
  if (WindowHeldByItsOwner(window)) {
    block->error = kHostCodeNotServed;
    return;
  }
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow)
    if (w == window) {
      DisposeWindowRecord(window);
      return;
    }
  block->error = kHostCodeNotServed;
}

// Code 414: the byte that tells a process it has been asked to end; 0 for a
// number outside the table. The header keeps it after the process ended.
void ProcessFlagGet(EntryParamBlock* block) {
  intptr_t asked = block->long1 == 0 ? currentProcess : block->long1;
  ProcessContext* context = asked >= 1 && asked <= ProcessSlotCount() ? ProcessContextAt(int16_t(asked)) : nullptr;
  block->flag = context ? context->abortRequested : 0;
}

// Code 136: the quit sequence, then the server's run ends and the program
// with it. The calling process ends here and never returns; from the
// scheduler itself the call returns once the end is under way.
void QuitServer() {
  QuitApplication(true);
  quitFlag = 1;
  RequestProgramExit();
  if (currentProcess != 0) EndProcess(int16_t(-currentProcess));
}

}  // namespace

bool ProcessWindowEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_QUIT_SERVER: QuitServer(); return true;
    case EX_EVENT_PEEK: EventPeek(block); return true;
    case EX_WINDOW_DISPOSE: WindowDisposeEntry(block); return true;
    case EX_PROCESS_FLAG_GET: ProcessFlagGet(block); return true;
    default: return false;
  }
}
