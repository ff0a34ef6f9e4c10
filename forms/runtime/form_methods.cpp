/*
 * Runs a form's object, table and form methods for an event and gives the language the record,
 * window and call chain entry that go with them. Object methods go through RunObjectMethod, a
 * listed form's table and form methods through RunContextMethod, and both end in Execute and
 * RunMethodCode; a dialog's form method is passed to Execute directly. Within one event the
 * objects come first, then the table method, then the form method. RunMethodCode turns a runtime
 * error into MethodAbortCode, which stops the loops over objects and subrecords. Runs can nest, so
 * the running method's reference, the result pointer and the window's running mark are saved and
 * put back around a run.
 */
#include "forms/runtime/form_methods.h"

#include <cstddef>
#include <cstring>

#include "engine/engine.h"
#include "forms/loading/form_loading.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

// Off at the start. Both form event runners test it before running a table's method; form and
// object methods do not depend on it.
uint8_t TableMethodInForms = 0;

namespace {
// Where RunObjectEventForResult wants the next method's result (null: dropped).
int32_t* gResultOut = nullptr;

// Reduces a method's result to a 32-bit number. Tags without a case here, including the undefined
// one set before the run, count as 0.
int32_t NumberOf(const TaggedValue* value) {
  switch (value->tag) {
    case kTagLongint: return ValueLongint(value);
    case kTagInteger: return ValueInteger(value);
    case kTagTime: return ValueTime(value);
    case kTagBoolean: return ValueBoolean(value) != 0 ? 1 : 0;
    case kTagReal: {
      const double real = ValueReal(value);
      // NaN is the one value unequal to itself. It must be caught here because converting it, or a
      // real outside the 32-bit range, to an integer is undefined in C++.
      if (!(real == real)) return 0;
      if (real >= 2147483647.0) return INT32_MAX;
      if (real <= -2147483648.0) return INT32_MIN;
      // The fraction is dropped towards zero, so -2.7 gives -2; 3000000000.0 has already been
      // answered with INT32_MAX above.
      return int32_t(real);
    }
    default: return 0;
  }
}
}  // namespace

void RunMethodCode(Handle code, int16_t count, Handle table, RecordBuffer* record, Handle objectList, uint8_t given,
                   int16_t tableNumber, int16_t event, FormWindow* window, bool withResult, int16_t methodNumber) {
  Handle result = nullptr;
  // Taken before the run: methods the run starts keep their own results.
  int32_t* const resultOut = withResult ? gResultOut : nullptr;
  // Cleared before the code runs, so that a method started by this one cannot write into the outer
  // caller's result.
  if (withResult) gResultOut = nullptr;
  if (withResult) {
    // If the allocation fails the method still runs, but as one without a result, and the caller's
    // number keeps the value it had.
    result = AllocZeroedHandle(kTaggedValueSize);
    if (result) reinterpret_cast<TaggedValue*>(*result)->tag = kTagUndefined;
  }
  ExecuteMethod(code, count, table, record, objectList, given, tableNumber, uint8_t(event), window,
                result ? 0 : -1, result, methodNumber);
  // The error moves to MethodAbortCode and is cleared at its source. With no error the abort code
  // is left alone, so a run that succeeds does not wipe out an earlier abort.
  if (LastRuntimeError != 0) {
    MethodAbortCode = LastRuntimeError;
    LastRuntimeError = 0;
  }
  if (result) {
    // The number must be read before ClearValue empties the value, and the value cleared before
    // its block is freed.
    if (resultOut) *resultOut = NumberOf(reinterpret_cast<const TaggedValue*>(*result));
    ClearValue(reinterpret_cast<TaggedValue*>(*result));
    FreeHandle(result);
  }
}

namespace {

// A null, emptied or too short handle gives 0, so callers can compare kinds without testing the
// handle first.
uint8_t KindOf(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(FormObjectHead)) ? ObjectHead(object)->kind : 0;
}

