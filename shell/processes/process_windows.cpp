/*
 * Keeps which process owns each window, and carries events, activation and redrawing to that
 * process. Window entries sit in a growing array; each process record has its own event queue,
 * which PostEventToProcess fills and NextProcessEvent empties. Activate events travel as two
 * global marks instead of queue entries, and areas to redraw gather in a list beside the queued
 * update event. A window's draw or track routine runs at once in its own process, or waits in a
 * one-place slot for RunInterruptCalls after a switch. Entries, queues and marks hold bare window
 * pointers, so a closing window has to be removed from all of them.
 */
#include "shell/processes/process_windows.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/time_categories.h"

namespace {

constexpr int16_t kTableGrowth = 10;
constexpr uint16_t kMaskActivate = 0x0100;
constexpr uint16_t kMaskUpdate = 0x0040;
constexpr uint16_t kDeactivateModifiers = 128;
constexpr uint16_t kActivateModifiers = 129;

// The array moves when it grows and closes up when an entry goes, so a WindowEntry pointer must
// not be kept across a registration or a removal.
WindowEntry* entries = nullptr;
int16_t entryCount = 0;
int16_t entryCapacity = 0;
// Used once: the next RegisterWindow call takes it and sets it back to 0, which stands for no kind
// chosen.
int32_t nextWindowKind = 0;
uint8_t nextWindowFlags[2] = {0, 0};

WindowPtr toolWindow = nullptr;
WindowPtr tipsWindow = nullptr;
WindowPtr serverMainWindow = nullptr;
bool inBackground = false;

// Each mark holds one window, so a later activation or deactivation replaces one that has not been
// delivered yet. The process that receives it is worked out from the window at reading time.
WindowPtr pendingActivate = nullptr;
WindowPtr pendingDeactivate = nullptr;
WindowPtr lastActivated = nullptr;
int16_t frontMenuProcess = 0;

// Areas waiting to be redrawn, one node per window, global coordinates.
struct InvalNode {
  WindowPtr window;
  gfx::Region area;
};
std::vector<InvalNode> invalList;
// Windows offered the layer's update since the marks were last reset.
std::vector<WindowPtr> updateOffered;
void (*layerBeginUpdate)(WindowPtr) = nullptr;
void (*layerEndUpdate)(WindowPtr) = nullptr;

// The interrupt slots: one draw call and one track call waiting for the
// process that owns their window.
struct DrawCallSlot {
  // A routine that is not null marks the slot as taken; the window may become null while the call
  // still waits.
  WindowDrawProc routine = nullptr;
  WindowPtr window = nullptr;
  int32_t data = 0;
  int16_t process = 0;
};
struct TrackCallSlot {
  WindowTrackProc routine = nullptr;
  WindowPtr window = nullptr;
  int32_t data = 0;
  int16_t process = 0;
};
DrawCallSlot drawCall;
TrackCallSlot trackCall;
// Counts the modal runs entered outside any process, where there is no record whose modalDepth
// could hold them.
int16_t schedulerModalCount = 0;

// --- the table ---------------------------------------------------------------

int32_t DerivedKind(WindowPtr window) {
  // The definition number alone decides: 1990 falls in the second range and gives a floating
  // window, 5 a modal one, and a number named nowhere here a document window.
  const int16_t d = window->definition;
  if ((d >= 720 && d <= 735) || (d >= 1984 && d <= 1999)) return kFloatingWindow;
  if (d == 1 || d == 5) return kModalWindow;
  if (d == 255) return kTipsWindowKind;
  return kDocumentWindow;
}

// The two sets differ: kind 2 can be activated but is no document, and kind 5 is a document that
// does not start out activatable.
bool ActivatableKind(int32_t kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 6; }
bool DocumentKind(int32_t kind) { return kind == 1 || kind == 4 || kind == 5 || kind == 6; }

WindowEntry* EntryOf(WindowPtr window) {
  if (!window) return nullptr;
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].window == window) return &entries[i];
  }
  return nullptr;
}

// A floating window is activated only when asked for (a click): it never
// inherits the activation of a closed document.
bool ActivateNextNonFloating(WindowPtr except) {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (w == except || GetWindowKindOf(w) == kFloatingWindow) continue;
    // Without force the activation can be refused, for instance because a window in front blocks
    // it, so the walk goes on to the next window behind.
    if (ActivateWindow(w, false, false)) return true;
  }
  return false;
}

bool InWindowList(WindowPtr window) {
  // Only addresses are compared and the argument is never read through, so this can be asked about
  // a window that has already been disposed of.
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (w == window) return true;
  }
  return false;
}

