#include "shell/processes/process_windows.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/memory/engine_error.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"

namespace {

constexpr int16_t kTableGrowth = 10;
constexpr uint16_t kMaskActivate = 0x0100;
constexpr uint16_t kMaskUpdate = 0x0040;
constexpr uint16_t kDeactivateModifiers = 128;
constexpr uint16_t kActivateModifiers = 129;

WindowEntry* entries = nullptr;
int16_t entryCount = 0;
int16_t entryCapacity = 0;
int32_t nextWindowKind = 0;

WindowPtr toolWindow = nullptr;
WindowPtr tipsWindow = nullptr;
WindowPtr serverMainWindow = nullptr;
bool inBackground = false;

WindowPtr pendingActivate = nullptr;
WindowPtr pendingDeactivate = nullptr;
WindowPtr lastActivated = nullptr;
int16_t frontMenuProcess = 0;

// --- the table ---------------------------------------------------------------

int32_t DerivedKind(WindowPtr window) {
  const int16_t d = window->definition;
  if ((d >= 720 && d <= 735) || (d >= 1984 && d <= 1999)) return kFloatingWindow;
  if (d == 1 || d == 5) return kModalWindow;
  if (d == 255) return kTipsWindowKind;
  return kDocumentWindow;
}

bool ActivatableKind(int32_t kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 6; }
bool DocumentKind(int32_t kind) { return kind == 1 || kind == 4 || kind == 5 || kind == 6; }

WindowEntry* EntryOf(WindowPtr window) {
  if (!window) return nullptr;
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].window == window) return &entries[i];
  }
  return nullptr;
}

bool InWindowList(WindowPtr window) {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (w == window) return true;
  }
  return false;
}

bool GrowTable() {
  if (entryCapacity > INT16_MAX - kTableGrowth) return false;
  const int16_t capacity = int16_t(entryCapacity + kTableGrowth);
  auto* grown = static_cast<WindowEntry*>(std::realloc(entries, sizeof(WindowEntry) * size_t(capacity)));
  if (!grown) return false;
  entries = grown;
  entryCapacity = capacity;
  return true;
}

void RemoveEntryAt(int16_t index) {
  std::memmove(&entries[index], &entries[index + 1], sizeof(WindowEntry) * size_t(entryCount - index - 1));
  --entryCount;
}

// --- the queues ----------------------------------------------------------------

EventRecord* Queue(ProcessRecord* r) {
  return r->eventQueue ? reinterpret_cast<EventRecord*>(*r->eventQueue) : nullptr;
}

void RemoveQueued(ProcessRecord* r, int16_t index) {
  EventRecord* q = Queue(r);
  std::memmove(&q[index], &q[index + 1], sizeof(EventRecord) * size_t(r->eventCount - index - 1));
  --r->eventCount;
}

bool AppendQueued(ProcessRecord* r, const EventRecord& event) {
  const int32_t bytes = int32_t(sizeof(EventRecord)) * (r->eventCount + 1);
  if (!r->eventQueue) {
    r->eventQueue = AllocHandle(bytes);
    if (!r->eventQueue) return false;
  } else if (HandleByteSize(r->eventQueue) < bytes) {
    ResizeHandle(r->eventQueue, bytes);
    if (HandleByteSize(r->eventQueue) < bytes) return false;
  }
  Queue(r)[r->eventCount++] = event;
  return true;
}

bool IsInputKind(int16_t kind) {
  return kind == kMouseDown || kind == kMouseUp || kind == kKeyDown || kind == kAutoKey ||
         kind == kActivationChangeEvent;
}

// Kinds 0..15 by their mask bit; the system's higher kinds only for mask -1.
bool KindInMask(int16_t kind, int16_t mask) {
  if (kind >= 0 && kind < 16) return (uint16_t(mask) >> kind) & 1u;
  return mask == -1;
}

WindowPtr ActivationWindow(const EventRecord& e) { return reinterpret_cast<WindowPtr>(e.message); }

void PostActivateEvent(const EventRecord& event) {
  WindowPtr window = ActivationWindow(event);
  WindowEntry* entry = EntryOf(window);
  if (!window || !window->visible || !entry || !DocumentKind(entry->kind)) return;
  const bool activating = event.modifiers & kActiveFlag;
  if (activating) {
    if (window != FrontInputWindow()) return;
    if (window == lastActivated) {
      if (pendingActivate != window) pendingActivate = nullptr;
      return;
    }
    lastActivated = window;
    pendingActivate = window;
    return;
  }
  if (window == FrontInputWindow() && !inBackground) return;
  pendingDeactivate = window;
}

