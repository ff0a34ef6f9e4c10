/*
 * Runs the methods for one form event in a fixed order: the object's own method, the table method,
 * then the form method, followed by a refresh of the values shown. RunFormEvent is the core; the
 * leave, click, keystroke, form-level and drop routines set up form state, pick a method number
 * and subform row, call it and read the outcome back. A RunnerEventPlace says whether the methods
 * work on the main form or on one subform row, and after an event in a row the main form's methods
 * get their turn too. The routines share process-wide state (drawing origin, draw clip, subtable
 * path, event levels, error code), so what is opened or replaced for a run has to be closed or put
 * back in nested order.
 */
#include "forms/runtime/form_event_runner.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/object_defaults.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

FormKeySettings KeySettings = {};
uint8_t KeyCharMapSwitch = 0;
// Carries an answer out of the methods of a click: RunClickEvent zeroes it before the run and
// copies it to the context's work field afterwards.
int16_t MethodResultCode = 0;
uint8_t PendingKeyByte = 0;

namespace {

bool RunnerInDialog() { return FormShell().inDialogContext && FormShell().inDialogContext(); }
bool RunnerWeb() { return FormShell().webProcess && FormShell().webProcess(); }

uint8_t RunnerKindOf(Handle object) {
  // Form-level codes such as -1 travel in a Handle, so a negative value is answered with kind 0
  // before anything is dereferenced. The size test then keeps the kind from being read out of a
  // block shorter than an object head.
  if (reinterpret_cast<intptr_t>(object) < 0) return 0;
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(FormObjectHead)) ? ObjectHead(object)->kind
                                                                                        : 0;
}

void UseRunnerPort(const FormWindow* form) {
  if (form->window) SetCurrentPort(&form->window->port);
}

void ClipRunner(const FormWindow* form, const Rect& r) {
  if (form->window) ClipToRect(&r);
}

// The language's table number: negated under a subtable path.
int16_t RunnerLanguageTable(int16_t tableNumber) {
  // The sign is dropped first, so the result depends on the path alone: table 5 or -5 gives 5 with
  // an empty path and -5 while a subtable path is in force.
  const int16_t n = tableNumber < 0 ? int16_t(-tableNumber) : tableNumber;
  return CurrentLanguageState()->subtablePathLength > 0 ? int16_t(-n) : n;
}

// Where the methods of one event run: the main form or one subform row.
struct RunnerEventPlace {
  Handle table;
  RecordBuffer* record;
  int16_t tableNumber;  // of the records reached (a subtable's: the main table)
  Handle objects;
  Handle header;        // whose event mask decides the form method
  Handle formCode;
  int16_t formCodeCount;
  int16_t formCodeId;
  Handle tableCode;
  int16_t tableCodeCount;
  int16_t tableCodeId;
  int16_t formIndex;    // for the call chain
  Rect band;            // DrawClipRect while the methods run
  Rect clip;
  int16_t originH;
  int16_t originV;
  // Set when RunnerRowPlace pushed a subtable path. RunFormEvent must then pop it, after the last
  // RunnerRecomputeRecord for this place.
  bool pushedPath;
  bool related;         // a related table's row
};

// A null table or record falls back to the form's own. The origin is the negated scroll, so a form
// scrolled down by 40 draws with originV -40, and the band equals the clip because the whole form
// is one place.
RunnerEventPlace RunnerMainPlace(FormWindow* form, Handle table, RecordBuffer* record) {
  RunnerEventPlace p{};
  p.table = table ? table : form->table;
  p.record = record ? record : static_cast<RecordBuffer*>(form->record);
  p.tableNumber = form->tableNumber;
  p.objects = form->objects;
  p.header = form->formHeader;
  p.formCode = form->formCode;
  p.formCodeCount = form->formCodeCount;
  p.formCodeId = form->formCodeId;
  p.tableCode = form->tableCode;
  p.tableCodeCount = form->tableCodeCount;
  p.tableCodeId = form->tableCodeId;
  p.formIndex = form->formNumber;
  p.clip = form->listMode ? form->listContentRect : form->contentRect;
  p.band = p.clip;
  p.originH = int16_t(-form->scrollH);
  p.originV = int16_t(-form->scrollV);
  return p;
}

