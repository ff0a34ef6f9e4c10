/*
 * Keeps lists of document points in handles and does the coordinate work around them: bounds, grid
 * snapping, line widths as fractions and the visible part of the chart area. A point list is a
 * 16-bit count followed by 8 bytes per point, y before x, and points are numbered from 1. Document
 * y grows upwards, so a document rectangle's top is its largest y, while pixel rectangles run
 * downwards. The loops here use a count limited to the bytes present, but GetPointXY and
 * SetPointXY check nothing, so their callers must keep the index in range.
 */
#include "chart/document/chart_geometry.h"

#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/engine/chart_layouts.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_services.h"
#include "chart/chart_globals.h"
#include "chart/document/chart_view.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/text/script_system.h"

using namespace chart_layout;

namespace {

// Trusts the smaller of the stored count and what the handle has room for. A 26-byte handle holds
// (26 - 2) / 8 = 3 points, so a stored count of 5 gives 3; a negative count or a missing block
// gives 0.
int32_t Count(Handle list) {
  if (list == nullptr || *list == nullptr) return 0;
  const int32_t room = (HandleByteSize(list) - 2) / 8;
  const int32_t n = HandleByteSize(list) >= 2 ? S16(Bytes(list), 0) : 0;
  return n < 0 ? 0 : (n > room ? room : n);
}

}  // namespace

int16_t NewPointList(int16_t count, Handle* list) {
  *list = NewChartHandle(2 + 8 * int32_t(count < 0 ? 0 : count));
  if (*list == nullptr) return ChartMemoryError();
  Put16(Bytes(*list), 0, count < 0 ? 0 : count);
  return 0;
}

int16_t ResizePointList(int16_t count, Handle list) {
  if (count < 0) count = 0;
  // The count is written only after the resize succeeded, so a failure leaves the old count.
  // Points gained by growing are not set here.
  if (int16_t e = ResizeChartHandle(list, 2 + 8 * int32_t(count))) return e;
  Put16(Bytes(list), 0, count);
  return 0;
}

int16_t ClonePointList(Handle list, Handle* copy) {
  *copy = nullptr;
  if (list == nullptr) return kChartInvalidHandle;
  // Cloning replaces the handle it is given, so it works on a local one and the caller's list
  // stays as it is.
  Handle h = list;
  if (int16_t e = CloneChartHandle(&h)) return e;
  *copy = h;
  return 0;
}

int16_t PointCount(Handle list) { return int16_t(Count(list)); }

// Index 1 lies at byte 2, just behind the count, and index 3 at byte 18.
uint8_t* PointAddress(int32_t index, uint8_t* block) { return block + 2 + 8 * (index - 1); }

void GetPointXY(int32_t index, int32_t* x, int32_t* y, Handle list) {
  const uint8_t* p = PointAddress(index, Bytes(list));
  *y = S32(p, 0);
  *x = S32(p, 4);
}
void SetPointXY(int32_t index, int32_t x, int32_t y, Handle list) {
  uint8_t* p = PointAddress(index, Bytes(list));
  Put32(p, 0, uint32_t(y));
  Put32(p, 4, uint32_t(x));
}
void GetPoint(int32_t index, DocPoint* p, Handle list) { GetPointXY(index, &p->x, &p->y, list); }
void SetPoint(int32_t index, const DocPoint* p, Handle list) { SetPointXY(index, p->x, p->y, list); }

// Gives the first exact match, or 0, which is never a valid index.
int32_t FindPoint(const DocPoint* p, Handle list) {
  const int32_t n = Count(list);
  for (int32_t i = 1; i <= n; ++i) {
    DocPoint q;
    GetPoint(i, &q, list);
    if (EqualDocPoints(&q, p)) return i;
  }
  return 0;
}

int16_t AppendPoint(const DocPoint* p, Handle list) {
  const int32_t n = Count(list) + 1;
  // The count is a signed 16-bit number, so the limit is tested before the value is narrowed.
  if (n > 32767) return kObjectListTooLong;
  if (int16_t e = ResizePointList(int16_t(n), list)) return e;
  SetPoint(n, p, list);
  return 0;
}

void OffsetPoints(int32_t dx, int32_t dy, Handle list) {
  const int32_t n = Count(list);
  for (int32_t i = 1; i <= n; ++i) {
    int32_t x, y;
    GetPointXY(i, &x, &y, list);
    SetPointXY(i, x + dx, y + dy, list);
  }
}

void ScalePoints(int32_t cx, int32_t cy, Fixed fx, Fixed fy, Handle list) {
  const int32_t n = Count(list);
  for (int32_t i = 1; i <= n; ++i) {
    int32_t x, y;
    GetPointXY(i, &x, &y, list);
    // Scales the distance from the centre, so a point on the centre stays put. With cx 100, x 140
    // and a factor of one half, x becomes 120.
    SetPointXY(i, cx + FixedMultiply(x - cx, fx), cy + FixedMultiply(y - cy, fy), list);
  }
}

void PointListBounds(DocRect* r, Handle list) {
  const int32_t n = Count(list);
  // An empty list leaves *r untouched, so the caller must have set it or checked the count.
  if (n == 0) return;
  int32_t x, y;
  GetPointXY(1, &x, &y, list);
  DocRect b{y, x, y, x};
  for (int32_t i = 2; i <= n; ++i) {
    GetPointXY(i, &x, &y, list);
    if (x < b.left) b.left = x;
    if (x > b.right) b.right = x;
    if (y > b.top) b.top = y;
    if (y < b.bottom) b.bottom = y;
  }
  *r = b;
}

