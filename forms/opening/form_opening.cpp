/*
 * Brings a form window from a bare record to one ready for events, moves it on to another record,
 * and runs the leaving of the record shown. AddOpeningHandlers puts these three entry points into
 * the handler table; they share the FormWindow carried by the event context. An open chooses and
 * loads the form, prepares its page and runs the load methods before it makes the window scroll
 * bars and run-time tables, so these take in what the methods changed. ShowNextRecord repeats the
 * work that depends on the record and keeps the loaded form. Both later calls do nothing unless
 * the open left `opened` set.
 */
#include "forms/opening/form_opening.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/actions/button_actions.h"
#include "forms/actions/command_states.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/drawing/page_controls.h"
#include "forms/editing/edit_commands.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/focus/page_focus.h"
#include "forms/loading/form_loading.h"
#include "forms/loadvars/form_variables.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/model/form_object.h"
#include "forms/opening/list_display.h"
#include "forms/activation/form_activation.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/object_defaults.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/scrolling/text_scroll.h"
#include "foundation/text/alerts.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"

namespace {

// String lists of the open's alerts.
constexpr int16_t kAccessMessagesList = 56;
constexpr int16_t kAccessMessageFirst = 5;
constexpr int16_t kAccessMessageSecond = 6;
constexpr int16_t kNoFormList = 160;
constexpr int16_t kNoFormItem = 1;
constexpr int16_t kRecordAccessMessage = 22;

// The table's first access group decides who may open its forms.
constexpr int16_t kFormsAccessGroup = 1;

// Top, left, bottom, right: 260 high and 410 wide.
constexpr Rect kDefaultLastPortRect = {40, 40, 300, 450};

bool DialogMode() { return CurrentFormRunState()->dialogFormMode != 0; }

void UsePort(const FormWindow* form) {
  if (form->window) SetCurrentPort(&form->window->port);
}

void Clip(const FormWindow* form, const Rect& rect) {
  // ClipToRect acts on the current port, so the clip is set only while that is the form's own;
  // otherwise another window would be clipped.
  if (form->window && CurrentPort() == &form->window->port) ClipToRect(&rect);
}

void InvalidateWholePort(const FormWindow* form) {
  if (!form->window) return;
  // InvalRect also works on the current port, so the form's port is made current for the call and
  // the caller's is put back.
  GrafPtr saved = CurrentPort();
  UsePort(form);
  const Rect whole = form->window->port.portRect;
  InvalRect(&whole);
  SetCurrentPort(saved);
}

bool RecordHasChanges(const RecordBuffer* record) {
  // No record counts as unchanged; otherwise one nonzero byte in `changed` is enough.
  if (!record) return false;
  for (uint8_t byte : record->changed)
    if (byte != 0) return true;
  return false;
}

uint8_t NewRecordShown(const FormWindow* form) { return form->existingRecord ? 0 : 1; }

bool HeaderIsSound(Handle header) {
  // The order of the tests matters: the block must be long enough for a header without pages
  // before its kind and page count can be read, and that count then gives the full size the block
  // must have.
  return header && *header && HandleByteSize(header) >= FormHeaderSize(0) &&
         ObjectHead(header)->kind == kObjFormHeader &&
         HandleByteSize(header) >= FormHeaderSize(ObjectAs<FormHeader>(header)->pageCount);
}

// The automatic buttons and menus brought up to date; true when a button changed.
bool ApplyCommandStates(FormEventContext* context) {
  const FormRunHandlers& run = FormRun();
  // A handler set here replaces the whole computation, and its result carries the same meaning for
  // the callers.
  if (run.commandStates) return run.commandStates(context);
  uint8_t table[kCommandStateTableSize];
  ComputeCommandStates(context->formWindow, table);
  return ApplyActionButtonStates(context->formWindow, table);
}

void FlushPendingWindow() {
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
}

void CloseWindowsAbove(int16_t level) {
  if (FormShell().closeProcessWindows) FormShell().closeProcessWindows(level);
}

int16_t WindowStackCount() { return FormShell().windowStackCount ? FormShell().windowStackCount() : 0; }

void AddTableInUse(FormWindow* form) {
  // Noted before the mark is added; read afterwards, the form's own mark could not be told from
  // one already there. LeaveShownRecord removes the mark only when this is 0.
  form->tableWasInUse = ProcessTableInUse(form->tableNumber) ? 1 : 0;
  if (FormShell().addTableInUse) FormShell().addTableInUse(form->tableNumber);
}

// The saved path of the process: its first six levels.
void SaveSubtablePath(FormWindow* form) {
  const LanguageState* language = CurrentLanguageState();
  // A depth of 8 is saved as 6 and a negative one as 0. Levels take two bytes each, and the
  // entries past the depth stay zero.
  const int16_t depth = std::clamp<int16_t>(language->subtablePathLength, 0, 6);
  form->savedSubtableDepth = depth;
  std::memset(form->savedSubtablePath, 0, sizeof form->savedSubtablePath);
  std::memcpy(form->savedSubtablePath, language->subtablePath, size_t(depth) * 2);
}

// Step 11.3's rule for the record the form shows.
void SetShownRecord(FormWindow* form) {
  // Callers run this again after the load methods, which may have loaded another record. A dialog
  // shows none, a subrecord form or list goes by the path, and the rest take the table's current
  // buffer.
  if (DialogMode()) {
    form->record = nullptr;
  } else if (form->subrecordForm || form->listMode) {
    UpdateSubrecordFromPath(form);
  } else {
    TableState* state = CurrentTableState(form->tableNumber);
    form->record = state ? state->recordBuffer : nullptr;
  }
}

// The load event (11.2): the form method in a dialog, else the object and
// form methods.
void RunLoadEvent(FormWindow* form) {
  if (DialogMode()) {
    RunDialogFormLoadMethods(form->formHeader, form->formCode, form->formCodeCount, form->formCodeId, form->objects,
                             form);
    return;
  }
  // The methods get the address of a local pointer, and its value is stored back afterwards, so a
  // record they replace becomes the form's record.
  RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
  RunFormEventMethods(form->table, &record, form->formNumber, form->recordNumber, form->tableNumber, form->objects,
                      form);
  form->record = record;
}

// What the load methods left: the process's pending window, its menus and
// the windows they opened above the form's stack level.
void AfterLoadEvent(FormWindow* form) {
  FlushPendingWindow();
  EnsureOwnProcess(form);
  // The level was noted before the load methods ran. With a level of 2, the shell is given 3.
  CloseWindowsAbove(int16_t(form->stackLevel + 1));
}

void FailOpen(FormWindow* form) {
  // The open marked no table in use: the close must not take away a mark
  // that another form of the process holds.
  form->tableWasInUse = 1;
  // With `opened` at 0, ShowNextRecord and LeaveShownRecord return without work and FinishOpen
  // draws nothing.
  form->opened = 0;
  form->closeRequested = 1;
  form->cancelled = 1;
}

// Step 8: the form chosen, the access checked and the form loaded; false
// (reported) when it cannot be opened.
bool ChooseAndLoadForm(FormWindow* form) {
  form->subformCount = -1;
  // A number of 0 is replaced by a default; if it is still 0, or the table has no such form, the
  // test below refuses the open.
  form->formNumber = ChooseFormNumber(form->table, form->tableNumber, form->formNumber, form->listMode != 0);
  FormListEntry entry{};
  if (form->formNumber == 0 || !GetFormListEntry(TableFormList(form->table), form->formNumber, &entry)) {
    Str255 message;
    GetIndexedString(message, kNoFormList, kNoFormItem);
    AlertDialog(message);
    return false;
  }
  if (!UserInGroup(entry.accessGroup)) {
    ReportFormAccessRefused();
    return false;
  }
  // The form's own group, tested above, applies in every mode. The table's group is waived for
  // lists and for editing in a list.
  if (!UserInGroup(TableAccessGroup(form->tableNumber, kFormsAccessGroup)) && !form->listMode &&
      !form->listEditing) {
    RaiseRecordError(kRecordAccessMessage, kFormAccessRefusedCode, form->tableNumber, form->recordNumber);
    return false;
  }
  form->formResourceId = entry.resource;
  Handle header = LoadFormObjects(entry.resource, nullptr, true);
  if (!HeaderIsSound(header)) {
    // Freeing an unsound form before its refusal is reported.
    if (header) (void)DisposeObjectList(header);
    ReportFormNotLoaded();
    return false;
  }
  // The window takes the header only once it is sound, so a refusal above leaves the null that the
  // open put there and nothing to release.
  form->formHeader = header;
  form->menuBar = entry.menuBar;
  // Set during loading because step 9 takes the difference of the two off the content rectangle.
  if (form->listMode) {
    form->listHeaderBottom = entry.markers[0];
    form->listDetailBottom = entry.markers[1];
  }
  return true;
}

// Step 12's window scroll bar: at the edge with scroll bars, else parked.
Handle MakeWindowScrollBar(FormWindow* form, const Rect& at, int16_t maximum) {
  if (!form->window) return nullptr;
  // A form without scroll bars still gets both controls, at the parked rectangle. Only a form
  // without a window gets null, which ShowNextRecord checks for before it sets a value.
  const Rect rect = form->withScrollBars ? at : kParkedScrollBarRect;
  return reinterpret_cast<Handle>(NewControlRecord(form->window, &rect, reinterpret_cast<ConstStringPtr>(""), true, 0,
                                                   0, std::max<int16_t>(maximum, 0), kScrollBarDefinition, 0));
}

// The window's controls other than the form's are hidden while the form's
// page set-up runs, and shown again afterwards.
class ForeignControls {
 public:
  explicit ForeignControls(FormWindow* form) : form_(form) {
    if (!form->window) return;
    // At most 64 controls are held; the walk stops there and further ones keep their state.
    for (ControlRecord* c = FirstWindowControl(form->window); c && count_ < kMax; c = NextWindowControl(c)) {
      // Controls already hidden are skipped, so the destructor does not show what was hidden
      // before.
      if (c->visible && !IsFormControl(c)) {
        // Set in the record without drawing; the destructor draws the control when it comes back.
        c->visible = 0;
        held_[count_++] = c;
      }
    }
  }
  ~ForeignControls() {
    for (int i = 0; i < count_; ++i) {
      held_[i]->visible = 1;
      DrawControlRecord(held_[i]);
    }
  }
  // A copy would show and redraw the held controls a second time when it went away.
  ForeignControls(const ForeignControls&) = delete;
  ForeignControls& operator=(const ForeignControls&) = delete;