// Unlike KindOf this tests nothing; the caller must pass an object that exists.
Handle NextOf(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

// Fields and variables are the two kinds whose method number is read here. Anything else, or a
// block too short for its kind, gives 0, which callers take as no method.
int16_t MethodIdOf(Handle object) {
  int16_t id = 0;
  switch (KindOf(object)) {
    case kObjField:
      if (HandleByteSize(object) >= int32_t(sizeof(FieldObject)))
        std::memcpy(&id, *object + offsetof(FieldObject, methodId), sizeof id);
      break;
    case kObjVariable:
      if (HandleByteSize(object) >= int32_t(sizeof(VariableObject)))
        std::memcpy(&id, *object + offsetof(VariableObject, methodId), sizeof id);
      break;
    default: break;
  }
  return id;
}

// The kind is not checked, so the caller must know that the object is a field, as
// RunBandEventMethods does.
int16_t FieldNumberOf(Handle object) {
  int16_t n = 0;
  std::memcpy(&n, *object + offsetof(FieldObject, fieldNumber), sizeof n);
  return n;
}

int16_t PageCountOf(Handle form) {
  // The -1 makes ForEachPageObject visit nothing at all, whereas a count of 0 still lets it visit
  // page 0.
  if (KindOf(form) != kObjFormHeader || HandleByteSize(form) < FormHeaderSize(0)) return -1;
  int16_t count = ObjectAs<FormHeader>(form)->pageCount;
  // Pages beyond what the header holds do not exist.
  while (count > 0 && HandleByteSize(form) < FormHeaderSize(count)) --count;
  return count;
}

// The table number the language receives: negated under a subtable path.
int16_t LanguageTableNumber(int16_t tableNumber) {
  // The sign is removed first, so the result depends on the path alone: both 4 and -4 become -4
  // under a subtable path and 4 without one.
  int16_t n = tableNumber < 0 ? int16_t(-tableNumber) : tableNumber;
  return CurrentLanguageState()->subtablePathLength > 0 ? int16_t(-n) : n;
}

// The form window's port and origin again: a method may have yielded and
// another process drawn meanwhile.
void RestoreWindowDrawing(FormWindow* window) {
  // kNoWindowNoTableMethod is a marker, not a window, and must be ruled out before the pointer is
  // followed.
  if (window == nullptr || window == kNoWindowNoTableMethod || window->window == nullptr) return;
  SetCurrentPort(&window->window->port);
}

// Runs one method's code in a window that is not shown, or shown with its
// method-running mark set for the time of the run.
void Execute(Handle code, int16_t count, Handle table, RecordBuffer* record, Handle objectList,
             uint8_t given, int16_t tableNumber, int16_t event, FormWindow* window, bool withResult,
             int16_t methodNumber) {
  // The language gets null in place of the marker value.
  FormWindow* shown = window == kNoWindowNoTableMethod ? nullptr : window;
  const uint8_t wasRunning = shown ? shown->methodRunning : 0;
  if (shown) shown->methodRunning = 1;
  RunMethodCode(code, count, table, record, objectList, given, tableNumber, event, shown, withResult, methodNumber);
  // The former mark is put back instead of 0, since this run may be nested in another method of
  // the same window.
  if (shown) shown->methodRunning = wasRunning;
  RestoreWindowDrawing(window);
}

// Chooses the call chain hook for an object's method: kObjectMethod reports the form number with
// the object, kObject reports the object list.
enum class ChainPush { kObjectMethod, kObject };

// What stays the same for all object methods of one event, so that RunObjectMethod needs just the
// object and the event besides.
struct RunSetting {
  Handle table;
  // Held by address, because RefreshRecordBuffer works on the caller's pointer after a method and
  // the next method must start from what it leaves there.
  RecordBuffer** record;
  Handle objectList;
  uint8_t objectListGiven;
  int16_t tableNumber;  // as the caller gave it
  FormWindow* window;   // for the language: 0 when none
  bool withResult;
  ChainPush push;
  int16_t formNumber;   // for the call chain
};

void RunObjectMethod(Handle object, int16_t event, const RunSetting& s) {
  const int16_t methodId = MethodIdOf(object);
  int16_t effective = event;
  // Nothing has been changed yet at this point, so an object without a method or without this
  // event leaves no trace. ObjectHasEvent may also replace the event number, and it is the
  // effective one that the method receives.
  if (methodId == 0 || !ObjectHasEvent(object, event, &effective)) return;
  FormRunState* state = CurrentFormRunState();
  const ObjectMethodReference* saved = state->runningObjectMethod;
  // The reference lives in this call's frame while the run state points at it, so the saved
  // pointer must be back in place before returning.
  ObjectMethodReference reference;
  ObjectMethodRef(object, &reference, s.tableNumber);
  state->runningObjectMethod = &reference;
  int16_t count = 0;
  Handle code = LoadFormCCQZ(methodId, &count, nullptr);
  const FormShellHooks& shell = FormShell();
  if (s.push == ChainPush::kObjectMethod) {
    if (shell.callChainPushObjectMethod) shell.callChainPushObjectMethod(s.table, s.formNumber, object);
  } else if (shell.callChainPushObject) {
    shell.callChainPushObject(s.table, s.objectList, object);
  }
  Execute(code, count, s.table, *s.record, s.objectList, s.objectListGiven,
          LanguageTableNumber(s.tableNumber), effective, s.window, s.withResult, methodId);
  if (shell.callChainPop) shell.callChainPop();
  if (code) MemDisposeHandleList(&code, &count);
  // The method may have changed the record, so the buffer is refreshed before the next method uses
  // it.
  RefreshRecordBuffer(s.table, s.record, LanguageTableNumber(s.tableNumber));
  state->runningObjectMethod = saved;
}

}  // namespace

