/*
 * Implements the commands that clear variables, report types and counts, and make or take apart
 * pointers. A command first turns its parameter token into a VariableRef or takes its value, then
 * answers through the frame's result or through variables given as parameters. Pointer commands
 * work on a flat target record, which MakeDirectTarget may rewrite for compiled code and
 * CMD_RESOLVE_POINTER spells out again. Reads made with ReadParamVariable may share storage with
 * the variable, so their copy flag has to reach DropParamRead.
 */
#include "commands/variables/variable_commands.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "engine/engine.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/strings/pstring_names.h"
#include "foundation/text/text_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr uint8_t kVariableTokenField = 3;
constexpr uint8_t kVariableTokenParameter = 13;
constexpr int32_t kPrefixMax = 80;
constexpr int32_t kCompiledNameMax = 21;
constexpr uint8_t kLocalPrefix[] = "\x01$";

// A variable given by reference (kinds 9, 26, 35 with the given byte set).
bool GivenVariable(const Token* t, VariableRef* ref) {
  // The second byte tells a variable passed by reference from one passed for its value, so callers
  // can treat the two differently.
  return t && t->second != 0 && TokenVariableRef(t, ref);
}

// Removes every process variable whose name begins with prefix: the table
// is sorted by name, so the matches form one run.
void ClearVariableGroup(ConstStringPtr prefix) {
  VariableTable* table = ProcessVariableTable();
  if (!table || !table->entries || table->count <= 0) return;
  int32_t first = -1, last = -1;
  for (int32_t i = 1; i <= table->count; ++i) {
    Str31 name;
    VariableName(VariableEntry(table, i), name);
    // Cutting the name to the prefix's length turns the equality test into a test of beginnings:
    // vTotal is compared as vT when the prefix is vT. An empty prefix cuts all names to nothing,
    // so the whole table is cleared.
    if (name[0] > prefix[0]) name[0] = prefix[0];
    if (ComparePStrTextMode1(name, prefix) == 0) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return;
  for (int32_t i = first; i <= last; ++i) {
    Handle variable = VariableEntry(table, i);
    TaggedValue value;
    ReadVariableValue(variable, &value);
    // The value's storage goes first, since it is reached through the variable's handle that is
    // freed next.
    ClearValue(&value);
    FreeHandle(variable);
  }
  Handle* entries = reinterpret_cast<Handle*>(*table->entries);
  int32_t removed = last - first + 1;
  // Entries are numbered from 1 but stored from 0. With first 3, last 5 and count 8, the three
  // handles of entries 6 to 8 move down to places 3 to 5 and the count becomes 5. The move needs
  // the old count and the old block size, so it comes before both are reduced.
  std::memmove(entries + first - 1, entries + last, size_t(table->count - last) * sizeof(Handle));
  table->count -= removed;
  ResizeHandle(table->entries, table->count * int32_t(sizeof(Handle)));
  NoteVariableTablesChanged();
  // What the last read by name noted may be gone now.
  LanguageState* state = CurrentLanguageState();
  state->foundTable = nullptr;
  state->foundEntry = 0;
}

// A pointer value of the given target, replacing the result's value.
void SetResultPointer(CommandFrame* frame, const uint8_t target[kPointerTargetSize]) {
  if (!frame->result) return;
  // The new handle is made before the old value is cleared, so the result keeps what it had when
  // memory runs out.
  Handle h = AllocHandle(kPointerTargetSize);
  if (!h) return;
  std::memcpy(*h, target, kPointerTargetSize);
  ClearValue(frame->result);
  frame->result->tag = kTagPointer;
  SetValuePointerHandle(frame->result, h);
}

// In compiled code a variable target by name becomes the direct compact
// form when the compiled code knows the variable.
void MakeDirectTarget(uint8_t target[kPointerTargetSize]) {
  const CompiledCommandHooks& hooks = CompiledCommands();
  if (!CompiledModeRunning() || !hooks.findVariable || target[0] != 1) return;
  uint8_t* body = target + 2;
  // Such a body is already a compact reference. A spelled name of the same length begins with a
  // character code above 7, so the two cannot be confused.
  if (body[0] == kCompactRefLength && body[1] <= 7) return;
  Str31 name;
  std::memcpy(name, body, sizeof name);
  // Only this copy is shortened for the lookup; when the variable is not found the target keeps
  // its full name.
  if (name[0] > kCompiledNameMax) name[0] = kCompiledNameMax;
  uint32_t address = 0;
  if (!hooks.findVariable(name, target[1] == kScopeInterprocess, &address)) return;
  // The 32 bytes of the name are wiped, and the element index that follows them in the target is
  // left as it was.
  std::memset(body, 0, 32);
  body[0] = kCompactRefLength;
  body[1] = kCompactRefDirect;
  std::memcpy(body + 2, &address, sizeof address);
}

// The element index written in braces at the end of a pointer's name.
// Answers false when braces are used any other way.
bool SplitElementIndex(StringPtr name, int32_t* element) {
  *element = -1;
  // For aList{12}, open is 6 and close is 9; the digits between give 12 and the name is cut to its
  // first 5 characters.
  int32_t open = 0, close = 0;
  bool inside = false, valid = true;
  for (int32_t i = 1; i <= name[0]; ++i) {
    uint8_t c = name[i];
    if (c == '{') {
      open = i;
      inside = true;
    } else if (c == '}') {
      close = i;
      inside = false;
    } else if (inside && (c < '0' || c > '9')) {
      valid = false;
    }
  }
  // A name without braces is valid and leaves the element at -1, which stands for the whole
  // variable.
  if (open == 0 && close == 0) return true;
  // Refused here are a character other than a digit inside the braces, a closing brace with no
  // opening one, and an opening brace that is not closed after it. The name is still unchanged at
  // this point.
  if (!valid || open == 0 || open > close) return false;
  int64_t n = 0;
  // Digits stop counting once n reaches INT32_MAX. The 64-bit n has room for the one step that may
  // pass it, and the result is then held at INT32_MAX.
  for (int32_t i = open + 1; i < close; ++i) n = n < INT32_MAX ? n * 10 + (name[i] - '0') : n;
  *element = n > INT32_MAX ? INT32_MAX : int32_t(n);
  name[0] = uint8_t(open - 1);
  return true;
}

// Removes a leading interprocess prefix or mark; true when there was one.
bool StripInterprocess(StringPtr name) {
  ConstStringPtr prefix = InterprocessPrefix();
  int32_t cut = 0;
  // The one-byte mark is tried before the spelled prefix; an empty prefix is never taken as a
  // match.
  if (name[0] >= 1 && name[1] == kInterprocessMark) {
    cut = 1;
  } else if (prefix[0] > 0 && name[0] >= prefix[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0) {
    cut = prefix[0];
  } else {
    return false;
  }
  std::memmove(name + 1, name + 1 + cut, size_t(name[0] - cut));
  name[0] = uint8_t(name[0] - cut);
  return true;
}

void AppendPString(StringPtr to, ConstStringPtr from) {
  int32_t n = from[0];
  // The length byte holds at most 255, so what does not fit is cut off: 10 characters added to 250
  // leave 5 of them.
  if (to[0] + n > 255) n = 255 - to[0];
  std::memcpy(to + 1 + to[0], from + 1, size_t(n));
  to[0] = uint8_t(to[0] + n);
}

void AssignNamedResults(CommandFrame* frame, ConstStringPtr name, int32_t number, int32_t field) {
  VariableRef ref;
  // Each output is optional: a parameter that is no variable given by reference is skipped and the
  // others are still set.
  if (GivenVariable(CommandParamToken(frame, 2), &ref)) AssignPStringToVariableRef(&ref, name);
  if (GivenVariable(CommandParamToken(frame, 3), &ref)) AssignLongintToVariable(&ref, number);
  if (GivenVariable(CommandParamToken(frame, 4), &ref)) AssignLongintToVariable(&ref, field);
}

uint8_t ElementType(uint8_t arrayTag) {
  switch (arrayTag) {
    case kTagRealArray: return kTagReal;
    case kTagIntegerArray: return kTagInteger;
    case kTagLongintArray: return kTagLongint;
    case kTagDateArray: return kTagDate;
    case kTagTextArray: return kTagText;
    case kTagPictureArray: return 3;  // the picture field type
    case kTagPointerArray: return kTagPointer;
    case kTagFixedStringArray: return kTagFixedString;
    case kTagBooleanArray: return kTagBoolean;
    default: return arrayTag;
  }
}

}  // namespace

void CMD_CLEAR_VARIABLE(CommandFrame* frame) {
  Token* t = CommandParamToken(frame, 1);
  VariableRef ref;
  // A variable given by reference is cleared itself; any other parameter is taken as text, the
  // beginning of the names to remove.
  if (GivenVariable(t, &ref)) {
    TaggedValue* current = &CurrentLanguageState()->currentValue;
    bool copy = ReadParamVariable(&ref, current);
    // The read shares the whole variable here, so it is dropped with false and nothing of it is
    // released.
    if (ref.element != -1 && !copy) {  // an element of a non-array (52 reported)
      DropParamRead(current, false);
      return;
    }
    TaggedValue cleared;
    MakeUndefinedValue(&cleared);
    if (ref.element != -1 && !IsArrayTag(current->tag)) {
      // An element cannot be undefined: it becomes the empty value of its type.
      int16_t length = current->tag == kTagFixedString ? int16_t(ValueStringLength(current)) : 0;
      TaggedValue none;
      MakeUndefinedValue(&none);
      ConvertToDeclaredType(&none, current->tag, length, &cleared);
    }
    // The old value is released by hand because storing through the reference does not do it.
    ClearValue(current);
    SetVariableByRef(&ref, &cleared);
    return;
  }
  TaggedValue* v = CommandParamValue(frame, 1);
  if (!v) return;
  Str255 prefix;
  GetValueAlpha(v, prefix);
  if (prefix[0] > kPrefixMax) prefix[0] = kPrefixMax;
  ClearVariableGroup(prefix);
}

void CMD_COUNT_PARAMETERS(CommandFrame* frame) {
  MethodContext* context = frame->savedContext;
  // The count belongs to the method that called the command; without such a context, or with a
  // negative count, the answer is 0.
  int16_t count = context ? context->parameterCount : 0;
  SetResultLong(frame, count < 0 ? 0 : count);
}

void CMD_SIZE_OF_ARRAY(CommandFrame* frame) {
  VariableRef ref;
  if (!TokenVariableRef(CommandParamToken(frame, 1), &ref)) return;
  TaggedValue value;
  bool copy = ReadParamVariable(&ref, &value);
  bool array = value.tag >= kTagArray2D && value.tag <= kTagBooleanArray;
  int32_t count = array ? ValueArrayCount(&value) : 0;
  // The count and the array test are taken before the drop, as the value may not be used after it;
  // the error is raised only when the read has been given up.
  DropParamRead(&value, copy);
  if (!array) {
    RaiseCommandError(kErrNotArray, frame);
    return;
  }
  SetResultLong(frame, count);
}

void CMD_TYPE(CommandFrame* frame) {
  Token* t = CommandParamToken(frame, 1);
  if (!t) return;
  if (t->kind == kVariableTokenField) {
    Handle descriptor = nullptr;
    RecordBuffer* record = nullptr;
    int16_t field = ResolveFieldRef(t, &descriptor, &record, &field);
    SetResultLong(frame, field > 0 ? FieldTypeOf(descriptor, field) : kTagUndefined);
    return;
  }
  if (t->kind == kVariableTokenParameter) {
    int16_t number = TokenNumber(*t);
    // The sign is dropped, so -2 asks for parameter 2. Number 0 and a missing slot both answer the
    // undefined tag.
    if (number < 0) number = int16_t(-number);
    MethodContext* context = frame->savedContext;
    TaggedValue* slot = context ? ContextParameter(context, number) : nullptr;
    SetResultLong(frame, slot && number >= 1 ? slot->tag : kTagUndefined);
    return;
  }
  VariableRef ref;
  if (!TokenVariableRef(t, &ref)) return;
  int32_t element = ref.element;
  // The whole variable is read even when an element is named: this copies nothing, and an index on
  // a variable that is no array reports no error. The shared value must not be cleared here.
  ref.element = -1;
  TaggedValue value;
  GetVariableByRef(&ref, &value);
  uint8_t type = value.tag;
  if (element != -1 && type >= kTagRealArray && type <= kTagBooleanArray) type = ElementType(type);
  if (type == kTagPicture) type = 3;
  SetResultLong(frame, type);
}

void CMD_GET_POINTER(CommandFrame* frame) {
  TaggedValue* v = CommandParamValue(frame, 1);
  if (!v) return;
  Str255 name;
  if (v->tag == kTagFixedString) {
    std::memcpy(name, ValueString(v), size_t(ValueString(v)[0]) + 1);
  } else {
    GetValueAlpha(v, name);
  }
  // The cut comes before the braces are read, so a name that keeps its opening brace but loses the
  // closing one to the limit counts as badly written.
  if (name[0] > kVariableNameMax) name[0] = kVariableNameMax;
  int32_t element = -1;
  Str255 whole;
  std::memcpy(whole, name, size_t(name[0]) + 1);
  // After the error the command goes on with the whole text as the name, braces included, and no
  // element.
  if (!SplitElementIndex(name, &element)) {
    RaiseCommandError(kErrBadPointerName, frame);
    std::memcpy(name, whole, size_t(whole[0]) + 1);
    element = -1;
  }
  int16_t scope = StripInterprocess(name) ? kScopeInterprocess : kScopeProcess;
  if (!frame->result) return;
  ClearValue(frame->result);
  if (!MakeVariablePointer(frame->result, scope, name, element)) return;
  Handle h = ValuePointerHandle(frame->result);
  if (h) MakeDirectTarget(reinterpret_cast<uint8_t*>(*h));
}

void CMD_SELF(CommandFrame* frame) {
  uint8_t target[kPointerTargetSize];
  // A copy is taken because MakeDirectTarget may rewrite it, and the block's own target has to
  // stay as it is.
  std::memcpy(target, CurrentCommandBlock()->selfTarget, sizeof target);
  MakeDirectTarget(target);
  SetResultPointer(frame, target);
}

void CMD_IS_NIL_POINTER(CommandFrame* frame) {
  TaggedValue* v = CommandParamValue(frame, 1);
  SetResultBoolean(frame, !v || IsNilPointer(v));
}

void CMD_RESOLVE_POINTER(CommandFrame* frame) {
  static const uint8_t kEmpty[1] = {0};
  TaggedValue* v = CommandParamValue(frame, 1);
  uint8_t target[kPointerTargetSize];
  // Whatever is not a pointer with a target still sets the outputs, to an empty name and two
  // zeros, so old values do not remain in them.
  if (!v || v->tag != kTagPointer || !GetPointerTarget(v, target)) {
    AssignNamedResults(frame, kEmpty, 0, 0);
    return;
  }
  int32_t element;
  // Byte 0 of the target tells a field (0) from a variable, byte 1 holds the scope, the name or
  // the field and table numbers start at 2, and the element index is at 34. The numbers are copied
  // out with memcpy because they need not be aligned.
  std::memcpy(&element, target + 34, sizeof element);
  if (target[0] == 0) {
    int16_t field, table;
    std::memcpy(&field, target + 2, sizeof field);
    std::memcpy(&table, target + 4, sizeof table);
    // For a field the second output receives the table number, where a variable's element index
    // would go.
    AssignNamedResults(frame, kEmpty, table, field);
    return;
  }
  Str255 name;
  std::memcpy(name, target + 2, 32);
  if (name[0] > kVariableNameMax) name[0] = kVariableNameMax;
  const CompiledCommandHooks& hooks = CompiledCommands();
  if (name[0] == kCompactRefLength && name[1] <= 7) {
    Str255 spelled;
    spelled[0] = 0;
    if (CompiledModeRunning() && hooks.variableName && hooks.variableName(name, spelled))
      std::memcpy(name, spelled, size_t(spelled[0]) + 1);
  }
  Str255 full;
  full[0] = 0;
  // The scope is spelled in front of the name: a local variable count is answered as $count, while
  // a process variable stays bare.
  if (target[1] == kScopeLocal) AppendPString(full, kLocalPrefix);
  if (target[1] == kScopeInterprocess) AppendPString(full, InterprocessPrefix());
  AppendPString(full, name);
  AssignNamedResults(frame, full, element, 0);
}

void RegisterVariableCommands() {
  SetCommandImplementation(89, CMD_CLEAR_VARIABLE);
  SetCommandImplementation(259, CMD_COUNT_PARAMETERS);
  SetCommandImplementation(274, CMD_SIZE_OF_ARRAY);
  SetCommandImplementation(295, CMD_TYPE);
  SetCommandImplementation(304, CMD_GET_POINTER);
  SetCommandImplementation(308, CMD_SELF);
  SetCommandImplementation(315, CMD_IS_NIL_POINTER);
  SetCommandImplementation(394, CMD_RESOLVE_POINTER);
}
