// Tokens back to the language's source text: one token (its text, what goes
// after it, its syntax class for colouring), a whole stream, and the check
// that a stream still names things that exist.
//
// Symbols, keyword and command texts come from the language's tables
// (language/tokens/symbols.h). The spacer is a plain space on a double-byte
// system, else the non-breaking space of the Mac set (0xCA); the space after
// methods, plug-in commands, named constants and keywords is a plain one.
//
// Texts never exceed their maximum; a stream's text is a new handle owned by
// the caller (-108 and none when memory is short).
#pragma once

#include <cstdint>

#include "language/tokens/token.h"
#include "platform/base/types.h"

// What TokenToText says should follow the text.
constexpr int16_t kSpacingNone = 0;
constexpr int16_t kSpacingKeyword = 1;   // commands and keywords
constexpr int16_t kSpacingMethod = 2;
constexpr int16_t kSpacingPlugin = 3;
constexpr int16_t kSpacingConstant = 4;

uint8_t TokenSpacer();

// The text of one token into out (a PString of at most max characters,
// max <= 255). table: the definition that fields of table 0 belong to, or
// null (they then have no text). spacing and tokenClass may be null.
void TokenToText(Handle table, const Token* token, StringPtr out, int16_t max, int16_t* spacing,
                 int16_t* tokenClass);

// The text of every token up to the end token, in a new handle (exactly
// the text's bytes). A comment or raw line kept in several tokens reads as
// one text.
OSErr TokenStreamToText(Handle context, TokenStream tokens, Handle* text);

// A stream's text in the context of a table, for the formula editor.
class TokenDecoder {
 public:
  TokenDecoder(TokenStream tokens, Handle table) : tokens_(tokens), table_(table) {}
  // The text as TokenStreamToText gives it (there is no markup to remove).
  OSErr GetText(Handle* text) const { return TokenStreamToText(table_, tokens_, text); }

 private:
  TokenStream tokens_;
  Handle table_;
};

// Non-zero when a token names a table or field that the open structure
// lacks (table 0 checked against `table`), a process or interprocess
// variable that does not exist, a built-in command outside the command list,
// or a project method, plug-in command or named constant unknown by name.
int16_t CheckTokens(Handle table, TokenStream tokens);
