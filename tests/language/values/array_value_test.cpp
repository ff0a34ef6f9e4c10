/*
 * Checks how arrays held in a TaggedValue are declared, read, written, resized, searched and
 * sorted. An array of size n stores n + 1 elements, 0 to n, in one handle, and the tests compare
 * that handle's byte size and contents with what the calls report. Most tests declare an array,
 * fill it with SetArrayElement or an append call, change its shape and read it back. A column of
 * -1 addresses a whole element or row, while another column addresses a cell of a two-dimensional
 * array. Failures come back as result codes, so setup steps use ASSERT to stop before later reads
 * depend on them.
 */
#include "language/values/array_value.h"

#include <gtest/gtest.h>

#include "tests/language/values/value_fixture.h"

#include <string>

#include "foundation/text/array_record.h"
#include "foundation/text/error_reporting.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"

namespace {



// A value that releases what it holds at the end of the test.
struct Value {
  TaggedValue v;
  Value() { MakeUndefinedValue(&v); }
  ~Value() { ClearValue(&v); }
  // Hands out the inner value, so &v fits calls that take a TaggedValue*. Do not copy a Value: the
  // copy would hold the same handles and both destructors would clear them.
  TaggedValue* operator&() { return &v; }
};

std::string TextAt(const TaggedValue* array, int32_t n) {
  unsigned char out[256];
  ValueArrayGetText(array, n, 255, out);
  return Str(out);
}

// Measures the real handle, independently of the size that ArrayStorageSize computes.
int32_t StorageOf(TaggedValue* v) { return HandleByteSize(ValueArrayElements(v)); }

TEST(DeclareArray, MapsEveryKindAndSizesItsStorage) {
  struct Case {
    uint8_t kind;
    int16_t stringLength;
    uint8_t tag;
    int32_t bytesFor10;  // storage for n = 10 (11 elements)
  };
  // Each row gives the declared kind, the string length, the expected tag and the bytes. With n =
  // 10, eight-byte elements take 11 * 8 = 88. A string length of 20 makes elements of 22 bytes
  // behind a two-byte size word, so 2 + 242 = 244. Booleans need 11 bits, rounded up to one 16-bit
  // word. For kind 0 the length also picks the tag: 18 without one, 21 with 20.
  const Case cases[] = {
      {0, 0, 18, 11 * kTextElementSize},   {0, 20, 21, 2 + 11 * 22},
      {24, 20, 21, 2 + 11 * 22},           {21, 0, 18, 11 * kTextElementSize},
      {2, 20, 18, 11 * kTextElementSize},  {18, 0, 18, 11 * kTextElementSize},
      {1, 0, 14, 88},                      {14, 0, 14, 88},
      {3, 0, 19, 11 * kPictureElementSize}, {10, 0, 19, 11 * kPictureElementSize},
      {19, 0, 19, 11 * kPictureElementSize}, {30, 0, 19, 11 * kPictureElementSize},
      {31, 0, 19, 11 * kPictureElementSize}, {4, 0, 17, 66},
      {17, 0, 17, 66},                     {8, 0, 15, 22},
      {15, 0, 15, 22},                     {9, 0, 16, 44},
      {11, 0, 16, 44},                     {16, 0, 16, 44},
      {25, 0, 26, 88},                     {26, 0, 26, 88},
      {32, 0, 32, 44},                     {6, 0, 22, 2},
      {22, 0, 22, 2},                      {7, 0, 22, 2},
      {12, 0, 22, 2},                      {23, 0, 20, 11 * 38},
      {20, 0, 20, 11 * 38},                {28, 0, 14, 88},
  };
  for (const Case& c : cases) {
    Value v;
    ASSERT_TRUE(DeclareArray(&v, c.kind, 10, true, c.stringLength)) << int(c.kind);
    EXPECT_EQ(v.v.tag, c.tag) << "kind " << int(c.kind);
    EXPECT_EQ(ValueArraySize(&v), 10);
    EXPECT_EQ(ValueArrayCurrent(&v), 0);
    EXPECT_EQ(StorageOf(&v), c.bytesFor10) << "kind " << int(c.kind);
    EXPECT_EQ(ArrayStorageSize(c.tag, 10, c.stringLength), c.bytesFor10);
    const uint8_t* bytes = reinterpret_cast<uint8_t*>(*ValueArrayElements(&v));
    // Tag 21 begins with its element size, which is not zero; the elements behind it must be.
    const int32_t from = c.tag == 21 ? 2 : 0;
    for (int32_t i = from; i < c.bytesFor10; ++i) ASSERT_EQ(bytes[i], 0) << "kind " << int(c.kind);
  }
}

TEST(DeclareArray, BooleansRoundToWordsAndStringsStoreTheirElementSize) {
  // Element zero takes a bit too: n = 15 needs 16 bits and fits two bytes, n = 16 needs 17 and
  // takes four, n = 32 needs 33 and takes six.
  const std::pair<int32_t, int32_t> bits[] = {{0, 2}, {15, 2}, {16, 4}, {31, 4}, {32, 6}};
  for (auto [n, bytes] : bits) EXPECT_EQ(ArrayStorageSize(22, n, 0), bytes) << n;
  // Declared length -> element size: clamped to 1..255, plus 2, even.
  const std::pair<int16_t, int16_t> sizes[] = {{0, 2}, {1, 2}, {2, 4}, {80, 82}, {81, 82}, {255, 256}, {300, 256}};
  // For example 81 + 2 = 83 drops to 82, 0 is raised to 1 and gives 3, then 2, and 300 is cut to
  // 255 and gives 257, then 256.
  for (auto [length, size] : sizes) EXPECT_EQ(FixedStringElementSize(length), size) << length;
  Value v;
  ASSERT_TRUE(DeclareArray(&v, kTagFixedString, 3, true, 81));
  uint16_t word;
  std::memcpy(&word, *ValueArrayElements(&v), 2);
  EXPECT_EQ(word, 82);
}

TEST(DeclareArray, KindFiveFollowsTheValueAndAnExistingTextArrayStaysText) {
  Value v;
  MakeLongintValue(&v, 3);
  // An undefined kind takes the element type from the value itself: a longint becomes a longint
  // array, and the second call finds that array and keeps its type while changing the size to 4.
  ASSERT_TRUE(DeclareArray(&v, kTagUndefined, 2, true, 0));
  EXPECT_EQ(v.v.tag, kTagLongintArray);
  ASSERT_TRUE(DeclareArray(&v, kTagUndefined, 4, true, 0));
  EXPECT_EQ(v.v.tag, kTagLongintArray);
  EXPECT_EQ(ValueArraySize(&v), 4);

  Value text;
  InitTextArray(&text);
  // The value is already a text array, so its tag stays even though a string length of 20 is
  // passed.
  ASSERT_TRUE(DeclareArray(&text, kTagAlpha, 5, true, 20));
  EXPECT_EQ(text.v.tag, kTagTextArray);
}

TEST(DeclareArray, ZeroAndNegativeSizesGiveElementZeroOnly) {
  Value v;
  ASSERT_TRUE(DeclareArray(&v, kTagLongint, 0, true, 0));
  EXPECT_EQ(ValueArraySize(&v), 0);
  EXPECT_EQ(StorageOf(&v), 4);
  // A negative size counts as 0. Element zero still exists, which is why the empty longint array
  // above takes four bytes.
  ASSERT_TRUE(DeclareArray(&v, kTagLongint, -7, true, 0));
  EXPECT_EQ(ValueArraySize(&v), 0);
}

TEST(DeclareArray, AnImpossibleSizeFailsAndLeavesTheValueUndefined) {
  Value v;
  SetValueText(&v, PStr("old"));
  LastRuntimeError = 0;
  // The fourth argument decides about reporting: true fails without touching LastRuntimeError,
  // false sets it to -108. Either way the result is false. The old text is gone afterwards, so a
  // caller cannot fall back on the earlier value.
  EXPECT_FALSE(DeclareArray(&v, kTagPointer, INT32_MAX, true, 0));
  EXPECT_EQ(v.v.tag, kTagUndefined);
  EXPECT_EQ(LastRuntimeError, 0) << "quiet";
  // INT32_MAX + 1 reals of eight bytes come to 16 GiB, more than a 32-bit size can express.
  EXPECT_FALSE(DeclareArray(&v, kTagReal, INT32_MAX, false, 0));
  EXPECT_EQ(LastRuntimeError, -108) << "the memory error is raised";
  // The error variable is global, so it is reset for the tests that follow.
  LastRuntimeError = 0;
}

TEST(ArrayElement, OnANonArrayGivesFiftyTwoAndTheWholeValue) {
  Value scalar, out;
  MakeLongintValue(&scalar, 99);
  // Reading reports the error and yet fills the result with the whole scalar, so a caller that
  // ignores the code still gets a usable value. Writing, below, reports the same error and changes
  // nothing.
  EXPECT_EQ(GetArrayElement(&scalar, 3, -1, &out), kErrNotAnArray);
  EXPECT_EQ(out.v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&out), 99);
  Value one;
  MakeRealValue(&one, 1);
  EXPECT_EQ(SetArrayElement(&scalar, 3, -1, &one), kErrNotAnArray);
  EXPECT_EQ(ValueLongint(&scalar), 99);
  EXPECT_EQ(ValueArraySize(&scalar), -1);
  EXPECT_EQ(ValueArrayAppendNumber(&scalar, 1), kErrNotAnArray);
  EXPECT_EQ(ValueArrayDelete(&scalar, 1, 1), kErrNotAnArray);
  EXPECT_EQ(FindArrayElement(&scalar, &one, 0), -1);
}

