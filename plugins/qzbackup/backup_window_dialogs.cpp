/*
 * Puts up the backup window's modal dialogs and carries their answers into the BackupRun and its
 * project record. ItemDialog shows a dialog resource, and its Run loops over events until OK or
 * Cancel, handing other clicks and field edits to a callback that may change the dialog before it
 * is redrawn. OptionsDialog, ExtraFilesDialog and Confirm build on it, while ChooseComponent makes
 * its own window and runs a similar loop. Open has to succeed before an ItemDialog is used
 * further. Edits stay in the dialog or in a working copy until OK, so Cancel, the host's quit
 * event and the idle limit leave the project as it was.
 */
#include "plugins/qzbackup/backup_window_dialogs.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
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
#include "plugins/qzbackup/backup_log.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/mirror_link.h"
#include "plugins/qzbackup/backup_window.h"

namespace qzbackup {

// Kept apart from the other dialogs' helpers, which share a build unit.
namespace window_dialog {

constexpr int16_t kOkItem = 1, kCancelItem = 2;
constexpr int16_t kCheckBoxItem = 5;
constexpr uint8_t kItemDisabledBit = 128;
constexpr uint8_t kEnterKey = 3, kBackspaceKey = 8, kReturnKey = 13, kEscapeKey = 27;
// Limits typing only: SetText can still put a longer text into the field.
constexpr uint8_t kLongestEntry = 8;
// Counted only while no display folder runs, and set back by each event. At 2 ticks a round, 300
// rounds come to about 600 ticks, or ten seconds.
constexpr int32_t kUnseenIdleRounds = 300;
constexpr int32_t kWaitTicks = 2;

// Right and bottom edges are outside, so two boxes that share an edge never both claim a click.
bool InRect(const Rect& r, Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// A dialog of the plug-in's file shown in front, with its check boxes'
// states and one editable field; closed with it.
class ItemDialog {
 public:
  ~ItemDialog() {
    if (dialog_ == nullptr) return;
    // The port goes back before the record is disposed, since the current port may lie inside it.
    // If the saved port is the dialog's own, null is set instead of a pointer about to dangle.
    SetCurrentPort(saved_ == &dialog_->port ? nullptr : saved_);
    DisposeDialogRecord(dialog_);
  }
  // On failure dialog_ stays null, which the destructor takes as nothing to close. The window
  // pointer -1 asks for a place in front of all others.
  bool Open(int16_t id) {
    dialog_ = LoadDialogResource(id, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
    if (dialog_ == nullptr) return false;
    saved_ = CurrentPort();
    if (const GDevice* screen = MainDisplayDevice()) {
      const Rect& s = screen->pixels.bounds;  // right and bottom inclusive
      // Inclusive edges need the + 1: bounds from 0 to 1023 make a width of 1024.
      const Rect placed = CentreDialogRect(dialog_->port.portRect, s.right - s.left + 1, s.bottom - s.top + 1);
      MoveWindowRecord(dialog_, placed.left, placed.top, true);
    }
    ShowWindowRecord(dialog_);
    SelectWindowRecord(dialog_);
    SetCurrentPort(&dialog_->port);
    // Remembers the first editable item, the one Run sends typing to. The mask drops the disabled
    // bit (128), so a field marked disabled is found too. Without such an item editItem_ stays 0
    // and Run ignores ordinary keys.
    for (int16_t item = 1; item <= CountDialogItems(dialog_) && editItem_ == 0; ++item) {
      int16_t type = 0;
      Rect box{};
      if (GetDialogItem(dialog_, item, &type, &box) && (type & 0x7F) == kEditTextItem) editItem_ = item;
    }
    return true;
  }
  // One bit for each item, so only items 0 to 31 can hold a check; others are ignored here and
  // read as unchecked.
  void SetChecked(int16_t item, bool on) {
    if (item >= 0 && item < 32) checked_ = on ? checked_ | (1u << item) : checked_ & ~(1u << item);
  }
  bool Checked(int16_t item) const { return item >= 0 && item < 32 && (checked_ >> item & 1u); }
  void SetText(int16_t item, ConstStringPtr text) { SetDialogItemText(dialog_, item, text); }
  void Text(int16_t item, StringPtr text) const {
    // Emptied first, so the caller has a valid empty string even if the call below writes nothing.
    text[0] = 0;
    GetDialogItemText(dialog_, item, text);
  }

  // Erases and redraws the whole dialog from its present state. Callbacks therefore only change
  // state and never draw.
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
      // The text sits two pixels above the font's descent: a box bottom of 40 and a descent of 3
      // give a baseline of 35.
      const int16_t baseline = int16_t(box.bottom - info.descent - 2);
      DrawBackupDialogItem(type, box, text, baseline, item == kOkItem, Checked(item), false);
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
      // A wait without an event does not redraw; it only moves the idle count towards the limit,
      // which answers like Cancel.
      if (!WaitEventInProcess(own, &event, kWaitTicks) || event.kind == kNullEvent) {
        if (!DisplayFolderRunning() && ++idle >= kUnseenIdleRounds) return kCancelItem;
        continue;
      }
      idle = 0;
      if (event.kind == kQuitProcessKind) return kCancelItem;
      // Set again for each event, because other code may have changed the port during the wait,
      // and GlobalToLocalPoint below converts by the current port.
      SetCurrentPort(&dialog_->port);
      if (event.kind == kUpdateEvent) {
        auto* window = reinterpret_cast<WindowPtr>(event.message);
        // The message carries a bare window pointer, so it is checked for a live window before it
        // is used.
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
        // Kept for callbacks that need the place within an item, such as the row in the further
        // files' list. It has to be set before hit is called.
        lastClick = local;
        // The first enabled item under the point takes the click. Disabled items are passed over,
        // so an enabled one that overlaps them still gets it.
        for (int16_t item = 1; item <= CountDialogItems(dialog_); ++item) {
          int16_t type = 0;
          Rect box{};
          if (!GetDialogItem(dialog_, item, &type, &box) || !InRect(box, local) || (type & kItemDisabledBit)) continue;
          if (item == kOkItem || item == kCancelItem) chosen = item;
          else hit(item);
          break;
        }
      } else if (event.kind == kKeyDown || event.kind == kAutoKey) {
        // The low byte of a key event's message is the character code.
        const uint8_t c = uint8_t(event.message & 0xFF);
        if (c == kReturnKey || c == kEnterKey) chosen = kOkItem;
        else if (c == kEscapeKey || ((event.modifiers & kCommandKey) && c == '.')) chosen = kCancelItem;
        else if (editItem_ != 0 && !(event.modifiers & kCommandKey)) {
          Str255 text;
          Text(editItem_, text);
          // Typing works at the end of the text only: lowering the length byte drops the last
          // character, and a new one is put after it.
          if (c == kBackspaceKey && text[0] > 0) --text[0];
          else if (c >= 32 && c < 127 && text[0] < kLongestEntry) text[++text[0]] = c;
          SetText(editItem_, text);
          // Called after the new text is stored, so the callback can read it back and replace it.
          // It also comes for keys that change nothing, such as a ninth character.
          hit(editItem_);
        }
      }
      // Reached after a click or key; with no choice made yet, the dialog is redrawn to show what
      // the callback changed.
      if (chosen != 0) return chosen;
      Draw();
    }
  }

  bool ItemBox(int16_t item, Rect* box) const {
    int16_t type = 0;
    return GetDialogItem(dialog_, item, &type, box);
  }

  // Called only from Draw, so whatever it captures by reference must live as long as Run is going.
  std::function<void()> extraDraw;  // after the items
  Point lastClick{};                // local

 private:
  WindowPtr dialog_ = nullptr;
  GrafPtr saved_ = nullptr;
  uint32_t checked_ = 0;
  int16_t editItem_ = 0;
};

void NumberText(int32_t n, StringPtr text) {
  // Twelve bytes hold the longest case, "-2147483648", with its closing zero.
  char digits[12];
  const int length = std::snprintf(digits, sizeof digits, "%d", n);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, digits, size_t(length));
}

// The window's alert on a file that cannot join the further files.
void ShowFileAlert(int16_t item, ConstStringPtr file) {
  Str255 why{}, none{};
  BackupString(kVolumeTexts, item, why);
  (void)ShowBackupAlert(kSchedulerAlert, why, file, none);
}

}  // namespace window_dialog

