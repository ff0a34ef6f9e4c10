// Activation and idle processing of a form window: the window coming
// forward or going back (caret, dimmed controls, plug-in areas told, the
// form's activation and deactivation events), and the idle pass while
// nothing happens (outside calls, timers, a resize noticed, the cursor,
// tips, the caret and the plug-in areas kept alive).
//
// FormHandleEvent reaches these through the activate, idle and forgetTip
// slots of FormRunHandlers, filled by AddActivationHandlers together with
// the page and entry steps (forms/pages) and the window scroll bars
// (forms/scrolling).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct FormEventContext;
struct FormWindow;
struct FormRunHandlers;

// Form events run for the whole form by activation and idle.
constexpr int16_t kFormEventOutsideCallRun = 10;
constexpr int16_t kFormEventActivated = 11;
constexpr int16_t kFormEventDeactivated = 12;
constexpr int16_t kFormEventTimer = 27;

// Object arguments of the activation events.
constexpr int32_t kActivationObjectArgument = -5;
constexpr int32_t kDeactivationObjectArgument = -6;

// The stack a process must have left for activation to run form methods.
constexpr int32_t kActivationStackNeeded = 15000;

// Ticks between two toggles of the focus subform's row marker.
constexpr int32_t kRowMarkerBlinkTicks = 30;

// Cursors of the idle pass.
constexpr int16_t kCursorListEditing = 306;
constexpr int16_t kCursorSplitterHorizontal = 352;
constexpr int16_t kCursorSplitterVertical = 500;
constexpr int16_t kCursorFormWaitsBehind = 502;

// An activate event (kind 8, or the repaired activation of an idle event)
// for this form's window or another window of the process.
void FormActivateRouting(FormEventContext* context);
// Shows the form as active or inactive; fromEvent: a real activate event.
void ActivateFormWindow(FormEventContext* context, bool activate, bool fromEvent);
// One idle pass of the form window.
void FormIdle(FormEventContext* context);
// The cursor, tips, caret and area idle events of one idle pass.
void FormIdleCursor(FormEventContext* context);
// Forgets the object whose tip is shown.
void ForgetFormTip(FormEventContext* context);

// The run time's redraw set: a process marked redraws the objects whose
// values changed at its form's next idle pass (the mark is then cleared).
// Process numbers outside 0..31 are not kept.
void MarkProcessForRedraw(int16_t process);
bool ProcessMarkedForRedraw(int16_t process);
// Forgets every mark.
void ClearProcessRedrawMarks();

// Area call modes: the record's own kind, and the cursor set by the area.
constexpr int16_t kAreaCallEvent = 1;
constexpr int16_t kAreaCallCursor = 3;
// The answer of an area that asks for a form event while setting the
// cursor, and the event it names (set by the plug-in host before it
// answers; back to 19 once run).
constexpr intptr_t kAreaAsksFormEvent = 301;
constexpr int16_t kAreaFormEventNone = 19;
extern int16_t AreaCursorFormEvent;
// The event an area's answer 301 runs: the one the plug-in host named, else
// the one-shot byte an area left for this call (SetFormCallParameter, 19 by
// default). Both go back to their defaults.
int16_t TakeAreaFormEvent();

// Sends a plug-in area object the area event record (see
// FormShellHooks::sendAreaEventRecord); answers the area's message, 0 when
// nothing was sent.
intptr_t SendAreaEventWithRecord(FormWindow* form, Handle area, const EventRecord& record, int16_t mode);

// Fills activate, idle and forgetTip, and the page and entry slots
// (enterObject, goToPage) of forms/pages.
void AddActivationHandlers(FormRunHandlers* handlers);
