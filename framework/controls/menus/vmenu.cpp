/*
 * Builds a menu from a resource record or starts it empty, then measures, draws, scrolls and
 * tracks it, and turns a chosen item into a command change and a message to the owner. Read fills
 * items_ during construction. Measure must run before any drawing or tracking, because it sets the
 * column widths, the arrow row height and totalHeight_ that the rest relies on. DrawContent and
 * Track then compare totalHeight_ with the height they are given and, when it is larger, let
 * Relayout pick the range firstVisible_ to lastVisible_. Item indexes are 1-based throughout, and
 * 0 means no item.
 */
#include "framework/controls/menus/vmenu.h"

#include <algorithm>

#include "framework/controls/menus/vmenu_items.h"
#include "foundation/strings/pstring.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/values/value_kinds.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "platform/base/endian.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr ResType kVMenuType = FourCC("XMNU");
// 32 bytes of title, 4 of command number and 2 of item count; the first item starts right behind
// them.
constexpr int32_t kMenuHead = 38;
constexpr int32_t kItemSize = 48;

int32_t Load32(const uint8_t* p) { return int32_t(LoadLE32(p)); }
int16_t Load16(const uint8_t* p) { return int16_t(LoadLE16(p)); }

}  // namespace

// All four constructors set sourceFile_ and sourceId_ before Read runs, so IsOpenAbove already
// recognises this menu while its items are still being made.
VMenu::VMenu(VFrame* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id)
    : VMenuBase(owner, commandNumber), sourceFile_(file), sourceId_(id) {
  Read(port, commandNumber, file, id);
}
VMenu::VMenu(VMenuBase* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id)
    : VMenuBase(owner, commandNumber), sourceFile_(file), sourceId_(id) {
  Read(port, commandNumber, file, id);
}
VMenu::VMenu(VMenuBarOwner* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id)
    : VMenuBase(owner, commandNumber), sourceFile_(file), sourceId_(id) {
  Read(port, commandNumber, file, id);
}
VMenu::VMenu(VMenuHostOwner* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id)
    : VMenuBase(owner, commandNumber), sourceFile_(file), sourceId_(id) {
  Read(port, commandNumber, file, id);
}

VMenu::~VMenu() {
  // The list does not own the items: the menu does.
  while (VMenuItem* item = items_.GetLast()) {
    // The item leaves the list before it is deleted, so the list never holds a dangling pointer
    // and GetLast comes to null, which ends the loop.
    items_.RemoveItem(item, true);
    delete item;
  }
}

void VMenu::Read(VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id) {
  (void)commandNumber;
  // Without a file or an id the menu stays empty, which is how one made by program starts.
  if (id == 0 || !file) return;
  Handle resource = file->GetResource(kVMenuType, id, nullptr);
  if (!resource) return;
  const int32_t size = file->GetResourceSize(resource);
  const auto* data = static_cast<const uint8_t*>(file->LockResourceData(resource));
  // Data shorter than the head gives no title and no items, but the resource is still unlocked and
  // released below.
  if (data && size >= kMenuHead) {
    // The 32-byte text fields hold 31 characters whatever their length byte says.
    Str31 text;
    PStrCopy(data, text, sizeof text);
    file->GetStringFromSpec(&title_, text);
    // The number in the resource counts only when the constructor left the menu without a command;
    // one given by the caller wins.
    if (!command_) SetCommand(FindCommand(Load32(data + 32)));
    // A count beyond the data reads only the items that are there.
    const int32_t count = std::min<int32_t>(std::max<int16_t>(Load16(data + 36), 0), (size - kMenuHead) / kItemSize);
    // Example: 144 bytes leave 106 behind the head, room for 2 whole items, so a stored count of 5
    // reads 2. A negative count reads none.
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* at = data + kMenuHead + i * kItemSize;
      PStrCopy(at, text, sizeof text);
      VStr<255> itemText;
      itemText.SetPString(text, file->GetCharSet());
      const int16_t iconId = Load16(at + 32);
      const int32_t number = Load32(at + 36);
      const uint32_t kind = LoadLE32(at + 40);
      // A lambda, so an icon is loaded only by the kinds that take one; separators and unknown
      // kinds never create an icon that nobody would hold.
      auto icon = [&]() -> VIcon* {
        if (iconId == 0) return nullptr;
        auto* made = new VIcon(port, file, iconId);
        if (made->GetData()) return made;
        delete made;  // a missing icon is no icon
        return nullptr;
      };
      // No append follows the switch: an item adds itself to items_ when constructed with this
      // menu as its owner.
      VMenuItem* item = nullptr;
      switch (kind) {
        case FourCC("TEXT"): item = new VMenuTextItem(this, number, &itemText, icon()); break;
        case FourCC("NAME"): item = new VMenuNameItem(this, number, icon()); break;
        case FourCC("LINE"): item = new VMenuSeparator(this); break;
        case FourCC("HIER"): item = new VMenuHierItem(this, port, number, &itemText, icon(), file); break;
        case FourCC("HCOL"): item = new VMenuColorItem(this, number, &itemText, icon()); break;
        case FourCC("HPAT"): item = new VMenuPatternItem(this, number, &itemText, icon()); break;
        case FourCC("FONT"): item = new VMenuFontItem(this, number, &itemText, icon(), true); break;
        case FourCC("FNTT"): item = new VMenuFontItem(this, number, &itemText, icon(), false); break;
        default: break;  // other kinds make no item
      }
      if (!item) continue;
      // The flag is honoured for these two kinds only; on others the bit is ignored.
      if ((kind == FourCC("TEXT") || kind == FourCC("NAME")) && (at[44] & kItemShowsValue))
        item->SetShowsValue(true);
      item->SetValue(Load16(at + 46));
    }
  }
  file->UnlockResourceData(resource);
  file->ReleaseResourceHandle(resource);
}

