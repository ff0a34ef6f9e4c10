/*
 * Draws the editor's content area, its rulers and the page preview. VTRebuildContent paints the
 * whole layout into the offscreen world, and VTShowContent copies the part at the scroll position
 * to the area's port, rebuilding first if contentChanged is set. The preview takes its pages from
 * the same world, either scaled to fit or at actual size, while rulers go directly to the current
 * port. Drawing that must stay inside a rectangle goes through ClipKeeper, which puts the port's
 * clip back when it leaves scope.
 */
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_objects.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr RGBColor kRulerBack{0xDDDD, 0xDDDD, 0xDDDD}, kRulerInk{0x4444, 0x4444, 0x4444};
constexpr RGBColor kGrid3D{0xDDDD, 0xDDDD, 0xDDDD}, kMargin3D{0xFFFF, 0x6318, 0x6318};
constexpr RGBColor kBarLine{0xAAAA, 0xAAAA, 0xAAAA}, kBarTab{0xDDDD, 0xDDDD, 0xDDDD}, kBarText{0x3333, 0x3333, 0x3333};
constexpr RGBColor kMarkFill{0xAAAA, 0xAAAA, 0xAAAA};
constexpr int32_t kFlatLookOption = 8;
constexpr int16_t kMarginColour = 137, kGuideColour = 341, kFlatBarColour = 409;


void DrawNumber(int32_t n, int h, int v) {
  // Room enough for the longest value, -2147483648, which takes 11 characters and the closing
  // zero.
  char digits[16];
  const int count = std::snprintf(digits, sizeof digits, "%d", n);
  MovePenTo(int16_t(h), int16_t(v));
  DrawTextRun(digits, 0, int16_t(count));
}

}  // namespace

// Looks in the plugin's own pattern list first and falls back to the system pattern of the same
// index when the list is missing, too short or has no such entry.
Pattern VTOwnPattern(int16_t index) {
  const int16_t number = VTPluginResourceNumber(FourCC("PAT#"), 256);
  Handle list = number ? FetchResource(FourCC("PAT#"), number) : nullptr;
  if (list != nullptr && HandleByteSize(list) >= 2) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
    // The list is a big-endian 16-bit count followed by 8 bytes for each pattern, numbered from 1.
    // Index 3 is read from bytes 18 to 25, so the handle must hold at least 26 whatever the count
    // claims.
    if (index >= 1 && index <= int16_t((bytes[0] << 8) | bytes[1]) && 2 + 8 * index <= HandleByteSize(list)) {
      Pattern p;
      std::memcpy(p.rows, bytes + 2 + 8 * (index - 1), 8);
      return p;
    }
  }
  return VTSystemPattern(index);
}

namespace {

// Saves the clip of the port that is current when it is made and restores it to the port that is
// current when it goes. Both must be the same port, so port switches have to lie outside its
// lifetime.
class ClipKeeper {
 public:
  ClipKeeper() : saved_(NewRegion()) { GetClipRegion(saved_); }
  ~ClipKeeper() {
    SetClipRegion(saved_);
    FreeRegion(saved_);
  }
  // The clip becomes the kept clip intersected with r.
  void Within(VTRect r) {
    // Always starts from the saved clip, so a second call replaces the first limit instead of
    // narrowing it further.
    RgnHandle within = NewRegion();
    const Rect box = VTQDRect(r);
    SetRectRegion(within, &box);
    SectRegion(saved_, within, within);
    SetClipRegion(within);
    FreeRegion(within);
  }
  // A copy would restore the clip twice and free the same region twice.
  ClipKeeper(const ClipKeeper&) = delete;
  ClipKeeper& operator=(const ClipKeeper&) = delete;

