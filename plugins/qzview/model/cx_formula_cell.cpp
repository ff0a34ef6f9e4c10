/*
 * Keeps one cell's formula as compiled code with its last result, and runs the code only when a
 * result is asked for and none is held. When errorCode_ is not 0, value_ holds the formula's
 * source text in place of a result, and nearly every method tests errorCode_ before it touches
 * value_. Relative references are stored as offsets from the cell, so callers pass in the cell's
 * place. Changes to lines or blocks take the cell out of the reference index at its old place,
 * rewrite the references in the code, drop the result and register the cell at its new place.
 */
#include "plugins/qzview/model/cx_formula_cell.h"

#include <algorithm>
#include <cstring>

#include "framework/framework.h"
#include "plugins/qzview/formula/cx_formula_older.h"
#include "plugins/qzview/formula/cx_reference_index.h"
#include "plugins/qzview/model/cx_base.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

// Swaps native code into the other byte order field by field (the layout
// is read from the native units before they are turned).
void SwapToForeign(std::vector<uint8_t>* bytes, const FormulaCode& code) {
  uint8_t* b = bytes->data();
  auto swap16 = [&](int32_t unit) { std::swap(b[unit * 2], b[unit * 2 + 1]); };
  auto swap32 = [&](int32_t unit) {
    std::swap(b[unit * 2], b[unit * 2 + 3]);
    std::swap(b[unit * 2 + 1], b[unit * 2 + 2]);
  };
  auto swap64 = [&](int32_t unit) {
    for (int i = 0; i < 4; ++i) std::swap(b[unit * 2 + i], b[unit * 2 + 7 - i]);
  };
  // The tokens are read from the code itself, which stays native, while only the copy in bytes is
  // turned. That is why lengths and operators can still be read after their bytes in the copy have
  // been swapped.
  const int16_t* t = code.Tokens();
  // Two header units come before the tokens, so token unit u lies at unit base + u of the bytes,
  // and the postfix units follow the last token.
  const int32_t n = code.TokenCount(), p = code.PostfixCount(), base = 2;
  swap16(0);
  swap16(1);
  auto name = [&](int32_t u) {  // answers the units taken
    // A name takes one unit for its length, one for each character and one more after them, so a
    // name of 3 characters takes 5 units. The length is read as unsigned, or a long one would turn
    // negative.
    const int32_t length = uint16_t(t[u]);
    for (int32_t i = 0; i <= length + 1; ++i) swap16(base + u + i);
    return length + 2;
  };
  // A reference carries two 32-bit numbers in its first four units, and each must be turned as a
  // whole, not as two 16-bit halves.
  auto reference = [&](int32_t u) {
    swap32(base + u);
    swap32(base + u + 2);
  };
  for (int32_t at = 0; at < n;) {
    const int16_t op = t[at];
    swap16(base + at);
    switch (op) {
      case kCXOpText: case kCXOpName: case kCXOpCopyrightName: case kCXOpPrefixedName: case kCXOpVariable: case kCXOpMethod:
      case kCXOpDocumentName: case kCXOpUnderscoreName: name(at + 1); break;
      case kCXOpNumber: case kCXOpDate: swap64(base + at + 1); break;
      case kCXOpTime: swap32(base + at + 1); break;
      case kCXOpField: swap16(base + at + 1), swap16(base + at + 2); break;
      case kCXOpReference: reference(at + 1); break;
      case kCXOpRange: reference(at + 1), reference(at + 1 + kCXReferenceUnits); break;
      case kCXOpAreaName: { const int32_t first = name(at + 1); name(at + 1 + first); break; }
      case kCXOpAreaReference: case kCXOpAreaRange: {
        const int32_t taken = name(at + 1);
        reference(at + 1 + taken);
        if (op == kCXOpAreaRange) reference(at + 1 + taken + kCXReferenceUnits);
        break;
      }
      default: break;
    }
    at += FormulaCode::TokenLength(t, at);
    if (op == kCXOpEnd) break;
  }
  for (int32_t i = 0; i < p; ++i) swap16(base + n + i);
}

// The last row is inclusive: a start of 5 with a count of 3 gives 5 to 7. Without dynamic rows
// both ends are 0, so callers can pass them on without testing the answer.
int32_t DynamicRange(const CXSheetDocument* document, int32_t* first, int32_t* last) {
  int32_t start = 0, count = 0;
  if (document && document->DynamicRows(&start, &count)) {
    *first = start;
    *last = start + count - 1;
    return 1;
  }
  *first = *last = 0;
  return 0;
}

}  // namespace

