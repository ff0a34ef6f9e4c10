/*
 * Paints the ruler band and the scale on it. Draw fills and frames the band, then passes DrawScale
 * the rectangle from the scale's origin to the band's right edge. DrawScale asks ScaleMarks, which
 * only computes positions and touches no port, for labels and ticks and then draws them. Character
 * width and line height are measured on first use and kept, zero meaning not yet measured.
 */
#include "quickreport/editor/qr_ruler.h"

#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "quickreport/editor/qr_painters.h"

namespace {

constexpr int16_t kRulerColor = 17;
constexpr int16_t kRulerBox = 18;
constexpr double kInchesPerCentimetre = 0.39370078740157477;

}  // namespace

void QRRuler::UseFont(VPort* port) {
  VStr<80> arial;
  arial.SetCString("Arial", 0);
  port->SetFontName(&arial);
  port->SetTextSize(7.0, 0);
}

int16_t QRRuler::GetHeight(VPort* port) {
  if (lineHeight_ == 0) {
    UseFont(port);
    lineHeight_ = int16_t(port->GetLineHeight());
  }
  return int16_t(lineHeight_ + 5);
}

int32_t QRRuler::Height() {
  static QRRuler measured;
  return measured.GetHeight(EditorMeasuringPort());
}

void QRRuler::Draw(VPort* port, const VRect& band, int32_t left, int16_t unitKind) {
  port->SetFillColor(kRulerColor);
  port->SetFillPattern(6);
  port->PaintVRect(band);
  port->DrawBoxedText(kRulerBox, 1, band.x, band.y, band.width, band.height, nullptr, 0);
  // The scale ends at the band's right edge wherever the band starts.
  DrawScale(port, VRect(left, band.y + 1, band.x + band.width - left, band.height - 4), unitKind);
}

void QRRuler::ScaleMarks(int32_t begin, int32_t end, int32_t base, int16_t unitKind, int32_t charWidth, int32_t res,
                         std::vector<Label>* labels, std::vector<Tick>* ticks) {
  // A resolution below 1 would keep the marks from advancing, so the loop below would never reach
  // its end. The pixel scale does not use res and accepts any value.
  if (unitKind < 0 || unitKind > 2 || (unitKind != 0 && res < 1)) return;
  const int32_t count = unitKind == 0 ? 5 : unitKind == 1 ? 4 : 8;
  const double step = unitKind == 0 ? 50.0 : 1.0;
  int32_t p[8] = {};
  for (double value = 0.0;; value += step) {
    for (int32_t i = 0; i < count; ++i) {
      // With begin 0 and 96 pixels per inch, the centimetre ticks after zero fall at 9, 18 and 28,
      // and label 1 is centred on 37.
      if (unitKind == 0) p[i] = begin + int32_t(value + 10 * i);
      else if (unitKind == 1) p[i] = begin + int32_t(res * (value + 0.25 * i) * kInchesPerCentimetre);
      else p[i] = begin + int32_t(res * (value + 0.125 * i));
    }
    const std::string label = std::to_string(int32_t(value));
    const int32_t labelWidth = int32_t(label.size()) * charWidth;
    // From here p[0] is the label's left edge, no longer the mark. The loop stops once that edge
    // reaches the end; ticks past the end are dropped one by one.
    p[0] -= labelWidth / 2;
    if (value != 0.0 && p[0] > 0 && p[0] + labelWidth < end) labels->push_back(Label{p[0], base, label});
    for (int32_t i = 1; i < count; ++i) {
      if (p[i] <= begin || p[i] >= end) continue;
      if (unitKind != 2 && i == count / 2) ticks->push_back(Tick{p[i], base - 5, base - 2});
      else ticks->push_back(Tick{p[i], base - 4, base - 3});
    }
    if (p[0] >= end) break;
  }
}

void QRRuler::DrawScale(VPort* port, const VRect& r, int16_t unitKind) {
  port->ResetDrawingState();
  UseFont(port);
  if (charWidth_ == 0) charWidth_ = int16_t(port->MeasureChar(u'0', 1));
  if (lineHeight_ == 0) lineHeight_ = int16_t(port->GetLineHeight());
  std::vector<Label> labels;
  std::vector<Tick> ticks;
  ScaleMarks(r.x, r.x + r.width, r.y + lineHeight_, unitKind, charWidth_, ScreenPixelsPerInchX(), &labels, &ticks);
  for (const Label& label : labels) {
    port->MoveTextTo(label.x, label.y, true);
    port->DrawChars(label.text.data(), int32_t(label.text.size()), 0);
  }
  for (const Tick& tick : ticks) port->DrawLine(tick.x, tick.top, tick.x, tick.bottom);
}
