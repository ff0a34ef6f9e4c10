// The program's routines on the layer's window traps while processes run:
// creation in the order of the window kinds, show, hide, select, close and
// the front window as each process sees them, the cursor, and the update
// calls that keep the areas to redraw in the program's own list.
//
// InstallTrapPatches (process_events.h) installs them with the event
// routines and RemoveTrapPatches puts the layer's back.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

// Windows created with a requested top above this are moved down while the
// tool window exists.
constexpr int16_t kToolWindowClearance = 50;
constexpr int16_t kToolWindowShift = 40;
// The layer's window kind of windows of the emulated definitions 2016-2031.
constexpr int16_t kEmulatedDefinitionWindowKind = 26;
// A window whose content top lies above this (global) is parked off-screen.
constexpr int16_t kParkedWindowTop = -5000;

void InstallWindowTrapPatches();
void RemoveWindowTrapPatches();

// The next window created floats (entry kind 2, layer window kind 14): the
// first next-window flag of process_windows.h.
void SetNextWindowFloats(bool floats);
// Definitions 2016 to 2031 make windows of layer window kind 26.
void SetEmulatedDefinitions(bool on);
