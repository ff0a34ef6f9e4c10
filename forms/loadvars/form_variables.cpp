// The reset of a form's variables at open and the preparation of the
// objects of a page shown (form_variables.h).
//
// Values read from variables share the variable's handles: a value that is
// replaced is released once, right before the new one is stored into the
// same variable, so no handle is left with two owners.
#include "forms/loadvars/form_variables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/checks/entry_checks.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/drawing_support.h"
#include "forms/entry/entry_filter.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables_internal.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/variable_ref.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "toolkit/toolkit.h"

namespace {

uint8_t TypeOf(Handle object) { return ActiveData(object)->displayType; }

bool IsButtonType(uint8_t t) { return t == 2 || t == 7 || t == 8 || t == 18 || t == 27 || t == 28; }

// Buttons, check boxes, radio buttons, indicators and the state objects
// reset at open.
bool IsResetType(uint8_t t) {
  return t == 2 || t == 3 || t == 4 || t == 7 || t == 8 || t == 9 || (t >= 12 && t <= 14) || (t >= 18 && t <= 20) ||
         (t >= 27 && t <= 29);
}

// The same family as a page shows it (type 22 in place of 19 and 20).
bool IsPageValueType(uint8_t t) {
  return t == 2 || t == 3 || t == 4 || t == 7 || t == 8 || t == 9 || (t >= 12 && t <= 14) || t == 18 || t == 22 ||
         (t >= 27 && t <= 29);
}

bool IsNumberValue(const TaggedValue& v) {
  return v.tag == kTagReal || v.tag == kTagLongint || v.tag == kTagEightByte;
}

TaggedValue RealZero() {
  TaggedValue v{};
  v.tag = kTagReal;
  SetValueReal(&v, 0.0);
  return v;
}

// 0 of the value's kind: a longint stays a longint, an eight-byte number
// becomes all zero, anything else is released and becomes the real 0.
void MakeZero(TaggedValue* v) {
  if (v->tag == kTagLongint) {
    SetValueLongint(v, 0);
  } else if (v->tag == kTagEightByte) {
    SetValueEightByteLow(v, 0);
    SetValueEightByteHigh(v, 0);
  } else {
    ClearValue(v);
    *v = RealZero();
  }
}

void ObjectName(Handle object, Str31 name) {
  std::memcpy(name, ActiveData(object)->variableName, sizeof(Str31));
  if (name[0] > 31) name[0] = 31;
}

// The assignment of a value just read from the object's variable: a found
// variable is stored in place and loses its disabled mark; the store of a
// process variable marks its change only below event level 32, whatever the
// always-mark switch says. A variable not found is made by the ordinary
// assignment.
void AssignByRule(Handle object, TaggedValue* value) {
  Str31 name;
  ObjectName(object, name);
  if (name[0] == 0) {
    ClearValue(value);
    return;
  }
  const bool interprocess = ActiveData(object)->interprocess != 0;
  VariableTable* table = interprocess ? &InterprocessVariables : ProcessVariableTable();
  const int32_t n = table ? FindInVariableTable(table, name) : 0;
  const uint64_t tablesBefore = VariableTablesChanged;
  if (n <= 0 || CompiledModeRunning()) {
    if (interprocess) SetInterprocessVariable(name, value);
    else SetProcessVariable(name, value);
  } else if (interprocess) {
    StoreVariableValue(table, n, value);
  } else {
    const uint8_t always = AlwaysMarkChanges;
    AlwaysMarkChanges = 0;
    StoreVariableValue(table, n, value);
    AlwaysMarkChanges = always;
  }
  // Only a store that changed the table (a variable made) needs a new look.
  const int32_t found =
      n > 0 && VariableTablesChanged == tablesBefore ? n : table ? FindInVariableTable(table, name) : 0;
  if (Handle variable = found > 0 ? VariableEntry(table, found) : nullptr)
    SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) & ~kVariableDisabled));
}

void SetControlField(Handle object, ControlHandle control) {
  ActiveData(object)->scrollBar = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(control));
}

ControlHandle ControlField(Handle object) {
  return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ActiveData(object)->scrollBar));
}

