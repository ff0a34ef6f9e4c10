/*
 * Checks the chain list with plain values, with object pointers and through its iterator.
 * Positions count from 1, and 0 stands for both no position and no item, so a lookup that misses
 * answers 0 instead of failing. Tests build their own lists and compare the items in order after
 * each group of changes. Deletions are seen through gDeleted, a log the tests share and empty
 * before each run.
 */
#include "framework/core/values/vchain_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/values/varray_list.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/framework/core/values/list_fixture.h"

namespace {

class VChainListTest : public ::testing::Test {
 protected:
  void SetUp() override { gDeleted.clear(); }

  FrameworkMemory memory_;
};

TEST_F(VChainListTest, InsertAtPutsTheItemAfterTheNthNode) {
  struct Case {
    int32_t n;
    std::vector<int32_t> expected;
  };
  // Numbers below 1 put the 9 in front, and numbers beyond the 2 items put it last. The answer is
  // 3 in each case, so it is the new count and not the position of the 9.
  const Case cases[] = {
      {-3, {9, 1, 2}}, {0, {9, 1, 2}}, {1, {1, 9, 2}}, {2, {1, 2, 9}}, {7, {1, 2, 9}},
  };
  for (const Case& c : cases) {
    VChainListOf<int32_t> list;
    list.Append(1);
    list.Append(2);
    EXPECT_EQ(list.InsertAt(9, c.n), 3) << c.n;
    EXPECT_EQ(Items(list), c.expected) << c.n;
  }
}

TEST_F(VChainListTest, AddingAnswersTheNodeOrTheItemAlreadyHeld) {
  VChainListOf<int32_t> list;
  intptr_t node = list.Append(5);
  EXPECT_NE(node, 0);
  EXPECT_NE(list.Prepend(3), node);
  // From here on, adding an item already held leaves the list alone and answers that item instead
  // of a node.
  list.SetNoDuplicates(true);
  EXPECT_EQ(list.Push(5), 5);
  EXPECT_EQ(list.Prepend(3), 3);
  EXPECT_EQ(list.InsertAt(5, 1), 5);
  EXPECT_EQ(list.InsertAfter(3, 5), 3);
  EXPECT_EQ(list.GetCount(), 2);
  // The all-zero item is never taken as found.
  list.Append(0);
  list.Append(0);
  EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(VChainListTest, LookupsByItem) {
  VChainListOf<int32_t> list;
  for (int32_t v : {10, 20, 30}) list.Append(v);
  EXPECT_EQ(list.IndexOf(30), 3);
  EXPECT_EQ(list.IndexOf(99), 0);
  EXPECT_EQ(list.Find(20), 20);
  EXPECT_EQ(list.Find(99), 0);
  EXPECT_EQ(list.GetNext(10), 20);
  EXPECT_EQ(list.GetPrevious(20), 10);
  EXPECT_EQ(list.GetNext(30), 0);
  EXPECT_EQ(list.GetNext(99), 0);
  EXPECT_EQ(list.GetPrevious(99), 0);
  EXPECT_EQ(list.GetFirst(), 10);
  EXPECT_EQ(list.GetLast(), 30);

  list.InsertBefore(5, 99);  // absent: last
  list.InsertBefore(15, 20);
  list.InsertAfter(25, 20);
  list.InsertAfter(35, 98);  // absent: last
  EXPECT_EQ(Items(list), (std::vector<int32_t>{10, 15, 20, 25, 30, 5, 35}));

  // The item comes first, the position second. Position 8 lies outside the 7 items, so the second
  // call changes nothing.
  list.SetAt(11, 1);
  list.SetAt(12, 8);
  EXPECT_EQ(list.GetAt(1), 11);
  EXPECT_EQ(list.GetAt(0), 0);
  EXPECT_EQ(list.GetAt(8), 0);

  EXPECT_EQ(list.RemoveAt(9, false), 9);  // outside: the position back
  EXPECT_EQ(list.RemoveAt(2, false), 6);
  EXPECT_EQ(list.RemoveItem(5, false), 5);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{11, 20, 25, 30, 35}));
  list.RemoveAll(false);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFirst(), 0);
}

