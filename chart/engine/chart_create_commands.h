// The language's chart-making commands on an area:
//
//   26 (area; type; orientation; group flag; table; category field;
//       series fields array) a chart of a table's selected records;
//   27 (area; type; orientation; categories; series names; values) a chart
//       of three arrays, series s taking values s x C + 1 to s x C + C;
//   28 (area; type; orientation; flag; flag; table; category field; series
//       field; value field) a chart of a cross-tabulation of three fields;
//  500 (area; table) the chart creation form on the table.
//
// Integers arrive as 16-bit values, the area as a 32-bit one and arrays as
// the language's array values. The function result is the new chart
// object's id, -32000 when the command fails. Checks run in the order the
// commands list them and the first failure answers its code; every list
// built for the command is disposed on every failing path. With less than
// 18000 bytes of stack left, 26 to 28 answer 55540 (-9996 as a 16-bit
// code) and 500 gives the result -9996 and no error.
#pragma once

#include <cstdint>

#include "chart/chart_dispatch.h"

constexpr int16_t kChartBadTable = 6;
constexpr int16_t kChartBadField = 7;
constexpr int16_t kChartCancelled = 20;
constexpr int16_t kChartNoCategories = 27;
constexpr int16_t kChartArrayTooLong = 30;
constexpr int16_t kChartBadOrientation = 32;
constexpr int16_t kChartNotCategoryField = 33;
constexpr int16_t kChartNotValueField = 34;
constexpr int16_t kChartBadArrayKind = 35;
constexpr int16_t kChartNoElements = -109;

constexpr int16_t kChartAlertTexts = 14510;  // STR#
constexpr int16_t kReloadQuestion = 7;

// Reads a chart object's data again from the table it was made from, over
// the table's current selection: the cross-tabulation of its three fields,
// or its series' fields by category, grouped as when it was made. A chart
// without a source table is left as it is (*changed false). With ask set
// the user confirms first (20 when not).
int16_t ReloadChartData(ChartDocument* document, bool ask, Handle object, bool* changed);

// The cross-tabulation of three lists read together (categories, series
// names, values; one entry each per record): the categories and names
// compacted to their distinct values and one series per name, each value
// the sum of the records that meet there. The values list is taken (and
// *valueList cleared); on failure no list is left.
int16_t CrossTabulateLists(ChartDocument* document, Handle* categories, Handle* names, Handle* valueList,
                           Handle* series);

// The handler of a creation command (26, 27, 28, 500), null for others.
ChartCommandHandler ChartCreationCommandHandler(int16_t command);

// An array element naming a field, read as a 16-bit number: reals clamped
// to -32768..32767 and rounded half away from zero, long integers clamped.
int16_t FieldNumberOfElement(const struct TaggedValue* array, int32_t n);
