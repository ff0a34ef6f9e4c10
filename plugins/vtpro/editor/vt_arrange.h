// Commands on the selected objects as a whole: moving and resizing by a
// distance, attribute changes from the format controls, duplicating with a
// remembered offset, aligning, the object's dialogs, and the small rules
// of object geometry the mouse shares (line thickness, text heights).
//
// Every command that changes objects first takes the undo snapshot of the
// objects and does nothing when it is refused.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr int16_t kVTSelectedObjects = 1, kVTAllObjects = 2;

// Offsets every object (`which` 2) or every selected one (1) by (dh, dv).
// A move of the front-most copy of the last duplicate teaches the next
// duplicate its offset. 1 when something moved.
int16_t VTMoveObjects(Handle context, int16_t dv, int16_t dh, int16_t which);
// The same without the snapshot, for a drag that took it before it began.
int16_t VTOffsetObjects(Handle context, int16_t dv, int16_t dh, int16_t which);
// Moves the right and bottom sides; nothing becomes narrower or lower than
// 1 point. 1 when something changed.
int16_t VTResizeObjects(Handle context, int16_t dv, int16_t dh, int16_t which);
// The flagged attributes of the block onto the object at `index` (or, with
// -1, onto every selected object); text attributes onto text kinds only,
// whose height then snaps to whole lines; a line keeps its thickness.
void VTApplyAttributes(Handle context, int32_t index, bool redraw, const VTAttributeBlock& block);
// Copies of the selected objects, selected and in front of all, offset by
// the area's duplicate offset (10, 10 unless the last duplicate's copy was
// moved since), kept on the paper. 1 when anything was copied.
int16_t VTDuplicateSelected(Handle context);
// Mode 1 lefts, 2 tops, 3 vertical centres, 4 rights, 5 bottoms, 6
// horizontal centres; centres to a running mean that weighs later objects
// more.
void VTAlignSelected(Handle context, int16_t mode);
// The options of the object (-1: the first selected), or its script while
// Option is held.
void VTEditObject(Handle context, int32_t index);
int16_t VTEditTextObject(Handle context, VTObjectRecord* record);
void VTChangeObjectKind(Handle context, int32_t index);
void VTEditObjectPosition(Handle context, int32_t index);

// A line's thickness from its width choice: a vertical one gets right =
// left + pixels, any other bottom = top + pixels.
void VTApplyLineThickness(VTObjectRecord* record);
// The record's height made a whole number of its font's lines, at least
// one.
void VTSnapTextHeight(VTObjectRecord* record);
// 1 when the rectangle is narrower than it is high.
int16_t VTIsTaller(VTRect r);
