/*
 * Moves the keyboard focus into form objects and switches a form between its pages. EnterObject
 * ends any editing still held, records the new focus, runs the getting-focus event and then, if
 * the focus is still there, gives the object an editor or marks it active. EnterPendingObject
 * chooses the object to enter and follows the entry with an update, a scroll and a click. GoToPage
 * releases the old page's state, sets up the new page and finishes through EnterPendingObject.
 * They share the entry fields of FormWindow and the drawing origin and clip, so the order of the
 * steps matters.
 */
#include "forms/focus/page_focus.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/activation/form_activation.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/drawing/object_value_text.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/entry/entry_area.h"
#include "forms/entry/entry_filter.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/scrolling/text_scroll.h"
#include "foundation/memory/handle_lock.h"
#include "foundation/text/date_text.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int32_t kSelectAll = 30000;
constexpr int16_t kScrollBarRoom = 16;  // an object with a text scroll bar frames it too

bool PagesWindowActive(const FormWindow* form) { return form->window && form->window->hilited != 0; }

bool IsDefaultButtonType(Handle object) {
  const int16_t type = EntryActiveType(object);
  return type == 2 || type == 28;
}

// Packs the style little-endian into bytes 0 to 4 and leaves the rest zero: font 3, size 12, face
// 1 become 03 00 0C 00 01.
void StoreEntryStyle(FormWindow* form, int16_t font, int16_t size, uint8_t face) {
  std::memset(form->entryStyle, 0, sizeof form->entryStyle);
  StoreLE16(form->entryStyle, uint16_t(font));
  StoreLE16(form->entryStyle + 2, uint16_t(size));
  form->entryStyle[4] = face;
}

struct ObjectTextStyle {
  int16_t font;
  int16_t size;
  uint8_t face;
};

// Whatever is not a field is read as a VariableObject, so callers must pass a field or an active
// object. EnterObject turns other kinds away before it gets here.
ObjectTextStyle StyleOf(Handle object) {
  if (EntryObjectKind(object) == kObjField) {
    const FieldObject* f = ObjectAs<FieldObject>(object);
    return ObjectTextStyle{f->fontNumber, f->fontSize, f->textStyle};
  }
  const VariableObject* v = ObjectAs<VariableObject>(object);
  return ObjectTextStyle{v->fontNumber, v->fontSize, v->textStyle};
}

Handle OptionsOf(Handle object) {
  if (EntryObjectKind(object) == kObjField) return HandleFromBits(ObjectAs<FieldObject>(object)->options);
  if (EntryObjectKind(object) == kObjVariable) return HandleFromBits(ObjectAs<VariableObject>(object)->options);
  return nullptr;
}

// The value as the editor shows it on entry: alpha and text as they are,
// dates in the entry's date style, integers as decimal numbers, reals,
// times and 8-byte numbers in the display format, undefined as nothing.
std::vector<uint8_t> EntryTextOf(const TaggedValue& value, Handle object, Handle filter) {
  std::vector<uint8_t> text;
  switch (value.tag) {
    case kTagReal:
    case kTagTime:
    case kTagEightByte: {
      ValueText shown{};
      MakeValueText(&value, ObjectFormat(object), ValueTextUse::kObject, &shown);
      if (shown.handle && *shown.handle) {
        // The text comes back either in a handle or as a length-prefixed string. The stated length
        // is cut to the handle's real size so that the copy cannot run past the block.
        const int32_t n = std::min<int32_t>(shown.length, HandleByteSize(shown.handle));
        text.assign(reinterpret_cast<uint8_t*>(*shown.handle), reinterpret_cast<uint8_t*>(*shown.handle) + n);
      } else {
        text.assign(shown.text + 1, shown.text + 1 + shown.text[0]);
      }
      return text;
    }
    case kTagDate: {
      const DateRec date = ValueDate(&value);
      Str255 s = {0};
      DateToText(&date, s, DateEntryStyle(filter, ObjectFormat(object)));
      text.assign(s + 1, s + 1 + s[0]);
      return text;
    }
    case kTagUndefined: return text;
    default: EntryValueText(&value, filter, &text); return text;
  }
}

