// The print driver's records, dialogs, documents and pages: what a closed
// driver refuses, what validation mends, and pages that reach the default
// printer's file ("QZ PDF").
#include "platform/tbx/print_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mem/handles.h"
#include "platform/print/print_jobs.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"

namespace {

// Checks the print driver by its answers, its last error and the file it produces. Set-up opens
// the driver and fills one default record; tests change that record through its handle by byte
// offset and hand it to validation, the dialogs or a new document. A document yields a port, and
// pages are opened, drawn on and closed through that port before the document itself is closed.
// Tests may close and reopen the driver themselves, as tear-down closes it until it reports
// closed.
class PrintDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = AllocHandle(kPrintDriverRecordBytes);
    PrintOpenDriver();
    // A failed assertion here skips the default record and the test body, but tear-down still
    // runs, so its loop must also cope with a driver that never opened.
    ASSERT_EQ(PrintLastError(), 0);
    PrintDefault(record_);
  }
  void TearDown() override {
    // The dialog test registers the address of one of its local variables as context, and that
    // variable is gone by now, so the responder must not stay registered.
    SetPrintDialogResponder(nullptr, nullptr);
    while (PrintDriverIsOpen()) PrintCloseDriver();
    FreeHandle(record_);
  }
  int16_t Word(int32_t offset) const {
    int16_t w;
    std::memcpy(&w, *record_ + offset, 2);
    return w;
  }
  void SetWord(int32_t offset, int16_t w) { std::memcpy(*record_ + offset, &w, 2); }

  Sandbox sandbox_;
  Handle record_ = nullptr;
};

TEST_F(PrintDriverTest, AClosedDriverAndUnknownPortsAreRefused) {
  PrintCloseDriver();
  EXPECT_FALSE(PrintValidate(record_));
  EXPECT_EQ(PrintLastError(), kPrintNotOpen);
  EXPECT_EQ(PrintOpenDocument(record_), nullptr);
  EXPECT_EQ(PrintLastError(), kPrintNotOpen);
  EXPECT_FALSE(PrintJobDialog(record_));
  EXPECT_EQ(PrintLastError(), kPrintNotOpen);
  // With the driver open again, the refusals below can only come from the port or the record,
  // although they carry the same error code.
  PrintOpenDriver();
  GrafPort stranger{};
  for (auto call : {PrintOpenPage, PrintClosePage, PrintCloseDocument}) {
    PrintLastError();
    call(&stranger);
    EXPECT_EQ(PrintLastError(), kPrintNotOpen);
  }
  // The dialog test writes two bytes at offset 66, so a record needs at least 68 bytes and 60
  // cannot hold one.
  Handle shortRecord = AllocHandle(60);
  EXPECT_FALSE(PrintValidate(shortRecord));
  EXPECT_EQ(PrintLastError(), kPrintNotOpen);
  FreeHandle(shortRecord);
}

TEST_F(PrintDriverTest, ValidationMendsWhatIsNotARecordAndKeepsTheJob) {
  EXPECT_FALSE(PrintValidate(record_));  // the default set-up is sound
  const int16_t pageBottom = Word(12);
  // One damaged field and where its repair shows. The two offsets may differ: the fourth case
  // writes 10 at offset 20 and then expects the default page bottom at offset 12.
  struct Case {
    int32_t offset;
    int16_t value;
    int32_t checked;
    int16_t expected;
  } cases[] = {
      {0, 0, 0, 3},                        // a version that is not one
      {4, 0, 4, 72},                       // no resolution
      {12, -5, 12, pageBottom},            // an empty page
      {20, 10, 12, pageBottom},            // a page outside its paper
      {kPrintJobCopies, 0, kPrintJobCopies, 1},
  };
  for (const Case& c : cases) {
    PrintDefault(record_);
    // This must follow PrintDefault, which refills the record, and its value of 2 has to survive
    // the repair of the other field.
    SetWord(kPrintJobFirstPage, 2);
    SetWord(c.offset, c.value);
    EXPECT_TRUE(PrintValidate(record_)) << c.offset;
    EXPECT_EQ(Word(c.checked), c.expected) << c.offset;
    EXPECT_EQ(Word(kPrintJobFirstPage), 2) << c.offset;
    // A second pass finds nothing left to change, so one validation is enough to make the record
    // sound.
    EXPECT_FALSE(PrintValidate(record_)) << c.offset;
  }
  PrintDefault(record_);
  SetWord(kPrintJobCopies, 1);
  SetWord(kPrintJobFirstPage, 3);
  // The range 3 to 2 is mended by raising the last page to 3; the first page is the one that
  // counts.
  SetWord(kPrintJobLastPage, 2);
  EXPECT_TRUE(PrintValidate(record_));
  EXPECT_EQ(Word(kPrintJobLastPage), 3);
}

