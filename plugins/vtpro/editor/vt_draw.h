// Small drawing helpers the editor's drawing files share: the colours of
// the furniture, rectangles in the layer's form, lines, and the plug-in's
// small font (its default font, size 9).
#pragma once

#include <cstdint>

#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr RGBColor kVTBlack{0, 0, 0}, kVTWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kVTLightGrey{0xDDDD, 0xDDDD, 0xDDDD};

inline Rect VTQDRect(VTRect r) { return Rect{r.top, r.left, r.bottom, r.right}; }
inline VTRect VTGrownRect(VTRect r, int by) {
  return {int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}
inline void VTFore(const RGBColor& c) { SetForeRGB(&c); }
inline void VTLine(int h1, int v1, int h2, int v2) {
  MovePenTo(int16_t(h1), int16_t(v1));
  DrawLineTo(int16_t(h2), int16_t(v2));
}
inline void VTSmallFont(uint8_t face = 0) {
  SetTextFont(VTSystemFontNumber());
  SetTextSize(9);
  SetTextStyle(face);
}
