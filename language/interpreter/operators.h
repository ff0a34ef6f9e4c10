// The language's binary operators over two values (operator codes of
// token.h), as expressions and compiled code (internal operation 2060) use
// them.
//
// Kinds: numbers are real, integer, longint and eight-byte numbers; texts
// are text, alpha and fixed-length strings. Pairs:
//   number op number    + - * / ^ % \ << >> and comparisons. + - * of two
//                       longints (or integers) give a longint, else a real;
//                       % \ << >> work on the operands as longints (reals
//                       rounded) and give a longint; / and ^ give a real. A
//                       whole result beyond 32 bits becomes a real. Reals
//                       compare within RealTolerance.
//   time op time        + - give a time; comparisons. time op number: time.
//   text + text         joined (at most 32767 characters; the rest dropped).
//   text * number       repeated (number * text too); 0 or less: empty;
//                       into a fixed-length string result only the whole
//                       copies that fit its declared length.
//   text comparisons    database collation, "@" in the right operand
//                       matching any run of characters (CompareText mode 1).
//   date - date         days (a real; a longint into a longint result);
//                       date + number, date - number: a date;
//                       comparisons by year, month, day.
//   boolean & | boolean and, or; booleans compare (false before true).
//   pointer = pointer   equal when they name the same target.
// Every comparison gives a boolean. Any other pair is kErrTypeMismatch;
// "/", "\" and "%" by zero are kErrDivisionByZero (eval.h), both reported as
// run-time errors.
//
// Ownership: the operands are read only; result (a valid value, which may be
// an operand) is released and replaced; it belongs to the caller.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"

// The longest text "+" makes (a text's length is a signed 16-bit number): a
// longer result is not cut but refused with kErrTextTooLong (eval.h).
constexpr int32_t kMaxJoinedTextLength = 32767;

// 0, or the code of the run-time error it reported (result undefined).
// The last argument is kept for the compiled-code caller and is 0.
OSErr ApplyOperator(const TaggedValue* left, const TaggedValue* right, uint8_t op,
                      TaggedValue* result, int32_t unused);

// Unary minus of a number or time; kErrTypeMismatch otherwise.
int16_t NegateValue(const TaggedValue* operand, TaggedValue* result);

// -1, 0 or 1 for two texts (text, alpha or fixed-length string) in the
// database collation; "@" in the second matches any run when wildcards is set.
int16_t CompareValueTexts(const TaggedValue* left, const TaggedValue* right, bool wildcards);