using window_dialog::ItemDialog;
using window_dialog::kOkItem;
using window_dialog::NumberText;
using window_dialog::ShowFileAlert;

bool AskForFileToOpen(int16_t promptItem, const char* filter, StringPtr path) {
  Str255 prompt{};
  BackupString(kRunTexts, promptItem, prompt);
  char title[256] = {};
  // A Pascal string has at most 255 characters, so the zeroed 256-byte buffer keeps a closing
  // zero.
  std::memcpy(title, prompt + 1, prompt[0]);
  // Must start zeroed: the system dialog takes the buffer's first content as the file name to
  // propose.
  char file[512] = {};
  win::OPENFILENAMEA dialog{};
  dialog.structSize = uint32_t(sizeof dialog);
  dialog.filter = filter;
  dialog.filterIndex = 1;
  dialog.file = file;
  dialog.maxFile = uint32_t(sizeof file);
  dialog.title = title;
  dialog.flags = win::OFN_FILEMUSTEXIST | win::OFN_HIDEREADONLY;
  if (!win::GetOpenFileNameA(&dialog)) return false;
  const size_t n = std::strlen(file);
  // A length byte cannot express more than 255. Such a path answers like a cancel and leaves
  // `path` untouched.
  if (n == 0 || n > 255) return false;
  path[0] = uint8_t(n);
  std::memcpy(path + 1, file, n);
  return true;
}