 private:
  RgnHandle saved_;
};

// Deep means 8 bits per pixel or more, with deepColor set.
bool DeepPort(const VTAreaContext& c) { return c.deepColor && c.colorDepth > 7; }

// Ticks along one ruler: f = trunc(scroll / t - 1), to f + trunc(extent / t
// + 2), at trunc(i * t + origin).
template <typename Draw>
void RulerTicks(int32_t scroll, int32_t extent, int32_t contentStart, int16_t unitKind, Draw draw) {
  const VTRulerScale s = VTRulerScaleOf(unitKind);
  // Starts a tick early and ends late so that labels cut by either edge are still drawn; the
  // ruler's clip trims the rest. With ticks 10 apart, a scroll of 100 and an extent of 200, i runs
  // from 9 to 31.
  const int32_t first = int32_t(std::trunc(scroll / s.tickDistance - 1));
  const int32_t last = first + int32_t(std::trunc(extent / s.tickDistance + 2));
  // Unscrolled, tick 0 falls one pixel before the content's start: 19 for a start of 20.
  const double origin = contentStart - scroll - 1;
  for (int32_t i = first; i <= last; ++i) {
    const int32_t at = int32_t(std::trunc(i * s.tickDistance + origin));
    const bool longTick = i % s.ticksPerLabel == 0;
    // With 5 ticks to a label and a label step of 1, tick 10 is long and shows 2. Short ticks pass
    // 0, which the callers do not draw.
    draw(at, longTick, longTick ? (i / s.ticksPerLabel) * s.labelStep : 0);
  }
}

// Leaves the font, the ink colour and the clip set for the ticks that follow. The ClipKeeper is
// the caller's, so that the clip lasts until the caller has finished.
void PrepareRuler(VTRect ruler, ClipKeeper& clip) {
  const Rect r = VTQDRect(ruler);
  VTFore(kVTBlack);
  OutlineRect(&r);
  const VTRect inside{int16_t(ruler.top + 1), int16_t(ruler.left + 1), int16_t(ruler.bottom - 1),
                      int16_t(ruler.right - 1)};
  const Rect in = VTQDRect(inside);
  VTFore(kRulerBack);
  PaintRectArea(&in);
  // Narrowed after the frame is drawn, so ticks and digits cannot run over it.
  clip.Within(inside);
  VTSmallFont();
  VTFore(kRulerInk);
}

}  // namespace

bool VTLook3D(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  // The option bit for the flat look wins over any relief value.
  return c.reliefValue != 0 && (c.areaOptions & kFlatLookOption) == 0;
}

void VTDrawHRuler(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  ClipKeeper clip;
  PrepareRuler(c.hRulerRect, clip);
  const int16_t bottom = c.contentRect.bottom;
  RulerTicks(c.hScroll[1], c.contentRect.right - c.contentRect.left, c.contentRect.left,
             VTDoc(c.document)->unitKind, [&](int32_t x, bool longTick, int32_t label) {
               // Ticks hang down from the content's bottom edge, and the digits sit beside the
               // long ones.
               VTLine(x, bottom, x, bottom + (longTick ? 5 : 2) - 1);
               if (longTick) DrawNumber(label, x + 2, bottom + 13);
             });
  VTFore(kVTBlack);
}

void VTDrawVRuler(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  ClipKeeper clip;
  PrepareRuler(c.vRulerRect, clip);
  const int16_t left = c.vRulerRect.left;
  RulerTicks(c.vScroll[1], c.contentRect.bottom - c.contentRect.top, c.contentRect.top,
             VTDoc(c.document)->unitKind, [&](int32_t y, bool longTick, int32_t label) {
               VTLine(left, y, left + (longTick ? 5 : 2) - 1, y);
               if (longTick) DrawNumber(label, left + 7, y + 9);
             });
  VTFore(kVTBlack);
}

void VTDrawRulerCorner(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  // Takes its height from the horizontal ruler and its width from the vertical one, each less a
  // pixel for the frame.
  const Rect r{int16_t(c.hRulerRect.top + 1), int16_t(c.vRulerRect.left + 1), int16_t(c.hRulerRect.bottom - 1),
               int16_t(c.vRulerRect.right - 1)};
  VTFore(kRulerBack);
  PaintRectArea(&r);
  VTFore(kVTBlack);
}

