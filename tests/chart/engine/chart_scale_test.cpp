// The data range and the automatic value scale: linear, logarithmic and
// date axes, fixed settings and the caller's label check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_scale.h"
#include "tests/chart/chart_test_series.h"

using namespace chart_layout;

namespace {

const Rect kScaleFrame{0, 0, 200, 300};

class ChartScaleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateSampleChart(nullptr, 2, &kScaleFrame, &chart_), 0); }
  void TearDown() override { DisposeChartRecord(nullptr, &chart_); }

  // Replaces the chart's series with real values, one row per series.
  void SetSeries(const std::vector<std::vector<double>>& rows) { ReplaceChartSeries(chart_, rows); }
  void SetData(double lo, double hi) {
    PutReal(Bytes(chart_), kChartDataMin, lo);
    PutReal(Bytes(chart_), kChartDataMax, hi);
  }
  // Automatic flags: minimum, maximum, minor, major.
  void SetAuto(int a, int b, int c, int d) {
    uint8_t* p = Bytes(chart_);
    p[kChartAutoFlags] = uint8_t(a);
    p[kChartAutoFlags + 1] = uint8_t(b);
    p[kChartAutoFlags + 2] = uint8_t(c);
    p[kChartAutoFlags + 3] = uint8_t(d);
  }
  void SetTickLabels(bool shown) { Bytes(chart_)[kChart2DLabels + kLabelBytes + kLabelPosition] = shown ? 1 : 0; }
  double R(int32_t at) const { return Real(Bytes(chart_), at); }
  int16_t Kind(int32_t at) const { return S16(Bytes(chart_), at); }

  Handle chart_ = nullptr;
};

TEST_F(ChartScaleTest, DataRangeBySideBySideAndStacking) {
  struct Case {
    std::vector<std::vector<double>> rows;
    int16_t stacking;
    double lo, hi;
  };
  const Case cases[] = {
      {{{3, 50, 95}, {10, 20, 30}}, kSideBySide, 3, 95},
      {{{0, 0}, {0, 0}}, kSideBySide, 0, 1},                // all zeros
      {{{0, 0}, {0, 0}}, kStacked100, 0, 1},
      {{{1, 2}, {3, 4}}, kStacked, 0, 6},                    // positive stacks reach down to 0
      {{{5, -2}, {-3, -4}}, kStacked, -6, 5},               // negatives summed apart
      {{{5, -2}, {-3, 4}}, kStacked100, -100, 100},
      {{{5, 2}, {3, 4}}, kStacked100, 0, 100},
      {{{-5, -2}}, kStacked100, -100, 0},
      {{{1e-120, 0}}, kSideBySide, 0, 1},                   // a tiny limit is 0
      {{}, kSideBySide, 0, 1},                               // no series at all
  };
  for (const Case& c : cases) {
    SetSeries(c.rows);
    ComputeValueRange(nullptr, c.stacking, chart_);
    EXPECT_EQ(R(kChartDataMin), c.lo) << "stacking " << c.stacking << ", row count " << c.rows.size();
    EXPECT_EQ(R(kChartDataMax), c.hi) << "stacking " << c.stacking << ", row count " << c.rows.size();
  }
}

TEST_F(ChartScaleTest, DataRangeOfALogScaleIsInExponents) {
  SetSeries({{10, 1000, 0}});
  Bytes(chart_)[kChartScaleKind] = 1;
  ComputeValueRange(nullptr, kSideBySide, chart_);
  EXPECT_DOUBLE_EQ(R(kChartDataMin), 0);  // 0 and below read as exponent 0
  EXPECT_DOUBLE_EQ(R(kChartDataMax), 3);
}

TEST(ChartScaleBase, PowersOfTen) {
  struct Case {
    double lo, hi, base;
  };
  for (const Case& c : {Case{3, 95, 10}, Case{0, 100, 10}, Case{-0.05, 0.01, 0.01}, Case{0, 0, 0.1},
                        Case{-250, 20, 100}, Case{0, 1, 0.1}}) {
    EXPECT_DOUBLE_EQ(ChooseScaleBase(c.lo, c.hi), c.base) << c.lo << ".." << c.hi;
  }
}

TEST_F(ChartScaleTest, LinearScaleGrowsTheUnitUntilTicksAreApart) {
  struct Case {
    double lo, hi;
    int16_t length;
    double min, max, major;
  };
  // 3..95 on 300 px: units 1, 2 and 5 give ticks closer than 16 px; 10 fits.
  for (const Case& c : {Case{3, 95, 300, 0, 100, 10}, Case{3, 95, 3000, 3, 95, 1}, Case{-12, 7, 200, -12, 8, 2},
                        Case{0, 1, 100, 0, 1, 0.2}, Case{3, 95, 2, 0, 100, 100}}) {
    SetTickLabels(false);
    SetAuto(1, 1, 1, 1);
    SetData(c.lo, c.hi);
    FitValueScale(nullptr, nullptr, nullptr, c.length, 16, chart_, nullptr);
    EXPECT_DOUBLE_EQ(R(kChartAxisMin), c.min) << c.lo << ".." << c.hi << " on " << c.length;
    EXPECT_DOUBLE_EQ(R(kChartAxisMax), c.max) << c.lo << ".." << c.hi << " on " << c.length;
    EXPECT_DOUBLE_EQ(R(kChartMajorCount), c.major) << c.lo << ".." << c.hi << " on " << c.length;
    EXPECT_EQ(Kind(kChartMajorKind), kUnitNumber);
    EXPECT_DOUBLE_EQ(R(kChartScale), c.length / (c.max - c.min));
    EXPECT_DOUBLE_EQ(R(kChartMinorCount), c.major * 0.2);
  }
  // 30 pixels per major unit in the first case.
  SetData(3, 95);
  FitValueScale(nullptr, nullptr, nullptr, 300, 16, chart_, nullptr);
  EXPECT_DOUBLE_EQ(R(kChartMajorCount) * R(kChartScale), 30);
}

