/*
 * Turns one line of method text into tokens by recursive descent over the lexemes of LexLine.
 * Tokens are appended to the caller's stream as soon as they are recognised, in the order written,
 * with no tree in between. A parsing step that fails records an error code and returns false, and
 * its callers pass that false straight up; the first code recorded is the result. The operand
 * methods also keep a flag that tells whether what was just read may stand left of an assignment.
 * Raw lines do not go through the parser but have their own entry point, which stores the text
 * unread.
 */
#include "language/parser/line_parser.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/parser/field_refs.h"
#include "language/parser/line_lexer.h"
#include "language/parser/method_names.h"
#include "language/parser/parse_errors.h"
#include "language/tokens/symbols.h"
#include "platform/text/text_order.h"

namespace {

// Parentheses, braces and operands nested deeper than this are refused, so
// that no line can exhaust the stack.
constexpr int32_t kMaxNesting = 128;
constexpr int32_t kMaxIndexes = 2;

// Builds a length-prefixed string. Bytes beyond 255 are dropped without an error, so callers that
// must refuse long text compare the length first.
void PStrFrom(const uint8_t* bytes, int32_t length, Str255 out) {
  if (length > 255) length = 255;
  out[0] = uint8_t(length);
  std::memcpy(out + 1, bytes, size_t(length));
}

// Comments and raw lines longer than a token's text go into several tokens
// of the same kind in a row; the text of the line joins them.
OSErr AppendTextPieces(uint8_t kind, const uint8_t* text, int32_t length, TokenStream stream) {
  int32_t at = 0;
  // The body runs at least once, so empty text still produces one token with empty text. A text
  // one byte over the limit gives a full token and then a token of one byte. If an append fails,
  // the pieces before it stay in the stream.
  do {
    int32_t n = length - at > kTokenTextMax ? kTokenTextMax : length - at;
    Str255 piece;
    PStrFrom(text + at, n, piece);
    Token t;
    InitToken(&t, kind);
    SetTokenText(&t, piece);
    OSErr err = AppendToken(stream, &t);
    if (err != 0) return err;
    at += n;
  } while (at < length);
  return 0;
}

// Holds the state of one parse, so a new object is needed for each line. The lexeme list is filled
// in the constructor and not changed afterwards, which is why references to lexemes stay valid
// while the position moves on.
class LineParser {
 public:
  LineParser(Handle context, const uint8_t* text, int32_t length, TokenStream out)
      : context_(context), text_(text), out_(out) {
    LexLine(text, length, &lex_);
  }

  int16_t Run() {
    Line();
    return error_;
  }

 private:
  // Reading beyond the list gives the closing kLexEnd, so looking ahead needs no bounds check at
  // the call.
  const Lexeme& Peek(size_t ahead = 0) const {
    size_t i = pos_ + ahead;
    return i < lex_.size() ? lex_[i] : lex_.back();
  }
  bool IsSymbol(const Lexeme& l, int16_t symbol) const {
    return l.kind == kLexSymbol && l.symbol == symbol;
  }
  // Later failures do not replace the first code. The constant false result lets callers write
  // "return Fail(...)".
  bool Fail(int16_t code) {
    if (error_ == 0) error_ = code;
    return false;
  }
  // The error a bad lexeme carries, else "unexpected".
  bool FailAt(const Lexeme& l) { return Fail(l.kind == kLexBad ? l.error : kParseUnexpected); }

