// Tab stop lists: ordering and replacement, the next-stop search with its
// default stops, and the stored 'wTAB' record in both byte orders and all
// three versions.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/plugins/qzwrite/model/stream_support.h"

namespace {

using namespace qzwrite_test;

std::vector<uint32_t> Stops(const QZWriteTabs& tabs) {
  std::vector<uint32_t> stops;
  for (int32_t i = 0; i < tabs.GetCount(); ++i) stops.push_back(tabs.GetAt(i));
  return stops;
}

// A document in inches at 96 dpi: a 400-pixel text, stops every 3/4 inch.
class InchDocument : public QZWriteTabContext {
 public:
  int32_t TextWidth(int32_t) const override { return 400; }
  int32_t DefaultTabInterval() const override { return 72; }
  double PixelsToUnits(int32_t pixels) const override { return pixels / 96.0; }
  int32_t UnitsToPixels(double units) const override { return int32_t(std::trunc(units * 96.0)); }
};

class TabsTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
};

TEST_F(TabsTest, StopsStaySortedAndSamePositionReplacesOrRemoves) {
  QZWriteTabs tabs;
  tabs.SetTab(MakeTab(100, 1));
  tabs.SetTab(MakeTab(50, 2, '.'));
  tabs.SetTab(MakeTab(75, 3));
  EXPECT_EQ(Stops(tabs), (std::vector<uint32_t>{MakeTab(50, 2, '.'), MakeTab(75, 3), MakeTab(100, 1)}));
  tabs.SetTab(MakeTab(75, 4, '_'));
  EXPECT_EQ(Stops(tabs), (std::vector<uint32_t>{MakeTab(50, 2, '.'), MakeTab(75, 4, '_'), MakeTab(100, 1)}));
  tabs.SetTab(MakeTab(75, 0));
  EXPECT_EQ(Stops(tabs), (std::vector<uint32_t>{MakeTab(50, 2, '.'), MakeTab(100, 1)}));
  // A removal of a position not in the list is placed like any stop.
  tabs.SetTab(MakeTab(60, 0));
  EXPECT_EQ(Stops(tabs), (std::vector<uint32_t>{MakeTab(50, 2, '.'), MakeTab(60, 0), MakeTab(100, 1)}));
  uint32_t found = 0;
  EXPECT_TRUE(tabs.FindTab(100, &found));
  EXPECT_EQ(found, MakeTab(100, 1));
  EXPECT_FALSE(tabs.FindTab(75, &found));
  tabs.RemoveTabAt(60);
  EXPECT_EQ(tabs.GetCount(), 2);

  QZWriteTabs copy;
  copy.CopyFrom(tabs);
  EXPECT_FALSE(copy.Differs(tabs));
  copy.SetTab(MakeTab(100, 3));
  EXPECT_TRUE(copy.Differs(tabs));
}

TEST_F(TabsTest, TheListHoldsAtMost256Stops) {
  QZWriteTabs tabs;
  for (int16_t i = 0; i < 256; ++i) tabs.SetTab(MakeTab(int16_t(10 + 2 * i), 1));
  tabs.SetTab(MakeTab(1, 1));     // before all
  tabs.SetTab(MakeTab(11, 1));    // between
  tabs.SetTab(MakeTab(5000, 1));  // after all
  EXPECT_EQ(tabs.GetCount(), 256);
  EXPECT_EQ(TabPosition(tabs.GetAt(0)), 10);
  EXPECT_EQ(TabPosition(tabs.GetAt(255)), 520);
  // Replacing still works when full.
  tabs.SetTab(MakeTab(520, 3));
  EXPECT_EQ(tabs.GetAt(255), MakeTab(520, 3));
}

