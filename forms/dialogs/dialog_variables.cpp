/*
 * Reads and writes a dialog's variables by name, and fills its array variables from string lists,
 * menus, tables, fields and tabbed text. A C name is turned into a length-prefixed one, a
 * DialogScope enters the dialog's context, and the process variable is read or stored before the
 * scope leaves it again. Changes to an existing array go through EditArray, numbers through
 * SetNumber, and most other values through DlgSetValue. The fills build a new text array first and
 * replace the variable only when it is complete. The ArrayFind functions and ArrayAppendValue work
 * directly on an array value, with no dialog or context.
 */
#include "forms/dialogs/dialog_variables.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/runtime/form_host.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/text_compare.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/menus.h"

// Enters the dialog's context for as long as the scope lives. Since the destructor leaves it, the
// early returns below, such as the one in EditArray for a value that is no array, restore the
// saved context too.
DialogScope::DialogScope(DialogRecord* dialog) : dialog_(dialog) { DialogEnterContext(dialog_, &save_); }

DialogScope::~DialogScope() { DialogLeaveContext(dialog_, &save_); }

namespace {

constexpr int32_t kTextElementMax = 255;
// A text value's length is kept in 16 bits, so this is the longest it can state.
constexpr int32_t kTextValueMax = 0xFFFF;
// The loop over a string list stays strictly below this, so its int16_t counter ends at 32767 and
// cannot overflow. At most 32766 strings are taken.
constexpr int16_t kStringListLimit = 32767;


// The value read carries the variable's own handles, which is why Store can release the old value
// through them. The getters below therefore do not clear what they read.
void Read(ConstStringPtr name, TaggedValue* value) {
  MakeUndefinedValue(value);
  GetProcessVariable(name, value);
}

// Stores value into the variable (it takes the value's handles), first
// releasing the old value when asked.
void Store(ConstStringPtr name, const TaggedValue* value, bool clearFirst) {
  // Pass clearFirst only for a value with handles of its own. Clearing first when it came from
  // Read would release the very data about to be stored.
  if (clearFirst) {
    TaggedValue old;
    Read(name, &old);
    ClearValue(&old);
  }
  SetProcessVariable(name, value);
}

// Reads the variable, lets `edit` change the array in place and stores it
// back without clearing; nothing when the value is no array or edit refuses.
template <typename Edit>
void EditArray(DialogRecord* dialog, const char* name, Edit edit) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  TaggedValue array;
  Read(n, &array);
  if (!IsArrayTag(array.tag)) return;
  // The edited value still carries the variable's handles, so clearing first would destroy the
  // array. An edit that answers false leaves the variable unstored.
  if (edit(&array)) Store(n, &array, false);
}

// Sets a number variable: an array takes `current` as its current element,
// any other value is released and replaced by what `make` writes.
template <typename Make>
void SetNumber(DialogRecord* dialog, const char* name, int16_t current, Make make) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  TaggedValue v;
  Read(n, &v);
  if (IsArrayTag(v.tag)) {
    SetValueArrayCurrent(&v, current);
  } else {
    // The old value is released here, while v still holds its handles; the Store below must then
    // not clear again.
    ClearValue(&v);
    make(&v);
  }
  Store(n, &v, false);
}

// Sets element i (0..count) or appends one, from a value the caller keeps.
int16_t SetOrAppend(TaggedValue* array, int32_t element, const TaggedValue* value) {
  const int32_t count = ValueArraySize(array);
  // Any element outside 0..count appends exactly one: in an array of 3, both -1 and 10 write
  // element 4. Callers use -1 to ask for an append.
  if (element >= 0 && element <= count) return SetArrayElement(array, element, -1, value);
  int16_t error = ValueArrayInsert(array, count + 1, 1);
  if (error != 0) return error;
  error = SetArrayElement(array, count + 1, -1, value);
  // The new slot is taken out again if it cannot be filled, so a failed append leaves the count
  // unchanged. ArrayAppendValue relies on this.
  if (error != 0) ValueArrayDelete(array, count + 1, 1);
  return error;
}

