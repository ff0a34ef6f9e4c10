/*
 * Exercises the growable arrays that keep their items in a memory handle, from the typed number
 * and byte arrays to a list that can own the handles it holds. The tests look at both the items
 * and the handle's size and lock flag, since growth steps, lock counts and handing the storage
 * over show there. Some tests cap the memory budget or compare memory in use before and after, so
 * the budget must be lifted and the handles freed before the next test runs.
 */
#include "foundation/memory/handle_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/memory/byte_array.h"
#include "foundation/memory/handle_list.h"
#include "foundation/memory/handle_lock.h"
#include "foundation/memory/int32_array.h"
#include "foundation/memory/short_array.h"
#include "platform/mem/handles.h"

namespace {

// Reads through GetAt, which copies an item into the caller's variable, so this works whether or
// not the array is locked.
std::vector<int32_t> Values(Int32Array& a) {
  std::vector<int32_t> v(size_t(a.GetCount()));
  for (int32_t i = 0; i < a.GetCount(); ++i) a.GetAt(i, &v[size_t(i)]);
  return v;
}

// An Int32Array whose handle the tests may look at.
class Ints : public Int32Array {
 public:
  Ints(std::initializer_list<int32_t> values, uint16_t flags = 0) : Int32Array(4, flags) {
    for (int32_t v : values) Add(&v);
  }
  Handle Storage() const { return handle_; }
};

bool Locked(Handle h) { return (GetHandleFlags(h) & kHandleLocked) != 0; }

int32_t LoadItem(Handle h, int32_t i) {
  int32_t v;
  std::memcpy(&v, *h + 4 * i, 4);
  return v;
}

class HandleArrays : public ::testing::Test {
 protected:
  // The budget is shared by all handle allocation, so a cap left by a failed test would starve the
  // later ones. -1 lifts it.
  void TearDown() override { SetMemoryBudget(-1); }
};

TEST_F(HandleArrays, GrowsByItsStepOnly) {
  Int32Array a(5, 0);
  EXPECT_EQ(a.HandleSize(), 0);
  for (int32_t i = 1; i <= 12; ++i) {
    EXPECT_EQ(a.Add(&i), i - 1);
    // Capacity rises in whole steps of 5 items of 4 bytes: items 1 to 5 fit in 20 bytes, and item
    // 6 takes the handle to 40.
    EXPECT_EQ(a.HandleSize(), ((i - 1) / 5 + 1) * 5 * 4) << "after item " << i;
  }
}

TEST_F(HandleArrays, InsertAtClampsAndAppends) {
  struct Case {
    int32_t index;
    // An index below 0 counts as 0 and one past the end as the count, so -3 puts the 9 first and
    // 50 appends it.
    std::vector<int32_t> expected;
  } cases[] = {
      {-3, {9, 1, 2, 3}}, {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {50, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    Ints a({1, 2, 3});
    int32_t nine = 9;
    EXPECT_TRUE(a.InsertAt(&nine, c.index));
    EXPECT_EQ(Values(a), c.expected) << c.index;
  }
}

// Items with a key to order by and a tag that tells equal keys apart.
struct Tagged {
  int16_t key;
  int16_t tag;
};

class TaggedArray : public HandleArray {
 public:
  TaggedArray() : HandleArray(sizeof(Tagged), 3, kArraySorted) {}
  // Looks at the key alone, so two items with different tags are equal to the array and the tags
  // reveal their order.
  int32_t Compare(const void* a, const void* b) override {
    int16_t x = static_cast<const Tagged*>(a)->key, y = static_cast<const Tagged*>(b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

TEST_F(HandleArrays, SortedAddBisectsAndPutsAnEqualItemBefore) {
  Ints a({5, 1, 3}, kArraySorted);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{1, 3, 5}));

  TaggedArray t;
  for (Tagged item : {Tagged{5, 0}, Tagged{1, 0}, Tagged{3, 0}}) t.Add(&item);
  Tagged second{3, 1};
  // The new 3 lands at index 1, ahead of the 3 already there, so the tags read 31 before 30.
  EXPECT_EQ(t.Add(&second), 1);
  std::vector<int16_t> tags;
  for (int32_t i = 0; i < t.GetCount(); ++i) {
    Tagged item;
    t.GetAt(i, &item);
    tags.push_back(int16_t(item.key * 10 + item.tag));
  }
  EXPECT_EQ(tags, (std::vector<int16_t>{10, 31, 30, 50}));
}

TEST_F(HandleArrays, IndexOfSortedAndUnsorted) {
  Ints sorted({7, 2, 9, 4}, kArraySorted);
  Ints plain({7, 2, 9, 2});
  struct Case {
    // The sorted array holds 2, 4, 7, 9. The plain one holds 2 twice, at 1 and 3, and the first
    // place is the answer.
    int32_t value, sortedIndex, plainIndex;
  } cases[] = {{2, 0, 1}, {9, 3, 2}, {5, -1, -1}, {100, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(sorted.IndexOf(&c.value), c.sortedIndex) << c.value;
    EXPECT_EQ(plain.IndexOf(&c.value), c.plainIndex) << c.value;
  }
  int32_t index = -1;
  int32_t six = 6;
  EXPECT_FALSE(sorted.FindSorted(&six, &index));
  EXPECT_EQ(index, 2);  // where 6 would go
}

TEST_F(HandleArrays, RemovalsIgnoreWhatLiesOutside) {
  struct Case {
    // A run that reaches past the end is cut to the items there, so 2,100 leaves 0 and 1. A
    // negative start is not cut but refused: -1,2 removes nothing, not even item 0.
    int32_t first, n;
    std::vector<int32_t> expected;
  } cases[] = {
      {2, 100, {0, 1}}, {1, 2, {0, 3, 4}}, {0, 5, {}},          {-1, 2, {0, 1, 2, 3, 4}},
      {5, 1, {0, 1, 2, 3, 4}}, {1, 0, {0, 1, 2, 3, 4}}, {1, -4, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Ints a({0, 1, 2, 3, 4});
    a.RemoveRange(c.first, c.n);
    EXPECT_EQ(Values(a), c.expected) << c.first << "," << c.n;
  }
  Ints a({0, 1, 2});
  a.RemoveAt(3);
  a.RemoveAt(-1);
  a.RemoveAt(1);
  a.RemoveLast();
  EXPECT_EQ(Values(a), (std::vector<int32_t>{0}));
  a.RemoveLast();
  // The array is already empty here, so this call must leave the count at 0.
  a.RemoveLast();
  EXPECT_EQ(a.GetCount(), 0);
  int32_t untouched = 42;
  // An index outside the array leaves the destination as it was.
  a.GetAt(0, &untouched);
  EXPECT_EQ(untouched, 42);
}

TEST_F(HandleArrays, SortsBothWaysLikeTheStandardSort) {
  std::mt19937 rng(3);
  for (int32_t n : {0, 1, 2, 3, 7, 50, 500}) {
    std::vector<int32_t> values(static_cast<size_t>(n));
    // The remainder is taken while the number is still unsigned, so the values run from -10 to 9.
    for (int32_t& v : values) v = int32_t(rng() % 20) - 10;  // many duplicates
    Int32Array up(8, 0), down(8, 0);
    for (int32_t v : values) {
      up.Add(&v);
      down.Add(&v);
    }
    up.Sort(true);
    down.Sort(false);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Values(up), values) << n;
    std::reverse(values.begin(), values.end());
    EXPECT_EQ(Values(down), values) << n;
  }
  // Equal items throughout check that the sort ends and keeps all of them.
  Ints same({1, 1, 1});
  same.Sort(true);
  EXPECT_EQ(Values(same), (std::vector<int32_t>{1, 1, 1}));
  ShortArray shorts(4, 0);
  for (int16_t v : {int16_t(300), int16_t(-2), int16_t(7)}) shorts.Add(&v);
  shorts.Sort(true);
  EXPECT_EQ(*shorts.ShortAt(0), -2);
  EXPECT_EQ(*shorts.ShortAt(2), 300);
}

TEST_F(HandleArrays, LockCountNestsAndRemoveAllUndoesIt) {
  Ints a({1, 2});
  a.Lock();
  a.Lock();
  a.Unlock();
  // Two locks and one unlock leave a count of 1, so the handle stays locked until the second
  // unlock.
  EXPECT_TRUE(Locked(a.Storage()));
  a.Unlock();
  EXPECT_FALSE(Locked(a.Storage()));
  a.Unlock();  // at 0: nothing
  a.Lock();
  EXPECT_TRUE(Locked(a.Storage()));
  a.Lock();
  // The count is 2 at this point. Emptying the array must drop both locks at once, or the next
  // Lock and Unlock pair would leave the handle locked.
  a.RemoveAll();
  EXPECT_FALSE(Locked(a.Storage()));
  EXPECT_EQ(a.HandleSize(), 0);
  a.Lock();
  a.Unlock();  // the count started again from 0
  EXPECT_FALSE(Locked(a.Storage()));
}

TEST_F(HandleArrays, ShortageShowsOnlyInResults) {
  Ints a({1, 2, 3, 4});  // full: capacity 4
  // With the budget set to what is in use, no further allocation fits, so growth past the 4 items
  // fails.
  SetMemoryBudget(MemoryInUse());
  int32_t v = 5;
  EXPECT_EQ(a.Add(&v), -1);
  EXPECT_FALSE(a.InsertAt(&v, 0));
  EXPECT_EQ(a.AddCount(3, true), -1);
  a.Reserve(10, true);
  // Reserve's failure shows in the unchanged size: 4 items of 4 bytes.
  EXPECT_EQ(a.HandleSize(), 16);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{1, 2, 3, 4}));
  SetMemoryBudget(-1);
  EXPECT_EQ(a.Add(&v), 4);
}

TEST_F(HandleArrays, AddCountReservesAndZeroFills) {
  Ints a({7});
  // Answers the index of the first new item, here 1. A count of 0 answers the present count, and a
  // negative one -1.
  EXPECT_EQ(a.AddCount(3, true), 1);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{7, 0, 0, 0}));
  EXPECT_EQ(a.HandleSize(), 16);  // no extra step
  EXPECT_EQ(a.AddCount(0, false), 4);
  EXPECT_EQ(a.AddCount(-2, false), -1);
  EXPECT_EQ(a.GetCount(), 4);
}

TEST_F(HandleArrays, DetachHandsOverTheItemsAndLeavesAUsableArray) {
  Ints a({1, 2, 3});
  // Makes room for 7 items beyond the 3 present, exactly 10 items or 40 bytes, not rounded up to
  // the step of 4.
  a.Reserve(7, false);  // capacity 10
  EXPECT_EQ(a.HandleSize(), 40);
  a.Lock();
  // The caller owns the detached handle from here. It comes back trimmed to its 3 items, 12 bytes,
  // and unlocked although the array was locked.
  Handle h = a.DetachHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleByteSize(h), 12);
  EXPECT_FALSE(Locked(h));
  EXPECT_EQ(LoadItem(h, 2), 3);
  EXPECT_EQ(a.GetCount(), 0);
  a.Lock();  // a fresh count: this lock pins the new handle
  EXPECT_TRUE(Locked(a.Storage()));
  a.Unlock();
  int32_t v = 8;
  EXPECT_EQ(a.Add(&v), 0);

