// The page's shapes (drawn against reviewed images, their bounds, mirrors,
// arrowheads and picture comments), the selection marks and the hit tests
// over a small page at full size, text objects with field runs, and the
// rulers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_rulers.h"
#include "chart/document/chart_selection_marks.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_record.h"
#include "chart/types/chart_area.h"
#include "chart/engine/chart_layouts.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

// Pixels hold red in the top byte, then green, then blue, with the lowest byte 0.
constexpr uint32_t kRed = 0xFF000000;
constexpr uint32_t kBlue = 0x0000FF00;
constexpr uint32_t kBlack = 0;

// A 200 x 200 page at full size: pixel (h, v) is the document point
// (h x 1024, (200 - v) x 1024).
class ChartPage : public ::testing::Test {
 protected:
  // The new world is made current before the erase, so the erase clears the page and not some
  // other port. Zoom 0x10000 is 1.0 in 16.16 fixed point. The two origins tie document point (0,
  // 200 x 1024) to pixel (0, 0), which X and Y below rely on.
  void SetUp() override {
    const Rect bounds{0, 0, 200, 200};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    EraseRectArea(&bounds);
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    ResetChartTransform(d_);
    SetChartZoom(d_, 0x10000);
    SetDocOrigin(d_, 0, 200 * 1024);
    SetPixelOrigin(d_, 0, 0);
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
  }
  // The document's contents and its drawing state are released while the record still exists, and
  // the world goes last, after all that may have drawn into it.
  void TearDown() override {
    DisposeChartContents(d_);
    ForgetChartDrawingState(d_);
    std::free(d_);
    DisposeOffscreenWorld(world_);
  }
  static int32_t X(int32_t h) { return h * 1024; }
  // Document y grows upward and pixel rows grow downward: row 20 is (200 - 20) x 1024 = 184320.
  static int32_t Y(int32_t v) { return (200 - v) * 1024; }
  // Takes pixels as left, top, right, bottom, while ObjectRect is ordered top, left, bottom,
  // right. In document units the top is the larger number.
  static ObjectRect Box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return ObjectRect{Y(top), X(left), Y(bottom), X(right)};
  }
  // Switches the outline on and sets its colour, pattern and width. The width is in document
  // units: 1024 is one pixel and 3072 three.
  static void Pen(Handle object, uint32_t colour, int16_t width) {
    uint8_t* p = Bytes(object) + kShapePen;
    p[0] = 1;
    Put32(p, kStyleColour, colour);
    Put16(p, kStylePattern, 1);
    Put16(p, kLineWidth, width);
  }
  static void Fill(Handle object, uint32_t colour) {
    uint8_t* p = Bytes(object) + kShapeFill;
    p[0] = 1;
    Put32(p, kStyleColour, colour);
    Put16(p, kStylePattern, 1);
  }
  // From here on the page's list holds the object, and TearDown disposes of it with the page. The
  // handle is returned so that a test can go on changing it.
  Handle Add(Handle object) {
    EXPECT_EQ(AppendToChartObjectList(object, d_->objects), 0);
    return object;
  }
  // The sides are in pixels, but the corner is passed on unchanged and so is in document units: 8
  // pixels are given as 8 * 1024.
  Handle Rectangle(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner = 0) {
    Handle o = nullptr;
    EXPECT_EQ(NewRectangleObject(d_, Box(l, t, r, b), corner, &o), 0);
    Pen(o, kBlack, 1024);
    return Add(o);
  }
  // The new object takes over the point list and sets the caller's handle to null, so the list
  // must not be disposed of here. Points are numbered from 1.
  Handle Polygon(std::vector<std::pair<int32_t, int32_t>> points, bool closed) {
    Handle list = nullptr;
    EXPECT_EQ(NewPointList(int16_t(points.size()), &list), 0);
    for (size_t n = 0; n < points.size(); ++n) SetPointXY(int32_t(n + 1), X(points[n].first), Y(points[n].second), list);
    Handle o = nullptr;
    EXPECT_EQ(NewPolygonObject(d_, &list, closed, &o), 0);
    EXPECT_EQ(list, nullptr);
    Pen(o, kBlack, 1024);
    return Add(o);
  }
  // Centre (h, v), radii in pixels.
  Handle Arc(int32_t h, int32_t v, int32_t rh, int32_t rv, int16_t start, int16_t sweep) {
    Handle o = nullptr;
    // The box spans one radius on either side of the centre. Angles are in degrees from 3 o'clock
    // and run towards 12 o'clock.
    EXPECT_EQ(NewArcObject(d_, Box(h - rh, v - rv, h + rh, v + rv), start, sweep, &o), 0);
    Pen(o, kBlack, 1024);
    return Add(o);
  }
  // style switches arrowheads on as a whole, and heads says at which ends they stand, 3 meaning
  // both. With style 0 the value of heads has no effect.
  Handle Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2, uint8_t style = 1, uint8_t heads = 0) {
    Handle o = nullptr;
    EXPECT_EQ(NewLineObject(d_, DocPoint{Y(v1), X(h1)}, DocPoint{Y(v2), X(h2)}, &o), 0);
    Pen(o, kBlack, 1024);
    Bytes(o)[kLineArrowStyle] = style;
    Bytes(o)[kLineArrow] = heads;
    return Add(o);
  }
  const gfx::Surface& Surface() { return *PortSurface(world_); }
  // Stored row by row, so pixel (h, v) is at index v x 200 + h.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> all;
    for (int16_t v = 0; v < 200; ++v)
      for (int16_t h = 0; h < 200; ++h) all.push_back(Surface().PixelAt(h, v));
    return all;
  }
  // Compares with the bottom right pixel, which stands for the blank page, so a test that uses
  // this must keep that corner undrawn.
  bool Inked(int16_t h, int16_t v) { return Surface().PixelAt(h, v) != Surface().PixelAt(199, 199); }
  void DrawAll() {
    // The limits run the way document coordinates do: the top is the largest value and the bottom
    // the smallest, so no object is left out.
    const DocRect everything{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    DrawObjectsInRect(d_, &everything, d_->objects);
  }
  // The comment kinds a drawing of the object records, in order.
  std::vector<int32_t> CommentsOf(Handle object) {
    const Rect frame{0, 0, 200, 200};
    PicHandle picture = OpenPictureRecording(&frame);
    EXPECT_NE(picture, nullptr);
    // Objects record their comments only for a picture, so the flag is set for this one drawing
    // and cleared again before the recording is closed.
    d_->view.recordingPicture = 1;
    DrawObject(d_, object);
    d_->view.recordingPicture = 0;
    ClosePictureRecording();
    std::vector<int32_t> kinds;
    const uint8_t* p = reinterpret_cast<uint8_t*>(*picture);
    const int32_t size = HandleByteSize(picture);
    // The opcodes start after the 2-byte size and the 8-byte frame. This tries each word in turn
    // and does not parse the picture. The loop's own step of 2 is part of each skip below: a short
    // comment takes 2 + 2 = 4 bytes, a long one with 3 bytes of data, padded to 4, takes 8 + 2 =
    // 10.
    for (int32_t at = 10; at + 4 <= size; at += 2) {
      const uint16_t op = LoadBE16(p + at), kind = LoadBE16(p + at + 2);
      // 0x00A0 is a comment without data and 0x00A1 one with a length and data. The range of kinds
      // keeps ordinary picture data that happens to contain such a word from being counted.
      if ((op != 0x00A0 && op != 0x00A1) || kind < 140 || kind > 210) continue;
      // Kind 182 is left out of the result, but its bytes are still skipped like those of any
      // other comment.
      if (kind != 182) kinds.push_back(kind);
      // Past the comment, so that its kind is not read as an opcode.
      if (op == 0x00A0) at += 2;
      else if (at + 6 <= size) at += 4 + ((LoadBE16(p + at + 4) + 1) & ~1);
    }
    FreeHandle(picture);
    return kinds;
  }
  GrafPtr world_ = nullptr;
  ChartDocument* d_ = nullptr;
};

}  // namespace

