// The data entry, record check, command state and edit command steps of the
// form run time, and the drawing of the active objects the run time draws
// itself (tab controls, picture buttons and pop-ups, look buttons, picture
// grids, drop-down lists and combo boxes), joined into the run time's
// tables in one place for the program and the tests that run it whole.
#pragma once

struct FormRunHandlers;

// Fills the slots of the focus, the record check, the command states and
// the edit commands.
void AddFormEntryHandlers(FormRunHandlers* run);

// Installs what the steps above call of each other and of the object
// drawing: the value confirmation in place, the text scroll bar update of
// a modified entry, the combo box's text handed to its list, the tracking
// of what methods assign, the run-time drawing of active objects and the
// choice texts, and the idle redraw of picture buttons.
void InstallFormEntryServices();
