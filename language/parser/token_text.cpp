/*
 * Turns tokens back into source text at two scales. TokenToText writes one token into a bounded
 * PString and picks its syntax class and spacing; the text goes through an Out, which cuts
 * whatever no longer fits. TokenStreamToText walks a stream with one token of look-ahead, calls
 * TokenToText for ordinary tokens and joins runs of comment or raw-line pieces itself, because
 * their text may be longer than a PString. It collects everything in a string first, so the handle
 * is allocated once at its final size.
 */
#include "language/parser/token_text.h"

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/parser/field_refs.h"
#include "language/tokens/symbols.h"
#include "platform/mem/handles.h"

namespace {

constexpr uint8_t kNonBreakingSpace = 0xCA;

// Syntax classes for colouring.
constexpr int16_t kClassPlain = 0;
constexpr int16_t kClassField = 1;
// Set when FieldText refuses the reference; the token's text is then empty.
constexpr int16_t kClassBadField = 2;
constexpr int16_t kClassVariable = 3;
constexpr int16_t kClassMethod = 4;
constexpr int16_t kClassCommand = 5;
constexpr int16_t kClassKeyword = 6;
constexpr int16_t kClassPlugin = 7;
// Goes to raw lines (kTokenString); text constants keep kClassPlain.
constexpr int16_t kClassString = 8;
constexpr int16_t kClassComment = 9;
constexpr int16_t kClassLocal = 10;
constexpr int16_t kClassParameter = 11;
constexpr int16_t kClassInterprocess = 12;
constexpr int16_t kClassConstant = 13;

// A PString being built up to a maximum length.
struct Out {
  // s[0] is the running length, so the owner must set it to 0 before the first Add.
  StringPtr s;
  // At most 255, or the length byte could not hold the count.
  int16_t max;
  void Add(const uint8_t* bytes, int32_t n) {
    int32_t room = max - s[0];
    // A long text is cut rather than refused: with max 10 and 8 bytes already there, adding 5
    // bytes stores 2.
    if (n > room) n = room;
    if (n <= 0) return;
    std::memcpy(s + 1 + s[0], bytes, size_t(n));
    s[0] = uint8_t(s[0] + n);
  }
  void Add(ConstStringPtr p) { Add(p + 1, p[0]); }
  // A text inside a token record: its length byte is not trusted beyond
  // what the record holds.
  void AddCut(ConstStringPtr p, int32_t most) { Add(p + 1, p[0] > most ? most : p[0]); }
  void Add(uint8_t c) { Add(&c, 1); }
};

// When room runs out it is the end that is lost, so a cut text may lack its closing mark.
void Quoted(Out* out, int16_t symbol, ConstStringPtr text) {
  out->Add(LanguageSymbol(symbol));
  out->Add(text);
  out->Add(LanguageSymbol(symbol));
}

// Texts, dates and times get their quote marks, numbers stand bare, and a tag not listed here adds
// nothing.
void ConstantText(const Token& token, Out* out) {
  TaggedValue v{};
  TokenConstant(token, &v);
  uint8_t text[kRealTextBytes] = {0};
  switch (v.tag) {
    case kTagAlpha: Quoted(out, kSymTextQuote, ValueString(&v)); break;
    case kTagReal: {
      double d = ValueReal(&v);
      RealToText(&d, text, 1);
      out->Add(text);
      break;
    }
    case kTagDate: {
      DateRec d = ValueDate(&v);
      DateToText(&d, text, 4);
      Quoted(out, kSymDateQuote, text);
      break;
    }
    case kTagLongint: LongToHexPStr(uint32_t(ValueLongint(&v)), text, true); out->Add(text); break;
    case kTagTime: TimeToText(ValueTime(&v), text, 1); Quoted(out, kSymTimeQuote, text); break;
    case kTagEightByte: {
      EightByteNumber n{ValueEightByteHigh(&v), ValueEightByteLow(&v)};
      EightByteToText(&n, text);
      out->Add(text);
      break;
    }
    default: break;
  }
}

// Symbol 2, the table's name, symbol 3.
void TableText(int16_t table, Out* out) {
  Str255 name;
  TableName(table, name);
  out->Add(LanguageSymbol(kSymTableOpen));
  out->Add(name);
  out->Add(LanguageSymbol(kSymTableClose));
}

// False when the reference is invalid (the text is then empty).
bool FieldText(Handle context, const Token& token, Out* out) {
  int16_t table = int16_t(TokenTable(token));
  int16_t field = int16_t(TokenField(token));
  if (table < 0 || table > TableCount()) return false;
  Handle d = table == 0 ? context : TableDescriptorOf(table);
  // Without a context the field cannot be named, yet the reference counts as valid: the token
  // keeps the field class with an empty text.
  if (table == 0 && !d) return true;
  // A table reference (field 0) reads as the table in brackets.
  if (table > 0 && field == 0 && TokenPathLength(token) == 0) {
    TableText(table, out);
    return true;
  }
  // Tested before anything is appended, so a false result leaves out untouched. Table 0 with field
  // 0 also ends here.
  if (!d || field < 1 || field > DescriptorFieldCount(d)) return false;
  Str255 name;
  if (table > 0) TableText(table, out);
  FieldNameOf(d, field, name);
  out->Add(name);
  int16_t levels = TokenPathLength(token);
  // Each path value is a field number inside the subtable of the field before it, so d and field
  // step down together. Table 2, field 3, path {1} reads as table 2 in brackets, the name of field
  // 3, the subfield symbol and the name of field 1 in field 3's subtable.
  for (int16_t level = 0; level < levels && level < kTokenPathMax; ++level) {
    d = SubtableDescriptor(d, field);
    field = int16_t(TokenPathValue(token, level));
    // A missing subtable definition ends the walk; the names written so far stand and the
    // reference still counts as valid.
    if (!d) break;
    out->Add(LanguageSymbol(kSymSubfield));
    FieldNameOf(d, field, name);
    out->Add(name);
  }
  return true;
}

// A comment or raw line's text with its marks: the opening part, or the
// closing part (a raw line's closing mark and spacer).
void TextTokenOpening(uint8_t kind, Out* out) {
  out->Add(TokenSpacer());
  if (kind == kTokenComment) {
    out->Add(TokenSpacer());
    out->Add(LanguageSymbol(kSymComment));
  } else {
    out->Add(LanguageSymbol(kSymRawLine));
  }
}
void TextTokenClosing(uint8_t kind, Out* out) {
  if (kind != kTokenString) return;
  out->Add(LanguageSymbol(kSymRawLine));
  out->Add(TokenSpacer());
}

// Operator codes written with the spacer on either side.
bool SpacedOperator(uint8_t code) {
  // The range test leaves out kOpFirstWord + 1.
  return code == kOpAnd || code == kOpOr || code == kOpFirstWord ||
         (code >= kOpFirstWord + 2 && code <= kOpLastWord);
}

// Project methods, plug-in commands and named constants: the name and one
// plain space.
void NameThenSpace(const Token* token, Out* out, int16_t* space, int16_t* cls) {
  Str255 name;
  if (token->kind == kTokenMethod) {
    Out copy{name, kTokenNameMax};
    name[0] = 0;
    copy.AddCut(TokenName(*token), kTokenNameMax);
    *space = kSpacingMethod;
    *cls = kClassMethod;
  } else if (token->kind == kTokenPluginCommand) {
    PluginCommandName(token, name);
    *space = kSpacingPlugin;
    *cls = kClassPlugin;
  } else {
    // Any kind other than the two above is read as a named constant, so the caller must pass no
    // others.
    ConstantName(token, name);
    *space = kSpacingConstant;
    *cls = kClassConstant;
  }
  out->Add(name);
  // Part of the text itself and counted against the maximum, in addition to the spacing code
  // handed back.
  out->Add(uint8_t(' '));
}

}  // namespace

