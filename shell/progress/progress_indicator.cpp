/*
 * Decides when a running progress is worth reporting and passes it to a network client or to a
 * window kept as a record. Update stores the values and asks Due; a due call first adapts the step
 * to the time since the last report, then calls the virtual Report. Answers read from the client
 * end up in progressStopRequested, while pause times, the open flag and the last rectangle live in
 * the state from CurrentProcessProgress. Finish has to run before deletion, because the destructor
 * doesn't undo the modal count, the priority class or the open flag.
 */
#include "shell/progress/progress_indicator.h"
#include "platform/base/install_slots.h"

#include <climits>
#include <cstring>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/progress/progress.h"

namespace {

ProgressClientPort gPort = {};
bool gPortInstalled = false;

constexpr int32_t kClientStep = 127;
constexpr uint32_t kClientFastTicks = 50;
constexpr uint32_t kClientSlowTicks = 70;
// Due compares with a strict greater-than, so reports by time come at least 14 ticks apart.
constexpr uint32_t kByTimeTicks = 13;
constexpr uint32_t kPauseAfterTicks = 60;
constexpr uint32_t kRecentAcceptTicks = 5;
constexpr int32_t kPauseTicks = 120;
constexpr uint32_t kDelayedOpenTicks = 61;
constexpr int16_t kWindowWidth = 320;
constexpr int16_t kWindowHeight = 110;
constexpr int16_t kWindowTop = 90;
constexpr int16_t kRightInset = 330;
constexpr int16_t kBottomInset = 190;
constexpr int16_t kStopInset = 115;
constexpr int16_t kMovableModalDefinition = 5;
constexpr int16_t kProgressWindowDefinition = 1984;

// Maps a progress kind to a string list and item, for starts without a title.
struct DefaultTitle {
  uint8_t kind;
  int16_t list;
  int16_t item;
};
constexpr DefaultTitle kDefaultTitles[] = {
    {6, 58, 1},    {7, 25, 5},    {8, 25, 6},    {22, 25, 6},   {10, 39, 7},   {12, 144, 1},
    {15, 101, 9},  {18, 138, 5},  {19, 138, 7},  {20, 171, 1},  {21, 178, 2},  {23, 175, 2},
    {24, 2000, 5}, {25, 25, 20},  {27, 25, 21},
};

// Titles are length-prefixed, so length + 1 bytes are copied, at most 256, which fills a Str255.
// Without a given title, a kind that has no row in the table leaves the title empty.
void TitleOf(ConstStringPtr given, uint8_t kind, StringPtr title) {
  title[0] = 0;
  if (given) {
    std::memcpy(title, given, size_t(given[0]) + 1);
    return;
  }
  for (const DefaultTitle& d : kDefaultTitles)
    if (d.kind == kind) GetIndexedString(title, d.list, d.item);
}

// By slot, which is the process number from the process's first run on.
int16_t IndicatorSelf() { return CurrentProcessContext ? CurrentProcessContext->slot : 0; }

// A connection was accepted a moment ago: a long request then pauses so
// that the new client is served.
bool ConnectionJustAccepted(uint32_t now) {
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    const ProcessContext* c = LiveProcessContext(slot);
    // Tick 0 means no accept was recorded. The unsigned difference stays right when the tick
    // counter wraps.
    if (c && c->request.acceptTick != 0 && now - c->request.acceptTick < kRecentAcceptTicks) return true;
  }
  return false;
}

void ChangeModalCount(int32_t by) {
  if (ProcessRecord* r = LiveProcessRecord(IndicatorSelf())) r->modalCount += by;
}

}  // namespace

static InstallSlot progressClientPortSlot("InstallProgressClientPort", SlotNeed::kRequired);
void InstallProgressClientPort(const ProgressClientPort* port) {
  progressClientPortSlot.Fill(port != nullptr);
  gPortInstalled = port != nullptr;
  gPort = port ? *port : ProgressClientPort{};
}

// Points at the stored copy, so a later install changes what an earlier caller's pointer shows.
const ProgressClientPort* InstalledProgressClientPort() { return gPortInstalled ? &gPort : nullptr; }

ProgressIndicator::ProgressIndicator(ConstStringPtr givenTitle, uint8_t givenKind, uint32_t givenFlags)
    : flags(givenFlags | kProgressAlwaysSet), kind(givenKind) {
  TitleOf(givenTitle, givenKind, title);
}

ProgressIndicator::~ProgressIndicator() { FreeHandle(savedTitle); }

void ProgressIndicator::Report(bool) {}

// Changes only the title, kind and flags; the values and the learned step carry over into the
// nested progress.
void ProgressIndicator::Restart(ConstStringPtr newTitle, uint8_t newKind, uint32_t newFlags) {
  flags = newFlags | kProgressAlwaysSet;
  kind = newKind;
  TitleOf(newTitle, newKind, title);
  dirty = 1;
}

void ProgressIndicator::RestoreTitle() {
  if (!savedTitle) return;
  std::memcpy(title, *savedTitle, size_t((*savedTitle)[0]) + 1);
  FreeHandle(savedTitle);
  // Cleared so that the destructor doesn't free the handle again and the next temporary title
  // saves afresh.
  savedTitle = nullptr;
  flags &= ~kProgressTemporaryTitle;
}

