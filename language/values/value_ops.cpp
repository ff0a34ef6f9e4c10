/*
 * Reads, converts, copies and builds value records, where the tag decides how the payload is read.
 * Conversions share a few steps: NumberOf and IntegerOf read the numeric tags, StringBytes finds
 * the characters of a string tag without copying, and the Store functions write a record of the
 * wanted tag. ConvertValue and SetValueTextBytes finish a new text in a local record before they
 * clear the destination, then copy the record over byte for byte, which hands its handle on
 * without duplicating it. The Store and Make functions overwrite a record without releasing it, so
 * one that still owns a handle has to be cleared first.
 */
#include "language/values/value_ops.h"

#include <emmintrin.h>

#include <algorithm>

#include "foundation/foundation.h"
#include "language/values/array_value.h"
#include "platform/mem/handles.h"

double RealTolerance = 0.000001;

// The bound is inclusive. A NaN on either side makes d a NaN, and the comparison then answers
// false.
bool RealsWithinTolerance(double a, double b) {
  const double d = a > b ? a - b : b - a;
  return d <= RealTolerance;
}

namespace {

// A text's length is stored as a uint16_t, so this is the largest count that does not wrap.
constexpr int32_t kMaxTextLength = 65535;
constexpr int16_t kMaxAlphaLength = 80;

bool IsStringTag(uint8_t tag) {
  return tag == kTagAlpha || tag == kTagText || tag == kTagFixedString;
}

bool IsNumberTag(uint8_t tag) {
  return tag == kTagReal || tag == kTagRealAlt || tag == kTagInteger || tag == kTagLongint ||
         tag == kTagTime || tag == kTagEightByte || tag == kTagBoolean;
}

// The low half goes through uint32_t so that its top bit is not taken for a sign: low -1 with high
// 0 gives 4294967295, not -1.
int64_t EightByteOf(const TaggedValue* v) {
  const uint32_t low = uint32_t(ValueEightByteLow(v));
  const int64_t high = ValueEightByteHigh(v);
  return int64_t(uint64_t(high) << 32 | low);
}

// The inverse of EightByteOf. For -2 the low half holds the bits FFFFFFFE and the high half -1.
void SetEightByte(TaggedValue* v, int64_t n) {
  SetValueEightByteLow(v, int32_t(uint32_t(uint64_t(n))));
  SetValueEightByteHigh(v, int32_t(uint64_t(n) >> 32));
}

// A tag that is not numeric reads as 0. Eight-byte numbers beyond 2^53 can lose their last digits
// in a double.
double NumberOf(const TaggedValue* v) {
  switch (v->tag) {
    case kTagReal:
    case kTagRealAlt: return ValueReal(v);
    case kTagInteger: return ValueInteger(v);
    case kTagLongint: return ValueLongint(v);
    case kTagTime: return ValueTime(v);
    case kTagEightByte: return double(EightByteOf(v));
    case kTagBoolean: return ValueBoolean(v) != 0 ? 1 : 0;
    default: return 0;
  }
}

// A whole number of a number value: reals rounded as the language rounds.
int64_t IntegerOf(const TaggedValue* v) {
  if (v->tag == kTagReal || v->tag == kTagRealAlt) {
    const double d = ValueReal(v);
    return RealToLong(&d);
  }
  // Read directly, because the way through NumberOf would turn 9007199254740993 into
  // 9007199254740992.
  if (v->tag == kTagEightByte) return EightByteOf(v);
  return int64_t(NumberOf(v));
}

// The characters of a string value, without copying.
const uint8_t* StringBytes(const TaggedValue* v, int32_t* length) {
  if (v->tag == kTagText) {
    // The smaller of the recorded length and the handle's size counts, so a length larger than the
    // block never leads to a read past its end. The pointer returned goes into the block and holds
    // only until the handle is resized or freed.
    Handle h = ValueTextHandle(v);
    *length = h != nullptr && *h != nullptr ? std::min<int32_t>(ValueTextLength(v), HandleByteSize(h)) : 0;
    return *length > 0 ? reinterpret_cast<const uint8_t*>(*h) : nullptr;
  }
  // Alpha and fixed-length strings keep a length byte followed by the characters inside the
  // record, so this pointer lives as long as the record is unchanged.
  ConstStringPtr s = ValueString(v);
  *length = s[0];
  return s + 1;
}

// Ignores what v held, so v may be raw memory. An empty text has a null handle, and bytes is not
// read when length is 0 or less.
void StoreText(TaggedValue* v, const void* bytes, int32_t length) {
  length = std::clamp<int32_t>(length, 0, kMaxTextLength);
  Handle h = nullptr;
  if (length > 0) {
    h = MemNewHandle(length);
    // The length drops to 0 together with the missing handle, so a failed allocation leaves a
    // consistent empty text.
    if (h == nullptr) length = 0;
    else std::memcpy(*h, bytes, size_t(length));
  }
  v->tag = kTagText;
  v->flag = 0;
  std::memset(v->payload, 0, sizeof(v->payload));
  SetValueTextLength(v, uint16_t(length));
  SetValueTextHandle(v, h);
}

// The maximum must not exceed 255: the length has to fit one byte and the characters the local
// buffer. The flag is left as found, so callers that start from a raw record set it themselves.
void StoreShortString(TaggedValue* v, uint8_t tag, const uint8_t* bytes, int32_t length,
                      int16_t maximum) {
  length = std::clamp<int32_t>(length, 0, maximum);
  // The bytes may lie inside this very value.
  uint8_t copy[256];
  if (length > 0) std::memcpy(copy, bytes, size_t(length));
  v->tag = tag;
  std::memset(v->payload, 0, sizeof(v->payload));
  // For a fixed-length string this field holds the declared length, while the byte before the
  // characters holds the current one: "abc" declared as 10 stores 10 here and 3 in s[0].
  SetValueStringLength(v, uint16_t(tag == kTagFixedString ? maximum : length));
  StringPtr s = ValueString(v);
  s[0] = uint8_t(length);
  if (length > 0) std::memcpy(s + 1, copy, size_t(length));
}

// Keeps a declared length within what a length byte can express: 0 becomes 1 and 300 becomes 255.
int16_t ClampStringLength(int16_t n) { return std::clamp<int16_t>(n, 1, 255); }

// Writes the number into a fresh value of a number tag.
void StoreNumber(TaggedValue* out, uint8_t tag, const TaggedValue* source) {
  // The flag survives the clearing below. The source must be another record than out, since out is
  // zeroed before the source is read.
  const uint8_t flag = out->flag;
  std::memset(out, 0, sizeof(*out));
  out->tag = tag;
  out->flag = flag;
  switch (tag) {
    case kTagReal:
    case kTagRealAlt: SetValueReal(out, NumberOf(source)); break;
    // The cast keeps the low 16 bits, so longint 70000 becomes integer 4464.
    case kTagInteger: SetValueInteger(out, int16_t(IntegerOf(source))); break;
    case kTagLongint: SetValueLongint(out, int32_t(IntegerOf(source))); break;
    case kTagTime: SetValueTime(out, int32_t(IntegerOf(source))); break;
    case kTagEightByte: SetEightByte(out, IntegerOf(source)); break;
    // Tests the unrounded number, so a real of 0.4 becomes true although it would round to 0.
    case kTagBoolean: SetValueBoolean(out, NumberOf(source) != 0 ? 1 : 0); break;
  }
}

// Writes a deep copy of the source into `out` (not released first); false
// when memory ran out (out is then undefined).
bool DeepCopy(const TaggedValue* source, TaggedValue* out) {
  // The plain copy makes out share the source's handle for the moment; the switch then replaces
  // the handle with a duplicate of its own.
  std::memcpy(out, source, sizeof(*out));
  auto dup = [](Handle h, Handle* copy) {
    if (h == nullptr) {
      *copy = nullptr;
      return true;
    }
    return MemDupHandleToHandle(h, copy);
  };
  Handle copy = nullptr;
  bool ok = true;
  switch (source->tag) {
    case kTagText:
      ok = dup(ValueTextHandle(source), &copy);
      SetValueTextHandle(out, copy);
      break;
    case kTagPicture:
    case kTagBlob:
      ok = dup(ValueDataHandle(source), &copy);
      SetValueDataHandle(out, copy);
      break;
    case kTagPointer:
      ok = dup(ValuePointerHandle(source), &copy);
      SetValuePointerHandle(out, copy);
      break;
    default:
      if (IsArrayTag(source->tag)) {
        // Drops the shared elements before the array code runs, so that out does not refer to
        // storage owned by the source.
        SetValueArrayElements(out, nullptr);
        ok = CopyArrayStorage(source, out);
      }
      break;
  }
  // Resets the record without releasing, so a failed copy cannot leave out holding a handle that
  // belongs to the source.
  if (!ok) MakeUndefinedValue(out);
  return ok;
}

}  // namespace

