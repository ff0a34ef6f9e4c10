// What the language's chart command needs before it hands a chart's arrays to
// the chart area package: the area put back to its starting state, and the
// language's chart type as the package's type and sub-kind.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The chart package's entry: command number, the array of parameter
// addresses, the package's private data, out result.
using ChartEntryProc = void (*)(int16_t command, void* parameters, Handle* data, intptr_t* result);
// Installed by the program's main (the package lives above the shell); until
// then ResetChartArea does nothing.
void InstallChartArea(ChartEntryProc entry, Handle* data);

// Commands 4 (area); 25 (area, 0, 1); 24 (area, n, 0) for n = 1, 2, 3, 6, 9;
// 105 (area, -1, -1, -1, 0), each parameter passed by address.
void ResetChartArea(int32_t area);

// Language types 1 to 8 to the package's type and sub-kind; any other type
// leaves both as they are.
void ChartTypeToEngine(int16_t* type, int16_t* subKind);
