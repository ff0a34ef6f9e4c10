#include "commands/dispatch/array_parameters.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/dispatch_command.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/error_reporting.h"
#include "framework/core/values/value_cells.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// The text routines build a new array in the process's work value and
// replace the variable only when it is stored, so that a failure leaves the
// variable as it was. The value read before (shared with the variable, or a
// copy of an element) waits here until then; one parameter at a time, and
// nothing yields between the calls of one command.
struct TextFill {
  TaggedValue old;
  bool oldCopy = false;   // old is an element copy of ours
  bool rebuilt = false;   // the work value is new; old waits for the store
  bool workCopy = false;  // without a rebuild: the work value is our copy
};
TextFill gFill;

TaggedValue* Work() { return &CurrentCommandBlock()->arrayWork; }

bool TextArrayTag(uint8_t tag) { return tag == kTagTextArray || tag == kTagFixedStringArray; }
bool NumericArrayTag(uint8_t tag) {
  return tag == kTagRealArray || tag == kTagIntegerArray || tag == kTagLongintArray;
}

// Notes the parameter's element index and scope and gives its reference.
bool NotedRef(CommandFrame* frame, int16_t n, VariableRef* ref) {
  if (!TokenVariableRef(CommandParamToken(frame, n), ref)) return false;
  CommandProcessBlock* block = CurrentCommandBlock();
  block->arrayElement = ref->element;
  block->arrayScope = ref->scope;
  return true;
}

// A value that cannot become the array asked for: in compiled code the
// language may turn a declared value into an empty array of its kind.
bool NeedsArrayError(TaggedValue* value, bool (*fits)(uint8_t)) {
  if (fits(value->tag)) return false;
  if (!CompiledModeRunning()) return false;
  if (InitArrayValue(value) && fits(value->tag)) return false;
  return true;
}

int16_t FixedWidth(const TaggedValue* value) {
  Handle h = ValueArrayElements(value);
  if (!h || HandleByteSize(h) < 2) return 0;
  int16_t w;
  std::memcpy(&w, *h, sizeof w);
  return w;
}

uint8_t* TextSlot(TaggedValue* array, int32_t element) {
  Handle h = ValueArrayElements(array);
  if (!h || element < 0 || element > ValueArrayCount(array)) return nullptr;
  if (array->tag == kTagFixedStringArray) {
    int16_t w = FixedWidth(array);
    int64_t at = 2 + int64_t(element) * w;
    if (w <= 0 || at + w > HandleByteSize(h)) return nullptr;
    return reinterpret_cast<uint8_t*>(*h) + at;
  }
  int64_t at = int64_t(element) * kTextElementSize;
  if (at + kTextElementSize > HandleByteSize(h)) return nullptr;
  return reinterpret_cast<uint8_t*>(*h) + at;
}

// Stores a text into an element: cut to the slot's width in a fixed-width
// array, a new handle of its own in a text array.
void PutText(TaggedValue* array, int32_t element, ConstStringPtr text) {
  uint8_t* slot = TextSlot(array, element);
  if (!slot) return;
  if (array->tag == kTagFixedStringArray) {
    int32_t max = FixedWidth(array) - 1;
    int32_t n = text[0] > max ? max : text[0];
    slot[0] = uint8_t(n);
    std::memcpy(slot + 1, text + 1, size_t(n));
    return;
  }
  Handle h = AllocHandle(text[0]);
  if (!h) {
    EngineError = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    return;
  }
  std::memcpy(*h, text + 1, text[0]);
  Handle previous = TextElementHandle(slot);
  if (previous) FreeHandle(previous);
  SetTextElement(slot, text[0], h);
}

void ForgetOld() {
  if (gFill.rebuilt) DropParamRead(&gFill.old, gFill.oldCopy);
  gFill.rebuilt = false;
}

}  // namespace

