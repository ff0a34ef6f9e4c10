// Formula text from the compiled form, in the document syntax (the name
// lists, ";" between arguments, A1 references) or the exchange syntax
// (English names, ",", R1C1), and the layout helpers of the code itself:
// references in token units, token lengths, checking and swapping stored
// code.
#include <cstring>
#include <utility>

#include "framework/framework.h"
#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

constexpr char16_t kNotEqualSign = 0x2260;
constexpr char16_t kDagger = 0x2020;
constexpr char16_t kDivideSign = 0x00F7;
constexpr char16_t kCopyright = 0x00A9;

// Operator signs and brackets pass through the character mapping here; names and digits are
// appended as they are.
void Mapped(std::u16string* text, char16_t c) { text->push_back(UnmapFormulaChar(c)); }

// A stored name is a length unit, its characters and one closing unit, which is not copied. The
// length is read unsigned.
void AppendName(std::u16string* text, const int16_t* units) {
  const int32_t length = uint16_t(units[0]);
  for (int32_t i = 1; i <= length; ++i) text->push_back(char16_t(units[i]));
}

// Takes 64 bits so that callers can add an offset to a coordinate without overflow.
void AppendNumber(std::u16string* text, int64_t n) {
  for (char c : std::to_string(n)) text->push_back(char16_t(c));
}

// One part of an exchange reference: "R" or "C", then the number.
void AppendExchangePart(std::u16string* text, char16_t letter, int32_t value, uint8_t kind, int32_t dynamicFirst,
                        int32_t dynamicLast) {
  // A zero leaves the letter alone, so a relative reference to the own row is just R. Otherwise
  // absolute 5 gives R5, relative 3 gives R[+3] and relative -2 gives R[-2].
  text->push_back(letter);
  // A dynamic part is written as the actual row number here, whereas the document syntax keeps it
  // symbolic.
  if (kind == kCXRefDynamic) value = value == kCXDynamicFirst ? dynamicFirst : dynamicLast;
  if (value == 0) return;
  if (kind == kCXRefAbsolute || kind == kCXRefDynamic) {
    AppendNumber(text, value);
    return;
  }
  text->push_back(u'[');
  if (value > 0) text->push_back(u'+');
  AppendNumber(text, value);
  text->push_back(u']');
}

}  // namespace

// Layout: column in units 0 and 1, row in units 2 and 3, both low word first, then the two kind
// bytes in unit 4. WriteReference must keep the same layout.
CXCellReference ReadReference(const int16_t* units) {
  CXCellReference r;
  // The casts to uint16_t stop sign extension. Column 40000 has the low word 0x9C40, negative as
  // int16_t, and would otherwise come back as -25536.
  r.column = int32_t(uint32_t(uint16_t(units[0])) | (uint32_t(uint16_t(units[1])) << 16));
  r.row = int32_t(uint32_t(uint16_t(units[2])) | (uint32_t(uint16_t(units[3])) << 16));
  uint8_t kinds[2];
  std::memcpy(kinds, &units[4], 2);
  r.columnKind = kinds[0];
  r.rowKind = kinds[1];
  return r;
}

void WriteReference(const CXCellReference& r, int16_t* units) {
  units[0] = int16_t(uint32_t(r.column));
  units[1] = int16_t(uint32_t(r.column) >> 16);
  units[2] = int16_t(uint32_t(r.row));
  units[3] = int16_t(uint32_t(r.row) >> 16);
  const uint8_t kinds[2] = {r.columnKind, r.rowKind};
  // The kinds go in as two bytes in memory order, not as a 16-bit value, which is why
  // SwapFormulaCode leaves them alone.
  std::memcpy(&units[4], kinds, 2);
}

// Absolute 7 stays 7, and relative -2 seen from 5 gives 3. Kinds other than the three named here,
// such as dynamic, answer 0, so a caller has to treat those before relying on the result.
int32_t ResolveCoordinate(int32_t value, uint8_t kind, int32_t own) {
  if (kind == kCXRefAbsolute) return value;
  if (kind == kCXRefRelative || kind == kCXRefBracket) return int32_t(int64_t(own) + value);
  return 0;
}

