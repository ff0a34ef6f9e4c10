#include "platform/tbx/events.h"

#include <time.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_traps.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace {

// Room for a burst of typing; older toolbox layers kept far fewer.
constexpr size_t kQueueCapacity = 200;
// Native messages one pump may deliver, so a procedure that never validates
// its paint cannot hold a wait forever.
constexpr int32_t kPumpLimit = 1000;

struct EventManager {
  std::deque<EventRecord> queue;
  // A press was taken and its release not yet; releases that were waiting
  // when it was taken are older than it, not its own (they go first).
  bool pressTaken = false;
  int32_t staleReleases = 0;
  WindowPtr pendingDeactivate = nullptr;
  WindowPtr pendingActivate = nullptr;
};

EventManager& Events() {
  static EventManager m;
  return m;
}

bool InMask(int16_t mask, int16_t kind) {
  return kind >= 0 && kind < 16 ? (uint16_t(mask) >> kind) & 1 : mask == kEveryEvent;
}

void FillCommon(EventRecord* e) {
  e->ticks = CurrentTicks();
  win::POINT p{0, 0};
  win::GetCursorPos(&p);
  e->point = ScreenToGlobal(p);
  e->modifiers = CurrentModifiers();
}

// Delivers waiting native messages: all posted ones and paints, and at most
// one input record, as a display delivers input over time.
void PumpNativeMessages() {
  bool tookInput = false;
  for (int32_t i = 0; i < kPumpLimit; ++i) {
    bool inputNext = !win::PostedMessagePending() && win::InputPending();
    if (inputNext && tookInput) return;
    win::MSG m;
    if (!win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) return;
    tookInput |= inputNext;
    win::TranslateMessage(&m);
    win::DispatchMessageA(&m);
  }
}

// Picks the next event without the pump; `take` removes it.
bool PickEvent(int16_t mask, EventRecord* out, bool take) {
  EventManager& m = Events();
  if (InMask(mask, kActivateEvent)) {
    WindowPtr* slot = m.pendingDeactivate ? &m.pendingDeactivate
                      : m.pendingActivate ? &m.pendingActivate
                                          : nullptr;
    if (slot) {
      FillCommon(out);
      out->kind = kActivateEvent;
      out->message = reinterpret_cast<intptr_t>(*slot);
      out->modifiers = uint16_t((out->modifiers & ~kActiveFlag) |
                                (slot == &m.pendingActivate ? kActiveFlag : 0));
      if (take) *slot = nullptr;
      return true;
    }
  }
  for (auto it = m.queue.begin(); it != m.queue.end(); ++it) {
    if (!InMask(mask, it->kind)) continue;
    *out = *it;
    if (take) {
      if (it->kind == kMouseUp) {
        if (m.staleReleases > 0) --m.staleReleases;
        else m.pressTaken = false;
      }
      m.pressTaken = m.pressTaken || it->kind == kMouseDown;
      if (it->kind == kMouseDown)
        m.staleReleases =
            int32_t(std::count_if(m.queue.begin(), it, [](const EventRecord& e) { return e.kind == kMouseUp; }));
      m.queue.erase(it);
    }
    return true;
  }
  if (InMask(mask, kUpdateEvent)) {
    if (WindowPtr w = FindUpdateWindow()) {
      FillCommon(out);
      out->kind = kUpdateEvent;
      out->message = reinterpret_cast<intptr_t>(w);
      return true;
    }
  }
  FillCommon(out);
  out->kind = kNullEvent;
  out->message = 0;
  return false;
}

void SleepTicks(uint32_t ticks) {
  if (!ticks) return;
  if (VirtualClockOn()) {
    // A tick is no whole number of microseconds: make up what the division
    // drops, so that the tick count moves by exactly the ticks slept.
    const uint32_t start = CurrentTicks();
    AdvanceClock(int64_t(ticks) * 1000000 / 60);
    while (CurrentTicks() - start < ticks) AdvanceClock(1);
    return;
  }
  timespec t{};
  t.tv_sec = time_t(ticks / 60);
  t.tv_nsec = decltype(t.tv_nsec)(ticks % 60) * 1000000000 / 60;
  nanosleep(&t, nullptr);
}

bool HasQueued(int16_t kind) {
  const auto& q = Events().queue;
  return std::any_of(q.begin(), q.end(), [&](const EventRecord& e) { return e.kind == kind; });
}

// A tracking loop polls the mouse without waiting for events. Under the
// virtual clock each poll stands for one tick of a held button, so timings
// such as an auto-repeat pause play out as they would on a display.
void PollTick() {
  if (VirtualClockOn()) AdvanceClock(1000000 / 60);
}

// A posted notification carries a block of the layer's allocation that its
// receiver frees; an event thrown away unread frees it here.
void ReleaseEventBlock(const EventRecord& e) {
  if (e.kind == kPostedNotificationEvent && e.message != 0) FreeBlock(reinterpret_cast<Ptr>(e.message));
}

bool ButtonHeld() {
  return win::GetAsyncKeyState(win::VK_LBUTTON) < 0 || win::GetAsyncKeyState(win::VK_RBUTTON) < 0;
}

}  // namespace

