/*
 * Converts arrays of reals between stored 80-bit elements of 10 bytes and doubles of 8, both for
 * single arrays and for two-dimensional ones made of ArrayRecord rows. Doubles and Stored build
 * the input, DoublesOf and StoredOf read results back, and Rows and FreeRows handle blocks of
 * records whose elements lie in handles of their own. Ownership differs by call: converters that
 * take a handle's address put a new handle there and leave the old one to the caller, while
 * RealArray2DToDoubles frees a source that is separate from its destination.
 */
#include "foundation/text/real_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/text/array_record.h"
#include "foundation/text/extended80.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

Handle Doubles(const std::vector<double>& values) {
  Handle h = AllocHandle(int32_t(values.size() * 8));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!values.empty()) std::memcpy(*h, values.data(), values.size() * 8);
  return h;
}

Handle Stored(const std::vector<double>& values) {
  Handle h = AllocHandle(int32_t(values.size() * 10));
  for (size_t i = 0; i < values.size(); ++i) {
    Extended80 e;
    DoubleToExtended80(&values[i], &e);
    std::memcpy(*h + i * 10, e.bytes, 10);
  }
  return h;
}

std::vector<double> DoublesOf(Handle h) {
  // The division drops spare bytes at the end that do not fill an element.
  std::vector<double> out(HandleByteSize(h) / 8);
  if (!out.empty()) std::memcpy(out.data(), *h, out.size() * 8);
  return out;
}

std::vector<double> StoredOf(Handle h) {
  std::vector<double> out(HandleByteSize(h) / 10);
  for (size_t i = 0; i < out.size(); ++i) {
    Extended80 e;
    std::memcpy(e.bytes, *h + i * 10, 10);
    Extended80ToDouble(&e, &out[i]);
  }
  return out;
}

// A two-dimensional array: one record per row.
Handle Rows(const std::vector<ArrayRecord>& rows) {
  // The block takes over the element handles in the records; FreeRows later releases both.
  Handle h = AllocZeroedHandle(int32_t(rows.size()) * kArrayRecordSize);
  for (size_t i = 0; i < rows.size(); ++i) StoreArrayRecord(*h + i * kArrayRecordSize, rows[i]);
  return h;
}

ArrayRecord Row(Handle rows, int i) { return LoadArrayRecord(*rows + i * kArrayRecordSize); }

// The elements go first, because their handles can only be read from the record block. A row may
// have none.
void FreeRows(Handle rows) {
  for (int i = 0; i < HandleByteSize(rows) / kArrayRecordSize; ++i)
    if (Row(rows, i).elements) FreeHandle(Row(rows, i).elements);
  FreeHandle(rows);
}

// Leaves no room for any new block while it lives.
struct MemoryFull {
  MemoryFull() { SetMemoryBudget(MemoryInUse()); }
  // A budget of -1 lifts the limit again.
  ~MemoryFull() { SetMemoryBudget(-1); }
};

// The smallest positive double. The 80-bit format has a wider exponent range and holds it exactly,
// so it survives the way there and back.
const double kDenormal = 4.9406564584124654e-324;

}  // namespace

TEST(RealArrays, StoredAndPluginFormsConvertBothWays) {
  const std::vector<double> values = {1.0, -2.5, kDenormal, HUGE_VAL, -0.0};
  Handle original = Stored(values);
  Handle h = original;
  ASSERT_EQ(RealArrayToDoubles(&h), 0);
  ASSERT_NE(h, original);  // the old handle stays the caller's
  EXPECT_EQ(DoublesOf(h), values);
  // -0.0 compares equal to 0.0, so the comparison above cannot show a lost sign.
  EXPECT_TRUE(std::signbit(DoublesOf(h)[4]));
  // The next conversion overwrites h, so the handle is kept here to be freed.
  Handle doubles = h;
  ASSERT_EQ(DoublesToRealArray(&h), 0);
  EXPECT_EQ(HandleByteSize(h), 50);
  EXPECT_EQ(0, std::memcmp(*h, *original, 50));
  FreeHandle(original);
  FreeHandle(doubles);
  FreeHandle(h);
}

TEST(RealArrays, EmptyNullAndRaggedHandles) {
  Handle empty = AllocHandle(0);
  Handle h = empty;
  EXPECT_EQ(RealArrayToDoubles(&h), 0);
  // Even an empty array gets a new handle, and the caller has two to free.
  EXPECT_NE(h, empty);
  EXPECT_EQ(HandleByteSize(h), 0);
  FreeHandle(h);
  FreeHandle(empty);

  Handle null = nullptr;
  // A null handle is no error and stays null.
  EXPECT_EQ(DoublesToRealArray(&null), 0);
  EXPECT_EQ(null, nullptr);

  Handle ragged = Stored({3.0, 4.0});
  ResizeHandle(ragged, 25);  // five spare bytes
  h = ragged;
  // Only whole elements are converted: 25 / 10 gives 2.
  EXPECT_EQ(RealArrayToDoubles(&h), 0);
  EXPECT_EQ(DoublesOf(h), (std::vector<double>{3.0, 4.0}));
  FreeHandle(h);
  FreeHandle(ragged);
}

TEST(RealArrays, MemoryErrorLeavesTheAddressAlone) {
  Handle original = Doubles({1.0, 2.0});
  Handle h = original;
  {
    MemoryFull full;
    // The new block cannot be had, so the call must report this and leave h as it was; otherwise
    // the caller would lose its only handle to the data.
    EXPECT_EQ(DoublesToRealArray(&h), qzerr::kMemFull);
  }
  EXPECT_EQ(h, original);
  FreeHandle(original);
}