TEST_F(ChartPage, ShapeKindsMatchTheirImage) {
  Handle square = Rectangle(10, 10, 60, 40);
  Fill(square, kRed);
  Handle rounded = Rectangle(80, 10, 140, 50, 8 * 1024);
  Fill(rounded, kBlue);
  Pen(rounded, kBlack, 3072);
  Handle turned = Rectangle(150, 10, 190, 40, 4 * 1024);
  Fill(turned, kRed);
  SetObjectAngle(30, turned);
  Handle closed = Polygon({{10, 70}, {60, 60}, {40, 110}}, true);
  Fill(closed, kBlue);
  Polygon({{70, 60}, {100, 100}, {130, 60}}, false);
  Handle quarter = Arc(150, 100, 30, 30, 0, 90);
  Fill(quarter, kRed);
  Arc(40, 150, 30, 20, 0, 360);
  Handle arrow = Line(90, 130, 180, 180, 1, 3);
  Pen(arrow, kBlack, 2048);
  Line(90, 190, 180, 190, 0, 3);  // arrow style 0: a plain line
  // An image of 16 x 2 bits in blue, one row set.
  OffscreenBuffer bits{};
  const Rect size{0, 0, 2, 16};
  ASSERT_EQ(NewOffscreenBuffer(d_, false, 1, &size, &bits), 0);
  // Fills one row's worth of bytes, so one of the two rows is set. The object below is 32 x 4
  // pixels, which makes each bit a 2 x 2 block in the image.
  std::memset(*bits.data, 0xFF, size_t(bits.rowBytes));
  Handle image = nullptr;
  ASSERT_EQ(NewBitmapObject(d_, Box(100, 110, 132, 114), &bits, DocPoint{0, 0}, &image), 0);
  Put32(Bytes(image), kImageColour, kBlue);
  Add(image);
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(Surface(), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_shape_kinds"));
}

TEST_F(ChartPage, ArcBoundsComeFromItsOutline) {
  Handle quarter = Arc(100, 100, 40, 20, 0, 90);
  const ObjectRect b = GetStoredBounds(quarter);
  // From 3 o'clock to 12 o'clock: the upper right quarter only (within a
  // sixteenth of a pixel: the area's degree is 1/57.275 of a radian).
  EXPECT_NEAR(b.top, Y(80), 64);
  EXPECT_NEAR(b.left, X(100), 64);
  EXPECT_NEAR(b.bottom, Y(100), 64);
  EXPECT_NEAR(b.right, X(140), 64);
  Handle points = nullptr;
  ASSERT_EQ(ArcPolygon(quarter, true, &points), 0);
  // The curve alone takes 49 points, as the full oval below shows. The wedge adds two: the centre
  // as number 50 and one after it.
  ASSERT_EQ(PointCount(points), 51);
  DocPoint centre;
  GetPoint(50, &centre, points);
  EXPECT_EQ(centre.x, X(100));
  EXPECT_EQ(centre.y, Y(100));
  DisposeChartHandle(points);
  ASSERT_EQ(ArcPolygon(Arc(50, 50, 10, 10, 0, 360), true, &points), 0);
  EXPECT_EQ(PointCount(points), 49);  // an oval has no wedge
  DisposeChartHandle(points);
}

TEST_F(ChartPage, MirroredArcsKeepTheirSweep) {
  struct Case {
    int16_t start, sweep;
    bool horizontal, vertical;
    int16_t expected;
  };
  // A left-right mirror turns start and sweep into 180 - start - sweep: 180 - 30 - 60 = 90. A
  // top-bottom mirror gives -(30 + 60) = -90, which is 270 after one turn is added. With 300 and
  // 300 the first rule gives -420, and one turn added makes -60. Both mirrors together are half a
  // turn: 30 + 180 = 210.
  for (const Case& c : {Case{30, 60, true, false, 90}, Case{30, 60, false, true, 270},
                        Case{300, 300, true, false, -60}, Case{30, 60, true, true, 210}, Case{30, 60, false, false, 30}})
    EXPECT_EQ(MirroredArcStart(c.start, c.sweep, c.horizontal, c.vertical), c.expected)
        << c.start << "/" << c.sweep << " " << c.horizontal << c.vertical;
  // Through the scaling of the object: radii stay positive.
  Handle arc = Arc(100, 100, 20, 10, 30, 60);
  // A horizontal scale of -1.0 about the arc's own centre is a pure left-right mirror, so the
  // start becomes 90 as in the first case above while the sweep and the radii stay.
  ScaleArc(d_, X(100), Y(100), -0x10000, 0x10000, arc);
  EXPECT_EQ(S16(Bytes(arc), kArcStart), 90);
  EXPECT_EQ(S16(Bytes(arc), kArcSweep), 60);
  EXPECT_EQ(S32(Bytes(arc), kArcHorizontalRadius), 20 * 1024);
}

TEST_F(ChartPage, ArrowheadsNeedTheArrowStyle) {
  Handle arrows = Line(20, 100, 180, 100, 1, 3);
  DrawObject(d_, arrows);
  // Both heads are 11 pixels long and 4 to 5 wide on either side.
  EXPECT_TRUE(Inked(28, 98));
  EXPECT_TRUE(Inked(172, 102));
  EXPECT_EQ(CommentsOf(arrows), (std::vector<int32_t>{172, 173}));
  const Rect all{0, 0, 200, 200};
  // Wiped first, because the ink of the heads would otherwise still be there when the plain line
  // is checked.
  EraseRectArea(&all);
  Bytes(arrows)[kLineArrowStyle] = 0;
  DrawObject(d_, arrows);
  EXPECT_FALSE(Inked(28, 98));
  EXPECT_TRUE(Inked(100, 100));
  EXPECT_TRUE(CommentsOf(arrows).empty());
  Bytes(arrows)[kLineArrowStyle] = 1;
  Bytes(arrows)[kLineArrow] = kArrowAtEnd;
  // The first kind recorded depends on which ends have heads: 172 for both and 170 for the end
  // alone. Kind 173 follows in either case.
  EXPECT_EQ(CommentsOf(arrows), (std::vector<int32_t>{170, 173}));
  // The line stops at the head's base: its tip is the head's.
  DocPoint triangle[3], base;
  // Points are given as y, x, so this is a horizontal line from x = 0 to x = 100000 whose head
  // starts at x = 88647.
  ArrowheadPoints(1024, DocPoint{0, 0}, DocPoint{0, 100000}, triangle, &base);
  EXPECT_EQ(base.y, 0);
  EXPECT_NEAR(base.x, 100000 - 11353, 1);  // (2 x 1024 + 10240) x cos 22.5
  EXPECT_NEAR(triangle[1].y, 4702, 1);     // and x sin 22.5 on either side
  EXPECT_NEAR(triangle[2].y, -4702, 1);
  EXPECT_EQ(triangle[1].x, base.x);
}

TEST_F(ChartPage, PolygonsAnnounceThemselvesWhenRecorded) {
  Handle closed = Polygon({{10, 10}, {50, 10}, {30, 40}}, true);
  // Only the closed polygon records 165; the open one below goes straight from 160 to 161.
  EXPECT_EQ(CommentsOf(closed), (std::vector<int32_t>{160, 165, 161}));
  Handle open = Polygon({{10, 10}, {50, 10}, {30, 40}}, false);
  Bytes(open)[kShapePen] = 0;  // no outline: the path is still traced
  EXPECT_EQ(CommentsOf(open), (std::vector<int32_t>{160, 161}));
  Handle turned = Rectangle(10, 10, 50, 40);
  SetObjectAngle(20, turned);
  // A rectangle without a turn angle is not what is tested here: the 20 degrees are what bring in
  // this sequence. The order matters, with 202 before the pair 200 and 201, and 190 and 191 last.
  EXPECT_EQ(CommentsOf(turned), (std::vector<int32_t>{202, 200, 201, 190, 191}));
}

TEST_F(ChartPage, TurnedImagesPrintTheirUnturnedBitsFirst) {
  OffscreenBuffer bits{};
  const Rect size{0, 0, 8, 8};
  ASSERT_EQ(NewOffscreenBuffer(d_, false, 1, &size, &bits), 0);
  Handle image = nullptr;
  ASSERT_EQ(NewBitmapObject(d_, Box(20, 20, 60, 60), &bits, DocPoint{0, 0}, &image), 0);
  Add(image);
  SetObjectAngle(45, image);
  // The same sequence as for a turned rectangle, with 142 and 143 between 200 and 201.
  EXPECT_EQ(CommentsOf(image), (std::vector<int32_t>{202, 200, 142, 143, 201, 190, 191}));
}

TEST_F(ChartPage, TurnedTextsAnnounceTheirTurnWhenRecorded) {
  Handle text = nullptr;
  // The frame is a pixel rectangle ordered top, left, bottom, right. The box passed below covers
  // the same area but is ordered left, top, right, bottom.
  const Rect frame{20, 20, 60, 120};
  ASSERT_EQ(NewTextObject(d_, NewStyledText(&frame, &frame), Box(20, 20, 120, 60), &text), 0);
  Add(text);
  SetTextContent("Turn", 4, ObjectTextEdit(text));
  // Without an angle nothing is recorded, so the three kinds below come from the turn alone.
  EXPECT_TRUE(CommentsOf(text).empty());
  SetObjectAngle(90, text);
  EXPECT_EQ(CommentsOf(text), (std::vector<int32_t>{150, 154, 151}));
}

TEST_F(ChartPage, TextsDrawOverWhatLiesUnderThem) {
  Handle under = Rectangle(10, 10, 190, 60);
  Fill(under, kRed);
  Handle text = nullptr;
  const Rect frame{10, 10, 60, 190};
  ASSERT_EQ(NewTextObject(d_, NewStyledText(&frame, &frame), Box(10, 10, 190, 60), &text), 0);
  Add(text);
  SetTextContent("x", 1, ObjectTextEdit(text));
  DrawAll();
  // Far from the one glyph the rectangle's red stays.
  EXPECT_EQ(Surface().PixelAt(150, 40), Surface().PixelAt(30, 55));
  EXPECT_NE(Surface().PixelAt(150, 40), Surface().PixelAt(195, 195));
  // Through a picture, while the port records one of its own (set aside
  // meanwhile): the same pixels.
  const std::vector<uint32_t> direct = Pixels();
  const Rect page{0, 0, 200, 200};
  EraseRectArea(&page);
  // Drawn again before the recording opens, so the page has the same ground under the text as it
  // had in the direct drawing.
  DrawObject(d_, under);
  PicHandle outer = OpenPictureRecording(&page);
  ASSERT_NE(outer, nullptr);
  DrawTextThroughPicture(ObjectTextEdit(text), &frame);
  ClosePictureRecording();
  EXPECT_EQ(Pixels(), direct);
  FreeHandle(outer);
}

TEST_F(ChartPage, SuspendedDrawingShowsOutlinesOnly) {
  Handle filled = Rectangle(20, 20, 80, 80);
  Fill(filled, kRed);
  // With the outline off, any ink on the edge can only come from the suspended drawing mode.
  Bytes(filled)[kShapePen] = 0;
  SuspendDrawing(d_);
  DrawObject(d_, filled);
  EXPECT_FALSE(Inked(50, 50));
  EXPECT_TRUE(Inked(20, 50));
  ResumeDrawing(d_);
  EXPECT_EQ(d_->drawingMode, 0);
  DrawObject(d_, filled);
  // The inside was still blank after the first drawing, so this ink belongs to the drawing made
  // after the resume.
  EXPECT_TRUE(Inked(50, 50));
}

TEST_F(ChartPage, FindObjectAtIsExact) {
  Handle line = Line(20, 20, 80, 20);
  Handle frame = Rectangle(100, 20, 160, 60);
  Handle filled = Rectangle(20, 100, 80, 140);
  Fill(filled, kRed);
  Handle quarter = Arc(130, 160, 30, 30, 0, 90);
  Handle open = Polygon({{20, 170}, {50, 190}, {80, 170}}, false);
  Handle hidden = Rectangle(100, 80, 140, 90);
  Fill(hidden, kRed);
  SetObjectVisible(false, hidden);
  // A text turned by 45 degrees: a diamond inside its box.
  Handle text = nullptr;
  // The box is 40 pixels square around (116, 116). Turned by 45 degrees it reaches 28 pixels from
  // the centre along each axis. The point (98, 98) is 18 + 18 = 36 away when both distances are
  // added, so it is in the box but outside the diamond.
  const Rect textFrame{96, 96, 136, 136};
  ASSERT_EQ(NewTextObject(d_, NewStyledText(&textFrame, &textFrame), Box(96, 96, 136, 136), &text), 0);
  Add(text);
  SetObjectAngle(45, text);
  struct Case {
    const char* what;
    int16_t h, v;
    Handle expected;
  };
  // The point on the arc is 21 pixels across and 21 up from the centre, about 29.7 away for a
  // radius of 30. The open polygon's first edge runs from (20, 170) to (50, 190) and passes
  // through (35, 180).
  const Case cases[] = {
      {"on the line", 50, 20, line},
      {"a pixel beside the line", 50, 21, line},
      {"near the line but off it", 50, 25, nullptr},
      {"inside an empty frame", 130, 40, nullptr},
      {"on the frame's left side", 100, 40, frame},
      {"inside a filled rectangle", 50, 120, filled},
      {"on the arc", 151, 139, quarter},
      {"at the arc's centre", 130, 160, nullptr},
      {"on an edge of the open polygon", 35, 180, open},
      {"on its missing closing edge", 50, 170, nullptr},
      {"inside a hidden rectangle", 120, 85, nullptr},
      {"far from everything", 190, 100, nullptr},
      {"in the turned text", 116, 116, text},
      {"in its box's corner, outside the turned text", 98, 98, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindObjectAt(d_, Point{c.v, c.h}, d_->objects), c.expected) << c.what;
  // Nothing was drawn on the page meanwhile.
  for (int16_t v = 0; v < 200; v += 7)
    for (int16_t h = 0; h < 200; h += 7) ASSERT_FALSE(Inked(h, v));
  // A group is found through its members.
  Handle members = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &members), 0);
  // The filled rectangle is now in the page's list and in the group's list at once. That is why
  // only shells are disposed of at the end: the rectangle itself still belongs to the page, and
  // TearDown disposes of it there.
  ASSERT_EQ(AppendToChartObjectList(filled, members), 0);
  Handle group = nullptr;
  ASSERT_EQ(NewGroupObject(d_, members, &group), 0);
  Handle page = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &page), 0);
  ASSERT_EQ(AppendToChartObjectList(group, page), 0);
  EXPECT_EQ(FindObjectAt(d_, Point{120, 50}, page), group);
  // Hiding the group is enough to hide its members from the search, although the rectangle itself
  // is still visible.
  SetObjectVisible(false, group);
  EXPECT_EQ(FindObjectAt(d_, Point{120, 50}, page), nullptr);
  DisposeGroupShell(d_, &group);
  DisposeListShell(&page);
}

