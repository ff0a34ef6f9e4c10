// The framework's dialogs through the program's host chain: a VDialQZ calls
// the host entry function, whose dialog codes run the forms' dialog on a
// form of the test's resource file; the forms' events come back to the
// dialog object through the host's adapter of its filter.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "framework/core/io/vsystem.h"

namespace {

constexpr const char* kChainForm = R"(form "Chain" size 300 200
page 0
page 1
  variable "tList" 10 10 110 200 var "tList" type 6
  variable "bCancel" 160 20 180 100 var "bCancel" type 2 action 1
  variable "bOK" 160 200 180 280 var "bOK" type 28 action 2
)";

// What the dialog saw of its window and its form's events.
class ChainDialog : public VDialQZ {
 public:
  ChainDialog() : VDialQZ(nullptr, "Chain") {}
  std::vector<std::string> events;
  WindowPtr loadedWindow = nullptr;
  bool visibleAtEvent = false;
  int32_t timerPeriod = 0;  // 0: no timer
  intptr_t valueOfWindow = 0;  // code 259 on the window, once loaded

 protected:
  bool LoadValues() override {
    loadedWindow = GetWindowRecord();
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = intptr_t(loadedWindow);
    HostEntryDispatch(259, &b);
    valueOfWindow = b.long2;
    ClearObjectTextArray("tList");
    for (const char* row : {"one", "two"}) {
      VStr<31> text;
      text.SetMacCString(row);
      FillTextArray("tList", -1, &text);
    }
    if (timerPeriod != 0) CallObjectRoutine409(timerPeriod, 0);
    return true;
  }
  void OnEvent27(int16_t option) override {
    Note("27 page " + std::to_string(option));
  }
  void OnEvent13(const char* name, int16_t, Point) override {
    Note(std::string("13 ") + name + " row " + std::to_string(GetObjectLong("tList")));
    AcceptDialog();
  }

 private:
  void Note(const std::string& what) {
    if (events.empty() && GetWindowRecord()) visibleAtEvent = GetWindowRecord()->visible != 0;
    events.push_back(what);
  }
};

class FrameworkDialogChainTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    AddForm(30200, "Chain", kChainForm);
    converter_ = std::make_unique<ConverterFixture>();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    savedDialogs_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
    // The dialog codes as the program installs them.
    static DialogEntryServices entries{};
    entries = DialogEntryServices{};
    entries.isLive = DialogRecordIsLive;
    entries.openTitled = DlgOpenTitled;
    entries.hitIs = DlgHitIs;
    entries.beginUpdate = DlgBeginUpdate;
    entries.endUpdate = DlgEndUpdate;
    entries.gotoPage = DlgGotoPage;
    entries.currentPage = DlgGetCurrentPage;
    entries.dialogOfWindow = DialogOfWindow;
    entries.registerModeless = DlgRegisterModeless;
    entries.unregisterModeless = DlgUnregisterModeless;
    entries.closeWindow = DlgCloseWindow;
    entries.handleEvent = DlgHandleEvent;
    entries.setTimer = DlgSetTimer;
    entries.selectObject = DlgSelectObject;
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    InstallProgramFormHandlers();
    // The program's forms know a dialog's run by the process's dialog mode.
    static FormShellHooks forms{};
    forms = FormShell();
    forms.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
    InstallFormShellHooks(&forms);
    // What the first dialog drawn through the program's handlers keeps for
    // good (the run time's own) is out of the count: each test measures its
    // runs itself.
    {
      InputScript idle;
      ChainDialog warm;
      warm.DoModal(0);
    }
  }
  void TearDown() override {
    ForgetProgramFormHandlers();
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    gOpenDialogs = savedDialogs_;
    gHostEntry = savedEntry_;
    delete gSystem;
    gSystem = savedSystem_;
    converter_.reset();
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }
  static EntryParamBlock Sent(int16_t code, intptr_t first, intptr_t second = 0) {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = first;
    b.long2 = second;
    HostEntryDispatch(code, &b);
    return b;
  }
  // Where a form object of the open dialog is on the screen: a point in
  // its first row.
  static Point FirstRow(DialogRecord* d, const char* name) {
    Rect object{}, content{};
    DlgGetObjectRect(d, name, &object);
    GetPortGlobalRect(&d->window->port, &content);
    return Point{int16_t(content.top + object.top + 6), int16_t(content.left + object.left + 20)};
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
};

