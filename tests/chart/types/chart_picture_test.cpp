// The picture chart: its bars (the column geometry), where copies of a
// picture go in a bar, the default pictures from the program's resources,
// the picture and options messages, its stored part (every count and
// length checked, a swapped copy read back), and bars drawn with pictures
// stretched and repeated against a reviewed image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/types/chart_picture.h"
#include "chart/types/chart_polar.h"
#include "platform/base/endian.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/types/chart_polar_fixture.h"

using namespace chart_layout;
using chart_pairs::PairChartTest;

namespace picture_test {

std::vector<uint8_t> BytesOf(Handle h) {
  if (h == nullptr) return {};
  return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + HandleByteSize(h));
}

TEST(PicturePlacementTest, CopiesGoWhereTheModesAndAlignmentsSay) {
  const Rect bar{20, 100, 120, 140};  // 40 wide, 100 high
  struct Case {
    const char* what;
    uint8_t hAlign, vAlign, hMode, vMode;
    PictureCells cells;
  };
  const Case cases[] = {
      // Own width, centred; stretched to the bar's height: one column in the middle.
      {"stretched up, centred", 1, 2, 0, 1, {16, 100, 112, 20, 16, 100, 1, 1}},
      // Repeated across and centred: the first copy starts left of the bar, the
      // last ends right of it (the clip cuts both).
      {"repeated across, centred", 1, 0, 2, 0, {16, 16, 96, 20, 16, 16, 3, 1}},
      // Right-aligned repeats step back toward the left edge.
      {"repeated across from the right", 2, 2, 2, 0, {16, 16, 124, 104, -16, 16, 3, 1}},
      {"both stretched", 0, 0, 1, 1, {40, 100, 100, 20, 40, 100, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureCells got = PicturePlacement(bar, 16, 16, c.hAlign, c.vAlign, c.hMode, c.vMode);
    EXPECT_EQ(got.width, c.cells.width);
    EXPECT_EQ(got.height, c.cells.height);
    EXPECT_EQ(got.left, c.cells.left);
    EXPECT_EQ(got.top, c.cells.top);
    EXPECT_EQ(got.stepH, c.cells.stepH);
    EXPECT_EQ(got.across, c.cells.across);
    EXPECT_EQ(got.down, c.cells.down);
  }
  // Repeated and centred, the copies cover the whole bar.
  const PictureCells r = PicturePlacement(bar, 16, 16, 1, 1, 2, 2);
  EXPECT_LE(r.left, bar.left);
  EXPECT_GE(r.left + r.across * r.stepH, bar.right);
  EXPECT_LE(r.top, bar.top);
  EXPECT_GE(r.top + r.down * r.stepV, bar.bottom);
}

class PictureChartTest : public PairChartTest {
 protected:
  uint8_t* Own() { return Bytes(chart_) + kPicturePart; }
  int16_t MakeThree() {
    return Make(3, {{20, 35, 30, 45}, {15, 25, 40, 30}, {10, 12, 18, 15}}, {1, 2, 3, 4}, {"A", "B", "C"});
  }
};

TEST_F(PictureChartTest, ThreeSeriesWithAGapOfAQuarterShareEachCategory) {
  ASSERT_EQ(MakeThree(), 0);
  EXPECT_EQ(HandleByteSize(chart_), kPictureRecordBytes);
  LayoutPictureChart(nullptr, 200, 400, chart_);
  // C = 100, W = C / 3.25 = 30.77 (kept in 16.16): the three bars cover
  // 92.3 pixels, the 7.7 left over split before and after them; each
  // category's bars start 100 pixels on.
  const struct {
    int32_t category;
    int16_t series, left, right;
  } cases[] = {{1, 1, 4, 35}, {1, 2, 35, 65}, {1, 3, 65, 96}, {2, 1, 104, 135}, {4, 3, 365, 396}};
  for (const auto& c : cases) {
    Rect bar;
    ASSERT_TRUE(PictureBarRect(chart_, c.category, c.series, &bar));
    EXPECT_EQ(bar.left, c.left) << c.category << "," << c.series;
    EXPECT_EQ(bar.right, c.right) << c.category << "," << c.series;
    EXPECT_EQ(bar.bottom, S16(Bytes(chart_), kChart2DAxes + kAxisPosition));
  }
  Rect bar;
  ASSERT_TRUE(PictureBarRect(chart_, 2, 2, &bar));
  EXPECT_EQ(HitAt(int16_t(bar.left + 2), int16_t((bar.top + bar.bottom) / 2)), kElementSeries * 65536 + 2);
  // Value labels above the bars are hit before the bars (kind 9).
  Bytes(chart_)[kChartLabelPosition] = 1;
  LayoutPictureChart(nullptr, 200, 400, chart_);
  ASSERT_TRUE(PictureBarRect(chart_, 2, 2, &bar));
  EXPECT_EQ(HitAt(int16_t((bar.left + bar.right) / 2), int16_t(bar.top - 8)), kElementItem * 65536 + 2);
  EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgSetDepth, 0, nullptr, chart_), kChartNotServed);
}

