// The toolkit as the layers above it use it: the forms' drawing and
// windows, the debugger's window, the network component's dialogs, the
// commands' lists and pictures, the plug-in host's windows. Code above the
// toolkit includes only this header (the program's composition, which
// starts the toolkit, and the tests reach further); tools/check_layers.py
// holds the tree to that. Each header below opens with its contract.
#pragma once

// Widgets, their kinds, and the windows that hold them.
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets/widget.h"
#include "toolkit/widgets_lists/list_objects.h"
#include "toolkit/widgets_lists/list_view_widget.h"
#include "toolkit/widgets_static/pixmap_button.h"
#include "toolkit/widgets_static/static_widgets.h"
#include "toolkit/widgets_text/edit_text.h"
#include "toolkit/windows/toolkit_window.h"

// Drawing: the looks and their controls, colours, icons and the resource
// cache, the picture library, wrapped text.
#include "toolkit/colour/colour_model.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/icon_drawing.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/looks/look_controls.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/pictures/picture_library.h"
#include "toolkit/text/wrapped_text.h"

// Ports: clipping and geometry, control tracking, pop-up menus and
// shortcuts, what the shell keeps for the toolkit.
#include "toolkit/ports/control_tracking.h"
#include "toolkit/ports/menu_shortcuts.h"
#include "toolkit/ports/port_geometry.h"
#include "toolkit/ports/shell_globals.h"

// Lists and trees, style sheets, the tool bar, the debugger window's panes.
#include "toolkit/debugger/debugger_window_panes.h"
#include "toolkit/lists/list_control.h"
#include "toolkit/sheets/style_sheets.h"
#include "toolkit/toolbar/tool_bar.h"
#include "toolkit/treeview/tree_view_control.h"

// Used by the debugger, the backup host entries, the log server and the
// network's components.
#include "toolkit/widgets_controls/control_widgets.h"

// Used by the quick-report editor and its dialogs.
#include "toolkit/widgets/menu_builder.h"
