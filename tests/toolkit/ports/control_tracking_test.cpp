#include "toolkit/ports/control_tracking.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tbx/trap_table.h"
#include "platform/time/clock.h"

namespace {

// The toolbox's tracking routine, replaced by one that records what it is
// handed and calls the action it was given at chosen moments.
TrackActionProc g_actionSeen = nullptr;
int32_t g_recorderCalls = 0;
std::vector<int64_t> g_callTimes;  // microseconds to advance before each action call

int16_t RecordingTracker(ControlHandle control, Point, TrackActionProc action) {
  ++g_recorderCalls;
  g_actionSeen = action;
  for (int64_t advance : g_callTimes) {
    AdvanceClock(advance);
    if (action) action(control, 129);
  }
  return 20;
}

int32_t g_callerActions = 0;
void CallerAction(ControlHandle, int16_t part) {
  EXPECT_EQ(part, 129);
  ++g_callerActions;
}

TEST(ControlTracking, ThePatchCallsTheActionAtMostEveryTwoTicks) {
  UseVirtualClock(true);
  TrapRoutine layer = GetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap);
  SetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&RecordingTracker));
  InstallTrackControlPatch();
  InstallTrackControlPatch();  // a second install changes nothing
  auto track = reinterpret_cast<TrackControlRoutine>(GetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap));
  ASSERT_EQ(track, &PatchedTrackControl);

  // A call through the trap with the caller's action reaches the toolbox's
  // routine with the wrapper; the caller's action runs only after more than
  // 2 ticks (a tick is 1/60 s).
  const int64_t tick = 1000000 / 60 + 1;
  g_callTimes = {3 * tick, tick, tick, 3 * tick};
  g_callerActions = 0;
  EXPECT_EQ(track(nullptr, Point{5, 5}, &CallerAction), 20);
  EXPECT_EQ(g_actionSeen, &TrackActionWrapper);
  EXPECT_EQ(g_callerActions, 2);  // not the two that come 1 and 2 ticks after the first

  // The wrapper itself passes straight to the toolbox's routine.
  g_recorderCalls = 0;
  g_callTimes = {};
  EXPECT_EQ(track(nullptr, Point{5, 5}, &TrackActionWrapper), 20);
  EXPECT_EQ(g_recorderCalls, 1);
  // Outside a tracking the wrapper calls no action.
  g_callerActions = 0;
  AdvanceClock(10 * tick);
  TrackActionWrapper(nullptr, 129);
  EXPECT_EQ(g_callerActions, 0);

  RemoveTrackControlPatch();
  EXPECT_EQ(GetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap),
            reinterpret_cast<TrapRoutine>(&RecordingTracker));
  SetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap, layer);
  UseVirtualClock(false);
}

}  // namespace