  // The count comes from the handle's size: 12 bytes make three items. This works because the
  // handle was trimmed when detached.
  a.AdoptHandle(h);  // the old handle comes back with its three items
  EXPECT_EQ(Values(a), (std::vector<int32_t>{1, 2, 3}));
  a.AdoptHandle(nullptr);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.Items(), nullptr);
  EXPECT_EQ(a.HandleSize(), 0);
  EXPECT_EQ(a.Add(&v), 0);  // grows a new handle
  EXPECT_EQ(Values(a), (std::vector<int32_t>{8}));
}

TEST_F(HandleArrays, HandleLockPutsTheSavedStateBack) {
  Handle h = AllocHandle(8);
  {
    HandleLock pin(h);
    EXPECT_TRUE(Locked(h));
  }
  EXPECT_FALSE(Locked(h));
  LockHandle(h);
  {
    HandleLock pin(h);
    // Release restores the state found at construction. The destructor still runs at the end of
    // the block and must not change it again.
    pin.Release();
    EXPECT_TRUE(Locked(h));  // it was locked before
  }
  EXPECT_TRUE(Locked(h));
  HandleLock none(nullptr);
  none.Release();
  FreeHandle(h);
}

TEST_F(HandleArrays, FreeAllHandlesFreesExactlyTheItems) {
  int64_t before = MemoryInUse();
  Handle kept = AllocHandle(100);
  {
    HandleList list(4, false);
    for (int i = 0; i < 3; ++i) {
      Handle h = AllocHandle(100);
      list.Add(&h);
    }
    Handle none = nullptr;
    list.Add(&none);
    list.Add(&kept);
    // The storage may still hold this handle's value, but freeing goes by the count. If kept were
    // freed here, the FreeHandle after the block would free it twice.
    list.RemoveLast();  // kept lies past the count now
    list.FreeAllHandles();
    for (int32_t i = 0; i < list.GetCount(); ++i) EXPECT_EQ(*reinterpret_cast<Handle*>(list.Long8At(i)), nullptr);
  }
  FreeHandle(kept);
  EXPECT_EQ(MemoryInUse(), before);
  {
    // With true the list frees its handles when it is destroyed, so memory returns to its starting
    // level without a FreeAllHandles call.
    HandleList owning(4, true);
    Handle h = AllocHandle(100);
    owning.Add(&h);
  }
  EXPECT_EQ(MemoryInUse(), before);
}

