#include "impexp/runs/import_export_column.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "impexp/formats/import_export_format.h"
#include "impexp/runs/import_export_settings.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// The nearest longint; a number beyond the 32-bit range stands at its end
// (casting it would be undefined), and one that is not a number is 0.
int32_t RoundToLongint(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return int32_t(x < 0 ? x - 0.5 : x + 0.5);
}

}  // namespace

namespace {

// Items 7 and 8 of this list: the default texts of true and false.
constexpr int16_t kBooleanTextsList = 50;
// A date written without a date format keeps its century.
constexpr int16_t kFullYearDateFormat = 7;

void CopyPString(StringPtr to, ConstStringPtr from) { std::memcpy(to, from, size_t(from[0]) + 1); }

void TerminateText(StringPtr text) {
  if (text[0] < 255) text[text[0] + 1] = 0;
}

// The array kind the column keeps for values of a field type.
uint8_t ColumnArrayKind(uint8_t fieldType) {
  switch (fieldType) {
    case kFieldAlpha: case kFieldText: return kTagText;
    case kFieldInteger64: return kTagReal;
    default: return ValueTagOfFieldType(fieldType);
  }
}

// A text of digits after an optional "-", with a "." and more digits or
// not, 18 digits at most and not "-0": read as TextToReal reads it (to the
// bit) but without its copies of the text: most numbers an import reads are
// such. The digits make an exact 64-bit integer and a power of ten up to
// 10^18 is exact in the extended type, so their quotient is the correctly
// rounded value strtold gives for the text, rounded to a double the same way.
bool PlainNumber(ConstStringPtr text, double* x) {
  const int32_t length = text[0];
  const bool negative = length > 0 && text[1] == '-';
  int32_t i = negative ? 2 : 1;
  uint64_t value = 0;
  int32_t digits = 0, fraction = 0;
  bool point = false;
  for (; i <= length; ++i) {
    const uint8_t c = text[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 18) return false;
      value = value * 10 + uint64_t(c - '0');
      if (point) ++fraction;
    } else if (c == '.' && !point && digits > 0) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || (point && fraction == 0)) return false;
  if (negative && value == 0) return false;  // as TextToReal reads "-0"
  if (fraction == 0) {
    *x = negative ? -double(value) : double(value);
    return true;
  }
  long double scale = 1;
  for (int32_t k = 0; k < fraction; ++k) scale *= 10;
  const long double magnitude = static_cast<long double>(value) / scale;
  *x = double(negative ? -magnitude : magnitude);
  return true;
}

// The kinds GetValueText writes from a number, a date or a boolean.
bool IsScalarKind(uint8_t kind) {
  switch (kind) {
    case kFieldReal: case kFieldDate: case kFieldBoolean: case kFieldInteger: case kFieldLongint:
    case kFieldTime: case kFieldInteger64: return true;
    default: return false;
  }
}

// A boolean display format splits at ";" into its true and false texts.
bool SplitBooleanFormat(ConstStringPtr format, StringPtr trueText, StringPtr falseText) {
  for (int32_t i = 1; i <= format[0]; ++i) {
    if (format[i] != ';') continue;
    trueText[0] = uint8_t(i - 1);
    std::memcpy(trueText + 1, format + 1, size_t(i - 1));
    falseText[0] = uint8_t(format[0] - i);
    std::memcpy(falseText + 1, format + i + 1, falseText[0]);
    return true;
  }
  return false;
}

}  // namespace

uint8_t ValueTagOfFieldType(uint8_t fieldType) {
  switch (fieldType) {
    case kFieldPicture: return kTagPicture;
    case kFieldBlob: return kTagBlob;
    default: return fieldType;
  }
}

void DeleteColumnList(ImportExportColumn* head) {
  while (head) {
    ImportExportColumn* next = head->next;
    delete head;
    head = next;
  }
}

// --- ColumnSource -------------------------------------------------------------

ColumnSource::ColumnSource(int16_t t, int16_t f, ConstStringPtr n) : table(t), field(f) {
  name[0] = 0;
  if (n) CopyPString(name, n);
}

ColumnSource* ColumnSource::Clone() const { return new (std::nothrow) ColumnSource(table, field, name); }

void ColumnSource::GetSourceField(int16_t* t, int16_t* f, StringPtr n) const {
  *t = table;
  *f = field;
  if (n) CopyPString(n, name);
}

