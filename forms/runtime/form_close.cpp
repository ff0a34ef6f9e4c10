/*
 * Tears a form window down. CloseFormWindow runs the close methods while the form's objects still
 * exist, stores the window's place, and then has ReleaseOpenedForm free what opening built; a
 * detail window held by the form is closed by a nested call of CloseFormWindow. Fields of the form
 * record are set to null once their handles are freed, because several steps reach the same field
 * and a second pass must find nothing. The rest looks after the entry editor, the copy of its
 * text, and the start of a transaction.
 */
#include <cstddef>
#include <cstring>

#include "engine/engine.h"
#include "forms/dragdrop/drag_info.h"
#include "forms/dragdrop/object_drag.h"
#include "forms/drawing/page_controls.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"

namespace {

constexpr ResType kWindowPositionType = FourCC("POSW");
// Nearly the whole 16-bit coordinate range, so that as a clip it cuts nothing off.
constexpr Rect kWideOpen = {-32767, -32767, 32767, 32767};

// The handle comes by reference, so the caller's own field is null afterwards; a null handle is
// accepted.
void DisposeControl(Handle& control) {
  if (control) DisposeControlRecord(reinterpret_cast<ControlHandle>(control));
  control = nullptr;
}

// List and count are cleared together, so that a second disposal finds an empty list.
void DisposeCode(Handle& code, int16_t& count) {
  if (code) MemDisposeHandleList(&code, &count);
  code = nullptr;
  count = 0;
}

void DisposeObjects(Handle& objects) {
  // Freeing a closing form's objects: nothing is left to answer.
  if (objects) (void)DisposeObjectList(objects);
  objects = nullptr;
}

// Without the hook the answer is no dialog context.
bool InDialogContext() { return FormShell().inDialogContext && FormShell().inDialogContext(); }

// The window's port rectangle in global coordinates.
bool PortGlobalRect(const FormWindow* form, Rect* rect) {
  if (!form->window) return false;
  GrafPtr saved = CurrentPort();
  // The conversion to global coordinates goes by the current port, so the window's port must be
  // current for both corners; the caller's port is put back before returning.
  SetCurrentPort(&form->window->port);
  Point topLeft{form->window->port.portRect.top, form->window->port.portRect.left};
  Point bottomRight{form->window->port.portRect.bottom, form->window->port.portRect.right};
  LocalToGlobalPoint(&topLeft);
  LocalToGlobalPoint(&bottomRight);
  SetCurrentPort(saved);
  *rect = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  return true;
}

// The user's entry of the structure's "POSW" resource of the form.
void SaveWindowPosition(const FormWindow* form) {
  const FormShellHooks& shell = FormShell();
  if ((shell.webProcess && shell.webProcess()) || InDialogContext()) return;
  // Nothing is stored without a structure file, nor while the current resource file index equals
  // the default one.
  if (StructureFileRefNum == 0 || RFCurrentIndex() == RFDefaultIndex()) return;
  Rect rect;
  if (!PortGlobalRect(form, &rect)) return;
  // Without a user hook the entry goes to user 1.
  const int16_t user = shell.userNumber ? shell.userNumber() : 1;
  // The resource is looked up, added and updated in the current resource file, so the structure
  // file is made current here and the previous one put back at the end.
  const int16_t previous = RFUseFile(StructureFileRefNum);
  Handle positions = RFGetResource(kWindowPositionType, form->formResourceId, true);
  bool added = false;
  if (!positions) {
    positions = AllocEmptyHandle();
    // `added` marks a handle this function still owns: it is freed if storing the position or
    // adding the resource fails. A handle that came from the resource file is not freed here.
    added = positions != nullptr;
  }
  if (positions && StoreWindowPosition(positions, user, rect) == 0) {
    if (added) {
      if (RFAddResource(positions, kWindowPositionType, form->formResourceId) != 0) FreeHandle(positions);
    } else {
      // The position is a convenience: a failed write keeps the form where it opened next time.
      (void)RFChangedResource(positions);
    }
    (void)RFUpdateFile(StructureFileRefNum);
  } else if (added) {
    FreeHandle(positions);
  }
  RFUseFile(previous);
}


// The text scroll bars of the field and variable objects of the page.
void ReleaseObjectScrollBars(FormWindow* form) {
  for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next)) {
    size_t offset = 0;
    // The size is tested before the offset is used, since a shorter block has no room for the
    // scroll bar and the read would run past its end.
    if (ObjectHead(o)->kind == kObjField && HandleByteSize(o) >= int32_t(sizeof(FieldObject)))
      offset = offsetof(FieldObject, scrollBar);
    else if (ObjectHead(o)->kind == kObjVariable && HandleByteSize(o) >= int32_t(sizeof(VariableObject)))
      offset = offsetof(VariableObject, scrollBar);
    else
      continue;
    uint64_t bits = 0;
    std::memcpy(&bits, *o + offset, sizeof bits);
    if (bits == 0) continue;
    DisposeControlRecord(reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(bits)));
    // The zero is written back into the object, so that its later disposal does not meet a control
    // that is already gone.
    bits = 0;
    std::memcpy(*o + offset, &bits, sizeof bits);
  }
}

