#include "plugins/qzbackup/backup_dialogs.h"

#include <cstdio>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/display_folder.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "plugins/qzbackup/backup_host.h"

namespace qzbackup {

namespace {

constexpr int16_t kCheckBoxItem = 5;
constexpr uint8_t kItemDisabledBit = 128;
constexpr int16_t kLargeScreenWidth = 640;
constexpr int16_t kLargeDialogOffset = 100;
constexpr int16_t kTopBand = 40;
constexpr uint8_t kEnterKey = 3, kBackspaceKey = 8, kTabKey = 9, kReturnKey = 13, kEscapeKey = 27;
constexpr uint8_t kLongestEntry = 16;
constexpr int16_t kBoxSide = 12;
// Rounds of the host's wait (2 ticks each) without input after which a
// dialog that no one can see gives up.
constexpr int32_t kUnseenIdleRounds = 300;
constexpr int32_t kWaitTicks = 2;
// The scheduler window's count arrows, local (top, left, bottom, right).
constexpr Rect kCountAreas[2] = {{3, 95, 18, 105}, {40, 95, 55, 105}};

bool InRect(const Rect& r, Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

Point LocalMouse() {
  Point p{};
  GetMousePoint(&p);
  return p;
}

// The font of the plug-in's small texts ('FoSi' 10779: number, size).
void UseFoSiFont() {
  int16_t font = 0, size = 12;
  if (Handle fosi = FetchResource(FourCC("FoSi"), 10779); fosi != nullptr && HandleByteSize(fosi) >= 4) {
    font = int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*fosi)));
    size = int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*fosi) + 2));
  }
  SetTextFont(font);
  SetTextSize(size);
}

void DrawCount(const Rect& rect, int16_t value) {
  UseFoSiFont();
  FontInfo info{};
  GetFontMetrics(&info);
  const int16_t h = int16_t(rect.right + 3), v = int16_t(rect.top + 11);
  const Rect behind{int16_t(v - info.ascent), h, int16_t(v + info.descent), int16_t(h + MeasureTextRun("99", 0, 2) + 2)};
  EraseRectArea(&behind);
  char digits[8];
  const int n = std::snprintf(digits, sizeof digits, "%d", value);
  MovePenTo(h, v);
  DrawTextRun(digits, 0, int16_t(n));
}

int16_t Stepped(int16_t value, int16_t step) {
  const int32_t next = int32_t(value) + step;
  return int16_t(next < kLowestCount ? kLowestCount : next > kHighestCount ? kHighestCount : next);
}

// --- the schedule dialog -----------------------------------------------------

