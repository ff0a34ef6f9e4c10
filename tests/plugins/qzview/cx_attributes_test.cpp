/*
 * Checks records of cell attributes in which a field can be undefined, and the operations that
 * combine such records field by field. The undefined mark depends on the field: -1 for ids, 255
 * for alignments, 2 for flags and a two-bit pattern for each text style. On this rest inheriting,
 * applying, merging and resolving through named styles, where a defined field wins over one
 * further out. The test document supplies the default record, the fonts and the styles. Streams
 * are written and read in both byte orders, and older records are converted from raw bytes.
 */
#include "plugins/qzview/model/cx_attributes.h"

#include "tests/plugins/qzview/sheet_test_support.h"

namespace {

using namespace sheet_test;

class SheetAttributesTest : public SheetTest {};

TEST_F(SheetAttributesTest, StyleWordAndMacStyleConvertBothWays) {
  // The word holds seven two-bit fields from the top down: 00 off, 01 on, 10 undefined. Bit n of
  // the Mac style goes to bit 14 - 2n, so 0x05 (bits 0 and 2) becomes 0x4000 + 0x0400 = 0x4400.
  // 0x80 stands for all undefined, 0xAAA8; the way back has no such value and gives 0.
  struct Case {
    uint8_t mac;
    uint16_t word;
  } cases[] = {{0x80, 0xAAA8}, {0x00, 0x0000}, {0x01, 0x4000}, {0x05, 0x4400}, {0x7F, 0x5554}};
  for (const Case& c : cases) {
    EXPECT_EQ(CXMacStyleToStyleWord(c.mac), c.word) << int(c.mac);
  }
  EXPECT_EQ(CXStyleWordToMacStyle(0xAAA8), 0) << "undefined fields count as off";
  EXPECT_EQ(CXStyleWordToMacStyle(0x4400), 0x05);
  EXPECT_EQ(CXStyleWordToMacStyle(0x5554), 0x7F);
}

TEST_F(SheetAttributesTest, ClearedIsAllUndefinedAndDefaultsAreComplete) {
  TestDocument document;
  CXCellAttributes record;
  // Gives Clear something to remove.
  record.horizontal = 1;
  record.Clear();
  EXPECT_TRUE(record.IsAllUndefined());
  EXPECT_FALSE(record.IsComplete());
  const CXCellAttributes& defaults = document.DefaultAttributes(0);
  EXPECT_TRUE(defaults.IsComplete());
  EXPECT_EQ(defaults.text.size, 9);
  // Having no background is a defined value, different from an undefined colour, so the defaults
  // still count as complete.
  EXPECT_EQ(defaults.background.first, kCXNoBackground);
  VStr<255> font;
  ASSERT_TRUE(document.fonts.TextOf(defaults.text.fontId, &font));
  EXPECT_EQ(Plain(font), "Courier");
  // One undefined style field is enough to be incomplete.
  CXCellAttributes almost = defaults;
  // The top field is 10, undefined, and the other six are 00, off.
  almost.text.styleWord = 0x8000;
  EXPECT_FALSE(almost.IsComplete());
}

TEST_F(SheetAttributesTest, InheritFillsEachHalfAndFieldByItself) {
  CXCellAttributes mine;
  // Only the second half of the pair is set; the first has to come from the other record.
  mine.text.textColour.second = 0x0000FF;
  mine.text.styleWord = 0x6AA8;  // bold on, the rest undefined
  mine.horizontal = 255;
  CXCellAttributes other;
  other.text.textColour = CXColourPair{0x112233, kCXColourUndefined};
  other.text.styleWord = 0x1400;  // bold off, italic on, underline on
  other.horizontal = 3;
  // Taken before Inherit changes mine, so both calls start from the same record.
  CXCellAttributes keep = mine;
  // Field by field from the top: bold is on here and stays 01 although the other record has 00;
  // italic and underline are 10 and take 01; the rest take 00. That makes 0101 0100 0000 0000, or
  // 0x5400.
  mine.Inherit(other, false);
  EXPECT_EQ(mine.text.textColour, (CXColourPair{0x112233, 0x0000FF}));
  EXPECT_EQ(mine.text.styleWord, 0x5400) << "bold kept, the other fields taken";
  EXPECT_EQ(mine.horizontal, 3);
  keep.Inherit(other, true);
  EXPECT_EQ(keep.horizontal, 255) << "alignment kept when asked";
}

TEST_F(SheetAttributesTest, ApplyForgetMatchAndMerge) {
  CXCellAttributes a;
  a.text.fontId = 3;
  a.locked = 1;
  CXCellAttributes b;
  b.text.fontId = 4;
  b.locked = 1;
  b.text.size = 12;
  CXCellAttributes merged = a;
  // A merge keeps a field only where both records agree. The size is defined in one of them alone,
  // so it is lost too. The answer tells whether nothing defined is left; here locked survives,
  // hence false.
  EXPECT_FALSE(merged.MergeWith(b));
  EXPECT_EQ(merged.text.fontId, kCXIdUndefined) << "the differing font is undefined";
  EXPECT_EQ(merged.locked, 1);
  EXPECT_EQ(merged.text.size, kCXSizeUndefined);
  CXCellAttributes onlyFont;
  onlyFont.text.fontId = 3;
  CXCellAttributes otherFont;
  otherFont.text.fontId = 5;
  EXPECT_TRUE(onlyFont.MergeWith(otherFont)) << "nothing else defined: all undefined";

  CXCellAttributes applied = a;
  // The opposite of Inherit: what b defines replaces what is there, so font 3 becomes 4.
  applied.Apply(b);
  EXPECT_EQ(applied.text.fontId, 4);
  EXPECT_EQ(applied.text.size, 12);
  // Matching runs one way: the fields defined in b must be the same in the other record, whatever
  // else that one defines.
  EXPECT_TRUE(b.Matches(applied));
  EXPECT_FALSE(applied.Matches(a));
  // Forget goes by which fields a defines, not by their values: the font is 4 here and 3 in a, and
  // is undefined all the same. The size stays, since a has none.
  applied.Forget(a);
  EXPECT_EQ(applied.text.fontId, kCXIdUndefined);
  EXPECT_EQ(applied.locked, kCXFlagUndefined);
  EXPECT_EQ(applied.text.size, 12);
  EXPECT_TRUE(CXCellAttributes{}.Matches(a)) << "nothing defined matches anything";
  EXPECT_FALSE(a.Equals(b));
}

TEST_F(SheetAttributesTest, ResetUndefinesTheGroupsOfTheMask) {
  TestDocument document;
  struct Case {
    uint16_t mask;
    int16_t answer;
    // Looks at a field that the mask must undefine and, in most cases, at a neighbour that must
    // keep its default, such as the size when only the font is reset.
    std::function<bool(const CXCellAttributes&)> undefined;
  } cases[] = {
      {kCXResetStyleId, -1, [](const CXCellAttributes& r) { return r.styleId == -1 && r.filterId == 0; }},
      {kCXResetFont, 0, [](const CXCellAttributes& r) { return r.text.fontId == -1 && r.text.size == 9; }},
      {kCXResetTextColours, 0,
       [](const CXCellAttributes& r) { return r.text.minusColour.first == -1 && r.text.styleWord == 0; }},
      {kCXResetTextStyle, -1,
       [](const CXCellAttributes& r) { return r.text.fontId == -1 && r.text.styleWord == kCXStyleWordUndefined; }},
      {kCXResetAlignment, -1, [](const CXCellAttributes& r) { return r.rotation == 255 && r.locked == 0; }},
      {kCXResetFormats, -1, [](const CXCellAttributes& r) { return r.formats.asText == 2 && r.formats.numeric == -1; }},
      {kCXResetFlagA | kCXResetFlagB, -1, [](const CXCellAttributes& r) { return r.flagA == 2 && r.flagB == 2 && r.hidden == 0; }},
  };
  for (const Case& c : cases) {
    // A fresh complete record for every mask; otherwise fields undefined by an earlier case could
    // hide a failure.
    CXCellAttributes record = document.DefaultAttributes(0);
    EXPECT_EQ(record.Reset(c.mask), c.answer) << c.mask;
    EXPECT_TRUE(c.undefined(record)) << c.mask;
  }
}

TEST_F(SheetAttributesTest, StreamFormIsSixtyTwoBytesInBothOrders) {
  TestDocument document;
  CXCellAttributes record = document.DefaultAttributes(0);
  record.styleId = 0x0102;
  record.text.textColour = CXColourPair{0x00332211, 0x00665544};
  record.horizontal = 2;
  record.rotation = 3;
  record.formats.dateTime = 14;
  record.reserved = 9;
  for (bool big : {true, false}) {
    const auto bytes = Written(big, [&](VStream* s) { record.Write(s, true); });
    // A two-byte version and the 62 bytes of the record, so record offset n is found at 2 + n
    // below.
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[big ? 1 : 0], 1) << "version 1";
    EXPECT_EQ(bytes[7], 0) << "the reserved byte is written as 0";
    EXPECT_EQ(bytes[big ? 8 : 9], 0x01) << "style id in the stream's order";
    EXPECT_EQ(bytes[2 + 48], 2) << "horizontal alignment";
    EXPECT_EQ(bytes[2 + 50], 3) << "rotation";
    EXPECT_EQ(bytes[2 + 51], 0);
    EXPECT_EQ(bytes[big ? 2 + 58 : 2 + 59], 0) << "date format 14";
    EXPECT_EQ(bytes[big ? 2 + 59 : 2 + 58], 14);
    CXCellAttributes back;
    // Set beforehand so that Read has to overwrite it; a field merely skipped would keep its 1.
    back.formats.asText = 1;
    EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) { back.Read(s, true); }), 0);
    EXPECT_EQ(back.formats.asText, kCXFlagUndefined) << "as-text is not stored";
    CXCellAttributes expected = record;
    // The written form drops the as-text flag, so the expected record must drop it too. The
    // reserved 9 is left in, although the stream holds 0 there: Equals does not count it.
    expected.formats.asText = kCXFlagUndefined;
    EXPECT_TRUE(back.Equals(expected));
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 2), big, [&](VStream* s) { back.Read(s, true); }), 24);
    // A record cut short is refused, not read as zeros.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 5);
    EXPECT_EQ(ReadFrom(cut, big, [&](VStream* s) { back.Read(s, true); }), kCXErrorDamagedStream);
  }
}

