/*
 * Converts between document coordinates and pixels, and draws lines, frames and arcs in document
 * coordinates with the port's pen. All state sits in the document's view record: zoom and its
 * derived factors, two origins, the matrix, and the pen width with its half-width offset. Plain
 * conversions subtract one origin, scale, and add the other. Matrix-aware drawing first sends the
 * point through the matrix, then converts it and shifts it by half the pen. The pen's pixel size
 * is worked out only when the width is set, so after a zoom change the width must be set again
 * before drawing.
 */
#include "chart/document/chart_view.h"

#include <cmath>
#include <cstring>

#include "chart/chart_toolbox.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// Unit zoom takes the shift-only paths, which never read hFactor or vFactor; DocRectToPixel100 and
// PixelRectToDoc100 rely on that.
bool ZoomIsOne(const ChartDocument* d) { return d->view.zoom == kChartUnitZoom; }

// Shifts as unsigned so negative values are well defined. Only the low 16 bits of v survive, so v
// must lie in -32768 to 32767.
Fixed IntToFixed(int32_t v) { return Fixed(uint32_t(v) << 16); }

// Pixels of a document length with one of the two factors.
int32_t ToPixels(const ChartDocument* d, int32_t length, Fixed factor) {
  // At zoom 2.0 the factor is 128.0, so 1024 units multiply to 0x20000, which rounds to 2 pixels.
  return ZoomIsOne(d) ? RoundDocToPixel(length) : FixRound(FixedMultiply(length, factor));
}
Fixed ToFixedPixels(const ChartDocument* d, int32_t length, Fixed factor) {
  return ZoomIsOne(d) ? Fixed(uint32_t(length) << 6) : FixedMultiply(length, factor);
}
int32_t FromFixedPixels(const ChartDocument* d, Fixed pixels, Fixed factor) {
  return ZoomIsOne(d) ? pixels >> 6 : FixedDivide(pixels, factor);
}
int32_t FromPixels(const ChartDocument* d, int32_t pixels, Fixed factor) {
  return ZoomIsOne(d) ? int32_t(uint32_t(pixels) * 1024u) : FixedDivide(IntToFixed(pixels), factor);
}

