/*
 * Brings a form window into line when it is activated or deactivated, and does its recurring work
 * between events. FormActivateRouting finds the form an activate event belongs to, and
 * ActivateFormWindow then updates the focused area, caret, controls, methods and focus frame in
 * that order. FormIdle serves outside calls, redraw marks, timers and a changed window size, then
 * hands over to FormIdleCursor for tips, cursors, blinking and the areas' idle. The redraw marks
 * and the marker's blink time are shared by all forms, and plug-in areas are reached through
 * SendAreaEventWithRecord.
 */
#include "forms/activation/form_activation.h"

#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/focus/page_focus.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_resizing.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/tabs/tab_controls.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/form_call_parameter.h"
#include "foundation/text/window_input.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"

namespace {

// One bit for each process number from 0 to 31, set by MarkProcessForRedraw and cleared by
// FormIdle just before it redraws.
uint32_t gFormRedrawSet = 0;
// One time for all forms, so the blink interval is counted across windows and not for each of
// them.
int32_t gLastMarkerTick = 0;

constexpr uint8_t kHiliteActive = 0;
constexpr uint8_t kHiliteDimmed = 255;
constexpr int16_t kTextCursorResource = 1;  // the system's I-beam
constexpr uint8_t kFloatingWindowKind = 2;

bool ActivationDialogMode() { return CurrentFormRunState()->dialogFormMode != 0; }

void HiliteIfAny(Handle control, uint8_t hilite) {
  if (ControlHandle bar = reinterpret_cast<ControlHandle>(control)) HiliteControlRecord(bar, hilite);
}

// The text scroll bars of the page (fields, active objects of types 0 and
// 1), the bar of each subform area and the page's object controls.
void HiliteObjectControls(FormWindow* form, uint8_t hilite) {
  for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next)) {
    const uint8_t kind = EntryObjectKind(o);
    const int16_t type = EntryActiveType(o);
    if (kind == kObjField || (kind == kObjVariable && (type == 0 || type == 1)))
      if (ControlHandle bar = ObjectScrollBar(o)) HiliteControlRecord(bar, hilite);
  }
  // Subform entries are numbered from 1 up to and including the count, object controls from 0
  // until a null ends them.
  for (int16_t i = 1; i <= form->subformCount; ++i)
    if (SubformEntry* entry = SubformEntryAt(form, i)) HiliteIfAny(entry->scrollBar, hilite);
  for (int16_t i = 0; ControlHandle control = ObjectControlAt(form, i); ++i) HiliteControlRecord(control, hilite);
}

// The `when` value goes into the ticks field as it is: ActivateFormWindow passes 1 for a real
// event and 0 for a mere refresh, not a clock time.
void SendAreaRecord(FormWindow* form, Handle area, int16_t kind, int32_t when) {
  EventRecord record{};
  record.kind = kind;
  record.message = 0;
  record.ticks = uint32_t(when);
  SendAreaEventWithRecord(form, area, record, kAreaCallEvent);
}

TextEditRecord* EditorOf(const FormWindow* form) { return reinterpret_cast<TextEditRecord*>(form->entryEditor); }


// The form window a nested event for `window` goes to, in the stacked
// form's own context.
void HandOverActivate(FormEventContext* context, FormWindow* stacked) {
  // The event is not handed back to the form that is already handling it, which would only route
  // it here again; a form not yet ready for events is passed over too.
  if (!stacked || !stacked->readyForEvents || stacked == context->formWindow) return;
  const FormShellHooks& shell = FormShell();
  // The leave hook gets the buffer the enter hook was given, so the two must stay around the
  // nested event. As a local it is separate for each nested hand-over.
  alignas(8) uint8_t save[kStackedFormSaveSize] = {};
  if (shell.enterStackedFormContext) shell.enterStackedFormContext(context->formWindow, stacked, save);
  FormHandleEvent(stacked, context->event);
  if (shell.leaveStackedFormContext) shell.leaveStackedFormContext(context->formWindow, stacked, save);
}

