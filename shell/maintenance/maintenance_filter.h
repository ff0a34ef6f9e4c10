// The event filter of the maintenance dialogs' modeless progress dialog (the
// one with the stop button): every event goes on to the dialogs' router, and
// the run stops once the progress dialog is gone (closed by its stop button,
// or never shown).
//
// The dialogs set MaintenanceProgressDialog when they show the progress
// dialog; MaintenanceFilterReset clears it.
#pragma once

#include <cstdint>

#include "platform/tbx/events.h"

struct DialogRecord;

extern DialogRecord* MaintenanceProgressDialog;

// Hands a copy of the event to the dialogs' router and answers its answer
// (0 without a router); *stop becomes true when the progress dialog is gone.
uint8_t MaintenanceEventFilter(const EventRecord* event, bool* stop);
void MaintenanceFilterReset();
