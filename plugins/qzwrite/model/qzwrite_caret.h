// QZWriteCaret: the blinking insertion mark of a document. The document
// places it (Set, then Reset or Disable), the editing view draws it and
// makes it blink from its idle tick. It is drawn as an exclusive-or line,
// so drawing it twice leaves the pixels as they were; in italic text it
// slants by height / 8 each way.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VPort;

class QZWriteCaret : public VObject {
 public:
  QZWriteCaret() = default;
  ~QZWriteCaret() override = default;

  // Stores the place; changes nothing else.
  void Set(int32_t x, int32_t top, int32_t height, bool italic);
  // Enabled and hidden, due at once: the next blink step shows it.
  void Reset();
  void Disable() { enabled_ = 0; }
  // True when the caller must draw the caret once (a phase changed). With
  // forceHidden a shown caret is hidden; otherwise it changes phase when
  // the tick count has passed the one due.
  bool BlinkStep(bool forceHidden);
  // The line in not-exclusive-or mode, offset added to every x.
  void Draw(VPort* port, int32_t offset) const;
  void DrawIfShown(VPort* port, int32_t offset) const;

  int32_t GetX() const { return x_; }
  int32_t GetTop() const { return top_; }
  int32_t GetHeight() const { return height_; }
  bool IsItalic() const { return italic_ != 0; }
  bool IsEnabled() const { return enabled_ != 0; }
  bool IsShown() const { return shown_ != 0; }
  uint32_t GetNextTick() const { return nextTick_; }
  // The ends of the line drawn, before the offset.
  void GetLine(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) const;

 private:
  int32_t x_ = 0;
  int32_t top_ = 0;
  int32_t height_ = 0;
  uint8_t italic_ = 0;
  uint8_t enabled_ = 0;
  uint8_t shown_ = 0;
  uint32_t nextTick_ = 0;
};
