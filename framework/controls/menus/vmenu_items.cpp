/*
 * Builds, measures and paints the entries of an item menu. An item enters its menu and looks up
 * its command while it is constructed; later Measure fixes its height and reports column widths,
 * and Draw paints with that stored height. Text, name and sub-menu items share one Measure and
 * Draw and differ in what GetText answers. Sub-menu items own a further menu whose owner is the
 * menu they sit in, so its commands are found through the same chain. The mark icons are shared by
 * all items and live until FreeMenuMarkIcons.
 */
#include "framework/controls/menus/vmenu_items.h"

#include <algorithm>
#include <cstdlib>

#include "framework/controls/menus/vfont_menu.h"
#include "framework/controls/menus/vgrid_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/view_layer.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "platform/ui/native_windows.h"

namespace {

VIcon* gMarkIcons[2] = {nullptr, nullptr};

}  // namespace

VIcon* GetMenuMarkIcon(int16_t kind) {
  if (kind != kCheckMark && kind != kMixedMark) return nullptr;
  // The two mark kinds must be 1 and 2 for kind - 1 to stay inside the array. The reference lets
  // the new icon land in its slot, so later calls reuse it.
  VIcon*& icon = gMarkIcons[kind - 1];
  if (!icon) icon = new VIcon(nullptr, gHostResFile, kind == kCheckMark ? "WinCheck" : "WinMixed");
  return icon;
}

void FreeMenuMarkIcons() {
  for (VIcon*& icon : gMarkIcons) {
    delete icon;
    // The slot is emptied so that a later GetMenuMarkIcon makes a new icon instead of returning a
    // deleted one.
    icon = nullptr;
  }
}

// --- VMenuItem -------------------------------------------------------------------

VMenuItem::VMenuItem(VMenu* menu, int32_t commandNumber) : VMenuItemData(menu) {
  // While AppendItem runs, command_ is still null and the derived part of the item is not yet
  // constructed, so virtual calls on the item reach the VMenuItem versions.
  menu->AppendItem(this);
  command_ = menu->FindCommand(commandNumber);
}

// The cast holds because the constructor accepts nothing but a VMenu as the item's menu.
VMenu* VMenuItem::GetMenu() const { return static_cast<VMenu*>(menu_); }

int32_t VMenuItem::GetCommandNumber() const { return command_ ? command_->GetNumber() : 0; }

bool VMenuItem::IsEnabled() const {
  return menu_->IsCommandEnabled() && command_ && command_->IsEnabled();
}

// The four widths are left untouched here and in the separator's version, so the caller must set
// them beforehand.
int32_t VMenuItem::Measure(VPort* port, int32_t rowHeight, int32_t* markWidth, int32_t* textWidth,
                           int32_t* modifierWidth, int32_t* keyWidth) {
  (void)port, (void)markWidth, (void)textWidth, (void)modifierWidth, (void)keyWidth;
  height_ = int16_t(rowHeight);
  return height_;
}

void VMenuItem::Draw(VPort* port, bool selected, int32_t width, int32_t markColumn, int32_t textColumn,
                     int32_t modifierColumn, int32_t keyColumn) {
  (void)port, (void)selected, (void)width, (void)markColumn, (void)textColumn, (void)modifierColumn,
      (void)keyColumn;
}

void VMenuItem::GetText(VString* out) { out->Empty(false); }

// --- VMenuSeparator ----------------------------------------------------------------

VMenuSeparator::VMenuSeparator(VMenu* menu) : VMenuItem(menu, 0) { selectable_ = 0; }

int32_t VMenuSeparator::Measure(VPort* port, int32_t rowHeight, int32_t* markWidth, int32_t* textWidth,
                                int32_t* modifierWidth, int32_t* keyWidth) {
  (void)port, (void)markWidth, (void)textWidth, (void)modifierWidth, (void)keyWidth;
  // A row height of 17 gives a separator 8 high, and Draw then places its line at 4.
  height_ = int16_t(rowHeight / 2);
  return height_;
}

void VMenuSeparator::Draw(VPort* port, bool selected, int32_t width, int32_t markColumn, int32_t textColumn,
                          int32_t modifierColumn, int32_t keyColumn) {
  (void)selected, (void)markColumn, (void)textColumn, (void)modifierColumn, (void)keyColumn;
  const int16_t look = port->GetLookIndex();
  // Under these looks nothing is painted, not even the background.
  if ((look == 3 || look == 4 || look == -1) && GetSystemVersion() > 4095) return;
  port->SetFillColor(GetSystemVersion() == 7 ? 0 : 33);
  port->SetPenColor(GetSystemVersion() == 7 ? 0 : 33);
  port->FillFrameRectValues(0, 0, width, height_);
  if (VLook* drawer = port->GetLook())
    drawer->DrawStandardItem(port, 7, 0, 0, height_ / 2, width, 2, nullptr, 0);
}

// --- VMenuTextItem -----------------------------------------------------------------

