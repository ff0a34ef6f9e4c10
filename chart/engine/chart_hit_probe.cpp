/*
 * Tests whether a shape covers a point by sending its drawing into a one-bit row and reading back
 * one pixel. Constructor and destructor bracket the redirection, so a caller draws, asks Hit, and
 * calls Clear before the next shape.
 */
#include "chart/engine/chart_hit_probe.h"

#include "chart/engine/chart_drawing.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

ChartHitProbe::ChartHitProbe(ChartDocument* document, Point point) : document_(document) {
  GetCurrentWorld(&savedPort_, &savedDevice_);
  const Rect bounds{point.v, point.h, int16_t(point.v + 1), int16_t(point.h + 16)};
  if (NewOffscreenWorld(&world_, 1, &bounds, nullptr, nullptr, 0) != 0) world_ = nullptr;
  // Port and flags are still untouched here, so the destructor has nothing to restore.
  if (world_ == nullptr) return;
  SetCurrentWorld(world_, nullptr);
  ChartDrawingState& s = DrawingStateOf(document_);
  savedHit_ = s.hitTestDrawing;
  savedThick_ = s.thickHitLines;
  s.hitTestDrawing = 1;
  s.thickHitLines = 1;
}

ChartHitProbe::~ChartHitProbe() {
  if (world_ == nullptr) return;
  ChartDrawingState& s = DrawingStateOf(document_);
  s.hitTestDrawing = savedHit_;
  s.thickHitLines = savedThick_;
  // The old port comes back before the row is disposed, so the current port is never a freed one.
  SetCurrentWorld(savedPort_, savedDevice_);
  DisposeOffscreenWorld(world_);
}

void ChartHitProbe::Clear() {
  if (world_ == nullptr) return;
  const Rect all = OffscreenPixels(world_)->bounds;
  EraseRectArea(&all);
}

bool ChartHitProbe::Hit() const {
  if (world_ == nullptr) return false;
  uint8_t row[2] = {0, 0};
  BitMap bits{reinterpret_cast<Ptr>(row), 2, OffscreenPixels(world_)->bounds};
  CopyBitmapArea(OffscreenPixels(world_), &bits, &bits.bounds, &bits.bounds, 0, nullptr);
  // The top bit of the first byte is the row's leftmost pixel, at point.h.
  return (row[0] & 0x80) != 0;
}
