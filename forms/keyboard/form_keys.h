// The keyboard in forms: key events (kinds 3 and 5) of a form window press
// buttons (the focused one, the default button, objects with a shortcut),
// end the form with the database's accept and cancel keys, move the focus
// between enterable objects (Tab, Return in a single-line text, Enter),
// and type into the focused object: its text editor, with the before- and
// after-keystroke form events (17, 28) and type-ahead, or the object's own
// key handling (plug-in areas, drop-down lists, radio button groups,
// hierarchical lists). Command keys that nothing takes become menu
// commands.
//
// Every routine is called with the form's port current; each puts the
// origin globals at the negated scroll offsets and the clip back to the
// form's content after it ran a method.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormEventContext;
struct FormWindow;

// Answers of a plug-in area to a key (beside kAreaAsksFormEvent, 301: run
// the form event the area named in AreaCursorFormEvent).
constexpr int32_t kAreaKeyTab = 110;
constexpr int32_t kAreaKeyShiftTab = 111;
constexpr int32_t kAreaKeyGoOn = 112;

// Handles the key event of `context`.
void FormKeyDown(FormEventContext* context);
// True when the key pressed a button (a shortcut, the focused button, or
// the type-28 default button for Return and Enter).
bool ButtonShortcut(FormEventContext* context);
// Moves the focus to the next (previous with shift) enterable object and
// lets the new entry object behave as clicked by program.
void TabToNextObject(FormEventContext* context);

// The object of the main form the focus goes to from `from` (null: the
// first enterable object): the next enterable one after it, or the one
// before it going back. Past the end the focus goes to the first enterable
// object; before the start to the last one with backToLast (from an entry
// object), else to the first (from a subform area left).
Handle MainFormTabTarget(FormWindow* form, Handle from, bool forward, bool backToLast = true);
