/*
 * Sizes, encodes, checks, decodes and byte-swaps the stored form of a record. Encoding runs
 * ImageSize over the whole image first and then Encode, which relies on that check and has no
 * failure path. Reading has two walks that keep the same rules: Walker, which can fill an image or
 * swap bytes, and CheckForm, which only checks. Both recurse into subtables, whose subrecords are
 * whole forms, and both require the fields to fill the data exactly. A change to the layout
 * therefore has to be made in ImageSize, Encode, Walker and CheckForm together.
 */
#include "engine/records/stored_record.h"

#include <cstring>

#include "engine/structure/field_types.h"
#include "foundation/text/extended80.h"
#include "platform/base/endian.h"

namespace {

bool IsVariable(uint8_t type) { return IsHandleFieldType(type) || type == kFieldSubtable; }

// Bytes of a fixed-part value as stored (alpha padded to even), -1 when the
// value has the wrong size for its type.
int32_t FixedStoredSize(const StoredField& f) {
  if (f.type == kFieldAlpha) {
    if (f.value.size() > size_t(kAlphaMaxChars)) return -1;
    // One length byte, the characters, and a padding byte where needed to reach an even size: 3
    // characters take (3 + 2) & ~1 = 4 bytes, 4 characters take 6, an empty alpha takes 2.
    return int32_t((f.value.size() + 2) & ~size_t(1));
  }
  int16_t size = StoredFixedSize(f.type);
  return size == int16_t(f.value.size()) ? size : -1;
}

int64_t ImageSize(const StoredRecordImage& image, int16_t depth) {
  // The top record has depth 0, so the deepest subrecord accepted has depth 32. The limit also
  // bounds the recursion here and in Encode.
  if (depth > kMaxStoredDepth || image.fields.size() > size_t(511)) return -1;
  int64_t size = kStoredHeadSize + kStoredEntrySize * int64_t(image.fields.size());
  for (const StoredField& f : image.fields) {
    if (!IsKnownFieldType(f.type)) return -1;
    if (f.type == kFieldSubtable) {
      // The subrecord count (4), their byte length (4) and the closing 16-bit zero (2).
      size += 10;
      for (const StoredRecordImage& sub : f.subrecords) {
        int64_t s = ImageSize(sub, int16_t(depth + 1));
        if (s < 0) return -1;
        size += s;
      }
    } else if (IsHandleFieldType(f.type)) {
      size += 4 + int64_t(f.value.size());
    } else {
      int32_t s = FixedStoredSize(f);
      if (s < 0) return -1;
      size += s;
    }
    // The sum is kept in 64 bits and compared after each field, so a total beyond 2 GB is refused
    // instead of wrapping when the callers narrow it to int32_t.
    if (size > INT32_MAX) return -1;
  }
  return size;
}

// Positions are passed as indexes, not pointers, because the vector may move its storage whenever
// Encode appends.
void Put16(std::vector<uint8_t>* out, size_t at, uint16_t v) { StoreLE16(out->data() + at, v); }
void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) { StoreLE32(out->data() + at, v); }

