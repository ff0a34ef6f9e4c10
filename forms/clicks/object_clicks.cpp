/*
 * Carries out a click on a form object, made with the mouse or by program: it finds the object,
 * moves the focus if needed, lets the object act and runs its methods. FormObjectClick leads
 * through numbered steps, with helpers for the longer ones. They pass the target along in
 * hitObject, hitTable and hitRecord of the context and the outcome in one PressRecord. For a click
 * by program the event's horizontal coordinate is a marker rather than a position. The old entry
 * is left before the focus moves, and methods run by that leave may change the event, the subform
 * table and the objects, so these are kept or looked up again. The click is remembered at the end
 * so that the next one can be judged as a double click.
 */
#include "forms/clicks/object_clicks.h"

#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "forms/actions/box_clicks.h"
#include "forms/actions/button_actions.h"
#include "forms/activation/form_activation.h"
#include "forms/clicks/click_parts.h"
#include "forms/dragdrop/object_drag.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/editing/picture_fields.h"
#include "forms/entry/entry_area.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/focus/page_focus.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/scrolling/text_scroll.h"
#include "forms/sublists/subform_lists.h"
#include "forms/subrows/subform_rows.h"
#include "foundation/memory/handle_lock.h"
#include "foundation/text/port_saver.h"
#include "platform/base/endian.h"
#include "platform/qd/port.h"
#include "platform/tbx/text_edit.h"
#include "platform/time/clock.h"

