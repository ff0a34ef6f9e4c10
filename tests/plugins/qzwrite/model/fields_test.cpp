// Field objects: numbers in their styles, the hyperlink and export
// expression records, the texts that fields show in either display mode,
// page numbers in layout and drawing, freezing, and the link's visited look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vdate.h"
#include "framework/views/port/vmetafile_port.h"
#include "platform/gdi/gdi.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/graphics_scope.h"

namespace qzwrite_fields_test {

// Characters outside ASCII become '?', so an unexpected one shows up as a mismatch instead of
// being cut to a plausible letter.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

// Characters of a VString are numbered from 1, so the loop runs up to and including the length.
// The low byte alone is kept, which suits the ASCII texts used here.
std::string NarrowString(const VString* text) {
  std::string out;
  for (int32_t i = 1; i <= text->GetLength(); ++i) out.push_back(char(text->GetUniChar(i)));
  return out;
}

// A byte range of a text as characters; records as [code=value], objects
// as {kind}.
std::string Render(const uint8_t* bytes, size_t from, size_t to) {
  // The range must start on an item boundary, because a zero unit is what tells a record from a
  // character. For example, the letter 'a' followed by a record with code 14 and value 3 takes 2 +
  // 8 = 10 bytes and gives "a[14=3]".
  std::string out;
  for (size_t at = from; at + 2 <= to;) {
    uint16_t unit = 0, code = 0;
    std::memcpy(&unit, bytes + at, 2);
    if (unit != 0) {
      out.push_back(unit < 128 ? char(unit) : '?');
      at += 2;
      continue;
    }
    std::memcpy(&code, bytes + at + 2, 2);
    int32_t value = 0;
    std::memcpy(&value, bytes + at + 4, 4);
    // Codes from 16000 up are objects, and their value is the payload's size in bytes, so the step
    // is the 12-byte header plus that payload. In a smaller code the value is the attribute's
    // setting and the record ends after 8 bytes.
    if (code >= 16000) {
      out += "{" + std::to_string(code) + "}";
      at += 12 + size_t(value);
    } else {
      out += "[" + std::to_string(code) + "=" + std::to_string(value) + "]";
      at += 8;
    }
  }
  return out;
}

// What the object at offset shows: its payload from the shown offset.
std::string Shown(const QZWriteEngine& engine, int32_t offset) {
  // Both offsets count from the payload, hence the 12 added to each. When they are equal the field
  // shows nothing and the result is empty.
  const std::vector<uint8_t> bytes = engine.GetBytes();
  const QZWriteEngine::Item item = engine.ItemAt(offset);
  return Render(bytes.data(), size_t(offset) + 12 + size_t(item.shown), size_t(offset) + 12 + size_t(item.value));
}

// The whole text, fields as {kind:shown text}.
std::string Dump(const QZWriteEngine& engine) {
  std::string out;
  const std::vector<uint8_t> bytes = engine.GetBytes();
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = engine.ItemAt(at);
    // A broken item ends the walk just as the end does, since its size cannot be relied on to move
    // forward. A damaged text thus gives a shortened dump, which fails the comparison.
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    // Objects past kFirstShown have a shown text and are written with it. Others, such as tabs, go
    // through Render and appear as their bare code.
    if (item.kind == QZWriteEngine::Item::kObject && item.unit > qzobj::kFirstShown)
      out += "{" + std::to_string(item.unit) + ":" + Shown(engine, at) + "}";
    else
      out += Render(bytes.data(), size_t(at), size_t(at + item.size));
    at += item.size;
  }
  return out;
}

// Gives a byte offset, not a position, or -1 when the text ends or breaks first. Tabs count as
// objects too, so in a text that starts with a tab this finds the tab and not the page number
// behind it.
int32_t FirstObject(const QZWriteEngine& engine) {
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = engine.ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) return -1;
    if (item.kind == QZWriteEngine::Item::kObject) return at;
    at += item.size;
  }
}

// ASSERT_EQ needs a function returning void, and on failure it leaves this helper while the
// calling test goes on. The cast through uint8_t stops sign extension: where char is signed, byte
// 0xE9 would otherwise become 0xFFE9.
void TypeText(QZWriteEngine* engine, const std::string& text) {
  for (char c : text) ASSERT_EQ(engine->InsertChar(uint16_t(uint8_t(c))), 0);
}

