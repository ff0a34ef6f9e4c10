#include "forms/clicks/object_clicks.h"

#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"

void FormObjectClick(FormEventContext*) {}

void EnterObjectAndClick(Handle, void*, Handle, FormEventContext*) {}

void PressButton(Handle, PressRecord* press) {
  if (press) press->pressed = 0;
}

bool PerformStandardAction(int16_t, Handle, FormEventContext*, PressRecord*) { return true; }

void TrackIndicator(Handle, Point, FormEventContext*) {}

bool EnterFromChoiceList(FormEventContext*, int16_t) { return false; }

double IndicatorValueAt(int16_t, double minimum, double, double, double, double) { return minimum; }

int16_t DialAngle(Point, Point) { return 0; }

void AddClickHandlers(FormRunHandlers* handlers) {
  if (handlers) handlers->objectClick = FormObjectClick;
}