uint8_t ColumnSource::SourceFieldType() const {
  if (!IsField()) return kFieldAlpha;
  Handle d = TableDescriptorOf(table);
  return d && field <= DescriptorFieldCount(d) ? FieldTypeOf(d, field) : uint8_t(kFieldAlpha);
}

void ColumnSource::GetName(StringPtr out, bool withTable, bool) const {
  out[0] = 0;
  if (!IsField()) {
    CopyPString(out, name);
    return;
  }
  Handle d = TableDescriptorOf(table);
  if (!d || field > DescriptorFieldCount(d)) return;
  if (withTable) {
    Str255 tableName;
    TableName(table, tableName);
    out[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(out + 1), 255, "[%.*s]", int(tableName[0]),
                                   reinterpret_cast<const char*>(tableName + 1)));
  }
  const uint8_t* fieldName = reinterpret_cast<const uint8_t*>(*d) + FieldOffset(field) + kFieldName;
  int32_t n = fieldName[0];
  if (n > 31) n = 31;
  if (out[0] + n > 255) n = 255 - out[0];
  std::memcpy(out + 1 + out[0], fieldName + 1, size_t(n));
  out[0] = uint8_t(out[0] + n);
}

// --- ImportExportColumn -------------------------------------------------------

ImportExportColumn::ImportExportColumn(ImportExportFormat* f, uint8_t t, ConstStringPtr n, bool imp)
    : format(f), type(t), importing(imp ? 1 : 0) {
  MakeUndefinedValue(&values);
  if (n) CopyPString(name, n);
}

ImportExportColumn::ImportExportColumn(ImportExportFormat* f, const ColumnSource& s)
    : format(f), importing(0) {
  MakeUndefinedValue(&values);
  source = s.Clone();
  type = s.SourceFieldType();
  width = ExportWidth();
}

ImportExportColumn::~ImportExportColumn() {
  ClearValue(&values);
  delete source;
}

int16_t ImportExportColumn::ExportWidth() const {
  switch (type) {
    case kFieldAlpha: case kTagFixedString:
      if (source && source->IsField()) {
        Handle d = TableDescriptorOf(source->table);
        if (d) return FieldGet16(d, source->field, kFieldAlphaLength);
      }
      return 80;
    case kFieldReal: return 16;
    case kFieldText: return 80;
    case kFieldDate: case kFieldTime: return 8;
    case kFieldBoolean: case kFieldInteger: case kFieldLongint: case kFieldInteger64: return 10;
    default: return 0;
  }
}

void ImportExportColumn::SetSource(const ColumnSource* s, bool clearValues) {
  delete source;
  source = s ? s->Clone() : nullptr;
  if (!importing) {
    if (source) type = source->SourceFieldType();
  } else if (clearValues) {
    ResetValues();
  }
}

void ImportExportColumn::ResetValues() {
  ClearValue(&values);
  MakeUndefinedValue(&values);
  filledCount = kColumnArraySize;
}

void ImportExportColumn::RecycleValues() {
  const bool kept = !importing && source && source->IsField() &&
                    values.tag == ArrayTagForKind(ColumnArrayKind(source->SourceFieldType()), 0, kTagUndefined) &&
                    ValueArrayCount(&values) == kColumnArraySize;
  if (!kept) return ResetValues();
  filledCount = kColumnArraySize;
}

void ImportExportColumn::EmptyElement(int32_t index) {
  if (!IsArrayTag(values.tag) || index < 0 || index >= ValueArrayCount(&values)) return;
  if (values.tag == kTagBooleanArray) return SetElementBit(&values, index + 1, false);
  uint8_t* element = ElementAddress(&values, index + 1);
  if (!element) return;
  ReleaseElement(values.tag, element);
  std::memset(element, 0, size_t(ElementSizeOf(&values)));
}

