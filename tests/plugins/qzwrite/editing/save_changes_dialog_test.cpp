// The save-changes question through the program's host chain: the form of
// the plug-in's resources (compiled from its text), opened by the host's
// dialog codes and answered by scripted clicks; input that runs out closes
// the dialog without an answer.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vsystem.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/editing/qzwrite_can_delete_dialog.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

std::string SaveChangesFormText() {
  std::ifstream in(std::string(QZ_QZWRITE_FORMS) + "/wrCanDelete.qzform");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class QZWriteSaveChangesDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string text = SaveChangesFormText();
    ASSERT_FALSE(text.empty());
    ASSERT_NO_FATAL_FAILURE(AddForm(12100, "wrCanDelete", text));
    converter_ = std::make_unique<ConverterFixture>();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    savedDialogs_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
    static DialogEntryServices entries{};
    FillDialogEntryServices(&entries);
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    InstallProgramFormHandlers();
    static FormShellHooks forms{};
    forms = FormShell();
    forms.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
    InstallFormShellHooks(&forms);
    // The first dialog through the program's handlers sets up what the
    // run time keeps for good.
    {
      InputScript idle;
      QZWriteCanDeleteDialog warm(nullptr, true);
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
    // The run time keeps what its first dialog made; the forms go with the file.
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  static Point ObjectPoint(const char* object) {
    DialogRecord* d = DlgOpen("wrCanDelete", &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr);
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + r.left + 6)};
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
};

// Each button answers its own value; cancel is disabled when the caller
// may not stop; closed without an answer the dialog gives up nothing:
// cancel when it may, else save.
TEST_F(QZWriteSaveChangesDialogTest, EachButtonGivesItsAnswer) {
  struct Case {
    const char* what;
    bool mayCancel;
    std::vector<const char*> clicks;
    int16_t answer;
  } cases[] = {
      {"save", true, {"butYes"}, QZWriteCanDeleteDialog::kSave},
      {"don't save", true, {"butNo"}, QZWriteCanDeleteDialog::kDontSave},
      {"cancel", true, {"butCancel"}, QZWriteCanDeleteDialog::kCancel},
      {"cancel disabled", false, {"butCancel"}, QZWriteCanDeleteDialog::kSave},
      {"cancel disabled, then save", false, {"butCancel", "butYes"}, QZWriteCanDeleteDialog::kSave},
      {"nothing clicked", true, {}, QZWriteCanDeleteDialog::kCancel},
  };
  VStr<63> prompt;
  prompt.SetCString("Save the changes?", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Point> points;
    for (const char* object : c.clicks) points.push_back(ObjectPoint(object));
    QZWriteCanDeleteDialog dialog(&prompt, c.mayCancel);
    {
      InputScript script;
      for (const Point& p : points) script.Click(p.h, p.v);
      dialog.DoModal(0);
    }
    EXPECT_EQ(dialog.Answer(), c.answer);
  }
}

}  // namespace