// Every temporary of the interpreter starts here. Sixteen-byte stores clear
// the record faster than the string instruction that a memset of this size
// becomes, so the compiler is told not to turn them back into one.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) void MakeUndefinedValue(TaggedValue* value) {
  // The loop clears 256 bytes and the tail the last 4, so a change in the record's size must stop
  // the build until both are adapted. The unaligned stores allow a record at any address.
  static_assert(sizeof(TaggedValue) == 16 * 16 + 4);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(value);
  const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 16 * i), zero);
  const uint32_t tail = 0;
  std::memcpy(bytes + 256, &tail, 4);
  // Alpha is tag 0, so a record of zeros alone would read as an empty alpha.
  value->tag = kTagUndefined;
}

namespace {
// A fresh value of `tag` holding one field written by `set`.
template <typename T, typename Setter>
void MakeScalar(TaggedValue* value, uint8_t tag, Setter set, T x) {
  // Clearing first leaves every byte zero except the tag and the one field that set writes.
  MakeUndefinedValue(value);
  value->tag = tag;
  set(value, x);
}
}  // namespace

void MakeRealValue(TaggedValue* value, double n) { MakeScalar(value, kTagReal, SetValueReal, n); }
void MakeLongintValue(TaggedValue* value, int32_t n) { MakeScalar(value, kTagLongint, SetValueLongint, n); }
void MakeIntegerValue(TaggedValue* value, int16_t n) { MakeScalar(value, kTagInteger, SetValueInteger, n); }
void MakeTimeValue(TaggedValue* value, int32_t n) { MakeScalar(value, kTagTime, SetValueTime, n); }
void MakeBooleanValue(TaggedValue* value, bool b) {
  MakeScalar(value, kTagBoolean, SetValueBoolean, uint8_t(b ? 1 : 0));
}
void MakeDateValue(TaggedValue* value, const DateRec& date) {
  MakeScalar(value, kTagDate, SetValueDate, date);
}
void MakeAlphaValue(TaggedValue* value, ConstStringPtr text) {
  StoreShortString(value, kTagAlpha, text + 1, text[0], kMaxAlphaLength);
  // StoreShortString does not touch the flag, which in a fresh record may hold anything.
  value->flag = 0;
}
void MakeFixedStringValue(TaggedValue* value, ConstStringPtr text, int16_t declaredLength) {
  StoreShortString(value, kTagFixedString, text + 1, text[0], ClampStringLength(declaredLength));
  value->flag = 0;
}