bool IsTextArray(uint8_t tag) { return tag == kTagTextArray || tag == kTagFixedStringArray; }
bool IsNumberArray(uint8_t tag) {
  return tag == kTagRealArray || tag == kTagIntegerArray || tag == kTagLongintArray;
}

void NewArray(DialogRecord* dialog, const char* name, uint8_t tag, int16_t stringLength) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  TaggedValue array;
  MakeUndefinedValue(&array);
  // A failed allocation returns before the store, so the variable keeps its old value.
  if (!NewArrayValue(&array, tag, stringLength)) return;
  Store(n, &array, true);
}

// The text, current text element or fixed string the value holds, as bytes
// into out (at most `capacity`); the byte count.
int32_t TextOf(const TaggedValue* value, uint8_t* out, int32_t capacity) {
  Str255 text;
  text[0] = 0;
  switch (value->tag) {
    case kTagText: {
      const Handle h = ValueTextHandle(value);
      // The stated length is held to the handle's real size, so that the copy cannot run past its
      // end.
      const int32_t length = h ? std::min<int32_t>(ValueTextLength(value), HandleByteSize(h)) : 0;
      const int32_t n = std::min(length, capacity);
      if (n > 0) std::memcpy(out, *h, size_t(n));
      return n;
    }
    case kTagTextArray:
      ValueArrayGetText(value, ValueArrayCurrent(value), kTextElementMax, text);
      break;
    case kTagFixedStringArray:
      GetStringArrayElement(value, ValueArrayCurrent(value), text);
      break;
    case kTagFixedString:
      // Copies the length byte along with the characters, hence the + 1.
      std::memcpy(text, ValueString(value), size_t(ValueString(value)[0]) + 1);
      break;
    default:
      // Numbers, dates, pictures and other kinds have no text here: nothing is written to out.
      return 0;
  }
  const int32_t n = std::min<int32_t>(text[0], capacity);
  std::memcpy(out, text + 1, size_t(n));
  return n;
}

// A new text array from texts handed one by one to `add`.
template <typename Fill>
void FillTextArray(DialogRecord* dialog, const char* name, Fill fill) {
  if (!dialog) return;
  // The array is built before the dialog's context is entered, so `fill` runs in the caller's
  // context. Only the finished array is stored.
  TaggedValue array;
  MakeUndefinedValue(&array);
  if (!NewArrayValue(&array, kTagTextArray, 0)) return;
  // When `fill` gives up, the partial array is released and the variable keeps its old value. A
  // `fill` that adds nothing but answers true replaces the variable with an empty array.
  if (!fill(&array)) {
    ClearValue(&array);
    return;
  }
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  Store(n, &array, true);
}

// The whole part of a real held to lo..hi; not a number is lo, as the
// language answers for a real no integer can hold.
double ClampedWhole(double value, double lo, double hi) {
  // This test must come first: a comparison with not a number is false, so clamp would pass it on,
  // and converting it to an integer is undefined.
  if (std::isnan(value)) return lo;
  return std::clamp(std::trunc(value), lo, hi);
}

// Cuts to 255 bytes, the most a length byte can state. With length 0 the bytes are not touched, so
// the pointer may be null, as it can be for an empty column in DlgFillFromText.
void PFromBytes(const uint8_t* bytes, int32_t length, StringPtr out) {
  const int32_t n = std::min(length, kTextElementMax);
  out[0] = uint8_t(n);
  if (n > 0) std::memcpy(out + 1, bytes, size_t(n));
}

}  // namespace

// Names are cut to 31 bytes, so two names that agree in their first 31 reach the same variable. A
// null name becomes the empty one.
void DialogVariableName(const char* name, Str31 out) {
  const size_t length = name ? std::min<size_t>(std::strlen(name), 31) : 0;
  out[0] = uint8_t(length);
  if (length) std::memcpy(out + 1, name, length);
}

int32_t DlgGetLong(DialogRecord* dialog, const char* name) {
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  // A real is cut towards zero: 7.9 reads as 7 and -7.9 as -7. An array answers its current
  // element's number, not that element's content.
  if (v.tag == kTagReal) return dialog_detail::TruncatedLong(ValueReal(&v));
  if (v.tag == kTagLongint) return ValueLongint(&v);
  if (IsArrayTag(v.tag)) return ValueArrayCurrent(&v);
  return 0;
}

