// Creating the server's windows where they can be reached, the window
// placement rectangle of the database, and small window-state calls.
//
// Contract: CreateWindowPlaced moves a window whose title bar would lie off
// the main screen to left 20, top 80 (50 while FrameKeepsToolbar is 0)
// before the layer makes it; the scheduler's part (window kinds, bringing
// forward) goes through the shell's services (dialog_services.h).
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

// Set at start-up: the height kept above the frame window's document area.
extern int16_t FrameTopOffsetValue;
// The placement switch: on once a window was placed.
extern uint8_t WindowPlacementSwitch;
// The frame window's switch that keeps the taller top (80 rather than 50).
extern uint8_t FrameKeepsToolbar;
// On while the shell's dialog services open a dialog of kind 2.
extern uint8_t OpeningKindTwoDialog;
// Titles of the server window may change only while this is on.
extern uint8_t WindowTitleSwitch;

// The database's window placement mode (0 to 3) and its rectangle, set by
// the engine when a database opens.
struct WindowPlacement {
  int16_t mode = 0;
  Rect rect{0, 0, 0, 0};
};
extern WindowPlacement DatabaseWindowPlacement;

WindowPtr NewProcessWindow(const Rect* bounds, uint8_t placement, ConstStringPtr title,
                           bool visible, int16_t definition, int16_t kind, WindowPtr behind,
                           bool closeBox, intptr_t reference);
WindowPtr CreateWindowPlaced(const Rect* bounds, uint8_t placement, ConstStringPtr title,
                             bool visible, int16_t definition, int16_t kind, WindowPtr behind,
                             bool closeBox, intptr_t reference);
void GetWindowPlacementRect(Rect* destination);
int16_t MenuBarHeight();
int16_t FrameTopOffset();
void BringWindowForward(WindowPtr window);
void SetWindowTitleIfDifferent(WindowPtr window, ConstStringPtr title);
void SetServerWindowTitle(WindowPtr window, ConstStringPtr title);
void SetWindowZoomOn(WindowPtr window, int32_t value);
void SetWindowZoomOff(WindowPtr window);
void ClearWindowAttribute10(WindowPtr window);
void SetWindowAttribute10(WindowPtr window);
