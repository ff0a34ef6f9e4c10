#include "framework/views/docks/vdock_view.h"
#include "framework/views/docks/vmenu_bar_toolbar.h"
#include "framework/views/docks/vstatus_bar.h"
#include "framework/views/docks/vtoolbar.h"

VView* MakeStandardDockBar(VDockView* dock, VPort* port, VResFileBase* resFile, VDockBarKind kind, int16_t id) {
  switch (kind) {
    case VDockBarKind::kStatusBar:
      return new VStatusBar(dock, port, resFile, id);
    case VDockBarKind::kMenuBar:
      return new VMenuBarToolbar(dock, port, resFile, id);
    default:
      return new VToolbar(dock, port, resFile, id);
  }
}
