#include "forms/refresh/value_refresh.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/field_drawing.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_area.h"
#include "forms/entry/scrollable_area.h"
#include "forms/lists/hlist.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/current_form_event.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "toolkit/toolkit.h"

namespace {

RefreshRunTimeSteps gSteps = {};

// Active object types the refresh treats apart.
enum : uint8_t {
  kTypeEntered = 0,
  kTypeShown = 1,
  kTypeButton = 2,
  kTypeCheckBox = 3,
  kTypeRadio = 4,
  kTypePopup = 5,
  kTypeScrollable = 6,
  kTypeChart = 10,
  kTypePlugin = 11,
  kTypeRunTimeList = 16,
  kTypeDropDownA = 21,
  kTypeHList = 23,
  kTypeHListPopup = 24,
  kTypeDropDown = 25,
  kTypeIndicator28 = 28,
  kTypeQueued = 29,
};
constexpr uint8_t kActionPageSelector = 15;
// Grown by this much, an invalidated rectangle takes in frames and rings.
constexpr int16_t kInvalidOutset = 8;
constexpr int16_t kScrollBarRoom = 16;
// A picture shown in this display format is only invalidated (its drawing
// scales it to the whole rectangle).
constexpr int16_t kPictureFormatScaled = 3;
// Of a type-16 object only this top strip is invalidated.
constexpr int16_t kRunTimeListTop = 10;

void DefaultDrawField(Handle field, Handle table, RecordBuffer* record, FormWindow* form) {
  DrawFieldObject(field, table, record, form);
}
void DefaultDrawActive(Handle object, Handle current) { DrawActiveObject(object, current, false); }
void DefaultInvalidate(FormWindow* form, const Rect& rect) {
  GrafPtr saved = CurrentPort();
  if (form && form->window) SetCurrentPort(&form->window->port);
  InvalRect(&rect);
  SetCurrentPort(saved);
}
constexpr RefreshDrawing kOwnDrawing{DefaultDrawField, DefaultDrawActive, DefaultInvalidate};
RefreshDrawing gDrawing = kOwnDrawing;

void Invalidate(FormWindow* form, const Rect& rect) {
  if (RectHasArea(rect)) gDrawing.invalidate(form, rect);
}

uint8_t KindOf(Handle object) { return object && *object ? ObjectHead(object)->kind : 0; }
bool IsField(Handle o) { return KindOf(o) == kObjField && HandleByteSize(o) >= int32_t(sizeof(FieldObject)); }
bool IsActive(Handle o) {
  return KindOf(o) == kObjVariable && HandleByteSize(o) >= int32_t(sizeof(VariableObject));
}

// The pending-redraw mark: set when the object was hidden or shown since it
// was last drawn.
bool Marked(Handle object) { return ObjectHead(object)->runByte2 != 0; }

// The code of a display format: its first character when below 32 (low 4
// bits), else its length byte.
int16_t FormatCode(const uint8_t* format) {
  if (format[0] > 0 && format[1] < 32) return int16_t(format[1] & 0x0F);
  return format[0];
}

void ReselectCurrent(FormWindow* form) {
  if (form && gSteps.reselectCurrentObject) gSteps.reselectCurrentObject(form);
}

// The form's background look frames the area about to be drawn directly,
// and the port is clipped to it (FormClipRect) for the object's drawing.
LookRoutine FormLook(const FormWindow* form) {
  if (!form || !form->formHeader || !*form->formHeader ||
      HandleByteSize(form->formHeader) < int32_t(offsetof(FormHeader, pages)) ||
      ObjectHead(form->formHeader)->kind != kObjFormHeader)
    return nullptr;
  return reinterpret_cast<LookRoutine>(static_cast<uintptr_t>(ObjectAs<FormHeader>(form->formHeader)->lookProc));
}
void BeginDirectDrawing(const FormWindow* form) {
  const Rect clip = FormClipRect();
  LookFrameRect(clip, FormLook(form));
  ClipToRect(&clip);
}

void EndOffscreen() {
  if (FormShell().endOffscreenDrawing) FormShell().endOffscreenDrawing();
}

// FormClipRect for one object: its shown rectangle within the pass's clip,
// within the update rectangle when that leaves nothing.
void ClipToObject(const Rect& shown, const RefreshPass* pass) {
  Rect r = IntersectRects(shown, pass->clip);
  if (!RectHasArea(r)) r = IntersectRects(shown, pass->update);
  SetFormClipRect(r);
}

// The marked object: re-selected when current, its scroll bar shown or
// hidden with it, the mark cleared, its place redrawn.
void HandleMarked(Handle object, RefreshPass* pass) {
  if (pass->form && pass->form->entryObject == object) ReselectCurrent(pass->form);
  if (ControlHandle bar = ObjectScrollBar(object)) {
    if (ObjectIsHidden(object)) HideControlRecord(bar);
    else ShowControlRecord(bar);
  }
  ObjectHead(object)->runByte2 = 0;
  Invalidate(pass->form, GrownRect(ObjectWindowRect(pass->form, object), kInvalidOutset));
}

// The scroll bar of an entry area that shows one takes the text's maximum.
void SetTextScrollMaximum(Handle object, const uint8_t* text, int32_t length, int16_t font, int16_t size,
                          int16_t style) {
  ControlHandle bar = ObjectScrollBar(object);
  if (!bar || !EntryAreaShowsScrollBar(object)) return;
  const Rect r = ObjectRect(object);
  const int16_t maximum = TextScrollMaximum(text, length, r, font, size, style);
  SetControlRecordMaximum(bar, maximum);
  if (maximum == 0 || TextLineCount(text, length, r, font, size, style) == 0) SetControlRecordValue(bar, 0);
}

// The record and definition a field object reads, and whether the field's
// table changed since the level opened (its record or selection).
struct FieldSource {
  Handle definition;
  RecordBuffer* record;
  bool tableChanged;
};

FieldSource SourceOfField(const FieldObject& f, const RefreshPass* pass) {
  FieldSource source{pass->table, pass->record, false};
  const int16_t level = CurrentEventLevel();
  const bool tracked = level >= 1 && level <= kTrackedEventLevels;
  const bool ownTable = f.tableNumber == 0 || f.tableNumber == pass->tableNumber;
  if (ownTable) {
    if (tracked && LevelFormRecord() != pass->record) source.tableChanged = true;
    if (pass->tableNumber > 0 && TableChangedSinceLevel(pass->tableNumber)) source.tableChanged = true;
    return source;
  }
  source.definition = TableDescriptorOf(f.tableNumber);
  const TableState* state = CurrentTableStates ? CurrentTableState(f.tableNumber) : nullptr;
  source.record = state && state->loaded ? state->recordBuffer : nullptr;
  source.tableChanged = TableChangedSinceLevel(f.tableNumber);
  return source;
}

bool EventBitSet(const RecordBuffer* record, int16_t field) {
  if (!record || field < 0 || field >= kChangedBitmapBytes * 8) return false;
  return (record->eventChanged[field / 8] >> (field % 8)) & 1;
}

// The active object's value as text, for its scroll bar.
void ActiveTextScrollMaximum(Handle object, const TaggedValue* value) {
  if (!ObjectScrollBar(object) || !EntryAreaShowsScrollBar(object)) return;
  int32_t length = 0;
  Ptr text = FormatObjectValueText(object, value, &length);
  VariableObject v;
  std::memcpy(&v, *object, sizeof v);
  SetTextScrollMaximum(object, reinterpret_cast<const uint8_t*>(text), text ? length : 0, v.fontNumber, v.fontSize,
                       v.textStyle);
  if (text) FreeBlock(text);
}

// Action 15: the object follows the page shown. A number names a
// hierarchical list whose current row becomes the page; an array's current
// element becomes the page (at most its size), stored when it changed.
void FollowPage(Handle object, TaggedValue* value, const RefreshPass* pass) {
  if (!pass->form) return;
  const int16_t page = pass->form->currentPage;
  if (value->tag == kTagLongint || value->tag == kTagReal) {
    HList* list = HListFromToken(uint32_t(ValueAsLong(value)));
    if (list && HListIsLive(list)) list->currentRow = page;
    return;
  }
  if (!IsArrayTag(value->tag) || value->tag == kTagArray2D) return;
  const int32_t size = ValueArrayCount(value);
  const int16_t wanted = int16_t(std::clamp<int32_t>(page, 0, std::max<int32_t>(size, 0)));
  if (ValueArrayCurrent(value) == wanted) return;
  SetValueArrayCurrent(value, wanted);
  VariableObject v;
  std::memcpy(&v, *object, sizeof v);
  Str31 name;
  std::memcpy(name, v.variableName, sizeof name);
  if (name[0] > kVariableNameMax) name[0] = kVariableNameMax;
  // The value shares the variable's elements: storing it back hands the
  // same handles over and frees nothing.
  AssignVariableIn(v.interprocess ? &InterprocessVariables : ProcessVariableTable(), name, value);
}

// Types whose value the refresh draws itself.
bool DrawsValueHere(uint8_t type, const TaggedValue* value, const uint8_t* format) {
  if (type == 7 || type == 8 || type == 9 || (type >= 16 && type <= 26)) return false;
  if (type == kTypeChart && value->tag != kTagPicture) return false;
  if (value->tag == kTagPicture && FormatCode(format) == kPictureFormatScaled) return false;
  return true;
}

// What a changed object's type asks before it is drawn: a list rebuilt
// from its value (drop-down lists, type 16, hierarchical lists and pop-ups,
// the last two invalidated), a type-29 object queued with its value.
void PrepareByType(Handle object, uint8_t type, const TaggedValue* value, const Rect& shown, FormWindow* form) {
  const bool list = type == kTypeDropDown || ObjectIsDropDownList(object) || type == kTypeRunTimeList ||
                    type == kTypeHList || type == kTypeHListPopup;
  if (list && gSteps.rebuildObjectList) gSteps.rebuildObjectList(form, object);
  else if (list) RebuildObjectList(form, object);  // type 16 is the run time's
  if (type == kTypeHList || type == kTypeHListPopup) Invalidate(form, shown);
  if (type == kTypeQueued && form) QueueObjectValue(form, object, ValueAsLong(value));
}

// The current object is selected again after a refresh when it shows a
// value (type 1), or when the value of a control changed.
bool ReselectsAfterChange(uint8_t type, bool variableChanged) {
  if (type == kTypeShown) return true;
  if (!variableChanged) return false;
  return type == kTypeButton || type == kTypeCheckBox || type == kTypeRadio || type == kTypeDropDownA ||
         type == kTypeDropDown || type == kTypeIndicator28;
}

void DrawActiveInPlace(Handle object, uint8_t type, const TaggedValue* value, const Rect& shown, RefreshPass* pass) {
  if (type == kTypeScrollable) ScrollToSelection(object, value, nullptr);
  const Rect savedClip = FormClipRect();
  ClipToObject(shown, pass);
  {
    ClipSaver portClip;
    BeginDirectDrawing(pass->form);
    if (object == pass->editedObject && pass->entryArea) {
      SetEntryAreaTextFromVariable(object, pass->entryArea);
      SetBlackOnWhite();
      TextEditUpdate(&pass->entryArea->viewRect, pass->entryArea);
    } else {
      gDrawing.drawActive(object, pass->form ? pass->form->entryObject : nullptr);
    }
    EndOffscreen();
  }
  SetFormClipRect(savedClip);
}

}  // namespace

