// Value records shared by the QuickDraw front end and its callers.
//
// Fixed is 16.16 and Fract 2.30, both signed 32-bit. A region handle is a
// layer-owned region object (NewRegion/FreeRegion); a polygon handle is a
// relocatable block holding a PolygonRecord; a picture handle is a
// relocatable block of picture bytes whose first five words (size, frame)
// are in machine order and whose opcodes are big-endian, as stored.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/region.h"

using Fixed = int32_t;
using Fract = int32_t;

struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

using Pattern = gfx::Pattern;

using RgnHandle = gfx::Region*;

// A one-bit image (a set bit is black), or, when the top bit of rowBytes is
// set, a view of a port's or world's 32-bit pixels (baseAddr then names the
// pixels; the layer finds the surface from it).
struct BitMap {
  Ptr baseAddr;
  int16_t rowBytes;
  Rect bounds;
};
constexpr int16_t kPixelRowsFlag = int16_t(0x8000);

// A pixel map as a caller lays it out in memory (machine order): the pixel
// rows at baseAddr, their colour table as entries of value and colour, and
// the number of bytes readable at baseAddr, which bounds every row read.
struct ColorSpec {
  int16_t value;
  RGBColor rgb;
};
struct PixMap {
  Ptr baseAddr;
  int16_t rowBytes;  // the top bits flag a pixel map
  Rect bounds;
  int16_t pmVersion;
  int16_t packType;
  int32_t packSize;
  int32_t hRes, vRes;
  int16_t pixelType;  // 0 indexed, 16 direct
  int16_t pixelSize;
  int16_t cmpCount;
  int16_t cmpSize;
  int32_t planeBytes;
  const ColorSpec* pmTable;
  int32_t pmTableCount;
  int32_t dataSize;
};

// The pen as SavePenState keeps it: 18 bytes, sizes vertical first.
struct PenState {
  Point penLoc;
  Point penSize;
  int16_t penMode;
  Pattern penPattern;
};
static_assert(sizeof(PenState) == 18, "pen state is stored by callers as 18 bytes");

#pragma pack(push, 2)
// A polygon as it lies in its handle: byte size, bounds, then the points.
struct PolygonRecord {
  int16_t polySize;
  Rect polyBBox;
  Point polyPoints[1];
};
#pragma pack(pop)
using PolyHandle = PolygonRecord**;
constexpr int32_t kPolygonHeaderBytes = 10;

using PicHandle = Handle;

// The drawing verbs the drawing procedures take.
enum DrawVerb : int16_t {
  kFrameVerb = 0,
  kPaintVerb = 1,
  kEraseVerb = 2,
  kInvertVerb = 3,
  kFillVerb = 4,
};

// Font metrics as GetFontMetrics answers them.
struct FontInfo {
  int16_t ascent;
  int16_t descent;
  int16_t widMax;
  int16_t leading;
};
