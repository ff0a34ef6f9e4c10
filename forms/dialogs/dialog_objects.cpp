/*
 * Applies changes to a dialog's form objects and variables, finding them by name. Most calls turn
 * the C name into a length-prefixed one, walk the form's pages with WalkPages and act on the
 * objects that match, redrawing only if the dialog has a window. State kept in variables, such as
 * the disabled bit, is reached through VariableOf while a DialogScope holds the dialog's context.
 * Hierarchical lists travel as tokens stored in variables, and MadeLists records which of them
 * belong to a dialog, so that releasing one leaves foreign lists alone.
 */
#include "forms/dialogs/dialog_objects.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/bound_objects.h"
#include "forms/runtime/form_object_services.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"

namespace {


// The order of the arguments matters, because an "@" works as a wildcard in the second one only.
// DlgGetObjectFont passes them the other way round on purpose, so keep the order when moving
// calls.
bool Matches(ConstStringPtr candidate, ConstStringPtr given) { return NameCompare(candidate, given) == 0; }

// The size check comes before the kind is read and promises a whole VariableObject record, so
// callers may read variableName, options and the rest without checking again.
bool IsActive(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(VariableObject)) &&
         ObjectHead(object)->kind == kObjVariable;
}

// Every object of every page, last page first; `visit` answers false to stop.
template <typename Visit>
void WalkPages(DialogRecord* dialog, Visit visit) {
  // A null dialog, a null or emptied header, a block too short for a header or a first object of
  // another kind ends the walk before it starts, so callers need not test for these.
  Handle header = dialog ? dialog->formHeader : nullptr;
  if (!header || !*header || HandleByteSize(header) < FormHeaderSize(0) ||
      ObjectHead(header)->kind != kObjFormHeader)
    return;
  // The stored page count is trusted only as far as the block reaches. A header that claims 5
  // pages but has room for 3 is walked as pages 3, 2, 1, 0.
  int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  while (pages > 0 && HandleByteSize(header) < FormHeaderSize(pages)) --pages;
  // Page 0 is included, so a form with 2 pages takes three rounds.
  for (int16_t page = pages; page >= 0; --page) {
    // The entry is copied out of the header, so the walk does not depend on a pointer into a block
    // that may move while `visit` runs.
    const FormPageEntry entry = ObjectAs<FormHeader>(header)->pages[page];
    const Handle last = HandleFromBits(entry.last);
    // Page 0's last object may be joined to the shown page: stop at its end.
    for (Handle h = HandleFromBits(entry.first); h && *h;) {
      // A false answer leaves the whole function, not just this page. The next link is read after
      // the visit, so `visit` must not dispose the object it was given.
      if (!visit(h)) return;
      if (h == last) break;
      h = HandleFromBits(ObjectHead(h)->next);
    }
  }
}

// The variable's handle in the dialog's table (the process's while its
// context is entered, whatever table a running method has chosen), or null.
Handle VariableOf(ConstStringPtr name) {
  // Callers enter a DialogScope first; without it the process table would not be the dialog's own.
  // An index of 0 or less counts as not found.
  VariableTable* table = ProcessVariableTable();
  const int32_t n = FindInVariableTable(table, name);
  return n > 0 ? VariableEntry(table, n) : nullptr;
}

// Leaves the dialog's port current; ShowMatching saves the caller's port before the walk and puts
// it back after it.
void InvalidateObject(DialogRecord* dialog, Handle object) {
  if (!dialog->window) return;
  SetCurrentPort(&dialog->window->port);
  const Rect r = ObjectHead(object)->rect;
  InvalRect(&r);
}

