// The language's words: command names, control keywords, symbols, and the
// lookups that turn a name into a command, keyword, plug-in command or named
// constant.
//
// Texts come from the program's string lists: STR# 8 item n names built-in
// command n (a name starting "@" is hidden: shown, never looked up); STR# 34
// items 1..12 are the control keywords; STR# 104 items 1..39 the symbols and
// STR# 404 items 1..8 the words. LoadLanguageSymbols reads them (once at
// start-up; again after the lists change) and builds the sorted command-name
// index. Names compare as the language compares them (case and diacritics
// ignored, NameCompare).
//
// Plug-in commands and named constants belong to other subsystems: they are
// reached through installed lookups, which answer "none" until installed.
//
// Errors: LoadLanguageSymbols answers -192 when a list is missing and -108
// when the index cannot be made; the lookups then answer 0 / none.
#pragma once

#include <cstdint>

#include "foundation/text/language_token.h"
#include "platform/base/types.h"

constexpr int16_t kCommandNameList = 8;
constexpr int16_t kKeywordList = 34;
constexpr int16_t kSymbolList = 104;
constexpr int16_t kWordList = 404;
constexpr int16_t kCommandCount = 804;
constexpr int16_t kKeywordCount = 12;
constexpr int16_t kSymbolCount = 39;
constexpr int16_t kWordCount = 8;
constexpr int16_t kSyntaxStringCount = 46;

// Symbol numbers (items of STR# 104) the code refers to by role.
constexpr int16_t kSymSeparator = 1;      // parameter separator, one character
constexpr int16_t kSymTableOpen = 2;
constexpr int16_t kSymTableClose = 3;
constexpr int16_t kSymDateQuote = 4;
constexpr int16_t kSymTextQuote = 5;
constexpr int16_t kSymSubfield = 6;
constexpr int16_t kSymParenOpen = 7;
constexpr int16_t kSymParenClose = 8;
constexpr int16_t kSymBraceOpen = 9;
constexpr int16_t kSymBraceClose = 10;
constexpr int16_t kSymComment = 11;
constexpr int16_t kSymLocal = 12;        // locals and method parameters
constexpr int16_t kSymRawLine = 13;
constexpr int16_t kSymColon = 14;
constexpr int16_t kSymAssign = 15;
constexpr int16_t kSymDoubleOpen = 33;
constexpr int16_t kSymDoubleClose = 34;
constexpr int16_t kSymTimeQuote = 37;
constexpr int16_t kSymInterprocess = 39;
constexpr int16_t kWordPointer = 8;      // item of STR# 404

// The 46 syntax strings, numbered from 1 (slot 0 unused): 1..31 from STR#
// 104 items 1..31, 32 from STR# 404 item 8, 33..39 from STR# 104 items
// 33..39, 40..46 from STR# 404 items 1..7. Each a PString of at most 3
// characters.
extern uint8_t SyntaxStrings[kSyntaxStringCount + 1][4];

// The PString of symbol n of STR# 104 (or word n of STR# 404); empty outside.
const uint8_t* LanguageSymbol(int16_t n);
const uint8_t* LanguageWord(int16_t n);

OSErr LoadLanguageSymbols();

// Whether a name holds the wildcard character. Look-ups by name take a name
// as a name: one holding the wildcard would match whichever listed name a
// search happened to reach, so they find nothing for it.
bool NameHasWildcard(ConstStringPtr name);

// --- Built-in commands ---------------------------------------------------------

// The command of that name (1..804), 0 when none or hidden.
int16_t FindCommandByName(ConstStringPtr name);
// Command n's name (empty for a number outside 1..804).
void CommandName(int16_t number, Str255 name);
bool CommandIsHidden(int16_t number);

// --- Keywords --------------------------------------------------------------------

// The token kind of a control keyword text (If, End if, ...), 0 when none.
uint8_t FindKeyword(ConstStringPtr text);
// The keyword text of a keyword token kind (14..21, 29..32), empty otherwise.
void KeywordText(uint8_t kind, Str255 text);
// The operator code whose symbol or word is the text, -1 when none.
int16_t FindOperatorCode(ConstStringPtr text);
// The text of an operator code (empty when it has none).
void OperatorText(uint8_t code, Str255 text);

// --- Plug-in commands and named constants (installed by their owners) ----------

struct PluginCommandLookup {
  // The plug-in command's index in the command table, 0 when none.
  int16_t (*find)(ConstStringPtr name);
  // The name of command `command` of package `package`; false when none.
  bool (*name)(int16_t package, int16_t command, Str255 name);
};
struct NamedConstantLookup {
  // True with the constant's value text and type letter (i l r s t) when a
  // 'QZK#' list defines the name.
  bool (*find)(ConstStringPtr name, Str255 value, uint8_t* type);
  // The name of item `index` of constant list `list`; false when none.
  bool (*name)(int16_t list, int16_t index, Str255 name);
};
// Null removes the lookup.
void InstallPluginCommandLookup(const PluginCommandLookup* lookup);
void InstallNamedConstantLookup(const NamedConstantLookup* lookup);

int16_t FindPluginCommandByName(ConstStringPtr name);
bool FindNamedConstant(ConstStringPtr name, Str255 value, uint8_t* type);
// A kind-22 token's name, or "(package, command)" when it names none.
void PluginCommandName(const Token* token, Str255 name);
// A kind-36 token's name (from its constant list when it is given by numbers).
void ConstantName(const Token* token, Str255 name);
