#include "language/interpreter/plugin_calls.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "language/interpreter/command_calls.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/executor.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"

namespace {

const PluginCommandPort* gPort = nullptr;
std::vector<int16_t> gSorted;  // command indexes in name order
bool gSortedBuilt = false;

constexpr uint8_t kCompactMarker = 2;
constexpr int16_t kNameBefore = 2;  // NameCompare: a sorts before b
constexpr int32_t kPointerNoneOffset = 34;

bool ShapeOf(int16_t index, PluginCommandShape* shape) {
  return gPort != nullptr && gPort->shape(index, shape);
}

void BuildIndex() {
  gSorted.clear();
  gSortedBuilt = true;
  if (gPort == nullptr) return;
  std::vector<std::pair<PluginCommandShape, int16_t>> entries;
  const int16_t count = gPort->count();
  for (int16_t i = 1; i <= count; ++i) {
    PluginCommandShape s;
    if (ShapeOf(i, &s) && s.name[0] > 0 && s.name[1] != '@') entries.push_back({s, i});
  }
  // Stable: of two equal names the first registered wins.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return NameCompare(a.first.name, b.first.name) == kNameBefore;
  });
  for (const auto& e : entries) gSorted.push_back(e.second);
}

// One argument's storage; the block points into it.
struct CallSlot {
  uint8_t type = 0;
  int32_t start = 0, end = 0;  // the argument's tokens; start == end: none
  TaggedValue value{};         // the evaluated argument (owns its handles)
  Handle lent = nullptr;       // the value's handle the record lends (text, picture, BLOB)
  union {
    int16_t i16;
    int32_t i32;
    double real;
    uint8_t string[256];
    PluginTextRecord text;
    DateRec date;
    Handle handle;
    uint8_t pointer[kPointerTargetSize];
  } u{};
};

bool IsNumberTag(uint8_t tag) {
  return tag == kTagReal || tag == kTagInteger || tag == kTagLongint || tag == kTagEightByte ||
         tag == kTagTime || tag == kTagRealAlt;
}

double NumberOf(const TaggedValue& v) {
  if (v.tag == kTagBoolean) return ValueBoolean(&v) ? 1 : 0;
  if (!IsNumberTag(v.tag)) return 0;
  TaggedValue real;
  ConvertToDeclaredType(&v, kTagReal, 0, &real);
  return ValueReal(&real);
}

// A text value whose handle the slot's record lends to the package.
void MakeTextOf(TaggedValue* v) {
  if (v->tag == kTagText) return;
  Str255 s;
  GetValueString(v, s);
  ClearValue(v);
  MakeUndefinedValue(v);
  SetValueText(v, s);
}

void Fill(CallSlot* s) {
  TaggedValue& v = s->value;
  switch (s->type) {
    case 1: case 20: s->u.i16 = int16_t(int32_t(NumberOf(v))); break;
    case 2: s->u.i32 = int32_t(NumberOf(v)); break;
    case 13: case 14: case 18: s->u.real = NumberOf(v); break;
    case 4: GetValueString(&v, s->u.string); break;
    case 5:
      MakeTextOf(&v);
      s->u.text.length = int16_t(std::min<int32_t>(ValueTextLength(&v), INT16_MAX));
      s->u.text.text = s->lent = ValueTextHandle(&v);
      break;
    case 6:
      if (v.tag == kTagDate) s->u.date = ValueDate(&v);
      break;
    case 9: if (v.tag == kTagPicture) s->u.handle = s->lent = ValueDataHandle(&v); break;
    case 16: if (v.tag == kTagBlob) s->u.handle = s->lent = ValueDataHandle(&v); break;
    case 17: if (v.tag == kTagTime) s->u.i32 = ValueTime(&v); break;
    case 11:
      if (v.tag == kTagPointer && ValuePointerHandle(&v) != nullptr &&
          HandleByteSize(ValuePointerHandle(&v)) >= kPointerTargetSize) {
        std::memcpy(s->u.pointer, *ValuePointerHandle(&v), kPointerTargetSize);
      } else {
        const int32_t none = -1;
        std::memcpy(s->u.pointer + kPointerNoneOffset, &none, 4);
      }
      break;
    default: break;  // arrays: the value itself
  }
}

void* Address(CallSlot* s) {
  return s->type == 15 || s->type == 19 ? static_cast<void*>(&s->value) : static_cast<void*>(&s->u);
}

// The record's handle as a value: the handle moves into out (out of the
// argument when it is the one lent) and leaves the record.
void MoveRecordHandle(CallSlot* s, Handle* record, uint8_t tag, int32_t length, TaggedValue* out) {
  Handle h = *record;
  *record = nullptr;
  if (h != nullptr && h == s->lent) {
    if (tag == kTagText) SetValueTextHandle(&s->value, nullptr);
    else SetValueDataHandle(&s->value, nullptr);
    MakeUndefinedValue(&s->value);
    s->lent = nullptr;
  }
  out->tag = tag;
  if (tag == kTagText) {
    SetValueTextLength(out, uint16_t(length));
    SetValueTextHandle(out, h);
  } else {
    SetValueDataSize(out, uint32_t(length));
    SetValueDataHandle(out, h);
  }
}