// A text editor over the object's rectangle (at the current origin) with
// its font, its entry filter built from the options and the value shown
// through it. False, nothing made, when memory is short.
bool BuildEntryEditor(FormWindow* form, Handle object, const Rect& rect, const TaggedValue& value) {
  const ObjectTextStyle style = StyleOf(object);
  StoreEntryStyle(form, style.font, style.size, style.face);
  TextEditRecord* editor = NewEntryArea(&rect, style.font, style.size, style.face, 0, 0, 0);
  if (!editor) return false;
  char mask[kEntryMaskBytes] = {0};
  // The filter has to exist before the text is made, because EntryTextOf uses it to choose the
  // date style and to convert other values.
  Handle filter = BuildEntryFilter(OptionsOf(object), mask);
  form->entryEditor = reinterpret_cast<Handle>(editor);
  form->entryFilter = filter;
  const std::vector<uint8_t> text = EntryTextOf(value, object, filter);
  // With a mask, the mask's own text goes in first and the value is then filled into it through
  // the filter. Without one the value is set directly, cut to the editor's maximum length.
  if (mask[0] != 0) {
    TextEditSetText(mask, int32_t(std::strlen(mask)), editor);
    FillEntryArea(text.data(), int32_t(text.size()), editor, filter);
  } else {
    TextEditSetText(text.data(), int32_t(std::min<size_t>(text.size(), size_t(kTextEditMaxLength))), editor);
  }
  TextEditSelect(0, kSelectAll, editor);
  // In a window that is not in front the editor is built and filled but stays inactive.
  if (PagesWindowActive(form)) TextEditActivate(editor);
  return true;
}

void UpdateObjectTextScrollBar(FormEventContext* context, Handle object) {
  FormWindow* form = context->formWindow;
  ControlHandle bar = ObjectScrollBar(object);
  // Does nothing without both a scroll bar and an editor, so EnterActiveObject can call it even
  // after a picture or a failed allocation.
  if (bar && form->entryEditor) UpdateTextScrollBar(context, form->entryEditor, reinterpret_cast<Handle>(bar), object);
}

void BlackOnWhite() {
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  SetForeRGB(&black);
  SetBackRGB(&white);
}

// ticks and h are not a time and a position here but carry the event's arguments, such as the page
// numbers in GoToPage. The origin and clip are set to the main form's and are not put back.
void SendPagesAreaEvent(FormWindow* form, Handle area, int16_t kind, uint32_t ticks, int16_t h) {
  EventRecord record{};
  record.kind = kind;
  record.ticks = ticks;
  record.point.h = h;
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  SetDrawClipRect(form->contentRect);
  SendAreaEventWithRecord(form, area, record, kAreaCallEvent);
}

// The field's own record: the table's current one when the field belongs
// to another table than the context's.
void* FieldRecordOf(Handle table, void* record, Handle object, const FormWindow* form) {
  const int16_t own = EntryFieldTableNumber(table, object, form);
  const int16_t context = table ? DescriptorTableNumber(table) : form->tableNumber;
  // A field without a table number of its own uses the record passed in. If the context is table 2
  // and the field belongs to table 5, the current record of table 5 is used, or null when that
  // table has no state.
  if (own == context || own <= 0) return record;
  const TableState* state = CurrentTableState(own);
  return state ? state->recordBuffer : nullptr;
}