// The process's front form window: the top of its window stack, else its
// current record form window. Without a shell the form is alone.
bool IsFrontFormWindow(const FormWindow* form) {
  const FormShellHooks& shell = FormShell();
  if (!shell.stackTopFormWindow && !shell.currentRecordFormWindow) return true;
  FormWindow* top = shell.stackTopFormWindow ? shell.stackTopFormWindow() : nullptr;
  if (!top && shell.currentRecordFormWindow) top = shell.currentRecordFormWindow();
  return top == form;
}


// Without the hook the process counts as number 1, which keeps the redraw marks usable.
int16_t ActivationProcess() { return FormShell().processNumber ? FormShell().processNumber() : 1; }

// Cursors by number: the system's I-beam, the program's others; the arrow
// when a resource is missing.
void ShowFormCursor(int16_t id, WindowPtr window) {
  // With a window given, the cursor changes only while the mouse is over that window;
  // FormIdleCursor passes null to set it wherever the mouse is.
  if (window && WindowUnderMouse() != window) return;
  if (id == 0) {
    SetArrowCursor();
    return;
  }
  Handle shape = id == kTextCursorResource ? LoadCursorResource(id) : EmuGetResource(FourCC("CURS"), id);
  if (shape) SetCursorShape(shape);
  else SetArrowCursor();
}

// The enterable object of the subform row under a window point (no record
// loaded); null outside the rows. The click's rectangle is the click's.
Handle RowObjectUnder(FormWindow* form, Point local, Handle* rowTable) {
  // The hit test is borrowed here for a mere mouse position, so the rectangle of the last real
  // click is kept and put back.
  const Rect kept = form->clickedObjectRect;
  RecordBuffer* record = SubformNoRecord();
  Handle area = nullptr;
  // The row starts at -1, and an object is answered only when the hit test has set a row of 0 or
  // more.
  SubformClick click{form, local, -1};
  Handle object = SubformHitTest(local, &record, &area, &click);
  form->clickedObjectRect = kept;
  if (rowTable) {
    *rowTable = nullptr;
    if (SubformEntry* entry = SubformEntryAt(form, SubformEntryIndex(area, form))) *rowTable = entry->table;
  }
  return click.row >= 0 ? object : nullptr;
}

// Only variable objects carry a method number here; other kinds answer 0.
int16_t ObjectMethodOf(Handle object) {
  return EntryObjectKind(object) == kObjVariable ? ObjectAs<VariableObject>(object)->methodId : 0;
}

bool IsShownTipKind(Handle o) {
  const uint8_t kind = EntryObjectKind(o);
  return (kind == kObjField || kind == kObjVariable || kind == kObjSubform) && !ObjectIsHidden(o);
}

// Step 2.1's tips.
void IdleTips(FormEventContext* context, Point local, Point global) {
  FormWindow* form = context->formWindow;
  const Point at{int16_t(local.v + form->scrollV), int16_t(local.h + form->scrollH)};
  Handle candidate = nullptr;
  for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next)) {
    if (!IsShownTipKind(o)) continue;
    // In list mode only objects lying wholly between the header's and the detail's bottom lines
    // can show a tip.
    if (form->listMode && !(ObjectHead(o)->rect.top > form->listHeaderBottom &&
                            ObjectHead(o)->rect.bottom < form->listDetailBottom))
      continue;
    // The search goes on after a match, so of several overlapping objects the last one in the
    // chain is taken.
    if (PointInFormRect(at, ObjectRect(o))) candidate = o;
  }
  // Over a subform area, the row's own object, in the row's table.
  Handle rowTable = nullptr;
  // The row test gets the window point without the scroll offset, unlike the rectangles tested
  // above.
  if (candidate && EntryObjectKind(candidate) == kObjSubform) candidate = RowObjectUnder(form, local, &rowTable);
  if (!candidate || !TipDue()) {
    form->tipObject = nullptr;
    return;
  }
  // A due tip for the object noted last time clears the note and shows nothing; the next due pass
  // over the same object can then show it again.
  if (candidate == form->tipObject) {
    form->tipObject = nullptr;
    return;
  }
  (void)global;
  if (WindowUnderMouse() != form->window) return;
  // Noted before the text is looked up, and taken back below when the object has no help text.
  form->tipObject = candidate;
  // Back to window coordinates, the reverse of the shift made for the test above.
  form->tipRect = ShiftedRect(ObjectRect(candidate), -form->scrollH, -form->scrollV);
  Str255 text = {0};
  if (EntryObjectKind(candidate) == kObjField) {
    // A field's help is looked up by its number, table and descriptor, with the row's table when
    // it lies in a subform; a variable's by its name.
    const FieldObject* field = ObjectAs<FieldObject>(candidate);
    FieldHelpText(field->fieldNumber, EntryFieldTableNumber(rowTable, candidate, form), nullptr,
                  EntryFieldDescriptor(rowTable, candidate, form), StructureFileRefNum, text, 255);
  } else {
    FieldHelpText(0, 0, ObjectAs<VariableObject>(candidate)->variableName, nullptr, StructureFileRefNum, text, 255);
  }
  if (text[0] == 0) {
    form->tipObject = nullptr;
    return;
  }
  const FormShellHooks& shell = FormShell();
  const Point middle{int16_t((form->tipRect.top + form->tipRect.bottom) / 2),
                     int16_t((form->tipRect.left + form->tipRect.right) / 2)};
  if (shell.balloonsOn && shell.balloonsOn() && shell.showHelpBalloon) shell.showHelpBalloon(text, middle);
  else ShowToolTip(text, &form->tipRect, middle.h, middle.v);
}

