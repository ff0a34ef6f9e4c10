/*
 * Carries one event through a form. FormHandleEvent makes the form current, clears its per-event
 * flags, offers the event to package windows and to a detail window, and has Dispatch handle it by
 * kind. Afterwards it serves what was asked for meanwhile: a page change, a drop, a new focus, a
 * selection, the error method, a refresh. Such requests are left in fields of the form and read
 * only at fixed points, so that a running method does not change the form under itself. The work
 * is done by handlers in FormRun and FormShell, which are tested for null before a call.
 */
#include "forms/runtime/form_dispatch.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/refresh/value_refresh.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/strings/pstring_names.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/mem/handles.h"

// Set together with the object chain below when an event begins and not put back at its end, so
// after a nested event both still describe the inner form.
Handle CurrentFormTable = nullptr;
Handle CurrentFormObjects = nullptr;
int16_t FormOriginH = 0;
int16_t FormOriginV = 0;

namespace {

constexpr int32_t kErrorMethodStackAllowance = 4000;

// The count -1 is stored by the closing code while it frees the form, so this turns false during a
// close, earlier than `opened` does.
bool FormIsOpen(const FormWindow* form) { return form->subformCount != -1; }

bool Web() { return FormShell().webProcess && FormShell().webProcess(); }

// Gives 0 for a missing header, a block too short for one, or an object of another kind, so that a
// page request from 1 up is then out of range.
int16_t FormPageCount(const FormWindow* form) {
  Handle header = form->formHeader;
  if (!header || !*header || HandleByteSize(header) < FormHeaderSize(0) ||
      ObjectHead(header)->kind != kObjFormHeader)
    return 0;
  return ObjectAs<FormHeader>(header)->pageCount;
}

// A form without a window leaves the current port as it is.
void UseFormPort(const FormWindow* form) {
  if (form->window) SetCurrentPort(&form->window->port);
}

// Saves the current port, makes the form's current; the destructor puts the
// saved one back.
class PortScope {
 public:
  explicit PortScope(const FormWindow* form) : saved_(CurrentPort()) { UseFormPort(form); }
  ~PortScope() { SetCurrentPort(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  GrafPtr saved_;
};

void InvalidateWindow(const FormWindow* form) {
  if (!form->window) return;
  const Rect whole = form->window->port.portRect;
  // InvalRect works on the current port, so the caller must have made the form's port current.
  InvalRect(&whole);
}

// The set-up kinds 31 to 36 and 70 share.
void DrawingSetUp(FormWindow* form) {
  // Port, clip and origins stay as set here. The callers save the port beforehand and put back
  // only that.
  UseFormPort(form);
  // The origin is the negated scroll offset: a form scrolled right by 120 gets -120.
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  if (form->window) ClipToRect(&form->contentRect);
  CurrentFormRunState()->drawClip = form->contentRect;
}

// False means that the entry refuses to end, and a caller that depends on it then gives up its own
// action. Without a handler the entry counts as left.
bool LeaveEntry(FormEventContext* context) {
  return FormRun().leaveEntry ? FormRun().leaveEntry(context) : true;
}

bool Enterable(FormEventContext* context, Handle object) {
  return FormRun().enterable ? FormRun().enterable(context, object) : true;
}

// Changes only the letters a to z; digits and bytes from 128 up pass as they are.
uint8_t UpperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

void KeyDown(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormShellHooks& shell = FormShell();
  const FormRunHandlers& run = FormRun();
  form->lastClickTick = 0;  // a key between two clicks: no double click
  // The low byte of the message is the character. Its upper case serves the shortcut test alone;
  // the key handler gets the event unchanged.
  const uint8_t character = UpperCase(uint8_t(context->event->message & 0xFF));
  FormRunState* state = CurrentFormRunState();
  // Tested before the form is known to be open, so the shortcut also works on a form that is not.
  // It needs a structure file and is left out in dialog form mode.
  if (!state->dialogFormMode && (context->event->modifiers & kModifierCommand) &&
      shell.isCacheFlushShortcut && shell.isCacheFlushShortcut(character) && StructureFileRefNum != 0) {
    // The shortcut's flush fails as the periodic one does: the flush process logs it.
    (void)FlushCache(1);
    return;
  }
  if (!FormIsOpen(form)) return;
  if (!state->dialogFormMode) {
    // The key is the form's when its window is first and in front, or when the package test claims
    // the first window. Without hooks the form's window counts as both first and front.
    WindowPtr first = shell.firstFlaggedVisibleWindow ? shell.firstFlaggedVisibleWindow() : form->window;
    const bool front = shell.frontOfProcessStack ? shell.frontOfProcessStack(form->window) : true;
    const bool ours = (first == form->window && front) ||
                      (shell.packageWindowsKeyTest && first && shell.packageWindowsKeyTest(first) != 0);
    if (!ours) {
      WindowPtr auxiliary = shell.auxiliaryWindow ? shell.auxiliaryWindow() : nullptr;
      // When the auxiliary window or another form window of the process is first, the key only
      // brings this form forward and is used up. With some other window first, the key still goes
      // to the form.
      if ((form->window != auxiliary && first == auxiliary && first != nullptr) ||
          (first && shell.formWindowOfProcess && shell.formWindowOfProcess(first))) {
        if (shell.bringWindowForward) shell.bringWindowForward(form->window);
        return;
      }
    }
  }
  PortScope port(form);
  if (run.key) run.key(context);
  form->needsRefresh = 1;
}

void Update(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  PortScope port(form);
  if (!FormIsOpen(form)) {
    if (!form->window) return;
    // The begin and end pair settles the window's update region, so a form that is not open is
    // erased once and does not ask for the same update again.
    BeginWindowUpdate(form->window);
    const Rect whole = form->window->port.portRect;
    ClipToRect(&whole);
    EraseRectArea(&whole);
    EndWindowUpdate(form->window);
    return;
  }
  if (!FormRun().update) {
    // Nothing draws the form: the update still ends, or the window would ask
    // again at every wait and a modal loop would never find its input spent.
    if (form->window) {
      BeginWindowUpdate(form->window);
      EndWindowUpdate(form->window);
    }
    return;
  }
  // Held at 0 while the form draws, so that a nested event does not start the late update in
  // FormHandleEvent. The old value is put back, not 1, because the form may not have been ready.
  const uint8_t ready = form->readyForEvents;
  form->readyForEvents = 0;
  FormRun().update(context);
  form->readyForEvents = ready;
}

void Dispatch(FormEventContext* context, int16_t kind) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  const FormShellHooks& shell = FormShell();
  const FormRunHandlers& run = FormRun();
  FormRunState* state = CurrentFormRunState();
  switch (kind) {
    case kMouseDown: {
      if (!FormIsOpen(form)) break;
      PortScope port(form);
      if (run.mouseDown) run.mouseDown(context);
      form->needsRefresh = 1;
      state->secondButton[0] = state->secondButton[1] = 0;
      break;
    }
    case kKeyDown:
    case kAutoKey: KeyDown(context); break;
    case kUpdateEvent: Update(context); break;
    case kActivateEvent:
    case kFormEventRefresh: {
      {
        // The inner block ends the port scope before the idle handler, which therefore runs with
        // the port that was current on entry.
        PortScope port(form);
        if (run.forgetTip) run.forgetTip(context);
        if (FormIsOpen(form) && run.activate) run.activate(context);
      }
      if (run.idle) run.idle(context);
      break;
    }
    case kFormEventOpen:
      if (Web()) {
        if (shell.openWebForm) shell.openWebForm(context);
      } else {
        // The variables of the form's objects start from a known state
        // before anything is drawn.
        ResetFormVariables(&form->formHeader);
        if (form->objects) PrepareShownPage(form, !ProcessVariablesSwapped());
        if (run.open) run.open(context);
      }
      break;
    case kFormEventClose: {
      // Makes the window's port current before CloseFormWindow, whose resets of clip and origin
      // take effect only in that port.
      PortScope port(form);
      if (run.releaseLists) run.releaseLists(context);
      if (Web()) {
        if (shell.closeWebForm) shell.closeWebForm(form);
      } else {
        if ((form->detailRowIndex != 0 || form->detailShown) && form->opened && run.detailEvent)
          run.detailEvent(context);
        CloseFormWindow(context);
      }
      // The objects are gone after a close, so a refresh asked for earlier must not run.
      form->needsRefresh = 0;
      break;
    }
    case kFormEventIdle: {
      // A front window whose scroll bar is still dimmed missed its activation.
      WindowPtr front = FrontWindow();
      const ControlHandle bar = reinterpret_cast<ControlHandle>(form->vScrollBar);
      if (front && front == form->window && bar && bar->hilite == kControlInactive) {
        // The idle event is rewritten in place as an activation of this window, so the activate
        // handler sees what it expects. The idle handler below then gets the rewritten event too,
        // while `kind` in FormHandleEvent stays idle.
        event->kind = kActivateEvent;
        event->message = reinterpret_cast<intptr_t>(form->window);
        event->modifiers = kModifierActivate | kModifierButtonUp;
        PortScope port(form);
        if (run.activate) run.activate(context);
      }
      if (run.idle) run.idle(context);
      break;
    }
    case kFormEventValidateQuery:
      // The answer goes back in the event's message: 1 for refused, 0 for go on. The record check
      // is left out when the entry does not end or the form is cancelled.
      if (!LeaveEntry(context)) {
        event->message = 1;
      } else {
        event->message = 0;
        if (!form->cancelled && run.checkRecord && !run.checkRecord(context)) event->message = 1;
      }
      break;
    case kFormEventRecordLoaded:
      if (run.recordLoaded) run.recordLoaded(context);
      break;
    case kFormEventRecordUnloading:
      // The detail handler comes first, while the record that is about to be unloaded is still
      // there.
      if ((form->detailRowIndex != 0 || form->detailShown) && FormIsOpen(form) && run.detailEvent)
        run.detailEvent(context);
      if (run.recordUnloading) run.recordUnloading(context);
      form->needsRefresh = 0;
      break;
    case kFormEventBeginUpdate:
    case kFormEventEndUpdate:
    case kFormEventOutsideCall:
    case kFormEventValidateEntry:
    case kFormEventResized:
    case kFormEventMenuCommand: {
      // The kinds below share one set-up. A break in the inner switch leaves only that switch, so
      // all of them reach the line that puts the port back.
      GrafPtr saved = CurrentPort();
      DrawingSetUp(form);
      switch (kind) {
        case kFormEventBeginUpdate:
          // Begin raises the level and end lowers it through PopFormNesting, so the two kinds have
          // to come in pairs.
          ++state->nestingLevel;
          if (run.prepareValues) run.prepareValues(context);
          break;
        case kFormEventEndUpdate:
          if (run.refreshObjects) run.refreshObjects(context);
          PopFormNesting();
          break;
        case kFormEventOutsideCall:
          if (run.outsideCall) run.outsideCall(context);
          break;
        case kFormEventValidateEntry:
          // Here 1 means valid, the reverse of the query check above; without a handler the entry
          // counts as valid.
          event->message = run.validateEntry ? (run.validateEntry(context) ? 1 : 0) : 1;
          break;
        case kFormEventResized:
          if (run.layout) run.layout(context);
          break;
        default:
          if (run.menuCommand) run.menuCommand(context, int32_t(event->message));
          break;
      }
      SetCurrentPort(saved);
      break;
    }
    case kFormEventWheel: {
      if (!FormIsOpen(form)) break;
      const int16_t savedId = state->formResourceId;
      // The wheel handler runs under this form's resource id, and the id found on entry is put
      // back afterwards.
      state->formResourceId = form->formResourceId;
      {
        PortScope port(form);
        if (run.wheel) run.wheel(context);
        form->needsRefresh = 1;
        state->secondButton[0] = state->secondButton[1] = 0;
      }
      // The state is fetched afresh, because the handler may have yielded since `state` was taken.
      CurrentFormRunState()->formResourceId = savedId;
      break;
    }
    case kFormEventHighLevel:
      // A quit request becomes the quit menu command. In the main process, or with modifiers equal
      // to 1, it is dropped, and it is not passed on to the high-level handler either.
      if (uint32_t(event->message) == FourCC("QUIT")) {
        const bool main = shell.mainProcess && shell.mainProcess();
        if (!main && event->modifiers != 1 && shell.quitMenuCommand && run.menuCommand)
          run.menuCommand(context, shell.quitMenuCommand());
      } else if (shell.highLevelEvent) {
        shell.highLevelEvent(event);
      }
      break;
    case kFormEventAreasRefresh: {
      GrafPtr saved = CurrentPort();
      UseFormPort(form);
      DrawingSetUp(form);
      if (run.areasRefresh) run.areasRefresh(context);
      SetCurrentPort(saved);
      break;
    }
    case kFormEventWebAccept:
      if (shell.webFormSubmitted) shell.webFormSubmitted(form);
      break;
    case kFormEventWebCancel:
      if (shell.webFormCancelled) shell.webFormCancelled(form);
      break;
    default: break;  // no case: only the requests are served
  }
}

}  // namespace

// R4's target: a field object, else a variable object, else the object asked for.
Handle FindRequestedFocusObject(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (form->requestedField != 0) {
    // Table 0 stands for the form's own table, in the request and in the object alike. In a form
    // of table 3, a request with table 0 and an object with table 3 therefore match.
    const int16_t wantedTable = form->requestedFieldTable != 0 ? form->requestedFieldTable : form->tableNumber;
    for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next)) {
      if (ObjectHead(o)->kind != kObjField || HandleByteSize(o) < int32_t(sizeof(FieldObject))) continue;
      const FieldObject* field = ObjectAs<FieldObject>(o);
      const int16_t table = field->tableNumber != 0 ? field->tableNumber : form->tableNumber;
      // Whether the object can be entered is asked last and only of a match. If it cannot, the
      // search goes on, so a second object showing the same field may still be found.
      if (field->fieldNumber == form->requestedField && table == wantedTable && Enterable(context, o)) return o;
    }
    // A field request that finds nothing ends here; it does not fall back to the variable or the
    // object asked for.
    return nullptr;
  }
  if (form->requestedVariable[0] != 0) {
    // The request names an interprocess variable with its prefix (or mark);
    // the object keeps the bare name and a flag.
    Str31 wanted;
    std::memcpy(wanted, form->requestedVariable, sizeof wanted);
    // The length byte is held to 31, the most the buffer can carry, so that the compare and the
    // move below stay inside it.
    if (wanted[0] > 31) wanted[0] = 31;
    uint8_t interprocess = 0;
    ConstStringPtr prefix = InterprocessPrefix();
    size_t skip = 0;
    // The mark is a single byte, so one is skipped. The prefix counts only when the name is longer
    // than it, so that stripping it leaves at least one character.
    if (wanted[0] >= 1 && wanted[1] == kInterprocessMark) {
      skip = 1;
    } else if (prefix[0] > 0 && wanted[0] > prefix[0] && std::memcmp(wanted + 1, prefix + 1, prefix[0]) == 0) {
      skip = prefix[0];
    }
    if (skip > 0) {
      interprocess = 1;
      // With a 2-byte prefix, a name of length 7 has 5 bytes moved from position 3 to position 1
      // and gets length 5. The two ranges overlap, hence memmove.
      std::memmove(wanted + 1, wanted + 1 + skip, wanted[0] - skip);
      wanted[0] = uint8_t(wanted[0] - skip);
    }
    for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next)) {
      if (ObjectHead(o)->kind != kObjVariable || HandleByteSize(o) < int32_t(sizeof(VariableObject))) continue;
      const VariableObject* variable = ObjectAs<VariableObject>(o);
      Str31 name;
      std::memcpy(name, variable->variableName, sizeof name);
      if (name[0] > 31) name[0] = 31;
      // Scope and name must both agree: an interprocess variable and another of the same bare name
      // are different targets.
      if ((variable->interprocess != 0) == (interprocess != 0) && NameCompareNumeric(name, wanted) == 0 &&
          Enterable(context, o))
        return o;
    }
    return nullptr;
  }
  // Returned as it was requested, with no search of the chain and no enterable test; it may be
  // null or -1.
  return form->requestedFocusObject;
}