// Length in units, opcode included. It reads the name lengths without any bounds check, so units
// from outside must have passed WalkTokens first. SwapFormulaCode repeats these lengths in its own
// switch, and a new token with operands has to be added to both.
int32_t FormulaCode::TokenLength(const int16_t* tokens, int32_t at) {
  const int16_t op = tokens[at];
  switch (op) {
    case kCXOpText: case kCXOpName: case kCXOpCopyrightName: case kCXOpPrefixedName: case kCXOpVariable: case kCXOpMethod:
    case kCXOpDocumentName: case kCXOpUnderscoreName:
      // Opcode, length unit, characters, closing unit: a text of three characters takes 6 units.
      return 1 + 1 + uint16_t(tokens[at + 1]) + 1;
    case kCXOpNumber: case kCXOpDate: return 5;
    case kCXOpTime: case kCXOpField: return 3;
    case kCXOpReference: return 1 + kCXReferenceUnits;
    case kCXOpRange: return 1 + 2 * kCXReferenceUnits;
    // Two names in a row, so the second length can be found only through the first. Names of 2 and
    // 3 characters give first = 4 and a total of 10 units.
    case kCXOpAreaName: {
      const int32_t first = 1 + uint16_t(tokens[at + 1]) + 1;
      return 1 + first + 1 + uint16_t(tokens[at + 1 + first]) + 1;
    }
    case kCXOpAreaReference: return 1 + 1 + uint16_t(tokens[at + 1]) + 1 + kCXReferenceUnits;
    case kCXOpAreaRange: return 1 + 1 + uint16_t(tokens[at + 1]) + 1 + 2 * kCXReferenceUnits;
    default: return 1;
  }
}

// Stores the two counts, then the tokens, then the program, the same layout that SetBytes reads.
// Nothing is checked here, so the caller answers for both arrays.
FormulaCode::FormulaCode(const int16_t* tokens, int32_t tokenCount, const int16_t* postfix, int32_t postfixCount) {
  units_.reserve(size_t(2 + tokenCount + postfixCount));
  units_.push_back(int16_t(tokenCount));
  units_.push_back(int16_t(postfixCount));
  units_.insert(units_.end(), tokens, tokens + tokenCount);
  units_.insert(units_.end(), postfix, postfix + postfixCount);
}

namespace {

// Walks the tokens of stored units; false when a token runs past the
// count or the last is not the end token. `visit(at)` sees each start.
template <typename Visit>
bool WalkTokens(const int16_t* tokens, int32_t count, Visit visit) {
  int32_t at = 0;
  while (at < count) {
    const int16_t op = tokens[at];
    // The operand units a token needs before its length can be read.
    const int32_t head = (op == kCXOpAreaName || op == kCXOpAreaReference || op == kCXOpAreaRange || op == kCXOpText ||
                          (op >= kCXOpName && op <= kCXOpUnderscoreName))
                             ? 2
                             : 1;
    // TokenLength reads the length unit, so that unit must lie inside the count before the call.
    if (at + head > count) return false;
    // The second name's length unit is read as well, and its place depends on the first name's
    // length.
    if (op == kCXOpAreaName) {
      const int32_t first = 1 + uint16_t(tokens[at + 1]) + 1;
      if (at + 1 + first >= count) return false;
    }
    const int32_t length = FormulaCode::TokenLength(tokens, at);
    if (at + length > count) return false;
    visit(at);
    // The end token has to be the very last unit; units after it make the walk fail.
    if (op == kCXOpEnd) return at + 1 == count;
    at += length;
  }
  return false;
}

}  // namespace

// The old code is dropped at once and the new units are moved in after the last check, so a
// failure leaves the object empty.
bool FormulaCode::SetBytes(const void* bytes, int32_t size) {
  units_.clear();
  if (size < 4 || size % 2 != 0) return false;
  std::vector<int16_t> units(size_t(size / 2));
  std::memcpy(units.data(), bytes, size_t(size));
  const int32_t n = uint16_t(units[0]), p = uint16_t(units[1]);
  // The counts must explain the size exactly: 13 token units and 5 program entries need (13 + 5) *
  // 2 + 4 = 40 bytes. This test comes before the read of the last entry and keeps that index in
  // range.
  if ((n + p) * 2 + 4 != size || n < 1 || p < 1 || units[size_t(2 + n + p - 1)] != kCXPostfixEnd) return false;
  // One flag per token unit, set where a token begins, to tell a token's start from a unit in its
  // middle.
  std::vector<bool> starts(size_t(n), false);
  if (!WalkTokens(units.data() + 2, n, [&](int32_t at) { starts[size_t(at)] = true; })) return false;
  // Every index of the program names a token's start.
  const int16_t* program = units.data() + 2 + n;
  for (int32_t i = 0; i < p; ++i) {
    const int16_t e = program[i];
    if (e == kCXPostfixSkip) {
      if (i + 1 >= p || program[i + 1] < 1) return false;
      ++i;
      continue;
    }
    if (e >= 0 && (e >= n || !starts[size_t(e)])) return false;
  }
  units_ = std::move(units);
  return true;
}

