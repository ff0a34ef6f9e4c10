// Off-screen pixel buffers of the chart engine: the record text, picture and
// image objects keep their turned images in (and an image object its
// pixels), the bounds of what a one-bit buffer holds, and turning a buffer
// by an angle at depths 1, 2, 4, 8, 16 and 32. Rows are whole 16-bit words,
// top row first, the most significant bits first within a byte.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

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
// the turned bounds; false (and out's data null) when it cannot be made.
bool RotateBuffer(ChartDocument* document, int32_t degrees, const OffscreenBuffer* source, OffscreenBuffer* out);
