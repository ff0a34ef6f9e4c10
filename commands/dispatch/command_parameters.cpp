/*
 * Gives command routines typed access to their parameters and results, and carries values back
 * into variables, method parameters and fields. Readers fetch a slot by its position and convert
 * by tag; result writers follow the type already set in the frame's result. Assignment to a
 * variable runs CommandParamVariable, which loads the language state's current value, then fills
 * the new value, then StoreParamVariable; these scratch values and gCurrentIsCopy are shared, so
 * one assignment must end before the next begins. Target setters try a method parameter first and
 * a variable second, while the picture and BLOB routines also handle fields and single array
 * elements.
 */
#include "commands/dispatch/command_parameters.h"

#include <cmath>
#include <cstring>

#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "foundation/memory/variable_ref.h"
#include "framework/core/values/value_cells.h"
#include "foundation/text/real_math.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr uint8_t kTokenKindKeyword = 0;
constexpr uint8_t kTokenKindField = 3;
constexpr uint8_t kTokenKindVariable = 9;
constexpr uint8_t kTokenKindLocal = 26;
constexpr uint8_t kTokenKindParameter = 13;
constexpr uint8_t kTokenKindInterprocess = 35;
constexpr uint8_t kKeywordStar = 3;
constexpr uint8_t kFieldTypePicture = 3;
// Two separate cuts: 254 characters when a fixed-length string is read as text, 80 bytes when a
// handle is written to a fixed-length string result.
constexpr int32_t kFixedStringTextMax = 254;
constexpr int32_t kFixedStringHandleMax = 80;

void* Param(CommandFrame* frame, int16_t n) {
  // Positions start at 1. With count 2, positions 0 and 3 both give null, and the readers built on
  // this turn null into their empty answer.
  if (!frame || n < 1 || n > frame->count || !frame->parameters) return nullptr;
  return frame->parameters[n - 1];
}

bool IsVariableKind(uint8_t kind) {
  return kind == kTokenKindVariable || kind == kTokenKindLocal || kind == kTokenKindInterprocess;
}

// The field type that holds a handle of the kind (picture 10, BLOB 30).
uint8_t FieldTypeForKind(uint8_t kind) { return kind == kTagPicture ? kFieldTypePicture : kTagBlob; }

// Whether the current-value scratch is a copy of ours (an element read).
bool gCurrentIsCopy = false;

// Copies bytes into a fixed-length string value, cut to its declared length.
void FillFixedString(TaggedValue* value, const void* bytes, int32_t length) {
  int32_t max = ValueStringLength(value);
  if (length > max) length = max;
  // The length lives in one byte, so 255 is the ceiling whatever the declared length says.
  if (length > 255) length = 255;
  StringPtr s = ValueString(value);
  s[0] = uint8_t(length);
  // The guard lets callers pass null bytes with length 0, as SetResultTextHandle does for a null
  // handle.
  if (length > 0) std::memcpy(s + 1, bytes, size_t(length));
}

LanguageState* State() { return CurrentLanguageState(); }

// The slot of method parameter |number| of the running method; null when
// there is none.
TaggedValue* MethodParameterSlot(int16_t number) {
  if (!ExecutionContext) return nullptr;
  // The sign is dropped: -2 and 2 name the same slot. Slot 0 does not exist here, and a number
  // above the method's parameter count gives null.
  int16_t n = number < 0 ? int16_t(-number) : number;
  if (n < 1 || n > ExecutionContext->parameterCount) return nullptr;
  return ContextParameter(ExecutionContext, n);
}

// Reads the variable the token names, whole, into value (sharing handles).
void ReadWholeVariable(const Token* token, VariableRef* whole, TaggedValue* value) {
  TokenVariableRef(token, whole);
  // TokenVariableRef has just put the token's own index here; -1 replaces it so that the read
  // covers the array and not one element.
  whole->element = -1;
  GetVariableByRef(whole, value);
}

}  // namespace

// Answers whether value is a copy the caller must release. A whole variable gives false, since its
// handles are shared; element 3 of an array gives true; an index on a non-array gives false again.
// Pass the answer on to DropParamRead.
bool ReadParamVariable(const VariableRef* ref, TaggedValue* value) {
  if (ref->element == -1) {
    GetVariableByRef(ref, value);
    return false;
  }
  // The variable is first read whole just to learn whether it is an array. That read shares the
  // variable's handles, so it is not released.
  VariableRef whole = *ref;
  whole.element = -1;
  TaggedValue all;
  GetVariableByRef(&whole, &all);
  // The read below reports 52 for an element of a non-array and answers the
  // whole value, shared with the variable.
  bool array = IsArrayTag(all.tag);
  GetVariableByRef(ref, value);
  return array;
}

void DropParamRead(TaggedValue* value, bool copy) {
  // Releasing a shared value would free handles the variable still uses, so only a copy is
  // cleared. The tag is reset in both cases, which means a caller needing it must save it first.
  if (copy) ClearValue(value);
  value->tag = kTagUndefined;
}

// --- Errors ---------------------------------------------------------------