TEST_F(PictureChartTest, SeriesTakeTheFiftyDefaultPicturesInTurn) {
  std::vector<std::vector<double>> rows(51, std::vector<double>{1});
  std::vector<std::string> names(51, "s");
  ASSERT_EQ(Make(3, rows, {1}, names), 0);
  std::vector<std::vector<uint8_t>> pictures;
  for (int16_t s = 1; s <= 51; ++s) {
    pictures.push_back(BytesOf(SeriesPictureOf(chart_, s)));
    ASSERT_FALSE(pictures.back().empty()) << s;
  }
  for (size_t a = 0; a < 50; ++a)
    for (size_t b = a + 1; b < 50; ++b) EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
  EXPECT_EQ(pictures[50], pictures[0]);  // series 51 wraps to 14700
}

TEST_F(PictureChartTest, PicturesAndOptionsByMessage) {
  ASSERT_EQ(MakeThree(), 0);
  // A picture for series 2 replaces its own; beyond the series nothing changes.
  Handle mine = NewChartHandle(4);
  ChartPictureBlock block{mine, 0, kElementSeries, 200};  // series 2's reference
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgSetPicture, reinterpret_cast<intptr_t>(&block), nullptr, chart_), 0);
  EXPECT_EQ(SeriesPictureOf(chart_, 2), mine);
  Handle other = NewChartHandle(4);
  const std::vector<uint8_t> third = BytesOf(SeriesPictureOf(chart_, 3));
  ChartPictureBlock beyond{other, 0, kElementSeries, 400};
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgSetPicture, reinterpret_cast<intptr_t>(&beyond), nullptr, chart_), 0);
  EXPECT_EQ(BytesOf(SeriesPictureOf(chart_, 3)), third);
  DisposeChartHandle(other);  // not taken
  ChartPictureBlock get{nullptr, 0, kElementSeries, 200};
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgGetPicture, reinterpret_cast<intptr_t>(&get), nullptr, chart_), 0);
  EXPECT_EQ(get.picture, mine);

  EXPECT_EQ(Options(), (std::vector<int16_t>{8, 0, 0, 0, 25, 1, 2, 0, 1}));
  // Alignment 3 is out of range and stays; the rest is taken.
  SetOptions({8, 0, 2, 100, 10, 3, 1, 2, 0});
  EXPECT_EQ(Options(), (std::vector<int16_t>{8, 0, 2, 100, 10, 1, 1, 2, 0}));
}

TEST_F(PictureChartTest, TheStoredPartIsCheckedAndReadFromEitherOrder) {
  ASSERT_EQ(MakeThree(), 0);
  SetOptions({8, 1, 1, 40, 30, 0, 1, 2, 2});
  const std::vector<uint8_t> stored = Saved();
  ASSERT_GE(stored.size(), size_t(kPicturePartBytes + 2));
  EXPECT_EQ(LoadLE32(stored.data() + kPictureBars), 0u);  // no handle is stored
  EXPECT_EQ(LoadLE32(stored.data() + kPictureList), 0u);
  EXPECT_EQ(LoadLE16(stored.data() + kPicturePartBytes), 3);
  EXPECT_EQ(Restore(stored), 0);
  EXPECT_EQ(Saved(), stored);

  // The copy a machine of the other order wrote: count, lengths, the first
  // five words of each picture, the overlap and the gap swapped.
  std::vector<uint8_t> foreign = stored;
  auto swap16 = [&](size_t at) { std::swap(foreign[at], foreign[at + 1]); };
  auto swap32 = [&](size_t at) {
    std::swap(foreign[at], foreign[at + 3]);
    std::swap(foreign[at + 1], foreign[at + 2]);
  };
  swap16(kPictureOverlap);
  swap16(kPictureGap);
  swap16(kPicturePartBytes);
  size_t at = kPicturePartBytes + 2;
  for (int k = 0; k < 3; ++k) {
    const uint32_t n = LoadLE32(stored.data() + at);
    swap32(at);
    for (size_t w = 0; w < 5 && 2 * w + 2 <= n; ++w) swap16(at + 4 + 2 * w);
    at += 4 + n;
  }
  ChartSwapFlag = true;
  EXPECT_EQ(Restore(foreign), 0);
  ChartSwapFlag = false;
  EXPECT_EQ(Saved(), stored);

  // Parts whose counts or lengths do not match their bytes are refused and
  // the chart keeps what it had.
  std::vector<uint8_t> longer = stored, shorter(stored.begin(), stored.end() - 1), counted = stored,
                       length = stored;
  longer.push_back(0);
  StoreLE16(counted.data() + kPicturePartBytes, 4);
  StoreLE32(length.data() + kPicturePartBytes + 2, 0x7FFFFFF0u);
  for (const auto& bad : {longer, shorter, counted, length, std::vector<uint8_t>(10, 0)})
    EXPECT_EQ(Restore(bad), kChartDamagedPart);
  EXPECT_EQ(Saved(), stored);
}

