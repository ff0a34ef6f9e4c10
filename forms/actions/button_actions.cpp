/*
 * Carries out what a released button, a page action or a dialog's custom titles ask of a form
 * window. RunButtonAction commits the focused related row, runs the button's event, settles a
 * close request and resets the button's variable before RunRowAction turns to the subform rows.
 * Page work comes in two halves: GetPageActionValue only notes the wanted page in the form, while
 * RunPageAction works out a target itself and shows it. The steps pass their results on through
 * fields of the form window, such as entrySubform and closeRequested, so their order matters.
 */
#include "forms/actions/button_actions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/engine.h"
#include "forms/actions/box_clicks.h"
#include "forms/actions/command_states.h"
#include "forms/buttons/look_buttons.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/focus/data_entry.h"
#include "forms/lists/hlist.h"
#include "forms/loadvars/form_variables.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/subrows/subform_rows.h"
#include "forms/tabs/tab_controls.h"
#include "forms/tabs/tab_source.h"
#include "foundation/text/port_saver.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"

namespace {

constexpr int32_t kCustomTitleMax = 80;
constexpr int16_t kTitleMargin = 20;  // pixels beside a custom title

bool ServesWeb() { return FormShell().webProcess && FormShell().webProcess(); }

// Takes the focus away; the subform row is left too unless `keepRow`.
bool TakeFocusAway(FormEventContext* context, bool keepRow) { return LeaveEntry(!keepRow, context); }

// The page change the run time makes for an accepted page request.
void ShowPage(FormEventContext* context, int16_t page) {
  FormWindow* form = context->formWindow;
  if (FormRun().goToPage) FormRun().goToPage(context, page);
  // A process serving the web gets the hook and the refresh flag but not this preparation.
  if (!ServesWeb()) PrepareShownPage(form, false);
  form->needsRefresh = 1;
}

// An eight-byte value keeps its number in the upper 32 bits, so an upper half of 3 gives 3
// whatever the lower half holds.
int32_t NumberOfValue(const TaggedValue* value) {
  return value->tag == kTagEightByte ? ValueEightByteHigh(value) : ValueAsLong(value);
}

// A tab control's current tab: its list's current row or its array's
// current element, as the tab control reads them.
int32_t CurrentTab(Handle object) {
  TabSource source;
  ReadTabSource(object, &source);
  return source.current;
}

// Finds the field's own table and record, starting from the form's pair, and turns the field's
// value into a number. A missing table or record, or a field number below 1, gives 0, which
// GetPageActionValue does not note as a page.
int32_t FieldPageValue(Handle object, FormWindow* form) {
  Handle table = nullptr;
  void* record = nullptr;
  ResolveObjectTables(form->table, form->record, object, &table, &record, 0, nullptr, nullptr, form);
  const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
  if (!table || !record || field < 1) return 0;
  TaggedValue value;
  value.tag = kTagUndefined;
  // A value that cannot be read stays undefined: page 0, no page change.
  (void)GetFieldValue(table, static_cast<RecordBuffer*>(record), field, &value);
  return NumberOfValue(&value);
}

bool RowActionButtonType(uint8_t type) {
  return type == 2 || type == 7 || type == 8 || type == 18 || type == 27;
}

// Any object, button type or action other than those tested here returns before the focus is
// touched.
void RunRowAction(Handle object, FormEventContext* context) {
  if (!IsActiveObject(object) || !RowActionButtonType(ActiveData(object)->displayType)) return;
  const uint8_t action = ActiveData(object)->action;
  if (action != kActionEditRow && action != kActionRowAction13 && action != kActionRowAction14) return;
  FormWindow* form = context->formWindow;
  // The area is remembered before the focus leaves and written back afterwards, so the row calls
  // below work on the subform that had the focus, whatever leaving the entry does to this field.
  Handle area = form->entrySubform;
  // Actions 12 and 13 keep the row and leave only the entry; action 14 leaves the row too before
  // deleting it. A refusal ends the action with no row call made.
  if (!TakeFocusAway(context, action != kActionRowAction14)) return;
  form->entrySubform = area;
  switch (action) {
    case kActionEditRow: EditSelectedSubformRow(context); break;
    case kActionRowAction13: AddSubformRow(context); break;
    default: DeleteSelectedSubformRow(context); break;
  }
}

// The text of a custom title as the button's title (its display format at
// the record's end, the block grown to hold it); false when memory is out.
bool SetButtonTitle(Handle object, ConstStringPtr title) {
  // The first byte of a title is its length. A title of 100 characters is cut to 80 and needs 81
  // bytes from displayFormat on, the length byte included.
  const int32_t length = std::min<int32_t>(title[0], kCustomTitleMax);
  const int32_t needed = int32_t(offsetof(VariableObject, displayFormat)) + 1 + length;
  if (HandleByteSize(object) < needed) {
    ResizeHandle(object, needed);
    if (HandleByteSize(object) < needed) return false;
  }
  // The pointer is taken only after the resize, because growing a handle can move its block.
  uint8_t* format = ActiveData(object)->displayFormat;
  format[0] = uint8_t(length);
  std::memcpy(format + 1, title + 1, size_t(length));
  return true;
}

// Widens the button to the left to its title's width + 20; answers by how
// much its left edge moved.
int16_t FitButtonToTitle(Handle object) {
  // The width is measured in the current port, so the caller must have chosen the port first and
  // is left with the button's font, size and style set in it.
  const VariableObject* v = ActiveData(object);
  SetTextFont(v->fontNumber);
  SetTextSize(v->fontSize);
  SetTextStyle(v->textStyle);
  const uint8_t* title = v->displayFormat;
  const int32_t wanted = int32_t(MeasureTextRun(title + 1, 0, title[0])) + kTitleMargin;
  Rect& r = ActiveData(object)->head.rect;
  const int32_t width = int32_t(r.right) - r.left;
  // A title 90 wide wants 110: a button from 200 to 280 is 80 wide, so its left edge goes to 170
  // and 30 is answered. The right edge stays where it is.
  if (width >= wanted) return 0;
  const int32_t moved = wanted - width;
  r.left = int16_t(r.right - wanted);
  return int16_t(moved);
}

Handle DialogButton(FormWindow* form, const char* name) {
  Handle found = FindFormObjectByName(form->objects, reinterpret_cast<ConstStringPtr>(name));
  return IsActiveObject(found) ? found : nullptr;
}

}  // namespace

