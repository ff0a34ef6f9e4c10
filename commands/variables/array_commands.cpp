/*
 * Implements the commands that declare, copy, resize, search and sort array variables. A command
 * reads the variable a token names into a HeldVariable, works on the value inside it, and then
 * ends the hold with either StoreHeldVariable, which writes the value back, or DropHeldVariable,
 * which leaves the variable alone. That pairing has to hold on error paths too, so holds are
 * generally dropped before an error is raised. The typed declarations all run through
 * DeclareArrayCommand, insertion and deletion through ChangeElements, and both sort commands end
 * in SortAndStore, which takes over the holds it is given.
 */
#include "commands/variables/array_commands.h"

#include <algorithm>
#include <vector>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/variables/held_variable.h"
#include "commands/variables/truncated_param.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/real_math.h"
#include "language/language.h"
#include "foundation/memory/array_elements.h"
#include "platform/base/errors.h"

namespace {

// Fixed-string arrays are compared by element size as well as tag, so two string arrays whose
// lengths need different element sizes count as different kinds.
bool SameArrayKind(const TaggedValue* value, uint8_t tag, int16_t stringLength) {
  return value->tag == tag &&
         (tag != kTagFixedStringArray || StringElementSize(value) == FixedStringElementSize(stringLength));
}

// Declares or resizes `value` as an array of `tag` with `size` elements, or,
// with a second size of 0 or more, as a two-dimensional array of `size` rows
// of that many elements each. 0 or the memory error; after an error the
// value is undefined.
int16_t DeclareArrayValue(TaggedValue* value, uint8_t tag, int16_t stringLength, int32_t size,
                          int32_t secondSize) {
  if (secondSize < 0) return ResizeArrayValue(value, tag, size, stringLength);
  int16_t error = ResizeArrayValue(value, kTagArray2D, size, 0);
  // Row 0 is sized like the others, so the loop runs to size inclusive: size 3 with secondSize 4
  // prepares rows 0 to 3, each with 4 elements.
  for (int32_t i = 0; error == 0 && i <= size; ++i) {
    uint8_t* entry = ElementAddress(value, i);
    if (entry == nullptr) {
      error = qzerr::kMemFull;
      break;
    }
    TaggedValue row = LoadRow(entry);
    // The row is resized as a local value and written back to its entry even when the resize
    // fails, so the entry matches the row before ClearValue releases the whole array.
    error = ResizeArrayValue(&row, tag, secondSize, stringLength);
    StoreRow(entry, row);
  }
  // A failure halfway leaves some rows sized and others not; clearing the value keeps such a
  // partial array from reaching the variable.
  if (error != 0) ClearValue(value);
  return error;
}

// The array is parameter `first`, its size the next one and the optional
// size of the second dimension the one after.
void DeclareArrayCommand(CommandFrame* frame, uint8_t tag, int16_t stringLength, int16_t first) {
  const Token* token = CommandParamToken(frame, first);
  if (!IsVariableToken(token) || frame->count < first + 1) return;
  const int32_t size = TruncatedLongParam(frame, int16_t(first + 1));
  // A negative first size is ignored without an error and the variable keeps its contents.
  if (size < 0) return;
  const bool twoDimensions = frame->count >= first + 2;
  // -1 is reserved to mean one dimension, so a given second size is raised to at least 0: a second
  // size of -5 still declares a two-dimensional array, with empty rows.
  const int32_t secondSize = twoDimensions ? std::max(TruncatedLongParam(frame, int16_t(first + 2)), 0) : -1;
  HeldVariable held;
  if (!ReadHeldVariable(token, &held)) return;
  const bool sameKind = twoDimensions ? held.value.tag == kTagArray2D : SameArrayKind(&held.value, tag, stringLength);
  // An undefined variable may take any array type even in compiled mode; only a variable that
  // already holds something else is refused.
  if (CompiledModeRunning() && held.value.tag != kTagUndefined && !sameKind) {
    // A compiled variable keeps its type.
    DropHeldVariable(&held);
    RaiseCommandError(kErrArrayNeeded, frame);
    return;
  }
  const int16_t error = DeclareArrayValue(&held.value, tag, stringLength, size, secondSize);
  // The store also runs after a failure: it ends the hold and makes the variable undefined, as
  // DeclareArrayValue left the value.
  StoreHeldVariable(&held);
  if (error != 0) RaiseError(kMessageArrayMemory, error);
}

// Reads the array that parameter n names; false (error `code` raised,
// nothing held) when it is no array.
bool ReadArrayParam(CommandFrame* frame, int16_t n, int16_t code, HeldVariable* held) {
  // When ReadHeldVariable fails there is no hold to end, so this path raises the error without a
  // drop, unlike the one below for a variable that is not an array.
  if (!ReadHeldVariable(CommandParamToken(frame, n), held)) {
    RaiseCommandError(code, frame);
    return false;
  }
  if (IsArrayTag(held->value.tag)) return true;
  DropHeldVariable(held);
  RaiseCommandError(code, frame);
  return false;
}

void DropAll(std::vector<HeldVariable>& arrays) {
  for (HeldVariable& held : arrays) DropHeldVariable(&held);
}

// Sorts the held arrays by the criteria and stores them back; a failure
// (message 68) leaves every array as it was. A variable named twice shares
// its storage with itself: it is sorted and stored once, or the permutation
// would be applied to it twice.
void SortAndStore(std::vector<HeldVariable>& arrays, std::vector<ArraySortCriterion> criteria) {
  // These pointers lead into the elements of arrays, so that vector must not grow or shrink until
  // the sort is done.
  std::vector<TaggedValue*> values;
  std::vector<int16_t> slot(arrays.size());
  std::vector<bool> repeated(arrays.size(), false);
  for (size_t i = 0; i < arrays.size(); ++i) {
    // Shared storage is what reveals a repeated variable. For parameters A, B, A the values are A
    // and B and the slots are 0, 1, 0. Arrays without storage are never treated as repeats.
    const Handle storage = ValueArrayElements(&arrays[i].value);
    slot[i] = int16_t(values.size());
    for (size_t j = 0; j < values.size(); ++j) {
      if (storage != nullptr && ValueArrayElements(values[j]) == storage) {
        slot[i] = int16_t(j);
        repeated[i] = true;
      }
    }
    if (!repeated[i]) values.push_back(&arrays[i].value);
  }
  // Criteria arrive numbered by position in arrays and are renumbered to positions in values; in
  // the A, B, A case a criterion on array 2 becomes one on array 0. The criteria are a by-value
  // parameter, so the caller's list is unchanged.
  for (ArraySortCriterion& c : criteria) c.array = slot[size_t(c.array)];
  const int16_t error =
      SortArrays(values.data(), int16_t(values.size()), criteria.data(), int16_t(criteria.size()));
  if (error != 0) {
    DropAll(arrays);
    RaiseError(kMessageArrayCopy, error);
    return;
  }
  for (size_t i = 0; i < arrays.size(); ++i) {
    // A repeat only has its extra hold released; the first hold of the same storage carries the
    // sorted value back.
    if (repeated[i]) DropHeldVariable(&arrays[i]);
    else StoreHeldVariable(&arrays[i]);
  }
}

// Which values a search may look for in an array of this tag; arrays not
// listed are searched for anything. Alpha counts as text: constants of the
// language arrive as alpha.
bool ValueSuitsArray(uint8_t arrayTag, uint8_t valueTag) {
  switch (arrayTag) {
    case kTagRealArray:
    case kTagIntegerArray:
    case kTagLongintArray:
      return valueTag == kTagReal || valueTag == kTagLongint;
    case kTagTextArray:
    case kTagFixedStringArray:
      return valueTag == kTagText || valueTag == kTagFixedString || valueTag == kTagAlpha;
    case kTagDateArray: return valueTag == kTagDate;
    case kTagPointerArray: return valueTag == kTagPointer;
    case kTagBooleanArray: return valueTag == kTagBoolean;
    default: return true;
  }
}

// Direction keywords arrive as operator tokens; one whose second field is 0 counts as not given.
bool IsGivenKeyword(const Token* token) { return token != nullptr && token->kind == kTokenOperator && token->second != 0; }

constexpr uint8_t kAscending = kOpGreater;
constexpr uint8_t kDescending = kOpLess;

// First form: a pointer array and an array of directions (1 ascending, -1
// descending, 0 carried along).
void MultiSortByPointers(CommandFrame* frame, HeldVariable* pointers) {
  HeldVariable directions;
  bool read = ReadHeldVariable(CommandParamToken(frame, 2), &directions);
  // A failed read is given the undefined tag, so it falls into the not-numeric error below and the
  // size comparison never touches an unread value.
  const uint8_t tag = read ? directions.value.tag : kTagUndefined;
  int16_t error = 0;
  if (tag != kTagRealArray && tag != kTagIntegerArray && tag != kTagLongintArray)
    error = kErrDirectionsNotNumeric;
  else if (ValueArraySize(&directions.value) != ValueArraySize(&pointers->value))
    error = kErrArraySizesDiffer;
  const int32_t count = ValueArraySize(&pointers->value);
  std::vector<HeldVariable> arrays;
  std::vector<ArraySortCriterion> criteria;
  for (int32_t i = 1; error == 0 && i <= count; ++i) {
    const double d = ValueArrayGetNumber(&directions.value, i);
    if (d != 1 && d != -1 && d != 0) {
      error = kErrBadDirection;
      break;
    }
    TaggedValue pointer;
    GetArrayElement(&pointers->value, i, -1, &pointer);
    VariableRef ref;
    const bool named = PointerVariableRef(&pointer, &ref);
    // The variable reference has been extracted by now, so the fetched pointer element can be
    // released before the array it names is read.
    ClearValue(&pointer);
    HeldVariable held;
    const bool read = named && ReadHeldVariableRef(&ref, &held);
    if (!read || !IsArrayTag(held.value.tag)) {
      // A pointer to an undefined variable gets its own error, 75; a pointer that names no
      // variable, or one that is not an array, gets 76.
      error = read && held.value.tag == kTagUndefined ? kErrPointerUndefined : kErrSortNotArray;
      if (read) DropHeldVariable(&held);
      break;
    }
    // The criterion takes the index the array is about to get, so this must precede the push.
    // Directions 0, -1, 1 give criteria for array 1 descending and array 2 ascending, while array
    // 0 is only carried along.
    if (d != 0) criteria.push_back(ArraySortCriterion{int16_t(arrays.size()), d == 1});
    arrays.push_back(held);
  }
  if (read) DropHeldVariable(&directions);
  DropHeldVariable(pointers);
  if (error != 0) {
    DropAll(arrays);
    RaiseCommandError(error, frame);
    return;
  }
  SortAndStore(arrays, criteria);
}

// Second form: arrays, each followed or not by a direction keyword.
void MultiSortByParameters(CommandFrame* frame, std::vector<HeldVariable>& arrays) {
  std::vector<ArraySortCriterion> criteria;
  int16_t error = 0;
  for (int16_t n = 2; n <= frame->count && error == 0; ++n) {
    const Token* token = CommandParamToken(frame, n);
    if (IsGivenKeyword(token)) {
      const uint8_t code = TokenCode(*token);
      const int16_t last = int16_t(arrays.size() - 1);
      // A keyword belongs to the last array read. A, >, B, C, < gives criteria for array 0
      // ascending and array 2 descending, and B is carried along. A second keyword after the same
      // array must still be a valid direction but changes nothing.
      if (code != kAscending && code != kDescending) error = kErrBadDirection;
      else if (criteria.empty() || criteria.back().array != last)
        criteria.push_back(ArraySortCriterion{last, code == kAscending});
      continue;
    }
    HeldVariable held;
    if (!ReadHeldVariable(token, &held)) {
      error = kErrSortNotArray;
    } else if (!IsArrayTag(held.value.tag)) {
      DropHeldVariable(&held);
      error = kErrSortNotArray;
    } else {
      // The array joins the list before its size is checked, so a mismatch is released with the
      // rest by DropAll.
      arrays.push_back(held);
      if (ValueArraySize(&held.value) != ValueArraySize(&arrays[0].value)) error = kErrArraySizesDiffer;
    }
  }
  // At least one array needs a direction; without any there would be nothing to sort by.
  if (error == 0 && criteria.empty()) error = kErrBadDirection;
  if (error != 0) {
    DropAll(arrays);
    RaiseCommandError(error, frame);
    return;
  }
  SortAndStore(arrays, criteria);
}

}  // namespace

