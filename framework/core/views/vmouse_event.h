// VMouseEvent: one mouse action as the frames receive it. The location (the
// VPoint part) is in the coordinates of whoever holds the event and moves as
// the event travels down the frame tree; the global location never moves.
// A wheel event carries its signed notch count in the extra value and its
// direction in the shift flag (set: horizontal).
#pragma once

#include <cstdint>

#include "framework/views/geometry/vpoint.h"

class VMouseEvent : public VPoint {
 public:
  VMouseEvent(int32_t px, int32_t py, uint32_t ticks, bool buttonUp, bool secondary, bool command,
              bool option, bool shift, int16_t clickCount, int16_t extra)
      : VPoint(px, py),
        ticks_(ticks),
        globalX_(px),
        globalY_(py),
        clickCount_(clickCount),
        buttonUp_(buttonUp),
        secondary_(secondary),
        commandKey_(command),
        optionKey_(option),
        shiftKey_(shift),
        extra_(extra) {}
  ~VMouseEvent() override = default;

  virtual void SetTicks(uint32_t ticks) { ticks_ = ticks; }
  virtual void SetButtonUp(bool flag) { buttonUp_ = flag; }
  virtual void SetButtonDown(bool flag) { buttonUp_ = !flag; }
  virtual void SetSecondaryOff(bool flag) { secondary_ = !flag; }
  virtual void SetSecondary(bool flag) { secondary_ = flag; }
  virtual void SetCommandKey(bool flag) { commandKey_ = flag; }
  virtual void SetOptionKey(bool flag) { optionKey_ = flag; }
  virtual void SetShiftKey(bool flag) { shiftKey_ = flag; }

  uint32_t GetTicks() const { return ticks_; }
  int32_t GetGlobalX() const { return globalX_; }
  int32_t GetGlobalY() const { return globalY_; }
  int16_t GetClickCount() const { return clickCount_; }
  bool IsButtonUp() const { return buttonUp_; }
  bool IsSecondary() const { return secondary_; }
  bool IsCommandKey() const { return commandKey_; }
  bool IsOptionKey() const { return optionKey_; }
  bool IsShiftKey() const { return shiftKey_; }
  int16_t GetExtra() const { return extra_; }

 private:
  uint32_t ticks_;
  int32_t globalX_;
  int32_t globalY_;
  int16_t clickCount_;
  bool buttonUp_;
  bool secondary_;
  bool commandKey_;
  bool optionKey_;
  bool shiftKey_;
  int16_t extra_;
};
