/*
 * Turns a document's area rectangle into the content, ruler and zoom box rectangles, and uses
 * these to clip, invalidate, draw, scroll and zoom. The document holds the shared state: layout
 * rectangles, the document origin, the zoom and the two scroll bars. Scrolling by a bar changes
 * its value first, then passes the accepted change to ScrollContent, which shifts the pixels and
 * the origin together. Zooming records the old origin, changes the scale, then repositions through
 * ScrollTo. The layout rectangles must be computed before drawing or scrolling, since those steps
 * read them as they stand.
 */
#include "chart/document/chart_view_geometry.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_rulers.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_selection_marks.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

namespace {

ChartZoomToolCalls gGeoToolCalls;
// The bar's action callback receives just a control and a part, so TrackScrollBar leaves the
// document here while it tracks.
ChartDocument* gGeoTrackedDocument = nullptr;  // the document whose bar is tracked

// A stored width of 0 stands for the default of 16 pixels.
int16_t GeoThickness(const ChartDocument* d) { return d->scrollBarWidth == 0 ? 16 : d->scrollBarWidth; }
bool GeoStripShown(ChartDocument* d) { return InfoBoxShown(d) != 0 || ToolStripShown(d) != 0; }

const Rect& GeoArea(ChartDocument* d) { return d->innerRect; }
// An empty visible rectangle falls back to the whole area, so clipping and invalidation still have
// a usable bound.
Rect GeoVisible(ChartDocument* d) {
  const Rect& v = d->layout.visibleRect;
  if (v.bottom <= v.top || v.right <= v.left) return GeoArea(d);
  return v;
}

bool GeoEmpty(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }
// Rectangles that merely touch have no common pixel: columns 0 to 10 and 10 to 20 give left =
// right = 10, which is empty. An empty result is normalised to zeros, so callers never see
// inverted edges.
Rect GeoSect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
  if (GeoEmpty(r)) r = Rect{0, 0, 0, 0};
  return r;
}
bool GeoMeets(const Rect& a, const Rect& b) { return !GeoEmpty(GeoSect(a, b)); }

int16_t GeoClamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); }

// The area less the scroll bars and, when shown, the strip at the top.
Rect GeoInnerOfBars(ChartDocument* d) {
  Rect r = GeoArea(d);
  const int16_t t = GeoThickness(d);
  if (GeoStripShown(d)) r.top = int16_t(r.top + kStripHeight);
  // A bar takes one pixel less than its thickness, because its outer edge lies one pixel beyond
  // the area. A 16-pixel bar thus costs 15 pixels.
  if (HorizontalBarShown(d)) r.bottom = int16_t(r.bottom - (t - 1));
  if (VerticalBarShown(d)) r.right = int16_t(r.right - (t - 1));
  return r;
}

// Entries are numbered from 1 and follow the 2-byte count, so entry 1 starts at byte 2 and entry 2
// at byte 14. The pointer goes straight into the handle's block and must be fetched again after a
// resize, which may move the block.
uint8_t* GeoViewEntry(Handle table, int32_t index) { return reinterpret_cast<uint8_t*>(*table) + 2 + 12 * (index - 1); }
// A null handle, or one too short to hold the count, reads as an empty table, so lookups need no
// check of their own.
int32_t GeoViewCount(Handle table) {
  if (table == nullptr || HandleByteSize(table) < 2) return 0;
  return int16_t(LoadLE16(reinterpret_cast<uint8_t*>(*table)));
}

// Rounds to the nearest 1/65536 and saturates at the ends of the 32-bit range, since converting an
// out-of-range double to an integer is undefined. For example, 0.5 becomes 32768.
Fixed GeoDoubleToFixed(double v) {
  const double scaled = std::round(v * 65536.0);
  if (scaled >= 2147483647.0) return 0x7FFFFFFF;
  if (scaled <= -2147483648.0) return Fixed(-0x7FFFFFFF - 1);
  return Fixed(scaled);
}

// The direction is read from the control's shape; a square control counts as horizontal.
bool GeoIsVertical(ControlHandle c) { return c->rect.bottom - c->rect.top > c->rect.right - c->rect.left; }

// Called repeatedly by the control tracking while the button is held on an arrow or page part. The
// pixel distance is derived from the change in the bar's value, not from the requested step, so
// bar and content stay in line. A page step of 500 pixels gives 500 / 8 = 62 values, hence a
// scroll of 496 pixels.
void GeoScrollBarAction(ControlHandle control, int16_t part) {
  ChartDocument* d = gGeoTrackedDocument;
  if (d == nullptr || control == nullptr) return;
  const bool vertical = GeoIsVertical(control);
  const int32_t step = vertical ? ScrollStepV(part, d) : ScrollStepH(part, d);
  const int32_t old = GetControlRecordValue(control);
  const int32_t wanted = std::clamp<int32_t>(old + step / kScrollStep, GetControlRecordMinimum(control),
                                             GetControlRecordMaximum(control));
  // At the end of the bar's range nothing moves, so the scroll and its redraw are skipped.
  if (wanted == old) return;
  SetControlRecordValue(control, int16_t(wanted));
  const int32_t pixels = (wanted - old) * kScrollStep;
  ScrollContent(d, vertical ? 0 : pixels, vertical ? pixels : 0);
}

