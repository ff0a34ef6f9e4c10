// Hierarchical lists as pop-up menus: menu 990 holds the top-level items and
// each top-level item with children opens a submenu of its children (ids 1,
// 2, ... in order, each kept in its item's badge while the menus exist).
// The menus live only for the time of the pop-up.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/lists/hlist_display.h"
#include "forms/lists/hlist_display_internal.h"
#include "foundation/text/small_icon.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/menus.h"
#include "toolkit/toolkit.h"

using namespace hlist_display;

namespace {

constexpr int16_t kPopupMenuId = 990;
constexpr int16_t kIconFont = 109;       // texts may open with a small-icon character
constexpr uint8_t kFirstIconChar = 160;  // 160 to 208: small icon (character - 160)
constexpr uint8_t kLastIconChar = 208;
constexpr uint8_t kHierarchicalKey = 27;
constexpr uint8_t kSmallIconKey = 30;  // the mark of an item whose icon is a small icon
constexpr int16_t kBoxTextLength = 31;

Handle PopupNext(Handle h) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(h)->next)); }
Handle PopupFirstChild(Handle h) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(h)->firstChild)); }

bool OpensWithIcon(const HList* list, ConstStringPtr text) {
  return list->fontNumber == kIconFont && text[0] > 0 && text[1] >= kFirstIconChar && text[1] <= kLastIconChar;
}

// One item of a menu: a text the menu takes literally (no metacharacters).
void AppendLiteral(MenuHandle menu, ConstStringPtr text) {
  AppendMenuItems(menu, reinterpret_cast<ConstStringPtr>("\x01" "x"));
  WriteMenuItemText(menu, MenuItemCount(menu), text);
}

Handle TopItemAt(HList* list, int16_t index) {
  Handle h = list->firstItem;
  for (int16_t i = 1; h != nullptr && i < index; ++i) h = PopupNext(h);
  return h;
}

}  // namespace

void HListPreparePopup(HList* list) {
  if (!HListIsLive(list)) return;
  const Handle previous = HListCurrentItem(list);
  list->displayKind = 0;
  HListMarkForRebuild(list);
  HListUpdateRows(list);  // every level, open or not
  list->frameRect = list->objectRect;
  list->contentRect = list->objectRect;
  HListUpdateDialogButtons(list, CurrentWindow());
  if (!list->centreOnDisplay) {
    const int16_t row = previous != nullptr ? RowOfItem(list, previous) : 0;
    list->currentRow = std::min<int16_t>(row > 0 ? row : list->currentRow, list->rowCount);
  }
  HListFreeOwnScrollBar(list);
  list->scrollBar = reinterpret_cast<Handle>(intptr_t(-1));
}

void HListDrawPopupBox(HList* list) {
  if (!HListIsLive(list)) return;
  PortColorPair colours;
  SavePortColors(&colours);
  SetListColours(list);
  const Rect& r = list->objectRect;
  // The box, one pixel short of the object's right and bottom for the shadow.
  const Rect box{r.top, r.left, int16_t(r.bottom - 1), int16_t(r.right - 1)};
  EraseRectArea(&box);
  OutlineRect(&box);
  MovePenTo(int16_t(box.left + 1), int16_t(r.bottom - 1));
  DrawLineTo(int16_t(r.right - 1), int16_t(r.bottom - 1));
  DrawLineTo(int16_t(r.right - 1), int16_t(box.top + 1));
  const GrafPtr port = CurrentPort();
  const int16_t font = port ? port->textFont : 0, size = port ? port->textSize : 0;
  SetTextFont(list->fontNumber);
  if (list->fontSize > 0) SetTextSize(list->fontSize);
  if (const Handle item = HListCurrentItem(list)) {
    Str255 text;
    std::memcpy(text, HItem(item)->text, size_t(HItem(item)->text[0]) + 1);
    text[0] = uint8_t(std::min<int16_t>(text[0], kBoxTextLength));
    FontInfo info{};
    GetFontMetrics(&info);
    int16_t h = int16_t(box.left + 4);
    const int16_t baseline = int16_t(box.top + (box.bottom - box.top + info.ascent - info.descent) / 2);
    int16_t first = 1;
    if (OpensWithIcon(list, text)) {
      // The small icon in the 16 pixels before the text.
      DrawSmallIcon(256, int16_t(text[1] - kFirstIconChar),
                    int32_t((uint32_t(uint16_t(h)) << 16) | uint16_t(box.top + (box.bottom - box.top - 16) / 2)), 1);
      h = int16_t(h + 16);
      first = 2;
    }
    MovePenTo(h, baseline);
    if (text[0] >= first) DrawTextRun(text + first, 0, int16_t(text[0] - first + 1));
  }
  SetTextFont(font);
  SetTextSize(size);
  RestorePortColors(&colours);
}

