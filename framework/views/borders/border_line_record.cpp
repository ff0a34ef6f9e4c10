#include "framework/views/borders/border_line_record.h"

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/vport.h"

namespace {

// The item of the style names that names a style; 0 for a style drawn as a
// line or not at all.
int16_t StyleNameItem(uint8_t style) {
  switch (style) {
    case kBorderUndecided: return 3;
    case kBorderNoLine: return 4;
    case 1: return 5;
    case 2: return 6;
    default: return 0;
  }
}

}  // namespace

void BorderLineRecord::DrawSample(VPort* port, int32_t left, int32_t top, int32_t width, int32_t height) const {
  VStr<31> text;
  port->SetPenRGB(Rgb());
  if (const int16_t item = StyleNameItem(style)) {
    if (gHostResFile) text.LoadIndString(gHostResFile, kBorderStyleNames, item, nullptr);
    port->UseSystemFont(5);
    port->SetTextColor(10);
    port->DrawTextInRect(text, 1, 1, left, top, width, height, false);
  } else if (style == 3 || style == 4) {
    port->SetPenWidth(double(style - 2));
    // The half rounded down, also for a negative height.
    const int32_t y = top + (height >= 0 ? height / 2 : -((1 - height) / 2));
    port->DrawLine(left, y, left + width, y);
    port->SetPenPattern(6);
  }
}

void BorderLineRecord::DrawSample(VPort* port, const VRect& rect) const {
  DrawSample(port, rect.x, rect.y, rect.width, rect.height);
}