static InstallSlot refreshDrawingSlot("InstallRefreshDrawing", SlotNeed::kTestSeam);
void InstallRefreshDrawing(const RefreshDrawing* drawing) {
  refreshDrawingSlot.Fill(drawing != nullptr);
  gDrawing = kOwnDrawing;
  if (!drawing) return;
  if (drawing->drawField) gDrawing.drawField = drawing->drawField;
  if (drawing->drawActive) gDrawing.drawActive = drawing->drawActive;
  if (drawing->invalidate) gDrawing.invalidate = drawing->invalidate;
}

static InstallSlot refreshRunTimeStepsSlot("InstallRefreshRunTimeSteps", SlotNeed::kTestSeam);
void InstallRefreshRunTimeSteps(const RefreshRunTimeSteps* steps) {
  refreshRunTimeStepsSlot.Fill(steps != nullptr);
  gSteps = steps ? *steps : RefreshRunTimeSteps{};
}
const RefreshRunTimeSteps& RefreshSteps() { return gSteps; }

Rect ObjectWindowRect(FormWindow*, Handle object) {
  if (!object || !*object) return Rect{0, 0, 0, 0};
  const Point offset = FormDrawOffset();
  Rect r = ShiftedRect(ApparentObjectRect(object), offset.h, offset.v);
  ObjectFrameOutset(&r, object);
  if (EntryAreaShowsScrollBar(object) || IsPluginAreaObject(object)) r.right = int16_t(r.right + kScrollBarRoom);
  return r;
}