TEST_F(ChartScaleTest, FixedSettingsAreKept) {
  SetTickLabels(false);
  SetData(3, 95);
  // A fixed major unit: the maximum rounds up to it, no other unit is tried.
  SetAuto(1, 1, 0, 0);
  PutReal(Bytes(chart_), kChartMajorCount, 7);
  PutReal(Bytes(chart_), kChartMinorCount, 3.5);
  FitValueScale(nullptr, nullptr, nullptr, 30, 16, chart_, nullptr);
  EXPECT_DOUBLE_EQ(R(kChartAxisMin), 0);
  EXPECT_DOUBLE_EQ(R(kChartAxisMax), 98);
  EXPECT_DOUBLE_EQ(R(kChartMajorCount), 7);
  EXPECT_DOUBLE_EQ(R(kChartMinorCount), 3.5);

  // A fixed maximum below the data: the minimum becomes maximum - 1.
  SetAuto(1, 0, 1, 1);
  PutReal(Bytes(chart_), kChartAxisMax, 2);
  FitValueScale(nullptr, nullptr, nullptr, 300, 16, chart_, nullptr);
  EXPECT_DOUBLE_EQ(R(kChartAxisMin), 1);
  EXPECT_DOUBLE_EQ(R(kChartAxisMax), 2);
  EXPECT_DOUBLE_EQ(R(kChartScale), 300);

  // Both fixed and crossed: the maximum follows the minimum.
  SetAuto(0, 0, 1, 1);
  PutReal(Bytes(chart_), kChartAxisMin, 50);
  PutReal(Bytes(chart_), kChartAxisMax, 40);
  FitValueScale(nullptr, nullptr, nullptr, 300, 16, chart_, nullptr);
  EXPECT_DOUBLE_EQ(R(kChartAxisMin), 50);
  EXPECT_DOUBLE_EQ(R(kChartAxisMax), 51);
}

// A label check that reports overlap while majors are under 40 px apart.
int g_checks = 0;
bool g_overlapGiven = true;
void WideLabels(ChartDocument*, int16_t draw, bool* overlap, Rect* bounds, Handle chart) {
  ++g_checks;
  EXPECT_EQ(draw, 0);
  g_overlapGiven = overlap != nullptr;
  if (overlap != nullptr) *overlap = Real(Bytes(chart), kChartMajorCount) * Real(Bytes(chart), kChartScale) < 40;
  if (bounds != nullptr) *bounds = Rect{1, 2, 3, 4};
}

TEST_F(ChartScaleTest, TickLabelsDecideTheFit) {
  SetTickLabels(true);
  SetAuto(1, 1, 1, 1);
  SetData(3, 95);
  Rect bounds{9, 9, 9, 9};
  g_checks = 0;
  FitValueScale(nullptr, WideLabels, &bounds, 300, 16, chart_, nullptr);
  EXPECT_EQ(g_checks, 5);  // 1, 2, 5, 10 crowd; 20 fits
  EXPECT_DOUBLE_EQ(R(kChartMajorCount), 20);
  EXPECT_DOUBLE_EQ(R(kChartAxisMax), 100);

  // The log scale measures its labels once, and only when bounds are asked for.
  Bytes(chart_)[kChartScaleKind] = 1;
  g_checks = 0;
  FitValueScale(nullptr, WideLabels, nullptr, 300, 16, chart_, nullptr);
  EXPECT_EQ(g_checks, 0);
  FitValueScale(nullptr, WideLabels, &bounds, 300, 16, chart_, nullptr);
  EXPECT_EQ(g_checks, 1);
  EXPECT_FALSE(g_overlapGiven);
  EXPECT_EQ(bounds.right, 4);

  // An unknown kind leaves everything but the cleared bounds.
  Bytes(chart_)[kChartScaleKind] = 7;
  FitValueScale(nullptr, WideLabels, &bounds, 300, 16, chart_, nullptr);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 0);
}

