// BorderLineRecord: the quick reports' description of one border line,
// four bytes: style, red, green, blue. Styles: 0 no line, 1 and 2 thin
// lines, 3 a line of width 1, 4 a line of width 2, 255 undecided (several
// lines with different styles). The colour -1 (none) is kept as the levels
// 1, 2, 3; drawing does not translate it back.
//
// The sample of a record is what the borders dialog shows for a style: the
// style's name from 'STR#' kBorderStyleNames of the framework's host
// resource file (items 3 to 6 name the styles 255, 0, 1, 2) or a line.
#pragma once

#include <cstdint>

class VPort;
class VRect;

constexpr int16_t kBorderStyleNames = 14910;
constexpr uint8_t kBorderNoLine = 0;
constexpr uint8_t kBorderUndecided = 255;

struct BorderLineRecord {
  uint8_t style = kBorderNoLine;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  // The pen takes the record's colour whatever the style; the name is
  // centred in the rectangle, a line of width 1 or 2 runs through its
  // middle; styles 5 to 254 draw nothing.
  void DrawSample(VPort* port, int32_t left, int32_t top, int32_t width, int32_t height) const;
  // The rectangle as x, y, width, height.
  void DrawSample(VPort* port, const VRect& rect) const;
  // Blue in the high byte, red in the low.
  uint32_t Rgb() const { return uint32_t(blue) << 16 | uint32_t(green) << 8 | red; }
};
