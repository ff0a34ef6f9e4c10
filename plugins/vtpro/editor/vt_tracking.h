// Object editing with the mouse in the design view: the trackers that draw
// a new object's rectangle, resize an object by a corner, drag a line's
// end or move the selection, each with feedback drawn in XOR (drawing it a
// second time erases it) and automatic scrolling when the mouse leaves the
// content; and the making of an object from the current tool.
//
// Trackers run inside the mouse-down event until the button goes up; the
// mouse is polled through the layer (a button already up gives the click's
// outcome at once). Points come in window coordinates of the area's port.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "plugins/vtpro/model/vt_report.h"

// The rectangle spanned by the drag (layout, sides sorted): 1 when the
// mouse moved, else 0. With a drawing tool Shift makes it a square; the
// line tool's feedback is a horizontal or vertical line.
int16_t VTTrackNewRect(const EventRecord& event, Handle context, VTRect* out);
// Drags corner `handle` (1-4) of a non-line object against the opposite
// corner, a square with Shift; an inside-out result leaves it as it was.
void VTTrackResize(const EventRecord& event, Handle context, int32_t index, int16_t handle);
// Drags the end `handle` of a line against its other end; the line stays
// horizontal or vertical and keeps its thickness.
void VTTrackLineEnd(const EventRecord& event, Handle context, int32_t index, int16_t handle);
// Moves the selection by the drag; Shift keeps it to one axis.
void VTTrackMove(const EventRecord& event, Handle context);
// A record with the area's drawing defaults.
void VTInitNewObject(Handle context, VTObjectRecord* out);
// An object of the current tool in the layout rectangle, selected alone.
void VTCreateObjectFromTool(Handle context, VTRect r);
// After a scroll of one direction: ranges, that ruler and bar, the view.
void VTRedrawAfterScroll(Handle context, bool vertical);