// The splitter cursor of an active object, else the arrow.
int16_t SplitterCursor(Handle object) {
  // The answer 0 stands for the arrow in ShowFormCursor, so a plain button and a disabled splitter
  // look the same under the mouse.
  bool vertical = false;
  if (IsSplitter(object, &vertical) && !ActiveObjectIsDisabled(object))
    return vertical ? kCursorSplitterVertical : kCursorSplitterHorizontal;
  return 0;
}

// Step 2.1's cursor by the object under the mouse.
void IdleObjectCursor(FormEventContext* context, Point local) {
  FormWindow* form = context->formWindow;
  // This stays in force where no branch below chooses otherwise, for example over empty form space
  // or a field that cannot be entered.
  const int16_t listCursor = form->listEditing ? kCursorListEditing : 0;
  Handle object = FindClickableObjectAt(local, context);
  int16_t cursor = listCursor;
  const uint8_t kind = EntryObjectKind(object);
  if (kind == kObjField) {
    bool picture = false, boolean = false;
    // Pictures and booleans have no text to place a caret in, so they get the arrow although they
    // can be entered.
    if (ObjectIsEnterable(nullptr, object, false, form, &picture, &boolean))
      cursor = picture || boolean ? 0 : kTextCursorResource;
  } else if (kind == kObjVariable) {
    if (form->listEditing) {
      cursor = kCursorListEditing;
    } else {
      switch (EntryActiveType(object)) {
        case 0: {
          TaggedValue value;
          // A value that cannot be read is treated as text and gets the I-beam.
          cursor = EntryVariableValue(object, &value) && value.tag == kTagPicture ? 0 : kTextCursorResource;
          break;
        }
        case 2: case 7: case 8: case 18: case 27: case 28: case 29: cursor = SplitterCursor(object); break;
        case 10:
        case 11: {
          // A plug-in area sets its own cursor; it may ask for a form event.
          EventRecord record{};
          GetMousePoint(&record.point);
          // The mouse is read local to the port and converted, so the area receives the point in
          // global coordinates.
          LocalToGlobalPoint(&record.point);
          record.ticks = CurrentTicks();
          FormOriginH = int16_t(-form->scrollH);
          FormOriginV = int16_t(-form->scrollV);
          SetDrawClipRect(form->contentRect);
          // Only this answer leads to a form event. The number is collected at once, since taking
          // it also clears it for the next request.
          if (SendAreaEventWithRecord(form, object, record, kAreaCallCursor) == kAreaAsksFormEvent) {
            const int16_t event = TakeAreaFormEvent();
            RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), ObjectMethodOf(object), 0, -1,
                         object, event, nullptr, form);
          }
          // Returning here skips the ShowFormCursor call at the end, which would replace the
          // cursor the area has set.
          return;
        }
        case 16: {
          TabTips(local, object);
          cursor = 0;
          break;
        }
        case 23:
        case 25: {
          // A read-only text leaves the cursor as it is.
          const bool readOnly = ActivationDialogMode() && form->dataChanged == 27;
          // The I-beam is set only over the view of the text that has the focus; elsewhere on the
          // object nothing is called and the cursor stays.
          if (!readOnly && object == form->entryObject && EditorOf(form) &&
              PointInFormRect(local, EditorOf(form)->viewRect))
            ShowFormCursor(kTextCursorResource, form->window);
          return;
        }
        default: cursor = 0; break;
      }
    }
  } else if (kind == kObjSubform) {
    cursor = 0;
    // List editing comes first. Otherwise the I-beam needs an area whose rows are entered and an
    // enterable object under the mouse; the rest of the area shows the arrow.
    if (form->listEditing) cursor = kCursorListEditing;
    else if ((ObjectAs<SubformObject>(object)->subformWord & kSubformRowsEntered) != 0 &&
             RowObjectUnder(form, local, nullptr))
      cursor = kTextCursorResource;
  }
  ShowFormCursor(cursor, form->window);
}