// Null for an index outside 1..count, so callers can pass 0 for "no item".
VMenuItem* VMenu::GetItem(int16_t index) {
  if (index < 1 || index > items_.GetCount()) return nullptr;
  return items_.GetAt(index);
}

// Changes the command's value first and notifies the owner last, so the owner already sees the new
// value. An item without a command does nothing.
void VMenu::Choose(int16_t index) {
  VMenuItem* item = GetItem(index);
  if (!item || !item->GetCommand()) return;
  VCommand* command = item->GetCommand();
  int32_t message;
  // A command with a leader is one choice of a group: its own value becomes 1 and the message
  // carries the leader's number, with the item's value telling which choice was made.
  if (VCommand* leader = command->GetLeader()) {
    command->SetLongValue(nullptr, 1, kInvalNative);
    message = leader->GetNumber();
  } else {
    message = command->GetNumber();
    if (item->ShowsValue()) {
      VValue* value = command->GetValue();
      // Toggles: a long value of 1 becomes 0, while 0, another number, a value of another kind or
      // no value at all becomes 1.
      const bool isLong = value && value->GetValueKind() == kValueKindLong;
      command->SetLongValue(nullptr, isLong && value->GetLong() == 1 ? 0 : 1, kInvalNative);
    }
  }
  NotifyOwner(message, item->GetValue());
}

// Looks at this level only; FindItemDeep is the one that descends. HasSubMenu is what makes the
// cast to VMenuSubItem valid.
VMenuItem* VMenu::FindItemWithSubMenu(int32_t number) {
  for (int16_t i = 1; i <= GetItemCount(); ++i) {
    VMenuItem* item = GetItem(i);
    if (!item->HasSubMenu()) continue;
    VMenuBase* sub = static_cast<VMenuSubItem*>(item)->GetSubMenuIfAny();
    if (sub && sub->GetCommand() && sub->GetCommand()->GetNumber() == number) return item;
  }
  return nullptr;
}

bool VMenu::IsOpenAbove(const VResFileBase* file, int16_t id) const {
  for (const VMenuBase* menu = this; menu; menu = menu->GetOwnerMenu()) {
    // The chain can also contain menus that are not VMenu, such as the grid menus, hence the
    // dynamic cast. Testing sourceFile_ for null keeps a menu made by program from matching a null
    // file.
    const auto* items = dynamic_cast<const VMenu*>(menu);
    if (items && items->sourceFile_ && items->sourceFile_ == file && items->sourceId_ == id) return true;
  }
  return false;
}