int32_t GetTextArrayParam(CommandFrame* frame, int16_t n) {
  VariableRef ref;
  gFill = TextFill{};
  MakeUndefinedValue(Work());
  if (!NotedRef(frame, n, &ref)) return -1;
  gFill.workCopy = ReadParamVariable(&ref, Work());
  if (TextArrayTag(Work()->tag)) return ValueArrayCount(Work());
  DropParamRead(Work(), gFill.workCopy);
  return -1;
}

void GetTextArrayElement(int32_t element, StringPtr text) {
  text[0] = 0;
  TaggedValue* work = Work();
  uint8_t* slot = TextArrayTag(work->tag) ? TextSlot(work, element) : nullptr;
  if (!slot) return;
  if (work->tag == kTagFixedStringArray) {
    int32_t n = slot[0] > FixedWidth(work) - 1 ? FixedWidth(work) - 1 : slot[0];
    std::memcpy(text + 1, slot + 1, size_t(n));
    text[0] = uint8_t(n);
    return;
  }
  Handle h = TextElementHandle(slot);
  if (!h) return;
  int32_t n = TextElementLength(slot);
  if (n > HandleByteSize(h)) n = HandleByteSize(h);
  if (n > 255) n = 255;
  std::memcpy(text + 1, *h, size_t(n));
  text[0] = uint8_t(n);
}

void SizeTextArrayParam(CommandFrame* frame, int16_t n, int32_t count) {
  VariableRef ref;
  gFill = TextFill{};
  MakeUndefinedValue(Work());
  if (count < 0) count = 0;
  if (!NotedRef(frame, n, &ref)) return;
  gFill.oldCopy = ReadParamVariable(&ref, &gFill.old);
  gFill.rebuilt = true;
  if (ref.element != -1 && !gFill.oldCopy) {  // an element of a non-array (52 reported)
    ForgetOld();
    return;
  }
  if (NeedsArrayError(&gFill.old, TextArrayTag)) RaiseCommandError(kErrArrayNeeded, frame);
  if (LastRuntimeError) {
    ForgetOld();
    return;
  }
  bool fixed = gFill.old.tag == kTagFixedStringArray;
  int16_t width = fixed ? FixedWidth(&gFill.old) : 0;
  if (fixed && width <= 0) fixed = false;
  int64_t bytes = fixed ? int64_t(count + 1) * width + 2 : int64_t(count + 1) * kTextElementSize;
  Handle h = bytes <= INT32_MAX ? AllocZeroedHandle(int32_t(bytes)) : nullptr;
  if (!h) {
    ForgetOld();
    return;
  }
  if (fixed) std::memcpy(*h, &width, sizeof width);
  TaggedValue* work = Work();
  work->tag = fixed ? kTagFixedStringArray : kTagTextArray;
  SetValueArrayCount(work, count);
  SetValueArrayElements(work, h);
  SetValueArrayCurrent(work, 0);
}

void AppendTextArrayElement(ConstStringPtr text) {
  TaggedValue* work = Work();
  if (EngineError || LastRuntimeError || !TextArrayTag(work->tag)) return;
  Handle h = ValueArrayElements(work);
  if (!h) return;
  int32_t count = ValueArrayCount(work);
  int64_t bytes = work->tag == kTagFixedStringArray ? int64_t(count + 2) * FixedWidth(work) + 2
                                                    : int64_t(count + 2) * kTextElementSize;
  if (bytes > INT32_MAX) {
    EngineError = -108;
    return;
  }
  int32_t before = HandleByteSize(h);
  ResizeHandle(h, int32_t(bytes));
  if (HandleByteSize(h) != bytes) {
    EngineError = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    return;
  }
  if (bytes > before) std::memset(*h + before, 0, size_t(bytes - before));
  SetValueArrayCount(work, count + 1);
  PutText(work, count + 1, text);
}

void SetTextArrayElement(int32_t element, ConstStringPtr text) {
  TaggedValue* work = Work();
  if (!TextArrayTag(work->tag) || text[0] == 0) return;
  PutText(work, element, text);
}

