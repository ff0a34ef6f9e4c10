// The menus of the menu buttons and choosers: a framework menu of the kind
// the control names, behind the controls' menu interface.
#include "framework/controls/menus/control_menus.h"

#include "framework/controls/menus/vfont_menu.h"
#include "framework/controls/menus/vgrid_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/port/voffscreen_ports.h"

namespace {

class ControlMenu : public VControlMenu {
 public:
  explicit ControlMenu(VMenuBase* menu) : menu_(menu) {}
  ~ControlMenu() override { delete menu_; }
  ControlMenu(const ControlMenu&) = delete;
  ControlMenu& operator=(const ControlMenu&) = delete;

  void SetLook(int16_t look) override { menu_->SetLook(look); }
  int16_t PopUp(int32_t screenX, int32_t screenY) override { return menu_->PopUp(screenX, screenY, false); }
  void MarkItemWithValue(int32_t value) override {
    auto* items = dynamic_cast<VMenu*>(menu_);
    if (!items) return;
    items->SetCheckedItem(0);
    for (int16_t i = 1; i <= items->GetItemCount(); ++i) {
      if (items->GetItem(i)->GetValue() != value) continue;
      items->SetCheckedItem(i);
      return;
    }
  }
  bool TitleOfItemWithValue(int32_t value, VString* out) override {
    out->Empty(false);
    auto* items = dynamic_cast<VMenu*>(menu_);
    if (!items) return false;
    for (int16_t i = 1; i <= items->GetItemCount(); ++i) {
      VMenuItem* item = items->GetItem(i);
      if (item->IsSeparator() || item->GetValue() != value) continue;
      item->GetText(out);
      return true;
    }
    return false;
  }

 private:
  VMenuBase* menu_;
};

}  // namespace

VControlMenu* MakeMenuOfControl(ResType kind, VFrame* owner, VPort* port, int32_t commandNumber,
                                VResFileBase* file, int16_t menuId) {
  if (!owner) return nullptr;
  VMenuBase* menu = nullptr;
  switch (kind) {
    case kMenuSystemFonts: menu = new VFontMenu(owner, commandNumber, false); break;
    case kMenuOtherFonts: menu = new VFontMenu(owner, commandNumber, true); break;
    case kMenuColours: menu = new VColorMenu(owner, commandNumber); break;
    case kMenuPatterns: menu = new VPatternMenu(owner, commandNumber); break;
    case kMenuItems: {
      if (!file || !file->HasResource(FourCC("XMNU"), menuId)) return nullptr;
      VMeasuringPort measuring;  // the items' icons are made for a port
      menu = new VMenu(owner, port ? port : &measuring, commandNumber, file, menuId);
      break;
    }
    default:
      return nullptr;
  }
  const int16_t look = owner->GetEffectiveLookIndex();
  if (look >= 0) menu->SetLook(look);
  return new ControlMenu(menu);
}