TEST_F(ChartPage, HandlesNameTheSidesTheyMove) {
  Handle box = Rectangle(100, 20, 160, 60);
  struct Case {
    int16_t h, v;
    int32_t y, x;
    uint8_t horizontal, vertical;
  };
  // The eight cases go round the box clockwise from the top left. A handle in the middle of a side
  // names that side only and gives 0 for the other direction. The last case points two pixels off
  // in both directions and still gets the handle's exact place, not the mouse's.
  const Case cases[] = {
      {100, 20, Y(20), X(100), kSideLeft, kSideTop},     {130, 20, Y(20), X(130), 0, kSideTop},
      {160, 20, Y(20), X(160), kSideRight, kSideTop},    {160, 40, Y(40), X(160), kSideRight, 0},
      {160, 60, Y(60), X(160), kSideRight, kSideBottom}, {130, 60, Y(60), X(130), 0, kSideBottom},
      {100, 60, Y(60), X(100), kSideLeft, kSideBottom},  {102, 42, Y(40), X(100), kSideLeft, 0},
  };
  for (const Case& c : cases) {
    HandleHit hit;
    ASSERT_TRUE(HitObjectHandle(d_, &hit, kHandleTolerance, Point{c.v, c.h}, box)) << c.h << "," << c.v;
    EXPECT_EQ(hit.point.y, c.y);
    EXPECT_EQ(hit.point.x, c.x);
    EXPECT_EQ(hit.horizontal, c.horizontal);
    EXPECT_EQ(hit.vertical, c.vertical);
  }
  HandleHit miss;
  // Points are v first, so this is (103, 20), three pixels from the corner and just out of reach,
  // while two pixels were still a hit. The next one is the middle of the box, where no handle
  // stands.
  EXPECT_FALSE(HitObjectHandle(d_, &miss, kHandleTolerance, Point{20, 103}, box));
  EXPECT_FALSE(HitObjectHandle(d_, &miss, kHandleTolerance, Point{40, 130}, box));
}

