/*
 * Moves references through lists whose items can own sub-lists. A reference is a chain with one
 * position per level, written here as a path: 2/1 is item 1 of the sub-list owned by item 2.
 * CreateItemRef places a reference, Move changes it by an action, and the tests compare the path
 * it ends on. Flat numbers count the whole tree depth first, an owner before its sub-list.
 */
#include "framework/core/values/vitem_ref.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/root/verrors.h"
#include "framework/core/values/varray_list.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

using IntList = VArrayListOf<int32_t>;

// Positions from the top reference down its chain, "*" when at end.
std::string Where(const VItemRef* ref) {
  std::string path;
  for (const VItemRef* r = ref; r; r = r->GetSubReference()) {
    if (!path.empty()) path += "/";
    path += std::to_string(r->GetPosition());
  }
  // The end mark is read from the top reference alone, at whatever level the move stopped.
  return ref->IsAtEnd() ? path + "*" : path;
}

void Fill(IntList* list, int32_t count) {
  for (int32_t i = 1; i <= count; ++i) list->Append(i);
}

// Attaches the sub-list to the item at the position of a top-level list.
void Attach(VValueMultiple* list, int32_t position, VValueMultiple* sub) {
  // The attachment stays with the list's item after this reference is deleted. A failed ASSERT_NE
  // leaves only this helper, not the calling test.
  VItemRef* ref = list->CreateItemRef(position, kMoveToPosition);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->AddSubList(sub), verr::kNone);
  delete ref;
}

// Runs the action on the reference and answers where it ends.
std::string After(VItemRef* ref, int16_t action, int32_t number = 0) { return Where(ref->Move(number, action)); }

// A list of 3 items whose item 2 owns a sub-list of 2.
class ItemRefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(&top_, 3);
    Fill(&sub_, 2);
    Attach(&top_, 2, &sub_);
  }

  // Declared first, so it is there before the lists and outlives them.
  FrameworkMemory memory_;
  IntList top_{1};
  IntList sub_{2};
};

TEST_F(ItemRefTest, FlatPositionsFollowDepthFirstOrder) {
  EXPECT_EQ(top_.GetTotalCount(), 5);
  // The 2 items of the sub-list come between items 2 and 3 of the top list. Numbers outside 1 to 5
  // stop at the nearest end of the top list and set the end mark, so 6 gives 3*.
  const struct {
    int32_t flat;
    const char* where;
  } cases[] = {{1, "1"}, {2, "2"}, {3, "2/1"}, {4, "2/2"}, {5, "3"}, {0, "1*"}, {6, "3*"}};
  for (const auto& c : cases) {
    VItemRef* ref = top_.CreateItemRef(c.flat, kMoveFlat);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(Where(ref), c.where) << c.flat;
    delete ref;
  }
  VItemRef* ref = top_.CreateItemRef(4, kMoveFlat);
  EXPECT_EQ(ref->GetLevel(), 2);
  // The answer is the number given to the constructor of the list the deepest level stands in: 2
  // for sub_, 1 for top_.
  EXPECT_EQ(ref->GetListOwner(), 2);
  EXPECT_FALSE(ref->HasSubList());
  ref->Move(2, kMoveToPosition);
  EXPECT_EQ(ref->GetLevel(), 1);
  EXPECT_EQ(ref->GetListOwner(), 1);
  EXPECT_TRUE(ref->HasSubList());
  EXPECT_EQ(ref->GetSubList(), &sub_);
  delete ref;
}

TEST_F(ItemRefTest, NextAndPreviousWalkDepthFirst) {
  VItemRef* ref = top_.CreateItemRef(2, kMoveToPosition);
  EXPECT_EQ(After(ref, kMoveNext), "2/1");
  EXPECT_EQ(After(ref, kMoveNext), "2/2");
  EXPECT_EQ(After(ref, kMoveNext), "3");
  EXPECT_EQ(After(ref, kMoveNext), "3*");
  // The end mark is no stop of its own: going back from 3* leaves item 3 for the item before it,
  // 2/2.
  EXPECT_EQ(After(ref, kMovePrevious), "2/2");
  EXPECT_EQ(After(ref, kMovePrevious), "2/1");
  EXPECT_EQ(After(ref, kMovePrevious), "2");
  EXPECT_EQ(After(ref, kMovePrevious), "1");
  EXPECT_EQ(After(ref, kMovePrevious), "1*");
  delete ref;
}

