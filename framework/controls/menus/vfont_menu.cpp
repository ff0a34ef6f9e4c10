/*
 * Presents a font list either as native menu items or as rows it draws and scrolls itself, with
 * the command's text value deciding which name is checked. Both forms share one 1-based index into
 * the list, and 0 stands for no font. In the self-drawn form Measure has to run first, since it
 * sets the row height and the name indent; DrawContent and Track then work out the visible range
 * again from the height they are given. Choosing a row writes its name to the command and then
 * tells the owner.
 */
#include "framework/controls/menus/vfont_menu.h"

#include <algorithm>
#include <cstring>

#include "framework/controls/menus/vmenu_registration.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/port/vport.h"
#include "platform/ui/native_menus.h"

namespace {

// The check character of the menu font.
constexpr char16_t kFontCheckChar = 18;
constexpr double kFontRowSize = 12;

// Name i (1-based) of the list; false past its end.
bool NameAt(const VStringArray* list, int32_t index, VString* out) {
  // The false answer past the end is what stops the open-ended loop in CurrentIndex.
  if (!list || index < 1 || index > list->GetCount()) return false;
  list->GetString(out, nullptr, index);
  return true;
}

}  // namespace

VFontMenu::VFontMenu(VMenuBase* owner, int32_t commandNumber, bool allFonts)
    : VMenuBase(owner, commandNumber), allFonts_(allFonts ? 1 : 0) {}

VFontMenu::VFontMenu(VFrame* owner, int32_t commandNumber, bool allFonts)
    : VMenuBase(owner, commandNumber), allFonts_(allFonts ? 1 : 0) {}

VStringArray* VFontMenu::GetFontList() const { return gSystem ? gSystem->GetFontList(allFonts_ != 0) : nullptr; }

int16_t VFontMenu::GetItemCount() {
  VStringArray* list = GetFontList();
  // Capped so that a 1-based index still fits int16_t.
  return list ? int16_t(std::min<int32_t>(list->GetCount(), INT16_MAX)) : 0;
}

int16_t VFontMenu::CurrentIndex() const {
  VStringArray* list = GetFontList();
  if (!list || !command_ || !command_->GetValue()) return 0;
  VStr<255> current;
  command_->GetValueText(&current);
  VStr<255> name;
  for (int32_t i = 1; NameAt(list, i, &name); ++i)
    if (name.CompareTo(&current, 0) == 0) return int16_t(i);
  return 0;
}

// BuildNative calls this before it looks for the current font, so a command without text starts on
// the first name.
void VFontMenu::EnsureTextValue() {
  if (!command_) return;
  VValue* value = command_->GetValue();
  if (value && value->GetValueKind() == kValueKindString) return;
  auto* text = new VStr<255>();
  NameAt(GetFontList(), 1, text);
  command_->SetValue(nullptr, text, true, 0);
}

// An index outside the list, such as the 0 Track gives for no row, changes nothing and notifies
// nobody. A text value is handed the new name; any other kind, or none, is replaced by a string on
// the heap, since the local name ends with this call.
void VFontMenu::Choose(int16_t index) {
  VStr<255> name;
  if (!command_ || !NameAt(GetFontList(), index, &name)) return;
  VValue* value = command_->GetValue();
  if (value && value->GetValueKind() == kValueKindString) {
    command_->SetStringValue(nullptr, &name, kInvalNative);
  } else {
    auto* text = new VStr<255>();
    text->SetString(&name);
    command_->SetValue(nullptr, text, true, kInvalNative);
  }
  NotifyOwner(command_->GetNumber(), 0);
}

// --- self-drawing ------------------------------------------------------------------

void VFontMenu::Measure(VPort* port, int32_t* width, int32_t* height) {
  port->UseSystemFont(small_ ? 1 : 0);
  VStringArray* list = GetFontList();
  const int32_t count = GetItemCount();
  int32_t widest = 0;
  VStr<255> name;
  for (int32_t i = 1; i <= count && NameAt(list, i, &name); ++i)
    widest = std::max(widest, int32_t(port->GetTextWidth(name)));
  const int32_t check = port->GetCharWidth(kFontCheckChar);
  nameIndent_ = int16_t(check + 2);
  rowHeight_ = int16_t(std::max<int16_t>(port->GetLineHeight(), 1));
  totalHeight_ = int16_t(std::min<int32_t>(rowHeight_ * count, INT16_MAX));
  firstVisible_ = 1;
  arrowState_ = 0;
  lastVisible_ = int16_t(count);
  // On entry *height is the room available, so it is read before the full height overwrites it.
  const int32_t available = height ? *height : 0;
  if (height) *height = totalHeight_;
  if (totalHeight_ > available && height) {
    // Keeps whole rows and gives the last one to the bottom strip: 20 rows of 16 need 320, so with
    // 200 available 12 rows fit, the height becomes 192 and row 11 is the last name shown.
    lastVisible_ = int16_t(available / rowHeight_ - 1);
    *height = rowHeight_ * (available / rowHeight_);
  }
  if (width) *width = widest + check + 2 + 10;
}

