#include "forms/drawing/field_drawing.h"

void DrawFieldObject(Handle, Handle, RecordBuffer*, FormWindow*) {}

void DrawFieldObjectFromText(Handle, Handle, Handle) {}

int16_t TrackBooleanField(const EventRecord*, const Rect&, int16_t value, ConstStringPtr, LookRoutine, Handle, bool,
                          bool* handled) {
  if (handled) *handled = false;
  return value;
}
