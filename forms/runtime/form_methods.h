// Form, table and object methods run for a form event: the object methods of
// the objects that ask for the event (included subforms descending into the
// subrecords of subtable fields), then, under conditions, the table method,
// then the form method. The language executes each method synchronously in
// the running process; a method may yield to other processes, so the
// process's state is kept in locals and put back around each method, and the
// form window's port and origin are set again after each one.
//
// A method that stops with a run-time error leaves its code in
// MethodAbortCode (language); the object loops stop at the next object and
// included subforms at the next subrecord, the table and form methods still
// run. The error itself is cleared for the methods that follow.
//
// Ownership: a form the runners load is disposed before they return; a form
// handed in stays the caller's. Method code is loaded for each call and freed
// after it.
#pragma once

#include <cstdint>

#include "forms/drawing/form_object_lookup.h"
#include "platform/base/types.h"

struct FormWindow;
struct RecordBuffer;

// What an object method sees as its object: a field object's table (the
// absolute table number, the subtable path when one is in use) and field, or
// a variable object's name and interprocess flag.
struct ObjectMethodReference {
  Handle object;
  uint8_t kind;
  int16_t tableNumber;
  int16_t pathDepth;
  uint16_t path[32];
  int16_t fieldNumber;
  Str31 variableName;
  uint8_t interprocess;
};
void ObjectMethodRef(Handle object, ObjectMethodReference* reference, int16_t tableNumber);

// The table method runs with form events (database option, read when the
// database opens).
extern uint8_t TableMethodInForms;

// Runs one method's code, with an undefined result when asked (freed after
// the run); its run-time error becomes MethodAbortCode and is cleared for the
// methods that follow.
void RunMethodCode(Handle code, int16_t count, Handle table, RecordBuffer* record, Handle objectList, uint8_t given,
                   int16_t tableNumber, int16_t event, FormWindow* window, bool withResult, int16_t methodNumber);


// Runs the object's method for `event` in the form window with a result,
// answered as a number (0 when it set none). False, with 0, when the object
// has no method for the event.
bool RunObjectEventForResult(Handle object, int16_t event, FormWindow* window, int32_t* result);
// Whether the object has a method that runs for the event.
bool ObjectMethodRunsFor(Handle object, int16_t event);

// The window argument of RunFormEventMethods meaning no window and, besides,
// no table method.
inline FormWindow* const kNoWindowNoTableMethod = reinterpret_cast<FormWindow*>(intptr_t(-1));

// Runs `event` for the objects of form `objectsForm` (form given, else loaded
// by the form list's resource number) and the form method of `methodForm`.
// `record` is the caller's record variable: it receives the table's current
// record after each method.
void RunLoadedFormEventMethods(Handle table, RecordBuffer** record, int16_t objectsForm,
                               int16_t methodForm, int16_t tableNumber, int16_t event,
                               Handle form, FormWindow* window);
// Event 1 for form `formNumber`, loaded here. When the form's own mask lacks
// event 1 nothing runs. kNoWindowNoTableMethod: no window and no table method.
void RunFormEventMethods(Handle table, RecordBuffer** record, int16_t formNumber,
                         int32_t passThrough, int16_t tableNumber, Handle objectList,
                         FormWindow* window);
// Event for the objects whose vertical extent meets top..bottom; with
// fieldNumber non-zero only field objects of that field. No table or form method.
void RunBandEventMethods(Handle table, RecordBuffer** record, Handle objects, uint8_t objectsGiven,
                         int16_t tableNumber, int16_t event, int16_t top, int16_t bottom,
                         int16_t fieldNumber);
// Event 1 for a dialog form: its variable objects' methods, then the form
// method whose code the window holds. 0 when the form's mask lacks event 1.
uint8_t RunDialogFormLoadMethods(Handle form, Handle formCode, int16_t formCodeCount,
                                 int16_t formCodeId, Handle objectList, FormWindow* window);
