// VMenuButtonView: a toolbar button ('XMBU') that shows its title on a
// filled face and opens a font, colour, pattern or item menu bound to its
// command.
//
// 'XMBU' (machine order once loaded), after the control head:
//   20: title (32 bytes, length-prefixed, or ":list,index")
//   56: menu kind: 'FNTT', 'FONT', 'HCOL', 'HPAT' or 'TEXT'
//   60: for 'TEXT', the id of the 'XMNU' that describes the menu
//
// Pop-up side: 0, 1 and 3 (a vertical toolbar) open the menu to the right
// and stretch the button to the bar's width less 8; any other value (255
// at construction) opens it below at the natural width.
//
// Ownership: the menu is owned by the button that made it; a copy shares
// it (a floating bar's copy goes before its source).
#pragma once

#include <cstdint>

#include "framework/views/controls/vcontrol_view.h"

class VControlMenu;

constexpr uint32_t kMenuButtonKind = FourCC("XMBU");
constexpr uint8_t kPopupBelow = 255;

class VMenuButtonView : public VControlView {
 public:
  explicit VMenuButtonView(VView* parent) : VControlView(parent, 0) {}
  // A missing resource leaves a button without menu.
  VMenuButtonView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  ~VMenuButtonView() override;

  uint32_t GetKind() override { return kMenuButtonKind; }
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  void SetLook(int16_t index) override;

  // Called by the toolbar when it changes orientation.
  void SetPopupSide(uint8_t side);
  // Makes the menu again, of the kind and from the resource file it was
  // made from (the file must still be open), after the native menu bar that
  // took the menus is gone. The button owns the new menu.
  void RebuildMenu();
  uint8_t GetPopupSide() const { return popupSide_; }
  int16_t GetNaturalWidth() const { return naturalWidth_; }
  VControlMenu* GetMenu() const { return menu_; }
  bool OwnsMenu() const { return ownsMenu_ != 0; }

 private:
  static bool OpensRight(uint8_t side) { return side == 0 || side == 1 || side == 3; }

  VControlMenu* menu_ = nullptr;
  // What the menu is made from, for a rebuild.
  ResType menuKind_ = 0;
  VResFileBase* menuFile_ = nullptr;
  int16_t menuId_ = 0;
  int16_t naturalWidth_ = 0;
  uint8_t ownsMenu_ = 0;
  uint8_t popupSide_ = kPopupBelow;
};
