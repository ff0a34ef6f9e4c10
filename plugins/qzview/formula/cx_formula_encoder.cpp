// The tokenizer: formula text into token units and the list of token
// positions. Characters that choose a token pass through MapFormulaChar
// (which also upper-cases letters); names and quoted texts are copied as
// typed. Every failure of reading is an encoding error (code 17); a "$" or
// an area name that no reference follows is syntax error 2.
#include <cmath>
#include <cstring>

#include "framework/framework.h"
#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

constexpr char16_t kNotEqualSign = 0x2260;
constexpr char16_t kLessEqualSign = 0x2264;
constexpr char16_t kGreaterEqualSign = 0x2265;
constexpr char16_t kDagger = 0x2020;
constexpr char16_t kDivideSign = 0x00F7;
constexpr char16_t kCopyright = 0x00A9;
constexpr char16_t kOpenGuillemet = 0x00AB;
constexpr char16_t kCloseGuillemet = 0x00BB;
// Host types of a variable that formulas may not use.
constexpr int32_t kHostTypeNotAValue = 5;

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c != kDivideSign && c != 0xD7 && c < 0x2000); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reading past the end gives 0, which is neither a letter nor a digit, so look-ahead and name
// scanning need no bounds test of their own.
char16_t At(const std::u16string& text, size_t at) { return at < text.size() ? text[at] : 0; }
char16_t MappedAt(const std::u16string& text, size_t at) { return MapFormulaChar(At(text, at)); }

// An empty prefix matches nothing. Host strings are empty when there is no document, and without
// this test an empty table opener would match anywhere and turn the formula into a field. `at` may
// equal the text's size but not exceed it, or compare throws.
bool StartsWith(const std::u16string& text, size_t at, const std::u16string& prefix) {
  return !prefix.empty() && text.compare(at, prefix.size(), prefix) == 0;
}

class Encoder {
 public:
  Encoder(CXSheetDocument* document, const std::u16string& text, FormulaSyntax syntax, int32_t column, int32_t row,
          int32_t columnOffset, int32_t rowOffset, CXEncodeResult* out)
      : document_(document), text_(text), syntax_(syntax), column_(column), row_(row), columnOffset_(columnOffset),
        rowOffset_(rowOffset), out_(out) {}

