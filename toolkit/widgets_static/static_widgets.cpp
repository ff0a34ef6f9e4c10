/*
 * Draws the simple widgets of a toolkit window (pictures, icons, rectangles, lines and etched
 * frames) and lets the user drag a separator. Pictures and icons keep a resource id and fetch the
 * resource at each draw, so changing the id needs no more than an invalidation. The separator
 * passes each rectangle through SeparatorShape to keep its thickness, tracks the mouse with an XOR
 * band, and on release moves itself and has the owner update its items.
 */
#include "toolkit/widgets_static/static_widgets.h"

#include "foundation/text/process_service_table.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/color_icons.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/looks/look_controls.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/widgets_text/widget_drawing.h"
#include "toolkit/windows/toolkit_window.h"

namespace {

constexpr int32_t kBlackAndWhiteIconBytes = 128;  // a 32 x 32 one-bit 'ICON'
constexpr int16_t kLookLinePart = 1;

// The separator's rectangle: 5 pixels thick across its orientation.
Rect SeparatorShape(Rect r, bool* horizontal) {
  *horizontal = (r.bottom - r.top) < (r.right - r.left);
  if (*horizontal) r.bottom = int16_t(r.top + kSeparatorThickness);
  else r.right = int16_t(r.left + kSeparatorThickness);
  return r;
}

// A black-and-white icon's 128 bytes drawn into the rectangle in the
// foreground colour.
void PlotBlackAndWhiteIcon(const Rect& rect, const uint8_t* bits) {
  ColorIconRecord icon;
  icon.width = 32;
  icon.height = 32;
  icon.oneBit.resize(32 * 32);
  // The leftmost pixel is the highest bit of its byte: pixel 10 is bit 5 of byte 1.
  for (int32_t i = 0; i < 32 * 32; ++i) icon.oneBit[size_t(i)] = (bits[i / 8] >> (7 - i % 8)) & 1;
  // With the image as its own mask, clear bits leave the background untouched.
  icon.mask = icon.oneBit;
  PlotIconBits(&rect, &icon, false);
}

// Painting the same band twice restores the pixels below it, so each call that shows a band must
// be matched by one with the same rectangle that removes it.
void XorSeparatorBand(const Rect& band) {
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenMode(gfx::kPatXor);
  SetPenPattern(&gfx::kGrayPattern);
  PaintRectArea(&band);
  RestorePenState(&pen);
}

}  // namespace

PictureWidget::PictureWidget() { kind = kKindPicture; }

void PictureWidget::DrawContent() {
  SetBackRGB(&kWidgetLightGrey);
  SetForeRGB(&kWidgetBlack);
  Handle picture = FetchResource(FourCC("PICT"), resourceId);
  if (!picture) return;
  // A damaged picture keeps what it drew before the fault; the widget has no
  // more to show.
  (void)DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &bounds);
  // Nothing is kept between draws; the next DrawContent fetches the picture again.
  ReleaseResourceData(picture);
}

void PictureWidget::SetResourceId(int16_t id) {
  resourceId = id;
  Invalidate();
}

IconWidget::IconWidget() { kind = kKindIcon; }

void IconWidget::DrawContent() {
  SetBackRGB(&kWidgetLightGrey);
  SetForeRGB(&kWidgetBlack);
  {
    // A colour icon is preferred. The 'ICON' resource is tried when this one has no icon, and the
    // block ends the PixmapRef before that.
    PixmapRef colour(resourceId, false);
    if (colour.HasIcon()) {
      colour.Draw(bounds, false, false);
      return;
    }
  }
  Handle icon = FetchResource(FourCC("ICON"), resourceId);
  if (!icon) return;
  // Plotting reads 128 bytes, so a shorter resource draws nothing but is still released.
  if (HandleByteSize(icon) >= kBlackAndWhiteIconBytes) PlotBlackAndWhiteIcon(bounds, reinterpret_cast<const uint8_t*>(*icon));
  ReleaseResourceData(icon);
}

void IconWidget::SetResourceId(int16_t id) {
  resourceId = id;
  Invalidate();
}

