// The drawing-object commands through the package's entry on the hidden
// area: making texts, lines, rectangles and polygons with their checks and
// nothing left behind on a failure, the common type and line style of a
// list, style changes refused when nothing is to change, toggling the
// selection, and the command declarations of the package against its
// handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_dispatch.h"
#include "chart/chart_entry.h"
#include "chart/chart_globals.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_object_commands.h"
#include "chart/document/chart_attributes.h"
#include "chart/forms/chart_common_values.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/message_strings.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

constexpr int32_t kCommandPoint = 1024;

struct NumberArray {
  NumberArray(uint8_t tag, const std::vector<double>& numbers) {
    NewArrayValue(&value, tag, 0);
    for (double n : numbers) ValueArrayAppendNumber(&value, n);
  }
  ~NumberArray() { ClearValue(&value); }
  NumberArray(const NumberArray&) = delete;
  NumberArray& operator=(const NumberArray&) = delete;
  TaggedValue value{};
};

// The language's text parameter.
struct TextArg {
  explicit TextArg(const std::string& s) : length(int16_t(s.size())), text(AllocHandle(int32_t(s.size()))) {
    if (!s.empty()) std::memcpy(*text, s.data(), s.size());
  }
  ~TextArg() { FreeHandle(text); }
  TextArg(const TextArg&) = delete;
  TextArg& operator=(const TextArg&) = delete;
  int16_t length;
  Handle text;
};

// A letter page (612 x 792 points) on the hidden area: positions are points
// from its top-left corner.
class ObjectCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t every = -1;
    (void)Run(88, {&every});
    d_ = DocumentRecord(package_.globals()->defaultDocument);
    ASSERT_NE(d_, nullptr);
    SetDrawingArea(d_, ChartArea{792 * kCommandPoint, 0, 0, 612 * kCommandPoint});
  }
  intptr_t Run(int16_t command, std::vector<void*> parameters) {
    parameters.insert(parameters.begin(), &area_);
    return package_.Command(command, parameters, 12345);
  }
  int32_t Rectangle(double x1, double y1, double x2, double y2, double radius) {
    return int32_t(Run(60, {&x1, &y1, &x2, &y2, &radius}));
  }
  int32_t Line(double x1, double y1, double x2, double y2) {
    int16_t arrows = 0;
    return int32_t(Run(59, {&x1, &y1, &x2, &y2, &arrows}));
  }
  int32_t Error() { return package_.LastError(); }
  Handle Object(intptr_t id) { return FindObjectById(true, int32_t(id), d_->objects); }
  int16_t Count() { return ListCount(d_->objects); }

  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
  int32_t area_ = -1;
};

