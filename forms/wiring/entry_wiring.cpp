#include "forms/wiring/entry_wiring.h"

#include "forms/actions/command_states.h"
#include "forms/buttons/look_buttons.h"
#include "forms/buttons/picture_buttons.h"
#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/editing/edit_commands.h"
#include "forms/focus/data_entry.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"
#include "forms/scrolling/text_scroll.h"
#include "forms/tabs/tab_controls.h"
#include "platform/tbx/text_edit.h"

namespace {

// The drawing routines of the object drawing's run-time types: 16 tab
// controls, 17 picture pop-up menus (mode 0) and picture buttons (mode 1),
// 18 the look's buttons, check boxes and radio buttons, 21 drop-down lists
// and combo boxes, 22 picture grids.
void DrawRunTimeObject(Handle object, const ActiveDrawWork* work, int16_t routine, int16_t mode, bool) {
  switch (routine) {
    case 16: DrawTabControl(object, nullptr); break;
    case 17:
      if (mode == 1) DrawPictureButton(object, work->rect);
      else DrawPicturePopUp(object, work->rect);
      break;
    case 18: DrawLookButton(object, work->rect); break;
    case 21: DrawDropDownObject(object, nullptr); break;
    case 22: DrawPictureGrid(object, work->rect); break;
    default: break;
  }
}

// A combo box's typed text goes to element 0 of its array before the value
// is checked.
void HandComboTextOver(Handle object, FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !form->entryEditor) return;
  StoreComboEntryText(form->entryFilter, reinterpret_cast<TextEditRecord*>(form->entryEditor), object);
}

}  // namespace

void AddFormEntryHandlers(FormRunHandlers* run) {
  // The entry editor is a text editing record of the layer.
  if (!run->deactivateTextEditor)
    run->deactivateTextEditor = [](Handle editor) { TextEditDeactivate(reinterpret_cast<TextEditRecord*>(editor)); };
  if (!run->disposeTextEditor)
    run->disposeTextEditor = [](Handle editor) { TextEditDispose(reinterpret_cast<TextEditRecord*>(editor)); };
  // A highlight the language asked for selects in the entered object's editor.
  if (!run->selectText)
    run->selectText = [](FormEventContext* context, int16_t start, int16_t end) {
      if (Handle editor = context->formWindow->entryEditor)
        TextEditSelect(start, end, reinterpret_cast<TextEditRecord*>(editor));
    };
  AddDataEntryHandlers(run);
  AddMandatoryFieldHandlers(run);
  AddActionHandlers(run);
  AddEditCommandHandlers(run);
}

void InstallFormEntryServices() {
  FormRunTimeServices services = FormRunTime();
  AddDataEntryServices(&services);
  InstallFormRunTimeServices(&services);
  InstallTextScrollBarUpdate(UpdateTextScrollBar);
  InstallComboTextHandOver(HandComboTextOver);
  InstallAssignmentTracking();
  ActiveObjectRunTimeDrawing drawing = CurrentActiveObjectRunTimeDrawing();
  drawing.drawOwnType = DrawRunTimeObject;
  InstallActiveObjectRunTimeDrawing(&drawing);
  InstallChoiceItemTextDrawing();
  InstallPictureButtonIdle();
}
