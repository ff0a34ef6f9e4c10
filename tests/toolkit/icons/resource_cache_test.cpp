#include "toolkit/icons/resource_cache.h"

#include <cstring>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "tests/toolkit/drawing_fixture.h"
#include "foundation/resources/resource_values.h"

namespace {

// A cache over made-up resources: each load makes a block whose freeing
// reports 100 bytes, and every load and free is counted.
class CountingCache : public ResourceCache {
 public:
  explicit CountingCache(bool freeAtZero) : ResourceCache(freeAtZero) {}
  ~CountingCache() override { FreeAll(); }
  int32_t loads = 0, frees = 0;

 protected:
  void* LoadResource(int16_t id, intptr_t) override {
    if (id == 404) return nullptr;
    ++loads;
    return new int16_t(id);
  }
  int32_t FreeResource(void* resource, int16_t) override {
    ++frees;
    delete static_cast<int16_t*>(resource);
    return 100;
  }
};

TEST(ResourceCaches, CountsPermanentEntriesAndPurges) {
  CountingCache cache(false);
  void* a = cache.Acquire(7, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache.Acquire(7, 0), a);  // one load, counted twice
  EXPECT_EQ(cache.loads, 1);
  EXPECT_EQ(cache.Acquire(404, 0), nullptr);
  EXPECT_EQ(cache.Find(404), nullptr);  // nothing kept for what did not load

  EXPECT_FALSE(cache.Release(7));
  EXPECT_TRUE(cache.Release(7));
  EXPECT_FALSE(cache.Release(7));  // already 0: stays 0
  EXPECT_EQ(cache.frees, 0);       // kept until a purge
  EXPECT_EQ(cache.Acquire(7, 0), a);
  EXPECT_TRUE(cache.Release(7));

  ASSERT_NE(cache.AcquirePermanent(3, 0), nullptr);
  cache.Release(3);
  cache.Release(3);
  EXPECT_EQ(cache.Find(3)->useCount, kPinnedUse);
  ASSERT_NE(cache.Acquire(9, 0), nullptr);
  cache.Release(9);
  // Entries 7 and 9 are unused; a limit of 50 stops after the first.
  EXPECT_EQ(cache.Purge(50), 100);
  EXPECT_EQ(cache.Purge(0), 100);
  EXPECT_EQ(cache.Purge(0), 0);
  EXPECT_NE(cache.Find(3)->resource, nullptr);  // the permanent entry stays
  EXPECT_EQ(cache.Find(7)->resource, nullptr);
  // An entry whose resource went is loaded again, counted from 1.
  EXPECT_NE(cache.Acquire(7, 0), nullptr);
  EXPECT_EQ(cache.Find(7)->useCount, 1);
  EXPECT_EQ(cache.loads, 4);

  // Releasing by resource when the id is unknown.
  void* nine = cache.Acquire(9, 0);
  EXPECT_TRUE(cache.Release(1234, nine));
}

TEST(ResourceCaches, FreeingAtZero) {
  CountingCache cache(true);
  cache.Acquire(5, 0);
  cache.Acquire(5, 0);
  cache.Release(5);
  EXPECT_EQ(cache.frees, 0);
  cache.Release(5);
  EXPECT_EQ(cache.frees, 1);
  EXPECT_EQ(cache.Find(5)->resource, nullptr);
  EXPECT_EQ(cache.Count(), 1);  // the entry stays, empty
}

// The icons of the program's resources through PixmapRef.
class PixmapRefs : public DrawingTest {
 protected:
  void SetUp() override {
    MakeWorld(64, 64);
    UseProgramIcons();
  }
};

TEST_F(PixmapRefs, ShareOneIconAndDrawIt) {
  {
    PixmapRef one(881, false);
    ASSERT_TRUE(one.HasIcon());
    {
      PixmapRef two(881, false);
      EXPECT_EQ(icons_.Find(881)->useCount, 2);
    }
    EXPECT_EQ(icons_.Find(881)->useCount, 1);
    int16_t w = 0, h = 0;
    one.GetSize(&w, &h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 12);
    // Centred in a 32 by 32 rectangle: 10 pixels in.
    one.Draw(Rect{0, 0, 32, 32}, false, true);
    Rect ink = InkBox(Rect{0, 0, 64, 64});
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 22);
  }
  EXPECT_EQ(PixmapCachePurge(0) > 0, true);
  EXPECT_EQ(icons_.Find(881)->resource, nullptr);

  // No such icon and no fallback asked for: nothing is drawn.
  Pixels().Fill(gfx::kWhite);
  PixmapRef missing(31000, false);
  EXPECT_FALSE(missing.HasIcon());
  missing.Draw(Rect{0, 0, 32, 32}, false, false);
  EXPECT_EQ(InkBox(Rect{0, 0, 64, 64}).bottom, 0);
}

TEST(ColorIcons, DamagedRecordsAreRefused) {
  // A valid 2 by 2 icon, 1 bit deep, black and white.
  std::vector<uint8_t> bytes(82, 0);
  auto be16 = [&](size_t at, uint16_t v) {
    bytes[at] = uint8_t(v >> 8);
    bytes[at + 1] = uint8_t(v);
  };
  be16(4, 0x8002);   // pixel row bytes
  be16(10, 2);       // bottom
  be16(12, 2);       // right
  be16(32, 1);       // depth
  be16(54, 2);       // mask row bytes
  be16(68, 2);       // one-bit row bytes
  const uint8_t rest[] = {0xC0, 0, 0xC0, 0,              // mask
                          0x80, 0, 0x40, 0,              // one-bit
                          0, 0, 0, 0, 0, 0, 0, 1,        // table head: two entries
                          0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0, 1, 0, 0, 0, 0, 0, 0,
                          0x80, 0, 0x40, 0};             // pixels
  bytes.insert(bytes.end(), rest, rest + sizeof(rest));
  ColorIconRecord icon;
  ASSERT_EQ(DecodeColorIcon(bytes.data(), int32_t(bytes.size()), &icon), 0);
  EXPECT_EQ(icon.values[0], 1);
  EXPECT_EQ(icon.colours[1].red, 0);       // value 1: black
  EXPECT_EQ(icon.colours[0].red, 0xFFFF);  // value 0: white
  EXPECT_EQ(icon.mask[1], 1);
  EXPECT_EQ(icon.oneBit[3], 1);

  struct Case {
    size_t at;
    uint16_t value;
  } damages[] = {{32, 3}, {12, 0}, {12, 300}, {4, 0x8000}, {96, 0x0100}, {96, 0x0020}};  // depth, sizes, row bytes, table size
  for (const auto& d : damages) {
    std::vector<uint8_t> bad = bytes;
    bad[d.at] = uint8_t(d.value >> 8);
    bad[d.at + 1] = uint8_t(d.value);
    EXPECT_NE(DecodeColorIcon(bad.data(), int32_t(bad.size()), &icon), 0) << d.at;
    EXPECT_EQ(icon.width, 0);
  }
  for (int32_t cut : {0, 81, int32_t(bytes.size()) - 1})
    EXPECT_NE(DecodeColorIcon(bytes.data(), cut, &icon), 0) << cut;
}

}  // namespace
