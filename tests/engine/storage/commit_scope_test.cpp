/*
 * Checks that rolling back a commit scope restores page contents, page allocation and registered
 * outside state, and that page changes are refused without a scope. Scopes nest by joining: an
 * inner rollback undoes the outer scope's work too, yet the outer one stays open until its own
 * CommitScope call ends it with an error.
 */
#include "engine/storage/commit_scope.h"

#include "engine/storage/journal.h"
#include "engine/storage/space_map.h"
#include "tests/engine/storage/storage_fixture.h"

using namespace storage;

namespace {

TEST_F(StorageTest, RollBackPutsPagesAllocationsAndStateBack) {
  Create();
  PageAddress kept = AddValuePage(5);
  const int32_t freeBefore = SegmentFreePages(1);
  const uint32_t sequence = JournalCommitSequence();
  int32_t outside = 10;
  PageAddress made = 0;
  ASSERT_EQ(BeginCommitScope(), 0);
  // The callback gets a pointer to outside, so that variable must live until the scope ends.
  ASSERT_EQ(OnScopeRollBack([](void* c) { *static_cast<int32_t*>(c) = 10; }, &outside), 0);
  outside = 11;
  {
    // The block releases both pins before the page is freed and the scope rolled back.
    PinnedPage p;
    ASSERT_EQ(p.Pin(kept, kPageOther), 0);
    ASSERT_EQ(p.Dirty(), 0);
    StoreLE32(p.Data() + kPageHeaderSize, 6);
    PinnedPage q;
    ASSERT_EQ(q.New(kPageOther, 0), 0);
    made = q.Address();
  }
  ASSERT_EQ(FreePage(kept), 0);
  RollBackScope();
  EXPECT_EQ(outside, 10);
  EXPECT_EQ(ValueAt(kept), 5u);
  EXPECT_EQ(PageMapState(kept), kMapWhole);
  EXPECT_EQ(PageMapState(made), kMapFree);
  EXPECT_EQ(SegmentFreePages(1), freeBefore);
  EXPECT_EQ(JournalCommitSequence(), sequence) << "nothing reached the journal";
  ExpectSound();
}

TEST_F(StorageTest, InnerRollBackDoomsTheOuterScope) {
  Create();
  PageAddress a = AddValuePage(1);
  ASSERT_EQ(BeginCommitScope(), 0);
  ASSERT_EQ(SetValue(a, 2), 0) << "an inner scope joins the outer one";
  ASSERT_EQ(BeginCommitScope(), 0);
  ASSERT_EQ(SetValue(a, 3), 0);
  RollBackScope();
  EXPECT_EQ(ValueAt(a), 1u) << "the whole outer scope is undone";
  // Only the inner scope has been closed, so this change still falls in the doomed outer one and
  // is refused.
  EXPECT_EQ(SetValue(a, 4), kErrScopeRolledBack);
  EXPECT_EQ(CommitScope(), kErrScopeRolledBack);
  EXPECT_EQ(ValueAt(a), 1u);
  EXPECT_FALSE(InCommitScope());
  EXPECT_EQ(SetValue(a, 5), 0) << "the next scope starts clean";
  EXPECT_EQ(ValueAt(a), 5u);
}

TEST_F(StorageTest, ChangesNeedAScope) {
  Create();
  PageAddress a = AddValuePage(1);
  PinnedPage p;
  ASSERT_EQ(p.Pin(a, kPageOther), 0);
  EXPECT_EQ(p.Dirty(), kErrNoScope);
  PageRef ref;
  EXPECT_EQ(NewPage(kPageOther, 0, &ref), kErrNoScope);
  EXPECT_EQ(FreePage(a), kErrNoScope);
  EXPECT_EQ(SetStorageRoot(3, 1), kErrNoScope);
  EXPECT_EQ(CommitScope(), kErrNoScope);
}

}  // namespace
