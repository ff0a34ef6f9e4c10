// A value picked from the choice list of the object being entered goes
// into its text, which is then checked in place.
#include "forms/clicks/click_parts.h"
#include "forms/entry/entry_area.h"
#include "forms/entry/entry_filter.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/lists/choice_list_dialogs.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "platform/tbx/text_edit.h"

namespace {

// Everything the editor holds: the text is replaced whole.
constexpr int32_t kWholeText = 30000;

void SetEntryObjectModified(Handle object, uint8_t modified) {
  switch (EntryObjectKind(object)) {
    case kObjField: ObjectAs<FieldObject>(object)->modified = modified; break;
    case kObjVariable: ObjectAs<VariableObject>(object)->modified = modified; break;
    default: break;
  }
}

}  // namespace

bool EnterFromChoiceList(FormEventContext* context, int16_t listNumber) {
  if (listNumber == -1 || !context || !context->formWindow || !context->event) return false;
  FormWindow* form = context->formWindow;
  // The window is drawn before the picker covers it.
  const intptr_t savedMessage = context->event->message;
  context->event->message = reinterpret_cast<intptr_t>(form->window);
  if (FormRun().update) FormRun().update(context);
  context->event->message = savedMessage;
  ClipToEntryObject(form);

  Str255 chosen;
  chosen[0] = 0;
  if (!PickChoiceListItem(listNumber, chosen)) return false;
  TextEditRecord* editor = reinterpret_cast<TextEditRecord*>(form->entryEditor);
  if (editor) {
    if (!EntryFilterHasMask(form->entryFilter)) {
      TextEditSelect(0, kWholeText, editor);
      TextEditDelete(editor);
      TextEditInsert(chosen + 1, chosen[0], editor);
    } else {
      FillEntryArea(chosen + 1, chosen[0], editor, form->entryFilter);
      TextEditUpdate(&editor->viewRect, editor);
    }
  }
  Handle object = form->entryObject;
  SetEntryObjectModified(object, 1);
  if (EntryObjectKind(object) == kObjField) form->dataChanged = 1;
  SetEntryObjectModified(object, ValidateEntryInPlace(context) ? 0 : 1);
  return true;
}
