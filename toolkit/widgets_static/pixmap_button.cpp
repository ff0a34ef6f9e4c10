/*
 * Draws a bevelled icon button and turns mouse tracking into commands for the window. Click arms
 * the button, MouseMoved follows the mouse in and out of it, and the releasing Click calls Hit,
 * which flips the value and reports it to the owner. pressState carries the tracking between those
 * calls, while value holds the lasting state. Whether title exists decides between momentary and
 * toggling behaviour, and also whether FitBounds sets the width. DrawUp and DrawDown share the
 * face and outline helpers and differ in edge colours and icon position.
 */
#include "toolkit/widgets_static/pixmap_button.h"

#include <cstring>
#include <new>

#include "foundation/text/message_strings.h"
#include "foundation/text/port_saver.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/ports/shell_globals.h"
#include "toolkit/text/wrapped_text.h"
#include "toolkit/toolbar/tool_bar.h"
#include "toolkit/widgets_text/widget_drawing.h"
#include "toolkit/windows/toolkit_window.h"

namespace {


// The pen also marks the end point, so a line covers one pixel more than dh or dv says.
void PixmapLine(int16_t h, int16_t v, int16_t dh, int16_t dv) {
  MovePenTo(h, v);
  DrawLineBy(dh, dv);
}

// The face erased in light grey and the black outline with cut corners.
void DrawPixmapFaceAndOutline(const Rect& b) {
  const int16_t l = b.left, t = b.top, r = b.right, bottom = b.bottom;
  Rect face{int16_t(t + 2), int16_t(l + 2), int16_t(bottom - 2), int16_t(r - 2)};
  SetBackRGB(&kWidgetLightGrey);
  EraseRectArea(&face);
  SetForeRGB(&kWidgetBlack);
  // Starting one pixel in and stopping one short cuts the corners: for a button from 0 to 22 the
  // top line covers 1 to 20, leaving 0 and 21 unpainted.
  PixmapLine(int16_t(l + 1), t, int16_t(r - l - 3), 0);
  PixmapLine(int16_t(l + 1), int16_t(bottom - 1), int16_t(r - l - 3), 0);
  PixmapLine(l, int16_t(t + 1), 0, int16_t(bottom - t - 3));
  PixmapLine(int16_t(r - 1), int16_t(t + 1), 0, int16_t(bottom - t - 3));
}

// The edges just inside the outline's top and left: white when raised, dark
// grey when pressed.
void DrawPixmapTopLeftEdges(const Rect& b, const RGBColor& colour) {
  SetForeRGB(&colour);
  PixmapLine(int16_t(b.left + 1), int16_t(b.top + 1), int16_t(b.right - b.left - 3), 0);
  PixmapLine(int16_t(b.left + 1), int16_t(b.top + 1), 0, int16_t(b.bottom - b.top - 3));
}

}  // namespace

PixmapButton::PixmapButton(int16_t iconId, int32_t ref, int16_t tipList, int16_t tip)
    : reference(ref), tipListId(tipList), tipIndex(tip) {
  kind = kKindPixmapButton;
  trackCursor = 1;
  SetPixmap(iconId);
}

PixmapButton::~PixmapButton() {
  delete pixmap;
  if (title) FreeHandle(title);
}

// Replaces the icon without redrawing; a caller changing a visible button must invalidate it. The
// old pointer is cleared first, so icon id 0 or a failed allocation leaves null, which DrawPixmap
// skips.
void PixmapButton::SetPixmap(int16_t iconId) {
  delete pixmap;
  pixmap = nullptr;
  pixmapId = iconId;
  if (iconId != 0) pixmap = new (std::nothrow) PixmapRef(iconId, false);
}

void PixmapButton::GetPictureSize(int16_t* width, int16_t* height) {
  *width = 22;
  *height = 22;
}

void PixmapButton::FitBounds(Rect* rect) {
  int16_t width = 0, height = 0;
  GetPictureSize(&width, &height);
  rect->bottom = int16_t(rect->top + height);
  if (!title) rect->right = int16_t(rect->left + width);
}

bool PixmapButton::Create(const void* data, const ItemStyle*) {
  auto* text = static_cast<ConstStringPtr>(data);
  // A title that already exists is kept. If the allocation fails, title stays null and the button
  // behaves as an untitled one, yet Create still succeeds.
  if (text && text[0] > 0 && !title) {
    title = AllocHandle(text[0] + 1);
    if (title) std::memcpy(*title, text, size_t(text[0]) + 1);
  }
  // Has to follow the title, since its presence decides whether the width is forced to the
  // picture's 22 pixels.
  FitBounds(&bounds);
  return true;
}

void PixmapButton::SetBounds(const Rect* rect, bool redraw) {
  if (!rect) return;
  Rect fitted = *rect;
  FitBounds(&fitted);
  Widget::SetBounds(&fitted, redraw);
}

int32_t PixmapButton::GetValue() { return title ? value : -1; }

// Ignored without a title; otherwise any nonzero value is stored as 1. Nothing is redrawn here.
void PixmapButton::SetValue(int32_t v) {
  if (title) value = v != 0 ? 1 : 0;
}

void PixmapButton::SetReference(int32_t v) { reference = v; }
int32_t PixmapButton::GetReference() { return reference; }

