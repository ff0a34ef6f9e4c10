// A text's characters out and in, its counts, the selections the language
// makes by number, and the questions of the rulers and menus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzwrite_text_queries_test {

// Checks what the text engine answers about its text, and how text goes in and out, against
// results worked out by hand. Fill builds the text one insert per character, so the strings in the
// case tables stand for the tabs, paragraph ends and objects they produce. The tests then set
// selections by position and compare numbers, strings or the engine's raw bytes. Positions count
// one for a character or an object, while the layout and break questions count bytes, two for a
// plain character.
class QZWriteTextQueriesTest : public ::testing::Test {
 protected:
  // '|' a paragraph end, '>' a tab, '~' a soft hyphen, '#' a page number,
  // '@' a date, '*' a picture-less object of kind 16500.
  static void Fill(QZWriteEngine* engine, const std::u16string& text) {
    for (char16_t c : text) {
      // The caret goes to the end before every insert, so the text keeps the order of the string
      // whatever selection the last insert left.
      engine->SetSelection(engine->GetLength(), engine->GetLength());
      const uint8_t zeros[14] = {};
      int16_t error = 0;
      switch (c) {
        case u'|': error = engine->InsertParagraphEnd(); break;
        case u'>': error = engine->InsertTab(); break;
        case u'~': error = engine->InsertSoftHyphen(); break;
        case u'#': error = engine->InsertObject(qzobj::kPageNumber, zeros, 14, 14, false); break;
        case u'@': error = engine->InsertObject(qzobj::kDateTime, zeros, 14, 14, false); break;
        case u'*': error = engine->InsertObject(16500, zeros, 4, 4, false); break;
        default: error = engine->InsertChar(c);
      }
      // A failed assertion leaves Fill only; the calling test runs on with a shorter text.
      ASSERT_EQ(error, 0);
    }
  }
  static std::pair<int32_t, int32_t> Selection(const QZWriteEngine& engine) {
    int32_t s = 0, e = 0;
    engine.GetSelection(&s, &e);
    return {s, e};
  }

  FrameworkMemory memory_;
  ConverterFixture converter_;
};

// The expected word counts fit one rule: separators plus one, once there is a counted character.
// So " a" has 2 words and "a>b|c" has 2 + 1 = 3. The object counts neither as a character nor as a
// separator: "a*b" is 2 characters and 1 word. An empty text still has one paragraph.
TEST_F(QZWriteTextQueriesTest, StatisticsCountAsTheDialogShowsThem) {
  struct Case {
    std::u16string text;
    int32_t characters, words, paragraphs;
  };
  for (const Case& c : {Case{u"hello world", 11, 2, 1}, Case{u"", 0, 0, 1}, Case{u" a", 2, 2, 1},
                        Case{u"a>b|c", 5, 3, 2}, Case{u"a*b", 2, 1, 1}, Case{u"**", 0, 0, 1}}) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    QZWriteEngine engine;
    Fill(&engine, c.text);
    const QZWriteEngine::Counts counts = engine.Statistics();
    EXPECT_EQ(counts.characters, c.characters);
    EXPECT_EQ(counts.words, c.words);
    EXPECT_EQ(counts.paragraphs, c.paragraphs);
  }
  QZWriteEngine objects;
  Fill(&objects, u"#a~@|#");
  const QZWriteEngine::Counts counts = objects.Statistics();
  EXPECT_EQ(counts.pageNumbers, 2);
  EXPECT_EQ(counts.dates, 1);
  EXPECT_EQ(counts.softHyphens, 1);
}

