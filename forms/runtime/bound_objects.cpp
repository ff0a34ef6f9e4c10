#include "forms/runtime/bound_objects.h"
#include "platform/base/install_slots.h"

#include <cstddef>
#include <cstring>

#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

namespace {

ChoiceListFinder gChoiceListFinder = nullptr;

uint8_t BoundKindOf(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(FormObjectHead)) ? ObjectHead(object)->kind
                                                                                        : 0;
}

int16_t BoundTokenI16(const Token* t, int at) {
  int16_t v = 0;
  std::memcpy(&v, t->body + at, sizeof v);
  return v;
}

bool BoundTokenIsVariable(const Token* t) {
  return t->kind == kTokenVariable || t->kind == kTokenInterprocess || t->kind == kTokenLocal;
}

// The variable's name as objects store it, and whether it is interprocess.
void BoundResolveTargetVariable(const Token* t, Str31 name, bool* interprocess) {
  std::memcpy(name, t->body, 32);
  if (name[0] > 31) name[0] = 31;
  *interprocess = t->kind == kTokenInterprocess || t->body[36] == kScopeInterprocess;
}

struct BoundMatch {
  const Token* target;
  ConstStringPtr name;
  int16_t contextTable;  // the form's table
  Str31 variable;
  bool interprocess;
};

bool BoundPathMatches(const Token* t) {
  const int16_t depth = BoundTokenI16(t, 4);
  if (depth <= 0) return true;
  const LanguageState* language = CurrentLanguageState();
  if (language->subtablePathLength != depth || depth > 32) return false;
  for (int16_t i = 0; i < depth; ++i)
    if (uint16_t(BoundTokenI16(t, 6 + 2 * i)) != language->subtablePath[i]) return false;
  return true;
}

bool BoundMatches(Handle object, const BoundMatch& m) {
  const uint8_t kind = BoundKindOf(object);
  if (!m.target) return m.name && NameCompare(ObjectHead(object)->name, m.name) == 0;
  if (m.target->kind == kTokenField) {
    if (kind != kObjField || HandleByteSize(object) < int32_t(sizeof(FieldObject))) return false;
    const FieldObject* f = ObjectAs<FieldObject>(object);
    const int16_t field = BoundTokenI16(m.target, 0);
    const int16_t table = BoundTokenI16(m.target, 2);
    if (f->fieldNumber != field) return false;
    const int16_t own = f->tableNumber;
    const bool tableOk = own == table || (own == 0 && table == m.contextTable) || (own == m.contextTable && table == 0);
    return tableOk && BoundPathMatches(m.target);
  }
  if (BoundTokenIsVariable(m.target)) {
    if (kind != kObjVariable || HandleByteSize(object) < int32_t(sizeof(VariableObject))) return false;
    const VariableObject* v = ObjectAs<VariableObject>(object);
    return NameCompare(v->variableName, m.variable) == 0 && (v->interprocess != 0) == m.interprocess;
  }
  return false;
}

void BoundVisitChain(Handle first, Handle last, uint8_t flag, const BoundMatch& m, BoundObjectRoutine routine,
                intptr_t v1, intptr_t v2, void* extra) {
  for (Handle object = first; object && *object;) {
    Handle next = object == last ? nullptr : HandleFromBits(ObjectHead(object)->next);
    const uint8_t state = GetHandleFlags(object);
    LockHandle(object);
    const bool match = BoundMatches(object, m);
    SetHandleFlags(object, state);
    if (match) routine(object, flag, v1, v2, extra);
    object = next;
  }
}

FormWindow* BoundWindow(FormWindow* window) { return window ? window : RunningFormWindow(); }

// The object's drawn area in the port's coordinates; the form's events keep
// the port's origin above the banner, so the banner needs no shift here.
Rect BoundWindowRectOf(const FormWindow* form, Handle object) {
  Rect r = ObjectHead(object)->rect;
  const int16_t dh = int16_t(-form->scrollH);
  const int16_t dv = int16_t(-form->scrollV);
  return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

void BoundInvalidateObjectArea(const FormWindow* form, Handle object) {
  if (!form || !form->window || !object) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&form->window->port);
  const Rect r = BoundWindowRectOf(form, object);
  InvalRect(&r);
  SetCurrentPort(saved);
}