// The order differs by direction, because the invalidated area must be the on-screen place: hiding
// invalidates first and then moves the rectangle away, showing moves it back first and then
// invalidates.
void ShowOne(DialogRecord* dialog, Handle object, bool visible) {
  FormObjectHead* head = ObjectHead(object);
  const bool hidden = head->runByte1 != 0;
  if (hidden != visible) return;  // already as asked
  if (!visible) {
    InvalidateObject(dialog, object);
    // The record is looked up again because its block may have moved during the call.
    head = ObjectHead(object);
    // The sign of the right edge tells whether the rectangle is already shifted, so it is not
    // moved twice. An object from 20 to 100 across goes to -9980 to -9900, and showing it adds the
    // 10000 back.
    if (head->rect.right > 0) {
      head->rect.top -= kHiddenObjectShift, head->rect.left -= kHiddenObjectShift;
      head->rect.bottom -= kHiddenObjectShift, head->rect.right -= kHiddenObjectShift;
    }
    head->runByte1 = 1;
  } else {
    if (head->rect.right < 0) {
      head->rect.top += kHiddenObjectShift, head->rect.left += kHiddenObjectShift;
      head->rect.bottom += kHiddenObjectShift, head->rect.right += kHiddenObjectShift;
    }
    InvalidateObject(dialog, object);
    // The flag is written through a fresh lookup, since `head` was taken before the invalidation.
    ObjectHead(object)->runByte1 = 0;
  }
  if (dialog->window) RedrawBoundObject(dialog, object);
}

// A null dialog is stopped here, which is why the two public show functions do not test for it.
template <typename Match>
void ShowMatching(DialogRecord* dialog, bool visible, Match match) {
  if (!dialog) return;
  GrafPtr saved = CurrentPort();
  WalkPages(dialog, [&](Handle h) {
    if (match(h)) ShowOne(dialog, h, visible);
    return true;
  });
  SetCurrentPort(saved);
}

}  // namespace

// Only the variable's change word is set; no object is redrawn by this call. An unknown name does
// nothing.
void DlgActivateVariable(DialogRecord* dialog, const char* name) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  if (Handle v = VariableOf(n)) SetVariableChangeWord(v, kVariableChanged);
}

// Works in two steps: the variable's bit is changed inside the scope, then the objects bound to it
// are redrawn once the scope has closed.
void DlgEnableObject(DialogRecord* dialog, const char* name, bool enabled) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  {
    DialogScope scope(dialog);
    Handle v = VariableOf(n);
    if (!v) return;
    const uint16_t attributes = VariableAttributes(v);
    const bool disabled = (attributes & kVariableDisabled) != 0;
    // Equal values mean the bit already says what is asked. Enabling a variable whose bit is clear
    // compares false with false and returns without marking or redrawing.
    if (disabled == !enabled) return;
    SetVariableAttributes(v, enabled ? uint16_t(attributes & ~kVariableDisabled)
                                     : uint16_t(attributes | kVariableDisabled));
    SetVariableChangeWord(v, kVariableChanged);
  }
  if (!dialog->window) return;
  WalkPages(dialog, [&](Handle h) {
    if (IsActive(h) && Matches(ObjectAs<VariableObject>(h)->variableName, n)) RedrawBoundObject(dialog, h);
    return true;
  });
}

// False also stands for a null dialog and for a name that is not in the table, so it does not
// prove that a disabled variable exists.
bool DlgIsObjectEnabled(DialogRecord* dialog, const char* name) {
  if (!dialog) return false;
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  Handle v = VariableOf(n);
  return v && (VariableAttributes(v) & kVariableDisabled) == 0;
}

void DlgShowObject(DialogRecord* dialog, const char* name, bool visible) {
  Str31 n;
  DialogVariableName(name, n);
  ShowMatching(dialog, visible, [&](Handle h) {
    return IsActive(h) && Matches(ObjectAs<VariableObject>(h)->variableName, n);
  });
}

void DlgShowNamedObject(DialogRecord* dialog, const char* objectName, bool visible) {
  Str31 n;
  DialogVariableName(objectName, n);
  ShowMatching(dialog, visible, [&](Handle h) { return Matches(ObjectHead(h)->name, n); });
}

// The walk starts at the last page, so when several pages hold a match the one on the highest page
// is answered. A hidden object gives its shifted rectangle. `rect` must not be null.
void DlgGetObjectRect(DialogRecord* dialog, const char* objectName, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  Str31 n;
  DialogVariableName(objectName, n);
  WalkPages(dialog, [&](Handle h) {
    if (!Matches(ObjectHead(h)->name, n)) return true;
    *rect = ObjectHead(h)->rect;
    return false;
  });
}

