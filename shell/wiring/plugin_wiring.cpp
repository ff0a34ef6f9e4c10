// The plug-in host: its command and request ports, its entry families, and
// the areas and package windows that live in the forms.
#include "forms/drawing/active_object_fields.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_host.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "shell/ui/toolbox_wrappers.h"
#include "commands/dispatch/shell_services.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/processes/process_neighbours.h"
#include "web/server/web_entries.h"
#include "shell/wiring/wiring_parts.h"

void WirePluginHost() {
  InstallPluginHost();
  InstallWebEntryFamily(WebEntry);
  InstallDialogVariableEntryFamily(DialogVariableEntry);
  InstallResourceTypeTemplates();
}

void WirePluginAreas() {
  static PluginAreaAccess areas = {};
  areas.kind = PluginAreaKind;
  areas.name = PluginAreaName;
  areas.command = PluginAreaCommand;
  areas.rect = [](Handle object) { return ShiftedRect(ObjectRect(object), FormOriginH, FormOriginV); };
  areas.updateRect = [] { return CurrentFormRunState()->drawClip; };
  areas.clipRect = [] { return CurrentFormRunState()->drawClip; };
  areas.privateData = PluginAreaPrivateData;
  areas.setPrivateData = SetPluginAreaPrivateData;
  areas.stateByte = PluginAreaStateByte;
  areas.setStateByte = SetPluginAreaStateByte;
  areas.inFormDialog = [] { return FormShell().inDialogContext && FormShell().inDialogContext(); };
  areas.disposals = ObjectChainDisposals;
  // A package window's area stands while its entry does.
  areas.objectLive = [](Handle object) {
    return FormWindowHoldsObject(RunningFormWindow(), object) || IsPackageWindowArea(object);
  };
  InstallPluginAreaAccess(&areas);
  // A package window's area is an active object of the forms that names its
  // command by number; the window's rectangle is its own, unscrolled.
  static PackageWindowAreas windowAreas = {};
  windowAreas.newArea = NewPackageWindowArea;
  windowAreas.disposeArea = [](Handle area) { (void)DisposeObjectChain(area, false); };  // freeing
  windowAreas.placeArea = [](Handle area, const Rect* rect) {
    ActiveData(area)->head.rect = *rect;
    FormOriginH = 0;
    FormOriginV = 0;
  };
  InstallPackageWindowAreas(&windowAreas);
  // An ending process's package windows close, and its drag block goes.
  InstallPackageWindowsCloser([](int16_t process) {
    ClosePackageWindowsOfProcess(process);
    ForgetProcessDragInfo(process);
  });
  InstallPackageWindowClosedHook(ForgetWindowDropReport);
  InstallPackageWindowReferences();
  RegisterPackageWindowCommand();
}