class QZWriteFieldsTest : public ::testing::Test {
 protected:
  // The body is fetched after LoadParts, which sets up the document's parts. engine_ is a borrowed
  // pointer into the document and must not be used once document_ is reset.
  void SetUp() override {
    graphics_ = std::make_unique<QZWriteGraphicsScope>();
    setup_.resolution = 96;
    setup_.hasArea = true;
    document_ = std::make_unique<QZWriteDocument>(setup_);
    document_->LoadParts();
    engine_ = document_->GetBody();
  }
  void TearDown() override {
    document_.reset();
    graphics_.reset();
  }
  // A hyperlink of a kind with a label (and a target).
  static void MakeLink(QZWriteHyperlink* link, uint8_t kind, const char* label, const char* target = "") {
    VUniString labelText, targetText;
    labelText.SetMacCString(label);
    targetText.SetMacCString(target);
    link->SetKind(kind);
    link->SetLabel(&labelText);
    link->SetTarget(&targetText);
  }
  // Builds the expected text with the same formatting routine the framework offers, so the tests
  // do not depend on the wording of a date format. It takes the plain format number, while a date
  // field carries that number in its high byte: 5 here is 0x0500 there.
  static std::string Today(int16_t format) {
    VDate today;
    today.SetToToday();
    VDateRecord date{};
    today.GetDate(&date);
    VUniString text;
    SetDateText(&text, date, format);
    return NarrowString(&text);
  }

  ConverterFixture converters_;
  std::unique_ptr<QZWriteGraphicsScope> graphics_;
  QZWriteDocument::Setup setup_;
  std::unique_ptr<QZWriteDocument> document_;
  QZWriteEngine* engine_ = nullptr;
};

// Letters count without a zero digit: 26 is "z", 27 = 1 * 26 + 1 is "aa", 702 = 26 * 26 + 26 is
// "zz" and 703 is "aaa". Roman numerals stop at 3999. Day and month names wrap round, so day 8 is
// day 1, Sunday, and month 13 is month 1, January. Zero, negative numbers and the unknown style 9
// give an empty text.
TEST(QZWriteFieldNumbers, StylesWriteTheirDigitsLettersNumeralsAndNames) {
  struct Case {
    int32_t number, style;
    const char* text;
  } cases[] = {
      {7, 0, "7"},          {2026, 0, "2026"},      {0, 0, ""},          {-3, 1, ""},
      {1, 1, "a"},          {26, 1, "z"},           {27, 1, "aa"},       {28, 1, "ab"},
      {702, 1, "zz"},       {703, 1, "aaa"},        {27, 2, "AA"},       {1999, 4, "MCMXCIX"},
      {4, 3, "iv"},         {9, 3, "ix"},           {3888, 4, "MMMDCCCLXXXVIII"},
      {3999, 3, "mmmcmxcix"}, {4000, 3, ""},        {3, 5, "Tuesday"},   {8, 5, "Sunday"},
      {13, 6, "January"},   {5, 9, ""},
  };
  for (const Case& c : cases) {
    char16_t buffer[40];
    // The formatter is given the end of the buffer and writes backwards from it, returning the
    // count. For 2026 the count is 4 and the text starts at buffer + 36; a count of 0 makes the
    // range empty.
    const int32_t count = QZWriteFormatNumber(c.number, c.style, buffer + 40);
    EXPECT_EQ(Narrow(std::u16string(buffer + 40 - count, buffer + 40)), c.text) << c.number << " " << c.style;
  }
}

