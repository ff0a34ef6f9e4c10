// Codes of a line the parser cannot read. 0 is success; a memory shortage
// answers -108 as it is. A method line that fails is kept as raw text (a
// kind 27 token) and its code reported beside it.
#pragma once

#include <cstdint>

constexpr int16_t kParseUnexpected = 1;     // a token the line's shape does not allow there
constexpr int16_t kParseUnbalanced = 2;     // a bracket, parenthesis or brace without its pair
constexpr int16_t kParseUnknownName = 3;    // a table, field or callable name the system lacks
constexpr int16_t kParseNameTooLong = 4;    // a name over 31 characters
constexpr int16_t kParseUnterminated = 5;   // a text, date or time constant without its closing mark
constexpr int16_t kParseTextTooLong = 6;    // a text constant over 80 characters
constexpr int16_t kParseBadNumber = 7;      // a number that does not read or does not fit
constexpr int16_t kParseBadDate = 8;
constexpr int16_t kParseBadTime = 9;
constexpr int16_t kParseBadCharacter = 10;  // a character that starts no token
constexpr int16_t kParseNotAssignable = 11; // ":=" after something that cannot take a value
constexpr int16_t kParseTooDeep = 12;       // nesting beyond what a line may hold
constexpr int16_t kParseEmpty = 13;         // a formula with nothing in it
constexpr int16_t kParseLineTooLong = 14;   // a line beyond what one token block holds
constexpr int16_t kParseTooManyLines = 15;  // a method beyond kMaxMethodLines lines
