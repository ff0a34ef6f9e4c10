/*
 * Runs a process inside the server that starts full and log backups when they fall due, and shows
 * a small window to set them. One record of two equal halves holds both schedules; it is loaded
 * from the default project file, edited by clicks and written back after a change or a start. A
 * start is handed to the host, and the process then watches a state resource until its state word
 * is idle again and takes the result from there. The event loop checks due times only on turns
 * that bring no event, so clicks and redraws come first.
 */
#include "plugins/qzbackup/backup_scheduler.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/framework.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "plugins/qzbackup/backup_dialogs.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_log.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_text.h"

namespace qzbackup {

namespace {

constexpr ResType kScheduleType = FourCC("Parm");
constexpr ResType kStateType = FourCC("boto");
// Seven 32-bit words, so the state resource must have at least 28 bytes before a word is read or
// written.
constexpr int32_t kStateWords = 7;
constexpr int16_t kSchedulerWindowDefinition = 1984;
constexpr int16_t kSchedulerWindowKind = 14;
constexpr uint32_t kLoopDelayTicks = 60;
// The process's name and stack (negative: 128000 bytes without the forms'
// context).
constexpr uint8_t kSchedulerName[] = "\x11$Backup Scheduler";
constexpr int32_t kSchedulerStack = -128000;

// Boxes of the window, local coordinates (top, left, bottom, right).
constexpr Rect kLineBoxes[2] = {{23, 30, 36, 230}, {60, 30, 73, 230}};
// In each pair the first box belongs to the full schedule and the second to the log schedule, 37
// pixels lower. Drawing and click tests use the same boxes, so moving one moves both.
constexpr Rect kLabelBoxes[2] = {{4, 28, 17, 93}, {41, 28, 54, 93}};
constexpr Rect kCheckBoxes[2] = {{4, 9, 16, 23}, {41, 9, 53, 23}};
constexpr Rect kUnitBoxes[2] = {{3, 130, 22, 215}, {40, 130, 59, 215}};
constexpr Rect kCountArrows[2] = {{3, 95, 18, 105}, {40, 95, 55, 105}};
constexpr Rect kNextTimeButtons[2] = {{19, 11, 32, 24}, {56, 11, 69, 24}};

// Both halves have the same field offsets; only this start differs, so a field is always reached
// by kind plus offset.
int32_t Base(int16_t kind) { return kind == kScheduledLog ? kScheduleHalf : 0; }

// The process's own state: one scheduler per server.
struct SchedulerState {
  WindowPtr window = nullptr;
  ControlHandle checks[2] = {nullptr, nullptr};
  MenuHandle units = nullptr;
  // The working copy: clicks and starts change it first, and SaveSchedule then writes it to the
  // project file.
  uint8_t record[kScheduleSize] = {};
  int16_t folder = 0;
  int16_t font = 0;
  // This size and font 0 stay in use when the 'FoSi' resource has fewer than 4 bytes.
  int16_t size = 12;
};
SchedulerState& State() {
  // Shared by the process and DisposeSchedulerWindow, which can be called from outside the
  // process; hence the tests for a null window in the drawing code and the event loop.
  static SchedulerState state;
  return state;
}

void DefaultProjectName(StringPtr name) { BackupString(kRunTexts, kProjectFileItem, name); }

// The default project file opened for reading and writing, with the
// backup byte order installed; 0 when it does not open.
int16_t OpenDefaultProjectFile(int16_t folder) {
  // The caller closes the returned file. Both callers note the current resource file before this
  // call and select it again after closing, so an open here leaves their selection unchanged.
  Str255 name;
  DefaultProjectName(name);
  FileSpec spec{};
  if (name[0] == 0 || MakeFileSpec(folder, 0, name, &spec) != 0) return 0;
  const int16_t ref = OpenResourceFileFromSpec(&spec, 3);
  if (ref <= 0) return 0;
  SetResourceSwapProc(ref, BackupSwapProc);
  return ref;
}

// Puts the record into the open file as 'Parm' 10779 and writes the file.
void PutSchedule(int16_t ref, const uint8_t* record) {
  // `ref` must already be the current resource file, because both the search and the adding of an
  // entry work on the current one. An existing entry is resized and overwritten in place, so the
  // file keeps a single record.
  Handle kept = FetchResourceFromCurrent(kScheduleType, kSchedulerResource);
  if (kept != nullptr) ResizeHandle(kept, kScheduleSize);
  if (kept != nullptr && HandleByteSize(kept) == kScheduleSize) {
    std::memcpy(*kept, record, kScheduleSize);
    ChangedResource(kept);
  } else {
    Handle fresh = AllocHandle(kScheduleSize);
    if (fresh == nullptr) return;
    std::memcpy(*fresh, record, kScheduleSize);
    const uint8_t noName[1] = {0};
    AddResourceEntry(fresh, kScheduleType, kSchedulerResource, noName);
    // An entry that was really added reports `ref` as its home and belongs to that file from then
    // on. Otherwise the handle is still this function's to free.
    if (HomeResourceFile(fresh) != ref) {
      CheckErr(LastResourceError(), "AddResource Parm");
      FreeHandle(fresh);
      return;
    }
  }
  UpdateResFile(ref);
  CheckErr(LastResourceError(), "UpdateResFile Parm");
}

std::string TextOf(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Kinds are 1 and 2, and callers add the kind to a base: item 1 is the window title, 2 and 3
// precede the next start, 4 and 5 show while a start is under way, 6 and 7 are the labels, 8 and 9
// open the alert.
std::string Item(int16_t item) {
  Str255 text;
  BackupString(kSchedulerTexts, item, text);
  return TextOf(text);
}

std::string MessageText(int32_t code) {
  Str255 text;
  BackupString(kBackupMessageList, BackupMessageItem(int16_t(code)), text);
  return TextOf(text);
}

std::string DateTimeText(uint32_t seconds) {
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d - %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
  return text;
}

uint32_t Now() {
  uint32_t now = 0;
  (void)ReadClockSeconds(&now);  // the clock always answers
  return now;
}

void Yield() {
  EntryParamBlock y{};
  // A refused turn only lets this process go on sooner.
  (void)CallBackupHost(EX_PROCESS_YIELD, &y);
}

void UseWindowFont() {
  SetTextFont(State().font);
  SetTextSize(State().size);
}

// A text in a box, erased first, left aligned on the box's last line.
void DrawInBox(const Rect& box, const std::string& text) {
  ResetPen();
  EraseRectArea(&box);
  UseWindowFont();
  FontInfo info{};
  GetFontMetrics(&info);
  // At most 255 bytes are drawn, and the text then loses one byte at a time until it fits. A
  // status line has 230 - 30 = 200 pixels.
  int16_t count = int16_t(text.size() > 255 ? 255 : text.size());
  while (count > 0 && MeasureTextRun(text.data(), 0, count) > box.right - box.left) --count;
  // Text is drawn from its baseline, so the font's descent is taken off to keep the lowest strokes
  // inside the box.
  MovePenTo(box.left, int16_t(box.bottom - info.descent));
  DrawTextRun(text.data(), 0, count);
}

void DrawLine(int16_t kind, const std::string& text) {
  SchedulerState& s = State();
  // A backup can be started while no window exists; the line is then simply not drawn.
  if (s.window == nullptr) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(reinterpret_cast<GrafPtr>(s.window));
  DrawInBox(kLineBoxes[kind - 1], text);
  SetCurrentPort(saved);
}

std::string UnitName(int32_t unit) {
  Str255 text{};
  // The menu has the four units as items 1 to 4. Another value, or a menu that did not load, gives
  // an empty name.
  if (State().units != nullptr && unit >= 1 && unit <= 4) ReadMenuItemText(State().units, int16_t(unit), text);
  return TextOf(text);
}

void DrawUnitBox(int16_t kind) {
  const Rect& box = kUnitBoxes[kind - 1];
  ResetPen();
  EraseRectArea(&box);
  // The frame gives up one pixel at the right and bottom for the shadow lines drawn next. They
  // start one pixel in from the corner, which makes the box look raised.
  Rect frame = box;
  frame.right = int16_t(frame.right - 1);
  frame.bottom = int16_t(frame.bottom - 1);
  OutlineRect(&frame);
  MovePenTo(box.right - 1, int16_t(box.top + 1));
  DrawLineTo(box.right - 1, int16_t(box.bottom - 1));
  MovePenTo(int16_t(box.left + 1), int16_t(box.bottom - 1));
  DrawLineTo(box.right - 1, int16_t(box.bottom - 1));
  UseWindowFont();
  const std::string name = UnitName(ScheduleField16(State().record, kind, kScheduleUnit));
  MovePenTo(int16_t(box.left + 5), int16_t(box.bottom - 5));
  DrawTextRun(name.data(), 0, int16_t(name.size()));
}

// The two status lines: a schedule's last result, or when it is on the
// time of its next start.
void DrawScheduleTexts() {
  const uint8_t* record = State().record;
  for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) {
    // A result other than 0 hides the next start until it is cleared. A schedule that is off and
    // has no result gives an empty text, which still erases the old line.
    const int32_t result = ScheduleField32(record, kind, kScheduleResult);
    std::string text;
    if (result != 0) text = MessageText(result);
    else if (ScheduleField16(record, kind, kScheduleEnabled) == 1)
      text = Item(int16_t(kind + 1)) + DateTimeText(uint32_t(ScheduleField32(record, kind, kScheduleNext)));
    DrawLine(kind, text);
  }
}

void DrawSchedulerWindow(WindowPtr window) {
  SchedulerState& s = State();
  if (window == nullptr) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(reinterpret_cast<GrafPtr>(window));
  // The picture goes first because it covers the whole content; labels, lines and controls are
  // drawn on top of it.
  if (PicHandle picture = FetchResource(FourCC("PICT"), kSchedulerResource)) {
    Rect frame{};
    if (PictureFrameRect(picture, &frame)) {
      Rect at{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
      (void)DrawPictureInRect(picture, &at);  // a picture that does not play leaves the window plain
    }
  }
  ResetPen();
  for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind)
    DrawInBox(kLabelBoxes[kind - 1], Item(int16_t(kind + 5)));
  SetCurrentPort(saved);
  DrawScheduleTexts();
  // The status lines have put the earlier port back, so the window's port is set again for the
  // counts, unit boxes and controls.
  SetCurrentPort(reinterpret_cast<GrafPtr>(window));
  DrawPercentValues(s.record);
  for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) DrawUnitBox(kind);
  for (ControlHandle c : s.checks)
    if (c != nullptr) DrawControlRecord(c);
  SetCurrentPort(saved);
}

void EndProcess() {
  EntryParamBlock end{};
  // The process ends here whatever the host answers.
  (void)CallBackupHost(EX_TERMINATE_PROCESS, &end);
}

// Right and bottom edges lie outside, so a point on the border of two touching boxes belongs to
// one of them only.
bool Inside(const Rect& r, Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// A click in the window's content: the switches and the unit pop-ups.
void HandleClick(Point global) {
  SchedulerState& s = State();
  GrafPtr saved = CurrentPort();
  // The conversion to local coordinates uses the current port, so the window's port has to be set
  // before it. `global` is kept as it came, since the pop-up menu takes that form.
  SetCurrentPort(reinterpret_cast<GrafPtr>(s.window));
  Point local = global;
  GlobalToLocalPoint(&local);
  bool changed = false;
  // Remembers which schedules this click turned on; their first due time is worked out at the end,
  // from the time when tracking is over.
  bool switchedOn[2] = {false, false};
  ControlHandle hit = nullptr;
  if (FindControlPart(local, s.window, &hit) != 0 && hit != nullptr &&
      TrackControlPart(hit, local, nullptr) != 0) {
    for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) {
      if (hit != s.checks[kind - 1]) continue;
      // Anything other than 1 counts as off, so the first click on such a value turns the schedule
      // on.
      const int32_t on = ScheduleField16(s.record, kind, kScheduleEnabled) == 1 ? 0 : 1;
      SetScheduleField16(s.record, kind, kScheduleEnabled, on);
      SetControlRecordValue(hit, int16_t(on));
      switchedOn[kind - 1] = on == 1;
      changed = true;
    }
  } else {
    for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) {
      if (!Inside(kUnitBoxes[kind - 1], local) || s.units == nullptr) continue;
      const int32_t unit = ScheduleField16(s.record, kind, kScheduleUnit);
      const int32_t choice = PopUpMenuChoice(s.units, global, int16_t(unit), s.font, s.size, true);
      // The low 16 bits carry the item, and a choice of 0 means the menu was left without one.
      // Picking the unit already set counts as no change and saves nothing.
      const int16_t item = int16_t(choice & 0xFFFF);
      if (choice != 0 && item != unit) {
        SetScheduleField16(s.record, kind, kScheduleUnit, item);
        changed = true;
      }
    }
  }
  for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) {
    if (Inside(kCountArrows[kind - 1], local)) {
      int16_t count = int16_t(ScheduleField16(s.record, kind, kScheduleCount));
      if (TrackPercentArrows(local, kCountArrows[kind - 1], &count)) {
        SetScheduleField16(s.record, kind, kScheduleCount, count);
        changed = true;
      }
    }
    // The button works only for a schedule that is on, since one that is off has no next start to
    // set.
    if (Inside(kNextTimeButtons[kind - 1], local) && ScheduleField16(s.record, kind, kScheduleEnabled) == 1) {
      uint32_t next = uint32_t(ScheduleField32(s.record, kind, kScheduleNext));
      int16_t notify = int16_t(ScheduleField16(s.record, kind, kScheduleNotify));
      int16_t onlyChanged = int16_t(ScheduleField16(s.record, kind, kScheduleOnlyChanged));
      const uint32_t was = next;
      if (TrackScheduleButton(kNextTimeButtons[kind - 1], Now(), &next, &notify, &onlyChanged)) {
        // A new time also clears the last result, which would otherwise keep the new time from
        // showing in the status line.
        if (next != was) {
          SetScheduleField32(s.record, kind, kScheduleNext, next);
          SetScheduleField32(s.record, kind, kScheduleResult, 0);
        }
        SetScheduleField16(s.record, kind, kScheduleNotify, notify);
        SetScheduleField16(s.record, kind, kScheduleOnlyChanged, onlyChanged);
        changed = true;
      }
      // Whatever port the call left behind, the next round tracks in this window again.
      SetCurrentPort(reinterpret_cast<GrafPtr>(s.window));
    }
  }
  SetCurrentPort(saved);
  // Any click that reaches this function clears both result words, even one that hits nothing. A
  // later start that is skipped reads its word as it stands, and so does not bring an old failure
  // back.
  if (Handle state = ScheduleStateResource()) {
    SetStateWordOf(state, kFullResultWord, 0);
    SetStateWordOf(state, kLogResultWord, 0);
  }
  const uint32_t now = Now();
  for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) {
    if (!switchedOn[kind - 1]) continue;
    // Turning a schedule on counts from this moment: count 2 with unit 2 makes the first start due
    // in 7200 seconds, whatever due time was stored before.
    SetScheduleField32(s.record, kind, kScheduleLastStart, now);
    SetScheduleField32(s.record, kind, kScheduleNext,
                       AdvanceDueTime(now, now, ScheduleField16(s.record, kind, kScheduleCount),
                                      ScheduleField16(s.record, kind, kScheduleUnit)));
    SetScheduleField32(s.record, kind, kScheduleResult, 0);
  }
  if (changed && !SaveSchedule(s.folder, s.record)) DebugTrace("schedule not saved");
  DrawSchedulerWindow(s.window);
}

}  // namespace

