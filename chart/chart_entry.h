// The chart area package's entry, with the plug-in calling convention:
// selector, the selector's block, the host's data slot for the package (it
// holds the ChartGlobals handle), the result slot.
//
//   -1 initialise: the globals, the start-up; a failed start-up leaves the
//      package registered and silent (commands do nothing, results stay as
//      the host preset them). No result is written.
//   -2 teardown: every document, the tool templates, the menus; the data
//      slot is cleared.
//    1 an area event (chart_area_events.h); -6..-4 picture requests.
//   2..32767 a chart command, the block being the array of parameter
//      addresses; run only once the start-up completed.
// Nested calls (a command that runs a method that calls another chart
// command) keep the outer call's current document.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/plugins.h"

void ChartAreaEntry(int16_t selector, void* block, Handle* data, intptr_t* result);

// True when the Windows profile's "intl" "iMeasure" is 0 (also when absent).
bool MetricUnits();
// The package's off-screen port, opened again on the deepest screen.
void OpenOffscreenPort();

// The picture of the page of the chart area named by `reference` (its
// objects drawn first to last into a recorded picture of the area's size),
// for callers outside a command (the web's chart images); data is the
// host's copy of the package's data slot. A new handle, the caller's; null
// when the package has not started or the reference names no open area.
Handle ChartAreaPicture(Handle* data, int32_t reference);
