// The report's variables for the language and the small helpers every
// evaluation of a name goes through: the variables menu as a hierarchical
// list (command 71), lookups by entry number or by name (command 72), the
// kind of value a name evaluates to (command 76), membership in an integer
// array value and the field type that stands for a value kind.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

constexpr int32_t kVTNoVariables = -8005;
constexpr int32_t kVTVariableNotFound = -8006;
constexpr int32_t kVTNoNumberNorName = -8007;
constexpr int16_t kVTMainVariablesMenuId = 193;
constexpr int16_t kVTLastVariablesMenuId = 224;

// 1 when the tokenised evaluator (125) is to be used, 0 for the plain one
// (19); `out` (when given) receives the name the host is to read.
int16_t VTSplitValueName(ConstStringPtr name, StringPtr out);
// The 0-based position of the number among elements 1..count of an integer
// (15) or long-integer (16) array value; -1 otherwise.
int32_t VTFindInArrayValue(const TaggedValue* value, int32_t number);
int16_t VTValueKindToFieldType(int16_t kind);
// A text array value (21): the elements it holds (its count, no more than
// its handle has room for; 0 for any other value) and element i (1 to that
// count) as a counted string cut to its width.
int32_t VTTextArrayCount(const TaggedValue* value);
void VTTextArrayElement(const TaggedValue* value, int32_t i, StringPtr out);
// Evaluates the name with the host's evaluator into the value (kind
// preset to 5, kept when the host fails); the caller clears the value.
void VTEvaluateName(ConstStringPtr name, TaggedValue* value);

int16_t VTGetValueKind(Handle context, ConstStringPtr name);
OSErr VTVariablesToHierList(Handle context, int32_t flags, Handle* list);
OSErr VTFindVariable(Handle context, int32_t* entry, StringPtr name, int32_t* value, int32_t* kind, StringPtr label);

struct VTCommandCall;
int32_t VTVariablesListCommand(const VTCommandCall& call);  // 71
int32_t VTFindVariableCommand(const VTCommandCall& call);   // 72
int32_t VTValueKindCommand(const VTCommandCall& call);      // 76