TEST_F(ObjectCommandTest, CreationChecksAndWhatIsMade) {
  // A text of an empty width is 216 points wide.
  double x = 100, y = 100, y2 = 150;
  TextArg text("Hello");
  const intptr_t textId = Run(58, {&x, &y, &x, &y2, &text});
  ASSERT_EQ(Error(), 0);
  const ObjectRect r = GetStoredBounds(Object(textId));
  EXPECT_EQ(r.right - r.left, 216 * kCommandPoint);
  EXPECT_EQ(r.left, 100 * kCommandPoint);
  TextArg empty("");
  EXPECT_EQ(Run(58, {&x, &y, &x, &y2, &empty}), -32000);
  EXPECT_EQ(Error(), kChartTooShortText);

  // Corner radii up to 100 points; the page keeps only what succeeded.
  EXPECT_GT(Rectangle(10, 10, 110, 60, 100), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(S32(Bytes(ListEntry(d_->objects, Count())), kRectangleCorner), 100 * kCommandPoint);
  const int16_t before = Count();
  struct Refused {
    double x1, y1, x2, y2, radius;
    int16_t error;
  } refused[] = {
      {10, 10, 110, 60, 100.001, kChartBadCorner},
      {10, 10, 10.5, 60, 0, kChartBadPlace},      // under a point wide
      {-900, 10, -800, 60, 0, kChartBadPlace},    // off the drawing area
      {0, 0, 7777, 10, 0, kChartBadPlace},        // wider than 108 inches
  };
  for (const Refused& c : refused) {
    EXPECT_EQ(Rectangle(c.x1, c.y1, c.x2, c.y2, c.radius), -32000);
    EXPECT_EQ(Error(), c.error) << c.x1 << " " << c.x2 << " " << c.radius;
  }
  EXPECT_EQ(Count(), before);

  // A line keeps its ends in the order given.
  const intptr_t lineId = Line(50, 20, 10, 80);
  ASSERT_EQ(Error(), 0);
  const uint8_t* line = Bytes(Object(lineId));
  EXPECT_EQ(S32(line, kLineFirst + 4), 50 * kCommandPoint);
  EXPECT_EQ(S32(line, kLineSecond + 4), 10 * kCommandPoint);
}

TEST_F(ObjectCommandTest, PolygonsCloseOnARepeatedFirstPointAndCountTheirPoints) {
  NumberArray xs(kTagRealArray, {0, 10, 10, 0}), ys(kTagRealArray, {0, 0, 10, 0});
  const intptr_t id = Run(62, {&xs.value, &ys.value});
  ASSERT_EQ(Error(), 0);
  Handle triangle = Object(id);
  EXPECT_NE(ObjectFlags(triangle) & kPolygonClosed, 0);
  Handle points = SlotHandle(Bytes(triangle) + kPolygonPoints);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(S16(Bytes(points), 0), 3);

  NumberArray flatX(kTagIntegerArray, {0, 10, 20}), flatY(kTagIntegerArray, {0, 0, 0});
  const intptr_t flat = Run(62, {&flatX.value, &flatY.value});
  ASSERT_EQ(Error(), 0);
  const ObjectRect r = GetStoredBounds(Object(flat));
  EXPECT_EQ(r.right - r.left, 20 * kCommandPoint);
  EXPECT_EQ(r.top - r.bottom, 0);
  EXPECT_EQ(ObjectFlags(Object(flat)) & kPolygonClosed, 0);

  std::vector<double> many(32761);
  for (size_t i = 0; i < many.size(); ++i) many[i] = double(i % 100);
  NumberArray longX(kTagRealArray, many), longY(kTagRealArray, many);
  NumberArray four(kTagRealArray, {0, 1, 2, 3}), five(kTagRealArray, {0, 1, 2, 3, 4});
  NumberArray texts(kTagDateArray, {});
  const int16_t before = Count();
  struct Case {
    TaggedValue* x;
    TaggedValue* y;
    int16_t error;
  } cases[] = {{&longX.value, &longY.value, kChartBadPointCount},
               {&four.value, &five.value, kChartBadPointCount},
               {&texts.value, &five.value, kChartBadArrayKind}};
  for (const Case& c : cases) {
    EXPECT_EQ(Run(62, {c.x, c.y}), -32000);
    EXPECT_EQ(Error(), c.error);
  }
  EXPECT_EQ(Count(), before);
}

TEST_F(ObjectCommandTest, CommonTypeAndLineStyleOfAList) {
  double x = 10, y = 10, y2 = 40;
  TextArg text("T");
  const intptr_t textId = Run(58, {&x, &y, &x, &y2, &text});
  const intptr_t lineId = Line(10, 100, 200, 100);
  const intptr_t rectId = Rectangle(10, 200, 100, 300, 0);
  ASSERT_GT(textId, 0);
  ASSERT_GT(lineId, 0);
  ASSERT_GT(rectId, 0);
  auto select = [&](std::vector<intptr_t> ids) {
    SetListSelected(false, d_->objects);
    for (intptr_t id : ids) SetObjectSelected(true, Object(id));
    RebuildSelection(d_);
  };

  int32_t selection = 0;
  select({textId, lineId});
  EXPECT_EQ(Run(65, {&selection}), -32000);
  EXPECT_EQ(Error(), kChartObjectsDiffer);
  select({lineId});
  EXPECT_EQ(Run(65, {&selection}), 10);

  // Same pattern and colour, different widths: the width alone is missing.
  Put16(Bytes(Object(rectId)), kShapeLineWidth, 2048);
  select({rectId, lineId});
  int16_t pattern = 0;
  int32_t colour = 0;
  double width = 0;
  Run(71, {&selection, &pattern, &colour, &width});
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(pattern, 3);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(width, -1);

  // Nothing to change: refused, nothing changed.
  int16_t noPattern = 0;
  int32_t noColour = -1;
  double tooWide = 20;
  Run(72, {&selection, &noPattern, &noColour, &tooWide});
  EXPECT_EQ(Error(), kChartNothingChanges);
  EXPECT_EQ(S16(Bytes(Object(rectId)), kShapeLineWidth), 2048);
  // A red line 4 points wide on both.
  int16_t solid = 3;
  int32_t red = 255;
  double four = 4;
  Run(72, {&selection, &solid, &red, &four});
  EXPECT_EQ(Error(), 0);
  Run(71, {&selection, &pattern, &colour, &width});
  EXPECT_EQ(colour, 255);
  EXPECT_EQ(width, 4);
}

TEST_F(ObjectCommandTest, ModeTwoTogglesAndIndexesFollowTheList) {
  const intptr_t a = Rectangle(10, 10, 50, 50, 0), b = Rectangle(60, 10, 90, 50, 0);
  int32_t every = -1, selection = 0;
  int16_t toggle = 2;
  EXPECT_EQ(Run(88, {&every}), 2);
  Run(75, {&every, &toggle});
  EXPECT_EQ(Run(88, {&selection}), 2);
  Run(75, {&every, &toggle});
  EXPECT_EQ(Run(88, {&selection}), 0);
  int16_t second = 2, third = 3;
  EXPECT_EQ(Run(64, {&every, &second}), b);
  EXPECT_EQ(Run(64, {&every, &third}), -32000);
  EXPECT_EQ(Error(), kChartBadIndex);
  EXPECT_EQ(Run(64, {&selection, &second}), -32000);
  EXPECT_EQ(Error(), kObjectNoSelection);
  int32_t one = int32_t(a);
  EXPECT_EQ(Run(88, {&one}), 1);
}

TEST_F(ObjectCommandTest, MovesSizesAndAlignmentsOfAList) {
  const intptr_t a = Rectangle(10, 10, 50, 30, 0), b = Rectangle(100, 50, 160, 90, 0);
  int32_t every = -1;
  // Left edges and bottoms together.
  int16_t left = 1, bottom = 3;
  Run(99, {&every, &left, &bottom});
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(GetStoredBounds(Object(b)).left, 10 * kCommandPoint);
  EXPECT_EQ(GetStoredBounds(Object(a)).bottom, GetStoredBounds(Object(b)).bottom);
  // The pair moves so that its common top-left lands at (200, 100).
  double x = 200, y = 100;
  Run(76, {&every, &x, &y});
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(GetStoredBounds(Object(a)).left, 200 * kCommandPoint);
  // Off the drawing area: nothing moves.
  double far = 5000;
  Run(76, {&every, &far, &y});
  EXPECT_EQ(Error(), kChartOffPage);
  EXPECT_EQ(GetStoredBounds(Object(a)).left, 200 * kCommandPoint);
  // A width for both; a negative height leaves the heights.
  int32_t first = int32_t(a);
  double width = 30, keep = -1;
  const int32_t height = GetStoredBounds(Object(a)).top - GetStoredBounds(Object(a)).bottom;
  Run(77, {&first, &width, &keep});
  EXPECT_EQ(Error(), 0);
  const ObjectRect r = GetStoredBounds(Object(a));
  EXPECT_EQ(r.right - r.left, 30 * kCommandPoint);
  EXPECT_EQ(r.top - r.bottom, height);
}

TEST_F(ObjectCommandTest, TextStyleOfTheListedTexts) {
  double x = 10, y = 10, x2 = 200, y2 = 40;
  TextArg text("Styled");
  int32_t id = int32_t(Run(58, {&x, &y, &x2, &y2, &text}));
  ASSERT_GT(id, 0);
  int16_t font = -1, size = 18, face = 1, centred = 1;
  int32_t colour = 255;
  Run(70, {&id, &font, &size, &face, &colour, &centred});
  EXPECT_EQ(Error(), 0);
  int16_t gotFont = 0, gotSize = 0, gotFace = 0, gotJustification = 0;
  int32_t gotColour = 0;
  Run(69, {&id, &gotFont, &gotSize, &gotFace, &gotColour, &gotJustification});
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(gotSize, 18);
  EXPECT_EQ(gotFace, 1);
  EXPECT_EQ(gotColour, 255);
  EXPECT_EQ(gotJustification, 1);
  int16_t none = -1, noJustification = 7;
  int32_t noColour = -1;
  Run(70, {&id, &none, &none, &none, &noColour, &noJustification});
  EXPECT_EQ(Error(), kChartNothingChanges);
}

// The style commands keep the listed objects' former values as the menus'
// steps do (undo kind 8, one value an object that carries the attribute),
// and a text's frame takes line styles like the shapes.
TEST_F(ObjectCommandTest, StyleCommandsKeepTheFormerValuesForUndo) {
  double x = 10, y = 10, x2 = 200, y2 = 40;
  TextArg text("Framed");
  const intptr_t textId = Run(58, {&x, &y, &x2, &y2, &text});
  const intptr_t rectId = Rectangle(10, 200, 100, 300, 0);
  const intptr_t lineId = Line(10, 400, 200, 400);
  ASSERT_GT(textId, 0);
  ASSERT_GT(rectId, 0);
  ASSERT_GT(lineId, 0);
  const LineStyle rectBefore = LoadLineStyle(Bytes(Object(rectId)) + kShapePen);
  SetListSelected(false, d_->objects);
  SetObjectSelected(true, Object(textId));
  SetObjectSelected(true, Object(rectId));
  RebuildSelection(d_);
  const auto saved = [&](int16_t n) { return reinterpret_cast<const uint8_t*>(*ListEntry(d_->undo.values, n)); };
  int32_t selection = 0;

  // 72: a red solid line 2 points wide on the text's frame and the
  // rectangle; each one's former line is kept.
  int16_t solid = 3;
  int32_t red = 255;
  double two = 2;
  Run(72, {&selection, &solid, &red, &two});
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(d_->undo.kind, kChartUndoValues);
  EXPECT_EQ(d_->undo.attributeCode, kAttributeLine);
  ASSERT_EQ(ListCount(d_->undo.values), 2);
  const LineStyle kept = LoadLineStyle(saved(2));
  EXPECT_EQ(kept.width, rectBefore.width);
  EXPECT_EQ(kept.colour, rectBefore.colour);
  const LineStyle frame = LoadLineStyle(Bytes(Object(textId)) + kTextFrameLine);
  EXPECT_EQ(frame.colour, LoadLineStyle(Bytes(Object(rectId)) + kShapePen).colour);
  EXPECT_EQ(S16(Bytes(Object(textId)), kTextFrameWidth), 2048);

  // 74: a fill colour: the rectangle alone has a fill.
  int16_t keepPattern = 0;
  Run(74, {&selection, &keepPattern, &red});
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(d_->undo.attributeCode, kAttributeFill);
  EXPECT_EQ(ListCount(d_->undo.values), 1);

  // 70 on the text: its style is kept.
  int32_t textRef = int32_t(textId);
  int16_t none = -1, bold = 1, left = 0;
  int32_t noColour = -1;
  Run(70, {&textRef, &none, &none, &bold, &noColour, &left});
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(d_->undo.kind, kChartUndoValues);
  EXPECT_EQ(d_->undo.attributeCode, kAttributeText);
  EXPECT_EQ(ListCount(d_->undo.values), 1);

  // 74 on the line, which has no fill: nothing to keep, no record.
  int32_t lineRef = int32_t(lineId);
  Run(74, {&lineRef, &keepPattern, &red});
  EXPECT_NE(d_->undo.kind, kChartUndoValues);

  // The menus' line colour step on the same two: the text's frame changes
  // too, and both are kept.
  ASSERT_EQ(SetLineColour(d_, 0x0000FF00) != 0, true);
  EXPECT_EQ(d_->undo.attributeCode, kAttributeLineColour);
  EXPECT_EQ(ListCount(d_->undo.values), 2);
  EXPECT_EQ(LoadLineStyle(Bytes(Object(textId)) + kTextFrameLine).colour, 0x0000FF00u);
}

TEST_F(ObjectCommandTest, APictureTakesItsFramesSizeAtThePoint) {
  const Rect bounds{0, 0, 50, 80};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  const Rect frame{0, 0, 30, 60};
  PicHandle recorded = OpenPictureRecording(&frame);
  ASSERT_NE(recorded, nullptr);
  PaintRectArea(&frame);
  ClosePictureRecording();
  // The language's picture carries 6 bytes more.
  Handle given = AllocZeroedHandle(HandleByteSize(reinterpret_cast<Handle>(recorded)) + 6);
  std::memcpy(*given, *reinterpret_cast<Handle>(recorded), size_t(HandleByteSize(reinterpret_cast<Handle>(recorded))));
  double x = 20, y = 10;
  const intptr_t id = Run(63, {&given, &x, &y});
  EXPECT_EQ(Error(), 0);
  ASSERT_GT(id, 0);
  const ObjectRect r = GetStoredBounds(Object(id));
  EXPECT_EQ(r.left, 20 * kCommandPoint);
  EXPECT_EQ(r.right - r.left, 60 * kCommandPoint);
  EXPECT_EQ(r.top - r.bottom, 30 * kCommandPoint);
  Handle tiny = AllocZeroedHandle(10);
  EXPECT_EQ(Run(63, {&tiny, &x, &y}), -32000);
  EXPECT_EQ(Error(), 8);
  FreeHandle(tiny);
  FreeHandle(given);
  FreeHandle(reinterpret_cast<Handle>(recorded));
  DisposeOffscreenWorld(world);
}

// Each command with a handler is declared, and each of these commands has
// both.
TEST(ChartCommandDeclarations, MatchTheHandlers) {
  FakeHost host;
  ChartPackage package(&host);
  for (int16_t n = 26; n <= 121; ++n) {
    Str255 declaration;
    GetIndexedString(declaration, 14500, n);
    const bool handled = LookupChartCommand(n).handler != nullptr;
    if (handled) {
      EXPECT_GT(declaration[0], 0) << n;
    }
  }
  for (int16_t n : {58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 88, 99, 118, 119,
                    51, 52, 53, 54, 55, 78, 79, 80, 81, 82, 83, 84, 85, 100, 101, 102, 103, 120, 121}) {
    Str255 declaration;
    GetIndexedString(declaration, 14500, n);
    EXPECT_GT(declaration[0], 0) << n;
    EXPECT_NE(LookupChartCommand(n).handler, nullptr) << n;
  }
}

}  // namespace