 private:
  bool IsFormControl(const ControlRecord* c) const {
    if (reinterpret_cast<Handle>(const_cast<ControlRecord*>(c)) == form_->vScrollBar ||
        reinterpret_cast<Handle>(const_cast<ControlRecord*>(c)) == form_->hScrollBar)
      return true;
    // Apart from the two window scroll bars, the form's controls are known by the first four bytes
    // of their title.
    return std::memcmp(c->title, kRunTimeControlTitle, 4) == 0;
  }
  static constexpr int kMax = 64;
  FormWindow* form_;
  ControlRecord* held_[kMax] = {};
  int count_ = 0;
};

// Step 12.
void SetUpWindowScrollBars(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  {
    // Lives to the end of this block, so the other controls return once both scroll bars exist and
    // before the run-time tables are built.
    ForeignControls aside(form);
    ShowPageControls(form, form->currentPage);
    // Measured again rather than taken from step 9, so a window size changed by the load methods
    // counts.
    if (form->window) form->windowRect = form->window->port.portRect;
    form->contentRect = form->windowRect;
    form->contentRect.left = 0;
    if (form->withScrollBars) {
      form->contentRect.right = int16_t(form->contentRect.right - kFormScrollBarWidth);
      form->contentRect.bottom = int16_t(form->contentRect.bottom - kFormScrollBarWidth);
    }
    if (!form->noWindowScrollBars) {
      form->originH = 0;
      if (form->window) SetPortOrigin(0, 0);
    }
    // A negative origin moves the form's point 0, 0 down by the banner's height and right by
    // originH, which leaves the strip at the top for the banner.
    if (form->showBanner && form->window) SetPortOrigin(int16_t(-form->originH), int16_t(-kBannerHeight));
    const Rect& w = form->windowRect;
    const Rect& c = form->contentRect;
    // The range is how far the objects reach past the content. Objects ending at 900 in a content
    // bottom of 600 give 300, and objects that fit give 0. The upper limit keeps the cast to 16
    // bits from overflowing.
    const int16_t bottom = int16_t(std::clamp<int32_t>(GetFormObjectsBottom(form->objects) - c.bottom, 0, 32767));
    const int16_t right =
        int16_t(std::clamp<int32_t>(GetFormObjectsRight(form->objects) + form->originH - c.right, 0, 32767));
    // Both bars are 16 wide and lie one unit over the window's edge. A window of {0, 0, 400, 600}
    // gives {-1, 585, 386, 601} here and {385, -1, 401, 586} for the horizontal one.
    form->vScrollBar = MakeWindowScrollBar(
        form, Rect{int16_t(w.top - 1), int16_t(w.right - 15), int16_t(w.bottom - 14), int16_t(w.right + 1)}, bottom);
    form->hScrollBar = MakeWindowScrollBar(
        form, Rect{int16_t(w.bottom - 15), -1, int16_t(w.bottom + 1), int16_t(w.right - 14)}, right);
  }
  // An editor the load methods left is disposed rather than dropped.
  DisposeEntryEditor(form);
  form->entryObject = nullptr;
  form->entrySubform = nullptr;
  form->dragIconPending = 0;
  // A list's bands are placed by the list display, which starts unscrolled too.
  form->scrollH = 0;
  form->scrollV = 0;
  form->listFirstRow = 0;
  LayOutListDisplay(form);
  form->requestedFocusObject = nullptr;
  form->recordModified = 0;
  std::memset(form->fieldTables, 0, sizeof form->fieldTables);
  form->methodRunning = 0;
  form->leavingEntry = 0;
  BuildRuntimeTables(context);
}

// Step 13.
void LayOutAndEnter(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  // Keeps a list from being laid out twice: a list whose objects resize is done in the first
  // branch, any other list in the last one.
  bool laidOut = false;
  if (form->resizingObjects && !DialogMode() && HeaderIsSound(form->formHeader)) {
    const FormHeader* header = ObjectAs<FormHeader>(form->formHeader);
    // The layout starts from the form's own size: a height of 300 and a width of 400 give {0, 0,
    // 300, 400}.
    form->layoutRect = Rect{0, 0, header->height, header->width};
    LayoutFormWindow(form, false, 0);
    laidOut = true;
  }
  if (!form->listMode) {
    Clip(form, form->contentRect);
    if (form->listEditing && form->table) {
      // One handle for each field, all null at first. A negative field count is taken as 0.
      const int16_t fields = std::max<int16_t>(DescriptorFieldCount(form->table), 0);
      form->listFieldTexts = AllocZeroedHandle(int32_t(fields) * int32_t(sizeof(Handle)));
    }
    // A request for page 1 or higher leaves the entry alone here; -1, set in step 6, means that no
    // page was asked for.
    if (form->requestedPageNumber <= 0) EnterPendingObject(context);
    if (ApplyCommandStates(context)) InvalidateWholePort(form);
  } else if (!laidOut) {
    LayoutFormWindow(form, false, 0);
  }
  UpdateWindowKeyInput(form);
  // Set last, so code that tests it during the open finds the form not ready.
  form->readyForEvents = 1;
}

// Step 14.
void FinishOpen(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  form->needsRefresh = 0;
  // Step 1 cleared updatePending, so drawing happens here only if something asked for it during
  // the open. A failed open also stops at this test.
  if (!form->updatePending || !form->opened) return;
  // A request for page 2 or higher drops the pending update instead of drawing the present page.
  if (form->requestedPageNumber <= 1) {
    UsePort(form);
    InvalidateWholePort(form);
    // The handler finds the window in the message, as with an update event, although this call
    // comes straight from the open.
    context->event->message = reinterpret_cast<intptr_t>(form->window);
    if (FormRun().update) FormRun().update(context);
    else HandleFormUpdate(context);
  } else {
    form->updatePending = 0;
  }
}

// Every subform area back at its first row, with no current row.
void ResetSubformEntries(FormWindow* form) {
  // The count comes from the block's size, and a form without subforms has none. Entries are
  // numbered from 1.
  const int32_t count = form->subforms ? HandleByteSize(form->subforms) / int32_t(sizeof(SubformEntry)) : 0;
  for (int32_t n = 1; n <= count; ++n) {
    // This is a local copy: changes reach the form only through PutSubformEntry at the end of the
    // loop.
    SubformEntry entry;
    if (!GetSubformEntry(form, int16_t(n), &entry)) break;
    entry.firstRow = 0;
    entry.currentRow = -1;
    entry.rowRecord = nullptr;
    entry.rowFlag = 0;
    // Limited to what the 16-bit field holds: 40000 rows are recorded as 32767, which also becomes
    // the scroll bar's maximum.
    entry.rowCount = int16_t(std::clamp<int32_t>(SubformRowCount(form, entry), 0, 32767));
    if (ControlHandle bar = reinterpret_cast<ControlHandle>(entry.scrollBar)) {
      SetControlRecordMaximum(bar, entry.rowCount);
      SetControlRecordValue(bar, 0);
    }
    PutSubformEntry(form, int16_t(n), entry);
  }
}

}  // namespace

