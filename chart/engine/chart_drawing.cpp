/*
 * Keeps drawing switches and pen offsets per document and turns line, fill and text styles into
 * pen, pattern and colour settings of the current port. Setting a centred pen stores the offsets
 * that later moves and lines add, so the size must go through SetCentredPenSize, directly or by a
 * style, before MoveToCentred and LineToCentred are called. The hit-test, thick-line and
 * picture-comment switches are read while a style is applied and so must be set beforehand.
 * Framing a rectangle chains these steps: style, geometry, then a reset of the announced line
 * width.
 */
#include "chart/engine/chart_drawing.h"

#include <map>
#include <numeric>

#include "chart/chart_memory.h"
#include "chart/engine/chart_services.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"

namespace {

// std::map keeps references to its entries valid while others are added, so a state reference held
// by a caller survives the lookup of a new document.
std::map<const ChartDocument*, ChartDrawingState>& States() {
  static std::map<const ChartDocument*, ChartDrawingState> states;
  return states;
}

// Shift that centres a pen: size 1 gives 0, sizes 2 and 3 give -1, size 4 gives -2. An even pen
// has its extra pixel above and to the left.
int16_t OffsetFor(int16_t size) { return int16_t(int16_t(1 - size) >> 1); }

void SolidPattern(bool ones, Pattern* p) {
  for (auto& b : p->rows) b = ones ? 0xFF : 0x00;
}

}  // namespace

ChartDrawingState& DrawingStateOf(ChartDocument* document) { return States()[document]; }

void ForgetChartDrawingState(ChartDocument* document) {
  // A lookup with find adds no entry for an unknown document.
  auto it = States().find(document);
  if (it == States().end()) return;
  DisposeChartHandle(it->second.defaultFills);
  States().erase(it);
}

int16_t PixelsFromWidth(int16_t width) {
  // Worked in 32 bits because the magnitude of -32768 does not fit in 16. Width 767 gives 0, 768
  // gives 1 and 1792 gives 2.
  const int32_t w = width < 0 ? -int32_t(width) : width;
  const int32_t px = (w + 256) / 1024;
  return int16_t(width < 0 ? -px : px);
}

int16_t LineOutset(const LineStyle& style) {
  const int16_t w = PixelsFromWidth(style.width);
  return w > 2 ? int16_t((w - 1) / 2 + 1) : 1;
}

void OutsetByLine(const Rect* rect, Rect* out, const LineStyle& style) {
  *out = *rect;
  if (rect->bottom <= rect->top || rect->right <= rect->left) return;
  const int16_t d = LineOutset(style);
  out->top = int16_t(out->top - d);
  out->left = int16_t(out->left - d);
  out->bottom = int16_t(out->bottom + d);
  out->right = int16_t(out->right + d);
}

