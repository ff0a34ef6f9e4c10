/*
 * Runs the alert, confirm and ask dialogs through one modal loop each for OK and Cancel, with
 * scripted clicks and host callbacks standing in for the user and the form.
 */
#include "framework/controls/dialogs/standard_alerts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/framework/core/host/dialog_fixture.h"

namespace {

using StandardAlertTest = DialogTest;

// Each dialog opens its own host form, answers how the run ended, and
// leaves the form's objects readable by name after the run.
TEST_F(StandardAlertTest, EachOpensItsFormAndAnswersTheRun) {
  const struct {
    const char* form;
    std::function<VDialQZ*()> make;
  } kinds[] = {
      {"xp_Alert", [] { return new VAlertDialog(nullptr); }},
      {"xp_Confirm", [] { return new VConfirmDialog(nullptr); }},
      {"xp_Ask", [] { return new VAskDialog(nullptr); }},
  };
  // Callback 201 records the form name it is handed, and 211 supplies "typed" as the object text
  // that is read back as vAnswer.
  std::string openedForm;
  host_.answers[201] = [&](EntryParamBlock* b) { openedForm = reinterpret_cast<const char*>(b->text); };
  host_.answers[211] = [](EntryParamBlock* b) { PutP(b->text, "typed"); };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.form);
    std::unique_ptr<VDialQZ> dialog(kind.make());
    // A dialog can be found under its record from construction until it is destroyed, which is why
    // the last lookup follows the reset.
    EXPECT_EQ(VDialQZ::FindDialog(kRecord), dialog.get());
    EXPECT_EQ(dialog->GetDialogKind(), kDialogKindDLQZ);

    script = {{"bOK", 1, 0}};
    EXPECT_TRUE(dialog->DoModal(0));
    EXPECT_EQ(openedForm, kind.form);
    Text answer;
    dialog->GetObjectText("vAnswer", &answer);
    EXPECT_EQ(Ascii(answer), "typed");

    script = {{"bCancel", 1, 1}};
    EXPECT_FALSE(dialog->DoModal(0));
    dialog.reset();
    EXPECT_EQ(VDialQZ::FindDialog(kRecord), nullptr);
  }
}

}  // namespace