// False when the list cannot take the control (no list, no memory).
bool AppendControl(Handle* controls, int16_t* count, ControlHandle control) {
  if (!control || !controls || !*controls) return false;
  const int32_t size = HandleByteSize(*controls);
  ResizeHandle(*controls, size + int32_t(sizeof(Handle)));
  if (HandleByteSize(*controls) != size + int32_t(sizeof(Handle))) return false;
  const Handle entry = reinterpret_cast<Handle>(control);
  std::memcpy(**controls + size, &entry, sizeof entry);
  ++*count;
  return true;
}

// A new scroll bar joins the control list and becomes the object's control;
// one the list cannot take is disposed again, so every control made has
// one owner.
void KeepScrollBar(Handle object, Handle* controls, int16_t* count, ControlHandle control) {
  if (!control) return;
  if (!AppendControl(controls, count, control)) {
    DisposeControlRecord(control);
    return;
  }
  SetControlField(object, control);
}

WindowPtr FormWindowPtr(const FormWindow* form) { return form ? form->window : nullptr; }

ControlHandle NewAreaScrollBar(const FormWindow* form, Handle object, const Rect& bar, int16_t value,
                               int16_t maximum) {
  WindowPtr window = FormWindowPtr(form);
  if (!window) return nullptr;
  return NewControlRecord(window, &bar, kRunTimeControlTitle, true, value, 0, maximum, kScrollBarDefinition,
                          reinterpret_cast<intptr_t>(object));
}

// How far a list display moves the objects of its detail band: from the
// band's top in the form to the top of the rows shown.
int16_t BandOffset(const FormWindow* form) {
  if (!form || !form->listMode) return 0;
  return int16_t(form->listContentRect.top - form->listHeaderBottom);
}

Rect MovedRect(Handle object, const FormWindow* form) {
  Rect r = ObjectHead(object)->rect;
  const int16_t offset = BandOffset(form);
  r.top = int16_t(r.top + offset);
  r.bottom = int16_t(r.bottom + offset);
  return r;
}

int16_t LineHeightOf(Handle object) {
  if (!CurrentPort()) return 0;
  const GrafPtr port = CurrentPort();
  const int16_t font = port->textFont, size = port->textSize;
  const uint8_t face = port->textFace;
  SetTextFont(ActiveData(object)->fontNumber);
  SetTextSize(ActiveData(object)->fontSize);
  SetTextStyle(ActiveData(object)->textStyle);
  FontInfo info{};
  GetFontMetrics(&info);
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(face);
  return int16_t(info.ascent + info.descent + info.leading);
}

// The row count of a scrollable area in variable mode: the real held by
// the process variable of the area's name followed by "0".
int32_t NumberedRows(Handle object) {
  Str255 name;
  ObjectName(object, name);
  if (name[0] >= 255) return 0;
  name[++name[0]] = '0';
  TaggedValue count;
  GetProcessVariable(name, &count);
  if (count.tag != kTagReal) return 0;
  const double x = std::fabs(ValueReal(&count));
  if (!std::isfinite(x)) return 0;
  return int32_t(std::min(std::round(x), 2147483647.0));
}

// The process variable of the area's name receives a value of its own
// (a copy when the area is bound to the interprocess variable of that name).
void AssignAreaProcessVariable(Handle object, const TaggedValue& value) {
  Str31 name;
  ObjectName(object, name);
  if (name[0] == 0) return;
  if (ActiveData(object)->interprocess == 0) {
    SetProcessVariable(name, &value);
    return;
  }
  TaggedValue old, copy;
  GetProcessVariable(name, &old);
  // The copy first releases what its destination holds: it must hold
  // nothing.
  MakeUndefinedValue(&copy);
  CopyValue(&value, &copy);
  ClearValue(&old);
  SetProcessVariable(name, &copy);
}