TEST(ArrayElement, ReadsAndWritesEachKindConverting) {
  Value real, integer, date, fixed, boolean, pictures, out;
  ASSERT_TRUE(DeclareArray(&real, kTagReal, 3, true, 0));
  ASSERT_TRUE(DeclareArray(&integer, kTagInteger, 3, true, 0));
  ASSERT_TRUE(DeclareArray(&date, kTagDate, 3, true, 0));
  // Length 4 gives an element size of 6: one length byte and room for five characters, one more
  // than declared.
  ASSERT_TRUE(DeclareArray(&fixed, kTagFixedString, 3, true, 4));
  ASSERT_TRUE(DeclareArray(&boolean, kTagBoolean, 40, true, 0));
  ASSERT_TRUE(DeclareArray(&pictures, kTagPicture, 3, true, 0));

  Value n;
  MakeRealValue(&n, 2.7);
  ASSERT_EQ(SetArrayElement(&real, 1, -1, &n), 0);
  ASSERT_EQ(SetArrayElement(&integer, 1, -1, &n), 0);
  EXPECT_EQ(ValueArrayGetNumber(&real, 1), 2.7);
  // 2.7 is rounded to 3 when stored in an integer array, not cut to 2.
  EXPECT_EQ(ValueArrayGetNumber(&integer, 1), 3);
  ASSERT_EQ(GetArrayElement(&integer, 1, -1, &out), 0);
  EXPECT_EQ(out.v.tag, kTagInteger);
  // The number getter has no result code and answers 0 outside the array. GetArrayElement and
  // SetArrayElement report kErrBadElement instead.
  EXPECT_EQ(ValueArrayGetNumber(&real, 9), 0) << "out of range";
  EXPECT_EQ(GetArrayElement(&real, 4, -1, &out), kErrBadElement);
  EXPECT_EQ(SetArrayElement(&real, -1, -1, &n), kErrBadElement);

  Value d;
  MakeDateValue(&d, DateRec{17, 12, 2026});
  ASSERT_EQ(SetArrayElement(&date, 3, -1, &d), 0);
  ASSERT_EQ(GetArrayElement(&date, 3, -1, &out), 0);
  EXPECT_EQ(ValueDate(&out).year, 2026);
  EXPECT_EQ(SetArrayElement(&date, 2, -1, &n), kErrBadElement) << "a real is no date";

  Value t;
  SetValueText(&t, PStr("abcdefg"));
  ASSERT_EQ(SetArrayElement(&fixed, 2, -1, &t), 0);
  EXPECT_EQ(TextAt(&fixed, 2), "abcde") << "element size 6 holds five characters";
  unsigned char s[256];
  GetStringArrayElement(&fixed, 2, s);
  EXPECT_EQ(Str(s), "abcde");

  Value yes;
  MakeBooleanValue(&yes, true);
  ASSERT_EQ(SetArrayElement(&boolean, 33, -1, &yes), 0);
  ASSERT_EQ(GetArrayElement(&boolean, 33, -1, &out), 0);
  EXPECT_EQ(ValueBoolean(&out), 1);
  // The neighbouring bit must stay clear, since setting a boolean changes one bit inside a shared
  // byte.
  ASSERT_EQ(GetArrayElement(&boolean, 32, -1, &out), 0);
  EXPECT_EQ(ValueBoolean(&out), 0);
  // Bits count from the low end of a byte: 33 / 8 = 4 and 33 % 8 = 1, hence the mask 0x02.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(*ValueArrayElements(&boolean))[4], 0x02) << "bit 33 = byte 4, bit 1";

  Value pic;
  pic.v.tag = kTagPicture;
  Handle h = AllocHandle(3);
  std::memcpy(*h, "PIC", 3);
  SetValueDataSize(&pic, 3);
  // From here pic owns h and releases it at the end of the test, so h must not be freed
  // separately.
  SetValueDataHandle(&pic, h);
  ASSERT_EQ(SetArrayElement(&pictures, 1, -1, &pic), 0);
  ASSERT_EQ(SetArrayElement(&pictures, 1, -1, &pic), 0) << "replacing releases the old copy";
  ASSERT_EQ(GetArrayElement(&pictures, 1, -1, &out), 0);
  EXPECT_EQ(ValueDataSize(&out), 3u);
  // Storing and reading both copy the data. A shared handle would be released by more than one
  // owner.
  EXPECT_NE(ValueDataHandle(&out), h);
}