// Does no drawing: Click draws the new look beforehand and Press invalidates afterwards. An
// untitled button flips value too, but reports -1 through GetValue.
bool PixmapButton::Hit(Point, int16_t) {
  value = value ? 0 : 1;
  if (owner) owner->DoCommand(reinterpret_cast<intptr_t>(this), reference, GetValue());
  return true;
}

void PixmapButton::Press(Point where, int16_t modifiers) {
  Hit(where, modifiers);
  Invalidate();
}

// A release while pressState is 2, with no MouseMoved since the press, still counts as inside.
// Dragging out sets it to 0, so the release then skips Hit.
void PixmapButton::Click(Point where, int16_t modifiers, bool mouseUp) {
  ResetPen();
  if (!mouseUp) {
    pressState = 2;
    if (owner) owner->tracking = 1;
    return;
  }
  if (pressState != 0) {
    // The resting look of the value the toggle is about to give.
    if (!title || value == 1) DrawUp();
    else DrawDown();
    // Members are used after this call, so the owner's DoCommand must keep the button alive until
    // Click returns.
    Hit(where, modifiers);
  }
  pressState = 0;
  if (owner) {
    owner->tracking = 0;
    owner->trackedItem = nullptr;
  }
}

void PixmapButton::MouseMoved(Point where) {
  const bool inside = where.v >= bounds.top && where.v < bounds.bottom && where.h >= bounds.left &&
                      where.h < bounds.right;
  // A fresh press has state 2, which equals neither 0 nor 1, so the first move draws in any case;
  // later moves draw on crossing the edge. A titled button that is already down keeps its look
  // while tracked.
  if (uint8_t(inside) != pressState && (!title || value == 0)) {
    if (inside) DrawDown();
    else DrawUp();
  }
  pressState = inside ? 1 : 0;
}

void PixmapButton::DrawContent() {
  ResetPen();
  WidgetDrawingScope scope;
  if (title) FillWithWindowBack(bounds);
  if (!enabled) DrawDisabled();
  else if (title && value == 1) DrawDown();
  else DrawUp();
  if (!title) return;
  int16_t width = 0, height = 0;
  GetPictureSize(&width, &height);
  SetTextFont(ShellGlobals.defaultFontNumber);
  SetTextSize(ShellGlobals.defaultFontSize);
  ::SetTextStyle(0);
  SetTextMode(gfx::kSrcOr);
  SetForeRGB(&kWidgetBlack);
  FontInfo info{};
  GetFontMetrics(&info);
  const int16_t lineHeight = int16_t(info.ascent + info.descent + info.leading);
  Rect text = bounds;
  text.left = int16_t(bounds.left + width + 5);
  // Centres one line of text vertically: a height of 22 and a line of 16 put it 3 pixels below the
  // top.
  text.top = int16_t(bounds.top + (bounds.bottom - bounds.top - lineHeight) / 2);
  text.bottom = int16_t(text.top + lineHeight);
  const uint8_t state = GetHandleFlags(title);
  // The drawing gets a pointer into the handle's block, which must not move meanwhile. Putting
  // back the earlier flags, instead of plainly unlocking, keeps a handle locked if it already was.
  LockHandle(title);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*title);
  DrawWrappedText(bytes + 1, bytes[0], text, 0);
  SetHandleFlags(title, state);
}

void PixmapButton::DrawUp() {
  WidgetDrawingScope scope;
  const int16_t l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
  DrawPixmapFaceAndOutline(bounds);
  DrawPixmapTopLeftEdges(bounds, kWidgetWhite);
  SetForeRGB(&kWidgetDarkGrey);
  // The right edge includes the lower corner and the bottom edge stops one pixel before it. In a
  // 22-pixel button, column 20 covers rows 2 to 20 and row 20 covers columns 2 to 19.
  PixmapLine(int16_t(r - 2), int16_t(t + 2), 0, int16_t(b - t - 4));
  PixmapLine(int16_t(l + 2), int16_t(b - 2), int16_t(r - l - 5), 0);
  Rect inner{int16_t(t + 3), int16_t(l + 3), int16_t(b - 3), int16_t(r - 3)};
  DrawPixmap(inner, false);
}

void PixmapButton::DrawDown() {
  WidgetDrawingScope scope;
  const int16_t l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
  DrawPixmapFaceAndOutline(bounds);
  DrawPixmapTopLeftEdges(bounds, kWidgetDarkGrey);
  // The same size as DrawUp's rectangle but one pixel further right and down, so the icon seems to
  // sink: 3 to 19 becomes 4 to 20.
  Rect inner{int16_t(t + 4), int16_t(l + 4), int16_t(b - 2), int16_t(r - 2)};
  DrawPixmap(inner, false);
}

void PixmapButton::DrawDisabled() { DrawUp(); }

void PixmapButton::DrawPixmap(const Rect& rect, bool engraved) {
  if (pixmap && pixmap->HasIcon()) pixmap->Draw(rect, engraved, true);
}

void PixmapButton::AdjustCursor(Point, int16_t) {
  SetArrowCursor();
  // The arrow is set even when there is no tip; the default index of -1 ends here.
  if (tipIndex <= 0) return;
  uint8_t text[256] = {};
  GetIndexedString(text, tipListId, tipIndex);
  if (text[0] == 0) return;
  WindowPtr window = WidgetGetOwnerData();
  PortSaver port(window ? reinterpret_cast<GrafPtr>(window) : CurrentPort());
  ShowToolTip(text, &bounds, 0, 0);
}