// The first source with an answer wins: the number passed in, then the process's own form for the
// mode if it is above 0, then the table's default. The caller must still expect 0.
int16_t ChooseFormNumber(Handle table, int16_t tableNumber, int16_t formNumber, bool listMode) {
  if (formNumber != 0) return formNumber;
  if (const ProcessTableForms* chosen = ProcessTableInfo(tableNumber)) {
    const int16_t form = listMode ? chosen->outputForm : chosen->inputForm;
    if (form > 0) return form;
  }
  Handle list = table ? TableFormList(table) : nullptr;
  return listMode ? DefaultOutputForm(list) : DefaultInputForm(list);
}

void ReportFormAccessRefused() {
  Str255 first, second, joined;
  GetIndexedString(first, kAccessMessagesList, kAccessMessageFirst);
  GetIndexedString(second, kAccessMessagesList, kAccessMessageSecond);
  const size_t a = first[0];
  // A Pascal string holds at most 255 characters, so the second text is cut to the room left:
  // lengths of 200 and 100 give 200 + 55.
  const size_t b = std::min<size_t>(second[0], 255 - a);
  joined[0] = uint8_t(a + b);
  std::memcpy(joined + 1, first + 1, a);
  std::memcpy(joined + 1 + a, second + 1, b);
  AlertDialog(joined);
  RuntimeErrorCode = kFormAccessRefusedCode;
}

