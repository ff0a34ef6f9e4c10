#include "forms/scrolling/form_scroll_bars.h"

#include "forms/runtime/form_event_context.h"

void ScrollBarAction(FormEventContext*, Handle, int16_t) {}
void ScrollFormUp(FormEventContext*, int16_t) {}
void ScrollFormDown(FormEventContext*, int16_t) {}
void ScrollFormLeft(FormEventContext*, int16_t) {}
void ScrollFormRight(FormEventContext*, int16_t) {}
void ScrollBarClick(FormEventContext*) {}
void RegisterScrollActionContext(ControlHandle, FormEventContext*) {}
void UnregisterScrollActionContext(ControlHandle) {}
FormEventContext* ScrollActionContext(ControlHandle) { return nullptr; }
