// Parsing entry points: a formula or one method line to a token stream, a
// method's text to one token block per line, and the two formula objects
// other subsystems hold.
//
// `context` is the definition of the table (or subtable) whose fields may be
// named bare; null for none. Texts are in the Mac character set; a line
// ends at a carriage return or a line feed (CR LF counts once).
//
// Ownership: a returned stream or statement table belongs to the caller
// (DisposeTokenStream, DisposeStatementBlocks). Errors: parse_errors.h codes,
// -108 when memory is short; nothing is returned then.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/strings/wide_string.h"
#include "language/tokens/token.h"
#include "platform/base/types.h"

// One line (text up to its first line break; anything after the break but
// blanks is an error) into a new stream whose handle starts at 1024 bytes.
// The last argument is unused. 0 with *stream set, else the error and null.
OSErr ParseFormula(Handle context, TokenStream* stream, const uint8_t* text, int32_t length,
                     int32_t unused);
// The same, answering the stream or null when the text does not parse.
TokenStream ParseTextToTokens(Handle context, const uint8_t* text, int32_t length);

// A line of a method that does not parse.
struct LineProblem {
  int32_t line;  // from 1
  int16_t code;
};
// Every line into its own token block, in a statement table (a handle of
// one TokenStream per line; a last line break ends the last line and makes
// none). A line that does not parse becomes a raw line (kind 27 tokens with
// its text, blanks at either end dropped) and is listed in *problems; a
// raw line read back is parsed again and stays raw only while it still
// fails. Answers 0 with *statements set, or -108 / kParseLineTooLong (a line
// over kMaxLineLength bytes) / kParseTooManyLines (more lines than a method
// runs: statement numbers are 16-bit and count + 1 is the end position) with
// nothing made.
constexpr int32_t kMaxMethodLines = 32766;
OSErr ParseMethodText(Handle context, const uint8_t* text, int32_t length, Handle* statements,
                      std::vector<LineProblem>* problems);
int32_t StatementCount(Handle statements);
TokenStream StatementBlock(Handle statements, int32_t number);  // from 1; null outside
// Frees the table and every block in it.
void DisposeStatementBlocks(Handle statements);

// The formula object: Tokenize leaves a stream (null when the text does not
// parse, with the code in error) that the caller takes over.
class FormulaTokenizer {
 public:
  FormulaTokenizer() = default;
  ~FormulaTokenizer();
  FormulaTokenizer(const FormulaTokenizer&) = delete;
  FormulaTokenizer& operator=(const FormulaTokenizer&) = delete;

  // A character the Mac set lacks fails with kParseBadCharacter.
  void Tokenize(const WideString& text);
  TokenStream TakeStream();
  int16_t error = 0;

 private:
  TokenStream stream_ = nullptr;
};

// Parses a formula for a table and keeps the tokens it made (with, for a
// field reference, its table (0 for the context table), field and number
// of subtable levels) and the stream, which the caller may take.
class FormulaParser {
 public:
  struct ParsedToken {
    uint8_t kind;
    int16_t table;
    int16_t field;
    int16_t indexCount;
  };

  FormulaParser() = default;
  ~FormulaParser();
  FormulaParser(const FormulaParser&) = delete;
  FormulaParser& operator=(const FormulaParser&) = delete;

  // table: the context definition or null. The two option flags are taken
  // for the callers' sake and change nothing. 0 or the parse error.
  OSErr Parse(Handle table, const uint8_t* text, int32_t length, bool option1, bool option2);
  const std::vector<ParsedToken>& Tokens() const { return tokens_; }
  TokenStream TakeStream();

 private:
  std::vector<ParsedToken> tokens_;
  TokenStream stream_ = nullptr;
};