TEST_F(ChartPage, FindHandleAtByKindAndMode) {
  Handle box = Rectangle(100, 20, 160, 60);
  Handle triangle = Polygon({{20, 100}, {60, 100}, {40, 140}}, true);
  Handle line = Line(20, 180, 80, 180);
  Handle quarter = Arc(150, 160, 30, 30, 0, 90);
  struct Case {
    const char* what;
    int16_t h, v, mode;
    Handle object;
    uint8_t kind;
    int16_t vertex;
  };
  // In mode 3 a polygon or an arc answers with its own points; in mode 2 the polygon answers with
  // the handles of its bounding box, such as (20, 140), which is no vertex. A line gives its end
  // points in mode 2 as well. In mode 1 the hits shown have kind 1, yet the line's vertex number
  // is still filled in. For lines and arcs vertex 1 is the start and 2 the end.
  const Case cases[] = {
      {"a box's corner", 160, 60, 2, box, kHitHandle, 0},
      {"a box's corner, other mode", 160, 60, 1, box, 1, 0},
      {"a polygon's third vertex while reshaping", 40, 140, 3, triangle, kHitVertex, 3},
      {"a polygon's corner handle", 20, 140, 2, triangle, kHitHandle, 0},
      {"a line's end", 80, 180, 2, line, kHitVertex, 2},
      {"a line's start, mode 1", 20, 180, 1, line, 1, 1},
      {"an arc's end handle while reshaping", 150, 130, 3, quarter, kHitVertex, 2},
      {"an arc's start handle while reshaping", 180, 160, 3, quarter, kHitVertex, 1},
      {"inside the box", 130, 40, 2, nullptr, kHitNothing, 0},
  };
  for (const Case& c : cases) {
    HandleHit hit;
    EXPECT_EQ(FindHandleAt(d_, Point{c.v, c.h}, d_->objects, c.mode, &hit), c.object) << c.what;
    EXPECT_EQ(hit.kind, c.kind) << c.what;
    EXPECT_EQ(hit.vertex, c.vertex) << c.what;
  }
  SetObjectVisible(false, box);
  HandleHit hit;
  // This is the corner that was found above, so only the box being hidden can make the difference.
  EXPECT_EQ(FindHandleAt(d_, Point{60, 160}, d_->objects, 2, &hit), nullptr);
}