// An array's current element is held to 16 bits while a plain variable takes the full value: 40000
// selects element 32767 in an array but is stored as 40000 otherwise.
void DlgSetLong(DialogRecord* dialog, const char* name, int32_t value) {
  SetNumber(dialog, name, int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)),
            [&](TaggedValue* v) { MakeLongintValue(v, value); });
}

// Unlike DlgGetLong, this reads an array as 0.0 and not as its current element.
void DlgGetReal(DialogRecord* dialog, const char* name, double* value) {
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  *value = v.tag == kTagLongint ? double(ValueLongint(&v)) : v.tag == kTagReal ? ValueReal(&v) : 0.0;
}

void DlgSetReal(DialogRecord* dialog, const char* name, double value) {
  // For an array, 2.9 selects element 2 and not a number gives -32768; a plain variable keeps 2.9
  // as it is.
  SetNumber(dialog, name, int16_t(ClampedWhole(value, -32768.0, 32767.0)),
            [&](TaggedValue* v) { MakeRealValue(v, value); });
}

void DlgGetDate(DialogRecord* dialog, const char* name, DateRec* date) {
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  *date = v.tag == kTagDate ? ValueDate(&v) : DateRec{0, 0, 0};
}

void DlgSetDate(DialogRecord* dialog, const char* name, const DateRec* date) {
  TaggedValue v;
  MakeDateValue(&v, *date);
  DlgSetValue(dialog, name, &v, true);
}

int32_t DlgGetTime(DialogRecord* dialog, const char* name) {
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  return v.tag == kTagTime ? ValueTime(&v) : 0;
}

void DlgSetTime(DialogRecord* dialog, const char* name, int32_t time) {
  TaggedValue v;
  MakeTimeValue(&v, time);
  DlgSetValue(dialog, name, &v, true);
}

// Needs room for 256 bytes in out, the length byte and up to 255 characters; a longer text is cut.
void DlgGetText(DialogRecord* dialog, const char* name, StringPtr out) {
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  out[0] = uint8_t(TextOf(&v, out + 1, kTextElementMax));
}

void DlgSetText(DialogRecord* dialog, const char* name, ConstStringPtr text) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueText(&v, text);
  DlgSetValue(dialog, name, &v, true);
}

// Answers a new handle that the caller owns, or null when the text is empty, the value has no text
// or memory runs out.
Handle DlgGetTextHandle(DialogRecord* dialog, const char* name) {
  TaggedValue v;
  DlgGetValue(dialog, name, &v);
  int32_t length = 0;
  if (v.tag == kTagText) {
    const Handle h = ValueTextHandle(&v);
    length = h ? std::min<int32_t>(ValueTextLength(&v), HandleByteSize(h)) : 0;
  } else {
    // Other kinds yield at most 255 bytes, so a trial copy measures them. A text value can be far
    // longer and is measured from its handle above.
    uint8_t probe[kTextElementMax];
    length = TextOf(&v, probe, kTextElementMax);
  }
  if (length <= 0) return nullptr;
  Handle out = AllocHandle(length);
  if (!out) return nullptr;
  // The text is copied in a second pass, after the allocation, so its handle is dereferenced
  // afresh and not through a pointer taken before memory could move.
  TextOf(&v, reinterpret_cast<uint8_t*>(*out), length);
  return out;
}

// The variable takes the handle itself and no copy, so the caller must not free it once it is
// stored.
void DlgSetTextHandle(DialogRecord* dialog, const char* name, Handle text) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  v.tag = kTagText;
  int32_t size = text ? HandleByteSize(text) : 0;
  if (size > kTextValueMax) {
    // The caller's handle is cut in place. Without this, the uint16_t cast below would wrap: 70000
    // bytes would be stated as 4464.
    ResizeHandle(text, kTextValueMax);
    size = kTextValueMax;
  }
  SetValueTextLength(&v, uint16_t(size));
  SetValueTextHandle(&v, text);
  DlgSetValue(dialog, name, &v, true);
}

