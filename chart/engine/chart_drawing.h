// Chart drawing primitives: the drawing state saved and restored around a
// pass, pens centred on the geometric line, and the line, fill and text
// styles applied to the current port. The same calls serve the screen, a
// recorded picture (line widths also announced by picture comments) and the
// hit probe (everything black, optionally at least 3 pixels wide).
//
// The per-document drawing switches and pen offsets live in the document's
// ChartDrawingState (null document: one shared state); the engine keeps
// them beside the package's document record, and ForgetChartDrawingState
// frees them when the document goes.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/port.h"

struct ChartDrawingState {
  uint8_t hitTestDrawing = 0;   // every line and fill black
  uint8_t thickHitLines = 0;    // lines at least 3 pixels wide
  uint8_t pictureComments = 0;  // line widths announced by comment 182
  uint8_t outputDestination = 0;  // 3 while printing
  int16_t outputFile = 0;       // non-zero while a file is written
  int16_t penOffsetH = 0;
  int16_t penOffsetV = 0;
  Handle defaultFills = nullptr;  // FillStyle list (BuildDefaultFills)
};
ChartDrawingState& DrawingStateOf(ChartDocument* document);
// Frees what the document's state holds and forgets it.
void ForgetChartDrawingState(ChartDocument* document);

// The saved pen and foreground colour.
struct DrawingState {
  PenState pen;
  RGBColor fore;
};

constexpr int16_t kLineWidthComment = 182;

// (|w| + 256) div 1024, the sign kept (no lower bound).
int16_t PixelsFromWidth(int16_t width);
inline int32_t WidthFromPixels(int32_t n) { return n * 1024; }
// How far a frame line of the style reaches outside the rectangle it
// frames: 1, or (w - 1) div 2 + 1 for a line more than 2 pixels wide.
int16_t LineOutset(const LineStyle& style);
// The rectangle grown by LineOutset on every side (an empty one as it is).
void OutsetByLine(const Rect* rect, Rect* out, const LineStyle& style);
// The fraction exact width / pixel width (pixel width at least 1), reduced.
void LineWidthRatio(ChartDocument* document, int16_t width, int16_t* numerator, int16_t* denominator);
// Comment 182 with the two 16-bit values at the pen position; skipped when
// no memory is left for its data.
void EmitLineWidthComment(ChartDocument* document, int16_t numerator, int16_t denominator);

void SaveDrawingState(DrawingState* state);
void RestoreDrawingState(ChartDocument* document, const DrawingState* state);
void SetCentredPenSize(ChartDocument* document, int16_t width, int16_t height);
void MoveToCentred(ChartDocument* document, int16_t h, int16_t v);
void LineToCentred(ChartDocument* document, int16_t h, int16_t v);
// Four centred lines through the rectangle's corners (straddling its edges).
void FrameRectCentred(ChartDocument* document, const Rect* rect);
void ApplyLineStyle(ChartDocument* document, int16_t* pixelWidth, const LineStyle* style);
void ApplyFillStyle(ChartDocument* document, const FillStyle* fill, Pattern* pattern);
void FillRectWithStyle(ChartDocument* document, const Rect* rect, const FillStyle* fill);
void FrameRectWithStyle(ChartDocument* document, const Rect* rect, const LineStyle* style);
// As FrameRectWithStyle with the width capped at 4 pixels (the caller's
// record is left as it is).
void FrameRectWithStyleCapped(ChartDocument* document, const Rect* rect, const LineStyle* style);
void ApplyTextStyle(ChartDocument* document, const TextStyle* style);