void ReleaseObjectControls(FormWindow* form) {
  if (!form->objectControls) return;
  // The count comes from the size of the block, not from `objectControlCount`: with 8-byte
  // handles, 24 bytes hold three.
  const int32_t count = HandleByteSize(form->objectControls) / int32_t(sizeof(Handle));
  for (int32_t i = 0; i < count; ++i) {
    Handle control;
    std::memcpy(&control, *form->objectControls + i * int32_t(sizeof(Handle)), sizeof control);
    if (!control) continue;
    // The detach handler gets the control while it still exists, so it has to run before the
    // disposal.
    if (FormRun().detachObjectControl) FormRun().detachObjectControl(form, control);
    DisposeControl(control);
  }
  FreeHandle(form->objectControls);
  form->objectControls = nullptr;
  form->objectControlCount = 0;
}

void ReleaseListFieldTexts(FormWindow* form) {
  if (!form->listFieldTexts) return;
  const int32_t count = HandleByteSize(form->listFieldTexts) / int32_t(sizeof(Handle));
  for (int32_t i = 0; i < count; ++i) {
    Handle text;
    std::memcpy(&text, *form->listFieldTexts + i * int32_t(sizeof(Handle)), sizeof text);
    // Boolean fields keep a flag (0 none, 1 true, 2 false), not a text.
    if (reinterpret_cast<uintptr_t>(text) > 2) FreeHandle(text);
  }
  FreeHandle(form->listFieldTexts);
  form->listFieldTexts = nullptr;
}

