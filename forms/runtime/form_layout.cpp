/*
 * Keeps a form window's rectangles, scroll bars, controls and drawing in step when the window is
 * resized, scrolled or given a new focus. The scrolling functions store the new offsets in the
 * FormWindow and then go through RedrawAfterScroll, which moves the controls, tells the plug-in
 * areas and draws last. State lives in the FormWindow between calls: layoutRect is the port of the
 * previous layout, controlsScrollH and controlsScrollV are the offsets the controls stand at, and
 * drawnScrollH and drawnScrollV are those the areas were last told about. Movement is measured
 * against these values, so they must still hold the old state when a step begins.
 */
#include "forms/runtime/form_layout.h"

#include <algorithm>
#include <cstring>

#include "forms/model/form_object.h"
#include "forms/opening/list_display.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_resizing.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/form_update.h"
#include "forms/tabs/tab_controls.h"
#include "foundation/resources/res_access.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

namespace {

// Also sent when MoveFormObject gives a plug-in area a new rectangle, not just after scrolling.
constexpr int16_t kAreaScrolledEvent = 25;
constexpr int16_t kBannerPicture = 11036;
constexpr int16_t kBannerTexts = 166;

Handle LayoutNext(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

// The answer 0xFF stands for no display type: a null handle, an object of another kind, or a block
// too short to hold a VariableObject. Callers can therefore compare or switch on the result
// without testing the kind first.
uint8_t LayoutDisplayType(Handle object) {
  if (!object || ObjectHead(object)->kind != kObjVariable ||
      HandleByteSize(object) < int32_t(sizeof(VariableObject)))
    return 0xFF;
  return ObjectAs<VariableObject>(object)->displayType;
}

// An empty control slot is skipped, so callers need no test of their own.
void PlaceFormControl(ControlRecord* control, const Rect& r) {
  if (!control) return;
  MoveControlRecord(control, r.left, r.top);
  SizeControlRecord(control, int16_t(r.right - r.left), int16_t(r.bottom - r.top));
}

// The shift is relative to where the control stands now, so it must be applied once per change of
// scroll.
void ShiftFormControl(ControlRecord* control, int16_t dh, int16_t dv) {
  if (control) MoveControlRecord(control, int16_t(control->rect.left + dh), int16_t(control->rect.top + dv));
}

// Moves and grows the objects of every page by the window's change of size.
void ResizeAllPages(FormWindow* form, int16_t dh, int16_t dv) {
  // The chain in form->objects is resized here, and the loop below passes over currentPage so that
  // the page in use is not grown twice.
  ResizeFormObjects(form->objects, dh, dv, form, false);
  if (!form->formHeader || ObjectHead(form->formHeader)->kind != kObjFormHeader) return;
  const FormHeader* header = ObjectAs<FormHeader>(form->formHeader);
  for (int16_t page = 1; page <= header->pageCount; ++page) {
    if (page == form->currentPage) continue;
    Handle own = HandleFromBits(ObjectAs<FormHeader>(form->formHeader)->pages[page].first);
    if (own) ResizeFormObjects(own, dh, dv, form, false);
  }
}

// Draws a plain label and, right after it where the pen has stopped, the bold value. A missing or
// empty value leaves just the label, and the style is plain again on return.
void BannerLine(int16_t v, int16_t item, ConstStringPtr boldText, const char* fallback) {
  Str255 label;
  GetIndexedString(label, kBannerTexts, item);
  if (label[0] == 0) {
    // The label is a Pascal string, so the fallback must fit the one-byte length, at most 255
    // characters.
    label[0] = uint8_t(std::strlen(fallback));
    std::memcpy(label + 1, fallback, label[0]);
  }
  MovePenTo(45, v);
  SetTextStyle(0);
  DrawTextRun(label + 1, 0, label[0]);
  if (boldText && boldText[0]) {
    SetTextStyle(1);
    DrawTextRun(boldText + 1, 0, boldText[0]);
    SetTextStyle(0);
  }
}

// The short version text of a "vers" resource (its PString at byte 6).
void VersionText(Handle vers, StringPtr out) {
  out[0] = 0;
  // With fewer than 7 bytes there is no length byte at offset 6 to read, and the result stays the
  // empty string set above.
  if (!vers || HandleByteSize(vers) < 7) return;
  // The length byte is held to the bytes that follow it: a 10-byte block whose length byte says 9
  // yields 3 characters.
  const uint8_t length = std::min<uint8_t>(uint8_t((*vers)[6]), uint8_t(HandleByteSize(vers) - 7));
  out[0] = length;
  std::memcpy(out + 1, *vers + 7, length);
}

}  // namespace

void LayoutFormWindow(FormWindow* form, bool sendResizeEvent, int32_t) {
  if (!form || !form->window) return;
  // The scroll bars are moved and sized under a fully open clip; the window's rectangle becomes
  // the clip once they are in place.
  ClipToRect(&WideOpenRect);
  const Rect port = form->window->port.portRect;
  form->windowRect = port;
  form->contentRect = port;
  form->contentRect.left = 0;
  if (form->withScrollBars) {
    form->contentRect.right = int16_t(form->contentRect.right - kFormScrollBarWidth);
    form->contentRect.bottom = int16_t(form->contentRect.bottom - kFormScrollBarWidth);
  }
  // Growth is the difference from the previous layout's port: a right edge going from 400 to 450
  // passes 50. This must come before layoutRect is overwritten below, and before the scroll
  // maxima, which depend on where the objects end.
  if (form->resizingObjects)
    ResizeAllPages(form, int16_t(port.right - form->layoutRect.right), int16_t(port.bottom - form->layoutRect.bottom));
  const Rect& c = form->contentRect;
  // Under the banner the bar starts below it, where its arrow stays visible.
  const int16_t barTop = int16_t((form->showBanner ? std::max<int16_t>(c.top, 0) : c.top) - 1);
  // For a 400 by 300 port starting at 0, 0 the content ends at 385 and 285. The vertical bar then
  // spans 385 to 401 across and the horizontal one 285 to 301 down, so their outer lines fall just
  // outside the port. With the banner shown and a port top of -66, the vertical bar starts at -1,
  // not -67.
  const Rect vBar = form->withScrollBars ? Rect{barTop, c.right, int16_t(port.bottom - 14), int16_t(c.right + 16)}
                                         : kParkedScrollBarRect;
  const Rect hBar = form->withScrollBars
                        ? Rect{int16_t(port.bottom - 15), -1, int16_t(port.bottom + 1), int16_t(port.right - 14)}
                        : kParkedScrollBarRect;
  PlaceFormControl(FormControl(form->vScrollBar), vBar);
  PlaceFormControl(FormControl(form->hScrollBar), hBar);
  if (!form->noWindowScrollBars) {
    if (ControlRecord* v = FormControl(form->vScrollBar)) {
      // The part below the content is added to the present value, so the maximum never drops under
      // the current position. With objects ending at 500, content ending at 285 and a value of 40,
      // the maximum is 40 + 215 = 255. The cap keeps the sum within 16 bits.
      const int32_t over = std::max<int32_t>(0, GetFormObjectsBottom(form->objects) - c.bottom);
      SetControlRecordMaximum(v, int16_t(std::min<int32_t>(32767, v->value + over)));
    }
    if (ControlRecord* h = FormControl(form->hScrollBar)) {
      const int32_t over = std::max<int32_t>(0, GetFormObjectsRight(form->objects) - c.right);
      SetControlRecordMaximum(h, int16_t(std::min<int32_t>(32767, h->value + over)));
    }
  }
  // A list's vertical bar counts rows, not pixels.
  if (form->listMode) LayOutListDisplay(form);
  ClipToRect(&form->windowRect);
  // From here on this port is the base from which the next call measures growth.
  form->layoutRect = port;
  if (!sendResizeEvent) {
    // The layout is finished but its resize event has not run; the flag records that it is still
    // owed.
    form->resizePending = 1;
    return;
  }
  form->resizePending = 0;
  if (FormRun().runFormEvent) {
    FormEventContext context;
    EventRecord event{};
    InitFormEventContext(&context, form, &event);
    FormRun().runFormEvent(&context, kFormEventResize);
  }
  // Cleared a second time because the event's method may itself cause a layout without an event,
  // which would set the flag again.
  form->resizePending = 0;
}

// A direction the user may resize is clamped to the form's limits; a fixed one goes back to the
// size of the last layout.
void FitWindowToForm(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (!form->window) return;
  const Rect port = form->window->port.portRect;
  const int16_t portWidth = int16_t(port.right - port.left);
  const int16_t portHeight = int16_t(port.bottom - port.top);
  // std::clamp needs a lower bound no greater than the upper one, which the inner max ensures:
  // with a minimum of 300 and a maximum of 200 the width becomes 300.
  const int16_t width = form->resizableWidth
                            ? std::clamp(portWidth, form->minWidth, std::max(form->minWidth, form->maxWidth))
                            : int16_t(form->layoutRect.right - form->layoutRect.left);
  const int16_t height = form->resizableHeight
                             ? std::clamp(portHeight, form->minHeight, std::max(form->minHeight, form->maxHeight))
                             : int16_t(form->layoutRect.bottom - form->layoutRect.top);
  if (width != portWidth || height != portHeight) ResizeWindowRecord(form->window, width, height, true);
}

// The offset is an absolute position, not a distance, and it must be stored before the redraw,
// which reads it from the form.
void ScrollFormVertically(int16_t offset, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  form->scrollV = offset;
  ClipToRect(&form->windowRect);
  SetDrawClipRect(form->contentRect);
  RedrawAfterScroll(form);
}

void ScrollFormHorizontally(int16_t offset, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  form->scrollH = offset;
  ClipToRect(&form->windowRect);
  SetDrawClipRect(form->contentRect);
  RedrawAfterScroll(form);
}

// Event readiness is switched off for the time of the redraw and put back to its former value, not
// simply to on, so a form that was not ready stays so. The inner block ends the subtable path
// scope before that happens.
void RedrawAfterScroll(FormWindow* form) {
  const uint8_t ready = form->readyForEvents;
  form->readyForEvents = 0;
  {
    FormSubtablePathScope path(form);
    // Controls move before any drawing, so DrawFormControls finds them at their new places.
    MoveControlsAfterScroll(form);
    FormEventContext context;
    EventRecord event{};
    InitFormEventContext(&context, form, &event);
    NotifyAreasAfterScroll(&context);
    // Set here in any case, since NotifyAreasAfterScroll returns early when the offsets are
    // unchanged. A vertical scroll of 120 gives an origin of -120, so an object at 150 in the form
    // appears at 30.
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    DrawFormContents(form);
    DrawEntryFocus(form);
    // The scroll bars and the banner lie outside the content rectangle, so the clip is widened for
    // them.
    ClipToRect(&form->windowRect);
    DrawFormControls(form);
    DrawInfoBanner(form);
  }
  form->readyForEvents = ready;
}

void MoveControlsAfterScroll(FormWindow* form) {
  // The distance is old offset minus new: scrolling from 0 to 120 gives -120 and the controls go
  // up. The controls' offsets are read but not updated here, so the caller must have set them to
  // the position the controls stand at, as ScrollToEntryObject does.
  const int16_t dh = int16_t(form->controlsScrollH - form->scrollH);
  const int16_t dv = int16_t(form->controlsScrollV - form->scrollV);
  if (dh == 0 && dv == 0) return;
  for (Handle o = form->objects; o; o = LayoutNext(o)) {
    const uint8_t kind = ObjectHead(o)->kind;
    const uint8_t type = LayoutDisplayType(o);
    if (kind == kObjField || (kind == kObjVariable && (type == 0 || type == 1))) ShiftFormControl(ObjectScrollBar(o), dh, dv);
  }
  for (int16_t i = 1; i <= form->subformCount; ++i)
    if (SubformEntry* e = SubformEntryAt(form, i)) ShiftFormControl(FormControl(e->scrollBar), dh, dv);
  // Object controls are numbered from 0 and end at the first null, whereas subform entries are
  // numbered from 1 and may have gaps.
  for (int16_t i = 0; ControlRecord* c = ObjectControlAt(form, i); ++i) ShiftFormControl(c, dh, dv);
}

void NotifyAreasAfterScroll(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  // In list mode a vertical change alone does not count, so the areas hear of horizontal movement
  // only.
  const bool changed = form->listMode ? form->scrollH != form->drawnScrollH
                                      : (form->scrollH != form->drawnScrollH || form->scrollV != form->drawnScrollV);
  // Recorded before the events are sent, so a redraw started from inside an area's handler finds
  // no change and does not send them again.
  form->drawnScrollH = form->scrollH;
  form->drawnScrollV = form->scrollV;
  if (!changed) return;
  for (Handle o = form->objects; o; o = LayoutNext(o)) {
    if (!IsPluginAreaObject(o)) continue;
    // Origin and clip are set afresh for each area, whatever the handler of the one before left
    // behind.
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    SetDrawClipRect(form->contentRect);
    SendAreaEventToObject(form, o, kAreaScrolledEvent, 0);
  }
}

void ScrollToEntryObject(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormShellHooks& shell = FormShell();
  // A dialog never scrolls to its focus: the dialog mode is the run time's
  // own, whether or not the shell answers for it.
  if (CurrentFormRunState()->dialogFormMode || (shell.inDialogContext && shell.inDialogContext())) return;
  Handle target = form->entrySubform ? form->entrySubform : form->entryObject;
  if (!target || !*target) return;
  // Taken before the scroll changes, as MoveControlsAfterScroll measures its distance from these.
  form->controlsScrollH = form->scrollH;
  form->controlsScrollV = form->scrollV;
  const Rect R = ObjectRect(target);
  // R is in form coordinates and S is the same rectangle as now seen in the window; the tests on
  // visibility use S, the new offsets come from R.
  const Rect S = ShiftedRect(R, -form->scrollH, -form->scrollV);
  const Rect& C = form->contentRect;
  int32_t newV = form->scrollV, newH = form->scrollH;
  const int32_t wideH = (R.left - kViewMarginWide + R.right > C.right) ? R.left - kViewMargin : R.left - kViewMarginWide;
  if (PointInFormRect(Point{S.top, S.left}, C)) {
    // With the top left corner in view, the form scrolls only for an object that would then fit:
    // in content 285 high it must be under 265 high. A taller one stays where it is.
    if (S.bottom > C.bottom && (S.bottom - S.top) < (C.bottom - C.top) - kViewSlack) {
      const int32_t tryV = std::max<int32_t>(R.top - kViewMargin, 0);
      const int32_t top = R.top - tryV;
      // The new offset is taken only if the object's top would land strictly inside the content.
      if (top > C.top && top < C.bottom) newV = tryV;
    }
    if (S.right > C.right && (S.right - S.left) < (C.right - C.left) - kViewSlack) {
      const int32_t tryH = std::max<int32_t>(wideH, 0);
      const int32_t left = R.left - tryH;
      if (left > C.left && left < C.right) newH = tryH;
    }
    // Nothing needs to move, so the redraw is spared.
    if (newV == form->scrollV && newH == form->scrollH) return;
  } else {
    // The corner is out of view, so only the direction in which it lies outside is scrolled, with
    // no test of size: even an object larger than the content gets its start shown.
    if (S.top < C.top || S.top > C.bottom) newV = std::max<int32_t>(R.top - kViewMargin, 0);
    if (S.left < C.left || S.left > C.right) newH = std::max<int32_t>(wideH, 0);
  }
  form->scrollV = int16_t(newV);
  form->scrollH = int16_t(newH);
  ClipToRect(&form->contentRect);
  SetDrawClipRect(form->contentRect);
  RedrawAfterScroll(form);
  // The window's bars lie outside the content, so the clip is opened to set their values and
  // narrowed again before returning.
  ClipToRect(&form->windowRect);
  if (ControlRecord* v = FormControl(form->vScrollBar)) SetControlRecordValue(v, form->scrollV);
  if (ControlRecord* h = FormControl(form->hScrollBar)) SetControlRecordValue(h, form->scrollH);
  ClipToRect(&form->contentRect);
}

void DrawInfoBanner(FormWindow* form) {
  if (!form->showBanner || !form->window) return;
  const Rect port = form->window->port.portRect;
  // The band's clip is the banner's own: the caller's comes back after.
  ClipSaver saver;
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  // The banner is drawn at negative vertical positions, from the port's top down to 0, where the
  // form begins.
  const Rect band{port.top, port.left, 0, port.right};
  ClipToRect(&band);
  EraseRectArea(&band);
  MovePenTo(0, -1);
  DrawLineTo(int16_t(port.right - (form->withScrollBars ? kFormScrollBarWidth : 0)), -1);
  const Rect pictureRect{-61, 5, -29, 37};
  Handle picture = FetchResource(FourCC("PICT"), kBannerPicture);
  if (picture) {
    // A picture that cannot be drawn leaves the banner as erased.
    (void)DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &pictureRect);
    ReleaseResourceData(picture);
  } else {
    OutlineRect(&pictureRect);  // the program carries no banner picture
  }
  // A pen state carries no text settings, so font, size and face are kept separately and set back
  // at the end.
  const int16_t font = form->window->port.textFont, size = form->window->port.textSize;
  const uint8_t face = form->window->port.textFace;
  SetTextFont(1);
  SetTextSize(9);
  Str255 text;
  Handle programVersion = FetchResource(FourCC("vers"), 2);
  VersionText(programVersion, text);
  if (programVersion) ReleaseResourceData(programVersion);
  BannerLine(-56, 1, text, "QZ Server ");
  text[0] = 0;
  // This is a copy owned here and freed below, unlike the fetched resources above, which are
  // released. Its text is laid out as in VersionText: length at byte 6, characters from byte 7.
  if (Handle name = RFReadResourceCopy(FourCC("XXQZ"), 256, nullptr)) {
    if (HandleByteSize(name) > 6) {
      const uint8_t length = std::min<uint8_t>(uint8_t((*name)[6]), uint8_t(HandleByteSize(name) - 7));
      text[0] = length;
      std::memcpy(text + 1, *name + 7, length);
    }
    FreeHandle(name);
  }
  BannerLine(-40, 2, text, "Database: ");
  text[0] = 0;
  if (Handle vers = RFReadResourceCopy(FourCC("vers"), 1, nullptr)) {
    VersionText(vers, text);
    FreeHandle(vers);
  }
  // The item numbers are places in the string list, not the order on screen: the third line uses
  // item 4 and the last one item 3.
  BannerLine(-24, 4, text, "Structure version: ");
  BannerLine(-8, 3, nullptr, "");
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(face);
  RestorePenState(&pen);
}