// A text that does not compile still makes a usable cell: Compile keeps the text and the error
// code, so its answer is not needed here.
CXFormulaCell::CXFormulaCell(CXSheetDocument* document, const VString* text, int32_t column, int32_t row) {
  Compile(document, U16(text), column, row, 0, 0, kCXSyntaxDocument);
}

// A computed result is not copied, and the copy works out its own when asked. Only the kept text
// of a failed formula is cloned, since it cannot be rebuilt once lost. The evaluation depth, the
// change stamp and the pending undo record belong to the original cell and are left out.
CXFormulaCell::CXFormulaCell(const CXFormulaCell& other)
    : CXCell(other),
      code_(other.code_ ? std::make_unique<FormulaCode>(*other.code_) : nullptr),
      value_(other.errorCode_ != 0 && other.value_ ? other.value_->Clone() : nullptr),
      unresolvedCount_(other.unresolvedCount_),
      volatileCount_(other.volatileCount_),
      errorCode_(other.errorCode_),
      lastError_(other.lastError_),
      hasDeletedColumnRef_(other.hasDeletedColumnRef_),
      hasDeletedRowRef_(other.hasDeletedRowRef_) {}

CXFormulaCell::~CXFormulaCell() = default;

// Puts the source text where a result would be. Callers must have errorCode_ set to a value other
// than 0, or the text would pass for the formula's result.
void CXFormulaCell::SetText(const std::u16string& text) {
  auto* copy = new VUniString;
  SetVString(copy, text);
  value_.reset(copy);
}

bool CXFormulaCell::Compile(CXSheetDocument* document, const std::u16string& text, int32_t column, int32_t row,
                            int32_t columnOffset, int32_t rowOffset, FormulaSyntax syntax) {
  code_.reset();
  value_.reset();
  lastError_ = 0;
  CXEncodeResult encoded;
  const bool ok = EncodeFormulaText(document, text, syntax, column, row, columnOffset, rowOffset, &encoded);
  // The counts are taken over even when encoding fails, because Evaluate and Register read them
  // later.
  unresolvedCount_ = encoded.unresolved;
  volatileCount_ = encoded.volatileCount;
  errorCode_ = encoded.error;
  std::vector<int16_t> postfix;
  if (ok) {
    int32_t error = 0;
    // The postfix order is built from the encoded tokens in a second step that can fail with an
    // error of its own. Only when both steps succeed does code_ exist and errorCode_ become 0.
    if (BuildFormulaPostfix(encoded.tokens, encoded.positions, &postfix, &error)) {
      code_ = std::make_unique<FormulaCode>(encoded.tokens.data(), int32_t(encoded.tokens.size()), postfix.data(),
                                            int32_t(postfix.size()));
      errorCode_ = 0;
      RecomputeDeletedFlags();
      return true;
    }
    errorCode_ = error;
  }
  // A failure must leave an error code other than 0, or the text stored next would be read as a
  // result.
  if (errorCode_ == 0) errorCode_ = kCXFormulaEncodeError;
  SetText(text);
  return false;
}

// Older code is not translated token by token: it is turned back into formula text, which then
// takes the normal path through Compile with the older syntax. Code that cannot be converted
// leaves a failed cell holding whatever text the converter produced.
bool CXFormulaCell::CompileOlder(CXSheetDocument* document, const uint8_t* code, int32_t size, int32_t column,
                                 int32_t row, bool firstList) {
  std::u16string text;
  if (!ConvertOlderFormula(code, size, column, row, firstList, &text)) {
    code_.reset();
    unresolvedCount_ = volatileCount_ = 0;
    errorCode_ = kCXFormulaEncodeError;
    SetText(text);
    return false;
  }
  return Compile(document, text, column, row, 0, 0, kCXSyntaxOlder);
}

namespace {
// Formulas being evaluated inside one another (through references). A
// deeper chain would exhaust the stack; it fails as a circular one does.
int32_t gNestedEvaluations = 0;
constexpr int32_t kDeepestEvaluation = 1000;
}  // namespace

