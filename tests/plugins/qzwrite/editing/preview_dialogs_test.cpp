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
#include "framework/core/host/vhost_expression.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/port/vmetafile_port.h"
#include "plugins/qzwrite/editing/qzwrite_picture_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_print_preview.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"
#include "tests/plugins/qzwrite/editing/form_dialog_fixture.h"

namespace qzwrite_preview_dialogs_test {

// Added to the resource offsets in SetUp, so offset 25 names resource 12125 and offset 123 names
// 12223. The text source and the plug-in object take the same base, and the form numbers 12180 to
// 12183 are this base plus 80 to 83.
constexpr int16_t kBase = 12100;

// One step: a click on the object (a pop-up then chooses `item`), or
// typing over a field's text (object null).
struct Hit {
  const char* object;
  // Read only when `object` is null. Replacing a field's text therefore takes two steps:
  // `{"vWidth"}` clicks into the field, then `{nullptr, "900"}` types over what it holds.
  const char* text = nullptr;
  // Zero queues no pop-up choice, so a plain click needs only the object's name.
  int16_t item = 0;
};

// A printer that opens and whose print dialog notes the range it was
// given, then is cancelled.
class RangeNotingPrintRecord : public VPrintRecord {
 public:
  bool OpenDriverNow() override { return true; }
  void CloseDriverNow() override {}
  bool PrintDialog(VFrame*) override {
    // The range counts pages by position, not by printed number: with numbering from 5 and page 6
    // shown, the entry is "2-2".
    ranges.push_back(std::to_string(FirstPage()) + "-" + std::to_string(LastPage()));
    // The answer of a cancelled dialog. The preview stays open after it, which is why the scripts
    // can still hit butOK after butPrint.
    return false;
  }
  std::vector<std::string> ranges;
};

// Whether the running dialog's object is enabled, read from the host's record.
bool Enabled(VDialQZ* dialog, const char* name) {
  auto* record = reinterpret_cast<DialogRecord*>(dialog->GetDialogReference());
  // With no record behind the dialog the object reads as disabled, so the probes can build their
  // strings without a check of their own.
  return record != nullptr && DlgIsObjectEnabled(record, name);
}

// Adds to the base fixture's document and resource file what these dialogs need: the plug-in's
// lists and pictures, a text source reading them, and a print record that can be questioned
// afterwards. The tests then drive a dialog object through Run, or script the input themselves
// when a command or function creates the dialog.
class QZWritePreviewDialogsTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  std::vector<qzwrite_form_dialogs::FormEntry> Forms() const override {
    return {{12180, "wrPrintPreview"}, {12181, "wrPastePicture"}, {12182, "wrEditPicture"},
            {12183, "wrEditPictureInPage"}};
  }
  void SetUp() override {
    FormDialogTest::SetUp();
    // A failed ASSERT only returns from the function it stands in, so a failure in the base SetUp
    // has to be looked for here before its results are used.
    if (HasFatalFailure()) return;
    // The plug-in's lists and pictures, copied into the test's file.
    std::ifstream file(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that can't be opened gives an empty vector, which the next line catches.
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image.empty());
    const int16_t imageFile = OpenResourceImage(image.data(), uint32_t(image.size()), "QZWrite");
    ASSERT_GT(imageFile, 0);
    struct Copied {
      FourCharCode type;
      int16_t id;
      std::vector<uint8_t> bytes;
    };
    // The bytes pass through vectors because the image file is closed before they are added to the
    // test's own file; nothing may still point into its handles by then.
    std::vector<Copied> copies;
    for (const auto& [type, offset] : std::vector<std::pair<FourCharCode, int16_t>>{
             {FourCC("STR#"), 25}, {FourCC("STR#"), 123}, {FourCC("PICT"), 4}, {FourCC("PICT"), 5}, {FourCC("PICT"), 6}}) {
      // Looks in the current resource file, which must be the plug-in image here. That is why the
      // test's file is selected again only after this loop.
      Handle h = FetchResourceFromCurrent(type, int16_t(kBase + offset));
      // A missing resource is skipped rather than asserted at once, so the image file still gets
      // closed and `file_` selected before the count of five fails the test.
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
    auto record = std::make_unique<RangeNotingPrintRecord>();
    // The plain pointer has to be taken before the move, since the document owns the record from
    // the next line on. It is good only as long as the document keeps that record.
    printer_ = record.get();
    document_->UsePrintRecord(std::move(record));
  }
  // Users go before what they use: the plug-in object, which was given the document, then the text
  // source's pointer to `resources_`, then `resources_` itself, and last the base fixture with the
  // document and file.
  void TearDown() override {
    area_.reset();
    SetQZWriteTextSource(nullptr, 0);
    resources_.reset();
    FormDialogTest::TearDown();
  }

  // Paragraphs on pages 200 x 240 (margins of 20) until the document has
  // that many pages.
  void MakePages(int32_t pages) {
    QZWriteDocParams& p = document_->Params();
    p.SetPaper(200, 240);
    // Leaves a text area of 160 x 200 on each page (200 - 40 by 240 - 40). The size limits
    // expected in the picture tests rest on these numbers, so a change here changes their tables.
    p.leftMargin_ = p.rightMargin_ = 20;
    p.margins_[QZWriteDocParams::kTop] = p.margins_[QZWriteDocParams::kBottom] = 20;
    p.headerShown_ = p.footerShown_ = p.firstHeaderShown_ = p.firstFooterShown_ = 0;
    document_->RecomputeLines();
    QZWriteEngine* engine = document_->GetCurrent();
    // The bound of 400 paragraphs ends the loop even if the page count never rises; the check
    // below then reports it.
    for (int32_t i = 0; i < 400 && document_->GetPages()->GetCount() < pages; ++i) {
      // Each edit sits between RelayoutBefore and RelayoutAfter, and the loop reads the page count
      // only once the pair is complete.
      document_->RelayoutBefore();
      // The first pass types into the paragraph that is already there; later passes open a new one
      // first.
      if (i > 0) engine->InsertParagraphEnd();
      for (char16_t c : std::u16string(u"line")) engine->InsertChar(c);
      document_->RelayoutAfter();
    }
    ASSERT_EQ(document_->GetPages()->GetCount(), pages);
  }

  // The steps in one script (a pop-up's item chosen as it is clicked; a
  // field's text typed over), while the dialog runs.
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<Hit>& steps) {
    std::vector<Point> points;
    // Typing steps get a dummy point so that `points[i]` still belongs to `steps[i]`. The
    // positions are worked out before the script exists.
    for (const Hit& s : steps) points.push_back(s.object ? ObjectPoint(form, s.object) : Point{0, 0});
    InputScript script;
    MenuResponder menus;
    for (size_t i = 0; i < steps.size(); ++i) {
      // The choice is queued ahead of its click, because the pop-up opens inside DoModal, where no
      // test code runs to answer it. Several pop-ups are answered in the order of their steps.
      if (steps[i].item != 0) menus.ChoosePopUpItem(steps[i].item);
      if (steps[i].object) {
        script.Click(points[i].h, points[i].v);
      } else {
        // Goes to the end of the field and deletes backwards. Twelve deletions clear a text of up
        // to twelve characters; a longer one would keep its beginning in front of the typed text.
        script.Key(win::VK_END);
        for (int32_t k = 0; k < 12; ++k) script.Key(win::VK_BACK);
        script.Type(steps[i].text);
      }
    }
    // The script and the menu responder are locals, so they last until the dialog has closed. The
    // result is true when the dialog was accepted and false when it was cancelled.
    return dialog->DoModal(0);
  }

