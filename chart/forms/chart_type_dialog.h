// The chart-type form ("ct_ChartType"): the user picks another type for a
// chart within its family. A 2-D chart is offered the seven 2-D types
// (buttons "type1" to "type7"), a 3-D chart the six 3-D types (the seventh
// button is disabled and shows no picture), so a chart never leaves its
// family here.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

// The button (1-7) preselected for a type code. Codes outside the table
// get the button of their family's nearest kind: 80 (the second XY code)
// the XY button 5, anything else button 1.
int16_t ChartTypeButtonOf(bool twoD, int16_t type);
// The type a button stands for in the family; 0 for a button outside it
// (7 in the 3-D family).
int16_t ChartTypeOfButton(bool twoD, int16_t button);

// Runs the form on the chart's family (twoD: the record's 2-D flag) and
// current type. Accepted: *type is rewritten with the chosen button's type
// (also when the user only confirms) and the answer is true. Cancelled:
// *type is left and the answer is false.
bool ChartTypeDialog(uint8_t twoD, int16_t* type);

// The chart editing call behind the Chart menu's type item: the form on the
// chart object's record.
bool ChooseChartTypeOfObject(ChartDocument* document, Handle object, int16_t* type);