void PrepareScrollableArea(Handle object, Handle* controls, int16_t* count, bool reset, FormWindow* form) {
  const int16_t width = ScrollBarWidth();
  const int16_t line = std::max<int16_t>(LineHeightOf(object), 1);
  const Rect r = MovedRect(object, form);
  // A rectangle upside down shows no rows.
  const int32_t visible = std::max<int32_t>((int32_t(r.bottom) - r.top) / line, 0);
  TaggedValue value;
  GetObjectVariable(object, &value);
  int32_t rows = 0;
  if (!IsArrayTag(value.tag)) {
    if (reset) {
      // The value read is the object's variable's: it gets the 0 too, so
      // nothing keeps the released handles.
      ClearValue(&value);
      value = RealZero();
      TaggedValue own = value;
      SetObjectVariable(object, &own);
    }
    if (!CompiledModeRunning()) AssignAreaProcessVariable(object, value);
    rows = NumberedRows(object);
  } else {
    if (reset) SetValueArrayCurrent(&value, 0);
    rows = std::max(ValueArrayCount(&value), 0);
    SetObjectVariable(object, &value);
  }
  if (reset) SetActiveStateWord(object, 0);
  if (!ActiveData(object)->hasScrollBar || ControlField(object)) return;
  const int32_t maximum = std::clamp<int32_t>(rows - visible, 0, 32767);
  const Rect bar{r.top, int16_t(r.right - width), r.bottom, r.right};
  const int16_t first = int16_t(std::clamp<int32_t>(ActiveStateWord(object), 0, 32767));
  KeepScrollBar(object, controls, count, NewAreaScrollBar(form, object, bar, first, int16_t(maximum)));
}

void GiveListObjectLook(HList* list, Handle object, const FormWindow* form) {
  const VariableObject* v = ActiveData(object);
  list->objectRect = MovedRect(object, form);
  list->fontNumber = v->fontNumber;
  list->fontSize = v->fontSize;
  list->foreColor = v->foreColor;
  list->backColor = v->backColor;
}

void PrepareHierarchicalList(Handle object, Handle* controls, int16_t* count, FormWindow* form) {
  HList* list = HListOfObject(object);
  SetObjectShownList(object, list);
  if (!list) return;
  uint8_t allowed[32];
  bool filtered = false;
  Handle options = HandleFromBits(ActiveData(object)->options);
  if (options) {
    Handle filter = BuildEntryFilter(options, nullptr);
    if (const EntryFilterRun* run = EntryFilterRunCount(filter) > 0 ? EntryFilterRunAt(filter, 0) : nullptr) {
      std::memcpy(allowed, run->allowed, sizeof allowed);
      filtered = true;
    }
    DisposeEntryFilter(&filter);
  }
  GiveListObjectLook(list, object, form);
  if (!list->appearanceSet) {
    const int16_t look = LookIndexForRoutine(ObjectLookRoutine(object));
    if (look == 1 || look == 4 || look == 5) list->pictureLook = 1;
    else if (look == 2 || look == 3) list->pictureLook = 0;
  }
  HListPrepareDisplay(list, reinterpret_cast<intptr_t>(object), nullptr, object, filtered ? 1 : 0,
                      filtered ? allowed : nullptr);
  ControlHandle control = reinterpret_cast<ControlHandle>(list->scrollBar);
  if (!control || FormWindowPtr(form) == nullptr) return;
  // Set up again (a refresh): the bar is in the control list already.
  if (ControlField(object) == control) return;
  // A bar the control list cannot take stays the list's, as a list shown
  // outside a form keeps its own.
  if (AppendControl(controls, count, control)) {
    SetControlField(object, control);
    list->ownsScrollBar = 0;  // the form's now, freed with its page
  }
}

void PrepareHierarchicalPopup(Handle object, FormWindow* form) {
  HList* list = HListOfObject(object);
  SetObjectShownList(object, list);
  if (!list) return;
  GiveListObjectLook(list, object, form);
  HListPreparePopup(list);
}

void DisposeOwnedList(HList* list) {
  if (!HListIsLive(list)) return;
  HListDispose(list);
  delete list;
}

// Page selectors follow the page shown.
void FollowPage(Handle object, const FormWindow* form) {
  const int16_t page = form ? form->currentPage : 0;
  TaggedValue value;
  GetObjectVariable(object, &value);
  if (value.tag == kTagLongint || value.tag == kTagReal) {
    if (HList* list = HListFromToken(uint32_t(ValueAsLong(&value)))) list->currentRow = page;
  } else if (IsArrayTag(value.tag)) {
    SetValueArrayCurrent(&value, int16_t(std::min<int32_t>(page, ValueArrayCount(&value))));
    SetObjectVariable(object, &value);
  }
}

