// Printing a document's pages to the virtual PDF printer, and a mail merge
// over the records of a selection read through the program's call-back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/printing/vwin_print_record.h"
#include "framework/core/host/vhost_expression.h"
#include "platform/gfx/png_io.h"
#include "platform/gfx/surface.h"
#include "platform/print/print_dialogs.h"
#include "platform/print/print_jobs.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "tests/engine/queries/queries_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/graphics_scope.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_printing_test {

// The system's print record, keeping the job's name and refusing the job
// or the next sheet when told.
class RecordingPrintRecord : public VWinPrintRecord {
 public:
  VPrinterPort* StartDocument(const VString* name) override {
    jobName.clear();
    for (int32_t i = 1; i <= name->GetLength(); ++i) jobName.push_back(char(name->GetUniChar(i)));
    return refuseJob ? nullptr : VWinPrintRecord::StartDocument(name);
  }
  bool NextPage() override { return sheetsAllowed-- != 0 && VWinPrintRecord::NextPage(); }
  std::string jobName;
  bool refuseJob = false;
  int32_t sheetsAllowed = -1;  // -1: every one
};

// The program's call-back, with the printer's process question answered as
// in a session whose main process is another one.
void PrintingHostEntry(int16_t code, EntryParamBlock* block) {
  const int16_t which = code < 0 ? int16_t(-code) : code;
  if (which == 556 || which == 91) {
    block->long1 = which == 556 ? 1 : 2;
    return;
  }
  if (which == 557) return;
  HostEntryDispatch(code, block);
}

class QZWritePrintingTest : public QueriesTest {
 protected:
  void SetUp() override {
    QueriesTest::SetUp();
    LoadPeople(3);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
    graphics_ = std::make_unique<QZWriteGraphicsScope>();
    savedEntry_ = gHostEntry;
    gHostEntry = PrintingHostEntry;
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    auto record = std::make_unique<RecordingPrintRecord>();
    record_ = record.get();
    document_->UsePrintRecord(std::move(record));
    document_->Infos().title.SetMacCString("Memo");
  }
  void TearDown() override {
    document_.reset();
    gHostEntry = savedEntry_;
    graphics_.reset();
    QueriesTest::TearDown();
  }
  // Pages "Page <n> ", each ending with the person's name when asked.
  void MakePages(int32_t count, bool names) {
    QZWriteEngine* body = document_->GetBody();
    std::u16string text;
    std::vector<int32_t> ends;
    for (int32_t n = 1; n <= count; ++n) {
      if (n > 1) text += u"^";
      text += u"Page ";
      text.push_back(char16_t(u'0' + n));
      text += u" ";
      ends.push_back(int32_t(text.size()));
    }
    qzwrite_test::FillText(body, text);
    // From the last page back, so that the earlier places stay.
    for (size_t i = ends.size(); names && i-- > 0;) {
      body->SetSelection(ends[i], ends[i]);
      VHostExpression name(1, kName, false);
      ASSERT_EQ(body->InsertExpression(&name, nullptr, nullptr), 0);
    }
    document_->RecomputeLines();
    ASSERT_EQ(document_->GetPages()->GetCount(), count);
  }
  static std::string PrintedPages() {
    return testkit::ReportField(testkit::ProgramOutput("pdfinfo '" + print::LastJobFile() + "' 2>/dev/null"), "Pages");
  }
  static std::string PrintedText(int32_t page) {
    const std::string p = std::to_string(page);
    return testkit::ProgramOutput("pdftotext -f " + p + " -l " + p + " '" + print::LastJobFile() + "' - 2>/dev/null");
  }
  static bool Shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  ConverterFixture converters_;
  std::unique_ptr<QZWriteGraphicsScope> graphics_;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<QZWriteDocument> document_;
  RecordingPrintRecord* record_ = nullptr;
};

