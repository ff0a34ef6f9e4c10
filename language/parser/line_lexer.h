// The lexemes of one line of method or formula text (Mac character set).
//
// Symbols are the language's symbol texts (symbol n, word n), matched
// longest first, so their texts are not built in here. Roles fixed by
// number: symbol 5 quotes text, 4 dates, 37 times (each up to the same
// symbol again on the line); 11 starts a comment that runs to the line's end;
// 13 at the start of a line opens raw text that ends at the last symbol 13;
// 12 followed by digits is a method parameter, by a name a local variable;
// 39 (or the byte 215) before a name is an interprocess variable. "0x" starts
// a hexadecimal number. Blanks are the space, the tab and the spacer (0xCA).
//
// Names are runs of name characters: letters (those of the Mac set too),
// digits and "_", not starting with a digit. A character that starts nothing
// becomes a kLexBad lexeme with its error code; lexing goes on after it.
#pragma once

#include <cstdint>
#include <vector>

enum LexKind : uint8_t {
  kLexEnd,
  kLexName,          // a run of name characters
  kLexNumber,        // decimal digits, a point, an exponent
  kLexHex,           // "0x" and hexadecimal digits (text from after the prefix)
  kLexText,          // text, date, time, comment, raw: text = the contents
  kLexDate,
  kLexTime,
  kLexComment,
  kLexRaw,
  kLexLocal,         // text = the name after the prefix
  kLexParameter,     // text = the digits
  kLexInterprocess,  // text = the name after the prefix
  kLexSymbol,        // symbol = n (1..39) or kLexWordBase + n
  kLexBad,           // error = the parse error code
};

constexpr int16_t kLexWordBase = 100;

struct Lexeme {
  uint8_t kind;
  int16_t symbol;
  int16_t error;
  int32_t start, end;          // the lexeme's bytes in the line
  int32_t textStart, textEnd;  // its contents (see LexKind)
};

// Splits bytes [0, length) of text; the list always ends with kLexEnd.
void LexLine(const uint8_t* text, int32_t length, std::vector<Lexeme>* out);

// Whether a byte may be part of a name, and whether it is a blank.
bool IsNameChar(uint8_t c);
bool IsBlank(uint8_t c);
