// The creation form of a new chart ("ct_GraphCreation"): a gallery of the
// twelve chart types (page 1), the chosen type's styles (page 2) and its
// data (pages 3 to 6: category and one value for a pie, category and a list
// of series, X, Y and Z of the 3-D types, pairs of X and Y lists of an XY
// chart), taken from the fields of one table, formulas, or the columns of
// a table of text on the clipboard.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

// What the form gives. Fields are field numbers, or clipboard column
// numbers when the data come from the clipboard; -1 stands for a formula.
struct ChartCreationChoice {
  int16_t type = 2;              // the chart type code
  int16_t style = 1;             // 1-based
  uint8_t groupCategories = 1;   // rows of equal category merged
  uint8_t groupSeries = 1;
  int16_t table = 0;             // in: the table to start on (0 none)
  int16_t x = 0, y = 0, z = 0;
  bool fromClipboard = false;
};

// Runs the form; on acceptance builds the new chart's lists: the series
// list with its values (one entry per series, its source the field or
// column, 0 with the formula's text for a formula), the categories and the
// series names (3-D types: the cross-tabulation of X, Y and Z). 20 when
// cancelled (the lists stay null); otherwise the data's error, 0 when done.
// On an error every list is null.
int16_t ChartCreationDialog(ChartDocument* document, ChartCreationChoice* choice, Handle* series, Handle* categories,
                            Handle* names);

// The form, then the chart made over its lists, put on the page and given
// its style's settings; *objectId the new chart object's number. 20 when
// cancelled.
int16_t MakeChartFromCreationForm(ChartDocument* document, int16_t startTable, int32_t* objectId);

// Installs the form as the chart menu's New chart.
void InstallChartCreationForm();
