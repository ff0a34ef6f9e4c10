// Text in the orientations the layer cannot draw: stacked (one character
// under the other) and turned a quarter turn. Turned text is drawn into a
// one-bit bit map, turned bit by bit and laid on the port with source-or;
// while printing or writing a file with picture comments on, the plain text
// is also recorded, clipped away, between the text-rotation comments (150,
// 154 and 151) for renderers that set real turned type.
//
// Centres are 16.16 fixed-point; they round to whole pixels halves away
// from zero. Resolutions are pairs of fixed-point dots per inch; the screen
// is 96 x 96.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

struct Resolution {
  Fixed h = 0;
  Fixed v = 0;
};

constexpr int16_t kTextBeginComment = 150;
constexpr int16_t kTextEndComment = 151;
constexpr int16_t kRotateCenterComment = 154;

// (|x| + 0x8000) >> 16 with the sign kept.
int16_t RoundFixedAway(Fixed x);

// Returns the height used: characters x line height.
int16_t DrawStackedText(ChartDocument* document, int16_t top, Fixed centreH, int16_t ascent, int16_t lineHeight,
                        int16_t byteCount, const void* text);
// Direction 0 turns clockwise (reads top to bottom), 1 counter-clockwise.
// Returns the vertical extent drawn from the bit map (0 when none was made).
int16_t DrawRotatedText(ChartDocument* document, int16_t direction, Fixed centreH, Fixed centreV, int16_t ascent,
                        int16_t textWidth, int16_t lineHeight, int16_t byteCount, const void* text);

bool EmitTextBeginComment(ChartDocument* document, int16_t direction);
void EmitRotateCenterComment(ChartDocument* document, int16_t h, int16_t v, Fixed centreH, Fixed centreV);

// The printer's resolutions as its driver lists them (operation 4).
struct PrinterResolutions {
  int16_t rangeH[2] = {0, 0};  // lowest and highest horizontal
  int16_t rangeV[2] = {0, 0};
  int16_t count = 0;           // listed pairs, at most 27
  int16_t pairs[27][2] = {};   // horizontal, vertical
};
// Answers the default printer's resolutions; an error when there is none or
// for another operation.
int16_t QueryPrinterResolutions(int16_t operation, PrinterResolutions* out);
// Tests answer in place of the printers (null puts them back).
using PrinterResolutionQuery = int16_t (*)(int16_t operation, PrinterResolutions* out);
void SetPrinterResolutionQueryForTests(PrinterResolutionQuery query);
void GetPrinterResolution(Resolution* out);
void ScaleRectByResolution(const Resolution& target, const Resolution& base, const Rect* in, Rect* out);

// A cleared one-bit bit map of (0, 0, height, width) at 96 dpi scaled to the
// resolution, with the text drawn in the port's text settings.
bool RenderTextBitmap(ChartDocument* document, int16_t ascent, int16_t width, int16_t height, int16_t byteCount,
                      const void* text, const Resolution& resolution, BitMap* out);
// The drawing step of RenderTextAtResolution: ascent is scaled to the
// resolution while it runs.
struct TextBitmapRun {
  int16_t ascent = 0;
  int16_t byteCount = 0;
  const void* text = nullptr;
};
using TextBitmapDraw = void (*)(ChartDocument* document, TextBitmapRun* run);
bool RenderTextAtResolution(const Resolution& resolution, TextBitmapRun* run, ChartDocument* document,
                            BitMap* bitmap, TextBitmapDraw draw);
// The turned bit map has bounds (0, 0, source width, source height); any
// direction but 0 and 1 leaves it cleared.
bool RotateBitmap(ChartDocument* document, int16_t direction, const BitMap* source, BitMap* rotated);
void RotateBitmap90(const BitMap* source, BitMap* rotated);
void RotateBitmap270(const BitMap* source, BitMap* rotated);