bool BoundDrawing() {
  const FormShellHooks& shell = FormShell();
  return !(shell.webProcess && shell.webProcess());
}

void BoundMarkVariableStored(const VariableObject* v) {
  Str31 name;
  std::memcpy(name, v->variableName, sizeof name);
  if (name[0] > 31) name[0] = 31;
  VariableTable* table = v->interprocess ? &InterprocessVariables : ProcessVariableTable();
  const int32_t at = table ? FindInVariableTable(table, name) : 0;
  if (at > 0)
    if (Handle variable = VariableEntry(table, at)) MarkVariableStored(variable);
}

// The property setter's routine: value1 the kind, value2 the value.
struct BoundPropertyWork {
  FormWindow* window;
  int16_t list;
};

void BoundPropertyRoutine(Handle object, uint8_t flag, intptr_t kindValue, intptr_t value, void* extra) {
  BoundPropertyWork* work = static_cast<BoundPropertyWork*>(extra);
  const int16_t kind = int16_t(kindValue);
  const uint8_t objectKind = BoundKindOf(object);
  const bool field = objectKind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject));
  const bool variable = objectKind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject));
  bool changed = false;
  if (kind == 2 && (field || variable)) {
    Handle o = HandleFromBits(field ? ObjectAs<FieldObject>(object)->options : ObjectAs<VariableObject>(object)->options);
    if (!o) {
      o = NewObjectOptions();
      if (!o) return;
      (field ? ObjectAs<FieldObject>(object)->options : ObjectAs<VariableObject>(object)->options) = BitsFromHandle(o);
    }
    ObjectOptions* opts = reinterpret_cast<ObjectOptions*>(*o);
    opts->choiceList = work->list;
    opts->choiceListSet = work->list >= 0 ? 1 : 0;
    changed = true;
  } else if (kind == 3 && (field || variable)) {
    uint8_t& enterable = field ? ObjectAs<FieldObject>(object)->enterable : ObjectAs<VariableObject>(object)->enterable;
    const uint8_t want = value ? 1 : 0;
    changed = enterable != want;
    enterable = want;
  } else if (kind == 4) {
    FormObjectHead* head = ObjectHead(object);
    const bool hidden = head->runByte1 != 0;
    const bool show = value != 0;
    if (hidden == show) {
      if (work->window && (flag & kBoundOnShownPage)) BoundInvalidateObjectArea(work->window, object);
      // A hidden object is kept 10000 pixels up and left of its place.
      const int16_t d = show ? kHiddenObjectShift : int16_t(-kHiddenObjectShift);
      head = ObjectHead(object);
      head->rect = Rect{int16_t(head->rect.top + d), int16_t(head->rect.left + d), int16_t(head->rect.bottom + d),
                        int16_t(head->rect.right + d)};
      head->runByte1 = show ? 0 : 1;
      head->runByte2 = 1;  // the next refresh takes its scroll bar and focus along
      changed = true;
      // The variable is assigned again, so that the display follows it.
      if (variable) BoundMarkVariableStored(ObjectAs<VariableObject>(object));
    }
  } else if (kind == 5 && value >= 1 && value <= 4) {
    static const uint8_t kStored[5] = {0, 0, 8, 11, 9};
    const uint8_t stored = kStored[value];
    if (field) {
      ObjectAs<FieldObject>(object)->justification = stored;
      changed = true;
    } else if (objectKind == kObjText && HandleByteSize(object) >= int32_t(sizeof(TextObject))) {
      ObjectAs<TextObject>(object)->justification = stored;
      changed = true;
    } else if (variable) {
      const uint8_t type = ObjectAs<VariableObject>(object)->displayType;
      if (type == 0 || type == 1 || type == 6 || type == 25 || type == 26) {
        ObjectAs<VariableObject>(object)->justification = stored;
        changed = true;
      }
    }
  }
  if (changed && work->window && (flag & kBoundOnShownPage)) RedrawBoundObject(work->window, object);
}

}  // namespace

