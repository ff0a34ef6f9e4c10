// Attribute records: packing by field width, the none colours, defaults,
// comparisons, the stored 'wPRP' and 'wSTT' records in both byte orders,
// and the readable summaries of attributes and tab stops.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/graphics_scope.h"
#include "tests/plugins/qzwrite/model/stream_support.h"

namespace {

using namespace qzwrite_test;

// Exercises the attribute record through its numbered codes: values are set by code, read back,
// merged, compared, stored in streams and put into words. A separate set of states holds one mark
// per code and decides which attributes take part in a comparison, a summary or a preview. The
// first fixture needs just the framework's memory. The second opens the plug-in's resource file,
// makes it the shared source of texts and builds a document, since the summaries take their words
// and names from these. Lengths are in pixels at 96 dpi, while stored records hold them in twips.
class PropertiesTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
};

TEST_F(PropertiesTest, SetKeepsTheFieldWidthAndGetWidensBySign) {
  struct Case {
    int16_t code;
    int32_t value;
    int32_t got;
  };
  // Each row gives a code, the value set and the value read back. Narrow fields keep their low
  // bits: 6 is binary 110, so two bits leave 2, and 12 in three bits leaves 4. A byte turns 300
  // into 44 when unsigned and 200 into -56 when signed. Colours 10, 11, 12 and 38 can answer -1
  // for none, but 9 and 13 answer 0xFFFFFF. Codes 20, 46 and 64 keep nothing and read as 0.
  const Case cases[] = {
      {10, -1, -1},           {10, 0xFF9933, 0xFF9933}, {9, -1, 0xFFFFFF},   {38, -1, -1},
      {13, -1, 0xFFFFFF},     {11, 0x123456, 0x123456}, {0, 3, 1},           {4, 9, 1},
      {5, 3, 3},              {6, 6, 2},                {14, 12, 4},         {32, 7, 3},
      {7, -2, -2},            {8, 300, 44},             {15, 0x18000, -32768}, {16, -7, -7},
      {33, 200, -56},         {34, 0x1F600, 0xF600},    {35, -5, -5},        {36, 0x12345, 0x2345},
      {37, -32768, -32768},   {40, 12, 12},             {41, 2, 0},          {44, 3, 1},
      {45, 300, 44},          {20, 5, 0},               {46, 5, 0},          {64, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
    // A new record for each row, so that no earlier value can hide a wrong one.
    QZWriteProperties properties;
    properties.Set(c.code, c.value);
    EXPECT_EQ(properties.Get(c.code), c.got);
  }
  // Setting a colour after none clears the flag and keeps the bytes.
  QZWriteProperties properties;
  properties.Set(12, -1);
  properties.Set(12, 0x0000FF);
  EXPECT_EQ(properties.Get(12), 0x0000FF);
}

TEST_F(PropertiesTest, FieldsSharingAWordStayApart) {
  // Every bit field and flag at its widest, then each one cleared in turn:
  // only that one changes.
  const int16_t codes[] = {0, 1, 2, 3, 4, 5, 6, 14, 32, 40, 41, 42, 43, 44, 10, 11, 12, 38};
  QZWriteProperties full;
  // 0xFF overfills the narrow fields, leaving every bit of theirs set; the four colours with a
  // none state take -1 so that their flags are raised as well.
  for (int16_t code : codes) full.Set(code, code == 10 || code == 11 || code == 12 || code == 38 ? -1 : 0xFF);
  for (int16_t cleared : codes) {
    SCOPED_TRACE(cleared);
    QZWriteProperties one;
    one.Assign(full);
    one.Set(cleared, 0);
    // Comparing with the full record, not with a constant, allows for fields of different widths.
    for (int16_t code : codes) EXPECT_EQ(one.Get(code), code == cleared ? 0 : full.Get(code));
  }
}

TEST_F(PropertiesTest, DefaultsAndMerging) {
  QZWriteProperties properties;
  properties.Set(0, 1);
  properties.Set(35, 40);
  // Codes 0 and 35 were changed above so that Reset has something to undo in both the character
  // and the paragraph part.
  properties.Reset();
  for (int16_t code = 0; code < 65; ++code) {
    int32_t expected = 0;
    switch (code) {
      case 7: expected = 1; break;
      case 8: expected = 12; break;
      case 10: case 11: case 12: case 38: expected = -1; break;
      case 13: expected = 0x999999; break;
      case 15: expected = 1; break;
      case 33: expected = 10; break;
      case 45: expected = 9; break;  // a quarter centimetre at 96 dpi
      default: break;
    }
    EXPECT_EQ(properties.Get(code), expected) << "code " << code;
  }

  QZWriteProperties other;
  other.Set(0, 1);
  other.Set(8, 18);
  other.Set(32, 2);
  other.Set(35, 30);
  // Each merge takes just its own group: codes 32 and 35 reach the paragraph record and leave 0
  // alone, while 0 and 8 reach the character record and leave 32 alone.
  QZWriteProperties paragraph, character;
  paragraph.MergeParagraph(other);
  character.MergeCharacter(other);
  EXPECT_EQ(paragraph.Get(32), 2);
  EXPECT_EQ(paragraph.Get(35), 30);
  EXPECT_EQ(paragraph.Get(0), 0);
  EXPECT_EQ(character.Get(0), 1);
  EXPECT_EQ(character.Get(8), 18);
  EXPECT_EQ(character.Get(32), 0);

  // The constructor's argument marks all codes or none. With nothing marked, differing records
  // still compare as equal; with 32 marked, just that value counts; with all marked, the paragraph
  // merge fails because it lacks codes 0 and 8.
  QZWritePropertiesStates none(false), some(false), all(true);
  EXPECT_TRUE(other.EqualWhere(properties, none));
  some.SetState(32, 1);
  EXPECT_FALSE(other.EqualWhere(properties, some));
  EXPECT_TRUE(other.EqualWhere(paragraph, some));
  EXPECT_FALSE(other.EqualWhere(paragraph, all));
  EXPECT_TRUE(other.EqualWhere(other, all));
}

TEST_F(PropertiesTest, LeftOffsetCountsIndentsAndTheLeftBorder) {
  QZWriteProperties properties;
  properties.Set(35, 10);
  properties.Set(36, -5);
  // The argument asks for the first line, whose own indent is added to the left one: 10 - 5 = 5.
  EXPECT_EQ(properties.LeftOffset(false), 10);
  EXPECT_EQ(properties.LeftOffset(true), 5);
  // A left border adds its spacing, here the default of 9, and the width of its style, so the
  // offset becomes 10 + 9 + 6 = 25.
  properties.Set(41, 1);
  properties.Set(40, 8);  // 6 pixels wide
  EXPECT_EQ(properties.LeftOffset(false), 10 + 9 + 6);
  properties.Set(40, 12);  // no such style: no width, no crash
  EXPECT_EQ(properties.LeftOffset(false), 10 + 9);
}

// A record with bold, font 3, red text, no background, centred, a 48-pixel
// left indent and a -24 first line, in either order.
Bytes PropertiesRecord(bool big) {
  // The place in the array is the attribute code, 0 to 16; the three 0xFFFFFFFF entries are the
  // none colours 10, 11 and 12.
  const uint32_t character[17] = {1, 0, 0, 0, 0, 0, 0, 3, 12, 0x0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                  0x999999, 0, 1, 0};
  // Indents and border spacing in twips.
  const uint32_t paragraph[14] = {1, 10, 0, 720, uint32_t(-360), 0, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 135};
  // A tag, a version and a one-byte count come before the character values, each stored in four
  // bytes whatever its width in memory.
  Bytes bytes = Cat({Tag("wPRP", big), Tag("0101", big), {17}});
  for (uint32_t value : character) bytes = Cat({bytes, Num(value, 4, big)});
  // The second count covers codes 32 to 45. The whole record is 4 + 4 + 1 + 68 + 1 + 56 = 134
  // bytes.
  bytes.push_back(14);
  for (uint32_t value : paragraph) bytes = Cat({bytes, Num(value, 4, big)});
  return bytes;
}

// The same attributes as PropertiesRecord, in pixels: 48 is 720 twips and -24 is -360, at 15 twips
// to the pixel. Codes not set here must keep defaults equal to that record's other values, so a
// change to one side needs the other.
QZWriteProperties Sample() {
  QZWriteProperties properties;
  properties.Set(0, 1);
  properties.Set(7, 3);
  properties.Set(9, 0x0000FF);
  properties.Set(32, 1);
  properties.Set(35, 48);
  properties.Set(36, -24);
  return properties;
}

TEST_F(PropertiesTest, ThePropertiesRecordIsByteExactAndReadsInEitherOrder) {
  const QZWriteProperties sample = Sample();
  const QZWritePropertiesStates all(true);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const Bytes bytes = Written(big, [&](VStream* s) { EXPECT_EQ(sample.Write(s), 0); });
    EXPECT_EQ(bytes.size(), 134u);
    EXPECT_EQ(bytes, PropertiesRecord(big));
    QZWriteProperties read;
    // A value unlike the stored 12, so the comparison fails unless reading replaces it.
    read.Set(8, 30);
    // Reads the hand-built bytes, not the written ones, so that matching mistakes in Write and
    // Read cannot cancel out.
    EXPECT_EQ(ReadFrom(PropertiesRecord(big), [&](VStream* s) { EXPECT_TRUE(read.Read(s)); }), 0);
    EXPECT_TRUE(read.EqualWhere(sample, all));
  }
}

