/*
 * Wraps the host's single call-back in small typed operations: an operation fills an
 * EntryParamBlock, sends an entry code through CallHost and unpacks the reply, often turning an
 * error into 0, an empty name or a null handle. The call-back, real size, version and variable
 * prefixes are file-wide state that has to be set before the operations that depend on it.
 * Variables travel as TaggedValue copies whose handles belong to the caller, so GetValue is paired
 * with ReleaseValue. AppendToArray shows the full cycle of reading, growing, assigning back and
 * releasing.
 */
#include "plugins/qzodbc/odbc_host.h"

#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {

namespace {

HostEntryProc host = nullptr;
int32_t realSize = 8;
int16_t hostVersion = 0;
Str255 interprocessPrefix = {0};
Str255 hostPrefix = {0};
constexpr int16_t kNoHost = 2;
const uint8_t kWorkingSetName[] = "\x07zzDBSet";

// A prefix of length 0 never matches, so prefixes that have not been set leave names alone. The
// length test comes before the comparison, which then stays inside the name.
bool HasPrefix(ConstStringPtr name, ConstStringPtr prefix) {
  return prefix[0] > 0 && name[0] >= prefix[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0;
}

// The name as the host takes it: an interprocess name without its prefix,
// sent with the tokenized code.
int16_t NameCode(ConstStringPtr name, int16_t plain, int16_t tokenized, StringPtr out) {
  // The interprocess prefix is tried first and the first match wins. A 7-byte name with a 2-byte
  // prefix leaves out[0] = 5 and the five bytes from name + 3; a name that matches neither prefix
  // is copied whole and goes with the plain code.
  for (ConstStringPtr prefix : {static_cast<ConstStringPtr>(interprocessPrefix), static_cast<ConstStringPtr>(hostPrefix)}) {
    if (HasPrefix(name, prefix)) {
      out[0] = uint8_t(name[0] - prefix[0]);
      std::memcpy(out + 1, name + 1 + prefix[0], out[0]);
      return tokenized;
    }
  }
  CopyPString(name, out);
  return plain;
}

void FreeElementHandles(TaggedValue* v) {
  Handle elements = ValueArrayElements(v);
  if (elements == nullptr) return;
  const int32_t count = ValueArrayCount(v);
  const int32_t size = HandleByteSize(elements);
  if (v->tag == kTagTextArray) {
    // An array of count elements also has an element 0, hence i <= count: a count of 3 visits four
    // slots. The size test stops the walk at the end of the block if the count claims more than it
    // holds.
    for (int32_t i = 0; i <= count && (i + 1) * kTextElementSize <= size; ++i)
      if (Handle h = TextElementHandle(*elements + i * kTextElementSize)) FreeHandle(h);
  } else if (v->tag == kTagPictureArray) {
    for (int32_t i = 0; i <= count && (i + 1) * kPictureElementSize <= size; ++i) {
      Handle h;
      std::memcpy(&h, *elements + i * kPictureElementSize, sizeof h);
      if (h) FreeHandle(h);
    }
  }
  FreeHandle(elements);
}

}  // namespace

void KeepHost(HostEntryProc proc) { host = proc; }
bool HasHost() { return host != nullptr; }

// Restores the port and resource file that the host may have changed meanwhile. The result is read
// from the block, so the wrappers that make their own block zero it first: an error field that the
// host leaves alone then reads 0.
OSErr CallHost(int16_t code, EntryParamBlock* block) {
  if (host == nullptr) {
    block->error = kNoHost;
    return block->error;
  }
  const int16_t file = CurrentResourceFile();
  GrafPtr port = CurrentPort();
  host(int16_t(-code), block);
  SetCurrentPort(port);
  SelectResourceFile(file);
  return block->error;
}

void SetRealSize(int32_t size) { realSize = size; }
int32_t RealSize() { return realSize; }
void SetHostVersion(int16_t version) { hostVersion = version; }
int16_t HostVersion() { return hostVersion; }

void SetVariablePrefixes(ConstStringPtr interprocess, ConstStringPtr hostText) {
  CopyPString(interprocess, interprocessPrefix);
  CopyPString(hostText, hostPrefix);
}

bool IsVariablePrefix(ConstStringPtr text) {
  return text[0] > 0 && (EqualPStrings(text, interprocessPrefix) || EqualPStrings(text, hostPrefix));
}

int16_t TableCount() {
  EntryParamBlock b{};
  if (CallHost(EX_TABLE_COUNT, &b) != 0) return 0;
  return int16_t(b.long1);
}

int16_t FieldCount(int16_t table) {
  EntryParamBlock b{};
  b.first = table;
  return CallHost(EX_FIELD_COUNT, &b) != 0 ? 0 : int16_t(b.long1);
}

void TableName(int16_t table, StringPtr out) {
  EntryParamBlock b{};
  b.first = table;
  if (CallHost(EX_TABLE_PROPERTIES, &b) != 0) b.text[0] = 0;
  CopyPString(b.text, out);
}

void BracketedTableName(int16_t table, StringPtr out) {
  TableName(table, out);
  BracketName(out);
}

void FieldName(int16_t table, int16_t field, StringPtr out) {
  EntryParamBlock b{};
  b.first = table;
  b.second = field;
  if (CallHost(EX_FIELD_PROPERTIES, &b) != 0) b.text[0] = 0;
  CopyPString(b.text, out);
}

bool GetFieldProperties(int16_t table, int16_t field, FieldProps* out) {
  EntryParamBlock b{};
  b.first = table;
  b.second = field;
  if (CallHost(EX_FIELD_PROPERTIES, &b) != 0) return false;
  CopyPString(b.text, out->name);
  out->type = int16_t(b.long1);
  out->length = int16_t(b.long2);
  out->indexed = b.long3 != 0;
  out->flags = uint16_t(b.long4);
  return true;
}

int16_t FieldType(int16_t table, int16_t field) {
  EntryParamBlock b{};
  b.first = table;
  b.second = field;
  return CallHost(EX_FIELD_PROPERTIES, &b) != 0 ? int16_t(-1) : int16_t(b.long1);
}

void FieldReference(int16_t table, int16_t field, StringPtr out, int16_t* type) {
  BracketedTableName(table, out);
  EntryParamBlock b{};
  b.first = table;
  b.second = field;
  if (CallHost(EX_FIELD_PROPERTIES, &b) != 0) {
    b.text[0] = 0;
    b.long1 = -1;
  }
  AppendPString(out, b.text);
  if (type) *type = int16_t(b.long1);
}

void FindName(ConstStringPtr name, int16_t* table, int16_t* field) {
  EntryParamBlock b{};
  CopyPString(name, b.text);
  // Zero for both numbers means that the name is no field; AddQueryColumn tests for this to fall
  // back to a variable.
  if (CallHost(EX_FIELD_FROM_NAME, &b) != 0) b.first = b.second = 0;
  *table = b.first;
  *field = b.second;
}

int16_t GetField(int16_t table, int16_t field, EntryParamBlock* block) {
  block->first = table;
  block->second = field;
  return CallHost(EX_FIELD_GET, block);
}

int16_t SetField(int16_t table, int16_t field, EntryParamBlock* block) {
  block->first = table;
  block->second = field;
  return CallHost(EX_FIELD_SET, block);
}

Handle FieldPicture(int16_t table, int16_t field) {
  const int16_t type = FieldType(table, field);
  EntryParamBlock b{};
  if (GetField(table, field, &b) != 0) return nullptr;
  if (type == kFieldPicture || type == kFieldBlob) return b.data;
  // The handle from GetField is owned here, so data of an unwanted type has to be freed before
  // null is answered; FieldText does the same.
  if (b.data) FreeHandle(b.data);
  return nullptr;
}

Handle FieldText(int16_t table, int16_t field, int32_t* length) {
  const int16_t type = FieldType(table, field);
  EntryParamBlock b{};
  *length = 0;
  if (GetField(table, field, &b) != 0) return nullptr;
  if (type == kFieldText) {
    *length = b.data ? b.dataSize : 0;
    return b.data;
  }
  if (b.data) FreeHandle(b.data);
  return nullptr;
}

bool CreateRecord(int16_t table) {
  EntryParamBlock b{};
  b.first = table;
  return CallHost(EX_RECORD_CREATE, &b) != 0;
}

bool SaveRecord(int16_t table) {
  EntryParamBlock b{};
  b.first = table;
  return CallHost(EX_RECORD_SAVE, &b) != 0;
}

int16_t GetValue(ConstStringPtr name, TaggedValue* value) {
  EntryParamBlock b{};
  // The value is made undefined before the call so that the caller can pass it to ReleaseValue
  // even when the host refused and wrote nothing.
  std::memset(value, 0, sizeof *value);
  value->tag = kTagUndefined;
  const int16_t code = NameCode(name, EX_VALUE_GET, EX_VALUE_GET_TOKENIZED, b.text);
  b.handle = value;
  return CallHost(code, &b);
}

int16_t SetValue(ConstStringPtr name, const TaggedValue* value) {
  EntryParamBlock b{};
  const int16_t code = NameCode(name, EX_VALUE_SET, EX_VALUE_SET_TOKENIZED, b.text);
  b.handle = const_cast<TaggedValue*>(value);
  b.convert = 1;
  return CallHost(code, &b);
}

uint8_t ValueType(ConstStringPtr name) {
  TaggedValue v;
  const int16_t err = GetValue(name, &v);
  const uint8_t tag = err != 0 ? kTagUndefined : v.tag;
  ReleaseValue(&v);
  return tag;
}

void SetOK(int32_t value) {
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, value);
  SetValue(reinterpret_cast<ConstStringPtr>("\x02OK"), &v);
}