namespace {

// The page a row opened in full page shows first.
constexpr int16_t kDetailFirstPage = 1;

bool WithinDoubleClick(uint32_t when, int32_t tick) {
  // Tick 0 is no click at all: a key clears it between two clicks.
  if (tick == 0) return false;
  // The stored tick is signed but holds an unsigned count, so it goes through uint32_t before
  // widening; a late tick stored as a negative number still gives the true gap. The comparison is
  // strict: with a limit of 30 ticks, clicks at 1000 and 1029 pair and clicks at 1000 and 1030 do
  // not.
  const int64_t gap = int64_t(when) - int64_t(uint32_t(tick));
  return std::llabs(gap) < int64_t(DoubleClickTicks());
}

// The clip of the form as a whole: the list band in list mode.
Rect FormClip(const FormWindow* form) { return form->listMode ? form->listContentRect : form->contentRect; }

// The port's clip and the separate drawing clip are set together, so that they agree after a step
// has narrowed either one.
void ClipToFormClip(FormWindow* form) {
  Rect clip = FormClip(form);
  ClipToRect(&clip);
  SetDrawClipRect(clip);
}

// LeaveEntry keeping the event record: the methods the leave runs may use
// the same record for events of their own.
bool LeaveKeepingEvent(bool leaveRow, FormEventContext* context) {
  const EventRecord saved = *context->event;
  const bool left = LeaveEntry(leaveRow, context);
  *context->event = saved;
  return left;
}

// The table and record of an object of the main form: a field of another
// table takes that table and its current record.
void MainFormContext(Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  Handle table = form->table;
  void* record = form->record;
  // Objects other than fields keep the form's own table and record, which were filled in as
  // defaults above.
  if (EntryObjectKind(object) == kObjField)
    ResolveObjectTables(form->table, form->record, object, &table, &record, 0, nullptr, nullptr, form);
  context->hitTable = table;
  context->hitRecord = record;
}

// The area's entry of `subforms` and its 1-based index; null when none.
SubformEntry* EntryOfArea(FormWindow* form, Handle area, int16_t* index) {
  *index = SubformEntryIndex(area, form);
  // The pointer holds only until the table of entries is rebuilt. Code that may run methods keeps
  // the index and fetches the entry again.
  return SubformEntryAt(form, *index);
}

// The window rectangle of an object: in a subform row shifted to the row,
// on the main form by the negated scroll offsets.
Rect ObjectWindowRect(FormWindow* form, Handle object) {
  const Rect r = ObjectRect(object);
  // The area itself lies on the main form although it holds the focus, so it is left out of the
  // row shift.
  if (form->entrySubform && object != form->entrySubform) {
    int16_t index = 0;
    SubformEntry* entry = EntryOfArea(form, form->entrySubform, &index);
    if (entry && entry->rowRecord) {
      const Point origin = SubformRowOrigin(form, *entry, entry->currentRow);
      return ShiftedRect(r, origin.h, origin.v);
    }
  }
  // Also the way out for an area without an entry or a current row record.
  return ShiftedRect(r, -form->scrollH, -form->scrollV);
}

// The point of the click in form coordinates, as the drag test reads it.
Point FormPointOf(const FormWindow* form, Point where) {
  // This undoes the shift of ObjectWindowRect: with the form scrolled down by 200, a click at 50
  // in the window is at 250 in the form.
  return Point{int16_t(where.v + form->scrollV), int16_t(where.h + form->scrollH)};
}

// The object's own list wins over the list of its database field, and -1 means no list. In the
// object's options 0 is a list number, while in the field's descriptor 0 stands for none.
int16_t FieldChoiceList(Handle object, FormWindow* form) {
  if (EntryObjectKind(object) == kObjField) {
    const ObjectOptions* options = EntryObjectOptions(object);
    if (options && options->choiceList >= 0) return options->choiceList;
    Handle descriptor = EntryFieldDescriptor(nullptr, object, form);
    const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
    // Field numbers start at 1 and are checked against the descriptor before its entry is read.
    if (!descriptor || field < 1 || field > DescriptorFieldCount(descriptor)) return -1;
    const int16_t list = FieldGet16(descriptor, field, kFieldChoiceList);
    return list > 0 ? list : int16_t(-1);
  }
  const ObjectOptions* options = EntryObjectOptions(object);
  return options && options->choiceList >= 0 ? options->choiceList : int16_t(-1);
}

// Step 3: a double click on a subform area that opens its rows in full
// page. Answers true when the click was taken (the rest is skipped).
bool OpenRowInFullPage(Handle area, FormEventContext* context, Handle* clickObject) {
  FormWindow* form = context->formWindow;
  int16_t index = 0;
  SubformEntry* entry = EntryOfArea(form, area, &index);
  if (!entry) return false;
  const uint32_t when = context->event->ticks;
  // The area keeps a click tick of its own, apart from the form's lastClickTick. The first click
  // just stores it and answers false, so that click goes on through the normal steps.
  if (!WithinDoubleClick(when, entry->areaClickTick)) {
    entry->areaClickTick = int32_t(when);
    return false;
  }
  // An entry that cannot be left uses up the click: the row is not opened and the caller skips its
  // other steps.
  if (!LeaveKeepingEvent(true, context)) return true;
  entry = SubformEntryAt(form, index);  // the leave may have rebuilt the table
  if (!entry) return true;
  // The row starts at -1, so a row below 0 after the hit test means that no row was hit.
  SubformClick click{form, context->event->point, -1};
  RecordBuffer* record = nullptr;
  Handle hitArea = nullptr;
  *clickObject = SubformHitTest(context->event->point, &record, &hitArea, &click);
  const bool enterable = ObjectIsEnterable(form->table, area, false, form, nullptr, nullptr);
  const int16_t list = SubformListNumber(area);
  // The sign tells what the area shows. A negative number is a table's selection, so -3 means
  // table 3; a positive number is a list of subrecords; for 0 nothing is opened.
  if (list < 0) {
    const int16_t table = int16_t(-list);
    if (record && click.row >= 0) {
      form->detailRowIndex = index;
      // The counter is stored with the row, so the entry records which state of the selection the
      // row was taken from.
      if (const TableState* state = CurrentTableState(table)) entry->selectionStamp = state->changeCounter;
      entry->rowRecord = record;
      entry->currentRow = click.row;
      // The clicked row becomes the selection's position before its record is opened, so that the
      // selection and the detail agree.
      SetSelectionPosition(table, click.row);
      OpenSubformDetail(GetSelectedRecord(click.row, table), kDetailFirstPage, true, context);
    } else if (enterable) {
      // A double click beside the rows opens the detail for a new record, provided the area may be
      // entered.
      form->detailRowIndex = index;
      OpenSubformDetail(kNewRecordNumber, kDetailFirstPage, true, context);
    }
  } else if (list > 0) {
    if (record && click.row >= 0) {
      form->detailRowIndex = index;
      // The subrecord is set on the form first, because the detail is opened with 0 and not with a
      // record number.
      SetFormSubrecord(form, list, record);
      entry->rowRecord = record;
      OpenSubformDetail(0, kDetailFirstPage, true, context);
    } else if (enterable) {
      form->detailRowIndex = index;
      OpenSubformDetail(kNewRecordNumber, kDetailFirstPage, true, context);
    }
  }
  // True even when nothing could be opened, since the entry has been left and the double click is
  // spent.
  return true;
}

// Step 4.5: the focus goes into a row of a subform area.
void EnterSubformRow(Handle area, FormEventContext* context, Handle* clickObject) {
  FormWindow* form = context->formWindow;
  form->needsRefresh = 1;
  int16_t index = 0;
  SubformEntry* entry = EntryOfArea(form, area, &index);
  // The area takes the focus before the row is known and keeps it on the early returns below.
  // These clear hitObject, which makes the caller skip steps 5 and 6.
  form->entrySubform = area;
  if (!entry) {
    context->hitObject = nullptr;
    return;
  }
  SubformClick click{form, context->event->point, -1};
  RecordBuffer* record = nullptr;
  Handle hitArea = nullptr;
  Handle rowObject = SubformHitTest(context->event->point, &record, &hitArea, &click);
  // The entry is fetched again by its index after the hit test; if it is gone, what was hit no
  // longer counts.
  entry = SubformEntryAt(form, index);
  if (!entry) rowObject = nullptr;
  *clickObject = rowObject;
  if (!rowObject) {
    context->hitObject = nullptr;
    form->entryObject = nullptr;
    form->lastEntryObject = nullptr;
    return;
  }
  const int16_t list = SubformListNumber(area);
  context->hitTable = entry->table;
  context->hitRecord = record;
  // The row object has to be tested separately: an area that can be entered may hold objects that
  // cannot.
  if (!ObjectIsEnterable(entry->table, rowObject, false, form, nullptr, nullptr)) {
    context->hitObject = nullptr;
    form->entryObject = nullptr;
    form->lastEntryObject = nullptr;
    return;
  }
  entry->rowRecord = record;
  // The row is noted in the way its list needs: for a selection by change counter and position,
  // for subrecords by making the record the form's current subrecord.
  if (list < 0) {
    if (const TableState* state = CurrentTableState(int16_t(-list))) {
      entry->selectionStamp = state->changeCounter;
      entry->currentRow = state->position;
    }
  } else if (list > 0) {
    SetFormSubrecord(form, list, record);
  }
  context->hitObject = rowObject;
  // The old entry object was dealt with by the caller's leave, so EnterObject starts with none
  // recorded.
  form->entryObject = nullptr;
  form->lastEntryObject = nullptr;
  ClipToFormArea(index, form);
  EnterObject(entry->table, record, rowObject, context);
}

// Step 5: buttons, radio buttons and check boxes that hold the focus act
// on the first stage of a click; then their methods run.
void RunFirstStage(FormEventContext* context, PressRecord* press) {
  FormWindow* form = context->formWindow;
  Handle object = context->hitObject;
  switch (EntryActiveType(object)) {
    case kActivePushButton:
    case kActiveDefaultButton:
      PressButton(object, press);
      // A press that did not complete clears the object name and the cancelled mark, so the form
      // does not end because of a button that was not really pressed.
      if (!press->pressed) {
        form->objectName[0] = 0;
        form->cancelled = 0;
      }
      break;
    case kRadioButtonType: press->pressed = ClickRadioButton(object, press) ? 1 : 0; break;
    case kCheckBoxType: press->pressed = ClickCheckBox(object, press) ? 1 : 0; break;
    default: break;
  }
  // Runs for other types and for incomplete presses too; the pressed field tells the outcome.
  RunButtonAction(press, context);
}

// Step 6 for a drop-down list or a combo box's arrow.
void ClickFocusedDropDown(Handle object, FormEventContext* context, PressRecord* press) {
  FormWindow* form = context->formWindow;
  // Another kind of event does not open the list but still reaches RunButtonAction below.
  if (context->event->kind == kMouseDown) {
    ClipToFormClip(form);
    TaggedValue before;
    const bool array = ReadObjectArray(object, &before);
    const int32_t was = array ? ValueArrayCurrent(&before) : 0;
    OpenDropDownList(object);
    TaggedValue after;
    // A choice is detected by comparing the array's current element before and after. Going from 2
    // to 5 counts as a press; choosing 2 again does not.
    const bool chosen = ReadObjectArray(object, &after) && ValueArrayCurrent(&after) != was;
    press->pressed = chosen ? 1 : 0;
    // The editor of a combo box still holds the old text after a choice, so the new element's text
    // is loaded and the editor redrawn.
    if (chosen && EntryActiveType(object) == kClickComboBox && ObjectCanHoldFocus(object) && form->entryEditor) {
      TextEditRecord* editor = reinterpret_cast<TextEditRecord*>(form->entryEditor);
      LoadComboEntryText(object, editor, form->entryFilter);
      TextEditUpdate(&editor->viewRect, editor);
    }
  }
  RunButtonAction(press, context);
}

// Step 6 for a text being entered.
void ClickInEntryText(Handle object, FormEventContext* context, bool byProgram) {
  FormWindow* form = context->formWindow;
  const int16_t list = FieldChoiceList(object, form);
  const bool optionDown = (context->event->modifiers & kModifierOption) != 0;
  // Option goes past the choice list to the text itself. A combo box is left out here and is
  // treated as plain text, since its list opens from its arrow.
  if (list >= 0 && !optionDown && EntryActiveType(object) != kClickComboBox) {
    EnterFromChoiceList(context, list);
    return;
  }
  // dataChanged doubles as a mark for read-only text, and the mark is honoured in dialog form
  // mode.
  const bool readOnly = form->dataChanged == kReadOnlyTextMark && CurrentFormRunState()->dialogFormMode;
  // A program click has a marker in place of a position, so there is nowhere to put the caret. The
  // choice list above is still offered for it.
  if (byProgram || readOnly) return;
  TextEditRecord* editor = reinterpret_cast<TextEditRecord*>(form->entryEditor);
  ClickInEntryArea(context->event->point, (context->event->modifiers & kModifierShift) != 0, editor,
                   form->entryFilter);
  SetBlackOnWhite();
  // Clicking or dragging in the text can scroll it, so the bar is brought into line afterwards.
  if (ControlHandle bar = ObjectScrollBar(object))
    UpdateTextScrollBar(context, form->entryEditor, reinterpret_cast<Handle>(bar), object);
}

// Step 6 for an active object without an editor: plug-in areas and
// pictures.
void ClickActiveWithoutEditor(Handle object, FormEventContext* context, bool realClick) {
  FormWindow* form = context->formWindow;
  // A shallow read: the handles stay the variable's.
  GetObjectValue(object, &form->scratchValue, nullptr, nullptr, nullptr, false);
  if (IsPluginAreaObject(object)) {
    SendClickToArea(object, context);
    return;
  }
  if (form->scratchValue.tag == kTagPicture) {
    TrackPictureField(context->event->point, ValueDataHandle(&form->scratchValue), object, context);
    // The drag is tried after the picture's own tracking and starts only if the button is still
    // down by then.
    StartDragIfHeld(object, context, realClick);
  }
}

// Step 6 for a picture or boolean field without an editor.
void ClickFieldWithoutEditor(Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  bool picture = false;
  bool boolean = false;
  // Called for its two outputs; whether the field can be entered was settled before this step.
  ObjectIsEnterable(form->table, object, false, form, &picture, &boolean);
  if (picture) {
    // The table and record come from the context, not the form, because the field may sit in a
    // subform row or belong to another table.
    Handle table = context->hitTable;
    void* record = context->hitRecord;
    if (!table || !record) return;
    TaggedValue value;
    // The tag gets a defined value first, so a read that stores nothing is not mistaken for a
    // picture.
    value.tag = kTagUndefined;
    if (GetFieldValue(table, static_cast<RecordBuffer*>(record), ObjectAs<FieldObject>(object)->fieldNumber,
                      &value) != 0 ||
        value.tag != kTagPicture)
      return;
    TrackPictureField(context->event->point, ValueDataHandle(&value), object, context);
  } else if (boolean) {
    MarkRecordsForDrawing(form->table, static_cast<RecordBuffer*>(form->record), form);
    // The rectangle follows the subform row or the scroll and is cut to the form's content, so the
    // drawing stays inside both.
    Rect clip = IntersectRects(ObjectWindowRect(form, object), form->contentRect);
    ClipToRect(&clip);
    ClickBooleanField(context, object);
  }
}

// Step 6: the click goes inside the object that now has the focus.
void ClickFocusedObject(FormEventContext* context, PressRecord* press, bool realClick, bool byProgram) {
  FormWindow* form = context->formWindow;
  Handle object = context->hitObject;
  ClipToEntryObject(form);
  {
    // The lock covers the object's block while methods may run; the inner scope releases it before
    // the clip is put back.
    HandleLock lock(object);
    const uint8_t kind = EntryObjectKind(object);
    const int16_t type = EntryActiveType(object);
    // The order of the tests matters. Combo boxes and lists can have an entry editor too, so the
    // arrow and the list cases must come before the text case. A click in a combo box away from
    // its arrow falls through to the text.
    if (kind == kObjVariable && realClick &&
        (IsDropDownListObject(object) ||
         (type == kClickComboBox && ComboArrowHit(object, context, context->event->point.h)))) {
      ClickFocusedDropDown(object, context, press);
    } else if (kind == kObjVariable && !byProgram &&
               (type == kActiveHierarchicalList || type == kActiveHierarchicalPopup)) {
      ClickListObject(object, context, press, realClick);
    } else if (form->entryEditor && object == form->entryObject) {
      ClickInEntryText(object, context, byProgram);
    } else if (kind == kObjVariable && !byProgram) {
      ClickActiveWithoutEditor(object, context, realClick);
    } else if (kind == kObjField && !byProgram) {
      ClickFieldWithoutEditor(object, context);
    }
  }
  ClipToFormClip(form);
}

// Step 7: an object that does not take the focus.
void ClickUnfocused(Handle object, FormEventContext* context, PressRecord* press, bool realClick,
                    bool countsForDoubleClick, Handle* clickObject) {
  FormWindow* form = context->formWindow;
  // Validation can run methods that reuse the event record, so a copy is kept and put back before
  // the event is read again.
  const EventRecord saved = *context->event;
  const bool byProgram = !realClick;
  if (EntryObjectKind(object) == kObjSubform &&
      (ObjectAs<SubformObject>(object)->subformWord & kSubformRowsSelectable) != 0) {
    // Rows are selected by a real click on a form that is neither in list mode nor being edited as
    // a list; other clicks end here.
    if (!realClick || form->listMode || form->listEditing) return;
    if (countsForDoubleClick && object == form->lastClickObject &&
        WithinDoubleClick(context->event->ticks, form->lastClickTick))
      form->doubleClick = 1;
    const bool valid = ValidateEntryInPlace(context);
    *context->event = saved;
    if (valid) {
      // The selection moves only when the entry in progress is valid; otherwise the rows stay as
      // they are.
      SubformClick click{form, context->event->point, -1};
      SelectSubformRow(&click);
    } else {
      form->cancelled = 0;
    }
    *clickObject = object;
    return;
  }
  const int16_t type = EntryActiveType(object);
  // Being a real click is part of the test, so a Cancel button pressed by program still has the
  // entry validated first.
  const bool cancelling = realClick &&
                          (type == kActivePushButton || type == kActiveInvisibleButton ||
                           type == kActiveHighlightButton || type == kClickLookButton || type == kActiveDefaultButton) &&
                          ActiveData(object)->action == kClickActionCancel;
  if (cancelling) form->cancelled = 1;
  // A Cancel button abandons the entry: its checks do not hold the form.
  if (!cancelling && !ValidateEntryInPlace(context)) {
    form->cancelled = 0;
    return;
  }
  *context->event = saved;
  ClipToFormClip(form);
  // Validation may have left another origin and clip, so both are set for the form again before
  // the object acts.
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  {
    HandleLock lock(object);
    // A wheel has nothing to press in a variable, so the type's click is skipped; with a real
    // position it still reaches RunButtonAction below.
    if (EntryObjectKind(object) == kObjVariable && context->event->kind != kFormEventWheel)
      RunTypeClick(object, context, press, byProgram);
  }
  // A key pressing a button runs its methods as a click would.
  const bool keyOnButton =
      byProgram && countsForDoubleClick && (type == kActivePushButton || type == kActiveDefaultButton);
  if (realClick || keyOnButton) RunButtonAction(press, context);
}

}  // namespace

