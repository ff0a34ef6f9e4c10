/*
 * Works out which form objects a command means and which list of objects it works on.
 * ReadObjectSelection clears the selection first, then fills in a name or a reference and leaves
 * in next_ the position where the caller's own parameters begin.
 */
#include "commands/forms/form_object_selection.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "forms/forms.h"
#include "language/language.h"

bool ReadObjectSelection(CommandFrame* f, ObjectSelection* s) {
  *s = ObjectSelection{};
  if (CommandParamIsKeyword(f, 1)) {
    if (f->count < 2) return false;
    Str255 name;
    CommandParamText(f, 2, name);
    // Byte 0 is the length, so it is cut before the copy: a length of 40 becomes 31, and 32 bytes
    // fill name_ exactly.
    if (name[0] > 31) name[0] = 31;
    std::memcpy(s->name_, name, size_t(name[0]) + 1);
    s->byName_ = true;
    s->next_ = 3;
    return true;
  }
  const Token* t = CommandParamToken(f, 1);
  if (!t) return false;
  const bool reference = t->kind == kTokenField || t->kind == kTokenVariable || t->kind == kTokenLocal ||
                         t->kind == kTokenInterprocess;
  if (!reference) return false;
  s->reference_ = t;
  s->next_ = 2;
  return true;
}

Handle CommandFormObjects(CommandFrame* f, FormWindow** window) {
  *window = nullptr;
  const MethodContext* context = f->savedContext;
  if (!context) return nullptr;
  if (FormWindow* form = static_cast<FormWindow*>(context->formWindow)) {
    *window = form;
    // The form's header handle goes before its plain object list.
    return form->formHeader ? form->formHeader : form->objects;
  }
  return static_cast<Handle>(context->form);
}

void ReassignFormObjectVariable(ConstStringPtr name, bool interprocess) {
  VariableTable* table = interprocess ? &InterprocessVariables : ProcessVariableTable();
  const int32_t at = table ? FindInVariableTable(table, name) : 0;
  // A name found in no table is passed over without an error.
  if (at <= 0) return;
  if (Handle variable = VariableEntry(table, at)) MarkVariableStored(variable);
}