void CMD_ARRAY_STRING(CommandFrame* frame) {
  // The declared length comes first and is held to 1..255, so 0 becomes 1 and 300 becomes 255. The
  // array is therefore parameter 2, with its sizes in 3 and 4.
  const int32_t length = std::min(std::max(TruncatedLongParam(frame, 1), int32_t(1)), int32_t(255));
  DeclareArrayCommand(frame, kTagFixedStringArray, int16_t(length), 2);
}
void CMD_ARRAY_REAL(CommandFrame* frame) { DeclareArrayCommand(frame, kTagRealArray, 0, 1); }
void CMD_ARRAY_INTEGER(CommandFrame* frame) { DeclareArrayCommand(frame, kTagIntegerArray, 0, 1); }
void CMD_ARRAY_LONGINT(CommandFrame* frame) { DeclareArrayCommand(frame, kTagLongintArray, 0, 1); }
void CMD_ARRAY_TEXT(CommandFrame* frame) { DeclareArrayCommand(frame, kTagTextArray, 0, 1); }
void CMD_ARRAY_BOOLEAN(CommandFrame* frame) { DeclareArrayCommand(frame, kTagBooleanArray, 0, 1); }
void CMD_ARRAY_DATE(CommandFrame* frame) { DeclareArrayCommand(frame, kTagDateArray, 0, 1); }
void CMD_ARRAY_PICTURE(CommandFrame* frame) { DeclareArrayCommand(frame, kTagPictureArray, 0, 1); }
void CMD_ARRAY_POINTER(CommandFrame* frame) { DeclareArrayCommand(frame, kTagPointerArray, 0, 1); }

