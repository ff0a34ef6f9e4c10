/*
 * Works out what lies under the mouse over a chart document and answers with a cursor shape, a
 * help line and a delayed tip. TrackHover runs the idle pass: HoverHelp looks for a tool button,
 * then the info box, then leaves the point to HoverContent, which asks the chart's type handler.
 * What they find is kept in the document as pendingTip, hoverRect and hoverStart, and a later pass
 * with the mouse still inside hoverRect shows the tip. Cursor changes share the busy depth in
 * gChart, so an ordinary shape appears only once that depth is back at 0. InstallChartCursorCalls
 * puts the idle and cursor routines into the window call table.
 */
#include "chart/chart_cursor.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_area_frame.h"
#include "chart/chart_data_sources.h"
#include "chart/chart_dialogs.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_tools.h"
#include "chart/chart_window_events.h"
#include "chart/chart_windows.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_rulers.h"
#include "chart/document/chart_selection_marks.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/chart_memory.h"
#include "foundation/memory/tagged_value.h"
#include "language/language.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/display_devices.h"
#include "chart/chart_entry.h"
#include "platform/time/clock.h"

namespace {

constexpr int32_t kHoverMenuColour = 4;
constexpr uint16_t kHoverSunkenGrey = 0x6969;
constexpr uint16_t kHoverOldGrey = 0x8888;
constexpr int16_t kHoverFirstToolTip = 26;
constexpr int16_t kHoverInfoTip = 22;
constexpr int16_t kHoverChartInfoTip = 24;
constexpr int16_t kHoverPlane = 32000;
constexpr int16_t kHoverSquare = 10;
constexpr uint8_t kHoverTipAlways = 1;
constexpr uint8_t kHoverTipWithCommand = 2;
constexpr int16_t kHoverMethodParams = 4;

// The right and bottom edges are outside, so of two rectangles sharing an edge only one claims a
// point, and an empty rectangle holds none.
bool HoverIn(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// Copies a length byte and that many characters, so the target needs room for up to 256 bytes. A
// null source gives an empty string.
void HoverCopyText(ConstStringPtr from, uint8_t* to) {
  const uint8_t n = from == nullptr ? 0 : from[0];
  to[0] = n;
  if (n > 0) std::memcpy(to + 1, from + 1, n);
}

// An odd side centres exactly: side 3 around h = 50 gives 49 to 52, the pixels 49, 50 and 51. An
// even side leans left and up: side 10 gives 45 to 55.
Rect HoverSquareAround(Point p, int16_t side) {
  const int16_t half = int16_t(side / 2);
  return Rect{int16_t(p.v - half), int16_t(p.h - half), int16_t(p.v - half + side), int16_t(p.h - half + side)};
}

// The tool zone's left part: the info box and the buttons (their rectangles).
bool HoverPaletteShown(ChartDocument* d) {
  return (d->displayMode == kChartFull || d->displayMode == kChartOwnWindow) &&
         (InfoBoxShown(d) != 0 || ToolStripShown(d) != 0);
}

// The chart's hover method (the name of its tip settings): the document,
// the object's id and the two halves of the element code, as long integers.
void HoverRunMethod(ChartDocument* d, Handle record, int32_t objectId, int32_t element) {
  // An empty name means the chart has no hover method. A name that is not found, or a number below
  // 1, is passed over silently, since this runs while the mouse merely moves.
  const uint8_t* name = reinterpret_cast<const uint8_t*>(*record) + kChartTips + kTipMethod;
  if (name[0] == 0) return;
  Str255 method = {0};
  CopyPString(name, method, kTipMethodMax);
  int32_t number = 0;
  if (ChartFindMethod(method, &number) != 0 || number < 1) return;
  Handle list = nullptr;
  if (NewMethodParams(kHoverMethodParams, &list) != 0) return;
  // The 16-bit casts restore the sign of each half: element 0x0002FFFF is passed on as 2 and -1.
  const int32_t values[kHoverMethodParams] = {int32_t(d->reference), objectId, int16_t(uint32_t(element) >> 16),
                                               int16_t(element & 0xFFFF)};
  for (int16_t n = 1; n <= kHoverMethodParams; ++n) MakeLongintValue(MethodParamAt(n, list), values[n - 1]);
  (void)ChartExecuteMethod(number, list, kHoverMethodParams);
  DisposeChartHandle(list);
}

// A point over the content (idle: from the idle form).
void HoverContent(ChartDocument* d, Point point, bool idle) {
  // The type handler is asked what is at the point, and its answer is stored as the new hover
  // state. In the idle form HoverHelp comes here only after the mouse has left the previous
  // hoverRect, so the handler and the hover method do not run again on every pass.
  Handle object = FindObjectAt(d, point, d->objects);
  Handle record = object != nullptr && ObjectKind(object) == kChartKind
                      ? SlotHandle(reinterpret_cast<const uint8_t*>(*object) + kChartRecordSlot)
                      : nullptr;
  if (record == nullptr) {
    // A given point that hits no chart leaves the stored hover state alone. Only the idle form
    // clears it, and then sets a 3-pixel square so that the next search waits until the mouse
    // moves off it.
    if (!idle) return;
    if (d->helpLine[0] != 0) DrawHelpLine(d, reinterpret_cast<const uint8_t*>("\0"));
    d->pendingTip[0] = 0;
    d->hoverRecord = nullptr;
    d->hoverRect = HoverSquareAround(point, 3);
    return;
  }
  // The chart answers in its own coordinates.
  const Rect box = GetObjectPixelFrame(d, object);
  const Rect frame = chart_layout::RectAt(reinterpret_cast<const uint8_t*>(*record), kChartFrameRect);
  // The shift from port to chart coordinates: with the frame's left at 10 and the box's left at
  // 110, dh is -100, so a mouse at h = 150 is asked about as 50. The answered rectangle is moved
  // back by subtracting the same amounts.
  const int16_t dh = int16_t(frame.left - box.left), dv = int16_t(frame.top - box.top);
  ChartTipAtBlock block{};
  block.v = int16_t(point.v + dv);
  block.h = int16_t(point.h + dh);
  (void)CallChartTypeHandler(d, ChartMsgTipAt, reinterpret_cast<intptr_t>(&block), nullptr, object);
  // The category goes in the high half and the series in the low one. The series passes through
  // uint16_t first, or a negative one would set all the bits of the category as well.
  const int32_t element = int32_t(uint32_t(uint16_t(block.category)) << 16 | uint16_t(block.series));
  Rect tip = block.tipRect;
  // When the handler gives no usable rectangle, a 10-pixel square stands in. It is built from the
  // block's point, still in chart coordinates, because the shift back below applies to both cases.
  if (tip.right <= tip.left || tip.bottom <= tip.top) {
    tip = HoverSquareAround(Point{block.v, block.h}, kHoverSquare);
  }
  tip = Rect{int16_t(tip.top - dv), int16_t(tip.left - dh), int16_t(tip.bottom - dv), int16_t(tip.right - dh)};
  const uint8_t* tips = reinterpret_cast<const uint8_t*>(*record) + kChartTips;
  if (block.text[0] != 0) {
    d->hoverRecord = record;
    d->hoverElement = element;
    d->hoverRect = tip;
    // Mode 1 arms the tip at once, mode 2 only while the command key is down. Arming restarts the
    // delay, and a given point clears the pending text instead of storing one.
    const uint8_t mode = tips[kTipMode];
    if (mode == kHoverTipAlways || (mode == kHoverTipWithCommand && CommandDown())) {
      if (idle) HoverCopyText(block.text, d->pendingTip);
      else d->pendingTip[0] = 0;
      d->hoverStart = CurrentTicks();
    }
  } else {
    d->hoverRect = HoverSquareAround(point, 3);
    d->hoverRecord = nullptr;
    d->hoverElement = 0;
  }
  if (tips[kTipToolBar] != 0 && idle) DrawHelpLine(d, block.text);
  // Runs for any chart hit, even when the handler answered no text.
  HoverRunMethod(d, record, ObjectId(object), element);
}

// Each call gives back one busy level and sets the shape only if none is left. At depth 2 the
// first call leaves the busy cursor standing, and the second one replaces it.
void HoverSetCursorAfterBusy(ChartDocument* d, int16_t id) {
  if (EndBusyCursor(d)) SetCursorForId(id, d);
}

}  // namespace

void SetCursorForId(int16_t id, ChartDocument*) {
  if (id == kChartArrowCursor || id == 0) {
    SetArrowCursor();
    return;
  }
  // A cursor that cannot be loaded leaves the present shape in place.
  Handle cursor = LoadCursorResource(id);
  if (cursor == nullptr) return;
  SetCursorShape(cursor);
}

void BeginBusyCursor(ChartDocument* d) {
  if (gChart == nullptr) return;
  // Only the outermost level changes the shape; deeper ones just count. A set cursorSet, which
  // HoverHelp leaves after showing a tip, suppresses the change once, as the next line clears it.
  if (gChart->busyCursorDepth == 0 && (d == nullptr || !d->cursorSet)) SetCursorForId(kChartBusyCursor, d);
  if (d != nullptr) d->cursorSet = 0;
  ++gChart->busyCursorDepth;
}

bool EndBusyCursor(ChartDocument*) {
  if (gChart == nullptr) return true;
  // The depth stops at 0, which lets the cursor setters call this without a matching begin.
  if (gChart->busyCursorDepth > 0) --gChart->busyCursorDepth;
  return gChart->busyCursorDepth == 0;
}

void ArrowCursor(ChartDocument* d) { HoverSetCursorAfterBusy(d, kChartArrowCursor); }
void MarqueeCursor(ChartDocument* d) { HoverSetCursorAfterBusy(d, kChartMarqueeCursor); }
void CreationCursor(ChartDocument* d) { HoverSetCursorAfterBusy(d, kChartCreationCursor); }
void TextToolCursor(ChartDocument* d) { HoverSetCursorAfterBusy(d, kChartTextToolCursor); }
void TextCursor(ChartDocument* d) { HoverSetCursorAfterBusy(d, kChartTextCursor); }

int16_t CursorForTool(ChartDocument* d) {
  const int16_t tool = CurrentTool(d);
  // The tool number indexes toolSlots, so one outside the table gets the arrow before the slot is
  // read.
  if (gChart == nullptr || tool < 0 || tool >= kChartToolSlots) return kChartArrowCursor;
  const ChartToolSlot& slot = gChart->toolSlots[tool];
  // This test comes first, so a slot with inUse 1 or 2 gets the creation cursor whatever its flag4
  // says.
  if (slot.inUse == 1 || slot.inUse == 2) return kChartCreationCursor;
  if (slot.flag4 != 1) return kChartArrowCursor;
  return d->editingText != nullptr ? kChartTextCursor : kChartTextToolCursor;
}

void AdjustCursor(ChartDocument* d) {
  // In own-window mode the document's window is measured even if another port is current;
  // otherwise the current port serves. The caller's port is put back at the end.
  GrafPtr port = d->displayMode == kChartOwnWindow && d->ownWindow != nullptr
                     ? &reinterpret_cast<WindowPtr>(d->ownWindow)->port
                     : CurrentPort();
  if (port == nullptr) return;
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(port);
  Point mouse;
  GetMousePoint(&mouse);
  if (HoverIn(mouse, port->portRect)) {
    // Markers follow the mouse anywhere in the port, rulers included, so this precedes the
    // narrower test for the content.
    TrackRulerMarkers(d, mouse);
    if (HoverIn(mouse, d->layout.contentRect)) HoverSetCursorAfterBusy(d, CursorForTool(d));
    else ArrowCursor(d);
  } else {
    ArrowCursor(d);
  }
  SetCurrentPort(saved);
}

void CursorRegion(ChartDocument* d, RgnHandle region) {
  const Rect plane{-kHoverPlane, -kHoverPlane, kHoverPlane, kHoverPlane};
  // The whole plane is stored first, so the early returns below leave the caller a valid region.
  // It is also what the content is later cut out of.
  SetRectRegion(region, &plane);
  auto window = reinterpret_cast<WindowPtr>(d->ownWindow);
  WindowPtr front = FrontWindow();
  if (window == nullptr || front != window) return;
  if (front->windowKind == kChartDialogKind) {
    ArrowCursor(d);
    return;
  }
  if (window->windowKind != kChartWindowKind) return;
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  Rect content = d->layout.contentRect;
  // The content and the mouse are both turned into global coordinates, corner by corner, before
  // they are compared or made into a region. This needs the window's port to be current.
  Point a{content.top, content.left}, b{content.bottom, content.right};
  LocalToGlobalPoint(&a);
  LocalToGlobalPoint(&b);
  content = Rect{a.v, a.h, b.v, b.h};
  Point mouse;
  GetMousePoint(&mouse);
  LocalToGlobalPoint(&mouse);
  RgnHandle inside = NewRegion();
  SetRectRegion(inside, &content);
  if (HoverIn(mouse, content)) {
    AdjustCursor(d);
    CopyRegion(inside, region);
  } else {
    // The region still holds the plane here, so the difference is everything but the content, and
    // crossing the content's edge changes the answer in either direction.
    DiffRegion(region, inside, region);
    ArrowCursor(d);
  }
  FreeRegion(inside);
  SetCurrentPort(saved);
}

void InitPackageState(ChartDocument*) {
  if (gChart == nullptr) return;
  gChart->currentDocument = nullptr;
  gChart->activatedDocument = nullptr;
  // The colour table is loaded with the package (chart_startup.cpp); the
  // layer's scrap keeps no change count, so none has been seen yet.
  gChart->scrapCount = 0;
  // With the depth at 0 the next BeginBusyCursor counts as the outermost one and may set the
  // shape.
  gChart->busyCursorDepth = 0;
}

// Reads toolRects, so ComputeToolRects must have run for the current layout, as DrawHelpLine sees
// to. With the strip's last button ending at 200 and the zone at 500, the field spans 210 to 495.
Rect HelpLineRect(ChartDocument* d) {
  const Rect zone = ToolZoneRect(d);
  int16_t left = 0;
  if (ToolStripShown(d)) left = int16_t(d->toolRects[6].right + 10);
  else left = int16_t(InfoBoxRect(d).right + 10);
  return Rect{d->toolRects[0].top, left, d->toolRects[0].bottom, int16_t(zone.right - 5)};
}

void DrawHelpLine(ChartDocument* d, ConstStringPtr text) {
  // The text is stored before the checks below, so it is kept even when nothing can be drawn now.
  // A null text draws the stored one again.
  if (text != nullptr) HoverCopyText(text, d->helpLine);
  if (!HoverPaletteShown(d) || CurrentPort() == nullptr || gChart == nullptr) return;
  ComputeToolRects(d);
  const Rect field = HelpLineRect(d);
  if (field.right <= field.left || field.bottom <= field.top) return;
  // Clip, colour, pen and text settings belong to whoever owns the current port. All four are
  // saved here and put back after the drawing, so no return may be added in between.
  RgnHandle clip = SaveClip();
  RGBColor fore;
  GetForeRGB(&fore);
  PenState pen;
  SavePenState(&pen);
  ChartTextState state;
  SaveTextState(&state);
  ClipToRect(&field);
  // White along the bottom and right and grey along the left and top make the field look sunken.
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, grey{kHoverSunkenGrey, kHoverSunkenGrey, kHoverSunkenGrey};
  SetForeRGB(&white);
  MovePenTo(field.left, int16_t(field.bottom - 1));
  DrawLineTo(int16_t(field.right - 1), int16_t(field.bottom - 1));
  DrawLineTo(int16_t(field.right - 1), field.top);
  SetForeRGB(&grey);
  MovePenTo(field.left, int16_t(field.bottom - 1));
  DrawLineTo(field.left, field.top);
  DrawLineTo(int16_t(field.right - 1), field.top);
  RGBColor inside{kHoverOldGrey, kHoverOldGrey, kHoverOldGrey};
  if (IsWindows4OrLater()) SystemColourRGB(kHoverMenuColour, &inside);
  SetForeRGB(&inside);
  // Inset by one pixel on each side so that the fill spares the edges just drawn.
  const Rect inner{int16_t(field.top + 1), int16_t(field.left + 1), int16_t(field.bottom - 1), int16_t(field.right - 1)};
  PaintRectArea(&inner);
  SetForeBlack();
  SetTextFont(gChart->strip.font);
  SetTextSize(gChart->strip.size);
  SetTextStyle(0);
  SetTextMode(1);
  FontInfo info{};
  GetFontMetrics(&info);
  // Cut at the end to the field's width.
  const int16_t room = int16_t(field.right - field.left - 2);
  int16_t n = d->helpLine[0];
  while (n > 0 && MeasureTextRun(d->helpLine + 1, 0, n) > room) --n;
  MovePenTo(int16_t(field.left + 2), int16_t(field.top + 3 + info.ascent));
  DrawTextRun(d->helpLine + 1, 0, n);
  RestoreTextState(&state);
  RestorePenState(&pen);
  SetForeRGB(&fore);
  RestoreClip(clip);
}

void InvalidateHelpLine(ChartDocument* d) {
  // The current port need not belong to a window, so it is looked up among the live windows before
  // anything is invalidated.
  if (CurrentPort() == nullptr || !IsLiveWindow(reinterpret_cast<WindowPtr>(CurrentPort()))) return;
  const Rect strip = ToolZoneRect(d);
  InvalRect(&strip);
}

void HoverHelp(ChartDocument* d, const Point* given) {
  if (gChart == nullptr || CurrentPort() == nullptr) return;
  // A given point is shifted by the zone's corner into port coordinates and goes straight to the
  // content, past the buttons and the display mode test.
  if (given != nullptr) {
    const Rect zone = ToolZoneRect(d);
    HoverContent(d, Point{int16_t(given->v + zone.top), int16_t(given->h + zone.left)}, false);
    return;
  }
  if (d->displayMode != kChartFull && d->displayMode != kChartOwnWindow) return;
  Point mouse;
  GetMousePoint(&mouse);
  if (!HoverIn(mouse, CurrentPort()->portRect)) return;
  const Rect zone = ToolZoneRect(d);
  if (!HoverPaletteShown(d) || !HoverIn(mouse, zone)) {
    if (d->helpLine[0] != 0) DrawHelpLine(d, reinterpret_cast<const uint8_t*>("\0"));
    d->pendingTip[0] = 0;
    return;
  }
  // While the mouse stays in the last rectangle nothing is searched again. With hoverStart at 1000
  // the tip can appear from tick 1020 on, provided no button is down; clearing pendingTip
  // afterwards keeps it from showing twice.
  if (HoverIn(mouse, d->hoverRect)) {
    if (d->pendingTip[0] != 0 && !IsButtonDown() && CurrentTicks() - d->hoverStart >= kChartTipDelayTicks) {
      // The host takes the rectangle in the current port's coordinates.
      ChartShowTip(d->pendingTip, &d->hoverRect);
      d->cursorSet = 1;
      d->pendingTip[0] = 0;
    }
    return;
  }
  ComputeToolRects(d);
  Rect button{};
  int16_t tipItem = 0;
  if (ToolStripShown(d) != 0) {
    const int16_t tool = ToolAtPoint(d, mouse, &button);
    // Tool 3 gives item 32 for its tip, and the help line is read from item 33.
    if (tool >= 0) tipItem = int16_t(kHoverFirstToolTip + 2 * tool);
  }
  if (tipItem == 0 && InfoBoxShown(d) != 0 && HoverIn(mouse, d->toolRects[7])) {
    button = d->toolRects[7];
    tipItem = SelectedChartObject(d) != nullptr ? kHoverChartInfoTip : kHoverInfoTip;
  }
  if (tipItem == 0) {
    HoverContent(d, mouse, true);
    return;
  }
  Str255 help = {0};
  GetIndexedString(d->pendingTip, kChartHelpTexts, tipItem);
  GetIndexedString(help, kChartHelpTexts, int16_t(tipItem + 1));
  // The button's rectangle and the start time arm the delay, so the following passes take the
  // waiting branch above until the mouse leaves the button.
  d->hoverRect = button;
  d->hoverStart = CurrentTicks();
  DrawHelpLine(d, help);
}

void TrackHover(ChartDocument* d) {
  HoverHelp(d, nullptr);
  // The edited text needs regular idle calls for its caret to blink.
  if (d->editingText != nullptr)
    if (TextEditRecord* te = ObjectTextEdit(d->editingText)) TextEditIdle(te);
  const GrafPtr port = CurrentPort();
  if (port == nullptr) return;
  Point mouse;
  GetMousePoint(&mouse);
  if (HoverIn(mouse, port->portRect)) TrackRulerMarkers(d, mouse);
}

void ScreenDepthCheck(ChartDocument* d) {
  if (gChart == nullptr || !gChart->colourAvailable) return;
  const GDevice* deepest = DeepestScreen();
  // A change of depth makes the cached drawings stale, so they are dropped. The document may be
  // null, in which case only the offscreen port is opened.
  if (deepest != nullptr && deepest->pixels.pixelSize != gChart->screenDepth) {
    BeginBusyCursor(d);
    OpenOffscreenPort();
    if (d != nullptr) DropCachedDrawings(d, d->objects);
    (void)EndBusyCursor(d);
  }
  // Capped at 256 entries, which also keeps the count within the 16-bit field. The palette is set
  // again only when the capped count differs from the stored one.
  const int32_t count = std::min<int32_t>(ScreenColourCount(MainDisplayDevice()), 256);
  if (count != gChart->colourCount) {
    gChart->colourCount = int16_t(count);
    SetPaletteColours(d, count);
  }
}

namespace {

void CursorAreaAdjust(ChartDocument* d) { AdjustCursor(d); }

}  // namespace

void InstallChartCursorCalls() {
  // Starts from the table in use and replaces two entries, so calls installed by others survive.
  ChartWindowCalls calls = ChartWindowCallsInUse();
  calls.trackHover = TrackHover;
  calls.adjustCursor = CursorAreaAdjust;
  SetChartWindowCalls(calls);
}
