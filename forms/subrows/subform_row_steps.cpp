#include "forms/subrows/subform_row_steps.h"

#include "engine/engine.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_window.h"
#include "foundation/text/alerts.h"
#include "platform/tbx/events.h"

namespace {

SubformRowSteps gSteps = {};

// A detail form starts each opening with no action, not cancelled, not ended.
void DefaultPrepareDetailForm(FormWindow* form, int16_t) {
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

SubformRowSteps WithDefaults(SubformRowSteps steps) {
  if (!steps.prepareDetailForm) steps.prepareDetailForm = DefaultPrepareDetailForm;
  if (!steps.detailEvent) steps.detailEvent = DefaultDetailEvent;
  if (!steps.lockedRecordMessage) steps.lockedRecordMessage = DefaultLockedRecordMessage;
  if (!steps.areaEvent) steps.areaEvent = DefaultAreaEvent;
  if (!steps.showMessage) steps.showMessage = DefaultShowMessage;
  return steps;
}

}  // namespace

void InstallSubformRowSteps(const SubformRowSteps* steps) { gSteps = steps ? *steps : SubformRowSteps{}; }

const SubformRowSteps& SubformRowStep() {
  static SubformRowSteps filled;
  filled = WithDefaults(gSteps);
  return filled;
}