// Can be called twice: each pointer is cleared after its disposal, so a second call finds nothing
// to do. The event loop takes the null window as its sign to end.
void DisposeSchedulerWindow() {
  SchedulerState& s = State();
  for (ControlHandle& c : s.checks) {
    if (c != nullptr) DisposeControlRecord(c);
    c = nullptr;
  }
  if (s.window != nullptr) {
    // Nothing keeps drawing into the closed window.
    if (CurrentPort() == reinterpret_cast<GrafPtr>(s.window)) SetCurrentPort(nullptr);
    DisposeWindowRecord(s.window);
  }
  s.window = nullptr;
  if (s.units != nullptr) DisposeMenuRecord(s.units);
  s.units = nullptr;
}

int32_t ScheduleField16(const uint8_t* record, int16_t kind, int32_t at) {
  // The cast brings the sign back, so stored bytes FF FF read as -1 and not 65535. The record is
  // little-endian on every machine and needs no alignment.
  return int16_t(LoadLE16(record + Base(kind) + at));
}
int32_t ScheduleField32(const uint8_t* record, int16_t kind, int32_t at) {
  return int32_t(LoadLE32(record + Base(kind) + at));
}
void SetScheduleField16(uint8_t* record, int16_t kind, int32_t at, int32_t value) {
  StoreLE16(record + Base(kind) + at, uint16_t(value));
}
void SetScheduleField32(uint8_t* record, int16_t kind, int32_t at, uint32_t value) {
  StoreLE32(record + Base(kind) + at, value);
}