int32_t CXFormulaCell::Evaluate(CXSheetDocument* document, int32_t column, int32_t row) {
  // A depth other than 0 means that this cell was reached again from its own evaluation, a
  // circular reference. The test comes before the look at value_ and throws, so the failure ends
  // the formula that asked.
  if (depth_ != 0 || gNestedEvaluations >= kDeepestEvaluation) throw cxRuntimeError{28};
  // A held value ends the call, be it a finished result or the text of a failed formula. A runtime
  // error leaves no value, so the next call runs the code again.
  if (value_) return errorCode_ != 0 ? errorCode_ : lastError_;
  lastError_ = 0;
  if (!code_) return errorCode_;
  if (unresolvedCount_ > 0) {
    // Names may have been defined since: compile the text again.
    std::u16string text;
    FormulaText(&text, document, column, row, false, kCXFunctionNames);
    if (!Compile(document, text, column, row, 0, 0, kCXSyntaxDocument)) return errorCode_;
  }
  ++depth_;
  ++gNestedEvaluations;
  try {
    // The three failures differ in how long they last. A syntax error sets errorCode_ and keeps
    // the text, and stays until the formula is compiled again. Runtime and encoding errors go to
    // lastError_ only, which Invalidate clears, so the formula gets another chance once the cells
    // it refers to change.
    value_.reset(RunFormulaCode(*code_, document, column, row));
  } catch (const cxSyntaxError& error) {
    std::u16string text;
    FormulaText(&text, document, column, row, false, kCXFunctionNames);
    errorCode_ = error.kind;
    SetText(text);
  } catch (const cxRuntimeError& error) {
    lastError_ = int16_t(error.kind);
  } catch (const cxEncodeError&) {
    lastError_ = kCXFormulaEncodeError;
  }
  // A caught failure comes through here too, so the cell can be evaluated again and is not taken
  // for circular.
  --gNestedEvaluations;
  --depth_;
  return errorCode_ != 0 ? errorCode_ : lastError_;
}

// Rebuilds the text from the tokens for the given place, so the same relative offset reads
// differently in another cell. The text is appended to, and left alone when there is no code.
void CXFormulaCell::FormulaText(std::u16string* text, const CXSheetDocument* document, int32_t column, int32_t row,
                                bool exchange, int16_t list) const {
  if (!code_) return;
  int32_t first = 0, last = 0;
  DynamicRange(document, &first, &last);
  AppendFormulaText(text, *code_, document, column, row, first, last, exchange, list);
}

void CXFormulaCell::GetFormulaText(const CXSheetDocument* document, int32_t column, int32_t row, VString* text) const {
  // A failed formula shows the text as it was kept; any other is written anew from its code.
  if (errorCode_ != 0 || !code_) {
    text->Empty(false);
    if (value_ && value_->GetValueKind() == kValueKindString) text->SetString(static_cast<const VString*>(value_.get()));
    return;
  }
  std::u16string formula;
  FormulaText(&formula, document, column, row, false, kCXFunctionNames);
  SetVString(text, formula);
}

void CXFormulaCell::Invalidate() {
  // With an error code set, value_ is the only copy of the source text, so dropping it would lose
  // the formula.
  if (errorCode_ == 0) value_.reset();
  lastError_ = 0;
}

// Reports only what is already computed and does not evaluate; 0 stands for a failed formula as
// well as for one without a result yet.
int32_t CXFormulaCell::GetValueKind() {
  if (errorCode_ != 0 || !value_) return 0;
  return value_->GetValueKind();
}

VValue* CXFormulaCell::GetValue(const CXSheetDocument* document, int32_t column, int32_t row) {
  if (errorCode_ != 0) return nullptr;
  // Asking for the value while the cell is being evaluated answers null instead of throwing. As
  // the depth is 0 here, the error that Evaluate throws at its start can only be the one for too
  // many nested evaluations, and it is recorded like any other runtime error.
  if (!value_ && document && depth_ == 0) {
    try {
      Evaluate(const_cast<CXSheetDocument*>(document), column, row);
    } catch (const cxRuntimeError& error) {
      lastError_ = int16_t(error.kind);
    }
  }
  // The caller gets its own clone and must delete it; the cell keeps the original as its held
  // result.
  return errorCode_ == 0 && value_ ? value_->Clone() : nullptr;
}

bool CXFormulaCell::GetNumber(double* number) {
  // Only a real that is already computed counts; whole numbers, times and results still to be
  // worked out answer false.
  if (errorCode_ != 0 || !value_ || value_->GetValueKind() != kValueKindReal) return false;
  *number = value_->GetReal();
  return true;
}

bool CXFormulaCell::CopyValueTo(VValue* target, const CXSheetDocument* document) {
  // Relative references need the cell's place, which this call does not
  // give: only the kept text of a failed formula is copied here.
  if (!target || target->GetValueKind() != kValueKindString || errorCode_ == 0) return false;
  GetFormulaText(document, 0, 0, static_cast<VString*>(target));
  return true;
}

