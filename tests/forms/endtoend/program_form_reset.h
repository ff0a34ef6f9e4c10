// Takes back what InstallProgramFormHandlers installed beyond the handler
// table (the services the entry steps call of each other, the run-time
// drawing of active objects, the idle redraw test of picture buttons), so
// that a test leaves the forms as later tests expect to find them.
#pragma once

#include "forms/drawing/active_object_drawing.h"
#include "forms/focus/data_entry.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/run_time_services.h"
#include "language/interpreter/assignment_notes.h"

inline void ForgetProgramFormHandlers() {
  InstallFormRunHandlers(nullptr);
  InstallFormRunTimeServices(nullptr);
  InstallTextScrollBarUpdate(nullptr);
  InstallComboTextHandOver(nullptr);
  InstallAssignmentNotes(nullptr);
  InstallActiveObjectRunTimeDrawing(nullptr);
  InstallType27RedrawTest(nullptr);
  InstallLinkedRecordEntry(nullptr);
}
