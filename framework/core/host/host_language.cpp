#include "framework/core/host/host_language.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/values/typed_arrays.h"
#include "platform/mem/handles.h"

namespace {

enum : int16_t {
  kGetVariable = 19,
  kSetVariable = 20,
  kTimeText = 47,
  kTimeValue = 61,
  kTokenize = 82,
  kNamedData = 100,
  kMemoryData = 101,
  kMethodNumber = 117,
  kCallMethod = 118,
  kGetInterprocess = 125,
  kSetInterprocess = 126,
  kQuery127 = 127,
  kFormulaEditor = 248,
  kRunProgram = 264,
  kWindowVariable = 306,
  kMenuState = 307,
  kReleaseValue = 410,
  kHostString = 505,
  kFindHostString = 506,
  kChoiceItem = 507,
  kVariableNumber = 508,
  kVariableName = 509,
  // The same codes as the host serves them to formulas: commands by name
  // and number, project methods by name and id.
  kCommandByName = 506,
  kCommandName = 507,
  kMethodId = 508,
  kMethodName = 509,
  kRedrawVariable = 511,
  kDeclareVariable = 514,
  kSortArrays = 518,
  kCheckVariable = 532,
};

constexpr int16_t kVariableNameRoom = 31;
constexpr int16_t kNameRoom = 80;
constexpr int32_t kTimeSelector = 11;
constexpr int16_t kHostVariableNames = 3;
constexpr int16_t kSortNameRoom = 40;
constexpr char16_t kLozenge = 0x25CA;

// Clears the block, puts the name without its prefix (31 characters) and
// answers the kind.
int32_t PutVariable(EntryParamBlock* block, const VString* name, int32_t kind) {
  ClearEntryBlock(block);
  VStr<255> bare(name);
  kind = VariableNameKind(&bare, kind);
  StringToCutPString(&bare, block->text, kVariableNameRoom);
  return kind;
}

void PutName(EntryParamBlock* block, const VString* name, int16_t room) {
  ClearEntryBlock(block);
  PutBlockText(block->text, name, room);
}

bool SendRecord(TaggedValue* record, const VString* name, int32_t kind, uint8_t convert) {
  EntryParamBlock block;
  kind = PutVariable(&block, name, kind);
  if (kind != kVariableProcess && kind != kVariableInterprocess) return false;
  block.handle = record;
  block.convert = convert;
  return SendHostCode(kind == kVariableProcess ? kSetVariable : kSetInterprocess, &block) == 0;
}

// The text a host handle holds, up to a terminator if there is one.
void TextOfHandle(Handle h, VString* text) {
  int32_t size = h ? HandleByteSize(h) : 0;
  const void* end = size > 0 ? std::memchr(*h, 0, size_t(size)) : nullptr;
  int32_t length = end ? int32_t(static_cast<const char*>(end) - *h) : size;
  if (length > 0) text->SetFromBytes(*h, 0, length, kCharSetMac);
  else text->Empty(false);
  text->SetNull(0);
}

// Entry code 118 over a parameter list; with `result`, record 0 is turned
// into a new value. False when the method is unknown, memory is out or the
// host fails.
bool RunMethod(VHostMethod* method, const VValue* const* values, int32_t count, VValue** result) {
  if (count < 0) count = 0;
  if (method->GetNumber() == 0 && MethodNumber(method) == 0) return false;
  Handle list = AllocZeroedHandle(int32_t((int64_t(count) + 1) * kTaggedValueSize));
  if (!list) return false;
  // The host gets addresses inside the list: it must not move meanwhile.
  LockHandle(list);
  auto* records = reinterpret_cast<TaggedValue*>(*list);
  for (int32_t i = 0; i <= count; ++i) {
    records[i].tag = kTagUndefined;
    if (i > 0 && values && values[i - 1]) ValueToHostValue(values[i - 1], &records[i]);
  }
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = list;
  block.long1 = method->GetNumber();
  block.long2 = count;
  bool ok = SendHostCode(kCallMethod, &block) == 0;
  if (ok && result) *result = HostValueToValue(&records[0], false);
  for (int32_t i = 0; i <= count; ++i) ReleaseHostValue(&records[i]);
  UnlockHandle(list);
  FreeHandle(list);
  return ok;
}

}  // namespace

