// The evaluation driver and the handlers of literals, references, names
// and operators. The program's entries: an index dispatches on the token
// there, -1000 ends, -2000 K skips, -(n+1) pushes a count marker.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/framework.h"
#include "plugins/qzview/formula/cx_formula_values.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

constexpr int64_t kDay = 86400;

[[noreturn]] void Runtime(int32_t kind) { throw cxRuntimeError{kind}; }

double RealOf(const int16_t* units) {
  uint64_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 16) | uint16_t(units[i]);
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

int64_t Long8Of(const int16_t* units) {
  uint64_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 16) | uint16_t(units[i]);
  return int64_t(bits);
}

std::u16string NameAt(const int16_t* units) {
  const int32_t length = uint16_t(units[0]);
  std::u16string name;
  for (int32_t i = 1; i <= length; ++i) name.push_back(char16_t(units[i]));
  return name;
}

bool IsNumberKind(int32_t kind) { return kind == kValueKindReal; }

// The sheet coordinate of a reference part; 29 for a bad kind.
int64_t ResolveColumn(const CXCellReference& r, int32_t own) {
  if (r.columnKind == kCXRefAbsolute) return r.column;
  if (r.columnKind == kCXRefRelative || r.columnKind == kCXRefBracket) return int64_t(own) + r.column;
  Runtime(29);
}

int64_t ResolveRow(CXSheetDocument* document, const CXCellReference& r, int32_t own) {
  if (r.rowKind == kCXRefAbsolute) return r.row;
  if (r.rowKind == kCXRefRelative || r.rowKind == kCXRefBracket) return int64_t(own) + r.row;
  if (r.rowKind == kCXRefDynamic) {
    int32_t first = 0, count = 0;
    const bool has = document->DynamicRows(&first, &count);
    if (r.row == kCXDynamicFirst) return has ? first : 0;
    if (r.row == kCXDynamicLast) return has ? int64_t(first) + count - 1 : 0;
  }
  Runtime(29);
}

void CheckInSheet(CXSheetDocument* document, int64_t column, int64_t row) {
  if (column < 1 || column > document->LastColumn() || row < 1 || row > document->LastRow()) Runtime(21);
}

VValue* ReferenceValue(CXSheetDocument* document, const int16_t* units, int32_t column, int32_t row) {
  const CXCellReference r = ReadReference(units);
  const int64_t c = ResolveColumn(r, column), w = ResolveRow(document, r, row);
  CheckInSheet(document, c, w);
  return new CXCellReferenceValue(document, int32_t(c), int32_t(w));
}

VValue* RangeValueOf(CXSheetDocument* document, const int16_t* units, int32_t column, int32_t row) {
  const CXCellReference a = ReadReference(units), b = ReadReference(units + kCXReferenceUnits);
  const int64_t c1 = ResolveColumn(a, column), r1 = ResolveRow(document, a, row);
  const int64_t c2 = ResolveColumn(b, column), r2 = ResolveRow(document, b, row);
  CheckInSheet(document, c1, r1);
  CheckInSheet(document, c2, r2);
  return new CXRangeValue(document, int32_t(c1), int32_t(r1), int32_t(c2), int32_t(r2));
}

VValue* NamedCell(CXSheetDocument* document, const std::u16string& name) {
  VUniString text;
  SetVString(&text, name);
  int32_t c = 0, r = 0;
  if (!document->FindCellName(&text, &c, &r)) Runtime(21);
  return new CXCellReferenceValue(document, c, r);
}

CXSheetDocument* AreaDocument(CXSheetDocument* document, const int16_t* units) {
  VUniString name;
  SetVString(&name, NameAt(units));
  CXSheetDocument* other = document->FindAreaDocument(&name);
  if (!other) Runtime(22);
  return other;
}

