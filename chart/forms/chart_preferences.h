// The document preferences form (ct_Preferences) of the Edit menu: the size
// of the drawing area (typed in whole points or chosen on a grid of pages),
// the order in which the pages print, whether a chart's type change asks
// first, and the type charts made without the creation form take.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/qd/qd_types.h"

// Runs the form on the document; on acceptance the four preferences are
// stored. True when accepted.
bool PreferencesDialog(ChartDocument* document);

// Lines of the type pop-up ("vList", menu 14555): lines 1-8 are types 1-8,
// lines 9-14 types 100-105; a type without a line shows line 0, and line 0
// or one above 14 gives type 0.
int16_t PreferencesLineOfType(int16_t type);
int16_t PreferencesTypeOfLine(int32_t line);

// The page grid of the form: the page size, the drawing's size and the
// largest extents (1/1024 point), and one page's cell in pixels (9 by 7 for
// a page wider than high, 7 by 9 higher than wide, 9 by 9 square).
struct PreferencesGrid {
  int32_t pageWidth, pageHeight;
  int32_t width, height;
  int32_t largestWidth, largestHeight;
  int16_t cellWidth, cellHeight;
};
PreferencesGrid PreferencesGridFor(int32_t pageWidth, int32_t pageHeight, int32_t width, int32_t height,
                                   int32_t largestWidth, int32_t largestHeight);
// The white part of the grid in the area: whole pages and the strips of
// the part pages (at least 2 pixels).
Rect PreferencesGridRect(const PreferencesGrid& grid, const Rect& area);
// Draws the grid into the current port.
void DrawPreferencesGrid(const PreferencesGrid& grid, const Rect& area);
// The drawing size for the mouse at the point of the area: whole pages up
// to the cell the point is in, limited to the largest extents.
void PreferencesGridChoose(PreferencesGrid* grid, const Rect& area, Point mouse);
// An entry of the width (or height) form field in whole points: the size it
// gives (72 points at least, the largest at most) and the whole points
// written back when they differ from the entry.
int32_t PreferencesSizeOfEntry(int32_t points, int32_t largest, bool* rewrite, int32_t* shown);
