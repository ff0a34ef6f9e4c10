// Window layout and scrolling of a form: the content rectangle inside the
// window's own scroll bars, the window's size within the form's limits,
// scrolling (every control moved, every area told), bringing the focused
// object into view, the information banner and the move of one object with
// what belongs to it.
//
// The window's scroll bars are 16 pixels thick and overlap the content by
// one pixel, so the content loses 15; a hidden bar is parked far outside
// the window. The banner takes the 66 pixels above the form.
#pragma once

#include <cstdint>

#include "forms/runtime/form_window.h"
#include "platform/base/types.h"
#include "platform/tbx/controls.h"

struct FormEventContext;

constexpr Rect kParkedScrollBarRect = {-1010, -1100, -1000, -1000};
// Margins when bringing an object into view, in pixels.
constexpr int16_t kViewMargin = 10;
constexpr int16_t kViewMarginWide = 80;
// An object is scrolled into view only when this much smaller than the
// content in that direction.
constexpr int16_t kViewSlack = 20;

void LayoutFormWindow(FormWindow* form, bool sendResizeEvent, int32_t eventArgument);
void FitWindowToForm(FormEventContext* context);
void ScrollFormVertically(int16_t offset, FormEventContext* context);
void ScrollFormHorizontally(int16_t offset, FormEventContext* context);
void RedrawAfterScroll(FormWindow* form);
void MoveControlsAfterScroll(FormWindow* form);
void NotifyAreasAfterScroll(FormEventContext* context);
void ScrollToEntryObject(FormEventContext* context);
void DrawInfoBanner(FormWindow* form);
// Gives the object the rectangle (apparent, form coordinates) and moves its
// control; with the companions flag also its subform scroll bar, scroll bar
// object control or plug-in area. True when a plug-in area handled the move.
bool MoveFormObject(FormWindow* form, Handle object, const Rect& rect, bool moveCompanions);

// The control held in a FormWindow's Handle-typed control slot.
inline ControlRecord* FormControl(Handle slot) { return reinterpret_cast<ControlRecord*>(slot); }