void TakeListEntryEditor(FormWindow* form, Handle object, HList* list) {
  form->entryInList = HListIsEditing(list) ? 1 : 0;
  // The form shares the list's own edit record and does not copy it. It has to be taken again when
  // the list starts or ends an edit, and is null while the list has none.
  form->entryEditor = reinterpret_cast<Handle>(list->editRecord);
  const VariableObject* v = ActiveData(object);
  // The style is packed by bytes, little-endian: font number in 0 and 1, size in 2 and 3, text
  // style in 4. Font 3 at size 12 is stored as 03 00 0C 00.
  StoreLE16(form->entryStyle, uint16_t(v->fontNumber));
  StoreLE16(form->entryStyle + 2, uint16_t(v->fontSize));
  form->entryStyle[4] = v->textStyle;
}

// Step 6 for a hierarchical list that holds the focus (types 23 and 24).
void ClickListObject(Handle object, FormEventContext* context, PressRecord* press, bool realClick) {
  FormWindow* form = context->formWindow;
  HList* list = ObjectShownList(object);
  if (!list) return;
  // The list works with global points, while the context's event is local by now.
  const EventRecord global = GlobalClickEvent(context);
  // A click that ends an edit inside the list counts as an action of its own and is reported
  // before the click itself. The methods may replace the list, so it is looked up again.
  if (list->editRecord && HListEndEditOnEvent(list, &global)) {
    if (object == form->entryObject) form->entryEditor = reinterpret_cast<Handle>(list->editRecord);
    PressRecord ended{0, 1, 1, context};
    RunButtonAction(&ended, context);
    list = ObjectShownList(object);
    if (!list) return;
  }
  // Read after the edit has ended, so a row change made by that first action is not counted as
  // this click's.
  const int16_t rowBefore = list->currentRow;
  int16_t item = 0;
  // The list's own answer replaces what step 2 found about a double click.
  form->doubleClick = HListClick(list, &global, &item) ? 1 : 0;
  if (object == form->entryObject) TakeListEntryEditor(form, object, list);
  StartDragIfHeld(object, context, realClick);
  // The press succeeds when the current row changes; clicking the row that is already current runs
  // the action with pressed at 0.
  press->pressed = list->currentRow != rowBefore ? 1 : 0;
  RunButtonAction(press, context);
}