void ProgressIndicator::SetTemporaryTitle(ConstStringPtr temporary) {
  if (!temporary) return;
  // Only the first temporary title saves the old one; a second in a row replaces the text, and
  // RestoreTitle still brings back the original. If the allocation fails, the title stays as it
  // was.
  if (!savedTitle) {
    savedTitle = AllocHandle(int32_t(title[0]) + 1);
    if (!savedTitle) return;
    std::memcpy(*savedTitle, title, size_t(title[0]) + 1);
  }
  std::memcpy(title, temporary, size_t(temporary[0]) + 1);
  flags |= kProgressTemporaryTitle;
}

// 0x04 is always set, so of the two time bits only the temporary title's
// tells a report by time from one by count.
bool ProgressIndicator::Due() const {
  if (flags & kProgressEveryUpdate) return true;
  if (flags & kProgressTemporaryTitle) return CurrentTicks() - lastReportTick > kByTimeTicks;
  return current >= threshold;
}

// With valueOnly neither argument is stored, and the call only checks whether the old values are
// due. A maximum of -1 keeps the present one.
void ProgressIndicator::Update(int32_t newCurrent, int32_t newMaximum, bool valueOnly) {
  bool maximumChanged = false;
  if (!valueOnly) {
    if (newMaximum != -1 && newMaximum != maximum) {
      maximum = newMaximum;
      // A new maximum makes the next report due for any current value from 0 up and keeps the time
      // before it out of the step's adaptation.
      threshold = 0;
      lastReportTick = 0;
      maximumChanged = true;
    }
    current = newCurrent;
  }
  if (!Due()) return;
  // Tick 0 is reserved for "no report yet", so a clock reading of 0 is stored as 1.
  const uint32_t now = CurrentTicks() ? CurrentTicks() : 1;
  if (lastReportTick != 0) {
    const uint32_t elapsed = now - lastReportTick;
    // Reports that keep coming fast (every update asked for) double the
    // step each time: it stops growing at a quarter of the 32-bit range.
    constexpr int32_t kLargestStep = 0x1FFFFFFF;
    // From a client's step of 127, a gap under 50 ticks gives 256, less one below: 255. A gap over
    // 70 gives 64, then 63. Anything between adds one and takes it off again, leaving 127.
    if (elapsed < fastLimit) step = step < kLargestStep ? 2 * step + 2 : kLargestStep;
    else if (elapsed > slowLimit) step = (step + 1) / 2;
    else if (step < kLargestStep) step = step + 1;
    if (step > 0) --step;
    // Near the top of the range the sum would overflow, so the threshold is held at INT32_MAX.
    threshold = current > INT32_MAX - step ? INT32_MAX : current + step;
  }
  lastReportTick = now;
  Report(maximumChanged);
  dirty = 0;
}

ClientProgress::ClientProgress(ConstStringPtr givenTitle, uint8_t givenKind, uint32_t givenFlags)
    : ProgressIndicator(givenTitle, givenKind, givenFlags & ~kProgressDelayedWindow) {
  fastLimit = kClientFastTicks;
  slowLimit = kClientSlowTicks;
  step = kClientStep;
  // Counts the first pause interval from the start of the progress.
  CurrentProcessProgress().lastPauseTick = CurrentTicks();
  ChangeModalCount(1);
}

// The client's 2-byte answer: -1 (or a connection going away) asks to stop.
static int16_t ReadClientAnswer(const ProgressClientPort& port) {
  uint8_t answer[2] = {0, 0};
  const int16_t err = port.readFrom(answer, 2);
  // A failed read counts as a stop too. The bytes FF FF load as 65535, which is -1 as int16_t.
  if (err != 0 || (CurrentProcessContext && CurrentProcessContext->closeRequested)) return -1;
  return int16_t(LoadLE16(answer));
}

void ClientProgress::Report(bool) {
  const ProgressClientPort* port = InstalledProgressClientPort();
  if (!port) return;
  // The first report sends only the maximum and reads no answer. Each later one sends a zero word
  // and the current value, then waits for the client's two bytes.
  if (!replySent) {
    uint8_t reply[4];
    StoreLE32(reply, uint32_t(maximum));
    port->reply(reply, 4, 0);
    replySent = 1;
  } else {
    uint8_t record[6];
    StoreLE16(record, 0);
    StoreLE32(record + 2, uint32_t(current));
    port->writeMore(record, 6);
    if (ReadClientAnswer(*port) == -1) progressStopRequested = 1;
  }
  Throttle();
}

void ClientProgress::Throttle() {
  ProcessProgress& state = CurrentProcessProgress();
  const uint32_t now = CurrentTicks();
  // The tick moves on only after a real pause, so once 60 ticks have passed, each report checks
  // for a new connection until one causes a pause. The raised priority class stays until Finish
  // sets it back to 0.
  if (now - state.lastPauseTick <= kPauseAfterTicks) return;
  SetProcessPriorityClass(IndicatorSelf(), 1);
  if (!ConnectionJustAccepted(now)) return;
  DelayProcess(IndicatorSelf(), kPauseTicks);
  Yield();
  // Read again because now dates from before the pause.
  CurrentProcessProgress().lastPauseTick = CurrentTicks();
}