void EnterFieldObject(FormEventContext* context, Handle table, void* record, Handle object, const Rect& rect,
                      int16_t subformIndex) {
  FormWindow* form = context->formWindow;
  Handle descriptor = EntryFieldDescriptor(table, object, form);
  const uint8_t type = EntryFieldType(descriptor, object);
  if (type == kFieldPicture || type == kFieldBoolean || type == kFieldSubtable) {
    // These types get no text editor, only a redraw. In a subform row, where subformIndex is not
    // 0, just the picture is redrawn.
    if (subformIndex == 0 || type == kFieldPicture) InvalidateRectGrown(&rect);
    return;
  }
  void* own = FieldRecordOf(table, record, object, form);
  TaggedValue value;
  MakeUndefinedValue(&value);
  const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
  // A failed read may leave a partial value, so it is reset to undefined and the editor opens
  // empty. A missing record or definition ends the same way.
  if (own && descriptor && GetFieldValue(descriptor, static_cast<RecordBuffer*>(own), field, &value) != 0)
    MakeUndefinedValue(&value);
  if (type == kFieldAlpha && value.tag != kTagUndefined) value.tag = kTagFixedString;
  if (!BuildEntryEditor(form, object, rect, value)) return;
  UpdateObjectTextScrollBar(context, object);
  BlackOnWhite();
}

// Chooses by display type. Buttons, areas, drop-downs and lists return from their case because
// they have no editor; combo boxes and the default types go on to the scroll bar update at the
// end.
void EnterActiveObject(FormEventContext* context, Handle object, const Rect& rect) {
  FormWindow* form = context->formWindow;
  const int16_t type = EntryActiveType(object);
  switch (type) {
    case 2: case 3: case 4: case 28:
      SetActivationState(object, 1);
      InvalidateRectGrown(&rect);
      return;
    case 10: case 11:
      // The state is tested first so that an area already active does not receive the activate and
      // getting-focus events a second time.
      if (ActivationState(object) == 0) {
        SetActivationState(object, 1);
        SendPagesAreaEvent(form, object, kAreaEventActivate, 0, 0);
        SendPagesAreaEvent(form, object, kAreaEventGettingFocus, 0, 0);
      }
      return;
    case 21: case 26:
      if (ObjectIsDropDownList(object)) {
        HighlightWithSystemColors(ShiftedRect(rect, FormOriginH, FormOriginV), true, false);
        SetActivationState(object, 1);
      }
      return;
    case 23: {
      const ObjectTextStyle style = StyleOf(object);
      StoreEntryStyle(form, style.font, style.size, style.face);
      // No editor is made here. The flag tells EnterObject and GoToPage that a later editor
      // belongs to the list and must be ended through endListItemEditing.
      form->entryInList = 1;
      DrawEntryFocus(form);
      return;
    }
    case 25: {
      Rect text = rect;
      // The editor covers only the text part of the combo box, while the redraw further down
      // covers the whole object.
      ComboTextRect(object, &text);
      const ObjectTextStyle style = StyleOf(object);
      TextEditRecord* editor = NewEntryArea(&text, style.font, style.size, style.face, 0, 0, 0);
      if (!editor) return;
      char mask[kEntryMaskBytes] = {0};
      form->entryFilter = BuildEntryFilter(OptionsOf(object), mask);
      form->entryEditor = reinterpret_cast<Handle>(editor);
      if (mask[0] != 0) TextEditSetText(mask, int32_t(std::strlen(mask)), editor);
      LoadComboEntryText(object, editor, form->entryFilter);
      if (PagesWindowActive(form)) TextEditActivate(editor);
      StoreEntryStyle(form, style.font, style.size, style.face);
      TextEditUpdate(&editor->viewRect, editor);
      InvalidateRectGrown(&rect);
      break;
    }
    default: {
      const bool scrolls = ObjectScrollBar(object) != nullptr;
      if (type == 0) {
        SetActivationState(object, 1);
        Rect framed = rect;
        // The redrawn frame includes the scroll bar: a right edge at 200 becomes 216. The editor
        // itself keeps the narrower rectangle.
        if (scrolls) framed.right = int16_t(framed.right + kScrollBarRoom);
        InvalidateRectGrown(&framed);
      }
      MakeUndefinedValue(&form->scratchValue);
      // scratchValue is shared by the form, so it is cleared first. When the variable does not
      // exist no editor is built, though a type 0 object has already been marked active.
      if (!EntryVariableValue(object, &form->scratchValue)) break;
      switch (form->scratchValue.tag) {
        case kTagReal: case kTagText: case kTagDate: case kTagUndefined: case kTagBoolean: case kTagLongint:
        case kTagTime: case kTagFixedString: case kTagEightByte:
          BuildEntryEditor(form, object, rect, form->scratchValue);
          break;
        case kTagPicture:
          form->entryEditor = nullptr;
          InvalidateRectGrown(&rect);
          break;
        default: break;
      }
      break;
    }
  }
  UpdateObjectTextScrollBar(context, object);
}