TEST_F(QZWriteFieldsTest, HyperlinkRecordRoundTripsByteForByteAndRefusesDamage) {
  QZWriteHyperlink link;
  MakeLink(&link, QZWriteHyperlink::kUrl, "Home", "http://a.example/");
  link.SetLinkLook(false);
  link.SetParameter(0x01020304);
  const std::vector<uint8_t> record = link.Record();
  // The fixed lead is 4 + 4 + 1 + 1 + 4 + 4 = 18 bytes. The assertion stops the test before the
  // reads at fixed offsets below could run past a shorter record.
  ASSERT_GE(record.size(), size_t(18));
  // Tag, version, kind, look, file type and parameter lead, in this
  // machine's order.
  uint32_t words[2];
  std::memcpy(words, record.data(), 8);
  EXPECT_EQ(words[0], QZWriteTag("wHLK"));
  EXPECT_EQ(words[1], QZWriteTag("0100"));
  EXPECT_EQ(record[8], 1);
  EXPECT_EQ(record[9], 0);
  uint32_t type = 0;
  int32_t parameter = 0;
  std::memcpy(&type, record.data() + 10, 4);
  std::memcpy(&parameter, record.data() + 14, 4);
  // The file type was not set on the link, so this is the value a new link starts with.
  EXPECT_EQ(type, QZWriteTag("QWR7"));
  EXPECT_EQ(parameter, 0x01020304);

  QZWriteHyperlink read;
  ASSERT_TRUE(read.ReadRecord(record.data(), int32_t(record.size())));
  EXPECT_EQ(read.Record(), record);
  EXPECT_EQ(NarrowString(read.GetTarget()), "http://a.example/");
  EXPECT_EQ(NarrowString(read.GetLabel()), "Home");

  // Every cut of the record fails and leaves the link as it was.
  for (size_t cut = 0; cut < record.size(); ++cut) {
    // A new link for each cut: if a failed read had stored the kind before noticing the missing
    // bytes, it would no longer be kNone.
    QZWriteHyperlink partial;
    EXPECT_FALSE(partial.ReadRecord(record.data(), int32_t(cut))) << cut;
    EXPECT_EQ(partial.GetKind(), QZWriteHyperlink::kNone);
  }
  std::vector<uint8_t> other = record;
  other[0] ^= 1;
  EXPECT_FALSE(read.ReadRecord(other.data(), int32_t(other.size())));
  other = record;
  // Byte 4 belongs to the version "0100". Its first and last characters are both '0', so writing
  // '9' here spoils the version in either byte order.
  other[4] = '9';
  EXPECT_FALSE(read.ReadRecord(other.data(), int32_t(other.size())));
}

