// The form and entry commands: the table's output and input forms, a form
// run as a dialog, the import and export of a table, and the requests that
// steer the form being entered (the next object, the highlight, the page,
// the accepted end, inverted objects) and the process's menu bar.
//
// A request is written into the running method's form window; the form run
// time serves it once the method's event ends. Without a form window being
// entered the entry commands do nothing.
#include <algorithm>
#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/import_export_service.h"
#include "commands/dispatch/shell_services.h"
#include "commands/files/database_folder.h"
#include "commands/forms/form_commands.h"
#include "commands/forms/form_object_selection.h"
#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_names.h"
#include "foundation/strings/pstring_names.h"
#include "foundation/text/descriptor_walks.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"

namespace {

constexpr int16_t kFormErrNoTable = 5;
constexpr int16_t kFormTitleMax = 31;
constexpr int16_t kFormHighlightEndMax = 32000;
constexpr ResType kBandMenuBarType = FourCC("BAND");

FormWindow* EnteredForm(CommandFrame* f) {
  return f->savedContext ? static_cast<FormWindow*>(f->savedContext->formWindow) : nullptr;
}

// The table of a first table reference, else the process's default table;
// 0 when there is none. *nameAt: where the name is.
int16_t FormCommandTable(CommandFrame* f, int16_t* nameAt) {
  *nameAt = 1;
  int16_t table = 0;
  Token* first = f->count >= 1 ? CommandParamToken(f, 1) : nullptr;
  if (first && first->kind == kTokenField) {
    table = int16_t(TokenTable(*first));
    *nameAt = 2;
  } else if (CurrentCommandBlock()) {
    table = CurrentCommandBlock()->defaultTable;
  }
  return table >= 1 && table <= TableCount() ? table : 0;
}

// The next record window takes the form's header size and title, or the
// extent of its objects when it has no header.
void KeepNextRecordWindow(int16_t table, const FormListEntry& entry) {
  Handle form = LoadFormObjects(entry.resource, nullptr, true);
  if (!form) return;
  FormRunState* state = CurrentFormRunState();
  state->nextWindowSet = 1;
  state->nextWindowTitle[0] = 0;
  const bool header = ObjectHead(form)->kind == kObjFormHeader && HandleByteSize(form) >= FormHeaderSize(0);
  if (header && ObjectAs<FormHeader>(form)->width > 0 && ObjectAs<FormHeader>(form)->height > 0) {
    state->nextWindowWidth = ObjectAs<FormHeader>(form)->width;
    state->nextWindowHeight = ObjectAs<FormHeader>(form)->height;
  } else {
    // A form that keeps no size is measured over its objects, every page.
    int16_t right = 1, bottom = 1;
    int16_t pages = header ? ObjectAs<FormHeader>(form)->pageCount : 0;
    while (pages > 0 && HandleByteSize(form) < FormHeaderSize(pages)) --pages;
    for (int16_t page = 0; page <= pages; ++page) {
      Handle list = header ? FormPageObjects(form, page) : form;
      if (!list) continue;
      right = std::max(right, GetFormObjectsRight(list));
      bottom = std::max(bottom, GetFormObjectsBottom(list));
    }
    if (header) FormPageObjects(form, 0);
    state->nextWindowWidth = right;
    state->nextWindowHeight = bottom;
  }
  if (header) {
    const uint8_t length = std::min<uint8_t>(ObjectHead(form)->name[0], 31);
    Handle title = AllocHandle(length);
    if (title) {
      std::memcpy(*title, ObjectHead(form)->name + 1, length);
      ExpandTextReferences(title, TableDescriptorOf(table));
      const int32_t expanded = std::min<int32_t>(HandleByteSize(title), kFormTitleMax);
      state->nextWindowTitle[0] = uint8_t(expanded);
      std::memcpy(state->nextWindowTitle + 1, *title, size_t(expanded));
      FreeHandle(title);
    }
  }
  // Freeing the form's objects: there is no failure the caller could act on.
  (void)DisposeObjectList(form);
}

// Selectors 0 and 1: the first form of that name becomes the output or
// input form, when the user may use it.
void ChooseTableForm(CommandFrame* f, int16_t table, ConstStringPtr name, int16_t nameAt, bool input) {
  if (name[0] == 0) return;
  Handle list = TableFormList(TableDescriptorOf(table));
  const int16_t count = FormListCount(list);
  for (int16_t n = 1; n <= count; ++n) {
    FormListEntry entry{};
    if (!GetFormListEntry(list, n, &entry) || NameCompare(entry.name, name) != 0) continue;
    if (!UserInGroup(entry.accessGroup)) {
      ReportFormAccessRefused();
      return;
    }
    ProcessTableForms* forms = ProcessTableInfo(table);
    if (forms) (input ? forms->inputForm : forms->outputForm) = n;
    if (f->count > nameAt) KeepNextRecordWindow(table, entry);
    return;
  }
}

void RunTableImportExport(int16_t table, ConstStringPtr name, int16_t selector) {
  static const uint8_t kFormats[8] = {0, 0, 3, 2, 0, 3, 2, 0};
  const bool importing = selector >= 5;
  // The window the method asked for is up before a dialog may show.
  if (FormRunTime().flushPendingWindow) FormRunTime().flushPendingWindow();
  ResetTableChangeCounter(table);
  const ImportExportService& service = ImportExportServices();
  auto run = importing ? service.importFromCommand : service.exportFromCommand;
  if (!run) {
    SetOKValue(0);
    return;
  }
  DatabaseFolderDefault rule;
  run(name, table, kFormats[selector]);
}

void RunTableFormDialog(int16_t table, ConstStringPtr name) {
  CurrentLanguageState()->okValue = 0;
  uint8_t accepted = 0;
  {
    FormEventStateKeeper keep;
    accepted = RunFormDialog(table, name);
  }
  SetOKValue(accepted ? 1 : 0);
}

void CMD_SET_OUTPUT_FORM(CommandFrame* f) { FormCommand(f, 0); }
void CMD_SET_INPUT_FORM(CommandFrame* f) { FormCommand(f, 1); }
void CMD_EXPORT_SYLK(CommandFrame* f) { FormCommand(f, 2); }
void CMD_EXPORT_DIF(CommandFrame* f) { FormCommand(f, 3); }
void CMD_EXPORT_TEXT(CommandFrame* f) { FormCommand(f, 4); }
void CMD_IMPORT_SYLK(CommandFrame* f) { FormCommand(f, 5); }
void CMD_IMPORT_DIF(CommandFrame* f) { FormCommand(f, 6); }
void CMD_IMPORT_TEXT(CommandFrame* f) { FormCommand(f, 7); }
void CMD_FORM_DIALOG(CommandFrame* f) { FormCommand(f, 8); }

// The object a first parameter names as the next one to enter: a field,
// a variable, or "*" and an object name (matching objects of the form).
void RequestFieldObject(FormWindow* form, const Token* t) {
  int16_t table = int16_t(TokenTable(*t));
  if (TokenPathLength(*t) > 0) {
    Handle descriptor = nullptr;
    RecordBuffer* record = nullptr;
    int16_t field = 0;
    if (ResolveFieldRef(const_cast<Token*>(t), &descriptor, &record, &field) > 0 && descriptor)
      table = TableNumberOfDescriptor(descriptor);
  }
  form->requestedField = int16_t(TokenField(*t));
  form->requestedFieldTable = table;
}

// The run time reads an interprocess variable's name with its mark first.
void RequestVariableObject(FormWindow* form, ConstStringPtr name, bool interprocess) {
  const uint8_t length = std::min<uint8_t>(name[0], interprocess ? 30 : 31);
  uint8_t* out = form->requestedVariable;
  size_t at = 1;
  if (interprocess) out[at++] = kInterprocessMark;
  std::memcpy(out + at, name + 1, length);
  out[0] = uint8_t(length + (interprocess ? 1 : 0));
  form->requestedField = 0;
}

void RequestNamedObject(Handle object, uint8_t, intptr_t, intptr_t, void* extra) {
  FormWindow* form = static_cast<FormWindow*>(extra);
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    const FieldObject* field = ObjectAs<FieldObject>(object);
    form->requestedField = field->fieldNumber;
    form->requestedFieldTable = field->tableNumber != 0 ? field->tableNumber : form->tableNumber;
    form->requestedVariable[0] = 0;
  } else if (IsActiveObject(object)) {
    const VariableObject* v = ActiveData(object);
    Str31 name;
    std::memcpy(name, v->variableName, sizeof name);
    if (name[0] > 31) name[0] = 31;
    RequestVariableObject(form, name, v->interprocess != 0);
  }
}