bool FilterSegmentText(StringPtr text, int32_t* value) {
  Str255 digits{};
  int32_t n = 0;
  for (int k = 1; k <= text[0]; ++k) {
    if (text[k] < '0' || text[k] > '9') continue;
    digits[++digits[0]] = text[k];
    // Digits stop counting once the number is past the limit, so it cannot overflow: from 2048 one
    // more digit gives 20489 at most. "9999" becomes 9999 and is then held to 2048.
    if (n <= kLargestSegmentMB) n = n * 10 + (text[k] - '0');
  }
  const bool removed = digits[0] != text[0];
  *value = n > kLargestSegmentMB ? kLargestSegmentMB : n;
  if (!removed && digits[0] == 0) return false;  // an empty field stays so while typed
  // A number in range stays as typed, even with leading zeros: "0005" gives 5 and keeps its text.
  // "12a" loses a character and is rewritten as "12", and a lone "0" is written back as "0".
  if (!removed && n >= 1 && n <= kLargestSegmentMB) return false;
  NumberText(*value, text);
  return true;
}

bool OptionsDialog(BackupRun* run) {
  ItemDialog dialog;
  const GDevice* screen = MainDisplayDevice();
  // Same inclusive bounds as in Open. Without a main display the width passed on is 0.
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
      // Run does not flip check boxes itself; the click only arrives here.
      dialog.SetChecked(item, !dialog.Checked(item));
      touched = true;
    } else if (item == kOptionsSegmentItem) {
      Str255 typed;
      dialog.Text(item, typed);
      int32_t value = 0;
      // SetText does not call back into this function, so correcting the field starts no new
      // round.
      if (FilterSegmentText(typed, &value)) dialog.SetText(item, typed);
      touched = true;
    }
  });
  if (chosen != kOkItem) return false;
  // The field is read afresh instead of relying on the callback, which never runs if the user goes
  // straight to OK.
  dialog.Text(kOptionsSegmentItem, text);
  int32_t value = 0;
  (void)FilterSegmentText(text, &value);
  // An empty field or a 0 becomes 1 MB. The filter has already held the top to 2048, so the value
  // fits the 16-bit field below.
  if (value < 1) value = 1;
  run->deleteOldSets = dialog.Checked(kOptionsDeleteItem) ? 1 : 0;
  run->projectOption2 = dialog.Checked(kOptionsCountItem) ? 1 : 0;
  run->segmentSizeMB = int16_t(value);
  // The run's own fields are set in any case; the record is written only if it is long enough to
  // hold the segment size.
  if (run->project != nullptr && HandleByteSize(run->project) >= kProjectSegmentMB + 2) {
    uint8_t* p = reinterpret_cast<uint8_t*>(*run->project);
    p[kProjectDeleteOldSets] = run->deleteOldSets;
    p[kProjectOption2] = run->projectOption2;
    std::memcpy(p + kProjectSegmentMB, &run->segmentSizeMB, 2);
  }
  // Counts touching, not difference: a box switched on and off again still marks the project
  // changed.
  if (touched) run->projectChanged = 1;
  return true;
}

