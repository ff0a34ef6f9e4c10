/*
 * Works out which automatic actions a form allows at the moment and carries the answer to its
 * buttons and to the Edit menu. ComputeCommandStates fills one table of bytes from the form, the
 * shell hooks and the window order; ApplyActionButtonStates turns its entries into the disabled
 * bit of the buttons' variables, and ApplyEditMenuStates receives the same kind of table for the
 * menu. AddActionHandlers puts both refreshes into the form run's handler slots.
 */
#include "forms/actions/command_states.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/editing/edit_commands.h"
#include "forms/focus/entry_objects.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/resources/resource_values.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/tbx/window_records.h"

namespace {

// A subform area's option bit: a click selects rows, they are not entered.
constexpr int16_t kAreaSelectsRows = 0x0400;

bool InDialogContext() { return FormShell().inDialogContext && FormShell().inDialogContext(); }

// A form without a table number, or whose table has no state, counts as not being on a new record.
bool CurrentRecordIsNew(const FormWindow* form) {
  const TableState* state = form->tableNumber > 0 ? CurrentTableState(form->tableNumber) : nullptr;
  return state && state->currentRecord == kNewRecordNumber;
}

// The focus is inside a subform area whose rows are entered.
bool FocusInEnterableSubform(const FormWindow* form) {
  // The block's size and kind are checked before the option word is read, since the handle could
  // otherwise be read as the wrong record.
  Handle area = form->entrySubform;
  if (!area || !form->entryAllowed || !*area || HandleByteSize(area) < int32_t(sizeof(SubformObject)) ||
      ObjectHead(area)->kind != kObjSubform)
    return false;
  return (ObjectAs<SubformObject>(area)->subformWord & kAreaSelectsRows) == 0;
}

bool PluginAreaHasFocus(const FormWindow* form) {
  return form->entryObject && PluginAreaKind(form->entryObject) != 0;
}

// Used both for entry 25 and by RequestQuit, so the button's state and the action follow the same
// rule. Without the hook the run mode is taken as 1.
bool QuitAllowed() {
  const FormShellHooks& shell = FormShell();
  const int16_t mode = shell.applicationRunMode ? shell.applicationRunMode() : 1;
  return CurrentFormRunState()->inFormEvent == 0 && mode == 1;
}

bool IsFrontWindow(const FormWindow* form) {
  if (!form->window) return false;
  // The process's own front window counts when the shell can name it, otherwise the system's.
  const FormShellHooks& shell = FormShell();
  return (shell.processFrontWindow ? shell.processFrontWindow() : FrontWindow()) == form->window;
}

}  // namespace

bool IsAutomaticButtonType(uint8_t displayType) {
  switch (displayType) {
    case 2: case 7: case 8: case 18: case 27: case 28: return true;
    default: return false;
  }
}

int16_t FormPageCount(const FormWindow* form) {
  Handle header = form->formHeader;
  if (!header || !*header || HandleByteSize(header) < int32_t(sizeof(FormHeader)) ||
      ObjectHead(header)->kind != kObjFormHeader)
    return 0;
  return ObjectAs<FormHeader>(header)->pageCount;
}

bool IsAutomaticButton(Handle object) {
  if (!IsActiveObject(object)) return false;
  const VariableObject* v = ActiveData(object);
  // The upper bound is what lets ApplyActionButtonStates use the action as an index: 27 is the
  // last of the table's 28 entries.
  return IsAutomaticButtonType(v->displayType) && v->action >= 1 && v->action <= kLastAction;
}