// The arguments of a host call, first first; the kinds a host takes.
std::vector<CXValuePtr> HostArguments(CXEvaluation* run) {
  const int32_t count = run->PopArgumentCount(0, 1000);
  std::vector<CXValuePtr> arguments;
  for (int32_t i = 0; i < count; ++i) {
    CXValuePtr value = run->PopResolved();
    switch (value->GetValueKind()) {
      case kValueKindBoolean: case kValueKindReal: case kValueKindTime: case kValueKindDate:
      case kValueKindString:
        break;
      case kValueKindLong8: value.reset(MakeDate(value->GetLong8())); break;
      default: Runtime(19);
    }
    arguments.push_back(std::move(value));
  }
  return arguments;
}

std::vector<VValue*> Raw(const std::vector<CXValuePtr>& values) {
  std::vector<VValue*> raw;
  for (const auto& v : values) raw.push_back(v.get());
  return raw;
}

void RunToken(CXEvaluation* run, int32_t index) {
  if (index < 0 || index >= run->tokenCount) throw cxSyntaxError{13};
  const int16_t* token = run->tokens + index;
  const int16_t op = token[0];
  CXSheetDocument* document = run->document;
  switch (op) {
    case kCXOpTrue: run->Push(MakeBoolean(true)); return;
    case kCXOpFalse: run->Push(MakeBoolean(false)); return;
    case kCXOpPi: run->Push(MakeReal(M_PI)); return;
    case kCXOpText: run->Push(MakeString(NameAt(token + 1))); return;
    case kCXOpNumber: run->Push(MakeReal(RealOf(token + 1))); return;
    case kCXOpDate: run->Push(MakeDate(Long8Of(token + 1))); return;
    case kCXOpTime: run->Push(MakeTime(int32_t(uint16_t(token[1]) | (uint32_t(uint16_t(token[2])) << 16)))); return;
    case kCXOpName: return;
    case kCXOpCopyrightName:
    case kCXOpMethod: {
      VUniString name;
      SetVString(&name, NameAt(token + 1));
      if (document->AreaKind() == 1 && !document->AllowsMethod(&name)) Runtime(30);
      std::vector<CXValuePtr> arguments = HostArguments(run);
      std::vector<VValue*> raw = Raw(arguments);
      VValue* result = document->RunHostMethod(&name, raw.data(), int32_t(raw.size()));
      run->Push(result ? result : MakeEmpty());
      return;
    }
    case kCXOpPrefixedName:
    case kCXOpVariable: {
      VUniString name;
      if (op == kCXOpPrefixedName) document->InterprocessPrefix(&name);
      std::u16string full = U16(&name) + NameAt(token + 1);
      SetVString(&name, full);
      if (document->AreaKind() == 1 && !document->AllowsVariable(&name)) Runtime(30);
      int32_t type = 0;
      VValue* value = document->HostVariable(&name, &type);
      run->Push(value ? value : MakeEmpty());
      return;
    }
    case kCXOpField: {
      VValue* value = document->HostField(token[1], token[2]);
      run->Push(value ? value : MakeEmpty());
      return;
    }
    case kCXOpDocumentName: run->Push(NamedCell(document, NameAt(token + 1))); return;
    case kCXOpReference: run->Push(ReferenceValue(document, token + 1, run->column, run->row)); return;
    case kCXOpRange: run->Push(RangeValueOf(document, token + 1, run->column, run->row)); return;
    case kCXOpAreaName: {
      CXSheetDocument* other = AreaDocument(document, token + 1);
      run->Push(NamedCell(other, NameAt(token + 3 + uint16_t(token[1]))));
      return;
    }
    case kCXOpAreaReference: {
      CXSheetDocument* other = AreaDocument(document, token + 1);
      run->Push(ReferenceValue(other, token + 3 + uint16_t(token[1]), run->column, run->row));
      return;
    }
    case kCXOpAreaRange: {
      CXSheetDocument* other = AreaDocument(document, token + 1);
      run->Push(RangeValueOf(other, token + 3 + uint16_t(token[1]), run->column, run->row));
      return;
    }
    case kCXOpUnderscoreName: throw cxSyntaxError{16};
    default: break;
  }
  if (op >= kCXOpEqual && op <= kCXOpPrefixMinus) return RunOperator(run, op);
  if (op > kCXOpFunctionBase && op <= kCXOpLastFunction) return RunFunction(run, int16_t(op - kCXOpFunctionBase));
  if (op > kCXOpCommandBase && op <= kCXOpLastCommand) {
    const int32_t command = op - kCXOpCommandBase;
    if (document->AreaKind() == 1 && !document->AllowsCommand(command)) Runtime(30);
    std::vector<CXValuePtr> arguments = HostArguments(run);
    std::vector<VValue*> raw = Raw(arguments);
    VValue* result = document->RunHostCommand(command, raw.data(), int32_t(raw.size()));
    run->Push(result ? result : MakeEmpty());
    return;
  }
  throw cxSyntaxError{13};
}

