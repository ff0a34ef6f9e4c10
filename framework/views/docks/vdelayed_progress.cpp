#include "framework/views/docks/vdelayed_progress.h"

#include <algorithm>

#include "framework/core/io/vsystem.h"
#include "framework/views/docks/vstatus_bar.h"
#include "platform/time/clock.h"

namespace {

uint32_t NowTicks() { return gSystem ? gSystem->GetTicks() : CurrentTicks(); }

// Huge steps hold at the limits rather than wrap.
int32_t SaturatedSum(int32_t a, int32_t b) {
  return int32_t(std::clamp(int64_t(a) + b, int64_t(INT32_MIN), int64_t(INT32_MAX)));
}

}  // namespace

VDelayedProgress::VDelayedProgress(VStatusBar* statusBar, int32_t maximum, int16_t listId, int16_t index,
                                   VObject* linked, uint32_t delayTicks)
    : maximum_(maximum), listId_(listId), index_(index), linked_(linked) {
  if (!statusBar || !statusBar->IsVisible() || !statusBar->AddProgressWatcher(this)) return;
  statusBar_ = statusBar;
  deadline_ = NowTicks() + delayTicks;
}

VDelayedProgress::~VDelayedProgress() {
  if (!statusBar_) return;
  if (started_) statusBar_->EndProgress();
  statusBar_->RemoveProgressWatcher(this);
}

bool VDelayedProgress::Step(int32_t delta) {
  if (!statusBar_) return false;
  if (started_) {
    statusBar_->AdvanceProgress(delta);
  } else if (NowTicks() > deadline_) {
    statusBar_->BeginProgress(maximum_, listId_, index_, linked_);
    statusBar_->AdvanceProgress(SaturatedSum(accumulated_, delta));
    started_ = 1;
  } else {
    accumulated_ = SaturatedSum(accumulated_, delta);
  }
  return false;
}
