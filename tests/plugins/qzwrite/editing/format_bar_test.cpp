// The area's format bar over its command items: the values its tool items
// take from the selection's attributes, the texts of size, font and style
// sheet changed only when what they show changes, and the menu states that
// follow the document.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/views/frames/vcommand.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "tests/plugins/qzwrite/editing/editing_fixture.h"

namespace qzwrite_format_bar_test {

class QZWriteFormatBarTest : public QZWriteEditingTest {
 protected:
  void TearDown() override {
    area_.reset();
    QZWriteEditingTest::TearDown();
  }
  void MakeArea() {
    setup_.hasArea = true;
    Make();
    area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, nullptr, int16_t(12100));
    for (int32_t number = 1; number <= QZWritePlugIn::kLastCommand; ++number) area_->AddCommand(number, nullptr);
    area_->SetDocument(document_.get());
  }
  // The attribute over a range, as the format bar's commands set it.
  void Give(int32_t start, int32_t end, int16_t code, int32_t value) {
    Engine()->SetSelection(start, end);
    if (code >= qzattr::kFirstParagraph)
      document_->SetParaAttribute(code, value);
    else
      document_->SetCharAttribute(code, value);
  }
  // The selection, then the bar brought up to date.
  void Select(int32_t start, int32_t end) {
    Engine()->SetSelection(start, end);
    ASSERT_TRUE(area_->UpdateFormatBar(true));
  }
  int32_t Value(int32_t item) { return area_->GetControlValue(item); }
  std::u16string Text(int32_t item) { return area_->GetControlText(item); }
  bool Enabled(int32_t item) { return area_->GetCommands()->Get(item)->IsEnabled(); }

  std::unique_ptr<QZWritePlugIn> area_;
};

TEST_F(QZWriteFormatBarTest, StyleAndParagraphItemsShowUniformValuesAndMarkMixedOnes) {
  MakeArea();
  // "hello" bold, "big" single then double underlined, "world" superscript;
  // the second paragraph centred, 1.5 lines, with the round bullet.
  Give(0, 5, qzattr::kBold, 1);
  Give(6, 9, qzattr::kUnderline, 3);
  Give(10, 15, qzattr::kVertical, 1);
  Give(16, 22, qzattr::kAlignment, 1);
  Give(16, 22, qzattr::kInterline, 15);
  Give(16, 22, qzattr::kBullet, 108);
  struct Row {
    int32_t start, end, item, shown;
  };
  const Row rows[] = {
      {0, 5, 501, 0},    {0, 5, 502, 1},     {0, 10, 501, 2},    {0, 10, 502, 2},   // bold, then mixed
      {16, 20, 501, 1},  {16, 20, 502, 0},                                          // plain text
      {6, 9, 520, 524},  {6, 9, 530, 2},     {16, 20, 520, 521}, {16, 20, 530, 0},  // underline kinds
      {0, 8, 520, 2},    {0, 8, 530, 2},
      {10, 15, 506, 1},  {10, 15, 507, 0},   {8, 12, 506, 2},    {8, 12, 507, 2},   // superscript
      {16, 20, 710, 712}, {16, 20, 720, 722}, {16, 20, 1012, 1}, {16, 20, 1020, 1024},
      {0, 5, 710, 711},  {0, 5, 720, 721},   {0, 5, 1012, 0},    {0, 5, 1020, 1021},
      {10, 20, 710, -97}, {10, 20, 720, -97}, {10, 20, 1012, -97}, {10, 20, 1020, -97},  // across paragraphs
  };
  for (const Row& row : rows) {
    Select(row.start, row.end);
    EXPECT_EQ(Value(row.item), row.shown) << "item " << row.item << " over " << row.start << "-" << row.end;
  }
}