void StartDragIfHeld(Handle object, FormEventContext* context, bool realClick) {
  FormWindow* form = context->formWindow;
  if (!realClick || !object || IsPluginAreaObject(object) || !MouseStillDown()) return;
  // The test takes form coordinates, whereas the drag below takes the event with its global point.
  if (!CanDragObject(object, form, FormPointOf(form, context->event->point), 0)) return;
  // The drag starts from the mouse-down at its global point.
  const EventRecord mouse = GlobalClickEvent(context);
  DragFormObject(object, form, mouse, kClickDragFlags);
}

EventRecord GlobalClickEvent(const FormEventContext* context) {
  EventRecord global = *context->event;
  FormWindow* form = context->formWindow;
  // A program click carries a marker in its point, and converting it would destroy the marker.
  // Without a window there is no port to convert with. In both cases the copy is returned
  // unchanged.
  if (IsProgramClick(global) || !form->window) return global;
  // The conversion needs the form's port; the saver puts the former one back when the routine
  // returns.
  PortSaver port(&form->window->port);
  LocalToGlobalPoint(&global.point);
  return global;
}

bool IsDropDownListObject(Handle object) {
  const int16_t type = EntryActiveType(object);
  // The first type is enough by itself, while an object of the second type has to be confirmed by
  // ObjectIsDropDownList.
  return type == kClickDropDownList || (type == kActiveDropDownList && ObjectIsDropDownList(object));
}