OSErr PostEventRecordFull(const EventRecord& event) {
  if (event.kind == kNullEvent) return 0;
  if (Events().queue.size() >= kQueueCapacity) return -1;
  Events().queue.push_back(event);
  return 0;
}

OSErr PostEventRecord(int16_t kind, intptr_t message) {
  EventRecord e{};
  FillCommon(&e);
  e.kind = kind;
  e.message = message;
  return PostEventRecordFull(e);
}

void DiscardEvents(int16_t mask) {
  auto& q = Events().queue;
  if (InMask(mask, kMouseUp)) {
    Events().staleReleases = 0;
    Events().pressTaken = false;
  }
  for (const EventRecord& e : q)
    if (InMask(mask, e.kind)) ReleaseEventBlock(e);
  q.erase(std::remove_if(q.begin(), q.end(), [&](const EventRecord& e) { return InMask(mask, e.kind); }),
          q.end());
}

void PostActivation(WindowPtr deactivated, WindowPtr activated) {
  EventManager& m = Events();
  if (deactivated == activated) return;
  // A window deactivated before its activation was taken needs neither.
  if (deactivated && m.pendingActivate == deactivated) {
    m.pendingActivate = nullptr;
  } else if (deactivated) {
    m.pendingDeactivate = deactivated;
  }
  if (activated) m.pendingActivate = activated;
}

void ForgetActivation(WindowPtr window) {
  EventManager& m = Events();
  if (m.pendingActivate == window) m.pendingActivate = nullptr;
  if (m.pendingDeactivate == window) m.pendingDeactivate = nullptr;
  auto& q = m.queue;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const EventRecord& e) {
                           return (e.kind == kUpdateEvent || e.kind == kActivateEvent) &&
                                  e.message == reinterpret_cast<intptr_t>(window);
                         }),
          q.end());
}

bool LayerWaitForEvent(int16_t mask, EventRecord* event, uint32_t sleepTicks, RgnHandle) {
  EventRecord scratch;
  EventRecord* out = event ? event : &scratch;
  PumpNativeMessages();
  // Input that gives no event of the mask (modifier keys, moves) costs no wait.
  while (!PickEvent(mask, out, true)) {
    if (!win::InputPending()) {
      SleepTicks(sleepTicks);
      win::NoteInputIdle(sleepTicks);
      PumpNativeMessages();
      return PickEvent(mask, out, true);
    }
    PumpNativeMessages();
  }
  return true;
}

bool LayerNextEvent(int16_t mask, EventRecord* event) {
  return LayerWaitForEvent(mask, event, 0, nullptr);
}

bool LayerEventAvailable(int16_t mask, EventRecord* event) {
  EventRecord scratch;
  PumpNativeMessages();
  return PickEvent(mask, event ? event : &scratch, false);
}

bool LayerMouseStillDown() {
  PollTick();
  PumpNativeMessages();
  win::NoteTrackingInput();
  return !HasQueued(kMouseUp) && ButtonHeld();
}

bool LayerWaitMouseRelease() {
  if (LayerMouseStillDown()) return true;
  DiscardEvents(EventMaskOf(kMouseUp));
  return false;
}

void LayerSystemTask() {}

bool WaitForEvent(int16_t mask, EventRecord* event, uint32_t sleepTicks, RgnHandle mouseRegion) {
  return ToolboxTrap<WaitForEventProc>(trap::kWaitForEvent)(mask, event, sleepTicks, mouseRegion);
}

bool NextEvent(int16_t mask, EventRecord* event) {
  return ToolboxTrap<NextEventProc>(trap::kNextEvent)(mask, event);
}

bool EventAvailable(int16_t mask, EventRecord* event) {
  return ToolboxTrap<NextEventProc>(trap::kEventAvailable)(mask, event);
}

bool MouseStillDown() { return ToolboxTrap<ButtonProc>(trap::kStillDown)(); }

bool WaitMouseRelease() { return ToolboxTrap<ButtonProc>(trap::kWaitMouseRelease)(); }

void SystemTask() { ToolboxTrap<VoidProc>(trap::kSystemTask)(); }

bool IsButtonDown() {
  PollTick();
  PumpNativeMessages();
  win::NoteTrackingInput();
  return ButtonHeld();
}

void GetMousePoint(Point* point) {
  // Once the press taken is released, the mouse is where it was let go
  // when input taken after the release (the next click of a script, still
  // waiting) has moved it on: that input lies in the press's future.
  EventManager& m = Events();
  auto release = m.queue.end();
  if (m.pressTaken) {
    int32_t older = m.staleReleases;
    release = std::find_if(m.queue.begin(), m.queue.end(),
                           [&](const EventRecord& e) { return e.kind == kMouseUp && older-- <= 0; });
    if (release != m.queue.end() &&
        std::none_of(release, m.queue.end(), [](const EventRecord& e) { return e.kind == kMouseDown; }))
      release = m.queue.end();
  }
  if (release != m.queue.end()) {
    *point = release->point;
  } else {
    win::POINT p{0, 0};
    win::GetCursorPos(&p);
    *point = ScreenToGlobal(p);
  }
  if (CurrentPort()) GlobalToLocalPoint(point);
}

