#include "web/pages/web_values.h"
#include "platform/base/install_slots.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"

namespace {

Handle BytesToHandle(const void* bytes, int32_t length) {
  Handle h = MemNewHandleQuiet(length > 0 ? length : 0);
  if (h && length > 0) std::memcpy(*h, bytes, size_t(length));
  return h;
}

Handle PStringHandle(ConstStringPtr text) { return BytesToHandle(text + 1, text[0]); }

// The format number of a date or time: 1 without a format, the code of a
// first character below 32, else what `otherwise` makes of the text.
int16_t FormatNumber(uint8_t hasFormat, ConstStringPtr format, bool byLength) {
  if (!hasFormat) return 1;
  if (format[0] == 0) return 0;
  if (format[1] < 32) return format[1];
  return byLength ? int16_t(format[0]) : int16_t(PStrToLong(format));
}

void Formatted(StringPtr text, uint8_t hasFormat, ConstStringPtr format) {
  if (hasFormat && format[0] > 0) ApplyDisplayFormat(text, format);
}

// A number with its display format (the real's bytes ride behind the text).
Handle NumberText(double number, uint8_t hasFormat, ConstStringPtr format) {
  uint8_t text[256 + 8] = {};
  RealToText(&number, text, 0);
  Formatted(text, hasFormat, format);
  return PStringHandle(text);
}

Handle WholeNumberText(int32_t number, uint8_t hasFormat, ConstStringPtr format) {
  if (hasFormat && format[0] > 0) return NumberText(double(number), hasFormat, format);
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  return BytesToHandle(text, int32_t(std::strlen(text)));
}

// The error state of the process around a nested evaluation: whatever the
// page's expression raises is taken back.
struct ErrorStateGuard {
  int16_t last = LastRuntimeError;
  int16_t code = RuntimeErrorCode;
  ErrorStateGuard() {
    LastRuntimeError = 0;
  }
  ~ErrorStateGuard() {
    LastRuntimeError = last;
    RuntimeErrorCode = code;
  }
};

// The single operand a token stream holds (its first token), when the
// stream holds nothing else.
bool SingleOperand(TokenStream tokens, Token* first) {
  std::shared_ptr<const DecodedBlock> block = DecodeBlock(tokens);
  if (!block || !block->readable || block->lineEnd == 0) return false;
  *first = block->tokens[0];
  size_t end = block->lineEnd;
  if (first->kind == kTokenVariable || first->kind == kTokenInterprocess || first->kind == kTokenLocal) {
    // An element reference: the name, then one brace pair.
    return end == 1 || (block->tokens[1].kind == kTokenOpenBrace && block->tokens[end - 1].kind == kTokenCloseBrace);
  }
  if (first->kind == kTokenMethod) return true;
  return end == 1;
}

}  // namespace

Handle WebValueToText(const TaggedValue* value, uint8_t hasFormat, ConstStringPtr format) {
  static const uint8_t kNoFormat[1] = {0};
  if (!format) format = kNoFormat;
  switch (value->tag) {
    case kTagReal:
    case kTagRealAlt: return NumberText(ValueReal(value), hasFormat, format);
    case kTagText: {
      Handle text = ValueTextHandle(value);
      const int32_t length = text ? ValueTextLength(value) : 0;
      return BytesToHandle(text ? *text : nullptr, length <= HandleByteSize(text) ? length : HandleByteSize(text));
    }
    case kTagAlpha:
    case kTagFixedString: return PStringHandle(ValueString(value));
    case kTagDate: {
      uint8_t text[256] = {};
      const DateRec date = ValueDate(value);
      DateToText(&date, text, FormatNumber(hasFormat, format, false));
      return PStringHandle(text);
    }
    case kTagBoolean: return WholeNumberText(ValueBoolean(value) ? 1 : 0, hasFormat, format);
    case kTagInteger: return WholeNumberText(ValueInteger(value), hasFormat, format);
    case kTagLongint: return WholeNumberText(ValueLongint(value), hasFormat, format);
    case kTagTime: {
      uint8_t text[256] = {};
      TimeToText(ValueTime(value), text, FormatNumber(hasFormat, format, false));
      return PStringHandle(text);
    }
    case kTagBlob: {
      Handle data = ValueDataHandle(value);
      return BytesToHandle(data ? *data : nullptr, data ? HandleByteSize(data) : 0);
    }
    default: return MemNewHandleQuiet(0);
  }
}