void CopyValue(const TaggedValue* source, TaggedValue* destination) {
  // Releasing the destination would otherwise destroy the source before it is copied.
  if (source == destination) return;
  ReleaseValue(destination);  // the copy writes the whole record
  DeepCopy(source, destination);
}

void CopyValueShallow(const TaggedValue* source, TaggedValue* destination) {
  if (source != destination) std::memcpy(destination, source, sizeof(*destination));
}

// The destination is also an input: its tag, its flag and, for a fixed-length string, its declared
// length are read before anything is written.
bool ConvertValue(const TaggedValue* source, TaggedValue* destination) {
  const uint8_t to = destination->tag;
  const uint8_t from = source->tag;
  TaggedValue result;
  MakeUndefinedValue(&result);
  // Fixed-length strings take the string branch even for equal tags, because the two declared
  // lengths may differ and the text must be cut to the destination's.
  if (from == to && to != kTagFixedString) {
    if (!DeepCopy(source, &result)) return false;
  } else if (IsNumberTag(from) && IsNumberTag(to)) {
    StoreNumber(&result, to, source);
  } else if (IsStringTag(from) && IsStringTag(to)) {
    int32_t length = 0;
    const uint8_t* bytes = StringBytes(source, &length);
    if (to == kTagText) StoreText(&result, bytes, length);
    else if (to == kTagAlpha) StoreShortString(&result, kTagAlpha, bytes, length, kMaxAlphaLength);
    else
      StoreShortString(&result, kTagFixedString, bytes, length,
                       ClampStringLength(int16_t(ValueStringLength(destination))));
  } else if ((from == kTagPicture || from == kTagBlob) && (to == kTagPicture || to == kTagBlob)) {
    if (!DeepCopy(source, &result)) return false;
    // Pictures and BLOBs both keep their bytes behind the data handle, so a new tag completes the
    // conversion.
    result.tag = to;
  } else {
    return false;
  }
  result.flag = destination->flag;
  // Cleared only once the result stands on its own, so source and destination may be the same
  // record and the early returns leave the destination as it was.
  ClearValue(destination);
  std::memcpy(destination, &result, sizeof(result));
  return true;
}