void ReleaseValue(TaggedValue* v) {
  switch (v->tag) {
    case kTagText:
      if (Handle h = ValueTextHandle(v)) FreeHandle(h);
      break;
    case kTagPicture:
    case kTagBlob:
      if (Handle h = ValueDataHandle(v)) FreeHandle(h);
      break;
    case kTagPointer:
      if (Handle h = ValuePointerHandle(v)) FreeHandle(h);
      break;
    default:
      if (v->tag >= kTagArray2D && v->tag <= kTagBooleanArray) FreeElementHandles(v);
      break;
  }
  // Wiping the value drops the freed handles, so a second release finds nothing to free.
  std::memset(v, 0, sizeof *v);
  v->tag = kTagUndefined;
}

int32_t ElementSize(const TaggedValue* array) {
  switch (array->tag) {
    case kTagRealArray: return RealSize();
    case kTagIntegerArray: return 2;
    case kTagLongintArray: return 4;
    case kTagDateArray: return kDateElementSize;
    case kTagTextArray: return kTextElementSize;
    case kTagPictureArray: return kPictureElementSize;
    case kTagFixedStringArray: {
      Handle elements = ValueArrayElements(array);
      if (elements == nullptr || HandleByteSize(elements) < 2) return 0;
      uint16_t size;
      // A fixed-string array starts with a 2-byte word giving the size of one element, length byte
      // included; the elements follow it.
      std::memcpy(&size, *elements, 2);
      return size;
    }
    // Booleans are packed eight to a byte; the 1 only marks the value as an array, and
    // AppendToArray works out the bits itself.
    case kTagBooleanArray: return 1;
    default: return 0;
  }
}