bool RunnerRowPlace(FormWindow* form, int16_t index, int32_t row, RunnerEventPlace* p) {
  SubformEntry entry;
  // These refusals come before any path is pushed, so a false return leaves the caller nothing to
  // undo.
  if (!GetSubformEntry(form, index, &entry) || !entry.areaObject ||
      HandleByteSize(entry.areaObject) < int32_t(sizeof(SubformObject)))
    return false;
  const SubformObject* area = ObjectAs<SubformObject>(entry.areaObject);
  const Rect r = area->head.rect;
  // A negative row, meaning the whole subform, is placed like row 0. For row 7 with firstRow 5,
  // row height 20, area top 100, scrollV 30 and header height 15, shown is 2, originV is 100 + 40
  // - 30 = 110, and the band runs from 125 to 145.
  const int32_t shown = (row < 0 ? 0 : row) - entry.firstRow;
  *p = RunnerEventPlace{};
  p->table = entry.table;
  p->record = static_cast<RecordBuffer*>(entry.rowRecord);
  p->objects = entry.detailObjects;
  p->header = entry.detailObjects;
  p->formCode = entry.detailCode;
  p->formCodeCount = entry.detailCodeCount;
  p->formCodeId = entry.detailCodeId;
  p->tableCode = entry.tableCode;
  p->tableCodeCount = entry.tableCodeCount;
  p->tableCodeId = entry.tableCodeId;
  p->formIndex = entry.detailFormIndex;
  // The detail form's objects lie below its header marker: the row's origin
  // is the area's top plus the rows above, its band starts under the header.
  // A row far from the first shown stays out of view rather than wrapping
  // round 16 bits into it.
  auto coordinate = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, -32767, 32767)); };
  p->originH = int16_t(r.left - form->scrollH);
  p->originV = coordinate(int64_t(r.top) + int64_t(shown) * entry.rowHeight - form->scrollV);
  const int16_t bandTop = coordinate(int64_t(p->originV) + entry.headerHeight);
  Rect band{bandTop, p->originH, coordinate(int64_t(bandTop) + entry.rowHeight), int16_t(r.right - form->scrollH)};
  // The band may not reach into the footer. With the area's bottom at 180, a footer of 10 and
  // scrollV 30 the limit is 140, so a band of 125 to 145 is cut to 125 to 140. The clip below
  // stays the whole area, header and footer included.
  const int16_t limit = int16_t(r.bottom - entry.footerHeight - form->scrollV);
  if (band.bottom > limit) band.bottom = limit;
  p->band = band;
  p->clip = Rect{int16_t(r.top - form->scrollV), int16_t(r.left - form->scrollH), int16_t(r.bottom - form->scrollV),
                 int16_t(r.right - form->scrollH)};
  // A positive subformTable is a subtable of the form's own table: the main table number stays and
  // the subtable is reached through the pushed path. A negative one names a related table, so -3
  // gives table number 3 with no path.
  if (area->subformTable > 0) {
    p->tableNumber = form->tableNumber;
    PushSubtablePath(area->subformTable);
    p->pushedPath = true;
  } else {
    p->tableNumber = int16_t(-area->subformTable);
    p->related = true;
  }
  return true;
}

