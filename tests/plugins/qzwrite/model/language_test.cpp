// The document as the language sees it: properties and their ranges and
// consequences, options, attribute values, going to a page and choosing the
// text edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_language_test {

class QZWriteLanguageTest : public qzwrite_test::DocumentFixture {
 protected:
  double Property(int16_t selector) const {
    double value = -99;
    EXPECT_EQ(document_->GetProperty(selector, &value), 0);
    return value;
  }
};

TEST_F(QZWriteLanguageTest, PropertySelectorsAndRangesAreChecked) {
  QZWriteDocParams& p = document_->Params();
  double value = 5;
  EXPECT_EQ(document_->GetProperty(60, &value), 1079);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(document_->GetProperty(-1, &value), 1079);
  EXPECT_EQ(document_->GetProperty(41, &value), 0);  // read-only, but readable
  struct Case {
    int16_t selector;
    double value;
    int16_t error;
  } refused[] = {
      {-1, 0, 1079}, {39, 0, 1079}, {40, 1, 1079}, {44, 0, 1079}, {60, 0, 1079},
      {0, 3001, 1080}, {0, 0, 1080}, {24, 11, 1080}, {24, 0.5, 1080}, {3, 2, 1080},
      {21, 3, 1080}, {23, 65536, 1080}, {47, 16777216, 1080}, {37, -0.1, 1080}, {59, 100, 1080},
  };
  const QZWriteDocParams before = p;
  for (const Case& c : refused) {
    SCOPED_TRACE(testing::Message() << "selector " << c.selector << " value " << c.value);
    EXPECT_EQ(document_->SetProperty(c.selector, c.value), c.error);
  }
  EXPECT_TRUE(p.Equals(before));
  EXPECT_EQ(p.firstPageNumber_, 1);

  // Integers are cut, flags take any non-zero value, colours cross as
  // 0xRRGGBB and are kept with red in the low byte.
  EXPECT_EQ(document_->SetProperty(0, 12.9), 0);
  EXPECT_EQ(Property(0), 12);
  EXPECT_EQ(document_->SetProperty(3, 0.5), 0);
  EXPECT_EQ(p.showGuides_, 1);
  EXPECT_EQ(document_->SetProperty(47, 0x112233), 0);
  EXPECT_EQ(p.linkColor_, 0x332211);
  EXPECT_EQ(Property(47), 0x112233);
  p.visitedColor_ = -1;
  EXPECT_EQ(Property(48), -1);
  EXPECT_EQ(document_->SetProperty(58, 1), 0);
  EXPECT_EQ(p.printerMetrics_, 0);
  EXPECT_EQ(Property(58), 1);
  // References shown: every text's fields switch.
  EXPECT_EQ(document_->SetProperty(16, 1), 0);
  EXPECT_EQ(document_->GetHeaderFooter(QZWriteDocument::kFooter)->GetDisplayMode(), 1);
  EXPECT_EQ(document_->GetBody()->GetDisplayMode(), 1);
  EXPECT_EQ(document_->SetProperty(16, 0), 0);
  EXPECT_EQ(document_->GetBody()->GetDisplayMode(), 0);
  // The area's properties do nothing without an area.
  EXPECT_EQ(document_->SetProperty(9, 1), 0);
  EXPECT_EQ(Property(49), 0);
}

TEST_F(QZWriteLanguageTest, ColumnsAndMarginsLayEveryTextOutAgain) {
  const std::u16string words = u"one two three four five six seven eight nine ten eleven twelve thirteen";
  document_->EditHeader(0);
  Load(words + words + words + words);
  document_->EditBody();
  Load(words + words + words);
  QZWriteLines* header = document_->GetHeaderFooterLines(QZWriteDocument::kHeader);
  const int32_t bodyLines = document_->GetBodyLines()->GetCount();
  const int32_t headerLines = header->GetCount();
  ASSERT_GT(bodyLines, 1);

  EXPECT_EQ(document_->SetProperty(24, 2.7), 0);
  EXPECT_EQ(document_->Params().columns_, 2);
  EXPECT_GT(document_->GetBodyLines()->GetCount(), bodyLines);

  // Lengths cross in the document's unit, here pixels.
  QZWriteDocParams& p = document_->Params();
  ASSERT_EQ(document_->SetProperty(21, 2), 0);
  const int32_t widest = p.GetPaperWidth() - p.rightMargin_ - p.binding_ - p.GetColumnsMinWidth();
  EXPECT_EQ(document_->SetProperty(29, widest + 1), 1080);
  EXPECT_EQ(document_->SetProperty(29, p.leftMargin_ + 200), 0);
  EXPECT_EQ(Property(29), p.leftMargin_);
  EXPECT_GT(header->GetCount(), headerLines);

  // The unit converts both ways: 96 pixels are an inch, shown to 1/8.
  ASSERT_EQ(document_->SetProperty(21, 1), 0);
  ASSERT_EQ(document_->SetProperty(22, 1.05), 0);
  EXPECT_EQ(p.defaultTab_, 96);
  EXPECT_DOUBLE_EQ(Property(22), 1.0);
  // A value that the unit's rounding lets past its bound is kept within
  // it: the paper's least width is a pixel, not 0.
  ASSERT_EQ(document_->SetProperty(21, 0), 0);
  ASSERT_EQ(document_->SetProperty(37, 0), 0);
  EXPECT_EQ(p.GetPaperWidth(), 1);
}