TEST(ArrayElement, TwoDimensionalRowsAndCells) {
  Value grid, row, out;
  ASSERT_TRUE(DeclareArray(&grid, kTagBoolean, 2, true, 0));
  // Clearing first leaves an undefined value, which ResizeArrayValue then turns into a
  // two-dimensional array of three records, rows 0 to 2.
  ClearValue(&grid);
  ASSERT_EQ(ResizeArrayValue(&grid, kTagArray2D, 2, 0), 0);
  EXPECT_EQ(StorageOf(&grid), 3 * kArrayRecordSize);
  ASSERT_TRUE(DeclareArray(&row, kTagText, 2, true, 0));
  // Appending to the array of size 2 makes element 3, so the row has three columns after element
  // zero.
  ASSERT_EQ(ValueArrayAppendText(&row, PStr("c3")), 0);
  ASSERT_EQ(SetArrayElement(&grid, 1, -1, &row), 0);
  Value cell;
  SetValueText(&cell, PStr("c1"));
  // Writes one cell inside the stored row; "c3" in column 3 must survive, as the whole-row read
  // below shows.
  ASSERT_EQ(SetArrayElement(&grid, 1, 1, &cell), 0);
  ASSERT_EQ(GetArrayElement(&grid, 1, 1, &out), 0);
  unsigned char s[256];
  GetValueString(&out, s);
  EXPECT_EQ(Str(s), "c1");
  ASSERT_EQ(GetArrayElement(&grid, 1, -1, &out), 0);
  EXPECT_EQ(out.v.tag, kTagTextArray);
  EXPECT_EQ(TextAt(&out, 3), "c3");
  EXPECT_EQ(GetArrayElement(&grid, 2, 0, &out), kErrBadElement) << "row 2 is undefined";
  // New rows take the shape of row 0.
  ASSERT_EQ(SetArrayElement(&grid, 0, -1, &row), 0);
  // The filled row moves from 1 to 2. The new row 1 gets the text type and size 3 of row 0 but not
  // its contents, so column 3 is empty.
  ASSERT_EQ(ValueArrayInsert(&grid, 1, 1), 0);
  ASSERT_EQ(GetArrayElement(&grid, 1, -1, &out), 0);
  EXPECT_EQ(out.v.tag, kTagTextArray);
  EXPECT_EQ(ValueArraySize(&out), 3);
  EXPECT_EQ(TextAt(&out, 3), "");
  Value copy;
  CopyValue(&grid, &copy);
  // Row 2 is the one that held "c1" before the insert. Reading it from the copy shows that
  // CopyValue goes down into the rows.
  ASSERT_EQ(GetArrayElement(&copy, 2, 1, &out), 0);
  GetValueString(&out, s);
  EXPECT_EQ(Str(s), "c1");
}