  std::unique_ptr<VResFile> resources_;
  // Filled only by the tests that go through a command or the plug-in object; the others leave it
  // null.
  std::unique_ptr<QZWritePlugIn> area_;
  // Not owned; points at the record handed to the document in SetUp.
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
    // The base class loads first, so the area is created and the state noted on a form whose
    // values are already set.
    const bool loaded = QZWritePrintPreviewDialog::LoadValues();
    VStr<63> name;
    name.SetCString("usrPreview", 1);
    record_.kind = 16;
    // The block points at this object's own members, so those addresses hold for as long as the
    // dialog object does.
    block_ = AreaEventBlock{&record_, &rect_, name_, &slot_};
    // Both paths are tried: without a block no area comes back, with one it does. This comes
    // before the first note, whose line already reports the page view's zoom.
    EXPECT_EQ(CreateArea(&name, nullptr), nullptr);
    EXPECT_NE(CreateArea(&name, &block_), nullptr);
    zoomItem = GetObjectLong("ddZoom");
    Note("load");
    return loaded;
  }
  void ObjectHit(const char* name, int16_t option) override {
    // The base class handles the hit first, so the note shows its effect: the first butNext in a
    // document numbered from 5 is noted as page 6, not 5.
    QZWritePrintPreviewDialog::ObjectHit(name, option);
    Note(name);
  }

 private:
  // Builds lines such as "butNext 6 of 7 previous next zoom 100". An arrow's word appears only
  // while that arrow is enabled, and the zoom only when there is a page view.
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
  // A length byte followed by the text: 0x0a is 10, the number of letters in usrPreview. The
  // escape ends at the `u` because that is no hexadecimal digit; a name starting with a to f would
  // be drawn into it.
  uint8_t name_[32] = "\x0ausrPreview";
  intptr_t slot_ = 0;
  AreaEventBlock block_{};
};