void RaiseCommandError(int16_t code, CommandFrame*) {
  // Compiled code has no method to name, so the error goes out without one. Interpreted code names
  // the running method, and with no execution context nothing is reported.
  if (CompiledModeRunning()) {
    ReportRuntimeError(code, 0, nullptr, -1, nullptr, 0);
  } else if (ExecutionContext) {
    ReportRuntimeError(code, 0, ExecutionContext->method, -1, nullptr, 0);
  }
}

// --- The raw parameter ----------------------------------------------------

TaggedValue* CommandParamValue(CommandFrame* frame, int16_t n) {
  // This and CommandParamToken return the same slot under two types. Nothing here checks which one
  // it holds: the caller must know from the command's syntax.
  return static_cast<TaggedValue*>(Param(frame, n));
}

Token* CommandParamToken(CommandFrame* frame, int16_t n) {
  return static_cast<Token*>(Param(frame, n));
}

bool TokenVariableRef(const Token* token, VariableRef* ref) {
  // The reference is reset before any test, so even after a false answer it holds an empty name
  // and -1 for both indexes, not stale bytes.
  std::memset(ref, 0, sizeof *ref);
  ref->element = -1;
  ref->secondIndex = -1;
  if (!token || !IsVariableKind(token->kind)) return false;
  ConstStringPtr name = TokenName(*token);
  // A 40-character name keeps its first 31. The copy brings along the old length byte, 40, which
  // is why the byte is written again afterwards.
  uint8_t length = name[0] > 31 ? 31 : name[0];
  std::memcpy(ref->body, name, size_t(length) + 1);
  ref->body[0] = length;
  ref->element = TokenElementIndex(*token);
  ref->scope = TokenScope(*token);
  return true;
}

// --- Reading parameters ---------------------------------------------------

void CommandParamText(CommandFrame* frame, int16_t n, StringPtr text) {
  // Emptied before the lookup, so a missing parameter reads as an empty text. The buffer must have
  // room for a full 255-character string and its length byte.
  text[0] = 0;
  TaggedValue* v = CommandParamValue(frame, n);
  if (!v) return;
  if (v->tag == kTagFixedString) {
    ConstStringPtr s = ValueString(v);
    // A fixed-length string of 255 characters loses its last one here; other tags are left to
    // GetValueString.
    int32_t length = s[0] > kFixedStringTextMax ? kFixedStringTextMax : s[0];
    std::memcpy(text + 1, s + 1, size_t(length));
    text[0] = uint8_t(length);
    return;
  }
  GetValueString(v, text);
}

bool CommandParamTextIfGiven(CommandFrame* frame, int16_t n, StringPtr text) {
  // Only the count is tested. When the parameter was not given, text is left as it was, so a
  // caller can preset a default.
  if (!frame || n > frame->count) return false;
  CommandParamText(frame, n, text);
  return true;
}

// Answers a new handle that the caller must free. Only fixed-length strings and texts qualify;
// other tags, a missing parameter and a failed allocation give null. An empty text asks for a
// zero-length block and so normally differs from null.
Handle CommandParamTextHandle(CommandFrame* frame, int16_t n) {
  TaggedValue* v = CommandParamValue(frame, n);
  if (!v) return nullptr;
  const void* bytes = nullptr;
  int32_t length = 0;
  if (v->tag == kTagFixedString) {
    bytes = ValueString(v) + 1;
    length = ValueString(v)[0];
  } else if (v->tag == kTagText) {
    Handle h = ValueTextHandle(v);
    length = h ? ValueTextLength(v) : 0;
    // The recorded length is not relied on beyond the block: a length of 10 over a 6-byte handle
    // copies 6.
    if (h && length > HandleByteSize(h)) length = HandleByteSize(h);
    bytes = h ? *h : nullptr;
  } else {
    return nullptr;
  }
  Handle copy = AllocHandle(length);
  if (copy && length > 0) std::memcpy(*copy, bytes, size_t(length));
  return copy;
}

double CommandParamReal(CommandFrame* frame, int16_t n) {
  TaggedValue* v = CommandParamValue(frame, n);
  if (!v) return 0;
  switch (v->tag) {
    case kTagInteger:
    case kTagLongint:
    case kTagTime:
    case kTagEightByte: return ValueAsNumber(v);
    // Tags not listed are read as a real without conversion, so the caller must know that the
    // parameter is numeric.
    default: return ValueReal(v);
  }
}

int32_t CommandParamLong(CommandFrame* frame, int16_t n) {
  TaggedValue* v = CommandParamValue(frame, n);
  if (!v) return 0;
  switch (v->tag) {
    case kTagLongint:
    case kTagTime: return ValueLongint(v);
    case kTagInteger: return ValueInteger(v);
    // An eight-byte number passes through a double, as do the reals below, and RealToLong then
    // brings it to 32 bits.
    case kTagEightByte: {
      double x = ValueAsNumber(v);
      return RealToLong(&x);
    }
    default: {
      double x = ValueReal(v);
      return RealToLong(&x);
    }
  }
}

bool CommandParamLongIfGiven(CommandFrame* frame, int16_t n, int32_t* out) {
  // As with the other IfGiven readers, false leaves the output untouched, while true says only
  // that the position lies within the count.
  if (!frame || n > frame->count) return false;
  *out = CommandParamLong(frame, n);
  return true;
}