TEST(ArrayResize, KeepsWhatStaysAndReleasesWhatGoes) {
  Value v;
  ASSERT_TRUE(DeclareArray(&v, kTagText, 0, true, 0));
  for (const char* s : {"a", "b", "c", "d"}) ASSERT_EQ(ValueArrayAppendText(&v, PStr(s)), 0);
  ASSERT_EQ(ResizeArrayValue(&v, kTagTextArray, 2, 0), 0);
  EXPECT_EQ(ValueArraySize(&v), 2);
  EXPECT_EQ(TextAt(&v, 2), "b");
  // Growing again after the cut must give empty elements, not the "c" and "d" that were dropped.
  ASSERT_EQ(ResizeArrayValue(&v, kTagTextArray, 5, 0), 0);
  EXPECT_EQ(TextAt(&v, 1), "a");
  EXPECT_EQ(TextAt(&v, 5), "");
  // Another element size is a new array.
  Value fixed;
  ASSERT_TRUE(DeclareArray(&fixed, kTagFixedString, 2, true, 10));
  ASSERT_EQ(ValueArrayAppendText(&fixed, PStr("keep?")), 0);
  // The text was appended as element 3, the very element read next, so an empty result proves that
  // nothing was carried over when the string length went from 10 to 20.
  ASSERT_EQ(ResizeArrayValue(&fixed, kTagFixedStringArray, 3, 20), 0);
  EXPECT_EQ(TextAt(&fixed, 3), "");
  // Resetting an array keeps its kind and sets the size to 0. A value that is no array, such as
  // the longint below, becomes an empty real array.
  ResetTextArrayValue(&fixed);
  EXPECT_EQ(fixed.v.tag, kTagFixedStringArray);
  EXPECT_EQ(ValueArraySize(&fixed), 0);
  Value number;
  MakeLongintValue(&number, 1);
  ResetNumberArrayValue(&number);
  EXPECT_EQ(number.v.tag, kTagRealArray);
  EXPECT_EQ(ValueArraySize(&number), 0);
}

