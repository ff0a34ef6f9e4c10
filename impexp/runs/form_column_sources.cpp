// The forms' answers to what import and export ask of them: the process's
// chosen input and output forms, a form's field and variable objects in
// order, and its methods run for the current record.
#include <cstring>

#include "engine/engine.h"
#include "forms/forms.h"
#include "impexp/runs/form_columns.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

int16_t InputFormOf(int16_t table) {
  const ProcessTableForms* forms = ProcessTableInfo(table);
  return forms ? forms->inputForm : int16_t(0);
}

int16_t OutputFormOf(int16_t table) {
  const ProcessTableForms* forms = ProcessTableInfo(table);
  return forms ? forms->outputForm : int16_t(0);
}

// A display format held as a control character is a date or time format's
// number; any other is the format's text.
void TakeDisplayFormat(const uint8_t* format, FormColumnObject* column) {
  std::memcpy(column->displayFormat, format, size_t(format[0]) + 1);
  if (format[0] > 0 && format[1] < 32) column->dateTimeFormat = format[1];
}

// A field or variable object as a column; false for any other object. A
// variable's value kind is that of the variable now (5 when undefined).
bool ColumnOfObject(Handle object, FormColumnObject* column) {
  *column = FormColumnObject{};
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    const FieldObject* field = ObjectAs<FieldObject>(object);
    column->isField = 1;
    column->table = field->tableNumber;
    column->field = field->fieldNumber;
    TakeDisplayFormat(field->displayFormat, column);
    return true;
  }
  if (kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject))) {
    const VariableObject* variable = ObjectAs<VariableObject>(object);
    // An interprocess variable is named with its prefix.
    const uint8_t length = uint8_t(variable->variableName[0] & 31);
    const uint8_t prefix = variable->interprocess ? 2 : 0;
    column->variableName[0] = uint8_t(prefix + length);
    if (prefix) std::memcpy(column->variableName + 1, "<>", 2);
    std::memcpy(column->variableName + 1 + prefix, variable->variableName + 1, length);
    column->variableKind = int16_t(variable->displayType);
    TaggedValue value;
    GetVariable(column->variableName, &value);  // shares the variable's handles: nothing to release
    column->valueKind = value.tag;
    TakeDisplayFormat(variable->displayFormat, column);
    return true;
  }
  return false;
}

// Form `form` of the table's form list, its objects page by page in their
// chain order.
bool VisitFormColumns(int16_t table, int16_t form, bool (*visit)(const FormColumnObject& object, void* ref),
                      void* ref) {
  FormListEntry entry{};
  if (!GetFormListEntry(TableFormList(TableDescriptorOf(table)), form, &entry)) return false;
  Handle header = LoadFormObjects(entry.resource, nullptr, true);
  if (!header) return false;
  const int16_t pages = ObjectHead(header)->kind == kObjFormHeader ? ObjectAs<FormHeader>(header)->pageCount : 0;
  bool going = true;
  for (int16_t page = 0; page <= pages && going; ++page) {
    for (Handle o = FormPageObjects(header, page); o && going; o = HandleFromBits(ObjectHead(o)->next)) {
      FormColumnObject column;
      if (ColumnOfObject(o, &column)) going = visit(column, ref);
    }
  }
  FormPageObjects(header, 0);
  (void)DisposeObjectList(header);  // the columns are read; a freeing error changes nothing
  return true;
}

// The object methods and the form method of the form for the table's current
// record, with no window and no table method.
void RunFormColumnMethods(int16_t table, int16_t form) {
  RecordBuffer* record = CurrentTableState(table) ? CurrentTableState(table)->recordBuffer : nullptr;
  RunFormEventMethods(TableDescriptorOf(table), &record, form, 0, table, nullptr, kNoWindowNoTableMethod);
}

}  // namespace

const ImportExportFormServices& FormColumnsOfForms() {
  static const ImportExportFormServices services = {InputFormOf, OutputFormOf, VisitFormColumns,
                                                    RunFormColumnMethods};
  return services;
}
