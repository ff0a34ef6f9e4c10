#include "forms/runtime/form_update.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/form_object.h"
#include "forms/opening/list_display.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int16_t kAreaNewSelectionEvent = 6;
constexpr int16_t kAreaSelectionChangedEvent = 69;
constexpr int16_t kAreaBroadcastEvent = 70;
constexpr int16_t kTitleStrings = 33;
constexpr int16_t kTitleItem = 9;

Handle UpdateNext(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

uint8_t UpdateDisplayType(Handle object) {
  if (!object || ObjectHead(object)->kind != kObjVariable ||
      HandleByteSize(object) < int32_t(sizeof(VariableObject)))
    return 0xFF;
  return ObjectAs<VariableObject>(object)->displayType;
}

// A plug-in area remembers the selection stamp it last saw in a spare word
// of its record.
int32_t AreaStamp(Handle area) { return ObjectAs<VariableObject>(area)->kept10; }
void SetAreaStamp(Handle area, int32_t stamp) { ObjectAs<VariableObject>(area)->kept10 = stamp; }

int16_t SubformTableRef(const SubformEntry& entry) {
  if (!entry.areaObject || ObjectHead(entry.areaObject)->kind != kObjSubform) return 0;
  return ObjectAs<SubformObject>(entry.areaObject)->subformTable;
}

// Same as form_geometry's origin rules, for the main form.
void UseMainOrigin(const FormWindow* form) {
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
}

// The size box at the bottom-right corner of a window with scroll bars.
void DrawSizeBox(const Rect& port) {
  Rect box{int16_t(port.bottom - kFormScrollBarWidth), int16_t(port.right - kFormScrollBarWidth), port.bottom,
           port.right};
  EraseRectArea(&box);
  OutlineRect(&box);
}

// Draws the rows of each included subform that meets R, leaving the
// related table's current record and position as they were.
void DrawSubformsIn(FormWindow* form, const Rect& r) {
  // Each area clips to itself; the caller's clip (the focus is drawn in it
  // after a scroll) comes back afterwards.
  ClipSaver saver;
  for (int16_t i = 1; i <= form->subformCount; ++i) {
    SubformEntry* entry = SubformEntryAt(form, i);
    if (!entry || !RectsMeet(SubformAreaRect(form, *entry), r)) continue;
    const Rect clip = IntersectRects(SubformAreaRect(form, *entry), form->contentRect);
    ClipToRect(&clip);
    if (form->validating) continue;  // a check in progress keeps its row record
    const int16_t ref = SubformTableRef(*entry);
    if (ref < 0) {
      // Remember the related table's position and record; drawing the rows
      // walks its selection.
      const int16_t table = int16_t(-ref);
      const TableState* state = CurrentTableState(table);
      const int32_t position = state ? state->position : -1;
      const int32_t record = state ? state->currentRecord : -1;
      const int32_t row = entry->currentRow;
      UseMainOrigin(form);
      DrawSubformArea(entry->areaObject, form);
      state = CurrentTableState(table);
      if (state && position >= 0 && position < state->recordCount) {
        if (state->position != position) SetSelectionPosition(table, position);
        // A subform whose record does not load is drawn empty.
        if (record >= 0 && state->currentRecord != record) (void)GotoRecord(record, table);
      }
      entry->currentRow = row;
    } else {
      UseMainOrigin(form);
      DrawSubformArea(entry->areaObject, form);
    }
  }
}

void EndSubformFocusHere(FormWindow* form) {
  if (!form->entrySubform) return;
  DisposeEntryEditor(form);
  form->entryObject = nullptr;
  form->lastEntryObject = nullptr;
  for (int16_t i = 1; i <= form->subformCount; ++i) {
    SubformEntry* e = SubformEntryAt(form, i);
    if (e && e->areaObject == form->entrySubform) {
      e->rowRecord = nullptr;
      e->rowFlag = 0;
      e->currentRow = -1;
    }
  }
  form->entrySubform = nullptr;
}

// The current subrecord at the end of the form's subtable path, from the
// table's current record.
RecordBuffer* SubrecordOfPath(const FormWindow* form, RecordBuffer* record) {
  const int16_t depth = std::clamp<int16_t>(form->savedSubtableDepth, 0, 6);
  for (int16_t level = 0; level < depth && record; ++level) {
    int16_t field = 0;
    std::memcpy(&field, form->savedSubtablePath + 2 * level, sizeof field);
    record = CurrentSubrecord(record, field);
  }
  return record;
}

// With the focus in a subform row and no new selection of the form's
// table: a related row that no longer matches its table ends the focus; a
// subtable row follows the field's current subrecord.
void FollowFocusRow(FormWindow* form) {
  SubformEntry* entry = nullptr;
  for (int16_t i = 1; i <= form->subformCount && !entry; ++i) {
    SubformEntry* e = SubformEntryAt(form, i);
    if (e && e->areaObject == form->entrySubform) entry = e;
  }
  if (!entry) return;
  const int16_t ref = SubformTableRef(*entry);
  if (ref < 0) {
    const TableState* related = CurrentTableState(int16_t(-ref));
    if (!related || !related->loaded || related->position != entry->currentRow ||
        (entry->rowRecord && related->recordBuffer != entry->rowRecord)) {
      EndSubformFocusHere(form);
    } else if (related->changeCounter != entry->selectionStamp) {
      entry->rowRecord = related->recordBuffer;
      entry->selectionStamp = related->changeCounter;
    }
  } else if (ref > 0 && form->record) {
    RecordBuffer* current = CurrentSubrecord(static_cast<RecordBuffer*>(form->record), ref);
    if (current != entry->rowRecord) {
      form->needsRefresh = 1;
      EndSubformFocusHere(form);
      entry->rowRecord = current;
    }
  }
}

bool UpdateRectsEqual(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void LayoutHandler(FormEventContext* context) { LayoutFormWindow(context->formWindow, true, 0); }

// Kind 31: the records of the form's context marked and the active
// objects' variables prepared.
void PrepareValuesHandler(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  // The level the kind-32 refresh closes.
  BeginEventLevel(form->objects, form->table, static_cast<RecordBuffer*>(form->record));
  MarkRecordsForDrawing(form->table, static_cast<RecordBuffer*>(form->record), form);
  PrepareObjectValues(form->objects, form->table, form->record);
}

// Kind 32: the form's objects redrawn with their values.
void RefreshObjectsHandler(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  RefreshFormObjects(form, form->objects, form->table, form->record, form->entryObject, form->entryEditor,
                     form->tableNumber);
}

// Kind 70: the areas told of a new selection, then the broadcast to all.
void AreasRefreshHandler(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  RefreshAreasOnSelectionChange(context);
  UseMainOrigin(form);
  ClipToRect(&form->contentRect);
  SetDrawClipRect(form->contentRect);
  BroadcastAreaEvent70(context);
}

}  // namespace

void SetFormWindowTitle(FormWindow* form) {
  if (!form->window) return;
  Str255 title;
  GetIndexedString(title, kTitleStrings, kTitleItem);
  if (title[0] == 0) {
    static const char kPrefix[] = "Entry: ";
    title[0] = uint8_t(sizeof kPrefix - 1);
    std::memcpy(title + 1, kPrefix, title[0]);
  }
  Str255 name;
  name[0] = 0;
  if (form->tableNumber > 0) TableName(form->tableNumber, name);
  const uint8_t room = uint8_t(std::min<int32_t>(name[0], 255 - title[0]));
  std::memcpy(title + 1 + title[0], name + 1, room);
  title[0] = uint8_t(title[0] + room);
  SetWindowTitle(form->window, title);
}

int32_t SubformRowCount(FormWindow* form, const SubformEntry& entry) {
  const int16_t ref = SubformTableRef(entry);
  if (ref < 0) {
    const TableState* state = CurrentTableState(int16_t(-ref));
    return state ? std::min<int32_t>(state->recordCount, kMaxSubformRows) : 0;
  }
  if (ref == 0 || !form->record) return 0;
  RecordBuffer* first = nullptr;
  GetSubtableField(form->table, static_cast<RecordBuffer*>(form->record), ref, &first);
  int32_t count = 0;
  for (RecordBuffer* r = first; r && count < kMaxSubformRows; r = r->shown) ++count;
  return count;
}

void HandleFormUpdate(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  WindowPtr window = event ? reinterpret_cast<WindowPtr>(event->message) : form->window;
  if (window && window == form->window) {
    const uint8_t ready = form->readyForEvents;
    form->readyForEvents = 0;
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window->port);
    BeginWindowUpdate(window);
    SetPortOrigin(int16_t(-form->originH), int16_t(-BannerHeight(form)));
    ClipToRect(&form->windowRect);
    SetDrawClipRect(form->contentRect);
    {
      FormSubtablePathScope path(form);
      if (RectsMeet(PortVisibleBounds(&window->port), form->contentRect)) DrawFormContents(form);
      ClipToRect(&form->contentRect);
      DrawEntryFocus(form);
      ClipToRect(&form->windowRect);
      if (!form->noWindowScrollBars && form->windowRect.left < 0) {
        Rect strip = form->windowRect;
        strip.right = 0;
        EraseRectArea(&strip);
      }
      DrawFormControls(form);
      DrawInfoBanner(form);
    }
    const Rect port = window->port.portRect;
    ClipToRect(&port);
    if (form->withScrollBars) DrawSizeBox(port);
    EndWindowUpdate(window);
    form->updatePending = 0;
    form->readyForEvents = ready;
    SetCurrentPort(saved);
    return;
  }
  if (!window) return;
  // Another form of the process: drawn through its own event handler when
  // it is ready, else whole once it is.
  FormWindow* other = nullptr;
  FormWindow* current = CurrentFormRunState()->currentFormWindow;
  if (current && current->window == window) other = current;
  else if (FormShell().formWindowOfWindow) other = FormShell().formWindowOfWindow(window);
  if (!other) return;
  if (other->readyForEvents) FormHandleEvent(other, event);
  else other->updatePending = 1;
}

