/*
 * Places form objects, subform areas and subform rows in the window, sets the drawing origin and
 * clip for them, and marks them for redraw. Object rectangles are kept in form coordinates:
 * subtracting the scroll gives the place in the window, while an object of a detail form is
 * shifted by the origin of its row. FormOriginH, FormOriginV and the clip are shared state that
 * several functions change and leave changed, so a caller sets them up before drawing. ClipSaver
 * brings back the port and the clip, but not the origin.
 */
#include "forms/runtime/form_geometry.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_update.h"
#include "foundation/text/colour_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/window_records.h"
#include "toolkit/toolkit.h"

Rect RowClipRect = {0, 0, 0, 0};
const Rect WideOpenRect = {-32767, -32767, 32767, 32767};
const uint8_t kRunTimeControlTitle[4] = {3, 0xC5, 0xB9, 0xBE};

namespace {

// May be null, in which case InvalidateType27Objects marks the whole visible rectangle of each
// object.
ObjectRedrawTest gType27RedrawTest = nullptr;

// Active object display types named here.
constexpr uint8_t kTypeHierList = 23;
constexpr uint8_t kTypePictureButton = 27;
constexpr uint8_t kTypeButton28 = 28;

Handle GeometryNext(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

uint8_t GeometryKind(Handle object) { return object && *object ? ObjectHead(object)->kind : uint8_t(0); }

// 0xFF stands for anything that is not a complete variable object; it equals none of the display
// types tested in this code, so callers can compare without checking the kind first.
uint8_t DisplayTypeOf(Handle object) {
  if (GeometryKind(object) != kObjVariable || HandleByteSize(object) < int32_t(sizeof(VariableObject))) return 0xFF;
  return ObjectAs<VariableObject>(object)->displayType;
}

Handle OptionsOf(Handle object) {
  if (GeometryKind(object) == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject)))
    return HandleFromBits(ObjectAs<FieldObject>(object)->options);
  if (GeometryKind(object) == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject)))
    return HandleFromBits(ObjectAs<VariableObject>(object)->options);
  return nullptr;
}

bool InEntryOrder(Handle object) {
  Handle options = OptionsOf(object);
  // Only an options block with entryOrder 0 takes an object out of the entry order; an object
  // without options stays in it.
  return !options || !*options || reinterpret_cast<ObjectOptions*>(*options)->entryOrder != 0;
}

// The type of a field object's field in its table's definition (the form's
// table unless the object names its own); 0xFF when unknown.
uint8_t FieldObjectType(Handle object, Handle formTable) {
  if (GeometryKind(object) != kObjField) return 0xFF;
  const FieldObject* f = ObjectAs<FieldObject>(object);
  Handle table = f->tableNumber ? TableDescriptorOf(f->tableNumber) : formTable;
  return table ? FieldTypeOf(table, f->fieldNumber) : uint8_t(0xFF);
}

void ClipToLocal(const Rect& r) { ClipToRect(&r); }

// Answers 0 when no entry has this area. SubformEntryAt turns 0 into null, so callers can pass the
// result straight on and test only the entry.
int16_t EntryIndexOfArea(FormWindow* form, Handle area) {
  for (int16_t i = 1; i <= form->subformCount; ++i) {
    SubformEntry* e = SubformEntryAt(form, i);
    if (e && e->areaObject == area) return i;
  }
  return 0;
}

// A negative currentRow gives way to the first row shown, whose origin is the top of the area.
int32_t EntryCurrentRow(const SubformEntry& entry) { return entry.currentRow < 0 ? entry.firstRow : entry.currentRow; }