// Collapses a window's update events into the newest.
void QueueUpdateEvent(ProcessRecord* r, const EventRecord& event) {
  EventRecord* q = Queue(r);
  for (int16_t i = 0; i < r->eventCount; ++i) {
    if (q[i].kind == kUpdateEvent && q[i].message == event.message) {
      RemoveQueued(r, i);
      break;
    }
  }
  AppendQueued(r, event);
}

void PostKind38(WindowPtr window, bool activate) {
  EventRecord event{};
  event.kind = kActivationChangeEvent;
  event.message = reinterpret_cast<intptr_t>(window);
  event.ticks = CurrentTicks();
  event.modifiers = activate ? 1 : 0;
  PostEventToProcess(&event, GetWindowProcess(window));
}

bool ActivationPendingFor(int16_t process, WindowPtr window) {
  return window && GetWindowProcess(window) == process;
}

// An event for no process in particular goes back to the layer's stream, so
// that the routing picks its process.
void PostEventFromNeighbour(const EventRecord* event, int16_t process) {
  if (process == 0 && event) {
    PostEventRecordFull(*event);
    return;
  }
  PostEventToProcess(event, process);
}

bool NextEventForProcess(int16_t process, EventRecord* event) {
  ProcessRecord* r = LiveProcessRecord(process);
  const int16_t mask = r && r->eventMask ? *r->eventMask : int16_t(-1);
  return NextProcessEvent(mask, process, event);
}

}  // namespace

// --- the table ----------------------------------------------------------------

WindowEntry* RegisterWindow(int32_t kind, WindowPtr window, int16_t process) {
  if (!window) return nullptr;
  if (process < 1 || process > ProcessRecordCount()) process = currentProcess;
  if (kind == 0) kind = nextWindowKind ? nextWindowKind : DerivedKind(window);
  nextWindowKind = 0;
  if (WindowEntry* existing = EntryOf(window)) {
    existing->kind = kind;
    existing->process = process;
    return existing;
  }
  if (entryCount == entryCapacity && !GrowTable()) return nullptr;
  WindowEntry* entry = new (&entries[entryCount++]) WindowEntry{};
  entry->window = window;
  entry->process = process;
  entry->kind = kind;
  entry->registered = window == toolWindow ? 0 : 1;
  entry->activatable = ActivatableKind(kind) ? 1 : 0;
  return entry;
}

int16_t FindWindowEntry(WindowPtr window, bool create, WindowEntry** entry) {
  WindowEntry* found = EntryOf(window);
  if (!found && create) found = RegisterWindow(0, window, currentProcess);
  if (entry) *entry = found;
  return found ? int16_t(found - entries + 1) : 0;
}

void UnregisterWindow(WindowPtr window) {
  if (WindowEntry* entry = EntryOf(window)) RemoveEntryAt(int16_t(entry - entries));
}

int16_t WindowEntryCount() { return entryCount; }

WindowEntry* WindowEntryAt(int16_t index) {
  return index >= 1 && index <= entryCount ? &entries[index - 1] : nullptr;
}

void DropStaleWindowEntries() {
  for (int16_t i = int16_t(entryCount - 1); i >= 0; --i) {
    if (!InWindowList(entries[i].window)) RemoveEntryAt(i);
  }
}

int16_t GetWindowProcess(WindowPtr window) {
  if (!window) return 0;
  if (window == toolWindow) return currentProcess;
  if (window == serverMainWindow) return 1;
  WindowEntry* entry = EntryOf(window);
  if (!entry || !LiveProcessRecord(entry->process)) return 0;
  return entry->process;
}

void SetWindowProcess(WindowPtr window, int16_t process) {
  if (WindowEntry* entry = EntryOf(window)) entry->process = process;
}

int32_t GetWindowKindOf(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  return entry ? entry->kind : 0;
}

WindowDrawProc SetWindowDrawProc(WindowPtr window, WindowDrawProc proc, int32_t* data) {
  WindowEntry* entry = EntryOf(window);
  if (!entry) return nullptr;
  WindowDrawProc previous = entry->drawProc;
  const int32_t previousData = entry->drawData;
  entry->drawProc = proc;
  if (data) {
    entry->drawData = *data;
    *data = previousData;
  }
  return previous;
}

