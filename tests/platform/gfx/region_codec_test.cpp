/*
 * Checks the byte form of regions in both directions. Expected records are built from 16-bit words
 * by Words, which takes the size word as written, or by Record, which works it out. Shapes are
 * then encoded, decoded and compared, and damaged records must be refused without disturbing the
 * output region.
 */
#include "platform/gfx/region_codec.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/gfx/shape_regions.h"

namespace gfx {
namespace {

std::vector<uint8_t> Words(std::initializer_list<int> words) {
  std::vector<uint8_t> b;
  // High byte first; the comma keeps both pushes inside the loop body, which has no braces.
  for (int w : words) b.push_back(uint8_t(w >> 8)), b.push_back(uint8_t(w));
  return b;
}

// A record whose size word is filled in from the words given after it.
std::vector<uint8_t> Record(std::initializer_list<int> words) {
  std::vector<uint8_t> b = Words(words);
  // The size word counts itself, hence the 2: four words of bounds give 8 + 2 = 10. Both bytes are
  // computed before the insert changes b.size().
  b.insert(b.begin(), {uint8_t((b.size() + 2) >> 8), uint8_t(b.size() + 2)});
  return b;
}

// An L: rows 0-1 span 0..4, rows 2-3 span 0..2.
Region LShape() {
  Rect parts[] = {{0, 0, 2, 4}, {2, 0, 4, 2}};
  return Region::FromRects(parts, 2);
}

// A row lists the columns where coverage flips compared with the row above. Row 0 turns on 0..4,
// row 2 flips 2..4 off, and row 4 flips the remaining 0..2 off. 0x7FFF ends a row and once more
// the record: 18 words, 36 bytes.
const std::vector<uint8_t> kLBytes = Words({36, 0, 0, 4, 4,
                                            0, 0, 4, 0x7FFF,
                                            2, 2, 4, 0x7FFF,
                                            4, 0, 2, 0x7FFF,
                                            0x7FFF});

TEST(RegionCodecTest, EncodesExactBytes) {
  std::vector<uint8_t> out;
  ASSERT_EQ(EncodeRegion(Region(Rect{1, 2, 3, 4}), &out), qzerr::kNone);
  // A plain rectangle is just size and bounds, with no rows. Since out is reused, encoding must
  // replace its contents, not append.
  EXPECT_EQ(out, Words({10, 1, 2, 3, 4}));
  ASSERT_EQ(EncodeRegion(Region(), &out), qzerr::kNone);
  EXPECT_EQ(out, Words({10, 0, 0, 0, 0}));
  ASSERT_EQ(EncodeRegion(LShape(), &out), qzerr::kNone);
  EXPECT_EQ(out, kLBytes);
}

TEST(RegionCodecTest, RoundTripsShapesWithGapsAndHoles) {
  Rect apart[] = {{0, 0, 3, 3}, {6, 1, 8, 9}};
  // A hole in the middle, and negative coordinates that must survive the trip through 16-bit
  // words.
  Region ring = DiffRegions(Region(Rect{-5, -5, 5, 5}), Region(Rect{-2, -2, 2, 2}));
  Region shapes[] = {LShape(), Region::FromRects(apart, 2), ring,
                     OvalRegion(Rect{3, -4, 40, 29}), ArcRegion(Rect{0, 0, 31, 17}, 30, 200)};
  for (const Region& r : shapes) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(EncodeRegion(r, &bytes), qzerr::kNone);
    Region back;
    ASSERT_EQ(DecodeRegion(bytes.data(), bytes.size(), &back), qzerr::kNone);
    EXPECT_TRUE(back == r);
    bytes.push_back(0xEE);  // trailing bytes beyond the size word are not ours
    ASSERT_EQ(DecodeRegion(bytes.data(), bytes.size(), &back), qzerr::kNone);
    EXPECT_TRUE(back == r);
  }
}

TEST(RegionCodecTest, RefusesDamagedRecords) {
  // Cases about the size word spell it out with Words; those about the rows mostly use Record, so
  // that the size is right and cannot be the cause of the refusal. In "left open" no later row
  // flips 0..4 off again.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short header", Words({10, 0, 0})},
      {"size below header", Words({8, 0, 0, 4, 4})},
      {"size past data", Words({40, 0, 0, 4, 4, 0, 0, 4, 0x7FFF, 0x7FFF})},
      {"no final end", Words({34, 0, 0, 4, 4, 0, 0, 4, 0x7FFF, 2, 2, 4, 0x7FFF, 4, 0, 2, 0x7FFF})},
      {"rows out of order", Record({0, 0, 4, 4, 2, 2, 4, 0x7FFF, 0, 0, 4, 0x7FFF, 4, 0, 2, 0x7FFF,
                                    0x7FFF})},
      {"odd points", Record({0, 0, 4, 4, 0, 0, 0x7FFF, 4, 0, 0x7FFF, 0x7FFF})},
      {"column outside bounds", Record({0, 0, 4, 4, 0, 0, 9, 0x7FFF, 4, 0, 9, 0x7FFF, 0x7FFF})},
      {"columns not increasing", Record({0, 0, 4, 4, 0, 4, 0, 0x7FFF, 4, 4, 0, 0x7FFF, 0x7FFF})},
      {"row below bounds", Record({0, 0, 4, 4, 0, 0, 4, 0x7FFF, 5, 0, 4, 0x7FFF, 0x7FFF})},
      {"left open", Record({0, 0, 4, 4, 0, 0, 4, 0x7FFF, 0x7FFF})},
      {"bounds too big", Record({0, 0, 9, 9, 0, 0, 4, 0x7FFF, 4, 0, 4, 0x7FFF, 0x7FFF})},
      {"empty bounds with rows", Record({0, 0, 0, 0, 0, 0, 0, 0x7FFF, 0x7FFF})},
      {"size word short of rows", Words({20, 0, 0, 4, 4, 0, 0, 4, 0x7FFF, 4, 0, 4, 0x7FFF, 0x7FFF})},
  };
  Region untouched(Rect{7, 7, 8, 8});
  for (const Case& c : cases) {
    // Starting from a known region shows that a refused record leaves the output as it was.
    Region out = untouched;
    EXPECT_EQ(DecodeRegion(c.bytes.data(), c.bytes.size(), &out), qzerr::kParam) << c.name;
    EXPECT_TRUE(out == untouched) << c.name;
  }
  Region out;
  EXPECT_EQ(DecodeRegion(nullptr, 0, &out), qzerr::kParam);
}

}  // namespace
}  // namespace gfx