// The row of an area's current record: for a subtable, the place of the
// current subrecord among the subrecords shown; otherwise the entry's row.
int32_t AreaCurrentRow(const FormWindow* form, const SubformEntry& entry) {
  const int16_t field = GeometryKind(entry.areaObject) == kObjSubform &&
                                HandleByteSize(entry.areaObject) >= int32_t(sizeof(SubformObject))
                            ? ObjectAs<SubformObject>(entry.areaObject)->subformTable
                            : int16_t(0);
  RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
  // Zero or a negative subformTable names no subtable field, so there are no subrecords to count
  // and the entry's own row is used.
  if (field <= 0 || !record) return EntryCurrentRow(entry);
  const RecordBuffer* current = CurrentSubrecord(record, field);
  RecordBuffer* first = nullptr;
  GetSubtableField(form->table, record, field, &first);
  int32_t row = 0;
  // Counts along the shown links until the current subrecord turns up: the third one gives row 2.
  // The kMaxSubformRows limit ends the walk on an overlong chain, and a subrecord not found falls
  // back to the entry's row.
  for (const RecordBuffer* r = first; r && current && row < kMaxSubformRows; r = r->shown, ++row)
    if (r == current) return row;
  return EntryCurrentRow(entry);
}

}  // namespace

Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
  // Rectangles that do not meet would give an inverted result, such as top 20 and bottom 10 for
  // the spans 0 to 10 and 20 to 30. That becomes the all-zero rectangle, which callers can clip to
  // or test with RectHasArea.
  return RectHasArea(r) ? r : Rect{0, 0, 0, 0};
}

Rect GetDrawClipRect() { return CurrentFormRunState()->drawClip; }
void SetDrawClipRect(const Rect& rect) { CurrentFormRunState()->drawClip = rect; }

SubformEntry* SubformEntryAt(FormWindow* form, int16_t index) {
  if (!form || !form->subforms || index < 1) return nullptr;
  // The index is held against the real size of the block as well as subformCount, so a count that
  // is too high cannot lead past the end. The pointer returned points into the block and holds
  // only while the block is neither moved nor resized.
  const int32_t count = HandleByteSize(form->subforms) / int32_t(sizeof(SubformEntry));
  if (index > count || index > form->subformCount) return nullptr;
  return reinterpret_cast<SubformEntry*>(*form->subforms) + (index - 1);
}

Rect SubformAreaRect(const FormWindow* form, const SubformEntry& entry) {
  // With an area whose left is 100 and a scrollH of 30, the left in the window is 70.
  return ShiftedRect(ObjectRect(entry.areaObject), -form->scrollH, -form->scrollV);
}

// The part of the area where rows show: an area from 100 to 300 with a header of 20 and a footer
// of 15 gives 120 to 285. If header and footer exceed the height the result is inverted; the
// callers here pass it through IntersectRects, which makes it empty.
Rect SubformRowBand(const FormWindow* form, const SubformEntry& entry) {
  Rect r = SubformAreaRect(form, entry);
  r.top = int16_t(r.top + entry.headerHeight);
  r.bottom = int16_t(r.bottom - entry.footerHeight);
  return r;
}

Point SubformRowOrigin(const FormWindow* form, const SubformEntry& entry, int32_t row) {
  const Rect area = SubformAreaRect(form, entry);
  // A row far from the first shown stays out of view rather than wrapping
  // round 16 bits into it.
  const int64_t v = int64_t(area.top) + int64_t(row - entry.firstRow) * entry.rowHeight;
  return Point{int16_t(std::clamp<int64_t>(v, -32767, 32767)), area.left};
}

// Sets origin and clip together for the main form (index 0 or less) or for the current row of a
// subform. The subform clip is the whole row band, not just that row. An index without an entry
// leaves both as they were.
void ClipToFormArea(int16_t subformIndex, FormWindow* form) {
  if (subformIndex <= 0) {
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    // In list mode only the origin is set; the clip already in force stays.
    if (!form->listMode) ClipToLocal(form->contentRect);
    return;
  }
  SubformEntry* entry = SubformEntryAt(form, subformIndex);
  if (!entry) return;
  const Point origin = SubformRowOrigin(form, *entry, AreaCurrentRow(form, *entry));
  FormOriginH = origin.h;
  FormOriginV = origin.v;
  ClipToLocal(IntersectRects(SubformRowBand(form, *entry), form->contentRect));
}

