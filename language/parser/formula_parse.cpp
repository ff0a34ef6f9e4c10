/*
 * Cuts text into lines and has each one parsed into a token stream of its own. A formula is a
 * single line and fails as a whole, whereas a method keeps a line that does not parse as raw text
 * and goes on, so one bad line does not lose the rest. The method's streams are gathered in a
 * handle that holds one TokenStream after another, and that handle owns them. The two classes wrap
 * ParseFormula and own the resulting stream until it is taken or replaced, or the object ends.
 */
#include "language/parser/formula_parse.h"

#include <cstring>

#include "language/parser/line_lexer.h"
#include "language/parser/line_parser.h"
#include "language/parser/parse_errors.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

namespace {

constexpr int32_t kFormulaStreamBytes = 1024;
constexpr int32_t kLineStreamBytes = 64;

bool IsLineBreak(uint8_t c) { return c == '\r' || c == '\n'; }

// Answers the index of the line break, or `length` when the last line has none.
int32_t LineEnd(const uint8_t* text, int32_t from, int32_t length) {
  while (from < length && !IsLineBreak(text[from])) ++from;
  return from;
}

// Parses a line into a new stream of `bytes`; null and the error when
// it fails.
TokenStream ParseInto(Handle context, const uint8_t* text, int32_t length, int32_t bytes,
                      int16_t* error) {
  TokenStream stream = NewTokenStream(bytes);
  if (!stream) {
    *error = -108;
    return nullptr;
  }
  *error = ParseLine(context, text, length, stream);
  if (*error != 0) {
    // The stream may already hold tokens from before the error; it is dropped so that callers see
    // either a complete stream or null.
    DisposeTokenStream(stream);
    return nullptr;
  }
  return stream;
}

// One method line: its tokens, or its text kept raw with the reason.
TokenStream MethodLine(Handle context, const uint8_t* text, int32_t length, int16_t* problem) {
  *problem = 0;
  // A line kept raw before is read again from the text between its marks.
  std::vector<Lexeme> lexemes;
  LexLine(text, length, &lexemes);
  if (lexemes[0].kind == kLexRaw) {
    // The lexeme's offsets count from the old `text`, and the new length comes from the same two
    // offsets, so the marks drop out and only the text between them is parsed.
    text += lexemes[0].textStart;
    length = lexemes[0].textEnd - lexemes[0].textStart;
  }
  TokenStream stream = ParseInto(context, text, length, kLineStreamBytes, problem);
  // Short memory ends the whole method, so it must not turn into a raw line. Any other code stays
  // in *problem while a raw stream is returned, which is how the caller tells a kept line from a
  // failed one.
  if (stream || *problem == -108) return stream;
  // Kept raw: the text without the blanks at either end.
  while (length > 0 && IsBlank(text[0])) {
    ++text;
    --length;
  }
  while (length > 0 && IsBlank(text[length - 1])) --length;
  stream = NewTokenStream(kLineStreamBytes);
  if (!stream) {
    *problem = -108;
    return nullptr;
  }
  OSErr err = AppendRawLine(text, length, stream);
  // This failure replaces the parse error in *problem, because the null stream now makes it the
  // reason the method stops.
  if (err != 0) {
    DisposeTokenStream(stream);
    *problem = err == kTokenParamError ? OSErr(kParseLineTooLong) : err;
    return nullptr;
  }
  return stream;
}

bool AppendBlock(Handle statements, TokenStream block) {
  // The size before growing is the offset of the new slot. The handle is measured again after the
  // resize to learn whether it grew, and *statements is read only then because the block may have
  // moved. On false the caller still owns `block`.
  int32_t size = HandleByteSize(statements);
  ResizeHandle(statements, size + int32_t(sizeof(Handle)));
  if (HandleByteSize(statements) != size + int32_t(sizeof(Handle))) return false;
  std::memcpy(*statements + size, &block, sizeof(Handle));
  return true;
}

}  // namespace

OSErr ParseFormula(Handle context, TokenStream* stream, const uint8_t* text, int32_t length,
                     int32_t) {
  *stream = nullptr;
  if (!text || length < 0) return kParseEmpty;
  int32_t end = LineEnd(text, 0, length);
  // Trailing line breaks and blanks are allowed: "A+1" followed by a break and blanks parses, but
  // another character after the break gives kParseUnexpected.
  for (int32_t i = end; i < length; ++i) {
    if (!IsLineBreak(text[i]) && !IsBlank(text[i])) return kParseUnexpected;
  }
  int16_t error = 0;
  *stream = ParseInto(context, text, end, kFormulaStreamBytes, &error);
  // A line can parse without error and still yield no tokens, as blank text may; callers get an
  // error for it instead of an empty stream.
  if (error == 0 && TokenStreamUsed(*stream) == 0) {
    DisposeTokenStream(*stream);
    *stream = nullptr;
    return kParseEmpty;
  }
  return error;
}

TokenStream ParseTextToTokens(Handle context, const uint8_t* text, int32_t length) {
  TokenStream stream = nullptr;
  (void)ParseFormula(context, &stream, text, length, 0);  // an error leaves the stream null
  return stream;
}