void ObjectAlignmentCode(Handle object, uint8_t, intptr_t, intptr_t, void* extra) {
  int16_t justification = 12;
  switch (BoundKindOf(object)) {
    case kObjField: justification = ObjectAs<FieldObject>(object)->justification; break;
    case kObjVariable: justification = ObjectAs<VariableObject>(object)->justification; break;
    case kObjText: justification = ObjectAs<TextObject>(object)->justification; break;
    default: break;
  }
  if (justification >= 12 || justification < 0) return;
  int16_t* code = static_cast<int16_t*>(extra);
  switch (justification) {
    case 0: *code = 1; break;
    case 8: *code = 2; break;
    case 11: *code = 3; break;
    case 9: *code = 4; break;
    default: break;
  }
}

void UnionObjectRect(Handle object, uint8_t, intptr_t, intptr_t, void* extra) {
  Rect* r = static_cast<Rect*>(extra);
  const Rect o = ObjectHead(object)->rect;
  if (o.top < r->top) r->top = o.top;
  if (o.left < r->left) r->left = o.left;
  if (o.bottom > r->bottom) r->bottom = o.bottom;
  if (o.right > r->right) r->right = o.right;
}

void ForEachBoundObject(FormWindow* window, Handle first, const Token* target, ConstStringPtr name,
                        BoundObjectRoutine routine, intptr_t value1, intptr_t value2, void* extra) {
  FormWindow* form = BoundWindow(window);
  BoundMatch m{};
  m.target = target;
  m.name = name;
  m.contextTable = form ? form->tableNumber : 0;
  if (target && BoundTokenIsVariable(target)) BoundResolveTargetVariable(target, m.variable, &m.interprocess);
  if (target && target->kind == kTokenField && !BoundPathMatches(target)) return;  // another subtable's field
  if (!target && !name) return;
  if (BoundKindOf(first) != kObjFormHeader || HandleByteSize(first) < FormHeaderSize(0)) {
    BoundVisitChain(first, nullptr, kBoundOnShownPage, m, routine, value1, value2, extra);
    return;
  }
  int16_t pages = ObjectAs<FormHeader>(first)->pageCount;
  while (pages > 0 && HandleByteSize(first) < FormHeaderSize(pages)) --pages;
  const int16_t shown = form ? form->currentPage : 1;
  // A form that the window does not show gets back the join it had: its
  // page 0 left joined to a page would free that page twice when disposed.
  const bool ownForm = form && form->formHeader == first;
  Handle page0Last = HandleFromBits(ObjectAs<FormHeader>(first)->pages[0].last);
  const auto foundJoin = page0Last ? ObjectHead(page0Last)->next : 0;
  FormPageObjects(first, 0);  // page 0 alone while the pages are walked
  for (int16_t page = 0; page <= pages; ++page) {
    const FormPageEntry entry = ObjectAs<FormHeader>(first)->pages[page];
    const uint8_t flag = ownForm && (page == 0 || page == shown) ? kBoundOnShownPage : 0;
    BoundVisitChain(HandleFromBits(entry.first), HandleFromBits(entry.last), flag, m, routine, value1, value2, extra);
  }
  if (ownForm)
    FormPageObjects(first, shown);
  else if (page0Last)
    ObjectHead(page0Last)->next = foundJoin;
}

void GetBoundObjectsAlignment(FormWindow* window, const Token* target, ConstStringPtr name, int16_t* code) {
  *code = 0;
  FormWindow* form = BoundWindow(window);
  if (!form) return;
  ForEachBoundObject(form, form->formHeader ? form->formHeader : form->objects, target, name, ObjectAlignmentCode, 0, 0,
                     code);
}

void GetBoundObjectsRect(FormWindow* window, const Token* target, ConstStringPtr name, Rect* rect) {
  Rect r{32767, 32767, -32767, -32767};
  FormWindow* form = BoundWindow(window);
  if (form)
    ForEachBoundObject(form, form->formHeader ? form->formHeader : form->objects, target, name, UnionObjectRect, 0, 0,
                       &r);
  if (r.top > r.bottom || r.left > r.right) r = Rect{0, 0, 0, 0};
  *rect = r;
}