// The data is stored under the picture tag with its size taken from the handle; null gives a
// picture of size 0. The handle passes to the variable.
void DlgSetSizedHandle(DialogRecord* dialog, const char* name, Handle data) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  v.tag = kTagPicture;
  SetValueDataSize(&v, data ? uint32_t(HandleByteSize(data)) : 0);
  SetValueDataHandle(&v, data);
  DlgSetValue(dialog, name, &v, true);
}

void DlgGetValue(DialogRecord* dialog, const char* name, TaggedValue* value) {
  MakeUndefinedValue(value);
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  Read(n, value);
}

void DlgSetValue(DialogRecord* dialog, const char* name, const TaggedValue* value, bool clearFirst) {
  if (!dialog) return;
  Str31 n;
  DialogVariableName(name, n);
  DialogScope scope(dialog);
  Store(n, value, clearFirst);
}

// Takes a name that is already length-prefixed and uses it whole, without the cut to 31 bytes. A
// null dialog or name gives an undefined value.
void DlgReadVariable(DialogRecord* dialog, ConstStringPtr name, TaggedValue* value) {
  MakeUndefinedValue(value);
  if (!dialog || !name) return;
  DialogScope scope(dialog);
  Read(name, value);
}

void DlgNewStringArray(DialogRecord* dialog, const char* name, int16_t elementLength) {
  // A negative element length is taken as 0.
  NewArray(dialog, name, kTagFixedStringArray, elementLength < 0 ? 0 : elementLength);
}
void DlgNewTextArray(DialogRecord* dialog, const char* name) { NewArray(dialog, name, kTagTextArray, 0); }
void DlgNewLongArray(DialogRecord* dialog, const char* name) { NewArray(dialog, name, kTagLongintArray, 0); }
void DlgNewRealArray(DialogRecord* dialog, const char* name) { NewArray(dialog, name, kTagRealArray, 0); }
void DlgNewPictureArray(DialogRecord* dialog, const char* name) { NewArray(dialog, name, kTagPictureArray, 0); }

void DlgArrayDelete(DialogRecord* dialog, const char* name, int32_t first, int32_t count) {
  // The array is stored back only when the deletion reports no error.
  EditArray(dialog, name, [&](TaggedValue* a) { return ValueArrayDelete(a, first, count) == 0; });
}

void DlgSortArray(DialogRecord* dialog, const char* name, bool ascending) {
  EditArray(dialog, name, [&](TaggedValue* a) {
    SortArrayValue(a, ascending);
    return true;
  });
}

void DlgArraySetText(DialogRecord* dialog, const char* name, int32_t element, ConstStringPtr text) {
  EditArray(dialog, name, [&](TaggedValue* a) {
    if (!IsTextArray(a->tag)) return false;
    TaggedValue t;
    MakeUndefinedValue(&t);
    SetValueText(&t, text);
    const int16_t error = SetOrAppend(a, element, &t);
    // The element received a copy, so the temporary text is released whether or not the call
    // succeeded.
    ClearValue(&t);
    return error == 0;
  });
}

// Copies at most 255 bytes; the handle stays with the caller. A null or empty handle sets an empty
// text.
void DlgArraySetTextHandle(DialogRecord* dialog, const char* name, int32_t element, Handle text) {
  Str255 p;
  p[0] = 0;
  if (text && *text) PFromBytes(reinterpret_cast<const uint8_t*>(*text), HandleByteSize(text), p);
  DlgArraySetText(dialog, name, element, p);
}

void DlgArraySetLong(DialogRecord* dialog, const char* name, int32_t element, int32_t value) {
  EditArray(dialog, name, [&](TaggedValue* a) {
    if (!IsNumberArray(a->tag)) return false;
    TaggedValue v;
    MakeLongintValue(&v, value);
    return SetOrAppend(a, element, &v) == 0;
  });
}