void InvalObjectRect(FormWindow* form, Handle object) { Invalidate(form, ObjectWindowRect(form, object)); }

int16_t TextLineCount(const uint8_t* text, int32_t length, const Rect& rect, int16_t font, int16_t size,
                      int16_t style) {
  if (!text || length <= 0) return 0;
  length = std::min<int32_t>(length, INT16_MAX);
  TextEditRecord* te = TextEditNewStyled(&rect, &rect);
  if (!te) return 0;
  TextEditStyle look{};
  look.font = font;
  look.face = uint8_t(style);
  look.size = size;
  TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &look, false, te);
  TextEditSetText(text, length, te);
  TextEditSelect(0, length, te);
  TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &look, false, te);
  const int16_t lines = te->nLines;
  TextEditDispose(te);
  return lines;
}

int16_t TextScrollMaximum(const uint8_t* text, int32_t length, const Rect& rect, int16_t font, int16_t size,
                          int16_t style) {
  const int16_t lines = TextLineCount(text, length, rect, font, size, style);
  if (lines == 0) return 0;
  GrafPtr port = CurrentPort();
  const int16_t savedFont = port ? port->textFont : 0;
  const uint8_t savedFace = port ? port->textFace : 0;
  const int16_t savedSize = port ? port->textSize : 0;
  SetTextFont(font);
  SetTextStyle(uint8_t(style));
  SetTextSize(size);
  FontInfo info{};
  GetFontMetrics(&info);
  if (port) {
    SetTextFont(savedFont);
    SetTextStyle(savedFace);
    SetTextSize(savedSize);
  }
  const int32_t lineHeight = info.ascent + info.descent + 1 + info.leading;
  const int32_t visible = lineHeight > 0 ? (rect.bottom - rect.top) / lineHeight - 1 : 0;
  return int16_t(std::max<int32_t>(0, lines - visible));
}

