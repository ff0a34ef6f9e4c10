#include "forms/opening/form_opening.h"

#include "engine/engine.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"

void OpenFormWindow(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  form->opened = 0;
  form->closeRequested = 1;
  form->cancelled = 1;
}

void ShowNextRecord(FormEventContext*) {}

void LeaveShownRecord(FormEventContext*) {}

void AddOpeningHandlers(FormRunHandlers* handlers) {
  if (!handlers) return;
  handlers->open = OpenFormWindow;
  handlers->recordLoaded = ShowNextRecord;
  handlers->recordUnloading = LeaveShownRecord;
}

int16_t ChooseFormNumber(Handle, int16_t formNumber, bool) { return formNumber; }

void ReportFormAccessRefused() {}