// Step 5: what an opened form built.
void ReleaseOpenedForm(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormShellHooks& shell = FormShell();
  const FormRunHandlers& run = FormRun();
  if (shell.removeMenuBar) shell.removeMenuBar(form);
  ReleaseEntryTextCopy(form);
  // Entry in a list is ended by the list's own handler and only the filter is freed here;
  // otherwise DisposeEntryEditor frees both the editor and the filter.
  if (form->entryInList) {
    if (run.endListItemEditing) run.endListItemEditing(form);
    if (form->entryFilter) {
      if (run.disposeEntryFilter) run.disposeEntryFilter(form->entryFilter); else FreeHandle(form->entryFilter);
      form->entryFilter = nullptr;
    }
  } else {
    DisposeEntryEditor(form);
  }
  if (form->detailWindow) {
    FormWindow* detail = form->detailWindow;
    // Cleared before the nested close, so that code run by that close cannot reach the dying
    // detail window through this form.
    form->detailWindow = nullptr;
    if (detail->opened) {
      // The nested close needs a context, and a context needs an event; a zeroed one serves. A
      // detail window that never opened is deleted without a close.
      EventRecord event{};
      FormEventContext inner;
      InitFormEventContext(&inner, detail, &event);
      CloseFormWindow(&inner);
    }
    delete detail;
  }
  if (!form->listMode && run.releaseFormObjects) run.releaseFormObjects(form);
  // The disposals below run with the clip wide open, and the clip is narrowed to the window's
  // rectangle once the objects are gone. ClipToRect acts on the current port, so another window's
  // port must not be current here.
  if (form->window && CurrentPort() == &form->window->port) ClipToRect(&kWideOpen);
  if (form->window) {
    for (Handle* bar : {&form->vScrollBar, &form->hScrollBar}) {
      ControlHandle control = reinterpret_cast<ControlHandle>(*bar);
      // A bar that belongs to another window is left alone, and its field keeps its value.
      if (control && control->owner == form->window) DisposeControl(*bar);
    }
  }
  if (form->listEditing) ReleaseListFieldTexts(form);
  ReleaseSubformEntries(form);
  // From here on the dispatch takes the form as not open, since its FormIsOpen tests for -1; this
  // holds even before `opened` is cleared.
  form->subformCount = -1;
  CurrentFormRunState()->subformBeingDrawn = nullptr;
  if (form->areas) FreeHandle(form->areas);
  form->areas = nullptr;
  form->areaCount = 0;
  if (run.detachObjectLists) run.detachObjectLists(form);
  // The page's controls first: an object's scroll bar may be one of them.
  ReleaseBandControls(form);
  ReleaseObjectLists(form->formHeader);
  ReleaseObjectScrollBars(form);
  ReleaseObjectControls(form);
  DisposePageControls(form);
  DisposeCode(form->tableCode, form->tableCodeCount);
  DisposeCode(form->formCode, form->formCodeCount);
  // The objects' drag type sets go before the objects.
  ForgetFormDragTypes(form);
  // The page's objects are the form's own chains; page 0 linked to the page
  // shown would have that page's objects freed twice.
  if (form->formHeader) FormPageObjects(form->formHeader, 0);
  DisposeObjects(form->formHeader);
  // The shown page's chain is only forgotten here, not disposed: it belongs to the objects freed
  // through the header, and a disposal of its own would free them twice.
  form->objects = nullptr;
  DisposeObjects(form->extraObjects);
  if (form->window && CurrentPort() == &form->window->port) ClipToRect(&form->windowRect);
  form->opened = 0;
}

}  // namespace

// Also serves a form that never opened: the methods and step 5 are then skipped, while the
// window's place, marks, menus and registrations are still handled. The methods have to come
// before step 5, which frees the header and code they work with.
void CloseFormWindow(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormShellHooks& shell = FormShell();
  // 1. The form's subtable path is the process's for its methods.
  form->readyForEvents = 0;
  UseFormSubtablePath(form);
  // 2. The close methods; a form that never opened has none to run.
  if (form->opened && form->formHeader) {
    // The run takes the address of the record pointer and may change it, so the result is stored
    // back in the form.
    RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
    RunLoadedFormEventMethods(form->table, &record, form->formNumber, form->formNumber, form->tableNumber,
                              kOnCloseForm, form->formHeader, form);
    form->record = record;
  }
  // 3. The window's place for the user's next opening.
  SaveWindowPosition(form);
  // 4. The process's marks.
  form->lastEntryObject = nullptr;
  if (!InDialogContext() && !form->tableWasInUse && shell.removeTableInUse)
    shell.removeTableInUse(form->tableNumber);
  // 5. What the open step built.
  if (form->opened) ReleaseOpenedForm(context);
  // 6. The window stack and the menus saved at open.
  if (!InDialogContext() && shell.headsProcessStack && shell.headsProcessStack(form)) {
    // Restoring reads the handle, so it comes before the free; the null stored after it keeps the
    // free below from repeating it.
    if (form->savedMenuStates && shell.restoreMenuStates) shell.restoreMenuStates(form->savedMenuStates);
    if (form->savedMenuStates) FreeHandle(form->savedMenuStates);
    form->savedMenuStates = nullptr;
    if (shell.popWindowStack) shell.popWindowStack(form);
  }
  // The saved states belong to the record whether or not they were restored.
  if (form->savedMenuStates) FreeHandle(form->savedMenuStates);
  form->savedMenuStates = nullptr;
  // Queued type-29 objects are the form's own and die with it.
  if (form->objectQueue) FreeHandle(form->objectQueue);
  form->objectQueue = nullptr;
  // 7. Registrations, hooks and what waits for the next event.
  if (shell.removeWindowRegistration) shell.removeWindowRegistration(form);
  form->windowRegistration = 0;
  if (form->openedWhileStopping && shell.formsOpenedWhileStoppingDone) shell.formsOpenedWhileStoppingDone();
  // The event handling shifts the port's origin. It is put back before the pending update below
  // takes the port rectangle, which is expressed in local coordinates.
  if (form->window && CurrentPort() == &form->window->port) SetPortOrigin(0, 0);
  if (shell.removeWindowHooks) shell.removeWindowHooks(form);
  if (form->updatePending) {
    // The pending mark becomes an ordinary invalidation of the whole window, but only while its
    // port is current, since InvalRect works on the current port.
    form->updatePending = 0;
    if (form->window && CurrentPort() == &form->window->port) {
      const Rect whole = form->window->port.portRect;
      InvalRect(&whole);
    }
  }
  form->timerInterval = 0;
  if (form->pendingObject) {
    void* object = form->pendingObject;
    // The object is deleted without being applied. The field is emptied first, so that nothing run
    // by the deletion finds the object again.
    form->pendingObject = nullptr;
    if (FormRun().deletePendingObject) FormRun().deletePendingObject(object);
  }
  // The last drop report goes with the window.
  ForgetDropReport(form);
}

