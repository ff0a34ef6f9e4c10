/*
 * Decides before each record whether a long request sleeps to let a newly accepted client in or
 * merely yields when its time is up.
 */
#include "network/requests/courtesy_pause.h"

#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t kPauseAfterTicks = 61;
constexpr uint32_t kJustAcceptedTicks = 5;

// Unsigned differences stay right when the tick counter wraps.
bool ClientJustAccepted(uint32_t now) {
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    const ProcessContext* c = LiveProcessContext(slot);
    if (c && c->request.acceptTick != 0 && now - c->request.acceptTick < kJustAcceptedTicks) return true;
  }
  return false;
}

}  // namespace

CourtesyPause::CourtesyPause(int32_t delayTicks) : delay_(delayTicks), pauseTick_(CurrentTicks()) {}

void CourtesyPause::BeforeRecord() {
  const uint32_t now = CurrentTicks();
  if (now - pauseTick_ < kPauseAfterTicks || !ClientJustAccepted(now)) return YieldIfDue();
  DelayProcess(CurrentProcessContext->processNumber, delay_);
  Yield();
  // Read again, because the sleep itself took time.
  pauseTick_ = CurrentTicks();
}
