// Values the objects of a list share, walked into groups where the
// attribute is their members', the current values the menus mark (the
// selection first, else the defaults), and the small object forms answered
// by a scripted host.
#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_globals.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/engine/chart_layouts.h"
#include "chart/document/chart_attributes.h"
#include "chart/forms/chart_common_values.h"
#include "chart/forms/chart_object_dialogs.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/text_edit.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/fake_host.h"
#include "tests/chart/types/scripted_chart_form.h"

using namespace chart_layout;

namespace {

// Document units run 1024 to the point, so 100 * kValuesPoint is 100 points. Line widths use the
// same scale: 256 is a quarter point and 2048 is two points.
constexpr int32_t kValuesPoint = 1024;

class CommonValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
  }
  // Hands back the same handle it was given, so a builder call can be nested inside it and the
  // object kept in a variable. Builders alone leave the object off the page.
  Handle Add(Handle object) {
    EXPECT_EQ(AddObjectToChart(d_, object), 0);
    return object;
  }
  // The width is written straight into the shape record after creation because NewRectangleObject
  // takes a radius but no width.
  Handle Rectangle(int32_t radius, int16_t width = 256) {
    Handle object = nullptr;
    EXPECT_EQ(NewRectangleObject(d_, ObjectRect{100 * kValuesPoint, 0, 0, 100 * kValuesPoint}, radius, &object), 0);
    Put16(Bytes(object), kShapeLineWidth, uint16_t(width));
    return object;
  }
  Handle Line(int16_t width = 256) {
    Handle object = nullptr;
    EXPECT_EQ(NewLineObject(d_, DocPoint{0, 0}, DocPoint{0, 50 * kValuesPoint}, &object), 0);
    Put16(Bytes(object), kShapeLineWidth, uint16_t(width));
    return object;
  }
  // The style is set while the record is still empty, and "Text" is inserted afterwards, so the
  // characters take the font and size that the tests later read back.
  Handle Text(int16_t font, int16_t size) {
    const Rect r{0, 0, 40, 200};
    TextEditRecord* te = NewStyledText(&r, &r);
    TextEditStyle style{};
    style.font = font, style.size = size;
    TextEditSetStyle(kTextEditAll, &style, false, te);
    TextEditInsert("Text", 4, te);
    Handle object = nullptr;
    EXPECT_EQ(NewTextObject(d_, te, ObjectRect{40 * kValuesPoint, 0, 0, 200 * kValuesPoint}, &object), 0);
    return object;
  }
  // Members are passed in without Add, so the page reaches them through the group alone. The list
  // goes to the group and is not disposed here.
  Handle Group(std::vector<Handle> members) {
    Handle list = nullptr, group = nullptr;
    EXPECT_EQ(NewChartObjectList(0, &list), 0);
    for (Handle m : members) EXPECT_EQ(AppendToChartObjectList(m, list), 0);
    EXPECT_EQ(NewGroupObject(d_, list, &group), 0);
    return group;
  }
  // Clears the flag on each page object before setting the wanted ones, then rebuilds the
  // document's selection from the flags. An empty argument therefore leaves nothing selected,
  // which is how a test gets back to the defaults.
  void Select(std::vector<Handle> objects) {
    SetListSelected(false, d_->objects);
    for (Handle o : objects) SetObjectSelected(true, o);
    RebuildSelection(d_);
  }
  // A list block over the objects (the page owns them).
  struct Listed {
    explicit Listed(std::vector<Handle> objects) {
      EXPECT_EQ(NewChartObjectList(0, &list), 0);
      for (Handle o : objects) EXPECT_EQ(AppendToChartObjectList(o, list), 0);
    }
    // Frees the list block but not the objects in it. Disposing of those here would leave the page
    // holding dead handles.
    ~Listed() { DisposeListShell(&list); }
    Handle list = nullptr;
  };

  // Declared ahead of package_, which is constructed with its address, so the host also outlives
  // the package on destruction.
  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
};

TEST_F(CommonValuesTest, CornerRadiusOfTheSelectionOrTheDefault) {
  SetDefaultCornerRadius(d_, 7 * kValuesPoint);
  EXPECT_EQ(CurrentCornerRadius(d_), 7 * kValuesPoint);  // nothing selected
  Handle rounded = Add(Rectangle(12 * kValuesPoint)), other = Add(Rectangle(3 * kValuesPoint)), line = Add(Line());
  // The line has no corner radius and is passed over, so the rectangle's 12 points stand. Radii of
  // 12 and 3 then give -1, and so does the line alone: the default of 7 is used when nothing is
  // selected, not when the selection lacks the attribute.
  Select({rounded, line});
  EXPECT_EQ(CurrentCornerRadius(d_), 12 * kValuesPoint);
  Select({rounded, other});
  EXPECT_EQ(CurrentCornerRadius(d_), -1);
  Select({line});
  EXPECT_EQ(CurrentCornerRadius(d_), -1);
}

