// The cache walkers: a table's cached index nodes counted and aged.
#include "engine/indexes/index_cache.h"
#include "engine/indexes/index_header.h"

#include <algorithm>
#include <vector>

#include "engine/storage/page_cache.h"
#include "indexes_fixture.h"

namespace {

// The cache priority of one cached page.
uint8_t HeldPriority(storage::PageAddress address) {
  struct Find {
    storage::PageAddress address;
    uint8_t priority = 0;
  } find{address};
  storage::ForEachCachedPage(storage::kPageAny, [](storage::CachedPage& page, void* context) {
    auto* f = static_cast<Find*>(context);
    if (page.address == f->address) f->priority = *page.priority;
  }, &find);
  return find.priority;
}

// The root node of a field's index.
storage::PageAddress IndexRootOf(int16_t table, int16_t field) {
  IndexSlot* slot = IndexSlotOf(FieldIndexNumber(table, field));
  EXPECT_NE(slot, nullptr);
  return slot ? storage::PageAddress(slot->header.tree.root) : 0;
}

int32_t CachedNodes(int16_t table) {
  int32_t count = -1;
  int32_t bytes = CacheTableStats(table, &count);
  EXPECT_EQ(bytes, count * storage::kPageSize);
  return count;
}

TEST_F(IndexesTest, CacheWalkersCountAndAgeATablesIndexNodes) {
  BuildNoteIndexes();
  for (int32_t id = 0; id < 1500; ++id) SaveNote(id, "note " + std::to_string(id));
  EXPECT_EQ(Walk(kId).size(), 1500u);
  EXPECT_EQ(Walk(kTitle).size(), 1500u);
  const int32_t nodes = CachedNodes(kNotes);
  EXPECT_GT(nodes, 4) << "both indexes, leaves and roots";
  EXPECT_EQ(CachedNodes(kPeople), 0);
  for (int16_t table : {int16_t(0), int16_t(-3), int16_t(256)}) {
    EXPECT_EQ(CachedNodes(table), 0);
    EXPECT_EQ(AgeCacheTable(table, 5), table);
  }

  // Aging raises the priority of the table's unpinned nodes within 1 to 10;
  // a node held pinned is left as it is.
  // The priorities of the notes' nodes (the header table's pages are of
  // the same kind but belong to no index).
  auto priorities = [] {
    struct Seen {
      int32_t indexes[2];
      std::vector<int32_t> priorities;
    } seen{{FieldIndexNumber(kNotes, kId), FieldIndexNumber(kNotes, kTitle)}, {}};
    storage::ForEachCachedPage(storage::kPageIndexNode, [](storage::CachedPage& page, void* context) {
      auto* s = static_cast<Seen*>(context);
      int32_t index = int32_t(LoadLE32(page.bytes + 16));
      if (index == s->indexes[0] || index == s->indexes[1]) s->priorities.push_back(*page.priority);
    }, &seen);
    return seen.priorities;
  };
  const std::vector<int32_t> before = priorities();
  ASSERT_EQ(before.size(), size_t(nodes));
  for (int32_t p : before) EXPECT_GE(p, 1) << "a node read by the tree has a positive priority";
  storage::PinnedPage held;
  ASSERT_EQ(held.Pin(IndexRootOf(kNotes, kId), storage::kPageIndexNode), 0);
  const uint8_t heldBefore = HeldPriority(held.Address());
  EXPECT_EQ(AgeCacheTable(kNotes, 4), kNotes);
  EXPECT_EQ(HeldPriority(held.Address()), heldBefore);
  std::vector<int32_t> after = priorities();
  ASSERT_EQ(after.size(), before.size());
  int32_t raised = 0;
  for (size_t k = 0; k < after.size(); ++k) raised += after[k] == std::min(before[k] + 4, 10);
  EXPECT_EQ(raised, nodes - 1);
  EXPECT_EQ(AgeCacheTable(kNotes, 30), kNotes);
  EXPECT_EQ(AgeCacheTable(kNotes, -30), kNotes);
  for (int32_t p : priorities()) EXPECT_TRUE(p == 1 || p == heldBefore) << p;
}

}  // namespace
