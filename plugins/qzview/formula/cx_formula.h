// The sheet's formula language: the compiled form (FormulaCode), the token
// opcodes, the references it holds, the three kinds of formula failure, and
// the steps that turn text into code, code into values and code back into
// text.
//
// FormulaCode is a block of 16-bit units in the machine's byte order:
// N (token units), P (postfix entries), the N token units, the P entries.
// Its size is always (N + P) * 2 + 4 bytes and its last entry is -1000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CXSheetDocument;
class CXFormulaCell;
class VValue;
class VString;

// --- failures -------------------------------------------------------------------
// An encoding failure (reported as code 17), a syntax error (codes below 19)
// and a run-time error (19 and above).
struct cxEncodeError {};
struct cxSyntaxError {
  int32_t kind;
};
struct cxRuntimeError {
  int32_t kind;
};
constexpr int32_t kCXFormulaEncodeError = 17;

// --- syntaxes -------------------------------------------------------------------
// 0 the document's, 1 and 3 the second name list's (3 for older documents),
// 2 the exchange syntax (English names, "," between arguments, R1C1).
using FormulaSyntax = int16_t;
constexpr FormulaSyntax kCXSyntaxDocument = 0;
constexpr FormulaSyntax kCXSyntaxSecondNames = 1;
constexpr FormulaSyntax kCXSyntaxExchange = 2;
constexpr FormulaSyntax kCXSyntaxOlder = 3;

// The name lists of the plug-in's resource file.
constexpr int16_t kCXCharacterPairs = 12257;
constexpr int16_t kCXFunctionNames = 12258;
constexpr int16_t kCXSecondFunctionNames = 12280;

// --- opcodes --------------------------------------------------------------------
constexpr int16_t kCXOpEnd = 0;
constexpr int16_t kCXOpStart = 1;
constexpr int16_t kCXOpStartHost = 2;
constexpr int16_t kCXOpSeparator = 256;
constexpr int16_t kCXOpOpen = 257;
constexpr int16_t kCXOpClose = 258;
constexpr int16_t kCXOpStackStart = 512;
constexpr int16_t kCXOpStackEnd = 513;
constexpr int16_t kCXOpEqual = 514;
constexpr int16_t kCXOpNotEqual = 515;
constexpr int16_t kCXOpGreater = 516;
constexpr int16_t kCXOpLess = 517;
constexpr int16_t kCXOpGreaterEqual = 518;
constexpr int16_t kCXOpLessEqual = 519;
constexpr int16_t kCXOpPlus = 520;
constexpr int16_t kCXOpMinus = 521;
constexpr int16_t kCXOpOr = 522;
constexpr int16_t kCXOpPower = 523;
constexpr int16_t kCXOpTimes = 524;
constexpr int16_t kCXOpDivide = 525;
constexpr int16_t kCXOpIntDivide = 526;
constexpr int16_t kCXOpRemainder = 527;
constexpr int16_t kCXOpAnd = 528;
constexpr int16_t kCXOpPercent = 529;
constexpr int16_t kCXOpNot = 530;
constexpr int16_t kCXOpPrefixPlus = 531;
constexpr int16_t kCXOpPrefixMinus = 532;
constexpr int16_t kCXOpTrue = 768;
constexpr int16_t kCXOpFalse = 769;
constexpr int16_t kCXOpPi = 770;
constexpr int16_t kCXOpText = 771;
constexpr int16_t kCXOpNumber = 772;
constexpr int16_t kCXOpDate = 773;
constexpr int16_t kCXOpTime = 774;
constexpr int16_t kCXOpName = 1024;
constexpr int16_t kCXOpCopyrightName = 1025;
constexpr int16_t kCXOpPrefixedName = 1026;
constexpr int16_t kCXOpVariable = 1027;
constexpr int16_t kCXOpField = 1028;
constexpr int16_t kCXOpMethod = 1029;
constexpr int16_t kCXOpDocumentName = 1030;
constexpr int16_t kCXOpReference = 1031;
constexpr int16_t kCXOpRange = 1032;
constexpr int16_t kCXOpAreaName = 1033;
constexpr int16_t kCXOpAreaReference = 1034;
constexpr int16_t kCXOpAreaRange = 1035;
constexpr int16_t kCXOpUnderscoreName = 1036;
constexpr int16_t kCXOpFunctionBase = 1279;  // + code 1..51
constexpr int16_t kCXOpCommandBase = 1535;   // + command 1..6656
constexpr int16_t kCXOpLastFunction = kCXOpFunctionBase + 51;
constexpr int16_t kCXOpLastCommand = 8191;

// Postfix markers.
constexpr int16_t kCXPostfixEnd = -1000;
constexpr int16_t kCXPostfixSkip = -2000;
// The work arrays of one compile.
constexpr int32_t kCXFormulaUnits = 4096;
// The most arguments a call may have: a count of 999 would read as -1000.
constexpr int32_t kCXMostArguments = 998;

// Function codes used by name in the code.
constexpr int16_t kCXFnIf = 1;
constexpr int16_t kCXFnTrue = 4;
constexpr int16_t kCXFnFalse = 5;
constexpr int16_t kCXFnPi = 27;
constexpr int16_t kCXFunctionCount = 51;

// --- references -----------------------------------------------------------------
// Kinds: 1 absolute, 2 relative, 3 relative written in brackets, 4 (rows) the
// first (1) or last (78) row of the dynamic row block. The top bit marks a
// deleted column or row.
constexpr uint8_t kCXRefAbsolute = 1;
constexpr uint8_t kCXRefRelative = 2;
constexpr uint8_t kCXRefBracket = 3;
constexpr uint8_t kCXRefDynamic = 4;
constexpr uint8_t kCXRefDeleted = 0x80;
constexpr int32_t kCXDynamicFirst = 1;
constexpr int32_t kCXDynamicLast = 78;