// All zero means both schedules are off, with no due time and no result. Count 1 with unit 3 is
// one day, the interval a schedule has when it is first turned on.
void DefaultSchedule(uint8_t* record) {
  std::memset(record, 0, kScheduleSize);
  for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) {
    SetScheduleField16(record, kind, kScheduleCount, 1);
    SetScheduleField16(record, kind, kScheduleUnit, 3);
  }
}

// Units 1 to 4 are minutes, hours, days and weeks, and an unknown unit counts as days. A count of
// 0 or less counts as 1, so a record never filled in still moves forward: count 0 with unit 2
// gives 3600.
uint32_t IntervalSeconds(int32_t count, int32_t unit) {
  const uint32_t n = count <= 0 ? 1u : uint32_t(count);
  const uint32_t step = unit == 1 ? 60u : unit == 2 ? 3600u : unit == 4 ? 604800u : 86400u;
  return n * step;
}

// Moves a due time on by whole intervals, which keeps its time of day, until it lies later than
// now - 60. With due 1000, now 10000 and a step of 3600, the first step gives 4600, below the
// floor of 9940; two more give 11800. The sums use 64 bits, and a result beyond 32 bits stops at
// the largest value instead of wrapping to an early time.
uint32_t AdvanceDueTime(uint32_t due, uint32_t now, int32_t count, int32_t unit) {
  const uint64_t step = IntervalSeconds(count, unit);
  const uint64_t floor = now > 60 ? uint64_t(now) - 60 : 0;
  uint64_t next = uint64_t(due) + step;
  // A due time far behind moves on in whole intervals, counted at once.
  if (next <= floor) next += ((floor - next) / step + 1) * step;
  return next > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(next);
}