  bool Emit(const Token& t) {
    OSErr err = AppendToken(out_, &t);
    // A stream that refuses the token with this code is reported as a line that is too long; other
    // append errors are handed on unchanged as the parse result.
    if (err == kTokenParamError) return Fail(kParseLineTooLong);
    if (err != 0) return Fail(err);
    return true;
  }
  bool EmitKind(uint8_t kind) {
    Token t;
    InitToken(&t, kind);
    return Emit(t);
  }
  bool EmitOperator(uint8_t code) {
    Token t;
    InitToken(&t, kTokenOperator);
    SetTokenCode(&t, code);
    return Emit(t);
  }
  bool EmitName(uint8_t kind, ConstStringPtr name, uint8_t scope) {
    Token t;
    InitToken(&t, kind);
    SetTokenName(&t, name);
    // Scope is set for the variable kinds alone. For other names the argument is ignored, and
    // NamedOperand passes 0.
    if (kind == kTokenVariable || kind == kTokenLocal || kind == kTokenInterprocess) {
      SetTokenScope(&t, scope);
    }
    return Emit(t);
  }
  bool EmitConstant(const TaggedValue& v) {
    Token t;
    InitToken(&t, kTokenConstant);
    if (SetTokenConstant(&t, v) != 0) return Fail(kParseUnexpected);
    return Emit(t);
  }
  bool Expect(int16_t symbol, uint8_t kind) {
    if (!IsSymbol(Peek(), symbol)) {
      // Running out of line where a closing symbol is due counts as unbalanced, as when a
      // condition lacks its last parenthesis. Any other lexeme there reports its own error or
      // "unexpected".
      return Peek().kind == kLexEnd ? Fail(kParseUnbalanced) : FailAt(Peek());
    }
    ++pos_;
    return EmitKind(kind);
  }

  // --- Lines ---------------------------------------------------------------

  void Line() {
    // Raw text is refused here; AppendRawLine is the way to store it.
    if (Peek().kind == kLexRaw) {
      Fail(kParseUnexpected);
      return;
    }
    // An empty line, or one with just a comment, has no statement and is accepted.
    if (Peek().kind != kLexEnd && Peek().kind != kLexComment && !Statement()) return;
    if (Peek().kind == kLexComment) {
      const Lexeme& c = Peek();
      ++pos_;
      if (!AppendPieces(kTokenComment, text_ + c.textStart, c.textEnd - c.textStart)) return;
    }
    // Whatever the statement did not consume is an error. Statement and Control depend on this
    // check, since they return without looking at what follows them.
    if (Peek().kind != kLexEnd) FailAt(Peek());
  }

  bool AppendPieces(uint8_t kind, const uint8_t* text, int32_t length) {
    OSErr err = AppendTextPieces(kind, text, length, out_);
    if (err == kTokenParamError) return Fail(kParseLineTooLong);
    if (err != 0) return Fail(err);
    return true;
  }

 private:
  bool Statement() {
    uint8_t keyword = MatchKeyword();
    if (keyword != 0) return Control(keyword);
    // The left side is read as a full expression and judged afterwards, because a variable with
    // indexes cannot be told from a value until it has been read.
    if (!Expression()) return false;
    if (!IsSymbol(Peek(), kSymAssign)) return true;
    if (!assignable_) return Fail(kParseNotAssignable);
    ++pos_;
    // One assignment is taken. A second assign symbol stays unread and Line rejects it.
    return EmitKind(kTokenAssign) && Expression();
  }