TEST_F(ItemRefTest, PositionMovesClampAndMarkTheEnd) {
  VItemRef* ref = top_.CreateItemRef(1, kMoveToPosition);
  EXPECT_EQ(After(ref, kMoveToPosition, 0), "1*");
  EXPECT_EQ(After(ref, kMoveToPosition, 4), "3*");
  EXPECT_EQ(After(ref, kMoveToPosition, 3), "3");
  EXPECT_TRUE(ref->IsLast());
  EXPECT_FALSE(ref->IsFirst());
  EXPECT_EQ(After(ref, kMoveNextAtDeepest), "3*");
  EXPECT_EQ(After(ref, kMoveEnterSubList), "3*");  // item 3 owns nothing
  EXPECT_EQ(After(ref, kMoveLeaveSubList), "3*");  // nothing to leave
  EXPECT_EQ(After(ref, 99), "3");                   // unknown: only clears the end
  delete ref;

  IntList empty;
  VItemRef* none = empty.CreateItemRef(1, kMoveToPosition);
  EXPECT_EQ(Where(none), "0*");
  EXPECT_EQ(After(none, kMoveToPosition, 0), "0*");
  EXPECT_EQ(After(none, kMoveNext), "0*");
  EXPECT_EQ(After(none, kMovePrevious), "1*");
  delete none;
}

// Three levels: top 1..3, item 3 owns b 1..2, b's item 2 owns c 1..3.
class DeepItemRefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(&deepTop_, 3);
    Fill(&b_, 2);
    Fill(&c_, 3);
    Attach(&deepTop_, 3, &b_);
    Attach(&b_, 2, &c_);
    ref_ = deepTop_.CreateItemRef(1, kMoveToPosition);
    ASSERT_NE(ref_, nullptr);
  }
  // Runs before the member lists are destroyed, so the reference goes first.
  void TearDown() override { delete ref_; }

  FrameworkMemory memory_;
  IntList deepTop_{1};
  IntList b_{2};
  IntList c_{3};
  VItemRef* ref_ = nullptr;
};

TEST_F(DeepItemRefTest, WalksTheWholeTreeBothWays) {
  EXPECT_EQ(deepTop_.GetTotalCount(), 8);
  const char* forward[] = {"2", "3", "3/1", "3/2", "3/2/1", "3/2/2", "3/2/3", "3*"};
  for (const char* where : forward) EXPECT_EQ(After(ref_, kMoveNext), where);
  // Puts the reference on the last item of the tree, without the end mark, to walk back from
  // there.
  ref_->Move(8, kMoveFlat);
  EXPECT_EQ(Where(ref_), "3/2/3");
  EXPECT_EQ(ref_->GetLevel(), 3);
  const char* backward[] = {"3/2/2", "3/2/1", "3/2", "3/1", "3", "2", "1", "1*"};
  for (const char* where : backward) EXPECT_EQ(After(ref_, kMovePrevious), where);
}