// Converts code of the opposite byte order in place; lengths are read after their swap, so code
// already in this machine's order must not be passed. When it answers false, part of the bytes may
// have been swapped already.
bool SwapFormulaCode(uint8_t* bytes, int32_t size) {
  if (size < 4 || size % 2 != 0) return false;
  auto swap16 = [&](int32_t unit) { std::swap(bytes[unit * 2], bytes[unit * 2 + 1]); };
  // Reverses all four bytes, so the two words change places as well as the bytes within them.
  auto swap32 = [&](int32_t unit) {
    std::swap(bytes[unit * 2], bytes[unit * 2 + 3]);
    std::swap(bytes[unit * 2 + 1], bytes[unit * 2 + 2]);
  };
  auto swap64 = [&](int32_t unit) {
    for (int i = 0; i < 4; ++i) std::swap(bytes[unit * 2 + i], bytes[unit * 2 + 7 - i]);
  };
  // Copies the unit out because a byte buffer need not be aligned for int16_t.
  auto unit = [&](int32_t i) {
    int16_t u;
    std::memcpy(&u, bytes + i * 2, 2);
    return u;
  };
  swap16(0);
  swap16(1);
  const int32_t n = uint16_t(unit(0)), p = uint16_t(unit(1));
  if ((n + p) * 2 + 4 != size) return false;
  // Token by token: the opcode and lengths first (so the length can be
  // read), then the operands by their widths.
  int32_t at = 0;
  const int32_t base = 2;
  auto swapReference = [&](int32_t u) {
    swap32(base + u);
    swap32(base + u + 2);
    // The two kind bytes stay as they are.
  };
  // The length is swapped before it is read and tested against n before any character is touched.
  // A name of three characters answers 5 units, closing unit included.
  auto swapName = [&](int32_t u) -> int32_t {  // answers the units taken
    if (u >= n) return -1;
    swap16(base + u);
    const int32_t length = uint16_t(unit(base + u));
    if (u + 1 + length + 1 > n) return -1;
    for (int32_t i = 1; i <= length + 1; ++i) swap16(base + u + i);
    return 1 + length + 1;
  };
  while (at < n) {
    swap16(base + at);
    const int16_t op = unit(base + at);
    int32_t length = 1;
    switch (op) {
      case kCXOpText: case kCXOpName: case kCXOpCopyrightName: case kCXOpPrefixedName: case kCXOpVariable: case kCXOpMethod:
      case kCXOpDocumentName: case kCXOpUnderscoreName: {
        const int32_t taken = swapName(at + 1);
        if (taken < 0) return false;
        length = 1 + taken;
        break;
      }
      case kCXOpNumber: case kCXOpDate:
        if (at + 5 > n) return false;
        swap64(base + at + 1);
        length = 5;
        break;
      // A time is one 32-bit value, while the field below has the same length but holds two
      // separate 16-bit numbers, so the two cases cannot share a swap.
      case kCXOpTime:
        if (at + 3 > n) return false;
        swap32(base + at + 1);
        length = 3;
        break;
      case kCXOpField:
        if (at + 3 > n) return false;
        swap16(base + at + 1);
        swap16(base + at + 2);
        length = 3;
        break;
      case kCXOpReference: case kCXOpRange: {
        const int32_t count = op == kCXOpReference ? 1 : 2;
        if (at + 1 + count * kCXReferenceUnits > n) return false;
        for (int32_t i = 0; i < count; ++i) swapReference(at + 1 + i * kCXReferenceUnits);
        length = 1 + count * kCXReferenceUnits;
        break;
      }
      // The second name starts where the first one ends, so the first must be swapped before the
      // second can be found.
      case kCXOpAreaName: {
        const int32_t first = swapName(at + 1);
        if (first < 0) return false;
        const int32_t second = swapName(at + 1 + first);
        if (second < 0) return false;
        length = 1 + first + second;
        break;
      }
      case kCXOpAreaReference: case kCXOpAreaRange: {
        const int32_t name = swapName(at + 1);
        if (name < 0) return false;
        const int32_t count = op == kCXOpAreaReference ? 1 : 2;
        if (at + 1 + name + count * kCXReferenceUnits > n) return false;
        for (int32_t i = 0; i < count; ++i) swapReference(at + 1 + name + i * kCXReferenceUnits);
        length = 1 + name + count * kCXReferenceUnits;
        break;
      }
      // Other opcodes have no operands and take the single unit already swapped.
      default: break;
    }
    at += length;
    if (op == kCXOpEnd) break;
  }
  // Units left over after an end token make the counts wrong, so the program is not touched.
  if (at != n) return false;
  // Program entries are single units, distances included, so they need no walk.
  for (int32_t i = 0; i < p; ++i) swap16(base + n + i);
  return true;
}