// The hidden flag is not touched. A hidden object given a rectangle with a positive right edge
// keeps that place when shown later, because ShowOne shifts back only negative ones.
void DlgSetObjectRect(DialogRecord* dialog, const char* objectName, const Rect* rect) {
  if (!rect) return;
  Str31 n;
  DialogVariableName(objectName, n);
  WalkPages(dialog, [&](Handle h) {
    if (Matches(ObjectHead(h)->name, n)) ObjectHead(h)->rect = *rect;
    return true;
  });
}

// Same search order as DlgGetObjectRect, but it compares the variable name, so objects that are
// not active are passed over.
void DlgGetVariableRect(DialogRecord* dialog, const char* name, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  Str31 n;
  DialogVariableName(name, n);
  WalkPages(dialog, [&](Handle h) {
    if (!IsActive(h) || !Matches(ObjectAs<VariableObject>(h)->variableName, n)) return true;
    *rect = ObjectHead(h)->rect;
    return false;
  });
}

namespace {

// Every active object bound to the variable n (an "@" in n matches).
template <typename Visit>
void ForBound(DialogRecord* dialog, ConstStringPtr n, Visit visit) {
  WalkPages(dialog, [&](Handle h) {
    if (IsActive(h) && Matches(ObjectAs<VariableObject>(h)->variableName, n)) visit(h);
    return true;
  });
}

// Needs a dialog that is not null; the callers have tested it before their walk.
void Redraw(DialogRecord* dialog, Handle object) {
  if (dialog->window) RedrawBoundObject(dialog, object);
}

// The options block of an active object, made when missing and asked for.
Handle OptionsOf(Handle object, bool make) {
  // Null means either that the field has no options or that making them failed. The object owns
  // the block through this field.
  Handle o = HandleFromBits(ObjectAs<VariableObject>(object)->options);
  if (o || !make) return o;
  o = NewObjectOptions();
  // The record is looked up anew after the allocation, which may have moved it. For the same
  // reason callers take their VariableObject pointer only after calling this with `make` set.
  if (o) ObjectAs<VariableObject>(object)->options = BitsFromHandle(o);
  return o;
}

// Replaces the text that ends a record (or an options block) at `at`.
bool SetTrailingText(Handle h, int32_t at, ConstStringPtr text) {
  // A null text is stored like an empty one, as a single length byte of 0.
  const int32_t length = text ? text[0] : 0;
  // The block is cut or grown to end exactly with the text: "Abc" makes it `at` + 4 bytes long,
  // one for the length and three for the characters. Whatever stood after `at` is replaced.
  ResizeHandle(h, at + 1 + length);
  // Nothing has been written yet when resizing fails, so the old content stays.
  if (LastMemoryError() != 0) return false;
  uint8_t* to = reinterpret_cast<uint8_t*>(*h) + at;
  to[0] = uint8_t(length);
  if (length) std::memcpy(to + 1, text + 1, size_t(length));
  return true;
}

void SetTitle(Handle object, ConstStringPtr title) {
  SetTrailingText(object, int32_t(offsetof(VariableObject, displayFormat)), title);
}

bool IsStaticText(Handle h) {
  const uint8_t kind = ObjectHead(h)->kind;
  return (kind == kObjText || kind == kObjGroupBox) && HandleByteSize(h) >= int32_t(sizeof(TextObject));
}

// The characters live in a separate handle without a length byte; the count is kept in the record.
// If a designed text is saved for the object, DlgRefreshStaticText later puts that back over the
// text set here.
void SetStaticText(Handle object, ConstStringPtr text) {
  Handle t = HandleFromBits(ObjectAs<TextObject>(object)->text);
  const int32_t length = text[0];
  if (!t) {
    t = AllocHandle(length);
    if (!t) return;
    ObjectAs<TextObject>(object)->text = BitsFromHandle(t);
  } else {
    ResizeHandle(t, length);
    // Leaving here keeps the old text and its old length together.
    if (LastMemoryError() != 0) return;
  }
  if (length) std::memcpy(*t, text + 1, size_t(length));
  ObjectAs<TextObject>(object)->textLength = int16_t(length);
}

// The hierarchical list whose reference the object's variable holds.
HList* ListOfObject(Handle object) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  // Reads a process variable, so the dialog's scope must be entered. The value starts out
  // undefined, and a variable that holds neither a longint nor a real gives null.
  GetProcessVariable(ObjectAs<VariableObject>(object)->variableName, &v);
  return v.tag == kTagLongint || v.tag == kTagReal ? HListFromToken(uint32_t(ValueToLongint(&v))) : nullptr;
}

}  // namespace

