/*
 * Checks the numbered lists of formats, fonts and styles, the document information and the list of
 * named cells. Most tests fill a list by hand, check the ids or positions it gives back, then
 * write it to bytes, read those bytes into a fresh object and compare. Stream tests run once per
 * byte order, and the same bytes with another version number show whether a reader refuses, skips
 * or accepts them. Expected ids and positions depend on the calls before them, so the statements
 * within a test can't be reordered freely.
 */
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_names.h"
#include "plugins/qzview/model/cx_styles.h"

#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vstring_array.h"
#include "tests/plugins/qzview/sheet_test_support.h"

namespace {

using namespace sheet_test;

class SheetListsTest : public SheetTest {};

TEST_F(SheetListsTest, FormatAndFontIdsStartAt256AndOneAndRepeatForTheSameText) {
  FormatList formats;
  EXPECT_EQ(formats.Add(P(Text("###,##0.00"))), 256);
  EXPECT_EQ(formats.Add(P(Text("0%"))), 257);
  EXPECT_EQ(formats.Add(P(Text("###,##0.00"))), 256);
  // 0 means "not found", which can't clash with a real id because formats start at 256 and fonts
  // at 1.
  EXPECT_EQ(formats.IdOf(P(Text("none"))), 0);
  VStr<255> text;
  EXPECT_TRUE(formats.TextOf(257, &text));
  EXPECT_EQ(Plain(text), "0%");
  EXPECT_FALSE(formats.TextOf(300, &text));
  FontList fonts;
  EXPECT_EQ(fonts.Add(P(Text("Helvetica"))), 1);
  VStringArray array;
  formats.FillArray(&array);
  // Three adds leave two entries, because the repeated text got its old id back.
  ASSERT_EQ(array.GetCount(), 2);
}

TEST_F(SheetListsTest, AFontMetByNumberIsLookedUpOnce) {
  // Static so that the lambda can count without capturing; the reset below keeps a repeated run in
  // the same process from starting at the old count.
  static int32_t lookups = 0;
  lookups = 0;
  FontList fonts([](int16_t number, VString* name) {
    ++lookups;
    name->SetCString(number == 3 ? "Geneva" : "Monaco", 0);
  });
  const int16_t geneva = fonts.IdOfFontNumber(3);
  EXPECT_EQ(fonts.IdOfFontNumber(3), geneva);
  EXPECT_EQ(lookups, 1);
  EXPECT_NE(fonts.IdOfFontNumber(4), geneva);
  // Fonts met by number and by name share one set of ids, so the name the lookup supplied finds
  // the same entry.
  EXPECT_EQ(fonts.IdOf(P(Text("Geneva"))), geneva);
}

TEST_F(SheetListsTest, ListStreamsRoundTripAndRefuseNewerVersions) {
  for (bool big : {true, false}) {
    FormatList formats;
    formats.Add(P(Text("0.0")));
    formats.Add(P(Text("This format text is longer than forty characters")));
    const auto bytes = Written(big, [&](VStream* s) { formats.Write(s); });
    // An 8-byte header, then 86 bytes per entry whatever the text's length. This must hold before
    // the fixed offsets below are used, hence ASSERT.
    ASSERT_EQ(bytes.size(), 8u + 2 * 86u);
    // 258 is 0x0102, stored in bytes 2 and 3, so its low byte 0x02 is at 3 in big-endian order and
    // at 2 in little-endian.
    EXPECT_EQ(bytes[big ? 3 : 2], 0x02) << "next id 258";
    EXPECT_EQ(bytes[big ? 11 : 10], 3) << "the first text's count unit";
    FormatList back;
    EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) { back.Read(s); }), 0);
    EXPECT_EQ(back.NextId(), 258);
    VStr<255> text;
    ASSERT_TRUE(back.TextOf(257, &text));
    EXPECT_EQ(Plain(text), "This format text is longer than forty ch") << "cut to 40";
    // The next id comes from the stream, so a list that was read carries on at 258 instead of
    // reusing 256 or 257.
    EXPECT_EQ(back.Add(P(Text("x"))), 258);
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 2), big, [&](VStream* s) { back.Read(s); }), 24);
    // A count beyond the bytes left is refused before anything is made.
    auto damaged = bytes;
    // The count fills bytes 4 to 7. Setting its high byte, first in big-endian and last in
    // little-endian, turns 2 into 0x7F000002.
    damaged[big ? 4 : 7] = 0x7F;
    EXPECT_EQ(ReadFrom(damaged, big, [&](VStream* s) { back.Read(s); }), kCXErrorDamagedStream);
    EXPECT_EQ(back.Count(), 0);

    FontList fonts;
    fonts.Add(P(Text("Times")));
    const auto fontBytes = Written(big, [&](VStream* s) { fonts.Write(s); });
    EXPECT_EQ(fontBytes.size(), 8u + 126u);
    FontList fontsBack;
    EXPECT_EQ(ReadFrom(fontBytes, big, [&](VStream* s) { fontsBack.Read(s); }), 0);
    EXPECT_EQ(fontsBack.IdOf(P(Text("Times"))), 1);
    EXPECT_EQ(ReadFrom(WithVersion(fontBytes, 0, big, 2), big, [&](VStream* s) { fontsBack.Read(s); }), 24);
  }
}