TEST_F(SheetAttributesTest, ResolveGoesThroughStylesInnerFirst) {
  TestDocument document;
  const uint16_t inner = document.styles.Add(P(Text("Inner")));
  const uint16_t outer = document.styles.Add(P(Text("Outer")));
  CXCellAttributes innerRecord;
  innerRecord.text.size = 20;
  innerRecord.text.fontId = 7;
  document.styles.SetAttributes(inner, innerRecord);
  CXCellAttributes outerRecord;
  // Styles are numbered without a sign, but the field is signed so that -1 can mean no style;
  // hence the casts.
  outerRecord.styleId = int16_t(inner);
  outerRecord.text.size = 14;
  document.styles.SetAttributes(outer, outerRecord);
  CXCellAttributes cell;
  cell.styleId = int16_t(outer);
  cell.horizontal = 2;
  CXCellAttributes out;
  // The chain runs from the cell to Outer to Inner and then to the defaults. Size 20 from Inner
  // gives way to 14 from Outer, font 7 passes through because Outer has none, and the cell keeps
  // its own style id.
  cell.Resolve(&document, &out, true, 0);
  EXPECT_EQ(out.text.fontId, 7) << "from the inner style";
  EXPECT_EQ(out.text.size, 14) << "the outer style over the inner";
  EXPECT_EQ(out.horizontal, 2);
  EXPECT_EQ(out.styleId, int16_t(outer));
  EXPECT_EQ(out.vertical, 0) << "from the defaults";
  // A style that names itself ends.
  outerRecord.styleId = int16_t(outer);
  document.styles.SetAttributes(outer, outerRecord);
  // Must return instead of following the style to itself forever, and still take the fields that
  // the style defines.
  cell.Resolve(&document, &out, false, 0);
  EXPECT_EQ(out.text.size, 14);
}

