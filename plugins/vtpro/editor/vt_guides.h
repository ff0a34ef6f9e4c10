// Guides: the horizontal and vertical lines of a report's layout that the
// user drags out of the rulers to align objects. The list is the document's
// `guideList` (a 32-bit count, then {16-bit v, 16-bit h} entries in machine
// order, layout coordinates): (v, 0) is a horizontal guide at height v,
// (0, h) a vertical one at distance h; (0, 0) is never stored and no pair
// is stored twice.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/events.h"
#include "plugins/vtpro/model/vt_report.h"

// A null list is left alone; the copy is null for a null list or when
// memory is short.
void VTFreeGuideList(Handle list);
Handle VTCopyGuideList(Handle list);
int32_t VTGuideCount(Handle list);
// Entry `index` (0-based) of the list; false past its end.
bool VTGuideEntry(Handle list, int32_t index, int16_t* v, int16_t* h);
// 1 and the index when an entry equals (v, h) exactly; else 0 and index 0.
int16_t VTFindGuide(Handle list, int16_t v, int16_t h, int32_t* index);
// Appends (v, h) unless present or (0, 0); a list that cannot grow stays.
void VTAddGuide(Handle list, int16_t v, int16_t h);
void VTRemoveGuide(Handle list, int32_t index);

// One guide line in exclusive-or mode across the content (window
// coordinates): drawing it twice leaves the content as it was.
void VTDrawHGuideLine(Handle context, int16_t v, const Pattern& pattern);
void VTDrawVGuideLine(Handle context, int16_t h, const Pattern& pattern);
// The guide follows the mouse while the button is held; index -1 makes a
// new guide, any other moves that one (dropped outside the content it is
// removed). 1 when a guide was placed.
int16_t VTDragHGuide(Handle context, int32_t index);
int16_t VTDragVGuide(Handle context, int32_t index);
// 1 when a guide lies exactly under the window point (guides shown and
// not locked, rulers shown); horizontal guides are looked for first.
int16_t VTGuideAt(Handle context, Point window);
// Drags the guide under the click, after the undo snapshot of the guides.
void VTClickGuide(const EventRecord& event, Handle context);
