/*
 * Routes control tracking through a wrapper that thins out the caller's action. The patched
 * routine passes to TrackControlWithCallback, which notes the action and the process and runs the
 * saved routine with TrackActionWrapper in the action's place. The wrapper then decides on each
 * call whether the noted action runs.
 */
#include "toolkit/ports/control_tracking.h"

#include "foundation/resources/res_neighbours.h"
#include "platform/tbx/trap_table.h"
#include "platform/time/clock.h"

namespace {

TrackControlRoutine g_savedTrackControl = nullptr;
TrackActionProc g_trackAction = nullptr;
int16_t g_trackingProcess = -1;
uint32_t g_lastActionTick = 0;

int16_t SavedTracking(ControlHandle control, Point point, TrackActionProc action) {
  return g_savedTrackControl ? g_savedTrackControl(control, point, action) : int16_t(0);
}

}  // namespace

void InstallTrackControlPatch() {
  TrapRoutine now = GetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap);
  auto patched = reinterpret_cast<TrapRoutine>(&PatchedTrackControl);
  // Saving the patch's own address would make SavedTracking call itself without end.
  if (now == patched) return;  // installed once only
  g_savedTrackControl = reinterpret_cast<TrackControlRoutine>(now);
  SetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap, patched);
}

void RemoveTrackControlPatch() {
  // If another routine has since taken the slot, it stays, and so does the saved routine it may
  // still reach through this patch.
  if (GetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap) !=
      reinterpret_cast<TrapRoutine>(&PatchedTrackControl))
    return;
  SetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap,
                 reinterpret_cast<TrapRoutine>(g_savedTrackControl));
  g_savedTrackControl = nullptr;
}

int16_t TrackControlWithCallback(ControlHandle control, Point point, TrackActionProc action) {
  // Both are set before the saved routine runs, because the wrapper reads them during tracking.
  g_trackAction = action;
  g_trackingProcess = RunningProcessNumber();
  int16_t part = SavedTracking(control, point, &TrackActionWrapper);
  g_trackingProcess = -1;
  return part;
}

int16_t PatchedTrackControl(ControlHandle control, Point point, TrackActionProc action) {
  // Going through TrackControlWithCallback here would store the wrapper as its own action and lose
  // the caller's.
  if (action == &TrackActionWrapper) return SavedTracking(control, point, action);
  return TrackControlWithCallback(control, point, action);
}

void TrackActionWrapper(ControlHandle control, int16_t part) {
  uint32_t now = CurrentTicks();
  // Either direction: a clock that went back still lets the next call through.
  uint32_t gap = now >= g_lastActionTick ? now - g_lastActionTick : g_lastActionTick - now;
  // After a call at tick 100, ticks 101 and 102 are dropped and 103 goes through.
  if (gap <= 2) return;
  g_lastActionTick = now;
  if (g_trackAction && g_trackingProcess == RunningProcessNumber()) g_trackAction(control, part);
}
