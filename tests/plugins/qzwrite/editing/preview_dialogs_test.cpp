// The print preview and the picture dialogs through the program's host
// chain: their forms compiled from the plug-in's form texts, their lists
// and pictures from the built plug-in's resources, scripted clicks, typing
// and pop-up choices.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "framework/controls/printing/vprint_record.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_print_preview.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"

namespace qzwrite_preview_dialogs_test {

constexpr int16_t kBase = 12100;

// One step: a click on the object (a pop-up then chooses `item`), or
// typing over a field's text (object null).
struct Step {
  const char* object;
  const char* text = nullptr;
  int16_t item = 0;
};

// A printer that opens and whose print dialog notes the range it was
// given, then is cancelled.
class RangeNotingPrintRecord : public VPrintRecord {
 public:
  bool OpenDriverNow() override { return true; }
  void CloseDriverNow() override {}
  bool PrintDialog(VFrame*) override {
    ranges.push_back(std::to_string(FirstPage()) + "-" + std::to_string(LastPage()));
    return false;
  }
  std::vector<std::string> ranges;
};

// Whether the running dialog's object is enabled, read from the host's record.
bool Enabled(VDialQZ* dialog, const char* name) {
  auto* record = reinterpret_cast<DialogRecord*>(dialog->GetDialogReference());
  return record != nullptr && DlgIsObjectEnabled(record, name);
}

class QZWritePreviewDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    for (const auto& [id, form] : std::vector<std::pair<int16_t, const char*>>{{12180, "wrPrintPreview"}}) {
      std::ifstream in(std::string(QZ_QZWRITE_FORMS) + "/" + form + ".qzform");
      std::stringstream text;
      text << in.rdbuf();
      ASSERT_FALSE(text.str().empty()) << form;
      ASSERT_NO_FATAL_FAILURE(AddForm(id, form, text.str()));
    }
    // The plug-in's lists and pictures, copied into the test's file.
    std::ifstream file(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image.empty());
    const int16_t imageFile = OpenResourceImage(image.data(), uint32_t(image.size()), "QZWrite");
    ASSERT_GT(imageFile, 0);
    struct Copied {
      FourCharCode type;
      int16_t id;
      std::vector<uint8_t> bytes;
    };
    std::vector<Copied> copies;
    for (const auto& [type, offset] : std::vector<std::pair<FourCharCode, int16_t>>{
             {FourCC("STR#"), 25}, {FourCC("STR#"), 123}, {FourCC("PICT"), 4}, {FourCC("PICT"), 5}, {FourCC("PICT"), 6}}) {
      Handle h = FetchResourceFromCurrent(type, int16_t(kBase + offset));
      if (!h) continue;
      const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
      copies.push_back(Copied{type, int16_t(kBase + offset), std::vector<uint8_t>(bytes, bytes + HandleByteSize(h))});
    }
    CloseResourceFile(imageFile);
    SelectResourceFile(file_);
    ASSERT_EQ(copies.size(), 5u) << "the plug-in has the lists and pictures";
    for (const Copied& c : copies) AddBytes(c.type, c.id, "", c.bytes);
    resources_ = std::make_unique<VResFile>(file_);
    SetQZWriteTextSource(resources_.get(), kBase);
    chain_.Install();
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    auto record = std::make_unique<RangeNotingPrintRecord>();
    printer_ = record.get();
    document_->UsePrintRecord(std::move(record));
    {
      // The run time's first dialog sets up what it keeps for good.
      InputScript idle;
      QZWritePrintPreviewDialog warm(nullptr, document_.get());
      warm.DoModal(0);
    }
  }
  void TearDown() override {
    area_.reset();
    document_.reset();
    chain_.Remove();
    SetQZWriteTextSource(nullptr, 0);
    resources_.reset();
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  // Paragraphs on pages 200 x 240 (margins of 20) until the document has
  // that many pages.
  void MakePages(int32_t pages) {
    QZWriteDocParams& p = document_->Params();
    p.SetPaper(200, 240);
    p.leftMargin_ = p.rightMargin_ = 20;
    p.margins_[QZWriteDocParams::kTop] = p.margins_[QZWriteDocParams::kBottom] = 20;
    p.headerShown_ = p.footerShown_ = p.firstHeaderShown_ = p.firstFooterShown_ = 0;
    document_->RecomputeLines();
    QZWriteEngine* engine = document_->GetCurrent();
    for (int32_t i = 0; i < 400 && document_->GetPages()->GetCount() < pages; ++i) {
      document_->RelayoutBefore();
      if (i > 0) engine->InsertParagraphEnd();
      for (char16_t c : std::u16string(u"line")) engine->InsertChar(c);
      document_->RelayoutAfter();
    }
    ASSERT_EQ(document_->GetPages()->GetCount(), pages);
  }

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
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<Step>& steps) {
    std::vector<Point> points;
    for (const Step& s : steps) points.push_back(s.object ? ObjectPoint(form, s.object) : Point{0, 0});
    InputScript script;
    MenuResponder menus;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].item != 0) menus.ChoosePopUpItem(steps[i].item);
      if (steps[i].object) {
        script.Click(points[i].h, points[i].v);
      } else {
        script.Key(win::VK_END);
        for (int32_t k = 0; k < 12; ++k) script.Key(win::VK_BACK);
        script.Type(steps[i].text);
      }
    }
    return dialog->DoModal(0);
  }
  std::unique_ptr<VResFile> resources_;
  FormDialogChain chain_;
  std::unique_ptr<QZWriteDocument> document_;
  std::unique_ptr<QZWritePlugIn> area_;
  RangeNotingPrintRecord* printer_ = nullptr;
};

