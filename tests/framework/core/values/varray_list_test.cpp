/*
 * Exercises the growable list template with integers, records and owned pointers, and the iterator
 * that walks it. Positions start at 1, so 0 serves as the answer for "not found" and for a failed
 * insertion. Reads outside the list give a zeroed item instead of an error. The tests also pin
 * when the block grows or shrinks, who deletes pointed-to objects, and what stays unchanged when
 * memory runs out.
 */
#include "framework/core/values/varray_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/values/vitem_ref.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/framework/core/values/list_fixture.h"

namespace {

class VArrayListTest : public ::testing::Test {
 protected:
  // The deletion record is global and outlives a test, so letters left by an earlier one would
  // spoil the comparisons.
  void SetUp() override { gDeleted.clear(); }

  // As a fixture member this outlives the lists local to a test body, so their blocks are given
  // back while the memory is still set up.
  FrameworkMemory memory_;
};

TEST_F(VArrayListTest, CapacityGrowsByElevenPlacesAndKeepsEveryItem) {
  VArrayListOf<int32_t> list;
  EXPECT_EQ(list.GetCapacity(), 0);
  std::vector<int32_t> expected;
  for (int32_t i = 1; i <= 23; ++i) {
    EXPECT_EQ(list.Append(i * 10), i);
    expected.push_back(i * 10);
    // Room is added 11 places at a time, when an item no longer fits: item 11 still fits in 11,
    // item 12 makes it 22, item 23 makes it 33.
    if (i == 1 || i == 11) {
      EXPECT_EQ(list.GetCapacity(), 11);
    } else if (i == 12) {
      EXPECT_EQ(list.GetCapacity(), 22);
    } else if (i == 23) {
      EXPECT_EQ(list.GetCapacity(), 33);
    }
  }
  EXPECT_EQ(Items(list), expected);

  // Removal leaves the places; RemoveAll gives them all back.
  list.RemoveAt(1, false);
  EXPECT_EQ(list.GetCapacity(), 33);
  list.RemoveAll(false);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 0);
}

TEST_F(VArrayListTest, InsertionPositionsAreBroughtIntoRange) {
  VArrayListOf<int32_t> list;
  list.Append(1);
  list.Append(2);
  // The answer is the new count, not the place used. Position 0 becomes 1, giving 7 1 2; position
  // 8 becomes 4, giving 7 1 2 9; then 5 goes in at 2 and 0 in front.
  EXPECT_EQ(list.InsertAt(7, 0), 3);
  EXPECT_EQ(list.InsertAt(9, list.GetCount() + 5), 4);
  EXPECT_EQ(list.InsertAt(5, 2), 5);
  EXPECT_EQ(list.Prepend(0), 6);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{0, 7, 5, 1, 2, 9}));
}

TEST_F(VArrayListTest, LookupsByItem) {
  VArrayListOf<int32_t> list;
  for (int32_t v : {10, 20, 30, 20}) list.Append(v);
  // With 20 held at 2 and 4, the search from the front answers 2; GetNext and GetPrevious start
  // from that same first match.
  EXPECT_EQ(list.IndexOf(20), 2);
  EXPECT_EQ(list.IndexOf(99), 0);
  EXPECT_EQ(list.Find(30), 30);
  EXPECT_EQ(list.Find(99), 0);
  EXPECT_EQ(list.GetNext(10), 20);
  EXPECT_EQ(list.GetPrevious(30), 20);
  // An absent item has index 0: its next is item 1, its previous nothing.
  EXPECT_EQ(list.GetNext(99), 10);
  EXPECT_EQ(list.GetPrevious(99), 0);
  EXPECT_EQ(list.GetPrevious(10), 0);

  list.InsertAfter(25, 20);
  list.InsertBefore(5, 10);
  list.InsertBefore(1, 99);  // absent: first
  list.InsertAfter(2, 98);   // absent: index 0 + 1, first as well
  EXPECT_EQ(Items(list), (std::vector<int32_t>{2, 1, 5, 10, 20, 25, 30, 20}));

  // RemoveItem takes out the first match and answers the count that remains: eight items become
  // seven, and the later 20 stays. An absent item leaves the count at 7.
  EXPECT_EQ(list.RemoveItem(20, false), 7);
  EXPECT_EQ(list.RemoveItem(99, false), 7);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{2, 1, 5, 10, 25, 30, 20}));
}