// --- operators --------------------------------------------------------------------

enum Kind { kE, kR, kT, kD, kDT, kS, kOther };

Kind Classify(const VValue* v) {
  switch (v->GetValueKind()) {
    case kValueKindNone: return kE;
    case kValueKindReal: return kR;
    case kValueKindTime: return kT;
    case kValueKindDate: return kD;
    case kValueKindLong8: return kDT;
    case kValueKindString: return kS;
    default: return kOther;
  }
}

int64_t Seconds(const VValue* v) {
  switch (Classify(v)) {
    case kT: return v->GetTime();
    case kD: return DateSeconds(v);
    case kDT: return v->GetLong8();
    default: return 0;
  }
}

// Seconds and days as whole numbers; beyond a million centuries of
// seconds no date or time is meant (and sums could not be held).
int64_t Truncated(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e15) Runtime(24);
  return int64_t(std::trunc(value));
}

// Whole days as seconds.
int64_t Days(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 1e9) Runtime(24);
  return int64_t(std::trunc(days)) * kDay;
}

VValue* Plus(const VValue* l, const VValue* r) {
  const Kind a = Classify(l), b = Classify(r);
  if (a == kOther || b == kOther) Runtime(19);
  if (b == kE) return l->Clone();
  if (a == kE) {
    if (b == kDT) Runtime(19);
    return r->Clone();
  }
  if (a == kS || b == kS) {
    if (a != kS || b != kS) Runtime(19);
    return MakeString(StringOf(l) + StringOf(r));
  }
  switch (a) {
    case kR:
      if (b == kR) return MakeReal(l->GetReal() + r->GetReal());
      if (b == kT) return MakeTime(Truncated(l->GetReal()) + Seconds(r));
      if (b == kD) return MakeDate(Seconds(r) + Days(l->GetReal()));
      return MakeDateTime(Seconds(r) + Truncated(l->GetReal() * kDay));
    case kT:
      if (b == kR) return MakeTime(Seconds(l) + Truncated(r->GetReal()));
      if (b == kT) return MakeTime(Seconds(l) + Seconds(r));
      return MakeDateTime(Seconds(l) + Seconds(r));
    case kD:
      if (b == kR) return MakeDate(Seconds(l) + Days(r->GetReal()));
      if (b == kD) return MakeDate(Seconds(l) + Seconds(r));
      return MakeDateTime(Seconds(l) + Seconds(r));
    default:  // date and time
      if (b == kR) return MakeDateTime(Seconds(l) + Truncated(r->GetReal() * kDay));
      return MakeDateTime(Seconds(l) + Seconds(r));
  }
}

