#include "framework/core/host/vhost_expression.h"

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/host/vfield_stream.h"
#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/values/value_kinds.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

enum : int16_t {
  kExecuteTokens = 83,
  kEvaluateTokens = 84,
  kSwapTokens = 162,
  kTokensToText = 185,
};

constexpr FourCharCode kRecordTag = FourCC("5OBJ");
constexpr FourCharCode kOldRecordTag = FourCC("4OBJ");
constexpr int16_t kDateFormatList = 73;
constexpr int16_t kTimeFormatList = 148;

FourCharCode Reversed(FourCharCode tag) {
  return (tag >> 24) | ((tag >> 8) & 0xFF00u) | ((tag << 8) & 0xFF0000u) | (tag << 24);
}

// Tokens of the other byte order into this one; false when the host could
// not turn them (they are then unfit to run).
bool SwapTokens(Handle tokens) {
  if (!tokens) return true;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = tokens;
  return SendHostCode(kSwapTokens, &block) == 0;
}

}  // namespace

VHostExpression::VHostExpression() = default;

VHostExpression::VHostExpression(const VString* formula) : tokens_(TokenizeFormula(formula)) {
  text_.SetString(formula);
}

VHostExpression::VHostExpression(int16_t table, int16_t field, bool view) : table_(table), field_(field) {
  if (view) ViewFieldToReal(&table_, &field_);
  RefreshText();
}

VHostExpression::VHostExpression(Handle tokens, bool swap) : tokens_(tokens) {
  if (swap && !SwapTokens(tokens_)) {
    // Tokens left in the other order would run as something else.
    FreeHandle(tokens_);
    tokens_ = nullptr;
  }
  RefreshText();
}

VHostExpression::VHostExpression(const void* record, int32_t byteCount) {
  VBlockStream stream(record, byteCount);
  if (stream.OpenForRead() != 0) return;
  ReadFromStream(&stream, 0);
  stream.CloseRead();
}

VHostExpression::VHostExpression(VStream* stream) { ReadFromStream(stream, 0); }

VHostExpression::~VHostExpression() {
  if (tokens_) FreeHandle(tokens_);
}

void VHostExpression::TakeTokens(Handle tokens) {
  if (tokens_ && tokens_ != tokens) FreeHandle(tokens_);
  tokens_ = tokens;
}

bool VHostExpression::CheckEdited() {
  bool known = true;
  if (IsFieldReference()) known = ViewFieldToReal(&table_, &field_);
  RefreshText();
  return known;
}

void VHostExpression::Clear() {
  table_ = field_ = 0;
  timeFormat_ = dateFormat_ = 0;
  text_.SetAnsiCString("");
  format_.SetAnsiCString("");
  if (tokens_) FreeHandle(tokens_);
  tokens_ = nullptr;
}

int32_t VHostExpression::ReadFromStream(VStream* stream, FourCharCode) {
  Clear();
  if (!stream) return verr::kNotSupported;
  FourCharCode tag = FourCharCode(stream->ReadLong());
  bool otherOrder = false;
  if (tag == Reversed(kRecordTag) || tag == Reversed(kOldRecordTag)) {
    // Written on a machine of the other byte order.
    otherOrder = true;
    tag = Reversed(tag);
    stream->SetByteOrder(kOrderBig, kKeepOrder);
  }
  if (tag != kRecordTag && tag != kOldRecordTag) {
    // Not a record of ours: an error even when the stream itself is fine.
    return stream->GetError() ? stream->GetError() : verr::kNotSupported;
  }
  int16_t table = stream->ReadShortValue();
  int16_t field = stream->ReadShortValue();
  int32_t dateFormat = 0, timeFormat = 0;
  if (tag == kRecordTag) {
    dateFormat = stream->ReadByte();
    timeFormat = stream->ReadByte();
  } else {
    int16_t code = stream->ReadShortValue();
    if (code >= 100 && code <= 198) dateFormat = code - 100;
    if (code >= 200 && code <= 298) timeFormat = code - 200;
  }
  VStr<255> format;
  if (stream->GetError() == 0) format.ReadFromStream(stream, 0);
  int32_t size = stream->ReadLong();
  if (int16_t error = stream->GetError()) return error;
  // A size beyond what the stream holds is damage.
  if (size < 0 || size > stream->GetSize() - stream->GetPosition()) return verr::kEndOfData;
  Handle tokens = nullptr;
  if (size > 0) {
    tokens = AllocHandle(size);
    if (!tokens) return verr::kNoMemory;
    int16_t error = stream->ReadBytes(*tokens, size);
    if (error != 0 && error != verr::kEndOfData) {
      FreeHandle(tokens);
      return error;
    }
  }
  if (otherOrder && !SwapTokens(tokens)) {
    // Tokens left in the other order would run as something else.
    if (tokens) FreeHandle(tokens);
    return verr::kHostRefusedData;
  }
  table_ = table;
  field_ = field;
  dateFormat_ = dateFormat;
  timeFormat_ = timeFormat;
  format_.SetString(&format);
  tokens_ = tokens;
  RefreshText();
  return 0;
}