VHostMethod::~VHostMethod() = default;

int32_t VariableNameKind(VString* name, int32_t kind) {
  if (kind != kVariablePrefixed) return kind;
  if (name->GetUniChar(1) == kLozenge) {
    name->Delete(1, 1);
    return kVariableInterprocess;
  }
  if (name->GetUniChar(1) == u'<' && name->GetUniChar(2) == u'>') {
    name->Delete(1, 2);
    return kVariableInterprocess;
  }
  if (name->GetUniChar(1) == u'$') {
    name->Delete(1, 1);
    return kVariableLocal;
  }
  return kVariableProcess;
}

bool GetHostVariable(TaggedValue* record, const VString* name, int32_t kind) {
  EntryParamBlock block;
  kind = PutVariable(&block, name, kind);
  if (kind != kVariableProcess && kind != kVariableInterprocess) return false;
  block.handle = record;
  return SendHostCode(kind == kVariableProcess ? kGetVariable : kGetInterprocess, &block) == 0;
}

VValue* GetHostVariableValue(const VString* name, int32_t kind) {
  TaggedValue record{};
  record.tag = kTagUndefined;
  if (!GetHostVariable(&record, name, kind)) return nullptr;
  VValue* value = HostValueToValue(&record, false);
  // The record holds the host's copy of the value.
  ReleaseHostValue(&record);
  return value;
}

bool SetHostVariable(const VValue* value, const VString* name, int32_t kind, uint8_t convert) {
  TaggedValue record{};
  record.tag = kTagUndefined;
  ValueToHostValue(value, &record);
  return SendRecord(&record, name, kind, convert);
}

bool SetHostVariableRecord(TaggedValue* record, const VString* name, int32_t kind, uint8_t convert) {
  return SendRecord(record, name, kind, convert);
}

bool SetHostVariableFromHostString(int16_t index, const VValue* value) {
  VStr<255> name;
  if (gHostResFile) name.LoadIndString(gHostResFile, kHostVariableNames, index, nullptr);
  if (int32_t colon = name.FindChar(u':', 1, false)) name.SetLength(colon - 1);
  return SetHostVariable(value, &name, kVariablePrefixed, 1);
}

void DeclareVariable(int32_t type, const VString* name, int32_t kind) {
  EntryParamBlock block;
  PutVariable(&block, name, kind);
  block.long1 = type;
  // A declaration the host refuses leaves the variable undeclared, which a
  // later read reports as a missing variable.
  (void)SendHostCode(kDeclareVariable, &block);
}

bool CheckVariableName(VString* name, int32_t kind) {
  EntryParamBlock block;
  kind = PutVariable(&block, name, kind);
  block.flag = kind == kVariableInterprocess ? 1 : 0;
  if (SendHostCode(kCheckVariable, &block) != 0) return false;
  GetBlockText(name, block.text);
  return true;
}

void RedrawVariableObjects(const VString* name, int32_t kind) {
  EntryParamBlock block;
  PutVariable(&block, name, kind);
  // Drawing only: a refusal leaves the objects as they were drawn.
  (void)SendHostCode(kRedrawVariable, &block);
}

void SetWindowVariable(const VString* name, int32_t kind) {
  EntryParamBlock block;
  kind = PutVariable(&block, name, kind);
  if (kind != kVariableProcess && kind != kVariableInterprocess) return;
  block.long1 = kind == kVariableInterprocess ? 1 : 0;
  // A setter whose command answers nothing beyond its error.
  (void)SendHostCode(kWindowVariable, &block);
}

int16_t VariableNumber(const VString* name) {
  EntryParamBlock block;
  PutName(&block, name, kNameRoom);
  if (SendHostCode(kVariableNumber, &block) != 0) return 0;
  return int16_t(block.long1);
}