uint8_t CommandParamBoolean(CommandFrame* frame, int16_t n) {
  TaggedValue* v = CommandParamValue(frame, n);
  return v ? ValueBoolean(v) : 0;
}

bool CommandParamBooleanIfGiven(CommandFrame* frame, int16_t n, uint8_t* out) {
  if (!frame || n > frame->count) return false;
  *out = CommandParamBoolean(frame, n);
  return true;
}

void CommandParamDate(CommandFrame* frame, int16_t n, DateTimeRec* out) {
  TaggedValue* v = CommandParamValue(frame, n);
  // A missing parameter or another type leaves out unchanged, so it must be initialised by the
  // caller. Only year, month and day are written; the time part survives, which lets
  // CommandParamTime fill the same record.
  if (!v || v->tag != kTagDate) return;
  DateRec d = ValueDate(v);
  out->year = d.year;
  out->month = d.month;
  out->day = d.day;
}

bool CommandParamDateIfGiven(CommandFrame* frame, int16_t n, DateTimeRec* out) {
  // True does not prove that a date was read: a parameter of another type is within the count too
  // and leaves out as it was.
  if (!frame || n > frame->count) return false;
  CommandParamDate(frame, n, out);
  return true;
}

void CommandParamTime(CommandFrame* frame, int16_t n, DateTimeRec* out) {
  TaggedValue* v = CommandParamValue(frame, n);
  if (!v || v->tag != kTagTime) return;
  int32_t seconds = ValueTime(v);
  // 3725 seconds become 1 hour, 2 minutes and 5 seconds. Hours are not wrapped at 24: 90000
  // seconds give hour 25.
  out->hour = int16_t(seconds / 3600);
  out->minute = int16_t(seconds % 3600 / 60);
  out->second = int16_t(seconds % 60);
}

bool CommandParamTimeIfGiven(CommandFrame* frame, int16_t n, DateTimeRec* out) {
  if (!frame || n > frame->count) return false;
  CommandParamTime(frame, n, out);
  return true;
}

bool CommandParamIsKeyword(CommandFrame* frame, int16_t n) {
  Token* t = CommandParamToken(frame, n);
  // Accepts the star keyword alone; another keyword, another kind of token and a missing parameter
  // all answer false.
  return t && t->kind == kTokenKindKeyword && t->second != 0 && t->body[0] == kKeywordStar;
}

// --- Writing the result ---------------------------------------------------

void SetResultBoolean(CommandFrame* frame, uint8_t flag) {
  if (!frame || !frame->result) return;
  MakeBooleanValue(frame->result, flag != 0);
}

void SetResultLong(CommandFrame* frame, int32_t v) {
  if (!frame || !frame->result) return;
  // The tag already present in the result is its declared type. A longint result stays a longint,
  // and whatever else was there becomes a real.
  if (frame->result->tag == kTagLongint) {
    SetValueLongint(frame->result, v);
  } else {
    MakeRealValue(frame->result, double(v));
  }
}

void SetResultReal(CommandFrame* frame, double x) {
  if (!frame || !frame->result) return;
  if (frame->result->tag == kTagLongint) {
    SetValueLongint(frame->result, TruncateToLong(x));
  } else {
    MakeRealValue(frame->result, x);
  }
}

void SetResultPString(CommandFrame* frame, StringPtr text) {
  if (!frame || !frame->result) return;
  TaggedValue* r = frame->result;
  if (r->tag == kTagFixedString) {
    // This shortens the caller's own buffer: a 15-character text for a result declared with 10
    // comes back with length byte 10. Pass a copy if the full text is still needed.
    if (text[0] > ValueStringLength(r)) text[0] = uint8_t(ValueStringLength(r));
    FillFixedString(r, text + 1, text[0]);
    return;
  }
  SetValueText(r, text);
}

void SetResultTextHandle(CommandFrame* frame, Handle handle) {
  if (!frame || !frame->result) return;
  TaggedValue* r = frame->result;
  int32_t length = handle ? HandleByteSize(handle) : 0;
  if (r->tag == kTagFixedString) {
    // The fixed limit applies first, then the declared length. From 120 bytes, a result declared
    // with 100 receives 80 and one declared with 40 receives 40. The handle stays the caller's.
    if (length > kFixedStringHandleMax) length = kFixedStringHandleMax;
    FillFixedString(r, handle ? *handle : nullptr, length);
    return;
  }
  SetValueTextBytes(r, handle ? *handle : nullptr, length);
}

// --- Assigning through a variable parameter --------------------------------

Token* CommandParamVariable(CommandFrame* frame, int16_t n) {
  Token* t = CommandParamToken(frame, n);
  if (!t) return nullptr;
  // Compiled code accepts just the variable kind with second equal to 1; interpreted code accepts
  // the three variable kinds with second non-zero. An expression or a field therefore raises the
  // error, and callers stop at the null answer.
  bool byReference = CompiledModeRunning() ? (t->kind == kTokenKindVariable && t->second == 1)
                                           : (IsVariableKind(t->kind) && t->second != 0);
  if (!byReference) {
    RaiseCommandError(kErrNotVariable, frame);
    return nullptr;
  }
  VariableRef ref;
  TokenVariableRef(t, &ref);
  // From here the scratch may own a copy. StoreParamVariable or DropParamRead has to follow before
  // another parameter is loaded, or the flag would describe the wrong value.
  gCurrentIsCopy = ReadParamVariable(&ref, &State()->currentValue);
  return t;
}

