// Where a port's pixels lie, for the layer's modules that draw into them
// other than through the port (device contexts on a port).
#pragma once

#include "platform/qd/port.h"

// The local point p of the port lies at pixel p - offset of its surface.
Point PortPixelOffset(GrafPtr port);