struct CXCellReference {
  int32_t column = 0;
  int32_t row = 0;
  uint8_t columnKind = 0;
  uint8_t rowKind = 0;
  bool operator==(const CXCellReference&) const = default;
};
// A reference takes 5 token units: column and row as 32-bit numbers (low
// unit first, as they lie in memory), then the two kind bytes in one unit.
constexpr int32_t kCXReferenceUnits = 5;
CXCellReference ReadReference(const int16_t* units);
void WriteReference(const CXCellReference& reference, int16_t* units);

// Resolves one coordinate of a reference for the formula cell's own
// coordinate: absolute the value, relative own + value, otherwise 0.
int32_t ResolveCoordinate(int32_t value, uint8_t kind, int32_t own);

// --- the compiled form -------------------------------------------------------------
class FormulaCode {
 public:
  FormulaCode() = default;
  FormulaCode(const int16_t* tokens, int32_t tokenCount, const int16_t* postfix, int32_t postfixCount);

  int32_t TokenCount() const { return units_.empty() ? 0 : uint16_t(units_[0]); }
  int32_t PostfixCount() const { return units_.empty() ? 0 : uint16_t(units_[1]); }
  const int16_t* Tokens() const { return units_.data() + 2; }
  int16_t* Tokens() { return units_.data() + 2; }
  const int16_t* Postfix() const { return units_.data() + 2 + TokenCount(); }
  // The bytes as they lie in memory.
  int32_t ByteSize() const { return int32_t(units_.size()) * 2; }
  const void* Bytes() const { return units_.data(); }
  // A code from stored bytes of the machine's order; false (and no code)
  // when the counts do not match the size or the last entry is not -1000.
  bool SetBytes(const void* bytes, int32_t size);
  bool operator==(const FormulaCode&) const = default;

  // The number of units of the token at `at` (its opcode included).
  static int32_t TokenLength(const int16_t* tokens, int32_t at);

 private:
  std::vector<int16_t> units_;
};
using CXCompiledFormula = FormulaCode;

// Swaps stored code of the other byte order in place, token by token:
// 16-bit units for opcodes, lengths and characters, numbers and dates as
// 64-bit values, times and reference coordinates as 32-bit values, the two
// kind bytes untouched, postfix entries as 16-bit units. False when the
// bytes are not a well-formed code.
bool SwapFormulaCode(uint8_t* bytes, int32_t size);

// --- names ---------------------------------------------------------------------------
// Loads the character pairs and the two function-name lists through `item`
// (list, index) → text; empty items leave the built-in names.
using CXStringSource = std::u16string (*)(void* context, int16_t list, int16_t index);
void LoadFormulaNameLists(CXStringSource source, void* context);
void FreeFormulaNameLists();
char16_t MapFormulaChar(char16_t c);
char16_t UnmapFormulaChar(char16_t c);
// The code of a function name in list 12258 or 12280, 0 when none.
int16_t LookUpFunctionName(const std::u16string& name, int16_t list);
int16_t FunctionCodeFromEnglishName(const std::u16string& name);
// Item `code` of a name list cut before its first "(".
std::u16string FunctionName(int16_t code, int16_t list);
// The whole item (with its argument hint).
std::u16string FunctionItem(int16_t code, int16_t list);
bool EnglishFunctionName(std::u16string* text, int16_t opcode);

// --- compiling ---------------------------------------------------------------------
struct CXEncodeResult {
  std::vector<int16_t> tokens;
  std::vector<int16_t> positions;
  int32_t unresolved = 0;
  int32_t volatileCount = 0;
  int32_t error = 0;
};
bool EncodeFormulaText(CXSheetDocument* document, const std::u16string& text, FormulaSyntax syntax, int32_t column,
                       int32_t row, int32_t columnOffset, int32_t rowOffset, CXEncodeResult* out);
// The postfix list (ending in -1000) or false with the syntax error code.
bool BuildFormulaPostfix(const std::vector<int16_t>& tokens, const std::vector<int16_t>& positions,
                         std::vector<int16_t>* postfix, int32_t* error);
// Reads a reference ("A1", "$B$2", "R[1]C2") at `at` of the text; true with
// the reference and the characters it took.
bool ParseCellReference(const std::u16string& text, size_t at, FormulaSyntax syntax, int32_t column, int32_t row,
                        int32_t columnOffset, int32_t rowOffset, CXCellReference* out, size_t* length);

// --- text ---------------------------------------------------------------------------
void AppendReferenceText(std::u16string* text, const CXCellReference& reference, int32_t column, int32_t row,
                         int32_t firstDynamicRow, int32_t lastDynamicRow, bool exchange);
void AppendFormulaText(std::u16string* text, const FormulaCode& code, const CXSheetDocument* document,
                       int32_t column, int32_t row, int32_t firstDynamicRow, int32_t lastDynamicRow, bool exchange,
                       int16_t list);
// The column's letters: 1 "A", 27 "AA".
void AppendColumnLetters(std::u16string* text, int64_t column);
// Shortest text that reads back as the same real.
void AppendReal(std::u16string* text, double value);

// --- evaluating ----------------------------------------------------------------------
// Runs the code of the cell at (column, row); answers the result (owned) or
// throws cxSyntaxError / cxRuntimeError.
VValue* RunFormulaCode(const FormulaCode& code, CXSheetDocument* document, int32_t column, int32_t row);
// The text shown for an error code.
void FormulaErrorMessage(const CXSheetDocument* document, int32_t code, VString* text);

// Conversions between the framework's strings and UTF-16 text.
std::u16string U16(const VString* text);
void SetVString(VString* target, const std::u16string& text);
