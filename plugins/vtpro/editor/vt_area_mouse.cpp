// The mouse in a report area: clicks dispatched to the editor's parts, the
// cursor over each part, and the palette's tool tips. Tracking loops poll
// the layer's mouse; a button already released when the click arrives
// gives the click's outcome at once.
#include <algorithm>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_area_window.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_guides.h"
#include "plugins/vtpro/editor/vt_markers.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_objects.h"
#include "plugins/vtpro/editor/vt_scrolling.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_palette.h"
#include "plugins/vtpro/editor/vt_preview.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/editor/vt_tracking.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"

namespace {

// The shift, option and control masks hold two bits, so a modifier is tested for a nonzero result
// and not for equality with the mask.
constexpr uint16_t kShiftMask = 0x2200, kCommandMask = 0x0100, kOptionMask = 0x4800, kControlMask = 0x9000;
// The numbers run without a gap from 1 to 30: preview buttons 1 to 6, tools 7 to 14, font and size
// 15 and 16, styles 17 to 22, alignment 23 to 25, then five single controls. They are also the
// 1-based places in the package's tipStrings, so the order here must match that list.
constexpr int16_t kFirstPreviewTip = 1, kFirstToolTip = 7, kFontTip = 15, kSizeTip = 16, kFirstStyleTip = 17,
                  kFirstAlignTip = 23, kFramePatternTip = 26, kForeColourTip = 27, kLineWidthTip = 28,
                  kFillPatternTip = 29, kBackColourTip = 30;
constexpr uint32_t kTipDelayTicks = 30;
constexpr int16_t kToolCount = 8, kDrawingTools = 6;
constexpr int16_t kCursorHand = 18001, kCursorMarker = 18002, kCursorResize = 18003, kCursorZoomIn = 18004,
                  kCursorZoomOut = 18005, kCursorCross = 18009;
constexpr int32_t kEventControlClick = 6, kEventClick = 7, kEventChanged = 8;

// Top and left belong to the rectangle, bottom and right do not: with left 10 and right 20, 19 is
// inside and 20 is outside. Neighbours sharing an edge never both claim a point, and an empty
// rectangle claims none.
bool InZone(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

class PortScope {
 public:
  // A null port leaves the current port in place; the destructor puts back the port found here in
  // either case.
  explicit PortScope(GrafPtr port) : kept_(CurrentPort()) {
    if (port) SetCurrentPort(port);
  }
  ~PortScope() { SetCurrentPort(kept_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  GrafPtr kept_;
};

// Compares with the click last stored by RecordClick, so it must run before this click is
// recorded. A move of 3 on either axis still counts, 4 does not.
bool IsDoubleClick(const VTAreaContext& c, const EventRecord& e) {
  return std::abs(e.point.h - c.lastClickPoint.h) < 4 && std::abs(e.point.v - c.lastClickPoint.v) < 4 &&
         e.ticks - c.lastClickTime < DoubleClickTicks();
}

void RecordClick(Handle context, const EventRecord& e) {
  VTAreaContext* c = VTContext(context);
  c->lastClickPoint = e.point;
  c->lastClickTime = e.ticks;
}

// The first zone that matches takes the click, so where the preview button and the menu strip
// cover the same point, the button wins. After a tracking call the context is looked up again
// through its handle instead of using c.
void MouseOutsideContent(const EventRecord& e, Handle context) {
  VTAreaContext* c = VTContext(context);
  const Point p = e.point;
  if (c->showVScroll && c->vScrollEnabled && InZone(p, c->vScrollRect)) {
    VTTrackVerticalScrollBar(context, e);
    return;
  }
  if (c->showHScroll && c->hScrollEnabled && InZone(p, c->hScrollRect)) {
    VTTrackHorizontalScrollBar(context, e);
    return;
  }
  if (c->showPreviewButton && c->showMenuStrip && InZone(p, VTPreviewButtonRect(*c))) {
    VTTrackPreviewButton(context);
    return;
  }
  if (c->showMenuStrip && InZone(p, VTMenuStripRect(*c))) {
    VTTrackMenuStrip(context, p);
    VTSyncPalette(context, true);
    VTUpdateScrollRanges(VTContext(context));
    return;
  }
  if (c->showPalette && InZone(p, VTPaletteBandRect(*c))) {
    if (c->viewMode == kVTDesignView) {
      VTPaletteClick(e, context);
      VTSendObjectEvent(context, -1, kEventChanged);
    } else {
      VTPreviewToolBarClick(e, context);
    }
    VTUpdateScrollRanges(VTContext(context));
    return;
  }
  // New guides come out of the rulers.
  if (c->showRulers && VTDoc(c->document)->guidesShown) {
    if (InZone(p, c->hRulerRect)) (void)VTDragHGuide(context, -1);
    else if (InZone(p, c->vRulerRect)) (void)VTDragVGuide(context, -1);
  }
}

// Part 0 is the object's body; another part is a handle to drag. The click is recorded last on
// both paths, because the double-click test needs the previous one.
void ClickOnObject(const EventRecord& e, Handle context, int32_t index, int16_t part) {
  const bool shift = e.modifiers & kShiftMask, control = e.modifiers & kControlMask;
  Handle list = VTDoc(VTContext(context)->document)->objectList;
  if (part != 0) {
    // A corner: the line's end or the object's size follows the mouse.
    if (VTObjectAt(list, index)->kind == kVTLine) VTTrackLineEnd(e, context, index, part);
    else VTTrackResize(e, context, index, part);
    VTSendObjectEvent(context, index, kEventChanged);
    RecordClick(context, e);
    return;
  }
  bool doubleHandled = false;
  if (shift) {
    // A shift-click can leave the object unselected, which is why its flag is read afresh further
    // down before a move starts.
    VTSelectObject(context, index, false, true);
    VTSyncPalette(context, true);
  } else {
    // A press on an object that is already selected keeps the others selected. VTTrackMove is
    // given no index, so clearing the selection here would lose what the user meant to drag.
    if (!VTObjectAt(list, index)->selected) VTDeselectAll(context, false);
    VTSelectObject(context, index, false, false);
    VTSyncPalette(context, true);
    if (IsDoubleClick(*VTContext(context), e)) {
      if (control) VTEditObjectPosition(context, index);
      else VTEditObject(context, index);
      VTSendObjectEvent(context, index, kEventChanged);
      doubleHandled = true;
    }
  }
  if (!doubleHandled) {
    if (VTObjectAt(list, index)->selected) {
      // With control held nothing is dragged, and the event sent is 6 instead of 7.
      if (!control) VTTrackMove(e, context);
      VTSendObjectEvent(context, index, control ? kEventControlClick : kEventClick);
    } else {
      VTSendObjectEvent(context, -1, kEventChanged);
    }
  }
  RecordClick(context, e);
}

// The order of the tests sets the priority: hand scrolling in any view, then the preview, then in
// design view section markers, guides, objects and last the empty page.
void ClickInContent(const EventRecord& e, Handle context) {
  VTAreaContext* c = VTContext(context);
  c->contentChanged = c->redrawAll = 1;
  if ((e.modifiers & kCommandMask) && (e.modifiers & kOptionMask)) {
    VTTrackHandScroll(context, e);
    return;
  }
  if (c->viewMode == kVTPreviewView) {
    VTPreviewClick(e.point, context);
    return;
  }
  if (c->viewMode != kVTDesignView) return;
  int16_t section;
  if (VTSectionMarkerAt(context, e.point, &section)) {
    // The first click of a pair goes to the drag and is recorded below, so that the second can
    // open the options.
    if (IsDoubleClick(*VTContext(context), e)) (void)VTEditSectionOptions(context, section);
    else (void)VTDragSectionMarker(context, e, section);
    RecordClick(context, e);
    return;
  }
  if (VTGuideAt(context, e.point)) {
    VTClickGuide(e, context);
    return;
  }
  int32_t index;
  int16_t part;
  const bool shift = e.modifiers & kShiftMask;
  // Objects are hit only with tool 0. With a drawing tool chosen, a press on top of an object
  // starts a new rectangle instead.
  if (c->currentTool == 0 && VTHitTestObjects(context, e.point, &index, &part, e.modifiers & kCommandMask)) {
    ClickOnObject(e, context, index, part);
    return;
  }
  if (c->currentTool == 0) {
    if (!shift) {
      VTDeselectAll(context, false);
      VTSendObjectEvent(context, -1, kEventChanged);
    }
    VTSyncPalette(context, true);
  }
  VTRect r;
  // Tracking decides between a drag and a plain click. With tool 3, a spanned rectangle creates an
  // object and, unless the tool is sticky, returns to tool 0; a plain click leaves by the last
  // branch with no event, and tool 3 stays chosen.
  const bool spanned = VTTrackNewRect(e, context, &r) != 0;
  c = VTContext(context);
  if (spanned && c->currentTool >= 1 && c->currentTool <= kDrawingTools) {
    VTCreateObjectFromTool(context, r);
    if (!VTContext(context)->stickyTool) VTSetTool(context, 0);
  } else if (spanned && c->currentTool == 0) {
    VTSelectInRect(context, r, false, shift);
  } else if (c->currentTool == 0) {
    VTDeselectAll(context, false);
  } else {
    return;
  }
  VTSyncPalette(context, true);
  VTSendObjectEvent(context, -1, kEventChanged);
  c = VTContext(context);
  // Set again so that the redraw request stands whatever the calls since the first setting did to
  // the flags.
  c->contentChanged = c->redrawAll = 1;
}

// The palette band's tip zone under the point: its number and rectangle;
// 0 outside every zone, -1 inside the style segment between its buttons.
int16_t TipZoneAt(const VTAreaContext& c, Point p, VTRect* zone) {
  // Each test stores its rectangle in *zone before trying it, so after a result of 0 or -1 *zone
  // holds a leftover and must not be used.
  if (c.viewMode == kVTPreviewView) {
    for (int16_t n = 0; n < 6; ++n)
      if (InZone(p, *zone = VTPreviewToolButtonRect(c, n))) return int16_t(kFirstPreviewTip + n);
    return 0;
  }
  const VTRect band = VTPaletteBandRect(c);
  for (int16_t n = 0; n < kToolCount; ++n)
    if (InZone(p, *zone = VTToolRectAt(band.top, band.left, n))) return int16_t(kFirstToolTip + n);
  if (InZone(p, *zone = VTPaletteControlRect(c, kVTFontPopUp))) return kFontTip;
  if (InZone(p, *zone = VTPaletteControlRect(c, kVTSizePopUp))) return kSizeTip;
  // Kept apart from *zone, since the loop overwrites *zone while it still needs the whole segment
  // to place the buttons.
  const VTRect segment = VTPaletteControlRect(c, kVTStyleButtons);
  if (InZone(p, segment)) {
    for (int16_t n = 0; n < 6; ++n)
      if (InZone(p, *zone = VTStyleButtonRect(segment, n))) return int16_t(kFirstStyleTip + n);
    // Between style buttons the answer differs from 0 so that PaletteTips neither shows a tip nor
    // forgets the current one, and crossing a gap does not restart the wait by itself.
    return -1;
  }
  // Alignment buttons count from 1, hence the subtraction: button 2 gives 23 + 2 - 1 = 24.
  for (int16_t n = 1; n <= 3; ++n)
    if (InZone(p, *zone = VTAlignmentButtonRect(c, n))) return int16_t(kFirstAlignTip + n - 1);
  if (InZone(p, *zone = VTPaletteControlRect(c, kVTFramePattern))) return kFramePatternTip;
  if (InZone(p, *zone = VTPaletteControlRect(c, kVTForeColor))) return kForeColourTip;
  if (InZone(p, *zone = VTPaletteControlRect(c, kVTLineWidth))) return kLineWidthTip;
  if (InZone(p, *zone = VTPaletteControlRect(c, kVTFillPattern))) return kFillPatternTip;
  if (InZone(p, *zone = VTPaletteControlRect(c, kVTBackColor))) return kBackColourTip;
  return 0;
}

// The tip state lives in the package and is shared by its areas. Once cleared, the next zone
// entered starts its delay from the beginning.
void ForgetTip(Handle package) {
  VTPackageGlobals* g = VTPackage(package);
  g->tipArea = nullptr;
  g->tipNumber = 0;
  g->tipShown = 0;
}

bool HostShowsTips() {
  if (VTHostVersion() < 0x600) return false;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // The field carries the request in and the answer out; starting at -1, it cannot read as on (1)
  // if the host leaves it alone.
  b.long1 = -1;
  return VTSendHost(EX_HOST_SWITCH_GET, &b) == 0 && b.long1 == 1;
}

void PaletteTips(const EventRecord& e, Handle context) {
  const VTAreaContext& c = *VTContext(context);
  const Handle package = c.package;
  if (!c.showPalette || VTPackage(package)->tipStrings == nullptr) return;
  VTRect zone{};
  // When the host's tips are off the number is 0, so a tip already waiting is dropped as if the
  // mouse had left the zones.
  const int16_t number = HostShowsTips() ? TipZoneAt(c, e.point, &zone) : 0;
  if (number > 0) VTShowToolTip(zone, number, context);
  else if (number == 0) ForgetTip(package);
}

}  // namespace

// Meant to be called repeatedly while the mouse rests. The first call for an area and number only
// starts the clock; a later one shows the tip, once. Started at tick 1000, it is still held back
// at 1030 and shows from 1031.
void VTShowToolTip(VTRect zone, int16_t number, Handle context) {
  Handle package = VTContext(context)->package;
  VTPackageGlobals* g = VTPackage(package);
  if (number < 1 || number > 30 || g->tipStrings == nullptr) return;
  const uint32_t now = CurrentTicks();
  if (g->tipArea != context || g->tipNumber != number) {
    g->tipArea = context;
    g->tipNumber = number;
    g->tipTicks = now;
    g->tipShown = 0;
    return;
  }
  // The subtraction is unsigned, so the wait is measured correctly even when the tick count wraps
  // round to zero.
  if (g->tipShown || now - g->tipTicks <= kTipDelayTicks) return;
  // Marked before the string is looked up, so an unusable list is not searched again at every
  // event in the same zone.
  g->tipShown = 1;
  Handle list = g->tipStrings;
  const int32_t size = HandleByteSize(list);
  if (size < 2) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
  // The list starts with a two-byte count, high byte first, followed by strings that each begin
  // with a length byte.
  if (((bytes[0] << 8) | bytes[1]) < number) return;
  int32_t at = 2;
  // Steps over the earlier strings. For number 3 behind strings of 4 and 6 bytes, the offset goes
  // 2, 7, 14. The size check stops the walk before a length byte outside the handle is read.
  for (int16_t i = 1; i < number && at < size; ++i) at += 1 + bytes[at];
  // The string must lie wholly within the handle, its length byte included.
  if (at >= size || at + 1 + bytes[at] > size) return;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.text2[0] = uint8_t(std::min<int>(bytes[at], int(sizeof b.text2) - 1));
  std::memcpy(b.text2 + 1, bytes + at + 1, b.text2[0]);
  Rect hot = VTQDRect(zone);
  // The host gets the address of a local rectangle, which is valid only until this function
  // returns.
  b.long1 = reinterpret_cast<intptr_t>(&hot);
  (void)VTSendHost(EX_HELP_TIP_SHOW, &b);
}

void VTAreaCursor(EventRecord* event, Handle context) {
  VTAreaContext* c = VTContext(context);
  const Point p = event->point;
  const uint16_t m = event->modifiers;
  const bool hand = (m & kCommandMask) && (m & kOptionMask);
  const Handle package = c->package;
  // Entering the content ends a palette tip. The tests then follow the order ClickInContent uses,
  // hand first and section marker next, so the cursor announces what a press would do there.
  if (InZone(p, c->contentRect)) {
    ForgetTip(package);
    if (c->viewMode == kVTPreviewView) {
      if (c->previewZoom == 1 && InZone(p, c->previewPageRect)) VTSetPackageCursor(package, kCursorZoomIn);
      else if (c->previewZoom == 2) VTSetPackageCursor(package, hand ? kCursorHand : kCursorZoomOut);
      else SetArrowCursor();
      return;
    }
    if (hand) {
      VTSetPackageCursor(package, kCursorHand);
    } else if (int16_t section; VTSectionMarkerAt(context, p, &section)) {
      VTSetPackageCursor(package, kCursorMarker);
    } else if (c->currentTool == 0) {
      int32_t index;
      int16_t part;
      // An object's body keeps the arrow; a nonzero part shows the cross for a line's end and the
      // resize cursor for other kinds.
      if (VTHitTestObjects(context, p, &index, &part) && part != 0) {
        const bool line = VTObjectAt(VTDoc(c->document)->objectList, index)->kind == kVTLine;
        VTSetPackageCursor(package, line ? kCursorCross : kCursorResize);
      } else {
        SetArrowCursor();
      }
    } else {
      VTSetPackageCursor(package, kCursorCross);
    }
    return;
  }
  SetArrowCursor();
  if (event->kind == 18) PaletteTips(*event, context);
}

void VTAreaMouseDown(EventRecord* event, Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->inputLocked) return;
  // The handlers below draw and track in the area's port; the scope gives the caller's port back
  // on return.
  PortScope scope(c->port);
  if (InZone(event->point, c->contentRect)) ClickInContent(*event, context);
  else MouseOutsideContent(*event, context);
}
