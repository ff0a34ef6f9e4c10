#include "plugins/qzodbc/odbc_dialogs.h"

#include <cstring>
#include <string>
#include <utility>

#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/gfx/surface.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/display_folder.h"
#include "platform/time/clock.h"
#include "platform/ui/system_settings.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {
namespace {

constexpr uint8_t kEnterKey = 3, kBackspaceKey = 8, kTabKey = 9, kReturnKey = 13, kEscapeKey = 27;
constexpr uint8_t kDimmed = 255;
constexpr uint8_t kItemDisabledBit = 128;
constexpr int32_t kDlogBoundsBytes = 8;
constexpr int16_t kIdSubstitute = 100;
constexpr uint32_t kWaitTicks = 60;
constexpr int16_t kPreferencesNames = 11774;
constexpr int16_t kNamedFromVersion = 0x600;
constexpr int16_t kLongestTableName = 63;

bool InRect(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// Puts the 'DLOG' (in memory) centred across the main screen and a third of
// the free height down.
void PlaceDialogResource(int16_t id) {
  Handle dlog = FetchResource(FourCC("DLOG"), id);
  const GDevice* screen = MainDisplayDevice();
  if (dlog == nullptr || screen == nullptr || HandleByteSize(dlog) < kDlogBoundsBytes) return;
  auto* p = reinterpret_cast<uint8_t*>(*dlog);
  const int32_t height = int16_t(LoadBE16(p + 4)) - int16_t(LoadBE16(p));
  const int32_t width = int16_t(LoadBE16(p + 6)) - int16_t(LoadBE16(p + 2));
  // The device's bounds keep their right and bottom edges inclusive.
  const Rect& s = screen->pixels.bounds;
  const int32_t screenWidth = s.right - s.left + 1, screenHeight = s.bottom - s.top + 1;
  const int32_t left = s.left + (screenWidth - width) / 2;
  const int32_t top = s.top + (screenHeight - height > 0 ? (screenHeight - height) / 3 : 0);
  StoreBE16(p, uint16_t(top));
  StoreBE16(p + 2, uint16_t(left));
  StoreBE16(p + 4, uint16_t(top + height));
  StoreBE16(p + 6, uint16_t(left + width));
}

}  // namespace

OdbcDialog::~OdbcDialog() {
  if (dialog_ == nullptr) return;
  // The port goes back first: the dialog's must never stay current.
  if (CurrentPort() == &dialog_->port) SetCurrentPort(savedPort_ == &dialog_->port ? nullptr : savedPort_);
  DisposeDialogRecord(dialog_);
}

bool OdbcDialog::Open(int16_t id) {
  if (FetchResource(FourCC("DLOG"), int16_t(id + kIdSubstitute)) != nullptr) id = int16_t(id + kIdSubstitute);
  PlaceDialogResource(id);
  // The port is kept before the dialog is made, which makes the new one
  // current: a dialog opened from another gives that one back its port.
  GetCurrentPort(&savedPort_);
  dialog_ = LoadDialogResource(id, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  if (dialog_ == nullptr) return false;
  FindPictures(id);
  SetCurrentPort(&dialog_->port);
  ShowWindowRecord(dialog_);
  SelectWindowRecord(dialog_);
  InvalRect(&dialog_->port.portRect);
  return true;
}

void OdbcDialog::FindPictures(int16_t id) {
  constexpr int32_t kItemListAt = 18;
  Handle dlog = FetchResource(FourCC("DLOG"), id);
  if (dlog == nullptr || HandleByteSize(dlog) < kItemListAt + 2) return;
  const int16_t listId = int16_t(LoadBE16(reinterpret_cast<const uint8_t*>(*dlog) + kItemListAt));
  std::vector<DialogItemEntry> entries;
  if (!ReadDialogItemList(FetchResource(FourCC("DITL"), listId), &entries)) return;
  for (size_t i = 0; i < entries.size(); ++i)
    if ((entries[i].type & 0x7F) == kPictureItem && entries[i].text.size() >= 2)
      pictures_[int16_t(i + 1)] = int16_t(LoadBE16(reinterpret_cast<const uint8_t*>(entries[i].text.data())));
}

// The picture's magenta pixels inside the box take the button face's colour.
void OdbcDialog::RecolourMagenta(const Rect& box) {
  gfx::Surface* surface = PortSurface(&dialog_->port);
  if (surface == nullptr) return;
  constexpr gfx::Color kMagenta = 0xFF00FF;
  const uint32_t face = win::GetSysColor(win::COLOR_BTNFACE);  // 0x00BBGGRR
  const gfx::Color to = gfx::MakeColor(uint8_t(face), uint8_t(face >> 8), uint8_t(face >> 16));
  const Rect& port = dialog_->port.portRect;
  for (int32_t v = box.top; v < box.bottom; ++v) {
    for (int32_t h = box.left; h < box.right; ++h) {
      const int32_t x = h - port.left, y = v - port.top;
      if (x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height()) continue;
      if ((surface->PixelAt(x, y) & gfx::kColorMask) == kMagenta) surface->SetPixelAt(x, y, to);
    }
  }
}

void OdbcDialog::SetEnabled(int16_t item, bool on) { SetDialogItemHilite(dialog_, item, on ? 0 : kDimmed); }
bool OdbcDialog::Enabled(int16_t item) const { return DialogItemHilite(dialog_, item) != kDimmed; }

bool OdbcDialog::Checked(int16_t item) const {
  auto at = checked_.find(item);
  return at != checked_.end() && at->second;
}

void OdbcDialog::SetText(int16_t item, ConstStringPtr text) { SetDialogItemText(dialog_, item, text); }
void OdbcDialog::Text(int16_t item, StringPtr out) const {
  out[0] = 0;
  GetDialogItemText(dialog_, item, out);
}

void OdbcDialog::SetPopUp(int16_t item, MenuHandle menu, int16_t value) { popUps_[item] = PopUp{menu, value}; }
int16_t OdbcDialog::PopUpValue(int16_t item) const {
  auto at = popUps_.find(item);
  return at == popUps_.end() ? 0 : at->second.value;
}
MenuHandle OdbcDialog::PopUpMenu(int16_t item) const {
  auto at = popUps_.find(item);
  return at == popUps_.end() ? nullptr : at->second.menu;
}

namespace {

constexpr int16_t kDialogFont = 3, kDialogFontSize = 9;
constexpr int16_t kBaselineDrop = 12;
constexpr int16_t kBoxSide = 12;

void DrawLabel(ConstStringPtr text, int16_t h, int16_t v) {
  MovePenTo(h, v);
  DrawTextRun(text + 1, 0, text[0]);
}

void Inset(Rect* r, int16_t by) {
  r->top = int16_t(r->top + by);
  r->left = int16_t(r->left + by);
  r->bottom = int16_t(r->bottom - by);
  r->right = int16_t(r->right - by);
}

}  // namespace

void OdbcDialog::Draw() {
  if (dialog_ == nullptr) return;
  SetTextFont(DoubleByteMode() ? 1 : kDialogFont);
  SetTextSize(DoubleByteMode() ? 0 : kDialogFontSize);
  EraseRectArea(&dialog_->port.portRect);
  const int16_t n = CountDialogItems(dialog_);
  for (int16_t item = 1; item <= n; ++item) {
    int16_t type = 0;
    Rect box{};
    if (!GetDialogItem(dialog_, item, &type, &box) || box.bottom <= box.top) continue;
    Str255 text = {0};
    Text(item, text);
    const int16_t baseline = int16_t(box.top + kBaselineDrop);
    // Dimmed items are drawn in grey.
    static const RGBColor kBlack{0, 0, 0}, kGrey{0x8000, 0x8000, 0x8000};
    SetForeRGB(Enabled(item) ? &kBlack : &kGrey);
    switch (type & 0x7F) {
      case kButtonItem: {
        OutlineRoundRect(&box, 16, 16);
        const int16_t width = MeasureTextRun(text + 1, 0, text[0]);
        DrawLabel(text, int16_t((box.left + box.right - width) / 2), int16_t((box.top + box.bottom) / 2 + 4));
        if (item == kOkItem) {  // the default button's frame
          SetForeRGB(&kBlack);
          Rect frame = box;
          Inset(&frame, -4);
          SetPenSize(3, 3);
          OutlineRoundRect(&frame, 16, 16);
          SetPenSize(1, 1);
        }
        break;
      }
      case kRadioButtonItem: {
        Rect circle{int16_t(box.top + 2), box.left, int16_t(box.top + 2 + kBoxSide), int16_t(box.left + kBoxSide)};
        OutlineOval(&circle);
        if (Checked(item)) {
          Inset(&circle, 3);
          PaintOvalArea(&circle);
        }
        DrawLabel(text, int16_t(box.left + kBoxSide + 6), baseline);
        break;
      }
      case kCheckBoxItem: {
        Rect square{int16_t(box.top + 2), box.left, int16_t(box.top + 2 + kBoxSide), int16_t(box.left + kBoxSide)};
        OutlineRect(&square);
        if (Checked(item)) {
          MovePenTo(square.left, square.top);
          DrawLineTo(int16_t(square.right - 1), int16_t(square.bottom - 1));
          MovePenTo(int16_t(square.right - 1), square.top);
          DrawLineTo(square.left, int16_t(square.bottom - 1));
        }
        DrawLabel(text, int16_t(box.left + kBoxSide + 6), baseline);
        break;
      }
      case kStaticTextItem: DrawLabel(text, box.left, baseline); break;
      case kPictureItem: {
        auto picture = pictures_.find(item);
        Handle pict = picture == pictures_.end() ? nullptr : FetchResource(FourCC("PICT"), picture->second);
        if (pict == nullptr) break;
        (void)DrawPictureInRect(reinterpret_cast<PicHandle>(pict), &box);
        RecolourMagenta(box);
        break;
      }
      case kEditTextItem: {
        Rect frame = box;
        Inset(&frame, -3);
        OutlineRect(&frame);
        if (item == masked_) std::memset(text + 1, 0xA5, text[0]);  // bullets
        DrawLabel(text, box.left, baseline);
        if (item == focus_) {  // the caret after the text
          const int16_t at = int16_t(box.left + MeasureTextRun(text + 1, 0, text[0]) + 1);
          MovePenTo(at, int16_t(box.top + 1));
          DrawLineTo(at, int16_t(box.bottom - 2));
        }
        break;
      }
      default: {
        auto list = lists_.find(item);
        if (list != lists_.end()) {
          OutlineRect(&box);
          int16_t v = box.top;
          for (size_t row = 0; row < list->second.rows.size() && v + kListRowHeight <= box.bottom; ++row) {
            const std::string& text = list->second.rows[row];
            const size_t tab = text.find('\t');
            Str255 cell = {0};
            CStringToPString(text.substr(0, tab).c_str(), cell);
            DrawLabel(cell, int16_t(box.left + 4), int16_t(v + kBaselineDrop));
            if (tab != std::string::npos) {
              CStringToPString(text.substr(tab + 1).c_str(), cell);
              DrawLabel(cell, int16_t((box.left + box.right) / 2), int16_t(v + kBaselineDrop));
            }
            if (int16_t(row) == list->second.selected) {
              Rect band{v, int16_t(box.left + 1), int16_t(v + kListRowHeight), int16_t(box.right - 1)};
              InvertRectArea(&band);
            }
            v = int16_t(v + kListRowHeight);
          }
          break;
        }
        auto popUp = popUps_.find(item);
        if (popUp == popUps_.end()) break;
        Rect frame = box;
        OutlineRect(&frame);
        MovePenTo(int16_t(frame.left + 1), frame.bottom);
        DrawLineTo(frame.right, frame.bottom);
        DrawLineTo(frame.right, int16_t(frame.top + 1));
        Str255 chosen = {0};
        if (popUp->second.value > 0) ReadMenuItemText(popUp->second.menu, popUp->second.value, chosen);
        DrawLabel(chosen, int16_t(box.left + 6), int16_t(box.top + 14));
        // The pop-up's triangle at the right.
        const int16_t tipH = int16_t(box.right - 12), tipV = int16_t(box.top + 12);
        for (int16_t row = 0; row < 5; ++row) {
          MovePenTo(int16_t(tipH - 5 + row), int16_t(tipV - 5 + row));
          DrawLineTo(int16_t(tipH + 5 - row), int16_t(tipV - 5 + row));
        }
        break;
      }
    }
  }
  static const RGBColor kBlack{0, 0, 0};
  SetForeRGB(&kBlack);
}

void OdbcDialog::SetList(int16_t item, std::vector<std::string> rows) {
  List& list = lists_[item];
  list.rows = std::move(rows);
  list.selected = -1;
}

const std::vector<std::string>& OdbcDialog::ListRows(int16_t item) const {
  static const std::vector<std::string> kNone;
  auto at = lists_.find(item);
  return at == lists_.end() ? kNone : at->second.rows;
}

int16_t OdbcDialog::ListSelection(int16_t item) const {
  auto at = lists_.find(item);
  return at == lists_.end() ? -1 : at->second.selected;
}

void OdbcDialog::SelectRow(int16_t item, int16_t row) {
  auto at = lists_.find(item);
  if (at == lists_.end()) return;
  at->second.selected = row >= 0 && size_t(row) < at->second.rows.size() ? row : int16_t(-1);
}

int16_t OdbcDialog::ItemAt(Point local) const {
  const int16_t n = CountDialogItems(dialog_);
  for (int16_t item = 1; item <= n; ++item) {
    int16_t type = 0;
    Rect box{};
    if (GetDialogItem(dialog_, item, &type, &box) && InRect(local, box)) {
      if (type & kItemDisabledBit) return 0;
      return item;
    }
  }
  return 0;
}

int16_t OdbcDialog::KeyItem(int16_t item) {
  if (!Enabled(item)) return 0;  // the key is dropped
  SetDialogItemHilite(dialog_, item, 1);
  DelayTicks(12);
  SetDialogItemHilite(dialog_, item, 0);
  return item;
}

void OdbcDialog::Type(uint8_t character) {
  if (focus_ == 0) return;
  if (keyFilter_ && !keyFilter_(character)) {
    SysBeep(1);
    return;
  }
  Str255 text;
  Text(focus_, text);
  if (character == kBackspaceKey) {
    if (text[0] > 0) --text[0];
  } else if ((character >= 32 && character != 127) || character == kReturnKey) {
    if (text[0] == 255) {
      SysBeep(1);
      return;
    }
    text[++text[0]] = character;
  } else {
    return;
  }
  SetText(focus_, text);
  if (typedHook_) typedHook_();
}

int16_t OdbcDialog::HandleEvent(const EventRecord& event) {
  if (dialog_ == nullptr) return 0;
  switch (event.kind) {
    case kMouseDown: {
      Point local = event.point;
      GlobalToLocalPoint(&local);
      const int16_t item = ItemAt(local);
      if (item == 0 || !Enabled(item)) return 0;
      int16_t type = 0;
      Rect box{};
      (void)GetDialogItem(dialog_, item, &type, &box);
      if ((type & 0x7F) == kEditTextItem) focus_ = item;
      doubleClicked_ = false;
      auto list = lists_.find(item);
      if (list != lists_.end()) {
        const int32_t row = (local.v - box.top) / kListRowHeight;
        if (row >= int32_t(list->second.rows.size())) return 0;
        doubleClicked_ = item == lastListItem_ && row == lastRow_ && event.ticks - lastClickTicks_ <= kDoubleClickTicks;
        list->second.selected = int16_t(row);
        lastListItem_ = item;
        lastRow_ = int16_t(row);
        lastClickTicks_ = event.ticks;
        return item;
      }
      auto popUp = popUps_.find(item);
      if (popUp != popUps_.end()) {
        Point where{box.top, box.left};
        LocalToGlobalPoint(&where);
        const int32_t choice = PopUpMenuChoice(popUp->second.menu, where, popUp->second.value, 0, 0, true);
        const int16_t chosen = int16_t(choice & 0xFFFF);
        if (choice == 0 || chosen == popUp->second.value) return 0;
        popUp->second.value = chosen;
      }
      return item;
    }
    case kKeyDown:
    case kAutoKey: {
      const uint8_t c = uint8_t(event.message & 0xFF);
      if (c == kReturnKey && returnTyped_ && focus_ != 0) {
        Type(c);
        return 0;
      }
      if (c == kReturnKey || c == kEnterKey) return KeyItem(kOkItem);
      if (c == kEscapeKey || ((event.modifiers & kCommandKey) && c == '.')) return KeyItem(kCancelItem);
      if (event.modifiers & kCommandKey) return 0;
      if (c == kTabKey) {  // the next edit item
        const int16_t n = CountDialogItems(dialog_);
        for (int16_t step = 1; step <= n; ++step) {
          const int16_t item = int16_t((focus_ + step - 1) % n + 1);
          int16_t type = 0;
          if (GetDialogItem(dialog_, item, &type, nullptr) && (type & 0x7F) == kEditTextItem) {
            focus_ = item;
            break;
          }
        }
        return 0;
      }
      Type(c);
      return 0;
    }
    default: return 0;
  }
}

int16_t OdbcDialog::Next() {
  // Without a display nobody can answer once what was queued is taken.
  const int32_t idleBound = DisplayFolderRunning() ? kDialogIdleWaits : kDialogIdleWaitsUnseen;
  int32_t idle = 0;
  while (dialog_ != nullptr && IsLiveWindow(dialog_)) {
    EventRecord event{};
    if (!WaitForEvent(kEveryEvent, &event, kWaitTicks, nullptr) || event.kind == kNullEvent) {
      if (++idle >= idleBound) return kCancelItem;
      continue;
    }
    idle = 0;
    if (event.kind == kUpdateEvent && event.message == reinterpret_cast<intptr_t>(dialog_)) {
      BeginWindowUpdate(dialog_);
      Draw();
      EndWindowUpdate(dialog_);
      continue;
    }
    const int16_t item = HandleEvent(event);
    if (event.kind == kMouseDown || event.kind == kKeyDown || event.kind == kAutoKey) Draw();
    if (item != 0) return item;
  }
  return kCancelItem;
}

// --- preferences -------------------------------------------------------------

int16_t OpenPreferencesFile() {
  EntryParamBlock block{};
  if (CallHost(EX_STRUCTURE_FILE_LOCATION, &block) != 0) return -1;
  Str255 name = {0};
  GetListString(name, kPreferencesNames, HostVersion() < kNamedFromVersion ? 3 : 4);
  if (name[0] == 0) return -1;
  int16_t current = 0;
  (void)GetDefaultVolume(&current);
  if (SetDefaultVolume(int16_t(block.long1)) != 0) return -1;
  int16_t ref = OpenResourceFile(name);
  if (ref == -1) {
    CreateResourceFile(name);
    if (LastResourceError() == 0) ref = OpenResourceFile(name);
  }
  (void)SetDefaultVolume(current);
  return ref;
}

namespace {

void ReadSavedString(int16_t id, StringPtr out) {
  out[0] = 0;
  Handle h = FetchResourceFromCurrent(FourCC("STR "), id);
  if (h == nullptr) return;
  const int32_t size = HandleByteSize(h);
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  if (size >= 1 && p[0] < size) BytesToPString(p + 1, p[0], out);
  ReleaseResourceData(h);
}

// Writes the text as 'STR ' id of the current file, or removes it (null).
void SaveString(int16_t id, ConstStringPtr text) {
  if (Handle old = FetchResourceFromCurrent(FourCC("STR "), id)) {
    RemoveResourceEntry(old);
    FreeHandle(old);
  }
  if (text == nullptr) return;
  Handle h = AllocHandle(text[0] + 1);
  if (h == nullptr) return;
  std::memcpy(*h, text, size_t(text[0]) + 1);
  AddResourceEntry(h, FourCC("STR "), id, nullptr);
}

// The login dialog's items.
constexpr int16_t kLoginSource = 4, kLoginUser = 6, kLoginPassword = 8, kRememberUser = 10,
                  kRememberPassword = 11;

}  // namespace

SavedLogin ReadSavedLogin() {
  SavedLogin saved;
  const int16_t ref = OpenPreferencesFile();
  if (ref == -1) return saved;
  const int16_t current = CurrentResourceFile();
  SelectResourceFile(ref);
  ReadSavedString(kSavedDataSource, saved.dataSource);
  ReadSavedString(kSavedUserName, saved.userName);
  SelectResourceFile(current);
  CloseResourceFile(ref);
  return saved;
}

int32_t LoginDialog() {
  SetOK(0);
  MenuHandle sources = NewMenuRecord(kDataSourceMenu, reinterpret_cast<ConstStringPtr>("\0"));
  if (sources == nullptr) return 0;
  const SavedLogin saved = ReadSavedLogin();
  int16_t selected = 0;
  uint16_t direction = SQL_FETCH_FIRST;
  for (;;) {
    Str255 name = {0}, description = {0};
    if (!Succeeded(OdbcDataSources(direction, name, description))) break;
    direction = SQL_FETCH_NEXT;
    // A placeholder first, so that no character of the name acts as a
    // menu command.
    AppendMenuItems(sources, reinterpret_cast<ConstStringPtr>("\1x"));
    const int16_t item = MenuItemCount(sources);
    WriteMenuItemText(sources, item, name);
    if (selected == 0 && saved.dataSource[0] != 0 && EqualPStrings(name, saved.dataSource)) selected = item;
  }
  const int16_t count = MenuItemCount(sources);
  if (selected == 0 && count > 0) selected = 1;

  bool accepted = false;
  Str255 source = {0}, user = {0}, password = {0};
  {
    OdbcDialog d;
    if (!d.Open(kLoginDialog)) {
      DisposeMenuRecord(sources);
      return 0;
    }
    d.SetPopUp(kLoginSource, sources, selected);
    d.SetEnabled(kOkItem, count > 0);
    d.SetText(kLoginUser, saved.userName);
    d.SetChecked(kRememberUser, saved.userName[0] != 0);
    // The password is never kept, so the box to keep it stays dimmed.
    d.SetEnabled(kRememberPassword, false);
    d.Focus(kLoginUser);
    d.SetMasked(kLoginPassword);
    int16_t hit = 0;
    while ((hit = d.Next()) != kOkItem && hit != kCancelItem) {
      if (hit == kRememberUser) d.Toggle(kRememberUser);
      if (hit == kRememberPassword) SysBeep(1);
    }
    accepted = hit == kOkItem;
    if (accepted) {
      if (d.PopUpValue(kLoginSource) > 0) ReadMenuItemText(sources, d.PopUpValue(kLoginSource), source);
      d.Text(kLoginUser, user);
      d.Text(kLoginPassword, password);
      const int16_t ref = OpenPreferencesFile();
      if (ref != -1) {
        const int16_t current = CurrentResourceFile();
        SelectResourceFile(ref);
        SaveString(kSavedDataSource, source[0] ? source : nullptr);
        SaveString(kSavedUserName, d.Checked(kRememberUser) ? user : nullptr);
        SaveString(kSavedPassword, nullptr);  // one that an older version kept goes
        UpdateResFile(ref);
        SelectResourceFile(current);
        CloseResourceFile(ref);
      }
    }
    // No copy of the password stays in the dialog's items.
    d.SetText(kLoginPassword, reinterpret_cast<ConstStringPtr>("\0"));
  }
  DisposeMenuRecord(sources);
  if (!accepted) return 0;
  SetOK(1);
  const int32_t id = Connect(user, password, source);
  std::memset(password, 0, sizeof password);
  return id;
}

int16_t FillSourceTableMenu(OdbcStatement* s, MenuHandle menu, ConstStringPtr selected,
                            std::vector<std::string>* names) {
  int16_t chosen = 0;
  if (!Succeeded(OdbcTables(s))) {
    ReportStatementError(s);
    return 1;
  }
  for (;;) {
    const int16_t rc = OdbcFetch(s);
    if (rc == SQL_NO_DATA_FOUND) break;
    if (!Succeeded(rc)) {
      ReportStatementError(s);
      break;
    }
    char column[kLongestTableName + 1] = {0};
    int64_t n = 0;
    if (!Succeeded(OdbcGetData(s, 3, SQL_C_CHAR, column, sizeof column, &n)) || n < 0) continue;
    Str255 name = {0};
    CStringToPString(column, name);
    if (name[0] > kLongestTableName) name[0] = kLongestTableName;
    AppendMenuItems(menu, reinterpret_cast<ConstStringPtr>("\1x"));
    const int16_t item = MenuItemCount(menu);
    WriteMenuItemText(menu, item, name);
    if (names) names->emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    if (chosen == 0 && selected != nullptr && selected[0] != 0 && EqualPStrings(name, selected)) chosen = item;
  }
  (void)OdbcFreeStmt(s, SQL_CLOSE);
  return chosen == 0 ? 1 : chosen;
}

namespace {
constexpr int16_t kExportTable = 4, kFirstExportFlag = 7, kExportFlagCount = 5;
constexpr int16_t kChosenTable = 3;
}  // namespace

int16_t ExportOptionsDialog(uint16_t* flags) {
  *flags = 0;
  MenuHandle tables = NewMenuRecord(kDatabaseTableMenu, reinterpret_cast<ConstStringPtr>("\0"));
  if (tables == nullptr) return 0;
  // Each menu item stands for a table number; tables without a name are
  // not offered.
  std::vector<int16_t> numbers;
  const int16_t count = TableCount();
  for (int16_t t = 1; t <= count; ++t) {
    Str255 name = {0};
    TableName(t, name);
    if (name[0] == 0) continue;
    AppendMenuItems(tables, reinterpret_cast<ConstStringPtr>("\1x"));
    WriteMenuItemText(tables, MenuItemCount(tables), name);
    numbers.push_back(t);
  }
  int16_t table = 0;
  {
    OdbcDialog d;
    if (d.Open(kExportOptionsDialog)) {
      d.SetPopUp(kExportTable, tables, numbers.empty() ? 0 : 1);
      d.SetEnabled(kOkItem, !numbers.empty());
      int16_t hit = 0;
      while ((hit = d.Next()) != kOkItem && hit != kCancelItem)
        if (hit >= kFirstExportFlag && hit < kFirstExportFlag + kExportFlagCount) d.Toggle(hit);
      const int16_t value = d.PopUpValue(kExportTable);
      if (hit == kOkItem && value >= 1 && value <= int16_t(numbers.size())) {
        table = numbers[size_t(value - 1)];
        for (int16_t i = 0; i < kExportFlagCount; ++i)
          if (d.Checked(int16_t(kFirstExportFlag + i))) *flags = uint16_t(*flags | (1u << i));
      }
    }
  }
  DisposeMenuRecord(tables);
  SetOK(table != 0 ? 1 : 0);
  return table;
}

int16_t ChooseOdbcTable(OdbcStatement* statement, StringPtr name) {
  name[0] = 0;
  MenuHandle tables = NewMenuRecord(kSourceTableMenu, reinterpret_cast<ConstStringPtr>("\0"));
  if (tables == nullptr) return 0;
  const int16_t first = FillSourceTableMenu(statement, tables, nullptr, nullptr);
  int16_t chosen = 0;
  {
    OdbcDialog d;
    if (d.Open(kTableChoiceDialog)) {
      const bool any = MenuItemCount(tables) > 0;
      d.SetPopUp(kChosenTable, tables, any ? first : 0);
      d.SetEnabled(kOkItem, any);
      int16_t hit = 0;
      while ((hit = d.Next()) != kOkItem && hit != kCancelItem) {
      }
      if (hit == kOkItem && d.PopUpValue(kChosenTable) > 0) {
        chosen = d.PopUpValue(kChosenTable);
        ReadMenuItemText(tables, chosen, name);
      }
    }
  }
  DisposeMenuRecord(tables);
  SetOK(chosen != 0 ? 1 : 0);
  return chosen;
}

}  // namespace qzodbc