// --- print preview -------------------------------------------------------------------------

// Notes the page numbers and arrows after loading and after each hit; the
// host's creation of the user object is played when the form has loaded.
class PreviewProbe : public QZWritePrintPreviewDialog {
 public:
  using QZWritePrintPreviewDialog::QZWritePrintPreviewDialog;
  std::vector<std::string> seen;
  int32_t zoomItem = 0;

 protected:
  bool LoadValues() override {
    const bool loaded = QZWritePrintPreviewDialog::LoadValues();
    VStr<63> name;
    name.SetCString("usrPreview", 1);
    record_.kind = 16;
    block_ = AreaEventBlock{&record_, &rect_, name_, &slot_};
    EXPECT_EQ(CreateArea(&name, nullptr), nullptr);
    EXPECT_NE(CreateArea(&name, &block_), nullptr);
    zoomItem = GetObjectLong("ddZoom");
    Note("load");
    return loaded;
  }
  void ObjectHit(const char* name, int16_t option) override {
    QZWritePrintPreviewDialog::ObjectHit(name, option);
    Note(name);
  }

 private:
  void Note(const char* what) {
    std::string line = std::string(what) + " " + std::to_string(GetObjectLong("p1")) + " of " +
                       std::to_string(GetObjectLong("p2"));
    if (Enabled(this, "butPrevious")) line += " previous";
    if (Enabled(this, "butNext")) line += " next";
    if (QZWritePageDisplayer* view = GetPageView()) line += " zoom " + std::to_string(view->GetZoom());
    seen.push_back(line);
  }
  AreaEventRecord record_{};
  Rect rect_{36, 0, 520, 620};
  uint8_t name_[32] = "\x0ausrPreview";
  intptr_t slot_ = 0;
  AreaEventBlock block_{};
};

TEST_F(QZWritePreviewDialogsTest, ThePreviewWalksTheDocumentsPageNumbersAndPrintsThePageShown) {
  struct Case {
    const char* what;
    int32_t pages, first;
    std::vector<Step> steps;
    std::vector<std::string> seen;
    std::vector<std::string> printed;
  } cases[] = {
      {"one page numbered 5: nowhere to go, the print range 1-1",
       1,
       5,
       {{"butNext"}, {"butPrint"}, {"butOK"}},
       {"load 5 of 5 zoom 100", "butPrint 5 of 5 zoom 100", "butOK 5 of 5 zoom 100"},
       {"1-1"}},
      {"three pages from 5, walked and printed on the second",
       3,
       5,
       {{"butNext"}, {"butNext"}, {"butNext"}, {"butPrevious"}, {"butPrint"}, {"ddZoom", nullptr, 3}, {"butOK"}},
       {"load 5 of 7 next zoom 100", "butNext 6 of 7 previous next zoom 100", "butNext 7 of 7 previous zoom 100",
        "butPrevious 6 of 7 previous next zoom 100", "butPrint 6 of 7 previous next zoom 100",
        "ddZoom 6 of 7 previous next zoom 50", "butOK 6 of 7 previous next zoom 50"},
       {"2-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_->LoadParts();
    MakePages(c.pages);
    document_->Params().firstPageNumber_ = c.first;
    printer_->ranges.clear();
    PreviewProbe dialog(nullptr, document_.get());
    EXPECT_TRUE(Run(&dialog, "wrPrintPreview", c.steps));
    EXPECT_EQ(dialog.zoomItem, 5);
    EXPECT_EQ(dialog.seen, c.seen);
    EXPECT_EQ(printer_->ranges, c.printed);
  }
  // A disabled arrow takes no click (the third next above). Without input
  // the preview closes as cancelled.
  PreviewProbe dialog(nullptr, document_.get());
  InputScript none;
  EXPECT_FALSE(dialog.DoModal(0));
}

// The area's command 107 runs the preview in page view with the printer's
// metrics, both put back afterwards, and the host flag takes the answer.
TEST_F(QZWritePreviewDialogsTest, ThePreviewCommandRestoresTheDocumentsViewAndMetrics) {
  MakePages(2);
  area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, nullptr, kBase);
  area_->SetDocument(document_.get());
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
  } cases[] = {{"closed", {{"butNext"}, {"butOK"}}, true}, {"no input", {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_->Params().printerMetrics_ = 0;
    document_->Params().viewMode_ = 1;
    document_->SetHostFlag(!c.accepted);
    std::vector<Point> points;
    for (const Step& s : c.steps) points.push_back(ObjectPoint("wrPrintPreview", s.object));
    {
      InputScript script;
      for (const Point& p : points) script.Click(p.h, p.v);
      EXPECT_TRUE(document_->QZWriteDoEditCommand(107));
    }
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
    EXPECT_EQ(document_->Params().printerMetrics_, 0);
    EXPECT_EQ(document_->Params().viewMode_, 1);
    EXPECT_EQ(document_->GetPages()->GetCount(), 2);
  }
}

}  // namespace qzwrite_preview_dialogs_test
