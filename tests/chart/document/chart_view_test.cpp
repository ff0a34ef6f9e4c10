// The view transform's rounding at and away from 100 %, the origins, the
// matrix (turning, translating, inverting), the pen's pixel size, and the
// geometry helpers: point lists, rectangle tests, grid snapping and the
// line-width fraction.
#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/document/chart_geometry.h"
#include "chart/document/chart_view.h"
#include "chart/chart_memory.h"
#include "platform/qd/port.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"

namespace {

// Holds a zeroed document with a reset transform for the tests below, which set its view fields
// and compare conversions with exact results. Document lengths are 1024 units to a pixel at zoom
// 1.0, and zooms are 16.16 fixed, so 0x10000 is 1.0. Rectangles are listed top, left, bottom,
// right and points y first, with y growing upwards. The pen and line-width comment tests also need
// a current offscreen world, because pen sizes and recorded pictures go through the current port.
struct ViewDoc {
  ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  ViewDoc() { ResetChartTransform(d); }
  // Frees only the struct itself, so a test has to dispose of any handle it makes.
  ~ViewDoc() { std::free(d); }
};

}  // namespace

TEST(ChartView, RoundingAtAndAwayFromFullSize) {
  ViewDoc doc;
  struct Case {
    Fixed zoom;
    int32_t length, pixels;
  };
  // At 1.0 a length gains a pixel only from three quarters on: 767 gives 0, 768 gives 1 and 1024 +
  // 767 still gives 1. At other zooms the limit is one half: at 2.0 a pixel is 512 units, so 256
  // gives 1 and 255 gives 0. Negative lengths mirror this.
  const Case cases[] = {
      {0x10000, 767, 0}, {0x10000, 768, 1}, {0x10000, -768, -1}, {0x10000, -767, 0}, {0x10000, 1024 + 767, 1},
      {0x8000, 1024, 1},  // half a pixel at 50 %: halves away from zero
      {0x8000, 1023, 0},  {0x8000, -1024, -1}, {0x20000, 256, 1}, {0x20000, 255, 0},
  };
  for (const Case& c : cases) {
    SetChartZoom(doc.d, c.zoom);
    EXPECT_EQ(DocLengthToPixels(doc.d, c.length), c.pixels) << c.zoom << " " << c.length;
    // The long form rounds halves to even away from full size.
    if (c.zoom == 0x10000) {
      EXPECT_EQ(DocLengthToPixelsLarge(doc.d, c.length), c.pixels) << c.length;
    }
  }
  SetChartZoom(doc.d, 0x8000);
  EXPECT_EQ(DocLengthToPixelsLarge(doc.d, 3072), 2);  // 1.5 pixels
  // Half a pixel goes to the even 0 here, while DocLengthToPixels gives 1 for the same length.
  EXPECT_EQ(DocLengthToPixelsLarge(doc.d, 1024), 0);  // 0.5 pixel
  // The factor is 2^32 divided by the units in a pixel: 2^32 / 1024 = 0x400000. At 2.0 a pixel is
  // 512 units, hence 0x800000 below.
  EXPECT_EQ(SetChartZoom(doc.d, 0x10000), 0x400000);
  // Multiplies the present zoom instead of replacing it; from 1.0 both would give 2.0.
  ScaleChartZoom(doc.d, 0x20000);
  EXPECT_EQ(doc.d->view.zoom, 0x20000);
  EXPECT_EQ(doc.d->view.vFactor, 0x800000);
  EXPECT_EQ(PixelLengthToDoc(doc.d, 3), 1536);
  // Past 16 bits the long form takes the double path.
  EXPECT_EQ(PixelLengthToDocLarge(doc.d, 40000), 20000 * 1024);
  // 32767 is the largest length that still fits 16 bits, so the two checks cover both sides of the
  // switch.
  EXPECT_EQ(PixelLengthToDocLarge(doc.d, 32767), 32767 * 512);
}