// Lets a caller find out whether RunObjectMethod would go ahead, without running anything; the
// effective event number is not wanted here.
bool ObjectMethodRunsFor(Handle object, int16_t event) {
  return MethodIdOf(object) != 0 && ObjectHasEvent(object, event, nullptr);
}

bool RunObjectEventForResult(Handle object, int16_t event, FormWindow* window, int32_t* result) {
  *result = 0;
  // A false answer means that no method ran, and the result is then 0. A method that ran and
  // returned 0 gives true.
  if (!window || !ObjectMethodRunsFor(object, event)) return false;
  // The run works on a local pointer to the window's record, which is stored back afterwards in
  // case the refresh replaced it.
  RecordBuffer* record = static_cast<RecordBuffer*>(window->record);
  const RunSetting s{window->table, &record, window->objects, 1, window->tableNumber, window, true,
                     ChainPush::kObject, 0};
  // Saved because this call may come from within a method whose own result pointer is still
  // waiting, and put back once the object's method is done.
  int32_t* const saved = gResultOut;
  gResultOut = result;
  RunObjectMethod(object, event, s);
  gResultOut = saved;
  window->record = record;
  return true;
}

namespace {

// A table or form method: no object method is running meanwhile.
void RunContextMethod(int16_t methodId, bool tableMethod, int16_t formNumber, Handle table,
                      RecordBuffer** record, Handle objectList, int16_t tableNumber, int16_t event,
                      FormWindow* window) {
  int16_t count = 0;
  Handle code = LoadFormCCQZ(methodId, &count, nullptr);
  // Leaving here, before the push, keeps the call chain balanced: a method whose code cannot be
  // loaded is neither pushed nor popped.
  if (!code) return;
  RuntimeErrorCode = 0;  // what the method reads is its own error
  FormRunState* state = CurrentFormRunState();
  const ObjectMethodReference* saved = state->runningObjectMethod;
  state->runningObjectMethod = nullptr;
  const FormShellHooks& shell = FormShell();
  if (tableMethod) {
    if (shell.callChainPushContext) shell.callChainPushContext(table);
  } else if (shell.callChainPushItem) {
    shell.callChainPushItem(table, formNumber);
  }
  // The record is read through its pointer at this moment, so a buffer replaced by an earlier
  // method is picked up.
  Execute(code, count, table, *record, objectList, 0, LanguageTableNumber(tableNumber), event,
          window, false, methodId);
  if (shell.callChainPop) shell.callChainPop();
  MemDisposeHandleList(&code, &count);
  RefreshRecordBuffer(table, record, LanguageTableNumber(tableNumber));
  state->runningObjectMethod = saved;
}

// Calls visit for each object of each page chain in order, page 0 first,
// while no method aborted. A chain is walked up to its page's last object, so
// page 0 linked to another page is not walked twice.
template <typename Visit>
void ForEachPageObject(Handle form, Visit visit) {
  const int16_t pages = PageCountOf(form);
  for (int16_t page = 0; page <= pages && MethodAbortCode == 0; ++page) {
    // Copied by value, since a visited object's method can run arbitrary code and the header's
    // block may move meanwhile.
    const FormPageEntry entry = ObjectAs<FormHeader>(form)->pages[page];
    Handle last = HandleFromBits(entry.last);
    for (Handle object = HandleFromBits(entry.first); object && MethodAbortCode == 0;) {
      // The link is read before the visit, so the walk does not depend on the object's state after
      // its method ran.
      Handle next = object == last ? nullptr : NextOf(object);
      visit(object);
      object = next;
    }
  }
}

// Form numbers start at 1. The test comes first, so with a number of 0 the table's form list is
// not looked up.
bool FormEntry(Handle table, int16_t number, FormListEntry* entry) {
  return number >= 1 && GetFormListEntry(TableFormList(table), number, entry);
}

using SubformRunner = void (*)(Handle subtable, RecordBuffer** subrecord, int16_t form,
                               int16_t tableNumber, int16_t event, int32_t passThrough,
                               FormWindow* window);

// The detail form of an included subform once per subrecord of its subtable
// field, the subrecord current and the path one level deeper.
void RunIncludedSubform(Handle object, Handle table, RecordBuffer* record, int16_t tableNumber,
                        int16_t event, int32_t passThrough, FormWindow* window, SubformRunner run) {
  if (HandleByteSize(object) < int32_t(sizeof(SubformObject)) || record == nullptr) return;
  int16_t field = 0;
  std::memcpy(&field, *object + offsetof(SubformObject, subformTable), sizeof field);
  // The number comes from the object, so it is checked against the table's field count before the
  // field's type is asked for.
  if (field <= 0 || field > DescriptorFieldCount(table) || FieldTypeOf(table, field) != kFieldSubtable) return;
  Handle subtable = SubtableDescriptor(table, field);
  if (!subtable) return;
  Handle forms = TableFormList(subtable);
  // Counted once before the loop. If the methods leave fewer subrecords than that, NthSubrecord
  // finds none and the loop ends early.
  const int32_t count = SubrecordCount(table, record, field);
  for (int32_t n = 1; n <= count && MethodAbortCode == 0; ++n) {
    RecordBuffer* subrecord = NthSubrecord(table, record, field, n);
    if (!subrecord) break;
    // A subrecord that cannot be made current runs the subform on the one before.
    (void)SetCurrentSubrecord(record, field, subrecord);
    // Pushed before the run, so that the language receives negated table numbers and field
    // references carry the path. The pop below must match it on each pass.
    PushSubtablePath(field);
    const int16_t form = FindSubformByName(object, DefaultInputForm(forms), forms);
    // The runner gets the address of this pass's pointer, so a buffer replaced during the run
    // affects neither the parent record nor the next pass.
    run(subtable, &subrecord, form, tableNumber, event, passThrough, window);
    PopSubtablePath();
  }
  (void)SetCurrentSubrecord(record, field, nullptr);
}

// Passes the event on and uses one form number both for the objects and for the form method. No
// window is passed, so the methods of a subform see none.
void LoadedSubform(Handle subtable, RecordBuffer** subrecord, int16_t form, int16_t tableNumber,
                   int16_t event, int32_t, FormWindow*) {
  RunLoadedFormEventMethods(subtable, subrecord, form, form, tableNumber, event, nullptr, nullptr);
}

// The event is not passed on, because RunFormEventMethods works with kOnLoad throughout. Unlike
// LoadedSubform it hands on the window.
void EventSubform(Handle subtable, RecordBuffer** subrecord, int16_t form, int16_t tableNumber,
                  int16_t, int32_t passThrough, FormWindow* window) {
  RunFormEventMethods(subtable, subrecord, form, passThrough, tableNumber, nullptr, window);
}

// Each call loads a copy that belongs to the caller, who must give it to DisposeObjectList. Null
// means that the number is not in the table's list or that loading failed.
Handle LoadListedForm(Handle table, int16_t number) {
  FormListEntry entry;
  if (!FormEntry(table, number, &entry)) return nullptr;
  return LoadFormObjects(entry.resource, nullptr, true);
}

}  // namespace

