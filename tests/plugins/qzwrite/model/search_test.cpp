// Searching: the engine's matcher (repeats, whole words, folding, objects),
// find next with wrap around, attribute searches, replace all as one undo
// step, and the search in a stored document's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_search.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/stream_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_search_test {

using qzwrite_test::TextBytes;
using qzwrite_test::FillText;

class QZWriteSearchTest : public ::testing::Test {
 protected:
  ConverterFixture converter_;
};

TEST_F(QZWriteSearchTest, EngineFindsTheFirstOccurrenceUnderItsRules) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    bool wholeWord, caseSensitive;
    int32_t start, end;  // the selection found; -1: not found
  } cases[] = {
      {u"xaaab", u"aab", false, true, 2, 5},       // after a longer run of the letter
      {u"ababc", u"abc", false, true, 2, 5},       // the pattern's start recurs in the text
      {u"abaabab", u"abab", false, true, 3, 7},    // a restart inside the dropped partial match
      {u"catalog cat", u"cat", true, false, 8, 11},
      {u"cat# dog", u"cat", true, false, 0, 3},    // followed by an object: a whole word
      {u"#cat", u"cat", true, false, 1, 4},        // after an object too
      {u"Cat", u"cat", false, true, -1, -1},
      {u"CAF\u00C9 au lait", u"caf\u00E9", false, false, 0, 4},  // accented capitals fold alike
      {u"caf\u00E9", u"CAF\u00C9", false, false, 0, 4},
      {u"ca~t", u"cat", false, false, 0, 4},       // a soft hyphen neither matches nor interrupts
      {u"ca#t", u"cat", false, false, -1, -1},     // another object interrupts
      {u"a\tb", u"a\tb", false, false, 0, 3},      // a tab object matches a tab
      {u"a[0=1]b[0=0]c", u"abc", false, false, 0, 3},  // records hold no position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern of " << std::u16string(c.pattern).size() << " units, text "
                                    << std::u16string(c.text).size());
    QZWriteEngine engine;
    ASSERT_NO_FATAL_FAILURE(FillText(&engine, c.text));
    const bool found =
        engine.FindText(0, engine.GetLength(), c.pattern, nullptr, nullptr, c.wholeWord, c.caseSensitive);
    int32_t start = 0, end = 0;
    engine.GetSelection(&start, &end);
    EXPECT_EQ(found, c.start >= 0);
    EXPECT_EQ(start, found ? c.start : 0);
    EXPECT_EQ(end, found ? c.end : 0);
  }
}

TEST_F(QZWriteSearchTest, WholeWordLooksPastTheSearchedRange) {
  QZWriteEngine engine;
  ASSERT_NO_FATAL_FAILURE(FillText(&engine, u"cats cat"));
  // "cat" ends at 3, followed by a word character outside the range.
  EXPECT_FALSE(engine.FindText(0, 3, u"cat", nullptr, nullptr, true, false));
  EXPECT_TRUE(engine.FindText(0, 8, u"cat", nullptr, nullptr, true, false));
  // Starting inside a word: the unit before the start counts.
  EXPECT_FALSE(engine.FindText(1, 4, u"ats", nullptr, nullptr, true, false));
  int32_t start = 0, end = 0;
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 1);
}

TEST_F(QZWriteSearchTest, AttributesAloneSelectTheWholeRun) {
  QZWriteEngine engine;
  ASSERT_NO_FATAL_FAILURE(FillText(&engine, u"ab[0=1]cde[0=0]f[0=1]g"));
  QZWriteProperties bold;
  bold.Set(qzattr::kBold, 1);
  QZWritePropertiesStates states(false);
  states.SetState(qzattr::kBold, 1);
  ASSERT_TRUE(engine.FindText(0, engine.GetLength(), u"", &bold, &states, false, false));
  int32_t start = 0, end = 0;
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  // Text and attributes together: only the bold "d" counts.
  EXPECT_TRUE(engine.FindText(0, engine.GetLength(), u"d", &bold, &states, false, false));
  EXPECT_FALSE(engine.FindText(0, engine.GetLength(), u"f", &bold, &states, false, false));
  // No state marked and no pattern: nothing to look for.
  EXPECT_FALSE(engine.FindText(0, engine.GetLength(), u"", &bold, nullptr, false, false));
}

