// Dragging the value of an indicator (types 12 bar, 13 ruler, 14 dial)
// while the mouse is down. The range comes from the display format:
// minimum;maximum;step;fourth;options. A live indicator (options 32 or
// more) runs its data change event at each step.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "forms/clicks/click_parts.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "platform/tbx/events.h"

namespace {

constexpr int16_t kDialType = 14;
constexpr int32_t kLiveIndicatorOptions = 32;
constexpr double kPi = 3.14159265358979323846;

// A whole number within 32 bits (a range may ask for more).
int32_t Whole32(double number) {
  if (!(number == number)) return 0;  // not a number
  if (number >= 2147483647.0) return INT32_MAX;
  if (number <= -2147483648.0) return INT32_MIN;
  return int32_t(number);
}

// The number keeps the variable's kind: a longint the value converted, an
// 8-byte number its whole part in the upper 32 bits, anything else a real.
void StoreIndicatorValue(Handle object, double number) {
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (value.tag == kTagLongint) {
    SetValueLongint(&value, Whole32(std::nearbyint(number)));
  } else if (value.tag == kTagEightByte) {
    SetValueEightByteHigh(&value, Whole32(std::trunc(number)));
    SetValueEightByteLow(&value, 0);
  } else {
    const uint8_t flag = value.flag;
    std::memset(&value, 0, sizeof value);
    value.flag = flag;
    value.tag = kTagReal;
    SetValueReal(&value, number);
  }
  SetObjectVariable(object, &value);
}

}  // namespace

int16_t DialAngle(Point centre, Point point) {
  // Clockwise from straight up, then turned a quarter so that the left
  // edge is 0 and the right edge 180.
  const double dx = double(point.h) - centre.h;
  const double dy = double(centre.v) - point.v;
  double bearing = std::atan2(dx, dy) * 180.0 / kPi;
  int32_t angle = int32_t(std::lround(bearing)) + 90;
  angle = ((angle % 360) + 360) % 360;
  if (angle >= 181 && angle <= 270) angle = 180;
  else if (angle >= 271) angle = 0;
  return int16_t(angle);
}

double IndicatorValueAt(int16_t displayType, double minimum, double maximum, double step, double position,
                        double unitsPerPixel) {
  double value = displayType == kDialType ? minimum + (maximum - minimum) * position / 180.0
                                          : minimum + position * unitsPerPixel;
  if (step > 0) value = std::nearbyint(value / step) * step;
  if (value > maximum) value = maximum;
  return value;
}

void TrackIndicator(Handle object, Point point, FormEventContext* context) {
  if (!context || !context->formWindow || !IsActiveObject(object)) return;
  FormWindow* form = context->formWindow;
  const int16_t type = ActiveData(object)->displayType;
  const Rect rect = ShiftedRect(ObjectRect(object), FormOriginH, FormOriginV);
  double minimum = 0, maximum = 0, step = 0, fourth = 0;
  int32_t options = 0;
  Str255 rest;
  ParseIndicatorRange(ObjectFormat(object), &minimum, &maximum, &step, &fourth, &options, rest);
  const bool vertical = rect.bottom - rect.top > rect.right - rect.left;
  const int32_t length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  if (length <= 0) return;
  const double unitsPerPixel = (maximum - minimum) / length;
  const Rect savedClip = GetDrawClipRect();
  SetDrawClipRect(rect);
  const Point centre{int16_t((rect.top + rect.bottom) / 2), int16_t((rect.left + rect.right) / 2)};
  // Each point the mouse passes, and the one where it was released.
  Point at = point;
  Point last{-32768, -32768};
  bool held = true;
  for (;;) {
    if (at.h != last.h || at.v != last.v) {
      double position = 0;
      if (type == kDialType) {
        position = DialAngle(centre, at);
      } else {
        // Measured from the start of the bar: its left edge, or its bottom
        // when it stands; a point before the start counts as the start.
        position = vertical ? double(rect.bottom) - at.v : double(at.h) - rect.left;
        if (position < 0) position = 0;
      }
      StoreIndicatorValue(object, IndicatorValueAt(type, minimum, maximum, step, position, unitsPerPixel));
      DrawFormObject(object, 0, 0);
      if (options >= kLiveIndicatorOptions) {
        MarkRecordsForDrawing(form->table, static_cast<RecordBuffer*>(form->record), form);
        RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), ActiveData(object)->methodId, 0, -1,
                     object, kEventDataChange, nullptr, form);
      }
      last = at;
    }
    if (!held) break;
    held = MouseStillDown();
    GetMousePoint(&at);
  }
  SetDrawClipRect(savedClip);
}
