// The font table and its chunk, the style context's sizes and reference
// styles, and the document parameters: their chunk, units and columns.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_doc_infos.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/stream_support.h"
#include "tests/plugins/qzwrite/model/memory_chunks.h"

namespace qzwrite_fonts_params_test {

using qzwrite_test::Bytes;
using qzwrite_test::Written;

// Checks that document data survives being written as chunks and read back, and that sizes,
// styles, units and columns come out as worked numbers. The storage tests share one path: an
// object writes itself to a stream in a chosen byte order, the bytes go into an in-memory chunk
// store under a tag, and a fresh object reads them and is compared by value or by writing again.
// The remaining tests set attributes or fields directly and check what the getters derive from
// them. Tests here run between the start and end of graphics, while the parameter tests further
// down need just the string converter.
class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartGraphics(); }
  void TearDown() override { EndGraphics(); }
  // As a member it is built before SetUp and destroyed after TearDown, so it is there for as long
  // as graphics are running.
  ConverterFixture converter_;
};

// Font numbers start at 1 and the constructor's face takes number 1. Asking for the index of an
// unknown name adds it, so the made-up face becomes 2; asking again returns 2 and the count stays
// at 2.
TEST_F(FontsTest, TheTableNumbersNamesAndStoresThemInEitherOrder) {
  QZWriteFontTable table(u"Arial");
  EXPECT_EQ(table.GetFontCount(), 1);
  const int32_t added = table.GetFontIndex(u"No Such Face 42");
  EXPECT_EQ(added, 2);
  EXPECT_EQ(table.GetFontIndex(u"No Such Face 42"), 2);
  EXPECT_EQ(table.GetFontIndex(u"Arial"), 1);
  EXPECT_EQ(table.GetFontCount(), 2);
  std::u16string name;
  // Starts as true so that the false expected below must have been set by the call.
  bool installed = true;
  ASSERT_TRUE(table.GetFontName(2, &name, &installed));
  EXPECT_EQ(name, u"No Such Face 42");
  EXPECT_FALSE(installed);
  EXPECT_FALSE(table.GetFontName(3, &name, &installed));

  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "other order" : "own order");
    QZWriteMemoryChunks chunks;
    const Bytes bytes = Written(bigEndian, [&](VStream* s) { table.WriteTo(s); });
    ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wFNT"), 0, bytes.data(), int32_t(bytes.size())));
    QZWriteFontTable read(u"Arial");
    // The reader is not told which byte order was used, so it has to work that out from the chunk
    // itself.
    ASSERT_TRUE(read.ReadFontTable(&chunks));
    ASSERT_EQ(read.GetFontCount(), 2);
    ASSERT_TRUE(read.GetFontName(2, &name, &installed));
    EXPECT_EQ(name, u"No Such Face 42");
    EXPECT_FALSE(installed);
    // Written back in the machine's order it is byte for byte the same.
    QZWriteMemoryChunks again;
    ASSERT_TRUE(read.WriteFontTable(&again));
    // The table may have come from the other order, but WriteFontTable stores the machine's own,
    // hence the comparison with a false flag in both rounds.
    EXPECT_EQ(*again.Find(QZWriteTag("wFNT"), 0), Written(false, [&](VStream* s) { table.WriteTo(s); }));
  }
  // Another version, a short chunk or a missing one leave the table alone.
  QZWriteMemoryChunks chunks;
  Bytes bytes = Written(false, [&](VStream* s) { table.WriteTo(s); });
  QZWriteFontTable other(u"Arial");
  // The store is still empty here, which is the missing-chunk case.
  EXPECT_FALSE(other.ReadFontTable(&chunks));
  Bytes version = bytes;
  // The version follows the four-byte tag, so changing byte 4 alters the version and leaves the
  // tag and the entries intact.
  version[4] = '1';
  chunks.PutChunk(QZWriteTag("wFNT"), 0, version.data(), int32_t(version.size()));
  EXPECT_FALSE(other.ReadFontTable(&chunks));
  Bytes cut(bytes.begin(), bytes.begin() + 14);
  chunks.PutChunk(QZWriteTag("wFNT"), 0, cut.data(), int32_t(cut.size()));
  EXPECT_FALSE(other.ReadFontTable(&chunks));
  // The refused chunks describe two fonts, so a count of 1 shows that nothing from them was kept.
  EXPECT_EQ(other.GetFontCount(), 1);
}

// Chunks as a big-endian writer stored them, kept byte for byte: they read
// into the same values and write back identically, so a change of the
// framework's string or stream forms cannot pass unseen.
Bytes FromHex(const char* hex) {
  Bytes bytes;
  for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2)
    bytes.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
  return bytes;
}

