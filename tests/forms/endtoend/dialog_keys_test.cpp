// A dialog built from a form, driven by the program's form handlers and the
// keyboard: in a dialog the database's accept key does nothing (it is typed
// like any other key), while the cancel key still ends the dialog.
#include "forms/dialogs/dialog_variables.h"
#include "forms/runtime/form_event_runner.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"

namespace {

constexpr const char* kEntryForm = R"(form "Entry Dialog" size 220 100
page 0
page 1
  variable "vText" 10 10 30 200 var "vText" type 0 font "Arial" 12
  variable "bOK" 60 10 80 60 var "bOK" type 2 action 1
)";

class DialogKeys : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    AddForm(1001, "Entry", kEntryForm);
    const int32_t before = LiveHandleCount();
    InstallProgramFormHandlers();
    if (!FormRun().key) GTEST_SKIP() << "the program's form handlers take no keys";
    // What the first dialog drawn by the program's handlers keeps for good.
    DialogRecord* d = DlgOpen("Entry", &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    ASSERT_NE(d, nullptr);
    Keys("\x1b");
    Str31 hit;
    uint8_t cancelled = 0;
    DlgModalDialog(d, hit, &cancelled, nullptr);
    DlgClose(d);
    handles_ += LiveHandleCount() - before;
    saved_ = KeySettings;
    KeySettings = FormKeySettings{0, 0, 'a', 0, 27, 0};  // accept "a", cancel Escape
  }
  void TearDown() override {
    KeySettings = saved_;
    ForgetProgramFormHandlers();
    DialogTest::TearDown();
  }
  FormKeySettings saved_{};
};

TEST_F(DialogKeys, TheAcceptKeyDoesNothingInADialogButTheCancelKeyCancels) {
  struct Case {
    const char* keys;
    uint8_t cancelled;
  } cases[] = {{"a\x1b", 1}, {"b\x1b", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    DialogRecord* d = DlgOpen("Entry", &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    ASSERT_NE(d, nullptr);
    Keys(c.keys);
    Str31 hit;
    uint8_t cancelled = 9;
    EXPECT_EQ(DlgModalDialog(d, hit, &cancelled, nullptr), 1);
    EXPECT_EQ(cancelled, c.cancelled);
    DlgClose(d);
  }
}

}  // namespace