TEST(RealArrays, ConvertIntoResizesTheDestination) {
  Handle source = Stored({0.5, 1.5, 2.5});
  Handle destination = Doubles({9.0});
  // The destination is passed by value, so the handle stays the same while its block grows from 8
  // to 24 bytes. The source is left to the caller here.
  EXPECT_EQ(RealArrayToDoublesInto(source, destination), 0);
  EXPECT_EQ(DoublesOf(destination), (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(RealArrayToDoublesInto(source, nullptr), qzerr::kNilHandle);
  FreeHandle(source);
  FreeHandle(destination);
}

TEST(RealArrays2D, StoredRowsIntoALargerExistingArray) {
  // The count in a record is the highest element index, one less than the number of elements: two
  // elements give 1, none gives -1.
  Handle source = Rows({{kRealArrayTag, 1, Stored({1.0, 2.0}), 1},
                        {kRealArrayTag, 2, Stored({3.0, 4.0, 5.0}), 2},
                        {kRealArrayTag, -1, Stored({}), 0}});
  Handle destination = Rows({{kRealArrayTag, 0, Doubles({7.0}), 0}});
  EXPECT_EQ(RealArray2DToDoubles(source, destination), 0);  // frees source
  ASSERT_EQ(HandleByteSize(destination), 3 * kArrayRecordSize);
  const std::vector<std::vector<double>> expected = {{1.0, 2.0}, {3.0, 4.0, 5.0}, {}};
  for (int i = 0; i < 3; ++i) {
    const ArrayRecord row = Row(destination, i);
    EXPECT_EQ(DoublesOf(row.elements), expected[i]) << i;
    EXPECT_EQ(row.count, int32_t(expected[i].size()) - 1) << i;
    EXPECT_EQ(row.tag, kRealArrayTag);
  }
  EXPECT_EQ(Row(destination, 1).current, 2);  // new records take the source's
  FreeRows(destination);
}

TEST(RealArrays2D, SmallerSourceFreesTheSurplusRows) {
  Handle source = Rows({{kRealArrayTag, 0, Stored({6.0}), 0}});
  Handle destination = Rows({{kRealArrayTag, 0, Doubles({1.0}), 0},
                             {kRealArrayTag, 0, Doubles({2.0}), 0},
                             {kRealArrayTag, 0, nullptr, 0}});
  // The destination shrinks from three rows to one. The second row's elements have to be freed
  // before its record is cut off, and the third row has none to free.
  EXPECT_EQ(RealArray2DToDoubles(source, destination), 0);
  ASSERT_EQ(HandleByteSize(destination), kArrayRecordSize);
  EXPECT_EQ(DoublesOf(Row(destination, 0).elements), std::vector<double>{6.0});
  FreeRows(destination);  // the leak checker catches unfreed surplus rows

  Handle same = Rows({{kRealArrayTag, 0, Doubles({1.0}), 0}});
  // With one handle as both source and destination, nothing may be converted or freed, since the
  // array is still used below.
  EXPECT_EQ(RealArray2DToDoubles(same, same), 0);
  EXPECT_EQ(DoublesOf(Row(same, 0).elements), std::vector<double>{1.0});
  FreeRows(same);
}

TEST(RealArrays2D, ToStoredCopiesEveryRow) {
  Handle doubles = Rows({{kRealArrayTag, 1, Doubles({1.0, -1.0}), 1}, {kRealArrayTag, -1, nullptr, 0}});
  Handle h = doubles;
  ASSERT_EQ(RealArray2DToStored(&h), 0);
  // The rows given in are untouched, and each array is freed on its own.
  ASSERT_NE(h, doubles);
  EXPECT_EQ(StoredOf(Row(h, 0).elements), (std::vector<double>{1.0, -1.0}));
  EXPECT_EQ(Row(h, 0).count, 1);
  EXPECT_EQ(Row(h, 0).current, 1);
  // A row without elements stays without them instead of getting an empty handle.
  EXPECT_EQ(Row(h, 1).elements, nullptr);
  FreeRows(h);
  FreeRows(doubles);
}

TEST(RealArrays2D, ToStoredLeavesOtherArraysAndFailsCleanly) {
  Handle texts = Rows({{18, 0, nullptr, 0}});
  Handle h = texts;
  // Records with another tag are left alone: the call succeeds and h still holds the same handle.
  EXPECT_EQ(RealArray2DToStored(&h), 0);
  EXPECT_EQ(h, texts);
  FreeRows(texts);

  // Every shortage along the way, from the records to the last row.
  Handle doubles = Rows({{kRealArrayTag, 0, Doubles({1.0}), 0}, {kRealArrayTag, 0, Doubles({2.0}), 0}});
  OSErr err = qzerr::kMemFull;
  // The starting error lets the loop begin. Each round allows 2 bytes more, so the shortage moves
  // from the first allocation to later ones until the whole copy fits; 4096 only keeps the loop
  // from running on without end.
  for (int room = 0; err != 0 && room < 4096; room += 2) {
    h = doubles;
    SetMemoryBudget(MemoryInUse() + room);
    err = RealArray2DToStored(&h);
    SetMemoryBudget(-1);
    if (err) {
      EXPECT_EQ(h, doubles) << room;  // and nothing leaked
    }
    EXPECT_TRUE(err == 0 || err == qzerr::kMemFull);
  }
  ASSERT_EQ(err, 0);
  FreeRows(h);
  FreeRows(doubles);
}
