// The six 3-D chart types (100 column, 101 line, 102 area, 103 surface,
// 104 triangle, 105 spike): one handler body shared by all six, each type
// differing only by its table entry (own part, defaults, data minimums,
// styles per series, face sub-numbers, options and form) and its series
// routine.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

int16_t Chart3DColumnHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                             Handle chart);
int16_t Chart3DLineHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
int16_t Chart3DAreaHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);
int16_t Chart3DSurfaceHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                              Handle chart);
int16_t Chart3DTriangleHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                               Handle chart);
int16_t Chart3DSpikeHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                            Handle chart);

// The style index a series reference (series i, face sub-number n) names
// in a chart of the type, 0 when the type has no such face.
int16_t FaceStyleIndex3D(int16_t type, int16_t series, int16_t subNumber, int16_t seriesCount);

void Install3DChartTypes();
void Remove3DChartTypes();
