// Enhanced-metafile record types and fixed sizes the recorder writes and the
// player reads (the published format; every field little-endian), and a
// writer of record bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/endian.h"

namespace gdi::emf {

constexpr uint32_t kHeader = 1;
constexpr uint32_t kPolygon = 3;
constexpr uint32_t kSetWindowOrgEx = 10;
constexpr uint32_t kEof = 14;
constexpr uint32_t kSetPixelV = 15;
constexpr uint32_t kSetBkMode = 18;
constexpr uint32_t kSetRop2 = 20;
constexpr uint32_t kSetStretchBltMode = 21;
constexpr uint32_t kSetTextAlign = 22;
constexpr uint32_t kSetTextColor = 24;
constexpr uint32_t kSetBkColor = 25;
constexpr uint32_t kMoveToEx = 27;
constexpr uint32_t kSelectObject = 37;
constexpr uint32_t kCreatePen = 38;
constexpr uint32_t kCreateBrushIndirect = 39;
constexpr uint32_t kDeleteObject = 40;
constexpr uint32_t kEllipse = 42;
constexpr uint32_t kRectangle = 43;
constexpr uint32_t kRoundRect = 44;
constexpr uint32_t kLineTo = 54;
constexpr uint32_t kBeginPath = 59;
constexpr uint32_t kEndPath = 60;
constexpr uint32_t kStrokePath = 64;
constexpr uint32_t kFillRgn = 71;
constexpr uint32_t kFrameRgn = 72;
constexpr uint32_t kInvertRgn = 73;
constexpr uint32_t kPaintRgn = 74;
constexpr uint32_t kExtSelectClipRgn = 75;
constexpr uint32_t kStretchDIBits = 81;
constexpr uint32_t kExtCreateFontIndirectW = 82;
constexpr uint32_t kExtTextOutW = 84;
constexpr uint32_t kCreateMonoBrush = 93;
constexpr uint32_t kExtCreatePen = 95;

constexpr uint32_t kStockObject = 0x80000000;  // a select of a stock object by its index
constexpr uint32_t kSignature = 0x464D4520;    // " EMF"
constexpr uint32_t kHeaderBytes = 88;
constexpr uint32_t kStretchFixedBytes = 80;    // bitmap record fields before the bitmap header
constexpr uint32_t kTextFixedBytes = 76;       // text record fields before the string
constexpr uint32_t kLogFontBytes = 92;
constexpr uint32_t kLogFontPanoseBytes = 320;

// Appends little-endian fields; Begin and End put the type and the size.
struct RecordWriter {
  std::vector<uint8_t> bytes;
  size_t start = 0;
  void L(uint32_t v) {
    uint8_t b[4];
    StoreLE32(b, v);
    bytes.insert(bytes.end(), b, b + 4);
  }
  void S(uint16_t v) { bytes.push_back(uint8_t(v)), bytes.push_back(uint8_t(v >> 8)); }
  void B(uint8_t v) { bytes.push_back(v); }
  void F(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    L(u);
  }
  void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  void Begin(uint32_t type) {
    start = bytes.size();
    L(type), L(0);
  }
  void End() {
    while ((bytes.size() - start) % 4) bytes.push_back(0);
    StoreLE32(&bytes[start + 4], uint32_t(bytes.size() - start));
  }
};

}  // namespace gdi::emf
