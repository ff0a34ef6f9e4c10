// Tokens and token streams: the stored form of the language's programs.
//
// A Token (foundation/text/language_token.h) is the 88-byte record that
// commands and the interpreter read; a TokenStream is a handle holding a
// 16-byte head and the tokens in their compact stored form, then an end token.
//
// Token record (offsets from the kind byte, numbers in machine order):
//   +0 kind, +1 second byte (a parameter given by reference; a keyword given)
//   operator/keyword (0)  +2 code
//   command (1)           +2 i16 command number
//   parameter (13)        +2 i16 number, negative for the indirect form
//   constant (2)          +2 a TaggedValue: alpha (tag 0, at most 80
//                         characters), real (1), date (4), longint (9),
//                         time (11) or eight-byte number (25)
//   field (3)             +2 field, +4 table (0 = context table), +6 path
//                         length n, +8 n path values (u16 each)
//   names (9 11 22 26 35 36)  +2 PString of at most 31 characters (32 bytes);
//                         variables (9 26 35): +34 i32 element index
//                         (-1 none), +38 scope byte (0 local, 1 process,
//                         2 interprocess)
//   comment, string (23 27)  +2 two bytes, +4 PString of at most 81 characters
//   a plug-in command or named constant without a name (22 36): a name of
//   length 5 or 7 whose first character is 2, then u16 package at +4 and
//   u16 command at +6.
//
// Stored form (in the stream; what SwapTokenStream converts): kinds 0, 1, 13
// take 4 bytes; a constant takes its tag at +2, a zero byte and then text
// (PString padded to even), an Extended80 real (14 bytes), a date (10),
// longint or time (8) or an eight-byte number (12); a field reference takes
// 8 + 2n bytes; names their padded PString from +2; comments and strings their
// padded PString from +4; every other kind 2 bytes. Kind 10 and kinds 37 and
// above are not stored (malformed).
//
// Stream head (machine order in memory): +0 i16 statement marker (0 none,
// > 0 breakpoint id, -3 step stop, -4 editor request), +2 u16 token bytes
// used, +4 u32 handle bytes when last written, +8 8 bytes kept 0. The end
// token (kind 8, 2 bytes) always follows the used bytes, so a stored block is
// used + 18 bytes.
//
// Errors: AppendToken leaves -108 in EngineError when the handle cannot grow
// and the stream unchanged; a token that has no stored form (or a text over
// 80 characters) gives -50 and nothing is appended.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/language_token.h"
#include "language/variables/variable_scopes.h"
#include "platform/base/types.h"

// Token kinds.
constexpr uint8_t kTokenOperator = 0;  // operators and keyword parameters
constexpr uint8_t kTokenCommand = 1;
constexpr uint8_t kTokenConstant = 2;
constexpr uint8_t kTokenField = 3;
constexpr uint8_t kTokenOpenParen = 4;
constexpr uint8_t kTokenCloseParen = 5;
constexpr uint8_t kTokenSeparator = 6;
constexpr uint8_t kTokenAssign = 7;
constexpr uint8_t kTokenEnd = 8;
constexpr uint8_t kTokenVariable = 9;
constexpr uint8_t kTokenUnknown = 10;
constexpr uint8_t kTokenMethod = 11;
constexpr uint8_t kTokenColon = 12;
constexpr uint8_t kTokenParameter = 13;
constexpr uint8_t kTokenWhile = 14;
constexpr uint8_t kTokenEndWhile = 15;
constexpr uint8_t kTokenIf = 16;
constexpr uint8_t kTokenElse = 17;
constexpr uint8_t kTokenEndIf = 18;
constexpr uint8_t kTokenCaseOf = 19;
constexpr uint8_t kTokenCaseBranch = 20;
constexpr uint8_t kTokenEndCase = 21;
constexpr uint8_t kTokenPluginCommand = 22;
constexpr uint8_t kTokenComment = 23;
constexpr uint8_t kTokenOpenBrace = 24;
constexpr uint8_t kTokenCloseBrace = 25;
constexpr uint8_t kTokenLocal = 26;
constexpr uint8_t kTokenString = 27;
constexpr uint8_t kTokenPointer = 28;
constexpr uint8_t kTokenRepeat = 29;
constexpr uint8_t kTokenUntil = 30;
constexpr uint8_t kTokenFor = 31;
constexpr uint8_t kTokenEndFor = 32;
constexpr uint8_t kTokenOpenDouble = 33;
constexpr uint8_t kTokenCloseDouble = 34;
constexpr uint8_t kTokenInterprocess = 35;
constexpr uint8_t kTokenNamedConstant = 36;
constexpr uint8_t kTokenFirstInvalid = 37;