WindowTrackProc SetWindowTrackProc(WindowPtr window, WindowTrackProc proc, int32_t* data) {
  WindowEntry* entry = EntryOf(window);
  if (!entry) return nullptr;
  WindowTrackProc previous = entry->trackProc;
  const int32_t previousData = entry->trackData;
  entry->trackProc = proc;
  if (data) {
    entry->trackData = *data;
    *data = previousData;
  }
  return previous;
}

int32_t SetWindowUserValue(WindowPtr window, int32_t value) {
  WindowEntry* entry = EntryOf(window);
  if (!entry) return 0;
  const int32_t previous = entry->userValue;
  entry->userValue = value;
  return previous;
}

int32_t GetWindowUserValue(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  return entry ? entry->userValue : 0;
}

bool IsWindowActivatable(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  return entry && entry->activatable;
}

bool IsWindowActive(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  return entry && entry->active && !inBackground;
}

void SetShowPending(WindowPtr window, bool pending) {
  if (WindowEntry* entry = EntryOf(window)) entry->showPending = pending ? 1 : 0;
}

void SetWindowEntryFlag(WindowPtr window, uint8_t flag) {
  WindowEntry* entry = EntryOf(window);
  if (!entry) return;
  entry->activatable = flag ? 1 : 0;
  if (flag || !entry->active) return;
  entry->active = 0;
  PostKind38(window, false);
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (w != window && ActivateWindow(w, false, false)) return;
  }
}

void SetNextWindowKind(int32_t kind) { nextWindowKind = kind; }
int32_t GetNextWindowKind() { return nextWindowKind; }
void SetToolWindow(WindowPtr window) { toolWindow = window; }
void SetTipsWindow(WindowPtr window) { tipsWindow = window; }
void SetServerMainWindow(WindowPtr window) { serverMainWindow = window; }
void SetApplicationInBackground(bool background) { inBackground = background; }
bool ApplicationInBackground() { return inBackground; }

// --- front windows ----------------------------------------------------------------

WindowPtr FrontInputWindow() {
  WindowPtr fallback = nullptr;
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (!w->visible || w == toolWindow || w == tipsWindow) continue;
    if (w->windowKind != kGroupedWindowKind) return w;
    if (!fallback) fallback = w;
  }
  return fallback;
}

WindowPtr FrontVisibleWindow() {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (w->visible && w != toolWindow) return w;
  }
  return nullptr;
}

WindowPtr FrontDocumentWindow() {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (w->visible && DocumentKind(GetWindowKindOf(w))) return w;
  }
  return nullptr;
}

int32_t FindFrontWindowEntry() {
  WindowPtr front = FrontDocumentWindow();
  return front ? GetWindowKindOf(front) : kDocumentWindow;
}

WindowPtr FirstFlaggedVisibleWindow() {
  for (int16_t i = 0; i < entryCount; ++i) {
    const WindowEntry& e = entries[i];
    if (e.active && e.activatable && e.window->visible) return e.window;
  }
  return nullptr;
}

bool IsDocumentWindow(WindowPtr window) {
  return window && window->visible && DocumentKind(GetWindowKindOf(window));
}

bool CanActivate(WindowPtr window) {
  for (WindowPtr w = FirstWindowRecord(); w && w != window; w = w->nextWindow) {
    if (w->visible && GetWindowKindOf(w) == kModalWindow) return false;
  }
  return true;
}

WindowPtr WindowInsertPosition(int32_t kind) {
  WindowPtr behind = reinterpret_cast<WindowPtr>(-1);
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    const int32_t k = GetWindowKindOf(w);
    if (w->visible && k != 0 && k <= kind) break;
    behind = w;
  }
  return behind;
}

// --- events --------------------------------------------------------------------------

void PostEventToProcess(const EventRecord* event, int16_t process) {
  if (!event || event->kind == kNullEvent) return;
  if (event->kind == kActivateEvent) {
    PostActivateEvent(*event);
    return;
  }
  ProcessRecord* r = LiveProcessRecord(process);
  if (!r) return;
  if (event->kind == kUpdateEvent) {
    QueueUpdateEvent(r, *event);
    return;
  }
  EventRecord* q = Queue(r);
  if (event->kind == kAutoKey) {
    for (int16_t i = 0; i < r->eventCount; ++i) {
      if (q[i].kind == kAutoKey) return;
    }
  }
  if (event->kind == kActivationChangeEvent) {
    for (int16_t i = 0; i < r->eventCount; ++i) {
      if (q[i].kind == kActivationChangeEvent && q[i].message == event->message &&
          (q[i].modifiers & 1) != (event->modifiers & 1)) {
        RemoveQueued(r, i);
        return;
      }
    }
  }
  if (!AppendQueued(r, *event)) return;
  if (r->eventCount <= kMaxQueuedEvents) return;
  q = Queue(r);
  for (int16_t i = int16_t(r->eventCount - 1); i >= 0; --i) {
    if (IsInputKind(q[i].kind)) {
      RemoveQueued(r, i);
      return;
    }
  }
}