void ConvertToDeclaredType(const TaggedValue* source, uint8_t tag, int16_t stringLength,
                           TaggedValue* out) {
  MakeUndefinedValue(out);
  // When the deep copy fails, control falls through and out becomes the empty value of the type.
  // Fixed-length strings skip the copy so that stringLength applies.
  if (source->tag == tag && tag != kTagFixedString && DeepCopy(source, out)) return;
  MakeUndefinedValue(out);
  out->tag = tag;
  switch (tag) {
    case kTagReal:
      if (source->tag == kTagLongint || source->tag == kTagTime) SetValueReal(out, NumberOf(source));
      break;
    case kTagText:
      if (source->tag == kTagFixedString) {
        StoreText(out, ValueString(source) + 1, ValueString(source)[0]);
      } else {
        // This empty text has a handle of size 0, whereas StoreText leaves a null one, so code
        // that reads texts must accept both.
        SetValueTextHandle(out, MemNewHandle(0));
      }
      break;
    case kTagLongint:
    case kTagTime:
      if (source->tag == kTagReal || source->tag == kTagRealAlt) {
        const double d = ValueReal(source);
        SetValueLongint(out, RealToLong(&d));
      }
      break;
    case kTagPointer: {
      Handle target = MemNewHandle(kPointerTargetSize);
      if (target != nullptr) std::memset(*target, 0, kPointerTargetSize);
      SetValuePointerHandle(out, target);
      break;
    }
    case kTagFixedString: {
      int32_t length = 0;
      const uint8_t* bytes = nullptr;
      // Other sources leave bytes null with length 0, which StoreShortString stores as an empty
      // string without reading the pointer.
      if (source->tag == kTagText || source->tag == kTagFixedString) bytes = StringBytes(source, &length);
      StoreShortString(out, kTagFixedString, bytes, length, ClampStringLength(stringLength));
      break;
    }
    default:
      // Dates, booleans, pictures, BLOBs and eight-byte numbers start empty.
      break;
  }
}

// Builds an empty record that carries held's tag and flag and lets ConvertValue fill it, so held
// is only read.
bool ConvertToTypeOf(const TaggedValue* held, TaggedValue* value) {
  TaggedValue converted;
  MakeUndefinedValue(&converted);
  converted.tag = held->tag;
  converted.flag = held->flag;
  // With the length left at zero, ConvertValue would clamp it to 1 and cut the text to a single
  // character.
  if (held->tag == kTagFixedString) SetValueStringLength(&converted, ValueStringLength(held));
  const bool ok = ConvertValue(value, &converted);
  // The value is given up on success and on failure alike; on success the converted bytes, handle
  // included, take its place.
  ClearValue(value);
  if (ok) std::memcpy(value, &converted, sizeof(converted));
  return ok;
}

