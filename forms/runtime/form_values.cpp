#include "forms/runtime/form_values.h"

#include <cmath>
#include <cstring>

#include "forms/model/form_object.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace {

FormProcessHost gFormProcessHost{};

// Bit p of a change word is process p's; processes above 31 have no bit and
// always count as not having seen the change.
bool ProcessHasNotSeen(Handle variable, int16_t process, bool clear) {
  if (!variable || process < 0 || process > 31) return true;
  const uint32_t word = VariableChangeWord(variable);
  const uint32_t bit = uint32_t(1) << process;
  if (clear && (word & bit)) SetVariableChangeWord(variable, word & ~bit);
  return (word & bit) != 0;
}

}  // namespace

void InstallFormProcessHost(const FormProcessHost* host) {
  gFormProcessHost = host ? *host : FormProcessHost{};
}

int16_t FormVariablesProcess() {
  if (gFormProcessHost.variablesProcess) return gFormProcessHost.variablesProcess();
  return CurrentProcessFields().number;
}

int16_t FormSpecialProcess() {
  return gFormProcessHost.specialProcess ? gFormProcessHost.specialProcess() : 0;
}

bool GetFormObjectValue(const uint8_t* object, TaggedValue* value, bool* state, bool* interprocess,
                        bool* changed, bool clear) {
  TaggedValue scratch;
  TaggedValue* out = value ? value : &scratch;
  out->tag = kTagUndefined;
  out->flag = 0;
  VariableObject record;
  std::memcpy(&record, object, sizeof record);
  const bool shared = record.interprocess != 0;
  if (interprocess) *interprocess = shared;

  // The name as stored; a name carrying the interprocess prefix reaches that
  // table whatever the object's flag says.
  Str31 name;
  std::memcpy(name, record.variableName, sizeof name);
  if (name[0] > kVariableNameMax) name[0] = kVariableNameMax;
  VariableTable* table = shared ? &InterprocessVariables : ProcessVariableTable();
  TaggedValue read;
  read.tag = kTagUndefined;
  const Handle variable = name[0] > 0 && table ? ReadVariableIn(table, name, &read) : nullptr;
  if (variable) CopyValueShallow(&read, out);
  if (state) *state = variable && (VariableAttributes(variable) & kVariableDisabled) != 0;
  const int16_t process = shared ? CurrentProcessFields().number : FormVariablesProcess();
  const bool notSeen = ProcessHasNotSeen(variable, process, clear);
  if (changed) *changed = notSeen;
  return out->tag != kTagUndefined;
}

bool GetObjectValue(Handle object, TaggedValue* value, bool* state, bool* interprocess,
                    bool* changed, bool clear) {
  if (value) {
    value->tag = kTagUndefined;
    value->flag = 0;
  }
  if (!object || !*object || HandleByteSize(object) < int32_t(sizeof(VariableObject))) return false;
  FormObjectHead head;
  std::memcpy(&head, *object, sizeof head);
  if (head.kind != 9) return false;
  const uint8_t flags = GetHandleFlags(object);
  LockHandle(object);
  const bool defined =
      GetFormObjectValue(reinterpret_cast<const uint8_t*>(*object), value, state, interprocess,
                         changed, clear);
  SetHandleFlags(object, flags);
  return defined;
}

int32_t ValueAsLong(const TaggedValue* value) {
  if (!value) return 0;
  switch (value->tag) {
    case kTagLongint: return ValueLongint(value);
    case kTagInteger: return ValueInteger(value);
    case kTagReal: {
      // Truncation of a real outside the 32-bit range is undefined in C++:
      // clamp it, and let NaN read as 0.
      const double r = ValueReal(value);
      if (std::isnan(r)) return 0;
      if (r >= 2147483647.0) return INT32_MAX;
      if (r <= -2147483648.0) return INT32_MIN;
      return int32_t(std::trunc(r));
    }
    default:
      if ((value->tag >= kTagArray2D && value->tag <= kTagBooleanArray) || value->tag == 26)
        return ValueArrayCurrent(value);
      return 0;
  }
}