TEST(ChartView, OriginsPointsAndRectangles) {
  ViewDoc doc;
  SetPixelOrigin(doc.d, 10, 20);
  SetDocOrigin(doc.d, 1024 * 100, 1024 * 50);
  Point p;
  // 3 points right of the origin gives 10 + 3 = 13, and 2 points below it gives 20 + 2 = 22.
  DocXYToPixel(doc.d, 1024 * 103, 1024 * 48, &p);  // y up: lower y lies further down
  EXPECT_EQ(p.h, 13);
  EXPECT_EQ(p.v, 22);
  DocPoint back;
  PixelPointToDoc(doc.d, PackPoint(p), &back);
  EXPECT_EQ(back.x, 1024 * 103);
  EXPECT_EQ(back.y, 1024 * 48);
  EXPECT_EQ(PixelHToDocX(doc.d, 13), 1024 * 103);
  EXPECT_EQ(PixelVToDocY(doc.d, 22), 1024 * 48);
  // The fixed form keeps the half pixel, 10.5, which the whole-pixel conversions would round away.
  EXPECT_EQ(DocXToFixedPixelH(doc.d, 1024 * 100 + 512), (10 << 16) + 0x8000);
  EXPECT_EQ(FixedPixelVToDocY(doc.d, (22 << 16)), 1024 * 48);
  const DocRect r{1024 * 50, 1024 * 100, 1024 * 40, 1024 * 120};
  Rect pixels;
  DocRectToPixel(doc.d, &r, &pixels);
  EXPECT_EQ(pixels.top, 20);
  EXPECT_EQ(pixels.left, 10);
  EXPECT_EQ(pixels.bottom, 30);
  EXPECT_EQ(pixels.right, 30);
  SetChartZoom(doc.d, 0x20000);
  Rect at100;
  // Converts as if at 1.0, so the 10-point height ends at 20 + 10 = 30, and must leave the
  // document's own zoom at 2.0. The plain form below gives 20 + 2 * 10 = 40.
  DocRectToPixel100(doc.d, &r, &at100);
  EXPECT_EQ(at100.bottom, 30);
  EXPECT_EQ(doc.d->view.zoom, 0x20000);
  DocRectToPixel(doc.d, &r, &pixels);
  EXPECT_EQ(pixels.bottom, 40);
  // Through an identity matrix the transformed form is the plain one.
  int16_t h, v;
  DocToPixelTransformed(doc.d, 1024 * 103, 1024 * 48, &h, &v);
  DocXYToPixel(doc.d, 1024 * 103, 1024 * 48, &p);
  EXPECT_EQ(h, p.h);
  EXPECT_EQ(v, p.v);
}

TEST(ChartView, MatrixTurnsTranslatesAndInverts) {
  ViewDoc doc;
  TranslateChartMatrix(doc.d, 3000, -7000);
  EXPECT_EQ(doc.d->view.matrix.identity, 0);
  ChartMatrix inverse;
  InvertChartMatrix(&doc.d->view.matrix, &inverse);
  EXPECT_EQ(inverse.tx, -3000);
  EXPECT_EQ(inverse.ty, 7000);
  EXPECT_EQ(inverse.a, 0x10000);
  EXPECT_EQ(inverse.d, 0x10000);
  // The opposite shift brings the matrix back, and the identity flag has to be set again, not
  // merely cleared by the first change.
  TranslateChartMatrix(doc.d, -3000, 7000);
  EXPECT_EQ(doc.d->view.matrix.identity, 1);
  // A quarter turn: the divisor makes 90 degrees a little more than pi/2
  // (the cosine is just below 0) and the sine and cosine keep ten
  // fractional bits, so the cosine is -1/1024.
  RotateChartMatrix(doc.d, 90);
  const ChartMatrix& m = doc.d->view.matrix;
  // -1/1024 in 16.16 fixed is -65536 / 1024 = -64.
  EXPECT_EQ(m.a, -64);
  EXPECT_EQ(m.b, 0x10000);
  EXPECT_EQ(m.c, -0x10000);
  // y is 0 and x is 4096, so the result shows the first matrix pair alone: x becomes 4096 * -64 /
  // 65536 = -4 and y becomes 4096.
  DocPoint p{0, 4096}, q;
  TransformDocPoint(doc.d, &p, &q);
  EXPECT_EQ(q.x, -4);
  EXPECT_EQ(q.y, 4096);
  InvertChartMatrix(&m, &inverse);
  EXPECT_EQ(inverse.b, -0x10000);
  EXPECT_EQ(inverse.c, 0x10000);
  DocPoint r{0, 10000};
  RotateDocPoint(&r, 0, 0, 180);
  // Sines and cosines in steps of 1/1024 leave an error that grows with the distance: at 10000
  // units one step is about 10 units, hence the tolerances.
  EXPECT_NEAR(r.x, -10000, 8);
  EXPECT_NEAR(r.y, 0, 40);
}