class ScheduleDialog {
 public:
  ~ScheduleDialog() {
    if (dialog_ == nullptr) return;
    if (CurrentPort() == &dialog_->port) SetCurrentPort(saved_ == &dialog_->port ? nullptr : saved_);
    DisposeDialogRecord(dialog_);
  }
  bool Open(int16_t id) { return Show(LoadDialogResource(id, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)))); }
  bool OpenAlert(int16_t id) { return Show(LoadAlertResource(id, reinterpret_cast<WindowPtr>(intptr_t(-1)))); }
  bool Show(WindowPtr made) {
    dialog_ = made;
    if (dialog_ == nullptr) return false;
    saved_ = CurrentPort();
    if (const GDevice* screen = MainDisplayDevice()) {
      const Rect& s = screen->pixels.bounds;  // right and bottom inclusive
      const Rect placed = CentreDialogRect(dialog_->port.portRect, s.right - s.left + 1, s.bottom - s.top + 1);
      MoveWindowRecord(dialog_, placed.left, placed.top, true);
    }
    ShowWindowRecord(dialog_);
    SelectWindowRecord(dialog_);
    SetCurrentPort(&dialog_->port);
    return true;
  }
  void SetText(int16_t item, ConstStringPtr text) { SetDialogItemText(dialog_, item, text); }
  void Text(int16_t item, StringPtr text) const {
    text[0] = 0;
    GetDialogItemText(dialog_, item, text);
  }
  void Check(int16_t item, bool on) { checked_[item == kScheduleFlagAItem ? 0 : 1] = on; }
  bool Checked(int16_t item) const { return checked_[item == kScheduleFlagAItem ? 0 : 1]; }

  void Draw() {
    EraseRectArea(&dialog_->port.portRect);
    UseFoSiFont();
    FontInfo info{};
    GetFontMetrics(&info);
    const int16_t n = CountDialogItems(dialog_);
    for (int16_t item = 1; item <= n; ++item) {
      int16_t type = 0;
      Rect box{};
      if (!GetDialogItem(dialog_, item, &type, &box) || box.bottom <= box.top) continue;
      Str255 text;
      Text(item, text);
      const int16_t baseline = int16_t(box.bottom - info.descent - 2);
      DrawBackupDialogItem(type, box, text, baseline, item == kScheduleOkItem,
                           Checked(item), item == focus_);
    }
  }

  // The item an event chose (1 or 2), 0 while the dialog goes on.
  int16_t Take(const EventRecord& event) {
    if (event.kind == kMouseDown) return Click(event.point);
    if (event.kind != kKeyDown && event.kind != kAutoKey) return 0;
    const uint8_t c = uint8_t(event.message & 0xFF);
    if (c == kReturnKey || c == kEnterKey) return kScheduleOkItem;
    if (c == kEscapeKey || ((event.modifiers & kCommandKey) && c == '.')) return kScheduleCancelItem;
    if (event.modifiers & kCommandKey) return 0;
    if (c == kTabKey) {
      focus_ = focus_ == kScheduleDateItem ? kScheduleTimeItem : kScheduleDateItem;
      return 0;
    }
    Str255 text;
    Text(focus_, text);
    if (c == kBackspaceKey) {
      if (text[0] > 0) --text[0];
    } else if (c >= 32 && c < 127 && text[0] < kLongestEntry) {
      text[++text[0]] = c;
    } else {
      return 0;
    }
    SetText(focus_, text);
    return 0;
  }

  WindowPtr window() const { return dialog_; }

 private:
  int16_t Click(Point global) {
    Point local = global;
    GlobalToLocalPoint(&local);
    const int16_t n = CountDialogItems(dialog_);
    for (int16_t item = 1; item <= n; ++item) {
      int16_t type = 0;
      Rect box{};
      if (!GetDialogItem(dialog_, item, &type, &box) || !InRect(box, local) || (type & kItemDisabledBit)) continue;
      if (item == kScheduleOkItem || item == kScheduleCancelItem) return item;
      if (item == kScheduleFlagAItem || item == kScheduleFlagBItem) Check(item, !Checked(item));
      if (item == kScheduleDateItem || item == kScheduleTimeItem) focus_ = item;
      return 0;
    }
    return 0;
  }

  WindowPtr dialog_ = nullptr;
  GrafPtr saved_ = nullptr;
  bool checked_[2] = {false, false};
  int16_t focus_ = kScheduleDateItem;
};

// Events of the host's wait for a dialog until one of its buttons is chosen
// (the host's quit event, or no input for long without a display, chooses
// Cancel); other windows' updates are taken meanwhile.
int16_t RunModal(ScheduleDialog& dialog, int16_t own) {
  dialog.Draw();
  int16_t chosen = 0;
  int32_t idle = 0;
  while (chosen == 0) {
    EventRecord event{};
    if (!WaitEventInProcess(own, &event, kWaitTicks) || event.kind == kNullEvent) {
      if (!DisplayFolderRunning() && ++idle >= kUnseenIdleRounds) chosen = kScheduleCancelItem;
      continue;
    }
    idle = 0;
    if (event.kind == kQuitProcessKind) {
      chosen = kScheduleCancelItem;
      break;
    }
    SetCurrentPort(&dialog.window()->port);
    if (event.kind == kUpdateEvent) {
      // Another window of the process is drawn whole by its owner once the
      // dialog is gone; its update is taken now, or it would come back at
      // every wait.
      auto* window = reinterpret_cast<WindowPtr>(event.message);
      if (window == nullptr || !IsLiveWindow(window)) continue;
      BeginWindowUpdate(window);
      if (window == dialog.window()) dialog.Draw();
      EndWindowUpdate(window);
      continue;
    }
    chosen = dialog.Take(event);
    if (event.kind == kMouseDown || event.kind == kKeyDown || event.kind == kAutoKey) dialog.Draw();
  }
  return chosen;
}

uint32_t ParseNumber(const uint8_t* text, int32_t length, int32_t* at, bool* ok) {
  uint32_t n = 0;
  int32_t digits = 0;
  while (*at < length && text[*at] >= '0' && text[*at] <= '9' && digits < 5) {
    n = n * 10 + uint32_t(text[*at] - '0');
    ++*at;
    ++digits;
  }
  if (digits == 0) *ok = false;
  return n;
}

}  // namespace