// Puts a small triangle into the top left corner, at most 20 wide and 10 high: a rectangle 60 by 8
// gets one of 20 by 8.
void VTDrawScriptMark(VTRect r, bool look3D) {
  RGBColor kept;
  GetForeRGB(&kept);
  const int16_t across = int16_t(std::min(r.right - r.left, 20)), down = int16_t(std::min(r.bottom - r.top, 10));
  // The first corner is repeated at the end to close the outline.
  const Point corners[4] = {{r.top, r.left}, {r.top, int16_t(r.left + across)}, {int16_t(r.top + down), r.left},
                            {r.top, r.left}};
  PolyHandle triangle = MakePolygon(corners, 4);
  // Leaves before the colour is changed, so there is nothing to restore.
  if (triangle == nullptr) return;
  VTFore(kMarkFill);
  if (look3D) {
    PaintPolygonArea(triangle);
  } else {
    PenState pen;
    SavePenState(&pen);
    // The flat look fills with the pen's present pattern, where the relief look paints the area.
    FillPolygonPattern(triangle, &pen.penPattern);
  }
  // The caller's colour comes back before the outline, which is thus drawn in it rather than in
  // the fill grey.
  SetForeRGB(&kept);
  OutlinePolygon(triangle);
  DisposePolygon(triangle);
}

void VTDrawGuides(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  const VTReportDocument* d = VTDoc(c.document);
  Handle list = d->guideList;
  if (list == nullptr || HandleByteSize(list) < 4) return;
  int32_t count;
  std::memcpy(&count, *list, 4);
  // The stored count is held to what the handle really contains: 20 bytes have room for 4 guides
  // after the count, even if it says more.
  count = std::clamp<int32_t>(count, 0, (HandleByteSize(list) - 4) / 4);
  SetClassicForeColor(kGuideColour);
  const Pattern p = VTOwnPattern(3);
  SetPenPattern(&p);
  const VTRect b = d->layoutBounds;
  for (int32_t i = 0; i < count; ++i) {
    int16_t vh[2];
    std::memcpy(vh, *list + 4 + 4 * i, 4);
    // A guide is a pair of vertical and horizontal position, of which one is used: 120, 0 is a
    // horizontal line at 120 and 0, 200 a vertical one at 200. A pair of 0, 0 draws nothing.
    if (vh[0] >= 1) VTLine(b.left, vh[0], b.right - 3, vh[0]);
    else if (vh[1] > 0) VTLine(vh[1], b.top, vh[1], b.bottom - 3);
  }
  VTFore(kVTBlack);
  ResetPen();
}

void VTDrawSectionBars(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  const VTReportDocument* d = VTDoc(c.document);
  if (d->sectionTable == nullptr) return;
  const bool look = VTLook3D(context);
  const VTRect b = d->layoutBounds;
  VTSmallFont();
  for (int16_t s = 0; s < kVTSectionCount; ++s) {
    // Fetched anew for each section, as the drawing calls in between may move the table's block.
    const VTSectionTable* t = VTSections(d->sectionTable);
    const VTSectionRecord& r = t->records[s];
    if (!r.sectionActive) continue;
    // The label is a Pascal string: its first byte is the length and the text starts at the
    // second.
    const uint8_t* label = t->labels[s].text;
    if (look) VTFore(kBarLine);
    else SetClassicForeColor(kFlatBarColour);
    VTLine(b.left, r.markerRect.top, b.right - 3, r.markerRect.top);
    VTRect tab = r.markerRect;
    // The 8 extra pixels are 4 on each side of the text, matching the pen start at left + 4. A
    // label 52 wide makes a tab of 60.
    tab.right = int16_t(tab.left + MeasureTextRun(label + 1, 0, label[0]) + 8);
    if (look) {
      // Moved down by one so that the relief tab lies below the section's line instead of covering
      // it.
      tab.top = int16_t(tab.top + 1);
      tab.bottom = int16_t(tab.bottom + 1);
      const Rect box = VTQDRect(tab);
      EraseRectArea(&box);
      VTFore(kBarTab);
      PaintRectArea(&box);
      VTDrawFrame(tab, 2);
      VTFore(kBarText);
    } else {
      const Rect box = VTQDRect(tab);
      EraseRectArea(&box);
      OutlineRect(&box);
    }
    // For a marker that ends at 30 the flat text stands at 27. In relief the bottom is already 31
    // and the text stands at 30.
    MovePenTo(int16_t(tab.left + 4), int16_t(tab.bottom - 3 + (look ? 2 : 0)));
    if (label[0] > 0) DrawTextRun(label + 1, 0, label[0]);
    if (VTHasScriptTexts(r.sectionExtras)) VTDrawScriptMark(tab, look);
  }
  VTFore(kVTBlack);
}