void PostMenuCommand(int16_t process, intptr_t message, uint16_t modifiers) {
  EventRecord event{};
  event.kind = kMenuCommandEvent;
  event.message = message;
  event.modifiers = modifiers;
  event.ticks = CurrentTicks();
  if (process == 0) process = frontMenuProcess ? frontMenuProcess : 1;
  PostEventToProcess(&event, process);
}

bool NextProcessEvent(int16_t mask, int16_t process, EventRecord* event) {
  *event = EventRecord{};
  event->ticks = CurrentTicks();
  ProcessRecord* r = LiveProcessRecord(process);
  if (!r) return false;
  if (r->context && r->context->request.quitMarker == kQuitMarkerQuitAsked) {
    event->kind = kQuitProcessEvent;
    return true;
  }
  const bool activation = ActivationPendingFor(process);
  if (r->eventCount == 0 && !activation) return false;
  EventRecord* q = Queue(r);
  for (int16_t i = int16_t(r->eventCount - 1); i >= 0; --i) {
    if (q[i].kind != kActivationChangeEvent) continue;
    if (!InWindowList(ActivationWindow(q[i]))) RemoveQueued(r, i);
    break;
  }
  auto take = [&](int16_t i) {
    *event = Queue(r)[i];
    RemoveQueued(r, i);
    return true;
  };
  q = Queue(r);
  if (uint16_t(mask) & kMaskUpdate) {
    for (int16_t i = 0; i < r->eventCount; ++i) {
      if (q[i].kind == kUpdateEvent) return take(i);
    }
  }
  for (int16_t i = 0; i < r->eventCount; ++i) {
    if (q[i].kind != kUpdateEvent && KindInMask(q[i].kind, mask)) return take(i);
  }
  if (activation && (uint16_t(mask) & kMaskActivate)) {
    const bool deactivate = ActivationPendingFor(process, pendingDeactivate);
    WindowPtr& mark = deactivate ? pendingDeactivate : pendingActivate;
    event->kind = kActivateEvent;
    event->message = reinterpret_cast<intptr_t>(mark);
    event->modifiers = deactivate ? kDeactivateModifiers : kActivateModifiers;
    mark = nullptr;
    return true;
  }
  for (int16_t i = 0; i < r->eventCount; ++i) {
    const int16_t kind = q[i].kind;
    const bool wanted = kind == kHighLevelEvent ? mask == -3 : KindInMask(kind, mask);
    if (wanted) return take(i);
  }
  return false;
}

bool ActivationPendingFor(int16_t process) {
  return ActivationPendingFor(process, pendingActivate) || ActivationPendingFor(process, pendingDeactivate);
}

void ForgetLastActivated() { lastActivated = nullptr; }

void FlushProcessInputEvents() {
  if (ProcessRecord* r = LiveProcessRecord(currentProcess)) {
    EventRecord* q = Queue(r);
    for (int16_t i = int16_t(r->eventCount - 1); i >= 0; --i) {
      const int16_t k = q[i].kind;
      if (k == kMouseDown || k == kMouseUp || k == kKeyDown || k == kKeyUp || k == kAutoKey ||
          k == kActivationChangeEvent) {
        RemoveQueued(r, i);
      }
    }
  }
  DiscardEvents(62);
}

// --- activation and the process's windows ------------------------------------------

bool ActivateWindow(WindowPtr window, bool direct, bool force) {
  (void)direct;  // the forms' direct handling does not exist yet: always posted
  WindowEntry* entry = EntryOf(window);
  if (!entry || !window->visible || !entry->activatable || entry->active) return false;
  if (!force) {
    for (WindowPtr w = FirstWindowRecord(); w && w != window; w = w->nextWindow) {
      WindowEntry* e = EntryOf(w);
      if (w->visible && e && e->activatable && e->kind >= entry->kind) return false;
    }
  }
  for (int16_t i = 0; i < entryCount; ++i) {
    if (!entries[i].active) continue;
    entries[i].active = 0;
    PostKind38(entries[i].window, false);
  }
  entry = EntryOf(window);
  entry->active = 1;
  PostKind38(window, true);
  return true;
}