// The place's record again, after a method.
void RunnerRecomputeRecord(FormWindow* form, int16_t index, RunnerEventPlace* p) {
  RecordBuffer* record = nullptr;
  RecordBuffer* parent = nullptr;
  // Methods can change which record is current, so the place's record is looked up again through
  // the table number and the subtable path. The path the methods ran under must still be in force
  // here. When the lookup fails, the place and the form keep the record they had.
  if (!ResolveSubtablePath(&record, &parent, p->tableNumber, form)) return;
  p->record = record;
  if (index > 0) {
    SubformEntry entry;
    if (!GetSubformEntry(form, index, &entry)) return;
    // The entry is a local copy, so the new record reaches the form only through PutSubformEntry.
    // For a related table the change counter is stored along with it, so that record and stamp
    // belong together.
    entry.rowRecord = record;
    if (p->related) {
      TableState* state = CurrentTableState(p->tableNumber);
      if (state) entry.selectionStamp = state->changeCounter;
    }
    PutSubformEntry(form, index, entry);
  } else {
    form->record = record;
  }
}

void RunnerSetOrigin(const RunnerEventPlace& p) {
  FormOriginH = p.originH;
  FormOriginV = p.originV;
}

void RunnerRunCode(Handle code, int16_t count, int16_t id, const RunnerEventPlace& p, bool withRecord, bool withResult,
             int16_t event, FormWindow* form) {
  if (!code) return;
  // Without withRecord the code gets neither table nor record, though it still gets the object
  // list and the table number. The form's port is set again afterwards because the method may have
  // left another one current.
  RunMethodCode(code, count, withRecord ? p.table : nullptr, withRecord ? p.record : nullptr, p.objects,
                uint8_t(p.objects != nullptr), RunnerLanguageTable(p.tableNumber), event, form, withResult, id);
  UseRunnerPort(form);
}

// Steps 4 to 8 for the form's table and form methods of one place.
void RunnerRunPlaceMethods(FormWindow* form, int16_t index, RunnerEventPlace* p, int16_t event) {
  int16_t effective = event;
  // One event mask decides for both the table and the form method. ObjectHasEvent can replace the
  // event number through its last argument, and the methods are given that effective number rather
  // than the one passed in.
  if (!p->header || !ObjectHasEvent(p->header, event, &effective)) return;
  FormRunState* state = CurrentFormRunState();
  const ObjectMethodReference* saved = state->runningObjectMethod;
  // No object's method is running during the table and form methods, so the reference is cleared
  // for them and the caller's is put back at the end.
  state->runningObjectMethod = nullptr;
  const FormShellHooks& shell = FormShell();
  if (TableMethodInForms && !form->listMode && !RunnerInDialog() && p->tableCode) {
    if (shell.callChainPushContext) shell.callChainPushContext(p->table);
    RunnerSetOrigin(*p);
    RunnerRunCode(p->tableCode, p->tableCodeCount, p->tableCodeId, *p, true, false, effective, form);
    if (shell.callChainPop) shell.callChainPop();
    // The table method may have moved to another record. The place is brought up to date here so
    // that the form method below starts from the current one.
    RunnerRecomputeRecord(form, index, p);
  }
  if (p->formCode) {
    if (shell.callChainPushItem) shell.callChainPushItem(p->table, p->formIndex);
    RunnerSetOrigin(*p);
    RunnerRunCode(p->formCode, p->formCodeCount, p->formCodeId, *p, true, false, effective, form);
    if (shell.callChainPop) shell.callChainPop();
    RunnerRecomputeRecord(form, index, p);
  }
  state->runningObjectMethod = saved;
}

// Opens the event level that the refresh after the methods closes, then
// prepares the values the place shows.
void RunnerPrepareValues(const RunnerEventPlace& p) {
  // Each call opens one event level, which a later RunnerRefreshPlace has to close. Main form and
  // row are therefore prepared in one order and refreshed in the reverse.
  BeginEventLevel(p.objects, p.table, p.record);
  const FormRunTimeServices& services = FormRunTime();
  if (services.prepareObjectValues) services.prepareObjectValues(p.objects, p.table, p.record);
}

void RunnerRefreshPlace(FormWindow* form, const RunnerEventPlace& p) {
  const FormRunTimeServices& services = FormRunTime();
  RunnerSetOrigin(p);
  CurrentFormRunState()->drawClip = p.band;
  ClipRunner(form, p.clip);
  // The refresh closes the level the place's prepare step opened; without
  // one the level is closed here.
  if (services.refreshFormValues)
    services.refreshFormValues(form, p.objects, p.table, p.record, form->entryObject, form->entryEditor,
                               p.tableNumber);
  else
    EndEventLevel();
}