  // The keyword kind the line starts with (longest text first), 0 when
  // none. A keyword must end where a lexeme ends; a space in its text
  // stands for any run of blanks.
  uint8_t MatchKeyword() {
    static constexpr uint8_t kKinds[] = {kTokenWhile, kTokenEndWhile, kTokenIf,     kTokenElse,
                                         kTokenEndIf, kTokenCaseOf,   kTokenCaseBranch,
                                         kTokenEndCase, kTokenRepeat, kTokenUntil,  kTokenFor,
                                         kTokenEndFor};
    uint8_t best = 0;
    int32_t bestEnd = 0;
    size_t bestNext = 0;
    const int32_t start = Peek().start, length = lex_.back().end;
    for (uint8_t kind : kKinds) {
      Str255 k;
      KeywordText(kind, k);
      // An empty keyword text would match at any position, so it is passed over.
      if (k[0] == 0) continue;
      int32_t at = start;
      bool ok = true;
      for (int32_t i = 1; ok && i <= k[0]; ++i) {
        if (k[i] == ' ') {
          // A space in the keyword needs at least one blank in the line; further blanks are
          // absorbed.
          if (at >= length || !IsBlank(text_[at])) ok = false;
          while (ok && at < length && IsBlank(text_[at])) ++at;
        } else if (at >= length || CharacterClass(text_[at]) != CharacterClass(k[i])) {
          ok = false;
        } else {
          ++at;
        }
      }
      // Only a match that reaches further than the best so far is considered, so the order of
      // kKinds does not decide between a keyword and a longer one that begins with it.
      if (!ok || at <= bestEnd) continue;
      // The match must stop exactly at the end of a lexeme. If it ends inside a longer name, that
      // name's end lies beyond the match, the loop stops and the keyword is rejected.
      for (size_t i = pos_; i < lex_.size() && lex_[i].end <= at; ++i) {
        // A keyword followed by more words is the start of a longer name.
        bool longer = i + 1 < lex_.size() && lex_[i + 1].kind == kLexName;
        if (lex_[i].end == at && lex_[i].kind != kLexEnd && !longer) {
          best = kind;
          bestEnd = at;
          bestNext = i + 1;
          break;
        }
      }
    }
    // The position moves only on success, so after a result of 0 the expression is read from the
    // same lexeme.
    if (best != 0) pos_ = bestNext;
    return best;
  }

  bool Control(uint8_t kind) {
    if (!EmitKind(kind)) return false;
    switch (kind) {
      case kTokenIf:
      case kTokenWhile:
      case kTokenUntil:
      case kTokenCaseBranch:
        return Expect(kSymParenOpen, kTokenOpenParen) && Expression() &&
               Expect(kSymParenClose, kTokenCloseParen);
      case kTokenFor: {
        // Operand is used here, not Expression, so an operator after the loop variable is refused
        // by the next Expect.
        if (!Expect(kSymParenOpen, kTokenOpenParen) || !Operand()) return false;
        if (!assignable_) return Fail(kParseNotAssignable);
        for (int parts = 0; parts < 3; ++parts) {
          // Two expressions are required after the variable and the third is optional: the closing
          // parenthesis is accepted in its place only when parts is 2.
          if (parts == 2 && IsSymbol(Peek(), kSymParenClose)) break;
          if (!Expect(kSymSeparator, kTokenSeparator) || !Expression()) return false;
        }
        return Expect(kSymParenClose, kTokenCloseParen);
      }
      default:
        // The remaining keywords stand alone; anything after them other than a comment fails in
        // Line.
        return true;
    }
  }

  // --- Expressions ---------------------------------------------------------

  // The operator code of the lexeme at the position, -1 when it is none.
  int16_t OperatorAt(size_t ahead = 0) const {
    const Lexeme& l = Peek(ahead);
    if (l.kind == kLexSymbol) {
      // Word n arrives as kLexWordBase + n, so the base is taken off again before the lookup.
      return FindOperatorCode(l.symbol > kLexWordBase ? LanguageWord(int16_t(l.symbol - kLexWordBase))
                                                      : LanguageSymbol(l.symbol));
    }
    if (l.kind == kLexName) {
      Str255 word;
      PStrFrom(text_ + l.start, l.end - l.start, word);
      int16_t code = FindOperatorCode(word);
      // Only the operator words are names; symbols never are.
      if (code >= kOpFirstWord) return code;
    }
    return -1;
  }

  // Operators have no precedence here: "a+b*c" is emitted as five tokens in that order. An error
  // return leaves depth_ raised, which does not matter because a failure ends the parse.
  bool Expression() {
    // Expression and Operand each count one level, so a pair of parentheses costs two. A plain
    // line starts with two levels, which leaves room for 63 nested pairs: 2 + 2 * 63 = 128.
    if (++depth_ > kMaxNesting) return Fail(kParseTooDeep);
    bool ok = Operand();
    while (ok) {
      int16_t code = OperatorAt();
      if (code < 0) break;
      ++pos_;
      assignable_ = false;
      ok = EmitOperator(uint8_t(code)) && Operand();
      // The last operand may itself be assignable, as "b" is in "a+b", so the flag is cleared
      // again after it.
      assignable_ = false;
    }
    --depth_;
    return ok;
  }