void RefreshFieldObject(Handle object, RefreshPass* pass) {
  if (!IsField(object)) return;
  FieldObject f;
  std::memcpy(&f, *object, sizeof f);
  if (f.fieldNumber <= 0) return;
  const bool marked = Marked(object);
  const FieldSource source = SourceOfField(f, pass);
  if (!source.definition || f.fieldNumber > DescriptorFieldCount(source.definition)) {
    if (marked) HandleMarked(object, pass);
    return;
  }
  const uint8_t type = FieldTypeOf(source.definition, f.fieldNumber);
  // Subtable fields show through their subform areas, never here.
  if (type == kFieldSubtable) return;
  const bool changed = marked || source.tableChanged || EventBitSet(source.record, f.fieldNumber);
  if (!changed) return;
  FormWindow* form = pass->form;
  const Rect shown = ObjectWindowRect(form, object);
  const ConstStringPtr format = ObjectFormat(object);
  if (type == kFieldPicture && FormatCode(format) == kPictureFormatScaled) {
    Invalidate(form, shown);
    return;
  }
  const Rect savedClip = FormClipRect();
  ClipToObject(shown, pass);
  const bool edited = object == pass->editedObject && pass->entryArea;
  if (!marked) {
    if (pass->direct) {
      ClipSaver portClip;
      BeginDirectDrawing(form);
      if (edited) {
        SetEntryAreaTextFromField(source.definition, source.record, object, pass->entryArea);
        SetBlackOnWhite();
        TextEditUpdate(&pass->entryArea->viewRect, pass->entryArea);
      } else {
        gDrawing.drawField(object, pass->table, pass->record, form);
      }
      EndOffscreen();
    } else {
      Invalidate(form, shown);
      if (edited) SetEntryAreaTextFromField(source.definition, source.record, object, pass->entryArea);
    }
  } else {
    HandleMarked(object, pass);
  }
  SetFormClipRect(savedClip);
  if (type == kFieldText && source.record) {
    TaggedValue value;
    value.tag = kTagUndefined;
    if (GetFieldValue(source.definition, source.record, f.fieldNumber, &value) == 0 && value.tag == kTagText) {
      Handle text = ValueTextHandle(&value);
      const int32_t length = text ? ValueTextLength(&value) : 0;
      SetTextScrollMaximum(object, text ? reinterpret_cast<const uint8_t*>(*text) : nullptr, length, f.fontNumber,
                           f.fontSize, f.textStyle);
    }
  }
  // The current object is selected again (no entry area here keeps a
  // selection of its own across a refresh).
  if (form && form->entryObject == object) ReselectCurrent(form);
}