void VFontMenu::Relayout(int32_t height) {
  const int16_t count = GetItemCount();
  if (totalHeight_ <= height || rowHeight_ <= 0) {
    firstVisible_ = 1;
    lastVisible_ = count;
    return;
  }
  // Each strip costs a row. With height 192, rows of 16 and 20 names, first row 1 shows 1 to 11,
  // first row 2 shows 2 to 11 between two strips, and first row 10 shows 10 to 20 with no bottom
  // strip.
  int32_t rows = (height - VisibleTop()) / rowHeight_;
  if (firstVisible_ + rows - 1 < count) rows -= 1;  // the bottom strip
  lastVisible_ = int16_t(std::clamp<int32_t>(firstVisible_ + rows - 1, firstVisible_, count));
}

// Rows are placed from the first visible one, one row lower when the top strip is shown. The width
// is left at 0; DrawRow uses the one its caller passes.
void VFontMenu::GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  *x = 0;
  *y = (firstVisible_ == 1 ? 0 : rowHeight_) + (index - firstVisible_) * rowHeight_;
  *width = 0;
  *height = rowHeight_;
}

void VFontMenu::DrawRow(VPort* port, int16_t index, int32_t width, bool hot) {
  VStr<255> name;
  const bool named = NameAt(GetFontList(), index, &name);
  int32_t x, y, w, h;
  GetItemRect(index, &x, &y, &w, &h);
  port->SetFillColor(hot ? 34 : 33);
  port->SetPenColor(hot ? 34 : 33);
  port->FillFrameRectValues(0, y, width, h);
  port->SetTextColor(hot ? 32 : 25);
  port->UseSystemFont(small_ ? 1 : 0);
  // The check is placed while the system font is selected. The name's own font, set further down,
  // has another height and ascent, so both are asked for again to centre the name in the row.
  const int32_t baseline = y + port->GetFontAscent();
  if (index == currentItem_) {
    const char16_t check = kFontCheckChar;
    port->MoveTextTo(0, baseline, true);
    port->DrawChars(&check, 1, 2);
  }
  if (!named) return;
  port->SetFontName(&name);
  port->SetTextSize(kFontRowSize, 0);
  port->MoveTextTo(nameIndent_ + 4, y + (h - port->GetLineHeight()) / 2 + port->GetFontAscent(), true);
  port->DrawString(name);
}

void VFontMenu::DrawStrip(VPort* port, int32_t y, int32_t width, bool top, bool hot) {
  port->SetFillColor(hot ? 34 : 33);
  port->SetPenColor(hot ? 34 : 33);
  port->FillFrameRectValues(0, y, width, rowHeight_);
  port->SetFillColor(hot ? 28 : 25);
  port->SetPenColor(hot ? 28 : 25);
  const int32_t cx = width / 2, cy = y + rowHeight_ / 2;
  // Bars one pixel high and 1, 3, 5 and 7 wide stack into a triangle, growing downwards from cy -
  // 2 in the top strip and upwards from cy + 1 in the bottom one.
  for (int32_t i = 0; i < 4; ++i) port->PaintRect(cx - i, top ? cy - 2 + i : cy + 1 - i, 2 * i + 1, 1);
}

void VFontMenu::DrawContent(VPort* port, int32_t width, int32_t height) {
  // Kept for DrawRow, which Track also calls for single rows without looking the font up again.
  currentItem_ = CurrentIndex();
  Relayout(height);
  for (int16_t i = firstVisible_; i <= lastVisible_; ++i) DrawRow(port, i, width, i == hotItem_);
  if (firstVisible_ > 1) DrawStrip(port, 0, width, true, arrowState_ == 1);
  if (lastVisible_ < GetItemCount()) DrawStrip(port, height - rowHeight_, width, false, arrowState_ == 2);
}