// A floating window counts as front although another window may be ahead of it, so its tips and
// cursors keep working.
bool FrontOfLayer(const FormWindow* form) {
  if (FrontWindow() == form->window) return true;
  const FormShellHooks& shell = FormShell();
  return shell.windowEntryKind && shell.windowEntryKind(form->window) == kFloatingWindowKind;
}

}  // namespace

// Holds a form event named by an area until TakeAreaFormEvent collects it and sets this back to
// none.
int16_t AreaCursorFormEvent = kAreaFormEventNone;

int16_t TakeAreaFormEvent() {
  const int16_t named = AreaCursorFormEvent;
  AreaCursorFormEvent = kAreaFormEventNone;
  // The one-shot parameter is taken even when a named event wins, so it is not left to answer a
  // later request.
  const int16_t oneShot = TakeFormCallParameter();
  return named != kAreaFormEventNone ? named : oneShot;
}

// Answers 0 for an object that is no plug-in area or whose events are not wanted. With the shell's
// hook the whole record is passed on; without it only true events go through.
intptr_t SendAreaEventWithRecord(FormWindow* form, Handle area, const EventRecord& record, int16_t mode) {
  if (!IsPluginAreaObject(area)) return 0;
  const FormShellHooks& shell = FormShell();
  if (shell.areaWantsEvents && !shell.areaWantsEvents(area)) return 0;
  if (shell.sendAreaEventRecord) return shell.sendAreaEventRecord(area, &record, mode);
  // Kinds 0 to 3 name the host's own calls (3 the set-up): never sent as
  // an event of their own.
  if (mode != kAreaCallEvent || record.kind <= 3) return 0;
  // The idle record of kind 0 that FormIdleCursor sends, and the cursor call, therefore end above.
  // What does go on is the kind and message only, without the point or ticks.
  return SendAreaEventToObject(form, area, record.kind, record.message);
}

// A number outside 0 to 31 has no bit and is ignored, which also keeps the shift within the 32-bit
// word; ProcessMarkedForRedraw answers false for it.
void MarkProcessForRedraw(int16_t process) {
  if (process >= 0 && process < 32) gFormRedrawSet |= uint32_t(1) << process;
}

void ClearProcessRedrawMarks() { gFormRedrawSet = 0; }

bool ProcessMarkedForRedraw(int16_t process) {
  return process >= 0 && process < 32 && (gFormRedrawSet & (uint32_t(1) << process)) != 0;
}

// Tries the form's own window, then the clipboard window, then another form's window and last the
// auxiliary window; the first match ends the search.
void FormActivateRouting(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  if (!form || !event) return;
  WindowPtr window = reinterpret_cast<WindowPtr>(event->message);
  const FormShellHooks& shell = FormShell();
  if (window && window == form->window) {
    SetCurrentPort(&window->port);
    if (form->withScrollBars && shell.drawSizeBox) shell.drawSizeBox(window);
    // An event of another kind arriving here still sets the active state, but counts as a refresh,
    // so the form's methods do not run for it.
    ActivateFormWindow(context, (event->modifiers & kModifierActivate) != 0, event->kind == kActivateEvent);
    return;
  }
  if (!window) return;
  if (event->kind == kActivateEvent && shell.clipboardWindowActivate && shell.clipboardWindowActivate(window, event))
    return;
  if (FormWindow* stacked = shell.formWindowOfWindow ? shell.formWindowOfWindow(window) : nullptr) {
    HandOverActivate(context, stacked);
    return;
  }
  // Reached only when no form window was found for the window; the current record form then gets
  // the event in its place.
  if (shell.auxiliaryWindow && window == shell.auxiliaryWindow() && shell.currentRecordFormWindow)
    HandOverActivate(context, shell.currentRecordFormWindow());
}

