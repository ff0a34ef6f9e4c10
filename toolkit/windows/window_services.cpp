/*
 * Holds the table of shell routines that toolkit windows call. Installing copies the given table,
 * or the defaults when given null, and then fills the empty entries from the defaults. Callers of
 * WindowServices can thus call each entry without testing it. The reference they get is to the one
 * shared table, so a later installation shows through it.
 */
#include "toolkit/windows/window_services.h"
#include "platform/base/install_slots.h"

#include "toolkit/looks/look_parts.h"

namespace {

void NoProcs(WindowPtr, ToolkitUpdateProc, ToolkitEventProc, void*) {}
void NoBegin(const Rect*) {}
void Nothing() {}
GrafPtr NoPort() { return nullptr; }
GrafPtr SamePort(GrafPtr port) { return port; }
WindowPtr NoWindow() { return nullptr; }
bool NoIcon(WindowPtr, int16_t) { return false; }
bool NotMinimised(WindowPtr) { return false; }
void NoWindowCall(WindowPtr) {}
void NoZoom(WindowPtr, int16_t) {}

// The entries follow the order of the struct's fields. Several share a type, so a swapped pair
// would still compile.
const ToolkitWindowServices kDefaults{NoProcs, NoBegin, Nothing, NoPort, SamePort, NoWindow, Nothing,
                                      Nothing, NoIcon, NotMinimised, NoWindowCall, NoZoom};
ToolkitWindowServices gServices = kDefaults;

// Replaces a null routine and leaves a given one alone.
template <typename T>
void Fill(T& slot, T fallback) {
  if (!slot) slot = fallback;
}

}  // namespace

static InstallSlot toolkitWindowServicesSlot("InstallToolkitWindowServices", SlotNeed::kTestSeam);
void InstallToolkitWindowServices(const ToolkitWindowServices* services) {
  // Runs on removal too: a null table passes false here.
  toolkitWindowServicesSlot.Fill(services != nullptr);
  gServices = services ? *services : kDefaults;
  Fill(gServices.setWindowProcs, kDefaults.setWindowProcs);
  Fill(gServices.beginOffscreen, kDefaults.beginOffscreen);
  Fill(gServices.endOffscreen, kDefaults.endOffscreen);
  Fill(gServices.offscreenPortInUse, kDefaults.offscreenPortInUse);
  Fill(gServices.realPortOf, kDefaults.realPortOf);
  Fill(gServices.progressWindow, kDefaults.progressWindow);
  Fill(gServices.updateProgressWindow, kDefaults.updateProgressWindow);
  Fill(gServices.closeProgressWindow, kDefaults.closeProgressWindow);
  Fill(gServices.drawMinimisedIcon, kDefaults.drawMinimisedIcon);
  Fill(gServices.isMinimised, kDefaults.isMinimised);
  Fill(gServices.restoreMinimised, kDefaults.restoreMinimised);
  Fill(gServices.zoomWindow, kDefaults.zoomWindow);
}

const ToolkitWindowServices& WindowServices() { return gServices; }

void ToolkitWindowBackground(RGBColor* colour) {
  LookRoleColor(-2, colour, int16_t(LookIndexForRoutine(DialogLookRoutine) - 1));
}