// Looks the resource up from the plug-in's own file and selects the caller's file again. The
// handle belongs to the resource, so callers do not free it. Null means that it is missing or
// could not be widened.
Handle ScheduleStateResource() {
  const int16_t kept = CurrentResourceFile();
  const int16_t own = BackupResourceFile();
  if (own > 0) SelectResourceFile(own);
  Handle h = FetchResource(kStateType, kSchedulerResource);
  SelectResourceFile(kept);
  if (h == nullptr) return nullptr;
  if (HandleByteSize(h) < kStateWords * 4) {
    // A short record is widened with zeros: the run and the scheduler
    // both write its last words.
    const int32_t had = HandleByteSize(h);
    // The old size is noted before the resize because only the bytes behind it are cleared; the
    // words already there keep their values.
    ResizeHandle(h, kStateWords * 4);
    if (HandleByteSize(h) < kStateWords * 4) return nullptr;
    std::memset(*h + had, 0, size_t(kStateWords * 4 - had));
  }
  return h;
}

int32_t StateWordOf(Handle state, int32_t word) {
  return int32_t(LoadLE32(reinterpret_cast<const uint8_t*>(*state) + word * 4));
}
void SetStateWordOf(Handle state, int32_t word, int32_t value) {
  StoreLE32(reinterpret_cast<uint8_t*>(*state) + word * 4, uint32_t(value));
}

