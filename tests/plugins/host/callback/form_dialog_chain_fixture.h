// Dialogs on a plug-in's forms opened through the program's host chain:
// the forms (compiled from their texts) in the test's resource file, the
// host's dialog entry codes served by the program's handlers, the
// framework's system object and open-dialog list of the test's own. Tests
// script clicks, typing and pop-up choices and read what the dialog left.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vsystem.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"

// The program's host chain for dialogs on forms: the dialog entry codes
// served by the program's handlers, the framework's system object, host
// entry and open-dialog list of the test's own. Install in SetUp, Remove in
// TearDown (before the test's resource file closes).
struct FormDialogChain {
  void Install() {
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
  }
  void Remove() {
    ForgetProgramFormHandlers();
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    gOpenDialogs = savedDialogs_;
    gHostEntry = savedEntry_;
    delete gSystem;
    gSystem = savedSystem_;
    converter_.reset();
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
};

class FormDialogChainTest : public DialogTest {
 protected:
  // The folder of the form texts, and the forms with their resource ids.
  virtual std::string FormsFolder() const = 0;
  virtual std::vector<std::pair<int16_t, const char*>> Forms() const = 0;

  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    for (const auto& [id, form] : Forms()) {
      std::ifstream in(FormsFolder() + "/" + form + ".qzform");
      std::stringstream text;
      text << in.rdbuf();
      ASSERT_FALSE(text.str().empty()) << form;
      ASSERT_NO_FATAL_FAILURE(AddForm(id, form, text.str()));
    }
    chain_.Install();
  }
  void TearDown() override {
    chain_.Remove();
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  // The bytes of a 'STR#' of those items, for AddBytes.
  static std::vector<uint8_t> StringList(const std::vector<std::string>& items) {
    std::vector<uint8_t> bytes = {uint8_t(items.size() >> 8), uint8_t(items.size())};
    for (const std::string& item : items) {
      bytes.push_back(uint8_t(item.size()));
      bytes.insert(bytes.end(), item.begin(), item.end());
    }
    return bytes;
  }

  FormDialogChain chain_;
};