VMenuTextItem::VMenuTextItem(VMenu* menu, int32_t commandNumber, const VString* text, VIcon* icon)
    : VMenuItem(menu, commandNumber), icon_(icon) {
  if (text) text_.SetString(text);
}

VMenuTextItem::~VMenuTextItem() { delete icon_; }

int16_t VMenuTextItem::GetMarkKind(int32_t ownValue, int32_t groupValue, int32_t commandNumber) {
  // In a group the leader's value is the command number of the selected member: with value 205 the
  // item of command 205 gets the check and its siblings get none. The item's checkMark_ flag
  // counts just for commands without a leader.
  if (command_ && command_->GetLeader()) {
    if (groupValue == kGroupMixed) return kMixedMark;
    return groupValue == commandNumber ? kCheckMark : kNoMark;
  }
  if (checkMark_ && command_) {
    if (ownValue == 1) return kCheckMark;
    if (ownValue == 2) return kMixedMark;
  }
  return kNoMark;
}

int16_t VMenuTextItem::CurrentMarkKind() {
  // The menu's own checked item comes first and shows its check even without a command. The test
  // for a positive index skips the lookup when no item is checked.
  const int16_t checked = GetMenu()->GetCheckedItem();
  if (checked > 0 && GetMenu()->GetItem(checked) == this) return kCheckMark;
  if (!command_) return kNoMark;
  const VCommand* leader = command_->GetLeader();
  return GetMarkKind(command_->GetLongValue(), leader ? leader->GetLongValue() : 0, command_->GetNumber());
}

namespace {

// The shortcut's text split into its modifier part and its key.
bool ShortcutParts(VMenuItem* item, VStr<255>* full, VStr<255>* key) {
  // On false both strings are left as they were, so callers must look at the answer before using
  // them.
  if (!item->GetCommand()) return false;
  VShortcut* shortcut = item->GetMenu()->FindShortcut(item->GetCommand()->GetNumber());
  if (!shortcut) return false;
  shortcut->GetText(full);
  shortcut->GetKeyName(key);
  return true;
}

}  // namespace

int32_t VMenuTextItem::Measure(VPort* port, int32_t rowHeight, int32_t* markWidth, int32_t* textWidth,
                               int32_t* modifierWidth, int32_t* keyWidth) {
  // The icon gets 2 units of room in height: with rows of 18 and an icon 24 high the item becomes
  // 26.
  height_ = int16_t(std::max<int32_t>(rowHeight, icon_ ? icon_->height + 2 : 0));
  *markWidth = win::GetSystemMetrics(win::SM_CXMENUCHECK);
  VStr<255> text;
  // GetText is virtual, so name and sub-menu items are measured with the title they have at this
  // moment.
  GetText(&text);
  *textWidth = (icon_ ? icon_->width + 4 : 0) + int32_t(port->GetTextWidth(text)) + GetExtraWidth();
  *modifierWidth = *keyWidth = 0;
  VStr<255> full, key;
  if (ShortcutParts(this, &full, &key)) {
    // The modifier part is what remains of the full text without its key: 70 for the whole and 15
    // for the key give 55 and 15. The limit at 0 covers a key name wider than the full text, and
    // the two parts still add up to the full width.
    const int32_t fullWidth = int32_t(port->GetTextWidth(full));
    const int32_t keyOnly = int32_t(port->GetTextWidth(key));
    *modifierWidth = std::max(fullWidth - keyOnly, 0);
    *keyWidth = fullWidth - *modifierWidth;
  }
  return height_;
}

void VMenuTextItem::Draw(VPort* port, bool selected, int32_t width, int32_t markColumn, int32_t textColumn,
                         int32_t modifierColumn, int32_t keyColumn) {
  (void)modifierColumn, (void)keyColumn;
  const bool enabled = IsEnabled();
  const int16_t fill = selected ? 34 : (GetSystemVersion() == 7 ? 0 : 33);
  const int16_t textColour = selected ? (enabled ? 32 : 29) : (enabled ? 25 : 29);
  // Embossing applies to look 2 alone, and a selected item is excluded because it is drawn on the
  // highlight fill.
  const bool embossed = port->GetLookIndex() == 2 && !enabled && !selected;
  port->SetFillColor(fill);
  port->SetPenColor(fill);
  port->FillFrameRectValues(0, 0, width, height_);
  VStr<255> text;
  GetText(&text);
  // Centres the line of text: height 20, line height 14 and ascent 11 give 3 + 11 + 1 = 15.
  const int32_t baseline = (height_ - port->GetLineHeight()) / 2 + port->GetFontAscent() + 1;
  const int16_t markMode = selected ? 3 : embossed ? 2 : !enabled ? 1 : 0;
  if (VIcon* mark = GetMenuMarkIcon(CurrentMarkKind())) {
    // The icon object is shared between items, so its position must be set before each drawing.
    mark->SetPosition(0, (height_ - mark->height) / 2);
    port->DrawIcon(*mark, markMode);
  }
  int32_t textX = markColumn;
  if (icon_) {
    icon_->SetPosition(markColumn, (height_ - icon_->height) / 2);
    port->DrawIcon(*icon_, enabled ? 0 : selected ? 3 : 1);
    // The same icon width plus 4 that Measure counted into the text column; change both together.
    textX = markColumn + icon_->width + 4;
  }
  // Leaves before the shortcut is drawn, so an item with empty text shows at most its mark, its
  // icon and what DrawEmpty adds.
  if (text.GetLength() == 0) {
    DrawEmpty(port, selected, width);
    return;
  }
  auto drawText = [&](VString& what, int32_t x) {
    // The copy shifted by one goes first, so that the real text lies on top of it.
    if (embossed) {
      port->SetTextColor(20);
      port->MoveTextTo(x + 1, baseline + 1, true);
      port->DrawString(what);
    }
    port->SetTextColor(textColour);
    port->MoveTextTo(x, baseline, true);
    port->DrawString(what);
  };
  drawText(text, textX);
  VStr<255> full, key;
  // The textColumn value acts as a width added to markColumn: 16 and 80 put the shortcut at 96
  // plus the gap. It is drawn as one string, so the modifier and key columns are not used.
  if (ShortcutParts(this, &full, &key)) drawText(full, markColumn + textColumn + kShortcutGap);
}