// Goes from variable to object name and then moves by that name, so objects that share the name
// but are bound to another variable are reached too.
void DlgSetVariableObjectRect(DialogRecord* dialog, const char* name, const Rect* rect) {
  if (!dialog || !rect) return;
  Str31 n;
  DialogVariableName(name, n);
  Str31 objectName;
  objectName[0] = 0;
  ForBound(dialog, n, [&](Handle h) {
    // Keeps the first name that is not empty. An unnamed bound object is skipped and the next one
    // may supply the name.
    if (objectName[0] == 0) std::memcpy(objectName, ObjectHead(h)->name, 32);
  });
  if (objectName[0] == 0) return;
  MoveBoundObjects(dialog, nullptr, objectName, *rect, true);
  if (dialog->fullRedraw) DlgRedraw(dialog);
}

// The options block marks a field as switchable. Making an enterable field non-enterable creates
// the block, so a later call with true finds a shown field with options and turns it back. A
// hierarchical list changes only its enterable byte and keeps its display type.
void DlgSetObjectFlag(DialogRecord* dialog, const char* name, bool enterable) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  ForBound(dialog, n, [&](Handle h) {
    const uint8_t type = ObjectAs<VariableObject>(h)->displayType;
    // A non-enterable field without options stays as it is.
    const bool change = type == kActiveEntered || type == kActiveHierarchicalList ||
                        (type == kActiveShown && OptionsOf(h, false));
    // If the options cannot be made, the object keeps its state, though it is still redrawn below.
    if (change && OptionsOf(h, true)) {
      VariableObject* v = ObjectAs<VariableObject>(h);
      v->enterable = enterable ? 1 : 0;
      if (type == kActiveEntered || type == kActiveShown) v->displayType = enterable ? kActiveEntered : kActiveShown;
    }
    Redraw(dialog, h);
  });
}

// Locking takes three forms here: plain fields change their display type, hierarchical lists lose
// editing in the list itself, and other active objects get their variable's disabled bit.
void DlgSetPageObjectsEnterable(DialogRecord* dialog, int16_t page, bool locked) {
  Handle header = dialog ? dialog->formHeader : nullptr;
  if (!header || !*header || HandleByteSize(header) < FormHeaderSize(0) || ObjectHead(header)->kind != kObjFormHeader)
    return;
  const int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  // The count alone is not enough; the block must also be long enough to hold this page's entry.
  if (page < 0 || page > pages || HandleByteSize(header) < FormHeaderSize(page)) return;
  DialogScope scope(dialog);
  const FormPageEntry entry = ObjectAs<FormHeader>(header)->pages[page];
  const Handle last = HandleFromBits(entry.last);
  // Stopping at the entry's last object keeps the loop on this page even when its chain is joined
  // to another one.
  for (Handle h = HandleFromBits(entry.first); h && *h; h = h == last ? nullptr : HandleFromBits(ObjectHead(h)->next)) {
    if (IsActive(h)) {
      const uint8_t type = ObjectAs<VariableObject>(h)->displayType;
      if (type == kActiveEntered || (type == kActiveShown && OptionsOf(h, false))) {
        // For an entered field this makes missing options, so that unlocking can recognise the
        // field later. For a shown field it only confirms the block found one line above.
        if (OptionsOf(h, type == kActiveEntered)) {
          VariableObject* v = ObjectAs<VariableObject>(h);
          v->enterable = locked ? 0 : 1;
          v->displayType = locked ? kActiveShown : kActiveEntered;
          v->backColor = locked ? -2 : 0x00FFFFFF;  // transparent when locked, white when open
        }
      } else if (type == kActiveHierarchicalList) {
        // The flag sits in the list, not in the object, so another object showing the same list is
        // affected as well.
        if (HList* list = ListOfObject(h)) list->editAllowed = locked ? 0 : 1;
      } else if (Handle v = VariableOf(ObjectAs<VariableObject>(h)->variableName)) {
        // The bit belongs to the variable, so objects bound to it on other pages become disabled
        // or enabled with this one.
        const uint16_t a = VariableAttributes(v);
        SetVariableAttributes(v, locked ? uint16_t(a | kVariableDisabled) : uint16_t(a & ~kVariableDisabled));
        SetVariableChangeWord(v, kVariableChanged);
      }
    }
    Redraw(dialog, h);
  }
}