// The element ends as SetArrayElement would leave it (a copy of the whole
// text handle with the value's length, or of the alpha's bytes; no handle
// for an alpha that is empty or a text without one), without freeing and
// allocating a handle per value.
bool ImportExportColumn::StoreTextElement(int32_t index, const TaggedValue* value) {
  if (values.tag != kTagTextArray || (value->tag != kTagText && value->tag != kTagAlpha)) return false;
  uint8_t* element = index >= 0 && index < ValueArrayCount(&values) ? ElementAddress(&values, index + 1) : nullptr;
  if (!element) return false;
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
  uint16_t length = 0;
  if (value->tag == kTagAlpha) {
    ConstStringPtr s = ValueString(value);
    bytes = s + 1;
    size = s[0];
    length = s[0];
  } else if (Handle h = ValueTextHandle(value)) {
    if (!*h) return false;  // an emptied handle: the copy's own rules
    bytes = reinterpret_cast<const uint8_t*>(*h);
    size = HandleByteSize(h);
    length = ValueTextLength(value);
  }
  Handle held = TextElementHandle(element);
  const bool none = value->tag == kTagAlpha ? size == 0 : bytes == nullptr;
  if (none) {
    FreeHandle(held);
    SetTextElement(element, 0, nullptr);
    return true;
  }
  if (held) {
    ResizeHandle(held, size);
    if (LastMemoryError() != 0) return false;
  } else {
    held = AllocHandle(size);
    if (!held) return false;
  }
  if (size > 0) std::memcpy(*held, bytes, size_t(size));
  SetTextElement(element, length, held);
  return true;
}

// The value kind of the elements of the arrays of numbers, dates and
// booleans that the columns make; kTagUndefined for any other array.
uint8_t ImportExportColumn::ScalarKind() const {
  switch (values.tag) {
    case kTagRealArray: return kTagReal;
    case kTagIntegerArray: return kTagInteger;
    case kTagLongintArray: return kTagLongint;
    case kTagDateArray: return kTagDate;
    case kTagBooleanArray: return kTagBoolean;
    default: return kTagUndefined;
  }
}

// Element index as GetArrayElement reads it, for the arrays of ScalarKind.
bool ImportExportColumn::ScalarElement(int32_t index, TaggedValue* value) const {
  const uint8_t kind = ScalarKind();
  if (kind == kTagUndefined || index < 0 || index >= ValueArrayCount(&values)) return false;
  MakeUndefinedValue(value);
  value->tag = kind;
  if (kind == kTagBoolean) {
    SetValueBoolean(value, GetElementBit(&values, index + 1) ? 1 : 0);
    return true;
  }
  const uint8_t* element = ElementAddress(&values, index + 1);
  if (!element) return false;
  std::memcpy(value->payload, element, size_t(ElementSizeOf(&values)));
  return true;
}

// A value of ScalarKind into element index, copied as SetArrayElement
// copies it; false for any other value (nothing changed).
bool ImportExportColumn::StoreScalarElement(int32_t index, const TaggedValue* value) {
  const uint8_t kind = ScalarKind();
  if (kind == kTagUndefined || value->tag != kind || index < 0 || index >= ValueArrayCount(&values)) return false;
  if (kind == kTagBoolean) {
    SetElementBit(&values, index + 1, ValueBoolean(value) != 0);
    return true;
  }
  uint8_t* element = ElementAddress(&values, index + 1);
  if (!element) return false;
  std::memcpy(element, value->payload, size_t(ElementSizeOf(&values)));
  return true;
}

// The column's texts of true and false: its display format's, else the
// program's (read once per column: the run asks for them per value).
void ImportExportColumn::BooleanTexts(StringPtr trueText, StringPtr falseText) const {
  if (SplitBooleanFormat(displayFormat, trueText, falseText)) return;
  if (!booleanTextsRead_) {
    GetIndexedString(trueText_, kBooleanTextsList, 7);
    GetIndexedString(falseText_, kBooleanTextsList, 8);
    booleanTextsRead_ = true;
  }
  CopyPString(trueText, trueText_);
  CopyPString(falseText, falseText_);
}

bool ImportExportColumn::MakeArray(uint8_t fieldType) {
  if (IsArrayTag(values.tag)) return true;
  return DeclareArray(&values, ColumnArrayKind(fieldType), kColumnArraySize, true, 0);
}

void ImportExportColumn::GetValue(TaggedValue* value, int32_t i) const {
  if (!IsArrayTag(values.tag) || i < 0 || i >= ValueArrayCount(&values)) {
    MakeUndefinedValue(value);
    return;
  }
  GetArrayElement(&values, i + 1, -1, value);
}

void ImportExportColumn::GetName(StringPtr out) const {
  out[0] = 0;
  if (source) source->GetName(out, false, false);
}

int16_t ImportExportColumn::Decimals() const {
  if (type != kFieldReal) return 0;
  int16_t n = 0;
  bool after = false;
  for (int32_t i = 1; i <= displayFormat[0]; ++i) {
    uint8_t c = displayFormat[i];
    if (c == '.' || c == ',') after = true;
    else if (after && (c == '#' || c == '0' || c == '^')) ++n;
  }
  return n;
}