// One page's own chain, from its first object to its last.
template <typename Visit>
void ForEachOwnPageObject(Handle header, int16_t page, Visit visit) {
  const FormHeader* h = ObjectAs<FormHeader>(header);
  Handle o = HandleFromBits(h->pages[page].first);
  Handle last = HandleFromBits(h->pages[page].last);
  for (int32_t guard = 0; o && guard < 100000; ++guard) {
    // The next link is read before the visit, so the walk does not depend on the object's link
    // afterwards. The page's last object ends it even if the chain continues, and the guard ends a
    // circular chain.
    Handle next = HandleFromBits(ObjectHead(o)->next);
    visit(o);
    if (o == last) break;
    o = next;
  }
}

int16_t PageCountOf(Handle header) {
  // The size is checked twice: first for a header without pages, so that pageCount may be read,
  // then for the count found there. A header claiming 3 pages in a block too small for them gives
  // -1, which GoToPage refuses.
  if (!header || !*header || HandleByteSize(header) < FormHeaderSize(0) || ObjectHead(header)->kind != kObjFormHeader)
    return -1;
  const int16_t count = ObjectAs<FormHeader>(header)->pageCount;
  return HandleByteSize(header) >= FormHeaderSize(count) ? count : -1;
}

// The text scroll bars of the page's text fields and active objects of
// types 0 and 1 (those that are not the page's controls, released before).
void ReleaseTextScrollBars(FormWindow* form) {
  for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next)) {
    const uint8_t kind = EntryObjectKind(o);
    const int16_t type = EntryActiveType(o);
    // Offset 0 stands for an object without a text scroll bar to release; the scrollBar member of
    // neither record lies at the start.
    size_t at = 0;
    if (kind == kObjField && EntryFieldType(EntryFieldDescriptor(nullptr, o, form), o) == kFieldText)
      at = offsetof(FieldObject, scrollBar);
    else if (kind == kObjVariable && (type == 0 || type == 1) && !IsPluginAreaObject(o))
      at = offsetof(VariableObject, scrollBar);
    if (at == 0) continue;
    // The records are packed: the handle is read and cleared bytewise.
    uint64_t bits = 0;
    std::memcpy(&bits, *o + at, sizeof bits);
    if (bits == 0) continue;
    DisposeControlRecord(reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(bits)));
    // The stored handle is cleared after disposal, so another pass over the object finds nothing
    // to dispose.
    bits = 0;
    std::memcpy(*o + at, &bits, sizeof bits);
  }
}

}  // namespace