TEST_F(SheetListsTest, DocumentInformationRoundTripsAndSkipsOtherVersions) {
  for (bool big : {true, false}) {
    DocumentInfo info;
    info.Text(0).SetCString("Title", 0);
    info.Text(4).SetCString("Notes", 0);
    info.Created().SetDate(VDateRecord{3, 4, 1999});
    info.CreatedTime().SetTime(3600);
    info.StampModified();
    // The stamp comes from the real clock, so only a lower bound on the year can be tested.
    EXPECT_GT(info.Modified().GetDate(nullptr).year, 2000) << "stamped today";
    const auto bytes = Written(big, [&](VStream* s) { info.Write(s); });
    DocumentInfo back;
    EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) { back.Read(s); }), 0);
    EXPECT_EQ(Plain(back.Text(0)), "Title");
    EXPECT_EQ(Plain(back.Text(4)), "Notes");
    EXPECT_EQ(back.Created().GetDate(nullptr).year, 1999);
    EXPECT_EQ(back.CreatedTime().GetTime(), 3600);
    DocumentInfo other;
    // Unlike the lists, which answer 24, document information of another version reads without an
    // error and leaves the fields empty.
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 2), big, [&](VStream* s) { other.Read(s); }), 0);
    EXPECT_EQ(Plain(other.Text(0)), "") << "another version is skipped";
    other.CopyFrom(back);
    EXPECT_EQ(Plain(other.Text(4)), "Notes");
  }
}

TEST_F(SheetListsTest, StylesGetIdsInOrderAndKeepFortyCharacters) {
  CXStyleList styles;
  EXPECT_EQ(styles.FindByName(P(Text("Any"))), kCXNoStyle);
  EXPECT_EQ(styles.Add(P(Text("Heading"))), 1);
  EXPECT_EQ(styles.Add(P(Text("Total"))), 2);
  EXPECT_EQ(styles.Add(P(Text("Heading"))), 1);
  EXPECT_EQ(styles.IdAt(0), 0);
  EXPECT_EQ(styles.IdAt(2), 2);
  const uint16_t long_ = styles.Add(P(Text("A style name of forty-five characters, long!")));
  EXPECT_EQ(styles.EntryAt(3).name.GetLength(), 40);
  // Leaves ids 1, 3 and 4 once "New" is added, so position and id differ from here on: EntryAt(2)
  // is the style with id 3.
  styles.Remove(2);
  EXPECT_EQ(styles.Add(P(Text("New"))), 4) << "ids are never given again";
  EXPECT_EQ(styles.EntryAt(9).id, 0);
  styles.Rename(long_, P(Text("Short")));
  EXPECT_EQ(styles.FindByName(P(Text("Short"))), long_);
  CXCellAttributes record;
  record.text.size = 18;
  styles.SetAttributes(1, record);
  for (bool big : {true, false}) {
    const auto bytes = Written(big, [&](VStream* s) { styles.Write(s); });
    ASSERT_EQ(bytes.size(), 8u + 3 * (2u + 84u + 62u));
    CXStyleList back;
    EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) { back.Read(s); }), 0);
    EXPECT_EQ(back.NextId(), 5);
    EXPECT_EQ(back.Count(), 3);
    CXCellAttributes readRecord;
    ASSERT_TRUE(back.GetAttributes(1, &readRecord));
    EXPECT_EQ(readRecord.text.size, 18);
    EXPECT_EQ(Plain(back.EntryAt(2).name), "Short");
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 2), big, [&](VStream* s) { back.Read(s); }), 24);
  }
}