void MoveObjectCallback(Handle object, uint8_t pageFlag, intptr_t offsets, intptr_t absolute, void* window) {
  const Rect& d = *reinterpret_cast<const Rect*>(offsets);
  FormWindow* form = static_cast<FormWindow*>(window);
  const Rect old = ApparentObjectRect(object);
  Rect moved = d;
  if (!absolute) {
    // Sides stay within 16 bits: an object pushed past the edge stops there
    // rather than wrapping to the other side of the form.
    auto side = [](int32_t v) { return int16_t(v < -32767 ? -32767 : v > 32767 ? 32767 : v); };
    moved.top = side(int32_t(old.top) + d.top);
    moved.bottom = side(int32_t(old.bottom) + d.top + d.bottom);
    moved.left = side(int32_t(old.left) + d.left);
    moved.right = side(int32_t(old.right) + d.left + d.right);
  }
  const bool shown = form && (pageFlag & kBoundOnShownPage) && !form->listMode;
  if (shown) BoundInvalidateObjectArea(form, object);
  const FormRunTimeServices& services = FormRunTime();
  if (services.moveFormObject && form)
    services.moveFormObject(form, object, moved, shown);
  else
    SetApparentObjectRect(object, moved);
  if (shown) BoundInvalidateObjectArea(form, object);
}

void MoveBoundObjects(FormWindow* window, const Token* target, ConstStringPtr name, const Rect& offsets,
                      bool absolute) {
  FormWindow* form = BoundWindow(window);
  if (!form) return;
  ForEachBoundObject(form, form->formHeader ? form->formHeader : form->objects, target, name, MoveObjectCallback,
                     reinterpret_cast<intptr_t>(&offsets), absolute ? 1 : 0, form);
  if (form->listMode && form->window) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&form->window->port);
    const Rect whole = form->window->port.portRect;
    InvalRect(&whole);
    SetCurrentPort(saved);
  }
}

void RedrawBoundObject(FormWindow* window, Handle object) {
  if (!BoundDrawing()) return;
  // The object's own window; the wrapper knows only the running one.
  if (window) {
    BoundInvalidateObjectArea(window, object);
    return;
  }
  FormObjectWrapper wrapper(object, 0);
  wrapper.Invalidate();
}

Rect FormObjectWrapper::Geometry() const { return ApparentObjectRect(object_); }

bool FormObjectWrapper::IsSplitter() const {
  return BoundKindOf(object_) == kObjVariable && HandleByteSize(object_) >= int32_t(sizeof(VariableObject)) &&
         ObjectAs<VariableObject>(object_)->displayType == 29;
}

void FormObjectWrapper::Invalidate() const { BoundInvalidateObjectArea(RunningFormWindow(), object_); }

static InstallSlot choiceListFinderSlot("InstallChoiceListFinder", SlotNeed::kRequired);
void InstallChoiceListFinder(ChoiceListFinder finder) {
  choiceListFinderSlot.Fill(finder != nullptr);
  gChoiceListFinder = finder;
}

void SetObjectProperty(void* window, void* form, int16_t kind, const TaggedValue* value, ConstStringPtr name,
                       const Token* ref) {
  FormWindow* shown = static_cast<FormWindow*>(window);
  Handle objects = shown ? (shown->formHeader ? shown->formHeader : shown->objects) : static_cast<Handle>(form);
  if (!objects || !value || kind < 2 || kind > 5) return;
  BoundPropertyWork work{shown, -1};
  intptr_t v = 0;
  if (kind == 2) {
    ConstStringPtr list = ValueString(value);
    if (value->tag == kTagAlpha && list[0] > 0 && gChoiceListFinder) work.list = gChoiceListFinder(list);
  } else if (kind == 5) {
    v = value->tag == kTagLongint ? ValueLongint(value) : 0;
  } else {
    v = value->tag == kTagBoolean ? ValueBoolean(value) : 0;
  }
  // Without a window no form is shown: nothing is drawn.
  ForEachBoundObject(shown, objects, name ? nullptr : ref, name, BoundPropertyRoutine, kind, v, &work);
}
