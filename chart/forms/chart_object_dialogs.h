// The small settings forms of the chart editor: another font size, another
// line width, the corner radius of rectangles and the alignment of the
// selected objects. Each runs as a movable modal form of the chart area and
// answers true when it was accepted. Sizes and widths are shown in whole
// points and kept in 1/1024 point.
#pragma once

#include <cstdint>

// The value shown for a width in units: round(units / 1024), halves away
// from zero.
int32_t PointsShownFor(int32_t units);

bool AskFontSize(int16_t* size);
bool AskLineWidth(int32_t* width);
bool AskCornerRadius(int32_t* radius);
// Modes 0 (leave) to 3: horizontal 1 left, 2 centres, 3 right; vertical 1
// top, 2 centres, 3 bottom.
bool AskAlignment(int16_t* horizontal, int16_t* vertical);
// The About form until it is closed.
void AboutCommand();
