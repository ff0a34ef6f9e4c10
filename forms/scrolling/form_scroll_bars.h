// The form window's own scroll bars (vScrollBar, hScrollBar): a click on
// one, found by the window's content routing, tracks the arrows and page
// parts with a repeating action, or the thumb; the form's pixels are
// scrolled by blitting and only what becomes visible is redrawn.
//
// A scroll offset never goes below 0 nor above 30000 minus the content
// height (vertical) or width (horizontal); an arrow or page part never asks
// for more than the bar's maximum.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/controls.h"

struct FormEventContext;

// Part codes of a scroll bar.
constexpr int16_t kScrollPartUp = 20;
constexpr int16_t kScrollPartDown = 21;
constexpr int16_t kScrollPartPageUp = 22;
constexpr int16_t kScrollPartPageDown = 23;
constexpr int16_t kScrollPartThumb = 129;

// Pixels one arrow step moves.
constexpr int16_t kScrollArrowStep = 16;
// The furthest a form is scrolled: this minus the content's extent.
constexpr int16_t kScrollPlaneLimit = 30000;

// One step of `part` on the window scroll bar `control`: the repeating
// action while the mouse stays on an arrow or page part, and once after the
// thumb was released (part 129).
void ScrollBarAction(FormEventContext* context, Handle control, int16_t part);
// Move the form's view by n pixels.
void ScrollFormUp(FormEventContext* context, int16_t n);
void ScrollFormDown(FormEventContext* context, int16_t n);
void ScrollFormLeft(FormEventContext* context, int16_t n);
void ScrollFormRight(FormEventContext* context, int16_t n);
// A click on a window scroll bar (context->hitControl, context->partCode and
// the event's point): tracks it and scrolls.
void ScrollBarClick(FormEventContext* context);

// The contexts of the controls being tracked, for the action routine that
// the tracking calls without one. Registering a control again replaces its
// context; the table holds a few at once (nested tracking).
void RegisterScrollActionContext(ControlHandle control, FormEventContext* context);
void UnregisterScrollActionContext(ControlHandle control);
FormEventContext* ScrollActionContext(ControlHandle control);
