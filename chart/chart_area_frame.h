// What a chart area in full mode draws around its content: the menu strip
// along the top (the titles of menus 14502-14507, each opening as a pop-up
// with its sub-menus, and the window box at its right end), the tool zone,
// the scroll bars and the outline; a reduced area's named button; and the
// placeholder the form editor shows.
//
// Title positions are pixels from the area's left edge, recomputed at every
// strip drawing (DrawMenuStrip); a strip that was never drawn has none, and
// TitleAt answers 0 there. While a strip menu is open its menu and its
// sub-menus carry temporary ids from 80 (the document's stripTemporary
// slots); RemoveStripMenu gives them their indexes back.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/menus.h"

constexpr int16_t kChartFirstStripTitle = 2;  // menus 14502 ...
constexpr int16_t kChartLastStripTitle = 7;   // ... to 14507
constexpr int16_t kChartWindowBoxIcon = 14530;
constexpr int16_t kChartPlaceholderIcon = 14540;
constexpr int16_t kChartPlaceholderTexts = 14522;

// Geometry, from the area rectangle.
Rect MenuStripRect(const ChartDocument* document);
Rect WindowBoxRect(const ChartDocument* document);
Rect ToolZoneRect(ChartDocument* document);

// The update of a full area.
void DrawAreaFrame(ChartDocument* document);
void DrawMenuStrip(ChartDocument* document);
void HighlightTitle(ChartDocument* document, bool on, int16_t title);
// The title (2..7) under a point of the strip; 0 for none.
int16_t TitleAt(ChartDocument* document, Point point);

// A mouse-down in the strip: the titles are followed while the button is
// down, each one opening its menu. True when an item was chosen: *index is
// the chart's menu index (1..25), *item the item.
bool TrackMenuStrip(ChartDocument* document, int16_t* index, int16_t* item);
// menu: 14500 + n or n.
void InsertStripMenu(ChartDocument* document, int16_t menu);
// menu: the temporary id it was given.
void RemoveStripMenu(ChartDocument* document, int16_t menu);
// (menu index << 16) | item of the choice, 0 for none. `where` is local.
int32_t PopUpStripMenu(ChartDocument* document, MenuHandle menu, Point where, int16_t item);
void AdaptPaletteToScreen(ChartDocument* document, Point point);
void SetPaletteColours(ChartDocument* document, int32_t count);

void DrawWindowBox(ChartDocument* document);
// Follows the mouse in the window box until the button comes up; true when
// it came up inside.
bool TrackWindowBox(ChartDocument* document);

// A reduced area: one rounded button with the area's name.
void DrawNamedButton(ChartDocument* document, ConstStringPtr name, const Rect* rect);
// The form editor's picture of an area: the chart icon and what the area
// shows of its table's field.
void DrawPlaceholder(const Rect* rect, ChartDocument* document, int16_t table, ConstStringPtr name);
// The name, a return, then STR# 14522 item 1 (the field name_ exists and is
// a picture or a BLOB), 2 (another type) or 3 (none) with its first "$"
// made the field's reference. True when the field exists.
bool DescribeAreaField(int16_t table, ConstStringPtr name, StringPtr text);