OSErr GetWebFieldValue(int16_t table, int16_t field, TaggedValue* value) {
  Token token;
  InitToken(&token, kTokenField);
  SetTokenFieldRef(&token, uint16_t(field), uint16_t(table), 0, nullptr);
  MakeUndefinedValue(value);
  return GetFieldRefValue(&token, value);
}

Handle FormatFieldForWeb(int16_t table, int16_t field, uint8_t hasFormat, uint8_t datesOnly, ConstStringPtr format,
                         int16_t* type) {
  static const uint8_t kNoFormat[1] = {0};
  if (!format) format = kNoFormat;
  *type = -1;
  TaggedValue value;
  {
    ErrorStateGuard guard;
    (void)GetWebFieldValue(table, field, &value);  // unread, it stays undefined (type -1)
  }
  *type = value.tag == kTagUndefined ? -1 : value.tag;
  const uint8_t formatted = value.tag == kTagDate || !datesOnly ? hasFormat : 0;
  Handle text = nullptr;
  switch (value.tag) {
    case kTagDate: {
      uint8_t out[256] = {};
      const DateRec date = ValueDate(&value);
      DateToText(&date, out, FormatNumber(formatted, format, true));
      text = PStringHandle(out);
      break;
    }
    case kTagTime: {
      uint8_t out[256] = {};
      TimeToText(ValueTime(&value), out, FormatNumber(formatted, format, true));
      text = PStringHandle(out);
      break;
    }
    case kTagBoolean:
    case kTagPicture:
    case kTagBlob:
    case kTagSubtable: text = MemNewHandleQuiet(0); break;
    default: text = WebValueToText(&value, formatted, format);
  }
  ClearValue(&value);
  return text;
}

bool IsArrayValue(const TaggedValue* value) {
  return (value->tag >= kTagRealArray && value->tag <= kTagTextArray) || value->tag == kTagFixedStringArray;
}

int64_t GetArrayInfo(const TaggedValue* value, int32_t* count, int16_t* current) {
  if (!IsArrayValue(value)) {
    *count = 0;
    *current = 0;
    return 0;
  }
  *count = ValueArrayCount(value);
  *current = ValueArrayCurrent(value);
  return 1;
}

Handle ArrayElementToText(ConstStringPtr arrayName, int32_t element, uint8_t hasFormat, ConstStringPtr format) {
  TaggedValue array;
  MakeUndefinedValue(&array);
  GetVariable(arrayName, &array);  // shares the variable's handles
  if (!IsArrayTag(array.tag)) return MemNewHandleQuiet(0);
  SetValueArrayCurrent(&array, int16_t(element));
  AssignVariable(arrayName, &array);  // the same handles: only the current element changes
  TaggedValue item;
  MakeUndefinedValue(&item);
  if (GetArrayElement(&array, element, -1, &item) != 0) {
    ClearValue(&item);
    return MemNewHandleQuiet(0);
  }
  Handle text = WebValueToText(&item, hasFormat, format);
  ClearValue(&item);
  return text;
}

void TextToTypedValue(Handle text, TaggedValue* value) {
  const int32_t size = text ? HandleByteSize(text) : 0;
  uint8_t first[256];
  first[0] = uint8_t(size < 80 ? size : 80);
  if (first[0]) std::memcpy(first + 1, *text, first[0]);
  switch (value->tag) {
    case kTagReal: {
      double number = 0;
      TextToReal(first, &number, 0);
      SetValueReal(value, number);
      return;
    }
    case kTagDate: {
      DateRec date = {};
      TextToDate(first, &date);
      SetValueDate(value, date);
      return;
    }
    case kTagBoolean: SetValueBoolean(value, PStrToLong(first) != 0); return;
    case kTagInteger: SetValueInteger(value, int16_t(PStrToLong(first))); return;
    case kTagLongint: SetValueLongint(value, PStrToLong(first)); return;
    case kTagTime: {
      int32_t seconds = 0;
      TextToTime(first, &seconds);
      SetValueTime(value, seconds);
      return;
    }
    case kTagFixedString: {
      uint8_t cut[256];
      const int32_t maximum = ValueStringLength(value);
      const int32_t take = size < maximum ? size : maximum;
      cut[0] = uint8_t(take > 255 ? 255 : take);
      if (cut[0]) std::memcpy(cut + 1, *text, cut[0]);
      std::memcpy(ValueString(value), cut, size_t(cut[0]) + 1);
      return;
    }
    case kTagBlob: {
      Handle copy = BytesToHandle(size ? *text : nullptr, size);
      MemDisposeHandle(ValueDataHandle(value));
      SetValueDataHandle(value, copy);
      SetValueDataSize(value, copy ? uint32_t(size) : 0);
      return;
    }
    default: {
      ClearValue(value);
      const int32_t keep = size < kPostedTextMax ? size : kPostedTextMax;
      SetValueTextBytes(value, keep ? *text : nullptr, keep);
      return;
    }
  }
}

