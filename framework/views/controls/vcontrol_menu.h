// VControlMenu: the pop-up menu a menu button or a chooser opens. The menus
// themselves (font, colour, pattern and item menus, their drawing and the
// setting of the command's value on a choice) live with the framework's
// menus, above the views; they install a maker here, and the controls use
// the menu only through this interface.
//
// Ownership: the control that asked for a menu owns it (or shares the one
// of the control it was copied from, as the control says).
//
// A menu tells its owner of a choice through the owner's HandleMessage
// (command number, the item's value) without a sender: menus are no frames.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VCallWatch;
class VFrame;
class VPort;
class VResFileBase;
class VString;

// Menu kinds of a menu button ('XMBU' at 56) and of the choosers.
constexpr ResType kMenuSystemFonts = FourCC("FNTT");
constexpr ResType kMenuOtherFonts = FourCC("FONT");
constexpr ResType kMenuColours = FourCC("HCOL");
constexpr ResType kMenuPatterns = FourCC("HPAT");
constexpr ResType kMenuItems = FourCC("TEXT");  // an 'XMNU' menu

class VControlMenu : public VObject {
 public:
  ~VControlMenu() override = default;
  virtual void SetLook(int16_t look) = 0;
  // Shows the menu at the screen point and applies the choice. Answers the
  // chosen item (0: nothing chosen).
  virtual int16_t PopUp(int32_t screenX, int32_t screenY) = 0;
  // Item menus: the item whose command value equals the value becomes the
  // current (marked) one.
  virtual void MarkItemWithValue(int32_t value) = 0;
  // Item menus: the title of the first item whose value is the value;
  // false (out emptied) when none.
  virtual bool TitleOfItemWithValue(int32_t value, VString* out) = 0;
};

// Makes a menu of the kind for the owner's command, prepared for use. The
// port measures (it may be null); file and menu id name the 'XMNU' of an
// item menu. Null when the kind is unknown, the resource is missing or no
// maker is installed.
using ControlMenuMaker = VControlMenu* (*)(ResType kind, VFrame* owner, VPort* port, int32_t commandNumber,
                                          VResFileBase* file, int16_t menuId);
void InstallControlMenuMaker(ControlMenuMaker maker);
ControlMenuMaker GetControlMenuMaker();
VControlMenu* MakeControlMenu(ResType kind, VFrame* owner, VPort* port, int32_t commandNumber,
                              VResFileBase* file, int16_t menuId);

// Pops up a control's menu while this call holds it: a choice whose command
// deletes the control (the watch goes stale) leaves the menu to end its
// pop-up, then deletes it when the control owned it. `menu` and `owned` are
// the control's own members, touched again only while it lives; a menu
// rebuilt or replaced meanwhile is kept and an owned old one deleted.
// Answers false when the control went.
bool PopUpHeldMenu(VControlMenu*& menu, uint8_t& owned, int32_t screenX, int32_t screenY, const VCallWatch& watch);

