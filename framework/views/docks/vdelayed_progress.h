// VProgress: what a long operation reports its progress to, step by step.
// VDelayedProgress shows it in a view's status bar, but only once the
// operation has run for the given number of ticks: quick operations never
// flash a progress line, and the steps reported before the line came up are
// shown at once when it does.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VStatusBar;

class VProgress : public VObject {
 public:
  ~VProgress() override = default;
  // Answers false (the operation goes on).
  virtual bool Step(int32_t delta) {
    (void)delta;
    return false;
  }
};

class VDelayedProgress : public VProgress {
 public:
  // The four values are the status bar's BeginProgress arguments. A status
  // bar that is missing or not visible now makes the object do nothing, as
  // does a status bar deleted while the object lives.
  VDelayedProgress(VStatusBar* statusBar, int32_t maximum, int16_t listId, int16_t index, VObject* linked,
                   uint32_t delayTicks);
  // Ends the status bar's progress when it was started.
  ~VDelayedProgress() override;
  VDelayedProgress(const VDelayedProgress&) = delete;
  VDelayedProgress& operator=(const VDelayedProgress&) = delete;

  bool Step(int32_t delta) override;

  bool IsStarted() const { return started_ != 0; }
  // The steps before the line came up; held at the int32 limits.
  int32_t GetAccumulated() const { return accumulated_; }
  // The status bar being deleted: from now on the object does nothing.
  void ForgetStatusBar() { statusBar_ = nullptr; }

 private:
  VStatusBar* statusBar_ = nullptr;
  int32_t maximum_;
  int16_t listId_;
  int16_t index_;
  VObject* linked_;
  uint32_t deadline_ = 0;
  int32_t accumulated_ = 0;
  uint8_t started_ = 0;
};