TEST_F(SheetListsTest, NamesFollowDeletedInsertedAndMovedCells) {
  CXCellNameList names;
  names.Insert(3, 1, P(Text("gamma")));
  names.Insert(4, 2, P(Text("delta")));
  names.Insert(6, 5, P(Text("alpha")));
  names.Insert(6, 5, P(Text("beta")));
  VStr<255> name;
  names.NameOf(6, 5, &name);
  EXPECT_EQ(Plain(name), "alpha") << "the first in name order";
  // Positions start at 1. A failed call also empties the string, which still held "alpha".
  EXPECT_FALSE(names.NameAt(0, &name));
  EXPECT_EQ(Plain(name), "");
  // Columns 3 and 4 go, taking "gamma" and "delta" along; the names in column 6 move left by two,
  // to 4.
  names.DeleteColumns(3, 2);
  names.DeleteColumns(100, kCXLastLine);  // to the end, past every name: nothing goes
  int32_t column = 0, row = 0;
  EXPECT_FALSE(names.Find(P(Text("gamma")), &column, &row));
  EXPECT_FALSE(names.Find(P(Text("delta")), &column, &row));
  ASSERT_TRUE(names.Find(P(Text("beta")), &column, &row));
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 5);
  // Row 5 itself is pushed down, since new rows go in before it: 5 + 3 = 8.
  names.InsertRows(5, 3);
  names.Find(P(Text("alpha")), &column, &row);
  EXPECT_EQ(row, 8);
  names.Insert(2, 199, P(Text("low")));
  // Moving rows 190..199 down by 5 puts "low" beyond the last row (200).
  names.MoveCells(50, 200, CXRange{1, 190, 50, 199}, 1, 195, 0);
  EXPECT_FALSE(names.Find(P(Text("low")), &column, &row));
  // Kind 2 clears the destination rows first.
  names.MoveCells(50, 200, CXRange{1, 1, 50, 2}, 1, 8, 2);
  // Rows 1..2 land on rows 8..9, and "alpha" was in row 8.
  EXPECT_FALSE(names.Find(P(Text("alpha")), &column, &row));
  names.RemoveCell(4, 8);
  EXPECT_EQ(names.Count(), 0);
}

TEST_F(SheetListsTest, NameListStreamRoundTripsInOrder) {
  CXCellNameList names;
  names.Insert(2, 3, P(Text("b")));
  names.Insert(7, 1, P(Text("a")));
  for (bool big : {true, false}) {
    const auto bytes = Written(big, [&](VStream* s) { names.Write(s); });
    EXPECT_EQ(bytes[big ? 1 : 0], 2) << "version 2";
    CXCellNameList back;
    EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) { back.Read(s); }), 0);
    ASSERT_EQ(back.Count(), 2);
    // "b" was inserted first, yet "a" comes out first, as entries are kept in name order.
    EXPECT_EQ(Plain(back.At(1).name), "a");
    EXPECT_EQ(back.At(1).column, 7);
    EXPECT_EQ(back.At(2).row, 3);
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 3), big, [&](VStream* s) { back.Read(s); }), 24);
    // Older version numbers are accepted; only the newer 3 above is refused.
    EXPECT_EQ(ReadFrom(WithVersion(bytes, 0, big, 0), big, [&](VStream* s) { back.Read(s); }), 0);
    VStringArray exported;
    VLongArray columns, rows;
    back.Export(&exported, &columns, &rows);
    EXPECT_EQ(columns.GetLong(1), 7);
  }
}

}  // namespace