void ImportExportColumn::GetValueText(StringPtr text, int32_t i, Handle* handle, int32_t* length, bool raw,
                                      bool withPictures) const {
  text[0] = 0;
  text[1] = 0;
  if (handle) *handle = nullptr;
  if (length) *length = 0;
  if (!IsArrayTag(values.tag) || i < 0 || i >= filledCount || i >= ValueArrayCount(&values)) return;
  uint8_t kind = raw ? uint8_t(kFieldAlpha) : type;
  if (!raw && type == kFieldText && values.tag == kTagTextArray) {
    // The whole text, borrowed from the array: no cut at 255 characters.
    const uint8_t* element = reinterpret_cast<const uint8_t*>(*ValueArrayElements(&values)) +
                             int32_t(i + 1) * kTextElementSize;
    const Handle h = TextElementHandle(element);
    if (handle) *handle = h;
    if (length) {
      // A length of 0xFFFF stands for a text of 32768 bytes or more: the
      // handle's size is the text's. No length reaches past the handle.
      const int32_t held = h && *h ? HandleByteSize(h) : 0;
      const int32_t n = TextElementLength(element);
      *length = n == 0xFFFF || n > held ? held : n;
    }
    return;
  }
  if ((type == kFieldPicture || type == kFieldBlob) && !withPictures) return;
  if (values.tag == kTagTextArray && !IsScalarKind(kind)) {
    // At most 255 bytes of the element, read where it lies.
    const uint8_t* element = ElementAddress(&values, i + 1);
    const Handle h = element ? TextElementHandle(element) : nullptr;
    int32_t n = h && *h ? std::min<int32_t>(TextElementLength(element), HandleByteSize(h)) : 0;
    if (n > 255) n = 255;
    if (n > 0) std::memcpy(text + 1, *h, size_t(n));
    text[0] = uint8_t(n);
    TerminateText(text);
    return;
  }
  TaggedValue v;
  const bool scalar = ScalarElement(i, &v);  // owns nothing: no ClearValue
  if (!scalar) GetArrayElement(&values, i + 1, -1, &v);
  uint8_t buffer[kRealTextBytes];
  switch (kind) {
    case kFieldReal: {
      double x = ValueAsNumber(&v);
      RealToText(&x, buffer, 1);
      CopyPString(text, buffer);
      break;
    }
    case kFieldDate: {
      DateRec date = ValueDate(&v);
      if (!IsNullDate(&date)) DateToText(&date, text, dateTimeFormat ? dateTimeFormat : kFullYearDateFormat);
      break;
    }
    case kFieldBoolean: {
      Str255 yes, no;
      BooleanTexts(yes, no);
      CopyPString(text, ValueBoolean(&v) ? yes : no);
      break;
    }
    case kFieldInteger: case kFieldLongint: LongToPStr(int32_t(ValueAsNumber(&v)), text); break;
    case kFieldTime: TimeToText(ValueTime(&v), text, dateTimeFormat); break;
    case kFieldInteger64: {
      double x = ValueAsNumber(&v);
      text[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(text + 1), 254, "%lld", static_cast<long long>(x)));
      break;
    }
    default:
      if (v.tag == kTagText || v.tag == kTagAlpha || v.tag == kTagFixedString) GetValueString(&v, text);
      break;
  }
  if (!scalar) ClearValue(&v);
  TerminateText(text);
}

void ImportExportColumn::GetPaddedText(StringPtr text, int32_t i, bool raw, int32_t* length, bool withPictures) const {
  Handle handle = nullptr;
  int32_t handleLength = 0;
  GetValueText(text, i, &handle, &handleLength, raw, withPictures);
  if (length) *length = handle ? handleLength : text[0];
  if (handle || width <= 0) return;
  if (text[0] >= width) {
    text[0] = uint8_t(width > 255 ? 255 : width);
  } else {
    const ImportExportSettings* s = format ? format->settings : nullptr;
    uint8_t alphaPad = s ? s->alphaPad[0] : ' ', numberPad = s ? s->numberPad[0] : ' ',
            datePad = s ? s->datePad[0] : ' ';
    int32_t pad = (width > 255 ? 255 : width) - text[0];
    Str255 out;
    switch (type) {
      case kFieldAlpha: case kTagFixedString: case kFieldBoolean: case kFieldText:
        std::memset(text + 1 + text[0], alphaPad, size_t(pad));
        text[0] = uint8_t(text[0] + pad);
        break;
      case kFieldReal: case kFieldInteger: case kFieldLongint: case kFieldInteger64:
      case kFieldDate: case kFieldTime:
        out[0] = uint8_t(pad + text[0]);
        std::memset(out + 1, (type == kFieldDate || type == kFieldTime) ? datePad : numberPad, size_t(pad));
        std::memcpy(out + 1 + pad, text + 1, text[0]);
        CopyPString(text, out);
        break;
      default: break;
    }
  }
  if (length) *length = text[0];
  TerminateText(text);
}