void DrawFormContents(FormWindow* form) {
  if (form->listMode) {
    // The list's bands and rows are the list display's.
    DrawListDisplay(form, PortVisibleBounds(CurrentPort()));
    return;
  }
  const Rect area = form->contentRect;
  const Rect r = IntersectRects(PortVisibleBounds(CurrentPort()), area);
  const Rect savedDrawClip = GetDrawClipRect();
  SetDrawClipRect(r);
  UseMainOrigin(form);
  RgnHandle savedClip = NewRegion();
  if (savedClip) GetClipRegion(savedClip);
  // The part drawn starts from the window's background.
  {
    Rect erase = r;
    ClipToRect(&erase);
    EraseRectArea(&erase);
  }
  FormRunState* state = CurrentFormRunState();
  const Handle savedRowSelector = state->subformBeingDrawn;
  state->subformBeingDrawn = nullptr;
  if (form->listEditing)
    DrawFormObjects(form->table, nullptr, form->objects, 1, 1, form);
  else
    DrawFormObjects(form->table, form->record, form->objects, 1, 1, form);
  state->subformBeingDrawn = savedRowSelector;
  GrafPtr drawn = CurrentPort();
  if (form->window) SetCurrentPort(&form->window->port);
  if (savedClip) {
    if (drawn != &form->window->port) {
      // Drawn off screen: the window's other controls keep their pixels.
      if (RgnHandle others = OtherControlsRegion(form)) {
        DiffRegion(savedClip, others, savedClip);
        FreeRegion(others);
      }
    }
    SetClipRegion(savedClip);
    FreeRegion(savedClip);
  }
  SetCurrentPort(drawn);
  SetDrawClipRect(savedDrawClip);
  DrawSubformsIn(form, r);
  if (FormShell().endOffscreenDrawing && drawn != &form->window->port) FormShell().endOffscreenDrawing();
}

