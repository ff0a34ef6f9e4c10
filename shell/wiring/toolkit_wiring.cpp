// The toolkit: looks, widget kinds and control tracking.
#include "forms/wiring/drawing_wiring.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/control_tracking.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_controls/control_widgets.h"
#include "toolkit/widgets_static/widget_kinds.h"
#include "shell/wiring/wiring_parts.h"

void WireToolkit() {
  // The standard colours and the packed system colours the looks draw
  // buttons with: unset, a button's face, frame and title are all black.
  InitStandardColours();
  // The looks colour and draw the parts of forms; they hear of the start now
  // and of the quit when the run ends.
  InstallToolkitLooks();
  InstallFormDrawingResources();
  SendLookStartNotice();
  // The item and window kinds of the server's own windows, until the quit.
  ToolkitStart();
  InstallControlWidgetMakers();
  InstallToolkitWidgetKinds();
  // Scroll bars and buttons call their actions at most every 2 ticks.
  InstallTrackControlPatch();
}
