// Key items and their order; the tree against a reference under random
// insertions and deletions.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/indexes/index_tree.h"
#include "engine/storage/commit_scope.h"
#include "indexes_fixture.h"

namespace {

SearchKey KeyOf(uint8_t type, const TaggedValue& value) {
  SearchKey key;
  EXPECT_EQ(SearchKeyFromValue(type, &value, &key), 0);
  return key;
}
TaggedValue Long(uint8_t tag, int32_t v) {
  TaggedValue value = {};
  value.tag = tag;
  if (tag == kTagInteger) SetValueInteger(&value, int16_t(v));
  else SetValueLongint(&value, v);
  return value;
}
TaggedValue Real(double v) {
  TaggedValue value = {};
  value.tag = kTagReal;
  SetValueReal(&value, v);
  return value;
}
TaggedValue Date(int16_t d, int16_t m, int16_t y) {
  TaggedValue value = {};
  value.tag = kTagDate;
  SetValueDate(&value, DateRec{d, m, y});
  return value;
}

class IndexKeysTest : public IndexesTest {};

TEST_F(IndexKeysTest, KeyItemsOrderAsTheValuesAndReadBack) {
  struct Case {
    const char* name;
    uint8_t type;
    TaggedValue a, b;
    int16_t expected;
  };
  const Case cases[] = {
      {"longint sign", kFieldLongint, Long(kTagLongint, -5), Long(kTagLongint, 3), kKeyBefore},
      {"longint extremes", kFieldLongint, Long(kTagLongint, INT32_MAX), Long(kTagLongint, INT32_MIN), kKeyAfter},
      {"integer", kFieldInteger, Long(kTagInteger, -1), Long(kTagInteger, -1), kKeyEqual},
      {"time", kFieldTime, Long(kTagTime, 3600), Long(kTagTime, 60), kKeyAfter},
      {"real negatives", kFieldReal, Real(-2.5), Real(-0.5), kKeyBefore},
      {"real zero signs", kFieldReal, Real(-0.0), Real(0.0), kKeyEqual},
      {"real from longint", kFieldReal, Long(kTagLongint, 2), Real(1.5), kKeyAfter},
      {"date year first", kFieldDate, Date(31, 12, 1999), Date(1, 1, 2000), kKeyBefore},
      {"alpha other capitals", kFieldAlpha, IndexesTest::AlphaValue("apple"), IndexesTest::AlphaValue("APPLE"),
       kKeyAfter},
      {"alpha by letters first", kFieldAlpha, IndexesTest::AlphaValue("apple"), IndexesTest::AlphaValue("Banana"),
       kKeyBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t size = KeyItemSize(c.type, 20);
    uint8_t a[kMaxKeyItemSize], b[kMaxKeyItemSize];
    ASSERT_EQ(KeyItemFromSearchKey(c.type, size, KeyOf(c.type, c.a), a), 0);
    ASSERT_EQ(KeyItemFromSearchKey(c.type, size, KeyOf(c.type, c.b), b), 0);
    EXPECT_EQ(CompareIndexKey(a, b, c.type, size), c.expected);
    SearchKey back;
    SearchKeyFromKeyItem(c.type, a, &back);
    uint8_t again[kMaxKeyItemSize];
    ASSERT_EQ(KeyItemFromSearchKey(c.type, size, back, again), 0);
    EXPECT_EQ(std::memcmp(a, again, size_t(size)), 0);
  }
}

TEST_F(IndexKeysTest, KeysOfAnotherTypeAreRefused) {
  uint8_t item[kMaxKeyItemSize];
  EXPECT_EQ(KeyItemFromSearchKey(kFieldAlpha, 21, KeyOf(kFieldLongint, Long(kTagLongint, 1)), item), -50);
  EXPECT_EQ(KeyItemFromSearchKey(kFieldInteger, 2, KeyOf(kFieldLongint, Long(kTagLongint, 70000)), item), -50);
  EXPECT_EQ(KeyItemFromSearchKey(kFieldLongint, 4, KeyOf(kFieldReal, Real(1.5)), item), -50);
  TaggedValue text = AlphaValue("x");
  SearchKey key;
  EXPECT_EQ(SearchKeyFromValue(kFieldLongint, &text, &key), -50);
  EXPECT_EQ(KeyItemSize(kFieldText, 0), 0);
  EXPECT_FALSE(IsIndexableType(kFieldSubtable));
}

// Long alpha keys make small nodes, so a few thousand entries split and
// empty nodes over two levels and more.
TEST_F(IndexKeysTest, TreeAgreesWithAReferenceUnderInsertionsAndDeletions) {
  IndexTree tree;
  tree.index = 99;
  tree.keyType = kFieldAlpha;
  tree.keySize = 81;
  auto item = [](int32_t k, uint8_t* out) {
    std::string text = std::string(60, 'k') + std::to_string(k % 500);
    std::memset(out, 0, 81);
    out[0] = uint8_t(text.size());
    std::memcpy(out + 1, text.data(), text.size());
  };
  std::set<std::pair<int32_t, int32_t>> live;  // (record, k)
  std::mt19937 rng(11);
  for (int32_t round = 0; round < 40; ++round) {
    ASSERT_EQ(storage::RunInCommitScope([&] {
                uint8_t key[81];
                for (int32_t i = 0; i < 300; ++i) {
                  bool remove = !live.empty() && rng() % 3 == 0;
                  if (remove) {
                    auto it = live.begin();
                    std::advance(it, rng() % live.size());
                    item(it->second, key);
                    if (OSErr err = TreeDelete(&tree, key, it->first)) return err;
                    live.erase(it);
                  } else {
                    int32_t record = int32_t(rng() % 100000), k = int32_t(rng() % 100000);
                    item(k, key);
                    OSErr err = TreeInsert(&tree, key, record);
                    if (err == kIndexEntryExists) continue;
                    if (err) return err;
                    live.insert({record, k});
                  }
                }
                return OSErr(0);
              }),
              0);
  }
  std::vector<uint32_t> pages;
  const char* what = nullptr;
  std::vector<std::pair<std::vector<uint8_t>, int32_t>> walked;
  ASSERT_EQ(TreeWalk(
                tree,
                [](void* c, const uint8_t* key, int32_t record) {
                  static_cast<std::vector<std::pair<std::vector<uint8_t>, int32_t>>*>(c)->push_back(
                      {std::vector<uint8_t>(key, key + 81), record});
                },
                &walked, &pages, &what),
            0)
      << (what ? what : "");
  EXPECT_GE(tree.height, 2);
  ASSERT_EQ(walked.size(), live.size());
  for (auto [record, k] : live) {
    uint8_t key[81];
    item(k, key);
    int32_t found = -1;
    ASSERT_EQ(TreeFindKey(tree, key, -1, &found), 0);
    EXPECT_GE(found, 0);
  }
  // Emptying the tree frees every node.
  ASSERT_EQ(storage::RunInCommitScope([&] {
              uint8_t key[81];
              for (auto [record, k] : live) {
                item(k, key);
                if (OSErr err = TreeDelete(&tree, key, record)) return err;
              }
              return OSErr(0);
            }),
            0);
  EXPECT_EQ(tree.height, 0);
  EXPECT_EQ(tree.pages, 0);
  ExpectVerified();
}

}  // namespace
