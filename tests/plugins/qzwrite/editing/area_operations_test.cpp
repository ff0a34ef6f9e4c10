// The word-processor area in its form, on a document of its own: the style
// menu's command, permissions at the table's ends, the closing question,
// the rulers' last state, the conversion question's switches, and what the
// display-only and printing areas ask of the document (lines down a
// height, margins for the print record, the paper check), the pop-up tool
// items' commands, the activation and closing events, and the own window's
// button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/io/vres_file.h"
#include "framework/views/frames/vcommand.h"
#include "platform/fs/volumes.h"
#include "plugins/qzwrite/editing/qzwrite_can_delete_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_doc_mgr.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_small_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "tests/plugins/qzwrite/editing/editing_fixture.h"

namespace qzwrite_area_operations_test {

constexpr int16_t kBase = 12100;

// An area whose save question is answered by the test and whose save
// dialog is refused.
class AnsweringArea : public QZWritePlugIn {
 public:
  AnsweringArea() : QZWritePlugIn(nullptr, nullptr, nullptr, nullptr, kBase) {}
  int16_t AskSaveChanges(bool) override {
    ++asked;
    return answer;
  }
  VFile* ChooseSaveFile(uint32_t*) override { return nullptr; }
  int16_t answer = 0;
  int32_t asked = 0;
};

class QZWriteAreaOperationsTest : public QZWriteEditingTest {
 protected:
  void TearDown() override {
    area_.reset();
    QZWriteSwitches().Reset();
    QZWriteEditingTest::TearDown();
  }
  AnsweringArea* MakeArea(const std::u16string& text = kText) {
    setup_.hasArea = true;
    Make(text);
    area_ = std::make_unique<AnsweringArea>();
    area_->SetDocument(document_.get());
    return area_.get();
  }
  std::unique_ptr<AnsweringArea> area_;
};

TEST_F(QZWriteAreaOperationsTest, TheStyleMenuCommandAndPermissionsAtTheTableEnds) {
  struct Row {
    int32_t command;
    intptr_t type;
    int32_t runs;
  } rows[] = {
      {-994, 12002, 335}, {-994, 12003, 336}, {-994, 12004, 337}, {-994, 12005, 338},
      {-994, 12001, -994}, {-994, 12006, -994}, {337, 12004, 337},
  };
  for (const Row& r : rows)
    EXPECT_EQ(QZWritePlugIn::MenuCommandOfType(r.command, r.type), r.runs) << r.command << " " << r.type;

  QZWritePlugIn* area = MakeArea();
  area->SetMenuItemPermitted(20, 0);
  EXPECT_TRUE(area->IsCommandDisabled(20));
  EXPECT_FALSE(area->IsCommandDisabled(21));
  // Outside 1 to 1035 nothing is held back, whatever the table says.
  for (int32_t command : {0, 1036, -994}) EXPECT_FALSE(area->IsCommandDisabled(command)) << command;
}

TEST_F(QZWriteAreaOperationsTest, ClosingAsksOnlyForAModifiedDocumentThatWantsIt) {
  struct Row {
    const char* what;
    bool modified, askOption, offscreen;
    int16_t answer;
    bool closes;
    int32_t asked;
  } rows[] = {
      {"not modified", false, true, false, QZWriteCanDeleteDialog::kCancel, true, 0},
      {"question off", true, false, false, QZWriteCanDeleteDialog::kCancel, true, 0},
      {"offscreen", true, true, true, QZWriteCanDeleteDialog::kCancel, true, 0},
      {"don't save", true, true, false, QZWriteCanDeleteDialog::kDontSave, true, 1},
      {"third button", true, true, false, QZWriteCanDeleteDialog::kCancel, false, 1},
      {"save refused", true, true, false, QZWriteCanDeleteDialog::kSave, false, 1},
  };
  for (const Row& r : rows) {
    AnsweringArea* area = MakeArea();
    document_->ClearModified();
    if (r.modified) document_->MarkModified();
    ASSERT_EQ(document_->SetOption(0, r.askOption ? 1 : 0, u""), 0);
    area->SetOffscreen(r.offscreen);
    area->answer = r.answer;
    EXPECT_EQ(area->CanClose(true), r.closes) << r.what;
    EXPECT_EQ(area->asked, r.asked) << r.what;
  }
}

TEST_F(QZWriteAreaOperationsTest, TheRulersRedrawOnlyWhatChanged) {
  QZWritePlugIn* area = MakeArea();
  EXPECT_TRUE(area->ParagraphRulerChanged());
  EXPECT_FALSE(area->ParagraphRulerChanged());
  EXPECT_TRUE(area->PageRulerChanged());
  EXPECT_FALSE(area->PageRulerChanged());
  // An indent is the paragraph ruler's only.
  Engine()->SetSelection(0, 0);
  document_->SetParaAttribute(35, 40);
  Engine()->SetSelection(1, 1);
  ASSERT_EQ(Engine()->GetProperty(35), 40);
  EXPECT_FALSE(area->PageRulerChanged());
  EXPECT_TRUE(area->ParagraphRulerChanged());
  EXPECT_FALSE(area->ParagraphRulerChanged());
  // A margin is both rulers'.
  document_->Params().leftMargin_ += 10;
  EXPECT_TRUE(area->PageRulerChanged());
  EXPECT_FALSE(area->PageRulerChanged());
  EXPECT_TRUE(area->ParagraphRulerChanged());
  area->ResetRulerState();
  EXPECT_TRUE(area->PageRulerChanged());
}

TEST_F(QZWriteAreaOperationsTest, AConvertedDocumentAsksUnlessThePackageStoppedAsking) {
  int32_t stops = 0;
  bool asks = false;
  QZWriteDocMgr manager(nullptr, nullptr, false);
  QZWriteDocMgr::PackageLink link;
  link.stringListBase = kBase;
  link.asksBeforeConverting = [&] { return asks; };
  link.stopAskingBeforeConverting = [&] { ++stops; };
  manager.SetPackageLink(link);
  // Option 5 off: no question.
  EXPECT_TRUE(manager.ConfirmConvert());
  EXPECT_EQ(stops, 0);
  // Asked before and answered "do not ask again" (the switch went off):
  // the package's option follows.
  asks = true;
  QZWriteSwitches().askBeforeConverting = false;
  EXPECT_TRUE(manager.ConfirmConvert());
  EXPECT_EQ(stops, 1);
}

// Three lines: with a limit inside the second, the second (which starts
// inside) is drawn whole and the third is not; lines that must end within
// the limit stop after the first.
TEST_F(QZWriteAreaOperationsTest, LinesGoDownAHeightAsFarAsTheyStartOrFitInside) {
  Make(u"one|two|three");
  QZWriteLines* lines = document_->GetBodyLines();
  ASSERT_EQ(lines->GetCount(), 3);
  const QZWriteLineRecord* records = lines->LockRecords();
  const int32_t first = records[0].Height, second = records[1].Height;
  const int32_t limit = first + second - 1;
  struct Row {
    bool whole;
    int32_t drawn;
  } rows[] = {{false, 2}, {true, 1}};
  for (const Row& r : rows) {
    int32_t line = 0, start = 0, top = 0;
    EXPECT_EQ(document_->DrawLinesDown(nullptr, document_->GetBody(), lines, &line, &start, 0, &top, limit, r.whole,
                                       true),
              r.drawn);
    EXPECT_EQ(line, r.drawn);
    EXPECT_EQ(top, r.whole ? first : first + second);
    EXPECT_EQ(start, r.whole ? int32_t(records[0].Size) : int32_t(records[0].Size + records[1].Size));
  }
  // Going on from where a slice stopped.
  int32_t line = 1, start = records[0].Size, top = 0;
  EXPECT_EQ(document_->DrawLinesDown(nullptr, document_->GetBody(), lines, &line, &start, 0, &top, 1000, true, true),
            2);
}

TEST_F(QZWriteAreaOperationsTest, MarginsReachThePrintRecordInWholeMillimetres) {
  setup_.resolution = 72;
  Make(u"x");
  QZWriteDocParams& params = document_->Params();
  params.headerShown_ = params.footerShown_ = params.firstHeaderShown_ = params.firstFooterShown_ = 0;
  // 72 at 72 to the inch: 25.4 mm, 25; 36: 12.7, 13; 17: 5.997, 6; 0: 0.
  params.leftMargin_ = 72;
  params.margins_[QZWriteDocParams::kTop] = 36;
  params.rightMargin_ = 17;
  params.margins_[QZWriteDocParams::kBottom] = 0;
  document_->MarginsToPrintRecord();
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  document_->GetPrintRecord()->GetMargins(&left, &top, &right, &bottom);
  EXPECT_EQ(left, 2500);
  EXPECT_EQ(top, 1300);
  EXPECT_EQ(right, 600);
  EXPECT_EQ(bottom, 0);
  // With a header and a footer their outer edges count.
  params.headerShown_ = params.footerShown_ = 1;
  params.margins_[QZWriteDocParams::kHeaderTop] = 72;
  params.margins_[QZWriteDocParams::kFooterBottom] = 72;
  document_->MarginsToPrintRecord();
  document_->GetPrintRecord()->GetMargins(&left, &top, &right, &bottom);
  EXPECT_EQ(top, 2500);
  EXPECT_EQ(bottom, 2500);
}

// A print record whose print dialog answers as told and may turn the
// paper.
class ScriptedPrintRecord : public VPrintRecord {
 public:
  bool PrintDialog(VFrame*) override {
    if (turnPaper) {
      PrintSettings s;
      GetSettings(&s);
      std::swap(s.paperWidth, s.paperHeight);
      s.landscape = s.landscape ? 0 : 1;
      SetSettings(s);
    }
    return accept;
  }
  bool accept = true, turnPaper = false;
};

TEST_F(QZWriteAreaOperationsTest, ThePaperIsCheckedBeforePrinting) {
  struct Row {
    const char* what;
    bool accept, turnPaper;
    int16_t answer;
    bool prints;
    int32_t asked;
  } rows[] = {
      {"cancelled", false, false, 0, false, 0},
      {"new paper laid out", true, true, 0, true, 1},
      {"new paper as it is", true, true, 1, true, 1},
      {"new paper given up", true, true, 2, false, 1},
  };
  for (const Row& r : rows) {
    Make();
    auto record = std::make_unique<ScriptedPrintRecord>();
    PrintSettings paper;
    record->GetSettings(&paper);
    paper.paperWidth = 21000, paper.paperHeight = 29700;
    paper.marginLeft = paper.marginRight = paper.marginTop = paper.marginBottom = 2000;
    record->SetSettings(paper);
    record->accept = r.accept;
    record->turnPaper = r.turnPaper;
    ScriptedPrintRecord* scripted = record.get();
    document_->UsePrintRecord(std::move(record));
    int32_t asked = 0;
    EXPECT_EQ(document_->CheckPaperBeforePrinting(nullptr,
                                                  [&] {
                                                    ++asked;
                                                    return r.answer;
                                                  }),
              r.prints)
        << r.what;
    EXPECT_EQ(asked, r.asked) << r.what;
    EXPECT_GE(document_->GetPages()->GetCount(), 1) << r.what;
    (void)scripted;
  }
}

TEST_F(QZWriteAreaOperationsTest, APopUpToolItemRunsTheCommandItsValueNames) {
  AnsweringArea* area = MakeArea();
  for (int32_t number = 1; number <= QZWritePlugIn::kLastCommand; ++number) area->AddCommand(number, nullptr);
  struct Row {
    int32_t item, value;
    int16_t code;
    int32_t expected;
  } rows[] = {
      {601, 603, qzattr::kColor, 0x0000FF},  // a colour of the text palette
      {710, 713, qzattr::kAlignment, 2},     // right aligned
      {720, 721, qzattr::kInterline, 10},    // single lines
  };
  for (const Row& r : rows) {
    Engine()->SetSelection(0, 5);
    area->SetControlValue(r.item, r.value);
    EXPECT_EQ(area->CommandOfToolItem(r.item), r.value) << r.item;
    EXPECT_TRUE(area->DoCommand(nullptr, r.item, 0)) << r.item;
    Engine()->SetSelection(1, 1);
    EXPECT_EQ(Engine()->GetProperty(r.code), r.expected) << r.item;
  }
  // Other commands are left as they come; an item with no value runs
  // nothing.
  EXPECT_EQ(area->CommandOfToolItem(603), 603);
  area->SetControlValue(601, 0);
  Engine()->SetSelection(0, 5);
  (void)area->DoCommand(nullptr, 601, 0);
  Engine()->SetSelection(1, 1);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kColor), 0x0000FF);
}

