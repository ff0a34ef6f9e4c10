// Giving the keyboard focus to an object and changing the page a form
// shows.
//
// EnterObject makes an object the entry object: a field or an enterable
// variable gets the text editor that shows its value as text in the
// object's display format, with its entry filter and style; the object's
// form event 15 runs; the focus is drawn. EnterPendingObject chooses the
// object to enter once the form opened, a record was shown or the page
// changed: the one the language asked for, else the first enterable object
// of the page. GoToPage tears down the run-time state of the page shown,
// tells plug-in areas, shows the new page's objects and controls and enters
// its first object.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormEventContext;

// Form event run for an object that gets the focus.
constexpr int16_t kFormEventGettingFocus = 15;
// Area events of the focus and of a page change.
constexpr int16_t kAreaEventActivate = 21;
constexpr int16_t kAreaEventDeactivate = 22;
constexpr int16_t kAreaEventGettingFocus = 40;
constexpr int16_t kAreaEventPageChange = 71;

// Gives the focus to `object` in the table context (`table`, `record`: a
// RecordBuffer, null for none).
void EnterObject(Handle table, void* record, Handle object, FormEventContext* context);
// Enters the requested or the first enterable object and lets it behave as
// clicked by program.
void EnterPendingObject(FormEventContext* context);
// Shows `page` (1-based) of the form. The caller has left the entry.
void GoToPage(int16_t page, FormEventContext* context);