TEST(ChartView, PenSizeFollowsTheZoomAndSuspension) {
  GrafPtr world = nullptr;
  const Rect frame{0, 0, 20, 20};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  ViewDoc doc;
  struct Case {
    Fixed zoom;
    int16_t width, pen, half;
  };
  // The pen is never thinner than one pixel here, even for width 0. The half is the pen less one,
  // halved and cut: 3 gives 1, 2 gives 0 and 6 gives 2.
  const Case cases[] = {{0x10000, 3072, 3, 1}, {0x10000, 0, 1, 0}, {0x10000, 2048, 2, 0}, {0x20000, 3072, 6, 2},
                        {0x8000, 1024, 1, 0}};
  for (const Case& c : cases) {
    SetChartZoom(doc.d, c.zoom);
    SetChartPenWidth(doc.d, c.width);
    EXPECT_EQ(CurrentPort()->penSize.h, c.pen) << c.width;
    EXPECT_EQ(doc.d->view.halfPen, c.half) << c.width;
  }
  SetChartZoom(doc.d, 0x10000);
  SetChartPenWidth(doc.d, 4096);
  // Suspensions nest: the pen stays at one pixel until as many resumes have followed, and the
  // width of 4096 is kept meanwhile, so the last resume brings back 4 pixels.
  SuspendPenScaling(doc.d);
  SuspendPenScaling(doc.d);
  EXPECT_EQ(CurrentPort()->penSize.h, 1);
  ResumePenScaling(doc.d);
  EXPECT_EQ(CurrentPort()->penSize.h, 1);
  ResumePenScaling(doc.d);
  EXPECT_EQ(CurrentPort()->penSize.h, 4);
  EXPECT_EQ(doc.d->view.penWidth, 4096);
  DisposeOffscreenWorld(world);
}

TEST(ChartGeometry, PointLists) {
  Handle list = nullptr;
  ASSERT_EQ(NewPointList(0, &list), 0);
  const DocPoint a{5, 7}, b{-3, 9};
  EXPECT_EQ(FindPoint(&a, list), 0);
  DocRect bounds{1, 2, 3, 4};
  PointListBounds(&bounds, list);
  EXPECT_EQ(bounds.top, 1);  // an empty list leaves it
  ASSERT_EQ(AppendPoint(&a, list), 0);
  PointListBounds(&bounds, list);
  const DocRect one{5, 7, 5, 7};
  // The old contents of the rectangle are replaced, not joined with the point; a single point
  // gives a rectangle of no size.
  EXPECT_TRUE(EqualDocRects(&bounds, &one));
  EXPECT_EQ(bounds.top, 5);
  EXPECT_EQ(bounds.bottom, 5);
  EXPECT_EQ(bounds.left, 7);
  ASSERT_EQ(AppendPoint(&b, list), 0);
  ASSERT_EQ(AppendPoint(&a, list), 0);
  // Points count from 1 and 0 means not found. The list keeps duplicates, and the first match is
  // the one reported.
  EXPECT_EQ(FindPoint(&a, list), 1);
  EXPECT_EQ(FindPoint(&b, list), 2);
  // A 2-byte count followed by 8 bytes for each point.
  EXPECT_EQ(HandleByteSize(list), 2 + 8 * 3);
  OffsetPoints(1, -1, list);
  // x is doubled about 0 and y kept: the second point goes from x 9, y -3 to 10, -4 by the offset
  // and then to 20, -4.
  ScalePoints(0, 0, 0x20000, 0x10000, list);
  int32_t x, y;
  GetPointXY(2, &x, &y, list);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, -4);
  PointListBounds(&bounds, list);
  EXPECT_EQ(bounds.top, 4);
  EXPECT_EQ(bounds.bottom, -4);
  EXPECT_EQ(bounds.right, 20);
  Handle copy = nullptr;
  // The copy is a block of its own, so both lists are disposed of.
  ASSERT_EQ(ClonePointList(list, &copy), 0);
  EXPECT_EQ(PointCount(copy), 3);
  DisposeChartHandle(copy);
  DisposeChartHandle(list);
}

