// A chart's data and style lists: value lists (one type of item each), the
// series list (one value list per series), the per-series and per-item
// style lists, the legend entries, and the document's default series fills.
// Layouts: chart_layouts.h. Every list is a chart handle owned by its
// record (or by the builder while a chart is made); calls that allocate
// answer the layer's memory error, leaving a resized list as it was and
// freeing a partial copy.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/chart_host.h"
#include "chart/engine/chart_layouts.h"

// Value types (the database's field types).
constexpr int16_t kValueAlpha = 0;
constexpr int16_t kValueReal = 1;
constexpr int16_t kValueText = 2;
constexpr int16_t kValuePicture = 3;
constexpr int16_t kValueDate = 4;
constexpr int16_t kValueBoolean = 6;
constexpr int16_t kValueInteger = 8;
constexpr int16_t kValueLong = 9;
constexpr int16_t kValueTime = 11;

// Value lists.
int16_t ValueItemSize(int16_t type, int16_t textLength);
int16_t NewValueList(ChartDocument* document, int16_t textLength, int16_t type, int32_t count, Handle* list);
int16_t SetValueListCount(Handle list, int32_t count);
void DisposeValueList(Handle* list);
int16_t DuplicateValueList(ChartDocument* document, Handle list, Handle* copy);
int16_t ValueListType(Handle list);
int32_t ValueListCount(Handle list);
int16_t ValueListItemSize(Handle list);
// Where item n (1-based) lies; null outside 1..count.
uint8_t* ValueItemAddress(Handle list, int32_t n);
// Item n's bytes out or in (a text item's handle is not duplicated).
void GetValueItem(ChartDocument* document, int32_t n, uint8_t* value, Handle list);
void SetValueItem(ChartDocument* document, int32_t n, const uint8_t* value, Handle list);
// Item n as a typed value (a text item lends its handle) and a typed value
// stored as item n (a text value's handle passes to the list).
void ValueItemToField(Handle list, int32_t n, ChartFieldValue* value);
void FieldToValueItem(const ChartFieldValue* value, int32_t n, Handle list);
// A copy of a value buffer; for a text value its characters get a new handle.
int16_t CopyValueBuffer(ChartFieldValue* destination, const ChartFieldValue* source, ChartDocument* document,
                        int16_t type);
// Item n as a double (dates by their day number); scale kind 1 takes the
// base-10 logarithm of values above 0 and 0 for the others. Types that hold
// no number read 0.
double GetSeriesValue(ChartDocument* document, int16_t scaleKind, int32_t n, Handle list);
// The sum of |value| at category n over every series, last to first.
double CategoryTotal(ChartDocument* document, Handle chart, int32_t n, Handle seriesList);

// Series lists.
int16_t NewSeriesList(ChartDocument* document, int16_t count, Handle* list);
int16_t SeriesCount(Handle list);
uint8_t* SeriesEntry(Handle list, int16_t n);  // 1-based; null outside
Handle SeriesValues(Handle list, int16_t n);
int16_t SetSeriesCount(ChartDocument* document, int16_t count, Handle list);
void FreeSeriesEntry(uint8_t* entry);
void DisposeSeriesList(ChartDocument* document, Handle* list);
int16_t DuplicateSeriesEntry(const uint8_t* entry, uint8_t* copy);
int16_t DuplicateSeriesList(ChartDocument* document, Handle list, Handle* copy);
void SetSeriesSource(Handle list, int16_t n, int16_t field);
int16_t AppendSeriesEntry(ChartDocument* document, const uint8_t* entry, Handle list);

// Style lists: a 16-bit count, then the items.
int16_t StyleListCount(Handle list);
uint8_t* StyleItem(Handle list, int16_t n, int32_t itemBytes);  // 1-based; null outside
int16_t NewFillList(ChartDocument* document, int16_t count, Handle* list);
int16_t NewLineList(ChartDocument* document, int16_t count, Handle* list);
int16_t NewTextList(ChartDocument* document, int16_t count, Handle* list);
int16_t NewLegendEntries(ChartDocument* document, int16_t count, Handle* list);
int16_t SetFillCount(ChartDocument* document, bool takeDefaults, int16_t count, Handle list);
int16_t SetTextCount(ChartDocument* document, int16_t count, Handle list);
int16_t SetLineListSize(Handle list, int16_t count);
int16_t SetLegendEntryCount(Handle list, int16_t count);
int16_t SetLineCount(ChartDocument* document, int16_t count, Handle list);
void DisposeLegendEntries(ChartDocument* document, Handle* list);
int16_t DuplicateLegendEntries(ChartDocument* document, Handle list, Handle* copy);
// The 64-byte legend block and a copy of its entries.
int16_t CopyLegendBlock(uint8_t* destination, const uint8_t* legend, ChartDocument* document);
void CopySwatchesFromFills(Handle fills, Handle entries);
int16_t RebuildLegendTexts(ChartDocument* document, Handle values, Handle entries);

// A palette: entry 0 is never used.
struct ChartPalette {
  int16_t count;
  const RGBColor* entries;
};
// Replaces the document's default fills: from a palette (count = its
// entries - 1) or from a table of 8-byte patterns.
void BuildDefaultFills(ChartDocument* document, int16_t count, const uint8_t* patterns, const ChartPalette* palette);
void FillFromDefaults(Handle defaults, Handle fills, ChartDocument* document, int16_t first);