TEST_F(QZWriteAreaOperationsTest, FocusChangesRaiseEventFiveAndClosingFiveThenTen) {
  AnsweringArea* area = MakeArea();
  std::vector<std::pair<int16_t, int32_t>> raised;
  area->SetEventMethodCaller([&raised](int16_t event, int32_t value) {
    raised.emplace_back(event, value);
    return false;
  });
  area->TakeFocus();
  area->TakeFocus();  // already active: no second event
  area->LoseFocus(nullptr);
  area->LoseFocus(nullptr);
  EXPECT_EQ(raised, (std::vector<std::pair<int16_t, int32_t>>{{5, 1}, {5, 0}}));
  raised.clear();
  area->OnAreaClosing();
  EXPECT_EQ(raised, (std::vector<std::pair<int16_t, int32_t>>{{5, 0}, {10, 0}}));
}

TEST_F(QZWriteAreaOperationsTest, TheOwnWindowButtonAndTheFormattingBarFollowTheOwnWindow) {
  ASSERT_EQ(SetDriveRoot('F', QZ_BUILT_PLUGINS), 0);
  VStr<255> path;
  path.SetCString("F:\\QZWrite.RSR", 0);
  VResFile resources(&path, false);
  ASSERT_TRUE(resources.IsOpen());
  setup_.hasArea = true;
  Make();
  QZWritePlugIn area(nullptr, nullptr, nullptr, &resources, kBase);
  for (int32_t number : {20, 310}) area.AddCommand(number, nullptr);
  area.SetDocument(document_.get());
  auto button = [&area] {
    char text[64] = {};
    VStr<255> title;
    area.GetCommands()->Get(20)->GetValueText(&title);
    title.GetCString(text, sizeof text, 0);
    return std::string(text);
  };
  auto barEnabled = [&area] { return area.GetCommands()->Get(310)->IsEnabled(); };

  area.BeforeOwnWindow();
  EXPECT_EQ(button(), "Back to the Form");
  EXPECT_FALSE(barEnabled());
  EXPECT_TRUE(area.IsRefreshPending());
  area.Idle(100);
  EXPECT_FALSE(area.IsRefreshPending());
  area.AfterOwnWindow();
  EXPECT_EQ(button(), "Edit in Window");
  EXPECT_TRUE(barEnabled());
  // A bar the language took away stays off.
  area.SetMenuItemPermitted(310, 0);
  area.BeforeOwnWindow();
  area.AfterOwnWindow();
  EXPECT_FALSE(barEnabled());

  // Message 20 asks for the own window, or leaves it, but not while a
  // language command works on the document.
  document_->SetInLanguageCommand(true);
  EXPECT_FALSE(area.HandleMessage(nullptr, 20, 0));
  EXPECT_EQ(area.GetMode(), kAreaModeInPlace);
  document_->SetInLanguageCommand(false);
  EXPECT_TRUE(area.HandleMessage(nullptr, 20, 0));
  EXPECT_EQ(area.GetMode(), kAreaModeOwnWindowAsked);
  area.SetMode(kAreaModeOwnWindow);
  EXPECT_TRUE(area.HandleMessage(nullptr, 20, 0));
  EXPECT_EQ(area.GetMode(), kAreaModeLeaveOwnWindow);
  area.SetMode(kAreaModeInPlace);
}

}  // namespace qzwrite_area_operations_test
