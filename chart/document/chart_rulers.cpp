/*
 * Draws the horizontal and vertical rulers of a chart document and moves a position marker along
 * each. One routine draws both rulers: it takes a step length that leaves room for the labels,
 * walks the visible document range step by step, and fills each step with shorter ticks by
 * repeated halving. The markers are drawn in XOR mode over the finished ruler, so a second
 * identical draw removes one. Step, rectangles, limits and marker positions are all kept in the
 * document's rulers state.
 */
#include "chart/document/chart_rulers.h"

#include <cstdlib>

#include "chart/chart_toolbox.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_view.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

namespace {

constexpr int16_t kRulerFont = 1;
constexpr int16_t kRulerTextSize = 9;
constexpr int16_t kRulerXorMode = 10;
constexpr int16_t kSmallestPart = 3;  // pixels
constexpr Pattern kHorizontalMarkerPattern{{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}};
constexpr Pattern kVerticalMarkerPattern{{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};

// One axis of a ruler: positions along it in pixels (Fixed), ticks across.
struct RulerAxisPlace {
  bool horizontal;
  Rect rect;
  // A tick of `height` pixels up from the ruler's bottom (horizontal) or in
  // from its right side (vertical) at position `at`.
  void Tick(Fixed at, int16_t height) const {
    const int16_t p = FixedToShortRounded(at);
    if (horizontal) {
      MovePenTo(p, int16_t(rect.bottom - 1));
      DrawLineTo(p, int16_t(rect.bottom - height));
    } else {
      MovePenTo(int16_t(rect.right - 1), p);
      DrawLineTo(int16_t(rect.right - height), p);
    }
  }
  // The ruler's thickness, not its extent along the axis; a tick of this height crosses the whole
  // ruler.
  int16_t Length() const { return horizontal ? int16_t(rect.bottom - rect.top) : int16_t(rect.right - rect.left); }
};

// The ticks between two step positions (a < b, in pixels), n parts.
void SubdivideRuler(const RulerAxisPlace& axis, Fixed a, Fixed b, int32_t n, int32_t depth) {
  const Fixed smallest = Fixed(kSmallestPart) << 16;
  while (n % 2 == 0 && n > 0) {
    if ((b - a) / 2 < smallest) return;
    const Fixed middle = a + (b - a) / 2;
    axis.Tick(middle, depth == 1 ? 8 : depth == 2 ? 5 : 2);
    n /= 2;
    SubdivideRuler(axis, a, middle, n, depth + 1);
    a = middle;
    ++depth;
  }
  // An n of 1, zero or below leaves nothing to divide; above 32767 the shift to Fixed would
  // overflow.
  if (n < 2 || n > 32767) return;
  const Fixed part = FixedDivide(b - a, Fixed(n) << 16);
  if (part < smallest) return;
  for (int32_t k = 1; k < n; ++k) axis.Tick(a + part * k, 2);
}

// The decimal label ending at `right` (or, when `left` is set, starting
// there) on the baseline.
void DrawRulerLabel(int32_t value, int16_t right, int16_t baseline, bool left = false) {
  uint8_t text[16];
  // The sign is dropped, so steps on either side of the origin carry the same labels. Digits come
  // out lowest first and are reversed below; the do loop gives zero its one digit.
  int32_t v = std::abs(value), n = 0;
  char digits[12];
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (int32_t i = 0; i < n; ++i) text[i] = uint8_t(digits[n - 1 - i]);
  const int16_t width = MeasureTextRun(text, 0, int16_t(n));
  MovePenTo(left ? right : int16_t(right - width), baseline);
  DrawTextRun(text, 0, int16_t(n));
}

// Everything both rulers share: the states saved, the step, the walk.
void DrawRuler(ChartDocument* d, const Rect* rect, bool horizontal) {
  PenState pen;
  SavePenState(&pen);
  ChartTextState text;
  SaveTextState(&text);
  ResetPen();
  SetTextFont(kRulerFont);
  SetTextSize(kRulerTextSize);
  SetTextStyle(0);
  int32_t k, s;
  RulerStep(d, &k, &s);
  // This wipes the marker too. It has to be drawn again before the next tracking call, whose first
  // XOR would otherwise leave a mark at the old position.
  EraseRectArea(rect);
  const RulerAxisPlace axis{horizontal, *rect};
  // The visible range in document units, widened at both ends.
  int32_t low, high, origin;
  if (horizontal) {
    origin = RulerOriginH(d);
    low = PixelHToDocX(d, rect->left) - kRulerOverscan;
    high = PixelHToDocX(d, rect->right) + kRulerOverscan;
  } else {
    origin = RulerOriginV(d);
    // Document Y grows upward while pixels grow downward, so the low end comes from the bottom
    // edge.
    low = PixelVToDocY(d, rect->bottom) - kRulerOverscan;
    high = PixelVToDocY(d, rect->top) + kRulerOverscan;
  }
  // Division truncates toward zero, so one spare step is added at each end and the range test in
  // the loop drops the surplus. The differences are taken in 64 bits because they may not fit in
  // 32.
  const int64_t firstStep = (int64_t(low) - origin) / s - 1, lastStep = (int64_t(high) - origin) / s + 1;
  auto pixelOf = [&](int64_t doc) {
    return horizontal ? DocXToFixedPixelH(d, int32_t(doc)) : DocYToFixedPixelV(d, int32_t(doc));
  };
  for (int64_t i = firstStep; i <= lastStep; ++i) {
    const int64_t at = origin + i * s;
    if (at < low || at > high) continue;
    const Fixed here = pixelOf(at), next = pixelOf(at + s);
    axis.Tick(here, axis.Length());
    // Vertical steps count upward: the next step lies above.
    if (next > here) SubdivideRuler(axis, here, next, d->rulers.subdivisions, 1);
    else SubdivideRuler(axis, next, here, d->rulers.subdivisions, 1);
    const int16_t p = FixedToShortRounded(here);
    const int32_t label = int32_t(i * k);
    if (horizontal) DrawRulerLabel(label, p, int16_t(rect->top + 8));
    else DrawRulerLabel(label, int16_t(rect->left + 1), int16_t(p - 1), true);
  }
  // The closing edges: the bottom and the right side.
  MovePenTo(rect->left, int16_t(rect->bottom - 1));
  DrawLineTo(int16_t(rect->right - 1), int16_t(rect->bottom - 1));
  DrawLineTo(int16_t(rect->right - 1), rect->top);
  RestoreTextState(&text);
  RestorePenState(&pen);
}

// Both limits are exclusive. Rectangle, limits and position must be the same for the erasing draw
// as for the first one, or the two will not cancel.
void DrawRulerMarker(const Rect& ruler, const int16_t limits[2], int16_t position, bool horizontal) {
  if (position <= limits[0] || position >= limits[1]) return;
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenMode(kRulerXorMode);
  SetPenPattern(horizontal ? &kHorizontalMarkerPattern : &kVerticalMarkerPattern);
  if (horizontal) {
    MovePenTo(position, ruler.top);
    DrawLineTo(position, int16_t(ruler.bottom - 1));
  } else {
    MovePenTo(ruler.left, position);
    DrawLineTo(int16_t(ruler.right - 1), position);
  }
  RestorePenState(&pen);
}

}  // namespace

// Doubles label and length together, so labels keep their scale: 1 per 100 units may become 4 per
// 400. The stored values stay unchanged. A length below 1 is raised to 1, since DrawRuler divides
// by it.
void RulerStep(ChartDocument* document, int32_t* labelStep, int32_t* stepLength) {
  int32_t k = document->rulers.labelStep, s = document->rulers.stepLength;
  if (s < 1) s = 1;
  while (DocLengthToPixelsLarge(document, s) < kRulerLabelGap && s < (INT32_MAX >> 1)) {
    s *= 2;
    k *= 2;
  }
  *labelStep = k;
  *stepLength = s;
}

// The rulers count from the grid's origin, so label 0 falls there.
int32_t RulerOriginH(ChartDocument* document) { return GridOriginX(document); }
int32_t RulerOriginV(ChartDocument* document) { return GridOriginY(document); }

// Goes through document units and back, so with snapping on the marker shows the snapped point
// rather than the raw one.
void RulerMarkerPosition(ChartDocument* document, Point point, int16_t* h, int16_t* v) {
  int32_t x, y;
  PixelToDocXY(document, PackPoint(point), &x, &y);
  if (document->view.snapToGrid) SnapDocPoint(document, x, y, &x, &y);
  *h = DocXToPixelH(document, x);
  *v = DocYToPixelV(document, y);
}

void DrawHorizontalRuler(ChartDocument* document, const Rect* rect) { DrawRuler(document, rect, true); }
void DrawVerticalRuler(ChartDocument* document, const Rect* rect) { DrawRuler(document, rect, false); }

void DrawHorizontalMarker(ChartDocument* document) {
  const ChartRulerState& r = document->rulers;
  DrawRulerMarker(r.horizontalRect, r.horizontalLimits, r.horizontalMarker, true);
}

void DrawVerticalMarker(ChartDocument* document) {
  const ChartRulerState& r = document->rulers;
  DrawRulerMarker(r.verticalRect, r.verticalLimits, r.verticalMarker, false);
}

void TrackRulerMarkers(ChartDocument* document, Point point) {
  const bool horizontal = HorizontalRulerShown(document) != 0, vertical = VerticalRulerShown(document) != 0;
  if (!horizontal && !vertical) return;
  int16_t h, v;
  RulerMarkerPosition(document, point, &h, &v);
  ChartRulerState& r = document->rulers;
  // The old marker must be erased before the stored position changes, as the draw reads it from
  // there. An unchanged position draws nothing.
  if (horizontal && h != r.horizontalMarker) {
    DrawHorizontalMarker(document);
    r.horizontalMarker = h;
    DrawHorizontalMarker(document);
  }
  if (vertical && v != r.verticalMarker) {
    DrawVerticalMarker(document);
    r.verticalMarker = v;
    DrawVerticalMarker(document);
  }
}

// A count rather than a flag: calls can nest, and each suspend needs its own resume.
void SuspendDrawing(ChartDocument* document) { --document->drawingMode; }
void ResumeDrawing(ChartDocument* document) { ++document->drawingMode; }
