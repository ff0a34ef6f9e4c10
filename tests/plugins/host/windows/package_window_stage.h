// What package windows need around the test plug-in once it is loaded: the
// forms' area objects and the area access as the program installs them
// (shell/qzserver_main.cpp: the same liveness test after a disposal), a
// Windows menu with two items of its own, a process context of the test's
// own made current, and the plug-in's "PackWindow" script (reference 7 on
// load). Start after the package loaded and the layer started; Stop before
// the package is unloaded.
#pragma once

#include <cstring>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "platform/mod/modules.h"
#include "platform/tbx/menus.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/processes/process_context.h"
#include "tests/plugins/host/loader/testpack_load.h"
#include "tests/plugins/host/testpack/testpack_log.h"

class PackageWindowStage {
 public:
  void Start() {
    static const PluginAreaAccess access = {
        PluginAreaKind,          PluginAreaName,           PluginAreaCommand,
        [](Handle object) { return ObjectHead(object)->rect; },
        [] { return Rect{0, 0, 0, 0}; },
        [] { return Rect{0, 0, 0, 0}; },
        PluginAreaPrivateData,   SetPluginAreaPrivateData, PluginAreaStateByte,
        SetPluginAreaStateByte,  nullptr,                  ObjectChainDisposals,
        // As the program asks: an area counts as live while a form or a
        // package window's entry holds it.
        [](Handle object) { return FormWindowHoldsObject(RunningFormWindow(), object) || IsPackageWindowArea(object); },
    };
    static const PackageWindowAreas areas = {
        NewPackageWindowArea,
        [](Handle area) { (void)DisposeObjectChain(area, false); },
        [](Handle area, const Rect* rect) { ActiveData(area)->head.rect = *rect; },
    };
    InstallPluginAreaAccess(&access);
    InstallPackageWindowAreas(&areas);
    menu = NewMenuRecord(9, reinterpret_cast<ConstStringPtr>("\x07Windows"));
    AppendMenuItems(menu, reinterpret_cast<ConstStringPtr>("\x0CTile;Cascade"));
    InstallPackageWindowsMenu(menu, 2);
    context = AllocProcessContext();
    savedContext_ = CurrentProcessContext;
    CurrentProcessContext = context;
    script = Script();
    if (script) {
      *script = TestPackWindowScript{};
      script->reference = 7;
    }
  }
  void Stop() {
    DisposePackageWindows();
    CurrentProcessContext = savedContext_;
    FreeProcessContext(context);
    InstallPackageWindowsMenu(nullptr, 0);
    DisposeMenuRecord(menu);
    InstallPackageWindowAreas(nullptr);
    InstallPluginAreaAccess(nullptr);
  }
  // The test plug-in's window script, through its export "TestPackWindow".
  static TestPackWindowScript* Script() {
    auto get = TestPackExport<TestPackWindowScript* (*)()>("TestPackWindow");
    return get ? get() : nullptr;
  }

  MenuHandle menu = nullptr;
  ProcessContext* context = nullptr;
  TestPackWindowScript* script = nullptr;

 private:
  ProcessContext* savedContext_ = nullptr;
};
