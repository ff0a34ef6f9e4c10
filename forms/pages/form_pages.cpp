/*
 * Each entry point here accepts its arguments and returns without effect.
 */
#include "forms/pages/form_pages.h"

#include "forms/runtime/form_event_context.h"

void EnterObject(Handle, void*, Handle, FormEventContext*) {}
void EnterPendingObject(FormEventContext*) {}
void GoToPage(int16_t, FormEventContext*) {}