TEST_F(ChartPage, SelectionMarksMatchTheirImageAndUndrawThemselves) {
  Handle box = Rectangle(20, 20, 80, 60);
  Fill(box, kRed);
  Handle turned = Rectangle(120, 20, 170, 60);
  SetObjectAngle(30, turned);
  Polygon({{20, 100}, {60, 90}, {40, 140}}, true);
  Line(100, 100, 180, 140);
  Arc(140, 170, 30, 20, 0, 180);
  DrawAll();
  const std::vector<uint32_t> before = Pixels();
  // The marks are drawn so that drawing them a second time restores the page. Code that shows and
  // hides them therefore has to call this in pairs with nothing drawn on the marks in between.
  DrawObjectsSelection(d_, nullptr, true, d_->objects);
  EXPECT_NE(Pixels(), before);
  EXPECT_TRUE(testkit::MatchesGolden(Surface(), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_selection_marks"));
  DrawObjectsSelection(d_, nullptr, true, d_->objects);
  EXPECT_EQ(Pixels(), before);
  // The marks while moving, for every object and in both forms.
  for (bool alternate : {false, true}) {
    // All marks are drawn first and then all undrawn, so marks of different objects that overlap
    // must cancel out as well.
    for (int32_t n = 1; n <= ListCount(d_->objects); ++n) DrawObjectOutlineMarks(d_, alternate, ListEntry(d_->objects, n));
    EXPECT_NE(Pixels(), before);
    for (int32_t n = 1; n <= ListCount(d_->objects); ++n) DrawObjectOutlineMarks(d_, alternate, ListEntry(d_->objects, n));
    EXPECT_EQ(Pixels(), before) << alternate;
  }
}

TEST_F(ChartPage, HiddenObjectsAndMarklessTextsShowNoMarks) {
  Handle box = Rectangle(20, 20, 80, 60);
  SetObjectVisible(false, box);
  Handle text = nullptr;
  const Rect frame{100, 100, 120, 180};
  ASSERT_EQ(NewTextObject(d_, NewStyledText(&frame, &frame), Box(100, 100, 180, 120), &text), 0);
  Add(text);
  // Changes only the single byte at this offset, so it works only for flags that lie in that byte.
  Bytes(text)[kObjectFlags] |= uint8_t(kTextWithoutMarks);
  const std::vector<uint32_t> before = Pixels();
  DrawObjectsSelection(d_, nullptr, false, d_->objects);
  EXPECT_EQ(Pixels(), before);
  Bytes(text)[kObjectFlags] &= uint8_t(~kTextWithoutMarks);
  DrawObjectsSelection(d_, nullptr, false, d_->objects);
  EXPECT_TRUE(Inked(100, 100));
  EXPECT_FALSE(Inked(20, 20));
  // The text under the mouse: the current one within 6 pixels, else the
  // first unturned visible text.
  EXPECT_EQ(FindTextObjectAt(d_, Point{125, 185}, text, d_->objects), text);
  // The mouse is at (185, 125), five pixels beyond the lower right corner at (180, 120), and the
  // text is found whether or not it is the current one. At (190, 130) it is ten pixels off and is
  // missed.
  EXPECT_EQ(FindTextObjectAt(d_, Point{125, 185}, nullptr, d_->objects), text);
  EXPECT_EQ(FindTextObjectAt(d_, Point{130, 190}, nullptr, d_->objects), nullptr);
  SetObjectAngle(10, text);
  // The point (140, 110) is well inside the box, so it is the turn that excludes a text that is
  // not the current one.
  EXPECT_EQ(FindTextObjectAt(d_, Point{110, 140}, nullptr, d_->objects), nullptr);
}

TEST_F(ChartPage, ChartsAreHitAndMarkedWhereTheirObjectLies) {
  // An area chart laid out at (0, 0); its object 40 pixels right and down.
  const ChartTypeHandler previous = SetChartTypeHandler(ChartHandlerOfType(1), AreaChartHandler);
  // 150 wide and 100 high, the same size as the object's box below, so the two differ only by the
  // shift of 40 pixels and not by a scale.
  const Rect laid{0, 0, 100, 150};
  Handle record = nullptr;
  ASSERT_EQ(CreateSampleChart(d_, 1, &laid, &record), 0);
  ASSERT_EQ(SetChartFrame(d_, &laid, record), 0);
  Handle chart = nullptr;
  ASSERT_EQ(NewChartObject(d_, kChartKind, &chart), 0);
  SetSlotHandle(SlotIn(chart, kChartRecordSlot), record);
  StoreObjectBounds(Box(40, 40, 190, 140), chart);
  Add(chart);
  int32_t element = 0;
  // (5, 5) lies in the record's own frame but outside the object, and the result must stay 0. The
  // second point, (115, 90), is the middle of the object.
  HitTestChartObject(d_, &element, Point{5, 5}, chart);  // the record's place, not the object's
  EXPECT_EQ(element, 0);
  HitTestChartObject(d_, &element, Point{90, 115}, chart);
  EXPECT_NE(element, 0);
  DrawAll();
  const std::vector<uint32_t> before = Pixels();
  // Nothing of it selected: the object's handles, at the object.
  DrawObjectSelection(d_, false, chart);
  EXPECT_NE(Surface().PixelAt(40, 40), before[40 * 200 + 40]);
  const std::vector<uint32_t> handles = Pixels();
  DrawObjectSelection(d_, false, chart);
  EXPECT_EQ(Pixels(), before);
  // Its plot selected: the chart's own marks instead, undrawn the same way.
  Put16(Bytes(record), 6, 1);
  DrawObjectSelection(d_, false, chart);
  const std::vector<uint32_t> marked = Pixels();
  EXPECT_NE(marked, before);
  EXPECT_NE(marked, handles);
  DrawObjectSelection(d_, false, chart);
  EXPECT_EQ(Pixels(), before);
  // The handler table is not part of the page and outlives this test, so the earlier entry is put
  // back.
  SetChartTypeHandler(ChartHandlerOfType(1), previous);
}

namespace {

// A page with one empty text, which the tests fill as a user would: Type for keystrokes and Field
// for a reference run at the caret. The edit record belongs to the text object and goes with it in
// TearDown.
class ChartTextRuns : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    const Rect frame{10, 10, 190, 190};
    ASSERT_EQ(NewTextObject(d_, NewStyledText(&frame, &frame), Box(10, 10, 190, 190), &text_), 0);
    Add(text_);
    te_ = ObjectTextEdit(text_);
  }
  std::string Text() {
    Handle h = TextEditTextHandle(te_);
    return h == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(*h), size_t(te_->teLength));
  }
  // Sends each character through TypeKey, so that the length limit and the handling of runs apply
  // as they do for real keys.
  void Type(const char* characters) {
    for (const char* c = characters; *c != 0; ++c) TypeKey(d_, int16_t(*c), text_);
  }
  // The run always stands for field 7 with the name "Price", held as a length byte and its
  // characters. The characters shown in the text are independent of that name.
  void Field(const char* shown) {
    Handle run = nullptr;
    const uint8_t name[] = {5, 'P', 'r', 'i', 'c', 'e'};
    ASSERT_EQ(NewFieldRun(7, name, &run), 0);
    InsertFieldRun(d_, run, int32_t(std::strlen(shown)), shown, text_);
  }
  void Select(int16_t start, int16_t end) {
    TextCallScope scope(te_, false, true);
    TextEditSelect(start, end, te_);
  }
  // Looked up afresh on every call, because the object creates the list with its first run and
  // drops it with the last, leaving null.
  Handle Runs() { return SlotHandle(SlotIn(text_, kTextReferences)); }
  // Run starts count characters from 1, while selections count offsets from 0: a run after "ab"
  // starts at 3 and covers offsets 2 to 7 if it is five characters long.
  int32_t StartOf(int32_t n) { return S16(Bytes(ListEntry(Runs(), n)), kRunStart); }
  Handle text_ = nullptr;
  TextEditRecord* te_ = nullptr;
};

}  // namespace