// A double rounded to an integral value, then kept to 32 bits.
int32_t RoundToInt32(double v) {
  // Halves go to the even neighbour in the default rounding mode. The negated comparison that
  // follows also catches NaN, which becomes INT32_MIN.
  v = std::nearbyint(v);
  if (!(v >= -2147483648.0)) return INT32_MIN;
  if (v > 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

// A Fract kept to ten fractional bits.
Fract TenBits(Fract v) {
  const int64_t m = v < 0 ? -int64_t(v) : int64_t(v);
  // A Fract has 30 fractional bits; adding half of the lowest kept bit and masking off 20 leaves
  // ten. The sign is put back afterwards, so rounding is symmetric about zero.
  const int32_t r = int32_t((m + 0x80000) & 0xFFF00000);
  return v < 0 ? -r : r;
}

// Must follow each change to the matrix fields, because the transform code trusts the flag and
// skips the arithmetic when it is set.
void Recompute(ChartMatrix* m) { m->identity = IsIdentityMatrix(m) ? 1 : 0; }

}  // namespace

Fixed SetChartZoom(ChartDocument* d, Fixed zoom) {
  d->view.zoom = zoom;
  // The factor carries the change from 1/1024 units to 16.16 pixels: zoom 1.0 gives 64.0, and 1024
  // units times 64.0 is 0x10000, one pixel. The zoom must stay below 512.0 for the shifted value
  // to keep its sign.
  d->view.hFactor = d->view.vFactor = Fixed(uint32_t(zoom) << 6);
  return d->view.hFactor;
}

void ScaleChartZoom(ChartDocument* d, Fixed factor) { SetChartZoom(d, FixedMultiply(d->view.zoom, factor)); }

void GetDocOrigin(ChartDocument* d, int32_t* x, int32_t* y) {
  *x = d->view.docOriginX;
  *y = d->view.docOriginY;
}
void SetDocOrigin(ChartDocument* d, int32_t x, int32_t y) {
  d->view.docOriginX = x;
  d->view.docOriginY = y;
}
void GetPixelOrigin(ChartDocument* d, int16_t* h, int16_t* v) {
  *h = d->view.pixelOriginH;
  *v = d->view.pixelOriginV;
}
void SetPixelOrigin(ChartDocument* d, int16_t h, int16_t v) {
  d->view.pixelOriginH = h;
  d->view.pixelOriginV = v;
}

void ResetChartTransform(ChartDocument* d) {
  // Clears only the stored width; the port's pen size and halfPen keep their values until
  // SetChartPenWidth runs.
  d->view.penWidth = 0;
  SetPixelOrigin(d, 0, 0);
  SetDocOrigin(d, 0, 0);
  SetChartZoom(d, kChartUnitZoom);
  SetIdentityMatrix(&d->view.matrix);
}

void GetChartMatrix(ChartDocument* d, ChartMatrix* m) { *m = d->view.matrix; }
// The identity flag is copied with the rest and not recomputed, so the caller's matrix must
// already have a flag that agrees with its fields.
void SetChartMatrix(ChartDocument* d, const ChartMatrix* m) { d->view.matrix = *m; }

void SetIdentityMatrix(ChartMatrix* m) {
  *m = ChartMatrix{};
  m->a = m->d = 0x10000;
  m->identity = 1;
}

bool IsIdentityMatrix(const ChartMatrix* m) {
  return m->a == 0x10000 && m->c == 0 && m->tx == 0 && m->b == 0 && m->d == 0x10000 && m->ty == 0;
}

Fixed DegreesToRadians(int32_t degrees) { return FixedDivide(IntToFixed(degrees), kDegreeDivisor); }

// Appends a turn about the document origin after the existing transform, translation included. To
// turn about another point, translate it to the origin, rotate, then translate back.
void RotateChartMatrix(ChartDocument* d, int32_t degrees) {
  const Fixed r = DegreesToRadians(degrees);
  const Fract sn = TenBits(FractionSine(r));
  const Fract cs = TenBits(FractionCosine(r));
  ChartMatrix& m = d->view.matrix;
  // Each new entry mixes two old ones, so all products read this copy rather than the half-updated
  // matrix.
  const ChartMatrix o = m;
  m.a = FractionMultiply(o.a, cs) - FractionMultiply(o.b, sn);
  m.b = FractionMultiply(o.a, sn) + FractionMultiply(o.b, cs);
  m.c = FractionMultiply(o.c, cs) - FractionMultiply(o.d, sn);
  m.d = FractionMultiply(o.c, sn) + FractionMultiply(o.d, cs);
  m.tx = FractionMultiply(o.tx, cs) - FractionMultiply(o.ty, sn);
  m.ty = FractionMultiply(o.tx, sn) + FractionMultiply(o.ty, cs);
  Recompute(&m);
}

// The offset is added after whatever the matrix already does, so earlier turns do not rotate it.
void TranslateChartMatrix(ChartDocument* d, int32_t dx, int32_t dy) {
  d->view.matrix.tx += dx;
  d->view.matrix.ty += dy;
  Recompute(&d->view.matrix);
}

void TransformDocPoint(ChartDocument* d, const DocPoint* in, DocPoint* out) {
  const ChartMatrix& m = d->view.matrix;
  if (m.identity != 0) {
    *out = *in;
    return;
  }
  // Copied first because in and out may be the same point, as in DocToPixelTransformed; otherwise
  // the new x would leak into the y sum.
  const DocPoint p = *in;
  out->x = FixedMultiply(p.x, m.a) + FixedMultiply(p.y, m.c) + m.tx;
  out->y = FixedMultiply(p.x, m.b) + FixedMultiply(p.y, m.d) + m.ty;
}

// Gauss-Jordan elimination: the steps that reduce a to the identity turn e into the inverse. For
// x' = 2x + 1024 it yields a = 0.5 and tx = -512. The input is read in full before out is written,
// so both may be the same matrix.
void InvertChartMatrix(const ChartMatrix* in, ChartMatrix* out) {
  if (in->identity != 0) {
    *out = *in;
    return;
  }
  Fixed a[3][3] = {{in->a, in->b, 0}, {in->c, in->d, 0}, {in->tx, in->ty, 0x10000}};
  Fixed e[3][3] = {{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x10000}};
  auto swapRows = [&](int i, int j) {
    for (int k = 0; k < 3; ++k) {
      std::swap(a[i][k], a[j][k]);
      std::swap(e[i][k], e[j][k]);
    }
  };
  for (int i = 0; i < 3; ++i) {
    // A quarter turn has zeros on the diagonal, so a lower row with a nonzero entry is swapped up
    // to serve as pivot. Both arrays swap together to stay in step.
    if (a[i][i] == 0)
      for (int j = i + 1; j < 3; ++j)
        if (a[j][i] != 0) swapRows(i, j);
    // No usable pivot means the matrix is singular. The column is skipped to avoid dividing by
    // zero, and the caller gets no signal that no inverse exists.
    if (a[i][i] == 0) continue;
    const Fixed f = FixedDivide(0x10000, a[i][i]);
    for (int k = 0; k < 3; ++k) {
      a[i][k] = FixedMultiply(a[i][k], f);
      e[i][k] = FixedMultiply(e[i][k], f);
    }
    for (int j = 0; j < 3; ++j) {
      if (j == i) continue;
      // Saved before the loop, since the first column it clears is a[j][i] itself.
      const Fixed factor = -a[j][i];
      for (int k = 0; k < 3; ++k) {
        a[j][k] += FixedMultiply(a[i][k], factor);
        e[j][k] += FixedMultiply(e[i][k], factor);
      }
    }
  }
  out->a = e[0][0];
  out->b = e[0][1];
  out->c = e[1][0];
  out->d = e[1][1];
  out->tx = e[2][0];
  out->ty = e[2][1];
  Recompute(out);
}

int32_t FixRound(Fixed v) {
  // The magnitude is taken in 64 bits because negating INT32_MIN would overflow 32. Rounding the
  // magnitude sends -1.5 to -2.
  const int64_t m = v < 0 ? -int64_t(v) : int64_t(v);
  const int32_t r = int32_t((m + 0x8000) >> 16);
  return v < 0 ? -r : r;
}

int32_t RoundDocToPixel(int32_t length) {
  const int64_t m = length < 0 ? -int64_t(length) : int64_t(length);
  // Adding 256 rather than 512 moves the threshold to 768 units: 767 gives 0, 768 gives 1, and
  // -768 gives -1.
  const int32_t r = int32_t((m + 256) >> 10);
  return length < 0 ? -r : r;
}

int32_t PixelToDocUnits(int16_t pixels) { return int32_t(pixels) * 1024; }

// Lengths ignore both origins and use the horizontal factor; SetChartZoom keeps the two factors
// equal.
Fixed DocLengthToFixedPixels(ChartDocument* d, int32_t length) { return ToFixedPixels(d, length, d->view.hFactor); }
int32_t FixedPixelsToDocLength(ChartDocument* d, Fixed pixels) { return FromFixedPixels(d, pixels, d->view.hFactor); }
int32_t DocLengthToPixels(ChartDocument* d, int32_t length) { return ToPixels(d, length, d->view.hFactor); }
int32_t PixelLengthToDoc(ChartDocument* d, int16_t pixels) { return FromPixels(d, pixels, d->view.hFactor); }

int32_t DocLengthToPixelsLarge(ChartDocument* d, int32_t length) {
  if (ZoomIsOne(d)) return RoundDocToPixel(length);
  // Works in doubles because a 16.16 product cannot hold 32768 pixels or more. Exact halves differ
  // from DocLengthToPixels: 256 units at zoom 2.0 is half a pixel, giving 0 here but 1 there.
  return RoundToInt32(FixedToDouble(length) * FixedToDouble(d->view.hFactor));
}

int32_t PixelLengthToDocLarge(ChartDocument* d, int32_t pixels) {
  // Lengths that fit 16 bits take the ordinary route, so both functions agree on them; larger ones
  // would lose their high bits in IntToFixed.
  if (pixels >= -32768 && pixels <= 32767) return PixelLengthToDoc(d, int16_t(pixels));
  return RoundToInt32(double(pixels) / FixedToDouble(d->view.hFactor) * 65536.0);
}

int16_t DocXToPixelH(ChartDocument* d, int32_t x) {
  // The result is cut to 16 bits, so it is meaningful only for points that land within the port's
  // coordinate range.
  return int16_t(d->view.pixelOriginH + ToPixels(d, x - d->view.docOriginX, d->view.hFactor));
}
int16_t DocYToPixelV(ChartDocument* d, int32_t y) {
  // Subtracting y from the origin flips the axis: with docOriginY 10240 and pixelOriginV 0, y 8192
  // lies 2048 units lower and gives v = 2 at unit zoom.
  return int16_t(d->view.pixelOriginV + ToPixels(d, d->view.docOriginY - y, d->view.vFactor));
}
int32_t PixelHToDocX(ChartDocument* d, int16_t h) {
  return d->view.docOriginX + FromPixels(d, int16_t(h - d->view.pixelOriginH), d->view.hFactor);
}
int32_t PixelVToDocY(ChartDocument* d, int16_t v) {
  return d->view.docOriginY + FromPixels(d, int16_t(d->view.pixelOriginV - v), d->view.vFactor);
}
Fixed DocXToFixedPixelH(ChartDocument* d, int32_t x) {
  return ToFixedPixels(d, x - d->view.docOriginX, d->view.hFactor) + IntToFixed(d->view.pixelOriginH);
}
int32_t FixedPixelHToDocX(ChartDocument* d, Fixed h) {
  return d->view.docOriginX + FromFixedPixels(d, h - IntToFixed(d->view.pixelOriginH), d->view.hFactor);
}
Fixed DocYToFixedPixelV(ChartDocument* d, int32_t y) {
  return ToFixedPixels(d, d->view.docOriginY - y, d->view.vFactor) + IntToFixed(d->view.pixelOriginV);
}
int32_t FixedPixelVToDocY(ChartDocument* d, Fixed v) {
  return d->view.docOriginY + FromFixedPixels(d, IntToFixed(d->view.pixelOriginV) - v, d->view.vFactor);
}

void DocXYToPixel(ChartDocument* d, int32_t x, int32_t y, Point* out) {
  out->h = DocXToPixelH(d, x);
  out->v = DocYToPixelV(d, y);
}
void DocPointToPixel(ChartDocument* d, const DocPoint* p, Point* out) { DocXYToPixel(d, p->x, p->y, out); }

void PixelToDocXY(ChartDocument* d, int32_t packed, int32_t* x, int32_t* y) {
  const int16_t h = int16_t(uint32_t(packed) >> 16);
  const int16_t v = int16_t(packed & 0xFFFF);
  *x = d->view.docOriginX + FromPixels(d, h - d->view.pixelOriginH, d->view.hFactor);
  *y = d->view.docOriginY + FromPixels(d, d->view.pixelOriginV - v, d->view.vFactor);
}
void PixelPointToDoc(ChartDocument* d, int32_t packed, DocPoint* out) { PixelToDocXY(d, packed, &out->x, &out->y); }

// Corners are converted separately, so rectangles sharing a document edge share the pixel edge
// too, though equal widths may come out a pixel apart.
void DocRectToPixel(ChartDocument* d, const DocRect* r, Rect* out) {
  Point a, b;
  DocXYToPixel(d, r->left, r->top, &a);
  DocXYToPixel(d, r->right, r->bottom, &b);
  *out = Rect{a.v, a.h, b.v, b.h};
}
void PixelRectToDoc(ChartDocument* d, const Rect* r, DocRect* out) {
  PixelToDocXY(d, PackPoint(Point{r->top, r->left}), &out->left, &out->top);
  PixelToDocXY(d, PackPoint(Point{r->bottom, r->right}), &out->right, &out->bottom);
}
void DocRectToPixel100(ChartDocument* d, const DocRect* r, Rect* out) {
  const Fixed zoom = d->view.zoom;
  // Swapping the zoom alone is enough, as unit zoom bypasses the factors. It must be put back
  // afterwards, or the zoom and factors would disagree.
  d->view.zoom = kChartUnitZoom;
  DocRectToPixel(d, r, out);
  d->view.zoom = zoom;
}
void PixelRectToDoc100(ChartDocument* d, const Rect* r, DocRect* out) {
  const Fixed zoom = d->view.zoom;
  d->view.zoom = kChartUnitZoom;
  PixelRectToDoc(d, r, out);
  d->view.zoom = zoom;
}

void DocToPixelTransformed(ChartDocument* d, int32_t x, int32_t y, int16_t* h, int16_t* v) {
  // DocPoint stores y before x, hence the order of the initialiser.
  DocPoint p{y, x};
  if (d->view.matrix.identity == 0) TransformDocPoint(d, &p, &p);
  Point out;
  DocXYToPixel(d, p.x, p.y, &out);
  *h = out.h;
  *v = out.v;
}

void ChartMoveTo(ChartDocument* d, int32_t x, int32_t y) {
  int16_t h, v;
  DocToPixelTransformed(d, x, y, &h, &v);
  // QuickDraw's pen hangs below and to the right of its position, so moving back by halfPen
  // centres a thick line on the point. ChartLineTo must apply the same shift.
  MovePenTo(int16_t(h - d->view.halfPen), int16_t(v - d->view.halfPen));
}
void ChartLineTo(ChartDocument* d, int32_t x, int32_t y) {
  int16_t h, v;
  DocToPixelTransformed(d, x, y, &h, &v);
  DrawLineTo(int16_t(h - d->view.halfPen), int16_t(v - d->view.halfPen));
}

// Drawn as four separate lines so that a rotating matrix can turn the frame, which a pixel
// rectangle could not express.
void ChartFrameRect(ChartDocument* d, const DocRect* r) {
  ChartMoveTo(d, r->left, r->top);
  ChartLineTo(d, r->right, r->top);
  ChartLineTo(d, r->right, r->bottom);
  ChartLineTo(d, r->left, r->bottom);
  ChartLineTo(d, r->left, r->top);
}

// Unlike ChartFrameRect, this ignores both the matrix and halfPen.
void ChartFrameRectPixels(ChartDocument* d, const DocRect* r) {
  Rect p;
  DocRectToPixel(d, r, &p);
  MovePenTo(p.left, p.top);
  // A rectangle with no height or no width collapses to a single line, or to a dot when both are
  // zero.
  if (p.top == p.bottom) {
    DrawLineTo(p.left == p.right ? p.left : p.right, p.top);
  } else if (p.left == p.right) {
    DrawLineTo(p.left, p.bottom);
  } else {
    const Point corners[4] = {{p.top, p.right}, {p.bottom, p.right}, {p.bottom, p.left}, {p.top, p.left}};
    for (const Point& c : corners) {
      DrawLineTo(c.h, c.v);
      DrawLineTo(c.h, c.v);
    }
  }
}

void ChartFramePolygon(ChartDocument* d, bool closed, Handle points) {
  if (points == nullptr || *points == nullptr) return;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*points);
  const int32_t size = int32_t(HandleByteSize(points));
  int32_t count = size >= 2 ? int16_t(LoadLE16(p)) : 0;
  // The stored count is limited to the points the block can hold, at 8 bytes each after the 2-byte
  // count: an 18-byte block gives at most 2. Empty or negative counts draw nothing.
  if (count > (size - 2) / 8) count = (size - 2) / 8;
  if (count < 1) return;
  auto y = [&](int32_t i) { return int32_t(LoadLE32(p + 2 + 8 * i)); };
  auto x = [&](int32_t i) { return int32_t(LoadLE32(p + 6 + 8 * i)); };
  ChartMoveTo(d, x(0), y(0));
  for (int32_t i = 1; i < count; ++i) ChartLineTo(d, x(i), y(i));
  // An open polygon still travels its closing edge, unseen, so the pen ends at the first point
  // either way. Each HidePen needs its ShowPen.
  if (!closed) HidePen();
  ChartLineTo(d, x(0), y(0));
  if (!closed) ShowPen();
}