bool ImportExportColumn::IsTrueText(ConstStringPtr text) const {
  if (!source || source->SourceFieldType() != kFieldBoolean) return false;
  Str255 yes, no;
  if (!SplitBooleanFormat(displayFormat, yes, no)) {
    if (displayFormat[0]) CopyPString(yes, displayFormat);
    else BooleanTexts(yes, no);
  }
  return yes[0] == text[0] && std::memcmp(yes + 1, text + 1, text[0]) == 0;
}

void ImportExportColumn::StoreText(const uint8_t* bytes, int32_t length, int32_t index, bool raw) {
  if (!importing || !source || index < 0 || index >= kColumnArraySize) return;
  uint8_t fieldType = raw ? uint8_t(kFieldAlpha) : source->SourceFieldType();
  if (!MakeArray(fieldType)) return;
  Str255 text;
  text[0] = uint8_t(length > 255 ? 255 : length);
  std::memcpy(text + 1, bytes, text[0]);
  TaggedValue v;
  MakeUndefinedValue(&v);
  switch (fieldType) {
    case kFieldAlpha: case kFieldText:
      SetValueTextBytes(&v, bytes, length);
      // The text's handle becomes the element's: no copy per value.
      if (values.tag == kTagTextArray) return StoreTextHandle(ValueTextHandle(&v), ValueTextLength(&v), index, raw);
      break;
    case kFieldReal: case kFieldInteger: case kFieldLongint: case kFieldInteger64: {
      // The last non-digit "." or "," is the decimal separator, whatever
      // the system's: 3,5 reads 3.5.
      int32_t at = text[0];
      while (at >= 1 && text[at] >= '0' && text[at] <= '9') --at;
      if (at >= 1 && text[at] == ',') text[at] = '.';
      double x = 0;
      if (!PlainNumber(text, &x)) TextToReal(text, &x, 1);
      if (fieldType == kFieldReal || fieldType == kFieldInteger64) MakeRealValue(&v, x);
      else MakeLongintValue(&v, RoundToLongint(x));
      break;
    }
    case kFieldDate: {
      DateRec date = {0, 0, 0};
      TextToDate(text, &date);
      MakeDateValue(&v, date);
      break;
    }
    case kFieldTime: {
      int32_t seconds = 0;
      TextToTime(text, &seconds);
      MakeTimeValue(&v, seconds);
      break;
    }
    case kFieldBoolean: {
      if (IsTrueText(text)) {
        MakeBooleanValue(&v, true);
      } else {
        if (!languageTrueWordRead_) {
          GetIndexedString(languageTrueWord_, LanguageWordList, kTrueWordIndex);
          languageTrueWordRead_ = true;
        }
        MakeBooleanValue(&v, TextIsTrueWord(text, languageTrueWord_) != 0);
      }
      break;
    }
    default: return;  // pictures and BLOBs do not come from text
  }
  // A number, date or boolean of the array's own kind is copied in place.
  if (!StoreScalarElement(index, &v)) SetArrayElement(&values, index + 1, -1, &v);
  ClearValue(&v);
}

void ImportExportColumn::StoreValue(const TaggedValue* value, int32_t index) {
  if (!importing || index < 0 || index >= kColumnArraySize) return;
  if (!IsArrayTag(values.tag) &&
      !DeclareArray(&values, value->tag == kTagAlpha ? kTagText : value->tag, kColumnArraySize, true, 0))
    return;
  SetArrayElement(&values, index + 1, -1, value);
}