// Stores the title without redrawing, unlike DlgSetObjectLabel.
void DlgSetObjectTitle(DialogRecord* dialog, const char* name, ConstStringPtr title) {
  if (!dialog || !title) return;
  Str31 n;
  DialogVariableName(name, n);
  ForBound(dialog, n, [&](Handle h) { SetTitle(h, title); });
}

// With `byVariable` set only active objects can match, so static texts are reached by object name
// alone. Matches of other kinds are left as they are.
void DlgSetObjectLabel(DialogRecord* dialog, const char* name, bool byVariable, ConstStringPtr text) {
  if (!dialog || !text) return;
  Str31 n;
  DialogVariableName(name, n);
  WalkPages(dialog, [&](Handle h) {
    const bool active = IsActive(h);
    const bool match = byVariable ? active && Matches(ObjectAs<VariableObject>(h)->variableName, n)
                                  : Matches(ObjectHead(h)->name, n);
    if (!match) return true;
    if (IsStaticText(h)) {
      SetStaticText(h, text);
      Redraw(dialog, h);
    } else if (active) {
      SetTitle(h, text);
      Redraw(dialog, h);
    }
    return true;
  });
}

// The designed text is kept aside while the object shows an expanded copy, so references can be
// evaluated any number of times. A 20-byte design that expands to 35 bytes shows the copy; the
// next refresh frees those 35 bytes, takes the 20 back and expands a new copy.
void DlgRefreshStaticText(DialogRecord* dialog, const char* objectName) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(objectName, n);
  DialogScope scope(dialog);  // the references read the dialog's variables
  WalkPages(dialog, [&](Handle h) {
    if (!IsStaticText(h) || !Matches(ObjectHead(h)->name, n)) return true;
    if (SavedSourceText(h)) {  // back to the designed text
      int16_t length = 0;
      Handle source = TakeSavedSourceText(h, &length);
      Handle expanded = HandleFromBits(ObjectAs<TextObject>(h)->text);
      // Freed only when it is a block of its own, since the source is about to become the object's
      // text again.
      if (expanded && expanded != source) FreeHandle(expanded);
      ObjectAs<TextObject>(h)->text = BitsFromHandle(source);
      ObjectAs<TextObject>(h)->textLength = length;
    }
    Handle source = HandleFromBits(ObjectAs<TextObject>(h)->text);
    int32_t length = ObjectAs<TextObject>(h)->textLength;
    // The recorded length is limited to the bytes the handle really has, because it sets how much
    // is scanned and copied.
    if (source && length > HandleByteSize(source)) length = HandleByteSize(source);
    if (source && length > 0 && HasTextReferences(reinterpret_cast<const uint8_t*>(*source), length)) {
      // If there is no memory for the copy, the object keeps the designed text with its references
      // unexpanded.
      if (Handle copy = AllocHandle(length)) {
        std::memcpy(*copy, *source, size_t(length));
        // From here the source is held as the saved text and the copy takes its place in the
        // record.
        SetSavedSourceText(h, source, int16_t(length));
        ExpandTextReferences(copy, dialog->currentTable);
        const int32_t expanded = HandleByteSize(copy);
        ObjectAs<TextObject>(h)->text = BitsFromHandle(copy);
        // The length field has 16 bits: a text expanded to 40000 bytes is recorded as 32767.
        ObjectAs<TextObject>(h)->textLength = int16_t(expanded > INT16_MAX ? INT16_MAX : expanded);
      }
    }
    Redraw(dialog, h);
    return true;
  });
}