  bool Operand() {
    if (++depth_ > kMaxNesting) return Fail(kParseTooDeep);
    bool ok = OperandBody();
    --depth_;
    return ok;
  }

  bool OperandBody() {
    assignable_ = false;
    // A minus where an operand is due is a sign. It is emitted with the same code as subtraction,
    // so "-5" becomes an operator token and the constant 5.
    if (OperatorAt() == kOpSubtract) {
      ++pos_;
      return EmitOperator(kOpSubtract) && Operand() && NotAssignable();
    }
    const Lexeme& l = Peek();
    switch (l.kind) {
      case kLexNumber: ++pos_; return Number(l);
      case kLexHex: ++pos_; return Hex(l);
      case kLexText: ++pos_; return Text(l);
      case kLexDate: ++pos_; return Date(l);
      case kLexTime: ++pos_; return Time(l);
      case kLexLocal:
      case kLexInterprocess: {
        ++pos_;
        int32_t n = l.textEnd - l.textStart;
        // The length is compared before the copy, so a long name is refused and not cut short.
        if (n > kTokenNameMax) return Fail(kParseNameTooLong);
        Str255 name;
        PStrFrom(text_ + l.textStart, n, name);
        bool local = l.kind == kLexLocal;
        if (!EmitName(local ? kTokenLocal : kTokenInterprocess, name,
                      local ? kScopeLocal : kScopeInterprocess)) {
          return false;
        }
        return Postfix(true);
      }
      case kLexParameter: return Parameter(l);
      case kLexName: return NamedOperand();
      case kLexSymbol: break;
      default: return l.kind == kLexEnd ? Fail(kParseUnexpected) : FailAt(l);
    }
    switch (l.symbol) {
      case kSymParenOpen:
        ++pos_;
        if (!EmitKind(kTokenOpenParen) || !Expression()) return false;
        if (!Expect(kSymParenClose, kTokenCloseParen)) return false;
        return Postfix(false);
      case kSymTableOpen: return TableOperand();
      case kSymLocal:
        // ${expr}: the parameter whose number the braces compute.
        if (!IsSymbol(Peek(1), kSymBraceOpen)) return FailAt(l);
        ++pos_;
        // The number -1 marks a computed parameter. It cannot clash with a written one, since
        // Parameter yields 0 to 32767.
        return EmitNumbered(kTokenParameter, -1) && Index() && Postfix(true);
      case kLexWordBase + kWordPointer: {
        ++pos_;
        if (!EmitKind(kTokenPointer)) return false;
        size_t at = pos_;
        if (!Operand()) return false;
        // The operand is read in full first and then judged by its first lexeme alone. A constant
        // or a parenthesised expression is refused here, after its tokens have been emitted.
        uint8_t kind = lex_[at].kind;
        if (kind != kLexName && kind != kLexLocal && kind != kLexInterprocess &&
            kind != kLexParameter && !IsSymbol(lex_[at], kSymTableOpen)) {
          return Fail(kParseUnexpected);
        }
        return NotAssignable();
      }
      default: return FailAt(l);
    }
  }

  bool NotAssignable() {
    assignable_ = false;
    return true;
  }

  // Element braces, "->" and character brackets after an operand.
  bool Postfix(bool variable) {
    int32_t indexes = 0;
    assignable_ = variable;
    for (;;) {
      const Lexeme& l = Peek();
      if (IsSymbol(l, kSymBraceOpen)) {
        // The limit is for indexes in a row. "a{1}{2}{3}" fails, but "a{1}{2}->{3}" passes because
        // the pointer step sets the count back to 0.
        if (++indexes > kMaxIndexes) return Fail(kParseUnexpected);
        if (!Index()) return false;
        // Must come after Index, since the expression inside the braces overwrites the flag.
        assignable_ = true;
      } else if (IsSymbol(l, kLexWordBase + kWordPointer)) {
        ++pos_;
        if (!EmitKind(kTokenPointer)) return false;
        indexes = 0;
        assignable_ = true;
      } else if (IsSymbol(l, kSymDoubleOpen)) {
        ++pos_;
        if (!EmitKind(kTokenOpenDouble) || !Expression()) return false;
        if (!Expect(kSymDoubleClose, kTokenCloseDouble)) return false;
        assignable_ = true;
        // Character brackets end the operand; nothing that follows them is read as a postfix.
        return true;
      } else {
        return true;
      }
    }
  }