  // Writes a start token, the tokens read and an end token, and stops early at a zero character.
  // "=A1+2" gives start, reference, plus, number and end: 1 + 6 + 1 + 5 + 1 = 14 units, with
  // positions 0, 1, 7, 8 and 13.
  void Run() {
    std::u16string formulaPrefix = HostString(15);
    if (MappedAt(text_, 0) == u'=') {
      at_ = 1;
      Token({kCXOpStart});
    } else if (StartsWith(text_, 0, formulaPrefix)) {
      at_ = formulaPrefix.size();
      Token({kCXOpStartHost});
    } else {
      Token({kCXOpStart});
    }
    std::u16string interprocess;
    if (document_) {
      VUniString prefix;
      document_->InterprocessPrefix(&prefix);
      interprocess = U16(&prefix);
    }
    const std::u16string tableOpen = HostString(2);
    while (at_ < text_.size() && text_[at_] != 0) {
      // The interprocess prefix starts a name only where an operand may
      // stand: after an operand the same characters are an operator ("<>").
      if (!AfterOperand() && StartsWith(text_, at_, interprocess)) {
        at_ += interprocess.size();
        std::u16string name = ScanName();
        if (name.empty()) throw cxEncodeError{};
        NameToken(kCXOpPrefixedName, name);
        ++out_->volatileCount;
        continue;
      }
      // Tried before the switch, so that the host's opener wins over a token that begins with the
      // same character.
      if (StartsWith(text_, at_, tableOpen)) {
        at_ += tableOpen.size();
        FieldToken(HostString(3), 0);
        continue;
      }
      const char16_t c = MappedAt(text_, at_);
      switch (c) {
        case u'\t': case u'\n': case u'\r': case u' ': ++at_; continue;
        case u'!': DateToken(); continue;
        // The quote is passed as typed rather than as mapped, because QuotedToken looks for the
        // same raw character to close the text.
        case u'"': case u'\'': QuotedToken(text_[at_]); continue;
        case u'$': {
          if (!ReferenceToken(at_, false)) throw cxSyntaxError{2};
          continue;
        }
        case u'%': Simple(kCXOpPercent); continue;
        case u'&': Simple(kCXOpAnd); continue;
        case u'(': Simple(kCXOpOpen); continue;
        case u')': Simple(kCXOpClose); continue;
        case u'*': Simple(kCXOpTimes); continue;
        case u'/': Simple(kCXOpDivide); continue;
        case u'\\': Simple(kCXOpRemainder); continue;
        case u'^': Simple(kCXOpPower); continue;
        case u'|': Simple(kCXOpOr); continue;
        case u'~': Simple(kCXOpNot); continue;
        case kDivideSign: Simple(kCXOpIntDivide); continue;
        case u'+': Simple(PrefixExpected() ? kCXOpPrefixPlus : kCXOpPlus); continue;
        case u'-': Simple(PrefixExpected() ? kCXOpPrefixMinus : kCXOpMinus); continue;
        case u'=': Simple(kCXOpEqual); continue;
        // Two-character operators step over their first character here and leave the second to
        // Simple. They must be tried before the plain "<", or their second character would be read
        // as an operator of its own.
        case u'<': {
          const char16_t next = MappedAt(text_, at_ + 1);
          if (next == u'=') ++at_, Simple(kCXOpLessEqual);
          else if (next == u'>') ++at_, Simple(kCXOpNotEqual);
          else Simple(kCXOpLess);
          continue;
        }
        case u'>': {
          if (MappedAt(text_, at_ + 1) == u'=') ++at_, Simple(kCXOpGreaterEqual);
          else Simple(kCXOpGreater);
          continue;
        }
        case kNotEqualSign: Simple(kCXOpNotEqual); continue;
        case kLessEqualSign: Simple(kCXOpLessEqual); continue;
        case kGreaterEqualSign: Simple(kCXOpGreaterEqual); continue;
        // The separator of the other syntax is an error, not a blank: "IF(A1;1)" gets past its ";"
        // in the document's syntax and fails there in the exchange one.
        case u';': case u',': {
          const char16_t separator = syntax_ == kCXSyntaxExchange ? u',' : u';';
          if (c != separator) throw cxEncodeError{};
          Simple(kCXOpSeparator);
          continue;
        }
        case u'?': case kDagger: TimeToken(c); continue;
        // at_ is stepped past the opening sign first, so the closing position is at least 1 and
        // cannot be mistaken for the 0 by which FieldToken recognises the other form.
        case kOpenGuillemet: {
          ++at_;
          const size_t close = text_.find(kCloseGuillemet, at_);
          if (close == std::u16string::npos) throw cxEncodeError{};
          FieldToken(std::u16string(), close);
          continue;
        }
        case u'_': case kCopyright: {
          ++at_;
          std::u16string name = ScanName();
          if (name.empty()) throw cxEncodeError{};
          NameToken(c == u'_' ? kCXOpUnderscoreName : kCXOpCopyrightName, name);
          if (c == kCopyright) ++out_->volatileCount;
          continue;
        }
        default:
          if (IsDigit(c)) {
            NumberToken();
            continue;
          }
          if (IsLetter(text_[at_])) {
            NameOrReference();
            continue;
          }
          throw cxEncodeError{};
      }
    }
    Token({kCXOpEnd});
  }

 private:
  std::u16string HostString(int16_t which) const {
    if (!document_) return {};
    VUniString text;
    document_->HostText(which, &text);
    return U16(&text);
  }

  // positions.back() is the index of the last token's opcode, so a number or character inside a
  // token's data is not taken for an opcode. The answer is 0 before the first token.
  int16_t LastOp() const { return out_->positions.empty() ? 0 : out_->tokens[size_t(out_->positions.back())]; }