void ObjectMethodRef(Handle object, ObjectMethodReference* reference, int16_t tableNumber) {
  // Zeroed first, so that the parts that do not apply to the object's kind, such as the path of a
  // field outside a subtable, read as 0.
  std::memset(reference, 0, sizeof *reference);
  reference->object = object;
  reference->kind = KindOf(object);
  if (reference->kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    const FieldObject* field = ObjectAs<FieldObject>(object);
    reference->fieldNumber = field->fieldNumber;
    const LanguageState* language = CurrentLanguageState();
    if (language->subtablePathLength > 0) {
      // Under a subtable path the caller's table number, made positive, names the table, and the
      // path leads from there to the field.
      reference->tableNumber = tableNumber < 0 ? int16_t(-tableNumber) : tableNumber;
      reference->pathDepth = language->subtablePathLength;
      std::memcpy(reference->path, language->subtablePath, sizeof reference->path);
    } else {
      // Outside a path the field's own table number wins; the caller's is used when the field
      // holds 0.
      reference->tableNumber = field->tableNumber != 0 ? field->tableNumber : tableNumber;
    }
  } else if (reference->kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject))) {
    const VariableObject* variable = ObjectAs<VariableObject>(object);
    std::memcpy(reference->variableName, variable->variableName, sizeof reference->variableName);
    // The first byte is the length: 40 becomes 31, and the name is read as its first 31
    // characters.
    if (reference->variableName[0] > 31) reference->variableName[0] = 31;
    reference->interprocess = variable->interprocess;
  }
}