TEST(ArrayInsertDelete, PositionsBeyondTheEndAndCutCounts) {
  Value v;
  ASSERT_TRUE(DeclareArray(&v, kTagText, 0, true, 0));
  for (const char* s : {"a", "b", "c", "d", "e"}) ASSERT_EQ(ValueArrayAppendText(&v, PStr(s)), 0);
  // Position 10 lies past the five elements, so the new one lands right after the last, at 6.
  ASSERT_EQ(ValueArrayInsert(&v, 5 + 5, 1), 0);
  EXPECT_EQ(ValueArraySize(&v), 6);
  EXPECT_EQ(TextAt(&v, 6), "");
  // Two empty elements go in before "b", giving a, "", "", b; joined together the first four read
  // "ab".
  ASSERT_EQ(ValueArrayInsert(&v, 2, 2), 0);
  EXPECT_EQ(TextAt(&v, 1) + TextAt(&v, 2) + TextAt(&v, 3) + TextAt(&v, 4), "ab");
  EXPECT_EQ(TextAt(&v, 4), "b");
  ASSERT_EQ(ValueArrayDelete(&v, 2, 2), 0);  // a b c d e ""
  // Six elements are left, so this starts at 5 and has just 5 and 6 to delete, whatever the larger
  // count says.
  EXPECT_EQ(ValueArrayDelete(&v, ValueArraySize(&v) - 1, 10), 0);
  EXPECT_EQ(ValueArraySize(&v), 4) << "deleting 10 at count - 1 deletes 2";
  EXPECT_EQ(TextAt(&v, 4), "d");
  EXPECT_EQ(ValueArrayDelete(&v, 5, 1), kErrBadElement);
  EXPECT_EQ(ValueArrayDelete(&v, 0, 1), kErrBadElement);

  Value bits;
  ASSERT_TRUE(DeclareArray(&bits, kTagBoolean, 3, true, 0));
  Value yes;
  MakeBooleanValue(&yes, true);
  ASSERT_EQ(SetArrayElement(&bits, 2, -1, &yes), 0);
  // Twenty bits go in at 1, so the set bit moves from 2 to 22 and crosses from the first 16-bit
  // word into the second.
  ASSERT_EQ(ValueArrayInsert(&bits, 1, 20), 0);
  EXPECT_EQ(ValueArraySize(&bits), 23);
  EXPECT_EQ(FindArrayElement(&bits, &yes, 1), 22);
  // Position 0 is accepted here, unlike in the text array above. Removing 21 bits takes the size
  // from 23 to 2 and brings the set bit from 22 back to 1.
  ASSERT_EQ(ValueArrayDelete(&bits, 0, 21), 0);
  EXPECT_EQ(FindArrayElement(&bits, &yes, 0), 1);
  EXPECT_EQ(ValueArraySize(&bits), 2);
}