// Starts from the table and record passed in and replaces them in two cases. A row of a related
// table comes first, so there even a field object that names its own table gets the row's table
// and record. Each out pointer may be null.
void ResolveObjectTables(Handle table, void* record, Handle object, Handle* outTable, void** outRecord,
                         int16_t subformIndex, Handle* outSelectionTable, int16_t* outTableNumber,
                         FormWindow* form) {
  Handle resolved = table;
  void* resolvedRecord = record;
  int16_t number = form ? form->tableNumber : int16_t(0);
  SubformEntry* entry = form ? SubformEntryAt(form, subformIndex) : nullptr;
  // A negative subformTable is a related table's number with its sign turned: -7 means table 7.
  if (entry && entry->areaObject && GeometryKind(entry->areaObject) == kObjSubform &&
      ObjectAs<SubformObject>(entry->areaObject)->subformTable < 0) {
    // A related table's row: that table and its selection.
    number = int16_t(-ObjectAs<SubformObject>(entry->areaObject)->subformTable);
    resolved = entry->table ? entry->table : TableDescriptorOf(number);
    resolvedRecord = entry->rowRecord;
  } else if (GeometryKind(object) == kObjField && ObjectAs<FieldObject>(object)->tableNumber != 0) {
    number = ObjectAs<FieldObject>(object)->tableNumber;
    resolved = TableDescriptorOf(number);
    const TableState* state = CurrentTableState(number);
    // The record is null when the object's table has no record loaded, so callers must be ready
    // for a table without a record.
    resolvedRecord = state && state->loaded ? state->recordBuffer : nullptr;
  }
  if (outTable) *outTable = resolved;
  if (outRecord) *outRecord = resolvedRecord;
  if (outSelectionTable) *outSelectionTable = resolved;
  if (outTableNumber) *outTableNumber = number;
}

Handle FindClickableObjectAt(Point point, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  // Brings the window point into form coordinates, the reverse of SubformAreaRect: h 70 with
  // scrollH 30 becomes 100. The object rectangles can then be compared unshifted.
  const Point at{int16_t(point.v + form->scrollV), int16_t(point.h + form->scrollH)};
  Handle found = nullptr;
  for (Handle o = form->objects; o; o = GeometryNext(o)) {
    const uint8_t kind = GeometryKind(o);
    if (kind != kObjField && kind != kObjVariable && kind != kObjSubform) continue;
    if (!PointInFormRect(at, ObjectRect(o))) continue;
    const bool hidden = ObjectIsHidden(o);
    bool qualifies = false;
    if (kind == kObjField) {
      qualifies = !hidden && !form->fieldsLocked && InEntryOrder(o);
    } else if (kind == kObjVariable) {
      qualifies = !hidden;
    } else {
      const int16_t flags = ObjectAs<SubformObject>(o)->subformWord;
      qualifies = !hidden && !form->fieldsLocked && !form->listMode &&
                  (flags & (kSubformRowsEntered | kSubformRowsSelectable)) != 0;
    }
    // An object that fails the test for its kind, even a hidden one, still counts if it can be
    // dragged from this point.
    if (!qualifies) qualifies = CanDragObject(o, form, at, 0);
    if (qualifies) found = o;  // later objects lie on top
  }
  return found;
}

// Answers false, with the clip untouched, when there is no entry object or its subform has no
// entry; a caller should then not draw as if the clip were set.
bool ClipToEntryObject(FormWindow* form) {
  Handle object = form->entryObject;
  if (!object) return false;
  if (form->entrySubform) {
    const int16_t index = EntryIndexOfArea(form, form->entrySubform);
    SubformEntry* entry = SubformEntryAt(form, index);
    if (!entry) return false;
    const Point origin = SubformRowOrigin(form, *entry, EntryCurrentRow(*entry));
    Rect r = ShiftedRect(ObjectRect(object), origin.h, origin.v);
    r = IntersectRects(r, SubformRowBand(form, *entry));
    r = IntersectRects(r, SubformAreaRect(form, *entry));
    ClipToLocal(r);
    return true;
  }
  Rect r = ObjectRect(object);
  // The scroll bar lies outside the object's rectangle, so the clip is widened by 16 to take it
  // in.
  if (ObjectScrollBar(object)) r.right = int16_t(r.right + 16);
  r = GrownRect(ShiftedRect(r, -form->scrollH, -form->scrollV), 3);
  ClipToLocal(IntersectRects(r, form->contentRect));
  return true;
}

// Takes in the header and footer of the area, unlike the row band used by ClipToFormArea. It reads
// entrySubform untested, so entry must be in a subform.
void ClipToEntrySubform(FormWindow* form) {
  const Rect r = ShiftedRect(ObjectRect(form->entrySubform), -form->scrollH, -form->scrollV);
  ClipToLocal(IntersectRects(r, form->contentRect));
}