bool GrowTable() {
  // Keeps the new capacity within int16_t: growth stops once the capacity is above 32757.
  if (entryCapacity > INT16_MAX - kTableGrowth) return false;
  const int16_t capacity = int16_t(entryCapacity + kTableGrowth);
  // The result goes into its own variable first, because a failed realloc leaves the old block
  // valid and entries must go on pointing to it.
  auto* grown = static_cast<WindowEntry*>(std::realloc(entries, sizeof(WindowEntry) * size_t(capacity)));
  if (!grown) return false;
  entries = grown;
  entryCapacity = capacity;
  return true;
}

void RemoveEntryAt(int16_t index) {
  // With 5 entries and index 1, the 3 entries behind it move down one place. The order of the rest
  // is kept, and the capacity does not shrink.
  std::memmove(&entries[index], &entries[index + 1], sizeof(WindowEntry) * size_t(entryCount - index - 1));
  --entryCount;
}

// --- the queues ----------------------------------------------------------------

EventRecord* Queue(ProcessRecord* r) {
  // The address is that of the handle's block at this moment, so it has to be fetched again after
  // anything that may resize the queue, as AppendQueued does.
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
    // Success is judged by the size afterwards. On failure the events already queued and their
    // count stay as they were, and only the new event is lost.
    ResizeHandle(r->eventQueue, bytes);
    if (HandleByteSize(r->eventQueue) < bytes) return false;
  }
  Queue(r)[r->eventCount++] = event;
  return true;
}

bool IsInputKind(int16_t kind) {
  // These are the kinds that may be given up when a queue is over its limit; update and menu
  // events are not among them.
  return kind == kMouseDown || kind == kMouseUp || kind == kKeyDown || kind == kAutoKey ||
         kind == kActivationChangeEvent;
}

// Kinds 0..15 by their mask bit; the system's higher kinds only for mask -1.
bool KindInMask(int16_t kind, int16_t mask) {
  // Kind 6 is wanted by mask 0x0040 and kind 8 by 0x0100. The cast to unsigned keeps the shift
  // clear of the sign of masks such as -1.
  if (kind >= 0 && kind < 16) return (uint16_t(mask) >> kind) & 1u;
  return mask == -1;
}

WindowPtr ActivationWindow(const EventRecord& e) { return reinterpret_cast<WindowPtr>(e.message); }

void PostActivateEvent(const EventRecord& event) {
  WindowPtr window = ActivationWindow(event);
  WindowEntry* entry = EntryOf(window);
  // An activate event counts only for a visible, registered window of a document kind; for others
  // it is dropped without a trace.
  if (!window || !window->visible || !entry || !DocumentKind(entry->kind)) return;
  const bool activating = event.modifiers & kActiveFlag;
  if (activating) {
    if (window != FrontInputWindow()) return;
    // A repeated activation of the same window is not delivered twice. ForgetLastActivated or an
    // activation of another window opens the way for it again.
    if (window == lastActivated) {
      if (pendingActivate != window) pendingActivate = nullptr;
      return;
    }
    lastActivated = window;
    pendingActivate = window;
    return;
  }
  // A window that is still in front keeps its activation, unless the whole application has gone to
  // the background.
  if (window == FrontInputWindow() && !inBackground) return;
  pendingDeactivate = window;
}

InvalNode* NodeOf(WindowPtr window) {
  for (InvalNode& n : invalList) {
    if (n.window == window) return &n;
  }
  return nullptr;
}

// The reference points into the vector, so it holds only until a node is added or dropped.
InvalNode& TakeNode(WindowPtr window) {
  if (InvalNode* n = NodeOf(window)) return *n;
  invalList.push_back(InvalNode{window, gfx::Region()});
  return invalList.back();
}

void DropNode(WindowPtr window) {
  for (size_t i = 0; i < invalList.size(); ++i) {
    if (invalList[i].window == window) {
      invalList.erase(invalList.begin() + long(i));
      return;
    }
  }
}

void LayerBegin(WindowPtr w) { (layerBeginUpdate ? layerBeginUpdate : BeginWindowUpdate)(w); }
void LayerEnd(WindowPtr w) { (layerEndUpdate ? layerEndUpdate : EndWindowUpdate)(w); }

// The layer's update region moves into the window's node: the layer then
// reports no update for it until something new is invalidated.
void TakeLayerUpdateRegion(WindowPtr window) {
  if (!IsLiveWindow(window) || window->updateRgn->IsEmpty()) return;
  InvalNode& node = TakeNode(window);
  // The region is added to the node before the begin and end calls, since that pair is what
  // empties it in the layer. The port is changed for the pair and put back afterwards.
  node.area = gfx::UnionRegions(node.area, *window->updateRgn);
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  LayerBegin(window);
  LayerEnd(window);
  SetCurrentPort(saved);
}

bool HasQueuedUpdate(ProcessRecord* r, WindowPtr window) {
  const EventRecord* q = Queue(r);
  for (int16_t i = 0; i < r->eventCount; ++i) {
    if (q[i].kind == kUpdateEvent && ActivationWindow(q[i]) == window) return true;
  }
  return false;
}

