// The column chart (type 2): one bar per series and category, the bars of a
// category side by side in its slice of the category axis (a gap between
// categories, an overlap between series), stacked or stacked to 100 per
// cent, upright or horizontal, flat or as boxes with depth, with value
// labels and tips. The bar rectangles are computed at each layout and kept
// in a handle of the record's own part (10 bytes after the 2-D frame).
//
// The messages that the 2-D types answer alike (the element styles, the
// selection, undo, tips and value-label settings) are shared from here.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "platform/base/types.h"

constexpr int32_t kColumnRecordBytes = 654;
constexpr int32_t kColumnBars = 644;        // bar rectangles handle slot
constexpr int32_t kColumnHorizontal = 648;
constexpr int32_t kColumnStacking = 649;
constexpr int32_t kColumnOverlap = 650;     // 16-bit, per cent
constexpr int32_t kColumnGap = 652;         // 16-bit, per cent
constexpr int32_t kColumnPartBytes = 10;

// The bar (or marker) rectangles: a 32-bit count, then rectangles of
// (top, left, bottom, right), category by category, series within.
int32_t PlacedRectCount(Handle rects);
Rect PlacedRect(Handle rects, int32_t n);  // 1-based; empty outside
// Moves every placed rectangle by the offset of an offset message (h in the
// high half of the parameter, v in the low).
void OffsetPlacedRects(Handle rects, intptr_t parameter);
// The first placed rectangle holding the point, with its category and
// series (from 1; seriesCount rectangles a category), or false.
bool FindPlacedRectAt(Handle rects, int16_t seriesCount, Point point, int16_t* category, int16_t* series, Rect* rect);
// A tip on the item of category and series shown in rect: the block takes
// them and the tip's text.
void FillItemTip(ChartDocument* document, int16_t category, int16_t series, const Rect& rect, ChartTipAtBlock* block,
                 Handle chart);

// Computes the bar rectangles into the slot at kColumnBars from the plot,
// the axes, the values and the settings at kColumnHorizontal..kColumnGap
// (overlap and gap taken within 0..100). Any type whose record keeps those
// settings at the same places (the picture chart does) shares the bars.
void ComputeColumnBars(ChartDocument* document, Handle chart);
// The bar of category and series (both from 1), depth offsets not applied;
// false when there is none.
bool ColumnBarRect(Handle chart, int32_t category, int16_t series, Rect* bar);

// Lays out at the plot size (bars computed, bounds taken).
void ColumnLayout(ChartDocument* document, int16_t height, int16_t width, Handle chart);
void DrawColumns(ChartDocument* document, Handle chart);
int32_t HitTestColumns(ChartDocument* document, Point point, Handle chart);
// The bar under the point (depth offsets not applied): category and series
// from 1, or false.
bool FindBarAt(Handle chart, Point point, int16_t* category, int16_t* series, Rect* rect);

int16_t ColumnChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
void InstallColumnChartType();
void RemoveColumnChartType();

// Shared by the 2-D types: messages 17-22, 26, 29, 32, 33, 36, 37 on a
// record whose layout is `again` (run after a text change, an undone text
// change or legend move, and new value-label settings). Answers true when
// the message was one of them.
using ChartRelayout = void (*)(ChartDocument* document, Handle chart);
// Messages 17-22, 32 and 33 only (the element styles, the selection, undo),
// for a type that has no value labels or tips of its own.
bool CommonStyleMessage(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                        ChartRelayout again, int16_t* result);
bool Common2DMessage(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart,
                     ChartRelayout again, int16_t* result);
// The point of a hit-test parameter (v in the low half, h in the high).
Point PointOfParameter(intptr_t parameter);
// The record's bounds: the frame's parts, the extra rectangle (value labels;
// ignored when empty) and the placed, outset legend when shown.
void Bounds2D(ChartDocument* document, const Rect& extra, Handle chart);
// The value labels of a 2-D type around anchors (one per category and
// series): mode 0 draws, 1 marks the selected series' labels, 2 answers the
// series of the label under the point, 3 unites the label boxes into *out.
// widen is added to both sides of an upright anchor.
using LabelAnchor = bool (*)(Handle chart, int32_t category, int16_t series, Rect* anchor);
int16_t ValueLabels2D(ChartDocument* document, int16_t mode, Point point, Rect* out, bool horizontal, int16_t widen,
                      LabelAnchor anchor, Handle chart);
