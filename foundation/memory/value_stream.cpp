#include "foundation/memory/value_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/handle_lock.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/extended80.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

using namespace qzerr;

namespace {

// A picture's header: its 16-bit size and bounds rectangle.
constexpr int32_t kPictureHeader = 10;
constexpr int32_t kExtendedSize = 10;

uint8_t* StreamBytes(const MemStream* s) { return reinterpret_cast<uint8_t*>(*s->handle); }

int32_t DataSize(Handle h) { return h != nullptr && *h != nullptr ? HandleByteSize(h) : 0; }

const uint8_t* DataOf(Handle h) { return reinterpret_cast<const uint8_t*>(*h); }

// Elements that lie outside an element handle (a count larger than what the
// handle holds) go out as zero bytes rather than bytes from past its end.
// These writes answer as MemStream writes do: 0 or the stream's first error,
// which the stream keeps for its writer to check once.
MemStreamResult WriteZeros(MemStream* s, int64_t count) {
  static const uint8_t kZeros[256] = {};
  for (; count > 0; count -= 256) MemStreamWrite(s, kZeros, int32_t(std::min<int64_t>(count, 256)));
  return s->firstError;
}

MemStreamResult WriteFromHandle(MemStream* s, Handle h, int64_t offset, int64_t count) {
  const int64_t available = std::clamp<int64_t>(DataSize(h) - offset, 0, count);
  if (available > 0) MemStreamWrite(s, DataOf(h) + offset, int32_t(available));
  return WriteZeros(s, count - available);
}

void SwapPictureHeader(uint8_t* data, int32_t size) {
  if (size >= kPictureHeader + 1) Swap16Run(data, kPictureHeader);
}

MemStreamResult WriteReal(MemStream* s, double value) {
  Extended80 e;
  DoubleToExtended80(&value, &e);
  if (!s->swap) std::reverse(e.bytes, e.bytes + kExtendedSize);
  return MemStreamWrite(s, e.bytes, kExtendedSize);
}

MemStreamResult WriteDate(MemStream* s, const DateRec& d) {
  MemStreamWriteShort(s, d.day);
  MemStreamWriteShort(s, d.month);
  return MemStreamWriteShort(s, d.year);
}

// A 32-bit length and the bytes of a picture or BLOB (the length no more than
// the handle holds).
MemStreamResult WriteSizedData(MemStream* s, Handle h, uint32_t declared, bool picture) {
  const int32_t n = int32_t(std::min<int64_t>(declared, DataSize(h)));
  MemStreamWriteLong(s, n);
  if (n == 0 || MemStreamWrite(s, DataOf(h), n) != kNone) return s->firstError;
  if (picture && s->swap) SwapPictureHeader(StreamBytes(s) + s->length - n, n);
  return s->firstError;
}

MemStreamResult WriteTextBytes(MemStream* s, Handle h, uint16_t declared) {
  const int32_t n = std::min<int32_t>(declared, DataSize(h));
  MemStreamWriteShort(s, int16_t(n));
  if (n > 0) MemStreamWrite(s, DataOf(h), n);
  return s->firstError;
}

// Element i of the handle at the given stride, or null past its end.
const uint8_t* ElementAt(Handle h, int64_t i, int32_t stride, int32_t base = 0) {
  const int64_t at = base + i * stride;
  if (at + stride > DataSize(h)) return nullptr;
  return DataOf(h) + at;
}

MemStreamResult WriteArrayElements(MemStream* s, uint8_t tag, Handle h, int32_t count) {
  const int64_t n = count < 0 ? 0 : int64_t(count) + 1;
  switch (tag) {
    case kTagRealArray:
      for (int64_t i = 0; i < n; ++i) {
        double d = 0;
        if (const uint8_t* e = ElementAt(h, i, 8)) std::memcpy(&d, e, 8);
        WriteReal(s, d);
      }
      break;
    case kTagIntegerArray:
    case kTagLongintArray: {
      const int32_t width = tag == kTagIntegerArray ? 2 : 4;
      const int32_t start = s->length;
      if (WriteFromHandle(s, h, 0, n * width) == kNone && s->swap) {
        if (width == 2) Swap16Run(StreamBytes(s) + start, s->length - start);
        else Swap32Run(StreamBytes(s) + start, s->length - start);
      }
      break;
    }
    case kTagDateArray:
      for (int64_t i = 0; i < n; ++i) {
        DateRec d{};
        if (const uint8_t* e = ElementAt(h, i, kDateElementSize)) std::memcpy(&d, e, sizeof d);
        WriteDate(s, d);
      }
      break;
    case kTagTextArray:
      for (int64_t i = 0; i < n; ++i) {
        const uint8_t* e = ElementAt(h, i, kTextElementSize);
        if (e) WriteTextBytes(s, TextElementHandle(e), TextElementLength(e));
        else MemStreamWriteShort(s, 0);
      }
      break;
    case kTagPictureArray:
      for (int64_t i = 0; i < n; ++i) {
        Handle picture = nullptr;
        if (const uint8_t* e = ElementAt(h, i, kPictureElementSize))
          std::memcpy(&picture, e, sizeof picture);
        WriteSizedData(s, picture, UINT32_MAX, true);
      }
      break;
    case kTagFixedStringArray: {
      const int16_t size = DataSize(h) >= 2 ? int16_t(LoadLE16(DataOf(h))) : 0;
      MemStreamWriteShort(s, size);
      WriteFromHandle(s, h, 2, n * std::max<int16_t>(size, 0));
      break;
    }
    case kTagBooleanArray:
      WriteFromHandle(s, h, 0, (n + 7) / 8);
      break;
  }
  return s->firstError;
}

bool IsStreamedArray(uint8_t tag) {
  return (tag >= kTagRealArray && tag <= kTagPictureArray) || tag == kTagFixedStringArray ||
         tag == kTagBooleanArray;
}

}  // namespace