int16_t CXFormulaCell::GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes,
                                      int32_t column, int32_t row, VString* text) {
  text->Empty(false);
  if (depth_ > 0) return 1;
  VValue* result = GetValue(document, column, row);
  // The codes are read after GetValue, since that call may evaluate the formula and set them.
  const int32_t code = errorCode_ != 0 ? errorCode_ : lastError_;
  if (code != 0) {
    delete result;
    FormulaErrorMessage(document, code, text);
    return 1;
  }
  if (!result) return 1;
  // The result shows as a value cell would show it, through the formats.
  CXValueCell shown(result);
  return shown.GetDisplayText(document, attributes, column, row, text);
}

void CXFormulaCell::DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes,
                              int32_t column, int32_t row, const CXPixelRect& rect, bool parity, bool references) {
  if (depth_ > 0) return;
  if (references) {
    // The formula itself.
    VUniString text;
    GetFormulaText(document, column, row, &text);
    CXValueCell shown(text.Clone());
    shown.DrawValue(document, port, attributes, column, row, rect, parity, false);
    return;
  }
  VValue* result = GetValue(document, column, row);
  const int32_t code = errorCode_ != 0 ? errorCode_ : lastError_;
  if (code != 0) {
    delete result;
    // The error's text, left-aligned and unformatted.
    VUniString text;
    FormulaErrorMessage(document, code, &text);
    // The formats are cleared in a copy of the attributes, so that the cell's string format is not
    // applied to the message while its other attributes still hold.
    CXCellAttributes plain = attributes;
    plain.horizontal = 2;
    plain.formats.numeric = plain.formats.string = plain.formats.boolean = plain.formats.dateTime =
        plain.formats.picture = -1;
    CXValueCell shown(text.Clone());
    shown.DrawValue(document, port, plain, column, row, rect, parity, false);
    return;
  }
  if (!result) return;
  CXValueCell shown(result);
  shown.DrawValue(document, port, attributes, column, row, rect, parity, false);
}

// The caller takes ownership and the cell is left without a result, so the next request evaluates
// again. A failed formula gives nothing, as that would hand over its source text.
VValue* CXFormulaCell::TakeResult() {
  if (errorCode_ != 0) return nullptr;
  return value_.release();
}

// --- stream form ---------------------------------------------------------------------

void CXFormulaCell::Write(VStream* stream) {
  stream->PutLong(int32_t(kCXFormulaCellTag));
  stream->PutWord(kCXFormulaCellVersion);
  stream->PutLong(unresolvedCount_);
  stream->PutLong(volatileCount_);
  stream->PutLong(errorCode_);
  // A null object stands in for a missing value, so the reader finds an object in this place
  // whatever the cell's state and turns the null object back into no value.
  if (value_) {
    stream->WriteObject(value_.get(), true);
  } else {
    VNullValue empty;
    stream->WriteObject(&empty, true);
  }
  if (!code_) {
    stream->PutLong(0);
    return;
  }
  // The bytes are swapped in a copy, because the cell goes on using its native code after it has
  // been written.
  std::vector<uint8_t> bytes(size_t(code_->ByteSize()));
  std::memcpy(bytes.data(), code_->Bytes(), bytes.size());
  if (stream->NeedsSwap()) SwapToForeign(&bytes, *code_);
  stream->PutLong(int32_t(bytes.size()));
  stream->PutBytes(bytes.data(), int32_t(bytes.size()));
}

