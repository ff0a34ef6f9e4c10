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

// A record added at the front, selected, its sources resolved; the content
// marked for drawing when the area is shown, the report modified. The
// slot's index, or -1 when the list could not grow.
int32_t VTInsertNewObject(Handle context, VTObjectRecord* record);
int16_t VTIsSelected(Handle context, int32_t index);
// The first selected record from the front, the last from the back; -1.
int32_t VTFirstSelected(Handle context);
int32_t VTLastSelected(Handle context);

// Selection changes mark the content for drawing; with `redraw` the
// handles of each record that changed are inverted in the current port,
// clipped to the content. All but a single select forget the last
// duplicate.
void VTSelectObject(Handle context, int32_t index, bool redraw, bool toggle);
void VTDeselectAll(Handle context, bool redraw);
void VTSelectAll(Handle context, bool redraw);
// Every unselected object meeting the layout rectangle becomes selected;
// without `extend` the others are deselected first.
void VTSelectInRect(Handle context, VTRect layout, bool redraw, bool extend);
// After the undo snapshot: deletes the selected objects; the count. The
// content is marked for redraw and the report modified when something
// went. 0 when the snapshot was refused.
int32_t VTDeleteSelected(Handle context);

// Stacking order, each after the undo snapshot (nothing, 0, when it is
// refused); 1 when something moved. Drawing and the modified mark are the
// caller's. To the front the selected records go in their order, each to
// the front in turn (so reversed among themselves); to the back they keep
// their order; one step forward the record just before the first selected
// goes just after the last selected, one step backward the record just
// after the last selected goes just before the first.
int16_t VTBringToFront(Handle context);
int16_t VTSendToBack(Handle context);
int16_t VTBringForward(Handle context);
int16_t VTSendBackward(Handle context);

// The record's `sourceIndex`: its place in the area's field source list
// (fields) or variables list (variables), -1 when not found.
void VTResolveObjectSource(Handle context, VTObjectRecord* record);
// With `rebuild`, builds missing source lists first; then every record
// still unresolved (every record with `force`) is resolved.
void VTResolveAllSources(Handle context, bool force, bool rebuild);
// Field objects take the text "[table]field" of their numbers as name.
void VTRefreshFieldNames(Handle context);

// The selection's summary: text attributes from the text kinds (an empty
// font name, size 0 or -1 where they differ), the others from every
// selected object (-1, or a colour of 65535s, where they differ). Without
// a selection the area's defaults. 1 when something is selected.
int16_t VTGetSelectionAttributes(Handle context, VTAttributeBlock* out);
int16_t VTGetSelectionAttributes(Handle context, StringPtr fontName, int16_t* size, int16_t* style, int16_t* align,
                                 int16_t* framePattern, int16_t* fillPattern, VTRGB* foreColor, VTRGB* backColor,
                                 int16_t* lineWidth);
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
