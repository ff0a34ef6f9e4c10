/*
 * Shares the layer's single event stream among the processes. RouteEvent names the process an
 * event belongs to, reordering or activating windows on the way. On the other side the trap
 * routines answer a process from its own queue or make it yield, and fall back on the saved layer
 * routines when no process runs, during the scheduler's own wait, or for certain masks.
 * InstallTrapPatches has to save those routines before the two swap calls have any effect.
 * InstallProcessEventNeighbours hands the entry points to the scheduler.
 */
#include "shell/processes/process_events.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/trap_table.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/window_kinds.h"
#include "shell/processes/window_traps.h"

uint8_t suspensionCancelled = 0;

namespace {

// Masking with all four lets RouteKey tell command alone from command with another of these keys;
// other modifier bits are ignored.
constexpr uint16_t kFourModifiers = kCommandKey | kShiftKey | kOptionKey | kControlKey;
constexpr uint8_t kEscapeCharacter = 0x1B;
constexpr int32_t kActivateOnlyLimit = 500;
constexpr int16_t kUpdateAndActivateMask = 0x140;

using WaitForEventProc = bool (*)(int16_t, EventRecord*, uint32_t, RgnHandle);
using NextEventProc = bool (*)(int16_t, EventRecord*);

// The layer's routines as they were before patching. The pointers are either all set with
// installed true, or all null.
struct SavedEventTraps {
  bool installed = false;
  WaitForEventProc wait = nullptr;
  NextEventProc next = nullptr;
  NextEventProc available = nullptr;
};
SavedEventTraps layerTraps;
// Set while the scheduler's own wait runs with the layer's routines.
bool inSchedulerEventPhase = false;
// Consecutive next-event calls with mask 0x100 passed to the layer; a call with another mask sets
// it back to 0.
int32_t activateOnlyCalls = 0;

// --- the typed word -----------------------------------------------------------------

constexpr uint8_t kTypedLimit = 20;
// Length byte first, then the letters, the same layout as typedLetters, so that NameCompare can
// take both.
const uint8_t kTypedWord[] = {5, 'q', 'u', 'e', 'r', 'y'};
constexpr int16_t kTypedWordPictureId = 254;
uint8_t typedLetters[kTypedLimit + 1] = {0};
// The picture, kept once fetched: the module's own copy with its size and
// frame in machine order.
Handle typedWordPicture = nullptr;

uint16_t BigEndianWord(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Fetches the picture once and converts its first five words from big-endian. The cached copy is
// what keeps the conversion from being done twice, which would swap the bytes back. Fewer than 10
// bytes cannot hold those five words, so such a resource counts as missing.
Handle LoadTypedWordPicture() {
  if (typedWordPicture) return typedWordPicture;
  Handle stored = FetchResource(FourCC("ISO "), kTypedWordPictureId);
  if (!stored || !*stored || HandleByteSize(stored) < 10) return nullptr;
  Handle copy = AllocHandle(HandleByteSize(stored));
  if (!copy) return nullptr;
  std::memcpy(*copy, *stored, size_t(HandleByteSize(stored)));
  ReleaseResourceData(stored);
  auto* bytes = reinterpret_cast<uint8_t*>(*copy);
  for (int i = 0; i < 5; ++i) {
    const uint16_t word = BigEndianWord(bytes + 2 * i);
    std::memcpy(bytes + 2 * i, &word, 2);
  }
  typedWordPicture = copy;
  return copy;
}

// Shown in front of everything for as long as shift is held; nothing else
// runs meanwhile. Without the picture nothing is shown.
void ShowTypedWordPicture() {
  Handle picture = LoadTypedWordPicture();
  if (!picture) return;
  int16_t frame[4];  // top, left, bottom, right
  // The frame starts after the two-byte size word.
  std::memcpy(frame, *picture + 2, sizeof(frame));
  const int16_t width = int16_t(frame[3] - frame[1]);
  const int16_t height = int16_t(frame[2] - frame[0]);
  const Rect screen = MainScreenRect();
  // Centres the picture: on a screen from 0 to 1024 a width of 200 gives left = (1024 - 200) / 2 =
  // 412.
  const int16_t left = int16_t(screen.left + (screen.right - screen.left - width) / 2);
  const int16_t top = int16_t(screen.top + (screen.bottom - screen.top - height) / 2);
  const Rect bounds{top, left, int16_t(top + height), int16_t(left + width)};
  // The port is put back at the end whether or not the window could be made.
  GrafPtr saved = CurrentPort();
  SetNextWindowKind(kTipsWindowKind);
  static const uint8_t kNoTitle[] = {0};
  WindowPtr w = NewWindowRecord(nullptr, &bounds, kNoTitle, true, 3, reinterpret_cast<WindowPtr>(intptr_t(-1)),
                                false, 0);
  if (w) {
    SetCurrentPort(&w->port);
    const Rect local{0, 0, height, width};
    (void)DrawPictureGuarded(picture, &local);  // a damaged picture keeps what it drew
    while (PollModifiers() & kShiftKey) {
    }
    DisposeWindowRecord(w);
  }
  SetCurrentPort(saved);
}

// Collecting takes nothing from the keys: each is routed as usual after.
void CollectTypedLetter(const EventRecord& event) {
  // Byte 0 is the count, so the 21-byte array holds 20 letters. Once full, letters are dropped
  // until a mouse press empties it. The comparison takes everything collected, so the word matches
  // only when it is the first thing typed since then.
  if (typedLetters[0] >= kTypedLimit) return;
  typedLetters[++typedLetters[0]] = uint8_t(event.message & 0xFF);
  if (NameCompare(typedLetters, kTypedWord) == 0 && ShiftKeyDown()) ShowTypedWordPicture();
}

// Falls back on process 1 when no process was found, and on 0 when process 1 is not alive either.
int16_t ProcessOrOne(int16_t process) {
  if (process) return process;
  return LiveProcessRecord(1) ? 1 : 0;
}

// --- routing ------------------------------------------------------------------------

void PostResumeOrSuspend(const EventRecord& event) {
  // Bit 0 of the message tells resume from suspend. The front window's process gets a matching
  // activate event straight in its queue, so RouteEvent leaves the process at 0 for this event.
  const bool resume = event.message & 1;
  WindowPtr front = FrontInputWindow();
  SetApplicationInBackground(!resume);
  if (!resume) HideGroups();
  if (!front) return;
  EventRecord activation = event;
  activation.kind = kActivateEvent;
  activation.message = reinterpret_cast<intptr_t>(front);
  // 129 is 128 with the low bit set, which marks an activation; 128 alone marks a deactivation.
  activation.modifiers = resume ? 129 : 128;
  ForgetLastActivated();
  PostEventToProcess(&activation, GetWindowProcess(front));
  if (FrontWindow() != front) front->hilited = resume ? 1 : 0;
}

// Brings a clicked window forward when it is not the front one and returns its process, or 0 when
// the window may not be activated. A click in the grow area leaves the order alone, and a routed
// mouse event moves only grouped windows.
int16_t ClickInWindow(const EventRecord& event, WindowPtr window, int16_t part) {
  if (!CanActivate(window)) return 0;
  WindowPtr front = nullptr;
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (!w->visible) continue;
    // Grouped windows do not count as the front one, except those with reference -1111; otherwise
    // a group lying on top would make the window below it look covered.
    if (w->windowKind == kGroupedWindowKind && WindowReference(w) != -1111) continue;
    front = w;
    break;
  }
  if (window != front && part != kInGrow) {
    if (window->windowKind == kGroupedWindowKind) {
      SelectProcessWindow(window);
    } else if (event.kind != kRoutedMouseEvent) {
      SelectWindowRecord(window);
      if (GetWindowKindOf(window) != kFloatingWindow) ActivateWindow(window, false, false);
    }
  }
  return GetWindowProcess(window);
}

int16_t RouteMouseDown(EventRecord* event) {
  // While one process suspends the others it gets every press, before any window is looked up or
  // reordered.
  if (const int16_t suspending = GetSuspendingProcess()) return suspending;
  // With h at -1 the message holds a window pointer and the point is no screen position, so this
  // must come before FindWindowPart.
  if (event->point.h == -1) {
    // The layer's report of a click tracked in a window: its track routine
    // takes it when it has one.
    auto* window = reinterpret_cast<WindowPtr>(event->message);
    if (RunWindowTrackCall(window)) return 0;
    return GetWindowProcess(window);
  }
  WindowPtr window = nullptr;
  const int16_t part = FindWindowPart(event->point, &window);
  switch (part) {
    case kInMenuBar: {
      WindowPtr front = FrontInputWindow();
      return ProcessOrOne(front ? GetWindowProcess(front) : 0);
    }
    case kInSystemWindow:
    case kInDesk:
      return 0;
    case kInContent: {
      const int16_t process = ClickInWindow(*event, window, part);
      ActivateWindow(window, false, false);
      return process;
    }
    // A drag only selects and activates the window; no process is given the press.
    case kInDrag:
      if (CanActivate(window) && GetWindowKindOf(window) != kFloatingWindow) {
        SelectWindowRecord(window);
        ActivateWindow(window, false, false);
      }
      return 0;
    default:
      return window ? ClickInWindow(*event, window, part) : 0;
  }
}

// With command alone these letters still go to the first flagged visible window, where text is
// edited, and not to the front input window.
bool IsEditKey(uint8_t c) {
  switch (c) {
    case 'A': case 'a': case 'C': case 'c': case 'V': case 'v':
    case 'X': case 'x': case 'Z': case 'z': return true;
    default: return false;
  }
}

// Chooses the process for a key; 0 means that nobody gets it. The suspending process comes before
// any window, apart from the stop key, which ends the suspension and is itself swallowed.
int16_t RouteKey(const EventRecord& event) {
  const uint8_t character = uint8_t(event.message & 0xFF);
  if (character == kEscapeCharacter && (event.modifiers & kControlKey)) return 0;
  if (const int16_t suspending = GetSuspendingProcess()) {
    const bool stopKey = character == 8 || character == 0x28;
    if (stopKey && (event.modifiers & (kCommandKey | kShiftKey)) == (kCommandKey | kShiftKey)) {
      SetSuspendingProcess(0);
      suspensionCancelled = 1;
      return 0;
    }
    return suspending;
  }
  WindowPtr window = nullptr;
  // Command-S goes to the front input window. Command-C, command-shift-S and a plain S all go to
  // the first flagged visible window.
  if ((event.modifiers & kFourModifiers) == kCommandKey && !IsEditKey(character)) {
    window = FrontInputWindow();
  } else {
    window = FirstFlaggedVisibleWindow();
  }
  return ProcessOrOne(window ? GetWindowProcess(window) : 0);
}

int16_t FrontVisibleProcess() {
  WindowPtr w = FrontVisibleWindow();
  return w ? GetWindowProcess(w) : 0;
}

// --- the patched event calls -------------------------------------------------------

void FillNullEvent(EventRecord* event) {
  *event = EventRecord{};
  event->ticks = CurrentTicks();
  GetMousePoint(&event->point);
  event->modifiers = CurrentModifiers();
}

// The cast matters: a mask of 0x8100 held in int16_t is -32512 and would never equal the positive
// constant 0x8100.
bool GoesToLayer(int16_t mask) {
  const uint16_t m = uint16_t(mask);
  return m == 0 || m == 0x100 || m == 0x8100 || m == 0x8140;
}

// A process that has asked often without getting anything gives way once
// per call from then on, until an event is routed to it (which resets the
// count). Inside a network component call it must not switch away: it takes
// the layer's updates and activations directly instead (true, the answer in
// *event and *got).
bool GiveWayWhenIdle(ProcessRecord* r, EventRecord* event, bool* got) {
  ++r->idleEventCalls;
  // Both limits must be passed: the 61st call gives way only if more than 30 ticks have gone by
  // since the last event.
  if (r->idleEventCalls <= kIdleEventCalls || CurrentTicks() - r->lastEventTick <= kIdleEventTicks) return false;
  const SchedulerNeighbours& n = Neighbours();
  if (n.componentCallActive && n.componentCallActive()) {
    *got = layerTraps.next(kUpdateAndActivateMask, event);
    return true;
  }
  // False sends the caller on to its normal lookup, since an event may have been queued while the
  // others ran.
  Yield();
  return false;
}

// Gets an event for the running process, which must exist. The marker registers a wait without a
// delay, a sleep time registers one with a delay, and no sleep time looks in the queue at once.
bool TakeForProcess(int16_t mask, EventRecord* event, uint32_t sleepTicks) {
  ProcessRecord* r = runningRecord;
  if (event->kind == kRegisterWaitMarker) {
    int16_t waitMask = mask;
    // Clears the marker, so that a kind still null after the Yield means that nothing arrived.
    // waitMask is passed by address and lives in this frame, which lasts until the process is
    // resumed.
    FillNullEvent(event);
    RegisterEventWait(event, &waitMask);
    Yield();
    return event->kind != kNullEvent;
  }
  bool got = false;
  if (GiveWayWhenIdle(r, event, &got)) return got;
  if (sleepTicks) {
    int16_t waitMask = mask;
    FillNullEvent(event);
    // The delay bounds the wait: the process may come back with no event, and the null kind then
    // gives false.
    DelayProcess(currentProcess, int32_t(sleepTicks));
    RegisterEventWait(event, &waitMask);
    Yield();
    got = event->kind != kNullEvent;
  } else {
    got = NextProcessEvent(mask, currentProcess, event);
  }
  if (!got) FillNullEvent(event);
  return got;
}

bool ProcessWaitForEvent(int16_t mask, EventRecord* event, uint32_t sleepTicks, RgnHandle region) {
  if (currentProcess == 0 || !runningRecord || inSchedulerEventPhase || GoesToLayer(mask)) {
    return layerTraps.wait(mask, event, sleepTicks, region);
  }
  return TakeForProcess(mask, event, sleepTicks);
}

// Sends fewer masks to the layer than ProcessWaitForEvent does: 0x8100 and 0x8140 are answered
// here from the process's queue.
bool ProcessNextEvent(int16_t mask, EventRecord* event) {
  const uint16_t m = uint16_t(mask);
  if (currentProcess == 0 || !runningRecord || inSchedulerEventPhase || m == 0 || m == 0x100) {
    if (m != 0x100) {
      activateOnlyCalls = 0;
      return layerTraps.next(mask, event);
    }
    // A caller that only ever asks for activations gets one made up for the
    // layer's front window in the end, so that its loop can finish.
    if (++activateOnlyCalls > kActivateOnlyLimit) {
      activateOnlyCalls = 0;
      FillNullEvent(event);
      event->kind = kActivateEvent;
      event->message = reinterpret_cast<intptr_t>(FrontWindow());
      event->modifiers = 1;
      return true;
    }
    return layerTraps.next(mask, event);
  }
  activateOnlyCalls = 0;
  return TakeForProcess(mask, event, 0);
}

// Copies the first matching event and leaves it in the queue. It neither yields nor counts towards
// the idle limit.
bool ProcessEventAvailable(int16_t mask, EventRecord* event) {
  ProcessRecord* r = runningRecord;
  if (currentProcess == 0 || !r || inSchedulerEventPhase) return layerTraps.available(mask, event);
  const auto* q = reinterpret_cast<const EventRecord*>(r->eventQueue ? *r->eventQueue : nullptr);
  for (int16_t i = 0; i < r->eventCount; ++i) {
    const int16_t kind = q[i].kind;
    // Bit number kind of the mask selects that kind: for kind 6 and mask 0x140 the shift gives 5,
    // whose low bit is set. Kinds outside 0 to 15 have no bit and match only the full mask -1.
    const bool wanted = kind >= 0 && kind < 16 ? ((uint16_t(mask) >> kind) & 1u) != 0 : mask == -1;
    if (wanted) {
      *event = q[i];
      return true;
    }
  }
  FillNullEvent(event);
  return false;
}

// Switches the three traps together. Putting the layer's back reads layerTraps, so it must still
// be filled.
void SetEventTraps(bool process) {
  SetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap,
                 process ? reinterpret_cast<TrapRoutine>(&ProcessWaitForEvent)
                         : reinterpret_cast<TrapRoutine>(layerTraps.wait));
  SetTrapRoutine(trap::kNextEvent, TrapKind::kToolboxTrap,
                 process ? reinterpret_cast<TrapRoutine>(&ProcessNextEvent)
                         : reinterpret_cast<TrapRoutine>(layerTraps.next));
  SetTrapRoutine(trap::kEventAvailable, TrapKind::kToolboxTrap,
                 process ? reinterpret_cast<TrapRoutine>(&ProcessEventAvailable)
                         : reinterpret_cast<TrapRoutine>(layerTraps.available));
}

}  // namespace