// Operator codes (byte +2 of kind 0). Keyword parameters use the same codes:
// "*" is 3, ">" (ascending) 5, "<" (descending) 4.
constexpr uint8_t kOpAdd = 0;
constexpr uint8_t kOpSubtract = 1;
constexpr uint8_t kOpDivide = 2;
constexpr uint8_t kOpMultiply = 3;
constexpr uint8_t kOpLess = 4;
constexpr uint8_t kOpGreater = 5;
constexpr uint8_t kOpEqual = 6;
constexpr uint8_t kOpNotEqual = 7;
constexpr uint8_t kOpAnd = 8;
constexpr uint8_t kOpOr = 9;
constexpr uint8_t kOpPower = 10;
constexpr uint8_t kOpLessEqual = 11;
constexpr uint8_t kOpGreaterEqual = 12;
constexpr uint8_t kOpRange = 13;  // Mac character 177
constexpr uint8_t kOpModulo = 14;
constexpr uint8_t kOpIntegerDivide = 15;
constexpr uint8_t kOpShiftLeft = 16;
constexpr uint8_t kOpShiftRight = 17;
constexpr uint8_t kOpFirstWord = 18;  // 18..24: words 1..7
constexpr uint8_t kOpLastWord = 24;

constexpr int32_t kTokenNameMax = 31;
constexpr int32_t kTokenTextMax = 81;       // comments and strings
constexpr int32_t kTokenConstantTextMax = 80;
constexpr int32_t kTokenPathMax = (kTokenSize - 8) / 2;
constexpr int32_t kTokenStreamHeadSize = 16;
constexpr int32_t kTokenEndSize = 2;
// Bytes a stored block takes beyond its used token bytes: head and end token.
constexpr int32_t kTokenBlockOverhead = kTokenStreamHeadSize + kTokenEndSize;
constexpr OSErr kTokenParamError = -50;

using TokenStream = Handle;

// --- Token record accessors (any alignment; machine order) -----------------

uint8_t TokenCode(const Token& t);
void SetTokenCode(Token* t, uint8_t code);
int16_t TokenNumber(const Token& t);  // command number, parameter number
void SetTokenNumber(Token* t, int16_t number);
const uint8_t* TokenName(const Token& t);  // PString at +2
void SetTokenName(Token* t, const uint8_t* name);  // cut to 31 characters
int32_t TokenElementIndex(const Token& t);
void SetTokenElementIndex(Token* t, int32_t index);
uint8_t TokenScope(const Token& t);
void SetTokenScope(Token* t, uint8_t scope);
uint16_t TokenField(const Token& t);
uint16_t TokenTable(const Token& t);  // also a table reference's table
int16_t TokenPathLength(const Token& t);
uint16_t TokenPathValue(const Token& t, int32_t level);  // 0 outside the path
void SetTokenFieldRef(Token* t, uint16_t field, uint16_t table, int16_t pathLength,
                      const uint16_t* path);
const uint8_t* TokenText(const Token& t);  // comment or string PString at +4
void SetTokenText(Token* t, const uint8_t* text);  // cut to 81 characters
// A plug-in command or named constant given by numbers instead of a name.
bool TokenIsCompactRef(const Token& t, uint16_t* package, uint16_t* command);
void SetTokenCompactRef(Token* t, uint16_t package, uint16_t command);

