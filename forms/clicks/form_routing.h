// Mouse-down routing in form windows: a mouse-down (kind 1) or a wheel
// (kind 39) that the form received goes by the window part under it to the
// menu bar, the window's drag, size, close or zoom tracking, or its
// content; a click in the content goes to the window's scroll bars, to the
// controls of objects or to the objects themselves; a click on another
// window of the process is handed to the form window that owns it.
//
// A wheel first goes to the object under it (FormWheel): hierarchical
// lists, drop-down lists drawn by the look, subform areas and buttons take
// it; what no object takes is routed as a mouse-down, whose content step
// turns it into a click on the first arrow of the object's scroll bar (the
// bar's handler reads the steps from the event).
//
// Every routine is called with the form's port current (the dispatch sets
// it) and puts the origin globals and the clip back to the form's content
// when it ran a method.
#pragma once

#include <cstdint>

struct FormEventContext;
struct FormRunHandlers;

// Set while a real mouse-down is handed to the object click: entering an
// object then leaves the text it puts into its editor unselected, so that
// the click can place the caret.
extern uint8_t EntryFromClick;

// Routes the event of `context` by window part.
void FormMouseDown(FormEventContext* context);
// A click in a window's content (clickedWindow of the context).
void FormContentClick(FormEventContext* context);
// A click on a control of the form's window (hitControl, partCode).
void FormControlClick(FormEventContext* context);
// A wheel event (kind 39; the message's low 16 bits are the signed steps):
// the object under it, else the routing above.
void FormWheel(FormEventContext* context);

// Installs mouseDown and wheel, and key (the keyboard of forms/keyboard).
void AddRoutingHandlers(FormRunHandlers* handlers);