TEST_F(QZWriteFormatBarTest, ColourPopupsChooseThePaletteItemOrTheOtherColourItem) {
  MakeArea();
  Give(0, 5, qzattr::kColor, 0x123456);    // outside palette A
  Give(6, 9, qzattr::kColor, 0x0000FF);    // palette A's second
  Give(6, 9, qzattr::kBackColor, 0xB3B3FF);  // palette B's second
  Give(6, 9, qzattr::kShadowColor, 0x999999);
  Select(0, 5);
  EXPECT_EQ(Value(601), 613);
  Select(6, 9);
  EXPECT_EQ(Value(601), 603);
  EXPECT_EQ(Value(615), 617);
  EXPECT_EQ(Value(661), 663);
  Select(0, 9);
  EXPECT_EQ(Value(601), 2) << "two colours";
  EXPECT_EQ(Value(615), 2);
  // No back colour is the pop-up's own item; an unknown grey the last one.
  Give(10, 15, qzattr::kBackColor, -1);
  Give(10, 15, qzattr::kShadowColor, 0x123456);
  Select(10, 15);
  EXPECT_EQ(Value(615), 628);
  EXPECT_EQ(Value(661), 665);
  // The language's blue (0x0000FF) is stored as 0xFF0000, which palette A
  // lacks.
  Engine()->SetSelection(16, 20);
  ASSERT_EQ(document_->SetAttribute(qzattr::kColor, 255), 0);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kColor), 0xFF0000);
  Select(16, 20);
  EXPECT_EQ(Value(601), 613);
}

TEST_F(QZWriteFormatBarTest, AMixedFontEmptiesItsFieldOnceAndShowsTheFontWhenUniformAgain) {
  MakeArea();
  const int32_t other = document_->GetFontTable()->GetFontIndex(u"Courier New");
  std::u16string otherName, first;
  bool installed = false;
  ASSERT_TRUE(document_->GetFontTable()->GetFontName(other, &otherName, &installed));
  Give(6, 15, qzattr::kFont, other);
  Give(6, 15, qzattr::kSize, 18);
  Select(0, 5);
  first = Text(1002);
  EXPECT_FALSE(first.empty());
  EXPECT_NE(first, otherName);
  EXPECT_EQ(Value(1001), 12);
  EXPECT_EQ(Text(1000), document_->GetStyleSheetName(1));
  // Extended into the other font: emptied, and left alone while it stays
  // mixed.
  Select(0, 8);
  EXPECT_EQ(Text(1002), u"");
  EXPECT_EQ(Text(1001), u"");
  VStr<255> typed;
  typed.SetUniCString(u"typed");
  area_->GetCommands()->Get(1002)->SetStringValue(nullptr, &typed, 0);
  Select(0, 10);
  EXPECT_EQ(Text(1002), u"typed") << "a mixed font empties the field once";
  // Shrunk back: the font again.
  Select(0, 5);
  EXPECT_EQ(Text(1002), first);
  EXPECT_EQ(Value(1001), 12);
  Select(7, 9);
  EXPECT_EQ(Text(1002), otherName);
  EXPECT_EQ(Value(1001), 18);
}

TEST_F(QZWriteFormatBarTest, BreaksFollowColumnsAndChangesAndNormalViewTurnsHeaderItemsOff) {
  MakeArea();
  Select(0, 0);
  EXPECT_TRUE(Enabled(406));
  EXPECT_FALSE(Enabled(410)) << "a single column";
  document_->Params().columns_ = 2;
  Select(0, 0);
  EXPECT_TRUE(Enabled(410));
  document_->SetReadOnly(true);
  Select(0, 0);
  EXPECT_FALSE(Enabled(406));
  EXPECT_FALSE(Enabled(410));
  document_->SetReadOnly(false);

  // Page view: the header and footer shown; normal view turns them off.
  document_->SetViewMode(0);
  Select(0, 0);
  EXPECT_EQ(Value(301), 303);
  EXPECT_EQ(Value(312), 1);
  EXPECT_TRUE(Enabled(312));
  document_->SetViewMode(1);
  Select(0, 0);
  EXPECT_EQ(Value(301), 302);
  for (int32_t item : {312, 313, 317}) {
    EXPECT_EQ(Value(item), 0) << item;
    EXPECT_FALSE(Enabled(item)) << item;
  }
}

TEST_F(QZWriteFormatBarTest, ADeferredUpdateRunsOnTheIdleTurnAfterATick) {
  MakeArea();
  Give(0, 5, qzattr::kBold, 1);
  Select(6, 9);
  EXPECT_EQ(Value(502), 0);
  Engine()->SetSelection(0, 5);
  EXPECT_FALSE(area_->UpdateFormatBar(false));
  EXPECT_TRUE(area_->IsFormatBarPending());
  area_->Idle(100);
  EXPECT_EQ(Value(502), 0) << "not before the next tick";
  area_->Idle(102);
  EXPECT_EQ(Value(502), 1);
  EXPECT_FALSE(area_->IsFormatBarPending());
}

}  // namespace qzwrite_format_bar_test