  bool Index() {
    // The caller has already checked that an opening brace is at the position; it is skipped
    // without another test.
    ++pos_;
    return EmitKind(kTokenOpenBrace) && Expression() && Expect(kSymBraceClose, kTokenCloseBrace);
  }

  // --- Constants -----------------------------------------------------------

  bool Number(const Lexeme& l) {
    Str255 digits;
    PStrFrom(text_ + l.textStart, l.textEnd - l.textStart, digits);
    TaggedValue v{};
    v.tag = kTagReal;
    double d = 0;
    TextToReal(digits, &d, 1);
    // A number too large for a real converts to infinity and is refused instead of being stored.
    if (!std::isfinite(d)) return Fail(kParseBadNumber);
    SetValueReal(&v, d);
    return EmitConstant(v);
  }

  bool Hex(const Lexeme& l) {
    uint32_t value = 0;
    for (int32_t i = l.textStart; i < l.textEnd; ++i) {
      uint8_t c = text_[i];
      // The lexer has let through hexadecimal digits alone. Setting bit 0x20 folds capitals to
      // small letters: "B" is 0x42, becomes 0x62, and gives 11.
      uint32_t digit = c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
      // Tested before the multiplication, so that no bits are lost. Eight significant digits fit
      // and a ninth fails, while leading zeros cost nothing. 0xFFFFFFFF is accepted and stored as
      // -1.
      if (value > 0x0FFFFFFFu) return Fail(kParseBadNumber);
      value = value * 16 + digit;
    }
    TaggedValue v{};
    v.tag = kTagLongint;
    SetValueLongint(&v, int32_t(value));
    return EmitConstant(v);
  }

  bool Text(const Lexeme& l) {
    int32_t n = l.textEnd - l.textStart;
    // Unlike a comment, a text constant is not split over several tokens; one that is too long is
    // an error.
    if (n > kTokenConstantTextMax) return Fail(kParseTextTooLong);
    TaggedValue v{};
    v.tag = kTagAlpha;
    SetValueStringLength(&v, uint16_t(n));
    PStrFrom(text_ + l.textStart, n, ValueString(&v));
    return EmitConstant(v);
  }

  // A date or time that reads as nothing must have been written as zeros:
  // digits, all of them 0.
  bool WrittenAsZero(const Lexeme& l) const {
    bool digit = false;
    for (int32_t i = l.textStart; i < l.textEnd; ++i) {
      if (text_[i] >= '1' && text_[i] <= '9') return false;
      if (text_[i] == '0') digit = true;
    }
    // At least one digit is required, so "00/00/00" passes while empty contents or separators
    // alone do not.
    return digit;
  }

  // Longer runs of digits would wrap in the readers' arithmetic.
  bool DigitRunsWithin(const Lexeme& l, int32_t most) const {
    int32_t run = 0;
    for (int32_t i = l.textStart; i < l.textEnd; ++i) {
      // A byte that is not a digit starts the count again: "12/31/2024" has runs of 2, 2 and 4 and
      // passes a limit of 4.
      run = text_[i] >= '0' && text_[i] <= '9' ? run + 1 : 0;
      if (run > most) return false;
    }
    return true;
  }