namespace {

void GoToRequestedObject(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormRunHandlers& run = FormRun();
  Handle target = FindRequestedFocusObject(context);
  // Cleared after the search, which reads these fields, and before the entry is left or entered,
  // so that a method run by those steps can place a new request that survives.
  form->requestedField = 0;
  form->requestedFieldTable = 0;
  form->requestedVariable[0] = 0;
  form->requestedFocusObject = nullptr;
  if (run.objectNotTouched && !run.objectNotTouched(context)) return;
  // Null and -1 both mean no target, and the current entry is then simply ended. This is also what
  // happens to a name or field request that matched nothing.
  const bool none = target == nullptr || target == reinterpret_cast<Handle>(intptr_t(-1));
  if (none) {
    LeaveEntry(context);
    return;
  }
  // Nothing is done when the target already has the entry, or when the current entry refuses to
  // end.
  if (target == form->entryObject || !LeaveEntry(context)) return;
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  if (run.enterObject) run.enterObject(context, target);
  if (run.scrollToEntryObject) run.scrollToEntryObject(context);
  // The entry is finished as a click on the object. The event is overwritten for it: a marker in
  // the horizontal coordinate replaces a real mouse position, and the modifiers are cleared so
  // that held keys do not count.
  context->hitObject = target;
  context->event->point.h = kWhereEntryObject;
  context->event->modifiers = 0;
  if (run.objectClick) run.objectClick(context);
}

void ServeErrorMethod(int16_t code) {
  // The code is recorded even when no method runs, as for the three codes tested below and during
  // an abort.
  RuntimeErrorCode = code;
  const FormShellHooks& shell = FormShell();
  if (code == 10001 || code == 2001 || code == 2000 || (shell.aborting && shell.aborting())) return;
  LanguageState* language = CurrentLanguageState();
  Str31 name;
  // The name is copied out, since the method that runs may itself change the language state.
  std::memcpy(name, language->errorMethodName, sizeof name);
  const int32_t savedReduction = StackMarginReduction;
  // With the stack full, the margin is reduced by 4000 so that the error method has room to run.
  // Afterwards the reduction goes to 0 in that case, and back to its earlier value for other
  // codes.
  if (code == kStackFullCode) StackMarginReduction = kErrorMethodStackAllowance;
  bool ran = false;
  RunMethodByName(name, &ran);
  StackMarginReduction = code == kStackFullCode ? 0 : savedReduction;
}

// R2 to R8, with the form's window as the port.
void ServeRequests(FormEventContext* context, int16_t kind) {
  FormWindow* form = context->formWindow;
  const FormRunHandlers& run = FormRun();
  if (form->fullRedraw) {
    form->fullRedraw = 0;
    InvalidateWindow(form);
  }
  FormDropRecord& drop = form->dropRecord;
  if (drop.dropPending && kind < 30 && kind != kUpdateEvent) {
    // Pending turns into delivering before the handler runs, so a nested event does not deliver
    // the same drop again. During list editing the drop is discarded.
    drop.dropPending = 0;
    drop.dropDelivering = 1;
    if (!form->listEditing && run.deliverDrop) run.deliverDrop(context);
    form->dropRecord.dropDelivering = 0;
  }
  // While an entry is being left, and during an update, the request stays in the form and waits
  // for a later event.
  if ((form->requestedFocusObject || form->requestedField || form->requestedVariable[0]) &&
      !form->leavingEntry && kind != kUpdateEvent)
    GoToRequestedObject(context);
  if (form->pendingObject) {
    void* object = form->pendingObject;
    // Taken out of the form before it is applied, so it is applied once, and an object queued by
    // the handler is not overwritten. It is deleted even without an apply handler.
    form->pendingObject = nullptr;
    if (run.applyPendingObject) run.applyPendingObject(form, object);
    if (run.deletePendingObject) run.deletePendingObject(object);
  }
  // A start of -1 means no request, while 0 to 0 is a valid empty selection at the start. A
  // reversed pair such as 5 to 2 is dropped. This follows the focus change so that the selection
  // lands in the newly entered object.
  if (form->requestedSelStart >= 0 && kind != kUpdateEvent) {
    if (form->requestedSelEnd >= form->requestedSelStart && form->entryEditor && run.selectText)
      run.selectText(context, form->requestedSelStart, form->requestedSelEnd);
    form->requestedSelStart = -1;
    form->requestedSelEnd = -1;
  }
  const FormShellHooks& shell = FormShell();
  const int16_t pending = shell.pendingErrorCode ? shell.pendingErrorCode() : 0;
  if (pending != 0 && kind != kUpdateEvent && CurrentLanguageState()->errorMethodInstalled) ServeErrorMethod(pending);
  // Comes last, to show the results of the steps above. The flag is cleared after the handler, so
  // a refresh requested during the refresh itself does not carry over.
  if (form->needsRefresh) {
    if (run.refresh) run.refresh(context);
    form->needsRefresh = 0;
  }
}

}  // namespace

