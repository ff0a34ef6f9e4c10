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

#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/qzview/document/cx_document.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"

namespace sheet_dialog_fixture {

// One step of a dialog's script: a click on the object (a pop-up then
// chooses `item`), or typing.
struct DialogStep {
  const char* object;  // null: type the text
  const char* text = nullptr;
  int16_t item = 0;
};

class SheetDialogTest : public FormDialogChainTest {
 protected:
  std::string FormsFolder() const override { return QZ_QZVIEW_FORMS; }

  void SetUp() override {
    FormDialogChainTest::SetUp();
    if (HasFatalFailure()) return;
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
  }
  void TearDown() override {
    document_.reset();
    FormDialogChainTest::TearDown();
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

  std::unique_ptr<CXDocument> document_;
};

}  // namespace sheet_dialog_fixture
