// Routing the layer's one event stream to the processes, and the event traps
// that make a process's event wait see only its own queue.
//
// While processes run, the program's routines sit on the layer's event wait,
// next-event and event-available traps; the scheduler puts the layer's own
// back for the duration of its own wait (UseLayerEventTraps) and reinstalls
// the program's afterwards (UseProcessEventTraps).
#pragma once

#include <cstdint>

#include "platform/tbx/events.h"

// The marker a caller leaves in the event record's kind to register its wait
// at once without a delay.
constexpr int16_t kRegisterWaitMarker = -444;
// A process's event calls go unanswered this many times, with no event for
// more than kIdleEventTicks, before the process gives way to the others.
constexpr int32_t kIdleEventCalls = 60;
constexpr uint32_t kIdleEventTicks = 30;

// Picks the process for an event the layer delivered (0: none). True when
// the pass should look for another event before any turn.
bool RouteEvent(EventRecord* event, int16_t* process);

// The program's event routines on the layer's traps (saving the layer's),
// and back.
void InstallTrapPatches();
void RemoveTrapPatches();
void UseLayerEventTraps();
void UseProcessEventTraps();

// Set by a key with command and shift over backspace or '(' while a process
// suspends the others: the suspending operation watches it.
extern uint8_t suspensionCancelled;

// Installs the routing and trap neighbours of the scheduler.
void InstallProcessEventNeighbours();
