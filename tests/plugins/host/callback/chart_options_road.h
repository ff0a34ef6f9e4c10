// The fixture of the chart types' options forms run as the program runs
// them: the form compiled into the program's resources, opened, driven and
// closed through the host's dialog codes and the forms' run time, with
// clicks and keys fed to the screen. The package's other host codes are a
// fake host's. A test makes its chart with Make(type).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "foundation/text/dialog_services.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/native_windows.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/chart/fake_host.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "toolkit/ports/port_geometry.h"


namespace chart_options_road {

using namespace chart_layout;

// Run when the form's dialog has opened, with the dialog.
inline std::function<void(intptr_t)> gOpened;

// A dialog code handed on to the host's own dispatcher.
template <int16_t kCode>
void ToTheHost(EntryParamBlock* b) {
  HostEntryDispatch(kCode, b);
  if (kCode == EX_DIALOG_OPEN && b->error == 0 && b->long1 != 0 && gOpened) gOpened(b->long1);
}

class ChartOptionsRoadTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    static DialogShellHooks hooks{};
    hooks = DialogShellHooks{};
    hooks.canShowDialogs = [] { return true; };
    InstallDialogShellHooks(&hooks);
    static ShellDialogServices services{};
    services = ShellDialogServices{};
    services.GetMainScreenRect = [](Rect* r, bool) { *r = Rect{0, 0, 600, 800}; };
    InstallShellDialogServices(&services);
    InstallProgramFormHandlers();
    static DialogEntryServices entries{};
    FillDialogEntryServices(&entries);
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.stackSpaceLeft = []() -> int32_t { return 1 << 20; };
    InstallFormShellHooks(&shell);
    host_.answers[EX_DIALOG_OPEN] = ToTheHost<EX_DIALOG_OPEN>;
    host_.answers[EX_DIALOG_CLOSE] = ToTheHost<EX_DIALOG_CLOSE>;
    host_.answers[EX_DIALOG_MODAL] = ToTheHost<EX_DIALOG_MODAL>;
    host_.answers[EX_DIALOG_OBJECT_ENABLE] = ToTheHost<EX_DIALOG_OBJECT_ENABLE>;
    host_.answers[EX_DIALOG_LONG_GET] = ToTheHost<EX_DIALOG_LONG_GET>;
    host_.answers[EX_DIALOG_LONG_SET] = ToTheHost<EX_DIALOG_LONG_SET>;
    host_.answers[EX_DIALOG_HIT_IS] = ToTheHost<EX_DIALOG_HIT_IS>;
    host_.answers[EX_DIALOG_UPDATE_BEGIN] = ToTheHost<EX_DIALOG_UPDATE_BEGIN>;
    host_.answers[EX_DIALOG_UPDATE_END] = ToTheHost<EX_DIALOG_UPDATE_END>;
    package_ = std::make_unique<ChartPackage>(&host_);
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
  }
  // The rest of the dialog codes the chart-wide forms call go to the host
  // too: their texts, reals, dates, lists and objects.
  void SendTheFormsCodesToTheHost() {
    host_.answers[EX_DIALOG_NEW] = ToTheHost<EX_DIALOG_NEW>;
    host_.answers[EX_DIALOG_CONTEXT_ENTER] = ToTheHost<EX_DIALOG_CONTEXT_ENTER>;
    host_.answers[EX_DIALOG_CONTEXT_LEAVE] = ToTheHost<EX_DIALOG_CONTEXT_LEAVE>;
    host_.answers[EX_DIALOG_REAL_GET] = ToTheHost<EX_DIALOG_REAL_GET>;
    host_.answers[EX_DIALOG_REAL_SET] = ToTheHost<EX_DIALOG_REAL_SET>;
    host_.answers[EX_DIALOG_TEXT_GET] = ToTheHost<EX_DIALOG_TEXT_GET>;
    host_.answers[EX_DIALOG_TEXT_SET] = ToTheHost<EX_DIALOG_TEXT_SET>;
    host_.answers[EX_DIALOG_DATE_GET] = ToTheHost<EX_DIALOG_DATE_GET>;
    host_.answers[EX_DIALOG_DATE_SET] = ToTheHost<EX_DIALOG_DATE_SET>;
    host_.answers[EX_DIALOG_OBJECT_FLAG] = ToTheHost<EX_DIALOG_OBJECT_FLAG>;
    host_.answers[EX_DIALOG_OBJECT_REDRAW] = ToTheHost<EX_DIALOG_OBJECT_REDRAW>;
    host_.answers[EX_DIALOG_ENTRY_MIN_SET] = ToTheHost<EX_DIALOG_ENTRY_MIN_SET>;
    host_.answers[EX_DIALOG_OBJECTS_SHOW] = ToTheHost<EX_DIALOG_OBJECTS_SHOW>;
    host_.answers[EX_DIALOG_ARRAY_FROM_RESOURCE] = ToTheHost<EX_DIALOG_ARRAY_FROM_RESOURCE>;
    host_.answers[EX_DIALOG_STRING_ARRAY_NEW] = ToTheHost<EX_DIALOG_STRING_ARRAY_NEW>;
    host_.answers[EX_DIALOG_ARRAY_TEXT_SET] = ToTheHost<EX_DIALOG_ARRAY_TEXT_SET>;
    host_.answers[EX_DIALOG_ARRAY_TEXT_GET] = ToTheHost<EX_DIALOG_ARRAY_TEXT_GET>;
    host_.answers[EX_DIALOG_VALUE_HANDLE_SET] = ToTheHost<EX_DIALOG_VALUE_HANDLE_SET>;
    host_.answers[EX_DIALOG_ARRAY_SIZE] = ToTheHost<EX_DIALOG_ARRAY_SIZE>;
  }
  // The chart the form is run on: a sample of the type code.
  void Make(int16_t type) { ASSERT_EQ(CreateSampleChart(nullptr, type, &kWorld, &chart_), 0); }
  void TearDown() override {
    gOpened = nullptr;
    if (chart_ != nullptr) DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    if (world_ != nullptr) DisposeOffscreenWorld(world_);
    package_.reset();
    InstallFormShellHooks(nullptr);
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallShellDialogServices(nullptr);
    InstallDialogShellHooks(nullptr);
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ExecutorTest::TearDown();
  }
  // The screen point of an object of an open dialog.
  static Point Centre(intptr_t dialog, const char* name) {
    auto* d = reinterpret_cast<DialogRecord*>(dialog);
    Rect object, content;
    DlgGetObjectRect(d, name, &object);
    GetPortGlobalRect(&d->window->port, &content);
    return Point{int16_t(content.top + (object.top + object.bottom) / 2),
                 int16_t(content.left + (object.left + object.right) / 2)};
  }
  // Message 10: its answer.
  int32_t RunForm() {
    int32_t accepted = -1;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgOptionsDialog, 0, &accepted, chart_), 0);
    return accepted;
  }

  static constexpr Rect kWorld{0, 0, 260, 320};
  FakeHost host_;
  std::unique_ptr<ChartPackage> package_;
  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

}  // namespace chart_options_road