// A picture or a page number is never split by a line: the text may not
// become narrower than the widest of them (the body's once per column).
TEST_F(QZWriteLanguageTest, TheTextKeepsRoomForItsWidestUnsplitItem) {
  Load(u"words only");
  EXPECT_EQ(document_->GetMinTextWidth(), 0) << "words break anywhere";
  QZWriteEngine* body = document_->GetBody();
  int32_t picture[6] = {150, 20, 150, 20, 0, 0};
  body->SetSelection(body->GetLength(), body->GetLength());
  document_->RelayoutBefore();
  ASSERT_EQ(body->InsertObject(qzobj::kPicture, picture, 24, 24, true), 0);
  document_->RelayoutAfter();
  EXPECT_EQ(document_->GetMinTextWidth(), 150);
  QZWriteDocParams& p = document_->Params();
  ASSERT_EQ(document_->SetProperty(24, 2), 0);
  EXPECT_EQ(document_->GetMinTextWidth(), 300);
  // The column spacing leaves each column the body's widest item.
  ASSERT_EQ(document_->SetProperty(21, 2), 0);
  const int32_t most = p.GetPaperWidth() - 2 * (150 + 50) - p.rightMargin_ - p.leftMargin_ - p.binding_;
  ASSERT_GT(most, 0);
  EXPECT_EQ(document_->SetProperty(25, most + 1), 1080);
  EXPECT_EQ(document_->SetProperty(25, most), 0);
  ASSERT_EQ(document_->SetProperty(25, 10), 0);
  // A header's picture counts once.
  document_->EditHeader(0);
  QZWriteEngine* header = document_->GetCurrent();
  int32_t wide[6] = {320, 20, 320, 20, 0, 0};
  document_->RelayoutBefore();
  ASSERT_EQ(header->InsertObject(qzobj::kPicture, wide, 24, 24, true), 0);
  document_->RelayoutAfter();
  document_->EditBody();
  EXPECT_EQ(document_->GetMinTextWidth(), 320);

  // The margins leave that room and the columns' own.
  const int32_t widest = p.GetPaperWidth() - p.rightMargin_ - p.binding_ - 320 - p.GetColumnsMinWidth();
  EXPECT_EQ(document_->SetProperty(29, widest + 1), 1080);
  EXPECT_EQ(document_->SetProperty(29, widest), 0);
}

TEST_F(QZWriteLanguageTest, MarginBoundsFollowTheHeaderAndFooter) {
  QZWriteDocParams& p = document_->Params();
  ASSERT_EQ(document_->SetProperty(21, 2), 0);
  const int32_t headerBottom = p.margins_[QZWriteDocParams::kHeaderBottom];
  // The top margin may not go above a shown header's bottom...
  EXPECT_EQ(document_->SetProperty(31, headerBottom - 1), 1080);
  EXPECT_EQ(document_->SetProperty(31, headerBottom), 0);
  // ...which may go down to the top margin but not past it.
  EXPECT_EQ(document_->SetProperty(34, headerBottom + 1), 1080);
  // A hidden header frees the top margin down to the printable area.
  p.headerShown_ = 0;
  EXPECT_EQ(document_->SetProperty(31, std::max(headerBottom - 1, document_->GetPrintableArea().y)), 0);
  // The first-page set has bounds of its own.
  p.firstHeaderShown_ = 1;
  EXPECT_EQ(document_->SetProperty(52, p.margins_[QZWriteDocParams::kFirstHeaderBottom] - 1), 1080);
}

