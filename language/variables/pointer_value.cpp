/*
 * Builds pointer values and follows them to the variable they name. The makers fill a zeroed byte
 * block and MakePointer copies it into a new handle; readers get it back through GetPointerTarget,
 * which checks tag and size. Variable access then turns the block into a VariableRef and goes
 * through the by-reference routines, so it also changes the scope and indexes noted in the process
 * state.
 */
#include "language/variables/pointer_value.h"

#include <cstring>

#include "foundation/foundation.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_refs.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kBodyOffset = 2;
constexpr int32_t kElementOffset = 34;

// The value is undefined until the handle exists, so a failed allocation leaves nothing to
// release.
bool MakePointer(TaggedValue* value, const uint8_t target[kPointerTargetSize]) {
  std::memset(value, 0, sizeof *value);
  value->tag = kTagUndefined;
  Handle h = MemNewHandle(kPointerTargetSize);
  if (!h) return false;
  std::memcpy(*h, target, kPointerTargetSize);
  value->tag = kTagPointer;
  SetValuePointerHandle(value, h);
  return true;
}

uint16_t Word(const uint8_t* p) {
  uint16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

}  // namespace

bool MakeVariablePointer(TaggedValue* value, int16_t scope, ConstStringPtr name, int32_t element) {
  uint8_t target[kPointerTargetSize] = {};
  target[0] = 1;
  target[1] = uint8_t(scope);
  // A name of 40 characters is cut to 31: its length goes to offset 2 and its characters to 3
  // through 33, just below the element index at 34.
  uint8_t n = name[0] > 31 ? 31 : name[0];
  target[kBodyOffset] = n;
  std::memcpy(target + kBodyOffset + 1, name + 1, n);
  std::memcpy(target + kElementOffset, &element, 4);
  return MakePointer(value, target);
}

bool MakeFieldPointer(TaggedValue* value, int16_t table, int16_t field) {
  uint8_t target[kPointerTargetSize] = {};
  std::memcpy(target + kBodyOffset, &field, 2);
  std::memcpy(target + kBodyOffset + 2, &table, 2);
  int32_t whole = -1;
  std::memcpy(target + kElementOffset, &whole, 4);
  return MakePointer(value, target);
}

bool MakeSubfieldPointer(TaggedValue* value, int16_t table, int16_t field, int16_t subfield) {
  uint8_t target[kPointerTargetSize] = {};
  // The words land at offsets 2, 4, 6 and 8, with field before table although the parameters come
  // the other way round.
  const int16_t words[4] = {field, table, 1, subfield};
  std::memcpy(target + kBodyOffset, words, sizeof words);
  int32_t whole = -1;
  std::memcpy(target + kElementOffset, &whole, 4);
  return MakePointer(value, target);
}

bool GetPointerTarget(const TaggedValue* value, uint8_t target[kPointerTargetSize]) {
  if (value->tag != kTagPointer) return false;
  Handle h = ValuePointerHandle(value);
  // The size check comes before the copy, which reads the full target size from the block.
  if (!h || HandleByteSize(h) < kPointerTargetSize) return false;
  std::memcpy(target, *h, kPointerTargetSize);
  return true;
}

bool IsNilPointer(const TaggedValue* value) {
  uint8_t target[kPointerTargetSize];
  if (!GetPointerTarget(value, target)) return true;
  if (target[0]) return target[kBodyOffset] == 0;
  // Both words must be 0: field 0 of table 5 is not nil.
  return Word(target + kBodyOffset) == 0 && Word(target + kBodyOffset + 2) == 0;
}

bool PointerVariableRef(const TaggedValue* value, VariableRef* ref) {
  uint8_t target[kPointerTargetSize];
  if (!GetPointerTarget(value, target) || !target[0] || target[kBodyOffset] == 0) return false;
  std::memset(ref, 0, sizeof *ref);
  std::memcpy(ref->body, target + kBodyOffset, kVariableRefBodySize);
  // The length byte comes from stored data, so it is limited again to what the 32-byte body can
  // hold.
  if (ref->body[0] > 31) ref->body[0] = 31;
  std::memcpy(&ref->element, target + kElementOffset, 4);
  // A target has no place for a second index, so the reference names none.
  ref->secondIndex = -1;
  ref->scope = target[1] == kScopeLocal || target[1] == kScopeInterprocess ? target[1] : kScopeProcess;
  return true;
}

bool GetPointedVariable(const TaggedValue* pointer, TaggedValue* value) {
  VariableRef ref;
  if (!PointerVariableRef(pointer, &ref)) {
    std::memset(value, 0, sizeof *value);
    value->tag = kTagUndefined;
    return false;
  }
  GetVariableByRef(&ref, value);
  return true;
}

// The value is used up on both paths: released here when there is no variable, otherwise handed to
// SetVariableByRef.
bool SetPointedVariable(const TaggedValue* pointer, TaggedValue* value) {
  VariableRef ref;
  if (!PointerVariableRef(pointer, &ref)) {
    ClearValue(value);
    return false;
  }
  SetVariableByRef(&ref, value);
  return true;
}