// Step 8: after the methods of a place.
void RunnerAfterMethods(FormWindow* form, const RunnerEventPlace& p, bool wasValidating) {
  if (!RunnerWeb() && FormRunTime().refreshAfterRecordChange)
    FormRunTime().refreshAfterRecordChange(!wasValidating, form);
  // Cleared before the refresh, so the values are redrawn with the form no longer marked as
  // running a method. A transient error left by the methods is dropped here as well; other error
  // codes stay.
  form->methodRunning = 0;
  CurrentFormRunState()->drawClip = p.band;
  if (RuntimeErrorCode == kTransientErrorCode) RuntimeErrorCode = 0;
  RunnerRefreshPlace(form, p);
}

uint8_t RunnerActiveObjectType(Handle object) {
  return RunnerKindOf(object) == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject))
             ? ObjectAs<VariableObject>(object)->displayType
             : 0;
}

}  // namespace

uint8_t KeyCharMap(uint8_t c) {
  // Plain letters are folded whatever KeyCharMapSwitch holds, so 'q' becomes 'Q'. With a non-zero
  // switch, bytes above the ASCII range come back unchanged.
  if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
  if (KeyCharMapSwitch == 0 && c >= 0x88 && c <= 0x9F) {
    // Accented lower-case letters of the Mac set compare as their bases.
    static const uint8_t kBase[24] = {'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I',
                                      'I', 'I', 'I', 'N', 'O', 'O', 'O', 'O', 'O', 'U', 'U', 'U'};
    return kBase[c - 0x88];
  }
  return c;
}

