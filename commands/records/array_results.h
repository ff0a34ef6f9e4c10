// Arrays that commands fill for a method: a text array and a number array
// named by variable parameters, emptied and then given the elements. A
// variable that already holds an array of the right family keeps its kind
// (fixed-length strings, reals, integers); any other becomes a text array,
// respectively a longint array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/language_token.h"

// False when the token names no variable.
bool StoreTextArrayParam(const Token* token, const std::vector<std::string>& texts);
bool StoreNumberArrayParam(const Token* token, const std::vector<int32_t>& numbers);