  bool Date(const Lexeme& l) {
    Str255 t;
    PStrFrom(text_ + l.textStart, l.textEnd - l.textStart, t);
    // Has to come before TextToDate, which must not see the longer runs.
    if (!DigitRunsWithin(l, 4)) return Fail(kParseBadDate);
    TaggedValue v{};
    v.tag = kTagDate;
    DateRec d{};
    TextToDate(t, &d);
    bool null = IsNullDate(&d);
    // A null date is accepted only when zeros were written, so text that could not be read is not
    // stored as an empty date. Any other date must be valid.
    if (null ? !WrittenAsZero(l) : !IsValidDate(&d)) return Fail(kParseBadDate);
    SetValueDate(&v, d);
    return EmitConstant(v);
  }

  bool Time(const Lexeme& l) {
    Str255 t;
    PStrFrom(text_ + l.textStart, l.textEnd - l.textStart, t);
    if (!DigitRunsWithin(l, 6)) return Fail(kParseBadTime);
    int32_t seconds = 0;
    TextToTime(t, &seconds);
    // Zero seconds could mean midnight or unreadable text, so the written digits decide.
    // TimeParseValid is consulted only for other results.
    if (seconds == 0 ? !WrittenAsZero(l) : !TimeParseValid) return Fail(kParseBadTime);
    TaggedValue v{};
    v.tag = kTagTime;
    SetValueTime(&v, seconds);
    return EmitConstant(v);
  }

  // A command or a method parameter.
  bool EmitNumbered(uint8_t kind, int16_t number) {
    Token t;
    InitToken(&t, kind);
    SetTokenNumber(&t, number);
    return Emit(t);
  }

  bool Parameter(const Lexeme& l) {
    ++pos_;
    int32_t number = 0;
    for (int32_t i = l.textStart; i < l.textEnd; ++i) {
      number = number * 10 + (text_[i] - '0');
      // Checked after every digit, so the number is at most 32767 before the next step and the
      // multiplication cannot overflow, however many digits there are.
      if (number > 32767) return Fail(kParseBadNumber);
    }
    return EmitNumbered(kTokenParameter, int16_t(number)) && Postfix(true);
  }

  // --- Names ---------------------------------------------------------------

  // Number of words from the position separated only by blanks: a name,
  // then names and numbers (command names such as "PHASE IS 3").
  size_t WordRun() const {
    size_t n = 0;
    for (;; ++n) {
      const Lexeme& l = Peek(n);
      bool word = l.kind == kLexName || (n > 0 && l.kind == kLexNumber);
      // A lexeme that touches the one before it ends the run: in "a.5" the number follows without
      // a blank, so the run is just "a".
      if (!word || (n > 0 && l.start == Peek(n - 1).end)) break;
    }
    return n;
  }
  // The first `words` names from the position, joined by single spaces.
  bool RunName(size_t words, Str255 out) const {
    int32_t length = 0;
    for (size_t i = 0; i < words; ++i) {
      const Lexeme& l = Peek(i);
      int32_t n = l.end - l.start;
      // A run that does not fit is reported and not cut, because a shortened name could match
      // something else. Callers then try fewer words.
      if (length + n + (i > 0 ? 1 : 0) > 255) return false;
      if (i > 0) out[1 + length++] = ' ';
      std::memcpy(out + 1 + length, text_ + l.start, size_t(n));
      length += n;
    }
    out[0] = uint8_t(length);
    return true;
  }

