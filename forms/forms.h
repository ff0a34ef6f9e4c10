// The forms as the layers above them use them: the command library's form,
// window, list and message commands, the web's form pages, the import and
// export of form columns, the plug-in call-back's dialog and form window
// entries, the debugger's lists and the form compiler. Code above the forms
// includes only this header (the program's composition, which installs the
// forms' services, and the tests reach further); tools/check_layers.py holds
// the tree to that. Each header below opens with its contract: what it does,
// who owns what, what errors it answers.
#pragma once

// The form as data: its objects, their options, the walk over them, the
// element chains a stored form becomes, and loading a form for use.
#include "forms/elements/element_pages.h"
#include "forms/elements/form_element.h"
#include "forms/loading/form_loading.h"
#include "forms/model/form_object.h"
#include "forms/model/form_walk.h"
#include "forms/model/object_options.h"

// A form on screen: its window record, the one event entry, the events and
// methods it runs, its objects' run-time state and services, and what the
// run time asks of the layers above (form_host.h, run_time_services.h).
#include "forms/runtime/bound_objects.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/object_defaults.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"

// Opening, activating and ending form windows; record windows; the
// automatic actions of buttons; the rules the run time enforces.
#include "forms/actions/command_states.h"
#include "forms/activation/form_activation.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/opening/form_opening.h"
#include "forms/recordwindows/record_windows.h"

// Objects' values, variables, lookups and drawing as callers read them.
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/drawing/object_value_text.h"
#include "forms/loadvars/form_variables.h"
#include "forms/loadvars/object_value_access.h"

// Dialogs built from forms, with their variables and objects by name.
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables.h"

// Lists and drags.
#include "forms/dragdrop/object_drag.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist.h"