void RunFormEvent(Handle table, RecordBuffer* record, int16_t methodNumber, int16_t subformIndex, int32_t row,
                  Handle object, int16_t event, Handle eventObject, FormWindow* form) {
  (void)eventObject;
  // Step 1.
  Str31 nameBefore;
  // Two copies of the object name are kept: this one from before the event and nameAfterStep1 once
  // the object's name is in place. Step 12 chooses between them.
  std::memcpy(nameBefore, form->objectName, sizeof nameBefore);
  const ProcessSubtablePath processPath;
  // The process's path was captured just above, before the form's path replaces it, because step
  // 10 restores from that copy. A row event keeps the path it was called with, and RunnerRowPlace
  // adds to it where needed.
  if (subformIndex == 0) UseFormSubtablePath(form);
  const intptr_t code = reinterpret_cast<intptr_t>(object);
  // The object argument can be one of three codes instead of a handle. The code picks the event
  // and the object becomes null, so that no later step dereferences it and only the table and form
  // methods can run.
  if (code == kFormLevelCode11 || code == kFormLevelCode12 || code == kFormLevelCode) {
    event = code == kFormLevelCode11 ? 11 : code == kFormLevelCode12 ? 12 : kEventFormLevel;
    object = nullptr;
  }
  int16_t button = 0;
  if (RunnerKindOf(object) == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject))) {
    const VariableObject* v = ObjectAs<VariableObject>(object);
    std::memcpy(form->objectName, v->head.name, sizeof form->objectName);
    // The first byte is the length, and a Str31 has room for 31 characters, so a longer count
    // would make readers run past the end.
    if (form->objectName[0] > 31) form->objectName[0] = 31;
    button = v->displayType != 0 ? 1 : v->modified;
  }
  Str31 nameAfterStep1;
  std::memcpy(nameAfterStep1, form->objectName, sizeof nameAfterStep1);
  // Step 2.
  const bool wholeSubform = subformIndex > 0 && row < 0;
  const int16_t savedH = FormOriginH;
  const int16_t savedV = FormOriginV;
  UseRunnerPort(form);
  // Step 3.
  RunnerEventPlace place{};
  bool inRow = false;
  if (subformIndex > 0 && RunnerRowPlace(form, subformIndex, row, &place)) {
    inRow = true;
    form->inSubformMethod = 1;
  } else {
    // Also taken when a subform row was asked for but its entry or area cannot be used. The index
    // then becomes 0, so the rest of the run treats the event as one of the main form.
    place = RunnerMainPlace(form, table, record);
    subformIndex = 0;
  }
  RunnerSetOrigin(place);
  CurrentFormRunState()->drawClip = place.band;
  ClipRunner(form, place.clip);
  // Step 4.
  RuntimeErrorCode = 0;
  // For a row the main form's level is opened first and the row's inside it. Step 8 closes them
  // the other way round, the row's in RunnerAfterMethods and then the main form's.
  if (inRow) RunnerPrepareValues(RunnerMainPlace(form, nullptr, nullptr));
  RunnerPrepareValues(place);
  SnapshotFormState(true, form);
  form->methodRunning = 1;
  const bool wasValidating = form->validating != 0;
  // Step 5: the object's own method.
  FormRunState* state = CurrentFormRunState();
  int16_t effective = event;
  // An object without a method, or one that does not take this event, skips only this step. The
  // table and form methods still get the event, and they test the original number against their
  // own mask.
  if (object && methodNumber != 0 && ObjectHasEvent(object, event, &effective)) {
    int16_t count = 0;
    Handle code = LoadFormCCQZ(methodNumber, &count, nullptr);
    if (code) {
      const ObjectMethodReference* saved = state->runningObjectMethod;
      // The reference lives on this stack frame and is reachable through the run state, so the
      // saved pointer must be back before the block ends.
      ObjectMethodReference reference;
      ObjectMethodRef(object, &reference, place.tableNumber);
      state->runningObjectMethod = &reference;
      const FormShellHooks& shell = FormShell();
      if (shell.callChainPushObject) shell.callChainPushObject(place.table, place.objects, object);
      form->validating = 1;
      // An event for the whole subform (row below 0) has no single row to work on, so the method
      // runs without a record and without returning a result.
      RunnerRunCode(code, count, methodNumber, place, !wholeSubform, !wholeSubform, effective, form);
      form->validating = uint8_t(wasValidating);
      if (shell.callChainPop) shell.callChainPop();
      state->runningObjectMethod = saved;
      MemDisposeHandleList(&code, &count);
    }
  }
  // Step 6.
  RunnerRecomputeRecord(form, subformIndex, &place);
  // Step 7.
  RunnerRunPlaceMethods(form, subformIndex, &place, event);
  // Step 8.
  if (place.pushedPath) PopSubtablePath();
  // Any path pushed for the row is popped by now: steps 6 and 7 needed it to find the record, and
  // step 9 must start from the path the caller had.
  RunnerAfterMethods(form, place, wasValidating);
  if (inRow) RunnerRefreshPlace(form, RunnerMainPlace(form, nullptr, nullptr));
  // Step 9: the main form hears of a row's event too.
  if (inRow) {
    form->inSubformMethod = 0;
    // Tested before anything is set up, so a main form that does not take this event causes no
    // second round of snapshot, methods and refresh.
    if (form->formHeader && ObjectHasEvent(form->formHeader, event, nullptr)) {
      RunnerEventPlace main = RunnerMainPlace(form, nullptr, nullptr);
      const ProcessSubtablePath rowPath;
      UseFormSubtablePath(form);
      RunnerSetOrigin(main);
      CurrentFormRunState()->drawClip = main.band;
      ClipRunner(form, main.clip);
      RuntimeErrorCode = 0;
      RunnerPrepareValues(main);
      SnapshotFormState(true, form);
      form->methodRunning = 1;
      const uint8_t validating = form->validating;
      // The main form's methods run as validating whatever the row's state was, and
      // RunnerAfterMethods is told true, so refreshAfterRecordChange receives false in this round.
      form->validating = 1;
      RunnerRunPlaceMethods(form, 0, &main, event);
      form->validating = validating;
      RunnerAfterMethods(form, main, true);
      // The main form is refreshed once more; its level of its own keeps
      // the caller's level open.
      PushEventLevel();
      RunnerRefreshPlace(form, main);
      rowPath.Restore();
    }
  }
  // Step 10.
  FormOriginH = savedH;
  FormOriginV = savedV;
  if (FormRunTime().flushPendingWindow) FormRunTime().flushPendingWindow();
  // Tests the index as it stands now, so a row event that fell back to the main form in step 3
  // gets its path restored here too.
  if (subformIndex == 0) processPath.Restore();
  // Step 11.
  if (RunnerInDialog() && form->filterProc && form->dialog) {
    auto callback = reinterpret_cast<FormDialogCallback>(form->filterProc);
    // Stands in when the dialog supplied no data, so the callback receives a zeroed value instead
    // of null. It is gone once this function returns, so the callback must not keep its address.
    uint8_t temporary[kTaggedValueSize] = {};
    callback(form->objectName, form->dialog, form->filterData ? form->filterData : temporary, form->objectName, event,
             button);
  }
  // Step 12.
  switch (event) {
    case kEventClick: case kEventDoubleClick: case kEventKeyBefore: case 19: case kEventDataChange:
      // After these events the object's name stays in the form, and anything the methods wrote
      // over it is undone. After other events, such as a leave, the name from before the event
      // returns.
      std::memcpy(form->objectName, nameAfterStep1, sizeof form->objectName);
      break;
    default:
      std::memcpy(form->objectName, nameBefore, sizeof form->objectName);
      break;
  }
}

