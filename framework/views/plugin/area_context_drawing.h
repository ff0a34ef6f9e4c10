// Drawing a plug-in area on a device context the host gives: through a port
// whose origin is the area's place, or, while the host's current port
// records a picture, into a metafile of the area's size that is then
// embedded in that picture.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

class VFrame;

// The look given to the port; kKeepPortLook leaves the port's own.
constexpr int16_t kKeepPortLook = -1;

// The frame's Draw at (left, top) of the context, then the port's drawing
// flushed. Nothing without a context.
void DrawAreaOnContext(VFrame* area, win::HDC dc, bool recording, int32_t left, int32_t top, int16_t look);