// Stores the text without redrawing. An "@" in the name can reach several fields, and each of them
// gets its own copy.
void DlgSetObjectFormat(DialogRecord* dialog, const char* name, ConstStringPtr text) {
  if (!dialog || !text) return;
  Str31 n;
  DialogVariableName(name, n);
  ForBound(dialog, n, [&](Handle h) {
    // A field that was locked or made non-enterable has another display type by now, so it is
    // skipped.
    if (ObjectAs<VariableObject>(h)->displayType != kActiveEntered) return;
    if (Handle o = OptionsOf(h, true)) SetTrailingText(o, int32_t(offsetof(ObjectOptions, longText)), text);
  });
}

void DlgSetObjectStyle(DialogRecord* dialog, const char* name, const uint8_t setting[12], bool first) {
  if (!dialog || !setting) return;
  Str31 n;
  DialogVariableName(name, n);
  ForBound(dialog, n, [&](Handle h) {
    if (ObjectAs<VariableObject>(h)->displayType != kActiveEntered) return;
    Handle o = OptionsOf(h, true);
    // Guards the copy below: the block must hold the complete fixed part of the options, including
    // both settings.
    if (!o || HandleByteSize(o) < int32_t(sizeof(ObjectOptions))) return;
    ObjectOptions* options = reinterpret_cast<ObjectOptions*>(*o);
    std::memcpy(first ? &options->rangeMin : &options->rangeMax, setting, sizeof(RangeValue));
  });
}

// Applies to active objects of any display type and redraws them, while DlgSetObjectPair stores
// its two words without a redraw.
void DlgSetObjectByte(DialogRecord* dialog, const char* name, uint8_t value) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  ForBound(dialog, n, [&](Handle h) {
    ObjectAs<VariableObject>(h)->typeByteC = value;
    Redraw(dialog, h);
  });
}

void DlgSetObjectPair(DialogRecord* dialog, const char* name, int16_t first, int16_t second) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  ForBound(dialog, n, [&](Handle h) {
    ObjectAs<VariableObject>(h)->refWord1 = first;
    ObjectAs<VariableObject>(h)->refWord2 = second;
  });
}

void DlgSetObjectFont(DialogRecord* dialog, const char* name, uint8_t style, int16_t fontNumber, int16_t size,
                      uint8_t fourth) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  // Nothing in this visit allocates, so one record pointer serves for all four writes.
  ForBound(dialog, n, [&](Handle h) {
    VariableObject* v = ObjectAs<VariableObject>(h);
    v->textStyle = style;
    v->fontNumber = fontNumber;
    v->fontSize = size;
    v->justification = fourth;
  });
  // Stored again, so that the objects show the value anew.
  TaggedValue value;
  DlgGetValue(dialog, name, &value);
  // An undefined variable has no value to store again, so it is left undefined.
  if (value.tag != kTagUndefined) DlgSetValue(dialog, name, &value, false);
}

void DlgGetObjectFont(DialogRecord* dialog, const char* name, uint8_t* style, int16_t* fontNumber, int16_t* size,
                      uint8_t* fourth) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  // The walk is not stopped at a match, so later ones overwrite earlier ones and page 0, visited
  // last, has the final word. Null out pointers are skipped.
  WalkPages(dialog, [&](Handle h) {
    if (!IsActive(h) || !Matches(n, ObjectAs<VariableObject>(h)->variableName)) return true;
    const VariableObject* v = ObjectAs<VariableObject>(h);
    if (style) *style = v->textStyle;
    if (fontNumber) *fontNumber = v->fontNumber;
    if (size) *size = v->fontSize;
    if (fourth) *fourth = v->justification;
    return true;
  });
}

