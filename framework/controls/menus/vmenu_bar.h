// VMenuBar: framework menus shown as the native menu bar of the program's
// top-level window. A bar is made from an 'XMBR' resource (its menus are
// then its own) or filled by its owner (the menu-bar toolbar adds the menus
// of its buttons, which stay theirs). InstallSaving puts it on the window
// and keeps the menu that was there; Restore puts that one back.
//
// 'XMBR' (stored big-endian, swapped on loading): 64 bytes not read, the menu
// count (16-bit at 64), then the 'XMNU' ids of the menus in order.
//
// A chosen command of the bar is recorded as (menu, item); the owner reads
// it. Every bar is on the program-wide list that the frame window procedure
// looks through (native_menu_bridge.h).
#pragma once

#include <cstdint>

#include "framework/controls/menus/vmenu_base.h"
#include "framework/core/object/vptr_stack.h"
#include "framework/core/values/vchain_list.h"

class VResFileBase;

class VMenuBar : public VMenuBarOwner, public VCommandMenuBridge {
 public:
  // A null file or a missing resource gives an empty bar.
  VMenuBar(VFrame* ownerView, VResFileBase* file, int16_t id);
  ~VMenuBar() override;
  VMenuBar(const VMenuBar&) = delete;
  VMenuBar& operator=(const VMenuBar&) = delete;

  // Owned menus are deleted with the bar; the others are left to their makers.
  void AddMenu(VMenuBase* menu, bool owned);
  void Install();
  void InstallSaving();
  void Restore();
  void SetChoice(VMenuBase* menu, int16_t item);

  // VCommandMenuBridge: a menu's command changed its enabled state or value.
  void UpdateTitle(VCommand* command) override;
  void ForgetCommand(VCommand* command) override;

  // VMenuBarOwner: a measuring port, made on request and deleted on release.
  VPort* AcquirePort() override;
  void ReleasePort() override;

  bool IsInstalled() const { return installed_ != 0; }
  win::HMENU GetNativeMenu() const { return nativeMenu_; }
  const VChainListOf<VMenuBase*>& GetMenus() const { return menus_; }
  VMenuBase* GetChosenMenu() const { return chosenMenu_; }
  int16_t GetChosenItem() const { return chosenItem_; }

 private:
  uint8_t installed_ = 0;
  VPort* measuringPort_ = nullptr;
  int32_t portUsers_ = 0;
  win::HMENU nativeMenu_ = nullptr;
  VChainListOf<VMenuBase*> menus_;
  VChainListOf<VMenuBase*> ownedMenus_;
  VPtrStack savedMenus_{int32_t(sizeof(void*))};
  VMenuBase* chosenMenu_ = nullptr;
  int16_t chosenItem_ = 0;
};

// The program-wide list of bars (null before the first bar and after the
// framework's stop).
const VChainListOf<VMenuBar*>* GetMenuBars();
void DeleteMenuBarList();
