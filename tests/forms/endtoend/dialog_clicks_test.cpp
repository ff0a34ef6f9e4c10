// Dialogs built from forms, driven by the program's form handlers with the
// scripted mouse and keys as a display gives them: buttons clicked after
// typing, a click followed at once by another, radio buttons grouped by the
// first letter of their variables, and the buttons of the program's forms.
#include <cstring>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_variables.h"
#include "platform/testkit/input_script.h"
#include "tests/forms/dialogs/program_forms_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "toolkit/looks/look_parts.h"

namespace {

constexpr const char* kClicksForm = R"(form "Clicks" size 300 140 look 3
page 0
page 1
  variable "vText" 10 10 30 200 var "vText" type 0 font "Arial" 12
  variable "bOther" 100 10 120 80 var "bOther" type 2 format "Other"
  variable "bCancel" 100 120 120 190 var "bCancel" type 2 action 1 format "Cancel"
  variable "bOK" 100 210 120 280 var "bOK" type 28 action 2 format "OK"
)";

// The same without a look of its own: the current one draws and tracks it.
constexpr const char* kPlainForm = R"(form "Plain" size 240 120
page 0
page 1
  variable "vText" 10 10 30 200 var "vText" type 0
  variable "bCancel" 80 60 100 130 var "bCancel" type 2 action 1
  variable "bOK" 80 140 100 210 var "bOK" type 28 action 2
)";