Handle SaveMenuBarStates() {
  int16_t count = 0;
  while (MenuAtIndex(int16_t(count + 1))) ++count;
  // One entry more than there are menus. The spare one stays zero, and its null menu ends the loop
  // in RestoreMenuBarStates.
  Handle states = AllocZeroedHandle((int32_t(count) + 1) * kMenuStateEntryBytes);
  // Without memory no menu has been dimmed yet, so null means that there is nothing to restore.
  if (!states) return nullptr;
  // The Edit menu stays: it works on the form's focused object, and its
  // items follow the form's state.
  const int16_t spared = FindMenuById(kEditMenuId) ? kEditMenuId : kFileMenuId;
  int32_t saved = 0;
  for (int16_t i = 0; i < count; ++i) {
    MenuHandle menu = MenuAtIndex(int16_t(i + 1));
    if (MenuRecordId(menu) == spared) continue;
    // Bit 0 of the mask stands for the whole menu; the items' own bits are not saved because item
    // 0 is all that gets dimmed.
    const uint8_t enabled = (MenuEnableMask(menu) & 1) ? 1 : 0;
    // The handle is dereferenced anew on each turn, as its block may move. Entries count saved
    // menus, not bar positions, so the spared menu leaves no null gap that would end the restore
    // early.
    uint8_t* entry = reinterpret_cast<uint8_t*>(*states) + saved++ * kMenuStateEntryBytes;
    std::memcpy(entry, &menu, sizeof menu);
    entry[sizeof menu] = enabled;
    DimMenuItem(menu, 0);
  }
  return states;
}