TEST_F(VArrayListTest, NoDuplicatesAnswersThePositionAlreadyHeld) {
  VArrayListOf<int32_t> list;
  list.SetNoDuplicates(true);
  EXPECT_TRUE(list.GetNoDuplicates());
  EXPECT_EQ(list.Append(4), 1);
  EXPECT_EQ(list.Append(8), 2);
  EXPECT_EQ(list.Append(12), 3);
  // A refused duplicate answers its old position while a new item answers the count, so the result
  // alone does not tell whether something was added; compare GetCount for that.
  EXPECT_EQ(list.Append(8), 2);
  EXPECT_EQ(list.InsertAt(4, 3), 1);
  EXPECT_EQ(list.Prepend(12), 3);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(VArrayListTest, ReadsOutsideTheListGiveTheEmptyItem) {
  VArrayListOf<VDateRecord> dates;
  VDateRecord d{31, 1, 2000};
  auto isEmpty = [](const VDateRecord& r) { return r.day == 0 && r.month == 0 && r.year == 0; };
  EXPECT_TRUE(isEmpty(dates.GetFirst()));
  EXPECT_TRUE(isEmpty(dates.GetLast()));
  dates.Append(d);
  EXPECT_TRUE(isEmpty(dates.GetAt(0)));
  EXPECT_TRUE(isEmpty(dates.GetAt(2)));
  EXPECT_EQ(dates.GetAt(1).year, 2000);

  // Writes and removals outside 1..count change nothing.
  dates.SetAt(VDateRecord{1, 2, 3}, 2);
  dates.SetAt(VDateRecord{1, 2, 3}, 0);
  // The answer is the count after the call, so 1 here means that the single date is still held.
  EXPECT_EQ(dates.RemoveAt(0, false), 1);
  EXPECT_EQ(dates.RemoveAt(2, false), 1);
  dates.SetAt(VDateRecord{1, 2, 3}, 1);
  EXPECT_EQ(dates.GetAt(1).year, 3);
  EXPECT_EQ(dates.IndexOf(VDateRecord{1, 2, 3}), 1);
}

TEST_F(VArrayListTest, PointerListDeletesItsObjectsOnlyWhenAsked) {
  std::vector<Named*> left;
  {
    VArrayListPtrOf<Named*> list;
    for (char c : std::string("abcde")) list.Append(new Named(c));
    // False lets the list delete the object, true hands it to the caller. From a b c d e, c is
    // deleted here; d then moves to position 3, is taken out alive and deleted by the test.
    list.RemoveAt(3, false);
    EXPECT_EQ(gDeleted, "c");
    Named* d = list.GetAt(3);
    list.RemoveAt(3, true);
    EXPECT_EQ(gDeleted, "c");
    delete d;
    list.RemoveItem(list.GetAt(1), false);
    EXPECT_EQ(gDeleted, "cda");
    // Fetched before the scope closes, because the list's destructor leaves its remaining objects,
    // b and e, undeleted.
    left = {list.GetAt(1), list.GetAt(2)};
  }
  EXPECT_EQ(gDeleted, "cda");
  for (Named* n : left) delete n;
  EXPECT_EQ(gDeleted, "cdabe");

  VArrayListPtrOf<Named*> owner;
  for (char c : std::string("xyz")) owner.Append(new Named(c));
  // A null entry must pass through RemoveAll without harm. The objects go from last to first,
  // hence "zyx".
  owner.Append(nullptr);
  gDeleted.clear();
  owner.RemoveAll(false);
  EXPECT_EQ(gDeleted, "zyx");
}

TEST_F(VArrayListTest, GrowthFailureLeavesTheListAsItWas) {
  VArrayListOf<int32_t> list;
  for (int32_t i = 1; i <= 11; ++i) list.Append(i);
  // A budget equal to the present use leaves nothing for growth, and 11 items fill the 11 places,
  // so the next insertion needs a bigger block and answers 0.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(list.Append(12), 0);
  EXPECT_EQ(list.InsertAt(0, 1), 0);
  SetMemoryBudget(-1);
  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_EQ(list.GetCapacity(), 11);
  EXPECT_EQ(list.GetAt(1), 1);
  EXPECT_EQ(list.GetAt(11), 11);
}

// Compares instead of subtracting, since a difference of two far-apart positions could overflow
// int32_t.
int ComparePairs(const void* a, const void* b) {
  int32_t x = static_cast<const VSubListPair*>(a)->position;
  int32_t y = static_cast<const VSubListPair*>(b)->position;
  return x < y ? -1 : x > y ? 1 : 0;
}

TEST_F(VArrayListTest, PairListCountsRangesSortsAndCopies) {
  VArrayListOf<VSubListPair> pairs;
  for (int32_t p : {5, 3, 9, 1}) pairs.Append(VSubListPair{p, 0, nullptr});

  pairs.Sort(ComparePairs);
  std::vector<int32_t> order;
  for (int32_t i = 1; i <= pairs.GetCount(); ++i) order.push_back(pairs.GetAt(i).position);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 5, 9}));

  VArrayListOf<VSubListPair> copy(pairs);
  // Changing the source after the copy shows that the copy has its own block: its first position
  // stays 1 while the source now holds 42.
  pairs.SetAt(VSubListPair{42, 0, nullptr}, 1);
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetCapacity(), pairs.GetCapacity());
  EXPECT_EQ(copy.GetAt(1).position, 1);

  // Growing adds zero items and fits the block to the count.
  EXPECT_TRUE(copy.SetCount(6, false));
  EXPECT_EQ(copy.GetCapacity(), 6);
  EXPECT_EQ(copy.GetAt(6).position, 0);
  EXPECT_TRUE(copy.SetCount(3, false));
  EXPECT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetCapacity(), 3);
  EXPECT_FALSE(copy.SetCount(-1, false));

  copy.RemoveRange(2, 5, false);  // past the end: nothing
  copy.RemoveRange(0, 1, false);
  // A range that does not fit is refused as a whole, not trimmed. From 1 3 5 the valid call below
  // removes the first two and leaves 5.
  copy.RemoveRange(2, -1, false);
  EXPECT_EQ(copy.GetCount(), 3);
  copy.RemoveRange(1, 2, false);
  EXPECT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.GetAt(1).position, 5);

  copy = pairs;
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetAt(1).position, 42);
}