OSErr ParseMethodText(Handle context, const uint8_t* text, int32_t length, Handle* statements,
                      std::vector<LineProblem>* problems) {
  *statements = nullptr;
  problems->clear();
  Handle table = AllocHandle(0);
  if (!table) return -108;
  int32_t at = 0, line = 0;
  // Empty text never enters the loop and gives a table with no statements. An empty line between
  // two breaks still gets a block, which keeps statement numbers equal to line numbers.
  while (at < length) {
    int32_t end = LineEnd(text, at, length);
    ++line;
    // Both limits are tested before the line is parsed; when both are exceeded the line count is
    // the one reported.
    if (end - at > kMaxLineLength || line > kMaxMethodLines) {
      DisposeStatementBlocks(table);
      return line > kMaxMethodLines ? kParseTooManyLines : kParseLineTooLong;
    }
    int16_t problem = 0;
    TokenStream block = MethodLine(context, text + at, end - at, &problem);
    OSErr failure = !block ? OSErr(problem) : !AppendBlock(table, block) ? OSErr(-108) : OSErr(0);
    if (failure != 0) {
      // A block that could not be appended is not in the table, so it is freed separately from the
      // blocks before it.
      DisposeTokenStream(block);
      DisposeStatementBlocks(table);
      return failure;
    }
    if (problem != 0) problems->push_back(LineProblem{line, problem});
    at = end;
    // CR LF is one break. In "A\r\nB" the first line ends at 1, this step moves to 2 and the next
    // to 3, where B starts; without it the LF would count as an empty line.
    if (at < length && text[at] == '\r' && at + 1 < length && text[at + 1] == '\n') ++at;
    if (at < length) ++at;
  }
  *statements = table;
  return 0;
}

int32_t StatementCount(Handle statements) {
  return statements ? HandleByteSize(statements) / int32_t(sizeof(Handle)) : 0;
}

TokenStream StatementBlock(Handle statements, int32_t number) {
  // A null table counts as 0 statements, so this test also keeps the copy below from reading
  // through it. Statement 1 lies at offset 0.
  if (number < 1 || number > StatementCount(statements)) return nullptr;
  TokenStream block;
  std::memcpy(&block, *statements + (number - 1) * int32_t(sizeof(Handle)), sizeof(Handle));
  return block;
}

void DisposeStatementBlocks(Handle statements) {
  if (!statements) return;
  // The blocks go first, since the handle freed below holds the only list of them.
  for (int32_t i = 1; i <= StatementCount(statements); ++i) {
    DisposeTokenStream(StatementBlock(statements, i));
  }
  FreeHandle(statements);
}

FormulaTokenizer::~FormulaTokenizer() { DisposeTokenStream(stream_); }

void FormulaTokenizer::Tokenize(const WideString& text) {
  // The old stream goes before anything can fail, so an unsupported character leaves null here and
  // not the tokens of the previous text.
  DisposeTokenStream(stream_);
  stream_ = nullptr;
  std::vector<uint8_t> mac(size_t(text.Length()));
  for (int32_t i = 0; i < text.Length(); ++i) {
    int32_t c = UnicodeToMac(text[i]);
    if (c < 0) {
      error = kParseBadCharacter;
      return;
    }
    mac[size_t(i)] = uint8_t(c);
  }
  // The null context means that no field can be named bare. This also resets `error` to 0 on
  // success.
  error = ParseFormula(nullptr, &stream_, mac.data(), int32_t(mac.size()), 0);
}

TokenStream FormulaTokenizer::TakeStream() {
  // Clearing the member hands ownership over: the destructor no longer frees the stream, and a
  // second call answers null.
  TokenStream s = stream_;
  stream_ = nullptr;
  return s;
}

FormulaParser::~FormulaParser() { DisposeTokenStream(stream_); }

OSErr FormulaParser::Parse(Handle table, const uint8_t* text, int32_t length, bool, bool) {
  DisposeTokenStream(stream_);
  stream_ = nullptr;
  // Emptied along with the stream, so a failed parse leaves no tokens from the formula before.
  tokens_.clear();
  int16_t error = ParseFormula(table, &stream_, text, length, 0);
  if (error != 0) return error;
  int32_t at = 0;
  for (;;) {
    Token t;
    ReadToken(stream_, &t, &at);
    if (t.kind == kTokenEnd) break;
    // Kinds other than fields keep zeros, so read the table, field and index count only after
    // checking `kind`.
    ParsedToken p{t.kind, 0, 0, 0};
    if (t.kind == kTokenField) {
      p.table = int16_t(TokenTable(t));
      p.field = int16_t(TokenField(t));
      p.indexCount = TokenPathLength(t);
    }
    tokens_.push_back(p);
  }
  return 0;
}

TokenStream FormulaParser::TakeStream() {
  // The list from Tokens() stays valid after the stream is taken, as it holds copies of the
  // numbers.
  TokenStream s = stream_;
  stream_ = nullptr;
  return s;
}
