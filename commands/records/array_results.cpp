#include "commands/records/array_results.h"

#include "commands/dispatch/command_parameters.h"
#include "foundation/memory/tagged_value.h"
#include "language/language.h"

namespace {

bool IsResultTextArrayTag(uint8_t tag) { return tag == kTagTextArray || tag == kTagFixedStringArray; }
bool NumberArrayTag(uint8_t tag) {
  return tag == kTagRealArray || tag == kTagIntegerArray || tag == kTagLongintArray;
}

// The variable's array emptied, or a new one of the element kind.
bool EmptyArrayOf(const Token* token, VariableRef* ref, TaggedValue* value, bool text) {
  if (!TokenVariableRef(token, ref)) return false;
  ref->element = -1;
  GetVariableByRef(ref, value);
  if (text ? IsResultTextArrayTag(value->tag) : NumberArrayTag(value->tag)) {
    if (text) ResetTextArrayValue(value);
    else ResetNumberArrayValue(value);
    return true;
  }
  // The read shares the variable's handles: it is dropped, not released
  // (the store releases the old value).
  MakeUndefinedValue(value);
  return DeclareArray(value, text ? kTagText : kTagLongint, 0, true, 0);
}

}  // namespace

bool StoreTextArrayParam(const Token* token, const std::vector<std::string>& texts) {
  VariableRef ref;
  TaggedValue array;
  if (!EmptyArrayOf(token, &ref, &array, true)) return false;
  for (const std::string& s : texts) {
    Str255 text;
    text[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::copy(s.begin(), s.begin() + text[0], text + 1);
    ValueArrayAppendText(&array, text);
  }
  SetVariableByRef(&ref, &array);
  return true;
}

bool StoreNumberArrayParam(const Token* token, const std::vector<int32_t>& numbers) {
  VariableRef ref;
  TaggedValue array;
  if (!EmptyArrayOf(token, &ref, &array, false)) return false;
  for (int32_t n : numbers) ValueArrayAppendNumber(&array, n);
  SetVariableByRef(&ref, &array);
  return true;
}
