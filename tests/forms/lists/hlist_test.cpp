#include "forms/lists/hlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "tests/forms/form_test_bytes.h"

namespace {

std::string Text(Handle item) {
  return std::string(reinterpret_cast<const char*>(HItem(item)->text + 1), HItem(item)->text[0]);
}

class HLists : public ::testing::Test {
 protected:
  void SetUp() override {
    handles_ = LiveHandleCount();
    HListInit(&list_, 0, 255);
    list_.keepSubLists = 1;
  }
  void TearDown() override {
    HListDispose(&list_);
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  Handle Append(const char* text, int32_t reference = 0, Handle* first = nullptr, Handle* last = nullptr) {
    Str255 p;
    SetP(p, text);
    Handle h = HListAppendItem(&list_, p, 0, 0, 0, 0, 0, 0, 0, first ? first : &list_.firstItem,
                               last ? last : &list_.lastItem);
    if (h != nullptr) HItem(h)->reference = reference;
    return h;
  }
  // Appends a child at the end of the parent's children.
  Handle Child(Handle parent, const char* text, int32_t reference = 0) {
    Handle first = ItemAt(HItem(parent)->firstChild), last = first;
    while (last != nullptr && HItem(last)->next != 0) last = ItemAt(HItem(last)->next);
    Handle h = Append(text, reference, &first, &last);
    HItem(parent)->firstChild = reinterpret_cast<uint64_t>(first);
    return h;
  }
  static Handle ItemAt(uint64_t bits) { return reinterpret_cast<Handle>(bits); }
  std::vector<std::string> Rows(HList* list) {
    HListUpdateRows(list);
    std::vector<std::string> rows;
    for (int16_t row = 1; row <= list->rowCount; ++row) rows.push_back(Text(HListRowItem(list, row)));
    return rows;
  }

  HList list_;
  int32_t handles_ = 0;
};

TEST_F(HLists, AppendInsertRemoveAndFind) {
  Handle a = Append("a", 1);
  Handle c = Append("c", 3);
  Handle a1 = Child(a, "a1", 11);
  Child(a, "a2", 12);
  EXPECT_EQ(list_.lastItem, c);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"a", "c"}));

  // Inserting before the first child updates the parent.
  Str255 p;
  SetP(p, "a0");
  Handle a0 = HListNewItem(&list_, p, 0, 0, 0, 0, 0, 0, 0);
  HItem(a0)->reference = 10;
  HListInsertBefore(&list_, a1, a0);
  HListSetExpanded(a, true);
  HListMarkForRebuild(&list_);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"a", "a0", "a1", "a2", "c"}));
  EXPECT_EQ(HListGetDepth(a1), 1);

  // References: 0 and not exact answers the last item.
  EXPECT_EQ(HListFindByRef(&list_, 0, false), c);
  EXPECT_EQ(HListFindByRef(&list_, 0, true), nullptr);
  EXPECT_EQ(HListFindByRef(&list_, 12, true) != nullptr, true);

  // Removing the first top item moves firstItem and recomputes lastItem.
  list_.currentRow = 5;
  HListRemoveItem(&list_, a, true);
  EXPECT_EQ(list_.firstItem, c);
  EXPECT_EQ(list_.lastItem, c);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"c"}));
  EXPECT_EQ(list_.currentRow, 5);  // left for the owner to move
  EXPECT_EQ(HListCurrentItem(&list_), nullptr);
}

TEST_F(HLists, SelectingOpensTheAncestors) {
  Handle a = Append("a");
  Handle a1 = Child(a, "a1");
  Handle a11 = Child(a1, "a11");
  Append("b");
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(HListSelectItem(&list_, a11, false, 7));
  EXPECT_TRUE(HListGetExpanded(a));
  EXPECT_TRUE(HListGetExpanded(a1));
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"a", "a1", "a11", "b"}));
  EXPECT_EQ(list_.currentRow, 3);
  EXPECT_EQ(HListCurrentItem(&list_), a11);
  EXPECT_EQ(list_.lastScrollRequest, 7);
  // Collapsing closes everything below; a pop-up menu shows every level.
  HListCollapseItem(a);
  EXPECT_FALSE(HListGetExpanded(a1));
  list_.displayKind = 0;
  HListMarkForRebuild(&list_);
  EXPECT_EQ(Rows(&list_).size(), 4u);
  Str255 text;
  SetP(text, "B");
  list_.displayKind = 1;
  EXPECT_TRUE(HListSelectByText(&list_, text, false));
  EXPECT_EQ(Text(HListCurrentItem(&list_)), "b");
}

TEST_F(HLists, SharedSubListsShareTheExpandedState) {
  HList* sub = reinterpret_cast<HList*>(AllocBlock(int32_t(sizeof(HList))));
  HListInit(sub, 0, 255);
  Handle s1 = Append("s1", 0, &sub->firstItem, &sub->lastItem);
  Child(s1, "s1a");
  Handle holder = Append("holder");
  HItem(holder)->subList = reinterpret_cast<uint64_t>(sub);
  HListSetExpanded(holder, true);
  HListMarkForRebuild(&list_);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"holder", "s1"}));
  EXPECT_EQ(sub->rowCount, 1);
  // The flag lives in the shared item: opening it in one list opens it in both.
  HListSetExpanded(s1, true);
  HListMarkForRebuild(&list_);
  HListMarkForRebuild(sub);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"holder", "s1", "s1a"}));
  EXPECT_EQ(Rows(sub), (std::vector<std::string>{"s1", "s1a"}));
  // Disposing the outer list with sub-lists disposed frees the sub-list too.
  list_.keepSubLists = 0;
  HListDispose(&list_);
  EXPECT_FALSE(HListIsLive(sub));
  HListInit(&list_, 0, 255);
}