void RefreshActiveObject(Handle object, RefreshPass* pass) {
  if (!IsActive(object)) return;
  VariableObject v;
  std::memcpy(&v, *object, sizeof v);
  FormWindow* form = pass->form;
  if (v.displayType == kTypeChart) return;
  TaggedValue value;
  bool variableChanged = false;
  GetObjectValue(object, &value, nullptr, nullptr, &variableChanged, true);
  const bool marked = Marked(object);
  if (v.displayType == kTypePlugin) {
    if (variableChanged || marked) {
      Invalidate(form, GrownRect(ObjectWindowRect(form, object), kInvalidOutset));
      ObjectHead(object)->runByte2 = 0;
    }
    return;
  }
  const ConstStringPtr format = ObjectFormat(object);
  if (v.displayType == kTypePopup && format[0] == 1 && format[1] == '!') return;
  if (form && form->listMode) return;
  if (v.action == kActionPageSelector) FollowPage(object, &value, pass);
  if (!variableChanged && !marked) return;
  const Rect shown = ObjectWindowRect(form, object);
  const uint8_t type = v.displayType;
  const bool always = type == kTypeQueued || type == kTypeScrollable || type == kTypeHList || type == kTypeHListPopup;
  if (!(RectsMeet(shown, pass->clip) || RectsMeet(shown, pass->update) || always || marked)) return;
  PrepareByType(object, type, &value, shown, form);
  if (form && form->entryObject == object && ReselectsAfterChange(type, variableChanged)) ReselectCurrent(form);
  if (!marked && pass->direct && DrawsValueHere(type, &value, format)) {
    DrawActiveInPlace(object, type, &value, shown, pass);
  } else if (marked) {
    HandleMarked(object, pass);
  } else {
    // Type 16 draws its own frame: only its top strip is redrawn.
    Rect r = GrownRect(shown, kInvalidOutset);
    if (type == kTypeRunTimeList) r.bottom = int16_t(shown.top + kRunTimeListTop);
    Invalidate(form, r);
    if (object == pass->editedObject && pass->entryArea) SetEntryAreaTextFromVariable(object, pass->entryArea);
    if (type == kTypeScrollable) ScrollToSelection(object, &value, nullptr);
  }
  if (type == kTypeEntered || type == kTypeShown) ActiveTextScrollMaximum(object, &value);
}