TEST_F(QZWriteTextQueriesTest, TextGoesOutAsCharactersAndComesBackAsUnits) {
  QZWriteEngine engine;
  Fill(&engine, u"a~b|c>d*");
  std::u16string out;
  // The caret stands at the end after Fill, yet the whole text comes out. The paragraph end
  // becomes CR LF, and the object leaves nothing.
  engine.WriteText(&out, false, true);
  EXPECT_EQ(out, u"a\u00ADb\r\nc\td");
  // A soft hyphen shown by the layout (its shown offset 0) reads the same.
  const int32_t shown = 0;
  // The 'a' takes bytes 0 and 1, so the soft hyphen's record starts at 2 and the value goes 8
  // bytes into it.
  ASSERT_TRUE(engine.WriteLayoutBytes(2 + 8, &shown, 4));
  out.clear();
  engine.SetSelection(0, 3);
  engine.WriteText(&out, true, false);
  EXPECT_EQ(out, u"a\u00ADb");

  struct Case {
    std::u16string text;
    bool keepControls;
    std::u16string stored;
    int32_t count;
  };
  // A byte order mark is dropped, and U+F041 becomes 'A'. The control 0x01 vanishes, or with
  // keepControls turns into 0x07, which makes the count 3 instead of 2. The literals are split
  // after \x01 because the escape would otherwise take the b as another hex digit.
  for (const Case& c : {Case{u"a\tb", false, u"a>b", 3}, Case{u"x\u00ADy", false, u"x~y", 3},
                        Case{u"\uFEFFq\r", false, u"q|", 2}, Case{u"\uF041", false, u"A", 1},
                        Case{u"a\x01" u"b", false, u"ab", 2}, Case{u"a\x01" u"b", true, u"a\x07" u"b", 3}}) {
    int32_t count = 0;
    const std::vector<uint8_t> units = QZWriteEngine::EncodeText(c.text, c.keepControls, &count);
    EXPECT_EQ(count, c.count);
    QZWriteEngine expected, made;
    Fill(&expected, c.stored);
    ASSERT_EQ(made.InsertText(units.data(), int32_t(units.size()), count), 0);
    EXPECT_EQ(made.GetBytes(), expected.GetBytes());
  }
  QZWriteEngine placeholders;
  Fill(&placeholders, u"a\x07" u"b\x07");
  ASSERT_EQ(placeholders.RemovePlaceholders(), 0);
  QZWriteEngine plain;
  Fill(&plain, u"ab");
  EXPECT_EQ(placeholders.GetBytes(), plain.GetBytes());
}