// Holds the current port's clip for the length of a scope and puts it back on every way out. It
// owns its region, and copying is disabled because two copies would free the same region twice.
class GeoSavedClip {
 public:
  GeoSavedClip() : region_(NewRegion()) { GetClipRegion(region_); }
  ~GeoSavedClip() {
    SetClipRegion(region_);
    FreeRegion(region_);
  }
  GeoSavedClip(const GeoSavedClip&) = delete;
  GeoSavedClip& operator=(const GeoSavedClip&) = delete;

 private:
  RgnHandle region_;
};

}  // namespace

void SetChartZoomToolCalls(const ChartZoomToolCalls& calls) { gGeoToolCalls = calls; }

// Cuts the bars, rulers and strip from the area; the reduced mode keeps the whole area. With an
// area of 400 by 300 pixels at 0,0, 16-pixel bars and everything shown, the content runs from left
// 24, top 27 + 16 = 43 to right 385, bottom 285.
void ComputeContentRect(ChartDocument* document) {
  Rect c = GeoArea(document);
  if (document->displayMode != kChartReduced) {
    const int16_t t = GeoThickness(document);
    if (HorizontalBarShown(document)) c.bottom = int16_t(c.bottom - (t - 1));
    if (VerticalBarShown(document)) c.right = int16_t(c.right - (t - 1));
    if (VerticalRulerShown(document)) c.left = int16_t(c.left + kVerticalRulerWidth);
    if (GeoStripShown(document)) c.top = int16_t(c.top + kStripHeight);
    if (HorizontalRulerShown(document)) c.top = int16_t(c.top + kHorizontalRulerHeight);
  }
  document->layout.contentRect = c;
  // The pixel origin must follow the content's top-left corner, or conversions between pixels and
  // document units would be off by the width of the rulers and strip.
  SetPixelOrigin(document, c.left, c.top);
}

// The rectangles are set whether or not the rulers are shown; drawing code tests that separately.
// Corner box and rulers overlap by one pixel (the box ends at 24, the horizontal ruler starts at
// 23), so neighbours share a border line.
void ComputeRulerRects(ChartDocument* document) {
  const Rect r = GeoInnerOfBars(document);
  document->layout.cornerBox = Rect{r.top, r.left, int16_t(r.top + 16), int16_t(r.left + 24)};
  document->rulers.horizontalRect = Rect{r.top, int16_t(r.left + 23), int16_t(r.top + 16), r.right};
  document->rulers.verticalRect = Rect{int16_t(r.top + 15), r.left, r.bottom, int16_t(r.left + 24)};
}

// The box sits at the left end of the bottom bar's row and reaches one pixel outside the area. For
// left 0, bottom 300 and thickness 16 it is top 285, left -1, bottom 301, right 31, which is 32 by
// 16 pixels.
Rect ZoomBoxRect(ChartDocument* document) {
  const Rect& a = GeoArea(document);
  return Rect{int16_t(a.bottom + 1 - GeoThickness(document)), int16_t(a.left - 1), int16_t(a.bottom + 1),
              int16_t(a.left + 31)};
}

DocRect VisibleContentDocRect(ChartDocument* document) {
  DocRect r{};
  PixelRectToDoc(document, &document->layout.contentRect, &r);
  // Document y grows upwards, so growing the rectangle adds to the top and subtracts from the
  // bottom. DrawChartContent grows its update rectangle by the same margin; keep the two equal, so
  // that what is invalidated and what is redrawn are judged alike.
  r.top += kObjectMarginUnits;
  r.bottom -= kObjectMarginUnits;
  r.left -= kObjectMarginUnits;
  r.right += kObjectMarginUnits;
  return r;
}

// When the rectangle lies outside the visible part, the clip becomes empty and later drawing shows
// nothing. The previous clip is not kept; callers that need it back hold a GeoSavedClip.
void ClipToAreaPart(ChartDocument* document, const Rect* rect) {
  if (document == nullptr || rect == nullptr || CurrentPort() == nullptr) return;
  const Rect r = GeoSect(*rect, GeoVisible(document));
  ClipToRect(&r);
}
void ClipToArea(ChartDocument* document) {
  if (document != nullptr) ClipToAreaPart(document, &GeoArea(document));
}
void ClipToContent(ChartDocument* document) {
  if (document != nullptr) ClipToAreaPart(document, &document->layout.contentRect);
}

void InvalidatePixelRect(ChartDocument* document, const Rect* rect) {
  if (document == nullptr || rect == nullptr || CurrentPort() == nullptr) return;
  const Rect r = GeoSect(*rect, GeoVisible(document));
  if (!GeoEmpty(r)) InvalRect(&r);
}
void InvalidateRulers(ChartDocument* document) {
  InvalidatePixelRect(document, &document->layout.cornerBox);
  InvalidatePixelRect(document, &document->rulers.horizontalRect);
  InvalidatePixelRect(document, &document->rulers.verticalRect);
}
void InvalidateContent(ChartDocument* document) { InvalidatePixelRect(document, &document->layout.contentRect); }
void InvalidateInContent(ChartDocument* document, const Rect* rect) {
  if (rect == nullptr) return;
  const Rect r = GeoSect(*rect, document->layout.contentRect);
  InvalidatePixelRect(document, &r);
}