bool TrackPercentArrows(Point point, const Rect& rect, int16_t* value) {
  const int16_t middle = int16_t((rect.top + rect.bottom) / 2);
  const bool up = point.v <= middle;
  const Rect half = up ? Rect{rect.top, rect.left, int16_t(middle + 1), rect.right}
                       : Rect{int16_t(middle + 1), rect.left, rect.bottom, rect.right};
  const int16_t step = up ? 1 : -1;
  const int16_t before = *value;
  *value = Stepped(*value, step);
  DrawCount(rect, *value);
  InvertRectArea(&half);
  bool inverted = true;
  uint32_t last = CurrentTicks();
  uint32_t wait = kFirstRepeatTicks;
  while (MouseStillDown()) {
    const bool inside = InRect(half, LocalMouse());
    if (inside != inverted) {
      InvertRectArea(&half);
      inverted = inside;
    }
    if (!inside) {
      // Coming back starts the wait again.
      last = CurrentTicks();
      continue;
    }
    if (CurrentTicks() - last < wait) continue;
    *value = Stepped(*value, step);
    DrawCount(rect, *value);
    (void)win::GdiFlush();  // nothing is held back on this layer
    last = CurrentTicks();
    wait = kNextRepeatTicks;
  }
  if (inverted) InvertRectArea(&half);
  return *value != before;
}

void DrawPercentValues(const uint8_t* record) {
  for (int32_t i = 0; i < 2; ++i) DrawCount(kCountAreas[i], int16_t(LoadLE16(record + (i == 0 ? 2 : 32))));
}

bool TrackScheduleButton(const Rect& rect, uint32_t base, uint32_t* seconds, int16_t* flagA, int16_t* flagB) {
  InvertRectArea(&rect);
  bool inverted = true;
  while (MouseStillDown()) {
    const bool inside = InRect(rect, LocalMouse());
    if (inside != inverted) {
      InvertRectArea(&rect);
      inverted = inside;
    }
  }
  if (inverted) InvertRectArea(&rect);
  if (!InRect(rect, LocalMouse())) return false;
  return RunScheduleDialog(base, seconds, flagA, flagB);
}

void ScheduleDateText(uint32_t seconds, StringPtr date, StringPtr time) {
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  char text[32];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  date[0] = uint8_t(n);
  std::memcpy(date + 1, text, size_t(n));
  n = std::snprintf(text, sizeof text, "%02d:%02d ", d.hour, d.minute);
  // The time's trailing space goes.
  while (n > 0 && text[n - 1] == ' ') --n;
  time[0] = uint8_t(n);
  std::memcpy(time + 1, text, size_t(n));
}

bool ReadScheduleTime(ConstStringPtr date, ConstStringPtr time, uint32_t* seconds) {
  bool ok = true;
  int32_t at = 0;
  const uint8_t* d = date + 1;
  const uint32_t year = ParseNumber(d, date[0], &at, &ok);
  if (at >= date[0] || d[at++] != '-') ok = false;
  const uint32_t month = ParseNumber(d, date[0], &at, &ok);
  if (at >= date[0] || d[at++] != '-') ok = false;
  const uint32_t day = ParseNumber(d, date[0], &at, &ok);
  if (at != date[0]) ok = false;
  at = 0;
  const uint8_t* t = time + 1;
  const uint32_t hour = ParseNumber(t, time[0], &at, &ok);
  if (at >= time[0] || t[at++] != ':') ok = false;
  const uint32_t minute = ParseNumber(t, time[0], &at, &ok);
  if (at != time[0]) ok = false;
  // Only what the clock's seconds can hold, and a real day of the month.
  if (!ok || year < 1904 || year > 2039 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59)
    return false;
  DateRecord r{};
  r.year = int16_t(year);
  r.month = int16_t(month);
  r.day = int16_t(day);
  r.hour = int16_t(hour);
  r.minute = int16_t(minute);
  uint32_t s = 0;
  DateRecordToSeconds(&r, &s);
  DateRecord back{};
  SecondsToDateRecord(s, &back);
  if (back.day != r.day || back.month != r.month) return false;  // 31 April and the like
  *seconds = s;
  return true;
}