void SendClickToArea(Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  SetDrawClipRect(FormClip(form));
  const intptr_t reply = SendAreaEventWithRecord(form, object, *context->event, kAreaCallEvent);
  // The area can ask in its reply for a form event, which is then run with the object's method;
  // other replies need nothing more here.
  if (reply == kAreaAsksFormEvent) {
    const int16_t event = TakeAreaFormEvent();
    RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), ActiveData(object)->methodId, 0, -1, object,
                 event, nullptr, form);
  }
}

void FormObjectClick(FormEventContext* context) {
  if (!context || !context->formWindow || !context->event) return;
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  const int16_t h = event->point.h;
  // The coordinate falls into three bands. Up to kWhereEntryObject it is a marker that does not
  // count for double clicks. From there up to kProgramClickLimit it is a click by program that
  // does count, such as a key pressing a button. Above the limit it is a real position.
  const bool byProgram = h <= kProgramClickLimit;
  const bool realClick = !byProgram;
  const bool countsForDoubleClick = h > kWhereEntryObject;

  // Step 1.
  Handle object = nullptr;
  if (h == kWhereEntryObject) object = form->entryObject;
  else if (h == kWhereSubformArea) object = form->entrySubform;
  else if (byProgram) object = context->hitObject;  // a click by program names its object
  else object = FindClickableObjectAt(event->point, context);
  context->hitObject = object;
  // What is remembered for the next click can differ from the object hit first: for a subform it
  // may become the object in the row.
  Handle clickObject = object;
  PressRecord press{0, 0, 0, context};

  if (object) {
    const uint8_t kind = EntryObjectKind(object);
    // Step 2.
    if (countsForDoubleClick && kind != kObjSubform && object == form->lastClickObject &&
        WithinDoubleClick(event->ticks, form->lastClickTick))
      form->doubleClick = 1;

    // Step 3.
    bool taken = false;
    // The page opens from a real double click and not on a form in list mode or being edited as a
    // list. A taken click skips the remaining steps up to step 8.
    if (realClick && kind == kObjSubform && !form->listMode && !form->listEditing &&
        (ObjectAs<SubformObject>(object)->subformWord & kSubformDoubleClickDetail) != 0)
      taken = OpenRowInFullPage(object, context, &clickObject);

    // A key pressing a button leaves the focus where it is (step 7).
    const bool keyOnButton = byProgram && h > kWhereEntryObject && kind == kObjVariable &&
                             (EntryActiveType(object) == kActivePushButton ||
                              EntryActiveType(object) == kActiveDefaultButton);
    if (!taken && !keyOnButton && ObjectIsEnterable(form->table, object, false, form, nullptr, nullptr) &&
        !form->listMode) {
      // Step 4.1.
      bool change = true;
      // While the focus is in a subform, leaving means leaving the row too. The test for the same
      // row below withdraws this, so moving between two objects of one row keeps the row.
      bool leaveRow = form->entrySubform != nullptr;
      if (kind == kObjSubform && object == form->entrySubform) {
        if (h == kWhereSubformArea) {
          // This marker means the object that already has the focus inside the area, so there is
          // no point to test and no focus to move.
          change = false;
        } else {
          int16_t index = 0;
          SubformEntry* entry = EntryOfArea(form, object, &index);
          RecordBuffer* record = SubformEntryRecord();
          Handle area = nullptr;
          SubformClick click{form, event->point, -1};
          Handle rowObject = SubformHitTest(event->point, &record, &area, &click);
          // The rows are compared by their records. The same record and the same object leave the
          // focus alone; the same record with another object moves it within the row.
          const bool sameRow = entry && record && record == entry->rowRecord;
          change = !(sameRow && rowObject == form->entryObject);
          leaveRow = !sameRow;
          if (!change) {
            clickObject = rowObject;
            if (countsForDoubleClick && rowObject == form->lastClickObject &&
                WithinDoubleClick(event->ticks, form->lastClickTick))
              form->doubleClick = 1;
          }
        }
      } else if (kind != kObjSubform) {
        // An object on the main form needs a change of focus unless it is already the entry
        // object.
        change = object != form->entryObject;
      }

      bool focusReady = true;
      if (!change) {
        // Step 4.2.
        if (form->entrySubform) {
          int16_t index = 0;
          SubformEntry* entry = EntryOfArea(form, form->entrySubform, &index);
          ClipToFormArea(index, form);
          // The click hit the area, but the later steps need the object in the row together with
          // that row's table and record.
          context->hitObject = form->entryObject;
          context->hitTable = entry ? entry->table : nullptr;
          context->hitRecord = entry ? entry->rowRecord : nullptr;
        } else {
          ClipToFormArea(0, form);
          MainFormContext(object, context);
        }
      } else if (!ObjectCanHoldFocus(object)) {
        // A button that can be entered but cannot hold the focus leaves the entry where it is.
        // Step 5 still lets it act, while step 6 is skipped.
        focusReady = false;
      } else {
        // Step 4.3.
        focusReady = LeaveKeepingEvent(leaveRow, context);
        if (focusReady) {
          if (kind == kObjSubform) {
            EnterSubformRow(object, context, &clickObject);  // step 4.5
          } else {
            // Step 4.4 (the leave took the focus out of a subform area).
            MainFormContext(object, context);
            // Asked a second time because methods run by the leave may have made the object
            // unenterable. The click is still remembered before returning.
            if (!ObjectIsEnterable(form->table, object, false, form, nullptr, nullptr)) {
              context->hitObject = nullptr;
              RememberClick(context, clickObject, countsForDoubleClick);
              return;
            }
            ClipToFormArea(0, form);
            EnterObject(form->table, form->record, object, context);
            StartDragIfHeld(object, context, realClick);
          }
        }
      }

      // Step 5.
      Handle hit = context->hitObject;
      // Wheels and clicks by program do not press buttons here, as they have no press to track.
      if (hit && event->kind != kFormEventWheel && h > kProgramClickLimit && EntryObjectKind(hit) == kObjVariable)
        RunFirstStage(context, &press);
      // Step 6.
      if (focusReady && context->hitObject) ClickFocusedObject(context, &press, realClick, byProgram);
    } else if (!taken) {
      // Step 7.
      ClickUnfocused(object, context, &press, realClick, countsForDoubleClick, &clickObject);
    }
  }
  // Step 8: clicks by program from -999 up count as real ones here too.
  RememberClick(context, clickObject, countsForDoubleClick);
}