TEST_F(PropertiesTest, ShortCountsSetOnlyTheirCodesAndBadRecordsChangeNothing) {
  // Counts 10 and 5: codes 0-9 and 32-36.
  Bytes bytes = Cat({Tag("wPRP", true), Tag("0101", true), {10}});
  // Code 8 gets 20 and the other character codes get 1, which shows a value landing in the wrong
  // place.
  for (int32_t i = 0; i < 10; ++i) bytes = Cat({bytes, Num(i == 8 ? 20 : 1, 4, true)});
  bytes.push_back(5);
  // The fourth paragraph value is code 35: 1440 twips, which read back as 96 pixels.
  for (int32_t i = 0; i < 5; ++i) bytes = Cat({bytes, Num(i == 3 ? 1440 : 2, 4, true)});
  QZWriteProperties read;
  // Codes 13 and 37 lie just past what the two counts cover or further on, so both must survive
  // the reading.
  read.Set(13, 0x123456);
  read.Set(37, 11);
  EXPECT_EQ(ReadFrom(bytes, [&](VStream* s) { EXPECT_TRUE(read.Read(s)); }), 0);
  EXPECT_EQ(read.Get(0), 1);
  EXPECT_EQ(read.Get(8), 20);
  EXPECT_EQ(read.Get(9), 1);
  EXPECT_EQ(read.Get(13), 0x123456);
  EXPECT_EQ(read.Get(32), 2);
  EXPECT_EQ(read.Get(35), 96);
  // Two twips are less than a pixel, and the integer division gives 0.
  EXPECT_EQ(read.Get(36), 2 * 96 / 1440);
  EXPECT_EQ(read.Get(37), 11);

  const QZWritePropertiesStates all(true);
  const Bytes record = PropertiesRecord(false);
  // The tag fills the first four bytes and the version the next four; each bad record changes one
  // of them and keeps the rest.
  const Bytes wrongTag = Cat({Tag("wPRQ", false), Bytes(record.begin() + 4, record.end())});
  const Bytes wrongVersion = Cat({Tag("wPRP", false), Tag("0102", false), Bytes(record.begin() + 8, record.end())});
  for (const Bytes* bad : {&wrongTag, &wrongVersion}) {
    QZWriteProperties untouched;
    // A wrong tag or version makes Read answer false without a stream error, so a caller has to
    // look at both results.
    EXPECT_EQ(ReadFrom(*bad, [&](VStream* s) { EXPECT_FALSE(untouched.Read(s)); }), 0);
    EXPECT_TRUE(untouched.EqualWhere(QZWriteProperties(), all));
  }
  // Cut short: the stream's error tells the caller.
  QZWriteProperties cut;
  // 60 bytes end inside the thirteenth character value: 9 bytes of header, twelve values of four,
  // then three bytes more. Read's own answer is not tested here, just the stream's error.
  EXPECT_NE(ReadFrom(Bytes(record.begin(), record.begin() + 60), [&](VStream* s) { cut.Read(s); }), 0);
}