// Pages 2 to 3 of four print as two sheets holding those pages' texts; a
// range past the end stops at the last page.
TEST_F(QZWritePrintingTest, ARangePrintsThosePagesOnly) {
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  MakePages(4, false);
  ASSERT_EQ(document_->PrintPages(false, 2, 3, u"Letters"), 0);
  EXPECT_EQ(record_->jobName, "Letters-Memo");
  EXPECT_TRUE(document_->GetHostFlag());
  EXPECT_EQ(PrintedPages(), "2");
  EXPECT_TRUE(Shows(PrintedText(1), "Page 2"));
  EXPECT_TRUE(Shows(PrintedText(2), "Page 3"));
  EXPECT_FALSE(Shows(PrintedText(1) + PrintedText(2), "Page 1"));

  ASSERT_EQ(document_->PrintPages(false, 3, 9, u"Letters"), 0);
  EXPECT_EQ(PrintedPages(), "2");
  EXPECT_TRUE(Shows(PrintedText(2), "Page 4"));
  EXPECT_EQ(record_->LastPage(), -1);
}

// Three pages of two columns to the PDF printer: three sheets, each page's
// text in its order, and the line between the columns only on the pages
// where both columns hold lines (the last page's second column is empty).
TEST_F(QZWritePrintingTest, TwoColumnsPrintWithTheirSeparatorOnlyWhereBothHoldLines) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  QZ_REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
  QZWriteDocParams& params = document_->Params();
  params.columns_ = 2;
  params.columnSpacing_ = 40;
  params.columnSeparator_ = 1;
  const std::u16string text = u"Alpha one|Beta one^Alpha two|Beta two^Alpha three";
  qzwrite_test::FillText(document_->GetBody(), text);
  document_->RecomputeLines();
  // A column break after each "Alpha" paragraph of the first two pages.
  for (const char16_t* before : {u"Beta two", u"Beta one"}) {
    const auto at = int32_t(text.find(before));
    document_->GetBody()->SetSelection(at, at);
    document_->InsertBreak(qzobj::kColumnBreak);
  }
  document_->RecomputeLines();
  ASSERT_EQ(document_->GetPages()->GetCount(), 3);
  ASSERT_EQ(document_->PrintPages(false, 0, 0, u"Letters"), 0);
  EXPECT_EQ(PrintedPages(), "3");
  const std::string first = PrintedText(1);
  EXPECT_LT(first.find("Alpha one"), first.find("Beta one")) << first;
  EXPECT_NE(first.find("Beta one"), std::string::npos) << first;
  EXPECT_TRUE(Shows(PrintedText(2), "Beta two"));
  EXPECT_TRUE(Shows(PrintedText(3), "Alpha three"));
  EXPECT_FALSE(Shows(PrintedText(3), "Beta"));
  // A vertical run of ink at least 100 pixels long is the separator; the
  // letters have none.
  const auto hasSeparator = [](int32_t page) {
    const std::string stem = print::LastJobFile() + ".page" + std::to_string(page);
    testkit::ProgramOutput("pdftoppm -r 96 -png -f " + std::to_string(page) + " -l " + std::to_string(page) +
                           " -singlefile '" + print::LastJobFile() + "' '" + stem + "'");
    gfx::Surface image;
    EXPECT_EQ(gfx::ReadPngFile((stem + ".png").c_str(), &image), 0) << page;
    for (int32_t h = 0; h < image.Width(); ++h) {
      int32_t run = 0;
      for (int32_t v = 0; v < image.Height(); ++v) {
        run = (image.PixelAt(h, v) & 0xFFFFFFu) != gfx::kWhite ? run + 1 : 0;
        if (run >= 100) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasSeparator(1));
  EXPECT_TRUE(hasSeparator(2));
  EXPECT_FALSE(hasSeparator(3));
}

// The print command asks the print dialog, whose range 2 to 3 gives two
// sheets; without a table the merge command prints nothing.
TEST_F(QZWritePrintingTest, ThePrintCommandsGoThroughTheArea) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  MakePages(4, false);
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, 12100);
  area.SetDocument(document_.get());
  win::ClearPrintDialogAnswers();
  win::PrintDialogAnswer answer;
  answer.pageNums = true;
  answer.fromPage = 2;
  answer.toPage = 3;
  win::QueuePrintDialogAnswer(answer);
  EXPECT_TRUE(document_->QZWriteDoEditCommand(108));
  EXPECT_EQ(win::PrintDialogsShown().size(), 1u);
  EXPECT_TRUE(document_->GetHostFlag());
  EXPECT_EQ(record_->jobName, "-Memo");
  EXPECT_EQ(PrintedPages(), "2");
  EXPECT_TRUE(Shows(PrintedText(1), "Page 2"));
  EXPECT_TRUE(Shows(PrintedText(2), "Page 3"));
  const std::string lastJob = print::LastJobFile();
  EXPECT_TRUE(document_->QZWriteDoEditCommand(109));
  EXPECT_EQ(print::LastJobFile(), lastJob);
  win::ClearPrintDialogAnswers();
}

