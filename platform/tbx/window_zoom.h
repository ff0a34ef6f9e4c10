// Window states beside the window record: the zoom state with its value, the
// attribute bits, and tracking a click in the zoom box.
//
// State is kept per window until the window is disposed of; an unknown or
// null window reads as 0 and ignores writes.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

void SetWindowZoomState(WindowPtr window, int16_t on, int32_t value);
// Answers the state; the value goes to `value` when given.
int16_t GetWindowZoomState(WindowPtr window, int32_t* value);

uint32_t GetWindowAttributes(WindowPtr window);
void SetWindowAttributes(WindowPtr window, uint32_t attributes);

// After a mouse-down in the zoom box (part kInZoomIn or kInZoomOut): follows
// the mouse until the button is released; true when it is released over the
// same part of the same window.
bool TrackZoomBox(WindowPtr window, Point start, int16_t part);
