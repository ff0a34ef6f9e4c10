// Pie charts: the slices' angles from the category totals, the pie's square
// in its frame, pulled slices, the start angle, outside value labels, a
// slice dragged with the host's event wait, new data, what a pie refuses,
// the stored part in both byte orders and refused when its lengths do not
// match, the options form, and a reviewed image with a pulled slice and
// outside labels.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "chart/engine/chart_elements.h"
#include "chart/types/chart_pie.h"
#include "platform/base/endian.h"
#include "platform/qd/fixed_math.h"
#include "platform/tbx/events.h"
#include "tests/chart/types/chart_type_fixture.h"
#include "tests/chart/types/scripted_chart_form.h"

namespace {

using namespace chart_layout;
using chart_type_fixture::ChartTypeTest;

class PieChartTest : public ChartTypeTest {
 protected:
  // One series, a value per category.
  void MakePie(const std::vector<double>& values) {
    std::vector<std::string> categories;
    for (size_t c = 0; c < values.size(); ++c) categories.push_back(std::string(1, char('A' + c)));
    ASSERT_NO_FATAL_FAILURE(Make(6, {values}, categories));
  }
  Handle Slices() { return SlotHandle(Bytes(chart_) + kPieSlices); }
  std::vector<int16_t> Ends() {
    std::vector<int16_t> ends;
    for (int16_t i = 1; i <= PieSliceCount(Slices()); ++i) {
      const PieSlice s = PieSliceAt(Slices(), i);
      ends.push_back(int16_t(s.start + s.sweep));
    }
    return ends;
  }
  Point Centre() { return Point{S16(Bytes(chart_), kPieCentreV), S16(Bytes(chart_), kPieCentreH)}; }
  int32_t HitAt(int16_t h, int16_t v) {
    int32_t element = 0;
    EXPECT_EQ(HitTestChart(nullptr, &element, Point{v, h}, chart_), 0);
    return element;
  }
};

TEST_F(PieChartTest, SlicesShareTheCircleByCategoryTotals) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<int16_t> ends;
  };
  const Case cases[] = {
      {"totals 1 and 3", {1, 3}, {90, 360}},
      {"seven equal", {2, 2, 2, 2, 2, 2, 2}, {51, 102, 154, 205, 257, 308, 360}},
      {"a negative value by its size", {-1, 3}, {90, 360}},
      {"all zero: the last slice is the circle", {0, 0, 0}, {0, 0, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (chart_ != nullptr) DisposeChartRecord(nullptr, &chart_);
    ASSERT_NO_FATAL_FAILURE(MakePie(c.values));
    EXPECT_EQ(Ends(), c.ends);
  }
  EXPECT_EQ(PieSliceAt(Slices(), 3).start, 0);  // the empty slices start at 0
  EXPECT_EQ(SliceSegments(10), 20);
  EXPECT_EQ(SliceSegments(360), 48);
}

TEST_F(PieChartTest, TheFrameGivesASquareAndSlicesPullOutAlongTheirBisector) {
  MakePie({1, 1, 1, 1});
  const Rect frame{0, 0, 200, 300};
  ASSERT_EQ(SetChartFrame(nullptr, &frame, chart_), 0);
  EXPECT_EQ(S32(Bytes(chart_), kPieRadius), 99 * 65536 + 32768);  // a square of 199
  EXPECT_EQ(Centre().h, 99);
  EXPECT_EQ(Centre().v, 99);
  // Slice 2 (3 to 6 o'clock) pulled out by half the radius: down and to the
  // right along its bisector; its neighbours stay. (The pie shrinks so that
  // the pulled slice keeps to the frame.)
  ASSERT_EQ(SetPieSliceOffset(nullptr, 2, 50, chart_), 0);
  EXPECT_EQ(PieSliceAt(Slices(), 2).offset, 0x8000);
  const Point moved = SliceCentre(chart_, 2);
  const Point centre = Centre();
  const double half = S32(Bytes(chart_), kPieRadius) / 65536.0 / 2;
  EXPECT_NEAR(moved.h - centre.h, half * 0.7071, 1);
  EXPECT_NEAR(moved.v - centre.v, half * 0.7071, 1);
  const Rect bounds = RectAt(Bytes(chart_), kChartBoundsRect);
  EXPECT_LE(bounds.bottom - bounds.top, frame.bottom - frame.top + 3);
  for (int16_t other : {int16_t(1), int16_t(3)})
    EXPECT_EQ(SliceCentre(chart_, other).h, centre.h) << other;
  // A slice number past the last or a negative share changes nothing.
  EXPECT_EQ(SetPieSliceOffset(nullptr, 5, 10, chart_), 0);
  EXPECT_EQ(SetPieSliceOffset(nullptr, 1, -10, chart_), 0);
  EXPECT_EQ(PieSliceAt(Slices(), 1).offset, 0);
  // New data put every slice back.
  ASSERT_EQ(SetChartData(nullptr, chart_type_fixture::SeriesOf({{1, 2, 3, 4}}),
                         chart_type_fixture::NamesOf({"A", "B", "C", "D"}), chart_type_fixture::NamesOf({"S"}), chart_),
            0);
  EXPECT_EQ(PieSliceAt(Slices(), 2).offset, 0);
}

TEST_F(PieChartTest, TheStartAngleTurnsThePieAndTheHandleRefusesAWholeTurn) {
  MakePie({1, 1, 1, 1});
  const Rect frame{0, 0, 200, 200};
  ASSERT_EQ(SetChartFrame(nullptr, &frame, chart_), 0);
  const Point c = Centre();
  EXPECT_EQ(HitAt(int16_t(c.h + 50), int16_t(c.v - 10)), 8 * 65536 + 1);  // just before 3 o'clock
  Handle options = Words({1, 90});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  ASSERT_EQ(Centre().h, c.h);
  // From 3 o'clock clockwise: below it the first slice, above it the last.
  EXPECT_EQ(HitAt(int16_t(c.h + 50), int16_t(c.v + 10)), 8 * 65536 + 1);
  EXPECT_EQ(HitAt(int16_t(c.h + 50), int16_t(c.v - 10)), 8 * 65536 + 4);
  EXPECT_EQ(HitAt(int16_t(c.h + 150), c.v), 0);  // nothing outside the pie
  options = Words({1, 400});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  EXPECT_EQ(S16(Bytes(chart_), kPieStartAngle), 90);
  // Tips name the slice's category; the series is always 1.
  Bytes(chart_)[kChartTips + kTipContents] = 1;
  ChartTipAtBlock tip{};
  tip.v = int16_t(c.v + 10);
  tip.h = int16_t(c.h + 50);
  Send(ChartMsgTipAt, reinterpret_cast<intptr_t>(&tip));
  EXPECT_EQ(tip.category, 1);
  EXPECT_EQ(tip.series, 1);
  EXPECT_EQ(ToText(tip.text), "A");
}

TEST_F(PieChartTest, AnOutsideLabelStandsAFifthOfTheRadiusBeyondTheRim) {
  MakePie({1, 1, 1, 1});
  ASSERT_EQ(SetValueLabels(nullptr, 2, 3, 0, nullptr, chart_), 0);  // outside, category names
  EXPECT_EQ(Bytes(chart_)[kChartLabelPosition], 1);
  int16_t position = -1, display = -1, orientation = -1;
  ASSERT_EQ(GetValueLabels(nullptr, &position, &display, &orientation, nullptr, chart_), 0);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(display, 3);
  LayoutPie(nullptr, 200, 200, chart_);
  // Slice 1's middle is at half past one; its label centred 120 pixels out,
  // the rim at 100.
  const Point c = Centre();
  const double angle = 45.0 * 180.0 / 3.14159265358979 / 57.2750244;  // the pie's own degree
  auto along = [&](double r) {
    return std::make_pair(int16_t(c.h + std::lround(r * std::cos(angle * 3.14159265358979 / 180))),
                          int16_t(c.v - std::lround(r * std::sin(angle * 3.14159265358979 / 180))));
  };
  const auto label = along(120), rim = along(96);
  EXPECT_EQ(HitAt(label.first, label.second), 9 * 65536 + 1);
  EXPECT_EQ(HitAt(rim.first, rim.second), 8 * 65536 + 1);
}

// The host's event wait: the mouse moves through the points, then the
// button comes up (also when the script is empty, so no drag can hang).
std::deque<Point> gDragPoints;
Point gLastDragPoint{0, 0};
void AnswerEventWait(EntryParamBlock* b) {
  EXPECT_EQ(b->long2, 2);  // two ticks of sleep
  auto* event = static_cast<EventRecord*>(b->handle);
  event->kind = kNullEvent;
  if (!gDragPoints.empty()) {
    gLastDragPoint = gDragPoints.front();
    gDragPoints.pop_front();
  } else {
    event->kind = kMouseUp;
  }
  event->point = gLastDragPoint;
  b->long4 = 1;
}

TEST_F(PieChartTest, ASliceDraggedFollowsTheMouseOutwardsAndStopsAtTheCentreAndTheLegendMoves) {
  host_.answers[EX_EVENT_WAIT] = AnswerEventWait;
  MakePie({1, 1, 1, 1});
  Put16(Bytes(chart_), kPieStartAngle, 135);  // slice 1 points straight down
  LayoutPie(nullptr, 200, 200, chart_);
  Put16(Bytes(chart_), kChartSelKind, 8);
  Put16(Bytes(chart_), kChartSelIndex, 1);
  const Point press{150, 100};
  gLastDragPoint = press;
  gDragPoints = {Point{160, 130}, Point{170, 100}};  // sideways movement does not count
  EXPECT_TRUE(TrackChartDrag(nullptr, 0, 0, press, chart_));
  EXPECT_EQ(PieSliceAt(Slices(), 1).offset, FixedRatio(20, 100));
  // Up past the centre: back in place.
  gLastDragPoint = press;
  gDragPoints = {Point{0, 100}};
  EXPECT_TRUE(TrackChartDrag(nullptr, 0, 0, press, chart_));
  EXPECT_EQ(PieSliceAt(Slices(), 1).offset, 0);
  // The legend follows the same wait: moved by the mouse's movement.
  ASSERT_EQ(ShowChartLegend(nullptr, 1, chart_), 0);
  Put16(Bytes(chart_), kChartSelKind, 2);
  const Rect before = RectAt(Bytes(chart_), kChartLegend + kLegendRect);
  gLastDragPoint = press;
  gDragPoints = {Point{140, 90}};
  EXPECT_TRUE(TrackChartDrag(nullptr, 0, 0, press, chart_));
  const Rect after = RectAt(Bytes(chart_), kChartLegend + kLegendRect);
  EXPECT_EQ(after.left - before.left, -10);
  EXPECT_EQ(after.top - before.top, -10);
  // A host that does not answer the wait ends a drag at once.
  host_.answers.erase(EX_EVENT_WAIT);
  Put16(Bytes(chart_), kChartSelKind, 8);
  EXPECT_FALSE(TrackChartDrag(nullptr, 0, 0, press, chart_));
}

TEST_F(PieChartTest, APieRefusesDatesDepthAndPictures) {
  MakePie({1, 2});
  for (int16_t message : {int16_t(23), int16_t(24), int16_t(30), int16_t(31), int16_t(34)}) {
    int16_t error = 0;
    Send(message, 0, &error);
    EXPECT_EQ(error, kChartNotServed) << message;
  }
  EXPECT_EQ(SetChartDepth(nullptr, 4, 4, chart_), kChartNotServed);
  DisposeChartRecord(nullptr, &chart_);
  ASSERT_EQ(CreateSampleChart(nullptr, 2, &kWorld, &chart_), 0);
  Bytes(chart_)[kChartScaleKind] = 2;
  EXPECT_EQ(ChangeChartType(nullptr, 6, chart_), kChartDatesRefused);
  EXPECT_EQ(Bytes(chart_)[kChartType], 2);
}

TEST_F(PieChartTest, TheStoredPartComesBackInEitherByteOrderAndBadLengthsAreRefused) {
  MakePie({1, 3});
  Put16(Bytes(chart_), kPieStartAngle, 30);
  ASSERT_EQ(SetPieSliceOffset(nullptr, 2, 25, chart_), 0);
  Handle part = nullptr;
  ASSERT_EQ(SaveChartPart(nullptr, &part, chart_), 0);
  const std::vector<uint8_t> saved = BytesOf(part);
  ASSERT_EQ(saved.size(), 20u + 4 + 2 + 2 * 8);
  EXPECT_EQ(S32(saved.data(), 0), 0);    // the handle slot
  EXPECT_EQ(S32(saved.data(), 20), 18);  // the slice list's length
  EXPECT_EQ(S16(saved.data(), 24), 2);
  Handle copy = nullptr;
  ASSERT_EQ(DuplicateChartRecord(nullptr, chart_, &copy), 0);
  ASSERT_EQ(LoadChartPart(nullptr, part, copy), 0);
  Handle again = nullptr;
  ASSERT_EQ(SaveChartPart(nullptr, &again, copy), 0);
  EXPECT_EQ(BytesOf(again), saved);
  DisposeChartHandle(again);

  // The other machine's copy: every number turned.
  std::vector<uint8_t> foreign = saved;
  auto turn32 = [&](size_t at) { StoreLE32(foreign.data() + at, ByteSwap32(LoadLE32(foreign.data() + at))); };
  auto turn16 = [&](size_t at) { StoreLE16(foreign.data() + at, ByteSwap16(LoadLE16(foreign.data() + at))); };
  turn32(4);
  for (size_t at : {8u, 10u, 12u}) turn16(at);
  turn32(20);
  turn16(24);
  for (size_t k = 0; k < 2; ++k) {
    turn32(26 + 8 * k);
    turn16(30 + 8 * k);
    turn16(32 + 8 * k);
  }
  Handle swapped = NewChartHandle(int32_t(foreign.size()));
  std::memcpy(*swapped, foreign.data(), foreign.size());
  ChartSwapFlag = true;
  EXPECT_EQ(LoadChartPart(nullptr, swapped, copy), 0);
  ChartSwapFlag = false;
  ASSERT_EQ(SaveChartPart(nullptr, &again, copy), 0);
  EXPECT_EQ(BytesOf(again), saved);
  DisposeChartHandle(again);
  DisposeChartHandle(swapped);

  // Short, oversized, a length that is not the bytes', a count that is not
  // the length's: refused.
  struct Bad {
    const char* what;
    int32_t size;
    uint32_t length;
    int16_t count;
  };
  for (const Bad& b : {Bad{"short", 25, 18, 2}, Bad{"oversized", 60, 18, 2}, Bad{"length past the end", 42, 99, 2},
                       Bad{"count past the list", 42, 18, 40}, Bad{"negative count", 42, 18, -1}}) {
    SCOPED_TRACE(b.what);
    std::vector<uint8_t> bytes = saved;
    bytes.resize(size_t(b.size), 0);
    if (b.size >= 24) StoreLE32(bytes.data() + 20, b.length);
    if (b.size >= 26) StoreLE16(bytes.data() + 24, uint16_t(b.count));
    Handle bad = NewChartHandle(b.size);
    std::memcpy(*bad, bytes.data(), bytes.size());
    EXPECT_EQ(LoadChartPart(nullptr, bad, copy), kChartDamagedPart);
    DisposeChartHandle(bad);
  }
  DisposeChartHandle(part);
  DisposeChartRecord(nullptr, &copy);
}

TEST_F(PieChartTest, APulledSliceWithOutsideLabelsAndTheLegend) {
  MakePie({30, 20, 25, 15, 10});
  ASSERT_EQ(SetValueLabels(nullptr, 2, 3, 0, nullptr, chart_), 0);
  ASSERT_EQ(ShowChartLegend(nullptr, 1, chart_), 0);
  Handle options = Words({1, 20});
  ASSERT_EQ(SetChartOptions(nullptr, options, chart_), 0);
  DisposeChartHandle(options);
  ASSERT_EQ(SetPieSliceOffset(nullptr, 2, 30, chart_), 0);
  DrawInFrame(Rect{20, 20, 240, 300});
  EXPECT_TRUE(Golden("chart_pie_pulled_slice"));
}

class PieOptionsFormTest : public PieChartTest {
 protected:
  void SetUp() override {
    PieChartTest::SetUp();
    scripted_chart_form::Install(host_, &form_);
    ASSERT_NO_FATAL_FAILURE(MakePie({1, 2, 3}));
  }
  void TearDown() override {
    scripted_chart_form::Current() = nullptr;
    PieChartTest::TearDown();
  }
  scripted_chart_form::Form form_;
};

TEST_F(PieOptionsFormTest, TheFormTakesTheAngleAsTyped) {
  Put16(Bytes(chart_), kPieStartAngle, 45);
  form_.turns = {{"", "vAngle", false, false, "vAngle", 400}, {"", "bOK", true, false}};
  EXPECT_EQ(Send(ChartMsgOptionsDialog), 1);
  EXPECT_EQ(form_.openedName, "ct_PieOptions");
  EXPECT_EQ(form_.title, "Pie chart options");
  EXPECT_EQ(form_.beforeOpen["vAngle"], 45);
  EXPECT_EQ(S16(Bytes(chart_), kPieStartAngle), 400);
  form_.turns = {{"", "vAngle", false, false, "vAngle", 10}, {"", "bCancel", true, true}};
  EXPECT_EQ(Send(ChartMsgOptionsDialog), 0);
  EXPECT_EQ(S16(Bytes(chart_), kPieStartAngle), 400);
}

}  // namespace