TEST_F(ChartTextRuns, TheLengthLimitRefusesTheSixthCharacter) {
  // Five characters short of the limit of 32760, so "abcde" just fits and the next key is refused
  // with one beep.
  const std::string full(32755, 'x');
  SetTextContent(full.data(), int32_t(full.size()), te_);
  Select(32755, 32755);
  const int32_t beeps = BeepCount();
  Type("abcde");
  EXPECT_EQ(te_->teLength, 32760);
  EXPECT_EQ(BeepCount(), beeps);
  Type("f");
  EXPECT_EQ(te_->teLength, 32760);
  EXPECT_EQ(BeepCount(), beeps + 1);
  // Replacing a selection counts only what remains.
  Select(0, 1);
  // One selected character goes and one comes, 32760 - 1 + 1, so the length stays at the limit and
  // is accepted.
  Type("g");
  EXPECT_EQ(te_->teLength, 32760);
  EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(ChartTextRuns, TypingInsideARunReplacesTheRun) {
  Type("ab");
  Field("12345");
  Type("c");
  EXPECT_EQ(Text(), "ab12345c");
  ASSERT_EQ(ListCount(Runs()), 1);
  EXPECT_EQ(StartOf(1), 3);
  uint8_t name[256];
  GetRunName(ListEntry(Runs(), 1), name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Price");
  // An arrow key moves the caret and keeps the run.
  Select(4, 4);
  TypeKey(d_, 29, text_);
  EXPECT_EQ(Text(), "ab12345c");
  EXPECT_EQ(ListCount(Runs()), 1);
  // Typing with the caret inside the run replaces all of it.
  Select(4, 4);
  Type("x");
  EXPECT_EQ(Text(), "abxc");
  // The list that lost its last run is gone.
  EXPECT_EQ(Runs(), nullptr);
}

TEST_F(ChartTextRuns, DeletingAcrossTwoRunsMovesTheRest) {
  Type("A");
  Field("111");
  Type("B");
  Field("222");
  Type("C");
  Field("333");
  ASSERT_EQ(Text(), "A111B222C333");
  ASSERT_EQ(ListCount(Runs()), 3);
  EXPECT_EQ(StartOf(2), 6);
  EXPECT_EQ(StartOf(3), 10);
  // The runs cover offsets 1 to 4 and 5 to 8, so the deletion widens from 2..7 to 1..8 and takes
  // seven characters, the B between them included. The third run then starts at 10 - 7 = 3.
  Select(2, 7);  // from inside the first run to inside the second
  DeleteSelection(d_, text_);
  EXPECT_EQ(Text(), "AC333");
  ASSERT_EQ(ListCount(Runs()), 1);
  EXPECT_EQ(StartOf(1), 3);
  // Backspace right after a run takes the run whole.
  Select(5, 5);
  Backspace(d_, text_);
  EXPECT_EQ(Text(), "AC");
  EXPECT_EQ(Runs(), nullptr);
}

TEST_F(ChartTextRuns, FieldRunsShowTheCurrentRecordsValues) {
  FakeHost host;
  ChartPackage package(&host);
  // Static, so that the answer function can use them without capturing anything. They outlast the
  // test body, so the list of requests is cleared before use.
  static std::string value;
  static std::vector<std::pair<int16_t, int16_t>> asked;
  asked.clear();
  host.answers[EX_FIELD_GET] = [](EntryParamBlock* b) {
    asked.emplace_back(b->first, b->second);
    b->long1 = 0;  // alpha
    b->text2[0] = uint8_t(value.size());
    std::memcpy(b->text2 + 1, value.data(), value.size());
  };
  Type("A");
  Field("[Price]");
  Type("B");
  Field("[Price]");
  Type("C");
  // Gives both runs table 3; the field number 7 comes from Field. This is the pair the host is
  // asked for below.
  for (int32_t n = 1; n <= 2; ++n) Put16(Bytes(ListEntry(Runs(), n)), kRunSecond, 3);  // table 3
  value = "12.50";
  // While the references are shown no record changes them.
  EXPECT_FALSE(RefreshFieldContents(d_, 0, d_->objects));
  EXPECT_EQ(Text(), "A[Price]B[Price]C");
  EXPECT_TRUE(asked.empty());

  ItemDisplayMode(d_) = 1;
  EXPECT_TRUE(RefreshFieldContents(d_, 0, d_->objects));
  EXPECT_EQ(Text(), "A12.50B12.50C");
  // "A", five characters of value and "B" come before it, so it starts at 8. With the seven
  // characters of "[Price]" it started at 10.
  EXPECT_EQ(StartOf(2), 8);  // the second run moved with the first's new length
  // One request for each run, even though both show the same field.
  EXPECT_EQ(asked, (std::vector<std::pair<int16_t, int16_t>>{{3, 7}, {3, 7}}));
  EXPECT_NE(S16(Bytes(text_), 2) & 4, 0);  // marked changed
  // The same values again change nothing; a shorter one shrinks both runs.
  EXPECT_FALSE(RefreshFieldContents(d_, 0, d_->objects));
  value = "";
  EXPECT_TRUE(RefreshFieldContents(d_, 0, d_->objects));
  EXPECT_EQ(Text(), "A B C");  // an empty value shows one space
  value = "9";
  EXPECT_TRUE(RefreshFieldContents(d_, 0, d_->objects));
  EXPECT_EQ(Text(), "A9B9C");
  EXPECT_EQ(ListCount(Runs()), 2);

  // A picture linked to a field takes the record's picture, once.
  host.answers[EX_FIELD_GET] = [](EntryParamBlock* b) {
    b->long1 = b->second == 9 ? 3 : 0;  // a picture, else an alpha
    if (b->second == 9) {
      // Each answer is a new handle with the same content. Finding the first handle still in the
      // slot at the end therefore shows that the second refresh kept the picture it had.
      b->data = AllocHandle(3);
      std::memcpy(*b->data, "pic", 3);
    } else {
      b->text2[0] = uint8_t(value.size());
      std::memcpy(b->text2 + 1, value.data(), value.size());
    }
  };
  const DocRect frame{Y(10), X(10), Y(50), X(50)};
  Handle picture = nullptr;
  ASSERT_EQ(NewPictureObject(d_, NewChartHandle(8), &frame, &picture), 0);
  SetPictureField(3, 9, picture);
  Add(picture);
  // The texts already show "9", so the change reported here is the picture's.
  EXPECT_TRUE(RefreshFieldContents(d_, 0, d_->objects));
  Handle shown = SlotHandle(Bytes(picture) + kPictureHandle);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::string(*shown, size_t(HandleByteSize(shown))), "pic");
  EXPECT_FALSE(RefreshFieldContents(d_, 0, d_->objects));
  EXPECT_EQ(SlotHandle(Bytes(picture) + kPictureHandle), shown);
}

TEST_F(ChartTextRuns, ShownValuesMoveTheRunsAfter) {
  Field("1");
  Type("-");
  Field("2");
  // The first run grows from one character to four, so the second moves from 3 to 6.
  ReplaceRunText(d_, 1, "1000", 4, text_);
  EXPECT_EQ(Text(), "1000-2");
  EXPECT_EQ(S16(Bytes(ListEntry(Runs(), 1)), kRunLength), 4);
  EXPECT_EQ(StartOf(2), 6);
  int32_t start, end;
  ExpandToRuns(Runs(), 1, 1, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 4);
  int32_t first, last;
  // Offsets 4 to 5 are the "-" alone. They border on both runs, but touching a boundary does not
  // count. The range 3 to 6 below takes in the last digit of the first run and all of the second.
  RunsInRange(4, 5, &first, &last, Runs());
  EXPECT_EQ(first, 0);  // the '-' between the runs touches none
  RunsInRange(3, 6, &first, &last, Runs());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
}

TEST_F(ChartTextRuns, CopiedTextTakesWholeRunsAlong) {
  // The copy and paste calls are given only the document, so they find the text to work on here.
  d_->editingText = text_;
  Type("ab");
  Field("123");
  Type("c");
  ASSERT_EQ(Text(), "ab123c");
  Select(1, 1);
  // From inside the run: the copy starts at the run.
  CopySelectionToScratch(d_, 3, 6, 0);
  EXPECT_EQ(te_->selStart, 1);
  TextEditRecord* scratch = ScratchText(d_);
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(std::string(*TextEditTextHandle(scratch), size_t(scratch->teLength)), "123c");
  ASSERT_EQ(ListCount(d_->scratchRuns), 1);
  EXPECT_EQ(S16(Bytes(ListEntry(d_->scratchRuns, 1)), kRunStart), 1);
  Select(6, 6);
  PasteScratch(d_, 4, true);
  EXPECT_EQ(Text(), "ab123c123c");
  ASSERT_EQ(ListCount(Runs()), 2);
  EXPECT_EQ(StartOf(1), 3);
  // Pasted after six characters, the run that starts at 1 in the scratch text starts at 6 + 1 = 7
  // here.
  EXPECT_EQ(StartOf(2), 7);
  ClearScratchText(d_);
  EXPECT_EQ(scratch->teLength, 0);
  EXPECT_EQ(d_->scratchRuns, nullptr);
  // Cleared before TearDown disposes of the text it points to.
  d_->editingText = nullptr;
}

TEST_F(ChartTextRuns, ResizingMovesTheNamedSidesAndFitsTheHeight) {
  Type("Hello");
  // Only the named sides are taken from the rectangle, so its left and top of 0 are ignored and
  // the text stays at 10.
  ResizeTextObject(d_, kSideRight, kSideBottom, Box(0, 0, 120, 150), text_);
  ObjectRect b = GetStoredBounds(text_);
  EXPECT_EQ(b.left, X(10));
  EXPECT_EQ(b.right, X(120));
  EXPECT_EQ(b.top, Y(10));
  // Not of fixed height: one line high, whatever the rectangle said.
  const int32_t line = TextEditLineHeight(0, 0, te_);
  ASSERT_GT(line, 0);
  EXPECT_EQ(b.bottom, Y(10 + line));
  EXPECT_EQ(te_->destRect.right, 120);
  // With the height fixed, the bottom given in the next call is kept and not fitted to the lines.
  Bytes(text_)[kObjectFlags] |= uint8_t(kTextFixedHeight);
  ResizeTextObject(d_, kSideLeft, kSideBottom, Box(30, 0, 0, 150), text_);
  b = GetStoredBounds(text_);
  EXPECT_EQ(b.left, X(30));
  EXPECT_EQ(b.bottom, Y(150));
  // Its image: the text at the buffer's origin, some bits set.
  OffscreenBuffer image{};
  ASSERT_EQ(RenderTextObjectImage(te_, d_, 0, &image), 0);
  ASSERT_NE(image.data, nullptr);
  // The text now runs from 30 to 120, so the image is 90 pixels wide.
  EXPECT_EQ(image.bounds.right, 90);
  int32_t set = 0;
  for (int32_t n = 0; n < image.size; ++n) set += (*image.data)[n] != 0;
  EXPECT_GT(set, 0);
  // The text is drawn at the buffer's origin, so this checks that the edit record got its own
  // place back afterwards.
  EXPECT_EQ(te_->destRect.left, 30);
  DisposeOffscreenBuffer(&image);
}

namespace {

// Both rulers are 16 pixels deep with a labelled step of 72 pixels at full size, split into
// eighths. The limits bound where a marker may appear. The markers are set to kNoRulerMarker
// explicitly, since the zero left by calloc would be a pixel position.
class ChartRulers : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    d_->rulers.labelStep = 1;
    d_->rulers.stepLength = 72 * 1024;
    d_->rulers.subdivisions = 8;
    d_->rulers.horizontalRect = Rect{0, 0, 16, 200};
    d_->rulers.horizontalLimits[0] = 10;
    d_->rulers.horizontalLimits[1] = 190;
    d_->rulers.verticalRect = Rect{0, 0, 200, 16};
    d_->rulers.verticalLimits[0] = 20;
    d_->rulers.verticalLimits[1] = 180;
    d_->rulers.horizontalMarker = kNoRulerMarker;
    d_->rulers.verticalMarker = kNoRulerMarker;
  }
};

}  // namespace