OSErr MemStreamWriteValue(MemStream* s, const TaggedValue* v) {
  MemStreamWriteByte(s, v->tag);
  switch (v->tag) {
    case kTagReal:
      return WriteReal(s, ValueReal(v));
    case kTagText:
      return WriteTextBytes(s, ValueTextHandle(v), ValueTextLength(v));
    case kTagDate:
      return WriteDate(s, ValueDate(v));
    case kTagBoolean:
      return MemStreamWriteByte(s, ValueBoolean(v));
    case kTagLongint:
    case kTagTime:
      return MemStreamWriteLong(s, ValueLongint(v));
    case kTagPicture:
    case kTagBlob:
      return WriteSizedData(s, ValueDataHandle(v), ValueDataSize(v), v->tag == kTagPicture);
    case kTagFixedString:
      MemStreamWriteShort(s, int16_t(ValueStringLength(v)));
      return MemStreamWritePString(s, ValueString(v));
    default:
      if (IsStreamedArray(v->tag)) {
        MemStreamWriteLong(s, ValueArrayCount(v));
        MemStreamWriteLong(s, ValueArrayCurrent(v));
        return WriteArrayElements(s, v->tag, ValueArrayElements(v), ValueArrayCount(v));
      }
      return s->firstError;
  }
}

namespace {

int32_t Remaining(const MemStream* s) { return s->length - s->readPos; }

// A handle for n bytes read from the stream; null for n = 0.
OSErr ReadNewHandle(MemStream* s, int32_t n, Handle* out) {
  *out = nullptr;
  if (n < 0) return kParam;
  if (n == 0) return kNone;
  if (n > Remaining(s)) return kQueueEmpty;
  Handle h = MemNewHandleQuiet(n);
  if (h == nullptr) return kMemFull;
  OSErr err = MemStreamRead(s, *h, n);
  if (err != kNone) {
    MemDisposeHandle(h);
    return err;
  }
  *out = h;
  return kNone;
}

OSErr ReadReal(MemStream* s, double* out) {
  Extended80 e;
  OSErr err = MemStreamRead(s, e.bytes, kExtendedSize);
  if (err != kNone) return err;
  if (!s->swap) std::reverse(e.bytes, e.bytes + kExtendedSize);
  Extended80ToDouble(&e, out);
  return kNone;
}

OSErr ReadDate(MemStream* s, DateRec* d) {
  OSErr err;
  d->day = MemStreamReadShort(s, &err);
  if (err == kNone) d->month = MemStreamReadShort(s, &err);
  if (err == kNone) d->year = MemStreamReadShort(s, &err);
  return err;
}

OSErr ReadSizedData(MemStream* s, bool picture, uint32_t* size, Handle* out) {
  OSErr err;
  const int32_t n = MemStreamReadLong(s, &err);
  if (err != kNone) return err;
  err = ReadNewHandle(s, n, out);
  if (err != kNone) return err;
  *size = uint32_t(n);
  if (picture && s->swap && *out) SwapPictureHeader(reinterpret_cast<uint8_t*>(**out), n);
  return kNone;
}

// Bytes the stream must still hold for n elements, and bytes of memory they
// take, by array tag.
struct ArrayShape {
  int32_t streamed;
  int32_t stride;
};
ArrayShape ShapeOf(uint8_t tag) {
  switch (tag) {
    case kTagRealArray: return {kExtendedSize, 8};
    case kTagIntegerArray: return {2, 2};
    case kTagLongintArray: return {4, 4};
    case kTagDateArray: return {6, kDateElementSize};
    case kTagTextArray: return {2, kTextElementSize};
    case kTagPictureArray: return {4, kPictureElementSize};
    default: return {1, 1};  // fixed strings and booleans are sized apart
  }
}

OSErr NewElementHandle(int64_t bytes, Handle* out) {
  *out = nullptr;
  if (bytes > INT32_MAX) return kMemFull;
  Handle h = MemNewHandleQuiet(int32_t(bytes));
  if (h == nullptr) return kMemFull;
  if (bytes > 0) std::memset(*h, 0, size_t(bytes));
  *out = h;
  return kNone;
}

OSErr ReadElements(MemStream* s, TaggedValue* v, int64_t n) {
  const uint8_t tag = v->tag;
  const ArrayShape shape = ShapeOf(tag);
  int64_t streamed = n * shape.streamed;
  int64_t bytes = n * shape.stride;
  int16_t fixedSize = 0;
  OSErr err = kNone;
  if (tag == kTagFixedStringArray) {
    fixedSize = MemStreamReadShort(s, &err);
    if (err != kNone) return err;
    if (fixedSize < 0) return kParam;
    streamed = n * fixedSize;
    bytes = streamed + 2;
  } else if (tag == kTagBooleanArray) {
    streamed = bytes = (n + 7) / 8;
  }
  if (streamed > Remaining(s)) return kQueueEmpty;
  Handle h;
  if ((err = NewElementHandle(bytes, &h)) != kNone) return err;
  SetValueArrayElements(v, h);
  uint8_t* data = reinterpret_cast<uint8_t*>(*h);
  switch (tag) {
    case kTagRealArray:
      for (int64_t i = 0; i < n && err == kNone; ++i) {
        double d = 0;
        err = ReadReal(s, &d);
        std::memcpy(*h + i * 8, &d, 8);
      }
      return err;
    case kTagIntegerArray:
    case kTagLongintArray: {
      HandleLock lock(h);
      err = MemStreamRead(s, *h, int32_t(bytes));
      if (err == kNone && s->swap) {
        if (tag == kTagIntegerArray) Swap16Run(*h, int32_t(bytes));
        else Swap32Run(*h, int32_t(bytes));
      }
      return err;
    }
    case kTagDateArray:
      for (int64_t i = 0; i < n && err == kNone; ++i) {
        DateRec d{};
        err = ReadDate(s, &d);
        std::memcpy(*h + i * kDateElementSize, &d, sizeof d);
      }
      return err;
    case kTagTextArray:
      for (int64_t i = 0; i < n && err == kNone; ++i) {
        const uint16_t length = uint16_t(MemStreamReadShort(s, &err));
        Handle text = nullptr;
        if (err == kNone) err = ReadNewHandle(s, length, &text);
        SetTextElement(*h + i * kTextElementSize, text ? length : 0, text);
      }
      return err;
    case kTagPictureArray:
      for (int64_t i = 0; i < n && err == kNone; ++i) {
        uint32_t size = 0;
        Handle picture = nullptr;
        err = ReadSizedData(s, true, &size, &picture);
        std::memcpy(*h + i * kPictureElementSize, &picture, sizeof picture);
      }
      return err;
    case kTagFixedStringArray:
      StoreLE16(data, uint16_t(fixedSize));
      return MemStreamRead(s, data + 2, int32_t(streamed));
    default:  // booleans
      return MemStreamRead(s, data, int32_t(bytes));
  }
}

OSErr ReadPayload(MemStream* s, TaggedValue* v) {
  OSErr err = kNone;
  switch (v->tag) {
    case kTagReal: {
      double d = 0;
      if ((err = ReadReal(s, &d)) == kNone) SetValueReal(v, d);
      return err;
    }
    case kTagText: {
      const int16_t n = MemStreamReadShort(s, &err);
      Handle h = nullptr;
      if (err == kNone) err = ReadNewHandle(s, n, &h);
      if (err == kNone) {
        SetValueTextLength(v, uint16_t(n));
        SetValueTextHandle(v, h);
      }
      return err;
    }
    case kTagDate: {
      DateRec d{};
      if ((err = ReadDate(s, &d)) == kNone) SetValueDate(v, d);
      return err;
    }
    case kTagBoolean: {
      uint8_t b = 0;
      if ((err = MemStreamRead(s, &b, 1)) == kNone) SetValueBoolean(v, b);
      return err;
    }
    case kTagLongint:
    case kTagTime: {
      const int32_t x = MemStreamReadLong(s, &err);
      if (err == kNone) SetValueLongint(v, x);
      return err;
    }
    case kTagPicture:
    case kTagBlob: {
      uint32_t size = 0;
      Handle h = nullptr;
      if ((err = ReadSizedData(s, v->tag == kTagPicture, &size, &h)) == kNone) {
        SetValueDataSize(v, size);
        SetValueDataHandle(v, h);
      }
      return err;
    }
    case kTagFixedString: {
      const int16_t maximum = MemStreamReadShort(s, &err);
      if (err == kNone) err = MemStreamReadPString(s, ValueString(v));
      if (err == kNone) SetValueStringLength(v, uint16_t(maximum));
      return err;
    }
    default:
      break;
  }
  if (!IsStreamedArray(v->tag)) return kNone;
  const int32_t count = MemStreamReadLong(s, &err);
  if (err != kNone) return err;
  const int32_t current = MemStreamReadLong(s, &err);
  if (err != kNone) return err;
  SetValueArrayCount(v, count);
  SetValueArrayCurrent(v, int16_t(current));
  return ReadElements(s, v, count < 0 ? 0 : int64_t(count) + 1);
}

}  // namespace