CXFormulaCell::CXFormulaCell(int32_t column, int32_t row, VStream* stream) {
  const int16_t version = CXReadVersion(stream, kCXFormulaCellVersion);
  unresolvedCount_ = stream->ReadLong();
  if (version > 2) volatileCount_ = stream->ReadLong();
  errorCode_ = stream->ReadLong();
  CXCheckStream(stream);
  // Version 1 stored either the value of a failed formula or the code of a good one, never both;
  // later versions store both. The volatile count came with version 3.
  if (errorCode_ != 0 || version > 1) {
    VValue* read = stream->ReadNewValue();
    CXCheckStream(stream);
    if (read && read->GetValueKind() == kValueKindNone) {
      delete read;
      read = nullptr;
    }
    value_.reset(read);
  }
  if (errorCode_ == 0 || version > 1) {
    const int32_t size = stream->ReadLong();
    CXCheckStream(stream);
    // The size comes from the stream, so its range is tested before it is used to allocate memory.
    if (size < 0 || size > kCXLargestFormulaCode) throw CXLanguageErrorKind{kCXErrorFormulaMemory};
    if (size > 0) {
      CXCheckCount(stream, size, 1);
      std::vector<uint8_t> bytes(static_cast<size_t>(size));
      stream->ReadBytes(bytes.data(), size);
      CXCheckStream(stream);
      if (stream->NeedsSwap() && !SwapFormulaCode(bytes.data(), size)) throw CXLanguageErrorKind{kCXErrorFormulaMemory};
      auto code = std::make_unique<FormulaCode>();
      if (!code->SetBytes(bytes.data(), size)) throw CXLanguageErrorKind{kCXErrorFormulaMemory};
      code_ = std::move(code);
    }
  }
  // The flags are not part of the stream and are worked out from the references just read.
  RecomputeDeletedFlags();
  // A failed formula must have its text. If the stream gave none, it is rebuilt from the code;
  // without code either, the error and the counts are cleared and the cell is simply empty.
  if (errorCode_ != 0 && !value_) {
    if (code_) {
      std::u16string text;
      FormulaText(&text, nullptr, column, row, false, kCXFunctionNames);
      SetText(text);
    } else {
      unresolvedCount_ = volatileCount_ = errorCode_ = 0;
    }
  }
}

// --- references ------------------------------------------------------------------------

std::vector<int32_t> CXFormulaCell::ReferenceUnits() const {
  std::vector<int32_t> units;
  if (!code_) return units;
  const int16_t* t = code_->Tokens();
  for (int32_t at = 0; at < code_->TokenCount(); at += FormulaCode::TokenLength(t, at)) {
    if (t[at] == kCXOpReference) units.push_back(at + 1);
    else if (t[at] == kCXOpRange) units.push_back(at + 1), units.push_back(at + 1 + kCXReferenceUnits);
    else if (t[at] == kCXOpEnd) break;
  }
  return units;
}

std::vector<int32_t> CXFormulaCell::AreaReferenceUnits() const {
  std::vector<int32_t> units;
  if (!code_) return units;
  const int16_t* t = code_->Tokens();
  for (int32_t at = 0; at < code_->TokenCount(); at += FormulaCode::TokenLength(t, at)) {
    if (t[at] == kCXOpEnd) break;
    if (t[at] != kCXOpAreaReference && t[at] != kCXOpAreaRange) continue;
    // The reference follows the operator, the length, the characters and one more unit. For a
    // token at 0 with a name of 3 characters, that is 0 + 1 + 3 + 2 = 6.
    const int32_t first = at + 1 + uint16_t(t[at + 1]) + 2;
    units.push_back(first);
    if (t[at] == kCXOpAreaRange) units.push_back(first + kCXReferenceUnits);
  }
  return units;
}

// References into another area must go on naming the same cells there when only this cell moves,
// so their relative offsets take up the move. A cell going from row 5 to row 8 with offset 2
// pointed at row 7; the offset becomes 2 + 5 - 8 = -1, and 8 - 1 is row 7 again. Absolute and
// deleted references stay as they are.
void CXFormulaCell::KeepAreaTargets(CXSheetDocument* document, int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                                    int32_t newRow, bool log) {
  if (!code_ || (oldColumn == newColumn && oldRow == newRow)) return;
  auto relative = [](uint8_t kind) { return kind == kCXRefRelative || kind == kCXRefBracket; };
  int16_t* t = code_->Tokens();
  for (int32_t unit : AreaReferenceUnits()) {
    CXCellReference r = ReadReference(t + unit);
    const CXCellReference before = r;
    if (relative(r.columnKind)) r.column = int32_t(int64_t(r.column) + oldColumn - newColumn);
    if (relative(r.rowKind)) r.row = int32_t(int64_t(r.row) + oldRow - newRow);
    if (r == before) continue;
    WriteReference(r, t + unit);
    if (log && document) document->ReferenceRewritten(newColumn, newRow, unit, before);
  }
}

void CXFormulaCell::RecomputeDeletedFlags() {
  hasDeletedColumnRef_ = hasDeletedRowRef_ = 0;
  if (!code_) return;
  for (int32_t unit : ReferenceUnits()) {
    const CXCellReference r = ReadReference(code_->Tokens() + unit);
    if (r.columnKind & kCXRefDeleted) hasDeletedColumnRef_ = 1;
    if (r.rowKind & kCXRefDeleted) hasDeletedRowRef_ = 1;
  }
}

