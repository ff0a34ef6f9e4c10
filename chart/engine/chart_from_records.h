// Chart data read from the selected records of a table: one value list per
// field (or per expression), equal categories and series names grouped, and
// the values of a group added up, the value type widened when a sum would
// overflow. Records are read through the host's call-back; the table's
// current record is put back afterwards.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

constexpr int16_t kChartTooManyCategories = 28;
constexpr int16_t kChartTooManySeriesNames = 30;
constexpr int16_t kChartEmptySelection = 65;

// GroupMap: a 32-bit count n, then n 32-bit 1-based group numbers.
int32_t GroupOf(Handle map, int32_t n);

int16_t NewFieldValueList(ChartDocument* document, int32_t count, int16_t table, int16_t field, Handle* list);
// The series list's entries receive their value lists; the category list
// comes back. 65 for an empty selection (count 0).
int16_t ReadSeriesByField(ChartDocument* document, int16_t table, int32_t count, int16_t categoryField,
                          Handle seriesList, Handle* categoryList);
int16_t ReadThreeFields(ChartDocument* document, int16_t table, int32_t count, int16_t field1, int16_t field2,
                        int16_t field3, Handle* list1, Handle* list2, Handle* list3);
bool ValuesEqual(int16_t type, const uint8_t* a, const uint8_t* b);
// Compacts the list to its distinct values and gives each item's group;
// no map (and the list untouched) when every value is distinct.
int16_t MakeGroups(ChartDocument* document, Handle* map, Handle list);
int16_t SumSeriesByGroups(ChartDocument* document, int32_t groups, Handle map, Handle seriesList);
int16_t PivotByGroups(ChartDocument* document, int32_t valueCount, int32_t seriesGroups, Handle categoryMap,
                      Handle seriesMap, Handle* seriesList, Handle values);
// The whole build of a chart's data from a table's selection: series by
// field (categories grouped and summed), with the caller's series list.
int16_t ChartDataFromSelection(ChartDocument* document, int16_t table, int16_t categoryField, Handle seriesList,
                               Handle* categoryList);