void EnterObject(Handle table, void* record, Handle object, FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !object || !*object) return;
  const uint8_t kind = EntryObjectKind(object);
  if (kind != kObjField && kind != kObjVariable) return;
  if (form->window) SetCurrentPort(&form->window->port);
  // An editor still held (the focus was not left first) would be lost when
  // the new one takes its place. A hierarchical list editing an item owns
  // its editor: the item's editing ends instead.
  if (form->entryInList) {
    if (FormRun().endListItemEditing) FormRun().endListItemEditing(form);
    form->entryEditor = nullptr;
    form->entryInList = 0;
  }
  // After a list was ended the editor is null but a filter can remain, so either one is enough to
  // call for disposal.
  if (form->entryEditor || form->entryFilter) DisposeEntryEditor(form);

  // 1. Where the object shows: the main form, or the focus subform's row.
  int16_t subformIndex = 0;
  int32_t row = -1;
  // For an object on the main form subformIndex stays 0 and row stays -1, and the event below
  // receives these values.
  if (form->entrySubform) row = FocusSubformRow(form, &subformIndex);
  ClipToFormArea(subformIndex, form);
  const Rect rect = ObjectRect(object);

  // 2. The default buttons show whether a button holds the focus.
  if (IsDefaultButtonType(object) || IsDefaultButtonType(form->lastEnteredObject))
    InvalidateType28Objects(form->objects);
  form->lastEnteredObject = object;
  form->entryObject = object;
  ClipToEntryObject(form);
  {
    // The lock keeps the object's record from moving while the event method and the editor code
    // allocate memory.
    HandleLock lock(object);
    if (form->listEditing) {
      // 3. A list being edited shows the field's text as stored.
      if (kind == kObjField &&
          EntryFieldType(EntryFieldDescriptor(table, object, form), object) != kFieldBoolean) {
        // Built without options or a mask, so the list's stored text goes into the editor as it
        // is. No getting-focus event runs on this path.
        form->entryFilter = BuildEntryFilter(nullptr, nullptr);
        const ObjectTextStyle style = StyleOf(object);
        StoreEntryStyle(form, style.font, style.size, style.face);
        TextEditRecord* editor = NewEntryArea(&rect, style.font, style.size, style.face, 0, 0, 0);
        if (editor) {
          form->entryEditor = reinterpret_cast<Handle>(editor);
          const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
          Handle text = nullptr;
          // The texts are an array of handles indexed from field 1. With 8-byte handles field 4
          // needs a block of at least 32 bytes and is read at offset 24; a shorter block leaves
          // the editor empty.
          if (form->listFieldTexts && field >= 1 &&
              HandleByteSize(form->listFieldTexts) >= field * int32_t(sizeof(Handle)))
            std::memcpy(&text, *form->listFieldTexts + (field - 1) * int32_t(sizeof(Handle)), sizeof text);
          // Boolean fields keep a flag there, not a text.
          if (reinterpret_cast<uintptr_t>(text) > 2 && *text)
            TextEditSetText(*text, std::min<int32_t>(HandleByteSize(text), kTextEditMaxLength), editor);
          TextEditSelect(0, kSelectAll, editor);
          if (PagesWindowActive(form)) TextEditActivate(editor);
          TextEditUpdate(&editor->viewRect, editor);
        }
      } else if (kind == kObjField) {
        InvalidateRectGrown(&rect);
      }
    } else {
      // 4. The object's getting-focus event, in its row's context.
      ClipToFormArea(subformIndex, form);
      const uint8_t ready = form->readyForEvents;
      const uint8_t focus = form->drawFocus;
      // Event readiness is off while the method of a field or type 0 object runs, and focus
      // drawing is off for each object. Both are put back before the redraw step, which tests
      // readyForEvents.
      if (kind == kObjField || EntryActiveType(object) == 0) form->readyForEvents = 0;
      form->drawFocus = 0;
      RunFormEvent(table, static_cast<RecordBuffer*>(record), EntryObjectMethod(object), subformIndex, row, object,
                   kFormEventGettingFocus, nullptr, form);
      form->readyForEvents = ready;
      form->drawFocus = focus;
      ClipToEntryObject(form);
      // The method may have moved the focus elsewhere.
      if (form->entryObject == object) {
        ClipToFormArea(subformIndex, form);
        if (kind == kObjField) EnterFieldObject(context, table, record, object, rect, subformIndex);
        else EnterActiveObject(context, object, rect);
      }
    }
  }
  // 7. What the focus change uncovered is drawn.
  if (form->readyForEvents && form->window) {
    SetCurrentPort(&form->window->port);
    BeginWindowUpdate(form->window);
    ClipToRect(&form->contentRect);
    SetDrawClipRect(form->contentRect);
    RedrawAfterScroll(form);
    EndWindowUpdate(form->window);
    BlackOnWhite();
  }
  // 8.
  if (form->window) ClipToRect(&form->contentRect);
  form->needsRefresh = 1;
  // Taken last, when the editor already holds its starting text.
  TakeEntryTextCopy(form);
}