  bool PrefixExpected() const {
    switch (LastOp()) {
      case kCXOpPlus: case kCXOpMinus: case kCXOpPower: case kCXOpTimes: case kCXOpDivide: case kCXOpIntDivide:
      case kCXOpRemainder: case kCXOpPercent:
        return true;
      default:
        return false;
    }
  }

  // True when the last token completes a value: a closing bracket, a percent sign, or an opcode
  // among the constants, names, references, functions and commands. A function counts too, but its
  // "(" then becomes the last token, so a prefixed name is accepted as the first argument.
  bool AfterOperand() const {
    const int16_t op = LastOp();
    return op == kCXOpClose || op == kCXOpPercent || (op >= kCXOpTrue && op < kCXOpFunctionBase) ||
           (op > kCXOpFunctionBase && op <= kCXOpLastCommand);
  }

  // Appends a token; a token that would not leave room for the end token
  // below the work array's size is an encoding error.
  void Token(std::initializer_list<int16_t> units) { TokenUnits(std::vector<int16_t>(units)); }
  void TokenUnits(const std::vector<int16_t>& units) {
    // One unit is kept free for the end token: the tokens before it may fill 4094 units, and it
    // makes 4095. The positions therefore fit their 16-bit type. The test comes before either list
    // grows, so the two stay in step.
    if (out_->tokens.size() + units.size() + (units.size() == 1 && units[0] == kCXOpEnd ? 0 : 1) >
        size_t(kCXFormulaUnits - 1))
      throw cxEncodeError{};
    out_->positions.push_back(int16_t(out_->tokens.size()));
    out_->tokens.insert(out_->tokens.end(), units.begin(), units.end());
  }

  void Simple(int16_t op) {
    ++at_;
    Token({op});
  }

  // A name is stored as its length, its characters and a closing 0 that the length leaves out:
  // "Rate" takes 6 units. The size is tested before it is cast to 16 bits; TokenUnits then applies
  // the tighter limit to the whole token.
  static void AppendName(std::vector<int16_t>* units, const std::u16string& name) {
    if (name.size() > size_t(kCXFormulaUnits)) throw cxEncodeError{};
    units->push_back(int16_t(name.size()));
    for (char16_t c : name) units->push_back(int16_t(c));
    units->push_back(0);
  }

  void NameToken(int16_t op, const std::u16string& name) {
    std::vector<int16_t> units{op};
    AppendName(&units, name);
    TokenUnits(units);
  }

  // Digits and "_" count only after a first letter, so "1a" and "_a" give an empty name and leave
  // at_ unmoved. Callers that come here after a prefix or a point turn that into an error.
  std::u16string ScanName() {
    std::u16string name;
    if (!IsLetter(At(text_, at_))) return name;
    while (IsLetter(At(text_, at_)) || IsDigit(At(text_, at_)) || At(text_, at_) == u'_') name.push_back(text_[at_++]);
    return name;
  }

  // Ends at the next quote of the same kind. A doubled quote does not stand for one, so a text
  // that contains one kind has to be written between the other. An empty text is accepted and
  // stored with length 0.
  void QuotedToken(char16_t quote) {
    const size_t close = text_.find(quote, at_ + 1);
    if (close == std::u16string::npos) throw cxEncodeError{};
    const std::u16string body = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    std::vector<int16_t> units{kCXOpText};
    AppendName(&units, body);
    TokenUnits(units);
  }

  // Reads digits with at most one point and no exponent: "1E5" gives the number 1 and then
  // whatever "E5" reads as. A point must have a digit after it, and the second point of "1.2.3" is
  // left for Run.
  void NumberToken() {
    std::string digits;
    bool point = false;
    while (true) {
      const char16_t c = At(text_, at_);
      if (IsDigit(c)) {
        digits.push_back(char(c));
      } else if (c == u'.' && !point) {
        point = true;
        digits.push_back('.');
      } else {
        break;
      }
      ++at_;
    }
    if (digits.back() == '.') throw cxEncodeError{};
    const double value = std::strtod(digits.c_str(), nullptr);
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // The 64 bits of the real are cut into four units, lowest first; DateToken does the same with
    // its seconds.
    Token({kCXOpNumber, int16_t(bits), int16_t(bits >> 16), int16_t(bits >> 32), int16_t(bits >> 48)});
  }