void PreparePageValue(Handle object, bool reset, uint8_t* noButtons) {
  if (IsButtonType(TypeOf(object)) && noButtons) *noButtons = 0;
  TaggedValue value;
  GetObjectVariable(object, &value);
  if (reset) {
    MakeZero(&value);
    AssignByRule(object, &value);
  } else if (!IsNumberValue(value)) {
    ClearValue(&value);
    value = RealZero();
    SetObjectVariable(object, &value);
  }
}

void PrepareInBand(Handle object, Handle* controls, int16_t* count, uint8_t* noButtons, bool reset,
                   FormWindow* form) {
  const uint8_t type = TypeOf(object);
  if (IsPageValueType(type)) PreparePageValue(object, reset, noButtons);
  if (ActiveData(object)->action == 15) FollowPage(object, form);
  switch (type) {
    case 2: case 3: case 4: case 25: case 28: case 29: SetActiveStateWord(object, 0); break;
    case kActiveScrollableArea: PrepareScrollableArea(object, controls, count, reset, form); break;
    case 21:
    case kActiveDropDownList:
      if (type == 21 || ObjectIsDropDownList(object)) {
        DisposeOwnedList(ObjectShownList(object));
        SetObjectShownList(object, nullptr);
        SetActiveStateWord(object, 0);
      }
      break;
    case kActiveHierarchicalList: PrepareHierarchicalList(object, controls, count, form); break;
    case kActiveHierarchicalPopup: PrepareHierarchicalPopup(object, form); break;
    default: break;  // type 16 is prepared by the run time's own drawing
  }
}

void PrepareOutsideBand(Handle object, Handle* controls, int16_t* count, FormWindow* form) {
  if (TypeOf(object) != kActiveScrollableArea || ControlField(object) || !ActiveData(object)->hasScrollBar) return;
  const Rect r = ObjectHead(object)->rect;
  const Rect bar{int16_t(r.top - 2), int16_t(r.right - 16), int16_t(r.bottom + 2), r.right};
  KeepScrollBar(object, controls, count, NewAreaScrollBar(form, object, bar, 0, 0));
}

void ResetScrollBarOf(Handle object) {
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    FieldObject* f = ObjectAs<FieldObject>(object);
    if (!f->scrollBar) return;
    f->scrollOffset = 0;
    SetControlRecordValue(reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(f->scrollBar)), 0);
  } else if (IsActiveObject(object) && TypeOf(object) == kActiveEntered && ControlField(object)) {
    ActiveData(object)->scrollOffset = 0;
    SetControlRecordValue(ControlField(object), 0);
  }
}

void ResetButtonValue(Handle object) {
  TaggedValue value;
  GetObjectVariable(object, &value);
  if (IsNumberValue(value) && ProcessVariablesSwapped()) return;
  MakeZero(&value);
  AssignByRule(object, &value);
}

void ResetScrollableAreaRow(Handle object) {
  TaggedValue value;
  GetObjectVariable(object, &value);
  if (!IsArrayTag(value.tag)) {
    if (CompiledModeRunning()) return;
    Str31 name;
    ObjectName(object, name);
    if (name[0] == 0) return;
    // The process variable of that name, which is the object's own unless
    // the object is bound to the interprocess one.
    TaggedValue old;
    GetProcessVariable(name, &old);
    ClearValue(&old);
    const TaggedValue zero = RealZero();
    SetProcessVariable(name, &zero);
    return;
  }
  if (ProcessVariablesSwapped()) return;
  SetValueArrayCurrent(&value, 0);
  SetObjectVariable(object, &value);
}

void ResetObject(Handle object) {
  ResetScrollBarOf(object);
  if (!IsActiveObject(object)) return;
  const uint8_t type = TypeOf(object);
  if (IsResetType(type)) ResetButtonValue(object);
  if (IsListFillType(type)) FillListFromChoiceList(object);
  if (type == 16 || type == 23 || type == 24) PrepareHListObject(object);
  if (type == kActiveScrollableArea) ResetScrollableAreaRow(object);
}