// A process of 0 on return means that no process is to get the event, whatever the result says.
bool RouteEvent(EventRecord* event, int16_t* process) {
  *process = 0;
  switch (event->kind) {
    case kOSEvent:
      if ((event->message >> 24 & 0xFF) == (kSuspendResumeMessage >> 24)) {
        PostResumeOrSuspend(*event);
        return true;
      }
      *process = FrontVisibleProcess();
      return true;
    case kMouseDown:
    case kRoutedMouseEvent:
      // A press starts the typed word afresh.
      typedLetters[0] = 0;
      *process = RouteMouseDown(event);
      RefreshWindowHighlights();
      return true;
    case kMouseUp: {
      WindowPtr window = nullptr;
      const int16_t part = FindWindowPart(event->point, &window);
      if (part != kInSystemWindow && window) *process = GetWindowProcess(window);
      return true;
    }
    case kKeyDown:
    case kAutoKey:
      CollectTypedLetter(*event);
      *process = RouteKey(*event);
      return true;
    case kUpdateEvent: {
      // Offered window by window, so that a window nobody redraws cannot
      // keep the ones behind it waiting.
      WindowPtr window = NextUpdateWindow(reinterpret_cast<WindowPtr>(event->message));
      if (!window) return false;
      // The event may now name another window than the layer did, so the process must redraw the
      // one in the message.
      event->message = reinterpret_cast<intptr_t>(window);
      // A window with its own draw routine is finished here and its process hears nothing.
      if (RunWindowDrawCall(window)) return false;
      *process = GetWindowProcess(window);
      return false;
    }
    case kActivateEvent: {
      auto* window = reinterpret_cast<WindowPtr>(event->message);
      // Only activations are held back; a deactivation reaches the process even when the window
      // may not be activated.
      if ((event->modifiers & kActiveFlag) && !CanActivate(window)) return false;
      *process = GetWindowProcess(window);
      return true;
    }
    case kHighLevelEvent:
      *process = ProcessOrOne(0);
      return true;
    default:
      *process = FrontVisibleProcess();
      return true;
  }
}