void StoreParamVariable(const Token* token) {
  VariableRef ref;
  if (!TokenVariableRef(token, &ref)) return;
  LanguageState* state = State();
  // The new value must be complete by now. Its handles pass to the variable, which is why
  // FreshNewValue later resets the scratch without releasing them.
  SetVariableByRef(&ref, &state->newValue);
  // The old value was replaced (a whole read) or was our copy (an element);
  // an element of a non-array stored nothing and shares the variable's.
  if (ref.element == -1 || gCurrentIsCopy) ClearValue(&state->currentValue);
  state->currentValue.tag = kTagUndefined;
}

namespace {

// The new-value scratch, emptied of stale bytes (a store handed its handles on).
TaggedValue* FreshNewValue() {
  TaggedValue* v = &State()->newValue;
  MakeUndefinedValue(v);
  return v;
}

void StoreTextBytesIntoVariable(CommandFrame* frame, int16_t n, const void* bytes, int32_t length) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) return;
  TaggedValue* current = &State()->currentValue;
  TaggedValue* v = FreshNewValue();
  // The variable's present type decides: a fixed-length string keeps its declared length and cuts
  // the bytes to it, while any other type is replaced by a text.
  if (current->tag == kTagFixedString) {
    v->tag = kTagFixedString;
    SetValueStringLength(v, ValueStringLength(current));
    FillFixedString(v, bytes, length);
  } else {
    SetValueTextBytes(v, bytes, length);
  }
  StoreParamVariable(t);
}

}  // namespace

bool GetParamVariableLong(CommandFrame* frame, int16_t n, int32_t* out) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) return false;
  TaggedValue* current = &State()->currentValue;
  bool number = true;
  // Real, longint and time are the kinds accepted. With any other, out is not written and the
  // answer is false, though no error is raised for it here.
  switch (current->tag) {
    case kTagReal: *out = TruncateToLong(ValueReal(current)); break;
    case kTagLongint:
    case kTagTime: *out = ValueLongint(current); break;
    default: number = false;
  }
  DropParamRead(current, gCurrentIsCopy);
  return number;
}

void SetParamVariableLong(CommandFrame* frame, int16_t n, int32_t v) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) return;
  // Noted before the store, which resets the current value's tag. A longint variable stays one; a
  // variable of another type becomes a real.
  bool longint = State()->currentValue.tag == kTagLongint;
  TaggedValue* nv = FreshNewValue();
  if (longint) MakeLongintValue(nv, v); else MakeRealValue(nv, double(v));
  StoreParamVariable(t);
}

void SetParamVariableReal(CommandFrame* frame, int16_t n, double x) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) return;
  bool longint = State()->currentValue.tag == kTagLongint;
  TaggedValue* nv = FreshNewValue();
  if (longint) MakeLongintValue(nv, TruncateToLong(x)); else MakeRealValue(nv, x);
  StoreParamVariable(t);
}

void SetParamVariableBoolean(CommandFrame* frame, int16_t n, uint8_t flag) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) return;
  MakeBooleanValue(FreshNewValue(), flag != 0);
  StoreParamVariable(t);
}

void SetParamVariableTime(CommandFrame* frame, int16_t n, const DateTimeRec* rec) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) return;
  // The reverse of CommandParamTime: 1 hour, 2 minutes, 5 seconds give 3725. The hour is widened
  // first so that the product is computed in 32 bits.
  MakeTimeValue(FreshNewValue(), int32_t(rec->hour) * 3600 + rec->minute * 60 + rec->second);
  StoreParamVariable(t);
}

void SetParamVariableDate(CommandFrame* frame, int16_t n, const DateTimeRec* rec) {
  Token* t = CommandParamVariable(frame, n);
  if (!t) return;
  DateRec d{rec->day, rec->month, rec->year};
  MakeDateValue(FreshNewValue(), d);
  StoreParamVariable(t);
}

void SetParamVariablePString(CommandFrame* frame, int16_t n, ConstStringPtr text) {
  StoreTextBytesIntoVariable(frame, n, text + 1, text[0]);
}

void SetParamVariableTextHandle(CommandFrame* frame, int16_t n, Handle handle) {
  // Null means no assignment at all, unlike SetParamTargetTextHandle, where a null handle stores
  // an empty text in a method parameter.
  if (!handle) return;
  StoreTextBytesIntoVariable(frame, n, *handle, HandleByteSize(handle));
}

void SetParamVariableBytes(CommandFrame* frame, int16_t n, const void* bytes, int32_t length) {
  if (length < 0) length = 0;
  StoreTextBytesIntoVariable(frame, n, bytes, length);
}

// --- Assigning through a variable or a method parameter ($n) ---------------