// Relative parts are offsets from the cell at (column, row): seen from column 3, row 5, the
// offsets -1 and +2 name column 2 and row 7. The dynamic rows matter to the exchange syntax alone.
void AppendReferenceText(std::u16string* text, const CXCellReference& r, int32_t column, int32_t row,
                         int32_t firstDynamicRow, int32_t lastDynamicRow, bool exchange) {
  // One deleted part is enough to replace the whole reference.
  if ((r.columnKind & kCXRefDeleted) || (r.rowKind & kCXRefDeleted)) {
    *text += u"#REF!";
    return;
  }
  if (exchange) {
    // The exchange syntax names the row first, the document syntax the column.
    AppendExchangePart(text, u'R', r.row, r.rowKind, firstDynamicRow, lastDynamicRow);
    AppendExchangePart(text, u'C', r.column, r.columnKind, firstDynamicRow, lastDynamicRow);
    return;
  }
  switch (r.columnKind) {
    // A bracket part shows its raw offset, such as C[-2], and is not resolved against the own
    // cell. Unlike the exchange form, it gets no plus sign.
    case kCXRefBracket:
      *text += u"C[";
      AppendNumber(text, r.column);
      text->push_back(u']');
      break;
    case kCXRefAbsolute:
      text->push_back(u'$');
      AppendColumnLetters(text, r.column);
      break;
    // Added in 64 bits, so that an extreme offset cannot overflow.
    default: AppendColumnLetters(text, int64_t(column) + r.column); break;
  }
  switch (r.rowKind) {
    // Written as {1} or {N}, so the text does not depend on where the dynamic rows lie now.
    case kCXRefDynamic:
      Mapped(text, u'{');
      Mapped(text, r.row == kCXDynamicFirst ? u'1' : u'N');
      Mapped(text, u'}');
      break;
    case kCXRefBracket:
      *text += u"R[";
      AppendNumber(text, r.row);
      text->push_back(u']');
      break;
    case kCXRefAbsolute:
      text->push_back(u'$');
      AppendNumber(text, r.row);
      break;
    default: AppendNumber(text, int64_t(row) + r.row); break;
  }
}