  bool NamedOperand() {
    size_t run = WordRun();
    // Length goes before kind: every lookup is tried on the longest run before a word is dropped.
    // For "PHASE IS 3" the order is all three words, then "PHASE IS", then "PHASE". Within one
    // length a command comes first, then method, plug-in command, named constant and field.
    for (size_t words = run; words >= 1; --words) {
      Str255 name, spelled;
      if (!RunName(words, name)) continue;
      if (int16_t command = FindCommandByName(name)) {
        pos_ += words;
        return EmitNumbered(kTokenCommand, command) && Call(true) && Postfix(false);
      }
      uint8_t kind = kTokenUnknown;
      uint8_t type = 0;
      if (LookUpMethod(name, spelled)) {
        kind = kTokenMethod;
      } else if (FindPluginCommandByName(name) != 0) {
        kind = kTokenPluginCommand;
      } else if (FindNamedConstant(name, spelled, &type)) {
        kind = kTokenNamedConstant;
      }
      // A method is stored with the spelling the lookup returned. The other kinds keep the words
      // of the line, joined by single spaces.
      if (kind != kTokenMethod) std::memcpy(spelled, name, size_t(name[0]) + 1);
      if (kind != kTokenUnknown) {
        pos_ += words;
        if (!EmitName(kind, spelled, 0)) return false;
        if (kind == kTokenNamedConstant) return NotAssignable();
        return Call(kind == kTokenPluginCommand) && Postfix(false);
      }
      // Without a context no bare field name can be found, and the words fall through to the
      // variable below.
      if (context_) {
        int16_t field = FindFieldByName(context_, name + 1, name[0]);
        if (field > 0) {
          pos_ += words;
          return FieldPath(context_, 0, field);
        }
      }
    }
    // A variable: one word.
    const Lexeme& l = Peek();
    ++pos_;
    if (l.end - l.start > kTokenNameMax) return Fail(kParseNameTooLong);
    // An unresolved name before a parenthesis looks like a call, so it is reported as unknown and
    // not stored as a variable.
    if (IsSymbol(Peek(), kSymParenOpen)) return Fail(kParseUnknownName);
    Str255 name;
    PStrFrom(text_ + l.start, l.end - l.start, name);
    return EmitName(kTokenVariable, name, kScopeProcess) && Postfix(true);
  }

  // Arguments in parentheses after a command, method or plug-in command.
  // Keyword parameters (an operator alone) are taken where allowed.
  bool Call(bool keywords) {
    // Parentheses are optional: a name without them is a complete call.
    if (!IsSymbol(Peek(), kSymParenOpen)) return true;
    ++pos_;
    if (!EmitKind(kTokenOpenParen)) return false;
    if (IsSymbol(Peek(), kSymParenClose)) {
      ++pos_;
      return EmitKind(kTokenCloseParen);
    }
    for (;;) {
      int16_t code = OperatorAt();
      const Lexeme& after = Peek(1);
      // An operator counts as a keyword only when a separator or the closing parenthesis follows
      // it. Otherwise, as with the sign in "-5", the argument is read as an expression.
      if (keywords && code >= 0 &&
          (IsSymbol(after, kSymSeparator) || IsSymbol(after, kSymParenClose))) {
        ++pos_;
        if (!EmitOperator(uint8_t(code))) return false;
      } else if (!Expression()) {
        return false;
      } else if (keywords && IsSymbol(Peek(), kSymAssign)) {
        // A statement given to a built-in command (one run for every record
        // of a selection); the command's syntax decides whether it takes one.
        if (!assignable_) return Fail(kParseNotAssignable);
        ++pos_;
        if (!EmitKind(kTokenAssign) || !Expression()) return false;
      }
      if (!IsSymbol(Peek(), kSymSeparator)) break;
      ++pos_;
      if (!EmitKind(kTokenSeparator)) return false;
    }
    return Expect(kSymParenClose, kTokenCloseParen);
  }

  // "[" table "]" and a field name right after it, or the table alone.
  bool TableOperand() {
    const Lexeme& open = Peek();
    size_t close = pos_ + 1;
    // Finds the closing bracket before anything is consumed. The list ends with kLexEnd, so the
    // loop either fails there or leaves close on a real bracket.
    while (close < lex_.size() && !IsSymbol(lex_[close], kSymTableClose)) {
      if (lex_[close].kind == kLexEnd || IsSymbol(lex_[close], kSymTableOpen)) {
        return Fail(kParseUnbalanced);
      }
      ++close;
    }
    // The table name is cut from the bytes of the line, not built from lexemes, so it may contain
    // characters that mean something else to the lexer. Only the blanks at either end are removed.
    int32_t from = open.end, to = lex_[close].start;
    while (from < to && IsBlank(text_[from])) ++from;
    while (to > from && IsBlank(text_[to - 1])) --to;
    int16_t table = FindTableByName(text_ + from, to - from);
    if (table == 0) return Fail(kParseUnknownName);
    pos_ = close + 1;
    Handle d = TableDescriptorOf(table);
    // The field name must touch the bracket. In "[T] Name" the table stands alone, and "Name" is
    // left for the caller.
    if (Peek().kind != kLexName || Peek().start != lex_[close].end) {
      Token t;
      InitToken(&t, kTokenField);
      // Field number 0 with no path stands for the table itself.
      SetTokenFieldRef(&t, 0, uint16_t(table), 0, nullptr);
      return Emit(t) && NotAssignable();
    }
    int16_t field = LongestField(d);
    if (field == 0) return Fail(kParseUnknownName);
    return FieldPath(d, table, field);
  }

