// Charts in a document after they are made: the Chart, Axis, Grid and
// Titles menus, the New chart command over the creation form, the chart
// type codes of the menus, a change of type, and the refresh of a chart's
// data from the table it was made from.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

// Item of the 2-D chart-type menu (1-7) or the 3-D one (1-6) to its type
// code; 0 outside.
int16_t ChartTypeOfMenuItem(bool twoD, int16_t item);
// The menu item of a type code (1-8, 100-105); 0 for another.
int16_t MenuItemOfChartType(int16_t type);
// The chart-type form's index: 1-8 for types 1-8, 9-14 for 100-105; 0 both
// ways for anything else.
int16_t ChartTypeIndex(int16_t type);
int16_t ChartTypeOfIndex(int16_t index);
// Field types a chart reads: 0, 1, 2, 4, 6, 8, 9, 11.
bool IsChartableFieldType(int16_t fieldType);
// 1 for field types 1, 8, 9; 2 for 4; 0 otherwise.
int16_t NumericFieldKind(int16_t fieldType);
// The axis of item 1-3 of the Grid and Titles menus (-1 for another item).
int16_t AxisForMenuItem(bool twoD, int16_t item);

// The chart object's type becomes `type`: nothing (and no question) when it
// has it already; else the record is converted, the document marked
// modified and the chart laid out again.
int16_t ChangeChartObjectType(ChartDocument* document, int16_t type, Handle object);
// By the chart-type menu item, or by the chart-type form for item 0. A 2-D
// chart of a document that confirms type changes asks first. Errors are
// shown.
int16_t ChangeChartTypeFromMenu(ChartDocument* document, Handle object, int16_t item);
// Reads the chart's data again from its table's current selection, after
// the user agrees when `confirm`: 20 when not, 65 when the selection is
// empty (the data stays). A chart without a table is left alone.
int16_t UpdateChartData(ChartDocument* document, bool confirm, Handle object);
int16_t UpdateChartDataShowingErrors(ChartDocument* document, bool confirm, Handle object);

// The creation form, then the chart made, placed and given its variant's
// defaults; errors other than 20 are shown when `showErrors`.
int16_t NewChart(ChartDocument* document, bool showErrors = true);
// The defaults of variant v of a new chart of its type.
void ApplyVariantDefaults(ChartDocument* document, Handle object, int16_t variant);

// The single selected object when it is a chart, else null.
Handle SelectedChartObject(ChartDocument* document);

// Menus 5 (the chart type sub-menus as 1000 + item), 15, 16 and 17.
void ChartMenuHandler(ChartDocument* document, int32_t choice);
void AxisMenuHandler(ChartDocument* document, int32_t choice);
void GridMenuHandler(ChartDocument* document, int32_t choice);
void TitlesMenuHandler(ChartDocument* document, int32_t choice);
