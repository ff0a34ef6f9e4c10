/*
 * Turns record buffers into the stored byte form and back. Saving goes through an intermediate
 * image: ImageOf copies the fields, following subtables down, and the encoder writes the bytes.
 * Loading measures and validates the bytes first, then tries BuildDirect, which copies straight
 * into a new buffer; a form it declines is decoded to an image, and Build converts fields whose
 * stored type differs from the table's present one. Bad stored data is reported through Damaged,
 * while a lack of memory comes back as its own error.
 */
#include "engine/records/buffer_stored_form.h"

#include <cmath>
#include <cstring>

#include "engine/records/record_errors.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/text/extended80.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

uint8_t* Slot(const RecordBuffer* buffer, int16_t field) {
  return buffer->data + buffer->entries[field - 1].offset;
}
// A subtable's slot holds the pointer to its first subrecord, the head of a list linked by next.
// It is copied out bytewise, so the slot need not be aligned for a pointer.
RecordBuffer* FirstSubrecord(const RecordBuffer* buffer, int16_t field) {
  RecordBuffer* first = nullptr;
  std::memcpy(&first, Slot(buffer, field), sizeof(first));
  return first;
}
void TakeHandleBytes(Handle h, int32_t length, std::vector<uint8_t>* out) {
  if (!h || length <= 0) return out->clear();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  out->assign(p, p + length);
}

// Fails for a null buffer or for subrecords nested deeper than kMaxStoredDepth, leaving the image
// partly filled.
OSErr ImageOf(Handle descriptor, const RecordBuffer* buffer, int16_t depth, StoredRecordImage* image) {
  if (!buffer || depth > kMaxStoredDepth) return kRecordDamaged;
  // An image made before (WriteStoredRecord's own) keeps its vectors'
  // room: each field's value is written over, not allocated again.
  image->fields.resize(size_t(buffer->fieldCount));
  for (int16_t f = 1; f <= buffer->fieldCount; ++f) {
    StoredField& out = image->fields[size_t(f - 1)];
    uint8_t type = buffer->entries[f - 1].type;
    Handle h = buffer->handles[f - 1];
    out.type = type;
    // A reused image may still hold another record's subrecords. These go first, and each branch
    // below sets or clears the value, so nothing old is saved with this record.
    out.subrecords.clear();
    if (type == kFieldAlpha) {
      uint16_t length;
      std::memcpy(&length, Slot(buffer, f), 2);
      // An alpha's length is in its slot and its characters in the handle; a length greater than
      // the handle's size is stored as an empty value instead of reading past the block.
      TakeHandleBytes(h, h && length <= HandleByteSize(h) ? length : 0, &out.value);
    } else if (IsHandleFieldType(type)) {
      TakeHandleBytes(h, h ? HandleByteSize(h) : 0, &out.value);
    } else if (type == kFieldSubtable) {
      out.value.clear();
      Handle sub = SubtableDescriptor(descriptor, f);
      for (RecordBuffer* s = FirstSubrecord(buffer, f); s; s = s->next) {
        out.subrecords.emplace_back();
        if (OSErr err = ImageOf(sub, s, int16_t(depth + 1), &out.subrecords.back())) return err;
      }
    } else {
      const uint8_t* p = Slot(buffer, f);
      out.value.assign(p, p + FieldDataSize(type));
    }
  }
  return 0;
}

bool IsNumberType(uint8_t type) {
  return type == kFieldReal || type == kFieldInteger || type == kFieldLongint || type == kFieldTime ||
         type == kFieldBoolean || type == kFieldInteger64;
}
bool IsCharacterType(uint8_t type) { return type == kFieldAlpha || type == kFieldText || type == kFieldHandle10; }

// Numbers pass through double on their way to another type, so a 64-bit integer beyond 2^53 may
// lose its lowest digits.
double StoredNumber(const StoredField& s) {
  if (s.type == kFieldReal) return s.AsReal();
  if (s.type == kFieldInteger64) return double(int64_t(LoadLE64(s.value.data())));
  return s.AsInt32();
}

// The stored value of another type in the field's type (sizes were checked by
// the form's validation).
StoredField Converted(const StoredField& s, uint8_t type, int16_t alphaLimit) {
  StoredField out;
  out.type = type;
  if (IsNumberType(type) && IsNumberType(s.type)) {
    double d = StoredNumber(s);
    // The limits come before the cast because casting a NaN or an out-of-range double to an
    // integer is undefined. Within them the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
    int64_t i = std::isnan(d) ? 0 : d >= 9.2e18 ? INT64_MAX : d <= -9.2e18 ? INT64_MIN : int64_t(d);
    switch (type) {
      case kFieldReal: return StoredField::Real(d);
      // Tests the double, not the truncated integer: 0.5 becomes true although i is 0.
      case kFieldBoolean: return StoredField::Boolean(d != 0);
      case kFieldInteger: return StoredField::Integer(int16_t(i));
      case kFieldLongint: return StoredField::Longint(int32_t(i));
      case kFieldTime: return StoredField::Time(int32_t(i));
      default: return StoredField::Integer64(i);
    }
  }
  if (IsCharacterType(type) && IsCharacterType(s.type)) {
    out.value = s.value;
    if (type == kFieldAlpha && out.value.size() > size_t(alphaLimit)) out.value.resize(size_t(alphaLimit));
  }
  // Kinds that do not convert, such as a picture to a number, come back with the new type and an
  // empty value, which Build takes as no value.
  return out;
}