// Writes an image already sized by ImageSize at out->size().
void Encode(const StoredRecordImage& image, std::vector<uint8_t>* out) {
  size_t start = out->size();
  size_t count = image.fields.size();
  // Room for the head and all entries is made first, so that values can be appended behind them
  // while each entry is filled in by index. Offsets count from `data`, the end of this block.
  out->resize(start + kStoredHeadSize + kStoredEntrySize * count);
  size_t data = out->size();
  Put16(out, start, kStoredMarker);
  Put16(out, start + 2, uint16_t(count));
  // Pass 0 writes the fixed-size fields and pass 1 the variable ones, each in field order. An
  // entry keeps its field's place in the record even though the data is reordered: for a text
  // followed by an integer, the integer has offset 0 and the text offset 2.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < count; ++i) {
      const StoredField& f = image.fields[i];
      if (IsVariable(f.type) != (pass == 1)) continue;
      size_t entry = start + kStoredHeadSize + kStoredEntrySize * i;
      size_t offset = out->size() - data;
      (*out)[entry] = f.type;
      (*out)[entry + 1] = 0;
      // An offset of 70000 is stored as 65535; readers that walk the data still know the position,
      // while StoredFieldValue cannot reach such a field.
      Put16(out, entry + 2, uint16_t(offset < 0xFFFF ? offset : 0xFFFF));
      size_t at = out->size();
      if (f.type == kFieldSubtable) {
        out->resize(at + 8);
        Put32(out, at, uint32_t(f.subrecords.size()));
        for (const StoredRecordImage& sub : f.subrecords) Encode(sub, out);
        // Patched in after the subrecords are written but before the closing zero, so the length
        // counts neither the 8 bytes in front of them nor the 2 bytes behind.
        Put32(out, at + 4, uint32_t(out->size() - at - 8));
        out->push_back(0);
        out->push_back(0);
      } else if (IsHandleFieldType(f.type)) {
        out->resize(at + 4);
        Put32(out, at, uint32_t(f.value.size()));
        out->insert(out->end(), f.value.begin(), f.value.end());
      } else if (f.type == kFieldAlpha) {
        out->push_back(uint8_t(f.value.size()));
        out->insert(out->end(), f.value.begin(), f.value.end());
        if ((f.value.size() + 1) & 1) out->push_back(0);
      } else {
        out->insert(out->end(), f.value.begin(), f.value.end());
      }
    }
  }
  Put32(out, start + 4, uint32_t(out->size() - data));
}

}  // namespace

// Goes straight to the value through its offset entry, without walking the data. *value points
// into `form`, at the stored bytes: for an alpha that is the length byte, for a text the 32-bit
// length, for a subtable the subrecord count. Neither output is written when the answer is false.
bool StoredFieldValue(const uint8_t* form, int16_t field, uint8_t* type, const uint8_t** value) {
  int32_t count = LoadLE16(form + 2);
  if (field < 1 || field > count) return false;
  const uint8_t* entry = form + kStoredHeadSize + kStoredEntrySize * (field - 1);
  uint16_t offset = LoadLE16(entry + 2);
  if (offset == 0xFFFF) return false;
  *type = entry[0];
  *value = form + kStoredHeadSize + kStoredEntrySize * count + offset;
  return true;
}

namespace {

enum class Mode { kRead, kToMachine, kToOther };

// Walks stored forms, checking every count, offset and length before use, and
// in the swapping modes converting each number exactly once as it passes.
class Walker {
 public:
  Walker(uint8_t* bytes, Mode mode) : b_(bytes), mode_(mode) {}

  // The extent of the form at `start` within `avail` bytes, or -1.
  int32_t Record(int32_t start, int32_t avail, int16_t depth, StoredRecordImage* image) {
    if (avail < kStoredHeadSize || depth > kMaxStoredDepth) return -1;
    if (U16(start) != kStoredMarker) return -1;
    int32_t count = U16(start + 2);
    uint32_t dataSize = U32(start + 4);
    if (count > 511) return -1;
    // Computed in 64 bits because dataSize can be any 32-bit value. Once the extent is known to
    // fit in `avail`, dataSize fits an int32_t and the narrowing below loses nothing.
    int64_t extent = kStoredHeadSize + int64_t(kStoredEntrySize) * count + dataSize;
    if (extent > avail) return -1;
    int32_t entries = start + kStoredHeadSize;
    int32_t data = entries + kStoredEntrySize * count;
    uint16_t offsets[511];
    // The offsets are copied out in one pass because U16 converts as it reads: in a swapping mode,
    // reading an entry twice would swap it back. The count was limited to 511 above, the size of
    // the array.
    for (int32_t i = 0; i < count; ++i) {
      if (!IsKnownFieldType(b_[entries + 4 * i]) || b_[entries + 4 * i + 1] != 0) return -1;
      offsets[i] = U16(entries + 4 * i + 2);
    }
    if (image) image->fields.assign(size_t(count), StoredField{});
    int32_t size = int32_t(dataSize);
    int32_t p = 0;
    for (int pass = 0; pass < 2; ++pass) {
      for (int32_t i = 0; i < count; ++i) {
        uint8_t type = b_[entries + 4 * i];
        if (IsVariable(type) != (pass == 1)) continue;
        // The walked position p decides where a field lies; the stored offset only has to agree
        // with it. Gaps, overlaps and fields out of order are refused this way.
        if (offsets[i] != (p < 0xFFFF ? p : 0xFFFF)) return -1;
        StoredField* f = image ? &image->fields[size_t(i)] : nullptr;
        if (f) f->type = type;
        int32_t used = Field(type, data + p, size - p, depth, f);
        if (used < 0) return -1;
        p += used;
      }
    }
    // Data left over after the last field makes the form bad, just as data that runs short does.
    return p == size ? int32_t(extent) : -1;
  }