UserItem::UserItem() {
  kind = kKindUserItem;
  acceptsFocus = 1;
}

// No point counts as a hit, so shapes are decoration as far as the mouse is concerned.
bool ShapeWidget::HitTest(Point) { return false; }
bool ShapeWidget::GetRegion(RgnHandle) { return false; }

RectWidget::RectWidget() { kind = kKindRect; }

void RectWidget::DrawContent() {
  const int16_t l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
  RGBColor saved;
  GetForeRGB(&saved);
  SetForeRGB(&kWidgetWhite);
  MovePenTo(int16_t(l + 1), int16_t(b - 2));
  DrawLineTo(int16_t(l + 1), int16_t(t + 1));
  DrawLineTo(int16_t(r - 2), int16_t(t + 1));
  MovePenTo(l, int16_t(b - 1));
  DrawLineTo(r, int16_t(b - 1));
  DrawLineTo(r, int16_t(t - 1));
  SetForeRGB(&kWidgetDarkGrey);
  // Drawn after the white lines because it covers their ends: with left 0 and right 20 the inner
  // white line runs to column 18, which is also the frame's right side.
  Rect frame{t, l, int16_t(b - 1), int16_t(r - 1)};
  OutlineRect(&frame);
  SetForeRGB(&saved);
}

LineWidget::LineWidget() { kind = kKindLine; }

void LineWidget::DrawContent() {
  const int16_t l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
  RGBColor saved;
  // The colour is saved apart from the pen, as a PenState holds location, size, mode and pattern
  // but no colour.
  GetForeRGB(&saved);
  PenState pen;
  SavePenState(&pen);
  SetForeRGB(&kWidgetDarkGrey);
  SetPenSize(penWidth, penHeight);
  const bool highlights = ThreeDLookInUse();
  MovePenTo(l, t);
  // The longer side gives the direction, and equal sides give a vertical line.
  if (r - l > b - t) {
    DrawLineTo(r, t);
    if (highlights) {
      SetForeRGB(&kWidgetWhite);
      // The highlight uses the same pen one pixel further on. With a pen height of 2 the dark line
      // covers rows t and t + 1, the white one t + 1 and t + 2, so one dark row remains.
      MovePenTo(l, int16_t(t + 1));
      DrawLineTo(r, int16_t(t + 1));
    }
  } else {
    DrawLineTo(l, b);
    if (highlights) {
      SetForeRGB(&kWidgetWhite);
      MovePenTo(int16_t(l + 1), t);
      DrawLineTo(int16_t(l + 1), b);
    }
  }
  RestorePenState(&pen);
  SetForeRGB(&saved);
}

EtchedRectWidget::EtchedRectWidget() {
  kind = kKindEtchedRect;
  // The look's background is taken once, at construction; DrawContent uses this stored colour.
  GetLookBackColor(&fillColor);
}

void EtchedRectWidget::DrawContent() {
  RGBColor savedBack;
  GetBackRGB(&savedBack);
  ResetPen();
  SetForeRGB(&kWidgetBlack);
  SetBackRGB(&fillColor);
  Rect inside{int16_t(bounds.top + 1), int16_t(bounds.left + 1), int16_t(bounds.bottom - 1),
              int16_t(bounds.right - 1)};
  LookFrameRect(inside, DialogLookRoutine);
  // Top and bottom are equal, which makes the rectangle a line along the last pixel row of the
  // bounds.
  Rect rule{int16_t(bounds.bottom - 1), bounds.left, int16_t(bounds.bottom - 1), bounds.right};
  DrawLookFrame(rule, kLookLinePart, 1);
  SetBackRGB(&savedBack);
}

SeparatorWidget::SeparatorWidget() {
  kind = kKindSeparator;
  trackCursor = 1;
}

bool SeparatorWidget::Create(const void*, const ItemStyle*) {
  bool isHorizontal = false;
  bounds = SeparatorShape(bounds, &isHorizontal);
  horizontal = isHorizontal ? 1 : 0;
  WindowPtr window = WidgetGetOwnerData();
  // The limits are the window's size at this moment, and they bound later drags in Click. Without
  // a window dragLimits is left as it was.
  if (window) dragLimits = reinterpret_cast<GrafPtr>(window)->portRect;
  return true;
}