void ImportExportColumn::StoreTextHandle(Handle handle, int32_t length, int32_t index, bool raw) {
  if (!importing || !source || index < 0 || index >= kColumnArraySize) {
    FreeHandle(handle);
    return;
  }
  uint8_t fieldType = raw ? uint8_t(kFieldAlpha) : source->SourceFieldType();
  if ((fieldType != kFieldText && fieldType != kFieldAlpha) || !MakeArray(fieldType) ||
      values.tag != kTagTextArray) {
    FreeHandle(handle);
    return;
  }
  uint8_t* element = reinterpret_cast<uint8_t*>(*ValueArrayElements(&values)) + int32_t(index + 1) * kTextElementSize;
  FreeHandle(TextElementHandle(element));
  SetTextElement(element, uint16_t(length > 65535 ? 65535 : length), handle);
}

void ImportExportColumn::TakeFromRecord(int16_t table, int32_t index) {
  if (!source || index < 0 || index >= kColumnArraySize) return;
  TaggedValue v;
  if (source->IsField()) {
    TableState* state = CurrentTableState(source->table);
    Handle d = TableDescriptorOf(source->table);
    if (!state || !state->recordBuffer || !d || GetFieldValue(d, state->recordBuffer, source->field, &v) != 0)
      return EmptyElement(index);
    if (!IsArrayTag(values.tag) && !MakeArray(source->SourceFieldType())) return;
    // The value shares the record's handles: the array takes a copy.
    if (!StoreScalarElement(index, &v) && !StoreTextElement(index, &v) &&
        SetArrayElement(&values, index + 1, -1, &v) != 0)
      EmptyElement(index);
    return;
  }
  GetProcessVariable(source->name, &v);
  if (v.tag == kTagUndefined) return;
  if (!IsArrayTag(values.tag) &&
      !DeclareArray(&values, v.tag == kTagAlpha ? kTagText : v.tag, kColumnArraySize, true, 0))
    return;
  SetArrayElement(&values, index + 1, -1, &v);
}

OSErr ImportExportColumn::StoreElementIntoField(int16_t table, int16_t field, int32_t index, bool keepValue) {
  TableState* state = CurrentTableState(table);
  Handle d = TableDescriptorOf(table);
  if (!state || !state->recordBuffer || !d) return -50;
  // Settings from a BLOB may name a field the table does not have.
  if (field < 1 || field > DescriptorFieldCount(d)) return -50;
  if (!IsArrayTag(values.tag) || index < 0 || index >= filledCount || index >= ValueArrayCount(&values)) return 0;
  uint8_t fieldType = FieldTypeOf(d, field);
  const bool handleField = fieldType == kFieldText || fieldType == kFieldPicture || fieldType == kFieldBlob;
  // The record is new: nothing to keep a before-copy of (a negative field
  // number tells the engine so).
  const int16_t newField = int16_t(-field);
  TaggedValue v;
  if (values.tag == kTagTextArray && !handleField) {
    // An alpha (or number, date...) field copies the text out of the value:
    // the element's own handle serves, and the element keeps it.
    uint8_t* element = reinterpret_cast<uint8_t*>(*ValueArrayElements(&values)) + int32_t(index + 1) * kTextElementSize;
    const Handle h = TextElementHandle(element);
    if (!h || *h) {
      MakeUndefinedValue(&v);
      v.tag = kTagText;
      SetValueTextLength(&v, h ? TextElementLength(element) : 0);
      SetValueTextHandle(&v, h);
      return SetFieldValue(d, state->recordBuffer, newField, &v);
    }
  }
  if (values.tag == kTagTextArray && fieldType == kFieldText && !keepValue) {
    // The handle moves into the field; the array's slot is emptied.
    uint8_t* element = reinterpret_cast<uint8_t*>(*ValueArrayElements(&values)) + int32_t(index + 1) * kTextElementSize;
    MakeUndefinedValue(&v);
    v.tag = kTagText;
    SetValueTextLength(&v, TextElementLength(element));
    SetValueTextHandle(&v, TextElementHandle(element));
    SetTextElement(element, 0, nullptr);
  } else {
    GetArrayElement(&values, index + 1, -1, &v);
  }
  TaggedValue old;
  Handle held = nullptr;
  if (handleField && GetFieldValue(d, state->recordBuffer, field, &old) == 0)
    held = fieldType == kFieldText ? ValueTextHandle(&old) : ValueDataHandle(&old);
  OSErr err = SetFieldValue(d, state->recordBuffer, newField, &v);
  if (err != 0) {
    ClearValue(&v);
    return err;
  }
  if (held && held != state->recordBuffer->handles[field - 1]) FreeHandle(held);
  // A handle value now belongs to the record; any other value is ours.
  if (!handleField) ClearValue(&v);
  return 0;
}