TEST_F(VArrayListTest, IteratorWalksBothWays) {
  VArrayListOf<int32_t> list;
  for (int32_t v : {10, 20, 30}) list.Append(v);
  VIteratorOf<int32_t>* it = list.CreateNode(-1);
  ASSERT_NE(it, nullptr);
  // A fresh iterator stands before the first item, so Next gives item 1. Running past either end
  // sets the index to 0, where Current gives the empty item.
  EXPECT_EQ(it->Next(), 10);
  EXPECT_EQ(it->Next(), 20);
  EXPECT_EQ(it->Next(), 30);
  EXPECT_EQ(it->Current(), 30);
  EXPECT_EQ(it->Next(), 0);
  EXPECT_EQ(it->GetIndex(), 0);
  EXPECT_EQ(it->Current(), 0);

  it->Start(&list);
  // From the start state Previous goes to the last item, so a backward walk needs no call to Last
  // first. Current in that same state gives the first item.
  EXPECT_EQ(it->Previous(), 30);
  EXPECT_EQ(it->Previous(), 20);
  EXPECT_EQ(it->Previous(), 10);
  EXPECT_EQ(it->Previous(), 0);
  EXPECT_EQ(it->GetIndex(), 0);

  it->Start(&list);
  EXPECT_EQ(it->Current(), 10);
  EXPECT_EQ(it->Last(), 30);
  EXPECT_EQ(it->First(), 10);
  EXPECT_EQ(it->Seek(30), 3);
  EXPECT_EQ(it->Previous(), 20);
  // An index beyond the three items becomes 0 and is not brought down to 3.
  it->SetIndex(7);
  EXPECT_EQ(it->GetIndex(), 0);
  it->SetIndex(2);
  EXPECT_EQ(it->Next(), 30);
  delete it;

  VArrayListOf<int32_t> empty;
  VIteratorOf<int32_t>* none = empty.CreateNode(1);
  EXPECT_EQ(none->GetIndex(), 0);
  EXPECT_EQ(none->First(), 0);
  EXPECT_EQ(none->GetIndex(), 0);
  delete none;
}

TEST_F(VArrayListTest, ListIsAMultipleValueOfKindZero) {
  // The constructor argument is the owner number, not a count or capacity: the list is still
  // empty.
  VArrayListOf<int32_t> list(7);
  EXPECT_EQ(list.GetValueKind(), 0);
  EXPECT_FALSE(list.IsSingle());
  EXPECT_EQ(list.CompareTo(&list, 0), kCannotCompare);
  EXPECT_EQ(list.Clone(), nullptr);
  EXPECT_EQ(list.WriteToStream(nullptr, 0), -2);
  EXPECT_EQ(list.GetOwnerNumber(), 7);
  EXPECT_TRUE(list.IsEmpty());

  list.Append(1);
  VItemRef* ref = list.CreateItemRef(1, kMoveToPosition);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->GetList(), &list);
  EXPECT_EQ(ref->GetPosition(), 1);
  EXPECT_FALSE(ref->IsAtEnd());
  delete ref;
}

}  // namespace