// With fromEvent false this is a mere refresh: the methods do not run, and deactivating leaves the
// scroll bars and object controls undimmed.
void ActivateFormWindow(FormEventContext* context, bool activate, bool fromEvent) {
  FormWindow* form = context->formWindow;
  if (!form || !form->window) return;
  ClipSaver saved;
  SetCurrentPort(&form->window->port);
  const Rect port = form->window->port.portRect;
  ClipToRect(&port);
  UpdateSubrecordFromPath(form);

  // 2. A plug-in area with the focus hears of it once per change.
  if (form->entryObject && IsPluginAreaObject(form->entryObject)) {
    const int16_t state = activate ? 1 : 0;
    // A refresh in a state the area already knows sends nothing, while a real event is sent even
    // then.
    if (ActivationState(form->entryObject) != state || fromEvent) {
      FormOriginH = int16_t(-form->scrollH);
      FormOriginV = int16_t(-form->scrollV);
      SetDrawClipRect(form->contentRect);
      ClipToRect(&form->contentRect);
      SendAreaRecord(form, form->entryObject, activate ? kAreaEventActivate : kAreaEventDeactivate,
                     fromEvent ? 1 : 0);
      SetActivationState(form->entryObject, state);
    }
  }
  // 3 and 4. The caret and the window's scroll bars.
  if (TextEditRecord* editor = EditorOf(form)) {
    ClipToEntryObject(form);
    if (activate) TextEditActivate(editor);
    else TextEditDeactivate(editor);
  }
  // The caret step narrowed the clip to the entry; the scroll bars lie outside it and need the
  // whole port again.
  ClipToRect(&port);
  if (activate) {
    HiliteIfAny(form->vScrollBar, kHiliteActive);
    HiliteIfAny(form->hScrollBar, kHiliteActive);
  } else if (fromEvent) {
    HiliteIfAny(form->vScrollBar, kHiliteDimmed);
    HiliteIfAny(form->hScrollBar, kHiliteDimmed);
  }
  // 5. The objects' controls.
  if (fromEvent || activate) HiliteObjectControls(form, activate ? kHiliteActive : kHiliteDimmed);

  // 6. The form's methods hear of a real activation when the process has
  // the stack to run them.
  const FormShellHooks& shell = FormShell();
  const bool suspended = shell.runTimeSuspended && shell.runTimeSuspended();
  // Without the hook the value is one above the limit, so the stack test passes.
  const int32_t stack = shell.stackSpaceLeft ? shell.stackSpaceLeft() : kActivationStackNeeded + 1;
  if (fromEvent && StructureFileRefNum != 0 && !suspended && stack > kActivationStackNeeded) {
    // The editor is parked while the methods run: the form shows none, and noFocusHighlight
    // records that there was one. Afterwards it goes back, unless the methods have put another in
    // its place.
    Handle editor = form->entryEditor;
    form->noFocusHighlight = editor ? 1 : 0;
    form->entryEditor = nullptr;
    MarkRecordsForDrawing(form->table, static_cast<RecordBuffer*>(form->record), form);
    RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), 0, 0, -1,
                 FormLevelObject(int16_t(activate ? kActivationObjectArgument : kDeactivationObjectArgument)),
                 activate ? kFormEventActivated : kFormEventDeactivated, context->hitObject, form);
    if (!form->entryEditor) {
      form->entryEditor = editor;
    } else if (editor) {
      // The methods gave the focus an editor of its own: the parked one
      // has no other owner.
      if (FormRun().disposeTextEditor) FormRun().disposeTextEditor(editor);
      else FreeHandle(editor);
    }
    form->noFocusHighlight = 0;
    if (TextEditRecord* te = EditorOf(form); te && form->window) {
      // The methods may have left another port current, so the editor and the drawing are tied to
      // this window again before the text is redrawn.
      te->inPort = &form->window->port;
      SetCurrentPort(&form->window->port);
      if (ClipToEntryObject(form)) {
        // The focus's font, size and face, as entering it set them.
        SetTextFont(int16_t(LoadLE16(form->entryStyle)));
        SetTextSize(int16_t(LoadLE16(form->entryStyle + 2)));
        SetTextStyle(form->entryStyle[4]);
        TextEditUpdate(&te->viewRect, te);
      }
    }
  }
  // 7. The focus frame is drawn in its new state: the clip is where the
  // entry shows, also in a subform row.
  if (form->window && ClipToEntryObject(form)) {
    // The region only serves to read the clip's bounds; when none can be made, the frame is simply
    // not invalidated.
    if (RgnHandle clip = NewRegion()) {
      GetClipRegion(clip);
      Rect shown;
      RegionBounds(clip, &shown);
      FreeRegion(clip);
      InvalidateInCurrentPort(&shown);
    }
  }
}