void RunWholeFormEvent(FormEventContext* context, int16_t event) {
  FormWindow* form = context->formWindow;
  // With no object and method number 0 the object step is skipped, so only the table and form
  // methods can run.
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), 0, 0, -1, nullptr, event, nullptr, form);
}

void AddFormEventHandlers(FormRunHandlers* handlers) {
  // Fills in just these three handlers and leaves the rest of the structure as the caller had it.
  handlers->runFormEvent = RunWholeFormEvent;
  handlers->deliverDrop = DeliverDrop;
  handlers->releaseFormObjects = [](FormWindow* form) {
    ReleaseFormObjects(form->table, form->formHeader ? form->formHeader : form->objects);
  };
}

namespace {

int16_t RunnerObjectMethodNumber(Handle object) {
  switch (RunnerKindOf(object)) {
    case kObjField:
      return HandleByteSize(object) >= int32_t(sizeof(FieldObject)) ? ObjectAs<FieldObject>(object)->methodId : 0;
    case kObjVariable:
      return HandleByteSize(object) >= int32_t(sizeof(VariableObject)) ? ObjectAs<VariableObject>(object)->methodId
                                                                         : 0;
    default:
      return 0;
  }
}

// The row of the focus subform: the current row of a related table, the
// position of the current subrecord of a subtable.
int32_t RunnerFocusRow(FormWindow* form, int16_t* index) {
  *index = SubformEntryOfArea(form, form->entrySubform);
  // Without a usable entry both results fall back, index to 0 and row to -1, and the event is then
  // handled as one of the main form. A row of -1 with a valid index means the whole subform
  // instead.
  SubformEntry entry;
  if (!GetSubformEntry(form, *index, &entry)) {
    *index = 0;
    return -1;
  }
  const int16_t reference =
      HandleByteSize(entry.areaObject) >= int32_t(sizeof(SubformObject)) ? ObjectAs<SubformObject>(entry.areaObject)->subformTable : 0;
  if (reference < 0) return entry.currentRow;
  RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
  if (!record || reference == 0) return -1;
  RecordBuffer* current = CurrentSubrecord(record, reference);
  RecordBuffer* first = nullptr;
  GetSubtableField(form->table, record, reference, &first);
  // The row is the position along the shown links, counted from 0: if the current subrecord is
  // third in the chain, the result is 2. A current subrecord that is not in the chain gives -1.
  int32_t n = 0;
  for (RecordBuffer* r = first; r; r = r->shown, ++n)
    if (r == current) return n;
  return -1;
}

void RunnerPrepareRecords(FormWindow* form) {
  MarkRecordsForDrawing(form->table, static_cast<RecordBuffer*>(form->record), form);
}

}  // namespace

