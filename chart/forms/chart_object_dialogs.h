// The small settings forms of the chart editor: another font size, another
// line width, the corner radius of rectangles and the alignment of the
// selected objects. Each runs as a movable modal form of the chart area and
// answers true when it was accepted. Sizes and widths are shown in whole
// points and kept in 1/1024 point.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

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

// The samples of the corner and alignment forms ("us1"), drawn into the
// current port: a rounded rectangle of the radius (points) inset 3 pixels
// in the area; two rectangles (red, a quarter of the area wide and half
// high; yellow, half wide and a quarter high) placed by the modes, 6 pixels
// from the edges. Colours and pen are put back afterwards.
void DrawCornerSample(const Rect& area, int32_t radius);
void DrawAlignmentSample(const Rect& area, int16_t horizontal, int16_t vertical);
// What the form layer hands a user area's routine: the event (6 draw), the
// area, and the routine's answer (102: not handled).
struct ChartUserAreaEvent {
  int16_t event;
  Rect area;
  int32_t answer;
};