int32_t VHostExpression::WriteToStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  stream->WriteLong(int32_t(kRecordTag));
  stream->WriteShort(table_);
  stream->WriteShort(field_);
  stream->WriteByte(uint8_t(dateFormat_));
  stream->WriteByte(uint8_t(timeFormat_));
  if (stream->GetError() == 0) format_.WriteToStream(stream, 0);
  int32_t size = tokens_ ? HandleByteSize(tokens_) : 0;
  stream->WriteLong(size);
  if (size > 0) stream->WriteBytes(*tokens_, size);
  return stream->GetError();
}

void VHostExpression::RefreshText() {
  if (IsFieldReference()) {
    int16_t table = table_, field = field_;
    RealFieldToView(&table, &field);
    FieldReferenceText(&text_, table, field, true);
    return;
  }
  if (!tokens_) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(tokens_);
  if (SendHostCode(kTokensToText, &block) != 0 || !block.handle) return;
  auto text = static_cast<Handle>(block.handle);
  uint8_t pair[kTextElementSize];
  SetTextElement(pair, uint16_t(HandleByteSize(text) > 65535 ? 65535 : HandleByteSize(text)), text);
  TextPairToString(pair, &text_);
  FreeTextPair(pair);
}

VValue* VHostExpression::Evaluate() const {
  if (IsFieldReference()) return Formatted(GetHostFieldValue(table_, field_, false));
  if (!tokens_) return nullptr;
  TaggedValue record{};
  record.tag = kTagUndefined;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(tokens_);
  block.long2 = reinterpret_cast<intptr_t>(&record);
  if (SendHostCode(kEvaluateTokens, &block) != 0) return nullptr;
  VValue* value = HostValueToValue(&record, false);
  ReleaseHostValue(&record);
  return Formatted(value);
}

VValue* VHostExpression::Formatted(VValue* value) const {
  if (!value || !value->IsSingle()) return value;
  int32_t kind = value->GetValueKind();
  bool hasFormat = format_.GetLength() > 0;
  VString* shown = nullptr;
  if (kind == kValueKindBoolean && !hasFormat) {
    shown = new VStr<15>();
    if (shown) value->GetString(shown, nullptr);
  } else if (kind == kValueKindBoolean) {
    // "yes;no": the part before the first ";" for true, after it for false.
    shown = new VStr<255>();
    if (shown) {
      int32_t semicolon = format_.FindChar(u';', 1, false);
      bool truth = value->GetBoolean();
      shown->SetString(&format_);
      if (semicolon) {
        if (truth) shown->Remove(1, semicolon - 1);
        else shown->Remove(semicolon + 1, format_.GetLength() - semicolon);
      } else if (!truth) {
        shown->SetAnsiCString("");
      }
    }
  } else if (kind == kValueKindTime) {
    shown = new VStr<80>();
    if (shown) SetTimeFormatted(shown, value->GetTime(), int16_t(timeFormat_));
  } else if (kind == kValueKindDate) {
    shown = new VStr<80>();
    if (shown) SetDateText(shown, value->GetDate(nullptr), int16_t(dateFormat_));
  } else if (kind == kValueKindString) {
    if (hasFormat) ApplyAlphaFormat(static_cast<VString*>(value), &format_);
  } else if (kind >= kValueKindWord && kind <= kValueKindReal && hasFormat) {
    shown = new VStr<80>();
    if (shown) {
      value->GetString(shown, nullptr);
      ApplyFormat(shown, &format_);
    }
  }
  if (!shown) return value;
  delete value;
  return shown;
}

bool VHostExpression::Execute() const {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = tokens_;
  block.long1 = 0;
  return SendHostCode(kExecuteTokens, &block) == 0;
}

Handle VHostExpression::WriteToHandle() {
  Handle h = nullptr;
  int32_t error;
  {
    VHandleStream stream(&h);
    error = stream.OpenForWrite();
    if (error == 0) error = WriteToStream(&stream, 0);
    int16_t closed = stream.CloseWrite(true);
    if (error == 0) error = closed;
  }
  if (error != 0 && h) {
    gMemoryMgr->DisposeHandle(h);
    h = nullptr;
  }
  return h;
}

void VHostExpression::GetTimeFormatText(VString* text) const {
  text->SetAnsiCString("");
  if (timeFormat_ > 0 && gHostResFile) text->LoadIndString(gHostResFile, kTimeFormatList, int16_t(timeFormat_), nullptr);
}

void VHostExpression::GetDateFormatText(VString* text) const {
  text->SetAnsiCString("");
  if (dateFormat_ > 0 && gHostResFile) text->LoadIndString(gHostResFile, kDateFormatList, int16_t(dateFormat_), nullptr);
}