OSErr MemStreamReadValue(MemStream* s, TaggedValue* v) {
  v->tag = kTagUndefined;
  std::memset(v->payload, 0, sizeof v->payload);
  uint8_t tag = 0;
  OSErr err = MemStreamRead(s, &tag, 1);
  if (err != kNone) return err;
  v->tag = tag;
  err = ReadPayload(s, v);
  if (err != kNone) {
    ClearValue(v);
    return err;
  }
  if (IsArrayTag(v->tag) && ValueArrayElements(v) == nullptr) v->tag = kTagUndefined;
  return kNone;
}

namespace {

void SwapCompactValue(uint8_t* body) { Swap32InPlace(body + 2); }

}  // namespace

OSErr MemStreamWriteVariable(MemStream* s, VariableRef* ref, const TaggedValue* value) {
  if (CompiledCodeLoaded()) ResolveCompiledVariableRef(ref);
  uint8_t bytes[kVariableRefSize];
  std::memcpy(bytes, ref->body, kVariableRefBodySize);
  if (s->swap) {
    StoreBE32(bytes + 32, uint32_t(ref->element));
    StoreBE32(bytes + 36, uint32_t(ref->secondIndex));
    if (CompiledModeRunning() && IsCompactOffsetRef(ref)) SwapCompactValue(bytes);
  } else {
    StoreLE32(bytes + 32, uint32_t(ref->element));
    StoreLE32(bytes + 36, uint32_t(ref->secondIndex));
  }
  StoreLE16(bytes + 40, uint16_t(ref->scope));
  OSErr err = MemStreamWrite(s, bytes, kVariableRefSize);
  if (err == kNone && value != nullptr) err = MemStreamWriteValue(s, value);
  return err;
}

