/*
 * Takes the host's events for a chart area and carries them to the area's document. ChartAreaEvent
 * finds the document by the reference kept in the host's data, creates or closes it, brings its
 * rectangles up to date and passes the event on by display mode: image areas have a handler of
 * their own, the others go through DispatchAreaEvent. Answers return to the host in the fields of
 * the event record, mostly `message`. Handlers leave a state in notifyState, which is reported
 * last and may replace that answer. Handling an event can dispose of the document, so the handle
 * is checked again before the record is used.
 */
#include "chart/chart_area_events.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_area_documents.h"
#include "chart/chart_area_frame.h"
#include "chart/chart_area_scroll_bars.h"
#include "chart/chart_clipboard.h"
#include "chart/chart_cursor.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_keys.h"
#include "chart/chart_memory.h"
#include "chart/chart_menu_choices.h"
#include "chart/chart_own_window.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_window_events.h"
#include "chart/chart_windows.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_layouts.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int16_t kAreaEventsLastKind = 131;
constexpr int16_t kAreaGrowBox = 13;
constexpr int16_t kAreaEditMenu = 3;  // menu 14503
// The items of the host's menu that follow the chart's own edit menu; other items are left as the
// host set them.
constexpr int16_t kAreaMenuItems[] = {1, 3, 4, 5, 6, 9};
constexpr int16_t kAreaMinimumHeight = 150;
constexpr int16_t kAreaMinimumWidth = 300;
constexpr uint16_t kAreaMinimumAnswer = 121;
constexpr uint16_t kAreaWebImageMap = 3;
constexpr intptr_t kAreaClosedByForm = 130;

// The clip of the current port, put back on every way out.
class AreaEventClip {
 public:
  AreaEventClip() {
    if (CurrentPort() == nullptr) return;
    saved_ = NewRegion();
    GetClipRegion(saved_);
  }
  // Acts on the port current at that moment, which is why ChartAreaEvent sets its saved port again
  // before it ends.
  ~AreaEventClip() {
    if (saved_ == nullptr) return;
    SetClipRegion(saved_);
    FreeRegion(saved_);
  }
  AreaEventClip(const AreaEventClip&) = delete;
  AreaEventClip& operator=(const AreaEventClip&) = delete;

 private:
  RgnHandle saved_ = nullptr;
};

bool AreaEventEditable(ChartDocument* d) { return EditingAllowed(d) != 0 && d->offscreenWindow == nullptr; }

// Overwrites whatever the handler left in `message`, but only for a state that the document's mask
// asks for.
void AreaEventNotify(Handle h, EventRecord* event) {
  if (NotifyAreaState(h)) event->message = kChartAnswerNotified;
}