void InstallTrapPatches() {
  // A second pass would save the program's own routines as the layer's, and their fallback would
  // then call itself without end.
  if (layerTraps.installed) return;
  layerTraps.wait = ToolboxTrap<WaitForEventProc>(trap::kWaitForEvent);
  layerTraps.next = ToolboxTrap<NextEventProc>(trap::kNextEvent);
  layerTraps.available = ToolboxTrap<NextEventProc>(trap::kEventAvailable);
  // All or nothing: with one routine missing no trap is changed and installed stays false.
  if (!layerTraps.wait || !layerTraps.next || !layerTraps.available) {
    layerTraps = SavedEventTraps{};
    return;
  }
  layerTraps.installed = true;
  SetEventTraps(true);
  InstallWindowTrapPatches();
}

void RemoveTrapPatches() {
  if (!layerTraps.installed) return;
  RemoveWindowTrapPatches();
  // Must precede the clearing of layerTraps, which holds the routines being put back.
  SetEventTraps(false);
  layerTraps = SavedEventTraps{};
  inSchedulerEventPhase = false;
  activateOnlyCalls = 0;
  typedLetters[0] = 0;
  if (typedWordPicture) FreeHandle(typedWordPicture);
  typedWordPicture = nullptr;
}

void UseLayerEventTraps() {
  if (!layerTraps.installed) return;
  // The flag also makes the process routines pass calls through, should one still be reached
  // during the scheduler's wait.
  inSchedulerEventPhase = true;
  SetEventTraps(false);
}

void UseProcessEventTraps() {
  if (!layerTraps.installed) return;
  inSchedulerEventPhase = false;
  SetEventTraps(true);
}

void InstallProcessEventNeighbours() {
  // Works on a copy of the current set so that neighbours installed by others are kept.
  SchedulerNeighbours n = Neighbours();
  n.routeEvent = RouteEvent;
  n.installTrapPatches = InstallTrapPatches;
  n.useLayerEventTraps = UseLayerEventTraps;
  n.useProcessEventTraps = UseProcessEventTraps;
  InstallSchedulerNeighbours(&n);
}