bool AppendValueTextBytes(TaggedValue* text, const void* bytes, int32_t length, int32_t maximum) {
  if (text->tag != kTagText) return false;
  Handle h = ValueTextHandle(text);
  const int32_t had = h != nullptr ? std::min<int32_t>(ValueTextLength(text), HandleByteSize(h)) : 0;
  maximum = std::min(maximum, kMaxTextLength);
  const int32_t total = had + std::max<int32_t>(length, 0);
  // A text already longer than maximum is kept but cannot grow: with 100 characters and a maximum
  // of 80, appending nothing succeeds and appending 5 fails.
  if (total > std::max(had, maximum)) return false;  // the caller tells the method
  if (total == had) return true;
  if (h == nullptr) {
    h = MemNewHandle(total);
    if (h == nullptr) return false;
    SetValueTextHandle(text, h);
  } else {
    // Room for twice the text: the next appends need no move.
    ReserveHandleRoom(h, std::min<int32_t>(std::max(total, 2 * had), kMaxTextLength));
    // The size becomes exactly total, because StringBytes and the next append compare it with the
    // length. With 100 characters and 10 more, the room asked for is 200 but the size 110.
    ResizeHandle(h, total);
    if (LastMemoryError() != 0) return false;
  }
  // The block may have moved while growing, so *h is read only now. The length is set last, which
  // keeps the old text valid on the failure returns above.
  std::memmove(*h + had, bytes, size_t(total - had));
  SetValueTextLength(text, uint16_t(total));
  return true;
}

void SetValueText(TaggedValue* value, ConstStringPtr text) {
  SetValueTextBytes(value, text + 1, text[0]);
}

void SetValueTextBytes(TaggedValue* value, const void* bytes, int32_t length) {
  if (value->tag == kTagFixedString) {
    const uint8_t flag = value->flag;
    const int16_t declared = ClampStringLength(int16_t(ValueStringLength(value)));
    StoreShortString(value, kTagFixedString, static_cast<const uint8_t*>(bytes), length, declared);
    value->flag = flag;
    return;
  }
  // Built before the old text is freed: the bytes may be that text.
  TaggedValue fresh;
  StoreText(&fresh, bytes, length);
  fresh.flag = value->flag;
  ClearValue(value);
  std::memcpy(value, &fresh, sizeof(fresh));
}

namespace {
// The length byte of out is zeroed before the value is read, so out must not be the value's own
// string. The maximum may be at most 255 to fit that byte.
void CopyValueText(const TaggedValue* value, StringPtr out, int32_t maximum) {
  out[0] = 0;
  if (value == nullptr || !IsStringTag(value->tag)) return;
  int32_t length = 0;
  const uint8_t* bytes = StringBytes(value, &length);
  length = std::min(length, maximum);
  if (length > 0) std::memmove(out + 1, bytes, size_t(length));
  out[0] = uint8_t(length);
}
}  // namespace

void GetValueString(const TaggedValue* value, StringPtr out) { CopyValueText(value, out, 255); }
void GetValueAlpha(const TaggedValue* value, StringPtr out) {
  CopyValueText(value, out, kMaxAlphaLength);
}

int32_t ValueToLongint(const TaggedValue* value) {
  if (value == nullptr) return 0;
  if (value->tag == kTagLongint) return ValueLongint(value);
  if (value->tag == kTagReal || value->tag == kTagRealAlt) {
    const double d = ValueReal(value);
    return RealToLong(&d);
  }
  return 0;
}

void SetLongintValue(int32_t number, TaggedValue* value) {
  if (value->tag == kTagLongint) {
    SetValueLongint(value, number);
  } else if (value->tag == kTagEightByte) {
    // Widening to 64 bits carries the sign into the high half: -5 stores -1 there.
    SetEightByte(value, number);
  } else {
    // MakeRealValue zeroes the whole record, so the flag is saved here and put back afterwards.
    const uint8_t flag = value->flag;
    ClearValue(value);
    MakeRealValue(value, number);
    value->flag = flag;
  }
}