void DecodeVariableName(ConstStringPtr name, StringPtr out) {
  // Compact references exist only in compiled code, which this server does
  // not load: every name is a plain name.
  out[0] = uint8_t(name[0] > 31 ? 31 : name[0]);
  std::memcpy(out + 1, name + 1, out[0]);
}

void VariableInputName(ConstStringPtr reference, uint8_t interprocess, StringPtr out, uint8_t bare) {
  uint8_t name[256];
  DecodeVariableName(reference, name);
  if (bare) {
    out[0] = uint8_t(name[0] > 80 ? 80 : name[0]);
    std::memcpy(out + 1, name + 1, out[0]);
    return;
  }
  std::memcpy(out + 1, interprocess ? "QZVar-" : "QZVar.", 6);
  std::memcpy(out + 7, name + 1, name[0]);
  out[0] = uint8_t(6 + name[0]);
}

void FieldInputName(int16_t table, int16_t field, StringPtr out) {
  char text[40];
  std::snprintf(text, sizeof text, "QZField-%d-%d", table, field);
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}

int32_t EvaluateWebExpression(Handle text, TaggedValue* result, Handle* tokens, StringPtr errorText) {
  if (*tokens) {
    DisposeTokenStream(*tokens);
    *tokens = nullptr;
  }
  MakeUndefinedValue(result);
  errorText[0] = 0;
  if (!text) return kExpressionNotParsed;
  TokenStream stream = ParseTextToTokens(nullptr, reinterpret_cast<const uint8_t*>(*text), HandleByteSize(text));
  if (!stream) {
    static const char kUnread[] = "the expression could not be read";
    errorText[0] = uint8_t(sizeof kUnread - 1);
    std::memcpy(errorText + 1, kUnread, errorText[0]);
    return kExpressionNotParsed;
  }
  *tokens = stream;
  int32_t kind = kExpressionOther;
  Token first;
  if (SingleOperand(stream, &first)) {
    switch (first.kind) {
      case kTokenVariable:
      case kTokenLocal: kind = kExpressionVariable; break;
      case kTokenInterprocess: kind = kExpressionInterprocess; break;
      case kTokenMethod: kind = kExpressionMethodCall; break;
      case kTokenField:
        kind = TokenField(first) == 0 && TokenPathLength(first) == 0 ? kExpressionTable : kExpressionField;
        break;
      default: break;
    }
  }
  if (kind == kExpressionTable) return kind;  // a table has no value of its own
  // The language ran here: the process is not handed to the next visitor
  // with what it left in its variables.
  if (WebConnectionFields* f = CurrentWebFields()) f->RanMethod = 1;
  int16_t error = 0;
  {
    ErrorStateGuard guard;
    error = Interpret(nullptr, nullptr, nullptr, stream, 0, result);
    if (error == 0) error = LastRuntimeError;
  }
  if (kind == kExpressionField && result->tag == kTagPicture) kind = kExpressionPictureField;
  if (error != 0 && result->tag != kTagUndefined) ClearValue(result);
  if (result->tag == kTagUndefined) {
    char message[64];
    if (error != 0) std::snprintf(message, sizeof message, "error %d while the expression was evaluated", error);
    else std::snprintf(message, sizeof message, "the expression has no value");
    errorText[0] = uint8_t(std::strlen(message));
    std::memcpy(errorText + 1, message, errorText[0]);
  }
  return kind;
}

bool IsProjectMethodName(Handle name) {
  if (!name) return false;
  uint8_t text[256];
  const int32_t size = HandleByteSize(name);
  text[0] = uint8_t(size > 255 ? 255 : size);
  std::memcpy(text + 1, *name, text[0]);
  int16_t number = 0, id = 0, group = 0;
  uint8_t attributes = 0;
  return FindWebMethod(text, &number, &id, &group, &attributes);
}

namespace {
WebPageAccess pageAccess = {};
}  // namespace