VValue* Minus(const VValue* l, const VValue* r) {
  const Kind a = Classify(l), b = Classify(r);
  if (a == kOther || b == kOther) Runtime(19);
  if (b == kE) return l->Clone();
  switch (a) {
    case kE:
      if (b == kR) return MakeReal(-r->GetReal());
      if (b == kT) return MakeTime(-Seconds(r));
      Runtime(19);
    case kR:
      if (b == kR) return MakeReal(l->GetReal() - r->GetReal());
      if (b == kT) return MakeTime(Truncated(l->GetReal()) - Seconds(r));
      Runtime(19);
    case kT:
      if (b == kR) return MakeTime(Seconds(l) - Truncated(r->GetReal()));
      if (b == kT) return MakeTime(Seconds(l) - Seconds(r));
      Runtime(19);
    case kD:
      if (b == kR) return MakeDate(Seconds(l) - Days(r->GetReal()));
      if (b == kD) return new VLong(int32_t((Seconds(l) - Seconds(r)) / kDay));
      if (b == kT || b == kDT) return MakeDateTime(Seconds(l) - Seconds(r));
      Runtime(19);
    case kDT:
      if (b == kR) return MakeDateTime(Seconds(l) - Truncated(r->GetReal() * kDay));
      if (b == kS) Runtime(19);
      return MakeDateTime(Seconds(l) - Seconds(r));
    case kS: {
      if (b != kS) Runtime(19);
      std::u16string text = StringOf(l);
      const std::u16string part = StringOf(r);
      const size_t at = part.empty() ? std::u16string::npos : text.find(part);
      if (at != std::u16string::npos) text.erase(at, part.size());
      return MakeString(text);
    }
    default: Runtime(19);
  }
}

VValue* Times(const VValue* l, const VValue* r) {
  const Kind a = Classify(l), b = Classify(r);
  if (a == kR && b == kR) return MakeReal(l->GetReal() * r->GetReal());
  if (a == kT && b == kR) return MakeTime(Truncated(double(Seconds(l)) * r->GetReal()));
  if (a == kR && b == kT) return MakeTime(Truncated(l->GetReal() * double(Seconds(r))));
  if ((a == kR || a == kT) && b == kE) return a == kR ? MakeReal(0) : MakeTime(0);
  if (a == kE && (b == kR || b == kT)) return b == kR ? MakeReal(0) : MakeTime(0);
  Runtime(19);
}

VValue* Divide(const VValue* l, const VValue* r) {
  const Kind a = Classify(l), b = Classify(r);
  if (b == kR && r->GetReal() == 0 && (a == kR || a == kT || a == kE)) Runtime(23);
  if (a == kR && b == kR) return MakeReal(l->GetReal() / r->GetReal());
  if (a == kT && b == kR) return MakeTime(Truncated(double(Seconds(l)) / r->GetReal()));
  if ((a == kR || a == kT) && b == kE) return a == kR ? MakeReal(0) : MakeTime(0);
  if (a == kE && b == kR) return MakeReal(0);
  Runtime(19);
}

VValue* IntDivide(const VValue* l, const VValue* r) {
  const Kind a = Classify(l), b = Classify(r);
  if ((a == kE && (b == kR || b == kE)) || (a == kR && b == kE)) return MakeReal(0);
  if (a != kR || b != kR) Runtime(19);
  if (r->GetReal() == 0) Runtime(23);
  const double q = l->GetReal() / r->GetReal();
  return MakeReal(q >= 0 ? std::floor(q) : -std::floor(-q));
}

VValue* Remainder(const VValue* l, const VValue* r) {
  const Kind a = Classify(l), b = Classify(r);
  if (a == kS && b == kS) {
    const size_t at = StringOf(l).find(StringOf(r));
    return new VLong(at == std::u16string::npos ? 0 : int32_t(at + 1));
  }
  if ((a == kE && (b == kR || b == kE)) || (a == kR && b == kE)) return MakeReal(0);
  if (a != kR || b != kR) Runtime(19);
  const int64_t right = Truncated(r->GetReal());
  if (right == 0) Runtime(23);
  const int64_t left = Truncated(l->GetReal());
  if (left == INT64_MIN && right == -1) return MakeReal(0);
  return MakeReal(double(left % right));
}