bool MoveFormObject(FormWindow* form, Handle object, const Rect& rect, bool moveCompanions) {
  if (!object || !*object) return false;
  ControlRecord* control = ObjectScrollBar(object);
  // The old rectangle must be read before the new one is set, since the control's shift is worked
  // out from the difference.
  const Rect old = ApparentObjectRect(object);
  SetApparentObjectRect(object, rect);
  const int16_t dh = int16_t(rect.left - old.left), dv = int16_t(rect.top - old.top);
  const int16_t dw = int16_t((rect.right - rect.left) - (old.right - old.left));
  const int16_t dH = int16_t((rect.bottom - rect.top) - (old.bottom - old.top));
  if (control) {
    const Rect c = control->rect;
    // The control keeps its width and follows the object's right edge, while its height grows with
    // the object. An object moved right by 20 and widened by 30 shifts its control by 50.
    PlaceFormControl(control, Rect{int16_t(c.top + dv), int16_t(c.left + dh + dw), int16_t(c.bottom + dv + dH),
                               int16_t(c.right + dh + dw)});
  }
  if (!moveCompanions) return false;
  const int16_t scrollH = form ? form->scrollH : int16_t(0), scrollV = form ? form->scrollV : int16_t(0);
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjSubform && form) {
    for (int16_t i = 1; i <= form->subformCount; ++i) {
      SubformEntry* e = SubformEntryAt(form, i);
      if (!e || e->areaObject != object) continue;
      // Unless the flag forbids it, the bar reaches one pixel beyond the subform at both ends: an
      // object from 50 to 150 gets a bar from 49 to 151.
      const int16_t extension = (ObjectAs<SubformObject>(object)->subformWord & kSubformBarNotExtended) ? 0 : 1;
      const Rect bar{int16_t(rect.top - extension), rect.right, int16_t(rect.bottom + extension), int16_t(rect.right + 16)};
      // The bar was computed in form coordinates; taking off the scroll gives its place in the
      // window.
      PlaceFormControl(FormControl(e->scrollBar), ShiftedRect(bar, -scrollH, -scrollV));
    }
    return false;
  }
  switch (LayoutDisplayType(object)) {
    case 6: {
      // The origin is set first, so that the control is placed for the form's current scroll.
      FormOriginH = int16_t(-scrollH);
      FormOriginV = int16_t(-scrollV);
      RepositionScrollBarObject(object);
      return false;
    }
    case 10:
    case 11:
      FormOriginH = int16_t(-scrollH);
      FormOriginV = int16_t(-scrollV);
      SendAreaEventToObject(form, object, kAreaScrolledEvent, 0);
      return true;
    case 16: {
      // Which tabs fit, and so the arrows and the first tab shown, follow
      // the control's width. The layout measures in the object's font; the
      // port's own is put back.
      GrafPtr port = CurrentPort();
      const int16_t font = port ? port->textFont : int16_t(0), size = port ? port->textSize : int16_t(0);
      const uint8_t face = port ? port->textFace : uint8_t(0);
      TabLayout(object);
      if (port) {
        SetTextFont(font);
        SetTextSize(size);
        SetTextStyle(face);
      }
      return false;
    }
    default: return false;
  }
}
