/*
 * Translates field values between the record engine's forms and the bytes that requests and
 * replies carry. On the way out, EncodeValuesBlock writes a table of offsets and then the values,
 * which ValueAsText may first have turned into display texts. On the way in, DecodeFieldItems
 * checks items against the table's definition, and ApplyFieldItems then puts them into a record
 * image, relying on field numbers already checked. LoadedFieldBytes stands apart and gives a view
 * into a loaded record without copying.
 */
#include "network/requests/record_request_values.h"

#include <cstring>

#include "engine/engine.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/extended80.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "network/requests/login_requests.h"
#include "network/requests/record_requests.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

// Types with a 32-bit length in front. Alpha is tested before this at both uses, because its
// length is a single byte.
bool LengthPrefixed(uint8_t type) { return IsHandleFieldType(type); }

// Low byte first on any machine: 0x0141 is written as 41 01.
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

void AppendValue(const FieldValueRef& ref, std::vector<uint8_t>* out) {
  // One lasting empty vector, so that a null value can be read through the same reference without
  // a copy.
  static const std::vector<uint8_t> kEmpty;
  const std::vector<uint8_t>& bytes = ref.value ? ref.value->value : kEmpty;
  Put16(out, ref.type);
  if (ref.type == kFieldAlpha) {
    // Cuts longer texts to the limit DecodeFieldItems accepts: 95 characters go out as 80.
    const size_t n = bytes.size() < size_t(kAlphaMaxChars) ? bytes.size() : size_t(kAlphaMaxChars);
    out->push_back(uint8_t(n));
    out->insert(out->end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
  } else if (LengthPrefixed(ref.type)) {
    Put32(out, uint32_t(bytes.size()));
    out->insert(out->end(), bytes.begin(), bytes.end());
  } else {
    // A fixed size: an empty or odd value reads as zeros.
    const int16_t size = StoredFixedSize(ref.type);
    if (size > 0 && bytes.size() == size_t(size)) out->insert(out->end(), bytes.begin(), bytes.end());
    else if (size > 0) out->insert(out->end(), size_t(size), 0);
  }
}

}  // namespace

FieldBytes LoadedFieldBytes(const RecordBuffer* buffer, int16_t field) {
  if (!buffer || field < 1 || field > buffer->fieldCount) return {nullptr, 0};
  const uint8_t type = buffer->entries[field - 1].type;
  const uint8_t* slot = buffer->data + buffer->entries[field - 1].offset;
  Handle h = buffer->handles[field - 1];
  if (type == kFieldAlpha) {
    // An alpha's slot holds just its 16-bit length; the characters are in the handle. The length
    // is copied out because the slot need not be aligned.
    uint16_t length = 0;
    std::memcpy(&length, slot, 2);
    // A length greater than the handle's size counts as an empty value, so the view does not reach
    // past the handle.
    if (!h || length == 0 || length > HandleByteSize(h)) return {nullptr, 0};
    return {reinterpret_cast<const uint8_t*>(*h), length};
  }
  if (IsHandleFieldType(type)) {
    const int32_t size = h ? HandleByteSize(h) : 0;
    return size > 0 ? FieldBytes{reinterpret_cast<const uint8_t*>(*h), size} : FieldBytes{nullptr, 0};
  }
  if (type == kFieldSubtable) return {nullptr, 0};
  return {slot, FieldDataSize(type)};
}

bool ValueField(Handle descriptor, int16_t field) {
  return field >= 1 && field <= DescriptorFieldCount(descriptor) && FieldTypeOf(descriptor, field) != kFieldSubtable;
}

void EncodeValuesBlock(const std::vector<FieldValueRef>& values, std::vector<uint8_t>* block) {
  block->assign(values.size() * 4, 0);
  for (size_t i = 0; i < values.size(); ++i) {
    // Each offset is the block's size just before its value is appended. With two values the table
    // takes 8 bytes, so the first is at 8; if it is a longint (2 + 4 bytes), the second is at 14.
    // data() is asked for in each round because appending may move the block.
    StoreLE32(block->data() + 4 * i, uint32_t(block->size()));
    AppendValue(values[i], block);
  }
}

