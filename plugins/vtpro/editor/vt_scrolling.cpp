// Scroll bar and hand tracking, and the tool bar's defaults and pressed
// look.
#include "plugins/vtpro/editor/vt_scrolling.h"

#include <algorithm>
#include <cstring>

#include "platform/qd/bit_copy.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"

namespace {

constexpr int16_t kScrollArrowStep = 10, kScrollHandCursor = 18001, kScrollZoomCursor = 18004;
constexpr int16_t kScrollPenXor = 10, kScrollGreyPattern = 4;
constexpr RGBColor kScrollPressedGround{0x9999, 0x9999, 0x9999}, kScrollPressedDark{0x4444, 0x4444, 0x4444};

// Top and left edges belong to the rectangle, bottom and right ones do not, so a point on an edge
// shared by two rectangles hits just one.
bool ScrollInRect(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// Slots 0 and 2 are the lowest and highest position, 1 the position and 3 the thumb's offset in
// pixels along its track. The result points into the context record, so callers fetch it again
// after a redraw instead of keeping it.
int32_t* ScrollBarOf(Handle context, bool vertical) {
  VTAreaContext* c = VTContext(context);
  return vertical ? c->vScroll : c->hScroll;
}

// The view, the ruler and the bar of one direction after its position moved.
void ShowScrolled(Handle context, bool vertical) {
  // The ranges come first because the track below is drawn from slot 3.
  VTUpdateScrollRanges(VTContext(context));
  if (VTContext(context)->viewMode == kVTPreviewView) VTShowPreviewPage(context);
  else VTShowContent(context);
  if (VTContext(context)->showRulers) {
    if (vertical) VTDrawVRuler(context);
    else VTDrawHRuler(context);
  }
  const VTAreaContext& c = *VTContext(context);
  if (vertical) VTDrawVTrack(c.vScrollRect, c.vScroll[3], c.deepColor != 0, c.vScrollEnabled != 0);
  else VTDrawHTrack(c.hScrollRect, c.hScroll[3], c.deepColor != 0, c.hScrollEnabled != 0);
}

bool StepScroll(Handle context, bool vertical, int32_t step) {
  int32_t* bar = ScrollBarOf(context, vertical);
  // Clamping needs slot 0 not to exceed slot 2. At 95 in a range of 0 to 100 a step of 10 stops at
  // 100, and the next one changes nothing and so draws nothing.
  const int32_t to = std::clamp<int32_t>(bar[1] + step, bar[0], bar[2]);
  if (to == bar[1]) return false;
  bar[1] = to;
  ShowScrolled(context, vertical);
  return true;
}

void DrawArrow(Handle context, VTRect square, bool vertical, bool backward, bool pressed) {
  const VTAreaContext& c = *VTContext(context);
  const bool active = (vertical ? c.vScrollEnabled : c.hScrollEnabled) != 0;
  const VTArrowDirection d = vertical ? (backward ? kVTArrowUp : kVTArrowDown) : (backward ? kVTArrowLeft : kVTArrowRight);
  VTDrawArrowButton(square.left, square.top, active, pressed, d);
}

// The thumb's outline, drawn in exclusive-or: twice leaves the bar as it was.
void ThumbOutline(VTRect bar, int32_t offset, bool vertical) {
  // The thumb is 10 long and starts 12 past the bar's start, behind the 11 of the arrow. A bar
  // with top 100 and offset 30 gives an outline from 142 to 152.
  const Rect r = vertical ? Rect{int16_t(bar.top + 12 + offset), int16_t(bar.left + 1), int16_t(bar.top + 22 + offset),
                                 int16_t(bar.left + 10)}
                          : Rect{int16_t(bar.top + 1), int16_t(bar.left + 12 + offset), int16_t(bar.top + 10),
                                 int16_t(bar.left + 21 + offset)};
  const Pattern grey = VTSystemPattern(kScrollGreyPattern);
  SetPenMode(kScrollPenXor);
  SetPenPattern(&grey);
  OutlineRect(&r);
  ResetPen();
}

void TrackBar(Handle context, const EventRecord& e, bool vertical) {
  const VTAreaContext& c0 = *VTContext(context);
  const VTRect b = vertical ? c0.vScrollRect : c0.hScrollRect;
  const VTRect before{b.top, b.left, int16_t(b.top + 11), int16_t(b.left + 11)};
  const VTRect after = vertical ? VTRect{int16_t(b.bottom - 11), b.left, b.bottom, int16_t(b.left + 11)}
                                : VTRect{b.top, int16_t(b.right - 11), int16_t(b.top + 11), b.right};
  const int16_t view = vertical ? int16_t(c0.contentRect.bottom - c0.contentRect.top)
                                : int16_t(c0.contentRect.right - c0.contentRect.left);
  // The 33 is two arrows of 11, the thumb's 10 and the one pixel before it. A bar of 133 leaves
  // 100 of travel, and at offset 100 the thumb ends at 122, where the far arrow begins. The floor
  // of 0 keeps the clamp below valid for a very short bar.
  const int32_t track = std::max((vertical ? b.bottom - b.top : b.right - b.left) - 33, 0);
  const auto along = [vertical](Point p) { return int32_t(vertical ? p.v : p.h); };
  const int32_t start = vertical ? b.top : b.left;
  Point mouse = e.point;

  if (ScrollInRect(e.point, before) || ScrollInRect(e.point, after)) {
    const bool backward = ScrollInRect(e.point, before);
    const VTRect square = backward ? before : after;
    bool pressed = false;
    bool first = true;
    // The first pass tests the click's own point, not the current mouse, so even a click released
    // at once steps once.
    do {
      if (!first) GetMousePoint(&mouse);
      first = false;
      const bool inside = ScrollInRect(mouse, square);
      if (inside != pressed) {
        pressed = inside;
        DrawArrow(context, square, vertical, backward, pressed);
      }
      if (inside) StepScroll(context, vertical, backward ? -kScrollArrowStep : kScrollArrowStep);
    } while (MouseStillDown());
    if (pressed) DrawArrow(context, square, vertical, backward, false);
    return;
  }
  const int32_t thumbAt = start + 12 + ScrollBarOf(context, vertical)[3];
  if (along(e.point) >= thumbAt && along(e.point) < thumbAt + 10) {
    // The distance from thumb offset to mouse is fixed at the click, so the thumb does not jump: a
    // click at 150 with offset 30 gives 120, and a mouse at 170 then means offset 50.
    const int32_t grab = along(e.point) - ScrollBarOf(context, vertical)[3];
    int32_t shown = ScrollBarOf(context, vertical)[3];
    ThumbOutline(b, shown, vertical);
    while (MouseStillDown()) {
      GetMousePoint(&mouse);
      const int32_t offset = std::clamp<int32_t>(along(mouse) - grab, 0, track);
      if (offset == shown) continue;
      // The old outline has to go before the redraw below paints the track anew; inverting it
      // afterwards would leave marks instead of removing it.
      ThumbOutline(b, shown, vertical);
      int32_t* bar = ScrollBarOf(context, vertical);
      // The offset maps in proportion onto the range: 25 of 100 in a range of 0 to 400 gives 100.
      // The product is taken in 64 bits because a large range times the offset could overflow 32.
      // A track of 0 cannot be divided by and gives the lowest position.
      const int32_t to = track > 0 ? bar[0] + int32_t(int64_t(bar[2] - bar[0]) * offset / track) : bar[0];
      if (to != bar[1]) {
        bar[1] = to;
        ShowScrolled(context, vertical);
      }
      shown = offset;
      ThumbOutline(b, shown, vertical);
    }
    ThumbOutline(b, shown, vertical);
    const VTAreaContext& c = *VTContext(context);
    if (vertical) VTDrawVTrack(c.vScrollRect, c.vScroll[3], c.deepColor != 0, c.vScrollEnabled != 0);
    else VTDrawHTrack(c.hScrollRect, c.hScroll[3], c.deepColor != 0, c.hScrollEnabled != 0);
    return;
  }
  // The track: a page towards the click while the mouse stays beyond the
  // thumb on that side.
  const bool up = along(e.point) < thumbAt;
  const int32_t step = up ? -(view - 10) : view - 10;
  bool first = true;
  do {
    if (!first) GetMousePoint(&mouse);
    first = false;
    // The thumb moves with each step, so its place is worked out anew. Paging pauses once it
    // reaches the mouse, and the direction chosen at the click does not turn round.
    const int32_t thumb = start + 12 + ScrollBarOf(context, vertical)[3];
    const bool beyond = ScrollInRect(mouse, b) && (up ? along(mouse) < thumb : along(mouse) >= thumb + 10);
    if (beyond) StepScroll(context, vertical, step);
  } while (MouseStillDown());
}

}  // namespace

void VTTrackVerticalScrollBar(Handle context, const EventRecord& event) { TrackBar(context, event, true); }

void VTTrackHorizontalScrollBar(Handle context, const EventRecord& event) { TrackBar(context, event, false); }

void VTTrackHandScroll(Handle context, const EventRecord& e) {
  VTAreaContext* c = VTContext(context);
  const bool wholePage = c->viewMode == kVTPreviewView && c->previewZoom == 1;
  const int16_t hand = wholePage ? kScrollZoomCursor : kScrollHandCursor;
  // Both starting positions are kept and each pass counts from them, so limits hit on the way do
  // not add up to a drift. From 50, a click at 200 and a mouse at 180 give 70.
  const int32_t h0 = c->hScroll[1], v0 = c->vScroll[1];
  while (MouseStillDown()) {
    Point now;
    GetMousePoint(&now);
    c = VTContext(context);
    if (ScrollInRect(now, c->contentRect)) VTSetPackageCursor(c->package, hand);
    else SetArrowCursor();
    const int32_t oldH = c->hScroll[1], oldV = c->vScroll[1];
    c->hScroll[1] = h0 + (e.point.h - now.h);
    c->vScroll[1] = v0 + (e.point.v - now.v);
    VTUpdateScrollRanges(c);  // keeps both within their ranges
    c = VTContext(context);
    // Compared after the ranges were applied: pulling on against a limit leaves the position as it
    // was and draws nothing.
    const bool movedH = c->hScroll[1] != oldH, movedV = c->vScroll[1] != oldV;
    if (movedV) {
      if (c->showRulers) VTDrawVRuler(context);
      c = VTContext(context);
      VTDrawVTrack(c->vScrollRect, c->vScroll[3], c->deepColor != 0, c->vScrollEnabled != 0);
    }
    c = VTContext(context);
    if (movedH) {
      VTDrawHTrack(c->hScrollRect, c->hScroll[3], c->deepColor != 0, c->hScrollEnabled != 0);
      if (c->showRulers) VTDrawHRuler(context);
    }
    if (movedH || movedV) {
      if (VTContext(context)->viewMode == kVTPreviewView) VTShowPreviewPage(context);
      else VTShowContent(context);
    }
  }
  SetArrowCursor();
}

VTToolBarLayout VTToolBarRects(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  const VTRect band = VTPaletteBandRect(c);
  VTToolBarLayout out{};
  for (int16_t n = 0; n < 8; ++n) out.tools[n] = VTToolRectAt(band.top, band.left, n);
  const VTRect segment = VTPaletteControlRect(c, kVTStyleButtons);
  for (int16_t n = 0; n < 6; ++n) out.styles[n] = VTStyleButtonRect(segment, n);
  return out;
}

void VTToolDefaults(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->currentTool = 0;
  c->stickyTool = 0;
  // A linked area keeps its fonts, and its palette is not marked for drawing either.
  if (c->linkedEditor != nullptr) return;
  // A length byte of 13 and its characters; the copies take all 14 bytes, so both font fields must
  // hold at least that many.
  static const uint8_t kSmallFont[] = {13, 'M', 'S', ' ', 'S', 'a', 'n', 's', ' ', 'S', 'e', 'r', 'i', 'f'};
  std::memcpy(c->defaultFont, kSmallFont, sizeof kSmallFont);
  std::memcpy(c->lastFont, kSmallFont, sizeof kSmallFont);
  c->defaultFontSize = c->lastFontSize = 9;
  c->defaultFontStyle = c->lastFontStyle = 0;
  c->defaultTextAlign = c->lastTextAlign = 1;
  c->paletteDirty = 1;
}

void VTDrawPressedButton3D(Handle, VTRect button) {
  const Rect r = VTQDRect(button);
  SetBackRGB(&kScrollPressedGround);
  const BitMap* bits = &CurrentPort()->portBits;
  // The button is copied onto itself while the back colour is grey, and QuickDraw's colouring
  // turns its white pixels grey without the icon being drawn again.
  CopyBitmapArea(bits, &CurrentPort()->portBits, &r, &r, 0, nullptr);
  VTFore(kScrollPressedGround);
  VTLine(r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
  VTLine(r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
  VTFore(kScrollPressedDark);
  VTLine(r.left, r.top, r.right - 1, r.top);
  VTLine(r.left, r.top, r.left, r.bottom - 1);
  // Black on white is put back, since later drawing in this port uses whatever colours are left
  // set.
  VTFore(kVTBlack);
  SetBackRGB(&kVTWhite);
}

void VTGetMargins(Handle context, int16_t* left, int16_t* top) {
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  *left = d->marginLeft;
  *top = d->marginTop;
}
