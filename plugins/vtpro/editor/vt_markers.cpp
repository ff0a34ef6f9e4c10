// Section markers: geometry, activation and compaction of breaks, the tab
// arrangements, the hit test, the drawing and the drag with autoscroll.
#include "plugins/vtpro/editor/vt_markers.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_edit_links.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr int16_t kMarkerCursor = 18002, kMarkerLinePattern = 4, kMarkerScrollStep = 10, kShiftKeyCode = 56;
constexpr uint16_t kMarkerShiftMask = 0x2200;
// Sections are numbered 0 to 15 from the top. Breaks fill slots 1 to 6 and 8 to 13, so 0, 7, 14
// and 15 are never moved by the placing and compacting below.
constexpr int16_t kFirstBreakHeader = 1, kLastBreakHeader = 6, kFirstBreakFooter = 8, kLastBreakFooter = 13,
                  kLastSection = 15;
constexpr RGBColor kMarkerTabColour{0xFFFF, 0xFFFF, 0x9999};

bool MarkerInRect(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// Takes horizontal before vertical, the reverse of Offset in vt_geometry.cpp; swapped arguments
// would still compile.
VTRect MovedRect(VTRect r, int dh, int dv) {
  return {int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

// The tab of section k: its marker rectangle sized by its label.
VTRect MarkerTab(const VTSectionTable& t, int16_t k) {
  VTRect r = t.records[k].markerRect;
  r.right = int16_t(r.left + t.labels[k].width);
  r.bottom = int16_t(r.top + t.labels[k].height);
  return r;
}

// An activated break k takes its place beside `beside`.
void PlaceBreakMarker(VTSectionRecord& k, const VTSectionRecord& beside) {
  VTRect& r = k.markerRect;
  // An inactive break is parked at (0, 0), and a top of 0 is what later tells a fresh break from
  // one that already has its place.
  if (!k.sectionActive) {
    r = MovedRect(r, -r.left, -r.top);
    return;
  }
  if (r.top != 0) return;
  // From (0, 0) the shift is the new position itself: beside a marker with top 120 and right 90,
  // the break lands at top 120, left 100.
  r = MovedRect(r, beside.markerRect.right + 10, beside.markerRect.top);
}

// Section `to` takes the record of `from`, which becomes inactive; the
// two swap so that each section's extras keep one owner.
void MoveBreakRecord(VTSectionTable* t, int16_t to, int16_t from) {
  std::swap(t->records[to], t->records[from]);
  // The swap carries sectionIndex along, so both records are renumbered to match their slots
  // again.
  t->records[to].sectionIndex = to;
  t->records[from].sectionIndex = from;
  t->records[from].sectionActive = 0;
}

int16_t LastActiveSection(const VTSectionTable& t) {
  for (int16_t s = kLastSection; s >= 0; --s)
    if (t.records[s].sectionActive) return s;
  return -1;
}

void MarkMarkersChanged(Handle context, bool modified) {
  VTAreaContext* c = VTContext(context);
  c->contentDirty = c->contentChanged = 1;
  if (modified) c->modified = 1;
}

}  // namespace

void VTSectionLabelMetrics(Handle package) { VTLoadSectionLabels(package); }

void VTSetSectionOption(VTSectionRecord* section, int32_t bits, bool on) {
  if (on) section->sectionOptions |= bits;
  else section->sectionOptions &= ~bits;
}

int32_t VTTestSectionOption(const VTSectionRecord& section, int32_t bits) { return section.sectionOptions & bits; }

// Headers are taken upwards and footers downwards, so a break's neighbour is settled before the
// break itself: with 1 and 2 both new, 1 goes beside 0 and then 2 beside 1. An inactive neighbour
// is parked at top 0 and would pass that on, so gaps have to be closed by VTCompactBreakSections
// beforehand.
void VTPlaceActivatedBreakMarkers(VTSectionTable* t) {
  for (int16_t k = kFirstBreakHeader; k <= kLastBreakHeader; ++k) PlaceBreakMarker(t->records[k], t->records[k - 1]);
  for (int16_t k = kLastBreakFooter; k >= kFirstBreakFooter; --k) PlaceBreakMarker(t->records[k], t->records[k + 1]);
}

// Active headers gather from slot 1 up and footers from slot 13 down, keeping their order. Each
// exchange is between neighbours, so it is repeated: active headers 2 and 4 become 1 and 3 in the
// first pass, 1 and 2 in the second.
void VTCompactBreakSections(VTSectionTable* t) {
  for (int pass = 0; pass < 6; ++pass)
    for (int16_t k = kFirstBreakHeader; k < kLastBreakHeader; ++k)
      if (!t->records[k].sectionActive && t->records[k + 1].sectionActive) MoveBreakRecord(t, k, int16_t(k + 1));
  for (int pass = 0; pass < 6; ++pass)
    for (int16_t k = kLastBreakFooter; k > kFirstBreakFooter; --k)
      if (!t->records[k].sectionActive && t->records[k - 1].sectionActive) MoveBreakRecord(t, k, int16_t(k - 1));
}

// Relies on each extras handle having one owner. Were records copied instead of swapped in
// MoveBreakRecord, this would free a handle that an active section still uses.
void VTFreeInactiveSectionExtras(VTSectionTable* t) {
  for (VTSectionRecord& r : t->records)
    if (!r.sectionActive) VTFreeHandle(&r.sectionExtras);
}

void VTArrangeSectionTabs(Handle context, int16_t mode) {
  VTReportDocument* d = VTDoc(VTContext(context)->document);
  if (d->sectionTable == nullptr || VTSaveUndoSnapshot(context, kVTUndoSections) == 0) return;
  d = VTDoc(VTContext(context)->document);
  VTSectionTable* t = VTSections(d->sectionTable);
  const VTRect layout = d->layoutBounds;
  // Inactive sections take no step. Mode 2 gives lefts of 0, 20, 40; mode 3 puts tabs 50 and 60
  // wide at 0 and 60, the next at 130. Both count from 0, whereas mode 4 and the default align to
  // the layout's edges. Tops stay, so no section changes height.
  int16_t step = 0, next = 0;
  for (VTSectionRecord& r : t->records) {
    if (!r.sectionActive) continue;
    const int16_t width = int16_t(r.markerRect.right - r.markerRect.left);
    int16_t left;
    switch (mode) {
      case 2: left = step; step = int16_t(step + 20); break;
      case 3: left = next; next = int16_t(next + width + 10); break;
      case 4: left = int16_t(layout.right - width); break;
      default: left = layout.left; break;
    }
    r.markerRect = MovedRect(r.markerRect, left - r.markerRect.left, 0);
  }
  MarkMarkersChanged(context, true);
}

int16_t VTSectionMarkerAt(Handle context, Point window, int16_t* section) {
  *section = -1;
  const VTAreaContext& c = *VTContext(context);
  const VTReportDocument* d = VTDoc(c.document);
  if (!d->sectionBarsShown || d->sectionsLocked || d->sectionTable == nullptr) return 0;
  const Point p = VTWindowToLayout(c, window);
  const VTSectionTable& t = *VTSections(d->sectionTable);
  for (int16_t s = kLastSection; s >= 0; --s) {
    const VTSectionRecord& r = t.records[s];
    // The whole divider row counts, at any horizontal position, as well as the tab. With
    // overlapping markers the higher section number wins, as the loop runs downwards.
    if (r.sectionActive && (p.v == r.markerRect.top || MarkerInRect(p, MarkerTab(t, s)))) {
      *section = s;
      return 1;
    }
  }
  return 0;
}

// The upper bound of a marker's travel: the top of the nearest active section before it, or 0 when
// there is none. The table must exist.
int16_t VTPreviousMarkerTop(Handle context, int16_t section) {
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  const VTSectionTable& t = *VTSections(d->sectionTable);
  for (int16_t s = int16_t(section - 1); s >= 0; --s)
    if (t.records[s].sectionActive) return t.records[s].markerRect.top;
  return 0;
}

int16_t VTNextMarkerTop(Handle context, int16_t section) {
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  const VTSectionTable& t = *VTSections(d->sectionTable);
  for (int16_t s = int16_t(section + 1); s <= kLastSection; ++s)
    if (t.records[s].sectionActive) return t.records[s].markerRect.top;
  return int16_t(d->layoutBounds.bottom - 2);
}

// Draws the markers at a trial position without touching the records: `section`, and with
// `moveFollowing` those after it, are shifted by `dv` and `dh`. Passing -1 with `moveFollowing`
// false shifts none.
void VTDrawSectionMarkers(Handle context, int16_t dv, int16_t dh, int16_t section, bool moveFollowing,
                          const Pattern& pattern) {
  const VTAreaContext& c = *VTContext(context);
  const VTReportDocument* d = VTDoc(c.document);
  if (d->sectionTable == nullptr) return;
  SetBackRGB(&kMarkerTabColour);
  VTFore(kVTBlack);
  VTSmallFont();
  SetPenMode(8);
  const int16_t lastMoved = moveFollowing ? kLastSection : section;
  const VTRect layout = d->layoutBounds;
  for (int16_t s = kLastSection; s >= 0; --s) {
    // Looked up anew for each section, since the text and drawing calls can move the blocks;
    // `layout` is a copy for the same reason.
    const VTAreaContext& cc = *VTContext(context);
    const VTReportDocument* dd = VTDoc(cc.document);
    const VTSectionTable& t = *VTSections(dd->sectionTable);
    const VTSectionRecord& r = t.records[s];
    if (!r.sectionActive) continue;
    const bool moved = s >= section && s <= lastMoved;
    const int16_t y = int16_t(r.markerRect.top + (moved ? dv : 0));
    Str255 text;
    const uint8_t* label = t.labels[s].text;
    std::memcpy(text, label, size_t(label[0]) + 1);
    // A Str255 holds 255 characters: at 253 or fewer there is room for the colon and space, and
    // the length text is then cut to what remains, such as 3 after 252.
    if (text[0] <= 253) {
      text[++text[0]] = ':';
      text[++text[0]] = ' ';
    }
    Str255 length;
    VTLengthToText(y, dd->unitKind, length);
    const int room = std::min<int>(length[0], 255 - text[0]);
    std::memcpy(text + 1 + text[0], length + 1, size_t(room));
    text[0] = uint8_t(text[0] + room);
    // The divider, both ends taken to the view.
    const Point from = VTLayoutToWindow(cc, Point{y, layout.left});
    const Point to = VTLayoutToWindow(cc, Point{y, int16_t(layout.right - 3)});
    SetPenPattern(&pattern);
    VTLine(from.h, from.v, to.h, to.v);
    const Pattern black = VTSystemPattern(1);
    SetPenPattern(&black);
    VTRect tab = r.markerRect;
    tab.right = int16_t(tab.left + MeasureTextRun(text + 1, 0, text[0]) + 8);
    tab.bottom = int16_t(tab.bottom + 2);
    tab = VTLayoutToWindowRect(cc, tab);
    // The divider has its shift through `y`, but the tab starts from the stored rectangle and
    // needs it here. The offsets carry over unchanged, as window and layout share one scale.
    if (moved) tab = MovedRect(tab, dh, dv);
    const Rect box = VTQDRect(tab);
    EraseRectArea(&box);
    MovePenTo(int16_t(tab.left + t.labels[s].offsetA), int16_t(tab.bottom - t.labels[s].offsetB - 1));
    DrawTextRun(text + 1, 0, text[0]);
    OutlineRect(&box);
  }
  SetBackRGB(&kVTWhite);
  ResetPen();
}

int16_t VTDragSectionMarker(Handle context, const EventRecord& event, int16_t section) {
  if (section < 0 || section > kLastSection || VTDoc(VTContext(context)->document)->sectionTable == nullptr) return 0;
  if (VTSaveUndoSnapshot(context, kVTUndoSections) == 0) return 0;
  const Pattern pattern = VTSystemPattern(kMarkerLinePattern);
  VTSetPackageCursor(VTContext(context)->package, kMarkerCursor);
  const bool following = (event.modifiers & kMarkerShiftMask) != 0 || VTIsKeyDown(kShiftKeyCode);
  VTAreaContext* c = VTContext(context);
  VTReportDocument* d = VTDoc(c->document);
  const VTSectionTable& t = *VTSections(d->sectionTable);
  const int16_t top = t.records[section].markerRect.top;
  // Keeps the marker where it was gripped: a click at layout row 126 on a marker at 120 gives 6,
  // so row 150 later means a top of 144 and an offset of 24.
  const int16_t grab = int16_t(VTWindowToLayout(*c, event.point).v - top);
  const int16_t minimum = VTPreviousMarkerTop(context, section);
  int16_t maximum = VTNextMarkerTop(context, section);
  if (following) {
    const int16_t last = LastActiveSection(t);
    // The limit holds for the last marker of the moving group: with the layout's bottom at 700,
    // this top at 120 and the last at 500, the span is 380 and the maximum 318, which lets the
    // last reach 698.
    const int16_t span = last >= section ? int16_t(t.records[last].markerRect.top - top) : int16_t(0);
    maximum = int16_t(d->layoutBounds.bottom - 2 - span);
  }
  // std::clamp needs a lower bound that is not above the upper one, and in a crowded layout the
  // maximum can fall below the minimum.
  maximum = std::max(maximum, minimum);
  const int16_t shown = d->sectionBarsShown;
  d->sectionBarsShown = 0;  // the buffer holds no markers while they move
  c->contentChanged = 1;
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  {
    RgnHandle within = NewRegion();
    const Rect box = VTQDRect(c->contentRect);
    SetRectRegion(within, &box);
    SectRegion(savedClip, within, within);
    SetClipRegion(within);
    FreeRegion(within);
  }
  int16_t offset = 0, lastY = INT16_MIN;
  while (MouseStillDown()) {
    Point mouse;
    GetMousePoint(&mouse);
    c = VTContext(context);
    const Point p = VTWindowToLayout(*c, mouse);
    bool scrolled = false;
    if (mouse.v < c->contentRect.top && c->vScroll[1] > c->vScroll[0]) {
      c->vScroll[1] -= std::min<int32_t>(kMarkerScrollStep, c->vScroll[1] - c->vScroll[0]);
      scrolled = true;
    } else if (mouse.v >= c->contentRect.bottom && c->vScroll[1] < c->vScroll[2]) {
      c->vScroll[1] += std::min<int32_t>(kMarkerScrollStep, c->vScroll[2] - c->vScroll[1]);
      scrolled = true;
    }
    bool moved = false;
    // Outside the content the last offset stands, so a release there keeps it; unlike a guide, a
    // marker is never removed by its drag.
    if (MarkerInRect(mouse, c->contentRect) && p.v != lastY) {
      lastY = p.v;
      offset = int16_t(std::clamp<int>(p.v - grab, minimum, maximum) - top);
      moved = true;
    }
    if (scrolled) {
      VTUpdateScrollRanges(VTContext(context));
      c = VTContext(context);
      VTDrawVTrack(c->vScrollRect, c->vScroll[3], c->deepColor != 0, c->vScrollEnabled != 0);
      lastY = INT16_MIN;  // the offset restarts from the new position
    }
    if (scrolled || moved) {
      VTShowContent(context);
      VTDrawSectionMarkers(context, offset, 0, section, following, pattern);
    }
  }
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
  d = VTDoc(VTContext(context)->document);
  // Nothing between hiding the markers and this line returns early; a return added there would
  // leave them hidden and the clip narrowed.
  d->sectionBarsShown = shown;
  if (offset != 0) {
    VTSectionTable* table = VTSections(d->sectionTable);
    const int16_t last = following ? kLastSection : section;
    // Inactive sections stay put: moving one off top 0 would make PlaceBreakMarker take it for
    // already placed.
    for (int16_t s = section; s <= last; ++s)
      if (table->records[s].sectionActive) table->records[s].markerRect = MovedRect(table->records[s].markerRect, 0, offset);
  }
  // A drag that ends where it began still needs the repaint, but does not count as a modification.
  MarkMarkersChanged(context, offset != 0);
  VTContext(context)->redrawAll = 1;
  SetArrowCursor();
  return offset != 0 ? 1 : 0;
}

int16_t VTEditSectionOptions(Handle context, int16_t section) {
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  if (section < 0 || section > kLastSection || d->sectionTable == nullptr) return 0;
  // Edits go into a copy that is written back only on a result of 1. A 0 from the object method
  // ends the call earlier, reported as 1 with no question asked and no flag set here.
  VTSectionRecord copy = VTSections(d->sectionTable)->records[section];
  if (VTCallObjectMethod(context, 3, section, nullptr) == 0) return 1;
  if (VTAskSectionOptions(context, section, &copy) != 1) return 0;
  VTSections(VTDoc(VTContext(context)->document)->sectionTable)->records[section] = copy;
  VTAreaContext* c = VTContext(context);
  c->modified = c->contentDirty = c->contentChanged = 1;
  return 1;
}

void VTRefreshBreakNames(Handle context) {
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  if (d->sectionTable == nullptr) return;
  for (int16_t s = 0; s <= kLastSection; ++s) {
    // Copied because looking up the field name can move the table; for the same reason the record
    // is fetched again before the write.
    const VTSectionRecord r = VTSections(VTDoc(VTContext(context)->document)->sectionTable)->records[s];
    if (!r.sectionActive || r.printWhen != 2 || r.breakSourceKind != 1) continue;
    Str255 name;
    VTFieldNameText(r.breakTableNumber, r.breakFieldNumber, name);
    // Cut to 31 characters, so at most 32 bytes are written with the length byte.
    if (name[0] > 31) name[0] = 31;
    VTSectionRecord& into = VTSections(VTDoc(VTContext(context)->document)->sectionTable)->records[s];
    std::memcpy(into.sectionName, name, size_t(name[0]) + 1);
  }
}