// --- VMenuNameItem -----------------------------------------------------------------

VMenuNameItem::VMenuNameItem(VMenu* menu, int32_t commandNumber, VIcon* icon)
    : VMenuTextItem(menu, commandNumber, nullptr, icon) {}

void VMenuNameItem::GetText(VString* out) {
  if (command_) command_->GetTitle(out);
  else out->Empty(false);
}

// --- sub-menu items ----------------------------------------------------------------

VMenuSubItem::VMenuSubItem(VMenu* menu, int32_t commandNumber, const VString* text, VIcon* icon)
    : VMenuTextItem(menu, commandNumber, text, icon) {}

VMenuSubItem::~VMenuSubItem() { delete subMenu_; }

VMenuBase* VMenuSubItem::GetSubMenu(VPort* port) {
  // A failed creation is not remembered, so the next call tries again.
  if (!subMenu_) subMenu_ = MakeSubMenu(port);
  return subMenu_;
}

void VMenuSubItem::DestroySubMenuNative(bool flag) {
  // Does not go through GetSubMenu, which would create a sub-menu just to destroy its native side.
  if (subMenu_) subMenu_->DestroyNative(flag);
}

VMenuHierItem::VMenuHierItem(VMenu* menu, VPort* port, int32_t commandNumber, const VString* idText,
                             VIcon* icon, VResFileBase* file)
    : VMenuSubItem(menu, commandNumber, idText, icon) {
  char digits[32] = {0};
  idText->GetCString(digits, sizeof digits, 1);
  // Text that does not start with a number gives id 0.
  const int32_t id = std::atoi(digits);
  if (!command_) return;
  // The sub-menu is loaded inside this constructor, so a menu that contains itself, directly or
  // through others, would recurse without end. The item then stays in the menu without a sub-menu,
  // and GetText answers empty.
  if (menu->IsOpenAbove(file, int16_t(id))) return;  // a loop of sub-menus
  auto* sub = new VMenu(static_cast<VMenuBase*>(menu), port, commandNumber, file, int16_t(id));
  subMenu_ = sub;
  text_.SetString(sub->GetTitle());
}

VMenuHierItem::VMenuHierItem(VMenu* menu, int32_t commandNumber, VMenu* subMenu)
    : VMenuSubItem(menu, commandNumber, nullptr, nullptr) {
  subMenu_ = subMenu;
  if (subMenu) text_.SetString(subMenu->GetTitle());
}

// Asks the sub-menu each time, so a title changed later shows without touching text_.
void VMenuHierItem::GetText(VString* out) {
  if (subMenu_) out->SetString(subMenu_->GetTitle());
  else out->Empty(false);
}

VMenuBase* VMenuColorItem::MakeSubMenu(VPort* port) {
  (void)port;
  // The new menu finds its command by number through menu_. An item without a command passes 0,
  // which stands for none.
  return new VColorMenu(menu_, GetCommandNumber());
}

VMenuBase* VMenuPatternItem::MakeSubMenu(VPort* port) {
  (void)port;
  return new VPatternMenu(menu_, GetCommandNumber());
}

VMenuFontItem::VMenuFontItem(VMenu* menu, int32_t commandNumber, const VString* text, VIcon* icon, bool allFonts)
    : VMenuSubItem(menu, commandNumber, text, icon), fontList_(allFonts ? 1 : 0) {}

VMenuBase* VMenuFontItem::MakeSubMenu(VPort* port) {
  (void)port;
  // The sub-menu is made on first use, so the list choice given to the constructor has to be kept
  // in fontList_ until then.
  return new VFontMenu(menu_, GetCommandNumber(), fontList_ != 0);
}