bool ExtraFilesDialog(BackupRun* run) {
  ItemDialog dialog;
  if (!dialog.Open(run->clientHost ? kClientExtraFilesDialog : kExtraFilesDialog)) return false;
  // A working copy of the project's record: the dialog's changes stay in it
  // until OK.
  const int32_t size = run->project != nullptr ? HandleByteSize(run->project) : 0;
  // Too short a record has no head to read the file count from. The dialog is already open here
  // and its destructor closes it.
  if (size < kProjectMinSize) return false;
  std::vector<uint8_t> work(reinterpret_cast<const uint8_t*>(*run->project),
                            reinterpret_cast<const uint8_t*>(*run->project) + size);
  // Read from the working copy on each call, so it follows Add and Remove. The stored number is
  // held to the entries that really fit: a stored 5 in a record with room for 3 counts as 3.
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
      // Only whole rows are drawn: a list 100 pixels high shows six rows of 16.
      if (top + kExtraFilesRowHeight > list.bottom) break;
      const uint8_t* name = work.data() + kProjectHeadSize + row * kFurtherEntrySize + kFurtherName;
      MovePenTo(int16_t(list.left + 4), int16_t(top + kExtraFilesRowHeight - 4));
      DrawTextRun(name + 1, 0, name[0] > 31 ? 31 : name[0]);
      // Inverted after the name is drawn, so that the text is inverted along with its band.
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
      // A click 40 pixels below the list's top gives row 2. One past the last entry keeps the
      // present selection.
      const int16_t row = int16_t((dialog.lastClick.v - list.top) / kExtraFilesRowHeight);
      if (row >= 0 && row < count()) selected = row;
    } else if (item == kExtraFilesAddItem && !run->clientHost) {
      Str255 path{}, name{};
      int16_t volume = 0;
      int32_t folder = 0;
      FileSpec spec;
      // The filter list has to end in two zeros; the literal's own closing zero is the second.
      if (!AskForFileToOpen(kFurtherFilePromptItem, "All files\0*.*\0", path)) return;
      if (SplitPath(path, name, &volume, &folder) != 0 || name[0] == 0 || name[0] > 31 ||
          MakeFileSpec(volume, folder, name, &spec) != 0) {
        // Not a file this system can copy: the user hears why.
        ShowFileAlert(kNotAFileItem, path);
        return;
      }
      Str255 folderPath{};
      // The folder is what stands before the name, separator included: "C:\Data\a.txt" has 13
      // characters and its name 5, which leaves the 8 of "C:\Data\".
      folderPath[0] = uint8_t(path[0] - name[0]);
      std::memcpy(folderPath + 1, path + 1, folderPath[0]);
      // Compared with the working copy, so a file added earlier in this same dialog is found as
      // well.
      const int16_t where = ClassifyFile(*run, work.data() + kProjectHeadSize, count(), spec.volume, folderPath, name);
      if (where == kDatabaseOwnFile) {
        ShowFileAlert(kDatabaseFileItem, name);
      } else if (where != kNotListed) {
        // Only the selection moves; the list is not marked changed.
        selected = where;
      } else {
        // The record grows by one entry; out of memory nothing is added.
        const int16_t before = count();
        try {
          // Only ever grows here. After a removal the record can already have room for the entry,
          // since it is never cut below its minimum size.
          work.resize(size_t(kProjectHeadSize + (before + 1) * kFurtherEntrySize) > work.size()
                          ? size_t(kProjectHeadSize + (before + 1) * kFurtherEntrySize)
                          : work.size());
        } catch (const std::bad_alloc&) {
          return;
        }
        // Taken after the resize, which may move the bytes. Clearing the entry matters because
        // reused room can still hold a removed one.
        uint8_t* e = work.data() + kProjectHeadSize + before * kFurtherEntrySize;
        std::memset(e, 0, kFurtherEntrySize);
        std::memcpy(e + kFurtherFolder, folderPath, size_t(folderPath[0]) + 1);
        std::memcpy(e + kFurtherName, name, size_t(name[0]) + 1);
        const int16_t after = int16_t(before + 1);
        std::memcpy(work.data() + kProjectFurtherCount, &after, 2);
        selected = before;
        changed = true;
      }
    } else if (item == kExtraFilesRemoveItem && !run->clientHost && selected >= 0 && selected < count()) {
      // The following entries move up; the record keeps its size until OK.
      uint8_t* at = work.data() + kProjectHeadSize + selected * kFurtherEntrySize;
      // With 4 entries and number 1 selected, the 2 behind it move up. The ranges overlap when
      // more than one moves, hence memmove.
      const size_t after = size_t((count() - selected - 1) * kFurtherEntrySize);
      std::memmove(at, at + kFurtherEntrySize, after);
      const int16_t left = int16_t(count() - 1);
      std::memcpy(work.data() + kProjectFurtherCount, &left, 2);
      work.resize(size_t(kProjectHeadSize + left * kFurtherEntrySize) > size_t(kProjectMinSize)
                      ? size_t(kProjectHeadSize + left * kFurtherEntrySize)
                      : size_t(kProjectMinSize));
      // Removing the last row selects the one before it; removing the only one gives -1, no
      // selection.
      if (selected >= left) selected = int16_t(left - 1);
      changed = true;
    }
  });
  if (chosen != kOkItem) {
    run->projectChanged = changedBefore;
    return false;
  }
  // OK without a change is still a yes, but the project is neither rewritten nor marked.
  if (!changed) return true;
  ResizeHandle(run->project, int32_t(work.size()));
  // The size shows whether the resize worked. The handle is dereferenced again after it, because
  // its block may have moved.
  if (HandleByteSize(run->project) != int32_t(work.size())) return false;  // the project stays as it was
  std::memcpy(*run->project, work.data(), work.size());
  run->projectChanged = 1;
  return true;
}