// The adjacent literals join into one string, so a line may break anywhere between two digits
// without changing the bytes.
constexpr const char* kFontsBigEndian =
    "77464E5430313030000000020000000200000005000000020041007200690061006C0000000000020000000B"
    "000000020043006F007500720069006500720020004E006500770000";
constexpr const char* kInfosBigEndian =
    "77494E463031303007E80004000307E80004000500000E1000001C2001000000060000000200520065007000"
    "6F0072007400000000000000000000000000000000000500000002004E006F0074006500730000";

TEST_F(FontsTest, StoredChunksOfTheOtherOrderReadAndWriteBackExactly) {
  const Bytes fonts = FromHex(kFontsBigEndian);
  QZWriteMemoryChunks chunks;
  ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wFNT"), 0, fonts.data(), int32_t(fonts.size())));
  // Starts with a face that is not in the chunk. Finding Arial at number 1 and a count of 2
  // afterwards proves that reading replaces the table's contents instead of adding to them.
  QZWriteFontTable table(u"Times New Roman");
  ASSERT_TRUE(table.ReadFontTable(&chunks));
  ASSERT_EQ(table.GetFontCount(), 2);
  std::u16string name;
  bool installed = true;
  ASSERT_TRUE(table.GetFontName(1, &name, &installed));
  EXPECT_EQ(name, u"Arial");
  ASSERT_TRUE(table.GetFontName(2, &name, &installed));
  EXPECT_EQ(name, u"Courier New");
  EXPECT_EQ(Written(true, [&](VStream* s) { table.WriteTo(s); }), fonts);

  const Bytes infosBytes = FromHex(kInfosBigEndian);
  // Goes into the same store as the fonts; the tag keeps the two chunks apart.
  ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wINF"), 0, infosBytes.data(), int32_t(infosBytes.size())));
  QZWriteDocInfos infos;
  ASSERT_TRUE(infos.Read(&chunks));
  EXPECT_EQ(infos.locked, 1);
  EXPECT_EQ(infos.title.GetLength(), 6);
  // Character positions in the string count from 1, so this is the first letter of the title.
  EXPECT_EQ(infos.title.GetUniChar(1), u'R');
  EXPECT_EQ(infos.notes.GetLength(), 5);
  VDateRecord day{};
  infos.modified.GetDate(&day);
  EXPECT_EQ(day.year, 2024);
  EXPECT_EQ(day.day, 5);
  EXPECT_EQ(Written(true, [&](VStream* s) { infos.WriteTo(s); }), infosBytes);
}

TEST_F(FontsTest, SizesFollowCapitalsAndVerticalPosition) {
  // The port and the table are declared before the font that receives their addresses, so they are
  // destroyed after it.
  VMeasuringPort port;
  QZWriteFontTable table(u"Arial");
  QZWriteFont font(&port, &table);
  font.SetAttribute(qzattr::kFont, 1, false);
  font.SetAttribute(qzattr::kSize, 20, false);
  const int16_t fullAscent = font.Ascent();
  const int32_t fullDescent = font.Descent();
  // Small capitals: a lowercase letter at four fifths, in capitals.
  font.SetAttribute(qzattr::kCapitals, 2, false);
  // Measuring a character also sets the size that GetEffectiveSize reports, so each size check
  // must directly follow its measurement. With size 20, 'a' gives 20 * 4 / 5 = 16, and 'A' brings
  // it back to 20.
  const float small = font.MeasureChar(u'a');
  EXPECT_EQ(font.GetEffectiveSize(), 16);
  const float large = font.MeasureChar(u'A');
  EXPECT_EQ(font.GetEffectiveSize(), 20);
  EXPECT_LT(small, large);
  font.SetAttribute(qzattr::kCapitals, 0, false);
  // Superscript is measured at two thirds; the line keeps full height.
  font.SetAttribute(qzattr::kVertical, 1, false);
  // 20 * 2 / 3 is 13.33, cut to 13. Ascent and descent still match the values taken before any
  // scaling, so raised text does not change the line's height.
  EXPECT_EQ(font.GetEffectiveSize(), 13);
  EXPECT_EQ(font.Ascent(), fullAscent);
  EXPECT_EQ(font.Descent(), fullDescent);
  // Codes the context does not use change nothing.
  for (int16_t code : {int16_t(15), int16_t(16), int16_t(46), int16_t(63)}) font.SetAttribute(code, 99, false);
  EXPECT_EQ(font.GetEffectiveSize(), 13);
}