int16_t SetArrayFirstText(ConstStringPtr text, TaggedValue* array) {
  if (!array || (array->tag != kTagTextArray && array->tag != kTagFixedStringArray)) return 52;
  TaggedValue element;
  element.tag = kTagUndefined;
  element.flag = 0;
  SetValueText(&element, text);
  if (text[0] > 0 && element.tag == kTagText && !ValueTextHandle(&element)) return -108;
  const int16_t error = SetArrayElement(array, 0, 0, &element);
  ClearValue(&element);
  if (error != 0) return error;
  SetValueArrayCurrent(array, 0);
  return 0;
}

int16_t FillFontSizeMenu(FormDialog dialog, const char* object, int16_t currentSize) {
  static const char* const kSizes[] = {"6",  "8",  "9",  "10", "12", "14",
                                       "16", "18", "20", "22", "24", "36"};
  TaggedValue sizes;
  sizes.tag = kTagUndefined;
  sizes.flag = 0;
  if (!NewArrayValue(&sizes, kTagTextArray, 0)) return -108;
  int16_t error = 0;
  for (const char* size : kSizes) {
    Str31 text;
    text[0] = uint8_t(std::strlen(size));
    std::memcpy(text + 1, size, text[0]);
    error = ValueArrayAppendText(&sizes, text);
    if (error != 0) break;
  }
  if (error == 0) {
    Str31 current;
    current[0] = 0;
    int32_t n = currentSize < 0 ? -int32_t(currentSize) : currentSize;
    char digits[8];
    int count = 0;
    do {
      digits[count++] = char('0' + n % 10);
      n /= 10;
    } while (n > 0);
    if (currentSize < 0) current[++current[0]] = '-';
    while (count > 0) current[++current[0]] = uint8_t(digits[--count]);
    error = SetArrayFirstText(current, &sizes);
  }
  if (error == 0 && gFormProcessHost.dlgSetValue) gFormProcessHost.dlgSetValue(dialog, object, &sizes);
  ClearValue(&sizes);
  return error;
}

uint16_t TextDigits(ConstStringPtr text) {
  uint16_t number = 0;
  for (int i = 1; i <= text[0]; ++i)
    if (text[i] >= '0' && text[i] <= '9') number = uint16_t(number * 10 + (text[i] - '0'));
  return number;
}

uint16_t DialogTextDigits(FormDialog dialog, const char* object) {
  Str255 text;
  text[0] = 0;
  if (DialogServices().DlgGetText) DialogServices().DlgGetText(dialog, object, text);
  return TextDigits(text);
}

void TrailingNumber(ConstStringPtr text, int32_t* value, int32_t* power) {
  int32_t number = 0;
  int32_t scale = 1;
  int digits = 0;
  for (int i = text[0]; i >= 1 && text[i] >= '0' && text[i] <= '9' && digits < 9; --i, ++digits) {
    number += (text[i] - '0') * scale;
    scale *= 10;
  }
  *value = number;
  *power = scale;
}

bool SetHandleTrailer(Handle h, int16_t shortValue, int32_t longValue) {
  const int32_t size = h ? HandleByteSize(h) : 0;
  if (size < 6) return false;
  std::memcpy(*h + size - 6, &longValue, 4);
  std::memcpy(*h + size - 2, &shortValue, 2);
  return true;
}

Handle CustomSettings = nullptr;

void ReleaseCustomSettings() {
  if (CustomSettings) FreeHandle(CustomSettings);
  CustomSettings = nullptr;
}

int16_t LoadCustomSettings() {
  const Handle resource = FetchResource(FourCC("CUST"), 0);
  if (!resource) {
    ReleaseCustomSettings();
    const OSErr error = LastResourceError();
    // A missing resource is the usual case, not an error.
    return error == -192 ? 0 : error;
  }
  // The resource stays the file's; the settings are a copy.
  const int32_t size = HandleByteSize(resource);
  const int32_t wanted = size > kCustomSettingsSize ? size : kCustomSettingsSize;
  if (!CustomSettings) {
    CustomSettings = AllocHandle(wanted);
  } else {
    ResizeHandle(CustomSettings, wanted);
    if (LastMemoryError() != 0) ReleaseCustomSettings();
  }
  if (!CustomSettings) return -108;
  std::memcpy(*CustomSettings, *resource, size_t(size));
  std::memset(*CustomSettings + size, 0, size_t(wanted - size));
  return 0;
}

uint32_t DefaultEventMask(int16_t /*displayType*/, bool flag) {
  return flag ? kDefaultEventMaskFlagged : kDefaultEventMask;
}

int32_t AlwaysMinusOne() { return -1; }