TEST_F(PropertiesTest, TheStatesRecordIsByteExactAndReadsInEitherOrder) {
  QZWritePropertiesStates states(false);
  states.SetState(0, 1);
  states.SetState(33, 1);
  // 64 is the last code, so the end of the record is covered too.
  states.SetState(64, 1);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    // Unlike the properties record, the count here takes four bytes and each state one, which
    // makes 4 + 4 + 4 + 65 = 77.
    Bytes expected = Cat({Tag("wSTT", big), Tag("0101", big), Num(65, 4, big)});
    for (int16_t code = 0; code < 65; ++code) expected.push_back(code == 0 || code == 33 || code == 64 ? 1 : 0);
    const Bytes bytes = Written(big, [&](VStream* s) { EXPECT_EQ(states.Write(s), 0); });
    EXPECT_EQ(bytes.size(), 77u);
    EXPECT_EQ(bytes, expected);
    // All states start marked, so each 0 in the record has to be read to appear.
    QZWritePropertiesStates read(true);
    EXPECT_EQ(ReadFrom(bytes, [&](VStream* s) { EXPECT_TRUE(read.Read(s)); }), 0);
    for (int16_t code = 0; code < 65; ++code) EXPECT_EQ(read.Get(code), states.Get(code)) << code;
  }
  // A shorter count reads only its codes.
  QZWritePropertiesStates read(true);
  const Bytes shorter = Cat({Tag("wSTT", true), Tag("0101", true), Num(2, 4, true), {0, 0}});
  EXPECT_EQ(ReadFrom(shorter, [&](VStream* s) { EXPECT_TRUE(read.Read(s)); }), 0);
  EXPECT_EQ(read.Get(1), 0);
  // Code 2 is the first one beyond the count of two and keeps the mark it started with.
  EXPECT_EQ(read.Get(2), 1);
}

}  // namespace

