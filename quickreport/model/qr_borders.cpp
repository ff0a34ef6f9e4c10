/*
 * Builds, compares, merges, stores and draws the borders of report lines. MakeBorder and
 * BorderColour are the two directions of one colour conversion, red in the lowest byte, and the
 * chunk reader and writer both rely on them. Reader and writer also share one order table, so the
 * stored order does not depend on the set's indexes. The two drawing functions differ only in axis
 * and share the pen setup and the end adjustment.
 */
#include "quickreport/model/qr_borders.h"

#include "foundation/resources/iff_chunk_stream.h"
#include "framework/core/system/standard_colors.h"
#include "framework/views/port/vport.h"

namespace {

// Chunk order of the six borders, as indexes of the set.
constexpr int16_t kChunkOrder[6] = {kBorderLeft, kBorderTop, kBorderHorizontalInner, kBorderVerticalInner,
                                    kBorderRight, kBorderBottom};

// The hairline's dotted pen, one row repeated over the 8 rows of the pattern.
constexpr uint8_t kDottedRows[8] = {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE};
constexpr int16_t kThinPattern = 3;
constexpr int16_t kSolidPattern = 6;

bool SetPen(const QRBorder& border, VPort* port) {
  // No border (0) and mixed (255) leave the port untouched, and the callers then draw nothing.
  if (!BorderIsDrawn(border)) return false;
  port->SetPenRGB(border.red, border.green, border.blue);
  switch (border.style) {
    case 1:
      port->SetPenPatternBytes(kDottedRows);
      port->SetPenWidth(0.25);
      break;
    case 2:
      port->SetPenPattern(kThinPattern);
      port->SetPenWidth(0.5);
      break;
    // Styles 3 and 4 set no pattern: they rely on the solid one, which the drawing functions put
    // back after each line.
    case 3: port->SetPenWidth(1); break;
    default: port->SetPenWidth(2); break;
  }
  return true;
}

// The start moves out one pixel under a 2-point border; the end stays only
// where a drawn border meets it.
void Limits(int32_t* from, int32_t* to, const QRBorder& atStart, const QRBorder& atEnd) {
  // A line from 10 to 50 runs from 9 to 50 between a 2-point and a drawn border, and from 10 to 49
  // when neither is drawn.
  if (atStart.style == 4) --*from;
  if (!BorderIsDrawn(atEnd)) --*to;
}

}  // namespace

QRBorder MakeBorder(uint8_t style, int32_t colour) {
  QRBorder b;
  b.style = style;
  // The colour 0x030201 gives the same triple, so it reads back as -1 too.
  if (colour == -1) {
    b.red = 1, b.green = 2, b.blue = 3;
  } else {
    b.red = uint8_t(colour), b.green = uint8_t(colour >> 8), b.blue = uint8_t(colour >> 16);
  }
  return b;
}

int32_t BorderColour(const QRBorder& b) {
  if (b.red == 1 && b.green == 2 && b.blue == 3) return -1;
  return int32_t(b.Rgb());
}

bool BorderIsDrawn(const QRBorder& b) { return b.style >= 1 && b.style <= 4; }

bool SameBorder(const QRBorder& a, const QRBorder& b) {
  return a.style == b.style && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

QRBorder DefaultBorder() { return MakeBorder(0, GetStandardColor(10)); }
QRBorder UndeterminedBorder() { return MakeBorder(kBorderMixed, -1); }

QRBorderSet::QRBorderSet() {
  for (QRBorder& b : borders) b = DefaultBorder();
}

// Start from a copy of the first set: merged into a fresh one, every border unlike the default
// would turn mixed. A mixed border stays mixed through later merges.
void QRBorderSet::MergeWith(const QRBorderSet& other) {
  for (int i = 0; i < 6; ++i)
    if (!SameBorder(borders[i], other.borders[i])) borders[i] = UndeterminedBorder();
}

bool QRBorderSet::operator==(const QRBorderSet& other) const {
  for (int i = 0; i < 6; ++i)
    if (!SameBorder(borders[i], other.borders[i])) return false;
  return true;
}

int32_t WriteBorderSet(const QRBorderSet& set, IffChunkStream* stream, int32_t chunkId) {
  // The size is left open here and settled by PutChunkEnd, which is reached only if all six
  // entries were written.
  int32_t err = stream->PutChunkHeader(chunkId, kIffUnknownSize);
  for (int16_t side : kChunkOrder) {
    if (err == kIffOk) err = stream->WriteByte(set.borders[side].style);
    if (err == kIffOk) err = stream->WriteLong(BorderColour(set.borders[side]));
  }
  if (err == kIffOk) err = stream->PutChunkEnd();
  return err;
}

int32_t ReadBorderSet(QRBorderSet* set, IffChunkStream* stream) {
  for (int16_t side : kChunkOrder) {
    uint8_t style = 0;
    int32_t colour = 0;
    int32_t err = stream->ReadBytes(&style, 1);
    if (err == kIffOk) err = stream->ReadLongs(&colour, 1);
    // Borders read before the failure stay changed in the set.
    if (err != kIffOk) return err;
    set->borders[side] = MakeBorder(style, colour);
  }
  return kIffOk;
}

void DrawHorizontalBorder(const QRBorder& border, VPort* port, int32_t x1, int32_t x2, int32_t y,
                          const QRBorder& atStart, const QRBorder& atEnd) {
  if (!SetPen(border, port)) return;
  Limits(&x1, &x2, atStart, atEnd);
  port->DrawLine(x1, y, x2, y);
  port->SetPenPattern(kSolidPattern);
}

void DrawVerticalBorder(const QRBorder& border, VPort* port, int32_t y1, int32_t y2, int32_t x,
                        const QRBorder& atStart, const QRBorder& atEnd) {
  if (!SetPen(border, port)) return;
  Limits(&y1, &y2, atStart, atEnd);
  port->DrawLine(x, y1, x, y2);
  port->SetPenPattern(kSolidPattern);
}