void CMD_COPY_ARRAY(CommandFrame* frame) {
  HeldVariable source;
  if (!ReadArrayParam(frame, 1, kErrNotArray, &source)) return;
  HeldVariable destination;
  if (!ReadHeldVariable(CommandParamToken(frame, 2), &destination)) {
    DropHeldVariable(&source);
    RaiseCommandError(kErrNotVariable, frame);
    return;
  }
  if (CompiledModeRunning()) {
    InitArrayValue(&destination.value);
    // In compiled mode a destination that is already an array must match the source's tag and, for
    // fixed strings, its element size. Both holds are dropped before the refusal.
    if (IsArrayTag(destination.value.tag) &&
        (destination.value.tag != source.value.tag ||
         (source.value.tag == kTagFixedStringArray &&
          StringElementSize(&destination.value) != StringElementSize(&source.value)))) {
      DropHeldVariable(&source);
      DropHeldVariable(&destination);
      RaiseCommandError(kErrArrayNeeded, frame);
      return;
    }
  }
  // The copy is made before the destination is released: both may be one
  // variable.
  TaggedValue copy;
  MakeUndefinedValue(&copy);
  CopyValue(&source.value, &copy);
  DropHeldVariable(&source);
  // The source is known to be an array, so a copy that is still undefined means CopyValue ran out
  // of memory; the destination has not been touched yet.
  if (copy.tag == kTagUndefined) {
    DropHeldVariable(&destination);
    RaiseError(kMessageArrayCopy, qzerr::kMemFull);
    return;
  }
  ClearValue(&destination.value);
  // The plain assignment hands the copy's storage to the destination, so copy must not be cleared
  // afterwards.
  destination.value = copy;
  StoreHeldVariable(&destination);
}

