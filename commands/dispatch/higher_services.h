// What some built-in commands ask of subsystems above the command library
// (forms, the debugger, the interface toolkit, the web server, the log
// file of the plug-in host). Each of
// those installs its entries from the program's main; an entry left null
// answers as a server where that part is absent: no form is being entered,
// no hierarchical list lives, no debugger chain, nothing to close or stop.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/language_token.h"
#include "platform/base/types.h"

struct CommandHigherServices {
  // Forms. window: the execution context's form window.
  void (*setRequestedPage)(void* window, bool lastPage);     // first or last page
  void (*cancelEntry)(void* window);                         // ends the entry as cancelled
  bool (*isHierarchicalList)(int32_t list);
  // Applies a property (2 choice list, 3 enterable, 4 visible, 5 alignment)
  // to the objects named by name (an object name) or by ref (a field or
  // variable) in the window's form, or in form when there is no window.
  void (*setObjectProperty)(void* window, void* form, int16_t kind, const TaggedValue* value,
                            ConstStringPtr name, const Token* ref);
  // Hands the subform's record of the table back before a cancelled
  // transaction (window's current object belongs to a subform).
  void (*handBackSubformRecord)(void* window);
  // Debugger: the newest frame of the process's call chain; false for none.
  bool (*callChainMethodName)(StringPtr name);
  // Interface toolkit.
  void (*toolbarNothing)();
  void (*hideToolTip)();
  // Web server.
  void (*stopWebServer)();
  // Plug-in host's log file: close and stop it; choose another by name
  // (the error is also left in EngineError).
  void (*stopLog)();
  OSErr (*selectLogFileByName)(ConstStringPtr name);
  // Forms run time of a web connection process. The list window shows the
  // table's selection (mode 0 display, 1 modify); the record window runs the
  // table's input form for the record (-3 a new one) and answers 1 accepted,
  // 2 left because the connection ended, 0 otherwise; drawRecord draws the
  // current record with its input form into the message window; queryEditor
  // asks the visitor for query lines (star: the editor's star flag).
  // Absent: nothing is shown, OK stays 0.
  void (*runListWindow)(int16_t table, int16_t mode, bool star, bool last);
  int16_t (*runRecordWindow)(int16_t table, int32_t record);
  void (*drawRecord)(int16_t table);
  void (*queryEditor)(int16_t table, bool star);
  // Whether the process is inside a record window or an entry form.
  bool (*inRecordWindow)();
  // Plug-in host: the enabled flag of the first package whose command list
  // id is the given one; absent or none: false.
  bool (*packageEnabled)(int32_t commandListId);
  // Web server: the running process's web folder as a Windows path (the
  // "WebPath" setting resolved once per process); false when not found.
  bool (*processWebFolder)(Str255 path);
  // Web server: starts it; 1 when it runs.
  uint8_t (*startWebServer)();
  // Forms: copy the running process's form-run state into a command's block
  // of `size` bytes (the save clears the event word) and back.
  void (*saveFormEventState)(void* block, int32_t size);
  void (*restoreFormEventState)(const void* block, int32_t size);
};

// Null restores none. The table is copied.
void InstallCommandHigherServices(const CommandHigherServices* services);
const CommandHigherServices& CommandHigher();
