// What the converters share: a progress indicator attached to a stream as
// its transfer check for the time of one conversion.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/object/vstream.h"
#include "framework/views/docks/vdelayed_progress.h"

class QZWriteEngine;
class QZWriteUndo;

// Owns the indicator (none: nothing is attached); every transfer of the
// stream advances it by its byte count, and an indicator stopped by the
// user makes the stream refuse the transfer (error 218). Detached and
// deleted with the guard.
class QZWriteProgressGuard : public VStreamSizeGuard {
 public:
  QZWriteProgressGuard(VProgress* progress, VStream* stream) : progress_(progress), stream_(stream) {
    if (progress_ != nullptr && stream_ != nullptr) stream_->SetSizeGuard(this);
  }
  ~QZWriteProgressGuard() override {
    if (progress_ != nullptr && stream_ != nullptr) stream_->SetSizeGuard(nullptr);
  }
  QZWriteProgressGuard(const QZWriteProgressGuard&) = delete;
  QZWriteProgressGuard& operator=(const QZWriteProgressGuard&) = delete;

  bool RefuseTransfer(int32_t byteCount) override { return progress_->Step(byteCount); }
  // One step of a conversion counted in stages.
  void Step() {
    if (progress_ != nullptr) (void)progress_->Step(1);
  }

 private:
  std::unique_ptr<VProgress> progress_;
  VStream* stream_;
};

// A paste into a text as one undo step (kind 5): the step is opened with
// the state before it and the selection deleted; the insertions between
// Begin and End go unlogged, and End logs the bytes that differ once,
// selects what was inserted (when the result is 0) and closes the step.
class QZWritePasteStep {
 public:
  void Begin(QZWriteEngine* target);
  void End(int16_t result);

 private:
  QZWriteEngine* target_ = nullptr;
  QZWriteUndo* log_ = nullptr;
  std::vector<uint8_t> before_;
  int32_t start_ = 0;
};

// The characters of the text that the field object at offset shows, in
// order (none when its shown text is out of its payload).
void QZWriteForShownCharacters(const QZWriteEngine* engine, int32_t offset, const std::function<void(char16_t)>& each);
