// The byte order of the exchanged records: exactly the listed fields turn,
// the rest stays, and turning twice gives the record back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "plugins/qzbackup/backup_swap.h"

namespace qzbackup {
namespace {

// The offsets of a record whose bytes moved, after one turn of a record
// holding 0, 1, 2, ...
std::vector<int> Moved(const std::vector<uint8_t>& turned) {
  std::vector<int> moved;
  for (size_t i = 0; i < turned.size(); ++i)
    if (turned[i] != uint8_t(i)) moved.push_back(int(i));
  return moved;
}

std::vector<int> Fields(std::initializer_list<std::pair<int, int>> fields) {
  std::vector<int> offsets;
  for (const auto& [at, width] : fields)
    for (int i = 0; i < width; ++i) offsets.push_back(at + i);
  return offsets;
}

std::vector<int> Span(int from, int count, int width) {
  std::vector<int> offsets;
  for (int i = 0; i < count * width; ++i) offsets.push_back(from + i);
  return offsets;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BackupSwapTest, EachRecordTurnsItsFieldsOnly) {
  struct Case {
    const char* record;
    size_t size;
    std::function<void(uint8_t*, int32_t)> swap;
    std::vector<int> moved;
  };
  const Case cases[] = {
      {"request", 24, [](uint8_t* r, int32_t) { SwapRequestRecord(r); },
       Fields({{0, 4}, {4, 4}, {10, 2}, {12, 2}, {14, 4}, {18, 2}, {20, 4}})},
      {"reply 10", 40, [](uint8_t* r, int32_t n) { SwapReplyBlock(10, r, n); }, Join(Fields({{0, 2}, {2, 4}}), Span(6, 3, 4))},
      {"reply 117 with one whole item", 6 + 266 + 100, [](uint8_t* r, int32_t n) { SwapReplyBlock(117, r, n); },
       Fields({{0, 2}, {2, 4}, {262, 4}, {266, 2}})},
      {"reply 120", 16, [](uint8_t* r, int32_t n) { SwapReplyBlock(120, r, n); },
       Fields({{0, 2}, {2, 4}, {12, 2}, {14, 2}})},
      {"reply 5", 16, [](uint8_t* r, int32_t n) { SwapReplyBlock(5, r, n); }, Fields({{0, 2}, {2, 4}})},
      {"information", 270, [](uint8_t* r, int32_t) { SwapInfoRecord(r); },
       Join(Join(Join(Fields({{0, 4}, {10, 2}}), Span(12, 12, 2)), Join(Fields({{36, 4}}), Span(40, 4, 2))),
            Join(Fields({{254, 4}}), Span(258, 6, 2)))},
      {"words", 36, [](uint8_t* r, int32_t) { SwapWords36(r); }, Span(0, 18, 2)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> record(c.size);
    std::iota(record.begin(), record.end(), uint8_t(0));
    c.swap(record.data(), int32_t(record.size()));
    std::vector<int> expected = c.moved;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Moved(record), expected) << c.record;
    c.swap(record.data(), int32_t(record.size()));
    EXPECT_TRUE(Moved(record).empty()) << c.record;
  }
  // A reply shorter than its fields is turned only as far as it goes.
  uint8_t shortReply[4] = {0, 1, 2, 3};
  SwapReplyBlock(120, shortReply, 4);
  EXPECT_EQ(std::vector<uint8_t>(shortReply, shortReply + 4), (std::vector<uint8_t>{1, 0, 2, 3}));
}

}  // namespace
}  // namespace qzbackup
