// A new chart in a document: the colours new series take, where the chart
// goes, its record built from the caller's lists, and the chart object that
// carries the record onto the page.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

// Placement modes of a new chart.
constexpr int16_t kChartPlaceInView = 1;
constexpr int16_t kChartPlaceOnPage = 3;
// No room is left for a new chart in the area.
constexpr int16_t kChartNoPlace = 39;

// The default fills of the document's new series from the chart area's
// colour table (its first 33 entries), or from a fixed table of eight
// colours when the area's resources hold none.
void UpdateChartPalette(ChartDocument* document);

// Where a new chart goes, in the document's pixels: the visible content
// (mode 3: the page, which here is the area itself) inset by 10 on each
// side; empty when nothing remains.
Rect NewChartFrame(ChartDocument* document, int16_t mode);

// The record of a new chart of the type from the caller's lists (series,
// categories, series names), with the two creation options in bytes 32 and
// 33, the data source (table and fields; 0 for none) and its legend shown.
// The record owns the lists once it is made: on an error before that
// *chart is null and the lists are still the caller's; an error of the
// legend or the fit afterwards leaves the record in *chart.
int16_t CreateChart(ChartDocument* document, int16_t type, int16_t mode, uint8_t option1, uint8_t option2,
                    int16_t table, int16_t field1, int16_t field2, int16_t field3, Handle series, Handle categories,
                    Handle names, Handle* chart);

// The chart object over a record (the record passes to the object), its
// bounds the record's drawn bounds at full size with their top-left corner
// at the frame's. On an error the record is the
// caller's still.
int16_t NewChartObjectForRecord(ChartDocument* document, Handle chart, Handle* object);

// The chart object's right and bottom follow the record's drawn size; its
// top-left corner stays.
void FitChartBounds(ChartDocument* document, Handle object);

// Appends a new object to the page and gives it (and a group's members) the
// next numbers of the document; the memory error leaves the page as it was.
int16_t AddObjectToPage(ChartDocument* document, Handle object);

// Puts the new chart object on the page: on success the document is marked
// modified, the object drawn into the document's port when the document
// has no window of its own (shown documents redraw it on their next
// update) and the document's notification state set to 5 (a chart was
// made). On an error the object is disposed and *object cleared.
int16_t PlaceNewChart(ChartDocument* document, int16_t mode, Handle* object);
