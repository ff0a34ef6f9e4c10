#include "framework/views/controls/vcontrol_menu.h"

namespace {
ControlMenuMaker gMaker = nullptr;
}  // namespace

void InstallControlMenuMaker(ControlMenuMaker maker) { gMaker = maker; }

ControlMenuMaker GetControlMenuMaker() { return gMaker; }

VControlMenu* MakeControlMenu(ResType kind, VFrame* owner, VPort* port, int32_t commandNumber,
                              VResFileBase* file, int16_t menuId) {
  return gMaker ? gMaker(kind, owner, port, commandNumber, file, menuId) : nullptr;
}