TEST_F(ChartRulers, ZoomingOutDoublesTheStep) {
  struct Case {
    Fixed zoom;
    int32_t label, step;
  };
  // At half size a step is 36 pixels and is kept. At a quarter it would be 18, so it is doubled
  // once. At a sixteenth it would be 4.5, and three doublings bring it to 36 again, with labels
  // counting by 8.
  for (const Case& c : {Case{0x10000, 1, 72 * 1024}, Case{0x8000, 1, 72 * 1024}, Case{0x4000, 2, 144 * 1024},
                        Case{0x1000, 8, 576 * 1024}}) {
    SetChartZoom(d_, c.zoom);
    int32_t label, step;
    RulerStep(d_, &label, &step);
    EXPECT_EQ(label, c.label) << c.zoom;
    EXPECT_EQ(step, c.step) << c.zoom;
  }
}

TEST_F(ChartRulers, TicksStandAtEveryStep) {
  // A step of 72 pixels puts the half at 20 + 36 = 56, the quarter at 38 and the eighth at 29.
  // Ticks grow from the bottom edge of the 16-pixel ruler, so each is probed just inside its
  // length and just above it.
  d_->view.pageLeft = 20 * 1024;  // the zero point at pixel 20
  DrawHorizontalRuler(d_, &d_->rulers.horizontalRect);
  // Full-height ticks at 20 and 92, the half step's 8-pixel tick at 56.
  for (int16_t h : {20, 92}) EXPECT_TRUE(Inked(h, 1)) << h;
  EXPECT_FALSE(Inked(56, 6));
  EXPECT_TRUE(Inked(56, 9));
  EXPECT_FALSE(Inked(38, 10));
  EXPECT_TRUE(Inked(38, 12));  // a quarter step: 5 pixels
  EXPECT_TRUE(Inked(29, 14));  // an eighth: 2 pixels
  EXPECT_FALSE(Inked(29, 13));
}

