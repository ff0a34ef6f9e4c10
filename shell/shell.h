// The shell as the layers above it use it: the network's request handlers
// and component, the web server, the plug-in host's entries, the import and
// export runs, the debugger and the tools. Code above the shell includes
// only this header (the program's composition, which starts the shell and
// fills its slots, and the tests reach further); tools/check_layers.py
// holds the tree to that. Each header below opens with its contract.
#pragma once

// Processes: their contexts and table, the cooperative scheduler, waits,
// windows and event queues, the per-process table states.
#include "shell/processes/host_flags.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/offscreen_drawing.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/processes/scheduler_sleep.h"
#include "shell/processes/table_state_array.h"
#include "shell/processes/waited_flag.h"
#include "shell/processes/window_kinds.h"
#include "shell/processes/window_stack.h"

// The program: its start and settings, its menus, folders and the
// database's cache, menus and service names.
#include "shell/start/application_main.h"
#include "shell/start/database_model.h"
#include "shell/start/program_start.h"
#include "shell/start/server_menus.h"
#include "shell/system/database_cache.h"
#include "shell/system/database_menus.h"
#include "shell/system/program_folders.h"
#include "shell/system/service_names.h"

// Users, groups and passwords.
#include "shell/users/password_hashes.h"
#include "shell/users/password_module.h"
#include "shell/users/user_accounts.h"

// Progress windows, the properties dialog, default fonts and the helpers
// of files, windows and the clipboard.
#include "shell/fonts/default_fonts.h"
#include "shell/progress/progress.h"
#include "shell/properties/database_properties_dialog.h"
#include "shell/ui/clipboard_hook.h"
#include "shell/ui/file_helpers.h"
#include "shell/ui/window_helpers.h"

// Used by the debugger, the backup host entries, the log server and the
// network's components.
#include "shell/maintenance/log_replay.h"
#include "shell/system/database_constants.h"