// Idle enough to take a call from the scheduler: nothing of its own going on.
bool ProcessTakesCall(ProcessRecord* r) {
  // A process whose count is still above or below 0 is waiting for something else to finish and
  // must not be entered now.
  if (r->waitCount && *r->waitCount) return false;
  if (r->globals.inInterruptCall || r->globals.inTrackCall) return false;
  if (r->paused || r->hidden || r->killRequested || r->killInProgress || r->endRequested) return false;
  if (noInterrupt || r->modalCount) return false;
  // Without a saved context there is nothing to switch to.
  return r->machineState.context != nullptr;
}

// Nothing global names a window that goes.
void ForgetWindowMarks(WindowPtr window) {
  if (pendingActivate == window) pendingActivate = nullptr;
  if (pendingDeactivate == window) pendingDeactivate = nullptr;
  if (lastActivated == window) lastActivated = nullptr;
  if (tipsWindow == window) tipsWindow = nullptr;
  if (toolWindow == window) toolWindow = nullptr;
  DropNode(window);
  // Goes from the back, so that an erase moves only elements that were already looked at.
  for (size_t i = updateOffered.size(); i-- > 0;) {
    if (updateOffered[i] == window) updateOffered.erase(updateOffered.begin() + long(i));
  }
  // Only the window is cleared, not the slot. RunInterruptCalls then finds no entry for it, skips
  // the routine, and still lowers the owner's call flag, which would otherwise block later calls.
  if (drawCall.window == window) drawCall.window = nullptr;
  if (trackCall.window == window) trackCall.window = nullptr;
}

// Collapses a window's update events into the newest.
void QueueUpdateEvent(ProcessRecord* r, const EventRecord& event) {
  // The area is saved in the window's node first, so dropping the older event below loses nothing
  // that has to be drawn. The new event goes to the end of the queue.
  TakeLayerUpdateRegion(ActivationWindow(event));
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
  // Bit 0 tells activation from deactivation; PostEventToProcess compares this bit to cancel
  // opposite pairs.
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
    (void)PostEventRecordFull(*event);  // a full queue drops it, as it drops any input
    return;
  }
  PostEventToProcess(event, process);
}

bool NextEventForProcess(int16_t process, EventRecord* event) {
  ProcessRecord* r = LiveProcessRecord(process);
  // The mask is read through the record's pointer at each call, so a change made by the process
  // counts at once. With no mask set, every kind is accepted.
  const int16_t mask = r && r->eventMask ? *r->eventMask : int16_t(-1);
  return NextProcessEvent(mask, process, event);
}

}  // namespace

// --- the table ----------------------------------------------------------------

WindowEntry* RegisterWindow(int32_t kind, WindowPtr window, int16_t process) {
  if (!window) return nullptr;
  // A number outside the table of records means the window goes to the process now running.
  if (process < 1 || process > ProcessRecordCount()) process = currentProcess;
  // The caller's kind comes first, then the one set by SetNextWindowKind, then the one derived
  // from the window's definition.
  if (kind == 0) kind = nextWindowKind ? nextWindowKind : DerivedKind(window);
  // Cleared on each registration of a window, even when the caller gave a kind or the table cannot
  // grow, so that it never reaches a later window.
  nextWindowKind = 0;
  // Registering a known window changes its kind and owner only; its routines, user value and marks
  // stay.
  if (WindowEntry* existing = EntryOf(window)) {
    existing->kind = kind;
    existing->process = process;
    return existing;
  }
  if (entryCount == entryCapacity && !GrowTable()) return nullptr;
  // The memory comes raw from realloc, so the entry is constructed in place, which gives its
  // fields their starting values.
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
  // Numbers start at 1 to match WindowEntryAt: the entry at array index 2 answers 3, and 0 is left
  // to mean none.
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
  // Walks from the back because a removal pulls the later entries down. Code that reads through
  // entries[i].window relies on stale entries being gone.
  for (int16_t i = int16_t(entryCount - 1); i >= 0; --i) {
    if (!InWindowList(entries[i].window)) RemoveEntryAt(i);
  }
}

int16_t GetWindowProcess(WindowPtr window) {
  if (!window) return 0;
  // The tool window belongs to whichever process is running, and the server's main window to
  // process 1, whatever their entries say.
  if (window == toolWindow) return currentProcess;
  if (window == serverMainWindow) return 1;
  WindowEntry* entry = EntryOf(window);
  // An owner that has ended counts as no owner, so the answer 0 covers null, unregistered and
  // orphaned windows alike.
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
  // data works both ways: it brings the new value and takes the old one back. With a null pointer
  // the stored value stays and goes with the new routine. A null answer means either no entry or
  // no earlier routine.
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
  // Follows the same exchange as SetWindowDrawProc, so a caller can put back both the earlier
  // routine and its value.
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
  // The active mark outlasts a move to the background, so the same window counts as active again
  // once the application returns.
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
  // The mark is cleared and the deactivation posted before another window is looked for, so a
  // process that owns both windows gets the two events in that order.
  entry->active = 0;
  PostKind38(window, false);
  ActivateNextNonFloating(window);
}