void ClientProgress::Finish() {
  if (const ProgressClientPort* port = InstalledProgressClientPort()) {
    if (replySent) {
      uint8_t record[6];
      StoreLE16(record, uint16_t(port->requestError ? port->requestError() : 0));
      // A value of -1 marks the end record; without an error its bytes are 00 00 FF FF FF FF.
      StoreLE32(record + 2, 0xFFFFFFFFu);
      port->writeMore(record, 6);
      // Assigned both ways, unlike in Report: a stop asked for earlier has to be noticed before
      // the progress ends, or this answer may clear it.
      progressStopRequested = ReadClientAnswer(*port) == -1 ? 1 : 0;
    } else {
      // The plain reply carries the request's error: an operation that
      // failed before its first report is not answered as done.
      port->reply(nullptr, 0, port->requestError ? port->requestError() : 0);
    }
  }
  // Balances the constructor, with or without a port.
  ChangeModalCount(-1);
  SetProcessPriorityClass(IndicatorSelf(), 0);
}

WindowProgress::WindowProgress(ConstStringPtr givenTitle, uint8_t givenKind, uint32_t givenFlags, uint8_t givenLook)
    : ProgressIndicator(givenTitle, givenKind, givenFlags),
      look(givenLook == 255 ? progressStructureLook : givenLook),
      creationTick(CurrentTicks()) {
  if (!(flags & kProgressDelayedWindow)) Open();
}

void WindowProgress::Open() {
  ProcessProgress& state = CurrentProcessProgress();
  // One window per process: a second object stays closed, and its own windowOpen stays false so
  // that its Finish leaves the first one's flag alone.
  if (state.windowOpen || state.messagesOff) return;
  state.windowOpen = 1;
  windowOpen = true;
  if (ProgressHookProc hook = InstalledProgressHook()) {
    int16_t message[8] = {kHookOpen};
    int32_t first = 0, second = 0, third = kind;
    int16_t stop = 0;
    hook(message, &hookWindow, title, &first, &second, &third, &stop);
    if (hookWindow) windowReference = kHookWindowReference;
    return;
  }
  // A saved rectangle is used whole. Otherwise the 1024 by 768 screen gives left 352, top 90,
  // right 672, bottom 200, or left 694, top 578, right 1014, bottom 688 at the bottom right.
  if (state.hasSavedRect) {
    window = state.savedRect;
  } else if (flags & kProgressBottomRight) {
    window.left = int16_t(kProgressScreen.right - kRightInset);
    window.top = int16_t(kProgressScreen.bottom - kBottomInset);
  } else {
    window.left = int16_t((kProgressScreen.right - kProgressScreen.left - kWindowWidth) / 2);
    window.top = kWindowTop;
  }
  if (!state.hasSavedRect) {
    window.right = int16_t(window.left + kWindowWidth);
    window.bottom = int16_t(window.top + kWindowHeight);
  }
  windowDefinition = (flags & kProgressMovableModal) ? kMovableModalDefinition : kProgressWindowDefinition;
  const int16_t width = int16_t(window.right - window.left);
  const int16_t height = int16_t(window.bottom - window.top);
  bar = look ? Rect{35, 10, 51, 310} : Rect{35, 5, 59, 315};
  // In the default 320 by 110 window the button spans 115 to 205 across and 70 to 90 down; it
  // follows the window's size, while the bar's rectangle is fixed.
  stopButton = Rect{int16_t(height - 40), kStopInset, int16_t(height - 20), int16_t(width - kStopInset)};
}

void WindowProgress::Report(bool) {
  const ProcessProgress& state = CurrentProcessProgress();
  // A delayed window opens at the first due report 61 ticks or more after creation, so a shorter
  // operation never shows one.
  if (!windowOpen && (flags & kProgressDelayedWindow) && !state.messagesOff &&
      CurrentTicks() - creationTick >= kDelayedOpenTicks)
    Open();
  if (!windowOpen) return;
  if (ProgressHookProc hook = InstalledProgressHook()) {
    int16_t message[8] = {kHookUpdate};
    int32_t first = current, second = maximum, third = 0;
    int16_t stop = 0;
    hook(message, &hookWindow, title, &first, &second, &third, &stop);
    return;
  }
  windowReference = int32_t(look) + kHookWindowReference;
}

void WindowProgress::Finish() {
  if (!windowOpen) return;
  ProcessProgress& state = CurrentProcessProgress();
  if (ProgressHookProc hook = InstalledProgressHook()) {
    int16_t message[8] = {kHookClose};
    int32_t first = current, second = maximum, third = 0;
    int16_t stop = 0;
    hook(message, &hookWindow, title, &first, &second, &third, &stop);
  } else {
    // The next window of this process opens where this one was. With a hook no rectangle was
    // computed, so none is saved.
    state.savedRect = window;
    state.hasSavedRect = 1;
  }
  state.windowOpen = 0;
  windowOpen = false;
}
