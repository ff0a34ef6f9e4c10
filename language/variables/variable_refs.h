// Variables by reference (VariableRef: name, element index, second index,
// scope 0 local, 1 process, 2 interprocess), the way commands read and
// assign their variable parameters.
//
// GetVariableByRef and SetVariableByRef note the scope and indexes in the
// process state and go through the parameter routines, which read that
// note. With an element index, a variable that holds an array is read or
// assigned at that element; any other variable reports run-time error 52
// (a read then goes on with the whole variable, an assignment stores
// nothing). A whole read shares the variable's handles; an element read is a
// copy (array_value.h). An element write that the array refuses (a position
// outside it, a value that does not convert) raises the array's error.
//
// Ownership on store: SetVariableByRef and StoreParameterVariableValue take
// the value: its handles go to the variable (whole) or it is released after
// its copy went into the element, or when nothing could be stored. The
// typed assignments read and release the old value first, as the classic
// read, release, store does.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/date_rec.h"
#include "platform/base/types.h"

constexpr int16_t kErrElementOfNonArray = 52;
// A value that a declared variable's type cannot take (the assignment's
// type mismatch).
constexpr int16_t kErrDeclaredTypeMismatch = 54;

// body: a name or compact form (a PString in 32 bytes).
void GetParameterVariableValue(ConstStringPtr body, TaggedValue* value);
void StoreParameterVariableValue(ConstStringPtr body, TaggedValue* value);
// A variable of the current table (variables.h), at the element and second
// index noted in the process state.
void GetArrayElementByName(ConstStringPtr name, TaggedValue* value);
void GetVariableByRef(const VariableRef* ref, TaggedValue* value);
void SetVariableByRef(const VariableRef* ref, TaggedValue* value);

// The store of an assignment statement: takes the value and frees what it
// replaces. A whole variable that was declared (kVariableDeclared) keeps its
// type: the value is converted to it (ConvertToTypeOf), and a value that does
// not convert raises kErrDeclaredTypeMismatch and changes nothing. An element
// write raises what the array answers (52, 53). Answers 0 or
// LastRuntimeError.
int16_t ReplaceVariableValue(const VariableRef* ref, TaggedValue* value);

// Appends bytes to the text a whole variable holds, in place (amortised
// growth, up to maximum characters). False, nothing done, when the variable
// does not exist or holds no text, the text would pass maximum, or memory
// ran out.
bool AppendToTextVariable(const VariableRef* ref, const uint8_t* bytes, int32_t length, int32_t maximum);

// A reference to a named variable of a scope, with no index.
void MakeNamedVariableRef(ConstStringPtr name, int16_t scope, VariableRef* ref);

// Releases a value read through the reference unless an element was named
// and the value is an array (a row that the variable still owns); the value
// becomes undefined in every case.
void ReleaseParameterValue(const VariableRef* ref, TaggedValue* value);
// 0 for a reference by name; after compiled-code resolution, 1 for a
// compact reference by offset and 2 for a direct one.
int16_t VariableRefKind(const VariableRef* ref);

// Assigns a copy of value; with convert, converted into the type the
// variable holds (an undefined or missing variable takes it as it is).
// False, with nothing changed, when the value does not convert.
bool AssignVariableRef(const VariableRef* ref, const TaggedValue* value, bool convert);

void AssignBooleanToVariableRef(const VariableRef* ref, uint8_t b);
void AssignDateToVariableRef(const VariableRef* ref, const DateRec& date);
// A longint variable stays a longint; any other becomes a real.
void AssignLongintToVariable(const VariableRef* ref, int32_t number);
// A fixed-length string keeps its type (cut to its declared length); any
// other becomes a text.
void AssignPStringToVariableRef(const VariableRef* ref, ConstStringPtr text);
// The real as the two 32-bit halves of its bits, low half first.
void AssignRealToVariableRef(const VariableRef* ref, uint32_t low, uint32_t high);
// A copy of the handle's bytes; as AssignPStringToVariableRef for the type.
void AssignTextToVariableRef(const VariableRef* ref, Handle bytes);
void AssignTimeToVariableRef(const VariableRef* ref, int32_t seconds);