// Parameters from `at` name the object: a field or variable reference, or
// "*" followed by an object name. False when they name none.
bool RequestObject(CommandFrame* f, FormWindow* form, int16_t at, bool fieldWithPath) {
  if (CommandParamIsKeyword(f, at)) {
    Str255 name;
    CommandParamText(f, int16_t(at + 1), name);
    if (name[0] > 31) name[0] = 31;
    ForEachBoundObject(form, form->formHeader ? form->formHeader : form->objects, nullptr, name, RequestNamedObject,
                       0, 0, form);
    return true;
  }
  Token* t = CommandParamToken(f, at);
  if (!t) return false;
  const TaggedValue* v = CommandParamValue(f, at);
  if (v->tag == kTagAlpha || v->tag == kTagText || v->tag == kTagFixedString) {
    Str255 name;
    CommandParamText(f, at, name);
    if (name[0] > 31) name[0] = 31;
    ForEachBoundObject(form, form->formHeader ? form->formHeader : form->objects, nullptr, name, RequestNamedObject,
                       0, 0, form);
    return true;
  }
  if (t->kind == kTokenField) {
    if (!fieldWithPath && TokenPathLength(*t) > 0) return false;
    RequestFieldObject(form, t);
    return true;
  }
  if (t->kind == kTokenVariable || t->kind == kTokenLocal || t->kind == kTokenInterprocess) {
    RequestVariableObject(form, TokenName(*t), t->kind == kTokenInterprocess || TokenScope(*t) == kScopeInterprocess);
    return true;
  }
  return false;
}