// Width 1536 is drawn 1 pixel wide, so 1536/1024 reduces to 3/2; width 4096 is exactly 4 pixels
// and gives 1/1.
void LineWidthRatio(ChartDocument*, int16_t width, int16_t* numerator, int16_t* denominator) {
  int32_t px = PixelsFromWidth(width);
  if (px < 1) px = 1;
  int32_t n = width < 0 ? -int32_t(width) : width;
  int32_t d = px * 1024;
  const int32_t g = std::gcd(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
  // 32 pixels make d 32768, one more than int16_t holds; width 32767 then ends as 16384/16384
  // after one halving.
  while (d > 32767) {  // keep both in 16 bits
    n = (n + 1) / 2;
    d = (d + 1) / 2;
  }
  *numerator = int16_t(n);
  *denominator = int16_t(d);
}

void EmitLineWidthComment(ChartDocument*, int16_t numerator, int16_t denominator) {
  Handle data = NewChartHandle(4);
  if (data == nullptr) return;  // no memory for the comment: drawing goes on
  StoreBE16(*data, uint16_t(numerator));
  StoreBE16(*data + 2, uint16_t(denominator));
  PenState pen;
  SavePenState(&pen);
  // With a zero-sized pen the line paints nothing; the saved pen state brings the real size back
  // afterwards.
  SetPenSize(0, 0);
  DrawLineBy(0, 0);
  RestorePenState(&pen);
  AddPictureComment(kLineWidthComment, 4, data);
  DisposeChartHandle(data);
}

void SaveDrawingState(DrawingState* state) {
  SavePenState(&state->pen);
  GetForeRGB(&state->fore);
}

void RestoreDrawingState(ChartDocument* document, const DrawingState* state) {
  RestorePenState(&state->pen);
  SetForeColourFromRGB(&state->fore);
  ChartDrawingState& s = DrawingStateOf(document);
  // The offsets are derived again from the restored pen size; otherwise centred lines would still
  // be shifted for the pen used in between.
  s.penOffsetH = OffsetFor(state->pen.penSize.h);
  s.penOffsetV = OffsetFor(state->pen.penSize.v);
}

void SetCentredPenSize(ChartDocument* document, int16_t width, int16_t height) {
  ChartDrawingState& s = DrawingStateOf(document);
  s.penOffsetH = OffsetFor(width);
  s.penOffsetV = OffsetFor(height);
  SetPenSize(width, height);
}

void MoveToCentred(ChartDocument* document, int16_t h, int16_t v) {
  const ChartDrawingState& s = DrawingStateOf(document);
  MovePenTo(int16_t(h + s.penOffsetH), int16_t(v + s.penOffsetV));
}

void LineToCentred(ChartDocument* document, int16_t h, int16_t v) {
  const ChartDrawingState& s = DrawingStateOf(document);
  DrawLineTo(int16_t(h + s.penOffsetH), int16_t(v + s.penOffsetV));
}

void FrameRectCentred(ChartDocument* document, const Rect* r) {
  MoveToCentred(document, r->left, r->top);
  LineToCentred(document, r->right, r->top);
  LineToCentred(document, r->right, r->bottom);
  LineToCentred(document, r->left, r->bottom);
  LineToCentred(document, r->left, r->top);
}

void ApplyLineStyle(ChartDocument* document, int16_t* pixelWidth, const LineStyle* style) {
  ChartDrawingState& s = DrawingStateOf(document);
  // The ratio comes from the style's own width, not from the thickened hit-test width chosen
  // further down.
  if (s.pictureComments) {
    int16_t n, d;
    LineWidthRatio(document, style->width, &n, &d);
    EmitLineWidthComment(document, n, d);
  }
  Pattern pattern;
  if (s.hitTestDrawing) {
    SolidPattern(true, &pattern);
    SetPenPattern(&pattern);
    SetForeBlack();
  } else {
    // Kind 2 carries a full 8-byte pattern; kind 1 is solid, or clear when its pattern word is
    // zero; other kinds are solid.
    if (style->kind == 2) std::memcpy(pattern.rows, style->pattern, 8);
    else SolidPattern(style->kind != 1 || PatternWord(style->pattern) != 0, &pattern);
    SetPenPattern(&pattern);
    SetForeColourFromValue(style->colour);
  }
  int16_t width = style->width;
  if (s.thickHitLines && width < 3072) width = 3072;
  int16_t px = PixelsFromWidth(width);
  if (px < 1) px = 1;
  SetCentredPenSize(document, px, px);
  if (pixelWidth != nullptr) *pixelWidth = px;
}

void ApplyFillStyle(ChartDocument* document, const FillStyle* fill, Pattern* pattern) {
  // Kind 0 leaves pen, colour and pattern untouched, so a caller that uses the pattern regardless
  // must initialise it.
  if (fill->kind == 0) return;
  SetCentredPenSize(document, 1, 1);
  if (DrawingStateOf(document).hitTestDrawing) {
    SolidPattern(true, pattern);
    SetForeBlack();
    return;
  }
  if (fill->kind == 1) SolidPattern(PatternWord(fill->pattern) != 0, pattern);
  else if (fill->kind == 2) std::memcpy(pattern->rows, fill->pattern, 8);
  SetForeColourFromValue(fill->colour);
}

void FillRectWithStyle(ChartDocument* document, const Rect* rect, const FillStyle* fill) {
  if (fill->kind == 0) return;
  Pattern pattern;
  SolidPattern(false, &pattern);
  ApplyFillStyle(document, fill, &pattern);
  FillRectPattern(rect, &pattern);
}

void FrameRectWithStyle(ChartDocument* document, const Rect* rect, const LineStyle* style) {
  if (style->kind == 0) return;
  ApplyLineStyle(document, nullptr, style);
  FrameRectCentred(document, rect);
  if (DrawingStateOf(document).pictureComments) {
    // Announces 1/1 again so that this style's ratio does not carry over to what is drawn next.
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
}

void FrameRectWithStyleCapped(ChartDocument* document, const Rect* rect, const LineStyle* style) {
  LineStyle capped = *style;
  if (capped.width > 4096) capped.width = 4096;
  FrameRectWithStyle(document, rect, &capped);
}

void ApplyTextStyle(ChartDocument*, const TextStyle* style) {
  SetTextFont(style->font);
  SetTextSize(style->size);
  SetTextStyle(uint8_t(style->face));
  SetForeColourFromValue(style->colour);
}