namespace {

// Gives the method parameter slot a new value made by |make| from a copy of
// its old one; false when the token is no method parameter.
template <typename Make>
bool SetMethodParameter(const Token* t, Make make) {
  // False sends the caller on to the variable path; true means the token was a method parameter
  // and is dealt with.
  if (!t || t->kind != kTokenKindParameter) return false;
  int16_t number = TokenNumber(*t);
  // A parameter token without a slot also answers true, so nothing is stored and the token is not
  // tried as a variable.
  if (!MethodParameterSlot(number)) return true;
  int16_t n = number < 0 ? int16_t(-number) : number;
  TaggedValue v;
  // The maker starts from an undefined value, not from the old one. One that depends on the old
  // type has to look at the slot itself, as SetParamTargetLong does.
  MakeUndefinedValue(&v);
  make(&v);
  SetContextParameter(ExecutionContext, n, &v);
  return true;
}

}  // namespace

void SetParamTargetLong(CommandFrame* frame, int16_t n, int32_t v) {
  Token* t = CommandParamToken(frame, n);
  if (SetMethodParameter(t, [&](TaggedValue* x) {
        // Cannot be null: SetMethodParameter calls this only after finding the same slot.
        TaggedValue* old = MethodParameterSlot(TokenNumber(*t));
        if (old->tag == kTagLongint) MakeLongintValue(x, v); else MakeRealValue(x, double(v));
      }))
    return;
  VariableRef ref;
  if (TokenVariableRef(t, &ref)) AssignLongintToVariable(&ref, v);
}

void SetParamTargetReal(CommandFrame* frame, int16_t n, uint32_t low, uint32_t high) {
  Token* t = CommandParamToken(frame, n);
  // The real arrives as two 32-bit halves. For 1.0 the high half is 0x3FF00000 and the low half 0;
  // the variable path passes the halves on as they came.
  uint64_t bits = (uint64_t(high) << 32) | low;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  // Unlike the longint setter, this makes the method parameter a real even when it held a longint.
  if (SetMethodParameter(t, [&](TaggedValue* v) { MakeRealValue(v, x); })) return;
  VariableRef ref;
  if (TokenVariableRef(t, &ref)) AssignRealToVariableRef(&ref, low, high);
}

void SetParamTargetBoolean(CommandFrame* frame, int16_t n, uint8_t flag) {
  Token* t = CommandParamToken(frame, n);
  if (SetMethodParameter(t, [&](TaggedValue* v) { MakeBooleanValue(v, flag != 0); })) return;
  VariableRef ref;
  if (TokenVariableRef(t, &ref)) AssignBooleanToVariableRef(&ref, flag);
}

void SetParamTargetTime(CommandFrame* frame, int16_t n, int32_t seconds) {
  Token* t = CommandParamToken(frame, n);
  if (SetMethodParameter(t, [&](TaggedValue* v) { MakeTimeValue(v, seconds); })) return;
  VariableRef ref;
  if (TokenVariableRef(t, &ref)) AssignTimeToVariableRef(&ref, seconds);
}

void SetParamTargetDate(CommandFrame* frame, int16_t n, const DateRec* date) {
  Token* t = CommandParamToken(frame, n);
  if (SetMethodParameter(t, [&](TaggedValue* v) { MakeDateValue(v, *date); })) return;
  VariableRef ref;
  if (TokenVariableRef(t, &ref)) AssignDateToVariableRef(&ref, *date);
}

void SetParamTargetPString(CommandFrame* frame, int16_t n, ConstStringPtr text) {
  Token* t = CommandParamToken(frame, n);
  if (SetMethodParameter(t, [&](TaggedValue* v) { SetValueText(v, text); })) return;
  VariableRef ref;
  if (TokenVariableRef(t, &ref)) AssignPStringToVariableRef(&ref, text);
}

void SetParamTargetTextHandle(CommandFrame* frame, int16_t n, Handle handle) {
  Token* t = CommandParamToken(frame, n);
  if (SetMethodParameter(t, [&](TaggedValue* v) {
        // The bytes are passed, not the handle, so the caller still owns the handle afterwards.
        SetValueTextBytes(v, handle ? *handle : nullptr, handle ? HandleByteSize(handle) : 0);
      }))
    return;
  VariableRef ref;
  if (TokenVariableRef(t, &ref)) AssignTextToVariableRef(&ref, handle);
}

uint8_t GetParamTargetKind(CommandFrame* frame, int16_t n) {
  Token* t = CommandParamToken(frame, n);
  if (!t) return kTagUndefined;
  if (t->kind == kTokenKindParameter) {
    TaggedValue* slot = MethodParameterSlot(TokenNumber(*t));
    return slot ? slot->tag : kTagUndefined;
  }
  VariableRef ref;
  // Fields and keywords end here as undefined. For a variable with an index, the answer is the
  // kind of the element, not of the array.
  if (!TokenVariableRef(t, &ref)) return kTagUndefined;
  TaggedValue v;
  bool copy = ReadParamVariable(&ref, &v);
  // Saved first, because DropParamRead sets the tag to undefined.
  uint8_t tag = v.tag;
  DropParamRead(&v, copy);
  return tag;
}

// --- Picture and BLOB handles ----------------------------------------------