class QZWriteDocumentSearchTest : public qzwrite_test::DocumentFixture {
 protected:
  // Bold and italic of each position of the body.
  std::string Styles() const {
    std::string out;
    QZWriteEngine* body = document_->GetBody();
    for (int32_t p = 0; p < body->GetLength(); ++p) {
      body->SetSelection(p, p + 1);
      out += char('0' + body->GetProperty(qzattr::kBold) + 2 * body->GetProperty(qzattr::kItalic));
    }
    return out;
  }
};

TEST_F(QZWriteDocumentSearchTest, FindNextWrapsAroundOnlyWhenAsked) {
  Load(u"cat and dog");
  QZWriteEngine* body = document_->GetBody();
  QZWriteFindReplaceParameters p;
  p.findText = u"cat";
  body->SetSelection(5, 6);
  EXPECT_FALSE(document_->FindNext(p));
  int32_t start = 0, end = 0;
  body->GetSelection(&start, &end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 6);
  p.wrapAround = true;
  ASSERT_TRUE(document_->FindNext(p));
  body->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
}

TEST_F(QZWriteDocumentSearchTest, ReplaceAllTextIsOneUndoStep) {
  Load(u"cat, cat and a catalog");
  QZWriteFindReplaceParameters p;
  p.findText = u"cat";
  p.replaceText = u"dog";
  p.wholeWord = true;
  p.wrapAround = true;
  document_->GetBody()->SetSelection(20, 20);
  EXPECT_EQ(document_->ReplaceAll(p), 2);
  EXPECT_EQ(BodyText(), u"dog, dog and a catalog");
  EXPECT_TRUE(p.wrapAround);
  document_->GetUndo()->Undo();
  EXPECT_EQ(BodyText(), u"cat, cat and a catalog");
  EXPECT_FALSE(document_->GetUndo()->CanUndo());

  // Nothing found: the selection stays where it was.
  p.findText = u"cow";
  document_->GetBody()->SetSelection(4, 7);
  EXPECT_EQ(document_->ReplaceAll(p), 0);
  int32_t start = 0, end = 0;
  document_->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 7);
}

TEST_F(QZWriteDocumentSearchTest, ReplaceAllBoldRunsWithItalicUndoesInOneStep) {
  Load(u"a[0=1]bc[0=0]d[0=1]e[0=0]f");
  QZWriteFindReplaceParameters p;
  p.findAttributes.Set(qzattr::kBold, 1);
  p.findStates.SetState(qzattr::kBold, 1);
  p.replaceAttributes.Set(qzattr::kBold, 0);
  p.replaceAttributes.Set(qzattr::kItalic, 1);
  p.replaceStates.SetState(qzattr::kBold, 1);
  p.replaceStates.SetState(qzattr::kItalic, 1);
  p.wrapAround = true;
  ASSERT_EQ(Styles(), "011010");
  EXPECT_EQ(document_->ReplaceAll(p), 2);
  EXPECT_EQ(Styles(), "022020");
  EXPECT_EQ(BodyText(), u"abcdef");
  document_->GetUndo()->Undo();
  EXPECT_EQ(Styles(), "011010");
  EXPECT_FALSE(document_->GetUndo()->CanUndo());
}

TEST_F(QZWriteDocumentSearchTest, ReplaceOnceReplacesTheNextMatchAndSelectsIt) {
  Load(u"one two one");
  QZWriteFindReplaceParameters p;
  p.findText = u"one";
  p.replaceText = u"three";
  document_->GetBody()->SetSelection(1, 1);
  ASSERT_TRUE(document_->ReplaceOnce(p));
  EXPECT_EQ(BodyText(), u"one two three");
  int32_t start = 0, end = 0;
  document_->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 8);
  EXPECT_EQ(end, 13);
}

