// The styled-text engine: typing with attributes, paragraph attributes,
// deletions that merge paragraphs, selections, objects, and walkers over a
// damaged text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// The text as a readable string: characters as they are (13 as '|'),
// records as [code=value], objects as {kind}.
std::string Dump(const QZWriteEngine& engine) {
  std::string out;
  for (int32_t offset = 0;;) {
    const QZWriteEngine::Item item = engine.ItemAt(offset);
    if (item.kind == QZWriteEngine::Item::kEnd) break;
    if (item.kind == QZWriteEngine::Item::kBroken) {
      out += "<broken>";
      break;
    }
    if (item.kind == QZWriteEngine::Item::kCharacter)
      out += item.unit == 13 ? '|' : char(item.unit);
    else if (item.kind == QZWriteEngine::Item::kRecord)
      out += "[" + std::to_string(item.unit) + "=" + std::to_string(item.value) + "]";
    else
      out += "{" + std::to_string(item.unit) + "}";
    offset += item.size;
  }
  return out;
}

// Builds a text from the same notation ('|' a paragraph end, [code=value] a
// record), straight into the bytes.
void Fill(QZWriteEngine* engine, const std::string& text) {
  std::vector<uint8_t> bytes;
  int32_t positions = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      const size_t eq = text.find('=', i), close = text.find(']', i);
      const uint16_t code = uint16_t(std::stoi(text.substr(i + 1, eq - i - 1)));
      const int32_t value = std::stoi(text.substr(eq + 1, close - eq - 1));
      uint8_t record[8] = {};
      std::memcpy(record + 2, &code, 2);
      std::memcpy(record + 4, &value, 4);
      bytes.insert(bytes.end(), record, record + 8);
      i = close;
      continue;
    }
    const uint16_t unit = text[i] == '|' ? 13 : uint16_t(uint8_t(text[i]));
    bytes.push_back(uint8_t(unit));
    bytes.push_back(uint8_t(unit >> 8));
    ++positions;
  }
  ASSERT_EQ(engine->InsertBytes(0, bytes.data(), int32_t(bytes.size())), 0);
  EXPECT_EQ(engine->CountPositions(), positions);
}

class EngineTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
};