TEST_F(QZWriteLanguageTest, OptionsKeepFlagsTextsAndSizes) {
  std::u16string text = u"as given";
  int16_t value = 7;
  EXPECT_EQ(document_->SetOption(5, 1, u""), 1089);
  EXPECT_EQ(document_->GetOption(5, &value, &text), 1089);
  EXPECT_EQ(document_->GetOption(12, &value, &text), 1089);
  EXPECT_EQ(document_->SetOption(-1, 1, u""), 1089);

  EXPECT_EQ(document_->SetOption(6, 1, u"Type here"), 0);
  EXPECT_EQ(document_->GetOption(6, &value, &text), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(text, u"Type here");
  EXPECT_EQ(document_->SetOption(6, 0, u"dropped"), 0);
  EXPECT_EQ(document_->GetOption(6, &value, &text), 0);
  EXPECT_EQ(text, u"");
  text = u"kept";
  EXPECT_EQ(document_->SetOption(7, 2, u"Title"), 0);
  EXPECT_EQ(document_->GetOption(7, &value, &text), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(text, u"kept");  // the flag only
  EXPECT_EQ(document_->SetOption(8, 300, u""), 0);
  EXPECT_EQ(document_->GetOption(8, &value, nullptr), 0);
  EXPECT_EQ(value, 300);

  // Undo off empties the list.
  Load(u"ab");
  document_->GetBody()->SetSelection(0, 1);
  ASSERT_EQ(document_->SetAttribute(0, 1), 0);
  ASSERT_TRUE(document_->GetUndo()->CanUndo());
  EXPECT_EQ(document_->SetOption(2, 0, u""), 0);
  EXPECT_FALSE(document_->GetUndo()->CanUndo());
  EXPECT_EQ(document_->GetOption(2, &value, nullptr), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(document_->SetOption(3, 0, u""), 0);
  EXPECT_FALSE(document_->IsModified());
}

TEST_F(QZWriteLanguageTest, AttributeValuesConvertAndCheck) {
  double value = 5;
  EXPECT_EQ(document_->GetAttributeValue(20, 3, &value), 1075);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(document_->GetAttributeValue(46, 3, &value), 1075);
  EXPECT_EQ(document_->GetAttributeValue(64, 3, &value), 0);
  EXPECT_EQ(document_->GetAttributeValue(qzattr::kBackColor, -1, &value), 0);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(document_->GetAttributeValue(qzattr::kColor, 0x332211, &value), 0);
  EXPECT_EQ(value, 0x112233);
  EXPECT_EQ(document_->GetAttributeValue(qzattr::kInterline, 15, &value), 0);
  EXPECT_DOUBLE_EQ(value, 1.5);

  const int32_t fonts = document_->GetFontTable()->GetFontCount();
  const int32_t width = document_->TextColumnWidth(nullptr);
  ASSERT_EQ(document_->SetProperty(21, 2), 0);  // indents in pixels
  QZWriteProperties indents;
  indents.Set(qzattr::kLeftIndent, 20);
  indents.Set(qzattr::kFirstIndent, -10);
  indents.Set(qzattr::kRightIndent, 30);
  struct Case {
    int16_t code;
    double value;
    int16_t error;
    int32_t stored;
  } cases[] = {
      {20, 1, 1075, 0},
      {64, 1, 1075, 0},
      {qzattr::kInterline, 0.95, 1076, 9},
      {qzattr::kInterline, 1.5, 0, 15},
      {qzattr::kBold, 1.9, 0, 1},
      {qzattr::kBold, 2, 1076, 2},
      {qzattr::kUnderline, 4, 0, 4},
      {qzattr::kFont, double(fonts + 1), 1076, fonts + 1},
      {qzattr::kSize, 256, 1076, 256},
      {qzattr::kColor, -5, 0, -1},
      {qzattr::kColor, 0x112233, 0, 0x332211},
      {qzattr::kColor, 16777216, 1076, 0},
      {qzattr::kBorderStyle, 12, 1076, 12},
      {qzattr::kLeftIndent, 9, 1076, 9},  // the first line would stand left of the column
      {qzattr::kLeftIndent, 10, 0, 10},
      {qzattr::kFirstIndent, -21, 1076, -21},
      {qzattr::kFirstIndent, double(width - 30 - 20 - 50), 0, width - 100},
      {qzattr::kRightIndent, double(width - 20 - 50), 0, width - 70},
      {qzattr::kRightIndent, double(width - 20 - 49), 1076, width - 69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
    int32_t stored = -99;
    EXPECT_EQ(document_->CheckAttributeValue(c.code, c.value, &stored, &indents), c.error);
    EXPECT_EQ(stored, c.stored);
  }
}

TEST_F(QZWriteLanguageTest, SetAttributeChangesTheSelectionOrNothing) {
  Load(u"abc");
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(1, 2);
  EXPECT_EQ(document_->SetAttribute(qzattr::kSize, 300), 1076);
  EXPECT_FALSE(document_->GetUndo()->CanUndo());
  EXPECT_EQ(document_->SetAttribute(qzattr::kItalic, 1), 0);
  body->SetSelection(1, 2);
  EXPECT_EQ(body->GetProperty(qzattr::kItalic), 1);
  body->SetSelection(0, 1);
  EXPECT_EQ(body->GetProperty(qzattr::kItalic), 0);
}

TEST_F(QZWriteLanguageTest, StyleSheetsCrossAsPositionsInTheList) {
  QZWriteStyleSheet sheet;
  sheet.Attributes().Set(qzattr::kBold, 1);
  sheet.States().SetState(qzattr::kBold, 1);
  int16_t number = 0;
  ASSERT_TRUE(sheet.Store(document_.get(), document_->GetChunks(), u"Strong", &number, 9));
  ASSERT_EQ(document_->GetStyleNumbers(), (std::vector<int16_t>{1, 9}));
  double value = 0;
  EXPECT_EQ(document_->GetAttributeValue(qzattr::kStyleSheet, 9, &value), 0);
  EXPECT_EQ(value, 2);
  int32_t stored = 0;
  EXPECT_EQ(document_->CheckAttributeValue(qzattr::kStyleSheet, 2, &stored, nullptr), 0);
  EXPECT_EQ(stored, 9);
  EXPECT_EQ(document_->CheckAttributeValue(qzattr::kStyleSheet, 3, &stored, nullptr), 1076);
  EXPECT_EQ(document_->CheckAttributeValue(qzattr::kStyleSheet, 0, &stored, nullptr), 1076);
  // Setting one applies the style sheet, its attributes with it.
  Load(u"abc");
  document_->GetBody()->SetSelection(0, 3);
  ASSERT_EQ(document_->SetAttribute(qzattr::kStyleSheet, 2.5), 0);
  document_->GetBody()->SetSelection(1, 2);
  EXPECT_EQ(document_->GetBody()->GetProperty(qzattr::kStyleSheet), 9);
  EXPECT_EQ(document_->GetBody()->GetProperty(qzattr::kBold), 1);
}

TEST_F(QZWriteLanguageTest, GotoPageCountsFromTheFirstPageNumber) {
  Load(u"ab^cd^ef");
  ASSERT_EQ(document_->GetPages()->GetCount(), 3);
  ASSERT_EQ(document_->SetProperty(0, 5), 0);
  document_->EditHeader(0);
  EXPECT_EQ(document_->GotoPage(4), 1086);
  EXPECT_EQ(document_->GotoPage(8), 1086);
  EXPECT_FALSE(document_->IsEditingBody());  // refused: nothing changed
  EXPECT_EQ(document_->GotoPage(6), 0);
  EXPECT_TRUE(document_->IsEditingBody());
  int32_t start = 0, end = 0;
  document_->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
}

TEST_F(QZWriteLanguageTest, TextKindsFollowThePageSetUp) {
  QZWriteDocParams& p = document_->Params();
  // Without different left and right pages there is no left-page text.
  EXPECT_EQ(document_->SelectTextByKind(3), 1091);
  EXPECT_EQ(document_->SelectTextByKind(7), 1091);
  EXPECT_TRUE(document_->IsEditingBody());

  // In normal view the header is reached in page view, shown.
  p.viewMode_ = 1;
  p.headerShown_ = 0;
  ASSERT_EQ(document_->SelectTextByKind(1), 0);
  EXPECT_EQ(p.viewMode_, 0);
  EXPECT_EQ(p.headerShown_, 1);
  EXPECT_EQ(document_->GetCurrent(), document_->GetHeaderFooter(QZWriteDocument::kHeader));
  EXPECT_EQ(document_->GetCurrentTextKind(), 1);

  // Both page sets: the header's page is 2, which a one-page document lacks.
  p.differentFirst_ = 1;
  p.differentLeftRight_ = 1;
  ASSERT_EQ(document_->GetPages()->GetCount(), 1);
  EXPECT_EQ(document_->SelectTextByKind(2), 1091);
  ASSERT_EQ(document_->SelectTextByKind(4), 0);
  EXPECT_EQ(document_->GetHeaderFooterPage(), 1);
  EXPECT_EQ(document_->GetCurrentTextKind(), 4);
  p.firstFooterShown_ = 0;
  ASSERT_EQ(document_->SelectTextByKind(6), 0);
  EXPECT_EQ(document_->GetHeaderFooterPage(), 0);
  EXPECT_EQ(p.firstFooterShown_, 1);
  EXPECT_EQ(document_->SelectTextByKind(0), 0);
  EXPECT_TRUE(document_->IsEditingBody());
}

}  // namespace qzwrite_language_test
