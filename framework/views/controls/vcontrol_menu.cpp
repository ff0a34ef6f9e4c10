#include "framework/views/controls/vcontrol_menu.h"
#include "platform/base/install_slots.h"

#include "framework/core/object/vcall_watch.h"

namespace {
ControlMenuMaker gMaker = nullptr;
}  // namespace

static InstallSlot controlMenuMakerSlot("InstallControlMenuMaker", SlotNeed::kFilledAtStart);
void InstallControlMenuMaker(ControlMenuMaker maker) {
  controlMenuMakerSlot.Fill(maker != nullptr);
  gMaker = maker;
}

ControlMenuMaker GetControlMenuMaker() { return gMaker; }

VControlMenu* MakeControlMenu(ResType kind, VFrame* owner, VPort* port, int32_t commandNumber,
                              VResFileBase* file, int16_t menuId) {
  return gMaker ? gMaker(kind, owner, port, commandNumber, file, menuId) : nullptr;
}

bool PopUpHeldMenu(VControlMenu*& menu, uint8_t& owned, int32_t screenX, int32_t screenY, const VCallWatch& watch) {
  VControlMenu* held = menu;
  const uint8_t heldOwned = owned;
  owned = 0;
  if (held) held->PopUp(screenX, screenY);
  if (watch.Stale()) {
    if (heldOwned) delete held;
    return false;
  }
  if (menu == held) owned = heldOwned;
  else if (heldOwned) delete held;
  return true;
}

