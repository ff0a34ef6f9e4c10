// Key items and their order; the tree against a reference under random
// insertions and deletions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <set>

#include "engine/indexes/index_tree.h"
#include "engine/storage/commit_scope.h"
#include "foundation/text/extended80.h"
#include "indexes_fixture.h"

namespace {

// A failed conversion is recorded and the key returned all the same; ASSERT cannot be used here
// because it needs a function that returns void.
SearchKey KeyOf(uint8_t type, const TaggedValue& value) {
  SearchKey key;
  EXPECT_EQ(SearchKeyFromValue(type, &value, &key), 0);
  return key;
}
// An integer is cut to 16 bits; the other tags passed in, longint and time, share the 32-bit
// setter.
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
// The arguments run day, month, year.
TaggedValue Date(int16_t d, int16_t m, int16_t y) {
  TaggedValue value = {};
  value.tag = kTagDate;
  SetValueDate(&value, DateRec{d, m, y});
  return value;
}

class IndexKeysTest : public IndexesTest {};

// Turns both values of a case into key items and compares them, then reads the first item back
// into a search key and makes an item of it again. The bytes must be the same, so an item loses
// nothing of its value, the capitals of a title included.
TEST_F(IndexKeysTest, KeyItemsOrderAsTheValuesAndReadBack) {
  struct Case {
    const char* name;
    uint8_t type;
    TaggedValue a, b;
    // The place of a relative to b: kKeyBefore means a sorts first.
    int16_t expected;
  };
  // The alpha cases show two levels of comparison. Letters decide first, so "apple" comes before
  // "Banana" although the byte 'a' is larger than 'B'; capitals decide only between equal letters,
  // which puts "apple" after "APPLE". The two zeros have different bits but must count as one key.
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
    // The length 20 matters for alpha, whose item is a length byte and 20 characters, 21 bytes in
    // all.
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

// A real read from a stored form (big-endian Extended80) keys as the same
// double given as a search key, across the edges of the double range; an
// extended value finer than a double keys as its rounding. Keys of every
// width order as their values.
TEST_F(IndexKeysTest, StoredRealsKeyAsTheirDoubles) {
  // The list steps through the smallest normal and the smallest denormal double on both sides of
  // zero, where a conversion through the exponent is most likely to go wrong. Its one pair of
  // equal neighbours is -0.0 and 0.0.
  const double ascending[] = {-INFINITY, -1e300, -2.5, -std::numeric_limits<double>::min(), -4.9e-324, -0.0, 0.0,
                              4.9e-324, std::numeric_limits<double>::min(), 1.0, 2.5, 1e300, INFINITY};
  uint8_t previous[8] = {};
  for (size_t i = 0; i < std::size(ascending); ++i) {
    double v = ascending[i];
    SCOPED_TRACE(v);
    Extended80 stored;
    // The 80-bit form has a wider exponent and a longer significand than a double, so it holds
    // each of these values exactly and the two items can be compared byte by byte.
    DoubleToExtended80(&v, &stored);
    uint8_t fromForm[8], fromKey[8];
    ASSERT_EQ(KeyItemFromStoredValue(kFieldReal, 8, stored.bytes, fromForm), 0);
    ASSERT_EQ(KeyItemFromSearchKey(kFieldReal, 8, KeyOf(kFieldReal, Real(v)), fromKey), 0);
    EXPECT_EQ(std::memcmp(fromForm, fromKey, 8), 0);
    if (i > 0) {
      // In C++ -0.0 == 0.0 holds, so the condition picks out just the step between the two zeros;
      // the other steps must go up.
      EXPECT_EQ(CompareIndexKey(fromForm, previous, kFieldReal, 8),
                v == 0.0 && ascending[i - 1] == 0.0 ? kKeyEqual : kKeyAfter);
    }
    std::memcpy(previous, fromForm, 8);
  }
  // 1 + 2^-60: below a double's last place, so it keys as 1.
  Extended80 fine;
  double one = 1.0;
  DoubleToExtended80(&one, &fine);
  // The last of the ten bytes holds the lowest significand bits. Bit 63 of the significand stands
  // for 1, so bit 3, which is 0x08, stands for 2^(3 - 63) = 2^-60. A double near 1 has steps of
  // 2^-52, so the addition rounds away.
  fine.bytes[9] = 0x08;
  uint8_t a[8], b[8];
  ASSERT_EQ(KeyItemFromStoredValue(kFieldReal, 8, fine.bytes, a), 0);
  ASSERT_EQ(KeyItemFromSearchKey(kFieldReal, 8, KeyOf(kFieldReal, Real(1.0)), b), 0);
  EXPECT_EQ(std::memcmp(a, b, 8), 0);

  // Neighbours change sign or carry into a higher byte. Between 255 and 256 the low byte falls
  // while the number rises, so an order that looked at the low byte first, or took the bytes as
  // unsigned, would fail here.
  const int32_t longints[] = {INT32_MIN, -70000, -1, 0, 1, 255, 256, 70000, INT32_MAX};
  const int16_t integers[] = {INT16_MIN, -256, -1, 0, 1, 255, 256, INT16_MAX};
  for (size_t i = 1; i < std::size(longints); ++i) {
    uint8_t lo[4], hi[4];
    ASSERT_EQ(KeyItemFromSearchKey(kFieldLongint, 4, KeyOf(kFieldLongint, Long(kTagLongint, longints[i - 1])), lo), 0);
    ASSERT_EQ(KeyItemFromSearchKey(kFieldLongint, 4, KeyOf(kFieldLongint, Long(kTagLongint, longints[i])), hi), 0);
    EXPECT_EQ(CompareIndexKey(hi, lo, kFieldLongint, 4), kKeyAfter) << longints[i];
    EXPECT_EQ(CompareIndexKey(lo, hi, kFieldLongint, 4), kKeyBefore) << longints[i];
    EXPECT_FALSE(SameIndexKey(kFieldLongint, 4, lo, hi));
  }
  for (size_t i = 1; i < std::size(integers); ++i) {
    uint8_t lo[2], hi[2];
    ASSERT_EQ(KeyItemFromSearchKey(kFieldInteger, 2, KeyOf(kFieldInteger, Long(kTagInteger, integers[i - 1])), lo), 0);
    ASSERT_EQ(KeyItemFromSearchKey(kFieldInteger, 2, KeyOf(kFieldInteger, Long(kTagInteger, integers[i])), hi), 0);
    EXPECT_EQ(CompareIndexKey(hi, lo, kFieldInteger, 2), kKeyAfter) << integers[i];
    EXPECT_EQ(CompareIndexKey(hi, hi, kFieldInteger, 2), kKeyEqual);
  }
}

TEST_F(IndexKeysTest, KeysOfAnotherTypeAreRefused) {
  uint8_t item[kMaxKeyItemSize];
  // Each search key is valid for its own type, and the refusal comes when an item of another type
  // is made from it. 70000 would not fit the 16 bits of an integer item either.
  EXPECT_EQ(KeyItemFromSearchKey(kFieldAlpha, 21, KeyOf(kFieldLongint, Long(kTagLongint, 1)), item), -50);
  EXPECT_EQ(KeyItemFromSearchKey(kFieldInteger, 2, KeyOf(kFieldLongint, Long(kTagLongint, 70000)), item), -50);
  EXPECT_EQ(KeyItemFromSearchKey(kFieldLongint, 4, KeyOf(kFieldReal, Real(1.5)), item), -50);
  TaggedValue text = AlphaValue("x");
  SearchKey key;
  EXPECT_EQ(SearchKeyFromValue(kFieldLongint, &text, &key), -50);
  // A text field has no key item, and the size 0 says so.
  EXPECT_EQ(KeyItemSize(kFieldText, 0), 0);
  EXPECT_FALSE(IsIndexableType(kFieldSubtable));
}

// Long alpha keys make small nodes, so a few thousand entries split and
// empty nodes over two levels and more.
TEST_F(IndexKeysTest, TreeAgreesWithAReferenceUnderInsertionsAndDeletions) {
  // The tree functions are called directly on this value, so the test sets the key type and size
  // itself. 81 bytes are a length byte and 80 characters.
  IndexTree tree;
  tree.index = 99;
  tree.keyType = kFieldAlpha;
  tree.keySize = 81;
  auto item = [](int32_t k, uint8_t* out) {
    // There are only 500 different texts, so many entries share a key and are told apart by their
    // record. The 60 equal letters in front push the difference to the end of the key.
    std::string text = std::string(60, 'k') + std::to_string(k % 500);
    // Clearing the item first makes equal texts equal over all 81 bytes, including those after the
    // text.
    std::memset(out, 0, 81);
    out[0] = uint8_t(text.size());
    std::memcpy(out + 1, text.data(), text.size());
  };
  // The reference keeps k as drawn, and item() reduces it whenever the key is needed again.
  std::set<std::pair<int32_t, int32_t>> live;  // (record, k)
  std::mt19937 rng(11);
  // 40 rounds of 300 steps, about two insertions to each deletion, leave some 4000 entries. Each
  // round is a commit scope of its own, so the tree has to carry on from committed pages.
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
                    // The same text with the same record is refused, even when k differs, as with
                    // 7 and 507. The reference must not take such an entry, or the two counts
                    // would drift apart.
                    if (err == kIndexEntryExists) continue;
                    if (err) return err;
                    live.insert({record, k});
                  }
                }
                // The returns of the lambda must have one type for it to be deduced, hence
                // OSErr(0) and not a plain 0.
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
  // The walk must visit as many entries as the reference holds; a lost or doubled entry would
  // change the count.
  ASSERT_EQ(walked.size(), live.size());
  for (auto [record, k] : live) {
    uint8_t key[81];
    item(k, key);
    int32_t found = -1;
    ASSERT_EQ(TreeFindKey(tree, key, -1, &found), 0);
    // Several records can share the key, so the test asks for some record and not for a particular
    // one.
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
  // With the last entry gone the tree has no root level left, and its page count is back to zero.
  EXPECT_EQ(tree.height, 0);
  EXPECT_EQ(tree.pages, 0);
  ExpectVerified();
}

// Keys given in order (numbers handed out one after another) fill their
// nodes: each split at the tree's right edge leaves the full node full, so
// the tree takes no more leaves than a build; keys given out of order still
// split nodes in halves.
TEST_F(IndexKeysTest, KeysGivenInOrderFillTheirNodes) {
  auto item = [](int32_t k, uint8_t* out) {
    char text[16];
    // Leading zeros make the order of the texts the order of the numbers: "00000009" comes before
    // "00000010".
    std::snprintf(text, sizeof text, "%08d", int(k));
    std::memset(out, 0, 81);
    out[0] = 8;
    std::memcpy(out + 1, text, 8);
  };
  constexpr int32_t kEntries = 3000;
  struct Case {
    const char* name;
    bool ascending;
  } cases[] = {{"ascending", true}, {"shuffled", false}};
  for (const Case& c : cases) {
    IndexTree tree;
    tree.index = 98;
    tree.keyType = kFieldAlpha;
    tree.keySize = 81;
    std::vector<int32_t> order(kEntries);
    for (int32_t i = 0; i < kEntries; ++i) order[size_t(i)] = i;
    // The seed is fixed, so a failure can be repeated with the same order.
    if (!c.ascending) std::shuffle(order.begin(), order.end(), std::mt19937(5));
    ASSERT_EQ(storage::RunInCommitScope([&] {
                uint8_t key[81];
                for (int32_t k : order) {
                  item(k, key);
                  // Key k carries record k + 1, so a walk in key order must yield 1, 2, 3 and so
                  // on up to 3000, whatever the order of insertion.
                  if (OSErr err = TreeInsert(&tree, key, k + 1)) return err;
                }
                return OSErr(0);
              }),
              0)
        << c.name;
    // The number of leaves a whole build would use for as many entries is the measure. Ascending
    // keys may take two pages more at most; shuffled keys must take over a quarter more, so 40
    // built leaves would mean at least 51 pages.
    const int32_t built = TreeBuildLeafCount(tree, kEntries);
    if (c.ascending) EXPECT_LE(tree.pages, built + 2) << c.name;
    else EXPECT_GT(tree.pages, built * 5 / 4) << c.name;
    std::vector<int32_t> records;
    std::vector<uint32_t> pages;
    const char* what = nullptr;
    ASSERT_EQ(TreeWalk(
                  tree, [](void* r, const uint8_t*, int32_t record) { static_cast<std::vector<int32_t>*>(r)->push_back(record); },
                  &records, &pages, &what),
              0)
        << (what ? what : "");
    ASSERT_EQ(int32_t(records.size()), kEntries) << c.name;
    for (int32_t i = 0; i < kEntries; ++i) ASSERT_EQ(records[size_t(i)], i + 1) << c.name;
    uint8_t key[81];
    item(kEntries / 2, key);
    int32_t found = -1;
    ASSERT_EQ(TreeFindKey(tree, key, -1, &found), 0);
    // Key 1500 belongs to record 1501.
    EXPECT_EQ(found, kEntries / 2 + 1) << c.name;
    // The pages are given back before the next case starts a new tree under the same number, and
    // before the storage is verified at the end.
    ASSERT_EQ(storage::RunInCommitScope([&] { return TreeFree(&tree); }), 0);
  }
  ExpectVerified();
}

}  // namespace