// Depth first: an item is tested before its sub-menu, and that sub-menu before the next item, so
// with duplicate numbers the first in reading order wins.
VMenuItem* VMenu::FindItemDeep(int32_t number) {
  for (int16_t i = 1; i <= GetItemCount(); ++i) {
    VMenuItem* item = GetItem(i);
    if (item->GetCommand() && item->GetCommand()->GetNumber() == number) return item;
    if (!item->HasSubMenu()) continue;
    VMenuBase* sub = static_cast<VMenuSubItem*>(item)->GetSubMenuIfAny();
    // HasItems guards the cast to VMenu; a sub-menu without items is passed over.
    if (sub && sub->HasItems())
      if (VMenuItem* found = static_cast<VMenu*>(sub)->FindItemDeep(number)) return found;
  }
  return nullptr;
}

// --- measuring ---------------------------------------------------------------

void VMenu::Measure(VPort* port, int32_t* width, int32_t* height) {
  // The font must be chosen before the line height is read, since the row height, and with it the
  // arrow strips, follows from it.
  port->UseSystemFont(small_ ? 1 : 0);
  const int16_t look = port->GetLookIndex();
  const int32_t row = port->GetLineHeight() + ((small_ || (look != 3 && look != 4)) ? 2 : 0);
  arrowRow_ = int16_t(row);
  markColumn_ = textColumn_ = modifierColumn_ = keyColumn_ = combinedColumn_ = 0;
  // The height goes in as the space available and comes out as the space used. With 100 available
  // and three items of 40, the total is 120, lastVisible_ becomes 2 and the answer is 80.
  const int32_t available = height ? *height : 0;
  int32_t total = 0, fitting = 0;
  lastVisible_ = 0;
  for (int16_t i = 1; i <= GetItemCount(); ++i) {
    VMenuItem* item = GetItem(i);
    int32_t mark = 0, text = 0, modifier = 0, key = 0;
    const int32_t h = item->Measure(port, row, &mark, &text, &modifier, &key);
    markColumn_ = int16_t(std::max<int32_t>(markColumn_, mark));
    textColumn_ = int16_t(std::max<int32_t>(textColumn_, text));
    // Owner-drawn items measure their shortcut as one combined column, the others as separate
    // modifier and key columns; the width below reconciles the two.
    if (item->IsOwnerDrawn()) {
      combinedColumn_ = int16_t(std::max<int32_t>(combinedColumn_, modifier + key));
    } else {
      modifierColumn_ = int16_t(std::max<int32_t>(modifierColumn_, modifier));
      keyColumn_ = int16_t(std::max<int32_t>(keyColumn_, key));
    }
    total += h;
    if (total <= available) {
      lastVisible_ = i;
      fitting = total;
    }
  }
  // The total is kept in 16 bits: a menu taller than that stays one that
  // does not fit (it would wrap to a negative height that always fits).
  totalHeight_ = int16_t(std::min<int32_t>(total, INT16_MAX));
  // Measuring again puts a scrolled menu back to its top.
  firstVisible_ = 1;
  arrowState_ = 0;
  if (height) *height = total <= available ? total : fitting;
  if (!width) return;
  // Example: mark 16, text 80 and combined 45 give 96 + 45 + 13 = 154 when there are no plain
  // columns. With plain columns of 30 in total, only the excess of 15 is added, giving 111.
  int32_t w = std::max<int32_t>(markColumn_, win::GetSystemMetrics(win::SM_CXMENUCHECK)) + textColumn_;
  const int32_t plain = modifierColumn_ + keyColumn_;
  if (combinedColumn_ > 0 && plain > 0) w += std::max<int32_t>(combinedColumn_ - plain, 0);
  else if (combinedColumn_ > 0) w += combinedColumn_ + kShortcutGap;
  *width = w;
}

int32_t VMenu::GetTotalWidth() {
  return markColumn_ + textColumn_ + modifierColumn_ + keyColumn_ + kShortcutGap;
}

// --- self-drawing --------------------------------------------------------------

void VMenu::DrawItem(VPort* port, VMenuItem* item, int32_t width, bool selected) {
  // Every item gets the same column widths from Measure, which keeps marks, texts and shortcuts
  // aligned from row to row.
  item->Draw(port, selected, width, markColumn_, textColumn_, modifierColumn_, keyColumn_);
}

void VMenu::DrawFrame(VPort* port, int32_t width, int32_t height) { VMenuBase::DrawFrame(port, width, height); }

// A top strip exists exactly when items are hidden above, and the first visible item starts below
// it.
int32_t VMenu::VisibleTop() const { return firstVisible_ > 1 ? arrowRow_ : 0; }

