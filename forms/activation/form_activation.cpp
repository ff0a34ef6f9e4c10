#include "forms/activation/form_activation.h"

#include "forms/pages/form_pages.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"

void FormActivateRouting(FormEventContext*) {}
void ActivateFormWindow(FormEventContext*, bool, bool) {}
void FormIdle(FormEventContext*) {}
void FormIdleCursor(FormEventContext*) {}
void ForgetFormTip(FormEventContext*) {}

void AddActivationHandlers(FormRunHandlers* handlers) {
  if (!handlers) return;
  handlers->activate = FormActivateRouting;
  handlers->idle = FormIdle;
  handlers->forgetTip = ForgetFormTip;
}