 private:
  // One field's data at `at` with `avail` bytes left in its record's data.
  int32_t Field(uint8_t type, int32_t at, int32_t avail, int16_t depth, StoredField* f) {
    if (type == kFieldAlpha) {
      if (avail < 1 || b_[at] > kAlphaMaxChars) return -1;
      int32_t size = (b_[at] + 2) & ~1;
      if (size > avail || (size > b_[at] + 1 && b_[at + size - 1] != 0)) return -1;
      if (f) f->value.assign(b_ + at + 1, b_ + at + 1 + b_[at]);
      return size;
    }
    if (IsHandleFieldType(type)) {
      if (avail < 4) return -1;
      uint32_t length = U32(at);
      if (length > uint32_t(avail - 4)) return -1;
      if (f) f->value.assign(b_ + at + 4, b_ + at + 4 + length);
      return 4 + int32_t(length);
    }
    if (type == kFieldSubtable) return Subtable(at, avail, depth, f);
    int32_t size = StoredFixedSize(type);
    if (size < 0 || size > avail) return -1;
    if (type == kFieldDate) {
      // The results are dropped; the calls are made for the swap U16 performs on day, month and
      // year in the swapping modes. The branches below do the same for the other widths.
      for (int k = 0; k < 3; ++k) U16(at + 2 * k);
    } else if (size == 2) {
      U16(at);
    } else if (size == 4) {
      U32(at);
    } else if (size == 8) {
      Swap64(at);
    }  // a real is big-endian in every file
    if (f) f->value.assign(b_ + at, b_ + at + size);
    return size;
  }

  int32_t Subtable(int32_t at, int32_t avail, int16_t depth, StoredField* f) {
    if (avail < 10) return -1;
    uint32_t count = U32(at);
    uint32_t length = U32(at + 4);
    // Subtracting 10 leaves room for the count, the length and the closing zero. A subrecord takes
    // at least its 8-byte head, so a length of 20 allows at most 2 of them; this bounds the count
    // before it sizes the vector below.
    if (length > uint32_t(avail - 10) || count > length / kStoredHeadSize) return -1;
    int32_t q = at + 8;
    int32_t end = q + int32_t(length);
    if (f) f->subrecords.assign(count, StoredRecordImage{});
    for (uint32_t k = 0; k < count; ++k) {
      int32_t used = Record(q, end - q, int16_t(depth + 1), f ? &f->subrecords[k] : nullptr);
      if (used < 0) return -1;
      q += used;
    }
    // The subrecords must end exactly where the length says. The closing zero is read through U16
    // like every other number, although swapping leaves it unchanged.
    if (q != end || U16(end) != 0) return -1;
    return 10 + int32_t(length);
  }