void FormHandleEvent(FormWindow* form, EventRecord* event) {
  const int16_t kind = event->kind;
  // A form without objects takes no event but open and close: open may come before they exist, and
  // close has to clean up even so.
  if (kind != kFormEventOpen && kind != kFormEventClose && form->objects == nullptr) return;
  const FormShellHooks& shell = FormShell();
  const FormRunHandlers& run = FormRun();
  FormRunState* state = CurrentFormRunState();

  const int16_t process = shell.processNumber ? shell.processNumber() : 1;
  const int16_t owner = shell.ownerProcess ? shell.ownerProcess() : process;
  // Only the number counts, not its sign: processes 3 and -3 are the same owner. Without the hooks
  // the form counts as owned by the running process.
  form->ownedByRunningProcess = std::abs(process) == std::abs(owner) ? 1 : 0;
  // A method run by this event may send an event to another form; the saved values let the outer
  // form become current again at the end.
  FormWindow* const savedForm = state->currentFormWindow;
  state->currentFormWindow = form;
  const uint8_t savedIn = state->inFormEvent;
  state->inFormEvent = 1;

  // These flags belong to a single event. What an earlier event left in them is dropped here,
  // including a refresh or a resize not yet served.
  form->refreshDepth = 0;
  form->resizePending = 0;
  form->valueUnconfirmed = 1;
  form->doubleClick = 0;
  form->needsRefresh = 0;
  form->refreshed = 0;
  state->losingFocus = 0;
  form->menuCommand = 0;
  CurrentFormTable = form->table;
  CurrentFormObjects = form->objects;
  // What the last refresh queued is handled before this event.
  DrainObjectQueue(form);

  FormEventContext context;
  InitFormEventContext(&context, form, event);
  const bool web = Web();
  // Skipping to E3 passes over the kind and its requests; skipping to E4 passes over the menu
  // highlight as well.
  bool skipToE3 = false;
  bool skipToE4 = false;

  if (!web) {
    UseFormPort(form);
    const bool packages = shell.packageWindowsPresent && shell.packageWindowsPresent();
    // Package windows are offered only kinds below 16 and the wheel. An idle event goes on to the
    // form even when they consume it, so idle work does not stop.
    bool consumed = false;
    if ((kind < 16 || kind == kFormEventWheel) && packages && !form->detailShown && shell.packageWindowsEventHook)
      consumed = shell.packageWindowsEventHook(event);
    if (form->window) ClipToRect(&form->contentRect);
    if (consumed && kind != kFormEventIdle) skipToE4 = true;
  }

  if (!skipToE4) {
    // While a detail is shown, or before the form has opened, its own handling is skipped. An
    // opened form hands the event to the detail handler; an unopened one drops it. Opening,
    // closing, loading and unloading still go through, because they change that very state.
    const bool detail = form->detailRowIndex != 0 || form->detailShown || !form->opened;
    const bool goesOn = kind == kFormEventOpen || kind == kFormEventClose ||
                        kind == kFormEventRecordLoaded || kind == kFormEventRecordUnloading;
    if (detail && !goesOn && !form->detailSettingUp) {
      if (form->opened && FormIsOpen(form) && run.detailEvent) run.detailEvent(&context);
      skipToE3 = true;
    }
  }

  if (!skipToE3 && !skipToE4) {
    if (kind != kFormEventOpen && kind != kUpdateEvent && !web) {
      // The negated offsets put local zero at the form's own content: a banner 20 high gives a
      // vertical origin of -20, so local 0 lies 20 below the top of the port.
      if (form->window) SetPortOrigin(int16_t(-form->originH), int16_t(-BannerHeight(form)));
      if (form->menuRefresh && form->opened && run.menuStates) run.menuStates(&context);
    }
    // The flag returns to 1 on each event that gets this far, so clearing it during an event holds
    // back the menu states only until the next one.
    form->previousMenuRefresh = form->menuRefresh;
    form->menuRefresh = 1;

    Dispatch(&context, kind);

    // Methods run by the kind may have yielded: the state is fetched again.
    if (!form->methodRunning) {
      // R1: page change.
      if (kind != kFormEventClose && kind != kFormEventRecordLoaded && kind != kFormEventRecordUnloading &&
          FormIsOpen(form) && form->requestedPageNumber > 0 && !form->leavingEntry) {
        // Emptied before goToPage and again after the attempt, so a page that does not exist, an
        // entry that refuses to end, or a request made during the change leaves nothing behind.
        // Page 5 of a form with three pages is simply dropped.
        const int16_t page = form->requestedPageNumber;
        if (page <= FormPageCount(form) && (web || LeaveEntry(&context))) {
          form->requestedPageNumber = -1;
          if (run.goToPage) run.goToPage(&context, page);
          if (!web) PrepareShownPage(form, false);
          form->needsRefresh = 1;
        }
        form->requestedPageNumber = -1;
      }
    }
    bool toE2 = web;
    // After these kinds the objects may be gone or replaced, so the requests are not served. Web
    // forms skip the late update as well.
    bool toE1 = !web && (kind == kFormEventOpen || kind == kFormEventClose || kind == kFormEventRecordLoaded ||
                         kind == kFormEventRecordUnloading || !FormIsOpen(form));
    if (!toE2 && !toE1) {
      context.savedPort = CurrentPort();
      PortScope port(form);
      // While a method of the form is still running, its requests are left in place, since serving
      // them could change the form beneath it.
      if (!form->methodRunning) ServeRequests(&context, kind);
    }
    if (!toE2) {
      // E1: an update that came before the form was ready.
      if (form->updatePending && form->readyForEvents) {
        // Dropped for the length of the update, so that a nested event does not enter this step
        // again.
        form->readyForEvents = 0;
        UseFormPort(form);
        InvalidateWindow(form);
        event->message = reinterpret_cast<intptr_t>(form->window);
        if (run.update) run.update(&context);
        form->readyForEvents = 1;
      }
    }
    // E2: a resize for the form's methods.
    if (form->resizePending) {
      // Cleared before the methods run, so a resize made by one of them does not start a second
      // round within this event.
      form->resizePending = 0;
      if (run.runFormEvent) run.runFormEvent(&context, kFormEventResize);
    }
  }
  if (!skipToE4) {
    // E3.
    if (shell.hiliteProcessMenu) shell.hiliteProcessMenu(0);
  }
  state = CurrentFormRunState();
  // E4.
  state->inFormEvent = savedIn;
  // E5: a stop closes the form, unless it was opened under one.
  if (FormProcessEnding() && !form->openedWhileStopping) {
    // Only the marks are set; the close itself is not done here.
    form->closeRequested = 1;
    form->cancelled = 1;
  }
  // E6.
  state->currentFormWindow = savedForm;
}

