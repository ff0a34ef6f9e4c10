// The layer's own routines behind the trap table, and the glue between the
// event and window modules. Not for callers above the layer.
#pragma once

#include <cstdint>

#include "platform/tbx/events.h"
#include "platform/tbx/trap_table.h"
#include "platform/tbx/window_records.h"

struct LayerTrap {
  uint16_t trap;
  TrapRoutine routine;
};
struct LayerTrapList {
  const LayerTrap* first;
  const LayerTrap* last;
  const LayerTrap* begin() const { return first; }
  const LayerTrap* end() const { return last; }
};
LayerTrapList LayerTrapRoutines();

// Shapes of the trapped calls.
using WaitForEventProc = bool (*)(int16_t, EventRecord*, uint32_t, RgnHandle);
using NextEventProc = bool (*)(int16_t, EventRecord*);
using ButtonProc = bool (*)();
using VoidProc = void (*)();
using NewWindowProc = WindowPtr (*)(void*, const Rect*, ConstStringPtr, bool, int16_t, WindowPtr,
                                    bool, intptr_t);
using WindowProc = void (*)(WindowPtr);
using FrontWindowProc = WindowPtr (*)();
using RectProc = void (*)(const Rect*);
using RegionProc = void (*)(RgnHandle);

bool LayerWaitForEvent(int16_t mask, EventRecord* event, uint32_t sleepTicks, RgnHandle);
bool LayerNextEvent(int16_t mask, EventRecord* event);
bool LayerEventAvailable(int16_t mask, EventRecord* event);
bool LayerMouseStillDown();
bool LayerWaitMouseRelease();
void LayerSystemTask();
WindowPtr LayerNewWindow(void* storage, const Rect* bounds, ConstStringPtr title, bool visible,
                         int16_t definition, WindowPtr behind, bool goAwayFlag, intptr_t refCon);
void LayerCloseWindow(WindowPtr window);
void LayerShowWindow(WindowPtr window);
void LayerHideWindow(WindowPtr window);
void LayerSelectWindow(WindowPtr window);
WindowPtr LayerFrontWindow();
void LayerBeginUpdate(WindowPtr window);
void LayerEndUpdate(WindowPtr window);
void LayerInvalRect(const Rect* rect);
void LayerInvalRgn(RgnHandle region);

// Window module -> event module.
void PostActivation(WindowPtr deactivated, WindowPtr activated);
void ForgetActivation(WindowPtr window);
// Event module -> window module: the first visible window, from the front,
// whose update region is not empty.
WindowPtr FindUpdateWindow();
bool IsLiveWindowRecord(WindowPtr window);
// Paint handler -> window module: the native update region joins the
// window's update region, erased.
void TakeNativeUpdate(WindowPtr window);