void SetNextWindowKind(int32_t kind) { nextWindowKind = kind; }
int32_t GetNextWindowKind() { return nextWindowKind; }
void SetNextWindowFlags(uint8_t first, uint8_t second) {
  nextWindowFlags[0] = first;
  nextWindowFlags[1] = second;
}
uint8_t NextWindowFlag(int16_t which) { return which == 1 || which == 2 ? nextWindowFlags[which - 1] : 0; }
void TakeNextWindowFlags(uint8_t* first, uint8_t* second) {
  if (first) *first = nextWindowFlags[0];
  if (second) *second = nextWindowFlags[1];
  // Both flags are cleared even when a pointer is null, so a caller that wants only one of them
  // uses up the other too.
  nextWindowFlags[0] = nextWindowFlags[1] = 0;
}
void SetToolWindow(WindowPtr window) { toolWindow = window; }
void SetTipsWindow(WindowPtr window) { tipsWindow = window; }
void SetServerMainWindow(WindowPtr window) { serverMainWindow = window; }
WindowPtr ToolWindow() { return toolWindow; }
WindowPtr TipsWindow() { return tipsWindow; }
WindowPtr ServerMainWindow() { return serverMainWindow; }

void RefreshWindowHighlights() {
  for (int16_t i = 0; i < entryCount; ++i) {
    WindowPtr w = entries[i].window;
    if (w->visible) w->hilited = entries[i].active && !inBackground ? 1 : 0;
  }
}
// Only stores the state; the windows' highlighting follows when RefreshWindowHighlights runs.
void SetApplicationInBackground(bool background) { inBackground = background; }
bool ApplicationInBackground() { return inBackground; }

// --- front windows ----------------------------------------------------------------

WindowPtr FrontInputWindow() {
  WindowPtr fallback = nullptr;
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (!w->visible || w == toolWindow || w == tipsWindow) continue;
    if (w->windowKind != kGroupedWindowKind) return w;
    // A grouped window is answered only when no ordinary visible window exists, even if it lies in
    // front of one; the frontmost of the grouped ones is kept for that.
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
  // Answers the kind of the front document window, not a table index; with no such window the
  // document kind is assumed.
  return front ? GetWindowKindOf(front) : kDocumentWindow;
}

WindowPtr FirstFlaggedVisibleWindow() {
  for (int16_t i = 0; i < entryCount; ++i) {
    const WindowEntry& e = entries[i];
    // Searches in table order, not front to back. That makes no difference while ActivateWindow
    // keeps at most one entry active.
    if (e.active && e.activatable && e.window->visible) return e.window;
  }
  return nullptr;
}

bool IsDocumentWindow(WindowPtr window) {
  return window && window->visible && DocumentKind(GetWindowKindOf(window));
}

bool CanActivate(WindowPtr window) {
  // Looks only at windows in front of the given one, so a modal window does not block itself or
  // anything above it. A window that is not in the list is tested against the whole list.
  for (WindowPtr w = FirstWindowRecord(); w && w != window; w = w->nextWindow) {
    if (w->visible && GetWindowKindOf(w) == kModalWindow) return false;
  }
  return true;
}

WindowPtr WindowInsertPosition(int32_t kind) {
  // The value -1 means in front of all windows, the answer when the first window already stops the
  // walk.
  WindowPtr behind = reinterpret_cast<WindowPtr>(-1);
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    // The server's main window is a drawing port parked off screen: every
    // process window comes in front of it.
    if (w == serverMainWindow) break;
    const int32_t k = GetWindowKindOf(w);
    // With visible windows of kinds 5, 2 and 1 from front to back, a new window of kind 2 goes
    // behind the 5 and in front of the older 2. Hidden and unregistered windows do not stop the
    // walk.
    if (w->visible && k != 0 && k <= kind) break;
    behind = w;
  }
  return behind;
}

// --- events --------------------------------------------------------------------------

void PostEventToProcess(const EventRecord* event, int16_t process) {
  if (!event || event->kind == kNullEvent) return;
  if (event->kind == kActivateEvent) {
    // The process argument plays no part for activate events; the window in the message decides
    // who gets them.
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
      // One waiting auto-key event is enough: without this a held key would pile up events faster
      // than a slow process reads them.
      if (q[i].kind == kAutoKey) return;
    }
  }
  if (event->kind == kActivationChangeEvent) {
    // An activation and a deactivation of the same window that the process has not read yet cancel
    // out: the queued one is removed and the new one is not added.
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
  // Fetched again, because appending may have moved the queue's block.
  q = Queue(r);
  // The newest input event goes first, which is the new event itself if it is input. If the queue
  // holds no input, nothing is dropped and it may grow beyond kMaxQueuedEvents.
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
  // With no process given, the command goes to the process marked for the front menu, and to
  // process 1 when none is marked.
  if (process == 0) process = frontMenuProcess ? frontMenuProcess : 1;
  PostEventToProcess(&event, process);
}

