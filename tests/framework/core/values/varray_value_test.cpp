/*
 * Tests typed arrays whose elements sit in one memory block and can be read or set through any
 * scalar type. Indexes start at 1, and kNoIndex addresses the current element. Searching, sorting,
 * linked columns, packed bits, stream layouts, statistics and copying are each checked on small
 * arrays with known contents. A memory manager that can be told to refuse growth shows that failed
 * resizes leave an array as it was.
 */
#include "framework/core/values/varray_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vchain_list.h"
#include "tests/framework/core/values/value_stream_fixture.h"

namespace {

using ValuePtr = std::unique_ptr<VValue>;

// Refuses every growth while armed, so failed resizes can be watched.
class RefusingMemoryMgr : public VToolboxMemoryMgr {
 public:
  Handle NewClearedHandle(int32_t byteCount, int32_t hint) override {
    if (!refuse) return VToolboxMemoryMgr::NewClearedHandle(byteCount, hint);
    NoteAllocation(false);
    return nullptr;
  }
  bool SetHandleSizeCleared(Handle handle, int32_t byteCount) override {
    // Shrinking and keeping the size still go to the base class, so an armed manager blocks growth
    // alone.
    if (refuse && byteCount > GetHandleSize(handle)) {
      NoteAllocation(false);
      return false;
    }
    return VToolboxMemoryMgr::SetHandleSizeCleared(handle, byteCount);
  }
  bool refuse = false;
};

class ArrayValueTest : public ::testing::Test, public ValueStreamFixture {
 protected:
  static void Fill(VArrayValue* array, std::initializer_list<int32_t> values) {
    // Adds behind whatever the array already holds. The false keeps linked arrays from growing
    // along; compare LinkedArraysMoveTogether, where true extends the other column.
    for (int32_t v : values) array->AppendLong(v, false);
  }
  static std::vector<int32_t> Longs(const VArrayValue& array) {
    std::vector<int32_t> out;
    // Reads through GetLong, so arrays of other element types can be compared as well, as the word
    // column is below.
    for (int32_t i = 1; i <= array.GetCount(); ++i) out.push_back(array.GetLong(i));
    return out;
  }
};

TEST_F(ArrayValueTest, FindStopsAtTheFirstElementOfEachMode) {
  VLongArray array;
  Fill(&array, {5, 3, 9});
  // The mode describes the element as seen from the sought value: kFindLess with 4 stops at 3, in
  // place 2. Going back from place 3, kFindLessOrEqual with 5 passes 9 and also stops at 3. Starts
  // 0 and 4 lie outside the three elements and give -1.
  const struct {
    int32_t sought;
    int32_t start;
    bool forward;
    int16_t mode;
    int32_t expected;
  } cases[] = {
      {3, 1, true, kFindEqual, 2},         {4, 1, true, kFindLess, 2},
      {9, 2, false, kFindEqual, -1},       {5, 3, false, kFindLessOrEqual, 2},
      {6, 1, true, kFindGreaterOrEqual, 3}, {5, 1, true, kFindGreater, 3},
      {5, 0, true, kFindEqual, -1},        {5, 4, true, kFindEqual, -1},
  };
  for (const auto& c : cases) {
    VLong sought(c.sought);
    EXPECT_EQ(array.Find(&sought, c.start, c.forward, c.mode), c.expected)
        << c.sought << " from " << c.start << " mode " << c.mode;
  }
  VWordArray words;
  words.AppendWord(5, false);
  words.AppendWord(3, false);
  VWord three(3);
  EXPECT_EQ(words.Find(&three, 1, false, kFindEqual), 2);  // words search forward always
}

TEST_F(ArrayValueTest, KeepSortedArraysSortOnSetAndSearchByHalving) {
  VLongArray array;
  Fill(&array, {6, 2, 4});
  array.SetKeepSorted(true);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{2, 4, 6}));
  EXPECT_EQ(array.AppendLong(1, false), 4);  // where it was stored, before sorting
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{1, 2, 4, 6}));
  for (int32_t v : {1, 2, 4, 6}) {
    VLong sought(v);
    // Compares the element found, not its index, so the check does not depend on how the halving
    // proceeds.
    EXPECT_EQ(array.GetLong(array.Find(&sought, 1, true, kFindEqual)), v);
  }
  VLong missing(3);
  EXPECT_EQ(array.Find(&missing, 1, true, kFindEqual), -1);
  // The value comes first, then the index. Storing 10 over the 1 in place 1 sorts again at once,
  // and 10 ends in place 4, so an index kept from before a set may point to another element.
  array.SetLong(10, 1);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{2, 4, 6, 10}));

  // Dates are stored where they are set.
  VDateArray dates;
  dates.SetKeepSorted(true);
  dates.AppendDate(VDateRecord{1, 1, 2001}, false);
  dates.AppendDate(VDateRecord{1, 1, 2000}, false);
  EXPECT_EQ(dates.GetDate(nullptr, 1).year, 2001);
}