// Paints from back to front: page, grid, margins, objects, section bars, guides, selection
// handles. Later layers cover earlier ones, so the order decides what stays visible.
void VTRebuildContent(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->offscreen == nullptr) return;
  VTBeginOffscreen(context);
  c = VTContext(context);
  VTFore(kVTBlack);
  SetBackRGB(&kVTWhite);
  {
    // The enclosing block ends before VTEndOffscreen, so the clip is restored while the offscreen
    // port is still current.
    ClipKeeper clip;
    const Rect world = c->offscreen->portRect;
    ClipToRect(&world);
    EraseRectArea(&world);
    const VTReportDocument* d = VTDoc(c->document);
    const VTRect b = d->layoutBounds;
    // One pixel outside the layout bounds, so the frame takes no room from the page itself.
    const Rect page{int16_t(b.top - 1), int16_t(b.left - 1), int16_t(b.bottom + 1), int16_t(b.right + 1)};
    OutlineRect(&page);
    if (d->usePaperRect) {
      VTLine(b.left, b.bottom + 1, b.right + 1, b.bottom + 1);
      VTLine(b.right + 1, b.top, b.right + 1, b.bottom + 1);
    }
    const bool look = VTLook3D(context);
    // The test for a positive step also keeps the loops below finite: with a step of 0 they would
    // never reach the page's edge.
    if (d->showGrid && d->unitStep > 0) {
      // Only a deep port takes the look's grid colour; another draws the
      // grid in the port's own.
      if (DeepPort(*c) && look) {
        VTFore(kGrid3D);
      } else if (DeepPort(*c)) {
        VTFore(kRulerInk);
        const Pattern p = VTSystemPattern(26);
        SetPenPattern(&p);
      }
      for (int k = 1;; ++k) {
        // Each position is multiplied out from k, so cut-off fractions do not add up. From 0, a
        // step of 28.35 gives 28, 56 and 85, where adding truncated steps would give 84.
        const int x = int(b.left + k * d->unitStep);
        if (x >= b.right - 1) break;
        VTLine(x, b.top + 1, x, b.bottom - 2);
      }
      for (int k = 1;; ++k) {
        const int y = int(b.top + k * d->unitStep);
        if (y >= b.bottom - 1) break;
        VTLine(b.left + 1, y, b.right - 2, y);
      }
      VTFore(kVTBlack);
      ResetPen();
    }
    if (d->usePaperRect && d->showMargins) {
      if (look) {
        VTFore(kMargin3D);
      } else {
        SetClassicForeColor(kMarginColour);
        const Pattern p = VTOwnPattern(1);
        SetPenPattern(&p);
      }
      const int top = b.top + d->marginTop, bottom = b.bottom - d->marginBottom;
      const int left = b.left + d->marginLeft, right = b.right - d->marginRight;
      // Each margin is two pixels thick and grows outwards: with a page top of 0 and a margin of
      // 36 the lines lie at 36 and 35.
      for (int y : {top, top - 1, bottom, bottom + 1}) VTLine(b.left, y, b.right - 1, y);
      for (int x : {left, left - 1, right, right + 1}) VTLine(x, b.top, x, b.bottom - 1);
      VTFore(kVTBlack);
      ResetPen();
    }
    VTDrawObjects(context);
    // Read again since drawing the objects may have moved the context's block.
    c = VTContext(context);
    if (VTDoc(c->document)->sectionBarsShown) VTDrawSectionBars(context);
    if (VTDoc(c->document)->guidesShown) VTDrawGuides(context);
    VTDrawSelectionHandles(context);
  }
  VTEndOffscreen(context);
  // Cleared last, once the image is complete. Without an offscreen world the function has returned
  // earlier and the flag stays set.
  VTContext(context)->contentChanged = 0;
}