bool NextProcessEvent(int16_t mask, int16_t process, EventRecord* event) {
  *event = EventRecord{};
  event->ticks = CurrentTicks();
  ProcessRecord* r = LiveProcessRecord(process);
  if (!r) return false;
  // A request to quit comes before the queue and without regard to the mask. The marker is not
  // cleared here, so each further call answers the same until it changes elsewhere.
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
  // The event is copied out before its place in the queue is closed.
  auto take = [&](int16_t i) {
    *event = Queue(r)[i];
    RemoveQueued(r, i);
    return true;
  };
  q = Queue(r);
  // Updates are taken ahead of older events: with a key followed by an update in the queue and
  // both in the mask, the update is answered first.
  if (uint16_t(mask) & kMaskUpdate) {
    for (int16_t i = 0; i < r->eventCount; ++i) {
      if (q[i].kind == kUpdateEvent) return take(i);
    }
  }
  for (int16_t i = 0; i < r->eventCount; ++i) {
    // Everything else leaves in order of arrival. An update is passed over here because a mask
    // that wants one has already been served above.
    if (q[i].kind != kUpdateEvent && KindInMask(q[i].kind, mask)) return take(i);
  }
  if (activation && (uint16_t(mask) & kMaskActivate)) {
    // The deactivation is delivered before the activation, and one call delivers one mark; the
    // other waits for the next call.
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
    // High-level events reach this loop when the kinds' own bits did not ask for them; only a mask
    // of exactly -3 takes them here.
    const bool wanted = kind == kHighLevelEvent ? mask == -3 : KindInMask(kind, mask);
    if (wanted) return take(i);
  }
  return false;
}

