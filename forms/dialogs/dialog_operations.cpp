// Operations on a dialog as a whole: names, focus, pages, the update
// brackets, posted form events, the timer, the size page and the drop report.
// Requests that need the window only store themselves, or do nothing, while
// the dialog is not open.
#include <cstring>

#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/time/clock.h"
#include "platform/tbx/window_records.h"

using namespace dialog_detail;

namespace {

constexpr int32_t kDropNameSize = 80;

// The hierarchical list an active object shows: its variable holds the list's token.
HList* ObjectHList(DialogRecord* d, Handle object) {
  if (!object || ObjectHead(object)->kind != kObjVariable || HandleByteSize(object) < int32_t(sizeof(VariableObject)))
    return nullptr;
  const int32_t n = FindInVariableTable(&d->variables, ObjectAs<VariableObject>(object)->variableName);
  if (n <= 0) return nullptr;
  TaggedValue value;
  ReadVariableValue(VariableEntry(&d->variables, n), &value);
  if (value.tag != kTagLongint) return nullptr;
  return HListFromToken(uint32_t(ValueLongint(&value)));
}

// The variable name an object holds, as an 80-byte name.
void ObjectVariableName(Handle object, StringPtr name) {
  name[0] = 0;
  if (!object || ObjectHead(object)->kind != kObjVariable || HandleByteSize(object) < int32_t(sizeof(VariableObject)))
    return;
  const uint8_t* source = ObjectAs<VariableObject>(object)->variableName;
  const uint8_t n = source[0] > 31 ? 31 : source[0];
  name[0] = n;
  std::memcpy(name + 1, source + 1, n);
}

}  // namespace

bool DlgMatchName(ConstStringPtr name, const char* pattern) {
  if (!name || !pattern) return false;
  Str31 p;
  NameFromText(pattern, p);
  return NameCompare(name, p) == 0;
}

bool DlgHitIs(ConstStringPtr hitName, const char* name) { return DlgMatchName(hitName, name); }

DialogRecord* DialogOfWindow(WindowPtr window) {
  if (!window) return nullptr;
  for (DialogRecord* d : OpenDialogs())
    if (d->window == window) return d;
  return nullptr;
}

void DlgSelectObject(DialogRecord* dialog, const char* name) {
  if (!IsOpen(dialog)) return;
  NameFromText(name, dialog->requestedVariable);
  dialog->selectPending = 0;
  PostFormEvent(dialog, kFormEventServeRequests);
}

void DlgSelectObjectText(DialogRecord* dialog, const char* name) {
  DlgSelectObject(dialog, name);
  if (!IsOpen(dialog)) return;
  if (HList* list = ObjectHList(dialog, dialog->entryObject)) {
    HListBeginEdit(list);
    // The list's own editor is the entry being edited: the run time closes it as the list's.
    dialog->entryInList = 1;
  }
}

void DlgSelectText(DialogRecord* dialog, int16_t start, int16_t end) {
  if (!IsOpen(dialog)) return;
  dialog->requestedSelStart = start;
  dialog->requestedSelEnd = end;
  PostFormEvent(dialog, kFormEventServeRequests);
}

Handle DlgGetEditText(DialogRecord* dialog) {
  if (!dialog || !dialog->entryEditor || dialog->entryInList || !FormRun().copyEditorText) return nullptr;
  return FormRun().copyEditorText(dialog->entryEditor);
}

void DlgGetFocusName(DialogRecord* dialog, StringPtr name) {
  name[0] = 0;
  if (!dialog || !dialog->entryObject) return;
  std::memcpy(name, ObjectHead(dialog->entryObject)->name, 32);
  if (name[0] > 31) name[0] = 31;
}

void DlgGotoPage(DialogRecord* dialog, int16_t page) {
  if (!dialog) return;
  if (!IsOpen(dialog)) {
    dialog->firstPage = page;
    return;
  }
  dialog->requestedPageNumber = page;
  PostFormEvent(dialog, kFormEventServeRequests);
}

int16_t DlgGetCurrentPage(DialogRecord* dialog) { return dialog ? dialog->currentPage : 0; }

void DlgBeginUpdate(DialogRecord* dialog) {
  if (!IsOpen(dialog)) return;
  if (dialog->updateLevel == -1) dialog->updateLevel = int16_t(FormNestingLevel() + 1);
  PostFormEvent(dialog, kFormEventBeginUpdate);
}

void DlgEndUpdate(DialogRecord* dialog) {
  if (IsOpen(dialog)) PostFormEvent(dialog, kFormEventEndUpdate);
}

void DlgEndUpdateLevel(DialogRecord* dialog) {
  if (!IsOpen(dialog)) return;
  if (dialog->updateLevel < FormNestingLevel()) {
    PopFormNesting();
    return;
  }
  PostFormEvent(dialog, kFormEventEndUpdate);
  dialog->updateLevel = -1;
}