// Three records of a two-page letter with the job's range 2 to 5: the
// second page of the first, both of the second, the first of the third.
TEST_F(QZWritePrintingTest, AMailMergeCountsItsRangeOverTheWholeJob) {
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  MakePages(2, true);
  record_->SetFirstPage(2);
  record_->SetLastPage(5);
  ASSERT_EQ(document_->PrintMailMerge(false, false, kPeople, u"Letters"), 0);
  EXPECT_EQ(record_->jobName, "Letters:Memo");
  EXPECT_TRUE(document_->GetHostFlag());
  ASSERT_EQ(PrintedPages(), "4");
  const struct {
    const char* page;
    int32_t person;
  } expected[] = {{"Page 2", 0}, {"Page 1", 1}, {"Page 2", 1}, {"Page 1", 2}};
  for (int32_t sheet = 1; sheet <= 4; ++sheet) {
    const std::string text = PrintedText(sheet);
    EXPECT_TRUE(Shows(text, expected[sheet - 1].page)) << sheet << ": " << text;
    EXPECT_TRUE(Shows(text, people_[size_t(expected[sheet - 1].person)].name)) << sheet << ": " << text;
  }
}

// An area that keeps the messages it would show.
class MessageArea : public QZWritePlugIn {
 public:
  MessageArea() : QZWritePlugIn(nullptr, nullptr, nullptr, nullptr, 12100) {}
  void ShowAreaMessage(int16_t item) override { shown.push_back(item); }
  // The table the caller gave is the one chosen.
  bool ChooseMailingTable(int16_t*) override { return true; }
  std::vector<int16_t> shown;
};

// Errors: an empty selection, a record that cannot be loaded, the printer
// refusing the job or a sheet. The host flag says the job did not complete.
TEST_F(QZWritePrintingTest, FailuresAnswerTheirCodesAndLeaveTheFlagClear) {
  MakePages(2, true);
  SelectRecords({});
  EXPECT_EQ(document_->PrintMailMerge(false, false, kPeople, u"Letters"), 1023);
  EXPECT_FALSE(document_->GetHostFlag());
  {  // through the area: told when the dialog was asked for
    MessageArea area;
    area.SetDocument(document_.get());
    win::ClearPrintDialogAnswers();
    EXPECT_EQ(area.PrintMailMerge(false, false, kPeople), 1023);
    EXPECT_TRUE(area.shown.empty());
    EXPECT_EQ(area.PrintMailMerge(true, false, kPeople), 1023);
    EXPECT_EQ(area.shown, std::vector<int16_t>{10});
    EXPECT_TRUE(win::PrintDialogsShown().empty());
  }
  SelectRecords({0, 1, 4711});
  EXPECT_EQ(document_->PrintMailMerge(false, false, kPeople, u"Letters"), 1081);
  EXPECT_FALSE(document_->GetHostFlag());

  record_->refuseJob = true;
  EXPECT_EQ(document_->PrintPages(false, 1, -1, u"Letters"), 1002);
  EXPECT_FALSE(document_->GetHostFlag());
  record_->refuseJob = false;
  record_->sheetsAllowed = 0;
  EXPECT_EQ(document_->PrintPages(false, 1, -1, u"Letters"), 1002);
  EXPECT_FALSE(document_->GetHostFlag());
  // The printer metrics are back as they were.
  EXPECT_EQ(document_->Params().printerMetrics_, 1);
}

}  // namespace qzwrite_printing_test