TEST_F(PrintDriverTest, DialogsGoToTheResponderAndConfirmedRecordsAreValidated) {
  EXPECT_FALSE(PrintStyleDialog(record_));  // no responder: cancelled
  int32_t asked = 0;
  // The lambda captures nothing so that it can pass as a plain function pointer; the dialog number
  // gets out through the context pointer instead.
  SetPrintDialogResponder(
      [](int32_t dialog, Handle record, void* context) {
        *static_cast<int32_t*>(context) = dialog;
        std::memset(*record + 66, 0, 2);  // no copies: mended after
        return dialog == kPrintJobDialog;
      },
      &asked);
  EXPECT_FALSE(PrintStyleDialog(record_));
  EXPECT_EQ(asked, kPrintStyleDialog);
  EXPECT_TRUE(PrintJobDialog(record_));
  EXPECT_EQ(asked, kPrintJobDialog);
  EXPECT_EQ(Word(kPrintJobCopies), 1);
}

TEST_F(PrintDriverTest, PagesReachThePrintersFileAndACancelDropsTheJob) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  GrafPtr port = PrintOpenDocument(record_);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(IsColorPort(port));
  GrafPtr kept = CurrentPort();
  for (const char* text : {"first sheet", "second sheet"}) {
    PrintOpenPage(port);
    ASSERT_EQ(PrintLastError(), 0);
    SetCurrentPort(port);
    SetTextSize(12);
    MovePenTo(20, 40);
    DrawTextRun(text, 0, int16_t(std::strlen(text)));
    SetCurrentPort(kept);
    PrintClosePage(port);
    ASSERT_EQ(PrintLastError(), 0);
  }
  // This third page stays blank and open, and it still counts: two drawn sheets and this one make
  // the 3 pages expected below.
  PrintOpenPage(port);
  EXPECT_EQ(PrintLastError(), 0);
  PrintCloseDocument(port);  // the open page is closed first
  EXPECT_EQ(PrintLastError(), 0);
  const std::string file = print::LastJobFile();
  const std::string info = testkit::ProgramOutput("pdfinfo '" + file + "'");
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(at + 6)), 3);
  // Limiting the extraction to page 2 checks the order of the sheets too, not just that the text
  // is somewhere in the file.
  const std::string second = testkit::ProgramOutput("pdftotext -f 2 -l 2 '" + file + "' -");
  EXPECT_NE(second.find("second sheet"), std::string::npos) << second;

  port = PrintOpenDocument(record_);
  ASSERT_NE(port, nullptr);
  PrintOpenPage(port);
  // The cancel arrives while a page is open. From then on closing that page, opening another and
  // closing the document all report the abort.
  ReportUserCancel(kPrintAborted);
  PrintClosePage(port);
  EXPECT_EQ(PrintLastError(), kPrintAborted);
  PrintOpenPage(port);
  EXPECT_EQ(PrintLastError(), kPrintAborted);
  PrintCloseDocument(port);
  EXPECT_EQ(PrintLastError(), kPrintAborted);
}

}  // namespace