namespace {

// Insert and delete: parameter 2 the position, 3 the optional number of
// elements (1 when absent or negative).
void ChangeElements(CommandFrame* frame, bool insert) {
  // With a run-time error already pending the array is left untouched.
  if (LastRuntimeError != 0) return;
  const int32_t position = TruncatedLongParam(frame, 2);
  if (position < 0) return;
  // An absent count and a negative one both become 1, but an explicit 0 stays 0.
  int32_t n = frame->count >= 3 ? TruncatedLongParam(frame, 3) : -1;
  if (n < 0) n = 1;
  HeldVariable held;
  if (!ReadArrayParam(frame, 1, kErrNotArray, &held)) return;
  const int16_t error = insert ? ValueArrayInsert(&held.value, position, n)
                               : ValueArrayDelete(&held.value, position, n);
  // The value is stored back after a failure as well, which ends the hold before the error is
  // raised.
  StoreHeldVariable(&held);
  if (error == kErrBadElement) RaiseCommandError(kErrOutOfRange, frame);
  else if (error != 0) RaiseError(kMessageArrayMemory, error);
}

}  // namespace

void CMD_INSERT_ELEMENT(CommandFrame* frame) { ChangeElements(frame, true); }
void CMD_DELETE_ELEMENT(CommandFrame* frame) { ChangeElements(frame, false); }