namespace {
void NumberedText(int16_t code, VString* text, int16_t n) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.shortValue = n;
  if (SendHostCode(code, &block) != 0) return text->Empty(false);
  GetBlockText(text, block.text2);
}
}  // namespace

void VariableName(VString* name, int16_t n) { NumberedText(kVariableName, name, n); }
void ChoiceItemText(VString* text, int16_t n) { NumberedText(kChoiceItem, text, n); }

int16_t FindHostString(const VString* text) {
  EntryParamBlock block;
  PutName(&block, text, kNameRoom);
  if (SendHostCode(kFindHostString, &block) != 0) return 0;
  return int16_t(block.long1);
}

void HostString(VString* text, int32_t n) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = n;
  if (SendHostCode(kHostString, &block) != 0) return text->SetNull(1);
  GetBlockText(text, block.text);
}

int32_t MethodNumber(VHostMethod* method) {
  EntryParamBlock block;
  PutName(&block, method->GetName(), kNameRoom);
  int32_t number = SendHostCode(kMethodNumber, &block) == 0 ? int32_t(block.long1) : 0;
  method->SetNumber(number);
  return number;
}

// The numbered names travel as 16-bit numbers: one outside them has no
// name.
int32_t CommandNumberByName(const VString* name) {
  EntryParamBlock block;
  PutName(&block, name, kNameRoom);
  return SendHostCode(kCommandByName, &block) == 0 ? int32_t(block.long1) : 0;
}

void CommandNameByNumber(int32_t command, VString* name) {
  if (command < 1 || command > INT16_MAX) return name->Empty(false);
  NumberedText(kCommandName, name, int16_t(command));
}

int32_t MethodIdByName(const VString* name) {
  EntryParamBlock block;
  PutName(&block, name, kNameRoom);
  return SendHostCode(kMethodId, &block) == 0 ? int32_t(block.long1) : 0;
}

void MethodSpellingById(int32_t id, VString* name) {
  if (id < 1 || id > INT16_MAX) return name->Empty(false);
  NumberedText(kMethodName, name, int16_t(id));
}

VValue* CallMethod(VHostMethod* method, const VValue* const* values, int32_t count) {
  VValue* result = nullptr;
  RunMethod(method, values, count, &result);
  return result;
}

bool CallMethodNoResult(VHostMethod* method, const VValue* const* values, int32_t count) {
  return RunMethod(method, values, count, nullptr);
}

void ValueToTimeText(int32_t time, int32_t format, VString* text) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = kTimeSelector;
  block.long2 = format;
  block.objectValue = time;
  if (SendHostCode(kTimeText, &block) != 0) return text->Empty(false);
  GetBlockText(text, block.text2);
}

int32_t TimeTextToValue(const VString* text) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = kTimeSelector;
  PutBlockText(block.text2, text, 81);
  if (SendHostCode(kTimeValue, &block) != 0) return 0;
  return int32_t(block.objectValue);
}

void ReleaseHostValue(TaggedValue* record) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(record);
  // Nothing else can free the host's copy: a refusal has no remedy here.
  (void)SendHostCode(kReleaseValue, &block);
}

Handle TokenizeFormula(const VString* formula) {
  Handle text = StringToTextHandle(formula);
  if (!text) return nullptr;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = text;
  bool ok = SendHostCode(kTokenize, &block) == 0;
  FreeHandle(text);
  return ok ? reinterpret_cast<Handle>(block.long1) : nullptr;
}

Handle EditFormula(VString* formula, int16_t table) {
  Handle text = StringToTextHandle(formula);
  if (!text) return nullptr;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = table;
  block.handle = text;
  const OSErr edit = SendHostCode(kFormulaEditor, &block);
  // The edited text comes back at +266; the handle there is ours to free.
  auto edited = static_cast<Handle>(block.handle);
  Handle tokens = nullptr;
  if (edit == 0 && block.long1 != 0 && edited) {
    TextOfHandle(edited, formula);
    tokens = TokenizeFormula(formula);
  }
  if (edited) FreeHandle(edited);
  return tokens;
}