TEST_F(FontsTest, AReferenceStyleHidesTheTextsOwnLookUntilItEnds) {
  VMeasuringPort port;
  QZWriteFontTable table(u"Arial");
  QZWriteFont font(&port, &table);
  font.SetLinkColors(0x00AA00, 0x0000BB);
  // The text's own colour differs from both link colours, so each colour check tells which source
  // was used.
  font.SetAttribute(qzattr::kColor, 0x0000FF, false);
  font.SetAttribute(qzattr::kUnderline, 3, false);
  font.SetAttribute(qzattr::kReference, 1, false);
  EXPECT_EQ(font.GetTextColor(), 0x00AA00);
  EXPECT_EQ(font.GetUnderline(), 1);
  EXPECT_TRUE(font.IsLink());
  // Formatting met inside the reference waits for its end.
  font.SetAttribute(qzattr::kUnderline, 4, false);
  EXPECT_EQ(font.GetUnderline(), 1);
  font.SetAttribute(qzattr::kReference, 0, false);
  EXPECT_EQ(font.GetTextColor(), 0x0000FF);
  // The underline is 4, not the 3 set before the reference: the latest value met inside it is
  // remembered and takes effect when the reference ends.
  EXPECT_EQ(font.GetUnderline(), 4);
  EXPECT_FALSE(font.IsLink());
  font.SetAttribute(qzattr::kReference, 3, false);
  EXPECT_EQ(font.GetBackColor(), 0xCCCCCC);
  EXPECT_TRUE(font.HasBackground());
}

class ParamsTest : public ::testing::Test {
 protected:
  ConverterFixture converter_;
};

// A length of p pixels at r dots per inch is stored as p * 1440 / r. At 96 a pixel is exactly 15
// twips, so reading back at the same resolution loses nothing and Equals can be strict.
TEST_F(ParamsTest, LengthsAreStoredInTwipsAndReadAtAnyResolution) {
  QZWriteDocParams params(96);
  params.SetPaper(794, 1123);
  params.leftMargin_ = 94;
  params.margins_[QZWriteDocParams::kTop] = 50;
  params.margins_[QZWriteDocParams::kFirstTop] = 70;
  QZWriteMemoryChunks chunks;
  ASSERT_TRUE(params.Write(&chunks));
  // This is a reference to the bytes Find points at, not a copy, so the later altered chunks go
  // into a separate store and leave these bytes as they are.
  const Bytes& bytes = *chunks.Find(QZWriteTag("wPRM"), 0);
  ASSERT_EQ(bytes.size(), 132u);
  uint32_t version = 0;
  int32_t left = 0;
  std::memcpy(&version, bytes.data() + 4, 4);
  // Offset 62 is not a multiple of four, so the value is copied out with memcpy instead of being
  // read through an int32_t pointer. The left margin of 94 pixels gives 94 * 15 = 1410.
  std::memcpy(&left, bytes.data() + 62, 4);
  EXPECT_EQ(version, QZWriteTag("0103"));
  EXPECT_EQ(left, 1410);
  QZWriteDocParams same(96), wider(120);
  ASSERT_TRUE(same.Read(&chunks));
  EXPECT_TRUE(same.Equals(params));
  ASSERT_TRUE(wider.Read(&chunks));
  // 1410 * 120 / 1440 is 117.5, and the half is dropped.
  EXPECT_EQ(wider.leftMargin_, 117);

  // From the other byte order.
  const Bytes swapped = Written(true, [&](VStream* s) { params.WriteTo(s); });
  QZWriteMemoryChunks other;
  other.PutChunk(QZWriteTag("wPRM"), 0, swapped.data(), int32_t(swapped.size()));
  QZWriteDocParams fromOther(96);
  ASSERT_TRUE(fromOther.Read(&other));
  EXPECT_TRUE(fromOther.Equals(params));

  // '0100' has no first-page set: it takes the normal one. '0104' is
  // refused and changes nothing.
  Bytes old(bytes.begin(), bytes.begin() + 94);
  const uint32_t v0 = QZWriteTag("0100"), v4 = QZWriteTag("0104");
  std::memcpy(old.data() + 4, &v0, 4);
  other.PutChunk(QZWriteTag("wPRM"), 0, old.data(), int32_t(old.size()));
  QZWriteDocParams fromOld(96);
  ASSERT_TRUE(fromOld.Read(&other));
  EXPECT_EQ(fromOld.margins_[QZWriteDocParams::kFirstTop], 50);
  EXPECT_EQ(fromOld.margins_[QZWriteDocParams::kFirstHeaderTop], fromOld.margins_[QZWriteDocParams::kHeaderTop]);
  Bytes newer = bytes;
  std::memcpy(newer.data() + 4, &v4, 4);
  other.PutChunk(QZWriteTag("wPRM"), 0, newer.data(), int32_t(newer.size()));
  QZWriteDocParams untouched(96);
  // The chunk holds a left margin of 94 pixels, so 5 would be lost if the refused read stored even
  // that field.
  untouched.leftMargin_ = 5;
  EXPECT_FALSE(untouched.Read(&other));
  EXPECT_EQ(untouched.leftMargin_, 5);
}