void DlgArraySetReal(DialogRecord* dialog, const char* name, int32_t element, double value) {
  EditArray(dialog, name, [&](TaggedValue* a) {
    if (!IsNumberArray(a->tag)) return false;
    TaggedValue v;
    // The value is made to suit the array: 2.9 stays 2.9 in a real array but goes into the others
    // as 2, and -2.9 as -2. There 3e9 is held to 2147483647.
    if (a->tag == kTagRealArray) {
      MakeRealValue(&v, value);
    } else {
      // Integer arrays take the number truncated, not rounded.
      MakeLongintValue(&v, int32_t(ClampedWhole(value, -2147483648.0, 2147483647.0)));
    }
    return SetOrAppend(a, element, &v) == 0;
  });
}

void DlgArraySetPicture(DialogRecord* dialog, const char* name, int32_t element, Handle picture) {
  EditArray(dialog, name, [&](TaggedValue* a) {
    if (a->tag != kTagPictureArray) return false;
    TaggedValue v;
    MakeUndefinedValue(&v);
    v.tag = kTagPicture;
    SetValueDataSize(&v, picture ? uint32_t(HandleByteSize(picture)) : 0);
    SetValueDataHandle(&v, picture);
    return SetOrAppend(a, element, &v) == 0;  // the element holds a copy
  });
}

void DlgArrayAppendPictures(DialogRecord* dialog, const char* name, int16_t count, const int16_t* pictureIds) {
  if (!pictureIds) return;
  EditArray(dialog, name, [&](TaggedValue* a) {
    if (a->tag != kTagPictureArray) return false;
    for (int16_t i = 0; i < count; ++i) {
      // Since missing pictures leave no gap, elements need not line up with the ids: of three ids
      // with the second missing, the third picture becomes the second new element.
      Handle resource = FetchResource(FourCC("PICT"), pictureIds[i]);
      if (!resource || !*resource) continue;  // a missing picture appends nothing
      TaggedValue v;
      MakeUndefinedValue(&v);
      v.tag = kTagPicture;
      SetValueDataSize(&v, uint32_t(HandleByteSize(resource)));
      SetValueDataHandle(&v, resource);
      SetOrAppend(a, -1, &v);  // copied; on failure the count stays
      // The resource can be released at once because the array holds its own copy.
      ReleaseResourceData(resource);
    }
    return true;
  });
}

void DlgFillFromStringList(DialogRecord* dialog, const char* name, int16_t listId) {
  FillTextArray(dialog, name, [&](TaggedValue* a) {
    Str255 s;
    for (int16_t i = 1; i < kStringListLimit; ++i) {
      GetIndexedString(s, listId, i);
      // An empty string is taken for the end of the list, so strings after an empty one are not
      // read.
      if (s[0] == 0) break;
      if (ValueArrayAppendText(a, s) != 0) return false;
    }
    return true;
  });
}

// The resource is a big-endian count followed by zero-terminated strings. The bytes 00 02 41 00 42
// 00 give "A" from offset 2 and "B" from offset 4. An empty string is kept here, and a missing
// resource leaves the variable as it was.
void DlgFillFromTextList(DialogRecord* dialog, const char* name, int16_t id) {
  Handle resource = FetchResource(FourCC("TXT#"), id);
  if (!resource || !*resource) return;
  FillTextArray(dialog, name, [&](TaggedValue* a) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*resource);
    const int32_t size = HandleByteSize(resource);
    if (size < 2) return true;
    const int32_t count = LoadBE16(bytes);
    int32_t at = 2;
    // Both limits are needed: a count larger than the data stops at its end, and a last string
    // without its zero ends there too.
    for (int32_t i = 0; i < count && at < size; ++i) {
      int32_t end = at;
      while (end < size && bytes[end] != 0) ++end;
      Str255 s;
      PFromBytes(bytes + at, end - at, s);
      if (ValueArrayAppendText(a, s) != 0) return false;
      at = end + 1;
    }
    return true;
  });
  ReleaseResourceData(resource);
}