TEST_F(TabsTest, NextStopPrefersExplicitThenImplicitThenDefault) {
  InchDocument document;
  QZWriteTabs none;
  struct Case {
    const char* name;
    std::vector<uint32_t> stops;
    int32_t x;
    int32_t implicitStop;
    uint32_t stop;
    bool isDefault;
  };
  const Case cases[] = {
      {"first default stop", {}, 0, 0, MakeTab(72, 1), true},
      {"just before a default stop", {}, 71, 0, MakeTab(72, 1), true},
      {"exactly on a default stop goes on", {}, 72, 0, MakeTab(144, 1), true},
      {"between default stops", {}, 100, 0, MakeTab(144, 1), true},
      {"explicit stop", {MakeTab(50, 3, '.'), MakeTab(90, 2)}, 50, 0, MakeTab(90, 2), false},
      {"explicit past the width is skipped", {MakeTab(450, 3)}, 300, 0, MakeTab(360, 1), true},
      {"explicit stop on the width is used", {MakeTab(400, 3)}, 300, 0, MakeTab(400, 3), false},
      {"hanging indent before the explicit stop", {MakeTab(90, 2)}, 10, 40, MakeTab(40, 1), true},
      {"hanging indent before the default stop", {}, 10, 40, MakeTab(40, 1), true},
      {"hanging indent already passed", {}, 50, 40, MakeTab(72, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QZWriteTabs tabs;
    for (uint32_t stop : c.stops) tabs.SetTab(stop);
    uint32_t stop = 0;
    EXPECT_EQ(tabs.FindNextStop(c.x, &stop, document, 0, c.implicitStop), c.isDefault);
    EXPECT_EQ(stop, c.stop);
  }
}

// Two stops: 48 px (720 twips) right with dots, 100 px (1500 twips) decimal.
Bytes TabRecord(bool bigEndian) {
  return Cat({Tag("wTAB", bigEndian), Tag("0102", bigEndian), Num(2, 4, bigEndian), Num(720, 4, bigEndian),
              {'.', 3}, Num(1500, 4, bigEndian), {0, 4}});
}

TEST_F(TabsTest, TheRecordIsByteExactAndReadsInEitherOrder) {
  QZWriteTabs tabs;
  tabs.SetTab(MakeTab(48, 3, '.'));
  tabs.SetTab(MakeTab(100, 4));
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const Bytes bytes = Written(big, [&](VStream* s) { EXPECT_EQ(tabs.WriteChunk(s), 0); });
    EXPECT_EQ(bytes.size(), 12u + 6u * 2u);
    EXPECT_EQ(bytes, TabRecord(big));
    QZWriteTabs read;
    EXPECT_EQ(ReadFrom(bytes, [&](VStream* s) { EXPECT_TRUE(read.ReadChunk(s)); }), 0);
    EXPECT_EQ(Stops(read), Stops(tabs));
  }
}

TEST_F(TabsTest, OlderVersionsAndBadRecords) {
  const std::vector<uint32_t> kept = {MakeTab(7, 1)};
  struct Case {
    const char* name;
    Bytes bytes;
    bool accepted;
    std::vector<uint32_t> stops;
  };
  const Case cases[] = {
      // Pixels as they are; points as points x 96 / 72.
      {"pixels", Cat({Tag("wTAB", true), Tag("0100", true), Num(1, 4, true), Num(48, 2, true), {'-', 1}}), true,
       {MakeTab(48, 1, '-')}},
      {"points", Cat({Tag("wTAB", false), Tag("0101", false), Num(1, 4, false), Num(36, 2, false), {0, 5}}), true,
       {MakeTab(48, 5)}},
      {"another tag", Cat({Tag("wTAX", true), Tag("0102", true), Num(0, 4, true)}), false, kept},
      {"a newer version", Cat({Tag("wTAB", true), Tag("0103", true), Num(0, 4, true)}), false, kept},
      {"a count past 256", Cat({Tag("wTAB", true), Tag("0102", true), Num(300, 4, true)}), true, kept},
      {"a negative count", Cat({Tag("wTAB", true), Tag("0102", true), Num(0xFFFFFFFF, 4, true)}), true, kept},
      {"cut in a stop", Cat({Tag("wTAB", true), Tag("0102", true), Num(2, 4, true), Num(720, 4, true), {0}}), false,
       kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QZWriteTabs tabs;
    tabs.SetTab(MakeTab(7, 1));
    bool accepted = false;
    ReadFrom(c.bytes, [&](VStream* s) { accepted = tabs.ReadChunk(s); });
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(Stops(tabs), c.stops);
  }
}

}  // namespace
