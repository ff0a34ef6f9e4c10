// Entry codes on the language: variables by name, values and texts, text
// comparison, project methods and built-in commands by name and number,
// field aggregates and pointer values.
//
// Values a package reads (codes 19, 125) are copies it owns; a value it
// assigns (20, 126) is copied into the variable, whose previous storage is
// released, so no handle is ever shared between the two sides.
#include <algorithm>
#include <cstring>

#include "commands/commands.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "engine/engine.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"
#include "plugins/host/callback/block_values.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/formula_objects.h"

namespace {

constexpr uint8_t kLanguageSecondTextMax = 81;
constexpr int16_t kDateFormatShort = 4;
constexpr int16_t kDateFormatReplacing4 = 7;

void PutSecondText(EntryParamBlock* block, ConstStringPtr text) {
  uint8_t length = text[0] > kLanguageSecondTextMax ? kLanguageSecondTextMax : text[0];
  block->text2[0] = length;
  std::memcpy(block->text2 + 1, text + 1, length);
}

void SecondText(const EntryParamBlock* block, Str255 out) {
  uint8_t length = block->text2[0] > kLanguageSecondTextMax ? kLanguageSecondTextMax : block->text2[0];
  out[0] = length;
  std::memcpy(out + 1, block->text2 + 1, length);
}

TaggedValue* ValueRecord(void* address) { return static_cast<TaggedValue*>(address); }

// Codes 125 and 126 carry a name as a package passes it: a compiled name
// without its first byte, or an interprocess name without its "<>" (the
// framework's bindings to interprocess variables). An interprocess variable
// of that name is taken first, then the name as the language resolves it
// (a new name makes a variable there).
void ValueGet(EntryParamBlock* block, bool anyScope) {
  TaggedValue* out = ValueRecord(block->handle);
  if (!out) return;
  TaggedValue shared;
  MakeUndefinedValue(&shared);
  if (anyScope) {
    GetInterprocessVariable(block->text, &shared);
    if (shared.tag == kTagUndefined) GetVariable(block->text, &shared);
  } else {
    GetProcessVariable(block->text, &shared);
  }
  MakeUndefinedValue(out);
  CopyValue(&shared, out);
}

void ValueSet(EntryParamBlock* block, bool anyScope) {
  const TaggedValue* given = ValueRecord(block->handle);
  if (!given) return;
  TaggedValue old, copy;
  MakeUndefinedValue(&old);
  bool interprocess = false;
  if (anyScope) {
    GetInterprocessVariable(block->text, &old);
    interprocess = old.tag != kTagUndefined;
    if (!interprocess) GetVariable(block->text, &old);
  } else {
    GetProcessVariable(block->text, &old);
  }
  MakeUndefinedValue(&copy);
  CopyValue(given, &copy);
  if (interprocess) SetInterprocessVariable(block->text, &copy);
  else if (anyScope) AssignVariable(block->text, &copy);
  else SetProcessVariable(block->text, &copy);
  if (old.tag != kTagUndefined) ClearValue(&old);
}

void VariableDeclare(EntryParamBlock* block) {
  TaggedValue current;
  GetVariable(block->text, &current);
  if (current.tag != kTagUndefined) return;
  TaggedValue none, empty;
  MakeUndefinedValue(&none);
  ConvertToDeclaredType(&none, uint8_t(block->long1), 255, &empty);
  AssignVariable(block->text, &empty);
}

// Digits accumulate; every "-" turns the sign; anything else is skipped.
int32_t DigitsWithSigns(ConstStringPtr text) {
  int32_t n = 0;
  bool negative = false;
  for (int32_t i = 1; i <= text[0]; ++i) {
    if (text[i] == '-') negative = !negative;
    else if (text[i] >= '0' && text[i] <= '9') n = int32_t(uint32_t(n) * 10u + uint32_t(text[i] - '0'));
  }
  return negative ? -n : n;
}

// The number text with the exact value that RealToText leaves behind it,
// where the scientific forms read it.
void CopyNumberText(const uint8_t* number, StringPtr text) {
  std::memcpy(text, number, size_t(number[0]) + 1 + sizeof(double));
}

void ValueToText(EntryParamBlock* block) {
  Str255 text, format;
  SecondText(block, format);  // the display format, replaced by the result
  switch (block->long1) {
    case kFieldAlpha:
      SecondText(block, text);
      ApplyAlphaFormat(text, block->text);
      break;
    case kFieldReal: {
      uint8_t buffer[kRealTextBytes];
      double x = block->value.real;
      RealToText(&x, buffer, 0);
      CopyNumberText(buffer, text);
      ApplyDisplayFormat(text, format);
      break;
    }
    case kFieldDate: {
      DateRec date;
      std::memcpy(&date, block->date, sizeof date);
      int16_t f = int16_t(block->long2) == kDateFormatShort ? kDateFormatReplacing4 : int16_t(block->long2);
      DateToText(&date, text, f);
      break;
    }
    case kFieldInteger:
    case kFieldLongint: {
      double x = block->long1 == kFieldInteger ? block->shortValue : double(int32_t(block->objectValue));
      uint8_t buffer[kRealTextBytes];
      RealToText(&x, buffer, 0);
      CopyNumberText(buffer, text);
      ApplyDisplayFormat(text, format);
      break;
    }
    case kFieldTime: TimeToText(int32_t(block->objectValue), text, int16_t(block->long2)); break;
    case kFieldInteger64:
      text[0] = 0;
      ApplyDisplayFormat(text, format);
      break;
    default: return;
  }
  PutSecondText(block, text);
}

void TextToValue(EntryParamBlock* block) {
  Str255 text;
  SecondText(block, text);
  switch (block->long1) {
    case kFieldReal: TextToReal(text, &block->value.real, 0); break;
    case kFieldDate: {
      DateRec date{};
      TextToDate(text, &date);
      std::memcpy(block->date, &date, sizeof date);
      break;
    }
    case kFieldInteger: block->shortValue = int16_t(DigitsWithSigns(text)); break;
    case kFieldLongint: block->objectValue = DigitsWithSigns(text); break;
    case kFieldTime: {
      int32_t seconds = 0;
      TextToTime(text, &seconds);
      block->objectValue = seconds;
      break;
    }
    default: break;
  }
}

// The package names its own two texts by address; a negative first length
// asks for the plain byte comparison.
void TextCompare(EntryParamBlock* block) {
  auto first = reinterpret_cast<const void*>(block->long1);
  auto second = reinterpret_cast<const void*>(block->long2);
  uint8_t mode = 1;
  if (block->long3 < 0) {
    block->long3 = -block->long3;
    mode = 0;
  }
  if (!first || !second || block->long4 < 0) {
    block->error = -50;
    return;
  }
  block->long1 = uint8_t(CompareText(first, second, int32_t(block->long3), int32_t(block->long4), mode));
}

void MethodId(EntryParamBlock* block) {
  MethodEntry entry;
  int16_t n = FindMethodByName(ProjectMethods, ProjectMethodCount, block->text, 1);
  block->long1 = n > 0 && GetMethodEntry(ProjectMethods, n, &entry) ? entry.id : 0;
}

void MethodName(EntryParamBlock* block) {
  MethodEntry entry;
  int16_t n = FindMethodById(ProjectMethods, block->shortValue);
  block->text2[0] = 0;
  if (n > 0 && GetMethodEntry(ProjectMethods, n, &entry)) PutSecondText(block, entry.name);
}

void CommandNameEntry(EntryParamBlock* block) {
  Str255 name;
  name[0] = 0;
  if (block->shortValue >= 1) CommandName(block->shortValue, name);
  PutSecondText(block, name);
}

// Commands 1 to 4 run on a field token as a method would run them.
void EntryEvaluate(EntryParamBlock* block) {
  block->value.real = 0;
  if (block->long1 < 1 || block->long1 > 4) return;
  Token field;
  InitToken(&field, kTokenField);
  SetTokenFieldRef(&field, uint16_t(block->second), uint16_t(block->first), 0, nullptr);
  TaggedValue result;
  MakeUndefinedValue(&result);
  void* parameters[1] = {&field};
  int16_t savedNumber = CurrentCommandNumber;
  TaggedValue* savedResult = CurrentCommandResult;
  CurrentCommandNumber = int16_t(block->long1);
  CurrentCommandResult = &result;
  DispatchCommand(parameters, 1);
  CurrentCommandNumber = savedNumber;
  CurrentCommandResult = savedResult;
  if (result.tag == kTagReal || result.tag == kTagInteger || result.tag == kTagLongint)
    block->value.real = ValueAsNumber(&result);
  ClearValue(&result);
}

// The pointer's 38-byte target handle becomes the package's.
void PointerMake(EntryParamBlock* block) {
  block->handle = nullptr;
  TaggedValue pointer;
  MakeUndefinedValue(&pointer);
  if (block->first != 0) {
    if (block->first < 1 || block->first > TableCount()) {
      block->error = kHostBadTable;
      return;
    }
    if (block->second < 0 || block->second > DescriptorFieldCount(TableDescriptorOf(block->first))) {
      block->error = kHostBadField;
      return;
    }
    if (!MakeFieldPointer(&pointer, block->first, block->second)) return;
  } else {
    TaggedValue name;
    MakeAlphaValue(&name, block->text);
    void* parameters[1] = {&name};
    int16_t savedNumber = CurrentCommandNumber;
    TaggedValue* savedResult = CurrentCommandResult;
    CurrentCommandNumber = FindCommandByName(reinterpret_cast<ConstStringPtr>("\x0bGET POINTER"));
    CurrentCommandResult = &pointer;
    if (CurrentCommandNumber > 0) DispatchCommand(parameters, 1);
    CurrentCommandNumber = savedNumber;
    CurrentCommandResult = savedResult;
    ClearValue(&name);
  }
  if (pointer.tag != kTagPointer) return ClearValue(&pointer);
  block->handle = ValuePointerHandle(&pointer);
}

// Runs tokens as a statement, or evaluates them into the value record at
// +272; the error is the run's.
void RunTokens(EntryParamBlock* block, TokenStream tokens, bool evaluate) {
  TaggedValue* out = evaluate ? ValueRecord(reinterpret_cast<void*>(block->long1)) : nullptr;
  if (evaluate && !out) {
    block->error = -50;
    return;
  }
  TaggedValue discarded;
  MakeUndefinedValue(&discarded);
  if (out) MakeUndefinedValue(out);
  block->error = Interpret(nullptr, nullptr, nullptr, tokens, evaluate ? 0 : 1, out ? out : &discarded);
  ClearValue(&discarded);
}

// The text in the handle at +266 (up to a zero byte, if any), one line.
void FormulaText(EntryParamBlock* block, bool evaluate) {
  auto text = static_cast<Handle>(block->handle);
  if (!text || !*text) {
    block->error = -50;
    return;
  }
  int32_t size = HandleByteSize(text);
  auto bytes = reinterpret_cast<const uint8_t*>(*text);
  const void* zero = std::memchr(bytes, 0, size_t(size));
  int32_t length = zero ? int32_t(static_cast<const uint8_t*>(zero) - bytes) : size;
  TokenStream tokens = nullptr;
  if (int16_t err = ParseFormula(nullptr, &tokens, bytes, length, 0)) {
    block->error = err;
    return;
  }
  RunTokens(block, tokens, evaluate);
  DisposeTokenStream(tokens);
}

// The formula object at +266.
void FormulaTokens(EntryParamBlock* block, bool evaluate) {
  FormulaObject formula;
  if (OSErr err = OpenFormulaObject(static_cast<Handle>(block->handle), &formula)) {
    block->error = err;
    return;
  }
  RunTokens(block, formula.tokens, evaluate);
  CloseFormulaObject(&formula);
}

// The formula object at +272 as text in a new handle at +266 (the
// package's), or 0 with the object's error.
void FormulaToText(EntryParamBlock* block) {
  block->handle = nullptr;
  FormulaObject formula;
  if (OSErr err = OpenFormulaObject(reinterpret_cast<Handle>(block->long1), &formula)) {
    block->error = err;
    return;
  }
  Handle text = nullptr;
  if (OSErr err = TokenStreamToText(nullptr, formula.tokens, &text)) block->error = err;
  else block->handle = text;
  CloseFormulaObject(&formula);
}

// The formula object at +272 as text in a new text-edit record at +266 (the
// package's, to dispose of), in the application font; a bad object leaves
// its error and an empty record.
void FormulaToTextEdit(EntryParamBlock* block) {
  constexpr Rect kBounds{5, 10, 50, 50};
  constexpr int16_t kApplicationFont = 1;
  constexpr int16_t kApplicationFontSize = 12;
  constexpr int32_t kFieldTextLimit = 32700;  // no text grows past it
  block->handle = nullptr;
  TextEditRecord* record = TextEditNewStyled(&kBounds, &kBounds);
  if (!record) {
    block->error = -108;
    return;
  }
  const TextEditStyle style{kApplicationFont, 0, 0, kApplicationFontSize, RGBColor{0, 0, 0}};
  TextEditSetStyle(kTextEditAll, &style, false, record);
  block->handle = record;
  FormulaObject formula;
  if (OSErr err = OpenFormulaObject(reinterpret_cast<Handle>(block->long1), &formula)) {
    block->error = err;
    return;
  }
  Handle text = nullptr;
  if (OSErr err = TokenStreamToText(nullptr, formula.tokens, &text)) {
    block->error = err;
  } else {
    TextEditSetText(*text, std::min<int32_t>(HandleByteSize(text), kFieldTextLimit), record);
    TextEditSetStyle(kTextEditAll, &style, false, record);
    TextEditSelect(0, 0, record);
    FreeHandle(text);
  }
  CloseFormulaObject(&formula);
}

// Runs project method +272 with the value records in the handle at +266:
// record 0 receives $0, records 1 to +276 are $1..$n (taken by the run).
// Web connection processes run it in place too: they have no queue of
// calls here.
void MethodExecute(EntryParamBlock* block) {
  auto records = static_cast<Handle>(block->handle);
  int32_t count = int32_t(block->long2);
  if (!records) {
    block->long2 = -1;
    block->error = RunProjectMethod(int16_t(block->long1), nullptr, 0, nullptr);
    return;
  }
  if (count < 0 || count > 255 || int64_t(count + 1) * kTaggedValueSize > HandleByteSize(records)) {
    block->error = -50;
    return;
  }
  auto values = reinterpret_cast<TaggedValue*>(*records);
  for (int32_t i = 0; i <= count; ++i) values[i].flag = 0;
  block->error = RunProjectMethod(int16_t(block->long1), values + 1, int16_t(count), values);
}

}  // namespace

