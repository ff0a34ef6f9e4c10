// Off-screen buffers: row widths and the refused row, the drawn bounds of
// a one-bit buffer, and turning buffers of every depth.
#include <gtest/gtest.h>

#include "chart/chart_memory.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/engine/chart_layouts.h"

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
    Set(&source, 7, 0, 9);  // the top right pixel
    ASSERT_TRUE(RotateBuffer(nullptr, 90, &source, &turned));
    EXPECT_EQ(turned.bounds.right - turned.bounds.left, 4) << depth;
    EXPECT_EQ(turned.bounds.bottom - turned.bounds.top, 8) << depth;
    // A quarter turn counter-clockwise takes the top right to the top left.
    const uint32_t expected = depth == 1 ? 1 : 9;
    EXPECT_EQ(Get(&turned, 0, 0), expected) << depth;
    int32_t set = 0;
    for (int32_t v = 0; v < 8; ++v)
      for (int32_t h = 0; h < 4; ++h) set += Get(&turned, h, v) != 0;
    EXPECT_EQ(set, 1) << depth;  // zero pixels leave the erased background
    DisposeOffscreenBuffer(&turned);
    DisposeOffscreenBuffer(&source);
  }
}