bool DlgSetListReference(DialogRecord* dialog, const char* name, int32_t value, int32_t reference) {
  if (!dialog) return false;
  Str31 n;
  DialogVariableName(name, n);
  char counter[40];
  // A Str31 holds at most 31 characters, so with "#" and the closing 0 at most 33 of the 40 bytes
  // are used. "items" becomes "items#".
  std::memcpy(counter, n + 1, n[0]);
  counter[n[0]] = '#';
  counter[n[0] + 1] = 0;
  DlgSetLong(dialog, counter, value);
  // The counter variable has been set by now, so false does not mean that nothing changed.
  if (reference == 0) return false;
  bool found = false;
  ForBound(dialog, n, [&](Handle h) {
    if (ObjectAs<VariableObject>(h)->displayType != kActivePluginArea) return;
    SetPluginAreaPrivateData(h, reference);
    found = true;
  });
  return found;
}

// The first package area found from the last page on decides. 0 means that there is none or that
// its stored reference is 0.
int32_t DlgGetListReference(DialogRecord* dialog, const char* name) {
  Str31 n;
  DialogVariableName(name, n);
  int32_t reference = 0;
  WalkPages(dialog, [&](Handle h) {
    if (!IsActive(h) || !Matches(ObjectAs<VariableObject>(h)->variableName, n) ||
        ObjectAs<VariableObject>(h)->displayType != kActivePluginArea)
      return true;
    reference = PluginAreaPrivateData(h);
    return false;
  });
  return reference;
}

bool DlgGetListSelection(DialogRecord* dialog, const char* name, int32_t* reference, int16_t* value,
                         StringPtr text) {
  *reference = 0;
  *value = 0;
  text[0] = 0;
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  // The token may come back as a longint or as a real; both are turned into a longint before the
  // list is looked up.
  if (v.tag != kTagLongint && v.tag != kTagReal) return false;
  HList* list = HListFromToken(uint32_t(ValueToLongint(&v)));
  // Rows count from 1, so a current row of 0 means that nothing is selected. The upper test
  // catches a row number beyond the present rows.
  if (!list || list->currentRow < 1 || list->currentRow > list->rowCount) return false;
  Handle item = HListRowItem(list, list->currentRow);
  if (!item || !*item) return false;
  const HListItem* i = HItem(item);
  *reference = i->reference;
  *value = i->id;
  // The smallest of three limits wins. A 100-character text in a 200-byte item gives min(100, 80,
  // 135) = 80; in a 70-byte item only 5 characters are taken, and a negative limit gives an empty
  // text.
  const int32_t length = std::min<int32_t>(i->text[0], std::min<int32_t>(80, HandleByteSize(item) - 65));
  text[0] = uint8_t(length < 0 ? 0 : length);
  if (text[0]) std::memcpy(text + 1, i->text + 1, text[0]);
  return true;
}

namespace {
// The lists DlgSetList made, each with its dialog and variable name: only
// those are a release's to delete.
struct MadeList {
  DialogRecord* dialog;
  std::string name;
};
// The map is built on first use. Its keys are the list pointers themselves, so an entry must be
// erased before its list is deleted.
std::map<HList*, MadeList>& MadeLists() {
  static std::map<HList*, MadeList> lists;
  return lists;
}

// Disposes a made list, its scroll bar out of the window's control list
// first (a refresh may have given it to the object's control).
void DisposeMadeList(DialogRecord* dialog, const char* name, HList* list) {
  // Erasing destroys the stored name, so `name` must not point into this entry; ReleaseMadeLists
  // passes a copy for that reason.
  MadeLists().erase(list);
  if (ControlHandle bar = reinterpret_cast<ControlHandle>(list->scrollBar)) {
    Str31 n;
    DialogVariableName(name, n);
    TakeBackObjectControl(dialog, FindFormObjectByName(dialog->objects, n), bar);
    DisposeControlRecord(bar);
  }
  // The bar has been disposed above, so the pointer is cleared before HListDispose gets the list.
  list->scrollBar = nullptr;
  HListDispose(list);
  delete list;
}
}  // namespace