bool PeekProcessEvent(int16_t mask, int16_t process, EventRecord* event) {
  ProcessRecord* r = LiveProcessRecord(process);
  if (!r) return false;
  const EventRecord* q = Queue(r);
  for (int16_t i = 0; i < r->eventCount; ++i) {
    // Looks through the queue in plain order and removes nothing. It considers neither a quit
    // request, nor the activation marks, nor the precedence of updates, so NextProcessEvent may
    // answer another event.
    if (!KindInMask(q[i].kind, mask)) continue;
    if (event) *event = q[i];
    return true;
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
  // Besides the process's queue, the layer's own stream is emptied of input; 62 has bits 1 to 5
  // set, which stand for kinds 1 to 5.
  DiscardEvents(62);
}

// --- activation and the process's windows ------------------------------------------

bool ActivateWindow(WindowPtr window, bool direct, bool force) {
  (void)direct;  // the forms' direct handling does not exist yet: always posted
  WindowEntry* entry = EntryOf(window);
  if (!entry || !window->visible || !entry->activatable || entry->active) return false;
  if (!force) {
    // Floating windows lie above the documents without standing in their
    // way: a floating window in front blocks only another floating one.
    for (WindowPtr w = FirstWindowRecord(); w && w != window; w = w->nextWindow) {
      WindowEntry* e = EntryOf(w);
      // A visible window in front blocks this one when it can be activated and its kind is at
      // least as high; lower kinds and unregistered windows do not.
      if (!w->visible || !e || !e->activatable || e->kind < entry->kind) continue;
      if (e->kind == kFloatingWindow && entry->kind != kFloatingWindow) continue;
      return false;
    }
  }
  // The window active until now is told first, so where both windows have the same owner, the
  // deactivation stands ahead of the activation in its queue.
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
  // A floating window is brought forward without taking the activation from the document being
  // worked in.
  if (GetWindowKindOf(window) != kFloatingWindow) ActivateWindow(window, false, false);
}

void ShowProcessWindow(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  // Cleared even when the process is hidden and the window cannot be shown yet: ShowProcessWindows
  // later shows just the windows without this mark.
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
  // Has to come before the loop, which hands each entry's window on to be shown.
  DropStaleWindowEntries();
  r->hidden = 0;
  for (int16_t i = 0; i < entryCount; ++i) {
    if (entries[i].process == process && !entries[i].showPending) ShowWindowRecord(entries[i].window);
  }
}

OSErr HideProcessWindows(int16_t process) {
  ProcessRecord* r = GetProcessRecord(process);
  // Process 1 and numbers below it are never hidden; the call answers 0, as it does for an unknown
  // process.
  if (!r || process <= 1) return 0;
  // The dialogs are checked in a pass of their own, so a refusal leaves the process and all its
  // windows as they were.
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
  // All queues are searched, not just the owner's, because SetWindowProcess can give a window to
  // another process after events were queued.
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
  ForgetWindowMarks(window);
}

void ActivateAfterClose() {
  for (int16_t i = 0; i < entryCount; ++i) {
    // Closing a window that was not active leaves the active one alone; a successor is sought only
    // when no entry is active.
    if (entries[i].active) return;
  }
  ActivateNextNonFloating(nullptr);
}

void CloseWindowsOfProcess(int16_t process) {
  DropStaleWindowEntries();
  for (int16_t i = int16_t(entryCount - 1); i >= 0; --i) {
    // The index is tested again at each turn because disposing of a window may take further
    // entries out of the table.
    if (i >= entryCount || entries[i].process != process || entries[i].window == serverMainWindow) continue;
    WindowPtr window = entries[i].window;
    // The entry and the marks go before the window itself, so nothing reached during the disposal
    // finds it as a registered window.
    RemoveEntryAt(i);
    ForgetWindowMarks(window);
    DisposeWindowRecord(window);
  }
}

// --- update handling -------------------------------------------------------------------

bool InvalWindowArea(WindowPtr window, const gfx::Region& globalArea) {
  ProcessRecord* r = LiveProcessRecord(GetWindowProcess(window));
  if (!r || !IsLiveWindow(window)) return false;
  // Only the part inside the window's content counts. If nothing is left, the answer is still
  // true, since there is nothing to draw.
  const gfx::Region area = gfx::SectRegions(globalArea, *window->contRgn);
  if (area.IsEmpty()) return true;
  InvalNode& node = TakeNode(window);
  node.area = gfx::UnionRegions(node.area, area);
  // One queued update event serves all areas of a window: a second call enlarges the node's area
  // and posts nothing.
  if (HasQueuedUpdate(r, window)) return true;
  EventRecord event{};
  event.kind = kUpdateEvent;
  event.message = reinterpret_cast<intptr_t>(window);
  event.ticks = CurrentTicks();
  AppendQueued(r, event);
  return true;
}

gfx::Region PendingInvalArea(WindowPtr window) {
  InvalNode* node = NodeOf(window);
  return node ? node->area : gfx::Region();
}

void NoteUpdateBegins(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  // While this count is above 0, RunWindowDrawCall refuses the window, so its draw routine is not
  // started in the middle of an update.
  if (entry) ++entry->updateCount;
  if (InvalNode* node = NodeOf(window)) {
    // Gives the gathered area back to the layer's update region, so this has to run before the
    // layer's own begin call reads that region.
    if (IsLiveWindow(window)) *window->updateRgn = gfx::UnionRegions(*window->updateRgn, node->area);
    DropNode(window);
  }
  for (int16_t n = 1; n <= ProcessRecordCount(); ++n) {
    ProcessRecord* r = GetProcessRecord(n);
    const EventRecord* q = Queue(r);
    for (int16_t i = int16_t(r->eventCount - 1); i >= 0; --i) {
      if (q[i].kind == kUpdateEvent && ActivationWindow(q[i]) == window) RemoveQueued(r, i);
    }
  }
}

void NoteUpdateEnds(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  // Stops at 0, so an end without a begin cannot push the count below it and block drawing.
  if (entry && entry->updateCount > 0) --entry->updateCount;
}

void FreeInvalList() {
  invalList.clear();
  invalList.shrink_to_fit();
  updateOffered.clear();
  updateOffered.shrink_to_fit();
}

void SetLayerUpdateRoutines(void (*begin)(WindowPtr), void (*end)(WindowPtr)) {
  layerBeginUpdate = begin;
  layerEndUpdate = end;
}

WindowPtr NextUpdateWindow(WindowPtr reported) {
  auto offered = [](WindowPtr w) {
    for (WindowPtr o : updateOffered) {
      if (o == w) return true;
    }
    return false;
  };
  // Takes turns among windows that need drawing. If A and B both keep a region, the calls answer
  // A, B, then A again: the first pass finds both offered, the marks are cleared, and the second
  // pass starts over.
  for (int pass = 0; pass < 2; ++pass) {
    for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
      if (!w->visible || w->updateRgn->IsEmpty() || offered(w)) continue;
      updateOffered.push_back(w);
      return w;
    }
    updateOffered.clear();
  }
  // When no visible window has anything to update, the layer's own report is passed on if that
  // window still lives.
  return IsLiveWindow(reported) ? reported : nullptr;
}

// --- window callbacks ------------------------------------------------------------------