void RunProgram(const VString* commandLine) {
  Handle text = StringToTextHandle(commandLine);
  if (!text) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = text;
  // The program's own failures are the host's to report; the command
  // answers nothing to its caller.
  (void)SendHostCode(kRunProgram, &block);
  FreeHandle(text);
}

void SetMenuState(int32_t flags, const VString* text, const VString* text2) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = flags;
  PutBlockText(block.text, text, 255);
  PutBlockText(block.text2, text2, kNameRoom);
  // A setter of the menu bar: a refusal leaves the menus as they were.
  (void)SendHostCode(kMenuState, &block);
}

namespace {
bool AskNamed(int16_t code, Handle* data, const VString* name) {
  EntryParamBlock block;
  PutName(&block, name, 255);
  if (SendHostCode(code, &block) != 0) return false;
  if (data) *data = static_cast<Handle>(block.handle);
  return true;
}
}  // namespace

bool GetNamedData(Handle* data, const VString* name, FourCharCode kind) {
  if (AskNamed(kNamedData, data, name)) return true;
  VStr<255> typed(name);
  typed.AppendAnsiCString(".");
  FourCharCode extension = gSystem ? gSystem->ExtensionForType(kind) : kind;
  for (int shift = 24; shift >= 0; shift -= 8) typed.AppendMacChar(uint8_t(extension >> shift));
  return AskNamed(kNamedData, data, &typed);
}

bool FindMemoryData(Handle* data, const VString* name, FourCharCode) {
  return AskNamed(kMemoryData, data, name);
}

bool HostQuery127(const VString* name) {
  EntryParamBlock block;
  PutName(&block, name, 255);
  return SendHostCode(kQuery127, &block) == 0 && block.long1 != 0;
}

bool SortArraysTogether(const ArraySortEntry* entries, int16_t count, VLongArray* order) {
  if (count < 0) return false;
  int16_t items = int16_t(count + (order ? 1 : 0));
  if (items == 0) return false;
  EntryParamBlock* block = NewEntryListBlock(items);
  if (!block) return false;
  for (int16_t i = 0; i < count; ++i) {
    uint8_t* item = EntryListItem(block, i);
    const ArraySortEntry& entry = entries[i];
    int16_t braced = int16_t(EvaluateBraces(entry.name, true));
    int16_t direction = entry.direction == 255 ? 3 : entry.direction == 1 ? 5 : 0;
    std::memcpy(item + 2, &entry.number, 2);
    std::memcpy(item + 4, &braced, 2);
    std::memcpy(item + 6, &direction, 2);
    StringToCutPString(entry.name, item + 8, kSortNameRoom);
  }
  Handle orderHandle = nullptr;
  if (order) {
    uint8_t* item = EntryListItem(block, count);
    const int16_t last = -1;
    std::memcpy(item + 2, &last, 2);
    orderHandle = AllocEmptyHandle();
    std::memcpy(item + 8, &orderHandle, sizeof orderHandle);
  }
  bool ok = SendHostCode(kSortArrays, block) == 0;
  if (order) {
    Handle h;
    std::memcpy(&h, EntryListItem(block, count) + 8, sizeof h);
    if (h) {
      int32_t n = HandleByteSize(h) / 4;
      for (int32_t i = 1; ok && i < n; ++i) {
        int32_t x;
        std::memcpy(&x, *h + 4 * i, 4);
        order->AppendLong(x, false);
      }
      FreeHandle(h);
    }
  }
  DisposeEntryListBlock(block);
  return ok;
}

int32_t EvaluateBraces(VString* text, bool remove) {
  int32_t open = text->FindChar(u'{', 1, false);
  int32_t close = open ? text->FindChar(u'}', open + 1, false) : 0;
  if (!open || !close) return -1;
  VUniString formula;
  formula.SetString(text);
  formula.Remove(open + 1, close - open - 1);
  int32_t result = 0;
  {
    VHostExpression expression(&formula);
    std::unique_ptr<VValue> value(expression.Evaluate());
    if (value) result = value->GetLong();
  }
  if (remove) text->Delete(open, close - open + 1);
  return result;
}