void FormIdle(FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !form->window) return;
  // The caller's port is put back on the last line, so a return added in between would leave this
  // window's port current.
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&form->window->port);
  const FormShellHooks& shell = FormShell();
  // Outside calls, redraw marks and timers are served only for the front form or in dialog mode;
  // the layout and cursor work below is done for any form with a window.
  if (ActivationDialogMode() || IsFrontFormWindow(form)) {
    const int16_t process = ActivationProcess();
    if (shell.takeOutsideCall && shell.takeOutsideCall()) {
      // When an outside call is taken, a redraw mark is not looked at and stays set for a later
      // pass.
      ValidateEntryInPlace(context);
      RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), 0, 0, -1, FormLevelObject(-1),
                   kFormEventOutsideCallRun, nullptr, form);
    } else if (ProcessMarkedForRedraw(process)) {
      // Cleared before the drawing, so that a mark set while the objects are redrawn is kept for
      // the next pass.
      gFormRedrawSet &= ~(uint32_t(1) << process);
      RedrawFormObjects(context);
    }
    // Timers: -1 at every pass, otherwise once the interval has passed.
    const uint32_t now = CurrentTicks();
    if (form->timerInterval != 0) {
      // The difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it is 32. A
      // negative difference counts by its size, and the 64-bit step keeps negating the lowest
      // value from overflowing.
      const int32_t apart = int32_t(now - uint32_t(form->lastTimerTick));
      const uint32_t since = apart < 0 ? uint32_t(-int64_t(apart)) : uint32_t(apart);
      // The comparison is strict, so an interval of 60 fires at 61 ticks. A negative interval
      // other than -1 turns into an unsigned number too large to be reached.
      if (form->timerInterval == -1 || uint32_t(form->timerInterval) < since) {
        // Stored before the event runs, so the time the method takes counts towards the next
        // interval.
        form->lastTimerTick = int32_t(now);
        RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), 0, 0, -1, nullptr, kFormEventTimer,
                     nullptr, form);
      }
    }
  }
  SetCurrentPort(&form->window->port);
  if (shell.packageWindowsPresent && shell.packageWindowsPresent() && shell.packageWindowsIdle)
    shell.packageWindowsIdle();
  // A window resized from outside is laid out again.
  const Rect port = form->window->port.portRect;
  const int32_t width = port.right - port.left, height = port.bottom - port.top;
  // Only width and height are compared, so a window that was merely moved is not laid out again.
  if (width != form->layoutRect.right - form->layoutRect.left ||
      height != form->layoutRect.bottom - form->layoutRect.top) {
    // The form's resize event runs once this event is handled.
    LayoutFormWindow(form, false, 0);
    InvalidateInCurrentPort(&port);
  }
  if (!IsButtonDown()) InvalidateType27Objects(context);
  FormIdleCursor(context);
  SetCurrentPort(saved);
}

