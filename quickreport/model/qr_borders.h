// Border sets of quick-report lines. A QRBorder is the framework's
// BorderLineRecord (style byte, then the colour's three bytes lowest first,
// the triple 1, 2, 3 standing for "no colour", -1); a set holds six, in the
// order left, vertical inner, right, top, horizontal inner, bottom.
//
// Chunk form ('TBrd' title line, 'Brdr' detail and break lines): six entries
// in the order left, top, horizontal inner, vertical inner, right, bottom,
// each a style byte and a 32-bit colour (-1 for the triple 1, 2, 3).
#pragma once

#include <cstdint>

#include "framework/views/borders/border_line_record.h"

class IffChunkStream;
class VPort;

using QRBorder = BorderLineRecord;

constexpr uint8_t kBorderMixed = 255;

QRBorder MakeBorder(uint8_t style, int32_t colour);
int32_t BorderColour(const QRBorder& border);
bool BorderIsDrawn(const QRBorder& border);
bool SameBorder(const QRBorder& a, const QRBorder& b);

enum QRBorderSide : int16_t {
  kBorderLeft = 0,
  kBorderVerticalInner = 1,
  kBorderRight = 2,
  kBorderTop = 3,
  kBorderHorizontalInner = 4,
  kBorderBottom = 5,
};

struct QRBorderSet {
  QRBorder borders[6];

  // Every border the default one: no line, standard colour 10.
  QRBorderSet();
  void CopyFrom(const QRBorderSet& other) { *this = other; }
  // A border that differs from the other's becomes mixed (style 255, no colour).
  void MergeWith(const QRBorderSet& other);
  bool operator==(const QRBorderSet& other) const;
};

QRBorder DefaultBorder();
QRBorder UndeterminedBorder();

int32_t WriteBorderSet(const QRBorderSet& set, IffChunkStream* stream, int32_t chunkId);
// Reads the entries of the current chunk.
int32_t ReadBorderSet(QRBorderSet* set, IffChunkStream* stream);

// One border line of the editor's preview, across y between x1 and x2
// (horizontal) or down x between y1 and y2 (vertical); the borders meeting
// it at its start and end decide how far it reaches.
void DrawHorizontalBorder(const QRBorder& border, VPort* port, int32_t x1, int32_t x2, int32_t y,
                          const QRBorder& atStart, const QRBorder& atEnd);
void DrawVerticalBorder(const QRBorder& border, VPort* port, int32_t y1, int32_t y2, int32_t x,
                        const QRBorder& atStart, const QRBorder& atEnd);
