/*
 * Runs a chart window from set-up to closing. InitChartDisplay gives a document its page, view and
 * bar settings; ChartEventLoop then waits for events, and DispatchChartEvent passes them to the
 * mouse, key, update and activate handlers. Growing and zooming first store the new port rectangle
 * in the document, then ResizeChartArea lays out bars, rulers and content from it. Menus, tool
 * strip and clicks in the chart are served through one table of callbacks, shared by all documents
 * like the click history. ResizeChartArea and DrawWindowContents work in whatever port and clip
 * their caller has set.
 */
#include "chart/chart_window_events.h"

#include <algorithm>

#include "chart/chart_area_documents.h"
#include "chart/chart_clipboard.h"
#include "chart/chart_files.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_keys.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_view_geometry.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"

namespace {

// One table for the whole package. An entry may be null; the code here tests each one before
// calling it, so a service not installed is simply skipped.
ChartWindowCalls gWinCalls;

// The package's click state: when and where the last click was, and
// whether it made a double or a triple click.
struct WinClickState {
  uint32_t when = 0;
  // Starts far from the screen, so that the first click does not pair with a click that never
  // happened.
  Point where{-32768, -32768};
  bool doubleClick = false;
  bool tripleClick = false;
};
WinClickState gWinClicks;

// Half a second, at about 60 ticks a second.
constexpr uint32_t kWinDoubleClickTicks = 30;
constexpr int32_t kWinNoSleep = 2147483647;
constexpr int16_t kWinGrowIconSize = 16;

// A stored width of 0 means the standard 16 pixels. Bar layout and the grow corner must both take
// the thickness from here, or they would disagree for a document that has none set.
int16_t WinThickness(const ChartDocument* d) { return d->scrollBarWidth == 0 ? 16 : d->scrollBarWidth; }
bool WinBarsShown(ChartDocument* d) { return HorizontalBarShown(d) != 0 || VerticalBarShown(d) != 0; }
WindowPtr WinOwnWindow(ChartDocument* d) { return reinterpret_cast<WindowPtr>(d->ownWindow); }

// The right and bottom edges are outside: with left 0 and right 10, h = 9 is in and h = 10 is not.
bool WinInRect(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

void WinEnable(ChartDocument* d, int16_t menu, int16_t item, bool on) {
  if (gWinCalls.setMenuItemEnabled != nullptr) gWinCalls.setMenuItemEnabled(d, menu, item, on);
}

// All three rectangles must change together and before ResizeChartArea, which places the scroll
// bars from innerRect.
void WinSetAreaToPort(ChartDocument* d, WindowPtr window) {
  d->innerRect = window->port.portRect;
  d->areaRect = window->port.portRect;
  d->layout.visibleRect = window->port.portRect;
}

// Follows the button until it comes up; true when released inside r (global).
bool WinTrackedToEnd(const Rect* r) {
  Point mouse{};
  while (MouseStillDown()) {
  }
  GetMousePoint(&mouse);
  // The mouse is read in the current port's local coordinates, while r is global. With no port set
  // the point is already global and must not be converted again.
  if (CurrentPort() != nullptr) LocalToGlobalPoint(&mouse);
  return r == nullptr || WinInRect(mouse, *r);
}

}  // namespace

// Replaces the whole table by copy. To change one entry and keep the others, start from a copy of
// ChartWindowCallsInUse.
void SetChartWindowCalls(const ChartWindowCalls& calls) { gWinCalls = calls; }
const ChartWindowCalls& ChartWindowCallsInUse() { return gWinCalls; }

// Page set-up comes first, because the drawing area and origin are computed from the page size.
// The object list and view table are created only when absent, so existing ones are kept. The
// selection and the text being edited are just set to null without being disposed of, so the
// document must own neither when this runs.
void InitChartDisplay(ChartDocument* document, const Rect* rect) {
  ChartDocument* d = document;
  ResetChartTransform(d);
  // The page size and margins below are read from the print record, so it has to be in place
  // first; an image document uses the record it already has.
  if (d->displayMode != kChartImage) GetDocumentPrintRecord(d);
  int32_t width = 0, height = 0;
  PageSizeFromPrintRecord(d->printRecord, d, &width, &height);
  SetPageSize(d, width, height);
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  MarginsFromPrintRecord(d, &left, &top, &right, &bottom, d->printRecord);
  SetPageMargin(d, 0, left);
  SetPageMargin(d, 1, right);
  SetPageMargin(d, 2, top);
  SetPageMargin(d, 3, bottom);
  // The area is built from multiples of the page: for a page 626688 units wide the horizontal
  // values are 3133440 and 5013504, three page widths apart. The origin set next is the area's
  // first pair of values.
  SetDrawingArea(d, ChartArea{height, 5 * width, -height, 8 * width});
  SetDocOrigin(d, 5 * width, height);
  d->innerRect = *rect;
  d->layout.visibleRect = *rect;
  d->undo = ChartUndoStep{};
  d->undo.inEffect = 1;
  d->scrollBarWidth = (d->displayMode == kChartOwnWindow || d->ownWindowRequest) ? 16 : 13;
  // At 1024 units to a point this is 50 points.
  d->view.gridStep = 51200;
  d->lastMouseDownX = kChartNoClick;
  d->layout.pageFrameShown = 0;
  d->layout.pageShadowShown = 0;
  HorizontalBarShown(d) = 1;
  VerticalBarShown(d) = 1;
  InfoBoxShown(d) = 1;
  ToolStripShown(d) = 1;
  VerticalRulerShown(d) = 0;
  HorizontalRulerShown(d) = 0;
  ZoomBoxShown(d) = 0;
  d->layout.autoScroll = 1;
  d->layout.zoomedToFit = 0;
  SetCurrentTool(d, 0);
  ToolLocked(d) = 0;
  d->markStyle = 2;
  // The result is not looked at, so a failed allocation does not stop the rest of the set-up.
  if (d->objects == nullptr) (void)NewChartObjectList(0, &d->objects);
  if (d->layout.positions == nullptr) d->layout.positions = NewViewTable(d, 0);
  d->editingText = nullptr;
  d->selection = nullptr;
  SetNextObjectId(d, 0);
  d->fileRef = 0;
  d->fileVolume = 0;
  d->modified = 0;
  d->linksStale = 0;
  d->active = 1;
  ComputeRulerRects(d);
  ComputeContentRect(d);
}

void CreateScrollBars(ChartDocument* document, WindowPtr window, const Rect* rect, bool visibleH, bool visibleV,
                      ControlHandle* hbar, ControlHandle* vbar) {
  const int16_t t = WinThickness(document);
  static const uint8_t kNoTitle[1] = {0};
  // The bars overhang the rectangle by one pixel so that their outer borders fall outside it, and
  // they stop short of the corner. With t = 16 and a rectangle 400 wide and 300 high from 0,0,
  // this bar runs from -1 to 386 across and 285 to 301 down, the vertical one from 385 to 401 and
  // -1 to 286. ResizeChartArea repeats this arithmetic, so change both together.
  Rect h{int16_t(rect->bottom - t + 1), int16_t(rect->left - 1), int16_t(rect->bottom + 1),
         int16_t(rect->right - t + 2)};
  // Leaves room for the zoom box at the left end of the bar.
  if (ZoomBoxShown(document)) h.left = int16_t(rect->left + 31);
  const Rect v{int16_t(rect->top - 1), int16_t(rect->right - t + 1), int16_t(rect->bottom - t + 2),
               int16_t(rect->right + 1)};
  *hbar = NewControlRecord(window, &h, kNoTitle, visibleH, 0, 0, 10, kScrollBarDefinition, 1);
  *vbar = NewControlRecord(window, &v, kNoTitle, visibleV, 0, 0, 10, kScrollBarDefinition, 2);
}

// Converts 1/72 inch points to document units, 1024 to the point: a page of 612 by 792 points
// gives 626688 by 811008.
void PageSizeFromPrintRecord(Handle printRecord, ChartDocument*, int32_t* width, int32_t* height) {
  Rect page{};
  PageRect72(printRecord, &page);
  *width = int32_t(page.right - page.left) * 1024;
  *height = int32_t(page.bottom - page.top) * 1024;
}

// Each margin is the distance from the paper's edge to the printable page's edge, never below 0.
// Paper starting at -18 with a page starting at 0 gives 18. Unlike the page size, the margins stay
// in points and are not multiplied by 1024.
void MarginsFromPrintRecord(ChartDocument*, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom,
                            Handle printRecord) {
  Rect page{}, paper{};
  PageRect72(printRecord, &page);
  PaperRect72(printRecord, &paper);
  *left = int16_t(std::max(0, page.left - paper.left));
  *top = int16_t(std::max(0, page.top - paper.top));
  *right = int16_t(std::max(0, paper.right - page.right));
  *bottom = int16_t(std::max(0, paper.bottom - page.bottom));
}

void GetDocumentPrintRecord(ChartDocument* document) { EnsurePageSetup(document); }

void CloseDocumentFile(ChartDocument* document) {
  // A reference of 0 means no open file, so a second call does nothing.
  if (document->fileRef == 0) return;
  CloseFileRef(&document->fileRef);
  document->fileRef = 0;
  document->fileVolume = 0;
}

void DisposeDocumentContents(ChartDocument* document) {
  // Undo and text editing are ended while the objects they work on still exist; the contents are
  // disposed of only after that and after the links are closed.
  FinishUndo(document);
  EndTextObjectEdit(document, document->editingText);
  CloseAllLinks(document);
  DisposeChartContents(document);
  DisposeChartHandle(document->layout.positions);
  // Cleared so that InitChartDisplay makes a new table instead of using the disposed one.
  document->layout.positions = nullptr;
}

void CloseChartWindow(ChartDocument* document) {
  WindowPtr window = WinOwnWindow(document);
  // Hidden first, so that the window does not stay on screen while its contents are taken apart.
  if (window != nullptr) HideWindowRecord(window);
  CloseDocumentFile(document);
  DisposeDocumentContents(document);
  // The bars were created in this window, so they go before it does. The document's pointers are
  // cleared as well, since click, draw and resize code take null to mean there is no bar.
  DisposeControlRecord(document->horizontalBar);
  DisposeControlRecord(document->verticalBar);
  document->horizontalBar = document->verticalBar = nullptr;
  if (window != nullptr) DisposeWindowRecord(window);
  document->ownWindow = nullptr;
}

void ChartEventLoop(ChartDocument* document) {
  if (document == nullptr) return;
  Handle self = nullptr;
  // Finds the handle that belongs to this record by walking the document list. A document not in
  // the list leaves self null, and then currentDocument is never changed here.
  if (gChart != nullptr)
    for (Handle h = gChart->firstDocument; h != nullptr; h = DocumentRecord(h)->next)
      if (DocumentRecord(h) == document) self = h;
  // The package-wide current document is set again after every call that
  // may let another process run.
  auto setCurrent = [&] {
    if (self != nullptr && gChart != nullptr) gChart->currentDocument = self;
  };
  setCurrent();
  document->runLoop = 1;
  while (document->runLoop) {
    setCurrent();
    SyncPrivateClipboard(document);
    EventRecord event{};
    // Another process may run during the wait and leave its own port and clip behind, so both are
    // saved before it and restored before anything draws. The region is new on each pass and is
    // freed before the loop can be left.
    GrafPtr port = CurrentPort();
    RgnHandle clip = NewRegion();
    GetClipRegion(clip);
    bool refused = false;
    // Waits at most two ticks, so that hover tracking and the cursor keep up while no event comes.
    const bool came = ChartWaitNextEvent(kEveryEvent, &event, 2, &refused);
    SetCurrentPort(port);
    SetClipRegion(clip);
    FreeRegion(clip);
    setCurrent();
    // The process ends (refused, or asked to end): so does its window's loop.
    if (refused || ChartProcessEnding()) break;
    if (came) {
      document->lastActionKind = 0;
      // The document is still read after this call, so a handler must not free it. CloseRequest
      // for that reason only clears runLoop, and the loop ends after the current pass.
      DispatchChartEvent(&event, document);
      setCurrent();
      if (document->menusDirty) {
        // Cleared before the call, so a request made during the refresh is kept for a later pass.
        document->menusDirty = 0;
        if (gWinCalls.refreshMenus != nullptr) gWinCalls.refreshMenus(document);
      }
      FrontKindCheck(document, &event);
    } else {
      if (gWinCalls.trackHover != nullptr) gWinCalls.trackHover(document);
      if (gWinCalls.adjustCursor != nullptr) gWinCalls.adjustCursor(document);
    }
  }
}

void DispatchChartEvent(EventRecord* event, ChartDocument* document) {
  switch (event->kind) {
    case kNullEvent:
      if (gWinCalls.trackHover != nullptr) gWinCalls.trackHover(document);
      return;
    case kMouseDown:
      WindowMouseDown(document, event);
      return;
    case kKeyDown:
    case kAutoKey:
      (void)ChartKeyDown(document, uint8_t(event->message & 0xFF), uint8_t((event->message >> 8) & 0xFF),
                         event->modifiers);
      return;
    case kUpdateEvent: {
      auto window = reinterpret_cast<WindowPtr>(event->message);
      // The message carries a window pointer, and the window may have been closed since the event
      // was queued, so it is checked before use.
      if (window == nullptr || !IsLiveWindow(window)) return;
      if (window == WinOwnWindow(document)) {
        ChartWindowUpdate(document, window);
        return;
      }
      // Another window of this process: emptied without drawing, so that
      // the loop is not woken by it again.
      int32_t owner = 0, current = 0;
      (void)ChartWindowProcess(reinterpret_cast<Handle>(window), &owner);
      (void)ChartCurrentProcess(&current);
      // Only windows of this process are emptied; an update for a window of another process is
      // left alone.
      if (owner == current) {
        const GrafPtr saved = CurrentPort();
        SetCurrentPort(&window->port);
        BeginWindowUpdate(window);
        EndWindowUpdate(window);
        SetCurrentPort(saved);
      }
      return;
    }
    case kDiskEvent:
      BadDiskEvent(event->message, document);
      return;
    case kActivateEvent: {
      auto window = reinterpret_cast<WindowPtr>(event->message);
      if (window == nullptr || window != WinOwnWindow(document)) return;
      // Activation passes 0 and deactivation 1, and only if the tool bar was showing before, so
      // one that was hidden is not brought up.
      if (gChart != nullptr && gChart->toolBarWasShown) ChartSetToolBar((event->modifiers & kActiveFlag) ? 0 : 1);
      ActivateChartWindow(event, document);
      return;
    }
    default:
      return;
  }
}

void WindowMouseDown(ChartDocument* document, EventRecord* event) {
  WindowPtr window = nullptr;
  const int16_t part = FindWindowPart(event->point, &window);
  // Handled before the window test below, because a click in the menu bar does not belong to the
  // document's window.
  if (part == kInMenuBar) {
    if (gChart != nullptr) gChart->actionOrigin = kChartOriginMenu;
    WindowPtr own = WinOwnWindow(document);
    const int32_t choice = MenuSelection(event->point, own != nullptr ? NativeWindowHandle(own) : nullptr);
    if (choice != 0 && gWinCalls.runMenuChoice != nullptr) (void)gWinCalls.runMenuChoice(document, choice);
    return;
  }
  if (part == kInSystemWindow) return;
  if (window == nullptr || window != WinOwnWindow(document)) return;
  switch (part) {
    case kInContent:
      // The click must be recorded before it is handled, so that the content handler can ask
      // ChartDoubleClicked and ChartTripleClicked about this very click.
      DetectDoubleClick(document, event->ticks, event->point);
      WindowContentClick(event->point, event, window, document);
      return;
    case kInDrag:
      DragChartWindow(document, event->point, window);
      return;
    case kInGrow:
      // Without scroll bars there is no grow corner to show, so a click there counts as a click in
      // the chart.
      if (window->windowKind == kChartWindowKind && WinBarsShown(document)) GrowChartWindow(event->point, window, document);
      else WindowContentClick(event->point, event, window, document);
      return;
    case kInGoAway:
      if (WinTrackedToEnd(nullptr)) CloseRequest(window, document);
      return;
    case kInZoomIn:
    case kInZoomOut:
      if (window->windowKind == kChartWindowKind && WinTrackedToEnd(nullptr)) ZoomChartWindow(window, part, document);
      return;
    default:
      return;
  }
}

void WindowContentClick(Point point, EventRecord*, WindowPtr window, ChartDocument* document) {
  if (window->windowKind == kChartDialogKind) {
    FinishUndo(document);
    if (FrontWindow() != window) SelectWindowRecord(window);
    return;
  }
  if (window->windowKind != kChartWindowKind) return;
  // The click that brings the window to the front does nothing else; it does not reach the scroll
  // bars or the chart.
  if (FrontWindow() != window) {
    SelectWindowRecord(window);
    return;
  }
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  Point local = point;
  GlobalToLocalPoint(&local);
  if (!ScrollBarClick(document, window, local) && gWinCalls.contentMouseDown != nullptr)
    gWinCalls.contentMouseDown(document, local);
  SetCurrentPort(saved);
}

// Expects a point in the window's local coordinates. Returns true for any point on a visible bar,
// even where no control part is hit, so that such a click does not fall through to the chart
// beneath.
bool ScrollBarClick(ChartDocument* document, WindowPtr window, Point point) {
  for (ControlHandle bar : {document->horizontalBar, document->verticalBar}) {
    if (bar == nullptr || !bar->visible || !WinInRect(point, bar->rect)) continue;
    ControlHandle found = nullptr;
    const int16_t part = FindControlPart(point, window, &found);
    if (part != 0 && found == bar) TrackScrollBar(document, bar, part, point);
    return true;
  }
  return false;
}

// A click is close when it lies within the slop on both axes and comes at most 30 ticks after the
// last one. Four quick clicks on one spot give single, double, triple and single again, since a
// close click after a triple starts a new count. Double and triple are never both true. The
// unsigned subtraction stays right when the tick counter wraps.
void DetectDoubleClick(ChartDocument*, uint32_t when, Point where) {
  const bool close = std::abs(where.h - gWinClicks.where.h) <= kChartClickSlop &&
                     std::abs(where.v - gWinClicks.where.v) <= kChartClickSlop &&
                     when - gWinClicks.when <= kWinDoubleClickTicks;
  const bool oldDouble = gWinClicks.doubleClick, oldTriple = gWinClicks.tripleClick;
  const bool triple = oldDouble && close && !(oldTriple && close);
  const bool doubled = close && !triple && !(oldTriple && close);
  gWinClicks.tripleClick = triple;
  gWinClicks.doubleClick = doubled;
  gWinClicks.when = when;
  gWinClicks.where = where;
}

bool ChartDoubleClicked() { return gWinClicks.doubleClick; }
bool ChartTripleClicked() { return gWinClicks.tripleClick; }
void ResetChartClicks() { gWinClicks = WinClickState{}; }

void CloseRequest(WindowPtr window, ChartDocument* document) {
  if (window->windowKind != kChartWindowKind) {
    HideWindowRecord(window);
    return;
  }
  // Only a document in its own window ends its loop here; CloseChartWindow does the actual
  // disposal.
  if (document->displayMode == kChartOwnWindow) document->runLoop = 0;
}

void DragChartWindow(ChartDocument*, Point point, WindowPtr window) {
  // Without the chart globals the limits are empty, no mouse position is accepted and the window
  // stays put.
  const Rect desk = gChart != nullptr ? gChart->screenBounds : Rect{0, 0, 0, 0};
  const Rect limits{int16_t(desk.top + 4), int16_t(desk.left + 4), int16_t(desk.bottom - 4), int16_t(desk.right - 4)};
  Point last = point;
  Rect bounds{};
  RegionBounds(window->contRgn, &bounds);
  const GrafPtr saved = CurrentPort();
  // With no port set the mouse is read in global coordinates, the same as the starting point and
  // the limits.
  SetCurrentPort(nullptr);
  while (MouseStillDown()) {
    Point mouse{};
    GetMousePoint(&mouse);
    // A position outside the limits is ignored, so the window ends up at the last one inside them.
    // A click at h = 100 whose last valid position is h = 130 moves it 30 pixels right.
    if (!WinInRect(mouse, limits)) continue;
    last = mouse;
  }
  SetCurrentPort(saved);
  const int16_t dh = int16_t(last.h - point.h), dv = int16_t(last.v - point.v);
  if (dh != 0 || dv != 0) MoveWindowRecord(window, int16_t(bounds.left + dh), int16_t(bounds.top + dv), false);
}

void GrowChartWindow(Point point, WindowPtr window, ChartDocument* document) {
  const Rect desk = gChart != nullptr ? gChart->screenBounds : Rect{0, 0, 32767, 32767};
  // The rectangle holds sizes, not positions: top and left are the least height and width, bottom
  // and right the greatest, which are kept to at least 150 and 300.
  const Rect limits{kChartGrowMinimumHeight, kChartGrowMinimumWidth, int16_t(std::max(desk.bottom - desk.top, 150)),
                    int16_t(std::max(desk.right - desk.left, 300))};
  const int32_t size = TrackWindowGrow(window, point, &limits);
  // The result packs the height in the high word and the width in the low word: 19661200 is 300
  // high and 400 wide. 0 means the size did not change.
  if (size == 0) return;
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  InvalRect(&window->port.portRect);
  ResizeWindowRecord(window, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
  WinSetAreaToPort(document, window);
  ResizeChartArea(document);
  SetCurrentPort(saved);
}

void ZoomChartWindow(WindowPtr window, int16_t part, ChartDocument* document) {
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  InvalRect(&window->port.portRect);
  Rect content{};
  RegionBounds(window->contRgn, &content);
  if (part == kInZoomOut) {
    // The present bounds are kept for the way back. The new ones are the screen less 3 pixels on
    // each side, and less the menu bar at the top.
    document->unzoomedRect = content;
    Rect screen = gChart != nullptr ? gChart->screenBounds : content;
    screen.top = int16_t(screen.top + 3 + kMenuBarHeight);
    screen.left = int16_t(screen.left + 3);
    screen.bottom = int16_t(screen.bottom - 3);
    screen.right = int16_t(screen.right - 3);
    content = screen;
    window->spareFlag = 1;
  } else if (document->unzoomedRect.bottom > document->unzoomedRect.top) {
    content = document->unzoomedRect;
    window->spareFlag = 0;
  }
  MoveWindowRecord(window, content.left, content.top, false);
  ResizeWindowRecord(window, int16_t(content.right - content.left), int16_t(content.bottom - content.top), true);
  WinSetAreaToPort(document, window);
  ResizeChartArea(document);
  SetCurrentPort(saved);
}

void SetStandardZoomRect(WindowPtr) {}

void ResizeChartArea(ChartDocument* document) {
  ClipToArea(document);
  InvalidatePixelRect(document, &document->innerRect);
  {
    const Rect nothing{0, 0, 0, 0};
    RgnHandle saved = NewRegion();
    GetClipRegion(saved);
    // An empty clip keeps the bars from drawing at in-between positions while they are moved and
    // then sized. They appear with the update that the invalidation above asks for.
    ClipToRect(&nothing);
    const int16_t t = WinThickness(document);
    const Rect& a = document->innerRect;
    if (ControlHandle h = document->horizontalBar) {
      MoveControlRecord(h, ZoomBoxShown(document) ? int16_t(a.left + 31) : int16_t(a.left - 1), int16_t(a.bottom - t + 1));
      // The width is measured from the bar's left edge as just moved, so the move has to come
      // first.
      SizeControlRecord(h, int16_t(a.right - t + 2 - h->rect.left), t);
    }
    if (ControlHandle v = document->verticalBar) {
      MoveControlRecord(v, int16_t(a.right - t + 1), int16_t(a.top - 1));
      SizeControlRecord(v, t, int16_t(a.bottom - t + 2 - (a.top - 1)));
    }
    SetClipRegion(saved);
    FreeRegion(saved);
  }
  ComputeRulerRects(document);
  ComputeContentRect(document);
  ClipToContent(document);
  if (document->layout.zoomedToFit) {
    ZoomToFit(document);
  } else {
    int32_t x = 0, y = 0;
    GetDocOrigin(document, &x, &y);
    // Scrolls to the origin the view already has, so that the position is applied again to the new
    // content size.
    ScrollTo(document, true, false, x, y);
  }
  ObjectsFollowPage(document, 2);
}

void ObjectsFollowPage(ChartDocument*, int16_t) {
  // Charts that follow the page need the chart types' frame rule; none of
  // the types built so far asks for it.
}

void ChartWindowUpdate(ChartDocument* document, WindowPtr window) {
  if (window->windowKind != kChartWindowKind) return;
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  BeginWindowUpdate(window);
  RgnHandle clip = NewRegion();
  GetClipRegion(clip);
  // The port may still be clipped to the content, which would cut off the bars and the strip. The
  // clip is widened to the whole port for the drawing and put back afterwards.
  ClipToRect(&window->port.portRect);
  // Has to follow BeginWindowUpdate, which narrows the visible region to the part that needs
  // drawing.
  const Rect update = PortVisibleBounds(&window->port);
  DrawWindowContents(document, &update);
  SetClipRegion(clip);
  FreeRegion(clip);
  EndWindowUpdate(window);
  SetCurrentPort(saved);
}

void DrawWindowContents(ChartDocument* document, const Rect* update) {
  EraseRectArea(update);
  if (WinBarsShown(document)) {
    if (HorizontalBarShown(document)) ShowOrRedrawControl(document, document->horizontalBar);
    if (VerticalBarShown(document)) ShowOrRedrawControl(document, document->verticalBar);
    if (ZoomBoxShown(document) && HorizontalBarShown(document)) DrawZoomBox(document);
  }
  if (InfoBoxShown(document) || ToolStripShown(document)) {
    const Rect& a = document->innerRect;
    const Rect strip{a.top, a.left, int16_t(a.top + kStripHeight), a.right};
    RGBColor fore{}, grey{0x8888, 0x8888, 0x8888};
    // The grey is only for the strip's background; the saved colour is restored for the line along
    // its bottom row and for all later drawing.
    GetForeRGB(&fore);
    SetForeRGB(&grey);
    PaintRectArea(&strip);
    SetForeRGB(&fore);
    MovePenTo(strip.left, int16_t(strip.bottom - 1));
    DrawLineTo(int16_t(strip.right - 1), int16_t(strip.bottom - 1));
    if (gWinCalls.drawToolStrip != nullptr) gWinCalls.drawToolStrip(document);
  }
  DrawChartContent(document, update);
}

// A bar the document wants shown may still be hidden, for instance if it was created invisible;
// showing it takes the place of redrawing it.
void ShowOrRedrawControl(ChartDocument*, ControlHandle control) {
  if (control == nullptr) return;
  if (control->visible) DrawControlRecord(control);
  else ShowControlRecord(control);
}

void SetActiveState(ChartDocument* document, bool active) {
  // Nothing is done when the state is unchanged, so the menus are not set again for every event.
  if ((document->active != 0) == active) return;
  for (int16_t item : {4, 5, 10, 11}) WinEnable(document, 2, item, active);
  // While another kind of window is in front, items 3 to 6 of menu 3 are enabled outright, and
  // item 1 only if there is a step to undo. On activation they are left for refreshMenus, which
  // the event loop calls once it sees menusDirty.
  if (!active) {
    WinEnable(document, 3, 1, document->undo.kind != kChartUndoNone);
    for (int16_t item = 3; item <= 6; ++item) WinEnable(document, 3, item, true);
  }
  WinEnable(document, 3, 7, active);
  WinEnable(document, 3, 9, active);
  for (int16_t menu = 4; menu <= 7; ++menu) WinEnable(document, menu, 0, active);
  document->active = active;
  document->menusDirty = 1;
}

void FrontKindCheck(ChartDocument* document, EventRecord*) {
  WindowPtr front = FrontWindow();
  const int16_t kind = front != nullptr ? front->windowKind : 0;
  // Compares kinds, not windows, so the menus change only when the front window's kind does. No
  // window at all counts as kind 0 and makes the document inactive.
  if (kind == document->lastFrontKind) return;
  document->lastFrontKind = kind;
  SetActiveState(document, kind == kChartWindowKind);
}

void ActivateChartWindow(EventRecord* event, ChartDocument* document) {
  auto window = reinterpret_cast<WindowPtr>(event->message);
  if (window == nullptr) return;
  const bool active = (event->modifiers & kActiveFlag) != 0;
  window->hilited = active;
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  if (window->windowKind < 0) InvalRect(&window->port.portRect);
  if (window->windowKind == kChartWindowKind) {
    for (ControlHandle bar : {document->horizontalBar, document->verticalBar})
      if (bar != nullptr) HiliteControlRecord(bar, active ? 0 : kControlInactive);
    if (WinBarsShown(document)) {
      const int16_t t = WinThickness(document);
      const Rect& p = window->port.portRect;
      // The square in the corner between the bars, 15 pixels a side for a 16 pixel bar. It is
      // invalidated so that it is drawn again for the new state.
      const Rect corner{int16_t(p.bottom - (t - 1)), int16_t(p.right - (t - 1)), p.bottom, p.right};
      InvalRect(&corner);
    }
    if (active && gWinCalls.refreshViewMenu != nullptr) gWinCalls.refreshViewMenu(document);
  }
  SetCurrentPort(saved);
}

void BadDiskEvent(intptr_t message, ChartDocument*) {
  // No disk initialisation on this system: such an event is only noted.
  if ((uint32_t(message) >> 16) != 0) SysBeep(1);
}

void KeyboardScriptCheck(ChartDocument* document) {
  // One keyboard script on this system: the stored one stays 0.
  document->keyboardScript = 0;
}

// How long an event wait may sleep: not at all while a ruler is shown, 16 ticks while text is
// edited, and otherwise the largest 32-bit value, in effect until an event comes. The rulers are
// tested first, so they win over text editing.
int32_t EventSleepTicks(ChartDocument* document) {
  if (VerticalRulerShown(document) || HorizontalRulerShown(document)) return 0;
  if (document->editingText != nullptr) return 16;
  return kWinNoSleep;
}