TEST(ArrayElement, ADamagedCountNeverReachesPastTheStorage) {
  for (uint8_t kind : {kTagText, kTagBoolean, kTagFixedString}) {
    Value v, out;
    ASSERT_TRUE(DeclareArray(&v, kind, 3, true, 5));
    // Changes the count alone; the storage still has room for elements 0 to 3. The calls below
    // must therefore check against the handle's size and not trust the count.
    SetValueArrayCount(&v, 100000);
    EXPECT_EQ(GetArrayElement(&v, 50000, -1, &out), kErrBadElement);
    EXPECT_EQ(ValueArrayInsert(&v, 2, 1), kErrBadElement);
    EXPECT_EQ(ValueArrayDelete(&v, 2, 1), kErrBadElement);
    EXPECT_EQ(FindArrayElement(&v, &out, 0), -1);
    // Resizing writes a count that matches the storage again, after which inserting works.
    ASSERT_EQ(ResizeArrayValue(&v, v.v.tag, 2, 5), 0) << "resizing repairs it";
    EXPECT_EQ(ValueArrayInsert(&v, 1, 1), 0);
  }
}

TEST(FindArrayElement, EqualityByKind) {
  Value reals, dates, texts, v;
  ASSERT_TRUE(DeclareArray(&reals, kTagReal, 0, true, 0));
  for (double d : {1.0, 2.0, 3.0, 2.0}) ASSERT_EQ(ValueArrayAppendReal(&reals, d), 0);
  // Differs from 2 by 0.0000004, which counts as equal because reals are compared with a
  // tolerance.
  MakeRealValue(&v, 2.0000004);
  EXPECT_EQ(FindArrayElement(&reals, &v, 1), 2);
  // The search includes its start position: from 3 it passes over the 3.0 and finds the second 2.0
  // at 4. A start past the end gives -1.
  EXPECT_EQ(FindArrayElement(&reals, &v, 3), 4);
  EXPECT_EQ(FindArrayElement(&reals, &v, 5), -1);
  MakeLongintValue(&v, 3);
  EXPECT_EQ(FindArrayElement(&reals, &v, 1), 3);

  ASSERT_TRUE(DeclareArray(&dates, kTagDate, 0, true, 0));
  ASSERT_EQ(AppendDateElement(&dates, DateRec{1, 2, 2000}), 0);
  ASSERT_EQ(AppendDateElement(&dates, DateRec{1, 3, 2000}), 0);
  MakeDateValue(&v, DateRec{1, 3, 2000});
  EXPECT_EQ(FindArrayElement(&dates, &v, 1), 2);

  ASSERT_TRUE(DeclareArray(&texts, kTagText, 0, true, 0));
  for (const char* s : {"Apple", "banana", "Cherry"}) ASSERT_EQ(ValueArrayAppendText(&texts, PStr(s)), 0);
  SetValueText(&v, PStr("BANANA"));
  EXPECT_EQ(FindArrayElement(&texts, &v, 1), 2);
  // Text is compared without regard to case, and a trailing @ stands for any ending, so "ch@"
  // finds "Cherry".
  SetValueText(&v, PStr("ch@"));
  EXPECT_EQ(FindArrayElement(&texts, &v, 1), 3);
  // A number is not turned into text for the search, so it matches nothing.
  MakeLongintValue(&v, 1);
  EXPECT_EQ(FindArrayElement(&texts, &v, 1), -1);
}