// In double-byte character sets 0xCA is a character or half of one, so it cannot serve as a space
// there.
uint8_t TokenSpacer() { return DoubleByteSystem ? uint8_t(' ') : kNonBreakingSpace; }

void TokenToText(Handle table, const Token* token, StringPtr outText, int16_t max,
                 int16_t* spacing, int16_t* tokenClass) {
  if (max > 255) max = 255;
  if (max < 0) max = 0;
  outText[0] = 0;
  Out out{outText, max};
  int16_t space = kSpacingNone, cls = kClassPlain;
  Str255 name;
  const uint8_t kind = token->kind;
  switch (kind) {
    case kTokenOperator: {
      uint8_t code = TokenCode(*token);
      OperatorText(code, name);
      bool spaced = SpacedOperator(code);
      if (spaced) out.Add(TokenSpacer());
      out.Add(name);
      if (spaced) out.Add(TokenSpacer());
      break;
    }
    case kTokenCommand:
      // A number of 0 or less leaves the text empty, while class and spacing are still those of a
      // command.
      if (TokenNumber(*token) > 0) {
        CommandName(TokenNumber(*token), name);
        out.Add(name);
      }
      space = kSpacingKeyword;
      cls = kClassCommand;
      break;
    case kTokenConstant: ConstantText(*token, &out); break;
    case kTokenField:
      cls = FieldText(table, *token, &out) ? kClassField : kClassBadField;
      if (cls == kClassBadField) outText[0] = 0;
      break;
    case kTokenOpenParen: out.Add(LanguageSymbol(kSymParenOpen)); break;
    case kTokenCloseParen: out.Add(LanguageSymbol(kSymParenClose)); break;
    case kTokenSeparator: out.Add(LanguageSymbol(kSymSeparator)); break;
    case kTokenAssign: out.Add(LanguageSymbol(kSymAssign)); break;
    case kTokenColon: out.Add(LanguageSymbol(kSymColon)); break;
    case kTokenVariable:
      out.AddCut(TokenName(*token), kTokenNameMax);
      cls = kClassVariable;
      break;
    case kTokenMethod:
    case kTokenPluginCommand:
    case kTokenNamedConstant: NameThenSpace(token, &out, &space, &cls); break;
    case kTokenParameter:
      out.Add(LanguageSymbol(kSymLocal));
      // Number -1 leaves just the local symbol; 3 gives the symbol followed by "3".
      if (TokenNumber(*token) != -1) {
        LongToPStr(TokenNumber(*token), name);
        out.Add(name);
      }
      cls = kClassParameter;
      break;
    case kTokenComment:
    case kTokenString:
      // A single token gets its marks even when it is one piece of a longer text; joining pieces
      // is left to TokenStreamToText.
      TextTokenOpening(kind, &out);
      out.AddCut(TokenText(*token), kTokenTextMax);
      TextTokenClosing(kind, &out);
      cls = kind == kTokenComment ? kClassComment : kClassString;
      break;
    case kTokenOpenBrace: out.Add(LanguageSymbol(kSymBraceOpen)); break;
    case kTokenCloseBrace: out.Add(LanguageSymbol(kSymBraceClose)); break;
    case kTokenPointer: out.Add(LanguageWord(kWordPointer)); break;
    case kTokenOpenDouble: out.Add(LanguageSymbol(kSymDoubleOpen)); break;
    case kTokenCloseDouble: out.Add(LanguageSymbol(kSymDoubleClose)); break;
    case kTokenLocal:
      out.Add(LanguageSymbol(kSymLocal));
      out.AddCut(TokenName(*token), kTokenNameMax);
      cls = kClassLocal;
      break;
    case kTokenInterprocess:
      out.Add(LanguageSymbol(kSymInterprocess));
      out.AddCut(TokenName(*token), kTokenNameMax);
      cls = kClassInterprocess;
      break;
    default:
      // A kind neither listed above nor a keyword gives an empty text, the plain class and no
      // spacing.
      if (TokenIsKeyword(kind)) {
        KeywordText(kind, name);
        out.Add(name);
        out.Add(uint8_t(' '));
        space = kSpacingKeyword;
        cls = kClassKeyword;
      }
      break;
  }
  if (spacing) *spacing = space;
  if (tokenClass) *tokenClass = cls;
}

