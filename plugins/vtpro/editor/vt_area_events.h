// The area events of a report area: creation and closing of its context,
// the first set-up at the first idle event, updates, activation, resizing,
// the keys the editor frame answers itself, and the keeping of the report
// in the "[table]Area_" field of the form's record.
//
// Answers go into the event record's message: 101 the area takes keys, 0
// it does not, 102 the form editor's picture drawn, 110 / 111 the focus moves to the next / previous object,
// 112 not handled (the host does its default).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr intptr_t kVTTakesKeys = 101, kVTPictureDrawn = 102, kVTNextObject = 110, kVTPreviousObject = 111, kVTNotHandled = 112;

// The entry of the area commands: `privateData` holds the area's reference
// (0 before the area is created); `viaWindow` for selector 83.
void VTAreaEvent(EventRecord* event, const Rect* areaRect, ConstStringPtr areaName, int32_t* privateData,
                 Handle package, bool viaWindow);

// The drawing pass: every dirty part drawn and the flags cleared. Nothing
// without a port, while drawing is off or input is locked.
void VTDrawArea(Handle context);
void VTAreaIdle(Handle context);
// Answers the key in the event's message when the frame itself decides.
void VTAreaKey(EventRecord* event, Handle context);
// A click in the area (its point in the window): outside the content the
// bars, the preview button, the strip and the palette; inside it, in
// design view, section markers, objects (select, toggle with shift, move,
// resize by a corner) and new rectangles (a new object with a drawing
// tool, a selection with the arrow). Object events 6, 7 and 8 follow.
void VTAreaMouseDown(EventRecord* event, Handle context);
// The cursor for the point: the hand with command and option, the marker's
// over a section marker, the resize or crosshair over a corner handle, the
// crosshair with a drawing tool, the preview's zooms; the arrow elsewhere,
// where at event 18 the palette's tool tips are offered.
void VTAreaCursor(EventRecord* event, Handle context);
// Tip `number` (1-30) of the package's tips for the zone: shown once when
// the mouse has stayed in the zone for more than 30 ticks.
void VTShowToolTip(VTRect zone, int16_t number, Handle context);
// The focus indicator by `focusStyle`: 1 a moving frame around the
// content, 2 a blinking dot at its top-left, 3 a blinking line along its
// bottom and right, 4 a thick frame around the area; 0 nothing. Each call
// steps the phase (`focusShown`) of an active area.
void VTDrawFocusFrame(Handle context);
void VTActivateArea(Handle context);
void VTDeactivateArea(Handle context);

// The title of the area's own window: its `windowTitle` and the package's
// suffix, through the host with the area's reference as the window's key.
// Nothing for an empty `windowTitle`.
void VTShowFileNameAsTitle(Handle context);

constexpr int16_t kVTFieldLoad = 1, kVTFieldStore = 2;
// Loads the report from, or stores it into, the picture or BLOB field
// "[table]area_" of the form's table; anything else does nothing. A store
// that fails beeps (the handle is freed then).
void VTFieldReport(Handle context, int16_t direction);