// Calls `visit` with each object of each page of a form header (a page
// chain ends at its last object: page 0 may be linked to the page shown).
template <typename Visit>
void ForEachPageObject(Handle header, Visit visit) {
  if (!header || !*header || HandleByteSize(header) < FormHeaderSize(0) ||
      ObjectHead(header)->kind != kObjFormHeader)
    return;
  int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  while (pages > 0 && HandleByteSize(header) < FormHeaderSize(pages)) --pages;
  for (int16_t page = 0; page <= pages; ++page) {
    const FormPageEntry entry = ObjectAs<FormHeader>(header)->pages[page];
    const Handle last = HandleFromBits(entry.last);
    for (Handle o = HandleFromBits(entry.first); o && *o;) {
      const Handle next = o == last ? nullptr : HandleFromBits(ObjectHead(o)->next);
      visit(o);
      o = next;
    }
  }
}

template <typename Visit>
void ForEachChainObject(Handle first, Visit visit) {
  for (Handle o = first; o && *o; o = HandleFromBits(ObjectHead(o)->next)) visit(o);
}

}  // namespace

void ResetFormVariables(Handle* formHeader) {
  if (!formHeader) return;
  ForEachPageObject(*formHeader, ResetObject);
}

void PrepareBandObjects(Handle first, Handle* controls, int16_t* controlCount, int16_t bandTop, int16_t bandBottom,
                        uint8_t* noButtons, bool reset, bool keepList, FormWindow* form) {
  if (!keepList) {
    if (noButtons) *noButtons = 1;
    if (controlCount) *controlCount = 0;
    if (controls) *controls = AllocHandle(0);
  }
  int16_t ignoredCount = 0;
  int16_t* count = controlCount ? controlCount : &ignoredCount;
  // Controls and lists are set up in the form's window.
  const GrafPtr saved = CurrentPort();
  if (WindowPtr window = FormWindowPtr(form)) SetCurrentPort(&window->port);
  ForEachChainObject(first, [&](Handle o) {
    if (!IsActiveObject(o)) return;
    const Rect r = ObjectHead(o)->rect;
    if (bandTop < r.top && r.bottom < bandBottom) PrepareInBand(o, controls, count, noButtons, reset, form);
    else PrepareOutsideBand(o, controls, count, form);
  });
  SetCurrentPort(saved);
}

void ReleaseBandControls(FormWindow* form) {
  if (!form || !form->objectControls) return;
  std::vector<ControlHandle> made;
  const int32_t n = HandleByteSize(form->objectControls) / int32_t(sizeof(Handle));
  for (int32_t i = 0; i < n; ++i) {
    Handle entry = nullptr;
    std::memcpy(&entry, *form->objectControls + i * int32_t(sizeof(Handle)), sizeof entry);
    if (entry) made.push_back(reinterpret_cast<ControlHandle>(entry));
  }
  auto forget = [&](Handle o) {
    if (!IsActiveObject(o)) return;
    ControlHandle control = ControlField(o);
    if (control && std::find(made.begin(), made.end(), control) != made.end()) SetControlField(o, nullptr);
    HList* list = ObjectShownList(o);
    if (TypeOf(o) == kActiveHierarchicalList && HListIsLive(list) &&
        std::find(made.begin(), made.end(), reinterpret_cast<ControlHandle>(list->scrollBar)) != made.end())
      list->scrollBar = nullptr;
  };
  ForEachPageObject(form->formHeader, forget);
  ForEachChainObject(form->objects, forget);
  for (ControlHandle control : made) {
    if (FormRun().detachObjectControl) FormRun().detachObjectControl(form, reinterpret_cast<Handle>(control));
    DisposeControlRecord(control);
  }
  FreeHandle(form->objectControls);
  form->objectControls = nullptr;
  form->objectControlCount = 0;
}