bool LanguageEntry(int16_t code, EntryParamBlock* block) {
  bool barred = code == EX_VALUE_GET || code == EX_VALUE_SET || code == EX_VALUE_GET_TOKENIZED ||
                code == EX_VALUE_SET_TOKENIZED || code == EX_TEXT_TO_VALUE;
  switch (code) {
    case EX_VALUE_GET: case EX_VALUE_SET: case EX_VALUE_GET_TOKENIZED: case EX_VALUE_SET_TOKENIZED:
    case EX_VARIABLE_DECLARE: case EX_VALUE_TO_TEXT: case EX_TEXT_TO_VALUE: case EX_TEXT_COMPARE:
    case EX_METHOD_FIND: case EX_METHOD_ID:
    case EX_METHOD_NAME: case EX_COMMAND_BY_NAME: case EX_COMMAND_NAME: case EX_ENTRY_EVALUATE:
    case EX_POINTER_MAKE: case EX_FORMULA_EXECUTE_TEXT: case EX_FORMULA_EVALUATE_TEXT: case EX_METHOD_EXECUTE:
    case EX_FORMULA_EXECUTE_TOKENS: case EX_FORMULA_EVALUATE_TOKENS: case EX_FORMULA_TO_TEXT:
    case EX_FORMULA_TO_TEXT_EDIT:
    case EX_USER_NAME:
      break;
    default: return false;
  }
  if (barred && EntryGuardHolds(EntryGuard::kBarOnly)) return true;
  switch (code) {
    case EX_VALUE_GET: ValueGet(block, false); break;
    case EX_VALUE_SET: ValueSet(block, false); break;
    case EX_VALUE_GET_TOKENIZED: ValueGet(block, true); break;
    case EX_VALUE_SET_TOKENIZED: ValueSet(block, true); break;
    case EX_VARIABLE_DECLARE: VariableDeclare(block); break;
    case EX_VALUE_TO_TEXT: ValueToText(block); break;
    case EX_TEXT_TO_VALUE: TextToValue(block); break;
    case EX_TEXT_COMPARE: TextCompare(block); break;
    case EX_METHOD_FIND: block->long1 = FindMethodByName(ProjectMethods, ProjectMethodCount, block->text, 1); break;
    case EX_METHOD_ID: MethodId(block); break;
    case EX_METHOD_NAME: MethodName(block); break;
    case EX_COMMAND_BY_NAME: block->long1 = FindCommandByName(block->text); break;
    case EX_COMMAND_NAME: CommandNameEntry(block); break;
    case EX_ENTRY_EVALUATE: EntryEvaluate(block); break;
    case EX_POINTER_MAKE: PointerMake(block); break;
    case EX_FORMULA_EXECUTE_TEXT: FormulaText(block, false); break;
    case EX_FORMULA_EVALUATE_TEXT: FormulaText(block, true); break;
    case EX_METHOD_EXECUTE: MethodExecute(block); break;
    case EX_FORMULA_EXECUTE_TOKENS: FormulaTokens(block, false); break;
    case EX_FORMULA_EVALUATE_TOKENS: FormulaTokens(block, true); break;
    case EX_FORMULA_TO_TEXT: FormulaToText(block); break;
    case EX_FORMULA_TO_TEXT_EDIT: FormulaToTextEdit(block); break;
    case EX_USER_NAME: GetCurrentUserName(block->text); break;  // the name CURRENT USER gives
  }
  return true;
}