OSErr MemStreamReadVariable(MemStream* s, VariableRef* ref, TaggedValue* value) {
  uint8_t bytes[kVariableRefSize];
  OSErr err = MemStreamRead(s, bytes, kVariableRefSize);
  if (err != kNone) return err;
  std::memcpy(ref->body, bytes, kVariableRefBodySize);
  ref->element = int32_t(s->swap ? LoadBE32(bytes + 32) : LoadLE32(bytes + 32));
  ref->secondIndex = int32_t(s->swap ? LoadBE32(bytes + 36) : LoadLE32(bytes + 36));
  ref->scope = int16_t(LoadLE16(bytes + 40));
  if (s->swap && CompiledCodeLoaded()) {
    ResolveCompiledVariableRef(ref);
    if (CompiledModeRunning() && IsCompactOffsetRef(ref)) SwapCompactValue(ref->body);
  }
  if (value != nullptr) err = MemStreamReadValue(s, value);
  return err;
}

OSErr MemStreamReadShortBlock(MemStream* s, TaggedValue* v) {
  v->tag = kTagUndefined;
  OSErr err = MemStreamRead(s, ValueBlock(v), 16);
  if (err != kNone) return err;
  v->tag = kTagBlock;
  if (s->swap) Swap16Run(ValueBlock(v), 16);
  return kNone;
}