void RunLeaveEvent(int32_t key, Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  RunnerPrepareRecords(form);
  // Both flags are saved rather than simply cleared afterwards, because a leave can occur while
  // another event has already set them.
  const uint8_t flag = form->eventFlag;
  form->eventFlag = 1;
  FormRunState* state = CurrentFormRunState();
  const uint8_t losing = state->losingFocus;
  state->losingFocus = 1;
  // The key holds the subform index in its upper 16 bits and the row in the lower: 0x00020005 is
  // row 5 of subform 2. With index 0 the row is ignored and -1 is passed on.
  const int16_t index = int16_t(uint32_t(key) >> 16);
  const int16_t row = int16_t(key & 0xFFFF);
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), RunnerObjectMethodNumber(object), index,
               index > 0 ? row : -1, object, kEventLeave, nullptr, form);
  state->losingFocus = losing;
  form->eventFlag = flag;
}

void RunClickEvent(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (form->listEditing) return;
  RunnerPrepareRecords(form);
  MethodResultCode = 0;
  // At form level: no object, so the table and form methods get event 4
  // (the object code -1 would turn it into event 10).
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), 0, 0, -1, nullptr, kEventClick,
               context->hitObject, form);
  context->work = MethodResultCode;
  // A result of 3 from the methods withdraws a pending request to close the form.
  if (MethodResultCode == 3) form->closeRequested = 0;
}

bool RunKeystrokeEvent(int32_t keyAccepted, bool after, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const int16_t event = after ? kEventKeyAfter : kEventKeyBefore;
  Handle object = form->entryObject;
  // An object that does not take the event has no say, so the key's state comes back as it was
  // given.
  if (!object || !ObjectHasEvent(object, event, nullptr)) return keyAccepted != 0;
  // Published in the form before the run so that methods can change it. The value found there
  // afterwards is the answer, which lets a method refuse a key that was accepted or the reverse.
  form->keyAccepted = keyAccepted;
  int16_t index = 0;
  const int32_t row = form->entrySubform ? RunnerFocusRow(form, &index) : -1;
  RunnerPrepareRecords(form);
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), RunnerObjectMethodNumber(object), index,
               index > 0 ? row : -1, object, event, nullptr, form);
  return form->keyAccepted != 0;
}

void RunFormLevelEvent(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  // The entry is confirmed before any method runs, and the pending key byte is cleared so that the
  // methods do not find one left from earlier.
  if (FormRunTime().confirmEntryValue) FormRunTime().confirmEntryValue(context);
  PendingKeyByte = 0;
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), 0, 0, -1, FormLevelObject(kFormLevelCode),
               kEventFormLevel, nullptr, form);
}

void DeliverDrop(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  FormDropRecord& drop = form->dropRecord;
  const FormRunTimeServices& services = FormRunTime();
  Handle object = drop.dropObject;
  if (!object) return;
  // An object of display type 10 or 11 is told of the drop directly, before its method runs. The
  // method gets the drop event either way.
  if (RunnerKindOf(object) == kObjVariable && (RunnerActiveObjectType(object) == 10 || RunnerActiveObjectType(object) == 11) &&
      services.sendAreaEventToObject)
    services.sendAreaEventToObject(form, object, 1, kAreaDropEvent, &drop);
  int16_t index = 0;
  int32_t row = -1;
  if (drop.dropArea) {
    index = SubformEntryOfArea(form, drop.dropArea);
    SubformEntry entry;
    if (GetSubformEntry(form, index, &entry)) {
      row = entry.currentRow;
      const int16_t reference = HandleByteSize(entry.areaObject) >= int32_t(sizeof(SubformObject))
                                    ? ObjectAs<SubformObject>(entry.areaObject)->subformTable
                                    : 0;
      // The drop is delivered to the row that was current before.
      if (reference > 0 && entry.rowRecord && form->record)
        (void)SetCurrentSubrecord(static_cast<RecordBuffer*>(form->record), reference,
                            static_cast<RecordBuffer*>(entry.rowRecord));
    } else {
      index = 0;
    }
  }
  // Zeroed just before the run, so a non-zero value afterwards means that this drop changed
  // something and the form needs a refresh.
  FormChanges.pendingFormFlags = 0;
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), RunnerObjectMethodNumber(object), index, row, object,
               kEventDrop, nullptr, form);
  if (FormChanges.pendingFormFlags) form->needsRefresh = 1;
}

