/*
 * Holds the replaceable steps that the row code calls for events, messages, drawing and detail
 * forms. InstallSubformRowSteps stores a copy of the caller's set, and SubformRowStep hands out
 * that set with empty places filled by the defaults here, which mostly forward to the form run
 * time. Steps without a default, such as drawRow, enterRow and swapWindowSettings, stay null
 * unless installed, so callers test them before use.
 */
#include "forms/subrows/subform_row_steps.h"
#include "platform/base/install_slots.h"

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/object_defaults.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "foundation/text/alerts.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"

namespace {

SubformRowSteps gSteps = {};

// A detail form starts each opening with no action, not cancelled, not ended.
void DefaultPrepareDetailForm(FormWindow* form, int16_t) {
  // The detail window is created once per form and then reused, which is why the fields below are
  // reset each time.
  if (!form->detailWindow) form->detailWindow = new FormWindow{};
  FormWindow* detail = form->detailWindow;
  detail->endReason = 0;
  detail->cancelled = 0;
  detail->closeRequested = 0;
  detail->keepOpen = 0;
}

void DefaultDetailEvent(FormWindow* detail, EventRecord* event) { FormHandleEvent(detail, event); }

void DefaultLockedRecordMessage(FormWindow*, int16_t table) { ReportRecordLocked(table); }

void DefaultAreaEvent(FormWindow* form, Handle area, int16_t event) {
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), form->formNumber, 0, -1, area, event, nullptr,
               form);
}

void DefaultShowMessage(int16_t list, int16_t item) { ListAlert(list, item, 0, 0); }

void DefaultRedrawArea(FormWindow* form, Handle area) { DrawSubformArea(area, false, form); }

// The field of a subtable row is the event object: the process's subtable
// path goes one level down for the time of the row.
void DefaultPushEventObject(FormWindow*, int16_t field) { PushSubtablePath(field); }
void DefaultPopEventObject(FormWindow*) { PopSubtablePath(); }

RecordBuffer* RowRecordOf(const SubformEntry& entry) { return static_cast<RecordBuffer*>(entry.rowRecord); }

// The row's methods as a row is added, with the row's record (the caller
// set the subtable path).
void DefaultRowDisplayEvent(FormWindow* form, int16_t index, int32_t, int16_t event) {
  SubformEntry entry;
  if (GetSubformEntry(form, index, &entry)) RunRowDisplayEvent(form, entry, RowRecordOf(entry), event);
}

// A new row takes the default values of the subform's objects.
void DefaultNewRowStep(FormWindow* form, int16_t index, int32_t) {
  SubformEntry entry;
  // Without a row record there is nothing to give default values to.
  if (!GetSubformEntry(form, index, &entry) || !entry.rowRecord) return;
  InitFormObjects(entry.table, RowRecordOf(entry), entry.detailObjects, 0, 1, 1, kInitEverything);
}

// The parameter is a copy, so gSteps keeps its empty places and the next lookup fills them again.
SubformRowSteps WithDefaults(SubformRowSteps steps) {
  if (!steps.prepareDetailForm) steps.prepareDetailForm = DefaultPrepareDetailForm;
  if (!steps.detailEvent) steps.detailEvent = DefaultDetailEvent;
  if (!steps.lockedRecordMessage) steps.lockedRecordMessage = DefaultLockedRecordMessage;
  if (!steps.areaEvent) steps.areaEvent = DefaultAreaEvent;
  // Row code calls showMessage without a null test, so it must have a default.
  if (!steps.showMessage) steps.showMessage = DefaultShowMessage;
  if (!steps.redrawArea) steps.redrawArea = DefaultRedrawArea;
  if (!steps.pushEventObject) steps.pushEventObject = DefaultPushEventObject;
  if (!steps.popEventObject) steps.popEventObject = DefaultPopEventObject;
  if (!steps.rowDisplayEvent) steps.rowDisplayEvent = DefaultRowDisplayEvent;
  if (!steps.newRowStep) steps.newRowStep = DefaultNewRowStep;
  return steps;
}

}  // namespace

static InstallSlot subformRowStepsSlot("InstallSubformRowSteps", SlotNeed::kTestSeam);
// Null goes back to the defaults alone. The struct is copied, so the caller need not keep it.
void InstallSubformRowSteps(const SubformRowSteps* steps) {
  subformRowStepsSlot.Fill(steps != nullptr);
  gSteps = steps ? *steps : SubformRowSteps{};
}

// Each call rebuilds the one static set and returns a reference to it. A caller holding that
// reference sees newly installed steps only after this function has been called again.
const SubformRowSteps& SubformRowStep() {
  static SubformRowSteps filled;
  filled = WithDefaults(gSteps);
  return filled;
}