// Approximates the arc with straight segments; angle 0 points along positive x and positive angles
// turn towards positive y. An extent of 90 with 3 segments steps by 30 degrees. segments must be
// at least 1, as it divides the extent. With connect, a line joins the current pen position to the
// arc's start.
void ChartDrawArc(ChartDocument* d, int32_t cx, int32_t cy, int32_t verticalRadius, int32_t horizontalRadius,
                  int16_t startAngle, int16_t extentAngle, int16_t segments, bool connect) {
  Fixed r = DegreesToRadians(startAngle);
  const Fixed step = FixedDivide(DegreesToRadians(extentAngle), IntToFixed(segments));
  auto at = [&](Fixed angle, int32_t* x, int32_t* y) {
    *x = cx + FractionMultiply(horizontalRadius, FractionCosine(angle));
    *y = cy + FractionMultiply(verticalRadius, FractionSine(angle));
  };
  int32_t firstX, firstY;
  at(r, &firstX, &firstY);
  if (connect) ChartLineTo(d, firstX, firstY);
  else ChartMoveTo(d, firstX, firstY);
  for (int32_t n = 0; n < segments; ++n) {
    r += step;
    int32_t x, y;
    at(r, &x, &y);
    ChartLineTo(d, x, y);
  }
  // A partial arc that stands alone is closed into a wedge through the centre with the pen hidden,
  // leaving the pen at the arc's start. A full turn needs no such closing.
  if (!connect && extentAngle > -360 && extentAngle < 360) {
    HidePen();
    ChartLineTo(d, cx, cy);
    ChartLineTo(d, firstX, firstY);
    ShowPen();
  }
}