TEST_F(DeepItemRefTest, LevelActions) {
  // A climbing move leaves the deepest list when there is no neighbour: 3/2 climbs to 3, which is
  // last, hence 3*, and 3/1 going back passes its owner 3 and lands on 2. The deepest moves count
  // inside the deepest list: flat 3 from 3/1 counts 3/1, 3/2, 3/2/1. kMoveToPosition counts in the
  // top list and drops the levels below.
  const struct {
    const char* from;  // reached by a flat move
    int16_t action;
    int32_t number;
    const char* where;
  } cases[] = {
      {"3", kMoveEnterLast, 0, "3/2/3"},
      {"3", kMoveEnterSubList, 0, "3/1"},
      {"3/2/3", kMoveLeaveSubList, 0, "3/2"},
      {"3/2", kMoveLeaveSubList, 0, "3"},
      {"3/1", kMoveNextClimbing, 0, "3/2"},
      {"3/2", kMoveNextClimbing, 0, "3*"},
      {"3/2/3", kMoveNextClimbing, 0, "3/2*"},
      {"3/1", kMovePreviousClimbing, 0, "2"},
      {"3/2/2", kMovePreviousAtDeepest, 0, "3/2/1"},
      {"3/2/2", kMoveFirstAtDeepest, 0, "3/2/1"},
      {"3/2/2", kMoveLastAtDeepest, 0, "3/2/3"},
      {"3/2/2", kMoveReset, 0, "1"},
      {"3/1", kMoveDeepestFlat, 3, "3/2/1"},
      {"3/2/1", kMoveDeepestPosition, 2, "3/2/2"},
      {"3/2/1", kMoveToPosition, 2, "2"},
  };
  const struct {
    const char* where;
    int32_t flat;
  } flats[] = {{"3", 3}, {"3/1", 4}, {"3/2", 5}, {"3/2/1", 6}, {"3/2/2", 7}, {"3/2/3", 8}};
  for (const auto& c : cases) {
    // A path not listed would keep 0, move to 1* and fail the check of the start below.
    int32_t flat = 0;
    for (const auto& f : flats) {
      if (std::string(f.where) == c.from) flat = f.flat;
    }
    ref_->Move(flat, kMoveFlat);
    ASSERT_EQ(Where(ref_), c.from);
    EXPECT_EQ(After(ref_, c.action, c.number), c.where) << c.from << " action " << c.action;
  }
}

TEST_F(DeepItemRefTest, DuplicateCopiesTheChainAndMovesApart) {
  ref_->Move(7, kMoveFlat);
  VItemRef* copy = ref_->Duplicate();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Where(copy), "3/2/2");
  EXPECT_EQ(copy->GetLevel(), 3);
  EXPECT_EQ(copy->GetListOwner(), 3);
  // The copy has levels of its own, so moving it leaves the original on 3/2/2.
  copy->Move(0, kMoveNext);
  EXPECT_EQ(Where(copy), "3/2/3");
  EXPECT_EQ(Where(ref_), "3/2/2");
  delete copy;
}

TEST_F(DeepItemRefTest, AddSubListRefusesCyclesAndNull) {
  ref_->Move(6, kMoveFlat);  // on c's item 1
  // deepTop_ lies above this item and c_ holds it, so attaching either would make the tree contain
  // itself.
  EXPECT_EQ(ref_->AddSubList(&deepTop_), verr::kNotSupported);
  EXPECT_EQ(ref_->AddSubList(&c_), verr::kNotSupported);
  EXPECT_EQ(ref_->AddSubList(nullptr), verr::kNotSupported);
  IntList d{4};
  Fill(&d, 1);
  EXPECT_EQ(ref_->AddSubList(&d), verr::kNone);
  EXPECT_EQ(deepTop_.GetTotalCount(), 9);
  EXPECT_EQ(After(ref_, kMoveNext), "3/2/1/1");
  EXPECT_EQ(ref_->GetListOwner(), 4);
}

TEST_F(ItemRefTest, EmptySubListIsSteppedOver) {
  IntList empty{5};
  IntList top2{6};
  Fill(&top2, 2);
  Attach(&top2, 1, &empty);
  VItemRef* ref = top2.CreateItemRef(2, kMoveToPosition);
  // Item 1 owns a list without items, so going back stops on the owner and going on passes
  // straight to 2.
  EXPECT_EQ(After(ref, kMovePrevious), "1");
  EXPECT_EQ(After(ref, kMoveNext), "2");
  EXPECT_EQ(top2.GetTotalCount(), 2);
  delete ref;
}

}  // namespace