// With three pages numbered from 5 the preview runs over 5, 6 and 7. Seven steps give only six
// hits, since the third butNext meets a disabled arrow and leaves no line; with the line for
// loading that makes seven. The zoom pop-up starts on item 5 at 100, and item 3 brings 50.
TEST_F(QZWritePreviewDialogsTest, ThePreviewWalksTheDocumentsPageNumbersAndPrintsThePageShown) {
  struct Case {
    const char* what;
    int32_t pages, first;
    std::vector<Hit> steps;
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
    // The cases share one document and MakePages can't remove pages, so the order from one page to
    // three matters.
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
    std::vector<Hit> steps;
    bool accepted;
  } cases[] = {{"closed", {{"butNext"}, {"butOK"}}, true}, {"no input", {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_->Params().printerMetrics_ = 0;
    document_->Params().viewMode_ = 1;
    // Set to the opposite of the expected answer, so the check below fails if the command doesn't
    // write the flag.
    document_->SetHostFlag(!c.accepted);
    std::vector<Point> points;
    for (const Hit& s : c.steps) points.push_back(ObjectPoint("wrPrintPreview", s.object));
    {
      // The inner block ends the script before the next case looks up its points and starts its
      // own.
      InputScript script;
      for (const Point& p : points) script.Click(p.h, p.v);
      // The command returns true whether the preview was accepted or cancelled; the answer itself
      // is in the host flag.
      EXPECT_TRUE(document_->QZWriteDoEditCommand(107));
    }
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
    EXPECT_EQ(document_->Params().printerMetrics_, 0);
    EXPECT_EQ(document_->Params().viewMode_, 1);
    EXPECT_EQ(document_->GetPages()->GetCount(), 2);
  }
}

// --- pictures ------------------------------------------------------------------------------

// The enabled page objects of the last load ("1" or "0" each: bpage1 to
// bpage4, cbBehind, cbNotInFirstPage).
class PasteProbe : public QZWritePictureDialog {
 public:
  using QZWritePictureDialog::QZWritePictureDialog;
  std::string enabled;

 protected:
  bool LoadValues() override {
    const bool loaded = QZWritePictureDialog::LoadValues();
    // LoadValues runs again when a hit changes the choices, and clearing keeps just the latest
    // state. A click on aWhere2 thus turns "000000" into "110010".
    enabled.clear();
    for (const char* name : {"bpage1", "bpage2", "bpage3", "bpage4", "cbBehind", "cbNotInFirstPage"})
      enabled += Enabled(this, name) ? "1" : "0";
    return loaded;
  }
};

TEST_F(QZWritePreviewDialogsTest, ThePastePictureDialogPlacesThePictureInTheTextOrOnThePages) {
  MakePages(3);
  // Pages are counted from 0 here, so this is the third and last page.
  document_->SetSelectionPage(2);
  struct Case {
    const char* what;
    bool facing;
    std::vector<Hit> steps;
    bool accepted, inText;
    // Counted from 0, with -1 for every page. In the row for left-hand pages bpage4 is disabled
    // without facing pages, so its click changes nothing and the caret's page 2 stays.
    int32_t page;
    uint8_t behind, notFirst;
    const char* enabled;
  } cases[] = {
      {"in the text", false, {{"butOK"}}, true, true, 2, 0, 0, "000000"},
      {"this page: the caret's, not page 0", false, {{"aWhere2"}, {"butOK"}}, true, false, 2, 0, 0, "110010"},
      {"every page, behind, not on the first", true,
       {{"aWhere2"}, {"bpage2"}, {"cbBehind"}, {"cbNotInFirstPage"}, {"butOK"}}, true, false, -1, 1, 1, "111111"},
      {"left-hand pages need facing pages", false, {{"aWhere2"}, {"bpage4"}, {"butOK"}}, true, false, 2, 0, 0,
       "110010"},
      {"cancelled", false, {{"aWhere2"}, {"butCancel"}}, false, false, 0, 0, 0, "110010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_->Params().facingPages_ = c.facing ? 1 : 0;
    PasteProbe dialog(nullptr, document_.get());
    EXPECT_EQ(Run(&dialog, "wrPastePicture", c.steps), c.accepted);
    EXPECT_EQ(dialog.enabled, c.enabled);
    EXPECT_EQ(dialog.IsInText(), c.inText);
    // The page, behind and first-page values of a cancelled row are fillers that are not compared.
    if (!c.accepted) continue;
    EXPECT_EQ(dialog.GetEntry().page, c.page);
    EXPECT_EQ(dialog.GetEntry().behindText, c.behind);
    EXPECT_EQ(dialog.GetEntry().notOnFirstPage, c.notFirst);
    EXPECT_EQ(dialog.GetEntry().x, 50);
    EXPECT_EQ(dialog.GetEntry().drawingMode, 5);
  }
}

// A picture 200 x 100 on page 1, in pixels.
QZWritePagePicture PagePicture(int32_t page) {
  QZWritePagePicture entry;
  entry.x = 40, entry.y = 30;
  entry.ownWidth = 200, entry.ownHeight = 100;
  entry.width = 200, entry.height = 100;
  entry.page = page;
  entry.drawingMode = 4;
  return entry;
}

// Notes what the page dialog enables once loaded.
class InPageProbe : public QZWriteEditPictureInPageDialog {
 public:
  using QZWriteEditPictureInPageDialog::QZWriteEditPictureInPageDialog;
  std::string enabled;

 protected:
  bool LoadValues() override {
    const bool loaded = QZWriteEditPictureInPageDialog::LoadValues();
    enabled.clear();
    // The digits follow this order: "100000" is a picture on a single page, where its number can
    // be typed, and "000100" one on every page, where cbNotInFirstPage is open instead.
    for (const char* name : {"vPage", "bpage3", "bpage4", "cbNotInFirstPage", "cbKeepSize", "butEdit"})
      enabled += Enabled(this, name) ? "1" : "0";
    return loaded;
  }
};

TEST_F(QZWritePreviewDialogsTest, ThePagePictureDialogEditsPagePositionAndSizeWithinTheirLimits) {
  MakePages(3);
  // With this unit, typed lengths arrive in the entry as the same numbers: 12 in vLeft gives x 12.
  document_->Params().unit_ = 2;
  document_->Params().firstPageNumber_ = 5;
  document_->SetSelectionPage(2);
  // Expected numbers: 50 % of 200 x 100 is 100 x 50. A width of 900 comes back as 200, the paper's
  // width, and the height stays 100 because proportion is off. Three pages numbered from 5 end at
  // 7, so a typed 9 is held to 7, which is page 2 counted from 0.
  struct Case {
    const char* what;
    int32_t page;
    std::vector<Hit> steps;
    bool accepted;
    int32_t wantPage, x, y, width, height;
    int16_t mode;
    const char* enabled;
  } cases[] = {
      {"50 % in proportion", 1,
       {{"cbRelative"}, {"cbProportionnal"}, {"vWidth"}, {nullptr, "50"}, {"butOK"}}, true, 1, 40, 30, 100, 50, 4,
       "100000"},
      {"a width past the page, kept at its edge", 1, {{"vWidth"}, {nullptr, "900"}, {"butOK"}}, true, 1, 40, 30,
       200, 100, 4, "100000"},
      {"page numbers from 5, one past the last held to it", 0, {{"vPage"}, {nullptr, "9"}, {"butOK"}}, true, 2, 40,
       30, 200, 100, 4, "100000"},
      {"every page, then this page: the caret's", -1, {{"bpage1"}, {"butOK"}}, true, 2, 40, 30, 200, 100, 4,
       "100000"},
      {"position typed, mode chosen", 1, {{"vLeft"}, {nullptr, "12"}, {"droMode", nullptr, 2}, {"butOK"}}, true, 1, 12,
       30, 200, 100, 2, "100000"},
      {"every page: no page number", -1, {{"bpage2"}, {"butOK"}}, true, -1, 40, 30, 200, 100, 4, "000100"},
      {"cancelled", 1, {{"vWidth"}, {nullptr, "20"}, {"butCancel"}}, false, 1, 40, 30, 200, 100, 4, "100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh entry, so no edit carries over. The last argument is null
    // throughout, and the digits for cbKeepSize and butEdit stay 0.
    InPageProbe dialog(nullptr, document_.get(), PagePicture(c.page), nullptr);
    EXPECT_EQ(Run(&dialog, "wrEditPictureInPage", c.steps), c.accepted);
    EXPECT_EQ(dialog.enabled, c.enabled);
    if (!c.accepted) continue;
    const QZWritePagePicture entry = dialog.GetEntry();
    EXPECT_EQ(entry.page, c.wantPage);
    EXPECT_EQ(entry.x, c.x);
    EXPECT_EQ(entry.y, c.y);
    EXPECT_EQ(entry.width, c.width);
    EXPECT_EQ(entry.height, c.height);
    EXPECT_EQ(entry.drawingMode, c.mode);
  }
  // The page set accepted lands in the document's selected entry.
  QZWritePicturesInPage& pictures = document_->PagePictures();
  pictures.Append(PagePicture(0));
  pictures.Select(0);
  std::vector<Hit> steps = {{"vLeft"}, {nullptr, "30"}, {"butOK"}};
  std::vector<Point> points;
  for (const Hit& s : steps) points.push_back(s.object ? ObjectPoint("wrEditPictureInPage", s.object) : Point{0, 0});
  {
    // Run needs a dialog object, but EditSelected makes its own, so the same click, clearing and
    // typing are scripted by hand.
    InputScript script;
    script.Click(points[0].h, points[0].v);
    script.Key(win::VK_END);
    for (int32_t k = 0; k < 12; ++k) script.Key(win::VK_BACK);
    script.Type("30");
    script.Click(points[2].h, points[2].v);
    EXPECT_TRUE(pictures.EditSelected(*document_));
  }
  EXPECT_TRUE(document_->GetHostFlag());
  EXPECT_EQ(pictures.At(0).x, 30);
  InputScript none;
  // The run without input must reset the flag the accepted run had set, and leave x at the 30
  // stored before.
  EXPECT_FALSE(pictures.EditSelected(*document_));
  EXPECT_FALSE(document_->GetHostFlag());
  EXPECT_EQ(pictures.At(0).x, 30);
}

// The text dialog's expression editor answers as told.
class InTextProbe : public QZWriteEditPictureDialog {
 public:
  using QZWriteEditPictureDialog::QZWriteEditPictureDialog;
  bool editorAccepts = true;
  int32_t edits = 0;
  std::string enabled;

 protected:
  bool LoadValues() override {
    const bool loaded = QZWriteEditPictureDialog::LoadValues();
    enabled = std::string(Enabled(this, "cbKeepSize") ? "1" : "0") + (Enabled(this, "butEdit") ? "1" : "0");
    return loaded;
  }
  // Stands in for the real editor, so butEdit opens no second dialog. Its true answer is what
  // makes ExpressionChanged true in the last case.
  bool EditExpression(VHostExpression*) override {
    ++edits;
    return editorAccepts;
  }
};

TEST_F(QZWritePreviewDialogsTest, TheTextPictureDialogSizesWithinTheColumnAndEditsTheExpression) {
  MakePages(1);
  document_->Params().unit_ = 2;
  // Asked from the document rather than written as a number, as it follows from the paper and
  // margins set by MakePages.
  const int32_t column = document_->TextColumnWidth(document_->GetBody());
  VStr<63> formula;
  formula.SetCString("1", 1);
  VHostExpression expression(&formula);
  // A height of 900 is held to the body's 200, and in proportion 200 x 100 becomes 400 x 200: the
  // width that follows is not held to the column, while a typed width is. With an own size of 0
  // there is nothing to take a percentage of, so 200 x 100 stays.
  struct Case {
    const char* what;
    int32_t ownWidth, ownHeight;
    bool withExpression;
    std::vector<Hit> steps;
    int32_t width, height;
    uint8_t option;
    bool changed;
    const char* enabled;
  } cases[] = {
      {"50 % in proportion", 200, 100, false,
       {{"cbRelative"}, {"cbProportionnal"}, {"vWidth"}, {nullptr, "50"}, {"butOK"}}, 100, 50, 0, false, "00"},
      {"height past the body, width in proportion", 200, 100, false,
       {{"cbProportionnal"}, {"vHeight"}, {nullptr, "900"}, {"butOK"}}, 400, 200, 0, false, "00"},
      {"width past the column", 200, 100, false, {{"vWidth"}, {nullptr, "900"}, {"butOK"}}, column, 100, 0, false,
       "00"},
      {"no own size: percent changes nothing", 0, 0, false, {{"cbRelative"}, {"vWidth"}, {nullptr, "50"}, {"butOK"}},
       200, 100, 0, false, "00"},
      {"an expression edited, natural size", 200, 100, true, {{"butEdit"}, {"cbKeepSize"}, {"butOK"}}, 200, 100, 1,
       true, "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteInlinePictureDescriptor d;
    d.width = 200, d.height = 100, d.ownWidth = c.ownWidth, d.ownHeight = c.ownHeight;
    // Values the dialog has no business with; they are compared afterwards to show that they come
    // through unchanged.
    d.order = 2, d.cache = 7;
    InTextProbe dialog(nullptr, document_.get(), d, c.withExpression ? &expression : nullptr);
    EXPECT_TRUE(Run(&dialog, "wrEditPicture", c.steps));
    EXPECT_EQ(dialog.enabled, c.enabled);
    const QZWriteInlinePictureDescriptor out = dialog.GetDescriptor();
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.option, c.option);
    EXPECT_EQ(dialog.ExpressionChanged(), c.changed);
    EXPECT_EQ(out.order, 2);
    EXPECT_EQ(out.cache, 7) << "the rest of the descriptor as it was";
  }
  // The descriptor's bytes in the engine's layout.
  QZWriteInlinePictureDescriptor d;
  // Every field gets a different value, so two fields swapped in the layout would show up.
  d.width = 1, d.height = 2, d.ownWidth = 3, d.ownHeight = 4, d.order = 5, d.option = 6, d.drawingMode = 7, d.cache = 8;
  uint8_t bytes[24] = {};
  d.ToBytes(bytes);
  int16_t mode = 0;
  // `order` is byte 16, `option` byte 17, and `drawingMode` fills bytes 18 and 19. The copy reads
  // the two-byte value without casting a byte pointer.
  std::memcpy(&mode, bytes + 18, 2);
  EXPECT_EQ(bytes[16], 5);
  EXPECT_EQ(bytes[17], 6);
  EXPECT_EQ(mode, 7);
  const QZWriteInlinePictureDescriptor back = QZWriteInlinePictureDescriptor::FromBytes(bytes);
  EXPECT_EQ(back.ownHeight, 4);
  EXPECT_EQ(back.cache, 8);
}

// The double click's dialog on a picture in the text: the accepted size
// replaces the descriptor, a cancelled run leaves it.
TEST_F(QZWritePreviewDialogsTest, APictureInTheTextTakesTheEditedSize) {
  MakePages(1);
  document_->Params().unit_ = 2;
  VMetafilePort port(nullptr, 0, 0, 40, 30, true);
  port.PaintRect(0, 0, 40, 30);
  std::unique_ptr<VEMFPicture> picture(port.MakePicture());
  ASSERT_NE(picture, nullptr);
  Handle record = nullptr;
  // With -1 for the four last arguments the picture keeps its width of 40, which the cancelled
  // case reads back below.
  ASSERT_TRUE(MakeInlinePictureRecord(picture.get(), &record, -1, -1, -1, -1));
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record));
  // The bytes are copied while the handle is locked; after that the test unlocks and disposes of
  // the handle, and only the copy goes into the document.
  const std::vector<uint8_t> units(bytes, bytes + gMemoryMgr->GetHandleSize(record));
  gMemoryMgr->UnlockHandle(record);
  gMemoryMgr->DisposeHandle(record);
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(0, 0);
  ASSERT_EQ(document_->InsertValue(units, 1), 0);
  EXPECT_LT(body->ObjectAtSelection(qzobj::kPicture), 0) << "the caret after the picture";
  EXPECT_FALSE(QZWriteEditInlinePicture(document_.get())) << "nothing selected";
  // Puts the picture inside the selection, where ObjectAtSelection finds it. With the bare caret
  // it gave a negative number and there was nothing to edit.
  body->SelectAll();
  // The order matters, since both cases work on the same picture: the cancelled run has to come
  // while the width is still 40.
  struct Case {
    const char* what;
    std::vector<Hit> steps;
    bool accepted;
    int32_t width;
  } cases[] = {{"cancelled", {{"vWidth"}, {nullptr, "20"}, {"butCancel"}}, false, 40},
               {"20 wide", {{"vWidth"}, {nullptr, "20"}, {"butOK"}}, true, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Point> points;
    for (const Hit& s : c.steps) points.push_back(s.object ? ObjectPoint("wrEditPicture", s.object) : Point{0, 0});
    {
      InputScript script;
      for (size_t i = 0; i < c.steps.size(); ++i) {
        if (c.steps[i].object) {
          script.Click(points[i].h, points[i].v);
        } else {
          script.Key(win::VK_END);
          for (int32_t k = 0; k < 12; ++k) script.Key(win::VK_BACK);
          script.Type(c.steps[i].text);
        }
      }
      EXPECT_EQ(QZWriteEditInlinePicture(document_.get()), c.accepted);
    }
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
    uint8_t d[24] = {};
    // Read back from the engine, so this checks what the text now stores and not what the dialog
    // returned.
    ASSERT_EQ(body->GetPictureDescriptorAt(body->ObjectAtSelection(qzobj::kPicture), d), 0);
    EXPECT_EQ(QZWriteInlinePictureDescriptor::FromBytes(d).width, c.width);
  }
}

// Command 407 without a chosen expression inserts nothing; a picture goes
// into the text as its expression, or onto the pages.
TEST_F(QZWritePreviewDialogsTest, InsertingAPictureFollowsThePasteDialog) {
  MakePages(1);
  area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, nullptr, kBase);
  area_->SetDocument(document_.get());
  QZWriteEngine* body = document_->GetBody();
  const int32_t length = body->GetLength();
  {
    InputScript none;
    // Raised beforehand, so finding it lowered proves that the command wrote it. The command still
    // returns true although nothing is inserted.
    document_->SetHostFlag(true);
    EXPECT_TRUE(document_->QZWriteDoEditCommand(407));
    EXPECT_FALSE(document_->GetHostFlag());
    EXPECT_EQ(body->GetLength(), length);
  }
  // Makes a new picture for each case, as the one passed to PlacePicture is not kept or used again
  // here.
  auto picture = [] {
    VMetafilePort port(nullptr, 0, 0, 40, 30, true);
    port.SetFillRGB(40, 90, 200);
    port.PaintRect(0, 0, 40, 30);
    return port.MakePicture();
  };
  VStr<63> formula;
  formula.SetCString("1", 1);
  VHostExpression expression(&formula);
  struct Case {
    const char* what;
    std::vector<Hit> steps;
    bool accepted;
    // A picture in the text takes up one position, so the length grows by 1; on the pages it adds
    // one entry and leaves the text alone.
    int32_t textGrows, pagePictures;
  } cases[] = {
      {"cancelled", {{"butCancel"}}, false, 0, 0},
      {"in the text", {{"butOK"}}, true, 1, 0},
      {"on every page", {{"aWhere2"}, {"bpage2"}, {"butOK"}}, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted anew in each case because the cases share the document and earlier insertions stay
    // in it.
    const int32_t before = body->GetLength(), pages = document_->PagePictures().GetCount();
    std::vector<Point> points;
    for (const Hit& s : c.steps) points.push_back(ObjectPoint("wrPastePicture", s.object));
    {
      InputScript script;
      for (const Point& p : points) script.Click(p.h, p.v);
      EXPECT_EQ(area_->PlacePicture(&expression, picture()), c.accepted);
    }
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
    EXPECT_EQ(body->GetLength() - before, c.textGrows);
    EXPECT_EQ(document_->PagePictures().GetCount() - pages, c.pagePictures);
  }
  // Only the last case adds a page picture, so entry 0 is that one: -1 stands for every page, and
  // 40 is the width it was drawn with.
  const QZWritePagePicture& placed = document_->PagePictures().At(0);
  EXPECT_EQ(placed.page, -1);
  EXPECT_EQ(placed.width, 40);
}

}  // namespace qzwrite_preview_dialogs_test