void ReleaseSubformEntries(FormWindow* form) {
  if (form->currentSubrecords) FreeHandle(form->currentSubrecords);
  form->currentSubrecords = nullptr;
  if (!form->subforms) return;
  // Derived from the block's size: a block shorter than one entry gives 0, and only the block
  // itself is freed.
  const int32_t count = HandleByteSize(form->subforms) / int32_t(sizeof(SubformEntry));
  for (int32_t i = 0; i < count; ++i) {
    SubformEntry entry;
    // The entry is a copy, so the disposals below clear only the copy. The stored bytes keep dead
    // handles until the whole table is freed after the loop, and must not be read in between.
    std::memcpy(&entry, *form->subforms + i * int32_t(sizeof(SubformEntry)), sizeof entry);
    DisposeControl(entry.scrollBar);
    DisposeCode(entry.detailCode, entry.detailCodeCount);
    DisposeCode(entry.tableCode, entry.tableCodeCount);
    DisposeObjects(entry.detailObjects);
    DisposeRecordBuffer(entry.table, static_cast<RecordBuffer*>(entry.backupCopy));
  }
  FreeHandle(form->subforms);
  form->subforms = nullptr;
}

// Deactivates the editor before disposing of it, as the handler needs a live editor. Without a
// disposal handler the editor and the filter are freed as plain handles. Both fields end null, so
// a second call finds nothing to dispose.
void DisposeEntryEditor(FormWindow* form) {
  const FormRunHandlers& run = FormRun();
  if (form->entryEditor) {
    if (run.deactivateTextEditor) run.deactivateTextEditor(form->entryEditor);
    if (run.disposeTextEditor) run.disposeTextEditor(form->entryEditor); else FreeHandle(form->entryEditor);
    form->entryEditor = nullptr;
  }
  ReleaseEntryTextCopy(form);
  if (form->entryFilter) {
    if (run.disposeEntryFilter) run.disposeEntryFilter(form->entryFilter); else FreeHandle(form->entryFilter);
    form->entryFilter = nullptr;
  }
}

// The form holds one copy at a time: the previous one is released first, even when no new one can
// be made. The handle returned is the one the form record keeps, so a caller must not free it.
Handle TakeEntryTextCopy(FormWindow* form) {
  ReleaseEntryTextCopy(form);
  if (!form->entryObject || !form->entryEditor || !FormRun().copyEditorText) return nullptr;
  form->entryTextCopy = FormRun().copyEditorText(form->entryEditor);
  if (form->entryTextCopy) form->textCopyHeld = 1;
  return form->entryTextCopy;
}

// The flag tested is the one FormHandleEvent works out at the start of an event. A form owned by
// another process only has its menus updated here; no process is switched.
void EnsureOwnProcess(FormWindow* form) {
  if (!form->ownedByRunningProcess && FormShell().updateProcessMenus) FormShell().updateProcessMenus();
}

// A transaction already open is kept and gives 0, so the result does not tell the caller whether
// this call started one. Otherwise the error of StartTransaction is passed on.
OSErr EnsureTransaction(int32_t) {
  if (InTransaction()) return 0;
  return StartTransaction();
}