void RunLoadedFormEventMethods(Handle table, RecordBuffer** record, int16_t objectsForm,
                               int16_t methodForm, int16_t tableNumber, int16_t event,
                               Handle form, FormWindow* window) {
  FormRunState* state = CurrentFormRunState();
  RecordBuffer* none = nullptr;
  // A caller without a record gets a local null pointer in its place, so *record can be read
  // everywhere below.
  if (record == nullptr) record = &none;
  // Stays true when the object part is skipped, so a call with objectsForm 0 can still run the
  // table and form methods of methodForm.
  bool ok = true;
  int16_t effective = event;
  if (objectsForm > 0 || state->dialogFormMode) {
    MethodAbortCode = 0;
    Handle loaded = nullptr;
    // A form handed in by the caller is used as it is and not freed. Only a form loaded here is
    // remembered in loaded and disposed of.
    if (!form && objectsForm > 0) form = loaded = LoadListedForm(table, objectsForm);
    // The form itself must have the event; otherwise neither its objects' methods nor the table
    // and form methods below are run.
    ok = form != nullptr && ObjectHasEvent(form, event, &effective);
    if (ok) {
      const RunSetting s{table, record, form, 0, tableNumber, window, false, ChainPush::kObjectMethod, objectsForm};
      // The window's form is turned to page 0 for the walk and back to the current page
      // afterwards.
      if (window) FormPageObjects(form, 0);
      ForEachPageObject(form, [&](Handle object) {
        const uint8_t kind = KindOf(object);
        if (kind == kObjField || kind == kObjVariable) {
          RunObjectMethod(object, event, s);
        } else if (kind == kObjSubform) {
          // Included subforms are run without a window, even when the outer form has one.
          RunIncludedSubform(object, table, *record, tableNumber, event, 0, nullptr, LoadedSubform);
        }
      });
      if (window) FormPageObjects(form, window->currentPage);
    }
    // Freeing the loaded form's objects once the methods ran.
    if (loaded) (void)DisposeObjectList(loaded);
  }
  if (state->dialogFormMode) {
    // A dialog form has no table or form list: its window holds the method.
    if (window && window->formCode) {
      const ObjectMethodReference* saved = state->runningObjectMethod;
      state->runningObjectMethod = nullptr;
      const FormShellHooks& shell = FormShell();
      if (shell.callChainPushItem) shell.callChainPushItem(table, 0);
      Execute(window->formCode, window->formCodeCount, table, nullptr, form, 0, 1, effective, window,
              false, window->formCodeId);
      if (shell.callChainPop) shell.callChainPop();
      state->runningObjectMethod = saved;
    }
    // A dialog ends here, so the table and form list below are not consulted for it.
    return;
  }
  if (methodForm < 1 || !ok) return;
  // The change bits are cleared between the object methods, which still see them, and the table
  // and form methods, which do not.
  if (*record) ClearEventChangeBits(*record);
  if (TableMethodInForms && table && DescGet16(table, kDescMethodId) != 0)
    RunContextMethod(DescGet16(table, kDescMethodId), true, 0, table, record, nullptr, tableNumber,
                     effective, window);
  FormListEntry entry;
  if (FormEntry(table, methodForm, &entry) && entry.method != 0)
    RunContextMethod(entry.method, false, methodForm, table, record, nullptr, tableNumber, effective,
                     window);
}