bool RunWindowDrawCall(WindowPtr window) {
  if (Neighbours().dialogLevelEntered && Neighbours().dialogLevelEntered()) return false;
  WindowEntry* entry = EntryOf(window);
  if (!entry || !entry->drawProc || entry->updateCount) return false;
  const int16_t owner = GetWindowProcess(window);
  ProcessRecord* r = LiveProcessRecord(owner);
  if (!r) return false;
  if (currentProcess == owner) {
    // The routine and its value are copied first, so the call does not depend on the entry if the
    // routine changes the table.
    WindowDrawProc routine = entry->drawProc;
    const int32_t data = entry->drawData;
    BeginTimeCategory(4);
    routine(window, data);
    EndTimeCategory();
    return true;
  }
  // Only the scheduler, process 0, hands a call to another process, and only while the slot is
  // free. One process asking for another's window gets false.
  if (currentProcess != 0 || drawCall.routine || !ProcessTakesCall(r)) return false;
  drawCall = DrawCallSlot{entry->drawProc, window, entry->drawData, owner};
  // The slot and the flag are set before the switch, because the owner looks for the call as soon
  // as it runs. True then means that the call was handed over, not that the routine finished
  // drawing.
  r->globals.inInterruptCall = 1;
  PassBlock block{owner, nullptr};
  SwitchToProcess(&block);
  return true;
}

// Works like RunWindowDrawCall with a slot and flag of its own, but neither an open dialog level
// nor an update in progress holds a track call back.
bool RunWindowTrackCall(WindowPtr window) {
  WindowEntry* entry = EntryOf(window);
  if (!entry || !entry->trackProc) return false;
  const int16_t owner = GetWindowProcess(window);
  ProcessRecord* r = LiveProcessRecord(owner);
  if (!r) return false;
  if (currentProcess == owner) {
    WindowTrackProc routine = entry->trackProc;
    const int32_t data = entry->trackData;
    BeginTimeCategory(4);
    routine(window, data);
    EndTimeCategory();
    return true;
  }
  if (currentProcess != 0 || trackCall.routine || !ProcessTakesCall(r)) return false;
  trackCall = TrackCallSlot{entry->trackProc, window, entry->trackData, owner};
  r->globals.inTrackCall = 1;
  PassBlock block{owner, nullptr};
  SwitchToProcess(&block);
  return true;
}

void RunInterruptCalls(bool drop) {
  ProcessRecord* r = runningRecord;
  if (!r || currentProcess == 0) return;
  bool ran = false;
  if (drawCall.routine && drawCall.process == currentProcess) {
    const DrawCallSlot call = drawCall;
    // Emptied before the routine runs, so the slot is free again if the routine leads to another
    // call.
    drawCall = DrawCallSlot{};
    // The window may have gone while the call waited.
    if (!drop && EntryOf(call.window)) {
      // The call breaks into whatever the process was doing, so the error code it may be about to
      // read is kept from the routine's effects.
      const OSErr savedError = EngineError;
      call.routine(call.window, call.data);
      EngineError = savedError;
    }
    // Lowered even when the call was dropped or its window has gone; otherwise ProcessTakesCall
    // would refuse this process from then on.
    r->globals.inInterruptCall = 0;
    ran = true;
  }
  if (trackCall.routine && trackCall.process == currentProcess) {
    const TrackCallSlot call = trackCall;
    trackCall = TrackCallSlot{};
    if (!drop && EntryOf(call.window)) {
      const OSErr savedError = EngineError;
      call.routine(call.window, call.data);
      EngineError = savedError;
    }
    r->globals.inTrackCall = 0;
    ran = true;
  }
  // The process was switched to for the call from inside an event wait:
  // the wait goes on, so its event record is only ever filled while it waits.
  if (ran && r->waitingForEvent) Yield();
}

// Answers 0 when the draw call or an update event was passed on, or nothing had to be done, and 1
// when the window cannot be drawn now.
int16_t DrawWindowNow(WindowPtr window) {
  if (window && window == serverMainWindow) return 0;
  if (noInterrupt) return 1;
  if (Neighbours().dialogLevelEntered && Neighbours().dialogLevelEntered()) return 1;
  const int16_t owner = GetWindowProcess(window);
  ProcessRecord* r = LiveProcessRecord(owner);
  if (!r || r->modalCount) return 1;
  if (currentProcess == 0 && !ProcessTakesCall(r)) {
    // A scheduler pass gives the owner a chance to become idle. The record is fetched again
    // afterwards, as the process may have ended in the meantime.
    SchedulerPass(0);
    r = LiveProcessRecord(owner);
    if (!r || !ProcessTakesCall(r)) return 1;
  }
  if (!RunWindowDrawCall(window)) {
    // The window's own process asking (a dialog's loop for a window behind
    // it) would only get the update back and ask again at every wait, so no
    // click or key would ever reach the dialog: the region stays in the
    // window's inval node and is drawn with the window's next update.
    if (currentProcess == owner) return 1;
    // No routine takes it: the window's process gets an update event.
    EventRecord event{};
    event.kind = kUpdateEvent;
    event.message = reinterpret_cast<intptr_t>(window);
    event.ticks = CurrentTicks();
    PostEventToProcess(&event, owner);
  }
  return 0;
}

// --- modal runs and the front window ------------------------------------------------------