void RefreshFormValues(FormWindow* form, Handle objects, Handle table, void* record, Handle focused, Handle editor,
                       int16_t tableNumber) {
  // Without objects there is nothing to compare: the window's pending
  // update region is left to the next update. The level the event opened
  // is closed all the same.
  if (!objects) {
    EndEventLevel();
    return;
  }
  // 1. Package windows bound to the form's window.
  if (form && gSteps.refreshPackageWindows) gSteps.refreshPackageWindows(form);
  // 2. The form's port; clipped unless drawing into its own table's form.
  GrafPtr savedPort = CurrentPort();
  if (form && form->window) SetCurrentPort(&form->window->port);
  RefreshPass pass{};
  pass.form = form;
  pass.table = table;
  pass.record = static_cast<RecordBuffer*>(record);
  pass.editedObject = focused;
  pass.entryArea = reinterpret_cast<TextEditRecord*>(editor);
  pass.tableNumber = tableNumber;
  pass.direct = form && form->window && table == form->table;
  RgnHandle savedClip = nullptr;
  if (form && form->window && !pass.direct) {
    savedClip = NewRegion();
    GetClipRegion(savedClip);
    Rect visible = IntersectRects(FormClipRect(), form->contentRect);
    visible = IntersectRects(visible, PortVisibleBounds(&form->window->port));
    RgnHandle clip = NewRegion();
    SetRectRegion(clip, &visible);
    if (form->withScrollBars) {
      // The grow box in the corner between the window's scroll bars.
      const Rect port = form->window->port.portRect;
      const Rect grow{int16_t(port.bottom - kFormScrollBarWidth), int16_t(port.right - kFormScrollBarWidth),
                      port.bottom, port.right};
      RgnHandle box = NewRegion();
      SetRectRegion(box, &grow);
      DiffRegion(clip, box, clip);
      FreeRegion(box);
    }
    SetClipRegion(clip);
    FreeRegion(clip);
  }
  // 3. What the objects are drawn within.
  pass.clip = FormClipRect();
  pass.update = RowClipRect;
  // 4 to 6: each field object and active object of the page, the plug-in
  // areas' views told around them.
  auto tellAreas = [&](int16_t phase) {
    if (!gSteps.notifyAreaViews) return;
    for (Handle o = objects; o && *o; o = HandleFromBits(ObjectHead(o)->next))
      if (IsPluginAreaObject(o)) gSteps.notifyAreaViews(o, phase);
  };
  tellAreas(kAreaViewsRefreshRuns);
  for (Handle o = objects; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    if (KindOf(o) == kObjField) RefreshFieldObject(o, &pass);
    else if (KindOf(o) == kObjVariable) RefreshActiveObject(o, &pass);
  }
  tellAreas(kAreaViewsRefreshEnded);
  // 7.
  EndEventLevel();
  if (savedClip) {
    SetClipRegion(savedClip);
    FreeRegion(savedClip);
  }
  // 8. A deferred update of the whole form, within the window's update.
  if (pass.direct && form->updatePending && !form->listMode && gSteps.redrawForm && form->window->updateRgn &&
      !EmptyRegion(form->window->updateRgn)) {
    BeginWindowUpdate(form->window);
    const Rect savedFormClip = FormClipRect();
    SetFormClipRect(form->contentRect);
    ClipSaver clip;
    ClipToRect(&form->contentRect);
    gSteps.redrawForm(form);
    SetFormClipRect(savedFormClip);
    EndWindowUpdate(form->window);
  }
  // 9.
  ReselectCurrent(form);
  SetCurrentPort(savedPort);
}