  void DateToken() {
    const size_t close = text_.find(u'!', at_ + 1);
    if (close == std::u16string::npos) throw cxEncodeError{};
    std::u16string body = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    int64_t seconds = 0;
    // Nothing between the two signs is accepted and gives 0 seconds without going through the date
    // reader. A typed date that reads as zeros throughout, or with a negative part, is refused.
    if (!body.empty()) {
      VUniString text;
      SetVString(&text, body);
      const VDateRecord record = text.GetDate(nullptr);
      if (record.day < 0 || record.month < 0 || record.year < 0) throw cxEncodeError{};
      if (record.day == 0 && record.month == 0 && record.year == 0) throw cxEncodeError{};
      VDate date;
      date.SetDate(record);
      seconds = date.ToSeconds();
    }
    const auto bits = uint64_t(seconds);
    Token({kCXOpDate, int16_t(bits), int16_t(bits >> 16), int16_t(bits >> 32), int16_t(bits >> 48)});
  }

  // The closing delimiter is compared after mapping because Run mapped the opening one. "12:30:15"
  // becomes 12 * 3600 + 30 * 60 + 15 = 45015 seconds.
  void TimeToken(char16_t delimiter) {
    size_t close = at_ + 1;
    while (close < text_.size() && MapFormulaChar(text_[close]) != delimiter) ++close;
    if (close >= text_.size()) throw cxEncodeError{};
    const std::u16string body = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    // Hours, minutes and optional seconds, separated by ":".
    int64_t parts[3] = {0, 0, 0};
    int count = 0;
    bool digit = false;
    for (char16_t c : body) {
      if (IsDigit(c)) {
        parts[count] = parts[count] * 10 + (c - u'0');
        // Testing after each digit keeps the sums small: at 1000000 hours the total is about 3.6
        // billion seconds, which still fits the unsigned 32 bits written below.
        if (parts[count] > 1000000) throw cxEncodeError{};
        digit = true;
      } else if (c == u':' && digit && count < 2) {
        ++count;
        digit = false;
      } else {
        throw cxEncodeError{};
      }
    }
    // digit is cleared at a colon, so this refuses "12:" as well as "12", which lacks the minutes.
    // Minutes and seconds stop at 59, but hours may go past 23.
    if (!digit || count < 1 || parts[1] > 59 || parts[2] > 59) throw cxEncodeError{};
    const auto seconds = uint32_t(parts[0] * 3600 + parts[1] * 60 + parts[2]);
    Token({kCXOpTime, int16_t(seconds), int16_t(seconds >> 16)});
  }

  // A field: the table name up to `tableClose` (or the end of the «»
  // form), then the field name; the host resolves both.
  void FieldToken(const std::u16string& tableClose, size_t end) {
    std::u16string table, field;
    // In the «» form table and field both lie inside the signs and are split at the host's closing
    // string; a leading opening string is dropped, so it may be written or left out. In the other
    // form the field name runs as far as letters, digits and "_" go.
    if (end) {
      std::u16string body = text_.substr(at_, end - at_);
      at_ = end + 1;
      const std::u16string open = HostString(2), close = HostString(3);
      if (StartsWith(body, 0, open)) body.erase(0, open.size());
      const size_t split = close.empty() ? std::u16string::npos : body.find(close);
      if (split == std::u16string::npos) throw cxEncodeError{};
      table = body.substr(0, split);
      field = body.substr(split + close.size());
    } else {
      const size_t split = tableClose.empty() ? std::u16string::npos : text_.find(tableClose, at_);
      if (split == std::u16string::npos) throw cxEncodeError{};
      table = text_.substr(at_, split - at_);
      at_ = split + tableClose.size();
      while (IsLetter(At(text_, at_)) || IsDigit(At(text_, at_)) || At(text_, at_) == u'_') field.push_back(text_[at_++]);
    }
    int16_t tableNumber = 0, fieldNumber = 0;
    VUniString t, f;
    SetVString(&t, table);
    SetVString(&f, field);
    // Unlike a plain name, a field cannot be kept unresolved: without a document, or without a
    // match that gives two numbers of 1 or more, encoding fails.
    if (!document_ || !document_->FindHostField(&t, &f, &tableNumber, &fieldNumber)) throw cxEncodeError{};
    if (tableNumber < 1 || fieldNumber < 1) throw cxEncodeError{};
    Token({kCXOpField, tableNumber, fieldNumber});
    ++out_->volatileCount;
  }