void DlgFillFromMenu(DialogRecord* dialog, const char* name, int16_t menuId) {
  // A menu already in memory is preferred, as its items may differ from those in the resource.
  if (MenuHandle menu = FindMenuById(menuId)) {
    FillTextArray(dialog, name, [&](TaggedValue* a) {
      Str255 text;
      for (int16_t i = 1, n = MenuItemCount(menu); i <= n; ++i) {
        ReadMenuItemText(menu, i, text);
        if (ValueArrayAppendText(a, text) != 0) return false;
      }
      return true;
    });
    return;
  }
  // Read from the resource for this alone: id, width, height, definition,
  // filler (2 bytes each), enable flags (4), the title, then per item its
  // text and four bytes up to an empty text.
  Handle resource = FetchResource(FourCC("MENU"), menuId);
  if (!resource || !*resource) return;
  FillTextArray(dialog, name, [&](TaggedValue* a) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*resource);
    const int32_t size = HandleByteSize(resource);
    // Five 2-byte fields and 4 bytes of flags put the title at offset 14. With a 4-byte title the
    // first item starts at 14 + 1 + 4 = 19, and a 4-byte item text puts the next one at 28.
    int32_t at = 14;
    if (at >= size) return true;
    at += 1 + bytes[at];
    while (at < size && bytes[at] != 0) {
      const int32_t length = bytes[at];
      // An item that would run past the data ends the list; the items before it are kept.
      if (at + 1 + length + 4 > size) break;
      Str255 text;
      PFromBytes(bytes + at + 1, length, text);
      if (ValueArrayAppendText(a, text) != 0) return false;
      at += 1 + length + 4;
    }
    return true;
  });
  ReleaseResourceData(resource);
}

namespace {

bool CurrentProcessEditsStructure() {
  const FormShellHooks& shell = FormShell();
  // Process number 0 stands for no structure editor, so it is ruled out before the comparison.
  return StructureEditorProcess != 0 && shell.processNumber && shell.processNumber() == StructureEditorProcess;
}

// A table worth listing in the user view: some field that is neither a
// subtable field nor hidden.
bool HasShownPlainField(int16_t table) {
  const Handle d = TableDescriptorOf(table);
  const int16_t count = d ? DescriptorFieldCount(d) : 0;
  for (int16_t f = 1; f <= count; ++f) {
    Str255 name;
    uint8_t type = 0;
    bool hidden = false;
    if (DescribeField(table, f, name, &type, &hidden) && !hidden && type != kFieldSubtable) return true;
  }
  return false;
}

// The filter lists the field types to leave out, one per byte, ended by a zero and read for at
// most 32 bytes. Type 0 can therefore not be listed. A null filter leaves nothing out.
bool FilteredOut(const char* filter, uint8_t type) {
  if (!filter) return false;
  for (int32_t i = 0; i < 32 && filter[i] != 0; ++i)
    if (uint8_t(filter[i]) == type) return true;
  return false;
}

}  // namespace

void DlgFillTableNames(DialogRecord* dialog, const char* name, bool userView) {
  FillTextArray(dialog, name, [&](TaggedValue* a) {
    Str255 text;
    // With no user view defined, a request for it falls through to the plain list of tables that
    // are not hidden.
    if (userView && !UserStructureView.empty()) {
      const bool editor = CurrentProcessEditsStructure();
      for (int16_t n = 1, count = StructureViewTableCount(kUserViewNumber); n <= count; ++n) {
        int16_t table = 0, fields = 0;
        // The name listed is the one the view gives the table; the physical name read below is not
        // used, only the hidden flag that comes with it.
        if (!StructureViewTable(kUserViewNumber, n, text, &table, &fields)) continue;
        Str255 physical;
        bool hidden = false;
        if (!DescribeTable(table, physical, &hidden)) continue;
        // The structure editor's process also sees hidden tables and those without a shown plain
        // field.
        if (!editor && (hidden || !HasShownPlainField(table))) continue;
        if (ValueArrayAppendText(a, text) != 0) return false;
      }
      return true;
    }
    for (int16_t table = 1, count = DescribedTableCount(); table <= count; ++table) {
      bool hidden = false;
      // Only a failed append ends the fill; a hidden or undescribed table is passed over by the
      // short circuit.
      if (DescribeTable(table, text, &hidden) && !hidden && ValueArrayAppendText(a, text) != 0) return false;
    }
    return true;
  });
}

