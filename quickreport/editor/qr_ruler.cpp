#include "quickreport/editor/qr_ruler.h"

#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/port/vport.h"
#include "quickreport/editor/qr_painters.h"

namespace {

int32_t gRulerLineHeight = -1;

void UseRulerFont(VPort* port) {
  VStr<80> arial;
  arial.SetCString("Arial", 0);
  port->SetFontName(&arial);
  port->SetTextSize(7, 0);
  port->ClearTextFace();
}

}  // namespace

int32_t QRRuler::Height() {
  if (gRulerLineHeight < 0) {
    VPort* port = EditorMeasuringPort();
    UseRulerFont(port);
    gRulerLineHeight = port->GetLineHeight();
  }
  return gRulerLineHeight + 5;
}

void QRRuler::Draw(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height, int32_t labelWidth,
                   int16_t units) {
  port->SetFillColor(17);
  port->SetFillPattern(6);
  port->PaintRect(x, y, width, height);
  port->DrawBoxedText(18, 0, x, y, width, height, nullptr, 0);
  UseRulerFont(port);
  port->SetTextColor(10);
  port->SetPenColor(10);
  port->SetPenPattern(1);
  // Pixels per labelled step and the minor ticks between two labels.
  double step = 72.0;  // points: a label every 72
  int32_t minors = 8;
  double value = 72.0;
  if (units == 1) step = 72.0 / 2.54, minors = 2, value = 1;
  else if (units == 2) step = 72.0, minors = 8, value = 1;
  const int32_t bottom = y + height - 1;
  port->DrawLine(x, bottom, x + width, bottom);
  for (int32_t i = 0;; ++i) {
    const double at = labelWidth + i * step / minors;
    if (at > width) break;
    const int32_t px = x + int32_t(at);
    const bool major = i % minors == 0;
    port->DrawLine(px, bottom - (major ? 4 : 2), px, bottom);
    if (major && i > 0) {
      const std::string text = std::to_string(int32_t(value * (i / minors)));
      port->MoveTextTo(px + 2, y + height - 4, true);
      port->DrawChars(text.data(), int32_t(text.size()), 0);
    }
  }
}