// The summaries of attributes and tab stops in the built plug-in's words.
namespace qzwrite_describe_test {

// Makes a text comparable with a plain literal: carriage returns, which separate the lines, become
// '|'. Characters are counted from 1, and each is cut to one byte, so it suits plain ASCII words.
std::string Narrow(const VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const char16_t c = text.GetUniChar(i);
    out.push_back(c == 13 ? '|' : char(c));
  }
  return out;
}

// Opens the built plug-in's resources for each test and takes them down in an order that leaves no
// pointer to something already gone: the text source first, then the document, the resource file
// object and the open image.
class QZWriteDescribeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bytes are held in a member because the opened image goes on using them after SetUp
    // returns.
    std::ifstream file(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    number_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "QZWrite");
    ASSERT_GT(number_, 0);
    resources_ = std::make_unique<VResFile>(number_);
    SetQZWriteTextSource(resources_.get(), 12100);
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
  }
  void TearDown() override {
    // The text source is shared beyond this fixture, so it must let go of the resources before
    // they are destroyed.
    SetQZWriteTextSource(nullptr, 0);
    document_.reset();
    resources_.reset();
    // The image stays in the chain until closed: it goes before its bytes.
    if (number_ > 0) CloseResourceFile(number_);
  }

  ConverterFixture converters_;
  QZWriteGraphicsScope graphics_;
  std::vector<uint8_t> image_;
  int16_t number_ = -1;
  std::unique_ptr<VResFile> resources_;
  std::unique_ptr<QZWriteDocument> document_;
};

