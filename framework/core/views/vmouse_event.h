// VMouseEvent: one mouse action as the frames receive it.
//
// The location (the VPoint) is in the coordinates of whoever holds the event:
// the frame tree moves it as the event travels down. The global location is
// the screen point and is never moved. Click counting goes through the system
// object (VSystem::CountClicks), which keeps the last click; callers count
// before they move the location into a frame's coordinates.
//
// A wheel event (toolbox kind 39) carries its signed notch count in the extra
// value; the shift key marks a horizontal wheel.
#pragma once

#include <cstdint>

#include "framework/views/geometry/vpoint.h"
#include "platform/tbx/events.h"

class VMouseEvent : public VPoint {
 public:
  // From the live state of the mouse and the keys (location and global
  // location both at the screen point); no record, not counted.
  VMouseEvent();
  VMouseEvent(int32_t x, int32_t y, uint32_t ticks, bool buttonUp, bool secondary, bool command,
              bool option, bool shift, int16_t clickCount, int16_t extra);
  explicit VMouseEvent(const EventRecord& record);
  // Copies everything but the record: the copy has none.
  VMouseEvent(const VMouseEvent& other);
  VMouseEvent& operator=(const VMouseEvent& other);
  ~VMouseEvent() override = default;

  virtual void SetTicks(uint32_t ticks) { ticks_ = ticks; }
  virtual void SetButtonUp(bool flag) { buttonUp_ = flag; }
  virtual void SetButtonDown(bool flag) { buttonUp_ = !flag; }
  virtual void SetSecondaryOff(bool flag) { secondary_ = !flag; }
  virtual void SetSecondary(bool flag) { secondary_ = flag; }
  virtual void SetCommandKey(bool flag) { commandKey_ = flag; }
  virtual void SetOptionKey(bool flag) { optionKey_ = flag; }
  virtual void SetShiftKey(bool flag) { shiftKey_ = flag; }

  // Replaces the event by the record's (location (0, 0) first): location,
  // global location and ticks from the record, the button from its kind (or
  // from the live button for kinds other than down and up), the keys from its
  // modifiers; the record is kept and the click count cleared.
  void SetFromEventRecord(const EventRecord& record);
  // False when the event was not made from a record.
  bool GetEventRecord(EventRecord* out) const;
  bool HasRecord() const { return hasRecord_ != 0; }

  // Counts this event as a click (0 for a button release) and keeps the count.
  void CountClicks();
  int16_t GetClickCount() const { return clickCount_; }
  bool IsMultiClick() const { return clickCount_ >= 2; }
  bool IsTripleClick() const { return clickCount_ >= 3; }
  bool IsQuadrupleClick() const { return clickCount_ >= 4; }
  bool IsQuintupleClick() const { return clickCount_ >= 5; }

  uint32_t GetTicks() const { return ticks_; }
  int32_t GetGlobalX() const { return globalX_; }
  int32_t GetGlobalY() const { return globalY_; }
  bool IsButtonUp() const { return buttonUp_ != 0; }
  bool IsSecondary() const { return secondary_ != 0; }
  bool IsCommandKey() const { return commandKey_ != 0; }
  bool IsOptionKey() const { return optionKey_ != 0; }
  bool IsShiftKey() const { return shiftKey_ != 0; }
  int16_t GetExtra() const { return extra_; }
  // The wheel's notches: the extra value.
  int16_t GetWheelCount() const { return extra_; }

 private:
  void CopyFrom(const VMouseEvent& other);

  EventRecord record_{};
  uint8_t hasRecord_ = 0;
  uint32_t ticks_ = 0;
  int32_t globalX_ = 0;
  int32_t globalY_ = 0;
  int16_t clickCount_ = 0;
  uint8_t buttonUp_ = 0;
  uint8_t secondary_ = 0;
  uint8_t commandKey_ = 0;
  uint8_t optionKey_ = 0;
  uint8_t shiftKey_ = 0;
  int16_t extra_ = 0;
};
