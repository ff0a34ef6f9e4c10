// Guides: the list operations, their exclusive-or lines, the drags out of
// the rulers and across the content, and the hit test.
#include "plugins/vtpro/editor/vt_guides.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_edit_links.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"

namespace {

constexpr int16_t kGuidePenXor = 10, kGuideCursor = 18000, kGuideLinePattern = 4, kGuideScrollStep = 10;

bool GuideInRect(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// Writes 4 bytes at 4 + 4 * index without a bound check, so callers pass an index inside the list
// or grow the block first.
void WriteGuideEntry(Handle list, int32_t index, int16_t v, int16_t h) {
  const int16_t vh[2] = {v, h};
  std::memcpy(*list + 4 + 4 * index, vh, 4);
}

void SetGuideCount(Handle list, int32_t count) { std::memcpy(*list, &count, 4); }

// The guide list of the area's report, made when the report has none.
Handle GuideListOf(Handle context) {
  VTReportDocument* d = VTDoc(VTContext(context)->document);
  if (d->guideList == nullptr) {
    // Making a list allocates and can move blocks, so the document is looked up again for the
    // store instead of going through `d`.
    Handle fresh = VTNewGuideList();
    VTDoc(VTContext(context)->document)->guideList = fresh;
  }
  return VTDoc(VTContext(context)->document)->guideList;
}

// One step of the drag's autoscroll on one axis: towards the minimum by 10
// (or what is left) when `back`, towards the maximum when `forward`. True
// when the position moved.
bool GuideAutoscroll(int32_t* bar, bool back, bool forward) {
  if (back && bar[1] > bar[0]) {
    bar[1] -= std::min<int32_t>(kGuideScrollStep, bar[1] - bar[0]);
    return true;
  }
  if (forward && bar[1] < bar[2]) {
    bar[1] += std::min<int32_t>(kGuideScrollStep, bar[2] - bar[1]);
    return true;
  }
  return false;
}

// The drag of one guide; `vertical` for a vertical guide.
int16_t DragGuideLine(Handle context, int32_t index, bool vertical) {
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  const Pattern pattern = VTSystemPattern(kGuideLinePattern);
  VTSetPackageCursor(VTContext(context)->package, kGuideCursor);
  // `shown` is true exactly while an exclusive-or line stands on screen at `at`. Each later draw
  // depends on that: drawing at the same place removes the line, so an unpaired call would leave a
  // stray one behind.
  bool shown = false;
  int16_t at = 0;  // the shown line's window position
  // A guide being moved shows where it is until the mouse says otherwise:
  // a click released at once leaves it in its place.
  int16_t v0, h0;
  if (index >= 0 && VTGuideEntry(VTDoc(VTContext(context)->document)->guideList, index, &v0, &h0)) {
    const Point w = VTLayoutToWindow(*VTContext(context), Point{v0, h0});
    at = vertical ? w.h : w.v;
    shown = true;
    if (vertical) VTDrawVGuideLine(context, at, pattern);
    else VTDrawHGuideLine(context, at, pattern);
  }
  while (MouseStillDown()) {
    Point mouse;
    GetMousePoint(&mouse);
    VTAreaContext* c = VTContext(context);
    const int16_t along = vertical ? mouse.h : mouse.v;
    if (GuideInRect(mouse, c->contentRect)) {
      // The old line goes before `at` changes, and a mouse that stays on the same row or column
      // draws nothing, which avoids flicker.
      if (!shown || along != at) {
        if (shown) {
          if (vertical) VTDrawVGuideLine(context, at, pattern);
          else VTDrawHGuideLine(context, at, pattern);
        }
        at = along;
        shown = true;
        if (vertical) VTDrawVGuideLine(context, at, pattern);
        else VTDrawHGuideLine(context, at, pattern);
      }
    } else if (shown) {
      if (vertical) VTDrawVGuideLine(context, at, pattern);
      else VTDrawHGuideLine(context, at, pattern);
      // This also decides a release outside the content: with `shown` false, the code after the
      // loop removes an existing guide or makes no new one.
      shown = false;
    }
    c = VTContext(context);
    bool scrolled;
    // The rulers lie below and right of the content, the vertical bar
    // right of its ruler: beyond them the view scrolls on.
    if (vertical) {
      // Between the content's edge and `beyond` the mouse neither shows a line nor scrolls. An
      // absent bar or ruler has an empty rectangle, in which case the content's own edge serves.
      const int16_t beyond = c->vScrollRect.right > c->vScrollRect.left ? c->vScrollRect.right : c->contentRect.right;
      scrolled = GuideAutoscroll(c->hScroll, mouse.h < c->contentRect.left, mouse.h >= beyond);
    } else {
      const int16_t beyond = c->hRulerRect.bottom > c->hRulerRect.top ? c->hRulerRect.bottom : c->contentRect.bottom;
      scrolled = GuideAutoscroll(c->vScroll, mouse.v < c->contentRect.top, mouse.v >= beyond);
    }
    if (scrolled) {
      if (shown) {  // the redrawn content takes the line away
        if (vertical) VTDrawVGuideLine(context, at, pattern);
        else VTDrawHGuideLine(context, at, pattern);
        shown = false;
      }
      // Ranges come first: this call works out the thumb that the track is drawn with further
      // down. Just the ruler and bar of the scrolled axis are redrawn.
      VTUpdateScrollRanges(VTContext(context));
      VTShowContent(context);
      c = VTContext(context);
      if (c->showRulers) {
        if (vertical) VTDrawHRuler(context);
        else VTDrawVRuler(context);
      }
      c = VTContext(context);
      if (vertical) VTDrawHTrack(c->hScrollRect, c->hScroll[3], c->deepColor != 0, c->hScrollEnabled != 0);
      else VTDrawVTrack(c->vScrollRect, c->vScroll[3], c->deepColor != 0, c->vScrollEnabled != 0);
    }
  }

  int16_t placed = 0;
  Handle list = GuideListOf(context);
  if (shown) {
    if (vertical) VTDrawVGuideLine(context, at, pattern);
    else VTDrawHGuideLine(context, at, pattern);
    const VTAreaContext& c = *VTContext(context);
    // Both coordinates get `at`, but just the one across the guide is kept; the other becomes 0,
    // which marks the direction in the list.
    const Point layout = VTWindowToLayout(c, Point{at, at});
    const int16_t v = vertical ? int16_t(0) : layout.v, h = vertical ? layout.h : int16_t(0);
    int32_t found = 0;
    if (list != nullptr && index == -1) {
      VTAddGuide(list, v, h);
      // The lookup decides the result, not the add: a duplicate still counts as placed, while (0,
      // 0) or a list that could not grow gives 0.
      placed = VTFindGuide(list, v, h, &found);
    } else if (list != nullptr && index >= 0 && index < VTGuideCount(list)) {
      // A guide moved onto another one, or onto the edge where no guide
      // can be stored, is one guide less.
      if ((v == 0 && h == 0) || (VTFindGuide(list, v, h, &found) && found != index)) {
        VTRemoveGuide(list, index);
      } else {
        WriteGuideEntry(list, index, v, h);
        placed = 1;
      }
    }
  } else if (list != nullptr && index >= 0) {
    VTRemoveGuide(list, index);
  }
  VTAreaContext* c = VTContext(context);
  if (shown || index >= 0) c->contentDirty = c->contentChanged = c->modified = 1;
  SetArrowCursor();
  ResetPen();
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
  return placed;
}

}  // namespace

void VTFreeGuideList(Handle list) {
  if (list != nullptr) FreeHandle(list);
}

Handle VTCopyGuideList(Handle list) { return list ? VTDuplicate(list) : nullptr; }

int32_t VTGuideCount(Handle list) {
  if (list == nullptr || HandleByteSize(list) < 4) return 0;
  int32_t count;
  std::memcpy(&count, *list, 4);
  // The stored count is limited to the entries the block has room for: 14 bytes hold (14 - 4) / 4
  // = 2, even if the count says 5. The loops and index checks here rely on this to stay inside the
  // block.
  return std::clamp<int32_t>(count, 0, (HandleByteSize(list) - 4) / 4);
}

bool VTGuideEntry(Handle list, int32_t index, int16_t* v, int16_t* h) {
  if (index < 0 || index >= VTGuideCount(list)) return false;
  int16_t vh[2];
  std::memcpy(vh, *list + 4 + 4 * index, 4);
  *v = vh[0];
  *h = vh[1];
  return true;
}

// Index 0 comes back both for a match in the first entry and for no match, so callers go by the
// return value.
int16_t VTFindGuide(Handle list, int16_t v, int16_t h, int32_t* index) {
  *index = 0;
  const int32_t count = VTGuideCount(list);
  for (int32_t i = 0; i < count; ++i) {
    int16_t ev = 0, eh = 0;
    if (!VTGuideEntry(list, i, &ev, &eh)) break;
    if (ev == v && eh == h) {
      *index = i;
      return 1;
    }
  }
  return 0;
}

void VTAddGuide(Handle list, int16_t v, int16_t h) {
  if (list == nullptr || (v == 0 && h == 0)) return;
  int32_t index;
  if (VTFindGuide(list, v, h, &index)) return;
  const int32_t count = VTGuideCount(list);
  // Grow, then write the entry, then the count: a failed resize returns with the list as it was.
  // Two guides take 12 bytes; a third makes it 16 and is written at byte 12.
  ResizeHandle(list, 4 + 4 * (count + 1));
  if (LastMemoryError() != 0) return;
  WriteGuideEntry(list, count, v, h);
  SetGuideCount(list, count + 1);
}

void VTRemoveGuide(Handle list, int32_t index) {
  const int32_t count = VTGuideCount(list);
  if (index < 0 || index >= count) return;
  // Entries close up before the block shrinks, or the last one would be cut off. Removing index 1
  // of 4 moves 8 bytes from offset 12 to offset 8 and leaves a block of 16.
  std::memmove(*list + 4 + 4 * index, *list + 4 + 4 * (index + 1), size_t(4 * (count - index - 1)));
  SetGuideCount(list, count - 1);
  ResizeHandle(list, 4 + 4 * (count - 1));
}

void VTDrawHGuideLine(Handle context, int16_t v, const Pattern& pattern) {
  const VTRect r = VTContext(context)->contentRect;
  SetPenMode(kGuidePenXor);
  SetPenPattern(&pattern);
  // The ends come from contentRect as it is now, so both draws of a pair need the same rectangle
  // and the same pattern to cancel out.
  VTLine(r.left + 1, v, r.right - 2, v);
  ResetPen();
}

void VTDrawVGuideLine(Handle context, int16_t h, const Pattern& pattern) {
  const VTRect r = VTContext(context)->contentRect;
  SetPenMode(kGuidePenXor);
  SetPenPattern(&pattern);
  VTLine(h, r.top + 1, h, r.bottom - 2);
  ResetPen();
}

int16_t VTDragHGuide(Handle context, int32_t index) { return DragGuideLine(context, index, false); }

int16_t VTDragVGuide(Handle context, int32_t index) { return DragGuideLine(context, index, true); }

int16_t VTGuideAt(Handle context, Point window) {
  const VTAreaContext& c = *VTContext(context);
  const VTReportDocument* d = VTDoc(c.document);
  if (!d->guidesShown || d->guidesLocked || !c.showRulers) return 0;
  const Point p = VTWindowToLayout(c, window);
  int32_t index;
  // A match has to be exact to the pixel. Row 0 and column 0 are skipped because the search would
  // be for (0, 0), which is never stored. A null list counts as empty.
  if (p.v != 0 && VTFindGuide(d->guideList, p.v, 0, &index)) return 1;
  return p.h != 0 && VTFindGuide(d->guideList, 0, p.h, &index) ? 1 : 0;
}

void VTClickGuide(const EventRecord& event, Handle context) {
  const VTAreaContext& c = *VTContext(context);
  const VTReportDocument* d = VTDoc(c.document);
  if (d->guidesLocked || !c.showRulers) return;
  const Point p = VTWindowToLayout(c, event.point);
  int32_t index;
  const bool horizontal = p.v != 0 && VTFindGuide(d->guideList, p.v, 0, &index);
  if (!horizontal && !(p.h != 0 && VTFindGuide(d->guideList, 0, p.h, &index))) return;
  // Taken before the drag so that undo can bring the old list back; a result of 0 gives up with no
  // guide changed. `c` and `d` are not used past this point, because the snapshot can move the
  // blocks they point into; `index` is a copy.
  if (VTSaveUndoSnapshot(context, kVTUndoGuides) == 0) return;
  if (horizontal) VTDragHGuide(context, index);
  else VTDragVGuide(context, index);
}
