/*
 * Draws the furniture around a chart area (menu strip, window box, tool zone, scroll bars,
 * outline, placeholders) and tracks presses on the strip and the box. DrawAreaFrame paints from
 * the content outwards and calls DrawMenuStrip, which records where each title lies in
 * titlePositions; HighlightTitle, TitleAt and TrackMenuStrip read those positions, so the strip
 * must have been drawn first. The menus themselves are shared through gChart. While a title is
 * open its menu and sub-menus carry temporary ids, noted in the document's stripTemporary, and
 * these turn a pop-up's answer back into a menu number. Drawing goes to the current port, and most
 * routines do nothing when there is none.
 */
#include "chart/chart_area_frame.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_area_documents.h"
#include "chart/chart_area_scroll_bars.h"
#include "chart/chart_cursor.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_menu_state.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_tools.h"
#include "chart/chart_window_events.h"
#include "chart/chart_windows.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/forms/chart_attribute_menus.h"
#include "chart/forms/chart_common_values.h"
#include "chart/forms/chart_format_menus.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

namespace {

// Windows system colour indexes.
constexpr int32_t kFrameWindowFrame = 6;
constexpr int32_t kFrameMenuText = 7;
constexpr int32_t kFrameHighlight = 13;
constexpr int32_t kFrameHighlightText = 14;
constexpr int32_t kFrameButtonFace = 15;
constexpr int32_t kFrameGreyText = 17;
constexpr int16_t kFrameToolZoneHeight = 27;
constexpr int16_t kFrameTextOr = 1;
constexpr int16_t kFrameFirstTemporaryId = 80;
// An item with this key opens a sub-menu, and its mark character then holds the sub-menu's number
// instead of a check mark.
constexpr uint8_t kFrameSubmenuKey = 27;
constexpr int16_t kFrameFontsMenu = 8;  // its items are fonts, never sub-menus
constexpr int16_t kFrameColourTitle = 6;
// Text, fill and line colour menus, in the order that FrameMarkColourMenus lists the current
// colours.
constexpr int16_t kFrameColourMenus[] = {11, 20, 22};
constexpr int32_t kFrameMostColours = 256;
constexpr int16_t kFramePenXor = 10;
constexpr int16_t kFramePenOr = 8;
constexpr int32_t kFrameClassicRed = 205;
constexpr int32_t kFrameClassicBlack = 33;
constexpr int32_t kFrameLongestText = 32766;

// This layer has no native look of its own: backgrounds take the button
// face, as the native look does.
constexpr int32_t kFrameBackground = kFrameButtonFace;

void FrameForeColour(int32_t index) {
  RGBColor c;
  SystemColourRGB(index, &c);
  SetForeRGB(&c);
}

// Fills with a system colour and puts the foreground back, so callers can paint between text or
// lines without losing their own colour.
void FramePaint(const Rect& r, int32_t index) {
  RGBColor fore;
  GetForeRGB(&fore);
  FrameForeColour(index);
  PaintRectArea(&r);
  SetForeRGB(&fore);
}

// Menu numbers count from 1; anything outside 1 to kChartMenuCount gives null, as does a package
// without globals.
MenuHandle FrameMenu(int16_t n) { return gChart != nullptr && n >= 1 && n <= kChartMenuCount ? gChart->menus[n] : nullptr; }

// Bit 0 of the enable mask stands for the menu as a whole, the higher bits for its items. A
// missing menu counts as disabled.
bool FrameTitleEnabled(int16_t k) {
  MenuHandle menu = FrameMenu(k);
  return menu != nullptr && (MenuEnableMask(menu) & 1u) != 0;
}

// A title at the pen's line: grey (with a white copy one pixel right and
// down) when its menu is disabled, else in `colour`.
void FrameTitleText(int16_t k, int16_t h, int16_t baseline, int32_t colour) {
  Str255 title = {0};
  if (MenuHandle menu = FrameMenu(k)) GetMenuTitle(menu, title);
  if (!FrameTitleEnabled(k)) {
    // The white copy goes first so that the grey text lies over it; in the other order the white
    // would cover part of the title.
    if (IsWindows4OrLater()) {
      const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
      SetForeRGB(&white);
      MovePenTo(int16_t(h + 1), int16_t(baseline + 1));
      DrawTextRun(title + 1, 0, title[0]);
    }
    colour = kFrameGreyText;
  }
  FrameForeColour(colour);
  MovePenTo(h, baseline);
  DrawTextRun(title + 1, 0, title[0]);
}

// Measures with the port's current font, so a StripText must be alive for the width to match what
// FrameTitleText draws. A missing menu measures as an empty title.
int16_t FrameTitleWidth(int16_t k) {
  Str255 title = {0};
  if (MenuHandle menu = FrameMenu(k)) GetMenuTitle(menu, title);
  return MeasureTextRun(title + 1, 0, title[0]);
}

// The strip's font, size, style and text mode, what was there kept.
class StripText {
 public:
  // Reads gChart without a test: whoever creates a StripText must have checked it before.
  StripText() {
    SaveTextState(&text_);
    GetForeRGB(&fore_);
    GetBackRGB(&back_);
    SavePenState(&pen_);
    SetTextFont(gChart->strip.font);
    SetTextSize(gChart->strip.size);
    SetTextStyle(gChart->strip.style);
    SetTextMode(kFrameTextOr);
  }
  ~StripText() {
    RestorePenState(&pen_);
    SetForeRGB(&fore_);
    SetBackRGB(&back_);
    RestoreTextState(&text_);
  }
  StripText(const StripText&) = delete;
  StripText& operator=(const StripText&) = delete;

