#include "web/formpages/chart_lookup.h"

Handle ChartAreaEntry(int16_t, int32_t) { return nullptr; }