void SeparatorWidget::SetBounds(const Rect* rect, bool redraw) {
  if (!rect) return;
  bool isHorizontal = false;
  // Shaping before the base class stores the rectangle keeps the thickness whatever the caller
  // passes, including the band from Click.
  const Rect shaped = SeparatorShape(*rect, &isHorizontal);
  horizontal = isHorizontal ? 1 : 0;
  Widget::SetBounds(&shaped, redraw);
}

void SeparatorWidget::DrawContent() {
  RGBColor saved;
  GetForeRGB(&saved);
  FillWithWindowBack(bounds);
  LookPart part{};
  part.kind = kLookDrawPart;
  part.subKind = 17;
  part.variant = 5;
  part.bounds = bounds;
  // The line is one pixel thick along the top or left edge; the rest of the strip shows the window
  // background and serves as room to grab.
  if (horizontal) part.bounds.bottom = int16_t(part.bounds.top + 1);
  else part.bounds.right = int16_t(part.bounds.left + 1);
  part.foreColor = kToolkitFrameForeColor;
  part.backColor = kToolkitFrameBackColor;
  part.lineRising = 0;
  DialogLookRoutine(&part);
  SetForeRGB(&saved);
}

void SeparatorWidget::AdjustCursor(Point, int16_t) {
  SetCursorShape(FetchResource(FourCC("CURS"), horizontal ? kHorizontalSeparatorCursor : kVerticalSeparatorCursor));
}

void SeparatorWidget::Click(Point where, int16_t, bool mouseUp) {
  if (mouseUp) return;
  // The band may move so that the whole separator stays inside the limits.
  Rect limits = dragLimits;
  // Taking off the thickness turns the limit into one for the band's top or left edge: with a
  // bottom of 200 the top may reach 195, and the band then ends at 200.
  if (horizontal) limits.bottom = int16_t(limits.bottom - kSeparatorThickness);
  else limits.right = int16_t(limits.right - kSeparatorThickness);
  Rect band = bounds;
  // A button already released ends the click here, with no band drawn and the owner not told.
  if (!MouseStillDown()) return;
  XorSeparatorBand(band);
  Point last = where;
  while (MouseStillDown()) {
    Point now;
    GetMousePoint(&now);
    if (now.h != last.h || now.v != last.v) {
      last = now;
      Rect moved = bounds;
      if (horizontal) {
        // Measured from the original bounds and the press point, so errors do not add up and the
        // grabbed spot stays under the mouse: top 50, pressed at 52 and now at 80, gives 78.
        int16_t top = int16_t(bounds.top + (now.v - where.v));
        top = top < limits.top ? limits.top : top > limits.bottom ? limits.bottom : top;
        moved.top = top;
        moved.bottom = int16_t(top + kSeparatorThickness);
      } else {
        int16_t left = int16_t(bounds.left + (now.h - where.h));
        left = left < limits.left ? limits.left : left > limits.right ? limits.right : left;
        moved.left = left;
        moved.right = int16_t(left + kSeparatorThickness);
      }
      // The old band is removed before the new one is drawn; skipping either call would leave a
      // grey trace on the window.
      XorSeparatorBand(band);
      band = moved;
      XorSeparatorBand(band);
    }
    // The loop keeps control until the button is released, so it has to give other processes their
    // turn itself.
    Processes().yieldIfDue();
  }
  // The last band must be gone before the owner redraws, or the XOR would act on changed pixels.
  // The owner is told even if the band ended where it began.
  XorSeparatorBand(band);
  ResetPen();
  SetBounds(&band, false);
  if (owner) {
    owner->Changed();
    owner->UpdateItems();
  }
}

ListBox::ListBox() {
  kind = kKindList;
  acceptsFocus = 1;
  frameStyle = kFrameLook;
}

// Draws no content of its own; the constructor still gives the box the look's frame style.
void ListBox::DrawContent() {}

PopupMenuWidget::PopupMenuWidget() = default;

void PopupMenuWidget::DrawContent() {}