namespace {

// Resolves a field token into the frame's slots; the field's type matches
// the kind, else false.
bool ResolveHandleField(CommandFrame* frame, const Token* t, uint8_t kind) {
  // The table, record and field found here stay in the frame, and the callers' field reads and
  // writes use them. Call this before GetFieldValue or SetFieldValue.
  frame->field = ResolveFieldRef(t, &frame->table, &frame->record, &frame->field);
  return frame->field > 0 && FieldTypeOf(frame->table, frame->field) == FieldTypeForKind(kind);
}

bool HandleArrayOf(uint8_t tag, uint8_t kind) {
  return (kind == kTagPicture && tag == kTagPictureArray) || (kind == kTagBlob && tag == kTagBlobArray);
}

// The address of element i's handle in a picture or BLOB array; null
// (error 53 raised) when i lies outside 0..count.
Handle* ElementHandleSlot(CommandFrame* frame, const TaggedValue* array, int32_t i) {
  Handle elements = ValueArrayElements(array);
  int32_t count = ValueArrayCount(array);
  // Index 0 is a real slot, so an array of count 3 has four. The block size is checked as well:
  // with 8-byte handles, element 3 needs 32 bytes.
  if (i < 0 || i > count || !elements ||
      HandleByteSize(elements) < (i + 1) * int32_t(sizeof(Handle))) {
    RaiseCommandError(kErrOutOfRange, frame);
    return nullptr;
  }
  // The address points into the array's block. Use it at once, since resizing the block may move
  // it.
  return reinterpret_cast<Handle*>(*elements) + i;
}

Handle LoadHandle(const Handle* slot) {
  Handle h;
  std::memcpy(&h, slot, sizeof h);
  return h;
}

void MakeHandleValue(TaggedValue* v, uint8_t kind, Handle handle) {
  MakeUndefinedValue(v);
  v->tag = kind;
  // The handle is adopted, not copied, and its size is recorded now. Whoever resizes it later has
  // to record the size again.
  SetValueDataSize(v, handle ? uint32_t(HandleByteSize(handle)) : 0);
  SetValueDataHandle(v, handle);
}

}  // namespace

// Answers a borrowed handle that still belongs to the field, method parameter or variable, so the
// caller must not free it. For an array element, value receives the whole array and only the
// answer is the element's handle. Null stands for a missing parameter, a wrong type or an index
// out of range.
Handle GetParamHandle(CommandFrame* frame, int16_t n, uint8_t kind, TaggedValue* value) {
  MakeUndefinedValue(value);
  Token* t = CommandParamToken(frame, n);
  if (!t) return nullptr;
  if (t->kind == kTokenKindField) {
    if (!ResolveHandleField(frame, t, kind)) return nullptr;
    if (GetFieldValue(frame->table, frame->record, frame->field, value) != 0) return nullptr;
    return value->tag == kind ? ValueDataHandle(value) : nullptr;
  }
  if (t->kind == kTokenKindParameter) {
    TaggedValue* slot = MethodParameterSlot(TokenNumber(*t));
    if (!slot) return nullptr;
    *value = *slot;
    return value->tag == kind ? ValueDataHandle(value) : nullptr;
  }
  VariableRef ref;
  ReadWholeVariable(t, &ref, value);
  int32_t element = TokenElementIndex(*t);
  // An index on an array of another type falls through to the tag test below and gives null.
  if (element != -1 && HandleArrayOf(value->tag, kind)) {
    Handle* slot = ElementHandleSlot(frame, value, element);
    return slot ? LoadHandle(slot) : nullptr;
  }
  return value->tag == kind ? ValueDataHandle(value) : nullptr;
}

Handle GetParamPictureHandle(CommandFrame* frame, int16_t n, TaggedValue* value) {
  return GetParamHandle(frame, n, kTagPicture, value);
}

Handle GetParamBlobHandle(CommandFrame* frame, int16_t n, TaggedValue* value) {
  return GetParamHandle(frame, n, kTagBlob, value);
}

