/*
 * Prepares the current port for drawing or measuring a widget and puts it back afterwards.
 * UseWidgetFont leaves its settings in the port, so a caller that must not disturb them opens a
 * WidgetDrawingScope first, as WidgetLineHeight does.
 */
#include "toolkit/widgets_text/widget_drawing.h"

#include "platform/gfx/raster_ops.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/looks/look_controls.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/windows/window_services.h"

WidgetDrawingScope::WidgetDrawingScope() : port_(CurrentPort()) {
  if (!port_) return;
  font_ = port_->textFont;
  face_ = port_->textFace;
  size_ = port_->textSize;
  mode_ = port_->textMode;
  GetForeRGB(&fore_);
  GetBackRGB(&back_);
}

WidgetDrawingScope::~WidgetDrawingScope() {
  if (!port_) return;
  // The current port may have changed inside the scope: the settings go back into the port they
  // came from, and then the port found here is made current again.
  GrafPtr now = CurrentPort();
  SetCurrentPort(port_);
  SetTextFont(font_);
  SetTextStyle(face_);
  SetTextSize(size_);
  SetTextMode(mode_);
  SetForeRGB(&fore_);
  SetBackRGB(&back_);
  SetCurrentPort(now);
}

void GetLookBackColor(RGBColor* out) { ToolkitWindowBackground(out); }

void UseWidgetFont(const Widget& widget) {
  SetTextFont(widget.font);
  SetTextSize(widget.size);
  SetTextStyle(widget.face);
  SetTextMode(gfx::kSrcOr);
}

int16_t WidgetLineHeight(const Widget& widget, bool withLeading, FontInfo* metrics) {
  WidgetDrawingScope scope;
  UseWidgetFont(widget);
  FontInfo info{};
  GetFontMetrics(&info);
  if (metrics) *metrics = info;
  return int16_t(info.ascent + info.descent + (withLeading ? info.leading : 0));
}

void FillWithWindowBack(const Rect& rect) {
  RGBColor saved, back;
  // Only the background colour changes, so it alone is saved.
  GetBackRGB(&saved);
  GetLookBackColor(&back);
  SetBackRGB(&back);
  LookFrameRect(rect, DialogLookRoutine);
  SetBackRGB(&saved);
}