// An empty value makes no handle. A new handle goes into the buffer at once, so a later failure
// has only the buffer to dispose of.
OSErr Place(RecordBuffer* buffer, int16_t f, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return 0;
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!h) return -108;
  std::memcpy(*h, bytes.data(), bytes.size());
  buffer->handles[f - 1] = h;
  return 0;
}

// Fields the image lacks stay as NewRecordBuffer made them, and image fields beyond the table's
// are ignored. *made is set only on success.
OSErr Build(Handle descriptor, const StoredRecordImage& image, int16_t depth, RecordBuffer** made) {
  RecordBuffer* buffer = nullptr;
  if (OSErr err = NewRecordBuffer(descriptor, &buffer)) return err;
  OSErr err = 0;
  for (int16_t f = 1; f <= buffer->fieldCount && size_t(f) <= image.fields.size() && !err; ++f) {
    uint8_t type = buffer->entries[f - 1].type;
    const StoredField& stored = image.fields[size_t(f - 1)];
    int16_t declared = FieldGet16(descriptor, f, kFieldAlphaLength);
    int16_t limit = declared >= 1 && declared <= kAlphaMaxChars ? declared : kAlphaMaxChars;
    // An alpha of the right type but too long also goes through Converted, which cuts it: 30 bytes
    // in a field of 20 keep the first 20.
    StoredField s = stored.type == type && !(type == kFieldAlpha && stored.value.size() > size_t(limit))
                        ? stored
                        : Converted(stored, type, limit);
    if (type == kFieldAlpha) {
      uint16_t length = uint16_t(s.value.size());
      std::memcpy(Slot(buffer, f), &length, 2);
      err = Place(buffer, f, s.value);
    } else if (IsHandleFieldType(type)) {
      err = Place(buffer, f, s.value);
    } else if (type == kFieldSubtable) {
      Handle sub = SubtableDescriptor(descriptor, f);
      // The tail starts at the parent's slot and moves to each child's next, which keeps the
      // stored order. Each child is linked before the following one is built, so disposing of the
      // parent after a failure also reaches it.
      RecordBuffer** tail = reinterpret_cast<RecordBuffer**>(Slot(buffer, f));
      for (const StoredRecordImage& si : s.subrecords) {
        if (depth >= kMaxStoredDepth || !sub) break;
        RecordBuffer* child = nullptr;
        if ((err = Build(sub, si, int16_t(depth + 1), &child)) != 0) break;
        std::memcpy(tail, &child, sizeof(child));
        tail = &child->next;
      }
    } else if (s.value.size() == size_t(FieldDataSize(type))) {
      std::memcpy(Slot(buffer, f), s.value.data(), s.value.size());
    }
  }
  if (err) {
    DisposeRecordBuffer(descriptor, buffer);
    return err;
  }
  *made = buffer;
  return 0;
}

OSErr Damaged() {
  EngineReportedError = kReportedBadStored;
  return kRecordDamaged;
}