  uint16_t U16(int32_t at) {
    uint8_t* p = b_ + at;
    // Swapping happens before the load when converting to our order and after it when converting
    // away, so the caller gets the value in our order in each mode. A marker stored in the other
    // order loads as 256, is swapped to 1 and then passes the marker test.
    if (mode_ == Mode::kToMachine) StoreLE16(p, ByteSwap16(LoadLE16(p)));
    uint16_t v = LoadLE16(p);
    if (mode_ == Mode::kToOther) StoreLE16(p, ByteSwap16(v));
    return v;
  }
  uint32_t U32(int32_t at) {
    uint8_t* p = b_ + at;
    if (mode_ == Mode::kToMachine) StoreLE32(p, ByteSwap32(LoadLE32(p)));
    uint32_t v = LoadLE32(p);
    if (mode_ == Mode::kToOther) StoreLE32(p, ByteSwap32(v));
    return v;
  }
  void Swap64(int32_t at) {
    if (mode_ != Mode::kRead) StoreLE64(b_ + at, ByteSwap64(LoadLE64(b_ + at)));
  }

  uint8_t* b_;
  Mode mode_;
};

}  // namespace

int32_t StoredRecordSize(const StoredRecordImage& image) {
  int64_t size = ImageSize(image, 0);
  return size < 0 ? int32_t(kBadStoredRecord) : int32_t(size);
}

OSErr EncodeStoredRecord(const StoredRecordImage& image, std::vector<uint8_t>* out) {
  int64_t size = ImageSize(image, 0);
  if (size < 0) return kBadStoredRecord;
  // Reserves the exact final size at once, so the many small appends in Encode, nested subrecords
  // included, need no further growth.
  out->reserve(out->size() + size_t(size));
  Encode(image, out);
  return 0;
}