void VTShowContent(Handle context) {
  VTAreaContext* c = VTContext(context);
  // The message goes to whatever port is current, because the area's own port may be the one that
  // is null.
  if (c->offscreen == nullptr || c->port == nullptr) {
    const Rect r = VTQDRect(c->contentRect);
    EraseRectArea(&r);
    VTSmallFont(1);
    VTFore(kVTBlack);
    static const char kFirst[] = "Error - Out of memory", kSecond[] = "Cannot create offscreen GWorld";
    MovePenTo(int16_t(r.left + 10), int16_t(r.top + 18));
    DrawTextRun(kFirst, 0, int16_t(sizeof kFirst - 1));
    MovePenTo(int16_t(r.left + 10), int16_t(r.top + 30));
    DrawTextRun(kSecond, 0, int16_t(sizeof kSecond - 1));
    VTSmallFont();
    return;
  }
  if (c->contentChanged) VTRebuildContent(context);
  c = VTContext(context);
  // Set after the rebuild, which draws offscreen, and before the ClipKeeper, which has to save the
  // clip of this port.
  SetCurrentPort(c->port);
  const VTRect to = c->contentRect;
  // The two steps cancel the window position: with the content at 30 and a scroll of 100, dh is 70
  // and the source starts at 100. The scroll value is thus the offscreen coordinate of the view's
  // left or top side.
  const int16_t dh = int16_t(c->hScroll[1] - to.left), dv = int16_t(c->vScroll[1] - to.top);
  const Rect source{int16_t(to.top + dv), int16_t(to.left + dh), int16_t(to.bottom + dv), int16_t(to.right + dh)};
  const Rect destination = VTQDRect(to);
  // QuickDraw's bit copy tints the image with the port's colours; black on white leaves it
  // unchanged.
  VTFore(kVTBlack);
  SetBackRGB(&kVTWhite);
  ClipKeeper clip;
  clip.Within(to);
  BitMap* pixels = OffscreenPixels(c->offscreen);
  // The pixels must stay locked for the length of the copy, as their memory could otherwise move.
  LockOffscreenPixels(pixels);
  CopyBitmapArea(pixels, &c->port->portBits, &source, &destination, 0, nullptr);
  UnlockOffscreenPixels(pixels);
}

// The copy scales the whole world into the preview rectangle. It does not look at contentChanged,
// so the world must already hold the page that is wanted.
void VTCopyWholePage(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  if (c.offscreen == nullptr) return;
  BitMap* pixels = OffscreenPixels(c.offscreen);
  const Rect world = c.offscreen->portRect;
  const Rect to = VTQDRect(c.previewPageRect);
  LockOffscreenPixels(pixels);
  CopyBitmapArea(pixels, &CurrentPort()->portBits, &world, &to, 0, nullptr);
  UnlockOffscreenPixels(pixels);
}

void VTDrawWholePage(Handle context) {
  const VTRect p = VTContext(context)->previewPageRect;
  // Frame and shadow lie outside the page rectangle, so the copy that follows does not cover the
  // frame.
  const Rect frame{int16_t(p.top - 1), int16_t(p.left - 1), int16_t(p.bottom + 1), int16_t(p.right + 1)};
  VTFore(kVTBlack);
  OutlineRect(&frame);
  VTLine(p.left, p.bottom + 1, p.right + 1, p.bottom + 1);
  VTLine(p.right + 1, p.top, p.right + 1, p.bottom + 1);
  VTCopyWholePage(context);
}