// Sets the port to the form's window and leaves it so; FormIdle restores the port for its caller.
void FormIdleCursor(FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !form->window) return;
  SetCurrentPort(&form->window->port);
  // The mouse comes local to the current port, the form's window.
  Point local{0, 0};
  GetMousePoint(&local);
  Point global = local;
  LocalToGlobalPoint(&global);
  // In dialog mode a mouse outside the window ends the whole pass, so the marker, the caret and
  // the areas' idle wait as well.
  if (ActivationDialogMode() && WindowUnderMouse() != form->window) return;
  const FormShellHooks& shell = FormShell();
  const bool tracking = IsButtonDown();
  if (FrontOfLayer(form)) {
    if (!tracking && PointInFormRect(local, form->window->port.portRect)) {
      IdleTips(context, local, global);
      if (form->entryAllowed && !form->listMode && PointInFormRect(local, form->contentRect))
        IdleObjectCursor(context, local);
    }
  } else {
    form->tipObject = nullptr;
    // A form kept waiting by a modal window shows its own cursor everywhere. If the front window
    // belongs to a form, the top form of the stack is brought forward, but not while a method is
    // running.
    if (shell.modalWindowBehind && shell.modalWindowBehind() && !form->methodRunning) {
      ShowFormCursor(kCursorFormWaitsBehind, nullptr);
      FormWindow* top = shell.stackTopFormWindow ? shell.stackTopFormWindow() : nullptr;
      WindowPtr front = FrontWindow();
      if (top && top->window && front && shell.formWindowOfWindow && shell.formWindowOfWindow(front))
        SelectWindowRecord(top->window);
    }
  }
  // 3. The focus subform's row marker blinks.
  const int32_t now = int32_t(CurrentTicks());
  if (form->entrySubform && now - gLastMarkerTick > kRowMarkerBlinkTicks) {
    gLastMarkerTick = now;
    // The field serves as the marker's on and off state, flipped between 0 and 1 before each
    // drawing.
    form->dragIconPending = form->dragIconPending ? 0 : 1;
    DrawSubformMarker(form);
  }
  // 4. The caret blinks in the window that takes the keys.
  TextEditRecord* editor = EditorOf(form);
  const bool readOnly = ActivationDialogMode() && form->dataChanged == 27;
  // Without the hook the form's own window counts as the one that takes the keys.
  WindowPtr first = shell.firstFlaggedVisibleWindow ? shell.firstFlaggedVisibleWindow() : form->window;
  if (editor && !tracking && !readOnly && first == form->window) {
    ClipSaver clip;
    if (ClipToEntryObject(form)) TextEditIdle(editor);
  }
  // 5. The plug-in areas' idle.
  if (form->areas && form->areaCount > 0) {
    // The loop obeys both limits, the handles the block has room for and the form's own count,
    // whichever is smaller.
    const int32_t count = HandleByteSize(form->areas) / int32_t(sizeof(Handle));
    for (int32_t i = 0; i < count && i < form->areaCount; ++i) {
      Handle area = nullptr;
      // The block is reached through its handle anew in each round, since an area's idle work may
      // move it.
      std::memcpy(&area, *form->areas + i * int32_t(sizeof(Handle)), sizeof area);
      if (!area) continue;
      // Declared inside the loop, so the clip is restored after each area and does not carry over
      // to the next.
      ClipSaver clip;
      FormOriginH = int16_t(-form->scrollH);
      FormOriginV = int16_t(-form->scrollV);
      const Rect shown = IntersectRects(ShiftedRect(ObjectRect(area), -form->scrollH, -form->scrollV),
                                        form->contentRect);
      ClipToRect(&shown);
      SetDrawClipRect(form->contentRect);
      SendAreaRecord(form, area, 0, 0);
    }
  }
  // 6. The areas hear of a changed selection.
  RefreshAreasOnSelectionChange(context);
}

// With the note gone, the next due tip is shown even if the mouse is still over the same object.
void ForgetFormTip(FormEventContext* context) {
  if (context && context->formWindow) context->formWindow->tipObject = nullptr;
}

void AddActivationHandlers(FormRunHandlers* handlers) {
  if (!handlers) return;
  handlers->activate = FormActivateRouting;
  handlers->idle = FormIdle;
  handlers->forgetTip = ForgetFormTip;
  // The slot passes no table or record, so the object is entered with those of the main form.
  handlers->enterObject = [](FormEventContext* context, Handle object) {
    FormWindow* form = context->formWindow;
    EnterObject(form->table, form->record, object, context);
  };
  handlers->goToPage = [](FormEventContext* context, int16_t page) { GoToPage(page, context); };
}