namespace {

// How the check reads a field of each type code.
enum FormClass : uint8_t { kClassUnknown, kClassAlpha, kClassFixed, kClassHandle, kClassSubtable };
// A lookup table over all 256 type codes, so that the check does not call the field type functions
// for each field. The order of the classes matters: CheckForm tests `kind >= kClassHandle` to mean
// a field of variable size, so a new class has to go on the correct side of kClassHandle.
struct FormClasses {
  uint8_t kind[256];
  int8_t size[256];
  FormClasses() {
    for (int t = 0; t < 256; ++t) {
      uint8_t type = uint8_t(t);
      size[t] = 0;
      if (!IsKnownFieldType(type)) kind[t] = kClassUnknown;
      else if (type == kFieldAlpha) kind[t] = kClassAlpha;
      else if (type == kFieldSubtable) kind[t] = kClassSubtable;
      else if (IsHandleFieldType(type)) kind[t] = kClassHandle;
      else if (StoredFixedSize(type) < 0) kind[t] = kClassUnknown;
      else kind[t] = kClassFixed, size[t] = int8_t(StoredFixedSize(type));
    }
  }
};
const FormClasses& Classes() {
  // Built on the first call and shared from then on; the language makes the initialization of a
  // local static happen once even with several threads.
  static const FormClasses classes;
  return classes;
}

int32_t CheckForm(const uint8_t* b, int32_t avail, int16_t depth);

// One field's data; the bytes used or -1 (the walker's rules).
int32_t CheckField(const FormClasses& c, uint8_t type, const uint8_t* at, int32_t avail, int16_t depth) {
  switch (c.kind[type]) {
    case kClassAlpha: {
      if (avail < 1 || at[0] > kAlphaMaxChars) return -1;
      int32_t size = (at[0] + 2) & ~1;
      if (size > avail || (size > at[0] + 1 && at[size - 1] != 0)) return -1;
      return size;
    }
    case kClassFixed: return c.size[type] > avail ? -1 : c.size[type];
    case kClassHandle: {
      if (avail < 4) return -1;
      uint32_t length = LoadLE32(at);
      return length > uint32_t(avail - 4) ? -1 : 4 + int32_t(length);
    }
    case kClassSubtable: {
      if (avail < 10) return -1;
      uint32_t count = LoadLE32(at);
      uint32_t length = LoadLE32(at + 4);
      if (length > uint32_t(avail - 10) || count > length / kStoredHeadSize) return -1;
      const uint8_t* q = at + 8;
      const uint8_t* end = q + length;
      for (uint32_t k = 0; k < count; ++k) {
        int32_t used = CheckForm(q, int32_t(end - q), int16_t(depth + 1));
        if (used < 0) return -1;
        q += used;
      }
      return q != end || LoadLE16(end) != 0 ? -1 : 10 + int32_t(length);
    }
    default: return -1;
  }
}

// The read-only walk without an image (every read checks a stored form):
// the same rules as Walker::Record, in a loop a scan can afford per record.
int32_t CheckForm(const uint8_t* b, int32_t avail, int16_t depth) {
  if (avail < kStoredHeadSize || depth > kMaxStoredDepth || LoadLE16(b) != kStoredMarker) return -1;
  int32_t count = LoadLE16(b + 2);
  uint32_t dataSize = LoadLE32(b + 4);
  if (count > 511) return -1;
  int64_t extent = kStoredHeadSize + int64_t(kStoredEntrySize) * count + dataSize;
  if (extent > avail) return -1;
  const FormClasses& c = Classes();
  const uint8_t* entries = b + kStoredHeadSize;
  const uint8_t* data = entries + kStoredEntrySize * count;
  int32_t size = int32_t(dataSize);
  int32_t p = 0;
  bool variable = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = entries + 4 * i;
    uint8_t kind = c.kind[e[0]];
    if (kind == kClassUnknown || e[1] != 0) return -1;
    // The position p does not move for a variable field here: its data lies after all fixed
    // fields, so its offset can be compared only in the second loop.
    if (kind >= kClassHandle) {
      variable = true;
      continue;
    }
    if (LoadLE16(e + 2) != (p < 0xFFFF ? p : 0xFFFF)) return -1;
    // The fixed part's fields, checked here rather than by a call each.
    int32_t used;
    if (kind == kClassFixed) {
      used = c.size[e[0]];
      // p never exceeds size, because each step is tested against what is left before it is added.
      // The difference is therefore never negative.
      if (used > size - p) return -1;
    } else {
      const uint8_t* at = data + p;
      if (p >= size || at[0] > kAlphaMaxChars) return -1;
      // With 4 characters used is 6, more than 4 + 1, so the mask below is 0xFF and at[5] must be
      // 0. With 3 characters used is 4, the mask is 0 and the last character passes.
      used = (at[0] + 2) & ~1;
      if (used > size - p) return -1;
      // The padding byte of an even length must be 0; for an odd length
      // at[used - 1] is the last character, masked out (no branch on the
      // length's parity, which varies from record to record).
      if (at[used - 1] & uint8_t(-int32_t(used > at[0] + 1))) return -1;
    }
    p += used;
  }
  // Continues from the p that the fixed fields left. Records without variable fields skip this
  // loop entirely.
  for (int32_t i = 0; variable && i < count; ++i) {
    const uint8_t* e = entries + 4 * i;
    if (c.kind[e[0]] < kClassHandle) continue;
    if (LoadLE16(e + 2) != (p < 0xFFFF ? p : 0xFFFF)) return -1;
    int32_t used = CheckField(c, e[0], data + p, size - p, depth);
    if (used < 0) return -1;
    p += used;
  }
  return p == size ? int32_t(extent) : -1;
}

}  // namespace

OSErr ValidateStoredRecord(const uint8_t* bytes, int32_t size) {
  if (!bytes || size < 0) return kBadStoredRecord;
  // The extent must equal `size`, so bytes after a good form are refused here too.
  return CheckForm(bytes, size, 0) == size ? OSErr(0) : kBadStoredRecord;
}

OSErr DecodeStoredRecord(const uint8_t* bytes, int32_t size, StoredRecordImage* image) {
  if (!bytes || size < 0) return kBadStoredRecord;
  // The walker only writes in its swapping modes.
  Walker walker(const_cast<uint8_t*>(bytes), Mode::kRead);
  // The image is filled during the walk, so after a failure it can hold part of the record and
  // must not be used. A null image makes this a check only.
  return walker.Record(0, size, 0, image) == size ? OSErr(0) : kBadStoredRecord;
}