// Shows the focus in one of three ways: type 23 through LookDraw, an object with an open editor by
// drawing it again, and other objects by inverting their rectangle. Several display types, plug-in
// areas and booleans get no mark here.
void DrawEntryFocus(FormWindow* form) {
  Handle object = form->entryObject;
  if (!form->drawFocus || !object || !*object) return;
  const uint8_t type = DisplayTypeOf(object);
  switch (type) {
    case 2: case 3: case 4: case 21: case 26: case 28: case 29: return;
    default: break;
  }
  const bool active = form->window && form->window->hilited;
  if (type == kTypeHierList) {
    if (!active) return;
    ClipSaver saver;
    PenState pen;
    SavePenState(&pen);
    ResetPen();
    LookPart part{};
    part.kind = 3;
    part.subKind = kTypeHierList;
    part.state = 0x0A;  // bits 1 and 3
    part.bounds = ShiftedRect(ObjectRect(object), -form->scrollH, -form->scrollV);
    LookDraw(&part);
    RestorePenState(&pen);
    return;
  }
  if (form->entryInList) return;
  if (form->entryEditor) {
    // The editor's text is drawn again within the object's clip.
    ClipSaver saver;
    if (!ClipToEntryObject(form)) return;
    // DrawFormObject works from the shared origin, so the caller's values are kept and put back
    // around the call; ClipSaver would not do that.
    const int16_t h = FormOriginH, v = FormOriginV;
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    DrawFormObject(object, 0, 0);
    FormOriginH = h;
    FormOriginV = v;
    return;
  }
  if (IsPluginAreaObject(object)) return;
  if (FieldObjectType(object, form->table) == 6) return;  // a boolean shows its own state
  Rect r;
  if (form->entrySubform) {
    SubformEntry* entry = SubformEntryAt(form, EntryIndexOfArea(form, form->entrySubform));
    if (entry) {
      const Point origin = SubformRowOrigin(form, *entry, EntryCurrentRow(*entry));
      r = IntersectRects(ShiftedRect(ObjectRect(object), origin.h, origin.v), SubformRowBand(form, *entry));
    } else {
      r = IntersectRects(ShiftedRect(ObjectRect(form->entrySubform), -form->scrollH, -form->scrollV),
                         form->contentRect);
    }
  } else {
    r = IntersectRects(ShiftedRect(ObjectRect(object), -form->scrollH, -form->scrollV), form->contentRect);
  }
  // Inverting the same rectangle a second time restores the pixels, so a repeated call in an
  // unchanged state takes the highlight off again.
  if (active && !form->noFocusHighlight && RectHasArea(r)) InvertRectArea(&r);
}

// Links run forward only, so the chain is walked from its start. Null comes back both for the
// first object and for one not in the chain; a caller that unlinks objects must tell these apart
// itself.
Handle PreviousInChain(Handle first, Handle object) {
  if (!object || first == object) return nullptr;
  for (Handle o = first; o; o = GeometryNext(o))
    if (HandleFromBits(ObjectHead(o)->next) == object) return o;
  return nullptr;
}

ClipSaver::ClipSaver() : port_(CurrentPort()), clip_(NewRegion()) {
  if (clip_) GetClipRegion(clip_);
}

ClipSaver::~ClipSaver() {
  // The port goes back first, because SetClipRegion acts on the current port; in the other order
  // the saved clip would land in whatever port was left current. Without a saved region only the
  // port is restored.
  SetCurrentPort(port_);
  if (clip_) {
    SetClipRegion(clip_);
    FreeRegion(clip_);
  }
}

void InvalidateInCurrentPort(const Rect* rect) {
  if (rect && RectHasArea(*rect)) InvalRect(rect);
}

