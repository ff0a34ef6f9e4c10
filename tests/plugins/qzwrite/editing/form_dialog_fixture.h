// The area's dialogs through the program's host chain: their forms compiled
// from the plug-in's form texts, opened by the host's dialog codes and
// driven by scripted clicks and keys, over a document of the test's own.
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
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/stream_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"

namespace qzwrite_form_dialogs {

struct FormEntry {
  int16_t id;
  const char* name;
};

inline std::string FormText(const char* name) {
  std::ifstream in(std::string(QZ_QZWRITE_FORMS) + "/" + name + ".qzform");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FormDialogTest : public DialogTest {
 protected:
  // The forms the test opens; the first one also warms the run time up.
  virtual std::vector<FormEntry> Forms() const = 0;

  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    for (const FormEntry& form : Forms()) {
      const std::string text = FormText(form.name);
      ASSERT_FALSE(text.empty()) << form.name;
      ASSERT_NO_FATAL_FAILURE(AddForm(form.id, form.name, text));
    }
    // The dialogs' string lists, in the test's own file (count in machine
    // order, then the texts).
    AddStringList(12212, {"Style Sheet"});
    AddStringList(12220, {"Characters", "Characters and paragraphs"});
    chain_.Install();
    // The first dialog through the program's handlers sets up what the
    // run time keeps for good.
    {
      InputScript idle;
      VDialQZ warm(nullptr, Forms().front().name);
      warm.DoModal(0);
    }
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    document_->GetUndo()->Enable();
  }
  void TearDown() override {
    document_.reset();
    chain_.Remove();
    // The run time keeps what its first dialog made; the forms go with the file.
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  void AddStringList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> bytes{uint8_t(items.size() & 0xFF), uint8_t(items.size() >> 8)};
    for (const std::string& item : items) {
      bytes.push_back(uint8_t(item.size()));
      bytes.insert(bytes.end(), item.begin(), item.end());
    }
    AddBytes(FourCC("STR#"), id, "", bytes);
  }
  // A screen point inside the object of the form (6 pixels in from its left).
  static Point ObjectPoint(const char* form, const char* object) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr);
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + r.left + 6)};
  }
  // The first row of a list object of the form.
  static Point FirstRowPoint(const char* form, const char* list) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr);
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, list, &r);
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    return Point{int16_t(content.top + r.top + 6), int16_t(content.left + r.left + 20)};
  }
  // Clicks on the objects, then the keys typed after each click (empty:
  // none), in one script, while the dialog runs.
  struct Step {
    const char* object;
    std::string typed;
  };
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<Step>& steps) {
    std::vector<Point> points;
    for (const Step& step : steps) points.push_back(ObjectPoint(form, step.object));
    InputScript script;
    for (size_t i = 0; i < steps.size(); ++i) {
      script.Click(points[i].h, points[i].v);
      if (!steps[i].typed.empty()) script.Type(steps[i].typed);
    }
    return dialog->DoModal(0);
  }

  // The test's document replaced by a new one (Load adds to what a
  // document holds).
  void NewDocument() {
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    document_->GetUndo()->Enable();
  }
  void Load(const std::u16string& text) {
    qzwrite_test::FillText(document_->GetCurrent(), text);
    document_->RecomputeLines();
    document_->GetUndo()->Reset(false);
  }
  std::u16string BodyText() const {
    std::u16string out;
    QZWriteEngine* body = document_->GetBody();
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = body->ItemAt(offset);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      if (item.kind == QZWriteEngine::Item::kCharacter) out += char16_t(item.unit);
      offset += item.size;
    }
    return out;
  }
  // The document's native stream.
  qzwrite_test::Bytes Native() { return NativeOf(document_.get()); }
  static qzwrite_test::Bytes NativeOf(QZWriteDocument* document) {
    return qzwrite_test::Written(false, [&](VStream* s) { EXPECT_TRUE(document->WriteNative(s, false, true)); });
  }

  FormDialogChain chain_;
  std::unique_ptr<QZWriteDocument> document_;
};

}  // namespace qzwrite_form_dialogs