void DlgPostEvent33(DialogRecord* dialog) {
  if (IsOpen(dialog)) PostFormEvent(dialog, kFormEventOutsideCall);
}

bool DlgCheckEntry(DialogRecord* dialog, StringPtr hitName) {
  if (hitName) hitName[0] = 0;
  if (!IsOpen(dialog)) return true;
  dialog->objectName[0] = 0;
  PostFormEvent(dialog, kFormEventValidateEntry);
  if (hitName) std::memcpy(hitName, dialog->objectName, size_t(dialog->objectName[0]) + 1);
  return true;
}

void DlgPostMenuCommand(DialogRecord* dialog, int32_t command) {
  if (IsOpen(dialog)) PostFormEvent(dialog, kFormEventMenuCommand, command);
}

void DlgPostActivate(DialogRecord* dialog, int16_t flag) {
  if (IsOpen(dialog)) PostFormEvent(dialog, kFormEventRefresh, flag);
}

void DlgRedraw(DialogRecord* dialog) {
  if (!IsOpen(dialog) || !dialog->window) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&dialog->window->port);
  const Rect whole = dialog->window->port.portRect;
  InvalRect(&whole);
  PostFormEvent(dialog, kUpdateEvent, reinterpret_cast<intptr_t>(dialog->window));
  SetCurrentPort(saved);
}

void DlgSetTimer(DialogRecord* dialog, int32_t period, uint32_t startTick) {
  if (!dialog) return;
  dialog->timerMode = period;
  if (period != 0) dialog->timerStart = startTick != 0 ? startTick : CurrentTicks();
  // The form's idle pass sends the timer event (27) at that interval.
  dialog->timerInterval = period;
  dialog->lastTimerTick = int32_t(dialog->timerStart);
}

void DlgResizeWindow(DialogRecord* dialog, int16_t width, int16_t height) {
  if (!IsOpen(dialog) || !dialog->window || width <= 0 || height <= 0) return;
  const DialogShellHooks& shell = DialogShell();
  if (shell.windowOfCurrentProcess && !shell.windowOfCurrentProcess(dialog->window)) return;
  ResizeWindowRecord(dialog->window, width, height, true);
  PostFormEvent(dialog, kFormEventResized);
}

void DlgSetSizePage(DialogRecord* dialog, int16_t page, uint8_t keep) {
  if (!dialog) return;
  if (!IsOpen(dialog)) {
    dialog->sizePage = page;
    dialog->keepFlag = keep;
    return;
  }
  if (page != 0 && dialog->window) {
    SetCurrentPort(&dialog->window->port);
    dialog->sizePage = page;
    int16_t width = 0, height = 0;
    DlgComputeSize(dialog, &width, &height);
    ResizeWindowRecord(dialog->window, width, height, true);
  }
  // Without the keep flag the objects stay where they are.
  const uint8_t resizing = dialog->resizingObjects;
  if (!keep) dialog->resizingObjects = 0;
  PostFormEvent(dialog, kFormEventResized);
  dialog->resizingObjects = resizing;
}

void DlgGetDropReport(DialogRecord* dialog, StringPtr targetName, int32_t* viewOrigin, int32_t* targetElement,
                      FormWindow** sourceForm, StringPtr sourceName, int32_t* sourceElement) {
  if (targetName) targetName[0] = 0;
  if (sourceName) sourceName[0] = 0;
  if (!dialog) return;
  // The drag-and-drop frames keep the report by form window.
  const DragInfo* report = DropReportOf(dialog);
  if (!report) {
    if (viewOrigin) *viewOrigin = 0;
    if (targetElement) *targetElement = kNoElement;
    if (sourceForm) *sourceForm = nullptr;
    if (sourceElement) *sourceElement = kNoElement;
    return;
  }
  const DragInfo& info = *report;
  static_assert(kDropNameSize > 32, "a variable name fits the drop report's names");
  if (targetName) ObjectVariableName(info.targetObject, targetName);
  if (sourceName) ObjectVariableName(info.sourceObject, sourceName);
  if (viewOrigin) *viewOrigin = int32_t((uint32_t(uint16_t(info.viewOrigin.h)) << 16) | uint16_t(info.viewOrigin.v));
  if (targetElement) *targetElement = info.targetElement;
  if (sourceForm) *sourceForm = info.sourceForm;
  if (sourceElement) *sourceElement = info.sourceElement;
}

void DlgForgetList(DialogRecord* dialog, HList* hlist) {
  if (!hlist) return;
  if (dialog && ObjectHList(dialog, dialog->entryObject) == hlist) {
    dialog->entryInList = 0;
    dialog->entryEditor = nullptr;
  }
  HListCloseEdit(hlist);
}
