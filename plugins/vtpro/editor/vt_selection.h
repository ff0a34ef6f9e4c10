// The editor's selection and tools: hit testing of objects and their
// corner handles, selecting, deselecting and deleting, the summary of the
// selection's attributes that the palette shows, the current tool, and the
// object events the area's object event method receives.
//
// Handles are inverted in the current port when a redraw is asked for; the
// list is walked from `firstObject` along `next`.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

// Part codes of a hit: 0 the body, 1 top-left, 2 top-right, 3 bottom-right,
// 4 bottom-left handle.
// 1 when an object lies under the window point (index and part set), else
// 0 with index -1. `backToFront` walks from the last object.
int16_t VTHitTestObjects(Handle context, Point window, int32_t* index, int16_t* part, bool backToFront = false);

void VTSelectObject(Handle context, int32_t index, bool redraw, bool toggle);
void VTDeselectAll(Handle context, bool redraw);
// Every unselected object meeting the layout rectangle becomes selected;
// without `extend` the others are deselected first.
void VTSelectInRect(Handle context, VTRect layout, bool redraw, bool extend);
// Deletes the selected objects; the count. The content is marked for
// redraw and the report modified when something went.
int32_t VTDeleteSelected(Handle context);

// The selection's summary: text attributes from the text kinds (an empty
// font name, size 0 or -1 where they differ), the others from every
// selected object (-1, or a colour of 65535s, where they differ). Without
// a selection the area's defaults. 1 when something is selected.
int16_t VTGetSelectionAttributes(Handle context, VTAttributeBlock* out);
// The palette's shown set (`last...`) from the selection, or the drawing
// defaults without one; with `redraw` the changed parts of a shown
// design palette are marked for drawing.
void VTSyncPalette(Handle context, bool redraw);

void VTSetTool(Handle context, int16_t tool);
void VTResetTool(Handle context);

// The area's object event method called as name(area;event;number;kind);
// 1 without a method, else its answer or the host's error.
int32_t VTCallObjectMethod(Handle context, int32_t event, int32_t number, const VTObjectRecord* object);
// Object event `event` for the object at `index` (-1: none).
int32_t VTSendObjectEvent(Handle context, int32_t index, int32_t event);
