// The calls that the menus, guides, markers and the clipboard reach in the
// object editing, the dialogs and the preview: each one small function, so
// that the commands read the same whichever of those parts stands.
// Dialogs answer 1 confirmed, 0 cancelled, -1 when the host could not show
// them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/model/vt_report.h"

// 1 when the change may go on (the snapshot of that part was taken, or the
// user chose to go on without one), 0 when it must not.
int16_t VTSaveUndoSnapshot(Handle context, int16_t kind);
// 1 when something was undone (a second undo redoes it).
int16_t VTUndoLast(Handle context);

void VTSelectAllObjects(Handle context);
// A new object list holding copies of the selected objects; null when none
// is selected or memory is short.
Handle VTCopySelectionList(Handle context);
// Every object of `list` joins the report selected (the handles move; the
// list is freed). The count added.
int32_t VTAddSelectedObjects(Handle context, Handle list);
// The selection cleared and the object added as the only selected one; -1
// when it could not be added (its handles are freed then).
int32_t VTInsertSelectedObject(Handle context, VTObjectRecord* object);
// A new object of `kind` with the area's drawing defaults.
void VTNewObjectDefaults(Handle context, int32_t kind, VTObjectRecord* object);
// A text object's height made a whole number of its lines.
void VTSnapNewTextHeight(Handle context, VTObjectRecord* object);
// Objects whose sources are not resolved yet are resolved.
void VTResolveNewSources(Handle context);
// Every object moved; true when one moved.
bool VTMoveAllObjects(Handle context, int16_t dh, int16_t dv);
// True when the selection was duplicated / reordered (1 to front, 2
// forward, 3 to back, 4 backward).
bool VTDuplicateSelection(Handle context);
bool VTArrangeSelection(Handle context, int16_t how);
// The selected object's options (11), kind (12) or position (13) dialog.
void VTEditSelectedObject(Handle context, int16_t item);

int16_t VTAskSectionOptions(Handle context, int16_t section, VTSectionRecord* edited);
// 1 to 4 a chosen position, else none.
int16_t VTAskSectionPosition(Handle context);
int16_t VTAskSectionList(Handle context, int16_t mode, Handle sections);
int16_t VTAskAdjustContent(Handle context, bool* objects, bool* sections, bool* guides);
int16_t VTAskRecordSource(Handle context, int16_t mode);
// The script editor on a script's first part; *edited a new handle (the
// caller's) when confirmed.
int16_t VTAskScript(Handle context, int16_t kind, Handle script, Handle* edited);
// The print options and the text output run: the run's error, -8003 when
// cancelled.
int32_t VTAskTextOutput(Handle context);

void VTEnterPreview(Handle context);
void VTToggleLinkedPreview(Handle context);
