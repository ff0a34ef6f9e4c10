/*
 * Pairs trap numbers with the layer's own routines and hands the constant table out as a range
 * that a caller can walk.
 */
#include "platform/tbx/layer_traps.h"

#include "platform/tbx/controls.h"
#include "platform/tbx/cursors.h"

namespace {

// Routines of different signatures share one pointer type in the table, so a call is valid only
// after a cast back to the routine's real signature.
template <typename Fn>
TrapRoutine R(Fn f) {
  return reinterpret_cast<TrapRoutine>(f);
}

// kNewWindow and kNewColorWindow lead to the same routine, so both calls create windows alike.
const LayerTrap kLayerTraps[] = {
    {trap::kWaitForEvent, R(&LayerWaitForEvent)},
    {trap::kNextEvent, R(&LayerNextEvent)},
    {trap::kEventAvailable, R(&LayerEventAvailable)},
    {trap::kStillDown, R(&LayerMouseStillDown)},
    {trap::kWaitMouseRelease, R(&LayerWaitMouseRelease)},
    {trap::kSystemTask, R(&LayerSystemTask)},
    {trap::kNewWindow, R(&LayerNewWindow)},
    {trap::kNewColorWindow, R(&LayerNewWindow)},
    {trap::kCloseWindow, R(&LayerCloseWindow)},
    {trap::kShowWindow, R(&LayerShowWindow)},
    {trap::kHideWindow, R(&LayerHideWindow)},
    {trap::kSelectWindow, R(&LayerSelectWindow)},
    {trap::kFrontWindow, R(&LayerFrontWindow)},
    {trap::kBeginUpdate, R(&LayerBeginUpdate)},
    {trap::kEndUpdate, R(&LayerEndUpdate)},
    {trap::kInvalRect, R(&LayerInvalRect)},
    {trap::kInvalRgn, R(&LayerInvalRgn)},
    {trap::kSetCursor, R(&LayerSetCursor)},
    {trap::kTrackControl, R(&LayerTrackControl)},
};

}  // namespace

LayerTrapList LayerTrapRoutines() {
  return LayerTrapList{kLayerTraps, kLayerTraps + sizeof(kLayerTraps) / sizeof(kLayerTraps[0])};
}