void EnterPendingObject(FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form) return;
  // 1. The object the language asked for, when it can be entered here.
  if (form->requestedField != 0 || form->requestedVariable[0] != 0) {
    // The search runs with requestedFocusObject set to null, and the old value is put back
    // afterwards.
    Handle saved = form->requestedFocusObject;
    form->requestedFocusObject = nullptr;
    // When the search finds nothing, an object already in firstEntryObject stays the choice. The
    // request is cleared either way, so it works only once.
    if (Handle found = FindRequestedFocusObject(context)) form->firstEntryObject = found;
    form->requestedFocusObject = saved;
    form->requestedField = 0;
    form->requestedFieldTable = 0;
    form->requestedVariable[0] = 0;
  }
  // 2. Else the page's first enterable object.
  if (!form->firstEntryObject) form->firstEntryObject = FirstEnterableObject(form, false);
  Handle object = form->firstEntryObject;
  if (!object) return;
  // 3.
  if (EntryObjectKind(object) == kObjSubform) {
    // A subform is only recorded as the focus subform; the update, scroll and click below are for
    // single objects.
    form->entrySubform = object;
    return;
  }
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  const Rect content = form->contentRect;
  // EnterObject clips to contentRect, so an object scrolled out of view would be cut off. The
  // rectangle is opened wide for the call and must be restored before the scroll that brings the
  // object into view.
  form->contentRect = WideOpenRect;
  EnterObject(form->table, form->record, object, context);
  form->contentRect = content;
  const FormRunHandlers& run = FormRun();
  // The message carries the window, as in an update event, for the update handler that follows.
  if (context->event) context->event->message = reinterpret_cast<intptr_t>(form->window);
  if ((form->readyForEvents || !CurrentFormRunState()->dialogFormMode) && run.update) run.update(context);
  if (run.scrollToEntryObject) run.scrollToEntryObject(context);
  context->hitObject = object;
  if (context->event) {
    // The click has no real position: a marker takes the place of the horizontal coordinate, and
    // the modifiers are cleared so that keys held down do not change its meaning.
    context->event->point.h = kWhereEntryObject;
    context->event->modifiers = 0;
  }
  if (run.objectClick) run.objectClick(context);
}

