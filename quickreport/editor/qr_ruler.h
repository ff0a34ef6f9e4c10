// The ruler across the top of a quick-report editor view: tick marks and
// labels in points, centimetres or inches from the right edge of the label
// column.
#pragma once

#include <cstdint>

class VPort;

class QRRuler {
 public:
  // The line height of Arial 7 points (measured once) + 5.
  static int32_t Height();
  // Fills the strip with colour 17, draws the boxed item and the ticks.
  // units: 0 points, 1 centimetres, 2 inches.
  void Draw(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height, int32_t labelWidth, int16_t units);
};
