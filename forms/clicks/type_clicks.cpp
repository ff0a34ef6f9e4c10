// The click behaviour of each display type for active objects that do not
// take the focus: each case hands the click to the object's own handler and
// turns its answer into the press record's `pressed`.
#include <cstring>

#include "forms/actions/box_clicks.h"
#include "forms/actions/button_actions.h"
#include "forms/buttons/look_buttons.h"
#include "forms/buttons/picture_buttons.h"
#include "forms/choices/choice_values.h"
#include "forms/clicks/click_parts.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/entry/scrollable_area.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/focus/page_focus.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_resizing.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/tabs/tab_controls.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"

namespace {

// Where the last double click on a look button of a dialog form was
// tested: the dialog hears of a double click only at the same point.
Point gLastLookClickPoint{-32768, -32768};

void SetPressed(PressRecord* press, bool pressed) { press->pressed = pressed ? 1 : 0; }

// Types 5, 21 and 26: a drop-down list or a pop-up menu; a choice is taken
// as a page action.
void ClickChoiceObject(Handle object, FormEventContext* context, PressRecord* press) {
  Rect clip = context->formWindow->listMode ? context->formWindow->listContentRect
                                            : context->formWindow->contentRect;
  ClipToRect(&clip);
  bool chosen = false;
  if (IsDropDownListObject(object)) {
    TaggedValue before;
    const bool array = ReadObjectArray(object, &before);
    const int32_t was = array ? ValueArrayCurrent(&before) : 0;
    if (context->event->kind == kMouseDown) OpenDropDownList(object);
    else DropDownKey(object, context->event);
    TaggedValue after;
    chosen = ReadObjectArray(object, &after) && ValueArrayCurrent(&after) != was;
  } else {
    chosen = PopUpArrayMenu(object) != 0;
  }
  SetPressed(press, chosen);
  if (chosen) GetPageActionValue(object, context);
}

// Type 3 after its click: an enterable radio button that was clicked takes
// the focus.
void FocusClickedRadio(Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (object == form->entryObject || !ActiveData(object)->enterable || disabled) return;
  if (!LeaveEntry(false, context)) return;
  EnterObject(form->table, form->record, object, context);
}

// Type 6: the row under the click is selected in the area and its chain.
void ClickScrollable(Handle object, FormEventContext* context, PressRecord* press, bool realClick) {
  FormWindow* form = context->formWindow;
  const Rect saved = RowClipRect;
  RowClipRect = form->listMode ? form->listContentRect : form->contentRect;
  if (ClickInScrollableArea(form, object, context->event->point.v)) form->doubleClick = 0;
  RowClipRect = saved;
  StartDragIfHeld(object, context, realClick);
  press->pressed = 1;
}

// Types 12 to 14: dragged unless the variable is disabled; with options,
// only when option byte D lets the user change the value.
void ClickIndicator(Handle object, FormEventContext* context, PressRecord* press) {
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (disabled) return;
  if (!EntryInOrder(object)) {
    press->pressed = 0;
    return;
  }
  TrackIndicator(object, context->event->point, context);
  press->pressed = 1;
}

// Types 18 to 20; a dialog form hears of a double click at the same point
// on a look button whose option word is 1.
void ClickLook(Handle object, FormEventContext* context, PressRecord* press, bool realClick) {
  FormWindow* form = context->formWindow;
  const int16_t type = EntryActiveType(object);
  const Point at = context->event->point;
  if (CurrentFormRunState()->dialogFormMode && form->doubleClick && ActiveData(object)->typeWord == 1 &&
      at.h == gLastLookClickPoint.h && at.v == gLastLookClickPoint.v && form->filterProc && form->dialog) {
    auto callback = reinterpret_cast<FormDialogCallback>(form->filterProc);
    uint8_t temporary[kTaggedValueSize] = {};
    callback(form->objectName, form->dialog, form->filterData ? form->filterData : temporary,
             ActiveData(object)->variableName, kDialogLookButtonHit, ActiveData(object)->typeByte1);
    return;
  }
  gLastLookClickPoint = at;
  SetPressed(press, ClickLookButton(object, 0, form, 0) != 0);
  if (type == kClickLookButton && press->pressed)
    SetPressed(press, PerformStandardAction(ActiveData(object)->action, object, context, press));
  StartDragIfHeld(object, context, realClick);
}

// Type 29: the splitter follows the mouse; the distance it moved goes into
// its variable.
void ClickSplitter(Handle object, FormEventContext* context, PressRecord* press) {
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (disabled) return;
  const int16_t moved = FollowSplitter(object, context);
  ReadActiveValue(object, &value, &disabled);
  WriteActiveNumber(object, &value, moved);
  press->pressed = 1;
}

}  // namespace