void RestoreMenuBarStates(Handle states) {
  // Nothing was saved, so nothing is restored. The block is not freed here; it stays with the
  // caller.
  if (!states || !*states) return;
  const int32_t count = HandleByteSize(states) / kMenuStateEntryBytes;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(*states) + i * kMenuStateEntryBytes;
    MenuHandle menu = nullptr;
    std::memcpy(&menu, entry, sizeof menu);
    if (!menu) break;
    // A menu taken out of the bar meanwhile may be gone: only the bar's are touched.
    bool inBar = false;
    for (int16_t n = 1; MenuHandle m = MenuAtIndex(n); ++n)
      if (m == menu) inBar = true;
    if (!inBar) continue;
    // A menu that was already dim at the save is dimmed again, whatever happened to it in between.
    if (entry[sizeof menu]) UndimMenuItem(menu, 0);
    else DimMenuItem(menu, 0);
  }
}

void OpenFormWindow(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormShellHooks& shell = FormShell();
  // In a dialog the caller supplies formHeader: step 4 leaves it as it is, and step 8 checks it
  // without loading anything.
  const bool dialog = DialogMode();
  FormRunState* state = CurrentFormRunState();

  // 1. Run-time fields.
  form->savedMenuStates = nullptr;
  form->fullRedraw = 0;
  form->updatePending = 0;
  form->drawFocus = 1;
  form->minimisedIcon = kMinimisedIconDefault;
  form->openedWhileStopping = FormProcessEnding() ? 1 : 0;
  if (form->openedWhileStopping && shell.formsOpenedWhileStoppingBegun) shell.formsOpenedWhileStoppingBegun();
  form->subforms = nullptr;
  form->readyForEvents = 0;

  // 2. The window's hooks and registration, the limits and requests.
  if (shell.installWindowHooks) shell.installWindowHooks(form);
  std::memset(&form->dropRecord, 0, sizeof form->dropRecord);
  form->noFocusHighlight = 0;
  form->resizingObjects = 0;
  form->filterProc = nullptr;
  if (form->window) form->layoutRect = form->window->port.portRect;
  form->windowRegistration = shell.registerWindow ? shell.registerWindow(form) : 0;
  form->resizableWidth = 1;
  form->resizableHeight = 1;
  form->minWidth = 0;
  form->minHeight = 0;
  // These wide limits hold until step 9 puts in the header's own, and remain after an open that
  // fails.
  form->maxWidth = 32000;
  form->maxHeight = 32000;
  form->requestedFocusObject = nullptr;
  // An object of an earlier form shown in this record is gone.
  form->firstEntryObject = nullptr;
  form->controlsScrollH = form->controlsScrollV = 0;
  form->timerInterval = 0;
  form->lastTimerTick = 0;
  form->pendingObject = nullptr;

  // 3.
  if (shell.flushWindowChanges) shell.flushWindowChanges();

  // 4. The process's state at open.
  if (!dialog) {
    // The bitmaps are brought in line again at the next selection change.
    (void)SyncTableBitmaps(-1);
    form->formHeader = nullptr;
    form->dialog = nullptr;
    SaveSubtablePath(form);
    form->inTransactionAtOpen = InTransaction() ? 1 : 0;
    form->showBanner = shell.bannerShown && shell.bannerShown() ? 1 : 0;
    const TableState* table = CurrentTableState(form->tableNumber);
    form->selectionStamp = table ? table->changeCounter : 0;
  } else {
    form->savedSubtableDepth = 0;
    std::memset(form->savedSubtablePath, 0, sizeof form->savedSubtablePath);
    form->inTransactionAtOpen = 0;
    form->showBanner = 0;
    form->selectionStamp = 0;
  }
  form->tableInfo = nullptr;

  // 5.
  form->entryInList = 0;
  form->lastEntryObject = nullptr;
  form->eventFlag = 0;
  ReleaseEntryTextCopy(form);  // the undo copy freed, not dropped
  for (Rect& r : form->clipRects) r = WideOpenRect;
  if (!dialog) FlushPendingWindow();

  // 6. Requests and flags.
  form->closeRequested = 0;
  form->menuRefresh = 1;
  form->cancelled = 0;
  form->detailRowIndex = 0;
  form->detailShown = 0;
  form->detailSettingUp = 0;
  form->requestedField = 0;
  form->requestedFieldTable = 0;
  form->requestedSelStart = -1;
  form->requestedSelEnd = -1;
  // -1 means no request. Load methods may set a page later, which steps 13 and 14 test for.
  form->requestedPageNumber = -1;
  form->requestedVariable[0] = 0;
  form->areas = nullptr;
  form->areaCount = 0;
  form->dataChanged = 1;
  form->lastPortRect = kDefaultLastPortRect;

  // 7. The window stack and the menus.
  if (!dialog && form->window) {
    const WindowPtr current = shell.currentFormPort ? shell.currentFormPort() : nullptr;
    const WindowPtr auxiliary = shell.auxiliaryWindow ? shell.auxiliaryWindow() : nullptr;
    // Other windows stay off the stack and leave the menus as they are, with savedMenuStates still
    // null from step 1.
    if (form->window == current || form->window == auxiliary) {
      if (shell.enterWindowStack) shell.enterWindowStack(form);
      if (shell.saveAndDisableMenus) form->savedMenuStates = shell.saveAndDisableMenus(form);
    }
  }

  // 8. The form.
  // A form that does not open builds nothing more: the caller's loop closes
  // it at once, and the close releases only what an opened form holds.
  if (!dialog && !ChooseAndLoadForm(form)) {
    FailOpen(form);
    // With `opened` at 0 this only clears needsRefresh.
    FinishOpen(context);
    return;
  }
  // ChooseAndLoadForm does not run for a dialog, so its header gets the same soundness test here.
  if (dialog && !HeaderIsSound(form->formHeader)) {
    FailOpen(form);
    FinishOpen(context);
    return;
  }
  // A record window's form is loaded only now, after the open event reset
  // the variables of a form it did not have yet: its drop-down lists and
  // buttons start from their choice lists and 0 here.
  if (!dialog) ResetFormVariables(&form->formHeader);

  // 9. The form loaded.
  const FormHeader* header = ObjectAs<FormHeader>(form->formHeader);
  if (dialog) form->menuBar = 0;
  // A direction can be resized only if the limits are on and that direction is not fixed; with the
  // limits off, neither can.
  form->resizableWidth = header->limitsOn && !header->fixedWidth ? 1 : 0;
  form->resizableHeight = header->limitsOn && !header->fixedHeight ? 1 : 0;
  if (!dialog) AddTableInUse(form);
  else form->tableWasInUse = 1;
  form->minWidth = header->minWidth;
  form->minHeight = header->minHeight;
  form->maxWidth = header->maxWidth;
  form->maxHeight = header->maxHeight;
  form->resizingObjects = header->limitsOn;
  // Made once and used again if the same record is opened another time.
  if (!form->detailWindow) form->detailWindow = new FormWindow{};
  form->opened = 1;
  // Taken before step 10 sets up objects and before the load methods run, so it tells the changes
  // the record came with from those made by the open.
  form->recordHadChanges = RecordHasChanges(static_cast<const RecordBuffer*>(form->record)) ? 1 : 0;
  form->extraObjects = nullptr;
  Clip(form, WideOpenRect);
  const int16_t pages = header->pageCount;
  // A page of 0 means the record has not shown a form yet. A dialog then starts at the page asked
  // for, other forms at page 1.
  const bool firstShowing = form->currentPage == 0;
  if (firstShowing) {
    form->currentPage = dialog ? form->requestedPage : 1;
    form->requestedPage = 1;
  }
  // A page past the form's shows its first.
  if (form->currentPage < 1 || form->currentPage > pages) form->currentPage = pages >= 1 ? 1 : 0;
  form->objects = FormPageObjects(form->formHeader, form->currentPage);
  if (form->window) form->windowRect = form->window->port.portRect;
  form->contentRect = form->windowRect;
  form->contentRect.left = 0;
  if (form->withScrollBars) {
    form->contentRect.right = int16_t(form->contentRect.right - kFormScrollBarWidth);
    form->contentRect.bottom = int16_t(form->contentRect.bottom - kFormScrollBarWidth);
  }
  BuildSpecialKeySet(context);
  if (form->listMode) {
    // A list gives up the height of its detail band: markers 40 and 60 move a content bottom of
    // 500 to 480.
    form->contentRect.bottom = int16_t(form->contentRect.bottom - (form->listDetailBottom - form->listHeaderBottom));
  } else {
    // Outside a list the detail band is stretched far past the usual coordinates, from -1000 to
    // 32000.
    form->listHeaderBottom = -1000;
    form->listDetailBottom = 32000;
  }
  ApplyCustomButtonTitles(form);

  // 10. Objects, controls, menus, title and code.
  if (firstShowing && !form->listMode) {
    InitFormObjects(form->table, static_cast<RecordBuffer*>(form->record), form->formHeader, 0,
                    NewRecordShown(form), 1, kInitEverything);
  }
  // Cleared before the page is prepared; a value set between here and step 12 decides whether the
  // port's origin is reset there.
  form->noWindowScrollBars = 0;
  PrepareShownPage(form, !ProcessVariablesSwapped());
  form->entryObject = nullptr;
  form->entrySubform = nullptr;
  form->dragIconPending = 0;
  form->entryEditor = nullptr;
  state->subformBeingDrawn = nullptr;
  ApplyCommandStates(context);
  // Set before the load event, so the form's methods run with its table and objects as the current
  // ones.
  CurrentFormTable = form->table;
  CurrentFormObjects = form->objects;
  if (form->menuBar != 0 && shell.installMenuBar) shell.installMenuBar(form);
  if (form->listMode) {
    UnloadRecord(form->tableNumber);
  } else if (!form->fieldsLocked && !dialog) {
    SetFormWindowTitle(form);
  }
  if (!dialog) {
    Handle table = form->table;
    form->tableCodeId = table ? DescGet16(table, kDescMethodId) : 0;
    form->tableCode =
        form->tableCodeId != 0 ? LoadFormMethods(form->tableCodeId, false, &form->tableCodeCount, nullptr) : nullptr;
    // The entry read while choosing the form was local to that function, so it is read again for
    // the method id. It starts zeroed, and an id of 0 means no code to load.
    FormListEntry entry{};
    GetFormListEntry(TableFormList(table), form->formNumber, &entry);
    form->formCodeId = entry.method;
    form->formCode =
        form->formCodeId != 0 ? LoadFormMethods(form->formCodeId, false, &form->formCodeCount, nullptr) : nullptr;
  }

  // 11. The load event and the first drawing.
  if (!form->listEditing) {
    SetDrawClipRect(form->contentRect);
    PrepareObjectValues(form->objects, form->table, form->record);
    // Noted before the load methods run, so AfterLoadEvent can close the windows they open above
    // this level.
    form->stackLevel = WindowStackCount();
    form->ownedByRunningProcess = 1;
    RunLoadEvent(form);
    SetShownRecord(form);
    // This second pass is for texts alone; kInitEverything, used in step 10, would start over what
    // the load methods have set.
    InitFormObjects(form->table, static_cast<RecordBuffer*>(form->record), form->formHeader, 0,
                    NewRecordShown(form), 1, kInitTextsOnly);
    AfterLoadEvent(form);
    // The methods and the closing of their windows may have left another port current.
    UsePort(form);
    SetDrawClipRect(form->contentRect);
    FormOriginH = 0;
    FormOriginV = 0;
    form->scrollH = 0;
    form->scrollV = 0;
    RefreshFormObjects(form, form->objects, form->table, form->record, form->entryObject, form->entryEditor,
                       form->tableNumber);
    InvalidateWholePort(form);
  }

  // 12. Window scroll bars and the run-time tables.
  SetUpWindowScrollBars(context);
  // 13.
  LayOutAndEnter(context);
  // 14.
  FinishOpen(context);
}

