/*
 * Converts tagged host records into value objects and back, and edits a record's array elements in
 * place. A test builds a record by hand or with the array calls, converts or edits it, then checks
 * the tag, the count, the contents or the size of the handle. Element storage starts with a slot 0
 * that the count leaves out, so a well-formed block has room for one element more than its count.
 * Taking a value out of a record moves the handle and leaves null behind, while copying leaves the
 * record as it was. Replies of the fake host are set by call number before the call runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/memory/array_elements.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vnull_value.h"
#include "framework/core/values/vstring_array.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_call_fixture.h"

namespace {

using ValuePtr = std::unique_ptr<VValue>;

// A record that frees what it holds.
struct Record : TaggedValue {
  // Value-initializing the base gives a record with no handle, count or length. Later tests build
  // on that: a text record whose length is never set reads as length 0.
  Record() : TaggedValue{} { tag = kTagUndefined; }
  explicit Record(uint8_t t) : TaggedValue{} { tag = t; }
  // Runs on the early return of a failed ASSERT too, so handles are released on that path as well.
  // A handle that a conversion took out is null by then and is not released a second time.
  ~Record() { ClearValue(this); }
  // A copy would hold the same handles, and both destructors would release them.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
};

// An array record of the tag with count elements of the size, zero-filled.
void MakeArray(TaggedValue* r, uint8_t tag, int32_t count, int32_t elementBytes) {
  // elementBytes is the size of the whole block, slot 0 included: two 8-byte reals need 3 * 8. It
  // is not compared with count, which lets a test build a record whose count promises more than
  // the block holds.
  r->tag = tag;
  SetValueArrayCount(r, count);
  SetValueArrayElements(r, AllocZeroedHandle(elementBytes));
}

// Writes a length byte followed by the characters, without a terminator. The text may have at most
// 255 characters: a longer one would wrap the length byte while the copy still wrote the full
// text.
void PutP(uint8_t* at, const std::string& text) {
  at[0] = uint8_t(text.size());
  std::memcpy(at + 1, text.data(), text.size());
}

using HostValuesTest = HostCallTest;

// A tag with kind -1 must give a null value rather than an empty one. kTagUndefined is different:
// it does give a value, of kind 0.
TEST_F(HostValuesTest, RecordsBecomeValuesByTag) {
  struct Case {
    uint8_t tag;
    int32_t kind;  // -1: no value
    std::string text;
  };
  const Case cases[] = {
      {kTagAlpha, 8, "abc"},  {kTagFixedString, 8, "abc"}, {kTagReal, 5, "2.5"},    {kTagRealAlt, 5, "2.5"},
      {kTagInteger, 2, "-7"}, {kTagLongint, 3, "70000"},   {kTagBoolean, 1, ""},     {kTagUndefined, 0, ""},
      {kTagBlob, -1, ""},     {kTagPointer, -1, ""},       {kTagArray2D, -1, ""},    {kTagEightByte, -1, ""},
  };
  for (const Case& c : cases) {
    Record r(c.tag);
    if (c.tag == kTagAlpha || c.tag == kTagFixedString) PutP(ValueString(&r), "abc");
    if (c.tag == kTagReal || c.tag == kTagRealAlt) SetValueReal(&r, 2.5);
    if (c.tag == kTagInteger) SetValueInteger(&r, -7);
    if (c.tag == kTagLongint) SetValueLongint(&r, 70000);
    if (c.tag == kTagBoolean) SetValueBoolean(&r, 1);
    // With false the value is a copy and the record keeps its storage, so both the value and the
    // record can clean up after themselves.
    ValuePtr v(HostValueToValue(&r, false));
    if (c.kind < 0) {
      EXPECT_EQ(v, nullptr) << int(c.tag);
      continue;
    }
    ASSERT_NE(v, nullptr) << int(c.tag);
    EXPECT_EQ(v->GetValueKind(), c.kind) << int(c.tag);
    // An empty expected text means that the text is not compared; the boolean is checked through
    // its own getter below.
    if (!c.text.empty()) {
      Text out;
      v->GetString(&out, nullptr);
      EXPECT_EQ(Ascii(out), c.text) << int(c.tag);
    }
    if (c.tag == kTagBoolean) {
      EXPECT_TRUE(v->GetBoolean());
    }
  }

  Record time(kTagTime);
  SetValueTime(&time, 3600);
  ValuePtr hour(HostValueToValue(&time, false));
  EXPECT_EQ(hour->GetValueKind(), kValueKindTime);
  EXPECT_EQ(hour->GetTime(), 3600);

  Record date(kTagDate);
  // A leap day: swapped fields or a date check that ignores leap years would change at least one
  // of the three numbers.
  SetValueDate(&date, DateRec{29, 2, 2024});
  ValuePtr day(HostValueToValue(&date, false));
  VDateRecord d{};
  day->GetDate(&d);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.year, 2024);
}

TEST_F(HostValuesTest, LongAlphaAndTextsKeepTheirLength) {
  Record alpha(kTagAlpha);
  // 200 does not fit a signed byte, so a length byte read as signed would turn negative here.
  PutP(ValueString(&alpha), std::string(200, 'x'));
  ValuePtr v(HostValueToValue(&alpha, false));
  ASSERT_NE(dynamic_cast<VStr<255>*>(v.get()), nullptr);
  EXPECT_EQ(static_cast<VString*>(v.get())->GetLength(), 200);

  // A handle with a length of 0 is an empty text.
  Record empty(kTagText);
  SetValueTextHandle(&empty, HandleOf("ignored"));
  ValuePtr none(HostValueToValue(&empty, false));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(static_cast<VString*>(none.get())->GetLength(), 0);

  // A length beyond the handle reads only what the handle holds.
  Record text(kTagText);
  SetValueTextHandle(&text, HandleOf("hello"));
  // The handle holds 5 bytes and the length claims 50, so the smaller of the two has to win;
  // trusting the length would read 45 bytes past the block.
  SetValueTextLength(&text, 50);
  ValuePtr copy(HostValueToValue(&text, false));
  EXPECT_EQ(Ascii(*static_cast<VString*>(copy.get())), "hello");
  EXPECT_NE(ValueTextHandle(&text), nullptr);
  // Taking comes after copying because it empties the record. Handle and length are both reset, so
  // the record's destructor finds nothing left to release.
  ValuePtr taken(HostValueToValue(&text, true));
  EXPECT_EQ(Ascii(*static_cast<VString*>(taken.get())), "hello");
  EXPECT_EQ(ValueTextHandle(&text), nullptr);
  EXPECT_EQ(ValueTextLength(&text), 0);
}

TEST_F(HostValuesTest, StringArraysTakeTheSmallestFittingString) {
  Record fixed;
  const int16_t size = 256;
  // The block is a 2-byte element size followed by elements of that size, slot 0 first: 2 + 4 *
  // 256 = 1026 bytes for three strings. Element i starts at 2 + i * 256.
  MakeArray(&fixed, kTagFixedStringArray, 3, 2 + 4 * size);
  uint8_t* base = reinterpret_cast<uint8_t*>(*ValueArrayElements(&fixed));
  // The stored size is the stride between elements, so it must be in place before the conversion
  // looks for element 1.
  std::memcpy(base, &size, 2);
  PutP(base + 2 + 1 * size, std::string(200, 'a'));
  PutP(base + 2 + 2 * size, std::string(20, 'b'));
  PutP(base + 2 + 3 * size, "c");
  SetValueArrayCurrent(&fixed, 2);
  ValuePtr v(HostValueToValue(&fixed, false));
  auto* array = dynamic_cast<VStringArray*>(v.get());
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->GetCount(), 3);
  EXPECT_EQ(array->GetCurrentIndex(), 2);
  // The class follows the length of each string, not the 256-byte slot: 200 characters need
  // VStr<255>, 20 fit VStr<31> and 1 fits VStr<8>.
  EXPECT_NE(dynamic_cast<VStr<255>*>(array->GetElement(1)), nullptr);
  EXPECT_NE(dynamic_cast<VStr<31>*>(array->GetElement(2)), nullptr);
  EXPECT_NE(dynamic_cast<VStr<8>*>(array->GetElement(3)), nullptr);

  Record texts;
  MakeArray(&texts, kTagTextArray, 2, 3 * kTextElementSize);
  uint8_t* e = reinterpret_cast<uint8_t*>(*ValueArrayElements(&texts));
  // Element 1 lies one element size into the block, after slot 0. Element 2 stays zero-filled and
  // has no handle, so the string array holds null in its place.
  SetTextElement(e + kTextElementSize, 3, HandleOf("one"));
  ValuePtr taken(HostValueToValue(&texts, true));
  auto* strings = static_cast<VStringArray*>(taken.get());
  Text out;
  strings->GetString(&out, nullptr, 1);
  EXPECT_EQ(Ascii(out), "one");
  EXPECT_EQ(strings->GetElement(2), nullptr);
  // Taking works element by element: the handle is cleared inside the block, so releasing the
  // record later does not free the text a second time.
  EXPECT_EQ(TextElementHandle(e + kTextElementSize), nullptr);
}

TEST_F(HostValuesTest, DamagedArrayRecordsGiveFailureValues) {
  // Count 10, room for 3 longs.
  Record r;
  // Twelve bytes hold slots 0, 1 and 2. Index 2 uses bytes 8 to 11 and works, while index 5 would
  // start at byte 20: it is within the count but outside the block, so the set is dropped and the
  // get answers 0.
  MakeArray(&r, kTagLongintArray, 10, 12);
  ArraySetLong(&r, 2, 5);
  EXPECT_EQ(ArrayGetLong(&r, 2), 5);
  ArraySetLong(&r, 5, 9);
  EXPECT_EQ(ArrayGetLong(&r, 5), 0);
  // One element outside the block is enough to refuse the whole array; no shortened value comes
  // back. The delete is refused as well, which is why the count stays at 10.
  EXPECT_EQ(HostValueToValue(&r, false), nullptr);
  ArrayDelete(&r, 1, 1);
  EXPECT_EQ(ArrayCount(&r), 10);

  // Growing a damaged text array leaves no stray handle to free later.
  Record texts;
  // The block has slots 0 and 1 for a count of 5. Growing to 6 must clear the slots that never
  // existed, because leftover bytes there would later be taken for handles and freed.
  MakeArray(&texts, kTagTextArray, 5, 2 * kTextElementSize);
  ASSERT_TRUE(ArrayResize(&texts, 6));
  Text out;
  ArrayGetText(&texts, 6, &out);
  EXPECT_EQ(Ascii(out), "");
  ASSERT_TRUE(ArrayResize(&texts, 0));

  // A record that is no array answers 0, false or null from these calls, and its number is not
  // read as element storage.
  Record wrong(kTagLongint);
  EXPECT_EQ(ArrayGetReal(&wrong, 0), 0);
  EXPECT_FALSE(ArrayResize(&wrong, 3));
  EXPECT_EQ(ArrayElementToValue(&wrong, 1), nullptr);
}

TEST_F(HostValuesTest, NumberElementsConvertAcrossTags) {
  Record reals, words;
  MakeArray(&reals, kTagRealArray, 2, 3 * 8);
  MakeArray(&words, kTagIntegerArray, 2, 3 * 2);
  // Real to long cuts towards zero, so -2.7 gives -2 and not -3. 1e12 is beyond the 32-bit range
  // and stops at INT32_MAX instead of wrapping.
  ArraySetReal(&reals, 1, -2.7);
  ArraySetReal(&reals, 2, 1e12);
  EXPECT_EQ(ArrayGetLong(&reals, 1), -2);
  EXPECT_EQ(ArrayGetLong(&reals, 2), INT32_MAX);
  ArraySetWord(&words, 1, -5);
  EXPECT_EQ(ArrayGetLong(&words, 1), -5);
  EXPECT_EQ(ArrayGetReal(&words, 3), 0);  // above the count
  ArraySetLong(&words, 3, 1);             // ignored
  // Appending is the way past the count: it raises the count from 2 to 3 and then stores, whereas
  // the set at index 3 just before changes nothing.
  EXPECT_TRUE(ArrayAppendWord(&words, 8));
  EXPECT_EQ(ArrayCount(&words), 3);
  EXPECT_EQ(ArrayGetWord(&words, 3), 8);
  ValuePtr element(ArrayElementToValue(&words, 1));
  EXPECT_EQ(element->GetValueKind(), kValueKindWord);
  EXPECT_EQ(element->GetWord(), -5);
  EXPECT_TRUE(IsNumericArrayTag(&words));
  EXPECT_FALSE(IsTextArrayTag(&words));
}

TEST_F(HostValuesTest, BooleanResizeAndDeleteShiftBits) {
  Record r(kTagBooleanArray);
  // Booleans take one bit each and slot 0 takes one too: 10 bits need 2 bytes. After the delete, 8
  // elements and slot 0 make 9 bits, which is still 2 bytes.
  ASSERT_TRUE(ArrayResize(&r, 9));
  EXPECT_EQ(HandleByteSize(ValueArrayElements(&r)), 2);
  for (int32_t i = 1; i <= 9; ++i) ArraySetBoolean(&r, i, i % 3 == 0 || i == 9 || i == 1);
  // 1, 3, 6, 9 set; deleting element 1 brings 3, 6, 9 to 2, 5, 8.
  ArrayDelete(&r, 1, 1);
  EXPECT_EQ(ArrayCount(&r), 8);
  EXPECT_EQ(HandleByteSize(ValueArrayElements(&r)), 2);
  std::string bits;
  for (int32_t i = 1; i <= 8; ++i) bits += ArrayGetBoolean(&r, i) ? '1' : '0';
  EXPECT_EQ(bits, "01001001");
  // Growing again shows no stale bit.
  ASSERT_TRUE(ArrayResize(&r, 9));
  EXPECT_FALSE(ArrayGetBoolean(&r, 9));
  // A start above the count deletes nothing; it is not pulled back to the last element.
  ArrayDelete(&r, 20, 1);
  EXPECT_EQ(ArrayCount(&r), 9);
}

TEST_F(HostValuesTest, TextArraysResizeAndDeleteFreeTheirHandles) {
  Record r(kTagTextArray);
  for (const char* s : {"a", "bb", "ccc", "dddd"}) {
    Text t(s);
    // The record starts with a tag and no block, so the first append also has to create the
    // storage.
    ASSERT_TRUE(ArrayAppendText(&r, &t));
  }
  ArrayDelete(&r, 2, 10);  // cut to the 3 that exist
  EXPECT_EQ(ArrayCount(&r), 1);
  Text out;
  ArrayGetText(&r, 1, &out);
  EXPECT_EQ(Ascii(out), "a");
  ASSERT_TRUE(ArrayResize(&r, 3));
  ArrayGetText(&r, 3, &out);
  EXPECT_EQ(Ascii(out), "");
  ASSERT_TRUE(ArrayResize(&r, 0));  // the sanitizer reports any handle left behind

  Record fixed(kTagFixedStringArray);
  ASSERT_TRUE(ArrayResize(&fixed, 1));
  Text longText(std::string(100, 'z').c_str());
  ArraySetText(&fixed, 1, &longText);
  // An 80-byte element spends one byte on the length, so 79 of the 100 characters survive.
  ArrayGetText(&fixed, 1, &out);
  EXPECT_EQ(out.GetLength(), 79);  // new string arrays hold 80-byte elements
}

TEST_F(HostValuesTest, TwoDimensionalRowsWorkOnTheirOwnTags) {
  Record r;
  MakeArray(&r, kTagArray2D, 2, 3 * kArrayRowSize);
  uint8_t* rows = reinterpret_cast<uint8_t*>(*ValueArrayElements(&r));
  // Each row begins with its own tag byte. It is written by hand because the zero-filled block
  // does not yet say what the rows hold, and a row can be resized once its tag names an element
  // type.
  rows[0] = kTagLongintArray;
  rows[kArrayRowSize] = kTagLongintArray;
  rows[2 * kArrayRowSize] = kTagLongintArray;
  EXPECT_EQ(Array2DElementTag(&r), kTagLongintArray);
  ASSERT_TRUE(Array2DResizeRow(&r, 2, 4));
  EXPECT_EQ(Array2DRowCount(&r, 2), 4);
  Array2DSetLong(&r, 2, 4, 77);
  Array2DSetLong(&r, 2, 0, 5);  // sets need an index above 0
  EXPECT_EQ(Array2DGetLong(&r, 2, 4), 77);
  EXPECT_EQ(Array2DGetLong(&r, 2, 0), 0);
  EXPECT_FALSE(Array2DResizeRow(&r, 3, 1));
  EXPECT_EQ(Array2DGetLong(&r, 3, 1), 0);
  for (int32_t row = 1; row <= 2; ++row) {
    Handle h;
    // The row's element handle sits at byte 6, an offset that need not be aligned for a pointer,
    // hence the memcpy. Row 1 was never resized, so its handle is null and is skipped.
    std::memcpy(&h, rows + row * kArrayRowSize + 6, sizeof h);
    if (h) FreeHandle(h);
  }
}

// Every array tag of the language is resizable through the host, in the
// language's own element layout.
TEST_F(HostValuesTest, TimeEightByteBlobAndTwoDimensionalArraysResize) {
  Record times(kTagTimeArray), reals(kTagRealArrayAlt), eights(kTagEightByteArray);
  ASSERT_TRUE(ArrayResize(&times, 3));
  EXPECT_EQ(HandleByteSize(ValueArrayElements(&times)), 4 * 4);
  ArraySetLong(&times, 2, 3600);
  ArraySetLong(&times, 3, 60);
  // The delete moves elements 2 and 3 down by one, so 3600 is found at index 1 afterwards.
  ArrayDelete(&times, 1, 1);
  EXPECT_EQ(ArrayCount(&times), 2);
  EXPECT_EQ(ArrayGetLong(&times, 1), 3600);
  EXPECT_TRUE(IsNumericArrayTag(&times));
  ASSERT_TRUE(ArrayResize(&reals, 1));
  ArraySetReal(&reals, 1, 2.5);
  EXPECT_EQ(ArrayGetReal(&reals, 1), 2.5);
  ASSERT_TRUE(ArrayResize(&eights, 2));
  EXPECT_EQ(HandleByteSize(ValueArrayElements(&eights)), 3 * 8);
  EXPECT_EQ(ArrayGetReal(&eights, 1), 0);  // the type has no arithmetic

  // BLOB elements hold handles: delete and resize free the ones they drop
  // (the leak checker sees any left behind).
  Record blobs(kTagBlobArray);
  ASSERT_TRUE(ArrayResize(&blobs, 3));
  EXPECT_TRUE(IsArrayTag(&blobs));
  for (int32_t i = 1; i <= 3; ++i) {
    Handle h = AllocHandle(8);
    // A BLOB element is as large as a picture element and begins with its handle. Elements 1 to 3
    // each own one: the delete frees the first two, the third slides down to index 1, and the
    // resize to 0 frees that one.
    std::memcpy(*ValueArrayElements(&blobs) + i * kPictureElementSize, &h, sizeof h);
  }
  ArrayDelete(&blobs, 1, 2);
  EXPECT_EQ(ArrayCount(&blobs), 1);
  ASSERT_TRUE(ArrayResize(&blobs, 0));

  // Rows are added undefined; a row's storage goes with it.
  Record grid(kTagArray2D);
  ASSERT_TRUE(ArrayResize(&grid, 2));
  EXPECT_EQ(ArrayCount(&grid), 2);
  EXPECT_FALSE(Array2DResizeRow(&grid, 1, 3));  // an undefined row has no elements
  // The pointer is fetched after the resize, because growing may move the block that holds the
  // rows.
  uint8_t* rows = reinterpret_cast<uint8_t*>(*ValueArrayElements(&grid));
  for (int32_t row = 0; row <= 2; ++row) rows[row * kArrayRowSize] = kTagLongintArray;
  ASSERT_TRUE(Array2DResizeRow(&grid, 1, 3));
  ASSERT_TRUE(Array2DResizeRow(&grid, 2, 2));
  Array2DSetLong(&grid, 2, 2, 42);
  // Row 2 moves down with its tag, count and handle, so its 2 elements and the 42 are now reached
  // as row 1.
  ArrayDelete(&grid, 1, 1);
  EXPECT_EQ(ArrayCount(&grid), 1);
  EXPECT_EQ(Array2DRowCount(&grid, 1), 2);
  EXPECT_EQ(Array2DGetLong(&grid, 1, 2), 42);
}

// Here the value alone decides the tag, and a word becomes a longint. Each record is converted
// back and compared by content, since the kind may differ: the word -3 returns as a long.
TEST_F(HostValuesTest, ValuesBecomeRecords) {
  struct Case {
    VValue* value;
    uint8_t tag;
  };
  VDateRecord date{1, 2, 2003};
  auto* dateValue = new VDate();
  dateValue->SetDate(date);
  Text hello("hello");
  const Case cases[] = {
      {new VBoolean(1), kTagBoolean}, {new VWord(-3), kTagLongint}, {new VLong(9), kTagLongint},
      {new VReal(1.5), kTagReal},     {new VHour(60), kTagTime},    {dateValue, kTagDate},
      {hello.Clone(), kTagFixedString}, {NewNullValue(), kTagUndefined},
  };
  for (const Case& c : cases) {
    ValuePtr value(c.value);
    // The record starts with another tag to show that the conversion replaces what it finds.
    Record r(kTagBlob);
    ASSERT_TRUE(ValueToHostValue(value.get(), &r));
    EXPECT_EQ(r.tag, c.tag) << value->GetValueKind();
    ValuePtr back(HostValueToValue(&r, false));
    ASSERT_NE(back, nullptr);
    if (c.tag != kTagUndefined) {
      EXPECT_EQ(back->CompareTo(value.get(), 0), 0) << value->GetValueKind();
    }
  }
  // Arrays are refused by this conversion, and a refusal must leave the tag of the target
  // unchanged.
  VLongArray longs;
  Record untouched(kTagBoolean);
  EXPECT_FALSE(ValueToHostValue(&longs, &untouched));
  EXPECT_EQ(untouched.tag, kTagBoolean);
}

// Assignment differs from the plain conversion: an undefined record takes the tag closest to the
// value, so a word gives kTagInteger and a text gives kTagText, while a record that has a tag
// keeps it.
TEST_F(HostValuesTest, AssignmentTypesAnUndefinedRecord) {
  VWord word(12);
  Record r;
  AssignValueToHostValue(&word, &r);
  EXPECT_EQ(r.tag, kTagInteger);
  EXPECT_EQ(ValueInteger(&r), 12);

  Text hello("hello");
  Record text;
  AssignValueToHostValue(&hello, &text);
  ASSERT_EQ(text.tag, kTagText);
  EXPECT_EQ(ValueTextLength(&text), 5);

  // An existing tag is kept: a number into a text.
  VLong number(42);
  AssignValueToHostValue(&number, &text);
  // The string is built from handle and length because the text has no terminator to rely on. The
  // length must also drop from 5 to 2, or rest of "hello" would show.
  EXPECT_EQ(std::string(*ValueTextHandle(&text), ValueTextLength(&text)), "42");

  VStringArray strings;
  strings.SetCount(2, true);
  Text longText(std::string(255, 'q').c_str());
  strings.SetFromString(&longText, 1);
  strings.SetFromString(&hello, 2);
  Record list;
  AssignValueToHostValue(&strings, &list);
  ASSERT_EQ(list.tag, kTagTextArray);
  EXPECT_EQ(ArrayCount(&list), 2);
  Text out;
  ArrayGetText(&list, 2, &out);
  EXPECT_EQ(Ascii(out), "hello");

  Record fixed(kTagFixedStringArray);
  AssignValueToHostValue(&strings, &fixed);
  int16_t size = 0;
  std::memcpy(&size, *ValueArrayElements(&fixed), 2);
  // The longest string has 255 characters and needs a length byte, so the elements become 256
  // bytes wide instead of the 80 a plain resize gives.
  EXPECT_EQ(size, 256);
  ArrayGetText(&fixed, 1, &out);
  EXPECT_EQ(out.GetLength(), 255);

  VRealArray reals;
  reals.SetCount(2, true);
  // The value comes first and the index second, the reverse of the record calls such as
  // ArraySetReal.
  reals.SetReal(2.5, 2);
  reals.SetCurrentIndex(1);
  Record realRecord;
  AssignValueToHostValue(&reals, &realRecord);
  ASSERT_EQ(realRecord.tag, kTagRealArray);
  EXPECT_EQ(ArrayGetReal(&realRecord, 2), 2.5);
  EXPECT_EQ(ArrayCurrentElement(&realRecord), 1);
}

TEST_F(HostValuesTest, CompiledDatabaseLeavesUndefinedRecordsAlone) {
  host_.answers[56] = [](EntryParamBlock* b) { b->long1 = int32_t(1u << 27); };
  VHostBridge* saved = gHostBridge;
  {
    VHostBridge bridge(&FakeHost::Entry);
    // Checked before the global is replaced: a failed ASSERT returns at once and would otherwise
    // leave gHostBridge pointing at a destroyed bridge.
    ASSERT_TRUE(bridge.CompiledFlag());
    gHostBridge = &bridge;
    VWord word(1);
    Record r;
    AssignValueToHostValue(&word, &r);
    EXPECT_EQ(r.tag, kTagUndefined);
    // Restored inside the block, while the local bridge still exists.
    gHostBridge = saved;
  }
}

TEST_F(HostValuesTest, PicturesLoseAndGainTheHostTrailer) {
  const std::string pict(40, '\x11');
  // The host's form is the picture followed by 6 more bytes: 40 + 6 = 46. Reading drops them and
  // gives 40; writing a record adds them again and gives 46.
  Handle host = HandleOf(pict + std::string(6, '\0'));
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = 3;
  block.data = host;
  block.dataSize = 46;
  ValuePtr value(TypedResultToValue(&block));
  auto* picture = dynamic_cast<VPicture*>(value.get());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetKind(), kPictureKindPICT);
  EXPECT_EQ(picture->GetPictureSize(), 40);

  Record r;
  ASSERT_TRUE(ValueToHostValue(picture, &r));
  EXPECT_EQ(r.tag, kTagPicture);
  EXPECT_EQ(ValueDataSize(&r), 46u);
  EXPECT_EQ(HandleByteSize(ValueDataHandle(&r)), 46);
  EXPECT_EQ(HandleByteSize(host), 46);  // the host keeps its handle
  FreeHandle(host);

  // A host picture record goes through the host's conversion to a metafile.
  host_.answers[254] = [](EntryParamBlock* b) {
    std::string kind(4, ' ');
    // The requested format arrives as four characters packed into long2, highest byte first, so
    // the shifts run 24, 16, 8, 0.
    for (int i = 0; i < 4; ++i) kind[i] = char(uint32_t(b->long2) >> (24 - 8 * i));
    EXPECT_EQ(kind, "EMF ");
    b->long1 = reinterpret_cast<intptr_t>(HandleOf("metafile"));
  };
  // Taking clears the record's picture handle even though the new value is built from the handle
  // the host answered with.
  ValuePtr emf(HostValueToValue(&r, true));
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(static_cast<VPicture*>(emf.get())->GetKind(), kPictureKindEMF);
  EXPECT_EQ(ValueDataHandle(&r), nullptr);
}

TEST_F(HostValuesTest, TextHandlesStopAt31999Bytes) {
  VUniString big;
  std::string text(20000, 'w');
  big.SetAnsiCString(text.c_str());
  Handle h = StringToTextHandle(&big);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleByteSize(h), 20000);
  FreeHandle(h);
  text.assign(40000, 'w');
  big.SetAnsiCString(text.c_str());
  // The pair must start zeroed: a handle already in it is reused, so stray bytes would be taken
  // for one.
  uint8_t pair[kTextElementSize] = {};
  StringToTextPair(&big, pair);
  EXPECT_EQ(TextElementLength(pair), 31999);
  Text small("ok");
  StringToTextPair(&small, pair);  // the pair's handle is reused
  EXPECT_EQ(TextElementLength(pair), 2);
  // The pair is a plain byte array with no destructor, so its handle has to be freed by hand.
  FreeTextPair(pair);
}

}  // namespace
