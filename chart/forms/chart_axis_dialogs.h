// The axis forms of a chart: "ct_2DAxisCategory" (the category axis of a
// 2-D chart), "ct_2DAxisValues" (its value axis, and the X axis of an XY
// chart), "ct_3DAxisCatSeries" (the category or the series axis of a 3-D
// chart) and "ct_3DAxisValues" (the value axis of a 3-D chart). Each copies
// the axis's settings of the chart record into its objects, lets the user
// edit them and, when accepted, writes them back under the record's lock
// and lays the chart out again; a cancelled form writes nothing.
//
// Also the pieces the chart-wide forms share: the format list (line 1 "no
// standard format", lines 2 to 30 the 29 standard formats with the format
// text object beside it) and the label orientation pop-up's items.
#pragma once

#include <cstdint>

#include "chart/chart_dialogs.h"
#include "chart/chart_document.h"

constexpr int16_t kChartFormatLines = 30;
// The smallest entry a logarithmic scale takes.
constexpr double kLogScaleFloor = 0.0001;

// The line (1-30) of a format text: the standard format it equals
// (case- and diacritics-sensitive), else 1.
int16_t ChartFormatLineOf(ConstStringPtr text);
// Makes `list` a string array of the 30 lines with the line of `text`
// selected, and shows `text` in `textObject`. Filled in the record's
// context, the list loses its selected line when the form opens: select it
// again on the open form (ChartFormatLineOf).
void FillChartFormatList(ChartDialog dialog, const char* list, const char* textObject, ConstStringPtr text);
// A hit on the list: a line above 1 puts its text into `textObject`, line 1
// empties it.
void TakeChartFormatLine(ChartDialog dialog, const char* list, const char* textObject);

// Label orientation pop-up (menu 14546): items 1-6 stand for codes 0, 1, 3,
// 2, 4, 5. An item outside gives -1; a code outside gives item 1.
int16_t AxisOrientationOfItem(int32_t item);
int16_t AxisItemOfOrientation(int16_t code);

// Runs the named axis form on the chart object (axis: 0 the category axis,
// or the X axis of an XY chart; 1 the value axis; 2 the series axis of a 3-D
// chart). 0 when accepted, 20 when cancelled, 47 for an axis the form does
// not edit, 55 for a form that is not an axis form.
int16_t RunAxisForm(ChartDocument* document, Handle object, const char* form, int16_t axis);

// Puts the axis forms and the chart-type form behind the chart editing
// calls; every other chart-wide form still goes to the call installed
// before.
void InstallAxisForms();