namespace {

void FreeElementValue(TaggedValue* element) { ReleaseValue(element); }

}  // namespace

// Works on a copy of the array: read it, grow its block, write the element, assign it back,
// release the copy. The element is used up on every path, failures included, so the caller must
// not use its handles afterwards.
OSErr AppendToArray(ConstStringPtr name, TaggedValue* element) {
  TaggedValue array;
  if (GetValue(name, &array) != 0 || ElementSize(&array) == 0 || ValueArrayElements(&array) == nullptr) {
    ReleaseValue(&array);
    FreeElementValue(element);
    return kErrNotAnArrayStorage;
  }
  const int32_t size = ElementSize(&array);
  // The new count is also the new element's index, because element 0 exists besides the counted
  // ones. A longint array of 3 gives count 4, needs (4 + 1) * 4 = 20 bytes and writes at offset
  // 16. Fixed strings of 20 bytes would need 2 + 5 * 20 = 102 bytes and write at 82. For booleans
  // a count of 8 means bits 0 to 8, so (8 + 8) / 8 = 2 bytes.
  const int32_t count = ValueArrayCount(&array) + 1;
  Handle elements = ValueArrayElements(&array);
  const bool strings = array.tag == kTagFixedStringArray;
  const bool bits = array.tag == kTagBooleanArray;
  const int32_t bytes = bits ? (count + 8) / 8 : (strings ? 2 : 0) + (count + 1) * size;
  if (HandleByteSize(elements) < bytes) ResizeHandle(elements, bytes);
  if (LastMemoryError() != 0 || HandleByteSize(elements) < bytes) {
    ReleaseValue(&array);
    FreeElementValue(element);
    return kErrArrayMemory;
  }
  uint8_t* at = reinterpret_cast<uint8_t*>(*elements) + (strings ? 2 : 0) + (bits ? 0 : count * size);
  switch (array.tag) {
    case kTagRealArray: {
      double x = ValueAsNumber(element);
      std::memcpy(at, &x, 8);
      break;
    }
    case kTagIntegerArray: {
      const int16_t x = int16_t(ValueAsNumber(element));
      std::memcpy(at, &x, 2);
      break;
    }
    case kTagLongintArray: {
      const int32_t x = int32_t(ValueAsNumber(element));
      std::memcpy(at, &x, 4);
      break;
    }
    case kTagDateArray: {
      DateRec d = element->tag == kTagDate ? ValueDate(element) : DateRec{};
      std::memcpy(at, &d, kDateElementSize);
      break;
    }
    case kTagTextArray:
      if (element->tag == kTagText) {
        SetTextElement(at, ValueTextLength(element), ValueTextHandle(element));
        // The array now holds the text handle. Clearing it in the element keeps the
        // FreeElementValue below from freeing it, and the picture case does the same with its
        // handle.
        SetValueTextHandle(element, nullptr);
      } else {
        Handle h = nullptr;
        uint16_t n = 0;
        if (element->tag == kTagAlpha && ValueString(element)[0] > 0) {
          n = ValueString(element)[0];
          h = AllocHandle(n);
          if (h) std::memcpy(*h, ValueString(element) + 1, n);
          else n = 0;
        }
        SetTextElement(at, n, h);
      }
      break;
    case kTagPictureArray: {
      Handle h = element->tag == kTagPicture || element->tag == kTagBlob ? ValueDataHandle(element) : nullptr;
      SetValueDataHandle(element, nullptr);
      std::memcpy(at, &h, sizeof h);
      break;
    }
    case kTagFixedStringArray: {
      Str255 s = {0};
      if (element->tag == kTagAlpha || element->tag == kTagFixedString) CopyPString(ValueString(element), s);
      // One byte of the element is the length, so a size of 20 keeps at most 19 characters. The
      // zero fill clears what follows a shorter string.
      if (s[0] > size - 1) s[0] = uint8_t(size - 1);
      std::memset(at, 0, size_t(size));
      std::memcpy(at, s, size_t(s[0]) + 1);
      break;
    }
    case kTagBooleanArray: {
      // Element 10 lands in byte 1 as bit 2. The other bits of that byte belong to neighbouring
      // elements and are kept.
      uint8_t* byte = reinterpret_cast<uint8_t*>(*elements) + count / 8;
      const uint8_t bit = uint8_t(1u << (count % 8));
      const bool on = element->tag == kTagBoolean ? ValueBoolean(element) != 0 : ValueAsNumber(element) != 0;
      if (on) *byte = uint8_t(*byte | bit);
      else *byte = uint8_t(*byte & ~bit);
      break;
    }
    default: break;
  }
  FreeElementValue(element);
  // The count must be raised before SetValue, since the host receives the array as this value
  // describes it.
  SetValueArrayCount(&array, count);
  const int16_t err = SetValue(name, &array);
  ReleaseValue(&array);
  return err == 0 ? int16_t(0) : kErrNotAnArrayStorage;
}