int16_t DecodeFieldItems(Handle descriptor, const uint8_t* bytes, int32_t length, std::vector<FieldValueItem>* items) {
  int32_t at = 0;
  while (at < length) {
    // An item's head is 4 bytes, of which the last is skipped. No bytes at all is a valid, empty
    // list; after an error the items decoded so far remain in the vector.
    if (length - at < 4) return kStatusBadBody;
    FieldValueItem item;
    item.field = int16_t(LoadLE16(bytes + at));
    item.type = bytes[at + 2];
    at += 4;
    if (!ValueField(descriptor, item.field)) return kStatusBadField;
    if (item.type != FieldTypeOf(descriptor, item.field)) return kStatusTypeMismatch;
    int32_t size = 0;
    if (item.type == kFieldAlpha) {
      if (at >= length || bytes[at] > kAlphaMaxChars) return kStatusBadBody;
      size = bytes[at++];
    } else if (LengthPrefixed(item.type)) {
      if (length - at < 4) return kStatusBadBody;
      const uint32_t n = LoadLE32(bytes + at);
      at += 4;
      // Compared unsigned before the conversion, so a length above the 32-bit signed range cannot
      // turn negative and pass.
      if (n > uint32_t(length - at)) return kStatusBadBody;
      size = int32_t(n);
    } else {
      size = StoredFixedSize(item.type);
      if (size < 0) return kStatusBadField;
    }
    if (size > length - at) return kStatusBadBody;
    item.value.assign(bytes + at, bytes + at + size);
    at += size;
    items->push_back(std::move(item));
  }
  return 0;
}

StoredField ValueAsText(const FieldValueRef& ref, ConstStringPtr format) {
  static const std::vector<uint8_t> kEmpty;
  const std::vector<uint8_t>& bytes = ref.value ? ref.value->value : kEmpty;
  // Numbers, dates and times are read only when the value has exactly its type's size. Otherwise a
  // number gives the empty text, and a date or time is written from zeros.
  const bool fixed = StoredFixedSize(ref.type) > 0 && bytes.size() == size_t(StoredFixedSize(ref.type));
  // A length byte followed by characters; the zeros make it the empty text for types that write
  // nothing.
  uint8_t text[256 + 8] = {};
  double number = 0;
  bool isNumber = fixed;
  switch (ref.type) {
    case kFieldAlpha:
    case kFieldText: {
      // 255 is the most that the length byte can express.
      const size_t n = bytes.size() < 255 ? bytes.size() : 255;
      text[0] = uint8_t(n);
      if (n) std::memcpy(text + 1, bytes.data(), n);
      if (format[0]) ApplyAlphaFormat(text, format);
      isNumber = false;
      break;
    }
    case kFieldReal:
      if (fixed) {
        Extended80 e;
        std::memcpy(e.bytes, bytes.data(), sizeof e.bytes);
        Extended80ToDouble(&e, &number);
      }
      break;
    case kFieldBoolean:
    case kFieldInteger:
      // Goes through int16_t to keep the sign: the bytes FF FF read as -1, not 65535.
      if (fixed) number = int16_t(LoadLE16(bytes.data()));
      break;
    case kFieldLongint:
      if (fixed) number = int32_t(LoadLE32(bytes.data()));
      break;
    case kFieldInteger64:
      if (fixed) number = double(int64_t(LoadLE64(bytes.data())));
      break;
    case kFieldDate: {
      DateRec date{};
      if (fixed) date = {int16_t(LoadLE16(bytes.data())), int16_t(LoadLE16(bytes.data() + 2)),
                         int16_t(LoadLE16(bytes.data() + 4))};
      DateToText(&date, text, 0);
      isNumber = false;
      break;
    }
    case kFieldTime:
      TimeToText(fixed ? int32_t(LoadLE32(bytes.data())) : 0, text, 0);
      isNumber = false;
      break;
    default:
      isNumber = false;
      break;
  }
  if (isNumber) {
    RealToText(&number, text, 0);
    if (format[0]) ApplyDisplayFormat(text, format);
  }
  // Applied after formatting, because the result travels as an alpha value and the format may have
  // lengthened it.
  const size_t n = text[0] < kAlphaMaxChars ? text[0] : size_t(kAlphaMaxChars);
  StoredField field;
  field.type = kFieldAlpha;
  field.value.assign(text + 1, text + 1 + n);
  return field;
}

void ApplyFieldItems(const std::vector<FieldValueItem>& items, StoredRecordImage* image) {
  for (const FieldValueItem& item : items) {
    // An image with fewer fields grows with empty ones up to this field. If a field comes twice,
    // the later item wins.
    if (size_t(item.field) > image->fields.size()) image->fields.resize(size_t(item.field));
    StoredField& field = image->fields[size_t(item.field - 1)];
    field.type = item.type;
    field.value = item.value;
    field.subrecords.clear();
  }
}