void DrawFormControls(FormWindow* form) {
  auto draw = [](ControlRecord* c) {
    if (c && c->visible) DrawControlRecord(c);
  };
  for (Handle o = form->objects; o; o = UpdateNext(o)) {
    const uint8_t kind = ObjectHead(o)->kind;
    const uint8_t type = UpdateDisplayType(o);
    if (kind == kObjField || (kind == kObjVariable && (type == 0 || type == 1))) draw(ObjectScrollBar(o));
  }
  for (int16_t i = 1; i <= form->subformCount; ++i)
    if (SubformEntry* e = SubformEntryAt(form, i)) draw(FormControl(e->scrollBar));
  for (int16_t i = 0; ControlRecord* c = ObjectControlAt(form, i); ++i) draw(c);
  RedrawPageControls(form, form->currentPage);
  draw(FormControl(form->vScrollBar));
  draw(FormControl(form->hScrollBar));
}

void RedrawFormObjects(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (form->listMode) {
    // The header band is drawn from its own top (the form's top).
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = form->listHeaderRect.top;
    ClipToRect(&form->listHeaderRect);
    SetDrawClipRect(form->listHeaderRect);
  } else {
    UseMainOrigin(form);
    ClipToRect(&form->contentRect);
    SetDrawClipRect(form->contentRect);
  }
  Handle table = form->table;
  void* record = form->record;
  ResolveObjectTables(form->table, form->record, nullptr, &table, &record, 0, nullptr, nullptr, form);
  PrepareObjectValues(form->objects, table, record);
  // The refresh closes a level: this redraw opens its own.
  PushEventLevel();
  RefreshFormValues(form, form->objects, table, record, form->entryObject, form->entryEditor, form->tableNumber);
}