TEST_F(CommonValuesTest, OutcomesOverGroupsAndKindsWithoutTheAttribute) {
  Handle rect = Add(Rectangle(0, 2048));
  Handle group = Add(Group({Line(2048)}));
  Handle text = Add(Text(3, 12));
  int32_t width = 0;
  {
    Listed l({rect, group, text});
    // The text's frame counts: a quarter pixel, so the three differ.
    EXPECT_EQ(CommonLineWidth(d_, &width, l.list), kCommonDiffer);
    EXPECT_EQ(width, -1);
  }
  {
    // The group itself has no width; the line inside it supplies 2048, which equals the
    // rectangle's.
    Listed l({rect, group});
    EXPECT_EQ(CommonLineWidth(d_, &width, l.list), kCommonAgree);
    EXPECT_EQ(width, 2048);
  }
  int32_t colour = 0;
  {
    Listed l({group});
    // The group holds just a line, which has no fill. The outcome is absent rather than different,
    // yet the output is still set to kMixedColour, so the colour by itself does not tell the two
    // apart.
    EXPECT_EQ(CommonFillColour(d_, &colour, l.list), kCommonAbsent);
    EXPECT_EQ(colour, kMixedColour);
  }
  // -90 and 270 are the same turn, so they must agree, and the common value comes back as 270.
  SetObjectAngle(-90, rect);
  Handle turned = Add(Rectangle(0));
  SetObjectAngle(270, turned);
  int16_t angle = 0;
  Listed l({rect, turned});
  EXPECT_EQ(CommonRotation(d_, &angle, l.list), kCommonAgree);
  EXPECT_EQ(angle, 270);
}

TEST_F(CommonValuesTest, TextStylePartsDifferOnTheirOwn) {
  Handle a = Add(Text(3, 12)), b = Add(Text(3, 14));
  // Both texts use font 3 but their sizes are 12 and 14, so one part is shared while the other
  // gives -1.
  Select({a, b});
  EXPECT_EQ(CurrentTextFont(d_), 3);
  EXPECT_EQ(CurrentTextSize(d_), -1);
  Select({});
  EXPECT_EQ(CurrentTextSize(d_), DefaultTextStyleOf(d_).size);
}

class ObjectFormTest : public CommonValuesTest {
 protected:
  void SetUp() override {
    CommonValuesTest::SetUp();
    scripted_chart_form::Install(host_, &form_);
  }
  // form_ is a member and goes away with the fixture, so the global pointer to it must be cleared
  // first.
  void TearDown() override { scripted_chart_form::Current() = nullptr; }
  scripted_chart_form::Form form_;
};

TEST_F(ObjectFormTest, LineWidthShowsWholePointsAndTakesThemBack) {
  form_.turns.push_back({"", "bOK", true, false, "", 0});
  // 1536 units are 1.5 points, shown as 2. Accepting without typing writes back 2 * 1024 = 2048,
  // so OK rounds a fractional width.
  int32_t width = 1536;
  ASSERT_TRUE(AskLineWidth(&width));
  EXPECT_EQ(form_.openedName, "ct_LineWidth");
  EXPECT_EQ(form_.beforeOpen["vWidth"], 2);
  EXPECT_EQ(width, 2048);
  // An empty script cancels: the width stays.
  width = 1536;
  EXPECT_FALSE(AskLineWidth(&width));
  EXPECT_EQ(width, 1536);
  EXPECT_EQ(form_.closed, 2);
}

TEST_F(ObjectFormTest, AlignmentStartsWithNoModeAndReadsTheButtons) {
  form_.turns.push_back({"", "bOK", true, false, "", 0});
  // The 9s are outside the modes, so reading 0 afterwards proves that accepting with no button
  // pressed writes both values.
  int16_t h = 9, v = 9;
  ASSERT_TRUE(AskAlignment(&h, &v));
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
  // The digit in a button's name is its mode: h3 gives 3 and v2 gives 2.
  form_.turns.push_back({"", "", false, false, "h3", 1});
  form_.turns.push_back({"", "bOK", true, false, "v2", 1});
  ASSERT_TRUE(AskAlignment(&h, &v));
  EXPECT_EQ(h, 3);
  EXPECT_EQ(v, 2);
}