void VTDrawActualSizePage(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  Rect destination = VTQDRect(c.contentRect);
  if (c.offscreen == nullptr) {
    EraseRectArea(&destination);
    return;
  }
  const int16_t width = int16_t(c.contentRect.right - c.contentRect.left);
  const int16_t height = int16_t(c.contentRect.bottom - c.contentRect.top);
  Rect source{int16_t(c.vScroll[1]), int16_t(c.hScroll[1]), int16_t(c.vScroll[1] + height),
              int16_t(c.hScroll[1] + width)};
  const VTRect paper = VTPaperRect(VTDoc(c.document)->printRecord);
  const int16_t pageRight = int16_t(paper.right - paper.left), pageBottom = int16_t(paper.bottom - paper.top);
  bool cutRight = false, cutBottom = false;
  // Source and destination are cut by the same amount, which keeps the copy at full size. With a
  // page 600 wide, a scroll of 300 and a view of 400, the source ends at 600 instead of 700 and
  // the destination is 300 wide.
  if (pageRight < source.right) {
    destination.right = int16_t(destination.left + (pageRight - source.left));
    source.right = pageRight;
    cutRight = true;
  }
  if (pageBottom < source.bottom) {
    destination.bottom = int16_t(destination.top + (pageBottom - source.top));
    source.bottom = pageBottom;
    cutBottom = true;
  }
  BitMap* pixels = OffscreenPixels(c.offscreen);
  LockOffscreenPixels(pixels);
  CopyBitmapArea(pixels, &CurrentPort()->portBits, &source, &destination, 0, nullptr);
  UnlockOffscreenPixels(pixels);
  // The page's edge and its shadow where the paper ends inside the view.
  VTFore(kVTBlack);
  // An edge is drawn just where the page was cut; a page that runs on beyond the view shows none.
  if (cutRight) {
    VTLine(destination.right, destination.top, destination.right, destination.bottom);
    VTLine(destination.right + 1, destination.top + 1, destination.right + 1, destination.bottom);
  }
  if (cutBottom) {
    VTLine(destination.left, destination.bottom, destination.right, destination.bottom);
    VTLine(destination.left + 1, destination.bottom + 1, destination.right, destination.bottom + 1);
  }
}

void VTShowPreviewPage(Handle context) {
  VTAreaContext* c = VTContext(context);
  ClipKeeper clip;
  clip.Within(c->contentRect);
  // Fills the surroundings of the page with the ruler grey, then gives the port its own background
  // back for the erasing and copying below.
  if (c->eraseFirst) {
    RGBColor kept;
    GetBackRGB(&kept);
    SetBackRGB(&kRulerBack);
    const Rect r = VTQDRect(c->contentRect);
    EraseRectArea(&r);
    SetBackRGB(&kept);
  }
  // While pages are being produced the offscreen image is not shown; an empty framed page with
  // VTDrawPageFill's drawing stands in its place.
  if (c->pagesInProduction != 0) {
    const VTRect p = c->previewPageRect;
    const Rect page = VTQDRect(p);
    EraseRectArea(&page);
    const Rect frame{int16_t(p.top - 1), int16_t(p.left - 1), int16_t(p.bottom + 1), int16_t(p.right + 1)};
    VTFore(kVTBlack);
    OutlineRect(&frame);
    VTLine(p.left, p.bottom + 1, p.right + 1, p.bottom + 1);
    VTLine(p.right + 1, p.top, p.right + 1, p.bottom + 1);
    VTDrawPageFill(context);
  } else if (c->previewZoom == 1) {
    VTDrawWholePage(context);
  } else {
    VTDrawActualSizePage(context);
  }
}

// Wipes the world without touching contentChanged, so if that flag is clear VTShowContent would
// copy the blank image as it is.
void VTClearOffscreen(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->offscreen == nullptr) return;
  VTBeginOffscreen(context);
  c = VTContext(context);
  VTFore(kVTBlack);
  SetBackRGB(&kVTWhite);
  // Must come before portRect is read: moving the origin shifts that rectangle, and the clip and
  // the erasing use its coordinates.
  SetPortOrigin(0, 0);
  const Rect world = c->offscreen->portRect;
  ClipToRect(&world);
  EraseRectArea(&world);
  VTEndOffscreen(context);
}