int32_t CurrentProcess() {
  EntryParamBlock b{};
  if (CallHost(EX_PROCESS_CURRENT, &b) != 0) return 0;
  return int32_t(b.long1);
}

void GiveWay() {
  if (HostVersion() < 1280) return;
  EntryParamBlock b{};
  // Without the turn the fetch only keeps the processor a little longer.
  (void)CallHost(EX_PROCESS_SCHEDULE, &b);
}

int16_t FindMethod(ConstStringPtr name) {
  EntryParamBlock b{};
  CopyPString(name, b.text);
  if (CallHost(EX_METHOD_FIND, &b) != 0) return 0;
  return int16_t(b.long1);
}

// The four working-set calls follow an order: create the set, add each saved record, use the set
// as the selection, then clear it. FetchQueryRows runs them that way.
OSErr CreateWorkingSet(int16_t table) {
  EntryParamBlock b{};
  b.first = table;
  CopyPString(kWorkingSetName, b.text);
  return CallHost(EX_SET_CREATE, &b);
}

OSErr AddToWorkingSet(int16_t table, int32_t* record) {
  EntryParamBlock b{};
  b.first = table;
  CopyPString(kWorkingSetName, b.text);
  b.handle = record;
  return CallHost(EX_SET_ADD_RECORD, &b);
}

OSErr UseWorkingSet(int16_t table) {
  EntryParamBlock b{};
  b.first = table;
  CopyPString(kWorkingSetName, b.text);
  return CallHost(EX_SET_USE, &b);
}

OSErr ClearWorkingSet(int16_t table) {
  EntryParamBlock b{};
  b.first = table;
  CopyPString(kWorkingSetName, b.text);
  return CallHost(EX_SET_CLEAR, &b);
}

void NumberText(uint8_t fieldType, double value, StringPtr out) {
  EntryParamBlock b{};
  b.long1 = fieldType;
  if (fieldType == kFieldReal) b.value.real = value;
  else if (fieldType == kFieldInteger) b.shortValue = int16_t(value);
  else b.objectValue = int32_t(value);
  if (CallHost(EX_VALUE_TO_TEXT, &b) != 0) {
    // Fallback without the host: the cast drops the fraction, so 3.75 gives 3.
    NumberToPString(int64_t(value), out);
    return;
  }
  const uint8_t n = b.text2[0] > 81 ? 81 : b.text2[0];
  BytesToPString(b.text2 + 1, n, out);
}

}  // namespace qzodbc