TEST_F(ArrayValueTest, SortOrdersLargeArraysBothWaysAndCarriesTheCurrentIndex) {
  VRealArray array;
  std::vector<double> values;
  // The remainders repeat after 101 steps, so 200 elements hold 99 values twice. That is why the
  // order checks below allow equal neighbours.
  for (int32_t i = 0; i < 200; ++i) values.push_back(double((i * 37) % 101) - 50.0);
  array.SetFromBuffer(values.data(), int32_t(values.size()));
  array.SetCurrentIndex(2);
  double current = array.GetReal(kNoIndex);
  array.Sort(false);
  for (int32_t i = 2; i <= array.GetCount(); ++i) ASSERT_LE(array.GetReal(i - 1), array.GetReal(i));
  // The sort moves the current index with its element: -13, second before sorting, is still the
  // current one afterwards.
  EXPECT_EQ(array.GetReal(kNoIndex), current);
  array.Sort(true);
  for (int32_t i = 2; i <= array.GetCount(); ++i) ASSERT_GE(array.GetReal(i - 1), array.GetReal(i));
  array.Reverse();
  for (int32_t i = 2; i <= array.GetCount(); ++i) ASSERT_LE(array.GetReal(i - 1), array.GetReal(i));
}

TEST_F(ArrayValueTest, LinkedArraysMoveTogether) {
  VLongArray keys;
  VWordArray column;
  Fill(&keys, {30, 10, 20});
  for (int16_t v : {3, 1, 2}) column.AppendWord(v, false);
  // Given another array, Detach joins this one to it in a linked group; given null, as further
  // down, it takes this one out.
  column.Detach(&keys);
  ASSERT_NE(keys.GetLinkedGroup(), nullptr);
  EXPECT_EQ(keys.GetLinkedGroup(), column.GetLinkedGroup());

  // The order is decided by the keys and applied to both arrays, so 30 10 20 beside 3 1 2 becomes
  // 10 20 30 beside 1 2 3.
  keys.Sort(false);
  EXPECT_EQ(Longs(keys), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(Longs(column), (std::vector<int32_t>{1, 2, 3}));

  // With true the linked column grows too and gets a zero in the new place, which keeps the counts
  // equal.
  EXPECT_EQ(keys.AppendLong(5, true), 4);
  EXPECT_EQ(column.GetCount(), 4);
  EXPECT_EQ(column.GetWord(4), 0);

  column.AppendWord(9, false);  // counts 4 and 5: nothing is sorted
  keys.Sort(true);
  EXPECT_EQ(Longs(keys), (std::vector<int32_t>{10, 20, 30, 5}));

  column.Detach(nullptr);
  EXPECT_EQ(keys.GetLinkedGroup(), nullptr);  // one member left: the group goes
  EXPECT_EQ(column.GetLinkedGroup(), nullptr);
}

TEST_F(ArrayValueTest, BooleanElementsArePackedBits) {
  VBooleanArray bits;
  bits.SetCount(9, false);
  // Nine bits need two whole bytes, and the capacity counts the bits in them: 16.
  EXPECT_EQ(bits.GetCapacity(), 16);
  EXPECT_EQ(gMemoryMgr->GetHandleSize(bits.GetBlock()), 2);
  bits.SetLong(7, 9);
  // Element 9 is the lowest bit of the second byte. The 7 is stored as a single set bit, so it
  // reads back as 1.
  EXPECT_EQ(static_cast<uint8_t>((*bits.GetBlock())[1]), 1);
  EXPECT_EQ(static_cast<uint8_t>((*bits.GetBlock())[0]), 0);
  EXPECT_EQ(bits.GetLong(9), 1);
  VBoolean yes(1);
  EXPECT_EQ(bits.Find(&yes, 1, true, kFindLess), 9);  // no modes
  EXPECT_EQ(bits.Find(&yes, 8, false, kFindEqual), -1);

  // The set bit moves from 9 to 10, across its neighbours in the same byte. Deleting eight
  // elements from place 2 then brings it down to 2, which is the final byte value 2 in the stream.
  bits.InsertElements(1, 1, false);
  EXPECT_TRUE(bits.GetBoolean(10));
  EXPECT_FALSE(bits.GetBoolean(1));
  bits.DeleteElements(2, 8);
  EXPECT_EQ(bits.GetCount(), 2);
  EXPECT_TRUE(bits.GetBoolean(2));
  EXPECT_EQ(Write(&bits, true), (std::vector<uint8_t>{0, 0, 0, 100, 0, 0, 0, 2, 2}));
}

TEST_F(ArrayValueTest, StreamsFollowEachElementLayout) {
  VDateArray dates;
  dates.AppendDate(VDateRecord{24, 12, 1999}, false);
  // Four bytes of kind, four of count, then day, month and year as 16-bit numbers; 0x07CF is 1999.
  EXPECT_EQ(Write(&dates, true), (std::vector<uint8_t>{0, 0, 0, 106, 0, 0, 0, 1, 0, 24, 0, 12, 0x07, 0xCF}));

  VWordArray words;
  words.AppendWord(-2, false);
  words.AppendWord(0x0102, false);
  // Untagged data starts at the count, and ReadInto expects exactly that form.
  std::vector<uint8_t> bytes = Write(&words, false);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 2, 0xFF, 0xFE, 1, 2}));
  VWordArray back;
  EXPECT_EQ(ReadInto(&back, bytes), 0);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetWord(1), -2);
  EXPECT_EQ(back.GetWord(2), 0x0102);

  VRealArray reals;
  reals.AppendReal(1.5, false);
  VHourArray hours;
  hours.AppendTime(-1, false);
  for (VArrayValue* array : std::initializer_list<VArrayValue*>{&reals, &hours}) {
    ValuePtr copy(VValue::CreateByKind(array->GetValueKind()));
    auto* readBack = static_cast<VArrayValue*>(copy.get());
    EXPECT_EQ(ReadInto(readBack, Write(array, false)), 0);
    EXPECT_EQ(readBack->GetReal(1), array->GetReal(1)) << array->GetValueKind();
  }

  // A count that promises more than the stream holds allocates nothing.
  VLongArray refused;
  // The count claims 2147483647 longs while four bytes follow. It has to be checked against the
  // stream before the block is made.
  EXPECT_EQ(ReadInto(&refused, {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}), verr::kEndOfData);
  EXPECT_EQ(refused.GetCount(), 0);
  EXPECT_EQ(refused.GetBlock(), nullptr);
}

