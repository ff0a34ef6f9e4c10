// The maker of the menu buttons' and choosers' menus (installed with the
// native menu bridge): font menus of the system's two font lists, the colour
// and pattern palettes, and item menus read from an 'XMNU'. Null for other
// kinds, without owner, or when the 'XMNU' is missing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VControlMenu;
class VFrame;
class VNativeMenuBar;
class VPort;
class VResFileBase;

VControlMenu* MakeMenuOfControl(ResType kind, VFrame* owner, VPort* port, int32_t commandNumber,
                                VResFileBase* file, int16_t menuId);

// The maker of the menu-bar toolbar's native menu bar (installed with the
// native menu bridge): the buttons' menus on the window's menu bar.
VNativeMenuBar* MakeNativeMenuBar(VFrame* owner);
