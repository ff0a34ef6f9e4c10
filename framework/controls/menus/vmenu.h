// VMenu: a framework menu of items read from an 'XMNU' resource or made by
// program. Items are tied to commands: an item is enabled when both the
// menu's and its own command exist and are enabled; it shows a check or
// mixed mark from its command's value (or its radio group's); choosing it
// sets that value and tells the menu's owner (HandleMessage(menu, number,
// item value)).
//
// 'XMNU' (big-endian as stored, swapped on loading): a 32-byte title
// (length byte and text), the menu's command number (32-bit at 32), the item
// count (16-bit at 36), then 48-byte items: text (32 bytes), icon id (16-bit
// at 32), command number (32-bit at 36), kind (at 40), flags (bit 7 at 44:
// the item shows its command's own value), value (signed 16-bit at 46).
//
// Ownership: the menu owns its items (deleted with it); the item list does
// not. Sub-menus are owned by the items that made them.
//
// Self-drawing (DrawContent, Track, GetItemRect): when the items do not fit
// the available height, strips one arrow row high at the top and bottom
// scroll the list, by 3 items when more than 3 remain and the mouse lies in
// the outer half of the strip, else by 1.
#pragma once

#include <cstdint>

#include "framework/controls/menus/vmenu_base.h"
#include "framework/core/values/vchain_list.h"

class VIcon;
class VResFileBase;

// Mark kinds of a text item.
enum : int16_t { kNoMark = 0, kCheckMark = 1, kMixedMark = 2 };
// Bit 7 of an item's flags: the item shows its own command's value.
constexpr uint8_t kItemShowsValue = 0x80;
// Pixels between the text and the shortcut column, and after the last one.
constexpr int32_t kShortcutGap = 13;

// The check and mixed mark pictures ("WinCheck", "WinMixed" of the
// framework's resource file), loaded on first use and kept until freed here
// (the framework's stop).
VIcon* GetMenuMarkIcon(int16_t kind);
void FreeMenuMarkIcons();

// A view's pop-up menu (VFrame::PopUpMenu): 'XMNU' menuId of the file, owned
// by the view, in its look, small when asked, with an item checked; the menu
// is deleted after. Answers the chosen item (0: none). Installed with the
// native bridge.
int32_t PopUpFrameMenu(VFrame* owner, VResFileBase* file, int16_t menuId, int32_t screenX, int32_t screenY,
                       int16_t checkedItem, bool small);

class VMenu : public VMenuBase {
 public:
  // Reads 'XMNU' id of the resource file (0 or no file: an empty menu).
  VMenu(VFrame* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id);
  VMenu(VMenuBase* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id);
  VMenu(VMenuBarOwner* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id);
  VMenu(VMenuHostOwner* owner, VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id);
  ~VMenu() override;

  // Native side (the native bridge).
  void BuildNative(VPort* port, bool popup, bool nested) override;
  void DestroyNative(bool flag) override;
  void Choose(int16_t index) override;
  void Measure(VPort* port, int32_t* width, int32_t* height) override;
  void DrawContent(VPort* port, int32_t width, int32_t height) override;
  void DrawFrame(VPort* port, int32_t width, int32_t height) override;
  int16_t Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                int16_t previous) override;
  void GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
  bool HasItems() override { return true; }
  int16_t GetItemCount() override { return int16_t(items_.GetCount()); }
  VMenuItem* GetItem(int16_t index) override;
  int32_t GetTotalWidth() override;
  void DrawItem(VPort* port, VMenuItem* item, int32_t width, bool selected) override;

  // Items append themselves (VMenuItem's constructor).
  void AppendItem(VMenuItem* item) { items_.Append(item); }
  int16_t IndexOfItem(VMenuItem* item) const { return int16_t(items_.IndexOf(item)); }
  // The first item whose sub-menu's command has the number; null when none.
  VMenuItem* FindItemWithSubMenu(int32_t number);
  // The first item with that command number, sub-menus searched too.
  VMenuItem* FindItemDeep(int32_t number);
  // An item shown checked whatever its command (0: none), as a view's
  // pop-up asks for.
  void SetCheckedItem(int16_t index) { checkedItem_ = index; }
  int16_t GetCheckedItem() const { return checkedItem_; }
  // True when this menu or a menu above it (through owner menus) was read
  // from that 'XMNU' of that file: a sub-menu naming it would never end.
  bool IsOpenAbove(const VResFileBase* file, int16_t id) const;

  // Self-drawing state.
  int16_t GetTotalHeight() const { return totalHeight_; }
  int16_t GetArrowRowHeight() const { return arrowRow_; }
  int16_t GetFirstVisible() const { return firstVisible_; }
  int16_t GetLastVisible() const { return lastVisible_; }
  int16_t GetArrowState() const { return arrowState_; }
  int16_t GetMarkColumn() const { return markColumn_; }
  int16_t GetTextColumn() const { return textColumn_; }
  int16_t GetModifierColumn() const { return modifierColumn_; }
  int16_t GetKeyColumn() const { return keyColumn_; }
  int16_t GetCombinedColumn() const { return combinedColumn_; }

 private:
  void Read(VPort* port, int32_t commandNumber, VResFileBase* file, int16_t id);
  void DrawArrowStrip(VPort* port, int32_t y, int32_t width, bool top, bool hot);
  void DrawVisibleItems(VPort* port, int32_t width);
  int32_t VisibleTop() const;
  // The visible items from the first one, strips kept clear.
  void Relayout(int32_t height);
  // Scrolls by count (negative: up) and redraws what the port shows.
  void ScrollBy(VPort* port, int32_t width, int32_t height, int16_t count);
  int16_t ItemAt(int32_t y);

  VChainListOf<VMenuItem*> items_;
  int16_t totalHeight_ = 0;
  int16_t arrowRow_ = 0;
  int16_t firstVisible_ = 1;
  int16_t lastVisible_ = 0;
  int16_t arrowState_ = 0;
  int16_t markColumn_ = 0;
  int16_t textColumn_ = 0;
  int16_t modifierColumn_ = 0;
  int16_t keyColumn_ = 0;
  int16_t combinedColumn_ = 0;
  int16_t checkedItem_ = 0;
  // Where the menu was read from (none for a menu made by program).
  const VResFileBase* sourceFile_ = nullptr;
  int16_t sourceId_ = 0;
};
