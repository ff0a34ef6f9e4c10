/*
 * Exercises the sparse table functions, which keep items in a tree of tables indexed by one key
 * byte per level, the shift giving the position of the topmost byte. A Tree fills such a tree
 * through SparseTableSet, and its destructor frees the tables and items still in it; tests also
 * change the same root and count directly. Deletions are counted in a global, and MemoryInUse
 * shows whether emptied tables were given back.
 */
#include "framework/core/object/vsparse_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/root/vobject.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Counts every Item destructor, stack items included, so it has to be checked before local items
// go out of scope. SetUp resets it, since it outlives a single test.
int32_t gDeleted = 0;

class Item : public VObject {
 public:
  explicit Item(int32_t k) : key(k) {}
  ~Item() override { ++gDeleted; }
  int32_t key;
};

// A tree with its item count, filled at the given keys; frees what is left.
class Tree {
 public:
  Tree(int32_t shift, std::vector<int32_t> keys) : shift(shift) {
    for (int32_t k : keys) SparseTableSet(&root, k, new Item(k), shift, &count);
  }
  ~Tree() { SparseTableFreeAll(shift, root, false); }
  Item* At(int32_t key) const { return static_cast<Item*>(SparseTableGet(key, shift, root)); }
  int32_t shift;
  SparseTable* root = nullptr;
  int32_t count = 0;
};

class SparseTableTest : public ::testing::Test {
 protected:
  void SetUp() override { gDeleted = 0; }
  FrameworkMemory memory_;
};

TEST_F(SparseTableTest, KeysFarApartGetTheirOwnBranchesWhichFreeThemselves) {
  int64_t empty = MemoryInUse();
  Tree tree(16, {70000});
  int64_t oneBranch = MemoryInUse();
  Item* five = new Item(5);
  ASSERT_EQ(SparseTableSet(&tree.root, 5, five, 16, &tree.count), five);
  EXPECT_EQ(tree.count, 2);

  // 5 is 0/0/5 and 70000 (0x11170) is 1/0x11/0x70: a root, two second-level
  // tables and two leaves.
  SparseTable* root = tree.root;
  EXPECT_EQ(root->count, 2);
  SparseTable* low = root->entries[0].table;
  SparseTable* high = root->entries[1].table;
  ASSERT_TRUE(low && high);
  EXPECT_EQ(low->count, 1);
  EXPECT_EQ(high->count, 1);
  ASSERT_NE(low->entries[0].table, nullptr);
  ASSERT_NE(high->entries[0x11].table, nullptr);
  EXPECT_EQ(low->entries[0].table->entries[5].item, five);
  EXPECT_EQ(tree.At(70000)->key, 70000);

  // False deletes the item. Its leaf and second-level table become empty and go too, but the root
  // still holds the branch of 70000, so it stays at the same address.
  SparseTableRemove(&tree.root, 5, 16, false, &tree.count);
  EXPECT_EQ(gDeleted, 1);
  EXPECT_EQ(tree.count, 1);
  EXPECT_EQ(tree.root, root);
  EXPECT_EQ(root->entries[0].table, nullptr);  // leaf and second level gone
  EXPECT_EQ(root->count, 1);
  EXPECT_EQ(MemoryInUse(), oneBranch);

  SparseTableRemove(&tree.root, 70000, 16, true, &tree.count);
  EXPECT_EQ(gDeleted, 1);  // kept
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.count, 0);
  EXPECT_EQ(MemoryInUse(), empty);
}

TEST_F(SparseTableTest, StoringCountsItemsAndNeverDeletesWhatItReplaces) {
  Tree tree(8, {3});
  // Kept in hand because the tree forgets it at the next store without deleting it; the test
  // deletes it itself.
  Item* first = tree.At(3);
  Item second(3);
  EXPECT_EQ(SparseTableSet(&tree.root, 3, &second, 8, &tree.count), &second);
  EXPECT_EQ(tree.count, 1);
  // Storing null empties the place, so the count drops from 1 to 0 and the last tables go. It also
  // takes the stack item out before the Tree destructor could delete it.
  EXPECT_EQ(SparseTableSet(&tree.root, 3, nullptr, 8, &tree.count), nullptr);
  EXPECT_EQ(tree.count, 0);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(gDeleted, 0);
  delete first;

  // Null at an empty place makes no tables.
  SparseTableSet(&tree.root, 300, nullptr, 8, &tree.count);
  EXPECT_EQ(tree.root, nullptr);
}