  bool ReadReference(size_t at, CXCellReference* reference, size_t* length) const {
    return ParseCellReference(text_, at, syntax_, column_, row_, columnOffset_, rowOffset_, reference, length);
  }

  // Without a document there are no bounds to test. The row of a dynamic reference is a marker, 1
  // or 78, and not a coordinate, so its column alone is checked.
  bool InSheet(const CXCellReference& reference) const {
    if (!document_) return true;
    const int32_t c = ResolveCoordinate(reference.column, reference.columnKind, column_);
    if (c < 1 || c > document_->LastColumn()) return false;
    if (reference.rowKind == kCXRefDynamic) return true;
    const int32_t r = ResolveCoordinate(reference.row, reference.rowKind, row_);
    return r >= 1 && r <= document_->LastRow();
  }

  // A reference, or two joined by ":", at `at`; with an area name the
  // qualified tokens, the area's name first. False when none can be read;
  // `minimum` characters must be taken (a name's length).
  bool ReferenceToken(size_t at, bool checkSheet, size_t minimum = 0, const std::u16string* area = nullptr) {
    CXCellReference first, second;
    size_t length = 0;
    if (!ReadReference(at, &first, &length)) return false;
    size_t end = at + length;
    bool range = false;
    // Once ":" has been seen a second reference must follow, so "A1:" is an error and not a reason
    // to try something else.
    if (MappedAt(text_, end) == u':') {
      size_t secondLength = 0;
      if (!ReadReference(end + 1, &second, &secondLength)) throw cxEncodeError{};
      end += 1 + secondLength;
      range = true;
    }
    if (end - at < minimum) return false;
    // A lone reference outside the sheet is handed back to be tried as a name: "LOG10" reads as
    // column 8509, row 10, so with fewer columns it goes on to the named cells and functions. A
    // range skips this test.
    if (checkSheet && !range && !InSheet(first)) return false;
    std::vector<int16_t> units{int16_t(range ? (area ? kCXOpAreaRange : kCXOpRange) : (area ? kCXOpAreaReference : kCXOpReference))};
    if (area) AppendName(&units, *area);
    units.resize(units.size() + kCXReferenceUnits);
    // The address is taken after the vector has grown, since growing may move its storage. A range
    // in an area named Q2 takes 1 + (1 + 2 + 1) + 5 + 5 = 15 units.
    WriteReference(first, &units[units.size() - kCXReferenceUnits]);
    if (range) {
      units.resize(units.size() + kCXReferenceUnits);
      WriteReference(second, &units[units.size() - kCXReferenceUnits]);
    }
    TokenUnits(units);
    // at_ moves here and not before, so after a false answer the caller still stands where it was.
    at_ = end;
    return true;
  }