VValue* Power(const VValue* l, const VValue* r) {
  const Kind a = Classify(l), b = Classify(r);
  if (a == kE || b == kE) {
    if ((a == kE || a == kR) && (b == kE || b == kR)) return MakeReal(0);
    Runtime(19);
  }
  if (a != kR || b != kR) Runtime(19);
  if (r->GetReal() == 0) return MakeReal(1);
  return MakeReal(std::pow(l->GetReal(), r->GetReal()));
}

}  // namespace

// --- values -----------------------------------------------------------------------

CXRangeValue::CXRangeValue(CXSheetDocument* document, int32_t c1, int32_t r1, int32_t c2, int32_t r2)
    : document_(document), left_(std::min(c1, c2)), top_(std::min(r1, r2)), right_(std::max(c1, c2)),
      bottom_(std::max(r1, r2)) {}

VValue* MakeReal(double value) { return new VReal(value); }
VValue* MakeBoolean(bool value) { return new VBoolean(value ? 1 : 0); }
VValue* MakeTime(int64_t seconds) {
  if (seconds > INT32_MAX || seconds < INT32_MIN) Runtime(24);
  return new VHour(int32_t(seconds));
}
VValue* MakeDate(int64_t seconds) {
  auto* date = new VDate;
  if (seconds != 0) date->SetFromSeconds(seconds);
  return date;
}
VValue* MakeDateTime(int64_t seconds) { return new VLong8(uint32_t(uint64_t(seconds)), int32_t(uint64_t(seconds) >> 32)); }
VValue* MakeString(const std::u16string& text) {
  auto* value = new VUniString;
  SetVString(value, text);
  return value;
}
VValue* MakeEmpty() { return new VNullValue; }

bool IsEmptyDate(const VValue* date) {
  const VDateRecord record = date->GetDate(nullptr);
  return record.day == 0 && record.month == 0 && record.year == 0;
}

int64_t DateSeconds(const VValue* date) {
  if (IsEmptyDate(date)) return 0;
  return static_cast<const VDate*>(date)->ToSeconds();
}

std::u16string StringOf(const VValue* value) {
  if (value->GetValueKind() == kValueKindString) return U16(static_cast<const VString*>(value));
  VUniString text;
  value->GetString(&text, nullptr);
  return U16(&text);
}

int32_t KindOf(const VValue* value) { return value ? value->GetValueKind() : kValueKindNone; }

CXValuePtr CXEvaluation::Pop() {
  if (stack.empty()) throw cxSyntaxError{15};
  CXValuePtr value = std::move(stack.back());
  stack.pop_back();
  return value;
}

int32_t CXEvaluation::PopArgumentCount(int32_t minimum, int32_t maximum) {
  if (stack.empty() || !dynamic_cast<CXCountMarker*>(stack.back().get())) throw cxSyntaxError{15};
  const int32_t n = Pop()->GetWord() - 1;
  if (n < minimum) throw cxSyntaxError{8};
  if (n > maximum) throw cxSyntaxError{14};
  if (size_t(n) > stack.size()) throw cxSyntaxError{15};
  return n;
}

CXValuePtr CXEvaluation::PopResolved() {
  if (!stack.empty() && dynamic_cast<CXCountMarker*>(stack.back().get())) throw cxSyntaxError{15};
  return ResolveReferenceValue(Pop());
}

bool InBoundRows(const CXSheetDocument* document, int32_t column, int32_t row) {
  int32_t first = 0, count = 0;
  return document->DynamicRows(&first, &count) && row >= first && int64_t(row) < int64_t(first) + count &&
         document->IsBoundColumn(column);
}