void RotateDocPoint(DocPoint* p, int32_t cx, int32_t cy, int32_t degrees) {
  const Fixed r = DegreesToRadians(degrees);
  const Fract cs = FractionCosine(r), sn = FractionSine(r);
  // Both offsets are taken before p is changed, since each new coordinate needs both. The sine and
  // cosine keep full precision here, unlike in RotateChartMatrix.
  const int32_t dx = p->x - cx, dy = p->y - cy;
  p->x = cx + FractionMultiply(dx, cs) - FractionMultiply(dy, sn);
  p->y = cy + FractionMultiply(dx, sn) + FractionMultiply(dy, cs);
}

void SetChartPenWidth(ChartDocument* d, int16_t width) {
  // Stored even while scaling is suspended, so that ResumePenScaling can apply the latest width.
  d->view.penWidth = width;
  if (d->view.penSuspension < 0) {
    SetPenSize(1, 1);
    d->view.halfPen = 0;
    return;
  }
  int32_t p = ToPixels(d, width, d->view.hFactor);
  // At least one pixel, so thin or zero-width lines remain visible at small zooms.
  if (p < 1) p = 1;
  if (p > 32767) p = 32767;
  SetPenSize(int16_t(p), int16_t(p));
  // A 3072-unit pen is 3 pixels at unit zoom and gives halfPen 1; widths of 1 and 2 pixels give 0.
  d->view.halfPen = int16_t((p - 1) >> 1);
}