TEST(ChartGeometry, RectanglesSnappingAndWidthFractions) {
  // The first two share just the corner (100, 100), which counts as touching; one unit further
  // apart does not.
  const DocRect a{100, 0, 0, 100}, edge{200, 100, 100, 200}, apart{200, 101, 101, 200};
  EXPECT_TRUE(DocRectsTouch(&a, &edge));
  EXPECT_FALSE(DocRectsTouch(&a, &apart));
  DocRect r = a;
  // Insetting lowers the top, 100 - 20 = 80, because y grows upwards.
  InsetDocRect(&r, 10, 20);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 80);
  DocPoint p{150, -5};
  GrowDocRectToPoint(&r, &p);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.left, -5);

  ViewDoc doc;
  doc.d->view.gridStep = 1024;
  doc.d->view.pageLeft = 5000;
  doc.d->view.pageTop = 90000;
  doc.d->view.rulerZeroX = 100;
  doc.d->view.rulerZeroY = 200;
  // The grid starts at the ruler's zero, not at the page corner: 5000 + 100 across and, with y
  // upwards, 90000 - 200 down.
  const int32_t x0 = 5100, y0 = 89800;
  struct Case {
    int32_t x, y, sx, sy;
  };
  // Exactly one and a half steps, 1536, goes back to the nearer line at 1024, and one unit more
  // goes on to 2048. The last row shows the same on the other side of the zero.
  const Case cases[] = {{x0 + 1536, y0 - 1536, x0 + 1024, y0 - 1024},
                        {x0 + 1537, y0 - 1537, x0 + 2048, y0 - 2048},
                        {x0 - 1537, y0 + 1536, x0 - 2048, y0 + 1024}};
  for (const Case& c : cases) {
    int32_t sx, sy;
    SnapDocPoint(doc.d, c.x, c.y, &sx, &sy);
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
  }
  Fixed h, v;
  // A Point lists v before h, so the h expected below is 4.
  SnapPixelPoint(doc.d, Point{3, 4}, &h, &v);
  EXPECT_EQ(h, 4 << 16);

  struct Fraction {
    Fixed value;
    int16_t n, d;
  };
  // 1/64 above one survives as 65/64, but 1/256 above one is dropped and gives 1/1.
  for (const Fraction& f : {Fraction{0x18000, 3, 2}, Fraction{0x4000, 1, 4}, Fraction{0x10100, 1, 1},
                            Fraction{0x20000, 2, 1}, Fraction{0x10400, 65, 64}}) {
    int16_t n, d;
    FixedToFraction(f.value, &n, &d);
    EXPECT_EQ(n, f.n) << f.value;
    EXPECT_EQ(d, f.d) << f.value;
  }
  int16_t n, d;
  LineWidthFraction(doc.d, 1536, &n, &d);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(d, 2);
  // An exact 2 pixels gives 1/1, not 2/1, so the fraction is not simply the width in pixels.
  LineWidthFraction(doc.d, 2048, &n, &d);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(d, 1);
}

TEST(ChartGeometry, AreaContentAndTheLineWidthComment) {
  ViewDoc doc;
  doc.d->innerRect = Rect{10, 20, 210, 320};
  Rect r;
  AreaContentRect(doc.d, &r);
  EXPECT_EQ(r.bottom, 210);
  EXPECT_EQ(r.right, 320);
  HorizontalBarShown(doc.d) = 1;
  VerticalBarShown(doc.d) = 1;
  AreaContentRect(doc.d, &r);
  // With scrollBarWidth still 0 a shown bar takes 15 pixels; with 13 set below it takes 12, one
  // less than the width.
  EXPECT_EQ(r.bottom, 210 - 15);
  EXPECT_EQ(r.right, 320 - 15);
  doc.d->scrollBarWidth = 13;  // a form area's bars
  int16_t h, v;
  AreaContentCentre(doc.d, &h, &v);
  EXPECT_EQ(h, (20 + 320 - 12) >> 1);
  EXPECT_EQ(v, (10 + 210 - 12) >> 1);
  doc.d->areaRect = Rect{30, 40, 100, 100};
  // The origin comes from areaRect's left and top, not from innerRect, which the content above was
  // measured from.
  ResetPixelOriginToArea(doc.d);
  int16_t oh, ov;
  GetPixelOrigin(doc.d, &oh, &ov);
  EXPECT_EQ(oh, 40);
  EXPECT_EQ(ov, 30);

  // Recorded: the zero-length line first, then comment 182 holding 3/2.
  GrafPtr keptPort = nullptr;
  DeviceHandle keptDevice = nullptr;
  // Kept so that the world can be replaced as the current one before it is disposed of.
  GetCurrentWorld(&keptPort, &keptDevice);
  GrafPtr world = nullptr;
  const Rect frame{0, 0, 50, 50};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  PicHandle picture = OpenPictureRecording(&frame);
  ASSERT_NE(picture, nullptr);
  PutLineWidthComment(doc.d, 3, 2);
  ClosePictureRecording();
  SetCurrentWorld(keptPort, keptDevice);
  DisposeOffscreenWorld(world);
  const uint8_t* p = reinterpret_cast<uint8_t*>(*picture);
  const int32_t size = HandleByteSize(picture);
  bool found = false;
  // A picture opens with a 2-byte size and an 8-byte frame, so the opcodes start at 10. They lie
  // on even offsets, and the limit keeps the 10 bytes read at each place inside the picture.
  for (int32_t at = 10; at + 10 <= size && !found; at += 2)
    if (LoadBE16(p + at) == 0x00A1 && LoadBE16(p + at + 2) == 182) {
      found = true;
      // After the opcode and the kind come the data's length, 4 bytes, and the two 16-bit halves
      // of the fraction.
      EXPECT_EQ(LoadBE16(p + at + 4), 4);
      EXPECT_EQ(LoadBE16(p + at + 6), 3);
      EXPECT_EQ(LoadBE16(p + at + 8), 2);
    }
  EXPECT_TRUE(found);
  FreeHandle(picture);
}