std::vector<uint32_t> Pixels(const gfx::Surface& s) {
  std::vector<uint32_t> out;
  // Copies Width() pixels from each row, so whatever a row may hold beyond its width stays out of
  // the comparison.
  for (int32_t v = 0; v < s.Height(); ++v) out.insert(out.end(), s.Row(v), s.Row(v) + s.Width());
  return out;
}

// The samples follow their forms as the host reports the changes to the
// forms' filters: the typed radius, the clicked alignment buttons. What the
// host's area routine draws for "us1" is compared with the sample drawn
// directly.
TEST_F(ObjectFormTest, TheSamplesFollowTheChangesTheirFiltersHear) {
  const Rect bounds{0, 0, 60, 120}, area{4, 4, 56, 116};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  // Both lambdas draw into the same world, so each erases it first and returns a copy of the
  // pixels. The name is a length-prefixed string: 3, then "us1".
  auto shown = [&] {
    EraseRectArea(&bounds);
    EventRecord draw{};
    draw.kind = 6;
    const uint8_t name[] = {3, 'u', 's', '1'};
    int32_t data = 0;
    ChartUserAreaRoutine(&data, name, &area, &draw);
    return Pixels(*PortSurface(world));
  };
  auto expected = [&](auto drawSample) {
    EraseRectArea(&bounds);
    drawSample();
    return Pixels(*PortSurface(world));
  };
  form_.reportsToFilter = true;
  int turn = 0;
  form_.atTurn = [&] {
    // The radius is typed in the first turn, so the second is the earliest point where the sample
    // can show 12 while the form is still open.
    if (++turn != 2) return;
    EXPECT_EQ(shown(), expected([&] { DrawCornerSample(area, 12); }));
  };
  form_.turns.push_back({"", "", false, false, "vRound", 12});
  form_.turns.push_back({"", "bOK", true, false, "", 0});
  int32_t radius = 2048;
  ASSERT_TRUE(AskCornerRadius(&radius));
  EXPECT_EQ(radius, 12 * 1024);

  // The counter is shared by both runs and must restart. Here two buttons are clicked, h3 and then
  // v1, so the comparison waits for the third turn.
  turn = 0;
  form_.atTurn = [&] {
    if (++turn != 3) return;
    EXPECT_EQ(shown(), expected([&] { DrawAlignmentSample(area, 3, 1); }));
  };
  form_.turns.push_back({"h3", "", false, false, "", 0});
  form_.turns.push_back({"v1", "", false, false, "", 0});
  form_.turns.push_back({"", "", true, true, "", 0});
  int16_t h = 9, v = 9;
  EXPECT_FALSE(AskAlignment(&h, &v));
  // Without this check, a form that ended early would pass without the samples having been
  // compared.
  EXPECT_EQ(turn, 3);
  // The lambda refers to locals of this test, while form_ outlives them.
  form_.atTurn = nullptr;
  DisposeOffscreenWorld(world);
}

// The forms' samples: square and round corners, then the alignments 0/0,
// left/top, centres and right/bottom.
TEST(ObjectFormSamples, CornersAndAlignments) {
  const Rect bounds{0, 0, 140, 400};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&bounds);
  DrawCornerSample(Rect{0, 0, 60, 100}, 0);
  DrawCornerSample(Rect{70, 0, 130, 100}, 12);
  const int16_t modes[4][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  for (int k = 0; k < 4; ++k) {
    // Two columns 145 apart and two rows 70 apart. The last sample, k = 3, starts at left 255 and
    // top 70 and ends at 391 and 134, inside the 400 by 140 world.
    const int16_t left = int16_t(110 + (k % 2) * 145), top = int16_t((k / 2) * 70);
    DrawAlignmentSample(Rect{top, left, int16_t(top + 64), int16_t(left + 136)}, modes[k][0], modes[k][1]);
  }
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_object_form_samples"));
  DisposeOffscreenWorld(world);
}

TEST(PointsShownFor, RoundsHalvesAwayFromZero) {
  struct Case {
    int32_t units, points;
  } cases[] = {{1536, 2}, {1535, 1}, {-1536, -2}, {0, 0}, {102400, 100}};
  // 1536 / 1024 is exactly 1.5 and gives 2, while one unit less gives 1. The negative case gives
  // -2, which rounding halves upward would turn into -1.
  for (const Case& c : cases) EXPECT_EQ(PointsShownFor(c.units), c.points) << c.units;
}

}  // namespace