// Takes over the handle: each refusal below frees it, and otherwise it belongs to the target. The
// caller must not free or use it afterwards.
void StoreHandleInParam(CommandFrame* frame, int16_t n, Handle handle, uint8_t kind) {
  Token* t = CommandParamToken(frame, n);
  if (!t) {
    FreeHandle(handle);
    return;
  }
  if (t->kind == kTokenKindField) {
    if (!ResolveHandleField(frame, t, kind)) {
      FreeHandle(handle);
      RaiseCommandError(kErrWrongData, frame);
      return;
    }
    TaggedValue old, v;
    Handle previous = nullptr;
    // The old handle is noted before the write but freed only after the write succeeded, so a
    // failed write leaves the field its data. Storing the field's own handle back frees nothing.
    if (GetFieldValue(frame->table, frame->record, frame->field, &old) == 0 && old.tag == kind)
      previous = ValueDataHandle(&old);
    MakeHandleValue(&v, kind, handle);
    if (SetFieldValue(frame->table, frame->record, frame->field, &v) != 0) {
      FreeHandle(handle);
      return;
    }
    if (previous && previous != handle) FreeHandle(previous);
    return;
  }
  if (t->kind == kTokenKindParameter) {
    TaggedValue* slot = MethodParameterSlot(TokenNumber(*t));
    if (!slot) {
      FreeHandle(handle);
      return;
    }
    // A slot with its flag set accepts its own kind or replaces an undefined value; a slot without
    // the flag may change type.
    if (slot->flag && slot->tag != kind && slot->tag != kTagUndefined) {
      FreeHandle(handle);
      RaiseCommandError(kErrWrongData, frame);
      return;
    }
    int16_t number = TokenNumber(*t);
    TaggedValue v;
    MakeHandleValue(&v, kind, handle);
    SetContextParameter(ExecutionContext, number < 0 ? int16_t(-number) : number, &v);
    return;
  }
  VariableRef ref;
  TaggedValue value;
  ReadWholeVariable(t, &ref, &value);
  if (!IsVariableKind(t->kind)) {
    FreeHandle(handle);
    return;
  }
  int32_t element = TokenElementIndex(*t);
  if (element != -1) {
    if (!HandleArrayOf(value.tag, kind)) {
      FreeHandle(handle);
      // Two different mistakes: an array of another element type is wrong data, a plain variable
      // used with an index is no array.
      RaiseCommandError(IsArrayTag(value.tag) ? kErrWrongData : kErrNotArray, frame);
      return;
    }
    Handle* slot = ElementHandleSlot(frame, &value, element);
    if (!slot) {
      FreeHandle(handle);
      return;
    }
    Handle old = LoadHandle(slot);
    if (old && old != handle) FreeHandle(old);
    // Value shares its element block with the variable, so writing the slot changes the array
    // itself and no assignment has to follow.
    std::memcpy(slot, &handle, sizeof handle);
    return;
  }
  // An existing variable of another type is refused, not converted; a new or undefined one takes
  // on the kind.
  if (State()->variableExists && value.tag != kind && value.tag != kTagUndefined) {
    FreeHandle(handle);
    RaiseCommandError(kErrWrongData, frame);
    return;
  }
  // When the variable already holds this very handle, for example after its data was edited in
  // place, clearing would free what is about to be stored. The value is then just rebuilt with the
  // present size.
  if (!(value.tag == kind && ValueDataHandle(&value) == handle)) ClearValue(&value);
  MakeHandleValue(&value, kind, handle);
  SetVariableByRef(&ref, &value);
}

void StoreBlobInParam(CommandFrame* frame, int16_t n, Handle handle) {
  StoreHandleInParam(frame, n, handle, kTagBlob);
}

void StorePictureInParam(CommandFrame* frame, int16_t n, Handle handle) {
  StoreHandleInParam(frame, n, handle, kTagPicture);
}

// Unlike StoreHandleInParam, this frees no handle and raises no error itself; a refusal comes back
// as a non-zero code and the handle remains the caller's concern. Value must hold what was read
// from the same parameter, since its tag and flag decide what is accepted.
int16_t StoreHandleInParamValue(CommandFrame* frame, int16_t n, Handle handle, uint8_t kind,
                                TaggedValue* value) {
  Token* t = CommandParamToken(frame, n);
  if (!t) return kErrWrongData;
  if (t->kind == kTokenKindField) {
    frame->field = ResolveFieldRef(t, &frame->table, &frame->record, &frame->field);
    if (frame->field <= 0) return kErrWrongData;
    uint8_t type = FieldTypeOf(frame->table, frame->field);
    // An alpha field's type is 0, which would read as "stored".
    if (type != FieldTypeForKind(kind)) return type ? type : kErrWrongData;
    TaggedValue v;
    MakeHandleValue(&v, kind, handle);
    return SetFieldValue(frame->table, frame->record, frame->field, &v) == 0 ? 0 : kErrWrongData;
  }
  bool declared = t->kind == kTokenKindParameter ? value->flag != 0 : State()->variableExists != 0;
  if (declared && value->tag != kind && value->tag != kTagUndefined) return 1;
  // MakeHandleValue starts from an undefined value, so the flag is carried across by hand; without
  // it a declared method parameter could lose its mark.
  uint8_t flag = value->flag;
  MakeHandleValue(value, kind, handle);
  value->flag = flag;
  if (t->kind == kTokenKindParameter) {
    TaggedValue* slot = MethodParameterSlot(TokenNumber(*t));
    if (slot) *slot = *value;
    return 0;
  }
  VariableRef ref;
  if (!TokenVariableRef(t, &ref)) return kErrWrongData;
  ref.element = -1;
  TaggedValue stored = *value;
  SetVariableByRef(&ref, &stored);
  return 0;
}

// --- Shared by the families -------------------------------------------------

namespace {

// Reads the whole variable the token names, empties it as an array of the
// kind and assigns it back.
void ResetArrayParam(const Token* token, TaggedValue* value, void (*reset)(TaggedValue*)) {
  VariableRef ref;
  if (!TokenVariableRef(token, &ref)) return;
  // The index is dropped, so naming element 3 resets the whole array.
  ref.element = -1;
  GetVariableByRef(&ref, value);
  reset(value);
  SetVariableByRef(&ref, value);
}

}  // namespace

void ResetTextArrayParam(const Token* token, TaggedValue* value) {
  ResetArrayParam(token, value, ResetTextArrayValue);
}

