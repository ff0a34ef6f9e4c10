// Cursor, mouse, key and event tests shared by the server's windows and
// dialogs, over the layer's event manager.
//
// Contract: thin wrappers; none fails. Event records are the layer's.
#pragma once

#include <cstdint>

#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

// The arrow when cursor is null. With a window, only while the window under
// the mouse is that window.
void SetCursorForWindow(const Cursor* cursor, WindowPtr window);
// The window under the mouse (global coordinates, whatever the current
// port), or null.
WindowPtr WindowUnderMouse();
void GetArrowCursor(Cursor* destination);

// Whether the mouse button is still down; the port (when given) is made
// current first and the mouse point stored when asked.
bool MouseButtonState(GrafPtr port, Point* mouse);
uint8_t MouseStillDownAt(GrafPtr port, Point* mouse);

bool OptionKeyDown();
bool ShiftKeyDown();
bool ControlKeyDown();
bool CapsLockOn();
// A mouse-down with the control modifier.
bool IsControlClick(const EventRecord* event);

constexpr int16_t kEventCame = 257;
// Lets other processes run for up to `ticks` and takes the next event:
// kEventCame when one came, else 0. The fourth argument is ignored.
int16_t WaitNextEventFor(int16_t mask, EventRecord* event, uint32_t ticks, void* ignored);
// Run by WaitNextEventFor before it waits (the waiting process's deferred
// calls); null: none.
void InstallEventWaitCall(void (*call)());
int16_t WaitNextEventQuick(int16_t mask, EventRecord* event);