int16_t VFontMenu::Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y, int16_t previous) {
  Relayout(height);
  const bool inside = x >= 0 && y >= 0 && x < width && y < height;
  const int16_t count = GetItemCount();
  int16_t hot = 0, arrow = 0, step = 0;
  if (inside && firstVisible_ > 1 && y < rowHeight_) {
    arrow = 1;
    // The outer half of a strip moves 3 rows while more than 3 are hidden on that side, otherwise
    // 1. With 5 hidden above, one call scrolls up 3, and the 2 left go one at a time.
    step = int16_t(-((firstVisible_ - 1 > 3 && y < rowHeight_ / 2) ? 3 : 1));
  } else if (inside && lastVisible_ < count && y >= height - rowHeight_) {
    arrow = 2;
    step = int16_t((count - lastVisible_ > 3 && y >= height - rowHeight_ / 2) ? 3 : 1);
  } else if (inside && rowHeight_ > 0) {
    const int32_t row = firstVisible_ + (y - VisibleTop()) / rowHeight_;
    if (y >= VisibleTop() && row <= lastVisible_) hot = int16_t(row);
  }
  // Over a strip every call scrolls again. The branch is also taken with step 0 when the mouse
  // leaves a strip, because the strip's highlight must go.
  if (step != 0 || arrow != arrowState_) {
    arrowState_ = arrow;
    firstVisible_ = int16_t(std::clamp<int32_t>(firstVisible_ + step, 1, std::max<int16_t>(count, 1)));
    hotItem_ = -1;
    port->SetFillColor(33);
    port->SetPenColor(33);
    port->FillFrameRectValues(0, 0, width, height);
    DrawContent(port, width, height);
  } else if (previous != hot) {
    // A previous row outside the visible range is skipped, as its rectangle would fall on a strip
    // or outside the rows.
    if (previous >= firstVisible_ && previous <= lastVisible_) DrawRow(port, previous, width, false);
    if (hot > 0) DrawRow(port, hot, width, true);
  }
  hotItem_ = hot > 0 ? hot : -1;
  return hot;
}

// --- native ------------------------------------------------------------------------

void VFontMenu::BuildNative(VPort* port, bool popup, bool nested) {
  (void)port, (void)nested;
  EnsureTextValue();
  // A menu that has items gets just its check and enabled state refreshed; its names and
  // identifiers stay as built.
  if (nativeMenu_ && win::GetMenuItemCount(nativeMenu_) > 0) {
    UpdateNative();
    return;
  }
  if (!nativeMenu_) {
    nativeMenu_ = popup ? win::CreatePopupMenu() : win::CreateMenu();
    if (!nativeMenu_) return;
    // A bar's menu hears of its command's changes, once: an empty list
    // built again must not listen twice (one unregistering would leave the
    // other behind).
    if (!popup && command_) command_->AddMenuBridge(this);
  }
  const int16_t count = GetItemCount();
  const int16_t current = CurrentIndex();
  const int32_t rows = NativeRowsPerColumn(count);
  const win::UINT state = IsCommandEnabled() ? 0 : win::MFS_GRAYED;
  VStr<255> name;
  for (int16_t i = 1; i <= count && NameAt(GetFontList(), i, &name); ++i) {
    char text[256];
    name.GetCString(text, sizeof text, 1);
    win::MENUITEMINFOA info{};
    info.cbSize = 48;
    info.fMask = win::MIIM_STATE | win::MIIM_ID | win::MIIM_TYPE | win::MIIM_DATA;
    // The first item of each further column carries the break: at 30 rows a column, items 31 and
    // 61. MFT_STRING is 0, so those items are still text.
    info.fType = (i > 1 && (i - 1) % rows == 0) ? win::MFT_MENUBARBREAK : win::MFT_STRING;
    info.fState = state | (i == current ? win::MFS_CHECKED : 0);
    // The index registered is in the same 1-based numbering that Choose takes.
    info.wID = VMenuRegistration::Register(this, i);
    info.dwTypeData = text;
    info.cch = win::UINT(std::strlen(text));
    win::InsertMenuItemA(nativeMenu_, win::UINT(i - 1), true, &info);
  }
}

void VFontMenu::UpdateNative() {
  if (!nativeMenu_) return;
  const int16_t current = CurrentIndex();
  const win::UINT state = IsCommandEnabled() ? 0 : win::MFS_GRAYED;
  const int32_t count = win::GetMenuItemCount(nativeMenu_);
  for (int32_t i = 0; i < count; ++i) {
    win::MENUITEMINFOA info{};
    info.cbSize = 48;
    info.fMask = win::MIIM_STATE;
    // Positions count from 0 and CurrentIndex from 1. A current of 0 matches no item, which clears
    // an old check.
    info.fState = state | (i + 1 == current ? win::MFS_CHECKED : 0);
    win::SetMenuItemInfoA(nativeMenu_, win::UINT(i), true, &info);
  }
}
