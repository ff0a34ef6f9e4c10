// The editor's own furniture, drawn with the layer's calls: scroll bars
// (track, thumb and 11 x 11 arrow buttons), the grow box and the 3-D
// frames. Coordinates are the current port's.
#pragma once

#include <cstdint>

#include "plugins/vtpro/model/vt_report.h"

enum VTArrowDirection : int16_t { kVTArrowUp, kVTArrowDown, kVTArrowLeft, kVTArrowRight };

void VTDrawArrowButton(int16_t h, int16_t v, bool active, bool pressed, VTArrowDirection direction);
// The track between the two arrow buttons (the rectangle less 10 at both
// ends) and, on an active bar, the thumb `thumbOffset` pixels along it.
void VTDrawHTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active);
void VTDrawVTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active);
void VTDrawGrowBox(int16_t h, int16_t v, bool colour);
// Styles 0 (raised edge), 1 (a black, grey, white, black outline) and 2
// (the shadow edge alone).
void VTDrawFrame(VTRect r, int16_t style);
