// A chart document's view transform: document units (1/1024 point, y up)
// to pixels (QuickDraw's, v down) through the document and pixel origins
// and the zoom, with an optional affine matrix that drawn shapes pass
// through (turned objects and groups), and the pen width in document
// units scaled to whole pixels by the zoom.
//
// At a zoom of exactly 0x10000 the conversions shift and round by a
// quarter pixel (RoundDocToPixel: a pixel from three quarters on); at any
// other zoom they multiply by the factor (zoom << 6) and round halves away
// from zero. Angles are whole degrees, turned to radians by the fixed
// divisor 3753576 (about 57.275).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/qd/qd_types.h"

struct DocPoint {
  int32_t y;
  int32_t x;
};
struct DocRect {
  int32_t top, left, bottom, right;  // top is the larger y
};

struct ChartPen {
  int16_t width;  // document units
  uint32_t colour;
  PenState state;
};

constexpr Fixed kChartUnitZoom = 0x10000;
constexpr Fixed kDegreeDivisor = 3753576;

// Zoom, origins and matrix.
Fixed SetChartZoom(ChartDocument* d, Fixed zoom);
void ScaleChartZoom(ChartDocument* d, Fixed factor);
void GetDocOrigin(ChartDocument* d, int32_t* x, int32_t* y);
void SetDocOrigin(ChartDocument* d, int32_t x, int32_t y);
void GetPixelOrigin(ChartDocument* d, int16_t* h, int16_t* v);
void SetPixelOrigin(ChartDocument* d, int16_t h, int16_t v);
void ResetChartTransform(ChartDocument* d);
void GetChartMatrix(ChartDocument* d, ChartMatrix* m);
void SetChartMatrix(ChartDocument* d, const ChartMatrix* m);
void SetIdentityMatrix(ChartMatrix* m);
bool IsIdentityMatrix(const ChartMatrix* m);
void RotateChartMatrix(ChartDocument* d, int32_t degrees);
void TranslateChartMatrix(ChartDocument* d, int32_t dx, int32_t dy);
void TransformDocPoint(ChartDocument* d, const DocPoint* in, DocPoint* out);
void InvertChartMatrix(const ChartMatrix* in, ChartMatrix* out);
Fixed DegreesToRadians(int32_t degrees);

// Scalar conversions (no matrix).
int32_t RoundDocToPixel(int32_t length);
// Halves away from zero.
int32_t FixRound(Fixed value);
int32_t PixelToDocUnits(int16_t pixels);
inline Fixed DocToFixedPixel100(int32_t length) { return Fixed(uint32_t(length) << 6); }
inline int32_t FixedPixelToDoc100(Fixed pixels) { return pixels >> 6; }
Fixed DocLengthToFixedPixels(ChartDocument* d, int32_t length);
int32_t FixedPixelsToDocLength(ChartDocument* d, Fixed pixels);
int32_t DocLengthToPixels(ChartDocument* d, int32_t length);
int32_t PixelLengthToDoc(ChartDocument* d, int16_t pixels);
int32_t DocLengthToPixelsLarge(ChartDocument* d, int32_t length);
int32_t PixelLengthToDocLarge(ChartDocument* d, int32_t pixels);
int16_t DocXToPixelH(ChartDocument* d, int32_t x);
int16_t DocYToPixelV(ChartDocument* d, int32_t y);
int32_t PixelHToDocX(ChartDocument* d, int16_t h);
int32_t PixelVToDocY(ChartDocument* d, int16_t v);
Fixed DocXToFixedPixelH(ChartDocument* d, int32_t x);
int32_t FixedPixelHToDocX(ChartDocument* d, Fixed h);
Fixed DocYToFixedPixelV(ChartDocument* d, int32_t y);
int32_t FixedPixelVToDocY(ChartDocument* d, Fixed v);

// Points and rectangles (no matrix).
void DocPointToPixel(ChartDocument* d, const DocPoint* p, Point* out);
void DocXYToPixel(ChartDocument* d, int32_t x, int32_t y, Point* out);
// `packed` is a pixel Point read as one 32-bit value: v low, h high.
void PixelPointToDoc(ChartDocument* d, int32_t packed, DocPoint* out);
void PixelToDocXY(ChartDocument* d, int32_t packed, int32_t* x, int32_t* y);
inline int32_t PackPoint(Point p) { return int32_t((uint32_t(uint16_t(p.h)) << 16) | uint16_t(p.v)); }
void DocRectToPixel(ChartDocument* d, const DocRect* r, Rect* out);
void PixelRectToDoc(ChartDocument* d, const Rect* r, DocRect* out);
void DocRectToPixel100(ChartDocument* d, const DocRect* r, Rect* out);
void PixelRectToDoc100(ChartDocument* d, const Rect* r, DocRect* out);

// Drawing through the matrix, in the current port.
void DocToPixelTransformed(ChartDocument* d, int32_t x, int32_t y, int16_t* h, int16_t* v);
void ChartMoveTo(ChartDocument* d, int32_t x, int32_t y);
void ChartLineTo(ChartDocument* d, int32_t x, int32_t y);
void ChartFrameRect(ChartDocument* d, const DocRect* r);
void ChartFrameRectPixels(ChartDocument* d, const DocRect* r);
void ChartFramePolygon(ChartDocument* d, bool closed, Handle points);
void ChartDrawArc(ChartDocument* d, int32_t cx, int32_t cy, int32_t verticalRadius, int32_t horizontalRadius,
                  int16_t startAngle, int16_t extentAngle, int16_t segments, bool connect);
void RotateDocPoint(DocPoint* p, int32_t cx, int32_t cy, int32_t degrees);

// The pen.
void SetChartPenWidth(ChartDocument* d, int16_t width);
void SetChartPen(ChartDocument* d, const ChartPen* pen);
void GetChartPen(ChartDocument* d, ChartPen* pen);
void SuspendPenScaling(ChartDocument* d);
void ResumePenScaling(ChartDocument* d);
void SolidPatternFor(int16_t black, Pattern* out);
