// Inversion of a rectangle to show a selected state, and the test whether a
// rectangle still shows its normal (not inverted) state. Both act on the
// current port.
#pragma once

#include "platform/base/types.h"

// Black on white, then inverts the rectangle; with useHighlight the
// inversion exchanges the background and the port's highlight colour.
void InvertWithHighlight(const Rect& rect, bool useHighlight);

// True when more than 5 pixels of the rectangle have the port's background
// colour or its highlight colour (a colour port; else the background
// again), compared by the high byte of each component. False when the
// rectangle cannot be read. The current port and device are kept.
bool AreaHasBackgroundPixels(const Rect& rect);