int16_t FocusRelatedTable(const FormWindow* form) {
  Handle area = form->entrySubform;
  if (!area || !*area || HandleByteSize(area) < int32_t(sizeof(SubformObject)) ||
      ObjectHead(area)->kind != kObjSubform)
    return 0;
  // A related table is named by its negated number, so -4 gives table 4; zero and positive
  // references answer 0.
  const int16_t reference = ObjectAs<SubformObject>(area)->subformTable;
  return reference < 0 ? int16_t(-reference) : int16_t(0);
}

int32_t GetPageActionValue(Handle object, FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !object || !*object) return 0;
  int32_t page = 0;
  if (ObjectHead(object)->kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    page = FieldPageValue(object, form);
  } else if (IsActiveObject(object) && ActiveData(object)->action == kActionGoToPage) {
    if (IsTabControl(object)) {
      page = CurrentTab(object);
    } else {
      TaggedValue value;
      GetObjectValue(object, &value, nullptr, nullptr, nullptr, false);
      page = NumberOfValue(&value);
    }
  } else {
    return 0;
  }
  // The noted page is cut to 16 bits: 40000 is stored as 32767, though the caller still gets
  // 40000. Zero or less leaves an earlier request standing.
  if (page > 0) form->requestedPageNumber = int16_t(std::min<int32_t>(page, INT16_MAX));
  return page;
}

void RunPageAction(int16_t action, FormEventContext* context) {
  if (!context || !context->formWindow) return;
  if (action < kActionNextPage || action > kActionLastPage) return;
  if (!ServesWeb() && !TakeFocusAway(context, false)) return;
  FormWindow* form = context->formWindow;
  const int16_t pages = FormPageCount(form);
  const int16_t page = form->currentPage;
  // A target of 0 means there is nowhere to go, as for the next page on the last one. A form
  // without a sound header has 0 pages, so the range test at the end refuses each action.
  int16_t target = 0;
  switch (action) {
    case kActionNextPage: target = page < pages ? int16_t(page + 1) : int16_t(0); break;
    case kActionPreviousPage: target = page >= 2 ? int16_t(page - 1) : int16_t(0); break;
    case kActionFirstPage: target = pages >= 1 ? int16_t(1) : int16_t(0); break;
    default: target = pages; break;
  }
  if (target >= 1 && target <= pages) ShowPage(context, target);
}

void RunButtonAction(PressRecord* press, FormEventContext* context) {
  if (!press || !context || !context->formWindow) return;
  FormWindow* form = context->formWindow;
  if (form->listEditing || !press->pressed) return;
  Handle object = context->hitObject;
  // A changed value outranks a double click, and that a click, so one press runs a single event.
  const int16_t event = press->valueChanged ? kEventDataChange : form->doubleClick ? kEventDoubleClick : kEventClick;

  if (const int16_t related = FocusRelatedTable(form)) CommitSubformRow(related, form);
  MarkRecordsForDrawing(form->table, static_cast<RecordBuffer*>(form->record), form);
  // Cleared before the event, so that the code read afterwards does not date from an earlier run.
  if (form->closeRequested) MethodResultCode = 0;
  const int16_t method = IsActiveObject(object) ? ActiveData(object)->methodId : int16_t(0);
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), method, 0, -1, object, event, nullptr, form);

  // Result code 3 withdraws the close request at once; with any other code the mandatory fields
  // decide. A cancelled form skips both tests.
  if (form->closeRequested && !form->cancelled) {
    press->resultCode = MethodResultCode;
    if (MethodResultCode == 3) form->closeRequested = 0;
    else if (CheckMandatoryFields(form, context)) form->closeRequested = 0;
  }
  // The reset waits until the close request is settled, and a form that is closing keeps the
  // button's value. The value is read first so that the 0 is stored in the variable's own kind.
  if (ResetsAfterAction(object) != 0 && !form->closeRequested) {
    TaggedValue value;
    GetObjectValue(object, &value, nullptr, nullptr, nullptr, false);
    StoreFormNumber(&value, 0);
    SetObjectVariable(object, &value);
  }
  RunRowAction(object, context);
}

void ApplyCustomButtonTitles(FormWindow* form) {
  if (!form || !(FormShell().inDialogContext && FormShell().inDialogContext())) return;
  PortSaver port(form->window ? &form->window->port : CurrentPort());
  Handle ok = DialogButton(form, "\x03" "bOK");
  Handle cancel = DialogButton(form, "\x07" "bCancel");
  if (ok && form->okTitle && SetButtonTitle(ok, form->okTitle)) {
    const int16_t moved = FitButtonToTitle(ok);
    if (cancel && moved != 0) {
      // Both edges move, so the button keeps its width: with 30 to move, 100 to 180 becomes 70 to
      // 150. Its own title may then widen it further to the left.
      Rect& r = ActiveData(cancel)->head.rect;
      r.left = int16_t(r.left - moved);
      r.right = int16_t(r.right - moved);
    }
  }
  if (cancel && form->cancelTitle && SetButtonTitle(cancel, form->cancelTitle)) FitButtonToTitle(cancel);
}