// Tests the object in document units first and converts its frame to pixels only if it can show,
// then limits the damage to the content so that rulers and bars are not redrawn for it.
void InvalidateObject(ChartDocument* document, Handle object) {
  if (document == nullptr || object == nullptr) return;
  const DocRect visible = VisibleContentDocRect(document);
  if (!ObjectIntersects(document, object, &visible)) return;
  const Rect frame = GetObjectFrame(document, object);
  InvalidateInContent(document, &frame);
}
void InvalidateObjects(ChartDocument* document, Handle list) {
  for (int32_t n = ListCount(list); n >= 1; --n) InvalidateObject(document, ListEntry(list, n));
}

void GetDocumentFrame(ChartDocument* document, DocRect* out) {
  const ChartArea a = DrawingArea(document);
  *out = DocRect{a.top, a.left, a.bottom, a.right};
}

// On each axis where the document frame is smaller than the page, the page's size centred on zero
// takes its place. The second edge is computed as the remainder, so an odd size loses nothing: w =
// 5 gives left -2 and right 3. The margins are then added, scaled by 1024 into document units.
DocRect ScrollLimits(ChartDocument* document) {
  DocRect r{};
  GetDocumentFrame(document, &r);
  int32_t w = 0, h = 0;
  GetPageSize(document, &w, &h);
  if (r.right - r.left < w) {
    r.left = -(w >> 1);
    r.right = w - (w >> 1);
  }
  if (r.top - r.bottom < h) {
    r.top = h >> 1;
    r.bottom = (h >> 1) - h;
  }
  r.left -= PageMargin(document, 0) * 1024;
  r.right += PageMargin(document, 1) * 1024;
  r.top += PageMargin(document, 2) * 1024;
  r.bottom -= PageMargin(document, 3) * 1024;
  return r;
}

void DrawPageFrame(ChartDocument* document, const Rect* clip) {
  const DocRect limits = ScrollLimits(document);
  Rect box{};
  DocRectToPixel(document, &limits, &box);
  // The three extra pixels make room for the shadow in the test against the clip; the outline
  // below takes them off again. The clamp keeps the sum within 16 bits for a page that reaches far
  // off screen.
  box.right = GeoClamp16(box.right + 3);
  box.bottom = GeoClamp16(box.bottom + 3);
  if (!GeoMeets(box, *clip)) return;
  PenState saved;
  SavePenState(&saved);
  Pattern solid;
  SolidPatternFor(1, &solid);
  SetPenMode(8);  // copy
  SetPenSize(1, 1);
  SetPenPattern(&solid);
  if (document->layout.pageShadowShown) {
    const Rect outline{box.top, box.left, int16_t(box.bottom - 3), int16_t(box.right - 3)};
    OutlineRect(&outline);
    // The shadow is two strips, two pixels thick and shifted two pixels down and right. They
    // overlap in the lower right corner, which does no harm in copy mode.
    const Rect right{int16_t(outline.top + 2), outline.right, int16_t(outline.bottom + 2), int16_t(outline.right + 2)};
    const Rect bottom{outline.bottom, int16_t(outline.left + 2), int16_t(outline.bottom + 2), int16_t(outline.right + 2)};
    PaintRectArea(&right);
    PaintRectArea(&bottom);
  }
  if (document->layout.pageFrameShown) {
    DocRect frame{};
    GetDocumentFrame(document, &frame);
    Rect pixels{};
    DocRectToPixel(document, &frame, &pixels);
    static const Pattern kGeoGrey = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    SetPenPattern(&kGeoGrey);
    OutlineRect(&pixels);
  }
  RestorePenState(&saved);
}

