// Off-screen pixel buffers of the chart engine: the record text, picture and
// image objects keep their turned images in (and an image object its
// pixels), the bounds of what a one-bit buffer holds, and turning a buffer
// by an angle at depths 1, 2, 4, 8, 16 and 32. Rows are whole 16-bit words,
// top row first, the most significant bits first within a byte.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"
#include "platform/qd/port.h"

struct OffscreenBuffer {
  Handle data;  // the pixels, zero-filled
  int32_t size;
  uint8_t temporary;
  int16_t depth;
  int16_t rowBytes;
  Rect bounds;
};

constexpr int16_t kBufferTooWide = 25;
constexpr int32_t kWidestRowBytes = 8191;
// The record's stored form (22 bytes), in objects at 30 (and an image's at 52).
constexpr int32_t kBufferRecordBytes = 22;

// ((depth x width - 1) / 16) x 2 + 2; 0 when the width is not above 0.
int32_t BufferRowBytes(int32_t depth, int32_t width);
int16_t NewOffscreenBuffer(ChartDocument* document, bool allowTemporary, int16_t depth, const Rect* rect,
                           OffscreenBuffer* out);
void DisposeOffscreenBuffer(OffscreenBuffer* buffer);
int16_t CopyBufferRecord(const OffscreenBuffer* source, OffscreenBuffer* copy);
// The record kept in a block at `at`, and back (the handle through its slot).
OffscreenBuffer LoadBufferRecord(const uint8_t* at);
void StoreBufferRecord(uint8_t* at, const OffscreenBuffer& buffer);
// A one-bit buffer: the smallest rectangle of its set pixels (top = bottom
// when none), relative to the buffer's bounds' origin; any other depth: the
// bounds.
void DrawnBounds(const OffscreenBuffer* buffer, Rect* out);
// Turns the source by whole degrees about its centre into a new buffer of
// the turned bounds, erased (white: index 0 at the indexed depths, white at
// 16 and 32 bits), every pixel but the background's copied; false (and out's data null) when it cannot be made.
bool RotateBuffer(ChartDocument* document, int32_t degrees, const OffscreenBuffer* source, OffscreenBuffer* out);

// Step 1 of a turn over rectangles: when the source's bounds and the
// destination rectangle are not both the source rectangle's size, the
// source is first scaled into a buffer of the source rectangle's size.
bool RotateBufferArea(ChartDocument* document, int32_t degrees, const Rect* sourceRect, const Rect* destinationRect,
                      const OffscreenBuffer* source, OffscreenBuffer* out);

// A one-bit bit map over a zero-filled non-relocatable block; false when
// the row would be too wide or no memory is left.
bool NewBitmapBlock(BitMap* out, const Rect* rect);
void DisposeBitmapBlock(BitMap* bits);
// Temporary buffers are left alone (there are none here).
void LockBuffer(OffscreenBuffer* buffer);
void UnlockBuffer(OffscreenBuffer* buffer);
// The locked pixels as a bit map: base address, row bytes, bounds.
void BufferBitMap(const OffscreenBuffer* buffer, BitMap* out);
// The edges of the rectangle moved inward past the margins of unset pixels
// of a one-bit bit map (nothing when it holds no set pixel).
void TightenToBits(Rect* rect, const BitMap* bits);

// Drawing into a buffer: the routine draws in a port of the buffer's
// depth (1, or the screen's 32) over the buffer's bounds, with the current
// text state and pen; what it drew becomes the buffer's pixels. Buffers of
// other depths are not drawn (false).
using ChartDrawRoutine = void (*)(ChartDocument* document, void* argument);
bool DrawIntoBuffer(ChartDocument* document, OffscreenBuffer* buffer, void* argument, ChartDrawRoutine routine);
// A one-bit buffer, or one of the screen's depth (32), into the current
// port (mask may be null).
void CopyBufferToPort(ChartDocument* document, const OffscreenBuffer* buffer, const Rect* sourceRect,
                      const Rect* destinationRect, int16_t mode, RgnHandle mask);
// Between buffers of one depth: rows copied as one-bit data with the
// horizontal coordinates times the depth; deeper buffers of other sizes are
// scaled pixel by pixel. Mode 0 copies, any other mode sets the source's
// set pixels only.
void CopyBuffer(ChartDocument* document, const OffscreenBuffer* source, OffscreenBuffer* destination,
                const Rect* sourceRect, const Rect* destinationRect, int16_t mode);