 private:
  ChartTextState text_{};
  RGBColor fore_{}, back_{};
  PenState pen_{};
};

int16_t FrameBaseline(const Rect& strip) { return int16_t(strip.bottom - gChart->strip.baseline); }

// Top and left belong to the rectangle, bottom and right do not, so two rectangles that share an
// edge never both hold a point.
bool FrameIn(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// The port the area draws in: its window of its own, else the host's.
GrafPtr FrameAreaPort(ChartDocument* d) {
  if (d->displayMode == kChartOwnWindow && d->ownWindow != nullptr)
    return &reinterpret_cast<WindowPtr>(d->ownWindow)->port;
  return CurrentPort() != nullptr ? CurrentPort() : d->hostPort;
}

// The icon is plotted 16 by 16 from the box's corner, but the clip lets only the box's 9 by 9
// pixels through. With the area's right edge at 200 the box spans 187 to 196, while the plot would
// reach 203.
void FramePlotBox(ChartDocument* d, int16_t icon) {
  const Rect box = WindowBoxRect(d);
  RgnHandle clip = SaveClip();
  ClipToRect(&box);
  const Rect plot{box.top, box.left, int16_t(box.top + 16), int16_t(box.left + 16)};
  PlotSmallIcon(icon, &plot, 0);
  RestoreClip(clip);
}

}  // namespace

// Starts one pixel below the area's top, which leaves room for the outline. Without globals the
// strip has no height. Its left equals the area's left, which is why offsets in titlePositions can
// be added to either.
Rect MenuStripRect(const ChartDocument* d) {
  const Rect& a = d->areaRect;
  const int16_t height = gChart != nullptr ? gChart->strip.height : 0;
  return Rect{int16_t(a.top + 1), a.left, int16_t(a.top + 1 + height), a.right};
}

Rect WindowBoxRect(const ChartDocument* d) {
  const Rect& a = d->areaRect;
  return Rect{int16_t(a.top + 2), int16_t(a.right - 13), int16_t(a.top + 11), int16_t(a.right - 4)};
}

// One pixel wider than the inner area on both sides, less the vertical bar when it shows; a stored
// bar width of 0 means 16. In a very narrow area the right edge is held at the left, so the zone
// is empty and never inverted.
Rect ToolZoneRect(ChartDocument* d) {
  const Rect inner = InnerAreaRect(d);
  Rect zone{inner.top, int16_t(inner.left - 1), int16_t(inner.top + kFrameToolZoneHeight), int16_t(inner.right + 1)};
  if (VerticalBarShown(d)) zone.right = int16_t(zone.right - (d->scrollBarWidth == 0 ? 16 : d->scrollBarWidth));
  if (zone.right < zone.left) zone.right = zone.left;
  return zone;
}

void DrawMenuStrip(ChartDocument* d) {
  if (gChart == nullptr || CurrentPort() == nullptr) return;
  const Rect strip = MenuStripRect(d);
  RgnHandle clip = SaveClip();
  ClipToRect(&strip);
  {
    StripText text;
    FramePaint(Rect{strip.top, int16_t(strip.left + 1), strip.bottom, int16_t(strip.right - 1)}, kFrameBackground);
    if (!IsWindows4OrLater()) {
      FrameForeColour(kFrameWindowFrame);
      MovePenTo(strip.left, int16_t(strip.bottom - 1));
      DrawLineTo(int16_t(strip.right - 1), int16_t(strip.bottom - 1));
    }
    const int16_t gap = gChart->strip.gap, baseline = FrameBaseline(strip);
    int16_t h = int16_t(strip.left + 1);
    for (int16_t k = kChartFirstStripTitle; k <= kChartLastStripTitle; ++k) {
      const int16_t start = h;
      // Half the gap goes before the title and the rest after it, so an odd gap loses no pixel.
      // With gap 10 and a title 30 wide, the first title's cell runs from offset 1 to 41 and its
      // text starts at 6; the next cell begins at 41.
      h = int16_t(h + gap / 2);
      FrameTitleText(k, h, baseline, kFrameMenuText);
      h = int16_t(h + FrameTitleWidth(k) + gap - gap / 2);
      // Stored relative to the area's left edge, so the positions stay right when the area moves.
      d->titlePositions[k][0] = int16_t(start - d->areaRect.left);
      d->titlePositions[k][1] = int16_t(h - d->areaRect.left);
    }
  }
  RestoreClip(clip);
}

// Repaints one title's cell in place. It must use the same text offset and baseline as
// DrawMenuStrip, or the title would jump when it is lit.
void HighlightTitle(ChartDocument* d, bool on, int16_t k) {
  if (gChart == nullptr || k < kChartFirstStripTitle || k > kChartLastStripTitle || CurrentPort() == nullptr) return;
  const Rect strip = MenuStripRect(d);
  // The strip's last pixel row is left out, since DrawMenuStrip draws its dividing line there on
  // Windows before version 4.
  const Rect title{strip.top, int16_t(strip.left + d->titlePositions[k][0]), int16_t(strip.bottom - 1),
                   int16_t(strip.left + d->titlePositions[k][1])};
  RgnHandle clip = SaveClip();
  ClipToRect(&strip);
  {
    StripText text;
    FramePaint(title, on ? kFrameHighlight : kFrameBackground);
    FrameTitleText(k, int16_t(title.left + gChart->strip.gap / 2), FrameBaseline(strip),
                   on ? kFrameHighlightText : kFrameMenuText);
  }
  RestoreClip(clip);
}

// Looks at the horizontal position alone; the caller checks that the point is in the strip. The
// scan from the right finds the last title that starts at or before x. The answer is 0 past the
// last title's end and in the pixel before the first.
int16_t TitleAt(ChartDocument* d, Point point) {
  const int16_t x = int16_t(point.h - MenuStripRect(d).left);
  if (x >= d->titlePositions[kChartLastStripTitle][1]) return 0;
  for (int16_t k = kChartLastStripTitle; k >= kChartFirstStripTitle; --k)
    if (d->titlePositions[k][0] <= x) return k;
  return 0;
}

// Takes a menu number or 14500 plus that number, so 14503 means menu 3. The menu gets the first
// free id from 80 up and is put in the menu list, then its sub-menus follow in the same way.
void InsertStripMenu(ChartDocument* d, int16_t menu) {
  const int16_t n = menu > 14499 ? int16_t(menu - 14500) : menu;
  MenuHandle record = FrameMenu(n);
  // A non-zero slot means the menu is already inserted. That keeps a sub-menu reached twice from
  // being inserted again and ends the recursion if menus refer to each other.
  if (record == nullptr || d->stripTemporary[n] != 0) return;
  int16_t id = kFrameFirstTemporaryId;
  while (FindMenuById(id) != nullptr) ++id;
  SetMenuId(record, id);
  // Noted before the items are walked, because the recursion relies on it.
  d->stripTemporary[n] = id;
  InsertHierarchicalMenu(record);
  if (n == kFrameFontsMenu) return;
  for (int16_t i = 1; i <= MenuItemCount(record); ++i) {
    if (GetMenuItemKey(record, i) != kFrameSubmenuKey) continue;
    const int16_t sub = GetMenuItemMark(record, i);
    if (sub < 1 || sub > kChartMenuCount) continue;
    InsertStripMenu(d, sub);
    // The mark must name the id the sub-menu has now. If menu 12 was given id 81, the item's mark
    // changes from 12 to 81. A mark is one byte, so it can hold ids up to 255.
    if (d->stripTemporary[sub] != 0) SetMenuItemMark(record, i, uint8_t(d->stripTemporary[sub]));
  }
}

// Undoes InsertStripMenu, but takes the temporary id, not the menu number; an id that no slot
// holds, or 0, does nothing. The search starts at slot 1 because slot 0 holds the title last
// opened, not an id.
void RemoveStripMenu(ChartDocument* d, int16_t menu) {
  int16_t n = 0;
  for (int16_t k = 1; k <= kChartMenuCount && n == 0; ++k)
    if (d->stripTemporary[k] == menu && menu != 0) n = k;
  if (n == 0) return;
  MenuHandle record = FrameMenu(n);
  RemoveMenuFromBar(menu);
  // The slot is cleared before the walk through the items, so a menu that leads back to this one
  // is not removed twice.
  d->stripTemporary[n] = 0;
  if (record == nullptr) return;
  // Back to the menu's permanent id, which follows from its number.
  SetMenuId(record, int16_t(kChartFirstMenu - 1 + n));
  if (n == kFrameFontsMenu) return;
  for (int16_t i = 1; i <= MenuItemCount(record); ++i) {
    if (GetMenuItemKey(record, i) != kFrameSubmenuKey) continue;
    const int16_t temporary = GetMenuItemMark(record, i);
    for (int16_t k = 1; k <= kChartMenuCount; ++k) {
      if (d->stripTemporary[k] != temporary || temporary == 0) continue;
      // The recursion clears the slot that matched, but k still holds the menu number, which goes
      // back into the mark in place of the temporary id.
      RemoveStripMenu(d, temporary);
      SetMenuItemMark(record, i, uint8_t(k));
      break;
    }
  }
}

// Expects a point in local coordinates and a menu already inserted by InsertStripMenu. The result
// has the menu number in the high half and the item in the low half: if menu 12 has id 81, item 4
// arrives as 0x00510004 and leaves as 0x000C0004. It is 0 when nothing was chosen or the id is not
// in a slot.
int32_t PopUpStripMenu(ChartDocument* d, MenuHandle menu, Point where, int16_t item) {
  LocalToGlobalPoint(&where);
  // The hook is in place just for the length of the pop-up and comes off before the answer is
  // looked at, so no return path leaves it installed.
  InstallStripHook(d);
  const int32_t answer = PopUpMenuChoice(menu, where, item, 0, 0, false);
  RemoveStripHook();
  if (answer == 0) return 0;
  const int16_t id = int16_t(uint32_t(answer) >> 16);
  for (int16_t k = 1; k <= kChartMenuCount; ++k)
    if (d->stripTemporary[k] == id) return int32_t(uint32_t(uint16_t(k)) << 16) | uint16_t(answer & 0xFFFF);
  return 0;
}

namespace {

// The item of each colour menu that holds the document's current text, fill
// and line colour is marked (none for a mixed colour or one it lacks).
void FrameMarkColourMenus(ChartDocument* d) {
  if (d == nullptr) return;
  const int32_t current[] = {CurrentTextColour(d), CurrentFillColour(d), CurrentLineColour(d)};
  // Without a grid the menus list the seven classic colours (item 8 asks).
  const int16_t last = ChartMenuColourCount() > 0 ? ChartMenuColourCount() : int16_t(7);
  for (int k = 0; k < 3; ++k) {
    const int16_t menu = kFrameColourMenus[k];
    int16_t marked = 0;
    // Stops at the first item with the colour. A mixed colour skips the search, so marked stays 0
    // and the old mark is merely cleared.
    for (int16_t n = 1; n <= last && marked == 0 && current[k] != kMixedColour; ++n) {
      uint32_t colour = 0;
      if (ColourOfMenuItem(n, &colour) && colour == uint32_t(current[k])) marked = n;
    }
    // The low half of marks is the item now checked, 0 for none.
    const int16_t old = int16_t(d->enable[menu].marks & 0xFFFF);
    if (old != 0 && old != marked) SetMenuItemChecked(d, menu, old, false);
    if (marked != 0) SetMenuItemChecked(d, menu, marked, true);
  }
}

}  // namespace

// The palette size is held in the globals, so a change made for one document applies to the others
// too. An unchanged count returns at once, without rebuilding or re-marking the menus. The
// document may be null.
void SetPaletteColours(ChartDocument* d, int32_t count) {
  if (gChart == nullptr || count == gChart->paletteInUse) return;
  // Stored before the menu definitions are set and the marks are looked up, so both steps run with
  // the new size in place.
  gChart->paletteInUse = int16_t(count);
  if (gChart->environment2)
    for (int16_t k : kFrameColourMenus)
      SetColourMenuDefinition(d, d == nullptr || d->displayMode != kChartOwnWindow, k);
  FrameMarkColourMenus(d);
}

// Chooses the palette by the screen that holds the point, given in local coordinates. The
// rectangle of one pixel is there because the screen search takes an area. A screen with more than
// 256 colours counts as 256.
void AdaptPaletteToScreen(ChartDocument* d, Point point) {
  if (gChart == nullptr || !gChart->colourAvailable) return;
  LocalToGlobalPoint(&point);
  const Rect pixel{point.v, point.h, int16_t(point.v + 1), int16_t(point.h + 1)};
  const GDevice* screen = BestScreenFor(&pixel);
  if (screen == nullptr) return;
  SetPaletteColours(d, std::min<int32_t>(ScreenColourCount(screen), kFrameMostColours));
}

// Follows the mouse while the button is down and opens each title it reaches, until an item is
// chosen or the button is released. Returns true with the menu number and item, or false with both
// 0.
bool TrackMenuStrip(ChartDocument* d, int16_t* index, int16_t* item) {
  *index = 0;
  *item = 0;
  if (gChart == nullptr) return false;
  const GrafPtr port = CurrentPort();
  // The slots start empty: InsertStripMenu would take a leftover value for a menu already
  // inserted.
  for (int16_t& slot : d->stripTemporary) slot = 0;
  // The package's menus are shared by the areas: they show this document's
  // state (items, texts and the chart item's type menu) while it is tracked.
  if (d->active) {
    ApplyDocumentMenus(d);
    RefreshMenus(d, true);
  }
  const Rect strip = MenuStripRect(d);
  bool colourTitle = false;
  int32_t chosen = 0;
  // A position the mouse is not expected to have, so that the first pass is not skipped as
  // unmoved.
  Point last{-32768, -32768};
  // The press itself opens the title under it, even when the button is up
  // again by now (a click), as a menu bar's title opens on a click.
  bool pressed = true;
  while (chosen == 0 && (pressed || MouseStillDown())) {
    pressed = false;
    Point mouse;
    GetMousePoint(&mouse);
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    if (!FrameIn(mouse, strip)) continue;
    const int16_t k = TitleAt(d, mouse);
    if (k == d->stripTemporary[0]) {
      // The title whose menu just closed: the click that closed it opens nothing.
      DiscardEvents(kEveryEvent);
      continue;
    }
    // Slot 0 remembers the title last opened. Over an empty part of the strip it becomes 0, so
    // coming back to the same title opens it again.
    d->stripTemporary[0] = k;
    if (k <= 0) continue;
    HighlightTitle(d, true, k);
    const Point where{strip.bottom, int16_t(d->titlePositions[k][0] + strip.left + 1)};
    if (k == kFrameColourTitle) {
      // Before the menu is inserted and shown, so that the colour menus already fit the screen the
      // mouse is on.
      AdaptPaletteToScreen(d, mouse);
      colourTitle = true;
    }
    InsertStripMenu(d, int16_t(14500 + k));
    // Read after the insertion, which assigns it, and kept because RemoveStripMenu wants the id
    // and not the title number.
    const int16_t temporary = d->stripTemporary[k];
    chosen = PopUpStripMenu(d, FrameMenu(k), where, 0);
    RemoveStripMenu(d, temporary);
    // HighlightTitle draws in the current port, so the port found at the start is made current
    // again first.
    SetCurrentPort(port);
    HighlightTitle(d, false, k);
  }
  d->stripTemporary[0] = 0;
  const int16_t menu = int16_t(uint32_t(chosen) >> 16);
  // Without a choice from a colour menu the palette goes back to the package's own count. After
  // one, the adapted palette stays, since the chosen item number was picked from it.
  if (colourTitle && menu != 11 && menu != 20 && menu != 22) SetPaletteColours(d, gChart->colourCount);
  *index = menu;
  *item = int16_t(chosen & 0xFFFF);
  return chosen != 0;
}

void DrawWindowBox(ChartDocument* d) { FramePlotBox(d, kChartWindowBoxIcon); }

// Assumes the press began in the box and shows it pressed at once. Returns whether the button was
// released inside.
bool TrackWindowBox(ChartDocument* d) {
  const Rect box = WindowBoxRect(d);
  RgnHandle clip = SaveClip();
  ClipToRect(&d->areaRect);
  SetPenMode(kFramePenXor);
  bool inside = true;
  FramePlotBox(d, kChartWindowBoxIcon + 1);
  while (MouseStillDown()) {
    Point mouse;
    GetMousePoint(&mouse);
    const bool now = FrameIn(mouse, box);
    // Redraws only when the mouse crosses the box's edge, which avoids flicker while it moves
    // within or outside.
    if (now == inside) continue;
    inside = now;
    FramePlotBox(d, int16_t(inside ? kChartWindowBoxIcon + 1 : kChartWindowBoxIcon));
  }
  Point mouse;
  // Read once more after the loop, because the mouse may have moved between the last look and the
  // release; this position decides the answer.
  GetMousePoint(&mouse);
  inside = FrameIn(mouse, box);
  FramePlotBox(d, kChartWindowBoxIcon);
  // The mode found on entry is not kept: the pen leaves in kFramePenOr whatever it was.
  SetPenMode(kFramePenOr);
  RestoreClip(clip);
  return inside;
}

void DrawAreaFrame(ChartDocument* d) {
  const GrafPtr port = FrameAreaPort(d);
  if (port == nullptr || CurrentPort() == nullptr) return;
  const Rect visible = PortVisibleBounds(port);
  const Rect& recorded = d->layout.visibleRect;
  // Draws when some of the port is visible and it overlaps the recorded visible rectangle; a
  // recorded rectangle without width does not restrict anything. Rectangles that merely touch do
  // not count: 0 to 100 and 100 to 200 give 100 < 100, which is false.
  const bool meets = visible.left < visible.right && visible.top < visible.bottom &&
                     (recorded.left >= recorded.right ||
                      (std::max(visible.left, recorded.left) < std::min(visible.right, recorded.right) &&
                       std::max(visible.top, recorded.top) < std::min(visible.bottom, recorded.bottom)));
  // Returns before needsRedraw is cleared, so a pending redraw survives for a time when the area
  // can be seen.
  if (!meets) return;
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  if (InfoBoxShown(d) || ToolStripShown(d)) {
    const Rect zone = ToolZoneRect(d);
    ClipToRect(&zone);
    FramePaint(zone, kFrameBackground);
    if (IsWindows4OrLater()) {
      MovePenTo(zone.left, zone.top);
      DrawLineTo(int16_t(zone.right - 1), zone.top);
    }
    MovePenTo(zone.left, int16_t(zone.bottom - 1));
    DrawLineTo(int16_t(zone.right - 1), int16_t(zone.bottom - 1));
    // The tool strip's drawing is an optional call; without one the zone keeps its plain
    // background and lines.
    if (const auto strip = ChartWindowCallsInUse().drawToolStrip) strip(d);
  }
  DrawHelpLine(d, nullptr);
  // The clip may still be the tool zone's, which would cut off the content.
  ClipToRect(&d->areaRect);
  DrawChartContent(d, &d->areaRect);
  d->needsRedraw = 0;
  ClipToRect(&d->areaRect);
  if (HorizontalBarShown(d) || VerticalBarShown(d)) {
    DrawAreaScrollBars(d);
    // For an external area the 14 by 14 corner where the two bars would meet is painted over,
    // after the bars.
    if (d->external) {
      const Rect& a = d->areaRect;
      FramePaint(Rect{int16_t(a.bottom - 15), int16_t(a.right - 15), int16_t(a.bottom - 1), int16_t(a.right - 1)},
                 kFrameBackground);
    }
  }
  if (MenuStripShown(d)) {
    DrawMenuStrip(d);
    // The box sits on the strip's right end, so it has to follow DrawMenuStrip, whose background
    // would paint it out.
    if (d->windowBox) DrawWindowBox(d);
  }
  ClipToRect(&d->areaRect);
  OutlineRect(&d->areaRect);
  RestorePenState(&pen);
}

// Draws a rounded button with its name centred: between 100 and 200 a name 40 wide starts at (300
// - 40) / 2 = 130. The baseline lies 5 pixels under the middle, to suit the 12 point text.
void DrawNamedButton(ChartDocument*, ConstStringPtr name, const Rect* rect) {
  if (CurrentPort() == nullptr) return;
  PenState pen;
  SavePenState(&pen);
  ChartTextState text;
  SaveTextState(&text);
  RgnHandle clip = SaveClip();
  SetTextFont(0);
  SetTextSize(12);
  SetTextStyle(0);
  SetTextMode(0);
  // Within the clip there was.
  RgnHandle inside = NewRegion();
  SetRectRegion(inside, rect);
  // Intersected with the old clip, so a button partly outside the part being drawn does not spill
  // over it.
  SectRegion(clip, inside, inside);
  SetClipRegion(inside);
  FreeRegion(inside);
  EraseRoundRectArea(rect, 12, 12);
  const int16_t width = MeasureTextRun(name + 1, 0, name[0]);
  MovePenTo(int16_t((rect->left + rect->right - width) / 2), int16_t((rect->top + rect->bottom) / 2 + 5));
  DrawTextRun(name + 1, 0, name[0]);
  OutlineRoundRect(rect, 12, 12);
  RestoreClip(clip);
  RestoreTextState(&text);
  RestorePenState(&pen);
}

// Builds the name, a line break and an explanation of the field behind it. Returns whether the
// table has that field; the text is filled in either way.
bool DescribeAreaField(int16_t table, ConstStringPtr name, StringPtr text) {
  Str255 wanted;
  // The field looked for is the area's name with an underscore, "Sales_" for "Sales". Copying at
  // most 254 characters leaves room for the underscore in a 255-character string.
  CopyPString(name, wanted, 254);
  AppendChar(wanted, '_');
  int16_t count = 0, found = 0, type = -1;
  if (ChartFieldCount(table, &count) == 0) {
    for (int16_t field = 1; field <= count && found == 0; ++field) {
      Str255 fieldName = {0};
      int16_t fieldType = 0, flags = 0;
      if (ChartFieldInfo(table, field, &fieldType, &flags, fieldName, false) != 0) continue;
      // Same length and same bytes, so upper and lower case differ. Fields whose description fails
      // are passed over.
      if (fieldName[0] == wanted[0] && std::memcmp(fieldName + 1, wanted + 1, wanted[0]) == 0) {
        found = field;
        type = fieldType;
      }
    }
  }
  // Text 1 is for a picture or blob field, 2 for a field of another type, 3 for no such field.
  const int16_t itemNumber = found == 0 ? 3 : type == kChartFieldPicture || type == kChartFieldBlob ? 1 : 2;
  Str255 item = {0};
  GetIndexedString(item, kChartPlaceholderTexts, itemNumber);
  Str255 reference = {0};
  if (gChart != nullptr) AppendChar(reference, uint8_t(gChart->nameCharacters[0]));
  Str255 tableName = {0};
  uint8_t visible = 0;
  (void)ChartTableInfo(table, &visible, tableName);
  ConcatPString(reference, tableName);
  if (gChart != nullptr) AppendChar(reference, uint8_t(gChart->nameCharacters[1]));
  ConcatPString(reference, wanted);
  static const uint8_t kDollar[] = {1, '$'};
  // The reference takes the place of the one character '$', hence the minus 1: 20 characters and a
  // reference of 30 make 49. When the result would pass 255 the '$' stays in the text.
  if (int32_t(item[0]) - 1 + reference[0] <= 255) ReplaceFirst(kDollar, reference, item);
  CopyPString(name, text, 255);
  AppendChar(text, '\r');
  if (int32_t(text[0]) + item[0] <= kFrameLongestText) ConcatPString(text, item);
  return found != 0;
}

void DrawPlaceholder(const Rect* rect, ChartDocument* d, int16_t table, ConstStringPtr name) {
  if (CurrentPort() == nullptr) return;
  EraseRectArea(rect);
  const Rect icon{int16_t(rect->top + 3), int16_t(rect->left + 3), int16_t(rect->top + 35), int16_t(rect->left + 35)};
  PlotIconList(kChartPlaceholderIcon, &icon, 0);
  Str255 text = {0};
  bool found = true;
  // With a table and a name the field is described; otherwise a fixed text is used, 5 when there
  // is a table but no name and 4 without a table. In those cases found stays true, so the text is
  // not red.
  if (table > 0 && name[0] > 0) found = DescribeAreaField(table, name, text);
  else GetIndexedString(text, kChartPlaceholderTexts, table > 0 ? 5 : 4);
  const Rect within{int16_t(rect->top + 3), int16_t(rect->left + 35), int16_t(rect->bottom - 3),
                    int16_t(rect->right - 3)};
  ChartTextState state;
  SaveTextState(&state);
  SetTextFont(0);
  SetTextSize(12);
  if (!found) SetClassicForeColor(kFrameClassicRed);
  DrawParagraphInRect(d, text + 1, text[0], &within, 0);
  // Black again before the outline, which would otherwise be drawn in red too.
  if (!found) SetClassicForeColor(kFrameClassicBlack);
  RestoreTextState(&state);
  OutlineRect(rect);
}