void SetChartPen(ChartDocument* d, const ChartPen* pen) {
  SetChartPenWidth(d, pen->width);
  SetForePacked(pen->colour);
  // Restored last, so any port setting the state holds wins over the one made from the width;
  // halfPen still follows the width.
  RestorePenState(&pen->state);
}

void GetChartPen(ChartDocument* d, ChartPen* pen) {
  // Saved in document units, so SetChartPen scales it by the zoom in force at that time.
  pen->width = d->view.penWidth;
  ForeColourPacked(&pen->colour);
  SavePenState(&pen->state);
}

void SuspendPenScaling(ChartDocument* d) {
  // Suspensions nest by counting below zero; each needs a matching ResumePenScaling.
  --d->view.penSuspension;
  SetPenSize(1, 1);
}

void ResumePenScaling(ChartDocument* d) {
  // The count rises before the width is reapplied, or SetChartPenWidth would still take its
  // suspended branch. Only the outermost resume, from -1 to 0, restores the scaled pen.
  const int16_t was = d->view.penSuspension++;
  if (was == -1) SetChartPenWidth(d, d->view.penWidth);
}

// Any nonzero value sets all 64 pattern bits; zero clears them.
void SolidPatternFor(int16_t black, Pattern* out) { std::memset(out->rows, black != 0 ? 0xFF : 0x00, 8); }