// Runs its own window instead of an ItemDialog, since its frame comes from a 'WIND' resource and
// its buttons are controls. Nothing in the run changes before the loop has ended with a choice.
bool ChooseComponent(BackupRun* run) {
  const int16_t count = ComponentCount();
  if (count <= 0) return false;
  Rect bounds{100, 100, 300, 300};
  if (Handle wind = FetchResource(FourCC("WIND"), kComponentWindow)) {
    if (HandleByteSize(wind) >= 8) {
      const uint8_t* w = reinterpret_cast<const uint8_t*>(*wind);
      // A 'WIND' starts with its bounds as four big-endian 16-bit numbers: top, left, bottom,
      // right.
      bounds = Rect{int16_t(LoadBE16(w)), int16_t(LoadBE16(w + 2)), int16_t(LoadBE16(w + 4)), int16_t(LoadBE16(w + 6))};
    }
  }
  if (bounds.right - bounds.left < 120 || bounds.bottom - bounds.top < 100) bounds = Rect{100, 100, 300, 300};
  Str255 title{};
  BackupString(kRunTexts, kComponentTitleItem, title);
  WindowPtr window = NewWindowRecord(nullptr, &bounds, title, true, 1, reinterpret_cast<WindowPtr>(-1), false, 0);
  if (window == nullptr) return false;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  const int16_t width = int16_t(bounds.right - bounds.left), height = int16_t(bounds.bottom - bounds.top);
  // The layout follows the window's size. At 200 by 200 the list spans 30 to 160 down and 20 to
  // 180 across, room for eight rows, with the buttons at 170 to 190 below it.
  const Rect list{30, 20, int16_t(height - 40), int16_t(width - 20)};
  Str255 chooseText{}, cancelText{};
  BackupString(kRunTexts, kComponentChooseItem, chooseText);
  BackupString(kRunTexts, kComponentCancelItem, cancelText);
  const Rect chooseBox{int16_t(height - 30), int16_t(width - 90), int16_t(height - 10), int16_t(width - 20)};
  const Rect cancelBox{int16_t(height - 30), int16_t(width - 170), int16_t(height - 10), int16_t(width - 100)};
  ControlHandle choose = NewControlRecord(window, &chooseBox, chooseText, true, 0, 0, 1, 0, 1);
  ControlHandle cancel = NewControlRecord(window, &cancelBox, cancelText, true, 0, 0, 1, 0, 2);
  int16_t selected = 0;
  auto draw = [&] {
    EraseRectArea(&window->port.portRect);
    SetTextFont(0);
    SetTextSize(12);
    Str255 heading{};
    BackupString(kRunTexts, kComponentHeadingItem, heading);
    SetTextStyle(1);
    MovePenTo(25, 20);
    DrawTextRun(heading + 1, 0, heading[0]);
    SetTextStyle(0);
    const Rect frame{int16_t(list.top - 1), int16_t(list.left - 1), int16_t(list.bottom + 1), int16_t(list.right + 1)};
    OutlineRect(&frame);
    for (int16_t row = 0; row < count; ++row) {
      const int16_t top = int16_t(list.top + row * kExtraFilesRowHeight);
      if (top + kExtraFilesRowHeight > list.bottom) break;
      Str255 name{};
      (void)ComponentName(row, name);
      MovePenTo(int16_t(list.left + 4), int16_t(top + kExtraFilesRowHeight - 4));
      DrawTextRun(name + 1, 0, name[0]);
      if (row == selected) {
        const Rect band{top, list.left, int16_t(top + kExtraFilesRowHeight), list.right};
        InvertRectArea(&band);
      }
    }
    for (ControlHandle c = FirstWindowControl(window); c != nullptr; c = NextWindowControl(c)) DrawControlRecord(c);
  };
  draw();
  const int16_t own = BackupResourceFile();
  // No row yet, so the first click can never count as the second of a double click.
  int16_t lastRow = -1;
  uint32_t lastClick = 0;
  int32_t idle = 0;
  int16_t answer = 0;  // 1 chosen, 2 cancelled
  while (answer == 0) {
    EventRecord event{};
    if (!WaitEventInProcess(own, &event, window_dialog::kWaitTicks) || event.kind == kNullEvent) {
      // Same idle limit as in ItemDialog::Run; it ends the loop as a cancel.
      if (!DisplayFolderRunning() && ++idle >= window_dialog::kUnseenIdleRounds) answer = 2;
      continue;
    }
    idle = 0;
    SetCurrentPort(&window->port);
    if (event.kind == kQuitProcessKind) {
      answer = 2;
    } else if (event.kind == kUpdateEvent) {
      auto* w = reinterpret_cast<WindowPtr>(event.message);
      if (w == nullptr || !IsLiveWindow(w)) continue;
      BeginWindowUpdate(w);
      if (w == window) draw();
      EndWindowUpdate(w);
    } else if (event.kind == kMouseDown) {
      Point local = event.point;
      GlobalToLocalPoint(&local);
      ControlHandle hit = nullptr;
      if (FindControlPart(local, window, &hit) != 0 && hit != nullptr) {
        // Tracking gives 0 when the button is released outside the control, and then the window
        // stays open.
        if (TrackControlPart(hit, local, nullptr) != 0) answer = hit == choose ? 1 : hit == cancel ? 2 : 0;
      } else if (window_dialog::InRect(list, local)) {
        const int16_t row = int16_t((local.v - list.top) / kExtraFilesRowHeight);
        if (row >= 0 && row < count) {
          // The same row again within the double-click time chooses it.
          if (row == lastRow && event.ticks - lastClick <= DoubleClickTicks()) answer = 1;
          selected = row;
          lastRow = row;
          lastClick = event.ticks;
          draw();
        }
      }
    } else if (event.kind == kKeyDown || event.kind == kAutoKey) {
      const uint8_t c = uint8_t(event.message & 0xFF);
      if (c == window_dialog::kReturnKey || c == window_dialog::kEnterKey) answer = 1;
      else if (c == window_dialog::kEscapeKey) answer = 2;
    }
  }
  while (ControlHandle c = FirstWindowControl(window)) DisposeControlRecord(c);
  // As in ItemDialog, the port is put back before the window that holds the current one is
  // disposed.
  SetCurrentPort(saved == &window->port ? nullptr : saved);
  DisposeWindowRecord(window);
  // TakeComponent is tried only after a choice; if it refuses, the project's record is left alone.
  if (answer != 1 || !TakeComponent(run, selected)) return false;
  if (run->project != nullptr && HandleByteSize(run->project) >= kProjectComponent + 2) {
    // Copied after TakeComponent, so that the record gets the run's kind as it stands once the
    // component is taken.
    std::memcpy(*run->project + kProjectComponent, &run->componentKind, 2);
    run->projectChanged = 1;
  }
  return true;
}

// A dialog that cannot be opened counts as a no, as do the host's quit and the idle limit.
bool Confirm(bool alternative) {
  ItemDialog dialog;
  if (!dialog.Open(alternative ? kConfirmOtherDialog : kConfirmDialog)) return false;
  return dialog.Run([](int16_t) {}) == kOkItem;
}

}  // namespace qzbackup