void SendObjectEvent(FormWindow* form, Handle object, int16_t kind) {
  // The event is the process's current form event; the kind only tells the
  // area how to take it (1: as that event, 0, 2 and 3 the area's own set-up
  // and release kinds).
  const int16_t event = CurrentFormEvent().eventCode;
  const int16_t areaKind = kind == kSendCurrentEvent ? event : kind;
  if (!form) {
    SendAreaEventToObject(nullptr, object, areaKind, 0);
    return;
  }
  FormRunState* state = CurrentFormRunState();
  const uint8_t wasSending = state->sendingObjectEvent;
  state->sendingObjectEvent = 1;
  SendAreaEventToObject(form, object, areaKind, 0);
  if (!CurrentFormRunState()->deferredMethods) {
    ClipSaver clip;
    const Rect savedFormClip = FormClipRect();
    SetFormClipRect(form->contentRect);
    ClipToRect(&form->contentRect);
    RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
    if (form->subrecordForm) CurrentRecordOfPath(&record, form->tableNumber);
    if (gSteps.runObjectAndFormMethods) {
      gSteps.runObjectAndFormMethods(form, object, event);
    } else {
      int16_t method = 0;
      if (IsField(object)) method = ObjectAs<FieldObject>(object)->methodId;
      else if (IsActive(object)) method = ObjectAs<VariableObject>(object)->methodId;
      RunFormEvent(form->table, record, method, 0, -1, object, event, object, form);
    }
    SetFormClipRect(savedFormClip);
  } else if (gSteps.deferObjectEvent) {
    gSteps.deferObjectEvent(form, object, event);
  }
  state = CurrentFormRunState();
  state->sendingObjectEvent = wasSending;
  state->deferredMethods = 0;
}

RecordBuffer* CurrentRecordOfPath(RecordBuffer** record, int16_t tableNumber) {
  RecordBuffer* found = nullptr;
  FormWindow* current = CurrentFormRunState()->currentFormWindow;
  if (!(current && !current->record)) {
    RecordBuffer* parent = nullptr;
    if (!ResolveSubtablePath(&found, &parent, tableNumber, current)) found = nullptr;
  }
  if (record) *record = found;
  return found;
}

bool QueueObjectValue(FormWindow* form, Handle object, int32_t value) {
  if (!form) return false;
  const QueuedObjectValue entry{object, value};
  if (!form->objectQueue) {
    form->objectQueue = AllocHandle(0);
    if (!form->objectQueue) return false;
  }
  const int32_t size = HandleByteSize(form->objectQueue);
  ResizeHandle(form->objectQueue, size + int32_t(sizeof entry));
  if (HandleByteSize(form->objectQueue) != size + int32_t(sizeof entry)) return false;
  std::memcpy(*form->objectQueue + size, &entry, sizeof entry);
  return true;
}

bool TakeQueuedObjectValue(FormWindow* form, QueuedObjectValue* entry) {
  if (!form || QueuedObjectCount(form) == 0) return false;
  const int32_t size = HandleByteSize(form->objectQueue);
  std::memcpy(entry, *form->objectQueue, sizeof *entry);
  std::memmove(*form->objectQueue, *form->objectQueue + sizeof *entry, size_t(size) - sizeof *entry);
  ResizeHandle(form->objectQueue, size - int32_t(sizeof *entry));
  return true;
}

int32_t QueuedObjectCount(const FormWindow* form) {
  if (!form || !form->objectQueue) return 0;
  return HandleByteSize(form->objectQueue) / int32_t(sizeof(QueuedObjectValue));
}

void DrainObjectQueue(FormWindow* form) {
  QueuedObjectValue entry{};
  while (TakeQueuedObjectValue(form, &entry))
    if (gSteps.queuedObjectValue && FormWindowHoldsObject(form, entry.object))
      gSteps.queuedObjectValue(form, entry.object, entry.value);
}

void DisposeObjectQueue(FormWindow* form) {
  if (!form || !form->objectQueue) return;
  FreeHandle(form->objectQueue);
  form->objectQueue = nullptr;
}
