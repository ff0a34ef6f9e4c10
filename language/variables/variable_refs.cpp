/*
 * Reads and assigns variables through references. NoteRef copies a reference's scope and indexes
 * into the current process state, and the parameter routines pick the table and element from that
 * note, so it must be fresh when they run. ReadVariableIn leaves the place it found in foundTable
 * and foundEntry, which later stores use to write back. The typed assignments build on this pair
 * of read and store, and differ mainly in how they make the new value.
 */
#include "language/variables/variable_refs.h"

#include <cstring>

#include "foundation/foundation.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"

namespace {

// Any scope other than local or interprocess means the process table, which may be process 1's.
// The local table is null outside methods.
VariableTable* NotedTable(const LanguageState* state) {
  switch (state->notedScope) {
    case kScopeLocal: return state->localVariables;
    case kScopeInterprocess: return &InterprocessVariables;
    default: return ProcessVariableTable();
  }
}

// Scope 2 names may come with or without the prefix; the table is the same.
void NoteRef(const VariableRef* ref) {
  LanguageState* state = CurrentLanguageState();
  state->notedScope = ref->scope;
  state->notedElement = ref->element;
  state->notedSecondIndex = ref->secondIndex;
}

void ReportElementOfNonArray() { ReportRuntimeError(kErrElementOfNonArray, 0, nullptr, -1, nullptr, 0); }

// The current value read and released, as every typed assignment starts.
// Answers the tag it had.
uint8_t ReadAndRelease(const VariableRef* ref) {
  // A whole read shares its handles with the variable, so this frees the variable's own storage.
  // Callers must store a new value straight afterwards, and must not need the old bytes any more.
  TaggedValue old;
  GetVariableByRef(ref, &old);
  uint8_t tag = old.tag;
  ReleaseParameterValue(ref, &old);
  return tag;
}

// The new value is made before the old one is released: the bytes may be
// the variable's own.
void AssignTextBytes(const VariableRef* ref, const uint8_t* bytes, int32_t length) {
  TaggedValue old, value;
  GetVariableByRef(ref, &old);
  if (old.tag == kTagFixedString) {
    int16_t declared = int16_t(ValueStringLength(&old));
    Str255 text;
    // With a declared length of 5, eight bytes are cut to 5. With a declared length of 10, three
    // bytes give a string of length 3 that still has 10 as its declared length.
    int32_t n = length < declared ? length : declared;
    text[0] = uint8_t(n);
    if (n > 0) std::memcpy(text + 1, bytes, size_t(n));
    MakeFixedStringValue(&value, text, declared);
  } else {
    MakeUndefinedValue(&value);
    SetValueTextBytes(&value, bytes, length);
  }
  ReleaseParameterValue(ref, &old);
  SetVariableByRef(ref, &value);
}

}  // namespace

// The variable, or its element at the noted indexes.
static void ReadAtNotedElement(VariableTable* table, ConstStringPtr name, TaggedValue* value) {
  LanguageState* state = CurrentLanguageState();
  TaggedValue whole;
  Handle variable = ReadVariableIn(table, name, &whole);
  // Set before the element check, so it describes the variable even when the read then reports an
  // error. A variable that exists but was not declared gives 0.
  state->variableExists = variable && (VariableAttributes(variable) & kVariableDeclared) ? 1 : 0;
  // Without an element the caller gets the variable's own handles, not a copy.
  if (state->notedElement == -1) {
    *value = whole;
    return;
  }
  if (!IsArrayTag(whole.tag)) {
    ReportElementOfNonArray();
    *value = whole;
    return;
  }
  GetArrayElement(&whole, state->notedElement, state->notedSecondIndex, value);
}

void GetParameterVariableValue(ConstStringPtr body, TaggedValue* value) {
  ReadAtNotedElement(NotedTable(CurrentLanguageState()), body, value);
}

void GetArrayElementByName(ConstStringPtr name, TaggedValue* value) {
  ReadAtNotedElement(CurrentVariableTable(), name, value);
}