TEST_F(ParamsTest, UnitsSnapToTheirGrid) {
  QZWriteDocParams params(96);
  struct Case {
    int32_t unit, pixels;
    double units;
  } cases[] = {{0, 94, 2.5}, {0, -94, -2.5}, {0, 37, 1.0}, {1, 100, 1.0}, {1, 96, 1.0}, {2, 17, 17}, {9, 94, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit * 1000 + c.pixels);
    params.unit_ = c.unit;
    EXPECT_DOUBLE_EQ(params.PixelsToUnits(c.pixels), c.units);
  }
  params.unit_ = 0;
  // 2.5 / 2.54 * 96 is 94.49, which becomes 94, so the snapped value leads back to the pixels it
  // came from.
  EXPECT_EQ(params.UnitsToPixels(2.5), 94);
  params.unit_ = 1;
  EXPECT_EQ(params.UnitsToPixels(1.0), 96);
  // The display format: one decimal for centimetres and inches (other
  // stored units count as centimetres), none for pixels.
  for (const auto& [unit, format] : std::vector<std::pair<int32_t, std::u16string>>{
           {0, u"###0.0"}, {1, u"###0.0"}, {2, u"###0"}, {7, u"###0.0"}}) {
    params.unit_ = unit;
    VUniString text;
    // With no resource file there is no list to take a unit name from, so the result is the bare
    // number pattern.
    params.UnitFormat(&text, nullptr, 12100);
    std::u16string got;
    for (int32_t i = 1; i <= text.GetLength(); ++i) got += text.GetUniChar(i);
    EXPECT_EQ(got, format) << unit;
  }
}

// The format ends with the unit's name from the plug-in's list base + 14.
TEST_F(ParamsTest, TheUnitFormatEndsWithTheUnitsName) {
  // Declared first so that it outlives the resource file opened below.
  Sandbox sandbox;
  VStr<255> path;
  path.SetCString("C:\\units.rsrc", 1);
  VResFile resources(&path, true);
  // A string list starts with a two-byte count, high byte first, here 3. Each string follows as a
  // length byte and its characters, with no terminator. The names stand in the order of the unit
  // numbers, and their leading space separates them from the number.
  std::vector<uint8_t> list = {0, 3};
  for (const char* name : {" cm", " in", " px"}) {
    list.push_back(uint8_t(std::strlen(name)));
    list.insert(list.end(), name, name + std::strlen(name));
  }
  // 12114 is the base 12100 passed to UnitFormat plus 14; another number here would leave the
  // names unfound.
  ASSERT_NE(resources.AddResource(FourCC("STR#"), 12114, nullptr, list.data(), int32_t(list.size())), -1);
  QZWriteDocParams params(96);
  for (const auto& [unit, format] : std::vector<std::pair<int32_t, std::u16string>>{
           {0, u"###0.0 cm"}, {1, u"###0.0 in"}, {2, u"###0 px"}, {5, u"###0.0 cm"}}) {
    params.unit_ = unit;
    VUniString text;
    params.UnitFormat(&text, &resources, 12100);
    std::u16string got;
    for (int32_t i = 1; i <= text.GetLength(); ++i) got += text.GetUniChar(i);
    EXPECT_EQ(got, format) << unit;
  }
}

// The column spacing may grow while every column keeps the body's widest
// unbreakable item plus 50 pixels; never below 0.
TEST_F(ParamsTest, ColumnSpacingLimits) {
  // Reset gives side margins of 94 each, the 188 in the sums. Three columns with an item of 30
  // need 3 * 80 = 240, leaving 372 for two gaps, or 186 each. With an item of 200 they need 750,
  // more than the 612 available, so the limit is 0. A single column has no gap, yet its spare
  // width is not divided and gives 462.
  QZWriteDocParams params(96);
  params.SetPaper(800, 1123);
  params.Reset();
  struct Case {
    int16_t columns;
    int32_t widest, maximum;
  } cases[] = {{1, 100, 800 - 150 - 188}, {2, 100, 800 - 300 - 188}, {3, 30, (800 - 240 - 188) / 2}, {3, 200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns * 1000 + c.widest);
    params.columns_ = c.columns;
    // Both start at -1, a value no case expects, so the call has to set each of them.
    int32_t minimum = -1, maximum = -1;
    params.GetColumnSpacingLimits(c.widest, &minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, c.maximum);
  }
}