void CMD_FIND_IN_ARRAY(CommandFrame* frame) {
  // Setting -1 first gives every error exit below the not-found answer.
  SetResultLong(frame, -1);
  HeldVariable held;
  if (!ReadArrayParam(frame, 1, kErrNotArray, &held)) return;
  const TaggedValue* value = CommandParamValue(frame, 2);
  int32_t start = 1;
  if (frame->count >= 3) {
    const double d = ValueAsNumber(CommandParamValue(frame, 3));
    start = RealToLong(&d);
  }
  if (value == nullptr || !ValueSuitsArray(held.value.tag, value->tag)) {
    DropHeldVariable(&held);
    RaiseCommandError(kErrValueDoesNotSuit, frame);
    return;
  }
  SetResultLong(frame, FindArrayElement(&held.value, value, start));
  DropHeldVariable(&held);
}

// The first array is the only criterion and further arrays follow its order. The last keyword
// decides the direction wherever it stands: A, B, < sorts A descending and rearranges B alongside.
// Parameters that are neither keywords nor variables are skipped.
void CMD_SORT_ARRAY(CommandFrame* frame) {
  std::vector<HeldVariable> arrays(1);
  if (!ReadArrayParam(frame, 1, kErrNotArray, &arrays[0])) return;
  bool ascending = true;
  for (int16_t n = 2; n <= frame->count && LastRuntimeError == 0; ++n) {
    const Token* token = CommandParamToken(frame, n);
    if (IsGivenKeyword(token)) {
      ascending = TokenCode(*token) == kAscending;
    } else if (IsVariableToken(token)) {
      HeldVariable held;
      if (ReadArrayParam(frame, n, kErrNotArray, &held)) arrays.push_back(held);
    }
  }
  // ReadArrayParam raises its own error, so a failure in the loop is noticed here through
  // LastRuntimeError and the arrays collected so far are released.
  if (LastRuntimeError != 0) {
    DropAll(arrays);
    return;
  }
  SortAndStore(arrays, {ArraySortCriterion{0, ascending}});
}

void CMD_MULTI_SORT_ARRAY(CommandFrame* frame) {
  if (frame->count < 1) {
    RaiseCommandError(kErrNotArray, frame);
    return;
  }
  std::vector<HeldVariable> arrays(1);
  if (!ReadArrayParam(frame, 1, kErrSortNotArray, &arrays[0])) return;
  // Only a pointer array with exactly one further parameter that is no keyword selects the pointer
  // form. A pointer array followed by > is treated as an array to sort itself, and one given alone
  // ends in the missing-direction error.
  if (arrays[0].value.tag == kTagPointerArray && frame->count == 2 &&
      !IsGivenKeyword(CommandParamToken(frame, 2))) {
    MultiSortByPointers(frame, &arrays[0]);
    return;
  }
  MultiSortByParameters(frame, arrays);
}

void RegisterArrayCommands() {
  SetCommandImplementation(218, CMD_ARRAY_STRING);
  SetCommandImplementation(219, CMD_ARRAY_REAL);
  SetCommandImplementation(220, CMD_ARRAY_INTEGER);
  SetCommandImplementation(221, CMD_ARRAY_LONGINT);
  SetCommandImplementation(222, CMD_ARRAY_TEXT);
  SetCommandImplementation(223, CMD_ARRAY_BOOLEAN);
  SetCommandImplementation(224, CMD_ARRAY_DATE);
  SetCommandImplementation(226, CMD_COPY_ARRAY);
  SetCommandImplementation(227, CMD_INSERT_ELEMENT);
  SetCommandImplementation(228, CMD_DELETE_ELEMENT);
  SetCommandImplementation(229, CMD_SORT_ARRAY);
  SetCommandImplementation(230, CMD_FIND_IN_ARRAY);
  SetCommandImplementation(279, CMD_ARRAY_PICTURE);
  SetCommandImplementation(280, CMD_ARRAY_POINTER);
  SetCommandImplementation(718, CMD_MULTI_SORT_ARRAY);
}