// Writes the tokens in their stored order and never looks at the postfix program: parentheses and
// separators are tokens themselves, so no precedence has to be worked out. The document may be
// null; parts that need it then come out empty or as a placeholder.
void AppendFormulaText(std::u16string* text, const FormulaCode& code, const CXSheetDocument* document,
                       int32_t column, int32_t row, int32_t firstDynamicRow, int32_t lastDynamicRow, bool exchange,
                       int16_t list) {
  const int16_t* tokens = code.Tokens();
  const int32_t count = code.TokenCount();
  auto reference = [&](const int16_t* units) {
    AppendReferenceText(text, ReadReference(units), column, row, firstDynamicRow, lastDynamicRow, exchange);
  };
  auto hostString = [&](int16_t which) {
    VUniString s;
    if (document) document->HostText(which, &s);
    *text += U16(&s);
  };
  for (int32_t at = 0; at < count;) {
    const int16_t op = tokens[at];
    const int16_t* data = tokens + at + 1;
    switch (op) {
      // Nothing after the end token is written.
      case kCXOpEnd: return;
      case kCXOpStart: case kCXOpEqual: Mapped(text, u'='); break;
      case kCXOpStartHost:
        if (!exchange) hostString(15);
        break;
      case kCXOpSeparator: Mapped(text, exchange ? u',' : u';'); break;
      case kCXOpOpen: Mapped(text, u'('); break;
      case kCXOpClose: Mapped(text, u')'); break;
      case kCXOpNotEqual: Mapped(text, kNotEqualSign); break;
      case kCXOpGreater: Mapped(text, u'>'); break;
      case kCXOpLess: Mapped(text, u'<'); break;
      case kCXOpGreaterEqual: *text += u">="; break;
      case kCXOpLessEqual: *text += u"<="; break;
      case kCXOpPlus: case kCXOpPrefixPlus: Mapped(text, u'+'); break;
      case kCXOpMinus: case kCXOpPrefixMinus: Mapped(text, u'-'); break;
      case kCXOpOr: Mapped(text, u'|'); break;
      case kCXOpPower: Mapped(text, u'^'); break;
      case kCXOpTimes: Mapped(text, u'*'); break;
      case kCXOpDivide: Mapped(text, u'/'); break;
      case kCXOpIntDivide: Mapped(text, kDivideSign); break;
      case kCXOpRemainder: Mapped(text, u'\\'); break;
      case kCXOpAnd: Mapped(text, u'&'); break;
      case kCXOpPercent: Mapped(text, u'%'); break;
      case kCXOpNot: Mapped(text, u'~'); break;
      case kCXOpTrue: *text += FunctionItem(kCXFnTrue, list); break;
      case kCXOpFalse: *text += FunctionItem(kCXFnFalse, list); break;
      case kCXOpPi: *text += FunctionItem(kCXFnPi, list); break;
      case kCXOpText:
        text->push_back(u'"');
        AppendName(text, data);
        text->push_back(u'"');
        break;
      case kCXOpNumber: {
        uint64_t bits = 0;
        // The units hold the low word first, so the loop runs from the last one down. The value
        // 1.0 has 0x3FF0 in data[3] and zero in the other three.
        for (int i = 3; i >= 0; --i) bits = (bits << 16) | uint16_t(data[i]);
        double value;
        std::memcpy(&value, &bits, 8);
        AppendReal(text, value);
        break;
      }
      case kCXOpDate: {
        uint64_t bits = 0;
        for (int i = 3; i >= 0; --i) bits = (bits << 16) | uint16_t(data[i]);
        text->push_back(u'!');
        // A zero date is written as two exclamation marks with nothing between them.
        if (bits != 0) {
          VDate date;
          date.SetFromSeconds(int64_t(bits));
          VUniString s;
          date.GetString(&s, nullptr);
          *text += U16(&s);
        }
        text->push_back(u'!');
        break;
      }
      case kCXOpTime: {
        // Seconds in 32 bits, low word first: 3725 is written as 1:02:05 between daggers. Hours
        // are neither padded nor wrapped at 24.
        const int32_t seconds = int32_t(uint32_t(uint16_t(data[0])) | (uint32_t(uint16_t(data[1])) << 16));
        text->push_back(kDagger);
        AppendNumber(text, seconds / 3600);
        text->push_back(u':');
        const int32_t minutes = (seconds / 60) % 60, rest = seconds % 60;
        if (minutes < 10) text->push_back(u'0');
        AppendNumber(text, minutes);
        text->push_back(u':');
        if (rest < 10) text->push_back(u'0');
        AppendNumber(text, rest);
        text->push_back(kDagger);
        break;
      }
      case kCXOpName: case kCXOpVariable: case kCXOpDocumentName: case kCXOpUnderscoreName: AppendName(text, data); break;
      case kCXOpCopyrightName: case kCXOpMethod:
        if (list == kCXSecondFunctionNames || op == kCXOpCopyrightName) text->push_back(kCopyright);
        AppendName(text, data);
        break;
      case kCXOpPrefixedName: {
        VUniString prefix;
        if (document) document->InterprocessPrefix(&prefix);
        *text += U16(&prefix);
        AppendName(text, data);
        break;
      }
      case kCXOpField: {
        VUniString s;
        if (document) document->HostFieldText(data[0], data[1], &s);
        *text += s.GetLength() > 0 ? U16(&s) : u"[??]??";
        break;
      }
      case kCXOpReference: reference(data); break;
      case kCXOpRange:
        reference(data);
        text->push_back(u':');
        reference(data + kCXReferenceUnits);
        break;
      case kCXOpAreaName: case kCXOpAreaReference: case kCXOpAreaRange: {
        AppendName(text, data);
        text->push_back(u'.');
        // Steps over the first name's length unit, characters and closing unit to the second name
        // or the reference.
        const int16_t* after = data + 1 + uint16_t(data[0]) + 1;
        if (op == kCXOpAreaName) {
          AppendName(text, after);
        } else {
          reference(after);
          if (op == kCXOpAreaRange) {
            text->push_back(u':');
            reference(after + kCXReferenceUnits);
          }
        }
        break;
      }
      default:
        if (op > kCXOpFunctionBase && op <= kCXOpLastFunction) {
          // The exchange syntax prefers the English name and falls back to the list's name when
          // there is none.
          if (!exchange || !EnglishFunctionName(text, op)) *text += FunctionName(int16_t(op - kCXOpFunctionBase), list);
        } else if (op > kCXOpCommandBase && op <= kCXOpLastCommand) {
          if (list == kCXSecondFunctionNames) text->push_back(kCopyright);
          VUniString name;
          if (document) document->HostCommandName(op - kCXOpCommandBase, &name);
          *text += U16(&name);
        }
        break;
    }
    // The step comes from TokenLength and not from the cases above, so a case may write as little
    // as it likes. An opcode without a case writes nothing and is passed as one unit.
    at += FormulaCode::TokenLength(tokens, at);
  }
}