// The slot's storage as a value after the call; the handles move into it.
void StorageValue(CallSlot* s, TaggedValue* out) {
  MakeUndefinedValue(out);
  switch (s->type) {
    case 1: case 20: MakeRealValue(out, s->u.i16); break;
    case 2: MakeRealValue(out, s->u.i32); break;
    case 13: case 14: case 18: MakeRealValue(out, s->u.real); break;
    case 4: SetValueText(out, s->u.string); break;
    case 5: {
      Handle h = s->u.text.text;
      int32_t length = h ? std::min<int32_t>(std::max<int16_t>(s->u.text.length, 0), HandleByteSize(h)) : 0;
      MoveRecordHandle(s, &s->u.text.text, kTagText, length, out);
      break;
    }
    case 9: case 16:
      // No picture (BLOB) given and none made: the variable keeps its value.
      if (s->u.handle == nullptr) break;
      MoveRecordHandle(s, &s->u.handle, s->type == 9 ? kTagPicture : kTagBlob, HandleByteSize(s->u.handle), out);
      break;
    case 6: MakeDateValue(out, s->u.date); break;
    case 17: MakeTimeValue(out, s->u.i32); break;
    case 15: case 19:
      std::memcpy(out, &s->value, sizeof(TaggedValue));
      MakeUndefinedValue(&s->value);
      break;
    default: break;  // pointers are not written back
  }
}

// A handle the package left in a record in place of the one it was lent
// (or where it was lent none) is the package's answer: when no variable
// takes it, the call frees it. The lent one stays the argument's.
void FreePackageHandles(CallSlot* s) {
  Handle* record = s->type == 5 ? &s->u.text.text : s->type == 9 || s->type == 16 ? &s->u.handle : nullptr;
  if (record == nullptr || *record == nullptr) return;
  if (*record != s->lent) FreeHandle(*record);
  *record = nullptr;
}

bool IsVariableArgument(TokenStream block, int32_t start, int32_t end) {
  int32_t at = start;
  Token t;
  ReadToken(block, &t, &at);
  const bool variable = t.kind == kTokenVariable || t.kind == kTokenLocal ||
                        t.kind == kTokenInterprocess;
  return variable && at == end;
}

void WriteBack(TokenStream block, CallSlot* s) {
  if (s->start == s->end || !IsVariableArgument(block, s->start, s->end)) return;
  TaggedValue v;
  StorageValue(s, &v);
  if (v.tag == kTagUndefined) return;
  const uint8_t tag = s->value.tag;
  if (tag == kTagBoolean && v.tag == kTagReal) {
    MakeBooleanValue(&v, ValueReal(&v) != 0);
  } else if (tag != kTagUndefined && tag != v.tag && IsNumberTag(tag) && v.tag != kTagPicture &&
             v.tag != kTagBlob) {
    TaggedValue typed;
    ConvertToDeclaredType(&v, tag, 0, &typed);
    ClearValue(&v);
    v = typed;
  }
  AssignToTarget(block, s->start, s->end, &v);
}

// The result storage and the slot preset by result type.
struct Result {
  uint8_t type = 0;
  intptr_t slot = 0;
  union {
    uint8_t string[256];
    PluginTextRecord text;
    DateRec date;
    Extended80 extended;
    double real;
  } u{};
};

void Preset(Result* r) {
  switch (r->type) {
    case 1: r->slot = 1; break;
    case 2: case 9: case 16: case 17: r->slot = 2; break;
    case 4: case 5: case 6: case 13: case 14: r->slot = reinterpret_cast<intptr_t>(&r->u); break;
    default: break;
  }
}

void TakeResult(Result* r, TaggedValue* out) {
  MakeUndefinedValue(out);
  switch (r->type) {
    case 1: case 2: MakeRealValue(out, int32_t(r->slot)); break;
    case 17: MakeTimeValue(out, int32_t(r->slot)); break;
    case 9: case 16: {
      if (r->slot == 2 || r->slot == 0) break;
      Handle h = reinterpret_cast<Handle>(r->slot);
      out->tag = r->type == 9 ? kTagPicture : kTagBlob;
      SetValueDataSize(out, uint32_t(HandleByteSize(h)));
      SetValueDataHandle(out, h);
      break;
    }
    case 4: SetValueText(out, r->u.string); break;
    case 5: {
      Handle h = r->u.text.text;
      const int32_t length = h ? std::min<int32_t>(std::max<int16_t>(r->u.text.length, 0), HandleByteSize(h)) : 0;
      out->tag = kTagText;
      SetValueTextLength(out, uint16_t(length));
      SetValueTextHandle(out, h);
      break;
    }
    case 6: MakeDateValue(out, r->u.date); break;
    case 13: {
      double d = 0;
      Extended80ToDouble(&r->u.extended, &d);
      MakeRealValue(out, d);
      break;
    }
    case 14: MakeRealValue(out, r->u.real); break;
    default: break;
  }
}