TEST_F(SheetAttributesTest, OlderRecordsConvert) {
  TestDocument document;
  // The font is a big-endian word, 0 and 22, the Mac's number for Courier; size 12 and Mac style 5
  // follow. Four bytes of 0xFF for the background mean undefined.
  const uint8_t old[18] = {0, 22, 12, 0, 0x05, 0, 0, 0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0x29, 0, 0x80, 0x01};
  // Big-endian signed words: 0, 3 gives the numeric format 3, 0xFF, 0xFF gives -1 for strings and
  // 0, 14 the date format 14.
  const uint8_t formats[12] = {0, 3, 0xFF, 0xFF, 0, 1, 0, 14, 0, 0, 1, 9};
  CXCellAttributes record;
  record.ConvertOld(&document, old, formats);
  EXPECT_EQ(record.hidden, 1);
  EXPECT_EQ(record.locked, 1);
  EXPECT_EQ(record.spellCheck, 0);
  EXPECT_EQ(record.background.first, kCXColourUndefined);
  EXPECT_EQ(record.text.minusColour.second, 0x112233);
  EXPECT_EQ(record.text.size, 12);
  EXPECT_EQ(record.text.styleWord, CXMacStyleToStyleWord(5));
  VStr<255> font;
  ASSERT_TRUE(document.fonts.TextOf(record.text.fontId, &font));
  EXPECT_EQ(Plain(font), "Courier");
  EXPECT_EQ(record.horizontal, 2) << "old centre";
  EXPECT_EQ(record.vertical, 3) << "old bottom";
  EXPECT_EQ(record.rotation, 2);
  EXPECT_EQ(record.formats.numeric, 3);
  EXPECT_EQ(record.formats.string, -1);
  EXPECT_EQ(record.formats.dateTime, 14);
  EXPECT_EQ(record.formats.asText, 1);
  uint8_t signedAlign[18];
  std::copy(old, old + 18, signedAlign);
  // 0x70 is 112, above the limit of 63, whereas the 0x29 used before is 41. The record still holds
  // rotation 2 from the first conversion, so the 0 must come from this one.
  signedAlign[14] = 0x70;
  record.ConvertOld(&document, signedAlign, formats);
  EXPECT_EQ(record.rotation, 0) << "an alignment byte above 63 gives no rotation";
}

TEST_F(SheetAttributesTest, SharedRecordsDieWithTheirLastHolder) {
  // A new object already counts its creator as a holder, so one Retain makes 2 and two Releases
  // are needed. After the second the pointer must not be used again.
  CXSharedAttributes* shared = new CXSharedAttributes(CXCellAttributes{});
  CXSharedAttributes::Retain(shared);
  EXPECT_EQ(shared->Count(), 2);
  CXSharedAttributes::Release(shared);
  EXPECT_EQ(shared->Count(), 1);
  CXSharedAttributes::Release(shared);  // deleted here; ASan sees a double release
  CXSharedAttributes::Release(nullptr);
}

}  // namespace
