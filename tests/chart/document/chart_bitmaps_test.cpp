// Off-screen buffers: row widths and the refused row, the drawn bounds of
// a one-bit buffer, and turning buffers of every depth.
#include <gtest/gtest.h>

#include "chart/chart_memory.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/engine/chart_layouts.h"
#include "platform/gfx/surface.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/shapes.h"

namespace {

void Set(OffscreenBuffer* b, int32_t h, int32_t v, uint32_t value) {
  uint8_t* row = Bytes(b->data) + v * b->rowBytes;
  switch (b->depth) {
    case 1: row[h >> 3] |= uint8_t(0x80 >> (h & 7)); break;
    case 4: row[h >> 1] |= uint8_t(value << (4 - 4 * (h & 1))); break;
    case 32: StoreBE32(row + 4 * h, value); break;
  }
}

uint32_t Get(const OffscreenBuffer* b, int32_t h, int32_t v) {
  const uint8_t* row = Bytes(b->data) + v * b->rowBytes;
  switch (b->depth) {
    case 1: return (row[h >> 3] >> (7 - (h & 7))) & 1;
    case 4: return (row[h >> 1] >> (4 - 4 * (h & 1))) & 15;
    case 32: return LoadBE32(row + 4 * h);
  }
  return 0;
}

}  // namespace

TEST(ChartBitmaps, RowBytesAndTheWidestRow) {
  EXPECT_EQ(BufferRowBytes(1, 100), 14);
  EXPECT_EQ(BufferRowBytes(1, 16), 2);
  EXPECT_EQ(BufferRowBytes(1, 17), 4);
  EXPECT_EQ(BufferRowBytes(32, 3), 12);
  OffscreenBuffer b;
  const Rect wide{0, 0, 1, 32767};
  const Rect widest{0, -32768, 1, 32752};  // 65,520 bits: 8,190 bytes
  const Rect tooWide{0, -32768, 1, 32753};
  ASSERT_EQ(NewOffscreenBuffer(nullptr, true, 1, &wide, &b), 0);
  EXPECT_EQ(b.rowBytes, 4096);
  DisposeOffscreenBuffer(&b);
  EXPECT_EQ(NewOffscreenBuffer(nullptr, true, 2, &wide, &b), kBufferTooWide);  // 65,534 bits
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(BufferRowBytes(1, 65536), 8192);
  ASSERT_EQ(NewOffscreenBuffer(nullptr, true, 1, &widest, &b), 0);
  DisposeOffscreenBuffer(&b);
  EXPECT_EQ(NewOffscreenBuffer(nullptr, true, 1, &tooWide, &b), kBufferTooWide);
  const Rect hundred{0, 0, 10, 100};
  ASSERT_EQ(NewOffscreenBuffer(nullptr, true, 1, &hundred, &b), 0);
  EXPECT_EQ(b.size, 140);
  Rect drawn;
  DrawnBounds(&b, &drawn);
  EXPECT_EQ(drawn.top, drawn.bottom);
  Set(&b, 5, 3, 1);
  DrawnBounds(&b, &drawn);
  EXPECT_EQ(drawn.top, 3);
  EXPECT_EQ(drawn.left, 5);
  EXPECT_EQ(drawn.bottom, 4);
  EXPECT_EQ(drawn.right, 6);
  uint8_t record[kBufferRecordBytes];
  StoreBufferRecord(record, b);
  const OffscreenBuffer back = LoadBufferRecord(record);
  EXPECT_EQ(back.data, b.data);
  EXPECT_EQ(back.rowBytes, 14);
  EXPECT_EQ(back.bounds.right, 100);
  (void)TakeSlotHandle(record);
  DisposeOffscreenBuffer(&b);
}

TEST(ChartBitmaps, TurningEveryDepth) {
  for (int16_t depth : {int16_t(1), int16_t(4), int16_t(32)}) {
    OffscreenBuffer source, turned;
    const Rect frame{0, 0, 4, 8};  // 8 wide, 4 high
    ASSERT_EQ(NewOffscreenBuffer(nullptr, false, depth, &frame, &source), 0);
    // White is 0 at the indexed depths and 0xFFFFFF at 32 bits, where 0 is
    // black.
    const uint32_t white = depth == 32 ? 0xFFFFFFu : 0u;
    for (int32_t v = 0; v < 4 && white != 0; ++v)
      for (int32_t h = 0; h < 8; ++h) StoreBE32(Bytes(source.data) + v * source.rowBytes + 4 * h, white);
    Set(&source, 7, 0, 9);  // the top right pixel
    ASSERT_TRUE(RotateBuffer(nullptr, 90, &source, &turned));
    EXPECT_EQ(turned.bounds.right - turned.bounds.left, 4) << depth;
    EXPECT_EQ(turned.bounds.bottom - turned.bounds.top, 8) << depth;
    // A quarter turn counter-clockwise takes the top right to the top left.
    const uint32_t expected = depth == 1 ? 1 : 9;
    EXPECT_EQ(Get(&turned, 0, 0), expected) << depth;
    int32_t set = 0;
    for (int32_t v = 0; v < 8; ++v)
      for (int32_t h = 0; h < 4; ++h) set += Get(&turned, h, v) != white;
    EXPECT_EQ(set, 1) << depth;  // white pixels leave the erased background
    DisposeOffscreenBuffer(&turned);
    DisposeOffscreenBuffer(&source);
  }
}