TEST_F(ChartScaleTest, LogScaleKeepsOneDecade) {
  SetTickLabels(false);
  Bytes(chart_)[kChartScaleKind] = 1;
  SetAuto(1, 1, 0, 0);  // a fixed major unit is overruled
  PutReal(Bytes(chart_), kChartMajorCount, 5);
  SetData(0.3, 2.5);
  FitValueScale(nullptr, nullptr, nullptr, 300, 16, chart_, nullptr);
  EXPECT_DOUBLE_EQ(R(kChartMajorCount), 1);
  EXPECT_DOUBLE_EQ(R(kChartMinorCount), 0.2);
  EXPECT_DOUBLE_EQ(R(kChartAxisMin), 0);
  EXPECT_DOUBLE_EQ(R(kChartAxisMax), 3);
  EXPECT_DOUBLE_EQ(R(kChartScale), 100);
}

TEST_F(ChartScaleTest, DateScales) {
  struct Case {
    int16_t d0, m0, y0, d1, m1, y1;
    int16_t length;
    int16_t major;
    double count;
    int16_t minor;
    double minorCount;
    int16_t minD, minM, minY, maxD, maxM, maxY;
  };
  const Case cases[] = {
      // 1-20 January on a long axis: days, from 31 December before.
      {1, 1, 2026, 20, 1, 2026, 400, kDateUnitDays, 1, kDateUnitDays, 1, 31, 12, 2025, 20, 1, 2026},
      // The same on 150 px: days crowd (7.5 px); weeks from 25 December fit.
      {1, 1, 2026, 20, 1, 2026, 150, kDateUnitWeeks, 1, kDateUnitWeeks, 1, 25, 12, 2025, 22, 1, 2026},
      // A span far too long for the axis: after 10000 years the span's own
      // step (1000 years) stays although it does not fit.
      {1, 1, 2000, 1, 1, 30000, 10, kDateUnitYears, 1000, kDateUnitYears, 200, 1, 1, 1000, 1, 1, 30000},
  };
  for (const Case& c : cases) {
    SetTickLabels(false);
    Bytes(chart_)[kChartScaleKind] = 2;
    SetAuto(1, 1, 1, 1);
    SetData(DayNumberFromDate(nullptr, c.d0, c.m0, c.y0), DayNumberFromDate(nullptr, c.d1, c.m1, c.y1));
    Bytes(chart_)[kChart2DAxes + kAxisFixedCrossing] = 0;
    FitValueScale(nullptr, nullptr, nullptr, c.length, 16, chart_, nullptr);
    const std::string what = std::to_string(c.y0) + ".." + std::to_string(c.y1) + " on " + std::to_string(c.length);
    EXPECT_EQ(Kind(kChartMajorKind), c.major) << what;
    EXPECT_DOUBLE_EQ(R(kChartMajorCount), c.count) << what;
    EXPECT_EQ(Kind(kChartMinorKind), c.minor) << what;
    EXPECT_DOUBLE_EQ(R(kChartMinorCount), c.minorCount) << what;
    EXPECT_DOUBLE_EQ(R(kChartAxisMin), DayNumberFromDate(nullptr, c.minD, c.minM, c.minY)) << what;
    EXPECT_DOUBLE_EQ(R(kChartAxisMax), DayNumberFromDate(nullptr, c.maxD, c.maxM, c.maxY)) << what;
    EXPECT_DOUBLE_EQ(R(kChartCrossingValue), R(kChartAxisMin)) << what;  // the category axis follows
  }
}

TEST(ChartScaleMinorDates, MinorUnitsDivideTheMajor) {
  // years up to 4 -> months; otherwise divided by 7, 5, 3 or 2.
  Handle chart = nullptr;
  ASSERT_EQ(CreateSampleChart(nullptr, 2, &kScaleFrame, &chart), 0);
  ValueScaleView view;
  MakeValueScaleView(chart, &view);
  view.scaleKind = 2;
  view.autoMinimum = view.autoMaximum = view.autoMinor = 1;
  view.autoMajor = 0;
  struct Case {
    int16_t unit;
    double count;
    int16_t minor;
    double minorCount;
  };
  for (const Case& c : {Case{kDateUnitWeeks, 2, kDateUnitWeeks, 1}, Case{kDateUnitMonths, 6, kDateUnitMonths, 2},
                        Case{kDateUnitYears, 10, kDateUnitYears, 2}, Case{kDateUnitDays, 1, kDateUnitDays, 1},
                        Case{kDateUnitYears, 3, kDateUnitMonths, 6}, Case{kDateUnitDays, 14, kDateUnitDays, 2},
                        Case{kDateUnitDays, 9, kDateUnitDays, 3}}) {
    view.dataMinimum = DayNumberFromDate(nullptr, 1, 1, 2000);
    view.dataMaximum = DayNumberFromDate(nullptr, 1, 1, 2030);
    Put16(Bytes(chart), kChartMajorKind, c.unit);
    PutReal(Bytes(chart), kChartMajorCount, c.count);
    FitValueScale(nullptr, nullptr, nullptr, 300, 16, chart, &view);
    EXPECT_EQ(S16(Bytes(chart), kChartMinorKind), c.minor) << c.unit << "x" << c.count;
    EXPECT_DOUBLE_EQ(Real(Bytes(chart), kChartMinorCount), c.minorCount) << c.unit << "x" << c.count;
  }
  DisposeChartRecord(nullptr, &chart);
}

}  // namespace