void RememberClick(FormEventContext* context, Handle clickObject, bool realClick) {
  FormWindow* form = context->formWindow;
  // The tick is stored even for a click that does not count, but with a null object, so the next
  // click cannot pair with it through the form's record.
  form->lastClickTick = int32_t(context->event->ticks);
  form->lastClickObject = realClick ? clickObject : nullptr;
}

void EnterObjectAndClick(Handle table, void* record, Handle object, FormEventContext* context) {
  if (!context || !context->formWindow || !context->event || !object) return;
  FormWindow* form = context->formWindow;
  if (EntryObjectKind(object) == kObjSubform) {
    // An area is entered as a whole and gets no click, since no row object has been named.
    EnterSubformArea(object, form);
    return;
  }
  EnterObject(table, record, object, context);
  ScrollToEntryObject(context);
  // The click by program is made by writing a marker into the event: the entry object for the
  // form's own table, the subform area for another table. The context's event is changed and not
  // put back.
  context->event->point.h = table == form->table ? kWhereEntryObject : kWhereSubformArea;
  // Cleared so that a Shift or Option still held from the original event does not alter the click.
  context->event->modifiers = 0;
  FormObjectClick(context);
}

void AddClickHandlers(FormRunHandlers* handlers) {
  // The routing calls through this entry and falls back to FormObjectClick directly when it is
  // empty.
  if (handlers) handlers->objectClick = FormObjectClick;
}