TEST_F(ParamsTest, ColumnsAndShortPages) {
  QZWriteDocParams params(96);
  EXPECT_EQ(params.margins_[QZWriteDocParams::kTop], 0);  // no paper yet: the short-page rule
  // Once the paper is known, the reset values hold.
  params.SetPaper(800, 1123);
  // Reset works from the paper size, so it has to come after SetPaper; before that the top margin
  // was 0.
  params.Reset();
  EXPECT_EQ(params.margins_[QZWriteDocParams::kTop], 132);
  EXPECT_EQ(params.leftMargin_, 94);
  params.columns_ = 2;
  params.columnSpacing_ = 37;
  // The text width is 800 - 2 * 94 = 612. Two columns with a gap of 37 get (612 - 37) / 2 = 287.5,
  // cut to 287; passing true gives the full 612.
  EXPECT_EQ(params.GetColumnWidth(false), 287);
  EXPECT_EQ(params.GetColumnWidth(true), 612);
  // Pages and columns count from 0, so the second column starts at 94 + 287 + 37 = 418.
  EXPECT_EQ(params.GetColumnLeft(0, 1), 418);
  int32_t x = 420;
  // GetColumnAt also rewrites x to be relative to the column it finds: 420 - 418 = 2. A position
  // far beyond the right edge falls to the last column.
  EXPECT_EQ(params.GetColumnAt(0, &x), 1);
  EXPECT_EQ(x, 2);
  x = 2000;
  EXPECT_EQ(params.GetColumnAt(0, &x), 1);
  // A different first page has its own margins on page 0 only.
  params.differentFirst_ = 1;
  params.margins_[QZWriteDocParams::kFirstTop] = 10;
  EXPECT_EQ(params.GetTopMargin(0), 10);
  EXPECT_EQ(params.GetTopMargin(1), 132);
  EXPECT_EQ(params.GetPageTextHeight(1), 1123 - 2 * 132);
}

}  // namespace qzwrite_fonts_params_test

namespace qzwrite_fonts_params_test {

TEST_F(ParamsTest, InformationRoundTripsInEitherOrder) {
  QZWriteDocInfos infos;
  const char16_t title[] = u"Quarterly report";
  // The count is given explicitly and leaves out the terminator: 16 characters here and 5 for the
  // notes.
  infos.title.SetUniAt(title, 0, 16);
  const char16_t notes[] = u"Draft";
  infos.notes.SetUniAt(notes, 0, 5);
  infos.locked = 1;
  VDateRecord day{};
  day.day = 3;
  day.month = 4;
  day.year = 2024;
  infos.created.SetDate(day);
  const Bytes own = Written(false, [&](VStream* s) { infos.WriteTo(s); });
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "other order" : "own order");
    const Bytes bytes = Written(bigEndian, [&](VStream* s) { infos.WriteTo(s); });
    QZWriteMemoryChunks chunks;
    chunks.PutChunk(QZWriteTag("wINF"), 0, bytes.data(), int32_t(bytes.size()));
    QZWriteDocInfos read;
    ASSERT_TRUE(read.Read(&chunks));
    // Both rounds are written again in the machine's order, so one reference serves for either
    // input and the comparison covers all the fields that WriteTo stores.
    EXPECT_EQ(Written(false, [&](VStream* s) { read.WriteTo(s); }), own);
  }
  // Cut short, or of another version: refused.
  QZWriteMemoryChunks chunks;
  const Bytes cut(own.begin(), own.end() - 3);
  chunks.PutChunk(QZWriteTag("wINF"), 0, cut.data(), int32_t(cut.size()));
  QZWriteDocInfos read;
  EXPECT_FALSE(read.Read(&chunks));
  Bytes version = own;
  // Flipping one bit in the version is enough for a refusal, although the length and the rest of
  // the data are good.
  version[4] ^= 1;
  chunks.PutChunk(QZWriteTag("wINF"), 0, version.data(), int32_t(version.size()));
  EXPECT_FALSE(read.Read(&chunks));
  // Writing stamps the change.
  ASSERT_TRUE(infos.Write(&chunks));
  EXPECT_NE(infos.modified.GetDate(&day).year, 0);
}

}  // namespace qzwrite_fonts_params_test