void DlgFillFieldNames(DialogRecord* dialog, const char* name, int16_t table, bool userView, const char* typeFilter) {
  FillTextArray(dialog, name, [&](TaggedValue* a) {
    // A table number out of range still answers true, so the variable becomes an empty array and
    // does not keep the old names.
    if (table < 1 || table > DescribedTableCount()) return true;
    Str255 text;
    // Answers true for a field that is skipped as well as for one added; false means that the
    // append failed and the whole fill must be dropped.
    auto add = [&](int16_t field) {
      uint8_t type = 0;
      bool hidden = false;
      if (!DescribeField(table, field, text, &type, &hidden) || hidden || FilteredOut(typeFilter, type)) return true;
      return ValueArrayAppendText(a, text) == 0;
    };
    const Handle d = TableDescriptorOf(table);
    const int16_t count = d ? DescriptorFieldCount(d) : 0;
    if (userView && !UserStructureView.empty()) {
      for (const ViewTableEntry& entry : UserStructureView) {
        if (entry.table != table) continue;
        if (entry.wholeTable) {
          for (int16_t f = 1; f <= count; ++f)
            if (!add(f)) return false;
        } else {
          // A partial entry lists its fields in the view's own order, not by field number.
          for (int16_t f : entry.fields)
            if (!add(f)) return false;
        }
        // The first entry for the table decides. A table that the view does not contain gives an
        // empty array.
        break;
      }
      return true;
    }
    for (int16_t f = 1; f <= count; ++f)
      if (!add(f)) return false;
    return true;
  });
}

namespace {

// The lines of a text, each split at its tabs.
struct TextLines {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> cells;  // (start, length)
};

// Cells are offsets into the caller's bytes, so those must outlive the result. For "A\tB\r\nC" the
// first line is (0,1) and (2,1); the return and line feed are skipped and the second line is
// (5,1). Blank lines vanish in the same way.
TextLines SplitLines(const uint8_t* bytes, int32_t size) {
  TextLines out;
  int32_t at = 0;
  while (at < size) {
    // Control characters between lines are skipped.
    while (at < size && bytes[at] < 32 && bytes[at] != '\t') ++at;
    if (at >= size) break;
    std::vector<std::pair<int32_t, int32_t>> line;
    int32_t cell = at;
    while (at < size && bytes[at] != '\r') {
      if (bytes[at] == '\t') {
        line.emplace_back(cell, at - cell);
        cell = at + 1;
      }
      ++at;
    }
    // The last cell is added even when empty, so each line has at least one cell, and front() and
    // back() in DlgFillFromText are valid.
    line.emplace_back(cell, at - cell);
    out.cells.push_back(std::move(line));
  }
  return out;
}

}  // namespace

// For "A\tB\rC\tD", mode 0 gives the lines "A\tB" and "C\tD", mode 1 their first cells "A" and
// "C", mode 2 the columns "A\tC" and "B\tD", and mode 3 the first line's cells "A" and "B". Other
// modes give an empty array, while a null text leaves the variable alone.
void DlgFillFromText(DialogRecord* dialog, const char* name, Handle text, int16_t mode) {
  if (!text || !*text) return;
  FillTextArray(dialog, name, [&](TaggedValue* a) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
    const TextLines lines = SplitLines(bytes, HandleByteSize(text));
    auto append = [&](const uint8_t* from, int32_t length) {
      Str255 s;
      PFromBytes(from, length, s);
      return ValueArrayAppendText(a, s) == 0;
    };
    switch (mode) {
      case 0:
        for (const auto& line : lines.cells) {
          const int32_t start = line.front().first;
          const int32_t end = line.back().first + line.back().second;
          if (!append(bytes + start, end - start)) return false;
        }
        return true;
      case 1:
        for (const auto& line : lines.cells)
          if (!append(bytes + line.front().first, line.front().second)) return false;
        return true;
      case 2: {
        if (lines.cells.empty()) return true;
        // The first line sets the number of columns: further cells of longer lines are dropped,
        // and a shorter line leaves an empty place between the tabs.
        for (size_t column = 0; column < lines.cells.front().size(); ++column) {
          std::vector<uint8_t> joined;
          // Joining stops once the column exceeds 255 bytes, as the append would cut the rest
          // anyway.
          for (size_t row = 0; row < lines.cells.size() && joined.size() <= size_t(kTextElementMax); ++row) {
            if (row) joined.push_back('\t');
            if (column < lines.cells[row].size()) {
              const auto& c = lines.cells[row][column];
              joined.insert(joined.end(), bytes + c.first, bytes + c.first + c.second);
            }
          }
          if (!append(joined.data(), int32_t(joined.size()))) return false;
        }
        return true;
      }
      case 3:
        if (lines.cells.empty()) return true;
        for (const auto& c : lines.cells.front())
          if (!append(bytes + c.first, c.second)) return false;
        return true;
      default:
        return true;
    }
  });
}