TEST_F(QZWriteFieldsTest, ExportExpressionRecordRoundTripsAndReadsTheBareStringInEitherOrder) {
  VUniString text, read;
  text.SetMacCString("<b>[Table]Field</b>");
  const std::vector<uint8_t> record = QZWriteExportExpressionRecord(&text);
  ASSERT_TRUE(QZWriteReadExportExpression(record.data(), int32_t(record.size()), &read));
  EXPECT_EQ(NarrowString(&read), "<b>[Table]Field</b>");
  EXPECT_EQ(QZWriteExportExpressionRecord(&read), record);

  // The string alone, and the same in the other byte order.
  const std::vector<uint8_t> bare(record.begin() + 8, record.end());
  ASSERT_TRUE(QZWriteReadExportExpression(bare.data(), int32_t(bare.size()), &read));
  EXPECT_EQ(NarrowString(&read), "<b>[Table]Field</b>");
  std::vector<uint8_t> swapped = bare;
  // The bare string begins with two 4-byte words, which are reversed as wholes; the 2-byte
  // characters after them are swapped in pairs. Swapping everything in pairs would leave the words
  // in a mixed order that is neither form.
  for (size_t i = 0; i + 4 <= 8; i += 4) std::swap(swapped[i], swapped[i + 3]), std::swap(swapped[i + 1], swapped[i + 2]);
  for (size_t i = 8; i + 2 <= swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  ASSERT_TRUE(QZWriteReadExportExpression(swapped.data(), int32_t(swapped.size()), &read));
  EXPECT_EQ(NarrowString(&read), "<b>[Table]Field</b>");

  // Cuts start at 9 so that the 8-byte lead is complete and the string behind it is what comes up
  // short.
  for (size_t cut = 9; cut < record.size(); ++cut)
    EXPECT_FALSE(QZWriteReadExportExpression(record.data(), int32_t(cut), &read)) << cut;
}

TEST_F(QZWriteFieldsTest, ADateShowsItsValueOrItsReferenceAndKeepsItsPositions) {
  TypeText(engine_, "on ");
  VDateRecord date{};
  VDate today;
  today.SetToToday();
  today.GetDate(&date);
  // The time of 3600 is stored but not shown: the format 0x0500 names a date format in its high
  // byte, and the field's value is the date alone.
  ASSERT_EQ(engine_->InsertDateTimeObject(date, 3600, 0x0500), 0);
  TypeText(engine_, ".");
  const std::string value = "on {24005:" + Today(5) + "}.";
  EXPECT_EQ(Dump(*engine_), value);
  const int32_t positions = engine_->CountPositions();
  // Three characters, the field and the full stop make five positions. The count must stay the
  // same in both display modes, or selections would shift when the user switches between values
  // and references.
  EXPECT_EQ(positions, 5);

  engine_->SetDisplayMode(1);
  engine_->SwapFieldTexts(0, engine_->GetBytesUsed());
  EXPECT_EQ(Dump(*engine_), "on {24005:[14=3][Date and time][14=0]}.");
  EXPECT_EQ(engine_->CountPositions(), positions);
  engine_->SetDisplayMode(0);
  engine_->SwapFieldTexts(0, engine_->GetBytesUsed());
  EXPECT_EQ(Dump(*engine_), value);
  EXPECT_EQ(engine_->CountPositions(), positions);

  // Refreshing in either mode keeps the shape.
  ASSERT_TRUE(engine_->RefreshFieldTexts(FirstObject(*engine_)));
  EXPECT_EQ(Dump(*engine_), value);
  uint16_t format = 0;
  engine_->SetSelection(3, 4);
  engine_->GetDateTimeFormatAtSelection(&format);
  EXPECT_EQ(format, 0x0500);
  // Position 0 holds the letter 'o', not a date. The call is expected to leave 0x0500 in the
  // variable, unlike the page number query, which reports a value of its own when there is no
  // field.
  engine_->SetSelection(0, 1);
  engine_->GetDateTimeFormatAtSelection(&format);
  EXPECT_EQ(format, 0x0500);
}

TEST_F(QZWriteFieldsTest, PageNumbersShowNothingUntilLaidOutThenTheWidestTextThenThePage) {
  // The insertion happens inside the editing bracket so that the field can be seen before layout.
  // RelayoutAfter then closes the bracket and gives the field its widest text.
  document_->RelayoutBefore();
  ASSERT_EQ(engine_->InsertPageNumberObject(0), 0);
  // As inserted: 15 'x' held and nothing shown.
  const int32_t at = FirstObject(*engine_);
  int32_t valueOffset = 0, valueSize = 0;
  ASSERT_TRUE(engine_->FieldValueAt(at, &valueOffset, &valueSize));
  const std::vector<uint8_t> bytes = engine_->GetBytes();
  // FieldValueAt gives an offset from the start of the text, so no header is added here. The value
  // takes 30 bytes, two for each 'x', which is room for the 15 letters of "MMMDCCCLXXXVIII".
  EXPECT_EQ(Render(bytes.data(), size_t(valueOffset), size_t(valueOffset + valueSize)), std::string(15, 'x'));
  EXPECT_EQ(Shown(*engine_, at), "");
  // The editing bracket lays it out at the width of "0000".
  document_->RelayoutAfter();
  EXPECT_EQ(Shown(*engine_, at), "0000");

  // The word's top four bits hold the number style: 0x40000000 is style 4, upper-case roman, and
  // 0x10000000 is style 1, lower-case letters. A low bit of 1 asks for the total instead of the
  // page. Pages count from 0, so page 26 is number 27 and draws as "aa", while the total ignores
  // the page given and draws "1".
  struct Case {
    uint32_t word;
    int32_t page;
    const char* widest;
    const char* drawn;
  } cases[] = {
      {0, 11, "0000", "12"},
      {0x40000000u, 1998, "MMMDCCCLXXXVIII", "MCMXCIX"},
      {0x10000000u, 26, "mmmm", "aa"},
      {1, 5, "0000", "1"},  // the total: one page
  };
  for (const Case& c : cases) {
    engine_->SelectAll();
    document_->RelayoutBefore();
    ASSERT_EQ(engine_->InsertPageNumberObject(c.word), 0);
    document_->RelayoutAfter();
    const int32_t field = FirstObject(*engine_);
    EXPECT_EQ(Shown(*engine_, field), c.widest) << c.word;
    // Drawing is a pair of steps: the real number is put in for one page, then
    // SetPageNumberFieldWidth puts the widest text back. Without the second step the field would
    // keep the number of the page drawn last.
    document_->PreparePageNumberField(engine_, field, c.page);
    EXPECT_EQ(Shown(*engine_, field), c.drawn) << c.word;
    document_->SetPageNumberFieldWidth(engine_, field);
    EXPECT_EQ(Shown(*engine_, field), c.widest) << c.word;
    // Starts from a value that is none of the expected words, so a query that wrote nothing would
    // fail the comparison.
    uint32_t word = 0xFFFFFFFFu;
    engine_->SetSelection(0, 1);
    engine_->GetPageNumberWordAtSelection(&word);
    EXPECT_EQ(word, c.word);
  }
  // A selection that begins with a character has no page number.
  engine_->SetSelection(0, 0);
  TypeText(engine_, "p");
  engine_->SetSelection(0, 2);
  uint32_t word = 0xFFFFFFFFu;
  engine_->GetPageNumberWordAtSelection(&word);
  EXPECT_EQ(word, 0x0FFFFFFEu);

  // Shown as a reference, it is its label.
  document_->SetReferenceDisplay(true);
  // The field left from the last case has word 1, the total, which is why its label speaks of the
  // number of pages. Switching back gives the laid-out "0000" and not the drawn "1".
  EXPECT_EQ(Shown(*engine_, FirstObject(*engine_)), "[14=3][Number of pages][14=0]");
  document_->SetReferenceDisplay(false);
  EXPECT_EQ(Shown(*engine_, FirstObject(*engine_)), "0000");
}

// Where each text record of a page drawn into a metafile starts: its
// characters and the x of its reference point.
std::vector<std::pair<std::string, int32_t>> DrawnRuns(QZWriteDocument* document, int32_t page) {
  // Records the page into a metafile and walks its records, so the tests see what is really drawn
  // and not what the text holds between drawings. When no metafile comes back the list is empty.
  const int32_t w = document->Params().GetPaperWidth(), h = document->Params().GetPaperHeight();
  VMetafilePort recording(nullptr, 0, 0, w, h, true);
  document->DrawPrintPage(&recording, page, 0, 0, true);
  std::vector<std::pair<std::string, int32_t>> runs;
  win::HENHMETAFILE metafile = recording.EndRecording();
  if (metafile == nullptr) return runs;
  // The first call, without a buffer, gives the size; the second fills the vector. The handle can
  // be deleted afterwards because the bytes are then a copy.
  std::vector<uint8_t> emf(win::GetEnhMetaFileBits(metafile, 0, nullptr));
  win::GetEnhMetaFileBits(metafile, uint32_t(emf.size()), emf.data());
  win::DeleteEnhMetaFile(metafile);
  for (size_t at = 0; at + 8 <= emf.size();) {
    uint32_t record[2];
    std::memcpy(record, &emf[at], 8);
    // A record starts with its type and its size. A size below 8 would keep the loop from moving
    // past the header, and one beyond the end would lead to reads outside the vector, so either
    // ends the walk.
    if (record[1] < 8 || at + record[1] > emf.size()) break;
    if (record[0] == 84 && record[1] >= 76) {  // EXTTEXTOUTW: x at 36, count at 44, string offset at 48
      int32_t x = 0;
      uint32_t count = 0, offset = 0;
      std::memcpy(&x, &emf[at + 36], 4);
      std::memcpy(&count, &emf[at + 44], 4);
      std::memcpy(&offset, &emf[at + 48], 4);
      std::string text;
      // Characters are 2-byte units with the low byte first, and that byte alone is kept. The
      // bound keeps a wrong count from reading past the record.
      for (uint32_t i = 0; i < count && offset + 2 * i + 2 <= record[1]; ++i) text += char(emf[at + offset + 2 * i]);
      runs.emplace_back(text, x);
    }
    at += record[1];
  }
  return runs;
}

// Every character of the text records of a page drawn into a metafile.
std::string DrawnCharacters(QZWriteDocument* document, int32_t page) {
  std::string out;
  // The runs are joined without a separator, so a number is still found when it was drawn in
  // several pieces.
  for (const auto& run : DrawnRuns(document, page)) out += run.first;
  return out;
}

TEST_F(QZWriteFieldsTest, EachPageDrawsItsOwnNumberInTheFooter) {
  // Page index 0 becomes number 4 and index 1 becomes 5, so the footers must read "IV" and "V".
  // One footer text serves both pages and is rewritten for each drawing.
  document_->Params().firstPageNumber_ = 4;
  document_->EditFooter(0);
  QZWriteEngine* footer = document_->GetCurrent();
  TypeText(footer, "p");
  document_->RelayoutBefore();
  ASSERT_EQ(footer->InsertPageNumberObject(0x40000000u), 0);  // upper-case roman
  document_->RelayoutAfter();
  document_->EditBody();
  TypeText(engine_, "one");
  document_->InsertBreak(qzobj::kPageBreak);
  TypeText(engine_, "two");
  document_->RecomputeLines();
  ASSERT_EQ(document_->GetPages()->GetCount(), 2);
  const std::string first = DrawnCharacters(document_.get(), 0), second = DrawnCharacters(document_.get(), 1);
  EXPECT_NE(first.find("IV"), std::string::npos) << first;
  // "MMM" would come from the widest text, so its absence shows that the number was put in before
  // drawing. On the second page "IV" is excluded as well, because it also contains the "V"
  // searched for.
  EXPECT_EQ(first.find("MMM"), std::string::npos) << first;
  EXPECT_NE(second.find("V"), std::string::npos) << second;
  EXPECT_EQ(second.find("IV"), std::string::npos) << second;
  // Between drawings the field is laid out at its widest.
  EXPECT_EQ(Shown(*footer, FirstObject(*footer)), "MMMDCCCLXXXVIII");
}

// A tab object's drawn and laid-out widths and its leader count.
struct TabWidths {
  float drawn = 0, laidOut = 0;
  int16_t leaderCount = 0;
};
// The offsets count from the start of the object: its 12-byte header, then the drawn width, the
// laid-out width and, at 24, the leader count.
TabWidths TabAt(const QZWriteEngine& engine, int32_t offset) {
  const std::vector<uint8_t> bytes = engine.GetBytes();
  TabWidths tab;
  std::memcpy(&tab.drawn, bytes.data() + offset + 12, 4);
  std::memcpy(&tab.laidOut, bytes.data() + offset + 16, 4);
  std::memcpy(&tab.leaderCount, bytes.data() + offset + 24, 2);
  return tab;
}

TEST_F(QZWriteFieldsTest, TabsAroundAPageNumberTakeUpWhatTheDrawnNumberLost) {
  // '\t' a tab, '#' a page number; the share of the lost width that the
  // line's one tab takes.
  struct Case {
    const char* name;
    uint8_t kind, leader;
    const char* text;
    // If "0000" is 40 wide and the drawn number 10, 30 is lost. A right tab before it grows by 30
    // to keep the end at the stop, and a centred one by 15 to keep the middle there. A left tab
    // stays, since the number starts at its stop. A tab after the number takes the whole 30 so
    // that the text behind it does not move.
    float share;
  } cases[] = {
      {"right tab before", 3, '.', "\t#", 1},
      {"centred tab before", 2, 0, "\t#", 0.5f},
      {"decimal tab before", 4, 0, "\t#", 1},
      {"left tab before", 1, 0, "\t#", 0},
      {"the next tab after", 1, 0, "#\tx", 1},
      {"a decimal tab that found its separator", 4, 0, "\t1.#", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->SelectAll();
    document_->RelayoutBefore();
    if (engine_->GetLength() > 0) {
      ASSERT_EQ(engine_->DeleteSelection(), 0);
    }
    QZWriteTabs tabs;
    tabs.SetTab(MakeTab(300, c.kind, c.leader));
    ASSERT_EQ(engine_->SetTabs(tabs), 0);
    for (const char* t = c.text; *t != 0; ++t)
      ASSERT_EQ(*t == '\t' ? engine_->InsertTab() : *t == '#' ? engine_->InsertPageNumberObject(0)
                                                               : engine_->InsertChar(uint16_t(*t)),
                0);
    document_->RelayoutAfter();
    int32_t tab = -1, field = -1;
    for (int32_t at = 0;;) {
      const QZWriteEngine::Item item = engine_->ItemAt(at);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      // The cases insert no objects but tabs and one page number, so whatever is not a tab must be
      // the field.
      if (item.kind == QZWriteEngine::Item::kObject) (item.unit == qzobj::kTab ? tab : field) = at;
      at += item.size;
    }
    ASSERT_GE(tab, 0);
    ASSERT_GE(field, 0);
    QZWriteLines* lines = document_->GetBodyLines();
    const QZWriteLineRecord record = lines->LockRecords()[0];
    ASSERT_NE(record.flags & qzline::kPageNumbers, 0);
    const TabWidths before = TabAt(*engine_, tab);
    EXPECT_EQ(before.drawn, before.laidOut);

    // The adjustment changes the line record it is given, so it works on a copy. The untouched
    // record supplies the laid-out width for the difference below and is needed again for
    // restoring the tabs.
    QZWriteLineRecord drawn = record;
    document_->AdjustLineForPageNumbers(document_->GetFont(), &drawn, 2, engine_, 0);
    EXPECT_EQ(Shown(*engine_, field), "3");
    const float lost = record.contentWidth - drawn.contentWidth;
    EXPECT_GT(lost, 0);
    const TabWidths adjusted = TabAt(*engine_, tab);
    // The expected width is a computed sum, so it is compared with float tolerance. The laid-out
    // width must not change at all, because restoring relies on it.
    EXPECT_FLOAT_EQ(adjusted.drawn, before.drawn + c.share * lost);
    EXPECT_EQ(adjusted.laidOut, before.laidOut);
    if (c.leader != 0) {
      EXPECT_GT(adjusted.leaderCount, before.leaderCount);
    }

    // The numbers get their widest texts back first, then the tabs their laid-out widths, so the
    // line again matches the record it was laid out with.
    document_->SetPageNumberWidths(engine_, 0, record.Size);
    document_->RestoreTabWidths(document_->GetFont(), record, engine_, 0, record.Size);
    const TabWidths restored = TabAt(*engine_, tab);
    EXPECT_EQ(restored.drawn, before.laidOut);
    EXPECT_EQ(restored.leaderCount, before.leaderCount);
    EXPECT_EQ(Shown(*engine_, field), "0000");
  }
}

TEST_F(QZWriteFieldsTest, APageNumberAfterARightTabEndsAtTheStopWhateverItsDigits) {
  QZWriteTabs tabs;
  tabs.SetTab(MakeTab(300, 3));
  document_->RelayoutBefore();
  ASSERT_EQ(engine_->SetTabs(tabs), 0);
  ASSERT_EQ(engine_->InsertTab(), 0);
  ASSERT_EQ(engine_->InsertPageNumberObject(0), 0);
  document_->RelayoutAfter();
  // Looks for a run that is exactly the number and gives its starting x. A lambda that returns a
  // value cannot use ASSERT, so a missing number is reported with ADD_FAILURE and answered with
  // -1.
  const auto startOf = [&](const std::string& number) {
    for (const auto& [text, x] : DrawnRuns(document_.get(), 0))
      if (text == number) return x;
    ADD_FAILURE() << number << " not drawn";
    return -1;
  };
  document_->Params().firstPageNumber_ = 1;
  const int32_t one = startOf("1");
  // Only the first page number changes and no layout follows, so the difference in x comes from
  // the adjustment made while drawing.
  document_->Params().firstPageNumber_ = 100;
  const int32_t hundred = startOf("100");
  // Two more digits start that much further left.
  EXPECT_GT(one - hundred, 8);
  // The window allows between 4 and 15 units for each of the two extra digits, which leaves room
  // for different fonts.
  EXPECT_LT(one - hundred, 30);
  // Between drawings the tab has its laid-out width again.
  const TabWidths tab = TabAt(*engine_, FirstObject(*engine_));
  EXPECT_EQ(tab.drawn, tab.laidOut);
}

// A line holds room for the widest number of the field's style.
TEST_F(QZWriteFieldsTest, APageNumberIsLaidOutAsWideAsTheWidestTextOfItsStyle) {
  // Replaces the whole text by one page number and gives the width of its line. The roman field is
  // laid out last, so the document still holds it when the minimum text width is checked below.
  const auto laidOut = [&](uint32_t word) {
    engine_->SelectAll();
    document_->RelayoutBefore();
    if (engine_->GetLength() > 0) {
      EXPECT_EQ(engine_->DeleteSelection(), 0);
    }
    EXPECT_EQ(engine_->InsertPageNumberObject(word), 0);
    document_->RelayoutAfter();
    return document_->GetBodyLines()->LockRecords()[0].contentWidth;
  };
  const float decimal = laidOut(0), roman = laidOut(0x40000000u);
  EXPECT_GT(decimal, 0);
  // "MMMDCCCLXXXVIII" against "0000".
  EXPECT_GT(roman, 3 * decimal);
  // The width is rounded up: a line of 120.2 needs 121, as 120 would be too narrow for it.
  EXPECT_EQ(document_->GetMinTextWidth(), int32_t(std::ceil(roman)));
}

TEST_F(QZWriteFieldsTest, ExportExpressionsShowOnlyTheirReference) {
  VUniString html, read;
  html.SetMacCString("<hr>");
  ASSERT_EQ(engine_->InsertHtmlExpression(&html), 0);
  ASSERT_EQ(engine_->InsertRtfExpression(&html), 0);
  EXPECT_EQ(Dump(*engine_), "{24007:}{24008:}");
  engine_->SetDisplayMode(1);
  engine_->SwapFieldTexts(0, engine_->GetBytesUsed());
  EXPECT_EQ(Dump(*engine_), "{24007:[14=3][HTML:<hr>][14=0]}{24008:[14=3][RTF:<hr>][14=0]}");
  uint16_t kind = 0;
  // Positions 1 to 2 cover the second object, whatever the byte length of the first, so the RTF
  // expression must be the one reported.
  engine_->SetSelection(1, 2);
  ASSERT_TRUE(engine_->GetExportExpressionAtSelection(&kind, &read));
  EXPECT_EQ(kind, qzobj::kRtfExpression);
  EXPECT_EQ(NarrowString(&read), "<hr>");
}

TEST_F(QZWriteFieldsTest, FreezingLeavesTheShownTextAsCharactersAndDropsEmptyFields) {
  ASSERT_EQ(engine_->SetProperty(qzattr::kBold, 1), 0);
  TypeText(engine_, "a");
  VDateRecord date{2, 3, 2001};
  ASSERT_EQ(engine_->InsertDateTimeObject(date, 0, 0x0100), 0);
  VUniString html;
  html.SetMacCString("<hr>");
  ASSERT_EQ(engine_->InsertHtmlExpression(&html), 0);
  QZWriteHyperlink link;
  MakeLink(&link, QZWriteHyperlink::kUrl, "go");
  ASSERT_EQ(engine_->InsertHyperlink(&link), 0);
  ASSERT_EQ(engine_->InsertPageNumberObject(0), 0);
  TypeText(engine_, "z");
  VUniString dateText;
  SetDateText(&dateText, date, 1);
  const std::string shown = NarrowString(&dateText);

  engine_->SelectAll();
  ASSERT_EQ(engine_->FreezeFields(), 0);
  // The page number stays; the link's label loses its look.
  const std::string frozen = Dump(*engine_);
  // "[0=1]a" is 6 characters, the bold record and the letter. The date's text and the label "go"
  // follow directly, so the HTML expression between them, which shows nothing, has left no trace.
  EXPECT_EQ(frozen.substr(0, 6 + shown.size() + 2), "[0=1]a" + shown + "go");
  EXPECT_NE(frozen.find("{24000:"), std::string::npos);
  EXPECT_EQ(frozen.find("[14="), std::string::npos);
  EXPECT_EQ(engine_->GetLength(), engine_->CountPositions());
  // One letter, the date's characters, two for "go", one position for the page number that stays a
  // field, and the final "z".
  EXPECT_EQ(engine_->GetLength(), int32_t(1 + shown.size() + 2 + 1 + 1));
  // Still bold after the frozen text.
  engine_->SetSelection(engine_->GetLength() - 1, engine_->GetLength());
  EXPECT_EQ(engine_->GetProperty(qzattr::kBold), 1);

  // One undo step brings the fields back.
  document_->GetUndo()->Undo();
  // A single Undo has to bring back the date field, so freezing several fields must count as one
  // step.
  EXPECT_NE(Dump(*engine_).find("{24005:"), std::string::npos);
}

TEST_F(QZWriteFieldsTest, AFollowedLinkLooksVisitedUntilTheTextIsReadAgain) {
  QZWriteHyperlink link;
  MakeLink(&link, QZWriteHyperlink::kDocument, "site");
  ASSERT_EQ(engine_->InsertHyperlink(&link), 0);
  EXPECT_EQ(Dump(*engine_), "{24006:[14=1]site[14=0]}");
  engine_->SetSelection(0, 1);
  QZWriteHyperlink read;
  ASSERT_TRUE(engine_->GetHyperlinkAtSelection(&read));
  EXPECT_EQ(NarrowString(read.GetLabel()), "site");
  // Following changes the look code inside the shown text from 14=1 to 14=2 and leaves the label
  // as it is.
  EXPECT_TRUE(document_->FollowHyperlink(0));
  EXPECT_EQ(Dump(*engine_), "{24006:[14=2]site[14=0]}");

  Handle handle = nullptr;
  {
    // The write stream has its own scope so that it is closed and gone before the second stream
    // reads the same handle. The handle stays with the test, which disposes of it after both.
    VHandleStream stream(&handle);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    ASSERT_TRUE(document_->WriteNative(&stream, false, false));
    ASSERT_EQ(stream.CloseWrite(true), 0);
  }
  QZWriteDocument again(setup_);
  {
    VHandleStream stream(&handle);
    ASSERT_EQ(stream.OpenForRead(), 0);
    EXPECT_EQ(again.ReadNative(&stream, false), 0);
    stream.CloseRead();
  }
  gMemoryMgr->DisposeHandle(handle);
  // The link was written while it looked visited, yet the document read back shows 14=1, so the
  // visited look does not survive saving and reading.
  EXPECT_EQ(Dump(*again.GetBody()), "{24006:[14=1]site[14=0]}");
}

}  // namespace qzwrite_fields_test
