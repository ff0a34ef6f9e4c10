// The chart document stream's codec: one layout table per stored block,
// giving each number's offset, width and how it turns between the two byte
// orders. A stream is written in the machine's order; one written in the
// other order is read by reversing exactly the fields the tables name
// (bytes, texts, opaque runs and Extended80 reals never turn). The reader
// and the writer share these tables and helpers; nothing here touches a
// document.
//
// Offsets come from chart/engine/chart_layouts.h where the engine names the
// field; the rest are the stream's own.
#pragma once

#include <cstdint>

#include "chart/engine/chart_layouts.h"

namespace chart_codec {

// How a field turns.
enum class Turn : uint8_t {
  kNone,       // bytes, texts, opaque runs, reals: copied as they are
  k16,         // width / 2 values of 16 bits
  k32,         // width / 4 values of 32 bits
  kFill,       // a 16-byte FillSpec (kind at 0, colour at 2 never turns)
  kShortFill,  // its first 14 bytes
};

struct Field {
  int32_t offset;
  int32_t width;  // bytes
  Turn turn;
};

struct Layout {
  int32_t size;  // the block's byte size in memory
  const Field* fields;
  int32_t count;
};

// Reverses, in a block read from a foreign-order stream, every field of the
// layout that lies wholly inside the first `stored` bytes.
void TurnBlock(uint8_t* block, int32_t stored, const Layout& layout);
void TurnField(uint8_t* block, const Field& field);
// A FillSpec: the 16-bit value at 6 only for kind 1, the width at 14 for a
// full one.
void TurnFillSpec(uint8_t* spec, bool full);

// Extended80 (10 bytes, big-endian) to a double in the slot's first 8 bytes;
// source and destination may be the same slot.
void Extended80ToDouble(const uint8_t* source, uint8_t* destination);
void DoubleToExtended80(const uint8_t* source, uint8_t* destination);

// Native reading of stored numbers (the stream's order is the machine's).
inline uint16_t Load16(const uint8_t* p, bool foreign) {
  const uint16_t v = LoadLE16(p);
  return foreign ? ByteSwap16(v) : v;
}
inline uint32_t Load32(const uint8_t* p, bool foreign) {
  const uint32_t v = LoadLE32(p);
  return foreign ? ByteSwap32(v) : v;
}

// The stream's constants.
constexpr uint32_t kSignature = 0x43544443;  // 'CTDC', first character high
constexpr int32_t kHeaderBytes = 14;
constexpr int32_t kPrintRecordBytes = 120;
constexpr int32_t kEmbeddedHeaderBytes = 64;
constexpr int32_t kLinkRecordBytes = 36;
constexpr int32_t kNameRecordLongest = 255 + 9;
constexpr int32_t kTextRunBytes = 20;
constexpr int32_t kTypedArrayHeader = 8;
constexpr int32_t kChartHeadStored = 226;  // what the writer stores of the head

// The blocks.
extern const Layout kSettings;       // 762 bytes
extern const Layout kPrintRecord;    // 120 bytes
extern const Layout kObjectHead;      // 30 bytes, every kind
extern const Layout kTextObject;      // kind 1 beyond the head
extern const Layout kPictureObject;   // kind 2
extern const Layout kImageObject;     // kind 4 beyond the head
extern const Layout kRectangleObject; // kind 5
extern const Layout kPolygonObject;   // kind 6
extern const Layout kArcObject;       // kind 7
extern const Layout kLineObject;      // kind 8
extern const Layout kTextRecord;      // alignment, line break, 2 rectangles
extern const Layout kTextRun;         // 20 bytes of a style run
extern const Layout kTextReference;   // six 16-bit fields
extern const Layout kChartHead;      // bytes 0-225 (without the reals)
extern const Layout kLegend;          // 64 bytes at 226
extern const Layout kShortFillEntry;  // 14 bytes
extern const Layout kFillEntry;       // 16 bytes
extern const Layout kTypedArrayHead;  // 8 bytes
extern const Layout kItemText;        // 10 bytes
extern const Layout kAxisRecord;      // 30 bytes
extern const Layout kGridRecord;      // 18 bytes
extern const Layout kLabelRecord;     // 26 bytes
extern const Layout kWallRecord;      // 30 bytes
extern const Layout kView3D;          // 136 bytes
extern const Layout kLink;            // 36 bytes
extern const Layout kEmbeddedHeader;  // 64 bytes
// The single numbers of the 2-D and 3-D tails, by record offset.
extern const Layout kTail2D;
extern const Layout kTail3D;

// The reals of a chart record's head.
constexpr int32_t kHeadReals[7] = {48, 58, 68, 78, 90, 102, 112};
// The 2-D tail's real.
constexpr int32_t kTailReal2D = ::kChartCrossingValue;

// TypedArray element kinds as they turn.
// Byte size of a stored element of `kind` that turns by 16 or 32 bits,
// 0 when it is not reversed.
int32_t TypedElementTurnWidth(int16_t kind);

}  // namespace chart_codec