void CXFormulaCell::Register(CXSheetDocument* document, int32_t column, int32_t row) const {
  CXReferenceIndex* index = document ? document->References() : nullptr;
  if (!index || !code_) return;
  // A formula with volatile parts is entered as global first, so it is still found when a deleted
  // reference ends the registration on the next line.
  if (volatileCount_ > 0) index->AddGlobal(column, row);
  if (hasDeletedColumnRef_ || hasDeletedRowRef_) return;
  const int16_t* t = code_->Tokens();
  for (int32_t at = 0; at < code_->TokenCount(); at += FormulaCode::TokenLength(t, at)) {
    if (t[at] == kCXOpReference) index->AddReference(column, row, ReadReference(t + at + 1));
    else if (t[at] == kCXOpRange)
      index->AddRangeReference(column, row, ReadReference(t + at + 1), ReadReference(t + at + 1 + kCXReferenceUnits));
    else if (t[at] == kCXOpAreaReference || t[at] == kCXOpAreaRange) {
      // A reference into another area's sheet goes to that sheet's index of
      // the documents that refer to it (when the area is open now).
      const int32_t length = uint16_t(t[at + 1]);
      VUniString name;
      SetVString(&name, std::u16string(reinterpret_cast<const char16_t*>(t + at + 2), size_t(length)));
      CXSheetDocument* other = document->FindAreaDocument(&name);
      CXReferenceIndex* referring = other && other != document ? other->ReferringReferences(document) : nullptr;
      if (!referring) continue;
      const int16_t* first = t + at + 1 + length + 2;
      if (t[at] == kCXOpAreaReference) referring->AddReference(column, row, ReadReference(first));
      else referring->AddRangeReference(column, row, ReadReference(first), ReadReference(first + kCXReferenceUnits));
    } else if (t[at] == kCXOpEnd) break;
  }
}

// The index must be told the place under which the cell was registered, so call this with the old
// place before moving it.
void CXFormulaCell::Unregister(CXSheetDocument* document, int32_t column, int32_t row) const {
  if (document) document->ForgetCell(nullptr, column, row);
}

void CXFormulaCell::ReferenceChanged(CXSheetDocument* document, int32_t column, int32_t row, uint16_t stamp) {
  // The stamp marks one round of changes. It is stored before the dependants are told, so formulas
  // that refer to each other in a circle stop here on the second visit. A new round needs another
  // stamp, or the cell ignores it.
  if (stamp == stamp_) return;
  stamp_ = stamp;
  Invalidate();
  if (!document) return;
  document->InvalidateCell(column, row);
  // The change goes on to the formulas that refer to this one.
  int32_t first = 0, last = 0;
  DynamicRange(document, &first, &last);
  document->TellDependants(column, row, first, last, stamp);
}

void CXFormulaCell::Inserted(CXSheetDocument* document, bool columns, int32_t column, int32_t row, int32_t first,
                             int32_t last) {
  if (!code_ || last < first) return;
  const int64_t count = int64_t(last) - first + 1;
  const int32_t newOwn = columns ? column : row;
  // The cell has already moved when this is called, so its old place is worked out first. With
  // rows 5 to 6 inserted, a cell now in row 9 stood in row 7, and one in row 3 has not moved.
  const int64_t oldOwn = newOwn < first ? newOwn : newOwn - count;
  const int32_t oldColumn = columns ? int32_t(oldOwn) : column, oldRow = columns ? row : int32_t(oldOwn);
  Unregister(document, oldColumn, oldRow);
  int16_t* t = code_->Tokens();
  for (int32_t unit : ReferenceUnits()) {
    CXCellReference r = ReadReference(t + unit);
    int32_t& value = columns ? r.column : r.row;
    uint8_t& kind = columns ? r.columnKind : r.rowKind;
    if (kind & kCXRefDeleted) {
      // When a deletion is being undone, the pending record names the references it broke. Deleted
      // leaves the number of a broken reference unchanged, so taking the mark off is enough to
      // restore it.
      if (pendingChange_)
        for (const auto& part : pendingChange_->parts)
          if (part.unit == unit && part.column == columns) kind = uint8_t(kind & ~kCXRefDeleted);
    } else if (kind == kCXRefAbsolute) {
      if (value >= first) value = int32_t(value + count);
    } else if (kind == kCXRefRelative || kind == kCXRefBracket) {
      // A relative offset changes only when the cell and its target lie on different sides of the
      // insertion. With rows 5 to 6 inserted, a cell staying in row 3 with offset 4 pointed at row
      // 7, now row 9, so the offset becomes 6.
      const int64_t target = oldOwn + value;
      if (oldOwn < first && target >= first) value = int32_t(value + count);
      else if (oldOwn >= first && target < first) value = int32_t(value - count);
    }
    WriteReference(r, t + unit);
  }
  // The record serves one insertion only; kept longer, it could take the mark off references in a
  // later one.
  pendingChange_ = nullptr;
  KeepAreaTargets(document, oldColumn, oldRow, column, row, false);
  RecomputeDeletedFlags();
  Invalidate();
  Register(document, column, row);
}