bool SendEventToEntryArea(FormEventContext* context, int16_t areaEvent) {
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  const uint8_t type = RunnerActiveObjectType(object);
  // The return value says whether the entry object is an area, not whether the event was handled:
  // true comes back even when no service is installed to receive it.
  if (type != 10 && type != 11) return false;
  const int16_t savedH = FormOriginH;
  const int16_t savedV = FormOriginV;
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  CurrentFormRunState()->drawClip = form->contentRect;
  if (FormRunTime().sendAreaEventToObject)
    FormRunTime().sendAreaEventToObject(form, object, 1, areaEvent, nullptr);
  FormOriginH = savedH;
  FormOriginV = savedV;
  return true;
}

void BuildSpecialKeySet(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  auto add = [form](uint16_t c) {
    // A key setting of 0 adds nothing, and 255 is the last character the set can hold.
    if (c == 0 || c > 255) return;
    // One bit per character: 13 is bit 5 of byte 1. Bits are only ever added here, so keys already
    // in the set remain.
    form->specialKeys[c / 8] = uint8_t(form->specialKeys[c / 8] | (1u << (c % 8)));
  };
  add(3);
  add(9);
  add(13);
  add(KeySettings.subformKey);
  add(KeySettings.acceptKey);
  add(KeySettings.cancelKey);
  for (Handle o = form->objects; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    if (RunnerKindOf(o) != kObjVariable || HandleByteSize(o) < int32_t(sizeof(VariableObject))) continue;
    const VariableObject* v = ObjectAs<VariableObject>(o);
    if (v->displayType == 10 || v->displayType == 11) continue;  // areas keep other bytes there
    // Shortcuts enter the set folded, 'q' as 'Q', so a typed character has to go through
    // KeyCharMap as well before it is looked up.
    if (v->typeByte1 != 0) add(KeyCharMap(v->typeByte1));
  }
}

bool HelpKey(FormWindow* form, const EventRecord& key, int16_t modifiers) {
  if (form->dialog || CurrentFormRunState()->dialogFormMode) return false;
  const FormRunTimeServices& services = FormRunTime();
  if (!services.showHelpForKey) return false;
  const uint8_t character = uint8_t(key.message & 0xFF);
  const uint8_t keyCode = uint8_t((key.message >> 8) & 0xFF);
  int16_t code = character;
  // Character 16 is told apart by its key code: a message of 0x7A10 has key code 122 and keeps
  // code 16, while any other key code with this character passes 0.
  if (character == 16) code = keyCode == 122 ? 16 : 0;
  return services.showHelpForKey(character, code, modifiers, form);
}

void FormUpdateHook(FormWindow* form, WindowPtr window) {
  // An update that comes too early is only noted in updatePending. Once the form is ready, an
  // update event is built on the stack and goes through the normal entry, with the window pointer
  // as its message.
  if (!form->readyForEvents) {
    form->updatePending = 1;
    return;
  }
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(window);
  FormHandleEvent(form, &update);
}

void FormEventHook(FormWindow* form, EventRecord* event) {
  // Unlike an update, an event that arrives before the form is ready is dropped and leaves no
  // mark.
  if (form->readyForEvents) FormHandleEvent(form, event);
}