static InstallSlot webPageAccessSlot("InstallWebPageAccess", SlotNeed::kRequired);
void InstallWebPageAccess(const WebPageAccess* access) {
  webPageAccessSlot.Fill(access != nullptr);
  pageAccess = access ? *access : WebPageAccess{};
}
const WebPageAccess& CurrentWebPageAccess() { return pageAccess; }

bool WebAuthenticateSessionless(int16_t* user) {
  if (pageAccess.authenticate) return pageAccess.authenticate(user);
  *user = int16_t(WebGenUser);
  if (WebDvPass == 0) return true;
  // Passwords asked: the request's Basic credentials must name a live
  // account with its password (there is no web authentication method here).
  WebConnectionFields* f = CurrentWebFields();
  if (!f || f->WebUserName[0] == 0 || !WebQuzenPass || !PasswordSystemInUse()) return false;
  const int16_t account = LoginUserNumber(f->WebUserName);
  if (account == 0) return false;
  if (!CheckAccountPassword(account, f->WebPassword)) {
    ++webServer.RefusedLogins;
    return false;
  }
  *user = account;
  return true;
}

bool FindWebMethod(ConstStringPtr name, int16_t* number, int16_t* id, int16_t* accessGroup, uint8_t* attributes) {
  uint8_t cut[32];
  cut[0] = uint8_t(name[0] > 31 ? 31 : name[0]);
  std::memcpy(cut + 1, name + 1, cut[0]);
  // A name with the pattern character would match other methods.
  for (int32_t i = 1; i <= cut[0]; ++i) {
    if (cut[i] == '@') return false;
  }
  if (cut[0] == 0 || !ProjectMethods) return false;
  const int16_t found = FindMethodByName(ProjectMethods, ProjectMethodCount, cut, 1);
  MethodEntry entry;
  if (found <= 0 || !GetMethodEntry(ProjectMethods, found, &entry)) return false;
  *number = found;
  *id = entry.id;
  *accessGroup = entry.accessGroup;
  *attributes = entry.attributes;
  return true;
}

OSErr RunProjectMethod(int16_t number, int16_t id, Handle parameters, int16_t parameterCount) {
  int16_t blockCount = 0;
  Handle code = LoadFormCCQZ(id, &blockCount, nullptr);
  if (!code) return -43;
  int16_t error = 0;
  {
    ErrorStateGuard guard;
    ExecuteDatabaseMethod(code, blockCount, parameterCount, parameters, number);
    error = LastRuntimeError;
  }
  // A user abort ends the method without being an error of the page.
  if (error == 1000 - kUserAbortCode || error == kUserAbortCode) error = 0;
  MemDisposeHandleList(&code, &blockCount);
  return error;
}

bool CallLoopMethod(Handle name, int32_t index, int32_t* status) {
  *status = kLoopDone;
  WebConnectionFields* f = CurrentWebFields();
  if (f) f->RanMethod = 1;
  if (index == 0) {
    int16_t user = 0;
    if (!WebAuthenticateSessionless(&user)) {
      if (f) f->AuthRefused = 1;
      *status = kLoopRefused;
      return false;
    }
    if (CurrentProcessContext) CurrentProcessContext->request.userNumber = user;
  }
  uint8_t text[256];
  const int32_t size = name ? HandleByteSize(name) : 0;
  text[0] = uint8_t(size > 255 ? 255 : size);
  if (text[0]) std::memcpy(text + 1, *name, text[0]);
  int16_t number = 0, id = 0, group = 0;
  uint8_t attributes = 0;
  if (!FindWebMethod(text, &number, &id, &group, &attributes)) {
    *status = kLoopNoMethod;
    return false;
  }
  if (!UserInGroup(group)) {
    *status = kLoopRefused;
    return false;
  }
  Handle parameters = AllocZeroedHandle(2 * kTaggedValueSize);
  if (!parameters) {
    *status = kLoopMethodError;
    return false;
  }
  TaggedValue* slots = reinterpret_cast<TaggedValue*>(*parameters);
  MakeBooleanValue(&slots[0], false);
  MakeLongintValue(&slots[1], index);
  const int16_t error = RunProjectMethod(number, id, parameters, 1);
  slots = reinterpret_cast<TaggedValue*>(*parameters);
  const bool more = error == 0 && slots[0].tag == kTagBoolean && ValueBoolean(&slots[0]) != 0;
  if (error != 0) *status = kLoopMethodError;
  ClearValue(&slots[0]);
  ClearValue(&slots[1]);
  FreeHandle(parameters);
  return more;
}
