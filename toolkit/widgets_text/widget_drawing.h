// What the toolkit's own widgets share when they draw: the port's text
// settings and colours kept for the time of a drawing, the window
// background colour of the look the widgets draw with, and the widget's
// font set in the port.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"
#include "platform/qd/qd_types.h"
#include "toolkit/widgets/widget.h"

// The fixed colours of the widgets' bevels and etched lines.
constexpr RGBColor kWidgetLightGrey{0xC000, 0xC000, 0xC000};
constexpr RGBColor kWidgetDarkGrey{0x4000, 0x4000, 0x4000};
constexpr RGBColor kWidgetWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kWidgetBlack{0, 0, 0};

// The current port's font, face, size, text mode and colours, put back when
// the scope ends.
class WidgetDrawingScope {
 public:
  WidgetDrawingScope();
  ~WidgetDrawingScope();
  WidgetDrawingScope(const WidgetDrawingScope&) = delete;
  WidgetDrawingScope& operator=(const WidgetDrawingScope&) = delete;

 private:
  GrafPtr port_;
  int16_t font_ = 0, size_ = 0, mode_ = 0;
  uint8_t face_ = 0;
  RGBColor fore_{}, back_{};
};

// The colour the widgets' look (the dialog look) uses as window background.
void GetLookBackColor(RGBColor* out);
// The widget's font, size and face in the current port, with the OR mode.
void UseWidgetFont(const Widget& widget);
// The widget's font's ascent + descent (+ leading when asked), in pixels.
int16_t WidgetLineHeight(const Widget& widget, bool withLeading, FontInfo* metrics = nullptr);
// Fills the rectangle with the window background through the widgets' look.
void FillWithWindowBack(const Rect& rect);
