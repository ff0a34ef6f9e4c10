/*
 * Keeps a copy of the screen's entries for the server window process and tells whether enough of
 * them are filled to use a screen.
 */
#include "network/lifetime/server_screen.h"
#include "platform/base/install_slots.h"

namespace {
ServerScreenHooks screenHooks = {};
}  // namespace

static InstallSlot serverScreenHooksSlot("InstallServerScreenHooks", SlotNeed::kRequired);
void InstallServerScreenHooks(const ServerScreenHooks* hooks) {
  serverScreenHooksSlot.Fill(hooks != nullptr);
  screenHooks = hooks ? *hooks : ServerScreenHooks{};
}

const ServerScreenHooks& ServerScreen() { return screenHooks; }

// updateMenus is not tested, since a null entry there only means no menu bar.
bool ServerScreenUsable() {
  const ServerScreenHooks& s = screenHooks;
  return s.canShowDialogs && s.canShowDialogs() && s.openWindow && s.showWindow && s.drawWindow && s.closeWindow &&
         s.drawCacheWindow && s.closeCacheWindow && s.askQuit && s.openShutdownWindow && s.drawShutdownWindow &&
         s.closeShutdownWindow && s.waitEvent;
}