// `record` is usable after either answer: it has the defaults when the project does not open. A
// project without a full-size entry gets the defaults written into it, so later loads find one.
bool LoadSchedule(int16_t folder, uint8_t* record) {
  DefaultSchedule(record);
  const int16_t kept = CurrentResourceFile();
  const int16_t ref = OpenDefaultProjectFile(folder);
  if (ref == 0) return false;
  SelectResourceFile(ref);
  Handle found = FetchResourceFromCurrent(kScheduleType, kSchedulerResource);
  if (found != nullptr && HandleByteSize(found) >= kScheduleSize) std::memcpy(record, *found, kScheduleSize);
  else PutSchedule(ref, record);
  CloseResourceFile(ref);
  SelectResourceFile(kept);
  return true;
}

bool SaveSchedule(int16_t folder, const uint8_t* record) {
  // Noted before the open and selected again after the close, so the caller's resource lookups go
  // on in the file they used before.
  const int16_t kept = CurrentResourceFile();
  const int16_t ref = OpenDefaultProjectFile(folder);
  if (ref == 0) return false;
  SelectResourceFile(ref);
  PutSchedule(ref, record);
  CloseResourceFile(ref);
  SelectResourceFile(kept);
  return true;
}

// Answers false only when the process is asked to quit during the wait; the record is then neither
// moved on nor saved. Any other outcome, a refusal or a skipped run included, answers true.
bool StartScheduledBackup(int16_t kind, uint8_t* record, int16_t folder, uint32_t now) {
  Handle state = ScheduleStateResource();
  // While another backup holds the state, nothing is changed. The schedule stays due, so a later
  // turn of the event loop tries again.
  if (state == nullptr || StateWordOf(state, kStateWord) != kStateIdle) return true;
  const int32_t resultWord = kind == kScheduledFull ? kFullResultWord : kLogResultWord;
  DrawLine(kind, Item(int16_t(kind + 3)));
  bool start = true;
  if (kind == kScheduledLog) {
    EntryParamBlock info{};
    const int16_t asked = CallBackupHost(EX_HOST_INFO, &info);
    // A log backup needs a log: 0 or -1 here means that the host has none, and that becomes the
    // schedule's result without a run.
    if (asked != 0 || info.second == 0 || info.second == -1) {
      SetStateWordOf(state, resultWord, kBackupNoLog);
      start = false;
    }
  }
  EntryParamBlock counters{};
  if (CallBackupHost(EX_STRUCTURE_HANDLES, &counters) == 0 && counters.handle != nullptr) {
    Handle directory = static_cast<Handle>(counters.handle);
    // The two counters end at byte 18 + 4 = 22, so a shorter block is not read and the backup
    // starts without comparing.
    if (*directory != nullptr && HandleByteSize(directory) >= 22) {
      int32_t first, second;
      std::memcpy(&first, *directory + 14, 4);
      std::memcpy(&second, *directory + 18, 4);
      if (ScheduleField16(record, kind, kScheduleOnlyChanged) == 1 &&
          first == ScheduleField32(record, kind, kScheduleCounter1) &&
          second == ScheduleField32(record, kind, kScheduleCounter2))
        start = false;
      // Noted before the run begins, so a counter that moves while the backup works differs at the
      // next due time and counts as a change.
      SetScheduleField32(record, kind, kScheduleCounter1, uint32_t(first));
      SetScheduleField32(record, kind, kScheduleCounter2, uint32_t(second));
    }
  }
  if (start) {
    for (int i = 0; i < 5; ++i) Yield();
    // Set before the host is called. Set afterwards, it could overwrite the idle state of a run
    // that had already ended, and the wait below would not finish.
    SetStateWordOf(state, kStateWord, kStateRequested);
    EntryParamBlock run{};
    run.long1 = kind;
    const int16_t refused = CallBackupHost(EX_StartIntegral, &run);
    if (refused != 0) {
      // No run will bring the state back: the refusal is the result.
      DebugTrace("EX_StartIntegral error");
      SetStateWordOf(state, kStateWord, kStateIdle);
      SetStateWordOf(state, resultWord, refused);
    }
    // The wait takes the process's events, so that a quit ends it at once
    // (the run's result is then not waited for).
    while (StateWordOf(state, kStateWord) != kStateIdle) {
      EventRecord event{};
      if (WaitEventInProcess(BackupResourceFile(), &event, 2) && event.kind == kQuitProcessKind) return false;
    }
    // The run may have taken hours. With the time read again, starts that fell due more than a
    // minute before its end are passed over instead of being made up one after another.
    now = Now();
  }
  // Every path meets here: a finished run, a refused one, a missing log and a skipped start all
  // leave their result in this word.
  const int32_t result = StateWordOf(state, resultWord);
  SetScheduleField32(record, kind, kScheduleResult, uint32_t(result));
  if (result != 0 && ScheduleField16(record, kind, kScheduleNotify) == 1) {
    const std::string texts[3] = {Item(int16_t(kind + 7)), MessageText(result), DateTimeText(now)};
    DebugTrace((texts[0] + " " + texts[1] + " " + texts[2]).c_str());
    Str255 t[3];
    for (int i = 0; i < 3; ++i) SetPString(t[i], texts[i].c_str());
    (void)ShowBackupAlert(kSchedulerAlert, t[0], t[1], t[2]);
  }
  // The next start counts from the stored due time and not from now. A daily backup due at 02:00
  // that ends at 02:45 is due again at 02:00 the next day.
  SetScheduleField32(record, kind, kScheduleLastStart, now);
  SetScheduleField32(record, kind, kScheduleNext,
                     AdvanceDueTime(uint32_t(ScheduleField32(record, kind, kScheduleNext)), now,
                                    ScheduleField16(record, kind, kScheduleCount),
                                    ScheduleField16(record, kind, kScheduleUnit)));
  if (!SaveSchedule(folder, record)) DebugTrace("schedule not saved");
  return true;
}

