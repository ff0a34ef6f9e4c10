/*
 * Turns an area's inner rectangle, its shown parts and its scroll positions into the rectangles
 * and coordinates the editor works with. VTLayoutArea comes first: it cuts strips, rulers and bars
 * off the inner rectangle and leaves contentRect, which the scroll ranges, the coordinate
 * conversions and the page fit then read. It also switches both bars off, so VTUpdateScrollRanges
 * has to follow before a bar is active again. Palette and preview buttons sit at fixed offsets,
 * whereas the menu title boxes depend on text measured in the current port.
 */
#include "plugins/vtpro/editor/vt_geometry.h"

#include <algorithm>

#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

struct TextState {
  int16_t font;
  uint8_t face;
  int16_t size;
};

int16_t W(VTRect r) { return int16_t(r.right - r.left); }
int16_t H(VTRect r) { return int16_t(r.bottom - r.top); }

VTRect Offset(VTRect r, int dv, int dh) {
  return {int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

// The palette's controls: h range then v range, from the palette's origin.
struct Span {
  int16_t h0, h1, v0, v1;
};
constexpr Span kControls[kVTPaletteControlCount] = {
    {6, 15, 19, 28},    {18, 103, 18, 29},  {122, 131, 19, 28}, {134, 164, 18, 29},
    {178, 245, 17, 31}, {261, 271, 4, 14},  {261, 271, 17, 27}, {274, 284, 4, 14},
    {274, 284, 17, 27}, {288, 297, 4, 14},  {300, 319, 3, 14},  {300, 319, 17, 28},
};

int16_t PaletteTop(const VTAreaContext& c) {
  return int16_t(c.innerRect.top + (c.showMenuStrip ? kVTMenuStripHeight : 0));
}

// One bar's range, position, thumb and redraw mark; `overflow` below 1
// makes the bar inactive at 0.
void SetRange(int32_t* bar, int16_t* enabled, int16_t* dirty, bool shown, int32_t overflow, int16_t track) {
  // `bar` holds minimum, position, maximum and thumb offset. The old thumb and state are read
  // before any write, since the redraw mark comes from comparing them with the new ones.
  const int32_t oldThumb = bar[3];
  const int16_t wasEnabled = *enabled;
  if (overflow < 1) {
    bar[0] = bar[1] = bar[2] = 0;
    *enabled = 0;
  } else {
    bar[0] = 0;
    bar[2] = overflow;
    bar[1] = std::clamp(bar[1], int32_t(0), overflow);
    *enabled = 1;
  }
  int32_t thumb = 0;
  // The thumb is the position's share of the track: position 100 of 400 on a track of 200 gives
  // 50. The product is formed in 64 bits because a 32-bit position times the track can overflow. A
  // negative track, as a hidden bar's empty rectangle gives, leaves the thumb at 0.
  if (track >= 0 && bar[2] > 0) thumb = std::min(int32_t(int64_t(bar[1]) * track / bar[2]), int32_t(track));
  bar[3] = thumb;
  // A hidden bar gets its numbers but no mark. Mark 2 is set only on an unmarked bar, so it cannot
  // downgrade a pending 1.
  if (!shown) return;
  if (wasEnabled != *enabled) *dirty = 1;
  else if (oldThumb != thumb && *dirty == 0) *dirty = 2;
}

}  // namespace

void VTLayoutArea(VTAreaContext* c, bool reset) {
  VTRect r = c->innerRect;
  if (c->showMenuStrip) r.top = int16_t(r.top + kVTMenuStripHeight);
  if (c->showPalette) r.top = int16_t(r.top + kVTPaletteHeight);
  VTRect content = r;
  c->hScrollRect = c->vScrollRect = c->hRulerRect = c->vRulerRect = {0, 0, 0, 0};
  if (c->showHScroll) {
    // Bars are 11 thick but take only 10 from the content, so neighbours share a one-pixel border.
    // With r = {0, 0, 200, 300} and both bars shown, the horizontal bar is {189, 0, 200, 289} and
    // the vertical one {0, 289, 189, 300}, which leaves the corner to neither.
    c->hScrollRect = {int16_t(r.bottom - 11), r.left, r.bottom,
                      int16_t(c->showVScroll ? r.right - 11 : r.right - 1)};
    content.bottom = int16_t(r.bottom - 10);
  }
  if (c->showVScroll) {
    c->vScrollRect = {r.top, int16_t(r.right - 11), int16_t(c->showHScroll ? r.bottom - 11 : r.bottom - 1),
                      r.right};
    content.right = int16_t(r.right - 10);
  }
  c->hScrollEnabled = c->vScrollEnabled = 0;
  if (c->showRulers) {
    const int16_t bottom = int16_t(c->showHScroll ? r.bottom - 10 : r.bottom);
    const int16_t right = int16_t(c->showVScroll ? r.right - 10 : r.right);
    // Continuing that example, the rulers are {174, 0, 190, 259} and {0, 258, 175, 290}, and the
    // inset below makes contentRect {1, 1, 174, 258}, flush with both.
    c->hRulerRect = {int16_t(bottom - 16), r.left, bottom, int16_t(right - 31)};
    c->vRulerRect = {r.top, int16_t(right - 32), int16_t(bottom - 15), right};
    content.bottom = int16_t(c->hRulerRect.top + 1);
    content.right = int16_t(c->vRulerRect.left + 1);
  }
  c->contentRect = {int16_t(content.top + 1), int16_t(content.left + 1), int16_t(content.bottom - 1),
                    int16_t(content.right - 1)};
  if (reset) {
    for (int i = 0; i < 4; ++i) c->hScroll[i] = c->vScroll[i] = 0;
  }
}

VTRect VTPaletteRectAt(int16_t t, int16_t l, VTPaletteControl control) {
  const Span s = kControls[control];
  return {int16_t(t + s.v0), int16_t(l + s.h0), int16_t(t + s.v1), int16_t(l + s.h1)};
}

VTRect VTPaletteControlRect(const VTAreaContext& c, VTPaletteControl control) {
  return VTPaletteRectAt(PaletteTop(c), c.innerRect.left, control);
}

VTRect VTAlignmentRectAt(int16_t t, int16_t l, int16_t n) {
  const int16_t h0 = int16_t(194 + 17 * (n - 1));
  return {int16_t(t + 5), int16_t(l + h0), int16_t(t + 14), int16_t(l + h0 + 12)};
}

VTRect VTAlignmentButtonRect(const VTAreaContext& c, int16_t n) {
  return VTAlignmentRectAt(PaletteTop(c), c.innerRect.left, n);
}

VTRect VTToolRectAt(int16_t t, int16_t l, int16_t n) {
  const int16_t h = int16_t(l + 1 + 21 * n), v = int16_t(t + 1);
  return {v, h, int16_t(v + 16), int16_t(h + 20)};
}

VTRect VTStyleButtonRect(VTRect segment, int16_t n) {
  // The division drops the remainder: the palette's 67-pixel style segment gives a step of 11, so
  // button 0 spans 179 to 189 and button 5 spans 234 to 244 from the palette's left.
  const int16_t w = int16_t((segment.right - segment.left) / 6);
  const int16_t left = int16_t(segment.left + 1 + w * n);
  return {int16_t(segment.top + 1), left, int16_t(segment.bottom - 1), int16_t(left + w - 1)};
}

int16_t VTMenuTitleBoxes(VTRect strip, bool emblem, VTRect boxes[5]) {
  const VTRect inside{int16_t(strip.top + 1), int16_t(strip.left + 1), int16_t(strip.bottom - 1),
                      int16_t(strip.right - 1)};
  const uint8_t kFont[] = {13, 'M', 'S', ' ', 'S', 'a', 'n', 's', ' ', 'S', 'e', 'r', 'i', 'f'};
  int16_t font = 0;
  FontNumberByName(kFont, &font);
  // Measuring needs the menu font set in the port, so the port's text settings are kept and put
  // back at the end; without a port there is nothing to restore.
  TextState kept{};
  if (GrafPtr port = CurrentPort()) kept = {port->textFont, port->textFace, port->textSize};
  SetTextFont(font);
  SetTextSize(9);
  SetTextStyle(0);
  int16_t n = 0, right = int16_t(inside.left - 1);
  if (emblem) {
    boxes[n++] = {inside.top, inside.left, inside.bottom, int16_t(inside.left + 16)};
    right = boxes[0].right;
  }
  for (int16_t title = 0; title < 4; ++title) {
    Str255 text;
    VTPluginString(text, kVTPluginStrings, int16_t(3 + title));
    const int16_t left = int16_t(right + 1);
    right = int16_t(left + MeasureTextRun(text + 1, 0, text[0]) + 11);
    boxes[n++] = {inside.top, left, inside.bottom, right};
  }
  // Widened only after the loop, because each title starts from the previous right edge; the first
  // box then touches the second without shifting it.
  boxes[0].right = int16_t(boxes[0].right + 1);
  if (CurrentPort()) {
    SetTextFont(kept.font);
    SetTextStyle(kept.face);
    SetTextSize(kept.size);
  }
  return n;
}

VTRect VTPaletteBandRect(const VTAreaContext& c) {
  const int16_t t = PaletteTop(c);
  // One pixel taller than kVTPaletteHeight, so its last row falls on the border line just above
  // contentRect.
  return {t, c.innerRect.left, int16_t(t + 31), c.innerRect.right};
}

VTRect VTMenuStripRect(const VTAreaContext& c) {
  return {c.innerRect.top, c.innerRect.left, int16_t(c.innerRect.top + 15), c.innerRect.right};
}

VTRect VTPreviewButtonRect(const VTAreaContext& c) {
  const VTRect i = c.innerRect;
  return {int16_t(i.top + 4), int16_t(i.right - 12), int16_t(i.top + 11), int16_t(i.right - 5)};
}

VTRect VTPreviewToolButtonRect(const VTAreaContext& c, int16_t n, bool icon) {
  const int16_t side = icon ? 32 : 22;
  const int16_t top = int16_t(c.innerRect.top + 5), left = int16_t(c.innerRect.left + 8 + 25 * n);
  return {top, left, int16_t(top + side), int16_t(left + side)};
}

void VTUpdateScrollRanges(VTAreaContext* c) {
  if (c->port == nullptr || c->document == nullptr) return;
  const VTReportDocument* d = VTDoc(c->document);
  const bool preview = c->viewMode == kVTPreviewView;
  int32_t hOverflow = 0, vOverflow = 0;
  if (preview && c->previewZoom == 1) {
    hOverflow = vOverflow = 0;
  } else if (preview) {
    const VTRect paper = VTPaperRect(d->printRecord);
    hOverflow = W(paper) - W(c->contentRect);
    vOverflow = H(paper) - H(c->contentRect);
  } else {
    // The design view adds 16 pixels to the scrollable extent: a layout 600 wide in a content 400
    // wide gives a range of 216.
    hOverflow = d->layoutWidth - W(c->contentRect) + 16;
    vOverflow = d->layoutHeight - H(c->contentRect) + 16;
  }
  SetRange(c->hScroll, &c->hScrollEnabled, &c->hScrollDirty, c->showHScroll != 0, hOverflow,
           int16_t(W(c->hScrollRect) - 33));
  SetRange(c->vScroll, &c->vScrollEnabled, &c->vScrollDirty, c->showVScroll != 0, vOverflow,
           int16_t(H(c->vScrollRect) - 33));
}

Point VTWindowToLayout(const VTAreaContext& c, Point window) {
  // The scroll position is added and the content's corner taken off: with contentRect.top 31 and
  // vScroll[1] 100, window row 50 is layout row 119. VTLayoutToWindow reverses this; neither
  // applies a zoom.
  return {int16_t(window.v + c.vScroll[1] - c.contentRect.top), int16_t(window.h + c.hScroll[1] - c.contentRect.left)};
}

Point VTLayoutToWindow(const VTAreaContext& c, Point layout) {
  return {int16_t(layout.v - c.vScroll[1] + c.contentRect.top), int16_t(layout.h - c.hScroll[1] + c.contentRect.left)};
}

VTRect VTWindowToLayoutRect(const VTAreaContext& c, VTRect window) {
  return Offset(window, c.vScroll[1] - c.contentRect.top, c.hScroll[1] - c.contentRect.left);
}

VTRect VTLayoutToWindowRect(const VTAreaContext& c, VTRect layout) {
  return Offset(layout, c.contentRect.top - c.vScroll[1], c.contentRect.left - c.hScroll[1]);
}

VTRulerScale VTRulerScaleOf(int16_t unitKind) {
  switch (unitKind) {
    // Centimetres use 72 pixels to the inch: a tick every 2 mm is 5.669 pixels, and five ticks
    // make the 10 mm label step. Inches get eight 9-pixel ticks per label.
    case 2: return {5.669291338582678, 5, 10};
    case 3: return {9.0, 8, 1};
    default: return {10.0, 5, 50};
  }
}

double VTUnitStep(int16_t unitKind) {
  switch (unitKind) {
    case 2: return 28.346456692913385;
    case 3: return 36.0;
    default: return 25.0;
  }
}

VTRect VTFitPage(int16_t width, int16_t height, VTRect content, int16_t* scale) {
  // A content of 4 pixels or less still gets a page (a divisor of 1).
  const int w = W(content), h = H(content);
  // The divisor is whole and shared by both axes. A 600 x 800 page in a 404 x 304 content gives
  // max(600/400 + 1, 800/300 + 1) = 3, so a page of 200 x 266 placed 102 across and 19 down. The +
  // 1 makes up for the truncated division; a page exactly as large as the room is therefore halved
  // too.
  const int s = std::max(width / std::max(w - 4, 1) + 1, height / std::max(h - 4, 1) + 1);
  if (scale) *scale = int16_t(s);
  const int pw = width / s, ph = height / s;
  const int dh = (w - pw) / 2, dv = (h - ph) / 2;
  return {int16_t(content.top + dv), int16_t(content.left + dh), int16_t(content.top + dv + ph),
          int16_t(content.left + dh + pw)};
}

void VTFitPreviewPage(VTAreaContext* c) {
  if (c->document == nullptr) return;
  const VTReportDocument* d = VTDoc(c->document);
  c->previewPageRect = VTFitPage(d->layoutWidth, d->layoutHeight, c->contentRect);
}

VTRect VTPlacePicture(VTRect object, VTRect picture, int16_t mode) {
  const int ow = W(object), oh = H(object), pw = W(picture), ph = H(picture);
  auto at = [](int top, int left, int w, int h) {
    return VTRect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
  };
  switch (mode) {
    case 1: return at(object.top + (oh - ph) / 2, object.left + (ow - pw) / 2, pw, ph);
    case 2: return object;
    case 3:
    case 4: {
      double f = 1.0;
      if (ph > 0 && pw > 0) f = (ph - oh >= pw - ow) ? double(oh) / ph : double(ow) / pw;
      // Never enlarged: a picture smaller than the object, or one with a zero side, keeps the
      // factor 1.
      f = std::min(f, 1.0);
      const int w = int(pw * f), h = int(ph * f);
      if (mode == 3) return at(object.top, object.left, w, h);
      return at(object.top + (oh - h) / 2, object.left + (ow - w) / 2, w, h);
    }
    default: return at(object.top, object.left, pw, ph);
  }
}
