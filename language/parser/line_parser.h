// One line of method or formula text to tokens: the grammar of a statement
// (a control keyword with its condition, an assignment, a call or an
// expression), each part checked while its tokens are appended in source
// order. Names resolve in this order: keyword (at the start of the line),
// built-in command, project method, plug-in command, named constant, a
// field of the context table (a token with table 0), else a variable.
// Multi-word names take the longest run of words that names something.
//
// `context` is the table (or subtable) definition that bare field names
// belong to, or null. The line must hold no line break.
//
// Answers 0, a parse error code (parse_errors.h) or -108; on an error the
// stream may hold part of the line and the caller discards it.
#pragma once

#include <cstdint>

#include "language/tokens/token.h"
#include "platform/base/types.h"

// The longest line the parser takes, in bytes.
constexpr int32_t kMaxLineLength = 32000;

int16_t ParseLine(Handle context, const uint8_t* text, int32_t length, TokenStream stream);

// Appends text as raw-line tokens (kind 27; as many as its length needs).
OSErr AppendRawLine(const uint8_t* text, int32_t length, TokenStream stream);
