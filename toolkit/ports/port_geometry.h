// Clipping and rectangle services of the toolkit on the current port and the
// main screen, and two small value helpers of the shell's settings.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_types.h"

// The port's clip becomes rect ∩ region (through a temporary region).
void ClipToRectInRegion(RgnHandle region, const Rect* rect);
// Top/bottom and left/right swapped where inverted.
Rect NormalizeRect(Rect rect);
// Whether the strip 15 to 5 pixels above the rectangle's top, 10 pixels in
// from its left and right, meets the main screen.
bool IsTitleBarOnScreen(const Rect* rect);
// Nothing when the title bar is on screen; otherwise centres the rectangle
// (size kept) when it is narrower and less tall than the screen, else moves
// its top-left 10 pixels in from the screen's.
void CenterRectOnScreen(Rect* rect);
// The width of a vertical scroll bar in pixels.
int16_t ScrollBarWidth();

// When the current port is the print job's, frames and icons take their
// printing paths; null when nothing prints.
extern GrafPtr PrintPort;
// The pen reset, the program's run-time pattern as the pen's, black on white.
void ResetPenAndColors();
// The port's rectangle in global coordinates (the current port is kept).
void GetPortGlobalRect(GrafPtr port, Rect* rect);

// Stores `value` only into a slot that holds 0; answers the slot's value.
int32_t SetIfZero(int32_t value, int32_t* slot);
// Bytes, the shell's memory setting when none is given.
int32_t DefaultMemoryValue();