TEST_F(HandleArrays, ByteArrayRunsGrowToWholeSteps) {
  ByteArray b(10);
  EXPECT_EQ(b.AppendBytes("abc", 3), 0);
  EXPECT_EQ(b.HandleSize(), 10);
  EXPECT_EQ(b.AppendBytes("defghijkl", 9), 3);
  EXPECT_EQ(b.HandleSize(), 20);  // 10 * (12 / 10 + 1)
  EXPECT_TRUE(b.InsertBytes("XY", 1, 2));
  EXPECT_TRUE(b.InsertBytes("!", 99, 1));
  // A position past the end appends, but a negative one is refused, unlike InsertAt above.
  EXPECT_FALSE(b.InsertBytes("?", -1, 1));
  char out[16] = {};
  b.ReadBytes(out, 0, b.GetCount());
  EXPECT_STREQ(out, "aXYbcdefghijkl!");
  b.RemoveBytes(1, 2);
  b.RemoveBytes(10, 20);  // past the end: nothing
  b.Shrink(1);
  // ReadBytes adds no terminator, so the buffer is cleared to keep the old tail out of the string
  // comparison.
  std::memset(out, 0, sizeof out);
  b.ReadBytes(out, 0, b.GetCount());
  EXPECT_STREQ(out, "abcdefghijkl");
  b.ReadBytes(out, 5, 100);  // past the end: nothing
  EXPECT_STREQ(out, "abcdefghijkl");
  // Shrinking by more than the array holds empties it.
  b.Shrink(100);
  EXPECT_EQ(b.GetCount(), 0);

  ByteArray stepless(0);  // taken as a step of 1
  EXPECT_EQ(stepless.AppendBytes("xyz", 3), 0);
  // The same formula with step 1 gives 1 * (3 / 1 + 1) = 4, one byte more than needed.
  EXPECT_EQ(stepless.HandleSize(), 4);
}

}  // namespace