// Draws content and rulers for the damaged rectangle, each part only if the damage touches it.
// Scroll bars and the zoom box are not drawn here. The caller's clip returns when savedClip goes
// out of scope, so the steps below may change it freely.
void DrawChartContent(ChartDocument* document, const Rect* update) {
  if (document == nullptr || update == nullptr || CurrentPort() == nullptr) return;
  GeoSavedClip savedClip;
  const Rect r = GeoSect(*update, document->layout.contentRect);
  if (!GeoEmpty(r)) {
    ClipToAreaPart(document, &r);
    ChartPen pen{};
    GetChartPen(document, &pen);
    DocRect docRect{};
    PixelRectToDoc(document, &r, &docRect);
    DrawPageFrame(document, &r);
    docRect.top += kObjectMarginUnits;
    docRect.bottom -= kObjectMarginUnits;
    docRect.left -= kObjectMarginUnits;
    docRect.right += kObjectMarginUnits;
    // The printing flag is cleared while objects are drawn to the screen and put back afterwards,
    // so a draw in the middle of a print job leaves that state as it was.
    const uint8_t printing = document->printing;
    document->printing = 0;
    Handle edited = document->editingText;
    const bool editedShown = edited != nullptr && IsObjectVisible(edited);
    // The object being edited is hidden for the general pass, then drawn last over its erased box,
    // so its text lies above its neighbours and isn't drawn twice. Its visibility must be restored
    // even when it lies outside the update, hence the separate intersection test.
    if (editedShown) SetObjectVisible(false, edited);
    DrawObjectsInRect(document, &docRect, document->objects);
    if (editedShown) {
      SetObjectVisible(true, edited);
      if (ObjectIntersects(document, edited, &docRect)) {
        const Rect box = GetObjectPixelFrame(document, edited);
        EraseRectArea(&box);
        DrawObject(document, edited);
      }
    }
    document->printing = printing;
    if (document->selection != nullptr)
      DrawObjectsSelection(document, &docRect, document->markStyle == 3, SelectionMembers(document));
    SetChartPen(document, &pen);
  }
  if (VerticalRulerShown(document) && GeoMeets(document->rulers.verticalRect, *update)) {
    // The clip is still narrowed to the content at this point and would cut the ruler away, so it
    // is widened to the area first.
    ClipToArea(document);
    EraseRectArea(&document->layout.cornerBox);
    DrawVerticalRuler(document, &document->rulers.verticalRect);
    DrawVerticalMarker(document);
  }
  if (HorizontalRulerShown(document) && GeoMeets(document->rulers.horizontalRect, *update)) {
    ClipToArea(document);
    EraseRectArea(&document->layout.cornerBox);
    DrawHorizontalRuler(document, &document->rulers.horizontalRect);
    DrawHorizontalMarker(document);
  }
}

// Treats the current port as a window, which is why it must be a live one. The bounds are read
// between the begin and end calls, so they belong to this update.
void UpdateNow(ChartDocument* document) {
  GrafPtr port = CurrentPort();
  if (document == nullptr || port == nullptr) return;
  auto window = reinterpret_cast<WindowPtr>(port);
  if (!IsLiveWindow(window)) return;
  BeginWindowUpdate(window);
  const Rect bounds = PortVisibleBounds(port);
  DrawChartContent(document, &bounds);
  EndWindowUpdate(window);
}

void DrawZoomBox(ChartDocument* document) {
  GrafPtr port = CurrentPort();
  if (document == nullptr || port == nullptr) return;
  const Rect box = ZoomBoxRect(document);
  GeoSavedClip savedClip;
  const int16_t font = port->textFont, size = port->textSize, mode = port->textMode;
  const uint8_t face = port->textFace;
  ClipToAreaPart(document, &box);
  MovePenTo(box.left, box.top);
  DrawLineTo(int16_t(box.right - 1), box.top);
  const Rect inside{int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1), int16_t(box.right - 1)};
  EraseRectArea(&inside);
  uint8_t text[64] = {0};
  // The product is formed in 64 bits: a zoom of 1.5 is 98304, and times 100 gives 9830400, which
  // is 150.0 in 16.16. From a zoom of about 327.68 the result no longer fits a Fixed and is
  // clamped.
  const int64_t percent = int64_t(document->view.zoom) * 100;
  FixedToText(Fixed(std::clamp<int64_t>(percent, -0x7FFFFFFF, 0x7FFFFFFF)), 2, text);
  TrimZeros(text);
  SetTextFont(gChart != nullptr ? gChart->applicationFont : 1);
  SetTextSize(9);
  SetTextStyle(0);
  // The text is a length-prefixed string, so byte 0 is the count and the characters start at byte
  // 1.
  const int16_t width = MeasureTextRun(text + 1, 0, text[0]);
  // Centres the number but starts it at least one pixel in. A text 20 pixels wide in the 32-pixel
  // box starts at 6; one that is too wide is cut off at the right by the clip.
  const int16_t h = int16_t(box.left + std::max(1, (box.right - box.left - width) / 2));
  const int16_t v = int16_t(box.bottom - (GeoThickness(document) - 9) / 2);
  MovePenTo(h, v);
  DrawTextRun(text + 1, 0, text[0]);
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(face);
  SetTextMode(mode);
}

void InvalidateZoomBox(ChartDocument* document) {
  const Rect box = ZoomBoxRect(document);
  InvalidatePixelRect(document, &box);
}

// Positive steps move the view right, negative ones left. A page is the full content width, and
// the thumb or an unknown part gives 0.
int16_t ScrollStepH(int16_t part, ChartDocument* document) {
  const Rect& c = document->layout.contentRect;
  switch (part) {
    case kInUpArrowPart: return -kScrollArrowPixels;
    case kInDownArrowPart: return kScrollArrowPixels;
    case kInPageUpPart: return int16_t(-(c.right - c.left));
    case kInPageDownPart: return int16_t(c.right - c.left);
    default: return 0;
  }
}

int16_t ScrollStepV(int16_t part, ChartDocument* document) {
  const Rect& c = document->layout.contentRect;
  switch (part) {
    case kInUpArrowPart: return -kScrollArrowPixels;
    case kInDownArrowPart: return kScrollArrowPixels;
    case kInPageUpPart: return int16_t(-(c.bottom - c.top));
    case kInPageDownPart: return int16_t(c.bottom - c.top);
    default: return 0;
  }
}