// Runs the load event for one listed form. It always works on a copy loaded here, while objectList
// is what the language is given; passThrough is merely handed down to included subforms.
void RunFormEventMethods(Handle table, RecordBuffer** record, int16_t formNumber,
                         int32_t passThrough, int16_t tableNumber, Handle objectList,
                         FormWindow* window) {
  RecordBuffer* none = nullptr;
  if (record == nullptr) record = &none;
  Handle form = LoadListedForm(table, formNumber);
  int16_t effective = kOnLoad;
  // A form without the load event runs nothing, but its copy must still be freed.
  if (!form || !ObjectHasEvent(form, kOnLoad, &effective)) {
    // Freeing the loaded form's objects.
    if (form) (void)DisposeObjectList(form);
    return;
  }
  // The marker turns into null for the methods, yet window keeps it, because it also suppresses
  // the table method further down.
  FormWindow* shown = window == kNoWindowNoTableMethod ? nullptr : window;
  MethodAbortCode = 0;
  const RunSetting s{table, record, objectList, uint8_t(objectList != nullptr), tableNumber, shown, false,
                     ChainPush::kObjectMethod, formNumber};
  ForEachPageObject(form, [&](Handle object) {
    const uint8_t kind = KindOf(object);
    if (kind == kObjField || kind == kObjVariable) {
      RunObjectMethod(object, kOnLoad, s);
    } else if (kind == kObjSubform) {
      RunIncludedSubform(object, table, *record, tableNumber, kOnLoad, passThrough, shown,
                         EventSubform);
    }
  });
  // Freeing the loaded copy fails only on a damaged chain, which the next load reports.
  (void)DisposeObjectList(form);
  // The copy is gone by now; what follows needs just the table and the form's number.
  if (*record) ClearEventChangeBits(*record);
  // The table method is skipped for the marker value and for a window in list mode, while the form
  // method below runs in both cases.
  if (window != kNoWindowNoTableMethod && TableMethodInForms && !(shown && shown->listMode) && table &&
      DescGet16(table, kDescMethodId) != 0)
    RunContextMethod(DescGet16(table, kDescMethodId), true, 0, table, record, nullptr, tableNumber,
                     effective, shown);
  FormListEntry entry;
  if (FormEntry(table, formNumber, &entry) && entry.method != 0)
    RunContextMethod(entry.method, false, formNumber, table, record, nullptr, tableNumber,
                     effective, shown);
}