void StoreTextArrayParam(CommandFrame* frame, int16_t n) {
  TaggedValue* work = Work();
  VariableRef ref;
  bool named = TokenVariableRef(CommandParamToken(frame, n), &ref);
  CommandProcessBlock* block = CurrentCommandBlock();
  ref.element = block->arrayElement;
  ref.scope = block->arrayScope;
  bool ownWork = gFill.rebuilt || gFill.workCopy;
  if (EngineError || !named || !TextArrayTag(work->tag)) {
    DropParamRead(work, ownWork);
    ForgetOld();
    if (EngineError) RaiseError(kErrArrayBuild, EngineError);
    return;
  }
  if (gFill.rebuilt) {
    // The variable lets go of its old value (shared), or it was our copy.
    ClearValue(&gFill.old);
    gFill.rebuilt = false;
  }
  SetVariableByRef(&ref, work);
  work->tag = kTagUndefined;
}

int32_t GetNumericArrayParam(CommandFrame* frame, int16_t n, TaggedValue* value) {
  VariableRef ref;
  TaggedValue local;
  TaggedValue* v = value ? value : &local;
  MakeUndefinedValue(v);
  if (!NotedRef(frame, n, &ref)) return -1;
  bool copy = ReadParamVariable(&ref, v);
  int32_t count = NumericArrayTag(v->tag) ? ValueArrayCount(v) : -1;
  if (!value || count < 0) DropParamRead(v, copy);
  return count;
}

OSErr SizeNumericArrayParam(CommandFrame* frame, int16_t n, int32_t count, TaggedValue* value) {
  VariableRef ref;
  MakeUndefinedValue(value);
  if (count < 0) count = 0;
  if (!NotedRef(frame, n, &ref)) return 1;
  TaggedValue old;
  bool copy = ReadParamVariable(&ref, &old);
  if (ref.element != -1 && !copy) return 1;  // an element of a non-array (52 reported)
  if (NeedsArrayError(&old, NumericArrayTag)) RaiseCommandError(kErrArrayNeeded, frame);
  if (LastRuntimeError) {
    DropParamRead(&old, copy);
    return 1;
  }
  uint8_t tag = NumericArrayTag(old.tag) ? old.tag : kTagRealArray;
  int32_t size = ArrayElementSize(tag, 0);
  int64_t bytes = int64_t(count + 1) * size;
  Handle h = bytes <= INT32_MAX ? AllocZeroedHandle(int32_t(bytes)) : nullptr;
  if (!h) {
    DropParamRead(&old, copy);
    return 1;
  }
  // The new array replaces the old one in the variable at once: the value
  // and the variable then share it, and a caller that stops half-way leaves
  // a sound (partly filled) array behind.
  ClearValue(&old);
  value->tag = tag;
  SetValueArrayCount(value, count);
  SetValueArrayElements(value, h);
  SetValueArrayCurrent(value, 0);
  if (ref.element == -1) {
    TaggedValue stored = *value;
    SetVariableByRef(&ref, &stored);
  }
  return (EngineError || LastRuntimeError) ? 1 : 0;
}

int32_t GetNumericArrayElement(const TaggedValue* value, int32_t element) {
  return TruncateToLong(ValueArrayGetNumber(value, element));
}

void SetNumericArrayElement(TaggedValue* value, int32_t element, int32_t number) {
  Handle h = ValueArrayElements(value);
  if (!NumericArrayTag(value->tag) || !h || element < 0 || element > ValueArrayCount(value)) return;
  int32_t size = ArrayElementSize(value->tag, 0);
  if (int64_t(element + 1) * size > HandleByteSize(h)) return;
  char* at = *h + int64_t(element) * size;
  if (value->tag == kTagLongintArray) {
    std::memcpy(at, &number, sizeof number);
  } else if (value->tag == kTagIntegerArray) {
    int16_t low = int16_t(number);
    std::memcpy(at, &low, sizeof low);
  } else {
    double x = number;
    std::memcpy(at, &x, sizeof x);
  }
}

void StoreNumericArrayParam(CommandFrame* frame, int16_t n, TaggedValue* value) {
  VariableRef ref;
  if (!NotedRef(frame, n, &ref)) return;
  SetVariableByRef(&ref, value);
}