void UpdateFormObjects(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormRunHandlers& run = FormRun();
  // With the inner detail form in use only the command states are applied.
  if (form->detailRowIndex != 0 || form->detailShown) {
    if (run.commandStates) run.commandStates(context);
    return;
  }
  ClipToRect(&RowClipRect);
  PrepareObjectValues(form->objects, form->table, form->record);
  SetDrawClipRect(form->contentRect);
  ClipToRect(&form->contentRect);
  UseMainOrigin(form);
  // When no button changed state only the pending update region is drawn.
  // The refresh closes a level: this one opens its own.
  const bool buttonChanged = run.commandStates && run.commandStates(context);
  PushEventLevel();
  RefreshFormValues(form, buttonChanged ? form->objects : nullptr, form->table, form->record, form->entryObject,
                    form->entryEditor, form->tableNumber);
}

void RefreshAreasOnSelectionChange(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const TableState* state = form->tableNumber > 0 ? CurrentTableState(form->tableNumber) : nullptr;
  if (form->listMode || !state) return;
  const int32_t stamp = state->changeCounter;
  form->areaSelectionStamp = stamp;
  if (form->formHeader && ObjectHead(form->formHeader)->kind == kObjFormHeader) {
    ClipSaver saver;
    ClipToRect(&WideOpenRect);
    const int16_t pages = ObjectAs<FormHeader>(form->formHeader)->pageCount;
    // Page 0 made current (alone), then each page's own chain: every area
    // hears once, with its own page.
    Handle page0 = FormPageObjects(form->formHeader, 0);
    for (int16_t page = 0; page <= pages; ++page) {
      Handle list = page == 0 ? page0 : HandleFromBits(ObjectAs<FormHeader>(form->formHeader)->pages[page].first);
      for (Handle o = list; o; o = UpdateNext(o)) {
        if (!IsPluginAreaObject(o) || AreaStamp(o) == stamp) continue;
        const intptr_t args = (intptr_t(page) << 16) | uint16_t(form->currentPage);
        if (SendAreaEventToObject(form, o, kAreaSelectionChangedEvent, args) != 0) SetAreaStamp(o, stamp);
      }
    }
    FormPageObjects(form->formHeader, form->currentPage);
  }
  for (Handle o = form->objects; o; o = UpdateNext(o)) {
    if (!IsPluginAreaObject(o) || AreaStamp(o) == stamp) continue;
    SetAreaStamp(o, stamp);
    ClipSaver saver;
    const Rect shown = IntersectRects(ShiftedRect(ObjectRect(o), -form->scrollH, -form->scrollV), form->contentRect);
    ClipToRect(&shown);
    const bool offscreen = RectHasArea(shown) && ObjectAs<VariableObject>(o)->typeByteC != 0;
    if (offscreen && FormShell().beginOffscreenDrawing) FormShell().beginOffscreenDrawing(&shown);
    UseMainOrigin(form);
    SendAreaEventToObject(form, o, kAreaNewSelectionEvent, 2);
    if (offscreen && FormShell().endOffscreenDrawing) FormShell().endOffscreenDrawing();
  }
}

void BroadcastAreaEvent70(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (!form->formHeader || ObjectHead(form->formHeader)->kind != kObjFormHeader) return;
  const int16_t pages = ObjectAs<FormHeader>(form->formHeader)->pageCount;
  for (int16_t page = 0; page <= pages; ++page) {
    // Page 0 alone first (the call unlinks it), then each page's own chain.
    Handle list = page == 0 ? FormPageObjects(form->formHeader, 0)
                            : HandleFromBits(ObjectAs<FormHeader>(form->formHeader)->pages[page].first);
    for (Handle o = list; o; o = UpdateNext(o)) {
      if (!IsPluginAreaObject(o)) continue;
      UseMainOrigin(form);
      SetDrawClipRect(form->contentRect);
      SendAreaEventToObject(form, o, kAreaBroadcastEvent, form->cancelled);
    }
  }
  FormPageObjects(form->formHeader, form->currentPage);
}

