// Walks over the plug-in areas of a form: every page (0 to the page count)
// and every object on it that is a plug-in area object. The web prepares a
// form's areas with the drawing walk once it loaded the form for a browser,
// and releases them with the release walk before it frees the form.
#pragma once

struct FormWindow;

// Each area takes event 602 with the window's values (its context record),
// and 607 with the same when it answers 2304.
void SendAreaDrawingEvents(FormWindow* form);
// Each area takes event 2 with an event record of kind 130.
void SendAreaReleaseEvents(FormWindow* form);