TEST_F(VChainListTest, PointerListDeletesItsObjectsOnlyWhenAsked) {
  std::vector<Named*> left;
  {
    VChainListPtrOf<Named*> list;
    for (char c : std::string("abcd")) list.Append(new Named(c));
    // Here false deletes the object and true spares it: b goes at once, c only by the test's own
    // delete, and a and d outlive the list.
    list.RemoveAt(2, false);
    Named* c = list.GetAt(2);
    list.RemoveItem(c, true);
    EXPECT_EQ(gDeleted, "b");
    delete c;
    left = {list.GetFirst(), list.GetLast()};
  }
  EXPECT_EQ(gDeleted, "bc");
  for (Named* n : left) delete n;

  VChainListPtrOf<Named*> owner;
  for (char ch : std::string("xyz")) owner.Append(new Named(ch));
  // The deletions of a and d were logged too and must not count for the owner.
  gDeleted.clear();
  owner.RemoveAll(false);
  EXPECT_EQ(gDeleted, "xyz");
}

TEST_F(VChainListTest, IteratorWalksNodes) {
  VChainListOf<int32_t> list;
  for (int32_t v : {10, 20, 30}) list.Append(v);
  VIteratorOf<int32_t>* it = list.CreateNode(-1);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->Next(), 10);
  EXPECT_EQ(it->GetIndex(), 1);
  EXPECT_EQ(it->Next(), 20);
  EXPECT_EQ(it->Next(), 30);
  EXPECT_EQ(it->Current(), 30);
  EXPECT_EQ(it->Next(), 0);
  EXPECT_EQ(it->GetIndex(), 0);
  EXPECT_EQ(it->Next(), 0);

  // Start leaves the iterator unplaced: a first Previous begins at the last item, a first Next or
  // Current at item 1.
  it->Start(&list);
  EXPECT_EQ(it->Previous(), 30);
  EXPECT_EQ(it->GetIndex(), 3);
  EXPECT_EQ(it->Previous(), 20);
  EXPECT_EQ(it->GetIndex(), 2);

  it->Start(&list);
  EXPECT_EQ(it->Current(), 10);
  EXPECT_EQ(it->GetIndex(), 1);
  EXPECT_EQ(it->Last(), 30);
  EXPECT_EQ(it->First(), 10);
  EXPECT_NE(it->Seek(20), 0);
  EXPECT_EQ(it->GetIndex(), 2);
  EXPECT_EQ(it->Seek(99), 0);
  EXPECT_EQ(it->GetIndex(), 0);
  it->SetIndex(3);
  EXPECT_EQ(it->Current(), 30);
  it->SetIndex(4);
  EXPECT_EQ(it->GetIndex(), 0);
  EXPECT_EQ(it->Current(), 0);
  delete it;
}

TEST_F(VChainListTest, IteratorOverEmptyOrForeignListFindsNothing) {
  VChainListOf<int32_t> empty;
  VArrayListOf<int32_t> array;
  array.Append(1);
  VChainIteratorOf<int32_t> it;
  for (VListOf<int32_t>* list : {static_cast<VListOf<int32_t>*>(&empty), static_cast<VListOf<int32_t>*>(&array),
                                 static_cast<VListOf<int32_t>*>(nullptr)}) {
    // Start is repeated because Next, Current and Previous each have to cope with an unplaced
    // iterator. The array list does hold a 1, yet even Seek(1) misses it, since it has no chain
    // nodes to walk.
    it.Start(list);
    EXPECT_EQ(it.Next(), 0);
    it.Start(list);
    EXPECT_EQ(it.Current(), 0);
    it.Start(list);
    EXPECT_EQ(it.Previous(), 0);
    EXPECT_EQ(it.GetIndex(), 0);
    EXPECT_EQ(it.First(), 0);
    EXPECT_EQ(it.Last(), 0);
    EXPECT_EQ(it.Seek(1), 0);
  }
}

}  // namespace
