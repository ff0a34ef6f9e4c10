// What the record windows' files share: the web test, one form event sent
// with the window as the process's current form window, and the save step
// with or without the engine's save (a linked record is saved by its
// caller).
#pragma once

#include "platform/tbx/events.h"

struct FormWindow;
struct RecordWindow;

bool RecordWindowWeb();
// The event's kind becomes `kind`, its message 0; the process's current
// form window is `form` for the call and put back afterwards.
void SendRecordWindowEvent(FormWindow* form, EventRecord* event, int16_t kind);
void SaveRecordWindowRecordAs(RecordWindow* window, bool save);