void ComputeCommandStates(FormWindow* form, uint8_t table[kCommandStateTableSize]) {
  // Every entry starts as 255, so whatever is skipped below, or everything when there is no form,
  // leaves its button as it stands.
  std::memset(table, kCommandStateLeave, kCommandStateTableSize);
  if (!form) return;
  const bool locked = form->listMode || form->listEditing || form->fieldsLocked;
  if (!InDialogContext()) {
    // One flag serves two actions: with a next record both next and last are enabled, without one
    // both are disabled.
    const uint8_t forward = !locked && form->hasNext ? 1 : 0;
    const uint8_t backward = !locked && form->hasPrevious ? 1 : 0;
    table[kActionNextRecord] = table[kActionLastRecord] = forward;
    table[kActionPreviousRecord] = table[kActionFirstRecord] = backward;
    table[kActionDeleteRecord] = form->entryAllowed && !locked && !CurrentRecordIsNew(form) ? 1 : 0;
    const bool subform = FocusInEnterableSubform(form);
    // Actions 12 and 13 also need an object with the focus; action 14 is content with the focused
    // area.
    table[kActionEditRow] = table[kActionRowAction13] = subform && form->entryObject ? 1 : 0;
    table[kActionRowAction14] = subform ? 1 : 0;
  }
  const int16_t pages = FormPageCount(form);
  const int16_t page = form->currentPage;
  // With 3 pages, page 1 enables only next and last, page 2 all four, and page 3 only previous and
  // first. List mode disables all four.
  table[kActionNextPage] = table[kActionLastPage] = !form->listMode && page < pages ? 1 : 0;
  table[kActionPreviousPage] = table[kActionFirstPage] = !form->listMode && page >= 2 ? 1 : 0;
  const bool front = IsFrontWindow(form);
  // There is no branch writing 0 here: without a focused plug-in area this line leaves the entry
  // alone.
  if (front && PluginAreaHasFocus(form)) table[kActionSplitter] = 1;
  if (front) {
    ComputeEditMenuStates(form, table);
    table[kActionShowClipboard] = 1;
  }
  const FormShellHooks& shell = FormShell();
  const bool design = shell.userHasDesignAccess && shell.userHasDesignAccess();
  table[kActionDesign] = design && !CompiledModeRunning() ? 1 : 0;
  table[kActionQuitRequest] = QuitAllowed() ? 1 : 0;
  table[26] = 1;
}

bool ApplyActionButtonStates(FormWindow* form, const uint8_t table[kCommandStateTableSize]) {
  if (!form) return false;
  bool changed = false;
  for (Handle h = form->objects; h && *h; h = HandleFromBits(ObjectHead(h)->next)) {
    if (!IsAutomaticButton(h)) continue;
    const uint8_t state = table[ActiveData(h)->action];
    if (state == kCommandStateLeave) continue;
    TaggedValue shared;
    Handle variable = EntryVariableHandle(h, &shared);
    if (!variable) continue;
    const uint16_t attributes = VariableAttributes(variable);
    const uint16_t wanted =
        state == 0 ? uint16_t(attributes | kVariableDisabled) : uint16_t(attributes & ~kVariableDisabled);
    // A button already in the wanted state is not marked, so a refresh that changes nothing causes
    // no drawing.
    if (wanted == attributes) continue;
    SetVariableAttributes(variable, wanted);
    SetVariableChangeWord(variable, kVariableChanged);  // drawn again
    changed = true;
  }
  return changed;
}

bool UpdateActionButtons(FormEventContext* context) {
  if (!context || !context->formWindow) return false;
  uint8_t table[kCommandStateTableSize];
  ComputeCommandStates(context->formWindow, table);
  return ApplyActionButtonStates(context->formWindow, table);
}

void RequestQuit(FormEventContext*) {
  if (QuitAllowed()) QuitRequested = 1;
}

void UpdateEditMenu(FormWindow* form) {
  if (!form) return;
  uint8_t table[kCommandStateTableSize];
  ComputeCommandStates(form, table);
  // Entries 17 to 23 are filled only for the front window; otherwise they
  // stay 255 and the menu is left as it is.
  static_assert(kCommandStateCount == kCommandStateTableSize);
  // Only a pointer to the table is passed, which is why the two sizes are compared at compile time
  // above.
  ApplyEditMenuStates(table);
}

void AddActionHandlers(FormRunHandlers* handlers) {
  if (!handlers) return;
  // The buttons come first and the answer speaks for them alone; a change in the menu is not
  // reported. Each of the two calls computes a table of its own.
  handlers->commandStates = [](FormEventContext* context) {
    const bool changed = UpdateActionButtons(context);
    UpdateEditMenu(context->formWindow);
    return changed;
  };
  handlers->menuStates = [](FormEventContext* context) { UpdateEditMenu(context->formWindow); };
}
