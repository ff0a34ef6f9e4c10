// The debugger: its manager and the executor's hooks, the call-chain frames
// the forms push, the code freed, the process's start and end, the hiding of
// a stop's window, the value tips, the memory shortages counted, the stop
// lines of the program's output, the new-process trace, the debugger
// window and its list controls.
#include <cstdio>

#include "commands/commands.h"
#include "commands/dispatch/higher_services.h"
#include "debugger/call_chain.h"
#include "debugger/area_walkers.h"
#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "debugger/debugger_toolkit_window.h"
#include "debugger/debugger_window.h"
#include "debugger/deferred_calls.h"
#include "debugger/list_calls.h"
#include "debugger/method_location.h"
#include "debugger/picture_mask.h"
#include "debugger/statistics_items.h"
#include "debugger/value_tips.h"
#include "engine/engine.h"
#include "forms/loading/form_loading.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/memory/low_memory.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/window_input.h"
#include "impexp/support/user_process_entry.h"
#include "network/component/net_registry.h"
#include "network/requests/request_dispatcher.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/time_categories.h"
#include "shell/wiring/wiring_parts.h"
#include "web/server/reply_sending.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_server.h"

namespace {

int16_t TableOf(Handle descriptor) { return descriptor != nullptr ? DescriptorTableNumber(descriptor) : 0; }

void PushObjectMethod(Handle table, int16_t form, Handle object) {
  Str255 name;
  ObjectMethodName(object, TableOf(table), name);
  CallChainPushObject(TableOf(table), form, name, 0);
}
// The form is its loaded object list here; the debugger knows its id.
void PushObject(Handle table, Handle objects, Handle object) {
  Str255 name;
  ObjectMethodName(object, TableOf(table), name);
  CallChainPushObjectOfList(TableOf(table), objects, name, 0);
}
void PushTableMethod(Handle table) { CallChainPushContext(TableOf(table)); }
void PushFormMethod(Handle table, int16_t form) { CallChainPushItem(TableOf(table), form); }

// The explorer's statistics: the network layer's last three-second totals
// (its counter counts microseconds) and the web server's figures.
bool NetworkTotalsOf(NetworkTotals* out) {
  if (!netMonitoring) return false;
  out->requests = requestStatistics.snapshot[0];
  out->bytesReceived = requestStatistics.snapshot[1];
  out->bytesSent = requestStatistics.snapshot[2];
  for (int32_t i = 0; i < kNetworkSelectorCount && i < kNetSelectorCount; ++i) {
    out->selectorTime[i] = netStatistics.snapshotTime[i];
    out->selectorCalls[i] = netStatistics.snapshotCalls[i];
  }
  out->frequency = 1000000;
  return true;
}
void WebCacheOf(int32_t* entries, int32_t* used, int32_t* size) {
  *entries = ThePageCache.count;
  *used = ThePageCache.used;
  *size = ThePageCache.maximum;
}

}  // namespace

void WireDebugger() {
  CreateDebugManager();
  AttachDebugger();
  // A process that ends takes its deferred calls with it; the others run
  // theirs when they next wait for events.
  static const ProcessDebugging processes = {BeginProcessDebugging, [](ProcessContext* context) {
                                               EndProcessDebugging(context);
                                               if (context != nullptr) DropDeferredCallsOf(context->slot);
                                             }};
  InstallProcessDebugging(&processes);
  InstallEventWaitCall(RunDeferredCalls);
  // A freed method table loses its breakpoints' marks (the debugger marks
  // the tables loaded while it has breakpoints).
  InstallHandleListHandOver(DebugForgetCode);
  // Forms' ids by their loaded object lists, for the frames of object
  // methods; removed method code takes its breakpoints.
  InstallFormLoadedHook(DebugFormLoaded);
  InstallResourceWatchers(DebugResourceChanged);
  static const ServerStatisticsSources statistics = {
      NetworkTotalsOf,
      [](bool on) {
        netMonitoring = on;
        timeStatisticsOn = on;
      },
      [] { return webServer.ServerProcess > 0; },
      GetWebServerStats, WebCacheOf, GetWebProcessCounts};
  InstallServerStatisticsSources(&statistics);
  SchedulerNeighbours neighbours = Neighbours();
  neighbours.publishTimeStatistics = ReceiveSchedulerTimes;
  InstallSchedulerNeighbours(&neighbours);
  // Shortages the call-back could not relieve, per minute for the explorer.
  InstallLowMemoryStep(kExplorerStep, ExplorerLowMemoryCount);
  ShellDialogServices dialogs = DialogServices();
  dialogs.FlushPendingWindow = FlushPendingWindow;
  InstallShellDialogServices(&dialogs);
  FormShellHooks forms = FormShell();
  forms.callChainPushObjectMethod = PushObjectMethod;
  forms.callChainPushObject = PushObject;
  forms.callChainPushContext = PushTableMethod;
  forms.callChainPushItem = PushFormMethod;
  forms.callChainPop = CallChainPop;
  // A form served to a browser prepares its plug-in areas once loaded and
  // releases them before it is freed.
  static void (*openForWeb)(FormEventContext*) = forms.openWebForm;
  static void (*closeForWeb)(FormWindow*) = forms.closeWebForm;
  if (openForWeb != nullptr)
    forms.openWebForm = [](FormEventContext* context) {
      openForWeb(context);
      if (context != nullptr && context->formWindow != nullptr && context->formWindow->formHeader != nullptr)
        SendAreaDrawingEvents(context->formWindow);
    };
  if (closeForWeb != nullptr)
    forms.closeWebForm = [](FormWindow* form) {
      if (form != nullptr && form->formHeader != nullptr) SendAreaReleaseEvents(form);
      closeForWeb(form);
    };
  InstallFormShellHooks(&forms);
  CommandHigherServices commands = CommandHigher();
  commands.callChainMethodName = CallChainMethodName;
  InstallCommandHigherServices(&commands);
  InstallValueTips();
  // The debugger's own list controls for its panes and the explorer's; a
  // stopped process that shows dialogs gets the debugger window.
  InstallDebuggerListCalls();
  InstallToolkitDebuggerFront();
  // No screen: each stop is a line of the program's output, beside its
  // other reports.
  InstallStopLineSink([](const std::string& line) {
    std::printf("QZServer: debugger stop: %s\n", line.c_str());
    std::fflush(stdout);
  });
  // The picture commands' WBMP conversion is a picture's one-bit mask.
  InstallPictureWbmpEncoder(PictureToWbmp);
  // Trace into new process: the user process entry reads this flag.
  InstallStepIntoProcessFlag(&TraceNextProcess);
}