// The visible items from the first one: as many as fit between the strips.
void VMenu::Relayout(int32_t height) {
  // Example: six rows of 20, a strip of 20 and height 100. From item 1 five rows fit, but one
  // stays hidden, so the bottom strip takes a row and items 1 to 4 show. From item 3 the top strip
  // leaves 80, items 3 to 6 fit and no bottom strip is needed.
  const int16_t count = GetItemCount();
  int32_t room = height - VisibleTop();
  int32_t sum = 0;
  int16_t last = int16_t(firstVisible_ - 1);
  for (int16_t i = firstVisible_; i <= count; ++i) {
    sum += GetItem(i)->GetHeight();
    if (sum > room) break;
    last = i;
  }
  if (last < count) {  // a bottom strip takes a row
    room -= arrowRow_;
    sum = 0;
    last = int16_t(firstVisible_ - 1);
    for (int16_t i = firstVisible_; i <= count; ++i) {
      sum += GetItem(i)->GetHeight();
      if (sum > room) break;
      last = i;
    }
  }
  // An item taller than the room still counts as visible, so the range is not empty and scrolling
  // can move past it.
  lastVisible_ = std::max<int16_t>(last, firstVisible_);
}

void VMenu::DrawArrowStrip(VPort* port, int32_t y, int32_t width, bool top, bool hot) {
  port->SetFillColor(hot ? 34 : 33);
  port->SetPenColor(hot ? 34 : 33);
  port->FillFrameRectValues(0, y, width, arrowRow_);
  port->SetTextColor(hot ? 28 : (IsCommandEnabled() ? 25 : 29));
  port->SetFillColor(hot ? 28 : (IsCommandEnabled() ? 25 : 29));
  port->SetPenColor(hot ? 28 : (IsCommandEnabled() ? 25 : 29));
  // A small triangle pointing the way the list moves.
  const int32_t cx = width / 2, cy = y + arrowRow_ / 2;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t rowY = top ? cy - 2 + i : cy + 1 - i;
    port->PaintRect(cx - i, rowY, 2 * i + 1, 1);
  }
}

void VMenu::DrawVisibleItems(VPort* port, int32_t width) {
  int32_t y = VisibleTop();
  for (int16_t i = firstVisible_; i <= lastVisible_; ++i) {
    VMenuItem* item = GetItem(i);
    // Items draw from y 0, so the origin is moved to each row; every push needs its pop or later
    // rows would drift.
    port->PushOriginOffset(0, y);
    DrawItem(port, item, width, i == hotItem_);
    port->PopOriginOffset();
    y += item->GetHeight();
  }
}

void VMenu::DrawContent(VPort* port, int32_t width, int32_t height) {
  if (totalHeight_ <= height) {
    // When everything fits, the range is reset in full, dropping any scroll position left from a
    // smaller height.
    firstVisible_ = 1;
    lastVisible_ = GetItemCount();
    DrawVisibleItems(port, width);
    return;
  }
  Relayout(height);
  if (firstVisible_ > 1) DrawArrowStrip(port, 0, width, true, arrowState_ == 1);
  DrawVisibleItems(port, width);
  if (lastVisible_ < GetItemCount()) DrawArrowStrip(port, height - arrowRow_, width, false, arrowState_ == 2);
}

void VMenu::ScrollBy(VPort* port, int32_t width, int32_t height, int16_t count) {
  // The clamp keeps firstVisible_ a valid index, so a step of 3 near either end stops at the first
  // or last item.
  firstVisible_ = int16_t(std::clamp<int32_t>(firstVisible_ + count, 1, GetItemCount()));
  Relayout(height);
  // The rows move as a whole; drawing them again leaves the same pixels.
  port->SetFillColor(33);
  port->SetPenColor(33);
  port->FillFrameRectValues(0, 0, width, height);
  DrawContent(port, width, height);
}

// Answers 0 over a strip or below the last row. With a strip of 20, first item 3 and rows of 20, y
// 45 lies in 40..60 and gives item 4.
int16_t VMenu::ItemAt(int32_t y) {
  int32_t top = totalHeight_ > 0 && firstVisible_ > 1 ? arrowRow_ : 0;
  for (int16_t i = firstVisible_; i <= lastVisible_; ++i) {
    const int32_t h = GetItem(i)->GetHeight();
    if (y >= top && y < top + h) return i;
    top += h;
  }
  return 0;
}