void RefreshAfterRecordChange(bool runFlag, FormWindow* form) {
  ++form->refreshDepth;
  const TableState* state = form->tableNumber > 0 ? CurrentTableState(form->tableNumber) : nullptr;
  if (!state) {
    --form->refreshDepth;
    return;
  }
  form->recordNumber = state->currentRecord;
  if (form->window) SetPortOrigin(int16_t(-form->originH), int16_t(-BannerHeight(form)));
  if (runFlag) {
    if (FormRunTime().flushPendingWindow) FormRunTime().flushPendingWindow();
    EnsureOwnProcess(form);
    // Changes the language asked of the displayed form are drawn by the
    // refresh at the end of the event.
    if (FormChanges.pendingFormFlags) {
      form->needsRefresh = 1;
      FormChanges.pendingFormFlags = 0;
    }
  }
  bool changed = false;
  const bool newStamp = state->changeCounter != form->selectionStamp;
  if (form->subrecordForm) {
    // A form on a subrecord follows the current subrecord of its path.
    RecordBuffer* current = SubrecordOfPath(form, state->recordBuffer);
    if (newStamp || current != form->record) {
      form->record = current;
      form->needsRefresh = 1;
      changed = true;
      form->selectionStamp = state->changeCounter;
      form->recordNumber = state->currentRecord;
      EndSubformFocusHere(form);
    }
  } else if (newStamp) {
    form->needsRefresh = 1;
    changed = true;
    form->selectionStamp = state->changeCounter;
    form->hasNext = state->position < state->recordCount - 1;
    form->hasPrevious = state->position > 0;
    form->record = state->recordBuffer;
    form->recordNumber = state->currentRecord;
    EndSubformFocusHere(form);
  } else if (form->entrySubform) {
    FollowFocusRow(form);
  }
  for (int16_t i = 1; i <= form->subformCount; ++i) {
    SubformEntry* entry = SubformEntryAt(form, i);
    if (!entry) continue;
    const int32_t count = SubformRowCount(form, *entry);
    // Another selection of the related table shows other rows even when it
    // holds as many records.
    const int16_t ref = SubformTableRef(*entry);
    const TableState* related = ref < 0 ? CurrentTableState(int16_t(-ref)) : nullptr;
    const bool newSelection = related && related->selection != entry->selectionHandle;
    if (count == entry->knownRowCount && !changed && !newSelection) continue;
    if (related) entry->selectionHandle = related->selection;
    entry->rowRecord = nullptr;
    entry->firstRow = 0;
    entry->rowFlag = 0;
    entry->rowCount = int16_t(count);
    entry->knownRowCount = int16_t(count);
    if (ControlRecord* bar = FormControl(entry->scrollBar)) {
      SetControlRecordMaximum(bar, int16_t(count));
      SetControlRecordValue(bar, entry->firstRow);
    }
    if (form->window) {
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&form->window->port);
      const Rect area = SubformAreaRect(form, *entry);
      InvalidateInCurrentPort(&area);
      SetCurrentPort(saved);
    }
    if (form->entrySubform == entry->areaObject && form->entrySubform) {
      DisposeEntryEditor(form);
      form->entryObject = nullptr;
      form->lastEntryObject = nullptr;
    }
  }
  form->refreshed = 1;
  const FormShellHooks& shell = FormShell();
  if (!(shell.inDialogContext && shell.inDialogContext())) SetFormWindowTitle(form);
  if (form->window) {
    const Rect port = form->window->port.portRect;
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&form->window->port);
    if (!UpdateRectsEqual(port, form->lastPortRect)) {
      LayoutFormWindow(form, false, 0);
      form->lastPortRect = port;
      InvalidateInCurrentPort(&port);
    } else if (form->fullRedraw) {
      InvalidateInCurrentPort(&port);
    }
    SetCurrentPort(saved);
  }
  --form->refreshDepth;
}

// A page change the run time accepted: the page's objects follow page 0's,
// the subform areas are listed again from them and the window is drawn
// anew (the run time then prepares the page's values and controls).
void ShowFormPage(FormEventContext* context, int16_t page) {
  FormWindow* form = context->formWindow;
  // The run time checked the page against the header's count.
  if (!form->formHeader || page < 1) return;
  form->currentPage = page;
  form->objects = FormPageObjects(form->formHeader, page);
  BuildRuntimeTables(context);
  if (!form->window) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&form->window->port);
  const Rect whole = form->window->port.portRect;
  InvalidateInCurrentPort(&whole);
  SetCurrentPort(saved);
}

void FillFormDrawingHandlers(FormRunHandlers* handlers) {
  if (!handlers) return;
  handlers->goToPage = ShowFormPage;
  handlers->update = HandleFormUpdate;
  handlers->layout = LayoutHandler;
  handlers->scrollToEntryObject = ScrollToEntryObject;
  handlers->areasRefresh = AreasRefreshHandler;
  handlers->prepareValues = PrepareValuesHandler;
  handlers->refreshObjects = RefreshObjectsHandler;
  handlers->refresh = UpdateFormObjects;
}