TEST_F(PictureChartTest, PicturesStretchedAndRepeatedInTheirBars) {
  ASSERT_EQ(Make(3, {{20, 35, 30}, {15, 25, 40}}, {1, 2, 3}, {"A", "B"}), 0);
  Bytes(chart_)[kChartLegend + kLegendShown] = 1;
  Bytes(chart_)[kChart2DGrids + kGridBytes + kGridMajorShown] = 1;
  // Series 1 stretched up at its own width, centred (the defaults); then
  // the whole chart repeated both ways.
  ASSERT_EQ(CallChartTypeHandler(nullptr, ChartMsgLayout, 0, nullptr, chart_), 0);
  Draw();
  GrafPtr stretched = world_;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(stretched), QZ_CHART_GOLDEN, QZ_CHART_IMAGES,
                                     "chart_picture_stretched"));
  SetOptions({8, 0, 0, 0, 25, 1, 1, 2, 2});
  Draw();
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES,
                                     "chart_picture_repeated"));
}

// The options form through a scripted host.
class PictureOptionsFormTest : public PictureChartTest {
 protected:
  void SetUp() override {
    chart_pairs::scripted::Answer(&host_, &script_);
    PictureChartTest::SetUp();
    ASSERT_EQ(MakeThree(), 0);
  }
  void TearDown() override {
    PictureChartTest::TearDown();
    chart_pairs::scripted::gScript = nullptr;
  }
  int32_t RunForm() {
    int32_t accepted = -1;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgOptionsDialog, 0, &accepted, chart_), 0);
    EXPECT_EQ(script_.closed, script_.opened);
    return accepted;
  }
  chart_pairs::scripted::Script script_;
};

TEST_F(PictureOptionsFormTest, StackingSetsTheOverlapAndAcceptanceTakesTheListsAndClampedPercentages) {
  script_.steps = {{"vStack", "vStack"},
                   {"vGap", "", false, false, "vGap", 150},
                   {"vLiAlign", "", false, false, "vLiAlign", 3},
                   {"vLiVert", "", false, false, "vLiVert", 7},
                   {"bOK", "", true, false, "vLiHoriz", 3}};
  EXPECT_EQ(RunForm(), 1);
  EXPECT_EQ(script_.name, "ct_PictureChartOptions");
  EXPECT_EQ(script_.title, "Picture chart options");
  EXPECT_EQ(script_.enabled["vProp"], 1);
  EXPECT_EQ(script_.values["vOver"], 100);  // stacked bars share one place
  // Stacked, overlap 100, the gap clamped to 100; right-aligned, repeated
  // across; a list value outside 1..3 leaves the vertical mode stretched.
  EXPECT_EQ(Options(), (std::vector<int16_t>{8, 0, 1, 100, 100, 2, 2, 2, 1}));
}

TEST_F(PictureOptionsFormTest, TheFormOpensWithTheSettingsAndCancellingKeepsThem) {
  SetOptions({8, 1, 2, 30, 40, 0, 1, 2, 0});
  script_.steps = {{"vStack", "vStack"}, {"bCancel", "", true, true}};
  EXPECT_EQ(RunForm(), 0);
  EXPECT_EQ(script_.values["vGap"], 40);
  EXPECT_EQ(script_.values["vLiAlign"], 1);
  EXPECT_EQ(script_.values["vLiHoriz"], 3);
  EXPECT_EQ(script_.values["vLiVert"], 1);
  EXPECT_EQ(script_.values["vHoriz"], 1);
  EXPECT_EQ(script_.values["vProp"], 0);  // unstacked by the click
  EXPECT_EQ(Options(), (std::vector<int16_t>{8, 1, 2, 30, 40, 0, 1, 2, 0}));
}

}  // namespace picture_test
