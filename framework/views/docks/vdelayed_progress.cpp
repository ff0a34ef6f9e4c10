#include "framework/views/docks/vdelayed_progress.h"

#include "framework/core/io/vsystem.h"
#include "framework/views/docks/vstatus_bar.h"
#include "platform/time/clock.h"

namespace {

uint32_t NowTicks() { return gSystem ? gSystem->GetTicks() : CurrentTicks(); }

}  // namespace

VDelayedProgress::VDelayedProgress(VStatusBar* statusBar, int32_t maximum, int16_t listId, int16_t index,
                                   VObject* linked, uint32_t delayTicks)
    : maximum_(maximum), listId_(listId), index_(index), linked_(linked) {
  if (!statusBar || !statusBar->IsVisible()) return;
  statusBar_ = statusBar;
  deadline_ = NowTicks() + delayTicks;
}

VDelayedProgress::~VDelayedProgress() {
  if (started_ && statusBar_) statusBar_->EndProgress();
}

bool VDelayedProgress::Step(int32_t delta) {
  if (!statusBar_) return false;
  if (started_) {
    statusBar_->AdvanceProgress(delta);
  } else if (NowTicks() > deadline_) {
    statusBar_->BeginProgress(maximum_, listId_, index_, linked_);
    statusBar_->AdvanceProgress(accumulated_ + delta);
    started_ = 1;
  } else {
    accumulated_ += delta;
  }
  return false;
}
