// Control tracking with a periodic call-back: the toolbox's control-tracking
// routine (trap 0xA968) is replaced at start-up so that every tracking calls
// the caller's action at most once every 2 ticks, and only in the process
// that tracks.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"

using TrackActionProc = void (*)(ControlHandle control, int16_t part);
// The shape of the toolbox's tracking routine: answers the part released in.
using TrackControlRoutine = int16_t (*)(ControlHandle control, Point point, TrackActionProc action);

constexpr uint16_t kTrackControlTrap = 0xA968;

// Keeps the routine in the trap slot and puts PatchedTrackControl there.
void InstallTrackControlPatch();
// Undoes InstallTrackControlPatch.
void RemoveTrackControlPatch();
int16_t TrackControlWithCallback(ControlHandle control, Point point, TrackActionProc action);
int16_t PatchedTrackControl(ControlHandle control, Point point, TrackActionProc action);
void TrackActionWrapper(ControlHandle control, int16_t part);
