// The form run time's handler table filled as the program fills it at
// start: the drawing steps, objects drawn by kind with the record's values
// (none while a list is edited), the form events, the subform detail form's
// events, the entry steps and the entry filter freed as the filter it is.
#pragma once

#include "forms/activation/form_activation.h"
#include "forms/clicks/object_clicks.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_filter.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_update.h"
#include "forms/routing/form_routing.h"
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
  run.disposeEntryFilter = [](Handle filter) { DisposeEntryFilter(&filter); };
  InstallFormRunHandlers(&run);
  InstallFormEntryServices();
}