// Tells how far a scroll could really go, without moving the bar. With value 98, maximum 100,
// delta 32 and unit 8, the wanted 102 is held at 100 and the result is 16. A missing bar yields 0.
int32_t ClampedScrollDelta(ControlHandle control, int32_t delta, int32_t unit) {
  if (control == nullptr || unit == 0) return 0;
  const int32_t old = GetControlRecordValue(control);
  const int32_t wanted =
      std::clamp<int32_t>(old + delta / unit, GetControlRecordMinimum(control), GetControlRecordMaximum(control));
  return (wanted - old) * unit;
}

// For dragging beyond the content: each axis asks for one arrow step towards the point. It returns
// false once the bars can go no further, so a caller knows there is nothing left to scroll. The
// right and bottom edges already count as outside.
bool AutoScrollDelta(ChartDocument* document, Point point, int32_t* dh, int32_t* dv) {
  *dh = 0;
  *dv = 0;
  if (document == nullptr) return false;
  const Rect& c = document->layout.contentRect;
  const auto hbar = document->horizontalBar, vbar = document->verticalBar;
  if (point.h >= c.right) *dh = ClampedScrollDelta(hbar, kScrollArrowPixels, kScrollStep);
  else if (point.h < c.left) *dh = ClampedScrollDelta(hbar, -kScrollArrowPixels, kScrollStep);
  if (point.v >= c.bottom) *dv = ClampedScrollDelta(vbar, kScrollArrowPixels, kScrollStep);
  else if (point.v < c.top) *dv = ClampedScrollDelta(vbar, -kScrollArrowPixels, kScrollStep);
  return *dh != 0 || *dv != 0;
}

void UpdateScrollBars(ChartDocument* document) {
  if (document == nullptr || document->horizontalBar == nullptr) return;
  GeoSavedClip savedClip;
  // With an empty clip, the changes to minimum, maximum and value draw nothing; the bars are then
  // drawn once in their final state.
  const Rect nothing{0, 0, 0, 0};
  ClipToRect(&nothing);
  DocRect frame{};
  GetDocumentFrame(document, &frame);
  const Rect& c = document->layout.contentRect;
  const int64_t W = int64_t(frame.right) - frame.left, H = int64_t(frame.top) - frame.bottom;
  const int64_t w = PixelLengthToDocLarge(document, c.right - c.left);
  const int64_t h = PixelLengthToDocLarge(document, c.bottom - c.top);
  // The range is symmetric, from -extent to extent, so the extent is half the hidden length in
  // steps, rounded up to keep the last pixels reachable. With 1000 hidden pixels, half is 500 and
  // (500 + 7) / 8 = 63. If the whole length fits, the range collapses to 0.
  auto extent = [&](int64_t whole, int64_t shown) -> int32_t {
    if (whole <= shown) return 0;
    const int32_t p = DocLengthToPixelsLarge(document, int32_t(std::min<int64_t>((whole - shown) / 2, 0x7FFFFFFF)));
    return std::min<int32_t>((p + kScrollStep - 1) / kScrollStep, 32767);
  };
  const int32_t e = extent(W, w), f = extent(H, h);
  int32_t x = 0, y = 0;
  GetDocOrigin(document, &x, &y);
  ControlHandle hbar = document->horizontalBar;
  SetControlRecordMinimum(hbar, int16_t(-e));
  SetControlRecordMaximum(hbar, int16_t(e));
  // The minimum stands for the frame's left edge. With an extent of 63 and an origin 400 pixels
  // from that edge, the value is -63 + 50 = -13. The limits are set first, so the new value is not
  // held to the old range.
  SetControlRecordValue(hbar, GeoClamp16(-e + DocLengthToPixelsLarge(document, x - frame.left) / kScrollStep));
  if (ControlHandle vbar = document->verticalBar) {
    SetControlRecordMinimum(vbar, int16_t(-f));
    SetControlRecordMaximum(vbar, int16_t(f));
    SetControlRecordValue(vbar, GeoClamp16(-f + DocLengthToPixelsLarge(document, frame.top - y) / kScrollStep));
  }
  ClipToArea(document);
  if (HorizontalBarShown(document)) DrawControlRecord(hbar);
  if (VerticalBarShown(document) && document->verticalBar != nullptr) DrawControlRecord(document->verticalBar);
}