// The common case of a load, built straight from a checked form without the
// image: every stored field of the buffer's own type, no subtable, no alpha
// longer than its field, every offset written. Sets *done false (nothing
// made) for any other form, which the image path then converts.
OSErr BuildDirect(Handle descriptor, const uint8_t* form, RecordBuffer** made, bool* done) {
  *done = false;
  const int32_t stored = LoadLE16(form + 2);
  const int16_t count = descriptor ? DescriptorFieldCount(descriptor) : 0;
  const uint8_t* entries = form + kStoredHeadSize;
  const uint8_t* data = entries + kStoredEntrySize * stored;
  // A form of 5 fields read into a table of 8 fills the first 5; one of 8 read into a table of 5
  // drops the last 3.
  const int32_t fields = stored < count ? stored : count;
  // The whole form is checked before anything is allocated, so declining it here leaves nothing to
  // undo. The offsets are used unchecked, which is why validation must come first.
  for (int32_t f = 1; f <= fields; ++f) {
    const uint8_t* e = entries + kStoredEntrySize * (f - 1);
    uint8_t type = FieldTypeOf(descriptor, int16_t(f));
    if (e[0] != type || type == kFieldSubtable || LoadLE16(e + 2) == 0xFFFF) return 0;
    if (type == kFieldAlpha) {
      int16_t declared = FieldGet16(descriptor, int16_t(f), kFieldAlphaLength);
      int16_t limit = declared >= 1 && declared <= kAlphaMaxChars ? declared : kAlphaMaxChars;
      if (data[LoadLE16(e + 2)] > limit) return 0;
    }
  }
  RecordBuffer* buffer = nullptr;
  if (OSErr err = NewRecordBuffer(descriptor, &buffer)) return err;
  if (buffer->fieldCount != count) {
    DisposeRecordBuffer(descriptor, buffer);
    return 0;
  }
  for (int16_t f = 1; f <= fields; ++f) {
    uint8_t type = buffer->entries[f - 1].type;
    const uint8_t* value = data + LoadLE16(entries + kStoredEntrySize * (f - 1) + 2);
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    // An alpha is stored as a length byte and its characters, a handle value as a 32-bit length
    // and its bytes; other types are copied at their fixed size.
    if (type == kFieldAlpha) {
      length = value[0];
      bytes = value + 1;
      uint16_t slot = uint16_t(length);
      std::memcpy(Slot(buffer, f), &slot, 2);
    } else if (IsHandleFieldType(type)) {
      length = int32_t(LoadLE32(value));
      bytes = value + 4;
    } else {
      if (StoredFixedSize(type) == FieldDataSize(type)) std::memcpy(Slot(buffer, f), value, size_t(FieldDataSize(type)));
      continue;
    }
    if (length == 0) continue;
    Handle h = AllocHandle(length);
    if (!h) {
      DisposeRecordBuffer(descriptor, buffer);
      return -108;
    }
    std::memcpy(*h, bytes, size_t(length));
    buffer->handles[f - 1] = h;
  }
  *made = buffer;
  *done = true;
  return 0;
}

}  // namespace

// Returns the error without setting EngineReportedError, unlike WriteStoredRecord.
OSErr RecordBufferImage(Handle descriptor, const RecordBuffer* buffer, StoredRecordImage* image) {
  return ImageOf(descriptor, buffer, 0, image);
}

// The image's numeric values must have the full size of their type, as those from a validated form
// do, because a conversion reads them on that basis.
OSErr RecordBufferFromImage(Handle descriptor, const StoredRecordImage& image, RecordBuffer** buffer) {
  return Build(descriptor, image, 0, buffer);
}

// Copies the whole record into an image just to measure it. An error comes back in place of the
// size, so callers must tell the two apart.
int32_t StoredRecordSize(Handle descriptor, const RecordBuffer* buffer, int16_t, int16_t) {
  StoredRecordImage image;
  if (ImageOf(descriptor, buffer, 0, &image)) return kRecordDamaged;
  return StoredRecordSize(image);
}

// Every save passes here: the image is kept from one record to the next so
// that its fields' vectors are not made again for each; one that held a
// large value (a BLOB, a picture) is let go.
OSErr WriteStoredRecord(Handle descriptor, const RecordBuffer* buffer, std::vector<uint8_t>* out) {
  constexpr size_t kKeptImageBytes = 64 * 1024;
  thread_local StoredRecordImage image;
  OSErr err = ImageOf(descriptor, buffer, 0, &image) ? Damaged() : OSErr(0);
  // The bytes may be added behind others already in *out, so only the growth counts: a record of
  // 2000 bytes written after 100000 still keeps the image.
  const size_t before = out->size();
  if (err == 0 && EncodeStoredRecord(image, out)) err = Damaged();
  // A failure also drops the image, since it may be only partly filled.
  if (err != 0 || out->size() - before > kKeptImageBytes) image = StoredRecordImage{};
  return err;
}

OSErr ReadStoredRecord(Handle descriptor, RecordBuffer** buffer, const uint8_t* bytes, int32_t size,
                       int32_t* used) {
  // The record may be shorter than the bytes given; its own extent is what gets validated, decoded
  // and reported in *used.
  int32_t extent = StoredRecordExtent(bytes, size);
  if (extent < 0) return Damaged();
  if (ValidateStoredRecord(bytes, extent)) return Damaged();
  bool done = false;
  RecordBuffer* direct = nullptr;
  // An error here, such as -108, is not a damaged form and is returned without Damaged. *buffer
  // and *used are written only on success.
  if (OSErr err = BuildDirect(descriptor, bytes, &direct, &done)) return err;
  if (done) {
    *buffer = direct;
    if (used) *used = extent;
    return 0;
  }
  StoredRecordImage image;
  if (DecodeStoredRecord(bytes, extent, &image)) return Damaged();
  RecordBuffer* made = nullptr;
  if (OSErr err = Build(descriptor, image, 0, &made)) return err;
  *buffer = made;
  if (used) *used = extent;
  return 0;
}