TEST(SortArrays, ParallelStableByCriteriaInOrder) {
  Value keys, names, weights;
  ASSERT_TRUE(DeclareArray(&keys, kTagLongint, 0, true, 0));
  ASSERT_TRUE(DeclareArray(&names, kTagText, 0, true, 0));
  ASSERT_TRUE(DeclareArray(&weights, kTagReal, 0, true, 0));
  const struct {
    int32_t key;
    const char* name;
    double weight;
  } rows[] = {{2, "b", 1}, {1, "z", 5}, {2, "a", 1}, {1, "y", 7}, {2, "c", 3}};
  for (auto r : rows) {
    ValueArrayAppendNumber(&keys, r.key);
    ValueArrayAppendText(&names, PStr(r.name));
    ValueArrayAppendReal(&weights, r.weight);
  }
  TaggedValue* arrays[] = {&keys, &names, &weights};
  // A criterion names an array by its index in the list and says whether it ascends. Key 1 gives y
  // (weight 7) before z (5); key 2 gives c (3), then b and a, which tie at 1 and keep their first
  // order.
  const ArraySortCriterion criteria[] = {{0, true}, {2, false}};
  ASSERT_EQ(SortArrays(arrays, 3, criteria, 2), 0);
  std::string order;
  for (int32_t i = 1; i <= 5; ++i) order += TextAt(&names, i);
  EXPECT_EQ(order, "yzcba") << "key up, weight down, ties kept in place";
  EXPECT_EQ(ValueArrayGetNumber(&keys, 1), 1);

  // Sorts this array alone, so the names no longer line up with keys and weights.
  SortArrayValue(&names, true);
  order.clear();
  for (int32_t i = 1; i <= 5; ++i) order += TextAt(&names, i);
  EXPECT_EQ(order, "abcyz");

  Value shorter, scalar;
  ASSERT_TRUE(DeclareArray(&shorter, kTagLongint, 2, true, 0));
  MakeLongintValue(&scalar, 1);
  TaggedValue* mismatched[] = {&keys, &shorter};
  TaggedValue* notArray[] = {&keys, &scalar};
  // The keys have five elements and the other array two. Arrays sorted together must have equal
  // sizes.
  EXPECT_EQ(SortArrays(mismatched, 2, criteria, 1), 74);
  EXPECT_EQ(SortArrays(notArray, 2, criteria, 1), kErrNotAnArray);
  EXPECT_EQ(SortArrays(arrays, 3, criteria, 0), 78);
  // Index 5 is outside the three arrays and gives the same code as an empty list of criteria.
  const ArraySortCriterion outside{5, true};
  EXPECT_EQ(SortArrays(arrays, 3, &outside, 1), 78);
}

}  // namespace