bool EqualDocPoints(const DocPoint* a, const DocPoint* b) { return a->y == b->y && a->x == b->x; }
bool EqualDocRects(const DocRect* a, const DocRect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}
// Rectangles that share only an edge or a corner count as touching.
bool DocRectsTouch(const DocRect* a, const DocRect* b) {
  return a->right >= b->left && b->right >= a->left && a->top >= b->bottom && b->top >= a->bottom;
}
// Positive amounts shrink the rectangle and negative ones grow it. Top 100 and bottom 0 with dy 10
// give 90 and 10; nothing stops the sides from crossing.
void InsetDocRect(DocRect* r, int32_t dx, int32_t dy) {
  r->left += dx;
  r->right -= dx;
  r->top -= dy;
  r->bottom += dy;
}
// Needs a rectangle in proper order: each axis moves at most one side, so an inside-out start
// would not close around the first point.
void GrowDocRectToPoint(DocRect* r, const DocPoint* p) {
  if (p->x < r->left) r->left = p->x;
  else if (p->x > r->right) r->right = p->x;
  if (p->y < r->bottom) r->bottom = p->y;
  else if (p->y > r->top) r->top = p->y;
}

int32_t GridOriginX(ChartDocument* d) { return d->view.pageLeft + d->view.rulerZeroX; }
int32_t GridOriginY(ChartDocument* d) { return d->view.pageTop - d->view.rulerZeroY; }

void SnapDocPoint(ChartDocument* d, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  const int32_t x0 = GridOriginX(d), y0 = GridOriginY(d);
  // A step below 1 counts as 1, so a missing grid setting never reaches the rounding as zero.
  const int32_t step = d->view.gridStep < 1 ? 1 : d->view.gridStep;
  *outX = x0 + RoundToStep(x - x0, step);
  *outY = y0 - RoundToStep(y0 - y, step);
}

void SnapPixelPoint(ChartDocument* d, Point p, Fixed* h, Fixed* v) {
  // Without snapping, the pixel just becomes the whole part of a 16.16 number. With it, the result
  // may carry a fraction, as a grid line need not fall on a whole pixel.
  if (d->view.snapToGrid == 0) {
    *h = Fixed(uint32_t(p.h) << 16);
    *v = Fixed(uint32_t(p.v) << 16);
    return;
  }
  int32_t x = PixelHToDocX(d, p.h), y = PixelVToDocY(d, p.v);
  SnapDocPoint(d, x, y, &x, &y);
  *h = DocXToFixedPixelH(d, x);
  *v = DocYToFixedPixelV(d, y);
}

void FixedToFraction(Fixed value, int16_t* numerator, int16_t* denominator) {
  // Keeps six fraction bits, which limits the denominator to 64.
  const int32_t v = int32_t(uint32_t(value) & ~uint32_t(0x3FF));
  const int32_t i = v >> 16;
  const uint16_t f = uint16_t(v & 0xFFFF);
  if (f == 0) {
    *numerator = int16_t(i);
    *denominator = 1;
    return;
  }
  int32_t k = 0;
  while (((f >> k) & 1) == 0) ++k;
  // k is the lowest set bit of the fraction, so the result is already in lowest terms. For 1.5 the
  // fraction is 0x8000 and k is 15, giving 3 / 2; for -0.25, i is -1 and the fraction 0xC000,
  // giving -1 / 4.
  const int32_t den = 1 << (16 - k);
  *denominator = int16_t(den);
  *numerator = int16_t(int32_t(f >> k) + i * den);
}

void LineWidthFraction(ChartDocument* d, int16_t width, int16_t* numerator, int16_t* denominator) {
  int32_t p = RoundDocToPixel(width);
  // At least one pixel, which also keeps the divisor below from being zero.
  if (p < 1) p = 1;
  // The true width over the width in whole pixels, at 1024 units to the pixel. A width of 1536
  // that rounds to 2 pixels gives 0.75, so 3 / 4.
  FixedToFraction(FixedDivide(width, p * 1024), numerator, denominator);
}

void PutLineWidthComment(ChartDocument*, int16_t numerator, int16_t denominator) {
  Handle block = NewChartHandle(4);
  // Without memory the comment is left out and the caller is not told.
  if (block == nullptr) return;
  // The line has no size and marks nothing. The pen is still sizeless and at 0, 0 on return, so
  // code that draws next must set it.
  SetPenSize(0, 0);
  MovePenTo(0, 0);
  DrawLineTo(0, 0);
  // A picture's comment data is big-endian, as the whole picture is.
  StoreBE16(Bytes(block), uint16_t(numerator));
  StoreBE16(Bytes(block) + 2, uint16_t(denominator));
  AddPictureComment(182, 4, block);
  DisposeChartHandle(block);
}

void AreaContentRect(ChartDocument* d, Rect* out) {
  *out = d->innerRect;
  // A width of 0 stands for 16. One pixel less is taken off, so a 16-pixel bar shortens the area
  // by 15.
  const int16_t bar = int16_t((d->scrollBarWidth != 0 ? d->scrollBarWidth : 16) - 1);
  if (HorizontalBarShown(d)) out->bottom = int16_t(out->bottom - bar);
  if (VerticalBarShown(d)) out->right = int16_t(out->right - bar);
}

void AreaContentCentre(ChartDocument* d, int16_t* h, int16_t* v) {
  Rect r;
  AreaContentRect(d, &r);
  *h = int16_t((r.left + r.right) >> 1);
  *v = int16_t((r.top + r.bottom) >> 1);
}

void ResetPixelOriginToArea(ChartDocument* d) {
  SetPixelOrigin(d, d->areaRect.left, d->areaRect.top);
  // gChart can be null here, so it is tested before its script value is read; otherwise the
  // keyboard script keeps its old value.
  if (gChart != nullptr && gChart->scriptValue > 1) d->keyboardScript = int16_t(ScriptSystemVariable(22));
}