void RunBandEventMethods(Handle table, RecordBuffer** record, Handle objects, uint8_t objectsGiven,
                         int16_t tableNumber, int16_t event, int16_t top, int16_t bottom,
                         int16_t fieldNumber) {
  RecordBuffer* none = nullptr;
  if (record == nullptr) record = &none;
  MethodAbortCode = 0;
  // A form header is entered at the objects of page 1; any other handle is taken as the first
  // object of a chain.
  Handle object = KindOf(objects) == kObjFormHeader ? FormPageObjects(objects, 1) : objects;
  // The methods are run as ones with a result, but no place for it is set here, so the value is
  // dropped.
  const RunSetting s{table, record, objects, objectsGiven, tableNumber, nullptr, true, ChainPush::kObject, 0};
  for (; object && MethodAbortCode == 0; object = NextOf(object)) {
    const Rect r = ObjectHead(object)->rect;
    // Both edges count as inside: for a band from 100 to 150, an object starting at 150 is run and
    // one starting at 151 is not.
    if (r.top > bottom || r.bottom < top) continue;
    const uint8_t kind = KindOf(object);
    if (kind == kObjField) {
      // A field number of 0 lets all fields and variables in the band run. Any other number picks
      // that field alone and leaves the variables out.
      if (fieldNumber == 0 || fieldNumber == FieldNumberOf(object)) RunObjectMethod(object, event, s);
    } else if (kind == kObjVariable && fieldNumber == 0) {
      RunObjectMethod(object, event, s);
    }
  }
}

uint8_t RunDialogFormLoadMethods(Handle form, Handle formCode, int16_t formCodeCount,
                                 int16_t formCodeId, Handle objectList, FormWindow* window) {
  // The answer 0 means that the form has no load event and nothing ran; 1 means that its methods
  // were started.
  if (!ObjectHasEvent(form, kOnLoad, nullptr)) return 0;
  // A dialog belongs to no table, so the first one serves as the language's context; a database
  // without tables gives null.
  Handle table = TableCount() >= 1 ? TableDescriptorOf(1) : nullptr;
  RecordBuffer* record = nullptr;
  MethodAbortCode = 0;
  const RunSetting s{table, &record, objectList, uint8_t(objectList != nullptr), 1, window, false,
                     ChainPush::kObject, 0};
  FormPageObjects(form, 0);
  ForEachPageObject(form, [&](Handle object) {
    // The object's own mask must hold the load bit before RunObjectMethod makes its usual test.
    // Fields and subforms are passed over in a dialog.
    if (KindOf(object) == kObjVariable && MethodIdOf(object) != 0 &&
        (ObjectEventMask(object) & (uint32_t(1) << kOnLoad)))
      RunObjectMethod(object, kOnLoad, s);
  });
  if (window) FormPageObjects(form, window->currentPage);
  FormRunState* state = CurrentFormRunState();
  const ObjectMethodReference* saved = state->runningObjectMethod;
  // The form's own method is no object method, so the reference is emptied while it runs and
  // restored after the pop.
  state->runningObjectMethod = nullptr;
  const FormShellHooks& shell = FormShell();
  if (shell.callChainPushItem) shell.callChainPushItem(table, 0);
  Execute(formCode, formCodeCount, table, nullptr, objectList, uint8_t(objectList != nullptr), 1,
          kOnLoad, window, false, formCodeId);
  if (shell.callChainPop) shell.callChainPop();
  state->runningObjectMethod = saved;
  return 1;
}