uint16_t CurrentModifiers() {
  using namespace win;
  uint16_t m = 0;
  if (!ButtonHeld()) m |= kButtonUpFlag;
  if (GetKeyState(VK_CONTROL) < 0) m |= kCommandKey;
  if (GetKeyState(VK_SHIFT) < 0) m |= kShiftKey;
  if (GetKeyState(VK_CAPITAL) & 1) m |= kCapsLockKey;
  if (GetKeyState(VK_MENU) < 0) m |= kOptionKey;
  return m;
}

void ReadKeyboardState(KeyMap keys) {
  std::fill(keys, keys + 16, uint8_t(0));
  auto set = [&](uint8_t code) { keys[code >> 3] |= uint8_t(1u << (code & 7)); };
  for (int32_t vk = 1; vk < 256; ++vk) {
    if (vk == win::VK_CAPITAL ? (win::GetKeyState(vk) & 1) : win::GetKeyState(vk) < 0) {
      uint8_t code = MacKeyCode(vk);
      if (code != 0xFF) set(code);
    }
  }
}

uint16_t PollModifiers() {
  PollTick();
  PumpNativeMessages();
  return CurrentModifiers();
}

void GiveTimeToSystem() {
  PumpNativeMessages();
  SystemTask();
}

uint8_t MacKeyCode(int32_t vk) {
  // US keyboard positions of the letters a..z and digits 0..9.
  static const uint8_t kLetters[26] = {0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                       45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
  static const uint8_t kDigits[10] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
  static const uint8_t kFunctionKeys[12] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
  if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
  if (vk >= '0' && vk <= '9') return kDigits[vk - '0'];
  if (vk >= win::VK_F1 && vk < win::VK_F1 + 12) return kFunctionKeys[vk - win::VK_F1];
  switch (vk) {
    case win::VK_RETURN: return 36;
    case win::VK_TAB: return 48;
    case win::VK_SPACE: return 49;
    case win::VK_BACK: return 51;
    case win::VK_ESCAPE: return 53;
    case win::VK_CONTROL: return 55;  // the command key
    case win::VK_SHIFT: return 56;
    case win::VK_CAPITAL: return 57;
    case win::VK_MENU: return 58;     // the option key
    case win::VK_HOME: return 115;
    case win::VK_PRIOR: return 116;
    case win::VK_DELETE: return 117;
    case win::VK_END: return 119;
    case win::VK_NEXT: return 121;
    case win::VK_LEFT: return 123;
    case win::VK_RIGHT: return 124;
    case win::VK_DOWN: return 125;
    case win::VK_UP: return 126;
    default: return 0xFF;
  }
}

uint8_t KeyLayoutCharacter(uint8_t macKey) {
  for (int32_t vk = 'A'; vk <= 'Z'; ++vk)
    if (MacKeyCode(vk) == macKey) return uint8_t(vk - 'A' + 'a');
  for (int32_t vk = '0'; vk <= '9'; ++vk)
    if (MacKeyCode(vk) == macKey) return uint8_t(vk);
  return 0;
}

void ResetEventManager() {
  for (const EventRecord& e : Events().queue) ReleaseEventBlock(e);
  Events() = EventManager{};
}

namespace {

struct HighLevelEntry {
  uint32_t eventClass;
  uint32_t eventId;
  HighLevelEventHandler handler;
  intptr_t refCon;
};
constexpr size_t kMostHighLevelHandlers = 64;

std::vector<HighLevelEntry>& HighLevelHandlers() {
  static std::vector<HighLevelEntry> table;
  return table;
}

}  // namespace

uint32_t HighLevelEventId(const EventRecord& event) {
  return uint32_t(uint16_t(event.point.v)) << 16 | uint16_t(event.point.h);
}

OSErr InstallHighLevelHandler(uint32_t eventClass, uint32_t eventId, HighLevelEventHandler handler, intptr_t refCon) {
  std::vector<HighLevelEntry>& table = HighLevelHandlers();
  for (auto e = table.begin(); e != table.end(); ++e) {
    if (e->eventClass != eventClass || e->eventId != eventId) continue;
    if (handler == nullptr) table.erase(e);
    else *e = HighLevelEntry{eventClass, eventId, handler, refCon};
    return 0;
  }
  if (handler == nullptr) return 0;
  if (table.size() >= kMostHighLevelHandlers) return qzerr::kMemFull;
  table.push_back(HighLevelEntry{eventClass, eventId, handler, refCon});
  return 0;
}

OSErr ProcessHighLevelEvent(const EventRecord* event) {
  if (event == nullptr || event->kind != kHighLevelEvent) return qzerr::kParam;
  const uint32_t eventClass = uint32_t(event->message);
  const uint32_t eventId = HighLevelEventId(*event);
  // Copied first: a handler may install or remove handlers.
  const std::vector<HighLevelEntry> table = HighLevelHandlers();
  for (const HighLevelEntry& e : table)
    if (e.eventClass == eventClass && e.eventId == eventId) return e.handler(event, e.refCon);
  return kHighLevelEventNotHandled;
}