bool TakeBackObjectControl(FormWindow* form, Handle object, ControlHandle control) {
  if (!form || !form->objectControls || !control) return false;
  const int32_t n = HandleByteSize(form->objectControls) / int32_t(sizeof(Handle));
  for (int32_t i = 0; i < n; ++i) {
    Handle entry = nullptr;
    std::memcpy(&entry, *form->objectControls + i * int32_t(sizeof(Handle)), sizeof entry);
    if (entry != reinterpret_cast<Handle>(control)) continue;
    std::memmove(*form->objectControls + i * int32_t(sizeof(Handle)),
                 *form->objectControls + (i + 1) * int32_t(sizeof(Handle)), size_t(n - i - 1) * sizeof(Handle));
    ResizeHandle(form->objectControls, (n - 1) * int32_t(sizeof(Handle)));
    if (form->objectControlCount > 0) --form->objectControlCount;
    if (object && IsActiveObject(object) && ControlField(object) == control) SetControlField(object, nullptr);
    if (FormRun().detachObjectControl) FormRun().detachObjectControl(form, entry);
    return true;
  }
  return false;
}

void ReleaseObjectLists(Handle formHeader) {
  ForEachPageObject(formHeader, [](Handle o) {
    if (!IsActiveObject(o)) return;
    const uint8_t type = TypeOf(o);
    HList* shown = ObjectShownList(o);
    if (type == 21 || type == kActiveDropDownList) {
      DisposeOwnedList(shown);
    } else if ((type == kActiveHierarchicalList || type == kActiveHierarchicalPopup) && HListIsLive(shown) &&
               shown->ownerObject == o) {
      shown->ownerObject = nullptr;
    }
    SetObjectShownList(o, nullptr);
    DisposeOwnedList(ObjectOwnList(o));
    SetObjectOwnList(o, nullptr);
  });
}

void PrepareShownPage(FormWindow* form, bool reset) {
  if (!form) return;
  ReleaseBandControls(form);
  int16_t top = kWholeBandTop, bottom = kWholeBandBottom;
  if (form->listMode) {
    top = form->listHeaderBottom;
    bottom = form->listDetailBottom;
  }
  PrepareBandObjects(form->objects, &form->objectControls, &form->objectControlCount, top, bottom,
                     &form->noButtons, reset, false, form);
}

bool PrepareObjectValues(Handle objects, Handle, void*) {
  if (StructureFileRefNum == 0) return false;
  ForEachChainObject(objects, [](Handle o) {
    if (IsActiveObject(o) && IsPageValueType(TypeOf(o))) PreparePageValue(o, false, nullptr);
  });
  return true;
}

void RebuildObjectList(FormWindow* form, Handle object) {
  if (!IsActiveObject(object)) return;
  const uint8_t type = TypeOf(object);
  if (type == 21 || ObjectIsDropDownList(object)) {
    HList* cached = ObjectShownList(object);
    if (HListIsLive(cached)) HListMarkForRebuild(cached);
    return;
  }
  if (type != kActiveHierarchicalList && type != kActiveHierarchicalPopup) return;
  HList* shown = ObjectShownList(object);
  HList* list = HListOfObject(object);
  if (list && list == shown && list->needsRebuild) {
    HListRebuildRows(list);
    return;
  }
  // The list shown before is let go, so that another object may show it;
  // its bar, the object's control, stays the window's (released with the
  // page) but no longer the list's.
  if (shown != list && HListIsLive(shown) && shown->ownerObject == object) {
    shown->ownerObject = nullptr;
    ControlHandle bar = reinterpret_cast<ControlHandle>(shown->scrollBar);
    if (bar && ControlField(object) == bar) {
      HideControlRecord(bar);
      shown->scrollBar = nullptr;
      SetControlField(object, nullptr);
    }
  }
  if (type == kActiveHierarchicalPopup) {
    PrepareHierarchicalPopup(object, form);
    return;
  }
  // A list already set up in a window that has no row selected keeps it so:
  // the refresh shows values, it chooses no row (the set-up would take the
  // first).
  const bool unselected = list && list->displayed && (list->currentRow < 1 || list->currentRow > list->rowCount);
  Handle* controls = form ? &form->objectControls : nullptr;
  int16_t* count = form ? &form->objectControlCount : nullptr;
  PrepareHierarchicalList(object, controls, count, form);
  if (unselected && HListIsLive(list)) list->currentRow = 0;
}