void StoreParameterVariableValue(ConstStringPtr body, TaggedValue* value) {
  LanguageState* state = CurrentLanguageState();
  VariableTable* table = NotedTable(state);
  if (state->notedElement == -1) {
    // False means that the table did not take the value, so it is released here.
    if (!AssignVariableIn(table, body, value)) ClearValue(value);
    return;
  }
  TaggedValue whole;
  Handle variable = ReadVariableIn(table, body, &whole);
  if (!variable || !IsArrayTag(whole.tag)) {
    // A missing variable is reported in the same way as one that holds no array; an element write
    // never creates a variable.
    ReportElementOfNonArray();
  } else if (int16_t error = SetArrayElement(&whole, state->notedElement, state->notedSecondIndex, value)) {
    ReportRuntimeError(error, 0, nullptr, -1, nullptr, 0);
  } else {
    // The element was set through a local copy of the array value, so that copy goes back to the
    // entry ReadVariableIn found.
    StoreVariableValue(state->foundTable, state->foundEntry, &whole);
  }
  // Reached after success and after both errors: the array keeps its own copy, so the passed value
  // is released in each case.
  ClearValue(value);
}

namespace {

// The handle whose storage a value owns (text, picture, BLOB, pointer or
// array storage); null for the others.
Handle StorageOf(const TaggedValue* v) {
  switch (v->tag) {
    case kTagText: return ValueTextHandle(v);
    case kTagPicture:
    case kTagBlob: return ValueDataHandle(v);
    case kTagPointer: return ValuePointerHandle(v);
    default: return IsArrayTag(v->tag) ? ValueArrayElements(v) : nullptr;
  }
}

}  // namespace

// Replaces a whole value without the separate read and release of the typed assignments. The order
// matters: find the entry, convert, free the old storage, then store. Conversion comes before
// anything is freed, so a mismatch leaves the variable as it was.
int16_t ReplaceVariableValue(const VariableRef* ref, TaggedValue* value) {
  NoteRef(ref);
  if (ref->element != -1) {
    StoreParameterVariableValue(ref->body, value);
    return LastRuntimeError;
  }
  LanguageState* state = CurrentLanguageState();
  VariableTable* table = NotedTable(state);
  TaggedValue old;
  Handle variable = ReadVariableIn(table, ref->body, &old);
  if (variable == nullptr) {
    // A variable that does not exist yet has no type to keep and no old value to free, so the
    // value goes in as it is.
    if (!AssignVariableIn(table, ref->body, value)) ClearValue(value);
    return LastRuntimeError;
  }
  // The place is kept in locals, so the final store goes to this entry even if a step in between
  // notes another one.
  VariableTable* found = state->foundTable;
  const int32_t entry = state->foundEntry;
  const bool declared = (VariableAttributes(variable) & kVariableDeclared) != 0;
  // Equal tags need no conversion, except for fixed strings, whose declared lengths may differ: a
  // string declared with 20 characters must still be fitted to a variable declared with 5. A
  // declared variable that is still undefined accepts any type.
  if (declared && old.tag != kTagUndefined && (old.tag != value->tag || old.tag == kTagFixedString) &&
      !ConvertToTypeOf(&old, value)) {
    ReportRuntimeError(kErrDeclaredTypeMismatch, 0, nullptr, -1, nullptr, 0);
    return LastRuntimeError;
  }
  // A value that hands back the variable's own storage must not lose it.
  Handle held = StorageOf(&old);
  // The handles are compared, not the contents. When the old value has no handle, ClearValue runs
  // whatever the new value holds.
  if (held == nullptr || held != StorageOf(value)) ClearValue(&old);
  StoreVariableValue(found, entry, value);
  return 0;
}

bool AppendToTextVariable(const VariableRef* ref, const uint8_t* bytes, int32_t length, int32_t maximum) {
  // An element read gives a copy, so appending to it would not change the array.
  if (ref->element != -1) return false;
  NoteRef(ref);
  LanguageState* state = CurrentLanguageState();
  TaggedValue text;
  Handle variable = ReadVariableIn(NotedTable(state), ref->body, &text);
  if (variable == nullptr || text.tag != kTagText) return false;
  if (!AppendValueTextBytes(&text, bytes, length, maximum)) return false;
  // The append changed the local value, so it is written back to the entry. The failure returns
  // above skip this store.
  StoreVariableValue(state->foundTable, state->foundEntry, &text);
  return true;
}

void GetVariableByRef(const VariableRef* ref, TaggedValue* value) {
  // The note must come first, because GetParameterVariableValue receives only the name and would
  // otherwise use the indexes of an earlier reference.
  NoteRef(ref);
  GetParameterVariableValue(ref->body, value);
}

void SetVariableByRef(const VariableRef* ref, TaggedValue* value) {
  NoteRef(ref);
  StoreParameterVariableValue(ref->body, value);
}

