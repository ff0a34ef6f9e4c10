// The form run time's handler table filled as the program fills it at
// start: the drawing steps, objects drawn by kind with the record's values
// (none while a list is edited), the form events, the subform detail form's
// events, the entry steps, activation and idle with the page changes,
// clicks, the open and the records shown, and the entry filter freed as the
// filter it is.
#pragma once

#include "forms/activation/form_activation.h"
#include "forms/clicks/form_routing.h"
#include "forms/clicks/object_clicks.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_filter.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/opening/form_opening.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_update.h"
#include "forms/subrows/subform_rows.h"
#include "forms/wiring/entry_wiring.h"

inline void InstallProgramFormHandlers() {
  static FormRunHandlers run{};
  run = FormRunHandlers{};
  FillFormDrawingHandlers(&run);
  run.drawFormObjects = [](Handle objects, FormWindow* form) {
    RecordBuffer* record = form && !form->listEditing ? static_cast<RecordBuffer*>(form->record) : nullptr;
    DrawFormObjects(form ? form->table : nullptr, record, objects, true, true, form, false, nullptr);
  };
  AddFormEventHandlers(&run);
  AddSubformRowHandlers(&run);
  AddFormEntryHandlers(&run);
  AddRoutingHandlers(&run);
  AddActivationHandlers(&run);
  AddClickHandlers(&run);
  AddOpeningHandlers(&run);
  run.disposeEntryFilter = [](Handle filter) { DisposeEntryFilter(&filter); };
  InstallFormRunHandlers(&run);
  InstallFormEntryServices();
}

// The record windows' entry of the program's data entry: a linked record is
// entered in a record window of its table's input form (the window's loop
// waits for the user's events). ForgetProgramFormHandlers takes it back.
inline void InstallProgramLinkedRecordEntry() {
  LinkedRecordServices linked{};
  linked.enterRecord = RecordWindowEntryPoints().enterRecord;
  InstallLinkedRecordEntry(&linked);
}

// The program's table without the open and the records shown (kinds 16, 21
// and 22 then do only the dispatch's own steps), for fixtures that hand the
// form window a header of their own: the real open loads the table's stored
// form in its place.
inline void InstallProgramFormHandlersForGivenForms() {
  InstallProgramFormHandlers();
  static FormRunHandlers run{};
  run = FormRun();
  run.open = nullptr;
  run.recordLoaded = nullptr;
  run.recordUnloading = nullptr;
  InstallFormRunHandlers(&run);
}