  // The tries run in a fixed order and the first match wins, so moving one changes what existing
  // formulas mean: a named cell hides a function of the same name, and a host variable is looked
  // up only when no method or command has taken the name.
  void NameOrReference() {
    const size_t start = at_;
    std::u16string name = ScanName();
    // 1. An area's name, then a reference or a second name.
    if (At(text_, at_) == u'.') {
      const size_t after = at_ + 1;
      // The sheet check is off because InSheet knows the bounds of this document, not those of the
      // named area.
      if (ReferenceToken(after, false, 0, &name)) return;
      at_ = after;
      std::u16string second = ScanName();
      if (second.empty()) throw cxSyntaxError{2};
      std::vector<int16_t> units{kCXOpAreaName};
      AppendName(&units, name);
      AppendName(&units, second);
      TokenUnits(units);
      return;
    }
    // 2. A reference at least as long as the name.
    const size_t nameEnd = at_;
    if (ReferenceToken(start, true, name.size())) return;
    at_ = nameEnd;
    VUniString vname;
    SetVString(&vname, name);
    int32_t c = 0, r = 0;
    // 3. A named cell of the document.
    if (document_ && document_->FindCellName(&vname, &c, &r)) {
      NameToken(kCXOpDocumentName, name);
      return;
    }
    // 4. A function.
    int16_t code = syntax_ == kCXSyntaxExchange ? FunctionCodeFromEnglishName(name)
                   : LookUpFunctionName(name, syntax_ == kCXSyntaxDocument ? kCXFunctionNames : kCXSecondFunctionNames);
    if (code > 0) {
      // TRUE, FALSE and PI are constants only when no "(" follows.
      const bool call = NextNonSpace() == u'(';
      if (!call && code == kCXFnTrue) Token({kCXOpTrue});
      else if (!call && code == kCXFnFalse) Token({kCXOpFalse});
      else if (!call && code == kCXFnPi) Token({kCXOpPi});
      else Token({int16_t(kCXOpFunctionBase + code)});
      if (code == 11 || code == 13 || code == 21 || code == 40 || code == 41 || code == 42) ++out_->volatileCount;
      return;
    }
    if (document_) {
      // 5. Methods and commands of the host, in areas of kind 1.
      if (document_->AreaKind() == 1) {
        VUniString spelling;
        if (document_->FindHostMethod(&vname, &spelling) > 0) {
          // The host's spelling of the method is stored when it gives one, otherwise the name as
          // typed.
          NameToken(kCXOpMethod, spelling.GetLength() > 0 ? U16(&spelling) : name);
          ++out_->volatileCount;
          return;
        }
        const int32_t command = document_->FindHostCommand(&vname);
        // The upper bound, 8191 - 1535 = 6656, keeps the sum within the command opcodes; a larger
        // number falls through to the variables.
        if (command > 0 && command <= kCXOpLastCommand - kCXOpCommandBase) {
          Token({int16_t(kCXOpCommandBase + command)});
          ++out_->volatileCount;
          return;
        }
      }
      // 6. A host variable.
      int32_t type = 0;
      if (VValue* value = document_->HostVariable(&vname, &type)) {
        // The value is released at once: the lookup shows that the variable exists and what type
        // it has, while the token keeps just the name.
        delete value;
        if (type != kHostTypeNotAValue) {
          NameToken(kCXOpVariable, name);
          ++out_->volatileCount;
          return;
        }
      }
    }
    // 7. Unresolved for now.
    NameToken(kCXOpName, name);
    // An unknown name is no failure. Its text stays in the token, and this count tells the caller
    // that names are still open.
    ++out_->unresolved;
    ++out_->volatileCount;
  }

  char16_t NextNonSpace() const {
    size_t at = at_;
    while (At(text_, at) == u' ' || At(text_, at) == u'\t') ++at;
    return MappedAt(text_, at);
  }

  CXSheetDocument* document_;
  // Held by reference, so the text must outlive the encoder; EncodeFormulaText's temporary ends
  // before its argument does.
  const std::u16string& text_;
  FormulaSyntax syntax_;
  int32_t column_, row_, columnOffset_, rowOffset_;
  CXEncodeResult* out_;
  size_t at_ = 0;
};

// Digits after an optional sign; false without a digit.
bool ReadSigned(const std::u16string& text, size_t* at, int64_t* value, bool allowSign) {
  bool negative = false;
  if (allowSign && (At(text, *at) == u'-' || At(text, *at) == u'+')) negative = At(text, (*at)++) == u'-';
  if (!IsDigit(At(text, *at))) return false;
  int64_t n = 0;
  while (IsDigit(At(text, *at))) {
    n = n * 10 + (text[(*at)++] - u'0');
    // Tested after each digit, so n cannot overflow 64 bits and its value fits 32 bits with either
    // sign. *at has already moved by then; the caller that goes on after a false answer sets it
    // back to the start.
    if (n > 0x7FFFFFFF) return false;
  }
  *value = negative ? -n : n;
  return true;
}