CXValuePtr CellValue(CXSheetDocument* document, int32_t column, int32_t row, int32_t* errorCode) {
  // A bound column gives its element inside the dynamic row block.
  if (InBoundRows(document, column, row)) {
    VValue* element = document->BoundValue(column, row);
    return CXValuePtr(element ? element : MakeEmpty());
  }
  CXCell* cell = document->SheetCell(column, row);
  if (!cell) return CXValuePtr(MakeEmpty());
  if (cell->IsFormula()) {
    auto* formula = static_cast<CXFormulaCell*>(cell);
    const int32_t code = formula->Evaluate(document, column, row);
    if (code != 0) {
      if (errorCode) {
        *errorCode = code;
        return CXValuePtr(MakeEmpty());
      }
      if (code < 19) throw cxSyntaxError{code};
      throw cxRuntimeError{code};
    }
    VValue* result = formula->CachedResult() ? formula->CachedResult()->Clone() : nullptr;
    return CXValuePtr(result ? result : MakeEmpty());
  }
  VValue* value = cell->GetValue(document, column, row);
  return CXValuePtr(value ? value : MakeEmpty());
}

CXValuePtr ResolveReferenceValue(CXValuePtr value) {
  if (!value || value->GetValueKind() != kValueKindCellReference) return value;
  auto* reference = static_cast<CXCellReferenceValue*>(value.get());
  return CellValue(reference->document_, reference->column_, reference->row_);
}

