// Filling array variables that a command receives as parameters: commands
// that answer a list (names, numbers) size the array, set or append its
// elements and store it back.
//
// Calling order: Get... or Size..., then element calls, then Store....
// The text routines work on one work value of the running process, so
// they serve one parameter at a time; the variable changes only when the
// array is stored. The numeric routines work on a value the caller
// supplies: after a successful size it shares its new array with the
// variable (which holds it already), so the caller never releases it; a
// value got by GetNumericArrayParam likewise shares the variable's array.
//
// Errors: 61 an array was needed and the variable cannot become one
// (compiled code); 62 an engine error (EngineError) while the text array
// was built: the work value is freed and the variable keeps its value; 52
// from the language when an element of a non-array is stored.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

constexpr int16_t kErrArrayNeeded = 61;
constexpr int16_t kErrArrayBuild = 62;

// Element count of a text (18) or fixed-width string (21) array; -1 else.
int32_t GetTextArrayParam(CommandFrame* frame, int16_t n);
void GetTextArrayElement(int32_t element, StringPtr text);  // 256 bytes
void SizeTextArrayParam(CommandFrame* frame, int16_t n, int32_t count);
void AppendTextArrayElement(ConstStringPtr text);
void SetTextArrayElement(int32_t element, ConstStringPtr text);
void StoreTextArrayParam(CommandFrame* frame, int16_t n);

// Element count of a real, integer or longint array; -1 else. value may be
// null (the value read is then released).
int32_t GetNumericArrayParam(CommandFrame* frame, int16_t n, TaggedValue* value);
// 0 when done, non-zero when an error is pending (the variable unchanged).
OSErr SizeNumericArrayParam(CommandFrame* frame, int16_t n, int32_t count, TaggedValue* value);
int32_t GetNumericArrayElement(const TaggedValue* value, int32_t element);
void SetNumericArrayElement(TaggedValue* value, int32_t element, int32_t number);
void StoreNumericArrayParam(CommandFrame* frame, int16_t n, TaggedValue* value);