void GoToPage(int16_t page, FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form) return;
  const int16_t count = PageCountOf(form->formHeader);
  // Pages run from 1 to count. With count 3, pages 1 to 3 can be shown; page 0 has a chain of its
  // own in the header but cannot be chosen, and other numbers leave the form untouched.
  if (count < 1 || page < 1 || page > count) return;
  const FormShellHooks& shell = FormShell();
  const FormRunHandlers& run = FormRun();
  // 1. A browser's page is built again.
  if (shell.webProcess && shell.webProcess()) {
    BroadcastAreaEvent70(context);
    if (shell.closeWebForm) shell.closeWebForm(form);
    form->currentPage = page;
    if (shell.openWebForm) shell.openWebForm(context);
    return;
  }
  // 2. The caller has left the entry. Window changes the list holds back
  // reach the screen before the page is torn down.
  if (shell.flushWindowChanges) shell.flushWindowChanges();
  if (form->listMode) return;
  if (form->window) SetCurrentPort(&form->window->port);
  const int16_t oldPage = form->currentPage;

  // 3. The run-time state of the page shown goes.
  form->eventFlag = 0;
  if (form->window) ClipToRect(&WideOpenRect);
  // An editor in a list belongs to the list, so only the filter is released here. Otherwise
  // DisposeEntryEditor deals with the form's own editor.
  if (form->entryInList) {
    if (run.endListItemEditing) run.endListItemEditing(form);
    if (form->entryFilter) {
      if (run.disposeEntryFilter) run.disposeEntryFilter(form->entryFilter);
      else FreeHandle(form->entryFilter);
      form->entryFilter = nullptr;
    }
  } else {
    DisposeEntryEditor(form);
  }
  form->entryEditor = nullptr;
  form->entryInList = 0;
  ReleaseEntryTextCopy(form);
  ReleaseSubformEntries(form);
  form->subformCount = 0;
  if (form->areas) FreeHandle(form->areas);
  form->areas = nullptr;
  form->areaCount = 0;
  CurrentFormRunState()->subformBeingDrawn = nullptr;
  if (run.detachObjectLists) run.detachObjectLists(form);
  // The page's controls first: a text scroll bar may be one of them, and
  // disposing it twice would free it twice.
  ReleaseBandControls(form);
  ReleaseTextScrollBars(form);

  // 4. The plug-in areas of page 0, the old page and the new page hear of
  // the change.
  {
    ClipSaver clip;
    for (int16_t p = 0; p <= count; ++p) {
      // Going from page 2 to page 5 visits pages 0, 2 and 5. Testing page numbers in one loop
      // keeps a page from being visited twice when the old and new page are the same.
      if (p != 0 && p != oldPage && p != page) continue;
      ForEachOwnPageObject(form->formHeader, p, [&](Handle o) {
        // The new page travels in the ticks and the old one in the point: from 2 to 5 the area
        // sees ticks 5 and h 2.
        if (IsPluginAreaObject(o)) SendPagesAreaEvent(form, o, kAreaEventPageChange, uint32_t(page), oldPage);
      });
    }
  }
  // 5.
  if (form->window) ClipToRect(&WideOpenRect);
  form->detailRowIndex = 0;
  form->detailShown = 0;
  form->detailSettingUp = 0;

  // 6. The menus wait while the page is built.
  Handle menus = shell.disableWindowMenus ? shell.disableWindowMenus(form) : nullptr;

  // 7. The new page.
  form->currentPage = page;
  // The object chain must be switched before PrepareShownPage and before the globals below are set
  // from it.
  form->objects = FormPageObjects(form->formHeader, page);
  PrepareShownPage(form, false);
  if (run.commandStates) run.commandStates(context);
  CurrentFormTable = form->table;
  CurrentFormObjects = form->objects;

  // 8.
  form->entryObject = nullptr;
  form->lastEnteredObject = nullptr;
  form->entryEditor = nullptr;
  form->entryFilter = nullptr;
  form->firstEntryObject = nullptr;
  form->entrySubform = nullptr;
  form->dragIconPending = 0;
  form->recordModified = 0;
  form->cancelled = 0;
  form->methodRunning = 0;
  form->leavingEntry = 0;
  form->scrollH = 0;
  form->scrollV = 0;
  BuildRuntimeTables(context);

  // 9. Shown from the top.
  if (menus) {
    if (shell.restoreMenuStates) shell.restoreMenuStates(menus);
    FreeHandle(menus);
  }
  if (form->window) {
    ClipToRect(&form->windowRect);
    InvalidateInCurrentPort(&form->contentRect);
    ClipToRect(&form->contentRect);
  }
  if (ControlHandle v = reinterpret_cast<ControlHandle>(form->vScrollBar)) {
    SetControlRecordValue(v, form->scrollV);
    // The range is what lies below the visible part: objects reaching 900 in a content area ending
    // at 600 give 300, and a page that fits gives 0 instead of a negative maximum.
    SetControlRecordMaximum(v, int16_t(std::max<int32_t>(0, GetFormObjectsBottom(form->objects) - form->contentRect.bottom)));
  }
  if (ControlHandle h = reinterpret_cast<ControlHandle>(form->hScrollBar)) {
    SetControlRecordValue(h, form->scrollH);
    SetControlRecordMaximum(h, int16_t(std::max<int32_t>(0, GetFormObjectsRight(form->objects) - form->contentRect.right)));
  }
  // 10.
  BuildSpecialKeySet(context);
  const uint8_t ready = form->readyForEvents;
  // With readiness off, EnterObject skips its own redraw, and EnterPendingObject calls the update
  // handler only outside dialog form mode. The caller's value is put back afterwards.
  form->readyForEvents = 0;
  EnterPendingObject(context);
  form->readyForEvents = ready;
}