void HListPopupMenu(HList* list, const EventRecord* event) {
  if (!HListIsLive(list)) return;
  (void)event;  // the menu opens at the object, wherever the click was
  HListUpdateRows(list);
  MenuHandle menu = NewMenuRecord(kPopupMenuId, reinterpret_cast<ConstStringPtr>(""));
  if (menu == nullptr) return;
  std::vector<MenuHandle> submenus;
  int16_t index = 0;
  int16_t currentTop = 1;
  const Handle current = HListCurrentItem(list);
  Handle currentTopItem = current;
  while (currentTopItem != nullptr && HItem(currentTopItem)->parent != 0) {
    currentTopItem = reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(currentTopItem)->parent));
  }
  for (Handle h = list->firstItem; h != nullptr; h = PopupNext(h)) {
    ++index;
    if (h == currentTopItem) currentTop = index;
    Str255 text;
    std::memcpy(text, HItem(h)->text, size_t(HItem(h)->text[0]) + 1);
    const bool icon = OpensWithIcon(list, text);
    const uint8_t iconChar = icon ? text[1] : 0;
    if (icon) {
      std::memmove(text + 1, text + 2, size_t(text[0] - 1));
      --text[0];
    }
    AppendLiteral(menu, text);
    if (icon) {
      const int16_t number = int16_t(iconChar - kFirstIconChar);
      SetMenuItemIcon(menu, index, number == 0 ? 39 : number);
      SetMenuItemKey(menu, index, kSmallIconKey);
    }
    if (PopupFirstChild(h) == nullptr || submenus.size() >= 255) continue;
    const int16_t id = int16_t(submenus.size() + 1);
    MenuHandle sub = NewMenuRecord(id, reinterpret_cast<ConstStringPtr>(""));
    if (sub == nullptr) continue;
    for (Handle c = PopupFirstChild(h); c != nullptr; c = PopupNext(c)) AppendLiteral(sub, HItem(c)->text);
    submenus.push_back(sub);
    HItem(h)->badge = id;
    SetMenuItemKey(menu, index, kHierarchicalKey);
    SetMenuItemMark(menu, index, uint8_t(id));
    InsertMenuIntoBar(sub, 0);
  }
  Point at{int16_t(list->objectRect.top + 1), int16_t(list->objectRect.left + 1)};
  LocalToGlobalPoint(&at);
  const int32_t choice = PopUpMenuAtPoint(menu, at, currentTop, list->fontNumber, list->fontSize, false);
  for (MenuHandle sub : submenus) {
    RemoveMenuFromBar(MenuRecordId(sub));
    DisposeMenuRecord(sub);
  }
  DisposeMenuRecord(menu);
  if (choice == 0) return;
  const int16_t id = int16_t(choice >> 16);
  const int16_t item = int16_t(choice & 0xFFFF);
  int16_t row = 0;
  if (id == kPopupMenuId) {
    row = RowOfItem(list, TopItemAt(list, item));
  } else {
    for (Handle h = list->firstItem; h != nullptr; h = PopupNext(h)) {
      if (PopupFirstChild(h) == nullptr || HItem(h)->badge != id) continue;
      // The chosen child's own row: an earlier child's children rows come before it.
      Handle child = PopupFirstChild(h);
      for (int16_t i = 1; child != nullptr && i < item; ++i) child = PopupNext(child);
      row = child != nullptr ? RowOfItem(list, child) : 0;
      break;
    }
  }
  if (row >= 1 && row <= list->rowCount) {
    list->currentRow = row;
    list->userChanged = 1;
  }
}