// Looks at the head alone; the entries and data are not checked, so an extent from here does not
// show that the form is valid.
int32_t StoredRecordExtent(const uint8_t* bytes, int32_t size) {
  if (!bytes || size < kStoredHeadSize || LoadLE16(bytes) != kStoredMarker) return kBadStoredRecord;
  int32_t count = LoadLE16(bytes + 2);
  int64_t extent = kStoredHeadSize + int64_t(kStoredEntrySize) * count + LoadLE32(bytes + 4);
  if (count > 511 || extent > size) return kBadStoredRecord;
  return int32_t(extent);
}

int32_t SwapStoredRecord(uint8_t* bytes, int32_t size, bool toMachine) {
  if (!bytes || size < 0) return -1;
  Walker walker(bytes, toMachine ? Mode::kToMachine : Mode::kToOther);
  // The form may be shorter than the buffer, so several can be swapped one after another: a
  // 60-byte form in 100 bytes answers 40. No image is built.
  int32_t used = walker.Record(0, size, 0, nullptr);
  return used < 0 ? -1 : size - used;
}

// Field makers.

namespace {
StoredField FieldOfBytes(uint8_t type, const void* bytes, size_t n) {
  StoredField f;
  f.type = type;
  f.value.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + n);
  return f;
}
// A number of `width` bytes in the writer's (little-endian) order.
StoredField LittleEndian(uint8_t type, uint64_t value, int width) {
  uint8_t b[8];
  // Shifting takes the bytes out by value, so the result does not depend on the machine's byte
  // order: 258 in width 4 becomes 2, 1, 0, 0.
  for (int i = 0; i < width; ++i) b[i] = uint8_t(value >> (8 * i));
  return FieldOfBytes(type, b, size_t(width));
}
}  // namespace

StoredField StoredField::Alpha(const std::string& text) { return FieldOfBytes(kFieldAlpha, text.data(), text.size()); }
StoredField StoredField::Real(double value) {
  Extended80 x;
  DoubleToExtended80(&value, &x);
  return FieldOfBytes(kFieldReal, x.bytes, 10);
}
StoredField StoredField::Date(int16_t day, int16_t month, int16_t year) {
  uint8_t b[6];
  StoreLE16(b, uint16_t(day));
  StoreLE16(b + 2, uint16_t(month));
  StoreLE16(b + 4, uint16_t(year));
  return FieldOfBytes(kFieldDate, b, 6);
}
StoredField StoredField::Boolean(bool value) { return LittleEndian(kFieldBoolean, value ? 1 : 0, 2); }
StoredField StoredField::Integer(int16_t value) { return LittleEndian(kFieldInteger, uint16_t(value), 2); }
StoredField StoredField::Longint(int32_t value) { return LittleEndian(kFieldLongint, uint32_t(value), 4); }
StoredField StoredField::Time(int32_t seconds) { return LittleEndian(kFieldTime, uint32_t(seconds), 4); }
StoredField StoredField::Integer64(int64_t value) { return LittleEndian(kFieldInteger64, uint64_t(value), 8); }
StoredField StoredField::Bytes(uint8_t type, const std::string& bytes) {
  return FieldOfBytes(type, bytes.data(), bytes.size());
}
StoredField StoredField::Subtable(std::vector<StoredRecordImage> subrecords) {
  StoredField f;
  f.type = kFieldSubtable;
  f.subrecords = std::move(subrecords);
  return f;
}

int32_t StoredField::AsInt32() const {
  // The size of the value decides, not its type, so booleans and integers are read here and
  // longints and times below. The cast through int16_t keeps the sign: bytes FF FF give -1.
  if (value.size() == 2) return int16_t(LoadLE16(value.data()));
  if (value.size() == 4) return int32_t(LoadLE32(value.data()));
  return 0;
}

double StoredField::AsReal() const {
  // The size is tested first because the copy below takes 10 bytes from the value.
  if (value.size() != 10) return 0;
  Extended80 x;
  std::memcpy(x.bytes, value.data(), 10);
  double d = 0;
  Extended80ToDouble(&x, &d);
  return d;
}

bool StoredField::operator==(const StoredField& other) const {
  return type == other.type && value == other.value && subrecords == other.subrecords;
}
