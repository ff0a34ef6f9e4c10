// Cell text on the drawing port: the text style applied to the port, the
// placement of a cell's text by alignment and rotation (with its overflow
// into neighbours), and the compact text record of headers.
#pragma once

#include <cstdint>

#include "plugins/qzview/model/cx_attributes.h"

class CXSheetDocument;
class VPort;
class VString;

// Font, size and style on the port, and the text colour by the sign (1 the
// text colour, 0 the zero colour, -1 the minus colour; others leave it).
void CXApplyTextStyle(const CXTextStyle& style, const CXSheetDocument* document, VPort* port, bool parity,
                      int16_t sign, bool zoomed);

// The compact text record of row and column headers and formula views.
struct CXSimpleTextStyle {
  int16_t fontId = 1;
  uint16_t size = 9;
  uint16_t styleWord = 0;
  int32_t colour = 0;
  void ApplyToPort(const CXSheetDocument* document, VPort* port, bool zoomed) const;
};

// Where CXDrawCellText put the text, for callers that measure.
struct CXTextPlacement {
  int32_t x = 0;
  int32_t y = 0;
  int32_t overflow = 0;
  bool spillLeft = false, spillRight = false, spillUp = false, spillDown = false;
  bool boxed = false;
  CXPixelRect box;
};

// Draws one cell's formatted text in the cell rectangle on a port already
// set up by CXApplyTextStyle.
CXTextPlacement CXDrawCellText(uint8_t horizontal, uint8_t vertical, uint8_t rotation, CXSheetDocument* document,
                               int32_t column, int32_t row, VPort* port, VString* text, int32_t valueKind,
                               const CXPixelRect& cell);