TEST_F(FrameworkDialogChainTest, ADialogIsFoundByItsReferenceAndOtherAddressesAreRefused) {
  auto* dialog = new ChainDialog();
  const intptr_t reference = dialog->GetDialogReference();
  ASSERT_TRUE(DialogRecordIsLive(reinterpret_cast<DialogRecord*>(reference)));
  EXPECT_EQ(VDialQZ::FindDialog(reference), dialog);
  EXPECT_EQ(Sent(259, reference).long2, intptr_t(dialog));
  // Not a record nor a window: refused, and nothing read or written.
  int32_t stranger = 5;
  EXPECT_EQ(Sent(258, intptr_t(&stranger), 9).error, kHostCodeNotServed);
  EXPECT_EQ(stranger, 5);
  EXPECT_EQ(Sent(259, 0).error, kHostCodeNotServed);
  EXPECT_EQ(VDialQZ::FindDialog(intptr_t(&stranger)), nullptr);
  // Code 262 on the record answers its window's token: none before opening.
  EXPECT_EQ(Sent(262, reference).long2, 0);
  EXPECT_EQ(Sent(262, intptr_t(&stranger)).error, kHostCodeNotServed);
  delete dialog;
  EXPECT_EQ(VDialQZ::FindDialog(reference), nullptr) << "a freed record names no dialog";
}

TEST_F(FrameworkDialogChainTest, TheOpenDialogShowsItsWindowAndHearsItsTimer) {
  const int32_t held = LiveHandleCount();
  auto* dialog = new ChainDialog();
  dialog->timerPeriod = 1;
  {
    InputScript idle;  // no input: only the timer acts until the wait's bound cancels
    EXPECT_FALSE(dialog->DoModal(0));
    EXPECT_EQ(idle.CancelsTyped(), 1);
  }
  EXPECT_NE(dialog->loadedWindow, nullptr) << "the window is found through the host";
  EXPECT_TRUE(dialog->visibleAtEvent) << "shown before its events";
  ASSERT_GE(dialog->events.size(), 2u);
  for (const std::string& event : dialog->events) EXPECT_EQ(event, "27 page 1");
  EXPECT_EQ(dialog->GetWindowRecord(), nullptr) << "closed with the dialog";
  // Without a timer the form sends none.
  dialog->events.clear();
  dialog->timerPeriod = 0;
  {
    InputScript idle;
    EXPECT_FALSE(dialog->DoModal(0));
  }
  EXPECT_TRUE(dialog->events.empty());
  delete dialog;
  EXPECT_EQ(LiveHandleCount(), held) << "each run gives back what it took";
}

TEST_F(FrameworkDialogChainTest, ADoubleClickOnAListRowReachesTheDialog) {
  const int32_t held = LiveHandleCount();
  auto* dialog = new ChainDialog();
  // The dialog opens where the forms place it; the rows are at the list's top.
  Point row{0, 0};
  {
    DialogRecord* d = DlgOpen("Chain", &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    ASSERT_NE(d, nullptr);
    row = FirstRow(d, "tList");
    DlgClose(d);
  }
  bool accepted = false;
  {
    InputScript script;
    script.Click(row.h, row.v);
    script.Click(row.h, row.v);
    accepted = dialog->DoModal(0);
    EXPECT_EQ(script.CancelsTyped(), 0);
  }
  EXPECT_TRUE(accepted);
  EXPECT_EQ(dialog->events, std::vector<std::string>{"13 tList row 1"});
  delete dialog;
  EXPECT_EQ(LiveHandleCount(), held);
}

TEST_F(FrameworkDialogChainTest, AWindowStandsForItsDialogAndOtherWindowsKeepTheirOwnValue) {
  auto* dialog = new ChainDialog();
  {
    InputScript idle;
    dialog->DoModal(0);
  }
  EXPECT_EQ(dialog->valueOfWindow, intptr_t(dialog)) << "the dialog's window answers the dialog's value";
  delete dialog;

  const Rect bounds{50, 50, 150, 250};
  WindowPtr plain = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01" "w"), false, 0,
                                    reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 77);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Sent(259, intptr_t(plain)).long2, 0);
  EXPECT_EQ(Sent(258, intptr_t(plain), 4242).error, 0);
  EXPECT_EQ(Sent(259, intptr_t(plain)).long2, 4242);
  EXPECT_EQ(WindowReference(plain), 77) << "the layer's own reference is left alone";
  DisposeWindowRecord(plain);
  EXPECT_EQ(Sent(259, intptr_t(plain)).error, kHostCodeNotServed) << "a window gone is no window";
}

}  // namespace
