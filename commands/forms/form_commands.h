// The form and entry commands (choosing a table's forms, a form run as a
// dialog, import and export of a table, and the steering of the form being
// entered: the next object, the highlight, the page, the end of the entry,
// inverted objects, the menu bar) and the form object commands (fonts,
// colours, texts, enabling, geometry and alignment of the objects of the
// running form, and the state of its data entry).
//
// Every object command works on the form of the running method's form
// window (or, without one, the form object list that the execution context
// names) and changes the objects in memory only: the stored form is never
// written.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"

// The nine commands of one implementation: 0 output form, 1 input form,
// 2 to 4 export SYLK, DIF, text, 5 to 7 import SYLK, DIF, text, 8 the form
// as a dialog.
void FormCommand(CommandFrame* frame, int16_t selector);

// Registers the form and entry commands and the form object commands.
void RegisterFormCommands();