// Positive dh moves the view right and positive dv moves it down. Without a current port the
// origin still changes, but nothing is drawn or invalidated.
void ScrollContent(ChartDocument* document, int32_t dh, int32_t dv) {
  if (document == nullptr) return;
  // A scroll makes the positions remembered per zoom out of date, so they are dropped. Zooming
  // repositions through OffsetDocOrigin instead, and so keeps them.
  ClearViewTable(document);
  // A window of its own draws its pending update first; a form's area is
  // drawn by the form's update, after the scroll's invalidation.
  if (document->displayMode == kChartOwnWindow && ChartUpdatePending()) UpdateNow(document);
  Rect r = GeoInnerOfBars(document);
  const bool hMarker = dh != 0 && HorizontalRulerShown(document);
  const bool vMarker = dv != 0 && VerticalRulerShown(document);
  // The ruler along the scroll direction moves with the content, while the one across it must stay
  // put and is taken out of the rectangle. A horizontal scroll therefore excludes the vertical
  // ruler's 24 pixels.
  if (dh != 0 && VerticalRulerShown(document)) r.left = int16_t(r.left + kVerticalRulerWidth);
  if (dv != 0 && HorizontalRulerShown(document)) r.top = int16_t(r.top + kHorizontalRulerHeight);
  // The limit comes before both uses, so pixels and origin move by the same distance, at most 4096
  // pixels a call.
  dh = std::clamp<int32_t>(dh, -kLongestScroll, kLongestScroll);
  dv = std::clamp<int32_t>(dv, -kLongestScroll, kLongestScroll);
  const bool drawing = CurrentPort() != nullptr;
  // The marker is drawn once before the pixels move and again after the origin has changed; keep
  // both calls in their places.
  if (drawing && hMarker) DrawHorizontalMarker(document);
  if (drawing && vMarker) DrawVerticalMarker(document);
  RgnHandle uncovered = NewRegion();
  if (drawing && !GeoEmpty(r)) ScrollRectArea(&r, int16_t(-dh), int16_t(-dv), uncovered);
  int32_t x = 0, y = 0;
  GetDocOrigin(document, &x, &y);
  // The pixels went the opposite way to the view. The y term is subtracted because document y
  // grows upwards while dv counts downwards.
  SetDocOrigin(document, x + PixelLengthToDocLarge(document, dh), y - PixelLengthToDocLarge(document, dv));
  FollowEditedText(document);
  if (drawing && hMarker) DrawHorizontalMarker(document);
  if (drawing && vMarker) DrawVerticalMarker(document);
  if (drawing) {
    InvalRgn(uncovered);
    InvalidatePixelRect(document, &r);
  }
  FreeRegion(uncovered);
}

void ScrollBarBy(int32_t delta, bool vertical, ChartDocument* document, ControlHandle control) {
  if (control == nullptr) {
    // A view without that bar scrolls all the same.
    ScrollContent(document, vertical ? 0 : delta, vertical ? delta : 0);
    return;
  }
  const int32_t old = GetControlRecordValue(control);
  SetControlRecordValue(control, GeoClamp16(old + delta / kScrollStep));
  // Reads the value back, so the content moves by what the control accepted. A delta of 20 becomes
  // 2 steps or 16 pixels, and one below 8 moves nothing.
  const int32_t moved = (GetControlRecordValue(control) - old) * kScrollStep;
  if (moved != 0) ScrollContent(document, vertical ? 0 : moved, vertical ? moved : 0);
}

void ScrollBy(ChartDocument* document, int32_t dh, int32_t dv) {
  if (document == nullptr) return;
  // The bars lie outside the content, so the clip is widened while they change. On return the clip
  // is the content, not what the caller had set.
  ClipToArea(document);
  if (dh != 0) ScrollBarBy(dh, false, document, document->horizontalBar);
  if (dv != 0) ScrollBarBy(dv, true, document, document->verticalBar);
  ClipToContent(document);
}

void TrackScrollBar(ChartDocument* document, ControlHandle control, int16_t part, Point point) {
  if (document == nullptr || control == nullptr) return;
  ClipToArea(document);
  if (part == kInThumbPart) {
    // The thumb is tracked without an action: the content stays still during the drag and moves
    // once, by the total change, when tracking ends.
    const int32_t old = GetControlRecordValue(control);
    (void)TrackControlPart(control, point, nullptr);
    const int32_t pixels = (GetControlRecordValue(control) - old) * kScrollStep;
    if (pixels != 0) {
      if (GeoIsVertical(control)) ScrollContent(document, 0, pixels);
      else ScrollContent(document, pixels, 0);
    }
  } else {
    // The former document is put back afterwards, so a nested tracking call does not disturb an
    // outer one.
    ChartDocument* const previous = gGeoTrackedDocument;
    gGeoTrackedDocument = document;
    (void)TrackControlPart(control, point, GeoScrollBarAction);
    gGeoTrackedDocument = previous;
  }
  ClipToContent(document);
}