  // The longest run of words from the position that names a field of d;
  // consumes it. 0 when none.
  int16_t LongestField(Handle d) {
    // Starts from the full run, so a field whose name has several words is preferred to one named
    // by the first word alone.
    for (size_t words = WordRun(); words >= 1; --words) {
      Str255 name;
      if (!RunName(words, name)) continue;
      int16_t field = FindFieldByName(d, name + 1, name[0]);
      if (field > 0) {
        pos_ += words;
        return field;
      }
    }
    return 0;
  }

  // A field, then "'" and a subfield name for each subtable level.
  bool FieldPath(Handle d, int16_t table, int16_t field) {
    uint16_t path[kMaxFieldPath];
    int16_t levels = 0;
    Handle at = d;
    int16_t current = field;
    // A level is taken only when a name directly follows the mark; otherwise the loop ends and the
    // mark stays unread.
    while (IsSymbol(Peek(), kSymSubfield) && Peek(1).kind == kLexName &&
           Peek(1).start == Peek().end) {
      Handle sub = SubtableDescriptor(at, current);
      if (!sub) return Fail(kParseUnknownName);
      // Tested before the write below, so levels is a valid index into path.
      if (levels == kMaxFieldPath) return Fail(kParseTooDeep);
      ++pos_;
      current = LongestField(sub);
      if (current == 0) return Fail(kParseUnknownName);
      path[levels++] = uint16_t(current);
      // The next level is looked up in the subtable just entered, so each name is resolved inside
      // the one before it.
      at = sub;
    }
    Token t;
    InitToken(&t, kTokenField);
    SetTokenFieldRef(&t, uint16_t(field), uint16_t(table), levels, path);
    if (!Emit(t)) return false;
    assignable_ = true;
    // Character brackets are the only postfix a field takes here. Braces or a pointer after it are
    // not consumed.
    if (IsSymbol(Peek(), kSymDoubleOpen)) return Postfix(true);
    return true;
  }

  // Descriptor in which field names without a table are looked up; it may be null.
  Handle context_;
  // Borrowed from the caller. Lexemes are offsets into these bytes, so they must stay unchanged
  // until Run returns.
  const uint8_t* text_;
  TokenStream out_;
  std::vector<Lexeme> lex_;
  size_t pos_ = 0;
  int16_t error_ = 0;
  int32_t depth_ = 0;
  // Describes the operand or expression read last. Parsing a nested expression overwrites it, so
  // it has to be set after the nested part and read before the next one.
  bool assignable_ = false;
};

}  // namespace

// Returns 0 on success. The length is checked before any lexing, so an overlong line adds nothing
// to the stream; after a later error the tokens emitted up to that point remain there.
int16_t ParseLine(Handle context, const uint8_t* text, int32_t length, TokenStream stream) {
  if (length > kMaxLineLength) return kParseLineTooLong;
  LineParser parser(context, text, length, stream);
  return parser.Run();
}

// Stores the text without lexing it and without the line length check. An empty line still adds
// one token.
OSErr AppendRawLine(const uint8_t* text, int32_t length, TokenStream stream) {
  return AppendTextPieces(kTokenString, text, length, stream);
}