void ShowNextRecord(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const bool dialog = DialogMode();
  // A form that failed to open has no objects to work on; the call then leaves it untouched.
  if (!form->opened || !HeaderIsSound(form->formHeader)) return;
  // 1.
  const uint8_t ready = form->readyForEvents;
  form->readyForEvents = 0;
  std::memset(&form->dropRecord, 0, sizeof form->dropRecord);
  form->recordModified = 0;
  form->lastEntryObject = nullptr;
  form->eventFlag = 0;
  form->requestedFocusObject = nullptr;
  form->noFocusHighlight = 0;
  ReleaseEntryTextCopy(form);  // the undo copy freed, not dropped
  FlushPendingWindow();
  // Kept so that step 10 can tell whether anything below resized the window.
  const Rect portBefore = form->window ? form->window->port.portRect : Rect{};
  // 2. A table still marked since the last record (shown without being
  // left first) keeps what the open noted, so that the close still lets it go.
  if (!dialog && !ProcessTableInUse(form->tableNumber)) AddTableInUse(form);
  // 3.
  form->entryInList = 0;
  form->dataChanged = 1;
  form->closeRequested = 0;
  form->cancelled = 0;
  form->detailRowIndex = 0;
  form->detailShown = 0;
  form->detailSettingUp = 0;
  // Must come before step 4 clears the scroll: with a form scrolled to 120,
  // MoveControlsAfterScroll finds controlsScrollV at 120 and scrollV at 0.
  form->controlsScrollH = form->scrollH;
  form->controlsScrollV = form->scrollV;
  // 4.
  if (!form->listMode) {
    form->scrollH = 0;
    form->scrollV = 0;
    MoveControlsAfterScroll(form);
    if (form->window) Clip(form, form->window->port.portRect);
    if (ControlHandle v = reinterpret_cast<ControlHandle>(form->vScrollBar)) SetControlRecordValue(v, 0);
    if (ControlHandle h = reinterpret_cast<ControlHandle>(form->hScrollBar)) SetControlRecordValue(h, 0);
  }
  // 5. A record shown without the last one left still has its editor:
  // freed here rather than dropped.
  DisposeEntryEditor(form);
  form->entryObject = nullptr;
  form->dragIconPending = 0;
  form->entrySubform = nullptr;
  Clip(form, WideOpenRect);
  if (!form->listMode)
    InitFormObjects(form->table, static_cast<RecordBuffer*>(form->record), form->formHeader, 0,
                    NewRecordShown(form), 1, kInitEverything);
  SetDrawClipRect(form->contentRect);
  if (!form->listMode) PrepareObjectValues(form->objects, form->table, form->record);
  PrepareShownPage(form, false);
  ApplyCommandStates(context);
  // 6.
  form->stackLevel = WindowStackCount();
  form->ownedByRunningProcess = 1;
  RunLoadEvent(form);
  // The load methods may have moved to another record, and the drawing in step 8 must use that
  // one.
  SetShownRecord(form);
  form->readyForEvents = ready;
  AfterLoadEvent(form);
  // 7.
  Clip(form, WideOpenRect);
  FormIdleCursor(context);
  SetDrawClipRect(form->contentRect);
  // 8.
  if (!form->listMode) {
    ResetSubformEntries(form);
    for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next))
      if (ObjectHead(o)->kind == kObjVariable) SetActivationState(o, 0);
    RefreshFormObjects(form, form->objects, form->table, form->record, form->entryObject, form->entryEditor,
                       form->tableNumber);
  }
  // 9.
  if (!form->listMode) {
    ResetTextScrollBars(context);
    // Looked up after the load methods, which may change what can be entered. If no object can
    // take the entry, none is entered.
    form->firstEntryObject = FirstEnterableObject(form, false);
    if (form->firstEntryObject && form->requestedPageNumber <= 0) EnterPendingObject(context);
    ApplyCommandStates(context);
  }
  // 10.
  form->needsRefresh = 0;
  if (form->window) {
    const Rect now = form->window->port.portRect;
    // A new layout is needed only if the window changed size during this call.
    if (std::memcmp(&now, &portBefore, sizeof now) != 0) {
      LayoutFormWindow(form, false, 0);
      InvalidateWholePort(form);
    }
    // Updated last, so LayoutFormWindow still runs with the rectangle of the earlier layout.
    form->layoutRect = now;
  }
}