TEST_F(EngineTest, EditsGiveExactlyTheRecordsTheyNeed) {
  struct Case {
    const char* name;
    const char* text;
    int32_t start, end;
    std::function<void(QZWriteEngine&)> edit;
    const char* result;
  };
  const auto typeXY = [](QZWriteEngine& e) {
    EXPECT_EQ(e.InsertChar('X'), 0);
    EXPECT_EQ(e.InsertChar('Y'), 0);
  };
  const Case cases[] = {
      {"typing bold inside plain text", "abcd", 2, 2,
       [&](QZWriteEngine& e) {
         EXPECT_EQ(e.SetProperty(0, 1), 0);
         typeXY(e);
       },
       "ab[0=1]XY[0=0]cd"},
      {"typing at the end of a bold run continues it", "a[0=1]b[0=0]c", 2, 2, typeXY, "a[0=1]bXY[0=0]c"},
      {"typing at a paragraph start takes its first character's look", "a|[0=1]b", 2, 2, typeXY, "a|[0=1]XYb"},
      {"bold over a range", "abcd", 1, 3, [](QZWriteEngine& e) { EXPECT_EQ(e.SetProperty(0, 1), 0); },
       "a[0=1]bc[0=0]d"},
      {"the same value twice writes one record", "abcd", 1, 3,
       [](QZWriteEngine& e) {
         EXPECT_EQ(e.SetProperty(0, 1), 0);
         EXPECT_EQ(e.SetProperty(0, 1), 0);
       },
       "a[0=1]bc[0=0]d"},
      {"plain again over a bold run removes its records", "a[0=1]bc[0=0]d", 1, 3,
       [](QZWriteEngine& e) { EXPECT_EQ(e.SetProperty(0, 0), 0); }, "abcd"},
      {"bold to the end needs no closing record", "abcd", 2, 4,
       [](QZWriteEngine& e) { EXPECT_EQ(e.SetProperty(0, 1), 0); }, "ab[0=1]cd"},
      {"a paragraph value in the middle paragraph", "a|b|c", 3, 3,
       [](QZWriteEngine& e) { EXPECT_EQ(e.SetProperty(32, 2), 0); }, "a|[32=2]b|[32=0]c"},
      {"a paragraph value in the last paragraph", "a|b", 2, 2,
       [](QZWriteEngine& e) { EXPECT_EQ(e.SetProperty(32, 2), 0); }, "a|[32=2]b"},
      {"the same paragraph value twice", "a|b|c", 3, 3,
       [](QZWriteEngine& e) {
         EXPECT_EQ(e.SetProperty(32, 2), 0);
         EXPECT_EQ(e.SetProperty(32, 2), 0);
       },
       "a|[32=2]b|[32=0]c"},
      {"a tab stop for one paragraph", "a|b|c", 3, 3,
       [](QZWriteEngine& e) { EXPECT_EQ(e.SetProperty(64, int32_t(MakeTab(40, 1))), 0); },
       "a|[64=16777256]b|[64=40]c"},
      {"delete from inside paragraph 1 to inside paragraph 2", "[33=11]aa|[33=12]bb|[33=13]cc", 1, 4,
       [](QZWriteEngine& e) { EXPECT_EQ(e.DeleteSelection(), 0); }, "[33=11]ab|[33=13]cc"},
      {"delete from the start of paragraph 1 to inside paragraph 2", "[33=11]aa|[33=12]bb|[33=13]cc", 0, 4,
       [](QZWriteEngine& e) { EXPECT_EQ(e.DeleteSelection(), 0); }, "[33=12]b|[33=13]cc"},
      {"delete through paragraph 2's end", "[33=11]aa|[33=12]bb|[33=13]cc|[33=14]dd", 1, 6,
       [](QZWriteEngine& e) { EXPECT_EQ(e.DeleteSelection(), 0); }, "[33=11]acc|[33=14]dd"},
      {"delete keeps the look of what follows", "ab[0=1]cd[0=0]e", 1, 3,
       [](QZWriteEngine& e) { EXPECT_EQ(e.DeleteSelection(), 0); }, "a[0=1]d[0=0]e"},
      {"typing after deleting bold text is bold", "a[0=1]bc[0=0]d", 1, 3,
       [](QZWriteEngine& e) {
         EXPECT_EQ(e.DeleteSelection(), 0);
         EXPECT_EQ(e.InsertChar('X'), 0);
       },
       "a[0=1]X[0=0]d"},
      {"typing over a selection replaces it", "abcd", 1, 3, typeXY, "aXYd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QZWriteEngine engine;
    Fill(&engine, c.text);
    engine.SetSelection(c.start, c.end);
    c.edit(engine);
    EXPECT_EQ(Dump(engine), c.result);
    const int32_t length = engine.GetLength();
    EXPECT_EQ(engine.CountPositions(), length);
  }
}

TEST_F(EngineTest, SelectionsReportWhatTheyHold) {
  QZWriteEngine empty;
  empty.SetSelection(5, 2);
  int32_t start = -1, end = -1;
  empty.GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_FALSE(empty.SelectRange(-1, 0));
  EXPECT_FALSE(empty.SelectRange(0, -1));

  QZWriteEngine engine;
  Fill(&engine, "[1=1]a[1=0]bc d|ef");
  EXPECT_FALSE(engine.SelectRange(3, 2));
  ASSERT_TRUE(engine.SelectRange(0, 3));
  EXPECT_FALSE(engine.IsUniform(1));
  EXPECT_EQ(engine.GetProperty(1), 0);
  EXPECT_EQ(engine.PlainState(), 2);
  EXPECT_TRUE(engine.IsUniform(0));

  engine.SelectAll();
  EXPECT_TRUE(engine.EndOfTextMark());
  EXPECT_EQ(engine.GetParagraphEnds(), 2);
  engine.SetSelection(2, 2);
  EXPECT_FALSE(engine.EndOfTextMark());
  EXPECT_EQ(engine.GetWordStart(), 0);
  EXPECT_EQ(engine.GetWordEnd(), 4);  // the word and one space

  engine.SetSelection(1, 6);
  EXPECT_TRUE(engine.EndsWithParagraphEnd());
  EXPECT_EQ(engine.GetParagraphEnds(), 1);
  EXPECT_FALSE(engine.ReachesTextEnd());
}

TEST_F(EngineTest, ObjectsTakeOnePositionAndPlaceTheCaretAfterThem) {
  QZWriteEngine engine;
  Fill(&engine, "ab");
  engine.SetSelection(1, 1);
  ASSERT_EQ(engine.InsertTab(), 0);
  ASSERT_EQ(engine.InsertSoftHyphen(), 0);
  EXPECT_EQ(Dump(engine), "a{16000}{24002}b");
  EXPECT_EQ(engine.GetLength(), 4);
  int32_t start = 0, end = 0;
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);

  const uint16_t units[] = {'x', 'y', 'z'};
  ASSERT_EQ(engine.InsertText(reinterpret_cast<const uint8_t*>(units), 6, 3), 0);
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(Dump(engine), "a{16000}{24002}xyzb");
  ASSERT_EQ(engine.InsertBreak(qzobj::kPageBreak), 0);
  EXPECT_EQ(engine.CountPositions(), 5);
  engine.SelectAll();
  EXPECT_EQ(engine.GetBreaks(), 1);
}

TEST_F(EngineTest, WalkersStopAtABrokenTail) {
  // An object whose size runs past the end, and a record cut short.
  const uint8_t broken[][16] = {
      {'a', 0, 0, 0, 0x80, 0x3E, 100, 0, 0, 0, 0, 0, 0, 0, 'b', 0},
      {'a', 0, 0, 0, 9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  const int32_t sizes[] = {16, 6};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    QZWriteEngine engine;
    ASSERT_EQ(engine.InsertBytes(0, broken[i], sizes[i]), 0);
    EXPECT_EQ(engine.CountPositions(), 1);
    EXPECT_EQ(Dump(engine), "a<broken>");
    engine.SelectAll();
    int32_t start = 0, end = 0;
    engine.GetSelection(&start, &end);
    EXPECT_EQ(end, 1);
  }
}

}  // namespace