TEST_F(ArrayValueTest, RealStatistics) {
  VRealArray reals;
  const double values[] = {2, 4, 4, 4, 5, 5, 7, 9};
  reals.SetFromBuffer(values, 8);
  EXPECT_DOUBLE_EQ(reals.Sum(), 40.0);
  EXPECT_DOUBLE_EQ(reals.Mean(), 5.0);
  // The squared distances from 5 are 9, 1, 1, 1, 0, 0, 4 and 16, together 32. The variance divides
  // by the full count, 32 / 8, not by one less.
  EXPECT_DOUBLE_EQ(reals.SumOfSquaredDeviations(), 32.0);
  EXPECT_DOUBLE_EQ(reals.Variance(), 4.0);
  reals.AppendFromBuffer(values, 2);
  EXPECT_EQ(reals.GetCount(), 10);
  EXPECT_DOUBLE_EQ(reals.GetReal(10), 4.0);
  VRealArray empty;
  // With no elements the count is 0, so a plain division would not give a usable number; the
  // answer is 0.
  EXPECT_EQ(empty.Mean(), 0.0);
  EXPECT_EQ(empty.Variance(), 0.0);

  VWordArray words;
  // An empty array answers the lowest 16-bit number, which looks the same as an array whose
  // largest element is -32768.
  EXPECT_EQ(words.GetMax(), -32768);
  const int16_t some[] = {3, -9, 12};
  words.SetFromBuffer(some, 3);
  EXPECT_EQ(words.GetMax(), 12);
}

TEST_F(ArrayValueTest, ElementsConvertAsTheirScalarClass) {
  VWordArray words;
  words.SetCount(2, false);
  words.SetLong(70000, 1);
  // Only the low 16 bits are kept: 70000 - 65536 = 4464. Reals lose their fraction towards zero,
  // so -2.7 becomes -2.
  EXPECT_EQ(words.GetWord(1), 4464);
  words.SetReal(-2.7, 2);
  EXPECT_EQ(words.GetLong(2), -2);
  EXPECT_EQ(words.GetLong(3), 0);  // out of range
  words.SetLong(5, 0);             // does nothing
  words.SetCurrentIndex(9);
  // Index 9 is brought down to the last of the two elements, unlike GetLong(3), which simply
  // answers 0.
  EXPECT_EQ(words.GetCurrentIndex(), 2);
  EXPECT_EQ(words.GetLong(kNoIndex), -2);

  VHourArray hours;
  hours.AppendTime(3600, false);
  EXPECT_TRUE(hours.GetBoolean(1));  // times in arrays are longs
  VReal target(0);
  hours.CopyToValue2(&target, 1);
  EXPECT_DOUBLE_EQ(target.GetReal(), 3600.0);

  VDateArray dates;
  dates.AppendDate(VDateRecord{32, 1, 2000}, false);
  EXPECT_EQ(dates.GetDate(nullptr, 1).day, 32);  // stored as given
  VDate date;
  dates.CopyToValue(&date, 1);
  EXPECT_EQ(date.GetDate(nullptr).month, 2);  // the scalar normalizes
  // The element is compared as stored: 32 January comes before 1 February, although the scalar
  // made from it is that very day.
  EXPECT_EQ(dates.CompareTo(&date, 0, 1), -1);

  words.SetNull(1);
  words.SetWord(1, 1);
  EXPECT_TRUE(words.IsNull());  // elements do not touch the array's flag
}

