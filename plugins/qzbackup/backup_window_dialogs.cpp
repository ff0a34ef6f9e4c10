#include "plugins/qzbackup/backup_window_dialogs.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/display_folder.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "plugins/qzbackup/backup_dialogs.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_project.h"

namespace qzbackup {

// Kept apart from the other dialogs' helpers, which share a build unit.
namespace window_dialog {

constexpr int16_t kOkItem = 1, kCancelItem = 2;
constexpr int16_t kCheckBoxItem = 5;
constexpr uint8_t kItemDisabledBit = 128;
constexpr uint8_t kEnterKey = 3, kBackspaceKey = 8, kReturnKey = 13, kEscapeKey = 27;
constexpr int16_t kBoxSide = 12;
constexpr uint8_t kLongestEntry = 8;
constexpr int32_t kUnseenIdleRounds = 300;
constexpr int32_t kWaitTicks = 2;

bool InRect(const Rect& r, Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// A dialog of the plug-in's file shown in front, with its check boxes'
// states and one editable field; closed with it.
class ItemDialog {
 public:
  ~ItemDialog() {
    if (dialog_ == nullptr) return;
    SetCurrentPort(saved_ == &dialog_->port ? nullptr : saved_);
    DisposeDialogRecord(dialog_);
  }
  bool Open(int16_t id) {
    dialog_ = LoadDialogResource(id, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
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
    for (int16_t item = 1; item <= CountDialogItems(dialog_) && editItem_ == 0; ++item) {
      int16_t type = 0;
      Rect box{};
      if (GetDialogItem(dialog_, item, &type, &box) && (type & 0x7F) == kEditTextItem) editItem_ = item;
    }
    return true;
  }
  void SetChecked(int16_t item, bool on) {
    if (item >= 0 && item < 32) checked_ = on ? checked_ | (1u << item) : checked_ & ~(1u << item);
  }
  bool Checked(int16_t item) const { return item >= 0 && item < 32 && (checked_ >> item & 1u); }
  void SetText(int16_t item, ConstStringPtr text) { SetDialogItemText(dialog_, item, text); }
  void Text(int16_t item, StringPtr text) const {
    text[0] = 0;
    GetDialogItemText(dialog_, item, text);
  }

  void Draw() {
    SetCurrentPort(&dialog_->port);
    EraseRectArea(&dialog_->port.portRect);
    SetTextFont(0);
    SetTextSize(12);
    FontInfo info{};
    GetFontMetrics(&info);
    for (int16_t item = 1; item <= CountDialogItems(dialog_); ++item) {
      int16_t type = 0;
      Rect box{};
      if (!GetDialogItem(dialog_, item, &type, &box) || box.bottom <= box.top) continue;
      Str255 text;
      Text(item, text);
      const int16_t baseline = int16_t(box.bottom - info.descent - 2);
      switch (type & 0x7F) {
        case kButtonItem: {
          OutlineRoundRect(&box, 10, 10);
          const int16_t width = MeasureTextRun(text + 1, 0, text[0]);
          MovePenTo(int16_t((box.left + box.right - width) / 2), baseline);
          DrawTextRun(text + 1, 0, text[0]);
          if (item == kOkItem) {
            const Rect frame{int16_t(box.top - 4), int16_t(box.left - 4), int16_t(box.bottom + 4),
                             int16_t(box.right + 4)};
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
          if (Checked(item)) {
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
          break;
        }
        default: break;
      }
    }
    if (extraDraw) extraDraw();
  }

  // Runs the dialog until item 1 or 2; `hit` hears of every other item
  // clicked and of every edit of the field (its item).
  template <typename Hit>
  int16_t Run(Hit hit) {
    const int16_t own = BackupResourceFile();
    Draw();
    int32_t idle = 0;
    for (;;) {
      EventRecord event{};
      if (!WaitEventInProcess(own, &event, kWaitTicks) || event.kind == kNullEvent) {
        if (!DisplayFolderRunning() && ++idle >= kUnseenIdleRounds) return kCancelItem;
        continue;
      }
      idle = 0;
      if (event.kind == kQuitProcessKind) return kCancelItem;
      SetCurrentPort(&dialog_->port);
      if (event.kind == kUpdateEvent) {
        auto* window = reinterpret_cast<WindowPtr>(event.message);
        if (window == nullptr || !IsLiveWindow(window)) continue;
        BeginWindowUpdate(window);
        if (window == dialog_) Draw();
        EndWindowUpdate(window);
        continue;
      }
      int16_t chosen = 0;
      if (event.kind == kMouseDown) {
        Point local = event.point;
        GlobalToLocalPoint(&local);
        lastClick = local;
        for (int16_t item = 1; item <= CountDialogItems(dialog_); ++item) {
          int16_t type = 0;
          Rect box{};
          if (!GetDialogItem(dialog_, item, &type, &box) || !InRect(box, local) || (type & kItemDisabledBit)) continue;
          if (item == kOkItem || item == kCancelItem) chosen = item;
          else hit(item);
          break;
        }
      } else if (event.kind == kKeyDown || event.kind == kAutoKey) {
        const uint8_t c = uint8_t(event.message & 0xFF);
        if (c == kReturnKey || c == kEnterKey) chosen = kOkItem;
        else if (c == kEscapeKey || ((event.modifiers & kCommandKey) && c == '.')) chosen = kCancelItem;
        else if (editItem_ != 0 && !(event.modifiers & kCommandKey)) {
          Str255 text;
          Text(editItem_, text);
          if (c == kBackspaceKey && text[0] > 0) --text[0];
          else if (c >= 32 && c < 127 && text[0] < kLongestEntry) text[++text[0]] = c;
          SetText(editItem_, text);
          hit(editItem_);
        }
      }
      if (chosen != 0) return chosen;
      Draw();
    }
  }

  bool ItemBox(int16_t item, Rect* box) const {
    int16_t type = 0;
    return GetDialogItem(dialog_, item, &type, box);
  }

  std::function<void()> extraDraw;  // after the items
  Point lastClick{};                // local

 private:
  WindowPtr dialog_ = nullptr;
  GrafPtr saved_ = nullptr;
  uint32_t checked_ = 0;
  int16_t editItem_ = 0;
};

void NumberText(int32_t n, StringPtr text) {
  char digits[12];
  const int length = std::snprintf(digits, sizeof digits, "%d", n);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, digits, size_t(length));
}

}  // namespace window_dialog

using window_dialog::ItemDialog;
using window_dialog::kOkItem;
using window_dialog::NumberText;

bool FilterSegmentText(StringPtr text, int32_t* value) {
  Str255 digits{};
  int32_t n = 0;
  for (int k = 1; k <= text[0]; ++k) {
    if (text[k] < '0' || text[k] > '9') continue;
    digits[++digits[0]] = text[k];
    if (n <= kLargestSegmentMB) n = n * 10 + (text[k] - '0');
  }
  const bool removed = digits[0] != text[0];
  *value = n > kLargestSegmentMB ? kLargestSegmentMB : n;
  if (!removed && digits[0] == 0) return false;  // an empty field stays so while typed
  if (!removed && n >= 1 && n <= kLargestSegmentMB) return false;
  NumberText(*value, text);
  return true;
}

bool OptionsDialog(BackupRun* run) {
  ItemDialog dialog;
  const GDevice* screen = MainDisplayDevice();
  const int32_t width = screen ? screen->pixels.bounds.right - screen->pixels.bounds.left + 1 : 0;
  if (!dialog.Open(DialogResourceId(kOptionsDialog, width))) return false;
  dialog.SetChecked(kOptionsDeleteItem, run->deleteOldSets != 0);
  dialog.SetChecked(kOptionsCountItem, run->projectOption2 != 0);
  Str255 text;
  NumberText(run->segmentSizeMB, text);
  dialog.SetText(kOptionsSegmentItem, text);
  bool touched = false;
  const int16_t chosen = dialog.Run([&](int16_t item) {
    if (item == kOptionsDeleteItem || item == kOptionsCountItem) {
      dialog.SetChecked(item, !dialog.Checked(item));
      touched = true;
    } else if (item == kOptionsSegmentItem) {
      Str255 typed;
      dialog.Text(item, typed);
      int32_t value = 0;
      if (FilterSegmentText(typed, &value)) dialog.SetText(item, typed);
      touched = true;
    }
  });
  if (chosen != kOkItem) return false;
  dialog.Text(kOptionsSegmentItem, text);
  int32_t value = 0;
  (void)FilterSegmentText(text, &value);
  if (value < 1) value = 1;
  run->deleteOldSets = dialog.Checked(kOptionsDeleteItem) ? 1 : 0;
  run->projectOption2 = dialog.Checked(kOptionsCountItem) ? 1 : 0;
  run->segmentSizeMB = int16_t(value);
  if (run->project != nullptr && HandleByteSize(run->project) >= kProjectSegmentMB + 2) {
    uint8_t* p = reinterpret_cast<uint8_t*>(*run->project);
    p[kProjectDeleteOldSets] = run->deleteOldSets;
    p[kProjectOption2] = run->projectOption2;
    std::memcpy(p + kProjectSegmentMB, &run->segmentSizeMB, 2);
  }
  if (touched) run->projectChanged = 1;
  return true;
}

bool ExtraFilesDialog(BackupRun* run) {
  ItemDialog dialog;
  if (!dialog.Open(run->clientHost ? kClientExtraFilesDialog : kExtraFilesDialog)) return false;
  // A working copy of the project's record: the dialog's changes stay in it
  // until OK.
  const int32_t size = run->project != nullptr ? HandleByteSize(run->project) : 0;
  if (size < kProjectMinSize) return false;
  std::vector<uint8_t> work(reinterpret_cast<const uint8_t*>(*run->project),
                            reinterpret_cast<const uint8_t*>(*run->project) + size);
  auto count = [&work] {
    int16_t n = 0;
    std::memcpy(&n, work.data() + kProjectFurtherCount, 2);
    const int32_t fits = (int32_t(work.size()) - kProjectHeadSize) / kFurtherEntrySize;
    return int16_t(n < 0 ? 0 : n > fits ? fits : n);
  };
  int16_t selected = count() > 0 ? 0 : -1;
  Rect list{};
  const bool hasList = dialog.ItemBox(kExtraFilesListItem, &list);
  dialog.extraDraw = [&] {
    if (!hasList) return;
    const Rect frame{int16_t(list.top - 1), int16_t(list.left - 1), int16_t(list.bottom + 1), int16_t(list.right + 1)};
    OutlineRect(&frame);
    SetTextSize(12);
    for (int16_t row = 0; row < count(); ++row) {
      const int16_t top = int16_t(list.top + row * kExtraFilesRowHeight);
      if (top + kExtraFilesRowHeight > list.bottom) break;
      const uint8_t* name = work.data() + kProjectHeadSize + row * kFurtherEntrySize + kFurtherName;
      MovePenTo(int16_t(list.left + 4), int16_t(top + kExtraFilesRowHeight - 4));
      DrawTextRun(name + 1, 0, name[0] > 31 ? 31 : name[0]);
      if (row == selected) {
        const Rect band{top, list.left, int16_t(top + kExtraFilesRowHeight), list.right};
        InvertRectArea(&band);
      }
    }
  };
  const uint8_t changedBefore = run->projectChanged;
  bool changed = false;
  const int16_t chosen = dialog.Run([&](int16_t item) {
    if (item == kExtraFilesListItem) {
      const int16_t row = int16_t((dialog.lastClick.v - list.top) / kExtraFilesRowHeight);
      if (row >= 0 && row < count()) selected = row;
    } else if (item == kExtraFilesRemoveItem && !run->clientHost && selected >= 0 && selected < count()) {
      // The following entries move up; the record keeps its size until OK.
      uint8_t* at = work.data() + kProjectHeadSize + selected * kFurtherEntrySize;
      const size_t after = size_t((count() - selected - 1) * kFurtherEntrySize);
      std::memmove(at, at + kFurtherEntrySize, after);
      const int16_t left = int16_t(count() - 1);
      std::memcpy(work.data() + kProjectFurtherCount, &left, 2);
      work.resize(size_t(kProjectHeadSize + left * kFurtherEntrySize) > size_t(kProjectMinSize)
                      ? size_t(kProjectHeadSize + left * kFurtherEntrySize)
                      : size_t(kProjectMinSize));
      if (selected >= left) selected = int16_t(left - 1);
      changed = true;
    }
  });
  if (chosen != kOkItem) {
    run->projectChanged = changedBefore;
    return false;
  }
  if (!changed) return true;
  ResizeHandle(run->project, int32_t(work.size()));
  if (HandleByteSize(run->project) != int32_t(work.size())) return false;  // the project stays as it was
  std::memcpy(*run->project, work.data(), work.size());
  run->projectChanged = 1;
  return true;
}

bool Confirm(bool alternative) {
  ItemDialog dialog;
  if (!dialog.Open(alternative ? kConfirmOtherDialog : kConfirmDialog)) return false;
  return dialog.Run([](int16_t) {}) == kOkItem;
}

}  // namespace qzbackup
