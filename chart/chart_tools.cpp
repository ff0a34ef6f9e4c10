/*
 * Runs the chart window's tool strip, info button, ruler corner and mouse clicks, plus the pop-up
 * menu that changes a chart's type. ContentMouseDown is the entry for a press: it routes the point
 * to the content, the info box, the strip or the ruler corner, and ContentClick then acts by the
 * current tool's slot in gChart. Tool changes go through ChooseTool, which also ends text editing
 * or clears the selection where the new tool needs it. Hit tests on buttons read d->toolRects, so
 * ComputeToolRects must have run since the layout last changed; drawing the strip does this.
 * InstallChartMenuAndToolCalls hooks these routines into the window, zoom, undo and edit menu
 * code.
 */
#include "chart/chart_tools.h"

#include <cstring>

#include "chart/chart_data_sources.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_globals.h"
#include "chart/chart_menu_choices.h"
#include "chart/chart_menu_state.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_rulers.h"
#include "chart/chart_keys.h"
#include "chart/chart_window_events.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_selection_marks.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_handlers.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"

namespace {

// Negative ids select the colour icon branch of DrawPaletteButton.
constexpr int16_t kInfoIcon = -14510;
constexpr int16_t kPatternXor = 10;
constexpr int16_t kPatternBic = 11;
// One in 16.16 fixed point, so a zoom equal to this is full size.
constexpr Fixed kZoomOne = 0x10000;
constexpr uint32_t kMarqueeStepTicks = 4;
constexpr uint8_t kMarqueePatterns[8][8] = {
    {0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1}, {0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1, 0xF8},
    {0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C}, {0x1F, 0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C, 0x3E},
    {0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C, 0x3E, 0x1F}, {0xC7, 0xE3, 0xF1, 0xF8, 0x7C, 0x3E, 0x1F, 0x8F},
    {0xE3, 0xF1, 0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7}, {0xF1, 0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3}};

// Right and bottom edges are outside, so a point on the border of two adjoining buttons belongs to
// one of them only: with buttons at 33-54 and 54-75, h = 54 hits the second.
bool ToolsInRect(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// A width of 0 means none is set, and 16 pixels are used.
int16_t ToolsBarThickness(const ChartDocument* d) { return d->scrollBarWidth == 0 ? 16 : d->scrollBarWidth; }

// Answers null without a package or for a tool number outside the slots, so callers must test the
// result before reading it.
const ChartToolSlot* ToolsSlot(const ChartDocument* d) {
  const int16_t tool = CurrentTool(d);
  if (gChart == nullptr || tool < 0 || tool >= kChartToolSlots) return nullptr;
  return &gChart->toolSlots[tool];
}

// Areas in full display and windows of their own show the palette.
bool ToolsPaletteMode(const ChartDocument* d) { return d->displayMode == kChartFull || d->displayMode == kChartOwnWindow; }
bool ToolsStripShown(ChartDocument* d) { return ToolStripShown(d) != 0 && ToolsPaletteMode(d); }
bool ToolsInfoShown(ChartDocument* d) { return InfoBoxShown(d) != 0 && ToolsPaletteMode(d); }

// A menu's id is its record's first 16-bit word.
void ToolsSetMenuId(Handle menu, int16_t id) { std::memcpy(*menu, &id, sizeof id); }

void ToolsInvalidate(ChartDocument* d) { d->needsRedraw = 1; }

// Waits until the mouse leaves the point (true) or the button comes up
// first (false).
bool ToolsWaitForMove(Point start) {
  // The position is compared only while the button is held, so a quick press and release at one
  // spot answers false and counts as a plain click.
  while (MouseStillDown()) {
    Point now;
    GetMousePoint(&now);
    if (now.h != start.h || now.v != start.v) return true;
  }
  return false;
}

// Orders the corners, so a drag in any direction gives a proper rectangle: h 10 and 4 with v 20
// and 30 give left 4, right 10, top 20, bottom 30. Equal points give an empty one.
Rect ToolsRectOf(Point a, Point b) {
  Rect r;
  r.left = a.h < b.h ? a.h : b.h;
  r.right = a.h < b.h ? b.h : a.h;
  r.top = a.v < b.v ? a.v : b.v;
  r.bottom = a.v < b.v ? b.v : a.v;
  return r;
}

// Draws with whatever pen mode is set. Marquee sets XOR, where a second call with the same
// rectangle and pattern erases the first, so both values must be kept until the frame has been
// removed.
void ToolsFrame(const Rect& r, int16_t pattern) {
  Pattern p;
  for (int i = 0; i < 8; ++i) p.rows[i] = kMarqueePatterns[pattern][i];
  SetPenPattern(&p);
  OutlineRect(&r);
}

// Adds the new object to the page: selected, drawn on the next update.
bool ToolsAddNewObject(ChartDocument* d, Handle* object, bool recordUndo) {
  // On failure the object is disposed here and the caller must not use it again; on success the
  // document's list holds it.
  if (AddObjectToChart(d, *object) != 0) {
    ToolsInvalidate(d);
    DisposeChartObject(d, object);
    return false;
  }
  MarkChartModified(d);
  // The flag is set before RebuildSelection, so that the rebuilt selection takes in the new
  // object.
  SetObjectSelected(true, *object);
  ToolsInvalidate(d);
  RebuildSelection(d);
  if (recordUndo) RecordNewObjectUndo(d, *object);
  d->lastActionKind = kActionCreated;
  return true;
}

}  // namespace

// The box is 38 pixels wide, from one pixel left of the area to area.left + 37. In a narrow area
// it is cut at the vertical scroll bar, and its right edge is never left of area.left.
Rect InfoBoxRect(ChartDocument* d) {
  const Rect area = d->innerRect;
  Rect r{area.top, int16_t(area.left - 1), int16_t(area.top + 27), int16_t(area.left + 37)};
  int16_t limit = int16_t(area.right + 1);
  if (VerticalBarShown(d)) limit = int16_t(limit - ToolsBarThickness(d));
  if (r.right > limit) r.right = limit;
  if (r.right < area.left) r.right = area.left;
  return r;
}

Rect ToolStripRect(ChartDocument* d) {
  const Rect area = d->innerRect;
  Rect r{area.top, int16_t(area.left - 1), int16_t(area.top + 27), int16_t(area.right + 1)};
  if (ToolsInfoShown(d)) r.left = int16_t(r.left + 38);
  if (VerticalBarShown(d)) r.right = int16_t(r.right - ToolsBarThickness(d));
  if (r.right < area.left) r.right = area.left;
  return r;
}

// Stores the button rectangles used for both drawing and hit testing. Entry 7 is the info button;
// the entries from 0 are the tools.
void ComputeToolRects(ChartDocument* d) {
  const Rect info = InfoBoxRect(d);
  d->toolRects[7] = Rect{int16_t(info.top + 3), int16_t(info.left + 6), int16_t(info.top + 24),
                         int16_t(info.left + 38)};
  const Rect strip = ToolStripRect(d);
  for (int16_t k = 0; k < kChartToolSlots; ++k) {
    // The first two buttons stand apart and the rest adjoin in steps of 21: offsets 6, 33, 54, 75,
    // 96 and so on. Button 0 ends at 27, leaving a gap of 6 before button 1, while button 1 ends
    // at 54, where button 2 starts.
    const int16_t offset = k == 0 ? 6 : k == 1 ? 33 : int16_t(54 + 21 * (k - 2));
    const int16_t left = int16_t(strip.left + offset);
    d->toolRects[k] = Rect{int16_t(strip.top + 3), left, int16_t(strip.top + 24), int16_t(left + 21)};
  }
}

// Answers -1 both outside the buttons and on a disabled one, so a disabled tool cannot be picked
// by tracking. *rect is written only when a tool is found and may be null.
int16_t ToolAtPoint(ChartDocument* d, Point point, Rect* rect) {
  for (int16_t k = 0; k < kChartToolSlots; ++k) {
    if (!ToolsInRect(point, d->toolRects[k])) continue;
    if (!d->toolEnabled[k]) return -1;
    if (rect != nullptr) *rect = d->toolRects[k];
    return k;
  }
  return -1;
}

bool PointInInfoBox(ChartDocument* d, Point point) { return ToolsInRect(point, InfoBoxRect(d)); }
bool PointInToolStrip(ChartDocument* d, Point point) { return ToolsInRect(point, ToolStripRect(d)); }

void DrawPaletteButton(int16_t icon, bool pressed, const Rect* rect, ChartDocument*, bool dimmed) {
  static constexpr Pattern kHalfGrey = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  // Wipes half of the pixels to show a disabled button. The pen's mode, pattern and size are put
  // back, as later drawing in the same port relies on them.
  const auto dim = [rect]() {
    const GrafPtr port = CurrentPort();
    if (port == nullptr) return;
    const Point size = port->penSize;
    const int16_t mode = port->penMode;
    const Pattern pattern = port->penPattern;
    SetPenMode(kPatternBic);
    SetPenPattern(&kHalfGrey);
    PaintRectArea(rect);
    SetPenMode(mode);
    SetPenPattern(&pattern);
    port->penSize = size;
  };
  if (icon <= 0) {
    // For icons of 0 or less the pressed picture has an id 100 higher and the sign is kept: -14510
    // pressed becomes -14610, which PlotIcon draws as colour icon 14610. These pictures hold the
    // whole button, so no face or frame is drawn.
    PlotIcon(int16_t(-(-icon + (pressed ? 100 : 0))), rect, 0);
    if (dimmed) dim();
    return;
  }
  // With more than 8 colours the button gets a grey face and bevels; otherwise the pressed look
  // comes from inverting the finished button at the end.
  const bool shaded = gChart != nullptr && gChart->colourCount > 8;
  if (shaded) {
    const RGBColor face = pressed ? RGBColor{0x4444, 0x4444, 0x4444} : RGBColor{0xDDDD, 0xDDDD, 0xDDDD};
    const RGBColor bevel = pressed ? RGBColor{0x6969, 0x6969, 0x6969} : RGBColor{0xAAAA, 0xAAAA, 0xAAAA};
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
    SetForeRGB(&face);
    PaintRectArea(rect);
    SetForeRGB(&bevel);
    MovePenTo(int16_t(rect->right - 2), int16_t(rect->top + 1));
    DrawLineTo(int16_t(rect->right - 2), int16_t(rect->bottom - 1));
    MovePenTo(int16_t(rect->left + 1), int16_t(rect->bottom - 1));
    DrawLineTo(int16_t(rect->right - 2), int16_t(rect->bottom - 1));
    if (!pressed) {
      SetForeRGB(&white);
      MovePenTo(int16_t(rect->left + 1), int16_t(rect->top));
      DrawLineTo(int16_t(rect->right - 3), int16_t(rect->top));
      MovePenTo(int16_t(rect->left + 1), int16_t(rect->top));
      DrawLineTo(int16_t(rect->left + 1), int16_t(rect->bottom - 2));
    }
    // The icon and the side lines below are drawn in the current fore colour, so it must be black
    // again after the bevels.
    SetForeRGB(&black);
    PlotIcon(icon, rect, 0);
  } else {
    PlotIcon(icon, rect, 0);
    if (dimmed) dim();
  }
  MovePenTo(rect->left, rect->top);
  DrawLineTo(rect->left, int16_t(rect->bottom - 1));
  MovePenTo(int16_t(rect->right - 1), rect->top);
  DrawLineTo(int16_t(rect->right - 1), int16_t(rect->bottom - 1));
  // Comes last so that the icon and the side lines are inverted together with the face.
  if (pressed && !shaded) InvertRectArea(rect);
}

void DrawToolButton(int16_t tool, ChartDocument* d, bool pressed) {
  if (tool < 0 || tool >= kChartToolSlots || gChart == nullptr) return;
  // The slot's id is negated to ask for the colour icon: id 200 is passed as -200, or drawn as
  // -300 when pressed.
  DrawPaletteButton(int16_t(-gChart->toolSlots[tool].id), pressed, &d->toolRects[tool], d, !d->toolEnabled[tool]);
}

void DrawInfoButton(ChartDocument* d) { DrawPaletteButton(kInfoIcon, false, &d->toolRects[7], d, false); }

void DrawAllToolButtons(ChartDocument* d) {
  for (int16_t k = 0; k < kChartToolSlots; ++k) DrawToolButton(k, d, false);
}

// Draws one button outside the normal update. It does nothing while the strip is hidden, so
// callers need not check first.
void HighlightTool(ChartDocument* d, int16_t tool, bool on) {
  if (!ToolsStripShown(d) || tool < 0 || tool >= kChartToolSlots) return;
  // The chart's own window comes first, then the offscreen port, then the host's port.
  GrafPtr port = d->offscreenWindow != nullptr ? d->offscreenWindow : d->hostPort;
  if (d->displayMode == kChartOwnWindow && d->ownWindow != nullptr)
    port = &reinterpret_cast<WindowPtr>(d->ownWindow)->port;
  if (port == nullptr) return;
  const GrafPtr saved = CurrentPort();
  SetCurrentPort(port);
  const Rect strip = ToolStripRect(d);
  // Keeps a button that runs past a narrow strip from drawing over the scroll bar. Afterwards the
  // clip is the port's whole rectangle, not the clip found on entry.
  ClipToRect(&strip);
  DrawToolButton(tool, d, on);
  ClipToRect(&port->portRect);
  SetCurrentPort(saved);
}

// The flag passed is the reverse of the one stored: true stores 0 and dims the button. The redraw
// keeps the current tool's button pressed.
void SetToolEnabled(ChartDocument* d, int16_t tool, bool disabled) {
  if (tool < 0 || tool > 6) return;
  d->toolEnabled[tool] = disabled ? 0 : 1;
  if (ToolsStripShown(d)) HighlightTool(d, tool, CurrentTool(d) == tool);
}

void SelectToolButton(ChartDocument* d, int16_t tool) {
  if (tool == CurrentTool(d)) return;
  if (ToolsStripShown(d)) {
    HighlightTool(d, CurrentTool(d), false);
    HighlightTool(d, tool, true);
  }
  SetCurrentTool(d, tool);
}

// SetCurrentTool comes last because the first highlight call still needs the old tool's number to
// release its button.
void SwitchTool(ChartDocument* d, int16_t tool) {
  if (tool == CurrentTool(d)) return;
  HighlightTool(d, CurrentTool(d), false);
  HighlightTool(d, tool, true);
  SetCurrentTool(d, tool);
}

void SetMarkStyle(uint8_t style, ChartDocument* d) {
  if (d->markStyle == style) return;
  d->markStyle = style;
  d->needsRedraw = 1;
}

// Clears the objects' flags before rebuilding the selection from the list, and marks the menus,
// whose items depend on what is selected.
void ClearChartSelection(ChartDocument* d) {
  (void)ClearSelection(d);
  SetListSelected(false, d->objects);
  RebuildSelection(d);
  d->menusDirty = 1;
}

// The one route for a full tool change. Going back to the arrow ends a text edit in progress and
// shows the object's marks again; a tool whose slot is in use for creating objects starts with
// nothing selected.
void ChooseTool(ChartDocument* d, int16_t tool) {
  SwitchTool(d, tool);
  if (tool == kArrowTool && d->editingText != nullptr) {
    EndTextObjectEdit(d, d->editingText);
    RebuildSelection(d);
    DrawSelectionMarks(d);
  }
  if (gChart != nullptr && tool >= 0 && tool < kChartToolSlots && gChart->toolSlots[tool].inUse != 0)
    ClearChartSelection(d);
  SetMarkStyle(2, d);
}

// Acts on the button found by TrackToolStrip; a negative tool means that no enabled button was
// touched. A double click on the arrow deselects everything.
void ToolStripReleased(ChartDocument* d, int16_t tool, bool doubleClick) {
  if (tool < 0) return;
  const int16_t before = CurrentTool(d);
  if (!doubleClick || tool != kArrowTool) {
    if (tool != before) ChooseTool(d, tool);
    else SetCurrentTool(d, tool);
    // A locked tool stays chosen after it has made an object, since CreateWithTool returns to the
    // arrow only when there is no lock. Tools 0 and 1 cannot be locked this way.
    if (doubleClick && tool >= 2) ToolLocked(d) = 1;
    return;
  }
  ClearChartSelection(d);
  SetMarkStyle(2, d);
}

void TrackToolStrip(ChartDocument* d) {
  int16_t shown = -1, last = -1;
  // Where the button went down counts, then every place it moves to.
  const auto follow = [&]() {
    Point mouse;
    GetMousePoint(&mouse);
    const int16_t now = ToolAtPoint(d, mouse);
    // Leaving the buttons changes nothing here, so the last enabled button stays pressed and is
    // the one chosen, even when the mouse is released elsewhere.
    if (now >= 0 && now != shown) {
      if (shown >= 0) HighlightTool(d, shown, false);
      HighlightTool(d, now, true);
      shown = now;
      last = now;
    }
  };
  // Called once before the loop so that a click already released by now can still find its button.
  follow();
  while (MouseStillDown()) follow();
  ToolStripReleased(d, last, ChartDoubleClicked());
}

// The slot keeps this handle: CreateWithTool duplicates it and never adds the template itself to a
// page.
Handle ToolTemplate(ChartDocument* d) {
  const ChartToolSlot* slot = ToolsSlot(d);
  return slot == nullptr ? nullptr : slot->objects;
}

uint8_t ToolObjectKind(ChartDocument* d) {
  const ChartToolSlot* slot = ToolsSlot(d);
  return slot == nullptr ? 0 : slot->flag5;
}

// The content is tested first, then the palette parts that are shown; what is left goes to the
// ruler corner, which makes its own test.
void ContentMouseDown(ChartDocument* d, Point point) {
  if (ToolsInRect(point, d->layout.contentRect)) {
    const bool ownWindow = d->displayMode == kChartOwnWindow;
    // Drawing done while the click is tracked must stay off the strip and rulers; the wider
    // visible rectangle is set again afterwards.
    if (ownWindow) ClipToRect(&d->layout.contentRect);
    DocPoint at;
    PixelPointToDoc(d, PackPoint(point), &at);
    // CreateWithTool takes its starting point from these two fields, so they must be set before
    // ContentClick.
    d->lastMouseDownX = at.x;
    d->lastMouseDownY = at.y;
    ContentClick(d, point);
    if (ownWindow) ClipToRect(&d->layout.visibleRect);
    RefreshMenus(d);
    return;
  }
  if (ToolsInfoShown(d) && PointInInfoBox(d, point)) {
    InfoButtonClick(d, point);
    return;
  }
  if (ToolsStripShown(d) && PointInToolStrip(d, point)) {
    TrackToolStrip(d);
    return;
  }
  RulerCornerClick(point, d);
}

void ContentClick(ChartDocument* d, Point point) {
  if (CommandDown()) d->lastActionKind = 7;
  const ChartToolSlot* slot = ToolsSlot(d);
  if (slot == nullptr) return;
  // A creating slot wins over flag4: 1 copies the slot's template and 2 draws a new shape. Only
  // for other slots does flag4 choose between text (1) and arrow (0).
  if (slot->inUse == 1 || slot->inUse == 2) CreateWithTool(d, slot->inUse);
  else if (slot->flag4 == 1) TextToolClick(d, point);
  else if (slot->flag4 == 0) ArrowToolClick(d, point);
}

// Tries the selection's handles, then an object under the point, then a marquee on empty ground.
// Handles go first because they may lie over another object, which would otherwise take the click.
void ArrowToolClick(ChartDocument* d, Point point) {
  // The handles of the selection first.
  if (d->selection != nullptr) {
    HandleHit hit;
    Handle members = SlotHandle(reinterpret_cast<const uint8_t*>(*d->selection) + kGroupMemberList);
    if (Handle owner = FindHandleAt(d, point, members, d->markStyle, &hit)) {
      if ((ObjectFlags(owner) & kObjectSelected) == 0) return;
      if (hit.kind == kHitVertex && CommandDown() && OptionDown()) return;
      (void)ChartEditing().dragHandle(d, point, hit.kind, owner);
      return;
    }
  }
  Handle object = FindObjectAt(d, point, d->objects);
  if (object == nullptr) {
    MarqueeSelect(d, point);
    return;
  }
  bool shift = false, option = false, command = false, control = false;
  Modifiers(&shift, &option, &command, &control);
  const bool selected = (ObjectFlags(object) & kObjectSelected) != 0;
  // Shift flips this one object and leaves the rest of the selection alone; no drag or double
  // click follows.
  if (shift) {
    ClearChartPartSelections(d);
    SetObjectSelected(!selected, object);
    DrawObjectMarks(d, object);
    RebuildSelection(d);
    return;
  }
  bool partTaken = false;
  // The first click on an object only selects it. A click on the single selected chart can reach
  // its parts, and control opens the type menu instead.
  if (!selected) {
    ClearChartSelection(d);
    SetObjectSelected(true, object);
    DrawObjectMarks(d, object);
    RebuildSelection(d);
  } else if (ObjectKind(object) == kChartKind && SelectedChartObject(d) == object) {
    if (control) {
      ChartTypePopUp(d, object, point);
      return;
    }
    partTaken = ToggleChartPart(command, d, object, point);
  }
  if (ChartDoubleClicked()) {
    d->lastActionKind = 12;
    if (gChart != nullptr) gChart->actionOrigin = kChartSourceDoubleClick;
    (void)ChartEditing().objectOptions(d, object);
    return;
  }
  // A click that took a chart part, or one with command or control held, must not also move the
  // object.
  if (!command && !control && !partTaken) (void)ChartEditing().dragSelection(d, point);
}

// A click on another text moves the edit there, one in the text being edited places the caret, and
// one on empty ground makes a new text.
void TextToolClick(ChartDocument* d, Point point) {
  // Text is typed and placed at full size only.
  if (d->view.zoom != kZoomOne) return;
  Handle object = FindTextObjectAt(d, point, d->editingText, d->objects);
  const bool shift = ShiftDown();
  if (object != nullptr && object != d->editingText) {
    FinishUndo(d);
    ClearChartSelection(d);
    SetObjectSelected(true, object);
    // Editing must have begun before ClickInText can place the caret in this object.
    BeginTextObjectEdit(d, object);
    RebuildSelection(d);
    ClickInText(d, point, shift, object);
    return;
  }
  if (object != nullptr) {
    if (OptionDown()) return;  // a field dropped here: this host names none
    ClickInText(d, point, shift, object);
    RefreshMenus(d, true);
    return;
  }
  FinishUndo(d);
  ClearChartSelection(d);
  Handle text = NewTextAtPoint(point, d);
  // If adding fails the text has already been disposed, so editing must not start on it.
  if (text == nullptr || !ToolsAddNewObject(d, &text, false)) return;
  BeginTextObjectEdit(d, text);
  RebuildSelection(d);
}

void DefaultTextRect(DocPoint anchor, ChartDocument* d, DocRect* rect) {
  // Document units are 1024 to a point: 200 x 1024 = 204800. Document y grows upward, so the
  // bottom is y - kSide.
  constexpr int32_t kSide = 204800;  // 200 points
  int32_t x = anchor.x, y = anchor.y;
  if (d->view.snapToGrid) SnapDocPoint(d, x, y, &x, &y);
  *rect = DocRect{y, x, y - kSide, x + kSide};
}

// Waits for the button: a click gives the default square, a drag gives the dragged rectangle. Null
// means that no record or object could be made.
Handle NewTextAtPoint(Point point, ChartDocument* d) {
  DocPoint start;
  PixelPointToDoc(d, PackPoint(point), &start);
  DocRect r;
  DefaultTextRect(start, d, &r);
  if (ToolsWaitForMove(point)) {
    Point mouse = point;
    while (MouseStillDown()) GetMousePoint(&mouse);
    DocPoint end;
    PixelPointToDoc(d, PackPoint(mouse), &end);
    // The larger y is the top, as document y grows upward. Only the width is tested below: 18
    // points are 18 x 1024 = 18432 units, so 18432 passes and 18431 does not. A low but wide drag
    // is therefore accepted.
    const DocRect dragged{start.y > end.y ? start.y : end.y, start.x < end.x ? start.x : end.x,
                          start.y > end.y ? end.y : start.y, start.x < end.x ? end.x : start.x};
    // Narrower than 18 points it counts as a click.
    if (dragged.right - dragged.left > 18431) r = dragged;
  }
  const ObjectRect bounds{r.top, r.left, r.bottom, r.right};
  TextEditRecord* te = NewTextRecordForBounds(d, bounds);
  if (te == nullptr) return nullptr;
  Handle object = nullptr;
  if (NewTextObject(d, te, bounds, &object) != 0) return nullptr;
  FitTextToBounds(d, object);
  return object;
}

// Shared by the tools that copy a template (mode 1) and those that draw a shape (mode 2). The
// object stays null when nothing was made, and then nothing is added.
void CreateWithTool(ChartDocument* d, int16_t mode) {
  FinishUndo(d);
  ClearChartSelection(d);
  Handle object = nullptr;
  // DocPoint takes y before x.
  DocPoint at{d->lastMouseDownY, d->lastMouseDownX};
  Point pixel;
  DocPointToPixel(d, &at, &pixel);
  if (mode == 1) {
    Handle prototype = ToolTemplate(d);
    if (prototype != nullptr && DuplicateChartObject(d, prototype, &object) != 0) object = nullptr;
    (void)ChartEditing().dragNewObject(d, pixel, &object);
  } else if (mode == 2) {
    const uint8_t kind = ToolObjectKind(d);
    if (kind <= 1) (void)ChartEditing().drawNewShape(d, pixel, kind, &object);
  }
  if (object != nullptr) (void)ToolsAddNewObject(d, &object, true);
  // Runs even when nothing was created, so a cancelled drag also gives the arrow back unless the
  // tool is locked.
  if (!ToolLocked(d)) ChooseTool(d, kArrowTool);
}

// Tracks a moving dashed outline and answers whether it encloses any area; a drag straight along
// one axis gives false. Without a current port it still tracks but draws nothing.
bool Marquee(ChartDocument* d, Point point, Rect* rect) {
  *rect = Rect{point.v, point.h, point.v, point.h};
  if (!ToolsWaitForMove(point)) return false;
  const GrafPtr port = CurrentPort();
  const int16_t mode = port != nullptr ? port->penMode : 0;
  if (port != nullptr) SetPenMode(kPatternXor);
  int16_t pattern = 0;
  Point mouse = point;
  GetMousePoint(&mouse);
  Rect shown = ToolsRectOf(point, mouse);
  if (port != nullptr) ToolsFrame(shown, pattern);
  uint32_t step = CurrentTicks();
  while (MouseStillDown()) {
    GetMousePoint(&mouse);
    // Redraws when the mouse has moved, or after more than 4 ticks at rest so that the pattern
    // keeps running. The old frame is drawn once more first, which erases it in XOR mode.
    if (CurrentTicks() - step > kMarqueeStepTicks || mouse.h != shown.right || mouse.v != shown.bottom) {
      if (port != nullptr) ToolsFrame(shown, pattern);
      pattern = int16_t((pattern + 1) % 8);
      shown = ToolsRectOf(point, mouse);
      if (port != nullptr) ToolsFrame(shown, pattern);
      step = CurrentTicks();
    }
  }
  GetMousePoint(&mouse);
  if (port != nullptr) {
    // Removes the last frame while the pen is still in XOR mode. It uses the rectangle on screen,
    // not the release point read just above, which may differ.
    ToolsFrame(shown, pattern);
    SetPenMode(mode);
  }
  *rect = ToolsRectOf(point, mouse);
  return rect->right > rect->left && rect->bottom > rect->top;
}

void MarqueeSelect(ChartDocument* d, Point point) {
  Rect r;
  const bool drawn = Marquee(d, point, &r);
  // Option and command are read after tracking, so the keys held at release decide, not those at
  // the press.
  const bool option = OptionDown();
  if (!drawn) {
    ChooseTool(d, kArrowTool);
    if (!option) {
      ClearChartSelection(d);
      SetMarkStyle(2, d);
    }
    return;
  }
  // Touching with the preference's key (the command key), else enclosed.
  const uint8_t touching = CommandDown() ? 1 : 0;
  if (option) SelectInRectFlag(d, touching, false, 2, &r);
  else SelectInRectFlag(d, touching, true, 1, &r);
  RebuildSelection(d);
  if (CountSelected(d->objects) == 0) ChooseTool(d, kArrowTool);
}

// Shows the menu and answers the requested menu id in the high word and the item in the low word,
// 0 for no choice: menu 5, item 3 gives 0x00050003. The id asked for is used because the menu may
// be shown under another one.
int32_t ChartPopUpMenu(Point point, int16_t menuId, Handle menu, ChartDocument*, int16_t item) {
  if (menu == nullptr) return 0;
  const int16_t ownId = MenuRecordId(menu);
  bool temporary = false;
  int16_t shownId = ownId;
  // A menu not yet in the menu list is inserted for the call under the first free temporary id, so
  // that it cannot clash with one already there.
  if (FindMenuById(menuId) == nullptr) {
    shownId = kFirstTemporaryMenuId;
    while (FindMenuById(shownId) != nullptr) ++shownId;
    ToolsSetMenuId(menu, shownId);
    InsertHierarchicalMenu(menu);
    temporary = true;
  }
  const int32_t choice = PopUpMenuChoice(menu, point, item, 0, 0, false);
  if (temporary) {
    // The menu is taken out while its record still carries the temporary id; its own id goes back
    // afterwards.
    RemoveMenuFromBar(shownId);
    ToolsSetMenuId(menu, ownId);
  }
  const int16_t chosen = int16_t(choice & 0xFFFF);
  if (choice == 0 || chosen == 0) return 0;
  return int32_t(uint32_t(uint16_t(menuId)) << 16) | uint16_t(chosen);
}

void ChartTypePopUp(ChartDocument* d, Handle chart, Point point) {
  if (gChart == nullptr || chart == nullptr) return;
  Handle record = SlotHandle(reinterpret_cast<const uint8_t*>(*chart) + kChartRecordSlot);
  if (record == nullptr) return;
  // The byte at offset 2 of the chart's record picks the menu: nonzero gives index 13, zero index
  // 14. The menu id follows from the same index, so the two stay matched.
  const bool twoD = reinterpret_cast<const uint8_t*>(*record)[2] != 0;
  const int16_t index = twoD ? 13 : 14;
  const int32_t choice =
      ChartPopUpMenu(point, int16_t(kChartFirstMenu - 1 + index), gChart->menus[index], d, 0);
  if (choice == 0) return;
  // Set only once an item is chosen, so a dismissed menu leaves the origin as it was.
  gChart->actionOrigin = kChartSourceMenu;
  (void)ChangeChartTypeFromMenu(d, chart, int16_t(choice & 0xFFFF));
}

// The info box is larger than its button, and a click in the margin does nothing. With a chart
// selected the type menu opens at the button's lower left corner; otherwise a new chart is made.
void InfoButtonClick(ChartDocument* d, Point point) {
  if (!ToolsInRect(point, d->toolRects[7])) return;
  if (Handle chart = SelectedChartObject(d)) {
    ChartTypePopUp(d, chart, Point{d->toolRects[7].bottom, d->toolRects[7].left});
    return;
  }
  (void)NewChart(d);
}

Rect RulerCornerRect(ChartDocument* d) { return d->layout.cornerBox; }

void TrackRulerCross(ChartDocument* d, Point* point) {
  while (MouseStillDown()) {
    GetMousePoint(point);
    TrackRulerMarkers(d, *point);
  }
  // Reads the mouse once more after the button is up, so *point is set even if the loop never ran.
  GetMousePoint(point);
}

void RulerCornerClick(Point point, ChartDocument* d) {
  if (HorizontalRulerShown(d) == 0 && VerticalRulerShown(d) == 0) return;
  if (d->rulersLocked || !ToolsInRect(point, RulerCornerRect(d))) return;
  Point release = point;
  TrackRulerCross(d, &release);
  int16_t h = release.h, v = release.v;
  RulerMarkerPosition(d, release, &h, &v);
  // The reset test uses the raw release point, while the new origin uses the position given by
  // RulerMarkerPosition. Releasing inside the corner box, as a plain click does, resets both
  // zeros.
  SetRulerOrigin(ToolsInRect(release, RulerCornerRect(d)), Point{v, h}, d);
}

void SetRulerOrigin(bool reset, Point point, ChartDocument* d) {
  if (reset) {
    d->view.rulerZeroX = 0;
    d->view.rulerZeroY = 0;
  } else {
    Rect content;
    AreaContentRect(d, &content);
    const bool inH = point.h >= content.left && point.h < content.right;
    const bool inV = point.v >= content.top && point.v < content.bottom;
    // Each axis is set on its own: a release level with the content but beside it moves only the
    // vertical zero. Outside on both axes nothing changes and nothing is redrawn.
    if (!inH && !inV) return;
    if (inH) d->view.rulerZeroX = PixelHToDocX(d, point.h) - d->view.pageLeft;
    // Both zeros are distances from the page's top left corner. The subtraction is turned round
    // here because document y grows upward: page top 10240 and a release at 9216 give 1024, one
    // point down.
    if (inV) d->view.rulerZeroY = d->view.pageTop - PixelVToDocY(d, point.v);
  }
  d->needsRedraw = 1;
  if (d->active) {
    InvalRect(&d->rulers.horizontalRect);
    InvalRect(&d->rulers.verticalRect);
  }
}

namespace {

// The window clears the document's flag before it asks.
void ToolsRefreshMenus(ChartDocument* d) { RefreshMenus(d, true); }

void ToolsDrawStrip(ChartDocument* d) {
  // The rectangles are renewed before each drawing, so clicks are tested against the buttons as
  // last drawn.
  ComputeToolRects(d);
  if (ToolsInfoShown(d)) DrawInfoButton(d);
  if (!ToolsStripShown(d)) return;
  for (int16_t k = 0; k < kChartToolSlots; ++k) DrawToolButton(k, d, k == CurrentTool(d));
}

int32_t ToolsMenuKey(ChartDocument* d, uint8_t character) {
  int16_t menu = 0, item = 0;
  if (!FindMenuKey(d, character, &menu, &item) || menu == 0) return 0;
  // FindMenuKey gives the menu as an index into stripMenus; the answer carries the real menu id in
  // its high word, as a menu choice does.
  return int32_t(uint32_t(uint16_t(d->stripMenus[menu])) << 16) | uint16_t(item);
}

void ToolsEditMenuItem(ChartDocument* d, int16_t item) {
  const int32_t choice = int32_t(uint32_t(uint16_t(d->stripMenus[3])) << 16) | uint16_t(item);
  (void)MenuChoiceHandler(d, 3, choice);
}

}  // namespace

// Nothing here draws or tracks: it only hands over the routines, so that the window, zoom, undo
// and edit code can call them without depending on this code directly.
void InstallChartMenuAndToolCalls() {
  ChartWindowCalls calls;
  calls.runMenuChoice = RunMenuChoice;
  calls.contentMouseDown = ContentMouseDown;
  calls.refreshMenus = ToolsRefreshMenus;
  calls.refreshViewMenu = RefreshViewMenu;
  calls.setMenuItemEnabled = SetMenuItemEnabled;
  calls.drawToolStrip = ToolsDrawStrip;
  calls.findMenuKey = ToolsMenuKey;
  SetChartWindowCalls(calls);
  ChartZoomToolCalls zoom;
  zoom.chooseTool = ChooseTool;
  zoom.setToolEnabled = SetToolEnabled;
  SetChartZoomToolCalls(zoom);
  SetUndoItemUpdater(UpdateUndoItem);
  SetChartEditMenuCall(ToolsEditMenuItem);
}