int16_t PluginCallFail(int16_t code, TaggedValue* result) {
  if (result != nullptr) MakeUndefinedValue(result);
  return ReportInRunningMethod(code);
}

}  // namespace

static InstallSlot pluginCommandPortSlot("InstallPluginCommandPort", SlotNeed::kRequired);
void InstallPluginCommandPort(const PluginCommandPort* port) {
  pluginCommandPortSlot.Fill(port != nullptr);
  gPort = port;
  ForgetPluginCommandIndex();
}

void ForgetPluginCommandIndex() {
  gSorted.clear();
  gSortedBuilt = false;
}

int16_t FindPluginCommand(ConstStringPtr name, bool errFlag) {
  int16_t found = 0;
  if (gPort != nullptr && (name[0] == 5 || name[0] == 7) && name[1] == kCompactMarker) {
    uint16_t package, command;
    std::memcpy(&package, name + 2, 2);
    std::memcpy(&command, name + 4, 2);
    found = gPort->byNumbers(int16_t(package), int16_t(command));
  } else if (gPort != nullptr && name[0] > 0 && name[1] != '@') {
    if (!gSortedBuilt) BuildIndex();
    auto at = std::lower_bound(gSorted.begin(), gSorted.end(), name, [](int16_t index, ConstStringPtr n) {
      PluginCommandShape s;
      return ShapeOf(index, &s) && NameCompare(s.name, n) == kNameBefore;
    });
    PluginCommandShape s;
    if (at != gSorted.end() && ShapeOf(*at, &s) && NameCompare(s.name, name) == 0) found = *at;
  }
  if (found == 0 && errFlag) ReportInRunningMethod(kErrPluginCommandNotFound);
  return found;
}

int16_t InterpretPluginCommand(TokenStream block, int32_t start, int32_t end, TaggedValue* result) {
  if (end < 0 || end > BlockEnd(block)) end = BlockEnd(block);
  if (result != nullptr) MakeUndefinedValue(result);
  int32_t at = start;
  Token command;
  ReadToken(block, &command, &at);
  const int16_t index = FindPluginCommand(TokenName(command), false);
  PluginCommandShape shape;
  if (index == 0 || !ShapeOf(index, &shape)) return PluginCallFail(kErrPluginCommandNotFound, result);
  const int16_t count = std::min<int16_t>(shape.parameterCount, kPluginMaxParameters);

  std::vector<CallSlot> slots(static_cast<size_t>(count));
  for (int16_t i = 0; i < count; ++i) {
    slots[size_t(i)].type = shape.parameterTypes[i];
    MakeUndefinedValue(&slots[size_t(i)].value);
  }
  auto release = [&]() {
    for (CallSlot& s : slots) {
      FreePackageHandles(&s);
      ClearValue(&s.value);
    }
  };
  // Arguments in parentheses, separated at depth 0.
  Token t;
  int32_t next = at;
  ReadToken(block, &t, &next);
  if (at < end && t.kind == kTokenOpenParen) {
    int32_t arg = next;
    int16_t n = 0;
    for (;;) {
      const int32_t argEnd = ExpressionEnd(block, arg, end);
      if (argEnd > arg) {
        if (n >= count) {
          release();
          return PluginCallFail(kErrTooManyParameters, result);
        }
        CallSlot& s = slots[size_t(n)];
        s.start = arg;
        s.end = argEnd;
        if (EvaluateExpression(block, arg, argEnd, &s.value) != 0) {
          release();
          if (result != nullptr) MakeUndefinedValue(result);
          return LastRuntimeError;
        }
        ++n;
      }
      int32_t after = argEnd;
      Token sep;
      ReadToken(block, &sep, &after);
      if (argEnd >= end || sep.kind != kTokenSeparator) break;
      arg = after;
    }
  }
  std::vector<void*> pointers(size_t(count) + 1, nullptr);
  for (int16_t i = 0; i < count; ++i) {
    Fill(&slots[size_t(i)]);
    pointers[size_t(i)] = Address(&slots[size_t(i)]);
  }
  Result r;
  r.type = shape.resultType;
  Preset(&r);
  const int16_t err = gPort->call(index, pointers.data(), &r.slot, false);
  if (err != 0) {
    release();
    return PluginCallFail(err, result);
  }
  for (CallSlot& s : slots) WriteBack(block, &s);
  release();
  if (result != nullptr) TakeResult(&r, result);
  else {
    TaggedValue unused;
    TakeResult(&r, &unused);
    ClearValue(&unused);
  }
  return LastRuntimeError;
}