bool StartSchedulerProcess() {
  EntryParamBlock start{};
  start.handle = reinterpret_cast<void*>(&BackupSchedulerProcess);
  start.long3 = kSchedulerStack;
  // The text is a length byte of 17, the 17 characters and the terminator, so sizeof copies 19
  // bytes.
  std::memcpy(start.text2, kSchedulerName, sizeof kSchedulerName);
  // An answer of 0 is not enough: the host must also have given a process number above 0.
  if (CallBackupHost(EX_PROCESS_NEW, &start) != 0 || start.long1 <= 0) {
    DebugTrace("scheduler process not started");
    return false;
  }
  return true;
}

void BackupSchedulerProcess() {
  SchedulerState& s = State();
  // A process started again begins from an empty state and not from what an earlier one left.
  s = SchedulerState{};
  Yield();
  const int16_t own = BackupResourceFile();
  // The lookups of 'FoSi', 'PICT' and the menu below start from the current file, so the plug-in's
  // own is selected first.
  if (own > 0) SelectResourceFile(own);
  EntryParamBlock info{};
  if (CallBackupHost(EX_HOST_INFO, &info) == 0) s.folder = int16_t(info.long4);
  Handle size = FetchResource(FourCC("FoSi"), kSchedulerResource);
  PicHandle picture = FetchResource(FourCC("PICT"), kSchedulerResource);
  Rect frame{};
  if (size == nullptr) DebugTrace("FoSi not found");
  if (picture == nullptr || !PictureFrameRect(picture, &frame)) DebugTrace("pict 10779 not found");
  // Without the picture there is no size for the window. Nothing has been made yet that needs
  // disposal, so the process just ends.
  if (size == nullptr || picture == nullptr) return EndProcess();
  if (HandleByteSize(size) >= 4) {
    s.font = int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*size)));
    s.size = int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*size) + 2));
  }
  if (!LoadSchedule(s.folder, s.record)) DebugTrace("no default project");
  // A state left at requested would make StartScheduledBackup turn away every start, so the
  // process begins by setting it to idle.
  if (Handle state = ScheduleStateResource()) SetStateWordOf(state, kStateWord, kStateIdle);

  // The window takes the picture's size, with its top left corner at 5 across and 45 down: a
  // picture of 240 by 80 gives right 245 and bottom 125.
  const Rect bounds{45, 5, int16_t(45 + frame.bottom - frame.top), int16_t(5 + frame.right - frame.left)};
  Str255 title;
  BackupString(kSchedulerTexts, 1, title);
  EntryParamBlock raise{};
  // The flag makes the next window float; without it the window opens as
  // an ordinary one.
  (void)CallBackupHost(EX_HOST_FLAG_RAISE, &raise);
  // Created hidden and shown further down, after its kind is set and the other processes have had
  // a turn.
  s.window = NewWindowRecord(nullptr, &bounds, title, false, kSchedulerWindowDefinition,
                             reinterpret_cast<WindowPtr>(-1), false, 0);
  if (s.window == nullptr) return EndProcess();
  s.window->windowKind = kSchedulerWindowKind;
  Yield();
  ShowWindowRecord(s.window);
  for (int16_t kind = kScheduledFull; kind <= kScheduledLog; ++kind) {
    const uint8_t noTitle[1] = {0};
    s.checks[kind - 1] = NewControlRecord(s.window, &kCheckBoxes[kind - 1], noTitle, true,
                                          int16_t(ScheduleField16(s.record, kind, kScheduleEnabled) == 1),
                                          0, 1, kCheckBoxDefinition, 0);
  }
  s.units = NewMenuFromResource(kSchedulerResource);

  bool quit = false;
  while (!quit) {
    EventRecord event{};
    const bool came = WaitEventInProcess(own, &event, 2);
    // No event gives 0, the turn on which due schedules are looked at.
    const int16_t kind = came ? event.kind : int16_t(0);
    // The window goes with the plug-in's teardown.
    if (kind == kQuitProcessKind || s.window == nullptr) break;
    if (kind == 0) {
      for (int16_t which = kScheduledFull; which <= kScheduledLog; ++which) {
        if (ScheduleField16(s.record, which, kScheduleEnabled) != 1) continue;
        // Read for each schedule, because a full backup just finished may have taken long enough
        // for the log backup to fall due. It then starts on the same turn.
        const uint32_t now = Now();
        if (now < uint32_t(ScheduleField32(s.record, which, kScheduleNext))) continue;
        if (!StartScheduledBackup(which, s.record, s.folder, now)) {
          // This break leaves only the inner loop; `quit` carries the request on to the event
          // loop.
          quit = true;
          break;
        }
        DrawSchedulerWindow(s.window);
      }
      if (quit) break;
      EntryParamBlock delay{};
      EntryParamBlock self{};
      // The delay is addressed by process number, so the process asks for its own first. It waits
      // 60 ticks, about a second, so a due time is noticed roughly that late at most while nothing
      // else goes on.
      if (CallBackupHost(EX_PROCESS_CURRENT, &self) == 0) {
        delay.long1 = self.long1;
        delay.long2 = kLoopDelayTicks;
        // Without the delay the loop only turns sooner.
        (void)CallBackupHost(EX_PROCESS_DELAY, &delay);
      }
    } else if (kind == kMouseDown) {
      WindowPtr where = nullptr;
      // Clicks on other windows, or on parts of this one outside its content, are left alone.
      if (FindWindowPart(event.point, &where) == kInContent && where == s.window) HandleClick(event.point);
    } else if (kind == kHighLevelEvent) {
      // The window system's handler for the event's class and id takes it.
      // A refusal is traced; the loop goes on.
      (void)CheckErr(ProcessHighLevelEvent(&event), "ProcessHighLevelEvent");
    } else if (kind == kUpdateEvent && reinterpret_cast<WindowPtr>(event.message) == s.window) {
      // The redraw stands between begin and end so that the window system takes the update as
      // answered; otherwise it would ask for it again. The content is erased first because the
      // picture may not play.
      BeginWindowUpdate(s.window);
      GrafPtr saved = CurrentPort();
      SetCurrentPort(reinterpret_cast<GrafPtr>(s.window));
      EraseRectArea(&s.window->port.portRect);
      SetCurrentPort(saved);
      DrawSchedulerWindow(s.window);
      EndWindowUpdate(s.window);
    }
  }
  // Every way out of the event loop comes here, so the controls, window and menu are released
  // before the host ends the process.
  DisposeSchedulerWindow();
  EndProcess();
}

}  // namespace qzbackup