int32_t CompareOperands(const VValue* left, const VValue* right) {
  CXValuePtr filled;
  const int32_t a = left->GetValueKind(), b = right->GetValueKind();
  auto emptyOf = [](int32_t kind) -> VValue* {
    switch (kind) {
      case kValueKindBoolean: return MakeBoolean(false);
      case kValueKindLong: return new VLong(0);
      case kValueKindReal: return MakeReal(0);
      case kValueKindTime: return new VHour(-1);
      case kValueKindDate: return new VDate;
      case kValueKindString: return new VUniString;
      default: return nullptr;
    }
  };
  if (a == kValueKindNone && b == kValueKindNone) return 0;
  if (a == kValueKindNone) {
    filled.reset(emptyOf(b));
    if (!filled) Runtime(19);
    left = filled.get();
  } else if (b == kValueKindNone) {
    filled.reset(emptyOf(a));
    if (!filled) Runtime(19);
    right = filled.get();
  }
  if (left->GetValueKind() != right->GetValueKind()) Runtime(19);
  if (left->GetValueKind() == kValueKindString) {
    const std::u16string l = StringOf(left), r = StringOf(right);
    return l < r ? -1 : l > r ? 1 : 0;
  }
  if (left->GetValueKind() == kValueKindReal) {
    const double l = left->GetReal(), r = right->GetReal();
    return l < r ? -1 : l > r ? 1 : 0;
  }
  if (left->GetValueKind() == kValueKindDate) {
    const int64_t l = DateSeconds(left), r = DateSeconds(right);
    return l < r ? -1 : l > r ? 1 : 0;
  }
  const int32_t result = left->CompareTo(right, 0);
  if (result == kCannotCompare) Runtime(19);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

void RunOperator(CXEvaluation* run, int16_t op) {
  const int32_t count = run->PopArgumentCount(0, 2);
  std::vector<CXValuePtr> operands;
  for (int32_t i = 0; i < count; ++i) operands.insert(operands.begin(), run->PopResolved());
  if (operands.empty()) throw cxSyntaxError{15};
  const VValue* l = operands[0].get();
  const VValue* r = operands.size() > 1 ? operands[1].get() : nullptr;
  auto needTwo = [&] {
    if (!r) throw cxSyntaxError{15};
  };
  auto boolean = [](const VValue* v) {
    if (v->GetValueKind() != kValueKindBoolean) Runtime(19);
    return v->GetBoolean();
  };
  auto real = [](const VValue* v) {
    if (!IsNumberKind(v->GetValueKind())) Runtime(19);
    return v->GetReal();
  };
  switch (op) {
    case kCXOpEqual: case kCXOpNotEqual: case kCXOpGreater: case kCXOpLess: case kCXOpGreaterEqual: case kCXOpLessEqual: {
      needTwo();
      const int32_t c = CompareOperands(l, r);
      bool result = false;
      switch (op) {
        case kCXOpEqual: result = c == 0; break;
        case kCXOpNotEqual: result = c != 0; break;
        case kCXOpGreater: result = c == 1; break;
        case kCXOpLess: result = c == -1; break;
        case kCXOpGreaterEqual: result = c != -1; break;
        default: result = c != 1; break;
      }
      return run->Push(MakeBoolean(result));
    }
    case kCXOpPlus:
      if (!r) return run->Push(MakeReal(real(l)));
      return run->Push(Plus(l, r));
    case kCXOpMinus:
      if (!r) return run->Push(MakeReal(-real(l)));
      return run->Push(Minus(l, r));
    case kCXOpTimes: needTwo(); return run->Push(Times(l, r));
    case kCXOpDivide: needTwo(); return run->Push(Divide(l, r));
    case kCXOpIntDivide: needTwo(); return run->Push(IntDivide(l, r));
    case kCXOpRemainder: needTwo(); return run->Push(Remainder(l, r));
    case kCXOpPower: needTwo(); return run->Push(Power(l, r));
    case kCXOpOr: needTwo(); { const bool a = boolean(l), b = boolean(r); return run->Push(MakeBoolean(a || b)); }
    case kCXOpAnd: needTwo(); { const bool a = boolean(l), b = boolean(r); return run->Push(MakeBoolean(a && b)); }
    case kCXOpNot: return run->Push(MakeBoolean(!boolean(l)));
    case kCXOpPrefixPlus: return run->Push(MakeReal(real(l)));
    case kCXOpPrefixMinus: return run->Push(MakeReal(-real(l)));
    case kCXOpPercent: return run->Push(MakeReal(real(l) * 0.01));
    default: throw cxSyntaxError{13};
  }
}

VValue* RunFormulaCode(const FormulaCode& code, CXSheetDocument* document, int32_t column, int32_t row) {
  CXEvaluation run{code.Tokens(), code.TokenCount(), code.Postfix(), code.PostfixCount(), 0, document, column, row, {}};
  while (run.cursor >= 0 && run.cursor < run.programCount) {
    const int16_t entry = run.program[run.cursor];
    if (entry == kCXPostfixEnd) break;
    if (entry == kCXPostfixSkip) {
      if (run.cursor + 1 >= run.programCount) throw cxSyntaxError{13};
      const int16_t skip = run.program[run.cursor + 1];
      if (skip < 1) throw cxSyntaxError{13};
      run.cursor += 1 + skip;
      continue;
    }
    if (entry < 0) {
      run.stack.emplace_back(new CXCountMarker(int16_t(-entry)));
      ++run.cursor;
      continue;
    }
    if (entry >= run.tokenCount) throw cxSyntaxError{13};
    if (run.tokens[entry] == kCXOpEnd) break;
    if (run.tokens[entry] == kCXOpFunctionBase + kCXFnIf) {
      RunFunction(&run, kCXFnIf);
      continue;
    }
    RunToken(&run, entry);
    ++run.cursor;
  }
  if (run.stack.empty()) throw cxSyntaxError{8};
  if (run.stack.size() > 1) throw cxSyntaxError{14};
  CXValuePtr result = ResolveReferenceValue(run.Pop());
  if (!result) Runtime(29);
  if (result->GetValueKind() == kValueKindRange) Runtime(19);
  return result.release();
}

void FormulaErrorMessage(const CXSheetDocument* document, int32_t code, VString* text) {
  text->Empty(false);
  if (!document) return;
  VUniString part;
  document->PluginString(kCXCellTexts, 31, &part);
  std::u16string message = U16(&part);
  message += u": ";
  part.Empty(false);
  if (document->AreaKind() == 1) {
    if (code >= 1 && code <= 18) document->PluginString(12274, int16_t(code), &part);
    else if (code >= 19) document->PluginString(12275, int16_t(code - 18), &part);
  }
  if (part.GetLength() > 0) message += U16(&part);
  else for (char c : std::to_string(code)) message.push_back(char16_t(c));
  SetVString(text, message);
}