void ResetNumberArrayParam(const Token* token, TaggedValue* value) {
  ResetArrayParam(token, value, ResetNumberArrayValue);
}

void SetDocumentVariable(ConstStringPtr text) {
  // The first byte is the length, 8. The literal is split because D is a hexadecimal digit and
  // would otherwise be read as part of the escape.
  static const uint8_t kDocument[] = "\x08" "DOCUMENT";
  TaggedValue v;
  GetProcessVariable(kDocument, &v);
  // A variable declared as a fixed-length string is refilled within its length; any other value is
  // released and replaced by a text.
  if (v.tag == kTagFixedString) {
    FillFixedString(&v, text + 1, text[0]);
  } else {
    ClearValue(&v);
    SetValueText(&v, text);
  }
  SetProcessVariable(kDocument, &v);
}

void SaveFormEventState(FormEventStateBlock* block) {
  if (!block) return;
  // Without an installed service the block is all zeros rather than stack leftovers.
  // RestoreFormEventState expects a block filled here.
  std::memset(block->bytes, 0, sizeof block->bytes);
  if (const auto& higher = CommandHigher(); higher.saveFormEventState)
    higher.saveFormEventState(block->bytes, FormEventStateBlock::kBytes);
}

void RestoreFormEventState(const FormEventStateBlock* block) {
  if (!block) return;
  if (const auto& higher = CommandHigher(); higher.restoreFormEventState)
    higher.restoreFormEventState(block->bytes, FormEventStateBlock::kBytes);
}

// Stricter than CommandParamLong: a value that is no number answers false and leaves out alone,
// where the other reader falls back to a real.
bool CommandParamWholeNumber(CommandFrame* frame, int16_t n, int32_t* out) {
  const TaggedValue* v = CommandParamValue(frame, n);
  if (!v || !out) return false;
  switch (v->tag) {
    case kTagInteger:
      *out = ValueInteger(v);
      return true;
    case kTagLongint:
    case kTagTime:
      *out = ValueLongint(v);
      return true;
    case kTagReal:
    case kTagRealAlt: {
      // 3.9 gives 3 and -3.9 gives -3. 3000000000 gives 0, as does 2147483647.5, which already
      // lies above the upper bound.
      const double d = ValueReal(v);
      // Out of range or not a number reads as 0 rather than wrapping.
      *out = std::isfinite(d) && d >= INT32_MIN && d <= INT32_MAX ? int32_t(d) : 0;
      return true;
    }
    default:
      return false;
  }
}

Handle CommandParamBlobValue(CommandFrame* frame, int16_t n) {
  TaggedValue* v = CommandParamValue(frame, n);
  // The handle still belongs to the parameter's value. Tokens are not resolved here;
  // GetParamBlobHandle does that.
  return v && v->tag == kTagBlob ? ValueDataHandle(v) : nullptr;
}

bool StoreBlobInParamValue(CommandFrame* frame, int16_t n, Handle handle) {
  TaggedValue* v = CommandParamValue(frame, n);
  if (!v) return false;
  // The value may already own this handle, grown or shrunk by the command. Clearing it would free
  // the data, so only the recorded size is renewed.
  if (v->tag == kTagBlob && ValueDataHandle(v) == handle) {
    SetValueDataSize(v, uint32_t(HandleByteSize(handle)));
    return true;
  }
  // The former contents are released before the new handle moves in. After a true answer the value
  // refers to the handle; after false the caller still has it.
  ClearValue(v);
  v->tag = kTagBlob;
  SetValueDataSize(v, handle ? uint32_t(HandleByteSize(handle)) : 0);
  SetValueDataHandle(v, handle);
  return true;
}

namespace {

// The block's own frame, else one over its values for the time of a read.
struct BlockFrame {
  // Lets the frame-based readers serve a parameter block. A null block yields a frame with count
  // 0, so lookups find nothing. The frame pointer may point at the object's own member, so it is
  // valid only while this object lives and must not be kept.
  explicit BlockFrame(CommandParameterBlock* params) {
    if (params && params->frame) {
      frame = params->frame;
      return;
    }
    own.parameters = params ? reinterpret_cast<void**>(params->values) : nullptr;
    own.count = params ? params->count : 0;
    frame = &own;
  }
  CommandFrame own{};
  CommandFrame* frame;
};

}  // namespace

void InstallCommandBlockReader() {
  CommandParameterReader r{};
  r.number = [](CommandParameterBlock* params, int16_t index) {
    int32_t value = 0;
    // The temporary frame lasts until the end of the full expression, long enough for the read. A
    // missing or non-numeric parameter gives 0, which looks the same as a real 0.
    return CommandParamWholeNumber(BlockFrame(params).frame, index, &value) ? value : 0;
  };
  r.blob = [](CommandParameterBlock* params, int16_t index) {
    return CommandParamBlobValue(BlockFrame(params).frame, index);
  };
  r.storeBlob = [](CommandParameterBlock* params, int16_t index, Handle handle) {
    return StoreBlobInParamValue(BlockFrame(params).frame, index, handle);
  };
  r.count = [](CommandParameterBlock* params) -> int16_t { return BlockFrame(params).frame->count; };
  InstallCommandParameterReader(&r);
}
