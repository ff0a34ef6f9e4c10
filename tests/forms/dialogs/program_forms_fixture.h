// Dialogs of the program's own forms: the dialog fixture with the program's
// resources open under the test's file. The program's file may stay open for
// later tests, so what the named forms loaded from it is released first at
// the end.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/drawing/form_object_drawing.h"
#include "forms/runtime/form_update.h"
#include "framework/views/looks/vlooks.h"
#include "platform/rsrc/module_resources.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "toolkit/colour/standard_colours.h"

class ProgramFormsTest : public DialogTest {
 protected:
  explicit ProgramFormsTest(std::vector<std::string> forms) : forms_(std::move(forms)) {}

  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    SelectResourceFile(file_);
  }
  void TearDown() override {
    for (const std::string& name : forms_) {
      Str255 p;
      p[0] = uint8_t(name.size());
      std::memcpy(p + 1, name.data(), p[0]);
      if (Handle h = FetchNamedResource(FourCC("FOQZ"), p)) ReleaseResourceData(h);
    }
    if (program_ > 0) CloseResourceFile(program_);
    DialogTest::TearDown();
  }

  // Drawn as the program draws it: the run time's drawing steps joined to
  // the fixture's keys, the objects by kind, with the looks (EndGraphics
  // before the tear-down: the looks live in the test's pool).
  static void StartProgramDrawing() {
    StartGraphics();
    InitStandardColours();
    static FormRunHandlers run{};
    run = FormRun();
    FillFormDrawingHandlers(&run);
    run.drawFormObjects = [](Handle objects, FormWindow* form) {
      DrawFormObjects(nullptr, nullptr, objects, true, true, form, false, nullptr);
    };
    InstallFormRunHandlers(&run);
  }

  // The names of the objects on every page of the dialog's form.
  static std::set<std::string> ObjectNames(DialogRecord* d) {
    std::set<std::string> names;
    const auto* f = ObjectAs<FormHeader>(d->formHeader);
    for (int16_t page = 0; page <= f->pageCount; ++page)
      for (Handle o = HandleFromBits(f->pages[page].first); o; o = HandleFromBits(ObjectHead(o)->next))
        names.insert(Name(ObjectHead(o)->name));
    return names;
  }

  std::vector<std::string> forms_;
  int16_t program_ = -1;
};
