#include "framework/views/borders/borders_preview_view.h"

#include "framework/views/port/vport.h"

namespace {

constexpr int32_t kInset = 10;
constexpr int32_t kGuide = 5;
constexpr int16_t kGuideColour = 5;
constexpr int16_t kGreyPattern = 3;
constexpr int16_t kSolidPattern = 6;

// The thin line of style 1: every other pixel of every other row.
constexpr uint8_t kHairlinePattern[8] = {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00};

struct Segment {
  int32_t x1, y1, x2, y2;
};

// A border line in its colour; only the styles 1 to 4 are drawn.
void DrawBorderLine(VPort* port, const BorderLineRecord& line, const Segment& s) {
  if (line.style < 1 || line.style > 4) return;
  port->SetPenRGB(line.Rgb());
  switch (line.style) {
    case 1:
      port->SetPenPatternBytes(kHairlinePattern);
      port->SetPenWidth(0.25);
      break;
    case 2:
      port->SetPenPattern(kGreyPattern);
      port->SetPenWidth(0.5);
      break;
    default:
      port->SetPenPattern(kSolidPattern);
      port->SetPenWidth(double(line.style - 2));
      break;
  }
  port->DrawLine(s.x1, s.y1, s.x2, s.y2);
  port->SetPenPattern(kSolidPattern);
}

}  // namespace

BordersPreviewView::BordersPreviewView(VView* parent) : VFrame(parent, nullptr) {
  for (BorderLineRecord& line : lines) line = BorderLineRecord{1, 0, 0, 0};
}

BordersPreviewView::~BordersPreviewView() = default;

void BordersPreviewView::Draw(VPort* port) {
  port->SetBackColor(0);
  port->EraseRect(0, 0, width_, height_);
  if (innerVertical && innerHorizontal) DrawColumnsAndRows(port);
  else if (innerVertical) DrawColumns(port);
  else if (innerHorizontal) DrawRows(port);
  else DrawOneCell(port);
}

void BordersPreviewView::DrawLayout(VPort* port, bool columns, bool rows) {
  const int32_t l = kInset, t = kInset, r = width_ - kInset, b = height_ - kInset;
  const int32_t cx = width_ / 2, cy = height_ / 2;
  Segment segments[kLineCount] = {};
  segments[kLeft] = {l, t, l, b};
  segments[kRight] = {r, t, r, b};
  segments[kTop] = {l, t, r, t};
  segments[kBottom] = {l, b, r, b};
  segments[kInnerVertical] = {cx, t, cx, b};
  segments[kInnerHorizontal] = {l, cy, r, cy};
  const bool shown[kLineCount] = {true, columns, true, true, rows, true};

  port->SetPenColor(kGuideColour);
  port->SetPenPattern(kGreyPattern);
  port->SetPenWidth(1.0);
  // Each corner: the two outer lines carried on outwards.
  port->DrawLine(l - kGuide, t, l, t), port->DrawLine(l, t - kGuide, l, t);
  port->DrawLine(r, t, r + kGuide, t), port->DrawLine(r, t - kGuide, r, t);
  port->DrawLine(l - kGuide, b, l, b), port->DrawLine(l, b, l, b + kGuide);
  port->DrawLine(r, b, r + kGuide, b), port->DrawLine(r, b, r, b + kGuide);
  // Each end of an inner line: a stem outward along it and a bar across it.
  if (columns) {
    port->DrawLine(cx, t - kGuide, cx, t), port->DrawLine(cx - kGuide, t - kGuide, cx + kGuide, t - kGuide);
    port->DrawLine(cx, b, cx, b + kGuide), port->DrawLine(cx - kGuide, b + kGuide, cx + kGuide, b + kGuide);
  }
  if (rows) {
    port->DrawLine(l - kGuide, cy, l, cy), port->DrawLine(l - kGuide, cy - kGuide, l - kGuide, cy + kGuide);
    port->DrawLine(r, cy, r + kGuide, cy), port->DrawLine(r + kGuide, cy - kGuide, r + kGuide, cy + kGuide);
  }

  port->SetPenWidth(3.0);
  for (int16_t i = 0; i < kLineCount; ++i) {
    const Segment& s = segments[i];
    if (shown[i] && lines[i].style == kBorderUndecided) port->DrawLine(s.x1, s.y1, s.x2, s.y2);
  }
  port->SetPenPattern(kSolidPattern);
  for (int16_t i = 0; i < kLineCount; ++i)
    if (shown[i]) DrawBorderLine(port, lines[i], segments[i]);
  port->SetPenWidth(1.0);
}