// The constant of a kind-2 token into a full value (undefined for any other
// kind), and back. SetTokenConstant accepts alpha, fixed strings and texts of
// at most 80 characters (made alpha), real, date, longint, time and
// eight-byte values; -50 for anything else. It never takes a handle over.
void TokenConstant(const Token& t, TaggedValue* value);
OSErr SetTokenConstant(Token* t, const TaggedValue& value);

// Clears the record and sets its kind (element index -1 for variables).
void InitToken(Token* t, uint8_t kind);

// --- Stored sizes -----------------------------------------------------------

// Bytes the token record takes in a stream, 0 when it has no stored form.
int32_t StoredTokenSize(const Token& t);
// Bytes of the stored token at `stored` with `left` bytes available, 0 when
// it is malformed or runs past them (the same rules as SwapTokenStream).
int32_t StoredTokenLength(const uint8_t* stored, int32_t left);

// --- Streams ----------------------------------------------------------------

// A new empty stream whose handle holds at least `bytes` (at least the head
// and the end token); null and -108 in EngineError when memory is short.
TokenStream NewTokenStream(int32_t bytes);
void DisposeTokenStream(TokenStream stream);
int32_t TokenStreamUsed(TokenStream stream);  // token bytes, 0 for null
int16_t TokenStreamMarker(TokenStream stream);
void SetTokenStreamMarker(TokenStream stream, int16_t marker);
// Sets the used count (and writes the end token after it) when it is within
// the handle; for code that writes stored tokens itself.
bool SetTokenStreamUsed(TokenStream stream, int32_t used);

// Appends the token's stored form. 0, -50 or -108 (see above).
OSErr AppendToken(TokenStream stream, const Token* token);
// Appends a stored token as it is (from NextToken of another stream): the
// same errors as AppendToken; -50 for a malformed one.
OSErr AppendStoredToken(TokenStream stream, const uint8_t* stored);
// A new stream holding the tokens of the argument that starts at `position`
// of `stream`: up to the end, or to a parameter separator or closing bracket
// (kinds 5, 25, 34) at depth 0; opening brackets (4, 24, 33) go one deeper.
// Null (-108 in EngineError) when memory is short.
TokenStream CopyFormulaArgument(TokenStream stream, int32_t position);
// Copies the token at *offset (an offset into the token bytes, 0 = first)
// into `token` and advances past it; at or past the used bytes, or at a
// malformed token, answers the end token and leaves the offset at the end.
void ReadToken(TokenStream stream, Token* token, int32_t* offset);
// The stored token at *offset in place (valid until the handle changes) and
// advances; the end token past the end. Never null.
const uint8_t* NextToken(TokenStream stream, int32_t* offset);

// --- Statements and checks ---------------------------------------------------

// statements: a statement table, a handle of Handles (one token block per
// statement). When number (1-based) is within its count, the block's first
// 16-bit word becomes the marker.
void SetStatementMarker(Handle statements, int16_t marker, int16_t number);
// Reads to the end; every command token clears *noCommandSeen; true at the
// first command token with that number.
bool TokensContainCommand(TokenStream tokens, int16_t command, bool* noCommandSeen);
// True when every token may appear in a simple formula.
bool IsSimpleFormula(TokenStream tokens);
// Puts the first failing rule's item of the formula messages (STR# 872) into
// message, or leaves it empty; answers the item number (0 when none).
int16_t CheckFormulaBrackets(TokenStream tokens, bool refuseAssign, Str255 message);
// Kind classes for indentation and block checks.
bool TokenOpensBlock(uint8_t kind);   // 14 16 29 31 (19 opens two)
bool TokenClosesBlock(uint8_t kind);  // 15 18 30 32 (21 closes two)
bool TokenIsKeyword(uint8_t kind);    // 14..21, 29..32

constexpr int16_t kFormulaMessageList = 872;