// The row matters only when subformIndex has an entry; otherwise the object is placed on the main
// form. On return the clip is the form's content rectangle, but the origin is still that of the
// object, so later drawing must set it again.
void InvalidateObjectInRow(int32_t row, Handle table, void*, Handle object, int16_t subformIndex,
                           FormEventContext* context) {
  FormWindow* form = context->formWindow;
  SubformEntry* entry = SubformEntryAt(form, subformIndex);
  if (entry) {
    const Point origin = SubformRowOrigin(form, *entry, row);
    FormOriginH = origin.h;
    FormOriginV = origin.v;
    ClipToLocal(IntersectRects(SubformRowBand(form, *entry), form->contentRect));
  } else {
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    ClipToLocal(form->contentRect);
  }
  const Rect shown = ShiftedRect(ObjectRect(object), FormOriginH, FormOriginV);
  const uint8_t kind = GeometryKind(object);
  if (kind == kObjVariable) {
    InvalidateInCurrentPort(&shown);
  } else if (kind == kObjField) {
    const uint8_t type = FieldObjectType(object, table);
    if (form->listEditing) {
      // During list editing a field is drawn at once instead of waiting for an update; a type 6
      // field of the form's own table is marked for redraw as well.
      DrawFormObject(object, 0, 0);
      if (type == 6 && (ObjectAs<FieldObject>(object)->tableNumber == 0)) InvalidateInCurrentPort(&shown);
    } else if (type == 3 || type == 6) {
      if (!entry) InvalidateInCurrentPort(&shown);
    } else {
      const Rect grown = GrownRect(shown, 10);
      InvalidateInCurrentPort(&grown);
    }
  }
  ClipToLocal(form->contentRect);
}

// The rectangle is in object coordinates and is shifted by the shared origin, so the caller must
// have set FormOriginH and FormOriginV for the right area. A null rectangle is ignored.
void InvalidateRectGrown(const Rect* rect) {
  if (!rect) return;
  const Rect r = GrownRect(ShiftedRect(*rect, FormOriginH, FormOriginV), 4);
  InvalidateInCurrentPort(&r);
}

// Depends on the shared origin through InvalidateRectGrown, so set it for the area these objects
// belong to before calling.
void InvalidateType28Objects(Handle objects) {
  for (Handle o = objects; o; o = GeometryNext(o)) {
    if (DisplayTypeOf(o) != kTypeButton28) continue;
    const Rect r = ObjectRect(o);
    InvalidateRectGrown(&r);
  }
}

static InstallSlot type27RedrawTestSlot("InstallType27RedrawTest", SlotNeed::kRequired);
void InstallType27RedrawTest(ObjectRedrawTest test) {
  type27RedrawTestSlot.Fill(test != nullptr);
  gType27RedrawTest = test;
}

void InvalidateType27Objects(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  RgnHandle all = NewRegion();
  RgnHandle one = NewRegion();
  // If either region cannot be made, the one that was is freed and nothing is marked.
  if (!all || !one) {
    if (all) FreeRegion(all);
    if (one) FreeRegion(one);
    return;
  }
  for (Handle o = form->objects; o; o = GeometryNext(o)) {
    if (DisplayTypeOf(o) != kTypePictureButton || ObjectIsHidden(o)) continue;
    const Rect shown =
        IntersectRects(ShiftedRect(ObjectRect(o), -form->scrollH, -form->scrollV), form->contentRect);
    const Rect part = gType27RedrawTest ? gType27RedrawTest(o, shown) : shown;
    SetRectRegion(one, &part);
    UnionRegion(all, one, all);
  }
  // The parts are gathered into one region and marked in a single call after the walk, which is
  // skipped when no object contributed an area.
  if (!EmptyRegion(all)) InvalRgn(all);
  FreeRegion(one);
  FreeRegion(all);
}

bool IsRunTimeControl(ControlRecord* control) {
  return control && std::memcmp(control->title, kRunTimeControlTitle, sizeof kRunTimeControlTitle) == 0;
}

// The caller owns the region returned and must free it. It is null if it could not be made, and
// empty if only the working region failed, so an empty answer does not prove that there are no
// other controls.
RgnHandle OtherControlsRegion(FormWindow* form) {
  RgnHandle region = NewRegion();
  RgnHandle one = NewRegion();
  if (!region || !one) {
    if (one) FreeRegion(one);
    return region;
  }
  for (ControlHandle c = FirstWindowControl(form->window); c; c = NextWindowControl(c)) {
    // Hidden controls, the run time's own and the form's page controls are left out; the remaining
    // rectangles are joined, overlaps included.
    if (!c->visible || IsRunTimeControl(c) || IsPageControl(form, c)) continue;
    SetRectRegion(one, &c->rect);
    UnionRegion(region, one, region);
  }
  FreeRegion(one);
  return region;
}
