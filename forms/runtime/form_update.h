// Form update, drawing and refresh: the window's update events, the drawing
// of the form's contents (objects, then the rows of included subforms) in
// the part that needs it, the controls that belong to objects, the plug-in
// areas told of selection changes, and the refresh after the form's methods
// ran or the current record or selection of its table changed.
//
// An update that reaches a form that is not ready for events (still
// opening, or running a method) only marks updatePending; the event handler
// redraws the whole window once the form is ready.
#pragma once

#include <cstdint>

#include "forms/runtime/form_window.h"

struct FormEventContext;
struct FormRunHandlers;

// Rows a related-table subform shows at most.
constexpr int32_t kMaxSubformRows = 32000;

void HandleFormUpdate(FormEventContext* context);
// Titles the window with the title message (list 33, item 9; "Entry: "
// without it) and the table's name, at most 255 characters.
void SetFormWindowTitle(FormWindow* form);
void DrawFormContents(FormWindow* form);
void DrawFormControls(FormWindow* form);
void RedrawFormObjects(FormEventContext* context);
void UpdateFormObjects(FormEventContext* context);
void RefreshAreasOnSelectionChange(FormEventContext* context);
void BroadcastAreaEvent70(FormEventContext* context);
void RefreshAfterRecordChange(bool runFlag, FormWindow* form);
// Rows of a subform entry from its table: min(related selection, 32000), or
// the subrecords of a subtable field of the form's record.
int32_t SubformRowCount(FormWindow* form, const SubformEntry& entry);

// Fills the handlers this code provides: update, layout (kind 35),
// scrolling to the entry object, the areas' refresh (kind 70), the values
// prepared (31) and redrawn (32), the refresh after an event, and the
// page change the run time accepted.
void FillFormDrawingHandlers(FormRunHandlers* handlers);