void LeaveShownRecord(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormRunHandlers& run = FormRun();
  if (!form->opened) return;
  // 1. A plug-in area with the entry leaves it, without the subform row.
  if (form->entryObject && IsPluginAreaObject(form->entryObject)) LeaveEntry(false, context);
  // 2.
  if (form->entryEditor) {
    // An editor inside a list item is ended by its own handler; any other is disposed here.
    if (form->entryInList) {
      if (run.endListItemEditing) run.endListItemEditing(form);
    } else {
      DisposeEntryEditor(form);
    }
  }
  form->entryEditor = nullptr;
  // 3.
  {
    // The path scope covers the record lookup and the close event, and ends with this block before
    // the objects are released.
    const FormSubtablePathScope path(form);
    SetShownRecord(form);
    RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
    RunLoadedFormEventMethods(form->table, &record, form->formNumber, form->formNumber, form->tableNumber,
                              kOnCloseForm, form->formHeader, form);
    form->record = record;
  }
  // 4.
  if (!DialogMode() && !form->tableWasInUse && FormShell().removeTableInUse)
    FormShell().removeTableInUse(form->tableNumber);
  // 5.
  ReleaseEntryTextCopy(form);
  // Comes after the close event, whose methods may still use the objects.
  ReleaseFormObjects(form->table, form->formHeader);
  // The page's chain is read from the header again, so `objects` does not keep a head from before
  // the release.
  if (HeaderIsSound(form->formHeader)) form->objects = FormPageObjects(form->formHeader, form->currentPage);
}

void AddOpeningHandlers(FormRunHandlers* handlers) {
  if (!handlers) return;
  // Three slots are filled; the table's other handlers stay as the caller set them.
  handlers->open = OpenFormWindow;
  handlers->recordLoaded = ShowNextRecord;
  handlers->recordUnloading = LeaveShownRecord;
}