TEST_F(QZWriteTextQueriesTest, TheLanguagesSelectionsFindTheirTargetOrChangeNothing) {
  // "one two|three": "two" bold, the second paragraph centred.
  QZWriteEngine engine;
  // "two" is 4 to 7, the paragraph end 7 to 8, "three" 8 to 13 and the page number 13 to 14.
  Fill(&engine, u"one two|three#");
  engine.SetSelection(4, 7);
  ASSERT_EQ(engine.SetProperty(qzattr::kBold, 1), 0);
  // A caret is enough for a paragraph property: the whole paragraph takes it, as paragraph run 2
  // below shows with 8 to 14.
  engine.SetSelection(9, 9);
  ASSERT_EQ(engine.SetProperty(qzattr::kAlignment, 1), 0);

  struct Case {
    const char* name;
    std::function<bool()> select;
    bool found;
    std::pair<int32_t, int32_t> selection;
  };
  // Bold splits the text at 4 and 7, the alignment at 8. Character runs ignore the alignment, so
  // the third crosses the paragraph end, from 7 to 14. SelectRuns splits at both, giving 0-4, 4-7,
  // 7-8 and 8-14. Numbers start at 1, and a range that is only partly there is refused as a whole.
  const Case cases[] = {
      {"paragraph 2", [&] { return engine.SelectParagraphs(2, 2); }, true, {8, 14}},
      {"paragraphs 1 to 2", [&] { return engine.SelectParagraphs(1, 2); }, true, {0, 14}},
      {"paragraph 3", [&] { return engine.SelectParagraphs(2, 3); }, false, {1, 2}},
      {"paragraph 0", [&] { return engine.SelectParagraphs(0, 1); }, false, {1, 2}},
      {"backwards", [&] { return engine.SelectParagraphs(2, 1); }, false, {1, 2}},
      {"character run 2", [&] { return engine.SelectCharacterRun(2); }, true, {4, 7}},
      {"character run 3", [&] { return engine.SelectCharacterRun(3); }, true, {7, 14}},
      {"character run 4", [&] { return engine.SelectCharacterRun(4); }, false, {1, 2}},
      {"paragraph run 2", [&] { return engine.SelectParagraphRun(2); }, true, {8, 14}},
      {"runs 2 to 3", [&] { return engine.SelectRuns(2, 3); }, true, {4, 8}},
      {"run 4", [&] { return engine.SelectRuns(4, 4); }, true, {8, 14}},
      {"run 5", [&] { return engine.SelectRuns(4, 5); }, false, {1, 2}},
      {"the page number", [&] { return engine.SelectObject(qzobj::kPageNumber, 1); }, true, {13, 14}},
      {"a second one", [&] { return engine.SelectObject(qzobj::kPageNumber, 2); }, false, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A known selection before each call, so that a refused one can be seen to leave 1 to 2 in
    // place.
    engine.SetSelection(1, 2);
    EXPECT_EQ(c.select(), c.found);
    EXPECT_EQ(Selection(engine), c.selection);
  }
  EXPECT_EQ(engine.FindObject(24011, true, false), 13) << "any field";
  EXPECT_EQ(engine.FindObject(24010, true, false), -1) << "no expression, date or link";
  engine.SetSelection(0, 5);
  EXPECT_EQ(engine.FindObject(qzobj::kPageNumber, false, true), -1) << "not in the selection";
  EXPECT_EQ(engine.FindObject(qzobj::kPageNumber, false, false), 13) << "after it";
  engine.SetSelection(3, 8);
  EXPECT_TRUE(engine.ContainsKind(qzattr::kBold));
  EXPECT_FALSE(engine.ContainsKind(qzattr::kItalic));
  EXPECT_FALSE(engine.ContainsKind(qzobj::kPageNumber));
  engine.SetSelection(12, 14);
  EXPECT_TRUE(engine.ContainsKind(qzobj::kPageNumber));
  // Unlike ContainsKind, this answer is not bound to the selection: the bold word lies outside 12
  // to 14.
  EXPECT_TRUE(engine.UsesValue(qzattr::kBold, 1));
  EXPECT_FALSE(engine.UsesValue(qzattr::kItalic, 1));
}

TEST_F(QZWriteTextQueriesTest, RulersAndMenusGetTheirAnswers) {
  QZWriteEngine engine;
  // The paragraphs start at 0, 5 and 8, so a caret at 6 is in the second, and the selection 1 to 6
  // touches the first two.
  Fill(&engine, u"ab-c|de|f");
  engine.SetSelection(0, 0);
  ASSERT_EQ(engine.SetProperty(qzattr::kLeftIndent, 30), 0);
  ASSERT_EQ(engine.SetProperty(qzattr::kFirstIndent, -10), 0);
  engine.SetSelection(6, 6);
  ASSERT_EQ(engine.SetProperty(qzattr::kLeftIndent, 12), 0);
  ASSERT_EQ(engine.SetProperty(qzattr::kRightIndent, 25), 0);
  EXPECT_EQ(engine.WidestIndent(), 37) << "12 + 0 + 25 in the second paragraph";
  engine.SetSelection(1, 6);
  // The first paragraph has the larger left indent, 30 against 12; with the right indent added the
  // second leads, 12 + 25 = 37.
  EXPECT_EQ(engine.IndentSpan(0), 30);
  EXPECT_EQ(engine.IndentSpan(2), 37);
  EXPECT_EQ(engine.ExtremeValue(qzattr::kLeftIndent, false, true), 30);
  engine.SetSelection(6, 6);
  EXPECT_EQ(engine.ExtremeValue(qzattr::kLeftIndent, true, false), 12);

  // Byte ranges: "ab" has no break, "ab-" has one, so has a soft hyphen.
  struct Case {
    std::u16string text;
    int32_t bytes;
    bool breaks;
  };
  // A dash or a kana also gives a break, an accented letter does not.
  for (const Case& c : {Case{u"ab-c", 4, false}, Case{u"ab-c", 6, true}, Case{u"a~", 16, true},
                        Case{u"a—", 4, true}, Case{u"xあ", 4, true}, Case{u"xyé", 6, false}}) {
    QZWriteEngine text;
    Fill(&text, c.text);
    EXPECT_EQ(text.HasBreakOpportunity(0, c.bytes), c.breaks) << c.bytes;
  }
}

}  // namespace qzwrite_text_queries_test
