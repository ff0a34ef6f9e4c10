// Dialog variables by name: the server's own dialogs and the plug-ins fill a
// dialog's variables and read the user's entries back, with value
// conversions, and build and edit the arrays that list objects show.
//
// Names are zero-terminated texts, cut to 31 characters. Every read and
// write runs inside the dialog's context (DialogEnterContext), so the
// variables looked up are those of the dialog's own table; a write to a name
// that is not there creates it in that table. To clear means ClearValue on
// the old value before the new one is stored.
//
// Arrays: setters that take an element number set that element when it lies
// in 0..count and append one element otherwise (a negative number appends);
// the array is stored back without clearing. Fillers build a new text array
// and store it with clearing. A value that is no array of a matching kind is
// left unchanged. Text elements hold up to 255 characters.
//
// Ownership: handles given to a setter (DlgSetTextHandle, DlgSetSizedHandle,
// DlgSetValue) belong to the variable afterwards; handles a getter returns
// (DlgGetTextHandle) are the caller's. DlgGetValue and DlgReadVariable give a
// copy of the record that shares the variable's handles.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/date_rec.h"
#include "platform/base/types.h"

#include "forms/dialogs/dialog_record.h"

// The dialog's context (its variables, resource file and dialog mode) for
// the life of the scope.
class DialogScope {
 public:
  explicit DialogScope(DialogRecord* dialog);
  ~DialogScope();
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;

 private:
  DialogRecord* dialog_;
  DialogContextSave save_{};
};

// The zero-terminated name as a variable name (at most 31 characters).
void DialogVariableName(const char* name, Str31 out);

int32_t DlgGetLong(DialogRecord* dialog, const char* name);
void DlgSetLong(DialogRecord* dialog, const char* name, int32_t value);
void DlgGetReal(DialogRecord* dialog, const char* name, double* value);
void DlgSetReal(DialogRecord* dialog, const char* name, double value);
void DlgGetDate(DialogRecord* dialog, const char* name, DateRec* date);
void DlgSetDate(DialogRecord* dialog, const char* name, const DateRec* date);
int32_t DlgGetTime(DialogRecord* dialog, const char* name);
void DlgSetTime(DialogRecord* dialog, const char* name, int32_t time);
// out holds 256 bytes.
void DlgGetText(DialogRecord* dialog, const char* name, StringPtr out);
void DlgSetText(DialogRecord* dialog, const char* name, ConstStringPtr text);
Handle DlgGetTextHandle(DialogRecord* dialog, const char* name);
// A handle over 65535 bytes is cut to that length (a text's limit).
void DlgSetTextHandle(DialogRecord* dialog, const char* name, Handle text);
void DlgSetSizedHandle(DialogRecord* dialog, const char* name, Handle data);
// Undefined when the name is not in the table.
void DlgGetValue(DialogRecord* dialog, const char* name, TaggedValue* value);
void DlgSetValue(DialogRecord* dialog, const char* name, const TaggedValue* value, bool clearFirst);
void DlgReadVariable(DialogRecord* dialog, ConstStringPtr name, TaggedValue* value);

// New empty arrays, stored with clearing; element 0 exists and is empty.
void DlgNewStringArray(DialogRecord* dialog, const char* name, int16_t elementLength);
void DlgNewTextArray(DialogRecord* dialog, const char* name);
void DlgNewLongArray(DialogRecord* dialog, const char* name);
void DlgNewRealArray(DialogRecord* dialog, const char* name);
void DlgNewPictureArray(DialogRecord* dialog, const char* name);
void DlgArrayDelete(DialogRecord* dialog, const char* name, int32_t first, int32_t count);
// direction true: ascending.
void DlgSortArray(DialogRecord* dialog, const char* name, bool ascending);
void DlgArraySetText(DialogRecord* dialog, const char* name, int32_t element, ConstStringPtr text);
// The handle stays the caller's; its first 255 characters are taken.
void DlgArraySetTextHandle(DialogRecord* dialog, const char* name, int32_t element, Handle text);
void DlgArraySetLong(DialogRecord* dialog, const char* name, int32_t element, int32_t value);
void DlgArraySetReal(DialogRecord* dialog, const char* name, int32_t element, double value);
// The picture stays the caller's: the array keeps a copy.
void DlgArraySetPicture(DialogRecord* dialog, const char* name, int32_t element, Handle picture);
void DlgArrayAppendPictures(DialogRecord* dialog, const char* name, int16_t count, const int16_t* pictureIds);

void DlgFillFromStringList(DialogRecord* dialog, const char* name, int16_t listId);
void DlgFillFromTextList(DialogRecord* dialog, const char* name, int16_t id);
// The item texts of an installed menu, else of the 'MENU' resource of that
// id; nothing stored when neither exists.
void DlgFillFromMenu(DialogRecord* dialog, const char* name, int16_t menuId);
// Table names: with userView and a user view, the view's tables under their
// titles (a hidden table, or one with no field but subtable and hidden
// fields, is left out except in the process that edits the structure); else
// every table that is not hidden.
void DlgFillTableNames(DialogRecord* dialog, const char* name, bool userView);
// Field names of a table: with userView and a user view, the table's fields
// in the view's order (every shown field when the view takes the whole
// table); else every shown field in table order. Fields whose type code is
// one of the bytes of typeFilter (zero-terminated, at most 32 read; null or
// empty: none) are left out. Table 0 or past the count: an empty array.
void DlgFillFieldNames(DialogRecord* dialog, const char* name, int16_t table, bool userView, const char* typeFilter);
// mode 0 lines, 1 each line before its first tab, 2 columns of all lines
// joined by tabs, 3 the cells of the first line.
void DlgFillFromText(DialogRecord* dialog, const char* name, Handle text, int16_t mode);

// Array helpers over an array value. Find: first element at or after start
// (at least 1) equal to the number or text; -1 when none or no such array.
int32_t ArrayFindReal(const TaggedValue* array, double number, int32_t start);
int32_t ArrayFindLong(const TaggedValue* array, int32_t number, int32_t start);
int32_t ArrayFindInteger(const TaggedValue* array, int16_t number, int32_t start);
int32_t ArrayFindText(const TaggedValue* array, ConstStringPtr text, int32_t start);
// ArrayGetReal (element of a numeric array, 0.0 outside 0..count) is the
// framework's (framework/core/host/host_arrays.h).
// Tags 0, 1, 2, 4, 6, 8, 9, 11 and 24; true when the count grew by one.
bool ArrayAppendValue(TaggedValue* array, const TaggedValue* value);