// Brings x, y to the content's top-left corner, or to its centre when centre is set, without going
// past the document frame. On an axis where the frame is smaller than the content, the view is
// pinned to the frame's left or top edge instead.
void ScrollTo(ChartDocument* document, bool immediate, bool centre, int32_t x, int32_t y) {
  if (document == nullptr) return;
  DocRect frame{};
  GetDocumentFrame(document, &frame);
  const Rect& c = document->layout.contentRect;
  const int32_t w = PixelLengthToDocLarge(document, c.right - c.left);
  const int32_t h = PixelLengthToDocLarge(document, c.bottom - c.top);
  int32_t nx = 0, ny = 0;
  if (int64_t(frame.right) - frame.left < w) nx = frame.left;
  else nx = std::clamp<int32_t>(centre ? x - w / 2 : x, frame.left, frame.right - w);
  if (int64_t(frame.top) - frame.bottom >= h) ny = std::clamp<int32_t>(centre ? y + h / 2 : y, frame.bottom + h, frame.top);
  else ny = frame.top;
  int32_t ox = 0, oy = 0;
  GetDocOrigin(document, &ox, &oy);
  if (immediate) {
    // The immediate way sets the exact origin and has everything redrawn; the other goes through
    // the bars, shifting existing pixels in whole bar steps.
    OffsetDocOrigin(document, nx - ox, ny - oy);
    if (VerticalRulerShown(document) || HorizontalRulerShown(document)) InvalidateRulers(document);
    InvalidateContent(document);
  } else {
    ScrollBy(document, DocLengthToPixelsLarge(document, nx - ox), DocLengthToPixelsLarge(document, oy - ny));
  }
  UpdateScrollBars(document);
}

// Moves the origin without touching any pixels, so the caller must invalidate and update the bars,
// as ScrollTo does.
void OffsetDocOrigin(ChartDocument* document, int32_t dx, int32_t dy) {
  int32_t x = 0, y = 0;
  GetDocOrigin(document, &x, &y);
  SetDocOrigin(document, x + dx, y + dy);
  FollowEditedText(document);
}

void FollowEditedText(ChartDocument* document) {
  Handle edited = document->editingText;
  if (edited == nullptr) return;
  TextEditRecord* te = ObjectTextEdit(edited);
  if (te == nullptr) return;
  // The record's rectangles follow the object's box on screen.
  const Rect box = ObjectBoxPixels(document, edited);
  // Both rectangles shift by the distance from the old view corner to the object's box. Their
  // sizes, and the offset between them, stay as they were.
  const int16_t dh = int16_t(box.left - te->viewRect.left), dv = int16_t(box.top - te->viewRect.top);
  if (dh == 0 && dv == 0) return;
  te->viewRect = Rect{int16_t(te->viewRect.top + dv), int16_t(te->viewRect.left + dh),
                      int16_t(te->viewRect.bottom + dv), int16_t(te->viewRect.right + dh)};
  te->destRect = Rect{int16_t(te->destRect.top + dv), int16_t(te->destRect.left + dh),
                      int16_t(te->destRect.bottom + dv), int16_t(te->destRect.right + dh)};
}

Fixed ZoomToFitFactor(ChartDocument* document) {
  const Rect& c = document->layout.contentRect;
  // Both sides are measured in units of 64: pixels / 64 here, and points / 64 plus 1.125 (72
  // points) of slack below. A content width of 640 gives 10, and limits of 1280 points give
  // 21.125, so the horizontal fit is about 0.47. The smaller axis decides, and the result never
  // exceeds the unit zoom.
  const double A = FixedToDouble(Fixed((c.right - c.left) * 1024));
  const double B = FixedToDouble(Fixed((c.bottom - c.top) * 1024));
  const DocRect limits = ScrollLimits(document);
  const double W = (double(limits.right) - limits.left) / 65536.0 + 1.125;
  const double H = (double(limits.top) - limits.bottom) / 65536.0 + 1.125;
  if (W <= A && H <= B) return kChartUnitZoom;
  const double fit = std::min(A / W, B / H);
  return std::min(GeoDoubleToFixed(fit), kChartUnitZoom);
}

void ZoomAbout(ChartDocument* document, bool centre, int32_t x, int32_t y, Fixed factor, Fixed zoom) {
  if (document == nullptr) return;
  const Fixed current = document->view.zoom == 0 ? kChartUnitZoom : document->view.zoom;
  // A factor of 0 means it is derived from zoom; otherwise zoom is derived from the factor and the
  // value passed in is ignored. A stored zoom of 0 counts as the unit zoom, which also keeps the
  // division from a zero divisor.
  if (factor == 0) factor = FixedDivide(zoom, current);
  else zoom = FixedMultiply(factor, current);
  if (zoom == kChartUnitZoom) (void)SetChartZoom(document, zoom);
  else ScaleChartZoom(document, factor);
  // Must follow the scale change, because ScrollTo measures the content in document units.
  ScrollTo(document, true, centre, x, y);
  (void)SetChartZoom(document, zoom);
}

// A position remembered for this exact zoom is restored as the top-left origin, and x, y are then
// ignored. Otherwise the view is centred on x, y.
void ZoomTo(ChartDocument* document, int32_t x, int32_t y, Fixed zoom) {
  const int32_t index = FindViewEntry(document->layout.positions, zoom);
  if (index > 0) {
    const ViewEntry e = ViewEntryAt(document->layout.positions, index);
    (void)SetChartZoom(document, zoom);
    ScrollTo(document, true, false, e.x, e.y);
    return;
  }
  ZoomAbout(document, true, x, y, 0, zoom);
}