void EnterModalRun() {
  ProcessRecord* r = runningRecord;
  if (currentProcess == 0 || !r) {
    ++schedulerModalCount;
    return;
  }
  // Counted before the wait below, so a hidden process already stands as being in a modal run
  // while it waits to be shown.
  ++r->modalDepth;
  while (r->hidden && r->alive) Yield();
}

void LeaveModalRun() {
  ProcessRecord* r = runningRecord;
  if (currentProcess == 0 || !r) {
    if (schedulerModalCount > 0) --schedulerModalCount;
    return;
  }
  if (r->modalDepth > 0) --r->modalDepth;
}

int16_t SchedulerModalCount() { return schedulerModalCount; }

WindowPtr ProcessFrontWindow(WindowPtr layerFront, bool creating) {
  if (creating) return layerFront;
  WindowPtr base = nullptr;
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (!w->visible) continue;
    // Inside a process, a grouped window of another process is not taken as the front window.
    if (w->windowKind == kGroupedWindowKind && currentProcess && GetWindowProcess(w) != currentProcess) continue;
    base = w;
    break;
  }
  if (!base) return layerFront;
  // Here -1 means no restriction to an owner, since 0 is needed for the scheduler's own modal
  // runs.
  int16_t wanted = -1;
  if (currentProcess && runningRecord && runningRecord->modalDepth > 0) {
    wanted = currentProcess;
  } else if (currentProcess == 0 && schedulerModalCount > 0) {
    wanted = 0;
  }
  if (wanted < 0) return base;
  // During a modal run the front window is the run owner's frontmost visible one, even with other
  // windows above it; if the owner has none, the general front window is answered.
  for (WindowPtr w = base; w; w = w->nextWindow) {
    if (w->visible && GetWindowProcess(w) == wanted) return w;
  }
  return base;
}

// --- small queries and wrappers --------------------------------------------------------------

bool WindowKindIs14(WindowPtr window) { return window && window->windowKind == kGroupedWindowKind; }

bool IsPortWindowActive() {
  // The cast relies on the port lying at the start of the window record. The port may belong to no
  // window, so IsLiveWindow is asked before anything else is done with it.
  auto* window = reinterpret_cast<WindowPtr>(CurrentPort());
  return IsLiveWindow(window) && IsWindowActive(window);
}

bool IsFrontWindowOfCurrentProcess() {
  WindowPtr front = FrontWindow();
  return front && GetWindowProcess(front) == currentProcess;
}

void CopyWindowVisRegion(WindowPtr window, RgnHandle region) {
  if (!IsLiveWindow(window) || !region) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  *region = *window->port.visRegion;
  SetCurrentPort(saved);
}

void InvalWindowRectInPort(WindowPtr window, const Rect* rect) {
  if (!IsLiveWindow(window) || !rect) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  // InvalRect works on the current port, so the window's port is set for the call and the caller's
  // port is put back.
  InvalRect(rect);
  SetCurrentPort(saved);
}

void InvalWindowRgn(WindowPtr window, RgnHandle region) {
  if (!IsLiveWindow(window) || !region) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  InvalRgn(region);
  SetCurrentPort(saved);
}

void InvalWindowRect(WindowPtr window, const Rect* rect) { InvalWindowRectInPort(window, rect); }
void WindowDispose(WindowPtr window) { DisposeWindowRecord(window); }
void UpdateBegin(WindowPtr window) { BeginWindowUpdate(window); }
void UpdateEnd(WindowPtr window) { EndWindowUpdate(window); }

int16_t FrontMenuProcess() { return frontMenuProcess; }
void SetFrontMenuProcess(int16_t process) { frontMenuProcess = process; }

void InstallProcessWindowNeighbours() {
  // Starts from a copy of the current table, so routines that others have installed stay in place
  // when the whole table is installed again.
  SchedulerNeighbours n = Neighbours();
  n.nextProcessEvent = NextEventForProcess;
  n.activationPending = [](int16_t process) { return ActivationPendingFor(process); };
  n.postEventToProcess = PostEventFromNeighbour;
  n.closeWindowsOfProcess = CloseWindowsOfProcess;
  n.runInterruptCalls = RunInterruptCalls;
  InstallSchedulerNeighbours(&n);
}

void ResetProcessWindows() {
  // Frees the table only; the windows it names are not disposed of, and the queues in the process
  // records stay as they are.
  std::free(entries);
  entries = nullptr;
  entryCount = entryCapacity = 0;
  nextWindowKind = 0;
  nextWindowFlags[0] = nextWindowFlags[1] = 0;
  toolWindow = tipsWindow = serverMainWindow = nullptr;
  inBackground = false;
  pendingActivate = pendingDeactivate = lastActivated = nullptr;
  frontMenuProcess = 0;
  FreeInvalList();
  layerBeginUpdate = layerEndUpdate = nullptr;
  drawCall = DrawCallSlot{};
  trackCall = TrackCallSlot{};
  schedulerModalCount = 0;
}
