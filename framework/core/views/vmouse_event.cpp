#include "framework/core/views/vmouse_event.h"

#include "framework/core/io/vsystem.h"

VMouseEvent::VMouseEvent() {
  if (!gSystem) return;  // no system object: an event at (0, 0) with nothing held
  int32_t h = 0, v = 0;
  gSystem->GetMouseScreenPosition(&h, &v);
  Set(h, v);
  globalX_ = h;
  globalY_ = v;
  ticks_ = gSystem->GetTicks();
  buttonUp_ = !gSystem->IsMouseButtonDown();
  secondary_ = gSystem->IsRightButtonDown();
  commandKey_ = gSystem->IsControlDown();
  optionKey_ = gSystem->IsAltDown();
  shiftKey_ = gSystem->IsShiftDown();
}

VMouseEvent::VMouseEvent(int32_t px, int32_t py, uint32_t ticks, bool buttonUp, bool secondary,
                         bool command, bool option, bool shift, int16_t clickCount, int16_t extra)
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

VMouseEvent::VMouseEvent(const EventRecord& record) { SetFromEventRecord(record); }

VMouseEvent::VMouseEvent(const VMouseEvent& other) : VPoint(other) { CopyFrom(other); }

VMouseEvent& VMouseEvent::operator=(const VMouseEvent& other) {
  if (this != &other) {
    VPoint::operator=(other);
    CopyFrom(other);
  }
  return *this;
}

void VMouseEvent::CopyFrom(const VMouseEvent& other) {
  record_ = EventRecord{};
  hasRecord_ = 0;
  ticks_ = other.ticks_;
  globalX_ = other.globalX_;
  globalY_ = other.globalY_;
  clickCount_ = other.clickCount_;
  buttonUp_ = other.buttonUp_;
  secondary_ = other.secondary_;
  commandKey_ = other.commandKey_;
  optionKey_ = other.optionKey_;
  shiftKey_ = other.shiftKey_;
  extra_ = other.extra_;
}

void VMouseEvent::SetFromEventRecord(const EventRecord& record) {
  Set(record.point.h, record.point.v);
  globalX_ = record.point.h;
  globalY_ = record.point.v;
  ticks_ = record.ticks;
  switch (record.kind) {
    case kMouseDown: buttonUp_ = 0; break;
    case kMouseUp: buttonUp_ = 1; break;
    default:
      if (record.kind == kMouseWheelEvent) extra_ = int16_t(uint16_t(record.message & 0xFFFF));
      buttonUp_ = !(gSystem && gSystem->IsMouseButtonDown());
      break;
  }
  secondary_ = (record.modifiers & kControlKey) != 0;
  commandKey_ = (record.modifiers & kCommandKey) != 0;
  optionKey_ = (record.modifiers & kOptionKey) != 0;
  shiftKey_ = (record.modifiers & kShiftKey) != 0;
  record_ = record;
  hasRecord_ = 1;
  clickCount_ = 0;
}

bool VMouseEvent::GetEventRecord(EventRecord* out) const {
  if (!hasRecord_) return false;
  if (out) *out = record_;
  return true;
}

void VMouseEvent::CountClicks() {
  if (!gSystem) return;
  const VMouseClick click{buttonUp_, x, y, ticks_};
  clickCount_ = int16_t(gSystem->CountClicks(click));
}