namespace {

// A start below 1 begins at element 1, so element 0 is not searched. Not a number equals nothing
// and gives -1.
int32_t FindNumber(const TaggedValue* array, double number, int32_t start) {
  if (!IsNumberArray(array->tag)) return -1;
  const int32_t count = ValueArraySize(array);
  for (int32_t i = start < 1 ? 1 : start; i <= count; ++i)
    if (ValueArrayGetNumber(array, i) == number) return i;
  return -1;
}

// The number as the array's type holds it.
double AsElementNumber(const TaggedValue* array, double number) {
  // A number outside the element type's range matches no element.
  const double whole = std::trunc(number);
  // Looking for 3.7 in an integer array finds 3. For 70000 the number is kept as it is and matches
  // nothing, whereas a plain cast to 16 bits would wrap to 4464 and could match a wrong element.
  if (array->tag == kTagIntegerArray) return whole >= INT16_MIN && whole <= INT16_MAX ? whole : number;
  if (array->tag == kTagLongintArray) return whole >= INT32_MIN && whole <= INT32_MAX ? whole : number;
  return number;
}

}  // namespace

int32_t ArrayFindReal(const TaggedValue* array, double number, int32_t start) {
  return array ? FindNumber(array, AsElementNumber(array, number), start) : -1;
}
int32_t ArrayFindLong(const TaggedValue* array, int32_t number, int32_t start) {
  return array ? FindNumber(array, AsElementNumber(array, number), start) : -1;
}
int32_t ArrayFindInteger(const TaggedValue* array, int16_t number, int32_t start) {
  return array ? FindNumber(array, AsElementNumber(array, number), start) : -1;
}

// Elements are compared by their first 255 bytes, with the same start rule and the same -1 for no
// match as the number searches.
int32_t ArrayFindText(const TaggedValue* array, ConstStringPtr text, int32_t start) {
  if (!array || !text || !IsTextArray(array->tag)) return -1;
  const int32_t count = ValueArraySize(array);
  Str255 element;
  for (int32_t i = start < 1 ? 1 : start; i <= count; ++i) {
    ValueArrayGetText(array, i, kTextElementMax, element);
    if (CompareTextMode1(element + 1, text + 1, element[0], text[0]) == 0) return i;
  }
  return -1;
}

bool ArrayAppendValue(TaggedValue* array, const TaggedValue* value) {
  if (!array || !value || !IsArrayTag(array->tag)) return false;
  switch (value->tag) {
    // Only these single values can be appended; pictures, arrays and undefined values are refused
    // before the array is touched.
    case kTagAlpha: case kTagReal: case kTagText: case kTagDate: case kTagBoolean:
    case kTagInteger: case kTagLongint: case kTagTime: case kTagFixedString:
      break;
    default:
      return false;
  }
  const int32_t before = ValueArraySize(array);
  SetOrAppend(array, -1, value);
  // Success is read from the count, which works because SetOrAppend removes the slot again when
  // filling it fails.
  return ValueArraySize(array) == before + 1;
}

int32_t dialog_detail::TruncatedLong(double value) {
  const double whole = std::trunc(value);
  // The negated test also catches not a number, for which both comparisons are false. Unlike
  // ClampedWhole, a value too large is not held to the upper end: 3e9 gives INT32_MIN, while
  // 2147483647.9 still gives 2147483647.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return INT32_MIN;
  return int32_t(whole);
}
