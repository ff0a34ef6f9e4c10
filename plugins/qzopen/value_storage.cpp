/*
 * Converts values between the host's tagged layout and the kind a destination holds, in both
 * directions. When storing, the destination's tag picks the conversion; when reading, the tag
 * already set in `v` names the kind wanted. Array variables are handed to the element routines
 * with the element index kept in the shared settings. Strings bound for another kind are parsed
 * from a 255-character buffer, and other values become text through FormattedText, which asks the
 * host first. A handle that cannot be copied leaves an empty destination, and the call still
 * answers 0.
 */
#include "plugins/qzopen/value_storage.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/qzopen_host.h"

namespace qzopen {
namespace {

constexpr int16_t kValueTexts = 10133;
// Characters an alpha value carries at most; longer texts are cut, not refused.
constexpr int32_t kAlphaRoom = 80;
constexpr int32_t kFormatRoom = 80;
// Bytes per element when a fixed-string array gets its first storage. StoreArrayElement leaves one
// byte for the length, so an element of 82 bytes takes up to 81 characters.
constexpr int32_t kNewStringElement = 82;

// The host's field types for its value-to-text entry.
constexpr int32_t kTypeReal = 1, kTypeDate = 4, kTypeInteger = 8, kTypeLongint = 9, kTypeTime = 11;

// Shared by every conversion here: a changed format or element index takes effect from the next
// call on.
FormatSettings gSettings;

// Only the length byte is lowered; the characters past it stay in the buffer. A negative room
// counts as 0, and a room of 255 cuts nothing.
void Cut(StringPtr text, int32_t room) {
  if (room < 0) room = 0;
  if (text[0] > room) text[0] = uint8_t(room);
}

// The result can still be an empty text when the setting is empty too, so callers check its length
// before reading a first character. It points into the entry or the settings and is not a copy.
ConstStringPtr Pick(ConstStringPtr own, const uint8_t* setting) {
  return own != nullptr && own[0] != 0 ? own : setting;
}

// Whole, zero-terminated copy for the C parsers.
void Terminated(ConstStringPtr text, char out[257]) {
  // 257 bytes hold the longest Pascal text (255 characters) and the closing zero.
  std::memcpy(out, text + 1, text[0]);
  out[text[0]] = 0;
}

// Reads the number the text starts with and ignores what follows: "12.5 kg" gives 12.5, and a text
// with no leading number gives 0.
double SignedTextToReal(ConstStringPtr text) {
  char c[257];
  Terminated(text, c);
  return std::strtod(c, nullptr);
}
int32_t LeadingLong(ConstStringPtr text) {
  char c[257];
  Terminated(text, c);
  // Parsed in 64 bits, then the low 32 bits are kept, so "4294967297" gives 1 instead of stopping
  // at the largest longint. Parsing ends at the first character that is no digit: "12.9" gives 12.
  const long long n = std::strtoll(c, nullptr, 10);
  return int32_t(uint32_t(uint64_t(n)));
}
// Negative numbers become 0, as does text that is no number: "-3.5" gives 0. StoreArrayElement
// uses SignedTextToReal instead and keeps the sign.
double PositiveReal(ConstStringPtr text) {
  const double x = SignedTextToReal(text);
  return x > 0 ? x : 0;
}

int32_t Truncate(double x) {
  if (std::isnan(x)) return 0;
  // Casting a double beyond the 64-bit range is undefined in C++, so the range is tested first;
  // infinities and larger values give 0. Within it, -1.9 gives -1 and 4294967298.7 gives 2.
  const double t = std::trunc(x);
  // Out of the 32-bit range the low bits are kept, as for any wider value.
  if (t >= -9.2e18 && t <= 9.2e18) return int32_t(uint32_t(uint64_t(int64_t(t))));
  return 0;
}

DateRec ParseDate(ConstStringPtr text) {
  int16_t d[3];
  PTextToDate(text, d);
  return DateRec{d[0], d[1], d[2]};
}

// Whether the host's tag is one of the value kinds a transfer carries.
bool IsNumberKind(uint8_t t) {
  return t == kTagReal || t == kTagRealAlt || t == kTagInteger || t == kTagLongint || t == kTagTime || t == kTagBoolean;
}

// A number kind as a double (booleans 0 or 1).
double NumberOf(const TaggedValue* v) {
  if (v->tag == kTagBoolean) return ValueBoolean(v) != 0 ? 1 : 0;
  if (v->tag == kTagRealAlt) return ValueReal(v);
  return ValueAsNumber(v);
}
// The 32-bit value of a number kind: reals truncated, integers and
// booleans sign-extended.
int32_t LongOf(const TaggedValue* v) {
  switch (v->tag) {
    case kTagReal: case kTagRealAlt: return Truncate(ValueReal(v));
    case kTagBoolean: return ValueBoolean(v);
    case kTagInteger: return ValueInteger(v);
    case kTagLongint: return ValueLongint(v);
    case kTagTime: return ValueTime(v);
    default: return 0;
  }
}

// The new handle holds the characters without the length byte and belongs to the caller. Null
// means either an empty text or no memory; callers tell these apart by the text's length.
Handle HandleOfText(ConstStringPtr text) {
  if (text[0] == 0) return nullptr;
  Handle h = AllocHandle(text[0]);
  if (h != nullptr) std::memcpy(*h, text + 1, text[0]);
  return h;
}
// CloneHandle replaces the handle it is given, so it works on a local variable and the source
// stays as it was. Null comes back for a null source and for a failed copy alike, and callers then
// store a length or size of 0.
Handle CopyOf(Handle h) {
  if (h == nullptr) return nullptr;
  Handle copy = h;
  return CloneHandle(&copy) == 0 ? copy : nullptr;
}

// Overwrites the handle without freeing the old one: a value that may own text has to go through
// ReleaseValue first.
void SetText(TaggedValue* v, ConstStringPtr text) {
  v->tag = kTagText;
  SetValueTextLength(v, text[0]);
  SetValueTextHandle(v, HandleOfText(text));
  // When the allocation failed, the length goes back to 0 so that it does not promise characters
  // the value has no handle for.
  if (text[0] != 0 && ValueTextHandle(v) == nullptr) SetValueTextLength(v, 0);
}

// The text a number-like value (real, date, boolean, integer, longint,
// time) makes, or false.
bool Formatted(const TaggedValue* v, const FormatTexts& f, StringPtr out, int32_t room) {
  return FormattedText(v, f, out, room);
}

}  // namespace

FormatSettings& Settings() { return gSettings; }

void ResetSettings() {
  // This also sets the element index back to 0, so array variables then take and give element 0.
  gSettings = FormatSettings{};
  GetIndexedString(gSettings.boolean, kValueTexts, 2);
  // Eleven bytes: the length byte 10 and the ten characters of the default. The T ends the hex
  // escape because it is no hex digit.
  if (gSettings.boolean[0] == 0) std::memcpy(gSettings.boolean, "\x0ATrue;False", 11);
  Cut(gSettings.boolean, kFormatRoom);
}

void SetAlphaValue(TaggedValue* v, ConstStringPtr text) {
  // Clears the whole value before the text is read, so `text` must not lie inside `v`, and a
  // handle held by `v` must have been released before.
  std::memset(v, 0, sizeof *v);
  v->tag = kTagAlpha;
  const int32_t n = text[0] < kAlphaRoom ? text[0] : kAlphaRoom;
  StringPtr s = ValueString(v);
  std::memcpy(s + 1, text + 1, size_t(n));
  s[0] = uint8_t(n);
  SetValueStringLength(v, uint16_t(n));
}
void SetLongValue(TaggedValue* v, int32_t n) {
  std::memset(v, 0, sizeof *v);
  v->tag = kTagLongint;
  SetValueLongint(v, n);
}
void SetRealValue(TaggedValue* v, double x) {
  std::memset(v, 0, sizeof *v);
  v->tag = kTagReal;
  SetValueReal(v, x);
}

void BooleanToText(bool value, const FormatTexts& f, StringPtr out) {
  // An empty boolean setting is filled from the text list at first use, so clearing it brings the
  // default texts back instead of leaving booleans without text.
  if (gSettings.boolean[0] == 0) {
    GetIndexedString(gSettings.boolean, kValueTexts, 2);
    Cut(gSettings.boolean, kFormatRoom);
  }
  ConstStringPtr texts = Pick(f.boolean, gSettings.boolean);
  // The format is the true text, a semicolon and the false text, split at the first semicolon.
  // With "Yes;No" the semicolon is character 4: true takes 4 - 1 = 3 characters and false 6 - 4 =
  // 2. Without a semicolon the whole text stands for true and false is empty.
  int32_t semicolon = 0;
  for (int32_t i = 1; i <= texts[0]; ++i)
    if (texts[i] == ';') {
      semicolon = i;
      break;
    }
  if (semicolon == 0) {
    if (value) std::memcpy(out, texts, size_t(texts[0]) + 1);
    else out[0] = 0;
    return;
  }
  if (value) {
    out[0] = uint8_t(semicolon - 1);
    std::memcpy(out + 1, texts + 1, out[0]);
  } else {
    out[0] = uint8_t(texts[0] - semicolon);
    std::memcpy(out + 1, texts + semicolon + 1, out[0]);
  }
}

// Whatever differs from the true text is false, including text that matches neither form. With a
// format such as ";No" the true text is empty, and then an empty text counts as true.
bool TextToBoolean(ConstStringPtr text, const FormatTexts& f) {
  Str255 yes;
  BooleanToText(true, f, yes);
  if (yes[0] != text[0]) return false;
  for (int32_t i = 1; i <= text[0]; ++i)
    if (std::tolower(text[i]) != std::tolower(yes[i])) return false;
  return true;
}

bool FormattedText(const TaggedValue* v, const FormatTexts& f, StringPtr out, int32_t room) {
  out[0] = 0;
  // Booleans are made here from the format texts; the host is asked just for the other kinds.
  if (v->tag == kTagBoolean) {
    BooleanToText(ValueBoolean(v) != 0, f, out);
    Cut(out, room);
    return true;
  }
  EntryParamBlock b{};
  switch (v->tag) {
    case kTagReal: case kTagRealAlt:
      b.long1 = kTypeReal;
      b.value.real = ValueReal(v);
      std::memcpy(b.text2, Pick(f.number, gSettings.number), size_t(Pick(f.number, gSettings.number)[0]) + 1);
      break;
    // Both integer widths go to the host as a longint, since LongOf has already widened the value.
    case kTagInteger: case kTagLongint:
      b.long1 = kTypeLongint;
      b.objectValue = LongOf(v);
      std::memcpy(b.text2, Pick(f.number, gSettings.number), size_t(Pick(f.number, gSettings.number)[0]) + 1);
      break;
    case kTagDate: {
      const DateRec d = ValueDate(v);
      b.long1 = kTypeDate;
      std::memcpy(b.date, &d, sizeof d);
      ConstStringPtr format = Pick(f.date, gSettings.date);
      // Date and time formats are passed as a number: the code of the format text's first
      // character, or 0 when there is no format. Further characters have no effect.
      b.long2 = format[0] != 0 ? format[1] : 0;
      break;
    }
    case kTagTime: {
      b.long1 = kTypeTime;
      b.objectValue = ValueTime(v);
      ConstStringPtr format = Pick(f.time, gSettings.time);
      b.long2 = format[0] != 0 ? format[1] : 0;
      break;
    }
    default: return false;
  }
  // The host's text is taken when the call succeeds and its length byte fits the block's buffer,
  // so the copy cannot read past that buffer.
  if (CallHost(EX_VALUE_TO_TEXT, &b) == 0 && b.text2[0] <= sizeof b.text2 - 1) {
    std::memcpy(out, b.text2, size_t(b.text2[0]) + 1);
  } else {
    // Without the host's forms: the plain decimal forms.
    char c[64];
    int n = 0;
    if (b.long1 == kTypeReal) n = std::snprintf(c, sizeof c, "%.15g", b.value.real);
    else if (b.long1 == kTypeDate) {
      const DateRec d = ValueDate(v);
      n = std::snprintf(c, sizeof c, "%02d/%02d/%04d", d.month, d.day, d.year);
    } else if (b.long1 == kTypeTime) {
      // A time is a count of seconds: 3725 gives 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60
      // = 5, thus "01:02:05".
      const int32_t s = int32_t(b.objectValue);
      n = std::snprintf(c, sizeof c, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    } else n = std::snprintf(c, sizeof c, "%d", int(b.objectValue));
    out[0] = uint8_t(n);
    std::memcpy(out + 1, c, size_t(n));
  }
  Cut(out, room);
  return true;
}

bool ValueText(const TaggedValue* v, StringPtr out, int32_t room) {
  out[0] = 0;
  if (v->tag == kTagAlpha || v->tag == kTagFixedString) {
    ConstStringPtr s = ValueString(v);
    std::memcpy(out, s, size_t(s[0]) + 1);
  } else if (v->tag == kTagText) {
    Handle h = ValueTextHandle(v);
    // Takes the smallest of the handle's size, the stored length and 255. The handle may be
    // shorter than the length says, and a Pascal length byte cannot count further.
    int32_t n = h != nullptr ? HandleByteSize(h) : 0;
    if (n > ValueTextLength(v)) n = ValueTextLength(v);
    if (n > 255) n = 255;
    if (n > 0) std::memcpy(out + 1, *h, size_t(n));
    out[0] = uint8_t(n);
  } else {
    // Callers use this answer to tell strings from other kinds, and go on to the number, date or
    // data conversions when it is false.
    return false;
  }
  Cut(out, room);
  return true;
}

bool IsStorableArray(uint8_t t) {
  // Relies on the array tags from real to boolean being consecutive; pointer arrays lie in that
  // range and are taken out. Two-dimensional arrays are not storable here, though ResizeArray
  // accepts them.
  return (t >= kTagRealArray && t <= kTagBooleanArray && t != kTagPointerArray) || t == kTagRealArrayAlt ||
         t == kTagTimeArray;
}
bool IsStringArray(const TaggedValue* a) { return a->tag == kTagTextArray || a->tag == kTagFixedStringArray; }
bool IsNumberArray(const TaggedValue* a) {
  return a->tag == kTagRealArray || a->tag == kTagRealArrayAlt || a->tag == kTagIntegerArray ||
         a->tag == kTagLongintArray;
}

int16_t ResizeArray(TaggedValue* array, int32_t n) {
  if (!IsStorableArray(array->tag) && array->tag != kTagArray2D) return kErrNotAnArray;
  if (n < 0) n = 0;
  // No storage yet: it is created for the tag, and count and current element are set here.
  // Existing storage takes the resize below instead.
  if (ValueArrayElements(array) == nullptr) {
    const int32_t size = array->tag == kTagFixedStringArray ? kNewStringElement : ArrayElementSize(array->tag, 0);
    if (NewArrayStorage(array, array->tag, n, size) != 0) return kErrMemory;
    SetValueArrayCount(array, n);
    SetValueArrayCurrent(array, 0);
    return 0;
  }
  if (ResizeArrayStorage(array, n) != 0) return kErrMemory;
  // The current element must not lie beyond the last one: with element 7 current, a resize to 5
  // makes 5 current.
  if (ValueArrayCurrent(array) > n) SetValueArrayCurrent(array, int16_t(n));
  return 0;
}

void EmptyArray(TaggedValue* array) {
  if (ResizeArray(array, 0) != 0) return;
  SetValueArrayCurrent(array, 0);
  // Resizing to 0 keeps element 0 with its old content, so it is cleared separately. Booleans are
  // packed as bits and have no element address, hence the separate call.
  if (array->tag == kTagBooleanArray) SetElementBit(array, 0, false);
  else if (uint8_t* e = ElementAddress(array, 0)) ReleaseElement(array->tag, e);
}

// Meant for fresh storage: a handle already in `v` is overwritten, not freed.
void InitValue(TaggedValue* v, uint8_t tag) {
  std::memset(v, 0, sizeof *v);
  v->tag = tag;
}

// Handle and length are cleared together so the value no longer refers to freed memory. Kinds that
// own no handle are left as they are.
void ReleaseValue(TaggedValue* v) {
  if (v->tag == kTagText) {
    FreeHandle(ValueTextHandle(v));
    SetValueTextHandle(v, nullptr);
    SetValueTextLength(v, 0);
  } else if (v->tag == kTagPicture || v->tag == kTagBlob) {
    FreeHandle(ValueDataHandle(v));
    SetValueDataHandle(v, nullptr);
    SetValueDataSize(v, 0);
  }
}

int16_t StoreArrayElement(TaggedValue* array, int32_t index, const FormatTexts& f, const TaggedValue* v) {
  const uint8_t t = array->tag;
  if (!IsStorableArray(t)) return kErrNoConversion;
  // Index 0 is a valid element. The index has to pass both the array's count and the count its
  // storage holds before an address is taken.
  if (index < 0 || index > ValueArrayCount(array) || index > HeldCount(array)) return kErrElementRange;
  const uint8_t k = v->tag;
  Str255 text;
  if (t == kTagBooleanArray) {
    bool on = false;
    int16_t error = 0;
    if (IsNumberKind(k)) on = NumberOf(v) != 0;
    else if (ValueText(v, text, 255)) on = TextToBoolean(text, f);
    else error = kErrNoConversion;
    // The bit is written even when the conversion failed, so an unsuitable kind stores false and
    // answers 10153.
    SetElementBit(array, index, on);
    return error;
  }
  uint8_t* e = ElementAddress(array, index);
  if (e == nullptr) return kErrElementRange;
  switch (t) {
    case kTagRealArray: case kTagRealArrayAlt: {
      // Pictures and BLOBs give their size in bytes, or 0 without a handle. A date stores 0 and
      // counts as success; other unsuitable kinds store 0 too but answer 10153.
      double x = 0;
      int16_t error = 0;
      if (ValueText(v, text, 254)) x = SignedTextToReal(text);
      else if (IsNumberKind(k)) x = k == kTagReal || k == kTagRealAlt ? ValueReal(v) : LongOf(v);
      else if (k == kTagPicture || k == kTagBlob) x = ValueDataHandle(v) != nullptr ? double(ValueDataSize(v)) : 0;
      else if (k != kTagDate) error = kErrNoConversion;
      std::memcpy(e, &x, 8);
      return error;
    }
    case kTagIntegerArray: {
      // Just the low 16 bits are kept: 70000 is stored as 70000 - 65536 = 4464. Dates, pictures
      // and BLOBs store 0 with 10153 here, unlike in real and longint arrays.
      int16_t n = 0, error = 0;
      if (ValueText(v, text, 255)) n = int16_t(PTextToLong(text));
      else if (IsNumberKind(k)) n = int16_t(LongOf(v));
      else error = kErrNoConversion;
      std::memcpy(e, &n, 2);
      return error;
    }
    case kTagLongintArray: case kTagTimeArray: {
      int32_t n = 0;
      int16_t error = 0;
      if (ValueText(v, text, 255)) n = LeadingLong(text);
      else if (IsNumberKind(k)) n = LongOf(v);
      else if (k == kTagPicture || k == kTagBlob) n = ValueDataHandle(v) != nullptr ? int32_t(ValueDataSize(v)) : 0;
      else if (k != kTagDate) error = kErrNoConversion;
      std::memcpy(e, &n, 4);
      return error;
    }
    case kTagDateArray: {
      // Numbers and pictures answer 0 but leave the element's date as it was; the remaining kinds
      // answer 10153 and do not touch it either.
      DateRec d{};
      if (ValueText(v, text, 255)) d = ParseDate(text);
      else if (k == kTagDate) d = ValueDate(v);
      else if (IsNumberKind(k) || k == kTagPicture) return 0;
      else return kErrNoConversion;
      std::memcpy(e, &d, sizeof d);
      return 0;
    }
    case kTagTextArray: {
      // The old text goes first, so a value that cannot be converted leaves the element empty. `v`
      // must therefore not share the element's handle.
      ReleaseElement(t, e);
      Handle h = nullptr;
      uint16_t length = 0;
      // Text to text copies the whole handle and can exceed 255 characters; other sources pass
      // through the short buffer.
      if (k == kTagText) {
        h = CopyOf(ValueTextHandle(v));
        length = h != nullptr ? ValueTextLength(v) : 0;
      } else if (ValueText(v, text, 255) || Formatted(v, f, text, 255)) {
        h = HandleOfText(text);
        length = h != nullptr ? text[0] : 0;
      } else {
        return kErrNoConversion;
      }
      SetTextElement(e, length, h);
      return 0;
    }
    case kTagPictureArray: {
      ReleaseElement(t, e);
      if (k == kTagPicture) {
        Handle h = CopyOf(ValueDataHandle(v));
        std::memcpy(e, &h, sizeof h);
        return 0;
      }
      // Reached after the old picture was released: kinds below 12 other than undefined and
      // subtable answer 0 and leave an empty element.
      return k == kTagUndefined || k == kTagSubtable || k == kTagPicture || k >= 12 ? kErrNoConversion : 0;
    }
    case kTagFixedStringArray: {
      // One byte of the element is the length byte, so the text is cut to w - 1 characters and the
      // copy below stays inside the element.
      const int32_t w = StringElementSize(array);
      if (ValueText(v, text, w - 1)) {
      } else if (Formatted(v, f, text, w - 1)) {
        // An empty formatted text leaves the element unchanged, while an empty string source does
        // overwrite it with an empty string.
        if (text[0] == 0) return 0;
      } else if (k == kTagPicture) {
        return 0;
      } else {
        return kErrNoConversion;
      }
      std::memcpy(e, text, size_t(text[0]) + 1);
      return 0;
    }
    default: return kErrNoConversion;
  }
}

int16_t ReadArrayElement(const TaggedValue* array, int32_t index, const FormatTexts& f, TaggedValue* v) {
  const uint8_t t = array->tag;
  // The tag is the caller's request, so `v` must be initialised before the call: for text and
  // pictures its old handle is released.
  const uint8_t k = v->tag;
  if (!IsStorableArray(t)) return kErrNoConversion;
  if (index < 0 || index > ValueArrayCount(array) || index > HeldCount(array)) return kErrElementRange;
  // The element as a value of the array's own kind, then converted.
  TaggedValue own{};
  const uint8_t* e = t == kTagBooleanArray ? nullptr : ElementAddress(array, index);
  if (t != kTagBooleanArray && e == nullptr) return kErrElementRange;
  Str255 text;
  switch (t) {
    case kTagRealArray: case kTagRealArrayAlt: {
      double x;
      std::memcpy(&x, e, 8);
      SetRealValue(&own, x);
      break;
    }
    case kTagIntegerArray: {
      int16_t n;
      std::memcpy(&n, e, 2);
      own.tag = kTagInteger;
      SetValueInteger(&own, n);
      break;
    }
    case kTagLongintArray: case kTagTimeArray: {
      int32_t n;
      std::memcpy(&n, e, 4);
      SetLongValue(&own, n);
      // Time and longint elements share the four-byte form, so a new tag is enough.
      if (t == kTagTimeArray) own.tag = kTagTime;
      break;
    }
    case kTagBooleanArray:
      own.tag = kTagBoolean;
      SetValueBoolean(&own, GetElementBit(array, index) ? 1 : 0);
      break;
    case kTagDateArray: {
      DateRec d;
      std::memcpy(&d, e, sizeof d);
      own.tag = kTagDate;
      SetValueDate(&own, d);
      if (k == kTagDate) {
        SetValueDate(v, d);
        return 0;
      }
      // Text destinations leave the switch and are formatted further down; other kinds have no
      // conversion from a date.
      if (k == kTagAlpha || k == kTagText) break;
      return kErrNoConversion;
    }
    case kTagPictureArray: {
      if (k != kTagPicture) return kErrNoConversion;
      Handle h;
      std::memcpy(&h, e, sizeof h);
      // The old picture is freed before the copy is made, so a failed copy leaves `v` empty, not
      // with its former picture.
      ReleaseValue(v);
      Handle copy = CopyOf(h);
      SetValueDataHandle(v, copy);
      SetValueDataSize(v, copy != nullptr ? uint32_t(HandleByteSize(copy)) : 0);
      return 0;
    }
    case kTagTextArray: {
      if (k == kTagText) {
        ReleaseValue(v);
        Handle copy = CopyOf(TextElementHandle(e));
        SetValueTextHandle(v, copy);
        SetValueTextLength(v, copy != nullptr ? TextElementLength(e) : 0);
        return 0;
      }
      const Handle h = TextElementHandle(e);
      int32_t n = h != nullptr ? HandleByteSize(h) : 0;
      if (n > TextElementLength(e)) n = TextElementLength(e);
      if (n > 255) n = 255;
      text[0] = uint8_t(n);
      if (n > 0) std::memcpy(text + 1, *h, size_t(n));
      SetAlphaValue(&own, text);
      StringPtr s = ValueString(&own);
      std::memcpy(s, text, size_t(n) + 1);
      break;
    }
    case kTagFixedStringArray: {
      std::memcpy(text, e, size_t(e[0]) + 1);
      own.tag = kTagAlpha;
      std::memcpy(ValueString(&own), text, size_t(text[0]) + 1);
      break;
    }
    default: return kErrNoConversion;
  }
  // Strings to the wanted kind.
  if (own.tag == kTagAlpha) {
    switch (k) {
      case kTagAlpha: Cut(text, kAlphaRoom); SetAlphaValue(v, text); return 0;
      case kTagText: ReleaseValue(v); SetText(v, text); return 0;
      case kTagReal: SetValueReal(v, PositiveReal(text)); return 0;
      case kTagDate: SetValueDate(v, ParseDate(text)); return 0;
      case kTagBoolean: SetValueBoolean(v, TextToBoolean(text, f) ? 1 : 0); return 0;
      case kTagInteger: SetValueInteger(v, int16_t(LeadingLong(text))); return 0;
      case kTagLongint: SetValueLongint(v, LeadingLong(text)); return 0;
      case kTagTime: SetValueTime(v, PTextToTime(text)); return 0;
      default: return kErrNoConversion;
    }
  }
  // Numbers, booleans and dates.
  if (k == kTagAlpha || k == kTagText) {
    // Formatted before `v` is released, so a failed conversion leaves the caller's value intact.
    if (!FormattedText(&own, f, text, k == kTagAlpha ? kAlphaRoom : 255)) return kErrNoConversion;
    if (k == kTagAlpha) SetAlphaValue(v, text);
    else {
      ReleaseValue(v);
      SetText(v, text);
    }
    return 0;
  }
  if (own.tag == kTagDate) return kErrNoConversion;
  switch (k) {
    case kTagReal: SetValueReal(v, NumberOf(&own)); return 0;
    case kTagBoolean: SetValueBoolean(v, NumberOf(&own) != 0 ? 1 : 0); return 0;
    case kTagInteger: SetValueInteger(v, int16_t(LongOf(&own))); return 0;
    case kTagLongint: SetValueLongint(v, LongOf(&own)); return 0;
    case kTagTime: SetValueTime(v, LongOf(&own)); return 0;
    default: return kErrNoConversion;
  }
}

int16_t AssignVariableValue(TaggedValue* variable, const FormatTexts& f, const TaggedValue* v) {
  const uint8_t t = variable->tag;
  const uint8_t k = v->tag;
  if (IsStorableArray(t)) return StoreArrayElement(variable, gSettings.elementIndex, f, v);
  Str255 text;
  const bool isText = ValueText(v, text, 255);
  const bool isData = k == kTagPicture || k == kTagBlob;
  switch (t) {
    case kTagReal: case kTagRealAlt:
      if (isText) SetValueReal(variable, PositiveReal(text));
      else if (isData) SetValueReal(variable, ValueDataHandle(v) != nullptr ? double(ValueDataSize(v)) : 0);
      else if (IsNumberKind(k)) SetValueReal(variable, k == kTagReal || k == kTagRealAlt ? ValueReal(v) : LongOf(v));
      else return kErrNoConversion;
      return 0;
    case kTagText:
      // Tested before the release below, so a kind without a text form leaves the variable
      // unchanged.
      if (!isText && !FormattedText(v, f, text, 255)) return kErrNoConversion;
      ReleaseValue(variable);
      // `text` holds 255 characters at most, so a text source is copied by its handle to keep
      // longer contents.
      if (k == kTagText) {
        Handle copy = CopyOf(ValueTextHandle(v));
        SetValueTextHandle(variable, copy);
        SetValueTextLength(variable, copy != nullptr ? ValueTextLength(v) : 0);
      } else {
        SetText(variable, text);
      }
      return 0;
    case kTagDate:
      if (isText) SetValueDate(variable, ParseDate(text));
      else if (k == kTagDate) SetValueDate(variable, ValueDate(v));
      else return kErrNoConversion;
      return 0;
    case kTagBoolean:
      if (isText) SetValueBoolean(variable, TextToBoolean(text, f) ? 1 : 0);
      else if (IsNumberKind(k)) SetValueBoolean(variable, NumberOf(v) != 0 ? 1 : 0);
      else return kErrNoConversion;
      return 0;
    // Both kinds share the 32-bit slot and differ in how strings are parsed: as a time of day or
    // as a leading number.
    case kTagLongint: case kTagTime:
      if (isText) SetValueLongint(variable, t == kTagTime ? PTextToTime(text) : LeadingLong(text));
      else if (isData) SetValueLongint(variable, ValueDataHandle(v) != nullptr ? int32_t(ValueDataSize(v)) : 0);
      else if (IsNumberKind(k)) SetValueLongint(variable, LongOf(v));
      else return kErrNoConversion;
      return 0;
    case kTagPicture: {
      if (k != kTagPicture) return kErrNoConversion;
      ReleaseValue(variable);
      Handle copy = CopyOf(ValueDataHandle(v));
      SetValueDataHandle(variable, copy);
      SetValueDataSize(variable, copy != nullptr ? ValueDataSize(v) : 0);
      return 0;
    }
    case kTagFixedString: {
      if (!isText && !FormattedText(v, f, text, 255)) return kErrNoConversion;
      // For a fixed-string variable this field is its maximum length and is not changed here; the
      // actual length is the string's first byte. A maximum of 20 cuts at 20, and 0 means no limit
      // below 255.
      const uint16_t maximum = ValueStringLength(variable);
      Cut(text, maximum != 0 && maximum < 255 ? maximum : 255);
      std::memcpy(ValueString(variable), text, size_t(text[0]) + 1);
      return 0;
    }
    case kTagBlob: {
      // No kind is refused: text, picture and BLOB sources give their bytes, and others leave an
      // empty BLOB and answer 0.
      ReleaseValue(variable);
      Handle from = k == kTagText ? ValueTextHandle(v) : isData ? ValueDataHandle(v) : nullptr;
      Handle copy = CopyOf(from);
      SetValueDataHandle(variable, copy);
      SetValueDataSize(variable, copy != nullptr ? uint32_t(HandleByteSize(copy)) : 0);
      return 0;
    }
    default: return kErrNoConversion;
  }
}

int16_t ReadVariableValue(const TaggedValue* variable, const FormatTexts& f, TaggedValue* v) {
  const uint8_t t = variable->tag;
  const uint8_t k = v->tag;
  if (IsStorableArray(t)) return ReadArrayElement(variable, gSettings.elementIndex, f, v);
  Str255 text;
  if (t == kTagPicture || t == kTagBlob) {
    if (t == kTagPicture && k != kTagPicture) return kErrNoConversion;
    ReleaseValue(v);
    // A BLOB read as another kind, such as a longint, answers 0 and leaves `v` with the value it
    // had.
    if (k != kTagText && k != kTagPicture && k != kTagBlob) return 0;
    Handle copy = CopyOf(ValueDataHandle(variable));
    const uint32_t size = copy != nullptr ? uint32_t(HandleByteSize(copy)) : 0;
    if (k == kTagText) {
      SetValueTextHandle(v, copy);
      // The text length field has 16 bits, so a BLOB of 70000 bytes gets length 65535 while the
      // handle keeps all its bytes.
      SetValueTextLength(v, uint16_t(size > 65535 ? 65535 : size));
    } else {
      SetValueDataHandle(v, copy);
      SetValueDataSize(v, size);
    }
    return 0;
  }
  if (ValueText(variable, text, 255)) {
    switch (k) {
      case kTagAlpha: Cut(text, kAlphaRoom); SetAlphaValue(v, text); return 0;
      case kTagText:
        ReleaseValue(v);
        SetText(v, text);
        return 0;
      case kTagReal: SetValueReal(v, double(LeadingLong(text))); return 0;
      case kTagDate: SetValueDate(v, ParseDate(text)); return 0;
      case kTagBoolean: SetValueBoolean(v, TextToBoolean(text, f) ? 1 : 0); return 0;
      case kTagInteger: SetValueInteger(v, int16_t(LeadingLong(text))); return 0;
      case kTagLongint: SetValueLongint(v, LeadingLong(text)); return 0;
      case kTagTime: SetValueTime(v, PTextToTime(text)); return 0;
      default: return kErrNoConversion;
    }
  }
  if (t == kTagDate) {
    if (k == kTagDate) {
      SetValueDate(v, ValueDate(variable));
      return 0;
    }
  } else if (!IsNumberKind(t)) {
    return kErrNoConversion;
  }
  if (k == kTagAlpha || k == kTagText) {
    if (!FormattedText(variable, f, text, k == kTagAlpha ? kAlphaRoom : 255)) return kErrNoConversion;
    if (k == kTagAlpha) SetAlphaValue(v, text);
    else {
      ReleaseValue(v);
      SetText(v, text);
    }
    return 0;
  }
  // Dates that reach this point were asked for as a number, time or other kind, and have no such
  // form here.
  if (t == kTagDate) return kErrNoConversion;
  switch (k) {
    case kTagReal: SetValueReal(v, NumberOf(variable)); return 0;
    case kTagBoolean: SetValueBoolean(v, NumberOf(variable) != 0 ? 1 : 0); return 0;
    // Reals are truncated to 32 bits first and then cut to 16: 70000.9 becomes 70000 and is stored
    // as 4464.
    case kTagInteger: SetValueInteger(v, int16_t(LongOf(variable))); return 0;
    case kTagLongint: SetValueLongint(v, LongOf(variable)); return 0;
    case kTagTime: SetValueTime(v, LongOf(variable)); return 0;
    default: return kErrNoConversion;
  }
}

}  // namespace qzopen
