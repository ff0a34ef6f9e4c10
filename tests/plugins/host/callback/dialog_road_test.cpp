// A plug-in's dialog end to end: a method runs TestPack's "PackDialog",
// which, from inside the shared object and through the call-back alone,
// opens a dialog from a form in the resource file beside the test structure
// (200, 201), sets values
// of every kind and three arrays by variable name, reads them back, runs
// the modal loop (203) until a scripted click on its OK button ends it, and
// closes it (202).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "foundation/text/dialog_services.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/native_windows.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/wiring/screen_wiring.h"
#include "shell/start/application_main.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/testpack_load.h"
#include "tests/plugins/host/testpack/testpack_log.h"
#include "toolkit/ports/port_geometry.h"
#include "tools/formcomp/form_compiler.h"

namespace {

constexpr const char* kPackDialogForm = R"(form "Pack Dialog" size 240 120
page 0
page 1
  variable "eName" 10 10 30 200 var "vName" type 0
  variable "bCancel" 80 60 100 130 var "bCancel" type 2 action 1
  variable "bOK" 80 140 100 210 var "bOK" type 28 action 2
)";

class DialogRoadTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    // The form is in the resource file beside the test structure, below
    // the package's own in the chain (searched from there on).
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(CompileFormText(kPackDialogForm, &bytes, &error)) << error;
    const ConstStringPtr path = reinterpret_cast<ConstStringPtr>("\x0B" "C:\\Base.RSR");
    CreateResourceFile(path);
    forms_ = OpenResourceFile(path);
    ASSERT_GT(forms_, 0);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResourceEntry(h, FourCC("FOQZ"), 30100, reinterpret_cast<ConstStringPtr>("\x0A" "PackDialog"));
    ASSERT_NO_FATAL_FAILURE(LoadTestPack(sandbox_.Path("C/WinQZX")));
    auto seen = TestPackExport<const TestPackLog* (*)()>("TestPackSeen");
    ASSERT_NE(seen, nullptr);
    seen_ = seen();
    ASSERT_NE(seen_, nullptr);
    // The dialogs as the program has them: a screen, its forms run time.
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
  }

  void TearDown() override {
    if (forms_ > 0) CloseResourceFile(forms_);
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallShellDialogServices(nullptr);
    InstallDialogShellHooks(nullptr);
    UnloadTestPack();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ExecutorTest::TearDown();
  }
  // Where the OK button of the form's dialog comes on the screen (opened
  // as the plug-in opens it).
  static Point OkButton() {
    Point p{0, 0};
    const Rect none{0, 0, 0, 0};
    DialogRecord* d = DlgOpen("PackDialog", &none, 0, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr);
    if (!d) return p;
    Rect object, content;
    DlgGetObjectRect(d, "bOK", &object);
    GetPortGlobalRect(&d->window->port, &content);
    p.h = int16_t(content.left + (object.left + object.right) / 2);
    p.v = int16_t(content.top + (object.top + object.bottom) / 2);
    DlgClose(d);
    return p;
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
  static EntryParamBlock Named(intptr_t dialog, const char* name) {
    EntryParamBlock b{};
    b.long1 = dialog;
    std::memcpy(b.text2, name, std::strlen(name) + 1);
    return b;
  }
  static std::string Of(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

  const TestPackLog* seen_ = nullptr;
  int16_t forms_ = -1;
};

TEST_F(DialogRoadTest, APlugInsDialogRoundTripsItsValuesAndEndsByAClickOnOK) {
  const Point ok = OkButton();
  {
    // A first run keeps what lives on after it (the method's variable, what
    // the first call of a package loads) out of the count.
    InputScript first;
    first.Click(ok.h, ok.v);
    Run("vFailed:=PackDialog(\"PackDialog\")\r");
  }
  const int32_t handles = LiveHandleCount();
  InputScript script;
  script.Click(ok.h, ok.v);
  Run("vFailed:=PackDialog(\"PackDialog\")\r");
  EXPECT_EQ(Variable("vFailed"), 0);
  const TestPackDialog& d = seen_->dialog;
  for (int32_t i = 0; i < d.calls; ++i) EXPECT_EQ(d.errors[i], 0) << "code " << d.codes[i];
  EXPECT_NE(d.dialog, 0);
  EXPECT_EQ(d.longBack, -123456789);
  EXPECT_EQ(d.realBack, 2.0 / 7.0);
  EXPECT_EQ(Of(d.textBack), "Plug-in text");
  EXPECT_EQ(d.dateBack[0], 31);
  EXPECT_EQ(d.dateBack[1], 12);
  EXPECT_EQ(d.dateBack[2], 1999);
  EXPECT_EQ(d.timeBack, 45296);
  EXPECT_EQ(d.textCount, 2);
  EXPECT_EQ(Of(d.secondText), "beta");
  EXPECT_EQ(d.secondLong, 7);
  EXPECT_EQ(d.secondReal, -0.125);
  EXPECT_EQ(d.foundText, 2);
  EXPECT_EQ(d.foundLong, 2);
  EXPECT_EQ(d.ended, 1);
  EXPECT_EQ(d.cancelled, 0);
  EXPECT_EQ(Of(d.hit), "bOK");
  EXPECT_EQ(script.CancelsTyped(), 0);
  EXPECT_EQ(DialogNestingDepth, 0);
  EXPECT_EQ(LiveHandleCount(), handles);  // the dialog, its form and variables are gone
}

TEST_F(DialogRoadTest, AFormTheStructureDoesNotHoldOpensNoDialog) {
  Run("vFailed:=PackDialog(\"NoSuchForm\")\r");
  EXPECT_EQ(Variable("vFailed"), -1);
  EXPECT_EQ(seen_->dialog.dialog, 0);
}

// A package's dialog takes typed text: typed into the text object, then
// OK clicked, the text is the variable's value when the loop ends.
TEST_F(DialogRoadTest, TextTypedIntoAPlugInsDialogIsItsValueAfterOKIsClicked) {
  // A process with stack to spare, as the program's, in which forms take
  // their entry.
  static FormShellHooks shell{};
  shell = FormShellHooks{};
  shell.processNumber = [] { return int16_t(1); };
  shell.stackSpaceLeft = []() -> int32_t { return 1 << 20; };
  InstallFormShellHooks(&shell);
  EntryParamBlock b{};
  HostEntryDispatch(EX_DIALOG_NEW, &b);
  const intptr_t record = b.long1;
  ASSERT_NE(record, 0);
  b = Named(record, "vName");  // empty before the form opens
  HostEntryDispatch(EX_DIALOG_TEXT_SET, &b);
  b = EntryParamBlock{};
  b.long4 = record;
  std::memcpy(b.text, "PackDialog", 11);
  HostEntryDispatch(EX_DIALOG_OPEN, &b);
  const intptr_t dialog = b.long1;
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(reinterpret_cast<DialogRecord*>(dialog)->scrollV, 0);
  EXPECT_EQ(reinterpret_cast<DialogRecord*>(dialog)->scrollH, 0);
  const Point name = Centre(dialog, "eName"), ok = Centre(dialog, "bOK");
  InputScript script;
  script.Click(name.h, name.v);
  script.Type("Zed");
  script.Click(ok.h, ok.v);
  uint8_t ended = 0, cancelled = 9;
  for (int32_t round = 0; round < 20 && !ended; ++round) {
    b = EntryParamBlock{};
    b.long1 = dialog;
    HostEntryDispatch(EX_DIALOG_MODAL, &b);
    ASSERT_EQ(b.error, 0);
    cancelled = b.flag;
    ended = b.flag2;
  }
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(cancelled, 0);
  b = Named(dialog, "vName");
  HostEntryDispatch(EX_DIALOG_TEXT_GET, &b);
  EXPECT_EQ(Of(b.text), "Zed");
  EXPECT_EQ(script.CancelsTyped(), 0);
  b = EntryParamBlock{};
  b.long1 = dialog;
  HostEntryDispatch(EX_DIALOG_CLOSE, &b);
  EXPECT_EQ(DialogNestingDepth, 0);
  InstallFormShellHooks(nullptr);
}

// A dialog's window closed by its address (380) is closed as the dialog's:
// the record keeps no freed window, and closing the record afterwards frees
// nothing twice.
TEST_F(DialogRoadTest, DisposingADialogsWindowClosesItAsTheDialogs) {
  const Rect none{0, 0, 0, 0};
  DialogRecord* d = DlgOpen("PackDialog", &none, 0, 0, 0, nullptr, 0);
  ASSERT_NE(d, nullptr);
  WindowPtr window = d->window;
  ASSERT_NE(window, nullptr);
  EntryParamBlock b{};
  b.handle = window;
  HostEntryDispatch(EX_WINDOW_DISPOSE, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(d->window, nullptr);
  EXPECT_FALSE(IsLiveWindow(window));
  EXPECT_EQ(DialogOfWindow(window), nullptr);
  DlgClose(d);
}

}  // namespace
