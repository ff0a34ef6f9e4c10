// VMenuBarToolbar: a toolbar of menu buttons that works as a menu bar
// inside a dock. A click on a menu button opens its menu; while the menu is
// open, moving the mouse onto another menu button of the bar closes it and
// opens the other one (menu sliding, through a window procedure installed
// on the active window for the time of the menu). The bar may carry a close
// button at its right end, shown when it is docked at the top or the
// bottom, and it can hand its menus over to a native menu bar.
//
// 'XMBA' (machine order once loaded): the 'XBAR' head (bit 4 of the flags
// is the close button here), then a title text at 42 and a second text at
// 74 (32 bytes each, length-prefixed or ":list,index"), the item count at
// 106 and the items from 108. The bar always stretches.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vchain_list.h"
#include "framework/views/docks/vtoolbar.h"

class VButtonView;
class VControlMenu;
class VMenuButtonView;

// The framework's close button of a menu bar ('XBUT').
constexpr int16_t kMenuBarCloseButton = 9054;

// The native menu bar a menu-bar toolbar hands its menus to (made by the
// native menu bridge, which installs its maker).
class VNativeMenuBar : public VObject {
 public:
  ~VNativeMenuBar() override = default;
  virtual void SetTexts(const VString* title, const VString* second) = 0;
  virtual void AddMenu(VControlMenu* menu, const VString* title) = 0;
  // Shows the menus as the window's menu bar, and takes them off again.
  virtual void Install() = 0;
  virtual void Remove() = 0;
};
using NativeMenuBarMaker = VNativeMenuBar* (*)(VFrame* owner);
void InstallNativeMenuBarMaker(NativeMenuBarMaker maker);

class VMenuBarToolbar : public VToolbar {
 public:
  // A bar built from the 'XMBA' of the id and inserted in the dock (without
  // the resource, an empty bar that is not inserted).
  VMenuBarToolbar(VDockView* dock, VPort* port, VResFileBase* resFile, int16_t id);
  ~VMenuBarToolbar() override;

  uint32_t GetKind() override { return FourCC("XMBA"); }
  bool DispatchMouse(VMouseEvent& event) override;
  VToolbar* MakeCopy(VView* parent, int32_t ownerProcess, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  bool IsMenuBar() override { return true; }
  void SetDockPosition(uint8_t position) override;
  void LayoutItems() override;

  void SetHasCloseButton(bool flag);
  // Made once; null without a native menu bar maker.
  VNativeMenuBar* BuildNativeMenuBar();
  // Shows the buttons again, each with its menu made anew.
  void RemoveNativeMenuBar();

  bool HasCloseButton() const { return hasCloseButton_ != 0; }
  VButtonView* GetCloseButton() const { return closeButton_; }
  const VString* GetTitleText() const { return &titleText_; }
  const VString* GetSecondText() const { return &secondText_; }
  VMenuButtonView* GetLastMenuButton() const { return lastMenuButton_; }

 protected:
  VFrame* GetLayoutExtra() override;

 private:
  void DropNativeMenuBar(bool rebuildMenus);
  struct ForCopy {};
  VMenuBarToolbar(ForCopy, VView* parent, int32_t ownerProcess);
  void MakeCloseButton(VPort* port);
  // Opens the button's menu, sliding to the bar's other menu buttons.
  void TrackMenu(VMenuButtonView* button, VChainListOf<VMenuButtonView*>* others);

  uint8_t hasCloseButton_ = 0;
  VButtonView* closeButton_ = nullptr;
  VStr<80> titleText_;
  VStr<80> secondText_;
  VNativeMenuBar* nativeMenuBar_ = nullptr;
  VChainListOf<VMenuButtonView*>* hiddenMenuButtons_ = nullptr;
  VMenuButtonView* lastMenuButton_ = nullptr;
};
