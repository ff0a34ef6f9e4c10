// The column, line and pie charts' options forms run as the program runs
// them: compiled into the program's resources, opened on a dialog record
// whose own context holds the values set before opening, driven by clicks
// and keys fed to the screen through the forms' run time. The package's
// other host codes are a fake host's.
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
#include "chart/types/chart_column.h"
#include "chart/types/chart_line.h"
#include "chart/types/chart_pie.h"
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

using namespace chart_layout;

namespace type_options_road {

// Run when the form's dialog has opened, with the dialog.
std::function<void(intptr_t)> gOpened;

// A dialog code handed on to the host's own dispatcher.
template <int16_t kCode>
void ToTheHost(EntryParamBlock* b) {
  HostEntryDispatch(kCode, b);
  if (kCode == EX_DIALOG_OPEN && b->error == 0 && b->long1 != 0 && gOpened) gOpened(b->long1);
}

class TypeOptionsRoadTest : public ExecutorTest {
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
    host_.answers[EX_DIALOG_NEW] = ToTheHost<EX_DIALOG_NEW>;
    host_.answers[EX_DIALOG_CONTEXT_ENTER] = ToTheHost<EX_DIALOG_CONTEXT_ENTER>;
    host_.answers[EX_DIALOG_CONTEXT_LEAVE] = ToTheHost<EX_DIALOG_CONTEXT_LEAVE>;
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

TEST_F(TypeOptionsRoadTest, TheLineChartsRadioButtonsChooseItsType) {
  ASSERT_NO_FATAL_FAILURE(Make(4));
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    const Point p = Centre(dialog, "vRb1");
    script.Click(p.h, p.v);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "Line chart options");
  EXPECT_EQ(::Bytes(chart_)[kChartType], 5);  // markers only
  EXPECT_EQ(::Bytes(chart_)[kLineMarkersShown], 1);

  gOpened = [&](intptr_t dialog) {
    for (const char* name : {"vRb2", "vStack"}) {
      const Point p = Centre(dialog, name);
      script.Click(p.h, p.v);
    }
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(::Bytes(chart_)[kChartType], 4);  // lines without markers
  EXPECT_EQ(::Bytes(chart_)[kLineMarkersShown], 0);
  EXPECT_EQ(::Bytes(chart_)[kLineStacking], 1);
  EXPECT_EQ(DialogNestingDepth, 0);
}

TEST_F(TypeOptionsRoadTest, TheColumnFormShowsTheRecordsOverlapAndGapAndStackingSetsTheOverlap) {
  ASSERT_NO_FATAL_FAILURE(Make(2));
  Put16(::Bytes(chart_), kColumnOverlap, 20);
  Put16(::Bytes(chart_), kColumnGap, 40);
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "Column chart options");
  // The values set in the record before the form opened come back.
  EXPECT_EQ(S16(::Bytes(chart_), kColumnOverlap), 20);
  EXPECT_EQ(S16(::Bytes(chart_), kColumnGap), 40);

  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vStack");
    script.Click(p.h, p.v);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(::Bytes(chart_)[kColumnStacking], 1);
  EXPECT_EQ(S16(::Bytes(chart_), kColumnOverlap), 100);
  EXPECT_EQ(S16(::Bytes(chart_), kColumnGap), 40);
  EXPECT_EQ(DialogNestingDepth, 0);
}

TEST_F(TypeOptionsRoadTest, ThePieFormTakesTheTypedAngleAndEscapeChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Make(6));
  Put16(::Bytes(chart_), kPieStartAngle, 45);
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(title, "Pie chart options");
  EXPECT_EQ(S16(::Bytes(chart_), kPieStartAngle), 45);
  // The form takes what is typed, with no check of its range.
  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vAngle");
    script.Click(p.h, p.v);
    script.Key(win::VK_END);
    for (int k = 0; k < 3; ++k) script.Key(win::VK_BACK);
    script.Type("400");
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(S16(::Bytes(chart_), kPieStartAngle), 400);
  gOpened = [&](intptr_t) { script.Key(win::VK_ESCAPE); };
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(S16(::Bytes(chart_), kPieStartAngle), 400);
  EXPECT_EQ(DialogNestingDepth, 0);
}

}  // namespace type_options_road
