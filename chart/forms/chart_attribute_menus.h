// The chart window's drawn attribute menus: the line widths (menu 23, six
// items, items 2 to 5 with a sample line), the 6 x 6 pattern grid (menus 19
// and 21: fill and line patterns) and the colour grid of 16 or 256 cells
// (menus 11, 20 and 22: text, fill and line colours). Each is the menu's
// definition routine (platform/tbx/menus.h): draw, choose, size and pop-up
// placement.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/tbx/menus.h"

// The colour grid of a colour count (16 or 256; any other count has none).
struct ColourGrid {
  int16_t columns = 0, rows = 0;
  int16_t hGap = 0, vGap = 0;
  int16_t hMargin = 0, vMargin = 0;
  int16_t cellWidth = 0, cellHeight = 0;
};
ColourGrid ColourGridFor(int16_t colours);
void ColourMenuSize(const ColourGrid& grid, int16_t* width, int16_t* height);
// Cell n from 1 of a menu at `menu` (its top-left counts).
Rect ColourCellRect(const ColourGrid& grid, const Rect& menu, int16_t n);
// The cell under a point, clamped to the grid and the count; 0 without a grid.
int16_t ColourCellAt(const ColourGrid& grid, int16_t colours, const Rect& menu, Point point);

constexpr int16_t kPatternMenuWidth = 212;
constexpr int16_t kPatternMenuHeight = 122;
Rect PatternCellRect(const Rect& menu, int16_t n);
int16_t PatternCellAt(const Rect& menu, Point point);

// The colours the colour menus show: 16, 256, or another count (no grid).
int16_t ChartMenuColourCount();
// The colour of cell n (from 1) of the colour grid: the palette's entry,
// black past its end.
uint32_t ColourMenuCellColour(int16_t n);

void LineWidthMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item);
void PatternMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item);
void ColourMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item);
// The colour menus' list on screens of 15 bits or fewer: each item's text
// after a swatch of its classic colour (items 1-7).
void ColourSwatchMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item);

// The chart area's menu definition resources: 256 is the swatch list; any
// other number names none (null).
constexpr int16_t kSwatchMenuDefinition = 256;
MenuDefinitionProc ChartMenuDefinitionResource(int16_t id);
// Gives colour menu `index` its definition by the main screen's depth: more
// than 15 bits per pixel the colour grid, otherwise the definition resource
// 256 when `swatches` is set and the standard menu when not; the menu is
// sized again.
void SetColourMenuDefinition(ChartDocument* document, bool swatches, int16_t index);
// The definition a colour menu takes at a depth (bits per pixel); null: the
// standard menu.
MenuDefinitionProc ColourMenuDefinitionFor(int16_t depth, bool swatches);

// Gives the package's menus their definitions (once the menus are read) and
// takes them back at the end.
void InstallAttributeMenuDefinitions();
void RemoveAttributeMenuDefinitions();
