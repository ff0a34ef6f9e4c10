// The styled-text engine: typing with attributes, paragraph attributes,
// deletions that merge paragraphs, selections, objects, walkers over a
// damaged text, and its stored form with repair and upgrades.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "framework/plugin/vpicture_holder.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/stream_support.h"
#include "tests/plugins/qzwrite/model/memory_chunks.h"

namespace {

// The text as a readable string: characters as they are (13 as '|'),
// records as [code=value], objects as {kind}.
std::string Dump(const QZWriteEngine& engine) {
  // Offsets here count bytes, not positions, so the walk moves on by each item's own size: 2 for a
  // character, 8 for a record, 12 plus the payload for an object.
  std::string out;
  for (int32_t offset = 0;;) {
    const QZWriteEngine::Item item = engine.ItemAt(offset);
    if (item.kind == QZWriteEngine::Item::kEnd) break;
    // A broken item ends the walk, because its size can't be used to find the next one. The mark
    // goes into the result, so a damaged tail shows up in a comparison instead of looking like a
    // plain end.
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
  // Counts the characters and paragraph ends alone. Records take bytes but no position, so
  // "a[0=1]b" gives 12 bytes and 2 positions.
  int32_t positions = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '[' opens a record wherever it stands, so this notation can't hold a literal bracket, and
    // an object can't be written in it at all.
    if (text[i] == '[') {
      const size_t eq = text.find('=', i), close = text.find(']', i);
      const uint16_t code = uint16_t(std::stoi(text.substr(i + 1, eq - i - 1)));
      const int32_t value = std::stoi(text.substr(eq + 1, close - eq - 1));
      // A record is a zero unit, a 16-bit code and a 32-bit value. "[0=1]" becomes 00 00, 00 00,
      // 01 00 00 00. The leading zero unit is what sets it apart from a character.
      uint8_t record[8] = {};
      std::memcpy(record + 2, &code, 2);
      std::memcpy(record + 4, &value, 4);
      bytes.insert(bytes.end(), record, record + 8);
      // Leaves i on the ']' so that the loop's own step moves past it.
      i = close;
      continue;
    }
    const uint16_t unit = text[i] == '|' ? 13 : uint16_t(uint8_t(text[i]));
    bytes.push_back(uint8_t(unit));
    bytes.push_back(uint8_t(unit >> 8));
    ++positions;
  }
  // The bytes go in below the level of selections and typing, so the engine receives the very
  // records of the notation, with none added or dropped. The recount that follows checks that the
  // engine splits these bytes into the same items.
  ASSERT_EQ(engine->InsertBytes(0, bytes.data(), int32_t(bytes.size())), 0);
  EXPECT_EQ(engine->CountPositions(), positions);
}

int32_t Get32At(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t value;
  // Copied rather than read through a cast pointer, since the offsets asked for need not be
  // aligned to 4 bytes.
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

class QZWriteEngineTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
};

TEST_F(QZWriteEngineTest, EditsGiveExactlyTheRecordsTheyNeed) {
  // The start and end are positions in the text without its records. In "a[0=1]b[0=0]c" position 2
  // lies after b, whatever records stand around it.
  struct Case {
    const char* name;
    const char* text;
    int32_t start, end;
    std::function<void(QZWriteEngine&)> edit;
    const char* result;
  };
  // Two characters, so that the second one shows where the first left the caret and its
  // attributes. A run that closed after X would give [0=1]X[0=0][0=1]Y.
  const auto typeXY = [](QZWriteEngine& e) {
    EXPECT_EQ(e.InsertChar('X'), 0);
    EXPECT_EQ(e.InsertChar('Y'), 0);
  };
  const Case cases[] = {
      {"typing bold inside plain text", "abcd", 2, 2,
       [&](QZWriteEngine& e) {
         // With nothing selected there is no text to change, so the value waits for the characters
         // typed next. X then needs an opening record, and c needs [0=0] to stay as it was.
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
         // Position 3 in "a|b|c" lies between b and its paragraph end. A paragraph code covers the
         // whole paragraph around the caret, so its record goes in front of b, and c gets [32=0]
         // to keep its old value.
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
         // Once bc is gone, no bold character is left and the two records around it cancel out.
         // The value must live on in the selection for X to be typed in bold.
         EXPECT_EQ(e.DeleteSelection(), 0);
         EXPECT_EQ(e.InsertChar('X'), 0);
       },
       "a[0=1]X[0=0]d"},
      {"typing over a selection replaces it", "abcd", 1, 3, typeXY, "aXYd"},
      {"a tab list for the middle paragraph", "a|b|c", 3, 3,
       [](QZWriteEngine& e) {
         QZWriteTabs tabs;
         // A stop is packed with its kind in the top byte and its position below: kind 1 at 40 is
         // 0x01000028, or 16777256. The [64=40] in front of c is the same position with kind 0,
         // which takes the stop away again for the paragraphs after b.
         tabs.SetTab(MakeTab(40, 1));
         EXPECT_EQ(e.SetTabs(tabs), 0);
       },
       "a|[64=16777256]b|[64=40]c"},
      {"a tab list replacing another", "a|[64=16777226]b|[64=10]c", 3, 3,
       [](QZWriteEngine& e) {
         // The paragraph already has a stop at 10 (16777226 is 0x0100000A). Setting a list
         // replaces the old one, so both the record that set 10 and the one that cleared it in
         // front of c have to go.
         QZWriteTabs tabs;
         tabs.SetTab(MakeTab(40, 1));
         EXPECT_EQ(e.SetTabs(tabs), 0);
       },
       "a|[64=16777256]b|[64=40]c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QZWriteEngine engine;
    Fill(&engine, c.text);
    engine.SetSelection(c.start, c.end);
    c.edit(engine);
    EXPECT_EQ(Dump(engine), c.result);
    // Taken before CountPositions runs, so that the length the edits kept up to date is compared
    // with a count made from the bytes.
    const int32_t length = engine.GetLength();
    EXPECT_EQ(engine.CountPositions(), length);
  }
}

TEST_F(QZWriteEngineTest, SelectionsReportWhatTheyHold) {
  QZWriteEngine empty;
  // Both ends lie past the empty text, and in the wrong order. SetSelection brings them into
  // range, where SelectRange below answers false for bad arguments.
  empty.SetSelection(5, 2);
  int32_t start = -1, end = -1;
  empty.GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_FALSE(empty.SelectRange(-1, 0));
  EXPECT_FALSE(empty.SelectRange(0, -1));

  QZWriteEngine engine;
  // The positions are a 0, b 1, c 2, the space 3, d 4, the paragraph end 5, e 6 and f 7, which
  // makes a length of 8.
  Fill(&engine, "[1=1]a[1=0]bc d|ef");
  EXPECT_FALSE(engine.SelectRange(3, 2));
  ASSERT_TRUE(engine.SelectRange(0, 3));
  // The range 0 to 3 holds a with value 1 and bc with value 0, so attribute 1 is mixed. Attribute
  // 0 has no record here and stays uniform.
  EXPECT_FALSE(engine.IsUniform(1));
  EXPECT_EQ(engine.GetProperty(1), 0);
  EXPECT_EQ(engine.PlainState(), 2);
  EXPECT_TRUE(engine.IsUniform(0));

  engine.SelectAll();
  EXPECT_TRUE(engine.EndOfTextMark());
  // The text holds one paragraph end. The second one counted is the mark after the last character,
  // which SelectAll takes in as well.
  EXPECT_EQ(engine.GetParagraphEnds(), 2);
  engine.SetSelection(2, 2);
  EXPECT_FALSE(engine.EndOfTextMark());
  EXPECT_EQ(engine.GetWordStart(), 0);
  EXPECT_EQ(engine.GetWordEnd(), 4);  // the word and one space

  // From b to just past the paragraph end at 5. The selection ends on a paragraph boundary, yet
  // short of the text's end at 8.
  engine.SetSelection(1, 6);
  EXPECT_TRUE(engine.EndsWithParagraphEnd());
  EXPECT_EQ(engine.GetParagraphEnds(), 1);
  EXPECT_FALSE(engine.ReachesTextEnd());
}

TEST_F(QZWriteEngineTest, BordersBoxAGroupOfParagraphs) {
  QZWriteEngine engine;
  Fill(&engine, "a|b|c|d");
  engine.SetSelection(2, 5);  // the paragraphs b and c
  ASSERT_EQ(engine.SetBorders(1, 1), 0);
  int32_t start = 0, end = 0;
  // The border codes differ between the two paragraphs, so they can't be set by one call over the
  // whole range. Whatever selections are used on the way, the caller's own must be back
  // afterwards.
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  // left, right, top, bottom per paragraph
  const int32_t expected[4][4] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
  // Inside the group b has a top border and no bottom one, and c has both, so a single line
  // separates them instead of two. The neighbours a and d must stay without borders.
  for (int32_t paragraph = 0; paragraph < 4; ++paragraph) {
    SCOPED_TRACE(paragraph);
    // Each paragraph is one character and its end, so paragraph n starts at position 2n.
    engine.SetSelection(2 * paragraph, 2 * paragraph);
    for (int16_t code = 41; code <= 44; ++code) EXPECT_EQ(engine.GetProperty(code), expected[paragraph][code - 41]);
  }
  // Saving and restoring a selection keeps its typing attributes.
  engine.SetSelection(1, 1);
  // Nothing is typed after this, so the value 1 stands in no record of the text. The selection
  // alone holds it, and after SelectAll it can come back only from what was saved.
  ASSERT_EQ(engine.SetProperty(0, 1), 0);
  engine.SaveSelection(&start, &end);
  engine.SelectAll();
  engine.RestoreSelection();
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(engine.GetProperty(0), 1);
}

TEST_F(QZWriteEngineTest, ObjectsTakeOnePositionAndPlaceTheCaretAfterThem) {
  QZWriteEngine engine;
  Fill(&engine, "ab");
  engine.SetSelection(1, 1);
  ASSERT_EQ(engine.InsertTab(), 0);
  // Both inserts start from a caret at 1. Each object takes one position and leaves the caret
  // behind it, so the hyphen follows the tab and the caret ends at 1 + 2 = 3.
  ASSERT_EQ(engine.InsertSoftHyphen(), 0);
  EXPECT_EQ(Dump(engine), "a{16000}{24002}b");
  EXPECT_EQ(engine.GetLength(), 4);
  int32_t start = 0, end = 0;
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);

  const uint16_t units[] = {'x', 'y', 'z'};
  // The arguments give the size twice, as 6 bytes and as 3 positions. Unlike typing, this leaves
  // the inserted text selected, from 3 to 6.
  ASSERT_EQ(engine.InsertText(reinterpret_cast<const uint8_t*>(units), 6, 3), 0);
  engine.GetSelection(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(Dump(engine), "a{16000}{24002}xyzb");
  // An object whose shown text would start past its payload is refused.
  const uint8_t zeros[14] = {};
  // The payload has 14 bytes, so 14 is the last start allowed for the shown text, meaning that
  // there is none. The refusal has to come before the selected xyz is removed, as the unchanged
  // text shows.
  EXPECT_EQ(engine.InsertObject(qzobj::kTab, zeros, 14, 15, true), kQZWriteBadRange);
  EXPECT_EQ(Dump(engine), "a{16000}{24002}xyzb");
  // The selection still holds xyz, so the break takes its place: a, tab, hyphen, break and b make
  // 5 positions.
  ASSERT_EQ(engine.InsertBreak(qzobj::kPageBreak), 0);
  EXPECT_EQ(engine.CountPositions(), 5);
  engine.SelectAll();
  EXPECT_EQ(engine.GetBreaks(), 1);
}

TEST_F(QZWriteEngineTest, WalkersStopAtABrokenTail) {
  // An object whose size runs past the end, and a record cut short.
  const uint8_t broken[][16] = {
      {'a', 0, 0, 0, 0x80, 0x3E, 100, 0, 0, 0, 0, 0, 0, 0, 'b', 0},
      {'a', 0, 0, 0, 9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // How many bytes of each row are used. The first row's object claims a payload of 100 bytes
  // where 2 remain. The second stops after its code, so the value is missing, and the rest of that
  // row is padding.
  const int32_t sizes[] = {16, 6};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    QZWriteEngine engine;
    // Raw bytes are accepted without a look at their structure. It is up to each walk over them to
    // notice the damage and stop.
    ASSERT_EQ(engine.InsertBytes(0, broken[i], sizes[i]), 0);
    EXPECT_EQ(engine.CountPositions(), 1);
    EXPECT_EQ(Dump(engine), "a<broken>");
    // Selecting everything reaches just the part that can be walked: the end is 1, after a, and
    // not somewhere in the broken bytes.
    engine.SelectAll();
    int32_t start = 0, end = 0;
    engine.GetSelection(&start, &end);
    EXPECT_EQ(end, 1);
  }
}

using qzwrite_test::Bytes;

// A long text with records all along: bold runs, sizes, paragraphs with
// their own alignment and tab stops, and word breaks.
std::string LongText() {
  std::string text;
  // Each round adds 20 positions: 12 letters, spaces and hyphens, a separator, and the 7 letters
  // at the end. The 70 rounds make 1400, with a paragraph end in every seventh round, at 132, 272
  // and so on.
  for (int32_t i = 0; i < 70; ++i) {
    if (i % 7 == 0) text += "[32=" + std::to_string(i % 4) + "][64=" + std::to_string(0x01000000 + 10 * i) + "]";
    text += "ab[0=" + std::to_string(i % 2) + "]cd ef[8=" + std::to_string(9 + i % 5) + "]gh-ij";
    text += i % 7 == 6 ? "|" : " ";
    text += "klmnopq";
  }
  return text;
}

// What a selection reports, from the attributes to the word and paragraph.
std::string Report(QZWriteEngine& engine, int32_t start, int32_t end) {
  // The calls below answer for the current selection, so it has to be set first. The string puts
  // all the answers into one value that two engines can be compared by.
  engine.SetSelection(start, end);
  std::string out = std::to_string(engine.GetStartOffset()) + "/" + std::to_string(engine.GetEndOffset()) + "/" +
                    std::to_string(engine.GetParagraphStart()) + "/" + std::to_string(engine.GetWordStart()) + "/" +
                    std::to_string(engine.GetWordEnd()) + ":";
  // Codes without a record in the text are asked for too, so a walk that picks up a stray value
  // shows as well.
  for (int16_t code = 0; code <= 45; ++code) out += std::to_string(engine.GetProperty(code)) + ",";
  for (const QZWriteTabs* tabs : {&engine.BeforeTabs(), &engine.SelectionTabs(), &engine.AfterTabs()})
    out += "t" + std::to_string(tabs->GetCount()) + (tabs->GetCount() > 0 ? "@" + std::to_string(tabs->GetAt(0)) : "");
  return out;
}

TEST_F(QZWriteEngineTest, TheRememberedWalkGivesWhatAWalkFromTheStartGives) {
  QZWriteEngine engine;
  Fill(&engine, LongText());
  const int32_t length = engine.GetLength();
  ASSERT_GT(length, 1200);
  // Where the state is made, kept and dropped.
  engine.SetSelection(1000, 1000);
  // The engine remembers the state of its walk 512 positions before the selection: 1000 - 512 =
  // 488. A later selection nearby can resume there instead of at the start of the text.
  EXPECT_EQ(engine.GetScanStatePosition(), 488);
  engine.SetSelection(1050, 1060);
  // Close enough to keep the old place: it does not move on to 1050 - 512 = 538.
  EXPECT_EQ(engine.GetScanStatePosition(), 488);
  engine.SetSelection(1100, 1100);
  // Farther on, a new place is taken: 1100 - 512 = 588.
  EXPECT_EQ(engine.GetScanStatePosition(), 588);
  engine.SetSelection(300, 300);
  // 300 lies before the remembered place, so nothing there can be used, and it is less than 512
  // from the start, which leaves 0.
  EXPECT_EQ(engine.GetScanStatePosition(), 0);

  // Selections here and there, each against a text that remembers nothing.
  const int32_t places[] = {1000, 1001, 1050, 990, 600, 1100, 1163, 1164, length - 1, length, 700, 513, 512, 1200};
  // The places jump forwards and backwards, so the one engine has to both resume and start over.
  // 513 and 512 lie on the edge, where the place to remember would be 1 and 0.
  for (int32_t p : places) {
    SCOPED_TRACE(p);
    QZWriteEngine fresh;
    Fill(&fresh, LongText());
    // Three positions are selected, cut off at the end of the text: at the last place the range is
    // empty. The fresh engine has made no selection before this one, so it has no earlier state to
    // resume from.
    const std::string expected = Report(fresh, p, p + 3 > length ? length : p + 3);
    EXPECT_EQ(Report(engine, p, p + 3 > length ? length : p + 3), expected);
  }

  // A change before the remembered place drops it; one after it keeps it.
  engine.SetSelection(1100, 1100);
  ASSERT_EQ(engine.GetScanStatePosition(), 588);
  // The last character's two bytes. They lie far behind position 588, so what was found up to
  // there still holds after the removal.
  const int32_t late = engine.GetBytesUsed() - 2;
  ASSERT_EQ(engine.RemoveBytes(late, 2), 0);
  EXPECT_EQ(engine.GetScanStatePosition(), 588);
  // The record [1=1], put in front of the whole text. The state remembered at 588 was gathered
  // without it, and a walk resumed from there would answer 0 for attribute 1.
  const uint8_t italic[8] = {0, 0, 1, 0, 1, 0, 0, 0};
  ASSERT_EQ(engine.InsertBytes(0, italic, 8), 0);
  EXPECT_EQ(engine.GetScanStatePosition(), 0);
  engine.SetSelection(1100, 1100);
  EXPECT_EQ(engine.GetProperty(1), 1);
  // An attribute written over a range, seen by walks that resume.
  engine.SetSelection(700, 710);
  ASSERT_EQ(engine.SetProperty(4, 2), 0);
  // Makes a new state at 1150 - 512 = 638, which lies before the changed range. The next selection
  // resumes there and must pass the record opening at 700 and the one closing at 710 to arrive at
  // 0.
  engine.SetSelection(1150, 1150);
  engine.SetSelection(1160, 1160);
  EXPECT_EQ(engine.GetScanStatePosition(), 638);
  EXPECT_EQ(engine.GetProperty(4), 0);
  engine.SetSelection(705, 705);
  EXPECT_EQ(engine.GetProperty(4), 2);
}

// Typing and inserting objects move the caret without walking the text
// again: what they keep must be what a walk from the start finds.
TEST_F(QZWriteEngineTest, TypingKeepsTheCaretAsAWalkWouldFindIt) {
  struct Case {
    const char* text;
    int32_t at;
    int16_t code;  // a typing attribute set first (-1: none)
    int32_t value;
    const char* typed;
  };
  const Case cases[] = {
      {"abcd", 2, -1, 0, "xy z"},
      {"ab[0=1]cd[0=0]ef", 2, -1, 0, "x y"},
      {"ab[0=1]cd[0=0]ef", 2, 0, 0, "xy"},
      {"abcd", 2, 1, 1, "x-y"},
      {"[32=2]ab|[32=1][64=16777236]cd|ef", 3, 8, 20, "xy"},
      {"ab|[1=1]cd", 3, -1, 0, "x y"},
      {"ab|[1=1]cd", 3, 0, 1, "xy"},
      {"abc", 3, 0, 1, "x y"},
      {"", 0, 4, 2, "xy"},
      {"ab cd", 2, -1, 0, ".,"},
      {"ab[0=1]cd", 2, 1, 1, "x\ty~z"},
      {"ab", 2, 0, 1, "\t~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.at));
    QZWriteEngine engine;
    Fill(&engine, c.text);
    engine.SetSelection(c.at, c.at);
    // Setting a value on a bare caret gives what is typed next a look that may differ from its
    // surroundings, so that typing has to write records too.
    if (c.code >= 0) {
      ASSERT_EQ(engine.SetProperty(c.code, c.value), 0);
    }
    // The comparison runs after each keystroke, not just at the end, so that a wrong value can't
    // be hidden by the next insertion.
    for (const char* t = c.typed; *t != 0; ++t) {
      // A tab object for '\t', a soft hyphen for '~', else the character.
      ASSERT_EQ(*t == '\t' ? engine.InsertTab() : *t == '~' ? engine.InsertSoftHyphen() : engine.InsertChar(uint16_t(*t)),
                0);
      int32_t start = 0, end = 0;
      engine.GetSelection(&start, &end);
      // A second engine gets the same bytes and the same selection without any typing. What it
      // answers comes from walking the text, which makes it the measure for the values the first
      // engine carried along.
      QZWriteEngine walked;
      const std::vector<uint8_t> bytes = engine.GetBytes();
      ASSERT_EQ(walked.InsertBytes(0, bytes.data(), int32_t(bytes.size())), 0);
      // The result is not needed. The bytes came in raw, and the positions are counted before a
      // selection is made in them.
      walked.CountPositions();
      walked.SetSelection(start, end);
      EXPECT_EQ(engine.GetLength(), walked.GetLength());
      EXPECT_EQ(engine.GetStartOffset(), walked.GetStartOffset());
      EXPECT_EQ(engine.GetEndOffset(), walked.GetEndOffset());
      EXPECT_EQ(engine.GetParagraphStartOffset(), walked.GetParagraphStartOffset());
      EXPECT_EQ(engine.GetParagraphRangeEndOffset(), walked.GetParagraphRangeEndOffset());
      EXPECT_EQ(engine.GetParagraphRangeEnd(), walked.GetParagraphRangeEnd());
      EXPECT_EQ(engine.GetWordStart(), walked.GetWordStart());
      EXPECT_EQ(engine.GetWordEnd(), walked.GetWordEnd());
      EXPECT_EQ(engine.ReachesTextEnd(), walked.ReachesTextEnd());
      // Three sets of attributes are compared: the ones in force before the selection, after it,
      // and of the selection itself. The next insertion needs them to choose its records, so a
      // difference here would become a wrong record later.
      for (int16_t code = 0; code <= 45; ++code) {
        EXPECT_EQ(engine.Before().Get(code), walked.Before().Get(code)) << code;
        EXPECT_EQ(engine.After().Get(code), walked.After().Get(code)) << code;
        EXPECT_EQ(engine.GetProperty(code), walked.GetProperty(code)) << code;
      }
      EXPECT_FALSE(engine.BeforeTabs().Differs(walked.BeforeTabs()));
      EXPECT_FALSE(engine.SelectionTabs().Differs(walked.SelectionTabs()));
    }
  }
}

TEST_F(QZWriteEngineTest, CaseChangesTouchOnlyTheSelectedCharacters) {
  ConverterFixture converter;
  struct Case {
    const char* text;
    int32_t start, end, mode;
    const char* result;
  };
  // Mode 0 makes lower case, 1 upper case, 2 a capital at each word's start with the rest lowered,
  // and 3 swaps the two. In mode 2 a hyphen ends a word, so "x-ray" becomes "X-Ray".
  const Case cases[] = {
      {"Hello WORLD|x", 0, 13, 0, "hello world|x"},
      {"Hello world|x", 0, 11, 1, "HELLO WORLD|x"},
      {"hello wORLD x-ray|ok", 0, 17, 2, "Hello World X-Ray|ok"},
      // The selection starts inside a word: its first character stays low.
      {"heLLO", 2, 5, 2, "hello"},
      // After a record a character starts a word.
      {"ab[0=1]cd", 0, 4, 2, "Ab[0=1]Cd"},
      {"Hello 4u", 0, 8, 3, "hELLO 4U"},
      {"abc", 1, 2, 1, "aBc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QZWriteEngine engine;
    Fill(&engine, c.text);
    engine.SetSelection(c.start, c.end);
    ASSERT_EQ(engine.ChangeCase(c.mode), 0);
    EXPECT_EQ(Dump(engine), c.result);
    // Changing case replaces units one for one, so the positions don't move and the selection must
    // be exactly what it was.
    int32_t start = 0, end = 0;
    engine.GetSelection(&start, &end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
  // Letters beyond the first 128 units go through the framework's tables.
  QZWriteEngine engine;
  const uint16_t units[] = {0xE9, 'a'};
  ASSERT_EQ(engine.InsertBytes(0, units, 4), 0);
  engine.CountPositions();
  engine.SelectAll();
  ASSERT_EQ(engine.ChangeCase(1), 0);
  // ItemAt takes byte offsets, so the second character is found at 2.
  EXPECT_EQ(engine.ItemAt(0).unit, 0xC9);
  EXPECT_EQ(engine.ItemAt(2).unit, 'A');
}

// A picture object's payload: sizes, order code, option flag, mode, cache,
// then a stream of two bytes.
Bytes PicturePayload(int32_t width, int32_t height, uint8_t option) {
  // The payload is 26 bytes: four sizes in 16, then 4 bytes of codes, the 4-byte cache field and 2
  // bytes of stream. Tests that build objects by hand rely on this length.
  return qzwrite_test::Cat({qzwrite_test::Num(uint32_t(width), 4, false), qzwrite_test::Num(uint32_t(height), 4, false),
                            qzwrite_test::Num(uint32_t(width), 4, false), qzwrite_test::Num(uint32_t(height), 4, false),
                            {2, option, 5, 0}, qzwrite_test::Num(0, 4, false), {0xAB, 0xCD}});
}

// An expression's payload: 4 private bytes, then the reference text and the
// value text (order flag 0).
Bytes ExpressionPayload(const Bytes& reference, const Bytes& value) {
  // The sizes and the texts come in different orders: the value's size is given before the
  // reference's, but the reference text comes first. The sizes, flags and private bytes take 18
  // bytes, so with an empty reference the value starts at 18.
  return qzwrite_test::Cat({qzwrite_test::Num(4, 4, false), qzwrite_test::Num(uint32_t(value.size()), 4, false),
                            qzwrite_test::Num(uint32_t(reference.size()), 4, false), {0, 0}, {1, 2, 3, 4}, reference,
                            value});
}

Bytes ObjectBytes(uint16_t kind, const Bytes& payload, int32_t shown) {
  // An object's header takes 12 bytes: the zero unit, the kind, the payload's size, and the offset
  // in the payload where the shown text starts. Offsets into a payload are therefore taken from 12
  // bytes after the object.
  return qzwrite_test::Cat({qzwrite_test::Num(0, 2, false), qzwrite_test::Num(kind, 2, false),
                            qzwrite_test::Num(uint32_t(payload.size()), 4, false),
                            qzwrite_test::Num(uint32_t(shown), 4, false), payload});
}

TEST_F(QZWriteEngineTest, PicturesAreSelectedAsOneAndKeepTheirHolders) {
  QZWriteEngine engine;
  Fill(&engine, "ab");
  engine.SetSelection(1, 1);
  const Bytes picture = PicturePayload(40, 30, 1);
  ASSERT_EQ(engine.InsertObject(qzobj::kPicture, picture.data(), int32_t(picture.size()), int32_t(picture.size()), true),
            0);
  // An expression whose value is that picture, and one whose value is text.
  const Bytes inPicture = ObjectBytes(qzobj::kPicture, picture, int32_t(picture.size()));
  // The value is a whole picture object with its own 12-byte header, nested in the payload of the
  // expression.
  const Bytes valued = ExpressionPayload({}, inPicture);
  ASSERT_EQ(engine.InsertObject(qzobj::kExpression, valued.data(), int32_t(valued.size()), 18, true), 0);
  const Bytes texted = ExpressionPayload({}, qzwrite_test::Num('z', 2, false));
  ASSERT_EQ(engine.InsertObject(qzobj::kExpression, texted.data(), int32_t(texted.size()), 18, true), 0);
  EXPECT_EQ(engine.GetLength(), 5);
  const struct {
    int32_t start, end;
    bool picture;
  } selections[] = {{1, 2, true}, {2, 3, true}, {3, 4, false}, {1, 3, false}, {0, 1, false}, {1, 1, false}};
  // A picture selection is exactly one object that is a picture or has one as its value. Two such
  // objects together, a plain character and a bare caret don't count.
  for (const auto& s : selections) {
    engine.SetSelection(s.start, s.end);
    EXPECT_EQ(engine.IsPictureSelection(), s.picture) << s.start << "-" << s.end;
  }

  // The holder's number goes into the cache field; the stored form has 0.
  const int32_t at = 2;  // after 'a'
  // The plain pointer is kept just to compare with. The engine takes ownership through the
  // unique_ptr in the next call.
  auto* holder = new VPictureHolder(nullptr);
  EXPECT_EQ(engine.HoldPicture(at, std::unique_ptr<VPictureHolder>(holder)), 1);
  EXPECT_EQ(engine.GetPictureHolder(at), holder);
  // A second holder for the same picture takes the first one's place.
  holder = new VPictureHolder(nullptr);
  EXPECT_EQ(engine.HoldPicture(at, std::unique_ptr<VPictureHolder>(holder)), 1);
  EXPECT_EQ(engine.GetPictureHolder(at), holder);
  // The number is written into the text itself, which is how the engine finds the holder for a
  // picture. The second holder reuses number 1, so this field didn't have to change.
  EXPECT_EQ(Get32At(engine.GetBytes(), size_t(at) + 12 + kPictureCache), 1);
  EXPECT_EQ(engine.HoldPicture(0, std::make_unique<VPictureHolder>(nullptr)), 0);  // a character
  EXPECT_EQ(engine.GetPictureHolder(0), nullptr);
  // The number means something only to this engine in memory, so it is left out of the stored
  // form. The body is written without a header, which keeps the picture at the same offset.
  const Bytes stored = qzwrite_test::Written(false, [&](VStream* s) { EXPECT_TRUE(engine.WriteBody(s)); });
  EXPECT_EQ(Get32At(stored, size_t(at) + 12 + kPictureCache), 0);
  engine.Clear();
  const Bytes again = ObjectBytes(qzobj::kPicture, picture, int32_t(picture.size()));
  ASSERT_EQ(engine.InsertBytes(0, again.data(), int32_t(again.size())), 0);
  const int32_t one = 1;
  // Writes by hand the number that was good before Clear. If the old holders had stayed, this new
  // picture would find one that belongs to another.
  ASSERT_EQ(engine.ReplaceBytes(12 + kPictureCache, &one, 4), 0);
  EXPECT_EQ(engine.GetPictureHolder(0), nullptr);  // the holders went with the text
}

using qzwrite_test::Bytes;
using qzwrite_test::Cat;
using qzwrite_test::Num;
using qzwrite_test::Tag;

// Reads a stored text the way a document does; answers whether it read.
bool ReadStored(QZWriteEngine* engine, const Bytes& record, bool* damaged, bool* swapped) {
  bool read = false;
  // The style sheets that count as present; Repair is also told that there are 4 fonts. The repair
  // cases below depend on both: font 9 and style sheet 7 must be unknown here.
  const int16_t styles[] = {1, 3};
  qzwrite_test::ReadFrom(record, [&](VStream* s) {
    int32_t start = 0, end = 0;
    // The order of these steps matters. The header tells the byte order, and the body is swapped
    // before Repair, which needs readable codes and sizes. Conversion then works on a mended text,
    // and the selection comes last, when the positions are final.
    if (!engine->ReadHeader(s, &start, &end, swapped)) return;
    if (!engine->ReadBody(s, s->GetSize() - s->GetPosition())) return;
    if (*swapped) engine->SwapByteOrder();
    engine->Repair(4, styles, 2, damaged);
    engine->ConvertAfterLoad();
    engine->SetSelection(start, end);
    read = true;
  });
  return read;
}

// A record's header in either order, then the body bytes as given.
Bytes Stored(bool big, const char* version, int32_t length, const Bytes& body) {
  // The header takes 21 bytes: tag, version, length, selection start and end at 4 each, and one
  // more byte. Only the header follows the flag for the order, so the caller has to give a body in
  // the same order.
  return Cat({Tag("wENG", big), Tag(version, big), Num(uint32_t(length), 4, big), Num(0, 4, big), Num(0, 4, big),
              {0}, body});
}

// Machine-order units and records for hand-made bodies.
Bytes U(uint16_t unit) { return Num(unit, 2, false); }
Bytes R(uint16_t code, int32_t value) { return Cat({U(0), U(code), Num(uint32_t(value), 4, false)}); }
// The size and the shown offset are passed apart from the payload, so that a test can state
// numbers that don't fit the bytes that follow.
Bytes O(uint16_t kind, int32_t size, int32_t shown, const Bytes& payload) {
  return Cat({U(0), U(kind), Num(uint32_t(size), 4, false), Num(uint32_t(shown), 4, false), payload});
}

TEST_F(QZWriteEngineTest, AStoredTextReadsBackTheSame) {
  QZWriteEngine engine;
  Fill(&engine, "[35=48][64=16777256]a[0=1]b[0=0]c|d");
  // Selects bc, which the tab replaces. Selecting the tab afterwards gives the header a selection
  // other than 0 to carry.
  engine.SetSelection(1, 3);
  ASSERT_EQ(engine.InsertTab(), 0);
  engine.SetSelection(1, 2);
  const Bytes record = qzwrite_test::Written(false, [&](VStream* s) {
    EXPECT_TRUE(engine.WriteHeader(s));
    EXPECT_TRUE(engine.WriteBody(s));
  });
  // Lengths in twips and tab positions in points on the way.
  EXPECT_EQ(Get32At(record, 21 + 4), 720);
  // The second record's value starts 8 + 4 bytes into the body, and its position is the low 16
  // bits: 40 pixels * 72 / 96 = 30 points. The indent before it was 48 * 15 = 720 twips.
  EXPECT_EQ(int16_t(record[21 + 12] | (record[21 + 13] << 8)), 30);
  QZWriteEngine read;
  // Set to true so that the check below proves that reading writes the flag even when the order is
  // the machine's own.
  bool damaged = false, swapped = true;
  ASSERT_TRUE(ReadStored(&read, record, &damaged, &swapped));
  EXPECT_FALSE(damaged);
  EXPECT_FALSE(swapped);
  // Equal bytes mean that both units convert back without loss: 720 / 15 = 48 and 30 * 96 / 72 =
  // 40.
  EXPECT_EQ(read.GetBytes(), engine.GetBytes());
  int32_t start = 0, end = 0;
  read.GetSelection(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 2);
}

TEST_F(QZWriteEngineTest, StoredTextsFromTheOtherOrderAndOlderVersions) {
  // Big-endian: bold "ab", a 40-point tab stop, a page number of style 3
  // with its total-pages flag.
  const Bytes pageNumber = Cat({Num(4, 4, true), Num(0, 4, true), Num(0, 4, true), {0, 0},
                                Num(0x80000003u, 4, true)});
  // A tab record's value is not swapped as one 32-bit number. The position is a 16-bit number and
  // is swapped, while the kind stays in the last byte: 00 1E 00 01 becomes 1E 00 00 01, kind 1 at
  // 30 points, which is then 40 pixels.
  const Bytes big = Stored(true, "0106", 3,
                           Cat({Num(0, 2, true), Num(0, 2, true), Num(1, 4, true), Num('a', 2, true), Num('b', 2, true),
                                Num(0, 2, true), Num(64, 2, true), Num(30, 2, true), {0, 1},
                                Num(0, 2, true), Num(24000, 2, true), Num(18, 4, true), Num(18, 4, true), pageNumber}));
  QZWriteEngine engine;
  bool damaged = false, swapped = false;
  ASSERT_TRUE(ReadStored(&engine, big, &damaged, &swapped));
  EXPECT_TRUE(swapped);
  EXPECT_FALSE(damaged);
  // The tab record stood inside its paragraph: it moves to the start.
  EXPECT_EQ(Dump(engine), "[64=16777256][0=1]ab{24000}");
  const Bytes bytes = engine.GetBytes();
  // The page number's private bytes are rearranged, not just swapped. 0x80000003 has the flag in
  // the top bit and style 3 at the bottom; afterwards the style is in the top four bits and the
  // flag in the lowest.
  EXPECT_EQ(Get32At(bytes, bytes.size() - 4), int32_t(0x30000001));

  // Version '0103': a 10-byte tab and a page break of two 13 units.
  const Bytes old = Stored(false, "0103", 3,
                           Cat({U('a'), O(16000, 10, 10, Bytes(10, 0)), O(24004, 4, 0, Cat({U(13), U(13)})), U('b')}));
  QZWriteEngine upgraded;
  ASSERT_TRUE(ReadStored(&upgraded, old, &damaged, &swapped));
  EXPECT_FALSE(damaged);
  EXPECT_EQ(Dump(upgraded), "a{16000}{24004}b");
  // For an object the item's value is its payload size. The tab grew from 10 bytes to 14, so the
  // break now starts at 2 + 12 + 14 = 28, where its payload has shrunk from two units to one.
  EXPECT_EQ(upgraded.ItemAt(2).value, 14);
  EXPECT_EQ(upgraded.ItemAt(2 + 26).value, 2);
  EXPECT_EQ(upgraded.GetVersion(), QZWriteTag("0106"));
  // The header said 3, but the text has four positions: a, the tab, the break and b. The length is
  // counted from what was read, not taken from the header.
  EXPECT_EQ(upgraded.GetLength(), 4);

  // Another tag or version is refused.
  for (const char* version : {"0102", "0107"}) {
    // The two versions lie just outside the range that is read: one below '0103', one above
    // '0106'.
    QZWriteEngine refused;
    EXPECT_FALSE(ReadStored(&refused, Stored(false, version, 0, {}), &damaged, &swapped)) << version;
  }
}

TEST_F(QZWriteEngineTest, RepairMendsOrDropsWhatIsWrong) {
  struct Case {
    const char* name;
    Bytes body;
    const char* result;
    bool damaged;
  };
  // The damaged flag tells wrong data from untidy data. A record that repeats the value in force
  // is dropped, and an indent inside its paragraph moves to the start, both without a report. What
  // can't be valid is replaced or removed and reported. Where the end is cut off, the text before
  // it is kept.
  const Case cases[] = {
      {"a typed tab character", Cat({U('a'), U(9), U('b')}), "a?b", true},
      {"a repeated bold record", Cat({R(0, 1), U('a'), R(0, 1), U('b')}), "[0=1]ab", false},
      {"a record of the value in force", Cat({R(8, 12), U('a')}), "a", false},
      {"a left indent after the first character", Cat({U('a'), U(13), U('b'), R(35, 720), U('c')}), "a|[35=48]bc",
       false},
      {"a record without attribute", Cat({R(20, 1), U('a')}), "a", true},
      {"a font past the table", Cat({R(7, 9), U('a')}), "a", true},
      {"a missing style sheet", Cat({R(15, 7), U('a')}), "a", true},
      {"a tab of kind 6", Cat({R(64, 0x06000010), U('a')}), "a", true},
      {"a border style 12", Cat({R(40, 12), U('a')}), "a", true},
      {"an unknown object", Cat({U('a'), O(17000, 2, 0, U('x')), U('b')}), "ab", true},
      {"a shown offset past the payload", Cat({U('a'), O(16000, 14, 15, Bytes(14, 0)), U('b')}), "ab", true},
      {"a tab of the wrong size", Cat({U('a'), O(16000, 12, 12, Bytes(12, 0)), U('b')}), "ab", true},
      {"a break without its 13", Cat({U('a'), O(24004, 2, 0, U('x')), U('b')}), "ab", true},
      {"a field whose sizes disagree", Cat({U('a'), O(24001, 16, 16, Cat({Num(5, 4, false), Bytes(12, 0)}))}), "a",
       true},
      {"a field with a negative text size",
       Cat({U('a'), O(24000, 14, 14, Cat({Num(4, 4, false), Num(uint32_t(-4), 4, false), Num(0, 4, false), {0, 0}}))}),
       "a", true},
      {"an object's size past the end", Cat({U('a'), O(16000, 100, 14, Bytes(14, 0))}), "a", true},
      {"cut in a record", Cat({U('a'), R(0, 1), U('b'), Bytes{0, 0, 0, 0, 1}}), "a[0=1]b", true},
      {"cut in an object header", Cat({U('a'), Bytes{0, 0, 0x80, 0x3E, 14, 0}}), "a", true},
      {"an odd last byte", Cat({U('a'), Bytes{'b'}}), "a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QZWriteEngine engine;
    bool damaged = false, swapped = false;
    // The header gives a length of 0 for all these bodies, so the results also show that the
    // stated length doesn't limit what is read.
    ASSERT_TRUE(ReadStored(&engine, Stored(false, "0106", 0, c.body), &damaged, &swapped));
    EXPECT_EQ(Dump(engine), c.result);
    EXPECT_EQ(damaged, c.damaged);
  }
  // A body said to be longer than the stream is refused.
  QZWriteEngine engine;
  qzwrite_test::ReadFrom(Stored(false, "0106", 0, U('a')), [&](VStream* s) {
    int32_t start = 0, end = 0;
    bool swapped = false;
    ASSERT_TRUE(engine.ReadHeader(s, &start, &end, &swapped));
    // The stream has 2 bytes left. The refused request for 3 must not use them up, as the next
    // call still reads the body.
    EXPECT_FALSE(engine.ReadBody(s, 3));
    EXPECT_TRUE(engine.ReadBody(s, 2));
  });
}

TEST_F(QZWriteEngineTest, StoredPicturesAndExpressions) {
  // Version '0104': the picture block had 22 bytes; it reads as the 24 of
  // today, option off, mode 5, sizes in pixels, the stream kept.
  const Bytes old = Cat({Num(1440, 4, false), Num(720, 4, false), Num(1440, 4, false), Num(720, 4, false),
                         {2, 1, 9, 9, 9, 9}, {0xAB, 0xCD}});
  QZWriteEngine upgraded;
  bool damaged = false, swapped = false;
  // The old payload is 16 + 6 + 2 = 24 bytes. The longer block makes it 26, so the object's size
  // and shown offset must grow too, and the stream moves from offset 22 to 24.
  ASSERT_TRUE(ReadStored(&upgraded, Stored(false, "0104", 1, O(16001, 24, 24, old)), &damaged, &swapped));
  EXPECT_FALSE(damaged);
  const Bytes expected =
      O(16001, 26, 26, Cat({Num(96, 4, false), Num(48, 4, false), Num(96, 4, false), Num(48, 4, false), {2, 0, 5, 0},
                            Num(0, 4, false), {0xAB, 0xCD}}));
  // At 15 twips to the pixel, 1440 becomes 96 and 720 becomes 48. The old bytes 1 and 9 after the
  // order code are not carried over as option and mode, and the cache field starts at 0.
  EXPECT_EQ(upgraded.GetBytes(), expected);
  upgraded.SelectAll();
  EXPECT_TRUE(upgraded.IsPictureSelection());

  // An expression is stored with its private data only; a picture value
  // whose option flag is set leaves a 36-byte header with its size.
  const Bytes valueText = Cat({U('4'), U('2')});
  const Bytes reference = Cat({U('['), U('x'), U(']')});
  const Bytes texted = ExpressionPayload(reference, valueText);
  // This picture and the next differ just in the option flag, which decides whether anything of
  // the value is stored.
  const Bytes pictured = ExpressionPayload(reference, O(16001, 26, 26, PicturePayload(96, 48, 1)));
  const Bytes plain = ExpressionPayload(reference, O(16001, 26, 26, PicturePayload(96, 48, 0)));
  QZWriteEngine engine;
  for (const Bytes* payload : {&texted, &pictured, &plain}) {
    ASSERT_EQ(engine.InsertObject(qzobj::kExpression, payload->data(), int32_t(payload->size()),
                                  int32_t(payload->size()) - 4, false),
              0);
  }
  const Bytes body = qzwrite_test::Written(false, [&](VStream* s) { EXPECT_TRUE(engine.WriteBody(s)); });
  const Bytes privateBytes = {1, 2, 3, 4};
  // What is left of the picture: a 12-byte object header and a block of 24 bytes without a stream.
  // The first two sizes are in twips, 96 * 15 = 1440 and 48 * 15 = 720, and the other two are 0.
  const Bytes header = O(16001, 24, 24, Cat({Num(1440, 4, false), Num(720, 4, false), Num(0, 4, false),
                                             Num(0, 4, false), {2, 1, 5, 0}, Num(0, 4, false)}));
  // The reference text is dropped from all three, with its size set to 0. The first and the last
  // keep 18 bytes, and the middle one has 18 + 36 = 54. The shown offset is 18 in each, the end of
  // the private data.
  EXPECT_EQ(body, Cat({O(24001, 18, 18, Cat({Num(4, 4, false), Num(0, 4, false), Num(0, 4, false), {0, 0}, privateBytes})),
                       O(24001, 54, 18,
                         Cat({Num(4, 4, false), Num(36, 4, false), Num(0, 4, false), {0, 0}, privateBytes, header})),
                       O(24001, 18, 18, Cat({Num(4, 4, false), Num(0, 4, false), Num(0, 4, false), {0, 0}, privateBytes}))}));
  // Read back, the header's size is in pixels and still a picture value.
  QZWriteEngine read;
  ASSERT_TRUE(ReadStored(&read, Stored(false, "0106", 3, body), &damaged, &swapped));
  EXPECT_FALSE(damaged);
  EXPECT_EQ(read.GetLength(), 3);
  read.SetSelection(1, 2);
  EXPECT_TRUE(read.IsPictureSelection());
  // The first expression takes 12 + 18 = 30 bytes, so the second starts at 30. Its picture lies
  // behind its own header and its 18 leading bytes, at 60.
  const int32_t picture = read.ExpressionPictureAt(30);
  ASSERT_EQ(picture, 30 + 12 + 18);
  // The picture's own header takes 12 more bytes, so its width is at 72 and its height at 76, back
  // in pixels.
  EXPECT_EQ(Get32At(read.GetBytes(), size_t(picture) + 12), 96);
  EXPECT_EQ(Get32At(read.GetBytes(), size_t(picture) + 16), 48);
}

TEST_F(QZWriteEngineTest, APageNumberShowsOnlyItsPlaceholder) {
  // Showing references (the value first): a value text of other
  // characters, a style above 4, a control character in the shown text.
  const Bytes payload = Cat({Num(4, 4, false), Num(4, 4, false), Num(4, 4, false), {1, 0}, Num(0x70000001u, 4, false),
                             Cat({U('7'), U('x')}), Cat({U('1'), U(2)})});
  // The 26-byte payload holds 14 bytes of sizes and flags, 4 private bytes and two texts of 4.
  // With the order flag set the value "7x" comes first, at 18, and the shown reference starts at
  // 22.
  QZWriteEngine engine;
  bool damaged = false, swapped = false;
  ASSERT_TRUE(ReadStored(&engine, Stored(false, "0106", 1, O(24000, 26, 22, payload)), &damaged, &swapped));
  EXPECT_TRUE(damaged);
  const Bytes bytes = engine.GetBytes();
  // The private bytes were 0x70000001: style 7 in the top four bits and the flag in the lowest.
  // The style falls back to 0 and the flag is kept.
  EXPECT_EQ(Get32At(bytes, 12 + 14), 0x00000001);
  // In the value text the 7 becomes the placeholder x. In the reference text the 1 stays, and just
  // the control unit 2 turns into a question mark. The lengths don't change, so the sizes in the
  // payload still fit.
  EXPECT_EQ(Bytes(bytes.begin() + 12 + 18, bytes.end()), Cat({U('x'), U('x'), U('1'), U('?')}));
}

TEST_F(QZWriteEngineTest, TextsAsChunksOfADocument) {
  QZWriteEngine engine;
  Fill(&engine, "[35=48]ab[0=1]c|d");
  engine.SetSelection(1, 3);
  QZWriteMemoryChunks chunks;
  ASSERT_TRUE(engine.WriteChunk(&chunks, 3));
  const std::vector<uint8_t>* chunk = chunks.Find(QZWriteTag("wENG"), 3);
  ASSERT_NE(chunk, nullptr);
  // The same text written straight to a stream. A chunk has to be exactly this header and body,
  // with nothing added around them.
  const Bytes direct = qzwrite_test::Written(false, [&](VStream* s) {
    EXPECT_TRUE(engine.WriteHeader(s));
    EXPECT_TRUE(engine.WriteBody(s));
  });
  EXPECT_EQ(*chunk, direct);

  const int16_t styles[] = {1};
  QZWriteEngine read;
  bool damaged = false;
  // One call does what ReadStored does in steps, here with one font and one style sheet. The
  // selection from 1 to 3 comes back from the header.
  ASSERT_TRUE(read.ReadChunk(&chunks, 3, 1, styles, 1, &damaged));
  EXPECT_FALSE(damaged);
  EXPECT_EQ(read.GetBytes(), engine.GetBytes());
  int32_t start = 0, end = 0;
  read.GetSelection(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  // Chunk 4 was not written, and the next call gives no chunks at all. Both answer false.
  EXPECT_FALSE(read.ReadChunk(&chunks, 4, 1, styles, 1, &damaged));
  EXPECT_FALSE(read.ReadChunk(nullptr, 3, 1, styles, 1, &damaged));

  // A chunk from the other byte order with a damaged tail, and one that is
  // no text.
  const Bytes big = Stored(true, "0106", 2, Cat({Num('h', 2, true), Num('i', 2, true), Bytes{0, 0, 0}}));
  // The body ends in three zero bytes: the start of a record without the rest. They are cut off
  // and reported, and "hi" stays.
  ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wENG"), 5, big.data(), int32_t(big.size())));
  damaged = false;
  // The engine still holds the text of chunk 3, which must be replaced, not added to: the result
  // is "hi" alone.
  ASSERT_TRUE(read.ReadChunk(&chunks, 5, 1, styles, 1, &damaged));
  EXPECT_TRUE(damaged);
  EXPECT_EQ(Dump(read), "hi");
  // This is stored under the text's tag, but its content starts with another one. The tag inside
  // the bytes is checked too, so being found under the right key is not enough.
  const Bytes other = Cat({Tag("wTAB", false), Tag("0102", false), Num(0, 4, false)});
  ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wENG"), 6, other.data(), int32_t(other.size())));
  EXPECT_FALSE(read.ReadChunk(&chunks, 6, 1, styles, 1, &damaged));
}

}  // namespace