int16_t FollowSplitter(Handle object, FormEventContext* context) {
  bool vertical = false;
  IsSplitter(object, &vertical);
  const Point start = context->event->point;
  Point now = start;
  // A click made by program moves nothing.
  if (!IsProgramClick(*context->event)) {
    while (MouseStillDown()) GetMousePoint(&now);
    GetMousePoint(&now);
  }
  const int16_t wanted = vertical ? int16_t(now.h - start.h) : int16_t(now.v - start.v);
  return wanted != 0 ? MoveSplitter(object, context->formWindow, wanted) : int16_t(0);
}

void RunTypeClick(Handle object, FormEventContext* context, PressRecord* press, bool byProgram) {
  FormWindow* form = context->formWindow;
  const bool realClick = !byProgram;
  const bool notMarker = context->event->point.h > kWhereEntryObject;
  const uint8_t action = ActiveData(object)->action;
  switch (EntryActiveType(object)) {
    case kActiveShown:
      press->pressed = 1;
      StartDragIfHeld(object, context, realClick);
      break;
    case kActivePushButton:
    case kActiveDefaultButton:
      if (notMarker) PressButton(object, press);
      if (!press->pressed) {
        form->objectName[0] = 0;
        form->cancelled = 0;
      }
      break;
    case kRadioButtonType:
      if (notMarker) SetPressed(press, ClickRadioButton(object, press));
      FocusClickedRadio(object, context);
      break;
    case kCheckBoxType:
      if (notMarker) SetPressed(press, ClickCheckBox(object, press));
      break;
    case kClickPopUpMenu:
    case kClickDropDownList:
    case kActiveDropDownList:
      ClickChoiceObject(object, context, press);
      break;
    case kActiveScrollableArea: ClickScrollable(object, context, press, realClick); break;
    case kActiveInvisibleButton: {
      TaggedValue value;
      bool disabled = false;
      ReadActiveValue(object, &value, &disabled);
      WriteActiveNumber(object, &value, 1);
      SetPressed(press, PerformStandardAction(action, object, context, press));
      break;
    }
    case kActiveHighlightButton:
      SetPressed(press, ClickHighlightButton(object) != 0);
      if (press->pressed) SetPressed(press, PerformStandardAction(action, object, context, press));
      break;
    case kActiveInvertedButton: SetPressed(press, ClickRadioPicture(form, object) != 0); break;
    case kActiveChartArea:
    case kActivePluginArea:
      SendClickToArea(object, context);
      press->pressed = 1;
      break;
    case 12:
    case 13:
    case 14: ClickIndicator(object, context, press); break;
    case kClickTabControl: {
      const EventRecord global = GlobalClickEvent(context);
      SetPressed(press, ClickTabControl(object, &global) != 0);
      if (press->pressed) GetPageActionValue(object, context);
      break;
    }
    case kClickPicturePopUp: SetPressed(press, ClickPicturePopUp(object, context->event) != 0); break;
    case kClickLookButton:
    case kClickLookCheckBox:
    case kClickLookRadio: ClickLook(object, context, press, realClick); break;
    case kClickPictureGrid:
      SetPressed(press, ClickPictureGrid(object) != 0);
      if (press->pressed) GetPageActionValue(object, context);
      break;
    case kActiveHierarchicalList:
      if (context->event->kind == kMouseDown) {
        const EventRecord global = GlobalClickEvent(context);
        if (HList* list = ObjectShownList(object)) HListPopupMenu(list, &global);
      }
      press->pressed = 1;
      break;
    case kActiveHierarchicalPopup: ClickListObject(object, context, press, realClick); break;
    case kClickPictureButton:
      SetPressed(press, TrackPictureButton(context, object, context->event) != 0);
      if (press->pressed) SetPressed(press, PerformStandardAction(action, object, context, press));
      break;
    case kClickSplitter: ClickSplitter(object, context, press); break;
    default: break;  // 15, 25 and types without a click
  }
}