// "[±n]" after R or C of the bracket form; a missing digit or "]" is an
// encoding error.
int32_t ReadBracket(const std::u16string& text, size_t* at) {
  ++*at;  // "["
  int64_t n = 0;
  if (!ReadSigned(text, at, &n, true) || MapFormulaChar(At(text, *at)) != u']') throw cxEncodeError{};
  ++*at;
  return int32_t(n);
}

}  // namespace

// out is emptied first. After a failure it can hold the tokens read so far beside the error code,
// so the result must be checked before they are used.
bool EncodeFormulaText(CXSheetDocument* document, const std::u16string& text, FormulaSyntax syntax, int32_t column,
                       int32_t row, int32_t columnOffset, int32_t rowOffset, CXEncodeResult* out) {
  *out = CXEncodeResult{};
  try {
    Encoder(document, text, syntax, column, row, columnOffset, rowOffset, out).Run();
    return true;
  } catch (const cxSyntaxError& error) {
    out->error = error.kind;
  } catch (...) {
    // Besides cxEncodeError this takes in what the standard library throws, such as a failed
    // allocation, and reports it under the same code.
    out->error = kCXFormulaEncodeError;
  }
  return false;
}

// Tries the exchange form alone, or else the letters form and then the bracket forms. False means
// the text may still be something else; an exception means it began as a reference and is
// malformed. out and length are written on success only. Relative coordinates are stored as
// distances: "B3" in the cell at column 3, row 5 gives column -1 and row -2.
bool ParseCellReference(const std::u16string& text, size_t start, FormulaSyntax syntax, int32_t column, int32_t row,
                        int32_t columnOffset, int32_t rowOffset, CXCellReference* out, size_t* length) {
  size_t at = start;
  CXCellReference reference;
  if (syntax == kCXSyntaxExchange) {
    // R, then [±n] (relative), n (absolute) or nothing (offset 0); then C.
    for (int part = 0; part < 2; ++part) {
      const char16_t letter = part == 0 ? u'R' : u'C';
      // The row part is read first, then the column part in the same way. "R2C[-1]" gives the
      // absolute row 2 and a column distance of -1; "RC" gives two distances of 0, the formula's
      // own cell.
      if (MapFormulaChar(At(text, at)) != letter) return false;
      ++at;
      int32_t value = 0;
      uint8_t kind = kCXRefRelative;
      if (MapFormulaChar(At(text, at)) == u'[') {
        ++at;
        int64_t n = 0;
        if (!ReadSigned(text, &at, &n, true) || MapFormulaChar(At(text, at)) != u']') return false;
        ++at;
        value = int32_t(n);
      } else if (IsDigit(At(text, at))) {
        int64_t n = 0;
        if (!ReadSigned(text, &at, &n, false) || n < 1) return false;
        value = int32_t(n);
        kind = kCXRefAbsolute;
      }
      if (part == 0) reference.row = value, reference.rowKind = kind;
      else reference.column = value, reference.columnKind = kind;
    }
    // A letter, digit or "_" right behind means a longer name, such as "RCX", and not a reference.
    if (IsLetter(At(text, at)) || IsDigit(At(text, at)) || At(text, at) == u'_') return false;
    *out = reference;
    *length = at - start;
    return true;
  }
  // The letters-and-digits form.
  bool absolute = false;
  if (MapFormulaChar(At(text, at)) == u'$') absolute = true, ++at;
  int64_t letters = 0;
  size_t letterStart = at;
  while (true) {
    const char16_t c = MapFormulaChar(At(text, at));
    if (c < u'A' || c > u'Z') break;
    // Letters count in base 26 with digits from 1 to 26: "AB" is 1 * 26 + 2 = 28. A word whose
    // value passes 32 bits is no column and ends the attempt.
    letters = letters * 26 + (c - u'A' + 1);
    if (letters > 0x7FFFFFFF) return false;
    ++at;
  }
  if (at > letterStart) {
    reference.columnKind = absolute ? kCXRefAbsolute : kCXRefRelative;
    // The offset shifts an absolute column only; a relative one is a distance from the formula's
    // own column. Rows follow the same rule below.
    reference.column = absolute ? int32_t(letters + columnOffset) : int32_t(letters - column);
    if (MapFormulaChar(At(text, at)) == u'{') {
      const char16_t which = MapFormulaChar(At(text, at + 1));
      // After "{" nothing but 1 or N and a "}" will do. The row stored is then a marker and not a
      // row number.
      if ((which != u'1' && which != u'N') || MapFormulaChar(At(text, at + 2)) != u'}') throw cxEncodeError{};
      reference.rowKind = kCXRefDynamic;
      reference.row = which == u'1' ? kCXDynamicFirst : kCXDynamicLast;
      at += 3;
    } else {
      bool rowAbsolute = false;
      if (MapFormulaChar(At(text, at)) == u'$') rowAbsolute = true, ++at;
      int64_t n = 0;
      if (ReadSigned(text, &at, &n, false) && n > 0) {
        const char16_t after = MapFormulaChar(At(text, at));
        // Row 0 and a tail like that of "A1B" leave this branch without an answer, so the text can
        // still be read as a name.
        if (!(after >= u'A' && after <= u'Z') && !IsDigit(At(text, at)) && At(text, at) != u'_' &&
            !IsLetter(At(text, at))) {
          reference.rowKind = rowAbsolute ? kCXRefAbsolute : kCXRefRelative;
          reference.row = rowAbsolute ? int32_t(n + rowOffset) : int32_t(n - row);
          *out = reference;
          *length = at - start;
          return true;
        }
      }
    }
    if (reference.rowKind == kCXRefDynamic) {
      *out = reference;
      *length = at - start;
      return true;
    }
    // A bracket form does not begin with "$", so there is nothing left to try.
    if (absolute) return false;
  }
  // The bracket forms: C[n] then {1}, {N} or R[n]; or R[n]C[n].
  at = start;
  // The letters form may already have stored the C or R of a bracket form as a column, so the
  // reference is cleared along with the position.
  reference = CXCellReference{};
  const char16_t first = MapFormulaChar(At(text, at));
  // The last point where the text may still be something else: once C or R has "[" right behind
  // it, a malformed rest throws. "C[-1]R[2]" from column 3, row 5 means column 2, row 7.
  if (MapFormulaChar(At(text, at + 1)) != u'[' || (first != u'C' && first != u'R')) return false;
  ++at;
  if (first == u'C') {
    reference.column = ReadBracket(text, &at);
    reference.columnKind = kCXRefBracket;
    const char16_t next = MapFormulaChar(At(text, at));
    if (next == u'{') {
      const char16_t which = MapFormulaChar(At(text, at + 1));
      if ((which != u'1' && which != u'N') || MapFormulaChar(At(text, at + 2)) != u'}') throw cxEncodeError{};
      reference.rowKind = kCXRefDynamic;
      reference.row = which == u'1' ? kCXDynamicFirst : kCXDynamicLast;
      at += 3;
    } else if (next == u'R' && MapFormulaChar(At(text, at + 1)) == u'[') {
      ++at;
      reference.row = ReadBracket(text, &at);
      reference.rowKind = kCXRefBracket;
    } else {
      throw cxEncodeError{};
    }
  } else {
    reference.row = ReadBracket(text, &at);
    reference.rowKind = kCXRefBracket;
    // With the row first, a bracketed column must follow; the {1} and {N} rows are read only after
    // a column.
    if (MapFormulaChar(At(text, at)) != u'C' || MapFormulaChar(At(text, at + 1)) != u'[') throw cxEncodeError{};
    ++at;
    reference.column = ReadBracket(text, &at);
    reference.columnKind = kCXRefBracket;
  }
  *out = reference;
  *length = at - start;
  return true;
}