// A stored document by hand: the marker, the head object of `head` bytes,
// then the body, in either byte order.
std::vector<uint8_t> StoredData(const std::u16string& body, bool reversed, int32_t head = 6) {
  std::vector<uint8_t> data = {0, 0, 0x8E, 0x8F};
  const auto size = uint32_t(head);
  for (int i = 0; i < 2; ++i)
    for (int b = 0; b < 4; ++b) data.push_back(uint8_t(size >> (8 * b)));
  data.insert(data.end(), size_t(head), 0xEE);
  int32_t positions = 0;
  const std::vector<uint8_t> text = TextBytes(body, &positions);
  data.insert(data.end(), text.begin(), text.end());
  if (reversed) {
    // The numbers the reader meets, each turned: words, and the three
    // 32-bit values of the head and of each object or record.
    std::vector<uint8_t> out(data);
    auto swap16 = [&out](size_t at) { std::swap(out[at], out[at + 1]); };
    auto swap32 = [&out](size_t at) { std::swap(out[at], out[at + 3]), std::swap(out[at + 1], out[at + 2]); };
    swap16(2);
    swap32(4), swap32(8);
    for (size_t at = 12 + size_t(head); at + 1 < data.size();) {
      const uint16_t unit = uint16_t(data[at] | data[at + 1] << 8);
      if (unit != 0) {
        swap16(at);
        at += 2;
        continue;
      }
      const uint16_t kind = uint16_t(data[at + 2] | data[at + 3] << 8);
      swap16(at + 2);
      swap32(at + 4);
      if (kind < qzobj::kFirstObject) {
        at += 8;
        continue;
      }
      int32_t payload = 0;
      std::memcpy(&payload, data.data() + at + 4, 4);
      swap32(at + 8);
      at += 12 + size_t(payload);
    }
    return out;
  }
  return data;
}

TEST_F(QZWriteSearchTest, StoredDocumentsAreSearchedWithoutOpening) {
  struct Case {
    const char16_t* body;
    const char16_t* pattern;
    bool wholeWord, caseSensitive;
    int32_t answer;
  } cases[] = {
      {u"hello world", u"world", false, true, 7},
      {u"hello world", u"WORLD", false, false, 7},
      {u"hello world", u"WORLD", false, true, -1},
      {u"helloworld world", u"world", true, false, 12},
      {u"#[0=1]ab~c", u"abc", false, false, 2},  // the object counts, the record does not
      {u"words", u"words", true, false, 1},       // a whole word running to the end
  };
  for (bool reversed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "reversed " << reversed << " answer " << c.answer);
      const std::vector<uint8_t> data = StoredData(c.body, reversed);
      EXPECT_EQ(QZWriteFindInStoredData(data.data(), int32_t(data.size()), c.pattern, c.wholeWord, c.caseSensitive),
                c.answer);
    }
  }
}

TEST_F(QZWriteSearchTest, StoredSearchRefusesOtherDataAndStaysInsideIt) {
  std::vector<uint8_t> document = StoredData(u"abc", false);
  const uint8_t picture[] = {0x00, 0x0A, 0x00, 0x00, 0x8E, 0x8F};
  const uint8_t shortData[] = {0, 0, 0x8E};
  EXPECT_EQ(QZWriteFindInStoredData(picture, 6, u"a", false, false), -2);
  EXPECT_EQ(QZWriteFindInStoredData(shortData, 3, u"a", false, false), -2);
  EXPECT_EQ(QZWriteFindInStoredData(nullptr, 0, u"a", false, false), -2);
  document[2] = 0x11;
  EXPECT_EQ(QZWriteFindInStoredData(document.data(), int32_t(document.size()), u"a", false, false), -2);
  // A head that claims more than the data holds: nothing past the end is read.
  std::vector<uint8_t> cut = StoredData(u"abc", false, 40);
  cut.resize(30);
  EXPECT_EQ(QZWriteFindInStoredData(cut.data(), int32_t(cut.size()), u"a", false, false), -1);
  // A length short of the data: the search ends there.
  const std::vector<uint8_t> data = StoredData(u"abcd", false);
  EXPECT_EQ(QZWriteFindInStoredData(data.data(), int32_t(data.size()) - 2, u"d", false, false), -1);
  EXPECT_EQ(QZWriteFindInStoredData(data.data(), int32_t(data.size()), u"d", false, false), 4);
}

TEST_F(QZWriteDocumentSearchTest, AWrittenDocumentIsFoundInItsBytes) {
  // The head of a written document holds its parts, texts among them; only
  // the body's text counts.
  document_->EditHeader(0);
  Load(u"header word");
  document_->EditBody();
  Load(u"first line|second word here");
  const qzwrite_test::Bytes bytes =
      qzwrite_test::Written(false, [&](VStream* s) { EXPECT_TRUE(document_->WriteNative(s, false, false)); });
  const auto size = int32_t(bytes.size());
  EXPECT_EQ(QZWriteFindInStoredData(bytes.data(), size, u"WORD", true, false), 19);
  EXPECT_EQ(QZWriteFindInStoredData(bytes.data(), size, u"header", false, false), -1);
  EXPECT_EQ(QZWriteFindInStoredData(bytes.data(), size, u"wor", true, false), -1);
}

}  // namespace qzwrite_search_test
