// The command library: the shell's and network's services (command_wiring),
// then the commands themselves, then what they reach above them (web, log,
// forms, record windows, tool bar).
#include <cstring>

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/higher_services.h"
#include "forms/lists/hlist.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/runtime/bound_objects.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/runtime_tables.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/loader/package_tables.h"
#include "commands/dispatch/shell_services.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/processes/process_context.h"
#include "toolkit/toolbar/tool_bar.h"
#include "web/pages/web_commands.h"
#include "web/server/web_server.h"
#include "shell/wiring/command_wiring.h"
#include "shell/wiring/wiring_parts.h"

void WireCommands() {
  InstallCommandServices();  // before the commands register: they install the document closer
  {
    // CLOSE WINDOW closes a package's window through the plug-in host.
    CommandShellServices shell = CommandShell();
    shell.closePackageWindow = [](WindowRecord* window) { return ClosePackageWindow(window, false); };
    InstallCommandShellServices(&shell);
  }
  InstallCommandLibrary();
  static CommandHigherServices commands = {};
  commands.stopWebServer = StopWebServer;
  commands.isHierarchicalList = HListIsListToken;
  commands.stopLog = StopLog;
  commands.selectLogFileByName = SelectLogFileByName;
  commands.processWebFolder = ProcessWebFolderPath;
  commands.startWebServer = [] { return StartWebServer(0); };
  commands.setRequestedPage = FormSetRequestedPage;
  commands.cancelEntry = FormCancelEntry;
  commands.setObjectProperty = SetObjectProperty;
  commands.handBackSubformRecord = HandBackSubformRecord;
  commands.toolbarNothing = ToolBarStub;
  commands.hideToolTip = [] { HideToolTip(false); };
  // PACKAGE PRESENT: the first registered package of that command list.
  commands.packageEnabled = [](int32_t commandListId) {
    for (int16_t n = 1; n <= PackageCount(); ++n)
      if (PackageAt(n)->commandListId == commandListId) return PackageAt(n)->enabled != 0;
    return false;
  };
  // A command that runs a form window keeps the process's form-run state.
  static_assert(sizeof(FormEventState) <= size_t(FormEventStateBlock::kBytes));
  commands.saveFormEventState = [](void* block, int32_t size) {
    if (size < int32_t(sizeof(FormEventState))) return;
    FormEventState saved{};
    KeepFormRunState(&saved);
    std::memcpy(block, &saved, sizeof saved);
  };
  commands.restoreFormEventState = [](const void* block, int32_t size) {
    if (size < int32_t(sizeof(FormEventState))) return;
    FormEventState saved{};
    std::memcpy(&saved, block, sizeof saved);
    RestoreFormRunState(&saved);
  };
  // The record and list window commands show their forms in record
  // windows of the process.
  const RecordWindowEntries recordWindows = RecordWindowEntryPoints();
  commands.runRecordWindow = recordWindows.runRecordWindow;
  commands.runListWindow = recordWindows.runListWindow;
  commands.inRecordWindow = recordWindows.inRecordWindow;
  InstallCommandHigherServices(&commands);
}