bool RunScheduleDialog(uint32_t base, uint32_t* seconds, int16_t* flagA, int16_t* flagB) {
  const int16_t own = BackupResourceFile();
  const GDevice* screen = MainDisplayDevice();
  const int32_t width = screen ? screen->pixels.bounds.right - screen->pixels.bounds.left + 1 : 0;
  ScheduleDialog dialog;
  if (!dialog.Open(DialogResourceId(kScheduleDialog, width))) {
    DebugTrace("DLOG 10779 not found");
    return false;
  }
  Str255 date, time;
  ScheduleDateText(*seconds, date, time);
  dialog.SetText(kScheduleDateItem, date);
  dialog.SetText(kScheduleTimeItem, time);
  dialog.Check(kScheduleFlagAItem, *flagA == 1);
  dialog.Check(kScheduleFlagBItem, *flagB == 1);
  const int16_t chosen = RunModal(dialog, own);
  if (chosen != kScheduleOkItem) return false;
  dialog.Text(kScheduleDateItem, date);
  dialog.Text(kScheduleTimeItem, time);
  uint32_t read = 0;
  if (ReadScheduleTime(date, time, &read) && int64_t(read) > int64_t(base) - 120) *seconds = read;
  *flagA = dialog.Checked(kScheduleFlagAItem) ? 1 : 0;
  *flagB = dialog.Checked(kScheduleFlagBItem) ? 1 : 0;
  return true;
}

bool ShowBackupAlert(int16_t id, ConstStringPtr t0, ConstStringPtr t1, ConstStringPtr t2) {
  const uint8_t none[1] = {0};
  SetParamText(t0, t1, t2, none);
  ScheduleDialog alert;
  if (!alert.OpenAlert(id)) {
    DebugTrace("ALRT not found");
    return false;
  }
  (void)RunModal(alert, BackupResourceFile());
  return true;
}

bool ShowAboutBox(int16_t id) {
  Str255 version{};
  if (Handle vers = FetchResource(FourCC("vers"), id)) {
    const int32_t size = HandleByteSize(vers);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*vers);
    if (size > 6 && p[6] <= size - 7) std::memcpy(version, p + 6, size_t(p[6]) + 1);
  }
  const uint8_t none[1] = {0};
  return ShowBackupAlert(kAboutBox, version, none, none);
}

int16_t DialogResourceId(int16_t id, int32_t screenWidth) {
  const int16_t large = int16_t(id + kLargeDialogOffset);
  if (screenWidth >= kLargeScreenWidth && FetchResource(FourCC("DLOG"), large) != nullptr) return large;
  return id;
}

Rect CentreDialogRect(const Rect& rect, int32_t screenWidth, int32_t screenHeight) {
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  const int32_t left = (screenWidth - width) / 2;
  const int32_t top = (screenHeight - height - kTopBand) / 3 + kTopBand;
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

void DrawBackupDialogItem(int16_t type, const Rect& box, ConstStringPtr text, int16_t baseline, bool isDefault,
                          bool checked, bool caret) {
  switch (type & 0x7F) {
    case kButtonItem: {
      OutlineRoundRect(&box, 10, 10);
      const int16_t width = MeasureTextRun(text + 1, 0, text[0]);
      MovePenTo(int16_t((box.left + box.right - width) / 2), baseline);
      DrawTextRun(text + 1, 0, text[0]);
      if (isDefault) {
        const Rect frame{int16_t(box.top - 4), int16_t(box.left - 4), int16_t(box.bottom + 4), int16_t(box.right + 4)};
        SetPenSize(3, 3);
        OutlineRoundRect(&frame, 16, 16);
        SetPenSize(1, 1);
      }
      break;
    }
    case kCheckBoxItem: {
      const int16_t top = int16_t((box.top + box.bottom - kBoxSide) / 2);
      const Rect square{top, box.left, int16_t(top + kBoxSide), int16_t(box.left + kBoxSide)};
      OutlineRect(&square);
      if (checked) {
        MovePenTo(square.left, square.top);
        DrawLineTo(int16_t(square.right - 1), int16_t(square.bottom - 1));
        MovePenTo(int16_t(square.right - 1), square.top);
        DrawLineTo(square.left, int16_t(square.bottom - 1));
      }
      MovePenTo(int16_t(box.left + kBoxSide + 6), baseline);
      DrawTextRun(text + 1, 0, text[0]);
      break;
    }
    case kStaticTextItem:
      MovePenTo(box.left, baseline);
      DrawTextRun(text + 1, 0, text[0]);
      break;
    case kEditTextItem: {
      const Rect frame{int16_t(box.top - 3), int16_t(box.left - 3), int16_t(box.bottom + 3), int16_t(box.right + 3)};
      OutlineRect(&frame);
      MovePenTo(box.left, baseline);
      DrawTextRun(text + 1, 0, text[0]);
      if (caret) {  // the caret after the text
        const int16_t at = int16_t(box.left + MeasureTextRun(text + 1, 0, text[0]) + 1);
        MovePenTo(at, int16_t(box.top + 1));
        DrawLineTo(at, int16_t(box.bottom - 2));
      }
      break;
    }
    default: break;
  }
}

}  // namespace qzbackup
