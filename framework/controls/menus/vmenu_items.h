// The items of a framework menu (VMenu). Each item appends itself to its
// menu and finds its command there by number; a missing command leaves the
// item disabled, never chosen. Separators ('LINE') are never selectable.
// Text items ('TEXT', 'NAME') may carry an icon (owned), which makes them
// owner-drawn natively. Sub-menu items own their sub-menu: a 'HIER' item
// makes its VMenu at once, colour, pattern and font items on first use.
#pragma once

#include <cstdint>

#include "framework/controls/menus/vmenu_registration.h"
#include "framework/core/strings/vuni_string.h"

class VCommand;
class VIcon;
class VMenu;
class VMenuBase;
class VPort;
class VResFileBase;
class VString;

// An item is the item data of its own native item (when owner-drawn), so it
// is a kind of item data that answers IsItem true.
class VMenuItem : public VMenuItemData {
 public:
  VMenuItem(VMenu* menu, int32_t commandNumber);
  ~VMenuItem() override = default;
  VMenuItem(const VMenuItem&) = delete;
  VMenuItem& operator=(const VMenuItem&) = delete;

  // True: tells items from the item-data holders of self-drawn menus.
  bool IsItem() override { return true; }
  virtual bool HasSubMenu() { return false; }
  virtual bool IsSeparator() { return false; }
  virtual bool IsOwnerDrawn() { return false; }
  virtual bool HasText() { return false; }
  // The item's height for the row height; the column widths out.
  virtual int32_t Measure(VPort* port, int32_t rowHeight, int32_t* markWidth, int32_t* textWidth,
                          int32_t* modifierWidth, int32_t* keyWidth);
  virtual void Draw(VPort* port, bool selected, int32_t width, int32_t markColumn, int32_t textColumn,
                    int32_t modifierColumn, int32_t keyColumn);
  virtual void GetText(VString* out);
  virtual void SetLook(int16_t look) { look_ = look; }

  // The item menu the item belongs to (not owned).
  VMenu* GetMenu() const;
  VCommand* GetCommand() const { return command_; }
  int32_t GetCommandNumber() const;
  // Menu and item commands both there and enabled.
  bool IsEnabled() const;
  int16_t GetHeight() const { return height_; }
  bool IsSelectable() const { return selectable_ != 0; }
  void SetSelectable(bool flag) { selectable_ = flag ? 1 : 0; }
  bool ShowsValue() const { return checkMark_ != 0; }
  void SetShowsValue(bool flag) { checkMark_ = flag ? 1 : 0; }
  bool IsSmall() const { return small_ != 0; }
  void SetSmall(bool flag) { small_ = flag ? 1 : 0; }
  int16_t GetLook() const { return look_; }
  int32_t GetValue() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }

 protected:
  VCommand* command_ = nullptr;
  int16_t height_ = 0;
  uint8_t selectable_ = 1;
  uint8_t checkMark_ = 0;
  uint8_t small_ = 0;
  int16_t look_ = -1;
  int32_t value_ = 0;
};

class VMenuSeparator : public VMenuItem {
 public:
  explicit VMenuSeparator(VMenu* menu);
  bool IsSeparator() override { return true; }
  int32_t Measure(VPort* port, int32_t rowHeight, int32_t* markWidth, int32_t* textWidth,
                  int32_t* modifierWidth, int32_t* keyWidth) override;
  void Draw(VPort* port, bool selected, int32_t width, int32_t markColumn, int32_t textColumn,
            int32_t modifierColumn, int32_t keyColumn) override;
};

class VMenuTextItem : public VMenuItem {
 public:
  // The icon (null: none) is the item's from now on.
  VMenuTextItem(VMenu* menu, int32_t commandNumber, const VString* text, VIcon* icon);
  ~VMenuTextItem() override;

  bool IsOwnerDrawn() override { return icon_ != nullptr; }
  bool HasText() override { return true; }
  int32_t Measure(VPort* port, int32_t rowHeight, int32_t* markWidth, int32_t* textWidth,
                  int32_t* modifierWidth, int32_t* keyWidth) override;
  void Draw(VPort* port, bool selected, int32_t width, int32_t markColumn, int32_t textColumn,
            int32_t modifierColumn, int32_t keyColumn) override;
  void GetText(VString* out) override { out->SetString(&text_); }
  virtual int32_t GetExtraWidth() { return 0; }
  // Called by Draw when the text is empty.
  virtual void DrawEmpty(VPort* port, bool selected, int32_t width) { (void)port, (void)selected, (void)width; }
  // kNoMark, kCheckMark or kMixedMark (see vmenu.h) from the item's own
  // value, its radio group's value and its command number.
  virtual int16_t GetMarkKind(int32_t ownValue, int32_t groupValue, int32_t commandNumber);

  // The kind of mark the item shows now.
  int16_t CurrentMarkKind();
  VIcon* GetIcon() const { return icon_; }
  void SetText(const VString* text) { text_.SetString(text); }

 protected:
  VStr<255> text_;
  VIcon* icon_;
};

class VMenuNameItem : public VMenuTextItem {
 public:
  VMenuNameItem(VMenu* menu, int32_t commandNumber, VIcon* icon);
  // The command's name; empty without command.
  void GetText(VString* out) override;
};

class VMenuSubItem : public VMenuTextItem {
 public:
  VMenuSubItem(VMenu* menu, int32_t commandNumber, const VString* text, VIcon* icon);
  ~VMenuSubItem() override;
  bool HasSubMenu() override { return true; }
  // The sub-menu, made on first use (null when it cannot be made).
  virtual VMenuBase* GetSubMenu(VPort* port);
  virtual void DestroySubMenuNative(bool flag);
  VMenuBase* GetSubMenuIfAny() const { return subMenu_; }

 protected:
  virtual VMenuBase* MakeSubMenu(VPort* port) = 0;
  VMenuBase* subMenu_ = nullptr;
};

// 'HIER': a VMenu of another 'XMNU', made at once when the item has a
// command; the item shows the sub-menu's title.
class VMenuHierItem : public VMenuSubItem {
 public:
  // The text names the sub-menu's 'XMNU' id in decimal.
  VMenuHierItem(VMenu* menu, VPort* port, int32_t commandNumber, const VString* idText, VIcon* icon,
                VResFileBase* file);
  // Owns the given menu and takes its title.
  VMenuHierItem(VMenu* menu, int32_t commandNumber, VMenu* subMenu);
  void GetText(VString* out) override;

 protected:
  VMenuBase* MakeSubMenu(VPort* port) override { (void)port; return subMenu_; }
};

class VMenuColorItem : public VMenuSubItem {
 public:
  using VMenuSubItem::VMenuSubItem;

 protected:
  VMenuBase* MakeSubMenu(VPort* port) override;
};

class VMenuPatternItem : public VMenuSubItem {
 public:
  using VMenuSubItem::VMenuSubItem;

 protected:
  VMenuBase* MakeSubMenu(VPort* port) override;
};

class VMenuFontItem : public VMenuSubItem {
 public:
  // allFonts: the 'FONT' list (1), else the 'FNTT' list (0).
  VMenuFontItem(VMenu* menu, int32_t commandNumber, const VString* text, VIcon* icon, bool allFonts);

 protected:
  VMenuBase* MakeSubMenu(VPort* port) override;
  uint8_t fontList_;
};