void CMD_GOTO_OBJECT(CommandFrame* f) {
  FormWindow* form = EnteredForm(f);
  if (form) RequestObject(f, form, 1, true);
}

void CMD_GET_HIGHLIGHT(CommandFrame* f) {
  const int16_t at = f->count >= 3 ? 2 : 1;
  FormWindow* form = EnteredForm(f);
  const TextEditRecord* editor = form ? reinterpret_cast<const TextEditRecord*>(form->entryEditor) : nullptr;
  const int32_t start = editor ? editor->selStart + 1 : -1;
  const int32_t end = editor ? editor->selEnd + 1 : -2;
  SetParamVariableLong(f, at, start);
  if (LastRuntimeError == 0) SetParamVariableLong(f, int16_t(at + 1), end);
}

// A position given as a number, or as a variable that the parser took for
// the object the three-parameter form names first.
int32_t HighlightPosition(CommandFrame* f, int16_t n) {
  const Token* t = CommandParamToken(f, n);
  VariableRef ref{};
  if (!t || !TokenVariableRef(t, &ref)) return CommandParamLong(f, n);
  TaggedValue value;
  MakeUndefinedValue(&value);
  const bool copy = ReadParamVariable(&ref, &value);
  const int32_t position = ValueAsLong(&value);
  DropParamRead(&value, copy);
  return position;
}

void CMD_SET_HIGHLIGHT(CommandFrame* f) {
  FormWindow* form = EnteredForm(f);
  if (!form) return;
  int16_t at = 1;
  if (f->count >= 3) {
    RequestObject(f, form, 1, false);
    at = CommandParamIsKeyword(f, 1) ? 3 : 2;
  }
  const int32_t start = HighlightPosition(f, at) - 1;
  const int32_t end = HighlightPosition(f, int16_t(at + 1)) - 1;
  form->requestedSelStart = int16_t(std::clamp<int32_t>(start, 0, kFormHighlightEndMax));
  form->requestedSelEnd = int16_t(std::clamp<int32_t>(end, INT16_MIN, kFormHighlightEndMax));
}

// The page the request starts from: the one asked for, else the one shown.
int16_t RequestedOrCurrentPage(const FormWindow* form) {
  return form->requestedPageNumber > 0 ? form->requestedPageNumber : form->currentPage;
}

void CMD_GOTO_PAGE(CommandFrame* f) {
  FormWindow* form = EnteredForm(f);
  if (!form) return;
  const int32_t count = std::max<int32_t>(FormPageCount(form), 1);
  form->requestedPageNumber = int16_t(std::clamp<int32_t>(CommandParamLong(f, 1), 1, count));
}

void CMD_NEXT_PAGE(CommandFrame* f) {
  FormWindow* form = EnteredForm(f);
  if (!form) return;
  const int16_t page = RequestedOrCurrentPage(form);
  if (page < FormPageCount(form)) form->requestedPageNumber = int16_t(page + 1);
}

void CMD_PREVIOUS_PAGE(CommandFrame* f) {
  FormWindow* form = EnteredForm(f);
  if (!form) return;
  const int16_t page = RequestedOrCurrentPage(form);
  if (page > 1) form->requestedPageNumber = int16_t(page - 1);
}

void CMD_ACCEPT_ENTRY(CommandFrame* f) {
  if (FormWindow* form = EnteredForm(f)) FormAcceptEntry(form);
}

// Flips an active object's inverted display and assigns its variable
// again, so that every object showing the variable is drawn anew.
struct InversionWork {
  FormWindow* form;
  bool reassign;
};

void FlipInversion(Handle object, uint8_t pageFlag, intptr_t, intptr_t, void* extra) {
  if (!IsActiveObject(object)) return;
  const InversionWork* work = static_cast<const InversionWork*>(extra);
  VariableObject* v = ActiveData(object);
  v->kept5 = v->kept5 ? 0 : 1;
  if (!work->reassign) return;
  if (pageFlag & kBoundOnShownPage) RedrawBoundObject(work->form, object);
  Str31 name;
  std::memcpy(name, v->variableName, sizeof name);
  if (name[0] > 31) name[0] = 31;
  ReassignFormObjectVariable(name, v->interprocess != 0);
}