// One step of mouse tracking: previous is the item highlighted by the last call, the answer the
// one highlighted now, or 0. While the mouse stays on a strip, each call scrolls once more.
int16_t VMenu::Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y, int16_t previous) {
  const bool scrolled = totalHeight_ > height;
  if (scrolled) Relayout(height);
  else firstVisible_ = 1, lastVisible_ = GetItemCount();
  auto redraw = [&](int16_t index, bool selected) {
    // Skips 0 and rows that have been scrolled out of view, which have no place on the port.
    if (index < firstVisible_ || index > lastVisible_ || index < 1) return;
    int32_t itemY, itemX, w, h;
    GetItemRect(index, &itemX, &itemY, &w, &h);
    port->PushOriginOffset(0, itemY);
    DrawItem(port, GetItem(index), width, selected);
    port->PopOriginOffset();
  };
  int16_t hot = 0;
  const bool inside = x >= 0 && y >= 0 && x < width && y < height;
  int16_t newArrow = 0;
  if (inside && scrolled && firstVisible_ > 1 && y < arrowRow_) {
    newArrow = 1;
    // With a strip of 20 and y 5, first item 6 has 5 hidden above and moves by 3; first item 4 has
    // only 3 hidden and moves by 1.
    const int16_t step = (firstVisible_ - 1 > 3 && y < arrowRow_ / 2) ? 3 : 1;
    // Cleared before ScrollBy, which redraws the rows and would otherwise highlight the old hot
    // item again.
    hotItem_ = -1;
    ScrollBy(port, width, height, int16_t(-step));
  } else if (inside && scrolled && lastVisible_ < GetItemCount() && y >= height - arrowRow_) {
    newArrow = 2;
    const int16_t step = (GetItemCount() - lastVisible_ > 3 && y >= height - arrowRow_ / 2) ? 3 : 1;
    hotItem_ = -1;
    ScrollBy(port, width, height, step);
  } else if (inside) {
    hot = ItemAt(y);
    // Items that cannot be selected count as no item, so they are neither highlighted nor
    // answered.
    if (hot > 0 && !GetItem(hot)->IsSelectable()) hot = 0;
  }
  // ScrollBy painted the strips with the old arrowState_, so a change of state needs them drawn
  // once more. This also removes the highlight when the mouse leaves a strip.
  if (newArrow != arrowState_) {
    arrowState_ = newArrow;
    if (scrolled) {
      if (firstVisible_ > 1) DrawArrowStrip(port, 0, width, true, arrowState_ == 1);
      if (lastVisible_ < GetItemCount()) DrawArrowStrip(port, height - arrowRow_, width, false, arrowState_ == 2);
    }
  }
  if (previous != hot) {
    redraw(previous, false);
    redraw(hot, true);
  }
  // Stored as -1 rather than 0 when nothing is hot; the callers still get 0.
  hotItem_ = hot > 0 ? hot : -1;
  return hot;
}

void VMenu::GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  *x = 0;
  *y = VisibleTop();
  *width = GetTotalWidth();
  *height = 0;
  VMenuItem* item = GetItem(index);
  if (!item) return;
  // Only rows from firstVisible_ on are summed, so y is meaningful for visible items. An invalid
  // index has already returned with height 0.
  for (int16_t i = firstVisible_; i < index; ++i) *y += GetItem(i)->GetHeight();
  *height = item->GetHeight();
}

int32_t PopUpFrameMenu(VFrame* owner, VResFileBase* file, int16_t menuId, int32_t screenX, int32_t screenY,
                       int16_t checkedItem, bool small) {
  if (!owner) return 0;
  // Must outlive the menu, whose items were made with it; the menu is deleted before this goes out
  // of scope.
  VMeasuringPort port;  // the items' icons are made for a port
  auto* menu = new VMenu(owner, &port, 0, file, menuId);
  const int16_t look = owner->GetEffectiveLookIndex();
  // A look below -1 is not passed on, and the menu keeps the one it was constructed with.
  if (look >= -1) menu->SetLook(look);
  menu->SetSmall(small);
  menu->SetCheckedItem(checkedItem);
  const int16_t chosen = menu->PopUp(screenX, screenY, false);
  delete menu;
  return chosen;
}