class DialogClicks : public ProgramFormsTest {
 protected:
  DialogClicks()
      : ProgramFormsTest({"Ask2", "NewOpenDatabase", "attention", "areyousur", "PassBootList", "PassBootNoList",
                          "ServerQuit", "CreateLinkedRecord", "OkStopLog", "AssistantOpenClient"}) {}
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (HasFatalFailure()) return;
    AddForm(1001, "Clicks", kClicksForm);
    AddForm(1002, "Plain", kPlainForm);
    SetCurrentLook(255);
    StartProgramDrawing();
    InstallProgramFormHandlers();
    // The program's own: a dialog's code runs in the dialog context.
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.stackSpaceLeft = []() -> int32_t { return 1 << 20; };
    shell.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
    InstallFormShellHooks(&shell);
    for (const std::string& name : forms_) {
      Str255 p;
      p[0] = uint8_t(name.size());
      std::memcpy(p + 1, name.data(), p[0]);
      FetchNamedResource(FourCC("FOQZ"), p);  // released with the fixture
    }
    // What the first dialog clicked and typed into keeps for good.
    const int32_t before = LiveHandleCount();
    DialogRecord* d = OpenWithEntry("Clicks", "vText");
    ASSERT_NE(d, nullptr);
    {
      InputScript script;
      Click(&script, d, "vText");
      script.Type("x");
      script.Key(win::VK_ESCAPE);
      RunToEnd(d);
    }
    DlgClose(d);
    handles_ += LiveHandleCount() - before;
  }
  void TearDown() override {
    ForgetProgramFormHandlers();
    EndGraphics();
    ProgramFormsTest::TearDown();
  }
  // A dialog of the form that takes typed entry into `text` (emptied).
  static DialogRecord* OpenWithEntry(const char* form, const char* text) {
    DialogRecord* record = DlgNew();
    DlgSetText(record, text, reinterpret_cast<ConstStringPtr>("\x00"));
    record->entryAllowed = 1;
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 5, 0, record, 0);
    if (!d) DlgFreeRecord(record);
    return d;
  }
  // The screen point at the centre of the dialog's object.
  static win::POINT Centre(DialogRecord* d, const char* object) {
    Rect r;
    DlgGetObjectRect(d, object, &r);
    const Rect content = GlobalContent(d);
    return GlobalToScreen(Point{int16_t(content.top + (r.top + r.bottom) / 2),
                                int16_t(content.left + (r.left + r.right) / 2)});
  }
  static void Click(InputScript* script, DialogRecord* d, const char* object) {
    const win::POINT p = Centre(d, object);
    script->Click(p.x, p.y);
  }
  static std::string Text(DialogRecord* d, const char* name) {
    Str255 text = {0};
    DlgGetText(d, name, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  // Runs the modal loop until the dialog ends; answers cancelled and notes
  // the hit names on the way.
  static uint8_t RunToEnd(DialogRecord* d, std::string* hits = nullptr) {
    uint8_t cancelled = 9;
    for (int32_t round = 0; round < 50; ++round) {
      Str31 hit = {0};
      const uint8_t ended = DlgModalDialog(d, hit, &cancelled, nullptr);
      if (hits && hit[0]) *hits += std::string(reinterpret_cast<const char*>(hit + 1), hit[0]) + " ";
      if (ended) break;
    }
    return cancelled;
  }
};

// Under looks whose buttons take the focus (3) and looks whose buttons do
// not (1, 4): OK pressed after typing ends the dialog by its accept action.
TEST_F(DialogClicks, OKClickedAfterTypingAcceptsTheTypedText) {
  struct Case {
    const char* form;
    const char* text;
    uint8_t look;  // the current look; the forms with a look of their own keep it
  } cases[] = {
      {"Clicks", "vText", 255}, {"Ask2", "Ent0", 255}, {"Plain", "vText", 1},
      {"Plain", "vText", 3},    {"Plain", "vText", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " look " + std::to_string(c.look));
    SetCurrentLook(c.look);
    DialogRecord* d = OpenWithEntry(c.form, c.text);
    ASSERT_NE(d, nullptr);
    InputScript script;
    Click(&script, d, c.text);
    script.Type("abc");
    Click(&script, d, "bOK");
    EXPECT_EQ(RunToEnd(d), 0);
    EXPECT_EQ(d->endReason, 2);
    EXPECT_EQ(Text(d, c.text), "abc");
    EXPECT_EQ(script.CancelsTyped(), 0);
    DlgClose(d);
  }
  SetCurrentLook(255);
}

TEST_F(DialogClicks, AButtonClickedBeforeAnotherClickIsPressed) {
  DialogRecord* d = OpenWithEntry("Clicks", "vText");
  ASSERT_NE(d, nullptr);
  InputScript script;
  Click(&script, d, "bOther");
  Click(&script, d, "bOK");
  std::string hits;
  EXPECT_EQ(RunToEnd(d, &hits), 0);
  EXPECT_EQ(hits.substr(0, 7), "bOther ");
  EXPECT_EQ(script.CancelsTyped(), 0);
  DlgClose(d);
}

// A radio button clicked is on and the others of its group off; the group
// is the first letter of the variable's name, so "r3" goes off with
// "rOpenMode_2".
TEST_F(DialogClicks, ARadioButtonClickedIsOnAndItsGroupOff) {
  DialogRecord* record = DlgNew();
  for (const char* name : {"r1", "r2", "rOpenMode_1"}) DlgSetLong(record, name, 0);
  for (const char* name : {"r3", "rOpenMode_2"}) DlgSetLong(record, name, 1);
  DialogRecord* d = DlgOpen("NewOpenDatabase", &kDialogEmptyRect, 1, 5, 0, record, 0);
  ASSERT_NE(d, nullptr);
  InputScript script;
  Click(&script, d, "rOpenMode_1");
  Click(&script, d, "bOK");
  EXPECT_EQ(RunToEnd(d), 0);
  EXPECT_EQ(DlgGetLong(d, "rOpenMode_1"), 1);
  EXPECT_EQ(DlgGetLong(d, "rOpenMode_2"), 0);
  EXPECT_EQ(DlgGetLong(d, "r3"), 0);
  EXPECT_EQ(script.CancelsTyped(), 0);
  DlgClose(d);
}

// The program's own dialogs: OK accepts, Cancel cancels, by a real click.
TEST_F(DialogClicks, TheProgramsFormsAcceptByOKAndCancelByCancel) {
  struct Case {
    const char* form;
    const char* button;
    uint8_t cancelled;
  } cases[] = {
      {"attention", "bOK", 0},
      {"areyousur", "bOK", 0},           {"areyousur", "bCancel", 1},
      {"PassBootNoList", "bOK", 0},      {"PassBootNoList", "bCancel", 1},
      {"PassBootList", "bOK", 0},        {"PassBootList", "bCancel", 1},
      {"ServerQuit", "bOK", 0},          {"ServerQuit", "bCancel", 1},
      {"CreateLinkedRecord", "bOK", 0},  {"CreateLinkedRecord", "bCancel", 1},
      {"OkStopLog", "bOK", 0},           {"OkStopLog", "bCancel", 1},
      {"AssistantOpenClient", "bCancel", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.button);
    DialogRecord* d = DlgOpen(c.form, &kDialogEmptyRect, 1, 5, 0, nullptr, 0);
    ASSERT_NE(d, nullptr);
    InputScript script;
    Click(&script, d, c.button);
    EXPECT_EQ(RunToEnd(d), c.cancelled);
    EXPECT_EQ(script.CancelsTyped(), 0);
    DlgClose(d);
  }
}

// The quit's two choices are radio buttons: the one clicked is on, the
// other off.
TEST_F(DialogClicks, TheQuitChoicesAreOneGroup) {
  DialogRecord* record = DlgNew();
  DlgSetLong(record, "rDisconnect", 1);
  DlgSetLong(record, "rWaitForDisc", 0);
  DialogRecord* d = DlgOpen("ServerQuit", &kDialogEmptyRect, 1, 5, 0, record, 0);
  ASSERT_NE(d, nullptr);
  InputScript script;
  Click(&script, d, "rWaitForDisc");
  Click(&script, d, "bOK");
  EXPECT_EQ(RunToEnd(d), 0);
  EXPECT_EQ(DlgGetLong(d, "rDisconnect"), 0);
  EXPECT_EQ(DlgGetLong(d, "rWaitForDisc"), 1);
  DlgClose(d);
}

}  // namespace