void ApplyZoom(ChartDocument* document, Fixed zoom, bool useCentre, int32_t x, int32_t y) {
  if (document == nullptr || zoom <= 0) return;
  MarkChartModified(document);
  // Away from the unit zoom, text editing is ended and tool 1 is left before the scale changes.
  // The installed palette call does this if there is one; otherwise the edit is closed directly.
  if (zoom != kChartUnitZoom && (document->editingText != nullptr || CurrentTool(document) == 1)) {
    if (gGeoToolCalls.chooseTool != nullptr) {
      gGeoToolCalls.chooseTool(document, 0);
    } else {
      EndTextObjectEdit(document, document->editingText);
      SetCurrentTool(document, 0);
    }
  }
  // Must run before the zoom changes, since it files the present origin under the present zoom.
  // The centre below is likewise converted at the old scale.
  RememberViewPosition(document);
  if (useCentre) {
    const Rect& c = document->layout.contentRect;
    x = PixelHToDocX(document, int16_t((c.left + c.right) / 2));
    y = PixelVToDocY(document, int16_t((c.top + c.bottom) / 2));
  }
  document->layout.zoomedToFit = zoom == ZoomToFitFactor(document);
  ZoomTo(document, x, y, zoom);
  // The last argument is a disabled flag despite the call's name: true, for any zoom but the unit
  // zoom, turns tool 1 off.
  if (gGeoToolCalls.setToolEnabled != nullptr) gGeoToolCalls.setToolEnabled(document, 1, zoom != kChartUnitZoom);
  if (ToolStripShown(document) && ZoomBoxShown(document) &&
      (document->displayMode == kChartFull || document->displayMode == kChartOwnWindow))
    DrawZoomBox(document);
}

void ZoomToFit(ChartDocument* document) { ApplyZoom(document, ZoomToFitFactor(document), true, 0, 0); }

// Returns null for a count out of range or a failed allocation. The largest count, 2730, takes 2 +
// 12 * 2730 = 32762 bytes.
Handle NewViewTable(ChartDocument*, int32_t n) {
  if (n < 0 || n > kLongestViewTable) return nullptr;
  Handle table = NewChartHandle(2 + kViewEntryBytes * n);
  if (table == nullptr) return nullptr;
  StoreLE16(reinterpret_cast<uint8_t*>(*table), uint16_t(n));
  return table;
}

int16_t ResizeViewTable(int32_t n, Handle table) {
  if (table == nullptr || n < 0) return -108;
  if (const OSErr e = ResizeChartHandle(table, 2 + kViewEntryBytes * n)) return e;
  // The count is written only after the resize succeeds, so a failure leaves the old table
  // readable. Added entries are not filled in here; AppendViewEntry does that at once.
  StoreLE16(reinterpret_cast<uint8_t*>(*table), uint16_t(n));
  return 0;
}

int32_t AppendViewEntry(ChartDocument*, const ViewEntry* entry, Handle table) {
  if (table == nullptr || entry == nullptr) return 0;
  const int32_t n = GeoViewCount(table) + 1;
  if (n > kLongestViewTable) return 0;
  if (ResizeViewTable(n, table) != 0) return 0;
  // Located after the resize, since the block may have moved. The returned index starts at 1,
  // which leaves 0 free to mean failure.
  uint8_t* p = GeoViewEntry(table, n);
  StoreLE32(p, uint32_t(entry->zoom));
  StoreLE32(p + 4, uint32_t(entry->x));
  StoreLE32(p + 8, uint32_t(entry->y));
  return n;
}

// Zooms are compared exactly, bit for bit, so a value differing by 1/65536 is a different entry.
int32_t FindViewEntry(Handle table, Fixed zoom) {
  const int32_t n = GeoViewCount(table);
  for (int32_t i = 1; i <= n; ++i)
    if (Fixed(LoadLE32(GeoViewEntry(table, i))) == zoom) return i;
  return 0;
}

ViewEntry ViewEntryAt(Handle table, int32_t index) {
  if (index < 1 || index > GeoViewCount(table)) return ViewEntry{0, 0, 0};
  const uint8_t* p = GeoViewEntry(table, index);
  return ViewEntry{Fixed(LoadLE32(p)), int32_t(LoadLE32(p + 4)), int32_t(LoadLE32(p + 8))};
}

void RememberViewPosition(ChartDocument* document) {
  if (document->layout.positions == nullptr) document->layout.positions = NewViewTable(document, 0);
  Handle table = document->layout.positions;
  if (table == nullptr) return;
  ViewEntry e{document->view.zoom, 0, 0};
  GetDocOrigin(document, &e.x, &e.y);
  // An existing entry for this zoom is overwritten in place, which keeps one position per zoom. If
  // the table cannot be created or grown, the position is simply not remembered, and ZoomTo
  // centres instead.
  if (const int32_t index = FindViewEntry(table, e.zoom)) {
    uint8_t* p = GeoViewEntry(table, index);
    StoreLE32(p + 4, uint32_t(e.x));
    StoreLE32(p + 8, uint32_t(e.y));
    return;
  }
  (void)AppendViewEntry(document, &e, table);
}

// Shrinks the table to a count of 0 but keeps the handle for reuse.
void ClearViewTable(ChartDocument* document) {
  if (document->layout.positions != nullptr) (void)ResizeViewTable(0, document->layout.positions);
}
