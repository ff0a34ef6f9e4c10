// The menus of the menu buttons and choosers: a framework menu of the kind
// the control names, behind the controls' menu interface.
#include "framework/controls/menus/control_menus.h"

#include <vector>

#include "framework/controls/menus/vfont_menu.h"
#include "framework/controls/menus/vgrid_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_bar.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/docks/vmenu_bar_toolbar.h"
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
  VMenuBase* GetMenu() const { return menu_; }

 private:
  VMenuBase* menu_;
};

// The menu-bar toolbar's menus as the window's menu bar: a framework bar of
// the buttons' menus (added, not owned), put on the window keeping the menu
// that was there. Its texts are kept by the toolbar; the bar has no use for
// them.
class NativeMenuBar : public VNativeMenuBar {
 public:
  explicit NativeMenuBar(VFrame* owner) : bar_(new VMenuBar(owner, nullptr, 0)) {}
  ~NativeMenuBar() override {
    Remove();
    delete bar_;
    // The menus were built for the bar: each button's menu is built again
    // as its own pop-up the next time it opens.
    for (VMenuBase* menu : menus_) menu->DestroyNative(true);
  }
  NativeMenuBar(const NativeMenuBar&) = delete;
  NativeMenuBar& operator=(const NativeMenuBar&) = delete;

  void SetTexts(const VString* title, const VString* second) override {
    (void)title;
    (void)second;
  }
  void AddMenu(VControlMenu* menu, const VString* title) override {
    auto* control = dynamic_cast<ControlMenu*>(menu);
    if (!control) return;
    VMenuBase* own = control->GetMenu();
    // A palette or font menu has no title of its own: its button's stands.
    if (own->GetTitle()->GetLength() == 0 && title) own->SetTitle(title);
    bar_->AddMenu(own, false);
    menus_.push_back(own);
  }
  void Install() override { bar_->InstallSaving(); }
  void Remove() override {
    if (bar_->IsInstalled()) bar_->Restore();
  }

 private:
  VMenuBar* bar_;
  std::vector<VMenuBase*> menus_;
};

}  // namespace

VNativeMenuBar* MakeNativeMenuBar(VFrame* owner) { return new NativeMenuBar(owner); }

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