void CMD_TOGGLE_OBJECT_INVERSION(CommandFrame* f) {
  FormWindow* form = EnteredForm(f);
  if (!form) return;
  ObjectSelection selection;
  if (!ReadObjectSelection(f, &selection)) return;
  InversionWork work{form, form->window != nullptr && form->opened != 0};
  ForEachBoundObject(form, form->formHeader ? form->formHeader : form->objects, selection.reference(),
                     selection.name(), FlipInversion, 0, 0, &work);
}

// A menu bar named by a 'BAND' resource: its place in the list of menu
// bars (the count + 1 when absent); otherwise the name's trailing number.
int16_t MenuBarNumberOfName(ConstStringPtr name) {
  const int16_t id = RFGetNamedResourceID(kBandMenuBarType, name, false);
  if (RFError == 0) {
    const int16_t count = RFCountResources(kBandMenuBarType, 0);
    for (int16_t i = 1; i <= count; ++i) {
      int16_t at = 0;
      if (RFGetIndProtected(kBandMenuBarType, i, &at) == 0 && at == id) return i;
    }
    return int16_t(count + 1);
  }
  int32_t value = 0, scale = 1;
  for (int16_t i = name[0]; i >= 1 && name[i] >= '0' && name[i] <= '9' && scale <= 10000; --i) {
    value += (name[i] - '0') * scale;
    scale *= 10;
  }
  return int16_t(std::min<int32_t>(value, INT16_MAX));
}

void CMD_SET_MENU_BAR(CommandFrame* f) {
  int16_t number = 0;
  const TaggedValue* v = CommandParamValue(f, 1);
  if (!v) return;
  if (v->tag == kTagReal || v->tag == kTagLongint || v->tag == kTagInteger || v->tag == kTagEightByte) {
    number = int16_t(std::clamp<int32_t>(CommandParamLong(f, 1), INT16_MIN, INT16_MAX));
  } else {
    Str255 name;
    CommandParamText(f, 1, name);
    if (name[0] > 31) name[0] = 31;
    if (name[0] > 0) number = MenuBarNumberOfName(name);
  }
  // A second number is read and has no effect.
  if (f->count >= 2) (void)CommandParamValue(f, 2);
  const CommandShellServices& shell = CommandShell();
  if (shell.processHasMenuBar && shell.processHasMenuBar() && CurrentCommandBlock())
    CurrentCommandBlock()->menuBarNumber = number;
}

}  // namespace

void FormCommand(CommandFrame* f, int16_t selector) {
  int16_t nameAt = 1;
  const int16_t table = FormCommandTable(f, &nameAt);
  if (table == 0) {
    RaiseCommandError(kFormErrNoTable, f);
    return;
  }
  Str255 name = {0};
  CommandParamTextIfGiven(f, nameAt, name);
  if (selector <= 1)
    ChooseTableForm(f, table, name, nameAt, selector == 1);
  else if (selector <= 7)
    RunTableImportExport(table, name, selector);
  else
    RunTableFormDialog(table, name);
  RestoreContext(f->savedContext);
  RefreshContextRecord();
}

void RegisterFormEntryCommands() {
  SetCommandImplementation(54, CMD_SET_OUTPUT_FORM);
  SetCommandImplementation(55, CMD_SET_INPUT_FORM);
  SetCommandImplementation(85, CMD_EXPORT_SYLK);
  SetCommandImplementation(84, CMD_EXPORT_DIF);
  SetCommandImplementation(167, CMD_EXPORT_TEXT);
  SetCommandImplementation(87, CMD_IMPORT_SYLK);
  SetCommandImplementation(86, CMD_IMPORT_DIF);
  SetCommandImplementation(168, CMD_IMPORT_TEXT);
  SetCommandImplementation(40, CMD_FORM_DIALOG);
  SetCommandImplementation(206, CMD_GOTO_OBJECT);
  SetCommandImplementation(209, CMD_GET_HIGHLIGHT);
  SetCommandImplementation(210, CMD_SET_HIGHLIGHT);
  SetCommandImplementation(247, CMD_GOTO_PAGE);
  SetCommandImplementation(248, CMD_NEXT_PAGE);
  SetCommandImplementation(249, CMD_PREVIOUS_PAGE);
  SetCommandImplementation(270, CMD_ACCEPT_ENTRY);
  SetCommandImplementation(93, CMD_TOGGLE_OBJECT_INVERSION);
  SetCommandImplementation(67, CMD_SET_MENU_BAR);
}