TEST(ChartBitmaps, BitmapBlocksAndTightening) {
  BitMap bits;
  const Rect wide{0, 0, 10, 100};
  ASSERT_TRUE(NewBitmapBlock(&bits, &wide));
  EXPECT_EQ(bits.rowBytes, 14);
  // One set pixel at row 3, column 5: the rectangle closes in on it.
  reinterpret_cast<uint8_t*>(bits.baseAddr)[3 * 14] = 0x04;
  Rect r = wide;
  TightenToBits(&r, &bits);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(r.right, 6);
  DisposeBitmapBlock(&bits);
  EXPECT_EQ(bits.baseAddr, nullptr);
  // An empty bit map leaves the rectangle as it was.
  ASSERT_TRUE(NewBitmapBlock(&bits, &wide));
  r = wide;
  TightenToBits(&r, &bits);
  EXPECT_EQ(r.right, 100);
  DisposeBitmapBlock(&bits);
}

namespace {
void PaintInner(ChartDocument*, void* argument) {
  PaintRectArea(static_cast<const Rect*>(argument));
}
}  // namespace

TEST(ChartBitmaps, DrawingIntoABufferAndCopyingIt) {
  OffscreenBuffer one{};
  const Rect bounds{0, 0, 16, 32};
  ASSERT_EQ(NewOffscreenBuffer(nullptr, false, 1, &bounds, &one), 0);
  Rect painted{4, 8, 10, 20};
  ASSERT_TRUE(DrawIntoBuffer(nullptr, &one, &painted, PaintInner));
  Rect drawn;
  DrawnBounds(&one, &drawn);
  EXPECT_EQ(drawn.top, 4);
  EXPECT_EQ(drawn.left, 8);
  EXPECT_EQ(drawn.bottom, 10);
  EXPECT_EQ(drawn.right, 20);
  OffscreenBuffer four{};
  ASSERT_EQ(NewOffscreenBuffer(nullptr, false, 4, &bounds, &four), 0);
  EXPECT_FALSE(DrawIntoBuffer(nullptr, &four, &painted, PaintInner));  // not a depth drawn here

  // Scaled twice the size: every source pixel covers 2 x 2.
  OffscreenBuffer big{};
  const Rect twice{0, 0, 32, 64};
  ASSERT_EQ(NewOffscreenBuffer(nullptr, false, 1, &twice, &big), 0);
  CopyBuffer(nullptr, &one, &big, &bounds, &twice, 0);
  DrawnBounds(&big, &drawn);
  EXPECT_EQ(drawn.top, 8);
  EXPECT_EQ(drawn.left, 16);
  EXPECT_EQ(drawn.bottom, 20);
  EXPECT_EQ(drawn.right, 40);
  // The turn over rectangles scales first: a 90-degree turn of the doubled
  // copy is 32 wide and 64 high.
  OffscreenBuffer turned{};
  ASSERT_TRUE(RotateBufferArea(nullptr, 90, &twice, &twice, &one, &turned));
  EXPECT_EQ(turned.bounds.right - turned.bounds.left, 32);
  EXPECT_EQ(turned.bounds.bottom - turned.bounds.top, 64);

  // A one-bit buffer into the current port.
  GrafPtr keptPort = nullptr;
  DeviceHandle keptDevice = nullptr;
  GetCurrentWorld(&keptPort, &keptDevice);
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  CopyBufferToPort(nullptr, &one, &bounds, &bounds, 0, nullptr);
  SetCurrentWorld(keptPort, keptDevice);
  gfx::Surface pixels;
  ASSERT_TRUE(ReadPixelRowsArea(OffscreenPixels(world), bounds, &pixels));
  EXPECT_EQ(pixels.Row(5)[10] & 0xFFFFFF, 0u);
  EXPECT_EQ(pixels.Row(2)[2] & 0xFFFFFF, 0xFFFFFFu);
  DisposeOffscreenWorld(world);
  for (OffscreenBuffer* b : {&one, &four, &big, &turned}) DisposeOffscreenBuffer(b);
}