void MakeNamedVariableRef(ConstStringPtr name, int16_t scope, VariableRef* ref) {
  std::memset(ref, 0, sizeof *ref);
  // The length is limited before the copy, so a longer name is cut and the body is not overrun.
  uint8_t n = name[0] > kVariableNameMax ? kVariableNameMax : name[0];
  ref->body[0] = n;
  std::memcpy(ref->body + 1, name + 1, n);
  ref->element = -1;
  ref->secondIndex = -1;
  ref->scope = scope;
}

void ReleaseParameterValue(const VariableRef* ref, TaggedValue* value) {
  // With element 3 and a longint, the value is cleared. With element 3 and an array, only the tag
  // below changes and the storage stays with the variable.
  if (!(ref->element != -1 && IsArrayTag(value->tag))) ClearValue(value);
  value->tag = kTagUndefined;
}

int16_t VariableRefKind(const VariableRef* ref) {
  // Resolution works on a copy, so the caller's reference keeps its form.
  VariableRef resolved = *ref;
  ResolveCompiledVariableRef(&resolved);
  // The length alone does not mark a compact form: a body of that length whose first byte is above
  // 7 still counts as a name.
  if (resolved.body[0] != kCompactRefLength || resolved.body[1] > 7) return 0;
  return resolved.body[1] == kCompactRefDirect ? 2 : 1;
}

// The new value is complete in stored before the current one is released. A failed conversion can
// therefore return with the variable unchanged, and value may share the variable's storage.
bool AssignVariableRef(const VariableRef* ref, const TaggedValue* value, bool convert) {
  TaggedValue current, stored;
  GetVariableByRef(ref, &current);
  bool asIs = !convert || current.tag == kTagUndefined;
  if (asIs) {
    MakeUndefinedValue(&stored);
    CopyValue(value, &stored);
  } else {
    std::memset(&stored, 0, sizeof stored);
    // The tag, and for a fixed string the declared length, tell ConvertValue what to produce, so
    // they are set before the call.
    stored.tag = current.tag;
    if (current.tag == kTagFixedString) SetValueStringLength(&stored, ValueStringLength(&current));
    if (!ConvertValue(value, &stored)) {
      // An element read is a copy of ours.
      if (ref->element != -1) ReleaseParameterValue(ref, &current);
      return false;
    }
  }
  ReleaseParameterValue(ref, &current);
  SetVariableByRef(ref, &stored);
  return true;
}

void AssignBooleanToVariableRef(const VariableRef* ref, uint8_t b) {
  ReadAndRelease(ref);
  TaggedValue value;
  MakeBooleanValue(&value, b != 0);
  SetVariableByRef(ref, &value);
}

void AssignDateToVariableRef(const VariableRef* ref, const DateRec& date) {
  ReadAndRelease(ref);
  TaggedValue value;
  MakeDateValue(&value, date);
  SetVariableByRef(ref, &value);
}

void AssignLongintToVariable(const VariableRef* ref, int32_t number) {
  TaggedValue value;
  // The old tag survives the release because ReadAndRelease returns it. Number 7 stays a longint
  // in a longint variable and becomes 7.0 in a text variable.
  if (ReadAndRelease(ref) == kTagLongint) MakeLongintValue(&value, number);
  else MakeRealValue(&value, double(number));
  SetVariableByRef(ref, &value);
}

void AssignPStringToVariableRef(const VariableRef* ref, ConstStringPtr text) {
  AssignTextBytes(ref, text + 1, text[0]);
}

void AssignRealToVariableRef(const VariableRef* ref, uint32_t low, uint32_t high) {
  ReadAndRelease(ref);
  // The high half holds sign and exponent: low 0 with high 0x3FF00000 gives 1.0.
  uint64_t bits = (uint64_t(high) << 32) | low;
  double number;
  std::memcpy(&number, &bits, sizeof number);
  TaggedValue value;
  MakeRealValue(&value, number);
  SetVariableByRef(ref, &value);
}

void AssignTextToVariableRef(const VariableRef* ref, Handle bytes) {
  // A null or empty handle gives length 0 and is not dereferenced, so the variable receives an
  // empty string.
  int32_t length = bytes ? HandleByteSize(bytes) : 0;
  AssignTextBytes(ref, length > 0 ? reinterpret_cast<const uint8_t*>(*bytes) : nullptr, length);
}

void AssignTimeToVariableRef(const VariableRef* ref, int32_t seconds) {
  ReadAndRelease(ref);
  TaggedValue value;
  MakeTimeValue(&value, seconds);
  SetVariableByRef(ref, &value);
}