void SelectProcessWindow(WindowPtr window) {
  if (!window) return;
  SelectWindowRecord(window);
  if (GetWindowKindOf(window) != kFloatingWindow) ActivateWindow(window, false, false);
}

void ShowProcessWindow(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  if (entry) entry->showPending = 0;
  ProcessRecord* r = GetProcessRecord(entry ? entry->process : 0);
  if (r && r->hidden) return;
  ShowWindowRecord(window);
}

void BringProcessToFront(int16_t process) {
  ProcessRecord* r = GetProcessRecord(process);
  if (!r || r->hidden) return;
  // The process's debugger window comes first once the debugger exists.
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].process != process) continue;
    SelectProcessWindow(entries[i].window);
  }
}

void ShowProcessWindows(int16_t process) {
  ProcessRecord* r = GetProcessRecord(process);
  if (!r) return;
  DropStaleWindowEntries();
  r->hidden = 0;
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].process == process && !entries[i].showPending) ShowWindowRecord(entries[i].window);
  }
}

OSErr HideProcessWindows(int16_t process) {
  ProcessRecord* r = GetProcessRecord(process);
  if (!r || process <= 1) return 0;
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].process == process && entries[i].window->windowKind == kDialogWindowKind) {
      EngineError = kHideRefusedError;
      return kHideRefusedError;
    }
  }
  r->hidden = 1;
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].process == process) HideWindowRecord(entries[i].window);
  }
  return 0;
}

void ForgetClosingWindow(WindowPtr window) {
  if (!window) return;
  UnregisterWindow(window);
  for (int16_t n = 1; n <= ProcessRecordCount(); ++n) {
    ProcessRecord* r = GetProcessRecord(n);
    EventRecord* q = Queue(r);
    for (int16_t i = int16_t(r->eventCount - 1); i >= 0; --i) {
      const int16_t k = q[i].kind;
      if ((k == kUpdateEvent || k == kActivateEvent || k == kActivationChangeEvent) &&
          ActivationWindow(q[i]) == window) {
        RemoveQueued(r, i);
      }
    }
  }
  if (pendingActivate == window) pendingActivate = nullptr;
  if (pendingDeactivate == window) pendingDeactivate = nullptr;
  if (lastActivated == window) lastActivated = nullptr;
  if (tipsWindow == window) tipsWindow = nullptr;
  if (toolWindow == window) toolWindow = nullptr;
}

void ActivateAfterClose() {
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].active) return;
  }
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (ActivateWindow(w, false, false)) return;
  }
}

void CloseWindowsOfProcess(int16_t process) {
  DropStaleWindowEntries();
  for (int16_t i = int16_t(entryCount - 1); i >= 0; --i) {
    if (i >= entryCount || entries[i].process != process || entries[i].window == serverMainWindow) continue;
    WindowPtr window = entries[i].window;
    RemoveEntryAt(i);
    if (pendingActivate == window) pendingActivate = nullptr;
    if (pendingDeactivate == window) pendingDeactivate = nullptr;
    if (lastActivated == window) lastActivated = nullptr;
    if (tipsWindow == window) tipsWindow = nullptr;
    if (toolWindow == window) toolWindow = nullptr;
    DisposeWindowRecord(window);
  }
}

int16_t FrontMenuProcess() { return frontMenuProcess; }
void SetFrontMenuProcess(int16_t process) { frontMenuProcess = process; }

void InstallProcessWindowNeighbours() {
  SchedulerNeighbours n = Neighbours();
  n.nextProcessEvent = NextEventForProcess;
  n.activationPending = [](int16_t process) { return ActivationPendingFor(process); };
  n.postEventToProcess = PostEventFromNeighbour;
  n.closeWindowsOfProcess = CloseWindowsOfProcess;
  InstallSchedulerNeighbours(&n);
}

void ResetProcessWindows() {
  std::free(entries);
  entries = nullptr;
  entryCount = entryCapacity = 0;
  nextWindowKind = 0;
  toolWindow = tipsWindow = serverMainWindow = nullptr;
  inBackground = false;
  pendingActivate = pendingDeactivate = lastActivated = nullptr;
  frontMenuProcess = 0;
}