// Bottom and right are outside: a rectangle from 0 to 10 holds 0 and 9 but not 10, so touching
// rectangles never both claim a point.
bool AreaPointIn(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// The objects drawn into the area's content, the document origin at the
// content's top-left corner shifted up by `scrolledDown` pixels.
void AreaEventDrawObjects(ChartDocument* d, const Rect& clip) {
  if (CurrentPort() == nullptr) return;
  ClipToRect(&clip);
  // Extreme on all sides, so that the port's clip alone limits what is drawn.
  const DocRect everything{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
  DrawObjectsInRect(d, &everything, d->objects);
  d->needsRedraw = 0;
}

// The update of a full area draws its frame; a reduced one its button.
void AreaEventDraw(ChartDocument* d) {
  if (CurrentPort() == nullptr) return;
  // DispatchAreaEvent sets no clip for an update, so the whole area is opened here, frame and
  // strip included.
  ClipToRect(&d->areaRect);
  EraseRectArea(&d->areaRect);
  if (d->displayMode == kChartReduced) DrawNamedButton(d, d->name, &d->areaRect);
  else DrawAreaFrame(d);
}

// A choice of the strip runs as a menu choice.
void AreaEventStrip(ChartDocument* d) {
  RgnHandle clip = SaveClip();
  // The strip lies above the inner rectangle to which DispatchAreaEvent has clipped the port, so
  // the clip is widened while the strip is tracked and put back before the choice runs.
  ClipToRect(&d->areaRect);
  int16_t index = 0, item = 0;
  const bool chosen = TrackMenuStrip(d, &index, &item);
  RestoreClip(clip);
  if (!chosen || index < 1 || index > kChartMenuCount) return;
  gChart->actionOrigin = kChartSourceMenu;
  // Menu in the upper 16 bits, item in the lower: menu 14503 with item 4 gives 0x38A70004. The
  // unsigned casts keep a negative half from spilling into the other.
  const int32_t choice = int32_t(uint32_t(uint16_t(d->stripMenus[index])) << 16) | uint16_t(item);
  (void)MenuChoiceHandler(d, index, choice);
}

// A click in the content goes to the scroll bars first, then to the
// current tool.
void AreaEventClick(ChartDocument* d, EventRecord* event, bool notEditable) {
  const int16_t part = AreaHitTest(d, event->point);
  // Strip and window box need an editable area. The box merely leaves a request in
  // ownWindowRequest, which DispatchAreaEvent acts on after the event is handled.
  if (part == 1 || part == 9) {
    if (notEditable) return;
    if (part == 1) AreaEventStrip(d);
    else if (TrackWindowBox(d)) d->ownWindowRequest = 1;
    return;
  }
  if (part != 3) return;
  GrafPtr port = CurrentPort();
  auto window = reinterpret_cast<WindowPtr>(port);
  // Comes before the editing test, so that an area that may not be edited can still be scrolled.
  if ((HorizontalBarShown(d) || VerticalBarShown(d)) && port != nullptr && IsLiveWindow(window) &&
      ScrollBarClick(d, window, event->point))
    return;
  if (notEditable) return;
  if (const auto click = ChartWindowCallsInUse().contentMouseDown) click(d, event->point);
}

void AreaEventMenuEnable(ChartDocument* d, EventRecord* event) {
  if (!d->active) return;
  auto menu = reinterpret_cast<MenuHandle>(event->message);
  if (menu == nullptr) return;
  const MenuHandle chartMenu = reinterpret_cast<MenuHandle>(gChart->menus[kAreaEditMenu]);
  // Bit n stands for item n: with bits 1, 3 and 4 set, items 1, 3 and 4 are enabled and 5, 6 and 9
  // dimmed. Without the chart's menu the mask is 0 and all six are dimmed.
  const uint32_t flags = chartMenu != nullptr ? MenuEnableMask(chartMenu) : 0;
  for (int16_t item : kAreaMenuItems) {
    if (flags & (uint32_t(1) << item)) UndimMenuItem(menu, item);
    else DimMenuItem(menu, item);
  }
}

void AreaEventPicture(ChartDocument* d, EventRecord* event) {
  // Cleared first, so that a document without a picture answers zeros and no leftovers of the
  // request.
  event->message = 0;
  event->ticks = 0;
  event->point = Point{0, 0};
  event->modifiers = 0;
  Handle picture = DocumentPictureWithTrailer(d);
  if (picture == nullptr) return;
  // The handle travels as a 32-bit token: the host gives it back with 130.
  const uint32_t token = GlobalRefTable().Register(picture);
  // The host gets the address of the bytes and their size, not the handle. The block must
  // therefore stay allocated until the token comes back: token 0x00012345 travels as v 1 and h
  // 0x2345.
  event->message = reinterpret_cast<intptr_t>(*picture);
  event->ticks = uint32_t(HandleByteSize(picture));
  event->point = Point{int16_t(token >> 16), int16_t(token & 0xFFFF)};
}

void AreaEventDisposePicture(EventRecord* event) {
  // The halves are widened as unsigned; an h of -1 has to count as 0xFFFF and must not fill the
  // upper half.
  const uint32_t token = (uint32_t(uint16_t(event->point.v)) << 16) | uint16_t(event->point.h);
  auto picture = static_cast<Handle>(GlobalRefTable().Lookup(token));
  if (picture == nullptr) return;
  // The token is given up before the memory, so it can no longer lead to a freed handle. An
  // unknown token was ignored above.
  GlobalRefTable().Release(token);
  FreeHandle(picture);
}

void AreaEventClose(Handle h, ChartDocument* d, const ChartAreaBlock& area) {
  EventRecord* event = area.event;
  if (d->displayMode == kChartFull && AskToSave(d) == 1) {
    // An external document is asked about in any case, another one when it is modified and has no
    // field to be written to.
    const bool ask = d->external || (d->modified && (d->table < 1 || d->areaField < 1));
    bool cancelled = false;
    if (ask) (void)ChartAreaFiles().askSaveChanges(d, event->message != kAreaClosedByForm, &cancelled);
    if (cancelled) {
      // Returns before anything is taken down: document, scroll bars and the host's reference all
      // remain.
      event->message = kChartAnswerStayOpen;
      return;
    }
  }
  // Reported while the record still exists, since NotifyAreaState reads its state, mask and
  // reference from it.
  d->notifyState = 2;
  AreaEventNotify(h, event);
  // Otherwise the next click elsewhere would look at a disposed document as the one to deactivate.
  if (gChart->activatedDocument == h) gChart->activatedDocument = nullptr;
  DisposeControlRecord(d->horizontalBar);
  d->horizontalBar = nullptr;
  DisposeControlRecord(d->verticalBar);
  d->verticalBar = nullptr;
  CloseChartDocumentWindow(d);
  DisposeChartDocument(h);
  *area.data = 0;
}

// The link of the id and the picture of its objects: -1 without.
intptr_t AreaLinkPicture(ChartDocument* d, int32_t id) {
  for (Handle link = d->links; link != nullptr; link = NextLink(link)) {
    // A link's record begins with its id as 32 bits, low byte first. The first link with that id
    // decides, even when its object list is empty and the answer is -1.
    if (int32_t(LoadLE32(reinterpret_cast<const uint8_t*>(*link))) != id) continue;
    Handle objects = SlotHandle(SlotIn(link, kLinkObjects));
    if (objects == nullptr || ListCount(objects) == 0) return -1;
    Handle picture = nullptr;
    if (RecordSelectionPicture(d, objects, &picture, false) != 0) return -1;
    return reinterpret_cast<intptr_t>(picture);
  }
  return -1;
}

}  // namespace

bool ChartAreaBlockFrom(void* block, ChartAreaBlock* out) {
  *out = ChartAreaBlock{};
  if (block == nullptr) return false;
  // The slots are read up to the first null one: a shorter block (a
  // command's parameters) is no area block and is not read past its end.
  void** slots = static_cast<void**>(block);
  void* parts[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int k = 0; k < 4; ++k) {
    if (slots[k] == nullptr) return false;
    parts[k] = slots[k];
  }
  // Filled in only after all four slots proved non-null; on false the block stays cleared.
  out->event = static_cast<EventRecord*>(parts[0]);
  out->rect = static_cast<Rect*>(parts[1]);
  out->name = static_cast<StringPtr>(parts[2]);
  out->data = static_cast<int32_t*>(parts[3]);
  return true;
}

// Answers 1 for the menu strip, 9 for the window box in it, 10 for the corner between the scroll
// bars (0 in an external window) and 3 for all else. A point outside the area also gives 3, so
// callers pass points known to be inside.
int16_t AreaHitTest(ChartDocument* d, Point point) {
  const Rect inner = InnerAreaRect(d);
  if (MenuStripShown(d) && d->displayMode != kChartReduced) {
    const Rect strip{int16_t(d->areaRect.top + 1), int16_t(d->areaRect.left + 1), inner.top,
                     int16_t(d->areaRect.right - 1)};
    if (AreaPointIn(point, strip)) {
      return d->windowBox && AreaPointIn(point, WindowBoxRect(d)) ? 9 : 1;
    }
  }
  if (HorizontalBarShown(d) || VerticalBarShown(d)) {
    // The last 13 pixels both ways: an area ending at 200 down and 400 across has its corner from
    // 187 and 387 on.
    const Rect grow{int16_t(d->areaRect.bottom - kAreaGrowBox), int16_t(d->areaRect.right - kAreaGrowBox),
                    d->areaRect.bottom, d->areaRect.right};
    if (AreaPointIn(point, grow)) return d->external ? 0 : 10;
  }
  return 3;
}

// Sets the state and the look of the bars; the notification state is left to the caller.
void ActivateArea(ChartDocument* d, bool on) {
  PenState pen;
  const bool port = CurrentPort() != nullptr;
  if (port) SavePenState(&pen);
  d->active = on ? 1 : 0;
  SetAreaScrollBarsActive(d, on);
  d->needsRedraw = 1;
  if (port) RestorePenState(&pen);
}

// Measures from the top of the inner rectangle to the lowest bottom edge of a visible object: 20
// and 320 give 300. Objects that all end above that top give 0, an empty list -1.
int32_t ImagePrintableHeight(ChartDocument* d) {
  if (ListCount(d->objects) == 0) return -1;
  const Fixed zoom = d->view.zoom;
  // Pixel frames depend on the zoom, so it is set to the unit for the measuring and put back
  // afterwards.
  SetChartZoom(d, kChartUnitZoom);
  const Rect inner = InnerAreaRect(d);
  int32_t lowest = inner.top;
  for (int16_t n = 1; n <= ListCount(d->objects); ++n) {
    Handle object = ListEntry(d->objects, n);
    if (object == nullptr || !IsObjectVisible(object)) continue;
    lowest = std::max<int32_t>(lowest, GetObjectPixelFrame(d, object).bottom);
  }
  SetChartZoom(d, zoom);
  return lowest - inner.top;
}

// Printing passes through two fields: imagePrinted counts the pixels already drawn, and
// imageRemaining those to come, with -1 for not measured. With 700 pixels and slices of 300 the
// height requests answer 700, 400, 100 and 0.
void HandleImageAreaEvent(Handle h, EventRecord* event, const Rect* rect) {
  ChartDocument* d = DocumentRecord(h);
  switch (event->kind) {
    case kChartAreaUpdate: {
      const int16_t keptH = d->view.pixelOriginH, keptV = d->view.pixelOriginV;
      // The document is drawn at the host's rectangle for this once; the origin is put back so
      // that later work finds the area's own.
      SetPixelOrigin(d, rect->left, rect->top);
      AreaEventDrawObjects(d, *rect);
      SetPixelOrigin(d, keptH, keptV);
      d->imagePrinted = 0;
      d->imageRemaining = -1;
      return;
    }
    case kChartAreaPrintBegin:
      event->message = 0;
      d->imagePrinted = 0;
      return;
    case kChartAreaPrintHeight:
      // 0 ends the print: it is answered once and turned into -1, so the next height request
      // measures afresh.
      if (d->imageRemaining == 0) {
        event->message = 0;
        d->imageRemaining = -1;
        return;
      }
      if (d->imageRemaining == -1 && ListCount(d->objects) > 0) {
        d->imageRemaining = ImagePrintableHeight(d);
        d->imagePrinted = 0;
      }
      event->message = std::max<int32_t>(d->imageRemaining, 0);
      return;
    case kChartAreaPrintSlice: {
      // The slice is drawn from where the last one ended.
      const int16_t keptH = d->view.pixelOriginH, keptV = d->view.pixelOriginV;
      // Moving the origin up by what is printed brings the next part into the slice: after 300
      // pixels, a slice with its top at 0 is drawn from origin -300.
      SetPixelOrigin(d, rect->left, int16_t(rect->top - d->imagePrinted));
      AreaEventDrawObjects(d, *rect);
      SetPixelOrigin(d, keptH, keptV);
      const int32_t height = rect->bottom - rect->top;
      d->imagePrinted += height;
      // Held at 0, the value that the next height request takes as the end; a last slice is
      // usually taller than what is left.
      d->imageRemaining = std::max<int32_t>(d->imageRemaining - height, 0);
      return;
    }
    default: return;
  }
}

void HandleReducedAreaEvent(Handle h, EventRecord* event) {
  ChartDocument* d = DocumentRecord(h);
  switch (event->kind) {
    case kChartAreaKeyDown:
    case kChartAreaAutoKey: event->message = kChartAnswerKeyNotTaken; return;
    case kChartAreaUpdate:
      ScreenDepthCheck(d);
      AreaEventDraw(d);
      return;
    case kChartAreaCursor: ArrowCursor(d); return;
    case kChartAreaPrintBegin:
    case kChartAreaPrintHeight:
    case kChartAreaPrintSlice: event->message = 0; return;
    default: return;
  }
}

void HandleAreaEvent(Handle h, EventRecord* event) {
  ChartDocument* d = DocumentRecord(h);
  const bool editable = AreaEventEditable(d);
  // An update does not draw the scroll bars; it sets this mark, and the next event to arrive here
  // draws them first.
  if (d->scrollBarsRedraw) {
    d->scrollBarsRedraw = 0;
    DrawAreaScrollBars(d);
  }
  if (event->kind > kAreaEventsLastKind) return;
  switch (event->kind) {
    case kChartAreaMouseDown:
      // Also entered when editing is not allowed, for the sake of the scroll bars; an offscreen
      // window stops it altogether.
      if (editable || d->offscreenWindow == nullptr) {
        DetectDoubleClick(d, event->ticks, event->point);
        AreaEventClick(d, event, !editable);
      }
      return;
    case kChartAreaKeyDown:
    case kChartAreaAutoKey:
      // The low byte of `message` is the character and the one above it the key. A key refused
      // here is answered as not taken, so the host can use it.
      if (!editable || !ChartKeyDown(d, uint8_t(event->message & 0xFF), uint8_t((event->message >> 8) & 0xFF),
                                     event->modifiers))
        event->message = kChartAnswerKeyNotTaken;
      return;
    case kChartAreaIdle:
      if (d->active) TrackHover(d);
      return;
    case kChartAreaUpdate:
      BeginBusyCursor(d);
      ScreenDepthCheck(d);
      // The reload comes before the drawing, so that the new record's chart is the one shown.
      if (event->ticks == kChartUpdateReload) LoadAreaDocument(d, false);
      AreaEventDraw(d);
      d->scrollBarsRedraw = 1;
      (void)EndBusyCursor(d);
      return;
    case kChartAreaCursor:
      if (d->active) AdjustCursor(d);
      else ArrowCursor(d);
      return;
    case kChartAreaPointerMoved: {
      const Rect zone = ToolZoneRect(d);
      // Relative to the corner of the tool zone: with the zone at v 10, h 20, a point at v 15, h
      // 50 becomes 5, 30.
      const Point relative{int16_t(event->point.v - zone.top), int16_t(event->point.h - zone.left)};
      HoverHelp(d, &relative);
      return;
    }
    case kChartAreaActivate:
      gChart->activatedDocument = h;
      // With a message of 1, or when already active, the area just becomes the activated document;
      // nothing is redrawn or reported.
      if (event->message != 1 && !d->active) {
        ActivateArea(d, true);
        d->notifyState = 3;
      }
      return;
    case kChartAreaDeactivate:
      if (gChart->activatedDocument == h) gChart->activatedDocument = nullptr;
      if (event->message != 1 && d->active) {
        ActivateArea(d, false);
        d->notifyState = 4;
      }
      // Runs even if the area was not active; AutoSaveArea returns at once when nothing changed.
      AutoSaveArea(d);
      return;
    case kChartAreaPrintBegin:
    case kChartAreaPrintHeight:
    case kChartAreaPrintSlice: event->message = 0; return;
    case kChartAreaMenuEnable: AreaEventMenuEnable(d, event); return;
    case kChartAreaMinimumSize:
      // Height above, width below: 150 and 300 make 0x0096012C.
      event->message = intptr_t((uint32_t(kAreaMinimumHeight) << 16) | uint32_t(kAreaMinimumWidth));
      event->modifiers = kAreaMinimumAnswer;
      return;
    case kChartAreaWebForm: event->modifiers = kAreaWebImageMap; return;
    case kChartAreaPicture: AreaEventPicture(d, event); return;
    case kChartAreaDisposePicture: AreaEventDisposePicture(event); return;
    default: (void)editable; return;
  }
}

namespace {

// The document asked for a window of its own: the host's tool bar hidden
// while the window is open, the window's loop run until it closes, and the
// document put back into its area.
void AreaEventOwnWindow(Handle h) {
  ChartDocument* d = DocumentRecord(h);
  // Cleared first, since the window's loop below may bring further events for this document, and
  // the request must not be met twice.
  d->ownWindowRequest = 0;
  const GrafPtr port = CurrentPort();
  const bool toolBar = ChartToolBarShown();
  if (gChart != nullptr) gChart->toolBarWasShown = toolBar ? 1 : 0;
  if (toolBar) ChartSetToolBar(0);
  EnterOwnWindowMode(d);
  // The handle is tested before the record is read, here and after the loop, because the document
  // may be gone by then. The host's tool bar returns on both paths, but only if it was showing.
  if (IsChartDocument(h) && d->ownWindow != nullptr) {
    ChartEventLoop(d);
    if (toolBar) ChartSetToolBar(1);
    if (IsChartDocument(h)) LeaveOwnWindowMode(d);
  } else if (toolBar) {
    ChartSetToolBar(1);
  }
  if (gChart != nullptr) gChart->toolBarWasShown = 0;
  SetCurrentPort(port);
  if (IsChartDocument(h)) (void)SelectChartDocument(h);
}

}  // namespace

void DispatchAreaEvent(Handle h, EventRecord* event) {
  ChartDocument* d = DocumentRecord(h);
  if (!d->firstEventDone) d->firstEventDone = 1;
  // Answered before the clip, the clipboard or any handler is touched.
  if (event->kind == kChartAreaValue) {
    event->message = kChartAnswerValue;
    return;
  }
  if (event->kind != kChartAreaUpdate) {
    const Rect inner = InnerAreaRect(d);
    if (CurrentPort() != nullptr) ClipToRect(&inner);
  }
  SyncPrivateClipboard(d);
  if (d->displayMode == kChartReduced) HandleReducedAreaEvent(h, event);
  else HandleAreaEvent(h, event);
  if (gChart != nullptr) gChart->eventSeen = 1;
  // The handler may have disposed of the document, so the handle is asked before `d` is read
  // again.
  if (IsChartDocument(h) && d->ownWindowRequest) AreaEventOwnWindow(h);
  if (event->kind != kChartAreaIdle && CurrentPort() != nullptr) ClipToRect(&CurrentPort()->portRect);
}

void InvalidateChangedArea(ChartDocument* d) {
  // Offscreen and image areas are never invalidated. When no live window is current, the mark
  // stays set for a later event.
  if (d == nullptr || !d->needsRedraw || d->offscreen || d->displayMode > kChartReduced) return;
  const GrafPtr port = CurrentPort();
  if (port == nullptr || !IsLiveWindow(reinterpret_cast<WindowPtr>(port))) return;
  d->needsRedraw = 0;
  InvalRect(&d->areaRect);
}

void ChartAreaEvent(const ChartAreaBlock& area) {
  EventRecord* event = area.event;
  // In the form's design there is no document yet: a placeholder is drawn from the name and
  // rectangle alone, or a button when the preference bit 0x10 is set and the area is lower than
  // 150 or narrower than 300.
  if (event->kind == kChartAreaDesign) {
    const Rect& r = *area.rect;
    const bool small = r.bottom - r.top < kAreaMinimumHeight || r.right - r.left < kAreaMinimumWidth;
    if (gChart != nullptr && (gChart->displayPrefs[0] & 0x10) != 0 && small)
      DrawNamedButton(nullptr, area.name, area.rect);
    else
      DrawPlaceholder(area.rect, nullptr, int16_t(event->modifiers), area.name);
    event->message = kChartAnswerPlaceholder;
    return;
  }
  AreaEventClip clip;
  Handle h = ChartDocumentOfReference(*area.data);
  if (event->kind == kChartAreaCreated) {
    if (*area.data != 0 && h != nullptr && IsChartDocument(h)) {
      // The form sets the area up again for another record: the same
      // document reads that record's value.
      (void)SelectChartDocument(h);
      LoadAreaDocument(DocumentRecord(h), false);
      return;
    }
    Handle made = nullptr;
    (void)NewAreaChartDocument(area.rect, area.name, int32_t(event->ticks), int16_t(event->modifiers), &made);
    *area.data = made != nullptr ? int32_t(DocumentRecord(made)->reference) : 0;
    // The host's reference is 0 in this case, so later events for the area end at the test below.
    if (made == nullptr) return;
    // Each form has a window of its own: the area draws (and its commands
    // draw) in the port the host made it in, not in the package's first.
    if (CurrentPort() != nullptr) DocumentRecord(made)->hostPort = CurrentPort();
    LoadAreaDocument(DocumentRecord(made), true);
    MakeAreaScrollBars(DocumentRecord(made));
    DocumentRecord(made)->notifyState = 1;
    AreaEventNotify(made, event);
    return;
  }
  if (*area.data == 0 || !SelectChartDocument(h)) return;
  ChartDocument* d = DocumentRecord(h);
  Rect r = *area.rect;
  // An external window's area is one pixel larger on each side: 10, 10, 100, 200 becomes 9, 9,
  // 101, 201.
  if (d->external) r = Rect{int16_t(r.top - 1), int16_t(r.left - 1), int16_t(r.bottom + 1), int16_t(r.right + 1)};
  // Compared before the new rectangle is stored below; afterwards both would always be equal.
  const bool moved = r.top != d->areaRect.top || r.left != d->areaRect.left;
  const bool resized = r.bottom - r.top != d->areaRect.bottom - d->areaRect.top ||
                       r.right - r.left != d->areaRect.right - d->areaRect.left;
  // An image area's slices come with the host's slice rectangle: the area
  // keeps its own.
  const bool slice = d->displayMode == kChartImage && event->kind == kChartAreaPrintSlice;
  if (!slice) d->areaRect = r;
  // Starts at 0 so that the report at the end covers only what this event changed.
  d->notifyState = 0;
  if (event->kind == kChartAreaClosing) {
    AreaEventClose(h, d, area);
    return;
  }
  const GrafPtr savedPort = CurrentPort();
  if (d->displayMode <= kChartReduced) {
    // An offscreen window takes precedence; the host's port is used only when no port is current.
    if (d->offscreenWindow != nullptr) SetCurrentPort(d->offscreenWindow);
    else if (d->hostPort != nullptr && savedPort == nullptr) SetCurrentPort(d->hostPort);
  }
  if (!slice && (moved || resized)) {
    // Follows from the area just stored and comes before the rulers, content and scroll bars are
    // placed again. The pixel origin is reset only on a move, so resizing keeps the scrolled
    // position.
    d->innerRect = InnerAreaRect(d);
    d->layout.visibleRect = d->areaRect;
    if (moved) ResetPixelOriginToArea(d);
    ComputeRulerRects(d);
    ComputeContentRect(d);
    PlaceAreaScrollBars(d);
  }
  if (d->displayMode == kChartImage) {
    HandleImageAreaEvent(h, event, area.rect);
  } else if (d->displayMode <= kChartReduced) {
    // A click in an area that is not the activated one first deactivates the other, which also
    // saves it to its field, and then activates this one. Both events are copies with `message` 0,
    // because 1 would skip the change of state, and the host's own event stays untouched for the
    // click.
    if (event->kind == kChartAreaMouseDown && gChart->activatedDocument != h) {
      if (Handle previous = gChart->activatedDocument; previous != nullptr && IsChartDocument(previous)) {
        EventRecord leaving = *event;
        leaving.kind = kChartAreaDeactivate;
        leaving.message = 0;
        (void)SelectChartDocument(previous);
        DispatchAreaEvent(previous, &leaving);
        AreaEventNotify(previous, &leaving);
        (void)SelectChartDocument(h);
      }
      EventRecord entering = *event;
      entering.kind = kChartAreaActivate;
      entering.message = 0;
      DispatchAreaEvent(h, &entering);
    }
    DispatchAreaEvent(h, event);
    // Not after an update, where a new invalidation would ask for the next update straight away.
    if (IsChartDocument(h) && event->kind != kChartAreaUpdate) InvalidateChangedArea(d);
  }
  // The port goes back before the report and before the clip guard ends.
  SetCurrentPort(savedPort);
  if (IsChartDocument(h)) AreaEventNotify(h, event);
}

// *result brings the id in and takes the answer out: a picture handle, -1 when no link with
// objects and that id yields one, 0 when the source cannot be used. For -6 the block is an open
// document; for others a temporary document is read from it, -5 with the chart reader, the rest
// like a field's value.
void ChartPictureRequest(int16_t selector, void* block, intptr_t* result) {
  if (result == nullptr) return;
  const int32_t id = int32_t(*result);
  *result = 0;
  auto source = static_cast<Handle>(block);
  if (source == nullptr) return;
  const Handle current = gChart->currentDocument;
  if (selector == -6) {
    if (SelectChartDocument(source)) *result = AreaLinkPicture(DocumentRecord(source), id);
    // Selecting the source changed the current document, so the earlier one is put back on this
    // way out as on the others.
    gChart->currentDocument = current;
    return;
  }
  Handle temporary = nullptr;
  if (NewOffscreenChartDocument(&temporary) != 0 || temporary == nullptr) {
    gChart->currentDocument = current;
    return;
  }
  ChartDocument* d = DocumentRecord(temporary);
  bool read = true;
  if (selector == -5) read = ReadChartDocument(d, source, 0) == 0;
  else LoadChartFromHandle(d, false, source);
  *result = read ? AreaLinkPicture(d, id) : 0;
  gChart->currentDocument = temporary;
  CloseChartDocumentWindow(d);
  DisposeChartDocument(temporary);
  // The earlier document becomes current again only if it still exists; otherwise none is.
  gChart->currentDocument = IsChartDocument(current) ? current : nullptr;
}
