/*
 * Keeps where the caret stands and which blink phase it is in, and draws it as a line two wide.
 * BlinkStep changes the state alone: each true answer has to be matched by one Draw, or the screen
 * and shown_ disagree.
 */
#include "plugins/qzwrite/model/qzwrite_caret.h"

#include "framework/core/io/vsystem.h"
#include "framework/views/port/vport.h"
#include "platform/time/clock.h"

namespace {
constexpr int16_t kQZWriteCaretColor = 10, kQZWriteCaretPattern = 6, kQZWriteCaretMode = 2;
}  // namespace

void QZWriteCaret::Set(int32_t x, int32_t top, int32_t height, bool italic) {
  x_ = x, top_ = top, height_ = height, italic_ = italic ? 1 : 0;
}

void QZWriteCaret::Reset() { enabled_ = 1, shown_ = 0, nextTick_ = 0; }

bool QZWriteCaret::BlinkStep(bool forceHidden) {
  if (!enabled_) return false;
  if (forceHidden) {
    // Due again at once, so the first step that is not forced shows the caret without waiting.
    nextTick_ = 0;
    if (!shown_) return false;
    shown_ = 0;
    return true;
  }
  const uint32_t now = gSystem ? gSystem->GetTicks() : CurrentTicks();
  if (now <= nextTick_) return false;
  nextTick_ = now + CaretBlinkTicks();
  shown_ = shown_ ? 0 : 1;
  return true;
}

void QZWriteCaret::GetLine(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) const {
  // A height of 16 puts the upper end 2 right and the lower end 2 left; below 8 the line stays
  // upright.
  const int32_t d = italic_ ? height_ / 8 : 0;
  *x1 = x_ + d, *y1 = top_, *x2 = x_ - d, *y2 = top_ + height_ - 1;
}

void QZWriteCaret::Draw(VPort* port, int32_t offset) const {
  if (!port || height_ <= 0) return;
  port->SetPenColor(kQZWriteCaretColor);
  port->SetPenPattern(kQZWriteCaretPattern);
  port->SetPenWidth(2.0);
  const int16_t previous = port->SetPenMode(kQZWriteCaretMode);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GetLine(&x1, &y1, &x2, &y2);
  port->DrawLine(x1 + offset, y1, x2 + offset, y2);
  port->SetPenMode(previous);
  port->SetPenWidth(1.0);
}

void QZWriteCaret::DrawIfShown(VPort* port, int32_t offset) const {
  if (enabled_ && shown_) Draw(port, offset);
}