TEST_F(ArrayValueTest, InsertDeleteAndMoveLeaveZerosBehind) {
  VLongArray array;
  Fill(&array, {1, 2, 3, 4});
  // The index comes first, then the number of places; both new places read as zero.
  EXPECT_TRUE(array.InsertElements(2, 2, false));
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{1, 0, 0, 2, 3, 4}));
  array.DeleteElements(1, 3);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{2, 3, 4}));
  // Moves two elements from place 1 to place 2: 2 3 4 becomes 0 2 3, with the 4 overwritten and
  // the vacated place cleared.
  array.MoveElements(1, 2, 2);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{0, 2, 3}));
  // With three elements, 5 is beyond the place just after the last one, so nothing is inserted. A
  // deletion that runs too far is trimmed instead, as the next call shows.
  EXPECT_FALSE(array.InsertElements(5, 1, false));
  array.DeleteElements(2, 99);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{0}));
  // Elements dropped by a shrink do not come back with a later growth.
  Fill(&array, {7, 8});
  array.SetCount(1, false);
  array.SetCount(3, false);
  EXPECT_EQ(Longs(array), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ArrayValueTest, CopiesOwnTheirBlocks) {
  VLongArray source;
  Fill(&source, {1, 2, 3});
  source.SetKeepSorted(true);
  VLongArray copy(source);
  EXPECT_EQ(Longs(copy), Longs(source));
  EXPECT_EQ(copy.GetCurrentIndex(), 3);
  EXPECT_TRUE(copy.GetKeepSorted());
  // The -1 is already in order, so the copied sorting flag leaves it in place 1.
  copy.SetLong(-1, 1);
  EXPECT_EQ(source.GetLong(1), 1);

  VLongArray other;
  Fill(&other, {9});
  other.CopyFrom(&source);
  EXPECT_EQ(Longs(other), (std::vector<int32_t>{1, 2, 3}));
  other = copy;
  EXPECT_EQ(Longs(other), (std::vector<int32_t>{-1, 2, 3}));
}

TEST_F(ArrayValueTest, AFailedGrowthChangesNothing) {
  RefusingMemoryMgr manager;
  VMemoryMgr* saved = gMemoryMgr;
  // The array lives in its own scope so that its block is released through this manager, before
  // the old one is put back and this one is destroyed.
  gMemoryMgr = &manager;
  {
    VLongArray array;
    Fill(&array, {4});
    manager.refuse = true;
    // Indexes start at 1, so 0 can report the failure.
    EXPECT_EQ(array.AppendLong(5, false), 0);
    EXPECT_EQ(Longs(array), (std::vector<int32_t>{4}));
    EXPECT_EQ(array.GetCapacity(), 1);
    // The data is complete, two longs after a count of 2, so the error comes from the refused
    // growth and not from the stream.
    EXPECT_EQ(ReadInto(&array, {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}), verr::kNoMemory);
    EXPECT_EQ(array.GetCount(), 1);
    manager.refuse = false;
  }
  gMemoryMgr = saved;
}

TEST_F(ArrayValueTest, CreateByKindMakesEmptyArraysOfEachKind) {
  for (int32_t kind : {100, 101, 102, 104, 105, 106}) {
    ValuePtr value(VValue::CreateByKind(kind));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValueKind(), kind);
    EXPECT_TRUE(value->IsArray());
    EXPECT_FALSE(value->IsNull());
    auto* array = static_cast<VArrayValue*>(value.get());
    EXPECT_EQ(array->GetElementKind(), ArrayKindToElementKind(kind));
    EXPECT_EQ(array->GetCount(), 0);
    // Kinds 100 and 106, the boolean and date arrays, do not count as numbers.
    EXPECT_EQ(value->IsNumber(), kind != 100 && kind != 106) << kind;
  }
}

}  // namespace