TEST_F(QZWriteDescribeTest, MarkedAttributesReadAsTwoGroups) {
  // Each marked pair is a code and its value. A marked 0 is still reported, as in "Not Italic",
  // while an unmarked code is left out. Line spacing counts in tenths, so 15 reads as 1.5, and an
  // indent of 96 pixels is 2.54 cm, shown as 2.5.
  struct Case {
    const char* name;
    std::vector<std::pair<int16_t, int32_t>> marked;
    const char* text;
  } cases[] = {
      {"character words", {{0, 1}, {1, 0}, {4, 2}, {5, 1}, {6, 2}}, "Characters:|Bold, Not Italic, Underline words, Superscript, Small capitals"},
      {"a colour outside the palette gives nothing", {{8, 14}, {9, 0x123456}, {10, 0x0000FF}}, "Characters:|Size: 14, Background colour: Red"},
      {"paragraph values", {{32, 2}, {33, 15}, {35, 96}, {40, 2}, {41, 0}}, "keptParagraphs:|Right, Line spacing: 1.5, Left indent: 2.5 cm, Border style: Single, 3 pixels, No Left border"},
      {"both groups", {{2, 1}, {34, 'l'}}, "Characters:|Shadow|Paragraphs:|Bullet: Black circle"},
      // Only a character heading replaces what the text held.
      {"the spacing alone still heads its group", {{45, 4}}, "keptParagraphs:|"},
      {"nothing marked", {}, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QZWriteProperties properties;
    QZWritePropertiesStates states(false);
    for (const auto& [code, value] : c.marked) {
      // The value and its mark are separate: Describe is handed both, and the mark is what says
      // the attribute was set.
      properties.Set(code, value);
      states.SetState(code, 1);
    }
    VUniString text;
    // Starting from a text that is not empty shows whether Describe replaces it, adds to it or
    // leaves it alone.
    text.SetMacCString("kept");
    properties.Describe(document_.get(), states, &text);
    EXPECT_EQ(Narrow(text), c.text);
  }
}

TEST_F(QZWriteDescribeTest, TabStopsListPositionKindAndLeader) {
  QZWriteTabs tabs;
  VUniString text;
  text.SetMacCString("old");
  // An empty set of tab stops clears the text, whereas attributes with nothing marked leave it as
  // it was.
  tabs.Describe(document_.get(), &text);
  EXPECT_EQ(Narrow(text), "");
  // A tab stop is packed into one number: the kind in the top byte (1 left, 2 centred), the leader
  // character in the next, and the position in pixels below. 96 pixels give 2.5 cm and 192 give
  // 5.1 cm.
  tabs.SetTab((uint32_t(2) << 24) | (uint32_t('.') << 16) | 96);
  tabs.SetTab((uint32_t(1) << 24) | 192);
  tabs.Describe(document_.get(), &text);
  EXPECT_EQ(Narrow(text), "Tab stops:|Tab: 2.5 cm, Centred, Leader: ., Tab: 5.1 cm, Left");
}

TEST_F(QZWriteDescribeTest, StyleSheetsSummariseWhatTheySet) {
  QZWriteStyleSheet stored;
  int16_t heading = 0;
  // Store hands back the new style's number in heading; the first case uses it as the value of
  // code 15, which is then shown by name.
  ASSERT_TRUE(stored.Store(document_.get(), document_->GetChunks(), u"Heading", &heading, -1));
  const uint32_t centred = (uint32_t(2) << 24) | 96;
  struct Case {
    const char* name;
    // Whether the style applies to paragraphs. When false, the summary leaves out the paragraph
    // attributes and tab stops even though they are set and marked.
    bool paragraphs;
    std::vector<std::pair<int16_t, int32_t>> marked;
    bool tabs;
    const char* text;
  } cases[] = {
      {"the style's name, then its tab stops", true, {{0, 1}, {15, heading}, {35, 96}}, true,
       "Characters:|Bold, Style sheet: Heading|Paragraphs:|Left indent: 2.5 cm|Tab stops:|Tab: 2.5 cm, Centred"},
      {"a character style shows no paragraph attribute nor tab", false, {{1, 1}, {32, 2}, {35, 96}}, true,
       "Characters:|Italic"},
      {"tab stops alone", true, {}, true, "Tab stops:|Tab: 2.5 cm, Centred"},
      {"a missing style by number", true, {{15, 77}}, false, "Characters:|Style sheet: 77"},
      {"nothing set", true, {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QZWriteStyleSheet sheet;
    sheet.SetAppliesToParagraphs(c.paragraphs);
    for (const auto& [code, value] : c.marked) {
      sheet.Attributes().Set(code, value);
      sheet.States().SetState(code, 1);
    }
    if (c.tabs) {
      sheet.Tabs().SetTab(centred);
      // Tab stops have a mark of their own, which the case's list of codes does not include.
      sheet.States().SetState(qzattr::kTabChange, 1);
    }
    VUniString text;
    // Unlike the summary of bare attributes, this one must replace the old text in each case, even
    // with nothing to say.
    text.SetMacCString("old");
    sheet.Describe(document_.get(), &text);
    EXPECT_EQ(Narrow(text), c.text);
  }
  // The standard style names itself from the plug-in's words.
  QZWriteStyleSheet standard;
  ASSERT_TRUE(standard.Load(document_.get(), document_->GetChunks(), 1));
  VUniString text;
  standard.Describe(document_.get(), &text);
  std::string name;
  for (char16_t c : QZWriteStyleSheet::GetName(document_->GetChunks(), 1)) name.push_back(char(c));
  // With an empty name the search below would be met by the heading alone and prove nothing about
  // the name.
  ASSERT_FALSE(name.empty());
  EXPECT_NE(Narrow(text).find("Style sheet: " + name), std::string::npos);
}

TEST_F(QZWriteDescribeTest, PreviewsShowTheSampleAtTheirWidth) {
  QZWriteProperties properties;
  QZWritePropertiesStates states(false);
  properties.Set(qzattr::kSize, 24);
  states.SetState(qzattr::kSize, 1);
  properties.Set(qzattr::kLeftIndent, 40);
  states.SetState(qzattr::kLeftIndent, 1);
  const int32_t textWidth = document_->Params().GetColumnWidth(true);
  // The caller owns the picture returned. The third argument picks the kind of preview: with 0 the
  // picture has the width asked for, while with 1 it is the text column's width plus 20, whatever
  // width is passed.
  std::unique_ptr<VPicture> small(properties.MakePreview(document_.get(), states, 0, 200));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetWidth(), 200);
  // The short sample at 24 points wraps within 180 pixels.
  EXPECT_GT(small->GetHeight(), 2 * 24 + 20);
  std::unique_ptr<VPicture> paragraph(properties.MakePreview(document_.get(), states, 1, 200));
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->GetWidth(), textWidth + 20);
  // Three paragraphs at the default size, none at 24 points.
  QZWritePropertiesStates none(false);
  std::unique_ptr<VPicture> plain(properties.MakePreview(document_.get(), none, 1, 200));
  ASSERT_NE(plain, nullptr);
  // Equal heights with and without the marks show that the paragraph preview leaves out the
  // 24-point size.
  EXPECT_EQ(plain->GetHeight(), paragraph->GetHeight());
  std::unique_ptr<VPicture> all(properties.MakePreview(document_.get(), states, 2, 200));
  ASSERT_NE(all, nullptr);
  // Kind 2 does take the character size into account, which makes it taller than the plain
  // preview.
  EXPECT_GT(all->GetHeight(), plain->GetHeight());
}

}  // namespace qzwrite_describe_test
