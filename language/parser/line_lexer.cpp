/*
 * Cuts one line of method text into lexemes that hold byte offsets into the line, never copies of
 * it. Run first tests whether the whole line is raw text, then walks from left to right and picks
 * a handler by the byte at the current position. Each handler appends one lexeme and moves the
 * shared position past it, so the walk makes progress even on bad input. Errors travel inside
 * kLexBad lexemes instead of stopping the walk.
 */
#include "language/parser/line_lexer.h"

#include "language/parser/parse_errors.h"
#include "language/tokens/symbols.h"

namespace {

constexpr uint8_t kSpacer = 0xCA;
constexpr uint8_t kInterprocessMark = 215;

// The system's word characters (word_chars.h) without the marks that start
// or join the language's names ("$", brackets, apostrophe, 215).
bool NameCharTable(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == '_' || (c >= 128 && c <= 159)) return true;
  return c == 167 || c == 174 || c == 190 || c == 203 || c == 204 || c == 205;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(uint8_t c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct Scanner {
  const uint8_t* text;
  int32_t length;
  int32_t at;
  std::vector<Lexeme>* out;

  // Symbol texts are length-prefixed: s[0] is the length and the characters start at s[1]. A null
  // or empty text matches nowhere, which keeps the searches from reporting a match of zero bytes.
  bool StartsWith(int32_t pos, const uint8_t* s) const {
    if (!s || s[0] == 0 || pos + s[0] > length) return false;
    for (int32_t i = 0; i < s[0]; ++i) {
      if (text[pos + i] != s[1 + i]) return false;
    }
    return true;
  }
  // First position of symbol n at or after pos, -1 when none.
  int32_t Find(int16_t n, int32_t pos) const {
    const uint8_t* s = LanguageSymbol(n);
    for (; pos < length; ++pos) {
      if (StartsWith(pos, s)) return pos;
    }
    return -1;
  }
  // Searching backwards from the end lets raw text contain its own mark. The bound matters too:
  // passing the position after the opening mark keeps that mark from being taken as its own close.
  int32_t FindLast(int16_t n, int32_t from) const {
    const uint8_t* s = LanguageSymbol(n);
    for (int32_t pos = length - 1; pos >= from; --pos) {
      if (StartsWith(pos, s)) return pos;
    }
    return -1;
  }
  void Emit(uint8_t kind, int32_t start, int32_t end, int32_t textStart, int32_t textEnd,
            int16_t symbol = 0, int16_t error = 0) {
    out->push_back(Lexeme{kind, symbol, error, start, end, textStart, textEnd});
  }
  int32_t NameEnd(int32_t pos) const {
    while (pos < length && IsNameChar(text[pos])) ++pos;
    return pos;
  }

  // The longest symbol or non-alphabetic word at the position: its number
  // (words as kLexWordBase + n) and length, 0 when none.
  int16_t LongestSymbol(int32_t pos, int32_t* size) const {
    int16_t best = 0;
    *size = 0;
    // The comparison is strict, so between texts of equal length the lower number wins, and a
    // symbol wins over a word.
    for (int16_t n = 1; n <= kSymbolCount; ++n) {
      const uint8_t* s = LanguageSymbol(n);
      if (StartsWith(pos, s) && s[0] > *size) {
        best = n;
        *size = s[0];
      }
    }
    for (int16_t n = 1; n <= kWordCount; ++n) {
      const uint8_t* s = LanguageWord(n);
      // Words that begin with a name character are skipped, because Run has already turned such
      // text into a kLexName.
      if (s && s[0] > 0 && !IsNameChar(s[1]) && StartsWith(pos, s) && s[0] > *size) {
        // Word 3, for example, is reported as 103, clear of the symbol numbers.
        best = int16_t(kLexWordBase + n);
        *size = s[0];
      }
    }
    return best;
  }

  // Name characters that touch the end of a number make the whole run one bad lexeme: "12ab" gives
  // a single error, not a number followed by a name.
  void Number(int32_t start) {
    int32_t pos = start;
    if (pos + 1 < length && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
      pos += 2;
      int32_t digits = pos;
      while (pos < length && IsHexDigit(text[pos])) ++pos;
      // A prefix without digits is bad, and so is "0x1G", where the scan stops at "G" and NameEnd
      // then takes the rest.
      bool bad = pos == digits || (pos < length && IsNameChar(text[pos]));
      if (bad) pos = NameEnd(pos);
      Emit(bad ? kLexBad : kLexHex, start, pos, digits, pos, 0, bad ? kParseBadNumber : 0);
      at = pos;
      return;
    }
    while (pos < length && IsDigit(text[pos])) ++pos;
    if (pos < length && text[pos] == '.') {
      ++pos;
      while (pos < length && IsDigit(text[pos])) ++pos;
    }
    if (pos < length && (text[pos] == 'e' || text[pos] == 'E')) {
      int32_t exp = pos + 1;
      if (exp < length && (text[exp] == '+' || text[exp] == '-')) ++exp;
      // The exponent is taken only when a digit follows. In "1e+" the position stays on "e", which
      // is a name character, so "1e" becomes a bad lexeme and "+" is read on its own.
      if (exp < length && IsDigit(text[exp])) {
        pos = exp;
        while (pos < length && IsDigit(text[pos])) ++pos;
      }
    }
    bool bad = pos < length && IsNameChar(text[pos]);
    if (bad) pos = NameEnd(pos);
    Emit(bad ? kLexBad : kLexNumber, start, pos, start, pos, 0, bad ? kParseBadNumber : 0);
    at = pos;
  }

  // Text between two of the same symbol; unterminated: the rest of the line
  // is one bad lexeme.
  void Quoted(int16_t symbol, int32_t size, uint8_t kind) {
    int32_t start = at;
    // The search starts after the opening symbol. When the closing one follows at once, the
    // contents are empty but the lexeme is still good.
    int32_t close = Find(symbol, start + size);
    if (close < 0) {
      Emit(kLexBad, start, length, start, length, 0, kParseUnterminated);
      at = length;
      return;
    }
    int32_t end = close + LanguageSymbol(symbol)[0];
    Emit(kind, start, end, start + size, close);
    at = end;
  }

  // After a "$": parameter digits, a local name, or the symbol alone.
  void Dollar(int32_t size) {
    int32_t start = at;
    int32_t pos = start + size;
    // Digits are tested first because they are name characters as well; otherwise "$1" would
    // become a local variable.
    if (pos < length && IsDigit(text[pos])) {
      int32_t end = pos;
      while (end < length && IsDigit(text[end])) ++end;
      bool bad = end < length && IsNameChar(text[end]);
      if (bad) end = NameEnd(end);
      Emit(bad ? kLexBad : kLexParameter, start, end, pos, end, 0, bad ? kParseBadNumber : 0);
      at = end;
    } else if (pos < length && IsNameChar(text[pos])) {
      int32_t end = NameEnd(pos);
      Emit(kLexLocal, start, end, pos, end);
      at = end;
    } else {
      // The bare symbol is kept as a lexeme because the parser accepts it before an opening brace.
      Emit(kLexSymbol, start, pos, start, pos, kSymLocal);
      at = pos;
    }
  }

  void Interprocess(int32_t size) {
    int32_t start = at;
    int32_t pos = start + size;
    if (pos < length && IsNameChar(text[pos]) && !IsDigit(text[pos])) {
      int32_t end = NameEnd(pos);
      Emit(kLexInterprocess, start, end, pos, end);
      at = end;
    } else {
      // Only the mark itself is bad here. A digit after it is left in place and read next as a
      // number.
      Emit(kLexBad, start, pos, start, pos, 0, kParseUnexpected);
      at = pos;
    }
  }

  void Run() {
    // Raw text is recognised only as the whole line.
    int32_t first = 0;
    while (first < length && IsBlank(text[first])) ++first;
    if (StartsWith(first, LanguageSymbol(kSymRawLine))) {
      int32_t open = first + LanguageSymbol(kSymRawLine)[0];
      int32_t close = FindLast(kSymRawLine, open);
      // When no closing mark was found, close is -1 and this flag keeps the loop below from
      // running.
      bool onlyBlanks = close >= 0;
      for (int32_t p = close + LanguageSymbol(kSymRawLine)[0]; onlyBlanks && p < length; ++p) {
        if (!IsBlank(text[p])) onlyBlanks = false;
      }
      // If anything but blanks follows the last mark, the position is still 0 and the line is read
      // as ordinary lexemes.
      if (onlyBlanks) {
        Emit(kLexRaw, first, length, open, close);
        at = length;
      }
    }
    while (at < length) {
      uint8_t c = text[at];
      if (IsBlank(c)) {
        ++at;
        continue;
      }
      if (c == kInterprocessMark) {
        Interprocess(1);
        continue;
      }
      // This test has to come before the one for names, since digits are name characters. A point
      // counts only with a digit after it, so ".5" is a number while a lone "." goes to the symbol
      // lookup.
      if (IsDigit(c) || (c == '.' && at + 1 < length && IsDigit(text[at + 1]))) {
        Number(at);
        continue;
      }
      if (IsNameChar(c)) {
        int32_t end = NameEnd(at);
        Emit(kLexName, at, end, at, end);
        at = end;
        continue;
      }
      int32_t size = 0;
      int16_t symbol = LongestSymbol(at, &size);
      switch (symbol) {
        case 0:
          Emit(kLexBad, at, at + 1, at, at + 1, 0, kParseBadCharacter);
          ++at;
          break;
        case kSymTextQuote: Quoted(symbol, size, kLexText); break;
        case kSymDateQuote: Quoted(symbol, size, kLexDate); break;
        case kSymTimeQuote: Quoted(symbol, size, kLexTime); break;
        case kSymComment:
          Emit(kLexComment, at, length, at + size, length);
          at = length;
          break;
        case kSymLocal: Dollar(size); break;
        case kSymInterprocess: Interprocess(size); break;
        default:
          Emit(kLexSymbol, at, at + size, at, at + size, symbol);
          at += size;
          break;
      }
    }
    // The parser relies on this last lexeme: it is what reading past the end returns, and its end
    // offset gives the length of the line.
    Emit(kLexEnd, length, length, length, length);
  }
};

}  // namespace

bool IsNameChar(uint8_t c) { return NameCharTable(c); }
bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == kSpacer; }

// Earlier contents of the list are dropped, so one vector can serve many lines. An empty line
// yields just kLexEnd.
void LexLine(const uint8_t* text, int32_t length, std::vector<Lexeme>* out) {
  out->clear();
  Scanner s{text, length, 0, out};
  s.Run();
}
