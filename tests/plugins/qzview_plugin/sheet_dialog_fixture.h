// A sheet document and the plug-in's dialog forms opened through the
// program's host chain, for tests that answer a sheet dialog with scripted
// clicks, typing and pop-up choices and read the document afterwards.
#pragma once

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
#include "platform/testkit/menu_responder.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzview/document/cx_document.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace sheet_dialog_fixture {

// One step of a dialog's script: a click on the object (a pop-up then
// chooses `item`), or typing.
struct DialogStep {
  const char* object;  // null: type the text
  const char* text = nullptr;
  int16_t item = 0;
};

class SheetDialogTest : public DialogTest {
 protected:
  // The forms the test opens, with their resource ids.
  virtual std::vector<std::pair<int16_t, const char*>> Forms() const = 0;

  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    for (const auto& [id, form] : Forms()) {
      std::ifstream in(std::string(QZ_QZVIEW_FORMS) + "/" + form + ".qzform");
      std::stringstream text;
      text << in.rdbuf();
      ASSERT_FALSE(text.str().empty()) << form;
      ASSERT_NO_FATAL_FAILURE(AddForm(id, form, text.str()));
    }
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
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
  }
  void TearDown() override {
    document_.reset();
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

  // The centre of the object's left part on the screen, the form open
  // where the forms place it.
  static Point ObjectPoint(const char* form, const char* object) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    EXPECT_LT(r.left, r.right) << object;
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + r.left + 6)};
  }
  // Runs the dialog with the steps queued; answers DoModal's answer.
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<DialogStep>& steps) {
    std::vector<Point> points;
    for (const DialogStep& s : steps) points.push_back(s.object ? ObjectPoint(form, s.object) : Point{0, 0});
    InputScript script;
    MenuResponder menus;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].item != 0) menus.ChoosePopUpItem(steps[i].item);
      if (steps[i].object)
        script.Click(points[i].h, points[i].v);
      else
        script.Type(steps[i].text);
    }
    return dialog->DoModal(0);
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
  std::unique_ptr<CXDocument> document_;
};

}  // namespace sheet_dialog_fixture