TEST_F(ChartRulers, TheVerticalRulerCountsUpward) {
  // Row 200 - 190 = 10. The ticks go on below it every 72 pixels, at 82 and 154, with the half
  // step at 46.
  d_->view.pageTop = 190 * 1024;  // the zero point at pixel 10
  DrawVerticalRuler(d_, &d_->rulers.verticalRect);
  // Full-width ticks at 10 and 82 (one step further up the page is off it).
  for (int16_t v : {10, 82, 154}) EXPECT_TRUE(Inked(1, v)) << v;
  EXPECT_TRUE(Inked(8, 46));   // the half step: 8 pixels from the right side
  EXPECT_FALSE(Inked(6, 46));
}

TEST_F(ChartRulers, MarkersStayInsideTheLimitsAndUndrawThemselves) {
  // Only the horizontal ruler is shown. Every tracked point has v = 100, which lies within the
  // vertical limits, so the vertical marker stays unset for no other reason than that.
  HorizontalRulerShown(d_) = 1;
  const std::vector<uint32_t> empty = Pixels();
  TrackRulerMarkers(d_, Point{100, 5});  // left of the limits
  EXPECT_EQ(Pixels(), empty);
  TrackRulerMarkers(d_, Point{100, 50});
  EXPECT_EQ(d_->rulers.horizontalMarker, 50);
  EXPECT_TRUE(Inked(50, 0));
  // Moving the marker has to undraw the old one at 50 before it draws the new one at 60.
  TrackRulerMarkers(d_, Point{100, 60});
  EXPECT_FALSE(Inked(50, 0));
  EXPECT_TRUE(Inked(60, 0));
  // Drawing the marker again at its stored place removes it, so the ruler's pixels are those from
  // before the tracking.
  DrawHorizontalMarker(d_);
  EXPECT_EQ(Pixels(), empty);
  // The vertical ruler is not shown: its marker never moves.
  EXPECT_EQ(d_->rulers.verticalMarker, kNoRulerMarker);
}
