// What import and export ask of the forms: a table's current input and
// output form, the objects of a form in order, and the form's methods run
// for a record. The program's wiring installs the forms' own answers;
// without them no table has a form, and the columns come from the table's
// fields.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// One object of a form as the column builders read it.
struct FormColumnObject {
  uint8_t isField;       // a field object (else a variable object)
  int16_t table;         // the field's table; 0: the form's table
  int16_t field;
  Str255 variableName;   // a variable object's variable
  int16_t variableKind;  // 0 entered variable, 1 shown variable
  uint8_t valueKind;     // the variable's kind (5 undefined)
  Str255 displayFormat;
  int16_t dateTimeFormat;
};

struct ImportExportFormServices {
  // The form number the input-form and output-form commands chose; 0 none.
  int16_t (*inputFormNumber)(int16_t table);
  int16_t (*outputFormNumber)(int16_t table);
  // Loads form `form` of the table and hands its field and variable objects
  // in order to visit (which answers false to stop); false when the form
  // cannot be loaded.
  bool (*loadFormForTable)(int16_t table, int16_t form, bool (*visit)(const FormColumnObject& object, void* ref),
                           void* ref);
  // Runs the object methods and then the form method of the form for the
  // table's current record.
  void (*runFormEventMethods)(int16_t table, int16_t form);
};

// Null restores none. The table is copied.
void InstallImportExportFormServices(const ImportExportFormServices* services);
const ImportExportFormServices& ImportExportForms();
// The forms' own answers (form_column_sources.cpp), which the program
// installs: a variable object's value kind is its variable's now.
const ImportExportFormServices& FormColumnsOfForms();
