/*
 * Answers a port's pixel offset, with (0, 0) for a null or closed port.
 */
#include "platform/qd/port_pixels.h"

#include "platform/qd/port_state.h"

Point PortPixelOffset(GrafPtr port) { return port && port->state ? SurfaceOffset(port) : Point{0, 0}; }
