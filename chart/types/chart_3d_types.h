// The six 3-D chart types (100 column, 101 line, 102 area, 103 surface,
// 104 triangle, 105 spike): one handler body shared by all six, each type
// differing only by its table entry (own part, defaults, data minimums,
// styles per series, face sub-numbers, options and form) and its series
// routine.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "platform/base/types.h"

// The handlers of types 100 to 105.
extern const ChartTypeHandler Chart3DColumnHandler, Chart3DLineHandler, Chart3DAreaHandler, Chart3DSurfaceHandler,
    Chart3DTriangleHandler, Chart3DSpikeHandler;

// The style index a series reference (series i, face sub-number n) names
// in a chart of the type, 0 when the type has no such face.
int16_t FaceStyleIndex3D(int16_t type, int16_t series, int16_t subNumber, int16_t seriesCount);

void Install3DChartTypes();
void Remove3DChartTypes();
