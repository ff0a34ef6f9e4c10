// What the 3-D types share of their record: the language's element
// references mapped onto the 3-D frame's elements, the selection named back,
// element styles with the record's undo slot, new data with the series
// style blocks rebuilt (k styles a series, one block of S records a face).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"

struct Element3D {
  int16_t kind = 0;  // 0: no element
  int16_t index = 0;
  int16_t subNumber = 0;
};

// The language counts the axes category, series, value; the record
// category, value, series.
Element3D MapElementRef3D(int16_t kind, int32_t id);
// The selection as an ElementRef; a series style index j x S + s names
// series s with the face sub-number of block j (faces: the type's three
// sub-numbers; null for one block).
void SelectionToElementRef3D(Handle chart, const int16_t* faceSubNumbers, int16_t* kind, int32_t* id);

bool GetElementLine3D(ChartDocument* document, int16_t kind, int16_t index, LineStyle* line, Handle chart);
bool GetElementFill3D(ChartDocument* document, int16_t kind, int16_t index, FillStyle* fill, Handle chart);
bool GetElementText3D(ChartDocument* document, int16_t kind, int16_t index, TextStyleSpec* text, Handle chart);
int16_t SetElementLine3D(ChartDocument* document, int16_t kind, int16_t index, int16_t flags, const LineStyle* line,
                         Handle chart);
int16_t SetElementFill3D(ChartDocument* document, int16_t kind, int16_t index, int16_t flags, const FillStyle* fill,
                         Handle chart);
int16_t SetElementText3D(ChartDocument* document, int16_t kind, int16_t index, int16_t flags,
                         const TextStyleSpec* text, Handle chart);
bool UndoAttributeChange3D(ChartDocument* document, Handle chart);

// The series count of a 3-D chart: the entries of its series names.
int16_t SeriesCount3D(Handle chart);
// Installs the block's lists (0), or answers 27 / 29 / a memory error and
// leaves the chart and the block's lists (still the caller's) as they were.
int16_t SetData3D(ChartDocument* document, int16_t minimumCategories, int16_t minimumSeries, int16_t stylesPerSeries,
                  const ChartDataBlock* data, Handle chart);
// Gives the fill and line arrays k blocks of S records, keeping the old
// styles (a one-block array repeated into every block), and brings the
// legend entries up to date.
int16_t RebuildSeriesStyles3D(ChartDocument* document, int16_t stylesPerSeries, Handle chart);