void FormSetRequestedPage(void* window, bool lastPage) {
  FormWindow* form = static_cast<FormWindow*>(window);
  if (!form) return;
  // Only records the wish; FormHandleEvent serves it after the kind of an event has run. Without a
  // valid header the last page comes out as 0, which is not taken as a request.
  form->requestedPageNumber = lastPage ? FormPageCount(form) : 1;
}

void FormAcceptEntry(void* window) {
  FormWindow* form = static_cast<FormWindow*>(window);
  if (!form) return;
  // Accept and cancel write the same three fields, so the later call of the two decides how the
  // form ends.
  form->closeRequested = 1;
  form->cancelled = 0;
  form->endReason = kEndAccept;
}

int16_t FormNestingLevel() { return CurrentFormRunState()->nestingLevel; }

void PopFormNesting() {
  FormRunState* state = CurrentFormRunState();
  // Stops at 0, so an end of update without its begin cannot make the level negative.
  if (state->nestingLevel > 0) --state->nestingLevel;
}

void FormCancelEntry(void* window) {
  FormWindow* form = static_cast<FormWindow*>(window);
  if (!form) return;
  form->closeRequested = 1;
  // With this mark set, the query check in Dispatch leaves out the record check, since a cancelled
  // record need not be valid.
  form->cancelled = 1;
  form->endReason = kEndCancel;
}