void CXFormulaCell::Deleted(CXSheetDocument* document, bool columns, int32_t column, int32_t row, int32_t first,
                            int32_t last) {
  if (!code_ || last < first) return;
  const int64_t count = int64_t(last) - first + 1;
  const int32_t newOwn = columns ? column : row;
  // A cell now at or after the first deleted line stood count lines further on. With rows 5 to 6
  // deleted, a cell in row 5 came from row 7, as 5 + 2 is past 6, while one in row 4 has not
  // moved.
  const int64_t oldOwn = newOwn + count > last ? newOwn + count : newOwn;
  const int32_t oldColumn = columns ? int32_t(oldOwn) : column, oldRow = columns ? row : int32_t(oldOwn);
  Unregister(document, oldColumn, oldRow);
  auto record = std::make_unique<CXReferenceUndo>();
  record->column = column;
  record->row = row;
  int16_t* t = code_->Tokens();
  for (int32_t unit : ReferenceUnits()) {
    CXCellReference r = ReadReference(t + unit);
    int32_t& value = columns ? r.column : r.row;
    uint8_t& kind = columns ? r.columnKind : r.rowKind;
    bool mark = false;
    if (kind == kCXRefAbsolute) {
      if (value >= first && value <= last) mark = true;
      else if (value > last) value = int32_t(value - count);
    } else if (kind == kCXRefRelative || kind == kCXRefBracket) {
      const int64_t target = oldOwn + value;
      // A target inside the deleted lines breaks the reference. Otherwise the offset shrinks only
      // if the deletion lay between cell and target: with rows 5 to 6 gone, a cell in row 3 that
      // pointed at row 9 goes from offset 6 to 4, which is row 7.
      if (target >= first && target <= last) mark = true;
      else if (oldOwn < first && target > last) value = int32_t(value - count);
      else if (oldOwn > last && target < first) value = int32_t(value + count);
    }
    if (mark) {
      // The mark is added to the kind and the number stays, so that Inserted can bring the
      // reference back.
      kind = uint8_t(kind | kCXRefDeleted);
      record->parts.push_back({unit, columns});
      if (document) document->BrokenReference(column, row);
    }
    WriteReference(r, t + unit);
  }
  // The document takes over the record when it keeps undo; in other cases the record is freed on
  // return.
  if (!record->parts.empty() && document && document->KeepsUndo()) document->KeepReferenceUndo(record.release());
  KeepAreaTargets(document, oldColumn, oldRow, column, row, false);
  RecomputeDeletedFlags();
  Invalidate();
  Register(document, column, row);
}

// This and the three calls below expect the cell's place after the change, while first and last
// name the lines inserted or deleted.
void CXFormulaCell::ColumnsInserted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first,
                                    int32_t last) {
  Inserted(document, true, column, row, first, last);
}

void CXFormulaCell::RowsInserted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) {
  Inserted(document, false, column, row, first, last);
}

void CXFormulaCell::ColumnsDeleted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first,
                                   int32_t last) {
  Deleted(document, true, column, row, first, last);
}

void CXFormulaCell::RowsDeleted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) {
  Deleted(document, false, column, row, first, last);
}