// `texts` and `references` must both hold `count` entries. A row whose item cannot be made is left
// out, and a count of 0 gives an empty list.
void DlgSetList(DialogRecord* dialog, const char* name, const ConstStringPtr* texts, const int32_t* references,
                int32_t count) {
  if (!DialogRecordIsLive(dialog)) return;
  auto* list = new HList;
  HListInit(list, 0, 255);
  for (int32_t i = 0; i < count; ++i) {
    Handle item = HListAppendItem(list, texts[i], 0, 0, 0, 0, 1, 0, 0, &list->firstItem, &list->lastItem);
    if (item) HItem(item)->reference = references[i];
  }
  DlgAdoptList(dialog, name, list);
}

void DlgAdoptList(DialogRecord* dialog, const char* name, HList* list) {
  if (!DialogRecordIsLive(dialog)) {
    HListDispose(list);
    delete list;
    return;
  }
  // Must come before the variable gets its new value, because the old list is found only through
  // the token still stored there.
  DlgReleaseList(dialog, name);
  // Registering the list makes it one that DlgReleaseList and ReleaseMadeLists will dispose.
  MadeLists()[list] = MadeList{dialog, name};
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, int32_t(list->token));
  DlgSetValue(dialog, name, &v, true);
  // In an open window the list is laid out in its object's rectangle at once.
  Str31 n;
  DialogVariableName(name, n);
  // The same name serves for the variable and for the object, and only the dialog's current object
  // chain is searched. Without a window or a matching object the list is stored but not laid out.
  Handle object = dialog->window ? FindFormObjectByName(dialog->objects, n) : nullptr;
  if (!object) return;
  list->minRowHeight = 18;
  list->fontNumber = 21;
  list->fontSize = 12;
  list->objectRect = ObjectHead(object)->rect;
  GrafPtr saved = CurrentPort();
  // Preparing the display works in the current port, so the dialog's is chosen for the call and
  // the caller's is restored after it.
  SetCurrentPort(&dialog->window->port);
  HListPrepareDisplay(list, 0, nullptr, nullptr, 0, nullptr);
  SetCurrentPort(saved);
}

void DlgReleaseList(DialogRecord* dialog, const char* name) {
  if (!DialogRecordIsLive(dialog)) return;
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  // DlgAdoptList stores the token as a longint, so a variable with another type holds no list made
  // here.
  if (v.tag != kTagLongint) return;
  HList* list = HListFromToken(uint32_t(ValueToLongint(&v)));
  // A list that came from elsewhere is neither disposed nor taken out of the variable.
  if (!list || MadeLists().count(list) == 0) return;
  DisposeMadeList(dialog, name, list);
  DlgSetLong(dialog, name, 0);
}

namespace dialog_detail {

void ReleaseMadeLists(DialogRecord* dialog) {
  // The entries are copied first, because DisposeMadeList erases from the map and would invalidate
  // a loop running over it.
  std::vector<std::pair<HList*, std::string>> lists;
  for (const auto& [list, made] : MadeLists())
    if (made.dialog == dialog) lists.emplace_back(list, made.name);
  for (const auto& [list, name] : lists) {
    // The variable still naming the list goes back to 0 with it.
    TaggedValue v;
    DlgGetValue(dialog, name.c_str(), &v);
    // Decided before the list is disposed, while its token can still be resolved. A variable that
    // has been given another value since then keeps it.
    const bool named = v.tag == kTagLongint && HListFromToken(uint32_t(ValueToLongint(&v))) == list;
    DisposeMadeList(dialog, name.c_str(), list);
    if (named) DlgSetLong(dialog, name.c_str(), 0);
  }
}

}  // namespace dialog_detail

bool DlgSelectListRow(DialogRecord* dialog, const char* name, int32_t reference) {
  if (!DialogRecordIsLive(dialog)) return false;
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  if (v.tag != kTagLongint && v.tag != kTagReal) return false;
  HList* list = HListFromToken(uint32_t(ValueToLongint(&v)));
  if (!list) return false;
  Handle item = reference != 0 ? HListFindByRef(list, reference, true) : nullptr;
  // The result is that of the selection itself, so finding the item does not alone make it true.
  if (item) return HListSelectItem(list, item, false, 0);
  // Reached for reference 0 and for one not in the list: the rows are brought up to date and the
  // selection is cleared.
  HListUpdateRows(list);
  list->currentRow = 0;
  return false;
}
