// The processes: the scheduler's neighbours (network, web, the program's own
// pass), the process table's windows, events and services, and the tool
// bar in the event routing.
#include "forms/runtime/form_host.h"
#include "impexp/support/user_process_entry.h"
#include "language/interpreter/executor.h"
#include "network/component/net_wrappers.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "plugins/host/loader/package_calls.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/process_events.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/ui/window_helpers.h"
#include "shell/users/user_accounts.h"
#include "toolkit/toolbar/tool_bar.h"
#include "web/server/web_server.h"
#include "foundation/text/dialog_services.h"
#include "shell/wiring/screen_wiring.h"
#include "shell/wiring/wiring_parts.h"

namespace {

void (*programPass)() = nullptr;

// The tool bar's idle check and pending redraw, and the tips' timing while
// no event comes (a null event), once per pass.
void ToolBarPass() {
  ToolBarIdleCheck();
  if (ToolBar.redrawStamp != 0) DrawToolBar();
  EventRecord idle{};
  idle.ticks = CurrentTicks();
  ToolBarEvent(&idle);
}

// Every event the scheduler routes passes the tips' timing and the tool
// bar's hover first.
bool (*routeWithoutToolBar)(EventRecord* event, int16_t* process) = nullptr;
bool RouteEventThroughToolBar(EventRecord* event, int16_t* process) {
  ToolBarEvent(event);
  ToolBarHover(event);
  if (routeWithoutToolBar) return routeWithoutToolBar(event, process);
  *process = 0;
  return false;
}

// A click in the menu bar: a command chosen in a native menu, or the bar's
// menus popped up over the window in front (or the desk) and the item
// chosen there.
int32_t MenuBarSelection(Point where) {
  WindowPtr front = FrontWindow();
  win::HWND owner = front ? NativeWindowHandle(front) : nullptr;
  return MenuSelection(where, owner ? owner : LayerDeskWindow());
}

void InstallToolBar() {
  static ToolBarShell shell = {};
  shell.moveFrameWindowTop = MoveFrameWindowTop;
  shell.menuSelection = MenuBarSelection;
  InstallToolBarShell(&shell);
  SchedulerNeighbours n = Neighbours();
  routeWithoutToolBar = n.routeEvent;
  n.routeEvent = RouteEventThroughToolBar;
  InstallSchedulerNeighbours(&n);
}

// Once per scheduler pass: the tool bar, then the program's own pass.
void EachPass() {
  ToolBarPass();
  if (programPass) programPass();
}

int32_t PackageNotice(int16_t selector, int16_t package) { return PackCall(selector, package); }

}  // namespace

void WireProcesses(void (*eachPass)()) {
  programPass = eachPass;
  InstallPackageNoticeCall(PackageNotice);
  static SchedulerNeighbours neighbours = {};
  FillNetworkNeighbours(&neighbours);
  FillWebServerNeighbours(&neighbours);
  neighbours.takeServiceRequest = EachPass;
  InstallSchedulerNeighbours(&neighbours);
  // Windows, event queues and the process services fill their own slots.
  InstallProcessWindowNeighbours();
  InstallProcessServiceNeighbours();
  InstallProcessEventNeighbours();
  InstallMenuBarNeighbours();
  InstallShellWindowServices();
  InstallToolBar();  // after the event routing it wraps
  InstallProcessGroupTest(UserInGroup);
  InstallProcessFormStateReset(ResetFormRunState);  // an ended process's form state goes with it
  InstallProcessWindowClosers();  // an ended process's windows close with their forms
}