TEST_F(SparseTableTest, KeysOutsideTheCapacityNeverStandForOthers) {
  Tree tree(8, {44});
  Item stray(0);
  // 65580 is 0x1002C, whose lowest two bytes are 0x002C, or 44. Shift 8 covers keys 0 to 65535 and
  // shift 0 covers 0 to 255; -1 is negative, 12 is no multiple of 8 and 32 is beyond the four
  // bytes of a key.
  struct Case {
    int32_t key, shift;
  };
  // 65580 would alias 44 if its upper byte were ignored.
  for (Case c : {Case{65580, 8}, Case{256, 0}, Case{-1, 24}, Case{5, 12}, Case{5, 32}}) {
    SparseTable* root = c.shift == 8 ? tree.root : nullptr;
    EXPECT_EQ(SparseTableSet(&root, c.key, &stray, c.shift, &tree.count), nullptr) << c.key;
    EXPECT_EQ(SparseTableGet(c.key, c.shift, root), nullptr) << c.key;
  }
  EXPECT_EQ(tree.At(44)->key, 44);
  EXPECT_EQ(tree.count, 1);
}

TEST_F(SparseTableTest, NoMemoryStoresNothingAndLeavesNoTables) {
  Tree tree(24, {});
  Item item(0);
  int64_t before = MemoryInUse();
  // Room for two tables of the four the key needs.
  SetMemoryBudget(before + 2 * int64_t(sizeof(SparseTable)) + 64);
  // The key's bytes are 0, 0x10, 0 and 0, one table each. There is no room for the third, and the
  // tables already made must be freed again.
  EXPECT_EQ(SparseTableSet(&tree.root, 1 << 20, &item, 24, &tree.count), nullptr);
  SetMemoryBudget(-1);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.count, 0);
  EXPECT_EQ(MemoryInUse(), before);
}

TEST_F(SparseTableTest, SearchesWalkKeysInOrderAcrossTables) {
  Tree tree(24, {0, 255, 256, 70000, 1 << 24, 0x7FFFFFFE});
  // Next includes the starting key and Previous does not: from 256, next is 256 and previous is
  // 255.
  struct Case {
    int32_t from;
    int32_t next;  // -1: none
    int32_t previous;
  };
  const Case cases[] = {
      {-5, 0, -1},         {0, 0, -1},           {1, 255, 0},
      {256, 256, 255},     {257, 70000, 256},    {70001, 1 << 24, 70000},
      {(1 << 24) + 1, 0x7FFFFFFE, 1 << 24},      {0x7FFFFFFF, -1, 0x7FFFFFFE},
  };
  for (const Case& c : cases) {
    int32_t key = c.from;
    Item* next = static_cast<Item*>(SparseTableNext(&key, tree.root, 24));
    EXPECT_EQ(next ? next->key : -1, c.next) << "next from " << c.from;
    // The key moves to the item found and stays as it was when nothing is found.
    EXPECT_EQ(key, next ? c.next : c.from);
    key = c.from;
    Item* previous = static_cast<Item*>(SparseTablePrevious(&key, tree.root, 24));
    EXPECT_EQ(previous ? previous->key : -1, c.previous) << "previous from " << c.from;
    EXPECT_EQ(key, previous ? c.previous : c.from);
  }
  int32_t key = -1;
  EXPECT_EQ(static_cast<Item*>(SparseTableFirst(&key, tree.root, 24))->key, 0);
  EXPECT_EQ(static_cast<Item*>(SparseTableLast(&key, tree.root, 24))->key, 0x7FFFFFFE);
  EXPECT_EQ(key, 0x7FFFFFFE);
  EXPECT_EQ(SparseTableIndexOf(tree.At(70000), 24, tree.root), 70000);
  Item absent(1);
  // Matched by pointer, not by key; null gives -1 even though empty entries are null.
  EXPECT_EQ(SparseTableIndexOf(&absent, 24, tree.root), -1);
  EXPECT_EQ(SparseTableIndexOf(nullptr, 24, tree.root), -1);

  // In a smaller tree a key past the capacity finds nothing after it and
  // everything before it.
  Tree small(8, {10, 65535});
  key = 70000;
  EXPECT_EQ(SparseTableNext(&key, small.root, 8), nullptr);
  EXPECT_EQ(static_cast<Item*>(SparseTablePrevious(&key, small.root, 8))->key, 65535);
  key = 0;
  EXPECT_EQ(SparseTableFirst(&key, nullptr, 8), nullptr);
  EXPECT_EQ(key, 0);
}

TEST_F(SparseTableTest, FreeAllDeletesItemsUnlessKept) {
  int64_t before = MemoryInUse();
  std::vector<Item*> kept;
  {
    Tree doomed(16, {1, 2, 40000});
    Tree spared(16, {7, 9});
    kept = {spared.At(7), spared.At(9)};
    SparseTableFreeAll(16, spared.root, true);
    // FreeAll got the root by value, so it must be cleared here, or the destructor would free the
    // same tables again.
    spared.root = nullptr;
  }
  EXPECT_EQ(gDeleted, 3);
  for (Item* item : kept) delete item;
  EXPECT_EQ(MemoryInUse(), before);
}

}  // namespace
