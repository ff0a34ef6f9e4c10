// Buttons pressed with the mouse and the standard actions of active
// objects: closing the form as cancelled or accepted, deleting the record,
// the page actions, the edit commands, the clipboard and quitting.
#include <cstring>

#include "forms/actions/button_actions.h"
#include "forms/actions/command_states.h"
#include "forms/clicks/click_parts.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/editing/edit_commands.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/handle_lock.h"
#include "foundation/text/alerts.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"

namespace {

// The look's pressed-look flag of a button being tracked.
constexpr uint8_t kButtonPressedLook = 0x02;
// The style bit a button part carries from its object's text style.
constexpr uint8_t kButtonStyleBit = 0x04;
// The application's main process, which hears the quit request.
constexpr int16_t kMainProcessNumber = 1;
constexpr uint32_t kQuitEventCode = 0x51554954;  // 'QUIT'

// Only marks the form: the flag, the outcome and the reason are stored and control comes straight
// back, so the rest of the click still runs with the form in place.
void CloseForm(FormWindow* form, bool cancelled, uint8_t reason) {
  form->closeRequested = 1;
  form->cancelled = cancelled ? 1 : 0;
  form->endReason = reason;
}

void PostQuitToMainProcess() {
  // Without a hook installed the request is dropped silently, and the caller gets no answer either
  // way.
  const FormShellHooks& shell = FormShell();
  if (!shell.postEventToProcess) return;
  EventRecord quit{kFormEventHighLevel, intptr_t(kQuitEventCode), CurrentTicks(), Point{0, 0}, 0};
  shell.postEventToProcess(&quit, kMainProcessNumber);
}

// Sets font, size and style in the current port, which is why it comes right before each look call
// that draws the button's title.
void UseObjectText(Handle object) {
  const VariableObject* v = ActiveData(object);
  SetTextFont(v->fontNumber);
  SetTextSize(v->fontSize);
  SetTextStyle(v->textStyle);
}

}  // namespace

void PressButton(Handle object, PressRecord* press) {
  if (!press) return;
  // Cleared before the checks, so each early return below (no form, not an active object,
  // disabled, released outside) reports no press.
  press->pressed = 0;
  FormEventContext* context = press->context;
  if (!context || !context->formWindow || !IsActiveObject(object)) return;
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (disabled) return;
  // `v` points into the object's block and is used across the look calls below, so the block is
  // locked until the routine returns.
  HandleLock lock(object);
  const VariableObject* v = ActiveData(object);
  const Rect rect = ShiftedRect(v->head.rect, FormOriginH, FormOriginV);
  bool released = true;
  // A click made by program presses the button without following the mouse.
  if (!IsProgramClick(*context->event)) {
    LookPart part;
    std::memset(&part, 0, sizeof part);
    FillActiveObjectPart(&part, object, rect, kLookElementPushButton);
    part.kind = kLookTrackPart;
    part.state = uint8_t(kButtonPressedLook | (v->textStyle != 0 ? kButtonStyleBit : 0) |
                         (v->displayType == kActiveDefaultButton ? kLookDefaultButton : 0));
    // Cleared first because only an answer of exactly 1 counts as released inside; a look routine
    // that leaves the field alone gives no press.
    part.result = 0;
    UseObjectText(object);
    CallLook(ObjectLookRoutine(object), &part);
    released = part.result == 1;
  }
  if (!released) return;
  // Once the press counts, the button is drawn again in its enabled look, also for a click made by
  // program, which skipped the tracking above.
  LookPart normal;
  std::memset(&normal, 0, sizeof normal);
  FillActiveObjectPart(&normal, object, rect, kLookElementPushButton);
  normal.kind = kLookDrawPart;
  normal.state = uint8_t(kLookEnabled | (v->displayType == kActiveDefaultButton ? kLookDefaultButton : 0));
  UseObjectText(object);
  ApplyObjectColorsFor(object, v->foreColor, v->backColor);
  CallLook(ObjectLookRoutine(object), &normal);
  ReadActiveValue(object, &value, &disabled);
  // The variable holds 1 before the action starts, so methods that a page action runs from inside
  // it already find the button set.
  WriteActiveNumber(object, &value, 1);
  // This overwrites whatever the action left in `pressed`. A page action sets it to 1, runs the
  // methods and answers false, so it ends as 0 and the methods are not reported as due a second
  // time.
  press->pressed = PerformStandardAction(ActiveData(object)->action, object, context, press) ? 1 : 0;
}

bool PerformStandardAction(int16_t action, Handle object, FormEventContext* context, PressRecord* press) {
  if (!context || !context->formWindow) return false;
  FormWindow* form = context->formWindow;
  switch (action) {
    case kActionCancel: CloseForm(form, true, kEndCancel); return true;
    case kActionAccept:
    case kActionNextRecord:
    case kActionPreviousRecord:
    case kActionFirstRecord:
    case kActionLastRecord:
      // True from the check stops the action: the form stays open and the object's methods do not
      // run.
      if (CheckMandatoryFields(form, context)) return false;
      // The action number itself serves as the end reason for these five, so whoever reads
      // endReason can tell accept from the record moves.
      CloseForm(form, false, uint8_t(action));
      return true;
    case kActionDeleteRecord:
      if (!AreYouSure()) return false;
      // Nothing is deleted here; the form is closed as cancelled and the reason carries the
      // request. A refusal above leaves the form untouched.
      CloseForm(form, true, kEndDeleteRecord);
      return true;
    case kActionNextPage:
    case kActionPreviousPage:
    case kActionFirstPage:
    case kActionLastPage:
      // The object's methods run before the page goes.
      if (press) {
        press->pressed = 1;
        RunButtonAction(press, context);
      }
      RunPageAction(action, context);
      return false;
    case kActionSplitter: FollowSplitter(object, context); return true;
    case kActionUndo: UndoEntryText(context); return true;
    case 18: EditCopyCut(true, context); return true;
    case 19: EditCopyCut(false, context); return true;
    case 20: EditPaste(context); return true;
    case 21: EditClear(context); return true;
    case kActionSelectAll: SelectAllInEntry(context); return true;
    case kActionShowClipboard:
      if (FormShell().showClipboardWindow) FormShell().showClipboardWindow();
      return true;
    case kActionQuitRequest: RequestQuit(context); return true;
    case kActionQuit:
      // Unlike the delete action, a refusal here still answers true, so the object's methods run
      // whether or not quitting was confirmed.
      if (AreYouSure()) PostQuitToMainProcess();
      return true;
    // A button without a standard action (0) lands here, and the true answer is what makes its
    // click count as pressed.
    default: return true;  // 0, 12 to 15, 24, 26 and above 27
  }
}