void CXFormulaCell::BlockMoved(CXSheetDocument* document, int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                               int32_t newRow, const CXRange& source, int32_t columnShift, int32_t rowShift) {
  if (!code_) return;
  Unregister(document, oldColumn, oldRow);
  int16_t* t = code_->Tokens();
  for (int32_t unit : ReferenceUnits()) {
    CXCellReference r = ReadReference(t + unit);
    if ((r.columnKind & kCXRefDeleted) || (r.rowKind & kCXRefDeleted) || r.rowKind == kCXRefDynamic) continue;
    // Each target is worked out from the old place, shifted if it lay in the moved block, and
    // written again from the new place. A cell staying in row 2 with offset 3 points at row 5; if
    // that block moves down 4 rows, the target is row 9 and the offset 7. A cell that moves along
    // with its target keeps its offset and is not logged.
    const int32_t c = ResolveCoordinate(r.column, r.columnKind, oldColumn);
    const int32_t w = ResolveCoordinate(r.row, r.rowKind, oldRow);
    int32_t targetC = c, targetR = w;
    if (source.Contains(c, w)) targetC = c + columnShift, targetR = w + rowShift;
    const CXCellReference before = r;
    r.column = r.columnKind == kCXRefAbsolute ? targetC : targetC - newColumn;
    r.row = r.rowKind == kCXRefAbsolute ? targetR : targetR - newRow;
    if (r == before) continue;
    WriteReference(r, t + unit);
    if (document) document->ReferenceRewritten(newColumn, newRow, unit, before);
  }
  KeepAreaTargets(document, oldColumn, oldRow, newColumn, newRow, true);
  Invalidate();
  Register(document, newColumn, newRow);
}

bool CXFormulaCell::RestoreReference(int32_t unit, const CXCellReference& reference,
                                     const CXCellReference* expected) {
  if (!code_) return false;
  const std::vector<int32_t> units = ReferenceUnits(), area = AreaReferenceUnits();
  // A unit kept from earlier may no longer be the start of a reference if the formula was compiled
  // again; writing there would damage another token.
  if (std::find(units.begin(), units.end(), unit) == units.end() &&
      std::find(area.begin(), area.end(), unit) == area.end())
    return false;
  // With an expected reference given, the old one is put back only if the code still holds what
  // the recorded change left.
  if (expected && ReadReference(code_->Tokens() + unit) != *expected) return false;
  WriteReference(reference, code_->Tokens() + unit);
  RecomputeDeletedFlags();
  Invalidate();
  return true;
}

bool CXFormulaCell::ReferredLinesChanged(CXSheetDocument* document, int32_t column, int32_t row,
                                         const CXSheetDocument* referred, bool columns, bool inserted, int32_t first,
                                         int32_t last, std::vector<ReferredChange>* changed) {
  // Handles lines changed in another open document. Changes in the cell's own document go through
  // Inserted and Deleted, where the cell itself may move too.
  if (!code_ || !document || !referred || referred == document || last < first) return false;
  const int64_t count = int64_t(last) - first + 1;
  const int64_t own = columns ? column : row;
  bool any = false;
  int16_t* t = code_->Tokens();
  for (int32_t at = 0; at < code_->TokenCount(); at += FormulaCode::TokenLength(t, at)) {
    if (t[at] == kCXOpEnd) break;
    if (t[at] != kCXOpAreaReference && t[at] != kCXOpAreaRange) continue;
    const int32_t length = uint16_t(t[at + 1]);
    VUniString name;
    SetVString(&name, std::u16string(reinterpret_cast<const char16_t*>(t + at + 2), size_t(length)));
    if (document->FindAreaDocument(&name) != referred) continue;
    const int32_t firstUnit = at + 1 + length + 2;
    for (int32_t unit = firstUnit; unit <= firstUnit + (t[at] == kCXOpAreaRange ? kCXReferenceUnits : 0);
         unit += kCXReferenceUnits) {
      CXCellReference r = ReadReference(t + unit);
      const CXCellReference before = r;
      int32_t& value = columns ? r.column : r.row;
      uint8_t& kind = columns ? r.columnKind : r.rowKind;
      const bool relative = kind == kCXRefRelative || kind == kCXRefBracket;
      if (kind != kCXRefAbsolute && !relative) continue;  // deleted already, or the linked block's rows
      // This cell stays where it is, so absolute numbers and relative offsets shift by the same
      // count. With rows 5 to 6 deleted there, a cell in row 10 with offset -1 pointed at row 9;
      // the offset becomes -3, which is row 7.
      const int64_t target = relative ? own + value : value;
      if (inserted) {
        if (target >= first) value = int32_t(value + count);
      } else if (target >= first && target <= last) {
        kind = uint8_t(kind | kCXRefDeleted);
      } else if (target > last) {
        value = int32_t(value - count);
      }
      if (r == before) continue;
      WriteReference(r, t + unit);
      // Both forms are reported, so a caller can later hand the old one to RestoreReference with
      // the new one as the expected state.
      if (changed) changed->push_back({unit, before, r});
      any = true;
    }
  }
  if (any) Invalidate();
  return any;
}
