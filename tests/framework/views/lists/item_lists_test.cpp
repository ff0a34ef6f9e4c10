/*
 * Checks VPagedList, its iterator, and the stacks and queue by watching where items end up and
 * when they are deleted. Items are built on a shared counter that goes up in their destructor, so
 * a test can tell an item that was deleted from one that was only taken out. Positions in a paged
 * list start at 1 and may have gaps, which is why the tests compare the occupied positions as well
 * as the count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/views/lists/item_lists.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// An item that counts its deletions.
struct Counted : VObject {
  explicit Counted(int32_t* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int32_t* deaths_;
};

class PagedLists : public ::testing::Test {
 protected:
  Counted* Make() { return new Counted(&deaths_); }
  // The positions of the list's items, in order.
  std::vector<int32_t> Positions(const VPagedList& list) {
    std::vector<int32_t> out;
    VPagedListIterator it(&list);
    while (it.Next()) out.push_back(it.GetIndex());
    return out;
  }
  FrameworkMemory memory_;
  int32_t deaths_ = 0;
};

TEST_F(PagedLists, ShiftCapacityAndStoreBookkeeping) {
  // The capacity is 256 shifted left by the shift: 300 does not fit 256, so the shift is 8 and the
  // capacity 65536. With a shift of 24 the product would be 2^32, so INT32_MAX is reported
  // instead.
  struct Case {
    int32_t largest, shift, capacity;
  } cases[] = {{1, 0, 256}, {300, 8, 65536}, {70000, 16, 16777216}, {INT32_MAX, 24, INT32_MAX}};
  for (const Case& c : cases) {
    VPagedList list(c.largest);
    EXPECT_EQ(list.GetShift(), c.shift) << c.largest;
    EXPECT_EQ(list.GetCapacity(), c.capacity) << c.largest;
  }
  VPagedList list(300);
  Counted* a = Make();
  list.Store(a, 300);
  EXPECT_EQ(list.ItemAt(300), a);
  EXPECT_EQ(list.ItemAt(44), nullptr);  // 300 is leaf 1, entry 43: no alias at 44
  list.Store(nullptr, 300);              // removes without deleting
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(deaths_, 0);
  // Storing null handed the item back without deleting it, so the test has to free it.
  delete a;
}

TEST_F(PagedLists, GapsAndRangesMoveItems) {
  VPagedList list(1000);
  Counted* at3 = Make();
  Counted* at5 = Make();
  list.Store(at3, 3);
  list.Store(at5, 5);
  // Items at position 5 and above move up by 2, so the one at 5 lands on 7 while 3 stays where it
  // is.
  list.InsertGap(5, 2);
  EXPECT_EQ(Positions(list), (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(list.ItemAt(7), at5);
  list.InsertGap(50, 3);  // beyond the last item: nothing moves
  EXPECT_EQ(Positions(list), (std::vector<int32_t>{3, 7}));
  list.RemoveAll(false);
  EXPECT_EQ(deaths_, 2);

  deaths_ = 0;
  Counted* four = Make();
  for (int32_t i = 1; i <= 3; ++i) list.Store(Make(), i);
  list.Store(four, 4);
  // Deletes the items at 2 and 3, and the one at 4 closes the gap by moving down to 2.
  list.RemoveRange(2, 2, false);
  EXPECT_EQ(deaths_, 2);
  EXPECT_EQ(Positions(list), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(list.ItemAt(2), four);
  // 100000 is beyond the 65536 positions a shift of 8 can reach, so the list has to deepen, and
  // items already stored must keep their positions.
  list.SetMaxIndex(100000);
  EXPECT_EQ(list.GetShift(), 16);
  EXPECT_EQ(list.ItemAt(2), four);
  list.RemoveAll(false);
}

TEST_F(PagedLists, NeighboursSeeksAndBackwardWalks) {
  VPagedList list(1000);
  Counted* items[3] = {Make(), Make(), Make()};
  list.Store(items[0], 5);
  list.Store(items[1], 6);
  list.Store(items[2], 9);
  EXPECT_EQ(list.NextItem(items[0]), items[1]);
  EXPECT_EQ(list.PreviousItem(items[2]), items[1]);
  EXPECT_EQ(list.PreviousItem(items[0]), nullptr);
  EXPECT_EQ(list.IndexOf(items[2]), 9);
  // Position 7 is empty, so the seek runs on to 9 and writes that back. The backward seek looks
  // strictly before its start and leaves the position alone when it finds nothing.
  int32_t at = 7;
  EXPECT_EQ(list.SeekFrom(&at), items[2]);
  EXPECT_EQ(at, 9);
  at = 5;
  EXPECT_EQ(list.SeekBefore(&at), nullptr);
  EXPECT_EQ(at, 5);
  Counted* extra = Make();
  list.StoreAfter(extra, items[2]);
  EXPECT_EQ(list.ItemAt(10), extra);
  list.RemoveItem(extra, false);
  EXPECT_EQ(list.GetCount(), 3);
  list.RemoveAll(false);

  // 256 is the last entry of one leaf and 257 the first of the next, with 600 in a third, so the
  // backward walk has to cross leaves.
  list.Store(items[0] = Make(), 256);
  list.Store(items[1] = Make(), 257);
  list.Store(items[2] = Make(), 600);
  VPagedListIterator back(&list);
  std::vector<int32_t> order;
  for (VObject* o = back.Last(); o; o = back.Previous()) order.push_back(back.GetIndex());
  EXPECT_EQ(order, (std::vector<int32_t>{600, 257, 256}));
  EXPECT_EQ(back.Current(), nullptr);
  VPagedList copy(list);
  EXPECT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.ItemAt(600), items[2]);  // shared, not copied
  // Deletes the items the copy points to as well, so the copy must not be asked for them
  // afterwards.
  list.RemoveAll(false);
  EXPECT_EQ(deaths_, 7);  // four from the first walk, three here
}

TEST(ItemStacks, PopsOfEmptyStacksAndGrowthByTen) {
  FrameworkMemory memory;
  VDoubleStack doubles;
  EXPECT_EQ(doubles.PopDouble(), 0.0);
  VLongStack longs;
  for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(longs.PushLong(i), i + 1);
  for (int32_t i = 10; i >= 0; --i) EXPECT_EQ(longs.PopLong(), i);
  EXPECT_TRUE(longs.IsEmpty());

  int32_t deaths = 0;
  {
    VObjectStack owned;
    owned.Push(new Counted(&deaths));
    owned.Push(new Counted(&deaths));
  }
  EXPECT_EQ(deaths, 2);

  VPtrQueue queue;
  Counted* first = new Counted(&deaths);
  queue.Append(first);
  queue.Append(new Counted(&deaths));
  EXPECT_EQ(queue.GetCount(), 2);
  // Taking the head passes ownership to the caller, while Clear deletes what is still queued: one
  // death each, added to the two from the stack.
  EXPECT_EQ(queue.RemoveHead(), first);
  delete first;
  queue.Clear();
  EXPECT_EQ(deaths, 4);
  EXPECT_EQ(queue.RemoveHead(), nullptr);
}

}  // namespace