OSErr TokenStreamToText(Handle context, TokenStream tokens, Handle* text) {
  *text = nullptr;
  std::string all;
  int32_t at = 0;
  Token token, next;
  ReadToken(tokens, &token, &at);
  while (token.kind != kTokenEnd) {
    Str255 piece;
    Out out{piece, 255};
    piece[0] = 0;
    // Reading ahead moves this copy; `at` catches up once next becomes the current token.
    int32_t after = at;
    ReadToken(tokens, &next, &after);
    if (token.kind == kTokenComment || token.kind == kTokenString) {
      // A run of pieces of one comment or raw line reads as one text.
      const uint8_t kind = token.kind;
      TextTokenOpening(kind, &out);
      all.append(reinterpret_cast<const char*>(piece + 1), piece[0]);
      for (;;) {
        const uint8_t* t = TokenText(token);
        // Goes straight into the string, since a whole run may exceed the 255 bytes that piece can
        // hold.
        all.append(reinterpret_cast<const char*>(t + 1), t[0] > kTokenTextMax ? kTokenTextMax : t[0]);
        // Three comment tokens in a row give one opening and three texts. On leaving, next is the
        // first token after the run, as the end of the outer loop expects.
        if (next.kind != kind) break;
        token = next;
        at = after;
        ReadToken(tokens, &next, &after);
      }
      // The opening is already in the string, so piece starts over; for a comment it stays empty.
      piece[0] = 0;
      TextTokenClosing(kind, &out);
    } else {
      TokenToText(context, &token, piece, 255, nullptr, nullptr);
    }
    all.append(reinterpret_cast<const char*>(piece + 1), piece[0]);
    token = next;
    at = after;
  }
  Handle h = AllocHandle(int32_t(all.size()));
  if (!h) return -108;
  // An empty stream has nothing to copy but is no error.
  if (!all.empty()) std::memcpy(*h, all.data(), all.size());
  *text = h;
  return 0;
}