// A sub-list's chain is its holder's children: removing or sorting them
// through the outer list leaves the sub-list's first and last item right,
// so an append to the sub-list afterwards lands at the end of the chain.
TEST_F(HLists, ASubListKeepsItsEndsWhenItsItemsChangeThroughItsHolder) {
  HList* sub = reinterpret_cast<HList*>(AllocBlock(int32_t(sizeof(HList))));
  HListInit(sub, 0, 255);
  for (const char* t : {"s2", "s3", "s1"}) Append(t, 0, &sub->firstItem, &sub->lastItem);
  Handle holder = Append("holder");
  HItem(holder)->subList = reinterpret_cast<uint64_t>(sub);
  HItem(holder)->firstChild = reinterpret_cast<uint64_t>(sub->firstItem);
  HListSetExpanded(holder, true);
  // The last child goes: the sub-list's last item was it.
  HListRemoveItem(&list_, sub->lastItem, true);
  ASSERT_NE(sub->lastItem, nullptr);
  EXPECT_EQ(Text(sub->lastItem), "s3");
  EXPECT_EQ(Rows(sub), (std::vector<std::string>{"s2", "s3"}));
  Append("s0", 0, &sub->firstItem, &sub->lastItem);
  HItem(holder)->firstChild = reinterpret_cast<uint64_t>(sub->firstItem);
  // Sorted through the holder, the sub-list's ends follow the new order.
  HListSort(&list_, true);
  EXPECT_EQ(Text(sub->firstItem), "s0");
  EXPECT_EQ(Text(sub->lastItem), "s3");
  EXPECT_EQ(Rows(sub), (std::vector<std::string>{"s0", "s2", "s3"}));
  Append("s4", 0, &sub->firstItem, &sub->lastItem);
  HListMarkForRebuild(&list_);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"holder", "s0", "s2", "s3", "s4"}));
  // Removing the only remaining children empties the sub-list's ends.
  while (sub->firstItem) HListRemoveItem(&list_, sub->firstItem, true);
  EXPECT_EQ(sub->lastItem, nullptr);
  list_.keepSubLists = 0;
  HListDispose(&list_);
  EXPECT_FALSE(HListIsLive(sub));
  HListInit(&list_, 0, 255);
}

TEST_F(HLists, SortCopyAndClear) {
  for (const char* t : {"pear", "Apple", "fig", "banana"}) Append(t);
  Handle fig = list_.firstItem;
  while (Text(fig) != "fig") fig = reinterpret_cast<Handle>(HItem(fig)->next);
  Child(fig, "z");
  Child(fig, "m");
  HListSetExpanded(fig, true);
  HListSort(&list_, true);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"Apple", "banana", "fig", "m", "z", "pear"}));
  EXPECT_EQ(Text(list_.lastItem), "pear");
  HListSort(&list_, false);
  EXPECT_EQ(Rows(&list_), (std::vector<std::string>{"pear", "fig", "z", "m", "banana", "Apple"}));

  HList copy;
  HListInit(&copy, 0, 255);
  ASSERT_EQ(HListCopy(&list_, &copy), &copy);
  EXPECT_EQ(Rows(&copy), Rows(&list_));
  EXPECT_NE(copy.firstItem, list_.firstItem);
  // The copy's own last item: an append lands after the copied items.
  ASSERT_NE(copy.lastItem, nullptr);
  EXPECT_EQ(Text(copy.lastItem), "Apple");
  HListClear(&copy);
  EXPECT_TRUE(HListIsLive(&copy));
  EXPECT_EQ(copy.firstItem, nullptr);
  EXPECT_EQ(HListDispose(&copy), &copy);
  EXPECT_EQ(HListDispose(&copy), nullptr);
}

TEST_F(HLists, TokensAndDisposal) {
  const uint32_t token = list_.token;
  EXPECT_EQ(HListFromToken(token), &list_);
  EXPECT_TRUE(HListIsListToken(int32_t(token)));
  EXPECT_TRUE(HListClaim(&list_, 5));
  EXPECT_FALSE(HListClaim(&list_, 6));
  HListRelease(&list_);
  EXPECT_TRUE(HListClaim(&list_, 6));
  Append("x");
  HListDispose(&list_);
  EXPECT_EQ(list_.magic, 0u);
  EXPECT_EQ(HListFromToken(token), nullptr);
  EXPECT_FALSE(HListIsLive(&list_));
  HListInit(&list_, 0, 255);
  EXPECT_EQ(HListFromToken(token), nullptr);  // a stale token stays stale
}

TEST_F(HLists, DeepListsNeedNoDeepStack) {
  // A chain of children 10,000 levels deep: rebuilt, copied, sorted and
  // freed without recursion.
  Handle parent = Append("root");
  for (int i = 0; i < 10000; ++i) {
    HListSetExpanded(parent, true);
    parent = Child(parent, "n");
  }
  HListMarkForRebuild(&list_);
  HListUpdateRows(&list_);
  EXPECT_EQ(list_.rowCount, 10001);
  Handle copy = HListCopyItems(list_.firstItem);
  ASSERT_NE(copy, nullptr);
  HListDisposeItems(&list_, copy);
  HListSort(&list_, true);
  bool changed = false;
  EXPECT_TRUE(HListExpandPathTo(list_.firstItem, parent, &changed));
  EXPECT_FALSE(changed);
}

}  // namespace
